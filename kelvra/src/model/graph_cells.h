#pragma once
// Library-internal: one view of the cells of every graph store, so that the
// graph conversions, node removal and the text and DL writers are written
// once for all thirteen graph classes.
//
// Cells<Store>::forEachEdge(store, row, f) calls f(column, value) for every
// edge of the row in ascending column order: each stored entry of a sparse
// store (stored zeros included; a boolean store's columns with the value
// true), each nonzero cell of a dense matrix (a NaN counts).
//
// Cells<Store>::reset(store, rows, cols) makes the store rows x cols without
// edges, leaving its flags alone; Cells<Store>::put(store, row, col, value)
// stores a cell whose column lies above every column already stored in that
// row, converting the value to the store's type. A boolean target stores
// only values that are not zero.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <ios>
#include <ostream>
#include <system_error>
#include <type_traits>

#include "kelvra/model/attribute_edge.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/model/union_edge_data.h"

namespace kvr {
namespace graph_cells {

using UnionEdgeData = kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

// ---- values as numbers ----------------------------------------------------

inline double toNumber(float v)
{
    return v;
}
inline double toNumber(double v)
{
    return v;
}
inline double toNumber(unsigned int v)
{
    return v;
}
inline double toNumber(int v)
{
    return v;
}
inline double toNumber(bool v)
{
    return v ? 1.0 : 0.0;
}
inline double toNumber(const UnionEdgeData& v)
{
    return v.value;
}
template <class T>
double toNumber(const CAttributeEdge<T>& v)
{
    return static_cast<double>(v.value);
}

// An edge of a dense matrix: not zero, a NaN counting as not zero.
template <class T>
bool isNonZero(const T& v)
{
    return !(v == T(0));
}
inline bool isNonZero(bool v)
{
    return v;
}
inline bool isNonZero(const UnionEdgeData& v)
{
    return !kvr::union_network::node_and_edge_count_cumulative::isZero(v);
}
template <class T>
bool isNonZero(const CAttributeEdge<T>& v)
{
    return !(v.value == T(0));
}

// Truncation toward zero into an integer range; NaN gives 0 and values
// beyond the range stop at its ends, so no conversion is undefined.
inline std::int64_t truncateToInt64(double x)
{
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

template <class To>
struct FromNumber {
    static To of(double x) { return static_cast<To>(x); }
};
template <>
struct FromNumber<unsigned int> {
    // The low 32 bits of the truncated value, as the file readers do.
    static unsigned int of(double x)
    {
        return static_cast<unsigned int>(static_cast<std::uint64_t>(truncateToInt64(x)));
    }
};
template <>
struct FromNumber<int> {
    // Truncated and held within the int range.
    static int of(double x)
    {
        const std::int64_t v = truncateToInt64(x);
        const std::int64_t lo = std::numeric_limits<int>::min();
        const std::int64_t hi = std::numeric_limits<int>::max();
        return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
    }
};
template <>
struct FromNumber<UnionEdgeData> {
    static UnionEdgeData of(double x) { return UnionEdgeData(static_cast<float>(x)); }
};
template <>
struct FromNumber<CAttributeEdge<int> > {
    static CAttributeEdge<int> of(double x)
    {
        const std::int64_t v = truncateToInt64(x);
        const std::int64_t lo = std::numeric_limits<int>::min();
        const std::int64_t hi = std::numeric_limits<int>::max();
        return CAttributeEdge<int>(static_cast<int>(v < lo ? lo : (v > hi ? hi : v)));
    }
};
template <>
struct FromNumber<CAttributeEdge<float> > {
    static CAttributeEdge<float> of(double x) { return CAttributeEdge<float>(static_cast<float>(x)); }
};

// A value of another type converted to To; a value of the same type is
// copied whole (an attributed edge keeps its attributes).
template <class To, class From>
To convert(const From& v)
{
    if constexpr (std::is_same<To, From>::value)
        return v;
    else
        return FromNumber<To>::of(toNumber(v));
}

// ---- cell text --------------------------------------------------------------

// Whether a finite floating-point value in the stream's default notation
// may be formatted with std::to_chars: it gives printf's "%.*g" characters,
// which is what the stream itself writes when no flag, width or locale of
// its own changes them, and costs a fraction of the stream's conversion
// (a node-level measure file is one value a line).
inline bool plainFloatCells(std::ostream& out)
{
    constexpr std::ios_base::fmtflags styled = std::ios_base::floatfield | std::ios_base::showpoint |
                                               std::ios_base::showpos | std::ios_base::uppercase;
    return (out.flags() & styled) == 0 && out.width() == 0 && out.getloc() == std::locale::classic();
}

// Cell values written to one stream with the stream's formatting for their
// type, booleans as 1 or 0. Whether std::to_chars may stand in for the
// stream is decided once, when the writer is made: the flags and locale of
// the stream do not change while a graph is written.
class CellText {
public:
    explicit CellText(std::ostream& out) : out_(out), plain_(plainFloatCells(out)) {}

    template <class T>
    void write(const T& v) const
    {
        if constexpr (std::is_floating_point_v<T>) {
            // The stream widens a float to double before formatting it.
            const double value = static_cast<double>(v);
            if (plain_ && std::isfinite(value)) {
                char text[64];
                const std::to_chars_result result = std::to_chars(
                    text, text + sizeof text, value, std::chars_format::general, static_cast<int>(out_.precision()));
                if (result.ec == std::errc()) {
                    out_.write(text, result.ptr - text);
                    return;
                }
            }
        }
        out_ << v;
    }
    void write(bool v) const { out_ << (v ? '1' : '0'); }

private:
    std::ostream& out_;
    bool plain_;
};

// ---- stores -------------------------------------------------------------------

template <class Store>
struct Cells;

template <class E>
struct Cells<SparseMatrixT<E> > {
    using Value = E;

    template <class F>
    static void forEachEdge(const SparseMatrixT<E>& m, int row, F&& f)
    {
        const auto& r = m.edges.row(row);
        const std::size_t n = r.size();
        for (std::size_t i = 0; i < n; ++i) f(r.index(i), r.value(i));
    }
    static void reset(SparseMatrixT<E>& m, int rows, int cols) { m.resize(rows, cols, 0); }
    template <class V>
    static void put(SparseMatrixT<E>& m, int row, int col, const V& v)
    {
        m.edges.row(row).append(col, convert<E>(v));
    }
};

template <>
struct Cells<SparseMatrixT<bool> > {
    using Value = bool;

    template <class F>
    static void forEachEdge(const SparseMatrixT<bool>& m, int row, F&& f)
    {
        for (const auto& e : m.edges[static_cast<std::size_t>(row)]) f(e.column, true);
    }
    static void reset(SparseMatrixT<bool>& m, int rows, int cols) { m.resize(rows, cols, 0); }
    template <class V>
    static void put(SparseMatrixT<bool>& m, int row, int col, const V& v)
    {
        if (isNonZero(v)) m.edges[static_cast<std::size_t>(row)].elements().emplace_back(col);
    }
};

template <class E>
struct Cells<SparseMatrixExT<E> > {
    using Value = E;

    template <class F>
    static void forEachEdge(const SparseMatrixExT<E>& m, int row, F&& f)
    {
        for (const auto& e : m.edges[static_cast<std::size_t>(row)]) f(e.column, e.value);
    }
    static void reset(SparseMatrixExT<E>& m, int rows, int cols) { m.resize(rows, cols, 0); }
    template <class V>
    static void put(SparseMatrixExT<E>& m, int row, int col, const V& v)
    {
        m.edges[static_cast<std::size_t>(row)].elements().emplace_back(col, convert<E>(v));
    }
};

template <class E>
struct Cells<DenseMatrixT<E> > {
    using Value = E;

    template <class F>
    static void forEachEdge(const DenseMatrixT<E>& m, int row, F&& f)
    {
        const int cols = m.cols();
        for (int c = 0; c < cols; ++c) {
            const E& v = m.edges(row, c);
            if (isNonZero(v)) f(c, v);
        }
    }
    static void reset(DenseMatrixT<E>& m, int rows, int cols) { m.resize(rows, cols); }
    template <class V>
    static void put(DenseMatrixT<E>& m, int row, int col, const V& v)
    {
        m.edges(row, col) = convert<E>(v);
    }
};

template <>
struct Cells<DenseMatrixT<bool> > {
    using Value = bool;

    template <class F>
    static void forEachEdge(const DenseMatrixT<bool>& m, int row, F&& f)
    {
        const int cols = m.cols();
        for (int c = 0; c < cols; ++c)
            if (m.edges.get(row, c)) f(c, true);
    }
    static void reset(DenseMatrixT<bool>& m, int rows, int cols) { m.zeros(rows, cols); }
    template <class V>
    static void put(DenseMatrixT<bool>& m, int row, int col, const V& v)
    {
        if (isNonZero(v)) m.edges.set(row, col, true);
    }
};

// Every edge of `source`, row by row, into `target` (already reset to the
// source's size).
template <class Target, class Source>
void copyEdges(Target& target, const Source& source)
{
    const int rows = source.rows();
    for (int r = 0; r < rows; ++r)
        Cells<Source>::forEachEdge(source, r,
                                   [&](int c, const auto& v) { Cells<Target>::put(target, r, c, v); });
}

// Sparse into sparse: each target row is sized once for the source row, so
// that a large copy does not regrow every row entry by entry.
template <class E, class F,
          std::enable_if_t<!std::is_same<E, bool>::value && !std::is_same<F, bool>::value, int> = 0>
void copyEdges(SparseMatrixT<E>& target, const SparseMatrixT<F>& source)
{
    const int rows = source.rows();
    for (int r = 0; r < rows; ++r) {
        const auto& from = source.edges.row(r);
        auto& to = target.edges.row(r);
        to.reserve(from.size());
        const std::size_t n = from.size();
        for (std::size_t i = 0; i < n; ++i) to.append(from.index(i), convert<E>(from.value(i)));
    }
}

}  // namespace graph_cells
}  // namespace kvr
