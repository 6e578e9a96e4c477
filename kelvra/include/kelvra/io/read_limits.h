#pragma once
// How much memory a file reader may commit. A reader compares the allocation
// implied by counts a file only declares (counts in a header) with the read
// allocation limit before it sizes any graph, so a file of a few bytes cannot
// ask for terabytes; and what it holds of a file it must keep whole (a named
// pipe, a device, a script) stays within the whole-read bound, so a file that
// never ends is refused rather than read until memory runs out.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <new>
#include <string>

#include "kelvra/kvr_exception.h"

namespace kvr {
namespace graphparse {

// The limit in bytes: the value set by setReadAllocationLimit; when none is
// set, the environment variable VELK_READ_LIMIT (a count of bytes); without
// it, the memory the system reports as available (no limit when that is
// unknown).
std::uint64_t readAllocationLimit();

// Sets the limit; 0 returns to the default. Process-wide.
void setReadAllocationLimit(std::uint64_t bytes);

// Throws a kvr_exception when `bytes` exceeds the limit: "<what> would need
// <bytes> bytes, more than the <limit> bytes allowed for reading.".
void checkReadAllocation(double bytes, const std::string& what);

// The most a reader holds of a file it reads whole: 1 GiB, or the read
// allocation limit where that is lower.
constexpr std::uint64_t MAX_WHOLE_READ = std::uint64_t(1) << 30;
std::uint64_t wholeReadBound();

// A file that could not be read whole: past the whole-read bound, a read
// error, or the memory ran out while it was read. Loaders tell it apart from
// a file read that then fails to parse.
class UnreadableFile : public kvr_exception {
public:
    using kvr_exception::kvr_exception;
};

// "<file> is not a regular file and passes <bound> bytes: velk reads networks
// from files".
std::string notRegularFileLine(const std::string& file, std::uint64_t bound);
// "Out of memory while reading <file>".
std::string outOfMemoryLine(const std::string& file);

// Whether the named file exists and is not a regular file (a named pipe,
// /dev/stdin, a device, a folder): it cannot be sized, and a pipe can be
// read only once.
bool isStreamOnly(const std::string& fileName);

// Reads `in` (a file that is not a regular file) in pieces of 64 KiB, each
// handed to `piece` as it arrives (the last one cut at the bound); `piece`
// ends the read early by answering false. Throws UnreadableFile: the notRegularFileLine when more than `bound`
// bytes arrive, "<file> is not a regular file: velk reads networks from
// files" on a read error (a folder).
void readPieces(std::istream& in, const std::string& file, std::uint64_t bound,
                const std::function<bool(const char*, std::size_t)>& piece);

// While one lives, an allocation that fails on its thread throws
// std::bad_alloc instead of calling the handler installed before (velk's
// ends the process): a reader then names the file it could not hold.
class FailedAllocationsThrow {
public:
    FailedAllocationsThrow();
    ~FailedAllocationsThrow();
    FailedAllocationsThrow(const FailedAllocationsThrow&) = delete;
    FailedAllocationsThrow& operator=(const FailedAllocationsThrow&) = delete;
};

// Runs `read`; memory that runs out inside it ends it with UnreadableFile
// "Out of memory while reading <file>".
template <class Read>
auto readingFile(const std::string& file, Read&& read) -> decltype(read())
{
    try {
        FailedAllocationsThrow scope;
        return read();
    } catch (const std::bad_alloc&) {
        throw UnreadableFile(outOfMemoryLine(file));
    }
}

}  // namespace graphparse
}  // namespace kvr
