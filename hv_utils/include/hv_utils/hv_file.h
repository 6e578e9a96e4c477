#ifndef HV_UTILS_HV_FILE_H
#define HV_UTILS_HV_FILE_H

#include <cstdint>
#include <fstream>
#include <ios>

#include "hv_utils/hv_base.h"
#include "hv_utils/hv_string.h"

namespace halvorn {

// A byte file stream with the path it was opened on. Every failure to open
// throws HV_Exception, reading included.
class HV_File : public HV_Base {
public:
    // Fixed underlying type: GetIOSMode must be able to reject any value.
    enum HV_FileOpenMode_e : unsigned {
        HV_APPEND = 0,
        HV_READ = 1,
        HV_WRITE = 2,
        HV_TRUNCATE = 3,
    };

    HV_File() = default;
    HV_File(const HV_String& path, const HV_FileOpenMode_e& mode, bool binary);
    // Opens `source` but answers `name` as its path, in Path() and in the
    // messages of its readers: for bytes kept in another file than the one
    // the user named (a named pipe's, read once). Size() and Exists() look
    // at `source`.
    HV_File(const HV_String& source, const HV_String& name, const HV_FileOpenMode_e& mode, bool binary);
    HV_File(const HV_File&) = delete;
    HV_File& operator=(const HV_File&) = delete;
    ~HV_File() override;

    void Open(const HV_String& path, std::ios_base::openmode flags);
    void Open(const HV_String& path, const HV_FileOpenMode_e& mode);
    void OpenBinary(const HV_String& path, const HV_FileOpenMode_e& mode);
    static std::ios_base::openmode GetIOSMode(const HV_FileOpenMode_e& mode);

    bool Exists() const;
    // Size in bytes from the file system; 0 when the path cannot be examined.
    // 64-bit, so files of 4 GiB and more are not reported small.
    std::uint64_t Size() const;
    HV_String FileName() const;
    const HV_String& Path() const { return _path; }

    // Reads up to the next line feed (consumed, not stored); stores at most
    // size - 1 bytes and a zero byte. Reports only through the stream state.
    void ReadLine(char* buffer, unsigned size);
    void Write(const char* data, unsigned length);
    void Close();
    void Reset();

    std::fstream& Stream() { return _stream; }
    const std::fstream& Stream() const { return _stream; }
    bool IsOpen() const { return _stream.is_open(); }
    bool Good() const { return _stream.good(); }
    bool Eof() const { return _stream.eof(); }
    bool Bad() const { return _stream.bad(); }
    bool Fail() const { return _stream.fail(); }
    std::streamsize GCount() const { return _stream.gcount(); }

private:
    std::fstream _stream;
    HV_String _path;
    HV_String _source;  // the file opened: _path unless named otherwise
};

// Static file-system operations.
class HV_FileUtils {
public:
    static HV_String _path_sep;      // "/"
    static HV_String _alt_path_sep;  // "\"

    static bool FileExists(const HV_String& path);
    static bool FolderExists(const HV_String& path);
    // Makes one folder with permissions 0755; "./", ".\" and existing
    // folders are left alone.
    static void CreateDir(const HV_String& path);
    // Makes the folder and every missing one above it, joining the parts
    // with "/" whatever separator the path was split at.
    static void CreateDirectoryRecursive(const HV_String& path, char separator);
    static HV_String ParseFileName(const HV_String& path);
    // Every entry name of the folder in listing order, "." and ".."
    // included; empty when the folder cannot be opened.
    static std::vector<HV_String> AllFilesInDirectory(const HV_String& path);
};

}  // namespace halvorn

#endif
