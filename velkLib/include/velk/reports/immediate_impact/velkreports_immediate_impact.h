#pragma once
// The immediate-impact report: what-if questions on each meta-network. The
// change analysis removes chosen nodes, adds nodes linked by rules and sets
// single links (velk::immediate_impact), then compares graph-level and
// ranked node-level measures of the network before and after, with pictures
// of the neighbourhood of the removed nodes. The replication analysis
// removes random nodes many times and averages the measures.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/immediate_impact/immediate_impact.h"

class CReportImmediateImpact : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;

    // Orders measure keys by id and then by input, so that keys of one id
    // on different graphs keep entries of their own.
    struct KeyLess {
        bool operator()(const velk::Measure& a, const velk::Measure& b) const;
    };
    using ReplicationStatistics = std::map<velk::Measure, CRunningStatistics, KeyLess>;

    CReportImmediateImpact(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportImmediateImpact() override;

    std::string getReportName() const override { return "immediateImpact"; }
    void getMeasures(MeasureSet& measures) const override;
    bool getVelkMeasure(const std::string& id, velk::Measure& measure) const override;
    using CReportRankedEntity::getMeasure;
    bool getMeasure(CNetCache& cache, const MeasureKey& key, INetCache::StorePosition& position) override;

    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;

    virtual void getNodeLevelMeasures(MeasureVec& measures) const;
    virtual void getImpactMeasures(MeasureVec& measures) const;
    virtual bool isImpactedGraph(const kvr::GraphID& graph);

    // The scalar over its scale, or the mean of the scaled node values;
    // false when the key cannot be computed.
    bool getRealValuedMeasure(CNetCache& cache, const MeasureKey& key, double& value);
    // Before and after values (scalar over scale) and the percent change.
    bool computeImmediateImpact(CNetCache& before, CNetCache& after, const MeasureKey& key, double& first,
                                double& second, std::string& change);
    void computeReplications(CNetCache& cache);
    void printStatistics(CNetCache& before, CNetCache& after, OutStream& stream);
    void printComparisonStatistics(CNetCache& before, CNetCache& after, OutStream& stream);
    void printChangeAnalysis(CNetCache& cache, OutStream& stream);
    void printReplicationAnalysis(CNetCache& cache, OutStream& stream);
    void createPictures(CNetCache& cache, OutStream& stream);
    void createPictureNetworks(const Network& input, Network& before, Network& after);

    bool changeAnalysis = true;
    bool replicationAnalysis = false;
    bool showAllNodesets = false;
    std::set<kvr::NodeSetID> pictureNodesets;
    int pictureRadius = 2;
    bool returnImpactNetwork = false;
    velk::immediate_impact::RemovalMap removedNodes;
    std::vector<velk::immediate_impact::AddNodesChange> addNodesChanges;
    std::vector<velk::immediate_impact::EdgeChange> edgeChanges;
    int numberOfReplications = 0;
    std::map<kvr::NodeSetID, int> replicationRemovals;
    CMutableNetCache impactedCache;
    ReplicationStatistics replicationStatistics;
    std::vector<velk::immediate_impact::AddNodeResult> addNodeResults;
    velk::immediate_impact::EdgeChangeResults edgeChangeResults;
};
