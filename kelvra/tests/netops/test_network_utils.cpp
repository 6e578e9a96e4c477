/*
 * Exercises the free functions that look up, merge, combine and measure the parts of a network.
 * Each test builds a small network by hand, calls the function under test and compares the result
 * with values that can be worked out on paper. Failures are compared by their exact text through
 * messageOf, so changing the wording of an exception breaks these tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/network_utils.h"

namespace {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using Graph = Net::Graph;

const kvr::NodeSetID kAgents(kvr::Agent, "agent");
const kvr::NodeSetID kTasks(kvr::Task, "task");

// Turns a failure into a string that can be compared. A call that returns normally gives "(no
// exception)", so a missing throw shows up as a readable mismatch. Exceptions of types other than
// kvr_exception pass through and fail the test.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no exception)";
}

// Overwrites the ids of the first nodes by position, so the node set must already have at least as
// many nodes as there are ids.
void name(Net::NodeSetsIterator nodeSet, const std::vector<std::string>& ids)
{
    for (std::size_t i = 0; i < ids.size(); ++i) nodeSet->setNodeId(static_cast<int>(i), ids[i]);
}

}  // namespace

TEST(NetworkUtils, LookupsFailWithUniformMessages)
{
    Net net;
    net.id = "n";
    net.addNodeSet(kAgents, 1);
    // The last argument decides whether a node set that is not found is an error. An unspecified
    // key is refused even when it is false.
    EXPECT_EQ(messageOf([&] { velk::utils::getNodeset(net, kvr::NodeSetID(kvr::NodeSetType(""), ""), false); }),
              "NodesetId is empty. Cannot return an unspecified nodeset.");
    EXPECT_EQ(messageOf([&] { velk::utils::getNodeset(net, kTasks, true); }),
              "Network n does not contain the nodeset: task");
    // The same absent key as above, now reported through the end iterator instead of an exception.
    EXPECT_EQ(velk::utils::getNodeset(net, kTasks, false), net.nodeSets.end());
    // A type alone finds the first node set of that type.
    EXPECT_EQ(velk::utils::getNodeset(net, kvr::NodeSetID(kvr::Agent), true), net.nodeSets.begin());
    EXPECT_EQ(messageOf([&] { velk::utils::getGraph(net, kvr::GraphID(kAgents, kAgents, "g"), true); }),
              "Network n does not contain the graph: [agent x agent]g");
    // A pattern of node classes alone is named by its classes.
    EXPECT_EQ(messageOf([&] {
                  velk::utils::getGraph(net, kvr::GraphID(kvr::GraphType(kvr::Agent, kvr::Location), ""), true);
              }),
              "Network n does not contain the graph: [agent x location]");
}

TEST(NetworkUtils, CreateNodesetIdsNamesNodesFromOne)
{
    Net net;
    // The number in a name is the position plus one, so position 0 becomes "agent1" and position 2
    // becomes "agent3".
    velk::utils::createNodesetIds(net, kAgents, 3, "agent");
    const CNodeSet& agents = net.nodeSets.front();
    ASSERT_EQ(agents.nodeIds.size(), 3u);
    EXPECT_EQ(agents.nodeIds[0], "agent1");
    EXPECT_EQ(agents.nodeIds[2], "agent3");
}

TEST(NetworkUtils, MergeNodesetsMovesGraphsOntoTheMergedSet)
{
    Net net;
    const kvr::NodeSetID a(kvr::Agent, "A");
    const kvr::NodeSetID b(kvr::Agent, "B");
    name(net.addNodeSet(a, 2), {"x", "y"});
    // "Y" matches "y" without regard to case. In the merged set {x, y, z}, B's position 0 becomes
    // 1 and its position 1 becomes 2, which moves the edge (0, 1) to (1, 2).
    name(net.addNodeSet(b, 2), {"Y", "z"});
    net.addGraph(kvr::GraphID(b, b, "bb"))->setEdge(0, 1, 3.0f);  // y -> z
    const kvr::NodeSetID merged(kvr::Agent, "people");
    velk::utils::mergeNodesets(net, a, b, merged);

    ASSERT_EQ(net.nodeSets.size(), 1u);
    const CNodeSet& m = net.nodeSets.front();
    EXPECT_EQ(m.id.id, "people");
    ASSERT_EQ(m.nodeIds.size(), 3u);
    EXPECT_EQ(m.nodeIds[2], "z");
    ASSERT_EQ(net.graphs.size(), 1u);
    const Graph& g = net.graphs.front();
    EXPECT_EQ(g.id.id, "bb");
    EXPECT_EQ(g.id.type.source.id, "people");
    EXPECT_EQ(g.id.type.target.id, "people");
    // The graph had 2 rows for B and must grow to the 3 nodes of the merged set.
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g(1, 2), 3.0f);  // y -> z

    // The same node set twice changes nothing, not even the name.
    velk::utils::mergeNodesets(net, merged, merged, a);
    EXPECT_EQ(net.nodeSets.front().id.id, "people");
}

TEST(NetworkUtils, ComputeUnionGraphTransposesTheReversedType)
{
    Net net;
    net.addNodeSet(kAgents, 2);
    net.addNodeSet(kTasks, 3);
    net.addGraph(kvr::GraphID(kAgents, kTasks, "at1"))->setEdge(0, 2, 1.0f);
    // This graph has neither the requested type nor its reverse. Its weight of 9 must not reach
    // the output, nor its id the returned list.
    net.addGraph(kvr::GraphID(kAgents, kAgents, "aa"))->setEdge(0, 0, 9.0f);
    net.addGraph(kvr::GraphID(kTasks, kAgents, "ta"))->setEdge(2, 0, 2.0f);  // task 2 -> agent 0
    net.addGraph(kvr::GraphID(kAgents, kTasks, "at2"))->setEdge(1, 1, 4.0f);

    // The caller sizes the output beforehand: 2 agents by 3 tasks. A graph that does not fit is an
    // error, as the next test shows.
    Graph out(2, 3);
    const auto used = velk::utils::computeUnionGraph(net, kvr::graphalgs::UNION_SUM,
                                                     kvr::GraphType(kAgents, kTasks), out);
    // The ids come back in the order the graphs were added, with the transposed graph in its place
    // among the others.
    ASSERT_EQ(used.size(), 3u);
    EXPECT_EQ(used[0].id, "at1");
    EXPECT_EQ(used[1].id, "ta");
    EXPECT_EQ(used[2].id, "at2");
    EXPECT_EQ(out(0, 2), 3.0f);  // 1 + transposed 2
    EXPECT_EQ(out(1, 1), 4.0f);
    // The output was created without an id and takes its type from the request.
    EXPECT_EQ(out.id.type.source.id, "agent");
}

TEST(NetworkUtils, ComputeUnionGraphFailureRestoresTheOutputAndIsRaised)
{
    Net net;
    net.addNodeSet(kAgents, 3);
    net.addGraph(kvr::GraphID(kAgents, kAgents, "big"))->setEdge(2, 2, 1.0f);
    // The output is too small for the 3 x 3 graph, which forces the failure. Its own id and edge
    // serve as markers to show that the call puts back what it had before throwing.
    Graph out(kvr::GraphID(kTasks, kTasks, "mine"), 1, 1);
    out.setEdge(0, 0, 7.0f);
    EXPECT_EQ(messageOf([&] {
                  velk::utils::computeUnionGraph(net, kvr::graphalgs::UNION_SUM, kvr::GraphType(kAgents, kAgents),
                                                 out);
              }),
              "Graph to union is larger than the union graph.");
    EXPECT_EQ(out.id.id, "mine");
    EXPECT_EQ(out.id.type.source.id, "task");
    EXPECT_EQ(out(0, 0), 7.0f);
}

TEST(NetworkUtils, TripleProduct)
{
    Net net;
    net.addNodeSet(kAgents, 3);
    net.addNodeSet(kTasks, 2);
    // A = [[1,0],[0,1],[1,1]] (agent x task), B = [[1,0,0],[0,2,0],[0,0,1]].
    auto a = net.addGraph(kvr::GraphID(kAgents, kTasks, "A"));
    a->setEdge(0, 0, 1.0f);
    a->setEdge(1, 1, 1.0f);
    a->setEdge(2, 0, 1.0f);
    a->setEdge(2, 1, 1.0f);
    auto b = net.addGraph(kvr::GraphID(kAgents, kAgents, "B"));
    b->setEdge(0, 0, 1.0f);
    b->setEdge(1, 1, 2.0f);
    b->setEdge(2, 2, 1.0f);
    // With true, the product is A^T B A, which is task x task. For entry (1, 1), column 1 of A is
    // (0, 1, 1), B turns it into (0, 2, 1), and the dot product of the two is 2 + 1 = 3.
    ASSERT_TRUE(velk::utils::createTripleProduct(net, a->id, b->id, true, "T"));
    const auto t = velk::utils::getGraph(net, kvr::GraphID(kTasks, kTasks, "T"), true);
    // Worked by hand: A^T B A = [[2,1],[1,3]].
    ASSERT_EQ(t->rows(), 2);
    EXPECT_EQ((*t)(0, 0), 2.0f);
    EXPECT_EQ((*t)(0, 1), 1.0f);
    EXPECT_EQ((*t)(1, 0), 1.0f);
    EXPECT_EQ((*t)(1, 1), 3.0f);
    // A B needs B's row count equal to A's column count: refused, graph stays empty.
    EXPECT_FALSE(velk::utils::createTripleProduct(net, a->id, b->id, false, "U"));
    // The refused call still adds the graph "U" at its full 3 x 3 size, so callers must check the
    // return value rather than whether the graph exists.
    const auto u = velk::utils::getGraph(net, kvr::GraphID(kAgents, kAgents, "U"), true);
    EXPECT_EQ(u->rows(), 3);
    EXPECT_EQ(u->edges.nonZeros(), 0u);
}

TEST(NetworkUtils, EgoNetworkRatio)
{
    const kvr::netalgs::AcceptAllGraphFilter all;
    // Both outputs start at -1, which no ratio can be, so a call that left them unwritten would be
    // noticed.
    float nodes = -1.0f;
    float edges = -1.0f;

    // Chain a -> b -> c, ego a with radius 1: nodes {a, b} of 3, edge a->b of 2.
    Net chain;
    name(chain.addNodeSet(kAgents, 3), {"a", "b", "c"});
    auto g = chain.addGraph(kvr::GraphID(kAgents, kAgents, "g"));
    g->setEdge(0, 1, 1.0f);
    g->setEdge(1, 2, 1.0f);
    // c is two steps from a and falls outside the radius. That also drops b->c, leaving 1 of 2
    // edges.
    velk::utils::egoNetworkRatio(chain, all, {kvr::netalgs::Ego(kAgents, "a", 1)}, nodes, edges);
    EXPECT_FLOAT_EQ(nodes, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(edges, 0.5f);

    // No edges at all: the edge ratio is 0, not NaN.
    Net isolated;
    name(isolated.addNodeSet(kAgents, 2), {"a", "b"});
    velk::utils::egoNetworkRatio(isolated, all, {kvr::netalgs::Ego(kAgents, "a", 1)}, nodes, edges);
    EXPECT_FLOAT_EQ(nodes, 0.5f);
    EXPECT_EQ(edges, 0.0f);

    // No nodes either.
    const Net empty;
    // With no nodes and no egos both totals are zero, and the ratios must come out as 0 instead of
    // 0 / 0.
    velk::utils::egoNetworkRatio(empty, all, {}, nodes, edges);
    EXPECT_EQ(nodes, 0.0f);
    EXPECT_EQ(edges, 0.0f);
}

TEST(NetworkUtils, ColumnVectors)
{
    Graph g(3, 2);
    g.setEdge(0, 1, 2.0f);
    // An edge of weight 0 is stored in the sparse matrix, which is different from having no edge
    // at all.
    g.setEdge(2, 1, 0.0f);
    std::vector<float> column;
    velk::utils::getColumnVector(g, 1, column);
    // The vector has one value per row. Row 1 has no edge and row 2 has a stored zero, and here
    // the two look the same.
    EXPECT_EQ(column, (std::vector<float>{2.0f, 0.0f, 0.0f}));
    Graph row;
    // The graph form lays the column out as a single row, so row i of the source becomes column i
    // of the result.
    velk::utils::getColumnVector(g, 1, row);
    EXPECT_EQ(row.rows(), 1);
    EXPECT_EQ(row.cols(), 3);
    // The result is the place among the stored entries, not a column number: row 0 stores columns
    // 0 and 2, so column 2 is entry 1. An absent entry gives -1.
    EXPECT_EQ(row.findIndexOfAlter(0, 2), 1);  // the stored zero is carried
    EXPECT_EQ(row.findIndexOfAlter(0, 1), -1);

    CDenseGraphT<double, double> dense(2, 2);
    dense(1, 0) = 4.0;
    std::vector<double> denseColumn;
    velk::utils::getColumnVector(dense, 0, denseColumn);
    EXPECT_EQ(denseColumn, (std::vector<double>{0.0, 4.0}));
    // Column 2 is one past the end of a 2-column graph.
    EXPECT_THROW(velk::utils::getColumnVector(dense, 2, denseColumn), kvr_exception);
}

TEST(NetworkUtils, CheckSorted)
{
    using kvr::graphalgs::PathNode;
    const struct {
        std::vector<int> positions;
        bool sorted;
    } cases[] = {{{}, true}, {{4}, true}, {{1, 1, 2}, true}, {{2, 1}, false}};
    for (const auto& c : cases) {
        kvr::graphalgs::PathNodes nodes;
        for (int p : c.positions) nodes.emplace_back(p, 0.0f, 0.0f);
        if (c.sorted)
            EXPECT_NO_THROW(velk::utils::checkSorted(nodes));
        else
            EXPECT_EQ(messageOf([&] { velk::utils::checkSorted(nodes); }), "container is not sorted in ascending order");
    }
}
