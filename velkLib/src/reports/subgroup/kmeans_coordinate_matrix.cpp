#include "velk/reports/subgroup/kmeans_coordinate_matrix.h"

#include "kelvra/clustering/distance_graph_impl.h"
#include "kelvra/clustering/kmeans_impl.h"
#include "kelvra/model/sparse_graph.h"

namespace velk {
namespace reports {
namespace subgroup {

KMeansCoordinateMatrix::KMeansCoordinateMatrix() : columnNodes(kvr::NodeSetID(kvr::NodeSetType()), 0) {}

KMeansCoordinateMatrix::~KMeansCoordinateMatrix() = default;

}  // namespace subgroup
}  // namespace reports
}  // namespace velk

using velk::reports::subgroup::KMeansCoordinateMatrix;

template class CClusterKMeansT<KMeansCoordinateMatrix>;

namespace kvr {
namespace graphalgs {
namespace kmeans {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using Coordinates = EuclideanDistanceFunctor<KMeansCoordinateMatrix>;
using EuclideanMix = WeightedAverageDistanceFunctor<EuclideanDistanceFunctor<SF>, Coordinates>;
using PearsonMix = WeightedAverageDistanceFunctor<PearsonDistanceFunctor<SF>, Coordinates>;

template class EuclideanDistanceFunctor<KMeansCoordinateMatrix>;
template class WeightedAverageDistanceFunctor<EuclideanDistanceFunctor<SF>, Coordinates>;
template class WeightedAverageDistanceFunctor<PearsonDistanceFunctor<SF>, Coordinates>;

template void createDistanceGraph(EuclideanMix, SD&);
template void createDistanceGraph(PearsonMix, SD&);
template void createDistanceGraph(Coordinates, SD&);
template void createNearestNeighborsDistanceGraph(EuclideanMix, int, SD&);
template void createNearestNeighborsDistanceGraph(PearsonMix, int, SD&);
template void createNearestNeighborsDistanceGraph(Coordinates, int, SD&);
template void createNearestNeighborsDistanceGraph(PearsonMix, int, SF&);

template void appendColumnNormalized(KMeansCoordinateMatrix&, const std::vector<float>&);

}  // namespace kmeans
}  // namespace graphalgs
}  // namespace kvr
