/*
 * Builds a movement network, whose graphs say where the tracked nodes were in each period, and
 * prints a picture of it with a list of stationary nodes. The analysis class is driven by open,
 * append for each period and close, in that order; the first usable period sets the node
 * numbering, and close trims the result. The report class reaches it by two roads: its own open,
 * append and close for networks that arrive one by one, and appendMultiText, where compute takes a
 * set of conformed networks at once. On both roads trackedSourceNodes has to be set before the
 * analysis is closed.
 */
#include "velk/reports/trails/velkreports_trails_movement.h"

#include <tinyxml.h>

#include <algorithm>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/node_removal.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_inputs.h"
#include "velk/reports/framework/unique_file_names.h"

using velk::utils::OutStream;

namespace velk {
namespace trails {

MovementAnalysis::MovementAnalysis() = default;

void MovementAnalysis::setMode(const std::string& text)
{
    // Text other than these two words leaves the mode as it was.
    if (kvr::util::equalsNoCase(text, "single"))
        mode = 0;
    else if (kvr::util::equalsNoCase(text, "multi"))
        mode = 1;
}

// A count of 0 is what makes the next append build the node maps anew. The tracked graph id is not
// touched here, so the caller has to set it.
void MovementAnalysis::open()
{
    movementNetwork.clear();
    networkCount = 0;
}

// Adds one period. A network that lacks either node set is passed over and not counted, so the
// first one that has both sets the numbering for the rest.
void MovementAnalysis::append(const CNetCache& cache)
{
    const Network& network = cache.net();
    const auto source = network.getNodeSet(trackedGraphId.type.source, false);
    const auto target = network.getNodeSet(trackedGraphId.type.target, false);
    if (source == network.nodeSets.end() || target == network.nodeSets.end()) return;
    ++networkCount;
    if (networkCount == 1) {
        // A node set named by type alone becomes the concrete node set found.
        trackedGraphId.type.source = source->id;
        trackedGraphId.type.target = target->id;
        // The maps are built once and hold the numbering of the movement network; each period is
        // translated into it through the index vectors.
        kvr::netalgs::createNodeMap(*source, sourceNodeMap);
        kvr::netalgs::createNodeMap(*target, targetNodeMap);
    }
    appendNodeset(*source, sourceNodeMap, sourceNodeIndices);
    appendNodeset(*target, targetNodeMap, targetNodeIndices);
    appendGraphs(cache);
}

// The node set is added only if the movement network does not have it yet, while the index vector
// is refilled for each period. If indices is {1, 0}, row 0 of the period's graph belongs in row 1
// of the movement graph.
void MovementAnalysis::appendNodeset(const CNodeSet& nodeSet, const kvr::NodeIndexMap& map,
                                     std::vector<int>& indices)
{
    if (movementNetwork.getNodeSet(nodeSet.id, false) == movementNetwork.nodeSets.end())
        movementNetwork.addNodeSet(nodeSet);
    kvr::netalgs::createNodeIndexVec(nodeSet, map, true, indices);
}

// Matching graphs of one period share a single movement graph, named after the network and created
// at the first match, so a period without a match adds no graph.
void MovementAnalysis::appendGraphs(const CNetCache& cache)
{
    const Network& network = cache.net();
    auto created = movementNetwork.graphs.end();
    bool made = false;
    for (const Graph& graph : network.graphs) {
        if (!graph.id.isA(trackedGraphId)) continue;
        if (!made) {
            created = movementNetwork.addGraph(kvr::GraphID(trackedGraphId.type, network.id), graph.rows(),
                                               graph.cols());
            made = true;
        }
        createEdges(graph, *created);
    }
}

void MovementAnalysis::createEdges(const Graph& graph, Graph& movement) const
{
    if (mode == 1)
        createMultiModeEdges(graph, movement);
    else
        createSingleModeEdges(graph, movement);
}

// A node is taken to be in one place, that of its heaviest edge. With values 2, 5, 5 the entry at
// position 1 wins, as a tie keeps the earlier one. The weight is written as 1 whatever it was, and
// computeStationaryNodes counts on that.
void MovementAnalysis::createSingleModeEdges(const Graph& graph, Graph& movement) const
{
    for (int r = 0; r < graph.rows(); ++r) {
        const auto& row = graph.edges.row(r);
        if (row.size() == 0) continue;
        std::size_t best = 0;
        for (std::size_t i = 1; i < row.size(); ++i)
            if (row.value(i) > row.value(best)) best = i;
        movement.setEdge(sourceNodeIndices.at(static_cast<std::size_t>(r)),
                         targetNodeIndices.at(static_cast<std::size_t>(row.index(best))), 1.0f);
    }
}

// Each stored entry becomes a place the node was in, so a node can have several positions in one
// period. The weight is again flattened to 1.
void MovementAnalysis::createMultiModeEdges(const Graph& graph, Graph& movement) const
{
    for (int r = 0; r < graph.rows(); ++r) {
        const auto& row = graph.edges.row(r);
        for (std::size_t i = 0; i < row.size(); ++i)
            movement.setEdge(sourceNodeIndices.at(static_cast<std::size_t>(r)),
                             targetNodeIndices.at(static_cast<std::size_t>(row.index(i))), 1.0f);
    }
}

namespace {

// Keeps the nodes at the listed ascending positions; positions beyond the
// node set are passed over.
void movementSubsetNodes(MovementAnalysis::Network& network, const kvr::NodeSetID& id, const std::vector<int>& keep)
{
    const auto nodeSet = network.getNodeSet(id, false);
    if (nodeSet == network.nodeSets.end()) return;
    const int size = static_cast<int>(nodeSet->nodeIds.size());
    std::vector<int> inside;
    for (const int position : keep)
        if (position >= 0 && position < size) inside.push_back(position);
    network.subsetNodes(nodeSet, inside);
}

}  // namespace

// Trims the collected network in a fixed order. The tracked positions refer to the numbering set
// by the first period, so they must be applied before the removal of isolates and stationary nodes
// shifts the rest. An empty position list means no cut on that side.
void MovementAnalysis::close()
{
    if (!trackedSourceNodes.empty()) movementSubsetNodes(movementNetwork, trackedGraphId.type.source, trackedSourceNodes);
    if (!trackedTargetNodes.empty()) movementSubsetNodes(movementNetwork, trackedGraphId.type.target, trackedTargetNodes);
    velk::utils::removeIsolates(movementNetwork);
    if (!removeStationaryNodes) return;
    std::vector<int> rows;
    // The rows are positions in the network as it stands after the cuts above, so they have to be
    // used before anything else renumbers the nodes.
    computeStationaryNodes(movementNetwork, rows, stationaryNodes);
    const auto tracking = movementNetwork.getNodeSet(trackedGraphId.type.source, false);
    if (tracking == movementNetwork.nodeSets.end()) return;
    if (rows.size() == tracking->nodeIds.size())
        movementNetwork.removeNodeSet(tracking);
    else
        movementNetwork.removeNodes(tracking, rows);
}

// Adds up the graphs of the periods and picks the rows with a single entry of exactly 1, which
// means one place in one period. A node seen at X twice has the entry 2, and one seen at X and
// then at Y has two entries, so neither is listed. The two outputs grow together, so the same
// index means the same node in both.
void MovementAnalysis::computeStationaryNodes(const Network& network, std::vector<int>& rows,
                                              std::vector<StationaryNode>& list) const
{
    rows.clear();
    list.clear();
    if (network.graphs.empty()) return;
    Graph sum;
    for (const Graph& graph : network.graphs) kvr::graphalgs::unionGraph(graph, kvr::graphalgs::UNION_SUM, sum);
    sum.id = network.graphs.back().id;
    const auto source = network.getNodeSet(sum.id.type.source, false);
    const auto target = network.getNodeSet(sum.id.type.target, false);
    if (source == network.nodeSets.end() || target == network.nodeSets.end()) return;
    const int count = std::min(sum.rows(), static_cast<int>(source->nodeIds.size()));
    for (int r = 0; r < count; ++r) {
        const auto& row = sum.edges.row(r);
        // Comparing floats for equality works here because the sum is made of ones.
        if (row.size() != 1 || row.value(0) != 1.0f) continue;
        const int column = row.index(0);
        if (column < 0 || column >= static_cast<int>(target->nodeIds.size())) continue;
        list.push_back({std::string(source->nodeIds[static_cast<std::size_t>(r)]),
                        std::string(target->nodeIds[static_cast<std::size_t>(column)])});
        rows.push_back(r);
    }
}

// Runs the whole cycle over a set of networks; if they are not conformed it returns false and
// leaves the output untouched. It resets the same state as open() but keeps trackedSourceNodes,
// which the caller has to set beforehand because close() cuts by it.
bool MovementAnalysis::compute(NetCacheVec& caches, const kvr::GraphID& graphId, Network& out)
{
    if (!caches.conformed) return false;
    trackedGraphId = graphId;
    movementNetwork.clear();
    networkCount = 0;
    for (const CNetCache& cache : caches) append(cache);
    close();
    out = movementNetwork;
    return true;
}

}  // namespace trails
}  // namespace velk

// ---------------------------------------------------------------- report

CReportTrailsMovement::CReportTrailsMovement(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReport(measureScript_, velkScript_)
{
}

CReportTrailsMovement::~CReportTrailsMovement() = default;

void CReportTrailsMovement::getMeasures(MeasureSet& measures) const { measures.clear(); }

void CReportTrailsMovement::parseParameters()
{
    trackingNodeSetId = kvr::NodeSetID(kvr::NodeSetType());
    trackThroughNodeSetId = kvr::NodeSetID(kvr::NodeSetType());
    trackedNodeIds.clear();
    criticalAttributeName.clear();
    criticalAttributeValue.clear();
    if (const TiXmlElement* tracking = getParameter("trackingNodeset", false)) {
        trackingNodeSetId = velk::xml::parseNodeSet(tracking);
        // The ids go into a set in lower case, so "N1" and "n1" count as one node.
        for (const TiXmlElement* node = tracking->FirstChildElement("node"); node != nullptr;
             node = node->NextSiblingElement("node"))
            trackedNodeIds.insert(kvr::string_lowercase(kvr::xml::Attribute(node, "id", true)));
    }
    if (const TiXmlElement* through = getParameter("trackThroughNodeset", false))
        trackThroughNodeSetId = velk::xml::parseNodeSet(through);
    if (const TiXmlElement* critical = getParameter("criticalAttribute", false)) {
        criticalAttributeName = kvr::xml::Attribute(critical, "id", true);
        criticalAttributeValue = kvr::xml::Attribute(critical, "value", true);
    }
    if (const TiXmlElement* mode = getParameter("trackingMode", false)) movementAnalysis.setMode(kvr::xml::Text(mode));
}

void CReportTrailsMovement::open()
{
    CReport::open();
    networkIds.clear();
    movementAnalysis.open();
    movementAnalysis.trackedGraphId = kvr::GraphID(trackingNodeSetId, trackThroughNodeSetId, kvr::string_lowercase());
}

// The tracked ids become positions only while no network has been counted yet, because the first
// network sets the numbering. If none of them is found, the position list is left as it was.
void CReportTrailsMovement::append(CNetCache& cache)
{
    CReport::init(cache);
    if (getNumberOfNetworks() == 0) {
        const Network& network = cache.net();
        const auto tracking = network.getNodeSet(trackingNodeSetId, false);
        if (tracking != network.nodeSets.end()) {
            std::vector<int> positions;
            getTrackedNodePositions(*tracking, trackedNodeIds, positions);
            if (!positions.empty()) movementAnalysis.trackedSourceNodes = positions;
        }
    }
    movementAnalysis.append(cache);
    networkIds.push_back(cache.net().id);
}

void CReportTrailsMovement::close()
{
    movementAnalysis.close();
    for (kvr::EFileType format : getReport().formats) {
        // Movement needs at least two periods to compare, so with fewer nothing is printed, though
        // the base class is still closed.
        if (getNumberOfNetworks() <= 1) break;
        if (format == kvr::TEXT)
            printReport(textStream);
        else if (format == kvr::HTML)
            printReport(htmlStream);
    }
    CReport::close();
}

// Ids the node set does not know are dropped. The set is ordered by id, not by position, so
// positions found as 7 and 2 are sorted to 2 and 7 for movementSubsetNodes, which expects them
// ascending.
void CReportTrailsMovement::getTrackedNodePositions(const CNodeSet& nodeSet,
                                                    const std::set<kvr::string_lowercase>& ids,
                                                    std::vector<int>& positions) const
{
    positions.clear();
    for (const kvr::string_lowercase& id : ids) {
        const int position = nodeSet.nodeIndex(id);
        if (position >= 0) positions.push_back(position);
    }
    std::sort(positions.begin(), positions.end());
}

void CReportTrailsMovement::printReport(OutStream& stream)
{
    appendTitle(velk::utils::createCommaSeparatedString(networkIds.begin(), networkIds.end(), 10), stream);
    stream.incrementIndent(1);
    printTrackingSection(movementAnalysis.movementNetwork, stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

// The owner key is made of the raw names and the file name of the sanitized ones, so two pairs
// whose sanitized names coincide still have different owners.
std::string CReportTrailsMovement::trackingPictureName(const std::string& tracking, const std::string& through) const
{
    return uniqueFileName(velk::reports::idOwner({"tracking", tracking, through}),
                          getReport().fileName + "-" + velk::sanitizeFileNamePart(tracking) + "-" +
                              velk::sanitizeFileNamePart(through) + "-tracking-picture.png");
}

void CReportTrailsMovement::printTrackingSection(const Network& network, OutStream& stream)
{
    stream.clearColumns();
    if (network.graphs.empty()) {
        velk::reports::paragraph(stream, "There was no movement of the selected nodes across time periods.");
        return;
    }
    const std::string tracking = movementAnalysis.trackedGraphId.type.source.id;
    const std::string through = movementAnalysis.trackedGraphId.type.target.id;
    if (movementAnalysis.trackedSourceNodes.empty()) {
        velk::reports::paragraph(stream, "No " + tracking + " nodes were selected to be tracked.");
        return;
    }
    const std::string fileName = trackingPictureName(tracking, through);
    // The return value decides between picture and plain sentence; the stationary nodes are listed
    // either way.
    if (createTimeTrackerPicture(network, fileName)) {
        velk::reports::paragraph(stream,
                                 "This picture shows the movement of " + tracking + " as they move through " + through + ".");
        stream.printPicture(OutStream::Picture(fileName));
    } else {
        velk::reports::paragraph(stream, "There was no movement of the selected nodes.");
    }
    printStationaryNodes(stream);
}

void CReportTrailsMovement::appendMultiText(NetCacheVec& caches, OutStream& stream)
{
    appendTitle(caches, stream);
    stream.incrementIndent(1);
    printMultiText(caches, stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportTrailsMovement::printMultiText(NetCacheVec& caches, OutStream& stream)
{
    // compute() refuses networks that are not conformed, so the reader is told the reason here
    // before anything is tried.
    if (!caches.conformed) {
        velk::reports::paragraph(
            stream, "The report requires that the networks first be conformed so that all networks have identical "
                    "nodesets.");
        return;
    }
    trackingSection(caches, stream);
}

void CReportTrailsMovement::trackingSection(NetCacheVec& caches, OutStream& stream)
{
    stream.clearColumns();
    const kvr::GraphID graphId(trackingNodeSetId, trackThroughNodeSetId, kvr::string_lowercase());
    if (!caches.hasGraph(graphId)) {
        velk::reports::paragraph(stream, "The input networks do not contain a graph of type " + graphId.type.toString());
        return;
    }
    std::vector<int> positions;
    // The script's id is only a fallback for the message below; the id of the node set found in
    // the first network replaces it.
    std::string trackingId = trackingNodeSetId.id;
    if (caches.size() > 0) {
        const Network& first = caches[0].net();
        const auto tracking = first.getNodeSet(trackingNodeSetId, false);
        if (tracking != first.nodeSets.end()) {
            trackingId = tracking->id.id;
            getTrackedNodePositions(*tracking, trackedNodeIds, positions);
        }
    }
    if (positions.empty()) {
        velk::reports::paragraph(stream, "No " + trackingId + " nodes were selected to be tracked.");
        return;
    }
    // compute() ends in close(), which cuts by these positions, so they are set first. Its result
    // is not tested because printMultiText has already turned away networks that are not
    // conformed.
    movementAnalysis.trackedSourceNodes = positions;
    Network movement;
    movementAnalysis.compute(caches, graphId, movement);
    const std::string fileName = trackingPictureName(trackingNodeSetId.id, trackThroughNodeSetId.id);
    if (createTimeTrackerPicture(movement, fileName)) {
        velk::reports::paragraph(stream, "This picture shows the movement of " + trackingNodeSetId.toString() +
                                             " as they move through " + trackThroughNodeSetId.toString() + ".");
        stream.printPicture(OutStream::Picture(fileName));
    } else {
        velk::reports::paragraph(stream, "There was no movement of the selected nodes.");
    }
    printStationaryNodes(stream);
}

void CReportTrailsMovement::printStationaryNodes(OutStream& stream)
{
    // The list is filled when the analysis closes, so this has to be called after that. Without
    // stationary nodes even the heading is left out.
    if (movementAnalysis.stationaryNodes.empty()) return;
    stream.clearColumns();
    velk::reports::paragraph(stream, "The following nodes appeared exactly once, and therefore were stationary.");
    stream.columns("20 20");
    stream.printTitle(OutStream::Title("Stationary node"));
    stream.printTitle(OutStream::Title("Unique position"));
    stream.endOfLine();
    stream.printUnderlines('-');
    for (const auto& node : movementAnalysis.stationaryNodes) {
        stream.print(node.nodeId);
        stream.print(node.positionId);
        stream.endOfLine();
    }
    stream.endOfLine();
}

void CReportTrailsMovement::reportConform(const NetCacheVec& caches, OutStream& stream) const
{
    CReport::reportConform(caches, stream);
    // Conformed networks have the same node sets, so the sizes of the first stand for the rest.
    // The size test keeps caches[0] from being read when there is none.
    if (!caches.conformed || caches.size() == 0) return;
    stream.clearColumns();
    velk::reports::paragraph(stream, "The resulting number of nodes after the conform.");
    stream.endOfLine();
    stream.incrementIndent(1);
    velk::reports::printEntitySizeTable(caches[0].net(), stream);
    stream.decrementIndent(1);
}
