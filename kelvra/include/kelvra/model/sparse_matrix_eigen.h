#pragma once
// Conversions between the numeric sparse store and Eigen's row-major sparse
// matrix, for the matrix algebra. Stored zeros are carried over as stored
// entries in both directions. Instantiated for float and double.

#include <Eigen/SparseCore>

#include "kelvra/model/sparse_matrix.h"

namespace sparse_matrix {

template <class E>
using EigenSparse = Eigen::SparseMatrix<E, Eigen::RowMajor, int>;

// `out` becomes a compressed copy of the entries of `in` (same size).
// Throws kvr_exception when there are more entries than an int can count.
template <class E>
void toEigen(const SparseMatrixT<E>& in, EigenSparse<E>& out);

// The entries of `out` become those of `in` (same size); the flags of `out`
// are left alone. Each row is allocated exactly once.
template <class E>
void fromEigen(const EigenSparse<E>& in, SparseMatrixT<E>& out);

extern template void toEigen<float>(const SparseMatrixT<float>&, EigenSparse<float>&);
extern template void toEigen<double>(const SparseMatrixT<double>&, EigenSparse<double>&);
extern template void fromEigen<float>(const EigenSparse<float>&, SparseMatrixT<float>&);
extern template void fromEigen<double>(const EigenSparse<double>&, SparseMatrixT<double>&);

}  // namespace sparse_matrix
