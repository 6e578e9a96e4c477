#pragma once
// Where a run was when its memory ran out, for the line of the process's
// out-of-memory handler (kvr::outOfMemoryHandler, installed by
// kvr::OutOfMemoryHandler). The handler writes "Out of Memory Error.
// Terminating." to standard output, standard error and the descriptor set
// by setOutOfMemoryLog, followed by " (report <report>: <step>)" or
// " (<step>)", and ends the process with status 1. It allocates nothing: the
// line is put together on the stack from fixed buffers and written with
// write(2).

#include <string>

namespace kvr {

// The report being made (empty: none) and the step being done, its trailing
// dots and blanks cut. Each is copied into a fixed buffer (at most 255 bytes;
// a longer text is cut), so they are cheap to set wherever a progress line is
// written. A setter that meets another thread's setting at work leaves the
// other's text.
void setOutOfMemoryReport(const std::string& report);
void setOutOfMemoryStep(const std::string& step);
// A file descriptor the handler's line also goes to (the run's log), or -1.
void setOutOfMemoryLog(int descriptor);

}  // namespace kvr
