// The distribution functions: the documented cases worked by hand or from
// published tables (Phi(1.96) = 0.975002, the 0.95 chi-square quantile with
// one degree of freedom 3.841459, Gamma(1/2) = sqrt(pi)), the argument
// checks, and every mode against SciPy run at test time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "test_support/python_runner.h"
#include "velk/statistics/distributions.h"

namespace {

using namespace kvr::random;

// Runs a SciPy script over argument rows: each row is written as one line
// "k a1 a2 ..." and the script prints "k r1 r2 ...".
std::vector<std::vector<double>> scipyRows(const std::string& body, const std::vector<std::vector<double>>& rows)
{
    // Seventeen significant digits are enough to read back the same double, so SciPy works at
    // exactly the argument the C++ call gets and a difference can't come from the printing.
    std::ostringstream input;
    input.precision(17);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The row index is the key the script echoes back, so results are matched by number and
        // don't depend on the order of the output lines.
        input << k;
        for (double v : rows[k]) input << " " << v;
        input << "\n";
    }
    // The body is placed inside a lambda over the list a, and its result is iterated, so it has to
    // be a tuple even for one value, as in "(sp.gamma(a[0]),)". Printing with repr keeps every
    // digit of the result.
    const std::string script =
        "import sys\n"
        "import numpy as np\n"
        "import scipy.stats as st\n"
        "import scipy.special as sp\n"
        "for line in open(sys.argv[1]):\n"
        "    f = line.split()\n"
        "    k = f[0]\n"
        "    a = [float(v) for v in f[1:]]\n"
        "    r = (lambda a: " + body + ")(a)\n"
        "    print(k, *[repr(float(v)) for v in r])\n";
    // The rows travel in a temporary file whose path becomes sys.argv[1]. The file must stay until
    // runPython has returned, so it is removed only after that.
    const std::string path = test_support::tempPath(".txt", "velk_dist");
    test_support::writeWholeFile(path, input.str());
    const auto parsed = test_support::parseKeyedNumbers(test_support::runPython(script, {path}));
    std::remove(path.c_str());
    // The result has one entry per input row. A row the script gave no line for keeps an empty
    // vector, which is why expectTails and the gamma test check the size before they index.
    std::vector<std::vector<double>> out(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto it = parsed.find(std::to_string(k));
        if (it != parsed.end()) out[k] = it->second;
    }
    return out;
}

// Relative agreement; two values both below 1e-300 count as equal.
::testing::AssertionResult close(double actual, double expected, double tolerance)
{
    // Without this exit two exact zeros would give 0/0, a NaN that fails the comparison below. It
    // also spares results so close to underflow that few significant digits are left.
    if (std::fabs(actual) < 1e-300 && std::fabs(expected) < 1e-300) return ::testing::AssertionSuccess();
    // The error is measured against the expected value, so an expected zero with a larger actual
    // value gives infinity and fails. A NaN actual value gives a NaN error, and since NaN <=
    // tolerance is false it fails too; the search tests rely on that for bad statuses.
    const double error = std::fabs(actual - expected) / std::fabs(expected);
    if (error <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " against " << expected << " (relative " << error << ")";
}

// The smaller tail compared relatively, the other one follows.
void expectTails(double p, double q, const std::vector<double>& reference, double tolerance, const std::string& what)
{
    // The assertion returns from this helper alone, before the indexing below; the caller's loop
    // goes on with its next point.
    ASSERT_EQ(reference.size(), 2u) << what;
    // The smaller tail carries the information. At five standard deviations the upper tail is
    // about 2.9e-7, and an error as large as that whole tail would hardly show in a lower tail of
    // 0.9999997.
    if (reference[0] <= reference[1])
        EXPECT_TRUE(close(p, reference[0], tolerance)) << what << " p";
    else
        EXPECT_TRUE(close(q, reference[1], tolerance)) << what << " q";
    // This ties the larger tail to the smaller one: once the smaller is right relatively, a sum
    // within 1e-15 of 1 fixes the other absolutely.
    EXPECT_NEAR(p + q, 1.0, 1e-15) << what;
}

// The blocks share which, status, bound, p, q and x, so each one sets again what it depends on.
// The value which stays 1 throughout, the mode that computes p and q from the other arguments.
TEST(Distributions, DocumentedCases)
{
    // The odd starting values 99 and -7 are no possible results, so an output the call fails to
    // write shows up in the checks.
    int which = 1, status = 99;
    double p = -7, q = -7, x = 1.96, mean = 0, sd = 1, bound = -7;
    cdfnor(&which, &p, &q, &x, &mean, &sd, &status, &bound);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(p, 0.975002, 1e-6);
    EXPECT_NEAR(q, 0.024998, 1e-6);

    // A zero standard deviation is refused. The status -6 names the sixth argument counted from
    // which, the bound 0 is the limit it broke, and p and q must keep the -7 set here.
    p = q = -7;
    sd = 0;
    cdfnor(&which, &p, &q, &x, &mean, &sd, &status, &bound);
    EXPECT_EQ(status, -6);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(p, -7);
    EXPECT_EQ(q, -7);

    // Both tails are passed, and exchanging them must flip the sign of the quantile.
    double pp = 0.975, qq = 0.025;
    EXPECT_NEAR(dinvnr(&pp, &qq), 1.959964, 1e-6);
    EXPECT_NEAR(dinvnr(&qq, &pp), -1.959964, 1e-6);

    double g = 5;
    // Gamma(5) is 4! = 24.
    EXPECT_NEAR(gamma_x(&g), 24, 1e-12);
    g = 0.5;
    EXPECT_NEAR(gamma_x(&g), 1.7724539, 1e-7);
    // Zero is the return value where there is no finite result to give: 0 and -1 are poles of the
    // gamma function, and Gamma(1000) is beyond the largest double.
    for (double zero : {0.0, -1.0, 1000.0}) {
        g = zero;
        EXPECT_EQ(gamma_x(&g), 0) << zero;
    }

    double df = 1;
    x = 3.841459;
    cdfchi(&which, &p, &q, &x, &df, &status, &bound);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(p, 0.95, 1e-6);

    // Here x + y = 0.5 + 0.6 = 1.1, although the two must add up to 1. The positive status 4
    // reports the broken sum with bound 1, and again p and q stay as they were.
    double y = 0.6, a = 2, b = 3;
    x = 0.5;
    p = q = -7;
    cdfbet(&which, &p, &q, &x, &y, &a, &b, &status, &bound);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(p, -7);
}

TEST(Distributions, ArgumentChecks)
{
    // One refused call: the closure has its arguments bound already and takes just the two
    // outputs, so calls with different argument lists fit in one table.
    struct Case {
        std::string name;
        std::function<void(int*, double*)> call;
        int status;
        double bound;
    };
    // The distribution functions take pointers to non-const values, so the arguments are captured
    // by copy and the inner lambda is mutable. Each closure then owns the variables it points to,
    // and they outlive this factory's own parameters.
    auto nor = [](int w, double p, double q, double x, double m, double s) {
        return [=](int* status, double* bound) mutable {
            cdfnor(&w, &p, &q, &x, &m, &s, status, bound);
        };
    };
    auto chi = [](int w, double p, double q, double x, double df) {
        return [=](int* status, double* bound) mutable { cdfchi(&w, &p, &q, &x, &df, status, bound); };
    };
    auto gam = [](int w, double p, double q, double x, double sh, double sc) {
        return [=](int* status, double* bound) mutable { cdfgam(&w, &p, &q, &x, &sh, &sc, status, bound); };
    };
    auto bet = [](int w, double p, double q, double x, double y, double a, double b) {
        return [=](int* status, double* bound) mutable { cdfbet(&w, &p, &q, &x, &y, &a, &b, status, bound); };
    };
    // A status of -k names the k-th argument counted from which, and bound holds the limit that
    // was crossed: for "bet b negative", b is the seventh argument, giving -7 and 0. Status 3
    // means p + q is not 1, and 4 means x + y is not 1. Mode 1 rows pass p = q = 0 and still
    // report a later argument, so p and q are not checked when they are outputs. The limits 4 and
    // 3 for too large a which are the number of modes of each function.
    const std::vector<Case> cases = {
        {"nor which 0", nor(0, .5, .5, 0, 0, 1), -1, 1},
        {"nor which 5", nor(5, .5, .5, 0, 0, 1), -1, 4},
        {"nor p 0", nor(2, 0, 1, 0, 0, 1), -2, 0},
        {"nor q above 1", nor(2, .5, 1.5, 0, 0, 1), -3, 1},
        {"nor p + q", nor(2, .5, .6, 0, 0, 1), 3, 1},
        {"nor sd negative", nor(1, 0, 0, 0, 0, -1), -6, 0},
        {"chi which 0", chi(0, .5, .5, 1, 1), -1, 1},
        {"chi which 4", chi(4, .5, .5, 1, 1), -1, 3},
        {"chi p below 0", chi(2, -.1, .5, 1, 1), -2, 0},
        {"chi q 0", chi(2, 1, 0, 1, 1), -3, 0},
        {"chi x negative", chi(1, 0, 0, -1, 1), -4, 0},
        {"chi df 0", chi(1, 0, 0, 1, 0), -5, 0},
        {"chi p + q", chi(3, .2, .2, 1, 1), 3, 1},
        {"gam which 0", gam(0, .5, .5, 1, 1, 1), -1, 1},
        {"gam which 5", gam(5, .5, .5, 1, 1, 1), -1, 4},
        {"gam x negative", gam(1, 0, 0, -1, 1, 1), -4, 0},
        {"gam shape 0", gam(1, 0, 0, 1, 0, 1), -5, 0},
        {"gam scale negative", gam(1, 0, 0, 1, 1, -2), -6, 0},
        {"bet which 0", bet(0, .5, .5, .5, .5, 1, 1), -1, 1},
        {"bet which 5", bet(5, .5, .5, .5, .5, 1, 1), -1, 4},
        {"bet x above 1", bet(1, 0, 0, 1.5, -.5, 1, 1), -4, 1},
        {"bet y negative", bet(1, 0, 0, .5, -.5, 1, 1), -5, 0},
        {"bet a 0", bet(1, 0, 0, .5, .5, 0, 1), -6, 0},
        {"bet b negative", bet(1, 0, 0, .5, .5, 1, -1), -7, 0},
        {"bet p + q", bet(2, .5, .6, .5, .5, 1, 1), 3, 1},
        {"bet x + y", bet(1, 0, 0, .2, .2, 1, 1), 4, 1},
    };
    for (const Case& c : cases) {
        // Neither starting value occurs in the table, so a call that leaves an output unwritten
        // fails its row.
        int status = 99;
        double bound = -99;
        c.call(&status, &bound);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(bound, c.bound) << c.name;
    }
}

TEST(Distributions, SearchOutsideTheRange)
{
    // A start value outside the search range is an internal fault: reported
    // as an exception, never by ending the process.
    InverterSettings settings;
    // The search range is [0, 1], stored by dstinv in the settings object that both dinvr calls
    // below read. It has to be set before the first search.
    double small = 0, big = 1, absstp = .5, relstp = .5, stpmul = 5, abstol = 1e-50, reltol = 1e-8;
    dstinv(settings, &small, &big, &absstp, &relstp, &stpmul, &abstol, &reltol);
    // An increasing line with its root at 0.25, inside the range, so the correct answer of the
    // second search is known exactly.
    struct Line : SearchFunction {
        double operator()(double v) override { return v - 0.25; }
    } line;
    // The start 5 lies above the upper end 1, which is what provokes the exception.
    double x = 5, fx = 0;
    int status = 0, qleft = 0, qhi = 0;
    // FAIL records a failure and returns from the test, so the search further down runs only when
    // the exception came.
    try {
        dinvr(settings, line, &status, &x, &fx, &qleft, &qhi);
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), " SMALL, X, BIG not monotone in INVR");
    }
    // The same settings are used again after the exception: a start of 0.9 is inside the range,
    // and the search must now reach the root with status 0.
    x = 0.9;
    dinvr(settings, line, &status, &x, &fx, &qleft, &qhi);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(x, 0.25, 1e-8);

    // A chi-square probability too close to 1 for the search range.
    int which = 2;
    // With q = 0 the status is -3, the position of q in the argument list, just as in the "chi q
    // 0" row of the argument table.
    double p = 1, q = 0, df = 3, bound = 0;
    cdfchi(&which, &p, &q, &x, &df, &status, &bound);
    EXPECT_EQ(status, -3);
}

TEST(Distributions, ModeOneEqualsScipy)
{
    std::vector<std::vector<double>> normal, chi, gamma, beta;
    // At z = -37 the lower tail is about 5.7e-300, still above the 1e-300 under which close stops
    // comparing. A wider grid would reach points that are no longer tested relatively.
    for (double z = -37; z <= 37; z += 0.37)
        for (double sd : {0.5, 2.0}) normal.push_back({1.5 + sd * z, 1.5, sd});
    for (double df : {0.3, 1.0, 2.5, 7.0, 30.0, 150.0})
        for (double x : {0.001, 0.1, 0.9, 2.0, 5.0, 12.0, 40.0, 120.0, 150.0, 200.0, 600.0}) chi.push_back({x, df});
    for (double shape : {0.05, 0.5, 1.0, 3.7, 25.0, 400.0})
        for (double rate : {0.2, 1.0, 6.0})
            for (double x : {0.01, 0.3, 1.0, 4.0, 20.0, 90.0, 400.0, 500.0}) gamma.push_back({x, shape, rate});
    for (double a : {0.2, 1.0, 2.5, 40.0, 300.0})
        for (double b : {0.3, 1.0, 7.0, 90.0})
            for (double x : {1e-4, 0.01, 0.2, 0.5, 0.77, 0.95, 0.9999}) beta.push_back({x, a, b});

    // The upper tail is asked for as sf and not as 1 - cdf, which would lose all its digits far to
    // the right and leave expectTails nothing to compare with.
    const auto n = scipyRows("(st.norm.cdf(a[0], a[1], a[2]), st.norm.sf(a[0], a[1], a[2]))", normal);
    for (std::size_t k = 0; k < normal.size(); ++k) {
        int which = 1, status = 0;
        double p, q, bound, x = normal[k][0], mean = normal[k][1], sd = normal[k][2];
        cdfnor(&which, &p, &q, &x, &mean, &sd, &status, &bound);
        EXPECT_EQ(status, 0);
        expectTails(p, q, n[k], 1e-10, "cdfnor at " + std::to_string(x));
    }
    const auto c = scipyRows("(st.chi2.cdf(a[0], a[1]), st.chi2.sf(a[0], a[1]))", chi);
    for (std::size_t k = 0; k < chi.size(); ++k) {
        int which = 1, status = 0;
        double p, q, bound, x = chi[k][0], df = chi[k][1];
        cdfchi(&which, &p, &q, &x, &df, &status, &bound);
        EXPECT_EQ(status, 0);
        expectTails(p, q, c[k], 1e-10, "cdfchi " + std::to_string(x) + " " + std::to_string(df));
    }
    // The last argument of cdfgam multiplies x, so it is a rate. SciPy takes a scale, hence the
    // reciprocal: rate 6 becomes scale 1/6.
    const auto g = scipyRows(
        "(st.gamma.cdf(a[0], a[1], scale=1/a[2]), st.gamma.sf(a[0], a[1], scale=1/a[2]))", gamma);
    for (std::size_t k = 0; k < gamma.size(); ++k) {
        int which = 1, status = 0;
        double p, q, bound, x = gamma[k][0], shape = gamma[k][1], rate = gamma[k][2];
        cdfgam(&which, &p, &q, &x, &shape, &rate, &status, &bound);
        EXPECT_EQ(status, 0);
        expectTails(p, q, g[k],
                    1e-10, "cdfgam " + std::to_string(x) + " " + std::to_string(shape) + " " + std::to_string(rate));
    }
    // The rows hold x first and then the two shapes, while btdtr wants the shapes first, which
    // explains the order a[1], a[2], a[0].
    const auto b = scipyRows("(sp.btdtr(a[1], a[2], a[0]), st.beta.sf(a[0], a[1], a[2]))", beta);
    for (std::size_t k = 0; k < beta.size(); ++k) {
        int which = 1, status = 0;
        // The complement is passed along with x, because cdfbet refuses a pair that doesn't add up
        // to 1 with status 4.
        double p, q, bound, x = beta[k][0], y = 1 - beta[k][0], a = beta[k][1], bb = beta[k][2];
        cdfbet(&which, &p, &q, &x, &y, &a, &bb, &status, &bound);
        EXPECT_EQ(status, 0);
        expectTails(p, q, b[k], 1e-10,
                    "cdfbet " + std::to_string(x) + " " + std::to_string(a) + " " + std::to_string(bb));
    }
}

// Mode 1 with the shape factors or the beta normaliser (and the point's
// logarithms) taken once gives the call's status, p and q bit for bit: both
// sides of the series/fraction switches, shapes either side of 10, the ends
// of the range and refused arguments.
TEST(Distributions, ModeOneWithGivenFactorsIsTheCallBitForBit)
{
    // Comparing the bytes is stricter than ==: it tells 0.0 from -0.0, and it accepts two NaNs
    // with the same bits.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // The statuses must agree for every point, but p and q are compared only after a success,
    // since a refused call need not produce them.
    const auto check = [&](const std::string& what, int status, double p, double q, int status2, double p2,
                           double q2) {
        EXPECT_EQ(status, status2) << what;
        if (status == 0) {
            EXPECT_TRUE(same(p, p2) && same(q, q2)) << what << ": " << p << " " << p2;
        }
    };
    const std::vector<double> values{-1.0, 0.0, 1e-3, 0.4, 1.0, 3.0, 9.5, 12.0, 60.0, 1e300};
    // The negative and zero shapes and the negative scale are there to be refused, and both calls
    // must refuse them with the same status.
    for (double shape : {-2.0, 0.0, 0.3, 1.0, 2.5, 9.999, 10.0, 37.5, 900.0})
        for (double scale : {-1.0, 0.5, 2.0})
            for (double x : values) {
                int which = 1, status = -99, status2 = -99;
                double p = -1, q = -1, p2 = -1, q2 = -1, bound = 0, xx = x, sh = shape, sc = scale;
                cdfgam(&which, &p, &q, &xx, &sh, &sc, &status, &bound);
                // The factors are computed before anything is checked, so gammaShapeFactors has to
                // accept a refused shape such as -2 and leave it to cdfgam_lower to report it.
                const GammaShapeFactors factors = gammaShapeFactors(shape);
                cdfgam_lower(x, shape, scale, &factors, &p2, &q2, &status2, &bound);
                check("gamma " + std::to_string(x) + " " + std::to_string(shape) + " " + std::to_string(scale),
                      status, p, q, status2, p2, q2);
            }
    for (double df : {-1.0, 0.0, 0.6, 2.0, 19.0, 20.0, 21.0, 300.0})
        for (double x : values) {
            int which = 1, status = -99, status2 = -99;
            double p = -1, q = -1, p2 = -1, q2 = -1, bound = 0, xx = x, d = df;
            cdfchi(&which, &p, &q, &xx, &d, &status, &bound);
            // A chi-square distribution with df degrees of freedom is a gamma distribution of
            // shape df/2, so the factors belong to half of df. The values 19, 20 and 21 thus
            // become shapes 9.5, 10 and 10.5, around the change at 10.
            const GammaShapeFactors factors = gammaShapeFactors(df * 0.5);
            cdfchi_lower(x, df, &factors, &p2, &q2, &status2, &bound);
            check("chi " + std::to_string(x) + " " + std::to_string(df), status, p, q, status2, p2, q2);
        }
    for (double a : {-1.0, 0.0, 0.2, 1.0, 2.5, 40.0})
        for (double b : {0.0, 0.3, 1.0, 7.0, 300.0})
            for (double x : {-0.5, 0.0, 1e-4, 0.2, 0.5, 0.77, 0.9999, 1.0, 1.5}) {
                int which = 1, status = -99, status2 = -99;
                double p = -1, q = -1, p2 = -1, q2 = -1, bound = 0, xx = x, yy = 1 - x, aa = a, bb = b;
                cdfbet(&which, &p, &q, &xx, &yy, &aa, &bb, &status, &bound);
                // The normaliser depends on a and b alone, which is what lets a caller compute it
                // once and use it for many x.
                const double normaliser = betaLogNormaliser(a, b);
                cdfbet_lower(x, 1 - x, a, b, &normaliser, &p2, &q2, &status2, &bound);
                check("beta " + std::to_string(x) + " " + std::to_string(a) + " " + std::to_string(b), status, p, q,
                      status2, p2, q2);
                // The point's logarithms given as well.
                BetaPointLogs logs;
                // For x outside [0, 1] one of the logarithms is NaN, and at the ends one is minus
                // infinity. The call given them must still report the same status as the plain
                // call.
                logs.logX = std::log(x);
                logs.logY = std::log(1 - x);
                int status3 = -99;
                double p3 = -1, q3 = -1;
                cdfbet_lower(x, 1 - x, a, b, &normaliser, &p3, &q3, &status3, &bound, &logs);
                check("beta with logarithms " + std::to_string(x) + " " + std::to_string(a) + " " + std::to_string(b),
                      status, p, q, status3, p3, q3);
            }
}

// The calls at many points give each point's call bit for bit (a refused
// point not a number), whatever the count (the lanes' leftovers), the mix of
// series and fractions, and the points refused or answered without a loop.
TEST(Distributions, ModeOneAtManyPointsIsEachCallBitForBit)
{
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The list mixes refused points, both signed zeros, a repeated value, infinity and NaN, so a
    // single batch can hold neighbours that need different treatment.
    std::vector<double> points{-1.0, -0.0, 0.0, 1e-300, 1e-4, 0.05, 0.2, 0.2, 0.3, 0.5, 0.77, 0.9999, 1.0,
                               1.5, 3.0, 9.5, 12.0, 60.0, 1e300, inf, nan};
    // These add 0.0249 to 0.9711, all strictly between 0 and 1, so the beta function too has long
    // runs of ordinary points.
    for (int i = 1; i < 40; ++i) points.push_back(i * 0.0249);
    const std::vector<double> shapes{-2.0, 0.0, 1e-3, 0.3, 1.0, 1.7, 2.5, 6.6, 9.999, 10.0, 37.5, 900.0, 1e6, inf, nan};
    // This runs parallel to points: the entry at i belongs to the point at i, so a batch must
    // offset both arrays by the same start.
    std::vector<BetaPointLogs> logs(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        logs[i].logX = std::log(points[i]);
        logs[i].logY = std::log(1 - points[i]);
    }
    // Every count from 1 to 9 at every start, then all points at once.
    std::vector<std::pair<std::size_t, std::size_t> > ranges;
    // The starts advance by three, so a given point falls at different places within a batch. With
    // 60 points, counts such as 3, 6 and 9 also end exactly at the last one.
    for (std::size_t count = 1; count <= 9; ++count)
        for (std::size_t start = 0; start + count <= points.size(); start += 3) ranges.push_back({start, count});
    ranges.push_back({0, points.size()});
    // The argument many fills an array for a start and a count, and one gives the single-point
    // answer for an index. Every range is evaluated by both and compared element by element.
    const auto expectAll = [&](const std::string& what, const std::function<void(std::size_t, std::size_t, double*)>& many,
                               const std::function<double(std::size_t)>& one) {
        for (const auto& range : ranges) {
            std::vector<double> p(range.second, -7.0);
            many(range.first, range.second, p.data());
            for (std::size_t k = 0; k < range.second; ++k) {
                const double expected = one(range.first + k);
                // NaNs count as equal whatever their bits, because a refused point is only
                // required to be not a number. Everything else must match exactly.
                EXPECT_TRUE(same(p[k], expected) || (std::isnan(p[k]) && std::isnan(expected)))
                    << what << " at " << points[range.first + k] << ": " << p[k] << " vs " << expected;
            }
        }
    };
    // The batch calls return no status, so a refusal shows only as NaN. This turns the single
    // call's status into the same form; the -1 left in p would otherwise be compared.
    const auto tail = [&](int status, double p) { return status == 0 ? p : nan; };
    for (double shape : shapes) {
        for (double scale : {-1.0, 0.0, 0.5, 2.0, 37.0}) {
            const GammaShapeFactors factors = gammaShapeFactors(shape);
            expectAll("gamma " + std::to_string(shape) + " " + std::to_string(scale),
                      [&](std::size_t i, std::size_t n, double* p) {
                          cdfgam_lower_many(n, points.data() + i, shape, scale, &factors, p);
                      },
                      [&](std::size_t i) {
                          int status = -99;
                          double p = -1, q = -1, bound = 0;
                          cdfgam_lower(points[i], shape, scale, &factors, &p, &q, &status, &bound);
                          return tail(status, p);
                      });
        }
        const GammaShapeFactors half = gammaShapeFactors(shape * 0.5);
        expectAll("chi " + std::to_string(shape),
                  [&](std::size_t i, std::size_t n, double* p) {
                      cdfchi_lower_many(n, points.data() + i, shape, &half, p);
                  },
                  [&](std::size_t i) {
                      int status = -99;
                      double p = -1, q = -1, bound = 0;
                      cdfchi_lower(points[i], shape, &half, &p, &q, &status, &bound);
                      return tail(status, p);
                  });
        // The second beta shape runs over the same list, so every pair of shapes is tried,
        // including those where one or both are refused, infinite or NaN.
        for (double b : shapes) {
            const double normaliser = betaLogNormaliser(shape, b);
            for (const bool withLogs : {false, true})
                expectAll("beta " + std::to_string(shape) + " " + std::to_string(b) + (withLogs ? " with logs" : ""),
                          [&](std::size_t i, std::size_t n, double* p) {
                              cdfbet_lower_many(n, points.data() + i, shape, b, &normaliser,
                                                withLogs ? logs.data() + i : nullptr, p);
                          },
                          [&](std::size_t i) {
                              int status = -99;
                              double p = -1, q = -1, bound = 0;
                              // The single call needs the complement, while the batch call takes x
                              // alone. The result agrees bit for bit only if the batch forms 1 - x
                              // in the same way.
                              cdfbet_lower(points[i], 1 - points[i], shape, b, &normaliser, &p, &q, &status, &bound,
                                           withLogs ? &logs[i] : nullptr);
                              return tail(status, p);
                          });
        }
    }
}

// The normal integral's factor e^(-xsq^2 / 2) taken from a table where xsq
// is one of its few values: both tails over a fine grid and at the edges
// keep the bits they had when the factor was computed each time (an FNV-1a
// hash of them, taken then).
TEST(Distributions, NormalIntegralKeepsItsBits)
{
    std::uint64_t hash = 1469598103934665603ull;
    // The eight bytes are folded in from the lowest up by shifting the value, so the hash doesn't
    // depend on the byte order of the machine. It does depend on the order in which values arrive.
    const auto mix = [&](double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            hash ^= (bits >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
    };
    long points = 0;
    // Both tails go into the hash, the lower one first. Swapping the two lines would change the
    // hash although no result had changed.
    const auto at = [&](double z) {
        double result = 0, ccum = 0;
        cumnor(&z, &result, &ccum);
        mix(result);
        mix(ccum);
        ++points;
    };
    // The extra factor moves the grid off the round multiples of 1e-4, so the points reach a
    // little beyond 40 on both sides.
    for (int i = -400000; i <= 400000; ++i) at(i * 1e-4 * 1.0000037);
    const double inf = std::numeric_limits<double>::infinity();
    for (double z : {-1e300, -1e10, -1030.0, -640.1, -639.9, -38.0, -0.0, 0.0, 38.0, 639.9, 640.1, 1030.0, 1e10,
                     1e300, inf, -inf, std::numeric_limits<double>::quiet_NaN()})
        at(z);
    // The loop gives 2 * 400000 + 1 = 800001 points and the list 17 more. A wrong count shows that
    // the grid was changed, which alone would alter the hash below.
    EXPECT_EQ(points, 800018);
    // A mismatch says that some bit changed, not where. Adding, dropping or reordering points
    // needs a new value, taken while the function is known to give the wanted bits.
    EXPECT_EQ(hash, 0xbbb4bfa093220f33ull);
}

TEST(Distributions, GammaAndNormalInverseEqualScipy)
{
    std::vector<std::vector<double>> xs;
    for (double x = -169.95; x <= 170; x += 0.73) xs.push_back({x});
    // The values 14.99, 15 and 15.01 lie closely around 15, and 1e-8 is close to the pole at 0.
    for (double x : {1e-8, 0.5, 1.0, 2.0, 14.99, 15.0, 15.01, 100.5}) xs.push_back({x});
    const auto ref = scipyRows("(sp.gamma(a[0]),)", xs);
    for (std::size_t k = 0; k < xs.size(); ++k) {
        double x = xs[k][0];
        ASSERT_EQ(ref[k].size(), 1u);
        EXPECT_TRUE(close(gamma_x(&x), ref[k][0], 1e-10)) << "gamma at " << xs[k][0];
    }
    // These return zero for different reasons: from 172 up the result overflows a double, at
    // -1000.5 it is too small for one, and -3 is a pole.
    for (double x : {172.0, 200.0, 999.5, -1000.5, -3.0}) EXPECT_EQ(gamma_x(&x), 0) << x;

    std::vector<std::vector<double>> ps;
    // The exponents step from -300 up to -1, so the far lower tail is covered evenly on a
    // logarithmic scale, which the linear grid below can't do.
    for (double e = -300; e <= -1; e += 7.3) ps.push_back({std::pow(10.0, e)});
    for (double p = 0.01; p < 1; p += 0.0123) ps.push_back({p});
    const auto inv = scipyRows("(sp.ndtri(a[0]), sp.ndtri(1 - a[0]) if a[0] >= 1e-3 else -sp.ndtri(a[0]))", ps);
    for (std::size_t k = 0; k < ps.size(); ++k) {
        // For tiny p the complement rounds to exactly 1. In the exchanged call at the end of the
        // loop the first argument is then 1 and all the information is in the second, so dinvnr
        // must work from the smaller of the two.
        double p = ps[k][0], q = 1 - p;
        const double x = dinvnr(&p, &q);
        // Near p = 0.5 the quantile passes through zero, where a relative error blows up, so small
        // values are compared absolutely.
        if (std::fabs(inv[k][0]) < 1e-3)
            EXPECT_NEAR(x, inv[k][0], 1e-12) << p;
        else
            EXPECT_TRUE(close(x, inv[k][0], 1e-10)) << "dinvnr at " << p;
        // The upper tail given exactly: the mirror image.
        EXPECT_TRUE(close(dinvnr(&q, &p), -x, 1e-10)) << "dinvnr upper at " << p;
    }
}

struct SearchCase {
    std::string what;
    std::function<double()> solve;  // the searched argument, or NaN on a bad status
};

// Every search mode of the four functions over a small grid, with the
// SciPy expressions that give the same argument.
std::vector<std::pair<SearchCase, std::string>> searchCases()
{
    std::vector<std::pair<SearchCase, std::string>> cases;
    // The wrapper turns a call that fills its argument and returns a status into one that returns
    // the value, or NaN on a bad status. The value goes in as 0, so a search must not reject or
    // depend on what the sought argument held before. Being local, it makes each solve independent
    // of earlier ones.
    auto run = [](std::function<int(double&)> call) {
        return [call] {
            double value = 0;
            return call(value) == 0 ? value : std::nan("");
        };
    };
    for (double p : {0.001, 0.3, 0.8, 0.9999}) {
        // The text given to SciPy has six decimals, which is exact for the values used here. A
        // probability such as 0.00000012 would reach SciPy as 0.000000 and no longer match the C++
        // call.
        const std::string ps = std::to_string(p);
        const double q = 1 - p;
        // normal: x = mean + sd * ndtri(p)
        cases.push_back({{"nor x " + ps, run([=](double& v) {
                              int w = 2, s;
                              double pp = p, qq = q, m = 1.5, sd = 2, b;
                              cdfnor(&w, &pp, &qq, &v, &m, &sd, &s, &b);
                              return s;
                          })},
                         "1.5 + 2 * sp.ndtri(" + ps + ")"});
        // Solving x = mean + sd * z for the mean gives 4 - 2 * z. For p = 0.3, z is about -0.5244
        // and the mean about 5.049.
        cases.push_back({{"nor mean " + ps, run([=](double& v) {
                              int w = 3, s;
                              double pp = p, qq = q, x = 4, sd = 2, b;
                              cdfnor(&w, &pp, &qq, &x, &v, &sd, &s, &b);
                              return s;
                          })},
                         "4 - 2 * sp.ndtri(" + ps + ")"});
        if (p < 0.5) {  // x below the mean needs a lower tail below one half
            // The standard deviation is (x - mean) / z = -4.5 / z. For p = 0.3 that is about 8.58,
            // while for p = 0.8 z is positive and the quotient would be negative.
            cases.push_back({{"nor sd " + ps, run([=](double& v) {
                                  int w = 4, s;
                                  double pp = p, qq = q, x = -3, m = 1.5, b;
                                  cdfnor(&w, &pp, &qq, &x, &m, &v, &s, &b);
                                  return s;
                              })},
                             "(-3 - 1.5) / sp.ndtri(" + ps + ")"});
        }
        for (double df : {0.7, 4.0, 60.0}) {
            const std::string d = std::to_string(df);
            cases.push_back({{"chi x " + ps + " " + d, run([=](double& v) {
                                  int w = 2, s;
                                  double pp = p, qq = q, f = df, b;
                                  cdfchi(&w, &pp, &qq, &v, &f, &s, &b);
                                  return s;
                              })},
                             "st.chi2.ppf(" + ps + ", " + d + ")"});
        }
        for (double x : {0.5, 6.0, 50.0}) {
            const std::string xs = std::to_string(x);
            cases.push_back({{"chi df " + ps + " " + xs, run([=](double& v) {
                                  int w = 3, s;
                                  double pp = p, qq = q, xx = x, b;
                                  cdfchi(&w, &pp, &qq, &xx, &v, &s, &b);
                                  return s;
                              })},
                             "sp.chdtriv(" + ps + ", " + xs + ")"});
        }
        // gamma with shape 2.5 and rate 3 (SciPy's b is the rate)
        cases.push_back({{"gam x " + ps, run([=](double& v) {
                              int w = 2, s;
                              double pp = p, qq = q, sh = 2.5, r = 3, b;
                              cdfgam(&w, &pp, &qq, &v, &sh, &r, &s, &b);
                              return s;
                          })},
                         "sp.gdtrix(3, 2.5, " + ps + ")"});
        cases.push_back({{"gam shape " + ps, run([=](double& v) {
                              int w = 3, s;
                              double pp = p, qq = q, x = 1.2, r = 3, b;
                              cdfgam(&w, &pp, &qq, &x, &v, &r, &s, &b);
                              return s;
                          })},
                         "sp.gdtrib(3, " + ps + ", 1.2)"});
        // The distribution depends on x and the rate only through their product. The answer is
        // therefore three times the "gam x" result for the same p, divided by 1.2.
        cases.push_back({{"gam rate " + ps, run([=](double& v) {
                              int w = 4, s;
                              double pp = p, qq = q, x = 1.2, sh = 2.5, b;
                              cdfgam(&w, &pp, &qq, &x, &sh, &v, &s, &b);
                              return s;
                          })},
                         "sp.gdtria(" + ps + ", 2.5, 1.2)"});
        // beta with shapes 2 and 5 at x = 0.3
        cases.push_back({{"bet x " + ps, run([=](double& v) {
                              int w = 2, s;
                              double pp = p, qq = q, y = 0, a = 2, bb = 5, b;
                              cdfbet(&w, &pp, &qq, &v, &y, &a, &bb, &s, &b);
                              return s;
                          })},
                         "sp.btdtri(2, 5, " + ps + ")"});
        // Here x and y are inputs again and must add up to 1, as 0.3 and 0.7 do.
        cases.push_back({{"bet a " + ps, run([=](double& v) {
                              int w = 3, s;
                              double pp = p, qq = q, x = 0.3, y = 0.7, bb = 5, b;
                              cdfbet(&w, &pp, &qq, &x, &y, &v, &bb, &s, &b);
                              return s;
                          })},
                         "sp.btdtria(" + ps + ", 5, 0.3)"});
        cases.push_back({{"bet b " + ps, run([=](double& v) {
                              int w = 4, s;
                              double pp = p, qq = q, x = 0.3, y = 0.7, a = 2, b;
                              cdfbet(&w, &pp, &qq, &x, &y, &a, &v, &s, &b);
                              return s;
                          })},
                         "sp.btdtrib(2, " + ps + ", 0.3)"});
    }
    // Each of the four probabilities gives 14 cases, and the two below one half add a standard
    // deviation case, 58 in all. The position in this list is the key used by the callers.
    return cases;
}

TEST(Distributions, SearchModesEqualScipy)
{
    const auto cases = searchCases();
    std::ostringstream script;
    script << "import scipy.stats as st\nimport scipy.special as sp\n";
    // All expressions go into one script, so Python and SciPy are started once and not for every
    // case. The index printed first links each line to its case.
    for (std::size_t k = 0; k < cases.size(); ++k) script << "print(" << k << ", repr(float(" << cases[k].second << ")))\n";
    const auto reference = test_support::parseKeyedNumbers(test_support::runPython(script.str()));
    // A missing line ends the test here with a clear message, before the lookup by key below would
    // throw.
    ASSERT_EQ(reference.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const double expected = reference.at(std::to_string(k))[0];
        // The tolerance is wider than the 1e-10 of mode 1 because an iterative search stops once
        // it is within its own tolerance. A search that reported a bad status returns NaN and
        // fails here.
        EXPECT_TRUE(close(cases[k].first.solve(), expected, 1e-6)) << cases[k].first.what;
    }
}

TEST(Distributions, ConcurrentSearchesGiveTheSequentialResults)
{
    const auto cases = searchCases();
    // The reference is computed before any thread exists, so it can't be disturbed by the searches
    // it is compared with.
    std::vector<double> sequential;
    for (const auto& c : cases) sequential.push_back(c.first.solve());
    // Both vectors have their full size from the start, because the workers write by index. Each
    // thread has a vector of its own, and the shared case list is only read.
    std::vector<double> first(cases.size()), second(cases.size());
    // One worker goes through the list backwards, so the two threads are mostly busy with
    // different functions and modes at the same time. Search state shared between calls would then
    // be overwritten with foreign values.
    auto worker = [&cases](std::vector<double>& out, bool reversed) {
        // Each round overwrites the results of the one before, so the comparison at the end sees
        // the last round; the earlier ones lengthen the time the threads overlap.
        for (int round = 0; round < 3; ++round)
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const std::size_t k = reversed ? cases.size() - 1 - i : i;
                out[k] = cases[k].first.solve();
            }
    };
    // A thread copies its arguments, and worker takes the vector by non-const reference, so
    // std::ref is required for the results to land in the vectors above.
    std::thread a(worker, std::ref(first), false);
    std::thread b(worker, std::ref(second), true);
    // Both joins must come before the comparison, which reads what the threads wrote.
    a.join();
    b.join();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        // Equality is exact, as the same search should take the same steps in any thread. NaN is
        // unequal to itself, so a case with a bad status fails here even if every run agrees.
        EXPECT_EQ(first[k], sequential[k]) << cases[k].first.what;
        EXPECT_EQ(second[k], sequential[k]) << cases[k].first.what;
    }
}

}  // namespace
