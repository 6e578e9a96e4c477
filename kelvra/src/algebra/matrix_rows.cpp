// Row-level operations: the row merges behind the products, the valued row
// products, Euclidean distances, the counting matrix-vector product and the
// association-order test.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algebra/matrix_algebra.h"
#include "row_patterns.h"

namespace matrix {

namespace {

using detail::checkRowIndex;

// The columns of one sparse row as a plain sequence.
struct ColumnSeq {
    // Borrowed from the matrix row, so it is valid only while that row is neither changed nor
    // replaced.
    const int* data = nullptr;
    std::size_t size = 0;
    int operator[](std::size_t k) const { return data[k]; }
};

// Boolean rows hold edge objects rather than a bare int array, so the column is read through the
// row. The shape matches ColumnSeq, which lets the templates below work on either store.
struct BoolColumnSeq {
    const SparseMatrixT<bool>::Row* row = nullptr;
    std::size_t size = 0;
    int operator[](std::size_t k) const { return (*row)[k].column; }
};

// Does not check r; callers either run checkRowIndex first or loop within the row count.
ColumnSeq columnsOf(const SparseMatrixT<float>& m, int r)
{
    const auto& row = m.edges.row(r);
    return ColumnSeq{row.indexPtr(), row.size()};
}

BoolColumnSeq columnsOf(const SparseMatrixT<bool>& m, int r)
{
    const auto& row = m.edges[static_cast<std::size_t>(r)];
    return BoolColumnSeq{&row, row.size()};
}

// Merges two ascending column sequences and calls onShared(column) for each
// shared column until it returns false.
template <class A, class B, class OnShared>
void mergeColumns(const A& x, const B& y, OnShared&& onShared)
{
    // For {1, 4, 6} and {2, 4, 9} the smaller head advances each time: 1 is passed, then 2, then 4
    // is reported, then 6 is passed and the merge ends. Both inputs must be ascending, or shared
    // columns would be missed.
    std::size_t p = 0;
    std::size_t q = 0;
    while (p < x.size && q < y.size) {
        const int cx = x[p];
        const int cy = y[q];
        if (cx < cy) {
            ++p;
        } else if (cy < cx) {
            ++q;
        } else {
            if (!onShared(cx))
                return;
            ++p;
            ++q;
        }
    }
}

// Returning false from the callback ends the merge at the first shared column, so the rest of the
// rows is not read. An index out of range throws.
template <class M>
bool shareColumn(const M& a, int i, const M& b, int j)
{
    checkRowIndex(i, a.rows());
    checkRowIndex(j, b.rows());
    bool found = false;
    mergeColumns(columnsOf(a, i), columnsOf(b, j), [&](int) {
        found = true;
        return false;
    });
    return found;
}

template <class M>
bool countingProduct(const M& a, const std::vector<float>& x, std::vector<float>& y)
{
    // This check also keeps the lookups in x within bounds, since each stored column is below
    // a.cols().
    if (x.size() != static_cast<std::size_t>(a.cols()))
        return false;
    std::vector<float> out(static_cast<std::size_t>(a.rows()), 0.0f);
    for (int i = 0; i < a.rows(); ++i) {
        const auto cols = columnsOf(a, i);
        float sum = 0.0f;
        // Each stored entry weighs 1 whatever its value, and the diagonal flag is not consulted.
        // With columns 0 and 2 stored and x = {1, 5, 3}, the sum is 4.
        for (std::size_t k = 0; k < cols.size; ++k)
            sum += x[static_cast<std::size_t>(cols[k])];
        out[static_cast<std::size_t>(i)] = sum;
    }
    // Moved in at the end, so y may be the same vector as x.
    y = std::move(out);
    return true;
}

}  // namespace

bool dot_prod(const SparseMatrixT<bool>& a, int i, const SparseMatrixT<bool>& b, int j, bool& out)
{
    // Cleared first so that out is false even if a row index throws. The return value repeats out:
    // false means no shared column, not an error.
    out = false;
    out = shareColumn(a, i, b, j);
    return out;
}

// Presence alone decides: the stored values are not read, so a stored 0 can be a match.
bool binary_dot_prod(const SparseMatrixT<float>& a, int i, const SparseMatrixT<float>& b, int j)
{
    return shareColumn(a, i, b, j);
}

bool binary_dot_prod(const SparseMatrixT<bool>& a, int i, const SparseMatrixT<bool>& b, int j)
{
    return shareColumn(a, i, b, j);
}

bool binarize_dot_prod(const SparseMatrixT<float>& a, int i, const SparseMatrixT<float>& b, int j, int& count)
{
    checkRowIndex(i, a.rows());
    checkRowIndex(j, b.rows());
    const bool diagonalA = a.matrixProperties.diagonal;
    const bool diagonalB = b.matrixProperties.diagonal;
    int n = 0;
    mergeColumns(columnsOf(a, i), columnsOf(b, j), [&](int k) {
        // Single-pair form of the rule in binarize_multiply_transpose2: column i needs a's
        // diagonal flag and column j needs b's. The callback returns true throughout because every
        // shared column has to be counted.
        if ((diagonalA || k != i) && (diagonalB || k != j))
            ++n;
        return true;
    });
    count = n;
    return n > 0;
}

bool binarize_multiply(const SparseMatrixT<float>& a, const std::vector<float>& x, std::vector<float>& y)
{
    return countingProduct(a, x, y);
}

bool binarize_multiply(const SparseMatrixT<bool>& a, const std::vector<float>& x, std::vector<float>& y)
{
    return countingProduct(a, x, y);
}

bool dot_prod(const SparseMatrixT<float>& a, int i, const DenseMatrixT<float>& b, int j, float& out)
{
    // False here means different row lengths, and out is then left untouched; a product of 0 still
    // returns true.
    if (a.cols() != b.cols())
        return false;
    checkRowIndex(i, a.rows());
    checkRowIndex(j, b.rows());
    const bool diagonalA = a.matrixProperties.diagonal;
    const bool diagonalB = b.matrixProperties.diagonal;
    const auto& row = a.edges.row(i);
    float sum = 0.0f;
    for (std::size_t k = 0; k < row.size(); ++k) {
        const int c = row.index(k);
        // For i = 1 and j = 2 with neither flag set, columns 1 and 2 are left out, even where both
        // rows hold a value.
        if ((c == i && !diagonalA) || (c == j && !diagonalB))
            continue;
        sum += row.value(k) * b.edges(j, c);
    }
    out = sum;
    return true;
}

bool row_multiply(const SparseMatrixT<float>& a, int i, const SparseMatrixT<float>& b, SparseMatrixT<float>& c)
{
    if (a.cols() != b.rows())
        return false;
    checkRowIndex(i, a.rows());
    // The products in the order they are added: by k, then by m. A stable
    // sort by column keeps, within each column, that order of addition.
    std::vector<std::pair<int, float>> products;
    // An entry's column in a serves as a row number of b, which is in range because a.cols()
    // equals b.rows().
    const auto& row = a.edges.row(i);
    for (std::size_t p = 0; p < row.size(); ++p) {
        const float u = row.value(p);
        const auto& rowK = b.edges.row(row.index(p));
        for (std::size_t q = 0; q < rowK.size(); ++q)
            products.emplace_back(rowK.index(q), u * rowK.value(q));
    }
    std::stable_sort(products.begin(), products.end(),
                     [](const std::pair<int, float>& x, const std::pair<int, float>& y) { return x.first < y.first; });
    SparseMatrixT<float>::Edges edges;
    edges.resize(1, b.cols());
    auto& out = edges.row(0);
    // The inner loop does the advancing. Products (3, 1.5), (5, 2), (3, 0.5) are sorted to 3, 3, 5
    // and give the entries 3: 2.0 and 5: 2.0. A sum that cancels to 0 is still appended.
    for (std::size_t p = 0; p < products.size();) {
        const int column = products[p].first;
        float sum = 0.0f;
        for (; p < products.size() && products[p].first == column; ++p)
            sum += products[p].second;
        out.append(column, sum);
    }
    c.edges = std::move(edges);
    return true;
}

// The return value is the distance itself, so a length mismatch throws instead of returning false
// as the products do.
template <class T>
T euclidean_distance(const DenseMatrixT<T>& a, int i, const DenseMatrixT<T>& b, int j)
{
    checkRowIndex(i, a.rows());
    checkRowIndex(j, b.rows());
    if (a.cols() != b.cols())
        throw kvr_exception("Euclidean distance of rows of different lengths: " + std::to_string(a.cols()) +
                            " and " + std::to_string(b.cols()) + ".");
    T sum = T(0);
    for (int c = 0; c < a.cols(); ++c) {
        const T d = a.edges(i, c) - b.edges(j, c);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// The template body lives in this source file, so other files can link only against the types
// instantiated here.
template float euclidean_distance<float>(const DenseMatrixT<float>&, int, const DenseMatrixT<float>&, int);
template double euclidean_distance<double>(const DenseMatrixT<double>&, int, const DenseMatrixT<double>&, int);

float euclidean_distance(const SparseMatrixT<float>& a, int i, const SparseMatrixT<float>& b, int j)
{
    checkRowIndex(i, a.rows());
    checkRowIndex(j, b.rows());
    if (a.cols() != b.cols())
        throw kvr_exception("Euclidean distance of rows of different lengths: " + std::to_string(a.cols()) +
                            " and " + std::to_string(b.cols()) + ".");
    const auto& x = a.edges.row(i);
    const auto& y = b.edges.row(j);
    float sum = 0.0f;
    std::size_t p = 0;
    std::size_t q = 0;
    // Walks the union of the two column lists, taking a missing entry as 0. With x = {0: 3} and y
    // = {2: 4} the differences are 3 and -4, the sum is 25 and the distance 5.
    while (p < x.size() || q < y.size()) {
        float d;
        // The end tests come first in both conditions, so an index is never read past the end of
        // its row.
        if (q == y.size() || (p < x.size() && x.index(p) < y.index(q))) {
            d = x.value(p++);
        } else if (p == x.size() || y.index(q) < x.index(p)) {
            d = -y.value(q++);
        } else {
            d = x.value(p++) - y.value(q++);
        }
        sum += d * d;
    }
    return std::sqrt(sum);
}

bool firstAssociate(int p, int q, int r, int s)
{
    if (p < 0 || q < 0 || r < 0 || s < 0)
        throw kvr_exception("Negative matrix size in firstAssociate: " + std::to_string(p) + ", " +
                            std::to_string(q) + ", " + std::to_string(r) + ", " + std::to_string(s) + ".");
    // Each side is at most 2^31 x 2^31 x 2^32 = 2^94: exact in 128 bits.
    __extension__ typedef unsigned __int128 Wide;
    // Compares the multiplications for a p x q, q x r, r x s chain: pqr + prs when the first pair
    // is multiplied first, qrs + pqs otherwise. For 10, 100, 5, 50 that is 7500 against 75000, so
    // the result is true; a tie gives false.
    const Wide left = Wide(unsigned(p)) * Wide(unsigned(r)) * (Wide(unsigned(q)) + Wide(unsigned(s)));
    const Wide right = Wide(unsigned(q)) * Wide(unsigned(s)) * (Wide(unsigned(p)) + Wide(unsigned(r)));
    return left < right;
}

}  // namespace matrix
