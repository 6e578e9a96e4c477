#pragma once
// Eigen views of the valued dense matrix. The cells are column-major in one
// array, so the view is the matrix itself: no copy is made, and writes
// through a view change the cells.

#include <Eigen/Core>

#include "kelvra/model/dense_matrix.h"

namespace dense_matrix {

template <class E>
using EigenDense = Eigen::Matrix<E, Eigen::Dynamic, Eigen::Dynamic>;

template <class E>
Eigen::Map<EigenDense<E>> asEigen(DenseMatrixT<E>& m)
{
    return Eigen::Map<EigenDense<E>>(m.edges.data(), m.rows(), m.cols());
}

template <class E>
Eigen::Map<const EigenDense<E>> asEigen(const DenseMatrixT<E>& m)
{
    return Eigen::Map<const EigenDense<E>>(m.edges.data(), m.rows(), m.cols());
}

// The cells of `out` become those of `in` (same size); the flags of `out`
// are left alone.
template <class E, class Derived>
void fromEigen(const Eigen::MatrixBase<Derived>& in, DenseMatrixT<E>& out)
{
    out.resize(static_cast<int>(in.rows()), static_cast<int>(in.cols()));
    asEigen(out) = in.template cast<E>();
}

}  // namespace dense_matrix
