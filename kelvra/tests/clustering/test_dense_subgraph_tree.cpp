/*
 * Builds join trees over the nodes of one or more node sets and checks their shape, node counts
 * and edge totals. A layout gives the node set sizes and the pairs of sets that have a graph; the
 * tree starts with one leaf per node, and each join that merges two sets appends an inner node.
 * After the joins the roots are collected, edges are charged to the node where their two ends
 * first meet, and the counts pass then sums the totals up to the roots. The last test does this on
 * a chain of a million leaves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "clustering_test_support.h"
#include "kelvra/clustering/dense_subgraph_tree.h"

using namespace kvr::graphclusters::dense_subgraphs;
using clustertest::SF;

namespace {

// Node sets are added before graphs because a graph names its two sets by their position in the
// sizes.
GraphInfo layout(const std::vector<unsigned>& sizes, const std::vector<std::pair<unsigned, unsigned> >& graphs)
{
    GraphInfo info;
    for (const unsigned s : sizes) info.addNodeset(s);
    for (const auto& g : graphs) info.addGraph(g.first, g.second);
    return info;
}

}  // namespace

TEST(DenseSubgraphTree, MaximumEdgesCountsPairsPerGraph)
{
    // Hand-counted: C(5, 2) = 10; 3 x 4 = 12, twice with two graphs.
    EXPECT_EQ(layout({5}, {{0, 0}}).maximumEdges({5}), 10);
    EXPECT_EQ(layout({3, 4}, {{0, 1}}).maximumEdges({3, 4}), 12);
    EXPECT_EQ(layout({3, 4}, {{0, 1}, {1, 0}}).maximumEdges({3, 4}), 24);
    EXPECT_EQ(clustertest::message([] { layout({3, 4}, {{0, 1}}).maximumEdges({3}); }),
              "TreeInput: tree node has a different number of nodesets than the tree.");
}

TEST(DenseSubgraphTree, LayoutKinds)
{
    // Without graphs both questions are true, as there is no graph to contradict either.
    const GraphInfo none = layout({2, 3}, {});
    EXPECT_TRUE(none.isUnimodal());
    EXPECT_TRUE(none.isBimodal());
    // One graph inside set 0 and one across make the layout neither kind. Both ends of the graph
    // across count as bimodal, while a graph from a set to itself does not.
    const GraphInfo mixed = layout({2, 3}, {{0, 0}, {0, 1}});
    EXPECT_FALSE(mixed.isUnimodal());
    EXPECT_FALSE(mixed.isBimodal());
    EXPECT_TRUE(mixed.hasBimodal(0));
    EXPECT_TRUE(mixed.hasBimodal(1));
    EXPECT_FALSE(layout({2, 3}, {{0, 0}}).hasBimodal(0));
    EXPECT_EQ(mixed.total, 5u);
}

TEST(DenseSubgraphTree, GeneratorRegistersNodesetsOnce)
{
    const kvr::NodeSetID agents(kvr::NodeSetType("agent"), "agents");
    const kvr::NodeSetID tasks(kvr::NodeSetType("task"), "tasks");
    GraphInfoGenerator generator;
    generator.addNodeset(agents, 4);
    // Registering the same set again is ignored: the size stays 4, not 9, which is why the maximum
    // below is 4 x 2 = 8.
    generator.addNodeset(agents, 9);
    generator.addNodeset(tasks, 2);
    generator.addGraph(kvr::GraphID(agents, tasks, "assignment"));
    EXPECT_EQ(generator.info.sizes, (std::vector<unsigned>{4, 2}));
    EXPECT_EQ(generator.info.maximumEdges({4, 2}), 8);
    const kvr::NodeSetID other(kvr::NodeSetType("resource"), "other");
    EXPECT_EQ(clustertest::message([&] { generator.addGraph(kvr::GraphID(agents, other, "x")); }),
              "Map does not contain the value.");
}

TEST(DenseSubgraphTree, JoinsBuildOneRoot)
{
    // The leaves are 0 to 3 and inner nodes follow in the order of the joins: 4 = (0, 1), 5 = (2,
    // 3). Joining leaves 1 and 3 links the tops of their trees, giving 6 = (4, 5). The fourth join
    // adds nothing, so 4 + 3 = 7 nodes remain.
    Tree tree;
    tree.initialize(layout({4}, {{0, 0}}));
    tree.join(0, 1);
    tree.join(2, 3);
    tree.join(1, 3);
    tree.join(0, 2);  // already one set
    ASSERT_EQ(tree.nodes.size(), 7u);
    tree.populateRoots();
    EXPECT_EQ(tree.roots, (std::vector<int>{6}));
    EXPECT_EQ(tree.nodes[6].left, 4);
    EXPECT_EQ(tree.nodes[6].right, 5);
    EXPECT_EQ(tree.nodes[4].parent, 6);
    tree.populateCounts();
    EXPECT_EQ(tree.nodes[6].counts, (std::vector<unsigned>{4}));

    kvr::graphalgs::Partition::Group group;
    getSubgraphUnimodal(tree, 5, group);
    EXPECT_EQ(group.members, (std::vector<int>{2, 3}));
}

TEST(DenseSubgraphTree, NoJoinsNoRoots)
{
    // A leaf that was never joined is not a root, so a visit that starts at the roots reaches
    // nothing.
    Tree tree;
    tree.initialize(layout({3}, {{0, 0}}));
    tree.populateRoots();
    EXPECT_TRUE(tree.roots.empty());
    int visited = 0;
    tree.visitNodes([](const TreeNode&) { return true; }, [&](int, const TreeNode&) { ++visited; });
    EXPECT_EQ(visited, 0);
}

TEST(DenseSubgraphTree, EdgesChargedWhereEndsMeet)
{
    // Node sets {0, 1} and {2, 3}; edges 0-1 (inside set 0) and 1-2 (across).
    const SF M = clustertest::undirected(4, {{0, 1}, {1, 2}});
    struct Case {
        std::vector<std::pair<unsigned, unsigned> > graphs;
        double rootTotal;
        double innerTotal;  // node joining 0 and 1
    };
    // With only the graph across, edge 0-1 belongs to no graph and is not charged, so the totals
    // are 0 at node 4 and 1 at the root. Adding the graph inside set 0 makes them 1 and 2.
    for (const Case& c : std::vector<Case>{{{{0, 1}}, 1, 0}, {{{0, 0}, {0, 1}}, 2, 1}}) {
        Tree tree;
        tree.initialize(layout({2, 2}, c.graphs));
        tree.join(0, 1);  // node 4
        tree.join(1, 2);  // node 5
        tree.join(2, 3);  // node 6
        tree.populateRoots();
        tree.populateCrossEdgeCounts(M, false);
        EXPECT_EQ(tree.nodes[4].edgeTotal, c.innerTotal);
        // Before the counts pass a node holds only the edges charged to it directly: here 1-2,
        // whose ends meet at node 5. Afterwards node 6 holds the sum of its whole subtree.
        EXPECT_EQ(tree.nodes[5].edgeTotal, 1);
        tree.populateCounts();
        EXPECT_EQ(tree.nodes[6].edgeTotal, c.rootTotal);
        EXPECT_EQ(tree.nodes[6].counts, (std::vector<unsigned>{2, 2}));
        std::vector<std::vector<int> > members;
        // Members are listed per node set and numbered within the set, so leaf 2 appears as 0 in
        // the second list.
        getSubgraph(tree, 5, members);
        EXPECT_EQ(members, (std::vector<std::vector<int> >{{0, 1}, {0}}));
    }

    // Only the flag changes while the cells stay symmetric: the refusal rests on the flag.
    SF directed = M;
    directed.matrixProperties.symmetric = false;
    Tree tree;
    tree.initialize(layout({4}, {{0, 0}}));
    tree.join(0, 1);
    LeastCommonAncestorData data(tree);
    EXPECT_EQ(clustertest::message([&] { lcaAllEdges(data, directed, 4, false); }),
              "lcaBimodal: M must be symmetric");
}

TEST(DenseSubgraphTree, WeightsAndSelfLoopsCharged)
{
    SF M = clustertest::undirected(3, {{0, 1}});
    // Both directions carry the weight, yet the link is charged once, 2.5 at node 3. The
    // self-loop's ends meet at the leaf itself, so leaf 2 holds 4.0 and the root sums to 6.5.
    M.setEdge(0, 1, 2.5f);
    M.setEdge(1, 0, 2.5f);
    M.setEdge(2, 2, 4.f);
    Tree tree;
    tree.initialize(layout({3}, {{0, 0}}));
    tree.join(0, 1);
    tree.join(1, 2);
    tree.populateRoots();
    tree.populateCrossEdgeCounts(M, true);
    EXPECT_EQ(tree.nodes[3].edgeTotal, 2.5);
    EXPECT_EQ(tree.nodes[2].edgeTotal, 4.0);
    tree.populateCounts();
    EXPECT_EQ(tree.nodes[4].edgeTotal, 6.5);
}

TEST(DenseSubgraphTree, MillionLeafChainWithoutRecursion)
{
    // At this depth a recursive walk would need about a million nested calls, so each pass over
    // the tree has to manage without recursion.
    const int n = 1000000;
    SF M(n, n);
    M.matrixProperties.symmetric = true;
    for (int i = 1; i < n; ++i) {
        M.setEdge(i, i - 1, 1.f);
        M.setEdge(i - 1, i, 1.f);
    }
    Tree tree;
    tree.initialize(layout({static_cast<unsigned>(n)}, {{0, 0}}));
    // Every join hangs the chain so far under a new node: depth n - 1.
    for (int i = 1; i < n; ++i) tree.join(0, i);
    tree.populateRoots();
    ASSERT_EQ(tree.roots.size(), 1u);
    tree.populateCrossEdgeCounts(M, false);
    tree.populateCounts();
    const TreeNode& root = tree.nodes[static_cast<std::size_t>(tree.roots[0])];
    // Link (i - 1, i) meets at the node made by the i-th join, so every inner node is charged one
    // edge and the root sums to n - 1.
    EXPECT_EQ(root.edgeTotal, n - 1);
    EXPECT_EQ(root.counts[0], static_cast<unsigned>(n));
    long long visited = 0;
    // A left child of -1 marks a leaf; the filter passes leaves only, and each must be reached
    // exactly once.
    tree.visitNodes([](const TreeNode& node) { return node.left == -1; }, [&](int, const TreeNode&) { ++visited; });
    EXPECT_EQ(visited, n);
}
