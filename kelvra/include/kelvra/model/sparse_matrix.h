#pragma once
// Sparse edge stores: a rows x columns matrix kept row by row. Row r holds
// the stored entries of source node r (the "ego"), each a column (the
// "alter") with a value, in strictly ascending column order. Only stored
// entries take memory.
//
// Three families:
//  - SparseMatrixT<E>, E numeric (float, double, unsigned int) or the
//    union-network edge record: each row is a pair of parallel arrays
//    (columns, values) with its own capacity. A stored zero is a stored
//    entry but not an edge (isEdge is false, edgeCount counts it).
//  - SparseMatrixT<bool>: each row is a sorted vector of columns; a stored
//    column is an edge with the value true.
//  - SparseMatrixExT<E>: each row is a sorted vector of (column, value)
//    records, for values that are not plain numbers (CAttributeEdge<int>).
//
// Row and column arguments must lie in [0, rows()) and [0, cols()); the
// stores reject others with a kvr_exception. The row walkers do not check.
//
// The numeric store converts to and from Eigen's row-major sparse matrix in
// "kelvra/model/sparse_matrix_eigen.h" for the matrix algebra.
//
// Member functions are defined in the library and instantiated for the edge
// types above.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "kelvra/model/matrix_properties.h"
#include "kelvra/model/sorted_vector.h"

namespace sparse_matrix {

// One row of the numeric store: parallel arrays of column numbers and values,
// `size()` entries in use out of `capacity()` allocated.
//
// Growth: an insert into a full row reallocates to 2 x (size + 1) entries;
// reserve(n) reallocates to exactly size + n when the capacity is below that;
// clear() and removals keep the capacity.
template <class E>
class CompressedRowT {
public:
    using value_type = E;

    CompressedRowT() = default;
    // A copy allocates exactly the entries in use.
    CompressedRowT(const CompressedRowT& other);
    CompressedRowT& operator=(const CompressedRowT& other);
    CompressedRowT(CompressedRowT&& other) noexcept;
    CompressedRowT& operator=(CompressedRowT&& other) noexcept;
    ~CompressedRowT() = default;

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }

    // Column and value at position i (i < size()).
    int index(std::size_t i) const { return indices_[i]; }
    E& value(std::size_t i) { return values_[i]; }
    const E& value(std::size_t i) const { return values_[i]; }
    const int* indexPtr() const { return indices_.get(); }
    const E* valuePtr() const { return values_.get(); }
    E* valuePtr() { return values_.get(); }

    // Position of `col`, or -1. Answers at once when `col` is the last
    // stored column, else searches the positions before it.
    std::ptrdiff_t find(int col) const;
    // First position whose column is not below `col` (size() when none).
    std::size_t lowerBound(int col) const;

    // Insert-or-overwrite; returns the entry's position.
    std::size_t set(int col, const E& value);
    // The value of `col`, inserting `defaultValue` first when absent.
    E& atWithInsertion(int col, const E& defaultValue);
    // Appends (col, value) after the last entry; `col` must be above every
    // stored column.
    void append(int col, const E& value);
    // Inserts n entries at once: `cols` ascending, none of them stored. One
    // pass over the row however many there are, where inserting them one by
    // one would move the row's tail once each.
    void insertSorted(const int* cols, const E* values, std::size_t n);
    // Removes the entry at position i; nothing when i >= size().
    void removeAt(std::size_t i);
    // Room for n more entries.
    void reserve(std::size_t n);
    // Drops every entry, keeping the capacity.
    void clear() { size_ = 0; }

private:
    void reallocate(std::size_t capacity);
    void insertAt(std::size_t pos, int col, const E& value);

    std::unique_ptr<E[]> values_;
    std::unique_ptr<int[]> indices_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The rows of a numeric store together with its column count.
template <class E>
class RowStoreT {
public:
    using value_type = E;
    using Row = CompressedRowT<E>;

    int rows() const { return static_cast<int>(rows_.size()); }
    int cols() const { return cols_; }

    // No range check: callers hold a valid row number.
    Row& row(int r) { return rows_[static_cast<std::size_t>(r)]; }
    const Row& row(int r) const { return rows_[static_cast<std::size_t>(r)]; }

    // rows x cols with every row emptied (capacities of kept rows stay).
    void resize(int rows, int cols);
    // rows x cols keeping every entry of the kept rows; new rows are empty.
    // Narrowing the column count below a stored column is rejected.
    void resizeAndKeepData(int rows, int cols);
    // Number of stored entries, zeros included.
    std::size_t nonZeros() const;

private:
    std::vector<Row> rows_;
    int cols_ = 0;
};

template <class M>
class EdgesConstIteratorT;

// A position in one row of a numeric store (M = SparseMatrixT<E>::Edges).
// Walks every stored entry, zero values included, in ascending column order.
template <class M>
class EdgesIteratorT {
public:
    using Row = typename M::Row;
    using value_type = typename M::value_type;

    EdgesIteratorT() = default;
    EdgesIteratorT(int row_, Row* store_, std::uint64_t index_) : row(row_), store(store_), index(index_) {}

    int ego() const { return row; }
    int alter() const { return store->index(static_cast<std::size_t>(index)); }
    value_type& value() const { return store->value(static_cast<std::size_t>(index)); }

    EdgesIteratorT& operator++()
    {
        ++index;
        return *this;
    }
    bool operator==(const EdgesIteratorT& other) const { return store == other.store && index == other.index; }
    bool operator!=(const EdgesIteratorT& other) const { return !(*this == other); }

    int row = 0;
    Row* store = nullptr;
    std::uint64_t index = 0;
};

// The read-only walker; same positions as EdgesIteratorT.
template <class M>
class EdgesConstIteratorT {
public:
    using Row = typename M::Row;
    using value_type = typename M::value_type;

    EdgesConstIteratorT() = default;
    EdgesConstIteratorT(int row_, const Row* store_, std::uint64_t index_) : row(row_), store(store_), index(index_) {}
    EdgesConstIteratorT(const EdgesIteratorT<M>& it) : row(it.row), store(it.store), index(it.index) {}

    int ego() const { return row; }
    int alter() const { return store->index(static_cast<std::size_t>(index)); }
    const value_type& value() const { return store->value(static_cast<std::size_t>(index)); }

    EdgesConstIteratorT& operator++()
    {
        ++index;
        return *this;
    }
    bool operator==(const EdgesConstIteratorT& other) const { return store == other.store && index == other.index; }
    bool operator!=(const EdgesConstIteratorT& other) const { return !(*this == other); }

    int row = 0;
    const Row* store = nullptr;
    std::uint64_t index = 0;
};

}  // namespace sparse_matrix

// Numeric sparse store. Instances: float, double, unsigned int and
// kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData.
template <class E>
class SparseMatrixT {
public:
    using value_type = E;
    using Edges = sparse_matrix::RowStoreT<E>;
    using Row = typename Edges::Row;
    using EdgesIterator = sparse_matrix::EdgesIteratorT<Edges>;
    using EdgesConstIterator = sparse_matrix::EdgesConstIteratorT<Edges>;

    // 0 x 0; flags symmetric false, diagonal true, binary false, sparse false.
    SparseMatrixT();

    int rows() const { return edges.rows(); }
    int cols() const { return edges.cols(); }

    // rows x cols with no entries. Each row keeps its capacity and reserves
    // max(int(rows x cols x density) / rows, 4) further entries.
    void resize(int rows, int cols, double density);
    // Grows (or drops rows) keeping the stored entries; the column count may
    // not drop below a stored column.
    void resizeAndKeepData(int rows, int cols) { edges.resizeAndKeepData(rows, cols); }
    // Empties every row; the counts and flags stay.
    void clearEdges();

    // Stored and not zero (a NaN is not zero).
    bool isEdge(int row, int col) const;
    // The stored value, or E(0) when (row, col) is not stored.
    E getEdgeValue(int row, int col) const;
    E operator()(int row, int col) const { return getEdgeValue(row, col); }
    // Position of `col` in the row, or -1.
    int findIndexOfAlter(int row, int col) const;

    // Insert-or-overwrite; a zero value is stored like any other.
    void setEdge(int row, int col, const E& value);
    EdgesIterator addEdge(int row, int col, const E& value);
    // The stored value of (row, col), inserting `defaultValue` when absent.
    E& atWithInsertion(int row, int col, const E& defaultValue = E(0));
    // Removes the entry at that position of the row; nothing when the
    // position is not below the row's size.
    void removeAlterByIndex(int row, std::uint64_t index);
    // Room for n more entries in the row (exact allocation).
    void reserveEdges(int row, std::uint64_t n);

    // Stored entries of the row, less one when `diagonal` is false and
    // (row, row) is stored with a value that is not zero.
    double edgeCount(int row) const;
    // With `binary`: edgeCount converted to E. Otherwise the sum of the
    // row's stored values, less the value at (row, row) when `diagonal` is
    // false; 0 when there are no columns.
    E edgeSum(int row) const;
    // out[i] = value at (i, i) or 0, for i < min(rows, cols). Instantiated
    // for T = float and double.
    template <class T>
    void diag(std::vector<T>& out) const;

    EdgesIterator edgesBegin(int row);
    EdgesIterator edgesEnd(int row);
    EdgesConstIterator edgesBegin(int row) const;
    EdgesConstIterator edgesEnd(int row) const;

    Edges edges;
    matrix::Properties matrixProperties;
};

// Boolean sparse store: a stored column is an edge with the value true.
template <>
class SparseMatrixT<bool> {
public:
    struct Edge {
        int column = 0;
        // Every stored column reads as true.
        static constexpr bool _data = true;

        Edge() = default;
        Edge(int column_) : column(column_) {}
        const bool& data() const { return _data; }
        bool operator<(const Edge& other) const { return column < other.column; }
        bool operator==(const Edge& other) const { return column == other.column; }
        bool operator!=(const Edge& other) const { return column != other.column; }
    };

    using value_type = bool;
    using Row = SortedVector<Edge>;
    using Edges = std::vector<Row>;
    using EdgesIterator = Row::iterator;
    using EdgesConstIterator = Row::const_iterator;

    // 0 x 0; flags symmetric false, diagonal true, binary false, sparse true.
    SparseMatrixT();

    int rows() const { return static_cast<int>(edges.size()); }
    int cols() const { return columns; }

    // Empties every row. When the size changes: sets it, and when density is
    // not zero every row reserves int((cols - 1) x density) entries.
    void resize(int rows, int cols, double density);
    // Keeps the stored columns of the kept rows; new rows are empty. The
    // column count may not drop below a stored column.
    void resizeAndKeepData(int rows, int cols);
    void appendRows(int n);
    void clearEdges();

    // true stores the column (once); false removes it.
    void setEdge(int row, int col, bool value);
    void removeEdge(int row, int col);
    bool isEdge(int row, int col) const;
    // On true `it` is the column's position in the row, else the row's end.
    bool isEdge(int row, int col, EdgesConstIterator& it) const;

    // Stored columns, less one when `diagonal` is false and `row` is stored.
    int edgeCount(int row) const;

    // Equal counts, equal `diagonal` and `symmetric` flags and equal rows;
    // `binary` and `sparse` are not compared.
    bool operator==(const SparseMatrixT& other) const;
    bool operator!=(const SparseMatrixT& other) const { return !(*this == other); }

    // Every cell as "1 " or "0 ", a line per row.
    void dump(std::ostream& out) const;

    EdgesIterator edgesBegin(int row);
    EdgesIterator edgesEnd(int row);
    EdgesConstIterator edgesBegin(int row) const;
    EdgesConstIterator edgesEnd(int row) const;

    Edges edges;
    int columns = 0;
    matrix::Properties matrixProperties;
};

// Sparse store of (column, value) records for values that are not plain
// numbers. Every stored entry is an edge whatever its value. Instantiated for
// CAttributeEdge<int> ("kelvra/model/attribute_edge.h").
template <class E>
class SparseMatrixExT {
public:
    struct Edge {
        int column = 0;
        E value{};

        Edge() = default;
        Edge(int column_) : column(column_) {}
        Edge(int column_, const E& value_) : column(column_), value(value_) {}
        // Ordered and compared by column only.
        bool operator<(const Edge& other) const { return column < other.column; }
        bool operator==(const Edge& other) const { return column == other.column; }
        bool operator!=(const Edge& other) const { return column != other.column; }
    };

    using value_type = E;
    using Row = SortedVector<Edge>;
    using Edges = std::vector<Row>;
    using EdgesIterator = typename Row::iterator;
    using EdgesConstIterator = typename Row::const_iterator;

    // 0 x 0; flags symmetric false, diagonal true, binary false, sparse true.
    SparseMatrixExT();

    int rows() const { return static_cast<int>(edges.size()); }
    int cols() const { return columns; }

    // clearEdges(), then as SparseMatrixT<bool>::resize.
    void resize(int rows, int cols, double density);
    void clearEdges();
    void appendRows(int n);

    // Insert-or-replace: a stored column takes a copy of `value` (with its
    // attribute list).
    void setEdge(int row, int col, const E& value);
    EdgesIterator addEdge(int row, int col, const E& value);
    // On true `it` is the entry's position, else the row's end.
    bool isEdge(int row, int col, EdgesConstIterator& it) const;
    bool isEdge(int row, int col) const;

    EdgesIterator edgesBegin(int row);
    EdgesIterator edgesEnd(int row);
    EdgesConstIterator edgesBegin(int row) const;
    EdgesConstIterator edgesEnd(int row) const;

    Edges edges;
    int columns = 0;
    matrix::Properties matrixProperties;
};
