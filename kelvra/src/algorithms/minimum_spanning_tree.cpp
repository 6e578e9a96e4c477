/*
 * Builds a minimum spanning forest with Prim's algorithm. initialize checks the graph and resets
 * the per-node arrays, then compute grows a tree from each node that no earlier tree has reached.
 * Weighted graphs use an indexed heap and others a plain queue, and both record a parent and the
 * weight of the edge to it. getForest and getForestResult read those arrays, so they need a
 * successful compute first.
 */
#include "kelvra/algorithms/minimum_spanning_tree.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/sparse_graph.h"
#include "indexed_heap.h"
#include "store_access.h"

namespace kvr {
namespace graphalgs {

namespace {

using KeyHeap = detail::IndexedMinHeap<float>;

}  // namespace

// Accepts only a square graph whose edges are fully reciprocated and not negative; otherwise it
// returns false before touching the arrays.
template <class G>
bool MinimumSpanningTreePrim<G>::initialize(const G& graph)
{
    std::int64_t asymmetric = 0;
    std::int64_t mutual = 0;
    std::int64_t edges = 0;
    double ratio = 0;
    if (!kvr::graphmeasures::reciprocity(graph, asymmetric, mutual, edges, ratio) || ratio != 1.0)
        return false;
    const int n = graph.rows();
    if (graph.cols() != n) return false;
    const kvr::graphmeasures::MinMaxValue scan = kvr::graphmeasures::edgeMinMax(graph, false);
    // The minimum means something only if at least one edge was scanned.
    if (scan.count > 0 && scan.min < 0) return false;

    graphWeighted = isWeighted(graph);
    const std::size_t size = static_cast<std::size_t>(n);
    keys.assign(size, infinity);
    parents.assign(size, noParent);
    inTree.assign(size, false);
    // The heap takes -1 as "not in the heap", so the positions must be reset before its first use.
    heapPosition_.assign(size, -1);
    return true;
}

template <class G>
bool MinimumSpanningTreePrim<G>::compute(const G& graph)
{
    if (!initialize(graph)) return false;
    for (int i = 0; i < graph.rows(); ++i)
        if (parents[static_cast<std::size_t>(i)] == noParent) computeInternal(graph, i);
    return true;
}

template <class G>
void MinimumSpanningTreePrim<G>::computeInternal(const G& graph, int root)
{
    // If all weights are 1, or are to be ignored, every spanning tree costs the same and the heap
    // is not needed.
    if (useWeights && graphWeighted)
        growWeighted(graph, root);
    else
        growByHops(graph, root);
}

template <class G>
void MinimumSpanningTreePrim<G>::growWeighted(const G& graph, int root)
{
    const auto& store = visitors::detail::store(graph);
    KeyHeap heap(heap_, heapPosition_, keys);
    keys[static_cast<std::size_t>(root)] = 0;
    parents[static_cast<std::size_t>(root)] = root;
    heap.update(root);
    while (!heap.empty()) {
        const int u = heap.pop();
        inTree[static_cast<std::size_t>(u)] = true;
        const auto& row = store.edges.row(u);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const std::size_t v = static_cast<std::size_t>(row.index(k));
            // A popped node has position -1 again, so without this test a cheaper edge could put
            // it back in the heap.
            if (inTree[v]) continue;
            const float value = static_cast<float>(row.value(k));
            if (keys[v] > value) {
                // The heap reads keys by reference, so the new key must be stored before update
                // moves the node. With 0-1 = 4, 0-2 = 1 and 2-1 = 2 from root 0, node 1 first gets
                // key 4, then 2 with parent 2, for a cost of 3.
                keys[v] = value;
                parents[v] = u;
                heap.update(static_cast<int>(v));
            }
        }
    }
}

template <class G>
void MinimumSpanningTreePrim<G>::growByHops(const G& graph, int root)
{
    const auto& store = visitors::detail::store(graph);
    // Borrows the heap's array as a first-in, first-out queue, which is cleared at the end for the
    // next root.
    std::vector<int>& queue = heap_;
    queue.clear();
    keys[static_cast<std::size_t>(root)] = 0;
    parents[static_cast<std::size_t>(root)] = root;
    queue.push_back(root);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int u = queue[head];
        inTree[static_cast<std::size_t>(u)] = true;
        const auto& row = store.edges.row(u);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const std::size_t v = static_cast<std::size_t>(row.index(k));
            // A reached node has key 1 and fails this test, so it keeps its first parent and is
            // queued once.
            if (inTree[v] || !(keys[v] > 1.0f)) continue;
            const bool firstReach = keys[v] == infinity;
            keys[v] = 1.0f;
            parents[v] = u;
            if (firstReach) queue.push_back(static_cast<int>(v));
        }
    }
    queue.clear();
}

template <class G>
void MinimumSpanningTreePrim<G>::getForest(G& out) const
{
    const int n = static_cast<int>(parents.size());
    out.matrixProperties.symmetric = true;
    store_access::resetGraph(out, n, n);
    for (int i = 0; i < n; ++i) {
        const int p = parents[static_cast<std::size_t>(i)];
        // Roots have no edge to add; for other nodes the key is the weight of the edge to the
        // parent.
        if (p < 0 || p == i) continue;
        const float value = keys[static_cast<std::size_t>(i)];
        out.setEdge(i, p, value);
        out.setEdge(p, i, value);
    }
}

template <class G>
void MinimumSpanningTreePrim<G>::getForestResult(std::vector<TreeResult>& out) const
{
    out.clear();
    const std::size_t n = parents.size();
    // Each node's root, following parents once per node (known roots cut
    // the walk short).
    std::vector<int> rootOf(n, -1);
    std::vector<int> path;
    for (std::size_t i = 0; i < n; ++i) {
        int v = static_cast<int>(i);
        path.clear();
        // With parents {2, 0, 2}, node 0 climbs to 2 and both get root 2; node 1 then stops at
        // node 0, whose root is known.
        while (rootOf[static_cast<std::size_t>(v)] < 0) {
            const int p = parents[static_cast<std::size_t>(v)];
            if (p < 0 || p == v) {
                rootOf[static_cast<std::size_t>(v)] = v;
                break;
            }
            path.push_back(v);
            v = p;
        }
        const int root = rootOf[static_cast<std::size_t>(v)];
        for (int w : path) rootOf[static_cast<std::size_t>(w)] = root;
    }

    Partition trees(rootOf);
    trees.createGroups();
    out.reserve(trees.groups.size());
    for (const auto& group : trees.groups) {
        TreeResult tree;
        tree.nodes = group.second.members;
        double cost = 0;
        // A root's key is 0, so the sum is the weight of the tree's edges, and a node on its own
        // costs 0.
        for (int v : tree.nodes) cost += keys[static_cast<std::size_t>(v)];
        tree.cost = static_cast<float>(cost);
        out.push_back(std::move(tree));
    }
}

template class MinimumSpanningTreePrim<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace graphalgs
}  // namespace kvr
