#include "kelvra/model/bimodal_matrix.h"

namespace kvr {

template <class G>
BimodalMatrix<G>::BimodalMatrix()
    : rowNodes(NodeSetID(NodeSetType()), 0), columnNodes(NodeSetID(NodeSetType()), 0)
{
}

template <class G>
BimodalMatrix<G>::~BimodalMatrix() = default;

template <class G>
bool BimodalMatrix<G>::unimodal() const
{
    return rowNodesets == columnNodesets;
}

template <class G>
void BimodalMatrix<G>::resize(int rows, int cols)
{
    rowNodesets.assign(1, CNodeSet(NodeSetID(Unknown, "row nodes"), rows));
    columnNodesets.assign(1, CNodeSet(NodeSetID(Unknown, "column nodes"), cols));
    G::Store::resize(rows, cols, 0);
}

template class BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace kvr
