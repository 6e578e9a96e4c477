/*
 * Draws line charts that show how measure values change over the report's periods. A measure is
 * first resolved through the cache into its stored entries, and each entry's key then finds the
 * matching series in the dynamic values. A copy of the series row is scaled and added to a dataset
 * as one line, with the report's network ids as column labels. A section is opened after the
 * dataset is known to have rows, so a measure without data leaves no empty heading.
 */
#include "velk/reports/framework/trend_analysis_charts.h"

#include <algorithm>
#include <numeric>
#include <sstream>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/framework/unique_file_names.h"

namespace velk {

namespace {

using velk::reports::paragraph;

// The series' node map of the node set (ids compared ignoring case).
const dynamic::MeasureValues::NodeMap* findNodeMap(const dynamic::MeasureValues& values, const kvr::NodeSetID& id)
{
    // The entries are scanned one by one because the comparison ignores case. It looks at the id
    // text alone, and the first match wins.
    for (const auto& entry : values.nodeMaps)
        if (kvr::util::equalsNoCase(entry.first.id, id.id)) return &entry.second;
    return nullptr;
}

}  // namespace

TrendAnalysisCharts::TrendAnalysisCharts(CReportRankedEntity& report_, const dynamic::MeasureValues& values_)
    : report(report_), values(values_)
{
}

// Changes the row in place, so callers pass a copy of the stored series. With scales {2, 0, 4}, a
// row of 6, 5 and NOT_COMPUTED becomes 3, 5 and 0: a scale that is not positive leaves its value
// as it is.
void TrendAnalysisCharts::replaceMissingValuesAndScale(const std::vector<float>& scales, std::vector<float>& row)
{
    if (scales.size() != row.size()) throw kvr_exception("Vectors do not have equal length.");
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The marker must be tested before the division, because a scaled marker would no longer
        // equal NOT_COMPUTED and would be drawn as a value.
        if (row[i] == dynamic::NOT_COMPUTED)
            row[i] = 0;
        else if (scales[i] > 0)
            row[i] /= scales[i];
    }
}

std::string TrendAnalysisCharts::chartFileName(const std::string& identifier) const
{
    // The identifier carries graph and node-set ids from the data; only the
    // report's own file name may name folders.
    return report.uniqueFileName(
        reports::idOwner({"trend", identifier}),
        report.getReport().fileName + "-" + sanitizeFileNamePart(identifier) + "-overtime.png");
}

reports::LineChartParameters TrendAnalysisCharts::parameters(const std::string& yAxisTitle,
                                                             const std::string& identifier) const
{
    reports::LineChartParameters result;
    result.xAxisTitle = "Period";
    result.yAxisTitle = yAxisTitle;
    result.width = 800;
    result.height = 500;
    // This asks the report for a file name, so the chart methods build their parameters after the
    // check for an empty dataset.
    result.fileName = chartFileName(identifier);
    return result;
}

// Graph measures are searched before network measures, so a key present in both gives the graph
// series. The pointer leads into the stored values, and null means that there is no series.
const dynamic::ScalarMeasureValue* TrendAnalysisCharts::findGraphLevel(const velk::Measure& key) const
{
    const dynamic::MeasureKey wanted(key);
    auto found = values.graphMeasures.find(wanted);
    if (found != values.graphMeasures.end()) return &found->second;
    found = values.networkMeasures.find(wanted);
    if (found != values.networkMeasures.end()) return &found->second;
    return nullptr;
}

// ---------------------------------------------------------------- graph level

void TrendAnalysisCharts::addGraphLevelMeasureToDataset(CNetCache& cache, const MeasureKey& key,
                                                        reports::CategoryDataset& dataset)
{
    std::vector<INetCache::StorePosition> results;
    // A result other than 1 adds nothing to the dataset. On success there may be several entries,
    // and each one with a series becomes a line.
    if (cache.getOrComputeMeasure(key, results) != 1) return;
    for (INetCache::StorePosition result : results) {
        if (!result->second.hasGraphLevel()) continue;
        const dynamic::ScalarMeasureValue* series = findGraphLevel(result->first);
        if (series == nullptr || series->rows.empty()) continue;
        // A graph-level series is read from its first row. The row is copied because scaling would
        // otherwise alter the stored values and be applied again by the next chart.
        std::vector<float> row = series->rows.front();
        replaceMissingValuesAndScale(series->scales, row);
        // All lines belong to the same measure here, so the inputs are what tells them apart in
        // the legend.
        dataset.add(velk::getMeasureInputs(result->first), row);
    }
}

void TrendAnalysisCharts::createGraphLevelTrendChart(CNetCache& cache, const std::string& title,
                                                     const MeasureKey& key, utils::OutStream& stream)
{
    reports::CategoryDataset dataset;
    addGraphLevelMeasureToDataset(cache, key, dataset);
    if (dataset.rowKeys.empty()) return;
    // The labels go with the row values by position, so the series must follow the order of the
    // report's networks.
    dataset.columnKeys = report.getNetworkIds();
    const reports::LineChartParameters chart =
        parameters(report.getMeasureName(key), velk::createMeasureIdentifierString(key, true));
    reports::start_section_without_indent section(title, stream);
    paragraph(stream, report.getMeasureDescription(key));
    report.createHtmlLineChart(dataset, chart, stream);
}

void TrendAnalysisCharts::createGraphLevelTrendCharts(CNetCache& cache, const MeasureVec& measures,
                                                      utils::OutStream& stream)
{
    for (const velk::Measure& measure : measures)
        createGraphLevelTrendChart(cache, report.getMeasureName(measure), MeasureKey(measure), stream);
}

void TrendAnalysisCharts::createGraphLevelTrendChart(CNetCache& cache, const std::string& title,
                                                     const std::string& description, const MeasureVec& measures,
                                                     utils::OutStream& stream)
{
    // This overload puts several measures into one chart, so the lines are named after the
    // measures and not after their inputs.
    reports::CategoryDataset dataset;
    for (const velk::Measure& measure : measures) {
        std::vector<INetCache::StorePosition> results;
        // A measure that fails is skipped, and the others are still drawn.
        if (cache.getOrComputeMeasure(MeasureKey(measure), results) != 1) continue;
        for (INetCache::StorePosition result : results) {
            if (!result->second.hasGraphLevel()) continue;
            const dynamic::ScalarMeasureValue* series = findGraphLevel(result->first);
            if (series == nullptr || series->rows.empty()) continue;
            std::vector<float> row = series->rows.front();
            replaceMissingValuesAndScale(series->scales, row);
            std::string name = report.getMeasureName(result->first);
            // Entries of one measure share its name, so the inputs are appended when there is more
            // than one. The count covers all entries, including those skipped for lack of a
            // series.
            if (results.size() > 1) {
                std::ostringstream inputs;
                velk::appendGraphsAndNodesets(result->first, AppendOptions(" ", ", ", ""), inputs);
                name += inputs.str();
            }
            dataset.add(name, row);
        }
    }
    if (dataset.rowKeys.empty()) return;
    dataset.columnKeys = report.getNetworkIds();
    // No single measure key stands for the whole chart, so the title serves as the identifier for
    // its file name.
    const reports::LineChartParameters chart = parameters("Value", title);
    reports::start_section_without_indent section(title, stream);
    paragraph(stream, description);
    report.createHtmlLineChart(dataset, chart, stream);
}

// ---------------------------------------------------------------- node level

void TrendAnalysisCharts::createNodeLevelTrendChart(CNetCache& cache, const std::string& title,
                                                    netcache::Entry result, utils::OutStream& stream)
{
    // A chart needs a node-level value, its node set in the current network, a node map and a
    // stored series. If one of them is missing, the method returns before printing.
    const MeasureValue& value = result->second;
    if (!value.isNodeLevel) return;
    const auto nodeset = cache.net().getNodeSet(value.nodeset, false);
    if (nodeset == cache.net().nodeSets.end()) return;
    const dynamic::MeasureValues::NodeMap* map = findNodeMap(values, value.nodeset);
    if (map == nullptr) return;
    const auto series = values.nodeMeasures.find(dynamic::MeasureKey(result->first));
    if (series == values.nodeMeasures.end()) return;

    // The five highest values of the network being reported, ties in node order.
    const std::size_t count = std::min(value.nodeLevel.size(), nodeset->nodeIds.size());
    // Holds node positions, not values. The count is the smaller of the two sizes, so each
    // position is valid both in the values and in the node ids.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // For the values 3, 9, 3, 7, 1, 8 the order becomes 1, 5, 3, 0, 2, 4, and the cut to five
    // drops node 4. The stable sort keeps node 0 ahead of node 2, which has the same value.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return value.nodeLevel[static_cast<std::size_t>(a)] >
                                                value.nodeLevel[static_cast<std::size_t>(b)]; });
    if (order.size() > 5) order.resize(5);

    reports::CategoryDataset dataset;
    for (int node : order) {
        // The series has its own row numbering, so the node's position cannot be used directly;
        // its id, in lower case, leads to the row.
        const auto row = map->rowOfId.find(kvr::util::toLower(nodeset->nodeIds[static_cast<std::size_t>(node)]));
        // A node without a usable row is left out and not replaced by the next highest, so a chart
        // can have fewer than five lines.
        if (row == map->rowOfId.end() || row->second < 0 ||
            static_cast<std::size_t>(row->second) >= series->second.rows.size())
            continue;
        std::vector<float> line = series->second.rows[static_cast<std::size_t>(row->second)];
        replaceMissingValuesAndScale(series->second.scales, line);
        dataset.add(nodeset->getNodeName(node), line);
    }
    if (dataset.rowKeys.empty()) return;
    dataset.columnKeys = report.getNetworkIds();
    const reports::LineChartParameters chart =
        parameters("Value", velk::createMeasureIdentifierString(result->first, true));
    reports::start_section_without_indent section(title, stream);
    paragraph(stream, report.getMeasureDescription(result->first));
    // Charts for different inputs of one measure carry the same title, so the printed input is
    // what distinguishes them.
    report.printMeasureInput(result->first, stream);
    report.createHtmlLineChart(dataset, chart, stream);
}

void TrendAnalysisCharts::createNodeLevelTrendCharts(CNetCache& cache, const MeasureVec& measures,
                                                     utils::OutStream& stream)
{
    for (const velk::Measure& measure : measures) {
        std::vector<INetCache::StorePosition> results;
        if (cache.getOrComputeMeasure(MeasureKey(measure), results) != 1) continue;
        const std::string title = report.getMeasureName(measure);
        // One measure can resolve to several entries; each gets its own chart, as the nodes may
        // come from different node sets.
        for (INetCache::StorePosition result : results) createNodeLevelTrendChart(cache, title, result, stream);
    }
}

}  // namespace velk
