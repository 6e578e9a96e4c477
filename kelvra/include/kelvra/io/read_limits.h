#pragma once
// How much memory a file reader may commit to graphs whose size a file only
// declares (counts in a header). A reader compares the allocation implied by
// the declared counts with this limit before it sizes any graph, so a file
// of a few bytes cannot ask for terabytes.

#include <cstdint>
#include <string>

namespace kvr {
namespace graphparse {

// The limit in bytes: the value set by setReadAllocationLimit, or, when none
// is set, the memory the system reports as available (no limit when that is
// unknown).
std::uint64_t readAllocationLimit();

// Sets the limit; 0 returns to the available-memory default. Process-wide.
void setReadAllocationLimit(std::uint64_t bytes);

// Throws a kvr_exception when `bytes` exceeds the limit: "<what> would need
// <bytes> bytes, more than the <limit> bytes allowed for reading.".
void checkReadAllocation(double bytes, const std::string& what);

}  // namespace graphparse
}  // namespace kvr
