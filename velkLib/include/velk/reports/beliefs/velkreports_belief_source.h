#pragma once
// The belief-source report: where beliefs come from. For every network it
// cuts out the interaction network and, per belief, the network through
// which that belief propagates (a graph named like the belief node); each
// cut-out becomes a measure cache of its own. The body draws each cut-out,
// ranks their nodes by the entry's node-level measures (among them the
// report's own reachability count) and tabulates their network-level
// measures side by side. Parameters, measure groups, the measures of the
// network handed in and the XML output are the key-entity report's. The CSV
// output is the files the key-entity report writes for the same network
// (its measures computed for them), and per network one more,
// "<file>-<network>-cut-outs.csv": the cut-outs' node-level and
// network-level values, a column per cut-out.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "velk/belief_propagation/belief_node.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/key_entity/velkreports_key_entity.h"

extern const char* const REACHABILITY_MEASURE;

class CReportBeliefSource : public CReportKeyEntity {
public:
    CReportBeliefSource(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportBeliefSource() override;

    std::string getReportName() const override { return "beliefSource"; }
    // The catalogue first; else the report's own "reachabilityCount".
    bool getVelkMeasure(const std::string& id, velk::Measure& measure) const override;

    using CReportKeyEntity::getMeasure;
    // The base lookup, else "reachabilityCount" computed on the network's
    // first graph and cached under the key.
    bool getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position) override;

    virtual void getNodeLevelMeasures(MeasureVec& vec) const;
    virtual void getNetworkLevelMeasures(MeasureVec& vec) const;

    // Rebuilds beliefNetworks from the network; false (errorText set) when
    // the interaction network or a belief's graph is missing.
    bool populateBeliefPropagationNetCacheVec(const CNetCache& cache);
    // Cuts out the graph `graph` of `source` into a new cache of `caches`;
    // a cut-out left without links is dropped again.
    void appendNetwork(MutableNetCacheVec& caches, const Network& source, const kvr::GraphID& graph);

    using CReportKeyEntity::createHtmlPicture;
    bool createHtmlPicture(const Network& network, const std::string& text, OutStream& stream) override;
    void printNetworkLevelMeasures(NetCacheVec& networks, OutStream& stream);

    std::vector<belief_propagation::algorithms::BeliefNode> beliefNodes;
    MutableNetCacheVec beliefNetworks;
    std::string errorText;

    // Public for tests and the driver.
    using CReportKeyEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    void appendText(CNetCache& cache, OutStream& stream) override;
    using CReportKeyEntity::close;
    void close(CNetCache& cache) override;
    // The key-entity report's CSV files of the network, then the cut-outs'
    // file.
    using CReportKeyEntity::appendCsv;
    void appendCsv(CNetCache& cache) override;
    using CReportKeyEntity::printSingleReportCsv;
    void printSingleReportCsv(CNetCache& cache, const std::string& name) override;
    // The cut-outs' values of the network, a column per cut-out.
    void printCutOutsCsv(CNetCache& cache);
    // The body is printed per network by appendText: these print nothing.
    void printSingleReport(CNetCache& cache, OutStream& stream) override;
    void printComparisonReport(CNetCache& first, CNetCache& second, OutStream& stream) override;
    void printMultiReport(OutStream& stream) override;

private:
    // What one network's set-up left, so that each body of a comparison or
    // series shows its own cut-outs.
    struct CutOuts {
        std::unique_ptr<MutableNetCacheVec> networks;
        std::string errorText;
    };
    std::map<const CNetCache*, CutOuts> cutOutsByNetwork;
    // The key-entity report over the same script entry: its measures and CSV
    // files, which the report's own catalogue entry does not list.
    std::unique_ptr<CReportKeyEntity> keyEntityFiles;
    CReportKeyEntity& keyEntityCsv();
    // The cut-outs kept for the cache (the last set up when it was not seen).
    MutableNetCacheVec& cutOutsOf(CNetCache& cache, std::string& error);
    // Puts "reachabilityCount" into the cut-outs' stores.
    void storeReachability(MutableNetCacheVec& networks);
};
