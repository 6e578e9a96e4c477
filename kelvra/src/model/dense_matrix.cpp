/*
 * Stores a matrix with a cell for every row and column pair, where an edge is simply a cell that
 * is not zero. The general template keeps its cells column by column in one vector, while the bool
 * version packs eight cells into a byte. Row iterators step over zero cells and end at the column
 * count. Counts and sums leave out the diagonal cell unless the diagonal property is set, whereas
 * the iterators do not look at that property.
 */
#include "kelvra/model/dense_matrix.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <new>
#include <utility>

#include "kelvra/model/attribute_edge.h"
#include "sparse_matrix_checks.h"

using sparse_matrix::checkCol;
using sparse_matrix::checkRow;
using sparse_matrix::checkSize;

namespace {

// Cell count of a rows x cols table; a count that cannot be allocated is the
// standard out-of-memory failure.
std::size_t cellCount(int rows, int cols, std::size_t maxCells)
{
    checkSize(rows, cols);
    // Multiplied in 64 bits, since 100000 x 100000 cells would overflow an int.
    const std::uint64_t n = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(cols);
    if (n > maxCells)
        throw std::bad_alloc();
    return static_cast<std::size_t>(n);
}

template <class E>
bool isNonZero(const E& v)
{
    return !(v == E(0));  // a NaN is not zero
}

template <class T>
bool isNonZero(const CAttributeEdge<T>& e)
{
    // Only the value decides whether there is an edge; other attributes are ignored.
    return !(e.value == T(0));
}

template <class E>
void addInto(E& sum, const E& v)
{
    sum += v;
}

template <class T>
void addInto(CAttributeEdge<T>& sum, const CAttributeEdge<T>& v)
{
    // Adds the values alone and leaves the other attributes of sum as they were.
    sum.value += v.value;
}

}  // namespace

// ---------------------------------------------------------------- DenseMatrixT<E>::Edges

template <class E>
DenseMatrixT<E>::Edges::Edges(int rows, int cols)
{
    resize(rows, cols);
}

template <class E>
void DenseMatrixT<E>::Edges::resize(int rows, int cols)
{
    // Computed first, so a size that is refused leaves the table and its dimensions unchanged. All
    // cells are reset afterwards, even if the shape stays the same.
    const std::size_t n = cellCount(rows, cols, cells_.max_size());
    cells_.assign(n, E());  // reuses the array when it is large enough
    rows_ = rows;
    cols_ = cols;
}

template <class E>
void DenseMatrixT<E>::Edges::appendRows(int n)
{
    checkSize(n, 0);
    if (n == 0)
        return;
    const int newRows = rows_ + n;
    if (newRows < rows_)
        throw std::bad_alloc();
    // More rows mean a longer stride per column, so each column moves to a new place. Going from 2
    // x 2 to 3 rows, column 1 moves from cells 2-3 to cells 3-4, and cells 2 and 5 keep the
    // default value.
    std::vector<E> cells(cellCount(newRows, cols_, cells_.max_size()));
    const std::size_t oldRows = static_cast<std::size_t>(rows_);
    for (std::size_t c = 0; c < static_cast<std::size_t>(cols_); ++c)
        std::move(cells_.begin() + static_cast<std::ptrdiff_t>(c * oldRows),
                  cells_.begin() + static_cast<std::ptrdiff_t>((c + 1) * oldRows),
                  cells.begin() + static_cast<std::ptrdiff_t>(c * static_cast<std::size_t>(newRows)));
    cells_ = std::move(cells);
    rows_ = newRows;
}

template <class E>
void DenseMatrixT<E>::Edges::appendCols(int n)
{
    checkSize(0, n);
    const int newCols = cols_ + n;
    if (newCols < cols_)
        throw std::bad_alloc();
    // Column-major: the new columns follow the old cells.
    cells_.resize(cellCount(rows_, newCols, cells_.max_size()));
    // Updated only after the vector has grown, so a failed allocation leaves the old width in
    // place.
    cols_ = newCols;
}

template <class E>
void DenseMatrixT<E>::Edges::clearEdges()
{
    // Keeps the shape, unlike resize().
    std::fill(cells_.begin(), cells_.end(), E());
}

template <class E>
bool DenseMatrixT<E>::Edges::isEdge(int row, int col) const
{
    return isNonZero((*this)(row, col));
}

// ---------------------------------------------------------------- iterators

template <class E>
void DenseMatrixT<E>::EdgesIterator::Edge::next()
{
    const int cols = matrix->cols();
    ++column;
    // The bound is tested before the cell is read. Stopping at cols gives the same position that
    // edgesEnd() builds.
    while (column < cols && !isNonZero((*matrix)(row, column)))
        ++column;
}

// The same walk as above, for a matrix that may not be changed.
template <class E>
void DenseMatrixT<E>::EdgesConstIterator::Edge::next()
{
    const int cols = matrix->cols();
    ++column;
    while (column < cols && !isNonZero((*matrix)(row, column)))
        ++column;
}

// ---------------------------------------------------------------- DenseMatrixT<E>

template <class E>
DenseMatrixT<E>::DenseMatrixT() : matrixProperties(false, true, false, false)
{
}

template <class E>
DenseMatrixT<E>::DenseMatrixT(int rows, int cols) : edges(rows, cols), matrixProperties(false, true, false, false)
{
}

template <class E>
void DenseMatrixT<E>::resize(int rows, int cols)
{
    edges.resize(rows, cols);
}

template <class E>
void DenseMatrixT<E>::assign(int rows, int cols, const E& value)
{
    // resize() already writes every cell, so it is skipped when the shape fits and the fill below
    // does the whole job.
    if (rows != edges.rows() || cols != edges.cols())
        edges.resize(rows, cols);
    std::fill(edges.data(), edges.data() + static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), value);
}

template <class E>
bool DenseMatrixT<E>::isEdge(int row, int col) const
{
    checkRow(row, rows());
    checkCol(col, cols());
    return isNonZero(edges(row, col));
}

template <class E>
bool DenseMatrixT<E>::isEdge(int row, int col, EdgesConstIterator& it) const
{
    // On false, the caller's iterator is left as it was.
    if (!isEdge(row, col))
        return false;
    // The iterator takes the column first and then the row, the reverse of the methods here.
    it = EdgesConstIterator(col, row, &edges);
    return true;
}

template <class E>
void DenseMatrixT<E>::setEdge(int row, int col, const E& value)
{
    checkRow(row, rows());
    checkCol(col, cols());
    edges(row, col) = value;
}

template <class E>
typename DenseMatrixT<E>::EdgesIterator DenseMatrixT<E>::addEdge(int row, int col, const E& value)
{
    // Overwrites the cell rather than adding to it. The returned iterator points at the cell even
    // if value is zero.
    setEdge(row, col, value);
    return EdgesIterator(col, row, &edges);
}

// Scans the whole row, so the cost grows with the column count. For row 1 holding 4, 5, 0 the
// result is 1 without the diagonal and 2 with it.
template <class E>
int DenseMatrixT<E>::edgeCount(int row) const
{
    checkRow(row, rows());
    int count = 0;
    const int n = cols();
    for (int c = 0; c < n; ++c)
        if ((c != row || matrixProperties.diagonal) && isNonZero(edges(row, c)))
            ++count;
    return count;
}

template <class E>
E DenseMatrixT<E>::edgeSum(int row) const
{
    // In a binary matrix each edge weighs 1 whatever its cell holds: row 0 with cells 0, 3, 5 sums
    // to 2 instead of 8.
    if (matrixProperties.binary)
        return E(edgeCount(row));
    checkRow(row, rows());
    E sum = E(0);
    const int n = cols();
    for (int c = 0; c < n; ++c) {
        const E& v = edges(row, c);
        if ((c != row || matrixProperties.diagonal) && isNonZero(v))
            addInto(sum, v);
    }
    return sum;
}

template <class E>
typename DenseMatrixT<E>::EdgesIterator DenseMatrixT<E>::edgesBegin(int row)
{
    checkRow(row, rows());
    // Starting at -1 makes next() examine column 0 first. A row without edges ends up at cols(),
    // equal to edgesEnd().
    EdgesIterator it(-1, row, &edges);
    it.edge.next();
    return it;
}

template <class E>
typename DenseMatrixT<E>::EdgesIterator DenseMatrixT<E>::edgesEnd(int row)
{
    checkRow(row, rows());
    return EdgesIterator(cols(), row, &edges);
}

template <class E>
typename DenseMatrixT<E>::EdgesConstIterator DenseMatrixT<E>::edgesBegin(int row) const
{
    checkRow(row, rows());
    EdgesConstIterator it(-1, row, &edges);
    it.edge.next();
    return it;
}

template <class E>
typename DenseMatrixT<E>::EdgesConstIterator DenseMatrixT<E>::edgesEnd(int row) const
{
    checkRow(row, rows());
    return EdgesConstIterator(cols(), row, &edges);
}

// ---------------------------------------------------------------- DenseMatrixT<bool>::Edges

DenseMatrixT<bool>::Edges::Edges(int rows_, int cols_)
{
    resize(rows_, cols_);
}

std::size_t DenseMatrixT<bool>::Edges::byteCount(int rows_, int cols_)
{
    checkSize(rows_, cols_);
    const std::uint64_t cells = static_cast<std::uint64_t>(rows_) * static_cast<std::uint64_t>(cols_);
    // Rounds up to whole bytes: 3 x 3 is 9 cells, and (9 + 7) / 8 gives 2.
    return static_cast<std::size_t>((cells + 7) / 8);
}

void DenseMatrixT<bool>::Edges::resize(int rows_, int cols_)
{
    // Existing bytes are kept and only added ones are zeroed. Bits are not rearranged for the new
    // shape, so callers that change the shape clear the table themselves.
    bytes.resize(byteCount(rows_, cols_), 0);
    rows = rows_;
    columns = cols_;
}

void DenseMatrixT<bool>::Edges::fill(std::uint8_t byte)
{
    std::fill(bytes.begin(), bytes.end(), byte);
    // A pattern such as 255 also sets bits beyond the last cell, which have to be cleared again.
    tidy();
}

// Keeps the unused high bits of the last byte at zero, which operator== relies on when it compares
// bytes. With 9 cells, 9 % 8 is 1 and the mask is 1, so only the lowest bit survives.
void DenseMatrixT<bool>::Edges::tidy()
{
    const std::uint64_t cells = static_cast<std::uint64_t>(rows) * static_cast<std::uint64_t>(columns);
    const unsigned r = static_cast<unsigned>(cells % 8);
    if (r > 0 && !bytes.empty())
        bytes.back() = static_cast<std::uint8_t>(bytes.back() & ((1u << r) - 1));
}

void DenseMatrixT<bool>::Edges::appendCols(int n)
{
    checkSize(0, n);
    const int oldColumns = columns;
    if (oldColumns + n < oldColumns)
        throw std::bad_alloc();
    // The old cells are read from a copy, because the table is resized and cleared before they are
    // written back.
    Edges old = *this;
    resize(rows, columns + n);
    // resize() leaves the old bits in place, so they must go before the cells are set again by row
    // and column.
    fill(0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < oldColumns; ++c)
            if (old.get(r, c))
                set(r, c, true);
}

// ---------------------------------------------------------------- bool iterators

namespace {

// The first set bit of `row` at or after `column`, or `columns`.
int nextSetBit(const DenseMatrixT<bool>::Edges& m, int row, int column)
{
    while (column < m.columns && !m.get(row, column))
        ++column;
    return column;
}

}  // namespace

void DenseMatrixT<bool>::EdgesIterator::Edge::next()
{
    // Starts one past the current column, so an iterator placed at -1 begins its search at column
    // 0.
    column = nextSetBit(*matrix, row, column + 1);
}

void DenseMatrixT<bool>::EdgesConstIterator::Edge::next()
{
    column = nextSetBit(*matrix, row, column + 1);
}

// ---------------------------------------------------------------- DenseMatrixT<bool>

DenseMatrixT<bool>::DenseMatrixT() : matrixProperties(false, true, false, false)
{
}

DenseMatrixT<bool>::DenseMatrixT(int rows_, int cols_) : matrixProperties(false, true, false, false)
{
    zeros(rows_, cols_);
}

void DenseMatrixT<bool>::zeros(int rows_, int cols_)
{
    // Tested before the fill, so a refused size does not wipe the matrix.
    checkSize(rows_, cols_);
    // Clearing before the resize is enough, since resize() zeroes whatever bytes it adds.
    edges.fill(0);
    edges.resize(rows_, cols_);
}

void DenseMatrixT<bool>::ones(int rows_, int cols_)
{
    checkSize(rows_, cols_);
    edges.fill(0);
    edges.resize(rows_, cols_);
    // Has to follow the resize so that added bytes are covered too.
    edges.fill(255);
}

bool DenseMatrixT<bool>::isEdge(int row, int col) const
{
    checkRow(row, rows());
    checkCol(col, cols());
    return edges.get(row, col);
}

bool DenseMatrixT<bool>::isEdge(int row, int col, EdgesConstIterator& it) const
{
    if (!isEdge(row, col))
        return false;
    it = EdgesConstIterator(col, row, &edges);
    return true;
}

void DenseMatrixT<bool>::setEdge(int row, int col, bool value)
{
    checkRow(row, rows());
    checkCol(col, cols());
    edges.set(row, col, value);
}

int DenseMatrixT<bool>::edgeCount(int row) const
{
    checkRow(row, rows());
    int count = 0;
    for (int c = 0; c < edges.columns; ++c)
        if ((c != row || matrixProperties.diagonal) && edges.get(row, c))
            ++count;
    return count;
}

// Clears the current edge and returns an iterator at the next one, so a loop can delete while it
// walks. The row argument must be the iterator's own row, as next() searches the latter.
DenseMatrixT<bool>::EdgesIterator DenseMatrixT<bool>::removeEdge(int row, EdgesIterator it)
{
    setEdge(row, it.edge.column, false);
    it.edge.next();
    return it;
}

bool DenseMatrixT<bool>::andnot(const DenseMatrixT& a, const DenseMatrixT& b)
{
    // Differing shapes return false and leave this matrix unchanged.
    if (a.edges.rows != b.edges.rows || a.edges.columns != b.edges.columns)
        return false;
    // Built aside, so that this matrix may be a or b.
    Edges result(a.edges.rows, a.edges.columns);
    // Keeps the cells set in a but not in b, eight at a time: 6 and 3 give 4. The unused tail bits
    // stay zero because they are zero in a.
    for (std::size_t i = 0; i < result.bytes.size(); ++i)
        result.bytes[i] = static_cast<std::uint8_t>(a.edges.bytes[i] & ~b.edges.bytes[i]);
    edges = std::move(result);
    return true;
}

// Two properties count besides shape and cells: diagonal and symmetric. The binary property is not
// compared.
bool DenseMatrixT<bool>::operator==(const DenseMatrixT& other) const
{
    return edges.rows == other.edges.rows && edges.columns == other.edges.columns &&
           matrixProperties.diagonal == other.matrixProperties.diagonal &&
           matrixProperties.symmetric == other.matrixProperties.symmetric && edges.bytes == other.edges.bytes;
}

int DenseMatrixT<bool>::bitCount(std::uint8_t byte) const
{
    int count = 0;
    unsigned v = byte;
    while (v != 0) {
        // Each pass removes the lowest set bit, so the loop runs once per set bit: 12 becomes 8,
        // then 0, for a count of 2.
        v &= v - 1;
        ++count;
    }
    return count;
}

void DenseMatrixT<bool>::bitDump(std::uint8_t byte) const
{
    // Prints the lowest bit first, so 5 appears as 1 0 1 0 0 0 0 0.
    for (int i = 0; i < 8; ++i)
        std::cout << (((byte >> i) & 1) ? "1 " : "0 ");
    std::cout << std::endl;
}

std::ostream& DenseMatrixT<bool>::dump(std::ostream& out) const
{
    for (int r = 0; r < edges.rows; ++r) {
        for (int c = 0; c < edges.columns; ++c)
            out << (edges.get(r, c) ? "1 " : "0 ");
        out << '\n';
    }
    // Two empty lines separate this matrix from whatever is written next.
    out << '\n' << '\n';
    return out;
}

DenseMatrixT<bool>::EdgesIterator DenseMatrixT<bool>::edgesBegin(int row)
{
    checkRow(row, rows());
    EdgesIterator it(-1, row, &edges);
    it.edge.next();
    return it;
}

DenseMatrixT<bool>::EdgesIterator DenseMatrixT<bool>::edgesEnd(int row)
{
    checkRow(row, rows());
    return EdgesIterator(cols(), row, &edges);
}

DenseMatrixT<bool>::EdgesConstIterator DenseMatrixT<bool>::edgesBegin(int row) const
{
    checkRow(row, rows());
    EdgesConstIterator it(-1, row, &edges);
    it.edge.next();
    return it;
}

DenseMatrixT<bool>::EdgesConstIterator DenseMatrixT<bool>::edgesEnd(int row) const
{
    checkRow(row, rows());
    return EdgesConstIterator(cols(), row, &edges);
}

// ---------------------------------------------------------------- instances

template class DenseMatrixT<float>;
// bool is absent from this list because it is a full specialisation, whose members are compiled
// above as ordinary functions.
template class DenseMatrixT<double>;
template class DenseMatrixT<unsigned int>;
template class DenseMatrixT<int>;
template class DenseMatrixT<CAttributeEdge<float>>;
