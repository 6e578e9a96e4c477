#pragma once
// Iterative depth-first search over all nodes of a square graph, recording
// colours, parents, discovery and finish times and orders, the tree of each
// node and the size of each tree, with an event handler for tree, back and
// cross edges. An explicit stack and one row position per node keep deep
// graphs from exhausting the call stack.
//
// Rows are walked in ascending column order; every stored entry is an edge.
// A black target covers both forward and cross edges of a directed graph; on
// an undirected graph the edge back to the parent arrives as a back edge.
//
// An event handler offers treeEdge(u, v), backEdge(u, v) and crossEdge(u, v).
// A handler constructible from a reference to the search is built on it;
// any other handler is default-constructed.
//
// Instantiated for CSparseGraphT<float, float, SparseMatrixT<float> > with
// DFSEvents. Other handlers instantiate the search through the library's
// implementation header.

#include <set>
#include <vector>

namespace kvr {
namespace graphalgs {

// Ignores every event.
struct DFSEvents {
    void treeEdge(int, int) {}
    void backEdge(int, int) {}
    void crossEdge(int, int) {}
};

template <class G, class Events = DFSEvents>
class DepthFirstSearchT {
public:
    enum EColor : char { WHITE = 0, GREY = 1, BLACK = 2 };
    using EdgeIterator = typename G::Store::EdgesConstIterator;

    explicit DepthFirstSearchT(const G& graph);

    // The search over every node, roots tried in `startOrder` (0, 1, ...,
    // n - 1 when null or not of length n). False, with the previous results
    // kept, when the graph has no rows, is not square, or has an edge and a
    // negative (or no finite minimum) edge value.
    bool compute(const std::vector<int>* startOrder = nullptr);

    // The articulation points of an undirected graph after a compute() that
    // produced exactly one tree (false, with `points` emptied, otherwise).
    bool articulationPoints(std::set<int>& points) const;

    const G* graph;
    int time = 0;
    std::vector<EColor> color;
    std::vector<EdgeIterator> edgeIterators;  // each node's position in its row
    std::vector<int> startOrder;
    std::vector<int> parent;         // -1 until discovered; a root is its own parent
    std::vector<int> discoveryTime;  // clock values from 1
    std::vector<int> finishTime;
    std::vector<int> discoveryOrder;
    std::vector<int> finishOrder;
    std::vector<int> treeRoot;   // the root of each node's tree
    std::vector<int> roots;      // tree roots in the order the trees were started
    std::vector<int> treeSizes;  // parallel to roots
    Events events;

private:
    // The iterative walk of the tree of `root`.
    void visit_stack(int root);
    template <class S>
    static Events makeEvents(S& search);

    std::vector<int> stack_;
};

}  // namespace graphalgs
}  // namespace kvr
