/*
 * Turns the rows of a matrix into pairwise distances and stores them as a symmetric graph. A
 * builder takes the node count from the functor's size(), resizes the output, then calls the
 * functor per pair and passes each result through setDistance, which writes both directions. The
 * functors hold references, so the matrices or inner functors behind them must stay alive while a
 * builder runs. appendColumnNormalized works apart from this, on a coordinate matrix.
 */
#pragma once
// Definitions of the distance functors, the distance-graph builders and
// appendColumnNormalized; included only by the source files that
// instantiate them.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/clustering/distance_graph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/statistics/statistics.h"

namespace kvr {
namespace graphalgs {
namespace kmeans {

template <class M>
int EuclideanDistanceFunctor<M>::size() const
{
    return matrix.rows();
}

template <class M>
double EuclideanDistanceFunctor<M>::operator()(int i, int j) const
{
    const auto& store = static_cast<const typename M::Store&>(matrix);
    // Before the :: the name matrix means the namespace, because lookup there ignores the data
    // member of the same name.
    return static_cast<double>(matrix::euclidean_distance(store, i, store, j));
}

template <class G>
int PearsonDistanceFunctor<G>::size() const
{
    return graph.rows();
}

template <class G>
double PearsonDistanceFunctor<G>::operator()(int i, int j) const
{
    kvr::graphmeasures::PearsonUnionHandler<G, G> handler;
    const double r = kvr::graphmeasures::pearsonCorrelation(graph, i, j, handler);
    return (1.0 - r) / 2.0;
}

template <class F1, class F2>
WeightedAverageDistanceFunctor<F1, F2>::WeightedAverageDistanceFunctor(const F1& functor1_,
                                                                       const F2& functor2_, double weight_)
    : functor1(functor1_), functor2(functor2_), weight(weight_)
{
    if (functor1.size() != functor2.size())
        throw kvr_exception("Functor1 and Functor2 must have the same size.");
}

template <class F1, class F2>
int WeightedAverageDistanceFunctor<F1, F2>::size() const
{
    return functor1.size();
}

template <class F1, class F2>
double WeightedAverageDistanceFunctor<F1, F2>::operator()(int i, int j) const
{
    // With weight 0.25 and distances 2 and 4 the result is 0.5 + 3 = 3.5.
    return weight * functor1(i, j) + (1.0 - weight) * functor2(i, j);
}

// Entries (i, j) and (j, i) = d unless d is not a number.
template <class G>
void setDistance(G& out, int i, int j, double d)
{
    using V = typename G::Store::value_type;
    const V value = static_cast<V>(d);
    // A NaN fails this comparison, and so does a negative value; 0 passes and is stored.
    if (!(value >= 0)) return;
    out.setEdge(i, j, value);
    out.setEdge(j, i, value);
}

template <class F, class G>
void createDistanceGraph(F functor, G& out)
{
    const int n = functor.size();
    out.resize(n, n, 0);
    out.matrixProperties.symmetric = true;
    // Only j < i is measured, so three nodes cost three calls: (1,0), (2,0), (2,1). This relies on
    // a functor that gives the same distance in both orders.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) setDistance(out, i, j, functor(i, j));
}

template <class F, class G>
void createNearestNeighborsDistanceGraph(F functor, int count, G& out)
{
    const int n = functor.size();
    out.resize(n, n, 0);
    out.matrixProperties.symmetric = true;
    if (n == 0) return;
    const int k = std::min(count, n);
    if (k < 1) return;
    for (int i = 0; i < n; ++i) {
        NearestNeighbors neighbours(k);
        for (int j = 0; j < n; ++j)
            if (j != i) neighbours.add(j, functor(i, j));
        // A node can end up with more than k links, since others may choose it. For points at 0, 1
        // and 3 with k = 1, the third picks the second, which picked the first and so has two.
        for (std::size_t e = 0; e < neighbours.ids.size(); ++e)
            setDistance(out, i, neighbours.ids[e], neighbours.distances[e]);
    }
}

template <class M, class T>
void appendColumnNormalized(M& matrix, const std::vector<T>& values)
{
    // Read before the matrix grows, so c is the index of the new column.
    const int c = matrix.cols();
    const int count = static_cast<int>(values.size());
    if (matrix.rows() > 0) {
        if (count != matrix.rows())
            throw kvr_exception(
                "Cannot append column to matrix because the size does not match the number of rows.");
        matrix.edges.appendCols(1);
    } else {
        // No rows yet: one row per value, the old columns (if any) zero.
        matrix.resize(count, c + 1);
    }
    const CStatisticsT<T> statistics(values);
    const double range = statistics.max - statistics.min;
    for (int r = 0; r < count; ++r) {
        const double v = static_cast<double>(values[static_cast<std::size_t>(r)]);
        // Values 2, 4, 6 become 0, 0.5, 1; the range test avoids dividing by zero.
        matrix(r, c) =
            range > 0 ? static_cast<typename M::Store::value_type>((v - statistics.min) / range) : 0;
    }
}

}  // namespace kmeans
}  // namespace graphalgs
}  // namespace kvr
