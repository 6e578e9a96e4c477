// Transpose, symmetrise, dichotomise, value filters, the binary view, the
// weight test and diagonal removal. Expected values are hand-worked.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graph_test_support.h"
#include "kelvra/algorithms/graph_operators.h"

using namespace algotest;
using namespace kvr::graphalgs;

namespace {

// The directed graph {(0,1): 2, (1,0): 5, (1,2): 4}.
SF directedExample()
{
    // The pair 0-1 is linked both ways with unequal values, while 1-2 runs one way only, so each
    // of the four methods gives a different result.
    return makeGraph<SF>(3, 3, {{0, 1, 2}, {1, 0, 5}, {1, 2, 4}});
}

}  // namespace

TEST(GraphOperators, SymmetrizeMethods)
{
    struct Case {
        int method;
        Cells expected;
    };
    // The pair 2 and 5 gives 5, 3.5 or 7 depending on the method. The one-way edge of 4 is
    // mirrored with its full value under maximum, average and sum (the average does not halve it),
    // and is dropped under minimum.
    const std::vector<Case> cases = {
        {SYMMETRIZE_MAXIMUM, {{{0, 1}, 5}, {{1, 0}, 5}, {{1, 2}, 4}, {{2, 1}, 4}}},
        // Both directions required; the pair keeps the larger value.
        {SYMMETRIZE_MINIMUM, {{{0, 1}, 5}, {{1, 0}, 5}}},
        {SYMMETRIZE_AVERAGE, {{{0, 1}, 3.5}, {{1, 0}, 3.5}, {{1, 2}, 4}, {{2, 1}, 4}}},
        {SYMMETRIZE_SUM, {{{0, 1}, 7}, {{1, 0}, 7}, {{1, 2}, 4}, {{2, 1}, 4}}},
    };
    const SF source = directedExample();
    for (const Case& c : cases) {
        // The target starts with another size, a stale cell and both flags changed, so the checks
        // below tell what symmetrize replaces (cells, diagonal flag) from what it leaves (binary
        // flag).
        SF target = makeGraph<SF>(1, 1, {{0, 0, 1}});
        target.matrixProperties.diagonal = false;
        target.matrixProperties.binary = true;
        EXPECT_TRUE(symmetrize(source, target, static_cast<ESymmetrize>(c.method)));
        EXPECT_EQ(cellsOf(target), c.expected) << "method " << c.method;
        EXPECT_TRUE(target.matrixProperties.symmetric);
        EXPECT_TRUE(target.matrixProperties.diagonal);  // follows the source
        EXPECT_TRUE(target.matrixProperties.binary);    // left alone

        SD wide;
        EXPECT_TRUE(symmetrize(source, wide, static_cast<ESymmetrize>(c.method)));
        EXPECT_EQ(cellsOf(wide), c.expected) << "method " << c.method << " (double)";
    }

    // A boolean graph has no room for the value 5 that the float case keeps, so the surviving pair
    // reads back as 1 in both directions.
    SB bits;
    EXPECT_TRUE(symmetrize(source, bits, SYMMETRIZE_MINIMUM));
    EXPECT_EQ(cellsOf(bits), (Cells{{{0, 1}, 1}, {{1, 0}, 1}}));

    // The diagonal cell (2,2) is its own mirror image and stays a single entry, while (0,1) gains
    // (1,0).
    DB dense = makeGraph<DB>(3, 3, {{0, 1, 1}, {2, 2, 1}});
    DB denseOut;
    EXPECT_TRUE(symmetrize(dense, denseOut, SYMMETRIZE_MAXIMUM));
    EXPECT_EQ(cellsOf(denseOut), (Cells{{{0, 1}, 1}, {{1, 0}, 1}, {{2, 2}, 1}}));
}

TEST(GraphOperators, SymmetrizeRefusals)
{
    // Not square: false and the target untouched.
    SF target = makeGraph<SF>(1, 1, {{0, 0, 9}});
    EXPECT_FALSE(symmetrize(SF(2, 3), target, SYMMETRIZE_MAXIMUM));
    EXPECT_EQ(cellsOf(target), (Cells{{{0, 0}, 9}}));
    EXPECT_FALSE(target.matrixProperties.symmetric);

    // Unknown method on a directed source: false, target emptied and undirected.
    EXPECT_FALSE(symmetrize(directedExample(), target, static_cast<ESymmetrize>(5)));
    // This is the same target as above, still holding its 9 at (0,0). Unlike the shape refusal,
    // this failure has already resized it from 1 to 3 rows and removed the old cell.
    EXPECT_TRUE(cellsOf(target).empty());
    EXPECT_EQ(target.rows(), 3);
    EXPECT_TRUE(target.matrixProperties.symmetric);

    // In place: the source is read before the target is emptied.
    SF self = directedExample();
    EXPECT_TRUE(symmetrize(self, self, SYMMETRIZE_SUM));
    EXPECT_EQ(cellsOf(self), (Cells{{{0, 1}, 7}, {{1, 0}, 7}, {{1, 2}, 4}, {{2, 1}, 4}}));

    // An undirected source is copied for any method number.
    SF undirected = makeGraph<SF>(2, 2, {{0, 1, 3}, {1, 0, 3}});
    // The flag, not the matching values, marks the source as undirected. That is why 42 succeeds
    // here although the unknown method 5 failed on a directed source.
    undirected.matrixProperties.symmetric = true;
    EXPECT_TRUE(symmetrize(undirected, target, static_cast<ESymmetrize>(42)));
    EXPECT_EQ(cellsOf(target), cellsOf(undirected));
}

TEST(GraphOperators, Transpose)
{
    // A 2 x 3 source makes a forgotten swap of the row and column counts visible, which a square
    // one would hide.
    SF source = makeGraph<SF>(2, 3, {{0, 2, 1.5}, {1, 0, 2}, {1, 2, 3}});
    source.id = graphId("agent", "task", "assignment");
    source.properties.add("note", CData(std::string("kept")));
    // These are the opposite of the values a graph from makeGraph has in the other tests, so the
    // checks on the target's flags show that they were carried over.
    source.matrixProperties.binary = true;
    source.matrixProperties.diagonal = false;

    SD target;
    // Only the graph's own name, "mine", survives in the target. The node types "x" and "y" are
    // replaced by the source's types in swapped order, since the rows of the transpose are the
    // source's columns.
    target.id = graphId("x", "y", "mine");
    EXPECT_TRUE(transpose(source, target));
    EXPECT_EQ(target.rows(), 3);
    EXPECT_EQ(target.cols(), 2);
    EXPECT_EQ(cellsOf(target), (Cells{{{2, 0}, 1.5}, {{0, 1}, 2}, {{2, 1}, 3}}));
    EXPECT_EQ(std::string(target.id.type.source.id), "task");
    EXPECT_EQ(std::string(target.id.type.target.id), "agent");
    EXPECT_EQ(std::string(target.id.id), "mine");
    EXPECT_TRUE(target.matrixProperties.binary);
    EXPECT_FALSE(target.matrixProperties.diagonal);
    CAttributeCollectionT<CAttribute>::const_iterator note;
    // A failed lookup must stop the test here, because the next line dereferences the iterator.
    ASSERT_TRUE(target.properties.get("note", note));
    EXPECT_EQ(note->data.text, "kept");

    DF dense = makeGraph<DF>(1, 2, {{0, 1, 4}});
    DF denseT;
    transpose(dense, denseT);
    EXPECT_EQ(cellsOf(denseT), (Cells{{{1, 0}, 4}}));
}

TEST(GraphOperators, Dichotomize)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int op;
        double threshold;
        Cells expected;
    };
    // Row 0 holds 1, 2, 3, a stored 0 and NaN (columns 0..4).
    const std::vector<Case> cases = {
        {">= 2", GREATER_THAN_EQUALS, 2, {{{0, 1}, 1}, {{0, 2}, 1}}},
        {"!= 0 binarises; NaN satisfies only !=",
         NOT_EQUALS,
         0,
         {{{0, 0}, 1}, {{0, 1}, 1}, {{0, 2}, 1}, {{0, 4}, 1}}},
        {"< 2", LESS_THAN, 2, {{{0, 0}, 1}, {{0, 3}, 1}}},
        {"== NaN", EQUALS, nan, {}},
        {"unknown operator empties", 7, 2, {}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh graph because dichotomize rewrites its argument: entries that
        // satisfy the comparison become 1 and the rest are removed. A stored 0 is compared like
        // any other value, so "< 2" turns column 3 into a 1.
        SF g = makeGraph<SF>(1, 5, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 0}, {0, 4, nan}});
        dichotomize(g, static_cast<EOperator>(c.op), c.threshold);
        EXPECT_EQ(cellsOf(g), c.expected) << c.name;
    }

    // Compared in the threshold's type: 0.1f > 0.1 in double, equal in float.
    SF g = makeGraph<SF>(1, 1, {{0, 0, 0.1}});
    // Widened to double, the stored 0.1f is about 0.1000000015, which is just above the threshold,
    // so the entry stays.
    dichotomize(g, GREATER_THAN, 0.1);
    EXPECT_EQ(cellsOf(g).size(), 1u);
    SF h = makeGraph<SF>(1, 1, {{0, 0, 0.1}});
    dichotomize(h, GREATER_THAN, 0.1f);
    EXPECT_TRUE(cellsOf(h).empty());

    SD d = makeGraph<SD>(1, 2, {{0, 0, 0.5}, {0, 1, 1.5}});
    dichotomize(d, GREATER_THAN, 1.0);
    EXPECT_EQ(cellsOf(d), (Cells{{{0, 1}, 1}}));
    // Only ones are left, yet dichotomize does not set the binary flag; code that relies on the
    // flag has to set it itself.
    EXPECT_FALSE(d.matrixProperties.binary);
}

TEST(GraphOperators, FilterEdges)
{
    struct Case {
        const char* name;
        int op;
        double threshold;
        // Chooses the type in which the threshold is passed, and with it the type in which the
        // entries are compared.
        bool intThreshold;
        Cells expected;
    };
    // Row 0: 0.2, 0.7, a stored 0, 2.0, 2.9, 3.0, 1e-8 (columns 0..6).
    const std::vector<Case> cases = {
        {"< 0.5", LESS_THAN, 0.5, false, {{{0, 1}, 0.7f}, {{0, 3}, 2}, {{0, 4}, 2.9f}, {{0, 5}, 3}}},
        {"> 10 removes only near zeros",
         GREATER_THAN,
         10,
         false,
         {{{0, 0}, 0.2f}, {{0, 1}, 0.7f}, {{0, 3}, 2}, {{0, 4}, 2.9f}, {{0, 5}, 3}}},
        {"== 2 as int truncates 2.9", EQUALS, 2, true, {{{0, 0}, 0.2f}, {{0, 1}, 0.7f}, {{0, 5}, 3}}},
        {"unknown operator",
         0,
         2,
         false,
         {{{0, 0}, 0.2f}, {{0, 1}, 0.7f}, {{0, 3}, 2}, {{0, 4}, 2.9f}, {{0, 5}, 3}}},
    };
    for (const Case& c : cases) {
        // filterEdges removes the entries that match, the reverse of dichotomize, which keeps
        // them. The stored 0 and 1e-8 disappear in every case, even for the unknown operator. The
        // near-zero test looks at the value before truncation: with the int threshold 0.2 and 0.7
        // would both truncate to 0, yet they stay.
        SF g = makeGraph<SF>(
            1, 7, {{0, 0, 0.2}, {0, 1, 0.7}, {0, 2, 0}, {0, 3, 2}, {0, 4, 2.9}, {0, 5, 3}, {0, 6, 1e-8}});
        if (c.intThreshold)
            filterEdges(g, static_cast<EOperator>(c.op), static_cast<int>(c.threshold));
        else
            filterEdges(g, static_cast<EOperator>(c.op), c.threshold);
        EXPECT_EQ(cellsOf(g), c.expected) << c.name;
    }

    // Truncation toward zero and values outside the int range (the smallest int).
    SF g = makeGraph<SF>(1, 3, {{0, 0, -2.5}, {0, 1, 3e10}, {0, 2, -3e10}});
    // Both 3e10 and -3e10 count as the smallest int, so even the large positive value satisfies <=
    // and is removed. -2.5 becomes -2, which is greater, and stays.
    filterEdges(g, LESS_THAN_EQUALS, std::numeric_limits<int>::min());
    EXPECT_EQ(cellsOf(g), (Cells{{{0, 0}, -2.5}}));
    SF h = makeGraph<SF>(1, 2, {{0, 0, -2.5}, {0, 1, -1.5}});
    // -2.5 truncates to -2 and is removed, while -1.5 becomes -1 and stays. Rounding down would
    // give -3 and -2 and remove the other entry.
    filterEdges(h, EQUALS, -2);
    EXPECT_EQ(cellsOf(h), (Cells{{{0, 1}, -1.5}}));

    SF f = makeGraph<SF>(1, 2, {{0, 0, 0.5f}, {0, 1, 1.5f}});
    filterEdges(f, GREATER_THAN_EQUALS, 1.5f);
    EXPECT_EQ(cellsOf(f), (Cells{{{0, 0}, 0.5}}));
}

TEST(GraphOperators, GetBinaryAndIsWeighted)
{
    SF binary = makeGraph<SF>(1, 2, {{0, 0, 3}});
    binary.matrixProperties.binary = true;
    SF scratch;
    // A graph flagged binary is returned itself, without using the scratch graph. The flag alone
    // decides: the stored value here is 3.
    EXPECT_EQ(&getBinary(binary, scratch), &binary);

    SF weighted = makeGraph<SF>(2, 2, {{0, 0, 3}, {1, 0, 0}});
    weighted.id = graphId("agent", "agent", "w");
    weighted.matrixProperties.symmetric = true;
    weighted.properties.add("p", CData(1));
    // The result refers to the scratch graph, so the scratch graph must live as long as the view
    // is used. Every stored entry becomes 1, including the stored 0 at (1,0).
    const SF& view = getBinary(weighted, scratch);
    EXPECT_EQ(&view, &scratch);
    EXPECT_EQ(cellsOf(scratch), (Cells{{{0, 0}, 1}, {{1, 0}, 1}}));
    EXPECT_TRUE(scratch.matrixProperties.binary);
    EXPECT_TRUE(scratch.matrixProperties.symmetric);
    EXPECT_EQ(std::string(scratch.id.id), "w");
    // The id and the symmetric flag are carried into the view, but the properties are not.
    EXPECT_TRUE(scratch.properties.empty());

    struct Case {
        const char* name;
        SF graph;
        bool expected;
    };
    // A graph counts as weighted as soon as one stored value differs from 1. A stored 0 and NaN
    // both differ, whereas a graph without entries has nothing that could.
    const std::vector<Case> cases = {
        {"no entries", SF(2, 2), false},
        {"all ones", makeGraph<SF>(2, 2, {{0, 1, 1}, {1, 0, 1}}), false},
        {"a diagonal 2", makeGraph<SF>(2, 2, {{0, 1, 1}, {1, 1, 2}}), true},
        {"a stored zero", makeGraph<SF>(2, 2, {{0, 1, 0}}), true},
        {"NaN", makeGraph<SF>(2, 2, {{0, 1, std::nan("")}}), true},
    };
    for (const Case& c : cases) EXPECT_EQ(isWeighted(c.graph), c.expected) << c.name;
}

TEST(GraphOperators, RemoveDiagonal)
{
    SF square = makeGraph<SF>(3, 3, {{0, 0, 1}, {0, 1, 2}, {2, 2, 3}});
    removeDiagonal(square);
    EXPECT_EQ(cellsOf(square), (Cells{{{0, 1}, 2}}));
    // The flag is cleared along with the cells, so a successful removal also marks the graph as
    // having no diagonal.
    EXPECT_FALSE(square.matrixProperties.diagonal);

    // Not square: unchanged, flag included.
    SF wide = makeGraph<SF>(3, 4, {{0, 0, 1}, {1, 1, 2}});
    removeDiagonal(wide);
    EXPECT_EQ(cellsOf(wide), (Cells{{{0, 0}, 1}, {{1, 1}, 2}}));
    EXPECT_TRUE(wide.matrixProperties.diagonal);

    SB bits = makeGraph<SB>(2, 2, {{0, 0, 1}, {1, 0, 1}});
    removeDiagonal(bits);
    EXPECT_EQ(cellsOf(bits), (Cells{{{1, 0}, 1}}));

    SD wideValues = makeGraph<SD>(2, 2, {{1, 1, 4}, {0, 1, 5}});
    removeDiagonal(wideValues);
    EXPECT_EQ(cellsOf(wideValues), (Cells{{{0, 1}, 5}}));

    DD dense = makeGraph<DD>(2, 2, {{0, 0, 1}, {1, 0, 2}});
    removeDiagonal(dense);
    EXPECT_EQ(cellsOf(dense), (Cells{{{1, 0}, 2}}));
    EXPECT_FALSE(dense.matrixProperties.diagonal);
}
