#pragma once
// Multidimensional scaling by point-wise Newton-Raphson steps: places the n
// nodes of a symmetric dissimilarity matrix in the plane so that their
// Euclidean distances approximate the dissimilarities, minimising the
// relative stress sum (d - D)^2 / D^2. One sweep moves every point once
// (Gauss-Seidel order, optionally shuffled); sweeps repeat until the mean
// movement falls below `tolerance` or the iteration limit is reached.
//
// Calling order: settings, setDissimilarities, setRandomStartingPoint (or
// fill `startingPoint` directly), run; the result is in `points`. Progress
// and stop messages go to standard output.
//
// Instance (defined in the library): MDS_NewtonRaphson<float>, whose
// setDissimilarities takes the sparse float graph.

#include <random>
#include <vector>

#include "kelvra/model/dense_graph.h"

template <class T>
class MDS_NewtonRaphson {
public:
    using Configuration = CDenseGraphT<T, T>;

    MDS_NewtonRaphson();

    // Throws kvr_exception "D must be symmetric" (nothing changes) unless the
    // graph is square with reciprocity exactly 1; otherwise takes its dense copy.
    template <class G>
    void setDissimilarities(const G& graph);

    // Every point on a corner of the unit square, x then y per row, drawn from
    // the shared generator under one hold of its lock. Throws kvr_exception
    // "Delta must be set before the random starting point." without dissimilarities.
    void setRandomStartingPoint();

    void run();

    // ---- building blocks (X has two columns; k, l are axes 0 or 1)
    T distance(const Configuration& X, int i, int j) const;
    T stress(const Configuration& X) const;
    T partial(const Configuration& X, int i, int k) const;
    T doublePartial(const Configuration& X, int i, int k, int l) const;
    void hessian(const Configuration& X, int i, T& h00, T& h01, T& h11) const;
    void gradient(const Configuration& X, Configuration& G) const;
    T gradientNorm(const Configuration& X) const;
    // Mean absolute cell difference / mean absolute cell value.
    T norm(const Configuration& A, const Configuration& B) const;
    T norm(const Configuration& A) const;
    // One Newton step for point i (none when the 2 x 2 step matrix is singular).
    void update(int i, Configuration& X) const;
    // One sweep over all points in `updateOrder` (reshuffled first when `shuffle`).
    void update(Configuration& X);

    int numPoints;
    Configuration dissimilarities;
    bool shuffle;
    T tolerance;
    int maxIterations;
    bool verbose;
    Configuration startingPoint;
    Configuration points;
    std::vector<int> updateOrder;

private:
    // Drives the update-order shuffle; never the shared generator, so the
    // shuffle does not disturb the random sequence of other users.
    std::mt19937 shuffleEngine_;
};

extern template class MDS_NewtonRaphson<float>;
