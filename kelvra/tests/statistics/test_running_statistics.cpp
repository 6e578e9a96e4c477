// Running statistics: hand-worked values.

#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/statistics/descriptive_statistics.h"

namespace {

TEST(RunningStatistics, FreshAccumulatorIsEmpty)
{
    const CRunningStatistics s;
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.nonZeroCount, 0);
    // The extremes start at the far ends, so the first value added replaces both. lowest() is the
    // most negative double, whereas min() would be the smallest positive normal one.
    EXPECT_EQ(s.min, std::numeric_limits<double>::max());
    EXPECT_EQ(s.max, std::numeric_limits<double>::lowest());
    EXPECT_EQ(s.mean(), 0);
    EXPECT_EQ(s.variance(), 0);
}

TEST(RunningStatistics, AddsValues)
{
    CRunningStatistics s;
    s += -3;
    s += -5;
    // With negative values only, a maximum that started at 0 would wrongly stay there.
    EXPECT_EQ(s.max, -3);
    EXPECT_EQ(s.min, -5);
    EXPECT_EQ(s.nonZeroCount, 2);
    EXPECT_DOUBLE_EQ(s.mean(), -4);
    // Sum of squares 9 + 25 = 34, so the variance is 34 / 2 - 4 * 4 = 1.
    EXPECT_DOUBLE_EQ(s.variance(), 1);
    EXPECT_DOUBLE_EQ(s.stdDev(), 1);
    s += 0;
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.nonZeroCount, 2);
    EXPECT_EQ(s.sumOfSquares, 34);
}

TEST(RunningStatistics, MergeEqualsAddingEverything)
{
    const std::vector<double> first = {2, 4, 4};
    const std::vector<double> second = {4, 5, 5, 7, 9, 0};
    CRunningStatistics a, b, all;
    for (double v : first) a += v, all += v;
    for (double v : second) b += v, all += v;
    a += b;
    EXPECT_EQ(a.count, all.count);
    EXPECT_EQ(a.nonZeroCount, all.nonZeroCount);
    // Exact comparison holds because sums of small whole numbers have no rounding in double,
    // whatever the order of adding.
    EXPECT_EQ(a.sum, all.sum);
    EXPECT_EQ(a.sumOfSquares, all.sumOfSquares);
    EXPECT_EQ(a.min, 0);
    EXPECT_EQ(a.max, 9);
    // Merging an empty accumulator changes nothing.
    const CRunningStatistics before = a;
    a += CRunningStatistics();
    EXPECT_EQ(a.count, before.count);
    EXPECT_EQ(a.min, before.min);
    EXPECT_EQ(a.max, before.max);
}

}  // namespace
