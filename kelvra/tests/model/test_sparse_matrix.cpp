// Sparse stores: capacity and reserve figures, stored zeros, counts and sums
// under the flags, row walks, the boolean and attributed-edge stores, and the
// Eigen conversion. Expected values are hand-worked from the store rules
// (lookup with last-entry shortcut, doubling growth 2 x (size + 1), exact
// reserve to size + n).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/attribute_edge.h"
#include "kelvra/model/sorted_vector.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/model/sparse_matrix_eigen.h"
#include "kelvra/model/union_edge_data.h"

using kvr::union_network::node_and_edge_count_cumulative::UnionEdgeData;

namespace {

// Copies a row out through its walkers, so stored zeros appear too. Comparing the result with an
// expected list checks column order as well as contents.
template <class E>
std::vector<std::pair<int, E>> rowEntries(const SparseMatrixT<E>& m, int row)
{
    std::vector<std::pair<int, E>> out;
    for (auto it = m.edgesBegin(row); it != m.edgesEnd(row); ++it)
        out.emplace_back(it.alter(), it.value());
    return out;
}

using Entries = std::vector<std::pair<int, float>>;

}  // namespace

TEST(SparseMatrixFloat, NewStoreAfterResizeHasRoomForFourPerRow)
{
    SparseMatrixT<float> m;
    EXPECT_EQ(m.rows(), 0);
    EXPECT_FALSE(m.matrixProperties.symmetric);
    EXPECT_TRUE(m.matrixProperties.diagonal);
    EXPECT_FALSE(m.matrixProperties.binary);
    EXPECT_FALSE(m.matrixProperties.sparse);

    // Density 0 still leaves room for four entries per row, although nothing is stored yet.
    m.resize(3, 4, 0);
    EXPECT_EQ(m.rows(), 3);
    EXPECT_EQ(m.cols(), 4);
    EXPECT_EQ(m.edges.nonZeros(), 0u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(m.edges.row(r).capacity(), 4u);
        for (int c = 0; c < 4; ++c) {
            EXPECT_FALSE(m.isEdge(r, c));
            EXPECT_EQ(m.getEdgeValue(r, c), 0.0f);
            EXPECT_EQ(m.findIndexOfAlter(r, c), -1);
        }
    }
}

TEST(SparseMatrixFloat, ResizeReservesDensityShareOrFour)
{
    struct Case {
        int rows, cols;
        double density;
        std::size_t capacity;
    };
    // max(int(rows x cols x density) / rows, 4)
    const Case cases[] = {{100, 100, 0.5, 50}, {10, 10, 0.01, 4}, {4, 1000, 0.1, 100}, {5, 5, 0.0, 4}};
    // The division by rows is an integer one: 10 x 10 x 0.01 gives 1, 1 / 10 gives 0, and the
    // minimum lifts it to 4. For 4 x 1000 x 0.1 it is 400 / 4 = 100, well above the minimum.
    for (const Case& c : cases) {
        SparseMatrixT<float> m;
        m.resize(c.rows, c.cols, c.density);
        for (int r = 0; r < c.rows; ++r)
            ASSERT_EQ(m.edges.row(r).capacity(), c.capacity) << c.rows << "x" << c.cols << " @ " << c.density;
    }
}

TEST(SparseMatrixFloat, ResizeEmptiesRowsAndKeepsTheirCapacity)
{
    SparseMatrixT<float> m;
    m.resize(2, 50, 0);
    // Row 0 is empty here, so the request asks for 0 + 20 slots. Row 1 keeps the four it got from
    // resize, which lets the second resize show that each row holds on to its own capacity.
    m.reserveEdges(0, 20);
    m.setEdge(0, 1, 1.0f);
    m.setEdge(1, 1, 1.0f);
    m.resize(2, 50, 0);
    EXPECT_EQ(m.edges.nonZeros(), 0u);
    EXPECT_EQ(m.edges.row(0).capacity(), 20u);
    EXPECT_EQ(m.edges.row(1).capacity(), 4u);
}

TEST(SparseMatrixFloat, StoredZeroIsStoredButNoEdge)
{
    SparseMatrixT<float> m;
    m.resize(2, 4, 0);
    // Writing zero creates an entry rather than skipping or erasing it. The lookup and edgeCount
    // then see it, while isEdge tests the value and says no.
    m.setEdge(0, 2, 0.0f);
    EXPECT_EQ(m.findIndexOfAlter(0, 2), 0);
    EXPECT_FALSE(m.isEdge(0, 2));
    EXPECT_EQ(m.edgeCount(0), 1.0);
    EXPECT_EQ(rowEntries(m, 0), (Entries{{2, 0.0f}}));

    m.setEdge(1, 3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(m.isEdge(1, 3));  // a NaN is not zero
}

TEST(SparseMatrixFloat, InsertKeepsColumnsAscendingAndOverwrites)
{
    SparseMatrixT<float> m;
    m.resize(1, 5, 0);
    // Columns arrive as 3, 1, 2, so the second goes in at the front and the third between two
    // stored entries.
    m.setEdge(0, 3, 1);
    m.setEdge(0, 1, 2);
    m.setEdge(0, 2, 3);
    EXPECT_EQ(rowEntries(m, 0), (Entries{{1, 2.0f}, {2, 3.0f}, {3, 1.0f}}));
    // Column 2 is already stored, so its value changes in place and the row still has three
    // entries.
    m.setEdge(0, 2, 5);
    EXPECT_EQ(rowEntries(m, 0), (Entries{{1, 2.0f}, {2, 5.0f}, {3, 1.0f}}));
    EXPECT_EQ(m.getEdgeValue(0, 3), 1.0f);  // the last column: found by the shortcut
    EXPECT_EQ(m.getEdgeValue(0, 1), 2.0f);
    // Column 0 lies before the first stored column and column 4 past the last; both absent cells
    // read as zero.
    EXPECT_EQ(m(0, 0), 0.0f);
    EXPECT_EQ(m(0, 4), 0.0f);
}

TEST(SparseMatrixFloat, FullRowGrowsToTwiceSizePlusOne)
{
    SparseMatrixT<float> m;
    m.resize(1, 20, 0);
    // Columns 0, 2, 4 and 6 use up the four reserved slots and leave gaps between them, so the
    // next insert must both grow the row and shift entries.
    for (int c = 0; c < 4; ++c)
        m.setEdge(0, 2 * c, 1.0f);
    EXPECT_EQ(m.edges.row(0).capacity(), 4u);
    m.setEdge(0, 1, 7.0f);  // insert in the middle of a full row
    // Four entries were stored when the row ran out of room: 2 x (4 + 1) = 10.
    EXPECT_EQ(m.edges.row(0).capacity(), 10u);
    EXPECT_EQ(rowEntries(m, 0), (Entries{{0, 1.0f}, {1, 7.0f}, {2, 1.0f}, {4, 1.0f}, {6, 1.0f}}));
}

TEST(SparseMatrixFloat, InsertSortedMergesNewColumnsInOnePass)
{
    // Hand-worked: the stored row {2: 1, 5: 2, 9: 3} with new columns before,
    // between and after its entries, in a row with room and in a full one
    // (which grows to max(size + n, 2 x size)).
    struct Case {
        const char* name;
        std::size_t room;
        std::vector<int> cols;
        Entries expected;
        std::size_t capacity;
    };
    // With no spare room, two new columns need max(3 + 2, 2 x 3) = 6 slots and eight need max(3 +
    // 8, 6) = 11. With room 4 the row already has 7 slots for 3 + 3 entries, so its capacity
    // stays.
    const std::vector<Case> cases = {
        {"none", 0, {}, {{2, 1}, {5, 2}, {9, 3}}, 3},
        {"before all", 0, {0, 1}, {{0, 10}, {1, 11}, {2, 1}, {5, 2}, {9, 3}}, 6},
        {"after all", 0, {10, 12}, {{2, 1}, {5, 2}, {9, 3}, {10, 10}, {12, 11}}, 6},
        {"between, full row", 0, {3, 4, 8}, {{2, 1}, {3, 10}, {4, 11}, {5, 2}, {8, 12}, {9, 3}}, 6},
        {"between, room", 4, {3, 4, 8}, {{2, 1}, {3, 10}, {4, 11}, {5, 2}, {8, 12}, {9, 3}}, 7},
        {"everywhere, room", 5, {0, 3, 6, 11}, {{0, 10}, {2, 1}, {3, 11}, {5, 2}, {6, 12}, {9, 3}, {11, 13}}, 8},
        {"many, full row", 0, {0, 1, 3, 4, 6, 7, 8, 10},
         {{0, 10}, {1, 11}, {2, 1}, {3, 12}, {4, 13}, {5, 2}, {6, 14}, {7, 15}, {8, 16}, {9, 3}, {10, 17}}, 11},
    };
    for (const Case& c : cases) {
        sparse_matrix::CompressedRowT<float> row;
        // An exact reserve: with room 0 the three appends below fill the row completely, which
        // forces growth on the first new column.
        row.reserve(3 + c.room);
        // The appended columns must already ascend, since the merge relies on a sorted row.
        row.append(2, 1);
        row.append(5, 2);
        row.append(9, 3);
        std::vector<float> values;
        // Values count up from 10, so each one tells which new column it came with: for {3, 4, 8},
        // column 8 must carry 12.
        for (std::size_t k = 0; k < c.cols.size(); ++k) values.push_back(10.0f + static_cast<float>(k));
        // In every case the new columns ascend and none is already in the row. In the first case
        // the count is 0, and data() of an empty vector may be null.
        row.insertSorted(c.cols.data(), values.data(), c.cols.size());
        Entries got;
        for (std::size_t k = 0; k < row.size(); ++k) got.emplace_back(row.index(k), row.value(k));
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(row.capacity(), c.capacity) << c.name;
    }
}

TEST(SparseMatrixFloat, CountsAndSumsFollowDiagonalAndBinaryFlags)
{
    // With the diagonal flag off, the count drops cell (1, 1) only when its value is nonzero: a 4
    // there gives count 1, a stored zero still gives 2. With the binary flag on, each counted cell
    // adds 1 to the sum instead of its value, so 4 and 3 sum to 2, not 7.
    struct Case {
        float diagonalValue;
        bool diagonal;
        bool binary;
        double count;
        float sum;
    };
    // Row 1 holds (1, 1) = diagonalValue and (1, 2) = 3.
    const Case cases[] = {
        {4.0f, true, false, 2, 7.0f},  {4.0f, false, false, 1, 3.0f}, {0.0f, false, false, 2, 3.0f},
        {4.0f, true, true, 2, 2.0f},   {4.0f, false, true, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SparseMatrixT<float> m;
        m.resize(3, 3, 0);
        m.setEdge(1, 1, c.diagonalValue);
        m.setEdge(1, 2, 3.0f);
        // The flags are set after the entries, so counts and sums must consult them when called,
        // not when an edge is stored.
        m.matrixProperties.diagonal = c.diagonal;
        m.matrixProperties.binary = c.binary;
        EXPECT_EQ(m.edgeCount(1), c.count) << c.diagonalValue << " " << c.diagonal << " " << c.binary;
        EXPECT_EQ(m.edgeSum(1), c.sum) << c.diagonalValue << " " << c.diagonal << " " << c.binary;
    }

    SparseMatrixT<float> b;
    b.resize(1, 3, 0);
    b.setEdge(0, 0, 2.5f);
    b.setEdge(0, 2, 4.0f);
    b.matrixProperties.binary = true;
    // Two entries count 1 each; their values would add up to 6.5.
    EXPECT_EQ(b.edgeSum(0), 2.0f);

    SparseMatrixT<float> noCols;
    // With no columns there is no cell (1, 1) to look up, yet the sum of row 1 must still come out
    // as zero.
    noCols.resize(2, 0, 0);
    EXPECT_EQ(noCols.edgeSum(1), 0.0f);
}

TEST(SparseMatrixFloat, RemoveAlterByIndex)
{
    SparseMatrixT<float> m;
    m.resize(1, 4, 0);
    m.setEdge(0, 0, 1);
    m.setEdge(0, 1, 2);
    m.setEdge(0, 3, 3);
    // The argument is a position within the row, not a column. Only positions 0 to 2 are in use,
    // so 5 changes nothing.
    m.removeAlterByIndex(0, 5);
    EXPECT_EQ(rowEntries(m, 0), (Entries{{0, 1.0f}, {1, 2.0f}, {3, 3.0f}}));
    m.removeAlterByIndex(0, 0);
    EXPECT_EQ(rowEntries(m, 0), (Entries{{1, 2.0f}, {3, 3.0f}}));
    // Removal shortens the row but does not give back its slots.
    EXPECT_EQ(m.edges.row(0).capacity(), 4u);
}

TEST(SparseMatrixFloat, ReserveEdgesAllocatesExactlyWhatIsMissing)
{
    SparseMatrixT<float> m;
    m.resize(2, 30, 0);
    for (int c = 0; c < 3; ++c) {
        m.setEdge(0, c, 1.0f);
        m.setEdge(1, c, 1.0f);
    }
    // The argument counts entries to come on top of those stored: 3 + 10 = 13, with no doubling.
    m.reserveEdges(0, 10);
    EXPECT_EQ(m.edges.row(0).capacity(), 13u);
    EXPECT_EQ(rowEntries(m, 0), (Entries{{0, 1.0f}, {1, 1.0f}, {2, 1.0f}}));

    m.reserveEdges(1, 17);  // 3 + 17 = 20
    EXPECT_EQ(m.edges.row(1).capacity(), 20u);
    m.reserveEdges(1, 10);  // 13 <= 20: nothing
    EXPECT_EQ(m.edges.row(1).capacity(), 20u);
}

TEST(SparseMatrixFloat, DiagTakesTheShorterSide)
{
    // Both shapes have a shorter side of 2, so the diagonal has two cells: (0, 0), which is absent
    // and reads as zero, and (1, 1).
    for (auto shape : {std::make_pair(2, 3), std::make_pair(3, 2)}) {
        SparseMatrixT<float> m;
        m.resize(shape.first, shape.second, 0);
        m.setEdge(1, 1, 6.0f);
        // An off-diagonal value in the same column, which must not reach the result.
        m.setEdge(0, 1, 9.0f);
        std::vector<float> d;
        m.diag(d);
        EXPECT_EQ(d, (std::vector<float>{0.0f, 6.0f}));
    }
}

TEST(SparseMatrixFloat, AtWithInsertionInsertsDefaultOnlyWhenAbsent)
{
    SparseMatrixT<float> m;
    m.resize(2, 5, 0);
    m.setEdge(0, 3, 2.0f);
    // The call returns a reference to the stored value, so += writes into the row: 2 + 1 = 3.
    m.atWithInsertion(0, 3) += 1.0f;
    // Column 1 is absent, so an entry starting at zero goes in before column 3 and then receives
    // the 4.
    m.atWithInsertion(0, 1) += 4.0f;
    // The third argument is the starting value for an absent cell.
    EXPECT_EQ(m.atWithInsertion(0, 4, 9.0f), 9.0f);
    EXPECT_EQ(rowEntries(m, 0), (Entries{{1, 4.0f}, {3, 3.0f}, {4, 9.0f}}));
    m.atWithInsertion(1, 2);  // a stored zero
    EXPECT_EQ(m.findIndexOfAlter(1, 2), 0);
    EXPECT_FALSE(m.isEdge(1, 2));
}

TEST(SparseMatrixFloat, WalkersAndAddEdge)
{
    SparseMatrixT<float> m;
    m.resize(2, 6, 0);
    m.setEdge(0, 5, 1.0f);
    // The returned walker points at the new entry. Column 2 sorts before the stored column 5,
    // hence index 0.
    auto it = m.addEdge(0, 2, 8.0f);
    EXPECT_EQ(it.row, 0);
    EXPECT_EQ(it.index, 0u);
    EXPECT_EQ(it.alter(), 2);
    it.value() = 3.0f;  // writes through
    EXPECT_EQ(m.getEdgeValue(0, 2), 3.0f);
    ++it;
    EXPECT_EQ(it.alter(), 5);
    ++it;
    EXPECT_TRUE(it == m.edgesEnd(0));

    const SparseMatrixT<float>& cm = m;
    EXPECT_TRUE(cm.edgesBegin(1) == cm.edgesEnd(1));
    // A walker from the mutable store converts to the const kind and still compares equal to a
    // const one at the same place.
    SparseMatrixT<float>::EdgesConstIterator ci = m.edgesBegin(0);
    EXPECT_TRUE(ci == cm.edgesBegin(0));
    // Both walkers stand at index 0, so equality has to compare the row as well.
    EXPECT_FALSE(cm.edgesBegin(0) == cm.edgesBegin(1));
}

TEST(SparseMatrixFloat, ResizeAndKeepDataAndCopies)
{
    SparseMatrixT<float> m;
    m.resize(2, 2, 0);
    m.setEdge(0, 1, 1.5f);
    m.setEdge(1, 0, 2.5f);
    m.matrixProperties.symmetric = true;

    // Taken before the resizes, so the checks further down show that the copy shares no rows or
    // flags with the original.
    SparseMatrixT<float> copy(m);
    m.resizeAndKeepData(4, 3);
    EXPECT_EQ(m.rows(), 4);
    EXPECT_EQ(m.cols(), 3);
    EXPECT_EQ(m.getEdgeValue(0, 1), 1.5f);
    EXPECT_EQ(m.getEdgeValue(1, 0), 2.5f);
    m.setEdge(3, 2, 4.0f);

    m.resizeAndKeepData(1, 3);  // drops rows 1..3
    // Only (0, 1) is left; the entries in rows 1 and 3 went with their rows.
    EXPECT_EQ(m.edges.nonZeros(), 1u);
    // Narrowing to one column would leave the entry in column 1 outside the matrix. The call
    // throws instead, and the column count stays at 3.
    EXPECT_THROW(m.resizeAndKeepData(1, 1), kvr_exception);  // column 1 stored
    EXPECT_EQ(m.cols(), 3);

    EXPECT_EQ(copy.rows(), 2);
    EXPECT_TRUE(copy.matrixProperties.symmetric);
    EXPECT_EQ(copy.getEdgeValue(1, 0), 2.5f);

    // Clearing drops the entries but keeps the dimensions.
    copy.clearEdges();
    EXPECT_EQ(copy.edges.nonZeros(), 0u);
    EXPECT_EQ(copy.rows(), 2);
}

TEST(SparseMatrixFloat, RejectsIndicesOutOfRange)
{
    SparseMatrixT<float> m;
    m.resize(2, 3, 0);
    // Valid rows are 0 and 1, so 2 is the first one past the end; the next call does the same for
    // columns.
    EXPECT_THROW(m.setEdge(2, 0, 1.0f), kvr_exception);
    EXPECT_THROW(m.setEdge(0, 3, 1.0f), kvr_exception);
    EXPECT_THROW(m.isEdge(-1, 0), kvr_exception);
    EXPECT_THROW(m.getEdgeValue(0, -1), kvr_exception);
    EXPECT_THROW(m.resize(-1, 2, 0), kvr_exception);
    // None of the rejected calls left an entry behind.
    EXPECT_EQ(m.edges.nonZeros(), 0u);
}

TEST(SparseMatrixOtherTypes, DoubleUnsignedAndUnionRecords)
{
    SparseMatrixT<unsigned int> u;
    u.resize(2, 2, 0);
    u.setEdge(0, 0, 5u);
    u.setEdge(0, 1, 2u);
    u.matrixProperties.diagonal = false;
    // The 5 sits on the diagonal and is left out, leaving the 2.
    EXPECT_EQ(u.edgeSum(0), 2u);
    EXPECT_EQ(u.edgeCount(0), 1.0);

    SparseMatrixT<double> d;
    d.resize(1, 1, 0);
    d.setEdge(0, 0, 0.25);
    std::vector<float> diag;
    // The diagonal is delivered as float even from a double store; 0.25 is exact in both types.
    d.diag(diag);
    EXPECT_EQ(diag, std::vector<float>{0.25f});

    SparseMatrixT<UnionEdgeData> un;
    un.resize(2, 3, 0);
    un.setEdge(0, 1, UnionEdgeData(2.0f, 1, 0));
    un.setEdge(0, 2, UnionEdgeData(0.0f, 3, 1));  // value zero: stored, no edge
    EXPECT_TRUE(un.isEdge(0, 1));
    EXPECT_FALSE(un.isEdge(0, 2));
    EXPECT_EQ(un.edgeCount(0), 2.0);
    EXPECT_EQ(un.getEdgeValue(1, 1), UnionEdgeData());
    // Records add up field by field: values 2 + 0 and counts 1 + 3. The entry with value zero
    // still contributes its count.
    const UnionEdgeData sum = un.edgeSum(0);
    EXPECT_EQ(sum.value, 2.0f);
    EXPECT_EQ(sum.count, 4);
    un.atWithInsertion(1, 0).count += 1;
    EXPECT_EQ(un.getEdgeValue(1, 0).count, 1);

    std::ostringstream text;
    text << UnionEdgeData(2.5f, 4, 2);
    EXPECT_EQ(text.str(), "2.5");
}

TEST(SparseMatrixEigen, RoundTripKeepsStoredZeros)
{
    SparseMatrixT<float> m;
    m.resize(3, 4, 0);
    m.setEdge(0, 3, 1.5f);
    m.setEdge(0, 1, 0.0f);
    m.setEdge(2, 0, -2.0f);

    sparse_matrix::EigenSparse<float> e;
    sparse_matrix::toEigen(m, e);
    EXPECT_EQ(e.rows(), 3);
    EXPECT_EQ(e.cols(), 4);
    // The zero stored at (0, 1) is carried over as an explicit entry, so three are counted, not
    // two.
    EXPECT_EQ(e.nonZeros(), 3);
    EXPECT_EQ(e.coeff(0, 3), 1.5f);
    EXPECT_EQ(e.coeff(2, 0), -2.0f);

    // (A x) with x = (1, 2, 3, 4): row 0 = 1.5 x 4 = 6, row 2 = -2 x 1 = -2.
    Eigen::VectorXf x(4);
    x << 1, 2, 3, 4;
    const Eigen::VectorXf y = e * x;
    EXPECT_EQ(y(0), 6.0f);
    EXPECT_EQ(y(1), 0.0f);
    EXPECT_EQ(y(2), -2.0f);

    SparseMatrixT<float> back;
    back.matrixProperties.binary = true;
    sparse_matrix::fromEigen(e, back);
    EXPECT_EQ(back.rows(), 3);
    EXPECT_EQ(back.cols(), 4);
    EXPECT_TRUE(back.matrixProperties.binary);  // flags untouched
    EXPECT_EQ(rowEntries(back, 0), (Entries{{1, 0.0f}, {3, 1.5f}}));
    EXPECT_EQ(rowEntries(back, 2), (Entries{{0, -2.0f}}));
    // Converting back reserves just the two entries of this row, below the minimum of four that
    // resize gives.
    EXPECT_EQ(back.edges.row(0).capacity(), 2u);
}

TEST(SparseMatrixBool, EdgesAreStoredColumns)
{
    SparseMatrixT<bool> m;
    EXPECT_TRUE(m.matrixProperties.sparse);
    EXPECT_TRUE(m.matrixProperties.diagonal);
    m.resize(2, 6, 0);
    m.setEdge(0, 5, true);
    // Setting a stored column again adds nothing: three calls leave two entries.
    m.setEdge(0, 5, true);
    m.setEdge(0, 0, true);
    EXPECT_EQ(m.edges[0].size(), 2u);
    EXPECT_TRUE(m.isEdge(0, 5));
    EXPECT_TRUE(m.edgesBegin(0)->data());
    // In this store an edge is the presence of its column, so setting false removes the entry
    // instead of storing a zero.
    m.setEdge(0, 5, false);
    EXPECT_FALSE(m.isEdge(0, 5));
    m.setEdge(0, 5, false);  // absent: nothing
    m.removeEdge(1, 3);
    EXPECT_EQ(m.edgeCount(0), 1);

    m.setEdge(1, 1, true);
    m.setEdge(1, 4, true);
    EXPECT_EQ(m.edgeCount(1), 2);
    m.matrixProperties.diagonal = false;
    // Cell (1, 1) drops out of the count although its column is still stored.
    EXPECT_EQ(m.edgeCount(1), 1);
    SparseMatrixT<bool>::EdgesConstIterator it;
    // On success this overload also leaves the walker at the entry it found.
    EXPECT_TRUE(m.isEdge(1, 4, it));
    EXPECT_EQ(it->column, 4);
}

TEST(SparseMatrixBool, ResizeReserveRules)
{
    SparseMatrixT<bool> m;
    m.resize(2, 11, 0.5);  // int((11 - 1) x 0.5) = 5
    EXPECT_EQ(m.edges[0].capacity(), 5u);
    m.setEdge(1, 3, true);
    m.resize(2, 11, 0.9);  // same size: emptied, nothing reserved
    EXPECT_EQ(m.edges[1].size(), 0u);
    EXPECT_EQ(m.edges[0].capacity(), 5u);

    SparseMatrixT<bool> z;
    z.resize(3, 100, 0);
    // Unlike the float store, density 0 reserves nothing here; there is no minimum of four.
    EXPECT_EQ(z.edges[0].capacity(), 0u);
}

TEST(SparseMatrixBool, GrowDumpAndCompare)
{
    SparseMatrixT<bool> m;
    m.resize(2, 3, 0);
    m.setEdge(0, 1, true);
    m.setEdge(1, 0, true);
    std::ostringstream out;
    m.dump(out);
    // Every cell is followed by a space, the last one in a row included.
    EXPECT_EQ(out.str(), "0 1 0 \n1 0 0 \n");

    SparseMatrixT<bool> other(m);
    // Equality ignores the binary flag but, as the next check shows, not the symmetric one.
    other.matrixProperties.binary = true;
    EXPECT_TRUE(m == other);
    other.matrixProperties.symmetric = true;
    EXPECT_FALSE(m == other);
    // Set back so that the extra edge is the only difference that counts.
    other.matrixProperties.symmetric = false;
    other.setEdge(1, 2, true);
    EXPECT_FALSE(m == other);

    m.appendRows(2);
    // appendRows already brought the row count to 4, so this call only widens the columns.
    m.resizeAndKeepData(4, 5);
    EXPECT_EQ(m.rows(), 4);
    EXPECT_EQ(m.cols(), 5);
    EXPECT_TRUE(m.isEdge(0, 1));
    EXPECT_TRUE(m.isEdge(1, 0));
    EXPECT_THROW(m.resizeAndKeepData(4, 1), kvr_exception);
    m.clearEdges();
    EXPECT_FALSE(m.isEdge(0, 1));
    EXPECT_EQ(m.rows(), 4);

    SparseMatrixT<bool> empty;
    empty.resize(1, 0, 0);
    std::ostringstream blank;
    empty.dump(blank);
    EXPECT_EQ(blank.str(), "\n");
}

TEST(SortedVectorInt, InsertFindAndReplace)
{
    SortedVector<int> v;
    v.insert(5, false);
    v.insert(1, false);
    v.insert(3, false);
    EXPECT_EQ(v.elements(), (std::vector<int>{1, 3, 5}));
    // The flag chooses whether an equal element is replaced. Either way the result points at the
    // element and no duplicate is added.
    EXPECT_EQ(*v.insert(3, false), 3);
    EXPECT_EQ(*v.insert(3, true), 3);
    EXPECT_EQ(v.size(), 3u);
    EXPECT_EQ(v.find(5) - v.begin(), 2);
    // 4 falls between stored elements and 9 past the last one; both searches must return end().
    EXPECT_TRUE(v.find(4) == v.end());
    EXPECT_TRUE(v.find(9) == v.end());

    SortedVector<int> w;
    w.insert(1, false);
    w.insert(3, false);
    EXPECT_FALSE(v == w);
    w.insert(5, false);
    EXPECT_TRUE(v == w);
}

TEST(SparseMatrixEx, SetEdgeReplacesValueAndAttributes)
{
    using Store = SparseMatrixExT<CAttributeEdge<int>>;
    Store m;
    EXPECT_TRUE(m.matrixProperties.sparse);
    m.resize(2, 4, 0);
    m.setEdge(0, 2, CAttributeEdge<int>(7, {CAttribute("colour", CData(std::string("red")))}));
    m.setEdge(0, 1, CAttributeEdge<int>(0));
    Store::EdgesConstIterator it;
    ASSERT_TRUE(m.isEdge(0, 1, it));  // a stored zero is an edge here
    EXPECT_EQ(it->value.value, 0);
    EXPECT_FALSE(m.isEdge(1, 1));

    // The new edge replaces the whole attribute list, not merging into it: "colour" is gone and
    // the list starts with "size".
    m.setEdge(0, 2, CAttributeEdge<int>(3, {CAttribute("size", CData(2)), CAttribute("weight", CData(1.5))}));
    ASSERT_TRUE(m.isEdge(0, 2, it));
    EXPECT_EQ(it->value.value, 3);
    ASSERT_EQ(it->value.attributes.size(), 2u);
    EXPECT_EQ(std::string(it->value.attributes[0].name), "size");
    EXPECT_EQ(m.edges[0].size(), 2u);

    auto pos = m.addEdge(1, 0, CAttributeEdge<int>(4));
    EXPECT_EQ(pos->column, 0);
    m.clearEdges();
    EXPECT_EQ(m.edges[0].size(), 0u);
    m.appendRows(1);
    // clearEdges kept both rows, so one more makes three.
    EXPECT_EQ(m.rows(), 3);
}

TEST(AttributeEdge, MoveLeavesEmptyListAndSelfAssignKeeps)
{
    CAttributeEdge<int> a(5, {CAttribute("x", CData(1))});
    CAttributeEdge<int> b(std::move(a));
    EXPECT_EQ(b.value, 5);
    EXPECT_EQ(b.attributes.size(), 1u);
    EXPECT_TRUE(a.attributes.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is defined

    CAttributeEdge<int> c;
    c = std::move(b);
    EXPECT_TRUE(b.attributes.empty());  // NOLINT(bugprone-use-after-move)
    // Both names refer to one object, so the next two assignments are a self-move and a self-copy.
    // An operator that emptied its target first would lose the value's attribute here.
    CAttributeEdge<int>& self = c;
    c = std::move(self);
    c = self;
    EXPECT_EQ(c.value, 5);
    EXPECT_EQ(c.attributes.size(), 1u);

    // The copy owns its own list, so clearing it leaves the source's attribute in place.
    CAttributeEdge<int> d(c);
    d.attributes.clear();
    EXPECT_EQ(c.attributes.size(), 1u);

    std::ostringstream out;
    // Streaming writes the value alone, without the attributes.
    out << c;
    EXPECT_EQ(out.str(), "5");
}
