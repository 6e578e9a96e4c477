#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvra/netops/attribute_edge_partition.h"

namespace {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using Partitioner = velk::utils::AttributeEdgePartition<Net>;

const kvr::NodeSetID kAgents(kvr::Agent, "agent");
const kvr::NodeSetID kTasks(kvr::Task, "task");

// Agents with colors red, Red, blue and one without a value; a square graph
// "friends" with red(0) -> blue(2) and an agent x task graph.
Net makeNetwork()
{
    Net net;
    auto agents = net.addNodeSet(kAgents, 4);
    const char* colors[] = {"red", "Red", "blue"};
    for (int i = 0; i < 3; ++i)
        agents->addNodeAttribute(i, CAttribute("color", AttributeType::TEXT, true, CData(std::string(colors[i]))));
    net.addNodeSet(kTasks, 1);
    net.addGraph(kvr::GraphID(kAgents, kAgents, "friends"))->setEdge(0, 2, 5.0f);
    net.addGraph(kvr::GraphID(kAgents, kTasks, "work"))->setEdge(0, 0, 1.0f);
    return net;
}

}  // namespace

TEST(AttributeEdgePartition, GroupsByFirstValueIgnoringCase)
{
    const Net net = makeNetwork();
    Partitioner p;
    kvr::graphalgs::Partition partition;
    ASSERT_TRUE(p.createAttributePartition(net.nodeSets.front(), "color", partition));
    EXPECT_EQ(partition.groupOf, (std::vector<int>{0, 0, 1, 2}));
    ASSERT_EQ(partition.groups.size(), 3u);
    EXPECT_EQ(partition.groups.at(0).label, "red");
    EXPECT_EQ(partition.groups.at(0).members, (std::vector<int>{0, 1}));
    EXPECT_EQ(partition.groups.at(1).label, "blue");
    EXPECT_EQ(partition.groups.at(2).label, "No Value");
    EXPECT_FALSE(p.createAttributePartition(net.nodeSets.front(), "missing", partition));
}

TEST(AttributeEdgePartition, SplitsEverySquareGraphIntoPairGraphs)
{
    Net net = makeNetwork();
    Partitioner p;
    p.create(net, net.nodeSets.front(), "color");
    ASSERT_EQ(net.graphs.size(), 2u + 9u);  // the bimodal graph is not split
    const auto first = std::next(net.graphs.begin(), 2);
    EXPECT_EQ(first->id.id, "friends red-red");
    EXPECT_EQ(net.graphs.back().id.id, "friends No Value-No Value");
    int withEdges = 0;
    for (const auto& g : net.graphs) {
        if (g.id.id == "friends" || g.id.id == "work") continue;
        EXPECT_EQ(g.rows(), 4);
        if (g.edges.nonZeros() == 0) continue;
        ++withEdges;
        EXPECT_EQ(g.id.id, "friends red-blue");
        EXPECT_EQ(g(0, 2), 5.0f);
    }
    EXPECT_EQ(withEdges, 1);

    // A second run meets the ids it added the first time.
    EXPECT_THROW(p.create(net, net.nodeSets.front(), "color"), kvr_exception);

    // A node set without the attribute adds nothing.
    Net other = makeNetwork();
    p.create(other, other.nodeSets.front(), "size");
    EXPECT_EQ(other.graphs.size(), 2u);
}
