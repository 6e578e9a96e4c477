// Transitivity, transitive triples and Simmelian ties: hand-worked graphs,
// then NetworkX (karate club) and NumPy (a random directed graph) run at
// test time as references.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/measures/transitivity.h"
#include "measure_test_support.h"
#include "test_support/python_runner.h"

namespace {

using measuretest::Edges;
using measuretest::makeGraph;
using measuretest::SF;
namespace gm = kvr::graphmeasures;

// Checks the share of two-step paths that are closed, the per-node triad counts and the per-node
// Simmelian tie counts against known answers. The tests build a graph, call a library function
// that reports success as a bool and writes its results through reference arguments, then compare
// those arguments. Where success is expected, ASSERT_TRUE ends the test on a refusal, so stale
// outputs are not compared. The helper here flattens a graph into (row, column) pairs in row
// order, which lets recorded edges be compared as a plain vector.
std::vector<std::pair<int, int> > entries(const SF& g)
{
    std::vector<std::pair<int, int> > out;
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it) out.emplace_back(r, it.alter());
    return out;
}

// Going round the cycle, 0->1->2 lacks 0->2, 1->2->0 lacks 1->0 and 2->0->1 lacks 2->1. The
// closing ties that do exist run the other way, so none of the three paths counts as closed.
TEST(Transitivity, DirectedThreeCycleIsOpenAndRecordsItsMissingEdges)
{
    const SF cycle = makeGraph(3, {{0, 1}, {1, 2}, {2, 0}}, false);
    SF missing;
    // No valid ratio is negative, so a call that left this unset could not pass for the expected
    // 0.
    float ratio = -1;
    ASSERT_TRUE(gm::transitivity(cycle, true, missing, ratio));
    EXPECT_EQ(ratio, 0.0f);
    EXPECT_EQ(missing.rows(), 3);
    EXPECT_EQ(missing.cols(), 3);
    const std::vector<std::pair<int, int> > expected = {{0, 2}, {1, 0}, {2, 1}};
    EXPECT_EQ(entries(missing), expected);

    // Without recording, the scratch graph stays empty.
    ASSERT_TRUE(gm::transitivity(cycle, false, missing, ratio));
    // The graph still held three edges from the first call, so this also shows that a call without
    // recording clears what it is given.
    EXPECT_TRUE(entries(missing).empty());
}

TEST(Transitivity, HandWorkedGraphs)
{
    struct Case {
        const char* name;
        int n;
        Edges edges;
        bool undirected;
        float ratio;
        // One count per node. In an undirected graph a triangle counts once for each corner,
        // although it closes two ordered paths from there; in a directed graph the count goes to
        // the node where the closed path starts, hence {1, 0, 0} for the transitive triple.
        std::vector<float> triads;
    };
    // Ordered two-step paths number degree x (degree - 1) at each middle node: the pendant case
    // has degrees 3, 2, 2, 1, giving 6 + 2 + 2 + 0 = 10. With no such path at all the ratio is
    // expected to be 0, not the NaN of 0 / 0.
    const std::vector<Case> cases = {
        {"undirected triangle", 3, {{0, 1}, {1, 2}, {0, 2}}, true, 1.0f, {1, 1, 1}},
        {"path without closure", 3, {{0, 1}, {1, 2}}, true, 0.0f, {0, 0, 0}},
        {"no two-step paths", 4, {{0, 1}, {2, 3}}, false, 0.0f, {0, 0, 0, 0}},
        // The one two-step path 0->1->2 is closed by 0->2.
        {"transitive triple", 3, {{0, 1}, {1, 2}, {0, 2}}, false, 1.0f, {1, 0, 0}},
        // Triangle plus pendant 0-3: 10 ordered two-step paths, the triangle's 6 closed.
        {"triangle with pendant", 4, {{0, 1}, {1, 2}, {0, 2}, {0, 3}}, true, 0.6f, {1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        const SF g = makeGraph(c.n, c.edges, c.undirected);
        float ratio = -1;
        ASSERT_TRUE(gm::transitivity(g, ratio)) << c.name;
        EXPECT_FLOAT_EQ(ratio, c.ratio) << c.name;
        std::vector<float> triads;
        ASSERT_TRUE(gm::triads(g, triads)) << c.name;
        EXPECT_EQ(triads, c.triads) << c.name;
    }
}

TEST(Transitivity, RefusesGraphsThatAreNotOneMode)
{
    SF g(2, 3);
    g.setEdge(0, 1, 1);
    // The 5 x 5 shape and the ratio of 7 are markers: a refused call must leave both outputs as
    // they were.
    SF missing(5, 5);
    float ratio = 7;
    std::vector<float> values;
    EXPECT_FALSE(gm::transitivity(g, true, missing, ratio));
    EXPECT_EQ(ratio, 7);
    EXPECT_EQ(missing.rows(), 5);
    EXPECT_FALSE(gm::triads(g, values));
    float scale = 0;
    EXPECT_FALSE(gm::simmelianTies(g, values, scale));
    // A square graph is not enough here: with one node the scale n - 1 would be 0.
    EXPECT_FALSE(gm::simmelianTies(SF(1, 1), values, scale));
}

// A node's value is the number of its reciprocated partners with whom it shares a third node, all
// three tied both ways. In the mutual triangle node 2 scores 2 for nodes 0 and 1, and its one-way
// tie to 3 adds nothing.
TEST(SimmelianTies, CountsReciprocatedTiesInsideTriangles)
{
    struct Case {
        const char* name;
        int n;
        Edges edges;
        bool undirected;
        std::vector<float> values;
    };
    const std::vector<Case> cases = {
        {"undirected triangle", 3, {{0, 1}, {1, 2}, {0, 2}}, true, {2, 2, 2}},
        {"directed triangle", 3, {{0, 1}, {1, 2}, {0, 2}}, false, {0, 0, 0}},
        {"triangle with pendant", 4, {{0, 1}, {1, 2}, {0, 2}, {0, 3}}, true, {2, 2, 2, 0}},
        // A reciprocated triangle with one extra one-way tie 2->3.
        {"mutual triangle", 4, {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {0, 2}, {2, 0}, {2, 3}}, false, {2, 2, 2, 0}},
        // Two triangles sharing the edge 1-2: that pair is counted once.
        {"two triangles", 4, {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}}, true, {2, 3, 3, 2}},
    };
    for (const Case& c : cases) {
        const SF g = makeGraph(c.n, c.edges, c.undirected);
        std::vector<float> values;
        float scale = 0;
        ASSERT_TRUE(gm::simmelianTies(g, values, scale)) << c.name;
        EXPECT_EQ(values, c.values) << c.name;
        // The scale is the number of other nodes, the most partners a node can have. The values
        // come back undivided: the two triangles give {2, 3, 3, 2} with a scale of 3.
        EXPECT_EQ(scale, static_cast<float>(c.n - 1)) << c.name;
    }
}

TEST(Transitivity, KarateClubMatchesNetworkX)
{
    int n = 0;
    Edges edges;
    const std::vector<std::string> lines =
        measuretest::karateClub(n, edges,
                                "print(repr(nx.transitivity(G)))\n"
                                "t = nx.triangles(G)\n"
                                "print(' '.join(str(t[v]) for v in range(G.number_of_nodes())))\n");
    // Must hold before lines[0] and lines[1] are read; the script prints the ratio on one line and
    // the triangle counts on the next.
    ASSERT_EQ(lines.size(), 2u);
    const SF g = makeGraph(n, edges, true);
    float ratio = 0;
    ASSERT_TRUE(gm::transitivity(g, ratio));
    EXPECT_NEAR(ratio, std::stod(lines[0]), 1e-6);
    std::vector<float> triads;
    ASSERT_TRUE(gm::triads(g, triads));
    const std::vector<double> triangles = measuretest::numbers(lines[1]);
    ASSERT_EQ(triads.size(), triangles.size());
    // Exact comparison is fine because both sides are small whole numbers, which float holds
    // without rounding.
    for (std::size_t i = 0; i < triads.size(); ++i) EXPECT_EQ(triads[i], triangles[i]) << "node " << i;
}

TEST(Transitivity, RandomDirectedGraphMatchesMatrixCounts)
{
    // Reference from the adjacency matrix: two-step paths i->j->k with
    // distinct ends are the off-diagonal cells of A^2; closed ones those
    // where A has i->k as well; triads are the row sums of the closed ones.
    const std::string output = test_support::runPython(
        "import networkx as nx, numpy as np\n"
        "G = nx.gnp_random_graph(60, 0.08, seed=11, directed=True)\n"
        "print('edges', ' '.join('%d %d' % e for e in G.edges()))\n"
        "A = nx.to_numpy_array(G, nodelist=range(60))\n"
        "P = A @ A\n"
        "np.fill_diagonal(P, 0)\n"
        "print('ratio', repr((P * A).sum() / P.sum()))\n"
        "print('triads', ' '.join(str(int(v)) for v in (P * A).sum(axis=1)))\n");
    const auto values = test_support::parseKeyedNumbers(output);
    ASSERT_EQ(values.count("edges"), 1u);
    Edges edges;
    const std::vector<double>& ends = values.at("edges");
    // The edge ends arrive as one flat list, from, to, from, to, so the loop takes two at a time;
    // the i + 1 bound keeps it from reading past an odd end.
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        edges.emplace_back(static_cast<int>(ends[i]), static_cast<int>(ends[i + 1]));
    // The node count is given outright because a node without ties appears in no edge. Row i of
    // the NumPy matrix is node i as well, so the per-node results line up.
    const SF g = makeGraph(60, edges, false);
    float ratio = 0;
    ASSERT_TRUE(gm::transitivity(g, ratio));
    EXPECT_NEAR(ratio, values.at("ratio").at(0), 1e-6);
    std::vector<float> triads;
    ASSERT_TRUE(gm::triads(g, triads));
    const std::vector<double>& expected = values.at("triads");
    ASSERT_EQ(triads.size(), expected.size());
    for (std::size_t i = 0; i < triads.size(); ++i) EXPECT_EQ(triads[i], expected[i]) << "node " << i;
}

}  // namespace
