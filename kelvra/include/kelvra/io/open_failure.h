#pragma once
// The failure of a file that cannot be opened for writing.

#include <string>

#include "kelvra/kvr_exception.h"

namespace kvr::io {

// "Could not open the file: <path>"; when the path's folder does not exist,
// its root cause names the folder ("the output folder out/ does not exist;
// velk makes no folder"), since no output creates one.
kvr_exception cannotOpenForWriting(const std::string& path);

}  // namespace kvr::io
