#pragma once
// Edge visitors: the walks every graph algorithm reads graphs through.
//
// A visitor walks the stored entries of one graph (or of two graphs in step)
// row by row, rows ascending and each row in ascending column order, and
// hands each entry to a callback. What counts as an entry:
//  - sparse numeric store: every stored entry, an explicit zero included;
//  - sparse boolean store: every stored column, with the value true;
//  - dense matrix: every cell that is not zero (a NaN counts).
//
// Callbacks receive an entry iterator `it` with `it.alter()` (the column)
// and `it.value()` (the value; a reference for numeric stores). Through the
// mutable single-graph walk `edges(G&, ...)` the callback may assign
// `it.value()`; afterwards the walk removes the entry when its magnitude is
// below the machine epsilon of the value type, so a callback deletes an entry
// by setting it to 0. NOTE: a non-const graph selects that mutable walk and
// so loses its stored zeros; walk a graph you only read as const
// (std::as_const) to keep them.
//
// An EdgeFilter limits a walk to the lower triangle, the diagonal and the
// upper triangle of a square graph, so that an undirected graph (which
// stores both copies of every edge) can be walked once per edge. With
// `upper` off a row stops at its first entry at or beyond the diagonal.
//
// The walks are templates over the callback and are defined here; they cost
// one direct call per entry and allocate nothing.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/matrix_properties.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/model/union_edge_data.h"

namespace kvr {
namespace graphalgs {
namespace visitors {

// Visits every entry and tests nothing.
struct EmptyEdgeFilter {};

// Which regions of a square graph a walk visits: entries below the diagonal
// (column < row), on it, and above it.
template <class G>
struct EdgeFilter {
    bool lower = true;
    bool diagonal = true;
    bool upper = true;

    EdgeFilter() = default;
    EdgeFilter(bool lower_, bool diagonal_, bool upper_) : lower(lower_), diagonal(diagonal_), upper(upper_)
    {
    }

    // All true, except when the graph is unimodal and `rows` equals `cols`
    // (same indices in the same order): then `diagonal` follows the graph's
    // self-loop flag and, for an undirected graph, `upper` is
    // `bothDirections`. With bothDirections false an undirected graph is
    // seen once per edge, from its lower copy.
    EdgeFilter(const G& graph, const std::vector<int>& rows, const std::vector<int>& cols,
               bool bothDirections)
    {
        if (graph.unimodal() && rows == cols) {
            diagonal = graph.matrixProperties.diagonal;
            if (graph.matrixProperties.symmetric) upper = bothDirections;
        }
    }

    // For a unimodal graph: the lower triangle, the diagonal when self-loops
    // are allowed, the upper triangle only when directed. All true otherwise.
    static EdgeFilter symmetricOneEdge(const G& graph)
    {
        return symmetricOneEdge(graph, graph.matrixProperties);
    }
    // The same with the flags taken from `properties` and unimodality from
    // the graph.
    static EdgeFilter symmetricOneEdge(const G& graph, const matrix::Properties& properties)
    {
        if (!graph.unimodal()) return EdgeFilter();
        return EdgeFilter(true, properties.diagonal, !properties.symmetric);
    }

    bool accept(int row, int col) const { return col < row ? lower : (col == row ? diagonal : upper); }
};

namespace detail {

// ---- filters ------------------------------------------------------------------

inline bool accepts(const EmptyEdgeFilter&, int, int)
{
    return true;
}
template <class G>
bool accepts(const EdgeFilter<G>& filter, int row, int col)
{
    return filter.accept(row, col);
}

// True when nothing after (row, col) in the row can be accepted.
inline bool endsRow(const EmptyEdgeFilter&, int, int)
{
    return false;
}
template <class G>
bool endsRow(const EdgeFilter<G>& filter, int row, int col)
{
    return col >= row && !filter.upper;
}

// ---- values -------------------------------------------------------------------

inline double toDouble(float v)
{
    return v;
}
inline double toDouble(double v)
{
    return v;
}
inline double toDouble(unsigned int v)
{
    return v;
}
inline double toDouble(int v)
{
    return v;
}
inline double toDouble(bool v)
{
    return v ? 1.0 : 0.0;
}
inline double toDouble(const kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData& v)
{
    return v.value;
}

// ---- the store behind a graph --------------------------------------------------

template <class G, class = void>
struct StoreOf {
    using type = G;
};
template <class G>
struct StoreOf<G, std::void_t<typename G::Store> > {
    using type = typename G::Store;
};

template <class G>
const typename StoreOf<G>::type& store(const G& graph)
{
    return static_cast<const typename StoreOf<G>::type&>(graph);
}
template <class G>
typename StoreOf<G>::type& store(G& graph)
{
    return static_cast<typename StoreOf<G>::type&>(graph);
}

// ---- entry iterators of the record stores --------------------------------------

class BoolEntry {
public:
    using value_type = bool;
    BoolEntry(int row, const SparseMatrixT<bool>::Edge* edge) : row_(row), edge_(edge) {}
    int ego() const { return row_; }
    int alter() const { return edge_->column; }
    bool value() const { return true; }

private:
    int row_;
    const SparseMatrixT<bool>::Edge* edge_;
};

template <class E>
class RecordEntry {
public:
    using value_type = E;
    using Edge = typename SparseMatrixExT<E>::Edge;
    RecordEntry(int row, const Edge* edge) : row_(row), edge_(edge) {}
    int ego() const { return row_; }
    int alter() const { return edge_->column; }
    const E& value() const { return edge_->value; }

private:
    int row_;
    const Edge* edge_;
};

// ---- read-only row cursors -------------------------------------------------------
// Cursor(store, row); atEnd(); column(); iterator() (what callbacks get);
// advance().

template <class Store>
class ConstCursor;

template <class E>
class ConstCursor<SparseMatrixT<E> > {
public:
    using Iterator = typename SparseMatrixT<E>::EdgesConstIterator;
    ConstCursor(const SparseMatrixT<E>& m, int row)
        : it_(row, &m.edges.row(row), 0), size_(m.edges.row(row).size())
    {
    }
    bool atEnd() const { return it_.index >= size_; }
    int column() const { return it_.alter(); }
    const Iterator& iterator() const { return it_; }
    void advance() { ++it_; }

private:
    Iterator it_;
    std::uint64_t size_;
};

template <>
class ConstCursor<SparseMatrixT<bool> > {
public:
    using Iterator = BoolEntry;
    ConstCursor(const SparseMatrixT<bool>& m, int row)
        : row_(row),
          pos_(m.edges[static_cast<std::size_t>(row)].elements().data()),
          end_(pos_ + m.edges[static_cast<std::size_t>(row)].size())
    {
    }
    bool atEnd() const { return pos_ == end_; }
    int column() const { return pos_->column; }
    Iterator iterator() const { return Iterator(row_, pos_); }
    void advance() { ++pos_; }

private:
    int row_;
    const SparseMatrixT<bool>::Edge* pos_;
    const SparseMatrixT<bool>::Edge* end_;
};

template <class E>
class ConstCursor<SparseMatrixExT<E> > {
public:
    using Iterator = RecordEntry<E>;
    using Edge = typename SparseMatrixExT<E>::Edge;
    ConstCursor(const SparseMatrixExT<E>& m, int row)
        : row_(row),
          pos_(m.edges[static_cast<std::size_t>(row)].elements().data()),
          end_(pos_ + m.edges[static_cast<std::size_t>(row)].size())
    {
    }
    bool atEnd() const { return pos_ == end_; }
    int column() const { return pos_->column; }
    Iterator iterator() const { return Iterator(row_, pos_); }
    void advance() { ++pos_; }

private:
    int row_;
    const Edge* pos_;
    const Edge* end_;
};

template <class E>
class ConstCursor<DenseMatrixT<E> > {
public:
    using Iterator = typename DenseMatrixT<E>::EdgesConstIterator;
    ConstCursor(const DenseMatrixT<E>& m, int row) : it_(-1, row, &m.edges), cols_(m.cols())
    {
        it_.edge.next();
    }
    bool atEnd() const { return it_.edge.column >= cols_; }
    int column() const { return it_.edge.column; }
    const Iterator& iterator() const { return it_; }
    void advance() { it_.edge.next(); }

private:
    Iterator it_;
    int cols_;
};

template <class Store>
ConstCursor<Store> cursor(const Store& m, int row)
{
    return ConstCursor<Store>(m, row);
}

// ---- the walks ------------------------------------------------------------------

template <class Store, class Filter, class F>
void walkConst(const Store& m, Filter filter, F& f)
{
    const int rows = m.rows();
    for (int r = 0; r < rows; ++r) {
        for (auto c = cursor(m, r); !c.atEnd(); c.advance()) {
            const int col = c.column();
            if (accepts(filter, r, col)) f(r, c.iterator());
            if (endsRow(filter, r, col)) break;
        }
    }
}

// Whether a mutable walk removes the entry after the callback.
inline bool belowEpsilon(float v)
{
    return std::fabs(v) < std::numeric_limits<float>::epsilon();
}
inline bool belowEpsilon(double v)
{
    return std::fabs(v) < std::numeric_limits<double>::epsilon();
}
inline bool belowEpsilon(unsigned int v)
{
    return v == 0;
}
inline bool belowEpsilon(const kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData& v)
{
    return std::fabs(v.value) < std::numeric_limits<float>::epsilon();
}

template <class Filter, class F, class E>
void walkMutable(SparseMatrixT<E>& m, Filter filter, F& f)
{
    using Iterator = typename SparseMatrixT<E>::EdgesIterator;
    const int rows = m.rows();
    for (int r = 0; r < rows; ++r) {
        auto& row = m.edges.row(r);
        std::size_t i = 0;
        while (i < row.size()) {  // re-read: the callback or the pruning may shorten the row
            const int c = row.index(i);
            if (accepts(filter, r, c)) {
                Iterator it(r, &row, i);
                f(r, it);
            }
            const bool stop = endsRow(filter, r, c);
            if (belowEpsilon(row.value(i)))
                row.removeAt(i);  // the next entry moves into place i
            else
                ++i;
            if (stop) break;
        }
    }
}

template <class Filter, class F, class E>
void walkMutable(DenseMatrixT<E>& m, Filter filter, F& f)
{
    using Iterator = typename DenseMatrixT<E>::EdgesIterator;
    const int rows = m.rows();
    const int cols = m.cols();
    for (int r = 0; r < rows; ++r) {
        Iterator it(-1, r, &m.edges);
        it.edge.next();
        while (it.edge.column < cols) {
            const int c = it.edge.column;
            if (accepts(filter, r, c)) f(r, it);
            E& cell = m.edges(r, c);
            if (belowEpsilon(cell)) cell = E(0);
            if (endsRow(filter, r, c)) break;
            it.edge.column = c;  // the callback may not move the walk
            it.edge.next();
        }
    }
}

// Stores whose values cannot be rewritten (every entry reads true, or a
// record): the mutable walk is the read-only walk.
template <class Filter, class F>
void walkMutable(SparseMatrixT<bool>& m, Filter filter, F& f)
{
    walkConst(static_cast<const SparseMatrixT<bool>&>(m), filter, f);
}
template <class Filter, class F>
void walkMutable(DenseMatrixT<bool>& m, Filter filter, F& f)
{
    walkConst(static_cast<const DenseMatrixT<bool>&>(m), filter, f);
}
template <class Filter, class F, class E>
void walkMutable(SparseMatrixExT<E>& m, Filter filter, F& f)
{
    walkConst(static_cast<const SparseMatrixExT<E>&>(m), filter, f);
}

template <class GA, class GB>
void checkSameDimensions(const GA& a, const GB& b, const char* message)
{
    if (a.rows() != b.rows() || a.cols() != b.cols()) throw kvr_exception(message);
}

template <class GA, class GB>
void checkSameColumns(const GA& a, const GB& b, const char* message)
{
    if (a.cols() != b.cols()) throw kvr_exception(message);
}

// The first position at or after `from` whose column is not below `col`
// (cols[from] < col). Galloping: a sparse row against a long column list
// (a large component's own nodes) costs a few probes per entry instead of a
// step per listed column, and a dense row stays linear.
inline std::size_t skipBelow(const std::vector<int>& cols, std::size_t from, int col)
{
    const std::size_t n = cols.size();
    std::size_t low = from + 1, step = 1;
    while (low < n && cols[low] < col) {
        from = low;
        low = from + (step *= 2);
    }
    if (low > n) low = n;
    return static_cast<std::size_t>(std::lower_bound(cols.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                                                     cols.begin() + static_cast<std::ptrdiff_t>(low), col) -
                                    cols.begin());
}

// The indexed walk: each listed row merged with the ascending column list;
// `hit(i, j, r, iterator)` for every accepted match.
template <class G, class Filter, class Hit>
void walkIndexed(const G& graph, Filter filter, const std::vector<int>& rows, const std::vector<int>& cols,
                 Hit&& hit)
{
    const auto& m = store(graph);
    const std::size_t nCols = cols.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = rows[i];
        assert(r >= 0 && r < m.rows());
        auto c = cursor(m, r);
        std::size_t j = 0;
        while (!c.atEnd() && j < nCols) {
            const int col = c.column();
            const int want = cols[j];
            if (col < want) {
                c.advance();
            } else if (want < col) {
                j = skipBelow(cols, j, col);
            } else {
                if (accepts(filter, r, col)) hit(static_cast<int>(i), static_cast<int>(j), r, c.iterator());
                if (endsRow(filter, r, col)) break;
                c.advance();
                ++j;
            }
        }
    }
}

}  // namespace detail

// ---- single graph ----------------------------------------------------------------

// Read-only walk: f(int row, iterator) for every entry the filter accepts.
template <class G, class Filter, class F>
void edges(const G& graph, Filter filter, F&& f)
{
    detail::walkConst(detail::store(graph), filter, f);
}

// Mutable walk: f(int row, iterator) may assign it.value() (numeric stores);
// every walked entry whose magnitude is then below the epsilon of the value
// type (float, double; zero for unsigned) is removed. Boolean stores are
// walked as by the read-only walk.
template <class G, class Filter, class F>
void edges(G& graph, Filter filter, F&& f)
{
    detail::walkMutable(detail::store(graph), filter, f);
}

// Each edge of an undirected unimodal graph once (lower copy), the diagonal
// only with self-loops allowed; a directed unimodal graph whole (diagonal as
// allowed); any other graph whole.
template <class G, class F>
void edges_if_symmetric_one_edge(const G& graph, F&& f)
{
    edges(graph, EdgeFilter<G>::symmetricOneEdge(graph), std::forward<F>(f));
}

// ---- two graphs --------------------------------------------------------------------

// Union walk of row rowA of A and row rowB of B: in column order,
// handler.edgeInOnlyA(rowA, itA), handler.edgeInOnlyB(rowB, itB) or
// handler.edgeInBoth(rowA, itA, itB). Each entry is filtered against its own
// row; an in-both event needs both entries accepted.
template <class GA, class GB, class Filter, class H>
void edges_union(const GA& a, int rowA, const GB& b, int rowB, Filter filter, H& handler)
{
    assert(rowA >= 0 && rowA < a.rows() && rowB >= 0 && rowB < b.rows());
    auto ca = detail::cursor(detail::store(a), rowA);
    auto cb = detail::cursor(detail::store(b), rowB);
    bool doneA = ca.atEnd();
    bool doneB = cb.atEnd();
    while (!doneA && !doneB) {
        const int colA = ca.column();
        const int colB = cb.column();
        if (colA < colB) {
            if (detail::accepts(filter, rowA, colA)) handler.edgeInOnlyA(rowA, ca.iterator());
            doneA = detail::endsRow(filter, rowA, colA);
            ca.advance();
        } else if (colB < colA) {
            if (detail::accepts(filter, rowB, colB)) handler.edgeInOnlyB(rowB, cb.iterator());
            doneB = detail::endsRow(filter, rowB, colB);
            cb.advance();
        } else {
            if (detail::accepts(filter, rowA, colA) && detail::accepts(filter, rowB, colB))
                handler.edgeInBoth(rowA, ca.iterator(), cb.iterator());
            doneA = detail::endsRow(filter, rowA, colA);
            doneB = detail::endsRow(filter, rowB, colB);
            ca.advance();
            cb.advance();
        }
        doneA = doneA || ca.atEnd();
        doneB = doneB || cb.atEnd();
    }
    for (; !doneA && !ca.atEnd(); ca.advance()) {
        const int col = ca.column();
        if (detail::accepts(filter, rowA, col)) handler.edgeInOnlyA(rowA, ca.iterator());
        if (detail::endsRow(filter, rowA, col)) break;
    }
    for (; !doneB && !cb.atEnd(); cb.advance()) {
        const int col = cb.column();
        if (detail::accepts(filter, rowB, col)) handler.edgeInOnlyB(rowB, cb.iterator());
        if (detail::endsRow(filter, rowB, col)) break;
    }
}

// The row union walk on every row i of A and B (same dimensions required).
template <class GA, class GB, class Filter, class H>
void edges_union(const GA& a, const GB& b, Filter filter, H& handler)
{
    detail::checkSameDimensions(a, b, "edges_union: Graphs must have the same dimensions.");
    const int rows = a.rows();
    for (int r = 0; r < rows; ++r) edges_union(a, r, b, r, filter, handler);
}

// The whole-graph union walk with the symmetric-one-edge filter built from
// `properties` (flags) and A (unimodality).
template <class GA, class GB, class H>
void edges_union_if_symmetric_one_edge(const GA& a, const GB& b, const matrix::Properties& properties,
                                       H& handler)
{
    edges_union(a, b, EdgeFilter<GA>::symmetricOneEdge(a, properties), handler);
}

// f(int row, itA, itB) for every position stored in both graphs.
template <class GA, class GB, class F>
void edges_intersection(const GA& a, const GB& b, F&& f)
{
    detail::checkSameDimensions(a, b, "edges_intersection: graphs must have the same dimensions.");
    const auto& ma = detail::store(a);
    const auto& mb = detail::store(b);
    const int rows = ma.rows();
    for (int r = 0; r < rows; ++r) {
        auto ca = detail::cursor(ma, r);
        auto cb = detail::cursor(mb, r);
        while (!ca.atEnd() && !cb.atEnd()) {
            const int colA = ca.column();
            const int colB = cb.column();
            if (colA < colB) {
                ca.advance();
            } else if (colB < colA) {
                cb.advance();
            } else {
                f(r, ca.iterator(), cb.iterator());
                ca.advance();
                cb.advance();
            }
        }
    }
}

// f(itA) for every column of row rowA of A that row rowB of B lacks.
template <class GA, class GB, class F>
void edges_difference(const GA& a, int rowA, const GB& b, int rowB, F&& f)
{
    detail::checkSameColumns(a, b, "edges_difference: graphs must have the same number of columns.");
    auto ca = detail::cursor(detail::store(a), rowA);
    auto cb = detail::cursor(detail::store(b), rowB);
    while (!ca.atEnd()) {
        if (cb.atEnd() || ca.column() < cb.column()) {
            f(ca.iterator());
            ca.advance();
        } else if (cb.column() < ca.column()) {
            cb.advance();
        } else {
            ca.advance();
            cb.advance();
        }
    }
}

// f(itA, itB) for every column stored in both rows.
template <class GA, class GB, class F>
void edges_same_alter(const GA& a, int rowA, const GB& b, int rowB, F&& f)
{
    detail::checkSameColumns(a, b, "edges_same_alter: input graphs must have the same number of columns.");
    auto ca = detail::cursor(detail::store(a), rowA);
    auto cb = detail::cursor(detail::store(b), rowB);
    while (!ca.atEnd() && !cb.atEnd()) {
        const int colA = ca.column();
        const int colB = cb.column();
        if (colA < colB) {
            ca.advance();
        } else if (colB < colA) {
            cb.advance();
        } else {
            f(ca.iterator(), cb.iterator());
            ca.advance();
            cb.advance();
        }
    }
}

// ---- indexed walks ------------------------------------------------------------------
// `rows` in any order (a row listed twice is walked twice); `cols` ascending
// without repeats. Indices must lie within the graph.

// f(int row, iterator): the graph's own row and entry.
template <class G, class Filter, class F>
void edges_input_indexed(const G& graph, Filter filter, const std::vector<int>& rows,
                         const std::vector<int>& cols, F&& f)
{
    detail::walkIndexed(graph, filter, rows, cols, [&f](int, int, int r, const auto& it) { f(r, it); });
}

// f(int i, int j, value): the positions of the row in `rows` and of the
// column in `cols`.
template <class G, class Filter, class F>
void edges_output_indexed(const G& graph, Filter filter, const std::vector<int>& rows,
                          const std::vector<int>& cols, F&& f)
{
    detail::walkIndexed(graph, filter, rows, cols,
                        [&f](int i, int j, int, const auto& it) { f(i, j, it.value()); });
}

// ---- distance handlers ----------------------------------------------------------------

// Counts of the union walk; values are not looked at.
template <class GA, class GB>
struct HammingDistanceEvents {
    double differences = 0;
    double countA = 0;
    double countB = 0;

    template <class It>
    void edgeInOnlyA(int, const It&)
    {
        differences += 1;
        countA += 1;
    }
    template <class It>
    void edgeInOnlyB(int, const It&)
    {
        differences += 1;
        countB += 1;
    }
    template <class ItA, class ItB>
    void edgeInBoth(int, const ItA&, const ItB&)
    {
        countA += 1;
        countB += 1;
    }
};

// Sums of squares of the union walk, values widened to double.
template <class GA, class GB>
struct EuclideanDistanceEvents {
    double sumSquaredDifferences = 0;
    double sumSquaresA = 0;
    double sumSquaresB = 0;

    template <class It>
    void edgeInOnlyA(int, const It& itA)
    {
        const double a = detail::toDouble(itA.value());
        sumSquaredDifferences += a * a;
        sumSquaresA += a * a;
    }
    template <class It>
    void edgeInOnlyB(int, const It& itB)
    {
        const double b = detail::toDouble(itB.value());
        sumSquaredDifferences += b * b;
        sumSquaresB += b * b;
    }
    template <class ItA, class ItB>
    void edgeInBoth(int, const ItA& itA, const ItB& itB)
    {
        const double a = detail::toDouble(itA.value());
        const double b = detail::toDouble(itB.value());
        sumSquaredDifferences += (a - b) * (a - b);
        sumSquaresA += a * a;
        sumSquaresB += b * b;
    }
};

}  // namespace visitors
}  // namespace graphalgs
}  // namespace kvr
