// Neighbour, path and fragmentation measures: hand-worked stars and paths,
// and average neighbour degree and edge betweenness against NetworkX at test
// time (karate club; a random directed graph; a weighted graph).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kelvra/measures/neighbour_measures.h"
#include "measure_test_support.h"
#include "test_support/python_runner.h"

namespace {

using measuretest::makeGraph;
using measuretest::SF;
namespace gm = kvr::graphmeasures;

// Turns a flat list of node numbers into pairs: 0 1 1 2 becomes (0, 1) and (1, 2). Testing i + 1
// against the size keeps an empty list from underflowing and drops an unpaired last number.
measuretest::Edges edgeList(const std::vector<double>& ends)
{
    measuretest::Edges edges;
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        edges.emplace_back(static_cast<int>(ends[i]), static_cast<int>(ends[i + 1]));
    return edges;
}

TEST(AverageNeighborDegree, StarAndIsolate)
{
    // The hub 0 has three neighbours of degree 1, so its mean is 1. Each leaf sees only the hub,
    // of degree 3, and node 4 has no neighbours and gets 0.
    const SF star = makeGraph(5, {{0, 1}, {0, 2}, {0, 3}}, true);
    std::vector<float> values;
    std::map<unsigned, float> byDegree;
    // The map holds the mean per degree class: degree 0 gives 0, degree 1 gives 3 and degree 3
    // gives 1.
    ASSERT_TRUE(gm::averageNeighborDegree(star, gm::DEGREE_UNDIRECTED, gm::DEGREE_UNDIRECTED, values, byDegree));
    EXPECT_EQ(values, (std::vector<float>{1, 3, 3, 3, 0}));
    EXPECT_EQ(byDegree, (std::map<unsigned, float>{{0, 0}, {1, 3}, {3, 1}}));
    // A non-square graph is refused, and so is the directed graph below when an undirected degree
    // is paired with an out-degree.
    EXPECT_FALSE(gm::averageNeighborDegree(SF(2, 3), gm::DEGREE_OUT, gm::DEGREE_OUT, values));
    EXPECT_FALSE(gm::averageNeighborDegree(makeGraph(3, {{0, 1}}, false), gm::DEGREE_UNDIRECTED,
                                           gm::DEGREE_OUT, values));
}

TEST(AverageNeighborDegree, MatchesNetworkX)
{
    int n = 0;
    measuretest::Edges edges;
    // The call fills n and edges, from which the graph under test is built, and returns the lines
    // printed by the appended script: one value per node, then degree and mean pairs.
    const std::vector<std::string> lines = measuretest::karateClub(
        n, edges,
        "k = nx.average_neighbor_degree(G)\n"
        "print(' '.join(repr(k[v]) for v in range(34)))\n"
        "c = nx.average_degree_connectivity(G)\n"
        "print(' '.join('%d %r' % (d, c[d]) for d in sorted(c)))\n");
    ASSERT_EQ(lines.size(), 2u);
    std::vector<float> values;
    std::map<unsigned, float> byDegree;
    ASSERT_TRUE(gm::averageNeighborDegree(makeGraph(n, edges, true), gm::DEGREE_UNDIRECTED, gm::DEGREE_UNDIRECTED,
                                          values, byDegree));
    const std::vector<double> expected = measuretest::numbers(lines[0]);
    ASSERT_EQ(expected.size(), values.size());
    for (std::size_t v = 0; v < values.size(); ++v) EXPECT_NEAR(values[v], expected[v], 1e-5) << v;
    const std::vector<double> classes = measuretest::numbers(lines[1]);
    // Each class takes two numbers on the line, hence the factor 2. The size is checked before the
    // loop because operator[] on the map would insert a 0 for a degree it lacks.
    ASSERT_EQ(classes.size(), 2 * byDegree.size());
    for (std::size_t i = 0; i + 1 < classes.size(); i += 2)
        EXPECT_NEAR(byDegree[static_cast<unsigned>(classes[i])], classes[i + 1], 1e-5) << classes[i];

    // Directed: successors with out-degrees, predecessors with in-degrees.
    const auto ref = test_support::parseKeyedNumbers(test_support::runPython(
        "import networkx as nx\n"
        "D = nx.gnp_random_graph(25, 0.12, seed=11, directed=True)\n"
        "print('edges', ' '.join('%d %d' % e for e in D.edges()))\n"
        "o = nx.average_neighbor_degree(D, source='out', target='out')\n"
        "i = nx.average_neighbor_degree(D, source='in', target='in')\n"
        "print('out', ' '.join(repr(o[v]) for v in range(25)))\n"
        "print('in', ' '.join(repr(i[v]) for v in range(25)))\n"));
    const SF d = makeGraph(25, edgeList(ref.at("edges")), false);
    ASSERT_TRUE(gm::averageNeighborDegree(d, gm::DEGREE_OUT, gm::DEGREE_OUT, values));
    for (int v = 0; v < 25; ++v) EXPECT_NEAR(values[v], ref.at("out")[v], 1e-5) << "out " << v;
    ASSERT_TRUE(gm::averageNeighborDegree(d, gm::DEGREE_IN, gm::DEGREE_IN, values));
    for (int v = 0; v < 25; ++v) EXPECT_NEAR(values[v], ref.at("in")[v], 1e-5) << "in " << v;
}

TEST(EdgeBetweenness, DirectedPathAndRefusals)
{
    SF out;
    // Values are unnormalised path counts. Edge 0->1 lies on the paths 0->1 and 0->1->2, and edge
    // 1->2 on 1->2 and 0->1->2, so both get 2.
    ASSERT_TRUE(gm::edgeBetweennessCentrality(makeGraph(3, {{0, 1}, {1, 2}}, false), out));
    EXPECT_EQ(out.rows(), 3);
    EXPECT_FLOAT_EQ(out.getEdgeValue(0, 1), 2);
    EXPECT_FLOAT_EQ(out.getEdgeValue(1, 2), 2);
    // Two nodes are too few: the call returns false even though the graph has an edge.
    EXPECT_FALSE(gm::edgeBetweennessCentrality(makeGraph(2, {{0, 1}}, false), out));
}

// Compares every edge with NetworkX's unnormalised values; an undirected
// edge gets the two directions' sum, which NetworkX halves.
void expectEdgeBetweenness(const SF& g, const std::vector<double>& ref, bool undirected)
{
    SF out;
    ASSERT_TRUE(gm::edgeBetweennessCentrality(g, out));
    // The reference is a run of triples: source, target, value. A length divisible by 3 keeps the
    // reads at k + 1 and k + 2 inside the vector.
    ASSERT_EQ(ref.size() % 3, 0u);
    for (std::size_t k = 0; k < ref.size(); k += 3) {
        const int a = static_cast<int>(ref[k]);
        const int b = static_cast<int>(ref[k + 1]);
        // On an undirected path 0-1-2, edge 0-1 gets 2 in each direction, and (2 + 2) / 2 = 2 is
        // what NetworkX reports.
        const double value = undirected ? (out.getEdgeValue(a, b) + out.getEdgeValue(b, a)) / 2.0
                                        : out.getEdgeValue(a, b);
        // The tolerance has an absolute and a relative part: 1e-4 for a value of 0 and 0.01 for a
        // value of 99.
        EXPECT_NEAR(value, ref[k + 2], 1e-4 * (1 + ref[k + 2])) << a << " -> " << b;
    }
}

TEST(EdgeBetweenness, MatchesNetworkX)
{
    const auto ref = test_support::parseKeyedNumbers(test_support::runPython(
        "import networkx as nx\n"
        "def show(key, G, weight=None):\n"
        "    b = nx.edge_betweenness_centrality(G, normalized=False, weight=weight)\n"
        "    print(key, ' '.join('%d %d %r' % (u, v, x) for (u, v), x in b.items()))\n"
        "K = nx.Graph(); K.add_edges_from(nx.karate_club_graph().edges())\n"
        "print('kedges', ' '.join('%d %d' % e for e in K.edges()))\n"
        "show('karate', K)\n"
        "D = nx.gnp_random_graph(25, 0.12, seed=5, directed=True)\n"
        "print('dedges', ' '.join('%d %d' % e for e in D.edges()))\n"
        "show('directed', D)\n"
        "W = nx.Graph()\n"
        "W.add_weighted_edges_from([(0,1,1.5),(1,2,1),(0,2,3),(2,3,0.5),(3,4,2),(1,4,4),(4,5,1),(0,5,6)])\n"
        "show('weighted', W, 'weight')\n"));
    expectEdgeBetweenness(makeGraph(34, edgeList(ref.at("kedges")), true), ref.at("karate"), true);
    expectEdgeBetweenness(makeGraph(25, edgeList(ref.at("dedges")), false), ref.at("directed"), false);

    SF w(6, 6);
    // This graph is filled by hand, so its flags are set here and the loop below stores each edge
    // in both directions.
    w.matrixProperties.symmetric = true;
    w.matrixProperties.diagonal = false;
    // These edges repeat the list in the Python script, which does not print them, so both must
    // change together. Weights are distances: 0-1-2 costs 2.5 and beats the direct edge of 3. From
    // 0 to 5 the direct edge ties with 0-1-2-3-4-5 at 6, which also covers the sharing of credit
    // between equal paths. The weights are exact in binary, so the tie holds in float.
    const std::vector<std::pair<std::pair<int, int>, float> > weighted = {
        {{0, 1}, 1.5f}, {{1, 2}, 1}, {{0, 2}, 3}, {{2, 3}, 0.5f}, {{3, 4}, 2}, {{1, 4}, 4}, {{4, 5}, 1}, {{0, 5}, 6}};
    for (const auto& [e, v] : weighted) {
        w.setEdge(e.first, e.second, v);
        w.setEdge(e.second, e.first, v);
    }
    expectEdgeBetweenness(w, ref.at("weighted"), true);
}

TEST(Fragmentation, Cases)
{
    float value = -1;
    // The measure is the share of node pairs that cannot reach each other: 0 for a connected path,
    // 1 without edges. A single node has no pairs and gives 0.
    ASSERT_TRUE(gm::fragmentation(makeGraph(3, {{0, 1}, {1, 2}}, true), value));
    EXPECT_FLOAT_EQ(value, 0);
    ASSERT_TRUE(gm::fragmentation(makeGraph(4, {}, false), value));
    EXPECT_FLOAT_EQ(value, 1);
    ASSERT_TRUE(gm::fragmentation(makeGraph(1, {}, true), value));
    EXPECT_FLOAT_EQ(value, 0);
    // Two separate edges: 4 of 12 ordered pairs lie together.
    ASSERT_TRUE(gm::fragmentation(makeGraph(4, {{0, 1}, {2, 3}}, true), value));
    // One minus 4/12 is 2/3.
    EXPECT_NEAR(value, 2.0 / 3, 1e-6);
    EXPECT_FALSE(gm::fragmentation(SF(2, 3), value));
}

TEST(DistanceWeightedReach, PathWithMembers)
{
    CGeodesicsT<SF> geodesics;
    // The reach calls below read this geodesics object, so it has to be computed first.
    ASSERT_TRUE(geodesics.compute(makeGraph(3, {{0, 1}, {1, 2}}, true)));
    float value = -1;
    ASSERT_TRUE(gm::distanceWeightedReach(geodesics, {1, 0, 0}, value));
    // Only node 0 is a member. Nodes 1 and 2 lie at distances 1 and 2 from it, and the mean of 1/1
    // and 1/2 is 0.75. With every node a member, no outsider is left and the result is 1.
    EXPECT_FLOAT_EQ(value, 0.75f);
    ASSERT_TRUE(gm::distanceWeightedReach(geodesics, {1, 1, 1}, value));
    EXPECT_FLOAT_EQ(value, 1);
}

TEST(EchoChamberness, Cases)
{
    float value = -1;
    ASSERT_TRUE(gm::echoChamberness(makeGraph(3, {{0, 1}, {1, 2}}, false), value));
    EXPECT_FLOAT_EQ(value, 0);  // no reciprocated pair
    ASSERT_TRUE(gm::echoChamberness(makeGraph(3, {}, false), value));
    EXPECT_FLOAT_EQ(value, 0);  // density 0
    // Mutual pair 0 <-> 1 among 3 nodes: density 2/6, reciprocity 1.
    ASSERT_TRUE(gm::echoChamberness(makeGraph(3, {{0, 1}, {1, 0}}, false), value));
    // The cube root of density times reciprocity, 1/3 times 1, is about 0.693. In the first case
    // the density is also 2/6, but the reciprocity of 0 makes the result 0.
    EXPECT_NEAR(value, std::cbrt(1.0 / 3), 1e-6);
    EXPECT_FALSE(gm::echoChamberness(SF(2, 3), value));
}

}  // namespace
