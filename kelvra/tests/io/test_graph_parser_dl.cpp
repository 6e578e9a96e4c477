// The DL reader: header grammar and its messages, the eight data layouts,
// labels, value conversion for every graph class, the read limits, graph
// load, and round trips through the writer. Expected cells are hand-worked
// from the layouts; the igraph comparison runs python3-igraph at test time.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "format_test_support.h"
#include "kelvra/io/graph_parser_dl.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/notices.h"
#include "test_support/python_runner.h"

using format_tests::errorLinesOf;

namespace {

using kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;
using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SparseDouble = CSparseGraphT<double, double, SparseMatrixT<double> >;
using SparseUnsigned = CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> >;
using SparseBool = CSparseGraphT<bool, bool, SparseMatrixT<bool> >;
using SparseBoolColumns = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using SparseBoolFloats = CSparseGraphT<bool, float, SparseMatrixT<float> >;
using SparseUnion = CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> >;
using SparseAttributed = CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > >;
using DenseFloat = CDenseGraphT<float, float>;
using DenseDouble = CDenseGraphT<double, double>;
using DenseUnsigned = CDenseGraphT<unsigned int, unsigned int>;
using DenseBool = CDenseGraphT<bool, float>;
using DenseAttributed = CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> >;
using DL = CGraphParserDL<SparseFloat>;

const kvr::GraphID agentAgent(kvr::NodeSetID(kvr::Agent, "agent"), kvr::NodeSetID(kvr::Agent, "agent"), "");
const kvr::GraphID agentResource(kvr::NodeSetID(kvr::Agent, "agent"), kvr::NodeSetID(kvr::Resource, "resource"),
                                 "");

template <class G>
void readText(CGraphParserDL<G>& parser, const std::string& text, const kvr::GraphID& id = agentAgent)
{
    std::istringstream in(text);
    parser.read(in, id);
}

// The fault's own text: the first message thrown, under the place the
// reader adds ("<file>, line <l>").
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kvr_exception& e) {
        return e.context().empty() ? e.what() : e.context().back();
    }
    return "no exception";
}

std::string labelList(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? "|" : "") + items[i];
    return text;
}

// The edges of a graph as the edge-list writer prints them.
template <class G>
std::string edgesOf(const G& graph)
{
    std::ostringstream out;
    CGraphParserDL<G>().writeEdgeList(graph, out);
    return out.str();
}

template <class G>
std::string readEdges(const std::string& text)
{
    CGraphParserDL<G> parser;
    readText(parser, text);
    EXPECT_EQ(parser.graphs.size(), 1u);
    return parser.graphs.empty() ? std::string("no graph") : edgesOf(parser.graphs.front());
}

std::string fixture(const std::string& name)
{
    return std::string(VELK_TESTDATA_DIR) + "/formats/dl/" + name;
}

class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/dl_test_XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        path = pattern;
    }
    ~TempDir()
    {
        for (const std::string& f : files) std::remove(f.c_str());
        rmdir(path.c_str());
    }
    std::string file(const std::string& name)
    {
        files.push_back(path + "/" + name);
        return files.back();
    }
    std::string path;
    std::vector<std::string> files;
};

// Sets the read limit for one test and restores the default afterwards.
struct ReadLimit {
    explicit ReadLimit(std::uint64_t bytes) { kvr::graphparse::setReadAllocationLimit(bytes); }
    ~ReadLimit() { kvr::graphparse::setReadAllocationLimit(0); }
};

}  // namespace

TEST(GraphParserDLRead, FullMatrixOnOneLineOrManyReadsTheSame)
{
    // Cells (0,1)=1, (1,0)=2.5, (2,2)=3; zeros are not stored.
    const std::string expected = "1 2 1\n2 1 2.5\n3 3 3\n";
    for (const char* text : {
             "DL N=3 FORMAT=FULLMATRIX DATA: 0 1 0 2.5 0 0 0 0 3",
             "dl\nn = 3\nformat = fm\ndata:\n0 1 0\n2.5 0 0\n0 0 3\n",
             "DL;N,3 Format partition DATA:\n0\n1\n0 2.5\n0 0 0 0\n3",
             "DL N 3 FORMAT ps DATA: 0 1 0 2.5 0 0 0 0 3",
         }) {
        EXPECT_EQ(readEdges<SparseFloat>(text), expected) << text;
    }

    // Diagonal absent: two cells per row, the graph disallows self-loops.
    DL dl;
    readText(dl, "DL N=3 DIAGONAL=ABSENT DATA: 1 2 3 4 5 6");
    ASSERT_EQ(dl.graphs.size(), 1u);
    EXPECT_EQ(edgesOf(dl.graphs[0]), "1 2 1\n1 3 2\n2 1 3\n2 3 4\n3 1 5\n3 2 6\n");
    EXPECT_FALSE(dl.graphs[0].matrixProperties.diagonal);
    EXPECT_TRUE(dl.header.diagonalAbsent);

    // The values are counted over the whole data section: one too many or
    // too few fails with the counts, at the first value beyond the last
    // matrix or at the last value read.
    struct Counted {
        const char* text;
        const char* error;
    };
    const Counted counted[] = {
        {"DL N 3 FORMAT ps DATA: 0 1 0 2.5 0 0 0 0 3 these tokens are never read",
         "the input, line 1: 14 values for a 3 × 3 matrix"},
        {"DL N=3\nDATA:\n0 1 0\n2.5 0 0\n0 0 3 0\n", "the input, line 5: 10 values for a 3 × 3 matrix"},
        {"DL N=3\nDATA:\n0 1 0\n2.5 0 0\n0 0\n\n", "the input, line 5: 8 values for a 3 × 3 matrix"},
        {"DL N=2 NM=2 DATA: 1 0 0 0 0 0 0", "the input, line 1: 7 values for 2 matrices of 2 × 2"},
        {"DL NR=2 NC=3 DIAGONAL=ABSENT DATA:\n1 2\n3 4 5",
         "the input, line 3: 5 values for a 2 × 3 matrix without the diagonal"},
        {"DL N=3 FORMAT=LH DATA:\n1\n2 3\n4 5",
         "the input, line 4: 5 values for the lower half of a 3 × 3 matrix"},
        {"DL N=2 FORMAT=UH DATA: 1 2 3 4",
         "the input, line 1: 4 values for the upper half of a 2 × 2 matrix"},
        {"DL N=2 DATA:\n", "the input, line 1: 0 values for a 2 × 2 matrix"},
    };
    for (const Counted& c : counted) {
        DL counting;
        EXPECT_EQ(errorLinesOf([&] { readText(counting, c.text); }), c.error) << c.text;
    }

    // Two matrices follow each other without a separator; a separator is
    // a non-numeric cell.
    readText(dl, "DL N=2 NM=2 DATA: 1 0 0 0  0 0 0 2");
    ASSERT_EQ(dl.graphs.size(), 2u);
    EXPECT_EQ(edgesOf(dl.graphs[0]), "1 1 1\n");
    EXPECT_EQ(edgesOf(dl.graphs[1]), "2 2 2\n");
    EXPECT_EQ(errorOf([&] { readText(dl, "DL N=2 NM=2 DATA: 1 0 0 0\n#\n0 0 0 2"); }),
              "the input, line 2: the value '#' is not a number");

    // Embedded labels: every matrix carries them, the first matrix's are kept.
    readText(dl, "DL N=2 NM=2 LABELS EMBEDDED DATA:\n"
                 "x y\nx 0 1\ny 0 0\n"
                 "p q\np 0 0\nq 4 0\n");
    ASSERT_EQ(dl.graphs.size(), 2u);
    EXPECT_EQ(dl.header.rowLabels, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(dl.header.colLabels, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(edgesOf(dl.graphs[1]), "2 1 4\n");
}

TEST(GraphParserDLRead, HalfMatrices)
{
    struct Case {
        const char* text;
        const char* edges;
    };
    // N = 3 and the tokens 1..6, hand-worked row by row.
    const Case cases[] = {
        // Lower half: 1 / 2 3 / 4 5 6.
        {"DL N=3 FORMAT=LOWERHALF DATA: 1 2 3 4 5 6", "1 1 1\n1 2 2\n1 3 4\n2 1 2\n2 2 3\n2 3 5\n3 1 4\n3 2 5\n3 3 6\n"},
        {"DL N=3 FORMAT=lh DATA:\n1\n2 3\n4 5 6\n", "1 1 1\n1 2 2\n1 3 4\n2 1 2\n2 2 3\n2 3 5\n3 1 4\n3 2 5\n3 3 6\n"},
        // Upper half: 1 2 3 / 4 5 / 6.
        {"DL N=3 FORMAT=UPPERHALF DATA: 1 2 3 4 5 6", "1 1 1\n1 2 2\n1 3 3\n2 1 2\n2 2 4\n2 3 5\n3 1 3\n3 2 5\n3 3 6\n"},
        // Without the diagonal: lower 2 / 4 5, upper 2 3 / 5.
        {"DL N=3 FORMAT=LH DIAGONAL=ABSENT DATA: 2 4 5", "1 2 2\n1 3 4\n2 1 2\n2 3 5\n3 1 4\n3 2 5\n"},
        {"DL N=3 FORMAT=UH DIAGONAL=ABSENT DATA: 2 3 5", "1 2 2\n1 3 3\n2 1 2\n2 3 5\n3 1 3\n3 2 5\n"},
        // Zeros leave both mirror cells empty.
        {"DL N=2 FORMAT=LH DATA: 0 -0 0.0", ""},
        // Embedded row labels come before each row's cells.
        {"DL N=2 FORMAT=LH ROW LABELS EMBEDDED DATA: a 1 b 2 3", "1 1 1\n1 2 2\n2 1 2\n2 2 3\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(readEdges<SparseFloat>(c.text), c.edges) << c.text;

    // Two matrices with embedded row labels: each matrix's labels are read.
    DL dl;
    readText(dl, "DL N=2 NM=2 FORMAT=LH ROW LABELS EMBEDDED DATA: a 1 b 0 0  c 0 d 7 0");
    ASSERT_EQ(dl.graphs.size(), 2u);
    EXPECT_EQ(dl.header.rowLabels, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(edgesOf(dl.graphs[1]), "1 2 7\n2 1 7\n");

    // Different row and column counts: a mirror cell outside the matrix is
    // a range error, not a write outside the graph.
    EXPECT_EQ(errorOf([&] { readText(dl, "DL NR=3 NC=2 FORMAT=LH DATA: 1 2 3 4 5 6"); }),
              "Parse error: edge (1,3) of graph agent x agent is out of range.");
    EXPECT_EQ(errorOf([&] { readText(dl, "DL NR=2 NC=3 FORMAT=UH DATA: 1 2 3"); }),
              "Parse error: edge (3,1) of graph agent x agent is out of range.");
    EXPECT_EQ(errorOf([&] { readText(dl, "DL N=3 FORMAT=LH DATA: 1 2 x"); }),
              "the input, line 1: the value 'x' is not a number");
    EXPECT_EQ(dl.graphs.size(), 1u);  // the failing graph stays, partly filled
}

TEST(GraphParserDLRead, BlockMatrix)
{
    // rows 1 to 2 get 1 everywhere, then the diagonal 2; ROWS is skipped.
    EXPECT_EQ(readEdges<SparseFloat>("DL N=3 FORMAT=BM DATA:\nrows 1 to 2 cols all value 1\n"
                                     "diag 0 value 2\nROWS 3 cols all value 9\n"),
              "1 1 2\n1 2 1\n1 3 1\n2 1 1\n2 2 2\n2 3 1\n3 3 2\n");
    EXPECT_EQ(readEdges<SparseFloat>("DL N=3 FORMAT=BM DATA: d 1 v 5 d -1 v 6"), "1 2 5\n2 1 6\n2 3 5\n3 2 6\n");
    // Lists end at the first c-word and at "value"; a zero value changes
    // nothing; a backward range selects nothing.
    EXPECT_EQ(readEdges<DenseFloat>("DL N=3 FORMAT=BM DATA: r 1 3 c 2 VALUE 4 r all c all value 0 "
                                    "r 3 to 1 c all value 8"),
              "1 2 4\n3 2 4\n");
    DL dl;
    EXPECT_EQ(errorOf([&] { readText(dl, "DL N=3 FORMAT=BM DATA: rows 5 cols 1 value 1"); }),
              "Parse error: edge (5,1) of graph agent x agent is out of range.");
    EXPECT_EQ(errorOf([&] { readText(dl, "DL N=3 FORMAT=BM DATA: rows 1 to"); }),
              "Unexpected end of the DL file inside a block statement.");
    EXPECT_EQ(errorOf([&] { readText(dl, "DL N=3 FORMAT=BM DATA: diag 0 value"); }),
              "Encountered an unexpected non-numeric value.");
    EXPECT_EQ(errorOf([&] { readText(dl, "DL N=3 FORMAT=BM DATA:\nrows all cols 1 value\n2.5x"); }),
              "the input, line 3: the value '2.5x' is not a number");
}

TEST(GraphParserDLRead, NodeAndEdgeLists)
{
    DL dl;
    // Node list: a row and its columns; a row alone sets nothing; the
    // tokens after "DATA:" on its line are ignored.
    readText(dl, "DL N=5 FORMAT=NODELIST1 DATA: ignored 9 9\n1 2 3 4\n\n5\n");
    ASSERT_EQ(dl.graphs.size(), 1u);
    EXPECT_EQ(edgesOf(dl.graphs[0]), "1 2 1\n1 3 1\n1 4 1\n");

    // Embedded labels numbered in order of appearance; (2,3) is outside N=2.
    readText(dl, "DL N=3 FORMAT=EDGELIST1 LABELS EMBEDDED DATA:\na b\nb c\n");
    EXPECT_EQ(dl.header.rowLabels, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(dl.header.colLabels, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(edgesOf(dl.graphs[0]), "1 2 1\n2 3 1\n");
    EXPECT_EQ(errorOf([&] { readText(dl, "DL N=2 FORMAT=EDGELIST1 LABELS EMBEDDED DATA:\na b\nb c\n"); }),
              "the input, line 3: the label 'c' is not among the 2 labels");
    // The cells read before the failure stay in the failing graph.
    ASSERT_EQ(dl.graphs.size(), 1u);
    EXPECT_EQ(edgesOf(dl.graphs[0]), "1 2 1\n");

    // Header labels are numbered before the new ones.
    readText(dl, "DL N=4 FORMAT=EL1 LABELS: a b c d LABELS EMBEDDED DATA:\nc a\nd b 2\n");
    EXPECT_EQ(dl.header.rowLabels, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(edgesOf(dl.graphs[0]), "3 1 1\n4 2 2\n");

    // Two-mode lists number rows and columns separately: the row a and the
    // column a are different nodes.
    readText(dl, "DL NR=2 NC=2 FORMAT=NL2 LABELS EMBEDDED DATA:\nx a\na a x\n", agentResource);
    EXPECT_EQ(dl.header.rowLabels, (std::vector<std::string>{"x", "a"}));
    EXPECT_EQ(dl.header.colLabels, (std::vector<std::string>{"a", "x"}));
    EXPECT_EQ(edgesOf(dl.graphs[0]), "1 1 1\n2 1 1\n2 2 1\n");
    EXPECT_EQ(dl.rowNodesetId().id, "agent");
    EXPECT_EQ(dl.colNodesetId().id, "resource");
    EXPECT_EQ(dl.graphs[0].id.toString(), "agent x resource");

    // Edge lists: a column on the next line, tokens after the value
    // ignored, a missing value 1; markers end the matrices; the third stays
    // empty.
    readText(dl,
             "DL N=3 NM=3 FORMAT=EL1 MATRIX LABELS: m1 m2 m3 DATA:\n1\n2 4.5 extra\n2 3 0\n|\n"
             "3 3\ndata: whatever\n");
    ASSERT_EQ(dl.graphs.size(), 3u);
    EXPECT_EQ(edgesOf(dl.graphs[0]), "1 2 4.5\n2 3 0\n");
    EXPECT_EQ(edgesOf(dl.graphs[1]), "3 3 1\n");
    EXPECT_EQ(edgesOf(dl.graphs[2]), "");
    EXPECT_EQ(dl.graphs[2].id.toString(), "m3");

    // "!" ends a matrix as "|" and "#" do (R's sna package writes it
    // between the matrices of a stack).
    readText(dl, "DL N=3 NM=2 FORMAT=EL1 DATA:\n1 2 2\n!\n3 1\n");
    ASSERT_EQ(dl.graphs.size(), 2u);
    EXPECT_EQ(edgesOf(dl.graphs[0]), "1 2 2\n");
    EXPECT_EQ(edgesOf(dl.graphs[1]), "3 1 1\n");
    readText(dl, "DL N=3 NM=2 FORMAT=NL1 DATA:\n1 2 3\n!\n2 1\n");
    EXPECT_EQ(edgesOf(dl.graphs[1]), "2 1 1\n");

    // A value must be one whole number; a row or column number a whole
    // number from 1 to the count; an embedded label one the counts leave
    // room for; no entry may follow the last matrix.
    struct Refused {
        const char* text;
        const char* error;
    };
    const Refused refused[] = {
        {"DL N=3 FORMAT=EL1 DATA:\n1 2 1\n2 3 two\n", "the input, line 3: the value 'two' is not a number"},
        {"DL N=3 FORMAT=EL1 DATA:\n1 2 2.5m\n", "the input, line 2: the value '2.5m' is not a number"},
        {"DL N=3 FORMAT=EL1 DATA:\n1 2 0x1\n", "the input, line 2: the value '0x1' is not a number"},
        {"DL N=3 FORMAT=NL1 DATA:\n1 x\n",
         "the input, line 2: the vertex number 'x' is not a whole number from 1 to 3"},
        {"DL N=3 FORMAT=EL1 DATA:\n2x 1\n",
         "the input, line 2: the vertex number '2x' is not a whole number from 1 to 3"},
        {"DL N=3 FORMAT=EL1 DATA:\n1 2.5\n",
         "the input, line 2: the vertex number '2.5' is not a whole number from 1 to 3"},
        {"DL N=3 FORMAT=EL1 DATA:\n\n0 1\n",
         "the input, line 3: the vertex number '0' is not a whole number from 1 to 3"},
        {"DL NR=2 NC=3 FORMAT=EL2 DATA:\n2 3\n3 1\n",
         "the input, line 3: the vertex number '3' is not a whole number from 1 to 2"},
        {"DL N=3 FORMAT=EL1 LABELS: a b c LABELS EMBEDDED DATA:\na b\nc d 2\n",
         "the input, line 3: the label 'd' is not among the 3 labels"},
        {"DL NR=1 NC=2 FORMAT=NL2 ROW LABELS EMBEDDED COL LABELS EMBEDDED DATA:\nr x y\ns x\n",
         "the input, line 3: the label 's' is not among the 1 label"},
        {"DL N=3 FORMAT=EL1 DATA:\n1 2\n#\n2 3\n",
         "the input, line 4: data beyond the 1 matrix the header declares"},
    };
    for (const Refused& c : refused) {
        DL refusing;
        EXPECT_EQ(errorLinesOf([&] { readText(refusing, c.text); }), c.error) << c.text;
    }
    // Equal numbers in other forms name the same row; markers may follow
    // the last matrix.
    readText(dl, "DL N=3 FORMAT=EL1 DATA:\n1.0 3e0 +2\n#\n|\n");
    EXPECT_EQ(edgesOf(dl.graphs[0]), "1 3 2\n");
    EXPECT_EQ(errorOf([&] { readText(dl, "DL N=3 FORMAT=EL1 DATA:\n1 2\n3"); }),
              "Unexpected end of the DL file: an edge has no column.");
}

TEST(GraphParserDLRead, HeaderKeywordsAndLabels)
{
    DL dl;
    // Quoted labels keep their blanks and commas; single and double quotes
    // read alike. A file that never reaches "DATA:" gives no graph and
    // fails, the labels read kept.
    EXPECT_EQ(errorLinesOf([&] { readText(dl, "DL N = 4 labels: a \"b c\" 'd,e' \"\""); }),
              "the input has no data: section");
    EXPECT_EQ(dl.header.rowLabels, (std::vector<std::string>{"a", "b c", "d,e", ""}));
    EXPECT_EQ(dl.header.colLabels, dl.header.rowLabels);
    EXPECT_TRUE(dl.graphs.empty());

    // NR=2 NC=3: "labels:" reads two labels into both lists. A list that
    // meets "DATA:" before its count fails; a quoted "data:" is a label.
    EXPECT_EQ(errorLinesOf([&] { readText(dl, "dl nr=2 NC=3\nLabels: A\ndata: 0 0 0 0 0 0"); }),
              "the input, line 3: 1 label for nr = 2");
    EXPECT_EQ(dl.header.rowLabels, (std::vector<std::string>{"A"}));
    readText(dl, "dl nr=2 NC=3 Labels: A \"data:\" DATA: 0 0 0 0 0 0");
    EXPECT_EQ(dl.header.rowLabels, (std::vector<std::string>{"A", "data:"}));
    EXPECT_EQ(dl.header.colLabels, dl.header.rowLabels);
    EXPECT_FALSE(dl.header.isSquare());
    ASSERT_EQ(dl.graphs.size(), 1u);
    const struct {
        const char* text;
        const char* error;
    } shortLists[] = {
        {"DL N=3\nLABELS:\na b\nDATA:\n", "the input, line 4: 2 labels for n = 3"},
        {"DL NR=2 NC=2 ROW LABELS: a DATA:", "the input, line 1: 1 label for nr = 2"},
        {"DL NR=2 NC=3 COL LABELS: a b data:", "the input, line 1: 2 labels for nc = 3"},
        {"DL N=2 NM=2 MATRIX LABELS: g DATA: 1 0 0 0 0 0 0 0", "the input, line 1: 1 label for nm = 2"},
    };
    for (const auto& c : shortLists)
        EXPECT_EQ(errorLinesOf([&] { readText(dl, c.text); }), c.error) << c.text;

    // A list runs to the next statement of the header, so labels beyond the
    // count are refused as too few are; a word that a statement begins with
    // is a label unless what it takes follows it.
    const struct {
        const char* text;
        const char* error;  // empty: reads
        const char* rows;
        const char* cols;
    } lists[] = {
        {"DL N=3\nLABELS: a b c d\nDATA:\n", "the input, line 3: 4 labels for n = 3", "", ""},
        {"dl n=3\nlabels: a b\nformat = fullmatrix\ndata:\n", "the input, line 3: 2 labels for n = 3", "", ""},
        {"DL NR=2 NC=2 ROW LABELS: a b c COL LABELS: x y DATA: 0 0 0 0",
         "the input, line 1: 3 labels for nr = 2", "", ""},
        {"DL NR=1 NC=2 ROW LABELS: a COLUMN LABELS: x y z\nDATA: 0 0", "the input, line 2: 3 labels for nc = 2", "",
         ""},
        {"DL N=1 NM=1 LEVEL LABELS:\ng\nh\nDATA: 0", "the input, line 4: 2 labels for nm = 1", "", ""},
        {"DL N=3 LABELS: n o p DATA: 0 0 0 0 0 0 0 0 0", "", "n|o|p", "n|o|p"},
        {"DL N=3 LABELS: row format level DATA: 0 0 0 0 0 0 0 0 0", "", "row|format|level", "row|format|level"},
        {"DL N=2 LABELS: a b FORMAT FM DIAGONAL PRESENT DATA: 0 0 0 0", "", "a|b", "a|b"},
        {"DL NR=2 ROW LABELS: a b NC 1 DATA: 0 0", "", "a|b", ""},
        {"DL N=2 LABELS: a \"format\" \"fm\" DATA: 0 0 0 0", "the input, line 1: 3 labels for n = 2", "", ""},
        // Within the count "alpha" is a label (Greek letters); past it, a
        // keyword, whatever follows.
        {"DL N=3 LABELS: alpha beta gamma DATA: 0 0 0 0 0 0 0 0 0", "", "alpha|beta|gamma", "alpha|beta|gamma"},
        {"DL N=2 LABELS: a b ALPHA = x DATA: 0 0 0 0", "", "a|b", "a|b"},
        {"DL N=2 LABELS: a b c ROW d DATA: 0 0 0 0", "the input, line 1: 3 labels for n = 2", "", ""},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.text);
        DL reading;
        EXPECT_EQ(errorLinesOf([&] { readText(reading, c.text); }), c.error);
        if (*c.error != '\0') continue;
        EXPECT_EQ(labelList(reading.header.rowLabels), c.rows);
        EXPECT_EQ(labelList(reading.header.colLabels), c.cols);
        EXPECT_EQ(reading.graphs.size(), 1u);
    }

    // "row labels:" after NR alone; one matrix label without NM names the
    // graph; "DATA :" is two tokens and the header goes on to the end.
    EXPECT_EQ(
        errorOf([&] { readText(dl, "DL NR=2 ROW LABELS: r1 r2 MATRIX LABELS: g1 FORMAT = EL2 DATA : N 5"); }),
        "the input has no data: section");
    EXPECT_EQ(dl.header.rowLabels, (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(dl.header.matrixLabels, (std::vector<std::string>{"g1"}));
    EXPECT_EQ(dl.header.format, DL::EDGELIST2);
    EXPECT_EQ(dl.header.rowCount, 5);
    EXPECT_TRUE(dl.graphs.empty());

    // The formats' keywords; NM = 0 with data gives no graphs.
    const std::map<std::string, DL::EFormat> words = {
        {"fm", DL::FULLMATRIX}, {"PT", DL::FULLMATRIX}, {"pr", DL::FULLMATRIX}, {"bm", DL::BLOCKMATRIX},
        {"Lowerhalf", DL::LOWERHALF}, {"uh", DL::UPPERHALF}, {"nl1", DL::NODELIST1}, {"NodeList2", DL::NODELIST2},
        {"el1", DL::EDGELIST1}, {"EDGELIST2", DL::EDGELIST2}};
    for (const auto& w : words) EXPECT_EQ(dl.parseFormat(w.first.c_str()), w.second) << w.first;
    readText(dl, "DL N=2 NM=0 DATA: 1 2 3 4");
    EXPECT_TRUE(dl.graphs.empty());
}

// Names written one per line without quotes (course files of the Davis
// data): a list of as many lines as labels has one label per line, its
// blanks kept, and the file tells so once; the rest of the keyword's line is
// a line of the list. Lines may end with a carriage return alone.
TEST(GraphParserDLRead, LabelsOnePerLine)
{
    struct Case {
        const char* text;
        const char* rows;
        const char* cols;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"dl n=3\nlabels:\nann lee\nbo dix\ncy\ndata:\n0 1 0\n1 0 1\n0 1 0\n", "ann lee|bo dix|cy",
         "ann lee|bo dix|cy", {"x.dl, line 3: the labels for n = 3 are read one per line (5 words on 3 lines)"}},
        {"dl nr=2 nc=2\nrow labels: Evelyn  Jefferson\nLaura Mandeville\ncol labels:\nE 1\nE 2\ndata:\n1 0 0 1\n",
         "Evelyn  Jefferson|Laura Mandeville", "E 1|E 2",
         {"x.dl, line 2: the labels for nr = 2 are read one per line (4 words on 2 lines)"}},
        {"dl n=2\rlabels:\ra b\rc\rdata:\r0 1\r1 0\r", "a b|c", "a b|c",
         {"x.dl, line 3: the labels for n = 2 are read one per line (3 words on 2 lines)"}},
        {"dl n=2\nlabels:\na\nb\ndata:\n0 1 1 0\n", "a|b", "a|b", {}},
        // A label spelled as a count keyword ends its line: the token looked
        // at after it comes from a longer line, which moves the line's
        // buffer (the word itself must still read "n").
        {"dl n=2 format=fullmatrix labels:\na n\nbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"
         "bbbbbbbbbbbbbbbbbbbbbbbbbbbbb\ndata:\n0 1\n1 0\n",
         "a n|bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"
         "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
         "a n|bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"
         "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
         {"x.dl, line 2: the labels for n = 2 are read one per line (3 words on 2 lines)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> notices;
        const kvr::NoticeRoute route([&](const std::string& line) { notices.push_back(line); });
        DL dl;
        std::istringstream in(c.text);
        dl.read(in, agentResource, "x.dl");
        EXPECT_EQ(labelList(dl.header.rowLabels), c.rows);
        EXPECT_EQ(labelList(dl.header.colLabels), c.cols);
        EXPECT_EQ(notices, c.notices);
        ASSERT_EQ(dl.graphs.size(), 1u);
    }
}

// "embedded:" with a colon, as other writers put it, counts as "embedded"
// after "labels", "row labels" and "col labels"; anything else after them
// is still refused.
TEST(GraphParserDLRead, EmbeddedWithAColon)
{
    struct Case {
        const char* text;
        bool rows;
        bool cols;
        const char* rowLabels;
        const char* colLabels;
        const char* message;
    };
    const Case cases[] = {
        {"DL N=2 LABELS EMBEDDED: DATA: a b a 0 1 b 0 0", true, true, "a|b", "a|b", "no exception"},
        {"DL N=2 labels embedded DATA: a b a 0 1 b 0 0", true, true, "a|b", "a|b", "no exception"},
        {"DL NR=2 NC=3 ROW LABELS EMBEDDED: COL LABELS EMBEDDED: DATA: x y z r1 0 1 0 r2 2 0 0", true, true,
         "r1|r2", "x|y|z", "no exception"},
        {"DL NR=2 NC=3 row labels embedded: DATA: r1 0 1 0 r2 2 0 0", true, false, "r1|r2", "", "no exception"},
        {"DL NR=2 NC=3 column labels Embedded: DATA: x y z 0 1 0 2 0 0", false, true, "", "x|y|z",
         "no exception"},
        {"DL N=2 LABELS embedded::", false, false, "", "", "LABELS keyword followed by unrecognized token: embedded::"},
        {"DL NR=2 ROW LABELS :embedded", false, false, "", "",
         "ROW LABELS keyword followed by unrecognized token: :embedded"},
        {"DL NC=2 COL LABELS embedding:", false, false, "", "", "COL LABELS followed by unrecognized token: embedding:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DL dl;
        EXPECT_EQ(errorOf([&] { readText(dl, c.text); }), c.message);
        if (std::string(c.message) != "no exception") continue;
        EXPECT_EQ(dl.header.rowLabelsEmbedded, c.rows);
        EXPECT_EQ(dl.header.colLabelsEmbedded, c.cols);
        EXPECT_EQ(labelList(dl.header.rowLabels), c.rowLabels);
        EXPECT_EQ(labelList(dl.header.colLabels), c.colLabels);
        ASSERT_EQ(dl.graphs.size(), 1u);
        // Hand-worked: the cells after the labels.
        EXPECT_EQ(edgesOf(dl.graphs[0]), dl.header.colCount == 3 ? "1 2 1\n2 1 2\n" : "1 2 1\n");
    }
}

TEST(GraphParserDLRead, HeaderErrors)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"DL FORMAT = XYZ", "Invalid format token: XYZ"},
        {"DL DIAGONAL = maybe", "DIAGONAL keyword followed by invalid token: maybe"},
        {"DL LABELS: a b", "DL file must contain dimension keywords (N, NR, NC) before specifying labels."},
        {"DL NR=2 LABELS: a b",
         "DL file must contain dimension keywords (N, NR, NC) before specifying labels."},
        {"DL N=2 LABELS banana", "LABELS keyword followed by unrecognized token: banana"},
        {"DL NC=2 ROW LABELS: a", "Number of rows not specified before labels."},
        {"DL NR=2 ROW names", "ROW keyword followed by unrecognized token: names"},
        {"DL NR=2 Row Labels inside", "ROW LABELS keyword followed by unrecognized token: inside"},
        {"DL NR=2 ROW LABELS : a b", "ROW LABELS keyword followed by unrecognized token: :"},
        {"DL NR=2 COL LABELS: a", "Number of columns not specified before labels."},
        {"DL NC=2 COLUMN x", "COL followed by unrecognized token: x"},
        {"DL NC=2 COL LABELS y", "COL LABELS followed by unrecognized token: y"},
        {"DL NM=0 MATRIX LABELS: a", "Number of matrices not specified before labels."},
        {"DL LEVEL names", "MATRIX keyword followed by unrecognized token: names"},
        {"DL N=3 LABELS: a b", "Could not read a label."},
        {"DL NR=2 NC=2 COL LABELS: a", "Could not read a label."},
        {"DL N=2 NM=2 MATRIX LABELS: g1", "Could not read a label."},
        {"DL FORMAT=FM DATA: 1", "Rows or columns not specified"},
        {"DL N=x DATA: 1", "Rows or columns not specified"},
        {"DL NR=2 DATA: 1", "Rows or columns not specified"},
        {"DL N=1 DATA: z", "the input, line 1: the value 'z' is not a number"},
        {"DL N=1 DATA: 1z", "the input, line 1: the value '1z' is not a number"},
        {"DL N=1 DATA: 0x10", "the input, line 1: the value '0x10' is not a number"},
        {"DL N=2 DATA: 1 2 3", "the input, line 1: 3 values for a 2 × 2 matrix"},
        {"DL N=2 LABELS: 'unclosed", "No closing quotation mark in the line: DL N=2 LABELS: 'unclosed"},
        // Counts are checked before use.
        {"DL N=-3", "Invalid count in the DL header: N = -3"},
        {"DL NM=99999999999", "Invalid count in the DL header: NM = 99999999999"},
        // A keyword that needs a value may not end the file.
        {"DL N", "Unexpected end of the DL file after the keyword N."},
        {"DL format", "Unexpected end of the DL file after the keyword format."},
        {"DL NR=2 ROW", "Unexpected end of the DL file after the keyword ROW."},
        {"DL NR=2 ROW LABELS", "Unexpected end of the DL file after the keyword ROW LABELS."},
    };
    for (const Case& c : cases) {
        DL dl;
        EXPECT_EQ(errorOf([&] { readText(dl, c.text); }), c.message) << c.text;
    }
    DL dl;
    EXPECT_EQ(errorOf([&] { dl.read("/no/such/file.dl", agentAgent); }), "Could not open the file: /no/such/file.dl");

    // Each of these faults keeps its text under the file and the line
    // where the reader met it (lines counted from 1, empty ones included);
    // a matrix value that is no number keeps its text above the value and
    // its line, as the edge lists name one.
    const Case placed[] = {
        {"DL N=2\n\nFORMAT = XYZ", "the input, line 3\nInvalid format token: XYZ"},
        {"DL N=2\nDATA:\n1 0\n0 x", "Encountered an unexpected non-numeric value.\nthe input, line 4: the value 'x' is not a number"},
        {"DL N=2 FORMAT=UH\nDATA:\n1 0\n\n2.5m", "Encountered an unexpected non-numeric value.\nthe input, line 5: the value '2.5m' is not a number"},
        {"DL N=3 FORMAT=BM DATA:\nd 0 v 1\nrows 5 cols 1 value 1",
         "the input, line 3\nParse error: edge (5,1) of graph "
         "agent x agent is out of range."},
        {"DL N=3\nLABELS:\na b", "the input, line 3\nCould not read a label."},
    };
    for (const Case& c : placed) EXPECT_EQ(errorLinesOf([&] { readText(dl, c.text); }), c.message) << c.text;
    TempDir dir;
    const std::string file = dir.file("x.dl");
    std::ofstream(file) << "DL N=2\nDIAGONAL = maybe\n";
    EXPECT_EQ(errorLinesOf([&] { dl.read(file, agentAgent); }),
              file + ", line 2\nDIAGONAL keyword followed by invalid token: maybe");
}

namespace {

// What a graph class reads from the same two files, printed as an edge list.
struct Conversion {
    const char* name;
    std::function<std::string(const std::string&)> read;
    const char* fromEdgeList;
    const char* fromFullMatrix;
};

template <class G>
std::function<std::string(const std::string&)> reader()
{
    return [](const std::string& text) { return readEdges<G>(text); };
}

}  // namespace

TEST(GraphParserDLRead, ValueConversionForEveryGraphClass)
{
    // Edge list: cells out of order, -1, 2.7, 0.5, an explicit zero and a
    // cell set twice (5, then 0: the last value counts).
    const std::string edgeList = "DL N=3 FORMAT=EL1 DATA:\n1 3 0.5\n2 1 -1\n1 2 2.7\n3 3 0\n2 2 5\n2 2 0\n";
    // Full matrix: 0.5 and NaN are not zero, 1e10 is beyond 32 bits.
    const std::string fullMatrix = "DL N=2 DATA: 0.5 nan 1e10 0";
    // Hand-worked from the conversion rules: unsigned through a 64-bit
    // integer (-1 -> 4294967295, 1e10 -> 1410065408, NaN -> 0), the int
    // attributed edge held to the int range, booleans "not zero".
    const Conversion cases[] = {
        {"sparse float", reader<SparseFloat>(), "1 2 2.7\n1 3 0.5\n2 1 -1\n2 2 0\n3 3 0\n",
         "1 1 0.5\n1 2 nan\n2 1 1e+10\n"},
        {"sparse double", reader<SparseDouble>(), "1 2 2.7\n1 3 0.5\n2 1 -1\n2 2 0\n3 3 0\n",
         "1 1 0.5\n1 2 nan\n2 1 1e+10\n"},
        {"sparse unsigned", reader<SparseUnsigned>(), "1 2 2\n1 3 0\n2 1 4294967295\n2 2 0\n3 3 0\n",
         "1 1 0\n1 2 0\n2 1 1410065408\n"},
        {"sparse bool", reader<SparseBool>(), "1 2 1\n1 3 1\n2 1 1\n", "1 1 1\n1 2 1\n2 1 1\n"},
        {"sparse bool columns", reader<SparseBoolColumns>(), "1 2 1\n1 3 1\n2 1 1\n", "1 1 1\n1 2 1\n2 1 1\n"},
        {"sparse bool floats", reader<SparseBoolFloats>(), "1 2 1\n1 3 1\n2 1 1\n2 2 0\n3 3 0\n",
         "1 1 1\n1 2 1\n2 1 1\n"},
        {"sparse union", reader<SparseUnion>(), "1 2 2.7\n1 3 0.5\n2 1 -1\n2 2 0\n3 3 0\n",
         "1 1 0.5\n1 2 nan\n2 1 1e+10\n"},
        {"sparse attributed", reader<SparseAttributed>(), "1 2 2\n1 3 0\n2 1 -1\n2 2 0\n3 3 0\n",
         "1 1 0\n1 2 0\n2 1 2147483647\n"},
        {"dense float", reader<DenseFloat>(), "1 2 2.7\n1 3 0.5\n2 1 -1\n", "1 1 0.5\n1 2 nan\n2 1 1e+10\n"},
        {"dense double", reader<DenseDouble>(), "1 2 2.7\n1 3 0.5\n2 1 -1\n", "1 1 0.5\n1 2 nan\n2 1 1e+10\n"},
        {"dense unsigned", reader<DenseUnsigned>(), "1 2 2\n2 1 4294967295\n", "2 1 1410065408\n"},
        {"dense bool", reader<DenseBool>(), "1 2 1\n1 3 1\n2 1 1\n", "1 1 1\n1 2 1\n2 1 1\n"},
        {"dense attributed", reader<DenseAttributed>(), "1 2 2.7\n1 3 0.5\n2 1 -1\n",
         "1 1 0.5\n1 2 nan\n2 1 1e+10\n"},
    };
    for (const Conversion& c : cases) {
        EXPECT_EQ(c.read(edgeList), c.fromEdgeList) << c.name;
        EXPECT_EQ(c.read(fullMatrix), c.fromFullMatrix) << c.name;
    }

    // A union record from a file carries only its value.
    CGraphParserDL<SparseUnion> unions;
    readText(unions, edgeList);
    const UnionEdgeData record = unions.graphs.at(0).getEdgeValue(0, 1);
    EXPECT_FLOAT_EQ(record.value, 2.7f);
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.firstNetwork, 0);
    // Beyond the float range a float value becomes an infinity.
    EXPECT_EQ(readEdges<SparseFloat>("DL N=1 DATA: -1e300"), "1 1 -inf\n");
    EXPECT_EQ(readEdges<SparseUnion>("DL N=1 DATA: 1e300"), "1 1 inf\n");
    EXPECT_EQ(readEdges<DenseAttributed>("DL N=1 DATA: 1e300"), "1 1 inf\n");
    // Node lists store the value one.
    EXPECT_EQ(readEdges<SparseAttributed>("DL N=2 FORMAT=NL1 DATA:\n2 1\n"), "2 1 1\n");
    EXPECT_EQ(readEdges<DenseUnsigned>("DL N=2 FORMAT=NL1 DATA:\n2 1\n"), "2 1 1\n");
}

TEST(GraphParserDLRead, AgreesWithIgraphOnTheFormsItReads)
{
    if (std::system("/usr/bin/python3 -c 'import igraph' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-igraph is not installed";
    using Edge = std::tuple<std::string, std::string, double>;
    // The last four carry "labels embedded:" with its colon: in the header
    // forms of igraph's own DL test files (a full matrix; a label list then
    // labelled edges) and of Gephi's DL export ("dl n = 4", an edge list or
    // a full matrix).
    const std::vector<std::string> names = {"igraph_edgelist_weights.dl",
                                            "igraph_edgelist_labels.dl",
                                            "igraph_fullmatrix.dl",
                                            "igraph_fullmatrix_labels.dl",
                                            "igraph_nodelist_labels.dl",
                                            "igraph_nodelist_embedded.dl",
                                            "igraph_fullmatrix_embedded_colon.dl",
                                            "igraph_edgelist_embedded_colon.dl",
                                            "gephi_edgelist.dl",
                                            "gephi_fullmatrix.dl"};
    std::vector<std::multiset<Edge> > theirs(names.size());
    std::vector<std::string> fixtures;
    for (const std::string& name : names) fixtures.push_back(fixture(name));
    const test_support::CommandRun run =
        test_support::runCommand(test_support::pythonCommand(fixture("igraph_edges.py"), fixtures));
    ASSERT_TRUE(run.started);
    std::istringstream output(run.output);
    for (std::string line; std::getline(output, line);) {
        std::istringstream fields(line);
        std::size_t position = 0;
        std::string source, target;
        double weight = 0;
        fields >> position;
        fields.ignore(1);
        std::getline(fields, source, '\t');
        std::getline(fields, target, '\t');
        fields >> weight;
        ASSERT_LT(position, names.size());
        theirs[position].emplace(source, target, weight);
    }
    ASSERT_EQ(run.status, 0);

    for (std::size_t i = 0; i < names.size(); ++i) {
        CGraphParserDL<SparseDouble> dl;
        dl.read(fixture(names[i]), agentAgent);
        ASSERT_EQ(dl.graphs.size(), 1u) << names[i];
        auto node = [&](const std::vector<std::string>& labels, int number) {
            return labels.empty() ? std::to_string(number) : labels.at(static_cast<std::size_t>(number - 1));
        };
        std::multiset<Edge> ours;
        std::istringstream edges(edgesOf(dl.graphs[0]));
        int row = 0, col = 0;
        double value = 0;
        while (edges >> row >> col >> value)
            ours.emplace(node(dl.header.rowLabels, row), node(dl.header.colLabels, col), value);
        EXPECT_FALSE(ours.empty()) << names[i];
        EXPECT_EQ(ours, theirs[i]) << names[i];
    }
}

TEST(GraphParserDLRoundTrip, LabelsValuesAndLayouts)
{
    // Labels with blanks, commas, '=', ';', tabs, quotes, an empty one and
    // ones spelled like keywords, each before a label that would make a
    // statement of it unquoted ("FORMAT FULLMATRIX", "N 5", "ROW LABELS").
    const std::vector<std::string> labels = {"a b", "c,d", "x=y", "p;q", "tab\there", "'single", "\"double",
                                             "", "data:", "it's", "say\"hi\"", "format", "fullmatrix", "N", "5",
                                             "row", "labels"};
    const int n = static_cast<int>(labels.size());
    SparseFloat g(n, n);
    g.setEdge(0, 1, 2.5f);
    g.setEdge(3, 0, 1e-05f);
    g.setEdge(9, 9, -7.0f);
    g.setEdge(5, 8, 0.0f);  // a stored zero survives the edge list
    SparseFloat binary(n, n);
    binary.setEdge(0, 9, 1.0f);
    binary.setEdge(7, 2, 1.0f);

    struct Layout {
        DL::EFormat format;
        const SparseFloat* graph;
        const char* edges;
    };
    const Layout layouts[] = {
        {DL::EDGELIST1, &g, "1 2 2.5\n4 1 1e-05\n6 9 0\n10 10 -7\n"},
        {DL::EDGELIST2, &g, "1 2 2.5\n4 1 1e-05\n6 9 0\n10 10 -7\n"},
        {DL::FULLMATRIX, &g, "1 2 2.5\n4 1 1e-05\n10 10 -7\n"},  // the full matrix drops the zero
        {DL::NODELIST1, &binary, "1 10 1\n8 3 1\n"},
        {DL::NODELIST2, &binary, "1 10 1\n8 3 1\n"},
    };
    DL dl;
    for (const Layout& layout : layouts) {
        DL::Header h;
        h.format = layout.format;
        h.rowCount = h.colCount = n;
        h.rowLabels = labels;
        h.colLabels = labels;
        h.matrixLabels = {"first graph", "second"};
        h.matrixCount = 2;
        std::ostringstream out;
        dl.writeHeader(h, out);
        dl.write(*layout.graph, layout.format, out);
        if (layout.format != DL::FULLMATRIX)
            dl.writeMore(*layout.graph, layout.format, out);
        else
            dl.write(*layout.graph, layout.format, out);  // matrices follow without a separator

        readText(dl, out.str());
        EXPECT_EQ(dl.header.rowLabels, labels) << layout.format;
        EXPECT_EQ(dl.header.colLabels, labels) << layout.format;
        EXPECT_EQ(dl.header.matrixLabels, h.matrixLabels) << layout.format;
        EXPECT_EQ(dl.header.format, layout.format);
        ASSERT_EQ(dl.graphs.size(), 2u) << layout.format;
        EXPECT_EQ(edgesOf(dl.graphs[0]), layout.edges) << layout.format;
        EXPECT_EQ(edgesOf(dl.graphs[1]), layout.edges) << layout.format;
        EXPECT_EQ(dl.graphs[1].id.toString(), "second");
    }

    // Labels that DL cannot carry are refused before anything is written.
    for (const std::string& bad : {std::string("two\nlines"), std::string("both ' and \" quoted"),
                                   std::string("nul\0byte", 8)}) {
        DL::Header h;
        h.rowCount = h.colCount = 1;
        h.rowLabels = h.colLabels = {bad};
        std::ostringstream out;
        // (The message is a C string: it ends at a zero byte.)
        EXPECT_EQ(errorOf([&] { dl.writeHeader(h, out); }),
                  std::string(("Label cannot be written to a DL file: " + bad).c_str()));
        EXPECT_EQ(out.str(), "");
    }
}

TEST(GraphParserDLRoundTrip, WorkedExampleReadsBack)
{
    SparseFloat g(3, 3);
    g.setEdge(0, 1, 1.0f);
    g.setEdge(0, 2, 1.0f);
    g.setEdge(2, 0, 1.0f);
    DL dl;
    DL::Header h;
    h.format = DL::NODELIST1;
    h.rowCount = h.colCount = 3;
    h.rowLabels = h.colLabels = {"a", "b", "c d"};
    h.matrixLabels = {"g1"};
    std::ostringstream s;
    dl.writeHeader(h, s);
    dl.write(g, h.format, s);
    EXPECT_EQ(s.str(),
              "DL\nFORMAT = NODELIST1\nN  = 3\nNM = 1\nLABELS:\na\nb\n\"c d\"\n\n"
              "MATRIX LABELS:\ng1\n\nDATA:\n1\t2,3,\n2\t\n3\t1,\n");
    readText(dl, s.str());
    EXPECT_EQ(dl.header.rowLabels, h.rowLabels);
    ASSERT_EQ(dl.graphs.size(), 1u);
    EXPECT_EQ(dl.graphs[0].id.toString(), "g1");
    EXPECT_EQ(edgesOf(dl.graphs[0]), "1 2 1\n1 3 1\n3 1 1\n");
}

TEST(GraphParserDLRoundTrip, LongLinesReadBack)
{
    // One node-list line of about 190,000 characters.
    const int n = 30000;
    SparseBool g(1, n);
    for (int c = 1; c < n; c += 1) g.setEdge(0, c, true);
    CGraphParserDL<SparseBool> dl;
    std::ostringstream out;
    CGraphParserDL<SparseBool>::Header h;
    h.format = CGraphParserDL<SparseBool>::NODELIST2;
    h.rowCount = 1;
    h.colCount = n;
    dl.writeHeader(h, out);
    dl.write(g, h.format, out);
    ASSERT_GT(out.str().size(), 150000u);
    readText(dl, out.str());
    ASSERT_EQ(dl.graphs.size(), 1u);
    EXPECT_EQ(dl.graphs[0].edgeCount(0), n - 1);
    EXPECT_TRUE(dl.graphs[0].isEdge(0, n - 1));
}

namespace {

// Saves a graph of class G as DL and loads it into another: the edge list
// of both must agree. Unimodal and two-mode, binary and valued.
template <class G>
void saveAndLoad(TempDir& dir, const char* name)
{
    using P = CGraphParserDL<G>;
    for (int variant = 0; variant < 4; ++variant) {
        const bool twoMode = variant & 1;
        const bool binary = variant & 2;
        const kvr::GraphID id = twoMode ? agentResource : agentAgent;
        G g(id, 3, twoMode ? 4 : 3);
        g.matrixProperties.binary = binary;
        P p;
        p.setEdge(g, 0, 1, P::edgeValue(binary ? 1 : 2.5));
        p.setEdge(g, 2, 0, P::edgeValue(1));
        p.setEdge(g, 1, 2, P::edgeValue(binary ? 1 : 7));
        const std::string file = dir.file(std::string(name) + std::to_string(variant) + ".dl");
        g.save(file, kvr::DL);
        G loaded(id, 1, 1);
        loaded.load(file, kvr::DL);
        EXPECT_EQ(loaded.rows(), 3) << name << variant;
        EXPECT_EQ(loaded.cols(), twoMode ? 4 : 3) << name << variant;
        EXPECT_EQ(edgesOf(loaded), edgesOf(g)) << name << variant;
        EXPECT_EQ(loaded.id.toString(), id.type.toString()) << name << variant;
    }
}

}  // namespace

TEST(GraphParserDLRoundTrip, EveryGraphClassSavesAndLoads)
{
    TempDir dir;
    saveAndLoad<SparseFloat>(dir, "sf");
    saveAndLoad<SparseDouble>(dir, "sd");
    saveAndLoad<SparseUnsigned>(dir, "su");
    saveAndLoad<SparseBool>(dir, "sb");
    saveAndLoad<SparseBoolColumns>(dir, "sbc");
    saveAndLoad<SparseBoolFloats>(dir, "sbf");
    saveAndLoad<SparseUnion>(dir, "sun");
    saveAndLoad<SparseAttributed>(dir, "sa");
    saveAndLoad<DenseFloat>(dir, "df");
    saveAndLoad<DenseDouble>(dir, "dd");
    saveAndLoad<DenseUnsigned>(dir, "du");
    saveAndLoad<DenseBool>(dir, "db");
    saveAndLoad<DenseAttributed>(dir, "da");
}

TEST(GraphParserDLLoad, KeepsTheFirstGraphOrNothing)
{
    TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        const std::string file = dir.file(name);
        std::ofstream(file) << text;
        return file;
    };
    const kvr::GraphID named(kvr::NodeSetID(kvr::Agent, "agent"), kvr::NodeSetID(kvr::Agent, "agent"), "mine");

    SparseFloat g(named, 1, 1);
    g.setEdge(0, 0, 9.0f);
    g.load(write("two.dl", "DL N=2 NM=2 DIAGONAL ABSENT MATRIX LABELS: first second DATA: 1 2 3 4"), kvr::DL);
    EXPECT_EQ(g.id.toString(), "first");
    EXPECT_EQ(edgesOf(g), "1 2 1\n2 1 2\n");
    EXPECT_FALSE(g.matrixProperties.diagonal);

    // No matrix declared: unchanged. Declared but no data: an error.
    DenseFloat d(named, 1, 1);
    d.setEdge(0, 0, 9.0f);
    d.load(write("none.dl", "DL N=2 NM=0 DATA: 1 2 3 4"), kvr::DL);
    EXPECT_EQ(edgesOf(d), "1 1 9\n");
    const std::string header = write("header.dl", "DL N=2 FORMAT=FM");
    EXPECT_EQ(errorOf([&] { d.load(header, kvr::DL); }), header + " has no data: section");
    // A failed read leaves the graph as it was.
    const std::string bad = write("bad.dl", "DL N=2 DATA: 1 2 3 x");
    EXPECT_EQ(errorOf([&] { d.load(bad, kvr::DL); }), bad + ", line 1: the value 'x' is not a number");
    EXPECT_EQ(d.rows(), 1);
    EXPECT_EQ(d.id.toString(), "mine");
    EXPECT_EQ(edgesOf(d), "1 1 9\n");
}

TEST(GraphParserDLRead, DeclaredSizesAreCheckedAgainstTheReadLimit)
{
    ReadLimit limit(64u << 20);
    // 100,000 x 100,000 floats would need 40 GB; the same size as sparse
    // rows stays possible.
    CGraphParserDL<DenseFloat> dense;
    // The refusal names the input and the line of "DATA:".
    EXPECT_EQ(errorLinesOf([&] { readText(dense, "DL N=100000 FORMAT=EL1\nDATA:\n1 2\n"); }).substr(0, 18),
              "the input, line 2\n");
    EXPECT_EQ(errorOf([&] { readText(dense, "DL N=100000 FORMAT=EL1 DATA:\n1 2\n"); }),
              "The DL data of 1 matrix of 100000 x 100000 cells would need " +
                  std::to_string(40000000000ull + sizeof(DenseFloat)) +
                  " bytes, more than the 67108864 bytes allowed for reading.");
    EXPECT_TRUE(dense.graphs.empty());
    EXPECT_EQ(readEdges<SparseFloat>("DL N=100000 FORMAT=EL1 DATA:\n100000 1 3\n"), "100000 1 3\n");

    // Many declared matrices of a small graph are refused as a whole.
    DL dl;
    const std::string many = errorOf([&] { readText(dl, "DL N=1 NM=2000000000 FORMAT=EL1 DATA:\n"); });
    EXPECT_NE(many.find("The DL data of 2000000000 matrices of 1 x 1 cells would need"), std::string::npos) << many;
    EXPECT_TRUE(dl.graphs.empty());

    // A block statement over a huge sparse graph is checked before filling.
    const std::string block =
        errorOf([&] { readText(dl, "DL N=100000 FORMAT=BM DATA: rows all cols all value 1"); });
    EXPECT_NE(block.find("A DL block statement would need"), std::string::npos) << block;
}
