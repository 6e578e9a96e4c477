#pragma once
// Thin wrappers that check the shapes of their arguments and then run an
// Eigen operation, and the engine's three linear solvers (dense inverse,
// dense solve, sparse iterative solve).
//
// The matrices are Eigen's: the row-major sparse matrix of
// "kelvra/model/sparse_matrix_eigen.h" (sparse_matrix::toEigen /
// fromEigen convert the engine's sparse store) and the column-major dense
// matrix of "kelvra/model/dense_matrix_eigen.h" (dense_matrix::asEigen
// views a DenseMatrixT in place and can be passed as a dense input without
// a copy).
//
// Every wrapper returns false, before writing anything, when the shapes do
// not fit (including empty matrices where stated); otherwise it computes
// the result, which Eigen resizes, and returns true. A row index outside
// its matrix throws kvr_exception.

#include <complex>
#include <vector>

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include "kelvra/model/dense_matrix_eigen.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/model/sparse_matrix_eigen.h"

namespace matrix {

template <class T>
using EigenSparse = sparse_matrix::EigenSparse<T>;
template <class T>
using EigenDense = dense_matrix::EigenDense<T>;
template <class T>
using EigenDenseInput = Eigen::Ref<const EigenDense<T>>;
template <class T>
using EigenVector = Eigen::Matrix<T, Eigen::Dynamic, 1>;

// ---------------------------------------------------------------- sums

// b := b + a. False when the sizes differ.
bool eigen_add(const EigenSparse<float>& a, EigenSparse<float>& b);
// c := alpha a + beta b. False when a and b differ in size.
bool eigen_linearCombination(const EigenSparse<float>& a, float alpha, const EigenSparse<float>& b, float beta,
                             EigenSparse<float>& c);

// ---------------------------------------------------------------- products
//
// False when a has no rows or no columns, b has no columns, or:
//   eigen_multiply             a.cols != b.rows   c := (alpha a) b
//   eigen_multiply_transpose1  a.rows != b.rows   c := a-transposed b
//   eigen_multiply_transpose2  a.cols != b.cols   c := a b-transposed

bool eigen_multiply(float alpha, const EigenSparse<float>& a, const EigenSparse<float>& b, EigenSparse<float>& c);
bool eigen_multiply(float alpha, const EigenDenseInput<float>& a, const EigenDenseInput<float>& b,
                    EigenDense<float>& c);
bool eigen_multiply_transpose1(const EigenSparse<float>& a, const EigenSparse<float>& b, EigenSparse<float>& c);
bool eigen_multiply_transpose1(const EigenDenseInput<float>& a, const EigenDenseInput<float>& b,
                               EigenDense<float>& c);
bool eigen_multiply_transpose2(const EigenSparse<float>& a, const EigenSparse<float>& b, EigenSparse<float>& c);
bool eigen_multiply_transpose2(const EigenDenseInput<float>& a, const EigenDenseInput<float>& b,
                               EigenDense<float>& c);

// y := a x (y resized to a.rows). False with y unchanged when a is empty or
// x's length differs from a.cols.
bool eigen_multiply(const EigenSparse<float>& a, const std::vector<float>& x, std::vector<float>& y);
bool eigen_multiply(const EigenSparse<double>& a, const std::vector<double>& x, std::vector<double>& y);

// out := the dot product of row i of a and row j of b. False with out
// unchanged when a.cols != b.cols.
bool eigen_dotProduct(const EigenSparse<float>& a, int i, const EigenSparse<float>& b, int j, float& out);
bool eigen_dotProduct(const EigenDenseInput<float>& a, int i, const EigenDenseInput<float>& b, int j, float& out);
bool eigen_dotProduct(const EigenDenseInput<double>& a, int i, const EigenDenseInput<double>& b, int j,
                      double& out);

// ---------------------------------------------------------------- dense solvers

// inverse := a's inverse from a full-pivoting LU decomposition. False when
// a is empty or not square, and false with `inverse` unchanged when the
// decomposition finds a not invertible (rank below the size at Eigen's
// default threshold).
bool eigen_inverse(const EigenDenseInput<float>& a, EigenDense<float>& inverse);
bool eigen_inverse(const EigenDenseInput<double>& a, EigenDense<double>& inverse);

// Solves a x = b by a partial-pivoting LU decomposition. False with x
// unchanged when a is empty or not square or b's length differs from
// a.rows. Otherwise x is ALWAYS replaced by the decomposition's solution
// (which for a singular a may hold infinities or NaN), and the result says
// whether a x approximates b: |a x - b|^2 <= 1e-24 min(|a x|^2, |b|^2).
bool eigen_solve(const EigenDenseInput<double>& a, const std::vector<double>& b, std::vector<double>& x);

// ---------------------------------------------------------------- sparse solver

// Solves a x = b by the stabilised bi-conjugate gradient method with a
// diagonal (Jacobi) preconditioner, starting from b, with Eigen's default
// tolerance for T (its machine epsilon) and at most 10 x rows iterations.
// False with x unchanged when a is empty or not square, b's length differs
// from a.rows, or the solver does not converge or breaks down. Defined for
// T = float.
template <class T>
bool solve(const SparseMatrixT<T>& a, const std::vector<T>& b, std::vector<T>& x);

// ---------------------------------------------------------------- conversions

// e := v's entries in order (float and double).
template <class T>
void copyToEigen(const std::vector<T>& v, EigenVector<T>& e);
// v := e's entries in order (float and double).
template <class T>
void copyToStd(const EigenVector<T>& e, std::vector<T>& v);
// v := the real parts of e's entries in order (double).
template <class T>
void copyRealToStd(const EigenVector<std::complex<T>>& e, std::vector<T>& v);

}  // namespace matrix
