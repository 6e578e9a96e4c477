// Reads support files whole, and input files whole or line by line: bytes
// from disk, decrypted when the caller says the file is encrypted, decoded as
// UTF-8; an input file that is not UTF-8 in the single-byte charset chosen
// for it.
#ifndef TESSARIN_TS_UFILE_LOADER_H
#define TESSARIN_TS_UFILE_LOADER_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_string.h"
#include "tessarin/ts_exception.h"
#include "tessarin/ts_ustring.h"

namespace halvorn {

// A line longer than the bound LoadLine was given; the parsers tell it from
// the end of the file by its type.
class TS_LineTooLongException : public TS_Exception {
public:
    TS_LineTooLongException(unsigned line, const char* file, const HV_String& path, std::uint64_t bound,
                            std::uint64_t offset);
};

class TS_UFileLoader {
public:
    // Files and lines beyond this many bytes are refused (ICU's lengths are int32).
    static constexpr std::uint64_t kMaxBytes = 2147483647u;

    // Opens `path` (binary when encrypted) and loads it whole.
    static void Load(const HV_String& path, TS_UString& target, bool encrypted);
    // Replaces `target` by the whole decoded file; an empty file is logged
    // ("<path> is empty") and leaves `target` unchanged. An encrypted file
    // needs both key settings (TS_Encryptor::ReadKeySettings).
    static void Load(HV_File& file, TS_UString& target, bool encrypted);
    // Replaces `target` by the next line (its line feed consumed, not kept; a
    // carriage return before it stays), whatever its length up to `bound`
    // bytes, decoded in `charset` (UTF-8 when empty). A longer line throws
    // TS_LineTooLongException and leaves the stream failed; at the end of the
    // file it logs "Failed to read a line from <path>" and throws "0 bytes
    // Read. Load Line Failure \n". Answers the line's length in bytes.
    static std::size_t LoadLine(HV_File& file, TS_UString& target, unsigned bufferSize,
                                std::uint64_t bound = kMaxBytes, const HV_String& charset = HV_String());
    // The same; a line that fits is also left in `buffer` (zero-terminated).
    static std::size_t LoadLine(HV_File& file, TS_UString& target, char* buffer, unsigned bufferSize,
                                std::uint64_t bound = kMaxBytes, const HV_String& charset = HV_String());
    // The bytes of the next line into `line`, its line feed consumed and not
    // kept; false when the file had no byte left. A line longer than `bound`
    // throws TS_LineTooLongException, or with `cut` keeps its first `bound`
    // bytes, skips the rest of the line and sets *wasCut.
    static bool ReadLineBytes(HV_File& file, std::string& line, std::uint64_t bound, bool cut, bool* wasCut);

    // Input files (text, CSV, JSON); support files are always UTF-8.
    // The charset to read the record file at `path` with: empty for UTF-8
    // (valid or nearly valid UTF-8, or a byte-order mark), otherwise the one
    // SingleByteCharset chooses from the first kRecordSampleBytes, which is
    // logged and told on standard error.
    static HV_String InputCharset(const HV_String& path);
    // Replaces `target` by the whole input file, decoded in the charset
    // chosen for it as InputCharset does (from the whole text, or from its
    // first kRecordSampleBytes for a record file). An empty file is logged
    // and leaves `target` unchanged; a text file (not `records`) with a zero
    // byte in its first kZeroByteWindow bytes is told on standard error.
    static void LoadInput(const HV_String& path, TS_UString& target, bool records);

    static constexpr std::size_t kRecordSampleBytes = 64 * 1024;
    static constexpr std::size_t kZeroByteWindow = 4 * 1024;
};

}  // namespace halvorn

#endif  // TESSARIN_TS_UFILE_LOADER_H
