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

}  // namespace
