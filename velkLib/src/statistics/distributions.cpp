/*
 * Computes the tails of the normal, chi-square, gamma and beta distributions and solves them
 * backwards for a parameter. In the cdf functions with a which argument, mode 1 yields the tails p
 * and q and the other modes find one unknown, with the outcome in status and bound. Chi-square
 * tails are gamma tails, and the gamma and beta ratios go through a prepare step, a loop and a
 * finish step, for one point or for four side by side. Parameter searches go from runSearch to
 * dinvr, which brackets the root, and on to dzror, which narrows the bracket.
 */
#include "velk/statistics/distributions.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "kelvra/kvr_exception.h"

namespace kvr {
namespace random {

namespace {

// The search ranges and step settings of the parameter searches.
const double searchAbsTol = 1e-50;
// dzror stops once half its bracket is within ftol, which is half of the larger of searchAbsTol
// and searchRelTol times |x|. Near x = 5 that is 2.5e-8; the absolute part takes over only for |x|
// below 1e-42.
const double searchRelTol = 1e-8;
const double searchLowest = 1e-300;  // where the argument must be positive
const double searchHighest = 1e300;

double threeEpsilons()
{
    int one = 1;
    return 3.0 * dpmpar(&one);
}

// Reports the outcome of a failed search: below the range (status 1) or above (2).
void searchFailure(int qleft, double small, double big, int* status, double* bound)
{
    if (qleft) {
        *status = 1;
        *bound = small;
    } else {
        *status = 2;
        *bound = big;
    }
}

// Searches [small, big] for the argument whose tail matches the target.
// The smaller of p and q decides which tail is matched.
template <class Tail>
class TailSearch : public SearchFunction {
public:
    // The choice of the tail is fixed for the whole search. With p = 0.999999 and q = 1e-6 the
    // upper tail is matched to 1e-6, since cum - p would lose digits to cancellation. dinvr and
    // dzror work with the sign of the returned difference.
    TailSearch(Tail tail, double p, double q) : tail_(tail), p_(p), q_(q), porq_(p <= q) {}
    double operator()(double x) override
    {
        double cum = 0, ccum = 0;
        tail_(x, cum, ccum);
        lastCum = cum;
        lastCcum = ccum;
        return porq_ ? cum - p_ : ccum - q_;
    }
    double lastCum = 0, lastCcum = 0;

private:
    Tail tail_;
    double p_, q_;
    bool porq_;
};

// Solves for the x in [small, big] whose tails are p and q, and leaves status 0 on success, or 1
// or 2 with bound. The range must hold the start value 5, or dinvr throws. x is written even when
// the search fails, and then holds the start value or an end of the range, not a solution.
template <class Tail>
void runSearch(Tail tail, double p, double q, double small, double big, double* x, int* status, double* bound)
{
    InverterSettings settings;
    // From the start 5 the first step is max(0.5, 0.5 * 5) = 2.5, and each further one is five
    // times as long: an upward search tries 7.5, 20, 82.5 and so on.
    double absstp = 0.5, relstp = 0.5, stpmul = 5.0, abstol = searchAbsTol, reltol = searchRelTol;
    dstinv(settings, &small, &big, &absstp, &relstp, &stpmul, &abstol, &reltol);
    TailSearch<Tail> f(tail, p, q);
    *x = 5.0;
    double fx = 0;
    int qleft = 0, qhi = 0;
    *status = 0;
    dinvr(settings, f, status, x, &fx, &qleft, &qhi);
    if (*status == -1) searchFailure(qleft, small, big, status, bound);
}

// Checks of p and q shared by every mode but 1; zeroOk lets the value be 0.
bool checkProbabilities(double p, double q, bool pZeroOk, bool qZeroOk, int* status, double* bound)
{
    // Zero is refused where it has no finite answer: cdfnor allows it for neither tail, cdfchi and
    // cdfgam refuse q = 0 only, and cdfbet allows both. bound receives the limit that was crossed,
    // so p = 1.2 gives status -2 and bound 1.
    if (p < 0.0 || p > 1.0 || (!pZeroOk && p == 0.0)) {
        *bound = p > 1.0 ? 1.0 : 0.0;
        *status = -2;
        return false;
    }
    if (q < 0.0 || q > 1.0 || (!qZeroOk && q == 0.0)) {
        *bound = q > 1.0 ? 1.0 : 0.0;
        *status = -3;
        return false;
    }
    return true;
}

// Refuses a pair whose sum is not 1 within three epsilons. failStatus is 3 for p and q and 4 for x
// and y; p = 0.3 with q = 0.6 gives status 3 and bound 1.
bool checkSum(double p, double q, int failStatus, int* status, double* bound)
{
    const double sum = p + q;
    if (std::fabs(sum - 0.5 - 0.5) > threeEpsilons()) {
        *bound = sum < 0.0 ? 0.0 : 1.0;
        *status = failStatus;
        return false;
    }
    return true;
}

// log Gamma(a) for a > 0 without touching the process-wide sign variable.
double logGamma(double a)
{
    int sign = 0;
    return lgamma_r(a, &sign);
}

// Stirling's correction mu(a) = log Gamma(a) - ((a - 0.5) log a - a + log sqrt(2 pi)).
double stirlingCorrection(double a)
{
    if (a >= 10.0) {
        const double t = 1.0 / (a * a);
        return (((((-691.0 / 360360.0) * t + 1.0 / 1188.0) * t - 1.0 / 1680.0) * t + 1.0 / 1260.0) * t -
                1.0 / 360.0) * t / a +
               1.0 / (12.0 * a);
    }
    return logGamma(a) - ((a - 0.5) * std::log(a) - a + 0.91893853320467274178);
}

// x^a e^-x / Gamma(a), computed so that large a near x keeps its precision;
// `f` holds the factors of a alone.
double gammaFactor(double a, double x, const GammaShapeFactors& f)
{
    // The split at 10 must be the one in gammaShapeFactors, which sets logGamma below it and only
    // stirling and root from it on.
    if (a < 10.0) return std::exp(a * std::log(x) - x - f.logGamma);
    // With Stirling's formula put in for Gamma(a) the factor becomes sqrt(a / (2 pi)) * exp(-a *
    // rlog - mu(a)), so the huge terms a log x and x are never subtracted from each other. For x =
    // a = 100, rlog is 0 and the result is 3.9894 * exp(-1 / 1200), about 3.986.
    const double lambda = x / a;
    // lambda - 1 - log(lambda), accurate near 1.
    const double rlog = (lambda - 1.0) - std::log1p(lambda - 1.0);
    return std::exp(-a * rlog - f.stirling) * f.root;
}

// The cap on the passes of the scalar and the lane loops. A loop that reaches it returns the value
// it has so far, so both kinds must share the cap to agree.
const int maxIterations = 200000;

// The continued fraction of the incomplete beta ratio (modified Lentz).
double betaFraction(double a, double b, double x)
{
    const double tiny = 1e-300;
    const double qab = a + b, qap = a + 1.0, qam = a - 1.0;
    double c = 1.0;
    double d = 1.0 - qab * x / qap;
    if (std::fabs(d) < tiny) d = tiny;
    d = 1.0 / d;
    double h = d;
    // Each pass takes two coefficients of the fraction, the even one and then the odd one, and
    // multiplies h by the correction of each. For a = b = 1 and x = 0.25, h starts at 1 / 0.75 = 4
    // / 3 and the corrections of the first pass are 1.
    for (int m = 1; m < maxIterations; ++m) {
        const int m2 = 2 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1.0 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1.0 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        // The doubles next to 1 lie 1.1e-16 below and 2.2e-16 above it, so this test holds only
        // when delta is exactly 1.
        if (std::fabs(delta - 1.0) < 1e-16) break;
    }
    return h;
}

// ---- the ratios in two steps ----------------------------------------------------------
//
// Everything of a ratio but its series or continued fraction is taken
// before it (the checks, the tail, the factor's logarithm) or after it (the
// factor and the complement), so that the loops of many points can run side
// by side between the two steps.

// A beta ratio that needs its continued fraction: the tail computed
// directly is I_x(a, b) (upper: I_y(b, a) with the shapes swapped), with the
// logarithm of its factor x^a y^b / B(a, b).
struct BetaFractionJob {
    double a = 0, b = 0, x = 0, logFactor = 0;
    bool upper = false;
};

// The tail of the job at its fraction's value h into w and w1.
void betaIncFinish(const BetaFractionJob& job, double tail, double* w, double* w1)
{
    // Only one tail was computed directly, and it is stored as it came; the other is its
    // complement. The cap at 1 takes off an excess from rounding, which would otherwise make the
    // complement negative.
    if (!job.upper) {
        *w = std::min(1.0, tail);
        *w1 = 0.5 + (0.5 - *w);
    } else {
        *w1 = std::min(1.0, tail);
        *w = 0.5 + (0.5 - *w1);
    }
}

// Completes the tail from the fraction. With a = b = 1 and x = 0.25 the factor is 0.25 * 0.75 =
// 0.1875 and h is 4 / 3, which gives 0.25, the value of I_0.25(1, 1).
double betaFractionTail(const BetaFractionJob& job, double h) { return std::exp(job.logFactor) * h / job.a; }

// beta_inc_shaped up to the fraction: true, with the job, when the fraction
// is wanted; otherwise w, w1 and ierr are final.
bool betaIncPrepare(double a, double b, double x, double y, const double* logNormaliser, const BetaPointLogs* logs,
                    double* w, double* w1, int* ierr, BetaFractionJob& job)
{
    *w = *w1 = 0.0;
    *ierr = 0;
    // Written as !(a >= 0) so that a NaN shape is refused too. ierr tells the refusals apart: 1 or
    // 2 for a bad shape, 3 both shapes 0, 4 a bad x, 5 a bad y, 6 a sum that is not 1, 7 x and a
    // both 0, 8 y and b both 0. Both tails stay 0 in these cases.
    if (!(a >= 0.0) || !(b >= 0.0)) {
        *ierr = a < 0.0 ? 1 : 2;
        return false;
    }
    if (a == 0.0 && b == 0.0) {
        *ierr = 3;
        return false;
    }
    if (!(x >= 0.0 && x <= 1.0)) {
        *ierr = 4;
        return false;
    }
    if (!(y >= 0.0 && y <= 1.0)) {
        *ierr = 5;
        return false;
    }
    if (std::fabs(x + y - 0.5 - 0.5) > 3.0 * DBL_EPSILON) {
        *ierr = 6;
        return false;
    }
    // The ends have exact answers and must not reach the logarithms below. At x = 0 the lower tail
    // is 0. With a = 0 the whole mass sits at 0, so for x > 0 the lower tail is 1 and the pair is
    // swapped.
    if (x == 0.0 || a == 0.0) {
        if (x == 0.0 && a == 0.0) {
            *ierr = 7;
            return false;
        }
        *w = 0.0;
        *w1 = 1.0;
        if (a == 0.0) std::swap(*w, *w1);
        return false;
    }
    if (y == 0.0 || b == 0.0) {
        if (y == 0.0 && b == 0.0) {
            *ierr = 8;
            return false;
        }
        *w = 1.0;
        *w1 = 0.0;
        if (b == 0.0 && y != 0.0) std::swap(*w, *w1);
        return false;
    }
    // The fraction converges fast below (a + 1) / (a + b + 2); beyond it the
    // symmetry I_x(a, b) = 1 - I_y(b, a) is used.
    // The normaliser is symmetric in the shapes (the sums are exact in
    // either order), so one value serves both tails.
    const double normaliser = logNormaliser != nullptr ? *logNormaliser : betaLogNormaliser(a, b);
    const double logX = logs != nullptr ? logs->logX : std::log(x);
    const double logY = logs != nullptr ? logs->logY : std::log(y);
    double logA = logX, logB = logY;
    // For a = 2 and b = 3 the limit is 3 / 7. x = 0.3 is below it and is computed as it stands; x
    // = 0.6 becomes I_0.4(3, 2), whose own limit is 4 / 7, and the result is then the upper tail.
    job.upper = !(x < (a + 1.0) / (a + b + 2.0));
    if (!job.upper) {
        job.a = a;
        job.b = b;
        job.x = x;
    } else {
        job.a = b;
        job.b = a;
        job.x = y;
        logA = logY;
        logB = logX;
    }
    job.logFactor = job.a * logA + job.b * logB - normaliser;
    // Far out in the tail (as for the huge shapes at the end of a search
    // range) the fraction need not be evaluated.
    if (!(job.logFactor > -750.0)) {
        // exp(-750) is below the smallest double, about 4.9e-324, so the direct tail is 0 and the
        // other 1. The negated comparison sends a logarithm that is a NaN the same way.
        betaIncFinish(job, 0.0, w, w1);
        return false;
    }
    return true;
}

// A gamma ratio that needs its series (P) or its continued fraction (Q).
struct GammaTailJob {
    double a = 0, x = 0;
    bool series = false;
    GammaShapeFactors factors;
};

// gamma_inc_shaped up to the series or fraction: true, with the job, when
// one is wanted; otherwise ans and qans are final.
bool gammaIncPrepare(double a, double x, const GammaShapeFactors* factors, double* ans, double* qans,
                     GammaTailJob& job)
{
    // 2 is no possible ratio and serves as the error mark, which callers find by testing for more
    // than 1.5. qans is left alone then. A NaN in a or x is refused here as well.
    if (!(a >= 0.0) || !(x >= 0.0) || (a == 0.0 && x == 0.0)) {
        *ans = 2.0;
        return false;
    }
    if (a * x == 0.0) {
        if (x <= a) {
            *ans = 0.0;
            *qans = 1.0;
        } else {
            *ans = 1.0;
            *qans = 0.0;
        }
        return false;
    }
    if (std::isinf(x)) {
        *ans = 1.0;
        *qans = 0.0;
        return false;
    }
    // The series where it converges fast and gives the smaller tail, the
    // continued fraction beyond (and for small shapes away from 0, where the
    // upper tail is the small one).
    job.a = a;
    job.x = x;
    // For a = 3 the series serves x = 2 and the fraction x = 5. For a = 0.5, x = 0.7 is below a +
    // 1 but still goes to the fraction, as the shape is under 1 and x at least 0.5.
    job.series = x < a + 1.0 && !(a < 1.0 && x >= 0.5);
    job.factors = factors != nullptr ? *factors : gammaShapeFactors(a);
    return true;
}

// The ratios of the job from its series sum or its fraction's value.
void gammaIncFinish(const GammaTailJob& job, double loop, double* ans, double* qans)
{
    // The series is multiplied by factor / a, as Gamma(a + 1) = a Gamma(a), the fraction by the
    // factor alone. For a = 1 and x = 1 the sum is e - 1 = 1.71828 and the factor 0.36788, so P is
    // 0.63212 and Q 0.36788.
    if (job.series) {
        *ans = std::min(1.0, gammaFactor(job.a, job.x, job.factors) * loop / job.a);
        *qans = 0.5 + (0.5 - *ans);
    } else {
        *qans = std::min(1.0, gammaFactor(job.a, job.x, job.factors) * loop);
        *ans = 0.5 + (0.5 - *qans);
    }
}

// P(a, x) by its power series, x^a e^-x / Gamma(a + 1) * sum x^n / ((a+1)...(a+n)):
// the sum. Q(a, x) by Legendre's continued fraction (modified Lentz): the
// fraction. Each is multiplied by the factor afterwards (gammaIncFinish).
double gammaSeriesSum(double a, double x)
{
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < maxIterations; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * 1e-17) break;
    }
    return sum;
}

double gammaFractionValue(double a, double x)
{
    const double tiny = 1e-300;
    // The points sent here have x >= a + 1, or a < 1 and x >= 0.5, so b starts above 0.5 and can
    // be divided by.
    double b = x + 1.0 - a;
    // Lentz's method starts c at infinity; 1e300 stands in for it, so that an / c is next to
    // nothing in the first pass.
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < maxIterations; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < 1e-16) break;
    }
    return h;
}

// ---- lanes ------------------------------------------------------------------------------
//
// The loops above for several points at once, a lane each. A lane takes
// exactly the scalar loop's operations in the same order (no operation is
// fused or reordered, and a lane that has converged keeps its value while
// the others go on), so each lane's result is the scalar loop's bit for bit;
// side by side, the lanes' divisions overlap instead of waiting for one
// another. The vector operations are GCC's element-wise ones; with AVX they
// take one instruction for the four lanes, without it two.

constexpr int kLanes = 4;
typedef double LaneValues __attribute__((vector_size(kLanes * sizeof(double))));
// A comparison of two lane vectors gives an integer per lane, -1 (all bits set) where it holds and
// 0 where it does not. Masks can therefore be combined with & and ~ and can pick values lane by
// lane through ?:.
typedef decltype(LaneValues{} < LaneValues{}) LaneMask;

// Macros rather than functions: a vector passed by value would change the
// calling convention between the builds with and without AVX.
#define VELK_LANE_ABS(v) ((LaneValues)((LaneMask)(v) & absMask))
#define VELK_LANE_LOAD(to, from) std::memcpy(&(to), (from), sizeof(LaneValues))
#define VELK_LANE_STORE(to, from) std::memcpy((to), &(from), sizeof(LaneValues))

inline bool laneAny(const LaneMask& m)
{
    for (int k = 0; k < kLanes; ++k)
        if (m[k] != 0) return true;
    return false;
}

// betaFraction(a[k], b[k], x[k]) into h[k].
__attribute__((always_inline)) inline void betaFractionLanesBody(const double* pa, const double* pb,
                                                                 const double* px, double* ph)
{
    const LaneMask absMask = LaneMask{} + std::numeric_limits<std::int64_t>::max();
    const double tiny = 1e-300;
    const LaneValues tinyV = LaneValues{} + tiny;
    LaneValues a, b, x;
    VELK_LANE_LOAD(a, pa);
    VELK_LANE_LOAD(b, pb);
    VELK_LANE_LOAD(x, px);
    const LaneValues qab = a + b, qap = a + 1.0, qam = a - 1.0;
    LaneValues c = LaneValues{} + 1.0;
    LaneValues d = 1.0 - qab * x / qap;
    d = VELK_LANE_ABS(d) < tiny ? tinyV : d;
    d = 1.0 / d;
    LaneValues h = d;
    LaneMask active = LaneMask{} - 1;
    for (int m = 1; m < maxIterations; ++m) {
        const int m2 = 2 * m;
        const double md = m, m2d = m2;
        LaneValues aa = md * (b - md) * x / ((qam + m2d) * (a + m2d));
        d = 1.0 + aa * d;
        d = VELK_LANE_ABS(d) < tiny ? tinyV : d;
        c = 1.0 + aa / c;
        c = VELK_LANE_ABS(c) < tiny ? tinyV : c;
        d = 1.0 / d;
        // Only h is guarded: c and d of a finished lane run on without effect, as nothing but h is
        // stored. The brackets keep the order of the scalar h *= d * c, on which the bit-for-bit
        // equality rests.
        h = active ? h * (d * c) : h;
        aa = -(a + md) * (qab + md) * x / ((a + m2d) * (qap + m2d));
        d = 1.0 + aa * d;
        d = VELK_LANE_ABS(d) < tiny ? tinyV : d;
        c = 1.0 + aa / c;
        c = VELK_LANE_ABS(c) < tiny ? tinyV : c;
        d = 1.0 / d;
        const LaneValues delta = d * c;
        h = active ? h * delta : h;
        // Tested after h has taken this delta, where the scalar loop has its break. A bit once
        // cleared is not set again.
        active = active & ~(VELK_LANE_ABS(delta - 1.0) < 1e-16);
        if (!laneAny(active)) break;
    }
    VELK_LANE_STORE(ph, h);
}

// gammaSeriesSum(a[k], x[k]) into sum[k].
__attribute__((always_inline)) inline void gammaSeriesLanesBody(const double* pa, const double* px, double* psum)
{
    const LaneMask absMask = LaneMask{} + std::numeric_limits<std::int64_t>::max();
    LaneValues a, x;
    VELK_LANE_LOAD(a, pa);
    VELK_LANE_LOAD(x, px);
    LaneValues term = LaneValues{} + 1.0, sum = LaneValues{} + 1.0;
    LaneMask active = LaneMask{} - 1;
    for (int n = 1; n < maxIterations; ++n) {
        const double nd = n;
        const LaneValues nextTerm = term * (x / (a + nd));
        const LaneValues nextSum = sum + nextTerm;
        term = active ? nextTerm : term;
        sum = active ? nextSum : sum;
        active = active & ~(VELK_LANE_ABS(nextTerm) < VELK_LANE_ABS(nextSum) * 1e-17);
        if (!laneAny(active)) break;
    }
    VELK_LANE_STORE(psum, sum);
}

// gammaFractionValue(a[k], x[k]) into h[k].
__attribute__((always_inline)) inline void gammaFractionLanesBody(const double* pa, const double* px, double* ph)
{
    const LaneMask absMask = LaneMask{} + std::numeric_limits<std::int64_t>::max();
    const double tiny = 1e-300;
    const LaneValues tinyV = LaneValues{} + tiny;
    LaneValues a, x;
    VELK_LANE_LOAD(a, pa);
    VELK_LANE_LOAD(x, px);
    LaneValues b = x + 1.0 - a;
    LaneValues c = LaneValues{} + 1.0 / tiny;
    LaneValues d = 1.0 / b;
    LaneValues h = d;
    LaneMask active = LaneMask{} - 1;
    for (int i = 1; i < maxIterations; ++i) {
        const double minusI = -i, id = i;
        const LaneValues an = minusI * (id - a);
        b = b + 2.0;
        d = an * d + b;
        d = VELK_LANE_ABS(d) < tiny ? tinyV : d;
        c = b + an / c;
        c = VELK_LANE_ABS(c) < tiny ? tinyV : c;
        d = 1.0 / d;
        const LaneValues delta = d * c;
        h = active ? h * delta : h;
        active = active & ~(VELK_LANE_ABS(delta - 1.0) < 1e-16);
        if (!laneAny(active)) break;
    }
    VELK_LANE_STORE(ph, h);
}

#undef VELK_LANE_ABS
#undef VELK_LANE_LOAD
#undef VELK_LANE_STORE

void betaFractionLanesPlain(const double* a, const double* b, const double* x, double* h)
{
    betaFractionLanesBody(a, b, x, h);
}
void gammaSeriesLanesPlain(const double* a, const double* x, double* sum) { gammaSeriesLanesBody(a, x, sum); }
void gammaFractionLanesPlain(const double* a, const double* x, double* h) { gammaFractionLanesBody(a, x, h); }

#if defined(__x86_64__) || defined(__i386__)
// The target is avx without fma: with fma the compiler could fuse a multiplication and an addition
// into one rounding, and the lanes would no longer match the scalar loops.
__attribute__((target("avx"))) void betaFractionLanesAvx(const double* a, const double* b, const double* x,
                                                         double* h)
{
    betaFractionLanesBody(a, b, x, h);
}
__attribute__((target("avx"))) void gammaSeriesLanesAvx(const double* a, const double* x, double* sum)
{
    gammaSeriesLanesBody(a, x, sum);
}
__attribute__((target("avx"))) void gammaFractionLanesAvx(const double* a, const double* x, double* h)
{
    gammaFractionLanesBody(a, x, h);
}
bool lanesWithAvx()
{
    static const bool avx = __builtin_cpu_supports("avx") != 0;
    return avx;
}
#else
bool lanesWithAvx() { return false; }
#endif

void betaFractionLanes(const double* a, const double* b, const double* x, double* h)
{
#if defined(__x86_64__) || defined(__i386__)
    if (lanesWithAvx()) return betaFractionLanesAvx(a, b, x, h);
#endif
    betaFractionLanesPlain(a, b, x, h);
}

void gammaSeriesLanes(const double* a, const double* x, double* sum)
{
#if defined(__x86_64__) || defined(__i386__)
    if (lanesWithAvx()) return gammaSeriesLanesAvx(a, x, sum);
#endif
    gammaSeriesLanesPlain(a, x, sum);
}

void gammaFractionLanes(const double* a, const double* x, double* h)
{
#if defined(__x86_64__) || defined(__i386__)
    if (lanesWithAvx()) return gammaFractionLanesAvx(a, x, h);
#endif
    gammaFractionLanesPlain(a, x, h);
}

// Jobs waiting for a full set of lanes, each with the point it answers.
template <class Job>
struct LaneQueue {
    // jobs[k] belongs to points[k], for k below size. Between pushes size stays below kLanes, as
    // the pushing loops run a queue as soon as it is full; a push into a full queue would write
    // past the arrays.
    Job jobs[kLanes];
    std::size_t points[kLanes];
    int size = 0;
};

// Runs the queued beta jobs (the last one repeated in lanes left over) and
// writes each point's lower tail.
void runBetaLanes(LaneQueue<BetaFractionJob>& queue, double* p)
{
    if (queue.size == 0) return;
    double a[kLanes], b[kLanes], x[kLanes], h[kLanes];
    for (int k = 0; k < kLanes; ++k) {
        // With three jobs the lanes hold jobs 0, 1, 2 and 2 again. Unset lanes would hold
        // arbitrary values that might not converge; the repeated job ends together with its twin,
        // and its result is not written.
        const BetaFractionJob& job = queue.jobs[k < queue.size ? k : queue.size - 1];
        a[k] = job.a;
        b[k] = job.b;
        x[k] = job.x;
    }
    betaFractionLanes(a, b, x, h);
    for (int k = 0; k < queue.size; ++k) {
        double w = 0, w1 = 0;
        betaIncFinish(queue.jobs[k], betaFractionTail(queue.jobs[k], h[k]), &w, &w1);
        p[queue.points[k]] = w;
    }
    queue.size = 0;
}

void runGammaLanes(LaneQueue<GammaTailJob>& queue, double* p)
{
    if (queue.size == 0) return;
    double a[kLanes], x[kLanes], loop[kLanes];
    for (int k = 0; k < kLanes; ++k) {
        const GammaTailJob& job = queue.jobs[k < queue.size ? k : queue.size - 1];
        a[k] = job.a;
        x[k] = job.x;
    }
    // The first job decides for the whole queue, so series jobs and fraction jobs must not be
    // mixed in one; gammaTailsMany keeps a queue for each kind.
    if (queue.jobs[0].series)
        gammaSeriesLanes(a, x, loop);
    else
        gammaFractionLanes(a, x, loop);
    for (int k = 0; k < queue.size; ++k) {
        double ans = 0, qans = 0;
        gammaIncFinish(queue.jobs[k], loop[k], &ans, &qans);
        // As the distribution functions' check of the ratio.
        p[queue.points[k]] = ans > 1.5 ? std::numeric_limits<double>::quiet_NaN() : ans;
    }
    queue.size = 0;
}

// The lower tails of the gamma ratio at shape a and the points scale * x[i]
// (scale 0.5 and a = df / 2 for chi-square), as cumgamShaped and the check
// of cdfgam_lower give them.
void gammaTailsMany(std::size_t count, const double* x, double scale, double a, const GammaShapeFactors* factors,
                    double* p)
{
    LaneQueue<GammaTailJob> series, fraction;
    for (std::size_t i = 0; i < count; ++i) {
        const double point = x[i] * scale;
        if (point <= 0.0) {
            p[i] = 0.0;
            continue;
        }
        double ans = 0, qans = 0;
        GammaTailJob job;
        if (!gammaIncPrepare(a, point, factors, &ans, &qans, job)) {
            p[i] = ans > 1.5 ? std::numeric_limits<double>::quiet_NaN() : ans;
            continue;
        }
        LaneQueue<GammaTailJob>& queue = job.series ? series : fraction;
        queue.jobs[queue.size] = job;
        queue.points[queue.size] = i;
        if (++queue.size == kLanes) runGammaLanes(queue, p);
    }
    // Leftover jobs run here in part-filled queues; without these calls up to three points of each
    // kind would keep p unset.
    runGammaLanes(series, p);
    runGammaLanes(fraction, p);
}

}  // namespace

// Works out the part of the gamma factor that depends on the shape alone, so that many points of
// one shape can share it. gammaFactor reads the fields with the same split at 10.
GammaShapeFactors gammaShapeFactors(double a)
{
    GammaShapeFactors f;
    if (a < 10.0) {
        f.logGamma = logGamma(a);
    } else {
        f.stirling = stirlingCorrection(a);
        f.root = std::sqrt(a / (2.0 * M_PI));
    }
    return f;
}

double betaLogNormaliser(double a, double b) { return logGamma(a) + logGamma(b) - logGamma(a + b); }

// ---- machine constants and small helpers -----------------------------------------------

double dpmpar(int* i)
{
    switch (*i) {
    case 1:
        return DBL_EPSILON;
    case 2:
        return DBL_MIN;
    default:
        return DBL_MAX;
    }
}

int ipmpar(int* i)
{
    // IEEE 754 single and double precision on a two's complement machine.
    static const int constants[10] = {2, 31, INT_MAX, 2, 24, -125, 128, 53, -1021, 1024};
    if (*i < 1 || *i > 10) return 0;
    return constants[*i - 1];
}

// For *l = 0 the largest w whose exp(w) does not overflow, 0.99999 * 1024 * log 2 = 709.78,
// otherwise the lower limit, 0.99999 * -1022 * log 2 = -708.39. The factor 0.99999 keeps both a
// little inside the true limits.
double exparg(int* l)
{
    const double lnb = .69314718055995e0;
    int which = *l == 0 ? 10 : 9;
    const int m = *l == 0 ? ipmpar(&which) : ipmpar(&which) - 1;
    return 0.99999e0 * (m * lnb);
}

// Horner's scheme with the constant term first; n counts the coefficients and must be at least 1.
// For {1, 2, 3} at x = 2 it goes 3, then 2 + 3 * 2 = 8, then 1 + 8 * 2 = 17.
double eval_pol(const double a[], int* n, double* x)
{
    double term = a[*n - 1];
    for (int i = *n - 2; i >= 0; --i) term = a[i] + term * *x;
    return term;
}

// ---- normal distribution ---------------------------------------------------------------

namespace {

// exp(-(xsq * xsq / 2)) of cumnor's xsq = k / 1.6 for whole k below 1024
// (cumnor's constant), computed once as cumnor computes it: xsq takes only
// these values there.
const int kNormalSquares = 1024;

const double* normalSquareFactors()
{
    static const struct Table {
        Table()
        {
            const double half = 0.5, sixten = 1.60e0;
            for (int k = 0; k < kNormalSquares; ++k) {
                const double xsq = static_cast<double>(k) / sixten;
                // The same expression as the fallback in cumnor, in the same order, so a looked-up
                // factor equals a computed one.
                factor[k] = std::exp(-(xsq * xsq * half));
            }
        }
        double factor[kNormalSquares];
    } table;
    return table.factor;
}


}  // namespace

// Gives the lower tail in result and the upper one in ccum. |x| selects one of three
// approximations: near 0, up to sqrt(32), and beyond. The first yields the distance from 0.5; the
// two others yield the small tail beyond |x|, which is the lower one for a negative x, so a
// positive x needs the swap.
void cumnor(double* arg, double* result, double* ccum)
{
    // Cody's rational Chebyshev approximations of the normal integral.
    static const double a[5] = {2.2352520354606839287e00, 1.6102823106855587881e02, 1.0676894854603709582e03,
                                1.8154981253343561249e04, 6.5682337918207449113e-2};
    static const double b[4] = {4.7202581904688241870e01, 9.7609855173777669322e02, 1.0260932208618978205e04,
                                4.5507789335026729956e04};
    static const double c[9] = {3.9894151208813466764e-1, 8.8831497943883759412e00, 9.3506656132177855979e01,
                                5.9727027639480026226e02, 2.4945375852903726711e03, 6.8481904505362823326e03,
                                1.1602651437647350124e04, 9.8427148383839780218e03, 1.0765576773720192317e-8};
    static const double d[8] = {2.2266688044328115691e01, 2.3538790178262499861e02, 1.5193775994075548050e03,
                                6.4855582982667607550e03, 1.8615571640885098091e04, 3.4900952721145977266e04,
                                3.8912003286093271411e04, 1.9685429676859990727e04};
    static const double p[6] = {2.1589853405795699e-1, 1.274011611602473639e-1, 2.2235277870649807e-2,
                                1.421619193227893466e-3, 2.9112874951168792e-5, 2.307344176494017303e-2};
    static const double q[5] = {1.28426009614491121e00, 4.68238212480865118e-1, 6.59881378689285515e-2,
                                3.78239633202758244e-3, 7.29751555083966205e-5};
    const double half = 0.5, one = 1.0, sixten = 1.60e0, sqrpi = 3.9894228040143267794e-1,
                 thrsh = 0.66291e0, root32 = 5.656854248e0, zero = 0.0;
    const double eps = DBL_EPSILON * 0.5;  // dpmpar(1) / 2
    const double min = DBL_MIN;            // dpmpar(2)
    const double x = *arg;
    const double y = std::fabs(x);
    // Both tails of a point that is not a number are not numbers (of the
    // sign the products gave before the factors' table).
    if (std::isnan(x)) {
        *result = *ccum = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    double xnum, xden, temp, del, xsq;
    if (y <= thrsh) {
        xsq = zero;
        if (y > eps) xsq = x * x;
        xnum = a[4] * xsq;
        xden = xsq;
        for (int i = 0; i < 3; ++i) {
            xnum = (xnum + a[i]) * xsq;
            xden = (xden + b[i]) * xsq;
        }
        *result = x * (xnum + a[3]) / (xden + b[3]);
        temp = *result;
        *result = half + temp;
        *ccum = half - temp;
    } else if (y <= root32) {
        xnum = c[8] * y;
        xden = y;
        for (int i = 0; i < 7; ++i) {
            xnum = (xnum + c[i]) * y;
            xden = (xden + d[i]) * y;
        }
        *result = (xnum + c[7]) / (xden + d[7]);
        // exp(-y * y / 2) is split because exp would magnify the rounding of y * y. For y = 3.3,
        // trunc(5.28) = 5 gives xsq = 3.125 and del = 0.175 * 6.425 = 1.124375; 3.125^2 + 1.124375
        // is 10.89, the square of 3.3. The first factor depends on the whole number 5 alone and so
        // can come from the table.
        const double truncated = std::trunc(y * sixten);
        xsq = truncated / sixten;
        del = (y - xsq) * (y + xsq);
        // xsq = k / 1.6 for a whole k: its factor from the table when there.
        const double k = std::fabs(truncated);
        *result = (k < kNormalSquares ? normalSquareFactors()[static_cast<int>(k)] : std::exp(-(xsq * xsq * half))) *
                  std::exp(-(del * half)) * *result;
        *ccum = one - *result;
        if (x > zero) std::swap(*result, *ccum);
    } else {
        xsq = one / (x * x);
        xnum = p[5] * xsq;
        xden = xsq;
        for (int i = 0; i < 4; ++i) {
            xnum = (xnum + p[i]) * xsq;
            xden = (xden + q[i]) * xsq;
        }
        *result = xsq * (xnum + p[4]) / (xden + q[4]);
        *result = (sqrpi - *result) / y;
        // x keeps its sign here, so truncated and xsq can be negative. The square and the product
        // in del come out the same, and only the table index needs the absolute value.
        const double truncated = std::trunc(x * sixten);
        xsq = truncated / sixten;
        del = (x - xsq) * (x + xsq);
        // xsq = k / 1.6 for a whole k: its factor from the table when there.
        const double k = std::fabs(truncated);
        *result = (k < kNormalSquares ? normalSquareFactors()[static_cast<int>(k)] : std::exp(-(xsq * xsq * half))) *
                  std::exp(-(del * half)) * *result;
        *ccum = one - *result;
        if (x > zero) std::swap(*result, *ccum);
    }
    if (*result < min) *result = 0.0;
    if (*ccum < min) *ccum = 0.0;
}

// A rational first guess for dinvnr. It works on the smaller tail z through y = sqrt(-2 log z) and
// then sets the sign: p = 0.025 gives y = 2.716 and about -1.96. p must lie strictly between 0 and
// 1, as log(z) is taken.
double stvaln(double* p)
{
    static const double xnum[5] = {-0.322232431088e0, -1.000000000000e0, -0.342242088547e0, -0.204231210245e-1,
                                   -0.453642210148e-4};
    static const double xden[5] = {0.993484626060e-1, 0.588581570495e0, 0.531103462366e0, 0.103537752850e0,
                                   0.38560700634e-2};
    int five = 5;
    double sign, z;
    if (*p <= 0.5e0) {
        sign = -1.0e0;
        z = *p;
    } else {
        sign = 1.0e0;
        z = 1.0e0 - *p;
    }
    double y = std::sqrt(-(2.0e0 * std::log(z)));
    double value = y + eval_pol(xnum, &five, &y) / eval_pol(xden, &five, &y);
    return sign * value;
}

// Finds z with lower tail p by Newton's method on the smaller of p and q, dividing the tail's
// error by the normal density. For p = 0.975 and q = 0.025 it solves for 0.025, reaches -1.96 and
// returns 1.96 by symmetry.
double dinvnr(double* p, double* q)
{
    const int maxit = 100;
    const double eps = 1.0e-13, r2pi = 0.3989422804014326e0, nhalf = -0.5e0;
    const bool qporq = *p <= *q;
    double pp = qporq ? *p : *q;
    const double strtx = stvaln(&pp);
    double xcur = strtx;
    for (int i = 1; i <= maxit; ++i) {
        double cum, ccum;
        cumnor(&xcur, &cum, &ccum);
        const double dx = (cum - pp) / (r2pi * std::exp(nhalf * xcur * xcur));
        xcur -= dx;
        if (std::fabs(dx / xcur) < eps) return qporq ? xcur : -xcur;
    }
    // After 100 steps without meeting the tolerance the first guess is returned, not the last
    // iterate.
    return qporq ? strtx : -strtx;
}

void cdfnor(int* which, double* p, double* q, double* x, double* mean, double* sd, int* status, double* bound)
{
    *status = 0;
    // Negative codes follow the place of the argument: status -1 is which, -2 p, -3 q, -4 x, -6
    // sd, and bound is the limit that was broken. Status 3 means that p + q is not 1. The other
    // cdf functions number their arguments in the same way.
    if (*which < 1 || *which > 4) {
        *bound = *which < 1 ? 1.0 : 4.0;
        *status = -1;
        return;
    }
    if (*which != 1) {
        if (!checkProbabilities(*p, *q, false, false, status, bound)) return;
        if (!checkSum(*p, *q, 3, status, bound)) return;
    }
    if (*which != 4 && *sd <= 0.0) {
        *bound = 0.0;
        *status = -6;
        return;
    }
    // The modes rearrange z = (x - mean) / sd. With mean 10, sd 2 and x 12, z is 1; from the p of
    // that z, mode 3 recovers 12 - 2 * 1 = 10 and mode 4 (12 - 10) / 1 = 2.
    if (*which == 1) {
        double z = (*x - *mean) / *sd;
        cumnor(&z, p, q);
    } else if (*which == 2) {
        *x = *sd * dinvnr(p, q) + *mean;
    } else if (*which == 3) {
        *mean = *x - *sd * dinvnr(p, q);
    } else {
        *sd = (*x - *mean) / dinvnr(p, q);
    }
}

// ---- gamma function --------------------------------------------------------------------

double gamma_x(double* a)
{
    const double d = .41893853320467274178e0, pi = 3.1415926535898e0, r1 = .820756370353826e-03,
                 r2 = -.595156336428591e-03, r3 = .793650663183693e-03, r4 = -.277777777770481e-02,
                 r5 = .833333333333333e-01;
    static const double p[7] = {.539637273585445e-03, .261939260042690e-02, .204493667594920e-01,
                                .730981088720487e-01, .279648642639792e+00, .553413866010467e+00, 1.0e0};
    static const double q[7] = {-.832979206704073e-03, .470059485860584e-02, .225211131035340e-01,
                                -.170458969313360e+00, -.567902761974940e-01, .113062953091122e+01, 1.0e0};
    // 0 is the failure value, as Gamma itself is never 0: it is returned at a pole, where the
    // exponential would overflow, and for |a| of 1000 or more.
    double x = *a;
    double t, s = 0, w, g, bot, top;
    int m, n;
    if (std::fabs(*a) < 15.0e0) {
        // Gamma(1 + x) on [0, 1] by a rational function, then the recurrence.
        t = 1.0e0;
        // For a = 4.5, m is 3: the loop makes x 3.5, 2.5 and 1.5 and t their product 13.125, and
        // one more subtraction leaves 0.5. Gamma(1.5) = 0.886227 times 13.125 is 11.6317, which is
        // Gamma(4.5).
        m = static_cast<int>(*a) - 1;
        if (m >= 0) {
            for (int j = 1; j <= m; ++j) {
                x -= 1.0e0;
                t = x * t;
            }
            x -= 1.0e0;
        } else {
            t = *a;
            if (*a <= 0.0e0) {
                // Shift up to a + m + 1 in [0, 1): m = the whole part of -a.
                m = static_cast<int>(-*a);
                // For a = -1.5, m is 1: t becomes -1.5 * -0.5 = 0.75 and, after the last shift to
                // x = 0.5, 0.375; Gamma(1.5) / 0.375 is 2.3633.
                for (int j = 1; j <= m; ++j) {
                    x += 1.0e0;
                    t = x * t;
                }
                x += (0.5e0 + 0.5e0);
                t = x * t;
                if (t == 0.0e0) return 0.0e0;
            }
            if (std::fabs(t) < 1.e-30) {
                int three = 3;
                if (std::fabs(t) * dpmpar(&three) <= 1.0001e0) return 0.0e0;
                return 1.0e0 / t;
            }
        }
        top = p[0];
        bot = q[0];
        for (int i = 1; i < 7; ++i) {
            top = p[i] + x * top;
            bot = q[i] + x * bot;
        }
        const double value = top / bot;
        return *a < 1.0e0 ? value / t : value * t;
    }
    // Stirling's series, with the reflection formula for negative x.
    if (std::fabs(*a) >= 1.e3) return 0.0e0;
    // For a negative a the series runs on x = -a, and s = -sin(pi x) / pi is kept for the
    // reflection Gamma(a) = 1 / (x * Gamma(x) * s) at the end. The whole part n decides the sign,
    // and t above 0.9 is mirrored, as sin(pi t) = sin(pi (1 - t)).
    if (*a <= 0.0e0) {
        x = -*a;
        n = static_cast<int>(x);
        t = x - n;
        if (t > 0.9e0) t = 1.0e0 - t;
        s = std::sin(pi * t) / pi;
        if (n % 2 == 0) s = -s;
        if (s == 0.0e0) return 0.0e0;
    }
    t = 1.0e0 / (x * x);
    g = ((((r1 * t + r2) * t + r3) * t + r4) * t + r5) / x;
    const double lnx = std::log(x);
    g = d + g + (x - 0.5e0) * (lnx - 1.0e0);
    w = g;
    t = g - w;
    int zero = 0;
    // The limit is about 709.78. Gamma(171) = 170! has the logarithm 706.57 and passes;
    // Gamma(172), at 711.7, gives 0.
    if (w > 0.99999e0 * exparg(&zero)) return 0.0e0;
    double value = std::exp(w) * (1.0e0 + t);
    if (*a < 0.0e0) value = 1.0e0 / (value * s) / x;
    return value;
}

// ---- incomplete gamma and beta ratios --------------------------------------------------

void gamma_inc(double* a, double* x, double* ans, double* qans, int* /*ind*/)
{
    gamma_inc_shaped(*a, *x, nullptr, ans, qans);
}

void gamma_inc_shaped(double a, double x, const GammaShapeFactors* factors, double* ans, double* qans)
{
    GammaTailJob job;
    if (!gammaIncPrepare(a, x, factors, ans, qans, job)) return;
    gammaIncFinish(job, job.series ? gammaSeriesSum(job.a, job.x) : gammaFractionValue(job.a, job.x), ans, qans);
}

void beta_inc(double* a, double* b, double* x, double* y, double* w, double* w1, int* ierr)
{
    beta_inc_shaped(*a, *b, *x, *y, nullptr, w, w1, ierr);
}

void beta_inc_shaped(double a, double b, double x, double y, const double* logNormaliser, double* w, double* w1,
                     int* ierr, const BetaPointLogs* logs)
{
    BetaFractionJob job;
    if (!betaIncPrepare(a, b, x, y, logNormaliser, logs, w, w1, ierr, job)) return;
    betaIncFinish(job, betaFractionTail(job, betaFraction(job.a, job.b, job.x)), w, w1);
}

// ---- tail workers ----------------------------------------------------------------------

namespace {

void cumgamShaped(double x, double a, const GammaShapeFactors* factors, double* cum, double* ccum)
{
    if (x <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return;
    }
    gamma_inc_shaped(a, x, factors, cum, ccum);
}

void cumbetShaped(double x, double y, double a, double b, const double* logNormaliser, double* cum,
                  double* ccum, const BetaPointLogs* logs = nullptr)
{
    if (x <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return;
    }
    if (y <= 0.0) {
        *cum = 1.0;
        *ccum = 0.0;
        return;
    }
    int ierr = 0;
    beta_inc_shaped(a, b, x, y, logNormaliser, cum, ccum, &ierr, logs);
}

}  // namespace

void cumgam(double* x, double* a, double* cum, double* ccum) { cumgamShaped(*x, *a, nullptr, cum, ccum); }

// Chi-square with df degrees is the gamma distribution of shape df / 2 at x / 2. For df = 2 and x
// = 2 that is P(1, 1) = 1 - e^-1, about 0.632.
void cumchi(double* x, double* df, double* cum, double* ccum)
{
    double a = *df * 0.5;
    double xx = *x * 0.5;
    cumgam(&xx, &a, cum, ccum);
}

void cumbet(double* x, double* y, double* a, double* b, double* cum, double* ccum)
{
    cumbetShaped(*x, *y, *a, *b, nullptr, cum, ccum);
}

// ---- mode 1 at given shape factors -----------------------------------------------------

void cdfchi_lower(double x, double df, const GammaShapeFactors* halfDf, double* p, double* q, int* status,
                  double* bound)
{
    *status = 0;
    if (x < 0.0) {
        *bound = 0.0;
        *status = -4;
        return;
    }
    if (df <= 0.0) {
        *bound = 0.0;
        *status = -5;
        return;
    }
    double cum = 0, ccum = 0;
    // As cumchi: the gamma tail at half the value and half the degrees.
    cumgamShaped(x * 0.5, df * 0.5, halfDf, &cum, &ccum);
    // A ratio is at most 1, so more than 1.5 is the error mark 2 of gammaIncPrepare. p and q keep
    // their old values then.
    if (cum > 1.5) {
        *status = 10;
        return;
    }
    *p = cum;
    *q = ccum;
}

// scale multiplies x, so it acts as a rate: x = 4 with scale 0.5 is the ratio at 2. factors may be
// null; otherwise they must belong to this shape. The first refused argument ends the checks.
void cdfgam_lower(double x, double shape, double scale, const GammaShapeFactors* factors, double* p, double* q,
                  int* status, double* bound)
{
    *status = 0;
    if (x < 0.0) {
        *bound = 0.0;
        *status = -4;
        return;
    }
    if (shape <= 0.0) {
        *bound = 0.0;
        *status = -5;
        return;
    }
    if (scale <= 0.0) {
        *bound = 0.0;
        *status = -6;
        return;
    }
    double cum = 0, ccum = 0;
    cumgamShaped(x * scale, shape, factors, &cum, &ccum);
    if (cum > 1.5) {
        *status = 10;
        return;
    }
    *p = cum;
    *q = ccum;
}

// y is passed beside x, and not worked out as 1 - x, so that a y near 0 keeps its digits; a pair
// that does not add up to 1 gives status 4.
void cdfbet_lower(double x, double y, double a, double b, const double* logNormaliser, double* p, double* q,
                  int* status, double* bound, const BetaPointLogs* logs)
{
    *status = 0;
    if (x < 0.0 || x > 1.0) {
        *bound = x < 0.0 ? 0.0 : 1.0;
        *status = -4;
        return;
    }
    if (y < 0.0 || y > 1.0) {
        *bound = y < 0.0 ? 0.0 : 1.0;
        *status = -5;
        return;
    }
    if (a <= 0.0) {
        *bound = 0.0;
        *status = -6;
        return;
    }
    if (b <= 0.0) {
        *bound = 0.0;
        *status = -7;
        return;
    }
    if (!checkSum(x, y, 4, status, bound)) return;
    cumbetShaped(x, y, a, b, logNormaliser, p, q, logs);
}

// ---- mode 1 at many points -------------------------------------------------------------

namespace {

// The lower gamma tails of the points, in runs between refused points (below
// 0, not a number there), as the one-point calls take them.
void gammaTailsOfPoints(std::size_t count, const double* x, double scale, double a, const GammaShapeFactors* factors,
                        double* p)
{
    // The points {1, 2, -1, 3} are taken as the run 1, 2, then a NaN for -1, then the run 3. Each
    // run flushes its own queues, so refused points in between leave lanes part-filled.
    std::size_t i = 0;
    while (i < count) {
        if (x[i] < 0.0) {
            p[i++] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        std::size_t j = i;
        while (j < count && !(x[j] < 0.0)) ++j;
        gammaTailsMany(j - i, x + i, scale, a, factors, p + i);
        i = j;
    }
}

}  // namespace

// The lower tails of cdfchi_lower for many values with one df. There is no status: a refused value
// or df shows as a NaN in p. halfDf holds the factors of df / 2, not of df, or is null.
void cdfchi_lower_many(std::size_t count, const double* x, double df, const GammaShapeFactors* halfDf, double* p)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (df <= 0.0) {
        std::fill(p, p + count, nan);
        return;
    }
    gammaTailsOfPoints(count, x, 0.5, df * 0.5, halfDf, p);
}

void cdfgam_lower_many(std::size_t count, const double* x, double shape, double scale,
                       const GammaShapeFactors* factors, double* p)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (shape <= 0.0 || scale <= 0.0) {
        std::fill(p, p + count, nan);
        return;
    }
    gammaTailsOfPoints(count, x, scale, shape, factors, p);
}

void cdfbet_lower_many(std::size_t count, const double* x, double a, double b, const double* logNormaliser,
                       const BetaPointLogs* logs, double* p)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    LaneQueue<BetaFractionJob> queue;
    for (std::size_t i = 0; i < count; ++i) {
        // The checks of cdfbet_lower and cumbetShaped, in their order.
        const double xi = x[i], yi = 1 - xi;
        int status = 0;
        double bound = 0;
        if (xi < 0.0 || xi > 1.0 || yi < 0.0 || yi > 1.0 || a <= 0.0 || b <= 0.0 ||
            !checkSum(xi, yi, 4, &status, &bound)) {
            p[i] = nan;
            continue;
        }
        if (xi <= 0.0) {
            p[i] = 0.0;
            continue;
        }
        if (yi <= 0.0) {
            p[i] = 1.0;
            continue;
        }
        double w = 0, w1 = 0;
        int ierr = 0;
        BetaFractionJob job;
        // logs, when given, is an array beside x: logs[i] must hold the logarithms of x[i] and 1 -
        // x[i]. A false return means that w is already the answer.
        if (!betaIncPrepare(a, b, xi, yi, logNormaliser, logs != nullptr ? &logs[i] : nullptr, &w, &w1, &ierr,
                            job)) {
            p[i] = w;
            continue;
        }
        queue.jobs[queue.size] = job;
        queue.points[queue.size] = i;
        if (++queue.size == kLanes) runBetaLanes(queue, p);
    }
    runBetaLanes(queue, p);
}

// ---- chi-square and gamma distributions ------------------------------------------------

void cdfchi(int* which, double* p, double* q, double* x, double* df, int* status, double* bound)
{
    *status = 0;
    if (*which < 1 || *which > 3) {
        *bound = *which < 1 ? 1.0 : 3.0;
        *status = -1;
        return;
    }
    if (*which == 1) {
        cdfchi_lower(*x, *df, nullptr, p, q, status, bound);
        return;
    }
    if (!checkProbabilities(*p, *q, true, false, status, bound)) return;
    if (*which != 2 && *x < 0.0) {
        *bound = 0.0;
        *status = -4;
        return;
    }
    if (*which != 3 && *df <= 0.0) {
        *bound = 0.0;
        *status = -5;
        return;
    }
    if (!checkSum(*p, *q, 3, status, bound)) return;

    // Set by a tail evaluation that returned the error mark. The search has no way to stop for it,
    // so it goes on, and the flag overrides its status at the end.
    bool failed = false;
    if (*which == 2) {
        double dfValue = *df;
        auto tail = [dfValue, &failed](double value, double& c, double& cc) {
            double v = value, d = dfValue;
            cumchi(&v, &d, &c, &cc);
            if (c > 1.5) failed = true;
        };
        runSearch(tail, *p, *q, 0.0, searchHighest, x, status, bound);
    } else {
        // df is the unknown here and the search writes to it, so the tail takes the degrees from
        // value and x from a copy. The lower tail falls as df grows, the reverse of mode 2; dinvr
        // finds the direction by itself.
        double xValue = *x;
        auto tail = [xValue, &failed](double value, double& c, double& cc) {
            double v = xValue, d = value;
            cumchi(&v, &d, &c, &cc);
            if (c > 1.5) failed = true;
        };
        runSearch(tail, *p, *q, searchLowest, searchHighest, df, status, bound);
    }
    if (failed) *status = 10;
}

void cdfgam(int* which, double* p, double* q, double* x, double* shape, double* scale, int* status,
            double* bound)
{
    *status = 0;
    if (*which < 1 || *which > 4) {
        *bound = *which < 1 ? 1.0 : 4.0;
        *status = -1;
        return;
    }
    if (*which == 1) {
        cdfgam_lower(*x, *shape, *scale, nullptr, p, q, status, bound);
        return;
    }
    if (!checkProbabilities(*p, *q, true, false, status, bound)) return;
    if (*which != 2 && *x < 0.0) {
        *bound = 0.0;
        *status = -4;
        return;
    }
    if (*which != 3 && *shape <= 0.0) {
        *bound = 0.0;
        *status = -5;
        return;
    }
    if (*which != 4 && *scale <= 0.0) {
        *bound = 0.0;
        *status = -6;
        return;
    }
    if (!checkSum(*p, *q, 3, status, bound)) return;

    bool failed = false;
    auto tailAt = [&failed](double value, double shapeValue, double& c, double& cc) {
        double v = value, s = shapeValue;
        cumgam(&v, &s, &c, &cc);
        if (c > 1.5) failed = true;
    };
    if (*which == 2) {
        const double s = *shape, r = *scale;
        runSearch([&](double v, double& c, double& cc) { tailAt(v * r, s, c, cc); }, *p, *q, 0.0, searchHighest, x,
                  status, bound);
    } else if (*which == 3) {
        const double xs = *x * *scale;
        runSearch([&](double v, double& c, double& cc) { tailAt(xs, v, c, cc); }, *p, *q, searchLowest,
                  searchHighest, shape, status, bound);
    } else {
        const double xv = *x, s = *shape;
        runSearch([&](double v, double& c, double& cc) { tailAt(xv * v, s, c, cc); }, *p, *q, searchLowest,
                  searchHighest, scale, status, bound);
    }
    if (failed) *status = 10;
}

// ---- beta distribution -----------------------------------------------------------------

void cdfbet(int* which, double* p, double* q, double* x, double* y, double* a, double* b, int* status,
            double* bound)
{
    *status = 0;
    if (*which < 1 || *which > 4) {
        *bound = *which < 1 ? 1.0 : 4.0;
        *status = -1;
        return;
    }
    if (*which == 1) {
        cdfbet_lower(*x, *y, *a, *b, nullptr, p, q, status, bound);
        return;
    }
    if (!checkProbabilities(*p, *q, true, true, status, bound)) return;
    if (*which != 2) {
        if (*x < 0.0 || *x > 1.0) {
            *bound = *x < 0.0 ? 0.0 : 1.0;
            *status = -4;
            return;
        }
        if (*y < 0.0 || *y > 1.0) {
            *bound = *y < 0.0 ? 0.0 : 1.0;
            *status = -5;
            return;
        }
    }
    if (*which != 3 && *a <= 0.0) {
        *bound = 0.0;
        *status = -6;
        return;
    }
    if (*which != 4 && *b <= 0.0) {
        *bound = 0.0;
        *status = -7;
        return;
    }
    if (!checkSum(*p, *q, 3, status, bound)) return;
    if (*which != 2 && !checkSum(*x, *y, 4, status, bound)) return;

    if (*which == 2) {
        // x and y together, inside [0, 1], by the zero finder on the smaller tail.
        const bool qporq = *p <= *q;
        // v stands for x when p is the smaller tail and for y otherwise. Either way f rises from
        // minus the target at v = 0 to 1 minus the target at v = 1, so [0, 1] encloses the root
        // and dinvr is not needed. Solving for y directly keeps an answer such as y = 1e-20, which
        // 1 - x would round away.
        class PairSearch : public SearchFunction {
        public:
            PairSearch(double a_, double b_, double p_, double q_, bool qporq_)
                : a(a_), b(b_), p(p_), q(q_), qporq(qporq_)
            {
            }
            double operator()(double v) override
            {
                double xv = qporq ? v : 1.0 - v, yv = qporq ? 1.0 - v : v, cum = 0, ccum = 0;
                cumbet(&xv, &yv, &a, &b, &cum, &ccum);
                return qporq ? cum - p : ccum - q;
            }
            double a, b, p, q;
            bool qporq;
        } f(*a, *b, *p, *q, qporq);
        ZeroSettings settings;
        double lo = 0.0, hi = 1.0, abstol = searchAbsTol, reltol = searchRelTol;
        dstzr(settings, &lo, &hi, &abstol, &reltol);
        double v = 0, fx = 0, xlo = 0, xhi = 0;
        int qleft = 0, qhi = 0;
        *status = 0;
        dzror(settings, f, status, &v, &fx, &xlo, &xhi, &qleft, &qhi);
        if (*status == -1) {
            searchFailure(qleft, 0.0, 1.0, status, bound);
            return;
        }
        if (qporq) {
            *x = v;
            *y = 1.0 - v;
        } else {
            *y = v;
            *x = 1.0 - v;
        }
        return;
    }
    if (*which == 3) {
        const double xv = *x, yv = *y, bv = *b;
        runSearch(
            [=](double v, double& c, double& cc) {
                double xx = xv, yy = yv, aa = v, bb = bv;
                cumbet(&xx, &yy, &aa, &bb, &c, &cc);
            },
            *p, *q, searchLowest, searchHighest, a, status, bound);
    } else {
        const double xv = *x, yv = *y, av = *a;
        runSearch(
            [=](double v, double& c, double& cc) {
                double xx = xv, yy = yv, aa = av, bb = v;
                cumbet(&xx, &yy, &aa, &bb, &c, &cc);
            },
            *p, *q, searchLowest, searchHighest, b, status, bound);
    }
}

// ---- search machinery ------------------------------------------------------------------

void dstinv(InverterSettings& settings, double* zsmall, double* zbig, double* zabsst, double* zrelst,
            double* zstpmu, double* zabsto, double* zrelto)
{
    settings.small = *zsmall;
    settings.big = *zbig;
    settings.absstp = *zabsst;
    settings.relstp = *zrelst;
    settings.stpmul = *zstpmu;
    settings.abstol = *zabsto;
    settings.reltol = *zrelto;
}

void dstzr(ZeroSettings& settings, double* zxlo, double* zxhi, double* zabstl, double* zreltl)
{
    settings.xlo = *zxlo;
    settings.xhi = *zxhi;
    settings.abstol = *zabstl;
    settings.reltol = *zreltl;
}

// Finds x in [small, big] with f(x) = 0 for a monotone f. It looks at both ends, widens a bracket
// from the start value in x, and lets dzror close it. On failure status is -1, and qleft tells
// whether the root would lie below the range.
void dinvr(const InverterSettings& s, SearchFunction& f, int* status, double* x, double* fx, int* qleft, int* qhi)
{
    if (!(s.small <= *x && *x <= s.big)) throw kvr_exception(" SMALL, X, BIG not monotone in INVR");
    const double xsave = *x;

    // Learn whether f rises or falls, and whether the root lies inside.
    const double fsmall = f(s.small);
    const double fbig = f(s.big);
    const bool qincr = fbig > fsmall;
    if (qincr) {
        // A rising f that is already positive at small has its root further left. qhi is 1 because
        // f is above 0 there; the three other refusals follow the same pattern.
        if (fsmall > 0.0) {
            *status = -1;
            *qleft = *qhi = 1;
            return;
        }
        if (fbig < 0.0) {
            *status = -1;
            *qleft = *qhi = 0;
            return;
        }
    } else {
        if (fsmall < 0.0) {
            *status = -1;
            *qleft = 1;
            *qhi = 0;
            return;
        }
        if (fbig > 0.0) {
            *status = -1;
            *qleft = 0;
            *qhi = 1;
            return;
        }
    }

    // Bracket the root from the start value with growing steps.
    *x = xsave;
    double step = std::max(s.absstp, s.relstp * std::fabs(*x));
    double yy = f(*x);
    *fx = yy;
    if (yy == 0.0) {
        *status = 0;
        return;
    }
    double xlb, xub;
    const bool qup = (qincr && yy < 0.0) || (!qincr && yy > 0.0);
    if (qup) {
        xlb = xsave;
        xub = std::min(xlb + step, s.big);
        for (;;) {
            *x = xub;
            yy = f(*x);
            const bool qbdd = (qincr && yy >= 0.0) || (!qincr && yy <= 0.0);
            const bool qlim = xub >= s.big;
            if (qbdd) break;
            if (qlim) {
                *status = -1;
                *qleft = 0;
                *qhi = !qincr;
                *x = s.big;
                return;
            }
            step *= s.stpmul;
            // The last tried point becomes the lower end, as f still had the old sign there. The
            // bracket thus holds just the last step, not the whole way from the start.
            xlb = xub;
            xub = std::min(xlb + step, s.big);
        }
    } else {
        xub = xsave;
        xlb = std::max(xub - step, s.small);
        for (;;) {
            *x = xlb;
            yy = f(*x);
            const bool qbdd = (qincr && yy <= 0.0) || (!qincr && yy >= 0.0);
            const bool qlim = xlb <= s.small;
            if (qbdd) break;
            if (qlim) {
                *status = -1;
                *qleft = 1;
                *qhi = qincr;
                *x = s.small;
                return;
            }
            step *= s.stpmul;
            xub = xlb;
            xlb = std::max(xub - step, s.small);
        }
    }

    // Solve inside the bracket.
    ZeroSettings zero;
    double lo = xlb, hi = xub, abstol = s.abstol, reltol = s.reltol;
    dstzr(zero, &lo, &hi, &abstol, &reltol);
    double xlo = 0, xhi = 0;
    int qdum1 = 0, qdum2 = 0;
    // xlo comes back as the end of the final bracket with the smaller |f| and is taken as the
    // root. The bracket has already shown a change of sign, so the flags are not read.
    dzror(zero, f, status, x, fx, &xlo, &xhi, &qdum1, &qdum2);
    *x = xlo;
    *status = 0;
}

// Narrows [s.xlo, s.xhi] to a root by interpolation, with bisection as the fallback. b is the best
// point so far, c the point across the root from it, a the previous b and d the one before a. If f
// has the same sign at both ends, status is -1.
void dzror(const ZeroSettings& s, SearchFunction& f, int* status, double* x, double* fx, double* xlo,
           double* xhi, int* qleft, int* qhi)
{
    auto ftol = [&s](double zx) { return 0.5 * std::max(s.abstol, s.reltol * std::fabs(zx)); };
    double a, b, c, d = 0, fa, fb, fc, fd = 0, fda, fdb, m, mb, p, q, tol, w;
    int ext;
    bool first;

    *xlo = s.xlo;
    *xhi = s.xhi;
    b = *x = *xlo;
    fb = *fx = f(*x);
    *xlo = *xhi;
    a = *x = *xlo;
    *fx = f(*x);
    // f must change sign between the two ends.
    if (fb < 0.0 && *fx < 0.0) {
        *status = -1;
        *qleft = *fx < fb;
        *qhi = 0;
        return;
    }
    if (fb > 0.0 && *fx > 0.0) {
        *status = -1;
        *qleft = *fx > fb;
        *qhi = 1;
        return;
    }
    fa = *fx;
    first = true;
    for (;;) {
        c = a;
        fc = fa;
        ext = 0;
        for (;;) {
            // Exchanges the ends so that b has the smaller |f|. The old a is kept as d first,
            // unless c is the same point and so still holds it.
            if (std::fabs(fc) < std::fabs(fb)) {
                if (c != a) {
                    d = a;
                    fd = fa;
                }
                a = b;
                fa = fb;
                *xlo = c;
                b = *xlo;
                fb = fc;
                c = a;
                fc = fa;
            }
            tol = ftol(*xlo);
            m = (c + b) * .5e0;
            mb = m - b;
            if (!(std::fabs(mb) > tol)) {
                *xhi = c;
                const bool qrzero = (fc >= 0.0 && fb <= 0.0) || (fc < 0.0 && fb >= 0.0);
                *status = qrzero ? 0 : -1;
                return;
            }
            // After four steps in a row that were not bisections the bracket is halved, which
            // limits the evaluations spent when interpolation creeps along one side.
            if (ext > 3) {
                w = mb;
            } else {
                tol = std::copysign(tol, mb);
                // p / q is the interpolated step. With f(1) = -1 at b and f(5) = 3 at a, the first
                // step has p = -4 * -1 = 4 and q = 3 + 1 = 4, so w = 1 and the next point is 2;
                // the bisection step mb would be 2.
                p = (b - a) * fb;
                if (first) {
                    q = fa - fb;
                    first = false;
                } else {
                    fdb = (fd - fb) / (d - b);
                    fda = (fd - fa) / (d - a);
                    p = fda * p;
                    q = fdb * fa - fda * fb;
                }
                if (p < 0.0) {
                    p = -p;
                    q = -q;
                }
                // The fourth step in a row is doubled, which tends to carry b past the root and so
                // pull in the far end.
                if (ext == 3) p *= 2.0e0;
                // A step shorter than tol is lengthened to tol, one that would reach the middle or
                // pass it is replaced by mb, and the rest are taken as p / q.
                if (p * 1.0e0 == 0.0e0 || p <= q * tol)
                    w = tol;
                else if (p < mb * q)
                    w = p / q;
                else
                    w = mb;
            }
            d = a;
            fd = fa;
            a = b;
            fa = fb;
            b += w;
            *xlo = b;
            *x = *xlo;
            fb = *fx = f(*x);
            if (fc * fb >= 0.0) break;  // the root left [b, c]: restart with c = a
            if (w == mb)
                ext = 0;
            else
                ext += 1;
        }
    }
}

}  // namespace random
}  // namespace kvr
