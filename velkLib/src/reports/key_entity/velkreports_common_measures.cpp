/*
 * Computes one batch of measures per analysed network and leaves the values in that network's
 * cache, from which the CSV output is written. parseParameters decides what is analysed: either
 * the graphs listed as matrix elements or one merged graph built from the whole network. init must
 * run after it, because it builds the merged caches when asked and then has computeMeasures fill
 * the store. The CSV methods go back to the same caches, so they depend on init having run. Text
 * and HTML output print a title, a description and a notice, without values.
 */
#include "velk/reports/key_entity/velkreports_common_measures.h"
#include "velk/reports/framework/report_formatting.h"

#include <tinyxml.h>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/script/velk_script.h"

namespace {

using velk::utils::OutStream;

using velk::reports::paragraph;

const char* const kWhat = "Calculates common social network measures on each selected input network.";

}  // namespace

CReportCommonMeasures::CReportCommonMeasures(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_),
      metaMatrixCache1(measureScript_),
      metaMatrixCache2(measureScript_)
{
}

CReportCommonMeasures::~CReportCommonMeasures() = default;

// ---------------------------------------------------------------- parameters

void CReportCommonMeasures::parseParameters()
{
    CReportRankedEntity::parseParameters();
    // An entry without parameters names no graph: the report computes
    // nothing, and its CSV holds no values.
    if (!hasParameters()) return;
    const TiXmlElement* input = getParameter("input", true);
    // The mere presence of a metaMatrix element switches to the merged graph. Matrix elements
    // beside it are still collected, but computeMeasures then ignores them.
    useMetaMatrix = input->FirstChildElement("metaMatrix") != nullptr;
    for (const TiXmlElement* matrix = input->FirstChildElement("matrix"); matrix != nullptr;
         matrix = matrix->NextSiblingElement("matrix"))
        inputGraphs.insert(velk::xml::parseMatrix(matrix));
}

// ---------------------------------------------------------------- measures

void CReportCommonMeasures::getNodeLevelMeasures(MeasureVec& measures) const
{
    getMeasureGroup("nodeLevel", measures);
}

void CReportCommonMeasures::getGraphLevelMeasures(MeasureVec& measures) const
{
    getMeasureGroup("graphLevel", measures);
}

void CReportCommonMeasures::getTableMeasures(MeasureVec& measures) const { getMeasureGroup("table", measures); }

void CReportCommonMeasures::getAllMeasures(MeasureSet& measures) const
{
    measures.clear();
    // One list serves all three groups. Inserting into the set keeps a measure that belongs to
    // several groups from being computed twice.
    MeasureVec list;
    getNodeLevelMeasures(list);
    for (const velk::Measure& measure : list) measures.insert(measure);
    getGraphLevelMeasures(list);
    for (const velk::Measure& measure : list) measures.insert(measure);
    getTableMeasures(list);
    for (const velk::Measure& measure : list) measures.insert(measure);
}

// Turns a network into a one-graph network held by target, replacing whatever an earlier call left
// there.
void CReportCommonMeasures::createMetaMatrix(const Network& network, CMutableNetCache& target)
{
    // The merged graph has the same id for every network, so values left from an earlier network
    // would sit under the keys of the new one.
    target.getMeasureCache().store.clear();
    Network& merged = target.net();
    merged.clear();
    merged.id = network.id;

    Network::Graph matrix;
    CNodeSet nodes(kvr::NodeSetID(kvr::Agent, "nodes"), 0);
    kvr::netalgs::createMetaMatrix(network, kvr::graphalgs::UNION_SUM, matrix, nodes);
    // The id is set again because nodes was handed to the call above to be filled. The graph below
    // names this id for its rows and its columns, so it must match the added node set.
    nodes.id = kvr::NodeSetID(kvr::Agent, "nodes");
    const kvr::NodeSetID id = nodes.id;
    merged.addNodeSet(nodes);
    auto graph = merged.addGraph(kvr::GraphID(id, id, "meta-network"), matrix);
    // Summing adds up ties found in several graphs, so a tie may weigh 3. The cut at 1 reduces it
    // to 1, and the measures see ties as present or absent rather than weighted.
    kvr::graphalgs::dichotomize(*graph, kvr::graphalgs::GREATER_THAN_EQUALS, 1.0f);
}

void CReportCommonMeasures::init(CNetCache& cache)
{
    // Names CReport explicitly, which bypasses any init of CReportRankedEntity.
    CReport::init(cache);
    if (useMetaMatrix) createMetaMatrix(cache.net(), metaMatrixCache1);
    // Null marks the one-network case; appendCompareCsv tests it before using the pointer.
    compareFirst = nullptr;
    computeMeasures(analysed(cache, metaMatrixCache1));
}

void CReportCommonMeasures::init(CNetCache& first, CNetCache& second)
{
    if (useMetaMatrix) {
        createMetaMatrix(first.net(), metaMatrixCache1);
        createMetaMatrix(second.net(), metaMatrixCache2);
    }
    // The addresses are kept for appendCompareCsv. They may point at the caller's caches, which
    // must then outlive that call.
    compareFirst = &analysed(first, metaMatrixCache1);
    compareSecond = &analysed(second, metaMatrixCache2);
    computeMeasures(*compareFirst);
    computeMeasures(*compareSecond);
}

void CReportCommonMeasures::computeMeasures(CNetCache& cache)
{
    // With the merged graph only the merged caches are analysed; the
    // network handed in keeps no report values.
    if (useMetaMatrix && !isMerged(cache)) return;
    // The front() call below needs at least one graph.
    if (cache.net().graphs.empty()) return;
    MeasureSet measures;
    getAllMeasures(measures);
    std::set<kvr::GraphID> graphs;
    // createMetaMatrix clears the network before adding its graph, so the front graph is the
    // merged one.
    if (useMetaMatrix)
        graphs.insert(cache.net().graphs.front().id);
    else
        graphs = inputGraphs;
    // Pairs every graph with every measure, then keeps the keys the script asks for: 2 graphs and
    // 10 measures give at most 20 keys. Without any input graph the list stays empty and nothing
    // is computed.
    std::vector<MeasureKey> keys;
    for (const kvr::GraphID& graph : graphs) {
        for (const velk::Measure& measure : measures) {
            MeasureKey key(measure.id, graph, measure.input.parameters);
            if (isScriptMeasure(key)) keys.push_back(key);
        }
    }
    if (keys.empty()) return;
    cache.getOrComputeMeasuresInParallel(keys, true, getProgress());
}

// ---------------------------------------------------------------- outputs

void CReportCommonMeasures::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.setIndent(1);
    paragraph(stream, kWhat);
    paragraph(stream, "Text output is not available for this report.");
    stream.endOfLine();
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportCommonMeasures::appendCompareHtml(NetCacheVec& caches, CNetCache&, CNetCache&,
                                              velk::utils::OutHtmlStream& stream)
{
    appendTitle(caches, stream);
    stream.incrementIndent(1);
    paragraph(stream, kWhat);
    stream.endOfLine();
    paragraph(stream, "HTML output is not available for this report.");
    stream.endOfLine();
    stream.decrementIndent(1);
    appendFooter(stream);
}

// Reads the cache init computed on; with the merged graph, the one passed in holds no values of
// this report.
void CReportCommonMeasures::appendCsv(CNetCache& cache) { CReport::appendCsv(analysed(cache, metaMatrixCache1)); }

void CReportCommonMeasures::appendCompareCsv(NetCacheVec&, CNetCache& first, CNetCache& second)
{
    // The caches the report analysed hold its values; the ones handed in
    // may not (with the merged graph they hold none).
    CNetCache& a = compareFirst != nullptr ? *compareFirst : analysed(first, metaMatrixCache1);
    CNetCache& b = compareSecond != nullptr ? *compareSecond : analysed(second, metaMatrixCache2);
    printComparisonReportCsv(a, b, getReport().fileName);
}
