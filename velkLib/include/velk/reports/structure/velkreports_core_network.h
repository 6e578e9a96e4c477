#pragma once
// The core-network report: each network cut down to its listed graphs
// without isolates (and, above 500 nodes, without pendants, repeatedly),
// pictured and compared with the entire network by size and density, with
// key-entity tables computed on the entire network. Two networks get a
// comparison page with both pictures and both tables side by side.

#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_html_stream.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/ranked_entity.h"

class CReportCoreNetwork : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;

    static const std::string coreNetworkDescription;

    CReportCoreNetwork(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportCoreNetwork() override;

    std::string getReportName() const override { return "coreNetwork"; }
    // The report asks for no measures in advance.
    void getMeasures(MeasureSet& measures) const override;

    using CReportRankedEntity::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;
    using CReportRankedEntity::appendCompareHtml;
    void appendCompareHtml(NetCacheVec& caches, CNetCache& first, CNetCache& second,
                           velk::utils::OutHtmlStream& stream) override;
    // The CSV files hold every network of the run, one column each in run
    // order: a network's values are taken when it closes and the files are
    // written when the report closes. (Two networks compared at once are
    // written by the comparison form.)
    using CReportRankedEntity::appendCsv;
    void appendCsv(CNetCache& cache) override;
    using CReportRankedEntity::close;
    void close(CNetCache& cache) override;
    void close() override;

    void createCoreNetwork(CMutableNetCache& core);
    bool isCoreNetworkGraph(const kvr::GraphID& id) const;
    void printParameters(const CNetCache& cache, OutStream& stream);
    void printStatistics(const CNetCache& entire, const CNetCache& core, OutStream& stream);
    void printTopEntities(NetCachePointerVecT<CNetCache>& caches, OutStream& stream);
    void printComparisonPictures(CNetCache& first, CNetCache& second, velk::utils::OutHtmlStream& stream);
    void getNodeLevelMeasures(const CNetCache& cache, MeasureVec& measures) const;

    // The core made from the cache `init` was given (by the order in which
    // it saw the caches); the latest when the cache was never seen.
    CMutableNetCache& coreOf(const CNetCache& cache);

    std::set<kvr::GraphID> coreGraphs;
    std::vector<CMutableNetCache> coreCaches;
    bool pendantsRemoved = false;

private:
    std::vector<const CNetCache*> preparedInputs;
};
