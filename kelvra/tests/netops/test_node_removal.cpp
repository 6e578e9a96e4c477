#include <gtest/gtest.h>

#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/node_removal.h"
#include "netops_fixtures.h"

using namespace netops_test;

namespace {
const kvr::NodeSetID AGENTS = nodeset(kvr::Agent, "agent");
}

TEST(NodeRemoval, PendantsAndIsolatesOfAPath)
{
    // a-b-c undirected path, plus isolate d.
    Net net;
    addNodes(net, AGENTS, {"a", "b", "c", "d"});
    auto g = addEdges(net, AGENTS, AGENTS, "g", {{0, 1}, {1, 0}, {1, 2}, {2, 1}});
    g->matrixProperties.symmetric = true;
    velk::utils::NodesetIndexVectors found;
    velk::utils::computeNodes(net, true, true, found);
    EXPECT_EQ(found.at(AGENTS), (std::vector<int>{0, 2, 3}));
    velk::utils::removeNodes(true, true, net);
    EXPECT_EQ(ids(net.nodeSets.front()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(net.graphs.front().rows(), 1);
}

TEST(NodeRemoval, SelfLoopsCountOnlyForRemoveIsolates)
{
    Net net;
    addNodes(net, AGENTS, {"a", "b", "loop"});
    addEdges(net, AGENTS, AGENTS, "g", {{0, 1}, {2, 2}});
    Net copy = net;
    velk::utils::removeIsolates(copy);
    EXPECT_EQ(ids(copy.nodeSets.front()), (std::vector<std::string>{"a", "b", "loop"}));
    velk::utils::removeNodes(true, false, net);
    EXPECT_EQ(ids(net.nodeSets.front()), (std::vector<std::string>{"a", "b"}));
}

TEST(NodeRemoval, EdgesInTwoGraphsAndWholeNodeSets)
{
    // b has an out-edge in one graph and an in-edge from c in another: count 2.
    // The same pair a-b recorded in both graphs counts once.
    const auto tasks = nodeset(kvr::Task, "task");
    Net net;
    addNodes(net, AGENTS, {"a", "b", "c"});
    addNodes(net, tasks, {"t1", "t2"});
    addEdges(net, AGENTS, AGENTS, "g1", {{1, 0}});
    addEdges(net, AGENTS, AGENTS, "g2", {{2, 1}, {1, 0}});
    velk::utils::NodesetIndexVectors found;
    velk::utils::computeNodes(net, false, true, found);
    EXPECT_EQ(found.at(AGENTS), (std::vector<int>{0, 2}));
    // The unused task node set: all isolates, removed whole by removeNodes...
    velk::utils::computeNodes(net, true, false, found);
    EXPECT_EQ(found.at(tasks), (std::vector<int>{0, 1}));
    Net copy = net;
    velk::utils::removeNodes(true, false, copy);
    EXPECT_EQ(copy.getNodeSet(tasks, false), copy.nodeSets.end());
    // ...and left alone by removeIsolates, since no graph uses it.
    velk::utils::removeIsolates(net);
    EXPECT_NE(net.getNodeSet(tasks, false), net.nodeSets.end());

    // One graph; a missing graph fails.
    velk::utils::computeNodes(net, kvr::GraphID(AGENTS, AGENTS, "g1"), false, true, found);
    EXPECT_EQ(found.at(AGENTS), (std::vector<int>{0, 1}));
    try {
        velk::utils::computeNodes(net, kvr::GraphID(AGENTS, AGENTS, "nope"), true, false, found);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Network  does not contain the graph: ", 0), 0u) << e.what();
    }
}

TEST(NodeRemoval, RemoveIsolatesDropsAllIsolatedNodeSet)
{
    const auto tasks = nodeset(kvr::Task, "task");
    Net net;
    addNodes(net, AGENTS, {"a", "b", "c"});
    addNodes(net, tasks, {"t1"});
    addEdges(net, AGENTS, AGENTS, "g", {{0, 1}});
    addEdges(net, AGENTS, tasks, "at", {});
    velk::utils::removeIsolates(net);
    EXPECT_EQ(ids(*net.getNodeSet(AGENTS, true)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(net.getNodeSet(tasks, false), net.nodeSets.end());
    EXPECT_EQ(net.graphs.size(), 1u);
}

TEST(NodeSetPrecedence, OrderAndTransposition)
{
    const auto tasks = nodeset(kvr::Task, "task");
    const auto res = nodeset(kvr::Resource, "resource");
    Net net;
    addNodes(net, AGENTS, {"a", "b"});
    addNodes(net, tasks, {"t"});
    addNodes(net, res, {"r"});
    addEdges(net, AGENTS, tasks, "at", {{1, 0}});
    addEdges(net, AGENTS, AGENTS, "aa", {{0, 1}});
    addEdges(net, res, AGENTS, "ra", {{0, 0}});

    velk::utils::less_equals_precedence byType({kvr::NodeSetID(kvr::Task), kvr::NodeSetID(kvr::Agent)});
    EXPECT_TRUE(byType(tasks, AGENTS));
    EXPECT_FALSE(byType(AGENTS, tasks));
    // Neither matched: by type, then id (byte-wise, prefix first).
    velk::utils::less_equals_precedence none({});
    EXPECT_TRUE(none(nodeset(kvr::Belief, "x"), nodeset(kvr::Event, "a")));
    EXPECT_TRUE(none(nodeset(kvr::Event, "ab"), nodeset(kvr::Event, "abc")));
    EXPECT_FALSE(none(nodeset(kvr::Event, "b"), nodeset(kvr::Event, "a")));

    velk::utils::createPrecedence({kvr::NodeSetID(kvr::Task), kvr::NodeSetID(kvr::Agent)}, net);
    // agent x task became task x agent and moved to the end; resource x agent
    // too, since resource matches no entry.
    ASSERT_EQ(net.graphs.size(), 3u);
    auto it = net.graphs.begin();
    EXPECT_EQ(std::string(it->id.id), "aa");
    ++it;
    EXPECT_EQ(std::string(it->id.id), "at");
    EXPECT_EQ(std::string(it->id.type.source.id), "task");
    EXPECT_TRUE(it->isEdge(0, 1));
    ++it;
    EXPECT_EQ(std::string(it->id.id), "ra");
    EXPECT_EQ(std::string(it->id.type.source.id), "agent");
}
