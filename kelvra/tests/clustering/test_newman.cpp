// Newman greedy clustering: the path and two-triangle histories worked by
// hand, group-count stops, components, refusals, progress values, and the
// optimal partition against networkx.community.greedy_modularity_communities
// at test time.

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "clustering_test_support.h"
#include "kelvra/clustering/group_statistics.h"
#include "kelvra/clustering/newman.h"
#include "kelvra/kvr_exception.h"

namespace {

using clustertest::SF;
using clustertest::undirected;
using clustertest::twoTriangles;
using Newman = CClusterNewmanT<SF>;

// Links node i to i + 1; n of 0 or 1 gives no links, since the loop condition fails at once.
SF path(int n)
{
    std::vector<std::pair<int, int> > edges;
    for (int i = 0; i + 1 < n; ++i) edges.emplace_back(i, i + 1);
    return undirected(n, edges);
}

using clustertest::JoinView;

// Reduces the join history to plain values: source, target, running number, and the label, which
// is the modularity after the join with a sign and four decimals.
std::vector<JoinView> joins(const Newman& newman)
{
    return clustertest::joins(newman.hierarchicalClusters);
}

// Keeps the reported values in order of arrival, so that a test can check the sequence as well as
// the range.
struct Recorder : Newman::ProgressCallBack {
    std::vector<int> values;
    void operator()(const int& progress) override { values.push_back(progress); }
};

// T = 4, a = (0.25, 0.5, 0.25): modularity -0.375, then -0.125, then 0.
TEST(Newman, Path)
{
    Newman newman;
    // Both links start with the gain 1/4 - 1 * 2 / 16 = 0.125, and the tie goes to the first pair,
    // 0 and 1. That adds 2 * 0.125 to the modularity. The remaining gain is then 0.125 - 0.25 *
    // 0.25 = 0.0625, which adds the last 0.125.
    ASSERT_TRUE(newman.compute(path(3)));
    EXPECT_EQ(joins(newman), (std::vector<JoinView>{{0, 1, 1, "-0.1250"}, {1, 2, 2, "+0.0000"}}));
    // The optimal partition numbers its groups from 1, while the initial partition below uses the
    // node numbers from 0.
    EXPECT_EQ(newman.optimalClusters().groupOf, (std::vector<int>{1, 1, 1}));
    EXPECT_NEAR(newman.optimalModularity(), 0.0, 1e-6);
    EXPECT_EQ(newman.hierarchicalClusters.initialPartition.groupOf, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(newman.hierarchicalClusters.permutation.size(), 3u);
}

TEST(Newman, TwoTriangles)
{
    Newman newman;
    ASSERT_TRUE(newman.compute(twoTriangles()));
    // The history runs past the best point: the fifth join lowers the modularity from 0.3571 to 0
    // and is still recorded. The optimum is therefore the state after four joins and not the last
    // one.
    EXPECT_EQ(joins(newman), (std::vector<JoinView>{{0, 1, 1, "-0.0714"},
                                                   {1, 2, 2, "+0.0918"},
                                                   {4, 5, 3, "+0.1939"},
                                                   {3, 5, 4, "+0.3571"},
                                                   {2, 5, 5, "+0.0000"}}));
    EXPECT_EQ(newman.optimalClusters().groupOf, (std::vector<int>{1, 1, 1, 2, 2, 2}));
    EXPECT_NEAR(newman.optimalModularity(), 5.0 / 14, 1e-6);

    // Stopping at two groups: n - 2 joins, the same result.
    Newman two;
    // The limit has to be set before compute, which consults it while joining. Six nodes and two
    // groups leave four joins, which here end exactly at the optimum.
    two.numberOfGroups = 2;
    ASSERT_TRUE(two.compute(twoTriangles()));
    EXPECT_EQ(two.hierarchicalClusters.joins.size(), 4u);
    EXPECT_EQ(two.optimalClusters().groupOf, (std::vector<int>{1, 1, 1, 2, 2, 2}));
}

// Two triangles apart and one separate link: n - c = 8 - 3 joins, one group
// per component.
TEST(Newman, Components)
{
    Newman newman;
    // Groups without a link between them have no gain to choose, so joining ends by itself once
    // each component is one group.
    ASSERT_TRUE(newman.compute(undirected(8, {{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}, {6, 7}})));
    EXPECT_EQ(newman.hierarchicalClusters.joins.size(), 5u);
    EXPECT_EQ(newman.optimalClusters().groupOf, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3}));

    Newman edgeless;
    // Without links the total weight is 0 and cannot serve as a divisor. The call still succeeds,
    // with each node in a group of its own and a modularity of exactly 0.
    ASSERT_TRUE(edgeless.compute(undirected(3, {})));
    EXPECT_TRUE(edgeless.hierarchicalClusters.joins.empty());
    EXPECT_EQ(edgeless.optimalClusters().groupOf, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(edgeless.optimalModularity(), 0.0);
}

TEST(Newman, Refusals)
{
    Newman newman;
    SF directed = twoTriangles();
    // The links remain mirrored, so the refusal rests on the flag and not on a comparison of the
    // values.
    directed.matrixProperties.symmetric = false;
    EXPECT_EQ(clustertest::message([&] { newman.compute(directed); }), "Graph must be symmetric.");
    EXPECT_EQ(clustertest::message([&] { newman.compute(SF(2, 3)); }), "Graph must be square.");
}

TEST(Newman, Progress)
{
    Recorder empty;
    Newman newman;
    // The object holds a plain pointer, so the recorder has to live through compute. The pointer
    // is replaced before each of the later runs.
    newman.progressCallBack = &empty;
    ASSERT_TRUE(newman.compute(undirected(0, {})));
    // Even with no nodes the start and the end are both reported.
    EXPECT_EQ(empty.values, (std::vector<int>{0, 100}));
    EXPECT_TRUE(newman.optimalClusters().groupOf.empty());

    Recorder fifty;
    newman.progressCallBack = &fifty;
    ASSERT_TRUE(newman.compute(path(50)));
    std::vector<int> expected{0};
    // Joining 50 nodes into one takes 49 joins, and the 49 values from 50 to 98 match them one for
    // one.
    for (int v = 50; v <= 98; ++v) expected.push_back(v);
    expected.push_back(100);
    EXPECT_EQ(fifty.values, expected);

    Recorder large;
    newman.progressCallBack = &large;
    // Here 149 joins share about fifty percentage points, so the test asks for the range, the
    // order and the final 100 and leaves the exact values open.
    ASSERT_TRUE(newman.compute(path(150)));
    // Stops the test on an empty list, because back() further down is undefined for one.
    ASSERT_FALSE(large.values.empty());
    for (std::size_t k = 0; k < large.values.size(); ++k) {
        EXPECT_GE(large.values[k], 0);
        EXPECT_LE(large.values[k], 100);
        if (k > 0) {
            EXPECT_GE(large.values[k], large.values[k - 1]);
        }
    }
    EXPECT_EQ(large.values.back(), 100);
}

// Random graphs with distinct weights under fixed seeds: the optimal
// partition is NetworkX's greedy_modularity_communities as a set of node
// sets, and its modularity NetworkX's within 1e-5.
TEST(Newman, AgainstNetworkXGreedy)
{
    for (const int seed : {3, 17, 29}) {
        // The weights are sampled without repetition and divided by 1024, so they are distinct and
        // exact in single precision. Ties, which the two implementations might break differently,
        // are thus kept unlikely. The lines starting with s and v become the named node sets and
        // values of the parsed reference.
        const std::string script = clustertest::printGraphPython() + R"(
import random, sys
import networkx as nx
from networkx.algorithms.community import greedy_modularity_communities, modularity
seed = int(sys.argv[1])
rng = random.Random(seed)
G = nx.gnm_random_graph(60, 200, seed=seed)
weights = rng.sample(range(103, 1127), G.number_of_edges())
for (a, b), w in zip(G.edges(), weights): G[a][b]['weight'] = w / 1024
print_graph(G, True)
communities = greedy_modularity_communities(G, weight='weight')
for c in communities: print('s greedy', *sorted(c))
print('v q', repr(modularity(G, communities, weight='weight')))
)";
        const clustertest::Reference ref =
            clustertest::parseReference(test_support::runPython(script, {std::to_string(seed)}));
        ASSERT_EQ(ref.graph.rows(), 60);
        Newman newman;
        ASSERT_TRUE(newman.compute(ref.graph));
        std::vector<std::vector<int> > expected = ref.nodeSets.at("greedy");
        // NetworkX returns its communities by size. Sorting puts the sets into a fixed order for
        // the comparison, and the script has already sorted the nodes inside them.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(clustertest::asNodeSets(newman.optimalClusters().groupOf), expected) << "seed " << seed;
        EXPECT_NEAR(newman.optimalModularity(), ref.values.at("q"), 1e-5) << "seed " << seed;
    }
}

// The plain statement of the greedy joining over a dense gain matrix: each
// step scans every stored gain between two active groups, rows then columns
// ascending, and takes the first largest. Same single-precision arithmetic
// as the library, so histories must agree exactly, ties included.
struct NwmFullScanResult {
    std::vector<std::pair<int, int> > joins;
    std::vector<float> modularities;
    // Number of joins made when the modularity was highest; 0 means that the single nodes were
    // best.
    std::size_t optimalJoins = 0;
    float optimal = 0;
};

// Takes each link once, in either direction, and mirrors it. The order of the sums and products
// matters as much as the formulas, since rounding decides which gains are equal.
NwmFullScanResult nwmFullScan(int n, const std::vector<std::tuple<int, int, float> >& links)
{
    std::vector<float> k(static_cast<std::size_t>(n), 0.f);
    std::vector<std::vector<float> > weight(static_cast<std::size_t>(n), std::vector<float>(static_cast<std::size_t>(n), 0.f));
    float total = 0;
    for (const auto& [a, b, w] : links) {
        weight[a][b] = weight[b][a] = w;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            k[i] += weight[i][j];
            // Adds each link from both ends, so the total is twice the sum of the weights: 4 for
            // the path of three nodes.
            total += weight[i][j];
        }
    const float t = total;
    std::vector<std::vector<float> > dq(static_cast<std::size_t>(n), std::vector<float>(static_cast<std::size_t>(n), 0.f));
    // Kept apart from the gains because 0 and negative numbers are valid gains and could not mark
    // a missing pair.
    std::vector<std::vector<char> > stored(static_cast<std::size_t>(n), std::vector<char>(static_cast<std::size_t>(n), 0));
    std::vector<float> a(static_cast<std::size_t>(n));
    float q = 0;
    for (int i = 0; i < n; ++i) {
        a[i] = k[i] / t;
        // With single nodes there are no links inside groups, so the modularity starts as minus
        // the sum of the squared shares; for the path that is -(0.0625 + 0.25 + 0.0625) = -0.375.
        q -= a[i] * a[i];
        for (int j = 0; j < n; ++j)
            if (weight[i][j] != 0) {
                dq[i][j] = dq[j][i] = weight[i][j] / t - k[i] * k[j] / (t * t);
                stored[i][j] = stored[j][i] = 1;
            }
    }
    NwmFullScanResult result;
    result.optimal = q;
    std::vector<char> active(static_cast<std::size_t>(n), 1);
    for (;;) {
        // The index -1 means nothing found yet, so the first stored pair is taken whatever its
        // sign. Starting from a best of 0 alone would end the joining as soon as no gain was
        // positive.
        int bi = -1, bj = -1;
        float best = 0;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if (active[r] && active[c] && c != r && stored[r][c] && (bi < 0 || dq[r][c] > best)) {
                    bi = r;
                    bj = c;
                    best = dq[r][c];
                }
        // No stored pair is left between active groups, which leaves one group per component.
        if (bi < 0) break;
        // Group i is merged into j, and j keeps its number; the recorded joins have to be read in
        // that direction.
        const int i = bi, j = bj;
        for (int c = 0; c < n; ++c) {
            if (c == i || c == j || !active[c]) continue;
            // The gain towards a third group is the sum of both old gains. Where one side has no
            // link to it, the missing gain is minus the product of the shares, as the link term is
            // 0. A group linked to neither side stays without a stored gain.
            float v;
            if (stored[i][c] && stored[j][c])
                v = dq[j][c] + dq[i][c];
            else if (stored[j][c])
                v = dq[j][c] - a[i] * a[c];
            else if (stored[i][c])
                v = dq[i][c] - a[j] * a[c];
            else
                continue;
            // Both halves are written, since the scan reads rows and columns alike.
            dq[j][c] = dq[c][j] = v;
            stored[j][c] = stored[c][j] = 1;
        }
        // The shares change after the loop above, which needs the old values of both groups.
        active[i] = 0;
        a[j] += a[i];
        a[i] = 0;
        // The gain counts one direction of the pair, hence the factor 2.
        q += 2 * best;
        result.joins.emplace_back(i, j);
        result.modularities.push_back(q);
        // A strict comparison, so of several equal maxima the earliest one counts.
        if (q > result.optimal) {
            result.optimal = q;
            result.optimalJoins = result.joins.size();
        }
    }
    return result;
}

// Unit and few-valued weights make many equal gains: the join order, every
// modularity on the way and the optimal partition match the full scan.
TEST(Newman, MatchesTheFullScanWithTies)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 rng(seed);
        const int n = 20 + static_cast<int>(seed) * 7;
        // Odd seeds use three links per node and even seeds two, for n from 27 to 62.
        const int m = n * (seed % 2 == 0 ? 2 : 3);
        const float levels[] = {0.5f, 1.f, 2.f};
        std::vector<std::tuple<int, int, float> > links;
        std::vector<std::vector<char> > seen(static_cast<std::size_t>(n), std::vector<char>(static_cast<std::size_t>(n), 0));
        while (static_cast<int>(links.size()) < m) {
            // The last nodes stay apart in a component of their own.
            const int span = n - 4;
            int x = static_cast<int>(rng() % static_cast<unsigned>(span));
            int y = static_cast<int>(rng() % static_cast<unsigned>(span));
            // Repeated pairs and self-links are drawn again, so exactly m links are made.
            if (x == y || seen[x][y]) continue;
            seen[x][y] = seen[y][x] = 1;
            // Seeds 1 to 3 use unit weights, where ties are most frequent; seeds 4 to 6 mix three
            // weights that are exact in single precision.
            links.emplace_back(x, y, seed <= 3 ? 1.f : levels[rng() % 3]);
        }
        // The chain covers three of the last four nodes. Node n - 1 has no link at all and must
        // end as a group of its own.
        links.emplace_back(n - 4, n - 3, 1.f);
        links.emplace_back(n - 3, n - 2, 1.f);
        SF g(n, n);
        g.matrixProperties.symmetric = true;
        g.matrixProperties.diagonal = false;
        for (const auto& [x, y, w] : links) {
            g.setEdge(x, y, w);
            g.setEdge(y, x, w);
        }
        const NwmFullScanResult expected = nwmFullScan(n, links);
        Newman newman;
        ASSERT_TRUE(newman.compute(g));
        const auto& history = newman.hierarchicalClusters.joins;
        // The loop below indexes both histories together, so different lengths have to stop the
        // test here.
        ASSERT_EQ(history.size(), expected.joins.size()) << "seed " << seed;
        for (std::size_t s = 0; s < history.size(); ++s) {
            EXPECT_EQ(std::make_pair(history[s].source, history[s].target), expected.joins[s])
                << "seed " << seed << " step " << s;
            EXPECT_EQ(history[s].label,
                      kvr::graphalgs::HierarchicalClusters::Join::toString(static_cast<double>(expected.modularities[s])))
                << "seed " << seed << " step " << s;
        }
        EXPECT_EQ(static_cast<float>(newman.optimalModularity()), expected.optimal) << "seed " << seed;
        // The optimal partition: the groups after the optimal number of joins.
        std::vector<int> groupOf(static_cast<std::size_t>(n));
        for (int v = 0; v < n; ++v) groupOf[v] = v;
        // Replays the joins on the node numbers. A merged source does not come back as a group
        // later, so one pass per join is enough.
        for (std::size_t s = 0; s < expected.optimalJoins; ++s)
            for (int& g2 : groupOf)
                if (g2 == expected.joins[s].first) g2 = expected.joins[s].second;
        // Group numbers differ between the two sides, so the partitions are compared as sets of
        // nodes.
        EXPECT_EQ(clustertest::asNodeSets(newman.optimalClusters().groupOf), clustertest::asNodeSets(groupOf))
            << "seed " << seed;
    }
}

}  // namespace
