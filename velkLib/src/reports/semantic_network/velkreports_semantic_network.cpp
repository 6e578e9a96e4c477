/*
 * Compares the concept networks of the inputs with their union, their intersection and one central
 * network for each requested percentage. close drives the work: it computes the statistics, prints
 * the document in each requested format and then closes the base report. computeNetworkStatistics
 * builds the central networks first, because each summary record is measured against them. Those
 * networks are filtered copies of the union, kept by percentage in a node-level and a link-level
 * form. The documents read the stored records, and the files they save go through saveOnce, which
 * remembers each outcome in savedFiles.
 */
#include "velk/reports/semantic_network/velkreports_semantic_network.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/network_distance.h"
#include "kelvra/identifiers.h"
#include "kelvra/io/netparse.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/attributes/attributes.h"
#include "velk/netcache/net_cache.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;

namespace {

using SnNetwork = CReport::Network;

// A view built from a network without node sets holds only empty node sets.
bool snHasNodes(const SnNetwork& network)
{
    for (const CNodeSet& nodeSet : network.nodeSets)
        if (!nodeSet.nodeIds.empty()) return true;
    return false;
}

}  // namespace

CReportSemanticNetwork::CReportSemanticNetwork(const CMeasureScript& measureScript_,
                                               const CVelkScript& velkScript_)
    : CReportCommunicativePower(measureScript_, velkScript_)
{
}

CReportSemanticNetwork::~CReportSemanticNetwork() = default;

std::string CReportSemanticNetwork::getAnalysisLevelName(AnalysisLevel level)
{
    return level == NODE_LEVEL ? "Node-Level" : "Link-Level";
}

// Turns a percentage into the smallest whole number of networks that reaches it. For 7 networks
// and 50 percent the product is 350, and (350 + 99) / 100 gives 4, as 3.5 is rounded up; 0 percent
// gives 0.
int CReportSemanticNetwork::threshold(int networks, int percent)
{
    // The product is formed in 64 bits, since two large int values could overflow. The result is
    // clamped to the int range before the cast at the end.
    const long long product = static_cast<long long>(networks) * percent;
    // Integer ceiling of product / 100, for negative products too.
    const long long t = product >= 0 ? (product + 99) / 100 : -((-product) / 100);
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, t)));
}

// ---------------------------------------------------------------- parameters

void CReportSemanticNetwork::parseParameters()
{
    // The text-processing parameters and "tailMethod".
    CReportCommunicativePower::parseParameters();
    // Only the element's presence counts, whatever it holds.
    computeHammingDistances = getParameter("computeHammingDistances", false) != nullptr;
    // Both settings are reset first, so parsing again does not keep old percentages. Without a
    // centralGraphs element no percentage is set, no central network is built, and the loops over
    // them do nothing.
    centralGraphs.clear();
    returnGraphs = false;
    if (const TiXmlElement* graphs = getParameter("centralGraphs", false)) {
        for (const TiXmlElement* graph = graphs->FirstChildElement("centralGraph"); graph != nullptr;
             graph = graph->NextSiblingElement("centralGraph"))
            centralGraphs.insert(kvr::util::toInt(kvr::xml::Attribute(graph, "value", true)));
        kvr::xml::BinaryAttribute(graphs, "returnGraphs", returnGraphs);
    }
}

// ---------------------------------------------------------------- close

void CReportSemanticNetwork::close()
{
    // Not the communicative-power close(): its concept analyses compute
    // what they need when this report's documents print them.
    CReportLorvane::close();
    // This must run before the documents, which print the records it fills.
    computeNetworkStatistics();
    // With source analysis the number of sources, not of networks, selects the form of the
    // document. A count of 0 or 1 leads to the single report.
    const int count = sourceAnalysis ? getSourceAnalysisCount() : getNumberOfNetworks();
    // The document is a function of its stream, so HTML and text get the same content when both
    // formats are requested.
    const auto document = [this, count](OutStream& stream) {
        if (count > 2)
            printMultiReport(stream);
        else if (count == 2)
            printComparisonReport(stream);
        else
            printReport(stream);
    };
    for (kvr::EFileType format : getReport().formats) {
        switch (format) {
            case kvr::HTML:
                document(htmlStream);
                break;
            case kvr::TEXT:
                document(textStream);
                break;
            case kvr::CSV:
                printCsvReport(textStream);
                break;
            default:
                break;  // DyNetML: the central networks, saved by the documents
        }
    }
    // The base close comes last, after the documents have been written to the streams.
    CReport::close();
}

// ---------------------------------------------------------------- computations

void CReportSemanticNetwork::computeNetworkStatistics()
{
    // The central networks must exist before the first record is computed. With an empty map the
    // differences and distances to them would simply be absent from the records.
    createCentralNetworks();
    const int networks = getNumberOfNetworks();
    // The matrix is sized even when no distances are wanted, so code that uses it later has to
    // check computeHammingDistances itself.
    hammingDistances.resize(networks);
    if (networks > 0) {
        // The step is cut to whole percent: 3 networks report 33, 66 and 99.
        const int step = static_cast<int>(100.0 / networks);
        CVelkScriptLoader& loader = getVelkScriptLoader();
        // The earlier inputs of each pair come from a walk of their own, so
        // that the walk here keeps its place; one clone serves every walk.
        std::unique_ptr<CVelkScriptLoader> earlier;
        int i = 0;
        for (CNetCache* cache = loader.getFirst(); cache != nullptr; cache = loader.getNext(), ++i) {
            progress("Computing network statistics...", (i + 1) * step);
            const Network& network = cache->net();
            {
                // The view is needed only for the summary, and its block ends before the pair
                // distances are computed. The record is appended first, so an input without nodes
                // still has its place and record i belongs to input i.
                const View view(extractionScript, network);
                networkSummaries.emplace_back();
                computeSummaryMeasures(view, networkSummaries.back());
            }
            if (!computeHammingDistances) continue;
            hammingDistances.setNetworkId(i, network.id);
            if (i == 0) continue;
            if (!earlier) earlier.reset(loader.clone());
            // The second walk starts over for each input and covers only those before it, which
            // fills the matrix above its diagonal: three inputs give the cells (0,1), (0,2) and
            // (1,2).
            CNetCache* other = earlier->getFirst();
            for (int j = 0; j < i && other != nullptr; ++j) {
                hammingDistances.setDistance(j, i, other->net(), network);
                // The walk does not advance after the last pair, since that network would not be
                // used.
                if (j + 1 < i) other = earlier->getNext();
            }
        }
    }
    computeSummaryMeasures(unionNetwork, unionSummary);
    computeSummaryMeasures(intersectNetwork, intersectionSummary);
    // The map is ordered by percentage, so the summaries follow in ascending order: the second
    // record belongs to the second smallest percentage.
    for (const auto& central : centralNetworks) {
        centralNetworkSummaries.emplace_back();
        computeSummaryMeasures(central.second, centralNetworkSummaries.back());
    }
}

void CReportSemanticNetwork::createCentralNetworks()
{
    centralNetworks.clear();
    linkLevelNetworks.clear();
    for (const int percent : centralGraphs) {
        // The entry is built in place inside the map. getLinkLevelNetwork later compares its
        // address, and entries of a std::map keep their address when others are added.
        View& central = centralNetworks[percent];
        createNodeLevelCentralNetwork(unionNetwork, percent, central);
        if (returnGraphs) addOutputNetwork(static_cast<const Network&>(central));
        // Every record and table compares with the same link-level network.
        createLinkLevelCentralNetworkFromNodeLevel(central, percent, linkLevelNetworks[percent]);
    }
}

// Returns the stored link-level network only if central is the very object stored under this
// percentage; a copy or another view gets a new one, written to scratch. The result can thus refer
// to scratch, which must live as long as the reference is used. The count test comes before at(),
// which would throw for a missing percentage.
const CReportSemanticNetwork::View& CReportSemanticNetwork::getLinkLevelNetwork(int percent,
                                                                                const View& central,
                                                                                View& scratch)
{
    const auto found = linkLevelNetworks.find(percent);
    if (found != linkLevelNetworks.end() && centralNetworks.count(percent) != 0 &&
        &centralNetworks.at(percent) == &central)
        return found->second;
    createLinkLevelCentralNetworkFromNodeLevel(central, percent, scratch);
    return scratch;
}

void CReportSemanticNetwork::createNodeLevelCentralNetwork(const UnionView& unionView, int percent,
                                                           View& central)
{
    // Works on a copy, so the union stays complete for the next percentage and for the summaries.
    central.set(static_cast<const Network&>(unionView));
    central.id = "Central Network (Node Level) " + std::to_string(percent) + "%";
    const int t = threshold(getNumberOfNetworks(), percent);

    // Only concepts belong in a central network, so the node set of texts goes first. The concept
    // iterator is fetched after this removal, and the graph iterator after the removal of nodes,
    // so neither is held across a change to its container.
    const auto texts = central.getNodeSet(unionView.textNodesetId, false);
    if (texts != central.nodeSets.end()) central.removeNodeSet(texts);

    const auto concepts = central.getConcepts();
    if (concepts != central.nodeSets.end()) {
        // Each concept's number of texts from its own totals row, matched
        // by identifier: with source analysis the rows follow the sources,
        // not the union's concepts. A concept without a row counts 0.
        std::map<kvr::string_lowercase, int> counts;
        // emplace keeps the first row if a concept occurs twice. The keys are lower-case strings
        // like the node ids, so the lookup does not depend on how the row spells the concept.
        for (const velk::semantic::ConceptFrequency& row : totalFrequencies.frequencies)
            counts.emplace(kvr::string_lowercase(row.concept), row.count);
        // The positions are collected and removed in one call, because removing nodes inside the
        // loop would shift the ones still to be visited. With 10 networks and 30 percent, t is 3:
        // a concept found in 2 texts goes, one found in 3 stays.
        std::vector<int> removed;
        for (std::size_t i = 0; i < concepts->nodeIds.size(); ++i) {
            const auto found = counts.find(concepts->nodeIds[i]);
            const int count = found == counts.end() ? 0 : found->second;
            if (count < t) removed.push_back(static_cast<int>(i));
        }
        if (!removed.empty()) central.removeNodes(concepts, removed);
    }
    const auto semantic = central.getSemanticNetwork();
    // The links are filtered with the same t as the concepts, after the nodes are gone, so concept
    // and link tables rest on one threshold.
    if (semantic != central.graphs.end())
        kvr::graphalgs::filterEdges(*semantic, kvr::graphalgs::LESS_THAN, t);
}

void CReportSemanticNetwork::createLinkLevelCentralNetworkFromNodeLevel(const View& central, int percent,
                                                                        View& linkLevel)
{
    // Starts from the node-level result and only takes concepts away. If the graph, the concepts
    // or the degrees are not available, linkLevel stays a plain copy of central.
    linkLevel = central;
    const auto semantic = linkLevel.getSemanticNetwork();
    const auto concepts = linkLevel.getConcepts();
    if (semantic == linkLevel.graphs.end() || concepts == linkLevel.nodeSets.end()) return;
    std::vector<double> degrees;
    if (!kvr::graphmeasures::degree(*semantic, true, kvr::graphmeasures::DEGREE_TOTAL, degrees)) return;
    // Only concepts left without links are tested against t. An isolate without the attribute
    // reads as 0: it goes once t is 1 or more, but stays at 0 percent, where t is 0.
    const double t = threshold(getNumberOfNetworks(), percent);
    std::vector<int> removed;
    // The smaller of the two sizes bounds the loop, so neither the degrees nor the node ids are
    // read past their end.
    const std::size_t count = std::min(degrees.size(), concepts->nodeIds.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (degrees[i] != 0) continue;
        // The attribute read here is "isolateFrequency", which the views
        // themselves do not write.
        if (velk::attributes::getDoubleValue(*concepts, static_cast<int>(i), "isolateFrequency", 0) < t)
            removed.push_back(static_cast<int>(i));
    }
    if (!removed.empty()) linkLevel.removeNodes(concepts, removed);
}

void CReportSemanticNetwork::computeSummaryMeasures(const View& view, SummaryMeasures& record)
{
    // A view without nodes leaves the record untouched, even its name, and the code that prints
    // records has to cope with that.
    if (!snHasNodes(view)) return;
    record.name = view.getNetworkId();
    const auto concepts = view.getConcepts();
    record.numberOfConcepts =
        concepts == view.nodeSets.end() ? 0 : static_cast<int>(concepts->nodeIds.size());
    const auto semantic = view.getSemanticNetwork();
    if (semantic != view.graphs.end()) {
        std::int64_t edges = 0;
        std::int64_t selfLoops = 0;
        // The count returned by the call is what the record keeps; the two output arguments are
        // required by the call but not used afterwards.
        record.numberOfLinks = static_cast<int>(kvr::graphmeasures::edgeCount(*semantic, edges, selfLoops));

        const kvr::GraphID id = view.getSemanticNetworkId();
        const CNetMeasuresT<Network> measures(static_cast<const Network&>(view));
        std::vector<float> values;
        float total = 0;
        // Here and below, a value enters the record only if its computation reports success. After
        // a failure the field keeps what it held before.
        if (measures.isolateCount(id, values, total)) record.numberOfIsolates = static_cast<int>(total);
        float density = 0;
        if (measures.density(id, density)) record.density = density;
        kvr::parallel::graphmeasures::GeodesicResult<float> geodesics;
        CNetMeasuresT<Network>::GeodesicParameters parameters;
        velk::LongWorkLines lines(progressListener);
        longWork(lines, getMeasureName("betweennessCentrality")).applyTo(parameters);
        if (measures.geodesicMeasures(id, parameters, geodesics)) {
            // The longest shortest path between nodes that reach each other
            // (an input whose concepts do not all reach each other still
            // has one).
            float longest = 0;
            // Eccentricities of 2, 3 and 3 give a diameter of 3. With none at all it stays 0.
            for (const float eccentricity : geodesics.eccentricities)
                longest = std::max(longest, eccentricity);
            record.diameter = longest;
            record.betweennessStats = CStatisticsT<float>(geodesics.betweenness.values);
        }
        float average = 0;
        if (measures.clusteringCoefficient(id, values, average)) record.clusteringCoefficient = average;
        float scale = 0;
        // The same vector served the earlier measures, so it is emptied before the degree values
        // are collected for the statistics.
        values.clear();
        if (measures.degreeCentrality(id, true, kvr::graphmeasures::DEGREE_TOTAL, values, scale))
            record.degreeStats = CStatisticsT<float>(values);
    }
    // These three run even without a semantic graph, since concepts alone can differ. A central
    // network is also compared with itself here, and its own node and link differences come out
    // empty.
    computeUniqueDifferenceNodeLevel(view, record.uniqueNodes);
    computeSymmetricDifference(view, centralNetworks, record);
    computeCentralNetMeasures(view, record);
}

// Lists the view's concepts whose count in the union is exactly 1; one counted twice is not
// listed. The view's concepts must all be known to the union: a concept without a frequency row
// raises an exception and ends the computation.
void CReportSemanticNetwork::computeUniqueDifferenceNodeLevel(const View& view, std::set<std::string>& out)
{
    out.clear();
    ConceptFrequencies frequencies;
    unionNetwork.getConceptFrequencies(frequencies);
    // The map leads from a concept to its row, so each concept of the view is looked up by name
    // and the view may order its concepts differently from the union.
    std::map<kvr::string_lowercase, int> positions;
    for (std::size_t i = 0; i < frequencies.frequencies.size(); ++i)
        positions.emplace(kvr::string_lowercase(frequencies.frequencies[i].concept), static_cast<int>(i));
    const auto concepts = view.getConcepts();
    if (concepts == view.nodeSets.end()) return;
    for (const kvr::string_lowercase& concept : concepts->nodeIds) {
        const auto found = positions.find(concept);
        if (found == positions.end()) throw kvr_exception("Map does not contain the value.");
        if (frequencies.frequencies[static_cast<std::size_t>(found->second)].count == 1)
            out.insert(std::string(concept));
    }
}

void CReportSemanticNetwork::computeSymmetricDifference(const View& view, const std::map<int, View>& centrals,
                                                        SummaryMeasures& record)
{
    for (const auto& entry : centrals) {
        const int percent = entry.first;
        const View& central = entry.second;
        // Indexing by percentage creates the entry, so each central network has one in the record
        // even when nothing differs.
        computeSymmetricDifference(view, central, record.differenceNodesNodeLevel[percent]);
        // Declared inside the loop but before linkLevel, so it outlives the reference that may
        // point to it.
        View scratch;
        const View& linkLevel = getLinkLevelNetwork(percent, central, scratch);
        computeSymmetricDifference(view, linkLevel, record.differenceNodesLinkLevel[percent]);
        computeSymmetricDifferenceForLinks(view, central, record.differenceLinks[percent]);
    }
}

// The result is one-sided: the concepts of a that b lacks. With a = {x, y, z} and b = {y, w} it
// holds x and z, while w is not reported. If b has no concept set, each concept of a is listed.
void CReportSemanticNetwork::computeSymmetricDifference(const View& a, const View& b,
                                                        std::set<std::string>& out)
{
    out.clear();
    std::set<kvr::string_lowercase> other;
    const auto bConcepts = b.getConcepts();
    if (bConcepts != b.nodeSets.end()) other.insert(bConcepts->nodeIds.begin(), bConcepts->nodeIds.end());
    const auto aConcepts = a.getConcepts();
    if (aConcepts == a.nodeSets.end()) return;
    for (const kvr::string_lowercase& concept : aConcepts->nodeIds)
        if (other.count(concept) == 0) out.insert(std::string(concept));
}

void CReportSemanticNetwork::computeSymmetricDifferenceForLinks(const View& a, const View& b, LinkData& out)
{
    out.clear();
    const auto aConcepts = a.getConcepts();
    if (aConcepts == a.nodeSets.end()) return;
    // All concepts of a are copied in order, not just those with differing links, because the
    // links stored below are pairs of positions in this list.
    for (const kvr::string_lowercase& concept : aConcepts->nodeIds) out.concepts.emplace_back(concept);
    // The same concept can sit at different positions in a and b, so positions in b are found by
    // name.
    kvr::NodeIndexMap positions;
    const auto bConcepts = b.getConcepts();
    if (bConcepts != b.nodeSets.end()) kvr::netalgs::createNodeMap(*bConcepts, positions);

    const auto aGraph = a.getSemanticNetwork();
    if (aGraph == a.graphs.end() || aGraph->rows() == 0) return;
    const auto bGraph = b.getSemanticNetwork();
    const bool bHasGraph = bGraph != b.graphs.end();
    const int named = static_cast<int>(out.concepts.size());
    for (int v = 0; v < aGraph->rows() && v < named; ++v) {
        const auto bv = positions.find(kvr::string_lowercase(out.concepts[static_cast<std::size_t>(v)]));
        for (auto it = aGraph->edgesBegin(v); it != aGraph->edgesEnd(v); ++it) {
            const int w = it.alter();
            // Links from a concept to itself are not reported, and positions without a name in the
            // list are skipped.
            if (w == v || w < 0 || w >= named) continue;
            // A link is dropped only if b has both concepts and the edge in the same direction. If
            // a links x to y and y to z, and b holds only y and z with that link, the result is
            // the pair (0,1). Should either concept or b's graph be missing, the link counts as
            // different.
            if (bv != positions.end() && bHasGraph) {
                const auto bw =
                    positions.find(kvr::string_lowercase(out.concepts[static_cast<std::size_t>(w)]));
                if (bw != positions.end() && bv->second < bGraph->rows() && bw->second < bGraph->cols() &&
                    bGraph->isEdge(bv->second, bw->second))
                    continue;
            }
            out.links.emplace_back(v, w);
        }
    }
}

void CReportSemanticNetwork::computeCentralNetMeasures(const View& view, SummaryMeasures& record)
{
    for (const auto& entry : centralNetworks) {
        kvr::netalgs::distance::Result result;
        kvr::netalgs::distance::Algorithm<Network>::compute(
            kvr::netalgs::distance::HAMMING, static_cast<const Network&>(view),
            static_cast<const Network&>(entry.second), result);
        // The distance is scaled as in NetworkHammingDistance::setDistance, so the two kinds of
        // figures can be compared: 3 over a scale of 12 gives 0.25, and with a scale of 0 the raw
        // distance is kept.
        const double distance = result.overall.unionDistance;
        const double scale = result.overall.unionScale;
        record.hammingToCentral[entry.first] = static_cast<float>(scale > 0 ? distance / scale : distance);
    }
}

// ---------------------------------------------------------------- files

template <class Save>
void CReportSemanticNetwork::saveOnce(const std::string& file, const std::string& failurePrefix,
                                      const std::string& successLine, Save save, OutStream& stream)
{
    // The file name is the key. The first call runs save and stores the outcome; later calls for
    // that name only print the message again. When HTML and text are both requested, the file is
    // written once and both documents mention it. A failed save is not tried again.
    auto found = savedFiles.find(file);
    if (found == savedFiles.end()) {
        SavedFile outcome;
        try {
            save();
            outcome.saved = true;
        } catch (const kvr_exception& error) {
            outcome.lines = {failurePrefix + file,
                             std::string("The following error occured: ") + error.what()};
            // The failure is recorded here, inside the first attempt, so it is reported once for
            // the file and not once for each document.
            getStreamManager().recordWriteFailure(failurePrefix + file + " (" + error.what() + ")");
        }
        found = savedFiles.emplace(file, outcome).first;
    }
    if (found->second.saved) {
        // An empty success line means a silent save, which saveSummaryStatistics uses; failures
        // are still printed.
        if (successLine.empty()) return;
        stream.incrementIndent(1);
        stream.printLine(successLine);
        stream.decrementIndent(1);
    } else {
        for (const std::string& line : found->second.lines) stream.printLine(line);
    }
}

void CReportSemanticNetwork::saveSummaryStatistics(const std::vector<SummaryMeasures>& records,
                                                   const std::string& name, OutStream& stream)
{
    const velk::IStreamManager::StreamId id = getStreamId(kvr::CSV, name);
    saveOnce(
        id.name, "Could not save statistics to: ", "",
        [&]() {
            // The stream is opened, filled and closed within the callback, so that a kvr_exception
            // from any of these steps is caught and recorded by saveOnce.
            std::unique_ptr<OutStream> csv(allocateStream(id));
            printSummaryStatistics(records, *csv);
            csv->close();
        },
        stream);
}

void CReportSemanticNetwork::saveCentralNetworks(OutStream& stream)
{
    const std::vector<kvr::EFileType>& formats = getReport().formats;
    // Central networks are saved only when DyNetML is among the requested formats; otherwise
    // nothing is written or printed.
    if (std::find(formats.begin(), formats.end(), kvr::DYNETML) == formats.end()) return;
    const std::string base = getReport().fileName;
    for (const auto& entry : centralNetworks) {
        const std::string number = std::to_string(entry.first);
        // The percentage keeps the names apart: the base name "run" and 50 percent give
        // "run_central_network_50.xml".
        const std::string file = base + "_central_network_" + number + ".xml";
        const Network& central = entry.second;
        saveOnce(
            file, "Could not save the central network to: ",
            "The central network with threshold " + number + " saved to:" + file,
            [&]() {
                central.save(file, kvr::DYNETML);
                // Reached only if the save did not throw, so a failed file is not noted as
                // written.
                noteFileWritten(kvr::DYNETML);
            },
            stream);
    }
}

void CReportSemanticNetwork::saveHammingDistances(OutStream& stream)
{
    // The flag has to be tested, because the matrix has a graph even when no distances were
    // computed.
    if (!computeHammingDistances) return;
    const std::string file = getReport().fileName + "_hamming_distances.csv";
    if (hammingDistances.graphs.empty()) return;
    saveOnce(
        file, "Could not save the hamming distances graph to: ",
        "The hamming distances between semantic network pairs saved to: " + file,
        [&]() {
            CNetParserT<Network> writer;
            writer.delimiter = ',';
            writer.write(hammingDistances, hammingDistances.graphs.front().id, file);
        },
        stream);
    // saveOnce has already made the entry for this file, so the index only reads it. The blank
    // line follows the success message alone.
    if (savedFiles[file].saved) stream.endOfLine();
}

void CReportSemanticNetwork::printSummaryStatistics(const std::vector<SummaryMeasures>& records,
                                                    OutStream& csv)
{
    csv.clearColumns();
    // The 7 stands for the name and the six fixed measures, so two percentages make 9 columns. A
    // new measure needs this number, the title list and the output row changed together, in the
    // same order.
    const std::size_t columns = 7 + centralGraphs.size();
    for (std::size_t c = 0; c < columns; ++c) csv.addColumns("20");
    csv.printTitle(OutStream::Title("", 1));
    for (const int percent : centralGraphs)
        csv.printTitle(OutStream::Title("hamming distance to central network " + std::to_string(percent), 1));
    for (const char* title : {"number of concepts", "number of isolated concepts", "number of links",
                              "density", "diameter", "clustering coefficient"})
        csv.printTitle(OutStream::Title(title, 1));
    csv.endOfLine();
    for (const SummaryMeasures& record : records) {
        csv << record.name;
        for (const int percent : centralGraphs) {
            const auto found = record.hammingToCentral.find(percent);
            // A record without a distance, such as that of a view without nodes, shows 0, which
            // keeps the later columns in place.
            csv << (found == record.hammingToCentral.end() ? 0.0f : found->second);
        }
        csv << record.numberOfConcepts << record.numberOfIsolates << record.numberOfLinks << record.density
            << record.diameter << record.clusteringCoefficient << velk::utils::endl;
    }
}

// The stream argument is not used: each table goes to a CSV file of its own, opened, filled and
// closed by the helper below.
void CReportSemanticNetwork::printCsvReport(OutStream&)
{
    const auto write = [this](const std::string& name, const auto& printer) {
        std::unique_ptr<OutStream> csv(allocateStream(getStreamId(kvr::CSV, name)));
        printer(*csv);
        csv->close();
    };
    write("unique_difference_nodes_node_level",
          [this](OutStream& s) { printUniqueDifferenceNodeLevelTable(s); });
    // Three files are written for each percentage, with the number in the name to keep them apart.
    // Percentages of 30 and 50 give 9 files in all: 6 here, one above and two below.
    for (const auto& entry : centralNetworks) {
        const int percent = entry.first;
        const std::string number = std::to_string(percent);
        // The lambdas may capture the loop's variables by reference because write runs them at
        // once and does not keep them.
        write("symmetric_difference_nodes_nodeLevel_for_central_network_" + number,
              [&](OutStream& s) { printSymmetricDifferenceNodeLevelTable(percent, s); });
        write("symmetric_difference_nodes_at_linkLevel_for_central_network_" + number,
              [&](OutStream& s) { printSymmetricDifferenceLinkLevelTable(percent, s); });
        write("symmetric_difference_links_for_central_network_" + number,
              [&](OutStream& s) { printSymmetricDifferenceForLinks(percent, s); });
    }
    write("shared_nodes_at_nodeLevel", [this](OutStream& s) { printSharedNodesTable(NODE_LEVEL, s); });
    write("shared_nodes_at_linkLevel", [this](OutStream& s) { printSharedNodesTable(LINK_LEVEL, s); });
}
