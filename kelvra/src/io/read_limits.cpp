#include "kelvra/io/read_limits.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

namespace kvr {
namespace graphparse {

namespace {

std::atomic<std::uint64_t> configuredLimit{0};

// MemAvailable of /proc/meminfo (the kernel's estimate of what can be
// allocated without swapping); the free physical pages where it is missing.
std::uint64_t systemAvailableMemory()
{
    std::ifstream info("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (info >> key >> kilobytes >> unit) {
        if (key == "MemAvailable:") return kilobytes * 1024u;
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    return kvr::availableSystemMemory();
}

// VELK_READ_LIMIT as a count of bytes; 0 when unset or not a whole number.
std::uint64_t environmentLimit()
{
    const char* text = std::getenv("VELK_READ_LIMIT");
    if (text == nullptr) return 0;
    const char* end = text + std::strlen(text);
    std::uint64_t value = 0;
    const auto parsed = std::from_chars(text, end, value);
    return parsed.ec == std::errc() && parsed.ptr == end ? value : 0;
}

thread_local int throwingScopes = 0;
// The handler that was installed when the first scope took over.
std::atomic<std::new_handler> chained{nullptr};

void readingHandler()
{
    if (throwingScopes > 0) throw std::bad_alloc();
    const std::new_handler previous = chained.load();
    if (previous == nullptr) throw std::bad_alloc();
    previous();
}

}  // namespace

std::uint64_t readAllocationLimit()
{
    const std::uint64_t configured = configuredLimit.load();
    if (configured != 0) return configured;
    // Read once: the environment does not change under a run.
    static const std::uint64_t fromEnvironment = environmentLimit();
    if (fromEnvironment != 0) return fromEnvironment;
    const std::uint64_t available = systemAvailableMemory();
    return available != 0 ? available : UINT64_MAX;
}

void setReadAllocationLimit(std::uint64_t bytes)
{
    configuredLimit.store(bytes);
}

void checkReadAllocation(double bytes, const std::string& what)
{
    const std::uint64_t limit = readAllocationLimit();
    if (!(bytes <= static_cast<double>(limit))) {
        // Beyond 2^64 (or NaN) the count is shown as the largest value.
        const std::uint64_t shown =
            bytes < 18446744073709551615.0 ? static_cast<std::uint64_t>(bytes) : UINT64_MAX;
        throw kvr_exception(what + " would need " + std::to_string(shown) + " bytes, more than the " +
                            std::to_string(limit) + " bytes allowed for reading.");
    }
}

std::uint64_t wholeReadBound()
{
    return std::min(MAX_WHOLE_READ, readAllocationLimit());
}

std::string notRegularFileLine(const std::string& file, std::uint64_t bound)
{
    return file + " is not a regular file and passes " + std::to_string(bound) +
           " bytes: velk reads networks from files";
}

std::string outOfMemoryLine(const std::string& file)
{
    return "Out of memory while reading " + file;
}

bool isStreamOnly(const std::string& fileName)
{
    struct stat status {};
    return ::stat(fileName.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

void readPieces(std::istream& in, const std::string& file, std::uint64_t bound,
                const std::function<bool(const char*, std::size_t)>& piece)
{
    std::vector<char> chunk(std::size_t(1) << 16);
    std::uint64_t total = 0;
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        // What lies within the bound is looked at first: a piece that
        // decides the read (a zero byte) decides it before the bound does.
        const auto count = static_cast<std::size_t>(in.gcount());
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(count, bound - std::min(total, bound)));
        if (take > 0 && !piece(chunk.data(), take)) return;
        total += take;
        if (count > take) throw UnreadableFile(notRegularFileLine(file, bound));
    }
    if (in.bad()) throw UnreadableFile(file + " is not a regular file: velk reads networks from files");
}

FailedAllocationsThrow::FailedAllocationsThrow()
{
    ++throwingScopes;
    const std::new_handler current = std::get_new_handler();
    if (current != &readingHandler) {
        chained.store(current);
        std::set_new_handler(&readingHandler);
    }
}

FailedAllocationsThrow::~FailedAllocationsThrow()
{
    --throwingScopes;
}

}  // namespace graphparse
}  // namespace kvr
