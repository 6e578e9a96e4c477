#pragma once
// Newman's greedy modularity clustering of a weighted undirected graph:
// starting from singletons, repeatedly join the two linked groups whose
// join raises modularity most (or lowers it least) until no linked pair is
// left or the requested group count is reached. Every join is recorded in
// the hierarchical clusters; the earliest partition of highest modularity is
// the result (ids from 1). Arithmetic in single precision.
//
// Instance (defined in the library): CSparseGraphT<float, float,
// SparseMatrixT<float> >.

#include <vector>

#include "kelvra/clustering/clustering_algorithm.h"
#include "kelvra/clustering/hierarchical_clusters.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/model/sparse_graph.h"

template <class G>
class CClusterNewmanT : public kvr::graphalgs::IClusteringAlgorithm<G> {
public:
    // Receives progress values 0 .. 100 on the calling thread.
    class ProgressCallBack {
    public:
        virtual ~ProgressCallBack() = default;
        virtual void operator()(const int& progress) = 0;
    };

    CClusterNewmanT() = default;

    // Throws a kvr_exception "Graph must be square." or "Graph must be
    // symmetric." (a graph not flagged undirected) before changing anything.
    bool compute(const G& graph) override;
    const kvr::graphalgs::Partition& optimalClusters() const override { return optimalPartition; }
    double optimalModularity() const override { return static_cast<double>(optimalModularityValue); }

    void initialize(const G& graph);
    // The linked pair of active groups of largest gain (first found among
    // equals); false when none is left.
    bool findMaximumGraphValue(int& i, int& j, float& dq);
    // Group i is merged into group j: the gains of j's neighbours.
    void updatePartitionGraph(int i, int j);
    void addJoin(int i, int j, int level, float modularity);
    // Sets (i, j) and (j, i); nothing for i == j.
    void setEdge(int i, int j, float value);

    int numberOfGroups = 0;

private:
    using GainGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
    GainGraph dqGraph;
    std::vector<float> groupFractions;
    float modularity = 0;
    kvr::graphalgs::Partition currentPartition;
    std::vector<bool> activeGroups;

public:
    bool verbose = false;
    kvr::graphalgs::HierarchicalClusters hierarchicalClusters;

private:
    kvr::graphalgs::Partition optimalPartition;
    float optimalModularityValue = 0;

public:
    ProgressCallBack* progressCallBack = nullptr;  // not owned

private:
    void writeGain(int row, int col, float value);
    void printModularity(const G& graph) const;
};
