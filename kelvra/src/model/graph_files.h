#pragma once
// Library-internal: the graph file operations whose readers and writers the
// graph library does not have yet.

#include <string>

#include "kelvra/file_types.h"

namespace kvr {
namespace graph_files {

// Throws "Loading graphs from <format> files is not supported yet: <name>".
[[noreturn]] void throwLoadNotSupported(const std::string& name, kvr::EFileType type);
// Throws "Saving graphs as <format> files is not supported yet: <name>".
[[noreturn]] void throwSaveNotSupported(const std::string& name, kvr::EFileType type);

}  // namespace graph_files
}  // namespace kvr
