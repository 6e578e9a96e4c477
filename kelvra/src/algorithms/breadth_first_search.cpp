#include "kelvra/algorithms/breadth_first_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/model/sparse_graph.h"
#include "indexed_heap.h"

namespace kvr {
namespace graphalgs {

// The first-in first-out queue of the unweighted search. Nodes are settled
// in the order they are queued, so `visitOrder` itself is the queue: the
// entries before `head` are settled, the rest wait.
template <class G>
class BinaryHeap {
public:
    static constexpr bool weighted = false;

    explicit BinaryHeap(BreadthFirstSearchT<G>& search) : order_(search.visitOrder) {}

    bool empty() const { return head_ == order_.size(); }
    void push(int node) { order_.push_back(node); }
    int pop() { return order_[head_++]; }
    // A queued node never gets shorter in a search by hops.
    void improve(int) {}
    bool settled(int) const { return false; }
    template <class V>
    static double length(V)
    {
        return 1.0;
    }

private:
    std::vector<int>& order_;
    std::size_t head_ = 0;
};

// The priority queue of the weighted search: nodes ordered by (distance,
// node), each node in it at most once; a shorter distance moves its node up
// in place. Popping settles a node and lists it in `visitOrder`.
template <class G>
class WeightedHeap {
public:
    static constexpr bool weighted = true;

    explicit WeightedHeap(BreadthFirstSearchT<G>& search)
        : heap_(search.heap_, search.heapPosition_, search.distance),
          settled_(search.settled_),
          order_(search.visitOrder),
          inverted_(search.inverseWeights && !search.edgeScan.binary)
    {
    }

    bool empty() const { return heap_.empty(); }
    void push(int node) { heap_.update(node); }

    int pop()
    {
        const int top = heap_.pop();
        settled_[static_cast<std::size_t>(top)] = 1;
        order_.push_back(top);
        return top;
    }

    // The node's distance dropped: move it up, or queue it when it was
    // reached beyond the hop limit and so never queued.
    void improve(int node) { heap_.update(node); }

    bool settled(int node) const { return settled_[static_cast<std::size_t>(node)] != 0; }

    // The reciprocal in double: a single-precision one is off by up to 3e-8
    // of the length, more than the tolerance, and splits exact ties such as
    // 1/3 + 1/6 = 1/2.
    double length(float value) const
    {
        return inverted_ ? 1.0 / static_cast<double>(value) : static_cast<double>(value);
    }

private:
    detail::IndexedMinHeap<double> heap_;
    std::vector<char>& settled_;
    std::vector<int>& order_;
    bool inverted_;
};

template <class G>
BreadthFirstSearchT<G>::BreadthFirstSearchT(const G& graph_, double tolerance_)
    : tolerance(tolerance_),
      graph(graph_),
      edgeScan(kvr::graphmeasures::edgeMinMax(graph_, false)),
      nodeCount_(graph_.rows())
{
    const std::size_t n = static_cast<std::size_t>(nodeCount_);
    distance.assign(n, infinity);
    depth.assign(n, infinity);
    pathCount.assign(n, 0.0);
    // The slots are laid out by the first search that tracks predecessors.
    predecessors.offsets.assign(n + 1, 0);
    predecessors.counts.assign(n, 0);
    heapPosition_.assign(n, -1);
    settled_.assign(n, 0);
}

template <class G>
bool BreadthFirstSearchT<G>::compute(int source_)
{
    static const std::vector<int> noMask;
    return compute(source_, noMask);
}

template <class G>
bool BreadthFirstSearchT<G>::compute(int source_, const std::vector<int>& mask)
{
    const int n = nodeCount_;
    if (source_ < 0 || source_ >= n || graph.rows() != n || graph.cols() != n) return false;
    // A mask of another length would be read out of bounds.
    if (!mask.empty() && mask.size() != static_cast<std::size_t>(n)) return false;
    const bool byValues = weighted && !edgeScan.binary;
    if (byValues && edgeScan.count > 0 && !(edgeScan.min >= 0)) return false;

    if (trackPredecessors) preparePredecessors();
    reset();
    source = source_;
    visitOrder.clear();
    shortestPaths.clear();
    const std::size_t s = static_cast<std::size_t>(source_);
    distance[s] = 0;
    depth[s] = 0;
    pathCount[s] = 1;
    if (!mask.empty() && mask[s] == 0) return true;

    if (byValues)
        computeInternalT<WeightedHeap<G> >(mask);
    else
        computeInternalT<BinaryHeap<G> >(mask);
    return true;
}

template <class G>
void BreadthFirstSearchT<G>::reset()
{
    const bool slots = !predecessors.nodes.empty();
    auto clear = [&](int v) {
        const std::size_t i = static_cast<std::size_t>(v);
        distance[i] = infinity;
        depth[i] = infinity;
        pathCount[i] = 0;
        if (slots) predecessors.counts[i] = 0;
        settled_[i] = 0;
    };
    for (int v : visitOrder) clear(v);
    for (int v : beyondDepth_) clear(v);
    if (source >= 0) clear(source);
    beyondDepth_.clear();
}

template <class G>
void BreadthFirstSearchT<G>::preparePredecessors()
{
    if (!predecessors.nodes.empty() || nodeCount_ == 0) return;
    // Node v can only take predecessors over its stored in-entries: one slot
    // each.
    const auto& m = visitors::detail::store(graph);
    const std::size_t n = static_cast<std::size_t>(nodeCount_);
    std::vector<std::size_t>& offsets = predecessors.offsets;
    offsets.assign(n + 1, 0);
    for (int r = 0; r < nodeCount_; ++r) {
        const auto& row = m.edges.row(r);
        const int* cols = row.indexPtr();
        for (std::size_t k = 0; k < row.size(); ++k) ++offsets[static_cast<std::size_t>(cols[k]) + 1];
    }
    for (std::size_t i = 0; i < n; ++i) offsets[i + 1] += offsets[i];
    // One spare slot keeps the array non-empty (the "laid out" mark) on a
    // graph without entries.
    predecessors.nodes.assign(offsets[n] + 1, -1);
    predecessors.counts.assign(n, 0);
}

template <class G>
template <class Heap>
void BreadthFirstSearchT<G>::computeInternalT(const std::vector<int>& mask)
{
    const auto& m = visitors::detail::store(graph);
    const bool useMask = !mask.empty();
    const bool track = trackPredecessors;
    const double tol = tolerance;
    const double limit = maxDepth;
    double* dist = distance.data();
    double* paths = pathCount.data();
    int* predCounts = predecessors.counts.data();
    int* predNodes = predecessors.nodes.data();
    const std::size_t* predOffsets = predecessors.offsets.data();

    Heap heap(*this);
    heap.push(source);
    while (!heap.empty()) {
        const int u = heap.pop();
        const double du = dist[u];
        const double nextDepth = depth[static_cast<std::size_t>(u)] + 1;
        const auto& row = m.edges.row(u);
        const int* cols = row.indexPtr();
        const auto* values = row.valuePtr();
        const std::size_t size = row.size();
        for (std::size_t k = 0; k < size; ++k) {
            const int v = cols[k];
            if (useMask && mask[static_cast<std::size_t>(v)] == 0) continue;
            // A settled node keeps its distance and predecessors: predecessors
            // are always settled before the node.
            if (Heap::weighted && heap.settled(v)) continue;
            const double candidate = du + heap.length(values[k]);
            const double old = dist[v];
            // Equal within the tolerance relative to the smaller length (both
            // are at least 0): the rounding of a sum grows with its size. A
            // tolerance of 0 asks for exact equality.
            const double gap = std::fabs(candidate - old);
            const bool tie = gap <= tol * std::min(candidate, old);
            const bool shorter = old > candidate;
            if (shorter && !tie) {
                dist[v] = candidate;
                paths[v] = 0;
                if (track) predCounts[v] = 0;
                if (old == infinity) {
                    depth[static_cast<std::size_t>(v)] = nextDepth;
                    if (limit == 0 || nextDepth <= limit)
                        heap.push(v);
                    else
                        beyondDepth_.push_back(v);
                } else {
                    heap.improve(v);
                }
            }
            if (track && (shorter || tie)) {
                paths[v] += paths[u];
                predNodes[predOffsets[v] + static_cast<std::size_t>(predCounts[v]++)] = u;
            }
        }
    }
}

template <class G>
void BreadthFirstSearchT<G>::createShortestPaths() const
{
    if (!shortestPaths.empty()) return;
    shortestPaths.reserve(visitOrder.size());
    for (int node : visitOrder)
        if (node != source)
            shortestPaths.push_back(ShortestPath{node, distance[static_cast<std::size_t>(node)]});
}

template <class G>
const typename BreadthFirstSearchT<G>::ShortestPaths& BreadthFirstSearchT<G>::getShortestPaths() const
{
    createShortestPaths();
    return shortestPaths;
}

template <class G>
bool BreadthFirstSearchT<G>::find(int node, typename ShortestPaths::const_iterator& it) const
{
    createShortestPaths();
    for (auto i = shortestPaths.cbegin(); i != shortestPaths.cend(); ++i) {
        if (i->node == node) {
            it = i;
            return true;
        }
    }
    return false;
}

template class BreadthFirstSearchT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace graphalgs
}  // namespace kvr
