#pragma once
// The belief-source report: where beliefs come from. For every network it
// cuts out the interaction network and, per belief, the network through
// which that belief propagates (a graph named like the belief node); each
// cut-out becomes a measure cache of its own. The body draws each cut-out,
// ranks their nodes by the entry's node-level measures (among them the
// report's own reachability count) and tabulates their network-level
// measures side by side. Parameters, measure groups, the measures of the
// network handed in and the CSV and XML outputs are the key-entity report's.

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
};
