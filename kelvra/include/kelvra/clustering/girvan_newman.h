#pragma once
// Girvan-Newman divisive clustering: the link of highest edge betweenness is
// removed again and again; every time a component falls apart the split is
// recorded, and the component partition of highest modularity is the
// result. The split history is reversed at the end so that it reads as a
// join history from the finest partition upwards.
//
// Edge betweenness counts unweighted shortest paths: the work graph holds
// every link with value 1, so link weights never change the splits.
//
// Instance (defined in the library): CSparseGraphT<float, float,
// SparseMatrixT<float> >.

#include <vector>

#include "kelvra/clustering/hierarchical_clusters.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/model/sparse_graph.h"

namespace velk {
class CProgress;
}

template <class G>
class CClusterGirvanNewmanT {
public:
    // Throws a kvr_exception "Graph must be square." before changing
    // anything. A directed input is clustered as its links undirected.
    void compute(const G& graph);

    // Removes links of highest betweenness until one component splits; the
    // join receives the last removed link. False when cancelled or when no
    // link is left.
    bool split(G& work, kvr::graphalgs::HierarchicalClusters::Join& join) const;

    // Modularity of the membership on the cut work graph against the link
    // counts of the uncut one; 0 when m <= 0.
    double computeModularity(const G& work, const std::vector<int>& membership, unsigned groupCount,
                             const std::vector<unsigned>& degrees, int m) const;

    velk::CProgress* progress = nullptr;  // asked isCancelled() before every betweenness run; not owned
    kvr::graphalgs::Partition optimalPartition;
    kvr::graphalgs::HierarchicalClusters hierarchicalClusters;
    // A split that leaves exactly this many components ends the run and
    // gives the result; 0 never matches.
    int numberOfGroups = 0;
};
