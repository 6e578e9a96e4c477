/*
 * Writes a report of the measures held in the network caches: a main page, child pages for
 * meta-network measures, for networks and, with one or two input networks, for node sets, and a
 * table of contents that links them. The page generators take sorted entries from the measure
 * store; printMeasures splits them, printing network-level rows itself and passing node-level ones
 * to summaryTable. The generators also record the ids of their pages, which printTableOfContents
 * reads, so it has to run after them. With three or more networks, close first computes the
 * measures of the period caches.
 */
#include "velk/reports/measures/velkreports_all_measures.h"

#include <tinyxml.h>

#include <algorithm>

#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/script/velk_script.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;

// parseParameters looks up the script elements by these names. A script whose element is called
// something else counts as having no selection, and then every network or node set passes.
const char* const CReportAllMeasures::GRAPHS_ELEMENT = "matrices";
const char* const CReportAllMeasures::NODESETS_ELEMENT = "nodesets";
const char* const CReportAllMeasures::META_MATRIX_LEVEL_PARAGRAPH =
    "These measures take as input more than one network and output a single value.";

namespace {

using velk::reports::paragraph;

// The shown graph-level value: divided by its scale unless that is 0.
float graphValue(const MeasureValue& value)
{
    // Only this one figure is shown: 6 with scale 4 prints as 1.5, with no second row for the raw
    // 6 as in the node-level table.
    return value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel;
}

std::string joinedIds(const CReportAllMeasures::CacheView& caches)
{
    std::vector<std::string> ids;
    for (const CNetCache* cache : caches) ids.push_back(cache->net().id);
    return velk::utils::createCommaSeparatedString(ids.cbegin(), ids.cend(), 10);
}

// The input line under a meta-network-level row.
void printMetaNetworkLevelInput(CReportAllMeasures::Entry entry, OutStream& stream)
{
    // Rows on a single network's page need no input line, because generateGraphHeader has already
    // named the network.
    if (!velk::netcache::isMetaMatrixLevel(entry)) return;
    const std::string inputs = velk::getMeasureInputs(entry->first);
    if (!inputs.empty()) stream.printLine("Input: " + inputs);
}

}  // namespace

// Splits entries by the level of their results. An entry can have both kinds and then lands in
// both lists; one with neither is dropped. Order is kept, so a sorted input gives sorted lists.
// The outputs are cleared first, so neither may be the same object as entries.
void collectByLevel(const CReportAllMeasures::Entries& entries, CReportAllMeasures::Entries& graphLevel,
                    CReportAllMeasures::Entries& nodeLevel)
{
    graphLevel.clear();
    nodeLevel.clear();
    for (CReportAllMeasures::Entry entry : entries) {
        if (entry->second.hasGraphLevel()) graphLevel.push_back(entry);
        if (entry->second.isNodeLevel) nodeLevel.push_back(entry);
    }
}

// The summary table gets widths of 40 for names, 10 for values, 60 for node lists and 10 for
// changes, and starts with inputs shown.
CReportAllMeasures::CReportAllMeasures(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportUnionByThirds(measureScript_, velkScript_), measureTable(measureScript_), summaryTable(40, 10, 60, 10, true)
{
    // With 0, generateTableReport prints the summary table; other values make it call
    // printKeyNodes instead.
    maxRank = 0;
    // A plain pointer is stored, so the measure script has to outlive this report.
    summaryTable.catalogue = &measureScript_;
}

CReportAllMeasures::~CReportAllMeasures() = default;

// ---------------------------------------------------------------- parameters

void CReportAllMeasures::parseParameters()
{
    CReportUnionByThirds::parseParameters();
    if (const TiXmlElement* graphs = getParameter(GRAPHS_ELEMENT, false)) {
        // The flag notes that the element is there, apart from what it lists. If no id comes out
        // of it, isGraphParameter turns every network away, whereas a missing element lets every
        // one through.
        hasGraphsParameter = true;
        velk::xml::parseGraphIds(graphs->FirstChildElement(), selectedGraphs);
    }
    if (const TiXmlElement* nodesets = getParameter(NODESETS_ELEMENT, false)) {
        hasNodesetsParameter = true;
        velk::xml::parseNodesetIds(nodesets->FirstChildElement(), selectedNodesets);
    }
}

bool CReportAllMeasures::isGraphParameter(const kvr::GraphID& graph) const
{
    if (!hasGraphsParameter) return true;
    // Ids match without regard to case. The selection decides only which pages are written;
    // measures of other networks stay in the cache.
    for (const kvr::GraphID& selected : selectedGraphs)
        if (kvr::util::equalsNoCase(selected.id, graph.id)) return true;
    return false;
}

bool CReportAllMeasures::isNodesetParameter(const kvr::NodeSetID& nodeset) const
{
    if (!hasNodesetsParameter) return true;
    for (const kvr::NodeSetID& selected : selectedNodesets)
        if (kvr::util::equalsNoCase(selected.id, nodeset.id)) return true;
    return false;
}

// ---------------------------------------------------------------- life cycle

void CReportAllMeasures::close()
{
    // printMultiReport only reads what the period caches hold and computes no measures, so they
    // are filled here, ahead of the base class's close. With fewer than three networks this step
    // is skipped.
    if (getVelkScriptLoader().getNetworkCount() >= 3) {
        velk::CProgress& progress = getProgress();
        const CVelkScript::Measures& measures = velkScript.getScriptMeasures();
        std::vector<MeasureKey> keys;
        for (const CVelkScript::Measure& measure : measures) keys.emplace_back(static_cast<const velk::Measure&>(measure));
        // The preparation the driver gives a loaded network.
        for (CMutableNetCache& period : thirds.periodCaches) {
            // Both settings are made before the first computation on the period, so no measure is
            // computed ahead of them.
            period.setCacheDyadLevelOutput(velk::script::hasDyadLevelMeasureOutput(velkScript));
            period.getMeasureCache().percentageScale = measures.percentageScale;
            if (!keys.empty()) period.getOrComputeMeasuresInParallel(keys, true, progress);
            // The report's own measures too, as every network of a one- or
            // two-network run gets them when appended: without them a script
            // that lists no measures leaves the period pages empty.
            computeMeasures(period);
        }
    }
    CReportUnionByThirds::close();
}

CReportAllMeasures::CacheView CReportAllMeasures::periodView()
{
    // The view holds plain addresses of the period caches. Use it only while thirds.periodCaches
    // is left unchanged, since adding or removing a period could make them invalid.
    CacheView view;
    for (CMutableNetCache& period : thirds.periodCaches) view.push_back(&period);
    return view;
}

void CReportAllMeasures::printSingleReport(CNetCache& cache, OutStream& stream)
{
    printTitle(stream);
    printUnionByThirdsParameters(stream);
    generateMetaMatrixMeasures(cache, stream);
    for (const auto& graph : cache.net().graphs)
        if (isGraphParameter(graph.id)) generateGraphMeasures(cache, graph.id, stream);
    stream.endOfLine();
    generateTables(cache, stream);
    printTableOfContents(stream);
    appendFooter(stream);
}

void CReportAllMeasures::printComparisonReport(CNetCache& first, CNetCache& second, OutStream& stream)
{
    printTitle(stream);
    printUnionByThirdsParameters(stream);
    generateMetaMatrixMeasures(first, second, stream);
    // The first cache's networks drive the loop, so one found only in the second gets no page.
    for (const auto& graph : first.net().graphs)
        if (isGraphParameter(graph.id)) generateGraphMeasures(first, second, graph.id, stream);
    stream.endOfLine();
    generateTables(first, second, stream);
    printTableOfContents(stream);
    appendFooter(stream);
}

void CReportAllMeasures::printMultiReport(OutStream& stream)
{
    const CacheView caches = periodView();
    printTitle(stream);
    printUnionByThirdsParameters(stream);
    generateMetaMatrixMeasures(caches, stream);
    // The networks are taken from the first period alone; one that appears only later gets no
    // page. Without periods, front() would have nothing to return, so the loop is guarded and the
    // rest of the main page is still written.
    if (!caches.empty()) {
        for (const auto& graph : caches.front()->net().graphs)
            if (isGraphParameter(graph.id)) generateGraphMeasures(caches, graph.id, stream);
    }
    // There is no generateTables step for periods, so this path adds no node-set pages to the
    // contents.
    stream.endOfLine();
    printTableOfContents(stream);
    appendFooter(stream);
}

// ---------------------------------------------------------------- entries

void CReportAllMeasures::sort(Entries& entries) const
{
    // Stable, so that pages come out the same from run to run.
    std::stable_sort(entries.begin(), entries.end(),
                     [this](Entry a, Entry b) { return getMeasureName(a->first) < getMeasureName(b->first); });
}

bool CReportAllMeasures::getMetaMatrixMeasures(const CNetCache& cache, Entries& entries) const
{
    // The list is cleared before the search, so a false return goes with an empty list. Callers
    // test the result before opening a page, which avoids blank pages and links to them.
    entries.clear();
    const MeasureStore& store = cache.getMeasureCache().store;
    for (auto entry = store.begin(); entry != store.end(); ++entry)
        if (velk::netcache::isMetaMatrixLevel(entry)) entries.push_back(entry);
    sort(entries);
    return !entries.empty();
}

bool CReportAllMeasures::getGraphMeasures(const CNetCache& cache, const kvr::GraphID& graph, Entries& entries) const
{
    entries.clear();
    const MeasureStore& store = cache.getMeasureCache().store;
    // Network-level and node-level entries go into one list and are sorted together; printMeasures
    // separates them again.
    for (auto entry = store.begin(); entry != store.end(); ++entry)
        if (velk::netcache::isGraphLevel(entry, graph) || velk::netcache::isNodeLevel(entry, graph))
            entries.push_back(entry);
    sort(entries);
    return !entries.empty();
}

// ---------------------------------------------------------------- stream ids

CReportAllMeasures::StreamId CReportAllMeasures::getGraphLevelMeasuresStreamId(const kvr::GraphID& graph,
                                                                               kvr::EFileType type)
{
    // The suffix differs from the one for node sets, so a network and a node set both called agent
    // ask for different names: agent-measures and agent-level-measures.
    const StreamId id = getStreamId(type, graph.id + "-measures");
    // Only HTML pages are remembered for the contents. A repeated call for the same network
    // replaces its id, so it is listed once.
    if (id.type == kvr::HTML) graphPages.insert_or_assign(graph, id);
    return id;
}

CReportAllMeasures::StreamId CReportAllMeasures::getNodeLevelMeasuresStreamId(const kvr::NodeSetID& nodeset,
                                                                              kvr::EFileType type)
{
    const StreamId id = getStreamId(type, nodeset.id + "-level-measures");
    // Asking for an HTML id is what puts the node set in the contents, so callers ask only once
    // they know that the page will be written.
    if (id.type == kvr::HTML) nodesetPages.insert_or_assign(nodeset, id);
    return id;
}

// ---------------------------------------------------------------- meta-network page

void CReportAllMeasures::generateMetaMatrixMeasures(CNetCache& cache, OutStream& parent)
{
    Entries entries;
    if (!getMetaMatrixMeasures(cache, entries)) return;
    // Set only once there is something to print: printTableOfContents takes a non-empty name as
    // the sign that this page exists. Unlike the ids of network pages, this one is kept in every
    // format.
    metaMatrixPage = getStreamId(parent.getFormat(), "meta-matrix-measures");
    // The page object has to stay in scope until the last write, as out is a reference taken from
    // it.
    velk::reports::child_page page(*this, metaMatrixPage, parent);
    OutStream& out = page.getStream();
    appendTitle("Meta-Network Measures", cache.net().id, out);
    out.incrementIndent(1);
    velk::reports::printReferenceToParent(*this, out);
    paragraph(out, META_MATRIX_LEVEL_PARAGRAPH);
    out.endOfLine();
    out.columns("40 10");
    printMeasures(cache, entries, out);
}

void CReportAllMeasures::generateMetaMatrixMeasures(CNetCache& first, CNetCache& second, OutStream& parent)
{
    Entries entries;
    // The first network alone decides whether the page is opened. Rows need the measure in both
    // networks, so printMeasures may leave some of these entries out.
    if (!getMetaMatrixMeasures(first, entries)) return;
    metaMatrixPage = getStreamId(parent.getFormat(), "meta-matrix-measures");
    velk::reports::child_page page(*this, metaMatrixPage, parent);
    OutStream& out = page.getStream();
    appendTitle("Meta-Network Measures", first.net().id + ", " + second.net().id, out);
    out.incrementIndent(1);
    velk::reports::printReferenceToParent(*this, out);
    paragraph(out, META_MATRIX_LEVEL_PARAGRAPH);
    out.endOfLine();
    out.columns("40 10 10 10");
    printMeasures(first, second, entries, out);
}

void CReportAllMeasures::generateMetaMatrixMeasures(const CacheView& caches, OutStream& parent)
{
    Entries entries;
    // The empty test must stay on the left, since it keeps front() from being called on an empty
    // view.
    if (caches.empty() || !getMetaMatrixMeasures(*caches.front(), entries)) return;
    metaMatrixPage = getStreamId(parent.getFormat(), "meta-matrix-measures");
    velk::reports::child_page page(*this, metaMatrixPage, parent);
    OutStream& out = page.getStream();
    appendTitle("Meta-Network Measures", joinedIds(caches), out);
    out.incrementIndent(1);
    velk::reports::printReferenceToParent(*this, out);
    paragraph(out, META_MATRIX_LEVEL_PARAGRAPH);
    out.endOfLine();
    out.clearColumns();
    out.addColumn(OutStream::Column("", 40));
    for (std::size_t i = 0; i < caches.size(); ++i) out.addColumn(OutStream::Column("", 10));
    printMeasures(caches, entries, out);
}

// ---------------------------------------------------------------- graph pages

void CReportAllMeasures::generateGraphHeader(const kvr::GraphID& graph, OutStream& stream)
{
    appendTitle("Network " + velk::reports::capitalize(graph.id), graph.id, stream);
    stream.incrementIndent(1);
    velk::reports::printReferenceToParent(*this, stream);
    paragraph(stream, "These measures take as input only the network " + graph.id +
                          " and output a single value (network-level measures) or a collection of values "
                          "(node-level).");
    stream.endOfLine();
}

void CReportAllMeasures::generateGraphMeasures(CNetCache& cache, const kvr::GraphID& graph, OutStream& parent)
{
    Entries entries;
    if (!getGraphMeasures(cache, graph, entries)) return;
    velk::reports::child_page page(*this, getGraphLevelMeasuresStreamId(graph, parent.getFormat()), parent);
    OutStream& out = page.getStream();
    generateGraphHeader(graph, out);
    out.setIndent(1);
    printMeasures(cache, entries, out);
}

void CReportAllMeasures::generateGraphMeasures(CNetCache& first, CNetCache& second, const kvr::GraphID& graph,
                                               OutStream& parent)
{
    // The network has to exist in both caches. The test comes before the page id is requested, so
    // no link to an unwritten page is recorded.
    if (first.getGraph(graph) == first.endGraphs() || second.getGraph(graph) == second.endGraphs()) return;
    Entries entries;
    if (!getGraphMeasures(first, graph, entries)) return;
    velk::reports::child_page page(*this, getGraphLevelMeasuresStreamId(graph, parent.getFormat()), parent);
    OutStream& out = page.getStream();
    generateGraphHeader(graph, out);
    out.setIndent(1);
    printMeasures(first, second, entries, out);
}

void CReportAllMeasures::generateGraphMeasures(const CacheView& caches, const kvr::GraphID& graph, OutStream& parent)
{
    if (caches.empty() || !caches.hasGraph(graph)) return;
    Entries entries;
    // The list of measures comes from the first period, so a measure that only later periods have
    // is not shown.
    if (!getGraphMeasures(*caches.front(), graph, entries)) return;
    velk::reports::child_page page(*this, getGraphLevelMeasuresStreamId(graph, parent.getFormat()), parent);
    OutStream& out = page.getStream();
    generateGraphHeader(graph, out);
    out.setIndent(1);
    printMeasures(caches, entries, out);
}

// ---------------------------------------------------------------- node-set pages

void CReportAllMeasures::generateTables(CNetCache& cache, OutStream& parent)
{
    parent.clearColumns();
    // measureTable is a member and keeps its contents between calls, so it is emptied before this
    // cache's node-level measures are added.
    measureTable.measures.clear();
    measureTable.add(cache, velk::Measure::NODE_LEVEL);
    measureTable.sortMeasures = true;
    measureTable.removeDuplicates = true;
    std::vector<kvr::NodeSetID> nodesets;
    for (const CNodeSet& nodeset : cache.net().nodeSets) nodesets.push_back(nodeset.id);
    bool any = false;
    // The call stands left of the || so that it runs for every node set. The other way round, the
    // first page written would stop the rest: with sets A, B and C and a page for A, the other two
    // would not be tried.
    for (const kvr::NodeSetID& nodeset : nodesets) any = generateTableReport(cache, nodeset, parent) || any;
    bool oneMode = false;
    // A single one-mode graph is enough to suppress the note below, even if no page was written.
    for (const auto& graph : cache.net().graphs) oneMode = oneMode || graph.unimodal();
    // Without a one-mode graph the page would not say why no node set has its summary.
    if (!any && !oneMode)
        velk::reports::paragraph(parent, "No node set has a page of node-level measures: none was computed on "
                                         "this network, which has no one-mode graph; an input network with a "
                                         "one-mode graph, on which they are computed, would fill them.");
}

void CReportAllMeasures::generateTables(CNetCache& first, CNetCache& second, OutStream& parent)
{
    parent.clearColumns();
    measureTable.measures.clear();
    // Only the first network's measures and node sets are taken up, so a node set that just the
    // second has gets no page. The results of generateTableReport are ignored, as this variant
    // prints no note about missing pages.
    measureTable.add(first, velk::Measure::NODE_LEVEL);
    measureTable.sortMeasures = true;
    measureTable.removeDuplicates = true;
    std::vector<kvr::NodeSetID> nodesets;
    for (const CNodeSet& nodeset : first.net().nodeSets) nodesets.push_back(nodeset.id);
    for (const kvr::NodeSetID& nodeset : nodesets) generateTableReport(first, second, nodeset, parent);
}

bool CReportAllMeasures::generateTableReport(CNetCache& cache, const kvr::NodeSetID& nodeset, OutStream& parent)
{
    const Entries entries = summaryTable.getCacheIterators(cache, nodeset);
    // Returning before a page id is requested keeps the node set out of the contents. The result
    // tells generateTables whether a page was written.
    if (!isNodesetParameter(nodeset) || entries.empty()) return false;
    velk::reports::child_page page(*this, getNodeLevelMeasuresStreamId(nodeset, parent.getFormat()), parent);
    OutStream& out = page.getStream();
    appendTitle(velk::reports::capitalize(nodeset.id) + "-level Measures", cache.net().id, out);
    out.incrementIndent(1);
    velk::reports::printReferenceToParent(*this, out);
    if (maxRank != 0) {
        MeasureVec measures;
        measureTable.getNodeLevelMeasures(cache, nodeset, measures);
        printKeyNodes("", measures, cache, true, out);
    } else {
        // Measures of a node set can stem from several networks, so the input line tells rows of
        // the same name apart. printMeasures switches the flag off on the shared table, so it has
        // to be set before each use.
        summaryTable.setPrintInputs(true);
        summaryTable.printTable(cache, entries, out);
    }
    return true;
}

bool CReportAllMeasures::generateTableReport(CNetCache& first, CNetCache& second, const kvr::NodeSetID& nodeset,
                                             OutStream& parent)
{
    // Both networks must have measures for the node set, not necessarily the same ones: printTable
    // still drops those without a counterpart.
    if (!isNodesetParameter(nodeset) || !measureTable.areNodes(first, second, nodeset) ||
        !measureTable.areMeasures(first, nodeset) || !measureTable.areMeasures(second, nodeset))
        return false;
    velk::reports::child_page page(*this, getNodeLevelMeasuresStreamId(nodeset, parent.getFormat()), parent);
    OutStream& out = page.getStream();
    appendTitle(velk::reports::capitalize(nodeset.id) + "-level Measures", first.net().id + ", " + second.net().id,
                out);
    out.incrementIndent(1);
    velk::reports::printReferenceToParent(*this, out);
    out.decrementIndent(1);
    if (maxRank != 0) {
        MeasureVec measures;
        measureTable.getNodeLevelMeasures(first, nodeset, measures);
        printKeyNodes("", measures, first, second, true, out);
    } else {
        summaryTable.setPrintInputs(true);
        summaryTable.printTable(first, second, summaryTable.getCacheIterators(first, nodeset), out);
    }
    return true;
}

// ---------------------------------------------------------------- table of contents

void CReportAllMeasures::printTableOfContents(OutStream& stream)
{
    stream.setIndent(1);
    velk::reports::start_section section("Table of Contents", stream);
    // A page is listed in the contents of its own format only: a text
    // contents never names a page file of another format.
    const kvr::EFileType format = stream.getFormat();
    if (!metaMatrixPage.name.empty() && metaMatrixPage.type == format)
        stream.printReference(OutStream::Reference("Meta-Network Measures", metaMatrixPage.name, true));
    // The two maps are filled with HTML ids only, so for another format these loops print no
    // links.
    for (const auto& page : graphPages)
        if (page.second.type == format)
            stream.printReference(OutStream::Reference("Analysis for network " + page.first.id, page.second.name, true));
    stream.endOfLine();
    for (const auto& page : nodesetPages)
        if (page.second.type == format)
            stream.printReference(
                OutStream::Reference("Analysis for nodeset " + page.first.id, page.second.name, true));
}

// ---------------------------------------------------------------- page contents

void CReportAllMeasures::printLevelTitle(CNetCache&, const velk::Measure::EOutputLevel&, OutStream& stream)
{
    // Columns are cleared before the paragraph and set again after it, so the text is not laid out
    // in the cells of an earlier table.
    stream.clearColumns();
    paragraph(stream, "These measures output a single value.");
    stream.columns("40 10");
    stream.printTitle(OutStream::Title("Network-Level Measure", 1));
    stream.printTitle(OutStream::Title("Value", 1));
    stream.endOfLine();
    stream.printUnderlines('-');
}

void CReportAllMeasures::printLevelTitle(CNetCache& first, CNetCache& second, const velk::Measure::EOutputLevel&,
                                         OutStream& stream)
{
    stream.clearColumns();
    stream.columns("40 10 10 10");
    stream.printTitle(OutStream::Title("Network-Level Measure", 1));
    stream.printTitle(OutStream::Title(first.net().id, 1));
    stream.printTitle(OutStream::Title("Change", 1));
    stream.printTitle(OutStream::Title(second.net().id, 1));
    stream.endOfLine();
    stream.printUnderlines('-');
}

void CReportAllMeasures::printLevelTitle(const CacheView& caches, const velk::Measure::EOutputLevel&,
                                         OutStream& stream)
{
    stream.clearColumns();
    // The column of width 4 is a gap between names and values. printMeasure for several networks
    // fills it with an empty string; without that, the values would move one column to the left of
    // their headings.
    stream.columns("40 4");
    for (std::size_t i = 0; i < caches.size(); ++i) stream.addColumn(OutStream::Column("", 10));
    stream.printTitle(OutStream::Title("Network-Level Measure", 1));
    stream.printTitle(OutStream::Title("", 1));
    for (const CNetCache* cache : caches) stream.printTitle(OutStream::Title(cache->net().id, 1));
    stream.endOfLine();
    stream.printUnderlines('-');
}

void CReportAllMeasures::printMeasure(const Network&, Entry entry, const velk::Measure::EOutputLevel&,
                                      OutStream& stream)
{
    if (!entry->second.hasGraphLevel()) return;
    stream.print(getMeasureName(entry->first));
    stream.printDecimal(graphValue(entry->second));
    stream.endOfLine();
    printMetaNetworkLevelInput(entry, stream);
}

void CReportAllMeasures::printMeasure(const Network&, Entry entry, const MeasureValue& second,
                                      const velk::Measure::EOutputLevel&, OutStream& stream)
{
    // Without a value on both sides there is nothing to compare, and no cell is written.
    if (!entry->second.hasGraphLevel() || !second.hasGraphLevel()) return;
    // Each value is divided by its own scale before the change is taken, so the percentage fits
    // the two figures printed beside it.
    const float a = graphValue(entry->second);
    const float b = graphValue(second);
    stream.print(getMeasureName(entry->first));
    stream.printDecimal(a);
    stream.print(velk::reports::getPercentChange<float>(a, b, false));
    stream.printDecimal(b);
    stream.endOfLine();
    printMetaNetworkLevelInput(entry, stream);
}

void CReportAllMeasures::printMeasure(const CacheView& caches, Entry entry, const velk::Measure::EOutputLevel&,
                                      OutStream& stream)
{
    if (!entry->second.hasGraphLevel()) return;
    stream.print(getMeasureName(entry->first));
    stream.print(std::string());
    for (const CNetCache* cache : caches) {
        const MeasureStore& store = cache->getMeasureCache().store;
        const auto found = store.find(entry->first.id, entry->first.input);
        // A period without the measure shows a dash, which keeps the later values under the ids of
        // their own networks.
        if (found != store.end(entry->first.id) && found->second.hasGraphLevel())
            stream.printDecimal(graphValue(found->second));
        else
            stream.print("-");
    }
    stream.endOfLine();
    printMetaNetworkLevelInput(entry, stream);
}

void CReportAllMeasures::printMeasures(CNetCache& cache, const Entries& entries, OutStream& stream)
{
    Entries graphLevel;
    Entries nodeLevel;
    collectByLevel(entries, graphLevel, nodeLevel);
    bool first = true;
    for (Entry entry : graphLevel) {
        // The heading waits for the first row, so a page with node-level measures only goes
        // straight to the summary table.
        if (first) printLevelTitle(cache, velk::Measure::GRAPH_LEVEL, stream);
        first = false;
        printMeasure(cache.net(), entry, velk::Measure::GRAPH_LEVEL, stream);
    }
    // The flag lives in the shared summaryTable and may still be true from a node-set page. On a
    // network's page the input is already named at the top.
    summaryTable.setPrintInputs(false);
    summaryTable.printTable(cache, nodeLevel, stream);
}

void CReportAllMeasures::printMeasures(CNetCache& firstCache, CNetCache& secondCache, const Entries& entries,
                                       OutStream& stream)
{
    Entries graphLevel;
    Entries nodeLevel;
    collectByLevel(entries, graphLevel, nodeLevel);
    const MeasureStore& store = secondCache.getMeasureCache().store;
    bool first = true;
    for (Entry entry : graphLevel) {
        const auto other = store.find(entry->first.id, entry->first.input);
        // Measures that the second store lacks are passed over before the heading check, so they
        // cannot bring up a heading by themselves.
        if (other == store.end(entry->first.id)) continue;
        if (first) printLevelTitle(firstCache, secondCache, velk::Measure::GRAPH_LEVEL, stream);
        first = false;
        printMeasure(firstCache.net(), entry, other->second, velk::Measure::GRAPH_LEVEL, stream);
    }
    summaryTable.setPrintInputs(false);
    summaryTable.printTable(firstCache, secondCache, nodeLevel, stream);
}

void CReportAllMeasures::printMeasures(const CacheView& caches, const Entries& entries, OutStream& stream)
{
    Entries graphLevel;
    Entries nodeLevel;
    collectByLevel(entries, graphLevel, nodeLevel);
    bool first = true;
    for (Entry entry : graphLevel) {
        if (first) printLevelTitle(caches, velk::Measure::GRAPH_LEVEL, stream);
        first = false;
        // Entries are not skipped here when a later period lacks them, because printMeasure marks
        // the gaps itself.
        printMeasure(caches, entry, velk::Measure::GRAPH_LEVEL, stream);
    }
    summaryTable.setPrintInputs(false);
    summaryTable.printTable(caches, nodeLevel, stream);
}

// ---------------------------------------------------------------- custom

CReportCustom::~CReportCustom() = default;

void CReportCustom::getMeasures(MeasureSet& measures) const
{
    // Emptied first, so the set ends up with the script's own measures alone, or with none if the
    // script lists none.
    measures.clear();
    for (const CVelkScript::Measure& measure : velkScript.getScriptMeasures())
        measures.insert(static_cast<const velk::Measure&>(measure));
}

// The class name in the call is needed; without it the function would call itself without end.
void CReportCustom::parseParameters() { CReportAllMeasures::parseParameters(); }
