// Value statistics: expected values hand-worked from the definitions (the
// Brillouin example is (ln 6 - ln 2) / ln 6).

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/measures/value_statistics.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"
#include "test_support/python_runner.h"

namespace {

namespace m = kvr::measures;

// Runs inequality, diversity, association and helper functions over short value lists, mostly as
// tables of input and expected result looped over in one test. The functions take iterator ranges,
// whole containers or a graph and a row, so several tests repeat one calculation through different
// forms and element types. Degenerate input, such as empty or all-zero lists, has a defined result
// in many cases, while invalid distributions and unequal sizes must raise kvr_exception with an
// exact message. Signed rows are also compared with NumPy.
struct Case {
    std::vector<float> values;
    double expected;
};

// The coefficient is the mean absolute difference over ordered pairs divided by twice the mean.
// For {1, 3} that is (2 + 2) / 4 = 1, over 2 x 2, giving 0.25. {-2, 2} and {0, 0} have a mean of 0
// and are expected to give 0 instead of a division by zero.
TEST(ValueStatistics, GiniCoefficient)
{
    for (const Case& c : std::vector<Case>{
             {{1, 1, 1, 1}, 0}, {{0, 0, 0, 4}, 0.75}, {{-2, 2}, 0}, {{0, 0}, 0}, {{}, 0}, {{1, 3}, 0.25}})
        EXPECT_NEAR(m::giniCoefficient(c.values.begin(), c.values.end()), c.expected, 1e-12) << c.expected;
}

TEST(ValueStatistics, GiniMeansDifference)
{
    // Pairwise definition: sum |a - b| over ordered pairs / n^2.
    for (const Case& c : std::vector<Case>{
             {{0, 0, 3}, 12.0 / 9}, {{1, 2, 4}, 2 * (1 + 3 + 2) / 9.0}, {{-1, 1}, 4.0 / 4}, {{}, 0}, {{5}, 0}})
        EXPECT_NEAR(m::giniMeansDifference(c.values.begin(), c.values.end()), c.expected, 1e-12) << c.expected;

    // The same row stored sparsely and densely in a 3-column graph.
    CSparseGraphT<float, float, SparseMatrixT<float> > sparse(2, 3);
    sparse.setEdge(1, 2, 3);
    sparse.setEdge(1, 0, 0);  // a stored zero changes nothing
    CDenseGraphT<float, float> dense(2, 3);
    dense.setEdge(1, 2, 3);
    // The divisor must come from the 3 columns, not from the stored cells: the two stored values 0
    // and 3 alone would give 6 / 4 = 1.5.
    EXPECT_NEAR(m::giniMeansDifference(sparse, 1), 12.0 / 9, 1e-12);
    EXPECT_NEAR(m::giniMeansDifference(dense, 1), 12.0 / 9, 1e-12);
    EXPECT_EQ(m::giniMeansDifference(sparse, 0), 0);

    // A NaN has to reach the result instead of being skipped, and isnan is needed because NaN
    // compares unequal even to itself.
    const std::vector<float> withNan = {1, std::nanf("")};
    EXPECT_TRUE(std::isnan(m::giniMeansDifference(withNan.begin(), withNan.end())));
}

// Unstored zeros sort between negative and positive values, so a sparse row has to place them
// correctly. For {-1, -2, 0, 0, 0} the unordered pairs sum to 1 + 3 x 1 + 3 x 2 = 10, and 2 x 10 /
// 25 = 0.8.
TEST(ValueStatistics, GiniMeansDifferenceOfSignedValuesMatchesNumpy)
{
    // Rows of a 5-column graph with negative values and unstored cells; the
    // reference is NumPy's mean of |xi - xj| over all 25 ordered pairs, with
    // the unstored cells as 0.
    const std::vector<std::vector<float> > rows = {{0.8f, -0.6f, 0, 0.3f, 0}, {-1, -2, 0, 0, 0}, {-1, 1, 0.5f, 2, -3}};
    CSparseGraphT<float, float, SparseMatrixT<float> > sparse(3, 5);
    std::string args;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c) {
            // Zeros are left out of the sparse graph but still written to the argument string, so
            // NumPy sees all five cells of a row.
            if (rows[r][c] != 0) sparse.setEdge(r, c, rows[r][c]);
            args += (c ? "," : "") + std::to_string(rows[r][c]);
        }
        // No separator follows the last row, since the script would split off an empty row and
        // fail to convert it to a number.
        args += r < 2 ? ";" : "";
    }
    const std::string reference = test_support::runPython(
        "import sys, numpy as np\n"
        "for row in sys.argv[1].split(';'):\n"
        "    x = np.array([float(v) for v in row.split(',')])\n"
        "    print('%.12f' % np.abs(x[:, None] - x[None, :]).mean())\n",
        {args});
    std::istringstream lines(reference);
    for (int r = 0; r < 3; ++r) {
        double expected = -1;
        ASSERT_TRUE(lines >> expected) << reference;
        EXPECT_NEAR(m::giniMeansDifference(sparse, r), expected, 1e-6) << "row " << r;
        EXPECT_NEAR(m::giniMeansDifference(rows[r].begin(), rows[r].end()), expected, 1e-6) << "row " << r;
    }
}

// Logarithms are to base 2, so four equal shares give 2. A share of 0 adds nothing, although its
// logarithm is infinite.
TEST(ValueStatistics, ShannonEntropy)
{
    for (const Case& c : std::vector<Case>{{{0.5, 0.5}, 1}, {{0.25, 0.25, 0.25, 0.25}, 2}, {{1}, 0}, {{}, 0},
                                           {{0, 1, 0}, 0}})
        EXPECT_NEAR(m::shannonEntropy(c.values.begin(), c.values.end()), c.expected, 1e-6) << c.expected;
    const std::vector<double> doubles = {0.5, 0.25, 0.25};
    EXPECT_NEAR(m::shannonEntropy(doubles.begin(), doubles.end()), 1.5, 1e-12);

    // These fail for different reasons: a sum of 1.1, a negative entry although the sum is 1, a
    // sum of 0, and a NaN. An empty range, by contrast, is accepted above with entropy 0.
    for (const std::vector<float>& bad : {std::vector<float>{0.5f, 0.6f}, std::vector<float>{1.5f, -0.5f},
                                          std::vector<float>{0.f, 0.f}, std::vector<float>{std::nanf(""), 1.f}}) {
        try {
            m::shannonEntropy(bad.begin(), bad.end());
            // Without this, a call that returned normally would let the test pass.
            ADD_FAILURE() << "no exception";
        } catch (const kvr_exception& e) {
            EXPECT_EQ(std::string(e.what()), "Input is not a valid probability distribution");
        }
    }
}

TEST(ValueStatistics, HerfindahlAndBrillouin)
{
    // The index is rescaled from [1/n, 1] to [0, 1], with zeros counted in n. For {1, 3} the
    // squared shares sum to 0.625, and (0.625 - 0.5) / (1 - 0.5) = 0.25. A single value would make
    // that divisor 0 and is expected to give 0.
    for (const Case& c : std::vector<Case>{{{5}, 0}, {{1, 1}, 0}, {{0, 7}, 1}, {{1, 3}, 0.25}, {{0, 0}, 0}, {{}, 0}})
        EXPECT_NEAR(m::herfindahlHirshmanIndex(c.values.begin(), c.values.end()), c.expected, 1e-12);
    // Integer counts must still be divided as real numbers; 1 / 4 in unsigned arithmetic would be
    // 0.
    const std::vector<unsigned int> counts = {1, 3};
    EXPECT_NEAR(m::herfindahlHirshmanIndex(counts.begin(), counts.end()), 0.25, 1e-12);

    // Values act as labels, and the index depends on how often each occurs: {1, 1, 2} has groups
    // of 2 and 1, hence ln 3! - ln 2! over ln 3!. One value alone gives ln 1! = 0 as divisor, and
    // 0 is expected.
    for (const Case& c : std::vector<Case>{{{2, 2, 2}, 0},
                                           {{1, 2, 3}, 1},
                                           {{1, 1, 2}, (std::log(6.0) - std::log(2.0)) / std::log(6.0)},
                                           {{4}, 0},
                                           {{}, 0}})
        EXPECT_NEAR(m::brillouinIndex(c.values.begin(), c.values.end()), c.expected, 1e-12) << c.expected;
    const std::vector<float> example = {1, 1, 2};
    EXPECT_NEAR(m::brillouinIndex(example.begin(), example.end()), 0.6131, 5e-5);
}

TEST(ValueStatistics, GammaAndDotProduct)
{
    // Of the three pairs two are ordered alike and one oppositely, so gamma is (2 - 1) / 3. In the
    // next case the only pair is tied in the first list, which leaves nothing to count and gives
    // 0.
    EXPECT_NEAR(m::gammaStatistic({1, 2, 3}, {1, 3, 2}), 1.0 / 3, 1e-7);
    EXPECT_EQ(m::gammaStatistic({1, 1}, {4, 5}), 0);
    EXPECT_EQ(m::gammaStatistic({}, {}), 0);
    EXPECT_NEAR(m::gammaStatistic({1, 2, 3}, {3, 2, 1}), -1, 1e-7);
    EXPECT_DOUBLE_EQ(m::dotProduct(std::vector<float>{1, 2}, std::vector<float>{3, 4}), 11);
    EXPECT_EQ(m::dotProduct(std::vector<double>{}, std::vector<double>{}), 0);

    // Pairs a call with its exact message, so calls on different element types share one loop.
    struct Throwing {
        std::string message;
        std::function<void()> call;
    };
    for (const Throwing& t : std::vector<Throwing>{
             {"dotProduct: containers have different sizes",
              [] { m::dotProduct(std::vector<float>{1, 2}, std::vector<float>{3}); }},
             {"dotProduct: containers have different sizes",
              [] { m::dotProduct(std::vector<double>{1}, std::vector<double>{}); }},
             {"The two input containers X and Y must be the same size.", [] { m::gammaStatistic({1}, {1, 2}); }}}) {
        try {
            t.call();
            ADD_FAILURE() << "no exception for " << t.message;
        } catch (const kvr_exception& e) {
            EXPECT_EQ(std::string(e.what()), t.message);
        }
    }
}

TEST(ValueStatistics, Utilities)
{
    // Magnitudes are what is normalised: the plain sum of 2 and -2 is 0 and could not serve as a
    // divisor.
    std::vector<float> v = {2, -2};
    m::utils::createProbabilityDistribution(v);
    EXPECT_EQ(v, (std::vector<float>{0.5f, 0.5f}));
    std::vector<double> p = {0.2, 0.8};
    m::utils::createProbabilityDistribution(p);
    EXPECT_EQ(p, (std::vector<double>{0.2, 0.8}));
    // An all-zero vector becomes a distribution whose entropy is 0.
    std::vector<float> zeros = {0, 0, 0};
    m::utils::createProbabilityDistribution(zeros);
    EXPECT_TRUE(m::utils::isProbabilityDistribution(zeros.begin(), zeros.end()));
    // Entropy 0 means the whole mass sits on one entry; an even spread over three would give about
    // 1.585.
    EXPECT_EQ(m::shannonEntropy(zeros.begin(), zeros.end()), 0);
    std::vector<float> none;
    m::utils::createProbabilityDistribution(none);
    EXPECT_TRUE(none.empty());

    // The tolerance depends on the argument type: 1e-11f passes as zero for float, while the
    // smaller 1e-13 is already too large for double.
    EXPECT_TRUE(m::utils::isEpsilonZero(1e-15));
    EXPECT_FALSE(m::utils::isEpsilonZero(1e-13));
    EXPECT_TRUE(m::utils::isEpsilonZero(1e-11f));
    EXPECT_FALSE(m::utils::isEpsilonZero(1e-9f));
    // The sum runs over ln 1 to ln n, that is ln n!, so 0 and 1 both give 0 and 5 gives ln 120.
    EXPECT_EQ(m::utils::sumOfNaturalLogs(0), 0);
    EXPECT_EQ(m::utils::sumOfNaturalLogs(1), 0);
    EXPECT_NEAR(m::utils::sumOfNaturalLogs(5), std::log(120.0), 1e-12);
}

}  // namespace
