#pragma once
// Quality measures of partitions. Internal indices (Dunn, Davies-Bouldin)
// treat every node's adjacency row as a point and use group centroids and
// Euclidean distances. External measures compare two partitions of the same
// nodes: contingency table, clustering F-measure, V-measure and the
// correlation of the two co-membership graphs.
//
// Instances (defined in the library): G = CSparseGraphT<float, float,
// SparseMatrixT<float> >; foreachComponent for int.

#include <cstdint>
#include <vector>

#include <Eigen/Core>

#include "kelvra/clustering/partition.h"
#include "kelvra/model/dense_matrix.h"

namespace kvr {
namespace graphalgs {

// Groups in ascending id order (the callers pass a partition numbered from
// zero with its groups built). Row k = the mean of group k's member rows.
template <class G>
void computeGroupCentroids(const G& graph, const Partition& partition, G& centroids);
// k x k, symmetric, diagonal 0: distances between centroid rows.
template <class G>
void computeInterCentroidDistances(const G& centroids, DenseMatrixT<typename G::Real>& distances);
// Per group, the largest distance between two member rows (0 below two members).
template <class G>
void computeMaxPairwiseDistances(const G& graph, const Partition& partition, const G& centroids,
                                 std::vector<typename G::Real>& diameters);
// Per group, the mean distance of its member rows to its centroid.
template <class G>
void computeCentroidMeanDistances(const G& graph, const Partition& partition, const G& centroids,
                                  std::vector<typename G::Real>& spreads);

// Smallest non-zero centroid distance (1 when there is none) over the
// largest group diameter; 0 when every diameter is 0 or there are no groups.
template <class G>
double dunnIndex(const G& graph, const Partition& partition);
// Mean over groups of the largest (s(i) + s(j)) / D(i, j), D > 0; 0 without groups.
template <class G>
double daviesBouldinIndex(const G& graph, const Partition& partition);

using ContingencyTable = Eigen::Array<double, Eigen::Dynamic, Eigen::Dynamic>;

// Both partitions are renumbered from 0 with groups built; entry (r, c)
// counts the nodes in first's group r and second's group c. Partitions of
// different lengths throw a kvr_exception.
void createContingencyTable(Partition& first, Partition& second, ContingencyTable& table);
double fExternalMeasure(const Partition& truePartition, const Partition& clustering);
// (1 + beta) h c / (beta h + c), 0 when beta h + c is 0.
double vExternalMeasure(const Partition& truePartition, const Partition& clustering, double beta);

// For the groups of one partition (nodeToComponent and componentSizes as
// createComponents numbers them), the member pairs that share a group in
// the other partition (`other`, one id per node).
template <class T>
std::int64_t foreachComponent(const std::vector<T>& nodeToComponent, const std::vector<T>& componentSizes,
                              const std::vector<T>& other);

// A partition of n nodes viewed as a co-membership graph on its n(n - 1)/2
// node pairs (a pair is linked when both nodes share a group).
class ClusterMembershipGraphStatistics {
public:
    // Pearson correlation of the two co-membership graphs; 1 for two empty
    // partitions, 0 for one node or when either graph has no variance.
    // Different lengths throw a kvr_exception.
    static double correlation(const Partition& a, const Partition& b);
    // Linked pairs over all pairs; 0 for n = 0.
    static double density(int n, const std::vector<int>& sizes);
    // d (1 - d) of the linked-pair indicator; 0 for n = 0.
    static double variance(int n, const std::vector<int>& sizes);
};

}  // namespace graphalgs
}  // namespace kvr
