// Sends the log stream (or another of the logger's streams, such as its
// error stream) to a string for the life of the object, so tests can check
// what was logged.
#ifndef TESSARIN_TESTS_TS_TEST_LOG_CAPTURE_H
#define TESSARIN_TESTS_TS_TEST_LOG_CAPTURE_H

#include <mutex>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "hv_utils/hv_logger.h"

namespace halvorn {
namespace test {

class LogCapture {
public:
    explicit LogCapture(std::ostream*& stream = HV_Logger::_stream) : _stream(stream), _saved(stream) {
        _stream = &_out;
    }
    ~LogCapture() { _stream = _saved; }
    std::string Text() const { return _out.str(); }

private:
    std::ostream*& _stream;
    std::ostream* _saved;
    std::ostringstream _out;
};

// Sends what the user is told on standard error to a string for the life of
// the object.
class ErrorCapture : public LogCapture {
public:
    ErrorCapture() : LogCapture(HV_Logger::_error_stream) {}
};

// A log that takes whole lines from many threads.
class LineLog : public std::streambuf {
public:
    LineLog() : _stream(this), _saved(HV_Logger::_stream) { HV_Logger::_stream = &_stream; }
    LineLog(const LineLog&) = delete;
    LineLog& operator=(const LineLog&) = delete;
    ~LineLog() override { HV_Logger::_stream = _saved; }
    std::size_t Count(const std::string& line) {
        std::lock_guard<std::mutex> lock(_mutex);
        std::size_t n = 0;
        for (std::size_t at = _text.find(line); at != std::string::npos; at = _text.find(line, at + 1)) ++n;
        return n;
    }
    std::string Text() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _text;
    }

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return 0;
        Put(static_cast<char>(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize k = 0; k < n; ++k) Put(s[k]);
        return n;
    }

private:
    void Put(char c) {
        thread_local std::string line;
        line += c;
        if (c != '\n') return;
        std::lock_guard<std::mutex> lock(_mutex);
        _text += line;
        line.clear();
    }
    std::ostream _stream;
    std::ostream* _saved;
    std::mutex _mutex;
    std::string _text;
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
