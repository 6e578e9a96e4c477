// Girvan-Newman divisive clustering: the two triangles worked by hand,
// edgeless and multi-component graphs, group-count stops, cancellation,
// weight independence (unweighted betweenness), and the splits of a path of
// cliques against networkx.community.girvan_newman at test time.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "clustering_test_support.h"
#include "kelvra/clustering/girvan_newman.h"
#include "kelvra/progress.h"

namespace {

using clustertest::SF;
using clustertest::twoTriangles;
using clustertest::undirected;
using GirvanNewman = CClusterGirvanNewmanT<SF>;

using clustertest::JoinView;

std::vector<JoinView> joins(const GirvanNewman& gn)
{
    return clustertest::joins(gn.hierarchicalClusters);
}

// Answers "cancelled" from its `from`-th question on (1-based).
struct CancelLater : velk::CProgress {
    explicit CancelLater(int from_) : CProgress(nullptr), from(from_) {}
    bool isCancelled() override { return ++asked >= from; }
    int from;
    int asked = 0;
};

// The same links with other values: each value drawn from [0.1, 10].
SF reweighted(const SF& g, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> weight(0.1f, 10.f);
    SF out = g;
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it)
            if (r < it.alter()) {
                const float w = weight(rng);
                out.setEdge(r, it.alter(), w);
                out.setEdge(it.alter(), r, w);
            }
    return out;
}

// The links of an undirected graph stored in one direction only (chosen at
// random), flagged directed.
SF oneDirection(const SF& g, unsigned seed)
{
    std::mt19937 rng(seed);
    SF out(g.rows(), g.cols());
    out.matrixProperties.diagonal = false;
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it)
            if (r < it.alter()) {
                if (rng() % 2)
                    out.setEdge(r, it.alter(), it.value());
                else
                    out.setEdge(it.alter(), r, it.value());
            }
    return out;
}

// A connected random graph: a random spanning tree plus extra links.
SF randomConnected(int n, int extra, unsigned seed)
{
    std::mt19937 rng(seed);
    std::set<std::pair<int, int> > links;
    for (int v = 1; v < n; ++v) links.insert({static_cast<int>(rng() % v), v});
    while (static_cast<int>(links.size()) < n - 1 + extra) {
        int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
        if (a == b) continue;
        if (a > b) std::swap(a, b);
        links.insert({a, b});
    }
    return undirected(n, std::vector<std::pair<int, int> >(links.begin(), links.end()));
}

TEST(GirvanNewman, TwoTriangles)
{
    GirvanNewman gn;
    gn.compute(twoTriangles());
    EXPECT_EQ(gn.optimalPartition.groupOf, (std::vector<int>{1, 1, 1, 2, 2, 2}));
    EXPECT_NEAR(gn.optimalPartition.value, 5.0 / 14, 1e-9);
    ASSERT_FALSE(gn.hierarchicalClusters.joins.empty());
    // The bridge is the first split, so the last join of the reversed
    // history (no completion joins follow: the history ends in one group).
    const auto& last = gn.hierarchicalClusters.joins.back();
    EXPECT_EQ(std::set<int>({last.source, last.target}), std::set<int>({2, 3}));
    // Before that first split the graph was one group: modularity 0.
    EXPECT_EQ(last.label, "+0.0000");
    // Every node alone at the end of the run, then reversed to the start.
    EXPECT_EQ(gn.hierarchicalClusters.initialPartition.groupOf, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(gn.hierarchicalClusters.finalPartition.groupOf, (std::vector<int>(6, 0)));
    EXPECT_EQ(gn.hierarchicalClusters.joins.size(), 5u);
}

TEST(GirvanNewman, EdgelessGraph)
{
    GirvanNewman gn;
    gn.compute(undirected(4, {}));
    EXPECT_EQ(gn.optimalPartition.groupOf, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(gn.optimalPartition.value, 0.0);
    // Only the completion joins: three, at level 1, labelled "0".
    EXPECT_EQ(joins(gn), (std::vector<JoinView>{{0, 1, 1, "0"}, {0, 2, 1, "0"}, {0, 3, 1, "0"}}));
    EXPECT_EQ(gn.hierarchicalClusters.initialPartition.groupOf, (std::vector<int>{0, 1, 2, 3}));
}

// Two linked nodes: the betweenness measure needs three nodes, yet the one
// link still splits the pair; the single group keeps the better modularity.
TEST(GirvanNewman, TwoNodes)
{
    GirvanNewman gn;
    gn.compute(undirected(2, {{0, 1}}));
    ASSERT_EQ(gn.hierarchicalClusters.joins.size(), 1u);
    EXPECT_EQ(
        std::set<int>({gn.hierarchicalClusters.joins[0].source, gn.hierarchicalClusters.joins[0].target}),
        std::set<int>({0, 1}));
    EXPECT_EQ(gn.optimalPartition.groupOf, (std::vector<int>{1, 1}));
    EXPECT_EQ(gn.hierarchicalClusters.initialPartition.groupOf, (std::vector<int>{0, 1}));
}

// Two triangles apart plus one separate link: c = 3 components, n - c = 5
// splits and c - 1 = 2 completion joins; finalPartition the components.
TEST(GirvanNewman, Components)
{
    GirvanNewman gn;
    gn.compute(undirected(8, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}, {6, 7}}));
    const auto& h = gn.hierarchicalClusters;
    EXPECT_EQ(h.joins.size(), 7u);
    int completion = 0;
    for (const auto& j : h.joins) completion += j.label == "0" ? 1 : 0;
    EXPECT_EQ(completion, 2);
    EXPECT_EQ(h.finalPartition.groupOf, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(h.initialPartition.groupOf, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(gn.optimalPartition.groupOf, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3}));
}

TEST(GirvanNewman, NumberOfGroupsStopsAtTheFirstSplit)
{
    // A ring of 8 nodes: every link alike, the first split leaves 2 groups.
    GirvanNewman gn;
    gn.numberOfGroups = 2;
    gn.compute(undirected(8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 0}}));
    EXPECT_EQ(gn.hierarchicalClusters.joins.size(), 1u);
    EXPECT_EQ(clustertest::asNodeSets(gn.optimalPartition.groupOf).size(), 2u);
}

TEST(GirvanNewman, CancellationKeepsTheSplitsMade)
{
    CancelLater progress(2);
    GirvanNewman gn;
    gn.progress = &progress;
    gn.compute(twoTriangles());
    // One split (the bridge), which the reversed history turns into the one
    // join back to a single group.
    ASSERT_EQ(gn.hierarchicalClusters.joins.size(), 1u);
    const auto& join = gn.hierarchicalClusters.joins.front();
    EXPECT_EQ(std::set<int>({join.source, join.target}), std::set<int>({2, 3}));
    EXPECT_EQ(join.label, "+0.0000");
    EXPECT_EQ(progress.asked, 2);
    EXPECT_EQ(gn.hierarchicalClusters.finalPartition.groupOf, (std::vector<int>(6, 0)));
    EXPECT_EQ(gn.optimalPartition.groupOf, (std::vector<int>{1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(gn.hierarchicalClusters.initialPartition.groupOf, (std::vector<int>{0, 0, 0, 1, 1, 1}));
}

TEST(GirvanNewman, Refusal)
{
    GirvanNewman gn;
    EXPECT_EQ(clustertest::message([&] { gn.compute(SF(2, 3)); }), "Graph must be square.");
}

// Link values never change the run: the same splits, joins (labels
// included) and result for unit and random weights, undirected and as a
// directed input.
TEST(GirvanNewman, WeightsAndDirectionDoNotMatter)
{
    for (const SF& base : {twoTriangles(), randomConnected(30, 25, 11)}) {
        GirvanNewman unit;
        unit.compute(base);
        const std::vector<SF> variants{reweighted(base, 5), oneDirection(base, 6),
                                       oneDirection(reweighted(base, 7), 8)};
        for (std::size_t v = 0; v < variants.size(); ++v) {
            GirvanNewman other;
            other.compute(variants[v]);
            EXPECT_EQ(joins(other), joins(unit)) << "variant " << v << " n " << base.rows();
            EXPECT_EQ(other.optimalPartition.groupOf, unit.optimalPartition.groupOf) << "variant " << v;
            EXPECT_EQ(other.optimalPartition.value, unit.optimalPartition.value) << "variant " << v;
        }
    }
}

// Cliques K3, K4, K5, K6 joined in a path by single links: the first three
// splits are networkx.community.girvan_newman's first three partitions, and
// the optimal partition is the four cliques with NetworkX's modularity.
TEST(GirvanNewman, AgainstNetworkX)
{
    const std::string script = clustertest::printGraphPython() + R"(
import itertools
import networkx as nx
from networkx.algorithms.community import girvan_newman, modularity
G = nx.Graph()
start = 0
blocks = []
for size in (3, 4, 5, 6):
    nodes = list(range(start, start + size))
    blocks.append(nodes)
    G.add_edges_from(itertools.combinations(nodes, 2))
    start += size
for a, b in zip(blocks, blocks[1:]):
    G.add_edge(a[-1], b[0])
print_graph(G, False)
for level, parts in enumerate(itertools.islice(girvan_newman(G), 3)):
    for p in parts: print('s split%d' % (level + 2), *sorted(p))
print('v q', repr(modularity(G, blocks)))
)";
    const clustertest::Reference ref = clustertest::parseReference(test_support::runPython(script));
    ASSERT_EQ(ref.graph.rows(), 18);
    for (const SF& graph : {ref.graph, reweighted(ref.graph, 21)}) {
        for (int groups = 2; groups <= 4; ++groups) {
            GirvanNewman gn;
            gn.numberOfGroups = groups;
            gn.compute(graph);
            std::vector<std::vector<int> > expected = ref.nodeSets.at("split" + std::to_string(groups));
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(clustertest::asNodeSets(gn.optimalPartition.groupOf), expected) << groups << " groups";
        }
        GirvanNewman full;
        full.compute(graph);
        std::vector<std::vector<int> > cliques = ref.nodeSets.at("split4");
        std::sort(cliques.begin(), cliques.end());
        EXPECT_EQ(clustertest::asNodeSets(full.optimalPartition.groupOf), cliques);
        EXPECT_NEAR(full.optimalPartition.value, ref.values.at("q"), 1e-9);
    }
}

}  // namespace
