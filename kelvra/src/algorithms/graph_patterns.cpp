/*
 * Finds cycles and chains in a graph. Cycles take two runs of the same depth-first search: the
 * first counts how many cycles use each tree edge, finishCounting turns the counts into running
 * totals along the tree, and the second collects the cycles that share no tree edge with another.
 * The event object keeps these counts between the runs and reads the parents and discovery order
 * from the search. Chains are walked separately, from a start node through nodes of degree 2, and
 * go to a callback.
 */
#include "kelvra/algorithms/graph_patterns.h"

#include <algorithm>
#include <cstddef>
#include <iostream>

#include "depth_first_search_impl.h"
#include "kelvra/measures/degree.h"

namespace kvr {
namespace graphpatterns {

// ---- cycles ------------------------------------------------------------------------------

template <class G>
CycleEvents<G>::CycleEvents(Search& search_) : search(search_)
{
}

template <class G>
void CycleEvents<G>::treeEdge(int u, int v)
{
    if (verbose) std::cout << "Tree  edge (" << u << "," << v << ")" << std::endl;
}

template <class G>
void CycleEvents<G>::crossEdge(int u, int v)
{
    if (verbose) std::cout << "Cross edge (" << u << "," << v << ")" << std::endl;
}

template <class G>
void CycleEvents<G>::backEdge(int u, int v)
{
    if (verbose) std::cout << "Back  edge (" << u << "," << v << ")" << std::endl;
    if (countingPass) {
        countCycle(u, v);
        return;
    }
    // Only a cycle that passes the count test is walked: those share no tree
    // edge, so the walks together stay within the node count.
    if (!isSingleEdgeCountCycle(u, v)) return;
    std::vector<int> cycle;
    getCycle(u, v, cycle);
    // If v is the parent of u, the list is just {v, u}, and minCycleLength decides whether it is
    // kept.
    if (static_cast<int>(cycle.size()) < minCycleLength || cycle.empty()) return;
    cycles.push_back(cycle);
    if (verbose) printCycle(cycle);
}

// Lists v first and then the tree path from u upward. With parents 3->2->1->0 and the back edge
// (3,0) the result is {0, 3, 2, 1}. A self-loop gives an empty list.
template <class G>
void CycleEvents<G>::getCycle(int u, int v, std::vector<int>& out) const
{
    out.clear();
    if (u == v) return;
    out.push_back(v);
    const std::vector<int>& parent = search.parent;
    // Up the tree from u to v (an ancestor of u), or to u's root; the node
    // count bounds the walk.
    int x = u;
    for (std::size_t steps = 0; steps < parent.size(); ++steps) {
        out.push_back(x);
        const int up = parent[static_cast<std::size_t>(x)];
        if (up < 0 || up == x || up == v) break;
        x = up;
    }
}

// False for a self-loop, for a root, and for an edge back to u's own parent, which merely retraces
// the tree edge.
template <class G>
bool CycleEvents<G>::closesCycle(int u, int v) const
{
    if (u == v) return false;
    const int up = search.parent[static_cast<std::size_t>(u)];
    return !(up < 0 || up == u || up == v);
}

template <class G>
void CycleEvents<G>::countCycle(int u, int v)
{
    if (!closesCycle(u, v)) return;
    const std::size_t n = search.parent.size();
    if (cycleEnds.size() != n) cycleEnds.assign(n, 0);
    // The tree path from u up to v carries this cycle: +1 at its lower end,
    // -1 at its upper end, so that a subtree's sum counts exactly the cycles
    // leaving it through the edge to its parent.
    cycleEnds[static_cast<std::size_t>(u)] += 1;
    cycleEnds[static_cast<std::size_t>(v)] -= 1;
}

// Must run between the two searches. Take the tree 0-1-2-3 with back edges (3,0) and (2,0):
// cycleEnds is {-2, 0, 1, 1}, the subtree sums give {0, 2, 2, 1}, and the totals of shared edges
// above each node are {0, 1, 2, 2}. Both cycles then fail the test in isSingleEdgeCountCycle, as
// they share the edges 0-1 and 1-2.
template <class G>
void CycleEvents<G>::finishCounting()
{
    const std::vector<int>& parent = search.parent;
    const std::vector<int>& order = search.discoveryOrder;
    const std::size_t n = parent.size();
    // If no back edge closed a cycle, countCycle never sized the array.
    cycleEnds.resize(n, 0);
    treeEdgeCycles.assign(cycleEnds.begin(), cycleEnds.end());
    // Latest discovered first: a node's subtree sum is complete before it is
    // added to its parent's.
    for (std::size_t k = order.size(); k-- > 0;) {
        const std::size_t x = static_cast<std::size_t>(order[k]);
        const int up = parent[x];
        if (up >= 0 && static_cast<std::size_t>(up) != x)
            treeEdgeCycles[static_cast<std::size_t>(up)] += treeEdgeCycles[x];
    }
    sharedTreeEdgesAbove.assign(n, 0);
    // Discovery order puts a parent before its children, so the parent's total is ready when a
    // child reads it.
    for (const int node : order) {
        const std::size_t x = static_cast<std::size_t>(node);
        const int up = parent[x];
        if (up < 0 || static_cast<std::size_t>(up) == x) {
            treeEdgeCycles[x] = 0;  // a root has no edge to a parent
            continue;
        }
        sharedTreeEdgesAbove[x] =
            sharedTreeEdgesAbove[static_cast<std::size_t>(up)] + (treeEdgeCycles[x] > 1 ? 1 : 0);
    }
    // An empty array makes the next countCycle start again from zeros.
    cycleEnds.clear();
}

template <class G>
bool CycleEvents<G>::isSingleEdgeCountCycle(int u, int v) const
{
    if (u == v) return false;
    const std::size_t iu = static_cast<std::size_t>(u), iv = static_cast<std::size_t>(v);
    // The totals are empty until finishCounting has run, so no cycle passes before that.
    if (iu >= sharedTreeEdgesAbove.size() || iv >= sharedTreeEdgesAbove.size()) return false;
    // The closing edge lies on this cycle alone; the tree edges of the path
    // below v are the ones between the two prefix counts.
    return sharedTreeEdgesAbove[iu] == sharedTreeEdgesAbove[iv];
}

template <class G>
void CycleEvents<G>::printCycle(const std::vector<int>& cycle) const
{
    if (static_cast<int>(cycle.size()) < minCycleLength) return;
    std::cout << "Cycle: ";
    for (std::size_t k = 0; k < cycle.size(); ++k) std::cout << (k == 0 ? "" : ", ") << cycle[k];
    std::cout << std::endl;
}

// A failed search in either pass leaves cycles empty.
template <class G>
void CycleAlgorithm<G>::run(const G& graph)
{
    cycles.clear();
    typename CycleEvents<G>::Search search(graph);
    search.events.verbose = verbose ? 1 : 0;
    search.events.countingPass = true;
    if (!search.compute()) return;
    search.events.finishCounting();
    // The same walk again meets the same back edges, now with every edge's
    // cycle count known.
    search.events.countingPass = false;
    if (!search.compute()) return;
    cycles = search.events.cycles;
    // Sorting drops the order around the cycle: {0, 3, 2, 1} becomes {0, 1, 2, 3}, so the result
    // tells which nodes are on it, not how they are linked.
    for (std::vector<int>& cycle : cycles) std::sort(cycle.begin(), cycle.end());
}

// ---- chains ------------------------------------------------------------------------------

namespace local {

// Puts the node itself in the set along with its neighbours, unlike the vector overload, which
// leaves the node out.
template <class G>
void insertNeighbors(const G& graph, int node, std::set<int>& out)
{
    out.insert(node);
    const auto& row = graph.edges.row(node);
    for (std::size_t k = 0; k < row.size(); ++k) out.insert(row.index(k));
}

template <class G>
void insertNeighbors(const G& graph, int node, std::vector<int>& out)
{
    // resize keeps the marks already there, so calls for several nodes add up in one vector.
    out.resize(static_cast<std::size_t>(graph.rows()), 0);
    const auto& row = graph.edges.row(node);
    for (std::size_t k = 0; k < row.size(); ++k)
        if (row.index(k) != node) out[static_cast<std::size_t>(row.index(k))] = 1;
}

// Refuses a candidate that touches a visited node other than the chain's last one, as that would
// close a loop. If start 0 has neighbours 1 and 2 and these are joined, candidate 1 is refused
// because 2 was visited from the outset.
template <class G>
bool isValidChainExtension(const G& graph, const Chain& chain, int candidate, const std::set<int>& visited)
{
    const int last = chain.nodes.empty() ? -1 : chain.nodes.back();
    const auto& row = graph.edges.row(candidate);
    for (std::size_t k = 0; k < row.size(); ++k) {
        const int x = row.index(k);
        if (x != candidate && x != last && visited.count(x) != 0) return false;
    }
    return true;
}

// Besides a chain that ends where it began, this catches one whose two ends have neighbours off
// the chain that are linked to each other.
template <class G>
bool isCycleChain(const G& graph, const Chain& chain)
{
    if (chain.nodes.size() < 2) return false;
    if (chain.nodes.front() == chain.nodes.back()) return true;
    const std::set<int> onChain(chain.nodes.begin(), chain.nodes.end());
    auto outside = [&](int node) {
        std::vector<int> out;
        const auto& row = graph.edges.row(node);
        for (std::size_t k = 0; k < row.size(); ++k)
            if (onChain.count(row.index(k)) == 0) out.push_back(row.index(k));
        return out;
    };
    const std::vector<int> a = outside(chain.nodes.front());
    const std::vector<int> b = outside(chain.nodes.back());
    if (a.empty() || b.empty()) return false;
    return kvr::graphmeasures::edgeSubgraphCount(graph, a, b) > 0;
}

}  // namespace local

// Each neighbour of start opens its own walk, with a fresh visited set. The walk runs on through
// nodes of degree 2 and includes the first node of another degree. degrees needs one entry per
// row.
template <class G>
bool findChains(const G& graph, int start, const std::vector<float>& degrees, bool all,
                const ChainCallback& callback)
{
    if (!graph.matrixProperties.symmetric) return false;
    if (start < 0 || start >= graph.rows() || degrees.size() != static_cast<std::size_t>(graph.rows()))
        return false;
    // A node of degree 2 lies inside a chain and is not an end, so there is nothing to report from
    // it.
    if (degrees[static_cast<std::size_t>(start)] == 2) return true;

    const auto& startRow = graph.edges.row(start);
    for (std::size_t s = 0; s < startRow.size(); ++s) {
        if (startRow.index(s) == start) continue;
        std::set<int> visited;
        local::insertNeighbors(graph, start, visited);
        Chain chain;
        chain.nodes.push_back(start);
        int candidate = startRow.index(s);
        // A chain never holds more nodes than the graph; the bound only
        // guards the walk.
        while (candidate >= 0 && chain.nodes.size() <= static_cast<std::size_t>(graph.rows()) &&
               local::isValidChainExtension(graph, chain, candidate, visited)) {
            const int previous = chain.nodes.back();
            chain.nodes.push_back(candidate);
            visited.insert(candidate);
            const float degree = degrees[static_cast<std::size_t>(candidate)];
            if (degree == 1 || degree > 2) break;
            int next = -1;
            const auto& row = graph.edges.row(candidate);
            for (std::size_t k = 0; k < row.size(); ++k) {
                const int x = row.index(k);
                // Skipping the candidate itself passes over a self-loop, and skipping the previous
                // node keeps the walk from turning back.
                if (x != candidate && x != previous) {
                    next = x;
                    break;
                }
            }
            candidate = next;
        }
        // With all set, a chain is reported only from its higher-numbered end. The path 0-1-2-3 is
        // walked from 0 and from 3, but just {3, 2, 1, 0} reaches the callback.
        if (chain.nodes.size() >= 2 && (!all || chain.nodes.back() < chain.nodes.front()) &&
            !local::isCycleChain(graph, chain))
            callback(chain);
    }
    return true;
}

template <class G>
bool findChains(const G& graph, int start, const ChainCallback& callback)
{
    if (!graph.matrixProperties.symmetric) return false;
    std::vector<float> degrees;
    kvr::graphmeasures::edgeCount(graph, kvr::graphmeasures::DEGREE_UNDIRECTED, degrees);
    // Passing false for all reports the chains of this start node whichever end has the higher
    // number.
    return findChains(graph, start, degrees, false, callback);
}

template <class G>
bool findAllChains(const G& graph, const ChainCallback& callback)
{
    if (!graph.matrixProperties.symmetric) return false;
    const int n = graph.rows();
    if (n == 0) return true;
    std::vector<float> degrees(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const auto& row = graph.edges.row(i);
        float count = static_cast<float>(row.size());
        // A self-loop does not count towards the degree: a row holding 1, 2 and the node itself
        // gives 2.
        if (row.find(i) >= 0) count -= 1;
        degrees[static_cast<std::size_t>(i)] = count;
    }
    for (int i = 0; i < n; ++i) findChains(graph, i, degrees, true, callback);
    return true;
}

// ---- instances ---------------------------------------------------------------------------

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

template class CycleEvents<SF>;
template class CycleAlgorithm<SF>;
template bool findChains(const SF&, int, const ChainCallback&);
template bool findAllChains(const SF&, const ChainCallback&);
template bool findChains(const SF&, int, const std::vector<float>&, bool, const ChainCallback&);
template void local::insertNeighbors(const SF&, int, std::set<int>&);
template void local::insertNeighbors(const SF&, int, std::vector<int>&);
template bool local::isValidChainExtension(const SF&, const Chain&, int, const std::set<int>&);
template bool local::isCycleChain(const SF&, const Chain&);

}  // namespace graphpatterns

namespace graphalgs {
// An explicit instantiation has to stand in a namespace enclosing the template, hence the return
// to graphalgs.
template class DepthFirstSearchT<
    CSparseGraphT<float, float, SparseMatrixT<float> >,
    graphpatterns::CycleEvents<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
}  // namespace graphalgs
}  // namespace kvr
