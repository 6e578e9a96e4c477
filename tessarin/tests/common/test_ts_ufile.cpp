#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unicode/ustdio.h>

#include <vector>

#include "test_support/file_size_limit.h"
#include "tessarin/common/ts_exception.h"
#include "tessarin/common/ts_ufile.h"
#include "tessarin/common/ts_unicode_format.h"

using halvorn::HV_String;
using halvorn::TS_Exception;
using halvorn::TS_UFile;
using halvorn::TS_UnicodeFormat;
using halvorn::TS_UString;

namespace {

class TSUFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "ts_ufile_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    HV_String Path(const std::string& name) const { return HV_String(_dir + "/" + name); }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string _dir;
};

TS_UFile::TS_Mode_e Mode(unsigned bits) { return static_cast<TS_UFile::TS_Mode_e>(bits); }

}  // namespace

TEST(TSUFile, ModeStrings) {
    EXPECT_EQ(TS_UFile::ModeString(TS_UFile::TS_READ), "r");
    EXPECT_EQ(TS_UFile::ModeString(TS_UFile::TS_WRITE), "w");
    EXPECT_EQ(TS_UFile::ModeString(TS_UFile::TS_READ_WRITE), "rw");
    EXPECT_EQ(TS_UFile::ModeString(TS_UFile::TS_APPEND), "a+");
    EXPECT_EQ(TS_UFile::ModeString(Mode(1 | 2)), "rw");
    EXPECT_EQ(TS_UFile::ModeString(Mode(1 | 8)), "a+");
}

TEST(TSUFile, FormatString) {
    TS_UString name;
    TS_UnicodeFormat::FormatString(TS_UnicodeFormat::TS_UTF8, name);
    EXPECT_EQ(name, TS_UString("UTF-8"));
    HV_String bytes;
    TS_UnicodeFormat().FormatString(bytes);
    EXPECT_EQ(bytes, "UTF-8");
    try {
        TS_UnicodeFormat::FormatString(static_cast<TS_UnicodeFormat::TS_UnicodeFormat_e>(1), name);
        ADD_FAILURE() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(), "<TESSARIN ERROR>:Unknown unicode format!\n");
    }
}

TEST_F(TSUFileTest, AppendKeepsOldLinesAndNotesThatTheFileExisted) {
    const HV_String old = Path("old.tsv");
    Put(old, "first\n");
    {
        TS_UFile file(old, TS_UFile::TS_APPEND);
        EXPECT_TRUE(file.Existed());
        file.Write(TS_UString("second"), true);
    }
    EXPECT_EQ(Read(old), "first\nsecond\n");

    const HV_String fresh = Path("new.tsv");
    {
        TS_UFile file(fresh, TS_UFile::TS_APPEND);
        EXPECT_FALSE(file.Existed());
        EXPECT_TRUE(file.Exists());
        file.Write(TS_UString("a,b"), false);
        file.Write(TS_UString(""), true);
        file.Write(TS_UString(""), false);
    }
    EXPECT_EQ(Read(fresh), "a,b\n");
}

TEST_F(TSUFileTest, WriteModeEmptiesAnExistingFile) {
    const HV_String path = Path("w.txt");
    Put(path, "old content\n");
    {
        TS_UFile file(path, TS_UFile::TS_WRITE);
        EXPECT_TRUE(file.Existed());
    }
    EXPECT_EQ(Read(path), "");
}

TEST_F(TSUFileTest, WritesUtf8WithoutByteOrderMark) {
    const HV_String path = Path("u.txt");
    {
        TS_UFile file(path, TS_UFile::TS_WRITE);
        TS_UString text(0x1F600);  // a surrogate pair in UTF-16
        text.append(TS_UString("\xC3\xA9"));  // U+00E9
        file.Write(text, true);
    }
    EXPECT_EQ(Read(path), "\xF0\x9F\x98\x80\xC3\xA9\n");
}

// The file's own conversion writes what ICU's UTF-8 file writer writes for
// the same calls (ICU run here as the reference): a surrogate pair split
// over two writes joins, an unpaired half becomes U+FFFD, and a high half
// still waiting when bytes are written directly or the file closes too.
TEST_F(TSUFileTest, ConversionMatchesIcusFileWriter) {
    struct Call {
        std::u16string text;
        bool lineEnd;
        const char* bytes;  // written directly after the text when not null
    };
    std::vector<std::vector<Call>> cases = {
        {{u"plain \u00e9\u4e2d\U0001F600", true, nullptr}},
        {{u"a\xD83D", false, nullptr}, {u"\xDE00" u"b", false, nullptr}},
        {{u"a\xD83D", true, nullptr}, {u"\xDE00", false, nullptr}},
        {{u"\xDC00x\xD800y\xD800", false, nullptr}},
        {{u"a\xD83D", false, "raw"}, {u"\xDE00", false, nullptr}},
        {{u"\uFFFF\uFFFE\u0800\u07FF\u0080\u007F", false, nullptr}, {u"", true, nullptr}},
    };
    // About a megabyte: many blocks go out on the file's block writer, more
    // than it queues at once, with pairs split over calls and raw bytes.
    std::vector<Call> many;
    for (int i = 0; i < 24000; ++i)
        many.push_back({std::u16string(u"row \u00e9\u4e2d\xD83D") + (i % 4 == 0 ? u"" : u"\xDE00") +
                            std::u16string(static_cast<std::size_t>(i % 7), u'x'),
                        i % 3 != 0, i % 5 == 0 ? "\tbytes" : nullptr});
    cases.push_back(many);
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const std::string ours = std::string(Path("ours.txt"));
        const std::string icu = std::string(Path("icu.txt"));
        {
            TS_UFile file(HV_String(ours), TS_UFile::TS_WRITE);
            for (const Call& call : cases[n]) {
                const TS_UString text(icu::UnicodeString(call.text.data(), static_cast<int32_t>(call.text.size())));
                file.Write(text, call.lineEnd);
                if (call.bytes != nullptr) file.WriteUTF8(call.bytes, std::char_traits<char>::length(call.bytes));
            }
            file.Close();
        }
        UFILE* reference = u_fopen(icu.c_str(), "w", nullptr, "UTF-8");
        ASSERT_NE(reference, nullptr);
        for (const Call& call : cases[n]) {
            u_file_write(call.text.data(), static_cast<int32_t>(call.text.size()), reference);
            if (call.lineEnd) u_file_write(u"\n", 1, reference);
            if (call.bytes != nullptr) {
                u_fflush(reference);
                std::fputs(call.bytes, u_fgetfile(reference));
            }
        }
        u_fclose(reference);
        EXPECT_EQ(Read(ours), Read(icu)) << "case " << n;
    }
    // Hand-worked: the pair split over two writes, then a lone low half.
    {
        TS_UFile file(Path("hand.txt"), TS_UFile::TS_WRITE);
        file.Write(TS_UString(icu::UnicodeString(u"\xD83D", 1)), false);
        file.Write(TS_UString(icu::UnicodeString(u"\xDE00\xDC00", 2)), false);
        file.Close();
    }
    EXPECT_EQ(Read(std::string(Path("hand.txt"))), "\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST_F(TSUFileTest, OpenFailureNamesPathModeAndCodepage) {
    const HV_String bad = Path("missing/dir/x.tsv");
    for (const auto& [mode, text] : {std::pair{TS_UFile::TS_APPEND, "a+"},
                                     std::pair{TS_UFile::TS_WRITE, "w"}}) {
        try {
            TS_UFile file(bad, mode);
            ADD_FAILURE() << "no exception";
        } catch (const TS_Exception& e) {
            EXPECT_EQ(e.FormattedDescription(),
                      "<TESSARIN ERROR>:Failed to open unicode file with paramaters " + bad + "," +
                          text + ",UTF-8\n");
        }
    }
    // A failed Open leaves the object closed with the new path stored.
    TS_UFile file(Path("ok.txt"), TS_UFile::TS_WRITE);
    EXPECT_THROW(file.Open(bad, TS_UFile::TS_APPEND, TS_UnicodeFormat()), TS_Exception);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Path(), bad);
    EXPECT_FALSE(file.Existed());
    try {
        file.Write(TS_UString("x"), true);
        ADD_FAILURE() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(),
                  "<TESSARIN ERROR>:The unicode file " + bad + " is not yet open\n");
    }
    try {
        file.End();
        ADD_FAILURE() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(), "<TESSARIN ERROR>:File ptr is null, no EOF test possible");
    }
}

TEST_F(TSUFileTest, NextLineAndEnd) {
    const HV_String path = Path("lines.txt");
    Put(path, "one\r\n\xC3\xA9t\xC3\xA9\nlast");
    TS_UFile file(path, TS_UFile::TS_READ);
    EXPECT_FALSE(file.End());
    TS_UString line;
    file.NextLine(line);
    EXPECT_EQ(line, TS_UString("one\r"));  // the carriage return is kept
    file.NextLine(line);                    // appended: the target is not cleared
    EXPECT_EQ(line, TS_UString("one\r\xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(file.End());
    line.remove();
    file.NextLine(line);
    EXPECT_EQ(line, TS_UString("last"));
    EXPECT_TRUE(file.End());
    file.NextLine(line);
    EXPECT_EQ(line, TS_UString("last"));

    const HV_String empty = Path("empty.txt");
    Put(empty, "");
    TS_UFile none(empty, TS_UFile::TS_READ);
    EXPECT_TRUE(none.End());

    const HV_String ended = Path("ended.txt");
    Put(ended, "x\n");
    TS_UFile one(ended, TS_UFile::TS_READ);
    line.remove();
    one.NextLine(line);
    EXPECT_EQ(line, TS_UString("x"));
    EXPECT_TRUE(one.End());
}

TEST_F(TSUFileTest, RenameThenReopenContinuesTheFile) {
    const HV_String from = Path("a.tmp");
    const HV_String to = Path("a.tsv");
    TS_UFile file(from, TS_UFile::TS_WRITE);
    file.Write(TS_UString("x"), true);
    file.Rename(to);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Path(), to);
    EXPECT_FALSE(std::filesystem::exists(std::string(from)));
    file.Reopen(TS_UFile::TS_APPEND);
    EXPECT_TRUE(file.Existed());
    file.Write(TS_UString("y"), true);
    file.Reopen(TS_UFile::TS_READ);  // closing makes the text complete on disk
    EXPECT_EQ(Read(to), "x\ny\n");

    // A move that fails is reported, and the file keeps its name.
    EXPECT_THROW(file.Rename(Path("missing/b.tsv")), TS_Exception);
    EXPECT_EQ(file.Path(), to);
    EXPECT_EQ(Read(to), "x\ny\n");
}

TEST_F(TSUFileTest, RenameWithoutPathAndDelete) {
    TS_UFile file(Path("d.txt"), TS_UFile::TS_WRITE);
    EXPECT_THROW(file.Open(HV_String(""), TS_UFile::TS_WRITE, TS_UnicodeFormat()), TS_Exception);
    try {
        file.Rename(Path("e.txt"));
        ADD_FAILURE() << "no exception";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(), "<TESSARIN ERROR>:Path was empty!  Cannot rename");
    }

    TS_UFile gone(Path("gone.txt"), TS_UFile::TS_WRITE);
    gone.Write(TS_UString("z"), true);
    EXPECT_EQ(gone.Delete(), 0);
    EXPECT_FALSE(gone.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(std::string(Path("gone.txt"))));
    EXPECT_NE(gone.Delete(), 0);
}

TEST_F(TSUFileTest, FileName) {
    TS_UFile file(Path("name.tsv"), TS_UFile::TS_WRITE);
    EXPECT_EQ(file.FileName(), "name.tsv");
    // Read mode on a missing file fails but stores the path.
    EXPECT_THROW(file.Open(HV_String("x1_no_such_file.txt"), TS_UFile::TS_READ, TS_UnicodeFormat()),
                 TS_Exception);
    EXPECT_EQ(file.FileName(), "x1_no_such_file.txt");
    EXPECT_THROW(file.Open(HV_String(""), TS_UFile::TS_READ, TS_UnicodeFormat()), TS_Exception);
    EXPECT_EQ(file.FileName(), "");
}

namespace {

using test_support::FileSizeLimit;

// The error of a failed write, with the system's words for `error` (what
// strerror gives, the reference the message is checked against).
std::string WriteError(const std::string& path, int error) {
    return "<TESSARIN ERROR>:Failed to write unicode file " + path + " (" + std::strerror(error) + ")\n";
}

}  // namespace

// A write that fails only when the last buffer goes out (it fits the
// buffers, so every Write succeeds) raises the error a failed Write in the
// middle raises.
TEST_F(TSUFileTest, AFailedLastWriteThrowsAsAFailedWriteInTheMiddle) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    const HV_String full("/dev/full");
    std::string middle;
    {
        TS_UFile file(full, TS_UFile::TS_WRITE);
        try {
            for (int i = 0; i < 100000 && middle.empty(); ++i) file.Write(TS_UString("a line of text"), true);
        } catch (const TS_Exception& e) {
            middle = e.FormattedDescription();
        }
    }
    EXPECT_EQ(middle, WriteError("/dev/full", ENOSPC));

    TS_UFile file(full, TS_UFile::TS_WRITE);
    file.Write(TS_UString("short"), true);
    try {
        file.Close();
        ADD_FAILURE() << "closing reported no error";
    } catch (const TS_Exception& e) {
        EXPECT_EQ(e.FormattedDescription(), middle);
    }
    EXPECT_FALSE(file.IsOpen());
    file.Close();  // closed: nothing to do

    // A file read, not written, closes without a write check.
    Put(_dir + "/r.txt", "x\n");
    TS_UFile read(Path("r.txt"), TS_UFile::TS_READ);
    EXPECT_NO_THROW(read.Close());
}

// Renaming a temporary file whose last block cannot be written: the error
// is thrown, the final name keeps its earlier file, the temporary is gone.
TEST_F(TSUFileTest, AFailedLastWriteNeverReachesTheFinalName) {
    const std::string final = _dir + "/table.tsv";
    const std::string temporary = final + ".tmp";
    Put(final, "earlier\n");
    TS_UFile file(HV_String(temporary), TS_UFile::TS_WRITE);
    // 2000 bytes: more than the limit below, less than one buffer.
    for (int i = 0; i < 100; ++i) file.Write(TS_UString("0123456789abcdefghi"), true);
    {
        FileSizeLimit limit(1000);
        if (!limit.Ok()) GTEST_SKIP() << "cannot limit the file size here";
        try {
            file.Rename(HV_String(final));
            ADD_FAILURE() << "renaming reported no error";
        } catch (const halvorn::TS_WriteFailure& e) {
            EXPECT_EQ(e.FormattedDescription(), WriteError(temporary, EFBIG));
            // The user's line names the file and the system's reason.
            EXPECT_EQ(e.Path(), temporary);
            EXPECT_EQ(e.Reason(), std::strerror(EFBIG));
            EXPECT_EQ(e.UserLine(), temporary + ": " + std::strerror(EFBIG));
        }
    }
    EXPECT_EQ(Read(final), "earlier\n");
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

// Engines write their tables at the same time, each table's blocks going out
// on a thread of its own: every file keeps its bytes in the order given, and
// a full disk under one engine fails that engine's file alone.
TEST(TSConcurrency, FilesWrittenAtOnceKeepTheirOrder) {
    std::string pattern = testing::TempDir() + "ts_ufile_threads_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    constexpr int kFiles = 4;
    const bool full = std::filesystem::exists("/dev/full");
    std::vector<std::string> expected(kFiles), errors(kFiles + 1);
    std::vector<std::thread> engines;
    for (int f = 0; f < kFiles; ++f) {
        engines.emplace_back([&, f] {
            TS_UFile file(HV_String(dir + "/" + std::to_string(f) + ".txt"), TS_UFile::TS_WRITE);
            for (int i = 0; i < 30000; ++i) {
                const std::string row = std::to_string(f) + " row " + std::to_string(i);
                if (i % 2 == 0) {
                    file.Write(TS_UString(row.c_str()), true);
                    expected[f] += row + "\n";
                } else {
                    file.WriteUTF8(row.data(), row.size());
                    expected[f] += row;
                }
            }
            file.Close();
        });
    }
    if (full) {
        engines.emplace_back([&] {
            try {
                TS_UFile file(HV_String("/dev/full"), TS_UFile::TS_WRITE);
                for (int i = 0; i < 100000; ++i) file.Write(TS_UString("a line of text"), true);
                file.Close();
            } catch (const TS_Exception& e) {
                errors[kFiles] = e.FormattedDescription();
            }
        });
    }
    for (std::thread& engine : engines) engine.join();
    for (int f = 0; f < kFiles; ++f) {
        std::ifstream in(dir + "/" + std::to_string(f) + ".txt", std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        EXPECT_EQ(read.str(), expected[f]) << "file " << f;
    }
    if (full) {
        EXPECT_EQ(errors[kFiles], WriteError("/dev/full", ENOSPC));
    }
    std::filesystem::remove_all(dir);
}

// A disk slower than the conversion: a pipe that is read only once every
// block has been handed over, so several wait for the block writer at once.
TEST(TSConcurrency, BlocksWaitingForASlowDiskGoOutInOrder) {
    std::string pattern = testing::TempDir() + "ts_ufile_pipe_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    const std::string pipe = dir + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string expected;
    for (int i = 0; expected.size() < 6 * 64 * 1024; ++i) expected += "row " + std::to_string(i) + "\n";
    std::atomic<bool> handed{false};
    std::string error;
    std::thread engine([&] {
        try {
            TS_UFile file(HV_String(pipe), TS_UFile::TS_WRITE);
            std::size_t at = 0;
            while (at < expected.size()) {
                const std::size_t end = expected.find('\n', at) + 1;
                file.WriteUTF8(expected.data() + at, end - at);
                at = end;
            }
            handed = true;
            file.Close();
        } catch (const TS_Exception& e) {
            error = e.FormattedDescription();
            handed = true;
        }
    });
    std::ifstream in(pipe, std::ios::binary);
    // Bounded, so that a writer which waits for the disk itself cannot hang
    // the test: the order is checked either way.
    for (int waited = 0; waited < 5000 && !handed; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::ostringstream read;
    read << in.rdbuf();
    engine.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(read.str(), expected);
    std::filesystem::remove_all(dir);
}
