// Decoding of file bytes: UTF-8, with or without a byte-order mark, or a
// single-byte charset chosen for an input file that is not UTF-8.
#ifndef TESSARIN_TS_UNICODE_CONVERTER_H
#define TESSARIN_TS_UNICODE_CONVERTER_H

#include <unicode/unistr.h>

#include <cstddef>
#include <cstdint>

#include "hv_utils/hv_string.h"

namespace halvorn {

// Counts, over bytes fed in any number of pieces, the well-formed UTF-8
// sequences of two to four bytes and the ill-formed ones (each maximal
// ill-formed subpart once, as a decoder replaces it by one U+FFFD).
class TS_Utf8Tally {
public:
    void Feed(const char* bytes, std::size_t length);
    // Counts a sequence left unfinished at the end of the bytes.
    void Finish();
    // Valid UTF-8, or damaged UTF-8: more good multi-byte sequences than bad
    // ones. Text in a single-byte charset has next to no good ones.
    bool IsUtf8() const { return _invalid == 0 || _multibyte > _invalid; }

    std::uint64_t _multibyte = 0;
    std::uint64_t _invalid = 0;

private:
    unsigned _need = 0;  // continuation bytes still expected
    unsigned char _low = 0x80;
    unsigned char _high = 0xBF;  // bounds of the next continuation byte
};

class TS_UnicodeConverter {
public:
    // Replaces `target` with the decoding of the bytes: UTF-8 when `charset`
    // is empty, otherwise the named charset. In UTF-8 a UTF-8 mark is
    // skipped and a UTF-16 or UTF-32 mark is refused (TS_Exception naming
    // `source`); invalid sequences become U+FFFD; a zero byte ends the text
    // and is logged with its offset.
    static void ConvertToUnicode(icu::UnicodeString& target, const char* bytes, unsigned length,
                                 const HV_String& source = HV_String(), const HV_String& charset = HV_String());
    // The name of the charset ICU's detector rates best (empty when it finds
    // none); `signatureLength` becomes the length of a Unicode byte-order
    // mark at the start of the bytes, 0 without one.
    static HV_String DetectCharacterSet(const char* bytes, unsigned length, int& signatureLength);
    // The charset to read bytes that are not UTF-8 and carry no mark with:
    // the detector's answer when it is an ISO-8859 or windows-125x charset
    // rated at least kMinConfidence, otherwise windows-1252. A wide or CJK
    // answer is never taken for bytes without a mark.
    static HV_String SingleByteCharset(const char* bytes, unsigned length);

    static constexpr int32_t kMinConfidence = 30;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_UNICODE_CONVERTER_H
