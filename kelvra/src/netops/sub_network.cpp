/*
 * Cuts a smaller network out of a larger one, either from given node indices or from the
 * surroundings of one or more ego nodes. CSubNetworkT copies the selected nodes and the accepted
 * graphs between them, and can drop edges by comparing a value at each end. CEgoNetworkT walks
 * outward from each ego, combines the nodes reached and hands their indices to its subnetwork
 * member, adding distances as values when lateral edges are to go. The walk keeps its state in
 * results, visited and queue, so one object cannot serve two computations at once.
 */
#include "kelvra/netops/sub_network.h"

#include <algorithm>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"

namespace kvr {
namespace netalgs {

template <class Net>
typename Net::NodeSetsConstIterator getEgoNodeset(const Net& network, const Ego& ego)
{
    const auto nodeset = network.getNodeSet(ego.nodeset, false);
    if (nodeset == network.nodeSets.end())
        throw kvr_exception("Ego entity set does not exist: " + ego.nodeset.toString());
    return nodeset;
}

template <class Net>
void getEgoIndex(const Net& network, const Ego& ego, typename Net::NodeSetsConstIterator& nodeset, int& index)
{
    nodeset = getEgoNodeset(network, ego);
    index = nodeset->nodeIndex(ego.node);
    if (index < 0) throw kvr_exception("Ego does not exist in the entity set: " + std::string(ego.node));
}

// Reports absence through the return value instead of throwing. On false, index is untouched if
// the nodeset is missing and negative if the node is.
template <class Net>
bool getEgoNode(const Net& network, const Ego& ego, typename Net::NodeSetsConstIterator& nodeset, int& index)
{
    nodeset = network.getNodeSet(ego.nodeset, false);
    if (nodeset == network.nodeSets.end()) return false;
    index = nodeset->nodeIndex(ego.node);
    return index >= 0;
}

template <class Net>
std::string getEgoNodeName(const Net& network, const Ego& ego)
{
    typename Net::NodeSetsConstIterator nodeset;
    int index = -1;
    if (!getEgoNode(network, ego, nodeset, index)) throw kvr_exception("Ego node does not exist.");
    return nodeset->getNodeName(index);
}

}  // namespace netalgs
}  // namespace kvr

namespace {

// Uses only operator<, so pairs compare lexicographically: (1, 5) is less than (2, 0) because the
// first members decide. Values that are neither less nor greater count as equal.
template <class V>
bool compareFiltered(const V& a, const V& b, bool less, bool equal, bool greater)
{
    if (a < b) return less;
    if (b < a) return greater;
    return equal;
}

}  // namespace

// True means the edge is dropped. Direction matters: with value 1 at the source and 2 at the
// target filterLess decides, for the reverse edge filterGreater. The edge weight plays no part.
template <class Net, class V>
bool CSubNetworkT<Net, V>::isFilteredEdge(const V& sourceValue, const V& targetValue, const float&) const
{
    return compareFiltered(sourceValue, targetValue, filterLess, filterEqual, filterGreater);
}

// The checks run before result is touched, so a selection they reject throws with result
// unchanged.
template <class Net, class V>
void CSubNetworkT<Net, V>::compute(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter,
                                   const NodeMap& nodes, const ValueMap& values, Net& result) const
{
    checkSorted(nodes);
    checkCompatibility(nodes, values);
    computeNodesets(network, nodes, result);
    computeGraphs(network, filter, nodes, &values, result);
}

template <class Net, class V>
void CSubNetworkT<Net, V>::compute(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter,
                                   const NodeMap& nodes, Net& result) const
{
    checkSorted(nodes);
    computeNodesets(network, nodes, result);
    computeGraphs(network, filter, nodes, nullptr, result);
}

// Equal neighbours pass, so an index may be listed twice. Order matters because
// computeFilteredGraph finds columns by binary search.
template <class Net, class V>
void CSubNetworkT<Net, V>::checkSorted(const NodeMap& nodes) const
{
    for (const auto& entry : nodes)
        if (!std::is_sorted(entry.second.begin(), entry.second.end()))
            throw kvr_exception("Node index vector is not sorted for nodeset: " + entry.first.toString());
}

// Values belong to nodes by position, so both maps need the same nodeset ids in the same order and
// lists of equal length.
template <class Net, class V>
void CSubNetworkT<Net, V>::checkCompatibility(const NodeMap& nodes, const ValueMap& values) const
{
    if (nodes.size() != values.size()) throw kvr_exception("Index and value maps have different sizes");
    auto v = values.begin();
    for (auto n = nodes.begin(); n != nodes.end(); ++n, ++v) {
        if (n->first.id != v->first.id) throw kvr_exception("Index and value maps do not have the same nodesets");
        if (n->second.size() != v->second.size())
            throw kvr_exception("Index and values maps have different sizes for nodeset " + n->first.toString());
    }
}

template <class Net, class V>
void CSubNetworkT<Net, V>::computeNodesets(const Net& network, const NodeMap& nodes, Net& result) const
{
    for (const auto& entry : nodes) {
        // Empty selections and nodesets unknown to the network are skipped without error.
        // computeGraphs passes over empty selections too, so no graph refers to a nodeset dropped
        // here as empty.
        if (entry.second.empty()) continue;
        const auto source = network.getNodeSet(entry.first, false);
        if (source == network.nodeSets.end()) continue;
        // A key given by id or by type alone takes the missing part from the
        // network's node set, so that the copy is fully named.
        kvr::NodeSetID id = entry.first;
        if (id.id.empty()) id.id = source->id.id;
        if (id.type.empty()) id.type = source->id.type;
        CNodeSet copy(id, 0);
        copy.copyAppend(*source, entry.second);
        result.addNodeSet(copy);
    }
}

template <class Net, class V>
void CSubNetworkT<Net, V>::computeGraphs(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter,
                                         const NodeMap& nodes, const ValueMap* values, Net& result) const
{
    for (const auto& graph : network.graphs) {
        if (!filter.accept(graph)) continue;
        const auto rows = nodes.find(graph.id.type.source);
        const auto cols = nodes.find(graph.id.type.target);
        if (rows == nodes.end() || cols == nodes.end() || rows->second.empty() || cols->second.empty()) continue;
        auto added = result.addGraph(graph.id, static_cast<int>(rows->second.size()),
                                     static_cast<int>(cols->second.size()));
        added->sources = graph.sources;
        added->properties = graph.properties;
        if (values != nullptr) {
            computeFilteredGraph(graph, rows->second, cols->second, values->at(rows->first),
                                 values->at(cols->first), *added);
        } else {
            kvr::graphalgs::subgraph(graph, rows->second, cols->second, *added);
        }
    }
}

// Copies the cells that survive isFilteredEdge, renumbered to their positions in rows and cols.
// The work follows the stored edges of the kept rows, not rows times columns.
template <class Net, class V>
void CSubNetworkT<Net, V>::computeFilteredGraph(const typename Net::Graph& graph, const std::vector<int>& rows,
                                                const std::vector<int>& cols, const std::vector<V>& rowValues,
                                                const std::vector<V>& colValues,
                                                typename Net::Graph& result) const
{
    result.resize(static_cast<int>(rows.size()), static_cast<int>(cols.size()), 0.0);
    // These two properties carry over only when rows and columns keep the same indices: with rows
    // {0, 1} and cols {1, 2}, result cell (0, 0) is source cell (0, 1), which need not lie on the
    // diagonal.
    if (rows == cols) {
        result.matrixProperties.symmetric = graph.matrixProperties.symmetric;
        result.matrixProperties.diagonal = graph.matrixProperties.diagonal;
    }
    result.matrixProperties.binary = graph.matrixProperties.binary;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Walk the stored row once and find each column among the kept ones
        // (ascending, so a binary search finds every position of it).
        for (auto it = graph.edgesBegin(rows[i]), end = graph.edgesEnd(rows[i]); it != end; ++it) {
            // With cols {2, 5, 5, 9}, an edge to 5 yields positions 1 and 2, and both are
            // considered; an edge to 4 yields an empty range and is passed over.
            const auto range = std::equal_range(cols.begin(), cols.end(), it.alter());
            for (auto c = range.first; c != range.second; ++c) {
                const auto j = static_cast<std::size_t>(c - cols.begin());
                const float value = it.value();
                if (!isFilteredEdge(rowValues[i], colValues[j], value))
                    result.setEdge(static_cast<int>(i), static_cast<int>(j), value);
            }
        }
    }
}

// ---- ego networks

template <class Net>
void CEgoNetworkT<Net>::compute(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter, const Ego& ego,
                                Net& egonet)
{
    EgoSet egos;
    egos.insert(ego);
    compute(network, filter, egos, egonet);
}

// Resolves the egos, walks from each, combines what was reached and cuts out the subnetwork.
// egonet is cleared before the walk reads network, so the two must be different objects.
template <class Net>
void CEgoNetworkT<Net>::compute(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter,
                                const EgoSet& egos, Net& egonet)
{
    results.clear();
    EgoSet resolved;
    for (const Ego& given : egos) {
        Ego ego = given;
        typename Net::NodeSetsConstIterator nodeset;
        // A negative index means the ego is given by name and gets looked up; otherwise the index
        // is taken as given and only the nodeset has to exist.
        if (ego.index < 0)
            kvr::netalgs::getEgoIndex(network, ego, nodeset, ego.index);
        else
            nodeset = kvr::netalgs::getEgoNodeset(network, ego);
        // The network's own id, so that the ego and the nodes reached
        // through graphs are filed under one key.
        ego.nodeset = nodeset->id;
        resolved.insert(ego);
    }

    initializeEgonet(network, egonet);
    for (const Ego& ego : resolved) computeAdjacentNodes(network, filter, ego);

    kvr::netalgs::NodesetIndexSetMap combined;
    combineAdjacentNodes(resolved, combined);
    NodeMap nodes;
    computeEgonetNodes(combined, nodes);

    // visited is cleared for each ego, so after the walks it holds the distances from the last one
    // only. Filtering by distance therefore needs a single ego. Two neighbours both at distance 1
    // compare equal, and the edge between them is dropped.
    if (subnetwork.filterEqual) {
        if (resolved.size() > 1)
            throw kvr_exception("Cannot filter lateral edges when multiple ego nodes are specified.");
        std::map<kvr::NodeSetID, std::vector<int>> levels;
        computeEgonetDistances(nodes, levels);
        subnetwork.compute(network, filter, nodes, levels, egonet);
    } else {
        subnetwork.compute(network, filter, nodes, egonet);
    }
}

template <class Net>
void CEgoNetworkT<Net>::initializeEgonet(const Net& network, Net& egonet) const
{
    egonet.clear();
    egonet.fileName = network.fileName;
    egonet.properties = network.properties;
    int index = 0;
    for (const auto& source : network.sources.sources) egonet.sources.add(source, index);
}

// Breadth-first walk from one ego up to its radius. The queue is first in, first out, so a node is
// first met over a shortest path, and visited records that distance.
template <class Net>
void CEgoNetworkT<Net>::computeAdjacentNodes(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter,
                                             const Ego& ego)
{
    visited.clear();
    queue.clear();
    results[ego];
    const Ego start(ego.nodeset, ego.index, 0);
    visited.insert(start);
    queue.push_back(start);
    // Transposes made on first need, for stepping against edge direction.
    std::map<const typename Net::Graph*, typename Net::Graph> transposed;
    while (!queue.empty()) {
        const Ego node = queue.front();
        queue.pop_front();
        // Nodes at the full radius stay in the result but are not expanded; radius 0 reaches
        // nothing beyond the ego.
        if (node.radius >= ego.radius) continue;
        for (const auto& graph : network.graphs) {
            if (!filter.accept(graph)) continue;
            if (followRows && node.nodeset.id == graph.id.type.source.id) computeAdjacentNodes(graph, node, ego);
            if (followColumns && node.nodeset.id == graph.id.type.target.id) {
                auto found = transposed.find(&graph);
                if (found == transposed.end()) {
                    found = transposed.emplace(&graph, typename Net::Graph()).first;
                    kvr::graphalgs::transpose(graph, found->second);
                }
                // Neighbours are filed under the target of the graph passed in, so the transpose
                // has to carry the swapped nodesets in its id.
                computeAdjacentNodes(found->second, node, ego);
            }
        }
    }
}

template <class Net>
void CEgoNetworkT<Net>::computeAdjacentNodes(const typename Net::Graph& graph, const Ego& node, const Ego& ego)
{
    // An index supplied by the caller has not been compared with the number of rows before this
    // point.
    if (node.index < 0 || node.index >= graph.rows()) return;
    const kvr::NodeSetID& target = graph.id.type.target;
    for (auto it = graph.edgesBegin(node.index), end = graph.edgesEnd(node.index); it != end; ++it)
        computeAdjacentNodesInner(target, it.alter(), node.radius + 1, ego);
}

template <class Net>
void CEgoNetworkT<Net>::computeAdjacentNodesInner(const kvr::NodeSetID& nodeset, int neighbour, int level,
                                                  const Ego& ego)
{
    // Recorded on each encounter, but queued only on the first, which is what ends the walk on
    // cycles.
    results[ego][nodeset].insert(neighbour);
    Ego next(nodeset, neighbour, level);
    if (visited.insert(next).second) queue.push_back(next);
}

// With useUnion a node counts if at least one ego reached it, otherwise only if each ego did: {1,
// 2} and {2, 3} give {1, 2, 3} or {2}.
template <class Net>
void CEgoNetworkT<Net>::combineAdjacentNodes(const EgoSet& egos, kvr::netalgs::NodesetIndexSetMap& combined) const
{
    combined.clear();
    // The first set is copied because intersecting with the still empty combined would leave
    // nothing.
    bool first = true;
    for (const Ego& ego : egos) {
        const auto found = results.find(ego);
        const kvr::netalgs::NodesetIndexSetMap empty;
        const auto& reached = found != results.end() ? found->second : empty;
        if (useUnion)
            combined.add(reached);
        else if (first)
            combined = reached;
        else
            combined.retain(reached);
        first = false;
    }
    // Egos are added last because a walk records its start only when an edge leads back to it, and
    // an intersection could drop it again.
    for (const Ego& ego : egos) combined[ego.nodeset].insert(ego.index);
}

// Relies on the index sets iterating in ascending order, since subnetwork.compute rejects unsorted
// lists.
template <class Net>
void CEgoNetworkT<Net>::computeEgonetNodes(const kvr::netalgs::NodesetIndexSetMap& combined, NodeMap& nodes) const
{
    nodes.clear();
    for (const auto& entry : combined)
        if (!entry.second.empty()) nodes[entry.first].assign(entry.second.begin(), entry.second.end());
}

// Fills levels in step with nodes, one distance per index, as checkCompatibility demands.
template <class Net>
void CEgoNetworkT<Net>::computeEgonetDistances(const NodeMap& nodes,
                                               std::map<kvr::NodeSetID, std::vector<int>>& levels) const
{
    levels.clear();
    for (const auto& entry : nodes) {
        auto& out = levels[entry.first];
        out.reserve(entry.second.size());
        for (int index : entry.second) {
            // The key is built with radius 0 and the distance read from the entry found, so the
            // lookup relies on Ego's ordering leaving the radius out.
            const auto found = visited.find(Ego(entry.first, index, 0));
            out.push_back(found != visited.end() ? found->radius : 0);
        }
    }
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using NetSF = CNetworkT<SF>;

namespace kvr {
namespace netalgs {
template NetSF::NodeSetsConstIterator getEgoNodeset<NetSF>(const NetSF&, const Ego&);
template void getEgoIndex<NetSF>(const NetSF&, const Ego&, NetSF::NodeSetsConstIterator&, int&);
template bool getEgoNode<NetSF>(const NetSF&, const Ego&, NetSF::NodeSetsConstIterator&, int&);
template std::string getEgoNodeName<NetSF>(const NetSF&, const Ego&);
}  // namespace netalgs
}  // namespace kvr

// The second parameter is the type of the compared node values; CEgoNetworkT supplies int
// distances.
template class CSubNetworkT<NetSF, int>;
template class CSubNetworkT<NetSF, std::pair<int, int> >;
template class CSubNetworkT<NetSF, std::pair<float, float> >;
template class CEgoNetworkT<NetSF>;
