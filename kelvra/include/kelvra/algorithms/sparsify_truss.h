#pragma once
// Truss decomposition of an undirected graph: the truss number of an edge
// is the largest k such that the edge belongs to the k-truss, the largest
// sub-graph in which every edge closes at least k - 2 triangles. Edges are
// peeled in order of support (triangle count) from a bucket queue.
//
// run() is instantiated for CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class IGraph;

namespace kvr {
namespace graphalgs {
namespace sparsify {

struct Edge {
    int u = 0;  // the smaller endpoint
    int v = 0;
    unsigned support = 0;  // triangles while queued; the truss number once popped

    Edge() = default;
    Edge(int u_, int v_, unsigned support_) : u(u_), v(v_), support(support_) {}
    // "(u,v)"
    std::string toString() const;
};

struct EdgeHasher {
    std::size_t operator()(const std::pair<int, int>& e) const
    {
        std::size_t h = static_cast<std::size_t>(e.first) + 0x9e3779b9;
        h ^= (h >> 2) + (h << 6) + static_cast<std::size_t>(e.second) + 0x9e3779b9;
        return h;
    }
};

// (smaller endpoint, larger endpoint) -> position.
class EdgeIndexMap {
public:
    // Maps the edge to `position`; loops and edges already mapped are ignored.
    // True when added.
    bool add(int u, int v, int position);
    // The position; throws "Could not find edge in index map: (u,v)".
    int operator()(int u, int v) const;
    bool contains(int u, int v) const;
    void set(int u, int v, int position);
    void erase(int u, int v);
    std::size_t size() const { return map_.size(); }
    void clear() { map_.clear(); }

private:
    static std::pair<int, int> key(int u, int v) { return u < v ? std::make_pair(u, v) : std::make_pair(v, u); }
    std::unordered_map<std::pair<int, int>, int, EdgeHasher> map_;
};

// The edges in one vector sorted by support, bucket s starting at
// bucketStarts[s]; popped edges lie before the start of bucket 0.
class EdgeSupport {
public:
    std::vector<Edge> edges;
    std::vector<int> bucketStarts;  // one bucket per node
    EdgeIndexMap index;             // the remaining edges

    // Every non-loop undirected edge once with support 0. Throws
    // "EdgeSupport: bucketCount cannot be zero." for a graph without rows.
    template <class G>
    void initialize(const G& graph);

    std::size_t remaining() const { return index.size(); }
    int bucketCount() const { return static_cast<int>(bucketStarts.size()); }
    // The smallest support among the remaining edges.
    unsigned min() const;
    // Removes an edge of smallest support, storing k - 1 as its truss number.
    Edge pop(int k);
    void increment(int u, int v);
    void decrement(int u, int v);
    void swap(int i, int j);
};

class TrussDecomposition {
public:
    struct Level {
        int k = 0;
        int edgeCount = 0;  // edges of the k-truss
    };

    EdgeSupport support;
    // The k-trusses of strictly decreasing size, each with its largest k.
    std::vector<Level> levels;

    // Throws "TrussDecomposition: input graph must be symmetric" for a
    // directed graph.
    template <class G>
    void run(const G& graph);

    // n x n undirected, non-binary: every edge of truss number >= kmin,
    // valued by its truss number.
    template <class G>
    void createTrussGraph(unsigned kmin, G& out) const;
};

}  // namespace sparsify
}  // namespace graphalgs
}  // namespace kvr
