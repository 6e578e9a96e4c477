// Decoding of support-file bytes: UTF-8, with or without a byte-order mark.
#ifndef TESSARIN_TS_UNICODE_CONVERTER_H
#define TESSARIN_TS_UNICODE_CONVERTER_H

#include <unicode/unistr.h>

#include "hv_utils/hv_string.h"

namespace halvorn {

class TS_UnicodeConverter {
public:
    // Replaces `target` with the UTF-8 decoding of the bytes. A UTF-8 mark is
    // skipped; a UTF-16 or UTF-32 mark is refused (TS_Exception naming
    // `source`); invalid sequences become U+FFFD; a zero byte ends the text
    // and is logged with its offset.
    static void ConvertToUnicode(icu::UnicodeString& target, const char* bytes, unsigned length,
                                 const HV_String& source = HV_String());
    // The name of the charset ICU's detector rates best (empty when it finds
    // none); `signatureLength` becomes the length of a Unicode byte-order
    // mark at the start of the bytes, 0 without one.
    static HV_String DetectCharacterSet(const char* bytes, unsigned length, int& signatureLength);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_UNICODE_CONVERTER_H
