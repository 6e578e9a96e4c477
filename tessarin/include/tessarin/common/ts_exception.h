#ifndef TESSARIN_TS_EXCEPTION_H
#define TESSARIN_TS_EXCEPTION_H

#include <string>

#include "hv_utils/hv_exception.h"

namespace halvorn {

// The error of the program's own classes: an HV_Exception whose description
// and formatted description start with "<TESSARIN ERROR>:".
//   throw TS_Exception(__LINE__, __FILE__, "%s could not be read\n", path.c_str());
class TS_Exception : public HV_Exception {
public:
    TS_Exception(unsigned line, const char* file, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    TS_Exception(const TS_Exception& other) = default;
    ~TS_Exception() override = default;
};

// An input file refused for a reason its user can act on (encrypted,
// damaged, not the kind of file its name says). The line is meant for the
// user as it stands, "<file>: <reason>" or a sentence naming the file, in
// words and without a source path; the input file's failure path prints it
// on standard error once, and the log keeps the exception as for any other.
class TS_InputRefusal : public TS_Exception {
public:
    TS_InputRefusal(unsigned line, const char* file, const std::string& userLine);
    // The same with a description of its own for the log, where callers
    // have long read it.
    TS_InputRefusal(unsigned line, const char* file, const std::string& userLine, const std::string& description);
    TS_InputRefusal(const TS_InputRefusal& other) = default;
    ~TS_InputRefusal() override = default;
    const std::string& UserLine() const { return _user_line; }

private:
    std::string _user_line;
};

}  // namespace halvorn

#endif
