// Louvain clustering: hand-worked levels (two 4-cliques, self-loops,
// degenerate graphs), the input refusals, each level's modularity against
// networkx.community.modularity and the final level against igraph's
// community_multilevel, both at test time.

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clustering_test_support.h"
#include "kelvra/clustering/group_statistics.h"
#include "kelvra/clustering/louvain.h"
#include "kelvra/kvr_exception.h"

namespace {

using clustertest::SF;
using clustertest::undirected;
using clustertest::message;
using kvr::graphalgs::Partition;
using Louvain = CClusterLouvainT<SF>;

// Nodes 0 to 3 and 4 to 7 form the cliques, and the link 3-4 joins them. Taking b above a lists
// each link once, six per clique, so there are 13 links in all.
SF twoCliques()
{
    std::vector<std::pair<int, int> > edges;
    for (int base : {0, 4})
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) edges.emplace_back(base + a, base + b);
    edges.emplace_back(3, 4);
    return undirected(8, edges);
}

TEST(Louvain, DegenerateGraphs)
{
    // With no nodes or no links the total weight is 0, and modularity would divide by it. The
    // value must come out as exactly 0, and there is still one level, which is empty when there
    // are no nodes.
    Louvain louvain;
    ASSERT_TRUE(louvain.compute(undirected(0, {})));
    ASSERT_EQ(louvain.levels.size(), 1u);
    EXPECT_TRUE(louvain.levels[0].groupOf.empty());
    EXPECT_EQ(louvain.levels[0].value, 0.0);

    // The same object is used again: one level afterwards means that the second run replaced the
    // levels of the first instead of adding to them.
    ASSERT_TRUE(louvain.compute(undirected(4, {})));
    ASSERT_EQ(louvain.levels.size(), 1u);
    // Group ids start at 1, not 0, with every node in its own group at level 0.
    EXPECT_EQ(louvain.levels[0].groupOf, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(louvain.optimalModularity(), 0.0);
}

// Degrees 3 3 3 4 4 3 3 3, W = 26: singletons -86/676, two cliques
// 24/26 - 2 (13/26)^2.
TEST(Louvain, TwoCliques)
{
    Louvain louvain;
    ASSERT_TRUE(louvain.compute(twoCliques()));
    ASSERT_EQ(louvain.levels.size(), 2u);
    EXPECT_EQ(louvain.levels[0].groupOf, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The singletons have no inner links, so only the squared degrees count: 6 times 9 plus 2
    // times 16 is 86, over W squared.
    EXPECT_NEAR(louvain.levels[0].value, -86.0 / 676, 1e-12);
    EXPECT_EQ(louvain.levels[1].groupOf, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));
    // The 12 links inside the cliques count in both directions, which gives 24 of 26. Each clique
    // has a degree sum of 13, half of W, so the two squares add up to 0.5.
    EXPECT_NEAR(louvain.levels[1].value, 24.0 / 26 - 0.5, 1e-12);
    EXPECT_EQ(louvain.optimalClusters().groupOf, louvain.levels[1].groupOf);
    EXPECT_EQ(louvain.optimalModularity(), louvain.levels[1].value);
    // The level describes its partition through groupOf alone; groups stays unfilled.
    EXPECT_TRUE(louvain.levels[1].groups.empty());

    // A minimum increase above any gain keeps only the singletons.
    Louvain strict;
    // Modularity cannot exceed 1, so no move can gain as much as 10.
    strict.minimumModularityIncrease = 10;
    ASSERT_TRUE(strict.compute(twoCliques()));
    ASSERT_EQ(strict.levels.size(), 1u);
    EXPECT_EQ(strict.levels[0].groupOf, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // An isolated node never moves.
    SF withIsolate = twoCliques();
    // Adds node 8 without any links. It keeps a group of its own, numbered 3 after the two
    // cliques.
    withIsolate.resizeAndKeepData(9, 9);
    ASSERT_TRUE(louvain.compute(withIsolate));
    EXPECT_EQ(louvain.optimalClusters().groupOf, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3}));
}

TEST(Louvain, Refusals)
{
    SF directed = twoCliques();
    // Only the flag is cleared here, the links still run both ways. The run is accepted, so
    // symmetry is judged by the links and not by the flag alone.
    directed.matrixProperties.symmetric = false;
    Louvain louvain;
    EXPECT_TRUE(louvain.compute(directed));  // every link reciprocated
    EXPECT_EQ(louvain.optimalClusters().groupOf, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));
    // Adds 0 to 7 without 7 to 0, one unreciprocated link being enough for a refusal.
    directed.setEdge(0, 7, 1.f);
    EXPECT_EQ(message([&] { louvain.compute(directed); }), "Input graph must be symmetric.");
    EXPECT_EQ(message([&] { louvain.compute(SF(2, 3)); }), "Input graph must be symmetric.");

    Louvain zero;
    // The bound is strict: zero itself is refused.
    zero.minimumModularityIncrease = 0;
    EXPECT_EQ(message([&] { zero.compute(twoCliques()); }), "Minimum increase _in modularity must be positive.");
}

// Hand-worked: link 0-1 and a self-loop at 0 (weight 1 each): W = 3,
// degrees 2 and 1, in(0) = 1, so the singletons have 1/3 - 4/9 - 1/9.
TEST(Louvain, SelfLoopsCountOnce)
{
    // The link counts in both directions and the self-loop once, hence W = 3. If the loop were
    // dropped, W would be 2 and the singletons would score -1/2 instead of -2/9, so the expected
    // value also shows that the loop is kept.
    SF g = undirected(2, {{0, 1}});
    g.matrixProperties.diagonal = true;
    g.setEdge(0, 0, 1.f);
    Louvain louvain;
    ASSERT_TRUE(louvain.compute(g));
    ASSERT_EQ(louvain.levels.size(), 2u);
    EXPECT_NEAR(louvain.levels[0].value, -2.0 / 9, 1e-12);
    EXPECT_EQ(louvain.levels[1].groupOf, (std::vector<int>{1, 1}));
    // One group holds all the weight: 3/3 - (3/3)^2 = 0, a gain of 2/9 over the singletons.
    EXPECT_NEAR(louvain.levels[1].value, 0.0, 1e-12);
}

TEST(Louvain, RandomOrderStillPartitions)
{
    Louvain louvain;
    // The visiting order may change the groups found, so the test checks only that every node has
    // a group and that the result scores no worse than the singletons.
    louvain.examineNodesInRandomOrder = true;
    ASSERT_TRUE(louvain.compute(twoCliques()));
    EXPECT_EQ(louvain.optimalClusters().groupOf.size(), 8u);
    EXPECT_GE(louvain.optimalModularity(), louvain.levels[0].value);
}

// Every level's value is networkx.community.modularity of its groups: on the
// karate club (weights dropped) and on a random weighted graph.
TEST(Louvain, LevelValuesAgainstNetworkX)
{
    const std::string script = clustertest::printGraphPython() + R"(
import random
import networkx as nx
K = nx.karate_club_graph()
k = nx.Graph(); k.add_nodes_from(K.nodes()); k.add_edges_from(K.edges())
print_graph(k, False)
)";
    // The weights are multiples of 1/16, which a float holds exactly and std::to_string prints in
    // full with its six decimals. NetworkX therefore scores the same weights as the clustering
    // used.
    const std::string weighted = clustertest::printGraphPython() + R"(
import random
import networkx as nx
rng = random.Random(5)
G = nx.gnm_random_graph(80, 300, seed=5)
for a, b in G.edges(): G[a][b]['weight'] = rng.randint(1, 64) / 16
print_graph(G, True)
)";
    for (const std::string& s : {script, weighted}) {
        const clustertest::Reference ref = clustertest::parseReference(test_support::runPython(s));
        Louvain louvain;
        ASSERT_TRUE(louvain.compute(ref.graph));
        ASSERT_GE(louvain.levels.size(), 2u);
        // The levels as lines "g <level> <ids>" for NetworkX to score.
        std::string check = clustertest::printGraphPython() + "import sys\nimport networkx as nx\n"
                            "from networkx.algorithms.community import modularity\n"
                            "G = nx.Graph()\n";
        std::string edges = "E = [";
        // Each undirected link is stored in both rows; taking only alters above r writes it once.
        // Neither graph has self-loops, which this condition would skip.
        for (int r = 0; r < ref.graph.rows(); ++r)
            for (auto it = ref.graph.edgesBegin(r); it != ref.graph.edgesEnd(r); ++it)
                if (it.alter() > r)
                    edges += "(" + std::to_string(r) + "," + std::to_string(it.alter()) + "," +
                             std::to_string(it.value()) + "),";
        check += edges + "]\nG.add_nodes_from(range(" + std::to_string(ref.graph.rows()) +
                 "))\nG.add_weighted_edges_from(E)\n";
        // All levels go into one script, so Python runs once per graph. The node sets are rebuilt
        // from the ids, and since modularity demands a partition of all nodes, the nodes were
        // added by range to include any without links.
        for (const Partition& level : louvain.levels) {
            check += "ids = [";
            for (int id : level.groupOf) check += std::to_string(id) + ",";
            check += "]\nprint('v', len(ids), repr(modularity(G, [{v for v in G if ids[v] == c} for c in set(ids)], "
                     "weight='weight')))\n";
        }
        std::istringstream out(test_support::runPython(check));
        // The scores are read back in the order in which the levels were written. Each is compared
        // with the value stored during clustering and with newmanModularity, which computes it
        // from the graph and the finished partition.
        for (const Partition& level : louvain.levels) {
            std::string tag;
            int n = 0;
            double expected = 0;
            ASSERT_TRUE(out >> tag >> n >> expected);
            EXPECT_NEAR(level.value, expected, 1e-6);
            EXPECT_NEAR(kvr::graphalgs::newmanModularity(ref.graph, level), expected, 1e-6);
        }
    }
}

// The final level equals igraph's community_multilevel on a ring of six
// 5-cliques, as a set of node sets.
TEST(Louvain, RingOfCliquesAgainstIgraph)
{
    const std::string script = clustertest::printGraphPython() + R"(
import networkx as nx
import igraph
G = nx.ring_of_cliques(6, 5)
print_graph(G, False)
h = igraph.Graph(n=G.number_of_nodes(), edges=list(G.edges()))
levels = h.community_multilevel(return_levels=True)
for community in levels[-1]:
    print('s final', *sorted(community))
)";
    const clustertest::Reference ref = clustertest::parseReference(test_support::runPython(script));
    ASSERT_EQ(ref.graph.rows(), 30);
    Louvain louvain;
    ASSERT_TRUE(louvain.compute(ref.graph));
    // The two libraries may number their groups differently, so the node sets are compared instead
    // of the ids, and sorting removes the order in which igraph listed them.
    std::vector<std::vector<int> > expected = ref.nodeSets.at("final");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(clustertest::asNodeSets(louvain.optimalClusters().groupOf), expected);
}

}  // namespace
