/*
 * Computes correspondence analysis coordinates for the rows and columns of a graph. The edge
 * values become proportions of their sum, the proportions become standardised residuals, and a
 * singular value decomposition of these is scaled back by the row and column masses. The steps
 * must run in the order compute gives them, because computeW leaves the masses in members that
 * computeCoordinates reads, also for its sizes.
 */
#include "kelvra/scaling/correspondence_analysis.h"

#include <algorithm>
#include <cmath>

#include <Eigen/SVD>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/dense_matrix_eigen.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace correspondence_analysis {

template <class G>
void Algorithm<G>::compute(const G& graph)
{
    Matrix W, U, V;
    std::vector<double> s;
    computeW(graph, W);
    computeSVD(W, U, V, s);
    computeCoordinates(U, V, s);
}

template <class G>
void Algorithm<G>::computeW(const G& graph, Matrix& W)
{
    const int m = graph.rows();
    const int n = graph.cols();
    double offDiagonal = 0, diagonal = 0;
    const double total = kvr::graphmeasures::edgeSum(graph, true, offDiagonal, diagonal);

    DenseMatrixT<double> P(m, n);
    // Without a positive sum there is nothing to divide by, so P is left as constructed.
    if (total > 0)
        for (int i = 0; i < m; ++i)
            for (auto it = graph.edgesBegin(i); it != graph.edgesEnd(i); ++it)
                P(i, it.alter()) = static_cast<double>(it.value()) / total;

    matrix::rowcolsum(P, true, rowMasses, colMasses);
    rowMasses.resize(static_cast<std::size_t>(m), 0.0);
    colMasses.resize(static_cast<std::size_t>(n), 0.0);

    // Inverse square roots of the masses. An empty row or column keeps the factor 0 instead of
    // dividing by zero, which makes its residuals in W zero.
    std::vector<double> dr(static_cast<std::size_t>(m), 0.0), dc(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < m; ++i) {
        const double r = rowMasses[static_cast<std::size_t>(i)];
        if (r != 0) dr[static_cast<std::size_t>(i)] = 1.0 / std::sqrt(r);
    }
    for (int j = 0; j < n; ++j) {
        const double c = colMasses[static_cast<std::size_t>(j)];
        if (c != 0) dc[static_cast<std::size_t>(j)] = 1.0 / std::sqrt(c);
    }

    W.resize(m, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) {
            // The proportion less what independent rows and columns would give. With P = 0.2 and
            // masses 0.4 and 0.25 the residual is 0.1, and W = 0.1 / sqrt(0.1), about 0.316.
            const double residual = P(i, j) - rowMasses[static_cast<std::size_t>(i)] * colMasses[static_cast<std::size_t>(j)];
            W(i, j) = residual * dr[static_cast<std::size_t>(i)] * dc[static_cast<std::size_t>(j)];
        }
}

template <class G>
void Algorithm<G>::computeSVD(const Matrix& W, Matrix& U, Matrix& V, std::vector<double>& s)
{
    // Thin factors: the coordinates read only the first min(m, n) columns,
    // and the full ones would cost m^2 + n^2 cells that nothing reads.
    const Eigen::JacobiSVD<Eigen::MatrixXd, Eigen::ColPivHouseholderQRPreconditioner> svd(
        dense_matrix::asEigen(static_cast<const DenseMatrixT<double>&>(W)), Eigen::ComputeThinU | Eigen::ComputeThinV);
    dense_matrix::fromEigen(svd.matrixU(), U);
    // V is stored transposed, one singular vector per row, which is why computeCoordinates reads
    // V(j, i) but U(i, j).
    dense_matrix::fromEigen(svd.matrixV().transpose(), V);
    // Eigen returns the singular values in decreasing order, so coordinate column 0 belongs to the
    // largest one.
    const auto& values = svd.singularValues();
    s.assign(values.data(), values.data() + values.size());
}

template <class G>
void Algorithm<G>::computeCoordinates(const Matrix& U, const Matrix& V, const std::vector<double>& s)
{
    const int m = static_cast<int>(rowMasses.size());
    const int n = static_cast<int>(colMasses.size());
    // One dimension for each singular value: a 5 by 3 graph gives 3 columns for rows and columns
    // alike.
    const int k = static_cast<int>(s.size());
    rowCoordinates.resize(m, k);
    colCoordinates.resize(n, k);
    for (int i = 0; i < m; ++i) {
        const double r = rowMasses[static_cast<std::size_t>(i)];
        // A row without mass has no finite scale, so its coordinates stay as the resize left them;
        // the column loop does the same.
        if (r == 0) continue;
        const double scale = 1.0 / std::sqrt(r);
        for (int j = 0; j < k; ++j) rowCoordinates(i, j) = scale * U(i, j) * s[static_cast<std::size_t>(j)];
    }
    for (int i = 0; i < n; ++i) {
        const double c = colMasses[static_cast<std::size_t>(i)];
        if (c == 0) continue;
        const double scale = 1.0 / std::sqrt(c);
        for (int j = 0; j < k; ++j) colCoordinates(i, j) = scale * V(j, i) * s[static_cast<std::size_t>(j)];
    }
}

// The template bodies live in this source file, so a further graph type needs its own
// instantiation here.
template class Algorithm<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace correspondence_analysis
}  // namespace kvr
