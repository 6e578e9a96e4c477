/*
 * Reports on each agent by agent network of the input: a picture computed on a copy holding just
 * that graph, then a top-node table computed on the whole input. The graphs come from
 * communicationGraphs, which parseParameters fills from a report parameter and
 * findCommunicationGraphs fills by search if it is still empty. The text and comparison reports
 * follow the same path, the latter with two caches side by side.
 */
#include "velk/reports/text/velkreports_communicators.h"

#include <tinyxml.h>

#include "kelvra/netops/node_removal.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/reports/framework/graph_statistics.h"
#include "velk/reports/framework/measures_table.h"
#include "velk/reports/framework/report_writers.h"

using velk::utils::OutStream;

kvr::GraphID defaultGraphId() { return kvr::GraphID(kvr::Agent, kvr::Agent, kvr::string_lowercase()); }

namespace {

const char* const kCommunicatorsNoGraph =
    "The report could not be computed because it requires at least one agent by agent network.";

// int((i + 1) / (n + 1) x 100) in single precision.
int communicatorsPercent(std::size_t i, std::size_t n)
{
    // With n = 3 the steps report 25, 50 and 75. Dividing by n + 1 keeps the value below 100 while
    // the last network is still being processed.
    return static_cast<int>(static_cast<float>(i + 1) / static_cast<float>(n + 1) * 100.0f);
}

}  // namespace

CReportCommunicators::CReportCommunicators(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
}

CReportCommunicators::~CReportCommunicators() { communicationGraphs.clear(); }

// ---------------------------------------------------------------- measures

void CReportCommunicators::getGroupMeasures(const std::string& group, const kvr::GraphID& id, MeasureVec& list) const
{
    getMeasureGroup(group, list);
    // Ties the measures in the caller's list to this graph, so one script group gives a separate
    // set of measures for each network.
    for (velk::Measure& measure : list) measure.input.graphs.insert(id);
}

void CReportCommunicators::getNodeLevelMeasures(const kvr::GraphID& id, MeasureVec& list) const
{
    getGroupMeasures("nodeLevel", id, list);
}

void CReportCommunicators::getGraphLevelMeasures(const kvr::GraphID& id, MeasureVec& list) const
{
    getGroupMeasures("graphLevel", id, list);
}

// Replaces the contents of set instead of adding to it, so a caller that collects several graphs
// needs a separate set for each call.
void CReportCommunicators::getAllMeasures(const kvr::GraphID& id, CMeasureMultiSetT<velk::Measure>& set) const
{
    set.clear();
    MeasureVec list;
    getNodeLevelMeasures(id, list);
    for (const velk::Measure& measure : list) set.insert(measure);
    getGraphLevelMeasures(id, list);
    for (const velk::Measure& measure : list) set.insert(measure);
}

void CReportCommunicators::getMeasures(CMeasureMultiSetT<velk::Measure>& set) const
{
    set.clear();
    // Before any graph is chosen the default ID stands in, so the measures of both groups are
    // still listed.
    const std::set<kvr::GraphID> ids =
        communicationGraphs.empty() ? std::set<kvr::GraphID>{defaultGraphId()} : communicationGraphs;
    for (const kvr::GraphID& id : ids) {
        // The temporary set is needed because getAllMeasures clears its argument. Passing the
        // outer set directly would keep just the measures of the last graph.
        CMeasureMultiSetT<velk::Measure> measures;
        getAllMeasures(id, measures);
        for (const velk::Measure& measure : measures) set.insert(measure);
    }
}

// ---------------------------------------------------------------- set-up

void CReportCommunicators::parseParameters()
{
    CReportRankedEntity::parseParameters();
    // IDs given here take precedence: findCommunicationGraphs searches the network only if this
    // leaves the set empty.
    velk::xml::parseGraphIds(getParameter("communicationMatrix", false), communicationGraphs);
}

void CReportCommunicators::getGraphNetCache(const kvr::GraphID& id, const CNetCache& input,
                                            CMutableNetCache& graphCache)
{
    // Drops stored measure results before the network changes, so that values computed for earlier
    // contents are not taken for the new graph.
    graphCache.getMeasureCache().store.clear();
    Network& network = graphCache.net();
    network.id = input.net().id;
    // If the input lacks the graph, the copy carries the network ID but gets no graph. appendText
    // relies on this when it tests for empty node sets.
    if (input.net().getGraph(id, false) == input.net().graphs.end()) return;
    network.addGraph(input.net(), id);
    // Works on the copy; the input is const and keeps its nodes, which the node table needs later.
    velk::utils::removeNodes(true, false, network);
}

// Found IDs stay in the member, so a later call reuses them without searching its own cache. On
// false the explanation has already been printed, and callers need not add one.
bool CReportCommunicators::findCommunicationGraphs(const CNetCache& cache, OutStream& stream)
{
    if (communicationGraphs.empty())
        measure_key_completer::getMatchingGraphIds(cache.net(), defaultGraphId(), communicationGraphs);
    if (!communicationGraphs.empty()) return true;
    stream.printParagraph(OutStream::Paragraph(80, kCommunicatorsNoGraph));
    return false;
}

// ---------------------------------------------------------------- documents

void CReportCommunicators::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    if (!findCommunicationGraphs(cache, stream)) return;
    std::size_t i = 0;
    const std::size_t n = communicationGraphs.size();
    for (const kvr::GraphID& id : communicationGraphs) {
        const std::string name = id.id;
        progress("Creating network " + name + "...", communicatorsPercent(i++, n));
        CMutableNetCache graphCache(measureScript);
        getGraphNetCache(id, cache, graphCache);
        CMeasureMultiSetT<velk::Measure> measures;
        getAllMeasures(id, measures);
        stream.printTitle(OutStream::Title("Network " + name, 1));
        stream.endOfLine();
        stream.incrementIndent(1);
        velk::reports::printPicture(name, *this, graphCache, measures, measures, stream);
        // Takes the full input cache rather than graphCache, in line with the sentence printed
        // above the table. The table is skipped when the copy ended up without node sets.
        if (!graphCache.net().nodeSets.empty()) printNodeStatistics(cache, id, stream);
        stream.decrementIndent(1);
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportCommunicators::appendCompareHtml(NetCacheVec& caches, CNetCache& first, CNetCache& second,
                                             velk::utils::OutHtmlStream& stream)
{
    appendTitle(caches, stream);
    stream.incrementIndent(1);
    // Graphs are searched for in the first network only. If the second one lacks an ID,
    // getGraphNetCache leaves secondGraph without that graph.
    if (!findCommunicationGraphs(first, stream)) return;
    std::size_t i = 0;
    const std::size_t n = communicationGraphs.size();
    for (const kvr::GraphID& id : communicationGraphs) {
        const std::string name = id.id;
        progress("Creating network " + name + "...", communicatorsPercent(i++, n));
        CMutableNetCache firstGraph(measureScript);
        CMutableNetCache secondGraph(measureScript);
        getGraphNetCache(id, first, firstGraph);
        getGraphNetCache(id, second, secondGraph);
        CMeasureMultiSetT<velk::Measure> measures;
        getAllMeasures(id, measures);
        stream.printTitle(OutStream::Title("Network " + name, 1));
        stream.endOfLine();
        stream.incrementIndent(1);
        velk::reports::printComparisonPictureHtml(name, *this, firstGraph, secondGraph, measures, measures, stream);
        printNodeStatistics(first, second, id, stream);
        stream.decrementIndent(1);
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportCommunicators::printNodeStatistics(CNetCache& cache, const kvr::GraphID& id, OutStream& stream)
{
    MeasureVec list;
    getNodeLevelMeasures(id, list);
    stream.clearColumns();
    stream.printParagraph(OutStream::Paragraph(80, "Measures computed on the entire input network."));
    stream.endOfLine();
    CMeasuresTableText table(measureScript);
    table.addMeasures(list);
    // maxRank is passed on as the rank limit. The columns set up for the table are cleared
    // afterwards, so they do not carry over into the text that follows.
    table.generateTopNode(cache, maxRank, stream);
    stream.clearColumns();
    printWhenAskedForNone(list, stream);
}

void CReportCommunicators::printNodeStatistics(CNetCache& first, CNetCache& second, const kvr::GraphID& id,
                                               OutStream& stream)
{
    MeasureVec list;
    getNodeLevelMeasures(id, list);
    stream.clearColumns();
    stream.printParagraph(OutStream::Paragraph(80, "Measures computed on the entire input network."));
    stream.endOfLine();
    CMeasuresTableText table(measureScript);
    table.addMeasures(list);
    table.generateTopNode(first, second, maxRank, stream);
    stream.clearColumns();
    printWhenAskedForNone(list, stream);
}
