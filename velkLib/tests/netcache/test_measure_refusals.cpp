// The reason a computation refuses a key reaches the cache with the refusal,
// on the calling thread and from concurrent workers alike, and is kept for
// the key only: strong components of an undirected graph, information
// centrality of two unlinked pairs (a singular matrix), and a key that has a
// value (no reason). Every family of measures says why it refuses a graph
// between two node classes, a graph without nodes, a negative link value or
// a network that lacks a graph it needs.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kelvra/progress.h"
#include "netcache_test_support.h"

using netcache_test::agentGraph;
using netcache_test::agents;
using netcache_test::catalogue;

namespace {

// Four agents: "pairs" links 0-1 and 2-3 both ways, marked undirected.
INetCache::Network pairsNetwork()
{
    INetCache::Network network;
    network.id = "n";
    network.addNodeSet(agents(), 4);
    auto graph = network.addGraph(agentGraph("pairs"), 4, 4);
    for (const auto& [a, b] : std::vector<std::pair<int, int> >{{0, 1}, {1, 0}, {2, 3}, {3, 2}})
        graph->setEdge(a, b, 1);
    graph->matrixProperties.symmetric = true;
    return network;
}

TEST(MeasureRefusals, TheCacheKeepsWhyAKeyHasNoValue)
{
    const MeasureKey strong("strongComponentCount", agentGraph("pairs"));
    const MeasureKey information("informationCentrality", agentGraph("pairs"));
    const MeasureKey density("density", agentGraph("pairs"));
    const std::string strongReason =
        "strong components are defined on directed graphs only, and the graph is undirected: none of its "
        "links runs one way only (its property treatAsSymmetric false keeps the direction its file gives)";
    const std::string informationReason =
        "its matrix is singular and has no inverse: the nodes with links form 2 components, and information "
        "centrality needs them connected";
    for (const bool concurrent : {false, true}) {
        SCOPED_TRACE(concurrent ? "concurrent" : "one at a time");
        CNetCache cache(catalogue(), pairsNetwork());
        std::ostringstream sink;
        velk::CProgress progress(&sink);
        if (concurrent) {
            ASSERT_TRUE(
                cache.getOrComputeMeasuresInParallel({strong, information, density}, false, progress));
        } else {
            for (const MeasureKey& key : {strong, information, density}) {
                std::vector<INetCache::StorePosition> positions;
                cache.getOrComputeMeasure(key, positions);
            }
        }
        INetCache::StorePosition position;
        EXPECT_FALSE(cache.get(strong, position));
        EXPECT_FALSE(cache.get(information, position));
        ASSERT_TRUE(cache.get(density, position));
        EXPECT_EQ(cache.refusalOf(strong), strongReason);
        EXPECT_EQ(cache.refusalOf(information), informationReason);
        EXPECT_EQ(cache.refusalOf(density), "");
    }
}

}  // namespace

namespace {

kvr::NodeSetID tasks()
{
    return kvr::NodeSetID(kvr::NodeSetType("task"), "task");
}

MeasureKey overall(const std::string& id)
{
    MeasureKey key(id);
    key.input.metaMatrix = true;
    return key;
}

// "at": three agents by two tasks.
INetCache::Network twoModeNetwork()
{
    INetCache::Network network;
    network.id = "twoMode";
    network.addNodeSet(agents(), 3);
    network.addNodeSet(tasks(), 2);
    auto graph = network.addGraph(kvr::GraphID(agents(), tasks(), "at"), 3, 2);
    graph->setEdge(0, 0, 1);
    graph->setEdge(1, 1, 1);
    return network;
}

// "none": an agent node set without nodes. It reads as undirected, as a
// graph without links does after loading, whatever its file declared.
INetCache::Network emptyNetwork()
{
    INetCache::Network network;
    network.id = "empty";
    network.addNodeSet(agents(), 0);
    network.addGraph(agentGraph("none"), 0, 0)->matrixProperties.symmetric = true;
    return network;
}

// "signed": a directed four-cycle 0 -> 1 -> 2 -> 3 -> 0 whose link 1 -> 2 is
// -2; "other": 0 -> 2.
INetCache::Network negativeNetwork()
{
    INetCache::Network network;
    network.id = "signed";
    network.addNodeSet(agents(), 4);
    auto graph = network.addGraph(agentGraph("signed"), 4, 4);
    graph->setEdge(0, 1, 1);
    graph->setEdge(1, 2, -2);
    graph->setEdge(2, 3, 1);
    graph->setEdge(3, 0, 1);
    network.addGraph(agentGraph("other"), 4, 4)->setEdge(0, 2, 1);
    return network;
}

}  // namespace

TEST(MeasureRefusals, EveryFamilySaysWhyItRefusesTheGraph)
{
    const kvr::GraphID twoMode(agents(), tasks(), "at");
    const kvr::GraphID empty = agentGraph("none");
    const kvr::GraphID negative = agentGraph("signed");
    const std::string notSquare = "the graph is not square: its rows are agent and its columns task";
    const std::string noNodes = "the graph has no nodes";
    const std::string negativeValue = "the graph has a negative link value";
    MeasureKey twoGraphs("reciprocity", negative);
    twoGraphs.input.graphs.insert(agentGraph("other"));

    struct Case {
        INetCache::Network (*network)();
        MeasureKey key;
        std::string reason;
    };
    const std::vector<Case> cases = {
        // Measures of one node set, given a graph between two classes.
        {twoModeNetwork, MeasureKey("closenessCentrality", twoMode), notSquare},
        {twoModeNetwork, MeasureKey("katzCentrality", twoMode), notSquare},
        {twoModeNetwork, MeasureKey("bonacichPowerCentrality", twoMode), notSquare},
        {twoModeNetwork, MeasureKey("eigenvectorCentrality", twoMode), notSquare},
        {twoModeNetwork, MeasureKey("pageRankCentrality", twoMode), notSquare},
        {twoModeNetwork, MeasureKey("informationCentrality", twoMode), notSquare},
        {twoModeNetwork, MeasureKey("hierarchy", twoMode), notSquare},
        {twoModeNetwork, MeasureKey("strongComponentCount", twoMode), notSquare},
        // A measure of any graph whose computation needs one node set.
        {twoModeNetwork, MeasureKey("isolateCount", twoMode), notSquare},
        // A node set without nodes.
        {emptyNetwork, MeasureKey("closenessCentrality", empty), noNodes},
        {emptyNetwork, MeasureKey("betweennessCentrality", empty), noNodes},
        {emptyNetwork, MeasureKey("eigenvectorCentrality", empty), noNodes},
        {emptyNetwork, MeasureKey("pageRankCentrality", empty), noNodes},
        {emptyNetwork, MeasureKey("katzCentrality", empty), noNodes},
        {emptyNetwork, MeasureKey("strongComponentCount", empty), noNodes},
        {emptyNetwork, MeasureKey("distance", empty), noNodes},
        {emptyNetwork, MeasureKey("interdependence", empty), noNodes},
        {emptyNetwork, MeasureKey("totalDegreeCentrality", empty), noNodes},
        // A negative link value, where lengths or searches refuse one.
        {negativeNetwork, MeasureKey("closenessCentrality", negative), negativeValue},
        {negativeNetwork, MeasureKey("betweennessCentrality", negative), negativeValue},
        {negativeNetwork, MeasureKey("distance", negative), negativeValue},
        {negativeNetwork, MeasureKey("diffusion", negative), negativeValue},
        {negativeNetwork, MeasureKey("globalEfficiency", negative), negativeValue},
        {negativeNetwork, MeasureKey("edgeBetweennessCentrality", negative), negativeValue},
        {negativeNetwork, MeasureKey("contributionCentrality", negative), negativeValue},
        {negativeNetwork, MeasureKey("weakBoundarySpanner", negative), negativeValue},
        {negativeNetwork, MeasureKey("strongComponentCount", negative), negativeValue},
        // A measure whose values are kept under its one graph, given two.
        {negativeNetwork, twoGraphs, "the measure takes one graph, and 2 were given"},
        // A graph the measure needs and the network lacks.
        {negativeNetwork, overall("congruenceAgentKnowledgeNeeds"),
         "the network has no agent x knowledge graph"},
        {negativeNetwork, MeasureKey("spatialClosenessCentrality", negative),
         "the network has no agent x location graph"},
        {negativeNetwork, overall("performanceAsAccuracy"),
         "the network has neither agent x knowledge and knowledge x task graphs nor agent x resource and "
         "resource x task graphs"},
        {negativeNetwork, overall("agentSocioEconomicPower"),
         "no graph of the measure names an agent node set"},
        {twoModeNetwork, overall("personnelCost"),
         "the network has no agent x agent graph, and no graph of the measure names an agent node set"},
    };
    for (const bool concurrent : {false, true}) {
        for (INetCache::Network (*network)() : {twoModeNetwork, emptyNetwork, negativeNetwork}) {
            CNetCache cache(catalogue(), network());
            SCOPED_TRACE(cache.net().id + (concurrent ? ", concurrent" : ", one at a time"));
            std::vector<MeasureKey> keys;
            for (const Case& c : cases)
                if (c.network == network) keys.push_back(c.key);
            if (concurrent) {
                std::ostringstream sink;
                velk::CProgress progress(&sink);
                cache.getOrComputeMeasuresInParallel(keys, false, progress);
            } else {
                for (const MeasureKey& key : keys) {
                    std::vector<INetCache::StorePosition> positions;
                    cache.getOrComputeMeasure(key, positions);
                }
            }
            for (const Case& c : cases) {
                if (c.network != network) continue;
                INetCache::StorePosition position;
                EXPECT_FALSE(cache.get(c.key, position)) << c.key.id;
                EXPECT_EQ(cache.refusalOf(c.key), c.reason) << c.key.id;
            }
        }
    }
}
