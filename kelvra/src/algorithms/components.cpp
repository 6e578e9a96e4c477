/*
 * Splits a graph into weak or strong components and answers related questions about reachability
 * and neighbourhoods. Both component searches first give each node a representative, by union-find
 * or by two depth-first passes, and then share one step that turns representatives into dense
 * component numbers and sizes. Those two vectors are what the edge count, the per-node sizes and
 * the largest-component selection work from. The ego networks do not use components: they mark
 * neighbours and cut out a subgraph.
 */
#include "kelvra/algorithms/components.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

#include "kelvra/algorithms/depth_first_search.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/clustering/disjoint_sets.h"
#include "kelvra/index_maps.h"
#include "kelvra/measures/refusal_reasons.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphalgs {

namespace {

// A loaded graph is undirected when no link runs one way only, whatever its
// file declared, unless its treatAsSymmetric property is false.
const char* const UNDIRECTED =
    "strong components are defined on directed graphs only, and the graph is undirected: none of its links "
    "runs one way only (its property treatAsSymmetric false keeps the direction its file gives)";

}  // namespace

// Link direction is ignored: each visited link merges the sets of its two ends, so nodes joined by
// any chain of links end up with the same representative. Returns false on a non-square graph and
// leaves both output vectors as they were.
template <class G, class T>
bool weakComponents(const G& graph, std::vector<T>& nodeToComponent, std::vector<T>& componentSizes)
{
    const int n = graph.rows();
    if (graph.cols() != n) return false;
    kvr::graphclusters::DisjointSets sets(static_cast<unsigned>(n));
    visitors::edges_if_symmetric_one_edge(graph,
                                          [&sets](int r, const auto& it) { sets.unionSets(r, it.alter()); });
    std::vector<int> representative(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) representative[static_cast<std::size_t>(i)] = sets.find(i);
    createComponents(n, nodeToComponent, componentSizes, representative);
    return true;
}

// Finds strong components with two depth-first passes, the second over the transposed graph. The
// outputs are written only at the very end, so a refused graph leaves them unchanged. The refusal
// pointer may be null when the caller does not need the reason.
template <class G, class T>
bool strongComponents(const G& graph, std::vector<T>& nodeToComponent, std::vector<T>& componentSizes,
                      std::string* refusal)
{
    const int n = graph.rows();
    const auto refuse = [refusal](const std::string& reason) {
        if (refusal != nullptr) *refusal = reason;
        return false;
    };
    if (graph.cols() != n) return refuse(kvr::refusals::notSquare(graph.id.type));
    // Before the direction: a graph without nodes is symmetric whatever it
    // was declared, and that is not why it has no components.
    if (n == 0) return refuse(kvr::refusals::NO_NODES);
    if (graph.matrixProperties.symmetric) return refuse(UNDIRECTED);
    DepthFirstSearchT<G, DFSEvents> forward(graph);
    // The search refuses a negative link value.
    if (!forward.compute(nullptr)) return refuse(kvr::refusals::NEGATIVE_VALUE);

    // Reversing all links keeps the strong components but turns round the links between them. For
    // 0 -> 1 the first pass finishes 1 and then 0, so the second starts at 0, finds no way to 1 in
    // the transposed graph, and gives each node its own tree.
    G transposed;
    transpose(graph, transposed);
    // The second search takes its roots latest-finished first; each of its
    // trees is one strong component.
    const std::vector<int> order(forward.finishOrder.rbegin(), forward.finishOrder.rend());
    DepthFirstSearchT<G, DFSEvents> backward(transposed);
    if (!backward.compute(&order)) return false;
    // The trees' roots serve as representatives: nodes of one strong component share a root.
    createComponents(n, nodeToComponent, componentSizes, backward.treeRoot);
    return true;
}

// Numbers the components 0, 1, 2 in the order their first node appears, and counts their nodes.
// With n = 3 and representatives {2, 7, 2}, node 0 opens component 0, node 1 opens component 1
// through the map, and node 2 joins component 0: the result is {0, 1, 0} with sizes {2, 1}.
template <class T>
void createComponents(int n, std::vector<T>& nodeToComponent, std::vector<T>& componentSizes,
                      const std::vector<int>& representative)
{
    const std::size_t size = static_cast<std::size_t>(n);
    nodeToComponent.assign(size, T(0));
    componentSizes.clear();
    // Representatives in 0 .. n - 1 index an array; any other id (a group id
    // of a partition may be any int) is numbered through a map.
    std::vector<int> number(size, -1);
    std::unordered_map<int, int> otherNumber;
    for (std::size_t i = 0; i < size; ++i) {
        const int r = representative[i];
        // This must stay a reference, as the new number is stored through it for later nodes. The
        // emplace leaves an existing entry alone, so -1 is seen only at the first use of an id.
        int& component = (r >= 0 && static_cast<std::size_t>(r) < size) ? number[static_cast<std::size_t>(r)]
                                                                         : otherNumber.emplace(r, -1).first->second;
        if (component < 0) {
            component = static_cast<int>(componentSizes.size());
            componentSizes.push_back(T(0));
        }
        nodeToComponent[i] = static_cast<T>(component);
        componentSizes[static_cast<std::size_t>(component)] += T(1);
    }
}

// Counts a link only when both its ends lie in the same component, so links between components are
// left out of every total. Component numbers must be below componentCount because they index
// edgeCounts directly.
template <class G>
void componentEdgeCount(const G& graph, const std::vector<int>& nodeToComponent, unsigned componentCount,
                        std::vector<unsigned int>& edgeCounts)
{
    edgeCounts.assign(componentCount, 0u);
    const bool loops = graph.matrixProperties.diagonal;
    visitors::edges_if_symmetric_one_edge(graph, [&](int r, const auto& it) {
        const int c = it.alter();
        if (r == c && !loops) return;
        const int component = nodeToComponent[static_cast<std::size_t>(r)];
        if (component == nodeToComponent[static_cast<std::size_t>(c)])
            ++edgeCounts[static_cast<std::size_t>(component)];
    });
}

// Gives each node the size of its component: {0, 1, 0} with sizes {2, 1} becomes {2, 1, 2}.
template <class T>
std::vector<T> createNodeToComponentSize(const std::vector<T>& nodeToComponent,
                                         const std::vector<T>& componentSizes)
{
    std::vector<T> out(nodeToComponent.size());
    for (std::size_t i = 0; i < nodeToComponent.size(); ++i)
        out[i] = componentSizes[static_cast<std::size_t>(nodeToComponent[i])];
    return out;
}

template <class G>
void getLargestComponent(const G& graph, std::vector<int>& nodes)
{
    nodes.clear();
    std::vector<int> nodeToComponent;
    std::vector<int> componentSizes;
    weakComponents(graph, nodeToComponent, componentSizes);
    // Covers both a graph without nodes and a non-square one, where weakComponents fills nothing;
    // the node list then stays empty.
    if (componentSizes.empty()) return;
    std::size_t largest = 0;
    // The strict comparison lets the lowest-numbered component win a tie, which is the one holding
    // the smallest node index.
    for (std::size_t c = 1; c < componentSizes.size(); ++c)
        if (componentSizes[c] > componentSizes[largest]) largest = c;
    nodes.reserve(static_cast<std::size_t>(componentSizes[largest]));
    for (std::size_t i = 0; i < nodeToComponent.size(); ++i)
        if (nodeToComponent[i] == static_cast<int>(largest)) nodes.push_back(static_cast<int>(i));
}

// Breadth-first search along the stored direction of the links, stopping as soon as the target
// turns up. A node does not count as reachable from itself, even on a cycle. Both nodes must be
// valid indices.
template <class G>
bool isReachable(const G& graph, int from, int to, bool skipDirectEdge)
{
    if (from == to) return false;
    const auto& m = visitors::detail::store(graph);
    std::vector<bool> visited(static_cast<std::size_t>(graph.rows()), false);
    std::vector<int> queue;
    visited[static_cast<std::size_t>(from)] = true;
    queue.push_back(from);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int u = queue[head];
        for (auto c = visitors::detail::cursor(m, u); !c.atEnd(); c.advance()) {
            const int v = c.column();
            // Only the direct link is ignored; the target can still be found through another node.
            // With links 0 -> 1, 0 -> 2 and 2 -> 1, node 1 is still reachable from 0.
            if (u == from && skipDirectEdge && v == to) continue;
            if (v == to) return true;
            if (!visited[static_cast<std::size_t>(v)]) {
                visited[static_cast<std::size_t>(v)] = true;
                queue.push_back(v);
            }
        }
    }
    return false;
}

template <class G>
bool egoGraph(const G& graph, int ego, bool includeEgo, G& out)
{
    if (graph.rows() != graph.cols()) return false;
    // A symmetric graph equals its transpose, so it can stand in for it without building a copy.
    if (graph.matrixProperties.symmetric) return egoGraph(graph, graph, ego, includeEgo, out);
    G transposed;
    transpose(graph, transposed);
    return egoGraph(graph, transposed, ego, includeEgo, out);
}

// Keeps the nodes linked to the ego in either direction and the links among them. Row ego of the
// transposed graph lists the incoming neighbours, so a caller handling many egos can build it once
// and pass it each time.
template <class G>
bool egoGraph(const G& graph, const G& transposed, int ego, bool includeEgo, G& out)
{
    const int n = graph.rows();
    if (graph.cols() != n) return false;
    std::vector<int> marks(static_cast<std::size_t>(n), 0);
    auto markRow = [&marks, ego](const G& g) {
        for (auto c = visitors::detail::cursor(visitors::detail::store(g), ego); !c.atEnd(); c.advance())
            marks[static_cast<std::size_t>(c.column())] = 1;
    };
    markRow(graph);
    if (!graph.matrixProperties.symmetric) markRow(transposed);
    // Has to follow the marking: a self-loop would otherwise bring the ego back in when includeEgo
    // is false.
    marks[static_cast<std::size_t>(ego)] = includeEgo ? 1 : 0;
    kvr::util::createIndexMap(marks, 1);
    subgraph(graph, marks, marks, out);
    return true;
}

// ---- instances ---------------------------------------------------------------

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using SBF = CSparseGraphT<bool, float, SparseMatrixT<float> >;

template bool weakComponents<SF, int>(const SF&, std::vector<int>&, std::vector<int>&);
template bool weakComponents<SF, float>(const SF&, std::vector<float>&, std::vector<float>&);
template bool weakComponents<SD, int>(const SD&, std::vector<int>&, std::vector<int>&);
template bool strongComponents<SF, float>(const SF&, std::vector<float>&, std::vector<float>&, std::string*);
template void createComponents<int>(int, std::vector<int>&, std::vector<int>&, const std::vector<int>&);
template void createComponents<float>(int, std::vector<float>&, std::vector<float>&, const std::vector<int>&);
template void componentEdgeCount<SBF>(const SBF&, const std::vector<int>&, unsigned,
                                      std::vector<unsigned int>&);
template std::vector<float> createNodeToComponentSize<float>(const std::vector<float>&,
                                                             const std::vector<float>&);
template void getLargestComponent<SF>(const SF&, std::vector<int>&);
template bool isReachable<SF>(const SF&, int, int, bool);
template bool egoGraph<SF>(const SF&, int, bool, SF&);
template bool egoGraph<SF>(const SF&, const SF&, int, bool, SF&);

}  // namespace graphalgs
}  // namespace kvr
