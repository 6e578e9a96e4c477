#pragma once
// The statistical network monitoring report: network-level values (density,
// mean betweenness, mean closeness) over a series of networks, standardised
// against the first (in-control) networks, drawn as Shewhart X-bar charts
// with a control line and as CUSUM charts of upward and downward shifts,
// each with its table. One report over all networks, written at close.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/streams/out_stream.h"
#include "velk/reports/key_entity/velkreports_key_change.h"

namespace StatisticalNetworkMonitoring {

// The standard normal quantile of 1 - risk/2; throws "Could not compute the
// inverse CDF of the normal distribution: risk is outside of [0,1]".
float getShewhartControlLine(float risk);
// Standardises the values by the mean and population deviation of the
// first `controlNetworks` (all 0 when that deviation is 0); throws "More
// control networks than total networks." unless the count, taken as
// unsigned, is below the number of values.
void computeZValues(int controlNetworks, std::vector<float>& values);
// Upper and lower CUSUM sums with reference value shift/2; a sum stops after
// the entry that first exceeds the decision interval.
void computeCusumValues(const std::vector<float>& z, float shift, float decisionInterval, std::vector<float>& lower,
                        std::vector<float>& upper);

}  // namespace StatisticalNetworkMonitoring

class CReportStatisticalNetworkMonitoring : public CReportKeyChange {
public:
    using OutStream = velk::utils::OutStream;
    using Graph = Network::Graph;

    struct MeasureResult {
        bool computed = false;
        float value = 0;
    };
    using ResultMap = std::map<velk::Measure, MeasureResult>;
    using Series = std::vector<std::vector<float> >;

    CReportStatisticalNetworkMonitoring(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportStatisticalNetworkMonitoring() override;

    std::string getReportName() const override { return "statisticalNetworkMonitoring"; }
    // The values are computed by the report itself.
    void getMeasures(MeasureSet& measures) const override;
    using CReportKeyChange::close;
    void close() override;
    int getNumberOfNetworks() const override { return static_cast<int>(results.size()); }

    // The values of one network's graph, one entry per requested measure.
    void computeMeasures(const Graph& graph, ResultMap& map) const;
    void printReport(OutStream& stream);
    void printParameters(OutStream& stream);
    // What the charts leave out: their control limits, the CUSUM's stop, and
    // which element's control-network count the charts use.
    void printChartNotes(OutStream& stream);
    void printShewhartMeasureChart(const std::string& title, const std::string& measureId, OutStream& stream);
    void printCusumMeasureChart(const std::string& title, const std::string& measureId, OutStream& stream);
    void computeZValues(const std::string& measureId, std::vector<float>& z);
    void computeShewhartChartValues(const std::string& measureId, std::vector<float>& z, Series& series);
    void computeCusumChartValues(const std::string& measureId, std::vector<float>& z, Series& series);
    static float computeNodeLevelResult(const std::vector<float>& values);
    float getShewhartControlLine() const;
    // The series with no point where the measure has no value (null in the
    // chart, as N/A in the table).
    Series withoutUncomputed(const std::string& measureId, const Series& series) const;
    void printMeasureChart(const std::string& chartName, const std::string& title, const std::string& yAxisTitle,
                           const std::vector<std::string>& names, const Series& series, float lineValue,
                           OutStream& stream);
    void printMeasureTable(const std::string& measureId, const std::vector<float>& z,
                           const std::vector<std::string>& names, const Series& series, OutStream& stream);
    void printMeasureInputs(OutStream& stream);

    const std::set<velk::Measure>& getRequestedMeasures() const { return measures; }
    const kvr::GraphID& getMatrix() const { return matrix; }
    bool hasShewhart() const { return shewhart; }
    bool hasCusum() const { return cusum; }
    int getNumberOfControlNetworks() const { return numberOfControlNetworks; }
    float getRiskLevel() const { return riskLevel; }
    float getStandardizedChange() const { return standardizedChange; }
    float getDecisionInterval() const { return decisionInterval; }
    const std::vector<std::string>& getNetworkNames() const { return networkNames; }
    const std::vector<ResultMap>& getResults() const { return results; }

protected:
    using CReportKeyChange::computeMeasures;
    using CReportKeyChange::init;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportKeyChange::appendText;
    void appendText(CNetCache& cache, OutStream& stream) override;
    using CReportKeyChange::appendMultiText;
    void appendMultiText(NetCacheVec& caches, OutStream& stream) override;

    std::set<velk::Measure> measures;
    kvr::GraphID matrix{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()};
    bool shewhart = false;
    bool cusum = false;
    int numberOfControlNetworks = 0;
    // The Shewhart element's own count; the CUSUM's, parsed after it, is the
    // one both charts use.
    int shewhartControlNetworks = 0;
    float riskLevel = 0;
    float standardizedChange = 0;
    float decisionInterval = 0;
    std::vector<std::string> networkNames;
    std::vector<ResultMap> results;
};
