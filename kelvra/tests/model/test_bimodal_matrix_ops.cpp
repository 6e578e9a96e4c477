// Building a bimodal matrix from a meta-network, writing it back, and the
// graph algorithms over it.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/bimodal_matrix.h"
#include "kelvra/model/network.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using Bimodal = kvr::BimodalMatrix<SF>;
using Net = CNetworkT<SF>;
namespace ga = kvr::graphalgs;

// Built on use: the library's node classes are themselves initialised at
// start-up, in an order this file cannot rely on.
kvr::NodeSetID Ag()
{
    return kvr::NodeSetID(kvr::Agent, "agent");
}
kvr::NodeSetID Kn()
{
    return kvr::NodeSetID(kvr::Knowledge, "knowledge");
}

// agent (2 nodes) then knowledge (3 nodes); agent x agent and agent x knowledge.
Net agentsKnowledge()
{
    // Node sets go in as agent, then knowledge. A unimodal matrix keeps that order, so ann and bob
    // become 0 and 1, and k1 to k3 become 2 to 4. The expected strings below depend on this
    // numbering, so a node set added before these two would shift them all.
    Net net;
    net.id = "net";
    auto a = net.addNodeSet(Ag(), 2);
    a->setNodeId(0, "ann");
    a->setNodeId(1, "bob");
    auto k = net.addNodeSet(Kn(), 3);
    k->setNodeId(0, "k1");
    k->setNodeId(1, "k2");
    k->setNodeId(2, "k3");
    net.addGraph(kvr::GraphID(Ag(), Ag(), "agent x agent"))->setEdge(0, 1, 1.0f);
    auto ak = net.addGraph(kvr::GraphID(Ag(), Kn(), "agent x knowledge"));
    ak->setEdge(0, 2, 3.0f);
    ak->setEdge(1, 0, 1.0f);
    return net;
}

// Walks the stored entries row by row, so a stored zero shows up as "r,c=0" while a cell that was
// never set does not. Taking the base graph by reference lets the same helper print a bimodal
// matrix and the graphs of a network.
std::string entries(const SF& graph)
{
    std::ostringstream out;
    out << graph.rows() << "x" << graph.cols() << ":";
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it)
            out << " " << r << "," << it.alter() << "=" << it.value();
    return out.str();
}

std::vector<std::string> nodeIds(const CNodeSet& set)
{
    return std::vector<std::string>(set.nodeIds.begin(), set.nodeIds.end());
}

}  // namespace

// Goes from network to one square matrix and back, which checks that the block offsets added by
// setUnimodal are taken off again by get.
TEST(BimodalMatrixOps, UnimodalRoundTrip)
{
    const Net net = agentsKnowledge();
    Bimodal m;
    m.setUnimodal(net);
    EXPECT_TRUE(m.unimodal());
    EXPECT_EQ(std::string(m.id.id), "net");
    // Knowledge starts at index 2, after the two agents. The agent x knowledge edge 0,2 therefore
    // lands at 0,4 and 1,0 lands at 1,2, while the agent x agent edge keeps its place at 0,1.
    EXPECT_EQ(entries(m), "5x5: 0,1=1 0,4=3 1,2=1");
    ASSERT_EQ(m.rowNodesets.size(), 2u);
    EXPECT_EQ(std::string(m.rowNodesets[0].id.id), "agent");
    EXPECT_EQ(std::string(m.rowNodesets[1].id.id), "knowledge");

    // rowNodes is the flat list over all row node sets, in matrix order; the test builds it
    // explicitly before reading it.
    m.createNodes();
    EXPECT_EQ(nodeIds(m.rowNodes), (std::vector<std::string>{"ann", "bob", "k1", "k2", "k3"}));
    EXPECT_EQ(std::string(m.rowNodes.id.id), "row nodes");
    EXPECT_EQ(std::string(m.columnNodes.id.id), "col nodes");

    Net back;
    m.get(back);
    ASSERT_EQ(back.nodeSets.size(), 2u);
    ASSERT_EQ(back.graphs.size(), 2u);  // the empty knowledge x agent / knowledge x knowledge blocks give none
    EXPECT_EQ(std::string(back.graphs.front().id.id), "agent x agent");
    EXPECT_EQ(entries(back.graphs.front()), "2x2: 0,1=1");
    EXPECT_EQ(std::string(back.graphs.back().id.id), "agent x knowledge");
    EXPECT_EQ(entries(back.graphs.back()), "2x3: 0,2=3 1,0=1");
    EXPECT_EQ(nodeIds(back.nodeSets.back()), (std::vector<std::string>{"k1", "k2", "k3"}));
}

TEST(BimodalMatrixOps, BimodalRoundTripAndUnimodalOnlyOperations)
{
    const Net net = agentsKnowledge();
    kvr::netalgs::NodesetIdSet rows;
    rows.add(Ag());
    Bimodal m;
    // The rows come from the id set and the columns from the target of the listed graph, which
    // gives 2 agents x 3 knowledge nodes. The agent x agent graph is not listed, so its edge 0,1
    // is absent from the result.
    m.setBimodal(net, rows, {kvr::GraphID(Ag(), Kn(), "agent x knowledge")}, ga::UNION_SUM);
    EXPECT_FALSE(m.unimodal());
    EXPECT_EQ(entries(m), "2x3: 0,2=3 1,0=1");

    // The three calls below use one index for both a row and a column, which only makes sense when
    // both sides hold the same nodes. The text taken here shows that a 2x3 matrix comes through
    // them untouched.
    const std::string before = entries(m);
    m.symmetrize(ga::SYMMETRIZE_MAXIMUM);
    m.removeNodes({0});
    m.subMatrix({1});
    EXPECT_EQ(entries(m), before);  // nothing on a bimodal matrix

    Net back;
    m.get(back);
    ASSERT_EQ(back.graphs.size(), 1u);
    EXPECT_EQ(entries(back.graphs.front()), before);

    // No graphs: rows only, no columns.
    m.setBimodal(net, rows, {}, ga::UNION_SUM);
    // The same object is filled a second time, so these sizes also show that the three columns of
    // the first fill are gone.
    EXPECT_EQ(m.rows(), 2);
    EXPECT_EQ(m.cols(), 0);
}

TEST(BimodalMatrixOps, UnimodalSymmetrizeAndRemoveNodes)
{
    const Net net = agentsKnowledge();
    Bimodal m;
    m.setUnimodal(net);
    // Each edge exists in one direction only, so the maximum of the pair is the value itself:
    // 0,4=3 gains 4,0=3.
    m.symmetrize(ga::SYMMETRIZE_MAXIMUM);
    EXPECT_TRUE(m.matrixProperties.symmetric);
    EXPECT_EQ(entries(m), "5x5: 0,1=1 0,4=3 1,0=1 1,2=1 2,1=1 4,0=3");
    // Drops bob (1) and k2 (3) from rows and columns at once. The survivors 0, 2 and 4 are
    // renumbered 0, 1 and 2, so 0,4=3 becomes 0,2=3, and the edges that touched bob disappear.
    m.removeNodes({1, 3});
    EXPECT_EQ(entries(m), "3x3: 0,2=3 2,0=3");
    ASSERT_EQ(m.rowNodesets.size(), 2u);
    // The node sets have to shrink together with the matrix, or indices and node ids would no
    // longer match.
    EXPECT_EQ(nodeIds(m.rowNodesets[1]), (std::vector<std::string>{"k1", "k3"}));
    EXPECT_TRUE(m.unimodal());
    // Unlike removeNodes, the list names the nodes to keep. Old index 2 becomes 1, so 0,2=3 turns
    // into 0,1=3.
    m.subMatrix({0, 2});
    EXPECT_EQ(entries(m), "2x2: 0,1=3 1,0=3");
}

TEST(BimodalMatrixOps, IncompatibleNodeSetsRefuseToWriteBack)
{
    Bimodal m;
    // Both sides carry the same node-set id, agent, but hold different nodes, ann against bob, so
    // the clash lies in the node lists alone.
    CNodeSet rows(Ag(), 0);
    rows.append(kvr::string_lowercase("ann"));
    CNodeSet cols(Ag(), 0);
    cols.append(kvr::string_lowercase("bob"));
    m.rowNodesets.assign(1, rows);
    m.columnNodesets.assign(1, cols);
    // The base resize sets the dimensions only. The two-argument resize of the bimodal matrix
    // would replace the node sets just assigned.
    m.SF::resize(1, 1, 0);
    Net net = agentsKnowledge();
    try {
        // get must throw before it touches the network; the target already holds two graphs so
        // that a partial write would show in the count.
        m.get(net);
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "The row and column nodesets are not compatible");
    }
    EXPECT_EQ(net.graphs.size(), 2u);  // unchanged
}

TEST(BimodalMatrixOps, DefaultIds)
{
    Bimodal m;
    m.resize(2, 3);
    m.setDefaultNodesetIds();
    EXPECT_EQ(std::string(m.id.id), "unknown");
    EXPECT_EQ(std::string(m.id.type.source.id), "row nodes");
    EXPECT_EQ(std::string(m.id.type.target.id), "column nodes");
    // The resize has to come before the copy, because it puts separate default row and column sets
    // back. Once both sides hold equal sets, the default id is the shared "nodes".
    m.resize(2, 2);
    m.columnNodesets = m.rowNodesets;
    m.setDefaultNodesetIds();
    EXPECT_EQ(std::string(m.id.type.source.id), "nodes");
}

TEST(BimodalMatrixOps, TransposeRoundTripAndGraphAlgorithms)
{
    Bimodal m;
    m.resize(2, 3);
    m.setEdge(0, 2, 3.0f);
    m.setEdge(1, 0, 0.0f);  // a stored zero stays stored
    m.matrixProperties.binary = true;

    Bimodal t;
    // The matrix-level transpose moves 0,2=3 to 2,0 and the stored zero from 1,0 to 0,1, and
    // carries the flags over. The target's row set keeps the default name "row nodes" and takes
    // its length from the three source columns.
    matrix::transpose(m, t);
    EXPECT_EQ(entries(t), "3x2: 0,1=0 2,0=3");
    EXPECT_TRUE(t.matrixProperties.binary);
    EXPECT_EQ(std::string(t.rowNodesets.front().id.id), "row nodes");
    EXPECT_EQ(t.rowNodesets.front().nodeIds.size(), 3u);
    Bimodal back;
    matrix::transpose(t, back);
    EXPECT_EQ(entries(back), entries(m));

    m.id = kvr::GraphID(Ag(), Kn(), "ak");
    // The graph-level transpose also swaps source and target of the id, so knowledge becomes the
    // source. It writes into t, which still holds the earlier result.
    ga::transpose(m, t);
    EXPECT_EQ(std::string(t.id.type.source.id), "knowledge");
    EXPECT_EQ(entries(t), "3x2: 0,1=0 2,0=3");

    // Pairwise union and intersection, sub-graph and dichotomisation.
    Bimodal other;
    other.resize(2, 3);
    other.setEdge(0, 2, 1.0f);
    other.setEdge(1, 1, 5.0f);
    Bimodal u;
    // Only 0,2 is present in both inputs and sums to 3 + 1 = 4. Entries found on one side are
    // taken as they are, including the stored zero at 1,0.
    ga::unionGraph(m, other, ga::UNION_SUM, u);
    EXPECT_EQ(entries(u), "2x3: 0,2=4 1,0=0 1,1=5");
    EXPECT_EQ(u.columnNodesets.front().nodeIds.size(), 3u);
    SD ud;
    // Only 0,2 is stored in both, and the minimum of 3 and 1 is 1. The result type may differ from
    // the inputs: float graphs go in, a double graph comes out.
    ga::intersectGraph(m, other, ga::UNION_MINIMUM, ud);
    EXPECT_EQ(ud.edges.nonZeros(), 1u);
    EXPECT_EQ(ud.getEdgeValue(0, 2), 1.0);

    Bimodal sub;
    // Keeps row 1 and columns 1 and 2 and renumbers them from 0, so 1,1=5 becomes 0,0=5.
    ga::subgraph(u, {1}, {1, 2}, sub);
    EXPECT_EQ(entries(sub), "1x2: 0,0=5");
    EXPECT_EQ(sub.rowNodesets.front().nodeIds.size(), 1u);
    // Works in place: 5 passes the limit of 4.5 and becomes 1, while 4 and the stored 0 fail it
    // and are removed rather than set to zero.
    ga::dichotomize(u, ga::GREATER_THAN, 4.5);
    EXPECT_EQ(entries(u), "2x3: 1,1=1");

    CDenseGraphT<float, float> dense(3, 4);
    // The two numbers are the row and column offset in the target: 0,2 lands at 1,3 and 1,1 at
    // 2,2. With row offset 2 the two source rows would need four target rows, but there are three,
    // so the last call is refused.
    EXPECT_TRUE(ga::copyGraph(other, 1, 1, dense));
    EXPECT_EQ(dense(1, 3), 1.0f);
    EXPECT_EQ(dense(2, 2), 5.0f);
    EXPECT_FALSE(ga::copyGraph(other, 2, 0, dense));

    std::int64_t edges = 0, selfLoops = 0;
    EXPECT_EQ(kvr::graphmeasures::edgeCount(other, edges, selfLoops), 2);
}
