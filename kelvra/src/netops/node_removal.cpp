/*
 * Removes isolated and pendant nodes from a network and turns graphs round to follow a preferred
 * node set order. For removal by kind, computeNodes first gathers positions per node set and
 * removeNodes then deletes them, so deletions cannot disturb the counts. For ordering, the wanted
 * order is expanded against the network's node sets, less_equals_precedence compares the two ends
 * of a graph, and a graph that runs against the order is replaced by its transpose.
 */
#include "kelvra/netops/node_removal.h"

#include <cstddef>
#include <string>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/netops/graph_lookup_text.h"
#include "kelvra/model/meta_matrix.h"
#include "kelvra/model/network.h"

namespace velk {
namespace utils {

namespace {

// Clears a graph's self-loop flag for the lifetime of the guard.
template <class G>
class SelfLoopsOff {
public:
    explicit SelfLoopsOff(const G& graph)
        : graph_(const_cast<G&>(graph)), saved_(graph.matrixProperties.diagonal)
    {
        // The flag is changed in the caller's graph, despite the const reference, so other readers
        // see it cleared until the guard is destroyed.
        graph_.matrixProperties.diagonal = false;
    }
    // Runs during stack unwinding too, so an exception from the counting still restores the flag.
    ~SelfLoopsOff() { graph_.matrixProperties.diagonal = saved_; }
    SelfLoopsOff(const SelfLoopsOff&) = delete;
    SelfLoopsOff& operator=(const SelfLoopsOff&) = delete;

private:
    G& graph_;
    bool saved_;
};

template <class Net>
typename Net::GraphsConstIterator findGraph(const Net& network, const kvr::GraphID& id)
{
    const auto graph = network.getGraph(id, false);
    if (graph == network.graphs.end())
        throw kvr_exception("Network " + network.id + " does not contain the graph: " + kvr::graphLookupText(id));
    return graph;
}

void addCounts(const std::vector<int>& counts, std::vector<int>& tally)
{
    // The first non-empty counts set the tally's length, and later ones must match it: [1, 0, 2]
    // followed by [0, 0, 3] gives [1, 0, 5].
    if (tally.empty() && !counts.empty()) {
        tally = counts;
        return;
    }
    if (tally.size() != counts.size()) throw kvr_exception("Vectors have different sizes.");
    for (std::size_t i = 0; i < counts.size(); ++i) tally[i] += counts[i];
}

}  // namespace

template <class Net>
void removeIsolates(Net& network)
{
    // All graphs are tallied before any removal, since positions shift once nodes go. A unimodal
    // graph adds rows and columns to the same tally, so a node with just incoming edges is kept.
    // Node sets without a graph get no tally and stay.
    std::map<kvr::NodeSetID, std::vector<int>> tallies;
    for (const auto& graph : network.graphs) {
        std::vector<int> rows;
        std::vector<int> cols;
        matrix::rowcolsum(graph, false, rows, cols);
        addCounts(rows, tallies[graph.id.type.source]);
        addCounts(cols, tallies[graph.id.type.target]);
    }
    for (const auto& tally : tallies) {
        std::vector<int> isolates;
        for (std::size_t i = 0; i < tally.second.size(); ++i)
            if (tally.second[i] == 0) isolates.push_back(static_cast<int>(i));
        auto nodeset = network.getNodeSet(tally.first, false);
        if (nodeset == network.nodeSets.end() || isolates.empty()) continue;
        if (isolates.size() == nodeset->nodeIds.size())
            network.removeNodeSet(nodeset);
        else
            network.removeNodes(nodeset, isolates);
    }
}

template <class Net>
void removeNodes(bool isolates, bool pendants, Net& network)
{
    NodesetIndexVectors nodes;
    computeNodes(network, isolates, pendants, nodes);
    removeNodes(nodes, network);
}

template <class Net>
void removeNodes(const kvr::GraphID& graph, bool isolates, bool pendants, Net& network)
{
    NodesetIndexVectors nodes;
    computeNodes(network, graph, isolates, pendants, nodes);
    removeNodes(nodes, network);
}

template <class Net>
void removeNodes(const NodesetIndexVectors& nodes, Net& network)
{
    for (const auto& entry : nodes) {
        auto nodeset = network.getNodeSet(entry.first, false);
        if (nodeset == network.nodeSets.end()) continue;
        // Equal sizes are taken to mean that every node is listed, so the positions must be
        // distinct; the node set itself then goes instead of being left empty.
        if (entry.second.size() == nodeset->nodeIds.size())
            network.removeNodeSet(nodeset);
        else
            network.removeNodes(nodeset, entry.second);
    }
}

template <class Net>
void computeNodes(const Net& network, bool isolates, bool pendants, NodesetIndexVectors& nodes)
{
    nodes.clear();
    if (!isolates && !pendants) return;
    using G = typename Net::Graph;
    // The meta matrix judges a node across the whole network: one link to an agent and one to a
    // task count as 2, so it is no pendant. Symmetrizing lets row counts cover both directions.
    MetaMatrixT<G> meta;
    meta.set(network);
    meta.symmetrize(kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    std::vector<int> positions;
    computeNodePositions(static_cast<const G&>(meta), kvr::graphmeasures::DEGREE_ROW, isolates, pendants,
                         positions);
    meta.getNodeSetMap(positions, nodes);
}

template <class Net>
void computeNodes(const Net& network, const kvr::GraphID& id, bool isolates, bool pendants,
                  NodesetIndexVectors& nodes)
{
    nodes.clear();
    if (!isolates && !pendants) return;
    using G = typename Net::Graph;
    const auto graph = findGraph(network, id);
    std::vector<int> positions;
    // Both ends of a unimodal graph are the same nodes, so it is symmetrized first; otherwise a
    // node that just receives an edge would have a row count of 0 and pass for an isolate.
    if (graph->unimodal()) {
        G symmetric;
        kvr::graphalgs::symmetrize(*graph, symmetric, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
        computeNodePositions(symmetric, kvr::graphmeasures::DEGREE_ROW, isolates, pendants, positions);
        if (!positions.empty()) nodes[graph->id.type.source] = positions;
        return;
    }
    computeNodePositions(*graph, kvr::graphmeasures::DEGREE_ROW, isolates, pendants, positions);
    if (!positions.empty()) nodes[graph->id.type.source] = positions;
    computeNodePositions(*graph, kvr::graphmeasures::DEGREE_COLUMN, isolates, pendants, positions);
    if (!positions.empty()) nodes[graph->id.type.target] = positions;
}

template <class G>
void computeNodePositions(const G& graph, const kvr::graphmeasures::EDegreeType& type, bool isolates, bool pendants,
                          std::vector<int>& positions)
{
    std::vector<float> counts;
    {
        // A self-loop never makes a node non-isolated or non-pendant.
        const SelfLoopsOff<G> guard(graph);
        kvr::graphmeasures::edgeCount(graph, type, counts);
    }
    positions.clear();
    // Counts [0, 1, 3, 1] give positions [0, 1, 3] with both flags set and [1, 3] for pendants
    // alone. Positions come out distinct and ascending, as removeNodes needs for its size test.
    for (std::size_t i = 0; i < counts.size(); ++i)
        if ((isolates && counts[i] == 0.0f) || (pendants && counts[i] == 1.0f))
            positions.push_back(static_cast<int>(i));
}

template <class Net>
std::vector<kvr::NodeSetID> createNodesetOrder(const std::vector<kvr::NodeSetID>& order, const Net& network)
{
    std::vector<kvr::NodeSetID> full;
    // The wanted order leads and network order follows within each entry, so one entry can expand
    // to several node sets; those that match no entry are left out.
    for (const auto& entry : order)
        for (const auto& nodeset : network.nodeSets)
            if (nodeset.id.isA(entry)) full.push_back(nodeset.id);
    return full;
}

int less_equals_precedence::position(const kvr::NodeSetID& id) const
{
    // An id that matches nothing ranks after all listed ones: with three entries it gets 4, past
    // the last index 2. The loop runs to the end, so the last match decides.
    int found = static_cast<int>(order_.size()) + 1;
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (id.isA(order_[i])) found = static_cast<int>(i);
    return found;
}

// Ranks by listed position, then type, then id. Equal ids give true, so this is not the strict
// ordering that std::sort or std::set require.
bool less_equals_precedence::operator()(const kvr::NodeSetID& a, const kvr::NodeSetID& b) const
{
    const int pa = position(a);
    const int pb = position(b);
    if (pa != pb) return pa < pb;
    const std::string& ta = a.type;
    const std::string& tb = b.type;
    if (a.type != b.type) return ta.compare(tb) <= 0;
    const std::string& ia = a.id;
    const std::string& ib = b.id;
    return ia.compare(ib) <= 0;
}

template <class Net>
void createPrecedence(const std::vector<kvr::NodeSetID>& order, const std::vector<kvr::GraphID>& graphs,
                      Net& network)
{
    const less_equals_precedence compare(createNodesetOrder(order, network));
    for (const auto& id : graphs) {
        auto graph = network.getGraph(id, true);
        // A graph whose source ranks before or equal to its target stays. With the order Task,
        // Agent, an Agent by Task graph compares 1 against 0 and is transposed.
        if (compare(graph->id.type.source, graph->id.type.target)) continue;
        typename Net::Graph transposed;
        kvr::graphalgs::transpose(*graph, transposed);
        // The name has to be taken before erase invalidates the iterator; the reversed graph then
        // goes to the end of network.graphs.
        transposed.id.id = graph->id.id;
        network.graphs.erase(graph);
        network.graphs.push_back(std::move(transposed));
    }
}

template <class Net>
void createPrecedence(const std::vector<kvr::NodeSetID>& order, Net& network)
{
    // Ids are copied first because the call below erases and appends graphs, which must not happen
    // while network.graphs is being walked.
    std::vector<kvr::GraphID> bimodal;
    for (const auto& graph : network.graphs)
        if (!graph.unimodal()) bimodal.push_back(graph.id);
    createPrecedence(order, bimodal, network);
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using NetSF = CNetworkT<SF>;

template void removeIsolates<NetSF>(NetSF&);
template void removeNodes<NetSF>(bool, bool, NetSF&);
template void removeNodes<NetSF>(const kvr::GraphID&, bool, bool, NetSF&);
template void removeNodes<NetSF>(const NodesetIndexVectors&, NetSF&);
template void computeNodes<NetSF>(const NetSF&, bool, bool, NodesetIndexVectors&);
template void computeNodes<NetSF>(const NetSF&, const kvr::GraphID&, bool, bool, NodesetIndexVectors&);
template void computeNodePositions<SF>(const SF&, const kvr::graphmeasures::EDegreeType&, bool, bool,
                                       std::vector<int>&);
template std::vector<kvr::NodeSetID> createNodesetOrder<NetSF>(const std::vector<kvr::NodeSetID>&, const NetSF&);
template void createPrecedence<NetSF>(const std::vector<kvr::NodeSetID>&, const std::vector<kvr::GraphID>&,
                                      NetSF&);
template void createPrecedence<NetSF>(const std::vector<kvr::NodeSetID>&, NetSF&);

}  // namespace utils
}  // namespace velk
