#pragma once
// The communicators report: for each agent x agent communication graph (the
// ones named in the parameters, else every one of the first network) a
// section with the graph's picture and statistics without its isolated
// agents, and the top agents of each node-level measure computed on the
// whole input network. Two networks can be compared side by side in HTML.

#include <set>
#include <string>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_html_stream.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/net_cache.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/ranked_entity.h"

// The agent x agent graph type with an empty identifier: as a pattern it
// matches every communication graph.
kvr::GraphID defaultGraphId();

class CReportCommunicators : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;

    CReportCommunicators(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportCommunicators() override;

    std::string getReportName() const override { return "communicators"; }

    // Every measure of both groups once per communication graph (or once
    // for the default pattern when none is known yet), bound to that graph.
    using CReportRankedEntity::getMeasures;
    void getMeasures(CMeasureMultiSetT<velk::Measure>& set) const override;
    void getAllMeasures(const kvr::GraphID& id, CMeasureMultiSetT<velk::Measure>& set) const;
    // The catalogue group with `id` added to every measure's input graphs.
    void getNodeLevelMeasures(const kvr::GraphID& id, MeasureVec& list) const;
    void getGraphLevelMeasures(const kvr::GraphID& id, MeasureVec& list) const;

    // The graph alone, isolated nodes removed, in a fresh measure cache.
    void getGraphNetCache(const kvr::GraphID& id, const CNetCache& input, CMutableNetCache& graphCache);

    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;
    using CReportRankedEntity::appendCompareHtml;
    void appendCompareHtml(NetCacheVec& caches, CNetCache& first, CNetCache& second,
                           velk::utils::OutHtmlStream& stream) override;
    // The top nodes of the node-level measures on the whole input network.
    void printNodeStatistics(CNetCache& cache, const kvr::GraphID& id, OutStream& stream);
    void printNodeStatistics(CNetCache& first, CNetCache& second, const kvr::GraphID& id, OutStream& stream);

    std::set<kvr::GraphID> communicationGraphs;

private:
    // Fills the graph list from the network when it is empty; false (after
    // printing why) when there is still none.
    bool findCommunicationGraphs(const CNetCache& cache, OutStream& stream);
    void getGroupMeasures(const std::string& group, const kvr::GraphID& id, MeasureVec& list) const;
};
