#include "kelvra/io/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <locale>
#include <system_error>

#include "kelvra/io/open_failure.h"

namespace kvr::io {

namespace detail {

// One entry of the list of files a stop removes. Entries are never freed,
// only reused, and hold their name in place, so that a signal handler can
// walk the list while other threads take and let go of entries.
struct ListedName {
    std::atomic<bool> taken;
    // Odd while the name is being written.
    std::atomic<unsigned> version;
    std::atomic<bool> holds;
    std::atomic<char> name[PATH_MAX];
    // Set before the entry is put at the head of the list, never after.
    ListedName* next;
};

}  // namespace detail

namespace {

const char* const kWriteFailed = "Could not write the file: ";

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<char>::is_always_lock_free &&
                  std::atomic<unsigned>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<detail::ListedName*>::is_always_lock_free,
              "a signal handler reads the list of temporary files");

std::atomic<detail::ListedName*> listHead{nullptr};
// Threads between deciding to make a listed file and listing it: a stop
// waits for them, and once it is under way none starts.
std::atomic<int> listing{0};
std::atomic<bool> stopping{false};
std::atomic<bool> stopHandlersInstalled{false};

const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kStopSignals) sigaddset(&set, signal);
    return set;
}

// The span in which a thread makes a file and lists it. With the stop
// handlers installed, the stop signals are blocked on the thread meanwhile,
// so that the handler never runs in it: it runs on another thread, which
// waits for the span to end. Then the file is either listed, or never made.
class ListingSpan {
public:
    ListingSpan()
    {
        if (stopHandlersInstalled.load()) {
            const sigset_t set = stopSignalSet();
            masked_ = pthread_sigmask(SIG_BLOCK, &set, &previous_) == 0;
        }
        listing.fetch_add(1);
    }
    ~ListingSpan()
    {
        listing.fetch_sub(1);
        if (masked_) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    ListingSpan(const ListingSpan&) = delete;
    ListingSpan& operator=(const ListingSpan&) = delete;
    // A stop is under way: no file may be made.
    bool stopped() const { return stopping.load(); }

private:
    bool masked_ = false;
    sigset_t previous_;
};

void unlist(detail::ListedName*& entry)
{
    if (entry == nullptr) return;
    entry->holds.store(false, std::memory_order_release);
    entry->taken.store(false, std::memory_order_release);
    entry = nullptr;
}

// A free entry of the list, or a new one put at its head.
detail::ListedName* takeEntry()
{
    for (detail::ListedName* entry = listHead.load(std::memory_order_acquire); entry != nullptr;
         entry = entry->next) {
        bool free = false;
        if (entry->taken.compare_exchange_strong(free, true, std::memory_order_acquire)) return entry;
    }
    // Zero-initialised: no name, not holding.
    detail::ListedName* entry = new detail::ListedName();
    entry->taken.store(true, std::memory_order_relaxed);
    entry->next = listHead.load(std::memory_order_relaxed);
    while (!listHead.compare_exchange_weak(entry->next, entry, std::memory_order_release,
                                           std::memory_order_relaxed)) {
    }
    return entry;
}

// Gives the entry taken for a file the file's name; a name longer than the
// system takes, which no file has, lets the entry go.
void list(detail::ListedName*& entry, const std::string& name)
{
    if (entry == nullptr) return;
    if (name.empty() || name.size() >= PATH_MAX) {
        unlist(entry);
        return;
    }
    // Sequentially consistent throughout, so that a reader that sees a byte
    // of the new name sees the odd version before it: a seqlock that needs
    // no fences (which the thread sanitizer does not follow).
    const unsigned version = entry->version.load();
    entry->version.store(version + 1);
    for (std::size_t i = 0; i < name.size(); ++i) entry->name[i].store(name[i]);
    entry->name[name.size()].store('\0');
    entry->holds.store(true);
    entry->version.store(version + 2);
}

void stopBySignal(int signal)
{
    const int saved = errno;
    removeTemporaryFiles();
    // The default action ends the process as the signal would have: raised
    // here, it waits until the handler returns.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    errno = saved;
}

std::string reasonText(int error)
{
    return error == 0 ? std::string() : std::string(std::strerror(error));
}

// A new file beside `target` that no other writer can be using, with
// `mode` when the target had one (-1: the process's default), listed in
// `listed` for a stop to remove. Returns its descriptor, or -1 with errno
// set.
int createTemporary(const std::string& target, int mode, std::string& name, detail::ListedName*& listed)
{
    static std::atomic<unsigned> counter{0};
    const ListingSpan span;
    if (span.stopped()) {
        errno = EINTR;
        return -1;
    }
    // Taken first: a file is made only once it has its entry.
    listed = takeEntry();
    const std::string stem = target + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + std::to_string(counter++);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            list(listed, name);
            // The finished file replaces the target with the target's mode.
            if (mode >= 0) (void)::fchmod(fd, static_cast<mode_t>(mode));
            return fd;
        }
        if (errno != EEXIST) break;
    }
    const int error = errno;
    unlist(listed);
    errno = error;
    return -1;
}

}  // namespace

std::string linkTarget(const std::string& name, int* error)
{
    namespace fs = std::filesystem;
    if (error != nullptr) *error = 0;
    // The system's own count takes in the links of the folders on the way.
    struct stat info;
    const bool refused = ::stat(name.c_str(), &info) != 0 && errno == ELOOP;
    fs::path path(name);
    for (int hop = 0; !refused && hop <= kMostLinks; ++hop) {
        std::error_code failure;
        if (!fs::is_symlink(fs::symlink_status(path, failure)) || failure) return path.string();
        // A link after the last one the system follows: too long, or a loop.
        if (hop == kMostLinks) break;
        const fs::path target = fs::read_symlink(path, failure);
        if (failure || target.empty()) return path.string();
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    if (error != nullptr) *error = ELOOP;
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

OpenFailure::OpenFailure(const std::string& name, const std::string& reason)
    : kvr_exception("Could not open the file: " + name + " (" + reason + ")"), why(reason)
{
}

std::string failureReason(const std::exception& failure)
{
    if (const auto* open = dynamic_cast<const OpenFailure*>(&failure)) return open->reason();
    if (const auto* write = dynamic_cast<const WriteFailure*>(&failure)) return write->reason();
    return std::string();
}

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
    : name_(name)
{
    int linkError = 0;
    target_ = linkTarget(name, &linkError);
    // A write the system would refuse replaces nothing by hand either.
    if (linkError != 0) throw OpenFailure(name, reasonText(linkError));
    struct stat info;
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    // A folder in the file's place is refused before anything is written.
    if (name.empty() || (exists && S_ISDIR(info.st_mode))) throw cannotOpenForWriting(name);
    // Renaming over a device or pipe would replace it.
    inPlace_ = placement == IN_PLACE || (exists && !S_ISREG(info.st_mode));
    int fd = -1;
    if (inPlace_) {
        // A pipe's open would wait for a reader that may never come.
        const bool pipe = exists && S_ISFIFO(info.st_mode);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (pipe ? O_NONBLOCK : 0), 0666);
        if (fd < 0 && pipe && errno == ENXIO) throw OpenFailure(name, "no process reads the named pipe");
        // Written without waiting, a table larger than the pipe holds would
        // stop at the first full pipe.
        if (fd >= 0 && pipe && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            const int error = errno;
            ::close(fd);
            throw OpenFailure(name, reasonText(error));
        }
    } else {
        fd = createTemporary(target_, exists ? static_cast<int>(info.st_mode & 07777) : -1, temporary_, listed_);
    }
    if (fd < 0) throw cannotOpenForWriting(name);
    buffer_ = std::make_unique<FileOutputBuffer>(fd, writeOnFlush || inPlace_, bufferBytes);
}

OutputFile::~OutputFile()
{
    if (!done_) abandon();
    unlist(listed_);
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
    unlist(listed_);
    committed_ = ok;
    return ok;
}

void OutputFile::abandon()
{
    if (done_) return;
    done_ = true;
    buffer_->close();
    if (!inPlace_) ::unlink(temporary_.c_str());
    unlist(listed_);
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

// ---------------------------------------------------------------- a stop

ListedFile::ListedFile(const std::string& name) : listed_(nullptr)
{
    const ListingSpan span;
    if (span.stopped()) return;
    listed_ = takeEntry();
    list(listed_, name);
}

ListedFile::~ListedFile() { unlist(listed_); }

void removeTemporaryFiles() noexcept
{
    stopping.store(true);
    // A thread making a file lists it within microseconds.
    for (int wait = 0; wait < 2000 && listing.load() > 0; ++wait) {
        const struct timespec millisecond = {0, 1000000};
        nanosleep(&millisecond, nullptr);
    }
    for (detail::ListedName* entry = listHead.load(std::memory_order_acquire); entry != nullptr;
         entry = entry->next) {
        // A name read while its entry changed is read again.
        for (int attempt = 0; attempt < 64; ++attempt) {
            const unsigned version = entry->version.load();
            if ((version & 1u) != 0) continue;
            if (!entry->holds.load()) break;
            char name[PATH_MAX];
            std::size_t i = 0;
            for (; i + 1 < sizeof name; ++i) {
                name[i] = entry->name[i].load();
                if (name[i] == '\0') break;
            }
            name[i] = '\0';
            if (entry->version.load() != version) continue;
            ::unlink(name);
            break;
        }
    }
}

void removeTemporaryFilesOnStop()
{
    // From here on a thread listing a file blocks the signals meanwhile.
    stopHandlersInstalled.store(true);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = stopBySignal;
    action.sa_mask = stopSignalSet();
    for (const int signal : kStopSignals) {
        struct sigaction previous;
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace kvr::io
