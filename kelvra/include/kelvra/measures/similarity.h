#pragma once
// Dyadic similarity: rows of a graph compared with each other, each row
// being a node's profile of ties.
//
//  - DotProductCalculator: the dot products of one row with every row of
//    lower or equal index, walking stored entries only (a x b where b is the
//    transpose of a); `fold` keeps the k largest row-pair dot products of a
//    graph, computed in parallel.
//  - correlation::rows: per node the mean Jaccard similarity, mean binary
//    cosine similarity, resemblance, distinctiveness and expertise with
//    respect to all other nodes, computed in parallel.
//  - correlationSimilarity / Resemblance / Distinctiveness / Expertise: the
//    same comparisons pair by pair as n x n graphs.
//  - Pearson correlation of two rows, of two graphs and of two vectors.
//
// Notation: row i is the set of columns with a stored entry (whatever its
// value); d_i is the row's edgeCount truncated to int; the binary dot
// product x_ij is the number of columns stored in both rows i and j.
//
// The graph functions are defined in the library for the sparse float graph
// CSparseGraphT<float, float, SparseMatrixT<float> >. The calculator is
// defined here because it takes any callable as sink; a row store other
// than the sparse graphs' plugs in by specialising dyadic::RowAccess, as the
// reachability graph does below.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "kelvra/algorithms/rank_edge.h"
#include "kelvra/measures/reachability.h"
#include "kelvra/ranking.h"
#include "kelvra/statistics/descriptive_statistics.h"

namespace kvr {
namespace graphmeasures {
namespace dyadic {

// How the calculator reads a row store: ascending walks over the stored
// entries of a row, and whether the store's values count (weighted) by
// default. The default fits every graph with edgesBegin/edgesEnd walkers
// whose positions give alter() and value() and whose flags say binary.
template <class G>
struct RowAccess {
    using Iterator = decltype(std::declval<const G&>().edgesBegin(0));
    static Iterator begin(const G& g, int row) { return g.edgesBegin(row); }
    static Iterator end(const G& g, int row) { return g.edgesEnd(row); }
    static int column(const Iterator& it) { return it.alter(); }
    static double value(const Iterator& it) { return static_cast<double>(it.value()); }
    static bool weightedByDefault(const G& g) { return !g.matrixProperties.binary; }
};

// The reachability graph's rows are plain sorted lists of node indices
// without values: every term counts 1 and the calculator starts unweighted.
// With b the reverse reachability, the dot product of rows i and v counts
// the nodes both i and v reach.
template <>
struct RowAccess<CReachabilityGraph> {
    using Iterator = CReachabilityGraph::EdgesConstIterator;
    static Iterator begin(const CReachabilityGraph& g, int row) { return g.edgesBegin(row); }
    static Iterator end(const CReachabilityGraph& g, int row) { return g.edgesEnd(row); }
    static int column(const Iterator& it) { return it->column; }
    static double value(const Iterator&) { return 1.0; }
    static bool weightedByDefault(const CReachabilityGraph&) { return false; }
};

// The dot product itself.
struct DefaultTransform {
    double operator()(int, int, double dot) const { return dot; }
};

// At most k edges (row, column, value), the largest values first; among
// equal values the one offered first is kept.
using EdgeContainer =
    kvr::rank::SortedContainerT<kvr::rank_edge::Edge<float>, std::greater<kvr::rank_edge::Edge<float> > >;

// Dot products of one row of `a` with the columns of `b` (b = transpose of a
// gives the rows of a), restricted to columns v <= row (v < row without the
// diagonal), so that every unordered pair is met once, from its larger
// index. The scratch is sized once to b's column count and cleared by
// walking the touched list. One calculator per thread.
template <class G, class Transform = DefaultTransform>
class DotProductCalculator {
public:
    using Access = RowAccess<G>;

    DotProductCalculator(const G& a_, const G& b_, const Transform& transform_)
        : a(&a_),
          b(&b_),
          weighted(Access::weightedByDefault(a_)),
          includeDiagonal(true),
          seen(static_cast<std::size_t>(b_.cols() > 0 ? b_.cols() : 0), false),
          sums(static_cast<std::size_t>(b_.cols() > 0 ? b_.cols() : 0), 0.0),
          transform(&transform_)
    {
        touched.reserve(sums.size());
    }

    // The number of columns touched for this row; their sums are in `sums`,
    // their order of first touch in `touched`. The scratch stays marked
    // until the sink form (or clear) releases it.
    unsigned compute(int row)
    {
        touched.clear();
        const auto endA = Access::end(*a, row);
        for (auto ia = Access::begin(*a, row); ia != endA; ++ia) {
            const int c = Access::column(ia);
            const double av = weighted ? Access::value(ia) : 1.0;
            const auto endB = Access::end(*b, c);
            for (auto ib = Access::begin(*b, c); ib != endB; ++ib) {
                const int v = Access::column(ib);
                if (v > row || (v == row && !includeDiagonal)) break;
                const double term = weighted ? av * Access::value(ib) : 1.0;
                const std::size_t sv = static_cast<std::size_t>(v);
                if (!seen[sv]) {
                    seen[sv] = true;
                    sums[sv] = term;
                    touched.push_back(v);
                } else {
                    sums[sv] += term;
                }
            }
        }
        return static_cast<unsigned>(touched.size());
    }

    // compute(row), then every touched column v in order of first touch is
    // handed to the sink with the transformed value, and the scratch is
    // released. The sink is an EdgeContainer or a callable (int row, int
    // column, double value).
    template <class Sink>
    void compute(int row, Sink&& sink)
    {
        compute(row);
        for (const int v : touched) {
            const double value = (*transform)(row, v, sums[static_cast<std::size_t>(v)]);
            if constexpr (std::is_same<std::decay_t<Sink>, EdgeContainer>::value)
                sink.add(kvr::rank_edge::Edge<float>(row, v, static_cast<float>(value)));
            else
                sink(row, v, value);
        }
        clear();
    }

    // compute(row), then callback(sums): a vector over b's columns holding
    // the row's dot products at the touched columns and 0 elsewhere; then
    // the scratch is released.
    template <class Callback>
    void compute_row(int row, Callback&& callback)
    {
        compute(row);
        callback(static_cast<const std::vector<double>&>(sums));
        clear();
    }

    // Releases the scratch of the last row.
    void clear()
    {
        for (const int v : touched) {
            seen[static_cast<std::size_t>(v)] = false;
            sums[static_cast<std::size_t>(v)] = 0.0;
        }
        touched.clear();
    }

    const G* a;
    const G* b;
    bool weighted;
    bool includeDiagonal;
    std::vector<bool> seen;
    std::vector<int> touched;
    std::vector<double> sums;
    const Transform* transform;
};

// Every v < row with x = the binary dot product of rows `row` and v (b the
// transpose of a), handed to the sink as by DotProductCalculator::compute.
template <class G, class Sink>
void binarize_dot_product(const G& a, const G& b, int row, Sink&& sink)
{
    const DefaultTransform transform;
    DotProductCalculator<G, DefaultTransform> calculator(a, b, transform);
    calculator.weighted = false;
    calculator.includeDiagonal = false;
    calculator.compute(row, std::forward<Sink>(sink));
}

namespace parallel {

// The k largest dot products of row pairs (v <= i, diagonal pairs
// included: a row's own sum of squares, or its row count unweighted) of a
// (b its transpose), as the undirected n x n graph `out` (resized; a kept
// pair (i, v) writes out(i, v) and out(v, i)). The rows are cut into
// lower-triangle slices over `threads` threads (0: one per processor); the
// result does not depend on the thread count (ties keep the pair met
// first in row order). False when a worker failed, `out` then untouched.
template <class G>
bool fold(const G& a, const G& b, unsigned int k, bool weighted, G& out, int threads = 0);

}  // namespace parallel
}  // namespace dyadic

namespace correlation {

// Per-node correlation measures, each n entries.
template <class T>
struct Result {
    std::vector<T> similarity;        // mean Jaccard similarity with the other rows
    std::vector<T> distinctiveness;   // mean fraction of columns on which it differs
    std::vector<T> expertise;         // (other row, column) ties it lacks over those it could lack
    std::vector<T> resemblance;       // mean fraction of columns on which it agrees
    std::vector<T> cosineSimilarity;  // mean binary cosine similarity

    void initialize(int n)
    {
        const std::size_t size = static_cast<std::size_t>(n > 0 ? n : 0);
        similarity.assign(size, T(0));
        distinctiveness.assign(size, T(0));
        expertise.assign(size, T(0));
        resemblance.assign(size, T(0));
        cosineSimilarity.assign(size, T(0));
    }
};

}  // namespace correlation

// The pairwise graphs: `out` becomes n x n with both node sets the input's
// source node set; always true.
// Jaccard x / (d_i + d_j - x), undirected, self-loops allowed, diagonal 1.
template <class G>
bool correlationSimilarity(const G& graph, G& out);
// Agreement (m + 2x - d_i - d_j) / m, undirected, self-loops, diagonal 1.
template <class G>
bool correlationResemblance(const G& graph, G& out);
// Difference (d_i + d_j - 2x) / m, undirected, no self-loops.
template <class G>
bool correlationDistinctiveness(const G& graph, G& out);
// out(i, j) = (d_j - x) / (m - d_i): of what i lacks, the share j has;
// directed reading, no self-loops (out's undirected flag is left alone).
template <class G>
bool correlationExpertise(const G& graph, G& out);

// Union-walk events gathering the sums of two rows (or graphs) for Pearson
// correlation; cells absent from one side count as 0.
template <class G1, class G2>
struct PearsonUnionHandler {
    CRunningStatistics first;
    CRunningStatistics second;
    double total = 0;  // sum of products

    template <class ItA, class ItB>
    void edgeInBoth(int, const ItA& a, const ItB& b)
    {
        const double x = static_cast<double>(a.value());
        const double y = static_cast<double>(b.value());
        first += x;
        second += y;
        total += x * y;
    }
    template <class It>
    void edgeInOnlyA(int, const It& a)
    {
        first += static_cast<double>(a.value());
    }
    template <class It>
    void edgeInOnlyB(int, const It& b)
    {
        second += static_cast<double>(b.value());
    }
};

// Pearson correlation of rows i and j over N = m - 1 (+1 with self-loops
// allowed) cells; the diagonal cell of a unimodal graph takes part only
// when self-loops are allowed. N = 0 gives 1; zero variance gives 0.
template <class G>
double pearsonCorrelation(const G& graph, int i, int j, PearsonUnionHandler<G, G>& handler);

// Pearson correlation of the cells of two graphs of equal shape (each
// undirected pair once when both are undirected); `cells` gets the cell
// count. No cells gives 1. Throws "pearsonCorrelation: input graphs must
// have the same dimension." for different shapes.
template <class G1, class G2>
double pearsonCorrelation(const G1& a, const G2& b, PearsonUnionHandler<G1, G2>& handler, double& cells);

// Row-by-row Pearson correlation.
template <class G>
class PearsonCorrelation {
public:
    // P becomes n x n with self-loops allowed, undirected when `symmetric`:
    // P(i, i) = 1, and for i < j P(i, j) (and P(j, i) when symmetric) the
    // correlation of rows i and j when it is not 0.
    void computeRowCorrelation(const G& graph, G& out) const;
    // n entries: the correlation of `row` with every row, itself included.
    void computeRowCorrelation(const G& graph, int row, std::vector<float>& out) const;

    bool symmetric = false;
};

}  // namespace graphmeasures

namespace parallel {
namespace graphmeasures {
namespace correlation {

// The per-node correlation measures of every row (see Result), the rows
// handed out one by one to `threads` threads (0: one per processor). False
// when a worker failed, `result` then untouched.
template <class G>
bool rows(const G& graph, kvr::graphmeasures::correlation::Result<float>& result, int threads = 0);

}  // namespace correlation
}  // namespace graphmeasures
}  // namespace parallel

namespace measures {

// Pearson correlation of two equally long vectors (population statistics);
// 0 for empty input or a constant vector. Throws "dotProduct: containers
// have different sizes" for different lengths.
double pearsonCorrelation(const std::vector<float>& x, const std::vector<float>& y);

}  // namespace measures
}  // namespace kvr

namespace kvr {
namespace graphclusters {
namespace dense_subgraphs {

// The cosine of two rows from their dot product and norms prepared by the
// caller (one per row): dot / (norm_i x norm_v), 0 when that product is 0.
class CosineSimilarityTransform {
public:
    explicit CosineSimilarityTransform(const std::vector<double>& norms_) : norms(norms_) {}
    double operator()(int row, int column, double dot) const
    {
        const double denominator =
            norms[static_cast<std::size_t>(row)] * norms[static_cast<std::size_t>(column)];
        return denominator == 0 ? 0.0 : dot / denominator;
    }

    const std::vector<double>& norms;
};

namespace parallel {

// The k largest row cosines of a (b gives column access to a's entries: a
// itself when a is symmetric, else its transpose) over row pairs (i, j),
// j < i (j <= i with includeDiagonal) that share a column: the dot product
// (weighted: summed products; else the number of shared columns) over
// norms[i] x norms[j]. The rows run on lower-triangle slices over
// threadCount threads; each thread keeps its slice's best k and the slices
// are merged in row order, so the pairs kept and their order (value
// descending; among equal values the order one thread meets them) are the
// same for every thread count. compute() throws a kvr_exception with the
// worker's message when a worker failed.
//
// Defined in the library for the sparse float graph and its bimodal matrix.
template <class G>
class RowCosineCalculator {
public:
    RowCosineCalculator(const G& a_, const G& b_, const std::vector<double>& norms_)
        : a(a_), b(b_), norms(norms_), result(1)
    {
    }

    void compute();

    const G& a;
    const G& b;
    const std::vector<double>& norms;
    unsigned int k = 0;
    bool weighted = false;
    bool includeDiagonal = false;
    int threadCount = 1;
    kvr::graphmeasures::dyadic::EdgeContainer result;
};

}  // namespace parallel
}  // namespace dense_subgraphs
}  // namespace graphclusters
}  // namespace kvr
