#pragma once
// The compact form of node-level measures: per measure two rows with the
// mean, standard deviation, minimum and maximum of the node values and the
// nodes at the extremes, for one network, two networks side by side (with
// the percentage changes) or a series (a pair of columns per network). The
// table keeps no rows; it reads cache entries and writes straight to the
// stream. Each measure is printed scaled, then once more unscaled when its
// node-level scale is positive.

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache.h"
#include "velk/netcache/net_cache_vec.h"

namespace velk {

class CNodeLevelSummaryTable {
public:
    using Entry = velk::netcache::Entry;
    using Entries = std::vector<Entry>;
    using Network = INetCache::Network;

    CNodeLevelSummaryTable(int nameWidth = 40, int valueWidth = 10, int nodeListWidth = 60, int changeWidth = 10,
                           bool printInputs = true);

    // The entries of the cache with node-level values on the node set
    // (compared ignoring case), sorted.
    Entries getCacheIterators(const CNetCache& cache, const kvr::NodeSetID& nodeset) const;
    // By display name; equal names keep their order.
    void sort(Entries& entries) const;

    void printTable(const CNetCache& cache, const Entries& entries, utils::OutStream& stream);
    void printTable(const CNetCache& first, const CNetCache& second, const Entries& entries,
                    utils::OutStream& stream);
    void printTable(const NetCachePointerVecT<CNetCache>& caches, const Entries& entries, utils::OutStream& stream);

    void printHeaders(const CNetCache& cache, utils::OutStream& stream);
    void printHeaders(const CNetCache& first, const CNetCache& second, utils::OutStream& stream);
    void printHeaders(const NetCachePointerVecT<CNetCache>& caches, utils::OutStream& stream);

    void printMeasure(const Network& network, Entry entry, bool scaled, utils::OutStream& stream);
    void printMeasure(const Network& first, Entry entry, const MeasureValue& second, bool scaled,
                      utils::OutStream& stream);
    void printMeasure(const NetCachePointerVecT<CNetCache>& caches, Entry entry, bool scaled, utils::OutStream& stream);

    // Up to three node names joined by ", "; from four on, the count and the
    // share of the node set; empty when the network lacks the node set.
    std::string getNodeString(const kvr::NodeSetID& nodeset, const Network& network,
                              const std::vector<int>& indices) const;
    // Exactly one cell: "Input: " and the key's inputs, or empty.
    void printMeasureInputs(Entry entry, utils::OutStream& stream) const;

    // The name a row shows: the catalogue's display name when the table
    // knows the catalogue (the cache's keys carry no names of their own),
    // else the key's own name.
    std::string getMeasureName(Entry entry) const;

    void setPrintInputs(bool on) { printInputs = on; }
    bool getPrintInputs() const { return printInputs; }

    // Not owned; may stay null.
    const CMeasureScript* catalogue = nullptr;

private:
    int nameWidth;
    int valueWidth;
    int nodeListWidth;
    int changeWidth;
    bool printInputs;
};

}  // namespace velk
