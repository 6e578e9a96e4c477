#pragma once
// The two ways of asking a data schema (social media, video service,
// citation) for its derived data: graphs and node attributes computed from
// the imported graphs and stored under fixed ids in the same target.
//  - IDeriveNetData works on a working network (the bridge's export copies a
//    host network in, derives, and copies the new items back);
//  - IDeriveNetCacheData works on a measure cache through INetCache (the
//    measure computers and the reports).
// And velk::createGraphId, which names a derived graph.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "velk/netcache/measure_computer.h"

namespace velk {

// The network type the derived-data builders work on (the same as a cache's).
using DerivedDataNetwork = INetCache::Network;

// Id text: `name`, or "<source id> x <target id>" when `name` is empty; the
// graph type is (source, target).
kvr::GraphID createGraphId(const kvr::NodeSetID& source, const kvr::NodeSetID& target, const std::string& name);

}  // namespace velk

class IDeriveNetData {
public:
    using Network = velk::DerivedDataNetwork;

    virtual ~IDeriveNetData() = default;

    // Every derived graph of the schema, in build order.
    virtual std::vector<kvr::GraphID> getDerivedGraphIds() const = 0;
    // Every derived attribute of the schema (empty when it has none).
    virtual std::vector<velk::DerivedAttributeInfo> getDerivedAttributeInfo() const = 0;
    // Removes every listed derived graph and attribute from the network.
    virtual void clearDerivedData(Network& network) = 0;
    // Removes the graph when present, builds it anew; its position, or the
    // end of the graph list when it was not built.
    virtual Network::GraphsIterator createOrReplaceDerivedGraph(Network& network, const kvr::GraphID& id) = 0;
    // Removes the attribute, builds it anew; true when it exists afterwards.
    virtual bool createOrReplaceDerivedAttribute(Network& network, const velk::DerivedAttributeInfo& info) = 0;
};

class IDeriveNetCacheData {
public:
    virtual ~IDeriveNetCacheData() = default;

    // Builds every missing derived graph, then every missing derived
    // attribute, in list order.
    virtual bool createDerivedData(INetCache& cache) = 0;
    // Builds the graph when it is missing and can be built; its position in
    // the cache network's graph list, or the end of that list.
    virtual INetCache::GraphsConstIterator getOrCreateDerivedGraph(INetCache& cache, const kvr::GraphID& id) = 0;
    // True when the attribute exists afterwards.
    virtual bool getOrCreateDerivedAttribute(INetCache& cache, const velk::DerivedAttributeInfo& info) = 0;
};
