// The concurrent computation of measure keys over one cache: the same store
// contents on one thread and on many, no recomputation of cached or
// published keys, and failures of any exception type reaching the caller
// with their message.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "netcache_test_support.h"
#include "velk/netcache/compute_measures.h"

using netcache_test::agentGraph;
using netcache_test::contents;
using netcache_test::Failure;
using netcache_test::makeNetwork;
using netcache_test::TestNetCache;
using netcache_test::valueOf;

namespace {

// Concurrent (not `parallel`-flagged) ids of the shipped catalogue.
const std::vector<std::string> concurrentIds = {"totalDegreeCentrality", "density", "hubCentrality",
                                                "weakComponentCount"};

// Lists all four ids for g0, then all four for g1, and so on. No key repeats, so the number of
// keys is also the number of computations expected: 12 graphs give 48.
std::vector<MeasureKey> keysOver(int graphs)
{
    std::vector<MeasureKey> keys;
    for (int g = 0; g < graphs; ++g)
        for (const auto& id : concurrentIds) keys.emplace_back(id, agentGraph("g" + std::to_string(g)));
    return keys;
}

// Runs the algorithm with `threads` threads and stores its result.
bool runAndStore(TestNetCache& cache, const std::vector<MeasureKey>& keys, int threads)
{
    // The algorithm collects its values in its own result, and the loop below copies them into the
    // cache on the calling thread once run has returned. The thread count has to be set before
    // run. Entries are stored whatever run returned, so the outcome is kept in ok and handed back
    // last.
    parallel::compute_measures::Algorithm algorithm(cache);
    algorithm.threadCount = threads;
    const bool ok = algorithm.run(keys);
    for (const auto& entry : algorithm.result) cache.cache(entry.key, entry.value);
    return ok;
}

// A monitor that records its calls and can ask to cancel.
class RecordingProgress : public velk::CProgress {
public:
    RecordingProgress() : velk::CProgress(&sink) {}
    // Reads a plain flag that the test sets before it makes a request; nothing changes it during a
    // run.
    bool isCancelled() override { return cancel; }
    void total(int n) override { calls.push_back("total " + std::to_string(n)); }
    void advance(const std::string& message, int value) override
    {
        // Message and value are joined by a space into one entry, so tests can compare whole calls
        // as text. The list has no lock, so calls must arrive from one thread at a time.
        calls.push_back(message + " " + std::to_string(value));
    }
    void advance(const std::string& message) override { calls.push_back(message); }
    // The flag is dropped and only the message recorded, which makes the entry look the same as
    // one from advance without a value.
    void setIndeterminate(const std::string& message, bool) override { calls.push_back(message); }

    std::ostringstream sink;
    std::vector<std::string> calls;
    bool cancel = false;
};

}  // namespace

// Runs the same 48 keys on one thread and on eight, each with a cache of its own, so that neither
// run can be answered from values the other stored.
TEST(ParallelCompute, OneThreadAndManyThreadsGiveTheSameStore)
{
    const auto keys = keysOver(12);
    TestNetCache single(makeNetwork("n", 12));
    TestNetCache many(makeNetwork("n", 12));
    ASSERT_TRUE(runAndStore(single, keys, 1));
    ASSERT_TRUE(runAndStore(many, keys, 8));

    const auto expected = contents(single);
    // One entry for each key shows that none was lost and that these four ids bring no companion
    // values with them.
    ASSERT_EQ(expected.size(), keys.size());
    EXPECT_EQ(contents(many), expected);
    for (const auto& key : keys) {  // values are the computer's, whatever the schedule
        INetCache::StorePosition position;
        ASSERT_TRUE(many.get(key, position));
        EXPECT_FLOAT_EQ(position->second.graphLevel, valueOf(key));
    }
    // Contents alone would not reveal a key computed twice with the same value; the count of
    // exactly 48 on eight threads does.
    EXPECT_EQ(many.computationCount(), static_cast<int>(keys.size()));
}

TEST(ParallelCompute, CachedPublishedAndCompanionKeysAreNotComputedAgain)
{
    TestNetCache cache(makeNetwork("n", 2));
    const MeasureKey cached("density", agentGraph("g0"));
    // The planted 42 serves as a marker: a recomputed density would be counted below, and storing
    // it would replace the marker.
    cache.cache(cached, MeasureValue(std::vector<float>(), 42.0f));
    const MeasureKey betweenness("betweennessCentrality", agentGraph("g1"));
    const MeasureKey companion("betweennessCentralization", agentGraph("g1"));
    const MeasureKey degree("totalDegreeCentrality", agentGraph("g1"));

    // One thread: hand-out order is list order, so the later copies are
    // skipped once the first ones have been published.
    ASSERT_TRUE(runAndStore(cache, {cached, betweenness, degree, companion, betweenness, degree}, 1));
    // Six requests lead to two computations. The density key is already in the cache,
    // betweennessCentrality also yields the centralization for g1, and the last two keys repeat
    // earlier ones.
    EXPECT_EQ(cache.computations, (std::map<std::string, int>{{"betweennessCentrality|g1", 1},
                                                              {"totalDegreeCentrality|g1", 1}}));
    INetCache::StorePosition position;
    ASSERT_TRUE(cache.get(cached, position));
    EXPECT_FLOAT_EQ(position->second.graphLevel, 42.0f);
    // The companion has its value in the store although no computation was counted under its own
    // id.
    ASSERT_TRUE(cache.get(companion, position));
    EXPECT_FLOAT_EQ(position->second.graphLevel, valueOf(companion));
}

TEST(ParallelCompute, SecondRequestIsAnsweredFromTheStore)
{
    TestNetCache cache(makeNetwork("n", 3));
    std::vector<MeasureKey> requests;
    for (int g = 0; g < 3; ++g) {
        requests.emplace_back("totalDegreeCentrality", agentGraph("g" + std::to_string(g)));
        requests.emplace_back("betweennessCentrality", agentGraph("g" + std::to_string(g)));
    }
    RecordingProgress progress;
    ASSERT_TRUE(cache.getOrComputeMeasuresInParallel(requests, true, progress));
    const auto first = contents(cache);
    // Three degree keys, three betweenness keys with their centralizations.
    EXPECT_EQ(first.size(), 9u);
    // Nine entries from six computations: each centralization comes out of the
    // betweennessCentrality computation for its graph.
    EXPECT_EQ(cache.computationCount(), 6);
    EXPECT_NE(std::find(progress.calls.begin(), progress.calls.end(), "Computing measures..."), progress.calls.end());

    // Cleared so that the exact comparison at the end sees the calls of the second request only.
    progress.calls.clear();
    ASSERT_TRUE(cache.getOrComputeMeasuresInParallel(requests, false, progress));
    // The count is cumulative over the cache's life, so staying at 6 means that the second request
    // computed nothing.
    EXPECT_EQ(cache.computationCount(), 6);
    EXPECT_EQ(contents(cache), first);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"total 0"}));  // nothing left for the sequential stage
}

TEST(ParallelCompute, CancellationIsReportedAndStopsBeforeTheConcurrentStage)
{
    TestNetCache cache(makeNetwork("n", 2));
    RecordingProgress progress;
    // Set before the request, so cancellation is already in force at the first check. The two
    // requests cover both stages: betweennessCentrality is flagged `parallel` in the catalogue and
    // density is not.
    progress.cancel = true;
    const std::vector<MeasureKey> requests = {MeasureKey("betweennessCentrality", agentGraph("g0")),
                                              MeasureKey("density", agentGraph("g1"))};
    // Cancellation is reported by returning false, whereas a failing computation reaches the
    // caller of this function as an exception.
    EXPECT_FALSE(cache.getOrComputeMeasuresInParallel(requests, true, progress));
    EXPECT_EQ(cache.computationCount(), 0);
    EXPECT_TRUE(cache.getMeasureCache().store.empty());
}

TEST(ParallelCompute, FailingWorkerReachesTheCallerWithItsMessage)
{
    struct Case {
        Failure failure;
        int threads;
        std::string message;
    };
    const std::vector<Case> cases = {{Failure::engine, 1, "engine failure in hubCentrality"},
                                     {Failure::engine, 8, "engine failure in hubCentrality"},
                                     {Failure::standard, 1, "standard failure in hubCentrality"},
                                     {Failure::standard, 8, "standard failure in hubCentrality"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message + " on " + std::to_string(c.threads) + " threads");
        TestNetCache cache(makeNetwork("n", 4));
        // This id is requested for each of the four graphs, so several workers may fail in one
        // run. The message names the id and not the graph, so the expected text is the same
        // whichever failure is recorded first.
        cache.failId = "hubCentrality";
        cache.failure = c.failure;
        parallel::compute_measures::Algorithm algorithm(cache);
        algorithm.threadCount = c.threads;
        // At this level a failure does not escape as an exception: run returns false and keeps the
        // message and the exception for the caller to fetch.
        EXPECT_FALSE(algorithm.run(keysOver(4)));
        EXPECT_EQ(algorithm.errorMessage(), c.message);
        ASSERT_TRUE(algorithm.firstError() != nullptr);
        // The kept exception can be thrown again on the calling thread, and both kinds can be
        // caught as std::exception.
        EXPECT_THROW(std::rethrow_exception(algorithm.firstError()), std::exception);
    }
}

TEST(ParallelCompute, EntryPointRethrowsTheWorkerExceptionAndKeepsCompletedValues)
{
    for (Failure failure : {Failure::engine, Failure::standard}) {
        TestNetCache cache(makeNetwork("n", 2));
        cache.failId = "density";
        cache.failure = failure;
        RecordingProgress progress;
        // Neither id is flagged `parallel`, so both belong to the concurrent stage and the failure
        // arises in a worker.
        const std::vector<MeasureKey> requests = {MeasureKey("totalDegreeCentrality", agentGraph("g0")),
                                                  MeasureKey("density", agentGraph("g1"))};
        try {
            cache.getOrComputeMeasuresInParallel(requests, false, progress);
            // Reached only if the request returns normally; a plain false would not do here.
            ADD_FAILURE() << "no exception";
        } catch (const kvr_exception& e) {
            // Each handler checks which failure was set up, so an exception that changed its type
            // on the way to the caller is noticed even when its message survived.
            EXPECT_EQ(failure, Failure::engine);
            EXPECT_STREQ(e.what(), "engine failure in density");
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(failure, Failure::standard);
            EXPECT_STREQ(e.what(), "standard failure in density");
        }
        // The failed key must leave no entry behind, or the later request would be answered from
        // the store instead of computing it.
        EXPECT_FALSE(cache.isCachedMeasure(requests[1]));
        // A later request computes what the failed run left out.
        cache.failId.clear();
        // The same cache is used again, which shows that a failed run does not block later
        // requests on it.
        ASSERT_TRUE(cache.getOrComputeMeasuresInParallel(requests, false, progress));
        EXPECT_TRUE(cache.isCachedMeasure(requests[0]));
        EXPECT_TRUE(cache.isCachedMeasure(requests[1]));
    }
}
