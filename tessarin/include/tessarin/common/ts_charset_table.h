// The single-byte charsets that ICU has no converter for, or none that
// reads them as Python's codec of their name does: each is read from a
// table of its 256 characters.
#ifndef TESSARIN_TS_CHARSET_TABLE_H
#define TESSARIN_TS_CHARSET_TABLE_H

#include <unicode/unistr.h>

#include <cstddef>

#include "hv_utils/hv_string.h"

namespace halvorn {

class TS_CharsetTable {
public:
    // The character a byte stands for, kUndefined for a byte the charset
    // leaves undefined.
    char16_t operator[](unsigned char byte) const { return _characters[byte]; }
    const char* Name() const { return _name; }
    // Replaces `target` with the bytes read in the charset, U+FFFD for each
    // undefined one.
    void Decode(icu::UnicodeString& target, const char* bytes, std::size_t length) const;
    // The table of a charset by its name or an alias ("cp866", "latin10";
    // compared as ICU compares names, so that "iso-8859-16" and
    // "ISO_8859-16" are ISO-8859-16), or null for a charset ICU reads. The
    // tables: ISO-8859-16 and VISCII, which ICU lacks; TIS-620, which ICU
    // reads as windows-874 (its punctuation in 0x80 to 0x9F and the
    // no-break space); and the DOS code pages IBM852, IBM855 and IBM866,
    // whose ICU converters read DEL and two other controls otherwise (and
    // leave 852's ¬ undefined).
    static const TS_CharsetTable* Find(const char* charset);
    static const TS_CharsetTable* Find(const HV_String& charset) { return Find(charset.c_str()); }

    static constexpr char16_t kUndefined = 0xFFFF;

    const char* _name;
    char16_t _characters[256];
};

}  // namespace halvorn

#endif  // TESSARIN_TS_CHARSET_TABLE_H
