/*
 * Runs a depth-first search over all nodes with an explicit stack, so deep graphs cannot exhaust
 * the call stack. compute resets the per-node state and starts a tree at each node still white,
 * while visit_stack grows that tree and reports links to the event handler. The recorded parents
 * and discovery order then feed articulationPoints, which therefore needs a successful compute
 * first.
 */
#pragma once
// Library-internal: the definitions of DepthFirstSearchT, for the sources
// that instantiate it with their own event handler.

#include <cstddef>
#include <type_traits>

#include "kelvra/algorithms/depth_first_search.h"
#include "kelvra/measures/degree.h"

namespace kvr {
namespace graphalgs {

// A handler that can be built from the search receives a reference to it, others are
// default-constructed. This happens during the search's own construction, so a handler should only
// keep the reference there.
template <class G, class Events>
template <class S>
Events DepthFirstSearchT<G, Events>::makeEvents(S& search)
{
    if constexpr (std::is_constructible<Events, S&>::value)
        return Events(search);
    else
        return Events();
}

template <class G, class Events>
DepthFirstSearchT<G, Events>::DepthFirstSearchT(const G& graph_) : graph(&graph_), events(makeEvents(*this))
{
}

template <class G, class Events>
bool DepthFirstSearchT<G, Events>::compute(const std::vector<int>* startOrder_)
{
    const int n = graph->rows();
    // A column beyond the last row would index the per-node state out of
    // bounds: only square graphs are searched.
    if (n == 0 || graph->cols() != n) return false;
    const kvr::graphmeasures::MinMaxValue scan = kvr::graphmeasures::edgeMinMax(*graph, false);
    if (scan.count > 0 && !(scan.min >= 0)) return false;

    const std::size_t size = static_cast<std::size_t>(n);
    // An order of the wrong length or with an index out of range is dropped in favour of 0 .. n -
    // 1. Repeated nodes are accepted: the colour test skips them later, and a node absent from the
    // order is reached only through links.
    bool ordered = startOrder_ != nullptr && startOrder_->size() == size;
    if (ordered)
        for (int r : *startOrder_)
            if (r < 0 || r >= n) ordered = false;
    if (ordered) {
        startOrder = *startOrder_;
    } else {
        startOrder.resize(size);
        for (int i = 0; i < n; ++i) startOrder[static_cast<std::size_t>(i)] = i;
    }

    time = 0;
    color.assign(size, WHITE);
    parent.assign(size, -1);
    discoveryTime.assign(size, 0);
    finishTime.assign(size, 0);
    discoveryOrder.clear();
    finishOrder.clear();
    roots.clear();
    treeSizes.clear();
    treeRoot.resize(size);
    edgeIterators.resize(size);
    for (int i = 0; i < n; ++i) {
        treeRoot[static_cast<std::size_t>(i)] = i;
        // Each node keeps its own position in its links, so its scan resumes where it stopped once
        // a child is finished.
        edgeIterators[static_cast<std::size_t>(i)] = graph->edgesBegin(i);
    }
    discoveryOrder.reserve(size);
    finishOrder.reserve(size);

    for (int r : startOrder) {
        if (color[static_cast<std::size_t>(r)] != WHITE) continue;
        roots.push_back(r);
        treeSizes.push_back(1);
        // A root is its own parent, which tells it apart from undiscovered nodes, whose parent
        // stays -1.
        parent[static_cast<std::size_t>(r)] = r;
        visit_stack(r);
    }
    return true;
}

// The top of the stack handles one link per turn. For 0 -> 1, node 0 is discovered at time 1 and
// node 1 at 2; node 1 finishes at 3 and node 0 at 4.
template <class G, class Events>
void DepthFirstSearchT<G, Events>::visit_stack(int root)
{
    stack_.clear();
    stack_.push_back(root);
    while (!stack_.empty()) {
        const int u = stack_.back();
        const std::size_t iu = static_cast<std::size_t>(u);
        if (color[iu] == WHITE) {
            color[iu] = GREY;
            ++time;
            discoveryTime[iu] = time;
            discoveryOrder.push_back(u);
        }
        if (edgeIterators[iu] == graph->edgesEnd(u)) {
            color[iu] = BLACK;
            ++time;
            finishTime[iu] = time;
            finishOrder.push_back(u);
            stack_.pop_back();
            continue;
        }
        const int v = edgeIterators[iu].alter();
        const std::size_t iv = static_cast<std::size_t>(v);
        switch (color[iv]) {
            case BLACK:
                // Black also covers a link down to an already finished descendant, not just one
                // between separate branches.
                events.crossEdge(u, v);
                break;
            case GREY:
                events.backEdge(u, v);
                break;
            case WHITE:
                treeRoot[iv] = treeRoot[iu];
                ++treeSizes.back();
                parent[iv] = u;
                stack_.push_back(v);
                events.treeEdge(u, v);
                break;
        }
        ++edgeIterators[iu];
    }
}

template <class G, class Events>
bool DepthFirstSearchT<G, Events>::articulationPoints(std::set<int>& points) const
{
    points.clear();
    // Low points are compared within a single tree, so a search that needed several roots is
    // refused.
    if (roots.size() != 1) return false;
    const int root = roots.front();
    const std::size_t n = parent.size();
    std::vector<int> order(n, -1);
    std::vector<int> low(n, -1);
    for (std::size_t k = 0; k < discoveryOrder.size(); ++k) {
        const std::size_t v = static_cast<std::size_t>(discoveryOrder[k]);
        order[v] = static_cast<int>(k);
        low[v] = static_cast<int>(k);
    }
    // Latest discovered first, so every child's low point is final before
    // its parent reads it.
    for (std::size_t k = discoveryOrder.size(); k-- > 1;) {
        const int u = discoveryOrder[k];
        const std::size_t iu = static_cast<std::size_t>(u);
        for (auto it = graph->edgesBegin(u); it != graph->edgesEnd(u); ++it) {
            const int w = it.alter();
            const std::size_t iw = static_cast<std::size_t>(w);
            if (order[iw] < 0) continue;  // never discovered
            if (w != parent[iu] && order[iw] < order[iu]) {
                if (order[iw] < low[iu]) low[iu] = order[iw];
            } else if (parent[iw] == u) {
                if (low[iw] < low[iu]) low[iu] = low[iw];
                // No link from the child's subtree climbs above u, so removing u cuts it off. On
                // the path 0 - 1 - 2 searched from 0, low of 2 is 2 and order of 1 is 1, so 1 is a
                // point.
                if (low[iw] >= order[iu]) points.insert(u);
            }
        }
    }
    // The root's own entry counts too: two children make three.
    std::size_t rootParents = 0;
    for (int p : parent)
        if (p == root) ++rootParents;
    if (rootParents >= 3) points.insert(root);
    return true;
}

}  // namespace graphalgs
}  // namespace kvr
