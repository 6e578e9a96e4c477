// k-shell and Burt's structural holes: hand-worked stars and triangles, the
// directed tie of summed strength, refusals, and values against NetworkX at
// test time (core_number, constraint and effective_size on the karate club
// and on an irregular weighted graph, where Burt's constraint normalises each
// indirect path by the intermediary's own total).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kelvra/measures/structural_holes.h"
#include "measure_test_support.h"
#include "test_support/python_runner.h"

namespace {

using measuretest::makeGraph;
using measuretest::SF;
namespace gm = kvr::graphmeasures;
using Result = gm::StructuralHolesResult<SF, float>;

using measuretest::WeightedEdge;
using measuretest::makeWeightedGraph;

TEST(KShell, UndirectedAndDirectedForms)
{
    std::vector<float> shell, size;
    ASSERT_TRUE(gm::k_shell(makeGraph(4, {{0, 1}, {1, 2}, {0, 2}, {2, 3}}, true), gm::DEGREE_UNDIRECTED, shell,
                            size));
    EXPECT_EQ(shell, (std::vector<float>{2, 2, 2, 1}));
    EXPECT_EQ(size, (std::vector<float>{3, 3, 3, 4}));
    // A directed graph asked for the undirected type is symmetrised first:
    // the directed triangle becomes a 2-core.
    ASSERT_TRUE(gm::k_shell(makeGraph(3, {{0, 1}, {1, 2}, {2, 0}}, false), gm::DEGREE_UNDIRECTED, shell, size));
    EXPECT_EQ(shell, (std::vector<float>{2, 2, 2}));
    EXPECT_FALSE(gm::k_shell(makeGraph(1, {}, true), gm::DEGREE_UNDIRECTED, shell, size));
}

TEST(StructuralHoles, HandWorked)
{
    Result r;
    // Star centre: three unrelated alters of a third each.
    ASSERT_TRUE(gm::structuralHoles(makeGraph(4, {{0, 1}, {0, 2}, {0, 3}}, true), r));
    EXPECT_FLOAT_EQ(r.degree[0], 3);
    EXPECT_FLOAT_EQ(r.redundancy[0], 0);
    EXPECT_FLOAT_EQ(r.effectiveSize[0], 3);
    EXPECT_FLOAT_EQ(r.efficiency[0], 1);
    EXPECT_NEAR(r.constraint[0], 1.0 / 3, 1e-6);
    EXPECT_FLOAT_EQ(r.constraint[1], 1);  // a leaf depends on its only tie
    EXPECT_TRUE(r.redundancyGraph.rows() == 0 && r.constraintGraph.rows() == 0);

    // Triangle: (1/2 + 1/4)^2 per alter.
    ASSERT_TRUE(gm::structuralHoles(makeGraph(3, {{0, 1}, {1, 2}, {0, 2}}, true), r));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(r.degree[i], 2);
        EXPECT_FLOAT_EQ(r.redundancy[i], 1);
        EXPECT_FLOAT_EQ(r.effectiveSize[i], 1);
        EXPECT_FLOAT_EQ(r.efficiency[i], 0.5);
        EXPECT_FLOAT_EQ(r.constraint[i], 1.125);
    }

    // An isolated node: all zero.
    ASSERT_TRUE(gm::structuralHoles(makeGraph(3, {{0, 1}}, true), r));
    EXPECT_EQ(r.degree[2] + r.effectiveSize[2] + r.efficiency[2] + r.redundancy[2] + r.constraint[2], 0);

    EXPECT_FALSE(gm::structuralHoles(SF(2, 3), r));
}

TEST(StructuralHoles, DirectedPairIsOneTieOfSummedStrength)
{
    // 0 -> 1 (2), 1 -> 0 (3), 1 -> 2 (5): node 1 has ties of 5 and 5.
    const SF g = makeWeightedGraph(3, {{0, 1, 2}, {1, 0, 3}, {1, 2, 5}}, false);
    gm::StructuralHolesData<SF, float> data(g);
    EXPECT_FLOAT_EQ(data.inverseTotal[1], 0.1f);
    EXPECT_FLOAT_EQ(data.inverseMaximum[1], 0.2f);
    gm::StructuralHolesNodeResult<float> node;
    gm::structuralHoles(data, 1, node);
    EXPECT_FLOAT_EQ(node.degree, 2);
    EXPECT_FLOAT_EQ(node.constraint, 0.5f);  // 2 x (5/10)^2
}

// Runs `code` on G built from the edge list and returns the keyed numbers.
std::map<std::string, std::vector<double> > networkx(const std::vector<WeightedEdge>& edges, const std::string& code)
{
    std::string list;
    for (const WeightedEdge& e : edges)
        list += "(" + std::to_string(e.from) + "," + std::to_string(e.to) + "," + std::to_string(e.value) + "),";
    return test_support::parseKeyedNumbers(test_support::runPython("import networkx as nx\n"
                                                                   "G = nx.Graph()\n"
                                                                   "G.add_weighted_edges_from([" +
                                                                   list + "])\n" + code));
}

const char* const kPrintBurt =
    "n = G.number_of_nodes()\n"
    "c = nx.constraint(G, weight=W)\n"
    "e = nx.effective_size(G, weight=W)\n"
    "print('constraint', ' '.join(repr(c[v]) for v in range(n)))\n"
    "print('effective', ' '.join(repr(e[v]) for v in range(n)))\n";

void expectBurt(const SF& g, const std::map<std::string, std::vector<double> >& ref)
{
    Result r;
    ASSERT_TRUE(gm::structuralHoles(g, r));
    const std::vector<double>& c = ref.at("constraint");
    const std::vector<double>& e = ref.at("effective");
    ASSERT_EQ(c.size(), static_cast<std::size_t>(g.rows()));
    for (int v = 0; v < g.rows(); ++v) {
        EXPECT_NEAR(r.constraint[v], c[v], 1e-5) << "constraint of " << v;
        EXPECT_NEAR(r.effectiveSize[v], e[v], 1e-4) << "effective size of " << v;
    }
}

TEST(StructuralHoles, MatchesNetworkXOnKarate)
{
    int n = 0;
    measuretest::Edges edges;
    const std::vector<std::string> lines = measuretest::karateClub(
        n, edges,
        std::string("W = None\n") + kPrintBurt + "k = nx.core_number(G)\nprint('core', ' '.join(str(k[v]) for v in range(n)))\n");
    ASSERT_GT(n, 0);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const auto ref = test_support::parseKeyedNumbers(text);
    const SF g = makeGraph(n, edges, true);
    expectBurt(g, ref);

    std::vector<float> shell, size;
    ASSERT_TRUE(gm::k_shell(g, gm::DEGREE_UNDIRECTED, shell, size));
    ASSERT_EQ(ref.at("core").size(), shell.size());
    for (std::size_t v = 0; v < shell.size(); ++v) EXPECT_EQ(shell[v], ref.at("core")[v]) << v;
}

TEST(StructuralHoles, MatchesBurtOnIrregularWeightedGraph)
{
    // Neighbours with unequal totals: here the indirect term depends on
    // which node's total normalises it.
    const std::vector<WeightedEdge> edges = {{0, 1, 3},   {0, 2, 1},   {0, 3, 2.5f}, {1, 2, 4},
                                             {1, 4, 0.5f}, {2, 3, 2},  {2, 5, 7},    {3, 5, 1.5f},
                                             {4, 5, 2},   {5, 6, 1},   {3, 6, 5},    {0, 6, 0.25f}};
    expectBurt(makeWeightedGraph(7, edges, true), networkx(edges, std::string("W = 'weight'\n") + kPrintBurt));
}

}  // namespace
