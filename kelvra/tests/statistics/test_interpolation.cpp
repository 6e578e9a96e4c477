// Piecewise-linear interpolation; every expected value is worked by hand.

#include <gtest/gtest.h>

#include <vector>

#include "kelvra/model/dense_graph.h"
#include "kelvra/statistics/interpolation.h"

namespace {

TEST(CInterpolationT, OneDimensionInsideAndBeyondTheTable)
{
    const CInterpolationT<float> interpolation;
    const std::vector<float> xs = {1, 3, 7};
    const std::vector<float> ys = {10, 20, 0};
    struct Case {
        float x, expected;
        int location, index;
    };
    const std::vector<Case> cases = {
        {1, 10, 0, 0},    // at the first point
        {2, 15, 1, 0},    // first segment, slope 5
        {3, 20, 1, 1},    // on an inner point
        {5, 10, 1, 1},    // second segment, slope -5
        {-1, 0, 0, 0},    // below: the first segment extended, not clamped at 10
        {7, 0, 2, 2},     // at the last point
        {9, -10, 2, 2},   // above: the last segment extended from the last point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(interpolation.linear(c.x, xs, ys), c.expected);
        CInterpolationT<float>::Output out;
        interpolation.index(c.x, xs, out);
        EXPECT_EQ(out.location, c.location);
        EXPECT_EQ(out.index, c.index);
    }
}

TEST(CInterpolationT, TwoDimensionFirstOrderCorrection)
{
    // table(x, y) over xs = {0, 2}, ys = {0, 10}:
    //   (0,0) = 1, (0,10) = 3, (2,0) = 5, (2,10) = 11
    CDenseGraphT<float, float> table(2, 2);
    table(0, 0) = 1;
    table(0, 1) = 3;
    table(1, 0) = 5;
    table(1, 1) = 11;
    const std::vector<float> xs = {0, 2};
    const std::vector<float> ys = {0, 10};
    const CInterpolationT<float> interpolation;
    // (1, 5): anchored at (0, 0); slope along x in column 0 is (5 - 1) / 2 = 2,
    // slope along y in row 0 is (3 - 1) / 10 = 0.2: 1 + 1 * 2 + 5 * 0.2 = 4.
    // A bilinear blend would give 5 instead.
    EXPECT_FLOAT_EQ(interpolation.linear({1, 5}, xs, ys, table), 4);
    // On a grid point the correction vanishes.
    EXPECT_FLOAT_EQ(interpolation.linear({2, 10}, xs, ys, table), 11);
    // (3, 10): x above the table, anchored at row 1, column 1; slope along x in
    // column 1 is (11 - 3) / 2 = 4: 11 + 1 * 4 = 15.
    EXPECT_FLOAT_EQ(interpolation.linear({3, 10}, xs, ys, table), 15);
}

}  // namespace
