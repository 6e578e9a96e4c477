/*
 * Finds the nodes that lie on shortest or nearly shortest paths between two nodes, and counts the
 * simple paths leaving one node. GeodesicPathNodesT compares distances from the source and to the
 * target without listing paths. ShortestPathNodesT lists paths within a tolerance and prunes them
 * with distances from searches it caches per start node. SingleSourceAllPathsT walks depth first.
 * computeNodeMaps finally splits node positions of the combined matrix by node set, and relies on
 * the list being sorted.
 */
#include "kelvra/algorithms/shortest_path_nodes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <tuple>
#include <utility>

#include "kelvra/algorithms/sub_network_tolerance.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/sub_network.h"

namespace velk {
namespace utils {

namespace {

constexpr double SEARCH_TOLERANCE = 1e-8;
// Enumerated paths between two polls of the progress listener.
constexpr std::uint64_t CANCEL_POLL_INTERVAL = 4096;

template <class Search>
bool reached(const Search& search, int node)
{
    // The start node of a search does not count as reached, so a distance from a node to itself is
    // never found. The range test also covers a search whose distance list is still empty.
    return node != search.source && node >= 0 && static_cast<std::size_t>(node) < search.distance.size() &&
           search.distance[static_cast<std::size_t>(node)] < Search::infinity;
}

template <class G>
bool isNode(const G& graph, int node)
{
    return node >= 0 && node < graph.rows();
}

// The length of an edge of value v in a path.
inline float edgeLength(bool weighted, bool inverseWeights, float v)
{
    if (!weighted) return 1.0f;
    // With inverse weights a strong tie is short: a value of 4 has length 0.25. Zero and negative
    // values pass through unchanged, which avoids a division by zero.
    if (inverseWeights && v > 0) return static_cast<float>(1.0 / static_cast<double>(v));
    return v;
}

}  // namespace

// ---- GeodesicPathNodesT ------------------------------------------------------------------

template <class G>
bool GeodesicPathNodesT<G>::compute(const G& graph, int source, int target, PathNodes& out)
{
    if (!graph.unimodal() || graph.rows() == 0) return false;
    if (!isNode(graph, source) || !isNode(graph, target)) return false;
    // If each edge is mutual, the distance from the target equals the distance to it, and two
    // searches are enough. Weighted graphs take the directed route, because the two directions of
    // a mutual edge can carry different values.
    if (!weighted) {
        std::int64_t asymmetric = 0, mutual = 0, edges = 0;
        double ratio = 0;
        if (kvr::graphmeasures::reciprocity(graph, asymmetric, mutual, edges, ratio) && ratio == 1.0)
            return computeUndirected(graph, source, target, out);
    }
    return computeDirected(graph, source, target, out);
}

template <class G>
bool GeodesicPathNodesT<G>::computeUndirected(const G& graph, int source, int target, PathNodes& out)
{
    distance = 0;
    out.clear();
    using Search = kvr::graphalgs::BreadthFirstSearchT<G>;
    Search fromSource(graph, SEARCH_TOLERANCE);
    Search fromTarget(graph, SEARCH_TOLERANCE);
    for (Search* search : {&fromSource, &fromTarget}) {
        search->weighted = weighted;
        search->inverseWeights = inverseWeights;
    }
    if (!fromSource.compute(source) || !fromTarget.compute(target)) return false;
    // An unreachable target is a valid answer: true, with no nodes and a distance of 0.
    if (!reached(fromSource, target)) return true;

    distance = static_cast<float>(fromSource.distance[static_cast<std::size_t>(target)]);
    const int n = graph.rows();
    for (int v = 0; v < n; ++v) {
        if (v == source || v == target || !reached(fromSource, v) || !reached(fromTarget, v)) continue;
        const double ds = fromSource.distance[static_cast<std::size_t>(v)];
        const double dt = fromTarget.distance[static_cast<std::size_t>(v)];
        // The sum is narrowed to float just as `distance` was, so that tiny double rounding errors
        // do not drop a node. With a distance of 5, a node at 2 and 3 is kept and one at 3 and 3
        // is not.
        if (static_cast<float>(ds + dt) == distance)
            out.emplace_back(v, static_cast<float>(ds), static_cast<float>(dt));
    }
    return true;
}

template <class G>
bool GeodesicPathNodesT<G>::computeDirected(const G& graph, int source, int target, PathNodes& out)
{
    distance = 0;
    out.clear();
    using Search = kvr::graphalgs::BreadthFirstSearchT<G>;
    Search fromSource(graph, SEARCH_TOLERANCE);
    fromSource.weighted = weighted;
    fromSource.inverseWeights = inverseWeights;
    if (!fromSource.compute(source)) return false;
    if (!reached(fromSource, target)) return true;

    distance = static_cast<float>(fromSource.distance[static_cast<std::size_t>(target)]);
    // One search object serves every candidate: each compute resets it.
    Search fromNode(graph, SEARCH_TOLERANCE);
    fromNode.weighted = weighted;
    fromNode.inverseWeights = inverseWeights;
    const int n = graph.rows();
    for (int v = 0; v < n; ++v) {
        if (!reached(fromSource, v)) continue;
        const double ds = fromSource.distance[static_cast<std::size_t>(v)];
        // Only nodes nearer than the target get a search of their own, which is the costly part
        // here. Should the target slip through by rounding, the reached test drops it as the start
        // of its own search.
        if (!(ds < distance)) continue;
        if (!fromNode.compute(v)) return false;
        if (!reached(fromNode, target)) continue;
        const double dt = fromNode.distance[static_cast<std::size_t>(target)];
        if (static_cast<float>(ds + dt) == distance)
            out.emplace_back(v, static_cast<float>(ds), static_cast<float>(dt));
    }
    return true;
}

// ---- SingleSourceAllPathsT ----------------------------------------------------------------

template <class G>
bool SingleSourceAllPathsT<G>::compute(const G& graph, int source, G& out)
{
    if (!graph.unimodal() || graph.rows() == 0) return false;
    const int n = graph.rows();
    // Entry (v, k) will be the number of simple paths with k edges from the source to v. Such a
    // path has at most n - 1 edges, so n columns suffice. For edges 0-1, 0-2 and 1-2, directed and
    // starting at 0, (1,1), (2,1) and (2,2) become 1.
    out.resize(n, n, 0.0);
    if (source < 0 || source >= n) return false;

    // Counting needs no path order, so a depth-first walk with an on-path
    // mark replaces a queue of path copies: memory stays linear in the
    // path length. Each frame is a node and its position in its row.
    std::vector<char> onPath(static_cast<std::size_t>(n), 0);
    std::vector<std::pair<int, std::size_t> > stack;
    stack.emplace_back(source, 0);
    onPath[static_cast<std::size_t>(source)] = 1;
    std::uint64_t steps = 0;
    while (!stack.empty()) {
        if (++steps % CANCEL_POLL_INTERVAL == 0 && isCancelled()) return false;
        // These are references into the top frame: advancing `position` updates the frame itself.
        // A push or pop invalidates them, so both come after their last use.
        auto& [u, position] = stack.back();
        const auto& row = graph.edges.row(u);
        // The path ending at u has stack.size() nodes; its extensions have
        // that many edges.
        const int k = static_cast<int>(stack.size());
        // A maxLength of 0 means no limit. When a frame is used up its node is unmarked, so that
        // other paths may pass through it again.
        if ((maxLength != 0 && maxLength < k) || position >= row.size()) {
            onPath[static_cast<std::size_t>(u)] = 0;
            stack.pop_back();
            continue;
        }
        const int v = row.index(position);
        ++position;
        if (onPath[static_cast<std::size_t>(v)]) continue;
        float& count = out.atWithInsertion(v, k, 0.0f);
        count += 1.0f;
        // A path that already has maxLength edges is never extended.
        if (maxLength != 0 && k >= maxLength) continue;
        onPath[static_cast<std::size_t>(v)] = 1;
        stack.emplace_back(v, 0);
    }
    return true;
}

// ---- ShortestPathNodesT -------------------------------------------------------------------

template <class G>
ShortestPathNodesT<G>::ShortestPathNodesT(const G& graph_)
    : graph(graph_), infinity(std::numeric_limits<float>::infinity())
{
}

template <class G>
ShortestPathNodesT<G>::~ShortestPathNodesT() = default;

template <class G>
bool ShortestPathNodesT<G>::findShortestPath(int from, int to, ShortestPath& out)
{
    // A cached search keeps the options it was created with, so `weighted`, `inverseWeights` and
    // `directed` have to be set before the first query.
    auto it = searches.find(from);
    if (it != searches.end()) {
        if (it->second.source != from || !reached(it->second, to)) return false;
        out = ShortestPath{to, it->second.distance[static_cast<std::size_t>(to)]};
        return true;
    }
    // In an undirected graph a search that started at `to` answers the question too, and saves a
    // new one.
    if (!directed) {
        auto reverse = searches.find(to);
        if (reverse != searches.end()) {
            if (reverse->second.source != to || !reached(reverse->second, from)) return false;
            out = ShortestPath{from, reverse->second.distance[static_cast<std::size_t>(from)]};
            return true;
        }
    }
    it = searches.emplace(std::piecewise_construct, std::forward_as_tuple(from),
                          std::forward_as_tuple(graph, SEARCH_TOLERANCE))
             .first;
    Search& search = it->second;
    search.weighted = weighted;
    search.inverseWeights = inverseWeights;
    // A refused search keeps source -1 and answers false from then on.
    if (!search.compute(from) || !reached(search, to)) return false;
    out = ShortestPath{to, search.distance[static_cast<std::size_t>(to)]};
    return true;
}

template <class G>
float ShortestPathNodesT<G>::getDistance(int from, int to)
{
    ShortestPath path{};
    // Throws for an unreachable node and also when both nodes are the same, so callers ask only
    // for pairs known to be connected.
    if (!findShortestPath(from, to, path)) throw kvr_exception("Could not find the alter.");
    return static_cast<float>(path.distance);
}

template <class G>
bool ShortestPathNodesT<G>::compute(int source, int target, PathNodes& out)
{
    if (!graph.unimodal() || graph.rows() == 0) return false;
    if (!isNode(graph, source) || !isNode(graph, target)) return false;
    ShortestPath found{};
    if (!findShortestPath(source, target, found)) return true;

    const int n = graph.rows();
    shortest = static_cast<float>(found.distance);
    // With a shortest length of 4 and a tolerance of 1, paths up to length 5 qualify.
    const float limit = shortest + tolerance;
    // Per node, the length of the shortest listed path that runs through it; infinity means none
    // so far.
    bestLength.assign(static_cast<std::size_t>(n), infinity);

    std::deque<QueuePath> queue;
    queue.emplace_back(source);
    std::uint64_t steps = 0;
    bool done = false;
    while (!queue.empty() && !done) {
        if (++steps % CANCEL_POLL_INTERVAL == 0 && isCancelled()) return false;
        // Moved out of the queue because the path is still read after pop_front, and after the
        // queue is cleared inside the loop.
        const QueuePath path = std::move(queue.front());
        queue.pop_front();
        const auto& row = graph.edges.row(path.last);
        for (std::size_t k = 0; k < row.size() && !done; ++k) {
            const int v = row.index(k);
            const float length = path.length + edgeLength(weighted, inverseWeights, row.value(k));
            if (v == target) {
                // A complete path improves the record of each node on it. Its length may exceed
                // the limit if the last edge is long; createPathNodes filters such nodes out.
                for (int x : path.path) {
                    float& best = bestLength[static_cast<std::size_t>(x)];
                    if (length < best) best = length;
                }
                float& best = bestLength[static_cast<std::size_t>(target)];
                if (length < best) best = length;
                if (foundAllNodes(source, target)) {
                    queue.clear();
                    done = true;
                }
                continue;
            }
            // Only simple paths are extended. Otherwise a tolerance would admit detours that
            // circle back through a node already passed.
            bool onPath = false;
            for (int x : path.path)
                if (x == v) {
                    onPath = true;
                    break;
                }
            if (onPath) continue;
            ShortestPath rest{};
            // The first visit to v may run a whole search; later paths through v reuse it from the
            // cache.
            if (!findShortestPath(v, target, rest)) continue;
            // Extends the path only if the best possible completion stays within the limit. At a
            // limit of 5 and a length of 3, a remaining distance of 2 is kept and 3 is dropped.
            if (limit >= static_cast<float>(rest.distance) + length) {
                queue.emplace_back(path, v);
                queue.back().length = length;
            }
        }
    }
    // Both ends lie on each found path but are not part of the answer, and asking for the distance
    // from an end to itself would throw.
    bestLength[static_cast<std::size_t>(source)] = infinity;
    bestLength[static_cast<std::size_t>(target)] = infinity;
    createPathNodes(source, target, out);
    return true;
}

template <class G>
bool ShortestPathNodesT<G>::foundAllNodes(int source, int target) const
{
    const int n = graph.rows();
    // Small graphs are always listed to the end; stopping early is meant for graphs of 21 nodes or
    // more.
    if (n < 21) return false;
    const float limit = shortest + tolerance;
    int known = 0;
    for (int i = 0; i < n; ++i)
        if (i != source && i != target && bestLength[static_cast<std::size_t>(i)] <= limit) ++known;
    const double share = static_cast<double>(known) / static_cast<double>(n - 2);
    // Here the listing may stop before each node is settled: of 100 inner nodes, 81 within the
    // limit are enough and 80 are not. Otherwise all of them are required.
    if (weighted || tolerance > 2) return share > 0.8;
    return share == 1.0;
}

template <class G>
void ShortestPathNodesT<G>::createPathNodes(int source, int target, PathNodes& out)
{
    out.clear();
    const float limit = shortest + tolerance;
    const int n = static_cast<int>(bestLength.size());
    // Ascending order gives the sorted list that computeNodeMaps demands. The distances come from
    // the searches and not from bestLength, so an early stop affects which nodes are listed but
    // not their distances.
    for (int i = 0; i < n; ++i)
        if (bestLength[static_cast<std::size_t>(i)] <= limit)
            out.emplace_back(i, getDistance(source, i), getDistance(i, target));
}

// ---- computeNodeMaps ---------------------------------------------------------------------

template <class Mode, class G>
void computeNodeMaps(const MetaMatrixT<G>& metaMatrix, const kvr::graphalgs::PathNodes& nodes,
                     typename Mode::NodeMap& indexMap, typename Mode::ValueMap& valueMap)
{
    using Value = typename Mode::ValueMap::mapped_type::value_type;
    using First = typename Value::first_type;
    using Second = typename Value::second_type;

    // Nodes and node sets are merged in one pass, which works only on sorted positions. With sets
    // of 3 and 4 nodes, position 5 is index 2 of the second set.
    checkSorted(nodes);
    indexMap.clear();
    valueMap.clear();
    std::size_t next = 0;
    int offset = 0;
    for (const CNodeSet& nodeset : metaMatrix.nodesets) {
        const int end = offset + static_cast<int>(nodeset.nodeIds.size());
        // Indexing creates an entry even for a node set without path nodes. Both lists grow
        // together, so equal positions in them describe the same node.
        std::vector<int>& indices = indexMap[nodeset.id];
        std::vector<Value>& values = valueMap[nodeset.id];
        for (; next < nodes.size() && nodes[next].node < end; ++next) {
            const kvr::graphalgs::PathNode& p = nodes[next];
            if (p.node < offset) continue;  // a negative position belongs to no node set
            indices.push_back(p.node - offset);
            values.emplace_back(static_cast<First>(p.fromSource), static_cast<Second>(p.toTarget));
        }
        offset = end;
    }
}

// ---- instances ---------------------------------------------------------------------------

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

// Definitions live in this source file, so each graph type and each computeNodeMaps mode used
// elsewhere must be instantiated here.
template class GeodesicPathNodesT<SF>;
template class SingleSourceAllPathsT<SF>;
template class ShortestPathNodesT<SF>;
template void computeNodeMaps<CSubNetworkT<CNetworkT<SF>, std::pair<int, int> >, SF>(
    const MetaMatrixT<SF>&, const kvr::graphalgs::PathNodes&,
    CSubNetworkT<CNetworkT<SF>, std::pair<int, int> >::NodeMap&,
    CSubNetworkT<CNetworkT<SF>, std::pair<int, int> >::ValueMap&);
template void computeNodeMaps<jni::SubNetworkTolerance, SF>(const MetaMatrixT<SF>&,
                                                            const kvr::graphalgs::PathNodes&,
                                                            jni::SubNetworkTolerance::NodeMap&,
                                                            jni::SubNetworkTolerance::ValueMap&);

}  // namespace utils
}  // namespace velk
