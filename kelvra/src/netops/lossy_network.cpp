/*
 * Reduces a union of several networks to the nodes and edges that occur often enough, and reports
 * how much remains at each threshold. getNodesWithMinimumCount() picks the node positions,
 * create() copies those nodes and renumbers the edges between them, and EdgeWeightFactory turns
 * each accumulated edge record into a weight. Statistics works from the same counts without
 * building a network: compute() must run first, and the getResult() overloads then read its stored
 * vectors.
 */
#include "kelvra/netops/lossy_network.h"

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "union_edge_walk.h"

namespace kvr {
namespace union_network {
namespace node_count {

// Selects positions within each nodeset, in ascending order, not node names. A node without a
// count record is left out even for a minimum of 0. With keepEmpty a nodeset that loses all its
// nodes still gets an entry, so callers can tell it from an unknown one.
template <class Algorithm>
void getNodesWithMinimumCount(const Algorithm& algorithm, int minimumCount, bool keepEmpty, SubsetIndexMap& out)
{
    out.clear();
    for (const CNodeSet& set : algorithm.unionNetwork.nodeSets) {
        std::vector<int> selected;
        const auto map = algorithm.nodeMaps.find(set.id);
        if (map != algorithm.nodeMaps.end()) {
            for (std::size_t i = 0; i < set.nodeIds.size(); ++i) {
                const auto data = map->second.find(set.nodeIds[i]);
                if (data != map->second.end() && data->second.count >= minimumCount)
                    selected.push_back(static_cast<int>(i));
            }
        }
        if (keepEmpty || !selected.empty()) out[set.id] = std::move(selected);
    }
}

}  // namespace node_count
}  // namespace union_network

namespace lossy_network {

template <class E>
EdgeWeightFactory<E>::EdgeWeightFactory(EdgeWeightMethod method_, int n) : method(method_), N(n)
{
    // PerNetwork divides by N, so a count that is not positive is refused at construction.
    if (n <= 0) throw kvr_exception("EdgeWeightFactory: number of networks (N) must be positive");
}

// For an edge with value 6 and count 3 in a union of 4 networks, Value gives 6, PerNetwork 1.5 and
// PerOccurrence 2.
template <class E>
float EdgeWeightFactory<E>::operator()(const E& edge) const
{
    switch (method) {
    case Value:
        return edge.value;
    case PerNetwork:
        return edge.value / static_cast<float>(N);
    case PerOccurrence:
        // A stored record always has a count of at least 1.
        return edge.count != 0 ? edge.value / static_cast<float>(edge.count) : 0.0f;
    default:
        return 0.0f;
    }
}

// Rebuilds out from scratch. Nodes are filtered first, because the edge step needs their new
// positions; an edge must then reach the minimum itself, so two surviving nodes may lose the edge
// between them.
template <class Algorithm, class N>
void create(const Algorithm& algorithm, unsigned minimumCount, EdgeWeightMethod method, N& out)
{
    using kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;
    // Constructed before out is cleared, so the exception for a network count that is not positive
    // leaves out untouched.
    const EdgeWeightFactory<UnionEdgeData> weight(method, algorithm.networkCount);
    const auto& unionNetwork = algorithm.unionNetwork;

    out.clear();
    out.id = unionNetwork.id;
    out.sources = unionNetwork.sources;
    out.properties = unionNetwork.properties;

    // The cap keeps a huge unsigned minimum from turning negative as an int, which would let
    // everything through. With 3 networks a minimum of 10 becomes 4, one more than the number of
    // networks.
    const int m = minimumCount > static_cast<unsigned>(algorithm.networkCount) + 1
                      ? algorithm.networkCount + 1
                      : static_cast<int>(minimumCount);
    kvr::union_network::node_count::SubsetIndexMap selection;
    // Passing true keeps emptied nodesets, so the result has the same nodesets as the union, some
    // perhaps without nodes.
    kvr::union_network::node_count::getNodesWithMinimumCount(algorithm, m, true, selection);

    for (const CNodeSet& set : unionNetwork.nodeSets) {
        const auto selected = selection.find(set.id);
        if (selected == selection.end()) continue;
        CNodeSet copy(set.id, 0);
        copy.properties = set.properties;
        copy.copyAppend(set, selected->second);
        // Sources are looked up by the node's old position and stored under its new one, j. If
        // nodes 2 and 5 survive, their sources move to 0 and 1.
        for (std::size_t j = 0; j < selected->second.size(); ++j)
            for (int s : set.nodeSources.get(selected->second[j]).indices)
                copy.nodeSources.addSourceIndex(static_cast<int>(j), s);
        out.addNodeSet(copy);
    }

    for (const auto& graph : unionNetwork.graphs) {
        const auto rows = selection.find(graph.id.type.source);
        const auto cols = selection.find(graph.id.type.target);
        if (rows == selection.end() || cols == selection.end()) continue;
        if (out.getNodeSet(graph.id.type.source, false) == out.nodeSets.end() ||
            out.getNodeSet(graph.id.type.target, false) == out.nodeSets.end())
            continue;
        auto lossy = out.addGraph(graph.id, static_cast<int>(rows->second.size()),
                                  static_cast<int>(cols->second.size()));
        lossy->matrixProperties = graph.matrixProperties;
        // Maps a union column to its new column, or -1 if its node was dropped. Four columns of
        // which 1 and 3 survive give -1, 0, -1, 1, so each edge needs one lookup instead of a
        // search.
        std::vector<int> columnOf(static_cast<std::size_t>(graph.cols()), -1);
        for (std::size_t j = 0; j < cols->second.size(); ++j) {
            const int c = cols->second[j];
            if (c >= 0 && c < graph.cols()) columnOf[static_cast<std::size_t>(c)] = static_cast<int>(j);
        }
        for (std::size_t i = 0; i < rows->second.size(); ++i) {
            const int r = rows->second[i];
            // Selected positions come from the nodeset, so they are checked against the graph's
            // own dimensions before use as a row.
            if (r < 0 || r >= graph.rows()) continue;
            const auto& row = graph.edges.row(r);
            for (std::size_t k = 0; k < row.size(); ++k) {
                const int j = columnOf[static_cast<std::size_t>(row.index(k))];
                if (j < 0) continue;
                const UnionEdgeData& edge = row.value(k);
                if (edge.count >= m) lossy->setEdge(static_cast<int>(i), j, weight(edge));
            }
        }
    }
}

namespace {

using kvr::union_network::detail::addAt;

// A missing nodeset or an index outside its vector counts as 0, so callers need no checks of their
// own.
template <class Map>
unsigned countAt(const Map& counts, const kvr::NodeSetID& id, int k)
{
    const auto it = counts.vectors.find(id);
    if (it == counts.vectors.end() || k < 0 || static_cast<std::size_t>(k) >= it->second.size()) return 0;
    return it->second[static_cast<std::size_t>(k)];
}

}  // namespace

// Tallies nodes and edges by their count, then turns the tallies into reverse partial sums, so
// that place k covers all items with a count of at least k. Node counts of 1, 1 and 3 with N = 3
// tally as 0, 2, 0, 1 and become 3, 3, 1, 1. The node part must come first, as the edge maxima are
// derived from it.
template <class Algorithm>
void Statistics<Algorithm>::compute(const Algorithm& algorithm)
{
    N = std::max(0, algorithm.networkCount);
    // Thresholds run from 0 to N inclusive, hence one place more than there are networks.
    const int length = N + 1;

    nodeCounts.resizeVectors(length);
    nodeCounts.clear();
    for (const auto& [id, map] : algorithm.nodeMaps) {
        auto& v = nodeCounts.getOrCreate(id);
        for (const auto& entry : map) addAt(v, entry.second.count);
    }
    nodeCounts.convertToReversePartialSums();
    totalNodeCounts = nodeCounts.sum;

    edgeCounts.resizeVectors(length);
    edgeCounts.clear();
    for (const auto& graph : algorithm.unionNetwork.graphs) {
        auto& v = edgeCounts.getOrCreate(graph.id);
        kvr::union_network::detail::forEachCountedEdge(
            graph, [&](int r, std::size_t k) { addAt(v, graph.edges.row(r).value(k).count); });
    }
    edgeCounts.convertToReversePartialSums();
    totalEdgeCounts = edgeCounts.sum;

    maxEdgeCounts.resizeVectors(length);
    maxEdgeCounts.clear();
    for (const auto& graph : algorithm.unionNetwork.graphs) {
        auto& v = maxEdgeCounts.getOrCreate(graph.id);
        const bool unimodal = graph.unimodal();
        for (int k = 0; k < length; ++k) {
            // The largest possible number of edges depends on how many source and target nodes
            // remain at threshold k, so it is worked out anew for each k.
            const int rows = static_cast<int>(countAt(nodeCounts, graph.id.type.source, k));
            const int cols = static_cast<int>(countAt(nodeCounts, graph.id.type.target, k));
            v[static_cast<std::size_t>(k)] = static_cast<float>(
                kvr::graphmeasures::edgeCountMax(unimodal, graph.matrixProperties, rows, cols).first);
        }
    }
    // These values already belong to single thresholds, so they are summed over the graphs but not
    // accumulated over k as the tallies were.
    maxEdgeCounts.createVectorSum();
    totalMaxEdgeCounts = maxEdgeCounts.sum;
}

// Gives one slice per threshold over the whole network. Density is the share of possible edges
// present, such as 3 of 12 giving 0.25, and 0 where no edge is possible.
template <class Algorithm>
void Statistics<Algorithm>::getResult(std::vector<ResultSlice>& out) const
{
    out.assign(static_cast<std::size_t>(N + 1), ResultSlice());
    for (std::size_t k = 0; k < out.size(); ++k) {
        ResultSlice& slice = out[k];
        if (k < totalNodeCounts.size()) slice.nodeCount = totalNodeCounts[k];
        if (k < totalEdgeCounts.size()) slice.edgeCount = totalEdgeCounts[k];
        const float maximum = k < totalMaxEdgeCounts.size() ? totalMaxEdgeCounts[k] : 0.0f;
        slice.density = maximum > 0.0f ? static_cast<float>(slice.edgeCount) / maximum : 0.0;
    }
}

// Does the same for one graph, with source and target nodes counted separately. Returns false for
// a graph that compute() did not see and then leaves out unchanged.
template <class Algorithm>
bool Statistics<Algorithm>::getResult(const kvr::GraphID& graph, std::vector<ResultSlice>& out) const
{
    const auto edges = edgeCounts.vectors.find(graph);
    const auto maxima = maxEdgeCounts.vectors.find(graph);
    if (edges == edgeCounts.vectors.end() || maxima == maxEdgeCounts.vectors.end()) return false;
    out.assign(static_cast<std::size_t>(N + 1), ResultSlice());
    for (std::size_t k = 0; k < out.size(); ++k) {
        ResultSlice& slice = out[k];
        slice.sourceNodeCount = countAt(nodeCounts, graph.type.source, static_cast<int>(k));
        slice.targetNodeCount = countAt(nodeCounts, graph.type.target, static_cast<int>(k));
        if (k < edges->second.size()) slice.edgeCount = edges->second[k];
        const float maximum = k < maxima->second.size() ? maxima->second[k] : 0.0f;
        slice.density = maximum > 0.0f ? static_cast<float>(slice.edgeCount) / maximum : 0.0;
    }
    return true;
}

// ---------------------------------------------------------------------------

using SparseFloatNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using CumulativeAlgorithm = kvr::union_network::node_and_edge_count_cumulative::Algorithm<SparseFloatNet>;

template class EdgeWeightFactory<kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData>;
template void create<CumulativeAlgorithm, SparseFloatNet>(const CumulativeAlgorithm&, unsigned, EdgeWeightMethod,
                                                          SparseFloatNet&);
template class Statistics<CumulativeAlgorithm>;

}  // namespace lossy_network

namespace union_network {
namespace node_count {
// An explicit instantiation has to stand in a namespace enclosing its template, and this one also
// needs the alias declared above, so the namespace is reopened here.
template void getNodesWithMinimumCount<lossy_network::CumulativeAlgorithm>(const lossy_network::CumulativeAlgorithm&,
                                                                          int, bool, SubsetIndexMap&);
}  // namespace node_count
}  // namespace union_network
}  // namespace kvr
