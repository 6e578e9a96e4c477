// Row and column sums: one pass over the stored entries (sparse) or the
// cells (dense), each output entry written in place.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "kelvra/algebra/matrix_algebra.h"

namespace matrix {

namespace {

// A value stored into an output entry. Integers truncate toward zero and
// saturate at their range (a NaN gives 0): a plain conversion of a value
// out of range is undefined.
template <class T, class V>
T store(V v)
{
    if constexpr (std::is_integral_v<T>) {
        const double d = static_cast<double>(v);
        if (std::isnan(d))
            return T(0);
        if (d <= static_cast<double>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        if (d >= static_cast<double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return static_cast<T>(d);
    } else {
        return static_cast<T>(v);
    }
}

// Adds one weight into an output entry: in the wider of the two types for
// colsum, after truncating the weight for rowcolsum into an integer.
template <class T, class W>
void addTruncatingSum(T& entry, W w)
{
    entry = store<T>(entry + w);
}

template <class T, class W>
void addTruncatedWeight(T& entry, W w)
{
    if constexpr (std::is_integral_v<T>)
        entry = store<T>(static_cast<std::int64_t>(entry) + static_cast<std::int64_t>(store<std::int64_t>(w)));
    else
        entry = static_cast<T>(entry + w);
}

// Calls f(r, c, w) for every edge of g in row-major order, skipping the
// diagonal unless the flag is set; w is the value when weighted, else 1.
template <class E, class F>
void forEachWeightedEdge(const SparseMatrixT<E>& g, bool weighted, F&& f)
{
    const bool diagonal = g.matrixProperties.diagonal;
    for (int r = 0; r < g.rows(); ++r) {
        const auto& row = g.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int c = row.index(k);
            if (c == r && !diagonal)
                continue;
            f(r, c, weighted ? row.value(k) : E(1));
        }
    }
}

template <class F>
void forEachWeightedEdge(const SparseMatrixT<bool>& g, bool, F&& f)
{
    const bool diagonal = g.matrixProperties.diagonal;
    for (int r = 0; r < g.rows(); ++r)
        for (const auto& e : g.edges[static_cast<std::size_t>(r)]) {
            if (e.column == r && !diagonal)
                continue;
            f(r, e.column, 1.0f);
        }
}

// Dense edges are the nonzero cells. The cells are walked down each column
// (their storage order); every output entry still receives its additions
// in row-major order.
template <class E, class F>
void forEachWeightedEdge(const DenseMatrixT<E>& g, bool weighted, F&& f)
{
    const bool diagonal = g.matrixProperties.diagonal;
    for (int c = 0; c < g.cols(); ++c)
        for (int r = 0; r < g.rows(); ++r) {
            const E v = g.edges(r, c);
            if (v == E(0) || (c == r && !diagonal))
                continue;
            f(r, c, weighted ? v : E(1));
        }
}

// One row's entry for rowsum: the store's own sum or count; a boolean
// store always counts.
template <class M>
double rowValue(const M& g, int r, bool weighted)
{
    return weighted ? static_cast<double>(g.edgeSum(r)) : static_cast<double>(g.edgeCount(r));
}

double rowValue(const SparseMatrixT<bool>& g, int r, bool)
{
    return static_cast<double>(g.edgeCount(r));
}

template <class M, class T>
void rowsumOf(const M& g, bool weighted, std::vector<T>& rows)
{
    rows.assign(static_cast<std::size_t>(g.rows()), T(0));
    for (int r = 0; r < g.rows(); ++r)
        rows[static_cast<std::size_t>(r)] = store<T>(rowValue(g, r, weighted));
}

template <class M, class T>
void colsumOf(const M& g, bool weighted, std::vector<T>& cols)
{
    cols.assign(static_cast<std::size_t>(g.cols()), T(0));
    forEachWeightedEdge(g, weighted, [&](int, int c, auto w) { addTruncatingSum(cols[static_cast<std::size_t>(c)], w); });
}

template <class M, class T>
void rowcolsumOf(const M& g, bool weighted, std::vector<T>& rows, std::vector<T>& cols)
{
    rows.assign(static_cast<std::size_t>(g.rows()), T(0));
    cols.assign(static_cast<std::size_t>(g.cols()), T(0));
    forEachWeightedEdge(g, weighted, [&](int r, int c, auto w) {
        addTruncatedWeight(rows[static_cast<std::size_t>(r)], w);
        addTruncatedWeight(cols[static_cast<std::size_t>(c)], w);
    });
}

}  // namespace

template <class E, class T>
void rowsum(const SparseMatrixT<E>& g, bool weighted, std::vector<T>& rows)
{
    rowsumOf(g, weighted, rows);
}

template <class E, class T>
void rowsum(const DenseMatrixT<E>& g, bool weighted, std::vector<T>& rows)
{
    rowsumOf(g, weighted, rows);
}

template <class E, class T>
void colsum(const SparseMatrixT<E>& g, bool weighted, std::vector<T>& cols)
{
    colsumOf(g, weighted, cols);
}

template <class E, class T>
void colsum(const DenseMatrixT<E>& g, bool weighted, std::vector<T>& cols)
{
    colsumOf(g, weighted, cols);
}

template <class E, class T>
void rowcolsum(const SparseMatrixT<E>& g, bool weighted, std::vector<T>& rows, std::vector<T>& cols)
{
    rowcolsumOf(g, weighted, rows, cols);
}

template <class E, class T>
void rowcolsum(const DenseMatrixT<E>& g, bool weighted, std::vector<T>& rows, std::vector<T>& cols)
{
    rowcolsumOf(g, weighted, rows, cols);
}

template void rowsum<float, unsigned int>(const SparseMatrixT<float>&, bool, std::vector<unsigned int>&);
template void rowsum<float, float>(const SparseMatrixT<float>&, bool, std::vector<float>&);
template void rowsum<float, double>(const SparseMatrixT<float>&, bool, std::vector<double>&);
template void rowsum<double, double>(const SparseMatrixT<double>&, bool, std::vector<double>&);
template void rowsum<bool, float>(const SparseMatrixT<bool>&, bool, std::vector<float>&);
template void rowsum<bool, double>(const SparseMatrixT<bool>&, bool, std::vector<double>&);
template void rowsum<float, float>(const DenseMatrixT<float>&, bool, std::vector<float>&);

template void colsum<float, unsigned int>(const SparseMatrixT<float>&, bool, std::vector<unsigned int>&);
template void colsum<float, float>(const SparseMatrixT<float>&, bool, std::vector<float>&);
template void colsum<float, double>(const SparseMatrixT<float>&, bool, std::vector<double>&);
template void colsum<bool, float>(const SparseMatrixT<bool>&, bool, std::vector<float>&);
template void colsum<bool, double>(const SparseMatrixT<bool>&, bool, std::vector<double>&);
template void colsum<float, float>(const DenseMatrixT<float>&, bool, std::vector<float>&);
template void colsum<double, float>(const DenseMatrixT<double>&, bool, std::vector<float>&);

template void rowcolsum<float, unsigned int>(const SparseMatrixT<float>&, bool, std::vector<unsigned int>&,
                                             std::vector<unsigned int>&);
template void rowcolsum<float, int>(const SparseMatrixT<float>&, bool, std::vector<int>&, std::vector<int>&);
template void rowcolsum<float, float>(const SparseMatrixT<float>&, bool, std::vector<float>&, std::vector<float>&);
template void rowcolsum<float, double>(const SparseMatrixT<float>&, bool, std::vector<double>&,
                                       std::vector<double>&);
template void rowcolsum<double, double>(const SparseMatrixT<double>&, bool, std::vector<double>&,
                                        std::vector<double>&);
template void rowcolsum<bool, float>(const SparseMatrixT<bool>&, bool, std::vector<float>&, std::vector<float>&);
template void rowcolsum<bool, double>(const SparseMatrixT<bool>&, bool, std::vector<double>&, std::vector<double>&);
template void rowcolsum<float, float>(const DenseMatrixT<float>&, bool, std::vector<float>&, std::vector<float>&);
template void rowcolsum<double, double>(const DenseMatrixT<double>&, bool, std::vector<double>&,
                                        std::vector<double>&);

}  // namespace matrix
