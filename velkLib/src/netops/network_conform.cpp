/*
 * Folds the networks of a cache list into one conformed node set, seeding it with the first by
 * union even in intersect mode.
 */
#include "velk/netops/network_conform.h"

#include "velk/netcache/net_cache_vec.h"

namespace velk {

void computeConformNodes(NetworkConform& conform, const MutableNetCacheVec& caches)
{
    if (caches.empty()) return;
    conform.computeConformUnionNodes(caches[0].net());
    for (std::size_t i = 1; i < caches.size(); ++i) {
        if (conform.unionMode)
            conform.computeConformUnionNodes(caches[i].net());
        else
            conform.computeConformIntersectNodes(caches[i].net());
    }
}

}  // namespace velk
