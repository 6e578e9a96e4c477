// The two-sample t test, its critical-value tables and the categorical
// value test. Hand-worked cases follow the definitions; the tables and the t
// statistic are checked against SciPy at test time.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "test_support/python_runner.h"
#include "velk/statistics/categorical_test.h"
#include "velk/statistics/means_test.h"

namespace {

// The variance is the divide-by-count kind. test() is expected to divide it by count - 1, so a
// variance of 4 with a count of 10 contributes 4/9 to the squared standard error.
CMeansTest::Data data(int count, float mean, float variance)
{
    CMeansTest::Data d;
    d.count = count;
    d.mean = mean;
    d.variance = variance;
    return d;
}

// What a sample of one must give: invalid, with t and the degrees of freedom both 0. Constant
// samples with different means are invalid too but keep their degrees of freedom, so this helper
// does not fit them.
void expectInvalidZero(const CMeansTest::Result& r)
{
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.tValue, 0);
    EXPECT_EQ(r.degreesOfFreedom, 0);
    EXPECT_FALSE(r.significantAt[0] || r.significantAt[1] || r.significantAt[2] || r.significant);
}

TEST(CMeansTest, HandWorkedSamples)
{
    const CMeansTest test;
    // t = 2 / sqrt(4/9 + 4/9) = 2.12132; 18 df: above 2.101, below 2.878.
    CMeansTest::Result r = test.test(data(10, 5, 4), data(10, 3, 4));
    EXPECT_TRUE(r.valid);
    EXPECT_NEAR(r.tValue, 2.1213203, 1e-5);
    EXPECT_EQ(r.degreesOfFreedom, 18);
    EXPECT_TRUE(r.significantAt[CMeansTest::CONFIDENCE_95]);
    EXPECT_FALSE(r.significantAt[CMeansTest::CONFIDENCE_99]);
    EXPECT_FALSE(r.significantAt[CMeansTest::CONFIDENCE_99_5]);
    EXPECT_TRUE(r.significant);
    // Default stream formatting keeps six significant digits, so 2.1213203 prints as 2.12132.
    // Passing the 95 level alone earns two asterisks; passing all three levels, as in the last
    // case below, earns three.
    EXPECT_EQ(velk::statistics::tValueWithConfidenceIntervalAsterisks(r), "2.12132**");

    // Swapping the samples flips the sign. The cutoffs have to be compared with the magnitude,
    // since -2.12 is not above 2.101.
    r = test.test(data(10, 3, 4), data(10, 5, 4));
    EXPECT_NEAR(r.tValue, -2.1213203, 1e-5);
    EXPECT_TRUE(r.significant);
    EXPECT_FALSE(r.significantAt[CMeansTest::CONFIDENCE_99]);

    // t = 2 / sqrt(1.8/9 + 2.2/11) = 3.1623; 20 df: above 2.086, 2.845 and 3.153.
    r = test.test(data(10, 5, 1.8f), data(12, 3, 2.2f));
    EXPECT_NEAR(r.tValue, 3.1622777, 1e-5);
    EXPECT_EQ(r.degreesOfFreedom, 20);
    EXPECT_TRUE(r.significantAt[0] && r.significantAt[1] && r.significantAt[2]);
    const std::string text = velk::statistics::tValueWithConfidenceIntervalAsterisks(r);
    EXPECT_EQ(text.substr(text.size() - 3), "***");
    EXPECT_EQ(text, "3.16228***");
}

TEST(CMeansTest, SmallAndConstantSamples)
{
    const CMeansTest test;
    // A count of 1 leaves count - 1 = 0 as the divisor of the variance. Both orders are tried
    // because a large sample on one side can't make up for a small one on the other.
    expectInvalidZero(test.test(data(1, 5, 1), data(50, 3, 1)));
    expectInvalidZero(test.test(data(50, 5, 1), data(1, 3, 1)));

    // No spread and no difference is 0 / 0 by the formula; the expected answer is a valid t of 0.
    CMeansTest::Result r = test.test(data(10, 4, 0), data(10, 4, 0));
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.tValue, 0);
    EXPECT_EQ(r.degreesOfFreedom, 18);
    EXPECT_FALSE(r.significant);

    // No spread but a difference of 1 has no finite t, so the result is invalid. The degrees of
    // freedom are still 10 + 10 - 2 = 18.
    r = test.test(data(10, 4, 0), data(10, 5, 0));
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.tValue, 0);
    EXPECT_EQ(r.degreesOfFreedom, 18);
    EXPECT_FALSE(r.significant);
    // An invalid result is printed bare.
    EXPECT_EQ(velk::statistics::tValueWithConfidenceIntervalAsterisks(r), "0");
}

TEST(TStatisticDistributionTable, LookupsAndErrors)
{
    const CMeansTest test;
    // 35 lies between 30 (2.042) and 40 (2.021): 2.042 + 5 * -0.0021.
    EXPECT_NEAR(test.table95.getValue(35), 2.0315f, 1e-6);
    EXPECT_FLOAT_EQ(test.getConfidenceIntervalCutoff(CMeansTest::CONFIDENCE_99, 20), 2.845f);
    // Indexed by confidence level. Above 120 there is no interpolation: 121 and 5000 share the
    // normal-distribution limits, so the 95 cutoff drops from 1.98 straight to 1.96.
    const float at120[] = {1.98f, 2.617f, 2.86f};
    const float at121[] = {1.96f, 2.576f, 2.807f};
    for (int level = 0; level < 3; ++level) {
        const auto c = static_cast<CMeansTest::EConfidence>(level);
        EXPECT_FLOAT_EQ(test.getConfidenceIntervalCutoff(c, 120), at120[level]);
        EXPECT_FLOAT_EQ(test.getConfidenceIntervalCutoff(c, 121), at121[level]);
        EXPECT_FLOAT_EQ(test.getConfidenceIntervalCutoff(c, 5000), at121[level]);
    }
    for (int d : {0, -3}) {
        try {
            test.table99.getValue(d);
            FAIL() << "no exception for " << d;
        } catch (const kvr_exception& e) {
            EXPECT_STREQ(e.what(), "Degrees of freedom must be positive.");
        }
    }
    TStatisticDistributionTable table;
    try {
        // Both strings are tab-separated columns, here three degrees of freedom against two
        // values. The columns are paired by position, so unequal lengths must throw.
        table.initializeTable("1\t2\t3", "4.0\t5.0");
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "The degrees of freedom and distribution value vectors must have the same size");
    }
}

TEST(TStatisticDistributionTable, RowsEqualScipyQuantiles)
{
    // Reference: scipy.stats.t.ppf at 0.975, 0.995 and 0.9975 rounded to four
    // significant figures.
    const CMeansTest test;
    std::ostringstream rows;
    for (float d : test.table95.degreesOfFreedom) rows << d << " ";
    // The cutoffs are two-sided: the 95 level leaves 2.5 % in each tail, hence the quantile 0.975,
    // and likewise 0.995 for 99 and 0.9975 for 99.5.
    const std::string out = test_support::runPython(
        "import sys\n"
        "from scipy.stats import t\n"
        "for d in sys.argv[1].split():\n"
        "    print(d, *['%.4g' % t.ppf(p, float(d)) for p in (0.975, 0.995, 0.9975)])\n",
        {rows.str()});
    const auto reference = test_support::parseKeyedNumbers(out);
    ASSERT_EQ(reference.size(), 36u);
    const TStatisticDistributionTable* tables[] = {&test.table95, &test.table99, &test.table995};
    for (std::size_t k = 0; k < test.table95.degreesOfFreedom.size(); ++k) {
        // The script echoes each number as the text it was sent, so the key must be formatted like
        // the rows above, with default stream settings, or find() misses.
        std::ostringstream key;
        key << test.table95.degreesOfFreedom[k];
        const auto found = reference.find(key.str());
        ASSERT_NE(found, reference.end()) << key.str();
        for (int level = 0; level < 3; ++level) {
            EXPECT_EQ(tables[level]->degreesOfFreedom[k], test.table95.degreesOfFreedom[k]);
            EXPECT_FLOAT_EQ(tables[level]->values[k], static_cast<float>(found->second[level]))
                << "df " << key.str() << " level " << level;
        }
    }
}

TEST(CMeansTest, StatisticEqualsWelchFromScipy)
{
    // Reference: scipy.stats.ttest_ind_from_stats with the sample standard
    // deviations sqrt(v * n / (n - 1)) and equal_var=False; only the statistic
    // is compared (the test keeps the pooled degrees of freedom).
    std::mt19937 engine(20261217);
    // Counts start at 2 and variances above 0 because a smaller count or two constant samples
    // could give an invalid result, and every case below is expected to be valid.
    std::uniform_int_distribution<int> count(2, 60);
    std::uniform_real_distribution<float> mean(-10, 10), variance(0.01f, 25);
    std::vector<CMeansTest::Data> first, second;
    std::ostringstream args;
    // Nine significant digits carry a float through text unchanged; the default six would hand
    // SciPy slightly different samples.
    args.precision(9);
    for (int k = 0; k < 40; ++k) {
        first.push_back(data(count(engine), mean(engine), variance(engine)));
        second.push_back(data(count(engine), mean(engine), variance(engine)));
        // Six numbers per case, the first sample before the second, which is the stride and order
        // the script unpacks.
        for (const CMeansTest::Data* d : {&first.back(), &second.back()})
            args << d->count << " " << d->mean << " " << d->variance << " ";
    }
    const std::string out = test_support::runPython(
        "import sys, math\n"
        "from scipy.stats import ttest_ind_from_stats\n"
        "v = [float(x) for x in sys.argv[1].split()]\n"
        "for k in range(0, len(v), 6):\n"
        "    n1, m1, v1, n2, m2, v2 = v[k:k + 6]\n"
        "    r = ttest_ind_from_stats(m1, math.sqrt(v1 * n1 / (n1 - 1)), n1, m2,\n"
        "                             math.sqrt(v2 * n2 / (n2 - 1)), n2, equal_var=False)\n"
        "    print(k // 6, repr(float(r.statistic)))\n",
        {args.str()});
    const auto reference = test_support::parseKeyedNumbers(out);
    ASSERT_EQ(reference.size(), first.size());
    const CMeansTest test;
    for (std::size_t k = 0; k < first.size(); ++k) {
        const CMeansTest::Result r = test.test(first[k], second[k]);
        const double expected = reference.at(std::to_string(k))[0];
        EXPECT_TRUE(r.valid);
        // The tolerance is 1e-5 up to a magnitude of 1 and relative beyond it: an expected t of 20
        // allows 2e-4.
        EXPECT_NEAR(r.tValue, expected, 1e-5 * std::max(1.0, std::fabs(expected))) << k;
        EXPECT_EQ(r.degreesOfFreedom, first[k].count + second[k].count - 2);
    }
}

TEST(CategoricalAttributeValuesTest, GroupValueAndExpectedPercentage)
{
    velk::attributes::CategoricalValueDistribution population;
    population.counts = {{"red", 1}, {"blue", 2}};
    population.total = 3;
    velk::CategoricalAttributeValuesTest test(population, 1.0);
    EXPECT_TRUE(test.value.empty());
    // The divisor is the number of distinct values plus one: two values give 100 / 3. The total is
    // also 3 here, so the four-value case below tells the two apart: 100 / 5 = 20, where the total
    // would give 25.
    EXPECT_NEAR(test.expectedPercentage, 100.0 / 3, 1e-12);
    test.value = "red";
    EXPECT_EQ(test.getGroupValue(), 33);  // 1 of 3, truncated
    test.value = "green";
    EXPECT_EQ(test.getGroupValue(), 0);  // not in the population

    population.counts = {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}};
    population.total = 4;
    EXPECT_DOUBLE_EQ(velk::CategoricalAttributeValuesTest(population, 1.0).expectedPercentage, 20);

    // A population total of 0 answers 0 instead of dividing by it.
    population.total = 0;
    velk::CategoricalAttributeValuesTest empty(population, 1.0);
    // "a" is still among the counts, so the 0 comes from the zero total and not from a value that
    // can't be found.
    empty.value = "a";
    EXPECT_EQ(empty.getGroupValue(), 0);
}

}  // namespace
