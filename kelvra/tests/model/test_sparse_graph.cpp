// Sparse graphs: the unimodal rule, file-operation errors, the exact text of
// dump, dumpCSV and dumpDL (hand-worked from the text and DL layouts),
// saving, node removal and the conversions between edge types.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"
#include "test_support/whole_file.h"

using FloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DoubleGraph = CSparseGraphT<double, double, SparseMatrixT<double> >;
using BoolGraph = CSparseGraphT<bool, bool, SparseMatrixT<bool> >;
using BoolFloatGraph = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using AttributedGraph = CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > >;
using UnionGraph =
    CSparseGraphT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                  kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                  SparseMatrixT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData> >;

namespace {

// The two node set types are fixed and differ, agent and task. Graphs built here can still be
// unimodal, which shows that only the ids of the node sets are compared.
kvr::GraphID graphId(const std::string& source, const std::string& target, const std::string& id)
{
    return kvr::GraphID(kvr::NodeSetID(kvr::NodeSetType("agent"), kvr::string_lowercase(source)),
                        kvr::NodeSetID(kvr::NodeSetType("task"), kvr::string_lowercase(target)),
                        kvr::string_lowercase(id));
}

using Entries = std::vector<std::pair<std::pair<int, int>, double> >;

// Every stored entry in row-major order, through the store's own walkers.
template <class M>
Entries entriesOf(const M& m)
{
    // The walk covers stored entries and not cells, so it shows what the dumps can't: whether a
    // zero is stored or just missing.
    Entries out;
    for (int r = 0; r < m.rows(); ++r)
        for (auto it = m.edgesBegin(r); it != m.edgesEnd(r); ++it)
            out.push_back({{r, it.alter()}, it.value()});
    return out;
}

// A boolean store keeps only columns, and being stored is the value, so each entry counts as 1.
// This overload is chosen only for an argument of exactly this store type; a graph derived from it
// would go to the template above.
Entries entriesOf(const SparseMatrixT<bool>& m)
{
    Entries out;
    for (int r = 0; r < m.rows(); ++r)
        for (auto it = m.edgesBegin(r); it != m.edgesEnd(r); ++it) out.push_back({{r, it->column}, 1.0});
    return out;
}

template <class G>
std::string dumpText(const G& g, bool header = false)
{
    // Every dump gets a new stream, so number formats are the defaults and nothing carries over
    // between calls.
    std::ostringstream s;
    g.dump(s, header);
    return s.str();
}

template <class G>
std::string dumpCSVText(const G& g, bool header = false)
{
    std::ostringstream s;
    g.dumpCSV(s, header);
    return s.str();
}

template <class G>
std::string dumpDLText(const G& g, bool header = true)
{
    std::ostringstream s;
    g.dumpDL(s, header);
    return s.str();
}

// Turns a kvr_exception into its message so that tests can compare texts. A call that doesn't
// throw gives a marker text, which makes the comparison fail with a readable result. Other
// exception types pass through and fail the test.
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "<no exception>";
}

std::string readFile(const std::string& name) { return test_support::readWholeFile(name); }

// A 3 x 3 graph over one node set with (0, 1) = 2.5 and (2, 0) = 1.
FloatGraph unimodalSample()
{
    // The ids differ only in case, so with 3 x 3 cells the graph is unimodal. The DL tests below
    // rely on that.
    FloatGraph g(graphId("people", "People", "g"), 3, 3);
    g.setEdge(0, 1, 2.5f);
    g.setEdge(2, 0, 1.0f);
    return g;
}

}  // namespace

TEST(SparseGraph, UnimodalNeedsTheSameNodeSetIgnoringCaseAndASquareMatrix)
{
    struct Case {
        std::string source, target;
        int rows, cols;
        bool unimodal;
    };
    // Both conditions are needed: equal ids with 3 x 4 cells fail, and so do 3 x 3 cells with
    // different ids. Two empty ids with 0 x 0 cells meet both.
    const Case cases[] = {
        {"Agent", "agent", 3, 3, true},
        {"Agent", "agent", 3, 4, false},
        {"agent", "task", 3, 3, false},
        {"", "", 0, 0, true},
    };
    for (const Case& c : cases) {
        FloatGraph g(graphId(c.source, c.target, "g"), c.rows, c.cols);
        EXPECT_EQ(g.unimodal(), c.unimodal) << c.source << " " << c.target << " " << c.rows << "x" << c.cols;
    }
}

TEST(SparseGraph, FileOperationErrorsTestTheNameFirstThenTheType)
{
    FloatGraph g(2, 2);
    EXPECT_EQ(errorOf([&] { g.save("", kvr::TEXT); }), "No filename specified.");
    EXPECT_EQ(errorOf([&] { g.save("x", kvr::JSON); }), "Invalid file type.");
    EXPECT_EQ(errorOf([&] { g.load("", kvr::PAJEK); }), "No filename specified.");
    EXPECT_EQ(errorOf([&] { g.load("x", kvr::VNA); }), "Invalid file type.");
    // A valid type reaches its reader or writer.
    EXPECT_EQ(errorOf([&] { g.load("x", kvr::TEXT); }), "Could not open the file: x");
    // The name is relative, so these load checks expect that the working directory has no file
    // "x".
    EXPECT_EQ(errorOf([&] { g.load("x", kvr::DL); }), "Could not open the file: x");
    // The UCINET writer adds ".##h" to the given name, and the message names the file it really
    // tried to open.
    EXPECT_EQ(errorOf([&] { g.save("/nonexistent-folder/x", kvr::UCINET); }),
              "Could not open the file: /nonexistent-folder/x.##h");
}

TEST(SparseGraph, DumpWritesEveryCellOfEveryRow)
{
    FloatGraph g(graphId("a", "b", "g"), 2, 3);
    g.setEdge(0, 1, 2.5f);
    EXPECT_EQ(dumpText(g), "0 2.5 0\n0 0 0\n");
    EXPECT_EQ(dumpCSVText(g), "0,2.5,0\n0,0,0\n");

    // A fresh stream formats floats with six significant digits, %g style.
    FloatGraph h(1, 4);
    // The three kinds of cell in this row: 1e7 needs more than six digits and turns to exponent
    // form, 1/3 is rounded to six digits, and the missing cell 2 and the stored zero in cell 3
    // both come out as 0.
    h.setEdge(0, 0, 1e7f);
    h.setEdge(0, 1, 1.0f / 3.0f);
    h.setEdge(0, 3, 0.0f);  // stored zero
    EXPECT_EQ(dumpText(h), "1e+07 0.333333 0 0\n");

    // A symmetric graph stores, and so writes, both cells.
    FloatGraph s(2, 2);
    s.matrixProperties.symmetric = true;
    s.setEdge(0, 1, 1.0f);
    s.setEdge(1, 0, 1.0f);
    EXPECT_EQ(dumpCSVText(s), "0,1\n1,0\n");
}

TEST(SparseGraph, DumpHeadListsIdTypeSizeAndOnlyNonEmptyCollections)
{
    // The "Type" line shows the ids of the node sets, not their types agent and task, and in the
    // letter case they were given.
    FloatGraph g(graphId("People", "Skills", "g1"), 2, 3);
    g.setEdge(1, 2, 4.0f);
    EXPECT_EQ(dumpText(g, true),
              "Id     : g1\n"
              "Type   : People x Skills\n"
              "Dim    : 2 x 3\n"
              "Edges  :\n"
              "0 0 0\n"
              "0 0 4\n");

    // The head above had no line for attributes or measures. Once each collection has an entry,
    // its line appears between "Dim" and "Edges".
    g.properties.add(kvr::string_lowercase("color"), CData(std::string("red")));
    g.measures.add(CAttributeMeasure(CMeasureIdentity(kvr::string_lowercase("density")), CData(0.5)));
    EXPECT_EQ(dumpCSVText(g, true),
              "Id     : g1\n"
              "Type   : People x Skills\n"
              "Dim    : 2 x 3\n"
              "Attribs: color=red\n"
              "Measures: density=0.5\n"
              "Edges  :\n"
              "0,0,0\n"
              "0,0,4\n");
}

TEST(SparseGraph, DumpDLChoosesTheLayoutFromBinaryAndUnimodal)
{
    FloatGraph g = unimodalSample();
    // DL counts nodes from 1, so entry (0, 1) = 2.5 becomes "1 2 2.5". Only stored entries are
    // listed, and row 2 has none.
    EXPECT_EQ(dumpDLText(g), "DL\nFORMAT = EDGELIST1\nN  = 3\nNM = 1\nDATA:\n1 2 2.5\n3 1 1\n");
    EXPECT_EQ(dumpDLText(g, false), "1 2 2.5\n3 1 1\n");

    // The flag alone switches to node lists, and the values are then lost: 2.5 is written just as
    // column 2. Every row gets a line, even the empty row 2, where an edge list would say nothing.
    g.matrixProperties.binary = true;
    EXPECT_EQ(dumpDLText(g), "DL\nFORMAT = NODELIST1\nN  = 3\nNM = 1\nDATA:\n1\t2,\n2\t\n3\t1,\n");

    // Different node sets: variant 2, even for a square matrix.
    FloatGraph b(graphId("people", "tasks", "g"), 3, 3);
    // The digit in the format follows from unimodal, while the size lines follow from the shape: a
    // square matrix gets a single N, the 2 x 3 one below gets NR and NC.
    b.setEdge(1, 2, 7.0f);
    EXPECT_EQ(dumpDLText(b), "DL\nFORMAT = EDGELIST2\nN  = 3\nNM = 1\nDATA:\n2 3 7\n");

    FloatGraph r(graphId("people", "tasks", "g"), 2, 3);
    r.setEdge(0, 2, 1.5f);
    EXPECT_EQ(dumpDLText(r), "DL\nFORMAT = EDGELIST2\nNR = 2\nNC = 3\nNM = 1\nDATA:\n1 3 1.5\n");
    r.matrixProperties.binary = true;
    EXPECT_EQ(dumpDLText(r), "DL\nFORMAT = NODELIST2\nNR = 2\nNC = 3\nNM = 1\nDATA:\n1\t3,\n2\t\n");
}

TEST(SparseGraph, StoredZeroIsListedInTheEdgeListAndWrittenAsZero)
{
    FloatGraph g = unimodalSample();
    // Storing a zero is not the same as having no edge: the edge list gains the line "2 2 0",
    // while the plain dump looks as it did before.
    g.setEdge(1, 1, 0.0f);
    EXPECT_EQ(dumpDLText(g, false), "1 2 2.5\n2 2 0\n3 1 1\n");
    EXPECT_EQ(dumpText(g), "0 2.5 0\n0 0 0\n1 0 0\n");
}

TEST(SparseGraph, BooleanStoresAlwaysWriteNodeLists)
{
    BoolGraph g(graphId("p", "P", "g"), 2, 2);
    g.setEdge(0, 1, true);
    g.setEdge(1, 0, true);
    g.setEdge(1, 1, true);
    // The flag is off, so the node lists below can only come from the store being boolean. If the
    // flag were on, this test would prove nothing.
    ASSERT_FALSE(g.matrixProperties.binary);
    EXPECT_EQ(dumpDLText(g), "DL\nFORMAT = NODELIST1\nN  = 2\nNM = 1\nDATA:\n1\t2,\n2\t1,2,\n");
    EXPECT_EQ(dumpText(g), "0 1\n1 1\n");

    BoolFloatGraph h(graphId("p", "q", "g"), 1, 3);
    // The second template argument is float here, but the store is still boolean and decides the
    // layout.
    h.setEdge(0, 2, true);
    EXPECT_EQ(dumpDLText(h), "DL\nFORMAT = NODELIST2\nNR = 1\nNC = 3\nNM = 1\nDATA:\n1\t3,\n");
}

TEST(SparseGraph, OtherInstancesWriteTheirCellText)
{
    // Union records write their value field, attributed edges their int.
    UnionGraph u(1, 2);
    // Only the first of the three numbers, 2.5, is written. The other two appear in neither dump.
    u.setEdge(0, 1, kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData(2.5f, 3, 1));
    EXPECT_EQ(dumpText(u), "0 2.5\n");
    EXPECT_EQ(dumpDLText(u, false), "1 2 2.5\n");

    AttributedGraph a(1, 3);
    // The edge carries an attribute, which no dump writes. The second edge has value 0 but is
    // stored, so the edge list still has the line "1 3 0".
    a.setEdge(0, 0, CAttributeEdge<int>(-4, {CAttribute(kvr::string_lowercase("k"), CData(1))}));
    a.setEdge(0, 2, CAttributeEdge<int>(0));
    EXPECT_EQ(dumpCSVText(a), "-4,0,0\n");
    EXPECT_EQ(dumpDLText(a, false), "1 1 -4\n1 3 0\n");

    CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > n(2, 1);
    // The largest 32-bit unsigned value shows that the text is not made through a signed int,
    // which would give -1, or a float, which would give 4.29497e+09.
    n.setEdge(1, 0, 4294967295u);
    EXPECT_EQ(dumpText(n), "0\n4294967295\n");

    // The edge type is bool, so a missing cell is written as false: 0.
    CSparseGraphT<bool, float, SparseMatrixT<float> > f(1, 2);
    // A stored value is written from the store and not converted to the bool edge type, or 0.5
    // would come out as 1.
    f.setEdge(0, 1, 0.5f);
    EXPECT_EQ(dumpText(f), "0 0.5\n");
}

TEST(SparseGraph, SaveWritesTheDumpsAndTheDLFileWithItsHeader)
{
    // mkdtemp writes the real name over the X characters, so it needs a writable array and can't
    // take a literal. All files of this test go into this new directory.
    char dirTemplate[] = "/tmp/sparse_graph_save_XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    FloatGraph g = unimodalSample();

    const std::string text = dir + "/g.txt";
    {
        // The braces close the stream, so the old text is in the file before save has to replace
        // it.
        std::ofstream old(text);
        old << "an earlier, longer file that must be replaced completely\n";
    }
    // TEXT and CSV are saved without the head that dump can write, while DL is saved with its
    // header lines, which give the layout and size.
    g.save(text, kvr::TEXT);
    EXPECT_EQ(readFile(text), "0 2.5 0\n0 0 0\n1 0 0\n");
    g.save(dir + "/g.csv", kvr::CSV);
    EXPECT_EQ(readFile(dir + "/g.csv"), "0,2.5,0\n0,0,0\n1,0,0\n");
    g.save(dir + "/g.dl", kvr::DL);
    EXPECT_EQ(readFile(dir + "/g.dl"), "DL\nFORMAT = EDGELIST1\nN  = 3\nNM = 1\nDATA:\n1 2 2.5\n3 1 1\n");

    const std::string missing = dir + "/no/such/dir/g.txt";
    EXPECT_EQ(errorOf([&] { g.save(missing, kvr::TEXT); }), "Could not open the file: " + missing);

    // Output that does not reach the file is an error, not a silent loss.
    if (access("/dev/full", W_OK) == 0) {
        // This Linux device opens normally but fails every write for lack of space. Short output
        // may sit in a buffer until the stream is flushed or closed, so save must check for errors
        // after that too. Where the device doesn't exist, the check is left out.
        EXPECT_EQ(errorOf([&] { g.save("/dev/full", kvr::DL); }),
                  "Could not write the file: /dev/full (No space left on device)");
    }

    // Nothing but the three files is left behind.
    for (const char* name : {"/g.txt", "/g.csv", "/g.dl"}) std::remove((dir + name).c_str());
    // rmdir works only on an empty directory, so it fails if save left any other file, such as a
    // temporary one.
    EXPECT_EQ(rmdir(dir.c_str()), 0);
}

TEST(SparseGraph, RemoveNodes)
{
    // 4 x 4 unimodal: (0,1)=1 (1,2)=2 (3,0)=3 (2,2)=0 stored zero (3,3)=4.
    auto square = [] {
        // Each case needs a new graph, because removeNodes changes it in place.
        FloatGraph g(graphId("p", "P", "g"), 4, 4);
        g.setEdge(0, 1, 1.0f);
        g.setEdge(1, 2, 2.0f);
        g.setEdge(3, 0, 3.0f);
        g.setEdge(2, 2, 0.0f);
        g.setEdge(3, 3, 4.0f);
        g.matrixProperties.binary = true;
        g.properties.add(kvr::string_lowercase("color"), CData(std::string("red")));
        return g;
    };
    struct Case {
        const char* name;
        std::vector<int> rows, cols;
        bool result;
        int newRows, newCols;
        Entries entries;
    };
    // Removing node 1 turns nodes 0, 2, 3 into 0, 1, 2. Edges (0,1) and (1,2) touch it and go;
    // (2,2) becomes (1,1), (3,0) becomes (2,0) and (3,3) becomes (2,2). The stored zero moves like
    // any other entry. Different row and column lists would break the shared node set of a
    // unimodal graph, so that call returns false and changes nothing.
    const Case cases[] = {
        {"different lists on a unimodal graph",
         {1},
         {2},
         false,
         4,
         4,
         {{{0, 1}, 1}, {{1, 2}, 2}, {{2, 2}, 0}, {{3, 0}, 3}, {{3, 3}, 4}}},
        {"the same node on both sides", {1}, {1}, true, 3, 3, {{{1, 1}, 0}, {{2, 0}, 3}, {{2, 2}, 4}}},
        {"nothing", {}, {}, true, 4, 4, {{{0, 1}, 1}, {{1, 2}, 2}, {{2, 2}, 0}, {{3, 0}, 3}, {{3, 3}, 4}}},
        {"a position listed twice removes one node",
         {1, 1},
         {1, 1},
         true,
         3,
         3,
         {{{1, 1}, 0}, {{2, 0}, 3}, {{2, 2}, 4}}},
        {"first and last", {0, 3}, {0, 3}, true, 2, 2, {{{0, 1}, 2}, {{1, 1}, 0}}},
    };
    for (const Case& c : cases) {
        FloatGraph g = square();
        EXPECT_EQ(g.removeNodes(c.rows, c.cols), c.result) << c.name;
        EXPECT_EQ(g.rows(), c.newRows) << c.name;
        EXPECT_EQ(g.cols(), c.newCols) << c.name;
        // The template argument is spelled out so that the graph is read as its base store. The
        // expected lists are in row-major order, whatever the order of the setEdge calls.
        EXPECT_EQ(entriesOf<SparseMatrixT<float> >(g), c.entries) << c.name;
        // The IGraph part and the flags stay.
        EXPECT_EQ(g.id.id, "g") << c.name;
        EXPECT_EQ(g.properties.size(), 1u) << c.name;
        EXPECT_TRUE(g.matrixProperties.binary) << c.name;
    }

    // Bimodal: only columns 0 and 3 go; columns 1 and 2 become 0 and 1.
    FloatGraph b(graphId("p", "q", "g"), 3, 4);
    // Each value tells where its cell came from: 10 times the row plus the column. After the call,
    // 21 in the last row shows that old column 1 is now the first.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) b.setEdge(r, c, static_cast<float>(10 * r + c));
    EXPECT_TRUE(b.removeNodes({}, {0, 3}));
    EXPECT_EQ(b.rows(), 3);
    EXPECT_EQ(b.cols(), 2);
    EXPECT_EQ(dumpText(b), "1 2\n11 12\n21 22\n");

    // Bad lists throw before anything changes.
    for (const auto& bad : {std::vector<int>{2, 1}, std::vector<int>{1, 4}}) {
        // One list is unsorted and the other has position 4, just past the end of a 4 x 4 graph.
        // The same list goes to rows and columns, because a unimodal graph refuses different lists
        // by returning false.
        FloatGraph g = square();
        const std::string before = dumpText(g);
        EXPECT_THROW(g.removeNodes(bad, bad), kvr_exception);
        EXPECT_EQ(dumpText(g), before);
        EXPECT_EQ(g.rows(), 4);
    }
    FloatGraph g = square();
    EXPECT_EQ(errorOf([&] {
                  g.removeNodes({2, 1}, {2, 1});
              }),
              "Position vector not sorted in ascending order.");

    // The other stores renumber the same way.
    BoolGraph bg(graphId("p", "P", "g"), 3, 3);
    bg.setEdge(0, 2, true);
    bg.setEdge(2, 1, true);
    // Node 2 becomes node 1, so edge (0,2) turns into (0,1), and edge (2,1) goes with the removed
    // node.
    EXPECT_TRUE(bg.removeNodes({1}, {1}));
    EXPECT_EQ(dumpText(bg), "0 1\n0 0\n");
    AttributedGraph ag(graphId("p", "q", "g"), 2, 3);
    ag.setEdge(1, 2, CAttributeEdge<int>(5, {CAttribute(kvr::string_lowercase("k"), CData(1))}));
    EXPECT_TRUE(ag.removeNodes({0}, {0}));
    EXPECT_EQ(dumpText(ag), "0 5\n");
    // The second index counts the stored entries of the row and is not a column: this edge is in
    // column 1. Its attribute has moved with it.
    EXPECT_EQ(ag.edges[0][0].value.attributes.size(), 1u);
}

TEST(SparseGraph, SetEdgesConvertsBetweenEdgeTypes)
{
    // NaN is not equal to itself, so entries that hold it can't be compared as a whole list and
    // are checked with isnan.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    FloatGraph source(graphId("s", "t", "source"), 2, 3);
    source.setEdge(0, 0, 2.5f);
    source.setEdge(0, 2, 0.0f);  // stored zero
    source.setEdge(1, 1, nan);

    // Into a boolean store: zero is no edge, NaN is one.
    BoolFloatGraph bf(graphId("x", "y", "target"), 5, 5);
    // The target starts as 5 x 5 and has to take the size of the source, 2 x 3.
    EXPECT_TRUE(bf.setEdges(source));
    EXPECT_EQ(bf.rows(), 2);
    EXPECT_EQ(bf.cols(), 3);
    // The cast selects the overload for boolean stores. Without it the template would be the
    // better match, and it asks for a value that these entries don't have.
    EXPECT_EQ(entriesOf(static_cast<const SparseMatrixT<bool>&>(bf)), (Entries{{{0, 0}, 1}, {{1, 1}, 1}}));

    // Into the double graph: every stored entry, the zero too.
    DoubleGraph d;
    EXPECT_TRUE(d.setEdges(source));
    const Entries de = entriesOf<SparseMatrixT<double> >(d);
    // A fatal check, since the lines below index into the list.
    ASSERT_EQ(de.size(), 3u);
    EXPECT_EQ(de[0], (std::pair<std::pair<int, int>, double>{{0, 0}, 2.5}));
    EXPECT_EQ(de[1], (std::pair<std::pair<int, int>, double>{{0, 2}, 0.0}));
    EXPECT_TRUE(std::isnan(de[2].second));

    // A boolean store into the float graph: the value 1.
    FloatGraph fromBool;
    // The source is the boolean graph filled above, with edges (0,0) and (1,1). The original 2.5
    // and NaN are lost, and both come back as 1.
    EXPECT_TRUE(fromBool.setEdges(bf));
    EXPECT_EQ(dumpText(fromBool), "1 0 0\n0 1 0\n");
    BoolGraph bb;
    EXPECT_TRUE(bb.setEdges(bf));
    EXPECT_EQ(dumpText(bb), "1 0 0\n0 1 0\n");

    // Attributed edges give their int value; the attributes are dropped.
    AttributedGraph a(1, 2);
    a.setEdge(0, 1, CAttributeEdge<int>(-3, {CAttribute(kvr::string_lowercase("k"), CData(1))}));
    FloatGraph fromAttributed;
    EXPECT_TRUE(fromAttributed.setEdges(a));
    EXPECT_EQ(entriesOf<SparseMatrixT<float> >(fromAttributed), (Entries{{{0, 1}, -3}}));

    // A dense double matrix: nonzero cells only, NaN included.
    DenseMatrixT<double> dense(2, 2);
    // Cells (0,0) and (1,1) stay zero and must not be stored. A dense matrix can't tell a zero
    // from a missing edge, whereas a zero stored in a sparse source is copied.
    dense(0, 1) = 0.25;
    dense(1, 0) = std::numeric_limits<double>::quiet_NaN();
    FloatGraph fromDense;
    EXPECT_TRUE(fromDense.setEdges(dense));
    const Entries fe = entriesOf<SparseMatrixT<float> >(fromDense);
    ASSERT_EQ(fe.size(), 2u);
    // 0.25 has an exact float value, so going from double to float and back still compares equal.
    EXPECT_EQ(fe[0], (std::pair<std::pair<int, int>, double>{{0, 1}, 0.25}));
    EXPECT_EQ(fe[1].first, (std::pair<int, int>{1, 0}));
    EXPECT_TRUE(std::isnan(fe[1].second));

    // The dense graphs convert the same way.
    CDenseGraphT<float, float> dg(2, 2);
    dg(1, 1) = 3.0f;
    FloatGraph fromDenseGraph;
    EXPECT_TRUE(fromDenseGraph.setEdges(dg));
    EXPECT_EQ(dumpText(fromDenseGraph), "0 0\n0 3\n");
}

TEST(SparseGraph, SetEdgesKeepsIdAttributesAndFlags)
{
    FloatGraph target(graphId("x", "y", "target"), 5, 5);
    target.properties.add(kvr::string_lowercase("color"), CData(std::string("red")));
    target.matrixProperties = matrix::Properties(true, false, true, true);
    // This edge lies outside the new 2 x 3 size and has to vanish with the rest of the old
    // content.
    target.setEdge(4, 4, 9.0f);
    FloatGraph source(graphId("s", "t", "source"), 2, 3);
    source.setEdge(1, 2, 1.5f);
    source.matrixProperties.symmetric = false;

    EXPECT_TRUE(target.setEdges(source));
    EXPECT_EQ(target.rows(), 2);
    EXPECT_EQ(target.cols(), 3);
    EXPECT_EQ(target.id.id, "target");
    EXPECT_EQ(target.properties.size(), 1u);
    EXPECT_EQ(target.matrixProperties, matrix::Properties(true, false, true, true));
    EXPECT_EQ(entriesOf<SparseMatrixT<float> >(target), (Entries{{{1, 2}, 1.5}}));

    // Its own entries: nothing changes.
    EXPECT_TRUE(target.setEdges(target));
    // Here source and target are one object. Code that emptied the target before reading the
    // source would end up with no edges.
    EXPECT_EQ(entriesOf<SparseMatrixT<float> >(target), (Entries{{{1, 2}, 1.5}}));
}

TEST(SparseGraph, GetEdgesFillsADenseMatrixWithTheStoredValues)
{
    FloatGraph g(2, 3);
    g.setEdge(0, 2, 4.0f);
    g.setEdge(1, 0, 0.0f);
    DenseMatrixT<float> dense(5, 5);
    // The matrix starts too large and with a value in it, so the test shows that getEdges sets the
    // size and also clears old cells. The binary flag set next must survive.
    dense(4, 4) = 7.0f;
    dense.matrixProperties.binary = true;
    EXPECT_TRUE(g.getEdges(dense));
    ASSERT_EQ(dense.rows(), 2);
    ASSERT_EQ(dense.cols(), 3);
    const float expected[2][3] = {{0, 0, 4}, {0, 0, 0}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(dense(r, c), expected[r][c]) << r << "," << c;
    EXPECT_TRUE(dense.matrixProperties.binary);
}

TEST(SparseGraph, ClearKeepsSizeMeasuresAndFlags)
{
    FloatGraph g(graphId("a", "b", "g"), 2, 2);
    g.setEdge(0, 1, 1.0f);
    g.properties.add(kvr::string_lowercase("color"), CData(std::string("red")));
    g.measures.add(CAttributeMeasure(CMeasureIdentity(kvr::string_lowercase("density")), CData(0.5)));
    g.matrixProperties.symmetric = true;
    // Edges and properties go, while the size, the measure and the flag stay. In CNodeSet, clear
    // removes the measures as well.
    g.clear();
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.cols(), 2);
    EXPECT_TRUE(entriesOf<SparseMatrixT<float> >(g).empty());
    EXPECT_TRUE(g.properties.empty());
    EXPECT_EQ(g.measures.size(), 1u);
    EXPECT_TRUE(g.matrixProperties.symmetric);
}

TEST(SparseGraph, CopiesAreDeepAndCarryIdAttributesAndFlags)
{
    FloatGraph g = unimodalSample();
    g.properties.add(kvr::string_lowercase("color"), CData(std::string("red")));
    g.sources.indices = {2};
    g.matrixProperties.binary = true;

    FloatGraph copy(g);
    FloatGraph assigned;
    // Assignment to an existing graph is separate code from the copy constructor, so both results
    // go through the same checks.
    assigned = g;
    for (const FloatGraph* c : {&copy, &assigned}) {
        EXPECT_EQ(c->id.id, "g");
        EXPECT_EQ(c->properties.size(), 1u);
        EXPECT_EQ(c->sources.indices, std::vector<int>{2});
        EXPECT_TRUE(c->matrixProperties.binary);
        EXPECT_EQ(dumpText(*c), dumpText(g));
    }
    // Changing the copy must not reach the original, which would happen if the two shared their
    // edge storage.
    copy.setEdge(1, 1, 5.0f);
    EXPECT_FALSE(g.isEdge(1, 1));

    // The moved graph has the edge set on the copy just above. The copy itself isn't used again,
    // since its state after the move is not something to rely on.
    FloatGraph moved(std::move(copy));
    EXPECT_EQ(moved.getEdgeValue(1, 1), 5.0f);
    EXPECT_EQ(moved.id.id, "g");
}
