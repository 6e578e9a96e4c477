#pragma once
// Column patterns shared by the matrix products: read-only row views of the
// stores, a compressed pattern for operands that are read by column (built
// once, by transposition), and the row-by-row pattern product whose cost
// follows the entries that meet.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_matrix.h"

namespace matrix {
namespace detail {

inline void checkRowIndex(int row, int rows)
{
    if (row < 0 || row >= rows)
        throw kvr_exception("Row index out of range: " + std::to_string(row) + " (rows: " + std::to_string(rows) +
                            ").");
}

// --- Row views. Each gives rows(), cols() and forEach(r, f), which calls
// f(column, value) for the row's entries in ascending column order.

template <class E>
struct ValuedRows {
    const SparseMatrixT<E>& m;
    int rows() const { return m.rows(); }
    int cols() const { return m.cols(); }
    template <class F>
    void forEach(int r, F&& f) const
    {
        const auto& row = m.edges.row(r);
        const std::size_t n = row.size();
        const int* idx = row.indexPtr();
        const E* val = row.valuePtr();
        for (std::size_t k = 0; k < n; ++k)
            f(idx[k], val[k]);
    }
};

struct BoolRows {
    const SparseMatrixT<bool>& m;
    int rows() const { return m.rows(); }
    int cols() const { return m.cols(); }
    template <class F>
    void forEach(int r, F&& f) const
    {
        for (const auto& e : m.edges[static_cast<std::size_t>(r)])
            f(e.column, true);
    }
};

struct BitRows {
    const DenseMatrixT<bool>& m;
    int rows() const { return m.rows(); }
    int cols() const { return m.cols(); }
    template <class F>
    void forEach(int r, F&& f) const
    {
        for (auto it = m.edgesBegin(r), end = m.edgesEnd(r); it != end; ++it)
            f(it.alter(), true);
    }
};

// A compressed column pattern: row r holds index[start[r] .. start[r + 1]),
// ascending.
struct Pattern {
    int rowCount = 0;
    int colCount = 0;
    std::vector<std::size_t> start;
    std::vector<int> index;

    int rows() const { return rowCount; }
    int cols() const { return colCount; }
    template <class F>
    void forEach(int r, F&& f) const
    {
        const std::size_t end = start[static_cast<std::size_t>(r) + 1];
        for (std::size_t p = start[static_cast<std::size_t>(r)]; p < end; ++p)
            f(index[p], true);
    }
};

struct KeepStored {
    template <class V>
    bool operator()(const V&) const
    {
        return true;
    }
};

struct KeepNonzero {
    template <class V>
    bool operator()(const V& v) const
    {
        return !(v == V(0));  // a NaN is kept
    }
};

// The pattern of the kept entries of `src`, row by row.
template <class Rows, class Keep>
Pattern rowPattern(const Rows& src, Keep keep)
{
    Pattern p;
    p.rowCount = src.rows();
    p.colCount = src.cols();
    p.start.assign(static_cast<std::size_t>(p.rowCount) + 1, 0);
    for (int r = 0; r < p.rowCount; ++r) {
        src.forEach(r, [&](int c, const auto& v) {
            if (keep(v))
                p.index.push_back(c);
        });
        p.start[static_cast<std::size_t>(r) + 1] = p.index.size();
    }
    return p;
}

// The pattern of the kept entries of `src` transposed: row c lists, in
// ascending order, the rows of `src` holding a kept entry in column c.
template <class Rows, class Keep>
Pattern transposedPattern(const Rows& src, Keep keep)
{
    Pattern p;
    p.rowCount = src.cols();
    p.colCount = src.rows();
    p.start.assign(static_cast<std::size_t>(p.rowCount) + 1, 0);
    for (int r = 0; r < src.rows(); ++r)
        src.forEach(r, [&](int c, const auto& v) {
            if (keep(v))
                ++p.start[static_cast<std::size_t>(c) + 1];
        });
    for (std::size_t c = 0; c < static_cast<std::size_t>(p.rowCount); ++c)
        p.start[c + 1] += p.start[c];
    p.index.resize(p.start.back());
    std::vector<std::size_t> next(p.start.begin(), p.start.end() - 1);
    for (int r = 0; r < src.rows(); ++r)
        src.forEach(r, [&](int c, const auto& v) {
            if (keep(v))
                p.index[next[static_cast<std::size_t>(c)]++] = r;
        });
    return p;
}

struct NoSkip {
    bool operator()(int, int) const { return false; }
};

// Calls hit(i, j) for every i, k, j with k in row i of `left` and j in row
// k of `right` (j may repeat within a row). For results whose cells are set
// idempotently (bits).
template <class Left, class Right, class Hit>
void forEachProductHit(const Left& left, const Right& right, Hit&& hit)
{
    for (int i = 0; i < left.rows(); ++i)
        left.forEach(i, [&](int k, const auto&) { right.forEach(k, [&](int j, const auto&) { hit(i, j); }); });
}

// Row-by-row pattern product with counts. For each row i of `left`:
// count[j] := the number of k in row i of `left` (unless skipLeft(i, k))
// with j in row k of `right` (unless skipRight(k, j)); then
// emitRow(i, columns, count) is called with the columns of a positive count
// in ascending order. `resultCols` is the column count of the result.
template <class Left, class Right, class SkipLeft, class SkipRight, class EmitRow>
void patternProduct(const Left& left, const Right& right, int resultCols, SkipLeft skipLeft, SkipRight skipRight,
                    EmitRow&& emitRow)
{
    std::vector<int> count(static_cast<std::size_t>(resultCols), 0);
    // The columns reached in the current row, also as bits: a row that
    // reaches many columns is put in order by one scan of the bit words
    // instead of a sort.
    const std::size_t words = (static_cast<std::size_t>(resultCols) + 63) / 64;
    std::vector<std::uint64_t> reached(words, 0);
    std::vector<int> touched;
    for (int i = 0; i < left.rows(); ++i) {
        touched.clear();
        left.forEach(i, [&](int k, const auto&) {
            if (skipLeft(i, k))
                return;
            right.forEach(k, [&](int j, const auto&) {
                if (skipRight(k, j))
                    return;
                if (count[static_cast<std::size_t>(j)]++ == 0) {
                    touched.push_back(j);
                    reached[static_cast<std::size_t>(j) >> 6] |= std::uint64_t(1) << (j & 63);
                }
            });
        });
        const std::size_t n = touched.size();
        std::size_t sortCost = 0;
        for (std::size_t m = n; m > 1; m >>= 1)
            sortCost += n;
        if (sortCost > words) {
            touched.clear();
            for (std::size_t w = 0; w < words; ++w) {
                for (std::uint64_t bits = reached[w]; bits != 0; bits &= bits - 1)
                    touched.push_back(static_cast<int>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
                reached[w] = 0;
            }
        } else {
            std::sort(touched.begin(), touched.end());
            for (int j : touched)
                reached[static_cast<std::size_t>(j) >> 6] = 0;
        }
        emitRow(i, touched, count);
        for (int j : touched)
            count[static_cast<std::size_t>(j)] = 0;
    }
}

}  // namespace detail
}  // namespace matrix
