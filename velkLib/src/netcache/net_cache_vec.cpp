/*
 * Keeps a sequence of network caches, each owned through a unique_ptr, and answers questions about
 * the whole by asking one cache after another. New caches are built from the shared measure script
 * and appended; the mutable collection builds CMutableNetCache objects where the other builds
 * plain ones. Looking up a network by id throws when none matches, while the yes-or-no queries
 * return false.
 */
#include "velk/netcache/net_cache_vec.h"
#include "velk/netcache/net_cache_vec_impl.h"

#include "kelvra/kvr_exception.h"

namespace {

// The decltype return follows the constness of the vector, so both getNetwork overloads can share
// this search. It never returns end(), which is why they dereference at once, first the iterator
// and then the unique_ptr. If two networks share an id, the first is found.
template <class Caches>
auto findNetwork(Caches& caches, const std::string& id) -> decltype(caches.begin())
{
    for (auto it = caches.begin(); it != caches.end(); ++it)
        if ((*it)->net().id == id) return it;
    throw kvr_exception("No CNetCache with id=" + id + " exists in the vector.");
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
    // Growth may invalidate iterators taken earlier, but the caches themselves stay in place
    // behind their pointers.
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
    // Destroys the cache as well, so pointers to it, such as those in a NetCachePointerVecT, must
    // not be used afterwards.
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
        if (velk::netcache::storeHolds(*cache, key)) return true;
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

// The cast rests on each element being a CMutableNetCache. The end_insert and push_back methods of
// this class add nothing else, and a new way of adding has to keep to that.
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
// decides what it may change. A collection owns plain caches, so only the
// CNetCache view is built from one.
template <>
NetCachePointerVecT<CNetCache>::NetCachePointerVecT(const NetCacheVec& caches)
    : conformed(caches.conformed), conformMethod(caches.conformMethod)
{
    // The view borrows: it must not outlive the caches, and one appended to the collection later
    // does not appear in it.
    this->reserve(caches.size());
    for (const CNetCache& cache : caches) this->push_back(const_cast<CNetCache*>(&cache));
}

// Has to follow the specialised constructor, which the language wants declared before an
// instantiation that would use it.
template class NetCachePointerVecT<CNetCache>;
