// Collections of measure caches: caches keep their values and addresses
// when the collection grows or loses an element, views stay valid, and
// networks are found by exact id.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "netcache_test_support.h"
#include "velk/netcache/net_cache_vec.h"

using netcache_test::agentGraph;
using netcache_test::agents;
using netcache_test::catalogue;
using netcache_test::makeNetwork;

namespace {

MeasureKey densityOf(const std::string& graph) { return MeasureKey("density", agentGraph(graph)); }

}  // namespace

TEST(NetCacheVec, CachesKeepValuesAndAddressesThroughGrowthAndErasure)
{
    MutableNetCacheVec caches(catalogue());
    caches.conformed = true;
    caches.conformMethod = 2;
    for (int i = 0; i < 3; ++i) {
        auto cache = caches.end_insert(makeNetwork("n" + std::to_string(i), 1));
        cache->cache(densityOf("g0"), MeasureValue(std::vector<float>(), static_cast<float>(i)));
    }
    const CNetCache* third = &caches[2];
    const NetCachePointerVec view(caches);
    EXPECT_TRUE(view.conformed);
    EXPECT_EQ(view.conformMethod, 2);
    const NetCachePointerVec single(caches[0]);
    EXPECT_FALSE(single.conformed);

    for (int i = 3; i < 40; ++i) caches.end_insert(makeNetwork("n" + std::to_string(i), 0));  // many regrowths
    auto next = caches.erase(caches.begin() + 1);
    EXPECT_EQ(next->net().id, "n2");
    EXPECT_EQ(&*next, third);

    ASSERT_EQ(caches.size(), 39u);
    for (int i : {0, 2}) {
        const CNetCache& cache = caches.getNetwork("n" + std::to_string(i));
        INetCache::StorePosition position;
        ASSERT_TRUE(cache.get(densityOf("g0"), position)) << i;
        EXPECT_FLOAT_EQ(position->second.graphLevel, static_cast<float>(i));
    }
    // The view taken before still reaches the surviving caches and their values.
    EXPECT_EQ(&view.get(2), third);
    EXPECT_TRUE(NetCachePointerVec(view.get(0), view.get(2)).hasMeasureCached(densityOf("g0")));
    EXPECT_TRUE(caches.hasMeasureCached(densityOf("g0")));
    EXPECT_FALSE(caches.hasMeasureCached(densityOf("g1")));
}

TEST(NetCacheVec, GetNetworkComparesIdsExactlyAndTakesTheFirst)
{
    MutableNetCacheVec caches(catalogue());
    caches.end_insert(makeNetwork("Net1", 1));
    caches.end_insert(makeNetwork("Net1", 2));
    EXPECT_EQ(caches.getNetwork("Net1").net().graphs.size(), 1u);
    try {
        caches.getNetwork("net1");
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "No CNetCache with id=net1 exists in the vector.");
    }
    EXPECT_EQ(caches.getNetworkIds(), (std::vector<std::string>{"Net1", "Net1"}));
}

TEST(NetCacheVec, QueriesAcrossCachesAndViews)
{
    MutableNetCacheVec caches(catalogue());
    const NetCachePointerVec emptyView(caches);
    kvr::VectorSet<kvr::GraphID> graphs;
    kvr::VectorSet<kvr::NodeSetID> nodesets;
    EXPECT_EQ(emptyView.getMatchingGraphs(agentGraph("g0"), graphs), 0);
    EXPECT_EQ(emptyView.getAllNodesets(nodesets), 0);
    EXPECT_FALSE(caches.hasNodeSet(agents()));
    EXPECT_FALSE(caches.hasIncidentGraph(agents()));

    caches.end_insert(makeNetwork("a", 2));   // g0, g1
    caches.end_insert(makeNetwork("b", 3));   // g0, g1, g2
    caches.end_insert();                      // empty network
    const NetCachePointerVec view(caches);
    // Any agent x agent graph, each id once in first-found order.
    EXPECT_EQ(view.getMatchingGraphs(kvr::GraphID(kvr::NodeSetType("agent"), kvr::NodeSetType("agent"), ""), graphs), 3);
    ASSERT_EQ(graphs.items.size(), 3u);
    EXPECT_EQ(graphs.items[2].id, "g2");
    EXPECT_EQ(view.getAllNodesets(nodesets), 1);
    EXPECT_TRUE(view.hasGraph(agentGraph("G2")));  // graph ids ignore case
    EXPECT_TRUE(caches.hasGraph(agentGraph("g2")));
    EXPECT_FALSE(caches.hasGraph(agentGraph("g3")));
    EXPECT_TRUE(caches.hasNodeSet(agents()));
    EXPECT_TRUE(caches.hasIncidentGraph(kvr::NodeSetID(kvr::NodeSetType("agent"))));
    EXPECT_FALSE(caches.hasIncidentGraph(kvr::NodeSetID(kvr::NodeSetType("task"))));
}

TEST(NetCache, CopyStartsEmptyAssignmentKeepsValues)
{
    CNetCache source(catalogue(), makeNetwork("n", 1));
    source.cache(densityOf("g0"), MeasureValue(std::vector<float>(), 0.25f));
    const CNetCache copy(source);
    EXPECT_EQ(copy.net().graphs.size(), 1u);
    EXPECT_FALSE(copy.isCachedMeasure(densityOf("g0")));
    CNetCache assigned(catalogue());
    assigned = source;
    EXPECT_TRUE(assigned.isCachedMeasure(densityOf("g0")));
    EXPECT_EQ(assigned.net().id, "n");
}

TEST(NetCache, NodeSetAttributesAreAddedOnce)
{
    CNetCache cache(catalogue(), makeNetwork("n", 0));
    EXPECT_TRUE(cache.addNodesetAttribute<float>(agents(), "score", {1, 2, 3, 4}));
    EXPECT_FALSE(cache.addNodesetAttribute<float>(agents(), "score", {5, 6, 7, 8}));
    EXPECT_FALSE(cache.addNodesetAttribute<std::string>(kvr::NodeSetID(kvr::NodeSetType("task"), "task"), "x",
                                                        {"a"}));
    EXPECT_TRUE(cache.addNodeAttribute(agents(), AttributeInfo("label"), {0, 0, 0, 0}));
}

// Key completion finds a requested graph id by index. Expected lists worked
// by hand from the model's rule: ids match ignoring case, every graph with
// the id is an input, the first in the network's order first; the lookup
// follows graphs added through the cache and graphs removed or renamed
// through a network handed out for editing.
TEST(NetCacheGraphLookup, CompletionFollowsGraphsAddedRemovedAndRenamed)
{
    const kvr::NodeSetID knowledge(kvr::NodeSetType("knowledge"), "knowledge");
    INetCache::Network network = makeNetwork("n", 0);
    network.addNodeSet(knowledge, 2);
    network.addGraph(agentGraph("day1"), 4, 4);
    network.addNewGraph(kvr::GraphID(knowledge, knowledge, "Day1"), 2, 2);  // a repeated id, as a reader keeps it
    network.addGraph(agentGraph("day2"), 4, 4);
    CMutableNetCache cache(catalogue(), network);

    struct Step {
        const char* edit;
        std::function<void()> apply;
        const char* asked;
        std::vector<std::string> expected;  // node set : graph id of each completed input
    };
    const std::vector<Step> steps = {
        {"none", [] {}, "DAY1", {"agent:day1", "knowledge:Day1"}},
        {"none", [] {}, "day3", {}},
        {"added", [&] { cache.addGraph(agentGraph("day3")); }, "Day3", {"agent:day3"}},
        {"removed", [&] { cache.net().graphs.pop_front(); }, "day1", {"knowledge:Day1"}},
        {"renamed", [&] { std::next(cache.net().graphs.begin())->id.id = "DAY1"; }, "day1",
         {"knowledge:Day1", "agent:DAY1"}},
        {"none", [] {}, "day2", {}},
    };
    for (const Step& step : steps) {
        step.apply();
        std::vector<MeasureKey> completed;
        cache.completeKeys({densityOf(step.asked)}, completed);
        std::vector<std::string> inputs;
        for (const MeasureKey& key : completed)
            for (const kvr::GraphID& graph : key.input.graphs)
                inputs.push_back(std::string(graph.type.source.id) + ":" + std::string(graph.id));
        EXPECT_EQ(inputs, step.expected) << "after " << step.edit << ", asking " << step.asked;
    }
}

// A computation finds its input graph by the same index: after graphs are
// renamed through a network handed out for editing, the density of an id is
// that of the graph that has the id now (1 edge in the 16 cells of a 4 x 4
// graph whose diagonal counts is 1/16, by hand; the other graph has none).
TEST(NetCacheGraphLookup, ComputationFindsARenamedGraph)
{
    INetCache::Network network = makeNetwork("n", 2);
    network.getGraph(agentGraph("g1"), true)->setEdge(0, 1, 1.0f);
    CMutableNetCache cache(catalogue(), network);
    // Completed again each time (which brings the index up to date) and
    // computed without the store, which keeps values by graph id.
    const auto densityNow = [&cache](const std::string& graph) {
        std::vector<MeasureKey> completed;
        cache.completeKeys({densityOf(graph)}, completed);
        MeasureValue value;
        if (completed.size() != 1 || !cache.compute(completed.front(), value)) return -1.0f;
        return value.graphLevel;
    };
    EXPECT_FLOAT_EQ(densityNow("g0"), 0.0f);
    EXPECT_FLOAT_EQ(densityNow("g1"), 1.0f / 16);
    cache.net().graphs.front().id.id = "g2";
    cache.net().graphs.back().id.id = "G0";
    EXPECT_FLOAT_EQ(densityNow("g0"), 1.0f / 16);
    EXPECT_FLOAT_EQ(densityNow("g2"), 0.0f);
}
