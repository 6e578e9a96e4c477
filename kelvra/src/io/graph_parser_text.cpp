#include "kelvra/io/graph_parser_text.h"

#include <fstream>
#include <ostream>

#include "../model/graph_cells.h"
#include "kelvra/file_types.h"
#include "kelvra/kvr_exception.h"

using kvr::graph_cells::Cells;
using kvr::graph_cells::writeValue;

template <class G>
CGraphParserT<G>::CGraphParserT(char delimiter) : delimiter(delimiter)
{
}

template <class G>
CGraphParserT<G>::~CGraphParserT() = default;

template <class G>
void CGraphParserT<G>::write(std::ostream& out, const G& graph) const
{
    using Store = typename G::Store;
    const Store& matrix = graph;
    const int rows = matrix.rows();
    const int cols = matrix.cols();
    if (!columnLabels.empty() && columnLabels.size() != static_cast<std::size_t>(cols))
        throw kvr_exception("Incorrect number of column labels.");
    if (!rowLabels.empty() && rowLabels.size() != static_cast<std::size_t>(rows))
        throw kvr_exception("Incorrect number of row labels.");

    if (!columnLabels.empty()) {
        for (std::size_t i = 0; i < columnLabels.size(); ++i) {
            // A labelled matrix starts with a delimiter for the corner cell.
            if (i > 0 || !rowLabels.empty()) out << delimiter;
            out << columnLabels[i];
        }
        out << std::endl;
    }

    for (int r = 0; r < rows; ++r) {
        if (!rowLabels.empty()) out << rowLabels[static_cast<std::size_t>(r)] << delimiter;
        // The row's edges are walked in column order alongside the columns,
        // so a row costs its length rather than one lookup per cell.
        int next = 0;
        auto writeMissingUpTo = [&](int end) {
            for (; next < end; ++next) {
                if (next > 0) out << delimiter;
                writeValue(out, noEdgeValue);
            }
        };
        Cells<Store>::forEachEdge(matrix, r, [&](int c, const auto& value) {
            writeMissingUpTo(c);
            if (c > 0) out << delimiter;
            writeValue(out, value);
            next = c + 1;
        });
        writeMissingUpTo(cols);
        out << std::endl;
    }
}

template <class G>
void CGraphParserT<G>::write(const std::string& name, const G& graph) const
{
    kvr::stream::pointer<std::ofstream> file(name, std::ios_base::out);
    write(*file, graph);
}

using kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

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
template class CGraphParserT<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >;
