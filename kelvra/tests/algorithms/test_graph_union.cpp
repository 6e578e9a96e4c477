// Union and intersection of graphs: every union method on the same pair of
// graphs, the value rule (single-precision sums, ties and NaN), the method
// names, the accumulating union and the intersection. Expected values are
// hand-worked from the method table.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graph_test_support.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/kvr_exception.h"

using namespace algotest;
using namespace kvr::graphalgs;

TEST(GraphUnion, EveryMethodOnOnePair)
{
    // A = {(0,1): 2}, B = {(0,1): 4, (0,2): 6}: only (0,1) is combined; (0,2)
    // keeps B's value whatever the method.
    const SF a = makeGraph<SF>(1, 3, {{0, 1, 2}});
    const SF b = makeGraph<SF>(1, 3, {{0, 1, 4}, {0, 2, 6}});
    struct Case {
        int method;
        double combined;
    };
    const std::vector<Case> cases = {
        {UNION_BINARY, 1},
        {UNION_SUM, 6},
        {UNION_AVERAGE, 3},
        {UNION_MINIMUM, 2},
        {UNION_MAXIMUM, 4},
        {UNION_COUNT, 3},
        {0, 0},
        {7, 0},
    };
    for (const Case& c : cases) {
        SF r = makeGraph<SF>(2, 2, {{1, 1, 9}});  // emptied and resized by the union
        unionGraph(a, b, static_cast<EUnion>(c.method), r);
        EXPECT_EQ(r.rows(), 1);
        EXPECT_EQ(r.cols(), 3);
        EXPECT_EQ(cellsOf(r), (Cells{{{0, 1}, c.combined}, {{0, 2}, 6}})) << "method " << c.method;
    }

    // Binary only changes positions present in both graphs.
    SF r;
    unionGraph(makeGraph<SF>(1, 3, {{0, 1, 5}}), makeGraph<SF>(1, 3, {{0, 2, 0.5}}), UNION_BINARY, r);
    EXPECT_EQ(cellsOf(r), (Cells{{{0, 1}, 5}, {{0, 2}, 0.5}}));
}

TEST(GraphUnion, UnionValueRule)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Single-precision sum: 2^24 + 1 rounds to 2^24 before the halving.
    EXPECT_EQ(unionValue(UNION_AVERAGE, 16777216.0f, 1.0f), 8388608.0);
    EXPECT_EQ(unionValue(UNION_AVERAGE, 16777216.0, 1.0), 8388608.5);
    EXPECT_EQ(unionValue(UNION_COUNT, 2.5f, 100.0f), 3.5);
    // Ties and NaN comparisons return the first operand.
    EXPECT_TRUE(std::isnan(unionValue(UNION_MINIMUM, nan, 1.0f)));
    EXPECT_EQ(unionValue(UNION_MINIMUM, 1.0f, nan), 1.0);
    EXPECT_EQ(unionValue(UNION_MAXIMUM, 1.0f, nan), 1.0);
    EXPECT_EQ(unionValue(UNION_BINARY, nan, 0.0f), 1.0);
    EXPECT_EQ(unionValue(UNION_BINARY, 0.0f, 0.0f), 0.0);

    struct BoolCase {
        int method;
        bool a;
        bool b;
        double expected;
    };
    const std::vector<BoolCase> cases = {
        {UNION_MINIMUM, true, false, 0},
        {UNION_MINIMUM, true, true, 1},
        {UNION_SUM, true, false, 1},
        {UNION_COUNT, false, false, 0},
        {UNION_MAXIMUM, false, true, 1},
        {0, true, true, 0},
        {8, true, true, 0},
    };
    for (const BoolCase& c : cases)
        EXPECT_EQ(unionValue(static_cast<EUnion>(c.method), c.a, c.b), c.expected) << "method " << c.method;
}

TEST(GraphUnion, ParseUnionMethod)
{
    struct Case {
        const char* text;
        EUnion expected;
    };
    const std::vector<Case> accepted = {
        {"binary", UNION_BINARY},   {"Sum", UNION_SUM},           {"average", UNION_AVERAGE},
        {"minimum", UNION_MINIMUM}, {"intersect", UNION_MINIMUM}, {"Maximum", UNION_MAXIMUM},
        {"UNION", UNION_MAXIMUM},
    };
    for (const Case& c : accepted) EXPECT_EQ(parseUnionMethod(c.text), c.expected) << c.text;

    for (const char* text : {"max", "avg", "count", "Max", ""}) {
        try {
            parseUnionMethod(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const kvr_exception& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Unrecognized union string: ") + text);
        }
    }
}

TEST(GraphUnion, PairwiseIntoOtherResultTypes)
{
    const SF a = makeGraph<SF>(2, 2, {{0, 0, 2}, {1, 1, 0}});
    const SF b = makeGraph<SF>(2, 2, {{0, 0, -2}, {0, 1, 3}});

    // Into a column-list graph a zero result drops the position.
    SB bits;
    unionGraph(a, b, UNION_SUM, bits);
    EXPECT_EQ(cellsOf(bits), (Cells{{{0, 1}, 1}}));

    // Into a double graph the stored zero of A stays an entry.
    SD wide;
    unionGraph(a, b, UNION_SUM, wide);
    EXPECT_EQ(cellsOf(wide), (Cells{{{0, 0}, 0}, {{0, 1}, 3}, {{1, 1}, 0}}));

    DB da = makeGraph<DB>(2, 2, {{0, 0, 1}});
    DB db = makeGraph<DB>(2, 2, {{1, 0, 1}});
    DB dr;
    unionGraph(da, db, UNION_MINIMUM, dr);
    EXPECT_EQ(cellsOf(dr), (Cells{{{0, 0}, 1}, {{1, 0}, 1}}));
}

TEST(GraphUnion, PairwiseFormsCheckDimensionsFirst)
{
    const SF a(3, 4);
    const SF b(3, 5);
    SF r = makeGraph<SF>(1, 1, {{0, 0, 7}});
    for (int which = 0; which < 2; ++which) {
        try {
            if (which == 0)
                unionGraph(a, b, UNION_SUM, r);
            else
                intersectGraph(a, b, UNION_SUM, r);
            ADD_FAILURE() << "no exception";
        } catch (const kvr_exception& e) {
            EXPECT_STREQ(e.what(), "Graphs have different dimensions.");
        }
        EXPECT_EQ(cellsOf(r), (Cells{{{0, 0}, 7}}));
        EXPECT_EQ(r.rows(), 1);
    }
}

TEST(GraphUnion, AccumulatingUnion)
{
    // Three binary graphs whose stored values are 1, summed into an empty
    // union: each entry counts the graphs that have it.
    SF u;
    for (const SF& g : {makeGraph<SF>(2, 2, {{0, 0, 1}, {0, 1, 1}}), makeGraph<SF>(2, 2, {{0, 0, 1}}),
                        makeGraph<SF>(2, 2, {{0, 0, 1}, {1, 1, 1}})}) {
        SF binary = g;
        binary.matrixProperties.binary = true;
        unionGraph(binary, UNION_SUM, u);
    }
    EXPECT_EQ(cellsOf(u), (Cells{{{0, 0}, 3}, {{0, 1}, 1}, {{1, 1}, 1}}));

    // Counting: new positions get 1, existing ones grow by 1, whatever the weights.
    SF counted = makeGraph<SF>(2, 2, {{0, 0, 5}});
    unionGraph(makeGraph<SF>(2, 2, {{0, 0, 9}, {1, 0, 9}}), UNION_COUNT, counted);
    EXPECT_EQ(cellsOf(counted), (Cells{{{0, 0}, 6}, {{1, 0}, 1}}));

    // A 0 x 0 union takes a copy with the graph's own values; the maps are not read.
    SF empty;
    SF weighted = makeGraph<SF>(2, 3, {{1, 2, 4.5}});
    weighted.matrixProperties.binary = true;
    unionGraph(weighted, {}, {}, UNION_COUNT, empty);
    EXPECT_EQ(empty.rows(), 2);
    EXPECT_EQ(empty.cols(), 3);
    EXPECT_EQ(cellsOf(empty), (Cells{{{1, 2}, 4.5}}));

    // Position maps: row i to rowMap[i], column c to colMap[c]; the union's
    // value is the first operand.
    SF big = makeGraph<SF>(4, 4, {{3, 3, 10}});
    unionGraph(makeGraph<SF>(2, 2, {{0, 1, 1}, {1, 1, 4}}), {2, 3}, {0, 3}, UNION_MINIMUM, big);
    EXPECT_EQ(cellsOf(big), (Cells{{{2, 3}, 1}, {{3, 3}, 4}}));

    try {
        SF small = makeGraph<SF>(1, 1, {{0, 0, 1}});
        unionGraph(SF(2, 1), UNION_SUM, small);
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Graph to union is larger than the union graph.");
    }
}

TEST(GraphUnion, AccumulatingUnionIntoDenseGraphs)
{
    // A zero cell of a dense union counts as absent: the value is inserted,
    // not combined with the zero.
    DF union_ = makeGraph<DF>(2, 2, {{1, 1, 3}});
    unionGraph(makeGraph<DF>(2, 2, {{0, 0, 5}, {1, 1, 1}}), UNION_MINIMUM, union_);
    EXPECT_EQ(cellsOf(union_), (Cells{{{0, 0}, 5}, {{1, 1}, 1}}));

    DB bits = makeGraph<DB>(2, 2, {{0, 0, 1}});
    unionGraph(makeGraph<DB>(2, 2, {{0, 0, 1}, {0, 1, 1}}), UNION_MINIMUM, bits);
    EXPECT_EQ(cellsOf(bits), (Cells{{{0, 0}, 1}, {{0, 1}, 1}}));
}

TEST(GraphUnion, Intersection)
{
    // A stored zero in A meets 3 in B: the minimum, 0, is stored as an entry.
    const SF a = makeGraph<SF>(2, 2, {{1, 0, 0}, {0, 1, 2}});
    const SF b = makeGraph<SF>(2, 2, {{1, 0, 3}, {1, 1, 8}});
    SF r;
    intersectGraph(a, b, UNION_MINIMUM, r);
    EXPECT_EQ(cellsOf(r), (Cells{{{1, 0}, 0}}));

    // Into a boolean result every common position is present, whatever the method.
    SB bits;
    intersectGraph(a, b, UNION_MINIMUM, bits);
    EXPECT_EQ(cellsOf(bits), (Cells{{{1, 0}, 1}}));

    // In place: the given graph is the first operand (counting adds 1 to it).
    SF inout = makeGraph<SF>(2, 2, {{0, 1, 100}, {1, 1, 100}});
    intersectGraph(makeGraph<SF>(2, 2, {{0, 1, 2}, {1, 0, 2}}), UNION_COUNT, inout);
    EXPECT_EQ(cellsOf(inout), (Cells{{{0, 1}, 3}}));

    DB da = makeGraph<DB>(2, 2, {{0, 0, 1}, {1, 1, 1}});
    DB db = makeGraph<DB>(2, 2, {{1, 1, 1}});
    DB dr;
    intersectGraph(da, db, UNION_MAXIMUM, dr);
    EXPECT_EQ(cellsOf(dr), (Cells{{{1, 1}, 1}}));

    SB ba = makeGraph<SB>(1, 3, {{0, 0, 1}, {0, 2, 1}});
    SB bb = makeGraph<SB>(1, 3, {{0, 2, 1}});
    SB br;
    intersectGraph(ba, bb, UNION_BINARY, br);
    EXPECT_EQ(cellsOf(br), (Cells{{{0, 2}, 1}}));
}
