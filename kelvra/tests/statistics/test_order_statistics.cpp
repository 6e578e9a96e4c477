// The plain statistics record and the median and quartiles; every expected
// value is worked by hand from the definitions (population variance; the
// quartiles are the medians of the lower and upper halves).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/statistics/statistics.h"

namespace {

TEST(CStatistics, SummaryOfARange)
{
    const std::vector<float> values = {3, 1, 4, 1, 5};
    CStatistics s;
    EXPECT_TRUE(s.compute(values.cbegin(), values.cend()));
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.max, 5);
    EXPECT_DOUBLE_EQ(s.sum, 14);
    EXPECT_DOUBLE_EQ(s.mean, 2.8);
    // The squares add up to 52, so the variance is 52 / 5 - 2.8 * 2.8 = 2.56. Dividing by n - 1
    // would give 3.2.
    EXPECT_NEAR(s.variance, 2.56, 1e-12);

    // An empty range zeroes a record that held earlier results.
    const std::vector<float> none;
    EXPECT_FALSE(s.compute(none.cbegin(), none.cend()));
    // The braced list compiles only while all six fields have the same type.
    for (double field : {s.count, s.min, s.max, s.sum, s.mean, s.variance}) EXPECT_EQ(field, 0);
}

TEST(Median, EvenOddAndEmpty)
{
    std::vector<double> even = {5, 1, 3, 2};
    // Sorted 1, 2, 3, 5: an even count takes the mean of the middle pair, (2 + 3) / 2 = 2.5.
    EXPECT_DOUBLE_EQ(kvr::statistics::compute_median(even.begin(), even.end()), 2.5);
    std::vector<float> evenFloat = {5, 1, 4, 2};
    EXPECT_DOUBLE_EQ(kvr::statistics::compute_median(evenFloat.begin(), evenFloat.end()), 3);
    std::vector<float> single = {9};
    EXPECT_DOUBLE_EQ(kvr::statistics::compute_median(single.begin(), single.end()), 9);

    std::vector<double> empty;
    try {
        kvr::statistics::compute_median(empty.begin(), empty.end());
        // FAIL records the failure and returns from the test; it is no kvr_exception, so the
        // handler below cannot swallow it.
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Cannot compute median on empty sequence.");
    }
}

TEST(Median, NotANumberIsLeftOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values = {nan, 4, 1, nan, 3};
    // Without the two NaN entries 1, 3, 4 remain, and the middle one is 3.
    EXPECT_DOUBLE_EQ(kvr::statistics::compute_median(values.begin(), values.end()), 3);
    std::vector<double> onlyNan = {nan, nan};
    // A range of nothing but NaN counts as empty. The median reports that by throwing, the
    // quartiles by returning false and leaving the outputs as they were.
    EXPECT_THROW(kvr::statistics::compute_median(onlyNan.begin(), onlyNan.end()), kvr_exception);
    double lower = -1, median = -1, upper = -1;
    EXPECT_FALSE(kvr::statistics::compute_quartiles(onlyNan.begin(), onlyNan.end(), lower, median, upper));
    EXPECT_EQ(lower, -1);
}

TEST(Quartiles, TableOfSizes)
{
    struct Case {
        std::vector<float> values;
        double lower, median, upper;
    };
    // Gives n, n - 1, ..., 1, so iota(4) is 4, 3, 2, 1.
    auto iota = [](int n) {
        std::vector<float> v(n);
        std::iota(v.begin(), v.end(), 1.0f);
        // Reverse so that the selection really has to reorder.
        std::reverse(v.begin(), v.end());
        return v;
    };
    // With an odd count the middle value belongs to neither half: 1 to 7 splits into 1, 2, 3 and
    // 5, 6, 7, giving 2 and 6. With 1 to 8 the halves hold four values each, giving 2.5 and 6.5. A
    // single value has empty halves and stands for all three results.
    const std::vector<Case> cases = {
        {iota(7), 2, 4, 6},       {iota(8), 2.5, 4.5, 6.5}, {iota(5), 1.5, 3, 4.5},
        {iota(4), 1.5, 2.5, 3.5}, {{3, 1}, 1, 2, 3},        {{7}, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        const std::vector<float> before = c.values;
        const kvr::statistics::Quartiles q = kvr::statistics::compute_quartiles(c.values);
        EXPECT_TRUE(q.valid);
        EXPECT_DOUBLE_EQ(q.firstQuartile, c.lower);
        EXPECT_DOUBLE_EQ(q.median, c.median);
        EXPECT_DOUBLE_EQ(q.thirdQuartile, c.upper);
        EXPECT_EQ(c.values, before);  // the vector form works on a copy

        // The iterator form gets its own mutable vector, since the cases are const. Its elements
        // are double, so the same table also covers a second element type.
        std::vector<double> copy(c.values.begin(), c.values.end());
        double lower = 0, median = 0, upper = 0;
        EXPECT_TRUE(kvr::statistics::compute_quartiles(copy.begin(), copy.end(), lower, median, upper));
        EXPECT_DOUBLE_EQ(lower, c.lower);
        EXPECT_DOUBLE_EQ(median, c.median);
        EXPECT_DOUBLE_EQ(upper, c.upper);
    }
}

TEST(Quartiles, EmptyInput)
{
    std::vector<double> empty;
    // Three different start values, so that an output overwritten or swapped with another would
    // show.
    double lower = -1, median = -2, upper = -3;
    EXPECT_FALSE(kvr::statistics::compute_quartiles(empty.begin(), empty.end(), lower, median, upper));
    EXPECT_EQ(lower, -1);
    EXPECT_EQ(median, -2);
    EXPECT_EQ(upper, -3);

    const kvr::statistics::Quartiles q = kvr::statistics::compute_quartiles(std::vector<float>{});
    // The record form has zeros for an empty input, which could also be real quartiles; only valid
    // tells the two apart.
    EXPECT_FALSE(q.valid);
    EXPECT_EQ(q.firstQuartile, 0);
    EXPECT_EQ(q.median, 0);
    EXPECT_EQ(q.thirdQuartile, 0);
}

}  // namespace
