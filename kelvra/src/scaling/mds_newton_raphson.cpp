/*
 * Places points in the plane so that their distances approach given dissimilarities, moving one
 * point at a time by a two-variable Newton step. Dissimilarities have to be set first, since they
 * fix the number of points, and a starting configuration must exist before run. Each pass of run
 * updates all points in place, then compares the result with a copy of the previous configuration
 * and stops when the mean change falls below the tolerance or the iteration limit is reached.
 */
#include "kelvra/scaling/mds_newton_raphson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>

#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/random_init.h"

template <class T>
MDS_NewtonRaphson<T>::MDS_NewtonRaphson()
    : numPoints(0), shuffle(true), tolerance(T(0.01)), maxIterations(500), verbose(false), shuffleEngine_()
{
}

template <class T>
template <class G>
void MDS_NewtonRaphson<T>::setDissimilarities(const G& graph)
{
    std::int64_t asymmetric = 0, mutual = 0, edges = 0;
    float ratio = 0;
    // Checked before any member changes, so a rejected graph leaves the earlier dissimilarities in
    // place. stress reads one triangle while partial reads whole rows, and the two agree only on
    // symmetric input.
    if (!kvr::graphmeasures::reciprocity(graph, asymmetric, mutual, edges, ratio) || ratio != 1.0f)
        throw kvr_exception("D must be symmetric");
    numPoints = graph.rows();
    dissimilarities.setEdges(graph);
}

template <class T>
void MDS_NewtonRaphson<T>::setRandomStartingPoint()
{
    if (dissimilarities.rows() == 0) throw kvr_exception("Delta must be set before the random starting point.");
    // Makes sure the shared generator has been given a seed; if one was chosen earlier, this
    // changes nothing.
    CRandomInit init;
    // One hold for the whole configuration: it is one contiguous block of the
    // shared sequence even when other threads draw too.
    CRandomInit::Lock lock;
    startingPoint.resize(dissimilarities.rows(), 2);
    for (int i = 0; i < startingPoint.rows(); ++i) {
        // Each point lands on a corner of the unit square, so more than four points must share
        // places. The derivative loops therefore have to cope with a distance of 0.
        startingPoint(i, 0) = CRandomInit::Rand() < 0.5 ? T(1) : T(0);
        startingPoint(i, 1) = CRandomInit::Rand() < 0.5 ? T(1) : T(0);
    }
}

template <class T>
T MDS_NewtonRaphson<T>::distance(const Configuration& X, int i, int j) const
{
    const T dx = X(i, 0) - X(j, 0);
    const T dy = X(i, 1) - X(j, 1);
    const double x = dx, y = dy;
    return static_cast<T>(std::sqrt(x * x + y * y));
}

template <class T>
T MDS_NewtonRaphson<T>::stress(const Configuration& X) const
{
    // Adds the squared relative error of each pair: D = 2 and d = 3 contribute 1 / 4. A pair with
    // D = 0 would divide by zero and adds nothing, though it still counts in the number of pairs.
    T sum = 0;
    for (int i = 1; i < dissimilarities.rows(); ++i)
        for (int j = 0; j < i; ++j) {
            const double D = dissimilarities(i, j);
            if (D == 0) continue;
            const double diff = static_cast<double>(distance(X, i, j)) - D;
            sum += static_cast<T>(diff * diff / (D * D));
        }
    const int pairs = numPoints * (numPoints - 1) / 2;
    return sum / static_cast<T>(pairs);
}

// First derivative, along axis k of point i, of the sum that stress builds, without its division
// by the number of pairs.
template <class T>
T MDS_NewtonRaphson<T>::partial(const Configuration& X, int i, int k) const
{
    T sum = 0;
    for (int j = 0; j < X.rows(); ++j) {
        if (j == i) continue;
        const T d = distance(X, i, j);
        const T D = dissimilarities(i, j);
        const T denominator = d * D * D;
        // Zero when the pair has no dissimilarity or when the two points coincide, where the
        // direction between them is undefined; such a pair exerts no pull.
        if (denominator == 0) continue;
        sum += (X(i, k) - X(j, k)) * (d - D) / denominator;
    }
    return 2 * sum;
}

template <class T>
T MDS_NewtonRaphson<T>::doublePartial(const Configuration& X, int i, int k, int l) const
{
    if (k == l) {
        T a = 0, b = 0;
        for (int j = 0; j < X.rows(); ++j) {
            if (j == i) continue;
            const T D = dissimilarities(i, j);
            if (D != 0) a += static_cast<T>(1.0 / (static_cast<double>(D) * D));
            const T d = distance(X, i, j);
            const T Q = static_cast<T>(static_cast<double>(D) * D * std::pow(static_cast<double>(d), 3.0));
            if (Q == 0) continue;
            const T delta = X(i, k) - X(j, k);
            b += (d * d - delta * delta) / Q;
        }
        return 2 * (a - b);
    }
    T sum = 0;
    for (int j = 0; j < X.rows(); ++j) {
        if (j == i) continue;
        const T D = dissimilarities(i, j);
        const T d = distance(X, i, j);
        const T Q = static_cast<T>(static_cast<double>(D) * D * std::pow(static_cast<double>(d), 3.0));
        if (Q == 0) continue;
        sum += (X(i, l) - X(j, l)) * (X(i, k) - X(j, k)) / Q;
    }
    return 2 * sum;
}

template <class T>
void MDS_NewtonRaphson<T>::hessian(const Configuration& X, int i, T& h00, T& h01, T& h11) const
{
    h00 = doublePartial(X, i, 0, 0);
    h01 = doublePartial(X, i, 0, 1);
    // Swapping the axes gives the same mixed value, so three numbers describe the whole 2 by 2
    // matrix.
    h11 = doublePartial(X, i, 1, 1);
}

template <class T>
void MDS_NewtonRaphson<T>::gradient(const Configuration& X, Configuration& G) const
{
    G.resize(X.rows(), X.cols());
    for (int i = 0; i < X.rows(); ++i)
        for (int k = 0; k < X.cols(); ++k) G(i, k) = partial(X, i, k);
}

template <class T>
T MDS_NewtonRaphson<T>::gradientNorm(const Configuration& X) const
{
    Configuration G;
    gradient(X, G);
    return norm(G);
}

// Mean absolute difference per cell, not a Euclidean length: two points that differ by 0.2 in a
// single coordinate give 0.2 / 4 = 0.05.
template <class T>
T MDS_NewtonRaphson<T>::norm(const Configuration& A, const Configuration& B) const
{
    T sum = 0;
    for (int i = 0; i < A.rows(); ++i)
        for (int k = 0; k < A.cols(); ++k) sum += std::fabs(A(i, k) - B(i, k));
    return sum / static_cast<T>(A.rows() * A.cols());
}

template <class T>
T MDS_NewtonRaphson<T>::norm(const Configuration& A) const
{
    T sum = 0;
    for (int i = 0; i < A.rows(); ++i)
        for (int k = 0; k < A.cols(); ++k) sum += std::fabs(A(i, k));
    return sum / static_cast<T>(A.rows() * A.cols());
}

template <class T>
void MDS_NewtonRaphson<T>::update(int i, Configuration& X) const
{
    // Both partials and the matrix are taken before either coordinate moves; computing g1 after
    // X(i, 0) changed would mix two configurations.
    const T g0 = partial(X, i, 0);
    const T g1 = partial(X, i, 1);
    T h00, h01, h11;
    hessian(X, i, h00, h01, h11);
    const T det = h00 * h11 - h01 * h01;
    // A singular matrix has no inverse, so the point keeps its place for this pass.
    if (det == 0) return;
    const T r = 1 / det;
    // Multiplies the gradient by the inverse of the 2 by 2 matrix. With h00 = 2, h11 = 4, h01 = 0,
    // g0 = 1 and g1 = 2, det is 8 and both coordinates drop by 0.5.
    X(i, 0) -= r * (h11 * g0 - h01 * g1);
    X(i, 1) -= r * (h00 * g1 - h01 * g0);
}

// Points move in place, so later points in the order already see the new positions of earlier
// ones. updateOrder must hold an entry for each row of X; run prepares it.
template <class T>
void MDS_NewtonRaphson<T>::update(Configuration& X)
{
    if (shuffle) std::shuffle(updateOrder.begin(), updateOrder.end(), shuffleEngine_);
    for (int k = 0; k < X.rows(); ++k) update(updateOrder[static_cast<std::size_t>(k)], X);
}

template <class T>
void MDS_NewtonRaphson<T>::run()
{
    points = startingPoint;
    kvr::util::createFixedMap(numPoints, updateOrder);
    // No pass has been made yet, so 1 stands in for the change; a tolerance above 1 returns the
    // starting point itself.
    T change = 1;
    if (tolerance > change) {
        std::cout << "distance (" << change << ") satisfies the norm tolerance -> terminating" << std::endl;
        return;
    }
    for (int iteration = 1;;) {
        // Tested before the update, with counting from 1, so a limit of 500 allows at most 499
        // passes.
        if (iteration >= maxIterations) {
            std::cout << "number of iterations (" << iteration << ") has reached the maximum -> terminating"
                      << std::endl;
            return;
        }
        if (verbose) {
            std::cout << "------------------------" << '\n'
                      << "iter         = " << iteration << '\n'
                      << "stress       = " << stress(points) << '\n'
                      << "|X[n]-X[n+1]|= " << change << '\n'
                      << "|gradient|   = " << gradientNorm(points) << std::endl;
        }
        // A real copy is needed because update overwrites points, and the change is measured
        // against the old positions.
        const Configuration previous(points);
        update(points);
        change = norm(points, previous);
        ++iteration;
        if (tolerance > change) {
            std::cout << "distance (" << change << ") satisfies the norm tolerance -> terminating" << std::endl;
            return;
        }
    }
}

template class MDS_NewtonRaphson<float>;
// Instantiating the class does not instantiate its member templates, so this one is listed
// separately for each graph type.
template void MDS_NewtonRaphson<float>::setDissimilarities(const CSparseGraphT<float, float, SparseMatrixT<float> >&);
