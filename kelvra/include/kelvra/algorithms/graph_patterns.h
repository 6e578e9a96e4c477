#pragma once
// Local structural patterns: the cycles of four or more nodes that a
// depth-first search closes with a back edge and that share no edge with
// another such cycle, and the chains (paths through nodes of degree 2) of an
// undirected graph.
//
// Instantiated for G = CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "kelvra/algorithms/depth_first_search.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphpatterns {

// The event handler of the cycle search. A first (counting) pass counts,
// per edge, the cycles closed through it; the second (collecting) pass keeps
// the cycles of at least minCycleLength nodes none of whose edges lies on
// another counted cycle. A cycle is the tree path from a back edge's target
// down to its source, closed by the back edge; finishCounting() runs between
// the passes.
template <class G>
class CycleEvents {
public:
    using Search = kvr::graphalgs::DepthFirstSearchT<G, CycleEvents<G> >;

    explicit CycleEvents(Search& search);

    // Print "Tree  edge (u,v)" / "Cross edge (u,v)" when verbose.
    void treeEdge(int u, int v);
    void crossEdge(int u, int v);
    // Counts (first pass) or collects (second pass) the cycle it closes.
    void backEdge(int u, int v);

    // [v, u, parent(u), ...] up to but not including v; empty when u = v;
    // [v, u] when u is a root.
    void getCycle(int u, int v, std::vector<int>& out) const;
    // True when the back edge (u, v) closes a cycle of 3 or more nodes
    // (getCycle would give at least 3).
    bool closesCycle(int u, int v) const;
    // First pass: marks the ends of the tree path of a cycle of 3 or more
    // nodes.
    void countCycle(int u, int v);
    // After the first pass: every tree edge's cycle count (the sum of the
    // marks in the subtree below it) and, per node, how many tree edges on
    // its way to the root lie on more than one cycle.
    void finishCounting();
    // The back edge (u, v) closes a cycle none of whose edges is counted more
    // than once (false for u = v, or before finishCounting()).
    bool isSingleEdgeCountCycle(int u, int v) const;
    // "Cycle: a, b, c" for cycles of at least minCycleLength nodes.
    void printCycle(const std::vector<int>& cycle) const;

    Search& search;
    int verbose = 0;
    int minCycleLength = 4;
    bool countingPass = true;
    std::vector<std::int64_t> cycleEnds;       // per node, first pass
    std::vector<std::int64_t> treeEdgeCycles;  // per node: cycles through its edge to its parent
    std::vector<int> sharedTreeEdgesAbove;     // per node: such edges with more than one cycle, to the root
    std::vector<std::vector<int> > cycles;
};

template <class G>
class CycleAlgorithm {
public:
    // cycles := the collected cycles, each sorted ascending. A graph the
    // depth-first search refuses (empty, a negative value) has none.
    void run(const G& graph);

    std::vector<std::vector<int> > cycles;
    bool verbose = false;
};

struct Chain {
    std::vector<int> nodes;  // from the start node outwards
};

using ChainCallback = std::function<void(const Chain&)>;

// Every chain from `start` (none when start has degree 2). False for a graph
// that is not undirected or a start that is not a node.
template <class G>
bool findChains(const G& graph, int start, const ChainCallback& callback);
// Every chain of the graph once, reported from its end with the larger
// index. False for a graph that is not undirected; true at once without nodes.
template <class G>
bool findAllChains(const G& graph, const ChainCallback& callback);
// The walk shared by both: `degrees` per node (one per row, else false);
// with `all` a chain is only reported when its last node index is smaller
// than its first.
template <class G>
bool findChains(const G& graph, int start, const std::vector<float>& degrees, bool all,
                const ChainCallback& callback);

namespace local {

// Inserts the node and every node of its row.
template <class G>
void insertNeighbors(const G& graph, int node, std::set<int>& out);
// Makes `out` n long (new entries 0) and sets the entries of the node's row,
// other than the node itself, to 1.
template <class G>
void insertNeighbors(const G& graph, int node, std::vector<int>& out);
// True when no node of the candidate's row, other than the candidate and the
// chain's last node, has been visited.
template <class G>
bool isValidChainExtension(const G& graph, const Chain& chain, int candidate, const std::set<int>& visited);
// True when the chain closes on itself: its ends are equal, or an edge joins
// a neighbour of its first node to a neighbour of its last (neither on the
// chain).
template <class G>
bool isCycleChain(const G& graph, const Chain& chain);

}  // namespace local
}  // namespace graphpatterns
}  // namespace kvr
