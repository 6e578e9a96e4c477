#pragma once
// The measure cache of one ego over one network: a copy of the analysed
// network reoriented so that the ego's node set comes first, with the ego's
// ego network, its ego-by-alter graph, the ego-by-ego union graph and the
// shared-node counts (also stored as measure values). Plus the free
// functions that build ego networks and graph networks for the role-view
// report.

#include <string>
#include <vector>

#include "kelvra/algorithms/ego.h"
#include "kelvra/containers.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/netops/sub_network.h"
#include "velk/netcache/net_cache.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/role_view/shared_nodes.h"

namespace role_view {

using NET = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using Graph = NET::Graph;

class EgoNetCache : public CMutableNetCache {
public:
    // Copies the cache (network, stored values, settings) and the ego;
    // everything else starts empty.
    EgoNetCache(const kvr::netalgs::Ego& ego, const CNetCache& cache);
    // Takes everything; the source is left empty.
    EgoNetCache(EgoNetCache&& other);
    EgoNetCache(const EgoNetCache&) = delete;
    EgoNetCache& operator=(const EgoNetCache&) = delete;
    ~EgoNetCache() override;

    // Reorients the network, builds the ego network, the shared-node counts,
    // the ego-by-alter graph and the ego-by-ego union graph, and stores the
    // shared-node values. Once, before any reading.
    void initialize();
    // False without union graph ids; else whether the network holds the
    // union graph (its position in `position`).
    bool getEgoUnionGraph(NET::GraphsConstIterator& position) const;
    // The shared-node values as measure values of this cache.
    void cacheSharedNodeValues();

    kvr::netalgs::Ego ego;
    NET egoNetwork;
    kvr::GraphID egoUnionGraphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()};
    std::vector<kvr::GraphID> egoUnionGraphIds;
    Graph egoByAlterGraph;
    velk::SharedNodesT<NET> sharedNodes;
};

using EgoNetCaches = NetCachePointerVecT<EgoNetCache>;

// The ego network of every ego of the set (each to its radius) over every
// graph that is not an automatically created transpose, with the network's
// id, file name and date.
void createEgoNetwork(const NET& network, const CEgoNetworkT<NET>::EgoSet& egos, bool filterLateralEdges,
                      NET& out);
// The ego-by-ego union graph of the network (see EgoNetCache::initialize);
// both outputs unchanged when the network has no graph of the ego's square
// type.
void createEgoByEgoUnionGraph(const kvr::netalgs::Ego& ego, NET& network, std::vector<kvr::GraphID>& graphIds,
                              kvr::GraphID& unionGraphId);
// The ego's square graphs over all caches, other than their union graphs,
// in first-seen order.
void getEgoByEgoNonUnionGraphIds(const EgoNetCaches& caches, const kvr::netalgs::Ego& ego,
                                 kvr::VectorSet<kvr::GraphID>& out);
// The graphs from the ego's node set (or, transposed, to it) side by side.
// Throws "Graphs have different number of rows." for unequal row counts.
void createEgoByAlterGraph(const NET& network, const kvr::netalgs::Ego& ego, Graph& out);
// The union (by maximum) of every graph of the type with its node sets,
// under the first graph's id; empty when no graph has the type.
void createGraphNetwork(const NET& network, const kvr::GraphType& type, NET& out);
// The same caches as plain measure caches.
std::vector<CNetCache*> asNetCachePointerVec(const EgoNetCaches& caches);

}  // namespace role_view

extern template class NetCachePointerVecT<role_view::EgoNetCache>;
