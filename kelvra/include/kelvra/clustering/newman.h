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

#include <cstddef>
#include <utility>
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
    // The linked pair of active groups of largest gain (of equals, the
    // smallest row, then the smallest column); false when none is left.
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

    // Each active row's largest gain to another active group (of equals the
    // smallest column; column -1 when the row has none), and a tournament
    // tree over the rows whose root is the row holding the largest of them
    // (of equals the smallest row): the join each step makes, without
    // scanning the whole gain matrix.
    std::vector<float> rowBestGain;
    std::vector<int> rowBestColumn;
    std::vector<int> bestRowTree;
    int treeLeaves = 0;
    std::vector<std::pair<int, float> > mergedRow;  // scratch of updatePartitionGraph
    void rescanRow(int row);
    // The better of two rows (r1 < r2); -1 when neither has a gain.
    int betterRow(int r1, int r2) const;
    void buildTree();
    void updateTree(int row);
    // A neighbour c of the joined pair whose gain to group j is now `value`.
    void updateNeighbourBest(int c, int i, int j, float value);
    // The membership after the first `count` joins, renumbered from 1.
    kvr::graphalgs::Partition partitionAfterJoins(int n, std::size_t count) const;
};
