#pragma once
// The delimited-text matrix format of single graphs: one line per matrix
// row, the cells of a row separated by one delimiter character, optionally
// after a line of column labels and with a label at the start of each row.
// CGraphParserRaw separates with a blank (file type TEXT), CGraphParserCSV
// with a comma (file type CSV).
//
// Reading: the first line is either a data line (its first token a number,
// or a row label followed by a number) or the column-label line; every
// further line is a data line, led by a row label when its first token is
// no number (or always, with rowLabelMode 1). Consecutive delimiters leave
// empty cells, so a cell's column is its position on the line. A cell is
// stored when its value differs from `noEdgeValue`. A cell is a number
// when strtod ("C" locale) converts all of it once surrounding blanks and
// tabs and a trailing carriage return are dropped; an empty cell is 0, and
// any other cell fails the read.
// The matrix has one row per data line and as many columns as the column
// labels or, without them, as the first data line has cells.
//
// Comma-separated files are read as their writers (pandas, R, spreadsheets,
// this parser) write them. Only a double quote opens a quoted cell (RFC
// 4180), a quoted cell may hold line breaks, which it keeps, and an empty
// quoted cell ("") is one cell; a quote never closed fails with "<name>,
// line <l>: a quoted cell opened here is never closed". A first line whose
// first cell is empty (a leading comma, or "") is the column-label line,
// and every further line then begins with its row label, numbers included.
// When the first label is a number, the labels must be distinct, and a file
// with an empty cell besides that corner has numeric labels only when both
// label lists are distinct whole numbers, none empty, the first column
// repeats the first row in order (unless `twoMode`), and an empty cell lies
// off the diagonal (a spreadsheet's blank 0; a blank diagonal alone is an
// unlabelled matrix's). Numbers read so are told (kvr::notice): "<name>: the
// first row and column are read as node labels (101, 102, …)". A further
// line that begins with an empty cell makes the file read by the rules
// above instead, as does a label mode 1. A first line of a word and
// distinct whole numbers (`node,1,2,3`, pandas' index name over number
// column labels) is the column-label line, its word naming nothing, when
// every further line has a row label and one cell per number and the file
// would otherwise be refused: with `columnsByRowLabels`, where only a
// square matrix loads, when it has as many rows as numbers; else when a row
// label is a number. In two modes, numbers 1, 2, ... (consecutive, at least
// two) make it so too, told as numbers after an empty corner are;
// otherwise the first line is a data row as before. With
// `columnsByRowLabels`, a first line of a number and distinct labels with a
// word among them (`2024,ann,bob,cal`, pandas' index named 2024) is the
// column-label line, its number naming nothing, when the further lines are
// led by exactly those labels, in any order, each once (as pandas'
// `index_col=0` reads it); otherwise it is a data row, which fails at its
// word, as before. A first line without a corner of distinct labels,
// names or numbers, over a line of one cell more is R's write.table header
// (`"V1","V2"` over `"1",0,1`): it is the column-label line and every
// further line begins with its row label, numbers included, as pandas'
// read_csv(index_col=0) reads it; a line of more cells than the labels is
// then refused whatever its cells. With `columnsByRowLabels`, row labels
// that are not the column labels (R's 1, 2, ... against V1, V2, ...) name
// the nodes, the columns read by position and told as below, as R reads
// the file back. In that shape (told from the first two lines read so) a
// backslash before a quote inside a quoted cell is the quote, as R's
// write.table escapes it ("Z\"q" is Z"q), unless the quote ends the cell
// ("a\" is a\); elsewhere only a doubled quote is one. A first line with
// no comma outside
// quotes but a semicolon, a tab or blanks between values is refused: "<name>
// is not comma-separated (its first line holds ';'): a CSV graph is an
// adjacency matrix with commas between cells" ("a tab", "blanks between
// values").
//
// Lines end at LF, CR LF, LF CR or a lone CR, in both forms.
//
// Writing: labels that contain the delimiter or start with a quote, and in
// the comma form labels holding a line break, are written between double
// quotes so that they read back whole; a label that cannot be carried so
// (empty, holding a zero byte, or a line break in the blank form) is
// refused before anything is written.
//
// Instantiated for the eight sparse and the five dense graph classes.

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphparse {
class TokenStream;
}
}  // namespace kvr

template <class G>
class CGraphParserT {
public:
    using Graph = G;
    using Edge = typename G::EdgeType;

    // The defaults: no echo, both label modes 2 (detect), no labels, the
    // missing value zero (false, a zero record, a zero attributed edge).
    explicit CGraphParserT(char delimiter);
    virtual ~CGraphParserT();

    // Reads the file (UTF-8, or windows-1252 when it is not UTF-8; another
    // byte-order mark is refused) into
    // `graph`, replacing its matrix; identity, attributes and measures stay.
    // Fills rowLabels and columnLabels. Throws "Encountered a non-numeric
    // value in <name>, line <l>, column <c>: <cell>" for a cell that is no
    // number (line and column of the file, from 1, the row label's column
    // counted), "Parsed an inconsistent number of columns: row <r> has <m>
    // columns rather than <n>" for a data line with a stored cell beyond
    // the matrix, or any cell beyond it under R's write.table header (under
    // the context line "<name>, line <l>"), then, after
    // the last line,
    // "Incorrect number of column labels." / "Incorrect number of row
    // labels." when a label list does not fit the matrix. After an error
    // the graph holds the rows read before it. An input without any token
    // gives a 0 x 0 matrix.
    // `name` is what the messages call the input.
    void read(const std::string& name, G& graph);
    void read(std::istream& in, G& graph, const std::string& name = "the input");
    // Replaces the stream's delimiters by `delimiter`.
    void read(kvr::graphparse::TokenStream& in, G& graph, const std::string& name = "the input");

    // The cell value of a token converted to the edge type and whether it is
    // stored (differs from noEdgeValue); false for a null token. Throws
    // "Encountered a non-numeric value: <cell>" for a token that is no number.
    bool isEdge(const char* token, Edge& edge) const;

    // Writes the column-label line when there are column labels (after one
    // delimiter for the corner cell when there are row labels too), then one
    // line per row: its label and a delimiter when there are row labels,
    // then every cell of the row separated by the delimiter. A cell that
    // holds an edge (a stored entry of a sparse graph, a nonzero cell of a
    // dense graph) is written with the stream's formatting for its value
    // type; any other cell as `noEdgeValue`. Each line ends with a line feed
    // and a flush. Throws "Incorrect number of column labels." or "Incorrect
    // number of row labels." before writing anything when a non-empty label
    // list does not fit the graph, "Cannot write the label <label> into a
    // delimited text file." for a label the file cannot carry, and "Could
    // not write the file: <name>" / "Could not write the stream." when the
    // output fails.
    void write(std::ostream& out, const G& graph) const;
    // The same into the file `name`, which replaces an earlier file only
    // once complete.
    void write(const std::string& name, const G& graph) const;

    bool verbose = false;
    int rowLabelMode = 2;
    int columnLabelMode = 2;
    // The rows and columns are different node sets: numeric row labels of a
    // file with empty cells need not repeat the column labels.
    bool twoMode = false;
    Edge noEdgeValue{};
    char delimiter;
    // Rows and columns placed by label, before the graph is stored. With
    // `rowOrder` (`columnOrder`), the node ids of a node set that exists:
    // when the file's row (column) labels are these ids in another order,
    // each once (ignoring case, as node ids compare), its rows (columns)
    // are placed by label. With `columnsByRowLabels` and no column order
    // (one node set for rows and columns), columns whose labels are the row
    // labels in another order, exactly and each once, are placed by their
    // row. Otherwise they are read by position as before, and one console
    // line names the input and the first label that differs:
    // "<name>: the column label 'V1' (column 1) is not the label of row 1
    // ('1'); the columns are read by position".
    std::vector<std::string> rowOrder;
    std::vector<std::string> columnOrder;
    // What the lines call the node sets of the orders.
    std::string rowOrderName;
    std::string columnOrderName;
    bool columnsByRowLabels = false;
    G parsedGraph;
    std::vector<std::string> rowLabels;
    std::vector<std::string> columnLabels;
    // After a read, for messages: the file line of every matrix row, and
    // of the line that set the column count (0 for an input without one).
    std::vector<long long> rowLines;
    long long columnsLine = 0;

private:
    using Cell = std::pair<int, Edge>;
    // The rows read so far; the graph is sized once from them, so that no
    // store is re-laid row by row.
    struct Rows {
        std::vector<std::vector<Cell> > cells;
        // Per row, its fields after the row label, empty ones at its end
        // included.
        std::vector<long long> widths;
        int columns = 0;
        // A line of more cells than the columns is refused, also when its
        // excess cells are empty or 0.
        bool exact = false;
    };
    // One token of a line and its column (from 0) among the line's cells.
    struct Field {
        long long column;
        const char* text;
    };
    // A line after the first: its first token, and the stored cells after
    // it at their columns of the file (from 0).
    struct Line {
        long long number = 0;
        std::string first;
        long long firstColumn = 0;
        bool firstIsNumber = false;
        std::vector<Cell> cells;
        long long fields = 0;  // one past the last token's column
        long long width = 0;   // the same with empty fields at the end
        // The first cell after the first token that is no number.
        bool bad = false;
        long long badColumn = 0;
        std::string badText;
        bool beginsEmpty = false;
        bool hasEmpty = false;  // an empty cell anywhere on the line
        bool emptyOffDiagonal = false;  // one beside the diagonal cell
    };
    struct Reading;

    void readFirstLine(kvr::graphparse::TokenStream& in, Reading& reading);
    void readFirstLineAsBefore(Reading& reading);
    // `diagonal`: the file column of the row's diagonal cell, or -1.
    void parseLine(char* token, kvr::graphparse::TokenStream& in, Line& line, long long diagonal) const;
    // A held line of a file with numbers after its empty corner, judged for
    // the empty-cell rule.
    void holdNumbers(const Line& line, Reading& reading) const;
    void tellNumericLabels(const Reading& reading) const;
    // Whether a line after a first line of a word and numbers is held: it
    // has a row label and one cell per number.
    bool holdsWordCorner(const Line& line, const Reading& reading) const;
    // A further line of a file with a number in its corner: whether it is
    // held, its row label one of the first line's not yet taken (taken now).
    bool holdsNumberCorner(const Line& line, Reading& reading) const;
    // The line after a first line of distinct labels without a corner:
    // whether it has one cell more (R's write.table), and the reading so.
    bool fitsShortHeader(const Line& line, const Reading& reading) const;
    void settleShortHeader(Reading& reading);
    // After the last line: a word in the corner (pandas' index name), short
    // rows told, rows and columns placed by label.
    void settleLabels(Reading& reading);
    // `other`: what the order's labels are, for the line ("the label of
    // row", "the id of node ... of agent"). True when the labels are read
    // by position and the line told so.
    bool placeByLabel(Rows& rows, bool columns, const std::vector<std::string>& order, bool ignoreCase,
                      const std::string& other, const std::string& otherSet);
    // Appends the line as a row; `labelled`: its first token is the row
    // label, else a cell.
    // `echo`: a further line, which the verbose mode announces.
    void appendLine(Line& line, bool labelled, Rows& rows, bool echo = true);
    // Converts one cell of the line; false (the line marked bad) for a
    // cell that is no number.
    bool addCell(Line& line, long long column, const char* text) const;
    // The fields of a first line that is a data line, as a line.
    Line lineOf(const std::vector<std::pair<long long, std::string> >& fields, long long number) const;
    bool storedEdge(double number, Edge& edge) const;
    void appendGraphRow(std::vector<Cell>& cells, Rows& rows, long long line);
    [[noreturn]] void throwNonNumeric(long long line, long long column, const std::string& cell) const;
    void checkSeparator(const kvr::graphparse::TokenStream& in) const;
    static void storeRows(Rows& rows, G& graph);
    // The label as it goes into the file (quoted when needed); throws when
    // the file cannot carry it.
    std::string labelText(const std::string& label) const;
    void writeRows(std::ostream& out, const G& graph) const;

    // The input's name during a read.
    std::string sourceName_;
};

template <class G>
class CGraphParserRaw : public CGraphParserT<G> {
public:
    CGraphParserRaw() : CGraphParserT<G>(' ') {}
};

template <class G>
class CGraphParserCSV : public CGraphParserT<G> {
public:
    CGraphParserCSV() : CGraphParserT<G>(',') {}
};

extern template class CGraphParserT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
extern template class CGraphParserT<CSparseGraphT<double, double, SparseMatrixT<double> > >;
extern template class CGraphParserT<CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >;
extern template class CGraphParserT<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;
extern template class CGraphParserT<CSparseGraphT<bool, float, SparseMatrixT<bool> > >;
extern template class CGraphParserT<CSparseGraphT<bool, float, SparseMatrixT<float> > >;
extern template class CGraphParserT<
    CSparseGraphT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                  kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData,
                  SparseMatrixT<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData> > >;
extern template class CGraphParserT<
    CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > > >;
extern template class CGraphParserT<CDenseGraphT<float, float> >;
extern template class CGraphParserT<CDenseGraphT<double, double> >;
extern template class CGraphParserT<CDenseGraphT<bool, float> >;
extern template class CGraphParserT<CDenseGraphT<unsigned int, unsigned int> >;
extern template class CGraphParserT<CDenseGraphT<int, int> >;
extern template class CGraphParserT<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >;
