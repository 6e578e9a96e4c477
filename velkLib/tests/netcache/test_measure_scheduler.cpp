// The scheduler's split and order, the store's replace-or-insert rule with
// its percentage switch, and the lookup in a computation's result.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "netcache_test_support.h"
#include "velk/netcache/measure_cache.h"
#include "velk/netcache/measure_scheduler.h"

using netcache_test::agentGraph;
using netcache_test::catalogue;

namespace {

// Keeps the order and any repeats of the keys, so a comparison with its result checks the sequence
// as well as the content. The graph is dropped: density on g0 and density on g1 both come out as
// "density".
std::vector<std::string> idsOf(const std::vector<MeasureKey>& keys)
{
    std::vector<std::string> ids;
    for (const auto& key : keys) ids.push_back(key.id);
    return ids;
}

// With the default graph, two calls with the same id make equal keys, which the duplicate checks
// below depend on.
MeasureKey key(const std::string& id, const std::string& graph = "g0") { return MeasureKey(id, agentGraph(graph)); }

}  // namespace

TEST(MeasureScheduler, ParallelMeasuresBetweennessFirstOthersConcurrent)
{
    // Catalogue flags (shipped file): closenessCentrality, both betweenness
    // ids and egoBetweennessCentrality are `parallel`; totalDegreeCentrality
    // and density are not.
    const std::vector<MeasureKey> keys = {key("closenessCentrality"),       key("egoBetweennessCentrality"),
                                          key("betweennessCentralization"), key("totalDegreeCentrality"),
                                          key("totalDegreeCentrality"),     key("noSuchMeasure"),
                                          key("betweennessCentrality"),     key("density")};
    // Both output lists start with a stale key, so the expectations hold only if the scheduler
    // replaces what the lists held instead of appending to it.
    std::vector<MeasureKey> serial{key("stale")}, parallel{key("stale")};
    MeasureScheduler(catalogue()).scheduleMeasures(keys, serial, parallel);

    // The eight requests come out as two serial and four parallel keys: the repeated
    // totalDegreeCentrality is merged into one, and noSuchMeasure, which the catalogue lacks,
    // lands in neither list. The serial list is not sorted by id, since totalDegreeCentrality
    // stays ahead of density as requested.
    EXPECT_EQ(idsOf(serial), (std::vector<std::string>{"totalDegreeCentrality", "density"}));
    ASSERT_EQ(parallel.size(), 4u);
    // The two betweenness ids in either order, then the rest by id:
    // "egoBetweennessCentrality" (capital B) has no priority.
    std::vector<std::string> firstTwo = {parallel[0].id, parallel[1].id};
    // Sorted here because the scheduler gives no order between two betweenness ids; the comparison
    // below then accepts either one first.
    std::sort(firstTwo.begin(), firstTwo.end());
    EXPECT_EQ(firstTwo, (std::vector<std::string>{"betweennessCentrality", "betweennessCentralization"}));
    EXPECT_EQ(parallel[2].id, "closenessCentrality");
    EXPECT_EQ(parallel[3].id, "egoBetweennessCentrality");
}

TEST(MeasureScheduler, SingleListSortsWithoutSplitting)
{
    std::vector<MeasureKey> out;
    MeasureScheduler(catalogue())
        .scheduleMeasures({key("totalDegreeCentrality"), key("noSuchMeasure"), key("betweennessCentrality")}, out);
    // Unlike the split form, the single list keeps an id that the catalogue does not know, and
    // sorts it by name among the others.
    EXPECT_EQ(idsOf(out), (std::vector<std::string>{"betweennessCentrality", "noSuchMeasure", "totalDegreeCentrality"}));
}

TEST(MeasureScheduler, OnlyNeighbouringEqualKeysAreRemoved)
{
    // Equal means same id and equal input: the same id on another graph stays.
    std::vector<MeasureKey> keys = {key("density"), key("density"), key("density", "g1"), key("closenessCentrality"),
                                    key("density")};
    // Of the five keys only the second goes, as it equals its neighbour. The last density key
    // equals the first but closenessCentrality stands between them, so it stays, now at index 3. A
    // caller who wants every repeat gone has to bring equal keys together first.
    MeasureScheduler::removeDuplicateKeys(keys);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[1].input.graphs.begin()->id, "g1");
    EXPECT_EQ(keys[3].id, "density");
}

TEST(MeasureScheduler, BetweennessOrderIsCaseSensitive)
{
    EXPECT_TRUE(ComputeBetweennessFirst(key("zzbetweenness"), key("aa")));
    EXPECT_FALSE(ComputeBetweennessFirst(key("aa"), key("zzbetweenness")));
    // False in both directions makes two betweenness ids equivalent for a sort, so their relative
    // order after std::sort is unspecified.
    EXPECT_FALSE(ComputeBetweennessFirst(key("betweennessA"), key("betweennessB")));
    EXPECT_FALSE(ComputeBetweennessFirst(key("betweennessB"), key("betweennessA")));
    // A capital B earns no priority, so this pair falls back to the plain order of ids, where "aa"
    // comes before "zz".
    EXPECT_FALSE(ComputeBetweennessFirst(key("zzBetweenness"), key("aa")));
    EXPECT_TRUE(ComputeBetweennessFirst(key("aa"), key("zzBetweenness")));
}

TEST(MeasureCache, ReplacesOrInsertsAndScalesPercentagesOncePerStore)
{
    MeasureCache cache;
    MeasureValue value(std::vector<float>{1, 2}, 0.5f);
    value.nodeLevelScale = 50;
    cache.cacheMeasure(key("density"), value);
    cache.percentageScale = true;
    // With the switch on, the stored scale is the given one divided by 100: 50 becomes 0.5.
    auto position = cache.cacheMeasure(key("density", "g1"), value);
    EXPECT_FLOAT_EQ(position->second.nodeLevelScale, 0.5f);
    value.graphLevel = 0.75f;
    position = cache.cacheMeasure(key("density", "g1"), value);  // replaces: divided once, not twice
    EXPECT_FLOAT_EQ(position->second.nodeLevelScale, 0.5f);
    EXPECT_FLOAT_EQ(position->second.graphLevel, 0.75f);
    EXPECT_EQ(cache.store.size(), 2u);

    MeasureStore::const_iterator found;
    ASSERT_TRUE(cache.isCachedMeasure(key("density"), found));
    EXPECT_FLOAT_EQ(found->second.nodeLevelScale, 50.0f);  // stored while the switch was off
    EXPECT_FALSE(cache.isCachedMeasure(key("density", "g2"), found));
    // A miss leaves the iterator at the end of the entries for that id, so that is the end to
    // compare with.
    EXPECT_TRUE(found == cache.store.end("density"));

    cache.erase(key("density", "g1"));
    EXPECT_EQ(cache.store.size(), 1u);
    // Erasing by key took out the g1 entry alone; erasing by id names no graph and removes the
    // remaining g0 entry.
    cache.erase(std::string("density"));
    EXPECT_TRUE(cache.store.empty());
}

TEST(MeasureComputerResult, GetMatchesIdAndInput)
{
    IMeasureComputer::Result result;
    // The inserted entry is returned for filling in, so a value can be set afterwards, as here, or
    // passed along with the key, as in the next line.
    result.end_insert(key("density", "g0")).value.graphLevel = 1;
    result.end_insert(key("density", "g1"), MeasureValue(std::vector<float>(), 2.0f));
    ASSERT_NE(result.get(key("density", "g1")), result.end());
    EXPECT_FLOAT_EQ(result.get(key("density", "g1"))->value.graphLevel, 2.0f);
    // A key without a match gives end(), which must be tested before the result is dereferenced.
    EXPECT_EQ(result.get(key("density", "g2")), result.end());
    EXPECT_EQ(result.get(key("Density", "g0")), result.end());  // ids compare byte for byte
}
