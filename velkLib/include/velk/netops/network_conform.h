#pragma once
// Collecting the node ids to conform over the networks of a collection of
// measure caches (the batch driver's small-scale road), for the engine's
// CNetworkConformT.

#include "kelvra/netops/network_conform.h"
#include "velk/netcache/measure_computer.h"

class MutableNetCacheVec;

namespace velk {

using NetworkConform = CNetworkConformT<INetCache::Network>;

// Nothing when the collection is empty; otherwise the union step on the
// first cache's network, then, for each further cache in order, the union
// step (union mode) or the intersection step (intersection mode). The id
// sets are not emptied first.
void computeConformNodes(NetworkConform& conform, const MutableNetCacheVec& caches);

}  // namespace velk
