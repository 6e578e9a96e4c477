#pragma once
// One graph standing for several graphs of a meta-network: a square matrix
// over chosen node sets (unimodal) or a rectangular one from row node sets
// to column node sets (bimodal), with the node sets that name its rows and
// columns. It is a graph like any other: the graphs' setEdges read its
// stored entries as those of the graph it derives from.
//
// Defined in the library for G = CSparseGraphT<float, float, SparseMatrixT<float> >.

#include "kelvra/identifiers.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {

template <class G>
class BimodalMatrix : public G {
public:
    // Their nodes, concatenated in vector order, name the rows / columns.
    NodesetVector rowNodesets;
    NodesetVector columnNodesets;
    // The rows and the columns each as one node set.
    CNodeSet rowNodes;
    CNodeSet columnNodes;

    // An empty graph with the graph's default flags, no row or column node
    // sets, and two node sets with an empty id and no nodes.
    BimodalMatrix();
    BimodalMatrix(const BimodalMatrix&) = default;
    BimodalMatrix(BimodalMatrix&&) = default;
    BimodalMatrix& operator=(const BimodalMatrix&) = default;
    BimodalMatrix& operator=(BimodalMatrix&&) = default;
    ~BimodalMatrix() override;

    // True when the row node sets equal the column node sets (same count,
    // pairwise equal node ids): the matrix is then a one-mode matrix.
    bool unimodal() const override;

    // The row node sets become one node set "row nodes" of type unknown
    // with `rows` nodes, the column node sets one node set "column nodes"
    // of type unknown with `cols` nodes; the matrix becomes rows x cols
    // without entries. The flags are not touched.
    void resize(int rows, int cols);
};

extern template class BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace kvr
