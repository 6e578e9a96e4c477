/*
 * Keeps measure values in a store searched by key id and input; a lookup that finds nothing yields
 * store.end(key.id), which is the end for that id.
 */
#include "velk/netcache/measure_cache.h"

MeasureStore::iterator MeasureCache::cacheMeasure(const MeasureKey& key, const MeasureValue& value)
{
    auto position = store.find(key.id, key.input);
    if (position != store.end(key.id))
        position->second = value;
    else
        position = store.insert(key, value);
    // Applied to the value just assigned, so caching a key again does not divide twice: 200
    // becomes 2 each time.
    if (percentageScale) position->second.nodeLevelScale /= 100;
    return position;
}

bool MeasureCache::isCachedMeasure(const MeasureKey& key, MeasureStore::const_iterator& position) const
{
    position = store.find(key.id, key.input);
    return position != store.end(key.id);
}

bool MeasureCache::isCachedMeasure(const MeasureKey& key, MeasureStore::iterator& position)
{
    position = store.find(key.id, key.input);
    return position != store.end(key.id);
}

void MeasureCache::erase(const MeasureKey& key)
{
    // Searches afresh after each removal, so no erased iterator is reused.
    for (;;) {
        auto position = store.find(key.id, key.input);
        if (position == store.end(key.id)) return;
        store.erase(position);
    }
}

void MeasureCache::erase(const std::string& id) { store.erase(store.begin(id), store.end(id)); }
