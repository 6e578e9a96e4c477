/*
 * Works out which nodes can reach which others, and derives whole-network indices from that and
 * from the weak components: connectedness, hierarchy, upper boundedness and three efficiency
 * scores. compute runs one breadth-first search per source and stores what it finds as sorted
 * rows. hierarchy and upperBoundedness read those rows, either from a reachability graph the
 * caller passes in or from one they build themselves. The efficiency functions work on an
 * undirected view instead. The index comes back through the value parameter, and a false return
 * means it was not computed.
 */
#include "kelvra/measures/reachability.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/components.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/model/sparse_graph.h"

// Row r ends up with the nodes reachable from r in ascending order, r itself left out even when it
// lies on a cycle. Arcs 0 to 1 and 1 to 2 give the rows {1, 2}, {2} and {}. A non-square or empty
// graph returns false before the old contents are touched.
template <class G>
bool CReachabilityGraph::compute(const G& graph)
{
    const int n = graph.rows();
    if (n != graph.cols() || n == 0) return false;
    resize(n, n, 0);
    const std::size_t size = static_cast<std::size_t>(n);
    // Storing the source number rather than a flag saves clearing the vector between searches; -1
    // matches no source.
    std::vector<int> seen(size, -1);  // the source that last saw the node
    std::vector<int> queue;
    queue.reserve(size);
    for (int source = 0; source < n; ++source) {
        queue.clear();
        queue.push_back(source);
        seen[static_cast<std::size_t>(source)] = source;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int r = queue[head];
            for (auto e = graph.edgesBegin(r), end = graph.edgesEnd(r); e != end; ++e) {
                const int c = e.alter();
                if (seen[static_cast<std::size_t>(c)] == source) continue;
                seen[static_cast<std::size_t>(c)] = source;
                queue.push_back(c);
            }
        }
        // Position 0 holds the source, so sorting and copying start at 1. hierarchy relies on the
        // sorted order for its lowerBound call.
        std::sort(queue.begin() + 1, queue.end());
        auto& row = edges[static_cast<std::size_t>(source)].elements();
        row.clear();
        row.reserve(queue.size() - 1);
        for (std::size_t k = 1; k < queue.size(); ++k) row.emplace_back(queue[k]);
    }
    return true;
}

namespace matrix {
// The casts select the base-class overload; without them the call would resolve to this function
// again and recurse without end.
void transpose(const CReachabilityGraph& a, CReachabilityGraph& t)
{
    transpose(static_cast<const SparseMatrixT<bool>&>(a), static_cast<SparseMatrixT<bool>&>(t));
}
}  // namespace matrix

namespace kvr {
namespace graphmeasures {

namespace {

// Number of unordered pairs among v items: 4 gives 6, while 0 and 1 give 0.
double pairs(double v)
{
    return v * (v - 1) / 2;
}

}  // namespace

using kvr::graphalgs::undirectedView;

// Share of node pairs that lie in the same weak component. Components of 3 and 1 nodes hold 3 of
// the 6 pairs, so the value is 0.5. If weakComponents returns false, the value is 0.
template <class G>
bool connectedness(const G& graph, float& value)
{
    const int n = graph.rows();
    if (n < 2) return false;
    std::vector<int> nodeToComponent;
    std::vector<int> sizes;
    double within = 0;
    if (kvr::graphalgs::weakComponents(graph, nodeToComponent, sizes))
        for (const int s : sizes) within += pairs(s);
    value = static_cast<float>(within / pairs(n));
    return true;
}

// Among pairs linked by reachability in at least one direction, the share linked in one direction
// only. total counts ordered pairs, so a mutual pair enters twice and subtracting mutual leaves
// each linked pair once. Arcs 0 to 1, 1 to 0 and 1 to 2 give total 4 and mutual 1, hence 1 - 1/3.
template <class G>
bool hierarchy(const G& graph, const CReachabilityGraph& reachability, float& value)
{
    if (!graph.unimodal()) return false;
    if (graph.matrixProperties.symmetric) {
        value = 0;
        return true;
    }
    double total = 0;
    double mutual = 0;
    for (int i = 0; i < reachability.rows(); ++i) {
        const auto& row = reachability.edges[static_cast<std::size_t>(i)];
        total += static_cast<double>(row.size());
        // Starting past the diagonal meets each mutual pair once, from its smaller node.
        for (auto it = row.lowerBound(SparseMatrixT<bool>::Edge(i + 1)); it != row.end(); ++it)
            if (reachability.isEdge(it->column, i)) mutual += 1;
    }
    const double oneWay = total - mutual;
    value = oneWay != 0 ? static_cast<float>(1.0 - mutual / oneWay) : 1.0f;
    return true;
}

template <class G>
bool hierarchy(const G& graph, float& value)
{
    if (!graph.unimodal()) return false;
    // Tested here as well so that a symmetric graph skips the searches.
    if (graph.matrixProperties.symmetric) {
        value = 0;
        return true;
    }
    CReachabilityGraph reachability;
    if (!reachability.compute(graph)) return false;
    return hierarchy(graph, reachability, value);
}

// Counts the pairs within a weak component that no single node reaches or is, against the most
// there could be. For arcs 0 to 2 and 1 to 2, allPairs is 3, orderedBounded 4 and maximum 1, so
// the value is 1 - (3 - 2) / 1 = 0.
template <class G>
bool upperBoundedness(const G& graph, const CReachabilityGraph& reachability, float& value)
{
    if (!graph.unimodal()) return false;
    if (graph.matrixProperties.symmetric) {
        value = 1;
        return true;
    }
    const int n = graph.rows();
    std::vector<int> nodeToComponent;
    std::vector<int> sizes;
    kvr::graphalgs::weakComponents(graph, nodeToComponent, sizes);
    double allPairs = 0;
    double maximum = 0;
    for (const int v : sizes) {
        allPairs += pairs(v);
        // A weak component of v nodes has at least v - 1 adjacent pairs, and these are bounded,
        // which leaves (v - 1)(v - 2) / 2 at most.
        if (v > 2) maximum += (v - 1.0) * (v - 2.0) / 2;
    }
    if (n != reachability.rows()) return false;

    // A pair is bounded when some node reaches-or-is both. Every ancestor
    // lies below a node of a source strong component, and the nodes of one
    // such component reach the same set, so it suffices to look at one
    // representative (its smallest node) per source component.
    CReachabilityGraph ancestors;
    matrix::transpose(reachability, ancestors);
    const std::size_t size = static_cast<std::size_t>(n);
    std::vector<char> representative(size, 0);
    for (int v = 0; v < n; ++v) {
        bool source = true;
        bool smallest = true;
        for (const auto& a : ancestors.edges[static_cast<std::size_t>(v)]) {
            // An ancestor that v cannot reach back lies in another strong component, so v's own
            // component is not a source.
            if (!reachability.isEdge(v, a.column)) {
                source = false;
                break;
            }
            if (a.column < v) smallest = false;
        }
        representative[static_cast<std::size_t>(v)] = source && smallest ? 1 : 0;
    }
    // Bounded partners of i: the union of reach-or-is sets of the
    // representatives that reach-or-are i.
    std::vector<int> stamp(size, -1);
    double orderedBounded = 0;
    for (int i = 0; i < n; ++i) {
        // Stamping i first keeps it out of its own count. The same stamp stops a partner found
        // through several representatives from counting twice.
        stamp[static_cast<std::size_t>(i)] = i;
        auto collect = [&](int r) {
            for (const auto& j : reachability.edges[static_cast<std::size_t>(r)]) {
                int& s = stamp[static_cast<std::size_t>(j.column)];
                if (s != i) {
                    s = i;
                    orderedBounded += 1;
                }
            }
            int& s = stamp[static_cast<std::size_t>(r)];
            if (s != i) {
                s = i;
                orderedBounded += 1;
            }
        };
        if (representative[static_cast<std::size_t>(i)]) collect(i);
        for (const auto& a : ancestors.edges[static_cast<std::size_t>(i)])
            if (representative[static_cast<std::size_t>(a.column)]) collect(a.column);
    }
    // Each bounded pair was counted from both of its ends, hence the half.
    const double unbounded = allPairs - orderedBounded / 2;
    value = maximum != 0 ? static_cast<float>(1.0 - unbounded / maximum) : 1.0f;
    return true;
}

template <class G>
bool upperBoundedness(const G& graph, float& value)
{
    if (!graph.unimodal()) return false;
    if (graph.matrixProperties.symmetric) {
        value = 1;
        return true;
    }
    CReachabilityGraph reachability;
    if (!reachability.compute(graph)) return false;
    return upperBoundedness(graph, reachability, value);
}

// Holding the components together takes n - c edges; the edges beyond that are excess. Three
// connected nodes with 3 edges have excess 1 out of a maximum of 1 and score 0, while with 2 edges
// they score 1.
template <class G>
bool efficiency(const G& graph, float& value)
{
    if (!graph.unimodal()) return false;
    G copy;
    const G& s = undirectedView(graph, copy);
    const double n = s.rows();
    std::vector<int> nodeToComponent;
    std::vector<int> sizes;
    kvr::graphalgs::weakComponents(s, nodeToComponent, sizes);
    const double c = static_cast<double>(sizes.size());
    std::int64_t edges = 0;
    std::int64_t selfLoops = 0;
    kvr::graphmeasures::edgeCount(s, edges, selfLoops);
    double within = 0;
    for (const int v : sizes) within += pairs(v);
    const double excess = static_cast<double>(edges) - (n - c);
    const double maximum = within - (n - c);
    value = maximum != 0 ? static_cast<float>(1.0 - excess / maximum) : 1.0f;
    return true;
}

// Mean inverse closeness divided by the maximum that the call reports. A maximum of 0 leaves the
// mean undivided, and an empty result gives 0.
template <class G>
bool globalEfficiency(const G& graph, float& value)
{
    G copy;
    const G& s = undirectedView(graph, copy);
    std::vector<float> values;
    float maximum = 0;
    if (!kvr::parallel::graphmeasures::inverseClosenessCentrality(s, 1, values, maximum)) return false;
    double sum = 0;
    for (const float v : values) sum += v;
    double mean = values.empty() ? 0.0 : sum / static_cast<double>(values.size());
    if (maximum != 0) mean /= maximum;
    value = static_cast<float>(mean);
    return true;
}

template <class G>
bool localEfficiency(const G& graph, float& value)
{
    const int n = graph.rows();
    if (!graph.unimodal() || n < 2) return false;
    G copy;
    const G& s = undirectedView(graph, copy);
    double sum = 0;
    G ego;
    for (int i = 0; i < n; ++i) {
        ego.id = s.id;
        // A node whose ego graph or efficiency cannot be computed adds nothing to the sum but
        // still counts in the divisor n.
        if (!kvr::graphalgs::egoGraph(s, s, i, false, ego)) continue;
        float local = 0;
        if (globalEfficiency(ego, local)) sum += local;
    }
    value = static_cast<float>(sum / n);
    return true;
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

// The templates are defined in this source file, so other sources can link only to the graph type
// instantiated here.
template bool connectedness<SF>(const SF&, float&);
template bool hierarchy<SF>(const SF&, float&);
template bool hierarchy<SF>(const SF&, const CReachabilityGraph&, float&);
template bool upperBoundedness<SF>(const SF&, float&);
template bool upperBoundedness<SF>(const SF&, const CReachabilityGraph&, float&);
template bool efficiency<SF>(const SF&, float&);
template bool globalEfficiency<SF>(const SF&, float&);
template bool localEfficiency<SF>(const SF&, float&);

}  // namespace graphmeasures
}  // namespace kvr

// Stands outside kvr because CReachabilityGraph belongs to the global namespace.
template bool CReachabilityGraph::compute<CSparseGraphT<float, float, SparseMatrixT<float> > >(
    const CSparseGraphT<float, float, SparseMatrixT<float> >&);
