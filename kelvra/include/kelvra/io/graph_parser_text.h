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
// Writing: labels that contain the delimiter or start with a quote are
// written between double quotes so that they read back whole; a label that
// cannot be carried so (empty, or quoted and holding a double quote, or
// holding a line break) is refused before anything is written.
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

    // Reads the file (UTF-8; another byte-order mark is refused) into
    // `graph`, replacing its matrix; identity, attributes and measures stay.
    // Fills rowLabels and columnLabels. Throws "Encountered a non-numeric
    // value in <name>, line <l>, column <c>: <cell>" for a cell that is no
    // number (line and column of the file, from 1, the row label's column
    // counted), "Parsed an inconsistent number of columns: row <r> has <m>
    // columns rather than <n>" for a data line with a stored cell beyond
    // the matrix, then, after the last line,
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
    Edge noEdgeValue{};
    char delimiter;
    G parsedGraph;
    std::vector<std::string> rowLabels;
    std::vector<std::string> columnLabels;

private:
    using Cell = std::pair<int, Edge>;
    // The rows read so far; the graph is sized once from them, so that no
    // store is re-laid row by row.
    struct Rows {
        std::vector<std::vector<Cell> > cells;
        int columns = 0;
    };

    void readFirstLine(kvr::graphparse::TokenStream& in, Rows& rows);
    void readLine(char* token, kvr::graphparse::TokenStream& in, Rows& rows);
    // `labelFields`: the fields of the line before its first cell (the row
    // label and the delimiters skipped before it), for messages.
    int readLineEdges(char* token, kvr::graphparse::TokenStream& in, std::vector<Cell>& cells,
                      long long labelFields);
    bool storedEdge(double number, Edge& edge) const;
    void appendGraphRow(std::vector<Cell>& cells, Rows& rows);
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
