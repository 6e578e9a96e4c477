#pragma once
// The DL text format of single graphs: a header of keywords (dimensions,
// data layout, diagonal convention, labels) and, after "DATA:", the data of
// one or more matrices in a layout.
//
// This is the writing half: the header writer and the full-matrix,
// node-list and edge-list data writers. The header record and the graph
// list are shared with the reader, which joins this class.
//
// Which cells a data writer treats as edges: every stored entry of a sparse
// graph (stored zeros included), every nonzero cell of a dense graph (a NaN
// counts). Values are written with the stream's current formatting; the
// boolean graphs write 1. Row and column numbers count from 1. Every line
// ends with a line feed and a flush.
//
// Instantiated for the eight sparse and the five dense graph classes.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

template <class G>
class CGraphParserDL {
public:
    using Graph = G;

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

    // The name of a layout ("FULLMATRIX" ... "EDGELIST2"); a value outside
    // 0 to 7 throws "Invalid enumerated parse format.".
    std::string parseFormat(EFormat format) const;

    // "DL", "FORMAT = <name>", "N  = <rows>" when the header is square else
    // "NR = <rows>" and "NC = <cols>", "NM = <matrices>", "DIAGONAL = ABSENT"
    // when marked, the label blocks ("LABELS:" when square, else
    // "ROW LABELS:" and "COL LABELS:"; then "MATRIX LABELS:"), "DATA:".
    void writeHeader(const Header& header, std::ostream& out) const;
    // Nothing for an empty list. Otherwise the title line, one line per
    // label (between double quotes when it holds a blank), an empty line.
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

    Header header;
    // The id handed to the reader; only its graph type is used.
    kvr::GraphID graphId;
    // The graphs read, one per matrix.
    std::vector<G> graphs;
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
extern template class CGraphParserDL<CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> > >;
