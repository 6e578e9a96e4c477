#pragma once
// The DL text format of single graphs: a header of keywords (dimensions,
// data layout, diagonal convention, labels) and, after "DATA:", the data of
// one or more matrices in one of eight layouts.
//
// Reading: read() clears the reader, runs the header grammar and, at
// "DATA:", reads one graph per matrix (one for the block layout) into
// `graphs`. Keywords compare ignoring ASCII case; labels are kept byte for
// byte; row and column numbers count from 1. Every failure is a
// kvr_exception that leaves the header and the graphs read so far. Counts
// from the file are checked before use: negative or too large counts are
// refused, and so is a declared size whose memory exceeds the read limit
// ("kelvra/io/read_limits.h").
//
// The data must fit the header. A header label list runs to the next
// statement of the header ("DATA:", "LABELS:", or a keyword followed by what
// it takes: "format fm", "n 5", "row labels:", ...; quoted words are
// labels), past its count to the next keyword of the header, and must hold
// as many labels as its count: more or fewer fail
// ("<file>, line <l>: 2 labels for n = 3", the line of the statement),
// unless the list has exactly as many lines as labels, when each line is
// one label, its blanks kept (names written one per line unquoted), which
// kvr::notice tells once. A file without "DATA:" fails ("<file> has no
// data: section"). Lines end at LF, CR LF, LF CR or a lone CR; a file that
// is not UTF-8 is read as windows-1252 (kelvra/io/token_stream.h). The matrix layouts count their values over the whole data
// section, lines being of no account: too few or too many fail ("<file>,
// line <l>: 10 values for a 3 × 3 matrix"). In node and edge lists a
// number names a row or column only when it is a whole number from 1 to
// the count ("... the vertex number '2.5' is not a whole number from 1 to
// 3"), an embedded label beyond the count fails ("... the label 'd' is not
// among the 3 labels"), a value must be one whole number ("... the value
// '2.5m' is not a number"; the tokens after it on its line are ignored),
// a line holding "|", "#", "!" or "DATA:" first ends a matrix, and data
// after the last matrix fail. A value of the matrix layouts that is no
// number fails with "Encountered an unexpected non-numeric value." followed
// by "<file>, line <l>: the value 'x' is not a number". Every other failure
// carries the context line "<file>, line <l>" above its text.
//
// A number read from a file becomes an edge value of G: float and double
// as the nearest value, unsigned int through a 64-bit integer truncated
// toward zero and reduced to its low 32 bits (-1 gives 4294967295), bool
// as "not zero" (a NaN counts), the union-count record with that float as
// its value, the attributed int edge truncated toward zero and held to the
// int range (NaN gives 0), the attributed float edge as the nearest float.
//
// Writing: the header writer and the full-matrix, node-list and edge-list
// data writers. Which cells a data writer treats as edges: every stored
// entry of a sparse graph (stored zeros included), every nonzero cell of a
// dense graph (a NaN counts). Values are written with the stream's current
// formatting; the boolean graphs write 1. Every line ends with a line feed
// and a flush. The writers write into the caller's stream, which checks
// it when the file is complete.
//
// Instantiated for the eight sparse and the five dense graph classes.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphparse {
class TokenStream;
}
}  // namespace kvr

template <class G>
class CGraphParserDL {
public:
    using Graph = G;
    // The value a cell of G takes from a file (bool for the boolean graphs).
    using EdgeValue = typename G::EdgeType;

    // The data layouts.
    enum EFormat : std::int32_t {
        FULLMATRIX = 0,
        BLOCKMATRIX = 1,
        LOWERHALF = 2,
        UPPERHALF = 3,
        NODELIST1 = 4,
        NODELIST2 = 5,
        EDGELIST1 = 6,
        EDGELIST2 = 7,
    };

    // What a DL header declares.
    class Header {
    public:
        EFormat format = FULLMATRIX;
        bool diagonalAbsent = false;
        int rowCount = 0;
        int colCount = 0;
        int matrixCount = 1;
        bool rowLabelsEmbedded = false;
        bool colLabelsEmbedded = false;
        std::vector<std::string> rowLabels;
        std::vector<std::string> colLabels;
        std::vector<std::string> matrixLabels;

        // Format 0, no diagonal mark, counts 0, one matrix, no embedded
        // labels, every label list empty.
        void clear();
        // Equal row and column counts and equal row and column label lists
        // (byte for byte; two empty lists are equal).
        bool isSquare() const;
    };

    CGraphParserDL();
    virtual ~CGraphParserDL();

    // Header::clear and drops every graph.
    void clear();

    // ---- reading ------------------------------------------------------------

    // Clears the reader, keeps `id` (only its graph type is used) and reads
    // the named file with the delimiters "=;, \t\n\r". Throws "Could not
    // open the file: <path>", "<path> has no data: section" and the
    // messages of the grammar. A file that declares fewer than one matrix
    // leaves no graph: a caller that needs one treats that as a failed read.
    void read(const std::string& path, const kvr::GraphID& id);
    // The same from an open stream; `name` is what the messages call it.
    void read(std::istream& in, const kvr::GraphID& id, const std::string& name = "the input");

    // The source / target node-set id of the graph type handed to read().
    kvr::NodeSetID rowNodesetId() const;
    kvr::NodeSetID colNodesetId() const;

    // The header keywords up to "DATA:" (true) or the end of the input
    // (false).
    bool parseHeader(kvr::graphparse::TokenStream& in);
    // A format keyword ("fullmatrix", "fm", "el1", ...) to its layout;
    // throws "Invalid format token: <token>".
    EFormat parseFormat(const char* token) const;
    // What follows "row" / "col": "labels:" and the labels, or "labels"
    // "embedded" ("embedded:" as well, here and after "labels").
    void parseRowToken(kvr::graphparse::TokenStream& in);
    void parseColToken(kvr::graphparse::TokenStream& in);
    // The next token as a label; throws "Could not read a label." at the end.
    std::string readLabel(kvr::graphparse::TokenStream& in);
    // `colCount` labels, appended to colLabels only when `keep` is true.
    void readColLabels(kvr::graphparse::TokenStream& in, bool keep);
    // A cell token that must be one whole decimal number (an empty token
    // reads 0); throws "Encountered an unexpected non-numeric value." for a
    // missing token, and for anything else that text followed by "<file>,
    // line <line>: the value '<token>' is not a number". Returns whether
    // the number is not zero (a NaN counts).
    bool parseValue(const char* token, double& value, long long line) const;
    // Appended graph m: rowCount x colCount without edges, the graph type of
    // the id handed to read(), matrix label m as its id when there is one,
    // self-loops unless the diagonal is absent, otherwise new flags.
    void initGraph(G& graph, int m) const;

    // "Rows or columns not specified" without usable dimensions, then the
    // reader of the header's layout.
    void parseData(kvr::graphparse::TokenStream& in, std::vector<G>& out);
    void parseFullMatrix(kvr::graphparse::TokenStream& in, std::vector<G>& out);
    void parseLowerHalf(kvr::graphparse::TokenStream& in, std::vector<G>& out);
    void parseUpperHalf(kvr::graphparse::TokenStream& in, std::vector<G>& out);
    void parseBlockMatrix(kvr::graphparse::TokenStream& in, std::vector<G>& out);
    void parseBlockMatrixDiagonal(kvr::graphparse::TokenStream& in, G& graph);
    void parseBlockMatrixRange(kvr::graphparse::TokenStream& in, G& graph);
    void parseNodelist1(kvr::graphparse::TokenStream& in, std::vector<G>& out);
    void parseNodelist2(kvr::graphparse::TokenStream& in, std::vector<G>& out);
    void parseEdgelist1(kvr::graphparse::TokenStream& in, std::vector<G>& out);
    void parseEdgelist2(kvr::graphparse::TokenStream& in, std::vector<G>& out);

    // Sets every selected cell: the rows of `rowList` when it is not empty,
    // else firstRow..lastRow; the columns likewise (numbers from 1; an
    // empty range selects nothing). A cell outside the graph fails as
    // setEdge does.
    void fillBlockMatrix(G& graph, int firstRow, int lastRow, const std::vector<int>& rowList, int firstCol,
                         int lastCol, const std::vector<int>& colList, const EdgeValue& value) const;

    // Stores the value at zero-based (row, col), replacing what is there (a
    // false boolean removes the edge). Outside the graph: "Parse error:
    // edge (<row+1>,<col+1>) of graph <id text> is out of range.".
    void setEdge(G& graph, int row, int col, const EdgeValue& value) const;
    // "|", "#", "!" or "DATA:" (any case): the end of a node- or edge-list
    // matrix.
    static bool endOfMatrix(const char* token);

    // The edge value of G made from a number read from a file.
    static EdgeValue edgeValue(double number);

    // ---- writing ------------------------------------------------------------

    // The name of a layout ("FULLMATRIX" ... "EDGELIST2"); a value outside
    // 0 to 7 throws "Invalid enumerated parse format.".
    std::string parseFormat(EFormat format) const;

    // "DL", "FORMAT = <name>", "N  = <rows>" when the header is square else
    // "NR = <rows>" and "NC = <cols>", "NM = <matrices>", "DIAGONAL = ABSENT"
    // when marked, the label blocks ("LABELS:" when square, else
    // "ROW LABELS:" and "COL LABELS:"; then "MATRIX LABELS:"), "DATA:".
    void writeHeader(const Header& header, std::ostream& out) const;
    // Nothing for an empty list. Otherwise the title line, one line per
    // label and an empty line. A label is written between double quotes
    // (single quotes when it holds a double quote) when it is empty, holds
    // a blank, tab, comma, '=' or ';', or starts with a quote, so that it
    // reads back as one token. A label that cannot be carried (a line break,
    // a zero byte, or both quote characters where quoting is needed) throws
    // "Label cannot be written to a DL file: <label>" before anything of
    // the block is written.
    void writeLabels(const std::string& title, const std::vector<std::string>& labels,
                     std::ostream& out) const;

    // The data of one matrix: FULLMATRIX as a full matrix, NODELIST1/2 as a
    // node list, EDGELIST1/2 as an edge list; other layouts write nothing.
    void write(const G& graph, EFormat format, std::ostream& out) const;
    // The separator line "#", then the data as write() gives it.
    void writeMore(const G& graph, EFormat format, std::ostream& out) const;

    // Per row: each cell's value and a blank, "0 " for a cell without edge.
    void writeFullMatrix(const G& graph, std::ostream& out) const;
    // Per row, rows without edges included: the row number, a tab, then
    // each edge's column number followed by a comma.
    void writeNodeList(const G& graph, std::ostream& out) const;
    // Per edge in row-major order: row number, blank, column number, blank,
    // value.
    void writeEdgeList(const G& graph, std::ostream& out) const;

    // When not zero, the data are read with the delimiters ",\t\n\r" only.
    int dataDelimiterFlag = 0;
    Header header;
    // The id handed to the reader; only its graph type is used.
    kvr::GraphID graphId;
    // The graphs read, one per matrix.
    std::vector<G> graphs;
    // The line of the last dimension keyword read (for messages).
    long long sizeLine = 0;

private:
    struct LabelIndex;
    struct CellBuffer;
    // A header token read ahead of the statement it belongs to.
    struct HeldToken {
        std::string text;
        bool quoted;
        long long line;
    };

    // The next header token: one read ahead first, else the stream's.
    const char* headerToken(kvr::graphparse::TokenStream& in);
    // The token after a keyword; the input may not end there.
    const char* headerArgument(kvr::graphparse::TokenStream& in, const std::string& keyword);
    // The value of a count keyword (sizeLine set for dimensions).
    int countArgument(kvr::graphparse::TokenStream& in, const char* keyword);

    // The header and the data, from the first token of the input.
    void readInput(kvr::graphparse::TokenStream& in, const std::string& name);
    // `count` labels of a header list ("labels:" and the others), named
    // `countName` in messages.
    void readLabelList(kvr::graphparse::TokenStream& in, int count, const char* countName,
                       std::vector<std::string>& labels, std::vector<std::string>* copy = nullptr);
    // The next value of a matrix layout, counted; fails by the counts when
    // the data end first.
    bool nextMatrixValue(kvr::graphparse::TokenStream& in, double& value);
    // After the last matrix of a matrix layout: nothing may be left.
    void checkNothingLeft(kvr::graphparse::TokenStream& in);
    // After the last matrix of a node or edge list that ended at a marker:
    // no further entry may follow.
    void checkNoFurtherEntry(kvr::graphparse::TokenStream& in);
    std::string matrixWords() const;

    void parseNodelist(kvr::graphparse::TokenStream& in, std::vector<G>& out, bool twoMode);
    void parseEdgelist(kvr::graphparse::TokenStream& in, std::vector<G>& out, bool twoMode);
    void parseEdgelistMatrix(kvr::graphparse::TokenStream& in, G& graph, LabelIndex& labels,
                             CellBuffer& cells);
    void parseHalf(kvr::graphparse::TokenStream& in, std::vector<G>& out, bool lower);
    void checkGraphAllocation(int matrices) const;

    // What the messages call the input during a read.
    std::string sourceName_ = "the input";
    // The values a matrix layout has read, and the line of the last one.
    long long valuesRead_ = 0;
    long long lastValueLine_ = 0;
    // Whether the last node- or edge-list matrix ended at a marker line.
    bool endedAtMarker_ = false;
    // Header tokens read ahead (next first), the one handed out last, and
    // whether that was quoted and on which line it stands.
    std::vector<HeldToken> held_;
    std::string heldText_;
    bool lastQuoted_ = false;
    long long lastLine_ = 0;
    // Whether a label list read one per line was told.
    bool toldLabelLines_ = false;
};

extern template class CGraphParserDL<CSparseGraphT<float, float, SparseMatrixT<float> > >;
extern template class CGraphParserDL<CSparseGraphT<double, double, SparseMatrixT<double> > >;
extern template class CGraphParserDL<
    CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >;
extern template class CGraphParserDL<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;
extern template class CGraphParserDL<CSparseGraphT<bool, float, SparseMatrixT<bool> > >;
extern template class CGraphParserDL<CSparseGraphT<bool, float, SparseMatrixT<float> > >;
extern template class CGraphParserDL<
    CSparseGraphT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                  kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                  SparseMatrixT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData> > >;
extern template class CGraphParserDL<
    CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > > >;
extern template class CGraphParserDL<CDenseGraphT<float, float> >;
extern template class CGraphParserDL<CDenseGraphT<double, double> >;
extern template class CGraphParserDL<CDenseGraphT<bool, float> >;
extern template class CGraphParserDL<CDenseGraphT<unsigned int, unsigned int> >;
extern template class CGraphParserDL<CDenseGraphT<int, int> >;
extern template class CGraphParserDL<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >;
