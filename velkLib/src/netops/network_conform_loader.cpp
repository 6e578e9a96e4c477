/*
 * Conforms node sets over the networks that a script loader hands out one at a time. Each pass
 * puts the conform object's load options into the loader, clears the nodes of any earlier pass,
 * and walks from getFirst through getNext until null.
 */
#include "velk/netops/network_conform_loader.h"

#include "velk/script/velk_script_loader.h"

namespace velk {

namespace {

// Swaps the conform object's load flags into the loader for one pass.
class ScopedLoadOptions {
public:
    ScopedLoadOptions(CVelkScriptLoader& loader_, const INetCache::Network::LoadOptions& options)
        : loader(loader_), saved(loader_.loadOptions)
    {
        loader.loadOptions = options;
    }
    // Runs on every way out of a pass, also when a load throws, so the loader gets its own options
    // back.
    ~ScopedLoadOptions() { loader.loadOptions = saved; }
    ScopedLoadOptions(const ScopedLoadOptions&) = delete;
    ScopedLoadOptions& operator=(const ScopedLoadOptions&) = delete;

private:
    CVelkScriptLoader& loader;
    INetCache::Network::LoadOptions saved;
};

}  // namespace

void computeConformNodes(NetworkConform& conform, CVelkScriptLoader& loader)
{
    if (conform.unionMode)
        computeConformUnionNodes(conform, loader);
    else
        computeConformIntersectNodes(conform, loader);
}

void computeConformUnionNodes(NetworkConform& conform, CVelkScriptLoader& loader)
{
    const ScopedLoadOptions scoped(loader, conform.loadFlags);
    conform.clearConformNodes();
    for (CNetCache* cache = loader.getFirst(); cache != nullptr; cache = loader.getNext())
        conform.computeConformUnionNodes(cache->net());
}

void computeConformIntersectNodes(NetworkConform& conform, CVelkScriptLoader& loader)
{
    const ScopedLoadOptions scoped(loader, conform.loadFlags);
    conform.clearConformNodes();
    CNetCache* cache = loader.getFirst();
    if (cache != nullptr) conform.computeConformUnionNodes(cache->net());
    // The walk starts on the cache that seeded the set, so the first network is unioned and then
    // intersected as well.
    for (; cache != nullptr; cache = loader.getNext()) conform.computeConformIntersectNodes(cache->net());
}

}  // namespace velk
