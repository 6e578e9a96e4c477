#pragma once
// The engine's own matrix algebra over its sparse and dense stores, and so
// over every graph built on them (a graph argument binds to the store it
// derives from): transposition, Boolean products that tell whether two rows
// share a column, counting products, row-level products and distances, row
// and column sums, and the cheaper association order of a triple product.
// The Eigen-backed operations and the linear solvers are in
// "kelvra/algebra/eigen_operations.h".
//
// Rules shared by every function here:
//  - A "stored entry" of a sparse store is an entry held in one of its rows,
//    whatever its value (a stored zero counts). An "edge" of a dense store
//    is a nonzero cell (a NaN counts).
//  - Products check the shapes first (A, B the inputs):
//        multiply             A.cols == B.rows   result A.rows x B.cols
//        multiply_transpose1  A.rows == B.rows   result A.cols x B.cols
//        multiply_transpose2  A.cols == B.cols   result A.rows x B.rows
//    A mismatch returns false and leaves the result as it was. Otherwise the
//    result is emptied, sized to the product's shape and filled, and the
//    function returns true. Only the result's cells change: its matrix
//    flags and, for a graph, its id, attributes and measures stay. A result
//    may be one of the inputs.
//  - Products follow the stored entries (row by row, with the column-wise
//    operand transposed once), so their cost grows with the number of
//    entry pairs that meet, not with rows x columns.
//  - A row index outside its matrix throws kvr_exception; shape mismatches
//    never throw.
//  - A value converted to an integer output is truncated toward zero;
//    values outside the integer's range saturate (a NaN gives 0).

#include <vector>

#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_matrix.h"

namespace matrix {

// ---------------------------------------------------------------- transposition
//
// t becomes a.cols x a.rows holding every edge of a at its mirrored cell,
// converted to t's cell type, and takes a's four matrix flags. A float
// source gives a boolean target the entries whose value is not zero (NaN
// included); a stored zero sets nothing. A stored zero copied into a float
// or double target stays stored.

void transpose(const SparseMatrixT<float>& a, SparseMatrixT<float>& t);
void transpose(const SparseMatrixT<float>& a, SparseMatrixT<double>& t);
void transpose(const SparseMatrixT<float>& a, SparseMatrixT<bool>& t);
void transpose(const SparseMatrixT<float>& a, DenseMatrixT<bool>& t);
void transpose(const SparseMatrixT<bool>& a, SparseMatrixT<bool>& t);
void transpose(const DenseMatrixT<float>& a, DenseMatrixT<float>& t);
void transpose(const DenseMatrixT<bool>& a, DenseMatrixT<bool>& t);

// ---------------------------------------------------------------- Boolean products of boolean matrices
//
// c(i, j) is true when some k has both cells the shape table reads true
// (for multiply: a(i, k) and b(k, j)).

bool multiply(const DenseMatrixT<bool>& a, const DenseMatrixT<bool>& b, DenseMatrixT<bool>& c);
bool multiply_transpose1(const DenseMatrixT<bool>& a, const DenseMatrixT<bool>& b, DenseMatrixT<bool>& c);
bool multiply_transpose2(const DenseMatrixT<bool>& a, const DenseMatrixT<bool>& b, DenseMatrixT<bool>& c);
bool multiply(const SparseMatrixT<bool>& a, const SparseMatrixT<bool>& b, SparseMatrixT<bool>& c);
bool multiply_transpose1(const SparseMatrixT<bool>& a, const SparseMatrixT<bool>& b, SparseMatrixT<bool>& c);
bool multiply_transpose2(const SparseMatrixT<bool>& a, const SparseMatrixT<bool>& b, SparseMatrixT<bool>& c);

// out := whether row i of a and row j of b share a column; returns out.
bool dot_prod(const SparseMatrixT<bool>& a, int i, const SparseMatrixT<bool>& b, int j, bool& out);

// ---------------------------------------------------------------- binary products of valued matrices
//
// Existence results over patterns; the input values are ignored except
// where a pattern is said to hold nonzero entries only. A float sparse
// result stores 1.0 per cell found, a boolean result sets the cell.

// Whether row i of a and row j of b share a stored column. No diagonal rule.
bool binary_dot_prod(const SparseMatrixT<float>& a, int i, const SparseMatrixT<float>& b, int j);
bool binary_dot_prod(const SparseMatrixT<bool>& a, int i, const SparseMatrixT<bool>& b, int j);

// A B over the stored entries of both.
bool binary_multiply(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b, SparseMatrixT<float>& g);
bool binary_multiply(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b, DenseMatrixT<bool>& g);
// A B over the stored entries of a and the set bits of b.
bool binary_multiply(const SparseMatrixT<float>& a, const DenseMatrixT<bool>& b, DenseMatrixT<bool>& g);

// A-transposed B over the NONZERO entries of a and b (stored zeros drop out).
bool binary_multiply_transpose1(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b,
                                DenseMatrixT<bool>& g);
bool binary_multiply_transpose1(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b,
                                SparseMatrixT<bool>& g);

// A B-transposed over the stored entries of both.
bool binary_multiply_transpose2(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b,
                                SparseMatrixT<float>& g);
bool binary_multiply_transpose2(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b,
                                DenseMatrixT<bool>& g);
// A B-transposed over the set bits of a and the stored entries of b.
bool binary_multiply_transpose2(const DenseMatrixT<bool>& a, const SparseMatrixT<float>& b, DenseMatrixT<bool>& g);

// ---------------------------------------------------------------- counting products
//
// Every stored entry counts as 1 whatever its value.

// count := the number of columns k stored in both row i of a and row j of
// b, where k == i counts only when a's diagonal flag is set and k == j only
// when b's is; returns count > 0.
bool binarize_dot_prod(const SparseMatrixT<float>& a, int i, const SparseMatrixT<float>& b, int j, int& count);

// Shape of multiply_transpose2; entry (i, j) := binarize_dot_prod's count
// as float for every pair with a count above 0; other pairs get no entry.
bool binarize_multiply_transpose2(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b,
                                  SparseMatrixT<float>& g);

// y[i] := the float sum, in ascending column order, of x[c] over the stored
// columns c of row i (values and diagonal flag ignored). False with y
// unchanged when x's length differs from a's column count.
bool binarize_multiply(const SparseMatrixT<float>& a, const std::vector<float>& x, std::vector<float>& y);
bool binarize_multiply(const SparseMatrixT<bool>& a, const std::vector<float>& x, std::vector<float>& y);

// ---------------------------------------------------------------- valued row operations

// out := the sum over the stored entries (c, v) of row i of a, in ascending
// c, of v x b(j, c), skipping c == i unless a's diagonal flag is set and
// c == j unless b's is. False with out unchanged when the column counts
// differ.
bool dot_prod(const SparseMatrixT<float>& a, int i, const DenseMatrixT<float>& b, int j, float& out);

// c := row i of a times b as a 1 x b.cols matrix. An entry is created at
// its first contribution, so a column reached only by zero products holds
// an explicit zero. False with c unchanged when a.cols != b.rows.
bool row_multiply(const SparseMatrixT<float>& a, int i, const SparseMatrixT<float>& b, SparseMatrixT<float>& c);

// The Euclidean distance of row i of a and row j of b, computed in T over
// every column (dense) or over the union of the two rows' stored columns
// (sparse). Different column counts throw kvr_exception. T = float, double.
template <class T>
T euclidean_distance(const DenseMatrixT<T>& a, int i, const DenseMatrixT<T>& b, int j);
float euclidean_distance(const SparseMatrixT<float>& a, int i, const SparseMatrixT<float>& b, int j);

// ---------------------------------------------------------------- row and column sums
//
// rowsum: rows[r] := g.edgeSum(r) when weighted, else g.edgeCount(r) (the
// store's own diagonal and binary rules); a boolean store always counts.
// An integer T truncates the row's sum.
//
// colsum: cols[c] := the sum over the edges (r, c, v) of g in row-major
// order, skipping r == c unless g's diagonal flag is set, of v when
// weighted, else 1. Sparse edges are stored entries (a stored zero adds 1
// unweighted); dense edges are nonzero cells; a boolean edge weighs 1.
// Each addition is done in the wider of T and the cell type and stored as
// T (an integer T truncates after every addition).
//
// rowcolsum: the same edges and weights, each added to rows[r] and to
// cols[c]; an integer T truncates every weight before adding it.
//
// The binary flag counts only through edgeSum in rowsum.
//
// Defined for:
//   rowsum     SparseMatrixT<float>: unsigned int, float, double
//              SparseMatrixT<double>: double
//              SparseMatrixT<bool>: float, double
//              DenseMatrixT<float>: float
//   colsum     SparseMatrixT<float>: unsigned int, float, double
//              SparseMatrixT<bool>: float, double
//              DenseMatrixT<float>: float
//              DenseMatrixT<double>: float
//   rowcolsum  SparseMatrixT<float>: unsigned int, int, float, double
//              SparseMatrixT<double>: double
//              SparseMatrixT<bool>: float, double
//              DenseMatrixT<float>: float
//              DenseMatrixT<double>: double

template <class E, class T>
void rowsum(const SparseMatrixT<E>& g, bool weighted, std::vector<T>& rows);
template <class E, class T>
void rowsum(const DenseMatrixT<E>& g, bool weighted, std::vector<T>& rows);
template <class E, class T>
void colsum(const SparseMatrixT<E>& g, bool weighted, std::vector<T>& cols);
template <class E, class T>
void colsum(const DenseMatrixT<E>& g, bool weighted, std::vector<T>& cols);
template <class E, class T>
void rowcolsum(const SparseMatrixT<E>& g, bool weighted, std::vector<T>& rows, std::vector<T>& cols);
template <class E, class T>
void rowcolsum(const DenseMatrixT<E>& g, bool weighted, std::vector<T>& rows, std::vector<T>& cols);

// ---------------------------------------------------------------- association order

// For a product of matrices of shapes p x q, q x r and r x s: true when
// multiplying the first two first costs fewer scalar multiplications,
// p r (q + s) < q s (p + r). Computed exactly for any int sizes; a negative
// size throws kvr_exception.
bool firstAssociate(int p, int q, int r, int s);

}  // namespace matrix
