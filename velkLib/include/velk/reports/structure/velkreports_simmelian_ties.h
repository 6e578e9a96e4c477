#pragma once
// The Simmelian ties report: the links of each chosen unimodal graph are
// split into three disjoint classes (Asymmetric: not reciprocated; Sole
// Symmetric: reciprocated but in no triad of three mutually reciprocated
// nodes; Simmelian: reciprocated and in such a triad), each class becomes a
// graph of a small network of its own with graph-level and ranked node-level
// measures, and the class graphs are gathered into one output network.

#include <set>
#include <string>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportSimmelianTies : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;

    CReportSimmelianTies(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportSimmelianTies() override;

    std::string getReportName() const override { return "simmelianTies"; }

    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;
    using CReportRankedEntity::appendDynetml;
    void appendDynetml(CNetCache& cache) override;
    // The CSV files hold every network of the run, one column each in run
    // order: a network's values are taken when it closes and the files are
    // written when the report closes.
    using CReportRankedEntity::appendCsv;
    void appendCsv(CNetCache& cache) override;
    using CReportRankedEntity::close;
    void close(CNetCache& cache) override;
    void close() override;

    // The catalogue entry's "graphLevel" and "nodeLevel" groups.
    void getGraphLevelMeasures(MeasureVec& measures) const;
    void getNodeLevelMeasures(MeasureVec& measures) const;
    // Every unimodal graph of the cache's network, replacing the set.
    void getDefaultGraphIds(const CNetCache& cache);
    // Adds the enabled class graphs of `graph` to the cache's network;
    // throws "edges_union: Graphs must have the same dimensions." for a
    // graph that is not square.
    void createGraphs(const Graph& graph, CMutableNetCache& target) const;
    // The chosen graphs and classes; false when there is nothing to compute.
    bool printInputParameters(OutStream& stream);
    void printGraphLevel(CNetCache& cache, OutStream& stream);
    void printNodeLevel(CNetCache& cache, OutStream& stream);

    const std::set<kvr::GraphID>& getGraphIds() const { return graphIds; }
    const MutableNetCacheVec& getPartitionCaches() const { return partitionCaches; }
    const Network& getOutputNetwork() const { return outputNetwork; }

    static const char* const AsymmetricSuffix;     // " - Asymmetric"
    static const char* const SoleSymmetricSuffix;  // " - Sole Symmetric"
    static const char* const SimmelianSuffix;      // " - Simmelian"

protected:
    std::set<kvr::GraphID> graphIds;
    bool asymmetric = false;
    bool soleSymmetric = false;
    bool simmelian = false;
    bool returnPartitionNetworks = false;
    MutableNetCacheVec partitionCaches;
    Network outputNetwork;
};

namespace velk {
namespace reports {
// Sets (i, j) and (j, i) of the graph to the value, inserting them when
// missing; nothing for i = j.
void addEdgeSymmetric(CReport::Network::Graph& graph, int i, int j, float value);
// Fills the three class graphs (already sized like `graph`) with the links
// of the square graph: one-way links with their values into `asymmetric`;
// both directions of each reciprocated pair (i != j, carrying the value of
// the link from the higher-numbered node) into `simmelian` when some third
// node is reciprocally linked to both, else into `soleSymmetric`.
// Self-loops go nowhere. Throws "edges_union: Graphs must have the same
// dimensions." for a graph that is not square.
void partitionSimmelianTies(const CReport::Network::Graph& graph, CReport::Network::Graph& asymmetric,
                            CReport::Network::Graph& soleSymmetric, CReport::Network::Graph& simmelian);
}  // namespace reports
}  // namespace velk
