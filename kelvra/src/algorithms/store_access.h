#pragma once
// Library-internal: the few store operations the graph algorithms need,
// written once for the sparse and dense stores.

#include <cstddef>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_matrix.h"

namespace kvr {
namespace graphalgs {
namespace store_access {

// rows x cols without entries; flags untouched.
template <class E>
void reset(SparseMatrixT<E>& m, int rows, int cols)
{
    m.resize(rows, cols, 0);
}
inline void reset(SparseMatrixT<bool>& m, int rows, int cols)
{
    m.resize(rows, cols, 0);
}
template <class E>
void reset(DenseMatrixT<E>& m, int rows, int cols)
{
    m.resize(rows, cols);
}
inline void reset(DenseMatrixT<bool>& m, int rows, int cols)
{
    m.zeros(rows, cols);
}

// The graph's store emptied to rows x cols.
template <class G>
void resetGraph(G& graph, int rows, int cols)
{
    reset(visitors::detail::store(graph), rows, cols);
}

// True when the store holds an edge at (row, col) (a sparse stored entry,
// zero included; a dense nonzero cell); its value goes to `value`.
template <class E>
bool lookup(const SparseMatrixT<E>& m, int row, int col, E& value)
{
    const auto& r = m.edges.row(row);
    const std::ptrdiff_t pos = r.find(col);
    if (pos < 0) return false;
    value = r.value(static_cast<std::size_t>(pos));
    return true;
}
inline bool lookup(const SparseMatrixT<bool>& m, int row, int col, bool& value)
{
    value = true;
    return m.isEdge(row, col);
}
template <class E>
bool lookup(const DenseMatrixT<E>& m, int row, int col, E& value)
{
    value = m.edges(row, col);
    return !(value == E(0));
}
inline bool lookup(const DenseMatrixT<bool>& m, int row, int col, bool& value)
{
    value = m.edges.get(row, col);
    return value;
}

template <class G>
using StoreOf = typename visitors::detail::StoreOf<G>::type;

template <class G>
using ValueOf = typename StoreOf<G>::value_type;

}  // namespace store_access
}  // namespace graphalgs
}  // namespace kvr
