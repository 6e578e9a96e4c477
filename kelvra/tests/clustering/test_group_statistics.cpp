// Group measures: the two-triangle graph worked by hand (edge statistics,
// E-I and silo indices, Cheeger values, density, modularity 5/14), the
// degenerate partitions, the directed and two-mode cases, and Newman
// modularity against networkx.community.modularity at test time.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clustering_test_support.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/clustering/group_statistics.h"
#include "kelvra/model/bimodal_matrix.h"

namespace {

using clustertest::SF;
using clustertest::twoTriangles;
using kvr::graphalgs::GroupEdgeStats;
using kvr::graphalgs::Partition;
namespace ga = kvr::graphalgs;

// Nodes 0 to 2 form group 1 and nodes 3 to 5 group 2. The labels start at 1, so the statistics of
// group 1 are at index 0, while its members are found with groups.at(1).
Partition halves()
{
    return Partition(std::vector<int>{1, 1, 1, 2, 2, 2});
}

TEST(GroupStatistics, SizeStatistics)
{
    ga::GroupSizeStatistics s;
    // With true as second argument the last entry, 7, is left out: the largest is 5. The size 0 is
    // not counted as a group either, which leaves 3, 1, 5 and 2.
    s.compute<int>({3, 1, 5, 2, 0, 7}, true);
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.isolates, 1);
    EXPECT_EQ(s.dyads, 1);
    EXPECT_EQ(s.triads, 1);
    EXPECT_EQ(s.largest, 5u);
    EXPECT_EQ(s.largerGroups.count, 1);
    EXPECT_EQ(s.largerGroups.sum, 5);

    Partition p(std::vector<int>{4, 4, 4, 4, 9});
    // The member lists in groups are built by this call, so it has to come before they are read.
    // Labels 4 and 9 are plain names; the group sizes are 4 and 1.
    p.createGroups();
    const ga::GroupSizeStatistics fromGroups(p.groups);
    EXPECT_EQ(fromGroups.count, 2);
    EXPECT_EQ(fromGroups.isolates, 1);
    EXPECT_EQ(fromGroups.largest, 4u);
    EXPECT_EQ(fromGroups.largerGroups.count, 1);
}

// Hand-worked: each triangle has 3 internal links and shares the bridge.
TEST(GroupStatistics, TwoTriangles)
{
    SF g = twoTriangles();
    const auto stats = ga::computeGroupEdgeStats(g, halves());
    ASSERT_EQ(stats.size(), 2u);
    // In this symmetric graph a link counts once for its group, not once per direction; the
    // directed test below gets 6 for the same triangle.
    for (const GroupEdgeStats& s : stats) {
        EXPECT_EQ(s.internalCount, 3);
        EXPECT_EQ(s.internalWeight, 3);
        EXPECT_EQ(s.internalMin, 1);
        EXPECT_EQ(s.internalMax, 1);
        EXPECT_EQ(s.externalCount, 1);
        EXPECT_EQ(s.externalWeight, 1);
    }
    std::vector<GroupEdgeStats> eiStats;
    std::vector<float> ei;
    // External minus internal over their sum: (1 - 3) / (1 + 3) = -0.5 for both groups.
    ga::computeExternalInternalIndex(g, halves(), eiStats, ei);
    EXPECT_EQ(ei, (std::vector<float>{-0.5f, -0.5f}));

    std::vector<float> silo, percent;
    // The silo index has the opposite sign, (3 - 1) / 4 = 0.5, and the percentage is the internal
    // share, 3 of 4 links.
    ga::computeSiloMeasures(g, halves(), silo, percent);
    EXPECT_EQ(silo, (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(percent, (std::vector<float>{75.f, 75.f}));

    Partition built = halves();
    built.createGroups();
    std::vector<float> cheeger;
    // Both groups have the same size and the same single external link, so the returned value and
    // the entries of cheeger are all 1/3.
    EXPECT_FLOAT_EQ(ga::computeCheegerValues(built.groups, stats, cheeger), 1.f / 3);
    ASSERT_EQ(cheeger.size(), 2u);
    EXPECT_FLOAT_EQ(cheeger[1], 1.f / 3);

    // Three nodes without self-loops have 3 x 2 / 2 = 3 possible links, and all 3 are present.
    EXPECT_DOUBLE_EQ(ga::computeGroupDensity(g, 3, stats[0], false), 1.0);
    g.matrixProperties.diagonal = true;  // M = 6 with self-loops allowed
    EXPECT_DOUBLE_EQ(ga::computeGroupDensity(g, 3, stats[0], false), 0.5);
    // The graph is used again below, so the flag is put back before the modularity is computed.
    g.matrixProperties.diagonal = false;

    // 12/14 - 2 (7/14)^2 = 5/14.
    EXPECT_NEAR(ga::newmanModularity(g, halves()), 5.0 / 14, 1e-12);

    // The one-group form agrees on an undirected graph.
    const GroupEdgeStats one = ga::computeGroupEdgeStats(g, g, built.groups.at(2));
    // The graph is passed twice above because the second argument is the transpose, and a
    // symmetric graph is its own transpose. A directed graph needs a real one, as in the
    // crossing-link test.
    EXPECT_EQ(one.internalCount, 3);
    EXPECT_EQ(one.externalCount, 1);
}

TEST(GroupStatistics, DegeneratePartitions)
{
    const SF g = twoTriangles();
    Partition single;
    // With everything in one group the modularity is 14/14 - (14/14)^2 = 0.
    single.setComplete(6);
    EXPECT_NEAR(ga::newmanModularity(g, single), 0.0, 1e-12);

    Partition alone;
    // Each node is its own group, so all links are external and the index reaches its upper end,
    // (e - 0) / (e + 0) = 1.
    alone.setIdentity(6);
    std::vector<GroupEdgeStats> stats;
    std::vector<float> ei;
    ga::computeExternalInternalIndex(g, alone, stats, ei);
    ASSERT_EQ(ei.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(ei[k], 1.f);
        EXPECT_EQ(stats[k].internalCount, 0);
        // One node without self-loops has no possible link; the density is then 0 instead of a
        // division by zero.
        EXPECT_EQ(ga::computeGroupDensity(g, 1, stats[k], false), 0.0);
    }

    // Node 6 alone and without links: every measure of its group is 0.
    SF withIsolate = g;
    withIsolate.resizeAndKeepData(7, 7);
    Partition p(std::vector<int>{0, 0, 0, 1, 1, 1, 2});
    // Both vectors still hold six entries from the partition before. The call has to replace them,
    // not append, to end up with three.
    ga::computeExternalInternalIndex(withIsolate, p, stats, ei);
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(ei[2], 0.f);
    std::vector<float> silo, percent, cheeger;
    // This form works from statistics already computed. For node 6 internal and external are both
    // 0, so the ratio has no denominator and 0 is expected.
    ga::computeSiloMeasures(stats, silo, percent);
    EXPECT_EQ(silo[2], 0.f);
    EXPECT_EQ(percent[2], 0.f);
    ga::computeCheegerValues(std::vector<unsigned>{3, 3, 1}, stats, cheeger);
    EXPECT_EQ(cheeger[2], 0.f);
    EXPECT_EQ(ga::computeGroupDensity(withIsolate, 1, stats[2], false), 0.0);
}

TEST(GroupStatistics, TwoModeGraphs)
{
    // Three rows and four columns: the graph is not square and the partition covers the rows
    // alone, so the modularity is 0.
    SF twoMode(3, 4);
    twoMode.setEdge(0, 3, 1.f);
    EXPECT_EQ(ga::newmanModularity(twoMode, Partition(std::vector<int>{0, 0, 1})), 0.0);

    kvr::BimodalMatrix<SF> matrix;
    matrix.resize(3, 4);
    // The 9 is a marker: when the two-mode matrix is refused, the output vector must come back
    // unchanged.
    std::vector<float> internal{9.f}, in, out;
    EXPECT_FALSE(ga::computeExternalInternalDegrees(matrix, Partition(std::vector<int>{0, 0, 1}), true, internal,
                                                    in, out));
    EXPECT_EQ(internal, std::vector<float>{9.f});

    // One-mode: the bridge 2-3 is seen once, from its larger end.
    kvr::BimodalMatrix<SF> square;
    square.setEdges(twoTriangles());
    square.matrixProperties.symmetric = true;
    square.matrixProperties.diagonal = false;
    ASSERT_TRUE(ga::computeExternalInternalDegrees(square, halves(), false, internal, in, out));
    // Each node has two links inside its triangle. The bridge gives one out entry, at node 3, and
    // one in entry, at node 2; counting it from both ends would put a 1 at both nodes in both
    // lists.
    EXPECT_EQ(internal, (std::vector<float>{2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(in, (std::vector<float>{0, 0, 1, 0, 0, 0}));
}

// Two directed triangles (both directions inside) and the single link 2 -> 3.
TEST(GroupStatistics, DirectedCrossingLink)
{
    SF g(6, 6);
    g.matrixProperties.symmetric = false;
    g.matrixProperties.diagonal = false;
    for (const auto& e : std::vector<std::pair<int, int> >{{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}}) {
        g.setEdge(e.first, e.second, 1.f);
        g.setEdge(e.second, e.first, 1.f);
    }
    g.setEdge(2, 3, 1.f);
    const auto stats = ga::computeGroupEdgeStats(g, halves());
    // The link 2 -> 3 is external for the group it leaves and for the group it enters, so both
    // count it once.
    EXPECT_EQ(stats[0].externalCount, 1);
    EXPECT_EQ(stats[1].externalCount, 1);
    // In a directed graph both directions count, hence 3 x 2 = 6.
    EXPECT_EQ(stats[0].internalCount, 6);

    SF transposed;
    kvr::graphalgs::transpose(g, transposed);
    Partition built = halves();
    built.createGroups();
    // Looking at outgoing links alone, group 1 sees 2 -> 3 and group 2 sees nothing.
    EXPECT_EQ(ga::computeOutLinkGroupEdgeStats(g, built.groups.at(1)).externalCount, 1);
    EXPECT_EQ(ga::computeOutLinkGroupEdgeStats(g, built.groups.at(2)).externalCount, 0);
    // With the transpose as second argument the incoming link is found as well, so group 2 now
    // reports 1.
    EXPECT_EQ(ga::computeGroupEdgeStats(g, transposed, built.groups.at(2)).externalCount, 1);
    EXPECT_EQ(ga::computeGroupEdgeStats(g, transposed, built.groups.at(1)).externalCount, 1);
}

TEST(GroupStatistics, WeightedDensity)
{
    SF g = twoTriangles();
    // Both directions are set each time so that the graph stays symmetric. The second triangle and
    // the bridge keep their weights.
    g.setEdge(0, 1, 1.f), g.setEdge(1, 0, 1.f);
    g.setEdge(1, 2, 2.f), g.setEdge(2, 1, 2.f);
    g.setEdge(0, 2, 3.f), g.setEdge(2, 0, 3.f);
    const auto stats = ga::computeGroupEdgeStats(g, halves());
    EXPECT_EQ(stats[0].internalMin, 1);
    // The largest weight is the scale of the weighted density: 1 + 2 + 3 = 6 is set against 3
    // possible links of weight 3 each.
    EXPECT_EQ(stats[0].internalMax, 3);
    // 6 / (3 x 3).
    EXPECT_NEAR(ga::computeGroupDensity(g, 3, stats[0], true), 0.6667, 1e-4);
}

// networkx.community.modularity of the karate club's two clubs (weights
// dropped on both sides) and of a random partition of a random weighted
// graph, fixtures without self-loops.
TEST(GroupStatistics, ModularityAgainstNetworkX)
{
    // The graph is rebuilt from bare edges, since the library's own copy carries weights, and each
    // edge is printed with weight 1 so that both sides see the same input.
    const std::string script = clustertest::printGraphPython() + R"(
import random
import networkx as nx
from networkx.algorithms.community import modularity
K = nx.karate_club_graph()
k = nx.Graph(); k.add_nodes_from(K.nodes()); k.add_edges_from(K.edges())
clubs = [0 if K.nodes[v]['club'] == 'Mr. Hi' else 1 for v in k.nodes()]
print('n', 34)
for a, b in k.edges(): print('e', a, b, 1)
print('g karate', *clubs)
print('v karate', repr(modularity(k, [{v for v in k if clubs[v] == c} for c in (0, 1)])))
)";
    // The "g" line is found again in partitions and the "v" line in values, both under the name
    // that follows the letter.
    const clustertest::Reference karate = clustertest::parseReference(test_support::runPython(script));
    ASSERT_EQ(karate.graph.rows(), 34);
    EXPECT_NEAR(ga::newmanModularity(karate.graph, Partition(karate.partitions.at("karate"))),
                karate.values.at("karate"), 1e-12);

    // The weights are multiples of 1/16 up to 4, which a float holds exactly, so both sides add up
    // the same numbers. The fixed seeds give the same graph and groups on each run.
    const std::string weighted = clustertest::printGraphPython() + R"(
import random
import networkx as nx
from networkx.algorithms.community import modularity
rng = random.Random(11)
G = nx.gnm_random_graph(40, 120, seed=11)
for a, b in G.edges(): G[a][b]['weight'] = rng.randint(1, 64) / 16
print_graph(G, True)
groups = [rng.randrange(5) for _ in range(40)]
print('g random', *groups)
print('v random', repr(modularity(G, [{v for v in G if groups[v] == c} for c in set(groups)], weight='weight')))
)";
    const clustertest::Reference random = clustertest::parseReference(test_support::runPython(weighted));
    ASSERT_EQ(random.graph.rows(), 40);
    EXPECT_NEAR(ga::newmanModularity(random.graph, Partition(random.partitions.at("random"))),
                random.values.at("random"), 1e-9);
}

}  // namespace
