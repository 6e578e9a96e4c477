// The graphs that stand for several graphs of a meta-network: the bimodal
// matrix and the meta matrix. Their own unimodal() decides what the graph
// code does through the virtual call (here: the DL format), and the graphs
// read their entries like those of a float graph.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kelvra/model/bimodal_matrix.h"
#include "kelvra/model/meta_matrix.h"

namespace {

using FloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DoubleGraph = CSparseGraphT<double, double, SparseMatrixT<double> >;
using Bimodal = kvr::BimodalMatrix<FloatGraph>;
using MetaMatrix = velk::utils::MetaMatrixT<FloatGraph>;

// Starts with no nodes and appends, so the node order is exactly the order of the list. The cases
// below rely on that, since order is part of the comparison.
CNodeSet nodeSet(const char* type, const char* id, const std::vector<const char*>& nodes)
{
    CNodeSet result(kvr::NodeSetID(kvr::NodeSetType(type), kvr::string_lowercase(id)), 0);
    for (const char* node : nodes) result.append(kvr::string_lowercase(node));
    return result;
}

// Takes the interface type on purpose: dumpDL then reaches unimodal() of the actual object, and
// the FORMAT line reveals which answer it got.
std::string dl(const IGraph& graph)
{
    std::ostringstream out;
    graph.dumpDL(out, true);
    return out.str();
}

// Prints stored entries, zeros included, so a copy that dropped a stored zero would give a
// different string.
template <class G>
std::string entries(const G& graph)
{
    std::ostringstream out;
    out << graph.rows() << "x" << graph.cols() << ":";
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it)
            out << " " << r << "," << it.alter() << "=" << it.value();
    return out.str();
}

// A graph whose own node-set ids differ, so that the graph's own rule would
// call it bimodal.
template <class G>
void fillTwoModeIds(G& graph)
{
    graph.id = kvr::GraphID(kvr::NodeSetID(kvr::Unknown, "row nodes"), kvr::NodeSetID(kvr::Unknown, "column nodes"),
                            "m");
}

}  // namespace

TEST(BimodalMatrix, NewMatrixIsEmpty)
{
    // A new matrix has no node sets at all, not even the default ones that resize creates, and its
    // flat node lists have empty ids.
    const Bimodal m;
    EXPECT_EQ("0x0:", entries(m));
    EXPECT_TRUE(m.rowNodesets.empty());
    EXPECT_TRUE(m.columnNodesets.empty());
    EXPECT_EQ("", std::string(m.rowNodes.id.id));
    EXPECT_TRUE(m.rowNodes.nodeIds.empty());
    EXPECT_EQ("", std::string(m.columnNodes.id.id));
    EXPECT_TRUE(m.matrixProperties == matrix::Properties());
}

TEST(BimodalMatrix, ResizeReplacesTheNodeSetsAndEmptiesTheMatrix)
{
    Bimodal m;
    // Gives the matrix a node set, an entry and a flag first, so that the checks after resize can
    // tell what is replaced from what is kept.
    m.rowNodesets.push_back(nodeSet("agent", "a", {"x"}));
    // The base resize leaves the node set above in place; the resize under test is the
    // two-argument one further down.
    m.FloatGraph::resize(1, 1, 0);
    m.setEdge(0, 0, 1.0f);
    m.matrixProperties.binary = true;

    m.resize(2, 3);
    EXPECT_EQ("2x3:", entries(m));
    ASSERT_EQ(1u, m.rowNodesets.size());
    EXPECT_EQ("row nodes", std::string(m.rowNodesets[0].id.id));
    EXPECT_EQ("unknown", std::string(m.rowNodesets[0].id.type));
    // The new set has one blank node id for each row; the old node x is gone.
    EXPECT_EQ(std::vector<kvr::string_lowercase>(2), m.rowNodesets[0].nodeIds);
    ASSERT_EQ(1u, m.columnNodesets.size());
    EXPECT_EQ("column nodes", std::string(m.columnNodesets[0].id.id));
    EXPECT_EQ(3u, m.columnNodesets[0].nodeIds.size());
    // Flags survive a resize, although the entries and node sets do not.
    EXPECT_TRUE(m.matrixProperties.binary);
}

TEST(BimodalMatrix, UnimodalFollowsTheNodeSetsThroughTheVirtualCall)
{
    struct Case {
        const char* name;
        std::vector<CNodeSet> columns;
        bool unimodal;
        const char* format;
    };
    // Node ids are compared without regard to case, but membership and order both count. Each
    // variant has three column nodes in total, so the shape stays 3x3 and cannot be what decides
    // the outcome.
    const std::vector<Case> cases = {
        {"same node sets", {nodeSet("agent", "A", {"a", "b"}), nodeSet("task", "T", {"t"})}, true, "EDGELIST1"},
        {"same node sets, other case", {nodeSet("agent", "a", {"A", "B"}), nodeSet("task", "t", {"T"})}, true,
         "EDGELIST1"},
        {"one node differs", {nodeSet("agent", "A", {"a", "c"}), nodeSet("task", "T", {"t"})}, false, "EDGELIST2"},
        {"other order", {nodeSet("task", "T", {"t"}), nodeSet("agent", "A", {"a", "b"})}, false, "EDGELIST2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bimodal m;
        fillTwoModeIds(m);
        m.rowNodesets = {nodeSet("agent", "A", {"a", "b"}), nodeSet("task", "T", {"t"})};
        m.columnNodesets.assign(c.columns.begin(), c.columns.end());
        // Sizes the matrix without replacing the node sets assigned just above.
        m.FloatGraph::resize(3, 3, 0);
        m.setEdge(0, 2, 2.5f);
        const IGraph& graph = m;
        EXPECT_EQ(c.unimodal, graph.unimodal());
        // DL counts from 1, so the entry 0,2 is written as "1 3". The size line is N = 3 in every
        // case because it follows the square shape, and only the FORMAT line changes with the
        // answer of unimodal().
        EXPECT_EQ(std::string("DL\nFORMAT = ") + c.format + "\nN  = 3\nNM = 1\nDATA:\n1 3 2.5\n", dl(graph));
    }
}

TEST(BimodalMatrix, GraphsTakeItsEntriesAndCopiesKeepItsNodeSets)
{
    Bimodal m;
    m.resize(2, 3);
    m.setEdge(0, 1, 1.5f);
    m.setEdge(1, 2, 0.0f);

    // Starts larger than the source to show that setEdges takes over the source's size, 2x3,
    // instead of writing into the existing 5x5.
    FloatGraph floats(5, 5);
    floats.setEdges(m);
    EXPECT_EQ("2x3: 0,1=1.5 1,2=0", entries(floats));
    DoubleGraph doubles;
    doubles.setEdges(m);
    EXPECT_EQ("2x3: 0,1=1.5 1,2=0", entries(doubles));

    // The source is changed after the copy is made, in its entries and in its node sets, so data
    // shared between the two would show up in the checks below.
    const Bimodal copy(m);
    m.setEdge(0, 0, 4.0f);
    m.rowNodesets.clear();
    EXPECT_EQ("2x3: 0,1=1.5 1,2=0", entries(copy));
    ASSERT_EQ(1u, copy.rowNodesets.size());
    EXPECT_EQ("row nodes", std::string(copy.rowNodesets[0].id.id));
}

TEST(MetaMatrix, AlwaysUnimodal)
{
    const MetaMatrix empty;
    EXPECT_TRUE(empty.nodesets.empty());
    EXPECT_EQ("", std::string(empty.nodes.id.id));
    EXPECT_TRUE(empty.nodes.nodeIds.empty());
    // Asks through the interface, as the graph code does, and even an empty matrix without node
    // sets answers yes.
    EXPECT_TRUE(static_cast<const IGraph&>(empty).unimodal());

    // Even with differing node-set ids and a non-square shape it writes the
    // one-mode format, where the plain graph writes the two-mode one.
    MetaMatrix m;
    fillTwoModeIds(m);
    // The base resize is used here to give the meta matrix a shape that is not square.
    m.FloatGraph::resize(2, 3, 0);
    m.setEdge(0, 2, 2.5f);
    // Copies only the graph part, id included, so the differing node-set ids now decide and the
    // answer turns to two-mode.
    FloatGraph plain(m);
    EXPECT_FALSE(plain.unimodal());
    EXPECT_EQ("DL\nFORMAT = EDGELIST2\nNR = 2\nNC = 3\nNM = 1\nDATA:\n1 3 2.5\n", dl(plain));
    // Same entries and same NR and NC lines as the plain graph. Only the format number differs,
    // since the size lines follow the shape and the format follows unimodal().
    EXPECT_EQ("DL\nFORMAT = EDGELIST1\nNR = 2\nNC = 3\nNM = 1\nDATA:\n1 3 2.5\n", dl(m));

    FloatGraph floats;
    floats.setEdges(m);
    EXPECT_EQ("2x3: 0,2=2.5", entries(floats));
}
