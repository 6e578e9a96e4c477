#pragma once
// File formats, file-name helpers, file streams and directory listings shared
// by every reader, writer and report stream. Failures are kvr_exceptions.

#include <cstdint>
#include <ios>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kvr {

// The one enumeration of file formats. The value 9 is unused.
enum EFileType : std::int32_t {
    TEXT = 0,
    CSV = 1,
    JSON = 2,
    DL = 3,
    UCINET = 4,
    DYNETML = 5,
    XML = 6,
    HTML = 7,
    VNA = 8,
    PAJEK = 10,
};

namespace filename {

// The file type named by `name` in any letter case ("txt", "csv", "pajek",
// ...); nothing is trimmed. Throws "Format not recognized: <name>".
EFileType parseFormat(const std::string& name);

// The script's word for the format ("text", "dynetml", "pajek", ...); an
// unknown value is "format <number>".
std::string formatWord(EFileType type);

// The extension with its dot; empty for JSON and for values without a type.
std::string getDefaultExtension(EFileType type);

// Splits a path at its last "/" or backslash and its name at the last ".":
// the directory keeps its separator and the extension its dot, so
// directory + name + extension rebuilds the path. Outputs for which the path
// has no part keep the caller's values.
void getFilenameParts(const std::string& path, std::string& directory, std::string& name,
                      std::string& extension);

// The file name with its extension, without the directory.
std::string getFilenamePlusExtension(const std::string& path);

}  // namespace filename

namespace stream {

enum EDecimalFormat : std::int32_t {
    FIXED = 0,
    SCIENTIFIC = 1,
};

// Throws when the stream's state is exactly bad, exactly end-of-file or
// exactly fail; `name` only goes into the message.
void checkState(const std::ios& stream, const std::string& name);

// SCIENTIFIC for "scientific" in any letter case, FIXED for everything else.
EDecimalFormat parseDecimalFormat(const std::string& name);

// Adds the notation flag and all three adjustment flags (so numbers pad on
// the left), then sets the precision and the width of the next output.
void formatDecimalStream(int precision, EDecimalFormat format, std::ios_base& stream);

// A new file stream on `name`; input streams add the input bit, output
// streams the output bit, std::fstream uses `mode` as given. A file that
// cannot be opened leaves the stream in its fail state. The caller owns it.
// Instantiated for std::ifstream, std::ofstream and std::fstream.
template <class S>
S* createStream(const std::string& name, std::ios_base::openmode mode);

// Owns one file stream, opened by the constructor; a file that cannot be
// opened throws "Could not open the file: <name>".
template <class S>
class pointer {
public:
    pointer(const std::string& name, std::ios_base::openmode mode);
    virtual ~pointer();
    pointer(const pointer&) = delete;
    pointer& operator=(const pointer&) = delete;

    S& operator*() const { return *stream_; }
    S* operator->() const { return stream_.get(); }
    S* get() const { return stream_.get(); }

private:
    std::unique_ptr<S> stream_;
};

}  // namespace stream
}  // namespace kvr

namespace velk {
namespace utils {

// A directory and a file-name pattern ("*" matches any run of characters),
// with the files that match listed in sorted order. Letters match ignoring
// ASCII case; only regular files are listed, hidden ones skipped.
class Directory {
public:
    struct File {
        std::string path;       // the directory part, as given
        std::string name;       // without the last extension
        std::string extension;  // without the dot
        // path + name + "." + extension; the dot is written even when the
        // extension is empty.
        std::string fullpath() const;
    };

    void setPath(const std::string& path);
    // The text up to and including the last "/", or path + "/" without one.
    std::string getDirectory(const std::string& path) const;
    void setCriteria(const std::string& criteria);
    // The next matching file; false (record untouched) when none is left.
    bool getNextFile(File& file);
    void getFiles(const std::string& path, const std::string& criteria, std::vector<File>& files);
    File makeFile(const std::string& directory, const std::string& filename) const;
    // The text after the last "/", or the whole path.
    std::string getFilename(const std::string& path) const;

    const std::string& getPath() const { return path; }

private:
    void list();

    std::string path;
    std::string criteria;
    bool restart = true;
    // The listing taken when a walk starts, and the next entry to hand out.
    std::vector<std::string> listing;
    std::size_t next = 0;
};

}  // namespace utils
}  // namespace velk
