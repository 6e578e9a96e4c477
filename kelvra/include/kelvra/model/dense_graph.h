#pragma once
// A graph whose cells are held in a full table: an IGraph over a
// DenseMatrixT<E>. Rows are the source node set, columns the target node
// set, and a cell is an edge when its value is not zero (a NaN counts).
// Used where a matrix is small or full anyway. Same file and text
// operations as the sparse graph, with the same text formats.
//
// Instances (defined in the library):
//   CDenseGraphT<float, float>
//   CDenseGraphT<double, double>
//   CDenseGraphT<bool, float>                   one bit per cell
//   CDenseGraphT<unsigned int, unsigned int>
//   CDenseGraphT<int, int>                      level-by-node matrices of clusterings
//   CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> >
//
// E is the cell type; R, the graph's second type, plays no part here.

#include <iosfwd>
#include <string>

#include "kelvra/model/attribute_edge.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/graph.h"
#include "kelvra/model/sparse_matrix.h"

template <class E, class R>
class CDenseGraphT : public IGraph, public DenseMatrixT<E> {
public:
    using EdgeType = E;
    using Real = R;
    using Store = DenseMatrixT<E>;

    // An empty IGraph part and a 0 x 0 matrix; flags symmetric false,
    // diagonal true, binary false, sparse false.
    CDenseGraphT();
    // rows x cols of zero cells.
    CDenseGraphT(int rows, int cols);
    CDenseGraphT(const kvr::GraphID& id, int rows, int cols);
    // The IGraph part, every cell and the four flags.
    CDenseGraphT(const CDenseGraphT& other);
    CDenseGraphT(CDenseGraphT&& other) noexcept;
    CDenseGraphT& operator=(const CDenseGraphT& other);
    CDenseGraphT& operator=(CDenseGraphT&& other) noexcept;
    ~CDenseGraphT() override;

    bool unimodal() const override;
    void load(const std::string& name, kvr::EFileType type) override;
    void save(const std::string& name, kvr::EFileType type) const override;
    void dump(std::ostream& out, bool header) const override;
    void dumpCSV(std::ostream& out, bool header) const override;
    // Node list (binary flag set, or the bit instance) or edge list of the
    // nonzero cells; variant 1 for a unimodal graph, 2 otherwise.
    void dumpDL(std::ostream& out, bool header) const override;

    // The matrix takes the source's size with every cell zero, then every
    // edge of the source is copied into its cell: from a sparse store every
    // stored entry (a stored zero writes zero), from a dense matrix every
    // nonzero cell. Into the bit instance a cell is set when the value is
    // not zero (a NaN counts). Only the cells change: the IGraph part and
    // the flags stay. Always true.
    bool setEdges(const SparseMatrixT<float>& source);
    bool setEdges(const SparseMatrixT<double>& source);
    bool setEdges(const SparseMatrixT<bool>& source);
    bool setEdges(const SparseMatrixExT<CAttributeEdge<int> >& source);
    bool setEdges(const DenseMatrixT<float>& source);
    bool setEdges(const DenseMatrixT<double>& source);
    bool setEdges(const DenseMatrixT<bool>& source);
};

// The cell rows exactly as dump(out, false) writes them.
std::ostream& operator<<(std::ostream& out, const CDenseGraphT<float, float>& graph);

extern template class CDenseGraphT<float, float>;
extern template class CDenseGraphT<double, double>;
extern template class CDenseGraphT<bool, float>;
extern template class CDenseGraphT<unsigned int, unsigned int>;
extern template class CDenseGraphT<int, int>;
extern template class CDenseGraphT<CAttributeEdge<float>, CAttributeEdge<float> >;
