#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/union_network.h"

namespace {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using Union = CUnionNetworkT<Net>;

const kvr::NodeSetID kAgents(kvr::Agent, "agent");
const kvr::NodeSetID kTasks(kvr::Task, "task");

// A network with one agent node set of the given ids and one agent x agent
// graph "friends" holding the given (row, col, value) entries.
Net makeNetwork(const std::string& id, const std::vector<std::string>& nodes,
                const std::vector<std::tuple<int, int, float>>& edges)
{
    Net net;
    net.id = id;
    auto agents = net.addNodeSet(kAgents, static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) agents->setNodeId(static_cast<int>(i), nodes[i]);
    auto g = net.addGraph(kvr::GraphID(kAgents, kAgents, "friends"));
    for (const auto& [r, c, v] : edges) g->setEdge(r, c, v);
    return net;
}

const Net::Graph& friends(const Net& net)
{
    return *net.getGraph(kvr::GraphID(kAgents, kAgents, "friends"), true);
}

double unionCountOf(const Net& net, AttributeType* type = nullptr)
{
    CAttributeCollectionT<CAttribute>::const_iterator it;
    if (!net.properties.get("unionCount", it)) return -1.0;
    if (type != nullptr) *type = it->type;
    return it->data.number;
}

}  // namespace

TEST(UnionNetwork, FirstMergeCopiesTheNetworkAndWritesANumericUnionCount)
{
    const Net input = makeNetwork("in", {"a", "b", "c"}, {{0, 1, 2.0f}, {2, 0, 5.0f}});
    Net acc;
    Union u;
    u.compute(input, acc);
    ASSERT_EQ(acc.nodeSets.size(), 1u);
    const CNodeSet& agents = acc.nodeSets.front();
    ASSERT_EQ(agents.nodeIds.size(), 3u);
    EXPECT_EQ(agents.nodeIds[0], "a");
    EXPECT_EQ(agents.nodeIds[2], "c");
    EXPECT_EQ(friends(acc)(0, 1), 2.0f);
    EXPECT_EQ(friends(acc)(2, 0), 5.0f);
    AttributeType type = AttributeType::UNKNOWN;
    EXPECT_EQ(unionCountOf(acc, &type), 1.0);  // max(1, 0 sources)
    EXPECT_EQ(type, AttributeType::NUMBER);

    // The count survives a DyNetML round trip as a number.
    const std::string file = ::testing::TempDir() + "union_network_count.xml";
    acc.id = "acc";
    acc.save(file, kvr::DYNETML);
    Net back;
    back.load(file, kvr::DYNETML);
    EXPECT_EQ(unionCountOf(back, &type), 1.0);
    EXPECT_EQ(type, AttributeType::NUMBER);
    std::remove(file.c_str());
}

TEST(UnionNetwork, MethodsOnANetworkMergedTwice)
{
    const Net input = makeNetwork("in", {"a", "b", "c"}, {{0, 1, 2.0f}, {1, 2, 0.5f}, {2, 2, 0.0f}});
    // Expected values worked by hand: sum doubles, average and maximum keep,
    // binary gives 1 wherever an entry is stored.
    const struct {
        kvr::graphalgs::EUnion method;
        float v01, v12, v22;
    } cases[] = {
        {kvr::graphalgs::UNION_SUM, 4.0f, 1.0f, 0.0f},
        {kvr::graphalgs::UNION_AVERAGE, 2.0f, 0.5f, 0.0f},
        {kvr::graphalgs::UNION_MAXIMUM, 2.0f, 0.5f, 0.0f},
        {kvr::graphalgs::UNION_BINARY, 1.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        Net acc;
        Union u;
        u.unionMethod = c.method;
        u.compute(input, acc);
        u.compute(input, acc);
        const auto& g = friends(acc);
        EXPECT_EQ(g(0, 1), c.v01);
        EXPECT_EQ(g(1, 2), c.v12);
        EXPECT_EQ(g.findIndexOfAlter(2, 2), 0);  // the stored zero stays an entry
        EXPECT_EQ(g(2, 2), c.v22);
        EXPECT_EQ(g.matrixProperties.binary, c.method == kvr::graphalgs::UNION_BINARY);
        EXPECT_EQ(unionCountOf(acc), 2.0);
    }
}

TEST(UnionNetwork, AverageOfThreeNetworksIsTheirMean)
{
    const Net n1 = makeNetwork("n1", {"a", "b"}, {{0, 1, 1.0f}});
    const Net n2 = makeNetwork("n2", {"a", "b"}, {{0, 1, 2.0f}});
    const Net n3 = makeNetwork("n3", {"a", "b"}, {{0, 1, 6.0f}});
    // Into a separate accumulator and into the union object itself.
    Net acc;
    Union external;
    external.unionMethod = kvr::graphalgs::UNION_AVERAGE;
    Union self;
    self.unionMethod = kvr::graphalgs::UNION_AVERAGE;
    for (const Net* n : {&n1, &n2, &n3}) {
        external.compute(*n, acc);
        self.compute(*n, self);
    }
    EXPECT_FLOAT_EQ(friends(acc)(0, 1), 3.0f);  // (1 + 2 + 6) / 3
    EXPECT_FLOAT_EQ(friends(self)(0, 1), 3.0f);
    EXPECT_EQ(unionCountOf(acc), 3.0);
}

TEST(UnionNetwork, NodesMatchIgnoringCaseAndNewNodesFollowInInputOrder)
{
    Net acc = makeNetwork("acc", {"Node7", "x"}, {{0, 1, 1.0f}});
    const Net input = makeNetwork("in", {"z", "node7", "y"}, {{1, 0, 3.0f}, {1, 2, 4.0f}});
    Union u;
    std::ostringstream log;
    u.logStream = &log;
    u.compute(input, acc);
    const CNodeSet& agents = acc.nodeSets.front();
    ASSERT_EQ(agents.nodeIds.size(), 4u);
    EXPECT_EQ(static_cast<const std::string&>(agents.nodeIds[0]), "Node7");  // keeps its own spelling
    EXPECT_EQ(agents.nodeIds[2], "z");
    EXPECT_EQ(agents.nodeIds[3], "y");
    EXPECT_EQ(u.nodePositions.at(kAgents), (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(friends(acc)(0, 1), 1.0f);
    EXPECT_EQ(friends(acc)(0, 2), 3.0f);
    EXPECT_EQ(friends(acc)(0, 3), 4.0f);
    EXPECT_NE(log.str().find("\tBoth networks contain node node7"), std::string::npos);
    EXPECT_NE(log.str().find("\tNetwork 1 alone contains the node z"), std::string::npos);
}

TEST(UnionNetwork, UnionCountOfAnEarlierUnionIsNotCountedTwice)
{
    Net input = makeNetwork("in", {"a"}, {});
    Union::setUnionCount(input, 2);
    Net acc;
    Union u;
    u.compute(input, acc);
    EXPECT_EQ(unionCountOf(acc), 2.0);
    u.compute(input, acc);
    EXPECT_EQ(unionCountOf(acc), 4.0);
}

TEST(UnionNetwork, GraphWithAnotherSourceNodeSetFails)
{
    Net acc = makeNetwork("acc", {"a"}, {});
    Net input;
    input.id = "in";
    input.addNodeSet(kAgents, 1);
    input.addNodeSet(kTasks, 1);
    input.addGraph(kvr::GraphID(kTasks, kAgents, "friends"));
    Union u;
    try {
        u.compute(input, acc);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(),
                     "The network friends (with source nodeclass task) already exists in the union with source "
                     "nodeclass agent.");
    }
}

TEST(UnionNetwork, AttributeConflictIsReportedAndSkipped)
{
    Net acc = makeNetwork("acc", {"a"}, {});
    acc.properties.add(CAttribute("color", AttributeType::TEXT, true, CData(std::string("red"))));
    Net input = makeNetwork("in", {"a"}, {});
    input.properties.add(CAttribute("color", AttributeType::NUMBER, true, CData(3.0)));
    input.properties.add(CAttribute("weight", AttributeType::NUMBER, true, CData(2.0)));
    Union u;
    std::ostringstream log;
    u.logStream = &log;
    u.compute(input, acc);
    EXPECT_NE(log.str().find("Could not union an attribute for network acc: "), std::string::npos);
    CAttributeCollectionT<CAttribute>::const_iterator it;
    ASSERT_TRUE(acc.properties.get("color", it));
    EXPECT_EQ(it->data.text, "red");
    EXPECT_TRUE(acc.properties.get("weight", it));  // the next attribute still merged
}

TEST(IntersectNetwork, KeepsSharedNodesGraphsAndEdges)
{
    Net acc = makeNetwork("acc", {"a", "b", "c"}, {{0, 1, 2.0f}, {1, 2, 3.0f}, {2, 0, 1.0f}});
    acc.addNodeSet(kTasks, 2);
    acc.addGraph(kvr::GraphID(kAgents, kAgents, "only here"));
    const Net other = makeNetwork("other", {"C", "B", "q"}, {{1, 0, 5.0f}, {0, 1, 7.0f}});
    CIntersectNetworkT<Net> in;
    in.unionMethod = kvr::graphalgs::UNION_MINIMUM;
    in.compute(other, acc);
    ASSERT_EQ(acc.nodeSets.size(), 1u);  // tasks are missing in `other`
    const CNodeSet& agents = acc.nodeSets.front();
    ASSERT_EQ(agents.nodeIds.size(), 2u);
    EXPECT_EQ(agents.nodeIds[0], "b");
    EXPECT_EQ(agents.nodeIds[1], "c");
    ASSERT_EQ(acc.graphs.size(), 1u);
    const auto& g = friends(acc);
    // b->c is 3 here and 5 in `other` (B->C); c->b exists only in `other`.
    EXPECT_EQ(g(0, 1), 3.0f);
    EXPECT_EQ(g.findIndexOfAlter(1, 0), -1);
}

TEST(DifferenceNetwork, OfANetworkFromItself)
{
    Net net = makeNetwork("n", {"a", "b"}, {{0, 1, 2.0f}, {1, 0, 1.0f}});
    Net other = net;
    other.graphs.front().setEdge(1, 0, 0.0f);  // stored zero in the second network
    CDifferenceNetworkT<Net> diff;
    Net result;
    diff.compute(net, net, result);
    ASSERT_EQ(result.nodeSets.size(), 1u);
    EXPECT_TRUE(result.nodeSets.front().nodeIds.empty());
    EXPECT_EQ(result.graphs.front().rows(), 0);

    diff.onlyEdges = true;
    diff.compute(net, other, result);
    EXPECT_EQ(result.nodeSets.front().nodeIds.size(), 2u);
    const auto& g = friends(result);
    EXPECT_EQ(g.findIndexOfAlter(0, 1), -1);
    EXPECT_EQ(g(1, 0), 1.0f);
}

TEST(UnionNetwork, OneUnionObjectFollowsNodeEditsBetweenMerges)
{
    // Positions worked by hand from the rule: the first node whose id equals
    // the input's ignoring case, else a new node after the union's nodes.
    Net acc = makeNetwork("acc", {"x", "X", "p"}, {});
    Union u;
    u.compute(makeNetwork("in1", {"P", "x", "q"}, {}), acc);
    EXPECT_EQ(u.nodePositions.at(kAgents), (std::vector<int>{2, 0, 3}));  // the first "x" of two

    // Edits of the union between merges: "x" removed, "q" renamed "r".
    auto agents = acc.getNodeSet(kAgents, true);
    acc.removeNodes(agents, {0});
    agents->setNodeId(2, "r");
    ASSERT_EQ(agents->nodeIds, (std::vector<kvr::string_lowercase>{"X", "p", "r"}));

    u.compute(makeNetwork("in2", {"x", "q", "R", "p"}, {{1, 2, 5.0f}}), acc);
    EXPECT_EQ(u.nodePositions.at(kAgents), (std::vector<int>{0, 3, 2, 1}));
    ASSERT_EQ(agents->nodeIds.size(), 4u);
    EXPECT_EQ(agents->nodeIds[3], "q");
    EXPECT_EQ(friends(acc)(3, 2), 5.0f);

    // A node set replaced by a copy of another keeps no stale positions.
    *agents = CNodeSet(kAgents, 0);
    acc.removeGraph(kvr::GraphID(kAgents, kAgents, "friends"));
    u.compute(makeNetwork("in3", {"r"}, {}), acc);
    EXPECT_EQ(u.nodePositions.at(kAgents), (std::vector<int>{0}));
}
