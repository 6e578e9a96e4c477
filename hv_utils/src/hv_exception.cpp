/*
 * Formats exception texts printf-style and prints them. Each variadic constructor opens its
 * argument list and hands it to Initialize, which keeps the raw format as the description beside
 * the expanded text. A file failure also carries a second line, copied in unformatted, so a
 * percent sign in a path stays as it is.
 */
#include "hv_utils/hv_exception.h"

#include <cstdio>
#include <vector>

namespace halvorn {

HV_Exception::HV_Exception(unsigned line, const char* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Initialize(line, HV_String(file), HV_String(format), args);
    va_end(args);
}

HV_Exception::HV_Exception(const HV_Exception& other)
    : _file(other.File()),
      _description(other.Description()),
      _formatted(other.FormattedDescription()),
      _line(other.LineNumber()) {}

// The formatting uses up the argument list, and ending it remains the caller's task. A format of
// 20 characters gets a buffer of 2068 bytes, so 2067 characters of the result are kept at most.
void HV_Exception::Initialize(unsigned line, HV_String file, const HV_String& format,
                              va_list args) {
    _line = line;
    _file = std::move(file);
    _description = format;
    try {
        // The buffer bounds the text: longer results are cut, never overrun.
        std::vector<char> buffer(format.std::string::size() + 2048, '\0');
        std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), args);
        _formatted = HV_String(buffer.data());
    } catch (...) {
        _formatted = format + " Failed to format string due to exception";
    }
}

HV_FileFailure::HV_FileFailure(unsigned line, const char* file, const std::string& userLine, const char* format,
                               ...)
    : _user_line(userLine) {
    va_list args;
    va_start(args, format);
    Initialize(line, HV_String(file), HV_String(format), args);
    va_end(args);
}

std::ostream& operator<<(std::ostream& out, const HV_Exception& e) {
    out << "HV_Exception: File=" << e.File() << " Line=" << e.LineNumber()
        << " Description=" << e.FormattedDescription() << std::endl;
    return out;
}

}  // namespace halvorn
