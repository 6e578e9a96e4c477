#pragma once
// Johnson's agglomerative hierarchical clustering: the values of a symmetric
// graph are similarities (relationshipType 0, the largest pair joins first)
// or dissimilarities (1, the smallest first); the value between a new group
// and every other group follows the single-, complete- or average-link rule.
// Absent links count as 0 in both readings (file readers drop zero cells,
// so a distance of 0 arrives as an absent link).
//
// Instance (defined in the library): CSparseGraphT<float, float,
// SparseMatrixT<float> >.

#include <ostream>
#include <vector>

#include "kelvra/clustering/hierarchical_clusters.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/model/dense_graph.h"

template <class G>
class CClusterJohnsonT {
public:
    using Dense = CDenseGraphT<float, float>;

    // Throws a kvr_exception "Input graph must be symmetric." (also for a
    // matrix that is not square) or "Insufficient memory." when the
    // available memory is known and not above 4 n^2 bytes. Returns true.
    bool compute(const G& graph);

    void initialize(Dense& dense, std::vector<int>& active);
    // The first extreme pair of active groups (later position first); false
    // when there is none. Compare is std::greater<float> or std::less<float>.
    template <class Compare>
    bool computeGroupsToMerge(const Dense& dense, const std::vector<int>& active,
                              kvr::graphalgs::HierarchicalClusters::Join& join);
    // Group j joins group i; row and column i take the link rule's values.
    void mergeGroups(Dense& dense, std::vector<int>& active, int i, int j);
    void printGraph(const Dense& dense, std::vector<int>& active, std::ostream& out);

    int relationshipType = 0;  // 0 similarity, 1 dissimilarity
    int linkMethod = 0;        // 0 single, 1 complete, 2 average link
    int numberOfGroups = 1;    // joining stops at this many groups
    bool verbose = false;      // trace each join on standard output

private:
    kvr::graphalgs::Partition currentPartition;  // a group's id is its representative node

public:
    kvr::graphalgs::HierarchicalClusters hierarchicalClusters;
};
