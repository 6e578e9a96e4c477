#pragma once
// The network-analysis report: a configurable collection of catalogue
// measures computed on selected graphs, printed per graph as network-level,
// node-level and dyad-level tables with key-node tables, plus the measures
// that take several graphs at once. One network gives the single form, two
// the comparison, more the multi-network form over the union-by-thirds
// periods with trend pages. The k-centrality report puts geodesic measures
// for several shortest-path radii side by side.

#include <set>
#include <string>
#include <vector>

#include "kelvra/statistics/statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/net_cache.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/union_by_thirds.h"

namespace velk {
namespace reports {
namespace network_analysis {

// The words of each filter, compared ignoring case; anything else is 0 (no
// restriction).
int parseMeasureCategory(const std::string& text);     // centrality 1, graph_level 2, node_level 3, dyad_level 4
int parseInputGraphQuantity(const std::string& text);  // single 1, multiple 2, single_or_multiple 3
int parseInputGraphType(const std::string& text);      // unimodal 1, bimodal 2, unimodal_or_bimodal 3

struct MeasureParameters {
    int category = 0;
    int inputGraphQuantity = 0;
    int inputGraphType = 0;

    // The catalogue defines the key's measure and the key passes the
    // category, quantity and type filters.
    bool acceptMeasure(const CMeasureScript& catalogue, const MeasureKey& key) const;
};

}  // namespace network_analysis
}  // namespace reports
}  // namespace velk

namespace sna {

// One cache look-up through the report.
class CacheValue {
public:
    CacheValue() = default;
    CacheValue(CReport& report, CNetCache& cache, const MeasureKey& key);

    bool isFound() const { return found; }
    const MeasureValue& value() const { return position->second; }
    // The node set of the node values.
    kvr::NodeSetID type() const;
    // The graph-level value divided by its non-zero scale, or the raw value;
    // an empty cell when not found or no graph-level value is present.
    void printScaledGraphLevel(velk::utils::OutStream& stream) const;
    void printUnscaledGraphLevel(velk::utils::OutStream& stream) const;

    CReport* report = nullptr;
    bool found = false;
    INetCache::StorePosition position;
};

// Node values divided by their non-zero scale, or as they are.
std::vector<float> scaledNodeValues(const MeasureValue& value);
float scaledGraphLevel(const MeasureValue& value);

struct ComponentCounts {
    int isolates = 0;  // components of one node
    int dyads = 0;
    int triads = 0;
    int larger = 0;  // four or more nodes
};

// First value or "N/A"; the second value and the change in percent, or
// "N/A" twice when the second is absent.
template <class T>
void printPercentDifference(bool firstPresent, T first, bool secondPresent, T second, velk::utils::OutStream& stream);

// Four rows " - Min", " - Avg", " - Max", " - Std.Dev" comparing two values.
void printStatsRow(const std::string& label, const CacheValue& a, const CacheValue& b, bool scaled,
                   velk::utils::OutStream& stream);
// The same four rows with one cell per network; an element of count 0 is an
// empty cell.
void printStatsRow(const std::string& label, const std::vector<CStatisticsT<float> >& statistics,
                   velk::utils::OutStream& stream);

void computeWeakComponentMembers(CReport& report, NetCachePointerVecT<CNetCache>& caches,
                                 const velk::Measure::Input& input, std::vector<CacheValue>& values);
ComponentCounts computeComponentCounts(const CacheValue& value);
void printComparisonComponentCounts(CReport& report, CNetCache& first, CNetCache& second,
                                    const velk::Measure::Input& input, velk::utils::OutStream& stream);
void printMultiComponentCounts(CReport& report, NetCachePointerVecT<CNetCache>& caches,
                               const velk::Measure::Input& input, velk::utils::OutStream& stream);
// One cell per entry: the value when found, else empty. Throws "vectors have
// different sizes." when the vectors differ in length. Instance: int.
template <class T>
void printMultiRow(const std::string& label, const std::vector<bool>& found, const std::vector<T>& values,
                   velk::utils::OutStream& stream);

}  // namespace sna

class CReportNetworkAnalysis : public CReportUnionByThirds {
public:
    using Graph = CReportRankedEntity::Graph;
    using OutStream = velk::utils::OutStream;
    using CacheView = NetCachePointerVecT<CNetCache>;
    using DyadResults = CMeasureMultiMapT<MeasureKey, DyadContainer>;

    CReportNetworkAnalysis(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportNetworkAnalysis() override;

    std::string getReportName() const override { return "networkAnalysis"; }

    // --- Measure lists.
    using CReportUnionByThirds::getMeasures;
    // Catalogue measures (id order) the script requests and the filters pass.
    MeasureVec getMeasures() const;
    MeasureVec getGraphLevelMeasures() const;
    MeasureVec getGraphLevelMeasures(const kvr::GraphID& graph) const;
    MeasureVec getNodeLevelMeasures() const;
    MeasureVec getNodeLevelMeasures(const kvr::GraphID& graph) const;
    MeasureVec getTableMeasures() const;
    bool hasGraphLevelMeasures() const;
    bool hasNodeLevelMeasures() const;
    bool hasDyadLevelMeasures() const;
    bool isMultiTabbed() const;

    void getNodeMeasuresByLevel(CNetCache& cache, const kvr::GraphID& graph, const MeasureVec& measures,
                                MeasureVec& sourceLevel, MeasureVec& targetLevel);
    void getNodeLevelMultiCellMeasures(CNetCache& cache, const kvr::NodeSetID& nodeset, MeasureVec& out);

    void printIntroduction(OutStream& stream);
    void printGraphLevelDescription(const kvr::GraphID& graph, OutStream& stream);
    void printNodeLevelDescription(const kvr::GraphID& graph, const kvr::NodeSetID& nodeset, OutStream& stream);
    void printTrendAnalysis(const kvr::GraphID& graph, OutStream& stream);

    // --- Added operations (slot order).
    virtual void computeDyadLevelMeasures(CNetCache& cache);
    virtual std::vector<std::string> getIntroductoryDescription() const;
    virtual std::string getGraphAnalysisTitle(const kvr::GraphID& graph) const;
    virtual std::vector<std::string> getGraphAnalysisDescription(const kvr::GraphID& graph,
                                                                 OutStream& stream) const;
    virtual bool isValidGraph(const kvr::GraphID& graph) const;
    virtual void printGraph(CNetCache& cache, int graph, OutStream& stream);
    virtual void printGraphCompare(CNetCache& first, CNetCache& second, int graph, OutStream& stream);
    virtual void printGraphMulti(CacheView& caches, const kvr::GraphID& graph, OutStream& stream);
    virtual void printMultiCell(CNetCache& cache, OutStream& stream);
    virtual void printMultiCellCompare(CNetCache& first, CNetCache& second, OutStream& stream);
    virtual void printMultiCellMulti(CacheView& caches, OutStream& stream);
    virtual MeasureVec getKeyNodeMeasures(const kvr::GraphID& graph);
    virtual MeasureVec getTopNodeMeasures(const kvr::GraphID& graph);
    virtual void printGraphLevel(CNetCache& cache, const Graph& graph, OutStream& stream);
    virtual void printGraphLevelMultiCell(CNetCache& cache, OutStream& stream);
    virtual void printNodeLevel(CNetCache& cache, const Graph& graph, const kvr::NodeSetID& nodeset,
                                OutStream& stream);
    virtual void printNodeLevelMultiCell(CNetCache& cache, const kvr::NodeSetID& nodeset, OutStream& stream);
    virtual void printDyadLevel(CNetCache& cache, const Graph& graph, OutStream& stream);
    virtual void printGraphLevelComparison(CNetCache& first, CNetCache& second, const Graph& graph,
                                           OutStream& stream);
    virtual void printGraphLevelMultiCellComparison(CNetCache& first, CNetCache& second, OutStream& stream);
    virtual void printNodeLevelComparison(CNetCache& first, CNetCache& second, const Graph& graph,
                                          const kvr::NodeSetID& nodeset, OutStream& stream);
    virtual void printNodeLevelMultiCellComparison(CNetCache& first, CNetCache& second,
                                                   const kvr::NodeSetID& nodeset, OutStream& stream);
    virtual void printGraphLevelMulti(CacheView& caches, const kvr::GraphID& graph, OutStream& stream);
    virtual void printGraphLevelMultiCellMulti(CacheView& caches, OutStream& stream);
    virtual void printNodeLevelMulti(CacheView& caches, const kvr::GraphID& graph, const kvr::NodeSetID& nodeset,
                                     OutStream& stream);
    virtual void printNodeLevelMultiCellMulti(CacheView& caches, const kvr::NodeSetID& nodeset, OutStream& stream);

    // --- Fields.
    std::set<kvr::GraphID> selectedGraphs;
    bool createRankedNodeTables = true;
    bool createTopNodeTables = true;
    velk::reports::network_analysis::MeasureParameters measureParameters;
    bool metaMatrix = false;
    bool createNetworkPictures = false;
    DyadResults dyadResults;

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

    // The union-by-thirds period caches as one view.
    CacheView periodView();

private:
    MeasureVec levelMeasures(const char* group, bool graphLevel) const;
    // The section that puts the top nodes of the measures side by side.
    void printTopNodeTable(CNetCache& cache, const MeasureVec& measures, OutStream& stream);
    // The multi-table header: "Measure" and the networks' ids.
    void startMultiTable(CacheView& caches, OutStream& stream);
};

class CReportKCentrality : public CReportNetworkAnalysis {
public:
    CReportKCentrality(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportKCentrality() override;

    std::string getReportName() const override { return "k-centrality"; }

    using CReportNetworkAnalysis::close;
    // Only the outputs close: every network was reported as it came.
    void close() override;

    std::vector<std::string> getIntroductoryDescription() const override;
    std::string getGraphAnalysisTitle(const kvr::GraphID& graph) const override;
    bool isValidGraph(const kvr::GraphID& graph) const override;
    MeasureVec getKeyNodeMeasures(const kvr::GraphID& graph) override;
    void printGraphLevel(CNetCache& cache, const Graph& graph, OutStream& stream) override;
    void printNodeLevel(CNetCache& cache, const Graph& graph, const kvr::NodeSetID& nodeset,
                        OutStream& stream) override;
    void printNodeLevelMeasure(CNetCache& cache, const std::string& measureId, const kvr::GraphID& graph,
                               OutStream& stream);

    void computeMeasures(CNetCache& cache) override;
    void parseParameters() override;

    // Ascending; 0 (the baseline) always present after parsing.
    std::set<float> radiusValues;

protected:
    void close(CNetCache& cache) override;
    void appendText(CNetCache& cache, OutStream& stream) override;
};

namespace k_centrality {
// The measure on the one graph; the radius parameter for k != 0.
MeasureKey createKey(const std::string& measureId, const kvr::GraphID& graph, float k);
}  // namespace k_centrality
