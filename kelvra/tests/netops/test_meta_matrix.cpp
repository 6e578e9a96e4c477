#include <gtest/gtest.h>

#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/meta_matrix.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "netops_fixtures.h"

using namespace netops_test;
using MetaMatrix = velk::utils::MetaMatrixT<Graph>;

namespace {

const kvr::NodeSetID A = nodeset(kvr::Agent, "A");
const kvr::NodeSetID B = nodeset(kvr::Task, "B");

// A (2 nodes), B (3 nodes), graphs A x B and B x A.
Net twoBlocks()
{
    Net net;
    net.id = "net";
    addNodes(net, A, {"a1", "a2"});
    addNodes(net, B, {"b1", "b2", "b3"});
    addEdges(net, A, B, "ab", {{0, 2}, {1, 0}}, 2.0f);
    addEdges(net, B, A, "ba", {{1, 1}});
    return net;
}

}  // namespace

TEST(MetaMatrixOps, BlocksAndWriteBack)
{
    const Net net = twoBlocks();
    MetaMatrix m;
    m.set(net);
    EXPECT_EQ(m.rows(), 5);
    EXPECT_EQ(m.cols(), 5);
    EXPECT_EQ(std::string(m.id.id), "net");
    EXPECT_EQ(m.getEdgeValue(0, 4), 2.0f);  // A x B block at rows 0-1, columns 2-4
    EXPECT_EQ(m.getEdgeValue(1, 2), 2.0f);
    EXPECT_TRUE(m.isEdge(3, 1));            // B x A block
    EXPECT_EQ(m.edges.nonZeros(), 3u);
    EXPECT_FALSE(m.matrixProperties.symmetric);

    EXPECT_EQ(m.getNodeIndex(B, "B3"), 4);
    EXPECT_EQ(m.getNodeIndex(B, "zz"), -1);
    EXPECT_EQ(std::string(m.getNodesetId(2).id), "B");
    EXPECT_THROW(m.getNodesetId(5), kvr_exception);

    std::map<kvr::NodeSetID, std::vector<int> > split;
    m.getNodeSetMap({0, 3, 4}, split);
    EXPECT_EQ(split.at(A), (std::vector<int>{0}));
    EXPECT_EQ(split.at(B), (std::vector<int>{1, 2}));

    Net back;
    m.get(back);
    ASSERT_EQ(back.nodeSets.size(), 2u);
    ASSERT_EQ(back.graphs.size(), 2u);  // the empty A x A and B x B blocks are dropped
    const auto& ab = back.graphs.front();
    EXPECT_EQ(std::string(ab.id.type.source.id), "A");
    EXPECT_EQ(std::string(ab.id.type.target.id), "B");
    EXPECT_EQ(ab.getEdgeValue(0, 2), 2.0f);
    EXPECT_TRUE(back.graphs.back().isEdge(1, 1));
    // Each block came from one graph: it keeps that graph's id and type.
    EXPECT_EQ(std::string(ab.id.id), "ab");
    EXPECT_EQ(std::string(ab.id.type.source.type), "agent");
    EXPECT_EQ(std::string(ab.id.type.target.type), "task");
    EXPECT_EQ(std::string(back.graphs.back().id.id), "ba");
    EXPECT_EQ(std::string(back.graphs.back().id.type.source.id), "B");
}

TEST(MetaMatrixOps, ParallelGraphsAreSummedAndSubMatrixDropsNodeSets)
{
    Net net = twoBlocks();
    addEdges(net, A, A, "aa1", {{0, 1}}, 1.5f);
    addEdges(net, A, A, "aa2", {{0, 1}}, 2.0f);
    MetaMatrix m;
    m.set(net);
    EXPECT_EQ(m.getEdgeValue(0, 1), 3.5f);

    // The summed A x A block has no single graph to name it: the type of its
    // node sets and no id of its own (the network then names it by the
    // type); the others keep theirs.
    Net back;
    m.get(back);
    std::vector<std::string> graphIds;
    for (const auto& graph : back.graphs) graphIds.push_back(std::string(graph.id.type.source.id) + "x" +
                                                           std::string(graph.id.type.target.id) + ":" +
                                                           std::string(graph.id.id));
    EXPECT_EQ(graphIds, (std::vector<std::string>{"AxA:A x A", "AxB:ab", "BxA:ba"}));

    m.subMatrix({0, 1});
    ASSERT_EQ(m.nodesets.size(), 1u);
    EXPECT_EQ(std::string(m.nodesets.front().id.id), "A");
    EXPECT_EQ(m.rows(), 2);
    EXPECT_EQ(m.getEdgeValue(0, 1), 3.5f);
    m.createNodes();
    EXPECT_EQ(std::string(m.nodes.id.id), "nodes");
    EXPECT_EQ(ids(m.nodes), (std::vector<std::string>{"a1", "a2"}));
}

TEST(MetaMatrixOps, SelectedNodeSetsOnly)
{
    const Net net = twoBlocks();
    kvr::netalgs::NodesetIdSet only;
    only.add(B);
    MetaMatrix m;
    m.set(net, only);
    EXPECT_EQ(m.rows(), 3);
    EXPECT_EQ(m.edges.nonZeros(), 0u);
    // No graph copied: undirected and allowing self-loops.
    EXPECT_TRUE(m.matrixProperties.symmetric);
    EXPECT_TRUE(m.matrixProperties.diagonal);
}
