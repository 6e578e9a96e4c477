#pragma once
// Dense cell stores: a full rows x columns table with a matrix::Properties
// record. There is no "present" mark: a cell is an edge exactly when its
// value is not zero (a NaN is an edge), and writing zero removes the edge.
//
// DenseMatrixT<E> (E = float, double, unsigned int, int, CAttributeEdge<float>)
// keeps its cells column-major in one contiguous array: cell (r, c) at
// c x rows + r, the layout of Eigen's default dense matrix, so the matrix
// algebra views the cells in place ("kelvra/model/dense_matrix_eigen.h").
// DenseMatrixT<bool> keeps one bit per cell, row-major.
//
// The named operations (isEdge, setEdge, addEdge, edgeCount, edgeSum, the
// row walks) reject rows and columns out of range with a kvr_exception; the
// raw cell accessor operator() only asserts in debug builds.
//
// Member functions are defined in the library and instantiated for the cell
// types above.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "kelvra/model/matrix_properties.h"

template <class E>
class DenseMatrixT {
public:
    using value_type = E;

    // The cells. A new or cleared cell is E(): zero, or for the attributed
    // edge the value 0 with no attributes.
    class Edges {
    public:
        Edges() = default;
        // rows x cols cleared cells.
        Edges(int rows, int cols);

        int rows() const { return rows_; }
        int cols() const { return cols_; }

        E& operator()(int row, int col)
        {
            assert(row >= 0 && row < rows_ && col >= 0 && col < cols_);
            return cells_[static_cast<std::size_t>(col) * static_cast<std::size_t>(rows_) +
                          static_cast<std::size_t>(row)];
        }
        const E& operator()(int row, int col) const
        {
            assert(row >= 0 && row < rows_ && col >= 0 && col < cols_);
            return cells_[static_cast<std::size_t>(col) * static_cast<std::size_t>(rows_) +
                          static_cast<std::size_t>(row)];
        }
        // The column-major array of rows() x cols() cells.
        E* data() { return cells_.data(); }
        const E* data() const { return cells_.data(); }

        // rows x cols with every cell cleared, also when the size is kept.
        void resize(int rows, int cols);
        // Adds n cleared rows at the bottom / n cleared columns at the
        // right; every existing cell keeps its place and value.
        void appendRows(int n);
        void appendCols(int n);
        // Clears every cell.
        void clearEdges();
        // The cell is not zero.
        bool isEdge(int row, int col) const;

    private:
        std::vector<E> cells_;
        int rows_ = 0;
        int cols_ = 0;
    };

    class EdgesConstIterator;

    // Walks the edges (nonzero cells) of one row in ascending column order.
    // The walk does not look at the flags: a nonzero diagonal cell is
    // visited even when `diagonal` is false.
    class EdgesIterator {
    public:
        struct Edge {
            int column = -1;
            int row = 0;
            Edges* matrix = nullptr;

            // To the next edge of the row, or to the end (column = cols()).
            void next();
            E& data() const { return (*matrix)(row, column); }
            bool operator==(const Edge& o) const { return column == o.column && row == o.row && matrix == o.matrix; }
        };

        EdgesIterator() = default;
        EdgesIterator(int column, int row, Edges* matrix) : edge{column, row, matrix} {}

        int alter() const { return edge.column; }
        E& value() const { return edge.data(); }
        Edge& operator*() { return edge; }
        Edge* operator->() { return &edge; }
        EdgesIterator& operator++()
        {
            edge.next();
            return *this;
        }
        bool operator==(const EdgesIterator& o) const { return edge == o.edge; }
        bool operator!=(const EdgesIterator& o) const { return !(edge == o.edge); }

        Edge edge;
    };

    class EdgesConstIterator {
    public:
        struct Edge {
            int column = -1;
            int row = 0;
            const Edges* matrix = nullptr;

            void next();
            const E& data() const { return (*matrix)(row, column); }
            bool operator==(const Edge& o) const { return column == o.column && row == o.row && matrix == o.matrix; }
        };

        EdgesConstIterator() = default;
        EdgesConstIterator(int column, int row, const Edges* matrix) : edge{column, row, matrix} {}
        EdgesConstIterator(const EdgesIterator& it) : edge{it.edge.column, it.edge.row, it.edge.matrix} {}

        int alter() const { return edge.column; }
        const E& value() const { return edge.data(); }
        const Edge& operator*() const { return edge; }
        const Edge* operator->() const { return &edge; }
        EdgesConstIterator& operator++()
        {
            edge.next();
            return *this;
        }
        bool operator==(const EdgesConstIterator& o) const { return edge == o.edge; }
        bool operator!=(const EdgesConstIterator& o) const { return !(edge == o.edge); }

        Edge edge;
    };

    // 0 x 0; flags symmetric false, diagonal true, binary false, sparse false.
    DenseMatrixT();
    // rows x cols of zeros, same flags.
    DenseMatrixT(int rows, int cols);

    int rows() const { return edges.rows(); }
    int cols() const { return edges.cols(); }

    // rows x cols with every cell zero, also when the size does not change.
    // The flags are not touched.
    void resize(int rows, int cols);
    // rows x cols with every cell equal to `value`.
    void assign(int rows, int cols, const E& value);

    E& operator()(int row, int col) { return edges(row, col); }
    const E& operator()(int row, int col) const { return edges(row, col); }

    bool isEdge(int row, int col) const;
    // On an edge `it` is set to (col, row) and the result is true; otherwise
    // `it` is left as it was.
    bool isEdge(int row, int col, EdgesConstIterator& it) const;
    // Stores the value (zero removes the edge).
    void setEdge(int row, int col, const E& value);
    EdgesIterator addEdge(int row, int col, const E& value);

    // Edges of the row; the diagonal cell only when `diagonal` is true.
    int edgeCount(int row) const;
    // With `binary`: edgeCount converted to E. Otherwise the sum of the row's
    // edge values in column order, with the same diagonal rule. For the
    // attributed edge the sum is of the values, with no attributes.
    E edgeSum(int row) const;

    EdgesIterator edgesBegin(int row);
    EdgesIterator edgesEnd(int row);
    EdgesConstIterator edgesBegin(int row) const;
    EdgesConstIterator edgesEnd(int row) const;

    Edges edges;
    matrix::Properties matrixProperties;
};

// Bit matrix: cell (r, c) is bit k = r x columns + c, in byte k / 8 at bit
// k mod 8 (least significant first). The spare bits of the last byte after
// the last cell are kept clear by every operation that starts from zeros,
// and by fill (through tidy), so that byte-wise comparison and logic are
// exact.
template <>
class DenseMatrixT<bool> {
public:
    using value_type = bool;

    struct Edges {
        std::vector<std::uint8_t> bytes;
        int rows = 0;
        int columns = 0;

        Edges() = default;
        // rows x cols, every bit clear.
        Edges(int rows, int cols);

        // ceil(rows x cols / 8).
        static std::size_t byteCount(int rows, int cols);

        // Sets the byte count for the new size (kept bytes keep their
        // content, added bytes are zero) and the counts. Bits are NOT
        // moved: after a change of the column count old bits read under the
        // new layout. Use zeros() for a clean matrix.
        void resize(int rows, int cols);
        // Every byte := byte, then tidy().
        void fill(std::uint8_t byte);
        // Clears the spare bits of the last byte.
        void tidy();
        // n clear columns at the right; the old cells keep their row and
        // column (the bits are re-laid).
        void appendCols(int n);

        bool get(int row, int col) const
        {
            const std::uint64_t k = bitIndex(row, col);
            return (bytes[static_cast<std::size_t>(k >> 3)] >> (k & 7)) & 1;
        }
        void set(int row, int col, bool value)
        {
            const std::uint64_t k = bitIndex(row, col);
            const std::uint8_t mask = static_cast<std::uint8_t>(1u << (k & 7));
            std::uint8_t& byte = bytes[static_cast<std::size_t>(k >> 3)];
            byte = value ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
        }

    private:
        std::uint64_t bitIndex(int row, int col) const
        {
            assert(row >= 0 && row < rows && col >= 0 && col < columns);
            return static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(columns) +
                   static_cast<std::uint64_t>(col);
        }
    };

    // Walks the set bits of one row in ascending column order.
    class EdgesIterator {
    public:
        struct Edge {
            int column = -1;
            int row = 0;
            Edges* matrix = nullptr;

            // To the next set bit of the row, or to the end (column = columns).
            void next();
            bool data() const { return matrix->get(row, column); }
            bool operator==(const Edge& o) const { return column == o.column && row == o.row && matrix == o.matrix; }
        };

        EdgesIterator() = default;
        EdgesIterator(int column, int row, Edges* matrix) : edge{column, row, matrix} {}

        int alter() const { return edge.column; }
        bool value() const { return edge.data(); }
        Edge& operator*() { return edge; }
        Edge* operator->() { return &edge; }
        EdgesIterator& operator++()
        {
            edge.next();
            return *this;
        }
        bool operator==(const EdgesIterator& o) const { return edge == o.edge; }
        bool operator!=(const EdgesIterator& o) const { return !(edge == o.edge); }

        Edge edge;
    };

    class EdgesConstIterator {
    public:
        struct Edge {
            int column = -1;
            int row = 0;
            const Edges* matrix = nullptr;

            void next();
            bool data() const { return matrix->get(row, column); }
            bool operator==(const Edge& o) const { return column == o.column && row == o.row && matrix == o.matrix; }
        };

        EdgesConstIterator() = default;
        EdgesConstIterator(int column, int row, const Edges* matrix) : edge{column, row, matrix} {}
        EdgesConstIterator(const EdgesIterator& it) : edge{it.edge.column, it.edge.row, it.edge.matrix} {}

        int alter() const { return edge.column; }
        bool value() const { return edge.data(); }
        const Edge& operator*() const { return edge; }
        const Edge* operator->() const { return &edge; }
        EdgesConstIterator& operator++()
        {
            edge.next();
            return *this;
        }
        bool operator==(const EdgesConstIterator& o) const { return edge == o.edge; }
        bool operator!=(const EdgesConstIterator& o) const { return !(edge == o.edge); }

        Edge edge;
    };

    // 0 x 0; flags symmetric false, diagonal true, binary false, sparse false.
    DenseMatrixT();
    // zeros(rows, cols), same flags.
    DenseMatrixT(int rows, int cols);

    int rows() const { return edges.rows; }
    int cols() const { return edges.columns; }

    // Every bit clear at the new size.
    void zeros(int rows, int cols);
    // Every cell set, spare bits clear.
    void ones(int rows, int cols);
    // Same as zeros(rows, cols): like the valued matrix, a resize clears
    // every cell.
    void resize(int rows, int cols) { zeros(rows, cols); }

    bool operator()(int row, int col) const { return edges.get(row, col); }
    bool isEdge(int row, int col) const;
    bool isEdge(int row, int col, EdgesConstIterator& it) const;
    void setEdge(int row, int col, bool value);

    // Set bits of the row; the diagonal bit only when `diagonal` is true.
    int edgeCount(int row) const;
    // Clears the bit under `it`, advances `it` and returns it.
    EdgesIterator removeEdge(int row, EdgesIterator it);

    // this := a AND NOT b, byte by byte. False (nothing changed) when the
    // shapes differ. The flags of this matrix are not touched.
    bool andnot(const DenseMatrixT& a, const DenseMatrixT& b);

    // Equal counts, `diagonal` and `symmetric` flags and bytes; `binary`
    // and `sparse` are not compared.
    bool operator==(const DenseMatrixT& other) const;
    bool operator!=(const DenseMatrixT& other) const { return !(*this == other); }

    // Set bits of one byte.
    int bitCount(std::uint8_t byte) const;
    // The eight bits of `byte` to the standard output, least significant
    // first, as "1 " or "0 ", then an end of line.
    void bitDump(std::uint8_t byte) const;
    // Every cell as "1 " or "0 ", a line per row, then two empty lines.
    std::ostream& dump(std::ostream& out) const;

    EdgesIterator edgesBegin(int row);
    EdgesIterator edgesEnd(int row);
    EdgesConstIterator edgesBegin(int row) const;
    EdgesConstIterator edgesEnd(int row) const;

    Edges edges;
    matrix::Properties matrixProperties;
};
