// Distribution fitting of the statistical distribution report: descriptive
// statistics and method of moments hand-worked on 1, 2, 3, 4; the densities
// and distribution functions against SciPy over grids (computed at test
// time); the three searches checked by properties that hold whatever the
// draws (improvement over their start, SciPy's maximum-likelihood fits as
// an upper bound, the Kolmogorov-Smirnov statistics recomputed by NumPy and
// SciPy); the search rules through the search itself; reseeding.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/report_test_support.h"
#include "distribution_fit_checks.h"
#include "kelvra/random_init.h"
#include "test_support/python_runner.h"
#include "velk/reports/statistics/velkreports_statistical_distribution.h"

using namespace report_test;

namespace {

using SdfReport = CReportStatisticalDistribution;
using SdfFit = SdfReport::DistFitRet;

// The report, built over a script entry; only its fitting is used.
class DistributionFitting : public ReportFixture {
protected:
    // The order matters: the report is built from the catalogue and *script, so the base fixture
    // has to be set up and the script entry parsed before it.
    void SetUp() override
    {
        ReportFixture::SetUp();
        parseScript("<report id='statisticalDistribution' filename='" + out("sd") +
                    "'><formats><format>text</format></formats></report>");
        report = std::make_unique<SdfReport>(catalogue, *script);
    }
    std::unique_ptr<SdfReport> report;
};

// Joins the values with commas for a Python argument, which the scripts split again. The comma
// goes before each value but the first, so there is no trailing one, and an empty list gives an
// empty string.
std::string sdfList(const std::vector<double>& values)
{
    std::ostringstream out;
    // 17 significant digits are enough for a double to survive the trip through text, so Python
    // works on exactly the same numbers.
    out.precision(17);
    for (std::size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << values[i];
    return out.str();
}

// 40 values in (0, 1), skewed, from a fixed generator.
std::vector<float> sdfUnitValues()
{
    // The standard fixes the output of mt19937, so the values are the same on each platform. The
    // generator is local, which keeps them independent of CRandomInit's seed.
    std::mt19937 generator(7);
    std::vector<float> values;
    for (int i = 0; i < 40; ++i) {
        const double u = (generator() % 100000) / 100000.0;
        // The results run from 0.02 to just under 0.92. Squaring pulls them towards the low end: u
        // = 0.5 gives 0.02 + 0.9 * 0.25 = 0.245, well below the middle of the range.
        values.push_back(static_cast<float>(0.02 + 0.9 * u * u));
    }
    // The helpers below read a value's index as its rank, so the list has to be ascending.
    std::sort(values.begin(), values.end());
    return values;
}

// Sum of the logs of the densities; larger is better. A value of zero density makes the sum minus
// infinity, which still compares as a number, while a NaN density makes the whole sum NaN.
double sdfLogLikelihood(int dist, const double* p, const std::vector<double>& x)
{
    double sum = 0;
    for (const double v : x) sum += std::log(SdfReport::Pdf(dist, v, p));
    return sum;
}

// Squared gaps between the distribution function and the empirical one after each value, (k + 1) /
// n. With four values the targets are 0.25, 0.5, 0.75 and 1. x must be ascending.
double sdfSquaredError(int dist, const double* p, const std::vector<double>& x)
{
    double sum = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double d = SdfReport::Cdf(dist, x[k], p) - double(k + 1) / x.size();
        sum += d * d;
    }
    return sum;
}

// Largest gap to the empirical function before each value, k / n: with four values the targets are
// 0, 0.25, 0.5 and 0.75. This is one step lower than in sdfSquaredError and in the statistics of
// the other three methods, so the two distances must not be swapped.
double sdfLksDistance(int dist, const double* p, const std::vector<double>& x)
{
    double largest = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double term = std::fabs(SdfReport::Cdf(dist, x[k], p) - double(k) / x.size());
        // std::max(largest, NaN) would return largest and so hide a refused evaluation; leaving
        // early makes the whole distance NaN instead.
        if (std::isnan(term)) return std::numeric_limits<double>::quiet_NaN();
        largest = std::max(largest, term);
    }
    return largest;
}

// Widening a float to double is exact, so the recomputed figures start from the very values that
// were fitted.
std::vector<double> sdfDoubles(const std::vector<float>& values) { return std::vector<double>(values.begin(), values.end()); }

TEST_F(DistributionFitting, DescriptiveStatisticsAndMomentsHandWorked)
{
    std::vector<float> values{1, 2, 3, 4};
    SdfFit fit;
    report->DoDistFit(values, fit);
    EXPECT_DOUBLE_EQ(fit.mean, 2.5);
    EXPECT_NEAR(fit.variance, 5.0 / 3.0, 1e-12);  // (2.25 + 0.25 + 0.25 + 2.25) / 3
    EXPECT_NEAR(fit.stddev, std::sqrt(5.0 / 3.0), 1e-12);
    EXPECT_NEAR(fit.stddev, 1.291, 5e-4);
    EXPECT_EQ(fit.minimum, 1);
    EXPECT_EQ(fit.maximum, 4);
    EXPECT_FALSE(fit.hasNegative);
    EXPECT_FALSE(fit.inUnitInterval);
    const auto& mom = fit.parameters[SdfReport::MOM];
    // A uniform with mean m and variance v spans m - sqrt(3v) to m + sqrt(3v). Here 3v = 5, so the
    // ends are about 0.264 and 4.736.
    EXPECT_NEAR(mom[SdfReport::UNIFORM][0], 2.5 - std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(mom[SdfReport::UNIFORM][1], 2.5 + std::sqrt(5.0), 1e-12);
    EXPECT_DOUBLE_EQ(mom[SdfReport::NORMAL][0], 2.5);
    EXPECT_NEAR(mom[SdfReport::NORMAL][1], std::sqrt(5.0 / 3.0), 1e-12);
    EXPECT_DOUBLE_EQ(mom[SdfReport::EXPONENTIAL][0], 2.5);  // the mean, read as the scale
    EXPECT_NEAR(mom[SdfReport::GAMMA][0], 3.75, 1e-12);      // m^2 / v
    EXPECT_NEAR(mom[SdfReport::GAMMA][1], 2.0 / 3.0, 1e-12);  // v / m
    EXPECT_EQ(mom[SdfReport::CHI_SQUARE][0], 3);              // trunc(2.5 + 0.5)
    // Not within [0, 1]: the beta is not fitted by the first three methods.
    for (int method : {0, 1, 2}) {
        // A kind that does not apply keeps parameters of 0 and gets the statistic 1, the largest
        // distance two distribution functions can have, so it never looks like a good fit.
        EXPECT_EQ(fit.parameters[method][SdfReport::BETA][0], 0);
        EXPECT_EQ(fit.statistic[method][SdfReport::BETA], 1);
    }
}

TEST_F(DistributionFitting, NegativeValuesLeaveThePositiveKindsToTheLksSearch)
{
    std::vector<float> values{-1, 0.5f, 2, 3};
    SdfFit fit;
    report->DoDistFit(values, fit);
    EXPECT_TRUE(fit.hasNegative);
    // One negative value is enough to rule these four kinds out for the first three methods; the
    // uniform and the normal remain.
    for (int dist : {SdfReport::EXPONENTIAL, SdfReport::GAMMA, SdfReport::CHI_SQUARE, SdfReport::BETA})
        for (int method : {0, 1, 2}) {
            EXPECT_EQ(fit.parameters[method][dist][0], 0) << dist << " " << method;
            EXPECT_EQ(fit.parameters[method][dist][1], 0) << dist << " " << method;
            EXPECT_EQ(fit.statistic[method][dist], 1) << dist << " " << method;
        }
    // The LKS search ran on them all: each wrote what it reached (from a
    // start of zeros nothing evaluates to a number but the chi-square's
    // one degree of freedom, whose distribution function refuses x < 0).
    for (int dist = 0; dist < SdfReport::DistCount; ++dist) EXPECT_NE(fit.statistic[SdfReport::LKS][dist], 0) << dist;
    // The value -1 makes the distance NaN for any degrees of freedom, so no candidate can win and
    // the start of 0 is kept. The loop above accepts a NaN statistic too, because NaN != 0 is
    // true.
    EXPECT_EQ(fit.parameters[SdfReport::LKS][SdfReport::CHI_SQUARE][0], 0);
}

TEST_F(DistributionFitting, EmptyListComputesNothing)
{
    std::vector<float> values;
    SdfFit fit;
    report->DoDistFit(values, fit);
    EXPECT_EQ(fit.mean, 0);
    EXPECT_EQ(fit.variance, 0);
    for (int method = 0; method < SdfReport::MethodCount; ++method)
        for (int dist = 0; dist < SdfReport::DistCount; ++dist) {
            // The statistic stays 0 here even for the beta, and does not become the 1 that marks a
            // kind which does not apply.
            EXPECT_EQ(fit.statistic[method][dist], 0);
            EXPECT_EQ(fit.parameters[method][dist][0], 0);
            EXPECT_EQ(fit.parameters[method][dist][1], 0);
        }
}

TEST(DistributionFunctions, AgainstSciPy)
{
    // Lines "<kind> <p1> <p2> <x> <cdf> <pdf>" over grids of parameters from
    // 0.5 to 20 (SciPy's gamma with shape k and scale theta; exponential
    // with scale b; uniform with loc a and scale b - a).
    const std::string table = test_support::runPython(R"PY(
import numpy as np
from scipy import stats
params = [0.5, 1.0, 2.5, 7.0, 20.0]
def out(kind, a, b, x, c, p):
    print(kind, repr(float(a)), repr(float(b)), repr(float(x)), repr(float(c)), repr(float(p)))
for a in params:
    for b in params:
        for x in [0.05, 0.3, 0.5, 0.9, 0.97]:
            out("beta", a, b, x, stats.beta.cdf(x, a, b), stats.beta.pdf(x, a, b))
        for x in [0.01, 0.4, 1.0, 3.0, 8.0, 25.0, 60.0]:
            out("gamma", a, b, x, stats.gamma.cdf(x, a, scale=b), stats.gamma.pdf(x, a, scale=b))
        for x in [-30.0, -2.0, 0.0, 1.5, 6.0, 21.0]:
            out("normal", a - 5, b, x, stats.norm.cdf(x, a - 5, b), stats.norm.pdf(x, a - 5, b))
        lo, hi = min(a, b), max(a, b) + 0.5
        for x in [lo - 1, lo, (lo + hi) / 2, hi - 0.1, hi + 2]:
            out("uniform", lo, hi, x, stats.uniform.cdf(x, loc=lo, scale=hi - lo), stats.uniform.pdf(x, loc=lo, scale=hi - lo))
    for x in [0.01, 0.4, 1.0, 3.0, 8.0, 25.0]:
        out("exponential", a, 0, x, stats.expon.cdf(x, scale=a), stats.expon.pdf(x, scale=a))
for k in [1, 2, 3, 5, 8, 13, 20]:
    for x in [0.01, 0.4, 1.0, 3.0, 8.0, 25.0, 60.0]:
        out("chi", k, 0, x, stats.chi2.cdf(x, k), stats.chi2.pdf(x, k))
)PY");
    std::istringstream lines(table);
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind;
        double a = 0, b = 0, x = 0, cdf = 0, pdf = 0;
        fields >> kind >> a >> b >> x >> cdf >> pdf;
        const std::map<std::string, int> kinds{{"uniform", SdfReport::UNIFORM}, {"normal", SdfReport::NORMAL},
                                               {"exponential", SdfReport::EXPONENTIAL}, {"gamma", SdfReport::GAMMA},
                                               {"chi", SdfReport::CHI_SQUARE}, {"beta", SdfReport::BETA}};
        // at() throws on an unknown kind, so a stray line from the script fails the test instead
        // of being skipped.
        const int dist = kinds.at(kind);
        const double p[2] = {a, b};
        const double gotCdf = SdfReport::Cdf(dist, x, p);
        const double gotPdf = SdfReport::Pdf(dist, x, p);
        // Below the smallest normal double a relative tolerance is of no use: it shrinks to 0
        // along with the expected value. The normal with mean -4.5 and deviation 0.5 gets there at
        // x = -30, which is 51 deviations out. Such results just have to be practically 0.
        if (cdf >= std::numeric_limits<double>::min())
            EXPECT_NEAR(gotCdf, cdf, 1e-10 * cdf) << line;
        else
            EXPECT_NEAR(gotCdf, 0, 1e-300) << line;
        if (pdf >= std::numeric_limits<double>::min())
            EXPECT_NEAR(gotPdf, pdf, 1e-10 * pdf) << line;
        else
            EXPECT_NEAR(gotPdf, 0, 1e-300) << line;
        ++checked;
    }
    // Keeps the loop from passing on empty or cut-off output. The grids give 25 * 23 = 575 lines
    // for the two-parameter kinds, 5 * 6 = 30 for the exponential and 7 * 7 = 49 for the
    // chi-square, 654 in all.
    EXPECT_GT(checked, 600);
    // The named functions are the ones the kinds dispatch to.
    EXPECT_EQ(SdfReport::GammaCDF(3, 2, 1.5), SdfReport::Cdf(SdfReport::GAMMA, 3, std::vector<double>{2, 1.5}.data()));
    // The equality is exact, so it ties the result to pow() of this very constant; the same value
    // worked out through exp() could differ in the last bit.
    EXPECT_EQ(SdfReport::ExponentialCDF(3, 2), 1 - std::pow(2.718281828459045, -1.5));
    // Refused evaluations are not numbers.
    EXPECT_TRUE(std::isnan(SdfReport::GammaCDF(-1, 2, 1)));
    // The searches depend on these NaNs: a refused evaluation turns the objective into NaN, and
    // such a candidate cannot win.
    EXPECT_TRUE(std::isnan(SdfReport::GammaCDF(1, 0, 1)));
    EXPECT_TRUE(std::isnan(SdfReport::ChiSqCDF(-0.5, 3)));
    EXPECT_TRUE(std::isnan(SdfReport::ChiSqCDF(1, 0)));
    EXPECT_TRUE(std::isnan(SdfReport::NormalCDF(0, 0, 0)));
    EXPECT_TRUE(std::isnan(SdfReport::BetaCDF(0.5, 0, 2)));
    EXPECT_TRUE(std::isnan(SdfReport::BetaCDF(1.5, 2, 2)));
    // Names, with the empty name beyond the tables.
    EXPECT_EQ(SdfReport::GetDistName(SdfReport::CHI_SQUARE), "Chi Squared");
    // The kinds are numbered 0 to 5, so 6 is the first index past the table; -1 below tests the
    // other end.
    EXPECT_EQ(SdfReport::GetDistName(6), "");
    EXPECT_EQ(SdfReport::GetMethodName(SdfReport::LKS), "Least Kolmogrov-Smirnov Test");
    EXPECT_EQ(SdfReport::GetMethodName(-1), "");
}

TEST_F(DistributionFitting, SearchesImproveOnTheirStartAndStayBelowSciPy)
{
    // The searches draw random candidates; a fixed seed makes a failure repeatable.
    CRandomInit::RandomReseed(2026);
    std::vector<float> values = sdfUnitValues();
    SdfFit fit;
    report->DoDistFit(values, fit);
    // Without this the beta would have no moment fit, and its checks in the loop would run from
    // parameters of 0.
    ASSERT_TRUE(fit.inUnitInterval);
    const std::vector<double> x = sdfDoubles(values);
    for (int dist = 0; dist < SdfReport::DistCount; ++dist) {
        double start[2] = {fit.parameters[SdfReport::MOM][dist][0], fit.parameters[SdfReport::MOM][dist][1]};
        // A mean below 0.5 gives trunc(mean + 0.5) = 0 degrees of freedom, which cannot be
        // evaluated. The search then starts from 1, so the comparison has to do the same.
        if (dist == SdfReport::CHI_SQUARE && start[0] < 1) start[0] = 1;
        const double* mle = fit.parameters[SdfReport::MLE][dist].data();
        const double* lse = fit.parameters[SdfReport::LSE][dist].data();
        const double* lks = fit.parameters[SdfReport::LKS][dist].data();
        const double startLogLikelihood = sdfLogLikelihood(dist, start, x);
        // Any ordered comparison with NaN is false, so a start without a likelihood would fail the
        // check for no reason. A start at minus infinity passes through and is a bound that any
        // number meets.
        if (!std::isnan(startLogLikelihood)) {
            EXPECT_GE(sdfLogLikelihood(dist, mle, x), startLogLikelihood) << dist;
        }
        EXPECT_LE(sdfSquaredError(dist, lse, x), sdfSquaredError(dist, start, x)) << dist;
        // The LKS search starts from the least-squares parameters and not from the moments, so
        // those are what it must not fall behind.
        EXPECT_LE(sdfLksDistance(dist, lks, x), sdfLksDistance(dist, lse, x)) << dist;
        // For LKS the stored statistic is the best objective of the search itself, the k / n
        // distance, hence the exact equality.
        EXPECT_EQ(fit.statistic[SdfReport::LKS][dist], sdfLksDistance(dist, lks, x)) << dist;
        if (dist == SdfReport::CHI_SQUARE) {
            EXPECT_EQ(mle[0], std::round(mle[0]));
        }
    }
    // SciPy's maximum-likelihood fits bound ours from above.
    const std::string bounds = test_support::runPython(R"PY(
import sys
import numpy as np
from scipy import stats
x = np.array([float(v) for v in sys.argv[1].split(",")])
mu, s = stats.norm.fit(x)
_, e = stats.expon.fit(x, floc=0)
k, _, t = stats.gamma.fit(x, floc=0)
lo, w = stats.uniform.fit(x)
print("normal", repr(float(stats.norm.logpdf(x, mu, s).sum())))
print("exponential", repr(float(stats.expon.logpdf(x, 0, e).sum())))
print("gamma", repr(float(stats.gamma.logpdf(x, k, 0, t).sum())))
print("uniform", repr(float(-len(x) * np.log(x.max() - x.min()))), repr(float(stats.uniform.logpdf(x, lo, w).sum())))
)PY",
                                                       {sdfList(x)});
    // Each line becomes a key with its list of numbers. The exponential and the gamma were fitted
    // with floc=0, because the kinds here have no location parameter and a free one would loosen
    // the bound.
    const auto best = test_support::parseKeyedNumbers(bounds);
    ASSERT_EQ(best.size(), 4u) << bounds;
    const std::map<std::string, int> kinds{{"normal", SdfReport::NORMAL}, {"exponential", SdfReport::EXPONENTIAL},
                                           {"gamma", SdfReport::GAMMA}, {"uniform", SdfReport::UNIFORM}};
    for (const auto& kind : kinds) {
        // The uniform's line carries two figures, -n log(max - min) and SciPy's own sum, which can
        // drop to minus infinity if rounding puts an end value outside the interval. The larger
        // one is the bound.
        double bound = best.at(kind.first).front();
        for (const double other : best.at(kind.first)) bound = std::max(bound, other);
        const double ours = sdfLogLikelihood(kind.second, fit.parameters[SdfReport::MLE][kind.second].data(), x);
        EXPECT_LE(ours, bound + 1e-9 * std::fabs(bound)) << kind.first;
        // From a finite start the search gets close to the optimum.
        if (kind.second != SdfReport::UNIFORM) {
            EXPECT_GE(ours, bound - 0.05 * std::fabs(bound) - 0.5) << kind.first;
        }
    }
}

TEST_F(DistributionFitting, KolmogorovSmirnovStatisticsAgainstNumPy)
{
    for (const bool negative : {false, true}) {
        CRandomInit::RandomReseed(11);
        std::vector<float> values = sdfUnitValues();
        // With a negative value the three positive kinds and the beta do not apply.
        if (negative) values.insert(values.begin(), -0.25f);
        // Multiplying by a positive number keeps the ascending order, and the negative value went
        // in at the front for the same reason.
        for (float& v : values) v *= 3;  // leaves [0, 1]: no beta
        SdfFit fit;
        report->DoDistFit(values, fit);
        const std::vector<double> x = sdfDoubles(values);
        // Flattened by method, then kind, then parameter; the script reads a pair back at (m * 6 +
        // d) * 2, so the nesting must not change. Method 1 with kind 3 sits at 18 and 19. LKS is
        // left out, as its statistic uses the other distance.
        std::vector<double> parameters;
        for (int method : {0, 1, 2})
            for (int dist = 0; dist < SdfReport::DistCount; ++dist)
                for (int j : {0, 1}) parameters.push_back(fit.parameters[method][dist][j]);
        // The script prints -1 for a result that is not finite, so each row still holds six
        // numbers. A distance is never negative, so -1 cannot match a real statistic by chance.
        const std::string statistics = test_support::runPython(R"PY(
import sys
import numpy as np
from scipy import stats
x = np.sort(np.array([float(v) for v in sys.argv[1].split(",")]))
p = [float(v) for v in sys.argv[2].split(",")]
n = len(x)
cdfs = [lambda a, b: stats.uniform.cdf(x, loc=a, scale=b - a), lambda a, b: stats.norm.cdf(x, a, b),
        lambda a, b: stats.expon.cdf(x, scale=a), lambda a, b: stats.gamma.cdf(x, a, scale=b),
        lambda a, b: stats.chi2.cdf(x, a), lambda a, b: stats.beta.cdf(x, a, b)]
k = np.arange(1, n + 1) / n
for m in range(3):
    row = []
    for d in range(6):
        a, b = p[(m * 6 + d) * 2], p[(m * 6 + d) * 2 + 1]
        with np.errstate(all="ignore"):
            v = float(np.max(np.abs(cdfs[d](a, b) - k)))
        row.append(repr(v) if np.isfinite(v) else "-1")
    print("m%d" % m, " ".join(row))
)PY",
                                                                {sdfList(x), sdfList(parameters)});
        const auto expected = test_support::parseKeyedNumbers(statistics);
        ASSERT_EQ(expected.size(), 3u) << statistics;
        for (int method : {0, 1, 2})
            for (int dist = 0; dist < SdfReport::DistCount; ++dist) {
                const double got = fit.statistic[method][dist];
                // NumPy's figure for such a kind comes from parameters of 0 and means nothing, so
                // the fixed value 1 is checked instead.
                if (!fit.applies(dist)) {
                    EXPECT_EQ(got, 1) << method << " " << dist;
                    continue;
                }
                EXPECT_NEAR(got, expected.at("m" + std::to_string(method)).at(dist), 1e-9)
                    << negative << " " << method << " " << dist;
            }
        EXPECT_EQ(fit.applies(SdfReport::GAMMA), !negative);
        EXPECT_FALSE(fit.applies(SdfReport::BETA));
    }
}

TEST_F(DistributionFitting, BetaIsFittedByEveryMethodWithinTheUnitInterval)
{
    CRandomInit::RandomReseed(5);
    std::vector<float> values = sdfUnitValues();
    SdfFit fit;
    report->DoDistFit(values, fit);
    const std::vector<double> x = sdfDoubles(values);
    for (int method = 0; method < SdfReport::MethodCount; ++method) {
        EXPECT_GT(fit.parameters[method][SdfReport::BETA][0], 0) << method;
        EXPECT_GT(fit.parameters[method][SdfReport::BETA][1], 0) << method;
        // A kind left unfitted would show 1 here, so the limit also proves that each method really
        // reached the beta.
        EXPECT_LT(fit.statistic[method][SdfReport::BETA], 0.5) << method;
    }
    // Moments: alpha = m (m(1 - m)/v - 1), beta = (1 - m)(m(1 - m)/v - 1).
    const double m = fit.mean;
    const double v = fit.variance;
    // For example, m = 0.5 and v = 0.05 give the common factor 0.25 / 0.05 - 1 = 4, and so alpha =
    // beta = 2.
    EXPECT_NEAR(fit.parameters[SdfReport::MOM][SdfReport::BETA][0], m * (m * (1 - m) / v - 1), 1e-12);
    EXPECT_NEAR(fit.parameters[SdfReport::MOM][SdfReport::BETA][1], (1 - m) * (m * (1 - m) / v - 1), 1e-12);
    // The beta's likelihood search improved on its start.
    EXPECT_GE(sdfLogLikelihood(SdfReport::BETA, fit.parameters[SdfReport::MLE][SdfReport::BETA].data(), x),
              sdfLogLikelihood(SdfReport::BETA, fit.parameters[SdfReport::MOM][SdfReport::BETA].data(), x));
}

TEST(DistributionSearch, RulesOfTheSearch)
{
    CRandomInit::RandomReseed(3);
    const bool positive[2] = {true, true};
    // A chi-square candidate that rounds to 0 is evaluated as 1 degree of
    // freedom: from a start of 0 (not evaluable here) the first candidate is
    // 0 before rounding; later ones are whole numbers of at least 1.
    {
        double parameters[2] = {0, 0};
        std::vector<double> seen;
        // The fifth argument turns on rounding to whole numbers and the sixth selects maximising.
        // Here the objective is p[0] itself and is minimised, so the best reachable value is the
        // smallest allowed candidate, 1.
        const double best = SdfReport::Search(parameters, 1, positive, 1.0, true, false, [&](const double* p) {
            seen.push_back(p[0]);
            return p[0] == 0 ? std::numeric_limits<double>::quiet_NaN() : p[0];
        });
        // The objective is called once per step, and SearchSteps is the total. A change in that
        // number would also shift the random draws of whatever search runs next.
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(SdfReport::SearchSteps));
        EXPECT_EQ(seen[0], 0);
        EXPECT_EQ(seen[1], 1);
        for (std::size_t i = 1; i < seen.size(); ++i) {
            EXPECT_GE(seen[i], 1) << i;
            EXPECT_EQ(seen[i], std::round(seen[i])) << i;
        }
        EXPECT_EQ(parameters[0], 1);
        EXPECT_EQ(best, 1);
    }
    // A start that cannot be evaluated gives way to the first candidate
    // with a number objective; candidates that are not numbers never win.
    {
        double parameters[2] = {5, 2};
        int evaluations = 0;
        double firstNumber = 0;
        // Maximises -|p[0] - 4|, which peaks at 0 when the parameter is 4. The start's evaluation
        // and then each even-numbered one return NaN, so the first usable number comes on the
        // third call.
        const double best = SdfReport::Search(parameters, 2, positive, 1.0, false, true, [&](const double* p) {
            ++evaluations;
            if (evaluations == 1 || evaluations % 2 == 0) return std::numeric_limits<double>::quiet_NaN();
            // 0 can stand for "not set yet" because the first parameter is required to be
            // positive.
            if (firstNumber == 0) firstNumber = p[0];
            return -std::fabs(p[0] - 4.0);
        });
        EXPECT_FALSE(std::isnan(best));
        EXPECT_NE(parameters[0], 5);
        EXPECT_LE(std::fabs(parameters[0] - 4.0), std::fabs(firstNumber - 4.0));
        // The returned value has to belong to the parameters written back, that is, to the best
        // candidate and not to the last one tried.
        EXPECT_DOUBLE_EQ(best, -std::fabs(parameters[0] - 4.0));
    }
    // A parameter that must be positive stays positive; the temperature
    // falls from e^(-1/108.891).
    double T = 0;
    SdfReport::Cool(T, 1, 1000);
    EXPECT_NEAR(T, std::exp(-1 / 108.891), 1e-12);
    // The temperature depends on the step alone: the second call overwrites T, with no factor left
    // from the first. It ends near e^-9.17, about 0.0001.
    SdfReport::Cool(T, 999, 1000);
    EXPECT_NEAR(T, std::exp(-999 / 108.891), 1e-15);
    for (int i = 0; i < 200; ++i) {
        // The start of 0.01 lies just above the bound, and the step is random, so one call would
        // prove little; hence the 200 rounds.
        EXPECT_GT(SdfReport::Perturb(0.01, 1.0, true, 500.0), 0);
        const double u = SdfReport::GetRandom();
        EXPECT_GE(u, -1);
        EXPECT_LE(u, 1);
    }
}

// The whole fitting as one pass over every value per candidate computes
// it, from the same draws in the same order: the reference that the
// report's quicker objectives must reproduce.
SdfFit sdfReferenceFit(const std::vector<float>& values)
{
    SdfFit fit;
    std::vector<double> x;
    // CheckVec has to come first: it fills x and the descriptive figures, and the moment fit and
    // the search scales are built on them.
    SdfReport::CheckVec(values, x, fit);
    SdfReport::AssignMM(x, fit);
    const auto search = [&](int method, int dist, double start[2]) {
        const bool chi = dist == SdfReport::CHI_SQUARE;
        // The uniform's two ends and the normal's mean may have any sign; the normal's deviation
        // and the parameters of the other kinds must stay above 0.
        const bool positive[2] = {dist != SdfReport::UNIFORM && dist != SdfReport::NORMAL, dist != SdfReport::UNIFORM};
        // The search scale is the variance, except for the chi-square under MLE and LSE, where it
        // is the standard deviation.
        const double scale = chi && method != SdfReport::LKS ? fit.stddev : fit.stddev * fit.stddev;
        // With a count of 1 the second parameter is not searched and keeps its starting value.
        const int count = chi || dist == SdfReport::EXPONENTIAL ? 1 : 2;
        const double best = SdfReport::Search(start, count, positive, scale, chi, method == SdfReport::MLE,
                                              [&](const double* p) {
                                                  if (method == SdfReport::MLE) return sdfLogLikelihood(dist, p, x);
                                                  if (method == SdfReport::LSE) return sdfSquaredError(dist, p, x);
                                                  return sdfLksDistance(dist, p, x);
                                              });
        // Search leaves its best parameters in start, so they are stored from there; the returned
        // objective matters to the LKS loop alone, which keeps it as the statistic.
        fit.parameters[method][dist][0] = start[0];
        fit.parameters[method][dist][1] = start[1];
        return best;
    };
    const auto fromMoments = [&](int method, int dist) {
        // Leaving here also takes no random draws, so a kind that does not apply does not shift
        // the sequence for the searches after it.
        if (!fit.applies(dist)) return;
        double start[2] = {fit.parameters[SdfReport::MOM][dist][0], fit.parameters[SdfReport::MOM][dist][1]};
        if (dist == SdfReport::CHI_SQUARE && start[0] < 1) start[0] = 1;
        search(method, dist, start);
    };
    using R = SdfReport;
    // All searches draw from one shared generator, so the order of the kinds is part of the
    // result. It differs between the three methods on purpose of matching the draws; sorting these
    // lists alike would change the fitted bits.
    for (const int dist : {R::UNIFORM, R::NORMAL, R::EXPONENTIAL, R::GAMMA, R::CHI_SQUARE, R::BETA}) fromMoments(R::MLE, dist);
    for (const int dist : {R::NORMAL, R::UNIFORM, R::EXPONENTIAL, R::GAMMA, R::CHI_SQUARE, R::BETA}) fromMoments(R::LSE, dist);
    // There is no applies() test here: LKS runs for all six kinds, from zeros where least squares
    // fitted nothing. The chi-square's start is not raised to 1 either.
    for (const int dist : {R::UNIFORM, R::NORMAL, R::GAMMA, R::EXPONENTIAL, R::CHI_SQUARE, R::BETA}) {
        double start[2] = {fit.parameters[R::LSE][dist][0], fit.parameters[R::LSE][dist][1]};
        fit.statistic[R::LKS][dist] = search(R::LKS, dist, start);
    }
    for (const int method : {R::MOM, R::MLE, R::LSE})
        for (int dist = 0; dist < R::DistCount; ++dist) {
            double largest = 0;
            for (std::size_t k = 0; k < x.size() && fit.applies(dist); ++k) {
                const double term = std::fabs(R::Cdf(dist, x[k], fit.parameters[method][dist].data()) -
                                              double(k + 1) / x.size());
                // Once a term is NaN the result stays NaN; a plain std::max would drop it and
                // carry on with the earlier maximum.
                largest = std::isnan(term) || std::isnan(largest) ? std::numeric_limits<double>::quiet_NaN()
                                                                  : std::max(largest, term);
            }
            fit.statistic[method][dist] = fit.applies(dist) ? largest : 1;
        }
    return fit;
}

TEST_F(DistributionFitting, QuickObjectivesKeepEveryFittedValue)
{
    // The standard does not fix the algorithms of the distributions below, so the samples may
    // differ between libraries. That does no harm, since both fits get the same values.
    std::mt19937 generator(41);
    std::gamma_distribution<float> skewed(2.0f, 0.1f);
    std::binomial_distribution<int> counts(8, 0.3);
    std::lognormal_distribution<float> wide(0.5f, 0.6f);
    std::normal_distribution<float> centred(0.3f, 0.5f);
    struct Case {
        const char* name;
        std::vector<float> values;
    };
    std::vector<Case> cases(4);
    cases[0].name = "skewed in (0, 1)";
    cases[1].name = "ties, zeros and ones";
    cases[2].name = "above 1";
    cases[3].name = "negative values";
    // The cap keeps the long right tail below 1, so the beta still applies.
    for (int i = 0; i < 300; ++i) cases[0].values.push_back(std::min(skewed(generator), 0.999f));
    for (int i = 0; i < 200; ++i) cases[1].values.push_back(static_cast<float>(counts(generator)));
    const float most = *std::max_element(cases[1].values.begin(), cases[1].values.end());
    // The largest count becomes exactly 1 and zeros stay 0, which puts data on both edges of the
    // unit interval. Few distinct counts over 200 draws make many ties.
    for (float& v : cases[1].values) v /= most;
    for (int i = 0; i < 200; ++i) cases[2].values.push_back(wide(generator));
    for (int i = 0; i < 200; ++i) cases[3].values.push_back(centred(generator));
    for (Case& c : cases) {
        std::sort(c.values.begin(), c.values.end());
        CRandomInit::RandomReseed(5);
        const SdfFit expected = sdfReferenceFit(c.values);
        // The reference has used up draws, so the generator goes back to the same state; otherwise
        // the two fits would see different candidates.
        CRandomInit::RandomReseed(5);
        SdfFit fit;
        report->DoDistFit(c.values, fit);
        expectSameFitBits(fit, expected, c.name);
    }
}

TEST_F(DistributionFitting, ReseedingRepeatsEveryParameter)
{
    const auto run = [&]() {
        // The seed has to be set inside the lambda: each run moves the generator on, and a second
        // run without it would continue the sequence.
        CRandomInit::RandomReseed(99);
        std::vector<float> values = sdfUnitValues();
        SdfFit fit;
        report->DoDistFit(values, fit);
        return fit;
    };
    const SdfFit first = run();
    const SdfFit second = run();
    expectSameFitBits(second, first, "the same seed again");
    // Another seed moves the searched parameters.
    CRandomInit::RandomReseed(100);
    std::vector<float> values = sdfUnitValues();
    SdfFit other;
    report->DoDistFit(values, other);
    EXPECT_NE(other.parameters[SdfReport::MLE][SdfReport::GAMMA][0], first.parameters[SdfReport::MLE][SdfReport::GAMMA][0]);
    // The moments use no random draws, so they stay the same to the last bit whatever the seed.
    EXPECT_EQ(other.parameters[SdfReport::MOM][SdfReport::GAMMA][0], first.parameters[SdfReport::MOM][SdfReport::GAMMA][0]);
}

}  // namespace
