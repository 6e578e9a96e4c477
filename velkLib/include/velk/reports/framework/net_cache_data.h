#pragma once
// NetCacheDataT: one report page's view over its one or two (or a series of)
// measure caches: the node sets of a node class, whether any requested
// measure can be had, the page title, pictures of a node set's square
// graphs and spider charts of the main centralities' averages. The caches
// are borrowed and must outlive the view.

#include <set>
#include <string>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/framework/report_inputs.h"

template <class T>
class NetCacheDataT {
public:
    NetCacheDataT() = default;
    explicit NetCacheDataT(const NetCachePointerVecT<T>& caches_) : caches(caches_) {}

    // Empties `ids` and adds every node set of that class of every cache;
    // answers the number of caches.
    virtual int getNodesetIds(velk::reports::NodeClass nodeClass, std::set<kvr::NodeSetID>& ids);
    // Some measure of the list is had (report's one-cache getMeasure) on
    // some cache.
    virtual bool canCompute(CReportRankedEntity& report, const CReportRankedEntity::MeasureVec& measures);
    // The report's title over the cache's network, or over the joined ids.
    virtual void appendTitle(CReportRankedEntity& report, const std::string& title, velk::utils::OutStream& stream);
    // With one or two caches, pictures of the node set's square graphs.
    virtual void printNetworkPictures(CReportRankedEntity& report, const kvr::NodeSetID& nodeSet,
                                      velk::utils::OutStream& stream);
    // One spider chart per square graph of the node set.
    virtual void printSpiderGraphs(CReportRankedEntity& report, const CReportRankedEntity::MeasureVec& measures,
                                   const kvr::NodeSetID& nodeSet, velk::utils::OutStream& stream);
    // One row per cache, one column per measure some cache has: the mean of
    // the scaled node values (divided by their largest when above 1). True
    // with at least three columns.
    virtual bool createSpiderDataset(CReportRankedEntity& report, const CReportRankedEntity::MeasureVec& measures,
                                     bool markInvertedLinks, velk::reports::CategoryDataset& dataset);
    virtual void printSpiderGraph(CReportRankedEntity& report, const kvr::GraphID& graph,
                                  const velk::reports::CategoryDataset& dataset, velk::utils::OutStream& stream);

    NetCachePointerVecT<T> caches;

protected:
    // The union of the graphs matching node set x node set, in first-found order.
    std::vector<kvr::GraphID> getSquareGraphs(const kvr::NodeSetID& nodeSet) const;
};

extern template class NetCacheDataT<CNetCache>;
