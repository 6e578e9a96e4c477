// Group node sets, membership graphs and group attributes written from a
// partition; fuzzy groups stored in a network. Expected values by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/partition_membership.h"
#include "netops_fixtures.h"

namespace {

using netops_test::Net;
using Membership = kvr::netalgs::PartitionMembership<Net>;
using kvr::graphalgs::Partition;

const kvr::NodeSetID kAgents(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID kTasks(kvr::NodeSetType("task"), "task");
// The group node set has the same type as kAgents, so the id is what tells the two apart in a
// lookup.
const kvr::NodeSetID kGroups(kvr::NodeSetType("agent"), "groups");

// Gives five elements in all. A partition numbers them straight through its listed node sets, so
// with agents first, 0 to 2 are a, b and c, and 3 and 4 are t1 and t2.
Net twoNodesets()
{
    Net net;
    netops_test::addNodes(net, kAgents, {"a", "b", "c"});
    netops_test::addNodes(net, kTasks, {"t1", "t2"});
    return net;
}

// Returns -1 when the node has no value in the column. A missing column also gives -1, but it
// fails the test as well, so the two cases can be told apart.
float value(const CNodeSet& set, const std::string& attribute, int node)
{
    const auto column = set.nodeAttributes.find(attribute);
    EXPECT_NE(column, set.nodeAttributes.end()) << attribute;
    float v = -1;
    if (column != set.nodeAttributes.end() && !column->second.getNumberValue(node, v)) return -1;
    return v;
}

}  // namespace

TEST(PartitionMembership, GraphsFromAZeroBasedPartition)
{
    Net net = twoNodesets();
    kvr::netalgs::NetworkPartition p;
    // Group 0 gets a and c, and group 1 gets b, t1 and t2.
    p.partition.groupOf = {0, 1, 0, 1, 1};
    p.nodesetIds = {kAgents, kTasks};
    // The group node set has to exist, with as many nodes as the partition has groups, before the
    // graphs are created.
    Membership::createNodeset(kGroups, 2, "Group", net);
    const auto groups = net.getNodeSet(kGroups, true);
    EXPECT_EQ(netops_test::ids(*groups), (std::vector<std::string>{"Group1", "Group2"}));

    // Adds one graph per listed node set, with its nodes as rows and the groups as columns.
    Membership::createGraphs(p, kGroups, net);
    ASSERT_EQ(net.graphs.size(), 2u);
    const auto& agents = net.graphs.front();
    const auto& tasks = net.graphs.back();
    EXPECT_EQ(agents.rows(), 3);
    EXPECT_EQ(agents.cols(), 2);
    EXPECT_EQ(tasks.rows(), 2);
    // Every element belongs to exactly one group, so the edges of both graphs together equal the 5
    // elements.
    EXPECT_EQ(agents.edges.nonZeros() + tasks.edges.nonZeros(), 5u);
    EXPECT_EQ(agents.getEdgeValue(0, 0), 1.0f);
    EXPECT_EQ(agents.getEdgeValue(1, 1), 1.0f);
    EXPECT_EQ(agents.getEdgeValue(2, 0), 1.0f);
    // t1 is element 3 of the partition but row 0 of its own graph, because the 3 agents before it
    // are subtracted.
    EXPECT_EQ(tasks.getEdgeValue(0, 1), 1.0f);
    EXPECT_EQ(tasks.getEdgeValue(1, 1), 1.0f);

    Membership::createNodeAttributes(p, "group", net);
    // The attribute holds the group number as it stands in the partition, so b gets 1.
    EXPECT_EQ(value(*net.getNodeSet(kAgents, true), "group", 1), 1.0f);
    EXPECT_EQ(value(*net.getNodeSet(kTasks, true), "group", 0), 1.0f);
    EXPECT_EQ(net.getNodeSet(kAgents, true)->nodeAttributes.find("group")->first.type, AttributeType::CATEGORY_NUMBER);
}

TEST(PartitionMembership, OneBasedPartitionAndChecks)
{
    Net net;
    netops_test::addNodes(net, kAgents, {"a", "b"});
    kvr::netalgs::NetworkPartition p;
    p.partition.groupOf = {1, 2};
    p.nodesetIds = {kAgents};
    // Group numbers then count from 1 and are shifted down for the columns: group 1 goes to column
    // 0 and group 2 to column 1.
    p.startsAtOne = true;

    EXPECT_THROW(Membership::createGraphs(p, kGroups, net), kvr_exception);  // no group node set
    // Three groups against the partition's two, to provoke the size check.
    Membership::createNodeset(kGroups, 3, "G", net);
    try {
        Membership::createGraphs(p, kGroups, net);
        FAIL() << "a group node set of the wrong size must be refused";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Could not create the membership graphs because the existing group nodeset differs in size.");
    }
    // Both refused calls must leave the network without a partial set of graphs.
    EXPECT_TRUE(net.graphs.empty());

    // Creating the set again under the same id replaces the one with 3 nodes, which is why the
    // next call passes the size check.
    Membership::createNodeset(kGroups, 2, "G", net);
    Membership::createGraphs(p, kGroups, net);
    ASSERT_EQ(net.graphs.size(), 1u);
    EXPECT_EQ(net.graphs.front().getEdgeValue(0, 0), 1.0f);
    EXPECT_EQ(net.graphs.front().getEdgeValue(1, 1), 1.0f);

    // Too short a partition; a missing node set.
    kvr::netalgs::NetworkPartition shortOne = p;
    // One entry cannot cover the two agents.
    shortOne.partition.groupOf = {1};
    net.graphs.clear();
    EXPECT_THROW(Membership::createNodeAttributes(shortOne, "g", net), kvr_exception);
    kvr::netalgs::NetworkPartition missing = p;
    missing.nodesetIds = {kTasks};
    EXPECT_THROW(Membership::createGraphs(missing, kGroups, net), kvr_exception);
}

TEST(PartitionMembership, GroupsMapNodesetGraphsAndAttributes)
{
    Net net = twoNodesets();
    Partition::GroupMap groups;
    // The map keys 4, 7 and 9 are not used as columns. Groups take columns 0, 1 and 2 in key
    // order, and the empty last group still gets a node.
    groups[4] = Partition::Group("red", {0, 3});
    groups[7] = Partition::Group("", {1, 2, 4});
    groups[9] = Partition::Group("", {});
    const auto set = Membership::createNodeset(kGroups, groups, net);
    // A group without a name gets a number instead, here "1" and "2", unrelated to its key.
    EXPECT_EQ(netops_test::ids(*set), (std::vector<std::string>{"red", "1", "2"}));

    Membership::createGraphs({kAgents, kTasks}, groups, kGroups, net);
    ASSERT_EQ(net.graphs.size(), 2u);
    const auto& agents = net.graphs.front();
    const auto& tasks = net.graphs.back();
    EXPECT_EQ(agents.getEdgeValue(0, 0), 1.0f);  // element 0
    EXPECT_EQ(agents.getEdgeValue(1, 1), 1.0f);
    EXPECT_EQ(agents.getEdgeValue(2, 1), 1.0f);
    EXPECT_EQ(tasks.getEdgeValue(0, 0), 1.0f);  // element 3
    EXPECT_EQ(tasks.getEdgeValue(1, 1), 1.0f);  // element 4
    EXPECT_EQ(agents.edges.nonZeros() + tasks.edges.nonZeros(), 5u);

    // With false, there is one attribute per group, named from the prefix and the group's place
    // counted from 1, so "red" is "grp-1". With true, as further down, the group's own name is
    // used.
    Membership::createNodeAttributes({kAgents, kTasks}, groups, false, "grp", net);
    const auto agentsSet = net.getNodeSet(kAgents, true);
    EXPECT_EQ(value(*agentsSet, "grp-1", 0), 1.0f);
    // b is not in the first group, so its cell stays unset rather than holding 0.
    EXPECT_EQ(value(*agentsSet, "grp-1", 1), -1.0f);  // no value
    EXPECT_EQ(value(*agentsSet, "grp-2", 2), 1.0f);
    EXPECT_EQ(value(*net.getNodeSet(kTasks, true), "grp-1", 0), 1.0f);
    // Elements 3 and 4 lie past the three agents when kAgents is the sole node set listed, and the
    // call must still go through.
    Membership::createNodeAttributes({kAgents}, groups, true, "", net);
    EXPECT_EQ(value(*agentsSet, "red", 0), 1.0f);
}

TEST(PartitionMembership, FuzzyGroupsAreStoredInTheNetwork)
{
    Net net;
    netops_test::addNodes(net, kAgents, {"a", "b", "c", "d"});
    auto g = netops_test::addEdges(net, kAgents, kAgents, "friends", {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 3}, {3, 2}});
    // The id is copied because the calls below add and replace graphs in the network, and the test
    // should not depend on the iterator staying valid.
    const kvr::GraphID input = g->id;
    const kvr::GraphID tree(kGroups, kGroups, "hierarchy");
    const kvr::GraphID members(kGroups, kAgents, "membership");

    // An input graph that is not in the network is refused.
    EXPECT_THROW(kvr::netalgs::createFuzzyGroups(net, kvr::GraphID(kAgents, kAgents, "none"), kGroups, tree,
                                                 members, 2, 3),
                 kvr_exception);

    kvr::netalgs::createFuzzyGroups(net, input, kGroups, tree, members, 2, 3);
    const auto groups = net.getNodeSet(kGroups, true);
    EXPECT_EQ(groups->nodeIds.size(), 15u);  // 8 evidence sets: 2 x 8 - 1 groups
    const auto& hierarchy = *net.getGraph(tree, true);
    EXPECT_EQ(hierarchy.rows(), 15);
    EXPECT_EQ(hierarchy.edges.nonZeros(), 14u);  // a tree: one parent per non-root
    const auto& membership = *net.getGraph(members, true);
    EXPECT_EQ(membership.cols(), 4);
    // Node 0 is supported by all 8 evidence sets.
    EXPECT_FLOAT_EQ(value(*groups, "support", 0), 8.0f);

    // Again: the group node set and its graphs are replaced, not doubled.
    kvr::netalgs::createFuzzyGroups(net, input, kGroups, tree, members, 1, 2);
    // 7 is 2 x 4 - 1, so this run has 4 evidence sets. The old 15 groups must be gone, not added
    // to.
    EXPECT_EQ(net.getNodeSet(kGroups, true)->nodeIds.size(), 7u);
    // The input graph, the hierarchy and the membership graph.
    EXPECT_EQ(net.graphs.size(), 3u);
}
