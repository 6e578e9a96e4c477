#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kelvra/algorithms/breadth_first_search.h"
#include "networkx_support.h"

namespace {

using nxtest::Edge;
using nxtest::makeGraph;
using nxtest::SF;
using Search = kvr::graphalgs::BreadthFirstSearchT<SF>;

constexpr double kInf = Search::infinity;

std::vector<int> predecessorsOf(const Search& search, int node)
{
    const auto range = search.predecessors[node];
    std::vector<int> out(range.begin(), range.end());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(BreadthFirstSearch, SourceWithoutOutEdges)
{
    const SF g = makeGraph(3, true, {{1, 2, 1}});
    Search search(g, 1e-8);
    search.trackPredecessors = true;
    ASSERT_TRUE(search.compute(0));
    EXPECT_EQ(search.visitOrder, std::vector<int>{0});
    EXPECT_EQ(search.distance, (std::vector<double>{0, kInf, kInf}));
    EXPECT_EQ(search.pathCount, (std::vector<double>{1, 0, 0}));
    EXPECT_TRUE(search.getShortestPaths().empty());
}

TEST(BreadthFirstSearch, PredecessorsAndCountsOnASquare)
{
    // Undirected square 0-1, 0-2, 1-3, 2-3: two shortest paths to node 3.
    const SF g = makeGraph(4, false, {{0, 1, 1}, {0, 2, 1}, {1, 3, 1}, {2, 3, 1}});
    Search search(g, 1e-8);
    search.trackPredecessors = true;
    ASSERT_TRUE(search.compute(0));
    EXPECT_EQ(search.visitOrder, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(search.distance[3], 2);
    EXPECT_EQ(search.depth[3], 2);
    EXPECT_EQ(predecessorsOf(search, 3), (std::vector<int>{1, 2}));
    EXPECT_EQ(search.pathCount[3], 2);
    EXPECT_TRUE(search.predecessors[0].empty());

    const auto& list = search.getShortestPaths();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].node, 3);
    EXPECT_EQ(list[2].distance, 2);
    Search::ShortestPaths::const_iterator it;
    ASSERT_TRUE(search.find(2, it));
    EXPECT_EQ(it->distance, 1);
    EXPECT_FALSE(search.find(0, it));  // the source is not listed
}

TEST(BreadthFirstSearch, HopLimit)
{
    const SF g = makeGraph(4, false, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}});
    Search search(g, 1e-8);
    search.maxDepth = 1;
    search.trackPredecessors = true;
    ASSERT_TRUE(search.compute(0));
    // Node 2 is reached one hop beyond the limit but not expanded.
    EXPECT_EQ(search.visitOrder, (std::vector<int>{0, 1}));
    EXPECT_EQ(search.distance[2], 2);
    EXPECT_EQ(search.pathCount[2], 1);
    EXPECT_EQ(search.distance[3], kInf);

    // The next search starts from a clean state.
    search.maxDepth = 0;
    ASSERT_TRUE(search.compute(3));
    EXPECT_EQ(search.visitOrder, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(search.distance, (std::vector<double>{3, 2, 1, 0}));
    EXPECT_EQ(predecessorsOf(search, 2), std::vector<int>{3});
    EXPECT_EQ(search.pathCount[0], 1);
}

TEST(BreadthFirstSearch, WeightedSearchAndItsFallbacks)
{
    // 0 -> 1 (5), 0 -> 2 (1), 2 -> 1 (1): by hops node 1 is 1 away, by
    // values 2; inverted values make 0 -> 1 cost 0.2.
    const SF g = makeGraph(3, true, {{0, 1, 5}, {0, 2, 1}, {2, 1, 1}});
    Search search(g, 1e-8);
    ASSERT_TRUE(search.compute(0));
    EXPECT_EQ(search.distance[1], 1);
    search.weighted = true;
    ASSERT_TRUE(search.compute(0));
    EXPECT_EQ(search.distance[1], 2);
    EXPECT_EQ(search.depth[1], 1);  // the depth of the first reach stays
    EXPECT_EQ(search.visitOrder, (std::vector<int>{0, 2, 1}));
    search.inverseWeights = true;
    ASSERT_TRUE(search.compute(0));
    EXPECT_NEAR(search.distance[1], 0.2, 1e-7);

    // Values that are all 0 or 1: the weighted search runs by hops.
    const SF binary = makeGraph(3, true, {{0, 1, 0}, {1, 2, 1}});
    Search hops(binary, 1e-8);
    hops.weighted = true;
    ASSERT_TRUE(hops.compute(0));
    EXPECT_EQ(hops.distance[2], 2);
}

TEST(BreadthFirstSearch, Refusals)
{
    const SF negative = makeGraph(3, true, {{0, 1, -2}, {1, 2, 1}});
    Search search(negative, 1e-8);
    ASSERT_TRUE(search.compute(0));  // by hops a negative value is an edge
    EXPECT_EQ(search.distance[2], 2);
    search.weighted = true;
    EXPECT_FALSE(search.compute(1));
    EXPECT_EQ(search.source, 0);  // the previous results remain
    EXPECT_EQ(search.distance[2], 2);
    EXPECT_FALSE(search.compute(3));
    EXPECT_FALSE(search.compute(-1));

    SF rectangle(3, 4);
    rectangle.setEdge(0, 3, 1);
    Search wide(rectangle, 1e-8);
    EXPECT_FALSE(wide.compute(0));
}

TEST(BreadthFirstSearch, NodeMask)
{
    const SF g = makeGraph(4, false, {{0, 1, 1}, {1, 2, 1}, {0, 3, 1}});
    Search search(g, 1e-8);
    ASSERT_TRUE(search.compute(0, {1, 0, 1, 1}));
    EXPECT_EQ(search.visitOrder, (std::vector<int>{0, 3}));
    EXPECT_EQ(search.distance[1], kInf);
    EXPECT_EQ(search.distance[2], kInf);
    // A masked-out source ends the search unlisted.
    ASSERT_TRUE(search.compute(1, {1, 0, 1, 1}));
    EXPECT_TRUE(search.visitOrder.empty());
    EXPECT_EQ(search.distance[1], 0);
    EXPECT_EQ(search.distance[0], kInf);
}

TEST(BreadthFirstSearch, ZeroLengthEdgesGiveOnlySettledPredecessors)
{
    // 0 -> 1 (1), 0 -> 2 (1), 1 <-> 2 (0), 2 -> 3 (1). Nodes 1 and 2 tie at
    // distance 1; 1 is settled first (smaller index), so 2 takes 0 and 1 as
    // predecessors and 1 never takes 2.
    const SF g = makeGraph(4, true, {{0, 1, 1}, {0, 2, 1}, {1, 2, 0}, {2, 1, 0}, {2, 3, 1}, {1, 3, 1.5}});
    Search search(g, 1e-8);
    search.weighted = true;
    search.trackPredecessors = true;
    ASSERT_TRUE(search.compute(0));
    EXPECT_EQ(search.visitOrder, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(predecessorsOf(search, 1), std::vector<int>{0});
    EXPECT_EQ(predecessorsOf(search, 2), (std::vector<int>{0, 1}));
    EXPECT_EQ(predecessorsOf(search, 3), std::vector<int>{2});
    EXPECT_EQ(search.pathCount[2], 2);
    EXPECT_EQ(search.pathCount[3], 2);
    EXPECT_EQ(search.distance[3], 2);
}

// C(n, k) in long double.
long double binomial(int n, int k)
{
    long double r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

TEST(BreadthFirstSearch, PathCountsBeyondEveryIntegerType)
{
    // Corner to corner of a k x k grid: C(2k - 2, k - 1) shortest paths,
    // about 3.5e10 for k = 20 and more than 2^64 for k = 35.
    for (int k : {20, 35}) {
        std::vector<Edge> edges;
        for (int r = 0; r < k; ++r) {
            for (int c = 0; c < k; ++c) {
                if (c + 1 < k) edges.push_back({r * k + c, r * k + c + 1, 1});
                if (r + 1 < k) edges.push_back({r * k + c, (r + 1) * k + c, 1});
            }
        }
        const SF g = makeGraph(k * k, false, edges);
        Search search(g, 1e-8);
        search.trackPredecessors = true;
        ASSERT_TRUE(search.compute(0));
        const double expected = static_cast<double>(binomial(2 * k - 2, k - 1));
        EXPECT_NEAR(search.pathCount[static_cast<std::size_t>(k * k - 1)] / expected, 1.0, 1e-12)
            << "k = " << k;
    }
    EXPECT_GT(binomial(68, 34), 18446744073709551616.0L);
}

// For every source: distances, sorted predecessor lists and path counts
// from NetworkX (nx.predecessor or dijkstra_predecessor_and_distance, and
// the number of all_shortest_paths), keys prefixed by a tag per graph.
const char* kReferenceScript = R"PY(
def describe(tag, G, w):
    for s in G.nodes():
        if w:
            pred, dist = nx.dijkstra_predecessor_and_distance(G, s, weight=w)
        else:
            pred, dist = nx.predecessor(G, s, return_seen=True)
        emit('%sdist%d' % (tag, s), [dist.get(t, -1) for t in range(len(G))])
        emit('%scount%d' % (tag, s), [len(list(nx.all_shortest_paths(G, s, t, weight=w))) if t in dist else 0
                                      for t in range(len(G))])
        for t in sorted(pred):
            emit('%spred%d_%d' % (tag, s, t), sorted(pred[t]))

K = karate()
emit_edges('karate', K)
describe('k', K, None)
describe('d', read_graph(0), 'weight')
describe('u', read_graph(1), 'weight')
# Lengths 1/value as exact fractions: NetworkX compares sums exactly, so in
# double it would split the ties the search is to keep.
from fractions import Fraction
I = read_graph(2)
for a, b, d in I.edges(data=True):
    d['length'] = Fraction(1, int(d['weight']))
describe('i', I, 'length')
)PY";

void compareWithNetworkX(const nxtest::Results& expected, const std::string& tag, int n, bool directed,
                         bool weighted, const std::vector<Edge>& edges, bool inverted = false)
{
    const SF g = makeGraph(n, directed, edges);
    Search search(g, 1e-8);
    search.weighted = weighted;
    search.inverseWeights = inverted;
    search.trackPredecessors = true;
    for (int s = 0; s < n; ++s) {
        ASSERT_TRUE(search.compute(s));
        const std::vector<double>& dist = expected.at(tag + "dist" + std::to_string(s));
        const std::vector<double>& count = expected.at(tag + "count" + std::to_string(s));
        for (int t = 0; t < n; ++t) {
            const std::size_t i = static_cast<std::size_t>(t);
            SCOPED_TRACE(tag + ": source " + std::to_string(s) + " target " + std::to_string(t));
            // Sums of reciprocals may round differently in another order.
            if (inverted && dist[i] >= 0)
                EXPECT_NEAR(search.distance[i], dist[i], 1e-12 * dist[i]);
            else
                EXPECT_EQ(search.distance[i], dist[i] < 0 ? kInf : dist[i]);
            EXPECT_EQ(search.pathCount[i], count[i]);
            const auto pred = expected.find(tag + "pred" + std::to_string(s) + "_" + std::to_string(t));
            std::vector<int> want;
            if (pred != expected.end())
                for (double v : pred->second) want.push_back(static_cast<int>(v));
            EXPECT_EQ(predecessorsOf(search, t), want);
        }
        // Settled nodes in order of distance.
        for (std::size_t k = 1; k < search.visitOrder.size(); ++k)
            EXPECT_LE(search.distance[static_cast<std::size_t>(search.visitOrder[k - 1])],
                      search.distance[static_cast<std::size_t>(search.visitOrder[k])]);
    }
}

TEST(BreadthFirstSearch, AgainstNetworkX)
{
    // The karate club by hops; small integer (or binary-fraction) lengths
    // make many ties between weighted shortest paths, and so do the
    // reciprocals of 1, 2, 3 and 6 (1/3 + 1/6 = 1/2, 1/2 + 1/2 = 1, ...),
    // which no binary fraction holds exactly.
    const std::vector<Edge> directed = nxtest::randomEdges(40, 160, true, 7, {1, 2, 3});
    const std::vector<Edge> undirected = nxtest::randomEdges(30, 60, false, 11, {0.5, 1, 1.5, 2});
    const std::vector<Edge> inverted = nxtest::randomEdges(40, 160, true, 5, {1, 2, 3, 6});
    const nxtest::Results expected = nxtest::runNetworkX(
        kReferenceScript, {{40, true, directed}, {30, false, undirected}, {40, true, inverted}});
    const std::vector<Edge> karate = nxtest::edgesOf(expected, "karate");
    ASSERT_EQ(karate.size(), 78u);
    compareWithNetworkX(expected, "k", 34, false, false, karate);
    compareWithNetworkX(expected, "d", 40, true, true, directed);
    compareWithNetworkX(expected, "u", 30, false, true, undirected);
    compareWithNetworkX(expected, "i", 40, true, true, inverted, true);
}

TEST(BreadthFirstSearch, InvertedValuesKeepExactTies)
{
    // Undirected 0 -3- 1 -6- 2 and 0 -2- 2: with inverted values both ways
    // from 0 to 2 are 1/3 + 1/6 = 1/2 long, two shortest paths (hand-worked).
    // 0 -10- 3 is 0.1 long; 0 -20- 4 -x- 3 is 0.05 + (0.05 + 1e-7), longer
    // by a millionth of the length: no tie.
    const float x = static_cast<float>(1.0 / (0.05 + 1e-7));
    const SF g = makeGraph(5, false, {{0, 1, 3}, {1, 2, 6}, {0, 2, 2}, {0, 3, 10}, {0, 4, 20}, {4, 3, x}});
    Search search(g, 1e-8);
    search.weighted = true;
    search.inverseWeights = true;
    search.trackPredecessors = true;
    ASSERT_TRUE(search.compute(0));
    EXPECT_DOUBLE_EQ(search.distance[2], 0.5);
    EXPECT_EQ(search.pathCount[2], 2);
    EXPECT_EQ(predecessorsOf(search, 2), (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(search.distance[3], 0.1);
    EXPECT_EQ(search.pathCount[3], 1);
    EXPECT_EQ(predecessorsOf(search, 3), std::vector<int>{0});
}

}  // namespace
