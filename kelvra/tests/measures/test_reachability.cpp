// Reachability graph and Krackhardt's measures on hand-worked graphs, and
// global and local efficiency against NetworkX at test time (karate club
// and a random directed graph taken undirected).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvra/measures/reachability.h"
#include "measure_test_support.h"
#include "test_support/python_runner.h"

namespace {

using measuretest::makeGraph;
using measuretest::SF;
namespace gm = kvr::graphmeasures;

// Returns the columns of row r in stored order, so comparing with a literal list checks the order
// of the row as well as its content.
std::vector<int> row(const SparseMatrixT<bool>& m, int r)
{
    std::vector<int> out;
    for (auto it = m.edgesBegin(r); it != m.edgesEnd(r); ++it) out.push_back(it->column);
    return out;
}

TEST(Reachability, RowsCountsAndTranspose)
{
    // 0 -> 1 -> 2 with a self-loop on 2 and a stored zero 2 -> 0 (an edge
    // for reachability).
    SF g = makeGraph(4, {{0, 1}, {1, 2}, {2, 2}}, false);
    // The zero-valued edge closes the cycle 0 -> 1 -> 2 -> 0. If it were skipped, the rows would
    // be {1, 2}, {2} and {} instead of the three pairs expected below.
    g.setEdge(2, 0, 0.0f);
    CReachabilityGraph r;
    ASSERT_TRUE(r.compute(g));
    // No node appears in its own row, although each of 0, 1 and 2 lies on the cycle and node 2
    // also has a self-loop.
    EXPECT_EQ(row(r, 0), (std::vector<int>{1, 2}));
    EXPECT_EQ(row(r, 1), (std::vector<int>{0, 2}));
    EXPECT_EQ(row(r, 2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(row(r, 3).empty());
    std::vector<int> counts;
    gm::edgeCount(r, counts);
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 2, 0}));

    // The same r is computed again for a smaller graph, so nothing of the four-node result may
    // remain. In the transpose, row 2 lists the nodes that reach 2, and row 0 is empty because
    // nothing reaches 0.
    ASSERT_TRUE(r.compute(makeGraph(3, {{0, 1}, {1, 2}}, false)));
    CReachabilityGraph t;
    matrix::transpose(r, t);
    EXPECT_TRUE(row(t, 0).empty());
    EXPECT_EQ(row(t, 2), (std::vector<int>{0, 1}));

    // A graph that is not square and a graph without nodes are both refused with false.
    EXPECT_FALSE(r.compute(SF(2, 3)));
    EXPECT_FALSE(r.compute(SF(0, 0)));
}

// One graph with the four values expected of it; name only labels failures.
struct Case {
    const char* name;
    SF graph;
    float hierarchy, upper, efficiency, connectedness;
};

TEST(Krackhardt, HandWorked)
{
    // Two worked rows: with two sources and one sink, the sources share no ancestor, which is 1
    // unbounded pair of at most (3 - 1)(3 - 2)/2 = 1, so upper is 0. K4 has 6 links where 3 would
    // connect it, and 3 surplus links of at most 3 give efficiency 0. Two separate edges connect 2
    // of 6 pairs, hence 1/3.
    const std::vector<Case> cases = {
        {"chain", makeGraph(3, {{0, 1}, {1, 2}}, false), 1, 1, 1, 1},
        {"3-cycle", makeGraph(3, {{0, 1}, {1, 2}, {2, 0}}, false), 0, 1, 0, 1},
        {"two sources, one sink", makeGraph(3, {{0, 2}, {1, 2}}, false), 1, 0, 1, 1},
        {"undirected path", makeGraph(3, {{0, 1}, {1, 2}}, true), 0, 1, 1, 1},
        {"complete K4", makeGraph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, true), 0, 1, 0, 1},
        {"two separate edges", makeGraph(4, {{0, 1}, {2, 3}}, true), 0, 1, 1, 1.0f / 3},
        {"edgeless directed", makeGraph(3, {}, false), 1, 1, 1, 0},
        // A chain 3 -> 4 -> 5 -> 0 branching to 1 and 2: node 3 reaches every
        // other node, so every pair is bounded.
        {"tree under one root", makeGraph(6, {{3, 4}, {4, 5}, {5, 0}, {0, 1}, {0, 2}}, false), 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Adds the case name to each failure, since the assertions are shared by the whole table.
        SCOPED_TRACE(c.name);
        float value = -1;
        ASSERT_TRUE(gm::hierarchy(c.graph, value));
        EXPECT_NEAR(value, c.hierarchy, 1e-6);
        ASSERT_TRUE(gm::upperBoundedness(c.graph, value));
        EXPECT_NEAR(value, c.upper, 1e-6);
        ASSERT_TRUE(gm::efficiency(c.graph, value));
        EXPECT_NEAR(value, c.efficiency, 1e-6);
        ASSERT_TRUE(gm::connectedness(c.graph, value));
        EXPECT_NEAR(value, c.connectedness, 1e-6);
    }
}

TEST(Krackhardt, UpperBoundednessCountsEachUnboundedPair)
{
    // One component: 0 -> 1, 0 -> 2, 3 -> 2, 4 -> 3. Only 0 and 4 have no
    // ancestor; they bound {0, 1, 2} and {2, 3, 4}. Of the 10 pairs, (0,3),
    // (0,4), (1,3) and (1,4) share a descendant but no ancestor: 4 unbounded
    // of a maximum (5 - 1)(5 - 2)/2 = 6.
    const SF g = makeGraph(5, {{0, 1}, {0, 2}, {3, 2}, {4, 3}}, false);
    // These overloads take a reachability graph computed beforehand, so one r serves both
    // measures; it has to come from the same g.
    CReachabilityGraph r;
    ASSERT_TRUE(r.compute(g));
    float value = -1;
    ASSERT_TRUE(gm::upperBoundedness(g, r, value));
    EXPECT_NEAR(value, 1 - 4.0 / 6, 1e-6);
    // Hierarchy stays 1 because no two nodes reach each other.
    ASSERT_TRUE(gm::hierarchy(g, r, value));
    EXPECT_FLOAT_EQ(value, 1);
}

TEST(Krackhardt, Refusals)
{
    // -1 is a marker that the last check looks for: a refused call must leave its output
    // untouched.
    float value = -1;
    EXPECT_FALSE(gm::connectedness(makeGraph(1, {}, true), value));
    SF bimodal(2, 3);
    // Gives rows and columns different node sets, on top of the unequal dimensions 2 and 3.
    bimodal.id = kvr::GraphID(kvr::NodeSetID(kvr::Agent, kvr::string_lowercase("a")),
                              kvr::NodeSetID(kvr::Knowledge, kvr::string_lowercase("k")),
                              kvr::string_lowercase("g"));
    EXPECT_FALSE(gm::hierarchy(bimodal, value));
    EXPECT_FALSE(gm::upperBoundedness(bimodal, value));
    EXPECT_FALSE(gm::efficiency(bimodal, value));
    EXPECT_FALSE(gm::localEfficiency(bimodal, value));
    EXPECT_FALSE(gm::localEfficiency(makeGraph(1, {}, true), value));
    EXPECT_EQ(value, -1);
}

TEST(Efficiency, MatchesNetworkX)
{
    int n = 0;
    measuretest::Edges edges;
    // The call fills n and edges and returns what the extra script line prints, so both must be
    // read only after it.
    const std::vector<std::string> lines = measuretest::karateClub(
        n, edges, "print(repr(nx.global_efficiency(G)), repr(nx.local_efficiency(G)))\n");
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<double> karate = measuretest::numbers(lines[0]);
    const SF g = makeGraph(n, edges, true);
    float global = -1, local = -1;
    ASSERT_TRUE(gm::globalEfficiency(g, global));
    ASSERT_TRUE(gm::localEfficiency(g, local));
    // The references are doubles while the measures return float, hence the loose tolerance.
    EXPECT_NEAR(global, karate[0], 1e-5);
    EXPECT_NEAR(local, karate[1], 1e-5);

    // A directed graph is taken undirected (by maximum), several components.
    const auto ref = test_support::parseKeyedNumbers(test_support::runPython(
        "import networkx as nx\n"
        "D = nx.gnp_random_graph(30, 0.07, seed=3, directed=True)\n"
        "print('edges', ' '.join('%d %d' % e for e in D.edges()))\n"
        "U = D.to_undirected()\n"
        "print('eff', repr(nx.global_efficiency(U)), repr(nx.local_efficiency(U)))\n"));
    measuretest::Edges directed;
    // A flat list u v u v ..., read two numbers at a time. The test i + 1 < size also holds up for
    // an empty list, where size - 1 would wrap around.
    const std::vector<double>& ends = ref.at("edges");
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        directed.emplace_back(static_cast<int>(ends[i]), static_cast<int>(ends[i + 1]));
    // The node count is passed as 30 and not taken from the edges, so nodes without edges still
    // count in the averages. The graph stays directed here, while the reference is computed on the
    // undirected U.
    const SF d = makeGraph(30, directed, false);
    ASSERT_TRUE(gm::globalEfficiency(d, global));
    ASSERT_TRUE(gm::localEfficiency(d, local));
    EXPECT_NEAR(global, ref.at("eff")[0], 1e-5);
    EXPECT_NEAR(local, ref.at("eff")[1], 1e-5);
}

}  // namespace
