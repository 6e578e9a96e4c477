#ifndef HV_UTILS_HV_EXCEPTION_H
#define HV_UTILS_HV_EXCEPTION_H

#include <cstdarg>
#include <ostream>

#include "hv_utils/hv_string.h"

namespace halvorn {

// The error of the utility classes. Deliberately not derived from
// std::exception: handlers catch TS_Exception first, then HV_Exception.
//
// Raise with the current line and file and a printf-style format literal:
//   throw HV_Exception(__LINE__, __FILE__, "Failed to open file %s\n", path.c_str());
// Outside text goes only into the arguments, never into the format.
class HV_Exception {
public:
    HV_Exception(unsigned line, const char* file, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    HV_Exception(const HV_Exception& other);
    HV_Exception& operator=(const HV_Exception& other) = default;
    virtual ~HV_Exception() = default;

    virtual HV_String Description() const { return _description; }
    virtual HV_String File() const { return _file; }
    virtual unsigned LineNumber() const { return _line; }
    virtual HV_String FormattedDescription() const { return _formatted; }

protected:
    HV_Exception() = default;
    // Common body of the constructors: stores the values and formats the
    // arguments into a buffer bounded by the format's length plus 2047.
    void Initialize(unsigned line, HV_String file, const HV_String& format, va_list args);

private:
    HV_String _file;
    HV_String _description;
    HV_String _formatted;
    unsigned _line = 0;
};

// A file that could not be opened or written. Printed as any other; its
// user line says it in words ("<path>: the file cannot be opened (<reason>)")
// for the one line a failed run shows on standard error.
class HV_FileFailure : public HV_Exception {
public:
    HV_FileFailure(unsigned line, const char* file, const std::string& userLine, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    HV_FileFailure(const HV_FileFailure& other) = default;
    ~HV_FileFailure() override = default;
    const std::string& UserLine() const { return _user_line; }

private:
    std::string _user_line;
};

// Prints "HV_Exception: File=<file> Line=<line> Description=<text>", a line
// end, and flushes.
std::ostream& operator<<(std::ostream& out, const HV_Exception& e);

// Thrown by a fatal HV_Logger::LogError after the saved warnings and errors
// are printed. Start-up turns it into the failure exit status, without the
// printout that unexpected exceptions get.
class HV_FatalError {
public:
    int ExitStatus() const { return -1; }
};

}  // namespace halvorn

#endif
