#ifndef HV_UTILS_HV_LOGGER_H
#define HV_UTILS_HV_LOGGER_H

#include <cstdarg>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_string.h"

// A mutex that can be switched off at construction: locking a disabled one
// does nothing. The logger's own is enabled: it is held for each line the
// logger writes, whatever lock its caller holds.
class HV_Mutex {
public:
    HV_Mutex() = default;
    explicit HV_Mutex(bool enabled) : _enabled(enabled) {}
    HV_Mutex(const HV_Mutex&) = delete;
    HV_Mutex& operator=(const HV_Mutex&) = delete;

    void lock() {
        if (_enabled) _mutex.lock();
    }
    void unlock() {
        if (_enabled) _mutex.unlock();
    }
    void Lock() { lock(); }
    void Unlock() { unlock(); }
    bool Enabled() const { return _enabled; }

private:
    std::mutex _mutex;
    bool _enabled = false;
};

// Static logger. Progress text goes to *_stream through HV_LogLine, one
// line per event, ended with a line end and a flush.
class HV_Logger {
public:
    struct HV_SavedWarning {
        halvorn::HV_String _text;
    };
    struct HV_SavedError {
        halvorn::HV_String _text;
    };

    HV_Logger() {}
    ~HV_Logger() {}

    // Prints the formatted text on standard output, without adding a line end.
    static void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Prints a warning (bounded to 2047 characters) and saves it when asked.
    static void LogWarning(bool save, const char* format, ...)
        __attribute__((format(printf, 2, 3)));
    // Prints an error and saves it when asked; a fatal one then prints both
    // saved lists and throws halvorn::HV_FatalError.
    static void LogError(bool fatal, bool save, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Whether this thread's log shows the steps of the text it maps. On
    // unless the caller hides them: a record file's texts log their failures
    // and cuts only, unless VerboseLog asks for every step.
    static bool StepsShown();
    static void ShowSteps(bool shown);

    static void PrintWarnings();
    static void PrintErrors();
    static void PrintAll();

    static std::ostream* _stream;
    static std::ostream* _error_stream;
    static bool _verbose_logging;
    static bool _silent_logging;
    static HV_Mutex _mtx;
    static std::vector<HV_SavedWarning> _saved_warnings;
    static std::vector<HV_SavedError> _saved_errors;
    static std::vector<std::ostream*> _streams;
    static std::vector<std::ostream*> _error_streams;

private:
    static void LogErrorV(bool fatal, bool save, const char* format, va_list args)
        __attribute__((format(printf, 3, 0)));
};

// A stream of one caller's log text for HV_LogLine(): each complete
// line (up to and including its line end) is written to the logger's stream
// in one piece under the logger's lock, so lines from different threads never
// interleave. Text not ended by a line end is written on flush and when the
// stream is destroyed. Use a temporary for one statement,
//   HV_LogLine() << "Loaded " << n << " entries" << std::endl;
// or a local for several. The logger's stream is looked up at each write.
class HV_LogLine : public std::ostream {
public:
    HV_LogLine();
    ~HV_LogLine() override;
    HV_LogLine(const HV_LogLine&) = delete;
    HV_LogLine& operator=(const HV_LogLine&) = delete;

private:
    class Buffer : public std::streambuf {
    public:
        // Writes what is pending (complete lines only unless `all`), then
        // flushes the logger's stream when `flush`.
        void Emit(bool all, bool flush);

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize n) override;
        int sync() override;

    private:
        std::string _pending;
    };

    Buffer _buffer;
};

// A log line of one step of a text's mapping: written as HV_LogLine writes
// it while this thread shows its steps, and not at all while it hides them
// (then no stream is even made: a record file makes thousands of these a
// second). A value that costs work to find is asked for only when
// HV_Logger::StepsShown().
class HV_StepLine {
public:
    HV_StepLine() {
        if (HV_Logger::StepsShown()) _line.emplace();
    }
    template <class T>
    HV_StepLine& operator<<(const T& value) {
        if (_line) *_line << value;
        return *this;
    }
    HV_StepLine& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        if (_line) *_line << manipulator;
        return *this;
    }

private:
    std::optional<HV_LogLine> _line;
};

#endif
