/*
 * Sets the measure values of a network against the reference data in measureScript and prints the
 * result as text in three sections. The summary scores topologies per graph, the topology section
 * lists the comparisons behind such scores, and the values section compares with recorded
 * organizations. For the first two, getInterpolatedValue reads the expected random-network value
 * from a catalogue table at the graph's size and density, and meansTestSignificant tests the
 * observed node values against it. The summary obtains values through getMeasure, while the later
 * sections walk the entries already in the cache's store. A missing table or input is passed on as
 * a flag (first or valid), which callers check before using the number.
 */
#include "velk/reports/key_entity/velkreports_context.h"
#include "velk/reports/framework/report_formatting.h"

#include <algorithm>
#include <functional>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/statistics/interpolation.h"
#include "kelvra/string_utils.h"
#include "velk/measures/measure_strings.h"

namespace {

using velk::utils::OutStream;

using velk::reports::paragraph;

// Calls `visit` once per distinct topology of the catalogue's tables, in
// the order of first appearance.
void forEachTopology(const CMeasureScript& catalogue,
                     const std::function<void(const CMeasureScript::Table::Topology&)>& visit)
{
    // A linear search needs nothing but equality from Topology and keeps the catalogue order:
    // tables with topologies A, B, A lead to visits of A, then B.
    std::vector<CMeasureScript::Table::Topology> seen;
    for (const CMeasureScript::Table& table : catalogue.tables) {
        if (std::find(seen.begin(), seen.end(), table.topology) != seen.end()) continue;
        seen.push_back(table.topology);
        visit(table.topology);
    }
}

// Tests for the table by looking it up; the iterator is discarded.
bool hasGraph(const CMeasureScript::Table& table, CMeasureScript::Table::EType type)
{
    CMeasureScript::Table::Network::GraphsConstIterator found;
    return table.getGraph(type, found);
}

}  // namespace

CReportContext::CReportContext(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReport(measureScript_, velkScript_)
{
}

CReportContext::~CReportContext() = default;

void CReportContext::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.setIndent(1);
    printSummary(cache, stream);
    printTopologySection(cache, stream);
    printValuesSection(cache, stream);
    appendFooter(stream);
}

// ---------------------------------------------------------------- values

float CReportContext::getMeasureValue(const Table::EType& type, Entry entry) const
{
    const MeasureValue& value = entry->second;
    // A graph-level value is a single number, so type has no effect on it. It is divided by its
    // scale unless that is 0: a value of 6 with scale 3 gives 2, with scale 0 it stays 6.
    if (value.hasGraphLevel())
        return value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel;
    // Node-level values are normalized first and then reduced to the statistic asked for:
    // normalized values 0.2 and 0.4 give 0.3 for avg and 0.4 for max.
    const CStatisticsT<float> statistics(kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale));
    switch (type) {
    case Table::avg: return static_cast<float>(statistics.mean);
    case Table::stddev: return static_cast<float>(statistics.stdDev);
    case Table::min: return static_cast<float>(statistics.min);
    case Table::max: return static_cast<float>(statistics.max);
    }
    return 0;
}

// Looks up what a random network of the same size and density would score. The bool tells a
// missing answer from a genuine value of 0.
std::pair<bool, float> CReportContext::getInterpolatedValue(const Network& network, Entry entry,
                                                            const Table::EType& type, const Table& table) const
{
    const std::pair<bool, float> notFound(false, 0.0f);
    // Without an input graph of the network there is no size and density to
    // look the tables up at.
    if (entry->first.input.graphs.empty()) return notFound;
    // The first input graph alone supplies size and density, even when the measure has several
    // inputs.
    const auto graph = network.getGraph(*entry->first.input.graphs.begin(), false);
    if (graph == network.graphs.end()) return notFound;

    Table::Network::GraphsConstIterator tableGraph;
    if (!table.getGraph(type, tableGraph)) return notFound;
    // Sizes run along the rows of the table and densities along its columns: sizes 10, 50, 100
    // with densities 0.1 and 0.3 need a table of 3 rows and 2 columns.
    std::vector<float> sizes;
    std::vector<float> densities;
    if (!table.getAxes(sizes, densities)) return notFound;
    // The interpolation needs two grid points per axis and a table of the
    // grid's shape; a malformed catalogue table has no answer.
    if (sizes.size() < 2 || densities.size() < 2 || tableGraph->rows() != static_cast<int>(sizes.size()) ||
        tableGraph->cols() != static_cast<int>(densities.size()))
        return notFound;

    // Both are filled by density() and not used further; only the ratio it returns matters here.
    double edges = 0;
    double maximum = 0;
    const float density = static_cast<float>(kvr::graphmeasures::density(*graph, edges, maximum));
    // The row count stands for the network size. Between grid points the result is linear: if the
    // table holds 0.2 at size 10 and 0.4 at size 20 for the density in question, a graph with 15
    // rows gets 0.3.
    const CInterpolationT<float>::Point point{static_cast<float>(graph->rows()), density};
    return {true, CInterpolationT<float>().linear(point, sizes, densities, *tableGraph)};
}

// Tests whether the mean of the node values differs from the mean expected of random networks.
// Callers must look at valid before reading any other part of the result.
CMeansTest::Result CReportContext::meansTestSignificant(const Network& network, Entry entry,
                                                        const Table& table) const
{
    const MeasureValue& value = entry->second;
    // A graph-level measure is one number without a spread, so there is no sample to test.
    if (!value.isNodeLevel) return CMeansTest::Result();
    // Normalized the same way as in getMeasureValue, so the tested mean is the one the topology
    // section prints.
    const std::vector<float> values = kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale);
    const CStatisticsT<float> statistics(values);
    CMeansTest::Data sample;
    sample.count = static_cast<int>(values.size());
    sample.mean = static_cast<float>(statistics.mean);
    sample.variance = static_cast<float>(statistics.variance);

    // The test needs a mean and a spread, so a table that has an average graph but no standard
    // deviation graph gives no answer.
    const std::pair<bool, float> mean = getInterpolatedValue(network, entry, Table::avg, table);
    const std::pair<bool, float> stddev = getInterpolatedValue(network, entry, Table::stddev, table);
    if (!mean.first || !stddev.first) return CMeansTest::Result();
    CMeansTest::Data expected;
    // The interpolated values carry no sample size of their own, so the expected side takes the
    // count of the observed one.
    expected.count = sample.count;
    expected.mean = mean.second;
    // The catalogue holds standard deviations while the test takes variances: 0.3 becomes 0.09.
    expected.variance = stddev.second * stddev.second;
    return CMeansTest().test(sample, expected);
}

// Gives the text of the SL column. An empty string covers both an invalid test and a difference
// that is not significant.
std::string CReportContext::significanceMarks(const CMeansTest::Result& result)
{
    if (!result.valid) return std::string();
    // The stricter level is checked first; in the other order a result that meets both would get
    // two stars instead of three.
    if (result.significantAt[CMeansTest::CONFIDENCE_99_5]) return "***";
    if (result.significant) return "**";
    return std::string();
}

// Counterpart of the overload for cache entries: it picks the stored number from a catalogue
// record, without scaling. It does not tell whether the number was set; getMeasureData gives
// access to that flag.
float CReportContext::getMeasureValue(const Table::EType& type, const CMeasureScript::Value& value) const
{
    switch (type) {
    case Table::avg: return value.avg.value;
    case Table::stddev: return value.stddev.value;
    case Table::min: return value.min.value;
    case Table::max: return value.max.value;
    }
    return 0;
}

// Returns a reference into the record, so there is no neutral value to fall back on and an unknown
// type throws, unlike in the neighbouring switches.
const CMeasureScript::Value::Data& CReportContext::getMeasureData(const Table::EType& type,
                                                                 const CMeasureScript::Value& value) const
{
    switch (type) {
    case Table::avg: return value.avg;
    case Table::stddev: return value.stddev;
    case Table::min: return value.min;
    case Table::max: return value.max;
    }
    throw kvr_exception("Unrecognized Table Type");
}

std::string CReportContext::getGraphType(const Table::EType& type) const
{
    switch (type) {
    case Table::avg: return "Avg";
    case Table::stddev: return "Stddev";
    case Table::min: return "Min";
    case Table::max: return "Max";
    }
    return std::string();
}

// Yields the bare name for a topology without parameters, otherwise the name followed by
// (name=value, name=value). The parameters tell apart topologies of the same type, which are
// scored and listed separately.
std::string CReportContext::getGraphTopology(const Table::Topology& topology) const
{
    std::string text;
    switch (topology.type) {
    case Table::uniform: text = "Erdos-Remy"; break;
    case Table::corePeriphery: text = "Core Periphery"; break;
    case Table::cellular: text = "Cellular"; break;
    }
    if (topology.parameters.empty()) return text;
    text += " (";
    bool first = true;
    for (const auto& parameter : topology.parameters) {
        if (!first) text += ", ";
        first = false;
        text += parameter.first + "=" + kvr::util::toString(parameter.second);
    }
    return text + ")";
}

// ---------------------------------------------------------------- summary

void CReportContext::classify(CNetCache& cache, const kvr::GraphID& graph, const Table::EType& type,
                              std::vector<TopologyScore>& scores)
{
    // The caller's vector is emptied first, so it ends up with the results of this graph alone.
    scores.clear();
    forEachTopology(measureScript, [&](const Table::Topology& topology) {
        int count = 0;
        for (const Table& table : measureScript.tables) {
            // type only decides which tables take part; the means test itself reads the average
            // and standard deviation graphs whatever type is.
            if (table.topology != topology || !hasGraph(table, type)) continue;
            INetCache::StorePosition position;
            // The key names the graph but no parameters. A measure that yields no value adds
            // nothing to the score.
            if (!getMeasure(cache, MeasureKey(table.measure.id, graph), position)) continue;
            const CMeansTest::Result result = meansTestSignificant(cache.net(), position, table);
            // A table counts when the test could be done and found no significant difference,
            // meaning the graph looks like that topology. With three tables, one significant, one
            // not significant and one invalid, the score is 1.
            if (result.valid && !result.significant) ++count;
        }
        // Topologies without a single match are left out, so an empty result means the graph
        // resembles none of them.
        if (count > 0) scores.push_back(TopologyScore{topology, count});
    });
}

void CReportContext::printSummary(CNetCache& cache, OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title("SUMMARY", 1));
    stream.printUnderlines('-');
    stream.incrementIndent(1);
    paragraph(stream,
              "Each square network is classified into one or more topologies: Erdos-Remy, Core Periphery, or "
              "Cellular, by comparing measures computed on the network and those computed on random networks with "
              "identical size and density. The list below consists of a network followed by the topology and its "
              "score. The score is the number of measures for the topology that indicate statistically that the "
              "network is of that topology.");
    // The ids are copied up front because classify works on the non-const cache, and the loop
    // should not hold iterators into its network meanwhile.
    std::vector<kvr::GraphID> graphs;
    for (const auto& graph : cache.net().graphs) graphs.push_back(graph.id);
    for (const kvr::GraphID& graph : graphs) {
        std::vector<TopologyScore> scores;
        // The scores arrive in catalogue order. The sort below compares with swapped operands to
        // put the highest first: 1, 3, 2 becomes 3, 2, 1.
        classify(cache, graph, Table::avg, scores);
        // Equal scores keep the catalogue order of their topologies.
        std::stable_sort(scores.begin(), scores.end(),
                         [](const TopologyScore& a, const TopologyScore& b) { return b < a; });
        // Skipped before the title is printed, so a graph without a matching topology leaves no
        // empty heading.
        if (scores.empty()) continue;
        // Drops the two columns set for the previous graph's table before the next title is
        // printed.
        stream.clearColumns();
        stream.printTitle(OutStream::Title("Network " + graph.id, 1));
        stream.incrementIndent(1);
        stream.columns("30 5");
        stream.printTitle(OutStream::Title("Topology", 1));
        stream.printTitle(OutStream::Title("Score", 1));
        stream.endOfLine();
        stream.printUnderlines('-');
        for (const TopologyScore& score : scores) {
            stream.print(getGraphTopology(score.topology));
            stream << score.score;
            stream.endOfLine();
        }
        stream.endOfLine();
        stream.decrementIndent(1);
    }
    stream.decrementIndent(1);
}

// ---------------------------------------------------------------- topology tables

void CReportContext::printTopologySection(CNetCache& cache, OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title("TOPOLOGY SECTION", 1));
    stream.printUnderlines('-');
    stream.incrementIndent(1);
    paragraph(stream,
              "This section compares measure values of the organization with those of random networks of various "
              "topologies with identical size and density.");
    stream.printLine("Degrees of Freedom = 5");
    stream.printLine("SL = Significance Level");
    stream.printLine("Same = yes if the two values are statistically identical");
    stream.endOfLine();
    generateTablesContext(cache, Table::avg, stream);
    stream.decrementIndent(1);
}

// Prints one table per topology with a row for every stored entry of its measures. The cache is
// const here: a measure that is not in the store gets no row and is not computed.
void CReportContext::generateTablesContext(const CNetCache& cache, const Table::EType& type, OutStream& stream)
{
    const Network& network = cache.net();
    const MeasureStore& store = cache.getMeasureCache().store;
    forEachTopology(measureScript, [&](const Table::Topology& topology) {
        stream.clearColumns();
        stream.printTitle(OutStream::Title("Topology " + getGraphTopology(topology), 1));
        stream.endOfLine();
        stream.incrementIndent(1);
        stream.columns("30 20");
        // The column for the network's own value is headed by the network id and sized to it, up
        // to 12: an id of 8 characters gives width 8, one of 30 gives 12.
        stream.addColumn(OutStream::Column("", static_cast<int>(std::min<std::size_t>(network.id.size(), 12))));
        // These four belong to Random, T-Value, SL and Same; widths and titles must be kept in the
        // same order.
        stream.addColumns("7 7 3 4");
        for (const char* title : {"Measure", "Input network"}) stream.printTitle(OutStream::Title(title, 1));
        stream.printTitle(OutStream::Title(network.id, 1));
        for (const char* title : {"Random", "T-Value", "SL", "Same"}) stream.printTitle(OutStream::Title(title, 1));
        stream.endOfLine();
        stream.printUnderlines('-');
        for (const Table& table : measureScript.tables) {
            if (table.topology != topology || !hasGraph(table, type)) continue;
            // The store can hold one measure several times with different inputs, such as one
            // entry per graph; each of them becomes a row.
            for (auto entry = store.begin(table.measure.id); entry != store.end(table.measure.id); ++entry) {
                stream.print(getMeasureName(entry->first));
                // Shows the first input graph, the same one getInterpolatedValue takes size and
                // density from. The cast gives both branches of the conditional a string type.
                stream.print(entry->first.input.graphs.empty() ? std::string()
                                                               : static_cast<const std::string&>(entry->first.input.graphs.begin()->id));
                stream.printDecimal(getMeasureValue(type, entry));
                const std::pair<bool, float> random = getInterpolatedValue(network, entry, type, table);
                // A missing random value prints as 0. For the average the means test then fails as
                // well, so the row ends in the message below, which sets it apart from a real 0.
                stream.printDecimal(random.first ? random.second : 0.0f);
                const CMeansTest::Result result = meansTestSignificant(network, entry, table);
                // Graph-level entries end up in the else branch, since meansTestSignificant gives
                // no answer for them.
                if (result.valid) {
                    stream.printDecimal(result.tValue);
                    stream.print(significanceMarks(result));
                    // The column asks whether the values are the same, so a significant difference
                    // reads as no.
                    stream.print(result.significant ? "no" : "yes");
                    stream.endOfLine();
                } else {
                    stream.printLine("Means test could not be computed");
                }
            }
            // Sets the rows of one catalogue table off from those of the next.
            stream.endOfLine();
        }
        stream.decrementIndent(1);
    });
}

// ---------------------------------------------------------------- values

void CReportContext::printValuesSection(CNetCache& cache, OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title("VALUES CONTEXT SECTION", 1));
    stream.printUnderlines('-');
    stream.incrementIndent(1);
    paragraph(stream,
              "This section compares measure values of the organization against those of a database of existing "
              "organizations.");
    generateValuesContext(cache, Table::avg, stream);
    stream.decrementIndent(1);
}

// Prints a block for every stored entry that the script requests and the catalogue has a record
// for. If there is none, it prints a hint on how to fill the section.
void CReportContext::generateValuesContext(const CNetCache& cache, const Table::EType& type, OutStream& stream)
{
    stream.clearColumns();
    const MeasureStore& store = cache.getMeasureCache().store;
    // Remembers whether any block was written, which decides about the hint at the end.
    bool printed = false;
    for (const CVelkScript::Measure& requested : velkScript.getScriptMeasures()) {
        for (auto entry = store.begin(requested.id); entry != store.end(requested.id); ++entry) {
            // Looking up by id also finds entries computed for other inputs; this keeps those that
            // fit the request.
            if (!velk::firstMatchesSecond(entry->first.input, requested.input)) continue;
            CMeasureScript::Values::const_iterator record;
            // Without a catalogue record there are no bounds or averages to compare with.
            if (!measureScript.getValue(entry->first, record)) continue;

            printed = true;
            stream.printTitle(OutStream::Title(getMeasureName(entry->first), 1));
            stream.endOfLine();
            stream.incrementIndent(1);
            // Joins the input graphs as "a, b". An entry without graphs gets an empty line in
            // place of the label.
            std::string graphs;
            for (const kvr::GraphID& graph : entry->first.input.graphs) {
                if (!graphs.empty()) graphs += ", ";
                graphs += graph.id;
            }
            stream.printLine(graphs.empty() ? std::string() : "Input network: " + graphs);
            stream.printLine("The range of this measure is " + record->lowerBound + " to " + record->upperBound);
            stream.incrementIndent(1);
            paragraph(stream, record->lowerBound + " means: " + record->lowerBoundInterpretation);
            paragraph(stream, record->upperBound + " means: " + record->upperBoundInterpretation);
            stream.decrementIndent(1);
            // For a node-level measure this is the statistic chosen by type, here the mean over
            // the nodes, which makes it comparable with the average across networks below.
            stream.printLine("The measure value in this network is " +
                             kvr::util::toString(getMeasureValue(type, entry)));
            // A record without the average would otherwise state an average of 0.
            const CMeasureScript::Value::Data& average = getMeasureData(type, *record);
            if (average.isSet)
                stream.printLine("The average value across networks is " +
                                 kvr::util::toString(getMeasureValue(type, *record)));
            stream.endOfLine();
            stream.decrementIndent(1);
        }
    }
    if (printed) return;
    // Only measures the script lists by name are compared here.
    std::vector<std::string> ids;
    // Several records can share a measure id; each id goes into the hint once, in catalogue order.
    for (const CMeasureScript::Value& record : measureScript.values)
        if (std::find(ids.begin(), ids.end(), record.measure.id) == ids.end()) ids.push_back(record.measure.id);
    std::string list;
    // The separator is left out before the first id, so two ids read "x, y" without a leading
    // comma.
    for (const std::string& id : ids) list += (list.empty() ? "" : ", ") + id;
    paragraph(stream, "The script lists none of the measures this section compares (" + list +
                          "); list them in its measures element to fill it.");
}
