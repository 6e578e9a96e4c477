// One pair of a typo or contraction list: the wrong form and its correction
// split into elements, so that a correction can be several words.
#ifndef TESSARIN_TS_TYPO_H
#define TESSARIN_TS_TYPO_H

#include <cstdint>
#include <vector>

#include "tessarin/common/ts_base.h"
#include "tessarin/language/ts_element.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_Typo : public TS_Base {
public:
    // The wrong form unchanged; the correction trimmed, its backslash
    // escapes resolved, then split into elements. The lower-cased wrong form
    // is the key.
    TS_Typo(const TS_UString& wrong, const TS_UString& corrected);
    TS_Typo(const TS_Typo&) = delete;
    TS_Typo& operator=(const TS_Typo&) = delete;
    ~TS_Typo() override;

    const TS_UString& Text() const { return _text; }
    const TS_UString& Key() const { return _key; }
    const std::vector<TS_Element*>& Elements() const { return _elements; }

private:
    TS_UString _text;
    TS_UString _key;
    std::vector<TS_Element*> _elements;
};

// 64-bit FNV-1a over the lower-cased wrong form; equality of the lower-cased forms.
struct TS_TypoHash {
    std::uint64_t operator()(const TS_Typo* typo) const;
};
struct TS_TypoCompare {
    bool operator()(const TS_Typo* a, const TS_Typo* b) const { return a->Key() == b->Key(); }
};

}  // namespace halvorn

#endif  // TESSARIN_TS_TYPO_H
