/*
 * Checks how graphs of the same type in one network are summed into a union graph, and how that
 * graph gets its id. getGraphsByType runs first and files the network's graphs by type;
 * createUnionGraphs then works from that filing, under the settings held in the object. The tests
 * cover the default settings, replacing the united graphs, and the ids left when earlier ones are
 * taken.
 */
#include <gtest/gtest.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/union_graphs.h"

namespace {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using UnionGraphs = CNetworkUnionGraphsT<Net>;

const kvr::NodeSetID kAgents(kvr::Agent, "agent");
const kvr::NodeSetID kKnowledge(kvr::Knowledge, "knowledge");
const kvr::GraphType kAA(kAgents, kAgents);

// Two agent x agent graphs with 1 and 2 at (0, 1), one agent x knowledge.
Net makeNetwork()
{
    Net net;
    net.addNodeSet(kAgents, 2);
    net.addNodeSet(kKnowledge, 2);
    net.addGraph(kvr::GraphID(kAA, "g1"))->setEdge(0, 1, 1.0f);
    net.addGraph(kvr::GraphID(kAA, "g2"))->setEdge(0, 1, 2.0f);
    net.addGraph(kvr::GraphID(kAgents, kKnowledge, "ak"))->setEdge(1, 1, 4.0f);
    return net;
}

}  // namespace

TEST(NetworkUnionGraphs, CreateUnionGraphsKeepsTheFiledGraphs)
{
    Net net = makeNetwork();
    UnionGraphs u;  // the settings of the createUnionGraphs transform
    u.getGraphsByType(net);
    u.createUnionGraphs(net);
    // The three graphs stay and one union of g1 and g2 is added; its (0, 1) is 1 + 2 = 3.
    ASSERT_EQ(net.graphs.size(), 4u);
    const auto g = net.getGraph(kvr::GraphID(kAA, "agent x agent Union"), false);
    ASSERT_NE(g, net.graphs.end());
    EXPECT_EQ((*g)(0, 1), 3.0f);
    std::vector<kvr::GraphID> filed;
    Net::GraphsIterator position;
    // Returns the graphs filed under the type and, in position, the graph that stands for their
    // union.
    ASSERT_TRUE(u.getUnionGraphsIterator(kAA, filed, position));
    EXPECT_EQ(position, g);
    ASSERT_EQ(filed.size(), 2u);
    EXPECT_EQ(filed[1].id, "g2");
    // The single agent x knowledge graph is its own union graph.
    ASSERT_TRUE(u.getUnionGraphsIterator(kvr::GraphType(kAgents, kKnowledge), filed, position));
    EXPECT_EQ(position->id.id, "ak");
}

TEST(NetworkUnionGraphs, CombineUnimodalGraphsByType)
{
    Net net = makeNetwork();
    UnionGraphs u;
    u.renameToType = true;
    u.dropUnitedGraphs = true;
    // Leaves the agent x knowledge graph out of the uniting, so it keeps its id and its 4.
    u.bimodal = false;
    u.getGraphsByType(net);
    u.createUnionGraphs(net);
    // g1 and g2 are gone, leaving "ak" in front and the new union behind it, named by the bare
    // type without " Union".
    ASSERT_EQ(net.graphs.size(), 2u);
    EXPECT_EQ(net.graphs.front().id.id, "ak");
    EXPECT_EQ(net.graphs.back().id.id, "agent x agent");
    EXPECT_EQ(net.graphs.back()(0, 1), 3.0f);
    EXPECT_EQ(net.graphs.front()(1, 1), 4.0f);
}

TEST(NetworkUnionGraphs, UnionGraphIdsAvoidTakenIds)
{
    Net net = makeNetwork();
    UnionGraphs u;
    EXPECT_EQ(u.computeUnionGraphId(net, kAA).id, "agent x agent Union");
    net.addGraph(kvr::GraphID(kAA, "agent x agent Union"));
    EXPECT_EQ(u.computeUnionGraphId(net, kAA).id, "agent x agent Union 1");
    // Takes every numbered id from 1 to 99, so with the plain one also taken the next call has to
    // give up.
    for (int i = 1; i <= 99; ++i) net.addGraph(kvr::GraphID(kAA, "agent x agent Union " + std::to_string(i)));
    EXPECT_THROW(
        {
            try {
                u.computeUnionGraphId(net, kAA);
            } catch (const kvr_exception& e) {
                EXPECT_STREQ(e.what(), "Could not compute a network id for the union network");
                // Rethrown so that the enclosing EXPECT_THROW still sees the exception after its
                // message was checked.
                throw;
            }
        },
        kvr_exception);
}
