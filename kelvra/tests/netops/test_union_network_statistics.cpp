// The cumulative union of a series of networks and its statistics; and the
// lossy networks built on it. Expected values are worked by hand from the
// small series below.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/lossy_network.h"
#include "kelvra/netops/union_network_statistics.h"

namespace {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using Algorithm = kvr::union_network::node_and_edge_count_cumulative::Algorithm<Net>;
using kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;
using Edges = std::vector<std::tuple<int, int, float> >;

const kvr::NodeSetID kAgents(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID kTasks(kvr::NodeSetType("task"), "task");
// Shared by the networks built here, so their friends graphs meet in one graph of the union.
const kvr::GraphID kFriends(kAgents, kAgents, "friends");

// Edges name nodes by their position in this network's own list, which may differ from their
// position in the union.
Net makeNetwork(const std::string& id, const std::vector<std::string>& nodes, const Edges& edges)
{
    Net net;
    net.id = id;
    auto agents = net.addNodeSet(kAgents, static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) agents->setNodeId(static_cast<int>(i), nodes[i]);
    auto g = net.addGraph(kFriends);
    for (const auto& [r, c, v] : edges) g->setEdge(r, c, v);
    return net;
}

// Looks nodes up by id, because the union's positions depend on the order in which nodes first
// arrived.
UnionEdgeData unionEdge(const Algorithm& a, const std::string& from, const std::string& to)
{
    const auto set = a.unionNetwork.getNodeSet(kAgents, true);
    const int r = set->nodeIndex(from);
    const int c = set->nodeIndex(to);
    EXPECT_GE(r, 0);
    EXPECT_GE(c, 0);
    return a.unionNetwork.getGraph(kFriends, true)->getEdgeValue(r, c);
}

// Three networks: "a" in all; the edge a->b in networks 2 and 3 only; the
// edge a->c in all three.
void uniteSeries(Algorithm& a)
{
    // The order of the calls matters: n1 puts a and c at union positions 0 and 1, n2 then adds b
    // at 2. The third network lists its nodes backwards, so its edge (2, 1) is a->b and (2, 0) is
    // a->c.
    a.compute(makeNetwork("n1", {"a", "c"}, {{0, 1, 1.0f}}));
    a.compute(makeNetwork("n2", {"A", "b", "c"}, {{0, 1, 2.0f}, {0, 2, 1.0f}}));
    a.compute(makeNetwork("n3", {"c", "b", "a"}, {{2, 1, 4.0f}, {2, 0, 1.0f}}));
}

}  // namespace

TEST(UnionNetworkStatistics, CountsAndFirstNetworks)
{
    Algorithm a;
    uniteSeries(a);
    EXPECT_EQ(a.networkCount, 3);
    const auto& nodes = a.nodeMaps.at(kAgents);
    ASSERT_EQ(nodes.size(), 3u);  // "a" and "A" are one node
    EXPECT_EQ(nodes.at("a").count, 3);
    EXPECT_EQ(nodes.at("a").firstNetwork, 0);
    EXPECT_EQ(nodes.at("b").count, 2);
    // firstNetwork counts from 0 in the order of the compute calls, so 1 means the second network.
    EXPECT_EQ(nodes.at("b").firstNetwork, 1);
    EXPECT_EQ(nodes.at("b").index, 2);

    const UnionEdgeData ab = unionEdge(a, "a", "b");
    EXPECT_EQ(ab.count, 2);
    EXPECT_EQ(ab.firstNetwork, 1);
    EXPECT_EQ(ab.value, 6.0f);  // summed 2 + 4
    const UnionEdgeData ac = unionEdge(a, "a", "c");
    EXPECT_EQ(ac.count, 3);
    EXPECT_EQ(ac.firstNetwork, 0);
    EXPECT_EQ(ac.value, 3.0f);

    // Index map of the last network: c, b, a.
    EXPECT_EQ(a.indexMaps.at(kAgents), (std::vector<int>{1, 2, 0}));

    // "unionCount" is a number: three networks without sources count 1 each.
    CAttributeCollectionT<CAttribute>::const_iterator it;
    ASSERT_TRUE(a.unionNetwork.properties.get("unionCount", it));
    EXPECT_EQ(it->type, AttributeType::NUMBER);
    EXPECT_EQ(it->data.number, 3.0);
    EXPECT_EQ(kvr::union_network::getUnionCount(a.unionNetwork), 3);
}

TEST(UnionNetworkStatistics, UnionMethods)
{
    struct Case {
        kvr::graphalgs::EUnion method;
        float ab;  // values 2 and 4
        float ac;  // values 1, 1, 1
    };
    // For the average, a->b enters with 2 in the second network without being diluted by the
    // first, which lacks it. The third step weights that 2 by the two networks already united,
    // giving 8/3 rather than the 3 of a plain mean of 2 and 4.
    const std::vector<Case> cases{
        {kvr::graphalgs::UNION_COUNT, 2.0f, 3.0f},
        {kvr::graphalgs::UNION_MAXIMUM, 4.0f, 1.0f},
        {kvr::graphalgs::UNION_MINIMUM, 2.0f, 1.0f},
        {kvr::graphalgs::UNION_BINARY, 1.0f, 1.0f},
        // Running mean over the networks united so far: (4 + 2 x 2) / 3.
        {kvr::graphalgs::UNION_AVERAGE, 8.0f / 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // A fresh object for each method, since compute adds to the union already held.
        Algorithm a;
        a.unionMethod = c.method;
        uniteSeries(a);
        EXPECT_FLOAT_EQ(unionEdge(a, "a", "b").value, c.ab) << "method " << c.method;
        EXPECT_FLOAT_EQ(unionEdge(a, "a", "c").value, c.ac) << "method " << c.method;
    }
}

TEST(UnionNetworkStatistics, LogAndSourcesAndAttributes)
{
    std::ostringstream log;
    Algorithm a;
    a.logStream = &log;

    Net first = makeNetwork("n1", {"a"}, {});
    int index = 0;
    first.sources.add(CSource("doc1"), index);
    first.nodeSets.front().nodeSources.addSourceIndex(0, 0);
    first.nodeSets.front().nodeAttributes.getOrCreate(AttributeInfo("age", AttributeType::NUMBER, true))
        ->second.addNumber(0, 3.0f);
    Net second = makeNetwork("n2", {"a"}, {});
    // doc2 goes in first, so doc1 is source 1 here while it was source 0 in the first network; the
    // node's source index below relies on this.
    second.sources.add(CSource("doc2"), index);
    second.sources.add(CSource("doc1"), index);
    second.nodeSets.front().nodeSources.addSourceIndex(0, 1);  // doc1 again
    second.nodeSets.front().nodeAttributes.getOrCreate(AttributeInfo("age", AttributeType::NUMBER, true))
        ->second.addNumber(0, 4.0f);

    a.compute(first);
    a.compute(second);
    EXPECT_NE(log.str().find("Computing the union of network n1 and network "), std::string::npos);
    // The first network meets an empty union, so its node set is reported as found on one side
    // only; the second network then finds it on both.
    EXPECT_NE(log.str().find("Network 1 alone contains node set = agent"), std::string::npos);
    EXPECT_NE(log.str().find("Both networks contain node set = agent"), std::string::npos);

    // doc1 occurs in both networks and is kept once, next to doc2.
    ASSERT_EQ(a.unionNetwork.sources.sources.size(), 2u);
    const CNodeSet& agents = a.unionNetwork.nodeSets.front();
    // doc1 is source 0 of the union both times, whatever its position in
    // the input's list.
    EXPECT_EQ(agents.nodeSources.get(0).indices, (std::vector<int>{0, 0}));
    float age = 0;
    ASSERT_TRUE(agents.nodeAttributes.find("age")->second.getNumberValue(0, age));
    EXPECT_EQ(age, 7.0f);  // numbers sum
    // Two networks with sources 1 and 2: unionCount 1 + 2.
    EXPECT_EQ(kvr::union_network::getUnionCount(a.unionNetwork), 3);
}

TEST(UnionNetworkStatistics, CumulativeNewNodesAndEdges)
{
    Algorithm a;
    a.compute(makeNetwork("n1", {"a"}, {}));
    a.compute(makeNetwork("n2", {"a", "b"}, {{0, 1, 1.0f}}));
    a.compute(makeNetwork("n3", {"c", "a"}, {{1, 0, 1.0f}}));
    kvr::union_network::statistics::Cumulative<Algorithm> cumulative;
    cumulative.computeCumulativeNewNodeCount(a);
    cumulative.computeCumulativeNewEdgeCount(a);
    // Element i counts what was first seen up to network i. The networks bring a, then b, then c,
    // hence 1, 2, 3. The edges a->b and a->c first appear in the second and third networks, hence
    // 0, 1, 2.
    EXPECT_EQ(cumulative.nodes.sum, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(cumulative.nodes.vectors.at(kAgents), (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(cumulative.edges.sum, (std::vector<unsigned>{0, 1, 2}));
}

TEST(UnionNetworkStatistics, VectorMapSums)
{
    kvr::union_network::statistics::VectorMap<kvr::GraphID, double> map;
    map.resizeVectors(3);
    map.getOrCreate(kFriends) = {1, 2, 3};
    map.getOrCreate(kvr::GraphID(kAgents, kTasks, "work")) = {0, 1, 0};
    // Each element becomes the sum of itself and those after it: {1, 2, 3} gives {6, 5, 3} and {0,
    // 1, 0} gives {1, 1, 0}. The sum vector adds the two results to {7, 6, 3}.
    map.convertToReversePartialSums();
    EXPECT_EQ(map.sum, (std::vector<double>{7, 6, 3}));
    EXPECT_EQ(map.vectors.at(kFriends), (std::vector<double>{6, 5, 3}));
    std::vector<kvr::GraphID> keys;
    map.getKeys(keys);
    EXPECT_EQ(keys.size(), 2u);
    map.resizeVectors(4);
    EXPECT_EQ(map.vectors.at(kFriends).size(), 4u);
}

TEST(UnionNetworkStatistics, BaselineFractions)
{
    Algorithm a;
    const Net n1 = makeNetwork("n1", {"a", "x"}, {{0, 1, 1.0f}});
    const Net n2 = makeNetwork("n2", {"a", "b"}, {{0, 1, 1.0f}});
    a.compute(n1);
    a.compute(n2);
    // Baseline: a, b, c with edges a->b and b->c.
    const Net baseline = makeNetwork("base", {"a", "b", "c"}, {{0, 1, 1.0f}, {1, 2, 1.0f}});
    // The constructor already fills the cumulative fractions from the union; the fractions of a
    // single network need the separate call further down.
    kvr::union_network::statistics::CumulativeBaseline<Algorithm, Net> stats(a, baseline);
    // These counts are the divisors. Node x and the edge a->x are not in the baseline, so they add
    // nothing to a fraction.
    EXPECT_EQ(stats.baselineNodeCount, 3.0);
    EXPECT_EQ(stats.baselineEdgeCount, 2.0);
    // Network 1 covers a; network 2 adds b and the edge a->b.
    EXPECT_FLOAT_EQ(stats.cumulativeNodeFraction[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(stats.cumulativeNodeFraction[1], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(stats.cumulativeEdgeFraction[0], 0.0f);
    EXPECT_FLOAT_EQ(stats.cumulativeEdgeFraction[1], 0.5f);

    // Looks at n2 alone, which holds two of the three baseline nodes and one of the two edges.
    // Only slot 1 is written, so slot 0 stays at 0.
    stats.computeFractionNodesAndEdges(1, n2);
    EXPECT_FLOAT_EQ(stats.nodeFraction[1], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(stats.edgeFraction[1], 0.5f);
    EXPECT_EQ(stats.nodeFraction[0], 0.0f);
    // Two networks were united, so 1 is the last index accepted.
    EXPECT_THROW(stats.computeFractionNodesAndEdges(2, n2), kvr_exception);

    // An empty baseline leaves every fraction at 0.
    const Net empty;
    kvr::union_network::statistics::CumulativeBaseline<Algorithm, Net> none(a, empty);
    none.computeFractionNodesAndEdges(0, n1);
    EXPECT_EQ(none.cumulativeNodeFraction, (std::vector<float>{0, 0}));
    EXPECT_EQ(none.cumulativeEdgeFraction, (std::vector<float>{0, 0}));
    EXPECT_EQ(none.nodeFraction, (std::vector<float>{0, 0}));

    // A baseline sharing nodes but lacking the graph has no link of it to
    // cover: its one node is seen in network 1, and no link counts.
    Net noGraph;
    noGraph.addNodeSet(kAgents, 1)->setNodeId(0, "a");
    kvr::union_network::statistics::CumulativeBaseline<Algorithm, Net> nodesOnly(a, noGraph);
    EXPECT_EQ(nodesOnly.baselineEdgeCount, 0.0);
    // The only baseline node is covered by the first network, and a cumulative fraction keeps that
    // coverage, so both elements are 1.
    EXPECT_EQ(nodesOnly.cumulativeNodeFraction, (std::vector<float>{1, 1}));
    EXPECT_EQ(nodesOnly.cumulativeEdgeFraction, (std::vector<float>{0, 0}));
}

// ---------------------------------------------------------------------------
// Lossy networks

TEST(LossyNetwork, MinimumCountsSelectNodesAndEdges)
{
    Algorithm a;
    uniteSeries(a);
    Net out;
    // Minimum 0 and 1: the whole union.
    for (unsigned m : {0u, 1u}) {
        // The same out is passed to each call and afterwards holds just the new result, not a
        // mixture with the previous one.
        kvr::lossy_network::create(a, m, kvr::lossy_network::Value, out);
        ASSERT_EQ(out.nodeSets.size(), 1u);
        EXPECT_EQ(out.nodeSets.front().nodeIds.size(), 3u);
        EXPECT_EQ(out.getGraph(kFriends, true)->edges.nonZeros(), 2u);
    }
    // Minimum 3: a and c with the edge a->c only.
    kvr::lossy_network::create(a, 3, kvr::lossy_network::PerOccurrence, out);
    // b occurs in two networks only, so it goes and a->b goes with it; c keeps index 1 behind a.
    const CNodeSet& kept = out.nodeSets.front();
    ASSERT_EQ(kept.nodeIds.size(), 2u);
    EXPECT_EQ(kept.nodeIds[0], "a");
    EXPECT_EQ(kept.nodeIds[1], "c");
    const auto& g = *out.getGraph(kFriends, true);
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.edges.nonZeros(), 1u);
    EXPECT_EQ(g.getEdgeValue(0, 1), 1.0f);  // 3 / 3
    EXPECT_EQ(out.id, a.unionNetwork.id);

    // Minimum 4: the node set stays, empty.
    kvr::lossy_network::create(a, 4, kvr::lossy_network::Value, out);
    ASSERT_EQ(out.nodeSets.size(), 1u);
    EXPECT_TRUE(out.nodeSets.front().nodeIds.empty());

    Algorithm none;
    // An algorithm that has united no network gives create nothing to work from, and it throws.
    EXPECT_THROW(kvr::lossy_network::create(none, 1, kvr::lossy_network::Value, out), kvr_exception);
}

TEST(LossyNetwork, EdgeWeights)
{
    using Factory = kvr::lossy_network::EdgeWeightFactory<UnionEdgeData>;
    // Value 6, seen in 3 networks, first in network 0. With 4 networks in total, PerNetwork gives
    // 6 / 4 = 1.5 and PerOccurrence 6 / 3 = 2.
    const UnionEdgeData edge(6.0f, 3, 0);
    EXPECT_EQ(Factory(kvr::lossy_network::Value, 4)(edge), 6.0f);
    EXPECT_EQ(Factory(kvr::lossy_network::PerNetwork, 4)(edge), 1.5f);
    EXPECT_EQ(Factory(kvr::lossy_network::PerOccurrence, 4)(edge), 2.0f);
    EXPECT_EQ(Factory(static_cast<kvr::lossy_network::EdgeWeightMethod>(7), 4)(edge), 0.0f);
    // Zero networks are refused when the factory is constructed, even for Value, whose result
    // above is the plain edge value.
    EXPECT_THROW(Factory(kvr::lossy_network::Value, 0), kvr_exception);
}

TEST(LossyNetwork, Statistics)
{
    Algorithm a;
    uniteSeries(a);
    kvr::lossy_network::Statistics<Algorithm> stats;
    stats.compute(a);
    std::vector<kvr::lossy_network::Statistics<Algorithm>::ResultSlice> slices;
    stats.getResult(slices);
    // Slice k describes the network kept at minimum count k, so three networks give slices 0 to 3.
    ASSERT_EQ(slices.size(), 4u);
    // Node counts a:3, b:2, c:3; edge counts a->b:2, a->c:3.
    const std::vector<unsigned> nodes{3, 3, 3, 2};
    // Both edges occur at least twice, so they last through minimum 2; at 3 only a->c is left.
    const std::vector<unsigned> edges{2, 2, 2, 1};
    for (std::size_t k = 0; k < slices.size(); ++k) {
        EXPECT_EQ(slices[k].nodeCount, nodes[k]) << k;
        EXPECT_EQ(slices[k].edgeCount, edges[k]) << k;
    }
    // Directed with self-loops allowed by default: n^2 possible edges.
    const double loops = a.unionNetwork.getGraph(kFriends, true)->matrixProperties.diagonal ? 0.0 : 1.0;
    // loops is 1 when self-loops are not allowed, which takes the n diagonal cells out of the n x
    // n possible edges. Three nodes then give 2 / 6 instead of 2 / 9, and two nodes 1 / 2 instead
    // of 1 / 4.
    EXPECT_NEAR(slices[0].density, 2.0 / (9.0 - 3.0 * loops), 1e-6);
    EXPECT_NEAR(slices[3].density, 1.0 / (4.0 - 2.0 * loops), 1e-6);

    // This overload gives the slices of one graph, with source and target nodes counted
    // separately, and returns false for a graph the union doesn't have.
    ASSERT_TRUE(stats.getResult(kFriends, slices));
    EXPECT_EQ(slices[3].sourceNodeCount, 2u);
    EXPECT_EQ(slices[3].targetNodeCount, 2u);
    EXPECT_EQ(slices[3].edgeCount, 1u);
    EXPECT_FALSE(stats.getResult(kvr::GraphID(kAgents, kTasks, "missing"), slices));
}

TEST(LossyNetwork, UndirectedEdgesCountOnce)
{
    Net net = makeNetwork("n1", {"a", "b"}, {{0, 1, 1.0f}, {1, 0, 1.0f}});
    auto g = net.getGraph(kFriends, true);
    // The flags are set on the input before compute, and the statistics of the union follow them.
    g->matrixProperties.symmetric = true;
    g->matrixProperties.diagonal = false;
    Algorithm a;
    a.compute(net);
    kvr::lossy_network::Statistics<Algorithm> stats;
    stats.compute(a);
    std::vector<kvr::lossy_network::Statistics<Algorithm>::ResultSlice> slices;
    stats.getResult(slices);
    ASSERT_EQ(slices.size(), 2u);
    // 0->1 and 1->0 are two stored entries of one undirected edge. Two nodes without self-loops
    // allow one such edge, so the density is 1 / 1.
    EXPECT_EQ(slices[1].edgeCount, 1u);
    EXPECT_DOUBLE_EQ(slices[1].density, 1.0);
}
