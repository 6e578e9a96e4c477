// The facade's k-shell, structural-holes, Krackhardt, efficiency and
// neighbour methods: each resolves its graph by id and forwards; a missing
// graph gives false. Values are the hand-worked ones of the measures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/model/network.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;
using Facade = CNetMeasuresT<Net>;
namespace gm = kvr::graphmeasures;

kvr::NodeSetID agents()
{
    return kvr::NodeSetID(kvr::Agent, kvr::string_lowercase("agents"));
}

// Source and target are the same set, so these graphs are square, one row and one column per
// agent.
kvr::GraphID graphId(const char* id)
{
    return kvr::GraphID(agents(), agents(), kvr::string_lowercase(id));
}

// Four agents: "cycle" the directed 3-cycle 0 -> 1 -> 2 -> 0 (node 3 alone),
// "pairs" the undirected edges 0-1 and 2-3, "k4" the complete undirected
// graph, "star" the undirected star around 0.
Net makeNetwork()
{
    Net net;
    net.addNodeSet(agents(), 4);
    // Captures the local network by reference, so each call adds one more graph to the object
    // returned below.
    auto add = [&net](const char* id, bool undirected, const std::vector<std::pair<int, int> >& edges) {
        auto g = net.addGraph(graphId(id));
        g->matrixProperties.symmetric = undirected;
        g->matrixProperties.diagonal = false;
        g->matrixProperties.binary = true;
        for (const auto& [a, b] : edges) {
            g->setEdge(a, b, 1);
            // Only undirected graphs get the reverse entry. "cycle" must stay one-way, since the
            // hierarchy and edge betweenness values depend on its direction.
            if (undirected) g->setEdge(b, a, 1);
        }
    };
    add("cycle", false, {{0, 1}, {1, 2}, {2, 0}});
    add("pairs", true, {{0, 1}, {2, 3}});
    add("k4", true, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}});
    add("star", true, {{0, 1}, {0, 2}, {0, 3}});
    return net;
}

TEST(NetMeasuresStructure, GraphLevelValues)
{
    const Net net = makeNetwork();
    const Facade facade(net);
    float value = -1;
    // Within the cycle each reachable pair is reachable both ways, so no one-way pair is left to
    // count as hierarchy.
    ASSERT_TRUE(facade.hierarchy(graphId("cycle"), value));
    EXPECT_FLOAT_EQ(value, 0);
    // Any two cycle nodes have a common node that reaches both; the isolated node 3 does not lower
    // the result.
    ASSERT_TRUE(facade.upperBoundedness(graphId("cycle"), value));
    EXPECT_FLOAT_EQ(value, 1);
    // Two of the six unordered pairs can reach each other, 2/6; fragmentation is the remaining
    // 4/6.
    ASSERT_TRUE(facade.connectedness(graphId("pairs"), value));
    EXPECT_NEAR(value, 1.0 / 3, 1e-6);
    ASSERT_TRUE(facade.fragmentation(graphId("pairs"), value));
    EXPECT_NEAR(value, 2.0 / 3, 1e-6);
    // This measures surplus links, not path length: four connected nodes need 3 edges, "k4" has 6,
    // and the 3 extra are the most possible, so 1 - 3/3 = 0. The distance-based globalEfficiency
    // gives 1 for the same graph.
    ASSERT_TRUE(facade.efficiency(graphId("k4"), value));
    EXPECT_FLOAT_EQ(value, 0);
    ASSERT_TRUE(facade.globalEfficiency(graphId("k4"), value));
    EXPECT_FLOAT_EQ(value, 1);
    // The three neighbours of each node are themselves directly linked.
    ASSERT_TRUE(facade.localEfficiency(graphId("k4"), value));
    EXPECT_FLOAT_EQ(value, 1);
    // Star: leaves at distance 2 from each other; no leaf pair is linked.
    ASSERT_TRUE(facade.globalEfficiency(graphId("star"), value));
    // Of the 12 ordered pairs, 6 join the centre and a leaf at distance 1 and 6 join two leaves,
    // each adding 1/2: 9/12 = 0.75.
    EXPECT_NEAR(value, (6 * 1.0 + 6 * 0.5) / 12, 1e-6);
    ASSERT_TRUE(facade.localEfficiency(graphId("star"), value));
    EXPECT_FLOAT_EQ(value, 0);
}

TEST(NetMeasuresStructure, NodeValues)
{
    const Net net = makeNetwork();
    const Facade facade(net);
    gm::StructuralHolesResult<SF, float> holes;
    // ASSERT stops the test on a refusal, so the indexing below does not run on unfilled vectors.
    ASSERT_TRUE(facade.structuralHoles(graphId("star"), holes));
    // The centre spreads its ties evenly, 1/3 to each leaf, and no leaf adds an indirect path: 3 x
    // (1/3)^2. With no ties among the leaves, none of its 3 contacts is redundant.
    EXPECT_NEAR(holes.constraint[0], 1.0 / 3, 1e-6);
    EXPECT_FLOAT_EQ(holes.effectiveSize[0], 3);

    std::vector<float> values;
    float value = -1;
    // Each node keeps degree 3 inside the whole graph, so none drops out before the 3-shell.
    ASSERT_TRUE(facade.kcore(graphId("k4"), gm::DEGREE_UNDIRECTED, values, value));
    EXPECT_EQ(values, (std::vector<float>{3, 3, 3, 3}));
    EXPECT_FLOAT_EQ(value, 3);

    ASSERT_TRUE(facade.averageNeighborDegree(graphId("star"), gm::DEGREE_UNDIRECTED, gm::DEGREE_UNDIRECTED, values));
    // The centre averages its leaves, (1 + 1 + 1) / 3 = 1; each leaf sees just the centre, of
    // degree 3.
    EXPECT_EQ(values, (std::vector<float>{1, 3, 3, 3}));

    SF out;
    ASSERT_TRUE(facade.edgeBetweennessCentrality(graphId("cycle"), out));
    // The result carries the id of the measured graph, both its name and its node sets.
    EXPECT_EQ(std::string(out.id.id), "cycle");
    EXPECT_TRUE(out.id.isA(graphId("cycle")));
    // 0 -> 1 carries the paths 0 -> 1, 0 -> 2 and 2 -> 1.
    EXPECT_FLOAT_EQ(out.getEdgeValue(0, 1), 3);
}

TEST(NetMeasuresStructure, MissingGraphFails)
{
    const Net net = makeNetwork();
    const Facade facade(net);
    const kvr::GraphID missing = graphId("missing");
    // Passed to eight of the calls below and checked once at the end: a refusal must leave the
    // caller's value as it was.
    float value = -1;
    std::vector<float> values;
    gm::StructuralHolesResult<SF, float> holes;
    SF out;
    EXPECT_FALSE(facade.structuralHoles(missing, holes));
    EXPECT_FALSE(facade.kcore(missing, gm::DEGREE_UNDIRECTED, values, value));
    EXPECT_FALSE(facade.fragmentation(missing, value));
    EXPECT_FALSE(facade.connectedness(missing, value));
    EXPECT_FALSE(facade.hierarchy(missing, value));
    EXPECT_FALSE(facade.upperBoundedness(missing, value));
    EXPECT_FALSE(facade.efficiency(missing, value));
    EXPECT_FALSE(facade.globalEfficiency(missing, value));
    EXPECT_FALSE(facade.localEfficiency(missing, value));
    EXPECT_FALSE(facade.averageNeighborDegree(missing, gm::DEGREE_OUT, gm::DEGREE_OUT, values));
    EXPECT_FALSE(facade.edgeBetweennessCentrality(missing, out));
    EXPECT_EQ(value, -1);
}

}  // namespace
