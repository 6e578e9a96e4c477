/*
 * Checks minimum spanning forests built with Prim's algorithm, on small hand-worked graphs and
 * against NetworkX. A run of compute either refuses the graph or leaves parents and keys in the
 * object, and getForest and getForestResult then turn that state into a graph or into a list of
 * trees with costs. They therefore follow a successful compute. One object can be used for several
 * graphs, and useWeights is set before the run it should affect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graph_test_support.h"
#include "kelvra/algorithms/minimum_spanning_tree.h"
#include "networkx_support.h"

namespace {

using nxtest::Edge;
using nxtest::makeGraph;
using nxtest::SF;
using Prim = kvr::graphalgs::MinimumSpanningTreePrim<SF>;

TEST(MinimumSpanningTree, TriangleKeepsTheTwoLightestEdges)
{
    const SF g = makeGraph(3, false, {{0, 1, 1}, {1, 2, 2}, {0, 2, 3}});
    Prim prim;
    ASSERT_TRUE(prim.compute(g));
    EXPECT_TRUE(prim.graphWeighted);
    // A root is its own parent. Node 2 hangs from node 1 at cost 2 instead of from node 0 at cost
    // 3.
    EXPECT_EQ(prim.parents, (std::vector<int>{0, 0, 1}));

    SF forest(5, 5);
    forest.setEdge(4, 4, 9);  // dropped
    prim.getForest(forest);
    EXPECT_TRUE(forest.matrixProperties.symmetric);
    EXPECT_EQ(algotest::cellsOf(forest),
              (algotest::Cells{{{0, 1}, 1}, {{1, 0}, 1}, {{1, 2}, 2}, {{2, 1}, 2}}));

    std::vector<Prim::TreeResult> trees;
    prim.getForestResult(trees);
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].nodes, (std::vector<int>{0, 1, 2}));
    // Each tree edge is charged once, 1 + 2, although the forest graph stores it in both
    // directions.
    EXPECT_EQ(trees[0].cost, 3.0f);
}

TEST(MinimumSpanningTree, Refusals)
{
    Prim prim;
    // One unreciprocated edge.
    EXPECT_FALSE(prim.compute(makeGraph(3, true, {{0, 1, 1}, {1, 0, 1}, {1, 2, 1}})));
    // Reciprocated with different values.
    EXPECT_FALSE(prim.compute(makeGraph(2, true, {{0, 1, 1}, {1, 0, 2}})));
    // Negative values are refused even when the graph is undirected.
    EXPECT_FALSE(prim.compute(makeGraph(2, false, {{0, 1, -1}})));
    SF rectangle(2, 3);
    EXPECT_FALSE(prim.compute(rectangle));
    // A directed graph whose edges are all reciprocated is accepted.
    EXPECT_TRUE(prim.compute(makeGraph(2, true, {{0, 1, 4}, {1, 0, 4}})));
}

TEST(MinimumSpanningTree, IsolatedNodesAreTreesOfCostZero)
{
    Prim prim;
    ASSERT_TRUE(prim.compute(makeGraph(2, false, {})));
    std::vector<Prim::TreeResult> trees;
    prim.getForestResult(trees);
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0].nodes, std::vector<int>{0});
    EXPECT_EQ(trees[1].nodes, std::vector<int>{1});
    EXPECT_EQ(trees[0].cost, 0.0f);
    EXPECT_EQ(trees[1].cost, 0.0f);
}

TEST(MinimumSpanningTree, HopCountGivesTheBreadthFirstTree)
{
    // Square 0-1 (5), 0-2 (1), 1-3 (1), 2-3 (1): by values the tree avoids
    // 0-1; by hops it is the breadth-first tree from 0 in row order.
    const SF g = makeGraph(4, false, {{0, 1, 5}, {0, 2, 1}, {1, 3, 1}, {2, 3, 1}});
    Prim prim;
    ASSERT_TRUE(prim.compute(g));
    // From 0 the tree grows to 2, then 3, then 1, with a total of 3 and without the edge of 5.
    EXPECT_EQ(prim.parents, (std::vector<int>{0, 3, 0, 2}));
    prim.useWeights = false;
    ASSERT_TRUE(prim.compute(g));
    EXPECT_EQ(prim.parents, (std::vector<int>{0, 0, 0, 1}));
    // A key is the cost of the edge that attaches the node, not its distance from the root: node 3
    // is two hops from 0 but has key 1.
    EXPECT_EQ(prim.keys, (std::vector<float>{0, 1, 1, 1}));
}

TEST(MinimumSpanningTree, ForestWeightAgainstNetworkX)
{
    std::vector<double> weights;
    // Multiples of 0.125 up to 5 are exact in single precision, so summing them for these small
    // graphs adds no rounding error.
    for (int i = 1; i <= 40; ++i) weights.push_back(0.125 * i);
    // A forest of several trees, and a dense graph of one tree.
    const std::vector<nxtest::Graph> graphs{{60, false, nxtest::randomEdges(60, 70, false, 5, weights)},
                                            {80, false, nxtest::randomEdges(80, 400, false, 6, weights)}};
    const nxtest::Results expected = nxtest::runNetworkX(
        "def describe(key, G):\n"
        "    emit(key, [nx.minimum_spanning_tree(G).size(weight='weight'), "
        "nx.number_connected_components(G)])\n"
        "K = karate()\n"
        "emit_edges('karate', K)\n"
        "describe('k', K)\n"
        "describe('g0', read_graph(0))\n"
        "describe('g1', read_graph(1))\n",
        graphs);
    const std::vector<nxtest::Graph> cases{
        {34, false, nxtest::edgesOf(expected, "karate")}, graphs[0], graphs[1]};
    // The keys must stay in the order of the cases, since the loop pairs them by index.
    const char* keys[] = {"k", "g0", "g1"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::vector<double>& want = expected.at(keys[i]);
        Prim prim;
        ASSERT_TRUE(prim.compute(makeGraph(cases[i].n, false, cases[i].edges)));
        std::vector<Prim::TreeResult> trees;
        prim.getForestResult(trees);
        double total = 0;
        for (const auto& tree : trees) total += tree.cost;
        EXPECT_NEAR(total, want[0], 1e-4) << keys[i];
        // The number of trees must equal the number of connected components, with isolated nodes
        // counted as trees of their own.
        EXPECT_EQ(static_cast<double>(trees.size()), want[1]) << keys[i];
    }
    EXPECT_EQ(expected.at("k")[0], 33);  // 34 nodes, one tree, every edge 1
}

}  // namespace
