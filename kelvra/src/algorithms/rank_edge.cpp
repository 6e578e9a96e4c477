/*
 * Ranks the edges of a graph, or the cells of one matrix row or column, by value. Whole-graph
 * functions walk the edges through a visitor that meets an undirected edge once. The row and
 * column functions feed a sorted container chosen by the caller and work on sparse stores, dense
 * matrices and dense graphs through the small storeOf and storedValue overloads. The top-k
 * functions for matrices build on them with a container of limited size.
 */
#include "kelvra/algorithms/rank_edge.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace rank_edge {

namespace visitors = kvr::graphalgs::visitors;

namespace {

using SparseFloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SparseDoubleGraph = CSparseGraphT<double, double, SparseMatrixT<double> >;
using DenseDoubleGraph = CDenseGraphT<double, double>;

// The stored value of (row, col) of a sparse store when present.
template <class E>
bool storedValue(const SparseMatrixT<E>& m, int row, int col, E& value)
{
    // A negative position means that the cell is not stored; `value` is then left alone, so
    // callers must test the result first.
    const int pos = m.findIndexOfAlter(row, col);
    if (pos < 0) return false;
    value = m.edges.row(row).value(static_cast<std::size_t>(pos));
    return true;
}

// A nonzero cell of a dense matrix (a NaN counts).
template <class E>
bool storedValue(const DenseMatrixT<E>& m, int row, int col, E& value)
{
    const E& cell = m(row, col);
    if (cell == E(0)) return false;
    value = cell;
    return true;
}

// With the overload below, this lets the row and column functions accept a graph or a bare dense
// matrix through the same call.
template <class G>
const typename G::Store& storeOf(const G& graph)
{
    return graph;
}
template <class E>
const DenseMatrixT<E>& storeOf(const DenseMatrixT<E>& matrix)
{
    return matrix;
}

}  // namespace

template <class G>
void TailsContainer<G>::compute(const G& graph)
{
    // Both resets come before the walk, so computing again does not mix in edges of an earlier
    // graph.
    clear();
    statistics = CRunningStatistics();
    visitors::edges_if_symmetric_one_edge(graph, [this](int row, const auto& it) {
        add(row, it.alter(), static_cast<float>(it.value()));
    });
}

template <class G, class T>
bool getTopRankedEdge(const G& graph, Edge<T>& out)
{
    // The flag, not a starting value, marks the first edge, so negative values rank properly: -5
    // and -3 give -3. Without edges `out` stays unchanged.
    bool found = false;
    Edge<T> best;
    visitors::edges_if_symmetric_one_edge(graph, [&](int row, const auto& it) {
        const T value = static_cast<T>(it.value());
        // Strictly greater only, so the first of equal values stays.
        if (!found || value > best.value) {
            best = Edge<T>(row, it.alter(), value);
            found = true;
        }
    });
    if (found) out = best;
    return found;
}

template <class G, class C>
void populateSortedContainerRow(const G& graph, int row, C& container)
{
    using Item = typename C::value_type;
    using T = decltype(Item().value);
    const auto& m = storeOf(graph);
    for (auto it = m.edgesBegin(row), end = m.edgesEnd(row); it != end; ++it) {
        const T value = static_cast<T>(it.value());
        // NaN has no place in an ordering and an infinity would outrank each real value, so
        // neither enters the container.
        if (std::isfinite(value)) container.add(Item(row, it.alter(), value));
    }
}

template <class G, class C>
void populateSortedContainerColumn(const G& graph, int col, C& container)
{
    using Item = typename C::value_type;
    using T = decltype(Item().value);
    const auto& m = storeOf(graph);
    using Stored = typename std::decay_t<decltype(m)>::value_type;
    const int rows = m.rows();
    // Stores are laid out by row, so a column is collected by looking it up in each row. This
    // costs one lookup per row, even when the column is nearly empty.
    for (int r = 0; r < rows; ++r) {
        Stored value{};
        if (!storedValue(m, r, col, value)) continue;
        const T cell = static_cast<T>(value);
        if (std::isfinite(cell)) container.add(Item(r, col, cell));
    }
}

namespace {

template <bool ByRow>
std::vector<int> topCells(const DenseMatrixT<double>& matrix, int line, int k)
{
    // Must precede the cast to unsigned, where a k of -1 would turn into a huge capacity.
    if (k < 1) return {};
    kvr::rank::SortedContainerT<Edge<double>, std::greater<Edge<double> > > best(static_cast<unsigned int>(k));
    if (ByRow)
        populateSortedContainerRow(matrix, line, best);
    else
        populateSortedContainerColumn(matrix, line, best);
    std::vector<int> result;
    result.reserve(best.size());
    // The scanned line is fixed, so the other coordinate is returned, best first. Fewer than k
    // finite cells give a shorter list.
    for (const Edge<double>& e : best) result.push_back(ByRow ? e.col : e.row);
    return result;
}

}  // namespace

std::vector<int> getTopRankedAlters(const DenseMatrixT<double>& matrix, int row, int k)
{
    return topCells<true>(matrix, row, k);
}

std::vector<int> getTopRankedEgos(const DenseMatrixT<double>& matrix, int col, int k)
{
    return topCells<false>(matrix, col, k);
}

using FloatTop = kvr::rank::SortedContainerT<Edge<float>, std::greater<Edge<float> > >;
using DoubleTop = kvr::rank::SortedContainerT<Edge<double>, std::greater<Edge<double> > >;

template class TailsContainer<SparseFloatGraph>;
template class TailsContainer<SparseDoubleGraph>;
template bool getTopRankedEdge(const SparseFloatGraph& graph, Edge<float>& out);
template void populateSortedContainerRow(const SparseFloatGraph& graph, int row, FloatTop& container);
template void populateSortedContainerColumn(const SparseFloatGraph& graph, int col, FloatTop& container);
template void populateSortedContainerRow(const DenseMatrixT<double>& graph, int row, DoubleTop& container);
template void populateSortedContainerColumn(const DenseMatrixT<double>& graph, int col, DoubleTop& container);
template void populateSortedContainerRow(const DenseDoubleGraph& graph, int row, DoubleTop& container);
template void populateSortedContainerColumn(const DenseDoubleGraph& graph, int col, DoubleTop& container);

}  // namespace rank_edge
}  // namespace kvr
