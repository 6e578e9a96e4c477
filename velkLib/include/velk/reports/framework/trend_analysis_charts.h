#pragma once
// Line charts of how measures move over a series of networks (time
// periods): one chart per graph-level measure with a line per input, and one
// chart per node-level result with a line for each of the five nodes that
// score highest in the network being reported. The values come from what a
// report collected over the series; the charts go through the report's
// chart operation, which draws only into HTML streams.

#include <string>
#include <vector>

#include "kelvra/streams/out_stream.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/ranked_entity.h"

namespace velk {

class TrendAnalysisCharts {
public:
    using MeasureVec = CReportRankedEntity::MeasureVec;

    // Both are borrowed and must outlive the builder.
    TrendAnalysisCharts(CReportRankedEntity& report, const dynamic::MeasureValues& values);

    // In place: a NOT_COMPUTED value becomes 0, any other value is divided by
    // its scale when that is positive. Throws "Vectors do not have equal
    // length." when the rows differ in length.
    static void replaceMissingValuesAndScale(const std::vector<float>& scales, std::vector<float>& values);

    // One series per graph-level result of the key that the collected
    // values hold, named after the result's inputs.
    void addGraphLevelMeasureToDataset(CNetCache& cache, const MeasureKey& key, reports::CategoryDataset& dataset);
    void createGraphLevelTrendChart(CNetCache& cache, const std::string& title, const MeasureKey& key,
                                    utils::OutStream& stream);
    void createGraphLevelTrendCharts(CNetCache& cache, const MeasureVec& measures, utils::OutStream& stream);
    // Several graph-level measures in one chart.
    void createGraphLevelTrendChart(CNetCache& cache, const std::string& title, const std::string& description,
                                    const MeasureVec& measures, utils::OutStream& stream);

    // The top five nodes of one node-level result of the cache.
    void createNodeLevelTrendChart(CNetCache& cache, const std::string& title, netcache::Entry result,
                                   utils::OutStream& stream);
    void createNodeLevelTrendCharts(CNetCache& cache, const MeasureVec& measures, utils::OutStream& stream);

    // The chart file name for an identifier text: the report entry's file
    // name, "-", the text made safe for a file name, "-overtime.png".
    std::string chartFileName(const std::string& identifier) const;

private:
    // The row of unscaled values and the row of scales of a graph-level key;
    // null when the series does not hold the key.
    const dynamic::ScalarMeasureValue* findGraphLevel(const velk::Measure& key) const;
    reports::LineChartParameters parameters(const std::string& yAxisTitle, const std::string& identifier) const;

    CReportRankedEntity& report;
    const dynamic::MeasureValues& values;
};

}  // namespace velk
