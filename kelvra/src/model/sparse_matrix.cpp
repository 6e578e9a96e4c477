/*
 * Stores sparse matrices row by row: numeric rows keep parallel arrays of values and column
 * indices, while the bool version keeps sorted vectors of edges. Matrix calls that take a row or
 * column check the range first, then hand over to the row, where a binary search finds the
 * position and an insert shifts the later entries. The searches rely on strictly ascending columns
 * within a row, and size_ must not exceed capacity_. An insert can reallocate or shift a row, so
 * references into it do not outlast the next change. Numeric rows can hold explicit zeros; in the
 * bool version, being stored is what makes an edge.
 */
#include "kelvra/model/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <limits>
#include <new>
#include <ostream>
#include <string>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/union_edge_data.h"
#include "sorted_vector_impl.h"
#include "sparse_matrix_checks.h"

using kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

namespace {

// Equality with E(0) also holds for a floating-point negative zero, but not for NaN, which
// therefore counts as an edge value.
template <class E>
bool isZeroValue(const E& v)
{
    return v == E(0);
}

// A non-template overload wins over the template on an equal match, so UnionEdgeData is judged by
// its own isZero.
bool isZeroValue(const UnionEdgeData& v)
{
    return kvr::union_network::node_and_edge_count_cumulative::isZero(v);
}

}  // namespace

namespace sparse_matrix {

// ---------------------------------------------------------------- CompressedRowT

template <class E>
CompressedRowT<E>::CompressedRowT(const CompressedRowT& other)
{
    // An empty source allocates nothing. Otherwise the copy gets exactly size_ entries of room,
    // not the source's spare capacity.
    if (other.size_ > 0) {
        reallocate(other.size_);
        std::copy_n(other.values_.get(), other.size_, values_.get());
        std::copy_n(other.indices_.get(), other.size_, indices_.get());
        size_ = other.size_;
    }
}

template <class E>
CompressedRowT<E>& CompressedRowT<E>::operator=(const CompressedRowT& other)
{
    if (this == &other)
        return *this;
    // Existing arrays are reused when they are large enough, so capacity_ can stay above the
    // source's size.
    if (capacity_ < other.size_) {
        // Dropping the size first keeps reallocate from copying old entries that are about to be
        // overwritten. If the allocation throws, the row is left empty but consistent.
        size_ = 0;
        reallocate(other.size_);
    }
    std::copy_n(other.values_.get(), other.size_, values_.get());
    std::copy_n(other.indices_.get(), other.size_, indices_.get());
    size_ = other.size_;
    return *this;
}

// Being noexcept matters: std::vector moves its elements on growth only if that cannot throw, and
// otherwise copies them where copying is possible.
template <class E>
CompressedRowT<E>::CompressedRowT(CompressedRowT&& other) noexcept
    : values_(std::move(other.values_)),
      indices_(std::move(other.indices_)),
      size_(other.size_),
      capacity_(other.capacity_)
{
    // The moved-from pointers are null, so both counts must drop to 0. With a stale capacity the
    // next append would write through a null pointer.
    other.size_ = 0;
    other.capacity_ = 0;
}

template <class E>
CompressedRowT<E>& CompressedRowT<E>::operator=(CompressedRowT&& other) noexcept
{
    if (this != &other) {
        values_ = std::move(other.values_);
        indices_ = std::move(other.indices_);
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.size_ = 0;
        other.capacity_ = 0;
    }
    return *this;
}

// Moves the row into arrays of exactly the given capacity, which must be at least size_ because
// all stored entries are copied over.
template <class E>
void CompressedRowT<E>::reallocate(std::size_t capacity)
{
    // Both allocations come before any member changes, so a throw here leaves the row as it was.
    std::unique_ptr<E[]> values(new E[capacity]);
    std::unique_ptr<int[]> indices(new int[capacity]);
    std::copy_n(values_.get(), size_, values.get());
    std::copy_n(indices_.get(), size_, indices.get());
    values_ = std::move(values);
    indices_ = std::move(indices);
    capacity_ = capacity;
}

// Returns the position of col, or -1 if it is not stored. An explicit zero is still found, so
// callers that care must look at the value.
template <class E>
std::ptrdiff_t CompressedRowT<E>::find(int col) const
{
    if (size_ == 0)
        return -1;
    const int* idx = indices_.get();
    // Trying the last entry first answers a hit on the largest column without a search.
    if (idx[size_ - 1] == col)
        return static_cast<std::ptrdiff_t>(size_ - 1);
    // Lower bound over the positions before the last one.
    std::size_t lo = 0;
    // The search leaves out the last position, yet lo may end there. That index is still readable,
    // and its column is already known to differ, so the result is then -1.
    std::size_t hi = size_ - 1;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (idx[mid] < col)
            lo = mid + 1;
        else
            hi = mid;
    }
    return idx[lo] == col ? static_cast<std::ptrdiff_t>(lo) : -1;
}

// Gives the first position whose column is not below col, or size_ if there is none. With columns
// 2, 5, 9, col 5 gives 1, col 6 gives 2 and col 10 gives 3.
template <class E>
std::size_t CompressedRowT<E>::lowerBound(int col) const
{
    const int* idx = indices_.get();
    std::size_t lo = 0;
    std::size_t hi = size_;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (idx[mid] < col)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Opens a gap at pos and fills it. The caller must pass the lowerBound of a column that is not yet
// stored; nothing here checks the order.
template <class E>
void CompressedRowT<E>::insertAt(std::size_t pos, int col, const E& value)
{
    if (capacity_ < size_ + 1) {
        // Doubling growth; the entries are copied around the gap at once.
        const std::size_t capacity = 2 * (size_ + 1);
        // A full row of 4 entries grows to 2 x (4 + 1) = 10. The entries before pos keep their
        // place and the rest land one higher.
        std::unique_ptr<E[]> values(new E[capacity]);
        std::unique_ptr<int[]> indices(new int[capacity]);
        std::copy_n(values_.get(), pos, values.get());
        std::copy_n(indices_.get(), pos, indices.get());
        std::copy(values_.get() + pos, values_.get() + size_, values.get() + pos + 1);
        std::copy(indices_.get() + pos, indices_.get() + size_, indices.get() + pos + 1);
        values_ = std::move(values);
        indices_ = std::move(indices);
        capacity_ = capacity;
    } else {
        // The ranges overlap and move up, so they are copied from the back; a forward copy would
        // overwrite entries not yet read.
        std::copy_backward(values_.get() + pos, values_.get() + size_, values_.get() + size_ + 1);
        std::copy_backward(indices_.get() + pos, indices_.get() + size_, indices_.get() + size_ + 1);
    }
    values_[pos] = value;
    indices_[pos] = col;
    ++size_;
}

// Adds at the end without comparing columns, so col must be greater than the last stored one.
template <class E>
void CompressedRowT<E>::append(int col, const E& value)
{
    if (capacity_ < size_ + 1)
        reallocate(2 * (size_ + 1));
    values_[size_] = value;
    indices_[size_] = col;
    ++size_;
}

// Stores the value and returns its position. A stored column is overwritten, so size_ grows only
// for a new one; a zero value is stored like any other.
template <class E>
std::size_t CompressedRowT<E>::set(int col, const E& value)
{
    // Ascending inserts append without a search; the result is the same.
    if (size_ == 0 || indices_[size_ - 1] < col) {
        append(col, value);
        return size_ - 1;
    }
    const std::size_t pos = lowerBound(col);
    if (pos < size_ && indices_[pos] == col) {
        values_[pos] = value;
        return pos;
    }
    insertAt(pos, col, value);
    return pos;
}

// Returns the stored value by reference, first inserting defaultValue if the column is missing.
// The reference points into the row's array and can dangle or refer to another entry after a later
// insert or removal.
template <class E>
E& CompressedRowT<E>::atWithInsertion(int col, const E& defaultValue)
{
    if (size_ == 0 || indices_[size_ - 1] < col) {
        append(col, defaultValue);
        return values_[size_ - 1];
    }
    const std::size_t pos = lowerBound(col);
    if (pos < size_ && indices_[pos] == col)
        return values_[pos];
    insertAt(pos, col, defaultValue);
    return values_[pos];
}

// Merges n new entries in one pass instead of shifting the tail n times. The new columns must be
// strictly ascending and not yet stored, since a match is not detected and would leave the column
// in the row twice.
template <class E>
void CompressedRowT<E>::insertSorted(const int* cols, const E* values, std::size_t n)
{
    if (n == 0)
        return;
    if (capacity_ < size_ + n) {
        // Into new arrays, the stored runs between the new entries copied whole.
        const std::size_t capacity = std::max(size_ + n, 2 * size_);
        // Capacity is the larger of the exact need and twice the size: 10 stored plus 3 new gives
        // 20, 4 stored plus 10 new gives 14.
        std::unique_ptr<E[]> newValues(new E[capacity]);
        std::unique_ptr<int[]> newIndices(new int[capacity]);
        std::size_t from = 0;
        std::size_t out = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t to =
                static_cast<std::size_t>(std::lower_bound(indices_.get() + from, indices_.get() + size_, cols[j]) -
                                         indices_.get());
            // Stored entries below cols[j] go out before it. The next search starts at from, which
            // is valid because the new columns ascend.
            std::copy(indices_.get() + from, indices_.get() + to, newIndices.get() + out);
            std::copy(values_.get() + from, values_.get() + to, newValues.get() + out);
            out += to - from;
            newIndices[out] = cols[j];
            newValues[out] = values[j];
            ++out;
            from = to;
        }
        // Stored entries above the last new column still have to follow.
        std::copy(indices_.get() + from, indices_.get() + size_, newIndices.get() + out);
        std::copy(values_.get() + from, values_.get() + size_, newValues.get() + out);
        values_ = std::move(newValues);
        indices_ = std::move(newIndices);
        capacity_ = capacity;
        size_ += n;
        return;
    }
    // In place from the back, so that every stored entry moves once.
    std::size_t kept = size_;
    // The gap between out and kept equals the number of new entries still to place, so a write
    // never hits an unread stored entry. Inserting 3 and 7 into 2, 5, 9 moves 9 to position 4,
    // writes 7 at 3, moves 5 to 2 and writes 3 at 1; 2 never moves.
    std::size_t out = size_ + n;
    for (std::size_t j = n; j-- > 0;) {
        const std::size_t from =
            static_cast<std::size_t>(std::lower_bound(indices_.get(), indices_.get() + kept, cols[j]) - indices_.get());
        std::copy_backward(indices_.get() + from, indices_.get() + kept, indices_.get() + out);
        std::copy_backward(values_.get() + from, values_.get() + kept, values_.get() + out);
        out -= kept - from + 1;
        indices_[out] = cols[j];
        values_[out] = values[j];
        kept = from;
    }
    size_ += n;
}

// Closes the gap by shifting later entries down one, so their positions change. A position past
// the end is ignored, and the capacity stays.
template <class E>
void CompressedRowT<E>::removeAt(std::size_t i)
{
    if (i >= size_)
        return;
    std::copy(values_.get() + i + 1, values_.get() + size_, values_.get() + i);
    std::copy(indices_.get() + i + 1, indices_.get() + size_, indices_.get() + i);
    --size_;
}

// Here n counts entries beyond those already stored, and the new capacity is exact, without
// doubling.
template <class E>
void CompressedRowT<E>::reserve(std::size_t n)
{
    // Testing against the remaining room keeps size_ + n from wrapping around to a small number.
    if (n > std::numeric_limits<std::size_t>::max() / 2 - size_)
        throw std::bad_alloc();
    const std::size_t wanted = size_ + n;
    if (capacity_ < wanted)
        reallocate(wanted);
}

// ---------------------------------------------------------------- RowStoreT

template <class E>
void RowStoreT<E>::resize(int rows, int cols)
{
    // A negative size throws before any row is touched.
    checkSize(rows, cols);
    // Rows that survive the resize would otherwise keep their old entries, perhaps in columns that
    // no longer exist.
    for (Row& row : rows_)
        row.clear();
    rows_.resize(static_cast<std::size_t>(rows));
    cols_ = cols;
}

// Rows cut off at the bottom lose their entries, but kept rows must not lose a column: that throws
// before anything changes.
template <class E>
void RowStoreT<E>::resizeAndKeepData(int rows, int cols)
{
    checkSize(rows, cols);
    if (cols < cols_) {
        // Only rows that remain are checked, and the last index is enough because it is the
        // largest. Going from 3 x 5 to 1 x 3 is fine even if row 2 holds column 4.
        const std::size_t kept = std::min(rows_.size(), static_cast<std::size_t>(rows));
        for (std::size_t r = 0; r < kept; ++r) {
            const Row& row = rows_[r];
            if (!row.empty() && row.index(row.size() - 1) >= cols)
                throw kvr_exception("Cannot narrow the matrix: row " + std::to_string(r) +
                                    " holds a column beyond the new column count.");
        }
    }
    rows_.resize(static_cast<std::size_t>(rows));
    cols_ = cols;
}

template <class E>
std::size_t RowStoreT<E>::nonZeros() const
{
    std::size_t n = 0;
    for (const Row& row : rows_)
        n += row.size();
    return n;
}

}  // namespace sparse_matrix

// ---------------------------------------------------------------- SparseMatrixT<E>

using sparse_matrix::checkCol;
using sparse_matrix::checkRow;
using sparse_matrix::checkSize;

template <class E>
SparseMatrixT<E>::SparseMatrixT() : matrixProperties(false, true, false, false)
{
}

// Empties the matrix, sets its size and reserves an equal share of the expected entries per row,
// with a minimum of 4.
template <class E>
void SparseMatrixT<E>::resize(int rows, int cols, double density)
{
    edges.resize(rows, cols);
    // Without rows there is nothing to reserve, and total / rows below would divide by zero.
    if (rows <= 0)
        return;
    // int(rows x cols x density), truncated; kept in range so that huge or
    // NaN densities do not overflow.
    const double wanted = static_cast<double>(rows) * static_cast<double>(cols) * density;
    // A NaN or negative product fails the comparison and gives 0. A 100000 x 100000 matrix at
    // density 1 is capped at INT_MAX, so each row reserves 21474.
    const long long total = (wanted > 0.0) ? static_cast<long long>(std::min(wanted, double(INT_MAX))) : 0;
    // 10 x 100 at density 0.5 gives 500 / 10 = 50 per row; 10 x 4 at 0.5 gives 2, raised to 4.
    const std::size_t perRow = static_cast<std::size_t>(std::max<long long>(total / rows, 4));
    for (int r = 0; r < rows; ++r)
        edges.row(r).reserve(perRow);
}

template <class E>
void SparseMatrixT<E>::clearEdges()
{
    for (int r = 0; r < edges.rows(); ++r)
        edges.row(r).clear();
}

// A stored zero is not an edge here, although findIndexOfAlter still reports its position.
template <class E>
bool SparseMatrixT<E>::isEdge(int row, int col) const
{
    checkRow(row, rows());
    checkCol(col, cols());
    const Row& r = edges.row(row);
    const std::ptrdiff_t pos = r.find(col);
    return pos >= 0 && !isZeroValue(r.value(static_cast<std::size_t>(pos)));
}

// A missing entry reads as E(0), so the result alone cannot tell it from a stored zero.
template <class E>
E SparseMatrixT<E>::getEdgeValue(int row, int col) const
{
    checkRow(row, rows());
    checkCol(col, cols());
    const Row& r = edges.row(row);
    const std::ptrdiff_t pos = r.find(col);
    return pos >= 0 ? r.value(static_cast<std::size_t>(pos)) : E(0);
}

template <class E>
int SparseMatrixT<E>::findIndexOfAlter(int row, int col) const
{
    checkRow(row, rows());
    checkCol(col, cols());
    return static_cast<int>(edges.row(row).find(col));
}

// Setting zero stores an explicit entry instead of removing one; removeAlterByIndex is what takes
// an entry out.
template <class E>
void SparseMatrixT<E>::setEdge(int row, int col, const E& value)
{
    checkRow(row, rows());
    checkCol(col, cols());
    edges.row(row).set(col, value);
}

template <class E>
typename SparseMatrixT<E>::EdgesIterator SparseMatrixT<E>::addEdge(int row, int col, const E& value)
{
    checkRow(row, rows());
    checkCol(col, cols());
    Row& r = edges.row(row);
    const std::size_t pos = r.set(col, value);
    // The iterator is built from the row's address and the position that set returned, whether the
    // entry was new or overwritten.
    return EdgesIterator(row, &r, pos);
}

template <class E>
E& SparseMatrixT<E>::atWithInsertion(int row, int col, const E& defaultValue)
{
    checkRow(row, rows());
    checkCol(col, cols());
    return edges.row(row).atWithInsertion(col, defaultValue);
}

// Takes a position as given by findIndexOfAlter, not a column. Its -1 for a missing entry becomes
// a huge unsigned number and is ignored like any position past the end.
template <class E>
void SparseMatrixT<E>::removeAlterByIndex(int row, std::uint64_t index)
{
    checkRow(row, rows());
    Row& r = edges.row(row);
    if (index < r.size())
        r.removeAt(static_cast<std::size_t>(index));
}

template <class E>
void SparseMatrixT<E>::reserveEdges(int row, std::uint64_t n)
{
    checkRow(row, rows());
    // Matters where size_t is narrower than 64 bits: the cast below would otherwise cut n down
    // silently.
    if (n > std::numeric_limits<std::size_t>::max())
        throw std::bad_alloc();
    edges.row(row).reserve(static_cast<std::size_t>(n));
}

// Starts from the number of stored entries, so explicit zeros off the diagonal are included. With
// the diagonal property off, a nonzero entry at column row is taken out again.
template <class E>
double SparseMatrixT<E>::edgeCount(int row) const
{
    checkRow(row, rows());
    const Row& r = edges.row(row);
    double count = static_cast<double>(r.size());
    if (!matrixProperties.diagonal && row < cols()) {
        const std::ptrdiff_t pos = r.find(row);
        if (pos >= 0 && !isZeroValue(r.value(static_cast<std::size_t>(pos))))
            count -= 1.0;
    }
    return count;
}

// Adds up the row, leaving out the diagonal entry when the diagonal property is off: row 1 with 2,
// 5, 4 in columns 0, 1, 3 gives 11 - 5 = 6. Binary matrices return the edge count instead.
template <class E>
E SparseMatrixT<E>::edgeSum(int row) const
{
    if (matrixProperties.binary)
        return E(edgeCount(row));
    checkRow(row, rows());
    if (cols() <= 0)
        return E(0);
    const Row& r = edges.row(row);
    E sum = E(0);
    for (std::size_t i = 0; i < r.size(); ++i)
        sum += r.value(i);
    if (!matrixProperties.diagonal && row < cols()) {
        const std::ptrdiff_t pos = r.find(row);
        if (pos >= 0)
            sum -= r.value(static_cast<std::size_t>(pos));
    }
    return sum;
}

// Writes min(rows, cols) values, replacing what out held; diagonal entries that are not stored
// become 0.
template <class E>
template <class T>
void SparseMatrixT<E>::diag(std::vector<T>& out) const
{
    const int n = std::min(rows(), cols());
    out.assign(static_cast<std::size_t>(n), T(0));
    for (int i = 0; i < n; ++i) {
        const Row& r = edges.row(i);
        const std::ptrdiff_t pos = r.find(i);
        if (pos >= 0)
            out[static_cast<std::size_t>(i)] = static_cast<T>(r.value(static_cast<std::size_t>(pos)));
    }
}

template <class E>
typename SparseMatrixT<E>::EdgesIterator SparseMatrixT<E>::edgesBegin(int row)
{
    checkRow(row, rows());
    return EdgesIterator(row, &edges.row(row), 0);
}

// The end position is the row's size at the time of this call, so take it again after adding or
// removing entries.
template <class E>
typename SparseMatrixT<E>::EdgesIterator SparseMatrixT<E>::edgesEnd(int row)
{
    checkRow(row, rows());
    Row& r = edges.row(row);
    return EdgesIterator(row, &r, r.size());
}

template <class E>
typename SparseMatrixT<E>::EdgesConstIterator SparseMatrixT<E>::edgesBegin(int row) const
{
    checkRow(row, rows());
    return EdgesConstIterator(row, &edges.row(row), 0);
}

template <class E>
typename SparseMatrixT<E>::EdgesConstIterator SparseMatrixT<E>::edgesEnd(int row) const
{
    checkRow(row, rows());
    const Row& r = edges.row(row);
    return EdgesConstIterator(row, &r, r.size());
}

// ---------------------------------------------------------------- SparseMatrixT<bool>

SparseMatrixT<bool>::SparseMatrixT() : matrixProperties(false, true, false, true)
{
    resize(0, 0, 0);
}

// Rows are cleared first, so an unchanged size returns early as an empty matrix, and the density
// is then not looked at.
void SparseMatrixT<bool>::resize(int rows, int cols, double density)
{
    checkSize(rows, cols);
    for (Row& row : edges)
        row.clear();
    if (rows == this->rows() && cols == columns)
        return;
    edges.resize(static_cast<std::size_t>(rows));
    columns = cols;
    // Reserves by (cols - 1) x density: 101 columns at 0.5 give 50 entries per row, and density 0
    // reserves nothing.
    sparse_matrix::reserveRows(edges, cols, density);
}

void SparseMatrixT<bool>::resizeAndKeepData(int rows, int cols)
{
    checkSize(rows, cols);
    if (rows == this->rows() && cols == columns)
        return;
    // Must run before the rows and the column count change, so that a rejected narrowing leaves
    // the matrix intact.
    sparse_matrix::checkNarrowing(edges, rows, cols, columns);
    edges.resize(static_cast<std::size_t>(rows));
    columns = cols;
}

void SparseMatrixT<bool>::appendRows(int n)
{
    // Only the sign of n is tested; the 0 stands in for the column count, which does not change.
    checkSize(n, 0);
    edges.resize(edges.size() + static_cast<std::size_t>(n));
}

void SparseMatrixT<bool>::clearEdges()
{
    for (Row& row : edges)
        row.clear();
}

// False removes the entry rather than storing it, because isEdge and edgeCount treat presence as
// true.
void SparseMatrixT<bool>::setEdge(int row, int col, bool value)
{
    checkRow(row, rows());
    checkCol(col, cols());
    if (value)
        edges[static_cast<std::size_t>(row)].insert(Edge(col), true);
    else
        removeEdge(row, col);
}

void SparseMatrixT<bool>::removeEdge(int row, int col)
{
    checkRow(row, rows());
    checkCol(col, cols());
    Row& r = edges[static_cast<std::size_t>(row)];
    auto it = r.find(Edge(col));
    if (it != r.end())
        r.erase(it);
}

bool SparseMatrixT<bool>::isEdge(int row, int col) const
{
    checkRow(row, rows());
    checkCol(col, cols());
    const Row& r = edges[static_cast<std::size_t>(row)];
    return r.find(Edge(col)) != r.end();
}

// Also hands back the position: it points at the edge on true and is the row's end, not to be
// dereferenced, on false.
bool SparseMatrixT<bool>::isEdge(int row, int col, EdgesConstIterator& it) const
{
    checkRow(row, rows());
    checkCol(col, cols());
    const Row& r = edges[static_cast<std::size_t>(row)];
    it = r.find(Edge(col));
    return it != r.end();
}

int SparseMatrixT<bool>::edgeCount(int row) const
{
    checkRow(row, rows());
    const Row& r = edges[static_cast<std::size_t>(row)];
    int count = static_cast<int>(r.size());
    // In a matrix with more rows than columns the row number may not be a valid column; the search
    // then finds nothing and the count stands.
    if (!matrixProperties.diagonal && r.find(Edge(row)) != r.end())
        --count;
    return count;
}

// Compares the sizes and two of the properties before the costlier row contents. Equal edges with
// a different diagonal or symmetric setting are still unequal.
bool SparseMatrixT<bool>::operator==(const SparseMatrixT& other) const
{
    return edges.size() == other.edges.size() && columns == other.columns &&
           matrixProperties.diagonal == other.matrixProperties.diagonal &&
           matrixProperties.symmetric == other.matrixProperties.symmetric && edges == other.edges;
}

// Writes the full 0/1 grid. Since a row is sorted, one iterator moves along with c and no search
// is needed: columns 1 and 3 of 4 print as 0 1 0 1.
void SparseMatrixT<bool>::dump(std::ostream& out) const
{
    for (const Row& row : edges) {
        auto it = row.begin();
        for (int c = 0; c < columns; ++c) {
            while (it != row.end() && it->column < c)
                ++it;
            out << ((it != row.end() && it->column == c) ? "1 " : "0 ");
        }
        out << '\n';
    }
}

SparseMatrixT<bool>::EdgesIterator SparseMatrixT<bool>::edgesBegin(int row)
{
    checkRow(row, rows());
    return edges[static_cast<std::size_t>(row)].begin();
}

SparseMatrixT<bool>::EdgesIterator SparseMatrixT<bool>::edgesEnd(int row)
{
    checkRow(row, rows());
    return edges[static_cast<std::size_t>(row)].end();
}

SparseMatrixT<bool>::EdgesConstIterator SparseMatrixT<bool>::edgesBegin(int row) const
{
    checkRow(row, rows());
    return edges[static_cast<std::size_t>(row)].begin();
}

SparseMatrixT<bool>::EdgesConstIterator SparseMatrixT<bool>::edgesEnd(int row) const
{
    checkRow(row, rows());
    return edges[static_cast<std::size_t>(row)].end();
}

// ---------------------------------------------------------------- instances

template class SortedVector<SparseMatrixT<bool>::Edge>;

// The member templates are defined in this source file, so other sources can link only against the
// element types listed here. A new one needs a line in all three groups.
template class sparse_matrix::CompressedRowT<float>;
template class sparse_matrix::CompressedRowT<double>;
template class sparse_matrix::CompressedRowT<unsigned int>;
template class sparse_matrix::CompressedRowT<UnionEdgeData>;

template class sparse_matrix::RowStoreT<float>;
template class sparse_matrix::RowStoreT<double>;
template class sparse_matrix::RowStoreT<unsigned int>;
template class sparse_matrix::RowStoreT<UnionEdgeData>;

template class SparseMatrixT<float>;
template class SparseMatrixT<double>;
template class SparseMatrixT<unsigned int>;
template class SparseMatrixT<UnionEdgeData>;

// Instantiating the class does not instantiate its member templates, so each pair of element and
// output type is listed separately. UnionEdgeData has none.
template void SparseMatrixT<float>::diag<float>(std::vector<float>&) const;
template void SparseMatrixT<float>::diag<double>(std::vector<double>&) const;
template void SparseMatrixT<double>::diag<float>(std::vector<float>&) const;
template void SparseMatrixT<double>::diag<double>(std::vector<double>&) const;
template void SparseMatrixT<unsigned int>::diag<float>(std::vector<float>&) const;
template void SparseMatrixT<unsigned int>::diag<double>(std::vector<double>&) const;
