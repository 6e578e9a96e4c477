/*
 * Standardizes measures of a series of networks against the first few, which serve as the
 * in-control baseline, and prints the outcome as Shewhart and CUSUM charts and tables.
 * parseParameters has to run before init, which computes just the measures collected there. Each
 * init call appends one network to networkNames and results, and index i means the same network in
 * both. Printing waits for close, since the z-values need the results of the whole series. From
 * there printReport turns results into z-values, these into chart series, and passes both on to
 * the chart and table writers.
 */
#include "velk/reports/statistics/velkreports_statistical_network_monitoring.h"

#include <algorithm>
#include <limits>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "pellan_utils/threads.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/script/velk_script.h"
#include "velk/statistics/distributions.h"

#include <tinyxml.h>

using velk::utils::OutStream;

// ---------------------------------------------------------------- the arithmetic

namespace StatisticalNetworkMonitoring {

// Gives the distance from zero, in standard deviations, at which the two Shewhart limits lie. The
// risk is split evenly over both tails, so the upper limit is the normal quantile at 1 - risk / 2.
// A risk of 0.05 gives p = 0.975 and q = 0.025 and a result of about 1.96; a risk of 1 gives p =
// 0.5 and a limit of 0.
float getShewhartControlLine(float risk)
{
    if (risk < 0 || risk > 1)
        throw kvr_exception("Could not compute the inverse CDF of the normal distribution: risk is outside of [0,1]");
    double p = static_cast<double>(risk) * -0.5 + 1;
    // dinvnr takes the probability and its complement by pointer, so both have to be named
    // variables.
    double q = 1 - p;
    return static_cast<float>(kvr::random::dinvnr(&p, &q));
}

// Replaces each value in place by its distance from the control mean in units of the control
// deviation. Mean and deviation come from the first controlNetworks entries alone, but those
// entries are standardized too. With a control mean of 10 and a deviation of 2, a value of 14
// becomes 2 and a value of 9 becomes -0.5.
void computeZValues(int controlNetworks, std::vector<float>& values)
{
    // The cast turns a negative count into a very large one, so this single test refuses it as
    // well. A count equal to the number of values is also refused: at least one network must lie
    // beyond the control range. Passing the test keeps the iterator range below inside the vector.
    if (static_cast<unsigned>(controlNetworks) >= values.size())
        throw kvr_exception("More control networks than total networks.");
    CStatisticsT<float> control;
    control.compute(values.cbegin(), values.cbegin() + controlNetworks);
    const double mean = control.mean;
    const double deviation = control.stdDev;
    // Equal control values have a deviation of 0, and dividing by it would give infinity or NaN,
    // so all z-values are set to 0 in that case.
    for (float& value : values) value = deviation == 0 ? 0.0f : static_cast<float>((value - mean) / deviation);
}

// Runs two one-sided sums over z, upper for rises and lower for drops, both kept at zero or above.
// Each stops by itself after the first sum greater than decisionInterval, and that sum is still
// stored, so the results can differ in length and be shorter than z. With shift 1, interval 4 and
// z = 0, 2, 3, 1, 5, upper becomes 0, 1.5, 4, 4.5 and ends there, because 4 does not exceed 4,
// while lower is 0 five times.
void computeCusumValues(const std::vector<float>& z, float shift, float decisionInterval, std::vector<float>& lower,
                        std::vector<float>& upper)
{
    lower.clear();
    upper.clear();
    // Half the shift is taken off at each step, so z-values closer to zero than k shrink a sum
    // instead of building it up.
    const float k = shift * 0.5f;
    float high = 0;
    float low = 0;
    bool upperActive = true;
    bool lowerActive = true;
    for (const float value : z) {
        if (upperActive) {
            high = std::max(0.0f, high + value - k);
            upper.push_back(high);
            if (high > decisionInterval) upperActive = false;
        }
        if (lowerActive) {
            // The value is subtracted, so a drop adds to this sum: with k = 0.5, a z-value of -2
            // raises it by 1.5.
            low = std::max(0.0f, low - value - k);
            lower.push_back(low);
            if (low > decisionInterval) lowerActive = false;
        }
    }
}

}  // namespace StatisticalNetworkMonitoring

// ---------------------------------------------------------------- the report

namespace {

// The measures computeMeasures knows; any other id stays not computed.
bool snmSupported(const std::string& id)
{
    return id == "density" || id == "betweennessCentrality" || id == "closenessCentrality";
}

// Shared by the log line in parseParameters and the paragraph in printReport, so both say the
// same.
std::string snmUnsupportedNote(const std::string& id)
{
    return "This report computes only the measures density, betweennessCentrality and closenessCentrality; "
           "the requested measure " +
           id + " is not among them, so its values are N/A.";
}

}  // namespace

CReportStatisticalNetworkMonitoring::CReportStatisticalNetworkMonitoring(const CMeasureScript& measureScript_,
                                                                         const CVelkScript& velkScript_)
    : CReportKeyChange(measureScript_, velkScript_)
{
}

CReportStatisticalNetworkMonitoring::~CReportStatisticalNetworkMonitoring() = default;

// Leaves the set untouched, since init computes the values itself through computeMeasures.
void CReportStatisticalNetworkMonitoring::getMeasures(MeasureSet&) const {}

// The measures list is required. The matrix, shewhart and cusum elements are optional, and the
// presence of either chart element switches that chart on, so both can be active in one report.
void CReportStatisticalNetworkMonitoring::parseParameters()
{
    using kvr::xml::Attribute;
    const TiXmlElement* list = getParameter("measures", true);
    for (const TiXmlElement* child = list->FirstChildElement("measure"); child != nullptr;
         child = child->NextSiblingElement("measure"))
        measures.insert(velk::Measure(Attribute(child, "id", true)));
    // An unsupported id is logged but stays in measures, so it still gets its own table, with N/A
    // as its values.
    for (const velk::Measure& measure : measures)
        if (!snmSupported(measure.id)) getVelkScript().getLog().printLine(snmUnsupportedNote(measure.id));
    // An empty matrix.id is what init and printMeasureInputs take to mean the entire meta-network,
    // so an id is required once the element is present.
    if (const TiXmlElement* element = getParameter("matrix", false))
        matrix.id = kvr::string_lowercase(Attribute(element, "id", true));
    if (const TiXmlElement* element = getParameter("shewhart", false)) {
        shewhart = true;
        riskLevel = static_cast<float>(kvr::util::toDouble(Attribute(element, "riskLevel", true)));
        numberOfControlNetworks = kvr::util::toInt(Attribute(element, "numberOfControlNetworks", true));
        // Kept apart because a cusum element overwrites numberOfControlNetworks below;
        // printChartNotes compares the two counts and tells the reader which one was used.
        shewhartControlNetworks = numberOfControlNetworks;
    }
    if (const TiXmlElement* element = getParameter("cusum", false)) {
        cusum = true;
        // This count replaces the Shewhart one when both elements are given. With 3 there and 5
        // here, both charts are standardized over networks 1-5.
        numberOfControlNetworks = kvr::util::toInt(Attribute(element, "numberOfControlNetworks", true));
        standardizedChange = static_cast<float>(kvr::util::toDouble(Attribute(element, "standardizedChange", true)));
        decisionInterval = static_cast<float>(kvr::util::toDouble(Attribute(element, "decisionInterval", true)));
    }
}

// Adds one network to the series. An entry is pushed even when the chosen matrix does not occur in
// this network: its map is then empty, the table prints N/A, and later networks keep their place
// beside networkNames.
void CReportStatisticalNetworkMonitoring::init(CNetCache& cache)
{
    CReportKeyChange::init(cache);
    networkNames.push_back(cache.net().id);
    ResultMap map;
    const Network& network = cache.net();
    if (!matrix.id.empty()) {
        const auto found = network.getGraph(matrix, false);
        if (found != network.graphs.end()) computeMeasures(*found, map);
    } else {
        // With no matrix chosen, the graphs of the network are first merged into one. The merged
        // graph is local, as just the computed numbers are kept.
        Graph combined;
        kvr::netalgs::createMetaMatrix(network, kvr::graphalgs::UNION_SUM, combined);
        computeMeasures(combined, map);
    }
    results.push_back(map);
}

// Reduces per-node values to their mean, so that betweenness and closeness give one number per
// network, as density does.
float CReportStatisticalNetworkMonitoring::computeNodeLevelResult(const std::vector<float>& values)
{
    return static_cast<float>(CStatisticsT<float>(values).mean);
}

// Fills one entry per requested measure. The entry is reset first and marked computed only where a
// value is stored, so an unsupported id or a refused graph leaves it unmarked, which the table
// shows as N/A.
void CReportStatisticalNetworkMonitoring::computeMeasures(const Graph& graph, ResultMap& map) const
{
    for (const velk::Measure& measure : measures) {
        MeasureResult& entry = map[measure];
        entry = MeasureResult();
        const bool betweenness = measure.id == "betweennessCentrality";
        if (betweenness || measure.id == "closenessCentrality") {
            kvr::parallel::graphmeasures::GeodesicInput<Graph> input;
            input.graph = &graph;
            input.radius = 0;
            input.inverted = false;
            // Link weights are taken into account only when the graph is not binary.
            input.weighted = !kvr::graphmeasures::binary(graph);
            input.betweenness = true;
            velk::LongWorkLines lines(progressListener);
            longWork(lines, getMeasureName(measure)).applyTo(input);
            // Asks for at least one thread, even if the processor count comes back as 0.
            const int threads = std::max(1, static_cast<int>(pellan_utils::threads::NProcessors()));
            kvr::parallel::graphmeasures::GeodesicResult<float> result;
            // A graph the pass refuses (not square, no nodes) leaves the
            // value not computed.
            if (!kvr::parallel::graphmeasures::geodesicMeasures(input, threads, result)) continue;
            entry.computed = true;
            // The result has separate per-node lists for both centralities; the one that matches
            // the requested measure is averaged.
            entry.value = computeNodeLevelResult(betweenness ? result.betweenness.values : result.closeness.values);
        } else if (measure.id == "density") {
            double edges = 0;
            double maximum = 0;
            entry.computed = true;
            entry.value = static_cast<float>(kvr::graphmeasures::density(graph, edges, maximum));
        }
    }
}

// This hook and the next one print nothing, because the page covers all networks together and is
// written once, from close.
void CReportStatisticalNetworkMonitoring::appendText(CNetCache&, OutStream&) {}

void CReportStatisticalNetworkMonitoring::appendMultiText(NetCacheVec&, OutStream&) {}

// Writes the report once for each requested HTML or text format and passes over other formats. It
// must run after the last init call, since a network added later would be absent from the z-values
// and the charts.
void CReportStatisticalNetworkMonitoring::close()
{
    try {
        for (kvr::EFileType format : getReport().formats) {
            if (format == kvr::HTML)
                printReport(htmlStream);
            else if (format == kvr::TEXT)
                printReport(textStream);
        }
    } catch (...) {
        // The streams end with what was written; the failure still reaches
        // the caller.
        CReport::close();
        throw;
    }
    // The key-change base's close would print its own body as well.
    CReport::close();
}

void CReportStatisticalNetworkMonitoring::printReport(OutStream& stream)
{
    appendTitle(velk::utils::createCommaSeparatedString(networkNames.cbegin(), networkNames.cend(), 10), stream);
    stream.incrementIndent(1);
    printParameters(stream);
    for (const velk::Measure& measure : measures) {
        if (snmSupported(measure.id)) continue;
        stream.printParagraph(OutStream::Paragraph(80, snmUnsupportedNote(measure.id)));
        stream.endOfLine();
    }
    // The charts need at least one network beyond the control range: 5 control networks out of 5
    // print the refusal below, 5 out of 6 print the charts. Testing here gives the reader a
    // sentence instead of the exception that computeZValues throws when there are too few values.
    const int count = getNumberOfNetworks();
    if (numberOfControlNetworks < count) {
        printChartNotes(stream);
        if (shewhart) {
            for (const velk::Measure& measure : measures)
                printShewhartMeasureChart("Shewhart X-bar (" + getMeasureName(measure.id) + ")", measure.id, stream);
            stream.endOfLine();
        }
        if (cusum) {
            for (const velk::Measure& measure : measures)
                printCusumMeasureChart("Cumulative Sum (CUSUM) chart (" + getMeasureName(measure.id) + ")",
                                       measure.id, stream);
            stream.endOfLine();
        }
    } else {
        stream.printParagraph(OutStream::Paragraph(
            80, "The number of in-control networks is " + std::to_string(numberOfControlNetworks) +
                    ", and there are only " + std::to_string(count) + " networks.\nThe report cannot be run.\n"));
        stream.endOfLine();
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportStatisticalNetworkMonitoring::printParameters(OutStream& stream)
{
    const std::string start = "This report shows the change over time of potentially normally distributed "
                              "network-level measures, using the ";
    // The text counts networks from 1 while results is indexed from 0, so "networks 1-5" are the
    // entries 0 to 4.
    const std::string control =
        "Normal network behavior is standardized over networks 1-" + kvr::util::toString(numberOfControlNetworks);
    // With both charts active, this header describes the Shewhart chart, and the CUSUM settings
    // follow in printChartNotes.
    if (shewhart) {
        stream.printParagraph(OutStream::Paragraph(80, start + "Shewhart X-bar control chart."));
        stream.printLine(control);
        stream.printLine("Upper and lower control limits are set to the false alarm probability of " +
                         kvr::util::toString(riskLevel));
    } else if (cusum) {
        stream.printParagraph(OutStream::Paragraph(80, start + "Cumulative Sum (CUSUM) chart."));
        stream.printLine(control);
        stream.printLine("Standard change for which the report is optimized: " +
                         kvr::util::toString(standardizedChange));
        stream.printLine("Decision interval: " + kvr::util::toString(decisionInterval));
    } else {
        stream.printParagraph(OutStream::Paragraph(80, std::string()));
    }
}

// Gives the limits as text, so that the reader can compare the table values with them. It is
// called only when the charts can be printed, and the parts for the two charts are joined by a
// semicolon when both are active.
void CReportStatisticalNetworkMonitoring::printChartNotes(OutStream& stream)
{
    if (!shewhart && !cusum) return;
    std::string note = "The charts draw no control line: ";
    if (shewhart) note += "the Shewhart limits are \u00b1" + kvr::util::toString(getShewhartControlLine());
    if (cusum) {
        if (shewhart) note += "; ";
        note += "the CUSUM decision interval is " + kvr::util::toString(decisionInterval) + " for a change of " +
                kvr::util::toString(standardizedChange) + "; a CUSUM series ends where it first passes the interval";
    }
    stream.printParagraph(OutStream::Paragraph(80, note + "."));
    if (shewhart && cusum && shewhartControlNetworks != numberOfControlNetworks)
        stream.printParagraph(OutStream::Paragraph(
            80, "The Shewhart and CUSUM parameters give different numbers of control networks (" +
                    std::to_string(shewhartControlNetworks) + " and " + std::to_string(numberOfControlNetworks) +
                    "); the CUSUM's, " + std::to_string(numberOfControlNetworks) + ", serves both charts."));
}

// Collects one measure over all networks and standardizes it. A network with no computed value
// keeps 0, so that z stays aligned with networkNames; the callers consult the computed mark again
// before showing that position as a z-value.
void CReportStatisticalNetworkMonitoring::computeZValues(const std::string& measureId, std::vector<float>& z)
{
    const velk::Measure key(measureId);
    z.assign(results.size(), 0.0f);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const MeasureResult& entry = results[i][key];
        if (entry.computed) z[i] = entry.value;
    }
    // The namespace has to be spelled out, because the member function of the same name hides the
    // free one.
    StatisticalNetworkMonitoring::computeZValues(numberOfControlNetworks, z);
}

// A Shewhart chart plots the z-values themselves, so the single series is a copy of z. The caller
// also gets z on its own for the Z-Value row of the table.
void CReportStatisticalNetworkMonitoring::computeShewhartChartValues(const std::string& measureId,
                                                                     std::vector<float>& z, Series& series)
{
    computeZValues(measureId, z);
    series.assign(1, z);
}

void CReportStatisticalNetworkMonitoring::computeCusumChartValues(const std::string& measureId,
                                                                  std::vector<float>& z, Series& series)
{
    computeZValues(measureId, z);
    std::vector<float> lower;
    std::vector<float> upper;
    StatisticalNetworkMonitoring::computeCusumValues(z, standardizedChange, decisionInterval, lower, upper);
    // The rising sum comes first, to match the names "Increase" and "Decrease" that
    // printCusumMeasureChart pairs with the series by position.
    series = {upper, lower};
}

float CReportStatisticalNetworkMonitoring::getShewhartControlLine() const
{
    return StatisticalNetworkMonitoring::getShewhartControlLine(riskLevel);
}

// The chart receives a copy of the series in which uncomputed networks are blanked, while the
// table receives the series as computed.
void CReportStatisticalNetworkMonitoring::printShewhartMeasureChart(const std::string& title,
                                                                    const std::string& measureId, OutStream& stream)
{
    std::vector<float> z;
    Series series;
    computeShewhartChartValues(measureId, z, series);
    const std::string name = getMeasureName(measureId);
    const std::vector<std::string> names{name};
    printMeasureChart(velk::sanitizeFileNamePart(measureId) + "-shewhart-" +
                          velk::sanitizeFileNamePart(matrix.id.c_str()),
                      title, name, names, withoutUncomputed(measureId, series), getShewhartControlLine(), stream);
    printMeasureTable(measureId, z, names, series, stream);
    printMeasureInputs(stream);
}

void CReportStatisticalNetworkMonitoring::printCusumMeasureChart(const std::string& title,
                                                                 const std::string& measureId, OutStream& stream)
{
    std::vector<float> z;
    Series series;
    computeCusumChartValues(measureId, z, series);
    // Both sums are zero or above, so the one positive limit, decisionInterval, applies to the
    // decrease series as well.
    const std::vector<std::string> names{"Increase", "Decrease"};
    printMeasureChart(velk::sanitizeFileNamePart(measureId) + "-cusum-" +
                          velk::sanitizeFileNamePart(matrix.id.c_str()),
                      title, "CUSUM Statistic", names, series, decisionInterval, stream);
    printMeasureTable(measureId, z, names, series, stream);
    printMeasureInputs(stream);
}

// Returns a copy in which the positions of uncomputed networks hold NaN, so that a missing value
// cannot be taken for a z-value of 0. The lookup uses find because the method is const and must
// not add entries to results.
CReportStatisticalNetworkMonitoring::Series CReportStatisticalNetworkMonitoring::withoutUncomputed(
    const std::string& measureId, const Series& series) const
{
    const velk::Measure key(measureId);
    Series out = series;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto entry = results[i].find(key);
        if (entry != results[i].end() && entry->second.computed) continue;
        // A series may be shorter than the list of networks, so the index is checked against each
        // one.
        for (auto& values : out)
            if (i < values.size()) values[i] = std::numeric_limits<float>::quiet_NaN();
    }
    return out;
}

// Each series becomes a row of the dataset and each network a column. A series without a matching
// name gets an empty one, and with no series at all nothing is drawn.
void CReportStatisticalNetworkMonitoring::printMeasureChart(const std::string& chartName, const std::string& title,
                                                            const std::string& yAxisTitle,
                                                            const std::vector<std::string>& names,
                                                            const Series& series, float lineValue, OutStream& stream)
{
    if (series.empty()) return;
    velk::reports::CategoryDataset dataset;
    dataset.columnKeys = networkNames;
    for (std::size_t i = 0; i < series.size(); ++i) {
        dataset.rowKeys.push_back(i < names.size() ? names[i] : std::string());
        dataset.values.push_back(series[i]);
    }
    velk::reports::LineChartParameters parameters;
    parameters.title = title;
    parameters.xAxisTitle = "network";
    parameters.yAxisTitle = yAxisTitle;
    parameters.annotation = lineValue;
    parameters.width = 800;
    parameters.height = 500;
    // The chart name holds the measure, the chart type and the matrix, which keeps the images of
    // one report apart from each other.
    parameters.fileName = getReport().fileName + "-" + chartName + ".png";
    createHtmlLineChart(dataset, parameters, stream);
}

// Lays out one label column and one column per network. The rows are the raw values, the z-values
// and then the chart series; the first two print N/A for an uncomputed network.
void CReportStatisticalNetworkMonitoring::printMeasureTable(const std::string& measureId, const std::vector<float>& z,
                                                            const std::vector<std::string>& names,
                                                            const Series& series, OutStream& stream)
{
    const velk::Measure key(measureId);
    stream.incrementIndent(1);
    stream.columns("20");
    for (std::size_t i = 0; i < results.size(); ++i) stream.addColumns("15");
    // The empty string fills the corner above the row labels, so that the first network name lands
    // over the first value.
    stream << std::string();
    for (const std::string& name : networkNames) stream.printTitle(OutStream::Title(name, 1));
    stream.endOfLine();
    stream << "Value";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const MeasureResult& entry = results[i][key];
        if (entry.computed)
            stream.printDecimal(entry.value);
        else
            stream << "N/A";
    }
    stream.endOfLine();
    stream << "Z-Value";
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i][key].computed && i < z.size())
            stream.printDecimal(z[i]);
        else
            stream << "N/A";
    }
    stream.endOfLine();
    for (std::size_t s = 0; s < series.size(); ++s) {
        stream << (s < names.size() ? names[s] : std::string());
        // A CUSUM row ends with the sum that passed the interval, so it can have fewer cells than
        // the rows above it.
        for (const float value : series[s]) stream.printDecimal(value);
        stream.endOfLine();
    }
    stream.decrementIndent(1);
    // The input paragraph that follows is no table row.
    stream.clearColumns();
}

void CReportStatisticalNetworkMonitoring::printMeasureInputs(OutStream& stream)
{
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(
        80, matrix.id.empty() ? std::string("Input network: Entire meta-network")
                              : "Input network: " + std::string(matrix.id.c_str())));
    stream.endOfLine();
    stream.decrementIndent(1);
}
