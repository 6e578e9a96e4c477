/*
 * Maps file formats to words and default extensions, splits paths, opens streams with checks, and
 * lists directory files that match a pattern. A format word read by parseFormat gives the enum
 * value that formatWord and getDefaultExtension switch on. The pointer wrapper opens its file
 * through createStream and passes the result to checkState, so a failed open throws. Directory
 * keeps a path, a criteria pattern and a sorted listing. Its setters just mark the listing stale,
 * and the next getNextFile call rebuilds it.
 */
#include "kelvra/file_types.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"

namespace kvr {
namespace filename {

// Each word returned by a case is also in the parseFormat table, so it reads back as the same
// type. A new format needs an entry in both, and a case in getDefaultExtension.
std::string formatWord(EFileType type)
{
    switch (type) {
        case TEXT:
            return "text";
        case CSV:
            return "csv";
        case JSON:
            return "json";
        case DL:
            return "dl";
        case UCINET:
            return "ucinet";
        case DYNETML:
            return "dynetml";
        case XML:
            return "xml";
        case HTML:
            return "html";
        case VNA:
            return "vna";
        case PAJEK:
            return "pajek";
    }
    // Reached for values without a case, so a message can still show the number.
    return "format " + std::to_string(static_cast<int>(type));
}

// Matching ignores case because the name is lowered first, which means table names must be written
// in lower case. Several words may share a type: "txt", "text" and "raw" give TEXT. An unknown
// word throws, with the lowered word in the message.
EFileType parseFormat(const std::string& name)
{
    struct Entry {
        const char* name;
        EFileType type;
    };
    static const Entry names[] = {
        {"txt", TEXT}, {"text", TEXT}, {"raw", TEXT},      {"csv", CSV}, {"json", JSON}, {"dynetml", DYNETML},
        {"xml", XML},  {"dl", DL},     {"ucinet", UCINET}, {"vna", VNA}, {"html", HTML}, {"pajek", PAJEK},
    };
    const std::string lower = kvr::util::toLower(name);
    for (const Entry& entry : names)
        if (lower == entry.name) return entry.type;
    throw kvr_exception("Format not recognized: " + lower);
}

std::string getDefaultExtension(EFileType type)
{
    switch (static_cast<std::int32_t>(type)) {
        case TEXT:
            return ".txt";
        case CSV:
            return ".csv";
        case DL:
            return ".dl";
        case UCINET:
            return ".##h";
        case DYNETML:
        case XML:
            return ".xml";
        case HTML:
            return ".html";
        case VNA:
            return ".vna";
        case PAJEK:
            return ".net";
        default:
            return "";
    }
}

// The extension keeps its dot: "out/net.v2.xml" gives "out/", "net.v2" and ".xml". When the path
// has no separator or no dot, directory or extension is left as it was, so callers pass in empty
// strings.
void getFilenameParts(const std::string& path, std::string& directory, std::string& name,
                      std::string& extension)
{
    const std::size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos) {
        name = path;
    } else {
        directory = path.substr(0, separator + 1);
        name = path.substr(separator + 1);
    }
    // Searching name instead of path keeps a dot in a directory, as in "run.1/data", from being
    // taken for the start of an extension.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        extension = name.substr(dot);
        name.erase(dot);
    }
}

std::string getFilenamePlusExtension(const std::string& path)
{
    std::string directory, name, extension;
    getFilenameParts(path, directory, name, extension);
    return name + extension;
}

}  // namespace filename

namespace stream {

// A constructor that can't open its file sets failbit alone, which ends in the last message here.
void checkState(const std::ios& stream, const std::string& name)
{
    const std::ios_base::iostate state = stream.rdstate();
    if (state == std::ios_base::badbit) throw kvr_exception("Bad-bit stream error: " + name);
    if (state == std::ios_base::eofbit) throw kvr_exception("End-of-file stream error: " + name);
    if (state == std::ios_base::failbit) throw kvr_exception("Could not open the file: " + name);
}

EDecimalFormat parseDecimalFormat(const std::string& name)
{
    return kvr::util::equalsNoCase(name, "scientific") ? SCIENTIFIC : FIXED;
}

void formatDecimalStream(int precision, EDecimalFormat format, std::ios_base& stream)
{
    const std::ios_base::fmtflags notation =
        format == SCIENTIFIC ? std::ios_base::scientific : std::ios_base::fixed;
    stream.setf(notation | std::ios_base::left | std::ios_base::right | std::ios_base::internal);
    stream.precision(precision);
    stream.width(precision);
}

namespace {

// The three overloads pick an open direction by stream type. The pointer argument exists just for
// overload choice and is never read, so createStream can pass null.
std::ios_base::openmode directionOf(const std::ifstream*)
{
    return std::ios_base::in;
}
std::ios_base::openmode directionOf(const std::ofstream*)
{
    return std::ios_base::out;
}
std::ios_base::openmode directionOf(const std::fstream*)
{
    // Adds no flags, so for fstream the caller's mode alone decides between reading and writing.
    return std::ios_base::openmode();
}

}  // namespace

// The caller owns the returned stream. The open may have failed, so its state needs a check before
// use.
template <class S>
S* createStream(const std::string& name, std::ios_base::openmode mode)
{
    return new S(name, mode | directionOf(static_cast<const S*>(nullptr)));
}

template <class S>
pointer<S>::pointer(const std::string& name, std::ios_base::openmode mode)
{
    stream_.reset(createStream<S>(name, mode));
    if (!stream_) throw kvr_exception("Could not allocate stream pointer: " + name);
    checkState(*stream_, name);
}

template <class S>
pointer<S>::~pointer() = default;

// The template bodies live in this source file, so other sources can link just the types
// instantiated here. Another stream type needs its own lines and a directionOf overload.
template std::ifstream* createStream<std::ifstream>(const std::string&, std::ios_base::openmode);
template std::ofstream* createStream<std::ofstream>(const std::string&, std::ios_base::openmode);
template std::fstream* createStream<std::fstream>(const std::string&, std::ios_base::openmode);
template class pointer<std::ifstream>;
template class pointer<std::ofstream>;
template class pointer<std::fstream>;

}  // namespace stream
}  // namespace kvr

namespace velk {
namespace utils {

namespace {

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "*" matches any run of characters; everything else matches itself, ignoring
// ASCII case. Backtracks only to the last "*", so the cost stays linear in
// practice and bounded by text length times pattern length.
bool matchesPattern(const std::string& text, const std::string& pattern)
{
    std::size_t t = 0, p = 0;
    std::size_t starP = std::string::npos, starT = 0;
    while (t < text.size()) {
        // The star is tested before the literal match, so "*" in a pattern is a wildcard even
        // where the text holds a star.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && foldAscii(pattern[p]) == foldAscii(text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string::npos) {
            // Lets the last star take one more character and retries. For "aab" against "*ab", the
            // second "a" fails against "b", so t goes back to 1 and "ab" then matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

std::string Directory::File::fullpath() const
{
    return path + name + "." + extension;
}

void Directory::setPath(const std::string& newPath)
{
    path = getDirectory(newPath);
    restart = true;
}

// Keeps everything up to the last slash, so "data/x.csv" gives "data/". Text without a slash is
// taken as a directory name: "data" gives "data/".
std::string Directory::getDirectory(const std::string& text) const
{
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos) return text + "/";
    return text.substr(0, slash + 1);
}

void Directory::setCriteria(const std::string& newCriteria)
{
    criteria = newCriteria;
    restart = true;
}

void Directory::list()
{
    listing.clear();
    next = 0;
    namespace fs = std::filesystem;
    std::error_code error;
    // An unreadable or missing directory simply lists nothing.
    fs::directory_iterator it(fs::path(path), error);
    if (error) return;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (matchesPattern(name, criteria)) listing.push_back(std::move(name));
    }
    // Directory iteration order is unspecified, so sorting is what makes the order of getNextFile
    // repeatable.
    std::sort(listing.begin(), listing.end());
}

// The listing is a snapshot taken on the first call after a setter. Once it runs out, further
// calls return false until setPath or setCriteria is called again.
bool Directory::getNextFile(File& file)
{
    if (restart) {
        list();
        restart = false;
    }
    if (next >= listing.size()) return false;
    file = makeFile(path, listing[next++]);
    return true;
}

// Uses the object's own path, criteria and position, so it replaces any getNextFile walk in
// progress.
void Directory::getFiles(const std::string& newPath, const std::string& newCriteria, std::vector<File>& files)
{
    files.clear();
    setPath(newPath);
    criteria = newCriteria;
    restart = true;
    File file;
    while (getNextFile(file)) files.push_back(file);
}

Directory::File Directory::makeFile(const std::string& directory, const std::string& filename) const
{
    File file;
    file.path = directory;
    const std::size_t dot = filename.rfind('.');
    if (dot == std::string::npos) {
        file.name = filename;
    } else {
        file.name = filename.substr(0, dot);
        // Stored without the dot, since fullpath puts it back; "a.tar.gz" splits into "a.tar" and
        // "gz".
        file.extension = filename.substr(dot + 1);
    }
    return file;
}

std::string Directory::getFilename(const std::string& text) const
{
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace utils
}  // namespace velk
