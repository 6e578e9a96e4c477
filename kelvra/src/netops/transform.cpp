/*
 * Applies a list of transformations to a network, or to one graph of it, in place and in list
 * order. The network form of compute sends node, graph and whole-network operations to their own
 * methods; whatever it does not name goes to computeEdges, once per graph. The graph form uses
 * computeEdges alone. The settings come from the parameters member, and most steps record a dated
 * text among the network's properties through documentTransform. Where a helper reads one object
 * and writes another, the step first copies the network or graph, so that input and output never
 * share storage.
 */
#include "kelvra/netops/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <utility>

#include "kelvra/algorithms/components.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/meta_matrix.h"
#include "kelvra/netops/attribute_edge_partition.h"
#include "kelvra/netops/geospatial.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/node_removal.h"
#include "kelvra/netops/sub_network.h"
#include "kelvra/netops/union_graphs.h"
#include "kelvra/string_utils.h"

namespace {

namespace visitors = kvr::graphalgs::visitors;

// Lists in step texts stop after this many items plus one.
constexpr int kListLimit = 10;

template <class C>
std::string listText(const C& items)
{
    return velk::utils::createCommaSeparatedString(items.begin(), items.end(), kListLimit);
}

// Removes the stored entries whose magnitude is below the float epsilon:
// the mutable walk prunes them after its (empty) callback.
template <class G>
void pruneNearZero(G& graph)
{
    visitors::edges(graph, visitors::EmptyEdgeFilter(), [](int, const auto&) {});
}

// The nodes of all node sets as one node set: one node set is copied as it
// is; several get "<node-set id>::<node id>" so that equal node ids of
// different node sets stay apart.
template <class Net>
void createNodeset(const Net& network, CNodeSet& nodes)
{
    // A lone node set needs no prefix, because its ids cannot clash with those of another set.
    // With no node sets at all, the loop below does nothing and nodes stays as it was passed in.
    if (network.nodeSets.size() == 1) {
        nodes.append(network.nodeSets.front());
        return;
    }
    for (const CNodeSet& nodeset : network.nodeSets) {
        const std::string prefix = nodeset.id.id + "::";
        const int count = static_cast<int>(nodeset.nodeIds.size());
        // The value returned by append is the new node's position, which setNodeTitle needs to
        // attach the title to the right node. Only the id is prefixed and lowercased: node "Bob"
        // of node set "agent" becomes "agent::bob", while its title is handed over as getNodeTitle
        // gives it.
        for (int k = 0; k < count; ++k)
            nodes.setNodeTitle(nodes.append(kvr::string_lowercase(prefix + nodeset.nodeIds[k])),
                               nodeset.getNodeTitle(k));
    }
}

bool hasOperation(const std::vector<CTransformParameters::EOperation>& operations,
                  CTransformParameters::EOperation operation)
{
    return std::find(operations.begin(), operations.end(), operation) != operations.end();
}

}  // namespace

template <class G>
std::string CTransformT<G>::getDateString() const
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, whereas localtime returns a shared static one
    // that another thread could overwrite before the fields are read.
    localtime_r(&now, &local);
    // Written by hand rather than by strftime so that the text does not
    // depend on the process locale.
    char buffer[64];
    // tm_wday and tm_mon count from 0 and so index the name tables directly; the remainders keep
    // the index within 7 and 12 entries for non-negative fields. tm_year counts from 1900, so 100
    // prints as 2000. The day is padded with a blank and the time with zeros: day 5 at 9:07:03
    // gives " 5 09:07:03".
    std::snprintf(buffer, sizeof buffer, "%s %s %2d %02d:%02d:%02d %d", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return kvr::util::trim(std::string(buffer));
}

template <class G>
void CTransformT<G>::documentTransform(Net& network, const std::string& text) const
{
    // Callers pass their text unconditionally and leave the choice to this test: with
    // documentSteps off, no step leaves a trace in the properties, but the transformations
    // themselves run just the same.
    if (!documentSteps || text.empty()) return;
    network.properties.add(
        CAttribute(kvr::string_lowercase("transform"), AttributeType::TEXT, CData(getDateString() + " - " + text)));
}

// Each operation works on the network as the earlier ones left it, so reordering the list can
// change the result. Nothing is rolled back: if a step throws, the changes of the steps before it
// remain.
template <class G>
void CTransformT<G>::compute(Net& network) const
{
    // Lives for one call only, so a second compute removes isolates and pendants again. For the
    // list REMOVE_ISOLATES, DICHOTOMIZE, REMOVE_PENDANTS the pendants already go at the first
    // entry, before the links are dichotomized, and the third entry does nothing.
    bool isolatesAndPendantsDone = false;
    for (const EOperation operation : parameters.operations) {
        switch (operation) {
        case CTransformParameters::EGO_NODES:
            computeEgoNodes(parameters, network);
            break;
        case CTransformParameters::REMOVE_NODES:
            // Neither node operation has an edge step, so no edge pass follows.
            computeRemoveNodes(parameters, network);
            break;
        case CTransformParameters::SUBSET_NODES:
            computeSubsetNodes(parameters, network);
            break;
        case CTransformParameters::REMOVE_GRAPHS:
            computeRemoveGraphs(parameters, network);
            break;
        case CTransformParameters::SUBSET_GRAPHS:
            computeSubsetGraphs(parameters, network);
            break;
        case CTransformParameters::REMOVE_ISOLATES:
        case CTransformParameters::REMOVE_PENDANTS:
            // Both kinds are removed together, at the first of them in the list.
            if (!isolatesAndPendantsDone) computeIsolatesAndPendants(parameters, network);
            isolatesAndPendantsDone = true;
            break;
        case CTransformParameters::CREATE_UNION_GRAPHS:
            createUnionGraphs(parameters, network);
            break;
        case CTransformParameters::CREATE_ATTRIBUTE_PARTITION_GRAPHS:
            createAttributePartitionGraphs(parameters, network);
            break;
        case CTransformParameters::CREATE_META_MATRIX:
            createMetaMatrix(parameters, network);
            break;
        case CTransformParameters::CORE_COMPONENT:
            createCoreComponent(parameters, network);
            break;
        case CTransformParameters::CREATE_IMPLICIT_LOCATION_GRAPHS:
            createImplicitLocationGraphs(parameters, network);
            break;
        case CTransformParameters::TRANSPOSE_BY_NODESET_ORDER:
            transposeByNodesetOrder(parameters, network);
            break;
        case CTransformParameters::COMBINE_UNIMODAL_GRAPHS_BY_TYPE:
            combineUnimodalGraphsByType(parameters, network);
            break;
        case CTransformParameters::COMBINE_BIMODAL_GRAPHS_BY_TYPE:
            combineBimodalGraphsByType(parameters, network);
            break;
        default: {
            // The edge pass. Positions rather than ids are collected: graphs
            // with empty or repeated ids (after a core component, say) would
            // otherwise be found twice. No edge step removes a graph; graphs
            // an edge step adds are not visited in this pass.
            std::vector<typename Net::GraphsIterator> graphs;
            graphs.reserve(network.graphs.size());
            for (auto it = network.graphs.begin(); it != network.graphs.end(); ++it) graphs.push_back(it);
            for (const auto& graph : graphs) computeEdges(parameters, operation, network, *graph);
            break;
        }
        }
    }
}

template <class G>
void CTransformT<G>::compute(Net& network, G& graph) const
{
    // Operations on nodes, graphs or the whole network have no case in computeEdges and are passed
    // over silently here. The network is still needed: it receives the step texts and the graphs
    // split off by NEGATIVE_EDGES_PARTITION.
    for (const EOperation operation : parameters.operations) computeEdges(parameters, operation, network, graph);
}

template <class G>
void CTransformT<G>::computeEdges(const CTransformParameters& params, EOperation operation, Net& network,
                                  G& graph) const
{
    using namespace kvr::graphalgs;
    // Taken as a string before any work, so the step text names the graph as it was on entry, even
    // where the graph is the output of the operation, as in the symmetrize and transpose cases.
    const std::string id = graph.id.toString();
    switch (operation) {
    case CTransformParameters::SYMMETRIZE: {
        // Symmetrizing pairs link i-j with link j-i, which has a meaning only if rows and columns
        // stand for the same nodes. Other graphs are left alone and get no step text, so one such
        // operation can run over a mixed network.
        if (!graph.unimodal()) return;
        const G copy(graph);
        // The text is written only when symmetrize reports success, unlike most cases below, which
        // record the step before doing it.
        if (symmetrize(copy, graph, params.symmetrizeMethod)) documentTransform(network, "symmetrized network " + id);
        break;
    }
    case CTransformParameters::DICHOTOMIZE:
        documentTransform(network, "dichotomized network " + id);
        dichotomize(graph, params.dichotomizeCriteria, params.dichotomizeCutoff);
        break;
    case CTransformParameters::BINARIZE:
        documentTransform(network, "binarized network " + id);
        // Binarizing is dichotomizing with a fixed test, "differs from 0", so the caller's
        // dichotomizeCriteria and dichotomizeCutoff play no part. A link of -2 passes the test
        // just as one of 3 does.
        dichotomize(graph, NOT_EQUALS, 0.0f);
        graph.matrixProperties.binary = true;
        break;
    case CTransformParameters::FILTER_EDGES:
        documentTransform(network, "filtered links from network " + id);
        filterEdges(graph, params.filterCriteria, params.filterCutoff);
        break;
    case CTransformParameters::TRANSPOSE: {
        documentTransform(network, "transposed network " + id);
        const G copy(graph);
        transpose(copy, graph);
        break;
    }
    case CTransformParameters::REMOVE_SELF_LOOPS: {
        if (!graph.unimodal()) return;
        for (int i = 0; i < graph.rows(); ++i) {
            // The lookup gives a position within row i, not a column number, and
            // removeAlterByIndex expects that position. If row 2 stores the alters 0, 2, 5 in this
            // order, its self-loop is at position 1. A negative result means the row has no
            // self-loop.
            const int position = graph.findIndexOfAlter(i, i);
            if (position >= 0) graph.removeAlterByIndex(i, static_cast<std::uint64_t>(position));
        }
        documentTransform(network, "removed self-loops from network " + id);
        break;
    }
    case CTransformParameters::TRANSFORM_NEGATIVE_EDGES:
        documentTransform(network, "transformed negative link values for network " + id);
        transformNegativeEdges(params.negativeEdgesMethod, network, graph);
        break;
    default:
        break;
    }
}

template <class G>
void CTransformT<G>::transformNegativeEdges(velk::ETransformNegativeEdgesMethod method, Net& network,
                                           G& graph) const
{
    using Real = typename G::Real;
    switch (method) {
    case velk::NEGATIVE_EDGES_REMOVE:
        // Zero and positive values do not meet LESS_THAN 0, so the filter singles out the negative
        // links.
        kvr::graphalgs::filterEdges(graph, kvr::graphalgs::LESS_THAN, 0.0f);
        return;
    case velk::NEGATIVE_EDGES_ABSOLUTE_VALUE:
        visitors::edges(graph, visitors::EmptyEdgeFilter(), [](int, const auto& it) {
            if (it.value() < 0) it.value() = -it.value();
        });
        return;
    case velk::NEGATIVE_EDGES_SCALE_TO_UNIT: {
        const CRunningStatistics stats = kvr::graphmeasures::edgeStats(graph);
        if (stats.count <= 0) return;
        // s exceeds the largest magnitude by 1, so v + s is at least 1 for every link and the
        // quotient lies between 0 and 1. With min -3 and max 5, s is 6 and twice is 12: -3 becomes
        // 0.25, 0 becomes 0.5 and 5 becomes about 0.917. The scaling also applies when no link is
        // negative: values from 2 to 5 again give s = 6, and 2 becomes about 0.667.
        const float s = std::max(std::fabs(static_cast<float>(stats.min)), static_cast<float>(stats.max)) + 1.0f;
        const float twice = 2.0f * s;
        visitors::edges(graph, visitors::EmptyEdgeFilter(),
                        [s, twice](int, const auto& it) { it.value() = static_cast<Real>((it.value() + s) / twice); });
        return;
    }
    case velk::NEGATIVE_EDGES_PARTITION: {
        const CRunningStatistics stats = kvr::graphmeasures::edgeStats(graph);
        // Without a negative link there is nothing to split: the network gains no graphs, and two
        // graphs left by an earlier split keep their links.
        if (stats.count <= 0 || !(stats.min < 0)) return;
        const std::string id = graph.id.toString();
        auto positive = velk::utils::getOrCreateGraph(kvr::GraphID(graph.id.type, id + " - positive"), network);
        auto negative = velk::utils::getOrCreateGraph(kvr::GraphID(graph.id.type, id + " - negative"), network);
        // getOrCreateGraph may hand back a graph that already exists. Emptying both makes a
        // repeated split replace the old links instead of mixing them with the new ones.
        positive->clearEdges();
        negative->clearEdges();
        // The const view reads the links without the pruning that a mutable walk does;
        // pruneNearZero does that afterwards, once the split is complete. Magnitudes are stored on
        // both sides: a link of -4 becomes 4 in the " - negative" graph, and the original graph
        // keeps its -4.
        visitors::edges(std::as_const(graph), visitors::EmptyEdgeFilter(), [&](int row, const auto& it) {
            const Real v = it.value();
            if (v > 0)
                positive->setEdge(row, it.alter(), v);
            else
                negative->setEdge(row, it.alter(), -v);
        });
        pruneNearZero(graph);
        return;
    }
    }
    // Every case above returns, so only a method value without a case gets here.
    throw kvr_exception("Unhandled TransformNegativeEdgesMethod");
}

// Turns node ids into positions, grouped by node set, for the removal and subset steps. Unknown
// node sets and nodes are skipped without an error; a caller that must not lose any has to check
// beforehand, as computeSubsetNodes does. The positions hold only until nodes are removed from
// that node set.
template <class G>
void CTransformT<G>::findNodes(const Net& network, const SubsetNodeSet& nodes, NodeMap& out) const
{
    out.clear();
    for (const CSubsetNodes::SubsetNode& node : nodes) {
        const auto nodeset = network.getNodeSet(node.nodesetId, false);
        if (nodeset == network.nodeSets.end()) continue;
        const int index = nodeset->nodeIndex(node.nodeId);
        if (index < 0) continue;
        // The key is the id of the node set that was found, not the id as requested, so requests
        // that lead to the same node set share one list.
        out[nodeset->id].push_back(index);
    }
    for (auto& entry : out) {
        // std::unique drops only neighbouring duplicates, hence the sort first: 5, 2, 5 becomes 2,
        // 5.
        std::sort(entry.second.begin(), entry.second.end());
        entry.second.erase(std::unique(entry.second.begin(), entry.second.end()), entry.second.end());
    }
}

template <class G>
void CTransformT<G>::computeEgoNodes(const CTransformParameters& params, Net& network) const
{
    typename CEgoNetworkT<Net>::EgoSet egos;
    bool anyRadius = false;
    for (const CSubsetNodes::SubsetNode& node : params.egoNodes.nodes) {
        // Radius 0 marks a node without a usable radius. anyRadius is set before the lookups, so
        // the two errors below can tell "no radius given" from "radius given, but no such node".
        if (node.radius == 0) continue;
        anyRadius = true;
        const auto nodeset = network.getNodeSet(node.nodesetId, false);
        if (nodeset == network.nodeSets.end()) continue;
        const int index = nodeset->nodeIndex(node.nodeId);
        if (index < 0) continue;
        egos.insert(kvr::netalgs::Ego(nodeset->id, index, node.radius));
    }
    // An ego network of no egos would empty the network and still look like
    // success; refuse instead.
    if (egos.empty()) {
        if (!anyRadius)
            throw kvr_exception(
                "egoNodes: no ego node has a radius; give each ego node a radius attribute of at least 1.");
        throw kvr_exception("egoNodes: none of the listed ego nodes exists in the network.");
    }
    documentTransform(network, "created the union of a collection of ego networks.");
    // The ego networks are read from the copy while the result is written to network. The copy is
    // made after the step text, so it carries that text too.
    const Net copy(network);
    CEgoNetworkT<Net> egoNetwork;
    egoNetwork.compute(copy, kvr::netalgs::AcceptAllGraphFilter(), egos, network);
}

template <class G>
void CTransformT<G>::computeRemoveNodes(const CTransformParameters& params, Net& network) const
{
    const CSubsetNodes& remove = params.removeNodes;
    // Whole node sets go first. Nodes listed from a set removed here are then simply not found by
    // findNodes, and the positions it returns fit the network as it now stands.
    if (!remove.nodeSets.empty()) {
        documentTransform(network, "removed nodesets: " + listText(remove.nodeSets));
        for (const kvr::NodeSetID& id : remove.nodeSets) {
            const auto nodeset = network.getNodeSet(id, false);
            if (nodeset != network.nodeSets.end()) network.removeNodeSet(nodeset);
        }
    }
    if (!remove.nodes.empty()) documentTransform(network, "removed nodes.");
    NodeMap found;
    findNodes(network, remove.nodes, found);
    // All positions of one node set are passed in a single call, since removing nodes one at a
    // time would shift the positions still waiting. The node set is looked up again by id for each
    // entry, so no iterator is kept across a removal.
    for (const auto& entry : found) network.removeNodes(network.getNodeSet(entry.first, false), entry.second);
}

template <class G>
void CTransformT<G>::computeSubsetNodes(const CTransformParameters& params, Net& network) const
{
    const CSubsetNodes& subset = params.subsetNodes;
    // A node that is not there must not silently cost the user the node
    // sets meant to be kept: refuse before anything changes.
    for (const CSubsetNodes::SubsetNode& node : subset.nodes) {
        const auto nodeset = network.getNodeSet(node.nodesetId, false);
        if (nodeset == network.nodeSets.end())
            throw kvr_exception("subsetNodes: the nodeset " + node.nodesetId.toString() + " of node " + node.nodeId +
                                " does not exist.");
        if (nodeset->nodeIndex(node.nodeId) < 0)
            throw kvr_exception("subsetNodes: the node " + node.nodeId + " does not exist in the nodeset " +
                                nodeset->id.toString() + ".");
    }
    documentTransform(network, "created a sub-network from selected nodes.");
    NodeMap found;
    findNodes(network, subset.nodes, found);
    // A node set stays if it is listed as a whole or holds a selected node. Dropping the others
    // does not disturb the positions in found, which count within their own node set.
    // removeNodeSet returns the next position, so the loop advances only when it keeps a set.
    for (auto it = network.nodeSets.begin(); it != network.nodeSets.end();) {
        if (subset.nodeSets.count(it->id) != 0 || found.count(it->id) != 0)
            ++it;
        else
            it = network.removeNodeSet(it);
    }
    // Only node sets with selected nodes are cut down. With A listed whole and nodes 1 and 3
    // selected from B, A stays complete and B keeps those two. A set named in both ways is cut
    // down to its selected nodes.
    for (const auto& entry : found) network.subsetNodes(network.getNodeSet(entry.first, false), entry.second);
}

template <class G>
void CTransformT<G>::computeRemoveGraphs(const CTransformParameters& params, Net& network) const
{
    documentTransform(network, "removed networks: " + listText(params.removeGraphs));
    for (const kvr::GraphID& id : params.removeGraphs) network.removeGraph(id);
}

template <class G>
void CTransformT<G>::computeSubsetGraphs(const CTransformParameters& params, Net& network) const
{
    documentTransform(network, "created a sub-network from selected graphs.");
    for (auto it = network.graphs.begin(); it != network.graphs.end();) {
        if (params.subsetGraphs.contains(it->id))
            ++it;
        else
            it = network.graphs.erase(it);
    }
}

template <class G>
void CTransformT<G>::computeIsolatesAndPendants(const CTransformParameters& params, Net& network) const
{
    // Both flags come from the whole operation list, not from the entry being run, because compute
    // calls this method once for the two kinds.
    const bool isolates = hasOperation(params.operations, CTransformParameters::REMOVE_ISOLATES);
    const bool pendants = hasOperation(params.operations, CTransformParameters::REMOVE_PENDANTS);
    if (isolates && pendants)
        documentTransform(network, "removed isolates and pendants.");
    else if (isolates)
        documentTransform(network, "removed isolates.");
    else if (pendants)
        documentTransform(network, "removed pendants.");

    const std::string& i = params.isolatesGraphId;
    const std::string& p = params.pendantsGraphId;
    // The graphs are named by id alone, with both node-set types left at their default. The ids
    // are lowercased, in line with the comparison below that ignores case.
    const kvr::NodeSetType noType;
    const kvr::GraphID isolatesGraph(noType, noType, kvr::string_lowercase(i));
    const kvr::GraphID pendantsGraph(noType, noType, kvr::string_lowercase(p));

    // With no graph named for either kind, the overloads without a graph id are used, and both
    // kinds are handled in one call.
    if (i.empty() && p.empty()) {
        if (isolates && !pendants)
            velk::utils::removeIsolates(network);
        else
            velk::utils::removeNodes(isolates, pendants, network);
    } else if (kvr::util::compareNoCase(i, p) != 0) {
        // Different graphs mean two separate removals, isolates first, so pendants are looked for
        // in a network that the first removal may have changed. An empty id on one side also leads
        // here: isolates measured on "friends" and pendants with no graph use one overload each.
        if (isolates) {
            if (!i.empty())
                velk::utils::removeNodes(isolatesGraph, true, false, network);
            else
                velk::utils::removeIsolates(network);
        }
        if (pendants) {
            if (!p.empty())
                velk::utils::removeNodes(pendantsGraph, false, true, network);
            else
                velk::utils::removeNodes(false, true, network);
        }
    } else {
        // Both names mean the same graph, as with "Friends" and "friends", so one call takes both
        // flags and judges isolates and pendants on the same state.
        velk::utils::removeNodes(isolatesGraph, isolates, pendants, network);
    }
}

template <class G>
void CTransformT<G>::createUnionGraphs(const CTransformParameters&, Net& network) const
{
    documentTransform(network, "created a union network for each network type.");
    CNetworkUnionGraphsT<Net> unionGraphs;
    // The method is fixed to a sum here, while the two combine steps take theirs from the
    // parameters. The united graphs are neither dropped nor renamed, so the unions are added
    // beside them.
    unionGraphs.unionMethod = kvr::graphalgs::UNION_SUM;
    unionGraphs.renameToType = false;
    unionGraphs.dropUnitedGraphs = false;
    unionGraphs.bimodal = true;
    unionGraphs.unimodal = true;
    unionGraphs.getGraphsByType(network);
    unionGraphs.createUnionGraphs(network);
}

template <class G>
void CTransformT<G>::createAttributePartitionGraphs(const CTransformParameters& params, Net& network) const
{
    documentTransform(network, "created new networks based on a node attribute.");
    velk::utils::AttributeEdgePartition<Net> partition;
    // Only graphs are added, so the node-set list stays as walked.
    for (const CNodeSet& nodeset : network.nodeSets) partition.create(network, nodeset, params.partitionAttributeId);
}

template <class G>
void CTransformT<G>::createMetaMatrix(const CTransformParameters& params, Net& network) const
{
    const kvr::NodeSetID id(kvr::NodeSetType(params.metaMatrixNodesetType),
                            kvr::string_lowercase(params.metaMatrixNodesetId));
    // Checked before the network is cleared, so a bad id loses nothing.
    id.fullySpecified(true);
    documentTransform(network, "consolidated into a single meta-matrix.");

    kvr::netalgs::NodesetIdSet all;
    for (const CNodeSet& nodeset : network.nodeSets) all.add(nodeset.id);
    G matrix;
    // The matrix and the node list are both built while the network still holds its data. Their
    // orders must agree: row k of the matrix has to belong to node k of createNodeset, which walks
    // network.nodeSets from front to back.
    kvr::netalgs::createMetaMatrixIncidentNodesets(network, all, kvr::graphalgs::UNION_SUM, matrix);
    CNodeSet nodes(id, 0);
    createNodeset(network, nodes);
    // Set again after filling, so that the node set carries the requested id whichever way
    // createNodeset filled it. The graph added below names this id for both its rows and its
    // columns.
    nodes.id = id;

    network.clear();
    network.addNodeSet(nodes);
    network.addGraph(kvr::GraphID(id, id, kvr::string_lowercase("network")), matrix);
}

template <class G>
void CTransformT<G>::createCoreComponent(const CTransformParameters&, Net& network) const
{
    documentTransform(network, "retained only the core-component.");
    velk::utils::MetaMatrixT<G> meta;
    meta.set(network);
    std::vector<int> keep;
    // The cast presents the meta-matrix as a plain const graph, so the component search sees all
    // node sets together: nodes of different sets belong to one component if links of any graph
    // connect them. subMatrix then cuts it down to the kept nodes, and get writes the result back
    // to the network.
    kvr::graphalgs::getLargestComponent(static_cast<const G&>(meta), keep);
    meta.subMatrix(keep);
    meta.get(network);
}

template <class G>
void CTransformT<G>::createImplicitLocationGraphs(const CTransformParameters&, Net& network) const
{
    // Recorded afterwards and only on a true result, so a call that reports nothing created leaves
    // no step text.
    if (kvr::geospatial::createImplicitLocationGraphs(network))
        documentTransform(network, "created implicit location networks.");
}

template <class G>
void CTransformT<G>::transposeByNodesetOrder(const CTransformParameters& params, Net& network) const
{
    documentTransform(network, "transposed bimodal networks per nodeclass order.");
    // The ids are gathered in a list of their own before createPrecedence is given the network to
    // change.
    std::vector<kvr::GraphID> graphs;
    velk::utils::getGraphIds(network, true, true, graphs);
    velk::utils::createPrecedence(params.nodesetOrder, graphs, network);
}

template <class G>
void CTransformT<G>::combineUnimodalGraphsByType(const CTransformParameters& params, Net& network) const
{
    documentTransform(network, "combined unimodal networks by type.");
    CNetworkUnionGraphsT<Net> unionGraphs;
    unionGraphs.unionMethod = params.unimodalUnionMethod;
    // Each union takes the name of its type and replaces the graphs it was made from, in contrast
    // to createUnionGraphs, which keeps them. With bimodal off, graphs between two different node
    // sets are not part of this step.
    unionGraphs.renameToType = true;
    unionGraphs.dropUnitedGraphs = true;
    unionGraphs.bimodal = false;
    unionGraphs.unimodal = true;
    unionGraphs.getGraphsByType(network);
    unionGraphs.createUnionGraphs(network);
}

template <class G>
void CTransformT<G>::combineBimodalGraphsByType(const CTransformParameters& params, Net& network) const
{
    documentTransform(network, "combined bimodal networks by type.");
    CNetworkUnionGraphsT<Net> unionGraphs;
    // The mirror image of the unimodal step, with its own union method, so the two kinds can be
    // combined differently, for example one by sum and the other by another method.
    unionGraphs.unionMethod = params.bimodalUnionMethod;
    unionGraphs.renameToType = true;
    unionGraphs.dropUnitedGraphs = true;
    unionGraphs.bimodal = true;
    unionGraphs.unimodal = false;
    unionGraphs.getGraphsByType(network);
    unionGraphs.createUnionGraphs(network);
}

// The member templates are defined in this source file, so other sources can link only against
// instantiations made explicitly. A further graph type needs its own line here.
template class CTransformT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
