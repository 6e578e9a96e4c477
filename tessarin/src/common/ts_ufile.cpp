#include "tessarin/common/ts_ufile.h"

#include <sys/stat.h>
#include <unicode/ustdio.h>

#include <cstdio>

#include "hv_utils/hv_file.h"
#include "hv_utils/hv_logger.h"
#include "tessarin/common/ts_exception.h"

namespace halvorn {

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
        u_fflush(_file);
        std::FILE* stream = u_fgetfile(_file);
        written = stream == nullptr || (std::fflush(stream) == 0 && !std::ferror(stream));
    }
    u_fclose(_file);
    _file = nullptr;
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
    if (!text.isEmpty()) u_file_write(text.getBuffer(), text.length(), _file);
    if (lineEnd) {
        static const UChar kLineFeed = 0x000A;
        u_file_write(&kLineFeed, 1, _file);
    }
    // ICU does not report a failed write; the C stream underneath keeps the
    // error (a full disk shows here once its buffer has been written out).
    std::FILE* stream = u_fgetfile(_file);
    if (stream != nullptr && std::ferror(stream))
        throw TS_Exception(__LINE__, __FILE__, "Failed to write unicode file %s\n", _path.c_str());
}

void TS_UFile::WriteUTF8(const char* data, std::size_t size) {
    if (_file == nullptr)
        throw TS_Exception(__LINE__, __FILE__, "The unicode file %s is not yet open\n", _path.c_str());
    // ICU keeps converted text in a buffer of its own: hand that to the C
    // stream first, so the bytes follow it in order.
    u_fflush(_file);
    std::FILE* stream = u_fgetfile(_file);
    if (stream == nullptr || std::fwrite(data, 1, size, stream) != size || std::ferror(stream))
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
