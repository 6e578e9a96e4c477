#include "tessarin/common/ts_ufile.h"

#include <sys/stat.h>
#include <unicode/ustdio.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"

namespace halvorn {

namespace {

// Converted text is handed to the C stream once this much is pending.
constexpr std::size_t kBlock = 64 * 1024;
// Blocks that may wait for the block writer; a writer further behind holds
// the converting thread, so a slow disk bounds the memory.
constexpr std::size_t kQueuedBlocks = 8;

inline bool IsHigh(char16_t unit) { return (unit & 0xFC00) == 0xD800; }
inline bool IsLow(char16_t unit) { return (unit & 0xFC00) == 0xDC00; }

constexpr std::uint32_t kReplacement = 0xFFFD;

inline void Put3(std::string& out, std::uint32_t c) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

inline void PutPair(std::string& out, char16_t high, char16_t low) {
    const std::uint32_t c = 0x10000u + ((static_cast<std::uint32_t>(high) - 0xD800u) << 10) + (low - 0xDC00u);
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

// Appends the units to `out`, a byte at a time: most texts are a few ASCII
// letters. With `high` given, a high surrogate as the last unit is stored
// there instead of being written.
void EncodeUnits(std::string& out, const char16_t* units, std::size_t count, char16_t* high) {
    std::size_t i = 0;
    while (i < count) {
        const char16_t c = units[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        } else if (!IsHigh(c) && !IsLow(c)) {
            Put3(out, c);
            ++i;
        } else if (IsHigh(c) && i + 1 < count && IsLow(units[i + 1])) {
            PutPair(out, c, units[i + 1]);
            i += 2;
        } else if (IsHigh(c) && i + 1 == count && high != nullptr) {
            *high = c;
            ++i;
        } else {
            Put3(out, kReplacement);
            ++i;
        }
    }
}

// The error number of a stream operation that failed: what the system
// said, or EIO when it said nothing (a stream closed under us).
int FailureNumber() { return errno != 0 ? errno : EIO; }

// Writes the bytes; on failure stores the system's error number in `error`.
bool WriteAll(std::FILE* stream, const char* data, std::size_t size, int& error) {
    if (stream == nullptr) {
        error = EBADF;
        return false;
    }
    errno = 0;
    if (std::fwrite(data, 1, size, stream) == size && !std::ferror(stream)) return true;
    error = FailureNumber();
    return false;
}

bool WriteAll(std::FILE* stream, const std::string& bytes, int& error) {
    return WriteAll(stream, bytes.data(), bytes.size(), error);
}

}  // namespace

TS_WriteFailure::TS_WriteFailure(unsigned line, const char* file, const HV_String& path, const std::string& reason)
    : TS_WriteFailure(line, file, path, reason, "Failed to write unicode file " + path + " (" + reason + ")\n") {}

TS_WriteFailure::TS_WriteFailure(unsigned line, const char* file, const HV_String& path, const std::string& reason,
                                 const std::string& description)
    : TS_InputRefusal(line, file, path + ": " + reason, description), _path(path), _reason(reason) {}

// One thread writing one file's blocks in the order they came. The file's
// own thread touches the C stream only after Wait, when no block is left.
class TS_UFile::BlockWriter {
public:
    explicit BlockWriter(std::FILE* stream) : _stream(stream), _thread([this] { Run(); }) {}
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    ~BlockWriter() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _changed.notify_all();
        _thread.join();
    }

    // Queues `block` and leaves `block` an empty buffer (one the writer is
    // done with, when there is one); false once a block failed, which is
    // then dropped.
    bool Push(std::string& block) {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [this] { return _failed || _queue.size() < kQueuedBlocks; });
        if (_failed) {
            block.clear();
            return false;
        }
        _queue.push_back(std::move(block));
        block = std::string();
        if (!_spare.empty()) {
            block = std::move(_spare.back());
            _spare.pop_back();
        }
        lock.unlock();
        _changed.notify_all();
        return true;
    }

    // Waits until every queued block is written; false when one failed.
    bool Wait() {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [this] { return _queue.empty() && !_busy; });
        return !_failed;
    }

    // The error number of the block that failed; 0 while none has.
    int Error() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _error;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _changed.wait(lock, [this] { return _stop || !_queue.empty(); });
            if (_queue.empty()) return;
            std::string block = std::move(_queue.front());
            _queue.pop_front();
            _busy = true;
            lock.unlock();
            int error = 0;
            const bool written = WriteAll(_stream, block, error);
            block.clear();
            lock.lock();
            _busy = false;
            if (!written) {
                _failed = true;
                _error = error;
                _queue.clear();
            }
            if (_spare.size() < 2) _spare.push_back(std::move(block));
            _changed.notify_all();
        }
    }

    std::FILE* const _stream;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::string> _queue;
    std::vector<std::string> _spare;  // written blocks' buffers, for reuse
    bool _busy = false;
    bool _failed = false;
    int _error = 0;  // of the block that failed
    bool _stop = false;
    std::thread _thread;  // last: starts once the members above exist
};

void TS_UFile::AppendUTF8(std::string& out, const char16_t* units, std::size_t count) {
    EncodeUnits(out, units, count, nullptr);
}

void TS_UFile::Encode(const char16_t* units, std::size_t count) {
    if (count == 0) return;
    if (_high != 0) {
        if (IsLow(units[0])) {
            PutPair(_pending, _high, units[0]);
            ++units;
            --count;
        } else {
            Put3(_pending, kReplacement);
        }
        _high = 0;
    }
    EncodeUnits(_pending, units, count, &_high);
}

bool TS_UFile::Drain() {
    if (_high != 0) {
        Put3(_pending, kReplacement);
        _high = 0;
    }
    bool written = _writer == nullptr || _writer->Wait();
    if (!written) Failed(_writer->Error());
    if (_pending.empty()) return written;
    int error = 0;
    if (!WriteAll(u_fgetfile(_file), _pending, error)) {
        Failed(error);
        written = false;
    }
    _pending.clear();
    return written;
}

void TS_UFile::Failed(int error) {
    if (_error == 0) _error = error != 0 ? error : EIO;
}

std::string TS_UFile::Reason() const {
    return _error == 0 ? std::string() : std::error_code(_error, std::generic_category()).message();
}

void TS_UFile::ThrowWriteFailure(unsigned line) const {
    throw TS_WriteFailure(line, __FILE__, _path, Reason());
}

bool TS_UFile::HandOver() {
    if (_writer == nullptr) {
        std::FILE* stream = u_fgetfile(_file);
        if (stream == nullptr) {
            Failed(EBADF);
            return false;
        }
        try {
            _writer.reset(new BlockWriter(stream));
        } catch (const std::system_error&) {
            // No thread to be had: the block goes out here, as before.
            return Drain();
        }
    }
    if (_writer->Push(_pending)) return true;
    Failed(_writer->Error());
    return false;
}

TS_UFile::TS_UFile(const HV_String& path, const TS_Mode_e& mode) {
    Open(path, mode, TS_UnicodeFormat());
}

TS_UFile::~TS_UFile() {
    // A writer that fails closes before this; here the error can only be told.
    if (!Release()) HV_LogLine() << "Failed to write unicode file " << _path << " (" << Reason() << ")" << std::endl;
}

bool TS_UFile::Release() {
    if (_file == nullptr) return true;
    // ICU's close flushes too but reports nothing; flushing first leaves any
    // error of the last block on the C stream, where it can be read.
    bool written = true;
    if (_writing) {
        written = Drain();
        _writer.reset();
        // ICU's flush reports nothing but leaves errno: kept for when the
        // stream's own flush finds the error already on the stream.
        errno = 0;
        u_fflush(_file);
        const int icuError = errno;
        std::FILE* stream = u_fgetfile(_file);
        if (stream != nullptr) {
            errno = 0;
            const bool flushed = std::fflush(stream) == 0;
            const int error = errno != 0 ? errno : icuError;
            if (!flushed || std::ferror(stream)) {
                Failed(error != 0 ? error : EIO);
                written = false;
            }
        }
    }
    u_fclose(_file);
    _file = nullptr;
    _pending.clear();
    _high = 0;
    return written;
}

void TS_UFile::Close() {
    if (!Release()) ThrowWriteFailure(__LINE__);
}

HV_String TS_UFile::ModeString(const TS_Mode_e& mode) {
    if (mode & TS_APPEND) return HV_String("a+");
    HV_String text;
    if (mode & TS_READ) text += "r";
    if (mode & TS_WRITE) text += "w";
    if (mode & TS_READ_WRITE) text += "rw";
    return text;
}

void TS_UFile::Open(const HV_String& path, const TS_Mode_e& mode, const TS_UnicodeFormat& format) {
    // A handle still open would otherwise be lost with its unwritten text.
    Close();
    _path = path;
    _error = 0;
    _existed = Exists();
    const HV_String modeText = ModeString(mode);
    HV_String codepage;
    format.FormatString(codepage);
    _writing = (mode & (TS_WRITE | TS_READ_WRITE | TS_APPEND)) != 0;
    _file = u_fopen(_path.c_str(), modeText.c_str(), nullptr, codepage.c_str());
    if (_file == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "Failed to open unicode file with paramaters %s,%s,%s\n",
                           _path.c_str(), modeText.c_str(), codepage.c_str());
}

void TS_UFile::Reopen(const TS_Mode_e& mode) {
    Close();
    Open(_path, mode, TS_UnicodeFormat());
}

bool TS_UFile::Exists() const {
    struct stat info;
    return !_path.empty() && ::stat(_path.c_str(), &info) == 0;
}

void TS_UFile::Write(const TS_UString& text, bool lineEnd) {
    if (_file == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "The unicode file %s is not yet open\n", _path.c_str());
    Encode(text.getBuffer(), static_cast<std::size_t>(text.length()));
    if (lineEnd) {
        static const char16_t kLineFeed = u'\n';
        Encode(&kLineFeed, 1);
    }
    // A full disk shows once a block has gone to the C stream, here with the
    // next block after it (a stream not open for writing fails at once, as
    // it did when each write went out).
    const bool written = !_writing ? Drain() : _pending.size() < kBlock || HandOver();
    if (!written) ThrowWriteFailure(__LINE__);
}

void TS_UFile::WriteUTF8(const char* data, std::size_t size) {
    if (_file == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "The unicode file %s is not yet open\n", _path.c_str());
    bool written = true;
    if (!_writing) {
        std::FILE* stream = u_fgetfile(_file);
        int error = 0;
        written = Drain() && WriteAll(stream, data, size, error);
        if (!written) Failed(error);
    } else {
        // The bytes follow the text converted so far, and a high surrogate
        // left waiting there ends as U+FFFD before them.
        if (_high != 0) {
            Put3(_pending, kReplacement);
            _high = 0;
        }
        _pending.append(data, size);
        written = _pending.size() < kBlock || HandOver();
    }
    if (!written) ThrowWriteFailure(__LINE__);
}

void TS_UFile::NextLine(TS_UString& target) const {
    for (;;) {
        const UChar c = u_fgetc(_file);
        if (c == U_EOF && u_feof(_file)) return;
        if (c == 0x000A) return;
        target.append(c);
    }
}

bool TS_UFile::End() {
    if (_file == nullptr) throw TS_Exception(__LINE__, __FILE__, "File ptr is null, no EOF test possible");
    if (u_feof(_file)) return true;
    // The C stream learns of its end only when a read reaches it (an empty
    // file, or a last line that ended exactly where a buffer fill did): look
    // one byte ahead in the stream, then ask again.
    std::FILE* stream = u_fgetfile(_file);
    if (stream == nullptr) return false;
    const int c = std::fgetc(stream);
    if (c != EOF) {
        std::ungetc(c, stream);
        return false;
    }
    if (std::ferror(stream)) {
        // Not a readable stream: the look-ahead is not an error of the file.
        std::clearerr(stream);
        return false;
    }
    return u_feof(_file);
}

int TS_UFile::Delete() {
    Release();
    return std::remove(_path.c_str());
}

void TS_UFile::Rename(HV_String newPath) {
    if (_path.empty()) throw TS_Exception(__LINE__, __FILE__, "Path was empty!  Cannot rename");
    if (!Release()) {
        std::remove(_path.c_str());
        ThrowWriteFailure(__LINE__);
    }
    // A failed move would leave the caller writing a new, empty file under
    // the new name while the text stays under the old one.
    if (std::rename(_path.c_str(), newPath.c_str()) != 0) {
        const std::string reason = std::error_code(errno, std::generic_category()).message();
        throw TS_WriteFailure(__LINE__, __FILE__, newPath, reason,
                              "Failed to rename unicode file " + _path + " to " + newPath + " (" + reason + ")\n");
    }
    _path = std::move(newPath);
}

HV_String TS_UFile::FileName() const {
    if (_path.empty()) return HV_String();
    return HV_FileUtils::ParseFileName(_path);
}

}  // namespace halvorn
