#include "tessarin/inputs/ts_named_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"

namespace halvorn {

namespace {

// The copy of one pipe: its descriptor once read, or why it could not be.
struct PipeCopy {
    bool done = false;
    int fd = -1;
    std::string failure;  // the user's line; empty when read
};

struct PipeCopies {
    std::mutex mutex;
    std::condition_variable read;
    std::map<std::string, std::shared_ptr<PipeCopy>> byPath;
};

// Never destroyed: engines may look a copy up until the process ends.
PipeCopies& Copies() {
    static PipeCopies* copies = new PipeCopies();
    return *copies;
}

std::string Reason(int error) { return std::error_code(error, std::generic_category()).message(); }

// Writes all of `bytes`; false with errno set when the copy cannot take them.
bool WriteAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Reads the pipe at `path` into a new unnamed temporary file: its descriptor,
// or -1 with `failure` set.
int Copy(const std::string& path, std::string& failure) {
    const int pipe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (pipe < 0) {
        failure = path + ": cannot be opened: " + Reason(errno);
        return -1;
    }
    const std::string folder = TS_NamedPipe::Folder();
    std::string name = folder + "/tessarin-pipe-XXXXXX";
    std::vector<char> templ(name.begin(), name.end());
    templ.push_back('\0');
    const int copy = ::mkostemp(templ.data(), O_CLOEXEC);
    if (copy < 0) {
        failure = path + ": the bytes of the named pipe cannot be kept in " + folder + ": " + Reason(errno);
        ::close(pipe);
        return -1;
    }
    // Unnamed at once: the copy goes with the process, however it ends.
    ::unlink(templ.data());
    std::vector<char> buffer(1 << 16);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(pipe, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            failure = path + ": the named pipe could not be read: " + Reason(errno);
            break;
        }
        if (got == 0) break;
        if (!WriteAll(copy, buffer.data(), static_cast<std::size_t>(got))) {
            failure = path + ": the bytes of the named pipe cannot be kept in " + folder + ": " + Reason(errno);
            break;
        }
        total += static_cast<std::uint64_t>(got);
    }
    ::close(pipe);
    if (!failure.empty()) {
        ::close(copy);
        return -1;
    }
    HV_LogLine() << path << " is a named pipe: its " << total << " bytes were read into a temporary file in "
                 << folder << std::endl;
    return copy;
}

}  // namespace

bool TS_NamedPipe::Is(const HV_String& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

HV_String TS_NamedPipe::Folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? HV_String(folder) : HV_String("/tmp");
}

void TS_NamedPipe::ReadOnce(const HV_String& path) {
    PipeCopies& copies = Copies();
    std::shared_ptr<PipeCopy> copy;
    {
        std::unique_lock<std::mutex> lock(copies.mutex);
        const auto found = copies.byPath.find(path);
        if (found != copies.byPath.end()) {
            // Another input of the same pipe: its one reading is waited for.
            copy = found->second;
            copies.read.wait(lock, [&copy] { return copy->done; });
            if (copy->failure.empty()) return;
            throw TS_InputRefusal(__LINE__, __FILE__, copy->failure, copy->failure);
        }
        copy = std::make_shared<PipeCopy>();
        copies.byPath.emplace(path, copy);
    }
    // Read without the lock: other pipes are read by other engines meanwhile.
    std::string failure;
    const int fd = Copy(path, failure);
    {
        std::lock_guard<std::mutex> lock(copies.mutex);
        copy->fd = fd;
        copy->failure = failure;
        copy->done = true;
    }
    copies.read.notify_all();
    if (!failure.empty()) {
        HV_LogLine() << "<TESSARIN ERROR>: " << failure << std::endl;
        throw TS_InputRefusal(__LINE__, __FILE__, failure, failure);
    }
}

HV_String TS_NamedPipe::BytesPath(const HV_String& path) {
    PipeCopies& copies = Copies();
    std::lock_guard<std::mutex> lock(copies.mutex);
    const auto found = copies.byPath.find(path);
    if (found == copies.byPath.end() || !found->second->done || found->second->fd < 0) return path;
    // Opened anew through the process's own descriptor of the copy.
    return HV_String("/proc/self/fd/" + std::to_string(found->second->fd));
}

}  // namespace halvorn
