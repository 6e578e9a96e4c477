// The directory union's threaded part without Java: the slicing of the file
// list, workers summing generated DyNetML files, cancellation and joining.
// These tests also run under ThreadSanitizer (label "threads").

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pellan_utils/threads.h"
#include "test_support/process_runner.h"
#include "velkJni/jni_union.h"

namespace {

using UnwNetwork = jni::EngineNetwork;
using UnwSlices = std::vector<std::pair<std::size_t, std::size_t> >;

// A tool that accepts every network, optionally slowly, and counts the
// workers inside it.
class UnwTool : public jni::IUnionTool<UnwNetwork> {
public:
    const jni::UnionCombineMethods& getUnionCombineMethods() const override { return methods; }
    bool isUnionPropertiesAndSources() const override { return false; }
    bool satisfiesCriteria(const UnwNetwork&) const override
    {
        ++inside;
        if (delayMilliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds));
        ++accepted;
        --inside;
        return true;
    }
    void initialize() override {}

    jni::UnionCombineMethods methods;
    int delayMilliseconds = 0;
    mutable std::atomic<int> inside{0};
    mutable std::atomic<int> accepted{0};
};

// A tool that holds every worker at its file until the test lets it go:
// allow(n) lets the first n files through, open() every file.
class UnwGatedTool : public jni::IUnionTool<UnwNetwork> {
public:
    const jni::UnionCombineMethods& getUnionCombineMethods() const override { return methods; }
    bool isUnionPropertiesAndSources() const override { return false; }
    bool satisfiesCriteria(const UnwNetwork&) const override
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++entered;
        changed.notify_all();
        changed.wait(lock, [this] { return opened || entered <= allowed; });
        ++accepted;
        return true;
    }
    void initialize() override {}

    void allow(int files)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        allowed = files;
        changed.notify_all();
    }
    void open()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        opened = true;
        changed.notify_all();
    }
    // Until a worker waits at file n (from 1).
    void waitAtFile(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this, n] { return entered >= n; });
    }
    int acceptedFiles()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return accepted;
    }

    jni::UnionCombineMethods methods;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable int entered = 0;
    mutable int accepted = 0;
    int allowed = 0;
    bool opened = false;
};

constexpr int kUnwAgents = 10;

// File f holds agents a0..a9 and graph "g" with the links r -> (r * (f + 1) + 3) mod 10 of value r + f + 1
// (a link from a node to itself included): the expected union is summed here, not by the engine.
std::string unwFile(int f)
{
    std::string text = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DynamicMetaNetwork id=\"m" + std::to_string(f) +
                       "\">\n<MetaNetwork id=\"m" + std::to_string(f) +
                       "\">\n<nodes>\n<nodeclass type=\"agent\" id=\"agent\">\n";
    for (int i = 0; i < kUnwAgents; ++i) text += "<node id=\"a" + std::to_string(i) + "\"/>\n";
    text += "</nodeclass>\n</nodes>\n<networks>\n<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" "
            "target=\"agent\" id=\"g\" isDirected=\"true\">\n";
    for (int r = 0; r < kUnwAgents; ++r)
        text += "<link source=\"a" + std::to_string(r) + "\" target=\"a" +
                std::to_string((r * (f + 1) + 3) % kUnwAgents) + "\" value=\"" + std::to_string(r + f + 1) + "\"/>\n";
    return text + "</network>\n</networks>\n</MetaNetwork>\n</DynamicMetaNetwork>\n";
}

std::map<std::pair<int, int>, float> unwExpectedSums(int files)
{
    std::map<std::pair<int, int>, float> sums;
    for (int f = 0; f < files; ++f)
        for (int r = 0; r < kUnwAgents; ++r) sums[{r, (r * (f + 1) + 3) % kUnwAgents}] += static_cast<float>(r + f + 1);
    return sums;
}

jni::UnionFiles unwWriteFiles(const std::filesystem::path& dir, int count)
{
    for (int f = 0; f < count; ++f) {
        char name[32];
        std::snprintf(name, sizeof(name), "m%03d.xml", f);
        std::ofstream(dir / name) << unwFile(f);
    }
    jni::UnionFiles files;
    velk::utils::Directory().getFiles(dir.string() + "/", "*.xml", files);
    return files;
}

// The union graph "g" as (row, column) -> value, rows and columns by node id.
std::map<std::pair<int, int>, float> unwUnionSums(const UnwNetwork& network)
{
    std::map<std::pair<int, int>, float> sums;
    const auto agents = network.getNodeSet(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"), true);
    const auto graph = network.getGraph(kvr::GraphID(kvr::NodeSetType("agent"), kvr::NodeSetType("agent"), "g"), true);
    const auto number = [&](int index) { return std::stoi(agents->nodeIds[static_cast<std::size_t>(index)].substr(1)); };
    for (int r = 0; r < graph->rows(); ++r)
        for (auto it = graph->edgesBegin(r); it != graph->edgesEnd(r); ++it)
            sums[{number(r), number(it.alter())}] = it.value();
    return sums;
}

struct UnwProgress {
    std::vector<std::pair<std::string, int> > calls;
    std::function<void(const std::string&, int)> sink()
    {
        return [this](const std::string& text, int value) { calls.emplace_back(text, value); };
    }
};

TEST(UnionWorkers, SlicesAreContiguousAndBalanced)
{
    struct Case {
        std::size_t files;
        int threads;
        UnwSlices slices;
    };
    const Case cases[] = {
        {10, 4, {{0, 3}, {3, 3}, {6, 2}, {8, 2}}},
        {9, 3, {{0, 3}, {3, 3}, {6, 3}}},
        {2, 4, {{0, 1}, {1, 1}}},
        {0, 4, {}},
        {5, 1, {{0, 5}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jni::sliceUnionFiles(c.files, c.threads), c.slices) << c.files << " files on " << c.threads;

    // Zero or fewer threads: one worker per processor, at least one.
    const int processors = static_cast<int>(std::max(1u, pellan_utils::threads::NProcessors()));
    EXPECT_EQ(jni::sliceUnionFiles(10, 0), jni::sliceUnionFiles(10, processors));
    EXPECT_EQ(jni::sliceUnionFiles(10, -3), jni::sliceUnionFiles(10, processors));
    EXPECT_EQ(jni::sliceUnionFiles(10, 0).size(), static_cast<std::size_t>(std::min(10, processors)));
}

TEST(UnionWorkers, EightWorkersSumEveryFile)
{
    test_support::ScratchDirectory scratch("velk_union_workers");
    const int count = 24;
    const jni::UnionFiles files = unwWriteFiles(scratch.path, count);
    ASSERT_EQ(files.size(), static_cast<std::size_t>(count));
    UnwTool tool;

    UnwProgress progress;
    jni::NetworkUnionAlg<UnwNetwork> eight;
    eight.initialize(tool.methods);
    const std::string error = jni::unionFilesOnThreads<UnwNetwork>(tool, files, 8, eight, progress.sink(),
                                                                   [] { return false; }, 1);
    EXPECT_EQ(error, "");
    EXPECT_EQ(eight.getNumberOfNetworks(), count);
    EXPECT_EQ(unwUnionSums(eight.getUnionNetwork()), unwExpectedSums(count));
    EXPECT_EQ(tool.accepted.load(), count);

    // The polls report the finished files in "<n> files processed...", never fewer than before; the
    // last report, after the workers are joined, is every file at 100.
    ASSERT_FALSE(progress.calls.empty());
    EXPECT_EQ(progress.calls.back(), std::make_pair(std::to_string(count) + " files processed...", 100));
    progress.calls.pop_back();
    int lastSum = -1;
    int lastValue = -1;
    for (const auto& call : progress.calls) {
        const std::string suffix = " files processed...";
        ASSERT_GT(call.first.size(), suffix.size()) << call.first;
        ASSERT_EQ(call.first.substr(call.first.size() - suffix.size()), suffix);
        const int sum = std::stoi(call.first.substr(0, call.first.size() - suffix.size()));
        EXPECT_EQ(call.second, static_cast<int>(static_cast<float>(sum) / static_cast<float>(count) * 100.0f));
        EXPECT_GE(sum, lastSum);
        EXPECT_GE(call.second, lastValue);
        EXPECT_LT(sum, count);
        lastSum = sum;
        lastValue = call.second;
    }

    jni::NetworkUnionAlg<UnwNetwork> one;
    one.initialize(tool.methods);
    EXPECT_EQ(jni::unionFilesOnThreads<UnwNetwork>(tool, files, 1, one, [](const std::string&, int) {},
                                                   [] { return false; }, 1),
              "");
    EXPECT_EQ(unwUnionSums(one.getUnionNetwork()), unwUnionSums(eight.getUnionNetwork()));

    // The semantic union on eight workers counts every file too.
    jni::SemanticNetworkUnionAlg<UnwNetwork> semantic;
    semantic.initialize(tool.methods);
    EXPECT_EQ(jni::unionFilesOnThreads<UnwNetwork>(tool, files, 8, semantic, [](const std::string&, int) {},
                                                   [] { return false; }, 1),
              "");
    EXPECT_EQ(semantic.getNumberOfNetworks(), count);
}

TEST(UnionWorkers, CancelledWorkersStopAtAFileAndAreJoined)
{
    test_support::ScratchDirectory scratch("velk_union_workers");
    const int count = 16;
    const jni::UnionFiles files = unwWriteFiles(scratch.path, count);
    UnwTool tool;
    tool.delayMilliseconds = 150;

    int polls = 0;
    jni::NetworkUnionAlg<UnwNetwork> target;
    target.initialize(tool.methods);
    const std::string error = jni::unionFilesOnThreads<UnwNetwork>(
        tool, files, 4, target, [](const std::string&, int) {}, [&polls] { return ++polls >= 1; }, 50);
    // Nothing runs once the call is back: every worker has left the tool and was joined.
    EXPECT_EQ(tool.inside.load(), 0);
    const int accepted = tool.accepted.load();
    EXPECT_EQ(error, "");
    EXPECT_GE(polls, 1);
    EXPECT_LT(accepted, count);
    // Every file a worker finished before it stopped is in the union.
    EXPECT_EQ(target.getNumberOfNetworks(), accepted);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(tool.accepted.load(), accepted);
}

// The cancellation at a poll, however fast the workers are: the one worker
// is held at its fourth file through the first poll and let go only after
// the second poll has cancelled, so it finishes that file and stops; the
// progress and the cancellation are asked on the calling thread alone.
TEST(UnionWorkers, ACancellationAtAPollStopsTheWorkerAtItsFile)
{
    test_support::ScratchDirectory scratch("velk_union_workers");
    const int count = 10;
    const jni::UnionFiles files = unwWriteFiles(scratch.path, count);
    UnwGatedTool tool;
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    int polls = 0;
    const auto isCancelled = [&] {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        ++polls;
        if (polls == 1) {
            tool.allow(3);
            tool.waitAtFile(4);
            return false;
        }
        if (polls > 2) tool.open();
        return polls >= 2;
    };
    std::vector<std::pair<std::string, int> > progress;
    const auto sink = [&](const std::string& text, int value) {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        progress.emplace_back(text, value);
    };
    jni::NetworkUnionAlg<UnwNetwork> target;
    target.initialize(tool.methods);
    EXPECT_EQ(jni::unionFilesOnThreads<UnwNetwork>(tool, files, 1, target, sink, isCancelled, 1), "");
    EXPECT_FALSE(elsewhere);
    // Files 1 to 3, and file 4, which the worker held when the cancellation came.
    EXPECT_EQ(tool.acceptedFiles(), 4);
    EXPECT_EQ(target.getNumberOfNetworks(), 4);
    EXPECT_EQ(unwUnionSums(target.getUnionNetwork()), unwExpectedSums(4));
    // A poll counts the files before the one the worker holds: none at the
    // first, three from the second on, until the worker has stopped; a
    // cancelled union ends without the report of the whole directory.
    EXPECT_GE(polls, 3);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress[0], std::make_pair(std::string("0 files processed..."), 0));
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_EQ(progress[i], std::make_pair(std::string("3 files processed..."), 30)) << i;
}

TEST(UnionWorkers, AFailingWorkerIsReportedAndLeftOut)
{
    test_support::ScratchDirectory scratch("velk_union_workers");
    jni::UnionFiles files = unwWriteFiles(scratch.path, 6);
    std::ofstream(scratch.path / "m003.xml") << "<DynamicMetaNetwork><MetaNetwork id=\"x\"><nodes><nodeclass";
    UnwTool tool;
    jni::NetworkUnionAlg<UnwNetwork> target;
    target.initialize(tool.methods);
    const std::string error = jni::unionFilesOnThreads<UnwNetwork>(
        tool, files, 3, target, [](const std::string&, int) {}, [] { return false; }, 1);
    const std::string prefix = "Could not union the file: " + files[3].fullpath() + "\n";
    EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
    // The second worker (files 2 and 3) adds nothing; the first and third add theirs.
    EXPECT_EQ(target.getNumberOfNetworks(), 4);
    std::map<std::pair<int, int>, float> expected;
    for (int f : {0, 1, 4, 5})
        for (int r = 0; r < kUnwAgents; ++r) expected[{r, (r * (f + 1) + 3) % kUnwAgents}] += static_cast<float>(r + f + 1);
    EXPECT_EQ(unwUnionSums(target.getUnionNetwork()), expected);
}

// A file cut short between two tags (after the third link of its graph) is
// refused as the engine's load refuses it, named with its line (hand-counted
// from unwFile: the <network> tag on line 19, links from line 20), and left
// out of the union as any failing file is (one worker per file here).
TEST(UnionWorkers, AFileCutBetweenTagsIsReportedAndLeftOut)
{
    test_support::ScratchDirectory scratch("velk_union_workers");
    jni::UnionFiles files = unwWriteFiles(scratch.path, 2);
    std::string cut = unwFile(1);
    std::size_t end = 0;
    for (int line = 0; line < 22; ++line) end = cut.find('\n', end) + 1;
    std::ofstream(scratch.path / "m001.xml") << cut.substr(0, end);
    UnwTool tool;
    jni::NetworkUnionAlg<UnwNetwork> target;
    target.initialize(tool.methods);
    const std::string error = jni::unionFilesOnThreads<UnwNetwork>(
        tool, files, 2, target, [](const std::string&, int) {}, [] { return false; }, 1);
    const std::string path = files[1].fullpath();
    EXPECT_EQ(error.substr(0, error.find("\n", error.find("\n") + 1) + 1),
              "Could not union the file: " + path + "\n" + path +
                  ", line 23: the file ends inside <network id=\"g\"> (opened at line 19): it is cut short\n")
        << error;
    EXPECT_EQ(target.getNumberOfNetworks(), 1);
    EXPECT_EQ(unwUnionSums(target.getUnionNetwork()), unwExpectedSums(1));
}

}  // namespace
