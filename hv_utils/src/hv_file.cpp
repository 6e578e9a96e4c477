/*
 * Opens, reads, writes and closes byte files through one std::fstream, and does path and folder
 * work with POSIX calls. Opening by mode goes through GetIOSMode and ends in the Open that takes
 * stream flags, which records the path and throws on failure. Writing reports by exception too,
 * while reading and closing leave their result in the stream state. _path is the name that Write
 * quotes and FileName parses, whereas _source is the one the file system is asked about.
 */
#include "hv_utils/hv_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <sstream>

#include "hv_utils/hv_exception.h"

namespace halvorn {

namespace {

// The system's words for an error number, in brackets after a blank; empty
// when the stream left none.
std::string Reason(int error) { return error == 0 ? std::string() : std::string(" (") + std::strerror(error) + ")"; }

}  // namespace

HV_String HV_FileUtils::_path_sep("/");
HV_String HV_FileUtils::_alt_path_sep("\\");

HV_File::HV_File(const HV_String& path, const HV_FileOpenMode_e& mode, bool binary) {
    if (binary)
        OpenBinary(path, mode);
    else
        Open(path, mode);
}

HV_File::HV_File(const HV_String& source, const HV_String& name, const HV_FileOpenMode_e& mode, bool binary)
    : HV_File(source, mode, binary) {
    // Must follow the opening, because Open sets both names to `source`; _source keeps that value
    // for Exists and Size.
    _path = name;
}

HV_File::~HV_File() { Reset(); }

void HV_File::Open(const HV_String& path, std::ios_base::openmode flags) {
    _path = path;
    _source = path;
    // Drops a number left by an earlier call, which Reason would otherwise quote as the cause.
    errno = 0;
    _stream.open(path.c_str(), flags);
    if (!_stream.good() && !_stream.is_open()) {
        // Taken before the message strings are built, since their allocations may change errno.
        const int error = errno;
        std::ios_base::iostate state = _stream.rdstate();
        throw HV_FileFailure(__LINE__, __FILE__, path + ": the file cannot be opened" + Reason(error),
                             "Failed to open file %s good=%d bad_bit=%d eof_bit=%d fail_bit=%d\n", path.c_str(), 0,
                             state == std::ios_base::badbit ? 1 : 0, state == std::ios_base::eofbit ? 1 : 0,
                             state == std::ios_base::failbit ? 1 : 0);
    }
}

void HV_File::Open(const HV_String& path, const HV_FileOpenMode_e& mode) {
    Open(path, GetIOSMode(mode));
}

void HV_File::OpenBinary(const HV_String& path, const HV_FileOpenMode_e& mode) {
    Open(path, GetIOSMode(mode) | std::ios_base::binary);
}

std::ios_base::openmode HV_File::GetIOSMode(const HV_FileOpenMode_e& mode) {
    switch (static_cast<unsigned>(mode)) {
        case HV_APPEND: return std::ios_base::app;
        case HV_READ: return std::ios_base::in;
        // Output alone also empties an existing file, as std::fstream defines it; of the writing
        // modes only HV_APPEND keeps the old bytes.
        case HV_WRITE: return std::ios_base::out;
        // Truncation alone is no valid stream mode (every open would fail);
        // it only makes sense together with output.
        case HV_TRUNCATE: return std::ios_base::out | std::ios_base::trunc;
        default:
            throw HV_Exception(__LINE__, __FILE__, "%u was not a valid mode",
                               static_cast<unsigned>(mode));
    }
}

// True for a folder as well, unlike HV_FileUtils::FileExists, which accepts regular files only.
bool HV_File::Exists() const {
    struct stat st;
    return ::stat(_source.c_str(), &st) == 0;
}

// A path that cannot be examined has size 0.
std::uint64_t HV_File::Size() const {
    struct stat st;
    if (::stat(_source.c_str(), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

HV_String HV_File::FileName() const { return HV_FileUtils::ParseFileName(_path); }

void HV_File::ReadLine(char* buffer, unsigned size) {
    if (buffer == nullptr || size == 0) {
        _stream.setstate(std::ios_base::failbit);
        return;
    }
    // With size 8, the line "abcdefghij" leaves "abcdefg" in the buffer and sets the fail flag, so
    // later reads fail until the stream is cleared. An empty line stores just the zero byte and
    // sets no flag.
    _stream.getline(buffer, static_cast<std::streamsize>(size));
}

// The bytes may stay in the stream's buffer after a successful return, so a full disk can show up
// only at a later write or in Close.
void HV_File::Write(const char* data, unsigned length) {
    errno = 0;
    _stream.write(data, static_cast<std::streamsize>(length));
    if (!_stream.good()) {
        const int error = errno;
        int bad = _stream.bad() ? 1 : 0;
        int fail = _stream.fail() ? 1 : 0;  // fail() is also true for the bad flag
        throw HV_FileFailure(__LINE__, __FILE__, _path + ": the file cannot be written" + Reason(error),
                             "Failed to write file bad=%d fail=%d\n", bad, fail);
    }
}

void HV_File::Close() {
    // fstream::close sets the fail flag itself when closing fails.
    if (_stream.is_open()) _stream.close();
}

// Clearing the flags comes last because closing may set the fail flag, which would mark the stream
// as failed for the next Open. A caller who must know that the last bytes were written has to call
// Close and test Fail() before Reset or destruction.
void HV_File::Reset() {
    _path.clear();
    _source.clear();
    Close();
    _stream.clear();
}

bool HV_FileUtils::FileExists(const HV_String& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HV_FileUtils::FolderExists(const HV_String& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void HV_FileUtils::CreateDir(const HV_String& path) {
    if (path == "./" || path == ".\\") return;
    if (FolderExists(path)) return;
    if (::mkdir(path.c_str(), 0755) != 0)
        throw HV_Exception(__LINE__, __FILE__, "Failed to create directory %s\n", path.c_str());
}

void HV_FileUtils::CreateDirectoryRecursive(const HV_String& path, char separator) {
    if (FolderExists(path)) return;
    std::istringstream parts(path);
    std::string part;
    HV_String growing;
    // Split as a line reader would with the separator as line end: a trailing
    // separator adds no empty part, a leading one gives an empty first part,
    // which stands for the root folder and is never made.
    while (std::getline(parts, part, separator)) {
        // For "/a/b" split at '/', the parts are "", "a" and "b", so "/a" and then "/a/b" are
        // made. For "a\b" split at the backslash, they are "a" and "a/b".
        growing += part;
        if (!growing.empty() && !FolderExists(growing)) CreateDir(growing);
        growing += _path_sep;
    }
}

HV_String HV_FileUtils::ParseFileName(const HV_String& path) {
    if (path.empty()) throw HV_Exception(__LINE__, __FILE__, "Path was empty\n");
    // A backslash counts only when the path holds no '/': "a\b" gives "b", but "a/b\c" gives
    // "b\c".
    size_t sep = path.rfind('/');
    if (sep == std::string::npos) sep = path.rfind('\\');
    if (sep == std::string::npos) return path;
    if (sep + 1 == path.std::string::size())
        throw HV_Exception(__LINE__, __FILE__,
                           "Path ends with path separator, must be a directory path\n");
    return HV_String(path.substr(sep + 1));
}

std::vector<HV_String> HV_FileUtils::AllFilesInDirectory(const HV_String& path) {
    std::vector<HV_String> names;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return names;
    while (struct dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

}  // namespace halvorn
