/*
 * Exercises file access on the real file system, together with the folder helpers, the timer and
 * the GUID text. Tests that touch files use a fixture that gives each of them a fresh temporary
 * folder and removes it afterwards. Failures are checked through two helpers that run a callable
 * and return the text of the exception it throws, so that the exact wording can be compared.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "hv_utils/hv_exception.h"
#include "hv_utils/hv_file.h"
#include "hv_utils/hv_guid.h"
#include "hv_utils/hv_timer.h"

using halvorn::HV_Exception;
using halvorn::HV_File;
using halvorn::HV_FileUtils;
using halvorn::HV_String;

namespace {

class HVFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/hv_file_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        _dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + _dir + "'").c_str()); }

    std::string _dir;
};

// Returns a marker text when nothing is thrown, so a missing exception shows up as a failed
// comparison. Exceptions of other types pass through to the test framework.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const HV_Exception& e) {
        return e.FormattedDescription();
    }
    return "<no exception>";
}

}  // namespace

TEST(HVFileUtils, ParseFileName) {
    EXPECT_EQ(HV_FileUtils::ParseFileName("/a/b/name.txt"), "name.txt");
    EXPECT_EQ(HV_FileUtils::ParseFileName("bare"), "bare");
    EXPECT_EQ(HV_FileUtils::ParseFileName("c:\\x\\y.xml"), "y.xml");
    // A slash takes precedence: the backslash separates only in a path without any slash, as in
    // the line above.
    EXPECT_EQ(HV_FileUtils::ParseFileName("a/b\\c"), "b\\c");
    EXPECT_EQ(MessageOf([] { HV_FileUtils::ParseFileName("a/b/"); }),
              "Path ends with path separator, must be a directory path\n");
    EXPECT_EQ(MessageOf([] { HV_FileUtils::ParseFileName(""); }), "Path was empty\n");
    EXPECT_EQ(HV_FileUtils::_path_sep, "/");
    EXPECT_EQ(HV_FileUtils::_alt_path_sep, "\\");
}

TEST(HVFile, OpenModes) {
    EXPECT_EQ(HV_File::GetIOSMode(HV_File::HV_READ), std::ios_base::in);
    EXPECT_EQ(HV_File::GetIOSMode(HV_File::HV_WRITE), std::ios_base::out);
    EXPECT_EQ(HV_File::GetIOSMode(HV_File::HV_APPEND), std::ios_base::app);
    EXPECT_EQ(MessageOf([] { HV_File::GetIOSMode(static_cast<HV_File::HV_FileOpenMode_e>(4)); }),
              "4 was not a valid mode");
}

// Catches the narrower HV_FileFailure and returns its line for the user. MessageOf catches the
// same failure as an HV_Exception and returns the detailed text.
std::string UserLineOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const halvorn::HV_FileFailure& e) {
        return e.UserLine();
    }
    return "<no file failure>";
}

TEST_F(HVFileTest, MissingFileForReadingThrows) {
    HV_String path(_dir + "/missing.txt");
    std::string msg = MessageOf([&] { HV_File f(path, HV_File::HV_READ, true); });
    EXPECT_EQ(msg, "Failed to open file " + path + " good=0 bad_bit=0 eof_bit=0 fail_bit=1\n");
    // In words for standard error: the path and the system's reason.
    EXPECT_EQ(UserLineOf([&] { HV_File f(path, HV_File::HV_READ, true); }),
              path + ": the file cannot be opened (No such file or directory)");
}

TEST_F(HVFileTest, WriteReadBack) {
    HV_String path(_dir + "/data.txt");
    {
        HV_File out(path, HV_File::HV_WRITE, false);
        // The count covers 11 and 7 bytes, line breaks included and no terminating zero.
        out.Write("first line\nsecond\n", 18);
        out.Close();
        EXPECT_TRUE(out.Exists());
        EXPECT_EQ(out.Size(), 18u);
        EXPECT_EQ(out.FileName(), "data.txt");
    }
    {
        HV_File app(path, HV_File::HV_APPEND, false);
        // Written without a line break, so that the last read below meets the end of the file.
        app.Write("third", 5);
    }
    HV_File in(path, HV_File::HV_READ, true);
    char buffer[8];
    // Eight bytes hold seven characters and the terminating zero, so "first line" is cut after
    // "first l" and the stream sets its fail bit.
    in.ReadLine(buffer, sizeof buffer);  // longer than the buffer
    EXPECT_STREQ(buffer, "first l");
    EXPECT_TRUE(in.Fail());
    // While the fail bit is set, further reads would extract nothing. Once it is cleared, reading
    // goes on within the same line and yields the remaining "ine".
    in.Stream().clear();
    in.ReadLine(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "ine");
    in.ReadLine(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "second");
    in.ReadLine(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "third");
    // The end of the file was met while reading "third", which sets the end bit but is no failure,
    // as characters were read.
    EXPECT_TRUE(in.Eof());
    in.Reset();
    EXPECT_TRUE(in.Path().empty());
    EXPECT_FALSE(in.IsOpen());
    EXPECT_TRUE(in.Good());
}

TEST_F(HVFileTest, WriteToClosedFileThrows) {
    HV_File f;
    EXPECT_EQ(MessageOf([&] { f.Write("x", 1); }), "Failed to write file bad=1 fail=1\n");
    // A full disk: /dev/full takes the open and refuses the bytes when they are flushed.
    HV_File full("/dev/full", HV_File::HV_WRITE, false);
    const std::string block(1 << 16, 'x');
    EXPECT_EQ(UserLineOf([&] {
                  // The stream buffers its output, so a single small write could seem to succeed.
                  // 64 blocks of 64 KiB make 4 MiB, which forces a flush inside the loop.
                  for (int i = 0; i < 64; ++i) full.Write(block.data(), static_cast<unsigned>(block.size()));
              }),
              "/dev/full: the file cannot be written (No space left on device)");
}

TEST_F(HVFileTest, FoldersAndListing) {
    EXPECT_NO_THROW(HV_FileUtils::CreateDir("./"));
    EXPECT_NO_THROW(HV_FileUtils::CreateDir(_dir));  // existing folder

    HV_String deep(_dir + "/a/b/c");
    HV_FileUtils::CreateDirectoryRecursive(deep, '/');
    EXPECT_TRUE(HV_FileUtils::FolderExists(deep));
    EXPECT_FALSE(HV_FileUtils::FileExists(deep));
    struct stat st;
    ASSERT_EQ(stat(deep.c_str(), &st), 0);
    // The write bits of group and others are masked out of the actual mode, so 0775 and 0777 pass
    // as well as 0755.
    EXPECT_EQ(st.st_mode & 0777 & ~0022u, 0755u & ~0022u);  // umask may only narrow it
    // Creating a tree that already exists is no error.
    EXPECT_NO_THROW(HV_FileUtils::CreateDirectoryRecursive(deep, '/'));

    // Split at backslashes, joined with "/"; the leading separator is the root.
    HV_String back(_dir + "/p/q/");
    // Turns the whole path, the temporary folder included, into backslash form; the trailing
    // separator must not disturb the call.
    std::replace(back.begin(), back.end(), '/', '\\');
    HV_FileUtils::CreateDirectoryRecursive(back, '\\');
    EXPECT_TRUE(HV_FileUtils::FolderExists(_dir + "/p/q"));

    HV_String empty(_dir + "/empty");
    HV_FileUtils::CreateDir(empty);
    std::vector<HV_String> names = HV_FileUtils::AllFilesInDirectory(empty);
    // The system lists entries in no fixed order, so they are sorted before the comparison. The
    // listing includes "." and "..", which is why an empty folder gives two names.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], ".");
    EXPECT_EQ(names[1], "..");
    EXPECT_TRUE(HV_FileUtils::AllFilesInDirectory(_dir + "/nope").empty());

    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the next line looks at it.
    std::ofstream(_dir + "/file.txt") << "x";
    EXPECT_TRUE(HV_FileUtils::FileExists(_dir + "/file.txt"));
    EXPECT_FALSE(HV_FileUtils::FolderExists(_dir + "/file.txt"));
    // A regular file cannot be a parent folder, so this fails even for root, which a test based on
    // permissions would not.
    HV_String under(_dir + "/file.txt/sub");
    EXPECT_EQ(MessageOf([&] { HV_FileUtils::CreateDir(under); }),
              "Failed to create directory " + under + "\n");
}

TEST(HVTimer, WholeSecondReadings) {
    halvorn::HV_Timer t;
    EXPECT_EQ(t.StartTime(), 0);
    t.Start();
    // The clock is cut to whole seconds before it is scaled to milliseconds, so the last three
    // digits are zero.
    EXPECT_EQ(t.StartTime() % 1000, 0);
    EXPECT_GT(t.StartTime(), 0);
    EXPECT_GE(t.Elapsed(), 0);
    EXPECT_LE(t.Elapsed(), 1);  // only a second boundary can pass here
}

TEST(HVGUID, RandomVersion4Text) {
    halvorn::HV_GUID a, b;
    // The fixed 4 is the version of a random UUID, and the digit from 8, 9, a or b carries its
    // variant bits.
    std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    EXPECT_TRUE(std::regex_match(a.Text(), form)) << a.Text();
    EXPECT_TRUE(std::regex_match(b.Text(), form)) << b.Text();
    EXPECT_NE(a.Text(), b.Text());
}

// A sparse file of 4 GiB + 1 byte costs no disk space; a 32-bit size would
// wrap to 1.
TEST_F(HVFileTest, SizeIsNotCutToThirtyTwoBits) {
    HV_String path(_dir + "/big.bin");
    {
        // Opened only to create the file; the block closes it before its length is changed.
        HV_File out(path, HV_File::HV_WRITE, true);
    }
    const std::uint64_t size = (std::uint64_t(1) << 32) + 1;
    // Some file systems refuse such a length, which says nothing about HV_File, so the test is
    // skipped and not failed.
    if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0) GTEST_SKIP() << "no sparse files here";
    HV_File in(path, HV_File::HV_READ, true);
    EXPECT_EQ(in.Size(), size);
}
