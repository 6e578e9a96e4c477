// The stream manager: creation, lookup, ordering, the decimal setting of new
// streams, the locale of HTML streams, its messages and write-failure detection.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/stream_manager.h"
#include "stream_test_support.h"

using velk::AutoStream;
using velk::IStreamManager;
using velk::StreamManager;
using StreamId = IStreamManager::StreamId;

namespace {

std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& error) {
        return error.what();
    }
    return "(no exception)";
}

std::vector<std::string> listed(const StreamManager& manager)
{
    std::vector<IStreamManager::StreamEntry> entries;
    manager.getStreamVector(entries);
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(std::to_string(entry.first.type) + ":" + entry.first.name);
    return names;
}

// Sets an environment variable for the length of a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        hadValue_ = old != nullptr;
        if (hadValue_) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (hadValue_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool hadValue_ = false;
};

}  // namespace

TEST(StreamManagerTest, CreateLookupAndOrder)
{
    stream_test::ScratchDir dir;
    StreamManager manager;
    const std::string a = dir.file("a.csv");
    std::ostream* stream = manager.createStream(StreamId(kvr::CSV, a));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(manager.getStream(StreamId(kvr::CSV, a)), stream);
    EXPECT_TRUE(manager.isStream(StreamId(kvr::CSV, a)));
    EXPECT_EQ(messageOf([&] { manager.createStream(StreamId(kvr::CSV, a)); }), "Stream already exists: " + a);

    // The same name under another type is another stream; types order first,
    // then names byte for byte with a prefix first.
    manager.createStream(StreamId(kvr::TEXT, a));
    manager.createStream(StreamId(kvr::CSV, dir.file("B.csv")));
    manager.createStream(StreamId(kvr::CSV, dir.file("a")));
    EXPECT_EQ(listed(manager),
              (std::vector<std::string>{"0:" + a, "1:" + dir.file("B.csv"), "1:" + dir.file("a"), "1:" + a}));

    // A vector that held entries is replaced.
    std::vector<IStreamManager::StreamEntry> entries{{StreamId(kvr::XML, "old"), nullptr}};
    manager.getStreamVector(entries);
    EXPECT_EQ(entries.size(), 4u);

    manager.removeStream(StreamId(kvr::CSV, a));
    EXPECT_FALSE(manager.isStream(StreamId(kvr::CSV, a)));
    EXPECT_EQ(messageOf([&] { manager.removeStream(StreamId(kvr::CSV, a)); }), "Stream does not exist: " + a);
    EXPECT_EQ(messageOf([&] { manager.getStream(StreamId(kvr::HTML, "none")); }),
              "Stream does not exist: none");
    manager.clear();
    EXPECT_TRUE(listed(manager).empty());
    EXPECT_FALSE(manager.hasWriteFailures());
}

TEST(StreamManagerTest, FailedOpenIsNotKept)
{
    StreamManager manager;
    const std::string path = "/nonexistent-velk-dir/x.txt";
    EXPECT_EQ(messageOf([&] { manager.createStream(StreamId(kvr::TEXT, path)); }),
              "Could not open the file: " + path);
    EXPECT_FALSE(manager.isStream(StreamId(kvr::TEXT, path)));
}

TEST(StreamManagerTest, DecimalSettingOfNewStreams)
{
    stream_test::ScratchDir dir;
    StreamManager manager;
    EXPECT_EQ(manager.getDecimalPrecision(), 4);
    EXPECT_EQ(manager.getDecimalFormat(), kvr::stream::FIXED);
    const StreamId fixed(kvr::TEXT, dir.file("fixed.txt"));
    *manager.createStream(fixed) << 2.5;

    manager.setDecimalFormat(kvr::stream::SCIENTIFIC);
    manager.setDecimalPrecision(2);
    const StreamId scientific(kvr::TEXT, dir.file("scientific.txt"));
    *manager.createStream(scientific) << 1234.5;
    manager.removeStream(fixed);
    manager.removeStream(scientific);
    EXPECT_EQ(stream_test::readFile(fixed.name), "2.5000");
    EXPECT_EQ(stream_test::readFile(scientific.name), "1.23e+03");
}

TEST(StreamManagerTest, ReportStreamOverManagedStream)
{
    stream_test::ScratchDir dir;
    StreamManager manager;
    const StreamId id(kvr::TEXT, dir.file("report.txt"));
    {
        velk::utils::OutStream out(*manager.createStream(id));
        out.columns("2 6r");
        // The width the manager leaves on a new stream does not pad the first cell.
        out << "a";
        out.printDecimal(2.5);
        out.printDecimal(3.0);
        velk::utils::endl(out);
    }
    manager.removeStream(id);
    EXPECT_EQ(stream_test::readFile(id.name), "a  2.5000 3          \n");
}

TEST(StreamManagerTest, HtmlStreamsTakeTheEnvironmentLocale)
{
    stream_test::ScratchDir dir;
    StreamManager manager;
    {
        ScopedEnv locale("LC_ALL", "C.UTF-8");
        const std::string environment = std::locale("").name();
        ASSERT_NE(environment, std::locale::classic().name());
        EXPECT_EQ(manager.createStream(StreamId(kvr::HTML, dir.file("p.html")))->getloc().name(),
                  environment);
        EXPECT_EQ(manager.createStream(StreamId(kvr::CSV, dir.file("p.csv")))->getloc().name(),
                  std::locale::classic().name());
    }
    {
        // A locale the system cannot make falls back to the classic one.
        ScopedEnv locale("LC_ALL", "xx_NOWHERE.BOGUS");
        std::ostream* stream = nullptr;
        EXPECT_NO_THROW(stream = manager.createStream(StreamId(kvr::HTML, dir.file("q.html"))));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->getloc().name(), std::locale::classic().name());
    }
}

TEST(StreamManagerTest, AutoStreamLeavesManagerAsItWas)
{
    stream_test::ScratchDir dir;
    StreamManager manager;
    const std::string name = dir.file("auto.txt");
    {
        AutoStream scoped(manager, kvr::TEXT, name);
        EXPECT_TRUE(manager.isStream(StreamId(kvr::TEXT, name)));
        *scoped.stream << "kept";
    }
    EXPECT_TRUE(listed(manager).empty());
    EXPECT_EQ(stream_test::readFile(name), "kept");
    EXPECT_FALSE(manager.hasWriteFailures());

    manager.createStream(StreamId(kvr::TEXT, name));
    EXPECT_THROW(AutoStream(manager, kvr::TEXT, name), kvr_exception);
}

TEST(StreamManagerTest, WriteFailuresAreDetected)
{
    StreamManager manager;
    const StreamId full(kvr::TEXT, "/dev/full");

    // The system's reason is named (glibc's text for ENOSPC).
    const std::string failed = "Could not write the file: /dev/full (No space left on device)";
    *manager.createStream(full) << "lost";
    EXPECT_EQ(messageOf([&] { manager.removeStream(full); }), failed);
    EXPECT_FALSE(manager.isStream(full));

    *manager.createStream(full) << "lost";
    EXPECT_EQ(messageOf([&] { manager.clear(); }), failed);
    EXPECT_TRUE(listed(manager).empty());

    // A destructor cannot throw: the failure is recorded for the run instead.
    {
        AutoStream scoped(manager, kvr::TEXT, "/dev/full");
        *scoped.stream << "lost";
    }
    ASSERT_EQ(manager.getWriteFailures().size(), 1u);
    EXPECT_EQ(manager.getWriteFailures()[0], failed);
    EXPECT_TRUE(manager.hasWriteFailures());
}

// A log is checked before the run ends: flushStream records its failure with
// the reason once, and the close at the end does not tell it again. A
// stream that is fine answers true and records nothing.
TEST(StreamManagerTest, AFlushedStreamRecordsItsFailureOnce)
{
    stream_test::ScratchDir dir;
    StreamManager manager;
    const StreamId log(kvr::TEXT, dir.file("log.txt"));
    *manager.createStreamInPlace(log) << "line\n";
    EXPECT_TRUE(manager.flushStream(log));
    EXPECT_EQ(stream_test::readFile(log.name), "line\n");
    const StreamId full(kvr::TEXT, "/dev/full");
    *manager.createStreamInPlace(full) << "lost\n";
    EXPECT_FALSE(manager.flushStream(full));
    EXPECT_FALSE(manager.flushStream(full));
    EXPECT_EQ(manager.getWriteFailures(),
              std::vector<std::string>{"Could not write the file: /dev/full (No space left on device)"});
    EXPECT_EQ(messageOf([&] { manager.clear(); }), "(no exception)");
    EXPECT_EQ(manager.getWriteFailures().size(), 1u);
}

// A finished stream is written out and closed but stays registered: removing
// it puts the file in place, abandoning it keeps the earlier file; a write
// that failed is told when it is completed.
TEST(StreamManagerTest, AFinishedStreamWaitsToBeCompletedOrDropped)
{
    for (const bool complete : {true, false}) {
        stream_test::ScratchDir dir;
        const std::string file = dir.file("t.csv");
        stream_test::writeFile(file, "earlier\n");
        StreamManager manager;
        manager.setWriteThroughTemporaryFiles(true);
        const StreamId id(kvr::CSV, file);
        *manager.createStream(id) << "new\n";
        manager.finishStream(id);
        EXPECT_TRUE(manager.isStream(id));
        EXPECT_EQ(stream_test::readFile(file), "earlier\n");
        if (complete)
            manager.removeStream(id);
        else
            manager.abandonStream(id);
        EXPECT_EQ(stream_test::readFile(file), complete ? "new\n" : "earlier\n") << complete;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
                  1);
    }
    StreamManager manager;
    const StreamId full(kvr::CSV, "/dev/full");
    *manager.createStream(full) << "lost";
    manager.finishStream(full);
    EXPECT_EQ(messageOf([&] { manager.removeStream(full); }),
              "Could not write the file: /dev/full (No space left on device)");
}

namespace {
// Keeps text streams in memory, as an embedding program's manager may.
class MemoryManager : public StreamManager {
public:
    std::ostream* allocateStream(const StreamId& id) override
    {
        if (id.type == kvr::TEXT) return new std::ostringstream;
        return StreamManager::allocateStream(id);
    }
};
}  // namespace

TEST(StreamManagerTest, SubclassAllocatesStreams)
{
    MemoryManager manager;
    std::ostream* stream = manager.createStream(StreamId(kvr::TEXT, "memory"));
    *stream << 1.5;
    EXPECT_EQ(dynamic_cast<std::ostringstream&>(*stream).str(), "1.5000");
    manager.removeStream(StreamId(kvr::TEXT, "memory"));
}

// Through temporary files an earlier file stays as it was until its stream
// is closed (removed, or cleared with the manager), and for good when the
// stream is abandoned; no temporary file is left. A stream created in place
// writes the file from the start, as every stream does by default.
TEST(StreamManagerTest, TemporaryFilesReplaceAnEarlierFileOnlyWhenClosed)
{
    enum class End { Remove, Clear, Abandon };
    struct Case {
        const char* name;
        bool temporaryFiles;
        bool inPlace;
        End end;
        const char* duringRun;  // the file while the stream is open, its text flushed
        const char* after;
    };
    const Case cases[] = {
        {"removed", true, false, End::Remove, "earlier\n", "new\n"},
        {"cleared", true, false, End::Clear, "earlier\n", "new\n"},
        {"abandoned", true, false, End::Abandon, "earlier\n", "earlier\n"},
        {"in place", true, true, End::Remove, "new\n", "new\n"},
        {"default", false, false, End::Remove, "new\n", "new\n"},
        {"default, abandoned", false, false, End::Abandon, "new\n", "new\n"},
    };
    for (const Case& c : cases) {
        stream_test::ScratchDir dir;
        const std::string file = dir.file("page.html");
        stream_test::writeFile(file, "earlier\n");
        StreamManager manager;
        manager.setWriteThroughTemporaryFiles(c.temporaryFiles);
        const StreamId id(kvr::HTML, file);
        std::ostream* stream = c.inPlace ? manager.createStreamInPlace(id) : manager.createStream(id);
        *stream << "new\n" << std::flush;
        EXPECT_EQ(stream_test::readFile(file), c.duringRun) << c.name;
        switch (c.end) {
            case End::Remove: manager.removeStream(id); break;
            case End::Clear: manager.clear(); break;
            case End::Abandon: manager.abandonStream(id); break;
        }
        EXPECT_FALSE(manager.isStream(id)) << c.name;
        EXPECT_EQ(stream_test::readFile(file), c.after) << c.name;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, (std::vector<std::string>{"page.html"})) << c.name;
        EXPECT_FALSE(manager.hasWriteFailures()) << c.name;
    }
}

// A write that fails leaves the earlier file through a temporary file.
TEST(StreamManagerTest, AFailedWriteThroughATemporaryFileKeepsTheEarlierFile)
{
    stream_test::ScratchDir dir;
    const std::string file = dir.file("t.txt");
    stream_test::writeFile(file, "earlier\n");
    StreamManager manager;
    manager.setWriteThroughTemporaryFiles(true);
    const StreamId id(kvr::TEXT, file);
    manager.createStream(id)->setstate(std::ios::badbit);
    EXPECT_EQ(messageOf([&] { manager.removeStream(id); }), "Could not write the file: " + file);
    EXPECT_EQ(stream_test::readFile(file), "earlier\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              1);
}
