/*
 * Tests the helpers that join the node sets and graphs of a network into one matrix, and those
 * that match nodes between two node sets. Each chosen node set takes a run of consecutive rows and
 * columns, and a position map gives its first index; an edge of a graph lands at its own row and
 * column plus those offsets. The small network from orgAgents serves most of the matrix tests,
 * while the matching tests use bare node sets from nodesOf.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "netops_fixtures.h"

using namespace netops_test;
namespace na = kvr::netalgs;

namespace {

// Built on use: the library's node classes are themselves initialised at
// start-up, in an order this file cannot rely on.
kvr::NodeSetID Org()
{
    return nodeset(kvr::Organization, "org");
}
kvr::NodeSetID Ag()
{
    return nodeset(kvr::Agent, "agent");
}
kvr::NodeSetID Kn()
{
    return nodeset(kvr::Knowledge, "know");
}

// org (2 nodes) then agent (3 nodes); agent x org and agent x agent graphs.
Net orgAgents()
{
    Net net;
    net.id = "net";
    addNodes(net, Org(), {"o1", "o2"});
    addNodes(net, Ag(), {"a1", "a2", "a3"});
    addEdges(net, Ag(), Org(), "member", {{0, 1}, {2, 0}}, 2.0f);
    // Both directions of the edge are stored, in keeping with the symmetric flag set next. The
    // member graph stays directed, which lets the tests see how the flags of several graphs
    // combine.
    auto aa = addEdges(net, Ag(), Ag(), "talk", {{0, 1}, {1, 0}});
    aa->matrixProperties.symmetric = true;
    aa->matrixProperties.diagonal = false;
    return net;
}

// Ids keep their spelling but match without regard to case, so "Z" here meets "z" in another set.
CNodeSet nodesOf(const std::vector<std::string>& ids)
{
    CNodeSet set(nodeset(kvr::Agent, "x"), 0);
    for (const auto& id : ids) set.append(kvr::string_lowercase(id));
    return set;
}

}  // namespace

TEST(MetaNetworkHelpers, PositionsFollowNetworkOrderAndBlocksAreNotMirrored)
{
    const Net net = orgAgents();
    na::NodesetIdSet ids;
    ids.add(Ag());  // selection order does not matter
    ids.add(Org());
    na::NodesetPositionMap positions;
    Graph m;
    na::createMetaMatrixIncidentNodesets(net, ids, kvr::graphalgs::UNION_SUM, m, positions);
    EXPECT_EQ(positions.at(Org()), 0);
    EXPECT_EQ(positions.at(Ag()), 2);
    ASSERT_EQ(m.rows(), 5);
    ASSERT_EQ(m.cols(), 5);
    // Edge (0, 1) of the member graph moves down by the agent offset 2 and right by the org offset
    // 0, giving (2, 1). Likewise (2, 0) becomes (4, 0).
    EXPECT_EQ(m.getEdgeValue(2, 1), 2.0f);  // agent x org: rows 2-4, columns 0-1
    EXPECT_EQ(m.getEdgeValue(4, 0), 2.0f);
    EXPECT_FALSE(m.isEdge(1, 2));           // never mirrored
    EXPECT_EQ(m.getEdgeValue(2, 3), 1.0f);  // agent x agent block
    EXPECT_FALSE(m.matrixProperties.symmetric);  // the directed member graph
    EXPECT_FALSE(m.matrixProperties.diagonal);   // the unimodal talk graph has no self-loops

    // The same through the graph-list form over the listed graphs only.
    std::set<kvr::GraphID> graphs{kvr::GraphID(Ag(), Ag(), "talk")};
    Graph g;
    na::createMetaMatrix(net, graphs, kvr::graphalgs::UNION_SUM, g, positions);
    // The map is the one filled above with two entries; the call replaces its contents. Only agent
    // is an end of the listed graph, so org takes no rows.
    EXPECT_EQ(positions.size(), 1u);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.edges.nonZeros(), 2u);
    EXPECT_TRUE(g.matrixProperties.symmetric);
}

TEST(MetaNetworkHelpers, EmptyNetworkGivesAnEmptyUndirectedMatrix)
{
    Net net;
    addNodes(net, Org(), {"o1", "o2"});
    addNodes(net, Ag(), {"a1"});
    Graph m;
    // Set beforehand to show that the call resets the symmetric and diagonal flags but does not
    // touch this one.
    m.matrixProperties.binary = true;
    CNodeSet nodes(Org(), 0);
    na::createMetaMatrix(net, kvr::graphalgs::UNION_SUM, m, nodes);
    EXPECT_EQ(m.rows(), 3);
    EXPECT_EQ(m.edges.nonZeros(), 0u);
    EXPECT_TRUE(m.matrixProperties.symmetric);
    EXPECT_TRUE(m.matrixProperties.diagonal);
    EXPECT_TRUE(m.matrixProperties.binary);  // left alone
    EXPECT_EQ(ids(nodes), (std::vector<std::string>{"org::o1", "org::o2", "agent::a1"}));

    // The dense float network has the same layout.
    CNetworkT<CDenseGraphT<float, float> > dense;
    dense.addNodeSet(Org(), 2);
    dense.addNodeSet(Ag(), 1);
    auto dg = dense.addGraph(kvr::GraphID(Ag(), Org(), "m"), 1, 2);
    dg->setEdge(0, 1, 3.0f);
    CDenseGraphT<float, float> dm;
    na::createMetaMatrix(dense, kvr::graphalgs::UNION_SUM, dm);
    EXPECT_EQ(dm.rows(), 3);
    // The two org nodes come first, so agent row 0 is matrix row 2, and column 1 stays 1.
    EXPECT_EQ(dm(2, 1), 3.0f);
}

TEST(MetaNetworkHelpers, CreateNodesetPrefixesOnlyForSeveralNodeSets)
{
    const Net net = orgAgents();
    na::NodesetIdSet one;
    one.add(Ag());
    CNodeSet nodes(Org(), 0);
    // With a single node set the ids stay bare and the result is 0; with two sets below, the ids
    // are prefixed and the result is 5, the number of nodes.
    EXPECT_EQ(na::createNodeset(net, one, nodes), 0);
    EXPECT_EQ(ids(nodes), (std::vector<std::string>{"a1", "a2", "a3"}));

    na::NodesetIdSet two;
    two.add(nodeset(kvr::Agent, "AGENT"));  // the id as given names the prefix
    two.add(Org());
    EXPECT_EQ(na::createNodeset(net, two, nodes), 5);
    // Here the nodes follow the order of selection, agent before org, unlike the matrix positions,
    // which follow the network. The earlier contents of nodes are replaced.
    EXPECT_EQ(ids(nodes), (std::vector<std::string>{"AGENT::a1", "AGENT::a2", "AGENT::a3", "org::o1", "org::o2"}));

    kvr::NodesetVector vec{net.nodeSets.front(), net.nodeSets.back()};
    // This form never prefixes here, even with two node sets, and names the result "nodes".
    na::createNodes(vec, nodes);
    EXPECT_EQ(ids(nodes), (std::vector<std::string>{"o1", "o2", "a1", "a2", "a3"}));
    EXPECT_EQ(std::string(nodes.id.id), "nodes");
    EXPECT_EQ(std::string(nodes.id.type), "nodes");
}

TEST(MetaNetworkHelpers, BimodalMatrixTakesGraphsFromRowToColumnNodeSets)
{
    Net net = orgAgents();
    addNodes(net, Kn(), {"k1", "k2"});
    addEdges(net, Ag(), Kn(), "knows", {{1, 1}});
    addEdges(net, Kn(), Ag(), "back", {{0, 0}});  // column to row: not copied
    na::NodesetIdSet rows;
    rows.add(Ag());
    std::set<kvr::GraphID> graphs{kvr::GraphID(Ag(), Kn(), "knows")};
    na::NodesetIdSet columns;
    // The columns are worked out from the listed graphs: "knows" starts in the row set agent, so
    // its target becomes a column set.
    na::local::createColumnNodesetIds(graphs, rows, columns);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(std::string(columns.insertionOrder().front().id), "know");

    na::NodesetPositionMap rowPositions, columnPositions;
    Graph m;
    na::createBimodalMatrix(net, rows, graphs, kvr::graphalgs::UNION_SUM, m, rowPositions, columnPositions);
    EXPECT_EQ(m.rows(), 3);
    EXPECT_EQ(m.cols(), 2);
    EXPECT_EQ(m.edges.nonZeros(), 1u);
    EXPECT_TRUE(m.isEdge(1, 1));
}

TEST(MetaNetworkHelpers, NodeMatching)
{
    const CNodeSet a = nodesOf({"x", "y", "z"});
    const CNodeSet b = nodesOf({"Z", "q", "x"});
    std::vector<int> keep, positions, order;
    // The common nodes are x, at 0 in a and 2 in b, and z, at 2 in a and 0 in b. The order {1, 0}
    // records that they come in opposite order in the two sets.
    na::computeIntersection(a, b, keep, positions, order);
    EXPECT_EQ(keep, (std::vector<int>{0, 2}));
    EXPECT_EQ(positions, (std::vector<int>{0, 2}));
    EXPECT_EQ(order, (std::vector<int>{1, 0}));

    na::IntersectionNodes both;
    both.compute(a, b);
    // Each pair is the index in a followed by the index in b, listed in the order of a.
    EXPECT_EQ(both.pairs, (std::vector<std::pair<int, int> >{{0, 2}, {2, 0}}));
    EXPECT_EQ(both.indices, (std::vector<int>{0, 2}));

    kvr::NodeIndexMap map;
    na::createNodeMap(a, map);
    std::vector<int> out;
    na::createNodeIndexVec(b, map, false, out);
    // One entry per node of b, holding its index in a. With the flag false a node that a lacks
    // gives -1; with true, the same node raises an exception naming it.
    EXPECT_EQ(out, (std::vector<int>{2, -1, 0}));
    try {
        na::createNodeIndexVec(b, map, true, out);
        // Without this line a call that failed to throw would pass unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "New node was not found in the original: q");
    }

    na::computeSubsetIndices(a, nodesOf({"z", "X"}), out);
    // The result follows the order of the second set: z is at 2 in a and X matches x at 0.
    EXPECT_EQ(out, (std::vector<int>{2, 0}));
    try {
        na::computeSubsetIndices(a, b, out);
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "B is not a subset of A, as this B node was not found in A: q");
    }
}
