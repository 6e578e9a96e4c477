#pragma once
// Single-source shortest paths: the search behind every geodesic measure and
// path finder.
//
// One search object is built per graph and reused for many sources; each
// compute() resets the per-node state of the previous search (only the nodes
// that search touched, so a search limited by a mask or a hop limit costs
// what it visits). The object is not shared between threads: parallel
// callers keep one per thread.
//
// Two searches, chosen per compute():
//  - unweighted (every edge has length 1): a first-in first-out search;
//  - weighted (`weighted` set and some edge value other than 0 and 1): a
//    Dijkstra search on an indexed priority queue ordered by (distance,
//    node), so equal distances are settled by smaller node index and each
//    node is queued at most once. A node only ever takes predecessors that
//    were settled before it, so zero-length edges and gaps below the
//    tolerance cannot make two nodes each other's predecessors.
// Out-neighbours are walked in ascending column order; every stored entry is
// an edge, a stored zero included. An undirected graph stores each edge in
// both rows, so the search follows it both ways.
//
// Two distances count as equal when they differ by at most `tolerance` times
// the smaller of them, so exact ties survive the rounding of long sums
// (inverted values are reciprocals in double). With `trackPredecessors`
// the search keeps, per node, the predecessors on shortest paths (in flat
// per-node slots sized by in-degree, allocated once) and the number of
// shortest paths from the source as a double (counts outgrow every integer
// type on grid-like graphs; only ratios are used).
//
// Instantiated for the working graph CSparseGraphT<float, float,
// SparseMatrixT<float> >.

#include <cstddef>
#include <vector>

#include "kelvra/measures/degree.h"

namespace kvr {
namespace graphalgs {

// The two queue policies of the search; they select the unweighted and the
// weighted search.
template <class G>
class BinaryHeap;
template <class G>
class WeightedHeap;

// Predecessor lists in one flat array: node v owns the slots
// [offsets[v], offsets[v + 1]) (as many as v has stored in-entries), the
// first counts[v] of them in use. `lists[v]` reads like a vector of int.
class PredecessorLists {
public:
    class Range {
    public:
        Range(const int* begin_, const int* end_) : b(begin_), e(end_) {}
        const int* begin() const { return b; }
        const int* end() const { return e; }
        std::size_t size() const { return static_cast<std::size_t>(e - b); }
        bool empty() const { return b == e; }
        int operator[](std::size_t i) const { return b[i]; }

    private:
        const int* b;
        const int* e;
    };

    // The node count (0 until the first search that tracks predecessors).
    std::size_t size() const { return counts.size(); }
    Range operator[](int node) const
    {
        const int* first = nodes.data() + offsets[static_cast<std::size_t>(node)];
        return Range(first, first + counts[static_cast<std::size_t>(node)]);
    }

    std::vector<std::size_t> offsets;  // n + 1 entries
    std::vector<int> counts;           // n entries
    std::vector<int> nodes;            // one slot per stored entry of the graph
};

template <class G>
class BreadthFirstSearchT {
public:
    // One reached node of the last search with its distance; ordered by node.
    struct ShortestPath {
        int node;
        double distance;
        bool operator<(const ShortestPath& other) const { return node < other.node; }
    };
    using ShortestPaths = std::vector<ShortestPath>;

    // Takes the edge-value scan of the graph now: a graph whose values change
    // afterwards needs a new search object.
    BreadthFirstSearchT(const G& graph, double tolerance);

    // compute(source, no mask).
    bool compute(int source);
    // False, with nothing changed, when source is outside [0, n), the graph is
    // not square, or a weighted search is asked of a graph with a negative
    // edge value. The mask, when not empty, holds one entry per node; only
    // nodes whose entry is nonzero are entered (a source whose entry is 0
    // ends the search at once, unlisted). A node one hop beyond `maxDepth`
    // gets a distance, depth, predecessors and path count but is not
    // expanded nor listed in `visitOrder`.
    bool compute(int source, const std::vector<int>& mask);

    // Fills `shortestPaths` from `visitOrder` (the source left out) when it
    // is empty; every search empties it.
    void createShortestPaths() const;
    // The shortest-path list of the last search, in visit order.
    const ShortestPaths& getShortestPaths() const;
    // A linear search of the list for `node`.
    bool find(int node, typename ShortestPaths::const_iterator& it) const;

    static constexpr double infinity = 1.7976931348623157e+308;
    double tolerance;
    const G& graph;
    kvr::graphmeasures::MinMaxValue edgeScan;  // edgeMinMax(graph, false)
    int source = -1;

    // Settings, read by compute().
    bool weighted = false;           // edge values as lengths
    bool inverseWeights = false;     // length 1/value in a weighted search
    bool trackPredecessors = false;  // predecessor lists and path counts
    double maxDepth = 0;             // hop limit; 0: none

    // Results of the last search.
    std::vector<int> visitOrder;  // settled nodes, the source first
    mutable ShortestPaths shortestPaths;
    std::vector<double> distance;   // infinity when unreached
    std::vector<double> depth;      // hops of the first-reach path
    std::vector<double> pathCount;  // shortest paths from the source (tracking only)
    PredecessorLists predecessors;  // tracking only

private:
    friend class BinaryHeap<G>;
    friend class WeightedHeap<G>;

    template <class Heap>
    void computeInternalT(const std::vector<int>& mask);
    // Puts every node the last search touched back to unreached.
    void reset();
    void preparePredecessors();

    int nodeCount_;
    std::vector<int> beyondDepth_;   // reached but not expanded (hop limit)
    std::vector<int> heap_;          // weighted search: the queue
    std::vector<int> heapPosition_;  // per node: its place in heap_, -1 when out
    std::vector<char> settled_;      // weighted search: per node
};

}  // namespace graphalgs
}  // namespace kvr
