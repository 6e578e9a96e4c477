// k-core peeling: hand-worked small graphs per degree type, refusals, and
// core numbers against NetworkX's core_number on a random directed graph
// (total degree) computed at test time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/clustering/k_cores.h"
#include "test_support/python_runner.h"
#include "../measures/measure_test_support.h"

namespace {

using measuretest::makeGraph;
using measuretest::SF;
namespace gm = kvr::graphmeasures;
using Cores = CClusterKCoresT<SF>;

// A refused graph must leave results from an earlier run alone: coreSizes is preset to 7, a value
// no call here would produce, and has to survive all three refusals. One node is already too few,
// and a 3 by 2 matrix is refused whatever its size.
TEST(KCores, RefusesTinyOrNonSquareGraphs)
{
    Cores cores;
    cores.coreSizes = {7};
    EXPECT_FALSE(cores.compute(gm::DEGREE_UNDIRECTED, SF(1, 1), SF(1, 1)));
    EXPECT_FALSE(cores.compute(gm::DEGREE_UNDIRECTED, SF(0, 0), SF(0, 0)));
    EXPECT_FALSE(cores.compute(gm::DEGREE_IN, SF(3, 2), SF(3, 2)));
    EXPECT_EQ(cores.coreSizes, std::vector<unsigned>{7});
}

// One row of the table. cores holds the expected core number of each node. Entry k of sizes counts
// the nodes whose core number is at least k, so cores 2, 2, 2, 1 give 4, 4, 3, 0: all four nodes
// for k = 0 and 1, three for k = 2, none for k = 3.
struct Case {
    const char* name;
    int n;
    measuretest::Edges edges;
    bool undirected;
    gm::EDegreeType type;
    std::vector<int> cores;
    std::vector<unsigned> sizes;
};

TEST(KCores, HandWorkedCases)
{
    const std::vector<Case> cases = {
        {"edgeless", 3, {}, true, gm::DEGREE_UNDIRECTED, {0, 0, 0}, {3, 0, 0}},
        {"triangle plus pendant", 4, {{0, 1}, {1, 2}, {0, 2}, {2, 3}}, true, gm::DEGREE_UNDIRECTED,
         {2, 2, 2, 1}, {4, 4, 3, 0}},
        {"undirected path, in type", 3, {{0, 1}, {1, 2}}, true, gm::DEGREE_IN, {1, 1, 1}, {3, 3, 0}},
        {"directed cycle, in type", 3, {{0, 1}, {1, 2}, {2, 0}}, false, gm::DEGREE_IN, {1, 1, 1}, {3, 3, 0}},
        {"isolated node stays 0", 4, {{0, 1}, {1, 2}, {0, 2}}, true, gm::DEGREE_UNDIRECTED, {2, 2, 2, 0},
         {4, 3, 3, 0}},
        {"unknown type counts nothing", 3, {{0, 1}, {1, 2}}, true, gm::DEGREE_ROW, {0, 0, 0}, {3, 0, 0}},
        // Total degrees 3, 2, 2, 1: removing 3 leaves 0 with 2.
        {"directed cycle with a tail, total type", 4, {{0, 1}, {1, 2}, {2, 0}, {3, 0}}, false, gm::DEGREE_TOTAL,
         {2, 2, 2, 1}, {4, 4, 3, 0}},
        // Out type peels along the transpose: every node points at one other.
        {"directed cycle with a tail, out type", 4, {{0, 1}, {1, 2}, {2, 0}, {3, 0}}, false, gm::DEGREE_OUT,
         {1, 1, 1, 1}, {4, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SF g = makeGraph(c.n, c.edges, c.undirected);
        SF t;
        kvr::graphalgs::transpose(g, t);
        Cores cores;
        // The third argument is the transpose of the second. An undirected graph is its own
        // transpose, so g is passed twice and t goes unused; a directed graph needs t for its
        // links in the other direction.
        ASSERT_TRUE(cores.compute(c.type, g, c.undirected ? g : t));
        // groupOf holds the core number itself, not an arbitrary group id, so it can be compared
        // value by value.
        EXPECT_EQ(cores.cores.groupOf, c.cores);
        EXPECT_EQ(cores.coreSizes, c.sizes);
    }
}

TEST(KCores, CompleteDirectedGraphTotalCoreExceedsNodeCount)
{
    // Every node has total degree 2(n - 1) = 4 with n = 3: the core numbers
    // outgrow n, and so does the core-size list.
    const SF g = makeGraph(3, {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}}, false);
    SF t;
    kvr::graphalgs::transpose(g, t);
    Cores cores;
    ASSERT_TRUE(cores.compute(gm::DEGREE_TOTAL, g, t));
    EXPECT_EQ(cores.cores.groupOf, (std::vector<int>{4, 4, 4}));
    // No node has a degree below 4, so peeling removes nothing until k passes 4 and all three
    // nodes count for k = 0 to 4. That makes five entries for three nodes: a list sized by n alone
    // would be too short.
    EXPECT_EQ(cores.coreSizes, (std::vector<unsigned>{3, 3, 3, 3, 3}));
}

TEST(KCores, TotalDegreeMatchesNetworkXOnRandomDigraph)
{
    // NetworkX takes in-degree plus out-degree as the degree of a directed graph, which is what
    // DEGREE_TOTAL is checked against. The fixed seed keeps the graph the same from run to run.
    const std::string out = test_support::runPython(
        "import networkx as nx\n"
        "G = nx.gnp_random_graph(40, 0.08, seed=7, directed=True)\n"
        "print('edges', ' '.join('%d %d' % e for e in G.edges()))\n"
        "c = nx.core_number(G)\n"
        "print('cores', ' '.join(str(c[v]) for v in range(40)))\n");
    const auto values = test_support::parseKeyedNumbers(out);
    // Both keys are checked first because at() below throws on a missing one.
    ASSERT_TRUE(values.count("edges") && values.count("cores"));
    const std::vector<double>& ends = values.at("edges");
    measuretest::Edges edges;
    // The edge ends arrive as one flat list, so 0 5 2 3 becomes the links 0-5 and 2-3. The bound i
    // + 1 keeps an unpaired last number from being read past the end.
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        edges.emplace_back(static_cast<int>(ends[i]), static_cast<int>(ends[i + 1]));
    const SF g = makeGraph(40, edges, false);
    SF t;
    kvr::graphalgs::transpose(g, t);
    Cores cores;
    ASSERT_TRUE(cores.compute(gm::DEGREE_TOTAL, g, t));
    const std::vector<double>& expected = values.at("cores");
    // Stops the test before the loop indexes expected up to 39.
    ASSERT_EQ(expected.size(), 40u);
    for (int v = 0; v < 40; ++v) EXPECT_EQ(cores.cores.groupOf[v], static_cast<int>(expected[v])) << v;
}

}  // namespace
