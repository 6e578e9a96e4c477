// Graph and network distances: Hamming and Euclidean distances of two graphs
// (hand-worked), and the network-level comparison of graphs matched by type
// and aligned by node id, with Pearson values checked against numpy.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/algorithms/network_distance.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "networkx_support.h"
#include "test_support/python_runner.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;
using Algorithm = kvr::netalgs::distance::Algorithm<Net>;
namespace ga = kvr::graphalgs;
namespace nd = kvr::netalgs::distance;

SF square(int n, bool undirected, bool selfLoops)
{
    SF g(n, n);
    g.matrixProperties.symmetric = undirected;
    g.matrixProperties.diagonal = selfLoops;
    return g;
}

TEST(GraphDistance, HammingOverTheUnionFlags)
{
    // Undirected A with 0-1, directed B with 0 -> 1: the union is directed,
    // so A's copy (1, 0) differs. Neither allows self-loops: 3 x 2 pairs.
    SF a = square(3, true, false);
    a.setEdge(0, 1, 1);
    a.setEdge(1, 0, 1);
    SF b = square(3, false, false);
    b.setEdge(0, 1, 7);
    ga::HammingDistanceEvents<SF, SF> events;
    double maxEdges = 0;
    EXPECT_EQ(ga::hammingDistance(a, b, events, maxEdges), 1.0);
    EXPECT_EQ(maxEdges, 6.0);
    EXPECT_EQ(events.countA, 2.0);
    EXPECT_EQ(events.countB, 1.0);

    ga::HammingDistanceEvents<SF, SF> other;
    try {
        ga::hammingDistance(a, square(4, false, false), other, maxEdges);
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Graphs have different dimensions.");
    }
}

TEST(GraphDistance, EuclideanWholeGraphsAndRows)
{
    SF a = square(3, false, false);
    a.setEdge(0, 1, 3);
    a.setEdge(2, 0, 1);
    SF b = square(3, false, false);
    b.setEdge(0, 1, 1);
    b.setEdge(1, 2, 2);
    ga::EuclideanDistanceEvents<SF, SF> events;
    double maxEdges = 0;
    // (3 - 1)^2 + 1^2 + 2^2 = 9.
    EXPECT_DOUBLE_EQ(ga::euclideanDistance(a, b, events, maxEdges), 3.0);
    EXPECT_EQ(maxEdges, 6.0);
    EXPECT_EQ(events.sumSquaresA, 10.0);
    EXPECT_EQ(events.sumSquaresB, 5.0);

    // Row 0 of A against row 1 of B: columns (1: 3 vs 0) and (2: 0 vs 2).
    ga::EuclideanDistanceEvents<SF, SF> rowEvents;
    double cells = 0;
    EXPECT_DOUBLE_EQ(ga::euclideanDistance(a, 0, b, 1, rowEvents, cells), std::sqrt(13.0));
    EXPECT_EQ(cells, 2.0);
    try {
        ga::euclideanDistance(a, 0, SF(3, 4), 0, rowEvents, cells);
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Graphs have different column sizes.");
    }
}

kvr::NodeSetID agents(const char* id)
{
    return kvr::NodeSetID(kvr::Agent, kvr::string_lowercase(id));
}

// One agent node set "people" with the given node ids and one directed graph
// without self-loops over it.
Net network(const std::vector<std::string>& nodes, const char* graphId,
            const std::vector<std::tuple<int, int, float> >& edges)
{
    Net net;
    auto set = net.addNodeSet(agents("people"), 0);
    for (const std::string& node : nodes) set->append(kvr::string_lowercase(node));
    auto g = net.addGraph(kvr::GraphID(agents("people"), agents("people"), graphId),
                          static_cast<int>(nodes.size()), static_cast<int>(nodes.size()));
    g->matrixProperties.symmetric = false;
    g->matrixProperties.diagonal = false;
    for (const auto& [r, c, v] : edges) g->setEdge(r, c, v);
    return net;
}

TEST(NetworkDistance, HammingOnSharedAndUnionNodes)
{
    // {a, b, c} with a -> b and b -> c; {b, c, d} with b -> c. The single
    // graphs of the type are compared whatever their ids, under "x".
    const Net first = network({"a", "b", "c"}, "x", {{0, 1, 1.f}, {1, 2, 1.f}});
    const Net second = network({"b", "c", "d"}, "y", {{0, 1, 1.f}});
    nd::Result result;
    Algorithm::compute(nd::HAMMING, first, second, result);
    ASSERT_EQ(result.graphs.size(), 1u);
    const auto& entry = result.graphs.begin()->second;
    EXPECT_EQ(result.graphs.begin()->first.id, "x");
    EXPECT_EQ(entry.intersectDistance, 0.0);
    EXPECT_EQ(entry.intersectScale, 2.0);  // b, c directed
    EXPECT_EQ(entry.unionDistance, 1.0);
    EXPECT_EQ(entry.unionScale, 12.0);  // 4 nodes directed without self-loops
    EXPECT_EQ(result.overall.unionDistance, 1.0);
    EXPECT_EQ(result.overall.unionScale, 12.0);
    EXPECT_EQ(result.overall.intersectScale, 2.0);
}

TEST(NetworkDistance, EuclideanAndPearson)
{
    // Values: first a -> b 2, b -> c 3; second b -> c 1 and c -> d 4 (d
    // is not shared).
    const Net first = network({"a", "b", "c"}, "x", {{0, 1, 2.f}, {1, 2, 3.f}});
    const Net second = network({"b", "c", "d"}, "x", {{0, 1, 1.f}, {1, 2, 4.f}});
    nd::Result euclid;
    Algorithm::compute(nd::EUCLIDEAN, first, second, euclid);
    ASSERT_EQ(euclid.graphs.size(), 1u);
    // Shared: (3 - 1)^2; union adds 2^2 and 4^2.
    EXPECT_DOUBLE_EQ(euclid.overall.intersectDistance, 2.0);
    EXPECT_DOUBLE_EQ(euclid.overall.unionDistance, std::sqrt(24.0));

    // Pearson over the 2 shared cells (b->c, c->b) and over the 12 union
    // cells, absent cells 0.
    const auto ref = test_support::parseKeyedNumbers(test_support::runPython(
        "import numpy as np\n"
        "print('intersect', np.corrcoef([3,0],[1,0])[0,1])\n"
        "x=[2,3,0]+[0]*9; y=[0,1,4]+[0]*9\n"
        "print('union', np.corrcoef(x,y)[0,1])\n"));
    nd::Result pearson;
    Algorithm::compute(nd::PEARSON, first, second, pearson);
    ASSERT_EQ(pearson.graphs.size(), 1u);
    EXPECT_NEAR(pearson.overall.intersectDistance, ref.at("intersect").at(0), 1e-9);
    EXPECT_NEAR(pearson.overall.unionDistance, ref.at("union").at(0), 1e-9);
    EXPECT_EQ(pearson.overall.unionScale, 0.0);
}

TEST(NetworkDistance, IdenticalNetworks)
{
    const Net net = network({"a", "b", "c"}, "x", {{0, 1, 2.f}, {1, 2, 3.f}});
    for (nd::EMethod method : {nd::HAMMING, nd::EUCLIDEAN}) {
        nd::Result result;
        Algorithm::compute(method, net, net, result);
        EXPECT_EQ(result.overall.intersectDistance, 0.0) << method;
        EXPECT_EQ(result.overall.unionDistance, 0.0) << method;
    }
    nd::Result pearson;
    Algorithm::compute(nd::PEARSON, net, net, pearson);
    EXPECT_NEAR(pearson.overall.unionDistance, 1.0, 1e-12);
    // All values equal: no variance, correlation 0.
    const Net flat = network({"a", "b", "c"}, "x", {{0, 1, 1.f}, {1, 0, 1.f}, {0, 2, 1.f}, {2, 0, 1.f},
                                                    {1, 2, 1.f}, {2, 1, 1.f}});
    Algorithm::compute(nd::PEARSON, flat, flat, pearson);
    EXPECT_EQ(pearson.overall.intersectDistance, 0.0);
}

TEST(NetworkDistance, UnmatchedGraphsAndUnknownMethod)
{
    // Two graphs of the type in the first, one named like neither in the
    // second: nothing compared.
    Net first = network({"a", "b"}, "x", {{0, 1, 1.f}});
    first.addGraph(kvr::GraphID(agents("people"), agents("people"), "z"), 2, 2)->setEdge(1, 0, 1);
    const Net second = network({"a", "b"}, "y", {{0, 1, 1.f}});
    nd::Result result;
    result.overall.unionDistance = 5;
    Algorithm::compute(nd::HAMMING, first, second, result);
    EXPECT_TRUE(result.graphs.empty());
    EXPECT_EQ(result.overall.unionDistance, 0.0);
    EXPECT_EQ(result.overall.unionScale, 0.0);

    nd::Result untouched;
    untouched.overall.unionDistance = 7;
    Algorithm::compute(static_cast<nd::EMethod>(9), first, first, untouched);
    EXPECT_EQ(untouched.overall.unionDistance, 7.0);
}

// One graph "x" between agents (ids given) and beliefs (ids given).
Net twoMode(const std::vector<std::string>& people, const std::vector<std::string>& beliefs,
            const std::vector<std::pair<int, int> >& links)
{
    const kvr::NodeSetID beliefSet(kvr::Knowledge, kvr::string_lowercase("beliefs"));
    Net net;
    auto rows = net.addNodeSet(agents("people"), 0);
    for (const std::string& node : people) rows->append(kvr::string_lowercase(node));
    auto cols = net.addNodeSet(beliefSet, 0);
    for (const std::string& node : beliefs) cols->append(kvr::string_lowercase(node));
    auto g = net.addGraph(kvr::GraphID(agents("people"), beliefSet, "x"), static_cast<int>(people.size()),
                          static_cast<int>(beliefs.size()));
    for (const auto& [r, c] : links) g->setEdge(r, c, 1);
    return net;
}

TEST(NetworkDistance, TwoModeUnionScaleIsRowsTimesColumns)
{
    // 5 x 1 against 5 x 2, 4 people shared: the union has 6 people and 2
    // beliefs, 12 cells, though a scale taken as one-mode (12 - 6 x 5 / 2)
    // would be negative. Shared part: b, c, d, e x x with c-x in both.
    const Net first = twoMode({"a", "b", "c", "d", "e"}, {"x"}, {{0, 0}, {2, 0}});
    const Net second = twoMode({"b", "c", "d", "e", "f"}, {"x", "y"}, {{1, 0}, {4, 1}});
    for (nd::EMethod method : {nd::HAMMING, nd::EUCLIDEAN}) {
        SCOPED_TRACE(method);
        nd::Result result;
        Algorithm::compute(method, first, second, result);
        ASSERT_EQ(result.graphs.size(), 1u);
        EXPECT_EQ(result.overall.intersectScale, 4.0);
        EXPECT_EQ(result.overall.intersectDistance, 0.0);
        EXPECT_EQ(result.overall.unionScale, 12.0);
        // a-x only in the first, f-y only in the second.
        EXPECT_DOUBLE_EQ(result.overall.unionDistance, method == nd::HAMMING ? 2.0 : std::sqrt(2.0));
    }
}

// Zachary's karate club (undirected) against a directed graph over the same
// 34 people: once with the same cells (each link both ways), once with each
// link only from its lower to its higher node. An undirected link counts as
// both directions against a directed graph: 34 x 33 cells, values from
// NumPy over the off-diagonal cells of the adjacency matrices.
TEST(NetworkDistance, UndirectedAgainstDirectedKarate)
{
    const nxtest::Results ref = nxtest::runNetworkX(
        "import numpy as np\n"
        "K = karate()\n"
        "n = K.number_of_nodes()\n"
        "emit_edges('edges', K)\n"
        "A = nx.to_numpy_array(K, nodelist=range(n))\n"
        "D = nx.DiGraph()\n"
        "D.add_nodes_from(range(n))\n"
        "D.add_edges_from((min(u, v), max(u, v)) for u, v in K.edges())\n"
        "B = nx.to_numpy_array(D, nodelist=range(n))\n"
        "off = ~np.eye(n, dtype=bool)\n"
        "emit('cells', [off.sum()])\n"
        "emit('hamming', [np.count_nonzero(A[off] != B[off])])\n"
        "emit('euclidean', [np.sqrt(((A[off] - B[off]) ** 2).sum())])\n"
        "emit('pearson', [np.corrcoef(A[off], B[off])[0, 1]])\n",
        {});
    const std::vector<nxtest::Edge> edges = nxtest::edgesOf(ref, "edges");
    ASSERT_EQ(edges.size(), 78u);
    const double cells = ref.at("cells").at(0);

    const auto build = [&](bool directed, bool oneWay) {
        Net net;
        net.addNodeSet(agents("people"), 34);
        auto g = net.addGraph(kvr::GraphID(agents("people"), agents("people"), "karate"), 34, 34);
        g->matrixProperties.symmetric = !directed;
        g->matrixProperties.diagonal = false;
        for (const nxtest::Edge& e : edges) {
            const int low = std::min(e.u, e.v);
            const int high = std::max(e.u, e.v);
            g->setEdge(low, high, 1);
            if (!oneWay) g->setEdge(high, low, 1);
        }
        return net;
    };
    const Net undirected = build(false, false);
    const Net sameCells = build(true, false);
    const Net oneWay = build(true, true);

    struct Case {
        const Net* first;
        const Net* second;
        double hamming;
        double euclidean;
        double pearson;
    };
    const std::vector<Case> cases = {
        {&undirected, &sameCells, 0, 0, 1},
        {&sameCells, &undirected, 0, 0, 1},
        {&undirected, &oneWay, ref.at("hamming").at(0), ref.at("euclidean").at(0), ref.at("pearson").at(0)},
        {&oneWay, &undirected, ref.at("hamming").at(0), ref.at("euclidean").at(0), ref.at("pearson").at(0)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        nd::Result hamming;
        Algorithm::compute(nd::HAMMING, *c.first, *c.second, hamming);
        nd::Result euclidean;
        Algorithm::compute(nd::EUCLIDEAN, *c.first, *c.second, euclidean);
        nd::Result pearson;
        Algorithm::compute(nd::PEARSON, *c.first, *c.second, pearson);
        for (const nd::DistanceResult* r : {&hamming.overall, &euclidean.overall}) {
            EXPECT_EQ(r->intersectScale, cells);
            EXPECT_EQ(r->unionScale, cells);
        }
        // The same people on both sides: the union and the shared part agree.
        EXPECT_DOUBLE_EQ(hamming.overall.intersectDistance, c.hamming);
        EXPECT_DOUBLE_EQ(hamming.overall.unionDistance, c.hamming);
        EXPECT_NEAR(euclidean.overall.intersectDistance, c.euclidean, 1e-12);
        EXPECT_NEAR(euclidean.overall.unionDistance, c.euclidean, 1e-12);
        EXPECT_NEAR(pearson.overall.intersectDistance, c.pearson, 1e-9);
        EXPECT_NEAR(pearson.overall.unionDistance, c.pearson, 1e-9);
    }
}

// Karate against itself declared directed, the second network missing the
// last person: the union part counts the undirected links at the missing
// person in both directions, so nothing turns negative or NaN.
TEST(NetworkDistance, UndirectedAgainstDirectedOverUnionNodes)
{
    const nxtest::Results ref = nxtest::runNetworkX(
        "K = karate()\n"
        "emit_edges('edges', K)\n"
        "emit('last', [K.degree(33)])\n",
        {});
    const std::vector<nxtest::Edge> edges = nxtest::edgesOf(ref, "edges");
    ASSERT_EQ(edges.size(), 78u);
    const double lastDegree = ref.at("last").at(0);

    Net first;
    first.addNodeSet(agents("people"), 34);
    auto a = first.addGraph(kvr::GraphID(agents("people"), agents("people"), "karate"), 34, 34);
    a->matrixProperties.symmetric = true;
    a->matrixProperties.diagonal = false;
    Net second;
    second.addNodeSet(agents("people"), 33);
    auto b = second.addGraph(kvr::GraphID(agents("people"), agents("people"), "karate"), 33, 33);
    b->matrixProperties.symmetric = false;
    b->matrixProperties.diagonal = false;
    for (const nxtest::Edge& e : edges) {
        a->setEdge(e.u, e.v, 1);
        a->setEdge(e.v, e.u, 1);
        if (e.u < 33 && e.v < 33) {
            b->setEdge(e.u, e.v, 1);
            b->setEdge(e.v, e.u, 1);
        }
    }
    nd::Result hamming;
    Algorithm::compute(nd::HAMMING, first, second, hamming);
    nd::Result euclidean;
    Algorithm::compute(nd::EUCLIDEAN, first, second, euclidean);
    // Only the first network holds person 34's links, each in both directions.
    EXPECT_EQ(hamming.overall.intersectDistance, 0.0);
    EXPECT_EQ(hamming.overall.intersectScale, 33.0 * 32.0);
    EXPECT_EQ(hamming.overall.unionDistance, 2 * lastDegree);
    EXPECT_EQ(hamming.overall.unionScale, 34.0 * 33.0);
    EXPECT_DOUBLE_EQ(euclidean.overall.unionDistance, std::sqrt(2 * lastDegree));
    EXPECT_FALSE(std::isnan(euclidean.overall.unionDistance));
}

}  // namespace
