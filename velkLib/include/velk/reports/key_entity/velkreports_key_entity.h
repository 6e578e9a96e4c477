#pragma once
// The key-entity report: for each node class (who, how, what, where, why)
// one page per node set ranking its nodes by the catalogue's level measures
// of the node set's type, completed with default unimodal and bimodal
// measures. One network gives the single form, two the comparison, longer
// series the union-by-thirds periods with trend pages.

#include <set>
#include <string>

#include "kelvra/identifiers.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/measure_cache.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/net_cache_data.h"
#include "velk/reports/framework/report_inputs.h"
#include "velk/reports/framework/union_by_thirds.h"

class CReportKeyEntity : public CReportUnionByThirds {
public:
    using OutStream = velk::utils::OutStream;
    using CacheData = NetCacheDataT<CNetCache>;

    // Prints the body of one node set's page: pictures when asked, then the
    // key-node tables of the measures over the view's caches.
    class DefaultContentRenderer {
    public:
        DefaultContentRenderer(CReportKeyEntity& report_, CacheData& data) : report(&report_), cacheData(&data) {}
        virtual void print(const MeasureVec& measures, OutStream& stream);

        CReportKeyEntity* report;
        CacheData* cacheData;
        kvr::NodeSetID nodeset{kvr::NodeSetType()};
    };

    // The Why pages: the beliefs report of the view, embedded in this report.
    class BeliefsContentRenderer : public DefaultContentRenderer {
    public:
        using DefaultContentRenderer::DefaultContentRenderer;
        void print(const MeasureVec& measures, OutStream& stream) override;
    };

    CReportKeyEntity(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportKeyEntity() override;

    std::string getReportName() const override { return "keyEntity"; }

    // --- Measure groups (added operations, slot order).
    virtual void getAgentLevelMeasures(MeasureVec& vec) const;
    virtual void getOrganizationLevelMeasures(MeasureVec& vec) const;
    virtual void getKnowledgeLevelMeasures(MeasureVec& vec) const;
    virtual void getResourceLevelMeasures(MeasureVec& vec) const;
    virtual void getLocationLevelMeasures(MeasureVec& vec) const;
    virtual void getTaskLevelMeasures(MeasureVec& vec) const;
    virtual void getEventLevelMeasures(MeasureVec& vec) const;
    virtual void getPerformanceMeasures(MeasureVec& vec) const;
    // Node-set sizes, performance measures and (for several networks) the
    // Hamming distances: one network, two, or a series.
    virtual void printPerformance(CNetCache& cache, OutStream& stream);
    virtual void printPerformance(NetCachePointerVecT<CNetCache>& caches, CNetCache& first, CNetCache& second,
                                  OutStream& stream);
    virtual void printPerformance(NetCachePointerVecT<CNetCache>& caches, OutStream& stream);
    virtual void printPerformanceNodeSizes(const NetCachePointerVecT<CNetCache>& caches, OutStream& stream);
    virtual void printPerformanceMeasure(const std::string& name, const std::string& description,
                                         const MeasureKey& key, CNetCache& cache, OutStream& stream);
    virtual void printPerformanceMeasure(const std::string& name, const std::string& description,
                                         const MeasureKey& key, NetCachePointerVecT<CNetCache>& caches,
                                         OutStream& stream);
    virtual void printPerformanceHammingDistance(NetCachePointerVecT<CNetCache>& caches, OutStream& stream);
    virtual void printHammingDistanceTable(const NetCachePointerVecT<CNetCache>& caches,
                                           const CDenseGraphT<float, float>& distances, OutStream& stream);

    // One row per node set of the first network: its size ("size" property,
    // else its node count) in each network, 0 where a network lacks it.
    void createNodeSizeDataset(const NetCachePointerVecT<CNetCache>& caches,
                               velk::reports::CategoryDataset& dataset) const;
    void printPerformanceNodeSizes(const velk::reports::CategoryDataset& dataset, OutStream& stream) const;
    // A chart row per matching key: the scaled graph-level values, 0 where
    // a network lacks the key.
    void addPerformanceMeasureData(const std::string& name, const MeasureKey& key,
                                   NetCachePointerVecT<CNetCache>& caches, velk::reports::CategoryDataset& dataset);

    // The catalogue group, then the unimodal and bimodal defaults of the
    // type, with the radius applied; false (and an empty list) when the
    // group is missing or empty.
    bool getMeasureGroup(const std::string& group, kvr::NodeSetType type, MeasureVec& vec) const;
    // The catalogue group with the radius applied.
    bool getMeasureGroup(const std::string& group, MeasureVec& vec) const;
    void addDefaultUnimodalMeasures(kvr::NodeSetType type, MeasureVec& vec) const;
    void addDefaultBimodalMeasures(kvr::NodeSetType source, kvr::NodeSetType target, MeasureVec& vec) const;
    // Geodesic measures get the radius when one is set.
    void addKCentralityParameter(MeasureVec& vec) const;
    // The level list of the node set's type, bound to the node set; empty
    // for types without a level (belief among them).
    void getLevelMeasures(const kvr::NodeSetID& nodeset, MeasureVec& vec) const;

    using CReportUnionByThirds::getMeasures;
    void getMeasures(CMeasureMultiSetT<velk::Measure>& set) const override;

    // --- The printed body.
    void printAnalysis(CacheData& view, OutStream& stream);
    void whoAnalysis(CacheData& view, OutStream& stream);
    void howAnalysis(CacheData& view, OutStream& stream);
    void whatAnalysis(CacheData& view, OutStream& stream);
    void whereAnalysis(CacheData& view, OutStream& stream);
    void whyAnalysis(CacheData& view, OutStream& stream);
    void performanceAnalysis(CacheData& view, OutStream& stream);
    void printNodeClassAnalysis(velk::reports::NodeClass nodeClass, CacheData& view,
                                DefaultContentRenderer& renderer, OutStream& stream);

    // --- XML export: one "intelReport" per network with the ranked node
    // values of the agent, organization, knowledge, resource and location
    // levels.
    void appendXml(CNetCache& cache) override;
    void appendXmlMeasures(CNetCache& cache, const kvr::NodeSetType& type, const MeasureVec& measures);
    void appendXmlMeasure(CNetCache& cache, MeasureStore::const_iterator entry, bool descending);

    // --- Attribute analysis, geospatial map and CSV output.

    // The default page body, then the geospatial map of the view.
    class GeospatialContentRenderer : public DefaultContentRenderer {
    public:
        using DefaultContentRenderer::DefaultContentRenderer;
        void print(const MeasureVec& measures, OutStream& stream) override;
    };

    // Attribute tables of one node set of the cache: continuous statistics,
    // correlations with the measures and histograms, then a value histogram
    // and measure distribution tables per categorical attribute.
    virtual void printAttributeAnalysis(CNetCache& cache, const kvr::NodeSetID& nodeset, const MeasureVec& measures,
                                        OutStream& stream);
    // A location node set (the first by type) with a node that has coordinates.
    bool canCreateGeospatialMap(const Network& network) const;
    // The map of a single network's locations on HTML streams, when pictures
    // are asked for.
    void printGeospatialMap(CacheData& view, OutStream& stream);
    // The attribute CSV files of every node set, then the measure values.
    using CReportUnionByThirds::printSingleReportCsv;
    void printSingleReportCsv(CNetCache& cache, const std::string& name) override;

    // --- Fields.
    std::set<velk::reports::NodeClass> analyses;
    int kCentralityRadius = 0;
    bool createNetworkPictures = true;

    // Public for tests and the driver.
    using CReportUnionByThirds::init;
    void init(CNetCache& cache) override;
    void computeMeasures(CNetCache& cache) override;
    void parseParameters() override;
    using CReportUnionByThirds::printSingleReport;
    using CReportUnionByThirds::printComparisonReport;
    using CReportUnionByThirds::printMultiReport;
    void printSingleReport(CNetCache& cache, OutStream& stream) override;
    void printComparisonReport(CNetCache& first, CNetCache& second, OutStream& stream) override;
    void printMultiReport(OutStream& stream) override;
};

void printNodeClassSizesTitle(velk::utils::OutStream& stream);
void printPerformanceMeasuresTitle(velk::utils::OutStream& stream);

namespace local {
// Exactly one cache, whose network has the node set, and the node set has a
// categorical or continuous attribute.
bool canAnalyzeAttributes(CReport& report, const NetCacheDataT<CNetCache>& data, const kvr::NodeSetID& nodeset);
}  // namespace local
