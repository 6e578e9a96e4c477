// Sends the log stream to a string for the life of the object, so tests can
// check what was logged.
#ifndef TESSARIN_TESTS_TS_TEST_LOG_CAPTURE_H
#define TESSARIN_TESTS_TS_TEST_LOG_CAPTURE_H

#include <ostream>
#include <sstream>
#include <string>

#include "hv_utils/hv_logger.h"

namespace halvorn {
namespace test {

class LogCapture {
public:
    LogCapture() : _saved(HV_Logger::_stream) { HV_Logger::_stream = &_out; }
    ~LogCapture() { HV_Logger::_stream = _saved; }
    std::string Text() const { return _out.str(); }

private:
    std::ostream* _saved;
    std::ostringstream _out;
};

// Number of (possibly overlapping) occurrences of `needle` in `haystack`.
inline std::size_t Occurrences(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

}  // namespace test
}  // namespace halvorn

#endif
