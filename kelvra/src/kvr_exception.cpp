#include "kelvra/kvr_exception.h"
#include "kelvra/out_of_memory.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

void kvr_exception::operator+=(const std::string& text) noexcept
{
    // Copying strings can only fail by running out of memory; the operation is
    // declared not to throw, so that ends the process.
    context_.push_front(what());
    message_ = text;
}

void kvr_exception::dumpStack(std::ostream& out) const
{
    out << what() << std::endl;
    std::string indent = "  ";
    for (const std::string& line : context_) {
        out << indent << line << std::endl;
        indent += "  ";
    }
}

void kvr_assert(bool condition, const std::string& message)
{
    if (!condition)
        throw kvr_exception(message);
}

namespace kvr {

namespace {

// One text the handler reads: a fixed buffer, filled under a flag that a
// second writer finds set and then passes by.
struct PlaceText {
    static constexpr std::size_t kSize = 256;
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    char text[kSize] = {0};

    void set(const std::string& value)
    {
        if (busy.test_and_set(std::memory_order_acquire)) return;
        std::size_t n = std::min(value.size(), kSize - 1);
        // Progress messages end in "..." while their step runs.
        while (n > 0 && (value[n - 1] == '.' || value[n - 1] == ' ')) --n;
        std::memcpy(text, value.data(), n);
        text[n] = '\0';
        busy.clear(std::memory_order_release);
    }
};

PlaceText reportText;
PlaceText stepText;
std::atomic<int> logDescriptor{-1};

// Appends the NUL-terminated text to the line, within its capacity.
void appendText(char* line, std::size_t capacity, std::size_t& length, const char* text)
{
    for (std::size_t i = 0; text[i] != '\0' && i < PlaceText::kSize && length + 1 < capacity; ++i)
        line[length++] = text[i];
}

void writeAll(int descriptor, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace

OutOfMemoryHandler::OutOfMemoryHandler() { std::set_new_handler(&outOfMemoryHandler); }

void outOfMemoryHandler()
{
    char line[2 * PlaceText::kSize + 64];
    std::size_t length = 0;
    appendText(line, sizeof line, length, "Out of Memory Error. Terminating.");
    if (stepText.text[0] != '\0' || reportText.text[0] != '\0') {
        appendText(line, sizeof line, length, " (");
        if (reportText.text[0] != '\0') {
            appendText(line, sizeof line, length, "report ");
            appendText(line, sizeof line, length, reportText.text);
            if (stepText.text[0] != '\0') appendText(line, sizeof line, length, ": ");
        }
        appendText(line, sizeof line, length, stepText.text);
        appendText(line, sizeof line, length, ")");
    }
    line[length++] = '\n';
    // What the console streams hold goes first; flushing allocates nothing.
    std::fflush(stdout);
    writeAll(STDOUT_FILENO, line, length);
    writeAll(STDERR_FILENO, line, length);
    const int log = logDescriptor.load();
    if (log >= 0) writeAll(log, line, length);
    // Not std::exit: its destructors and exit handlers may allocate again.
    std::_Exit(1);
}

void setOutOfMemoryReport(const std::string& report) { reportText.set(report); }

void setOutOfMemoryStep(const std::string& step) { stepText.set(step); }

void setOutOfMemoryLog(int descriptor) { logDescriptor.store(descriptor); }

std::uint64_t availableSystemMemory() { return 0; }

}  // namespace kvr
