#include "kelvra/io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <locale>
#include <system_error>

#include "kelvra/io/open_failure.h"

namespace kvr::io {

namespace {

const char* const kWriteFailed = "Could not write the file: ";

// A link chain longer than this is taken for a loop (the kernel's own bound).
constexpr int kMostLinks = 40;

std::string reasonText(int error)
{
    return error == 0 ? std::string() : std::string(std::strerror(error));
}

// A new file beside `target` that no other writer can be using, with
// `mode` when the target had one (-1: the process's default). Returns its
// descriptor, or -1 with errno set.
int createTemporary(const std::string& target, int mode, std::string& name)
{
    static std::atomic<unsigned> counter{0};
    const std::string stem = target + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + std::to_string(counter++);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // The finished file replaces the target with the target's mode.
            if (mode >= 0) (void)::fchmod(fd, static_cast<mode_t>(mode));
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

std::string linkTarget(const std::string& name)
{
    namespace fs = std::filesystem;
    fs::path path(name);
    for (int hop = 0; hop < kMostLinks; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)) || error) return path.string();
        const fs::path target = fs::read_symlink(path, error);
        if (error || target.empty()) return path.string();
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return name;
}

std::string nameWithReason(const std::string& name, int error)
{
    const std::string reason = reasonText(error);
    return name + (reason.empty() ? std::string() : " (" + reason + ")");
}

std::string writeFailureText(const std::string& name, int error) { return kWriteFailed + nameWithReason(name, error); }

WriteFailure::WriteFailure(const std::string& name, int error)
    : kvr_exception(writeFailureText(name, error)), errorNumber(error)
{
}

std::string WriteFailure::reason() const { return reasonText(errorNumber); }

std::string writeFailureReason(const std::string& text)
{
    if (text.rfind(kWriteFailed, 0) != 0 || text.empty() || text.back() != ')') return std::string();
    const std::size_t open = text.rfind(" (");
    if (open == std::string::npos || open < std::strlen(kWriteFailed)) return std::string();
    return text.substr(open + 2, text.size() - open - 3);
}

// ---------------------------------------------------------------- the buffer

FileOutputBuffer::FileOutputBuffer(int fd, bool writeOnFlush, std::size_t bytes)
    : fd_(fd), writeOnFlush_(writeOnFlush), buffer_(bytes == 0 ? 1 : bytes)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FileOutputBuffer::~FileOutputBuffer()
{
    if (fd_ >= 0) ::close(fd_);
}

void FileOutputBuffer::fail(int error)
{
    if (failed_) return;
    failed_ = true;
    error_ = error;
}

bool FileOutputBuffer::writeAll(const char* data, std::size_t count)
{
    while (count > 0 && !failed_) {
        const ssize_t written = ::write(fd_, data, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            break;
        }
        // A regular file or device that takes nothing takes nothing more.
        if (written == 0) {
            fail(EIO);
            break;
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return !failed_;
}

bool FileOutputBuffer::drain()
{
    const bool ok = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return ok;
}

bool FileOutputBuffer::close()
{
    if (fd_ < 0) return !failed_;
    drain();
    // Linux closes the descriptor even when close reports an error.
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    std::vector<char>().swap(buffer_);
    setp(nullptr, nullptr);
    return !failed_;
}

int FileOutputBuffer::sync()
{
    if (fd_ >= 0 && writeOnFlush_) drain();
    return failed_ ? -1 : 0;
}

FileOutputBuffer::int_type FileOutputBuffer::overflow(int_type ch)
{
    if (fd_ < 0 || !drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

std::streamsize FileOutputBuffer::xsputn(const char* data, std::streamsize count)
{
    if (fd_ < 0 || failed_ || count <= 0) return 0;
    const std::size_t n = static_cast<std::size_t>(count);
    const std::size_t room = static_cast<std::size_t>(epptr() - pptr());
    if (n > room) {
        if (!drain()) return 0;
        // A long text goes straight to the file, not through the buffer.
        if (n >= buffer_.size()) return writeAll(data, n) ? count : 0;
    }
    std::memcpy(pptr(), data, n);
    pbump(static_cast<int>(n));
    return count;
}

// ---------------------------------------------------------------- the file

OutputFile::OutputFile(const std::string& name, Placement placement, bool writeOnFlush, std::size_t bufferBytes)
    : name_(name), target_(linkTarget(name))
{
    struct stat info;
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    // A folder in the file's place is refused before anything is written.
    if (name.empty() || (exists && S_ISDIR(info.st_mode))) throw cannotOpenForWriting(name);
    // Renaming over a device or pipe would replace it.
    inPlace_ = placement == IN_PLACE || (exists && !S_ISREG(info.st_mode));
    int fd = -1;
    if (inPlace_) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } else {
        fd = createTemporary(target_, exists ? static_cast<int>(info.st_mode & 07777) : -1, temporary_);
    }
    if (fd < 0) throw cannotOpenForWriting(name);
    buffer_ = std::make_unique<FileOutputBuffer>(fd, writeOnFlush || inPlace_, bufferBytes);
}

OutputFile::~OutputFile()
{
    if (!done_) abandon();
}

bool OutputFile::close() { return buffer_->close(); }

bool OutputFile::commit()
{
    if (done_) return committed_;
    done_ = true;
    bool ok = buffer_->close();
    if (!inPlace_ && ok && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        renameError_ = errno;
        ok = false;
    }
    if (!inPlace_ && !ok) ::unlink(temporary_.c_str());
    committed_ = ok;
    return ok;
}

void OutputFile::abandon()
{
    if (done_) return;
    done_ = true;
    buffer_->close();
    if (!inPlace_) ::unlink(temporary_.c_str());
}

int OutputFile::error() const { return buffer_->error() != 0 ? buffer_->error() : renameError_; }

OutputFileStream::OutputFileStream(const std::string& name, OutputFile::Placement placement, bool writeOnFlush,
                                   std::size_t bufferBytes)
    : std::ostream(nullptr), file_(name, placement, writeOnFlush, bufferBytes)
{
    rdbuf(file_.buffer());
}

void writeWholeFile(const std::string& name, const std::function<void(std::ostream&)>& write,
                    std::size_t bufferBytes)
{
    OutputFile file(name, OutputFile::REPLACE, false, bufferBytes);
    std::ostream out(file.buffer());
    out.imbue(std::locale::classic());
    write(out);
    out.flush();
    if (out.fail()) {
        const int error = file.error();
        file.abandon();
        throw WriteFailure(name, error);
    }
    if (!file.commit()) throw WriteFailure(name, file.error());
}

}  // namespace kvr::io
