// The algorithm meta-network: the square matrix over all nodes of a host
// meta-matrix, symmetrising, isolates, node positions and node index maps.
// Expected values are worked by hand from the fixtures named in each test.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "jvm_support.h"
#include "marshal_support.h"
#include "velkJni/jni_meta_matrix.h"

using jvm_test::failureOf;
using jvm_test::JvmTest;
using marshal_test::fixture;

namespace {

using Network = jni::EngineNetwork;

// Keys each edge by (row, column), so comparing two graphs does not depend on the order in which a
// row yields its edges. Cells without an edge are missing from the map rather than stored as 0, so
// an expected map lists the edges alone and an unwanted extra edge makes the comparison fail.
std::map<std::pair<int, int>, float> cells(const Network::Graph& graph)
{
    std::map<std::pair<int, int>, float> result;
    for (int row = 0; row < graph.rows(); ++row)
        for (auto edge = graph.edgesBegin(row); edge != graph.edgesEnd(row); ++edge)
            result[{row, edge.alter()}] = edge.value();
    return result;
}

// One node set of n nodes "0".."n-1" and one graph with the given cells.
jni::MetaMatrix matrixOf(int n, const std::map<std::pair<int, int>, float>& entries)
{
    // This network is destroyed on return, while the callers go on using the matrix that was set
    // from it.
    Network network;
    const kvr::NodeSetID agent(kvr::NodeSetType("agent"), "agent");
    network.addNodeSet(agent, n);
    // Source and target are the same node set, so the graph is square. As that set is also the
    // sole one in the network, its first node sits at position 0 and a cell (r, c) given here
    // appears at (r, c) in the meta-matrix too.
    auto graph = network.addGraph(kvr::GraphID(agent, agent, "g"));
    for (const auto& entry : entries) graph->setEdge(entry.first.first, entry.first.second, entry.second);
    jni::MetaMatrix matrix;
    matrix.set(network);
    return matrix;
}

}  // namespace

class JniAlgorithmMetaMatrix : public JvmTest {};

// Nodes take up rows and columns even when no graph mentions them: the size comes from the node
// sets, not from the edges. With no edges at all, the isolates are the full range of positions in
// ascending order.
TEST_F(JniAlgorithmMetaMatrix, NodesetsWithoutGraphsAreAllIsolates)
{
    jni::MetaMatrix matrix;
    // Passing null instead of a graph array selects no particular graphs; the tests with the
    // "algorithm" fixture show that all of its graphs then take part.
    jni::getMetaMatrix(env, fixture(env, "nodesetsOnly", ""), nullptr, matrix);
    EXPECT_EQ(matrix.rows(), 5);
    EXPECT_EQ(matrix.cols(), 5);
    EXPECT_TRUE(cells(matrix).empty());
    std::vector<int> isolates;
    matrix.computeIsolates(isolates);
    EXPECT_EQ(isolates, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(JniAlgorithmMetaMatrix, GraphsSumAndASelfLoopAloneIsAnIsolate)
{
    // agent a, b, c then knowledge k1, k2 at 3 and 4: g1 (0,0)=1, (1,2)=1;
    // g2 (1,2)=2, (2,1)=1; ak (0, 3+1)=5.
    jni::MetaMatrix matrix;
    jni::getMetaMatrix(env, fixture(env, "algorithm", ""), nullptr, matrix);
    // Cells at the same place are added: (1,2) is 1 from g1 plus 2 from g2, so 3. Graph ak counts
    // its columns within knowledge, so its column 1 is moved by the three agent nodes to column 4.
    const std::map<std::pair<int, int>, float> expected{{{0, 0}, 1.0f}, {{1, 2}, 3.0f}, {{2, 1}, 1.0f}, {{0, 4}, 5.0f}};
    EXPECT_EQ(cells(matrix), expected);
    // The self-loop at (0,0) does not make the matrix diagonal, as three other cells lie off the
    // diagonal.
    EXPECT_FALSE(matrix.matrixProperties.diagonal);
    std::vector<int> isolates;
    matrix.computeIsolates(isolates);
    // Position 3 (k1) has no edge in either direction. Position 4 (k2) has no outgoing edge but
    // receives the 5 from node 0, so incoming edges are enough to keep a node from being an
    // isolate. Node 0 has a self-loop, but its edge to 4 connects it.
    EXPECT_EQ(isolates, std::vector<int>{3});

    // Only g1: node 0 has nothing but its self-loop.
    jobject metaMatrix = fixture(env, "algorithm", "");
    jobject g1 = jvm_test::callObject(env, metaMatrix, "findGraph",
                                      "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/Graph;",
                                      jvm_test::javaString(env, "g1"));
    // NewObjectArray puts its last argument into every slot, so this one-element array already
    // holds g1 and needs no separate store.
    jobjectArray graphs = env->NewObjectArray(1, jvm_test::findClass(env, "ulv/brenn/pellan/metamatrix/Graph"), g1);
    jni::MetaMatrix one;
    jni::getMetaMatrix(env, metaMatrix, graphs, one);
    // With a graph array given, the matrix covers the node sets those graphs use: g1 runs from
    // agent to agent, so the two knowledge nodes drop out and 3 of the 5 rows remain.
    EXPECT_EQ(one.rows(), 3);
    // The vector still holds {3} from the first half of the test. Expecting exactly {0} below also
    // checks that computeIsolates replaces the old contents instead of appending to them.
    one.computeIsolates(isolates);
    EXPECT_EQ(isolates, std::vector<int>{0});
}

TEST(JniAlgorithmMetaMatrixSymmetrize, IntersectInAnyCaseElseUnionBothWithTheLargerValue)
{
    // Nodes 0 and 1 are linked both ways with unequal values, 2 and 5, while 1 to 2 runs one way.
    // The first pair shows which value wins, and the single edge tells the two methods apart.
    const std::map<std::pair<int, int>, float> input{{{0, 1}, 2.0f}, {{1, 0}, 5.0f}, {{1, 2}, 4.0f}};
    const std::map<std::pair<int, int>, float> intersection{{{0, 1}, 5.0f}, {{1, 0}, 5.0f}};
    // Union keeps the one-way edge and mirrors it, so (2,1) appears with the 4 of (1,2).
    // Intersection drops it, because its opposite cell is empty. In both results the pair 0 and 1
    // takes the larger value, 5.
    const std::map<std::pair<int, int>, float> unionOf{
        {{0, 1}, 5.0f}, {{1, 0}, 5.0f}, {{1, 2}, 4.0f}, {{2, 1}, 4.0f}};
    for (const char* method : {"intersect", "INTERSECT", "Intersect"}) {
        // A fresh matrix for each spelling, since symmetrize changes the matrix in place and a
        // second run would start from an already symmetric one.
        jni::MetaMatrix matrix = matrixOf(3, input);
        matrix.symmetrize(method);
        EXPECT_EQ(cells(matrix), intersection) << method;
        EXPECT_TRUE(matrix.matrixProperties.symmetric);
    }
    // A name that is not "intersect" is no error: the empty text and an unknown word act like
    // "union".
    for (const char* method : {"union", "", "foo"}) {
        jni::MetaMatrix matrix = matrixOf(3, input);
        matrix.symmetrize(method);
        EXPECT_EQ(cells(matrix), unionOf) << method;
        EXPECT_TRUE(matrix.matrixProperties.symmetric);
    }
}

TEST(JniAlgorithmMetaMatrixIsolates, CombineIsolatesGroupsThemAndRenumbers)
{
    // Position 1 is isolated: groups 5, 5, 7 become 1, 1, 2, then 1, 0, 2, then 1, 2, 3.
    jni::MetaMatrix withIsolate = matrixOf(3, {{{0, 2}, 1.0f}});
    // One group number per node position: positions 0 and 1 start in group 5 and position 2 in
    // group 7. The call below rewrites these numbers in place.
    kvr::graphalgs::Partition partition(std::vector<int>{5, 5, 7});
    withIsolate.combineIsolates(partition);
    EXPECT_EQ(partition.groupOf, (std::vector<int>{1, 2, 3}));

    // The chain 0, 1, 2 leaves no node isolated, so no group is split off and the same input is
    // merely renumbered from 1 in order of appearance: 5 becomes 1 and 7 becomes 2.
    jni::MetaMatrix connected = matrixOf(3, {{{0, 1}, 1.0f}, {{1, 2}, 1.0f}});
    kvr::graphalgs::Partition renumbered(std::vector<int>{5, 5, 7});
    connected.combineIsolates(renumbered);
    EXPECT_EQ(renumbered.groupOf, (std::vector<int>{1, 1, 2}));

    // A partition shorter than the matrix is refused, not written past.
    kvr::graphalgs::Partition shorter(std::vector<int>{5});
    // The matrix from the first part has 3 nodes and this partition 1 position. The length has to
    // match because the group numbers are looked up and written by node position.
    EXPECT_EQ(failureOf([&] { withIsolate.combineIsolates(shorter); }),
              "The partition has 1 positions but the meta-matrix has 3 nodes.");
}

TEST_F(JniAlgorithmMetaMatrix, NodeIndexOfAJavaNode)
{
    jobject metaMatrix = fixture(env, "algorithm", "");
    jni::MetaMatrix matrix;
    jni::getMetaMatrix(env, metaMatrix, nullptr, matrix);
    jobject knowledge = jvm_test::callObject(env, metaMatrix, "findNodeset",
                                             "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/Nodeset;",
                                             jvm_test::javaString(env, "knowledge"));
    jobject k1 = jvm_test::callObject(env, knowledge, "getNode", "(I)Lulv/brenn/pellan/metamatrix/OrgNode;", 0);
    // k1 is node 0 of knowledge, and knowledge starts after the three agent nodes: 3 + 0 = 3. The
    // answer is a position in the whole matrix, not within the node set.
    EXPECT_EQ(jni::getNodeIndex(env, matrix, k1), 3);

    // A node of a node set the matrix does not hold.
    jobject other = jvm_test::newObject(env, "ulv/brenn/pellan/metamatrix/Nodeset",
                                        "(Ljava/lang/String;Ljava/lang/String;)V", jvm_test::javaString(env, "other"),
                                        jvm_test::javaString(env, "resource"));
    jobject stray = jvm_test::callObject(env, other, "addNode", "(Ljava/lang/String;)Lulv/brenn/pellan/metamatrix/OrgNode;",
                                         jvm_test::javaString(env, "x"));
    // The node itself is valid and belongs to a node set, but that set is not part of the matrix,
    // so there is no position to add to. The text names both the node and its set.
    EXPECT_EQ(failureOf([&] { jni::getNodeIndex(env, matrix, stray); }),
              "Could not find the source node [x] in the nodeset: other");
}

TEST(JniAlgorithmMetaMatrixIndexMap, SubNetworkPositionsAndTheirErrors)
{
    Network net;
    const kvr::NodeSetID agent(kvr::NodeSetType("agent"), "agent");
    auto full = net.addNodeSet(agent, 4);  // nodes "1".."4"
    (void)full;
    Network sub;
    auto part = sub.addNodeSet(agent, 2);
    // The ids are set in reverse order and with gaps, so a map that merely counted positions would
    // give {0, 1} and fail below.
    part->setNodeId(0, "4");
    part->setNodeId(1, "2");
    jni::NodeIndexMap map;
    jni::computeNodeIndexMap(net, sub, map);
    ASSERT_EQ(map.size(), 1u);
    // The index is the position in the sub-network and the value is the position in the full one:
    // "4" is the last of four nodes, so 3, and "2" is the second, so 1. There is one such vector
    // per node set.
    EXPECT_EQ(map.begin()->second, (std::vector<int>{3, 1}));

    // The full network has the ids "1" to "4", so "9" cannot be matched.
    part->setNodeId(1, "9");
    EXPECT_EQ(failureOf([&] { jni::computeNodeIndexMap(net, sub, map); }),
              "B is not a subset of A, as this B node was not found in A: 9");
    sub.addNodeSet(kvr::NodeSetID(kvr::NodeSetType("knowledge"), "knowledge"), 1);
    // Puts back a valid id, so that the agent node set matches again and the missing knowledge
    // node set is what the next call reports.
    part->setNodeId(1, "2");
    EXPECT_EQ(failureOf([&] { jni::computeNodeIndexMap(net, sub, map); }),
              "The subnet is not a sub-network of net, because of the nodeset: knowledge");
}

TEST_F(JniAlgorithmMetaMatrix, MeasureExportVariantSplitsMatrixAndNodesets)
{
    // This variant fills two networks instead of one matrix: the summed graph goes to the first
    // and the node sets to the second, so each network lacks what the other one holds.
    Network matrixNetwork;
    Network nodesetNetwork;
    jni::getMetaMatrix(env, fixture(env, "algorithm", ""), matrixNetwork, nodesetNetwork);
    EXPECT_TRUE(matrixNetwork.nodeSets.empty());
    ASSERT_EQ(matrixNetwork.graphs.size(), 1u);
    const auto& graph = matrixNetwork.graphs.front();
    EXPECT_EQ(graph.id.id, "meta-matrix");
    // The graph spans agent and knowledge together, yet its id names agent as both source and
    // target. Rows and columns beyond the agent nodes therefore cannot be resolved through the id
    // alone.
    EXPECT_EQ(graph.id.type.source.id, "agent");
    EXPECT_EQ(graph.id.type.source.type, "agent");
    EXPECT_EQ(graph.id.type.target.id, "agent");
    const std::map<std::pair<int, int>, float> expected{{{0, 0}, 1.0f}, {{1, 2}, 3.0f}, {{2, 1}, 1.0f}, {{0, 4}, 5.0f}};
    EXPECT_EQ(cells(graph), expected);
    EXPECT_EQ(graph.rows(), 5);
    EXPECT_TRUE(nodesetNetwork.graphs.empty());
    ASSERT_EQ(nodesetNetwork.nodeSets.size(), 2u);
    // The last node set is knowledge with k1 and k2, as the order of the node sets matches the
    // order of positions in the matrix.
    EXPECT_EQ(nodesetNetwork.nodeSets.back().nodeIds.size(), 2u);
}
