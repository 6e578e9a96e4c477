// A Unicode text file the program writes (summary tables, concept tables,
// networks, text dumps): UTF-8 without a byte-order mark, a single line feed
// as line end. Also reads lines back, and renames or deletes temporary files.
// The object owns the open file: it is closed by Close, Reopen, Delete,
// Rename and the destructor. Close, Reopen and Rename write out what is still
// buffered and check it: a write that fails then (a full disk on the last
// block) throws the same error as a failed Write (TS_WriteFailure, with the
// system's reason for the first write that failed). The destructor cannot
// throw, so a writer closes (or renames) its file before letting it go.
#ifndef TESSARIN_TS_UFILE_H
#define TESSARIN_TS_UFILE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "hv_utils/hv_string.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_unicode_format.h"
#include "tessarin/common/ts_ustring.h"

struct UFILE;

namespace halvorn {

// A file that could not be written (or moved into place), with the system's
// reason in words (strerror): the log gets "Failed to write unicode file
// <path> (<reason>)", the user line is "<path>: <reason>".
class TS_WriteFailure : public TS_InputRefusal {
public:
    TS_WriteFailure(unsigned line, const char* file, const HV_String& path, const std::string& reason);
    TS_WriteFailure(unsigned line, const char* file, const HV_String& path, const std::string& reason,
                    const std::string& description);
    TS_WriteFailure(const TS_WriteFailure& other) = default;
    ~TS_WriteFailure() override = default;
    const HV_String& Path() const { return _path; }
    const std::string& Reason() const { return _reason; }

private:
    HV_String _path;
    std::string _reason;
};

class TS_UFile {
public:
    // A set of bits; each adds to the C library's mode string in this order.
    enum TS_Mode_e : std::uint32_t {
        TS_READ = 1,        // "r"
        TS_WRITE = 2,       // "w": create or truncate
        TS_READ_WRITE = 4,  // "rw"
        TS_APPEND = 8,      // the whole mode becomes "a+": create or write at the end
    };

    // Opens `path` as UTF-8; a failure to open throws TS_Exception.
    TS_UFile(const HV_String& path, const TS_Mode_e& mode);
    TS_UFile(const TS_UFile&) = delete;
    TS_UFile& operator=(const TS_UFile&) = delete;
    virtual ~TS_UFile();

    // Stores the path, notes whether something was there, and opens it. On
    // failure the object stays closed with the new path stored.
    void Open(const HV_String& path, const TS_Mode_e& mode, const TS_UnicodeFormat& format);
    // Writes out what is buffered and closes the file; throws TS_WriteFailure
    // ("Failed to write unicode file <path> (<reason>)") when that or an
    // earlier write failed. Nothing when the file is closed.
    void Close();
    // Closes the file (as Close) and opens the stored path again with `mode`.
    void Reopen(const TS_Mode_e& mode);
    // Something (a file or a folder) is at the stored path now.
    bool Exists() const;
    // Whether something was at the path when the file was last opened; a
    // writer uses it to put a header line only into a new file.
    bool Existed() const { return _existed; }
    bool IsOpen() const { return _file != nullptr; }
    const HV_String& Path() const { return _path; }

    // Writes the text and, when `lineEnd` is true, one line feed.
    void Write(const TS_UString& text, bool lineEnd);
    // Writes bytes already in UTF-8, after what Write has given so far.
    void WriteUTF8(const char* data, std::size_t size);
    // Appends characters to `target` up to the next line feed (consumed, not
    // appended) or the end of the file; a carriage return is kept. The file
    // must be open.
    void NextLine(TS_UString& target) const;
    // Everything in the file has been read.
    bool End();
    // Closes the file and removes the path; the C library's result (0 on
    // success). Never throws.
    int Delete();
    // Closes the file (as Close) and moves it on disk to `newPath`, which
    // becomes the stored path; the file stays closed. When closing fails the
    // half-written file is removed (it never reaches `newPath`) and the write
    // error is thrown; a move that fails throws TS_WriteFailure for `newPath`.
    void Rename(HV_String newPath);
    // The file-name part of the path; empty for an empty path.
    HV_String FileName() const;

    // The mode string the C library gets for `mode`.
    static HV_String ModeString(const TS_Mode_e& mode);

    // Appends `count` UTF-16 units to `out` as UTF-8; an unpaired surrogate
    // becomes U+FFFD, as ICU's converter writes it.
    static void AppendUTF8(std::string& out, const char16_t* units, std::size_t count);

private:
    // Converts units into the pending bytes. A high surrogate that ends the
    // units waits for the next call, which may bring its low half.
    void Encode(const char16_t* units, std::size_t count);
    // Ends a waiting high surrogate as U+FFFD, waits for the blocks handed
    // to the block writer and writes the pending bytes to the C stream;
    // false when a write of this file failed.
    bool Drain();
    // Hands the pending bytes, a full block, to the block writer; false when
    // a block of this file failed to write.
    bool HandOver();
    // Flushes and closes; false when the file was written to and a write
    // failed. Never throws.
    bool Release();
    // Keeps the error number of the first failed write of the file.
    void Failed(int error);
    // The system's words for that error; empty while no write failed.
    std::string Reason() const;
    [[noreturn]] void ThrowWriteFailure(unsigned line) const;

    UFILE* _file = nullptr;
    HV_String _path;
    bool _existed = false;
    bool _writing = false;
    // Converted text not yet handed to the C stream: rows go out in large
    // blocks, converted here rather than a few units at a time by ICU.
    std::string _pending;
    char16_t _high = 0;  // a high surrogate whose low half may come next
    int _error = 0;      // of the first write that failed, 0 while none has
    // Writes full blocks to the C stream on a thread of its own, so a large
    // table's conversion goes on while the system copies the last block;
    // started with the first full block, so a small file never has one.
    class BlockWriter;
    std::unique_ptr<BlockWriter> _writer;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_UFILE_H
