#include "kelvra/io/read_limits.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>

#include "kelvra/kvr_exception.h"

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

}  // namespace

std::uint64_t readAllocationLimit()
{
    const std::uint64_t configured = configuredLimit.load();
    if (configured != 0) return configured;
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

}  // namespace graphparse
}  // namespace kvr
