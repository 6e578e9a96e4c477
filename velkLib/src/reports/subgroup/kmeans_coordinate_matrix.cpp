/*
 * Builds the coordinate matrix for k-means one block of columns at a time and generates the
 * clustering and distance templates for that matrix type. Attribute and measure columns are
 * normalized as they are appended and their keys recorded in parallel lists, while network columns
 * are copied as they are and described by a node set. The number of rows must be set before
 * columns are added, since each column holds one value per row. The instantiations at the end let
 * other sources use these templates without their implementation headers.
 */
#include "velk/reports/subgroup/kmeans_coordinate_matrix.h"

#include "kelvra/clustering/distance_graph_impl.h"
#include "kelvra/clustering/kmeans_impl.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/netops/meta_network_helpers.h"

namespace velk {
namespace reports {
namespace subgroup {

KMeansCoordinateMatrix::KMeansCoordinateMatrix() : columnNodes(kvr::NodeSetID(kvr::NodeSetType()), 0) {}

KMeansCoordinateMatrix::~KMeansCoordinateMatrix() = default;

// The id is recorded after the column has been appended, so an exception from the append leaves no
// name without a column.
void KMeansCoordinateMatrix::appendAttributeColumn(const kvr::string_lowercase& id,
                                                   const std::vector<float>& values)
{
    kvr::graphalgs::kmeans::appendColumnNormalized(*this, values);
    attributeColumns.push_back(id);
}

void KMeansCoordinateMatrix::appendMeasureColumn(const MeasureKey& key, const std::vector<float>& values)
{
    kvr::graphalgs::kmeans::appendColumnNormalized(*this, values);
    measureColumns.push_back(key);
}

void KMeansCoordinateMatrix::appendNetworkColumns(
    const kvr::BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >& matrix)
{
    // Row i must stand for the same node in both matrices, so a different row count is refused
    // before anything is changed.
    if (matrix.rows() != rows())
        throw kvr_exception("Cannot append the network columns because the number of rows does not match.");
    // Has to be read before the matrix grows, as it marks where the new block starts. With 3
    // columns already present, network column 0 lands in column 3.
    const int first = cols();
    edges.appendCols(matrix.cols());
    kvr::graphalgs::copyGraph<kvr::graphalgs::SparseFloatBimodal, CDenseGraphT<float, float> >(
        matrix, 0, first, static_cast<CDenseGraphT<float, float>&>(*this));
    // As the matrix's createNodes names its column nodes.
    kvr::netalgs::createNodes(matrix.columnNodesets, columnNodes);
    columnNodes.id = kvr::NodeSetID(kvr::Knowledge, "col nodes");
}

}  // namespace subgroup
}  // namespace reports
}  // namespace velk

using velk::reports::subgroup::KMeansCoordinateMatrix;

// The member definitions come from the included implementation header, and this generates them for
// the coordinate matrix.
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
// Unlike the ones above, this one writes single-precision distances, the graph type that
// computeKMeans clusters in its Pearson branch.
template void createNearestNeighborsDistanceGraph(PearsonMix, int, SF&);

template void appendColumnNormalized(KMeansCoordinateMatrix&, const std::vector<float>&);

}  // namespace kmeans
}  // namespace graphalgs
}  // namespace kvr
