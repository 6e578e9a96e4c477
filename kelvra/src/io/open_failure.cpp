#include "kelvra/io/open_failure.h"

#include <filesystem>
#include <system_error>

namespace kvr::io {

kvr_exception cannotOpenForWriting(const std::string& path)
{
    const std::string message = "Could not open the file: " + path;
    const std::size_t slash = path.find_last_of('/');
    // A name without a folder is in the working folder, and the root folder
    // is always there.
    if (slash == std::string::npos || slash == 0) return kvr_exception(message);
    const std::string folder = path.substr(0, slash + 1);
    std::error_code error;
    const bool exists = std::filesystem::exists(path.substr(0, slash), error);
    if (exists || error) return kvr_exception(message);
    kvr_exception failure("the output folder " + folder + " does not exist; velk makes no folder");
    failure += message;
    return failure;
}

}  // namespace kvr::io
