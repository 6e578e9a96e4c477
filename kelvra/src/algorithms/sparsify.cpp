/*
 * Thins symmetric graphs to the edges that hold their structure, judged by how well the ranked
 * neighbour lists of an edge's ends agree or by how many triangles it closes. The backbone route
 * runs initialize, computeTopSortedAlters and embed in that order, then picks edges by threshold
 * or by spanning forest plus a top share. The truss route counts triangles into EdgeSupport, peels
 * the weakest edges, and leaves truss numbers in the peeled edges for createTrussGraph. Scans that
 * stop at the diagonal need rows sorted by ascending column.
 */
#include "kelvra/algorithms/sparsify.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "kelvra/algorithms/sparsify_truss.h"
#include "kelvra/clustering/disjoint_sets.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphalgs {
namespace sparsify {

namespace {

template <class G>
std::size_t storedEntries(const G& graph, int row)
{
    return graph.edges.row(row).size();
}

}  // namespace

void foreach_unordered_pair(const std::vector<int>& entries, const std::function<void(int, int)>& callback)
{
    for (std::size_t i = 1; i < entries.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) callback(entries[j], entries[i]);
}

// Reports a triangle once, not three times. Each edge goes into the bucket of its end with fewer
// stored entries, the smaller index on a tie, so only a triangle's lowest-ranked node holds both
// others. When nodes 0, 1 and 2 form a triangle with two entries each, the buckets are 0:{1,2} and
// 1:{2}, and only the pair (1,2) in bucket 0 is tested.
template <class G>
void triangleMinBucket(const G& graph, const AdjacencyTest& joined, const TriangleCallback& callback)
{
    if (!graph.matrixProperties.symmetric) throw kvr_exception("triangleMinBucket requires a symmetric graph.");
    const int n = graph.rows();
    std::vector<std::vector<int> > buckets(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto& row = graph.edges.row(i);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int j = row.index(k);
            // Symmetry repeats each edge in the upper half, so reading on would add it a second
            // time.
            if (j >= i) break;
            if (storedEntries(graph, j) <= storedEntries(graph, i))
                buckets[static_cast<std::size_t>(j)].push_back(i);
            else
                buckets[static_cast<std::size_t>(i)].push_back(j);
        }
    }
    for (int v = 0; v < n; ++v) {
        foreach_unordered_pair(buckets[static_cast<std::size_t>(v)], [&](int a, int b) {
            if (joined(a, b)) callback(v, a, b);
        });
    }
}

template <class G>
void triangleMinBucket(const G& graph, const TriangleCallback& callback)
{
    const AdjacencyTest joined = [&graph](int a, int b) { return graph.findIndexOfAlter(a, b) >= 0; };
    triangleMinBucket(graph, joined, callback);
}

// ---------------------------------------------------------------------------
// Backbones

namespace backbone {

void EmbeddedEdges::add(unsigned row, unsigned column, float weight, float value)
{
    rows.push_back(row);
    columns.push_back(column);
    weights.push_back(weight);
    embedded.push_back(value);
    // Edge e sits at position e in the four arrays above. Sorting moves only the positions in
    // order, so those arrays stay aligned.
    order.push_back(static_cast<int>(order.size()));
}

void EmbeddedEdges::sortByDecreasingEmbedded()
{
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return embedded[static_cast<std::size_t>(a)] > embedded[static_cast<std::size_t>(b)];
    });
}

// Returns the highest Jaccard index over the equal-length prefixes of two ranked lists. For
// a={1,2} and b={2,3} the first prefixes share nothing, the second share node 2, giving 1/(4-1) =
// 1/3. The tail of the longer list is ignored, and an empty list scores 0.
double optimizeJaccard(unsigned n, const std::vector<unsigned>& a, const std::vector<unsigned>& b)
{
    const std::size_t m = std::min(a.size(), b.size());
    if (m == 0) return 0.0;
    // Prefix membership marks: 1 = in a's prefix, 2 = in b's prefix.
    std::vector<unsigned char> marks(n, 0);
    auto mark = [&](unsigned node) -> unsigned char& {
        if (node >= marks.size()) marks.resize(static_cast<std::size_t>(node) + 1, 0);
        return marks[node];
    };
    double best = 0.0;
    std::size_t shared = 0;
    for (std::size_t i = 0; i < m; ++i) {
        unsigned char& ma = mark(a[i]);
        if ((ma & 2) != 0 && (ma & 1) == 0) ++shared;
        // Must be set before mark(b[i]) runs, as a resize there would leave ma dangling. It also
        // lets a node at the same rank in both lists be counted, once, by the second test.
        ma |= 1;
        unsigned char& mb = mark(b[i]);
        if ((mb & 1) != 0 && (mb & 2) == 0) ++shared;
        mb |= 2;
        const double s = static_cast<double>(shared);
        const double j = s / (2.0 * static_cast<double>(i + 1) - s);
        if (j > best) best = j;
        if (best >= 1.0) break;
    }
    return best;
}

}  // namespace backbone

// Sizes output and, for a binary input, changes the caller's graph: each edge gains 1 per triangle
// it is in, which gives the later ranking differing weights to work with. A stored 1 in two
// triangles ends at 3.
template <class G>
void Backbone<G>::initialize(G& input, G& output) const
{
    if (!input.matrixProperties.symmetric) throw kvr_exception("Input graph must be symmetric.");
    const int n = input.rows();
    output.resize(n, n, 0.0);
    output.matrixProperties.symmetric = true;

    if (!kvr::graphmeasures::binary(input)) return;
    // Collected first: raising values while the listing reads the graph
    // would not change its structure, but keeps the two steps apart.
    std::vector<std::pair<int, int> > closing;
    triangleMinBucket(input, [&closing](int v, int a, int b) {
        closing.emplace_back(v, a);
        closing.emplace_back(v, b);
        closing.emplace_back(a, b);
    });
    for (const auto& [x, y] : closing) {
        input.atWithInsertion(x, y, 1.0f) += 1.0f;
        input.atWithInsertion(y, x, 1.0f) += 1.0f;
    }
}

// Lists up to count neighbours per node by descending weight, the smaller index first on a tie.
// Weights 0.5, 0.9 and 0.5 on columns 1, 2 and 3 with count 2 give {2,1}; sortByIndex turns that
// into {1,2}.
template <class G>
void Backbone<G>::computeTopSortedAlters(const G& graph, unsigned count, bool sortByIndex, Alters& out) const
{
    const int n = graph.rows();
    out.assign(static_cast<std::size_t>(n), {});
    std::vector<std::pair<float, unsigned> > ranked;
    for (int i = 0; i < n; ++i) {
        const auto& row = graph.edges.row(i);
        ranked.clear();
        for (std::size_t k = 0; k < row.size(); ++k)
            ranked.emplace_back(row.value(k), static_cast<unsigned>(row.index(k)));
        const std::size_t keep = std::min<std::size_t>(count, ranked.size());
        auto byStrength = [](const std::pair<float, unsigned>& a, const std::pair<float, unsigned>& b) {
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        };
        std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep), ranked.end(),
                          byStrength);
        auto& alters = out[static_cast<std::size_t>(i)];
        alters.reserve(keep);
        for (std::size_t k = 0; k < keep; ++k) alters.push_back(ranked[k].second);
        if (sortByIndex) std::sort(alters.begin(), alters.end());
    }
}

template <class G>
void Backbone<G>::embed(const G& input, const Alters& alters, backbone::EmbeddedEdges& out) const
{
    const unsigned n = static_cast<unsigned>(input.rows());
    const bool loops = input.matrixProperties.diagonal;
    for (int i = 0; i < input.rows(); ++i) {
        const auto& row = input.edges.row(i);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int j = row.index(k);
            // Loops take part only when the graph is flagged to have a diagonal. A loop compares a
            // list with itself, so it scores 1 unless the list is empty.
            if (j > i || (j == i && !loops)) break;
            const double r = backbone::optimizeJaccard(n, alters[static_cast<std::size_t>(i)],
                                                       alters[static_cast<std::size_t>(j)]);
            out.add(static_cast<unsigned>(i), static_cast<unsigned>(j), row.value(k), static_cast<float>(r));
        }
    }
}

template <class G>
void Backbone<G>::computeOptimalJaccardBackbone(G& input, double threshold, G& output) const
{
    // Must come first: on a binary input it sets the weights from which both the ranking and the
    // output edges are taken.
    initialize(input, output);
    Alters alters;
    computeTopSortedAlters(input, static_cast<unsigned>(input.rows()), false, alters);
    backbone::EmbeddedEdges edges;
    embed(input, alters, edges);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (threshold <= static_cast<double>(edges.embedded[e])) {
            const int i = static_cast<int>(edges.rows[e]);
            const int j = static_cast<int>(edges.columns[e]);
            output.setEdge(i, j, edges.weights[e]);
            output.setEdge(j, i, edges.weights[e]);
        }
    }
}

// Keeps a maximum spanning forest over the scores, so nodes connected in the input stay connected,
// plus the best-scored share of edges given by fraction. Fraction 0 leaves the forest alone; 1
// keeps all scored edges.
template <class G>
void Backbone<G>::computeHairballBackbone(G& input, double fraction, G& output) const
{
    if (!(fraction >= 0.0 && fraction <= 1.0)) throw kvr_exception("Sparsification must be in [0,1]");
    initialize(input, output);
    Alters alters;
    computeTopSortedAlters(input, static_cast<unsigned>(input.rows()), false, alters);
    backbone::EmbeddedEdges edges;
    embed(input, alters, edges);
    edges.sortByDecreasingEmbedded();

    auto keep = [&](std::size_t e) {
        const int i = static_cast<int>(edges.rows[e]);
        const int j = static_cast<int>(edges.columns[e]);
        output.setEdge(i, j, edges.weights[e]);
        output.setEdge(j, i, edges.weights[e]);
    };

    // Maximum spanning forest by redundancy; every edge of a tied group that
    // crosses between two sets as they stood before the group is kept.
    kvr::graphclusters::DisjointSets sets(static_cast<unsigned>(input.rows()));
    const std::size_t g = edges.size();
    for (std::size_t first = 0; first < g;) {
        const float level = edges.embedded[static_cast<std::size_t>(edges.order[first])];
        std::size_t last = first;
        while (last < g && edges.embedded[static_cast<std::size_t>(edges.order[last])] == level) ++last;
        // Keeping and merging are separate passes, since merging at once would let the first tied
        // edge shut out others. Three equally scored edges of a triangle are all kept if their
        // nodes were still apart, whatever their order.
        for (std::size_t p = first; p < last; ++p) {
            const std::size_t e = static_cast<std::size_t>(edges.order[p]);
            if (sets.find(static_cast<int>(edges.rows[e])) != sets.find(static_cast<int>(edges.columns[e]))) keep(e);
        }
        for (std::size_t p = first; p < last; ++p) {
            const std::size_t e = static_cast<std::size_t>(edges.order[p]);
            sets.unionSets(static_cast<int>(edges.rows[e]), static_cast<int>(edges.columns[e]));
        }
        // A NaN level never equals itself: step over it alone.
        first = last > first ? last : first + 1;
    }

    // Rounds up, so 10 edges at 0.25 give 3. Edges already kept for the forest count towards this
    // number and are written again with the same weights.
    const std::size_t k = static_cast<std::size_t>(std::ceil(static_cast<double>(g) * fraction));
    for (std::size_t p = 0; p < k && p < g; ++p) keep(static_cast<std::size_t>(edges.order[p]));
}

// ---------------------------------------------------------------------------
// Edge support and truss decomposition

std::string Edge::toString() const
{
    return "(" + std::to_string(u) + "," + std::to_string(v) + ")";
}

bool EdgeIndexMap::add(int u, int v, int position)
{
    if (u == v) return false;
    return map_.emplace(key(u, v), position).second;
}

int EdgeIndexMap::operator()(int u, int v) const
{
    const auto it = map_.find(key(u, v));
    if (it == map_.end())
        throw kvr_exception("Could not find edge in index map: (" + std::to_string(u) + "," + std::to_string(v) + ")");
    return it->second;
}

bool EdgeIndexMap::contains(int u, int v) const
{
    return map_.find(key(u, v)) != map_.end();
}

void EdgeIndexMap::set(int u, int v, int position)
{
    map_[key(u, v)] = position;
}

void EdgeIndexMap::erase(int u, int v)
{
    map_.erase(key(u, v));
}

// Starts all edges at support 0. The queued part of edges stays sorted by support, and
// bucketStarts[s] is the position of its first edge with support s or more, so each bucket after 0
// begins at the end. An edge lies in at most n-2 triangles, so n buckets suffice.
template <class G>
void EdgeSupport::initialize(const G& graph)
{
    const int n = graph.rows();
    if (n == 0) throw kvr_exception("EdgeSupport: bucketCount cannot be zero.");
    edges.clear();
    index.clear();
    for (int r = 0; r < n; ++r) {
        const auto& row = graph.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int c = row.index(k);
            if (c >= r) break;
            if (index.add(c, r, static_cast<int>(edges.size()))) edges.emplace_back(c, r, 0u);
        }
    }
    bucketStarts.assign(static_cast<std::size_t>(n), static_cast<int>(edges.size()));
    bucketStarts[0] = 0;
}

unsigned EdgeSupport::min() const
{
    if (remaining() == 0) throw kvr_exception("Cannot pop from empty support container.");
    return edges[static_cast<std::size_t>(bucketStarts[0])].support;
}

// Takes the edge with the lowest support off the queue. It stays in its slot, which later swaps do
// not touch, with its support overwritten by its truss number k-1. Erasing it from the index hides
// it from later triangle checks.
Edge EdgeSupport::pop(int k)
{
    if (remaining() == 0) throw kvr_exception("Cannot pop and empty support container.");
    const int at = bucketStarts[0];
    // Empty buckets share the front position and must move along: starts {0,0,3} become {1,1,3}.
    for (std::size_t b = 0; b < bucketStarts.size() && bucketStarts[b] == at; ++b) ++bucketStarts[b];
    Edge& edge = edges[static_cast<std::size_t>(at)];
    index.erase(edge.u, edge.v);
    edge.support = static_cast<unsigned>(k - 1);
    return edge;
}

void EdgeSupport::increment(int u, int v)
{
    const int p = index(u, v);
    Edge& edge = edges[static_cast<std::size_t>(p)];
    const unsigned s = edge.support;
    if (static_cast<std::size_t>(s) + 1 >= bucketStarts.size())
        throw kvr_exception("Cannot increment edge " + edge.toString());
    // Written before the swap, after which this reference names the slot's new occupant.
    edge.support = s + 1;
    // Bucket s+1 grows one slot to the left, over the last edge of bucket s, and the raised edge
    // trades places with that edge. With starts {0,3,3}, raising the edge in slot 0 gives {0,2,3}
    // and swaps slots 0 and 2.
    const int target = --bucketStarts[s + 1];
    swap(p, target);
}

void EdgeSupport::decrement(int u, int v)
{
    const int p = index(u, v);
    Edge& edge = edges[static_cast<std::size_t>(p)];
    const unsigned s = edge.support;
    if (s == 0)
        throw kvr_exception("EdgeSupport: cannot decrement support for edge " + edge.toString() +
                            "; it is in first bucket.");
    edge.support = s - 1;
    // The reverse move: bucket s gives up its first slot to bucket s-1, and the lowered edge goes
    // there.
    const int target = bucketStarts[s]++;
    swap(p, target);
}

void EdgeSupport::swap(int i, int j)
{
    if (i == j) return;
    Edge& a = edges[static_cast<std::size_t>(i)];
    Edge& b = edges[static_cast<std::size_t>(j)];
    std::swap(a, b);
    index.set(a.u, a.v, i);
    index.set(b.u, b.v, j);
}

// Peels edges by rising k: an edge whose support is below k-2 leaves with truss number k-1. For a
// triangle with one pendant edge, the pendant goes at k=3 with number 2, the other three at k=4
// with number 3, and levels ends as {2,4}, {3,3}.
template <class G>
void TrussDecomposition::run(const G& graph)
{
    if (!graph.matrixProperties.symmetric) throw kvr_exception("TrussDecomposition: input graph must be symmetric");
    levels.clear();
    support.initialize(graph);
    const EdgeIndexMap& index = support.index;
    triangleMinBucket(
        graph, [&index](int a, int b) { return index.contains(a, b); },
        [this](int v, int a, int b) {
            support.increment(v, a);
            support.increment(v, b);
            support.increment(a, b);
        });

    for (int k = 2; support.remaining() > 0; ++k) {
        while (support.remaining() > 0 && static_cast<long long>(support.min()) < k - 2) {
            const Edge edge = support.pop(k);
            const auto rowU = graph.edges.row(edge.u).size();
            const auto rowV = graph.edges.row(edge.v).size();
            // The endpoint with fewer stored entries; the larger index on a tie.
            const int x = rowU < rowV ? edge.u : edge.v;
            const int y = x == edge.u ? edge.v : edge.u;
            const auto& row = graph.edges.row(x);
            for (std::size_t p = 0; p < row.size(); ++p) {
                const int w = row.index(p);
                if (w == x || w == y) continue;
                // A triangle counts only while both other edges are still queued. Each then loses
                // one, which may pull it below the limit in this same round.
                if (support.index.contains(x, w) && support.index.contains(y, w)) {
                    support.decrement(x, w);
                    support.decrement(y, w);
                }
            }
        }
        if (support.remaining() == 0) break;
        const int count = static_cast<int>(support.remaining());
        // A level is added only when edges were lost; otherwise the last level's k rises, so a
        // level ends with the largest k for its edge count.
        if (levels.empty() || count < levels.back().edgeCount)
            levels.push_back(Level{k, count});
        else
            levels.back().k = k;
    }
}

// Reads what run left behind, so run has to come first. An edge with truss number kmin or more is
// written in both directions with that number as its weight.
template <class G>
void TrussDecomposition::createTrussGraph(unsigned kmin, G& out) const
{
    const int n = support.bucketCount();
    out.resize(n, n, 0.0);
    out.matrixProperties.symmetric = true;
    out.matrixProperties.binary = false;
    // Popped edges hold their truss number; edges still queued (run() not
    // finished) have none and are left out.
    const std::size_t popped = support.bucketStarts.empty() ? 0 : static_cast<std::size_t>(support.bucketStarts[0]);
    for (std::size_t e = 0; e < popped && e < support.edges.size(); ++e) {
        const Edge& edge = support.edges[e];
        if (edge.support < kmin) continue;
        out.setEdge(edge.u, edge.v, static_cast<float>(edge.support));
        out.setEdge(edge.v, edge.u, static_cast<float>(edge.support));
    }
}

// ---------------------------------------------------------------------------

using SparseFloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

// The templates are defined in this source file, so other sources can link only against the types
// instantiated here.
template void triangleMinBucket<SparseFloatGraph>(const SparseFloatGraph&, const TriangleCallback&);
template void triangleMinBucket<SparseFloatGraph>(const SparseFloatGraph&, const AdjacencyTest&,
                                                  const TriangleCallback&);
template class Backbone<SparseFloatGraph>;
template void EdgeSupport::initialize<SparseFloatGraph>(const SparseFloatGraph&);
template void TrussDecomposition::run<SparseFloatGraph>(const SparseFloatGraph&);
template void TrussDecomposition::createTrussGraph<SparseFloatGraph>(unsigned, SparseFloatGraph&) const;

}  // namespace sparsify
}  // namespace graphalgs
}  // namespace kvr
