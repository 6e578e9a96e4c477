#include "kelvra/io/graph_parser_text.h"

#include <climits>
#include <limits>
#include <cmath>
#include <iostream>
#include <istream>
#include <ostream>

#include "../model/graph_cells.h"
#include "io_support.h"
#include "kelvra/file_types.h"
#include "kelvra/io/read_limits.h"
#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"

using kvr::graph_cells::Cells;
using kvr::graph_cells::CellText;
using kvr::io_support::isNumberToken;

namespace {

using UnionEdgeData = kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

// Whether a cell value differs from the value that means "no edge"; records
// and attributed edges compare by their value alone. NaN always differs.
template <class E>
bool differs(const E& a, const E& b)
{
    return !(a == b);
}
inline bool differs(const UnionEdgeData& a, const UnionEdgeData& b)
{
    return !(a.value == b.value);
}
template <class T>
bool differs(const CAttributeEdge<T>& a, const CAttributeEdge<T>& b)
{
    return !(a.value == b.value);
}

// Room for a row's cells before they are stored one by one.
template <class E>
void reserveRow(SparseMatrixT<E>& m, int row, std::size_t n)
{
    m.edges.row(row).reserve(n);
}
inline void reserveRow(SparseMatrixT<bool>& m, int row, std::size_t n)
{
    m.edges[static_cast<std::size_t>(row)].elements().reserve(n);
}
template <class E>
void reserveRow(SparseMatrixExT<E>& m, int row, std::size_t n)
{
    m.edges[static_cast<std::size_t>(row)].elements().reserve(n);
}
template <class E>
void reserveRow(DenseMatrixT<E>&, int, std::size_t)
{
}

std::string decimal(long long n)
{
    return std::to_string(n);
}

}  // namespace

template <class G>
CGraphParserT<G>::CGraphParserT(char delimiter) : delimiter(delimiter)
{
}

template <class G>
CGraphParserT<G>::~CGraphParserT() = default;

// ---- reading -------------------------------------------------------------

template <class G>
void CGraphParserT<G>::read(const std::string& name, G& graph)
{
    kvr::graphparse::TokenFileStream in(name);
    read(in, graph, name);
}

template <class G>
void CGraphParserT<G>::read(std::istream& stream, G& graph, const std::string& name)
{
    kvr::graphparse::TokenStream in(stream);
    read(in, graph, name);
}

template <class G>
void CGraphParserT<G>::read(kvr::graphparse::TokenStream& in, G& graph, const std::string& name)
{
    rowLabels.clear();
    columnLabels.clear();
    in.delimiters.assign(1, delimiter);
    sourceName_ = name;

    Rows rows;
    try {
        readFirstLine(in, rows);
        if (!rows.cells.empty() || !columnLabels.empty()) {
            while (char* token = in.first()) readLine(token, in, rows);
        }
    } catch (...) {
        // The rows read before the error stay in the graph.
        storeRows(rows, graph);
        throw;
    }
    storeRows(rows, graph);

    if (!columnLabels.empty() && columnLabels.size() != static_cast<std::size_t>(rows.columns))
        throw kvr_exception("Incorrect number of column labels.");
    if (!rowLabels.empty() && rowLabels.size() != rows.cells.size())
        throw kvr_exception("Incorrect number of row labels.");
}

template <class G>
void CGraphParserT<G>::readFirstLine(kvr::graphparse::TokenStream& in, Rows& rows)
{
    char* first = in.first();
    if (first == nullptr) return;  // no token at all: an empty matrix

    std::vector<Cell> cells;
    if (rowLabelMode != 1 && isNumberToken(first)) {
        rows.columns = readLineEdges(first, in, cells, 0);
        appendGraphRow(cells, rows);
        return;
    }
    std::string label(first);
    const long long labelFields = in.skippedDelimiters + 1;
    char* second = in.parseNextToken();
    if (second != nullptr && columnLabelMode != 1 && isNumberToken(second)) {
        rowLabels.push_back(std::move(label));
        rows.columns = readLineEdges(second, in, cells, labelFields);
        appendGraphRow(cells, rows);
        return;
    }
    // The column-label line.
    columnLabels.push_back(std::move(label));
    for (char* token = second; token != nullptr; token = in.parseNextToken()) columnLabels.emplace_back(token);
    if (columnLabels.size() > static_cast<std::size_t>(INT_MAX))
        throw kvr_exception("Too many columns in a delimited text file.");
    rows.columns = static_cast<int>(columnLabels.size());
}

template <class G>
void CGraphParserT<G>::readLine(char* token, kvr::graphparse::TokenStream& in, Rows& rows)
{
    if (verbose) std::cout << "line " << rows.cells.size() + 1 << std::endl;
    long long labelFields = 0;
    if (rowLabelMode == 1 || !isNumberToken(token)) {
        rowLabels.emplace_back(token);
        labelFields = in.skippedDelimiters + 1;
        token = in.parseNextToken();
    }
    std::vector<Cell> cells;
    const int m = readLineEdges(token, in, cells, labelFields);
    const int n = rows.columns;
    if (m != n && !cells.empty() && cells.back().first >= n)
        throw kvr_exception("Parsed an inconsistent number of columns: row " +
                            decimal(static_cast<long long>(rows.cells.size())) + " has " + decimal(m) +
                            " columns rather than " + decimal(n));
    appendGraphRow(cells, rows);
}

template <class G>
int CGraphParserT<G>::readLineEdges(char* token, kvr::graphparse::TokenStream& in, std::vector<Cell>& cells,
                                    long long labelFields)
{
    cells.clear();
    long long column = 0;
    while (token != nullptr) {
        column += in.skippedDelimiters;
        if (column >= INT_MAX) throw kvr_exception("Too many columns in a delimited text file.");
        double number = 0.0;
        // A word read as 0 would turn an edge list or a misaligned row into
        // a wrong matrix without a word; the file's own column is named.
        if (!kvr::io_support::cellNumber(token, number))
            throw kvr_exception("Encountered a non-numeric value in " + sourceName_ + ", line " +
                                decimal(in.lineNumber()) + ", column " + decimal(labelFields + column + 1) + ": " +
                                kvr::io_support::trimmedCell(token));
        Edge value{};
        if (storedEdge(number, value)) cells.emplace_back(static_cast<int>(column), std::move(value));
        token = in.parseNextToken();
        ++column;
    }
    return static_cast<int>(column);
}

template <class G>
void CGraphParserT<G>::appendGraphRow(std::vector<Cell>& cells, Rows& rows)
{
    if (rows.cells.size() >= static_cast<std::size_t>(INT_MAX))
        throw kvr_exception("Too many rows in a delimited text file.");
    rows.cells.push_back(std::move(cells));
    cells.clear();
}

template <class G>
void CGraphParserT<G>::storeRows(Rows& rows, G& graph)
{
    using Store = typename G::Store;
    Store& matrix = graph;
    const int count = static_cast<int>(rows.cells.size());
    // A dense matrix takes rows x columns cells whatever the file holds: a
    // short file with one long line must not size a huge one.
    kvr::graphparse::checkReadAllocation(kvr::io_support::StoreBytes<Store>::of(count, rows.columns),
                                         "A delimited text matrix of " + decimal(count) + " rows and " +
                                             decimal(rows.columns) + " columns");
    Cells<Store>::reset(matrix, count, rows.columns);
    for (int r = 0; r < count; ++r) {
        std::vector<Cell>& row = rows.cells[static_cast<std::size_t>(r)];
        // A shorter line may leave cells beyond its own columns only when
        // they lie inside the matrix, so every column fits.
        reserveRow(matrix, r, row.size());
        for (const Cell& cell : row)
            if (cell.first < rows.columns) Cells<Store>::put(matrix, r, cell.first, cell.second);
        std::vector<Cell>().swap(row);
    }
}

template <class G>
bool CGraphParserT<G>::isEdge(const char* token, Edge& edge) const
{
    if (token == nullptr) return false;
    double number = 0.0;
    if (!kvr::io_support::cellNumber(token, number))
        throw kvr_exception("Encountered a non-numeric value: " + kvr::io_support::trimmedCell(token));
    return storedEdge(number, edge);
}

template <class G>
bool CGraphParserT<G>::storedEdge(double number, Edge& edge) const
{
    edge = kvr::io_support::EdgeFromNumber<Edge>::of(number);
    return differs(edge, noEdgeValue);
}

// ---- writing -----------------------------------------------------------------

template <class G>
std::string CGraphParserT<G>::labelText(const std::string& label) const
{
    if (label.empty()) throw kvr_exception("Cannot write an empty label into a delimited text file.");
    if (label.find_first_of(std::string("\n\0", 2)) != std::string::npos)
        throw kvr_exception("Cannot write the label " + label +
                            " into a delimited text file: it holds a line break or a zero byte.");
    const bool quoted =
        label.find(delimiter) != std::string::npos || label[0] == '"' || label[0] == '\'';
    if (!quoted) return label;
    // RFC 4180: inside the quotes every double quote is doubled.
    std::string text(1, '"');
    for (const char c : label) {
        if (c == '"') text += '"';
        text += c;
    }
    return text + '"';
}

template <class G>
void CGraphParserT<G>::write(std::ostream& out, const G& graph) const
{
    writeRows(out, graph);
    out.flush();
    if (!out) throw kvr_exception("Could not write the stream.");
}

template <class G>
void CGraphParserT<G>::writeRows(std::ostream& out, const G& graph) const
{
    using Store = typename G::Store;
    const Store& matrix = graph;
    const int rows = matrix.rows();
    const int cols = matrix.cols();
    if (!columnLabels.empty() && columnLabels.size() != static_cast<std::size_t>(cols))
        throw kvr_exception("Incorrect number of column labels.");
    if (!rowLabels.empty() && rowLabels.size() != static_cast<std::size_t>(rows))
        throw kvr_exception("Incorrect number of row labels.");
    // Every label is checked before the first byte is written.
    std::vector<std::string> columnTexts;
    std::vector<std::string> rowTexts;
    columnTexts.reserve(columnLabels.size());
    rowTexts.reserve(rowLabels.size());
    for (const std::string& label : columnLabels) columnTexts.push_back(labelText(label));
    for (const std::string& label : rowLabels) rowTexts.push_back(labelText(label));

    if (!columnTexts.empty()) {
        for (std::size_t i = 0; i < columnTexts.size(); ++i) {
            // A labelled matrix starts with a delimiter for the corner cell.
            if (i > 0 || !rowTexts.empty()) out << delimiter;
            out << columnTexts[i];
        }
        out << '\n';
    }

    const CellText cells(out);
    for (int r = 0; r < rows; ++r) {
        if (!rowTexts.empty()) out << rowTexts[static_cast<std::size_t>(r)] << delimiter;
        // The row's edges are walked in column order alongside the columns,
        // so a row costs its length rather than one lookup per cell.
        int next = 0;
        auto writeMissingUpTo = [&](int end) {
            for (; next < end; ++next) {
                if (next > 0) out << delimiter;
                cells.write(noEdgeValue);
            }
        };
        Cells<Store>::forEachEdge(matrix, r, [&](int c, const auto& value) {
            writeMissingUpTo(c);
            if (c > 0) out << delimiter;
            cells.write(value);
            next = c + 1;
        });
        writeMissingUpTo(cols);
        // No flush per line: a flush is a write call, which cost more than
        // the whole formatting of a one-column file of 10^5 rows.
        out << '\n';
    }
}

template <class G>
void CGraphParserT<G>::write(const std::string& name, const G& graph) const
{
    kvr::io_support::replaceFile(name, [&](std::ostream& out) { write(out, graph); });
}


template class CGraphParserT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template class CGraphParserT<CSparseGraphT<double, double, SparseMatrixT<double> > >;
template class CGraphParserT<CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >;
template class CGraphParserT<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;
template class CGraphParserT<CSparseGraphT<bool, float, SparseMatrixT<bool> > >;
template class CGraphParserT<CSparseGraphT<bool, float, SparseMatrixT<float> > >;
template class CGraphParserT<CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> > >;
template class CGraphParserT<
    CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > > >;
template class CGraphParserT<CDenseGraphT<float, float> >;
template class CGraphParserT<CDenseGraphT<double, double> >;
template class CGraphParserT<CDenseGraphT<bool, float> >;
template class CGraphParserT<CDenseGraphT<unsigned int, unsigned int> >;
template class CGraphParserT<CDenseGraphT<int, int> >;
template class CGraphParserT<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >;
