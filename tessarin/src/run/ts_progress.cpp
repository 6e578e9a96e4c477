/*
 * Logs how far the reading of one file has come, once the work has lasted for a set delay. Update
 * spaces its lines by an interval, and Finish adds a closing line unless the last one already
 * gives the same counts.
 */
#include "tessarin/run/ts_progress.h"

#include <chrono>
#include <ostream>
#include <utility>

#include "hv_utils/hv_logger.h"

namespace halvorn {

TS_FileProgress::TS_FileProgress(std::string path, std::uint64_t size, TS_ProgressTiming timing)
    : _path(std::move(path)), _size(size), _timing(std::move(timing)) {
    _start = Now();
}

double TS_FileProgress::Now() const {
    if (_timing.clock) return _timing.clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string TS_FileProgress::Line(const std::string& path, std::uint64_t records, std::uint64_t bytes,
                                  std::uint64_t size) {
    return path + ": " + std::to_string(records) + (records == 1 ? " record, " : " records, ") +
           std::to_string(bytes) + " of " + std::to_string(size) + " bytes read";
}

void TS_FileProgress::Write(std::uint64_t records, std::uint64_t bytes) {
    HV_LogLine() << Line(_path, records, bytes, _size) << std::endl;
    ++_lines;
    _last_records = records;
    _last_bytes = bytes;
}

void TS_FileProgress::Update(std::uint64_t records, const std::function<std::uint64_t()>& bytes) {
    const double now = Now();
    if (now - _start < _timing.delay) return;
    // The first line waits for the delay alone: with a delay of 10 and an interval of 5, calls at
    // 9, 12, 15 and 18 write at 12 and 18.
    if (_lines > 0 && now - _last < _timing.interval) return;
    _last = now;
    // The byte count is asked for only when a line is due.
    Write(records, bytes ? bytes() : 0);
}

void TS_FileProgress::Finish(std::uint64_t records, std::uint64_t bytes) {
    if (Now() - _start < _timing.delay) return;
    if (_lines > 0 && records == _last_records && bytes == _last_bytes) return;
    Write(records, bytes);
}

}  // namespace halvorn
