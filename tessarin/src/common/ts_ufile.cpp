#include "tessarin/common/ts_ufile.h"

#include <sys/stat.h>
#include <unicode/ustdio.h>

#include <cstdio>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"

namespace halvorn {

namespace {

// Converted text is handed to the C stream once this much is pending.
constexpr std::size_t kBlock = 64 * 1024;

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

}  // namespace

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
    if (_pending.empty()) return true;
    std::FILE* stream = u_fgetfile(_file);
    const bool written = stream != nullptr &&
                         std::fwrite(_pending.data(), 1, _pending.size(), stream) == _pending.size() &&
                         !std::ferror(stream);
    _pending.clear();
    return written;
}

TS_UFile::TS_UFile(const HV_String& path, const TS_Mode_e& mode) {
    Open(path, mode, TS_UnicodeFormat());
}

TS_UFile::~TS_UFile() {
    // A writer that fails closes before this; here the error can only be told.
    if (!Release()) HV_LogLine() << "Failed to write unicode file " << _path << std::endl;
}

bool TS_UFile::Release() {
    if (_file == nullptr) return true;
    // ICU's close flushes too but reports nothing; flushing first leaves any
    // error of the last block on the C stream, where it can be read.
    bool written = true;
    if (_writing) {
        written = Drain();
        u_fflush(_file);
        std::FILE* stream = u_fgetfile(_file);
        written = (stream == nullptr || (std::fflush(stream) == 0 && !std::ferror(stream))) && written;
    }
    u_fclose(_file);
    _file = nullptr;
    _pending.clear();
    _high = 0;
    return written;
}

void TS_UFile::Close() {
    if (!Release()) throw TS_Exception(__LINE__, __FILE__, "Failed to write unicode file %s\n", _path.c_str());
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
    // A full disk shows once a block has gone to the C stream (a stream not
    // open for writing fails at once, as it did when each write went out).
    if ((_pending.size() >= kBlock || !_writing) && !Drain())
        throw TS_Exception(__LINE__, __FILE__, "Failed to write unicode file %s\n", _path.c_str());
}

void TS_UFile::WriteUTF8(const char* data, std::size_t size) {
    if (_file == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "The unicode file %s is not yet open\n", _path.c_str());
    // The text converted so far goes first, so the bytes follow it in order.
    std::FILE* stream = u_fgetfile(_file);
    if (!Drain() || stream == nullptr || std::fwrite(data, 1, size, stream) != size || std::ferror(stream))
        throw TS_Exception(__LINE__, __FILE__, "Failed to write unicode file %s\n", _path.c_str());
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
        throw TS_Exception(__LINE__, __FILE__, "Failed to write unicode file %s\n", _path.c_str());
    }
    // A failed move would leave the caller writing a new, empty file under
    // the new name while the text stays under the old one.
    if (std::rename(_path.c_str(), newPath.c_str()) != 0)
        throw TS_Exception(__LINE__, __FILE__, "Failed to rename unicode file %s to %s\n",
                           _path.c_str(), newPath.c_str());
    _path = std::move(newPath);
}

HV_String TS_UFile::FileName() const {
    if (_path.empty()) return HV_String();
    return HV_FileUtils::ParseFileName(_path);
}

}  // namespace halvorn
