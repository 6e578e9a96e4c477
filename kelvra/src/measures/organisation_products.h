#pragma once
// Products of the organisational measures. The organisation graphs are
// small and sparse, so products go through Eigen's row-major sparse
// matrices; each graph is converted once, with its cells read as values
// (weighted products), as 1 per stored entry (counting products) or as 1 per
// nonzero entry (binary products: a result cell is an edge when some shared
// index has nonzero entries on both sides).

#include <Eigen/SparseCore>

#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_matrix.h"

namespace kvr {
namespace netmeasures {
namespace organisation {

using Sparse = Eigen::SparseMatrix<float, Eigen::RowMajor, int>;

enum class Cells { Values, Stored, NonZero };

Sparse toSparse(const SparseMatrixT<float>& m, Cells cells);
// The set bits as 1.
Sparse toSparse(const DenseMatrixT<bool>& m);
Sparse transposed(const Sparse& m);

// c = a b with exact zeros dropped; false, c untouched, when a's column
// count differs from b's row count.
bool product(const Sparse& a, const Sparse& b, Sparse& c);

// out becomes m's size with a bit set for every nonzero entry of m.
void toDenseBool(const Sparse& m, DenseMatrixT<bool>& out);
// out becomes m's size with true for every nonzero entry of m.
void toSparseBool(const Sparse& m, SparseMatrixT<bool>& out);

// The sum of the stored values of row r, in double precision.
double rowSum(const Sparse& m, int r);
// Whether (r, c) holds a nonzero value.
bool isEdge(const Sparse& m, int r, int c);
// The set bits of one row, whatever the matrix flags say.
int rowBits(const DenseMatrixT<bool>& m, int r);

}  // namespace organisation
}  // namespace netmeasures
}  // namespace kvr
