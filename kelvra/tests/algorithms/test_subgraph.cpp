// Sub-graphs, block copies, concatenation, node removal, the checks of their
// index lists and the text of a partition. Expected values are hand-worked.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "graph_test_support.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/kvr_exception.h"

using namespace algotest;
using namespace kvr::graphalgs;

namespace {

// Entry (r, c) = 10 r + c + 1 on a 4 x 4 graph, every cell stored.
SF numbered()
{
    // Each value names the cell it came from: 24 can only be row 2, column 3. Adding 1 keeps cell
    // (0, 0) from holding zero. The matrix is not symmetric, since (0, 1) holds 2 and (1, 0) holds
    // 11.
    SF g(4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) g.setEdge(r, c, static_cast<float>(10 * r + c + 1));
    return g;
}

// Only kvr_exception is caught, and any other exception escapes to the test. The fixed text for a
// run without an exception makes a missing error show up as a readable mismatch.
std::string messageOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no exception)";
}

}  // namespace

TEST(Subgraph, ByRowAndColumnLists)
{
    SF source = numbered();
    // Only the flag is set, and the values stay asymmetric. The tests below look at how flags and
    // cells are carried over, each on its own.
    source.matrixProperties.symmetric = true;
    source.matrixProperties.binary = true;

    // Different lists: the target's undirected and self-loop flags stay.
    SF target;
    target.matrixProperties.diagonal = false;
    // Target row 0 is source row 2 and target row 1 is source row 0, so the first row reads 21, 23
    // and the second 1, 3. The binary flag is taken from the source even though the lists differ.
    EXPECT_TRUE(subgraph(source, {2, 0}, {0, 2}, target));
    EXPECT_EQ(cellsOf(target), (Cells{{{0, 0}, 21}, {{0, 1}, 23}, {{1, 0}, 1}, {{1, 1}, 3}}));
    EXPECT_FALSE(target.matrixProperties.symmetric);
    EXPECT_FALSE(target.matrixProperties.diagonal);
    EXPECT_TRUE(target.matrixProperties.binary);

    // Equal lists of an undirected graph give an undirected graph.
    SF same;
    // Starting from false means that the true expected below can only have come from the source.
    same.matrixProperties.diagonal = false;
    EXPECT_TRUE(subgraph(source, {1, 3}, {1, 3}, same));
    EXPECT_EQ(cellsOf(same), (Cells{{{0, 0}, 12}, {{0, 1}, 14}, {{1, 0}, 32}, {{1, 1}, 34}}));
    EXPECT_TRUE(same.matrixProperties.symmetric);
    EXPECT_TRUE(same.matrixProperties.diagonal);

    // Across storage kinds.
    DF dense;
    subgraph(source, {3}, {0, 1}, dense);
    EXPECT_EQ(cellsOf(dense), (Cells{{{0, 0}, 31}, {{0, 1}, 32}}));
    SF back;
    subgraph(dense, {0}, {1}, back);
    EXPECT_EQ(cellsOf(back), (Cells{{{0, 0}, 32}}));
}

TEST(Subgraph, CopySubgraphPlacesEntriesAtTargetPositions)
{
    const SF source = numbered();
    // The target already holds two entries. The one at (0, 0) is outside the listed positions and
    // must survive, while the one at (2, 2) is hit by the copy.
    SF target = makeGraph<SF>(3, 3, {{0, 0, -1}, {2, 2, -2}});
    // The lists pair up by position: source rows 1 and 3 go to rows 2 and 0, source columns 0 and
    // 2 to columns 2 and 1. Target columns may thus be in descending order.
    EXPECT_TRUE(copySubgraph(source, {1, 3}, {0, 2}, target, {2, 0}, {2, 1}));
    // (1,0)->(2,2) overwrites; (1,2)->(2,1); (3,0)->(0,2); (3,2)->(0,1).
    EXPECT_EQ(cellsOf(target), (Cells{{{0, 0}, -1}, {{0, 1}, 33}, {{0, 2}, 31}, {{2, 1}, 13}, {{2, 2}, 11}}));
    EXPECT_EQ(target.rows(), 3);
}

TEST(Subgraph, IndexListsAreChecked)
{
    const SF source = numbered();
    // This target has no rows or columns and is shared by all cases. The expected range [0, 0) for
    // the target row holds only if the failing calls before that case leave its size alone.
    SF target;
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* message;
    };
    // The calls are wrapped in lambdas so that they throw inside messageOf and not while the table
    // is being built.
    const std::vector<Case> cases = {
        {"row out of range", [&] { subgraph(source, {4}, {0}, target); },
         "subgraph: row index 4 is out of range [0, 4)."},
        {"negative column", [&] { subgraph(source, {0}, {-1}, target); },
         "subgraph: column index -1 is out of range [0, 4)."},
        {"columns not ascending",
         [&] {
             subgraph(source, {0}, {2, 1}, target);
         },
         "subgraph: column indices must be ascending without repeats (2 before 1)."},
        {"repeated column",
         [&] {
             subgraph(source, {0}, {1, 1}, target);
         },
         "subgraph: column indices must be ascending without repeats (1 before 1)."},
        {"target row out of range", [&] { copySubgraph(source, {0}, {0}, target, {0}, {0}); },
         "copySubgraph: target row index 0 is out of range [0, 0)."},
        {"target list length",
         [&] {
             // Target row 0 is also out of range in an empty target, so the expected message
             // requires the lengths to be checked before the positions.
             copySubgraph(source, {0, 1}, {0}, target, {0}, {0});
         },
         "copySubgraph: the target position lists must be as long as the row and column lists."},
        {"labels too short",
         [&] {
             std::vector<int> nodes;
             subgraph(source, std::vector<int>{1, 1}, 1, target, nodes);
         },
         "subgraph: the label list has 2 entries for a graph of 4 nodes."},
        {"removal unsorted",
         [&] {
             // A descending list and a repeated index are reported with different texts by
             // removeNodes, and both texts are pinned here.
             removeNodes(source, {2, 1}, {}, target);
         },
         "Position vector not sorted in ascending order."},
        {"removal repeated",
         [&] {
             removeNodes(source, {}, {1, 1}, target);
         },
         "removeNodes: column indices must be ascending without repeats (1 before 1)."},
        {"removal out of range", [&] { removeNodes(source, {4}, {}, target); },
         "Position vector entry out of range: 4"},
    };
    for (const Case& c : cases) EXPECT_EQ(messageOf(c.run), c.message) << c.name;
    // Rows may come in any order and repeat.
    EXPECT_TRUE(subgraph(source, {3, 0, 3}, {1}, target));
    EXPECT_EQ(cellsOf(target), (Cells{{{0, 0}, 32}, {{1, 0}, 2}, {{2, 0}, 32}}));
}

TEST(Subgraph, ByLabel)
{
    SF source = numbered();
    source.matrixProperties.symmetric = true;
    source.matrixProperties.diagonal = false;
    SF target;
    // The old content shows that the node list is replaced, not appended to.
    std::vector<int> nodes = {9};
    // Label 7 belongs to nodes 0, 2 and 3, which become target nodes 0, 1 and 2. Rows and columns
    // use the same nodes, so both flags follow the source.
    EXPECT_TRUE(subgraph(source, std::vector<int>{7, 3, 7, 7}, 7, target, nodes));
    EXPECT_EQ(nodes, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(target.rows(), 3);
    EXPECT_EQ(target.cols(), 3);
    EXPECT_EQ(cellsOf(target).size(), 9u);
    EXPECT_EQ(cellsOf(target).at({1, 2}), 24);  // source (2, 3)
    EXPECT_TRUE(target.matrixProperties.symmetric);
    EXPECT_FALSE(target.matrixProperties.diagonal);
    CAttributeCollectionT<CAttribute>::const_iterator root;
    // The chosen label is stored on the target as its "root" property. The assertion stops the
    // test before an iterator that was not found is dereferenced.
    ASSERT_TRUE(target.properties.get("root", root));
    EXPECT_EQ(root->data.number, 7);
}

TEST(Subgraph, CopyGraphAtOffset)
{
    const SF block = makeGraph<SF>(2, 2, {{0, 0, 1}, {1, 1, 2}});
    struct Case {
        const char* name;
        int rows;
        int cols;
        int rowOffset;
        int colOffset;
        bool ok;
        Cells expected;
    };
    // A block that does not fit is reported by a false result, not by an exception. Two rows at
    // offset 1 need 1 + 2 = 3 rows, so a target with 2 rows is refused.
    const std::vector<Case> cases = {
        {"fits", 3, 3, 1, 1, true, {{{0, 0}, 5}, {{1, 1}, 1}, {{2, 2}, 2}}},
        {"too few rows", 2, 3, 1, 1, false, {{{0, 0}, 5}}},
        {"negative offset", 3, 3, -1, 0, false, {{{0, 0}, 5}}},
    };
    for (const Case& c : cases) {
        SF target(c.rows, c.cols);
        // The seed value shows two things: a refused copy leaves the target as it was, and a
        // successful one leaves cells outside the block alone.
        target.setEdge(0, 0, 5);
        EXPECT_EQ(copyGraph(block, c.rowOffset, c.colOffset, target), c.ok) << c.name;
        EXPECT_EQ(cellsOf(target), c.expected) << c.name;
    }

    DD dense(3, 3);
    EXPECT_TRUE(copyGraph(makeGraph<SD>(1, 1, {{0, 0, 4}}), 2, 1, dense));
    EXPECT_EQ(cellsOf(dense), (Cells{{{2, 1}, 4}}));
}

TEST(Subgraph, Concatenation)
{
    const SF left = makeGraph<SF>(2, 3, {{0, 0, 1}, {1, 2, 2}});
    const SF right = makeGraph<SF>(2, 1, {{1, 0, 3}});

    SF out;
    // The id is set beforehand to show that concatenation replaces the cells and the size but
    // keeps the target's own id.
    out.id = graphId("agent", "agent", "out");
    // Columns of the right graph are shifted by the 3 columns of the left one, so its entry (1, 0)
    // lands at (1, 3).
    concatHorizontal(left, right, out);
    EXPECT_EQ(out.cols(), 4);
    EXPECT_EQ(cellsOf(out), (Cells{{{0, 0}, 1}, {{1, 2}, 2}, {{1, 3}, 3}}));
    EXPECT_EQ(std::string(out.id.id), "out");

    // A default-constructed graph is accepted as an empty block although its row count differs
    // from 2. The output also has to shrink from 4 columns back to 3.
    concatHorizontal(left, SF(), out);
    EXPECT_EQ(out.cols(), 3);
    EXPECT_EQ(cellsOf(out), cellsOf(left));

    const Cells before = cellsOf(out);
    // Three rows against two is an error, and the target must keep both its cells and its width
    // from the call before.
    EXPECT_EQ(messageOf([&] { concatHorizontal(left, SF(3, 1), out); }),
              "Graphs have different number of rows.");
    EXPECT_EQ(cellsOf(out), before);
    EXPECT_EQ(out.cols(), 3);

    // The accumulating form appends blocks to the right.
    SB bits;
    // The empty target takes its shape from the first block. The widths then add up as 1, 1 + 3 =
    // 4 and 4 + 1 = 5, so the blocks start at columns 0, 1 and 4. Values 2 and 3 are read back as
    // 1 from this graph type.
    concatHorizontal(right, bits);
    EXPECT_EQ(bits.cols(), 1);
    concatHorizontal(left, bits);
    concatHorizontal(right, bits);
    EXPECT_EQ(bits.cols(), 5);
    EXPECT_EQ(cellsOf(bits), (Cells{{{1, 0}, 1}, {{0, 1}, 1}, {{1, 3}, 1}, {{1, 4}, 1}}));

    // Vertically, with columns in place of rows.
    SB stacked;
    // The three-argument form joins 2 + 1 rows, and the two-argument form then appends a fourth.
    // Row 2 comes from the block without entries and stays empty, so the appended entry lands at
    // (3, 1).
    concatVertical(left, SF(1, 3), stacked);
    EXPECT_EQ(stacked.rows(), 3);
    concatVertical(makeGraph<SF>(1, 3, {{0, 1, 1}}), stacked);
    EXPECT_EQ(stacked.rows(), 4);
    EXPECT_EQ(cellsOf(stacked), (Cells{{{0, 0}, 1}, {{1, 2}, 1}, {{3, 1}, 1}}));
    EXPECT_EQ(messageOf([&] { concatVertical(left, SF(1, 2), stacked); }),
              "Graphs have different number of cols.");
}

TEST(Subgraph, RemoveNodes)
{
    SF target;
    // The lists name what is removed, and rows and columns are independent, so the square source
    // becomes a 3 x 2 result.
    EXPECT_TRUE(removeNodes(numbered(), {1}, {1, 3}, target));
    EXPECT_EQ(target.rows(), 3);
    EXPECT_EQ(target.cols(), 2);
    // Kept rows 0, 2, 3 and columns 0, 2: source (2, 2) lands at (1, 1).
    EXPECT_EQ(cellsOf(target).at({1, 1}), 23);
    EXPECT_EQ(cellsOf(target),
              (Cells{{{0, 0}, 1}, {{0, 1}, 3}, {{1, 0}, 21}, {{1, 1}, 23}, {{2, 0}, 31}, {{2, 1}, 33}}));
}

TEST(Subgraph, PartitionText)
{
    Partition p(std::vector<int>{0, 1, 1, 2});
    std::ostringstream out;
    out << p;
    // Every label is followed by a space, the last one included.
    EXPECT_EQ(out.str(), "0 1 1 2 ");
}

TEST(Subgraph, ResultMayBeTheSourceItself)
{
    // Writing into the graph being read works from a copy of it.
    SF g = makeGraph<SF>(2, 3, {{0, 0, 1}, {0, 1, 1}, {1, 2, 2}});
    // The result's row 0 comes from source row 1, whose only entry (1, 2) moves to column 1.
    // Clearing or resizing the graph before reading it would lose that entry.
    EXPECT_TRUE(subgraph(g, {1}, {1, 2}, g));
    EXPECT_EQ(cellsOf(g), (Cells{{{0, 1}, 2}}));

    SF h = numbered();
    // With row 0 and columns 0 and 1 gone, source cell (1, 2), which holds 13, becomes cell (0,
    // 0).
    EXPECT_TRUE(removeNodes(h, {0}, {0, 1}, h));
    EXPECT_EQ(h.rows(), 3);
    EXPECT_EQ(cellsOf(h).at({0, 0}), 13);

    SF c = makeGraph<SF>(1, 1, {{0, 0, 5}});
    // The graph is both operands and the target. Each operand must still be seen with its single
    // column and its value 5 while the two-column result is written.
    concatHorizontal(c, c, c);
    EXPECT_EQ(cellsOf(c), (Cells{{{0, 0}, 5}, {{0, 1}, 5}}));
}
