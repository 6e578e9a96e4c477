/*
 * Checks format names, default extensions, filename splitting, stream state and opening, decimal
 * output and directory walking. Most tests run a table of inputs and expected results, printing
 * the input when a row fails. Tests that need real files work in a temporary folder of their own,
 * which is removed when its object goes out of scope. Expected errors are compared as exact text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/file_types.h"
#include "kelvra/kvr_exception.h"

namespace {

namespace fs = std::filesystem;

// The text for a normal return lets tables list successful rows beside failing ones.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "<no exception>";
}

// A fresh folder under the system temp directory, removed afterwards.
class TempDir {
public:
    // mkdtemp overwrites the X characters in place, so pattern holds the real folder name
    // afterwards. EXPECT is used because a fatal ASSERT cannot appear in a constructor.
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "kelvra_file_types_XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
    }
    // The error_code overload reports a failed removal through its argument instead of throwing
    // from a destructor.
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // The trailing slash lets tests append a file name directly, and makes Directory::setPath keep
    // the last folder.
    std::string path() const { return path_ + "/"; }
    // The temporary stream closes at the end of the statement, so the file is on disk when touch
    // returns.
    void touch(const std::string& name) const { std::ofstream(path_ + "/" + name) << "x"; }

private:
    std::string path_;
};

TEST(FileTypes, ParseFormatAcceptsEveryNameInAnyCase)
{
    struct Case {
        const char* name;
        kvr::EFileType type;
    };
    const Case cases[] = {
        {"txt", kvr::TEXT},  {"Text", kvr::TEXT}, {"RAW", kvr::TEXT},      {"csv", kvr::CSV},
        {"json", kvr::JSON}, {"DL", kvr::DL},     {"ucinet", kvr::UCINET}, {"DyNetML", kvr::DYNETML},
        {"xml", kvr::XML},   {"HTML", kvr::HTML}, {"vna", kvr::VNA},       {"PAJEK", kvr::PAJEK},
    };
    for (const Case& c : cases) EXPECT_EQ(kvr::filename::parseFormat(c.name), c.type) << c.name;
    // Pins the numeric value, because the extension table in the next test refers to types by
    // number.
    EXPECT_EQ(static_cast<int>(kvr::filename::parseFormat("PAJEK")), 10);

    struct Bad {
        const char* name;
        const char* message;
    };
    const Bad bad[] = {
        {"htm", "Format not recognized: htm"},
        {"CSV ", "Format not recognized: csv "},  // letters lower-cased, the blank kept
        {"", "Format not recognized: "},
    };
    for (const Bad& b : bad) EXPECT_EQ(messageOf([&] { kvr::filename::parseFormat(b.name); }), b.message);
}

TEST(FileTypes, DefaultExtensions)
{
    struct Case {
        int type;
        const char* extension;
    };
    // Plain numbers let the table reach 11 and -1, which give an empty extension just as 2 and 9
    // do. Types 5 and 6 share one extension, so a type cannot be recovered from it.
    const Case cases[] = {
        {0, ".txt"},  {1, ".csv"}, {2, ""}, {3, ".dl"},   {4, ".##h"}, {5, ".xml"}, {6, ".xml"},
        {7, ".html"}, {8, ".vna"}, {9, ""}, {10, ".net"}, {11, ""},    {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvr::filename::getDefaultExtension(static_cast<kvr::EFileType>(c.type)), c.extension)
            << c.type;
}

TEST(FileTypes, FilenameParts)
{
    // Stands for an output the call did not touch: directory and extension are written only when
    // the path has them, while name is always written, if need be as empty.
    const std::string untouched = "<kept>";
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    };
    // The directory ends at the last slash or backslash and keeps it; the extension starts at the
    // last dot after that. So "net.tar.gz" splits into "net.tar" and ".gz", the dot in
    // "/a/b.c/file" is ignored, and ".profile" is all extension with an empty name.
    const Case cases[] = {
        {"C:\\data\\net.tar.gz", "C:\\data\\", "net.tar", ".gz"},
        {"/a/b.c/file", "/a/b.c/", "file", "<kept>"},
        {"out/", "out/", "", "<kept>"},
        {".profile", "<kept>", "", ".profile"},
        {"net.xml", "<kept>", "net", ".xml"},
        {"", "<kept>", "", "<kept>"},
    };
    for (const Case& c : cases) {
        std::string directory = untouched, name = untouched, extension = untouched;
        kvr::filename::getFilenameParts(c.path, directory, name, extension);
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
        // Joining the parts that were written must give back the path unchanged, with no separator
        // or dot lost.
        EXPECT_EQ(
            (directory == untouched ? "" : directory) + name + (extension == untouched ? "" : extension),
            c.path);
    }
    EXPECT_EQ(kvr::filename::getFilenamePlusExtension("reports/x.html"), "x.html");
    EXPECT_EQ(kvr::filename::getFilenamePlusExtension("x"), "x");
    EXPECT_EQ(kvr::filename::getFilenamePlusExtension("a\\b\\c.d.e"), "c.d.e");
}

// checkState compares the whole state with single bits, so a combination such as failbit with
// eofbit throws nothing. A caller that must catch combined states has to test the stream itself.
TEST(FileTypes, CheckStateThrowsOnExactlyOneErrorBit)
{
    struct Case {
        std::ios_base::iostate state;
        const char* message;
    };
    const Case cases[] = {
        {std::ios_base::goodbit, "<no exception>"},
        {std::ios_base::badbit, "Bad-bit stream error: f"},
        {std::ios_base::eofbit, "End-of-file stream error: f"},
        {std::ios_base::failbit, "Could not open the file: f"},
        {std::ios_base::failbit | std::ios_base::eofbit, "<no exception>"},
        {std::ios_base::failbit | std::ios_base::badbit, "<no exception>"},
    };
    for (const Case& c : cases) {
        std::stringstream s;
        // clear sets the state to exactly this value, replacing the earlier bits rather than
        // adding to them.
        s.clear(c.state);
        EXPECT_EQ(messageOf([&] { kvr::stream::checkState(s, "f"); }), c.message);
    }
}

TEST(FileTypes, DecimalFormat)
{
    using kvr::stream::parseDecimalFormat;
    EXPECT_EQ(parseDecimalFormat("Scientific"), kvr::stream::SCIENTIFIC);
    EXPECT_EQ(parseDecimalFormat("SCIENTIFIC"), kvr::stream::SCIENTIFIC);
    // Only the full word, in any case, selects scientific notation; an abbreviation or empty text
    // gives fixed without an error.
    EXPECT_EQ(parseDecimalFormat("sci"), kvr::stream::FIXED);
    EXPECT_EQ(parseDecimalFormat(""), kvr::stream::FIXED);

    // Width 4 pads the first output on the left; precision 4 gives four
    // decimals in fixed notation.
    std::ostringstream fixed;
    kvr::stream::formatDecimalStream(4, kvr::stream::FIXED, fixed);
    fixed << 7 << "|" << 2.5;
    // The 7 gets three blanks in front, which uses up the width, so the bar and 2.5 follow
    // unpadded. The integer shows no decimals because precision affects floating-point output
    // only.
    EXPECT_EQ(fixed.str(), "   7|2.5000");

    std::ostringstream scientific;
    kvr::stream::formatDecimalStream(2, kvr::stream::SCIENTIFIC, scientific);
    scientific << 1234.5;
    // 1234.5 is 1.2345 times ten to the third, cut to two decimals.
    EXPECT_EQ(scientific.str(), "1.23e+03");
}

TEST(FileTypes, StreamPointerOpensOrThrows)
{
    TempDir dir;
    const std::string file = dir.path() + "out.txt";
    {
        // Each stream lives in its own block, so it is flushed and closed before the file is
        // opened again.
        kvr::stream::pointer<std::ofstream> out(file, std::ios_base::trunc);
        *out << "hello";
    }
    {
        kvr::stream::pointer<std::ofstream> out(file, std::ios_base::app);
        out->write(" world", 6);
    }
    {
        kvr::stream::pointer<std::ifstream> in(file, std::ios_base::binary);
        std::string all;
        // No newline was written, so a single getline returns the whole file.
        std::getline(*in, all);
        EXPECT_EQ(all, "hello world");
    }
    {
        // The input-output stream takes the mode as given: plain output truncates.
        kvr::stream::pointer<std::fstream> io(file, std::ios_base::out);
    }
    // Opening alone emptied the file of its 11 bytes; nothing was written through io.
    EXPECT_EQ(fs::file_size(file), 0u);

    // The parent folders do not exist, so opening fails for output as well as for input.
    const std::string missing = dir.path() + "no/such/file.txt";
    EXPECT_EQ(messageOf([&] { kvr::stream::pointer<std::ifstream> in(missing, std::ios_base::binary); }),
              "Could not open the file: " + missing);
    EXPECT_EQ(messageOf([&] { kvr::stream::pointer<std::ofstream> out(missing, std::ios_base::out); }),
              "Could not open the file: " + missing);

    // createStream hands back a failed stream instead of throwing.
    std::unique_ptr<std::ifstream> raw(
        kvr::stream::createStream<std::ifstream>(missing, std::ios_base::binary));
    // The caller owns the returned stream and must check its state, since a non-null pointer does
    // not mean that the file opened.
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(raw->fail());
}

TEST(FileTypes, DirectoryPathsAndRecords)
{
    velk::utils::Directory d;
    struct Case {
        const char* given;
        const char* stored;
    };
    // Text after the last slash is dropped as if it were a file name, so "a/b" becomes "a/". A
    // path without a slash is kept whole and gets one added.
    for (const Case& c : {Case{"reports", "reports/"}, Case{"a/b", "a/"}, Case{"a/b/", "a/b/"}}) {
        d.setPath(c.given);
        EXPECT_EQ(d.getPath(), c.stored);
    }
    EXPECT_EQ(d.makeFile("d/", "net.xml").fullpath(), "d/net.xml");
    // fullpath puts a dot between name and extension even when the extension is empty.
    EXPECT_EQ(d.makeFile("d/", "README").fullpath(), "d/README.");
    const auto file = d.makeFile("d/", "a.b.c");
    EXPECT_EQ(file.name, "a.b");
    // The extension is stored without its dot here, whereas getFilenameParts keeps the dot.
    EXPECT_EQ(file.extension, "c");
    EXPECT_EQ(d.getFilename("x/y/z.xml"), "z.xml");
    EXPECT_EQ(d.getFilename("z.xml"), "z.xml");
}

TEST(FileTypes, DirectoryListsMatchingFilesInOrder)
{
    TempDir dir;
    // The names cover each rule of the walk: "D.XML" matches despite its case and sorts before the
    // small letters, "b.txt" does not fit the pattern, and the hidden file is skipped.
    for (const char* name : {"c.xml", "b.txt", "a.xml", "D.XML", ".hidden.xml"}) dir.touch(name);
    // A folder whose name fits the pattern must not be listed as a file.
    fs::create_directory(dir.path() + "sub.xml");

    velk::utils::Directory d;
    d.setPath(dir.path());
    d.setCriteria("*.xml");
    std::vector<std::string> seen;
    velk::utils::Directory::File file;
    while (d.getNextFile(file)) seen.push_back(file.fullpath());
    const std::vector<std::string> expected{dir.path() + "D.XML", dir.path() + "a.xml", dir.path() + "c.xml"};
    EXPECT_EQ(seen, expected);
    file.name = "untouched";
    // Once the walk is finished, further calls keep returning false and leave the argument as it
    // was.
    EXPECT_FALSE(d.getNextFile(file));
    EXPECT_EQ(file.name, "untouched");

    // Setting the criteria again restarts the walk.
    d.setCriteria("a*");
    ASSERT_TRUE(d.getNextFile(file));
    EXPECT_EQ(file.name, "a");
    EXPECT_EQ(file.extension, "xml");
    EXPECT_FALSE(d.getNextFile(file));

    // Three blank entries are there beforehand; getFiles replaces them, as appending would give
    // six.
    std::vector<velk::utils::Directory::File> files(3);
    d.getFiles(dir.path(), "*.xml", files);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[2].fullpath(), dir.path() + "c.xml");

    TempDir empty;
    d.setPath(empty.path());
    EXPECT_FALSE(d.getNextFile(file));
    // A folder that does not exist behaves like an empty one: the walk ends at once without
    // throwing.
    d.setPath(empty.path() + "missing/");
    EXPECT_FALSE(d.getNextFile(file));
}

}  // namespace
