/*
 * Builds exception messages printf-style behind a common error prefix; a refusal also keeps the
 * line meant for the user apart from that message.
 */
#include "tessarin/common/ts_exception.h"

namespace halvorn {

TS_Exception::TS_Exception(unsigned line, const char* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Initialize(line, HV_String(file), HV_String("<TESSARIN ERROR>:") + HV_String(format), args);
    va_end(args);
}

// Passing the text as an argument of "%s" keeps a percent sign in it, as in a path "50%d.txt",
// from being read as a conversion.
TS_InputRefusal::TS_InputRefusal(unsigned line, const char* file, const std::string& userLine)
    : TS_Exception(line, file, "%s", userLine.c_str()), _user_line(userLine) {}

TS_InputRefusal::TS_InputRefusal(unsigned line, const char* file, const std::string& userLine,
                                 const std::string& description)
    : TS_Exception(line, file, "%s", description.c_str()), _user_line(userLine) {}

}  // namespace halvorn
