#pragma once
// The engine's one exception type and the small checks that raise it.

#include <cstdint>
#include <deque>
#include <exception>
#include <ostream>
#include <string>

class kvr_exception : public std::exception {
public:
    explicit kvr_exception(const std::string& message) : message_(message) {}
    ~kvr_exception() override = default;

    const char* what() const noexcept override { return message_.c_str(); }

    // Moves the current message to the front of the context and makes
    // `text` the new outermost message.
    void operator+=(const std::string& text) noexcept;

    // Writes the message, then each context line indented two blanks more
    // than the line above.
    void dumpStack(std::ostream& out) const;

    const std::deque<std::string>& context() const { return context_; }

private:
    std::deque<std::string> context_;
    std::string message_;
};

void kvr_assert(bool condition, const std::string& message);

namespace kvr {

template <class T>
T& dereference(const std::string& name, T* pointer)
{
    if (pointer == nullptr)
        throw kvr_exception("Attempt to dereference a null pointer of type " + name);
    return *pointer;
}

// Installs outOfMemoryHandler as the process's new-handler.
class OutOfMemoryHandler {
public:
    OutOfMemoryHandler();
};

[[noreturn]] void outOfMemoryHandler();

inline bool epsilonEquals(bool a, bool b) { return a == b; }

// Bytes of memory available; 0 means unknown, which callers treat as no limit.
std::uint64_t availableSystemMemory();

}  // namespace kvr
