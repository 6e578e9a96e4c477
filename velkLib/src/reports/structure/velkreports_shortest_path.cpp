/*
 * Finds the links lying on shortest paths between a source and a target node and reports them with
 * the path length, the number of paths, the degrees of both ends and pictures. Work starts in
 * init, which cuts a private copy of the network down to the permitted nodesets and the two ends,
 * builds a symmetric matrix from it and searches that. The matrix, the two end indices and the
 * path network stay in members, so init must have run before appendText. Names and degrees come
 * from the caller's uncut network, while paths and sphere pictures come from the reduced copy.
 */
#include "velk/reports/structure/velkreports_shortest_path.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <vector>

#include "kelvra/algorithms/breadth_first_search.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/shortest_path_nodes.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/reports/framework/report_inputs.h"
#include "velk/reports/framework/report_writers.h"

using velk::utils::OutStream;

namespace {

using ShortestPathSubNetwork = CSubNetworkT<CReport::Network, std::pair<int, int> >;

// The path count, a double that may outgrow every integer type, as a whole
// number.
std::string shortestPathCountText(double count)
{
    std::ostringstream text;
    // Fixed notation with precision 0 prints neither a decimal point nor an exponent: a count of
    // 1e20 becomes a 1 with twenty zeros instead of "1e+20".
    text << std::fixed << std::setprecision(0) << count;
    return text.str();
}

// The node's value in the first result of the measure keyed by the node set;
// 0 when it cannot be computed.
int shortestPathDegree(CNetCache& cache, const std::string& measure, const kvr::NodeSetID& nodeset, int index)
{
    std::vector<INetCache::StorePosition> positions;
    // The degree is wanted for one nodeset, so a result count other than exactly 1 is treated as
    // not computed and gives 0. The two checks that follow give the same 0 for an empty position
    // list and for an index outside the value vector, so a caller cannot tell a missing measure
    // from a true degree of 0.
    if (cache.getOrComputeMeasure(MeasureKey(velk::Measure(measure, nodeset)), positions) != 1) return 0;
    if (positions.empty()) return 0;
    const std::vector<float>& values = positions.front()->second.nodeLevel;
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return 0;
    return static_cast<int>(values[static_cast<std::size_t>(index)]);
}

}  // namespace

namespace velk {
namespace reports {

// Convenience overload for a single ego: it wraps the ego in a set of one and passes a fixed graph
// filter to the overload that takes a set. createSphereOfInfluencePictures calls this form once
// for each end node.
void EgoNetwork::compute(const Network& network, const kvr::netalgs::Ego& ego, Network& out)
{
    EgoSet egos;
    egos.insert(ego);
    const measure_key_completer::AcceptNoAutoCreatedTransposeGraphFilter filter;
    compute(network, filter, egos, out);
}

}  // namespace reports
}  // namespace velk

// The reduced cache starts from the measure script alone and gets its network later, when init
// replaces it.
CReportShortestPath::CReportShortestPath(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReport(measureScript_, velkScript_), reducedCache(measureScript_)
{
}

CReportShortestPath::~CReportShortestPath() = default;

void CReportShortestPath::parseParameters()
{
    source = velk::xml::parseEgo(getParameter("source", true));
    target = velk::xml::parseEgo(getParameter("target", true));
    velk::xml::parseNodesetIds(getParameter("nodeset", false), pathNodesets);
}

// True when the id matches one of the listed path nodesets through isA. An empty list matches
// nothing, and transform then keeps no nodeset whole.
bool CReportShortestPath::isShortestPathNodeset(const kvr::NodeSetID& id) const
{
    for (const kvr::NodeSetID& listed : pathNodesets)
        if (id.isA(listed)) return true;
    return false;
}

// The caller's cache must stay uncut, because printParameters and computeDegree read it later;
// that is why all cutting is done on reducedCache. The transform has to come before the path
// computation, otherwise paths could run through nodesets that were not selected.
void CReportShortestPath::init(CNetCache& cache)
{
    CReport::init(cache);
    progress("Computing the shortest path...", 25);
    // A fresh copy holds the network only: measures are computed afresh on
    // the reduced network.
    reducedCache = CMutableNetCache(measureScript, cache.net());
    transform(reducedCache);
    // Clearing the result first matters when the computation returns without a path: it then
    // leaves the network untouched, and appendText takes an empty graph list to mean that there is
    // no path.
    shortestPathNetwork = Network();
    computeShortestPathNetwork(reducedCache, shortestPathNetwork);
}

// Reduces the network in place by three cases. A nodeset listed for the path keeps all its nodes,
// even if it also holds an end node. An unlisted nodeset that holds an end is cut to the end nodes
// alone. The others are removed. With an empty path list, just the two end nodes can remain, so a
// direct link is the sole possible path.
void CReportShortestPath::transform(CMutableNetCache& cache)
{
    Network& network = cache.net();
    for (auto nodeset = network.nodeSets.begin(); nodeset != network.nodeSets.end();) {
        if (isShortestPathNodeset(nodeset->id)) {
            ++nodeset;
            continue;
        }
        // End nodesets are recognised by their id text without regard to case; the nodeset type
        // takes no part in this comparison.
        const bool isSource = kvr::util::equalsNoCase(nodeset->id.id, source.nodeset.id);
        const bool isTarget = kvr::util::equalsNoCase(nodeset->id.id, target.nodeset.id);
        if (!isSource && !isTarget) {
            // removeNodeSet hands back the position to go on from, so the iterator must not be
            // advanced again in this branch.
            nodeset = network.removeNodeSet(nodeset);
            continue;
        }
        std::vector<int> keep;
        if (isSource) keep.push_back(nodeset->nodeIndex(source.node));
        if (isTarget) keep.push_back(nodeset->nodeIndex(target.node));
        // The list handed to subsetNodes has to be free of missing nodes, ascending and without
        // duplicates. With the source at 7 and the target at 3 in one nodeset, {7, 3} becomes {3,
        // 7}. A source that is absent gives {-1, 3} and then {3}. The same node at both ends gives
        // {5, 5} and then {5}.
        keep.erase(std::remove(keep.begin(), keep.end(), -1), keep.end());
        std::sort(keep.begin(), keep.end());
        keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
        network.subsetNodes(nodeset, keep);
        ++nodeset;
    }
}

// Builds one matrix over the nodes of the whole reduced network and looks up both ends in it.
// Matrix indices differ from positions within a nodeset, so sourceIndex and targetIndex are valid
// only together with this metaMatrix. A negative index marks an end that was not found.
void CReportShortestPath::computeMetaMatrix(const Network& network)
{
    metaMatrix = velk::utils::MetaMatrixT<Graph>();
    metaMatrix.set(network);
    // Direction is dropped here: for a link of 2 one way and 5 the other, both directions carry
    // the maximum, 5. Paths may therefore run against the direction of an input link.
    metaMatrix.symmetrize(kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    sourceIndex = metaMatrix.getNodeIndex(source.nodeset, source.node);
    targetIndex = metaMatrix.getNodeIndex(target.nodeset, target.node);
}

// Collects the nodes on the shortest paths with their distances to both ends, then lets the
// subnetwork builder take the matching links from the network. Returns false and leaves the result
// alone when there is no positive distance; throws when an end is missing or the search itself
// fails.
bool CReportShortestPath::computeShortestPathNetwork(const CNetCache& cache, Network& result)
{
    computeMetaMatrix(cache.net());
    // An end node the reduced network lacks has no place in the search.
    if (sourceIndex < 0)
        throw kvr_exception("The shortest path source node does not exist: " + source.nodeset.toString() + " " +
                            std::string(source.node));
    if (targetIndex < 0)
        throw kvr_exception("The shortest path target node does not exist: " + target.nodeset.toString() + " " +
                            std::string(target.node));
    velk::utils::GeodesicPathNodesT<Graph> geodesics;
    kvr::graphalgs::PathNodes nodes;
    if (!geodesics.compute(metaMatrix, sourceIndex, targetIndex, nodes))
        throw kvr_exception("Could not compute the shortest paths algorithm.");
    const float distance = geodesics.distance;
    // Written as a negation so that a NaN distance is turned away as well as zero and negative
    // ones.
    if (!(distance > 0)) return false;
    // The two ends are added by hand with their distances from the source and to the target. For a
    // path of length 3, the source gets 0 and 3, the target 3 and 0.
    nodes.emplace_back(sourceIndex, 0.0f, distance);
    nodes.emplace_back(targetIndex, distance, 0.0f);
    // The ends were appended last, so the list is put back into ascending node order before the
    // node maps are built. Inner node 2 with source 4 and target 1 comes out as 1, 2, 4.
    std::sort(nodes.begin(), nodes.end(),
              [](const kvr::graphalgs::PathNode& a, const kvr::graphalgs::PathNode& b) { return a.node < b.node; });
    ShortestPathSubNetwork::NodeMap indices;
    ShortestPathSubNetwork::ValueMap values;
    velk::utils::computeNodeMaps<ShortestPathSubNetwork, Graph>(metaMatrix, nodes, indices, values);
    ShortestPathSubNetwork builder;
    // Links between nodes at equal distances from both ends lie on no
    // shortest path.
    builder.filterEqual = true;
    builder.compute(cache.net(), kvr::netalgs::AcceptAllGraphFilter(), indices, values, result);
    return true;
}

// Prints the path part or a notice in its place, depending on whether init found any path graphs.
// The sphere pictures stand outside that choice and are attempted even when no path exists. They
// are given reducedCache, while the statistics are given the caller's cache.
void CReportShortestPath::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(
        80, "Computes the shortest path network between two selected nodes. Only the specified nodesets are used in "
            "the shortest path computation."));
    stream.endOfLine();
    printParameters(cache, stream);
    if (shortestPathNetwork.graphs.empty()) {
        stream.endOfLine();
        stream.printParagraph(OutStream::Paragraph(80, "There is no path between the source and target nodes."));
    } else {
        progress("Computing shortest path picture...", 50);
        createHtmlPicture(shortestPathNetwork, "shortest-path", stream);
        printShortestPathStatistics(cache, stream);
    }
    createSphereOfInfluencePictures(reducedCache, stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportShortestPath::printParameters(const CNetCache& cache, OutStream& stream)
{
    const Network& network = cache.net();
    stream.printTitle(OutStream::Title(
        "Shortest path from " + source.nodeset.toString() + " " +
            velk::reports::getNodeName(network, source.nodeset, source.node) + " to " + target.nodeset.toString() +
            " " + velk::reports::getNodeName(network, target.nodeset, target.node),
        1));
    stream.endOfLine();
    stream.incrementIndent(1);
    stream.printParagraph(OutStream::Paragraph(
        80, "These nodesets are used in the shortest path computation: " +
                velk::utils::createCommaSeparatedString(pathNodesets.begin(), pathNodesets.end(), 10)));
    stream.decrementIndent(1);
}

// Runs a second search from the source over the matrix kept by init, since the path network holds
// neither the length nor the number of paths. If the search fails or its distances do not reach
// the target index, the whole section is left out, including the degree table.
void CReportShortestPath::printShortestPathStatistics(CNetCache& cache, OutStream& stream)
{
    kvr::graphalgs::BreadthFirstSearchT<Graph> search(metaMatrix, 1e-8);
    search.weighted = true;
    search.trackPredecessors = true;
    if (!search.compute(sourceIndex)) return;
    const std::size_t at = static_cast<std::size_t>(targetIndex);
    if (at >= search.distance.size()) return;
    stream.clearColumns();
    stream.printLine("The shortest path length is " +
                     std::to_string(static_cast<long long>(search.distance[at])) + ".");
    stream.printLine("The number of shortest paths is " +
                     shortestPathCountText(at < search.pathCount.size() ? search.pathCount[at] : 0.0) + ".");
    stream.endOfLine();
    stream.printParagraph(OutStream::Paragraph(
        80, "Degree statistics of the source and target nodes as computed on the original input network."));
    const Network& network = cache.net();
    const std::string sourceName = velk::reports::getNodeName(network, source.nodeset, source.node);
    const std::string targetName = velk::reports::getNodeName(network, target.nodeset, target.node);
    // Three columns: the row label, the source and the target. The blank first title keeps the two
    // node names above their own values.
    stream.columns("20 20 20");
    stream.printTitle(OutStream::Title("", 1));
    stream.printTitle(OutStream::Title(sourceName, 1));
    stream.printTitle(OutStream::Title(targetName, 1));
    stream.endOfLine();
    stream.printUnderlines('-');
    int sourceIn = 0, sourceOut = 0, targetIn = 0, targetOut = 0;
    computeDegree(cache, source.nodeset, source.node, sourceIn, sourceOut);
    computeDegree(cache, target.nodeset, target.node, targetIn, targetOut);
    // Each row pairs the source value with the target value. The total is the plain sum of both
    // directions: an in-degree of 3 and an out-degree of 2 give 5.
    const std::pair<const char*, std::pair<int, int> > rows[] = {
        {"In-Degree", {sourceIn, targetIn}},
        {"Out-Degree", {sourceOut, targetOut}},
        {"Total-Degree", {sourceIn + sourceOut, targetIn + targetOut}}};
    for (const auto& row : rows) {
        stream << std::string(row.first);
        stream << row.second.first;
        stream << row.second.second;
        stream.endOfLine();
    }
    stream.endOfLine();
}

// Looks up the node in the given cache and fetches both degree measures for it. An unknown nodeset
// or node throws, whereas a measure that cannot be computed shows as 0.
void CReportShortestPath::computeDegree(CNetCache& cache, const kvr::NodeSetID& nodeset,
                                        const kvr::string_lowercase& node, int& in, int& out)
{
    in = 0;
    out = 0;
    const auto found = cache.getNodeSet(nodeset);
    if (found == cache.endNodeSets()) throw kvr_exception("Could not find the nodeset.");
    const int index = found->nodeIndex(node);
    if (index < 0) throw kvr_exception("Could not find the node.");
    in = shortestPathDegree(cache, "inDegreeCentrality", found->id, index);
    out = shortestPathDegree(cache, "outDegreeCentrality", found->id, index);
}

// Draws the surroundings of both ends within the network of the given cache. Text streams and
// reports without pictures leave at once, before any progress is announced.
void CReportShortestPath::createSphereOfInfluencePictures(const CNetCache& cache, OutStream& stream)
{
    if (!stream.isHtml() || !drawsPictures()) return;
    progress("Creating sphere of influence pictures...", 75);
    stream.clearColumns();
    const Network& network = cache.net();
    // The ego pointers refer to the source and target members of the report, which outlive this
    // local table.
    struct Sphere {
        const kvr::netalgs::Ego* ego;
        const char* empty;
        const char* title;
        const char* picture;
    };
    const Sphere spheres[] = {
        {&source, "The source node's sphere of influence network is empty.", "Sphere of influence for ", "source"},
        {&target, "The target node's sphere of influence network is empty.", "Sphere of Influence for ", "target"}};
    for (const Sphere& sphere : spheres) {
        Network egoNetwork;
        velk::reports::EgoNetwork builder;
        builder.compute(network, kvr::netalgs::Ego(sphere.ego->nodeset, sphere.ego->node, 1), egoNetwork);
        egoNetwork.id = network.id;
        // An empty neighbourhood gets a line of text, and the loop goes on so that the other end
        // still gets its picture.
        if (egoNetwork.graphs.empty()) {
            stream.printLine(sphere.empty);
            continue;
        }
        stream.printTitle(OutStream::Title(
            sphere.title + velk::reports::getNodeName(network, sphere.ego->nodeset, sphere.ego->node), 1));
        stream.endOfLine();
        createHtmlPicture(egoNetwork, sphere.picture, stream);
    }
}
