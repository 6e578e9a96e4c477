#pragma once
// The k-means settings of the sub-group report and the functions that fill
// its coordinate matrix (node attributes, node measures, meta-matrix
// columns) and run k-means on it.

#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/bimodal_matrix.h"
#include "velk/measures/measure_sets.h"
#include "velk/reports/subgroup/kmeans_coordinate_matrix.h"
#include "velk/script/velk_script.h"

class TiXmlElement;
class CNetCache;
class CMeasureScript;

namespace velk {
namespace reports {
namespace subgroup {

using MetaMatrix = kvr::BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// The "kmeans" element (and the first part of "spectralAnalysis").
class KMeansParameters {
public:
    // Reads the element: numberOfGroups, initializeType, clusterMethod, the
    // required "network" child (usage, fullyDense, nearestNeighborCount,
    // weight), the optional "measures" child and the "attribute" children.
    // Throws kvr_exception on a bad value; fields read before stay.
    virtual void parse(const TiXmlElement* element);

    int initializeType = 3;  // 0 random data, 1 random cluster, 2 determinate, 3 plus-plus
    int clusterMethod = 0;   // 0 euclidean, 1 Kullback-Leibler divergence, 2 angle norm
    int numberOfGroups = 3;
    // Network usage; both false is "none".
    bool directFeatureSet = false;
    bool indirectPearsonDistance = false;
    double weight = 1.0;
    bool fullyDense = true;
    int nearestNeighborCount = 10;
    std::vector<kvr::string_lowercase> attributeIds;
    CMeasureMultiSetT<CVelkScript::Measure> measures;
    bool computeOnMetaMatrix = false;
};

// One column per listed numeric attribute of the node set (others skipped).
void appendKMeansAttributes(const CNodeSet& nodes, const KMeansParameters& parameters,
                            KMeansCoordinateMatrix& matrix);
// One column per concrete key the cache computes for each listed measure
// whose values have one entry per matrix row.
void appendKMeansMeasures(const CNodeSet& nodes, CNetCache& cache, const KMeansParameters& parameters,
                          KMeansCoordinateMatrix& matrix);

// The node set's attributes and measures on the input network; false when
// the cache has no such node set.
bool computeKMeansCoordinateMatrix(CNetCache& cache, const kvr::NodeSetID& nodeset,
                                   const KMeansParameters& parameters, KMeansCoordinateMatrix& matrix);
// One row per meta-matrix row: the combined row node set's attributes, and
// the measures computed on the meta-matrix taken as a network of one graph.
bool computeKMeansCoordinateMatrix(const CMeasureScript& script, const MetaMatrix& metaMatrix,
                                   const KMeansParameters& parameters, KMeansCoordinateMatrix& matrix);
// By the settings: the meta-matrix form with computeOnMetaMatrix, the node-set
// form for one grouped node set, the meta-matrix form without measures for
// several; several node sets with measures throw.
bool computeKMeansCoordinateMatrix(CNetCache& cache, const std::set<kvr::NodeSetID>& nodesets,
                                   const MetaMatrix& metaMatrix, const KMeansParameters& parameters,
                                   KMeansCoordinateMatrix& matrix);

// K-means of the meta-matrix rows by the settings' network usage; false when
// the coordinate matrix does not fit the meta-matrix.
bool computeKMeans(CNetCache& cache, const MetaMatrix& metaMatrix, const KMeansParameters& parameters,
                   KMeansCoordinateMatrix& matrix, kvr::graphalgs::Partition& partition);

}  // namespace subgroup
}  // namespace reports
}  // namespace velk
