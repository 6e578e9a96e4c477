// Output files written whole: a symbolic link (a chain, a dangling one) stays
// a link and its target gets the new file with its mode, a hard link is
// replaced, a device is written in place, and a write the system refuses
// names the system's reason ("File too large" under a file-size limit, "No
// space left on device" on /dev/full) and leaves no temporary file. The
// reasons are glibc's strerror texts, as the messages and docs/velk.md quote them.
// A chain of links is followed as far as the system follows it; a stop
// signal removes the temporary files of every thread.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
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

// Chains of 39, 40 and 41 links, and a loop of two, to a table: the system's
// own open of the first link is the reference. Where it reaches the table,
// the write goes through every link to it; where it fails (ELOOP), the write
// is refused with the system's reason and nothing is replaced or added.
TEST(OutputFile, AChainOfLinksIsFollowedAsFarAsTheSystemFollowsIt)
{
    for (const int links : {39, 40, 41, 0}) {
        const std::string name = links == 0 ? "loop" : std::to_string(links) + " links";
        ScratchDir dir;
        writeFile(dir.file("table.csv"), "earlier\n");
        std::vector<std::string> expected = {"table.csv"};
        if (links == 0) {
            fs::create_symlink("b.csv", dir.file("m.csv"));
            fs::create_symlink("m.csv", dir.file("b.csv"));
            expected.insert(expected.end(), {"b.csv", "m.csv"});
        } else {
            // m.csv -> l1.csv -> ... -> table.csv
            for (int k = 1; k <= links; ++k) {
                const std::string link = k == 1 ? "m.csv" : "l" + std::to_string(k - 1) + ".csv";
                const std::string to = k == links ? "table.csv" : "l" + std::to_string(k) + ".csv";
                fs::create_symlink(to, dir.file(link));
                expected.push_back(link);
            }
        }
        std::sort(expected.begin(), expected.end());
        const int fd = ::open(dir.file("m.csv").c_str(), O_RDONLY);
        const int systemError = fd < 0 ? errno : 0;
        if (fd >= 0) ::close(fd);
        ASSERT_TRUE(systemError == 0 || systemError == ELOOP) << name << ": " << std::strerror(systemError);
        int error = -1;
        const std::string target = kvr::io::linkTarget(dir.file("m.csv"), &error);
        EXPECT_EQ(error, systemError) << name;
        const std::string message = messageOf([&] { writeText(dir.file("m.csv"), "new\n"); });
        if (systemError == 0) {
            EXPECT_TRUE(fs::equivalent(target, dir.file("table.csv"))) << name;
            EXPECT_EQ(message, "(no exception)") << name;
            EXPECT_EQ(readFile(dir.file("table.csv")), "new\n") << name;
        } else {
            EXPECT_EQ(message, "Could not open the file: " + dir.file("m.csv") + " (Too many levels of symbolic links)")
                << name;
            EXPECT_EQ(readFile(dir.file("table.csv")), "earlier\n") << name;
        }
        EXPECT_TRUE(fs::is_symlink(dir.file("m.csv"))) << name;
        EXPECT_EQ(entries(dir.path()), expected) << name;
    }
}

// A child process in which four threads make, write and commit or abandon
// output files without a pause is stopped by SIGINT, SIGTERM or SIGHUP, sent
// to the process: it ends by the signal, as its default action ends it, and
// no temporary file is left, though one was open at nearly every moment.
// Every table that reached its name is whole. Before the handlers are
// installed, making files changes no signal's action: a library inside a
// host (the Java bridge) leaves the host's signals alone.
TEST(OutputFile, AStopSignalRemovesEveryThreadsTemporaryFiles)
{
    const auto actions = [] {
        std::vector<std::string> handlers;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction action;
            EXPECT_EQ(::sigaction(signal, nullptr, &action), 0);
            handlers.push_back(std::to_string(reinterpret_cast<std::uintptr_t>(action.sa_handler)));
        }
        return handlers;
    };
    {
        const std::vector<std::string> before = actions();
        ScratchDir dir;
        writeText(dir.file("before.csv"), "x");
        EXPECT_EQ(actions(), before);
    }
    const std::string table(20000, 'x');
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (int round = 0; round < 5; ++round) {
            ScratchDir dir;
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Only the exit status reports from here.
                kvr::io::removeTemporaryFilesOnStop();                kvr::io::removeTemporaryFilesOnStop();
                std::atomic<int> made{0};
                std::vector<std::thread> workers;
                for (int t = 0; t < 4; ++t)
                    workers.emplace_back([&, t] {
                        for (int k = 0;; ++k) {
                            try {
                                kvr::io::OutputFileStream out(dir.file("t" + std::to_string(t) + ".csv"),
                                                              kvr::io::OutputFile::REPLACE);
                                out << table;
                                out.flush();
                                if (k % 3 == 2) {
                                    out.file().abandon();
                                } else {
                                    out.file().commit();
                                }
                                made.fetch_add(1);
                            } catch (...) {
                                // A stop under way makes no more files.
                            }
                        }
                    });
                while (made.load() < 40) std::this_thread::yield();
                ::kill(::getpid(), signal);
                for (;;) ::pause();
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            EXPECT_EQ(WTERMSIG(status), signal);
            for (const std::string& name : entries(dir.path())) {
                EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
                EXPECT_EQ(readFile(dir.file(name)), table) << name;
            }
        }
    }
}
