#pragma once
// Turns the input meta-matrices of an analysis script into meta-networks,
// each in its own measure cache, and applies the script's transforms to
// them. Small-scale runs keep every network (load); large-scale runs walk
// them one at a time (getFirst / getNext), so that at most one network is
// held. Reports that walk the inputs themselves take their own clone; while
// the driver shares its loader with reports, a walk they start on it runs on
// a clone anyway (ReportShare).

#include <cstddef>
#include <memory>

#include "velk/netcache/net_cache_vec.h"
#include "velk/script/velk_script.h"

class CMeasureScript;

class CVelkScriptLoader {
public:
    using Network = INetCache::Network;

    // Without a script: every operation that needs one throws.
    explicit CVelkScriptLoader(const CMeasureScript& catalogue);
    CVelkScriptLoader(const CMeasureScript& catalogue, const CVelkScript& script);
    // Same script and catalogue, default load options, a copy of the other's
    // loaded networks and the position at the end of that copy.
    CVelkScriptLoader(CVelkScriptLoader& other);
    CVelkScriptLoader& operator=(const CVelkScriptLoader&) = delete;
    virtual ~CVelkScriptLoader();

    // A heap copy (see the copy constructor) the caller owns.
    virtual CVelkScriptLoader* clone();
    // Keeps every network: afterwards netCaches holds one transformed
    // network per script meta-matrix, in script order.
    virtual void load();
    // One-at-a-time walk: restarts at the first meta-matrix.
    virtual CNetCache* getFirst();
    // The next network, transformed, or null when the meta-matrices are
    // exhausted.
    virtual CNetCache* getNext();
    // The number of meta-matrices in the script.
    virtual int getNetworkCount() const;
    // Clears, then loads the first meta-matrix (untransformed); returns it,
    // or null when the script has none.
    virtual CNetCache* init();
    // Keep-all mode keeps the networks and moves to their end; otherwise
    // destroys them, last first.
    virtual void clear();

    // Marks a loader as shared with reports for a scope (scopes nest; a null
    // loader is left alone). The driver holds the kept networks or is inside
    // its own walk then, so a walk a report starts on the loader (getFirst,
    // getNext, init, load, clear) runs on a fresh clone over the same script:
    // it neither destroys the networks the driver still needs nor restarts
    // the driver's walk. The clone is dropped when the last scope ends.
    class ReportShare {
    public:
        explicit ReportShare(CVelkScriptLoader* loader);
        ~ReportShare();
        ReportShare(const ReportShare&) = delete;
        ReportShare& operator=(const ReportShare&) = delete;

    private:
        CVelkScriptLoader* loader;
    };

    // Throws "Attempt to dereference a null pointer of type VelkScript"
    // when the loader has no script.
    const CVelkScript* getVelkScript() const;

    // Appends a cache bound to the catalogue and builds its network from
    // the current meta-matrix with the loader's load options.
    void loadCurrentMetaMatrix();
    // The graphs' own "treatAs…" properties and the meta-matrix's graph
    // transforms (graph by graph, in network order), then the meta-matrix's
    // whole-network transform, then the script's input transform.
    void transform(std::size_t metaMatrix, Network& network) const;

    const CVelkScript* script = nullptr;
    const CMeasureScript* catalogue = nullptr;
    // Copied into every network before it is built; all of a DyNetML file
    // is read by default.
    Network::LoadOptions loadOptions;
    // Position of the next network to hand out within netCaches.
    std::size_t current = 0;
    // Position of the meta-matrix being loaded within the script's list.
    std::size_t currentMetaMatrix = 0;
    // The loaded caches, in load order.
    MutableNetCacheVec netCaches;
    // True while load runs.
    bool keepAll = false;

protected:
    // For loaders that walk other inputs (overriding the walk): while
    // shared, they hand the walk to startReportWalk (getFirst, load) or to
    // reportWalkInProgress (getNext, clear) as this class does.
    bool sharedWithReports() const { return shares > 0; }
    // The walk of reports while shared: a new one for each start.
    CVelkScriptLoader& startReportWalk();
    CVelkScriptLoader* reportWalkInProgress() const { return reportWalk.get(); }
    // A loader over the same inputs with nothing loaded: the same script and
    // catalogue, default load options.
    virtual std::unique_ptr<CVelkScriptLoader> createReportWalk() const;

private:
    int shares = 0;
    std::unique_ptr<CVelkScriptLoader> reportWalk;
};
