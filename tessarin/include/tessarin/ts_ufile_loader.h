// Reads support files whole, and input files line by line: bytes from disk,
// decrypted when the caller says the file is encrypted, decoded as UTF-8.
#ifndef TESSARIN_TS_UFILE_LOADER_H
#define TESSARIN_TS_UFILE_LOADER_H

#include <cstdint>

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
    // bytes. A longer line throws TS_LineTooLongException and leaves the
    // stream failed; at the end of the file it logs "Failed to read a line
    // from <path>" and throws "0 bytes Read. Load Line Failure \n".
    static void LoadLine(HV_File& file, TS_UString& target, unsigned bufferSize,
                         std::uint64_t bound = kMaxBytes);
    // The same; a line that fits is also left in `buffer` (zero-terminated).
    static void LoadLine(HV_File& file, TS_UString& target, char* buffer, unsigned bufferSize,
                         std::uint64_t bound = kMaxBytes);
};

}  // namespace halvorn

#endif  // TESSARIN_TS_UFILE_LOADER_H
