// Dense graphs: the exact text of dump, dumpCSV, dumpDL and the stream
// output (hand-worked from the text and DL layouts), the same text as a
// sparse graph with the same cells, and the conversions from sparse graphs.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

using DenseFloat = CDenseGraphT<float, float>;
using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;

namespace {

// Source and target get different node-set types, agent and task. Tests that expect a one-mode
// graph therefore rely on the ids being equal, not the types.
kvr::GraphID graphId(const std::string& source, const std::string& target, const std::string& id)
{
    return kvr::GraphID(kvr::NodeSetID(kvr::NodeSetType("agent"), kvr::string_lowercase(source)),
                        kvr::NodeSetID(kvr::NodeSetType("task"), kvr::string_lowercase(target)),
                        kvr::string_lowercase(id));
}

enum class Text { DUMP, CSV, DL };

// One entry point for the three text forms, so a sparse and a dense graph can be run through the
// same loop.
template <class G>
std::string textOf(const G& g, Text kind, bool header)
{
    std::ostringstream s;
    switch (kind) {
        case Text::DUMP:
            g.dump(s, header);
            break;
        case Text::CSV:
            g.dumpCSV(s, header);
            break;
        case Text::DL:
            g.dumpDL(s, header);
            break;
    }
    return s.str();
}

// Values are held as double and turned into the cell type of each graph by the caller's two
// functions, because the sparse and dense types may differ.
struct Cell {
    int row, col;
    double value;
};

// A sparse and a dense graph of the same id, flags and cells give the same
// head and body in all three forms.
template <class S, class D, class MakeS, class MakeD>
void expectSameText(const std::string& name, MakeS makeSparseValue, MakeD makeDenseValue)
{
    // Row 1 stays empty and column 3 is used twice, so the comparison covers an empty row as well
    // as cells that exist only in the wider shape.
    const std::vector<Cell> cells = {{0, 1, 2}, {0, 3, 5}, {2, 0, 1}, {2, 3, 3}};
    // Two flags, two targets and two widths give 8 pairs of graphs, each compared in 3 forms with
    // and without header. "People" equals the source "people" apart from case, so with 3 columns
    // that pair is one-mode, and with 4 columns it is not square.
    for (const bool binary : {false, true})
        for (const char* target : {"People", "tasks"})
            for (const int cols : {3 + 1, 3}) {
                S sparse(graphId("people", target, "g"), 3, cols);
                D dense(graphId("people", target, "g"), 3, cols);
                for (const Cell& c : cells) {
                    // With 3 columns the cells 0,3 and 2,3 lie outside the graph and must be
                    // skipped for both graphs alike.
                    if (c.col >= cols) continue;
                    sparse.setEdge(c.row, c.col, makeSparseValue(c.value));
                    dense.setEdge(c.row, c.col, makeDenseValue(c.value));
                }
                sparse.matrixProperties.binary = binary;
                dense.matrixProperties.binary = binary;
                // Both graphs get the same property, so a header that writes properties has the
                // same input on either side.
                sparse.properties.add(kvr::string_lowercase("color"), CData(std::string("red")));
                dense.properties.add(kvr::string_lowercase("color"), CData(std::string("red")));
                for (const Text kind : {Text::DUMP, Text::CSV, Text::DL})
                    for (const bool header : {false, true})
                        EXPECT_EQ(textOf(sparse, kind, header), textOf(dense, kind, header))
                            << name << " binary " << binary << " target " << target << " cols " << cols
                            << " form " << static_cast<int>(kind) << " header " << header;
            }
}

}  // namespace

TEST(DenseGraph, DumpAndStreamOutputWriteEveryCell)
{
    // Cells left unset are written as 0, since a dense graph prints the full grid. The stream
    // operator gives the same text as dump without a header.
    DenseFloat g(2, 2);
    g(0, 0) = 1.0f;
    g(1, 1) = 2.5f;
    EXPECT_EQ(textOf(g, Text::DUMP, false), "1 0\n0 2.5\n");
    EXPECT_EQ(textOf(g, Text::CSV, false), "1,0\n0,2.5\n");
    std::ostringstream s;
    s << g;
    EXPECT_EQ(s.str(), "1 0\n0 2.5\n");

    // The Type line is built from the node-set ids a and b, not from their types.
    DenseFloat h(graphId("a", "b", "g"), 2, 2);
    EXPECT_EQ(textOf(h, Text::DUMP, true),
              "Id     : g\nType   : a x b\nDim    : 2 x 2\nEdges  :\n0 0\n0 0\n");
}

TEST(DenseGraph, DumpDLListsTheNonzeroCells)
{
    // The ids p and P are equal without regard to case and the graph is square, which selects the
    // one-mode EDGELIST1. Cells are counted from 1, so 0,1 is written as "1 2 2.5".
    DenseFloat g(graphId("p", "P", "g"), 3, 3);
    g(0, 1) = 2.5f;
    g(2, 0) = 1.0f;
    EXPECT_EQ(textOf(g, Text::DL, true), "DL\nFORMAT = EDGELIST1\nN  = 3\nNM = 1\nDATA:\n1 2 2.5\n3 1 1\n");
    // The binary flag switches from an edge list to a node list. Values are dropped and each row
    // gets a line, so the empty row 2 appears with nothing after its tab.
    g.matrixProperties.binary = true;
    EXPECT_EQ(textOf(g, Text::DL, true),
              "DL\nFORMAT = NODELIST1\nN  = 3\nNM = 1\nDATA:\n1\t2,\n2\t\n3\t1,\n");

    // Different ids make it two-mode even though it is square; the size is still written as a
    // single N.
    DenseFloat b(graphId("p", "q", "g"), 3, 3);
    b(1, 2) = 4.0f;
    EXPECT_EQ(textOf(b, Text::DL, true), "DL\nFORMAT = EDGELIST2\nN  = 3\nNM = 1\nDATA:\n2 3 4\n");

    // The bit matrix is always binary.
    CDenseGraphT<bool, float> bits(graphId("p", "q", "g"), 2, 3);
    // No flag is set here, yet the node-list form is chosen. The 2x3 shape brings the separate NR
    // and NC lines.
    bits.setEdge(0, 2, true);
    EXPECT_EQ(textOf(bits, Text::DL, true),
              "DL\nFORMAT = NODELIST2\nNR = 2\nNC = 3\nNM = 1\nDATA:\n1\t3,\n2\t\n");
    EXPECT_EQ(textOf(bits, Text::DUMP, false), "0 0 1\n0 0 0\n");
}

TEST(DenseGraph, SameCellsGiveTheSameTextAsTheSparseGraph)
{
    // The same cells are run through several value types, since number formatting may differ from
    // one type to another while sparse and dense must still agree.
    expectSameText<SparseFloat, DenseFloat>(
        "float", [](double v) { return float(v); }, [](double v) { return float(v); });
    // Dividing by 3 gives values such as 5/3 without a short decimal form, so both graphs also
    // have to print with the same precision.
    expectSameText<CSparseGraphT<double, double, SparseMatrixT<double> >, CDenseGraphT<double, double> >(
        "double", [](double v) { return v / 3; }, [](double v) { return v / 3; });
    expectSameText<CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> >,
                   CDenseGraphT<unsigned int, unsigned int> >(
        "unsigned", [](double v) { return unsigned(v); }, [](double v) { return unsigned(v); });
    expectSameText<CSparseGraphT<bool, bool, SparseMatrixT<bool> >, CDenseGraphT<bool, float> >(
        "bool", [](double) { return true; }, [](double) { return true; });
    // The sparse side holds int edges and the dense side float edges. The cell values are whole
    // numbers, so both types can represent them exactly.
    expectSameText<CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > >,
                   CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >(
        "attributed", [](double v) { return CAttributeEdge<int>(int(v)); },
        [](double v) { return CAttributeEdge<float>(float(v)); });
}

TEST(DenseGraph, SetEdgesFromSparseCopiesStoredEntriesAndTakesTheSize)
{
    SparseFloat source(graphId("s", "t", "source"), 2, 5);
    source.setEdge(0, 4, 1.5f);
    source.setEdge(1, 1, 0.0f);  // stored zero: the cell stays zero
    // NaN compares unequal to zero, so it counts as an edge in the dense graph, unlike the stored
    // zero next to it.
    source.setEdge(1, 2, std::numeric_limits<float>::quiet_NaN());

    DenseFloat target(graphId("x", "y", "target"), 3, 3);
    // This cell lies in row 2, which the 2x5 result no longer has. It makes the target non-empty
    // before the conversion.
    target(2, 2) = 9.0f;
    target.properties.add(kvr::string_lowercase("color"), CData(std::string("red")));
    target.matrixProperties.symmetric = true;
    // Size and cells come from the source, while the target keeps its own id, properties and
    // flags. Code that wants those carried over has to copy them itself.
    EXPECT_TRUE(target.setEdges(source));
    ASSERT_EQ(target.rows(), 2);
    ASSERT_EQ(target.cols(), 5);
    EXPECT_EQ(target(0, 4), 1.5f);
    EXPECT_EQ(target(1, 1), 0.0f);
    EXPECT_FALSE(target.isEdge(1, 1));
    EXPECT_TRUE(std::isnan(target(1, 2)));
    EXPECT_EQ(target.id.id, "target");
    EXPECT_EQ(target.properties.size(), 1u);
    EXPECT_TRUE(target.matrixProperties.symmetric);

    // Into the bit matrix: a NaN sets the bit, the stored zero does not.
    CDenseGraphT<bool, float> bits;
    EXPECT_TRUE(bits.setEdges(source));
    EXPECT_EQ(textOf(bits, Text::DUMP, false), "0 0 0 0 1\n0 0 1 0 0\n");
    // Starts as 1x1, so copying between two bit matrices must also resize the target before the
    // bits are taken over.
    CDenseGraphT<bool, float> bitsCopy(1, 1);
    EXPECT_TRUE(bitsCopy.setEdges(bits));
    EXPECT_EQ(textOf(bitsCopy, Text::DUMP, false), "0 0 0 0 1\n0 0 1 0 0\n");

    // Double cells from the double sparse graph; float cells from a dense
    // float graph take its nonzero cells.
    CSparseGraphT<double, double, SparseMatrixT<double> > sd(1, 2);
    sd.setEdge(0, 1, 0.1);
    CDenseGraphT<double, double> dd;
    EXPECT_TRUE(dd.setEdges(sd));
    EXPECT_EQ(dd(0, 1), 0.1);
    DenseFloat copy;
    // The dense target now acts as source, and its NaN cell has to pass the nonzero test once more
    // to reach the copy.
    EXPECT_TRUE(copy.setEdges(target));
    EXPECT_EQ(copy(0, 4), 1.5f);
    EXPECT_TRUE(std::isnan(copy(1, 2)));
}

TEST(DenseGraph, UnimodalCopiesAndFileErrors)
{
    // One-mode needs both equal ids, compared without case, and a square shape; the next two lines
    // break one condition each.
    EXPECT_TRUE(DenseFloat(graphId("Agent", "agent", "g"), 3, 3).unimodal());
    EXPECT_FALSE(DenseFloat(graphId("Agent", "agent", "g"), 3, 4).unimodal());
    EXPECT_FALSE(DenseFloat(graphId("agent", "task", "g"), 3, 3).unimodal());

    DenseFloat g(graphId("a", "b", "g"), 1, 2);
    g(0, 1) = 2.0f;
    g.matrixProperties.binary = true;
    // Copies own their cells: writing 0,0 in the copy leaves g at zero. Flags and id are copied
    // along.
    DenseFloat copy(g);
    copy(0, 0) = 1.0f;
    EXPECT_EQ(g(0, 0), 0.0f);
    EXPECT_TRUE(copy.matrixProperties.binary);
    EXPECT_EQ(copy.id.id, "g");

    // Returns the text of a kvr_exception, or a marker when nothing is thrown, so a missing
    // exception shows up as a plain string mismatch. An exception of another type passes through
    // and fails the test.
    auto message = [&](auto f) {
        try {
            f();
        } catch (const kvr_exception& e) {
            return std::string(e.what());
        }
        return std::string("<no exception>");
    };
    EXPECT_EQ(message([&] { g.save("", kvr::TEXT); }), "No filename specified.");
    // A file name is given here so that the check for an empty name passes and the file type is
    // what gets rejected.
    EXPECT_EQ(message([&] { g.save("x", kvr::JSON); }), "Invalid file type.");
    EXPECT_EQ(message([&] { g.load("", kvr::PAJEK); }), "No filename specified.");
}
