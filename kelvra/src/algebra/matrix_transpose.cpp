// Transposition between the storage kinds. Each target is built aside and
// moved in, so a matrix may be transposed onto itself.

#include <cstddef>
#include <utility>
#include <vector>

#include "kelvra/algebra/matrix_algebra.h"
#include "row_patterns.h"

namespace matrix {

namespace {

// Entries kept per column of the source: the row sizes of the target.
template <class Rows, class Keep>
std::vector<std::size_t> columnCounts(const Rows& src, Keep keep)
{
    // Must use the same keep test as the filling pass, so that the reserved sizes match what is
    // appended. A column without kept entries stays at 0 and gives an empty target row.
    std::vector<std::size_t> counts(static_cast<std::size_t>(src.cols()), 0);
    for (int r = 0; r < src.rows(); ++r)
        src.forEach(r, [&](int c, const auto& v) {
            if (keep(v))
                ++counts[static_cast<std::size_t>(c)];
        });
    return counts;
}

// Valued sparse target. Rows of the source are read in ascending order, so
// every target row is filled by appending.
template <class Rows, class Keep, class T>
void transposeInto(const Rows& src, Keep keep, SparseMatrixT<T>& t)
{
    const std::vector<std::size_t> counts = columnCounts(src, keep);
    typename SparseMatrixT<T>::Edges edges;
    edges.resize(src.cols(), src.rows());
    for (int c = 0; c < src.cols(); ++c)
        edges.row(c).reserve(counts[static_cast<std::size_t>(c)]);
    // The second pass over the source does the filling: an entry at (2, 5) is appended to target
    // row 5 under column 2.
    for (int r = 0; r < src.rows(); ++r)
        src.forEach(r, [&](int c, const auto& v) {
            if (keep(v))
                edges.row(c).append(r, static_cast<T>(v));
        });
    t.edges = std::move(edges);
}

template <class Rows, class Keep>
void transposeInto(const Rows& src, Keep keep, SparseMatrixT<bool>& t)
{
    // Counting first lets each target row be allocated once at its final size.
    const std::vector<std::size_t> counts = columnCounts(src, keep);
    SparseMatrixT<bool>::Edges edges(static_cast<std::size_t>(src.cols()));
    for (int c = 0; c < src.cols(); ++c)
        edges[static_cast<std::size_t>(c)].reserve(counts[static_cast<std::size_t>(c)]);
    for (int r = 0; r < src.rows(); ++r)
        src.forEach(r, [&](int c, const auto& v) {
            // Pushing straight into the elements keeps the row sorted only because r ascends and a
            // source row holds a column at most once.
            if (keep(v))
                edges[static_cast<std::size_t>(c)].elements().push_back(SparseMatrixT<bool>::Edge(r));
        });
    t.edges = std::move(edges);
    t.columns = src.rows();
}

template <class Rows, class Keep>
void transposeInto(const Rows& src, Keep keep, DenseMatrixT<bool>& t)
{
    // The bit matrix is created at full size and its bits can be set in any order, so no counting
    // pass is needed.
    DenseMatrixT<bool>::Edges bits(src.cols(), src.rows());
    for (int r = 0; r < src.rows(); ++r)
        src.forEach(r, [&](int c, const auto& v) {
            if (keep(v))
                bits.set(c, r, true);
        });
    t.edges = std::move(bits);
}

}  // namespace

void transpose(const SparseMatrixT<float>& a, SparseMatrixT<float>& t)
{
    const Properties flags = a.matrixProperties;
    transposeInto(detail::ValuedRows<float>{a}, detail::KeepStored(), t);
    // transposeInto fills in the edges alone, so the properties are carried over here. The
    // diagonal flag keeps its meaning, since a cell (k, k) stays in place under transposition.
    t.matrixProperties = flags;
}

void transpose(const SparseMatrixT<float>& a, SparseMatrixT<double>& t)
{
    // Stored zeros are kept as entries, and widening float to double changes no value.
    transposeInto(detail::ValuedRows<float>{a}, detail::KeepStored(), t);
    t.matrixProperties = a.matrixProperties;
}

void transpose(const SparseMatrixT<float>& a, SparseMatrixT<bool>& t)
{
    // A boolean edge has no value, so a stored 0 would turn into a set edge; it is dropped
    // instead. A NaN counts as nonzero and is kept.
    transposeInto(detail::ValuedRows<float>{a}, detail::KeepNonzero(), t);
    t.matrixProperties = a.matrixProperties;
}

void transpose(const SparseMatrixT<float>& a, DenseMatrixT<bool>& t)
{
    // The same nonzero filter as for the sparse boolean target, so both hold the same edges.
    transposeInto(detail::ValuedRows<float>{a}, detail::KeepNonzero(), t);
    t.matrixProperties = a.matrixProperties;
}

void transpose(const SparseMatrixT<bool>& a, SparseMatrixT<bool>& t)
{
    const Properties flags = a.matrixProperties;
    transposeInto(detail::BoolRows{a}, detail::KeepStored(), t);
    t.matrixProperties = flags;
}

void transpose(const DenseMatrixT<float>& a, DenseMatrixT<float>& t)
{
    // The sizes are read before t.edges is replaced, because t may be a itself.
    const int rows = a.rows();
    const int cols = a.cols();
    DenseMatrixT<float>::Edges cells(cols, rows);
    // Column-major source: reading down each column is contiguous.
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const float v = a.edges(r, c);
            // Written as a negated equality so that a NaN, which equals nothing, is copied too. A
            // negative zero equals 0 and is skipped.
            if (!(v == 0.0f))
                cells(c, r) = v;
        }
    const Properties flags = a.matrixProperties;
    t.edges = std::move(cells);
    t.matrixProperties = flags;
}

void transpose(const DenseMatrixT<bool>& a, DenseMatrixT<bool>& t)
{
    const Properties flags = a.matrixProperties;
    // BitRows visits just the set bits and passes true for each, so there is nothing left to
    // filter.
    transposeInto(detail::BitRows{a}, detail::KeepStored(), t);
    t.matrixProperties = flags;
}

}  // namespace matrix
