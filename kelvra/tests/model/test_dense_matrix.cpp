// Dense stores: edges are nonzero cells; counts and sums under the flags;
// growth; the bit matrix layout (row-major bits, spare bits kept clear),
// tidy, appendCols, andnot, comparison and dumps. Expected values are
// hand-worked from the bit layout k = r x columns + c.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/attribute_edge.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/dense_matrix_eigen.h"

namespace {

// Collects only the columns the edge iterator stops at, so the result shows which cells count as
// edges and in which order they are visited.
template <class M>
std::vector<int> rowWalk(const M& m, int row)
{
    std::vector<int> cols;
    for (auto it = m.edgesBegin(row); it != m.edgesEnd(row); ++it)
        cols.push_back(it.alter());
    return cols;
}

// Reads each cell by index instead of walking edges, so zeros are part of the comparison and a
// shifted cell cannot go unnoticed.
std::vector<std::vector<float>> cells(const DenseMatrixT<float>& m)
{
    std::vector<std::vector<float>> out(static_cast<std::size_t>(m.rows()));
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c)
            out[static_cast<std::size_t>(r)].push_back(m(r, c));
    return out;
}

using Cells = std::vector<std::vector<float>>;

}  // namespace

TEST(DenseMatrixFloat, NewMatrixHasNoEdges)
{
    // Cells start at zero and zero means no edge, so begin and end of each row coincide.
    DenseMatrixT<float> m(3, 2);
    EXPECT_EQ(m.rows(), 3);
    EXPECT_EQ(m.cols(), 2);
    EXPECT_TRUE(m.matrixProperties.diagonal);
    EXPECT_FALSE(m.matrixProperties.sparse);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(m.edgeCount(r), 0);
        EXPECT_TRUE(m.edgesBegin(r) == m.edgesEnd(r));
        for (int c = 0; c < 2; ++c)
            EXPECT_FALSE(m.isEdge(r, c));
    }
}

TEST(DenseMatrixFloat, CountsSumsAndWalkUnderTheFlags)
{
    DenseMatrixT<float> m(2, 2);
    m.setEdge(0, 0, 5.0f);
    m.setEdge(0, 1, 2.0f);
    EXPECT_EQ(m.edgeCount(0), 2);
    EXPECT_EQ(m.edgeSum(0), 7.0f);
    // With the diagonal flag off, counts and sums skip the cell 0,0: the count falls from 2 to 1
    // and the sum from 7 to 2. The cell itself is not cleared, so isEdge still finds it.
    m.matrixProperties.diagonal = false;
    EXPECT_EQ(m.edgeCount(0), 1);
    EXPECT_EQ(m.edgeSum(0), 2.0f);
    EXPECT_TRUE(m.isEdge(0, 0));
    EXPECT_EQ(rowWalk(m, 0), (std::vector<int>{0, 1}));  // the walk ignores the flags

    DenseMatrixT<float> b(1, 3);
    b(0, 0) = 2.5f;
    b(0, 2) = 4.0f;
    // Under the binary flag each nonzero cell adds 1 to the sum whatever its value, so 2.5 and 4
    // give 2.
    b.matrixProperties.binary = true;
    EXPECT_EQ(b.edgeSum(0), 2.0f);

    DenseMatrixT<float> n(1, 2);
    // NaN is unequal to zero and so is an edge, and it carries through the addition, which makes
    // the whole row sum NaN.
    n.setEdge(0, 1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(n.isEdge(0, 1));
    EXPECT_TRUE(std::isnan(n.edgeSum(0)));

    m.setEdge(0, 1, 0.0f);  // zero removes the edge
    EXPECT_EQ(rowWalk(m, 0), (std::vector<int>{0}));
}

TEST(DenseMatrixFloat, ResizeAndAssign)
{
    DenseMatrixT<float> m(2, 2);
    m(1, 1) = 3.0f;
    m.matrixProperties.symmetric = true;
    // Resizing to the present size still clears the cells, so it cannot be used as a call without
    // effect. The flags are kept.
    m.resize(2, 2);
    EXPECT_EQ(cells(m), (Cells{{0, 0}, {0, 0}}));
    EXPECT_TRUE(m.matrixProperties.symmetric);

    m.assign(2, 3, 1.5f);
    EXPECT_EQ(cells(m), (Cells{{1.5f, 1.5f, 1.5f}, {1.5f, 1.5f, 1.5f}}));
    m(0, 0) = 9.0f;
    // The shape is unchanged from the previous assign, so this shows that the old cells, including
    // the 9, are overwritten and not kept.
    m.assign(2, 3, -1.0f);
    EXPECT_EQ(cells(m), (Cells{{-1, -1, -1}, {-1, -1, -1}}));
}

TEST(DenseMatrixFloat, AppendRowsAndColsKeepCells)
{
    DenseMatrixT<float> m(2, 2);
    m(0, 0) = 1;
    m(0, 1) = 2;
    m(1, 0) = 3;
    m(1, 1) = 4;
    // Copied before m grows, so that the column case starts from the same 2x2 cells.
    DenseMatrixT<float> c(m);
    m.edges.appendRows(2);
    EXPECT_EQ(cells(m), (Cells{{1, 2}, {3, 4}, {0, 0}, {0, 0}}));
    // The row length changes, yet 3 must stay at row 1, column 0, and the new column must read as
    // zero in each row.
    c.edges.appendCols(1);
    EXPECT_EQ(cells(c), (Cells{{1, 2, 0}, {3, 4, 0}}));
    // Growing by a row and then a column checks that the second step uses the row count left by
    // the first.
    c.edges.appendRows(1);
    c.edges.appendCols(1);
    EXPECT_EQ(cells(c), (Cells{{1, 2, 0, 0}, {3, 4, 0, 0}, {0, 0, 0, 0}}));
}

TEST(DenseMatrixFloat, IteratorLookupAndAddEdge)
{
    DenseMatrixT<float> m(2, 3);
    // Column 7 does not exist in the matrix. It serves as a marker to show that a failed lookup
    // does not write to the iterator.
    DenseMatrixT<float>::EdgesConstIterator it(7, 1, nullptr);
    EXPECT_FALSE(m.isEdge(1, 2, it));
    EXPECT_EQ(it.edge.column, 7);  // left as it was
    auto added = m.addEdge(1, 2, 6.0f);
    EXPECT_EQ(added.alter(), 2);
    EXPECT_EQ(added.value(), 6.0f);
    // value() refers to the cell itself, so the change is visible in the matrix and the lookup
    // below reads 8 instead of 6. A successful lookup overwrites the marker iterator with row,
    // column and data.
    added.value() = 8.0f;
    ASSERT_TRUE(m.isEdge(1, 2, it));
    EXPECT_EQ(it->column, 2);
    EXPECT_EQ(it->row, 1);
    EXPECT_EQ(it->data(), 8.0f);
    // Row 2 and column 3 are each one past the end. Out-of-range access throws, and isEdge does so
    // too instead of answering false.
    EXPECT_THROW(m.setEdge(2, 0, 1.0f), kvr_exception);
    EXPECT_THROW(m.isEdge(0, 3), kvr_exception);
}

TEST(DenseMatrixFloat, EigenViewSharesTheCells)
{
    DenseMatrixT<double> m(2, 3);
    m(0, 1) = 2.0;
    m(1, 2) = 5.0;
    // The view works on the matrix's own cells, so writes go both ways. It must not be used after
    // the matrix has been destroyed or its storage replaced.
    auto view = dense_matrix::asEigen(m);
    EXPECT_EQ(view(0, 1), 2.0);
    EXPECT_EQ(view(1, 2), 5.0);
    view(1, 0) = 7.0;
    EXPECT_EQ(m(1, 0), 7.0);

    // A^T A of [[0, 2, 0], [7, 0, 5]]: hand-worked entry (2, 0) = 0 x 0 + 5 x 7 = 35.
    DenseMatrixT<double> product;
    // The 2x3 matrix gives a 3x3 product, and the empty target takes its size from the result. The
    // 7 written through the view takes part in it; entry (1, 1) is 2 x 2 + 0 x 0 = 4.
    dense_matrix::fromEigen(dense_matrix::asEigen(m).transpose() * dense_matrix::asEigen(m), product);
    EXPECT_EQ(product.rows(), 3);
    EXPECT_EQ(product(2, 0), 35.0);
    EXPECT_EQ(product(1, 1), 4.0);
}

TEST(DenseMatrixOtherTypes, UnsignedAndAttributedCells)
{
    DenseMatrixT<unsigned int> u(1, 3);
    u(0, 0) = 4;
    u(0, 2) = 1;
    EXPECT_EQ(u.edgeSum(0), 5u);

    DenseMatrixT<CAttributeEdge<float>> a(2, 2);
    // Whether an attributed cell is an edge depends on its value alone; the attribute at 0,0 does
    // not make it one.
    a.setEdge(0, 1, CAttributeEdge<float>(2.5f, {CAttribute("w", CData(1))}));
    a.setEdge(0, 0, CAttributeEdge<float>(0.0f, {CAttribute("w", CData(1))}));  // value 0: no edge
    EXPECT_TRUE(a.isEdge(0, 1));
    EXPECT_FALSE(a.isEdge(0, 0));
    EXPECT_EQ(a.edgeCount(0), 1);
    EXPECT_EQ(a.edgeSum(0).value, 2.5f);
    EXPECT_EQ(rowWalk(a, 0), std::vector<int>{1});
    // The source is the cell being written, so its attribute list must survive the assignment.
    a.setEdge(0, 1, a(0, 1));  // into itself
    EXPECT_EQ(a(0, 1).attributes.size(), 1u);
    // Growing must carry the attributes of existing cells along and give the new row cells without
    // any.
    a.edges.appendRows(1);
    EXPECT_EQ(a(0, 1).attributes.size(), 1u);
    EXPECT_TRUE(a(2, 1).attributes.empty());
    // Clearing has to drop the attributes as well as the value, or they would reappear on an edge
    // set there later.
    a.edges.clearEdges();
    EXPECT_FALSE(a.edges.isEdge(0, 1));
    EXPECT_TRUE(a(0, 1).attributes.empty());
    a(1, 1) = CAttributeEdge<float>(1.0f, {CAttribute("w", CData(1))});
    // The size stays 2 columns, but the row count goes from 3 back to 2; the cell at 1,1 exists
    // before and after and still loses its attributes.
    a.resize(2, 2);
    EXPECT_TRUE(a(1, 1).attributes.empty());
}

TEST(DenseMatrixBool, ByteCountsAndTidy)
{
    struct Case {
        int rows, cols;
        std::vector<std::uint8_t> onesBytes;
    };
    // ceil(rows x cols / 8) bytes; ones() leaves the spare bits clear.
    const Case cases[] = {{3, 3, {0xFF, 0x01}}, {1, 8, {0xFF}}, {2, 5, {0xFF, 0x03}}, {0, 4, {}}};
    for (const Case& c : cases) {
        DenseMatrixT<bool> m;
        m.ones(c.rows, c.cols);
        EXPECT_EQ(m.edges.bytes, c.onesBytes) << c.rows << "x" << c.cols;
        // Sets the spare bits on purpose; tidy must clear those and leave the bits of real cells
        // alone. Comparing whole bytes only works while the spare bits are zero.
        m.edges.bytes.assign(m.edges.bytes.size(), 0xFF);
        m.edges.tidy();
        EXPECT_EQ(m.edges.bytes, c.onesBytes) << c.rows << "x" << c.cols;
    }
    DenseMatrixT<bool> z(3, 3);
    EXPECT_EQ(z.edges.bytes, (std::vector<std::uint8_t>{0, 0}));
}

TEST(DenseMatrixBool, ResizeKeepsBitsWhileAppendColsRelaysThem)
{
    DenseMatrixT<bool> m(2, 3);
    // With 3 columns the cell 1,0 is bit 1 x 3 + 0 = 3, hence the byte 0x08.
    m.setEdge(1, 0, true);  // bit 3
    EXPECT_EQ(m.edges.bytes[0], 0x08);
    // Resizing the store changes the shape but moves no bits. With 2 columns bit 3 is 1 x 2 + 1,
    // so the edge now reads as 1,1, while 1,0 is bit 2 and clear.
    m.edges.resize(3, 2);
    EXPECT_TRUE(m.isEdge(1, 1));  // bit 3 under the new layout
    EXPECT_FALSE(m.isEdge(1, 0));

    DenseMatrixT<bool> id(2, 2);
    id.setEdge(0, 0, true);
    id.setEdge(1, 1, true);
    // Here the cells keep their row and column, so bits have to move: 1,1 goes from bit 3 to bit 1
    // x 3 + 1 = 4.
    id.edges.appendCols(1);
    EXPECT_EQ(id.cols(), 3);
    std::ostringstream out;
    id.dump(out);
    EXPECT_EQ(out.str(), "1 0 0 \n0 1 0 \n\n\n");

    m.zeros(2, 2);
    EXPECT_EQ(m.edges.bytes, std::vector<std::uint8_t>{0});
}

TEST(DenseMatrixBool, AndNotAndCompare)
{
    DenseMatrixT<bool> a(2, 3), b(2, 3), wrong(3, 2), r(1, 1);
    a.setEdge(0, 0, true);
    a.setEdge(0, 2, true);
    a.setEdge(1, 1, true);
    b.setEdge(0, 2, true);
    b.setEdge(1, 0, true);
    r.setEdge(0, 0, true);
    // wrong has six cells like a, but as 3x2. The shapes must match, not just the bit counts, and
    // a refusal leaves the result as it was.
    EXPECT_FALSE(r.andnot(a, wrong));
    EXPECT_TRUE(r.isEdge(0, 0));  // unchanged
    r.matrixProperties.binary = true;
    // Keeps the edges of a that b lacks. Row 0 holds columns 0 and 2 minus 2, which leaves 0; row
    // 1 holds column 1, which b does not have, so it stays. The 1x1 result takes the new size and
    // keeps its flag.
    ASSERT_TRUE(r.andnot(a, b));
    EXPECT_TRUE(r.matrixProperties.binary);
    std::ostringstream out;
    r.dump(out);
    EXPECT_EQ(out.str(), "1 0 0 \n0 1 0 \n\n\n");
    // Result and first operand are the same matrix, so each byte must be read before it is
    // overwritten.
    ASSERT_TRUE(a.andnot(a, b));  // in place
    EXPECT_TRUE(a.edges.bytes == r.edges.bytes);

    DenseMatrixT<bool> c(r);
    // Equality ignores the binary flag but takes the diagonal flag into account, and after that
    // the bits.
    c.matrixProperties.binary = false;
    EXPECT_TRUE(c == r);
    c.matrixProperties.diagonal = false;
    EXPECT_FALSE(c == r);
    c.matrixProperties.diagonal = true;
    c.setEdge(1, 2, true);
    EXPECT_FALSE(c == r);
}

TEST(DenseMatrixBool, CountsWalksAndRemoval)
{
    DenseMatrixT<bool> m(2, 4);
    m.setEdge(0, 0, true);
    m.setEdge(0, 3, true);
    m.setEdge(1, 1, true);
    EXPECT_EQ(m.edgeCount(0), 2);
    // The diagonal flag affects counts only: row 0 drops to 1 and row 1, whose single edge is 1,1,
    // drops to 0. The walk still visits 0,0, and so does the removal below.
    m.matrixProperties.diagonal = false;
    EXPECT_EQ(m.edgeCount(0), 1);
    EXPECT_EQ(m.edgeCount(1), 0);
    EXPECT_EQ(rowWalk(m, 0), (std::vector<int>{0, 3}));

    auto it = m.edgesBegin(0);
    // Returns the position of the next edge, column 3, or the row's end after the last one. A loop
    // that removes edges should continue from this value without also advancing it.
    it = m.removeEdge(0, it);
    EXPECT_EQ(it.alter(), 3);
    EXPECT_FALSE(m.isEdge(0, 0));
    it = m.removeEdge(0, it);
    EXPECT_TRUE(it == m.edgesEnd(0));

    EXPECT_EQ(m.bitCount(0), 0);
    EXPECT_EQ(m.bitCount(255), 8);
    // 0x29 is 0010 1001 in binary, which has three set bits.
    EXPECT_EQ(m.bitCount(0x29), 3);
    // bitDump prints straight to standard output, so the text has to be captured. Bits come lowest
    // first: 5 is 1 + 4 and starts with 1 0 1.
    testing::internal::CaptureStdout();
    m.bitDump(5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 0 1 0 0 0 0 0 \n");
}
