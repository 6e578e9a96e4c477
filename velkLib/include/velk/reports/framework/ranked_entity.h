#pragma once
// CReportRankedEntity: the report base of every report that ranks nodes or
// dyads by measure value. It reads the ranking options from the report's
// parameters, prints coloured ranked node and dyad tables with their value
// statistics and random-network context, measure descriptions, decorated and
// critical node names, and an optional table of contents of the measures.
//
// Overloads: the print operations come in several forms of one name; a
// subclass that overrides one form should add `using
// CReportRankedEntity::<name>;` to keep the others visible.

#include <string>
#include <vector>

#include "kelvra/algorithms/rank_edge.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/ranking.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_context.h"
#include "velk/measures/measure_script.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/net_cache.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/statistics/measure_means_test.h"

namespace ranked_entity {

// The statistics of one value vector that ranked rows are coloured by: a row
// is red above mean + multiple * stddev, blue below mean - multiple *
// stddev, green between (both bounds included).
struct MeasureValueStats {
    MeasureValueStats() = default;
    // Statistics of the value's scaled node values.
    MeasureValueStats(const MeasureValue& value, double multiple);
    template <class T>
    void initialize(const std::vector<T>& values, double multiple);

    double mean = 0;
    double stddev = 0;
    double multiple = 1.0;
    // The value being coloured; row printers set it before each row.
    double value = 0;
};

// The colour rule's view of the record (found by argument-dependent lookup
// from velk::reports::color_text_by_value).
velk::reports::ColorBounds colorBounds(const MeasureValueStats& stats);

// kvr::rank::getRankedIndices over the finite values only: a NaN compares
// with nothing, so it has no place in a ranking. Positions are those of
// `values`; equal values stay in position order.
std::vector<int> getRankedFiniteIndices(const std::vector<float>& values, kvr::rank::Tail tail);

}  // namespace ranked_entity

namespace velk {
namespace reports {
extern template class color_text_by_value<ranked_entity::MeasureValueStats>;
}  // namespace reports
}  // namespace velk

class CReportRankedEntity : public CReport {
public:
    using Graph = Network::Graph;
    using DyadContainer = kvr::rank_edge::TailsContainer<Graph>;
    using MeansTest = velk::statistics::MeasureMeansTestAlgorithm<Network>;

    // The measures a report prints, in order.
    class MeasureVec : public std::vector<velk::Measure> {
    public:
        MeasureVec() = default;
        explicit MeasureVec(const CMeasureMultiSetT<velk::Measure>& measures);
        explicit MeasureVec(const std::vector<CMeasureScript::Report::Measure>& measures);
        explicit MeasureVec(const velk::Measure& measure);

        // Some element has the id byte for byte and an input that matches
        // the measure's input.
        bool contains(const velk::Measure& measure) const;
        // Appends unless contains(measure); answers whether it appended.
        bool addUnique(const velk::Measure& measure);
    };

    // One report-specific extra column of a ranked table.
    struct CustomColumn {
        CustomColumn(const std::string& id, const std::string& title, int width);
        std::string id;
        std::string title;
        velk::utils::OutStream::Column column;
    };

    // What getCustomTableInfo answers for one measure.
    struct CustomTableInfo {
        void addColumn(const std::string& id, const std::string& title, int width);
        // Empties emptyText and the columns and drops the markup flag; the
        // name stays.
        void clear();

        std::string name;
        std::string emptyText;
        std::vector<CustomColumn> columns;
        // The cell texts are HTML fragments the report built itself (every
        // data text in them escaped): HTML tables place them as markup.
        // Otherwise they are plain text and escaped like every value.
        bool markup = false;
    };

    // One column group of a collated table: a node-level value of a cache
    // entry with the node set it ranks.
    struct CollateEntry {
        // name and label empty; valid when the value carries node values and
        // the network has its node set.
        CollateEntry(const Network& network, velk::netcache::Entry measure);

        bool valid = false;
        std::string name;
        std::string label;
        velk::netcache::Entry measure;
        Network::NodeSetsConstIterator nodeset;
    };

    CReportRankedEntity(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportRankedEntity() override;

    std::string getReportName() const override { return "rankedEntity"; }

    // Both critical-attribute strings set.
    bool hasCriticalAttribute() const;
    // The display name and the inputs " [g1, n1]".
    std::string getTableOfContentsMeasureName(const velk::Measure& measure) const;
    // "Back to measure list" (with a table of contents) or "Back to top".
    void printTableOfContentsReference(velk::utils::OutStream& stream);
    // The measure's anchor, with a table of contents only.
    void printTableOfContentsAnchor(const velk::Measure& measure, velk::utils::OutStream& stream);
    // Up to `limit` node indices in ranked order (ties by node name); false
    // for empty values (indices untouched), otherwise whether the values
    // differ by at least the float epsilon.
    bool getRankedNodesByIndex(const CNodeSet& nodeset, const std::vector<float>& values, bool descending,
                               int limit, std::vector<int>& indices) const;

    using CReport::getMeasure;
    using CReport::printMeasureInput;
    // The measure-input line when printMeasureInputs is on.
    void printMeasureInput(const MeasureKey& key, velk::utils::OutStream& stream) override;

    // --- The print operations (slot order).
    virtual bool printTableOfContents(CNetCache& cache, const MeasureVec& measures, velk::utils::OutStream& stream);
    virtual bool printTableOfContents(CNetCache& first, CNetCache& second, const MeasureVec& measures,
                                      velk::utils::OutStream& stream);
    virtual bool printTableOfContents(CNetCache& first, NetCachePointerVecT<CNetCache>& caches,
                                      const MeasureVec& measures, velk::utils::OutStream& stream);
    // Key-node sections: ranked tables of a measure list or of one key, for
    // one network, two side by side, or a series in collated columns;
    // each answers whether it printed a table.
    virtual bool printKeyNodes(const std::string& title, const MeasureVec& measures, CNetCache& cache,
                               bool descending, velk::utils::OutStream& stream);
    virtual bool printKeyNodes(const std::string& title, const MeasureVec& measures, CNetCache& first,
                               CNetCache& second, bool descending, velk::utils::OutStream& stream);
    virtual bool printKeyNodes(const std::string& title, CNetCache& cache, const MeasureKey& key, bool descending,
                               velk::utils::OutStream& stream);
    virtual bool printKeyNodes(const std::string& title, CNetCache& first, CNetCache& second, const MeasureKey& key,
                               bool descending, velk::utils::OutStream& stream);
    virtual bool printKeyNodes(const std::string& title, const std::string& description, CNetCache& cache,
                               const MeasureKey& key, bool descending, velk::utils::OutStream& stream);
    // As the one-key form above, for a key the report computes for itself
    // whatever the script's measure list holds.
    bool printOwnKeyNodes(const std::string& title, const std::string& description, CNetCache& cache,
                          const MeasureKey& key, bool descending, velk::utils::OutStream& stream);
    bool printKeyNodeResults(const std::string& title, const std::string& description, CNetCache& cache,
                             const std::vector<INetCache::StorePosition>& results, bool descending,
                             velk::utils::OutStream& stream);
    virtual bool printKeyNodes(const std::string& title, const MeasureVec& measures, NetCacheVec& caches,
                               bool descending, velk::utils::OutStream& stream);
    virtual bool printKeyNodes(const std::string& title, const MeasureVec& measures,
                               NetCachePointerVecT<CNetCache>& caches, bool descending, velk::utils::OutStream& stream);
    virtual bool printKeyNodes(const std::string& title, const std::string& description, CNetCache& first,
                               CNetCache& second, const MeasureKey& key, bool descending,
                               velk::utils::OutStream& stream);
    virtual bool printKeyNodes(const std::string& title, NetCachePointerVecT<CNetCache>& caches, const MeasureKey& key,
                               bool descending, velk::utils::OutStream& stream);
    virtual void printRankedMeasure(const std::string& title, const std::string& description, bool first,
                                    bool descending, CNetCache& cache, const MeasureValue& value,
                                    const MeasureKey& key, velk::utils::OutStream& stream);
    virtual void printRankedDyadicMeasure(const std::string& title, const std::string& description, bool first,
                                          bool descending, CNetCache& cache, const MeasureValue& value,
                                          const MeasureKey& key, velk::utils::OutStream& stream);
    virtual void printRankedDyads(const std::string& title, const std::string& description, bool descending,
                                  const CNodeSet& rows, const CNodeSet& columns, const DyadContainer& dyads,
                                  velk::utils::OutStream& stream);
    // One measure on two networks side by side.
    virtual void printRankedMeasure(const std::string& title, const std::string& description, bool first,
                                    bool descending, const Network& firstNetwork, const Network& secondNetwork,
                                    const MeasureValue& firstValue, const MeasureValue& secondValue,
                                    const MeasureKey& key, velk::utils::OutStream& stream);
    // One measure over a series: one table, two side by side, or collated
    // columns for three or more; false when no cache holds it.
    virtual bool printRankedMeasure(const std::string& title, const std::string& description, bool first,
                                    bool descending, NetCachePointerVecT<CNetCache>& caches, const MeasureKey& key,
                                    velk::utils::OutStream& stream);
    // Two values of one network side by side.
    virtual void printRankedMeasureCollated(const std::string& title, const std::string& description, bool descending,
                                            const Network& network, velk::netcache::Entry first,
                                            velk::netcache::Entry second, velk::utils::OutStream& stream);
    virtual void printMeasureValueSummary(const MeasureValue& value, bool scaled, velk::utils::OutStream& stream);
    virtual void printMeasureValueSummary(const Network& firstNetwork, const MeasureValue& firstValue,
                                          const Network& secondNetwork, const MeasureValue& secondValue, bool scaled,
                                          velk::utils::OutStream& stream);
    virtual void printMeasureValueSummary(const std::vector<CollateEntry>& entries, bool scaled,
                                          velk::utils::OutStream& stream);
    virtual void printContextMeasureInput(const MeasureKey& key, const velk::MeasureContextInfo& context,
                                          velk::utils::OutStream& stream);
    virtual void printContextInfo(const MeasureValue& value, const velk::MeasureContextInfo& context,
                                  velk::utils::OutStream& stream);
    // The means test between two networks, when enabled.
    virtual void computeMeasureMeansTest(CNetCache& first, CNetCache& second);
    // The "measure-means-test" child page and its link; nothing when
    // disabled or nothing was tested.
    virtual void printMeasureMeansTestPage(velk::utils::OutStream& stream);
    virtual void printMeasureMeansTest(const MeansTest& algorithm, velk::utils::OutStream& stream);
    // The bar chart of the nodes most often among the top (or bottom) three
    // value groups of the measures; HTML only.
    virtual void printOverallRankedBarChart(CNetCache& cache, const std::string& name, bool descending,
                                            const MeasureVec& measures, velk::utils::OutStream& stream);
    virtual void printOverallRankedBarChart(CNetCache& cache, bool descending, const MeasureVec& measures,
                                            velk::utils::OutStream& stream);
    // The "Component Analysis" page of the network's unimodal graphs.
    virtual void printComponentAnalysis(CNetCache& cache, velk::utils::OutStream& stream);
    virtual void printNodeName(const CNodeSet& nodeset, int index, velk::utils::OutStream& stream);
    virtual bool isCriticalNode(const CNodeSet& nodeset, int index) const;
    virtual std::string getNodeName(const CNodeSet& nodeset, int index) const;
    virtual std::string getMeasureDescription(const velk::Measure& measure) const;
    virtual bool getCustomTableInfo(CNetCache& cache, const MeasureKey& key, const MeasureValue& value,
                                    CustomTableInfo& info);
    virtual std::string getCustomColumnValue(CNetCache& cache, const MeasureKey& key, const MeasureValue& value,
                                             const CustomColumn& column, int node) const;
    virtual std::string getCustomColumnValue(CNetCache& cache, const MeasureKey& key, const CustomColumn& column,
                                             int row, int col, float value) const;
    virtual bool getMeasureContext(const MeasureKey& key, const Network& network,
                                   velk::MeasureContextInfo& context) const;

    // Per node of the first node set met, the percentage of counted values
    // in which the node is among the first three value groups; answers the
    // number of values counted.
    int getOverallTopScores(CNetCache& cache, const MeasureVec& measures, bool descending,
                            Network::NodeSetsConstIterator& nodeset, std::vector<float>& scores);
    // Several keys of one network: per node set, one table, two side by
    // side, or collated columns; false when no key has node values.
    bool printRankedMeasureCollated(const std::string& title, const std::string& description, bool descending,
                                    CNetCache& cache, const std::vector<MeasureKey>& keys,
                                    velk::utils::OutStream& stream);
    // The collated table of the entries with their statistics.
    void printRankedMeasureCollated(const std::vector<CollateEntry>& entries, bool descending,
                                    velk::utils::OutStream& stream);

    // --- Options (read by derived reports; several set in their constructors).
    int maxRank = 100;
    double stddevMultiple = 1.0;
    bool printMeasureInputs = true;
    bool useMeasureContext = true;
    bool printValueSummaries = true;
    bool measureMeansTestEnabled = false;
    bool printOverallChart = true;
    bool tableOfContents = false;
    bool printUnscaledValues = true;
    bool colorValues = true;
    int rankTies = 0;  // 0 minimum (equal values share a rank), 1 sequential
    bool componentAnalysis = false;
    bool collateKeys = false;
    bool printAllSameValueRow = true;
    std::string criticalAttributeId;
    std::string criticalAttributeValue;
    MeansTest measureMeansTest;

protected:
    void parseParameters() override;
};

// The opening of a measure section, the dyad table both dyad operations
// print, and one row of the collated statistics table.
namespace ranked_entity {

void printFirstMeasure(CReportRankedEntity& report, const std::string& title, const std::string& description,
                       velk::utils::OutStream& stream);

void printRankedDyadicMeasure(CReportRankedEntity& report, const std::string& title, const std::string& description,
                              bool first, bool descending, CNetCache& cache, const CNodeSet& rows,
                              const CNodeSet& columns, const MeasureKey& key,
                              const CReportRankedEntity::CustomTableInfo& info,
                              const CReportRankedEntity::DyadContainer& dyads, velk::utils::OutStream& stream);

}  // namespace ranked_entity

// Statistic 0 to 6 (min, max, mean, std.dev, lower quartile, median, upper
// quartile) of every entry: label and value, or two empty cells for an
// invalid entry; the row is ended. Instance: float.
template <class T>
void printMeasureValueSummaryRow(const std::vector<CReportRankedEntity::CollateEntry>& entries,
                                 const std::vector<CStatisticsT<T> >& statistics,
                                 const std::vector<kvr::statistics::Quartiles>& quartiles, int statistic,
                                 velk::utils::OutStream& stream);

// Measure-list operations (instantiated for CReportRankedEntity::MeasureVec).
namespace velk {
// Input node sets that `nodeset` matches become `nodeset`; so does each side
// of an input graph that it matches. Everything else is kept.
template <class L>
void specifyInputNodeset(const kvr::NodeSetID& nodeset, L& measures);
}  // namespace velk

namespace sna {
// Every measure gets the graph as its only input graph.
template <class L>
void setInputGraph(const kvr::GraphID& graph, L& measures);
}  // namespace sna

extern template bool CReport::getMeasureGroup<CReportRankedEntity::MeasureVec>(
    const std::string&, CReportRankedEntity::MeasureVec&) const;
extern template void velk::specifyInputNodeset<CReportRankedEntity::MeasureVec>(const kvr::NodeSetID&,
                                                                                CReportRankedEntity::MeasureVec&);
extern template void sna::setInputGraph<CReportRankedEntity::MeasureVec>(const kvr::GraphID&,
                                                                         CReportRankedEntity::MeasureVec&);
extern template void printMeasureValueSummaryRow<float>(const std::vector<CReportRankedEntity::CollateEntry>&,
                                                        const std::vector<CStatisticsT<float> >&,
                                                        const std::vector<kvr::statistics::Quartiles>&, int,
                                                        velk::utils::OutStream&);
