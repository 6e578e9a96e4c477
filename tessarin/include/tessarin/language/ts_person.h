// The grammatical person of a pronoun.
#ifndef TESSARIN_TS_PERSON_H
#define TESSARIN_TS_PERSON_H

#include <cstdint>
#include <map>

#include "tessarin/common/ts_base.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Person : public TS_Base {
public:
    enum TS_PERSON_e : std::uint32_t { FIRST = 0, THIRD = 1, ANY = 2 };

    explicit TS_Person(TS_PERSON_e person = ANY) : _person(person) {}
    ~TS_Person() override = default;
    TS_PERSON_e Value() const { return _person; }

    // The first value whose text equals `text` ignoring case (no trimming);
    // none throws TS_Exception "%s is not a valid person".
    static TS_PERSON_e ToPerson(const TS_UString& text);
    static const std::map<TS_PERSON_e, TS_UString> _person_to_string;

private:
    TS_PERSON_e _person;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_PERSON_H
