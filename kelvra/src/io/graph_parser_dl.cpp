#include "kelvra/io/graph_parser_dl.h"

#include <ostream>

#include "../model/graph_cells.h"
#include "kelvra/kvr_exception.h"

using kvr::graph_cells::Cells;
using kvr::graph_cells::writeValue;

template <class G>
void CGraphParserDL<G>::Header::clear()
{
    format = FULLMATRIX;
    diagonalAbsent = false;
    rowCount = 0;
    colCount = 0;
    matrixCount = 1;
    rowLabelsEmbedded = false;
    colLabelsEmbedded = false;
    rowLabels.clear();
    colLabels.clear();
    matrixLabels.clear();
}

template <class G>
bool CGraphParserDL<G>::Header::isSquare() const
{
    return rowCount == colCount && rowLabels == colLabels;
}

template <class G>
CGraphParserDL<G>::CGraphParserDL() : graphId(kvr::NodeSetType(), kvr::NodeSetType(), kvr::string_lowercase())
{
}

template <class G>
CGraphParserDL<G>::~CGraphParserDL() = default;

template <class G>
void CGraphParserDL<G>::clear()
{
    header.clear();
    graphs.clear();
}

template <class G>
std::string CGraphParserDL<G>::parseFormat(EFormat format) const
{
    switch (format) {
        case FULLMATRIX:
            return "FULLMATRIX";
        case BLOCKMATRIX:
            return "BLOCKMATRIX";
        case LOWERHALF:
            return "LOWERHALF";
        case UPPERHALF:
            return "UPPERHALF";
        case NODELIST1:
            return "NODELIST1";
        case NODELIST2:
            return "NODELIST2";
        case EDGELIST1:
            return "EDGELIST1";
        case EDGELIST2:
            return "EDGELIST2";
    }
    throw kvr_exception("Invalid enumerated parse format.");
}

template <class G>
void CGraphParserDL<G>::writeHeader(const Header& h, std::ostream& out) const
{
    out << "DL" << std::endl;
    out << "FORMAT = ";
    out << parseFormat(h.format) << std::endl;
    const bool square = h.isSquare();
    if (square) {
        out << "N  = " << h.rowCount << std::endl;
    } else {
        out << "NR = " << h.rowCount << std::endl;
        out << "NC = " << h.colCount << std::endl;
    }
    out << "NM = " << h.matrixCount << std::endl;
    if (h.diagonalAbsent) out << "DIAGONAL = ABSENT" << std::endl;
    if (square) {
        writeLabels("LABELS:", h.rowLabels, out);
    } else {
        writeLabels("ROW LABELS:", h.rowLabels, out);
        writeLabels("COL LABELS:", h.colLabels, out);
    }
    writeLabels("MATRIX LABELS:", h.matrixLabels, out);
    out << "DATA:" << std::endl;
}

template <class G>
void CGraphParserDL<G>::writeLabels(const std::string& title, const std::vector<std::string>& labels,
                                    std::ostream& out) const
{
    if (labels.empty()) return;
    out << title << std::endl;
    for (const std::string& label : labels) {
        // Only a blank needs quoting: the reader splits tokens at blanks.
        if (label.find(' ') != std::string::npos)
            out << '"' << label << '"' << std::endl;
        else
            out << label << std::endl;
    }
    out << std::endl;
}

template <class G>
void CGraphParserDL<G>::write(const G& graph, EFormat format, std::ostream& out) const
{
    switch (format) {
        case FULLMATRIX:
            writeFullMatrix(graph, out);
            break;
        case NODELIST1:
        case NODELIST2:
            writeNodeList(graph, out);
            break;
        case EDGELIST1:
        case EDGELIST2:
            writeEdgeList(graph, out);
            break;
        default:
            break;
    }
}

template <class G>
void CGraphParserDL<G>::writeMore(const G& graph, EFormat format, std::ostream& out) const
{
    out << "#" << std::endl;
    write(graph, format, out);
}

template <class G>
void CGraphParserDL<G>::writeFullMatrix(const G& graph, std::ostream& out) const
{
    using Store = typename G::Store;
    const Store& matrix = graph;
    const int rows = matrix.rows();
    const int cols = matrix.cols();
    for (int r = 0; r < rows; ++r) {
        int next = 0;
        Cells<Store>::forEachEdge(matrix, r, [&](int c, const auto& value) {
            for (; next < c; ++next) out << "0 ";
            writeValue(out, value);
            out << ' ';
            next = c + 1;
        });
        for (; next < cols; ++next) out << "0 ";
        out << std::endl;
    }
}

template <class G>
void CGraphParserDL<G>::writeNodeList(const G& graph, std::ostream& out) const
{
    using Store = typename G::Store;
    const Store& matrix = graph;
    const int rows = matrix.rows();
    for (int r = 0; r < rows; ++r) {
        out << (r + 1) << '\t';
        Cells<Store>::forEachEdge(matrix, r, [&](int c, const auto&) { out << (c + 1) << ','; });
        out << std::endl;
    }
}

template <class G>
void CGraphParserDL<G>::writeEdgeList(const G& graph, std::ostream& out) const
{
    using Store = typename G::Store;
    const Store& matrix = graph;
    const int rows = matrix.rows();
    for (int r = 0; r < rows; ++r) {
        Cells<Store>::forEachEdge(matrix, r, [&](int c, const auto& value) {
            out << (r + 1) << ' ' << (c + 1) << ' ';
            writeValue(out, value);
            out << std::endl;
        });
    }
}

using kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

template class CGraphParserDL<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template class CGraphParserDL<CSparseGraphT<double, double, SparseMatrixT<double> > >;
template class CGraphParserDL<CSparseGraphT<unsigned int, unsigned int, SparseMatrixT<unsigned int> > >;
template class CGraphParserDL<CSparseGraphT<bool, bool, SparseMatrixT<bool> > >;
template class CGraphParserDL<CSparseGraphT<bool, float, SparseMatrixT<bool> > >;
template class CGraphParserDL<CSparseGraphT<bool, float, SparseMatrixT<float> > >;
template class CGraphParserDL<CSparseGraphT<UnionEdgeData, UnionEdgeData, SparseMatrixT<UnionEdgeData> > >;
template class CGraphParserDL<
    CSparseGraphT<CAttributeEdge<int>, float, SparseMatrixExT<CAttributeEdge<int> > > >;
template class CGraphParserDL<CDenseGraphT<float, float> >;
template class CGraphParserDL<CDenseGraphT<double, double> >;
template class CGraphParserDL<CDenseGraphT<bool, float> >;
template class CGraphParserDL<CDenseGraphT<unsigned int, unsigned int> >;
template class CGraphParserDL<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >;
