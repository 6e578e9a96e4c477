#pragma once
// The all-measures report: every measure value cached for a network, as a
// small web of pages (one for the meta-network-level measures, one per graph,
// one per node set) with a table of contents on the main page. One network
// gives the single form, two the comparison, more the multi-network form
// over the union-by-thirds periods. The custom report is the same report
// over the measures the analysis script lists.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/streams/stream_manager.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/measures_table.h"
#include "velk/reports/framework/union_by_thirds.h"
#include "velk/reports/measures/node_level_summary_table.h"

class CReportAllMeasures : public CReportUnionByThirds {
public:
    using Entry = velk::netcache::Entry;
    using Entries = std::vector<Entry>;
    using CacheView = NetCachePointerVecT<CNetCache>;
    using StreamId = velk::IStreamManager::StreamId;

    static const char* const GRAPHS_ELEMENT;       // "matrices"
    static const char* const NODESETS_ELEMENT;     // "nodesets"
    static const char* const META_MATRIX_LEVEL_PARAGRAPH;

    CReportAllMeasures(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportAllMeasures() override;

    std::string getReportName() const override { return "allMeasures"; }

    using CReportUnionByThirds::close;
    // With three or more networks, the period unions first get the
    // preparation the driver gives a loaded network.
    void close() override;

    // True for every graph (node set) without the parameter, else for the
    // listed ones only.
    bool isGraphParameter(const kvr::GraphID& graph) const;
    bool isNodesetParameter(const kvr::NodeSetID& nodeset) const;

    // --- Pages.
    void generateMetaMatrixMeasures(CNetCache& cache, velk::utils::OutStream& parent);
    void generateMetaMatrixMeasures(CNetCache& first, CNetCache& second, velk::utils::OutStream& parent);
    void generateMetaMatrixMeasures(const CacheView& caches, velk::utils::OutStream& parent);
    void generateGraphMeasures(CNetCache& cache, const kvr::GraphID& graph, velk::utils::OutStream& parent);
    void generateGraphMeasures(CNetCache& first, CNetCache& second, const kvr::GraphID& graph,
                               velk::utils::OutStream& parent);
    void generateGraphMeasures(const CacheView& caches, const kvr::GraphID& graph, velk::utils::OutStream& parent);
    void generateTables(CNetCache& cache, velk::utils::OutStream& parent);
    void generateTables(CNetCache& first, CNetCache& second, velk::utils::OutStream& parent);
    bool generateTableReport(CNetCache& cache, const kvr::NodeSetID& nodeset, velk::utils::OutStream& parent);
    bool generateTableReport(CNetCache& first, CNetCache& second, const kvr::NodeSetID& nodeset,
                             velk::utils::OutStream& parent);
    using CReportRankedEntity::printTableOfContents;
    void printTableOfContents(velk::utils::OutStream& stream);

    StreamId getNodeLevelMeasuresStreamId(const kvr::NodeSetID& nodeset, kvr::EFileType type);
    StreamId getGraphLevelMeasuresStreamId(const kvr::GraphID& graph, kvr::EFileType type);

    // Sorted entries of the cache; whether there are any.
    bool getMetaMatrixMeasures(const CNetCache& cache, Entries& entries) const;
    bool getGraphMeasures(const CNetCache& cache, const kvr::GraphID& graph, Entries& entries) const;
    // By display name, byte-wise; equal names keep their order.
    void sort(Entries& entries) const;

    // --- Page contents.
    void printMeasures(CNetCache& cache, const Entries& entries, velk::utils::OutStream& stream);
    void printMeasures(CNetCache& first, CNetCache& second, const Entries& entries, velk::utils::OutStream& stream);
    void printMeasures(const CacheView& caches, const Entries& entries, velk::utils::OutStream& stream);
    void printLevelTitle(CNetCache& cache, const velk::Measure::EOutputLevel& level, velk::utils::OutStream& stream);
    void printLevelTitle(CNetCache& first, CNetCache& second, const velk::Measure::EOutputLevel& level,
                         velk::utils::OutStream& stream);
    void printLevelTitle(const CacheView& caches, const velk::Measure::EOutputLevel& level,
                         velk::utils::OutStream& stream);
    void printMeasure(const Network& network, Entry entry, const velk::Measure::EOutputLevel& level,
                      velk::utils::OutStream& stream);
    void printMeasure(const Network& first, Entry entry, const MeasureValue& second,
                      const velk::Measure::EOutputLevel& level, velk::utils::OutStream& stream);
    void printMeasure(const CacheView& caches, Entry entry, const velk::Measure::EOutputLevel& level,
                      velk::utils::OutStream& stream);
    void generateGraphHeader(const kvr::GraphID& graph, velk::utils::OutStream& stream);

    CMeasuresTable measureTable;
    velk::CNodeLevelSummaryTable summaryTable;
    std::set<kvr::GraphID> selectedGraphs;
    std::set<kvr::NodeSetID> selectedNodesets;
    StreamId metaMatrixPage{kvr::TEXT, ""};
    std::map<kvr::GraphID, StreamId> graphPages;
    std::map<kvr::NodeSetID, StreamId> nodesetPages;

protected:
    void parseParameters() override;
    void printSingleReport(CNetCache& cache, velk::utils::OutStream& stream) override;
    void printComparisonReport(CNetCache& first, CNetCache& second, velk::utils::OutStream& stream) override;
    void printMultiReport(velk::utils::OutStream& stream) override;

private:
    bool hasGraphsParameter = false;
    bool hasNodesetsParameter = false;
    // The union-by-thirds period caches as one view.
    CacheView periodView();
};

// Splits entries by level, keeping their order; an entry with both levels
// goes into both.
void collectByLevel(const CReportAllMeasures::Entries& entries, CReportAllMeasures::Entries& graphLevel,
                    CReportAllMeasures::Entries& nodeLevel);

class CReportCustom : public CReportAllMeasures {
public:
    using CReportAllMeasures::CReportAllMeasures;
    ~CReportCustom() override;

    std::string getReportName() const override { return "custom"; }
    // The measures of the analysis script's own measures section.
    void getMeasures(MeasureSet& measures) const override;

protected:
    void parseParameters() override;
};
