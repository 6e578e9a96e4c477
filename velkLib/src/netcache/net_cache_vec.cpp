#include "velk/netcache/net_cache_vec.h"

#include "kelvra/kvr_exception.h"

namespace {

template <class Caches>
auto findNetwork(Caches& caches, const std::string& id) -> decltype(caches.begin())
{
    for (auto it = caches.begin(); it != caches.end(); ++it)
        if ((*it)->net().id == id) return it;
    throw kvr_exception("No CNetCache with id=" + id + " exists in the vector.");
}

bool storeHolds(const CNetCache& cache, const MeasureKey& key)
{
    const MeasureStore& store = cache.getMeasureCache().store;
    return store.find(key.id, key.input) != store.end(key.id);
}

}  // namespace

// ---------------------------------------------------------------------------
// NetCacheVec

NetCacheVec::~NetCacheVec() = default;

std::unique_ptr<CNetCache> NetCacheVec::makeCache() const { return std::make_unique<CNetCache>(*measureScript); }

std::unique_ptr<CNetCache> NetCacheVec::makeCache(const INetCache::Network& network) const
{
    return std::make_unique<CNetCache>(*measureScript, network);
}

NetCacheVec::iterator NetCacheVec::end_insert()
{
    caches.push_back(makeCache());
    return iterator(caches.end() - 1);
}

NetCacheVec::iterator NetCacheVec::end_insert(const INetCache::Network& network)
{
    caches.push_back(makeCache(network));
    return iterator(caches.end() - 1);
}

NetCacheVec::iterator NetCacheVec::erase(const_iterator position)
{
    return iterator(caches.erase(position.base()));
}

std::vector<std::string> NetCacheVec::getNetworkIds() const
{
    std::vector<std::string> ids;
    ids.reserve(caches.size());
    for (const auto& cache : caches) ids.push_back(cache->net().id);
    return ids;
}

const CNetCache& NetCacheVec::getNetwork(const std::string& id) const { return **findNetwork(caches, id); }

CNetCache& NetCacheVec::getNetwork(const std::string& id) { return **findNetwork(caches, id); }

bool NetCacheVec::hasNodeSet(const kvr::NodeSetID& id) const
{
    for (const auto& cache : caches)
        if (cache->getNodeSet(id) != cache->endNodeSets()) return true;
    return false;
}

bool NetCacheVec::hasGraph(const kvr::GraphID& id) const
{
    for (const auto& cache : caches)
        if (cache->getGraph(id) != cache->endGraphs()) return true;
    return false;
}

bool NetCacheVec::hasIncidentGraph(const kvr::NodeSetID& id) const
{
    for (const auto& cache : caches)
        if (velk::netcache::hasIncidentGraph(*cache, id)) return true;
    return false;
}

bool NetCacheVec::hasMeasureCached(const MeasureKey& key) const
{
    for (const auto& cache : caches)
        if (storeHolds(*cache, key)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// MutableNetCacheVec

MutableNetCacheVec::~MutableNetCacheVec() = default;

std::unique_ptr<CNetCache> MutableNetCacheVec::makeCache() const
{
    return std::make_unique<CMutableNetCache>(*measureScript);
}

std::unique_ptr<CNetCache> MutableNetCacheVec::makeCache(const INetCache::Network& network) const
{
    return std::make_unique<CMutableNetCache>(*measureScript, network);
}

MutableNetCacheVec::iterator MutableNetCacheVec::end_insert()
{
    caches.push_back(makeCache());
    return iterator(caches.end() - 1);
}

MutableNetCacheVec::iterator MutableNetCacheVec::end_insert(const INetCache::Network& network)
{
    caches.push_back(makeCache(network));
    return iterator(caches.end() - 1);
}

MutableNetCacheVec::iterator MutableNetCacheVec::push_back(const CMutableNetCache& value)
{
    caches.push_back(std::make_unique<CMutableNetCache>(value));
    return iterator(caches.end() - 1);
}

MutableNetCacheVec::iterator MutableNetCacheVec::erase(const_iterator position)
{
    return iterator(caches.erase(position.base()));
}

CMutableNetCache& MutableNetCacheVec::getNetwork(const std::string& id)
{
    return static_cast<CMutableNetCache&>(NetCacheVec::getNetwork(id));
}

const CMutableNetCache& MutableNetCacheVec::getNetwork(const std::string& id) const
{
    return static_cast<const CMutableNetCache&>(NetCacheVec::getNetwork(id));
}

// ---------------------------------------------------------------------------
// NetCachePointerVecT

// Views hand out the caches as the collection holds them; the caller
// decides what it may change.
template <class T>
NetCachePointerVecT<T>::NetCachePointerVecT(const NetCacheVec& caches)
    : conformed(caches.conformed), conformMethod(caches.conformMethod)
{
    this->reserve(caches.size());
    for (const CNetCache& cache : caches) this->push_back(const_cast<T*>(&cache));
}

template <class T>
NetCachePointerVecT<T>::NetCachePointerVecT(const T& cache)
{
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
        if (storeHolds(this->get(static_cast<int>(i)), key)) return true;
    return false;
}

template class NetCachePointerVecT<CNetCache>;
