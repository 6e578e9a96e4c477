/*
 * Keeps the nearest neighbours of an item in a small unsorted list, and instantiates the distance
 * functors and distance graph builders for the sparse graph types.
 */
#include <cmath>

#include "kelvra/clustering/distance_graph_impl.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphalgs {
namespace kmeans {

void NearestNeighbors::add(int id, double distance)
{
    if (static_cast<int>(ids.size()) < capacity) {
        ids.push_back(id);
        distances.push_back(distance);
        return;
    }
    // A capacity of zero or less leaves the lists empty, and the scan below needs a first element.
    if (ids.empty() || std::isnan(distance)) return;
    std::size_t largest = 0;
    for (std::size_t i = 1; i < distances.size(); ++i)
        if (distances[i] > distances[largest]) largest = i;
    // With capacity 2 and distances 0.5 and 0.9, a new 0.7 replaces 0.9; an equal distance changes
    // nothing.
    if (distance < distances[largest]) {
        ids[largest] = id;
        distances[largest] = distance;
    }
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;

template class EuclideanDistanceFunctor<SF>;
template class PearsonDistanceFunctor<SF>;
template class WeightedAverageDistanceFunctor<PearsonDistanceFunctor<SF>, EuclideanDistanceFunctor<SF> >;
template void createDistanceGraph(EuclideanDistanceFunctor<SF>, SD&);
template void createNearestNeighborsDistanceGraph(EuclideanDistanceFunctor<SF>, int, SD&);
template void createNearestNeighborsDistanceGraph(EuclideanDistanceFunctor<SF>, int, SF&);

}  // namespace kmeans
}  // namespace graphalgs
}  // namespace kvr
