/*
 * Builds an altered copy of a network and records which of the requested changes took effect. The
 * driver copies the input, removes nodes, ranks the remaining nodes by degree in each graph,
 * appends new nodes with optional links, and finally edits single edges. That order matters
 * because the rankings hold node indices: they must be taken after removals have shifted them, and
 * they stay usable while nodes are only appended at the end. Requests naming an unknown node set,
 * graph or node are skipped without an error, so the result lists are how a caller learns what was
 * applied.
 */
#include "velk/reports/immediate_impact/immediate_impact.h"

#include <algorithm>
#include <cmath>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/random.h"
#include "kelvra/ranking.h"
#include "kelvra/string_utils.h"

namespace velk {
namespace immediate_impact {

namespace {

bool impactSameNodesetId(const kvr::string_lowercase& a, const kvr::string_lowercase& b)
{
    return kvr::util::equalsNoCase(a, b);
}

kvr::GraphID impactGraphByName(const std::string& identifier)
{
    return kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase(identifier));
}

bool impactSquare(const Graph& graph)
{
    return impactSameNodesetId(graph.id.type.source.id, graph.id.type.target.id);
}

void impactRemoveCell(Graph& graph, int row, int col)
{
    // A negative position means the cell holds no link. It has to be tested before the cast, since
    // -1 would turn into a huge unsigned index.
    const int position = graph.findIndexOfAlter(row, col);
    if (position >= 0) graph.removeAlterByIndex(row, static_cast<std::uint64_t>(position));
}

}  // namespace

// Case is ignored. Any unrecognised keyword, including an empty one, falls back to MANUAL, which
// makes applyAddNodeChange create no links for that rule.
CreateEdgeMethod parseEdgeMethod(const std::string& keyword)
{
    if (kvr::util::equalsNoCase(keyword, "random")) return RANDOM;
    if (kvr::util::equalsNoCase(keyword, "lowest_degree")) return LOWEST_DEGREE;
    if (kvr::util::equalsNoCase(keyword, "highest_degree")) return HIGHEST_DEGREE;
    return MANUAL;
}

std::string toString(CreateEdgeMethod method)
{
    switch (method) {
    case MANUAL: return "Manually created";
    case RANDOM: return "Randomly created to other nodes";
    case LOWEST_DEGREE: return "Linked to nodes of lowest degree";
    case HIGHEST_DEGREE: return "Linked to nodes of highest degree";
    }
    // Reached only when the value matches none of the enumerators above.
    return "";
}

void EdgeChangeResults::clear()
{
    removedEdges.clear();
    addedEdges.clear();
    changedEdges.clear();
}

// Sums links per row and per column, then stores node indices ordered by those sums. With weighted
// false each link counts as 1 whatever its value.
void GraphDegreeStats::compute(const Graph& graph, bool weighted)
{
    graphId = graph.id;
    undirected = graph.matrixProperties.symmetric;
    // Clamping at 0 keeps a negative dimension from becoming an enormous size_t.
    std::vector<float> out(static_cast<std::size_t>(std::max(graph.rows(), 0)), 0.0f);
    std::vector<float> in(static_cast<std::size_t>(std::max(graph.cols(), 0)), 0.0f);
    kvr::graphalgs::visitors::edges_if_symmetric_one_edge(graph, [&](int row, const auto& it) {
        const float w = weighted ? static_cast<float>(it.value()) : 1.0f;
        out[static_cast<std::size_t>(row)] += w;
        in[static_cast<std::size_t>(it.alter())] += w;
    });
    outDegreeOrder = kvr::rank::getRankedIndices(out, kvr::rank::TOP);
    inDegreeOrder = kvr::rank::getRankedIndices(in, kvr::rank::TOP);
    // Cleared first because the object may be reused and the total order is only filled for square
    // graphs.
    totalDegreeOrder.clear();
    if (impactSquare(graph) && out.size() == in.size()) {
        std::vector<float> total(out.size());
        for (std::size_t i = 0; i < out.size(); ++i) total[i] = out[i] + in[i];
        totalDegreeOrder = kvr::rank::getRankedIndices(total, kvr::rank::TOP);
    }
}

// Returns the candidates a new node of this node set can link to, so the order describes the
// opposite side of the graph. A node set that is not the source gets the ranked rows, the source
// of a two-mode graph gets the ranked columns, and a square graph uses the combined degree.
const std::vector<int>& GraphDegreeStats::getOrder(const kvr::NodeSetID& nodeset) const
{
    if (!impactSameNodesetId(nodeset.id, graphId.type.source.id)) return outDegreeOrder;
    if (impactSameNodesetId(graphId.type.source.id, graphId.type.target.id)) return totalDegreeOrder;
    return inDegreeOrder;
}

void computeIsolationNodeIndexMap(const Net& network, const RemovalMap& removals, IsolationIndexMap& indices)
{
    indices.clear();
    for (const auto& entry : removals) {
        const auto nodeset = network.getNodeSet(entry.first, false);
        if (nodeset == network.nodeSets.end()) continue;
        // Creates the entry even if none of the names is found, so callers must expect empty
        // lists.
        std::vector<int>& list = indices[nodeset->id];
        for (const std::string& name : entry.second) {
            const int index = nodeset->nodeIndex(kvr::string_lowercase(name));
            if (index >= 0) list.push_back(index);
        }
        // std::unique drops only adjacent repeats, hence the sort: 4, 1, 4 becomes 1, 4, 4 and
        // then 1, 4.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
}

void computeGraphDegreeStatsMap(const Net& network, bool weighted, DegreeStatsMap& stats)
{
    stats.clear();
    for (const Graph& graph : network.graphs) stats[graph.id].compute(graph, weighted);
}

// Links a new node to an existing one with weight 1. In a two-mode graph newIsTarget alone decides
// which index is the row; in a square graph it is ignored. There a symmetric matrix gets both
// cells, and otherwise degreeType picks the direction, with values outside 1 to 6 adding nothing.
void addEdge(Graph& graph, kvr::graphmeasures::EDegreeType degreeType, int newIndex, int otherIndex,
             bool newIsTarget)
{
    if (!impactSquare(graph)) {
        if (newIsTarget)
            graph.setEdge(otherIndex, newIndex, 1.0f);
        else
            graph.setEdge(newIndex, otherIndex, 1.0f);
        return;
    }
    if (graph.matrixProperties.symmetric) {
        graph.setEdge(newIndex, otherIndex, 1.0f);
        graph.setEdge(otherIndex, newIndex, 1.0f);
        return;
    }
    switch (static_cast<int>(degreeType)) {
    case 1:
    case 2: graph.setEdge(otherIndex, newIndex, 1.0f); break;
    case 3:
    case 4: graph.setEdge(newIndex, otherIndex, 1.0f); break;
    case 5:
    case 6:
        graph.setEdge(newIndex, otherIndex, 1.0f);
        graph.setEdge(otherIndex, newIndex, 1.0f);
        break;
    default: break;
    }
}

// Appends one node and links it by the rules keyed by graph name. Returns false, leaving the
// network unchanged, if the node set is unknown or the id already exists. A true result says the
// node was added, not that any link was made.
bool applyAddNodeChange(const kvr::NodeSetID& nodesetId, const std::string& nodeId,
                        const std::map<std::string, CreateEdgeInfo>& edgeCreation, const DegreeStatsMap& stats,
                        Net& network)
{
    const auto nodeset = network.getNodeSet(nodesetId, false);
    if (nodeset == network.nodeSets.end()) return false;
    if (nodeset->nodeIndex(kvr::string_lowercase(nodeId)) >= 0) return false;
    // The size before appending is the index of the new node.
    const int n = static_cast<int>(nodeset->nodeIds.size());
    network.appendNodes(nodeset, 1);
    nodeset->setNodeId(n, nodeId);
    for (const auto& rule : edgeCreation) {
        const auto graph = network.getGraph(impactGraphByName(rule.first), false);
        if (graph == network.graphs.end()) continue;
        const bool isSource = impactSameNodesetId(nodeset->id.id, graph->id.type.source.id);
        const bool isTarget = impactSameNodesetId(nodeset->id.id, graph->id.type.target.id);
        if (!isSource && !isTarget) continue;
        const auto found = stats.find(graph->id);
        if (found == stats.end()) continue;
        // These indices predate the additions, so the new node cannot be picked as its own
        // partner.
        const std::vector<int>& order = found->second.getOrder(nodeset->id);
        const unsigned candidates = static_cast<unsigned>(order.size());
        int wanted = rule.second.quantity;
        // The fraction is cut off: 25 percent of 10 candidates gives 2, while 5 percent gives 0,
        // which the lower bound below raises to 1.
        if (rule.second.isQuantityPercent)
            wanted = static_cast<int>(std::trunc(static_cast<double>(candidates) * (rule.second.quantity / 100.0)));
        // Read as unsigned: 0 and 1 make one link, a negative number all.
        unsigned q = static_cast<unsigned>(wanted);
        if (q <= 1) q = 1;
        // Must follow the lower bound: with no candidates it brings q back to 0, so the loops
        // below never index an empty order.
        if (q >= candidates) q = candidates;
        const bool newIsTarget = !isSource;
        std::vector<int> chosen;
        switch (rule.second.method) {
        // The drawn numbers serve directly as node indices; only the size of the order matters
        // here.
        case RANDOM: kvr::util::randomSubsetIndexed(static_cast<int>(candidates), static_cast<int>(q), chosen); break;
        case LOWEST_DEGREE:
            // The order runs from highest to lowest degree, so the lowest are read from the back.
            // With 5 candidates and q 2, positions 4 and 3 are taken.
            for (unsigned k = 0; k < q; ++k) chosen.push_back(order[candidates - 1 - k]);
            break;
        case HIGHEST_DEGREE:
            for (unsigned k = 0; k < q; ++k) chosen.push_back(order[k]);
            break;
        case MANUAL: break;
        }
        for (const int other : chosen) addEdge(*graph, rule.second.degreeType, n, other, newIsTarget);
    }
    return true;
}

// Sets, changes or removes one link, with a new value of 0 meaning removal. Each applied change is
// recorded once, even when the mirrored cell is written too. Removing an absent link does nothing
// and is not recorded, while rewriting an existing link with the same value still counts as
// changed.
void applyEdgeChange(const EdgeChange& change, Net& network, EdgeChangeResults& results)
{
    const auto graph = network.getGraph(impactGraphByName(change.graphId), false);
    if (graph == network.graphs.end()) return;
    const auto sources = network.getNodeSet(graph->id.type.source, true);
    const auto targets = network.getNodeSet(graph->id.type.target, true);
    const int source = sources->nodeIndex(kvr::string_lowercase(change.sourceId));
    const int target = targets->nodeIndex(kvr::string_lowercase(change.targetId));
    if (source < 0 || target < 0) return;
    // An undirected graph keeps both cells in step, so that every measure
    // reads the same link whichever triangle it walks.
    const bool mirror = graph->matrixProperties.symmetric && impactSquare(*graph) && source != target;
    const bool removing = change.newValue == 0.0f;
    if (!graph->isEdge(source, target)) {
        if (removing) return;
        graph->setEdge(source, target, change.newValue);
        if (mirror) graph->setEdge(target, source, change.newValue);
        results.addedEdges.push_back(change);
        return;
    }
    if (removing) {
        impactRemoveCell(*graph, source, target);
        if (mirror) impactRemoveCell(*graph, target, source);
        results.removedEdges.push_back(change);
        return;
    }
    graph->setEdge(source, target, change.newValue);
    if (mirror) graph->setEdge(target, source, change.newValue);
    results.changedEdges.push_back(change);
}

void computeImmediateImpactNetwork(const Net& input, const RemovalMap& removals,
                                   const std::vector<AddNodesChange>& additions,
                                   std::vector<AddNodeResult>& addNodeResults,
                                   const std::vector<EdgeChange>& edgeChanges, EdgeChangeResults& edgeChangeResults,
                                   Net& impacted)
{
    impacted = input;
    impacted.id = input.id + " Impacted";

    IsolationIndexMap isolated;
    // Indices are looked up in the input, which matches the fresh copy. Each node set is then
    // reduced in a single call, so no list is used after its own indices have shifted.
    computeIsolationNodeIndexMap(input, removals, isolated);
    for (const auto& entry : isolated) {
        if (entry.second.empty()) continue;
        impacted.removeNodes(impacted.getNodeSet(entry.first, false), entry.second);
    }

    // Degrees after the removals and before any addition: added nodes are
    // never candidates for the links of later ones.
    DegreeStatsMap stats;
    computeGraphDegreeStatsMap(impacted, false, stats);

    for (const AddNodesChange& change : additions) {
        const auto nodeset =
            input.getNodeSet(kvr::NodeSetID(kvr::NodeSetType(), kvr::string_lowercase(change.nodesetId)), false);
        if (nodeset == input.nodeSets.end()) continue;
        for (const std::string& name : change.nodeIds) {
            // A count of 1 keeps the plain name; a count of 3 turns "a" into "a-1", "a-2" and
            // "a-3". A count of 0 adds nothing.
            for (unsigned k = 1; k <= change.count; ++k) {
                const std::string nodeId = change.count == 1 ? name : name + "-" + std::to_string(k);
                if (applyAddNodeChange(nodeset->id, nodeId, change.edgeCreation, stats, impacted))
                    addNodeResults.push_back(AddNodeResult{nodeset->id.id, nodeId});
            }
        }
    }

    // Edge edits come last so that they can refer to nodes just added and override links created
    // with them. Edits naming a removed node find no index and are dropped.
    edgeChangeResults.clear();
    for (const EdgeChange& change : edgeChanges) applyEdgeChange(change, impacted, edgeChangeResults);
}

}  // namespace immediate_impact
}  // namespace velk
