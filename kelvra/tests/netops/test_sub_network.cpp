/*
 * Checks how smaller networks are cut out of a larger one, either around ego nodes within a radius
 * or from explicit lists of node positions. The ego tests run one search object several times,
 * changing its settings between runs and reusing the same result network, so they also show that a
 * run replaces the earlier result. Errors are compared by exact text through the message helper.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/sub_network.h"
#include "netops_fixtures.h"

using namespace netops_test;
using kvr::netalgs::Ego;

namespace {

const kvr::NodeSetID AGENTS = nodeset(kvr::Agent, "agent");

// Returns the text of a kvr_exception, or "no exception" when the call succeeds, so a missing
// failure shows up as a plain string mismatch.
std::string message(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "no exception";
}

}  // namespace

TEST(EgoNetwork, BothDirectionsOrRowsOnly)
{
    // a->b and c->a; d unconnected.
    Net net;
    addNodes(net, AGENTS, {"a", "b", "c", "d"});
    addEdges(net, AGENTS, AGENTS, "g", {{0, 1}, {2, 0}});
    kvr::netalgs::AcceptAllGraphFilter all;

    CEgoNetworkT<Net> ego;
    Net result;
    // By default edges are followed both ways: b is reached along a->b, and c against the
    // direction of c->a. d has no edges and is left out.
    ego.compute(net, all, Ego(AGENTS, "a", 1), result);
    ASSERT_EQ(result.nodeSets.size(), 1u);
    EXPECT_EQ(ids(result.nodeSets.front()), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(result.graphs.size(), 1u);
    EXPECT_TRUE(result.graphs.front().isEdge(0, 1));
    EXPECT_TRUE(result.graphs.front().isEdge(2, 0));

    // Without columns, just the outgoing edges of a node are followed, so c drops out. The ego is
    // written "A" this time to show that its name is matched without regard to case.
    ego.followColumns = false;
    ego.compute(net, all, Ego(AGENTS, "A", 1), result);
    EXPECT_EQ(ids(result.nodeSets.front()), (std::vector<std::string>{"a", "b"}));
}

TEST(EgoNetwork, RadiusStopsTheSearch)
{
    // Chain a->b->c->d.
    Net net;
    addNodes(net, AGENTS, {"a", "b", "c", "d"});
    addEdges(net, AGENTS, AGENTS, "g", {{0, 1}, {1, 2}, {2, 3}});
    net.properties.add(CAttribute("origin", CData(std::string("test"))));
    kvr::netalgs::AcceptAllGraphFilter all;
    CEgoNetworkT<Net> ego;
    Net result;
    // d is three steps away and falls outside radius 2, which leaves the edges a->b and b->c. The
    // network's own properties are carried over to the result.
    ego.compute(net, all, Ego(AGENTS, "a", 2), result);
    EXPECT_EQ(ids(result.nodeSets.front()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(result.graphs.front().edges.nonZeros(), 2u);
    EXPECT_EQ(result.properties.size(), 1u);

    // Radius 0 keeps the ego alone.
    ego.compute(net, all, Ego(AGENTS, "a", 0), result);
    EXPECT_EQ(ids(result.nodeSets.front()), (std::vector<std::string>{"a"}));
}

TEST(EgoNetwork, IntersectionOfTwoEgosAndLateralFilter)
{
    // Star around a: a->b, a->c, b->c (lateral), and x->b, x->y.
    Net net;
    addNodes(net, AGENTS, {"a", "b", "c", "x", "y"});
    addEdges(net, AGENTS, AGENTS, "g", {{0, 1}, {0, 2}, {1, 2}, {3, 1}, {3, 4}});
    kvr::netalgs::AcceptAllGraphFilter all;
    CEgoNetworkT<Net> ego;
    ego.useUnion = false;
    Net result;
    // a reaches b and c, while x reaches b and y, so b is the one node they share. The egos are
    // kept even though neither reaches the other.
    ego.compute(net, all, {Ego(AGENTS, "a", 1), Ego(AGENTS, "x", 1)}, result);
    // Reached from both: b; plus both egos.
    EXPECT_EQ(ids(result.nodeSets.front()), (std::vector<std::string>{"a", "b", "x"}));

    ego.useUnion = true;
    // Drops edges between nodes at the same distance from the ego. That distance has no single
    // meaning with several egos, so the combination is refused.
    ego.subnetwork.filterEqual = true;
    EXPECT_EQ(message([&] { ego.compute(net, all, {Ego(AGENTS, "a", 1), Ego(AGENTS, "x", 1)}, result); }),
              "Cannot filter lateral edges when multiple ego nodes are specified.");
    ego.compute(net, all, Ego(AGENTS, "a", 1), result);
    const auto& g = result.graphs.front();
    EXPECT_TRUE(g.isEdge(0, 1));
    EXPECT_TRUE(g.isEdge(0, 2));
    EXPECT_FALSE(g.isEdge(1, 2));  // b and c are both one step from a
}

TEST(EgoNetwork, EgoTextsAndLookupErrors)
{
    Net net;
    addNodes(net, AGENTS, {"a", "b"});
    EXPECT_EQ(Ego(AGENTS, "b", 2).toString(), "agent-b-radius2");
    // An ego built from a name has no position yet, and asking for it is an error rather than a
    // default of 0.
    EXPECT_EQ(message([] { Ego(AGENTS, "b", 2).getIndex(); }), "Ego index is uninitialized for node: b");
    // The name comes back as the network spells it, not as the caller wrote it.
    EXPECT_EQ(kvr::netalgs::getEgoNodeName(net, Ego(AGENTS, "B", 1)), "b");
    kvr::netalgs::AcceptAllGraphFilter all;
    CEgoNetworkT<Net> ego;
    Net result;
    // A missing node and a missing node set give different messages, and getEgoNodeName has its
    // own wording for a missing node.
    EXPECT_EQ(message([&] { ego.compute(net, all, Ego(AGENTS, "zz", 1), result); }),
              "Ego does not exist in the entity set: zz");
    EXPECT_EQ(message([&] { ego.compute(net, all, Ego(nodeset(kvr::Task, "tasks"), "a", 1), result); }),
              "Ego entity set does not exist: tasks");
    EXPECT_EQ(message([&] { kvr::netalgs::getEgoNodeName(net, Ego(AGENTS, "zz", 1)); }), "Ego node does not exist.");
}

TEST(SubNetwork, ChecksAndBimodalCut)
{
    Net net;
    const auto tasks = nodeset(kvr::Task, "task");
    addNodes(net, AGENTS, {"a", "b", "c"});
    addNodes(net, tasks, {"t1", "t2"});
    addEdges(net, AGENTS, tasks, "assign", {{0, 0}, {2, 1}, {1, 1}});
    kvr::netalgs::AcceptAllGraphFilter all;
    CSubNetworkT<Net, int> sub;
    Net result;
    // Positions must be in ascending order. 3 is also out of range for three agents, but the order
    // is what gets reported.
    EXPECT_EQ(message([&] { sub.compute(net, all, {{AGENTS, {3, 1}}}, result); }),
              "Node index vector is not sorted for nodeset: agent");
    // The second map gives a value for each listed position, so one position with two values is
    // refused.
    EXPECT_EQ(message([&] { sub.compute(net, all, {{AGENTS, {0}}}, {{AGENTS, {0, 1}}}, result); }),
              "Index and values maps have different sizes for nodeset agent");
    // Neither refused call may leave anything in the result.
    EXPECT_TRUE(result.nodeSets.empty());

    // Keeps b, c and t2, which are renumbered from 0. b->t2 moves from (1, 1) to (0, 0), c->t2
    // from (2, 1) to (1, 0), and a->t1 disappears with both its ends.
    sub.compute(net, all, {{AGENTS, {1, 2}}, {tasks, {1}}}, result);
    EXPECT_EQ(ids(*result.getNodeSet(AGENTS, true)), (std::vector<std::string>{"b", "c"}));
    const auto g = result.getGraph(kvr::GraphID(AGENTS, tasks, "assign"), true);
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(g->cols(), 1);
    EXPECT_TRUE(g->isEdge(0, 0));
    EXPECT_TRUE(g->isEdge(1, 0));
}
