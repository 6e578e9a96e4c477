#pragma once
// Correspondence analysis of a weighted graph read as a contingency table
// (rows: source nodes, columns: target nodes, cells: edge weights): the
// principal coordinates of every row and column node on all axes of the
// singular value decomposition of the standardised residuals.
//
// Instance (defined in the library): Algorithm<CSparseGraphT<float, float,
// SparseMatrixT<float> > >.

#include <vector>

#include "kelvra/model/dense_graph.h"

namespace kvr {
namespace correspondence_analysis {

template <class G>
class Algorithm {
public:
    using Matrix = CDenseGraphT<double, double>;

    // computeW, computeSVD and computeCoordinates in turn; the masses and
    // coordinates are left in the members.
    void compute(const G& graph);

    // Correspondence matrix P = cells / total (all zero for a total <= 0),
    // the masses, and W(i, j) = (P(i, j) - r(i) c(j)) / sqrt(r(i) c(j)),
    // with a zero factor for a row or column of mass 0.
    void computeW(const G& graph, Matrix& W);

    // W = U diag(s) V^T by two-sided Jacobi rotations (column-pivoting QR
    // preconditioner): U is m x k, V receives V^T (k x n, row j the j-th
    // right singular vector), s the k = min(m, n) non-increasing values.
    void computeSVD(const Matrix& W, Matrix& U, Matrix& V, std::vector<double>& s);

    // F(i, j) = U(i, j) s(j) / sqrt(r(i)), G(i, j) = V(j, i) s(j) / sqrt(c(i));
    // rows and columns of mass 0 stay at 0.
    void computeCoordinates(const Matrix& U, const Matrix& V, const std::vector<double>& s);

    std::vector<double> rowMasses;
    std::vector<double> colMasses;
    Matrix rowCoordinates;
    Matrix colCoordinates;
};

}  // namespace correspondence_analysis
}  // namespace kvr
