#pragma once
// The tactical insight report: over a series of at least three networks,
// one per period, each with an agent x location graph, it picks the ten
// most important agents of the whole series (by their betweenness and total
// degree positions in every network), tells where they were most often and
// where they were in the last period, charts their centralities over time,
// tracks their movement through the locations and maps their last places.
// Its page is the multi-network text.

#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/netops/union_network.h"
#include "velk/reports/trails/velkreports_trails_movement.h"

class CReportTacticalInsight : public CReportTrailsMovement {
public:
    using UnionNetwork = CUnionNetworkT<Network>;

    // An agent's standing over the series: more networks ranked first, then
    // the smaller sum of rank positions; the index takes no part.
    struct NodeScore {
        int nodeIndex = 0;
        int networksRanked = 0;
        int rankSum = 0;

        bool operator>(const NodeScore& other) const
        {
            return networksRanked > other.networksRanked ||
                   (networksRanked == other.networksRanked && rankSum < other.rankSum);
        }
    };

    CReportTacticalInsight(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportTacticalInsight() override;

    std::string getReportName() const override { return "tacticalInsight"; }
    // "betweennessCentrality" and "totalDegreeCentrality" on agent x agent.
    void getMeasures(MeasureSet& measures) const override;

    // False, with its message printed, for fewer than three networks or
    // without any agent x location graph.
    bool checkParameters(const NetCacheVec& caches, velk::utils::OutStream& stream);
    // One period into the union and the agents' counts.
    void compute(CNetCache& cache);
    // Per agent of the network, the sum of its positions (0 = highest) in
    // the report's measures.
    void computeOverallRankOrder(CNetCache& cache, std::vector<int>& ranks);
    void computeTopNodeIndices();
    void getTopNodeIds(std::vector<kvr::string_lowercase>& ids) const;
    void getTopNodeIds(std::set<kvr::string_lowercase>& ids) const;
    // Positions of the top agents in the cache's agent node set (missing ones
    // left out).
    std::vector<int> getTopNodeIndices(const CNetCache& cache) const;
    // Names of the top agents present in the first network; a repeated name
    // gets "-1", "-2", ...
    std::vector<std::string> getTopNodeNames(NetCacheVec& caches);
    void printCommaSeparatedString(const CNodeSet& nodeSet, const std::vector<int>& nodes,
                                   velk::utils::OutStream& stream);
    bool canCreateGeospatialMap(const Network& network) const;

    void printTopNodes(velk::utils::OutStream& stream);
    void printMostCommonLocation(velk::utils::OutStream& stream);
    void printFinalLocations(CNetCache& cache, velk::utils::OutStream& stream);
    void printMeasureChart(NetCacheVec& caches, const velk::Measure& measure, velk::utils::OutStream& stream);
    void printLocationTrail(NetCacheVec& caches, velk::utils::OutStream& stream);
    void printGeospatialMap(NetCacheVec& caches, velk::utils::OutStream& stream);

    kvr::string_lowercase numberOfNetworksAttribute{"numberOfNetworks"};
    kvr::string_lowercase overallRankAttribute{"overallRank"};
    kvr::GraphID agentLocationGraphId{kvr::GraphType(kvr::Agent, kvr::Location), kvr::string_lowercase()};
    UnionNetwork agentLocationUnion;
    std::vector<int> topNodes;
    // Whether any measure ranked the agents; without, topNodes are the first ten.
    bool topNodesRanked = false;

protected:
    using CReportTrailsMovement::appendMultiText;
    void appendMultiText(NetCacheVec& caches, velk::utils::OutStream& stream) override;

private:
    // The node set the last rank list of computeOverallRankOrder belongs to.
    kvr::NodeSetID rankedNodeSet{kvr::NodeSetType()};
};
