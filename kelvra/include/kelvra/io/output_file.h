#pragma once
// Output files, written whole or in place, that name the system's reason when
// a write fails. Every writer of the engine that replaces a file goes through
// OutputFile:
//  - the file is written to a temporary file beside the final target of its
//    name (a symbolic link is followed through its chain; a dangling link
//    leads to the name it gives) and renamed over that target once complete,
//    with the target's file mode, so that a linked output stays linked and an
//    earlier file survives a failed write. A hard link is replaced: the name
//    written gets a file of its own;
//  - a name whose target exists and is no regular file (a device, a pipe) is
//    written in place, as is a file opened in place on purpose (a log). A
//    named pipe is opened without waiting: one that no process reads is
//    refused, and once open it is written whole, however slowly it is read;
//  - a chain of links longer than the system follows, or one that loops, is
//    refused before anything is written.
// Iostreams keep no error number, so the buffer keeps the one of its first
// write, close or rename that failed.
//
// Every temporary file is listed from just before it is made until it is
// renamed or removed, so that a stop by a signal can remove the files a run
// holds (removeTemporaryFiles).

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"

namespace kvr::io {

namespace detail {
struct ListedName;
}  // namespace detail

// The most symbolic links the system follows in one path (Linux: 40); a
// longer chain fails there with ELOOP.
constexpr int kMostLinks = 40;

// The path a write to `name` reaches: the final target of a chain of
// symbolic links (relative targets taken from the folder of their link), or
// `name` itself when it is no link. A chain of more than kMostLinks links, or
// one that loops, gives `name` and sets `error` (when given) to ELOOP, as the
// system would refuse it; otherwise `error` is set to 0.
std::string linkTarget(const std::string& name, int* error = nullptr);

// "<name> (<reason>)", the reason as strerror gives it; the name alone for
// the error number 0.
std::string nameWithReason(const std::string& name, int error);

// "Could not write the file: " and nameWithReason.
std::string writeFailureText(const std::string& name, int error);

// The failure of a write, close or rename, with its error number (0 when the
// system gave none, as for a stream that failed otherwise).
class WriteFailure : public kvr_exception {
public:
    WriteFailure(const std::string& name, int error);
    int error() const { return errorNumber; }
    // The system's reason, or empty.
    std::string reason() const;

private:
    int errorNumber;
};

// A file that cannot be opened for writing for a reason the system or the
// file gives: "Could not open the file: <name> (<reason>)".
class OpenFailure : public kvr_exception {
public:
    OpenFailure(const std::string& name, const std::string& reason);
    const std::string& reason() const { return why; }

private:
    std::string why;
};

// The reason of a failed open or write (OpenFailure, WriteFailure), or empty
// for any other exception.
std::string failureReason(const std::exception& failure);

// The system's reason inside a text of writeFailureText (an exception's
// message that lost its type on the way), or empty.
std::string writeFailureReason(const std::string& text);

// An output buffer over a file descriptor it owns. With `writeOnFlush` a
// flush writes what is buffered (a log read while the run goes on); without,
// bytes reach the file when the buffer fills and at close, whatever the
// flushes (a file renamed into place once complete). After a failure the
// buffer takes nothing more, so the stream over it goes bad.
class FileOutputBuffer : public std::streambuf {
public:
    FileOutputBuffer(int fd, bool writeOnFlush, std::size_t bytes);
    ~FileOutputBuffer() override;
    FileOutputBuffer(const FileOutputBuffer&) = delete;
    FileOutputBuffer& operator=(const FileOutputBuffer&) = delete;

    // Writes what is buffered and closes the descriptor; false when any byte
    // did not reach the file. Later calls answer the same.
    bool close();
    bool isOpen() const { return fd_ >= 0; }
    bool failed() const { return failed_; }
    // The error number of the first failure, 0 while none.
    int error() const { return error_; }

protected:
    int sync() override;
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;

private:
    bool writeAll(const char* data, std::size_t count);
    bool drain();
    void fail(int error);

    int fd_;
    bool writeOnFlush_;
    std::vector<char> buffer_;
    bool failed_ = false;
    int error_ = 0;
};

class OutputFile {
public:
    enum Placement { REPLACE, IN_PLACE };
    static constexpr std::size_t kBufferBytes = 8192;

    // Opens the temporary file (or the file itself in place); throws
    // "Could not open the file: <name>" (cannotOpenForWriting) when it cannot,
    // or when a folder stands at the name, and an OpenFailure for a named
    // pipe that no process reads or a chain of links the system would not
    // follow.
    // A file in place writes through on every flush.
    OutputFile(const std::string& name, Placement placement, bool writeOnFlush = false,
               std::size_t bufferBytes = kBufferBytes);
    // Abandons a file neither committed nor abandoned.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::streambuf* buffer() { return buffer_.get(); }
    const std::string& name() const { return name_; }
    bool inPlace() const { return inPlace_; }
    // Writes what is buffered and closes; false when a byte did not reach the
    // file. The file is not yet in place.
    bool close();
    // Closes, then renames the temporary file over the target; false when
    // either failed, the temporary file removed. Later calls answer the same
    // (false after abandon).
    bool commit();
    // Closes without completing: the temporary file is removed; a file
    // written in place stays as far as it was written.
    void abandon();
    // The error number of the first failure, 0 while none.
    int error() const;

private:
    std::string name_;
    std::string target_;
    std::string temporary_;
    // The temporary file's entry in the list a stop signal removes.
    detail::ListedName* listed_ = nullptr;
    bool inPlace_ = false;
    bool done_ = false;
    bool committed_ = false;
    int renameError_ = 0;
    std::unique_ptr<FileOutputBuffer> buffer_;
};

// An output stream that owns its OutputFile.
class OutputFileStream : public std::ostream {
public:
    OutputFileStream(const std::string& name, OutputFile::Placement placement, bool writeOnFlush = false,
                     std::size_t bufferBytes = OutputFile::kBufferBytes);
    OutputFile& file() { return file_; }

private:
    OutputFile file_;
};

// Writes a whole file through an OutputFile in the "C" locale: `write` fills
// the stream, then the file replaces `name`. Throws cannotOpenForWriting or a
// WriteFailure; an exception of `write` passes, the temporary file removed.
void writeWholeFile(const std::string& name, const std::function<void(std::ostream&)>& write,
                    std::size_t bufferBytes = OutputFile::kBufferBytes);

// ------------------------------------------------------------ a stop signal

// A file of the caller's that a stop removes while it is held (a lock file
// the run holds); a name longer than the system takes is not listed.
class ListedFile {
public:
    explicit ListedFile(const std::string& name);
    // Unlisted: the caller removes or keeps the file.
    ~ListedFile();
    ListedFile(const ListedFile&) = delete;
    ListedFile& operator=(const ListedFile&) = delete;

private:
    detail::ListedName* listed_;
};

// Removes every file listed now: the temporary files of the OutputFiles
// alive and the ListedFiles held. Async-signal-safe: it allocates nothing
// and takes no lock, whatever the other threads are doing, and it waits
// (at most two seconds) for a temporary file another thread is making, so
// that no file is made behind it. The process is taken to be ending: no
// temporary file can be made after it.
void removeTemporaryFiles() noexcept;

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files
// (removeTemporaryFiles) and then end the process by the signal, as its
// default action does; a signal the process was started ignoring stays
// ignored (nohup). For a program's main only: a library inside a host (the
// Java bridge) leaves the host's signals alone, and nothing else in the
// engine touches them.
void removeTemporaryFilesOnStop();

}  // namespace kvr::io
