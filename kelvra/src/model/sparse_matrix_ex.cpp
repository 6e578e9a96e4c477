// The attributed-edge sparse store.

#include "kelvra/model/attribute_edge.h"
#include "kelvra/model/sparse_matrix.h"
#include "sorted_vector_impl.h"
#include "sparse_matrix_checks.h"

using sparse_matrix::checkCol;
using sparse_matrix::checkRow;
using sparse_matrix::checkSize;

template <class E>
SparseMatrixExT<E>::SparseMatrixExT() : matrixProperties(false, true, false, true)
{
    resize(0, 0, 0);
}

// Leaves an empty matrix of the given size. Negative sizes throw before the old edges are cleared.
template <class E>
void SparseMatrixExT<E>::resize(int rows, int cols, double density)
{
    checkSize(rows, cols);
    clearEdges();
    // The clearing above is all that an unchanged size needs; the density has no effect in that
    // case.
    if (rows == this->rows() && cols == columns)
        return;
    edges.resize(static_cast<std::size_t>(rows));
    columns = cols;
    sparse_matrix::reserveRows(edges, cols, density);
}

template <class E>
void SparseMatrixExT<E>::clearEdges()
{
    for (Row& row : edges)
        row.clear();
}

// New rows start empty and the column count stays; a negative n throws.
template <class E>
void SparseMatrixExT<E>::appendRows(int n)
{
    checkSize(n, 0);
    edges.resize(edges.size() + static_cast<std::size_t>(n));
}

template <class E>
void SparseMatrixExT<E>::setEdge(int row, int col, const E& value)
{
    addEdge(row, col, value);
}

// Overwrites the value if the column is already stored, otherwise inserts it, and returns an
// iterator to the edge in both cases.
template <class E>
typename SparseMatrixExT<E>::EdgesIterator SparseMatrixExT<E>::addEdge(int row, int col, const E& value)
{
    checkRow(row, rows());
    checkCol(col, cols());
    Row& r = edges[static_cast<std::size_t>(row)];
    auto it = r.lowerBound(Edge(col));
    if (it != r.end() && it->column == col) {
        it->value = value;
        return it;
    }
    // Inserting at the lower bound keeps the row sorted without a second search: with columns 1
    // and 4, column 3 goes in before 4. Iterators taken earlier from this row should be fetched
    // again.
    return r.elements().insert(it, Edge(col, value));
}

// On false, it is the row's end and must not be dereferenced. An edge counts by being stored,
// whatever its attribute value.
template <class E>
bool SparseMatrixExT<E>::isEdge(int row, int col, EdgesConstIterator& it) const
{
    checkRow(row, rows());
    checkCol(col, cols());
    const Row& r = edges[static_cast<std::size_t>(row)];
    it = r.find(Edge(col));
    return it != r.end();
}

template <class E>
bool SparseMatrixExT<E>::isEdge(int row, int col) const
{
    EdgesConstIterator it;
    return isEdge(row, col, it);
}

template <class E>
typename SparseMatrixExT<E>::EdgesIterator SparseMatrixExT<E>::edgesBegin(int row)
{
    checkRow(row, rows());
    return edges[static_cast<std::size_t>(row)].begin();
}

template <class E>
typename SparseMatrixExT<E>::EdgesIterator SparseMatrixExT<E>::edgesEnd(int row)
{
    checkRow(row, rows());
    return edges[static_cast<std::size_t>(row)].end();
}

template <class E>
typename SparseMatrixExT<E>::EdgesConstIterator SparseMatrixExT<E>::edgesBegin(int row) const
{
    checkRow(row, rows());
    return edges[static_cast<std::size_t>(row)].begin();
}

template <class E>
typename SparseMatrixExT<E>::EdgesConstIterator SparseMatrixExT<E>::edgesEnd(int row) const
{
    checkRow(row, rows());
    return edges[static_cast<std::size_t>(row)].end();
}

// The templates are defined in source files, so the row type and the matrix are both instantiated
// for this edge type; another attribute type needs the same pair.
template class SortedVector<SparseMatrixExT<CAttributeEdge<int>>::Edge>;
template class SparseMatrixExT<CAttributeEdge<int>>;
