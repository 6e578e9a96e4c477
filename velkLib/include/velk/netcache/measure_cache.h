#pragma once
// The store of computed measure values inside every measure cache, with the
// switches that decide how values are kept.

#include <string>

#include "velk/netcache/measure_computer.h"

class IMeasureCache {
public:
    virtual ~IMeasureCache() = default;
    // Replaces the value of the entry with the key's id and input, or adds
    // one; answers the entry's position.
    virtual MeasureStore::iterator cacheMeasure(const MeasureKey& key, const MeasureValue& value) = 0;
    // Whether the store holds the key (by id and input); sets position to
    // the entry, or to the end of the id's group.
    virtual bool isCachedMeasure(const MeasureKey& key, MeasureStore::const_iterator& position) const = 0;
    virtual bool isCachedMeasure(const MeasureKey& key, MeasureStore::iterator& position) = 0;
};

class MeasureCache : public IMeasureCache {
public:
    MeasureCache() = default;
    MeasureCache(const MeasureCache&) = default;
    MeasureCache(MeasureCache&&) = default;
    MeasureCache& operator=(const MeasureCache&) = default;
    MeasureCache& operator=(MeasureCache&&) = default;
    ~MeasureCache() override = default;

    // With the percentage-scale switch on, the stored value's nodeLevelScale
    // is divided by 100 (once per store).
    MeasureStore::iterator cacheMeasure(const MeasureKey& key, const MeasureValue& value) override;
    bool isCachedMeasure(const MeasureKey& key, MeasureStore::const_iterator& position) const override;
    bool isCachedMeasure(const MeasureKey& key, MeasureStore::iterator& position) override;

    // Removes every entry the key finds (by id and input).
    void erase(const MeasureKey& key);
    // Removes the whole group of the id.
    void erase(const std::string& id);

    MeasureStore store;
    // Whether dyad-level (graph-valued) results are kept; set with the main
    // computer's flag by CNetCache::setCacheDyadLevelOutput.
    bool cacheDyadLevelOutput = false;
    // Set from an analysis script's "percentageScale" before computing.
    bool percentageScale = false;
};
