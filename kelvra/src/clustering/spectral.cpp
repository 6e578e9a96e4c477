/*
 * Clusters the nodes of a symmetric affinity graph by running k-means on rows of eigenvectors.
 * compute scales the matrix by its row sums, has eigs extract the eigenvectors, brings each node's
 * row to unit length and passes the rows to kmeans. optimizeOverSigma drives this repeatedly: it
 * turns distances into affinities with a shrinking kernel width and keeps the partition with the
 * lowest mean k-means error.
 */
#include "kelvra/clustering/spectral.h"

#include <Spectra/MatOp/SparseGenMatProd.h>
#include <Spectra/SymEigsSolver.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/sparse_matrix_eigen.h"
#include "kelvra/string_utils.h"

template <class G>
bool CClusterSpectralT<G>::compute(const Affinity& affinity)
{
    // Reset first, so that an early return or an exception from eigs leaves it false. The
    // partition of an earlier run is replaced only on success.
    success = false;
    if (!affinity.matrixProperties.symmetric) return false;
    const int n = affinity.rows();

    std::vector<double> d;
    matrix::rowsum(static_cast<const SparseMatrixT<double>&>(affinity), true, d);
    // Sums close to 0 stay as they are, which avoids a division by zero. With row sums 4 and 9, an
    // edge of weight 6 becomes 1/2 * 1/3 * 6 = 1.
    for (double& v : d)
        if (std::fabs(v) > 1e-8) v = 1 / std::sqrt(v);

    Affinity l = affinity;
    const double epsilon = std::numeric_limits<double>::epsilon();
    for (int i = 0; i < l.rows(); ++i) {
        auto& row = l.edges.row(i);
        // Runs backwards because removeAt shortens the row: the entries still to be visited lie
        // before e and keep their positions.
        for (std::size_t e = row.size(); e-- > 0;) {
            const double v =
                d[static_cast<std::size_t>(i)] * d[static_cast<std::size_t>(row.index(e))] * row.value(e);
            if (std::fabs(v) < epsilon)
                row.removeAt(e);
            else
                row.value(e) = v;
        }
    }

    Eigen::VectorXd values;
    Eigen::MatrixXd vectors;
    if (!eigs(l, numberOfEigenvectors, values, vectors)) return false;

    CDenseGraphT<double, double> points;
    points.resize(n, static_cast<int>(vectors.cols()));
    for (int i = 0; i < n; ++i) {
        const double length = vectors.row(i).norm();
        // An isolated node has a row of length 0: it stays at the origin.
        for (int c = 0; c < vectors.cols(); ++c) points(i, c) = length > 0 ? vectors(i, c) / length : 0.0;
    }

    // The rows already have unit length. These two settings are overwritten on each call, while k
    // and the start method remain the caller's choice.
    kmeans.normalize = false;
    kmeans.maxIterations = 100;
    kmeans.compute(points);
    partition = kmeans.partition;
    success = true;
    return true;
}

// An unsuitable count throws, whereas an asymmetric matrix, a solver exception or missing
// convergence returns false. The solver works with 2 * count basis vectors, which cannot exceed n,
// so 3 eigenvectors need at least 6 nodes. Doubling in 64 bits keeps a large count from
// overflowing.
template <class G>
bool CClusterSpectralT<G>::eigs(const Affinity& matrix, int count, Eigen::VectorXd& values,
                                Eigen::MatrixXd& vectors)
{
    if (!matrix.matrixProperties.symmetric) return false;
    const int n = matrix.rows();
    if (count < 1 || count >= n || 2 * static_cast<std::int64_t>(count) > n)
        throw kvr_exception("Spectral clustering error: " + kvr::util::toString(count) +
                            " eigenvectors need at least twice as many nodes, but the graph has " +
                            kvr::util::toString(n) + ".");
    sparse_matrix::EigenSparse<double> a;
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<double>&>(matrix), a);
    using Op = Spectra::SparseGenMatProd<double, Eigen::RowMajor>;
    Op op(a);
    Spectra::SymEigsSolver<Op> solver(op, count, 2 * count);
    try {
        solver.init();
        const Eigen::Index converged =
            solver.compute(Spectra::SortRule::LargestMagn, 1000, 1e-10, Spectra::SortRule::LargestAlge);
        // Fewer converged pairs would give fewer columns than requested, so a partial result
        // counts as failure.
        if (converged != count) return false;
        values = solver.eigenvalues();
        vectors = solver.eigenvectors();
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        return false;
    }
    return true;
}

template class CClusterSpectralT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template class CClusterSpectralT<CSparseGraphT<double, double, SparseMatrixT<double> > >;

namespace kvr {
namespace graphalgs {

namespace kmeans {

// An edge of length x gets weight exp(-x * x / (2 * sigma * sigma)): x = 2 and sigma = 2 give
// exp(-0.5), about 0.61. Pairs without an edge get none here either. The symmetric flag is set
// without a check, so distanceGraph must hold both directions of an edge.
template <class G1, class G2>
void createGaussianKernalFromDistanceGraph(const G1& distanceGraph, double sigma, G2& out)
{
    const int n = distanceGraph.rows();
    out.resize(n, n, 0);
    out.matrixProperties.symmetric = true;
    const double twoSigmaSquared = 2 * sigma * sigma;
    for (int i = 0; i < n; ++i)
        for (auto it = distanceGraph.edgesBegin(i), end = distanceGraph.edgesEnd(i); it != end; ++it) {
            const double x = static_cast<double>(it.value());
            out.setEdge(i, it.alter(), std::exp(-x * x / twoSigmaSquared));
        }
}

using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
template void createGaussianKernalFromDistanceGraph<SD, SD>(const SD&, double, SD&);

}  // namespace kmeans

namespace spectral {

template <class G>
OptimizeResult optimizeOverSigma(unsigned numberOfClusters, unsigned numberOfEigenvectors,
                                 const G& distanceGraph, IDebugEvents<G>* observer)
{
    OptimizeResult result;
    CClusterSpectralT<G> spectral;
    spectral.kmeans.k = static_cast<int>(numberOfClusters);
    spectral.kmeans.initializeType = 3;
    spectral.kmeans.clusterMethod = 0;
    spectral.numberOfEigenvectors = static_cast<int>(numberOfEigenvectors);

    const double largest = kvr::graphmeasures::edgeStats(distanceGraph).max;
    // The negated comparison also catches NaN. The result is then returned with its default
    // values.
    if (largest == 0 || !(largest > 0.01)) return result;

    double sigma = largest;
    // With largest = 1 the widths are 0.8, 0.64, 0.512 and so on, for at most 21 rounds. The test
    // follows the body, so the last width tried may lie below 0.01.
    do {
        sigma *= 0.8;
        G kernel;
        kvr::graphalgs::kmeans::createGaussianKernalFromDistanceGraph(distanceGraph, sigma, kernel);
        // A width for which compute returns false is skipped, but an exception from eigs ends the
        // whole search.
        if (spectral.compute(kernel)) {
            const CRunningStatistics stats = spectral.kmeans.errorStats();
            const double e = stats.count > 0 ? stats.sum / stats.count : 0.0;
            // On a tie the earlier, larger sigma stays, and a NaN error is never accepted.
            if (e < result.error) {
                result.found = true;
                result.error = e;
                result.sigma = sigma;
                result.partition = spectral.partition;
                if (observer != nullptr) observer->resultImproved(kernel, result);
            }
        }
    } while (sigma > 0.01 && result.error > 0.005);
    return result;
}

template OptimizeResult optimizeOverSigma<kmeans::SD>(unsigned, unsigned, const kmeans::SD&,
                                                      IDebugEvents<kmeans::SD>*);

}  // namespace spectral
}  // namespace graphalgs
}  // namespace kvr
