// Output files written whole: a symbolic link (a chain, a dangling one) stays
// a link and its target gets the new file with its mode, a hard link is
// replaced, a device is written in place, and a write the system refuses
// names the system's reason ("File too large" under a file-size limit, "No
// space left on device" on /dev/full) and leaves no temporary file. The
// reasons are glibc's strerror texts, as the messages and docs/velk.md quote them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "format_test_support.h"
#include "kelvra/io/output_file.h"
#include "test_support/file_size_limit.h"

namespace {

using format_tests::ScratchDir;
using format_tests::readFile;
using format_tests::writeFile;
namespace fs = std::filesystem;

using format_tests::messageOf;

// Every entry of a folder, by name.
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void writeText(const std::string& name, const std::string& text)
{
    kvr::io::writeWholeFile(name, [&](std::ostream& out) { out << text; });
}

mode_t modeOf(const std::string& name)
{
    struct stat info;
    EXPECT_EQ(::stat(name.c_str(), &info), 0) << name;
    return info.st_mode & 07777;
}

}  // namespace

// o/m.csv leads to shared/m.csv through links of each kind; after the write
// o/m.csv is still the link it was, and the final target holds the new text
// with the mode it had (a new target gets the process's default).
TEST(OutputFile, ALinkedOutputStaysLinked)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string> > links;  // link, its target as written
        bool targetExists;
    };
    const std::vector<Case> cases = {
        {"relative link", {{"o/m.csv", "../shared/m.csv"}}, true},
        {"chain of two", {{"o/m.csv", "second.csv"}, {"o/second.csv", "../shared/m.csv"}}, true},
        {"absolute link", {{"o/m.csv", "@/shared/m.csv"}}, true},
        {"dangling link", {{"o/m.csv", "../shared/m.csv"}}, false},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        fs::create_directories(dir.file("o"));
        fs::create_directories(dir.file("shared"));
        const std::string target = dir.file("shared/m.csv");
        if (c.targetExists) {
            writeFile(target, "earlier\n");
            ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        }
        for (const auto& [link, to] : c.links) {
            std::string written = to;
            if (written[0] == '@') written = dir.path() + written.substr(2);
            fs::create_symlink(written, dir.file(link));
        }
        // The chain ends in the shared folder, where the temporary file goes.
        EXPECT_TRUE(fs::equivalent(fs::path(kvr::io::linkTarget(dir.file("o/m.csv"))).parent_path(),
                                   dir.file("shared")))
            << c.name;
        writeText(dir.file("o/m.csv"), "new\n");
        for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(dir.file(link.first))) << c.name;
        EXPECT_EQ(readFile(target), "new\n") << c.name;
        EXPECT_EQ(readFile(dir.file("o/m.csv")), "new\n") << c.name;
        if (c.targetExists) {
            EXPECT_EQ(modeOf(target), 0640u) << c.name;
        }
        EXPECT_EQ(entries(dir.file("shared")), std::vector<std::string>{"m.csv"}) << c.name;
        std::vector<std::string> links;
        for (const auto& link : c.links) links.push_back(fs::path(link.first).filename().string());
        std::sort(links.begin(), links.end());
        EXPECT_EQ(entries(dir.file("o")), links) << c.name;
    }
}

// A hard link is no link to follow: the name written gets a new file of its
// own, and the other name keeps the earlier text.
TEST(OutputFile, AHardLinkedFileIsReplaced)
{
    ScratchDir dir;
    const std::string first = dir.file("first.csv");
    const std::string second = dir.file("second.csv");
    writeFile(first, "earlier\n");
    fs::create_hard_link(first, second);
    writeText(second, "new\n");
    EXPECT_EQ(readFile(second), "new\n");
    EXPECT_EQ(readFile(first), "earlier\n");
    EXPECT_FALSE(fs::equivalent(first, second));
}

// A device is written in place: renaming over it would replace it.
TEST(OutputFile, ADeviceIsWrittenInPlace)
{
    if (::access("/dev/null", W_OK) != 0) GTEST_SKIP() << "no writable /dev/null";
    writeText("/dev/null", "gone\n");
    struct stat info;
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// A write the system refuses is named with its reason, taken at the failing
// write (the limit) or at the close (a buffered tail); the earlier file stays
// and no temporary file is left. A file in place on /dev/full fails on its
// first write out.
TEST(OutputFile, ARefusedWriteNamesTheSystemsReason)
{
    struct Case {
        const char* name;
        std::size_t bytes;  // written; the limit is 1,000 bytes
        std::size_t bufferBytes;
    };
    const std::vector<Case> cases = {
        {"past the limit at a full buffer", 100000, 4096},
        {"past the limit in the last buffer, at the close", 1500, 4096},
        {"one long write", 100000, 16},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const std::string file = dir.file("t.csv");
        writeFile(file, "earlier\n");
        std::string message;
        {
            test_support::FileSizeLimit limit(1000);
            ASSERT_TRUE(limit.Ok());
            message = messageOf([&] {
                kvr::io::writeWholeFile(
                    file, [&](std::ostream& out) { out << std::string(c.bytes, 'x'); }, c.bufferBytes);
            });
        }
        EXPECT_EQ(message, "Could not write the file: " + file + " (File too large)") << c.name;
        EXPECT_EQ(readFile(file), "earlier\n") << c.name;
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"t.csv"}) << c.name;
    }
    if (::access("/dev/full", W_OK) == 0) {
        kvr::io::OutputFileStream full("/dev/full", kvr::io::OutputFile::IN_PLACE);
        full << "lost" << std::flush;
        EXPECT_TRUE(full.fail());
        EXPECT_FALSE(full.file().commit());
        EXPECT_EQ(kvr::io::writeFailureText("/dev/full", full.file().error()),
                  "Could not write the file: /dev/full (No space left on device)");
    }
}

// The exception keeps its reason; a text of that form gives it back, any
// other text gives none.
TEST(OutputFile, TheReasonOfAFailureText)
{
    const kvr::io::WriteFailure failure("o/x (1).csv", EFBIG);
    EXPECT_EQ(std::string(failure.what()), "Could not write the file: o/x (1).csv (File too large)");
    EXPECT_EQ(failure.reason(), "File too large");
    EXPECT_EQ(std::string(kvr::io::WriteFailure("o/x.csv", 0).what()), "Could not write the file: o/x.csv");
    const std::vector<std::pair<std::string, std::string> > texts = {
        {failure.what(), "File too large"},
        {"Could not write the file: o/x.csv (No space left on device)", "No space left on device"},
        {"Could not write the file: o/x.csv", ""},
        {"Could not open the file: o/x.csv (a)", ""},
        {"the output folder o/ does not exist; velk makes no folder", ""},
    };
    for (const auto& [text, reason] : texts) EXPECT_EQ(kvr::io::writeFailureReason(text), reason) << text;
}

// An output that is abandoned leaves the earlier file and no temporary file;
// a folder in the file's place is refused before anything is written.
TEST(OutputFile, AbandonedAndRefusedRenames)
{
    ScratchDir dir;
    const std::string file = dir.file("t.csv");
    writeFile(file, "earlier\n");
    {
        kvr::io::OutputFileStream out(file, kvr::io::OutputFile::REPLACE);
        out << "new\n";
        out.file().abandon();
    }
    EXPECT_EQ(readFile(file), "earlier\n");
    {
        // Neither committed nor abandoned: the same.
        kvr::io::OutputFileStream out(file, kvr::io::OutputFile::REPLACE);
        out << "new\n";
    }
    EXPECT_EQ(readFile(file), "earlier\n");
    const std::string folder = dir.file("folder");
    fs::create_directory(folder);
    EXPECT_EQ(messageOf([&] { writeText(folder, "new\n"); }), "Could not open the file: " + folder);
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"folder", "t.csv"}));
}
