// Fuzzy overlapping groups: the group model, the random samples and the
// shape of the result. Values worked by hand from the definitions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "kelvra/clustering/fuzzy_groups.h"

namespace {

using fog::Graph;

Graph undirectedPath(int n)
{
    Graph g(n, n);
    g.matrixProperties.symmetric = true;
    for (int i = 0; i + 1 < n; ++i) {
        g.setEdge(i, i + 1, 1.0f);
        g.setEdge(i + 1, i, 1.0f);
    }
    return g;
}

float number(const CNodeSet& set, const char* attribute, int node)
{
    float v = 0;
    EXPECT_TRUE(set.nodeAttributes.find(attribute)->second.getNumberValue(node, v));
    return v;
}

}  // namespace

TEST(FuzzyGroups, GroupModel)
{
    // One set {1, 2}: p capped at 0.9999 for both nodes.
    const fog::Group one({{1, 1}, {2, 1}}, 1);
    EXPECT_FLOAT_EQ(one.probs.at(1), 0.9999f);
    EXPECT_FLOAT_EQ(one.logEmptyProb, 2.0f * std::log(1.0f - 0.9999f));
    EXPECT_FLOAT_EQ(one.log_prob_emit({}), one.logEmptyProb);

    // Node 1 in 1 of 4 sets: p = 0.25, log-odds ln(1/3); an unseen node adds 0.
    const fog::Group quarter({{1, 1}}, 4);
    const float odds = std::log(0.25f) - std::log(0.75f);
    EXPECT_NEAR(quarter.log_prob_emit({1, 7}), std::log(0.75f) + odds, 1e-6);

    // Log-odds below ln 0.0001 are floored.
    const fog::Group rare({{1, 1}}, 100000);
    EXPECT_NEAR(rare.log_prob_emit({1}), rare.logEmptyProb - 9.21034f, 1e-4);

    // Three sets add ln 3! to the emission terms.
    const fog::Evidence three{{1}, {1}, {2}};
    const float emissions = quarter.log_prob_emit({1}) * 2 + quarter.log_prob_emit({2});
    EXPECT_NEAR(quarter.log_prob_emit_set(three), emissions + std::log(6.0f), 1e-5);
    EXPECT_EQ(quarter.log_prob_emit_set({}), 0.0f);
}

TEST(FuzzyGroups, RandomTreeStaysConnectedAndBounded)
{
    const Graph path = undirectedPath(6);
    EXPECT_EQ(fog::RandomTree(3, path, 1), (fog::NodeSetOfInts{3}));
    for (int trial = 0; trial < 20; ++trial) {
        const fog::NodeSetOfInts s = fog::RandomTree(0, path, 3);
        // From an end of a path the only connected sample is a prefix.
        EXPECT_EQ(s, (fog::NodeSetOfInts{0, 1, 2}));
    }
    Graph isolated(3, 3);
    EXPECT_EQ(fog::RandomTree(1, isolated, 5), (fog::NodeSetOfInts{1}));

    // A bimodal graph: columns beyond the rows are not walked into.
    Graph bimodal(2, 5);
    bimodal.setEdge(0, 4, 1.0f);
    bimodal.setEdge(0, 1, 1.0f);
    EXPECT_EQ(fog::RandomTree(0, bimodal, 5), (fog::NodeSetOfInts{0, 1}));
}

TEST(FuzzyGroups, RunGivesATreeOfTwoMMinusOneGroups)
{
    std::srand(7);
    const Graph g = undirectedPath(5);
    CNodeSet groups(kvr::NodeSetID(kvr::NodeSetType("agent"), "groups"), 0);
    Graph tree;
    Graph members;
    fog::run(g, 2, 3, groups, tree, members);
    const int m = 10;
    ASSERT_EQ(static_cast<int>(groups.nodeIds.size()), 2 * m - 1);
    EXPECT_EQ(groups.nodeIds[0], "0");
    EXPECT_EQ(tree.rows(), 2 * m - 1);
    EXPECT_EQ(members.rows(), 2 * m - 1);
    EXPECT_EQ(members.cols(), 5);
    EXPECT_EQ(number(groups, "support", 0), static_cast<float>(m));
    EXPECT_EQ(number(groups, "gain", 0), 0.0f);

    // Every group but the root has one parent; leaves have support 1, the
    // largest float as gain and member shares of exactly 1.
    std::vector<int> parents(static_cast<std::size_t>(2 * m - 1), 0);
    for (int r = 0; r < tree.rows(); ++r)
        for (std::size_t k = 0; k < tree.edges.row(r).size(); ++k) ++parents[static_cast<std::size_t>(tree.edges.row(r).index(k))];
    EXPECT_EQ(parents[0], 0);
    int leaves = 0;
    for (int i = 1; i < 2 * m - 1; ++i) {
        EXPECT_EQ(parents[static_cast<std::size_t>(i)], 1) << i;
        if (tree.edges.row(i).empty()) {
            ++leaves;
            EXPECT_EQ(number(groups, "support", i), 1.0f);
            EXPECT_EQ(number(groups, "gain", i), 3.4028235e38f);
            for (std::size_t k = 0; k < members.edges.row(i).size(); ++k)
                EXPECT_EQ(members.edges.row(i).value(k), 1.0f);
        }
    }
    EXPECT_EQ(leaves, m);
    // The root's shares: each node's share of all evidence sets, in (0, 1].
    for (std::size_t k = 0; k < members.edges.row(0).size(); ++k) {
        EXPECT_GT(members.edges.row(0).value(k), 0.0f);
        EXPECT_LE(members.edges.row(0).value(k), 1.0f);
    }
}

TEST(FuzzyGroups, NoOrOneEvidenceSetGivesADefinedResult)
{
    CNodeSet groups(kvr::NodeSetID(kvr::NodeSetType("agent"), "groups"), 0);
    Graph tree;
    Graph members;

    // No evidence: an empty graph, or no samples per node.
    for (const Graph& g : {Graph(0, 0), undirectedPath(3)}) {
        groups.append(kvr::string_lowercase("stale"));
        fog::run(g, 0, 3, groups, tree, members);
        EXPECT_TRUE(groups.nodeIds.empty());
        EXPECT_EQ(tree.rows(), 0);
        EXPECT_EQ(members.rows(), 0);
        EXPECT_EQ(members.cols(), g.rows());
    }

    // One evidence set: the root and its one leaf.
    fog::run(undirectedPath(1), 1, 3, groups, tree, members);
    ASSERT_EQ(groups.nodeIds.size(), 2u);
    EXPECT_EQ(tree.rows(), 2);
    EXPECT_EQ(tree.getEdgeValue(0, 1), 1.0f);
    EXPECT_EQ(members.getEdgeValue(0, 0), 1.0f);
    EXPECT_EQ(members.getEdgeValue(1, 0), 1.0f);

    // Large parameters on a tiny graph and a sample size of 0 stay defined.
    fog::run(undirectedPath(2), 3, 0, groups, tree, members);
    EXPECT_EQ(groups.nodeIds.size(), 11u);
    EXPECT_EQ(members.edges.nonZeros(), 0u);
}
