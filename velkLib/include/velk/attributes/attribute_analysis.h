#pragma once
// Compares groups of nodes of one node set by their attributes and by their
// node-level measure values, and prints the tables of that comparison:
// per-group value shares of categorical attributes (directly held, or held
// directly or through a neighbour in the group), value histograms, per-group
// statistics coloured against the whole node set, descriptive statistics,
// histograms and measure correlations of numeric attributes, and the CSV
// files of a node set's attribute analysis.
//
// Group maps are keyed by group id and walked in key order; members are node
// indices into the node set. Reports build an analysis on the stack.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/streams/out_stream.h"
#include "velk/attributes/value_analysis.h"
#include "velk/netcache/measure_computer.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/statistics/categorical_test.h"

class CReport;
class CNetCache;

namespace velk {

class MeasureKeyNames;

// What colours one group row of numeric values: red above the population
// mean by more than one standard deviation, blue below by more, else green.
struct ContinuousAttributeValuesTest {
    double groupMean = 0;
    double populationMean = 0;
    double populationStdDev = 0;
};

// The colour rule's view of both records (found by argument-dependent lookup
// from velk::reports::color_text_by_value).
reports::ColorBounds colorBounds(const ContinuousAttributeValuesTest& test);
// The group percentage against the population percentage of the tested
// value, with the expected percentage scaled by the significance as spread.
reports::ColorBounds colorBounds(const CategoricalAttributeValuesTest& test);

class AttributeAnalysis {
public:
    using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
    using Group = kvr::graphalgs::Partition::Group;
    using GroupMap = std::map<int, Group>;
    using MeasureValues = std::vector<MeasureStore::const_iterator>;
    using OutStream = utils::OutStream;

    // The values of one attribute over a node set and their counts, over all
    // nodes or over a group's members.
    class DistributionSource {
    public:
        DistributionSource(const CNodeSet& nodeset, const kvr::string_lowercase& attribute);
        virtual ~DistributionSource();
        virtual attributes::CategoricalValueDistribution getPopulationDistribution() const = 0;
        virtual attributes::CategoricalValueDistribution getGroupDistribution(const std::vector<int>& members) const = 0;
        virtual bool isDirectOnly() const = 0;
        // The values in set order, "No value" (when present) moved last.
        std::vector<std::string> getValuesVec() const;

        attributes::ValueAnalysis valueAnalysis;
        std::set<std::string> values;
    };

    // A node counts for the values it holds.
    class DirectDistributionSource : public DistributionSource {
    public:
        using DistributionSource::DistributionSource;
        attributes::CategoricalValueDistribution getPopulationDistribution() const override;
        attributes::CategoricalValueDistribution getGroupDistribution(const std::vector<int>& members) const override;
        bool isDirectOnly() const override { return true; }
    };

    // A node counts for the values it holds and for those a neighbour among
    // the counted nodes holds (along the edge's direction).
    template <class G>
    class BatageljDistributionSource : public DistributionSource {
    public:
        BatageljDistributionSource(const CNodeSet& nodeset, const kvr::string_lowercase& attribute, const G& graph_)
            : DistributionSource(nodeset, attribute), graph(graph_)
        {
        }
        attributes::CategoricalValueDistribution getPopulationDistribution() const override;
        attributes::CategoricalValueDistribution getGroupDistribution(const std::vector<int>& members) const override;
        bool isDirectOnly() const override { return false; }

        const G& graph;
    };

    // One row per numeric attribute that has a value, one column per
    // measure value: Pearson correlations.
    struct CorrelationResults {
        std::vector<kvr::string_lowercase> attributes;
        CDenseGraphT<float, float> correlations;
    };

    explicit AttributeAnalysis(CReport& report_) : report(report_) {}

    // --- Groups, measures and correlations.

    // One group per capitalised value, ids in order of first appearance, and
    // a "No Value" group for the nodes without a value; none when the node
    // set lacks the attribute or has no nodes.
    void computeCategoricalAttributeGroups(const CNodeSet& nodeset, const kvr::string_lowercase& attribute,
                                           GroupMap& groups) const;
    // The node-level values of the script-requested measures on the node set.
    template <class M>
    void computeNodeLevelMeasures(CNetCache& cache, const kvr::NodeSetID& nodeset, const M& measures,
                                  MeasureValues& values) const;
    void computeCorrelations(CNetCache& cache, const CNodeSet& nodeset, const MeasureValues& values,
                             const std::vector<kvr::string_lowercase>& attributes, CorrelationResults& results) const;

    // The paragraph explaining the row colours (markup on HTML streams).
    void printDistributionDescription(OutStream& stream) const;

    // --- Categorical tables.
    void printCategorical(const CNodeSet& nodeset, const kvr::string_lowercase& attribute, const GroupMap& groups,
                          OutStream& stream) const;
    void printCategoricalSpread(const Graph& graph, const CNodeSet& nodeset, const kvr::string_lowercase& attribute,
                                const GroupMap& groups, OutStream& stream) const;
    void printCategorical(const DistributionSource& source, const GroupMap& groups, OutStream& stream) const;
    void printCategoricalHistogram(const CNodeSet& nodeset, const GroupMap& groups, OutStream& stream) const;
    void printCategoricalByCategorical(const GroupMap& rows, const GroupMap& columns, OutStream& stream) const;

    // --- Numeric attributes and measures.
    void printAttributeAnalysis(const Graph& graph, const CNodeSet& nodeset,
                                const std::vector<kvr::string_lowercase>& attributes, const GroupMap& groups,
                                OutStream& stream) const;
    void printContinuous(const CNodeSet& nodeset, const kvr::string_lowercase& attribute, const GroupMap& groups,
                         OutStream& stream) const;
    void printCategoricalByContinuous(const GroupMap& groups, const std::vector<float>& values,
                                      OutStream& stream) const;
    void printMeasureAnalysis(const Measure& measure, const std::vector<float>& values, const GroupMap& groups,
                              bool withInput, OutStream& stream) const;
    void printMeasureAnalysisDescription(OutStream& stream) const;
    void printContinuousStatisticsTable(const CNodeSet& nodeset, const std::vector<kvr::string_lowercase>& attributes,
                                        OutStream& stream) const;
    static void printContinuousStatisticsTableCells(const CNodeSet& nodeset,
                                                    const std::vector<kvr::string_lowercase>& attributes,
                                                    OutStream& stream);
    void printContinuousHistogramTable(const CNodeSet& nodeset, const std::vector<kvr::string_lowercase>& attributes,
                                       int bins, OutStream& stream) const;
    static void printContinuousHistogramTableCells(const CNodeSet& nodeset,
                                                   const std::vector<kvr::string_lowercase>& attributes, int bins,
                                                   OutStream& stream);
    template <class M>
    void printContinuousCorrelationTable(CNetCache& cache, const kvr::NodeSetID& nodeset, const M& measures,
                                         const std::vector<kvr::string_lowercase>& attributes, bool transposed,
                                         OutStream& stream) const;
    void printContinuousCorrelationTable(const MeasureValues& values, const CorrelationResults& results,
                                         OutStream& stream) const;
    void printContinuousCorrelationTableTransposed(const MeasureValues& values, const CorrelationResults& results,
                                                   OutStream& stream) const;
    void printContinuousCorrelationTableCsv(const MeasureValues& values, const CorrelationResults& results,
                                            MeasureKeyNames& names, OutStream& stream) const;

    // --- CSV files of one node set: "<dir><base>-<network>-<node set>-<table>.csv".
    template <class M>
    void printAttributeAnalysisCsv(const std::string& fileName, CNetCache& cache, const kvr::NodeSetID& nodeset,
                                   const M& measures, MeasureKeyNames& names) const;

    CReport& report;
    unsigned int maxGroups = 100;
    unsigned int minGroupSize = 4;
};

}  // namespace velk

namespace velk {
namespace reports {
extern template class color_text_by_value<velk::ContinuousAttributeValuesTest>;
extern template class color_text_by_value<velk::CategoricalAttributeValuesTest>;
}  // namespace reports
}  // namespace velk
