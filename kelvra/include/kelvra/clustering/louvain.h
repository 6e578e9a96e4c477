#pragma once
// Multi-level Louvain clustering of a weighted symmetric graph: on each
// level every node moves, one at a time, to the neighbouring community that
// raises modularity most; when a level stops improving, its communities
// become the nodes of a smaller block graph for the next level. One
// partition per level, expressed on the input graph's nodes, ids from 1.
//
// Instance (defined in the library): CSparseGraphT<float, float,
// SparseMatrixT<float> >.

#include <vector>

#include "kelvra/clustering/clustering_algorithm.h"
#include "kelvra/clustering/partition.h"

namespace kvr {
namespace graphclusters {
namespace louvain {

// Weights of one level graph: self-loop and weighted degree per node and
// the total weight (each off-diagonal link counted from both ends).
template <class G>
struct GraphData {
    void initialize(const G& graph);

    const G* graph = nullptr;  // not owned
    std::vector<double> selfLoops;
    std::vector<double> degrees;
    double totalWeight = 0;
};

// The communities neighbouring one node and the weight of the node's links
// into each; a dense array reset only at the slots the last call listed.
template <class G>
struct NeighborData {
    void initialize(const GraphData<G>& data);
    void compute(const kvr::graphalgs::Partition& membership, int node);

    const GraphData<G>* graphData = nullptr;  // not owned
    std::vector<double> neighborWeights;      // -1: not a neighbour
    std::vector<unsigned> neighborCommunities;
    unsigned neighborCount = 0;
};

// Membership and per-community internal weight and total degree.
template <class G>
struct CommunityData {
    void compute();
    double modularity() const;

    const GraphData<G>* graphData = nullptr;  // not owned
    kvr::graphalgs::Partition membership;
    std::vector<double> internalWeights;
    std::vector<double> totalDegrees;
};

}  // namespace louvain
}  // namespace graphclusters
}  // namespace kvr

template <class G>
class CClusterLouvainT : public kvr::graphalgs::IClusteringAlgorithm<G> {
public:
    CClusterLouvainT() = default;

    // Throws a kvr_exception for a graph that is not symmetric ("Input graph
    // must be symmetric.") or a minimum increase that is not positive.
    bool compute(const G& graph) override;
    // The last (coarsest) level; valid after compute.
    const kvr::graphalgs::Partition& optimalClusters() const override;
    double optimalModularity() const override;

    void initialize(const G& graph);
    // The local-moving passes of one level; true when one of them moved a
    // node and raised modularity by more than the minimum increase.
    bool compute_level();
    void createBlockGraph(G& out) const;
    void displayCommunityInfo(int level, double modularity);

private:
    kvr::graphclusters::louvain::GraphData<G> levelGraph;
    kvr::graphclusters::louvain::NeighborData<G> neighbors;
    kvr::graphclusters::louvain::CommunityData<G> communities;
    int communityCount = 0;

public:
    double minimumModularityIncrease = 0.001;
    bool examineNodesInRandomOrder = false;

private:
    std::vector<int> nodeOrder;

public:
    bool verbose = false;
    std::vector<kvr::graphalgs::Partition> levels;
};
