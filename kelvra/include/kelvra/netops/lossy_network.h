#pragma once
// Lossy networks: of the union of a series of networks
// ("kelvra/netops/union_network_statistics.h") only the nodes and edges that
// occurred in at least a minimum number of the networks, each kept edge
// weighted from its united value. A minimum of 1 gives the union, the
// series length the intersection. The lossy statistics tell, for every
// minimum from 0 to the series length, how many nodes and edges would be
// kept and at what density.
//
// Defined for Algorithm = node_and_edge_count_cumulative::Algorithm over the
// sparse float network and the sparse float network as output.

#include <map>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/netops/union_network_statistics.h"

namespace kvr {
namespace union_network {
namespace node_count {

// Node-set id -> node indices (ascending) of the union node set.
using SubsetIndexMap = std::map<kvr::NodeSetID, std::vector<int> >;

// For every union node set, in network order: its nodes that occurred in at
// least `minimumCount` networks. Node sets with no such node are listed
// only when keepEmpty is set.
template <class Algorithm>
void getNodesWithMinimumCount(const Algorithm& algorithm, int minimumCount, bool keepEmpty, SubsetIndexMap& out);

}  // namespace node_count
}  // namespace union_network

namespace lossy_network {

enum EdgeWeightMethod : int {
    Value = 0,          // the united value as stored
    PerNetwork = 1,     // value / number of networks of the series
    PerOccurrence = 2,  // value / the edge's own occurrence count
};

template <class E>
class EdgeWeightFactory {
public:
    // Throws "EdgeWeightFactory: number of networks (N) must be positive"
    // for n <= 0.
    EdgeWeightFactory(EdgeWeightMethod method, int n);
    float operator()(const E& edge) const;

    EdgeWeightMethod method;
    int N;
};

// Clears `out`, then fills it with the union's nodes and edges that
// occurred in at least `minimumCount` networks (node sets without such
// nodes stay, empty). Throws from the weight factory for an empty series.
template <class Algorithm, class N>
void create(const Algorithm& algorithm, unsigned minimumCount, EdgeWeightMethod method, N& out);

template <class Algorithm>
class Statistics {
public:
    struct ResultSlice {
        unsigned nodeCount = 0;
        unsigned sourceNodeCount = 0;
        unsigned targetNodeCount = 0;
        unsigned edgeCount = 0;
        double density = 0;
    };

    int N = 0;
    // Position k: nodes (edges) that occurred in at least k networks.
    kvr::union_network::statistics::VectorMap<kvr::NodeSetID, unsigned> nodeCounts;
    kvr::union_network::statistics::VectorMap<kvr::GraphID, unsigned> edgeCounts;
    // Position k: the edges a graph could hold between those nodes.
    kvr::union_network::statistics::VectorMap<kvr::GraphID, float> maxEdgeCounts;
    std::vector<unsigned> totalNodeCounts;
    std::vector<unsigned> totalEdgeCounts;
    std::vector<float> totalMaxEdgeCounts;

    void compute(const Algorithm& algorithm);
    // N + 1 slices over the whole network (node count, edge count, density).
    void getResult(std::vector<ResultSlice>& out) const;
    // N + 1 slices of one graph (source and target node counts, edge count,
    // density); false when the statistics hold no counts for it.
    bool getResult(const kvr::GraphID& graph, std::vector<ResultSlice>& out) const;
};

}  // namespace lossy_network
}  // namespace kvr
