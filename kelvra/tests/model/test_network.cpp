// The meta-network container: adding, finding and removing node sets and
// graphs with their messages, node edits that keep every graph in step,
// graph copies between graph classes, deep copies and moves, and the five
// network instances.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"

namespace {

using FloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<FloatGraph>;
using UnionEdgeData = kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;
using UnionGraph = CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> >;
using DenseGraph = CDenseGraphT<float, float>;
using AttributeEdgeGraph = CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > >;

// The id goes through string_lowercase, whose comparisons ignore case although the text keeps its
// spelling: a set added as "People" is listed as People. Either argument may be empty, which
// leaves that half open in a lookup or provokes the validity messages.
kvr::NodeSetID nodeSetId(const char* type, const char* id)
{
    return kvr::NodeSetID(kvr::NodeSetType(type), kvr::string_lowercase(id));
}

// Takes full node-set ids. Tests that select by class alone call the kvr::GraphID constructor with
// types instead, which leaves the ids of both sides open.
kvr::GraphID graphId(const kvr::NodeSetID& source, const kvr::NodeSetID& target, const char* id)
{
    return kvr::GraphID(source, target, kvr::string_lowercase(id));
}

// Turns a throw into text, so that one EXPECT_EQ checks both that the call failed and what it
// said. Only kvr_exception is caught; another exception type leaves this helper and fails the
// test.
std::string messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    // Equals none of the expected messages, so a call that wrongly succeeds shows up as a
    // mismatch.
    return "(no exception)";
}

// Default stream formatting drops trailing zeros, and the expected strings rely on it: 2.0f gives
// "2" and 2.5f gives "2.5".
std::string text(const float& v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}
// Prints the value member alone, so the typed tests can share their expected strings between float
// and union graphs. The rest of the edge data is not compared.
std::string text(const UnionEdgeData& v) { return text(v.value); }

// "rows x cols: r,c=v r,c=v ..." over the stored entries (sparse) or the
// nonzero cells (dense), in row-major order.
template <class G>
std::string entries(const G& graph)
{
    std::ostringstream out;
    // Each entry brings its own leading space, so a graph without edges ends at the colon: a new 4
    // by 2 graph gives "4x2:".
    out << graph.rows() << "x" << graph.cols() << ":";
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it)
            out << " " << r << "," << it.alter() << "=" << text(it.value());
    return out.str();
}

std::string nodeIds(const CNodeSet& nodeSet)
{
    std::string joined;
    // The separator goes in front of every name but the first, so there is no trailing space and
    // an empty node set gives "".
    for (const auto& nodeId : nodeSet.nodeIds) joined += (joined.empty() ? "" : " ") + std::string(nodeId);
    return joined;
}

// Graph ids (id text, or "source x target" when empty) in list order.
template <class N>
std::string graphList(const N& net)
{
    std::string joined;
    for (const auto& graph : net.graphs) joined += "[" + graph.id.toString() + "]";
    return joined;
}

// Gives "[id:type:size]" for each node set in list order, such as "[agent:agent:3]", so a single
// comparison covers names, classes, node counts and order.
template <class N>
std::string nodeSetList(const N& net)
{
    std::string joined;
    for (const auto& nodeSet : net.nodeSets)
        joined += "[" + std::string(nodeSet.id.id) + ":" + std::string(nodeSet.id.type) + ":" +
                  std::to_string(nodeSet.nodeIds.size()) + "]";
    return joined;
}

// The id texts differ from the class names, so a test can tell a match by id ("A") from a match by
// class ("agent").
const kvr::NodeSetID A = nodeSetId("agent", "A");
const kvr::NodeSetID K = nodeSetId("knowledge", "K");
const kvr::NodeSetID T = nodeSetId("task", "T");

// Node sets A (a nodes), K (k nodes) and T (2 nodes); graphs AA, AK, KA, KK
// and KT, all empty.
Net fourGraphs(int a, int k)
{
    Net net;
    // A is added first, and the node-edit tests depend on that: they reach it through
    // nodeSets.begin() and nodeSets.front().
    net.addNodeSet(A, a);
    net.addNodeSet(K, k);
    net.addNodeSet(T, 2);
    // A takes both sides of AA, the rows of AK, the columns of KA and no side of KK or KT. An edit
    // of A must therefore show up in a different way in each group. With a = 2 and k = 3 the sizes
    // are 2x2, 2x3, 3x2, 3x3 and 3x2.
    net.addGraph(graphId(A, A, "AA"), a, a);
    net.addGraph(graphId(A, K, "AK"), a, k);
    net.addGraph(graphId(K, A, "KA"), k, a);
    net.addGraph(graphId(K, K, "KK"), k, k);
    net.addGraph(graphId(K, T, "KT"), k, 2);
    return net;
}

FloatGraph& graph(Net& net, const char* id)
{
    // Both classes are left empty, so the id text alone selects the graph. The true flag makes a
    // wrong id throw, where false would hand back the end position to be dereferenced. The
    // reference is to the network's own graph, so setEdge through it changes the network.
    return *net.getGraph(kvr::GraphID(kvr::NodeSetType(), kvr::NodeSetType(), id), true);
}

}  // namespace

TEST(Network, AddNodeSetCompletesIdsAndNamesNodes)
{
    Net net;
    // Only a class is given; the id text is filled in from the class name.
    const auto agents = net.addNodeSet(kvr::NodeSetID(kvr::Agent), 3);
    EXPECT_EQ("agent", std::string(agents->id.id));
    EXPECT_EQ("agent", std::string(agents->id.type));
    // New nodes are named by their position counted from one.
    EXPECT_EQ("1 2 3", nodeIds(*agents));

    // An id without a type takes the id as its type.
    const auto people = net.addNodeSet(nodeSetId("", "People"), 1);
    EXPECT_EQ("People", std::string(people->id.type));
    EXPECT_EQ("[agent:agent:3][People:People:1]", nodeSetList(net));
}

// Every case starts from a network that holds one node set, and the closing list check shows that
// a refused add leaves it as it was.
TEST(Network, AddNodeSetRejections)
{
    struct Case {
        const char* name;
        std::function<void(Net&)> add;
        const char* message;
    };
    // The first case collides although its class differs, because ids are compared without class
    // or case; the message quotes the id as the caller spelled it. The CNodeSet overload refuses
    // an id without a type, whereas the overload with a count completes one from the id. With both
    // halves empty, the missing type is what gets reported.
    const std::vector<Case> cases = {
        {"same id text, other case and class",
         [](Net& net) { net.addNodeSet(nodeSetId("organization", "AGENT"), 2); },
         "Could not add the nodeset because a nodeset with the same id exists: AGENT"},
        {"copy without type", [](Net& net) { net.addNodeSet(CNodeSet(nodeSetId("", "x"), 1)); },
         "Nodeset has no type."},
        {"copy without id", [](Net& net) { net.addNodeSet(CNodeSet(nodeSetId("task", ""), 1)); },
         "Nodeset has an empty id."},
        {"neither type nor id", [](Net& net) { net.addNodeSet(nodeSetId("", ""), 1); }, "Nodeset has no type."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Net net;
        net.addNodeSet(kvr::NodeSetID(kvr::Agent), 3);
        // One side is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(c.message, messageOf([&] { c.add(net); }));
        EXPECT_EQ("[agent:agent:3]", nodeSetList(net));
    }
}

TEST(Network, LookupsAndTheirMessages)
{
    Net net;
    net.addNodeSet(nodeSetId("agent", "staff"), 2);
    // Two node sets share the knowledge class, and the graph below uses the second. A lookup by
    // class must then give k1, while the graph is still found through the class of k2.
    net.addNodeSet(nodeSetId("knowledge", "k1"), 1);
    net.addNodeSet(nodeSetId("knowledge", "k2"), 1);
    net.addGraph(graphId(nodeSetId("agent", "staff"), nodeSetId("knowledge", "k2"), "Knows"), 2, 1);

    // By id text ignoring case; by class as a pattern (first in insertion order).
    EXPECT_EQ("k2", std::string(net.getNodeSet(nodeSetId("", "K2"), true)->id.id));
    EXPECT_EQ("k1", std::string(net.getNodeSet(kvr::NodeSetID(kvr::Knowledge), true)->id.id));
    EXPECT_EQ("Knows", std::string(net.getGraph(kvr::GraphID(kvr::Agent, kvr::Knowledge, "knows"), true)->id.id));
    // With an empty graph id, the classes of the two sides are enough to find the graph.
    EXPECT_EQ("Knows", std::string(net.getGraph(kvr::GraphID(kvr::Agent, kvr::Knowledge, ""), true)->id.id));

    const Net& constNet = net;
    EXPECT_EQ("staff", std::string(constNet.getNodeSet(kvr::NodeSetID(kvr::Agent), false)->id.id));
    // The const overload follows the same rule on a miss: with the flag clear it returns the end
    // position and does not throw.
    EXPECT_TRUE(constNet.getGraph(kvr::GraphID(kvr::Task, kvr::Task, ""), false) == constNet.graphs.end());

    // Misses: the end position with the flag clear, the message with it set.
    EXPECT_TRUE(net.getNodeSet(kvr::NodeSetID(kvr::Task), false) == net.nodeSets.end());
    EXPECT_TRUE(net.getGraph(kvr::GraphID(kvr::Agent, kvr::Agent, "friends"), false) == net.graphs.end());
    EXPECT_EQ("NodeSet does not exist: task", messageOf([&] { net.getNodeSet(nodeSetId("", "task"), true); }));
    // The message quotes the id text and not the class, so a miss by class alone ends after the
    // colon.
    EXPECT_EQ("NodeSet does not exist: ", messageOf([&] { net.getNodeSet(kvr::NodeSetID(kvr::Task), true); }));
    EXPECT_EQ("Graph does not exist: friends",
              messageOf([&] { constNet.getGraph(kvr::GraphID(kvr::Agent, kvr::Agent, "friends"), true); }));

    // An invalid id: end position, or the validity message.
    EXPECT_TRUE(net.getNodeSet(nodeSetId("", ""), false) == net.nodeSets.end());
    EXPECT_EQ("Nodeset has an empty type and id.", messageOf([&] { net.getNodeSet(nodeSetId("", ""), true); }));
}

TEST(Network, AddGraphCreatesNodeSetsAndCompletesIds)
{
    Net net;
    // Neither node set exists yet, so both are created, with 4 nodes from the row count and 2 from
    // the column count. The graph's own id stays empty, yet its type carries the completed
    // node-set names.
    const auto g = net.addGraph(kvr::GraphID(kvr::Agent, kvr::Knowledge, ""), 4, 2);
    EXPECT_EQ("[agent:agent:4][knowledge:knowledge:2]", nodeSetList(net));
    EXPECT_EQ("", std::string(g->id.id));
    EXPECT_EQ("agent x knowledge", g->id.type.toString());
    EXPECT_EQ("knowledge", std::string(g->id.type.target.type));
    EXPECT_EQ("4x2:", entries(*g));
    // An empty graph id does not get round the duplicate check: the same two classes without an id
    // count as the same graph.
    EXPECT_EQ("Could not add the graph because a graph with the same id exists: ",
              messageOf([&] { net.addGraph(kvr::GraphID(kvr::Agent, kvr::Knowledge, ""), 4, 2); }));

    // Node-set ids without a graph id give "source x target"; existing node
    // sets are matched ignoring case and named exactly in the graph's type.
    const auto named = net.addGraph(graphId(nodeSetId("", "AGENT"), nodeSetId("", "Skills"), ""), 4, 3);
    // The generated id keeps the caller's spelling, AGENT, while the type below takes the spelling
    // of the stored node set, agent.
    EXPECT_EQ("AGENT x Skills", std::string(named->id.id));
    EXPECT_EQ("agent", std::string(named->id.type.source.id));
    EXPECT_EQ("Skills", std::string(named->id.type.target.id));
    EXPECT_EQ("[agent:agent:4][knowledge:knowledge:2][Skills:Skills:3]", nodeSetList(net));

    // A graph between existing node sets, sized by them.
    const auto sized = net.addGraph(graphId(nodeSetId("", "skills"), nodeSetId("", "agent"), "back"));
    // Rows come from Skills with 3 nodes and columns from agent with 4. Without sizes, this
    // overload needs both node sets to exist already.
    EXPECT_EQ("3x4:", entries(*sized));
    // The first graph has an empty id, so its source and target are shown in its place.
    EXPECT_EQ("[agent x knowledge][AGENT x Skills][back]", graphList(net));
}

TEST(Network, AddGraphRejections)
{
    struct Case {
        const char* name;
        std::function<void(Net&)> add;
        const char* message;
        // Kept per case because a refused graph can still leave a node set behind.
        const char* nodeSetsAfter;
    };
    // A has 4 nodes and K has 2; the size messages below are measured against these numbers.
    const char* before = "[A:agent:4][K:knowledge:2]";
    // Rows are checked before columns: 5 by 5 on A is wrong on both sides, and the row count is
    // the one reported. In the case that keeps its node set, T is created with 2 nodes for the row
    // side before the column check compares 7 with the 2 nodes of K, so T remains although the
    // graph is refused.
    const std::vector<Case> cases = {
        {"row count", [](Net& net) { net.addGraph(graphId(A, A, "g"), 5, 5); },
         "Could not add the graph g because it has 5 row nodes, whereas it should have 4.", before},
        {"column count", [](Net& net) { net.addGraph(graphId(A, K, "h"), 4, 3); },
         "Could not add the graph h because it has 3 column nodes, whereas it should have 2.", before},
        {"created node set stays",
         [](Net& net) { net.addGraph(graphId(nodeSetId("task", "T"), K, ""), 2, 7); },
         "Could not add the graph T x K because it has 7 column nodes, whereas it should have 2.",
         "[A:agent:4][K:knowledge:2][T:task:2]"},
        {"same id ignoring case", [](Net& net) { net.addGraph(graphId(K, K, "EXISTING"), 2, 2); },
         "Could not add the graph because a graph with the same id exists: EXISTING", before},
        {"missing row node set", [](Net& net) { net.addGraph(graphId(nodeSetId("", "X"), K, "x")); },
         "Could not add the graph x because the row nodeset does not exist: X", before},
        {"missing column node set", [](Net& net) { net.addGraph(graphId(A, nodeSetId("", "Y"), "y")); },
         "Could not add the graph y because the column nodeset does not exist: Y", before},
        // A side that names no node set cannot be created; the graph must not
        // stay behind without its node sets.
        {"unnamed side", [](Net& net) { net.addGraph(graphId(nodeSetId("", ""), K, "z"), 1, 2); },
         "Nodeset has no type.", before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Net net;
        net.addNodeSet(A, 4);
        net.addNodeSet(K, 2);
        net.addGraph(graphId(A, K, "existing"), 4, 2);
        EXPECT_EQ(c.message, messageOf([&] { c.add(net); }));
        // Whatever the reason for the refusal, the graph list must still hold just the graph added
        // above.
        EXPECT_EQ("[existing]", graphList(net));
        EXPECT_EQ(c.nodeSetsAfter, nodeSetList(net));
    }
}

// addNewGraph is addGraph without the search for the id: the same graph,
// node sets and size checks, and a second graph of an id when asked.
TEST(Network, AddNewGraphAddsWithoutLookingForTheId)
{
    Net net;
    net.addNodeSet(A, 4);
    // The source is matched to A ignoring case, and the missing target T is created from the
    // column count, as addGraph would do.
    const auto g = net.addNewGraph(graphId(nodeSetId("", "a"), nodeSetId("task", "T"), ""), 4, 2);
    EXPECT_EQ("a x T", std::string(g->id.id));
    EXPECT_EQ("A", std::string(g->id.type.source.id));
    EXPECT_EQ("4x2:", entries(*g));
    EXPECT_EQ("[A:agent:4][T:task:2]", nodeSetList(net));
    net.addNewGraph(graphId(A, A, "g"), 4, 4);
    // "g" and "G" are equal ids, which addGraph would refuse; here both stay, in the order they
    // were added.
    net.addNewGraph(graphId(A, A, "G"), 4, 4);
    EXPECT_EQ("[a x T][g][G]", graphList(net));
    // The size check still applies: T has 2 nodes, so 3 columns are refused and the list stays
    // unchanged.
    EXPECT_EQ("Could not add the graph h because it has 3 column nodes, whereas it should have 2.",
              messageOf([&] { net.addNewGraph(graphId(A, T, "h"), 4, 3); }));
    EXPECT_EQ("[a x T][g][G]", graphList(net));
}

TEST(Network, RemoveGraphAndNodeSet)
{
    Net net = fourGraphs(2, 3);
    // Removing a graph that is not there must neither throw nor change the list.
    net.removeGraph(kvr::GraphID(kvr::Task, kvr::Task, "missing"));
    net.removeGraph(kvr::GraphID(kvr::Knowledge, kvr::Knowledge, "kk"));
    EXPECT_EQ("[AA][AK][KA][KT]", graphList(net));

    // Every graph on A goes, on either side and matched ignoring case; the
    // position after the node set is returned.
    net.nodeSets.front().id.id = "a";
    const auto next = net.removeNodeSet(net.nodeSets.begin());
    EXPECT_EQ("K", std::string(next->id.id));
    // AA, AK and KA go with the node set, and KK was removed above. KT survives because neither of
    // its sides is A.
    EXPECT_EQ("[KT]", graphList(net));
    EXPECT_EQ("[K:knowledge:3][T:task:2]", nodeSetList(net));
    // The end position is accepted as an argument and handed back, with nothing removed.
    EXPECT_TRUE(net.removeNodeSet(net.nodeSets.end()) == net.nodeSets.end());
}

TEST(Network, AppendNodesGrowsEveryGraphOnTheNodeSet)
{
    Net net = fourGraphs(2, 3);
    // In the three graphs on A, the edge sits in the last row and column. An append that shifted
    // cells or miscounted a side would move or lose it.
    graph(net, "AA").setEdge(1, 1, 2.0f);
    graph(net, "AK").setEdge(1, 2, 3.0f);
    graph(net, "KA").setEdge(2, 1, 4.0f);
    graph(net, "KK").setEdge(0, 0, 5.0f);
    net.nodeSets.front().setNodeId(0, "ann");

    net.appendNodes(net.nodeSets.begin(), 3);
    // The new names go on from the old size of 2, giving 3, 4 and 5, and the renamed first node
    // keeps its name.
    EXPECT_EQ("ann 2 3 4 5", nodeIds(net.nodeSets.front()));
    // A is on both sides of AA, so rows and columns grow together; AK gains only rows and KA only
    // columns.
    EXPECT_EQ("5x5: 1,1=2", entries(graph(net, "AA")));
    EXPECT_EQ("5x3: 1,2=3", entries(graph(net, "AK")));
    EXPECT_EQ("3x5: 2,1=4", entries(graph(net, "KA")));
    EXPECT_EQ("3x3: 0,0=5", entries(graph(net, "KK")));
    EXPECT_EQ("3x2:", entries(graph(net, "KT")));

    // Neither the end position nor a count of zero changes anything.
    net.appendNodes(net.nodeSets.end(), 3);
    net.appendNodes(net.nodeSets.begin(), 0);
    EXPECT_EQ("5x5: 1,1=2", entries(graph(net, "AA")));
}

TEST(Network, RemoveAndSubsetNodesKeepGraphsInStep)
{
    // Old A nodes 0..3; removing 1 and 2 keeps old 0 and 3 as 0 and 1.
    const auto fill = [](Net& net) {
        // With nodes 1 and 2 gone, AA loses (0,1) and (2,2), while (3,0) becomes (1,0) and (3,3)
        // becomes (1,1). In AK, (3,2) moves to (1,2) and (1,0) goes. In KA only the column moves,
        // from (2,3) to (2,1).
        graph(net, "AA").setEdge(0, 1, 1.0f);
        graph(net, "AA").setEdge(3, 0, 2.0f);
        graph(net, "AA").setEdge(2, 2, 3.0f);
        graph(net, "AA").setEdge(3, 3, 0.0f);  // a stored zero survives
        graph(net, "AK").setEdge(3, 2, 4.0f);
        graph(net, "AK").setEdge(1, 0, 5.0f);
        graph(net, "KA").setEdge(2, 3, 6.0f);
        graph(net, "KK").setEdge(1, 1, 7.0f);
    };
    struct Case {
        const char* name;
        std::function<void(Net&)> edit;
    };
    // All three edits describe the same result: removeNodes lists the nodes to drop, subsetNodes
    // the nodes to keep, and a repeated position counts once.
    const std::vector<Case> cases = {
        {"removeNodes", [](Net& net) { net.removeNodes(net.nodeSets.begin(), {1, 2}); }},
        {"removeNodes with a repeat", [](Net& net) { net.removeNodes(net.nodeSets.begin(), {1, 1, 2}); }},
        {"subsetNodes", [](Net& net) { net.subsetNodes(net.nodeSets.begin(), {0, 3}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Net net = fourGraphs(4, 3);
        fill(net);
        c.edit(net);
        // Names travel with their nodes and are not renumbered, so old node 3 is still called "4".
        EXPECT_EQ("1 4", nodeIds(net.nodeSets.front()));
        EXPECT_EQ("2x2: 1,0=2 1,1=0", entries(graph(net, "AA")));
        EXPECT_EQ("2x3: 1,2=4", entries(graph(net, "AK")));
        EXPECT_EQ("3x2: 2,1=6", entries(graph(net, "KA")));
        EXPECT_EQ("3x3: 1,1=7", entries(graph(net, "KK")));
        EXPECT_EQ("3x2:", entries(graph(net, "KT")));
    }

    // A list out of order changes nothing.
    Net net = fourGraphs(4, 3);
    fill(net);
    // The order is checked before anything is edited; the checks that follow show that names and
    // edges are intact.
    EXPECT_EQ("Position vector not sorted in ascending order.",
              messageOf([&] { net.removeNodes(net.nodeSets.begin(), {2, 1}); }));
    EXPECT_EQ("1 2 3 4", nodeIds(net.nodeSets.front()));
    EXPECT_EQ("4x4: 0,1=1 2,2=3 3,0=2 3,3=0", entries(graph(net, "AA")));

    // Keeping every node removes nothing; keeping none empties every side on it.
    net.subsetNodes(net.nodeSets.begin(), {0, 1, 2, 3});
    EXPECT_EQ("4x3: 1,0=5 3,2=4", entries(graph(net, "AK")));
    net.subsetNodes(net.nodeSets.begin(), {});
    // An empty keep list is valid. The node set stays in the network with no nodes, and the side
    // of each graph that lies on it shrinks to zero, while KK keeps its edge.
    EXPECT_EQ("", nodeIds(net.nodeSets.front()));
    EXPECT_EQ("0x0:", entries(graph(net, "AA")));
    EXPECT_EQ("0x3:", entries(graph(net, "AK")));
    EXPECT_EQ("3x0:", entries(graph(net, "KA")));
    EXPECT_EQ("3x3: 1,1=7", entries(graph(net, "KK")));
}

TEST(Network, AddGraphCopiesFlagsEdgesAndAttributes)
{
    // The id handed to addGraph replaces the source graph's own id, which is why this one appears
    // nowhere in the result.
    FloatGraph source(graphId(A, A, "ignored"), 2, 2);
    source.setEdge(0, 1, 2.5f);
    // A stored zero is an edge of a sparse graph and must arrive as one, not be dropped as an
    // empty cell.
    source.setEdge(1, 1, 0.0f);
    source.matrixProperties = matrix::Properties(true, false, true, true);
    source.properties.add("colour", CData(std::string("red")));
    source.measures.add(CAttributeMeasure(CMeasureIdentity("density"), CData(0.5)));
    source.sources.indices = {3};

    Net net;
    const auto copy = net.addGraph(graphId(A, A, "copy"), source);
    EXPECT_EQ("copy", std::string(copy->id.id));
    EXPECT_EQ("2x2: 0,1=2.5 1,1=0", entries(*copy));
    EXPECT_TRUE(copy->matrixProperties == source.matrixProperties);
    ASSERT_EQ(1u, copy->properties.size());
    EXPECT_EQ("red", copy->properties[0].data.text);
    ASSERT_EQ(1u, copy->measures.size());
    // Unlike the properties and measures, the source indices are not taken over: the 3 set above
    // does not arrive.
    EXPECT_TRUE(copy->sources.indices.empty());

    // Attributed edges become their int values.
    AttributeEdgeGraph attributed(2, 3);
    attributed.setEdge(1, 2, CAttributeEdge<int>(7, {CAttribute("note", CData(std::string("x")))}));
    // K is not in this network yet, so it is created from the graph's 3 columns.
    const auto fromAttributed = net.addGraph(graphId(A, K, "ak"), attributed);
    EXPECT_EQ("2x3: 1,2=7", entries(*fromAttributed));
}

TEST(Network, AddGraphsMatchingAPatternFromAnotherNetwork)
{
    Net other;
    other.addNodeSet(A, 2);
    other.nodeSets.front().addNodeAttribute(1, CAttribute("age", CData(std::string("30"))));
    other.addNodeSet(K, 3);
    // The graph that must not match is added between the two that must, so the result shows both
    // the filtering and the kept order.
    other.addGraph(graphId(A, A, "a1"), 2, 2)->setEdge(0, 1, 1.0f);
    other.addGraph(graphId(A, K, "ak"), 2, 3);
    other.addGraph(graphId(A, A, "a2"), 2, 2)->setEdge(1, 0, 2.0f);

    Net net;
    net.addNodeSet(T, 1);
    // A square pattern matches the square graphs only.
    const auto last = net.addGraph(other, kvr::GraphID(kvr::Agent, kvr::Agent, ""));
    // Several graphs can match, and the position returned is that of the last one added.
    EXPECT_EQ("a2", std::string(last->id.id));
    EXPECT_EQ("[a1][a2]", graphList(net));
    // Only the node set the copied graphs use comes along: A is appended after T, and K stays
    // behind.
    EXPECT_EQ("[T:task:1][A:agent:2]", nodeSetList(net));
    EXPECT_EQ("2x2: 1,0=2", entries(*last));
    // The node set is copied whole, attributes included.
    EXPECT_EQ("30", net.getNodeSet(A, true)->nodeAttributes.find("age")->second.getValueAsString(1));

    // A pattern without a match is no error here; the end position is returned.
    EXPECT_TRUE(net.addGraph(other, kvr::GraphID(kvr::Task, kvr::Task, "")) == net.graphs.end());
}

TEST(Network, CopiesAreDeepAndMovesLeaveTheSourceEmpty)
{
    Net original = fourGraphs(2, 3);
    original.id = "net";
    // The default is 2, so a copy that skipped the options would fail the check below.
    original.textOptions.rowLabels = 1;
    original.properties.add("p", CData(1));
    graph(original, "AA").setEdge(0, 1, 1.0f);

    Net copy(original);
    Net assigned;
    assigned = original;
    // Runs the same checks on the copy constructor and on assignment. Each round then edits an
    // edge, a node name, a node count, the graph list and the properties, so that any part still
    // shared with the original would show up there.
    for (Net* edited : {&copy, &assigned}) {
        EXPECT_EQ(nodeSetList(original), nodeSetList(*edited));
        EXPECT_EQ(graphList(original), graphList(*edited));
        EXPECT_EQ("2x2: 0,1=1", entries(graph(*edited, "AA")));
        EXPECT_EQ(1, edited->textOptions.rowLabels);
        graph(*edited, "AA").setEdge(1, 0, 9.0f);
        edited->nodeSets.front().setNodeId(0, "changed");
        edited->appendNodes(edited->getNodeSet(K, true), 1);
        edited->removeGraph(kvr::GraphID(kvr::Task, kvr::Task, "KT"));
        edited->properties.add("q", CData(2));
    }
    // From here on the original must look untouched by both rounds of edits.
    EXPECT_EQ("2x2: 0,1=1", entries(graph(original, "AA")));
    EXPECT_EQ("1 2", nodeIds(original.nodeSets.front()));
    EXPECT_EQ("[A:agent:2][K:knowledge:3][T:task:2]", nodeSetList(original));
    EXPECT_EQ("[AA][AK][KA][KK][KT]", graphList(original));
    EXPECT_EQ(1u, original.properties.size());

    // An assignment that emptied its target before reading the source would lose everything at
    // this point.
    original = original;  // self-assignment keeps everything
    EXPECT_EQ("[AA][AK][KA][KK][KT]", graphList(original));

    Net moved(std::move(original));
    EXPECT_EQ("[AA][AK][KA][KK][KT]", graphList(moved));
    EXPECT_EQ("net", moved.id);
    EXPECT_EQ(1, moved.textOptions.rowLabels);
    // The test asks for more than the standard library promises of moved-from members, which may
    // hold any valid value: the source must be empty, its id included.
    EXPECT_TRUE(original.graphs.empty() && original.nodeSets.empty() && original.properties.empty());
    EXPECT_EQ("", original.id);
    Net target;
    target = std::move(moved);
    EXPECT_EQ("[AA][AK][KA][KK][KT]", graphList(target));
    EXPECT_TRUE(moved.graphs.empty() && moved.nodeSets.empty());
}

// clear drops the contents (graphs, node sets, properties and sources) and keeps what is set on
// the network around them, so each group gets a value before the call.
TEST(Network, ClearKeepsNamesOptionsAndMeasures)
{
    Net net = fourGraphs(2, 3);
    net.id = "n";
    net.date = "2020";
    net.fileName = "f.xml";
    net.loadOptions.loadEdges = false;
    net.properties.add("p", CData(1));
    net.measures.add(CAttributeMeasure(CMeasureIdentity("density"), CData(0.5)));
    int index = 0;
    net.sources.add(CSource("s"), index);

    net.clear();
    EXPECT_TRUE(net.graphs.empty() && net.nodeSets.empty() && net.properties.empty());
    EXPECT_TRUE(net.sources.sources.empty());
    EXPECT_EQ("n", net.id);
    EXPECT_EQ("2020", net.date);
    EXPECT_EQ("f.xml", net.fileName);
    EXPECT_FALSE(net.loadOptions.loadEdges);
    // Measures survive, unlike the properties added next to them.
    EXPECT_EQ(1u, net.measures.size());

    // Pins down the defaults of a new network: everything is loaded, debug is off and both label
    // options are 2.
    const Net fresh;
    EXPECT_FALSE(fresh.loadOptions.debug);
    EXPECT_TRUE(fresh.loadOptions.loadSources && fresh.loadOptions.loadGraphs && fresh.loadOptions.loadEdges &&
                fresh.loadOptions.loadProperties && fresh.loadOptions.loadMeasures);
    EXPECT_FALSE(fresh.textOptions.debug);
    EXPECT_EQ(2, fresh.textOptions.rowLabels);
    EXPECT_EQ(2, fresh.textOptions.columnLabels);
}

// The same container operations over each of the five graph classes.
template <class G>
class NetworkInstance : public ::testing::Test {};

using NetworkGraphs = ::testing::Types<FloatGraph, CSparseGraphT<bool, bool, SparseMatrixT<bool> >,
                                       CSparseGraphT<bool, float, SparseMatrixT<bool> >, DenseGraph, UnionGraph>;
// Must stand before the TYPED_TEST bodies, each of which then runs once for every graph class in
// the list.
TYPED_TEST_SUITE(NetworkInstance, NetworkGraphs);

TYPED_TEST(NetworkInstance, AddFindCopyClear)
{
    using N = CNetworkT<TypeParam>;
    N net;
    net.addNodeSet(A, 2);
    // K is missing from the network, so addGraph creates it with 3 nodes.
    const auto g = net.addGraph(graphId(A, K, ""), 2, 3);
    EXPECT_EQ(2, g->rows());
    EXPECT_EQ(3, g->cols());
    EXPECT_EQ("[A:agent:2][K:knowledge:3]", nodeSetList(net));
    // The graph was added without an id and is found by its generated one, "A x K", whatever the
    // case; both calls must give the same position.
    EXPECT_TRUE(net.getGraph(kvr::GraphID(kvr::Agent, kvr::Knowledge, "a x k"), true) == g);
    EXPECT_EQ("Graph does not exist: x", messageOf([&] { net.getGraph(graphId(A, A, "x"), true); }));

    // Taken before the clear, so the last check fails if the copy shares its graphs with net.
    const N copy(net);
    net.clear();
    EXPECT_TRUE(net.graphs.empty());
    EXPECT_EQ("[A x K]", graphList(copy));
}

// Node appends of the float, dense and union networks.
template <class G>
class NetworkAppendInstance : public ::testing::Test {};

using AppendGraphs = ::testing::Types<FloatGraph, DenseGraph, UnionGraph>;
// This list has no bool graphs; an edge of type bool could not tell the 2 and the 3 used below
// apart.
TYPED_TEST_SUITE(NetworkAppendInstance, AppendGraphs);

TYPED_TEST(NetworkAppendInstance, AppendNodesKeepsEdges)
{
    using Value = typename TypeParam::EdgeType;
    CNetworkT<TypeParam> net;
    // addGraph also creates the node sets, A first, so nodeSets.begin() below is A. Value builds
    // an edge of the class under test from a float.
    net.addGraph(graphId(A, A, "aa"), 2, 2)->setEdge(1, 0, Value(2.0f));
    net.addGraph(graphId(A, K, "ak"), 2, 1)->setEdge(1, 0, Value(3.0f));
    net.appendNodes(net.nodeSets.begin(), 2);
    EXPECT_EQ("1 2 3 4", nodeIds(net.nodeSets.front()));
    EXPECT_EQ("4x4: 1,0=2", entries(net.graphs.front()));
    // Only the rows lie on A, so they grow from 2 to 4, and the single column of K stays.
    EXPECT_EQ("4x1: 1,0=3", entries(net.graphs.back()));
}

TEST(Network, DenseNetworkTakesSparseAndDenseGraphs)
{
    FloatGraph sparse(2, 3);
    sparse.setEdge(0, 2, 1.5f);
    sparse.setEdge(1, 1, 0.0f);  // a stored zero is no dense edge
    sparse.matrixProperties.binary = true;

    CNetworkT<DenseGraph> net;
    const auto fromSparse = net.addGraph(graphId(A, K, "s"), sparse);
    EXPECT_EQ("2x3: 0,2=1.5", entries(*fromSparse));
    // The flag was set on the sparse source, so it has to cross over to the other graph class.
    EXPECT_TRUE(fromSparse->matrixProperties.binary);
    // Here the source is a graph of the same network that receives the copy.
    const auto fromDense = net.addGraph(graphId(A, K, "d"), *fromSparse);
    EXPECT_EQ("2x3: 0,2=1.5", entries(*fromDense));

    CNetworkT<DenseGraph> other;
    // The pattern names classes only, so both graphs match and are copied in their order.
    other.addGraph(net, kvr::GraphID(kvr::Agent, kvr::Knowledge, ""));
    EXPECT_EQ("[s][d]", graphList(other));
}

TEST(Network, BinaryNetworksCopyTheirOwnGraphs)
{
    using BoolGraph = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
    BoolGraph source(2, 2);
    source.setEdge(0, 1, true);
    source.matrixProperties.symmetric = true;
    CNetworkT<BoolGraph> net;
    const auto copy = net.addGraph(graphId(A, A, "b"), source);
    EXPECT_TRUE(copy->isEdge(0, 1));
    // The symmetric flag is copied as a flag and does not mirror edges: (0,1) arrives alone
    // although the flag is set.
    EXPECT_FALSE(copy->isEdge(1, 0));
    EXPECT_TRUE(copy->matrixProperties.symmetric);
}
