/*
 * Turns stored node-level measure values into tables of mean, standard deviation, minimum and
 * maximum, for one network, for two with the change between them, or for a list side by side.
 * getCacheIterators picks the entries of one node set and sorts them by name, printTable walks
 * them, and printMeasure writes one measure. A measure takes two stream lines, so the cells of
 * both must follow the column order that the matching printHeaders sets up. Entries are iterators
 * into a cache's measure store and can be used only while that store keeps them valid.
 */
#include "velk/reports/measures/node_level_summary_table.h"

#include <algorithm>

#include "kelvra/measures/measure_utils.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/string_utils.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"

namespace velk {

namespace {

using utils::OutStream;
using Statistics = CStatisticsT<float>;

// The node values, divided by their scale when the flag is set.
std::vector<float> valuesOf(const MeasureValue& value, bool scaled)
{
    return scaled ? kvr::graphmeasures::utils::normalize(value.nodeLevel, value.nodeLevelScale) : value.nodeLevel;
}

// Fills one cell with nothing. Leaving the cell out would move the values after it under the wrong
// heading.
void empty(OutStream& stream) { stream.print(std::string()); }

}  // namespace

// The widths go unchanged into the stream's columns. nodeListWidth matters only to the one-network
// table and changeWidth only to the two-network table. The catalogue is not a parameter; an owner
// that wants its names used sets it afterwards.
CNodeLevelSummaryTable::CNodeLevelSummaryTable(int nameWidth_, int valueWidth_, int nodeListWidth_, int changeWidth_,
                                               bool printInputs_)
    : nameWidth(nameWidth_),
      valueWidth(valueWidth_),
      nodeListWidth(nodeListWidth_),
      changeWidth(changeWidth_),
      printInputs(printInputs_)
{
}

CNodeLevelSummaryTable::Entries CNodeLevelSummaryTable::getCacheIterators(const CNetCache& cache,
                                                                          const kvr::NodeSetID& nodeset) const
{
    Entries entries;
    const MeasureStore& store = cache.getMeasureCache().store;
    for (auto entry = store.begin(); entry != store.end(); ++entry) {
        // Ids are compared without regard to case, so Agent and agent select the same entries. No
        // match gives an empty list, for which printTable writes nothing, not even headings.
        if (entry->second.isNodeLevel && kvr::util::equalsNoCase(entry->second.nodeset.id, nodeset.id))
            entries.push_back(entry);
    }
    sort(entries);
    return entries;
}

void CNodeLevelSummaryTable::sort(Entries& entries) const
{
    // Stable, so that pages come out the same from run to run.
    if (catalogue != nullptr) {
        // The sort key is the same name that printMeasure prints, so the order on the page matches
        // what the reader sees.
        std::stable_sort(entries.begin(), entries.end(),
                         [this](Entry a, Entry b) { return getMeasureName(a) < getMeasureName(b); });
    } else {
        std::stable_sort(entries.begin(), entries.end(),
                         [](Entry a, Entry b) { return velk::Measure::LessByName(a->first, b->first); });
    }
}

std::string CNodeLevelSummaryTable::getMeasureName(Entry entry) const
{
    // The velk:: is needed: inside the class the plain name finds this member, which hides the
    // free function.
    return catalogue != nullptr ? catalogue->getMeasureName(entry->first) : velk::getMeasureName(entry->first);
}

// ---------------------------------------------------------------- tables

void CNodeLevelSummaryTable::printTable(const CNetCache& cache, const Entries& entries, OutStream& stream)
{
    bool first = true;
    for (Entry entry : entries) {
        if (first) printHeaders(cache, stream);
        first = false;
        printMeasure(cache.net(), entry, true, stream);
        // A scale above 0 adds a second pair of lines with the raw values. Values 2 and 4 with
        // scale 4 first show a minimum of 0.5 and a maximum of 1, then 2 and 4.
        if (entry->second.nodeLevelScale > 0) printMeasure(cache.net(), entry, false, stream);
    }
}

void CNodeLevelSummaryTable::printTable(const CNetCache& firstCache, const CNetCache& secondCache,
                                        const Entries& entries, OutStream& stream)
{
    bool first = true;
    const MeasureStore& store = secondCache.getMeasureCache().store;
    for (Entry entry : entries) {
        const auto other = store.find(entry->first.id, entry->first.input);
        // Entries come from the first cache, and the second must hold the same measure id and
        // input. A miss is reported as end(id), not as end(). Skipping before the heading check
        // keeps headings off when the second cache has none of the measures.
        if (other == store.end(entry->first.id)) continue;
        if (first) printHeaders(firstCache, secondCache, stream);
        first = false;
        printMeasure(firstCache.net(), entry, other->second, true, stream);
        // The first network's scale alone decides whether the raw rows appear.
        if (entry->second.nodeLevelScale > 0) printMeasure(firstCache.net(), entry, other->second, false, stream);
    }
}

void CNodeLevelSummaryTable::printTable(const NetCachePointerVecT<CNetCache>& caches, const Entries& entries, OutStream& stream)
{
    // With no networks the rows would be bare measure names, so nothing is printed.
    if (caches.empty()) return;
    bool first = true;
    for (Entry entry : entries) {
        if (first) printHeaders(caches, stream);
        first = false;
        printMeasure(caches, entry, true, stream);
        if (entry->second.nodeLevelScale > 0) printMeasure(caches, entry, false, stream);
    }
}

// ---------------------------------------------------------------- headings

void CNodeLevelSummaryTable::printHeaders(const CNetCache&, OutStream& stream)
{
    // Columns are appended one by one, so those left by an earlier table have to go first.
    stream.clearColumns();
    reports::StyleClass style(stream, reports::STRIPED_DOUBLE);
    stream.startColumns();
    stream.addColumn(OutStream::Column("", nameWidth));
    stream.addColumn(OutStream::Column("", valueWidth));
    stream.addColumn(OutStream::Column("", valueWidth));
    stream.addColumn(OutStream::Column("", nodeListWidth));
    reports::title_section titles(stream);
    stream.printTitle(OutStream::Title(printInputs ? "Node-Level Measure / Input" : "Node-Level Measure", 1));
    stream.printTitle(OutStream::Title("Avg/Stddev", 1));
    stream.printTitle(OutStream::Title("Min/Max", 1));
    stream.printTitle(OutStream::Title("Min-Nodes/Max-Nodes", 1));
    stream.endOfLine();
}

void CNodeLevelSummaryTable::printHeaders(const CNetCache& first, const CNetCache& second, OutStream& stream)
{
    // Eleven columns: the name, three each for average and deviation, a narrow label column, and
    // three for minimum or maximum. Title lines and measure lines must add up to the same eleven;
    // the first title line does so as 1 + 3 + 3 + 1 + 3.
    stream.clearColumns();
    reports::StyleClass style(stream, reports::STRIPED_DOUBLE);
    stream.startColumns();
    stream.addColumn(OutStream::Column("", nameWidth));
    for (int group = 0; group < 2; ++group) {
        stream.addColumn(OutStream::Column("", valueWidth));
        stream.addColumn(OutStream::Column("", changeWidth));
        stream.addColumn(OutStream::Column("", valueWidth));
    }
    stream.addColumn(OutStream::Column("", 4));
    stream.addColumn(OutStream::Column("", valueWidth));
    stream.addColumn(OutStream::Column("", changeWidth));
    stream.addColumn(OutStream::Column("", valueWidth));

    reports::title_section titles(stream);
    stream.printTitle(OutStream::Title("", 1));
    stream.printTitle(OutStream::Title("Avg", 3));
    stream.printTitle(OutStream::Title("Stddev", 3));
    stream.printTitle(OutStream::Title("", 1));
    stream.printTitle(OutStream::Title("Min/Max", 3));
    stream.endOfLine();
    stream.printTitle(OutStream::Title("Node-Level Measure", 1));
    for (int group = 0; group < 3; ++group) {
        // The blank title stands over the min and max labels, which sit between the second and
        // third group.
        if (group == 2) stream.printTitle(OutStream::Title("", 1));
        stream.printTitle(OutStream::Title(first.net().id, 1));
        stream.printTitle(OutStream::Title("Change", 1));
        stream.printTitle(OutStream::Title(second.net().id, 1));
    }
    stream.endOfLine();
}

void CNodeLevelSummaryTable::printHeaders(const NetCachePointerVecT<CNetCache>& caches, OutStream& stream)
{
    stream.clearColumns();
    reports::StyleClass style(stream, reports::STRIPED_DOUBLE);
    stream.startColumns();
    stream.addColumn(OutStream::Column("", nameWidth));
    for (std::size_t i = 0; i < caches.size(); ++i) {
        // The style object lives for one turn of the loop and so spans both columns of a network.
        // Networks 0 and 2 get MULTI_EVEN, network 1 gets MULTI_ODD.
        reports::StyleClass columnStyle(stream, i % 2 == 0 ? reports::MULTI_EVEN : reports::MULTI_ODD);
        stream.addColumn(OutStream::Column("", valueWidth));
        stream.addColumn(OutStream::Column("", valueWidth));
    }
    reports::title_section titles(stream);
    stream.printTitle(OutStream::Title("", 1));
    // Each id spans its network's two columns: three networks make 1 + 3 * 2 = 7 columns, which
    // the next title line fills one at a time.
    for (const CNetCache* cache : caches) stream.printTitle(OutStream::Title(cache->net().id, 2));
    stream.endOfLine();
    stream.printTitle(OutStream::Title("Node-Level Measure", 1));
    for (std::size_t i = 0; i < caches.size(); ++i) {
        stream.printTitle(OutStream::Title("Avg/Stddev", 1));
        stream.printTitle(OutStream::Title("Min/Max", 1));
    }
    stream.endOfLine();
}

// ---------------------------------------------------------------- rows

void CNodeLevelSummaryTable::printMeasure(const Network& network, Entry entry, bool scaled, OutStream& stream)
{
    const MeasureValue& value = entry->second;
    if (!value.isNodeLevel) return;
    const Statistics statistics(valuesOf(value, scaled));
    // When min equals max, both node lists would name the whole set, so one sentence replaces the
    // first and the second stays blank.
    const bool equal = statistics.max == statistics.min;

    stream.print(getMeasureName(entry));
    stream.printDecimal(statistics.mean);
    stream.printDecimal(statistics.min);
    stream.printLine(equal ? std::string("all nodes have equal value")
                           : getNodeString(value.nodeset, network, statistics.minIndices));

    if (printInputs)
        printMeasureInputs(entry, stream);
    else
        empty(stream);
    stream.printDecimal(statistics.stdDev);
    stream.printDecimal(statistics.max);
    stream.print(equal ? std::string() : getNodeString(value.nodeset, network, statistics.maxIndices));
    stream.endOfLine();
}

void CNodeLevelSummaryTable::printMeasure(const Network&, Entry entry, const MeasureValue& second, bool scaled,
                                          OutStream& stream)
{
    const MeasureValue& first = entry->second;
    if (!first.isNodeLevel || !second.isNodeLevel) return;
    const Statistics a(valuesOf(first, scaled));
    const Statistics b(valuesOf(second, scaled));
    // Writes three cells: the first network's value, the change, the second's value. With scaled
    // set, each network has been divided by its own scale, so the change is between normalised
    // figures.
    const auto triple = [&](double x, double y) {
        stream.printDecimal(x);
        stream.print(reports::getPercentChange<double>(x, y, false));
        stream.printDecimal(y);
    };

    stream.print(getMeasureName(entry));
    triple(a.mean, b.mean);
    triple(a.stdDev, b.stdDev);
    stream.printTitle(OutStream::Title("min", 1));
    triple(a.min, b.min);
    stream.endOfLine();

    // Seven columns lie ahead of the max label. The input takes one and a span of six the rest;
    // without inputs a single span covers all seven.
    if (printInputs) {
        printMeasureInputs(entry, stream);
        stream.printSpan(6, std::string(), OutStream::JUSTIFY_LEFT);
    } else {
        stream.printSpan(7, std::string(), OutStream::JUSTIFY_LEFT);
    }
    stream.printTitle(OutStream::Title("max", 1));
    triple(a.max, b.max);
    stream.endOfLine();
}

void CNodeLevelSummaryTable::printMeasure(const NetCachePointerVecT<CNetCache>& caches, Entry entry, bool scaled, OutStream& stream)
{
    if (!entry->second.isNodeLevel) return;
    struct Column {
        // Stays false for a network without usable values, so that default-built statistics are
        // not printed as results.
        bool has = false;
        Statistics statistics;
    };
    std::vector<Column> columns(caches.size());
    for (std::size_t i = 0; i < caches.size(); ++i) {
        const MeasureStore& store = caches[i]->getMeasureCache().store;
        const auto found = store.find(entry->first.id, entry->first.input);
        // A network that lacks the measure gets blank cells and the row stays, unlike in the
        // two-network table, which drops it.
        if (found == store.end(entry->first.id) || !found->second.isNodeLevel) continue;
        const std::vector<float> values = valuesOf(found->second, scaled);
        if (values.empty()) continue;
        columns[i].has = true;
        columns[i].statistics = Statistics(values);
    }

    stream.print(getMeasureName(entry));
    for (const Column& column : columns) {
        if (column.has) {
            stream.printDecimal(column.statistics.mean);
            stream.printDecimal(column.statistics.min);
        } else {
            empty(stream);
            empty(stream);
        }
    }
    stream.endOfLine();

    if (printInputs)
        printMeasureInputs(entry, stream);
    else
        empty(stream);
    for (const Column& column : columns) {
        if (column.has) {
            stream.printDecimal(column.statistics.stdDev);
            stream.printDecimal(column.statistics.max);
        } else {
            empty(stream);
            empty(stream);
        }
    }
    stream.endOfLine();
}

// ---------------------------------------------------------------- cells

std::string CNodeLevelSummaryTable::getNodeString(const kvr::NodeSetID& nodeset, const Network& network,
                                                  const std::vector<int>& indices) const
{
    const auto found = network.getNodeSet(nodeset, false);
    if (found == network.nodeSets.end()) return std::string();
    const CNodeSet& nodes = *found;
    // Up to three nodes are named; from four on a count is given. With 5 of 40 nodes, 5 / 40 * 100
    // is 12.5 and the cast cuts it to 12, giving "5 nodes (12%) have this value". Small shares can
    // show as 0%, as 4 of 1000 does.
    if (indices.size() < 4) {
        std::string text;
        for (int index : indices) {
            // Indices outside the node set are skipped. The comma depends on text having content,
            // so a skipped first index leaves no leading comma.
            if (index < 0 || static_cast<std::size_t>(index) >= nodes.nodeIds.size()) continue;
            if (!text.empty()) text += ", ";
            text += nodes.getNodeName(index);
        }
        return text;
    }
    const float count = static_cast<float>(indices.size());
    const float total = static_cast<float>(nodes.nodeIds.size());
    const int share = total > 0 ? static_cast<int>(count / total * 100.0f) : 0;
    return std::to_string(indices.size()) + " nodes (" + std::to_string(share) + "%) have this value";
}

void CNodeLevelSummaryTable::printMeasureInputs(Entry entry, OutStream& stream) const
{
    // One cell is printed even without inputs, because the callers count on it to fill the name
    // column.
    const std::string inputs = velk::getMeasureInputs(entry->first);
    stream.print(inputs.empty() ? std::string() : "Input: " + inputs);
}

}  // namespace velk
