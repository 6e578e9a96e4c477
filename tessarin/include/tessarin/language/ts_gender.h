// The gender of a pronoun.
#ifndef TESSARIN_TS_GENDER_H
#define TESSARIN_TS_GENDER_H

#include <cstdint>
#include <map>

#include "tessarin/common/ts_base.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Gender : public TS_Base {
public:
    enum TS_GENDER_e : std::uint32_t { FEMALE = 0, MALE = 1, ANY = 2 };

    explicit TS_Gender(TS_GENDER_e gender = ANY) : _gender(gender) {}
    ~TS_Gender() override = default;
    TS_GENDER_e Value() const { return _gender; }

    // The first value whose text equals `text` ignoring case (no trimming);
    // none throws TS_Exception "%s is not a valid gender".
    static TS_GENDER_e ToGender(const TS_UString& text);
    static const std::map<TS_GENDER_e, TS_UString> _gender_to_string;

private:
    TS_GENDER_e _gender;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_GENDER_H
