#pragma once
// Collections of measure caches, one per network of an analysis, and
// non-owning views over some of them.
//
// A collection owns its caches through pointers: a cache keeps its stored
// values and its address when the collection grows or another element is
// erased, so views and positions into other caches stay valid.

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kelvra/containers.h"
#include "kelvra/identifiers.h"
#include "velk/netcache/net_cache.h"

// A cache whose network its owner may change (loading, conforming).
class CMutableNetCache : public CNetCache {
public:
    using CNetCache::CNetCache;
    CMutableNetCache(const CMutableNetCache&) = default;
    CMutableNetCache& operator=(const CMutableNetCache&) = default;
    ~CMutableNetCache() override = default;

    using CNetCache::net;
    // The graph index cannot follow edits made through this reference.
    Network& net()
    {
        graphIndexBuilt = false;
        return network;
    }
};

namespace velk {
namespace netcache {

// A random-access position over owning pointers that hands out T&.
template <class T, class BaseIterator>
class IndirectIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;

    IndirectIterator() = default;
    explicit IndirectIterator(BaseIterator it_) : it(it_) {}
    // Mutable to const.
    template <class U, class B>
    IndirectIterator(const IndirectIterator<U, B>& other) : it(other.base())
    {
    }

    reference operator*() const { return static_cast<reference>(**it); }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }
    IndirectIterator& operator++() { ++it; return *this; }
    IndirectIterator operator++(int) { IndirectIterator old(*this); ++it; return old; }
    IndirectIterator& operator--() { --it; return *this; }
    IndirectIterator operator--(int) { IndirectIterator old(*this); --it; return old; }
    IndirectIterator& operator+=(difference_type n) { it += n; return *this; }
    IndirectIterator& operator-=(difference_type n) { it -= n; return *this; }
    friend IndirectIterator operator+(IndirectIterator a, difference_type n) { return a += n; }
    friend IndirectIterator operator-(IndirectIterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const IndirectIterator& a, const IndirectIterator& b) { return a.it - b.it; }
    friend bool operator==(const IndirectIterator& a, const IndirectIterator& b) { return a.it == b.it; }
    friend bool operator!=(const IndirectIterator& a, const IndirectIterator& b) { return a.it != b.it; }
    friend bool operator<(const IndirectIterator& a, const IndirectIterator& b) { return a.it < b.it; }

    const BaseIterator& base() const { return it; }

private:
    BaseIterator it{};
};

}  // namespace netcache
}  // namespace velk

// The caches of an analysis, in loading order. Read-only queries scan the
// caches in order and stop at the first hit.
class NetCacheVec {
protected:
    using Owned = std::vector<std::unique_ptr<CNetCache> >;

public:
    using iterator = velk::netcache::IndirectIterator<CNetCache, Owned::iterator>;
    using const_iterator = velk::netcache::IndirectIterator<const CNetCache, Owned::const_iterator>;

    // Where a measure was found in one cache of a collection.
    struct CacheIterator {
        bool found = false;
        MeasureStore::const_iterator position;
    };

    explicit NetCacheVec(const CMeasureScript& measureScript_) : measureScript(&measureScript_) {}
    NetCacheVec(const NetCacheVec&) = delete;
    NetCacheVec& operator=(const NetCacheVec&) = delete;
    NetCacheVec(NetCacheVec&&) = default;
    NetCacheVec& operator=(NetCacheVec&&) = default;
    virtual ~NetCacheVec();

    std::size_t size() const { return caches.size(); }
    bool empty() const { return caches.empty(); }
    CNetCache& operator[](std::size_t i) { return *caches[i]; }
    const CNetCache& operator[](std::size_t i) const { return *caches[i]; }
    CNetCache& at(std::size_t i) { return *caches.at(i); }
    const CNetCache& at(std::size_t i) const { return *caches.at(i); }
    iterator begin() { return iterator(caches.begin()); }
    iterator end() { return iterator(caches.end()); }
    const_iterator begin() const { return const_iterator(caches.begin()); }
    const_iterator end() const { return const_iterator(caches.end()); }

    // Appends a cache over a copy of the network (built over the catalogue).
    iterator end_insert(const INetCache::Network& network);
    // Appends an empty-network cache.
    iterator end_insert();
    // Removes one cache; the others keep their values and addresses.
    iterator erase(const_iterator position);

    // Each cache's network id, in order.
    std::vector<std::string> getNetworkIds() const;
    // The first cache whose network id equals `id` byte for byte; throws
    // kvr_exception "No CNetCache with id=<id> exists in the vector." when
    // none does.
    const CNetCache& getNetwork(const std::string& id) const;
    CNetCache& getNetwork(const std::string& id);
    bool hasNodeSet(const kvr::NodeSetID& id) const;
    bool hasGraph(const kvr::GraphID& id) const;
    bool hasIncidentGraph(const kvr::NodeSetID& id) const;
    // Some cache's store holds the key (by id and input).
    bool hasMeasureCached(const MeasureKey& key) const;

    const CMeasureScript* measureScript;
    // Set by the owner after the networks were conformed.
    bool conformed = false;
    // Meaningful when conformed: 1 union, 2 intersection.
    int conformMethod = 0;

protected:
    virtual std::unique_ptr<CNetCache> makeCache() const;
    virtual std::unique_ptr<CNetCache> makeCache(const INetCache::Network& network) const;

    Owned caches;
};

// A collection of CMutableNetCache; reads as a NetCacheVec.
class MutableNetCacheVec : public NetCacheVec {
public:
    using iterator = velk::netcache::IndirectIterator<CMutableNetCache, Owned::iterator>;
    using const_iterator = velk::netcache::IndirectIterator<const CMutableNetCache, Owned::const_iterator>;

    explicit MutableNetCacheVec(const CMeasureScript& measureScript_) : NetCacheVec(measureScript_) {}
    ~MutableNetCacheVec() override;

    CMutableNetCache& operator[](std::size_t i) { return static_cast<CMutableNetCache&>(*caches[i]); }
    const CMutableNetCache& operator[](std::size_t i) const
    {
        return static_cast<const CMutableNetCache&>(*caches[i]);
    }
    CMutableNetCache& at(std::size_t i) { return static_cast<CMutableNetCache&>(*caches.at(i)); }
    const CMutableNetCache& at(std::size_t i) const { return static_cast<const CMutableNetCache&>(*caches.at(i)); }
    iterator begin() { return iterator(caches.begin()); }
    iterator end() { return iterator(caches.end()); }
    const_iterator begin() const { return const_iterator(caches.begin()); }
    const_iterator end() const { return const_iterator(caches.end()); }

    iterator end_insert();
    iterator end_insert(const INetCache::Network& network);
    // Appends a copy of the cache (copy construction: empty store).
    iterator push_back(const CMutableNetCache& value);
    iterator erase(const_iterator position);

    CMutableNetCache& getNetwork(const std::string& id);
    const CMutableNetCache& getNetwork(const std::string& id) const;

protected:
    std::unique_ptr<CNetCache> makeCache() const override;
    std::unique_ptr<CNetCache> makeCache(const INetCache::Network& network) const override;
};

// A non-owning view over one, two or all caches of a collection; the caches
// must outlive it. Instance: CNetCache.
template <class T>
class NetCachePointerVecT : public kvr::PointerVec<T> {
public:
    NetCachePointerVecT() = default;
    // Every cache of the collection, with its conform flags.
    explicit NetCachePointerVecT(const NetCacheVec& caches);
    explicit NetCachePointerVecT(const T& cache);
    NetCachePointerVecT(const T& first, const T& second);

    // Graph ids of every viewed network that match the pattern, first
    // occurrence kept, in cache and network order; answers their count.
    int getMatchingGraphs(const kvr::GraphID& pattern, kvr::VectorSet<kvr::GraphID>& out) const;
    // Every node-set id of every viewed network; answers their count.
    int getAllNodesets(kvr::VectorSet<kvr::NodeSetID>& out) const;
    bool hasGraph(const kvr::GraphID& id) const;
    bool hasMeasureCached(const MeasureKey& key) const;

    bool conformed = false;
    int conformMethod = 0;
};

// Built from a collection only as a view of plain caches.
template <>
NetCachePointerVecT<CNetCache>::NetCachePointerVecT(const NetCacheVec& caches);

extern template class NetCachePointerVecT<CNetCache>;
using NetCachePointerVec = NetCachePointerVecT<CNetCache>;
