// Whole-sequence statistics; values hand-worked.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kelvra/statistics/statistics.h"

namespace {

TEST(CStatisticsT, SummaryWithExtremePositions)
{
    const CStatisticsT<float> s(std::vector<float>{3, 1, 4, 1, 5});
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.max, 5);
    // Every position that ties for the extreme is listed, counted from 0 and in ascending order.
    EXPECT_EQ(s.minIndices, (std::vector<int>{1, 3}));
    EXPECT_EQ(s.maxIndices, (std::vector<int>{4}));
    EXPECT_DOUBLE_EQ(s.sum, 14);
    EXPECT_DOUBLE_EQ(s.mean, 2.8);
    EXPECT_NEAR(s.variance, 2.56, 1e-12);
    EXPECT_NEAR(s.stdDev, 1.6, 1e-12);

    const CStatisticsT<double> d(std::vector<double>{2, 4, 4, 4, 5, 5, 7, 9});
    EXPECT_DOUBLE_EQ(d.mean, 5);
    // The squared deviations from 5 are 9, 1, 1, 1, 0, 0, 4 and 16; 32 / 8 = 4.
    EXPECT_DOUBLE_EQ(d.variance, 4);
    EXPECT_DOUBLE_EQ(d.stdDev, 2);

    const CStatisticsT<int> equal(std::vector<int>{2, 2, 2});
    EXPECT_EQ(equal.minIndices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(equal.maxIndices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(equal.variance, 0);

    // Unsigned values compare as unsigned and are summed as doubles.
    const CStatisticsT<unsigned int> big(std::vector<unsigned int>{4000000000u, 1u});
    // Read as a signed 32-bit value, 4000000000 would be negative and 1 would come out as the
    // maximum.
    EXPECT_EQ(big.max, 4000000000.0);
    EXPECT_EQ(big.sum, 4000000001.0);
}

TEST(CStatisticsT, EmptyInputKeepsEarlierResults)
{
    const CStatisticsT<float> zero(std::vector<float>{});
    EXPECT_EQ(zero.count, 0);
    EXPECT_EQ(zero.mean, 0);
    EXPECT_TRUE(zero.minIndices.empty());

    CStatisticsT<float> s(std::vector<float>{7});
    // An empty input returns false and leaves the record for {7} untouched.
    EXPECT_FALSE(s.compute(std::vector<float>{}));
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.min, 7);
    EXPECT_EQ(s.minIndices, std::vector<int>{0});
}

// A report-style subclass overriding the range form: the vector form reaches it.
struct Counting : CStatisticsT<float> {
    // Overriding one overload hides the others of that name, so the using declaration below is
    // needed for s.compute(values) to compile.
    bool compute(const_iterator first, const_iterator last) override
    {
        ++calls;
        // The qualified name skips virtual dispatch; a plain compute(first, last) would call this
        // override again without end.
        return CStatisticsT<float>::compute(first, last);
    }
    using CStatisticsT<float>::compute;
    int calls = 0;
};

TEST(CStatisticsT, VectorFormDispatchesToTheRangeOverride)
{
    Counting s;
    const std::vector<float> values = {1, 2};
    EXPECT_TRUE(s.compute(values));
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(s.mean, 1.5);
}

TEST(CStatisticsT, NotANumberDoesNotHideTheExtremes)
{
    // NaN comes first on purpose: each comparison with it is false, so extremes seeded from the
    // first element would stay NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CStatisticsT<float> s(std::vector<float>{nan, 2, 1});
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.max, 2);
    // The position counts the NaN entry too, so the value 1 is at 2.
    EXPECT_EQ(s.minIndices, std::vector<int>{2});
    // Only the extremes pass over NaN; it still enters the sum and so the mean.
    EXPECT_TRUE(std::isnan(s.mean));
}

}  // namespace
