// Boolean, binary and counting products. Every product runs row by row over
// the stored entries of its left operand and the rows of its right operand
// (transposed once when the product reads it by column), so the work
// follows the entries that meet. Results are built aside and moved in,
// which lets a result be one of the inputs.

#include <cstddef>
#include <utility>
#include <vector>

#include "kelvra/algebra/matrix_algebra.h"
#include "row_patterns.h"

namespace matrix {

namespace {

using detail::BitRows;
using detail::BoolRows;
using detail::KeepNonzero;
using detail::KeepStored;
using detail::NoSkip;
using detail::Pattern;
using detail::ValuedRows;

// --- Result builders: an empty rows x cols result filled from a pattern product.

// Float sparse result holding `value(count)` at every column found.
template <class Left, class Right, class SkipLeft, class SkipRight, class Value>
void productIntoFloat(const Left& left, const Right& right, int rows, int cols, SkipLeft skipLeft,
                      SkipRight skipRight, Value value, SparseMatrixT<float>& g)
{
    // Only the edges of g are replaced; its matrixProperties stay as the caller left them, here
    // and in the other builders.
    SparseMatrixT<float>::Edges edges;
    edges.resize(rows, cols);
    detail::patternProduct(left, right, cols, skipLeft, skipRight,
                           [&](int i, const std::vector<int>& columns, const std::vector<int>& count) {
                               // patternProduct hands over the columns in ascending order and
                               // without repeats, so appending keeps the row sorted. The count
                               // vector is indexed by column, not by position in columns, and is
                               // reset once this callback returns, so the values must be read
                               // here.
                               auto& row = edges.row(i);
                               row.reserve(columns.size());
                               for (int j : columns)
                                   row.append(j, value(count[static_cast<std::size_t>(j)]));
                           });
    g.edges = std::move(edges);
}

// Shares the row-by-row product with productIntoFloat but drops the counts, because a boolean edge
// is just its column. A column reached through three different k still gives one edge.
template <class Left, class Right>
void productIntoBool(const Left& left, const Right& right, int rows, int cols, SparseMatrixT<bool>& g)
{
    SparseMatrixT<bool>::Edges edges(static_cast<std::size_t>(rows));
    detail::patternProduct(left, right, cols, NoSkip(), NoSkip(),
                           [&](int i, const std::vector<int>& columns, const std::vector<int>&) {
                               auto& row = edges[static_cast<std::size_t>(i)].elements();
                               row.reserve(columns.size());
                               for (int j : columns)
                                   row.push_back(SparseMatrixT<bool>::Edge(j));
                           });
    g.edges = std::move(edges);
    // The row vector fixes the number of rows but says nothing about the width, so the column
    // count is stored beside it.
    g.columns = cols;
}

// Needs neither counts nor sorted columns: if row i of left holds 1 and 4, and rows 1 and 4 of
// right both hold 7, bit (i, 7) is simply set twice. That is why the lighter forEachProductHit is
// enough here.
template <class Left, class Right>
void productIntoBits(const Left& left, const Right& right, int rows, int cols, DenseMatrixT<bool>& g)
{
    DenseMatrixT<bool>::Edges bits(rows, cols);
    detail::forEachProductHit(left, right, [&](int i, int j) { bits.set(i, j, true); });
    g.edges = std::move(bits);
}

// Bits of A-transposed B: every row k pairs each column i of row k of
// `left` with each column j of row k of `right`; no transposition needed.
template <class Left, class Right>
void transpose1IntoBits(const Left& left, const Right& right, int rows, int cols, DenseMatrixT<bool>& g)
{
    DenseMatrixT<bool>::Edges bits(rows, cols);
    // One k indexes both operands, so left and right must have the same number of rows; the
    // callers check this first.
    for (int k = 0; k < left.rows(); ++k)
        left.forEach(k, [&](int i, const auto&) {
            // With row k holding {0, 2} on the left and {5} on the right, this sets bits (0, 5)
            // and (2, 5). Hits arrive in no useful row order, which suits a bit matrix but not a
            // sparse row filled by appending.
            right.forEach(k, [&](int j, const auto&) { bits.set(i, j, true); });
        });
    g.edges = std::move(bits);
}

// Ignores the count, so an entry is 1 whether its row and column meet once or many times.
struct One {
    float operator()(int) const { return 1.0f; }
};

// Keeps the number of meetings as the value. A float holds whole numbers exactly up to 16777216
// (2^24); larger counts are rounded.
struct CountAsFloat {
    float operator()(int count) const { return static_cast<float>(count); }
};

}  // namespace

// ---------------------------------------------------------------- boolean matrices

bool multiply(const DenseMatrixT<bool>& a, const DenseMatrixT<bool>& b, DenseMatrixT<bool>& c)
{
    // A size mismatch returns false before the result is touched, so the caller's matrix keeps its
    // old contents. The other products follow the same rule with their own size condition.
    if (a.cols() != b.rows())
        return false;
    // Row k of b is read again for each row of a that has bit k set, so its columns are listed
    // once up front and then walked as plain indices.
    const Pattern right = detail::rowPattern(BitRows{b}, KeepStored());
    productIntoBits(BitRows{a}, right, a.rows(), b.cols(), c);
    return true;
}

bool multiply_transpose1(const DenseMatrixT<bool>& a, const DenseMatrixT<bool>& b, DenseMatrixT<bool>& c)
{
    if (a.rows() != b.rows())
        return false;
    const Pattern right = detail::rowPattern(BitRows{b}, KeepStored());
    // Row k of a is walked once, together with row k of b, so a stays a plain view; b's row is
    // repeated for each set bit of a's row and is therefore compressed.
    transpose1IntoBits(BitRows{a}, right, a.cols(), b.cols(), c);
    return true;
}

bool multiply_transpose2(const DenseMatrixT<bool>& a, const DenseMatrixT<bool>& b, DenseMatrixT<bool>& c)
{
    if (a.cols() != b.cols())
        return false;
    // Row k of this pattern lists the rows of b that have column k set. Reaching j through k then
    // means that row i of a and row j of b share column k, so the result is a.rows() x b.rows().
    const Pattern right = detail::transposedPattern(BitRows{b}, KeepStored());
    productIntoBits(BitRows{a}, right, a.rows(), b.rows(), c);
    return true;
}

bool multiply(const SparseMatrixT<bool>& a, const SparseMatrixT<bool>& b, SparseMatrixT<bool>& c)
{
    if (a.cols() != b.rows())
        return false;
    // Sparse boolean rows are already lists of columns, so both operands are read in place with no
    // pattern built.
    productIntoBool(BoolRows{a}, BoolRows{b}, a.rows(), b.cols(), c);
    return true;
}

bool multiply_transpose1(const SparseMatrixT<bool>& a, const SparseMatrixT<bool>& b, SparseMatrixT<bool>& c)
{
    if (a.rows() != b.rows())
        return false;
    // A sparse result must be written one complete row at a time, and its row i comes from column
    // i of a. Hence a is transposed here, unlike in the bit version above.
    const Pattern left = detail::transposedPattern(BoolRows{a}, KeepStored());
    productIntoBool(left, BoolRows{b}, a.cols(), b.cols(), c);
    return true;
}

bool multiply_transpose2(const SparseMatrixT<bool>& a, const SparseMatrixT<bool>& b, SparseMatrixT<bool>& c)
{
    if (a.cols() != b.cols())
        return false;
    const Pattern right = detail::transposedPattern(BoolRows{b}, KeepStored());
    productIntoBool(BoolRows{a}, right, a.rows(), b.rows(), c);
    return true;
}

// ---------------------------------------------------------------- binary products of valued matrices

bool binary_multiply(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b, SparseMatrixT<float>& g)
{
    if (a.cols() != b.rows())
        return false;
    // The values are never read: an entry stored with value 0 counts as present, and every entry
    // of the result is 1.
    productIntoFloat(ValuedRows<float>{a}, ValuedRows<float>{b}, a.rows(), b.cols(), NoSkip(), NoSkip(), One(), g);
    return true;
}

bool binary_multiply(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b, DenseMatrixT<bool>& g)
{
    if (a.cols() != b.rows())
        return false;
    productIntoBits(ValuedRows<float>{a}, ValuedRows<float>{b}, a.rows(), b.cols(), g);
    return true;
}

bool binary_multiply(const SparseMatrixT<float>& a, const DenseMatrixT<bool>& b, DenseMatrixT<bool>& g)
{
    if (a.cols() != b.rows())
        return false;
    const Pattern right = detail::rowPattern(BitRows{b}, KeepStored());
    productIntoBits(ValuedRows<float>{a}, right, a.rows(), b.cols(), g);
    return true;
}

bool binary_multiply_transpose1(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b,
                                DenseMatrixT<bool>& g)
{
    if (a.rows() != b.rows())
        return false;
    // Here entries stored as 0 are dropped, unlike in binary_multiply. The filter has to run while
    // the patterns are built, because transpose1IntoBits ignores the values it is given.
    const Pattern right = detail::rowPattern(ValuedRows<float>{b}, KeepNonzero());
    transpose1IntoBits(detail::rowPattern(ValuedRows<float>{a}, KeepNonzero()), right, a.cols(), b.cols(), g);
    return true;
}

bool binary_multiply_transpose1(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b,
                                SparseMatrixT<bool>& g)
{
    if (a.rows() != b.rows())
        return false;
    // Uses the same nonzero filter as the bit version, but a is transposed so that the sparse rows
    // come out whole and in order.
    const Pattern left = detail::transposedPattern(ValuedRows<float>{a}, KeepNonzero());
    const Pattern right = detail::rowPattern(ValuedRows<float>{b}, KeepNonzero());
    productIntoBool(left, right, a.cols(), b.cols(), g);
    return true;
}

bool binary_multiply_transpose2(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b,
                                SparseMatrixT<float>& g)
{
    if (a.cols() != b.cols())
        return false;
    // Keeps stored zeros, so two rows are linked as soon as they store a common column, whatever
    // its values.
    const Pattern right = detail::transposedPattern(ValuedRows<float>{b}, KeepStored());
    productIntoFloat(ValuedRows<float>{a}, right, a.rows(), b.rows(), NoSkip(), NoSkip(), One(), g);
    return true;
}

bool binary_multiply_transpose2(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b,
                                DenseMatrixT<bool>& g)
{
    if (a.cols() != b.cols())
        return false;
    const Pattern right = detail::transposedPattern(ValuedRows<float>{b}, KeepStored());
    productIntoBits(ValuedRows<float>{a}, right, a.rows(), b.rows(), g);
    return true;
}

bool binary_multiply_transpose2(const DenseMatrixT<bool>& a, const SparseMatrixT<float>& b, DenseMatrixT<bool>& g)
{
    if (a.cols() != b.cols())
        return false;
    // The set bits of a meet the stored entries of b, zeros included; the transposed b has as many
    // rows as a has columns, which the check above ensures.
    const Pattern right = detail::transposedPattern(ValuedRows<float>{b}, KeepStored());
    productIntoBits(BitRows{a}, right, a.rows(), b.rows(), g);
    return true;
}

// ---------------------------------------------------------------- counting product

bool binarize_multiply_transpose2(const SparseMatrixT<float>& a, const SparseMatrixT<float>& b,
                                  SparseMatrixT<float>& g)
{
    if (a.cols() != b.cols())
        return false;
    // Shared column k of row i of a and row j of b; k == i counts only with
    // a's diagonal flag, k == j only with b's. The right pattern's row k
    // lists the rows j of b that store column k.
    const bool diagonalA = a.matrixProperties.diagonal;
    const bool diagonalB = b.matrixProperties.diagonal;
    const Pattern right = detail::transposedPattern(ValuedRows<float>{b}, KeepStored());
    // Suppose row 0 of a and row 2 of b both store columns 0, 2 and 3, and neither flag is set.
    // Column 0 is dropped as a's diagonal and column 2 as b's, leaving a count of 1; with both
    // flags set it is 3. A pair whose count is 0 gets no entry at all.
    productIntoFloat(
        ValuedRows<float>{a}, right, a.rows(), b.rows(), [diagonalA](int i, int k) { return !diagonalA && k == i; },
        [diagonalB](int k, int j) { return !diagonalB && k == j; }, CountAsFloat(), g);
    return true;
}

}  // namespace matrix
