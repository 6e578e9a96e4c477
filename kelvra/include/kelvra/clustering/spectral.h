#pragma once
// Spectral clustering in the manner of Ng, Jordan and Weiss: the affinity
// is normalised by the node degrees (D^-1/2 A D^-1/2), its leading
// eigenvectors (Spectra's symmetric Lanczos solver) give each node a point,
// the points are scaled to unit length and k-means clusters them.
// optimizeOverSigma starts from a distance graph instead: a Gaussian kernel
// turns distances into affinities, and its width is searched on a falling
// geometric scale for the run of smallest mean distance to the centres.
//
// Instances (defined in the library): CClusterSpectralT over the sparse
// float and the sparse double graph (both take a double affinity);
// optimizeOverSigma and the kernel over the sparse double graph.

#include <Eigen/Core>

#include "kelvra/clustering/kmeans.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

template <class G>
class CClusterSpectralT {
public:
    using Affinity = CSparseGraphT<double, double, SparseMatrixT<double> >;

    // One run; false (success false, partition unchanged) for an affinity
    // not flagged undirected or when the eigenpairs do not converge.
    bool compute(const Affinity& affinity);
    // The count eigenpairs of largest magnitude, sorted by decreasing
    // value. False for a matrix not flagged undirected and for solver
    // failures while it runs (message on standard output). A count below 1,
    // at or above n, or with twice the count above n throws a kvr_exception.
    bool eigs(const Affinity& matrix, int count, Eigen::VectorXd& values, Eigen::MatrixXd& vectors);

    CClusterKMeansT<CDenseGraphT<double, double> > kmeans;
    int numberOfEigenvectors = 0;
    bool success = false;
    kvr::graphalgs::Partition partition;
};

namespace kvr {
namespace graphalgs {
namespace spectral {

struct OptimizeResult {
    bool found = false;
    double error = 1.7976931348623157e308;  // mean distance to the centres
    double sigma = 0;                       // meaningful when found
    kvr::graphalgs::Partition partition;
};

// Told of every accepted run of the width search.
template <class G>
class IDebugEvents {
public:
    virtual ~IDebugEvents() = default;
    virtual void resultImproved(const G& kernel, const OptimizeResult& result) = 0;
};

// Widths 0.8 M, 0.64 M, ... (M the largest distance) down to the first at
// or below 0.01, unless a mean error at or below 0.005 ends earlier; equal
// errors keep the larger width. No run when M is not above 0.01.
template <class G>
OptimizeResult optimizeOverSigma(unsigned numberOfClusters, unsigned numberOfEigenvectors,
                                 const G& distanceGraph, IDebugEvents<G>* observer);

}  // namespace spectral

namespace kmeans {

// out(i, j) = exp(-x^2 / (2 sigma^2)) for every stored distance x; out is
// n x n and flagged undirected.
template <class G1, class G2>
void createGaussianKernalFromDistanceGraph(const G1& distanceGraph, double sigma, G2& out);

}  // namespace kmeans
}  // namespace graphalgs
}  // namespace kvr
