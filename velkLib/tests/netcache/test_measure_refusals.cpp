// The reason a computation refuses a key reaches the cache with the refusal,
// on the calling thread and from concurrent workers alike, and is kept for
// the key only: strong components of an undirected graph, information
// centrality of two unlinked pairs (a singular matrix), and a key that has a
// value (no reason).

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
        "strong components are defined on directed graphs only, and the graph is undirected";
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
