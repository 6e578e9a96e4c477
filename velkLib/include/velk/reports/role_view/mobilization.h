#pragma once
// Mobilisation potential of an ego: the agents, organisations, knowledge,
// resources and beliefs it could mobilise directly (its own neighbours) and
// indirectly (the neighbours of the agents it links to).

#include <map>
#include <set>
#include <vector>

#include "kelvra/algorithms/ego.h"
#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/role_view/ego_net_cache.h"

class CNetCache;

namespace velk {

// The neighbours of one node across all graphs of a network, as one marker
// (0 or 1) per node of each neighbour node set.
template <class NET>
class NeighborNodesT {
public:
    using Neighbors = std::map<kvr::NodeSetID, std::vector<int> >;

    void clearPossibleNeighborNodesets() { possibleNeighborNodesets.clear(); }
    void addPossibleNeighborNodeset(const kvr::NodeSetID& id) { possibleNeighborNodesets.push_back(id); }
    bool isAlterNodeset(const kvr::NodeSetID& id) const;
    // Marks the ego's neighbours (added to the markers present unless
    // `clear`). Throws for an ego missing from the network.
    void compute(const NET& network, const kvr::netalgs::Ego& ego, bool clear);
    void getOutEdges(const typename NET::Graph& graph, int egoRow, Neighbors& out) const;
    void getInEdges(const typename NET::Graph& graph, int egoColumn, Neighbors& out) const;
    int getTotalNeighborCount() const;

    bool useInEdges = true;
    bool useOutEdges = true;
    std::vector<kvr::NodeSetID> possibleNeighborNodesets;
    Neighbors neighbors;
};

template <class NET>
class MobilizationPotentialT {
public:
    using Collector = NeighborNodesT<NET>;

    // Agent, organization, knowledge, resource and belief.
    MobilizationPotentialT();

    void addAlterNodesetTypes(Collector& collector) const;
    int computeDirect(const NET& network, const kvr::netalgs::Ego& ego) const;
    // The neighbours of the ego's agent contacts, other than its direct
    // neighbours and the ego itself.
    int computeIndirect(const NET& network, const kvr::netalgs::Ego& ego) const;
    // The agents the ego links to.
    void computeIntermediaryNodes(const NET& network, const kvr::netalgs::Ego& ego,
                                  typename Collector::Neighbors& out) const;
    void computeIntermediaryNeighbors(const NET& network, const typename Collector::Neighbors& intermediaries,
                                      Collector& out) const;
    // Clears the markers of `reduce` that `direct` has set.
    void removeNeighbors(Collector& reduce, const Collector& direct) const;

    std::set<kvr::NodeSetType> alterTypes;
};

using NeighborNodes = NeighborNodesT<role_view::NET>;
using MobilizationPotential = MobilizationPotentialT<role_view::NET>;
extern template class NeighborNodesT<role_view::NET>;
extern template class MobilizationPotentialT<role_view::NET>;

}  // namespace velk

namespace role_view {
namespace mobilization {

struct Result {
    int nodeCount = 0;
    int direct = 0;
    int indirect = 0;
    int total = 0;
};

Result compute(const CNetCache& cache, const kvr::netalgs::Ego& ego);
void printTitles(const EgoNetCaches& caches, velk::utils::OutStream& stream);
// The "Direct", "Indirect" and "Total" rows, count and share per cache.
void print(const EgoNetCaches& caches, const kvr::netalgs::Ego& ego, velk::utils::OutStream& stream);

}  // namespace mobilization
}  // namespace role_view
