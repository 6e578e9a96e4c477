/*
 * Answers each query by walking the viewed caches in order: the collecting queries merge ids from
 * all networks into the caller's set, the yes/no ones stop at the first hit. A cache type T needs
 * the graph and node-set iteration used here and must convert to CNetCache for storeHolds. The
 * constructor from a NetCacheVec has no generic body here, so views over another T start empty or
 * from single caches.
 */
#pragma once
// The member definitions of NetCachePointerVecT, for the files that
// instantiate a view over their own cache type (the instance over CNetCache
// is made with the collections).

#include "velk/netcache/net_cache_vec.h"

namespace velk {
namespace netcache {

// The cache's store holds the key (by id and input).
inline bool storeHolds(const CNetCache& cache, const MeasureKey& key)
{
    const MeasureStore& store = cache.getMeasureCache().store;
    // The end position is asked for per measure id, so a miss must be compared with the end of the
    // same id that was searched.
    return store.find(key.id, key.input) != store.end(key.id);
}

}  // namespace netcache
}  // namespace velk

template <class T>
NetCachePointerVecT<T>::NetCachePointerVecT(const T& cache)
{
    // The cast only fits the pointer type the base stores; conformed and conformMethod keep their
    // defaults, false and 0.
    this->push_back(const_cast<T*>(&cache));
}

template <class T>
NetCachePointerVecT<T>::NetCachePointerVecT(const T& first, const T& second)
{
    this->push_back(const_cast<T*>(&first));
    this->push_back(const_cast<T*>(&second));
}

template <class T>
int NetCachePointerVecT<T>::getMatchingGraphs(const kvr::GraphID& pattern, kvr::VectorSet<kvr::GraphID>& out) const
{
    out.clear();
    for (std::size_t i = 0; i < this->size(); ++i) {
        const T& cache = this->get(static_cast<int>(i));
        for (auto graph = cache.beginGraphs(); graph != cache.endGraphs(); ++graph)
            if (graph->id.isA(pattern)) out.add(graph->id);
    }
    // A graph id matched in two viewed networks counts once, so two networks sharing one match
    // answer 1.
    return static_cast<int>(out.items.size());
}

template <class T>
int NetCachePointerVecT<T>::getAllNodesets(kvr::VectorSet<kvr::NodeSetID>& out) const
{
    out.clear();
    for (std::size_t i = 0; i < this->size(); ++i) {
        const T& cache = this->get(static_cast<int>(i));
        for (auto nodeset = cache.beginNodeSets(); nodeset != cache.endNodeSets(); ++nodeset) out.add(nodeset->id);
    }
    return static_cast<int>(out.items.size());
}

template <class T>
bool NetCachePointerVecT<T>::hasGraph(const kvr::GraphID& id) const
{
    for (std::size_t i = 0; i < this->size(); ++i) {
        const T& cache = this->get(static_cast<int>(i));
        if (cache.getGraph(id) != cache.endGraphs()) return true;
    }
    return false;
}

template <class T>
bool NetCachePointerVecT<T>::hasMeasureCached(const MeasureKey& key) const
{
    for (std::size_t i = 0; i < this->size(); ++i)
        if (velk::netcache::storeHolds(this->get(static_cast<int>(i)), key)) return true;
    return false;
}

