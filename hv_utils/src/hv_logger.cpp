/*
 * Writes log text by two routes that share the lock _mtx. The printf-style calls format warnings
 * and errors, save them on request and print through Log, which goes to standard output whatever
 * _stream is. HV_LogLine instead collects text in its buffer and passes complete lines to
 * *_stream. The lock is not recursive, so code holding it must let go before calling Log or Emit.
 */
#include "hv_utils/hv_logger.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>

using halvorn::HV_String;

std::ostream* HV_Logger::_stream = &std::cout;
std::ostream* HV_Logger::_error_stream = &std::cerr;
bool HV_Logger::_verbose_logging = false;
bool HV_Logger::_silent_logging = false;
HV_Mutex HV_Logger::_mtx(true);
std::vector<HV_Logger::HV_SavedWarning> HV_Logger::_saved_warnings;
std::vector<HV_Logger::HV_SavedError> HV_Logger::_saved_errors;
std::vector<std::ostream*> HV_Logger::_streams = {&std::cout, &std::cerr};
std::vector<std::ostream*> HV_Logger::_error_streams = {&std::cerr};

namespace {

// One flag per thread, so hiding the steps in one thread leaves the others unchanged.
thread_local bool t_steps_shown = true;

// Formats into a 2048-byte buffer, which bounds the text to 2047 characters.
HV_String FormatBounded(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

HV_String FormatBounded(const char* format, va_list args) {
    char buffer[2048] = {};
    std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    return HV_String(buffer);
}

}  // namespace

void HV_Logger::Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    _mtx.lock();
    // std::cout and stdout may buffer separately; flushing both first keeps earlier text ahead of
    // this text.
    std::cout.flush();
    std::fflush(stdout);
    std::vprintf(format ? format : "", args);
    std::fflush(stdout);
    _mtx.unlock();
    va_end(args);
}

void HV_Logger::LogWarning(bool save, const char* format, ...) {
    va_list args;
    va_start(args, format);
    _mtx.lock();
    HV_String text = FormatBounded(format, args);
    if (save) _saved_warnings.push_back(HV_SavedWarning{text});
    _mtx.unlock();
    va_end(args);
    // Called after the unlock because Log takes the same lock and would otherwise wait for itself.
    Log("%s", text.c_str());
}

void HV_Logger::LogErrorV(bool fatal, bool save, const char* format, va_list args) {
    _mtx.lock();
    HV_String text = FormatBounded(format, args);
    if (save) _saved_errors.push_back(HV_SavedError{text});
    _mtx.unlock();
    Log("%s", text.c_str());
    // The fatal error appears in the printed list only if `save` was set, since the list is read
    // back from _saved_errors.
    if (fatal) {
        PrintWarnings();
        PrintErrors();
        // Not the integer 1: that is the status of a successful run.
        throw halvorn::HV_FatalError();
    }
}

void HV_Logger::LogError(bool fatal, bool save, const char* format, ...) {
    va_list args;
    va_start(args, format);
    try {
        LogErrorV(fatal, save, format, args);
    } catch (...) {
        // A fatal error leaves by exception, so the argument list has to be ended on this path
        // too.
        va_end(args);
        throw;
    }
    va_end(args);
}

void HV_Logger::LogError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogErrorV(false, true, format, args);
    va_end(args);
}

namespace {

// Logging threads append to the saved lists under the logger's lock: copy
// under it, print outside it (Log takes the same lock for each line).
template <typename Saved>
std::vector<Saved> CopySaved(const std::vector<Saved>& saved) {
    std::lock_guard<HV_Mutex> guard(HV_Logger::_mtx);
    return saved;
}

template <typename Saved>
void PrintSaved(const char* heading, const std::vector<Saved>& saved) {
    // Each Log call locks for itself, so lines of other threads may fall between these; the count
    // still matches the entries, as both come from the copy.
    const std::vector<Saved> copy = CopySaved(saved);
    HV_Logger::Log("  < %s(%u):\n", heading, static_cast<unsigned>(copy.size()));
    for (const Saved& s : copy) HV_Logger::Log("    < %s\n", s._text.c_str());
    HV_Logger::Log("  < Done\n");
}

}  // namespace

bool HV_Logger::StepsShown() { return t_steps_shown; }

void HV_Logger::ShowSteps(bool shown) { t_steps_shown = shown; }

void HV_Logger::PrintWarnings() { PrintSaved("Warnings", _saved_warnings); }

void HV_Logger::PrintErrors() { PrintSaved("Errors", _saved_errors); }

void HV_Logger::PrintAll() {
    PrintWarnings();
    PrintErrors();
}

// --- HV_LogLine

HV_LogLine::HV_LogLine() : std::ostream(nullptr) { rdbuf(&_buffer); }

HV_LogLine::~HV_LogLine() { _buffer.Emit(true, false); }

void HV_LogLine::Buffer::Emit(bool all, bool flush) {
    // With "ab\ncd" pending, rfind gives 2 and `end` is 3: "ab\n" is written and "cd" waits for
    // its line end.
    const std::size_t end = all ? _pending.size() : _pending.rfind('\n') + 1;  // npos + 1 == 0
    if (end == 0 && !flush) return;
    std::lock_guard<HV_Mutex> guard(HV_Logger::_mtx);
    std::ostream* target = HV_Logger::_stream;
    // Without a target the text is dropped, so that it does not pile up in the buffer.
    if (target == nullptr) {
        _pending.erase(0, end);
        return;
    }
    if (end > 0) target->write(_pending.data(), static_cast<std::streamsize>(end));
    _pending.erase(0, end);
    if (flush) target->flush();
}

// The buffer has no put area, so each single character put into the stream arrives here.
HV_LogLine::Buffer::int_type HV_LogLine::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    _pending.push_back(traits_type::to_char_type(c));
    if (traits_type::to_char_type(c) == '\n') Emit(false, false);
    return c;
}

std::streamsize HV_LogLine::Buffer::xsputn(const char* text, std::streamsize n) {
    _pending.append(text, static_cast<std::size_t>(n));
    // Searching the new text is enough, because text left pending by earlier calls holds no line
    // end.
    if (std::char_traits<char>::find(text, static_cast<std::size_t>(n), '\n') != nullptr) Emit(false, false);
    return n;
}

int HV_LogLine::Buffer::sync() {
    Emit(true, true);
    return 0;
}
