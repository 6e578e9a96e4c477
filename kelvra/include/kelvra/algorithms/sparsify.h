#pragma once
// Thinning a dense undirected graph for display:
//   Backbone::computeOptimalJaccardBackbone  the Simmelian backbone: keeps the
//       edges whose ranked neighbourhoods overlap at least a threshold (best
//       prefix Jaccard);
//   Backbone::computeHairballBackbone  keeps a fraction of the most redundant
//       edges plus a maximum spanning forest by redundancy, so components
//       stay connected.
// The truss decomposition is in "kelvra/algorithms/sparsify_truss.h"; both
// share the triangle listing by minimum-degree buckets below.
//
// Instantiated for G = CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <functional>
#include <vector>

namespace kvr {
namespace graphalgs {
namespace sparsify {

using TriangleCallback = std::function<void(int v, int a, int b)>;
using AdjacencyTest = std::function<bool(int a, int b)>;

// Lists every triangle of an undirected graph once, as callback(v, a, b).
// Each non-loop edge {i, j} (j < i) goes into the bucket of j when row j
// stores no more entries than row i, else into the bucket of i; every
// joined pair (a stored entry (a, b)) of v's bucket closes the triangle
// (v, a, b). Node v is thus the triangle's endpoint of fewest stored
// entries, so the work stays near O(m^1.5). Throws "triangleMinBucket
// requires a symmetric graph." for a directed graph.
template <class G>
void triangleMinBucket(const G& graph, const TriangleCallback& callback);
// The same with the caller's test of whether a and b are joined.
template <class G>
void triangleMinBucket(const G& graph, const AdjacencyTest& joined, const TriangleCallback& callback);

// callback(earlier entry, entry) for every unordered pair of entries.
void foreach_unordered_pair(const std::vector<int>& entries, const std::function<void(int, int)>& callback);

namespace backbone {

// One record per undirected edge; `order` lists the records by decreasing
// embedded value once sorted.
struct EmbeddedEdges {
    std::vector<unsigned> rows;
    std::vector<unsigned> columns;
    std::vector<float> weights;   // the edge value (tie strength)
    std::vector<float> embedded;  // its redundancy
    std::vector<int> order;

    void add(unsigned row, unsigned column, float weight, float value);
    std::size_t size() const { return rows.size(); }
    // Stable, so equal redundancies keep the walk order.
    void sortByDecreasingEmbedded();
};

// The best prefix Jaccard overlap of two ranked neighbour lists over n
// nodes: the largest s / (2i - s) over the prefixes of length i up to the
// shorter list, s being the common entries of the two prefixes; 0 when a
// list is empty.
double optimizeJaccard(unsigned n, const std::vector<unsigned>& a, const std::vector<unsigned>& b);

}  // namespace backbone

template <class G>
class Backbone {
public:
    using Alters = std::vector<std::vector<unsigned> >;

    // The input must be undirected ("Input graph must be symmetric.").
    // `output` becomes an empty undirected n x n graph. A binary input gets
    // tie strengths: each edge 1 + the number of triangles it closes.
    void initialize(G& input, G& output) const;

    // Per node, min(count, degree) neighbours of largest edge value in
    // decreasing order of value (ties by index), re-sorted by index when
    // sortByIndex is set.
    void computeTopSortedAlters(const G& graph, unsigned count, bool sortByIndex, Alters& out) const;

    // Keeps every edge whose redundancy reaches `threshold`, valued by its
    // tie strength.
    void computeOptimalJaccardBackbone(G& input, double threshold, G& output) const;

    // Keeps ceil(edges x fraction) edges of highest redundancy plus a
    // maximum spanning forest by redundancy. Throws "Sparsification must be
    // in [0,1]" for a fraction outside [0, 1].
    void computeHairballBackbone(G& input, double fraction, G& output) const;

private:
    // Every undirected edge once (row, column <= row; loops only when
    // self-loops are allowed) with its redundancy.
    void embed(const G& input, const Alters& alters, backbone::EmbeddedEdges& out) const;
};

}  // namespace sparsify
}  // namespace graphalgs
}  // namespace kvr
