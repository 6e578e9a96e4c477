#pragma once
// The common-measures report: computes the node-level, graph-level and
// table measure groups of its catalogue entry on selected graphs of each
// network, or on one graph that merges the whole meta-network ("metaMatrix"),
// and writes the values as a dynamic-measure CSV file. Its text and HTML
// pages only say so.

#include <set>
#include <string>

#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportCommonMeasures : public CReportRankedEntity {
public:
    CReportCommonMeasures(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportCommonMeasures() override;

    std::string getReportName() const override { return "commonMeasures"; }

    void getAllMeasures(MeasureSet& measures) const;
    void getNodeLevelMeasures(MeasureVec& measures) const;
    void getGraphLevelMeasures(MeasureVec& measures) const;
    void getTableMeasures(MeasureVec& measures) const;

    // The network of `cache` merged into `target`: one agent node set
    // "nodes" and the dichotomised graph "meta-network" over it.
    static void createMetaMatrix(const Network& network, CMutableNetCache& target);

    bool useMetaMatrix = false;
    CMutableNetCache metaMatrixCache1;
    CMutableNetCache metaMatrixCache2;
    std::set<kvr::GraphID> inputGraphs;

    using CReport::appendCompareCsv;
    using CReport::appendCompareHtml;
    using CReport::appendCsv;
    using CReport::appendText;
    using CReport::computeMeasures;
    using CReport::init;
    using CReportRankedEntity::parseParameters;

protected:
    void init(CNetCache& cache) override;
    void init(CNetCache& first, CNetCache& second) override;
    void computeMeasures(CNetCache& cache) override;
    void parseParameters() override;
    void appendText(CNetCache& cache, velk::utils::OutStream& stream) override;
    void appendCsv(CNetCache& cache) override;
    void appendCompareCsv(NetCacheVec& caches, CNetCache& first, CNetCache& second) override;
    void appendCompareHtml(NetCacheVec& caches, CNetCache& first, CNetCache& second,
                           velk::utils::OutHtmlStream& stream) override;

private:
    // The cache the report analyses for a network handed in.
    CNetCache& analysed(CNetCache& cache, CMutableNetCache& merged) { return useMetaMatrix ? merged : cache; }
    bool isMerged(const CNetCache& cache) const { return &cache == &metaMatrixCache1 || &cache == &metaMatrixCache2; }
    CNetCache* compareFirst = nullptr;
    CNetCache* compareSecond = nullptr;
};
