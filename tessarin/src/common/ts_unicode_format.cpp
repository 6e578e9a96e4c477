#include "tessarin/common/ts_unicode_format.h"

#include "tessarin/common/ts_exception.h"

namespace halvorn {

void TS_UnicodeFormat::FormatString(const TS_UnicodeFormat_e& format, TS_UString& target) {
    if (format != TS_UTF8) throw TS_Exception(__LINE__, __FILE__, "Unknown unicode format!\n");
    target = TS_UString("UTF-8");
}

void TS_UnicodeFormat::FormatString(HV_String& target) const {
    TS_UString name;
    FormatString(_format, name);
    target.clear();
    name.toUTF8String(target);
}

}  // namespace halvorn
