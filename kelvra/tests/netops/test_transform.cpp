/*
 * Runs short XML transform scripts against small in-memory networks and compares the nodes,
 * graphs, edge values and recorded step texts that result. Most tests build their network with
 * agentsAndTasks, hand a string of child elements to run, which wraps, parses and executes them,
 * and then read the network back through entries, nodes, graphIds and steps. Scripts expected to
 * throw go through failure instead, which turns the exception into its text so that the untouched
 * network can be checked afterwards. Networks are local to a test; the constant node set ids are
 * the only shared data.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/transform.h"
#include "kelvra/string_utils.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;
using Entries = std::map<std::pair<int, int>, float>;
using Strings = std::vector<std::string>;

const kvr::NodeSetID AGENT(kvr::Agent, "agent");
const kvr::NodeSetID TASK(kvr::Task, "task");

// The position of a name in the list becomes the node's index, and that index is the row or column
// number used in Entries. The set is sized to the list first, because ids are then assigned by
// index.
void addNodes(Net& net, const kvr::NodeSetID& id, const Strings& names)
{
    auto nodeset = net.addNodeSet(id, static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) nodeset->setNodeId(static_cast<int>(i), names[i]);
}

// Keys of the entries are (row, column): the row indexes the source node set and the column the
// target. With agent x task, {0, 2} is the edge from agent a to task t3.
SF& addGraph(Net& net, const std::string& id, const kvr::NodeSetID& source, const kvr::NodeSetID& target,
             const Entries& entries)
{
    auto graph = net.addGraph(kvr::GraphID(source, target, id));
    for (const auto& e : entries) graph->setEdge(e.first.first, e.first.second, e.second);
    return *graph;
}

// Edges are collected without a filter into an ordered map, so comparisons do not depend on the
// order of the visit. Values are compared exactly, which works because the expected results, such
// as 0.125 and 0.625, have exact float representations.
Entries entries(const SF& graph)
{
    Entries out;
    kvr::graphalgs::visitors::edges(graph, kvr::graphalgs::visitors::EmptyEdgeFilter(),
                                    [&](int row, const auto& it) { out[{row, it.alter()}] = it.value(); });
    return out;
}

// The default node set types leave source and target open, so the id alone finds the graph. That
// is why the same call finds "assignment" both as agent x task and, after a transpose, as task x
// agent.
const SF& graph(const Net& net, const std::string& id)
{
    return *net.getGraph(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), id), true);
}

Strings nodes(const Net& net, const kvr::NodeSetID& id)
{
    const auto nodeset = net.getNodeSet(id, true);
    return Strings(nodeset->nodeIds.begin(), nodeset->nodeIds.end());
}

// Ids come back in the order in which the network holds its graphs, so tests using this also pin
// down where new graphs are placed.
Strings graphIds(const Net& net)
{
    Strings out;
    for (const SF& g : net.graphs) out.push_back(g.id.id);
    return out;
}

// The step texts of the "transform" properties, without their time stamps.
Strings steps(const Net& net)
{
    Strings out;
    const kvr::string_lowercase key("transform");
    for (auto it = net.properties.begin(key); it != net.properties.end(key); ++it) {
        const std::string& text = it->data.text;
        // An entry reads "<date> - <step>", and the cut is made at the first separator. The date
        // holds no " - ", so a step text that contains one itself would stay whole. Adding 3 skips
        // the separator; an entry without it is returned unchanged.
        const auto dash = text.find(" - ");
        out.push_back(dash == std::string::npos ? text : text.substr(dash + 3));
    }
    return out;
}

// A new transform object is made for each call, so nothing carries over between two runs on one
// network except what the network itself holds. The documentation switch has to be set before
// compute, which writes the entries.
void run(Net& net, const std::string& children, bool documentSteps = true)
{
    CTransformT<SF> transform(CTransformParameters("<transform>" + children + "</transform>"));
    transform.documentSteps = documentSteps;
    transform.compute(net);
}

// The network is passed by reference so that the caller can check what a failed run left behind.
// Exceptions of other types are not caught and fail the test through the framework.
std::string failure(Net& net, const std::string& children)
{
    try {
        run(net, children);
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "no failure";
}

// Agents a..d with a directed "friends" graph and an agent x task graph.
Net agentsAndTasks(const Entries& friends, const Entries& assignment = {{{0, 0}, 2.0f}})
{
    Net net;
    // The id appears in error texts, as in "Network n does not contain the graph: nothere".
    net.id = "n";
    addNodes(net, AGENT, {"a", "b", "c", "d"});
    addNodes(net, TASK, {"t1", "t2", "t3"});
    // "friends" goes in before "assignment"; the expected graph lists and the order of per-graph
    // step entries rely on this.
    addGraph(net, "friends", AGENT, AGENT, friends);
    addGraph(net, "assignment", AGENT, TASK, assignment);
    return net;
}

}  // namespace

// ---- edge operations ------------------------------------------------------------------

TEST(Transform, ConformChangesNothing)
{
    Net net = agentsAndTasks({{{0, 1}, 1.0f}});
    run(net, "<conform method=\"union\"/>");
    EXPECT_EQ(entries(graph(net, "friends")), (Entries{{{0, 1}, 1.0f}}));
    EXPECT_EQ(net.graphs.size(), 2u);
    // Documentation is on here, so the empty list shows that this element leaves no entry, unlike
    // operations that change graphs.
    EXPECT_TRUE(steps(net).empty());
}

TEST(Transform, SymmetrizeTouchesUnimodalGraphsOnly)
{
    Net net = agentsAndTasks({{{0, 1}, 1.0f}, {{1, 0}, 3.0f}});
    run(net, "<symmetrize method=\"sum\"/>");
    // Both directions receive the sum of the pair, 1 + 3 = 4. The assignment graph joins two
    // different node sets, so its cells have no mirror cell; it keeps its values and flag and gets
    // no step entry.
    EXPECT_EQ(entries(graph(net, "friends")), (Entries{{{0, 1}, 4.0f}, {{1, 0}, 4.0f}}));
    EXPECT_TRUE(graph(net, "friends").matrixProperties.symmetric);
    EXPECT_EQ(entries(graph(net, "assignment")), (Entries{{{0, 0}, 2.0f}}));
    EXPECT_FALSE(graph(net, "assignment").matrixProperties.symmetric);
    EXPECT_EQ(steps(net), (Strings{"symmetrized network friends"}));
}

TEST(Transform, DichotomizeBinarizeFilterEdges)
{
    struct Case {
        const char* xml;
        Entries expected;
        // Dichotomize also yields nothing but ones here, yet it leaves this flag unset; binarize
        // is the case that sets it.
        bool binaryFlag;
    };
    // Values 0.5, a stored 0, -2 and 3 in row 0.
    const Entries input{{{0, 0}, 0.5f}, {{0, 1}, 0.0f}, {{0, 2}, -2.0f}, {{0, 3}, 3.0f}};
    // Dichotomize turns matching edges into 1 and drops the others, so with "lessThanEquals 0" the
    // stored zero becomes a real edge. Binarize goes by nonzero values: -2 becomes 1 and the
    // stored zero disappears. FilterEdges works the other way round from dichotomize: matching
    // edges are removed and the rest keep their values.
    const std::vector<Case> cases = {
        {"<dichotomize criteria=\"greaterThan\" cutoff=\"0.4\"/>", {{{0, 0}, 1.0f}, {{0, 3}, 1.0f}}, false},
        {"<dichotomize criteria=\"lessThanEquals\" cutoff=\"0\"/>", {{{0, 1}, 1.0f}, {{0, 2}, 1.0f}}, false},
        {"<binarize/>", {{{0, 0}, 1.0f}, {{0, 2}, 1.0f}, {{0, 3}, 1.0f}}, true},
        // Values below 1 go, and so does the stored zero.
        {"<filterEdges criteria=\"lessThan\" cutoff=\"1\"/>", {{{0, 3}, 3.0f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Net net = agentsAndTasks(input);
        run(net, c.xml);
        EXPECT_EQ(entries(graph(net, "friends")), c.expected);
        EXPECT_EQ(graph(net, "friends").matrixProperties.binary, c.binaryFlag);
        EXPECT_EQ(steps(net).size(), 2u);  // one per graph
    }
}

TEST(Transform, TransposeSwapsNodeSetsAndTwiceRestores)
{
    Net net = agentsAndTasks({}, {{{0, 2}, 5.0f}});
    run(net, "<transpose/>");
    // The 4 x 3 agent x task graph becomes 3 x 4, so rows() now counts tasks and edge (0, 2) moves
    // to (2, 0). The graph id stays the same while its source and target node sets change places.
    const SF& assignment = graph(net, "assignment");
    EXPECT_EQ(assignment.id.type.source.id, "task");
    EXPECT_EQ(assignment.rows(), 3);
    EXPECT_EQ(entries(assignment), (Entries{{{2, 0}, 5.0f}}));
    EXPECT_EQ(steps(net), (Strings{"transposed network friends", "transposed network assignment"}));

    Net twice = agentsAndTasks({{{0, 1}, 1.0f}}, {{{0, 2}, 5.0f}});
    // A repeated element runs once per occurrence: (0, 2) goes to (2, 0) and back to (0, 2).
    run(twice, "<transpose/><transpose/>", false);
    EXPECT_EQ(graph(twice, "assignment").id.type.source.id, "agent");
    EXPECT_EQ(entries(graph(twice, "assignment")), (Entries{{{0, 2}, 5.0f}}));
    EXPECT_EQ(entries(graph(twice, "friends")), (Entries{{{0, 1}, 1.0f}}));
}

TEST(Transform, RemoveSelfLoopsKeepsTheFlag)
{
    Net net = agentsAndTasks({{{0, 0}, 1.0f}, {{0, 1}, 2.0f}, {{2, 2}, 3.0f}});
    ASSERT_TRUE(graph(net, "friends").matrixProperties.diagonal);
    run(net, "<removeSelfLoops/>");
    EXPECT_EQ(entries(graph(net, "friends")), (Entries{{{0, 1}, 2.0f}}));
    // The flag was true before the run and stays true although no diagonal edge is left, so it is
    // not derived from the remaining edges.
    EXPECT_TRUE(graph(net, "friends").matrixProperties.diagonal);
    EXPECT_EQ(entries(graph(net, "assignment")), (Entries{{{0, 0}, 2.0f}}));  // bimodal: untouched
    EXPECT_EQ(steps(net), (Strings{"removed self-loops from network friends"}));
}

TEST(Transform, TransformNegativeEdges)
{
    struct Case {
        const char* method;
        Entries input;
        Entries expected;
    };
    // Both "remove" and "absoluteValue" also drop the stored zero at (0, 3), so the result is not
    // just the input with its negative values treated.
    const std::vector<Case> cases = {
        {"remove", {{{0, 1}, -3.0f}, {{0, 2}, 1.0f}, {{0, 3}, 0.0f}}, {{{0, 2}, 1.0f}}},
        {"absoluteValue", {{{0, 1}, -3.0f}, {{0, 2}, 1.0f}, {{0, 3}, 0.0f}}, {{{0, 1}, 3.0f}, {{0, 2}, 1.0f}}},
        // s = max(|-3|, 1) + 1 = 4: (-3 + 4) / 8 and (1 + 4) / 8.
        {"scaleToUnit", {{{0, 1}, -3.0f}, {{0, 2}, 1.0f}}, {{{0, 1}, 0.125f}, {{0, 2}, 0.625f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Net net = agentsAndTasks(c.input, {});
        run(net, std::string("<transformNegativeEdges method=\"") + c.method + "\"/>");
        EXPECT_EQ(entries(graph(net, "friends")), c.expected);
        // The first entry is the one for "friends", because that graph was added first.
        EXPECT_EQ(steps(net).front(), "transformed negative link values for network friends");
    }
}

TEST(Transform, TransformNegativeEdgesPartition)
{
    Net net = agentsAndTasks({{{0, 1}, -3.0f}, {{1, 0}, 1.0f}}, {{{0, 0}, 2.0f}});
    const std::string xml = "<transformNegativeEdges method=\"partition\"/>";
    run(net, xml);
    // Only "friends" has a negative value, so only it gains a pair of graphs, appended after the
    // existing ones. The negative part holds magnitudes, -3 as 3, and the source graph keeps its
    // signed values.
    EXPECT_EQ(graphIds(net), (Strings{"friends", "assignment", "friends - positive", "friends - negative"}));
    EXPECT_EQ(entries(graph(net, "friends - positive")), (Entries{{{1, 0}, 1.0f}}));
    EXPECT_EQ(entries(graph(net, "friends - negative")), (Entries{{{0, 1}, 3.0f}}));
    EXPECT_EQ(entries(graph(net, "friends")), (Entries{{{0, 1}, -3.0f}, {{1, 0}, 1.0f}}));

    // A second run reuses and empties the two graphs; the graph without
    // negative values gains none.
    graph(net, "friends");
    // The edge is set through the network because the graph helper returns a const reference.
    // Changing (1, 0) from 1 to -5 leaves "friends" with negative values only, so the second run
    // must clear the old positive edge and write 3 and 5 to the negative graph.
    net.getGraph(kvr::GraphID(AGENT, AGENT, "friends"), true)->setEdge(1, 0, -5.0f);
    run(net, xml);
    EXPECT_EQ(net.graphs.size(), 4u);
    EXPECT_TRUE(entries(graph(net, "friends - positive")).empty());
    EXPECT_EQ(entries(graph(net, "friends - negative")), (Entries{{{0, 1}, 3.0f}, {{1, 0}, 5.0f}}));
}

TEST(Transform, PerGraphRunAppliesEdgeStepsToThatGraphOnly)
{
    Net net = agentsAndTasks({{{0, 1}, 2.0f}}, {{{0, 0}, 2.0f}});
    CTransformT<SF> transform(CTransformParameters("<transform><binarize/><removeGraphs><graph id=\"assignment\"/>"
                                                   "</removeGraphs></transform>"));
    // This overload works on one graph of the network. Binarize turns the 2 in "friends" into 1,
    // while the equal value in "assignment" stays. The removeGraphs entry in the same list has no
    // effect here, hence two graphs at the end.
    transform.compute(net, *net.getGraph(kvr::GraphID(AGENT, AGENT, "friends"), true));
    EXPECT_EQ(entries(graph(net, "friends")), (Entries{{{0, 1}, 1.0f}}));
    EXPECT_EQ(entries(graph(net, "assignment")), (Entries{{{0, 0}, 2.0f}}));
    EXPECT_EQ(net.graphs.size(), 2u);
}

// ---- node and graph selections -------------------------------------------------------------

TEST(Transform, EgoNodesKeepsTheEgoNetwork)
{
    // Chain a -> b -> c -> d; ego a with radius 1.
    Net net = agentsAndTasks({{{0, 1}, 1.0f}, {{1, 2}, 1.0f}, {{2, 3}, 1.0f}}, {{{0, 0}, 1.0f}});
    // "Agent" and "A" match the lower-case ids. Node c is listed without a radius and adds no ego
    // network; if it did, c would be among the agents left.
    run(net, "<egoNodes><node nodesetId=\"Agent\" id=\"A\" radius=\"1\"/>"
             "<node nodesetId=\"agent\" id=\"c\"/></egoNodes>");
    EXPECT_EQ(nodes(net, AGENT), (Strings{"a", "b"}));
    // Task t1 survives because ego a has an edge to it; t2 and t3 are not connected to a.
    EXPECT_EQ(nodes(net, TASK), (Strings{"t1"}));
    EXPECT_EQ(entries(graph(net, "friends")), (Entries{{{0, 1}, 1.0f}}));
    EXPECT_EQ(steps(net), (Strings{"created the union of a collection of ego networks."}));
}

TEST(Transform, EgoNodesWithoutAnEgoFails)
{
    const Entries chain{{{0, 1}, 1.0f}, {{1, 2}, 1.0f}};
    Net noRadius = agentsAndTasks(chain);
    EXPECT_EQ(failure(noRadius, "<egoNodes><node nodesetId=\"agent\" id=\"a\"/></egoNodes>"),
              "egoNodes: no ego node has a radius; give each ego node a radius attribute of at least 1.");
    EXPECT_EQ(nodes(noRadius, AGENT).size(), 4u);  // nothing emptied

    // One entry names an unknown node in a known node set, the other a known node id in an unknown
    // node set. The same text covers both.
    Net missing = agentsAndTasks(chain);
    EXPECT_EQ(failure(missing, "<egoNodes><node nodesetId=\"agent\" id=\"zz\" radius=\"1\"/>"
                               "<node nodesetId=\"nobody\" id=\"a\" radius=\"2\"/></egoNodes>"),
              "egoNodes: none of the listed ego nodes exists in the network.");
    EXPECT_EQ(missing.graphs.size(), 2u);
    EXPECT_TRUE(steps(missing).empty());
}

TEST(Transform, RemoveNodes)
{
    Net net = agentsAndTasks({{{0, 1}, 1.0f}, {{1, 2}, 2.0f}, {{2, 3}, 3.0f}});
    run(net, "<removeNodes><nodeset type=\"task\"/><node nodesetId=\"agent\" id=\"B\"/>"
             "<node nodesetId=\"agent\" id=\"nobody\"/></removeNodes>");
    // "B" matches node b regardless of case, and the unknown node "nobody" is passed over without
    // an error, unlike in subsetNodes.
    EXPECT_EQ(nodes(net, AGENT), (Strings{"a", "c", "d"}));
    EXPECT_EQ(net.nodeSets.size(), 1u);
    // The assignment graph goes together with the task node set it refers to.
    EXPECT_EQ(graphIds(net), (Strings{"friends"}));
    // Removing b shifts c from index 2 to 1 and d from 3 to 2, so c -> d moves from (2, 3) to (1,
    // 2). The two edges that touched b are gone.
    EXPECT_EQ(entries(graph(net, "friends")), (Entries{{{1, 2}, 3.0f}}));
    EXPECT_EQ(steps(net), (Strings{"removed nodesets: task", "removed nodes."}));
}

TEST(Transform, SubsetNodes)
{
    Net net = agentsAndTasks({{{0, 2}, 1.0f}, {{1, 2}, 2.0f}});
    addNodes(net, kvr::NodeSetID(kvr::Resource, "resource"), {"r"});
    run(net, "<subsetNodes><nodeset type=\"task\" id=\"TASK\"/><node nodesetId=\"agent\" id=\"c\"/>"
             "<node nodesetId=\"agent\" id=\"a\"/></subsetNodes>");
    // The surviving nodes keep the network's order, not that of the list, which names c before a.
    // Edge a -> c therefore moves from (0, 2) to (0, 1), and b -> c goes with b.
    EXPECT_EQ(nodes(net, AGENT), (Strings{"a", "c"}));
    EXPECT_EQ(nodes(net, TASK).size(), 3u);
    EXPECT_EQ(net.nodeSets.size(), 2u);  // resource is gone
    EXPECT_EQ(entries(graph(net, "friends")), (Entries{{{0, 1}, 1.0f}}));
    EXPECT_EQ(steps(net), (Strings{"created a sub-network from selected nodes."}));
}

TEST(Transform, SubsetNodesNamingAMissingNodeFailsAndKeepsEverything)
{
    Net net = agentsAndTasks({{{0, 2}, 1.0f}});
    EXPECT_EQ(failure(net, "<subsetNodes><nodeset type=\"task\" id=\"task\"/><node nodesetId=\"agent\" id=\"a\"/>"
                           "<node nodesetId=\"agent\" id=\"zz\"/></subsetNodes>"),
              "subsetNodes: the node zz does not exist in the nodeset agent.");
    EXPECT_EQ(failure(net, "<subsetNodes><node nodesetId=\"people\" id=\"a\"/></subsetNodes>"),
              "subsetNodes: the nodeset people of node a does not exist.");
    // Both failing scripts ran on this same network. The first one also listed valid selections,
    // so the full counts show that these were not applied before the missing node was reported.
    EXPECT_EQ(net.nodeSets.size(), 2u);
    EXPECT_EQ(nodes(net, AGENT).size(), 4u);
    EXPECT_EQ(net.graphs.size(), 2u);
}

TEST(Transform, RemoveAndSubsetGraphs)
{
    Net removed = agentsAndTasks({});
    addGraph(removed, "foes", AGENT, AGENT, {});
    // Graph ids match regardless of case and an unknown id is ignored, but the step text repeats
    // the ids as the script wrote them, including the one that matched nothing.
    run(removed, "<removeGraphs><graph id=\"Friends\"/><graph id=\"unknown\"/></removeGraphs>");
    EXPECT_EQ(graphIds(removed), (Strings{"assignment", "foes"}));
    EXPECT_EQ(steps(removed), (Strings{"removed networks: Friends, unknown"}));

    Net kept = agentsAndTasks({});
    addGraph(kept, "foes", AGENT, AGENT, {});
    run(kept, "<subsetGraphs><graph id=\"foes\"/><graph id=\"friends\"/></subsetGraphs>");
    // The kept graphs stay in network order even though the script names "foes" first.
    EXPECT_EQ(graphIds(kept), (Strings{"friends", "foes"}));
    EXPECT_EQ(steps(kept), (Strings{"created a sub-network from selected graphs."}));

    Net none = agentsAndTasks({});
    // A subsetGraphs element with no children selects nothing, so every graph is removed; leaving
    // the element out imposes no restriction.
    run(none, "<subsetGraphs/>");
    EXPECT_TRUE(none.graphs.empty());
}

TEST(Transform, RemoveIsolatesAndPendants)
{
    struct Case {
        const char* xml;
        // On the path, a and c have one neighbour each and are pendants, b has two, and d has
        // none. RemovePendants alone therefore keeps d. It also keeps b, which is left without
        // neighbours: the removal is not repeated on the reduced graph.
        Strings agents;
        Strings steps;
    };
    // Path a -> b -> c; d has no edge. The assignment graph is empty.
    const std::vector<Case> cases = {
        {"<removeIsolates/>", {"a", "b", "c"}, {"removed isolates."}},
        {"<removePendants/>", {"b", "d"}, {"removed pendants."}},
        // Both together at the first of them; the later entry does nothing.
        // The task nodes are all isolates, so tasks and assignment go too.
        {"<removeIsolates/><transpose/><removePendants/>",
         {"b"},
         {"removed isolates and pendants.", "transposed network friends"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Net net = agentsAndTasks({{{0, 1}, 1.0f}, {{1, 2}, 1.0f}}, {});
        run(net, c.xml);
        EXPECT_EQ(nodes(net, AGENT), c.agents);
        EXPECT_EQ(steps(net), c.steps);
    }

    Net missing = agentsAndTasks({{{0, 1}, 1.0f}}, {});
    // A graphId that names no graph is an error here, in contrast to unknown ids in removeGraphs.
    EXPECT_EQ(failure(missing, "<removeIsolates graphId=\"nothere\"/>"),
              "Network n does not contain the graph: nothere");
}

// ---- graph building and combining --------------------------------------------------------

TEST(Transform, CreateUnionGraphsKeepsTheUnitedGraphs)
{
    Net net = agentsAndTasks({{{0, 1}, 1.0f}});
    addGraph(net, "foes", AGENT, AGENT, {{{0, 1}, 2.0f}});
    run(net, "<createUnionGraphs/>");
    EXPECT_EQ(graphIds(net), (Strings{"friends", "assignment", "foes", "agent x agent Union"}));
    // The two agent x agent graphs are added, 1 + 2 = 3. "assignment" is the only graph of its
    // type and gets no union graph.
    EXPECT_EQ(entries(graph(net, "agent x agent Union")), (Entries{{{0, 1}, 3.0f}}));
    EXPECT_EQ(steps(net), (Strings{"created a union network for each network type."}));
}

TEST(Transform, CombineGraphsByType)
{
    Net unimodal = agentsAndTasks({{{0, 1}, 1.0f}});
    addGraph(unimodal, "foes", AGENT, AGENT, {{{0, 1}, 2.0f}});
    run(unimodal, "<combineUnimodalGraphsByType method=\"sum\"/>");
    // Unlike createUnionGraphs, combining replaces its inputs: "friends" and "foes" are gone and
    // their sum is appended under the type's name. The bimodal graph is left alone.
    EXPECT_EQ(graphIds(unimodal), (Strings{"assignment", "agent x agent"}));
    EXPECT_EQ(entries(graph(unimodal, "agent x agent")), (Entries{{{0, 1}, 3.0f}}));
    EXPECT_EQ(steps(unimodal), (Strings{"combined unimodal networks by type."}));

    Net bimodal = agentsAndTasks({{{0, 1}, 1.0f}}, {{{0, 0}, 1.0f}});
    addGraph(bimodal, "leads", AGENT, TASK, {{{0, 0}, 4.0f}, {{1, 1}, 2.0f}});
    run(bimodal, "<combineBimodalGraphsByType method=\"maximum\"/>");
    EXPECT_EQ(graphIds(bimodal), (Strings{"friends", "agent x task"}));
    // At (0, 0) the larger of 1 and 4 wins. Edge (1, 1) exists in "leads" alone and keeps its 2.
    EXPECT_EQ(entries(graph(bimodal, "agent x task")), (Entries{{{0, 0}, 4.0f}, {{1, 1}, 2.0f}}));
    EXPECT_EQ(steps(bimodal), (Strings{"combined bimodal networks by type."}));
}

TEST(Transform, CreateAttributePartitionGraphs)
{
    Net net = agentsAndTasks({{{0, 1}, 1.0f}, {{0, 2}, 2.0f}});
    // Values are assigned by node index: a and c are red, b and d are blue.
    net.getNodeSet(AGENT, true)->addAttributeVector(kvr::string_lowercase("color"),
                                                    Strings{"red", "blue", "red", "blue"});
    run(net, "<createAttributePartitionGraphs attributeId=\"color\"/>");
    // There is one graph for each ordered pair of colors, including those that receive no edge,
    // such as blue-red. "assignment" is not partitioned.
    EXPECT_EQ(graphIds(net), (Strings{"friends", "assignment", "friends red-red", "friends red-blue",
                                      "friends blue-red", "friends blue-blue"}));
    EXPECT_EQ(entries(graph(net, "friends red-blue")), (Entries{{{0, 1}, 1.0f}}));
    // The edge a -> c stays at (0, 2), so the partition graphs keep the full agent indexing and
    // are not shrunk to the nodes of one color.
    EXPECT_EQ(entries(graph(net, "friends red-red")), (Entries{{{0, 2}, 2.0f}}));
    EXPECT_EQ(steps(net), (Strings{"created new networks based on a node attribute."}));
}

TEST(Transform, CreateMetaMatrix)
{
    Net net;
    addNodes(net, AGENT, {"a", "b"});
    addNodes(net, TASK, {"t"});
    addGraph(net, "friends", AGENT, AGENT, {{{0, 1}, 1.0f}});
    addGraph(net, "assignment", AGENT, TASK, {{{1, 0}, 2.0f}});
    addGraph(net, "knows", AGENT, AGENT, {{{0, 1}, 3.0f}});
    run(net, "<createMetaMatrix nodesetType=\"all\" nodesetId=\"Meta\"/>");
    const kvr::NodeSetID meta(kvr::NodeSetType("all"), "Meta");
    ASSERT_EQ(net.nodeSets.size(), 1u);
    // The node sets are laid end to end, agents at 0 and 1 and the task at 2. The node set id is
    // put in front of each node id, which keeps equal names from different sets apart.
    EXPECT_EQ(nodes(net, meta), (Strings{"agent::a", "agent::b", "task::t"}));
    ASSERT_EQ(graphIds(net), (Strings{"network"}));
    const SF& matrix = net.graphs.front();
    EXPECT_EQ(matrix.id.type.source.id, "Meta");
    EXPECT_EQ(matrix.id.type.target.id, "Meta");
    // "friends" and "knows" both have edge (0, 1), giving 1 + 3 = 4. Edge b -> t was (1, 0) and
    // moves to (1, 2), because the task columns start at offset 2.
    EXPECT_EQ(entries(matrix), (Entries{{{0, 1}, 4.0f}, {{1, 2}, 2.0f}}));
    // The network's properties are consolidated away, the step's own entry too.
    EXPECT_TRUE(steps(net).empty());

    Net untouched = agentsAndTasks({});
    EXPECT_EQ(failure(untouched, "<createMetaMatrix nodesetType=\"\" nodesetId=\"x\"/>"), "Nodeset has no type.");
    // The failure leaves both node sets in place, so the settings are rejected before the network
    // is rebuilt.
    EXPECT_EQ(untouched.nodeSets.size(), 2u);
}

TEST(Transform, CoreComponent)
{
    // Components {a, b, c} and {d, e}.
    Net net;
    addNodes(net, AGENT, {"a", "b", "c", "d", "e"});
    // The edges a -> b and c -> b both point at b, so c cannot be reached from a along the arrows.
    // That all three still form one component shows that direction is ignored.
    addGraph(net, "friends", AGENT, AGENT, {{{0, 1}, 1.0f}, {{2, 1}, 2.0f}, {{3, 4}, 3.0f}});
    net.properties.add(kvr::string_lowercase("note"), CData(std::string("kept?")));
    run(net, "<coreComponent/>");
    EXPECT_EQ(nodes(net, AGENT), (Strings{"a", "b", "c"}));
    ASSERT_EQ(net.graphs.size(), 1u);
    // The graph written back keeps its own id.
    EXPECT_EQ(net.graphs.front().id.id, "friends");
    EXPECT_EQ(entries(net.graphs.front()), (Entries{{{0, 1}, 1.0f}, {{2, 1}, 2.0f}}));
    // The step clears the network's properties: the note added above is gone, and no documentation
    // entry remains either.
    EXPECT_TRUE(net.properties.empty());
}

TEST(Transform, CreateImplicitLocationGraphs)
{
    Net net = agentsAndTasks({});
    auto agents = net.getNodeSet(AGENT, true);
    agents->addAttributeVector(kvr::string_lowercase("latitude"), std::vector<double>{10, 10, 20, 30});
    agents->addAttributeVector(kvr::string_lowercase("longitude"), std::vector<double>{5, 5, 6, 7});
    run(net, "<createImplicitLocationGraphs/>");
    // Agents a and b share the coordinates (10, 5) and so share location 1. The three distinct
    // pairs give three locations, numbered from 1 in order of first appearance.
    EXPECT_EQ(nodes(net, kvr::NodeSetID(kvr::Location, "Location")), (Strings{"1", "2", "3"}));
    EXPECT_EQ(entries(graph(net, "agent x Location")),
              (Entries{{{0, 0}, 1.0f}, {{1, 0}, 1.0f}, {{2, 1}, 1.0f}, {{3, 2}, 1.0f}}));
    EXPECT_EQ(steps(net), (Strings{"created implicit location networks."}));

    // Nothing created the second time: no entry either.
    run(net, "<createImplicitLocationGraphs/>");
    EXPECT_EQ(steps(net).size(), 1u);
}

TEST(Transform, TransposeByNodesetOrder)
{
    Net net = agentsAndTasks({{{0, 1}, 1.0f}}, {{{1, 2}, 5.0f}});
    run(net, "<transposeByNodesetOrder><nodeset type=\"task\"/><nodeset type=\"agent\"/>"
             "</transposeByNodesetOrder>");
    EXPECT_EQ(graphIds(net), (Strings{"friends", "assignment"}));
    EXPECT_EQ(graph(net, "assignment").id.type.source.id, "task");
    // The script puts task before agent, so the agent x task graph runs against the order and is
    // flipped, moving (1, 2) to (2, 1). It keeps its id and its place in the list; "friends" has
    // the same set on both sides and is not touched.
    EXPECT_EQ(entries(graph(net, "assignment")), (Entries{{{2, 1}, 5.0f}}));
    EXPECT_EQ(entries(graph(net, "friends")), (Entries{{{0, 1}, 1.0f}}));
    EXPECT_EQ(steps(net), (Strings{"transposed bimodal networks per nodeclass order."}));
}

// ---- documentation -------------------------------------------------------------------------

TEST(Transform, StepsAreDocumentedWithTheLocalTime)
{
    CTransformT<SF> transform;
    EXPECT_TRUE(transform.documentSteps);

    // The C library's asctime writes the same layout ("Www Mmm dd hh:mm:ss
    // yyyy"); retried once in case a second boundary falls in between.
    std::string expected;
    std::string actual;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char buffer[32];
        asctime_r(&local, buffer);
        // asctime_r ends its text with a newline, which trim removes before the comparison.
        expected = kvr::util::trim(std::string(buffer));
        actual = transform.getDateString();
        if (actual == expected) break;
    }
    EXPECT_EQ(actual, expected);
    // The day may start with a space, since asctime pads single digits that way, and the seconds
    // may reach 60 for a leap second.
    EXPECT_TRUE(std::regex_match(actual, std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] "
                                                    "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}")));

    Net net = agentsAndTasks({});
    transform.documentTransform(net, "step one");
    transform.documentTransform(net, "");
    const auto it = net.properties.find(kvr::string_lowercase("transform"));
    ASSERT_NE(it, net.properties.end(kvr::string_lowercase("transform")));
    EXPECT_EQ(it->type, AttributeType::TEXT);
    // The pattern requires the year directly before the separator, which is the layout that the
    // steps helper relies on when it cuts the date off.
    EXPECT_TRUE(std::regex_match(it->data.text, std::regex(".* [0-9]{4} - step one")));
    EXPECT_EQ(steps(net), (Strings{"step one"}));

    Net quiet = agentsAndTasks({});
    run(quiet, "<transpose/>", false);
    EXPECT_TRUE(quiet.properties.empty());
}

TEST(Transform, DocumentationSurvivesADynetmlRoundTrip)
{
    Net net = agentsAndTasks({{{0, 1}, 1.0f}});
    run(net, "<transpose/><removeGraphs><graph id=\"assignment\"/></removeGraphs>");
    const std::string file = ::testing::TempDir() + "kelvra_transform_round_trip.xml";
    net.save(file, kvr::DYNETML);
    Net back;
    back.load(file, kvr::DYNETML);
    // The file is deleted as soon as it has been read, so a failing check further down does not
    // leave it behind.
    std::remove(file.c_str());
    EXPECT_EQ(steps(back),
              (Strings{"transposed network friends", "transposed network assignment", "removed networks: assignment"}));
    const auto it = back.properties.find(kvr::string_lowercase("transform"));
    ASSERT_NE(it, back.properties.end(kvr::string_lowercase("transform")));
    // The helper strips time stamps, so the raw text is compared here to show that the stamp
    // itself is saved and loaded unchanged.
    EXPECT_EQ(it->data.text, net.properties.find(kvr::string_lowercase("transform"))->data.text);
    // The edge was set as (0, 1) and transposed before saving, so the file holds the transformed
    // graph and not the original one.
    EXPECT_EQ(entries(graph(back, "friends")), (Entries{{{1, 0}, 1.0f}}));
}
