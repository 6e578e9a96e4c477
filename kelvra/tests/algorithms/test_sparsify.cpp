// Sparsification: triangle listing, backbones and the truss decomposition.
// Small cases are worked by hand; the k-trusses of Zachary's karate club and
// of a random graph come from NetworkX's k_truss at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "kelvra/algorithms/sparsify.h"
#include "kelvra/algorithms/sparsify_truss.h"
#include "kelvra/clustering/disjoint_sets.h"
#include "kelvra/kvr_exception.h"
#include "networkx_support.h"

namespace {

using nxtest::SF;
using namespace kvr::graphalgs::sparsify;
using EdgeSet = std::set<std::pair<int, int> >;

// Takes each undirected edge once and builds a graph in which every edge has value 1.0. The binary
// flag is set by hand after makeGraph, so a later check that an output is not binary shows the
// algorithm changed the flag.
SF undirected(int n, const std::vector<std::pair<int, int> >& edges)
{
    std::vector<nxtest::Edge> list;
    for (const auto& [u, v] : edges) list.push_back(nxtest::Edge{u, v, 1.0});
    SF g = nxtest::makeGraph(n, false, list);
    g.matrixProperties.binary = true;
    return g;
}

// Each undirected edge once as (smaller, larger), with its value.
std::map<std::pair<int, int>, float> edgesOf(const SF& g)
{
    std::map<std::pair<int, int>, float> out;
    // Each stored entry is compared with its mirror, but only those with c <= r are recorded. Edge
    // 0-1 is met at (0, 1) and (1, 0), and the second visit writes the key {0, 1}. An entry
    // present only above the diagonal therefore shows up as a failed expectation, not as a key.
    for (int r = 0; r < g.rows(); ++r) {
        const auto& row = g.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int c = row.index(k);
            EXPECT_EQ(g.getEdgeValue(c, r), row.value(k)) << "asymmetric output at " << r << "," << c;
            if (c <= r) out[{c, r}] = row.value(k);
        }
    }
    return out;
}

EdgeSet keys(const std::map<std::pair<int, int>, float>& m)
{
    EdgeSet s;
    for (const auto& e : m) s.insert(e.first);
    return s;
}

const std::vector<std::pair<int, int> > TRIANGLE{{0, 1}, {1, 2}, {0, 2}};

TEST(Sparsify, TriangleListingReportsEachTriangleOnce)
{
    // K4 holds four triangles.
    SF k4 = undirected(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}});
    std::set<std::vector<int> > seen;
    int calls = 0;
    triangleMinBucket(k4, [&](int v, int a, int b) {
        // The order in which the callback receives the three nodes is left open, so sorting gives
        // one key per triangle. The set and the counter are both needed: a triangle reported twice
        // in place of another would still give four calls.
        std::vector<int> t{v, a, b};
        std::sort(t.begin(), t.end());
        seen.insert(t);
        ++calls;
    });
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(seen.size(), 4u);

    SF directed(3, 3);
    EXPECT_THROW(triangleMinBucket(directed, [](int, int, int) {}), kvr_exception);
}

TEST(Sparsify, LoneTriangleTrussAndTieStrength)
{
    SF g = undirected(3, TRIANGLE);
    TrussDecomposition truss;
    // Each edge of a lone triangle closes one triangle, and a k-truss asks for k - 2 of them, so
    // the highest level is 3.
    truss.run(g);
    SF out;
    truss.createTrussGraph(3, out);
    const auto kept = edgesOf(out);
    ASSERT_EQ(kept.size(), 3u);
    for (const auto& e : kept) EXPECT_EQ(e.second, 3.0f);
    EXPECT_TRUE(out.matrixProperties.symmetric);
    EXPECT_FALSE(out.matrixProperties.binary);

    // The same output graph is passed again, so the three edges from the previous call must
    // disappear. Asking for a level above the highest one gives an empty graph, not an error.
    truss.createTrussGraph(4, out);
    EXPECT_TRUE(edgesOf(out).empty());
    ASSERT_EQ(truss.levels.size(), 1u);
    EXPECT_EQ(truss.levels[0].k, 3);
    EXPECT_EQ(truss.levels[0].edgeCount, 3);

    // Tie strength of a binary triangle: 1 + one closed triangle.
    SF input = undirected(3, TRIANGLE);
    SF backbone;
    // Initialisation writes the tie strengths into the input graph itself and gives the backbone
    // the same node count but no edges. That is why these tests build or copy a fresh input for
    // each backbone run.
    Backbone<SF>().initialize(input, backbone);
    for (const auto& e : edgesOf(input)) EXPECT_EQ(e.second, 2.0f);
    EXPECT_EQ(backbone.rows(), 3);
    EXPECT_TRUE(edgesOf(backbone).empty());
}

TEST(Sparsify, PathHasTrussTwoAndHairballKeepsSpanningForest)
{
    SF path = undirected(3, {{0, 1}, {1, 2}});
    TrussDecomposition truss;
    truss.run(path);
    SF out;
    truss.createTrussGraph(2, out);
    const auto kept = edgesOf(out);
    EXPECT_EQ(keys(kept), (EdgeSet{{0, 1}, {1, 2}}));
    for (const auto& e : kept) EXPECT_EQ(e.second, 2.0f);

    SF input = path;
    SF backbone;
    // With fraction 0.0 only the spanning forest remains, and a path is its own spanning forest,
    // so both edges must survive.
    Backbone<SF>().computeHairballBackbone(input, 0.0, backbone);
    EXPECT_EQ(keys(edgesOf(backbone)), (EdgeSet{{0, 1}, {1, 2}}));
}

TEST(Sparsify, HairballFractionAndSpanningForest)
{
    // Two triangles joined by the bridge 2-3, plus a separate edge 6-7.
    const std::vector<std::pair<int, int> > edges{{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}, {2, 3}, {6, 7}};
    SF input = undirected(8, edges);
    SF all;
    Backbone<SF>().computeHairballBackbone(input, 1.0, all);
    // This must be read after the call above, which replaces the ones in the input by strengths.
    // Edge 0-1 closes one triangle and gets 1 + 1 = 2, while the bridge 2-3 closes none and stays
    // at 1.
    const auto strengths = edgesOf(input);  // tie strengths after initialisation
    EXPECT_EQ(edgesOf(all), strengths);
    EXPECT_EQ(strengths.at({0, 1}), 2.0f);
    EXPECT_EQ(strengths.at({2, 3}), 1.0f);

    SF input0 = undirected(8, edges);
    SF forest;
    Backbone<SF>().computeHairballBackbone(input0, 0.0, forest);
    const auto kept = edgesOf(forest);
    // Connectivity survives: the components stay {0..5} and {6, 7}.
    kvr::graphclusters::DisjointSets sets(8);
    // Which edge of each triangle is dropped is left open, since all three tie at strength 2.
    // Looking the edge up with at() also throws if the forest holds an edge that the input lacks.
    for (const auto& e : kept) {
        EXPECT_EQ(e.second, strengths.at(e.first));
        sets.unionSets(e.first.first, e.first.second);
    }
    for (int v = 1; v < 6; ++v) EXPECT_EQ(sets.find(v), sets.find(0));
    EXPECT_EQ(sets.find(6), sets.find(7));
    EXPECT_NE(sets.find(6), sets.find(0));

    // One value on each side of the accepted range, whose ends 0.0 and 1.0 are used above.
    for (double bad : {-0.1, 1.5}) {
        SF again = undirected(8, edges);
        EXPECT_THROW(Backbone<SF>().computeHairballBackbone(again, bad, forest), kvr_exception);
    }
    SF directed(3, 3);
    EXPECT_THROW(Backbone<SF>().computeHairballBackbone(directed, 0.5, forest), kvr_exception);
}

// The score is the best Jaccard overlap over prefixes of equal length. For {1, 2, 3} and {2, 1, 4}
// the lengths 1, 2 and 3 give 0, 1 and 2/4, so the result is 1. For {1, 2} and {0, 2} they give 0
// and 1/3.
TEST(Sparsify, OptimizeJaccardByHand)
{
    struct Case {
        std::vector<unsigned> a, b;
        double expected;
    };
    const std::vector<Case> cases{
        {{1, 2, 3}, {1, 2, 3}, 1.0},        // identical lists
        {{1, 2}, {3, 4}, 0.0},              // nothing in common
        {{1, 2, 3}, {2, 1, 4}, 1.0},        // prefixes of two agree
        {{1, 2}, {0, 2}, 1.0 / 3.0},        // one shared of three
        {{}, {1}, 0.0},                     // an empty list
        {{5, 1, 2}, {1, 5}, 1.0},           // the shorter list bounds the prefixes
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(backbone::optimizeJaccard(6, c.a, c.b), c.expected);
}

TEST(Sparsify, SimmelianBackboneThresholdOnTriangle)
{
    // Tie strengths are all 2, so neighbours rank by index: 0 -> [1, 2],
    // 1 -> [0, 2], 2 -> [0, 1]. Edges {0,1} and {0,2} have best prefix
    // overlap 1/3 (at length 2); {1,2} overlaps fully at length 1.
    SF input = undirected(3, TRIANGLE);
    SF out;
    // The threshold sits just below 1/3 so that rounding cannot decide whether the two edges with
    // that overlap are kept. The kept edges carry their tie strength 2, not the overlap.
    Backbone<SF>().computeOptimalJaccardBackbone(input, 1.0 / 3.0 - 1e-6, out);
    const auto kept = edgesOf(out);
    EXPECT_EQ(kept.size(), 3u);
    for (const auto& e : kept) EXPECT_EQ(e.second, 2.0f);

    SF input2 = undirected(3, TRIANGLE);
    // A threshold slightly above 1/3 drops {0,1} and {0,2}. The output is reused, so they must
    // also be cleared from the earlier result.
    Backbone<SF>().computeOptimalJaccardBackbone(input2, 0.34, out);
    EXPECT_EQ(keys(edgesOf(out)), (EdgeSet{{1, 2}}));
}

TEST(Sparsify, EdgeSupportErrors)
{
    EdgeSupport support;
    SF empty(0, 0);
    EXPECT_THROW(support.initialize(empty), kvr_exception);

    SF path = undirected(3, {{0, 1}, {1, 2}});
    // The object that has just refused an empty graph is initialised again and must work normally.
    // Neither edge of the path lies in a triangle, so both start with support 0.
    support.initialize(path);
    EXPECT_EQ(support.remaining(), 2u);
    EXPECT_EQ(support.min(), 0u);
    EXPECT_THROW(support.decrement(0, 1), kvr_exception);  // support 0
    EXPECT_THROW(support.increment(0, 2), kvr_exception);  // no such edge
    // Support of 0-1 goes from 0 to 1 to 2, the highest value accepted here, and the third
    // increment throws. The two refused calls before must have left the counts unchanged for this
    // to hold.
    support.increment(0, 1);
    support.increment(0, 1);
    EXPECT_THROW(support.increment(0, 1), kvr_exception);  // past the last bucket
    // Two edges remain, so two pops empty the structure, after which both pop and min throw.
    support.pop(2);
    support.pop(2);
    EXPECT_THROW(support.pop(2), kvr_exception);
    EXPECT_THROW(support.min(), kvr_exception);
}

TEST(Sparsify, TrussDecompositionMatchesNetworkX)
{
    // The same edge list goes to the script as graph 0 and to the local graph below, so both sides
    // decompose the same graph.
    const auto random = nxtest::randomEdges(40, 220, false, 17);
    const nxtest::Results results = nxtest::runNetworkX(R"PY(
K = karate()
emit_edges("karate", K)
R = read_graph(0)
for k in range(2, 9):
    emit_edges("karate%d" % k, nx.k_truss(K, k))
    emit_edges("random%d" % k, nx.k_truss(R, k))
)PY",
                                                        {nxtest::Graph{40, false, random}});
    auto check = [&](const SF& g, const std::string& name) {
        TrussDecomposition truss;
        truss.run(g);
        // One run serves all levels. The range 2 to 8 has to match the one in the script, because
        // only those levels are emitted there.
        for (int k = 2; k < 9; ++k) {
            SF out;
            truss.createTrussGraph(static_cast<unsigned>(k), out);
            EdgeSet expected;
            for (const auto& e : nxtest::edgesOf(results, name + std::to_string(k)))
                expected.insert({std::min(e.u, e.v), std::max(e.u, e.v)});
            EXPECT_EQ(keys(edgesOf(out)), expected) << name << " k = " << k;
        }
    };
    // The karate club edges are taken from the script's output, so node numbers agree on both
    // sides. The count is asserted first, since an empty or partial list would make the
    // comparisons below meaningless.
    const auto karateEdges = nxtest::edgesOf(results, "karate");
    ASSERT_EQ(karateEdges.size(), 78u);
    check(nxtest::makeGraph(34, false, karateEdges), "karate");
    check(nxtest::makeGraph(40, false, random), "random");
}

}  // namespace
