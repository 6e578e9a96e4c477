// Hand-worked cases of the matrix algebra: shape checks, stored zeros,
// diagonal rules, truncation, the association order, and what a product or
// transposition leaves alone.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "algebra_test_support.h"
#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

namespace {

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SparseBool = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using DenseBits = CDenseGraphT<bool, float>;

// Each triple goes to setEdge whatever its value, so a listed 0.0f becomes a stored zero, which
// several tests below depend on.
SparseMatrixT<float> sparse(int rows, int cols, std::initializer_list<std::tuple<int, int, float> > entries)
{
    SparseMatrixT<float> m;
    m.resize(rows, cols, 0);
    for (const auto& [r, c, v] : entries)
        m.setEdge(r, c, v);
    return m;
}

// The boolean counterpart of sparse: listed positions are true, and an empty list gives a matrix
// that has a shape but no entries.
SparseMatrixT<bool> pattern(int rows, int cols, std::initializer_list<std::pair<int, int> > entries)
{
    SparseMatrixT<bool> m;
    m.resize(rows, cols, 0);
    for (const auto& [r, c] : entries)
        m.setEdge(r, c, true);
    return m;
}

TEST(MatrixAlgebra, ProductShapeMismatchLeavesTheResult)
{
    const SparseMatrixT<bool> a = pattern(2, 3, {{0, 0}, {1, 2}});
    const SparseMatrixT<bool> b = pattern(2, 3, {{0, 0}, {1, 1}});
    SparseMatrixT<bool> c = pattern(1, 1, {{0, 0}});
    // 2 x 3 by 2 x 3 does not fit, 3 columns against 2 rows. The entry already in c shows that a
    // refused product writes nothing.
    EXPECT_FALSE(matrix::multiply(a, b, c));
    EXPECT_EQ(c, pattern(1, 1, {{0, 0}}));
    // With the first operand transposed it is the row counts that must agree, here 2 and 3.
    EXPECT_FALSE(matrix::multiply_transpose1(a, pattern(3, 3, {}), c));
    EXPECT_EQ(c, pattern(1, 1, {{0, 0}}));
    ASSERT_TRUE(matrix::multiply_transpose2(a, b, c));
    // A cell is set where two rows share a column. Row 0 of both has column 0; row 1 has column 2
    // in a but column 1 in b, so only (0, 0) remains.
    EXPECT_EQ(c, pattern(2, 2, {{0, 0}}));

    SparseFloat g(1, 1);
    g.setEdge(0, 0, 5.0f);
    const SparseMatrixT<float> f = sparse(2, 3, {{0, 0, 1.0f}});
    EXPECT_FALSE(matrix::binary_multiply(f, f, g));
    // Products with the second operand transposed need equal column counts, here 3 and 4.
    EXPECT_FALSE(matrix::binarize_multiply_transpose2(f, sparse(2, 4, {}), g));
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.getEdgeValue(0, 0), 5.0f);

    DenseMatrixT<bool> bits(1, 1);
    bits.setEdge(0, 0, true);
    // The dense bit matrices follow the same rules: 3 columns against 2 rows here, 2 rows against
    // 3 in the next call, and the set bit stays.
    EXPECT_FALSE(matrix::multiply(DenseMatrixT<bool>(2, 3), DenseMatrixT<bool>(2, 3), bits));
    EXPECT_FALSE(matrix::binary_multiply_transpose1(f, sparse(3, 3, {}), bits));
    EXPECT_TRUE(bits(0, 0));
}

TEST(MatrixAlgebra, ProductsKeepTheResultsFlagsAndGraphPart)
{
    SparseFloat g(kvr::GraphID(kvr::Agent, kvr::Agent, "friends"), 3, 3);
    // Set to a mixture of flags before the product, so that both a reset and a copy from the
    // operands would be likely to show.
    g.matrixProperties = matrix::Properties(true, false, true, false);
    g.setEdge(2, 2, 9.0f);
    const SparseMatrixT<float> a = sparse(1, 3, {{0, 0, 1.0f}, {0, 2, 1.0f}});
    const SparseMatrixT<float> b = sparse(3, 2, {{1, 1, 1.0f}, {2, 0, 1.0f}});
    ASSERT_TRUE(matrix::binary_multiply(a, b, g));
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.cols(), 2);
    // Column 2 of a leads to row 2 of b, which has column 0. The cell holds 1 for existence, and
    // the old edge at (2, 2) is gone with the old shape.
    EXPECT_EQ(g.getEdgeValue(0, 0), 1.0f);
    // -1 means no entry: column 1 could be reached only through row 1 of b, and a has nothing in
    // column 1.
    EXPECT_EQ(g.findIndexOfAlter(0, 1), -1);
    EXPECT_EQ(g.id.id, "friends");
    EXPECT_EQ(g.matrixProperties, matrix::Properties(true, false, true, false));
}

TEST(MatrixAlgebra, StoredZerosCountExceptInTranspose1)
{
    // a = [[1, 0, 0*]] with a zero stored at (0, 2); b's column 0 is reached
    // only through row 2.
    const SparseMatrixT<float> a = sparse(1, 3, {{0, 0, 0.0f}, {0, 2, 0.0f}});
    const SparseMatrixT<float> b = sparse(3, 2, {{1, 1, 1.0f}, {2, 0, 1.0f}});
    // The rows share only column 2, where a holds a zero; being stored is enough for a hit,
    // whatever the value.
    EXPECT_TRUE(matrix::binary_dot_prod(a, 0, sparse(1, 3, {{0, 2, 4.0f}}), 0));
    SparseFloat g;
    ASSERT_TRUE(matrix::binary_multiply(a, b, g));
    EXPECT_EQ(g.getEdgeValue(0, 0), 1.0f);

    // A-transposed B: column 2 of a (its zero) meets column 0 of c only
    // through zeros, so nothing is found.
    const SparseMatrixT<float> at = sparse(3, 1, {{2, 0, 0.0f}});
    const SparseMatrixT<float> c = sparse(3, 1, {{2, 0, 1.0f}});
    SparseBool t1;
    // Returns true although no edge results: the return value tells whether the shapes fit, not
    // whether anything was found.
    ASSERT_TRUE(matrix::binary_multiply_transpose1(at, c, t1));
    EXPECT_EQ(t1.rows(), 1);
    EXPECT_EQ(t1.cols(), 1);
    EXPECT_FALSE(t1.isEdge(0, 0));
    // The same position with 2 in place of the zero now gives the edge, so it was the value that
    // prevented it above.
    ASSERT_TRUE(matrix::binary_multiply_transpose1(sparse(3, 1, {{2, 0, 2.0f}}), c, t1));
    EXPECT_TRUE(t1.isEdge(0, 0));
}

TEST(MatrixAlgebra, RowMergeRules)
{
    // Rows storing columns 0, 1 and 3; row 0 of a against row 1 of b.
    SparseMatrixT<float> a = sparse(2, 4, {{0, 0, 1.0f}, {0, 1, 1.0f}, {0, 3, 1.0f}});
    SparseMatrixT<float> b = sparse(2, 4, {{1, 0, 1.0f}, {1, 1, 1.0f}, {1, 3, 1.0f}});
    // Each operand's flag governs its own index: a's clear flag drops column i, b's set flag keeps
    // column j. Of the shared columns 0, 1 and 3 that leaves 1 and 3.
    a.matrixProperties.diagonal = false;
    b.matrixProperties.diagonal = true;
    int count = -1;
    EXPECT_TRUE(matrix::binarize_dot_prod(a, 0, b, 1, count));
    EXPECT_EQ(count, 2);  // column 0 = i skipped, column 1 = j counted

    // Row 1 of a is empty. The count is set to 0 and does not keep the 2 from the call before.
    EXPECT_FALSE(matrix::binarize_dot_prod(a, 1, b, 1, count));
    EXPECT_EQ(count, 0);

    // Starts as true to show that finding nothing still writes the result, unlike a mismatch of
    // row lengths, which leaves it alone.
    bool out = true;
    EXPECT_FALSE(matrix::dot_prod(pattern(1, 3, {}), 0, pattern(1, 3, {{0, 1}}), 0, out));
    EXPECT_FALSE(out);

    // Valid rows are 0 and 1; one past the end and a negative index both throw.
    EXPECT_THROW(matrix::binary_dot_prod(a, 2, b, 0), kvr_exception);
    EXPECT_THROW(matrix::binarize_dot_prod(a, 0, b, -1, count), kvr_exception);
}

TEST(MatrixAlgebra, CountingProducts)
{
    const SparseMatrixT<float> a = sparse(2, 3, {{0, 0, 7.0f}, {0, 2, -1.0f}});
    std::vector<float> y{9.0f};
    ASSERT_TRUE(matrix::binarize_multiply(a, {1.0f, 2.0f, 3.0f}, y));
    // Sums the vector over the stored columns and ignores the weights 7 and -1: columns 0 and 2
    // give 1 + 3 = 4, and the empty row 1 gives 0.
    EXPECT_EQ(y, (std::vector<float>{4.0f, 0.0f}));
    EXPECT_FALSE(matrix::binarize_multiply(a, {1.0f, 2.0f}, y));
    EXPECT_EQ(y, (std::vector<float>{4.0f, 0.0f}));

    // Square operands with the diagonal flag clear: a pair of rows sharing
    // only their own row indices counts nothing and gets no entry.
    SparseMatrixT<float> s = sparse(2, 2, {{0, 0, 1.0f}, {0, 1, 1.0f}, {1, 0, 1.0f}, {1, 1, 1.0f}});
    s.matrixProperties.diagonal = false;
    SparseFloat g;
    ASSERT_TRUE(matrix::binarize_multiply_transpose2(s, s, g));
    // (0, 0): column 0 is both i and j and is skipped; column 1 counts.
    EXPECT_EQ(g.getEdgeValue(0, 0), 1.0f);
    EXPECT_EQ(g.findIndexOfAlter(0, 1), -1);  // column 0 = j, column 1 = i: both skipped
    // Here column 1 is both i and j and is skipped, while column 0 counts.
    EXPECT_EQ(g.getEdgeValue(1, 1), 1.0f);
}

TEST(MatrixAlgebra, ValuedRowOperations)
{
    float out = 42.0f;
    // 3 columns against 4: the call is refused and out keeps its 42.
    EXPECT_FALSE(matrix::dot_prod(sparse(1, 3, {{0, 0, 1.0f}}), 0, DenseMatrixT<float>(1, 4), 0, out));
    EXPECT_EQ(out, 42.0f);

    const SparseMatrixT<float> a = sparse(1, 2, {{0, 1, 2.0f}});
    const SparseMatrixT<float> b = sparse(2, 3, {{1, 0, 3.0f}, {1, 2, 0.5f}});
    SparseMatrixT<float> c = sparse(4, 4, {{3, 3, 1.0f}});
    // Row 0 of a has 2 at column 1, which picks row 1 of b: 2 * 3 = 6 at column 0 and 2 * 0.5 = 1
    // at column 2. The result is a single row and nothing of the old 4 x 4 contents remains.
    ASSERT_TRUE(matrix::row_multiply(a, 0, b, c));
    EXPECT_EQ(c.rows(), 1);
    EXPECT_EQ(c.cols(), 3);
    ASSERT_EQ(c.edges.row(0).size(), 2u);
    EXPECT_EQ(c.getEdgeValue(0, 0), 6.0f);
    EXPECT_EQ(c.getEdgeValue(0, 2), 1.0f);

    // A column reached only by zero products holds an explicit zero.
    ASSERT_TRUE(matrix::row_multiply(sparse(1, 2, {{0, 0, 0.0f}}), 0, b, c));
    // The entry at column 0 picks row 0 of b, which is empty, so no product is formed and nothing
    // is stored.
    EXPECT_EQ(c.edges.row(0).size(), 0u);
    ASSERT_TRUE(matrix::row_multiply(sparse(1, 2, {{0, 1, 0.0f}}), 0, b, c));
    EXPECT_EQ(c.findIndexOfAlter(0, 0), 0);
    EXPECT_EQ(c.getEdgeValue(0, 0), 0.0f);
    EXPECT_FALSE(matrix::row_multiply(a, 0, sparse(3, 3, {}), c));

    DenseMatrixT<float> x(1, 2);
    DenseMatrixT<float> z(1, 2);
    x(0, 1) = 3.0f;
    z(0, 0) = 4.0f;
    // The differences are -4 and 3, so the distance is the root of 16 + 9.
    EXPECT_EQ(matrix::euclidean_distance(x, 0, z, 0), 5.0f);
    // The distance is the return value, so a mismatch of lengths cannot be reported by false and
    // throws instead.
    EXPECT_THROW(matrix::euclidean_distance(x, 0, DenseMatrixT<float>(1, 3), 0), kvr_exception);
    EXPECT_THROW(matrix::euclidean_distance(x, 1, z, 0), kvr_exception);
    // A column missing from one sparse row counts as 0 there, which gives the same 5.
    EXPECT_EQ(matrix::euclidean_distance(sparse(1, 2, {{0, 1, 3.0f}}), 0, sparse(1, 2, {{0, 0, 4.0f}}), 0), 5.0f);
}

TEST(MatrixAlgebra, SumsAndTruncation)
{
    SparseFloat g(2, 2);
    g.setEdge(0, 0, 1.0f);
    g.setEdge(1, 0, 1.0f);
    g.matrixProperties.diagonal = false;
    std::vector<float> cols;
    // With the diagonal flag clear the edge (0, 0) is left out, so column 0 has only the edge from
    // row 1; setting the flag brings it to 2.
    matrix::colsum(g, false, cols);
    EXPECT_EQ(cols, (std::vector<float>{1.0f, 0.0f}));
    g.matrixProperties.diagonal = true;
    matrix::colsum(g, false, cols);
    EXPECT_EQ(cols, (std::vector<float>{2.0f, 0.0f}));

    SparseFloat h(1, 3);
    h.setEdge(0, 1, 1.7f);
    h.setEdge(0, 2, 1.7f);
    std::vector<int> rows;
    std::vector<int> hc;
    // Here 1.7 becomes 1 before adding, so the row sum is 1 + 1 = 2, while rowsum below adds first
    // and gives 3. The two functions are not interchangeable for fractional weights.
    matrix::rowcolsum(h, true, rows, hc);
    EXPECT_EQ(rows, (std::vector<int>{2}));  // each weight truncated
    EXPECT_EQ(hc, (std::vector<int>{0, 1, 1}));
    std::vector<unsigned int> urows;
    matrix::rowsum(h, true, urows);
    EXPECT_EQ(urows, (std::vector<unsigned int>{3u}));  // the float sum 3.4 truncated
    std::vector<unsigned int> ucols;
    h.setEdge(0, 0, 2.6f);
    matrix::colsum(h, true, ucols);
    EXPECT_EQ(ucols, (std::vector<unsigned int>{2u, 1u, 1u}));

    // Values an integer cannot hold saturate instead of wrapping.
    h.setEdge(0, 1, -5.0f);
    h.setEdge(0, 2, 1e20f);
    matrix::rowcolsum(h, true, urows, ucols);
    // 2.6 is cut to 2, the negative weight stops at 0 and 1e20 at the largest unsigned value; with
    // int results below, -5 fits and is kept.
    EXPECT_EQ(ucols, (std::vector<unsigned int>{2u, 0u, std::numeric_limits<unsigned int>::max()}));
    matrix::rowcolsum(h, true, rows, hc);
    EXPECT_EQ(hc, (std::vector<int>{2, -5, std::numeric_limits<int>::max()}));

    // Dense: edges are the nonzero cells, walked with the diagonal rule.
    CDenseGraphT<float, float> d(2, 3);
    d.setEdge(0, 0, 2.0f);
    d.setEdge(1, 0, 0.5f);
    d.setEdge(1, 2, 4.0f);
    d.matrixProperties.diagonal = false;
    std::vector<float> dr;
    std::vector<float> dc;
    // With false the edges are counted and their weights ignored: (0, 0) falls to the diagonal
    // rule, leaving the two edges of row 1 in columns 0 and 2.
    matrix::rowcolsum(d, false, dr, dc);
    EXPECT_EQ(dr, (std::vector<float>{0.0f, 2.0f}));
    EXPECT_EQ(dc, (std::vector<float>{1.0f, 0.0f, 1.0f}));
    matrix::rowsum(d, true, dr);
    // With true the weights are added: 0.5 + 4 in row 1, while the 2 on the diagonal of row 0 is
    // still skipped.
    EXPECT_EQ(dr, (std::vector<float>{0.0f, 4.5f}));
    DenseMatrixT<double> dd(2, 2);
    dd(0, 1) = 0.25;
    dd(1, 1) = 1.5;
    std::vector<float> ddc;
    matrix::colsum(dd, true, ddc);
    // No flag was cleared for this matrix, so the diagonal cell takes part: 0.25 + 1.5.
    EXPECT_EQ(ddc, (std::vector<float>{0.0f, 1.75f}));
}

TEST(MatrixAlgebra, FirstAssociate)
{
    // For sizes p x q, q x r and r x s, multiplying the first pair first costs pqr + prs = 200
    // thousand steps here, against qrs + pqs = 20 million the other way. The next call turns the
    // two costs round.
    EXPECT_TRUE(matrix::firstAssociate(10, 1000, 10, 1000));
    EXPECT_FALSE(matrix::firstAssociate(1000, 10, 1000, 10));
    // Equal costs give false, so true means strictly cheaper.
    EXPECT_FALSE(matrix::firstAssociate(100000, 100000, 100000, 100000));
    // 2^31 - 1 everywhere but one: the products are near 2^94.
    const int big = std::numeric_limits<int>::max();
    // Such costs overflow 64-bit integers, and they differ by only about one part in 2^31, so the
    // comparison must be both wide and fine.
    EXPECT_TRUE(matrix::firstAssociate(big - 1, big, big - 1, big));
    EXPECT_FALSE(matrix::firstAssociate(big, big - 1, big, big - 1));
    EXPECT_THROW(matrix::firstAssociate(-1, 1, 1, 1), kvr_exception);
}

TEST(MatrixAlgebra, TranspositionIntoGraphs)
{
    SparseFloat a(2, 3);
    a.matrixProperties = matrix::Properties(true, false, false, true);
    a.setEdge(0, 2, 2.5f);
    a.setEdge(1, 0, 0.0f);  // a stored zero
    SparseFloat t(kvr::GraphID(kvr::Agent, kvr::Agent, "target"), 5, 5);
    // A property on the target, which must outlast the transposition together with the target's
    // id.
    t.properties.add(kvr::string_lowercase("note"), CData(std::string("kept")));
    matrix::transpose(a, t);
    EXPECT_EQ(t.rows(), 3);
    EXPECT_EQ(t.cols(), 2);
    // The flags come from the source, whereas the products above leave the result's own flags in
    // place.
    EXPECT_EQ(t.matrixProperties, a.matrixProperties);
    EXPECT_EQ(t.getEdgeValue(2, 0), 2.5f);
    EXPECT_EQ(t.findIndexOfAlter(0, 1), 0);  // the zero stays stored
    EXPECT_EQ(t.id.id, "target");
    EXPECT_EQ(t.properties.size(), 1u);

    DenseBits bits(1, 1);
    bits.setEdge(0, 0, true);
    matrix::transpose(a, bits);
    EXPECT_EQ(bits.rows(), 3);
    EXPECT_EQ(bits.cols(), 2);
    EXPECT_FALSE(bits(0, 1));  // the stored zero leaves the cell clear
    EXPECT_TRUE(bits(2, 0));

    CDenseGraphT<float, float> d(2, 3);
    d.setEdge(0, 1, -1.0f);
    // NaN differs from zero and so has to be carried over like any weight; it is never equal to
    // itself, hence isnan below.
    d.setEdge(1, 2, std::numeric_limits<float>::quiet_NaN());
    CDenseGraphT<float, float> dt;
    matrix::transpose(d, dt);
    EXPECT_EQ(dt.rows(), 3);
    EXPECT_EQ(dt(1, 0), -1.0f);
    EXPECT_TRUE(std::isnan(dt(2, 1)));

    DenseMatrixT<bool> b(2, 3);
    b.setEdge(1, 2, true);
    // Source and result are the same object and the shape changes from 2 x 3 to 3 x 2, so the
    // cells must be read before they are overwritten.
    matrix::transpose(b, b);
    EXPECT_EQ(b.rows(), 3);
    EXPECT_TRUE(b(2, 1));
    EXPECT_FALSE(b(1, 0));
}

TEST(MatrixAlgebra, ResultMayBeAnInput)
{
    SparseMatrixT<bool> a = pattern(2, 2, {{0, 1}, {1, 0}});
    // Writing into a while reading it would go wrong: row 0 becomes {0}, and row 1, which refers
    // to row 0, would then also get {0} instead of {1}.
    ASSERT_TRUE(matrix::multiply(a, a, a));  // a permutation squared: the identity
    EXPECT_EQ(a, pattern(2, 2, {{0, 0}, {1, 1}}));
}

// Very sparse result rows over many columns (the other way of ordering a
// row than in the NumPy cases): each cell must agree with the row merge.
TEST(MatrixAlgebra, WideSparseProductsAgreeWithTheRowMerge)
{
    SparseMatrixT<float> a = algebra_test::randomSparse(20, 100, 0.02, 0.2, 31);
    SparseMatrixT<float> b = algebra_test::randomSparse(8000, 100, 0.0008, 0.2, 32);
    // Guarantees hits at (k, k) and (k, k + 1), both through column k, which equals the row index
    // i. With a's flag cleared below, the counting product must skip that column.
    for (int k = 0; k < 20; ++k) {
        a.setEdge(k, k, 1.0f);  // shared diagonal columns
        b.setEdge(k, k, 1.0f);
        b.setEdge(k + 1, k, 1.0f);
    }
    a.matrixProperties.diagonal = false;
    SparseMatrixT<float> existence;
    SparseMatrixT<float> counts;
    ASSERT_TRUE(matrix::binary_multiply_transpose2(a, b, existence));
    ASSERT_TRUE(matrix::binarize_multiply_transpose2(a, b, counts));
    int found = 0;
    for (int i = 0; i < a.rows(); ++i) {
        for (int j = 0; j < b.rows(); ++j) {
            // The single-row functions serve as the reference. All 20 * 8000 cells are compared,
            // so an entry too many is noticed as well as a missing one.
            const bool shared = matrix::binary_dot_prod(a, i, b, j);
            EXPECT_EQ(existence.findIndexOfAlter(i, j) >= 0, shared) << i << ", " << j;
            int count = 0;
            const bool counted = matrix::binarize_dot_prod(a, i, b, j, count);
            EXPECT_EQ(counts.findIndexOfAlter(i, j) >= 0, counted) << i << ", " << j;
            if (counted) {
                EXPECT_EQ(counts.getEdgeValue(i, j), static_cast<float>(count));
            }
            found += shared ? 1 : 0;
        }
        const auto& row = existence.edges.row(i);
        // Strictly rising columns also rule out duplicates. Starting at 1 keeps k - 1 from
        // wrapping and passes over empty rows.
        for (std::size_t k = 1; k < row.size(); ++k)
            EXPECT_LT(row.index(k - 1), row.index(k));
    }
    // The edges set by hand give 40 hits, so more than 50 means that random ones were met too and
    // the agreement is not just between empty cells.
    EXPECT_GT(found, 50);
}

}  // namespace
