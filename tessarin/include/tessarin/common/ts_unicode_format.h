// The encoding of a Unicode file the program writes. UTF-8 is the only one.
#ifndef TESSARIN_TS_UNICODE_FORMAT_H
#define TESSARIN_TS_UNICODE_FORMAT_H

#include <cstdint>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_ustring.h"

namespace halvorn {

class TS_UnicodeFormat {
public:
    enum TS_UnicodeFormat_e : std::int32_t {
        TS_UTF8 = 0,
    };

    TS_UnicodeFormat() = default;
    explicit TS_UnicodeFormat(TS_UnicodeFormat_e format) : _format(format) {}
    virtual ~TS_UnicodeFormat() = default;

    TS_UnicodeFormat_e Format() const { return _format; }

    // The codepage name of `format` ("UTF-8"); any other value throws
    // TS_Exception "Unknown unicode format!".
    static void FormatString(const TS_UnicodeFormat_e& format, TS_UString& target);
    void FormatString(HV_String& target) const;

private:
    TS_UnicodeFormat_e _format = TS_UTF8;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_UNICODE_FORMAT_H
