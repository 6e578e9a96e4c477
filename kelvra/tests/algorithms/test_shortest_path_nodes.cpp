// Path-node finders, path counts by length and the node-map split. Expected
// values are hand-worked from the small graphs; the path counts of the
// complete graph follow from the falling factorial (n-2)!/(n-1-k)!.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "kelvra/algorithms/shortest_path_nodes.h"
#include "kelvra/algorithms/sub_network_tolerance.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/sub_network.h"
#include "networkx_support.h"

namespace {

using SF = nxtest::SF;
using kvr::graphalgs::PathNode;
using kvr::graphalgs::PathNodes;
using Edges = std::vector<nxtest::Edge>;

// Keeps the order of the finder's output, so comparisons against it also check that nodes come in
// the expected sequence. Distances are dropped and need checks of their own.
std::vector<int> nodesOf(const PathNodes& nodes)
{
    std::vector<int> out;
    for (const PathNode& p : nodes) out.push_back(p.node);
    return out;
}

TEST(GeodesicPathNodes, SquareUndirectedAndDirected)
{
    // Two routes of equal length, 0-1-3 and 0-2-3, so both middle nodes must be reported. The end
    // points 0 and 3 are not part of the output.
    const Edges square = {{0, 1, 1}, {1, 3, 1}, {0, 2, 1}, {2, 3, 1}};
    for (bool directed : {false, true}) {
        SCOPED_TRACE(directed ? "directed" : "undirected");
        velk::utils::GeodesicPathNodesT<SF> finder;
        PathNodes out;
        ASSERT_TRUE(finder.compute(nxtest::makeGraph(4, directed, square), 0, 3, out));
        EXPECT_EQ(finder.distance, 2.0f);
        ASSERT_EQ(out.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) {
            // The nodes come out in ascending order, node 1 at position 0 and node 2 at position
            // 1.
            EXPECT_EQ(out[k].node, static_cast<int>(k) + 1);
            EXPECT_EQ(out[k].fromSource, 1.0f);
            EXPECT_EQ(out[k].toTarget, 1.0f);
        }
    }
}

TEST(GeodesicPathNodes, WeightedDirectedPicksTheLighterRoute)
{
    // 0 -> 1 -> 3 costs 2 + 2, 0 -> 2 -> 3 costs 1 + 1.
    const SF g = nxtest::makeGraph(4, true, {{0, 1, 2}, {1, 3, 2}, {0, 2, 1}, {2, 3, 1}});
    velk::utils::GeodesicPathNodesT<SF> finder;
    finder.weighted = true;
    PathNodes out;
    ASSERT_TRUE(finder.compute(g, 0, 3, out));
    EXPECT_EQ(finder.distance, 2.0f);
    // The distance alone would not show that weights were used, since both routes also have 2
    // hops. The missing node 1 does: its route costs 4.
    EXPECT_EQ(nodesOf(out), std::vector<int>{2});
}

TEST(GeodesicPathNodes, UnreachableSameNodeAndRefusals)
{
    const SF g = nxtest::makeGraph(4, true, {{0, 1, 1}, {1, 2, 1}});
    velk::utils::GeodesicPathNodesT<SF> finder;
    // The output and the distance start with stale values to show that compute resets both. No
    // path to node 3 is a successful run with an empty result and distance 0, not a failure.
    PathNodes out = {PathNode(9, 9, 9)};
    finder.distance = 5;
    EXPECT_TRUE(finder.compute(g, 0, 3, out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(finder.distance, 0.0f);
    EXPECT_TRUE(finder.compute(g, 1, 1, out));
    EXPECT_TRUE(out.empty());

    // Three inputs are refused with false: an empty graph, a graph whose id names two different
    // node sets even though it is square, and a target outside the four nodes.
    EXPECT_FALSE(finder.compute(SF(), 0, 0, out));
    SF bimodal(3, 3);
    bimodal.id = kvr::GraphID(kvr::NodeSetID(kvr::Agent, "a"), kvr::NodeSetID(kvr::Task, "t"), "");
    EXPECT_FALSE(finder.compute(bimodal, 0, 1, out));
    EXPECT_FALSE(finder.compute(g, 0, 7, out));
}

TEST(ShortestPathNodes, ToleranceAdmitsTheDetour)
{
    // Path 0-1-2 and the detour 0-3-4-2.
    const SF g = nxtest::makeGraph(5, false, {{0, 1, 1}, {1, 2, 1}, {0, 3, 1}, {3, 4, 1}, {4, 2, 1}});
    struct Case {
        float tolerance;
        std::vector<int> nodes;
    };
    // The shortest path has length 2 and the detour 3, so a tolerance of 1 just admits nodes 3 and
    // 4. The reported shortest length stays 2 in both cases.
    for (const Case& c : {Case{0.0f, {1}}, Case{1.0f, {1, 3, 4}}}) {
        SCOPED_TRACE(c.tolerance);
        velk::utils::ShortestPathNodesT<SF> finder(g);
        finder.directed = false;
        finder.tolerance = c.tolerance;
        PathNodes out;
        ASSERT_TRUE(finder.compute(0, 2, out));
        EXPECT_EQ(finder.shortest, 2.0f);
        EXPECT_EQ(nodesOf(out), c.nodes);
        // Positions 1 and 2 exist only in the case with the detour. For its nodes the two
        // distances add up to the detour's length, 1 + 2 and 2 + 1.
        if (c.nodes.size() == 3) {
            EXPECT_EQ(out[1].fromSource, 1.0f);  // node 3
            EXPECT_EQ(out[1].toTarget, 2.0f);
            EXPECT_EQ(out[2].fromSource, 2.0f);  // node 4
            EXPECT_EQ(out[2].toTarget, 1.0f);
        }
    }
}

TEST(ShortestPathNodes, UnreachableOrSameNodeLeavesOutputAlone)
{
    const SF g = nxtest::makeGraph(4, true, {{0, 1, 1}, {1, 2, 1}});
    velk::utils::ShortestPathNodesT<SF> finder(g);
    // The preset 7 and the one-node output serve as markers. Unlike GeodesicPathNodesT, this
    // finder returns true without touching either when there is no path or when source and target
    // are the same.
    finder.shortest = 7;
    const PathNodes before = {PathNode(3, 1, 1)};
    PathNodes out = before;
    EXPECT_TRUE(finder.compute(0, 3, out));
    EXPECT_TRUE(finder.compute(2, 2, out));
    EXPECT_EQ(nodesOf(out), nodesOf(before));
    EXPECT_EQ(finder.shortest, 7.0f);
    // Asking directly for the distance of an unreachable pair throws, while compute treats the
    // same pair as a normal outcome.
    EXPECT_THROW(finder.getDistance(0, 3), kvr_exception);
}

// A listener that stops the run at its first poll.
struct StopAtOnce : kvr::ProgressListener {
    bool isCancelled() override
    {
        // Counting the polls lets a test tell a run that ends at the first cancellation from one
        // that keeps asking.
        ++polls;
        return true;
    }
    void update(const std::string&, int) override {}
    int polls = 0;
};

// Lists each pair once with u < v and leaves the other direction to the undirected graph, so 12
// nodes give 66 edges.
SF complete(int n)
{
    Edges edges;
    for (int u = 0; u < n; ++u)
        for (int v = u + 1; v < n; ++v) edges.push_back({u, v, 1});
    return nxtest::makeGraph(n, false, edges);
}

TEST(ShortestPathNodes, LargeToleranceOnACompleteGraphIsCancellable)
{
    const SF g = complete(12);
    velk::utils::ShortestPathNodesT<SF> finder(g);
    finder.directed = false;
    // The shortest path has length 1, so lengths up to 21 are allowed, while a simple path over 12
    // nodes has at most 11 edges. That leaves 9,864,101 simple paths between the two nodes.
    finder.tolerance = 20;  // admits every simple path: far too many to list
    StopAtOnce stop;
    finder.progress = &stop;
    PathNodes out;
    // Cancellation is reported as false, the same return value as for refused input, so the poll
    // count below is what confirms the cause.
    EXPECT_FALSE(finder.compute(0, 1, out));
    EXPECT_EQ(stop.polls, 1);
}

TEST(SingleSourceAllPaths, TriangleAndLengthLimit)
{
    const SF triangle = nxtest::makeGraph(3, false, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}});
    velk::utils::SingleSourceAllPathsT<SF> paths;
    SF out;
    ASSERT_TRUE(paths.compute(triangle, 0, out));
    EXPECT_EQ(out.rows(), 3);
    // Rows of the result are target nodes, columns are path lengths in edges and values are path
    // counts. Nodes 1 and 2 are each reached once directly and once through the other, which fills
    // four cells.
    EXPECT_EQ(out.edges.nonZeros(), 4u);
    for (auto [v, k] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}, std::pair{2, 2}})
        EXPECT_EQ(out.getEdgeValue(v, k), 1.0f) << v << "," << k;

    paths.maxLength = 1;
    ASSERT_TRUE(paths.compute(triangle, 0, out));
    // The output is reused from the unlimited run, so two non-zero cells also show that the old
    // counts for length 2 are gone.
    EXPECT_EQ(out.edges.nonZeros(), 2u);
    EXPECT_EQ(out.getEdgeValue(1, 1), 1.0f);
    EXPECT_EQ(out.getEdgeValue(2, 1), 1.0f);

    EXPECT_FALSE(paths.compute(SF(), 0, out));
    // Valid sources for the triangle are 0 to 2, so 3 is the first one refused.
    EXPECT_FALSE(paths.compute(triangle, 3, out));
}

TEST(SingleSourceAllPaths, CompleteGraphOfTwelveRespectsMaxLength)
{
    // Simple paths from 0 to another node v with k edges in K_n:
    // (n-2)(n-3)...(n-k) = (n-2)!/(n-1-k)!.
    const int n = 12;
    const SF g = complete(n);
    velk::utils::SingleSourceAllPathsT<SF> paths;
    paths.maxLength = 5;
    SF out;
    ASSERT_TRUE(paths.compute(g, 0, out));
    for (int v = 1; v < n; ++v) {
        double expected = 1;
        for (int k = 1; k <= n - 1; ++k) {
            // Each further edge adds one more intermediate node to choose. For n = 12 the factors
            // from k = 2 on are 10, 9, 8 and 7, giving counts of 1, 10, 90, 720 and 5040. Lengths
            // above the limit of 5 must read as 0.
            if (k > 1) expected *= n - k;
            const float want = k <= 5 ? static_cast<float>(expected) : 0.0f;
            EXPECT_EQ(out.getEdgeValue(v, k), want) << v << "," << k;
        }
    }
    // Row 0 belongs to the source, and a simple path does not return to its start, so the row
    // stays empty.
    EXPECT_TRUE(out.edges.row(0).empty());

    // Unbounded it is cancellable.
    paths.maxLength = 0;
    StopAtOnce stop;
    paths.progress = &stop;
    EXPECT_FALSE(paths.compute(g, 0, out));
    EXPECT_EQ(stop.polls, 1);
}

TEST(ComputeNodeMaps, SplitsByNodeSet)
{
    using Net = CNetworkT<SF>;
    Net network;
    network.addNodeSet(kvr::NodeSetID(kvr::Agent, "a"), 3);
    network.addNodeSet(kvr::NodeSetID(kvr::Task, "t"), 2);
    velk::utils::MetaMatrixT<SF> meta;
    meta.set(network);
    // The node sets are laid out one after the other: 0 to 2 are agents, 3 and 4 are tasks. Node 4
    // therefore becomes task 1, and node 7 lies past the last of the five nodes and is dropped.
    const PathNodes nodes = {PathNode(1, 1.9f, 2.5f), PathNode(4, 2.0f, 0.5f), PathNode(7, 1, 1)};

    using SubNetwork = CSubNetworkT<Net, std::pair<int, int> >;
    SubNetwork::NodeMap indices;
    SubNetwork::ValueMap values;
    velk::utils::computeNodeMaps<SubNetwork, SF>(meta, nodes, indices, values);
    const kvr::NodeSetID a(kvr::Agent, "a"), t(kvr::Task, "t");
    ASSERT_EQ(indices.size(), 2u);
    EXPECT_EQ(indices.at(a), std::vector<int>{1});
    EXPECT_EQ(indices.at(t), std::vector<int>{1});
    // Integer value pairs truncate the distances, so (1.9, 2.5) becomes (1, 2) and 0.5 becomes 0.
    // The float pairs of SubNetworkTolerance further down keep the fractions.
    EXPECT_EQ(values.at(a), (std::vector<std::pair<int, int> >{{1, 2}}));
    EXPECT_EQ(values.at(t), (std::vector<std::pair<int, int> >{{2, 0}}));

    jni::SubNetworkTolerance::NodeIndexMap toleranceIndices;
    jni::SubNetworkTolerance::NodeValueMap toleranceValues;
    velk::utils::computeNodeMaps<jni::SubNetworkTolerance, SF>(meta, nodes, toleranceIndices, toleranceValues);
    EXPECT_EQ(toleranceValues.at(a), (std::vector<std::pair<float, float> >{{1.9f, 2.5f}}));

    const PathNodes unsorted = {PathNode(4, 0, 0), PathNode(1, 0, 0)};
    // The split relies on nodes in ascending order, so a list with 4 before 1 is rejected with an
    // exception.
    EXPECT_THROW((velk::utils::computeNodeMaps<SubNetwork, SF>(meta, unsorted, indices, values)), kvr_exception);
}

TEST(SubNetworkTolerance, DropsEdgesOffTheAcceptedPaths)
{
    jni::SubNetworkTolerance filter;
    filter.filter = true;
    // An edge is kept while the distance from the source to its first node, plus its length, plus
    // the distance from its second node to the target stays within pathLength + tolerance.
    filter.pathLength = 2;
    filter.tolerance = 0;
    // On a shortest path: 0 + 1 + 1 = 2.
    EXPECT_FALSE(filter.isFilteredEdge({0, 2}, {1, 1}, 1));
    // A chord between two nodes at distance 1 from the source: 1 + 1 + 1 > 2.
    EXPECT_TRUE(filter.isFilteredEdge({1, 1}, {1, 1}, 1));
    filter.tolerance = 1;
    // The same chord of length 3 now meets the raised limit of 2 + 1 exactly, so the limit itself
    // is still accepted.
    EXPECT_FALSE(filter.isFilteredEdge({1, 1}, {1, 1}, 1));
    // Weighted with inverse weights: a value of 4 is a length of 0.25.
    filter.tolerance = 0;
    filter.weighted = true;
    filter.inverseWeights = true;
    // The sum is 1 + 0.25 + 0.75 = 2, exactly the limit. Taking the value 4 as the length would
    // give 5.75 and drop the edge.
    EXPECT_FALSE(filter.isFilteredEdge({1, 1}, {1, 0.75f}, 4));
    // Directed: an edge back towards the source is dropped even when short.
    filter.directed = true;
    // In the edge's own direction the sum is 1 + 0.25 + 2 = 3.25, above the limit of 2. Read the
    // other way it would be 0 + 0.25 + 1 = 1.25, which is why the direction matters here.
    EXPECT_TRUE(filter.isFilteredEdge({1, 1}, {0, 2}, 4));
}

}  // namespace
