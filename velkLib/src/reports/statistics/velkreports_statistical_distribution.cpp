#include "velk/reports/statistics/velkreports_statistical_distribution.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/random_init.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "pellan_utils/threads.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/statistics/distributions.h"

#include <tinyxml.h>

using velk::utils::OutStream;
using SdistReport = CReportStatisticalDistribution;

namespace {

const double kSdistE = 2.718281828459045;
const double kSdistSqrtTwoPi = 2.5066282746310002;

double sdistNaN() { return std::numeric_limits<double>::quiet_NaN(); }

// The routine's lower tail, or not a number when it refuses the evaluation.
double sdistTail(int status, double p) { return status == 0 ? p : sdistNaN(); }

// Parameters of each kind: how many, and which must stay positive.
int sdistParameterCount(int dist) { return dist == SdistReport::EXPONENTIAL || dist == SdistReport::CHI_SQUARE ? 1 : 2; }

void sdistPositive(int dist, bool positive[2])
{
    positive[0] = dist != SdistReport::UNIFORM && dist != SdistReport::NORMAL;
    positive[1] = dist != SdistReport::UNIFORM;
}

// The bits of a value: equal bits give equal function values (a zero's
// sign can matter where == cannot tell it).
std::uint64_t sdistBits(double x)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The value at the last point asked for: sorted data repeat a value in
// runs, and a bit-identical point gives the same result.
struct SdistLastValue {
    template <class Evaluate>
    double operator()(double x, Evaluate evaluate) const
    {
        const std::uint64_t bits = sdistBits(x);
        if (has && bits == lastBits) return value;
        value = evaluate(x);
        lastBits = bits;
        has = true;
        return value;
    }
    mutable bool has = false;
    mutable std::uint64_t lastBits = 0;
    mutable double value = 0;
};

// log x and log(1 - x) of each sorted value, as the beta ratio takes them:
// the same at every candidate, so taken once.
using SdistBetaLogs = std::vector<kvr::random::BetaPointLogs>;

SdistBetaLogs sdistBetaLogs(const std::vector<double>& sorted)
{
    SdistBetaLogs logs(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        logs[i].logX = std::log(sorted[i]);
        logs[i].logY = std::log(1 - sorted[i]);
    }
    return logs;
}

// The distribution function of one candidate at many values, bit for bit
// as Cdf computes it, with the factors that depend on the parameters alone
// (the shape factors of the incomplete gamma ratio, the beta normaliser)
// taken once, and a repeated value (ties lie side by side in the sorted
// values) answered with the value before.
class SdistCdfAt {
public:
    // `logs`, when given, holds the beta ratio's logarithms of each value.
    SdistCdfAt(int dist, const double* p, const SdistBetaLogs* logs) : dist_(dist), p_(p), logs_(logs)
    {
        if (dist == SdistReport::GAMMA) {
            rate_ = 1 / p[1];
            shape_ = kvr::random::gammaShapeFactors(p[0]);
        } else if (dist == SdistReport::CHI_SQUARE) {
            shape_ = kvr::random::gammaShapeFactors(p[0] * 0.5);
        } else if (dist == SdistReport::BETA) {
            normaliser_ = kvr::random::betaLogNormaliser(p[0], p[1]);
        }
    }
    // At x, the i-th value.
    double operator()(double x, std::size_t i) const
    {
        return last_(x, [this, i](double value) { return evaluate(value, i); });
    }
    // Without the memo: safe to call from several threads at once.
    double evaluate(double x, std::size_t i) const
    {
        int status = 0;
        double p = 0, q = 0, bound = 0;
        switch (dist_) {
        case SdistReport::GAMMA:
            kvr::random::cdfgam_lower(x, p_[0], rate_, &shape_, &p, &q, &status, &bound);
            return sdistTail(status, p);
        case SdistReport::CHI_SQUARE:
            kvr::random::cdfchi_lower(x, p_[0], &shape_, &p, &q, &status, &bound);
            return sdistTail(status, p);
        case SdistReport::BETA:
            kvr::random::cdfbet_lower(x, 1 - x, p_[0], p_[1], &normaliser_, &p, &q, &status, &bound,
                                      logs_ != nullptr ? &(*logs_)[i] : nullptr);
            return sdistTail(status, p);
        default: return SdistReport::Cdf(dist_, x, p_);
        }
    }
    // evaluate(sorted[k], k) for k = i .. j - 1 into out[0 ..]: the same
    // values, with the series and fractions of neighbouring values side by
    // side. Safe to call from several threads at once.
    void evaluateMany(const std::vector<double>& sorted, std::size_t i, std::size_t j, double* out) const
    {
        switch (dist_) {
        case SdistReport::GAMMA:
            kvr::random::cdfgam_lower_many(j - i, sorted.data() + i, p_[0], rate_, &shape_, out);
            return;
        case SdistReport::CHI_SQUARE:
            kvr::random::cdfchi_lower_many(j - i, sorted.data() + i, p_[0], &shape_, out);
            return;
        case SdistReport::BETA:
            kvr::random::cdfbet_lower_many(j - i, sorted.data() + i, p_[0], p_[1], &normaliser_,
                                           logs_ != nullptr ? logs_->data() + i : nullptr, out);
            return;
        default:
            for (std::size_t k = i; k < j; ++k) *out++ = evaluate(sorted[k], k);
        }
    }

private:
    int dist_;
    const double* p_;
    const SdistBetaLogs* logs_;
    double rate_ = 0;
    kvr::random::GammaShapeFactors shape_;
    double normaliser_ = 0;
    SdistLastValue last_;
};

// The density likewise, with its gamma-function factor taken once.
class SdistPdfAt {
public:
    SdistPdfAt(int dist, const double* p) : dist_(dist), p_(p)
    {
        if (dist == SdistReport::GAMMA) {
            factor_ = std::pow(p[1], p[0]) * SdistReport::GammaFunc(p[0]);
        } else if (dist == SdistReport::CHI_SQUARE) {
            factor_ = SdistReport::GammaFunc(p[0] / 2) * std::pow(2.0, p[0] / 2);
        } else if (dist == SdistReport::BETA) {
            factor_ = SdistReport::GammaFunc(p[0] + p[1]) /
                      (SdistReport::GammaFunc(p[0]) * SdistReport::GammaFunc(p[1]));
        }
    }
    double operator()(double x) const
    {
        return last_(x, [this](double value) { return evaluate(value); });
    }
    // Without the memo: safe to call from several threads at once.
    double evaluate(double x) const
    {
        switch (dist_) {
        case SdistReport::GAMMA: return std::pow(x, p_[0] - 1) * std::pow(kSdistE, -x / p_[1]) / factor_;
        case SdistReport::CHI_SQUARE: return std::pow(x, p_[0] / 2 - 1) * std::pow(kSdistE, -x / 2) / factor_;
        case SdistReport::BETA: return factor_ * std::pow(x, p_[0] - 1) * std::pow(1 - x, p_[1] - 1);
        default: return SdistReport::Pdf(dist_, x, p_);
        }
    }

private:
    int dist_;
    const double* p_;
    double factor_ = 0;
    SdistLastValue last_;
};

// The fixed point k - offset of the empirical distribution at the k-th
// smallest value (k from 1), over n.
double sdistStep(std::size_t i, int offset, double n) { return (static_cast<double>(i + 1) - offset) / n; }

// max over k of |F(x_k) - (k - offset)/n| by a pass over every value; not a
// number when a term is not.
double sdistKsDistanceAll(int dist, const double* parameters, const std::vector<double>& sorted,
                          const SdistBetaLogs* logs, int offset)
{
    const double n = static_cast<double>(sorted.size());
    const SdistCdfAt cdf(dist, parameters, logs);
    double largest = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const double term = std::fabs(cdf(sorted[i], i) - sdistStep(i, offset, n));
        if (std::isnan(term)) return sdistNaN();
        largest = std::max(largest, term);
    }
    return largest;
}

bool sdistFinite(double v) { return std::isfinite(v); }

// Whether the distribution function with these parameters is a number and
// does not fall anywhere over [low, high], so that its values at two
// sorted points bound it between them.
bool sdistMonotoneOver(int dist, const double* p, double low, double high)
{
    if (!sdistFinite(low) || !sdistFinite(high)) return false;
    switch (dist) {
    case SdistReport::UNIFORM: return sdistFinite(p[0]) && sdistFinite(p[1]);
    case SdistReport::NORMAL: return sdistFinite(p[0]) && sdistFinite(p[1]) && p[1] > 0;
    case SdistReport::EXPONENTIAL: return sdistFinite(p[0]) && p[0] > 0;
    case SdistReport::GAMMA: return sdistFinite(p[0]) && p[0] > 0 && p[1] > 0 && sdistFinite(1 / p[1]) && low >= 0;
    case SdistReport::CHI_SQUARE: return sdistFinite(p[0]) && p[0] > 0 && low >= 0;
    case SdistReport::BETA:
        return sdistFinite(p[0]) && sdistFinite(p[1]) && p[0] > 0 && p[1] > 0 && low >= 0 && high <= 1;
    default: return false;
    }
}

// The same maximum with fewer evaluations: the distribution function does
// not fall, so between two evaluated points its values lie between theirs
// and a stretch whose bound cannot exceed the largest term found is
// skipped. The bound allows for rounding that breaks the order slightly.
// Once a term reaches `beat` the candidate cannot win and that term is
// returned. `hint` is evaluated first (where the last winner had its
// largest term) and receives where this maximum lies.
double sdistKsDistance(int dist, const double* p, const std::vector<double>& sorted, const SdistBetaLogs* logs,
                       int offset, double beat, std::size_t* hint)
{
    if (sorted.empty()) return 0;
    if (!sdistMonotoneOver(dist, p, sorted.front(), sorted.back()))
        return sdistKsDistanceAll(dist, p, sorted, logs, offset);
    const double n = static_cast<double>(sorted.size());
    const double slack = 1e-9;
    double largest = 0;
    std::size_t where = 0;
    bool stop = false;
    const SdistCdfAt cdf(dist, p, logs);
    const auto term = [&](std::size_t i, double& F) {
        F = cdf(sorted[i], i);
        const double t = std::fabs(F - sdistStep(i, offset, n));
        if (std::isnan(t)) return false;
        if (t > largest) {
            largest = t;
            where = i;
        }
        if (t >= beat) stop = true;
        return true;
    };
    const std::size_t last = sorted.size() - 1;
    double F = 0;
    if (hint != nullptr && *hint <= last) {
        if (!term(*hint, F)) return sdistNaN();
        if (stop) return largest;
    }
    double first = 0, final = 0;
    if (!term(0, first) || !term(last, final)) return sdistNaN();
    if (stop) return largest;
    struct Stretch {
        std::size_t i, j;
        double Fi, Fj;
    };
    std::vector<Stretch> pending;
    if (last > 1) pending.push_back({0, last, first, final});
    while (!pending.empty()) {
        const Stretch s = pending.back();
        pending.pop_back();
        // Equal values share one function value: the terms between lie
        // below those at the two ends.
        if (sorted[s.i] == sorted[s.j]) continue;
        const double bound =
            std::max(s.Fj - sdistStep(s.i + 1, offset, n), sdistStep(s.j - 1, offset, n) - s.Fi);
        if (bound + slack <= largest) continue;
        const std::size_t m = s.i + (s.j - s.i) / 2;
        double Fm = 0;
        if (!term(m, Fm)) return sdistNaN();
        if (stop) return largest;
        if (s.j - m > 1) pending.push_back({m, s.j, Fm, s.Fj});
        if (m - s.i > 1) pending.push_back({s.i, m, s.Fi, Fm});
    }
    if (hint != nullptr) *hint = where;
    return largest;
}

// Sums over the sorted values taken once, from which the log-likelihoods
// of all candidates follow.
struct SdistSums {
    bool usable = false;  // every value a number
    double n = 0;
    double low = 0, high = 0;
    // Normal: about the values' mean, which keeps the sum of squares exact
    // whatever the data's offset.
    double centre = 0, centred = 0, centredSquares = 0;
    double sum = 0;
    // Gamma and chi square: values above 0; the zeros are counted.
    double positiveCount = 0, positiveSum = 0, positiveLogs = 0, positiveAbsLogs = 0, positiveLow = 0;
    double zeros = 0;
    // Beta: values inside (0, 1); the ones are counted.
    double innerCount = 0, innerLogs = 0, innerLogsOfRest = 0, innerLow = 0, innerHigh = 0;
    double ones = 0;

    explicit SdistSums(const std::vector<double>& sorted)
    {
        if (sorted.empty()) return;
        for (const double x : sorted)
            if (!std::isfinite(x)) return;
        usable = true;
        n = static_cast<double>(sorted.size());
        low = sorted.front();
        high = sorted.back();
        for (const double x : sorted) sum += x;
        centre = sum / n;
        for (const double x : sorted) {
            const double d = x - centre;
            centred += d;
            centredSquares += d * d;
        }
        bool firstPositive = true, firstInner = true;
        for (const double x : sorted) {
            if (x == 0) zeros += 1;
            if (x == 1) ones += 1;
            if (x > 0) {
                if (firstPositive) positiveLow = x;
                firstPositive = false;
                positiveCount += 1;
                positiveSum += x;
                positiveLogs += std::log(x);
                positiveAbsLogs += std::fabs(std::log(x));
            }
            if (x > 0 && x < 1) {
                if (firstInner) innerLow = x;
                firstInner = false;
                innerHigh = x;
                innerCount += 1;
                innerLogs += std::log(x);
                innerLogsOfRest += std::log(1 - x);
            }
        }
    }
};

// Far enough inside the range of normal doubles that a factor whose
// logarithm lies within it is computed without overflow or loss of
// precision.
bool sdistSafeLog(double v) { return v > -700 && v < 700; }

// The log-likelihood from the sums: a number only where every density and
// every factor of it is a normal double at each value (checked at the
// ends of the range and at the one turning point between); otherwise not
// a number, and the pass over the values decides.
double sdistLogLikelihoodFromSums(int dist, const double* p, const SdistSums& s, double& magnitude)
{
    const double nan = sdistNaN();
    switch (dist) {
    case SdistReport::UNIFORM: {
        const double width = p[1] - p[0];
        const double density = 1.0 / width;
        if (!(width > 0) || !std::isfinite(density) || !std::isnormal(density)) return nan;
        // A value outside has density 0.
        if (!(s.low >= p[0] && s.high <= p[1])) return -std::numeric_limits<double>::infinity();
        magnitude = s.n * std::fabs(std::log(density));
        return s.n * std::log(density);
    }
    case SdistReport::NORMAL: {
        const double mu = p[0], sigma = p[1];
        if (!std::isfinite(mu) || !(sigma > 0) || !std::isfinite(sigma)) return nan;
        const double lnDenominator = std::log(kSdistSqrtTwoPi * sigma);
        if (!sdistSafeLog(lnDenominator)) return nan;
        const double far = std::max(std::fabs(s.low - mu), std::fabs(s.high - mu));
        const double lowest = -far * far / (2 * sigma * sigma);
        if (!sdistSafeLog(lowest) || !sdistSafeLog(lowest - lnDenominator) || !sdistSafeLog(-lnDenominator))
            return nan;
        const double shift = s.centre - mu;
        const double squares = s.centredSquares + 2 * shift * s.centred + s.n * shift * shift;
        magnitude = std::fabs(squares) / (2 * sigma * sigma) + s.n * std::fabs(lnDenominator);
        return -squares / (2 * sigma * sigma) - s.n * lnDenominator;
    }
    case SdistReport::EXPONENTIAL: {
        const double b = p[0];
        if (!(b > 0) || !std::isfinite(b) || s.low < 0) return nan;
        const double lnB = std::log(b);
        if (!sdistSafeLog(lnB) || !sdistSafeLog(-s.high / b) || !sdistSafeLog(-s.high / b - lnB) ||
            !sdistSafeLog(-s.low / b - lnB))
            return nan;
        magnitude = s.sum / b + s.n * std::fabs(lnB);
        return -s.sum / b - s.n * lnB;
    }
    case SdistReport::GAMMA:
    case SdistReport::CHI_SQUARE: {
        const bool chi = dist == SdistReport::CHI_SQUARE;
        const double k = chi ? p[0] / 2 : p[0];
        const double theta = chi ? 2.0 : p[1];
        if (!(k > 0) || !std::isfinite(k) || !(theta > 0) || !std::isfinite(theta) || s.low < 0) return nan;
        // The denominator as the density computes it.
        const double gamma = SdistReport::GammaFunc(k);
        const double power = std::pow(theta, k);
        const double denominator = chi ? gamma * power : power * gamma;
        if (!std::isnormal(gamma) || !std::isnormal(power) || !std::isnormal(denominator) || gamma < 0) return nan;
        const double lnDenominator = std::log(denominator);
        if (!sdistSafeLog(lnDenominator)) return nan;
        double result = 0;
        if (s.positiveCount > 0) {
            const double lo = s.positiveLow, hi = s.high;
            for (const double x : {lo, hi}) {
                const double a = (k - 1) * std::log(x), b = -x / theta;
                if (!sdistSafeLog(a) || !sdistSafeLog(b) || !sdistSafeLog(a + b) || !sdistSafeLog(a + b - lnDenominator))
                    return nan;
            }
            const double turn = (k - 1) * theta;
            if (turn > lo && turn < hi) {
                const double ab = (k - 1) * std::log(turn) - turn / theta;
                if (!sdistSafeLog(ab) || !sdistSafeLog(ab - lnDenominator)) return nan;
            }
            result = (k - 1) * s.positiveLogs - s.positiveSum / theta - s.positiveCount * lnDenominator;
            magnitude = std::fabs(k - 1) * s.positiveAbsLogs + s.positiveSum / theta +
                        s.positiveCount * std::fabs(lnDenominator);
        }
        // Zeros as the density gives them (0, a number or infinite).
        if (s.zeros > 0) {
            const double atZero = std::log(SdistReport::Pdf(dist, 0.0, p));
            result += s.zeros * atZero;
            magnitude += s.zeros * std::fabs(atZero);
        }
        return result;
    }
    case SdistReport::BETA: {
        const double alpha = p[0], beta = p[1];
        if (!(alpha > 0) || !(beta > 0) || !std::isfinite(alpha) || !std::isfinite(beta) || s.low < 0 || s.high > 1)
            return nan;
        const double gammaSum = SdistReport::GammaFunc(alpha + beta);
        const double gammaAlpha = SdistReport::GammaFunc(alpha), gammaBeta = SdistReport::GammaFunc(beta);
        const double product = gammaAlpha * gammaBeta;
        const double constant = gammaSum / product;
        if (!std::isnormal(gammaSum) || !std::isnormal(gammaAlpha) || !std::isnormal(gammaBeta) ||
            !std::isnormal(product) || !std::isnormal(constant) || constant < 0)
            return nan;
        const double lnConstant = std::log(constant);
        if (!sdistSafeLog(lnConstant)) return nan;
        double result = 0;
        if (s.innerCount > 0) {
            const double lo = s.innerLow, hi = s.innerHigh;
            const auto safeAt = [&](double x, bool ends) {
                const double a = (alpha - 1) * std::log(x), b = (beta - 1) * std::log(1 - x);
                if (ends && (!sdistSafeLog(a) || !sdistSafeLog(b) || !sdistSafeLog(lnConstant + a))) return false;
                return sdistSafeLog(lnConstant + a + b);
            };
            if (!safeAt(lo, true) || !safeAt(hi, true)) return nan;
            const double turn = (alpha - 1) / (alpha + beta - 2);
            if (turn > lo && turn < hi && !safeAt(turn, false)) return nan;
            result = s.innerCount * lnConstant + (alpha - 1) * s.innerLogs + (beta - 1) * s.innerLogsOfRest;
            // Both sums of logarithms are not above 0.
            magnitude = s.innerCount * std::fabs(lnConstant) - std::fabs(alpha - 1) * s.innerLogs -
                        std::fabs(beta - 1) * s.innerLogsOfRest;
        }
        for (const double end : {0.0, 1.0}) {
            const double count = end == 0 ? s.zeros : s.ones;
            if (count == 0) continue;
            const double atEnd = std::log(SdistReport::Pdf(dist, end, p));
            result += count * atEnd;
            magnitude += count * std::fabs(atEnd);
        }
        return result;
    }
    default: return nan;
    }
}

// Whether the log-likelihood from the sums alone decides the candidate: it
// cannot beat `beat` by more than the sums and the pass over the values can
// differ by rounding (the sums' and the pass's own error bounds, n ulps of
// the sum of the terms' magnitudes, and a few ulps per term), or it is
// infinite (a density of 0 or an infinite one at a value). Then `value` is
// that log-likelihood; otherwise the pass over the values decides.
bool sdistLogLikelihoodFromSumsDecides(int dist, const double* parameters, const SdistSums& sums, double beat,
                                       double& value)
{
    if (!sums.usable || std::isnan(beat)) return false;
    double magnitude = 0;
    const double fromSums = sdistLogLikelihoodFromSums(dist, parameters, sums, magnitude);
    if (std::isinf(fromSums)) {
        value = fromSums;
        return true;
    }
    const double tolerance = std::numeric_limits<double>::epsilon() * (sums.n + 16) * (magnitude + sums.n);
    if (!std::isnan(fromSums) && std::isfinite(tolerance) && fromSums + tolerance < beat) {
        value = fromSums;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- the searches side by side

// A candidate from the parameters: p * (1 + u * T * scale) with the draw u,
// negated when it must be positive and is not.
double sdistPerturbWith(double p, double u, double T, bool positive, double scale)
{
    double candidate = p * (1 + u * T * scale);
    if (positive && candidate <= 0) candidate = -candidate;
    return candidate;
}

// The candidate of a step at temperature T: one draw a parameter, in the
// parameters' order; whole numbers rounded, 0 counting as 1.
template <class Draw>
void sdistCandidate(const double* parameters, int count, const bool* positive, double scale, bool wholeNumber,
                    double T, Draw draw, double* candidate)
{
    for (int j = 0; j < count; ++j) {
        candidate[j] = sdistPerturbWith(parameters[j], draw(), T, positive[j], scale);
        if (wholeNumber) {
            candidate[j] = std::trunc(std::fabs(candidate[j]) + 0.5);
            if (candidate[j] == 0) candidate[j] = 1;
        }
    }
}

// Whether a candidate's objective beats the best. A best that is not a
// number (a start that cannot be evaluated) is worse than any number, or
// the search could never leave it.
bool sdistBeats(double value, double best, bool larger)
{
    if (std::isnan(value)) return false;
    return std::isnan(best) || (larger ? value > best : value < best);
}

// The start of the maximum-likelihood and least-squared-error searches:
// the method-of-moments parameters, at least one degree of freedom.
void sdistMomentStart(const SdistReport::DistFitRet& result, int dist, double start[2])
{
    start[0] = result.parameters[SdistReport::MOM][dist][0];
    start[1] = result.parameters[SdistReport::MOM][dist][1];
    if (dist == SdistReport::CHI_SQUARE && start[0] < 1) start[0] = 1;
}

// What every search of one fit reads: the sorted values, the fixed points
// (k + 1)/n of the empirical distribution, the sums of the likelihoods and
// the beta ratio's logarithms of each value.
struct SdistFitData {
    explicit SdistFitData(const std::vector<double>& values) : sorted(values), sums(values), logs(sdistBetaLogs(values))
    {
        const double n = static_cast<double>(values.size());
        steps.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) steps[i] = static_cast<double>(i + 1) / n;
    }
    const std::vector<double>& sorted;
    const SdistSums sums;
    const SdistBetaLogs logs;
    std::vector<double> steps;
};

// One pass of a search over the sorted values: the terms of a candidate,
// which any thread may compute a chunk at a time, added by one thread at a
// time in the values' order, as one thread adds them. A squared error (its
// terms are not below 0) ends at the first partial sum that reaches the
// best so far: the candidate cannot beat it. The bookkeeping below `sum`
// belongs to the schedule and is read and written under its lock.
struct SdistPass {
    // The terms of values [i, j) into out[0 ..].
    std::function<void(std::size_t, std::size_t, double*)> fill;
    bool stops = false;
    double beat = 0;
    double sum = 0;

    // Adds terms in order; false once the sum ends.
    bool add(const double* terms, std::size_t count)
    {
        for (std::size_t k = 0; k < count; ++k) {
            sum += terms[k];
            if (stops && sum >= beat) return false;
        }
        return true;
    }

    struct Chunk {
        std::size_t begin, end;
        bool computed;
    };
    std::vector<Chunk> chunks;  // claimed, in the values' order
    std::size_t claimed = 0;    // values claimed
    std::size_t added = 0;      // chunks added to the sum
    int computing = 0;          // threads computing a chunk
    bool summing = false;       // a thread adds (or computes and adds) chunk `added`
    bool ended = false;         // summed to the end, or stopped
    // Set once the pass has ended: a chunk being computed is not needed.
    std::atomic<bool> abandoned{false};
};

// The relative cost of one step of a search on 10^5 values gamma-like in
// (0, 1), one thread: what the schedule gives threads by. Only the speed
// depends on it.
double sdistStepCost(int method, int dist)
{
    static const double costs[3][SdistReport::DistCount] = {
        // uniform, normal, exponential, gamma, chi-square (whole degrees, seen before), beta
        {0.01, 0.6, 0.9, 1.2, 0.01, 1.2},  // maximum likelihood: passes only for candidates near the best
        {0.5, 3.1, 2.0, 6.4, 0.01, 7.9},   // least squared error
        {0.01, 0.01, 0.01, 0.03, 0.01, 0.05},  // least Kolmogorov-Smirnov: a few values each
    };
    return costs[method - SdistReport::MLE][dist];
}

// One search: its steps (SearchAgainstBest's, with draws taken beforehand)
// run by one thread at a time; a step whose objective needs a pass over the
// values hands the pass to the schedule and goes on once it has ended.
class SdistSearch {
public:
    // `draws`: its (SearchSteps - 1) * parameter-count draws, in order.
    SdistSearch(const SdistFitData& data, SdistReport::DistFitRet& result, int method, int dist,
                const double* draws)
        : data_(data), result_(result), method_(method), dist_(dist), count_(sdistParameterCount(dist)),
          draws_(draws)
    {
        sdistPositive(dist, positive_);
        const double s = result.stddev;
        const bool chiStepBySd =
            dist == SdistReport::CHI_SQUARE && (method == SdistReport::MLE || method == SdistReport::LSE);
        scale_ = chiStepBySd ? s : s * s;
        whole_ = dist == SdistReport::CHI_SQUARE;
        larger_ = method == SdistReport::MLE;
    }

    int method() const { return method_; }
    double work() const { return (SdistReport::SearchSteps - step_) * sdistStepCost(method_, dist_); }

    // Runs steps until one needs a pass (true: `pass` is set up, `terms`
    // sized for it) or the search has ended (false: its parameters, and for
    // the least Kolmogorov-Smirnov search its statistic, are stored).
    bool advance(SdistPass& pass)
    {
        for (;;) {
            double value = 0;
            if (waiting_) {
                waiting_ = false;
                value = pass.sum;
                if (whole_) seen_.emplace(point()[0], value);
            } else {
                if (step_ == 0) {
                    start();
                } else {
                    double T = 0;
                    SdistReport::Cool(T, step_, SdistReport::SearchSteps);
                    const double* draw = draws_ + static_cast<std::size_t>(step_ - 1) * count_;
                    sdistCandidate(parameters_, count_, positive_, scale_, whole_, T, [&draw] { return *draw++; },
                                   candidate_);
                }
                const double* p = point();
                const auto known = whole_ ? seen_.find(p[0]) : seen_.end();
                if (known != seen_.end()) {
                    value = known->second;
                } else {
                    if (!begin(p, best_, value, pass)) {
                        waiting_ = true;
                        return true;
                    }
                    if (whole_) seen_.emplace(p[0], value);
                }
            }
            if (step_ == 0) {
                best_ = value;
            } else if (sdistBeats(value, best_, larger_)) {
                best_ = value;
                for (int j = 0; j < count_; ++j) parameters_[j] = candidate_[j];
            }
            if (++step_ == SdistReport::SearchSteps) {
                result_.parameters[method_][dist_][0] = parameters_[0];
                result_.parameters[method_][dist_][1] = parameters_[1];
                if (method_ == SdistReport::LKS) result_.statistic[SdistReport::LKS][dist_] = best_;
                return false;
            }
        }
    }

private:
    const double* point() const { return step_ == 0 ? parameters_ : candidate_; }

    void start()
    {
        if (method_ == SdistReport::LKS) {
            parameters_[0] = result_.parameters[SdistReport::LSE][dist_][0];
            parameters_[1] = result_.parameters[SdistReport::LSE][dist_][1];
        } else {
            sdistMomentStart(result_, dist_, parameters_);
        }
        candidate_[0] = parameters_[0];
        candidate_[1] = parameters_[1];
    }

    // The objective of p against the best `beat` (not a number before any):
    // true with the value, or false with the pass that gives it.
    bool begin(const double* p, double beat, double& value, SdistPass& pass)
    {
        const std::vector<double>& sorted = data_.sorted;
        if (method_ == SdistReport::LKS) {
            value = sdistKsDistance(dist_, p, sorted, dist_ == SdistReport::BETA ? &data_.logs : nullptr, 1, beat,
                                    &hint_);
            return true;
        }
        pass.sum = 0;
        if (method_ == SdistReport::MLE) {
            if (sdistLogLikelihoodFromSumsDecides(dist_, p, data_.sums, beat, value)) return true;
            pdf_.emplace(dist_, p);
            pass.stops = false;
            pass.beat = 0;
            pass.fill = [this](std::size_t i, std::size_t j, double* out) {
                const std::vector<double>& x = data_.sorted;
                SdistLastValue last;
                for (; i < j; ++i) *out++ = std::log(last(x[i], [this](double v) { return pdf_->evaluate(v); }));
            };
        } else {
            cdf_.emplace(dist_, p, dist_ == SdistReport::BETA ? &data_.logs : nullptr);
            pass.stops = true;
            pass.beat = beat;
            pass.fill = [this](std::size_t i, std::size_t j, double* out) {
                cdf_->evaluateMany(data_.sorted, i, j, out);
                const double* steps = data_.steps.data();
                for (; i < j; ++i, ++out) {
                    const double d = *out - steps[i];
                    *out = d * d;
                }
            };
        }
        if (!sorted.empty()) return false;
        // No values: the empty sum.
        value = 0;
        return true;
    }

    const SdistFitData& data_;
    SdistReport::DistFitRet& result_;
    const int method_, dist_, count_;
    const double* const draws_;
    bool positive_[2] = {false, false};
    double scale_ = 0;
    bool whole_ = false, larger_ = false;
    double parameters_[2] = {0, 0};
    double candidate_[2] = {0, 0};
    double best_ = std::numeric_limits<double>::quiet_NaN();
    int step_ = 0;
    bool waiting_ = false;
    // Whole degrees of freedom repeat: a candidate seen before gets the
    // value it got then. That value was the objective, or one that did not
    // beat the best of the time, which the best has only moved away from.
    std::map<double, double> seen_;
    // Where the last least Kolmogorov-Smirnov winner had its largest term.
    std::size_t hint_ = 0;
    std::optional<SdistCdfAt> cdf_;
    std::optional<SdistPdfAt> pdf_;
};

// Searches run one after another (least squared error, then the least
// Kolmogorov-Smirnov search that starts from its result), with the pass
// the one under way needs.
struct SdistTask {
    enum State { Ready, Advancing, Open, Ended };
    std::vector<std::unique_ptr<SdistSearch> > searches;
    std::size_t current = 0;
    State state = Ready;
    SdistPass pass;
    std::vector<double> terms;
    // The work left, as the schedule last saw it (it reads it under its
    // lock while another thread may advance the task).
    double work = 0;

    double workLeft() const
    {
        double w = 0;
        for (std::size_t s = current; s < searches.size(); ++s) w += searches[s]->work();
        return w;
    }
    // Advances the searches in turn: true with a pass to run.
    bool advance()
    {
        while (current < searches.size()) {
            if (searches[current]->advance(pass)) return true;
            ++current;
        }
        return false;
    }
};

// The tasks of a fit on `threads` threads, the calling one included. A
// task's steps run on one thread at a time; its passes are cut into chunks
// of at most `block` values that any thread computes, and one thread at a
// time adds the computed chunks in the values' order (the one that computes
// the next chunk to add adds it as it goes, stopping where the sum ends).
// So every objective, and every search, is the same bit for bit whatever
// the threads, and a task alone on a thread does the work of one thread. A
// thread takes, in this order: a task to advance, the largest first; a
// chunk of a pass no thread is on, the largest task first; a chunk of the
// pass whose task has the most work left for each thread on it. Chunks
// shrink towards the end of a pass so that threads on it end together.
// Threads with nothing to take sleep until a pass opens or a task ends.
class SdistSchedule {
public:
    SdistSchedule(std::vector<std::unique_ptr<SdistTask> >& tasks, std::size_t count,
                  const SdistReport::PassSharing& sharing)
        : tasks_(tasks), count_(count), block_(std::max<std::size_t>(sharing.block, 1)),
          least_(std::max<std::size_t>(block_ / 16, 1)), threads_(std::max(sharing.threads, 1))
    {
        for (const auto& task : tasks_) {
            bool passes = false;
            for (const auto& search : task->searches) {
                ++left_[search->method() - SdistReport::MLE];
                passes = passes || search->method() != SdistReport::LKS;
            }
            if (passes) {
                task->terms.resize(count_);
                // Chunks hold at least `least_` values but the last: claiming
                // one never allocates.
                task->pass.chunks.reserve(count_ / least_ + 1);
            }
            task->work = task->workLeft();
        }
        open_ = tasks_.size();
    }

    // Runs every task to its end; `ended(method)` is called on the calling
    // thread once every search of maximum likelihood, then once every
    // search of least squared error, has ended. Throws the first failure
    // (of a thread's work or of `ended`) once no thread works any more.
    void run(const std::function<void(int)>& ended)
    {
        ended_ = &ended;
        PUThreadGroup<Worker> workers;
        const int threads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads_),
                                                                    std::max<std::size_t>(tasks_.size(), 1) *
                                                                        std::max<std::size_t>(count_ / least_, 1)));
        try {
            for (int i = 1; i < threads; ++i) {
                Worker* worker = workers.add(new Worker(this));
                try {
                    worker->run();
                } catch (const std::system_error&) {
                    // A thread the system refuses: the others do its share.
                    worker->setDone();
                }
            }
        } catch (...) {
            // The workers already started stop at once; the failure is
            // thrown once they have.
            Lock lock(mutex_);
            fail(std::current_exception());
        }
        work(true);
        for (Worker* worker : workers) worker->join();
        if (failed_) std::rethrow_exception(error_);
    }

private:
    class Worker : public PUThread {
    public:
        explicit Worker(SdistSchedule* owner) : owner_(owner) {}
        void execute() override { owner_->work(false); }

    private:
        SdistSchedule* owner_;
    };

    using Lock = std::unique_lock<std::mutex>;

    // Whatever escapes the loop (memory, the system's locks) fails the fit
    // rather than ending a worker silently.
    void work(bool calling)
    {
        Lock lock(mutex_, std::defer_lock);
        try {
            lock.lock();
            loop(lock, calling);
        } catch (...) {
            if (!lock.owns_lock()) lock.lock();
            fail(std::current_exception());
        }
    }

    void loop(Lock& lock, bool calling)
    {
        for (;;) {
            if (calling) announce(lock);
            if (failed_ || open_ == 0) break;
            if (SdistTask* task = readyTask()) {
                advance(lock, *task);
                continue;
            }
            SdistTask* task = nullptr;
            std::size_t chunk = 0;
            if (claim(task, chunk)) {
                compute(lock, *task, chunk);
                continue;
            }
            ++sleeping_;
            wake_.wait(lock);
            --sleeping_;
        }
        if (calling) announce(lock);
    }

    // The calling thread says which methods have ended, in order.
    void announce(Lock& lock)
    {
        while (said_ < 2 && left_[said_] == 0 && !failed_) {
            const int method = SdistReport::MLE + said_++;
            lock.unlock();
            try {
                (*ended_)(method);
            } catch (...) {
                lock.lock();
                fail(std::current_exception());
                return;
            }
            lock.lock();
        }
    }

    SdistTask* readyTask() const
    {
        SdistTask* best = nullptr;
        double most = -1;
        for (const auto& task : tasks_) {
            if (task->state != SdistTask::Ready) continue;
            const double w = task->work;
            if (w > most) {
                most = w;
                best = task.get();
            }
        }
        return best;
    }

    void advance(Lock& lock, SdistTask& task)
    {
        task.state = SdistTask::Advancing;
        const std::size_t searchBefore = task.current;
        lock.unlock();
        bool pass = false;
        std::exception_ptr error;
        try {
            pass = task.advance();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        const bool ok = error == nullptr;
        if (!ok) fail(error);
        for (std::size_t s = searchBefore; s < task.current; ++s) methodSearchEnded(task.searches[s]->method());
        task.work = task.workLeft();
        if (!ok) {
            task.state = SdistTask::Ended;
            return;
        }
        if (pass) {
            SdistPass& p = task.pass;
            p.chunks.clear();
            p.claimed = p.added = 0;
            p.computing = 0;
            p.summing = p.ended = false;
            p.abandoned.store(false, std::memory_order_relaxed);
            task.state = SdistTask::Open;
            if (sleeping_ > 0) wake_.notify_all();
        } else {
            for (std::size_t s = task.current; s < task.searches.size(); ++s)
                methodSearchEnded(task.searches[s]->method());
            task.state = SdistTask::Ended;
            --open_;
            wake_.notify_all();
        }
    }

    // The calling thread, if asleep, is woken to say that a method has ended.
    void methodSearchEnded(int method)
    {
        if (--left_[method - SdistReport::MLE] == 0 && sleeping_ > 0) wake_.notify_all();
    }

    // The next chunk to compute, by the order of the class comment.
    bool claim(SdistTask*& chosen, std::size_t& chunk)
    {
        chosen = nullptr;
        bool chosenIdle = false;
        double chosenKey = -1;
        for (const auto& task : tasks_) {
            const SdistPass& p = task->pass;
            if (task->state != SdistTask::Open || p.ended || p.claimed >= count_) continue;
            const int busy = p.computing + (p.summing ? 1 : 0);
            const bool idle = busy == 0;
            const double key = task->work / (busy + 1);
            if ((idle && !chosenIdle) || (idle == chosenIdle && key > chosenKey)) {
                chosen = task.get();
                chosenIdle = idle;
                chosenKey = key;
            }
        }
        if (chosen == nullptr) return false;
        SdistPass& p = chosen->pass;
        const std::size_t left = count_ - p.claimed;
        const int busy = p.computing + (p.summing ? 1 : 0);
        const std::size_t size =
            std::min(left, std::max(least_, std::min(block_, left / (2 * static_cast<std::size_t>(busy + 1)))));
        chunk = p.chunks.size();
        p.chunks.push_back(SdistPass::Chunk{p.claimed, p.claimed + size, false});
        p.claimed += size;
        ++p.computing;
        // The next chunk to add: this thread adds it as it computes it.
        if (chunk == p.added) p.summing = true;
        return true;
    }

    void compute(Lock& lock, SdistTask& task, std::size_t chunk)
    {
        SdistPass& p = task.pass;
        const SdistPass::Chunk c = p.chunks[chunk];
        const bool adding = chunk == p.added;
        lock.unlock();
        bool more = true;
        std::exception_ptr error;
        try {
            double* terms = task.terms.data();
            // Small pieces when adding (little is computed past where the
            // sum ends), larger ones otherwise, each after a look at
            // whether the pass has ended.
            const std::size_t piece = adding ? 16 : 128;
            for (std::size_t i = c.begin; i < c.end && more; i += piece) {
                const std::size_t j = std::min(c.end, i + piece);
                if (!adding && p.abandoned.load(std::memory_order_relaxed)) break;
                p.fill(i, j, terms + i);
                if (adding) more = p.add(terms + i, j - i);
            }
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        --p.computing;
        if (error != nullptr) {
            fail(error);
            if (adding) p.summing = false;
            endPass(p);
            return;
        }
        if (adding) {
            ++p.added;
            if (!more) endPass(p);
        } else {
            p.chunks[chunk].computed = true;
        }
        if (p.added == p.chunks.size() && p.claimed == count_) endPass(p);
        // Add the chunks computed in order after the last one added.
        bool summer = adding;
        if (!summer && !p.summing && !p.ended && p.added < p.chunks.size() && p.chunks[p.added].computed) {
            p.summing = true;
            summer = true;
        }
        if (summer) {
            while (!p.ended && p.added < p.chunks.size() && p.chunks[p.added].computed) {
                const SdistPass::Chunk next = p.chunks[p.added];
                lock.unlock();
                const bool goOn = p.add(task.terms.data() + next.begin, next.end - next.begin);
                lock.lock();
                ++p.added;
                if (!goOn || (p.added == p.chunks.size() && p.claimed == count_)) endPass(p);
            }
            p.summing = false;
        }
        if (p.ended && p.computing == 0 && !p.summing && task.state == SdistTask::Open) task.state = SdistTask::Ready;
    }

    static void endPass(SdistPass& p)
    {
        p.ended = true;
        p.abandoned.store(true, std::memory_order_relaxed);
    }

    // The first failure is thrown, as it is, by run().
    void fail(const std::exception_ptr& error)
    {
        if (!failed_) {
            failed_ = true;
            error_ = error;
        }
        wake_.notify_all();
    }

    std::vector<std::unique_ptr<SdistTask> >& tasks_;
    const std::size_t count_, block_, least_;
    const int threads_;
    const std::function<void(int)>* ended_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    int sleeping_ = 0;
    std::size_t open_ = 0;
    // Searches not ended, of maximum likelihood, least squared error and
    // least Kolmogorov-Smirnov; methods said ended.
    int left_[3] = {0, 0, 0};
    int said_ = 0;
    bool failed_ = false;
    std::exception_ptr error_;
};

// The searches of the methods asked for, with their draws taken now in the
// order one thread takes them (maximum likelihood, then least squared error,
// each on the distributions that apply, then least Kolmogorov-Smirnov on
// all six): a search takes one draw per parameter at each of its steps
// whatever its objective gives, so every search gets the numbers it would
// get alone. A least Kolmogorov-Smirnov search follows the least squared
// error search it starts from in one task; the others are tasks of their own.
void sdistRunSearches(const std::vector<double>& sorted, SdistReport::DistFitRet& result,
                      const SdistReport::PassSharing& sharing, bool mle, bool lse, bool lks,
                      const std::function<void(int)>& ended)
{
    using R = SdistReport;
    struct Planned {
        int method, dist;
        std::size_t draws;
    };
    std::vector<Planned> planned;
    std::size_t draws = 0;
    const auto plan = [&](int method, std::initializer_list<int> order, bool all) {
        for (const int dist : order) {
            if (!all && !result.applies(dist)) continue;
            planned.push_back(Planned{method, dist, draws});
            draws += static_cast<std::size_t>(R::SearchSteps - 1) * sdistParameterCount(dist);
        }
    };
    if (mle) plan(R::MLE, {R::UNIFORM, R::NORMAL, R::EXPONENTIAL, R::GAMMA, R::CHI_SQUARE, R::BETA}, false);
    if (lse) plan(R::LSE, {R::NORMAL, R::UNIFORM, R::EXPONENTIAL, R::GAMMA, R::CHI_SQUARE, R::BETA}, false);
    if (lks) plan(R::LKS, {R::UNIFORM, R::NORMAL, R::GAMMA, R::EXPONENTIAL, R::CHI_SQUARE, R::BETA}, true);
    std::vector<double> u(draws);
    for (double& v : u) v = R::GetRandom();

    const SdistFitData data(sorted);
    std::vector<std::unique_ptr<SdistTask> > tasks;
    SdistTask* lsesTask[R::DistCount] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (const Planned& p : planned) {
        std::unique_ptr<SdistSearch> search(new SdistSearch(data, result, p.method, p.dist, u.data() + p.draws));
        if (p.method == R::LKS && lsesTask[p.dist] != nullptr) {
            lsesTask[p.dist]->searches.push_back(std::move(search));
            continue;
        }
        tasks.emplace_back(new SdistTask());
        tasks.back()->searches.push_back(std::move(search));
        if (p.method == R::LSE) lsesTask[p.dist] = tasks.back().get();
    }
    SdistSchedule schedule(tasks, sorted.size(), sharing);
    schedule.run(ended);
}


}  // namespace

// ---------------------------------------------------------------- fit result

void CReportStatisticalDistribution::DistFitRet::reset()
{
    hasNegative = false;
    inUnitInterval = false;
    mean = stddev = variance = minimum = maximum = 0;
    parameters.assign(MethodCount, std::vector<std::vector<double> >(DistCount, std::vector<double>(2, 0.0)));
    statistic.assign(MethodCount, std::vector<double>(DistCount, 0.0));
}

bool CReportStatisticalDistribution::DistFitRet::applies(int dist) const
{
    switch (dist) {
    case UNIFORM:
    case NORMAL: return true;
    case EXPONENTIAL:
    case GAMMA:
    case CHI_SQUARE: return !hasNegative;
    case BETA: return inUnitInterval;
    default: return false;
    }
}

// ---------------------------------------------------------------- names

std::string CReportStatisticalDistribution::GetDistName(int dist)
{
    switch (dist) {
    case UNIFORM: return "Uniform";
    case NORMAL: return "Normal";
    case EXPONENTIAL: return "Exponential";
    case GAMMA: return "Gamma";
    case CHI_SQUARE: return "Chi Squared";
    case BETA: return "Beta";
    default: return std::string();
    }
}

std::string CReportStatisticalDistribution::GetMethodName(int method)
{
    switch (method) {
    case MOM: return "Method of Moments";
    case MLE: return "Maximum Likelihood Estimation";
    case LSE: return "Least Squared Error";
    case LKS: return "Least Kolmogrov-Smirnov Test";
    default: return std::string();
    }
}

// ---------------------------------------------------------------- densities and distribution functions

double CReportStatisticalDistribution::GammaFunc(double x) { return kvr::random::gamma_x(&x); }

double CReportStatisticalDistribution::VectorSum(const std::vector<float>& values)
{
    double sum = 0;
    for (const float v : values) sum += static_cast<double>(v);
    return sum;
}

double CReportStatisticalDistribution::UniformPDF(double x, double a, double b)
{
    // Outside the interval the density is 0, so such a candidate's
    // likelihood never wins.
    if (!(x >= a && x <= b)) return 0;
    return 1.0 / (b - a);
}

double CReportStatisticalDistribution::NormalPDF(double x, double mu, double sigma)
{
    return std::pow(kSdistE, -(x - mu) * (x - mu) / (2 * sigma * sigma)) / (kSdistSqrtTwoPi * sigma);
}

double CReportStatisticalDistribution::ExponentialPDF(double x, double b) { return std::pow(kSdistE, -x / b) / b; }

double CReportStatisticalDistribution::GammaPDF(double x, double k, double theta)
{
    return std::pow(x, k - 1) * std::pow(kSdistE, -x / theta) / (std::pow(theta, k) * GammaFunc(k));
}

double CReportStatisticalDistribution::ChiSqPDF(double x, double k)
{
    return std::pow(x, k / 2 - 1) * std::pow(kSdistE, -x / 2) / (GammaFunc(k / 2) * std::pow(2.0, k / 2));
}

double CReportStatisticalDistribution::BetaPDF(double x, double alpha, double beta)
{
    return GammaFunc(alpha + beta) / (GammaFunc(alpha) * GammaFunc(beta)) * std::pow(x, alpha - 1) *
           std::pow(1 - x, beta - 1);
}

double CReportStatisticalDistribution::UniformCDF(double x, double a, double b)
{
    if (x <= a) return 0;
    if (x < b) return (x - a) / (b - a);
    return 1;
}

double CReportStatisticalDistribution::ExponentialCDF(double x, double b) { return 1 - std::pow(kSdistE, -x / b); }

double CReportStatisticalDistribution::NormalCDF(double x, double mu, double sigma)
{
    int which = 1;
    int status = 0;
    double p = 0, q = 0, bound = 0;
    kvr::random::cdfnor(&which, &p, &q, &x, &mu, &sigma, &status, &bound);
    return sdistTail(status, p);
}

double CReportStatisticalDistribution::GammaCDF(double x, double k, double theta)
{
    int which = 1;
    int status = 0;
    double p = 0, q = 0, bound = 0;
    // The routine takes a rate.
    double rate = 1 / theta;
    kvr::random::cdfgam(&which, &p, &q, &x, &k, &rate, &status, &bound);
    return sdistTail(status, p);
}

double CReportStatisticalDistribution::ChiSqCDF(double x, double k)
{
    int which = 1;
    int status = 0;
    double p = 0, q = 0, bound = 0;
    kvr::random::cdfchi(&which, &p, &q, &x, &k, &status, &bound);
    return sdistTail(status, p);
}

double CReportStatisticalDistribution::BetaCDF(double x, double alpha, double beta)
{
    int which = 1;
    int status = 0;
    double p = 0, q = 0, bound = 0;
    double y = 1 - x;
    kvr::random::cdfbet(&which, &p, &q, &x, &y, &alpha, &beta, &status, &bound);
    return sdistTail(status, p);
}

double CReportStatisticalDistribution::Pdf(int dist, double x, const double* p)
{
    switch (dist) {
    case UNIFORM: return UniformPDF(x, p[0], p[1]);
    case NORMAL: return NormalPDF(x, p[0], p[1]);
    case EXPONENTIAL: return ExponentialPDF(x, p[0]);
    case GAMMA: return GammaPDF(x, p[0], p[1]);
    case CHI_SQUARE: return ChiSqPDF(x, p[0]);
    case BETA: return BetaPDF(x, p[0], p[1]);
    default: return sdistNaN();
    }
}

double CReportStatisticalDistribution::Cdf(int dist, double x, const double* p)
{
    switch (dist) {
    case UNIFORM: return UniformCDF(x, p[0], p[1]);
    case NORMAL: return NormalCDF(x, p[0], p[1]);
    case EXPONENTIAL: return ExponentialCDF(x, p[0]);
    case GAMMA: return GammaCDF(x, p[0], p[1]);
    case CHI_SQUARE: return ChiSqCDF(x, p[0]);
    case BETA: return BetaCDF(x, p[0], p[1]);
    default: return sdistNaN();
    }
}

// ---------------------------------------------------------------- the search

void CReportStatisticalDistribution::Cool(double& T, int i, int n)
{
    T = std::pow(kSdistE, static_cast<double>(i) / ((n - 1) * -0.109));
}

double CReportStatisticalDistribution::GetRandom() { return 2 * (CRandomInit::Rand() - 0.5); }

double CReportStatisticalDistribution::Perturb(double p, double T, bool positive, double scale)
{
    return sdistPerturbWith(p, GetRandom(), T, positive, scale);
}

double CReportStatisticalDistribution::Search(double* parameters, int count, const bool* positive, double scale,
                                              bool wholeNumber, bool larger,
                                              const std::function<double(const double*)>& objective)
{
    return SearchAgainstBest(parameters, count, positive, scale, wholeNumber, larger,
                             [&objective](const double* p, double) { return objective(p); });
}

double CReportStatisticalDistribution::SearchAgainstBest(double* parameters, int count, const bool* positive,
                                                         double scale, bool wholeNumber, bool larger,
                                                         const std::function<double(const double*, double)>& objective)
{
    double best = objective(parameters, sdistNaN());
    double candidate[2] = {parameters[0], parameters[1]};
    for (int i = 1; i < SearchSteps; ++i) {
        double T = 0;
        Cool(T, i, SearchSteps);
        sdistCandidate(parameters, count, positive, scale, wholeNumber, T, [] { return GetRandom(); }, candidate);
        const double value = objective(candidate, best);
        if (!sdistBeats(value, best, larger)) continue;
        best = value;
        for (int j = 0; j < count; ++j) parameters[j] = candidate[j];
    }
    return best;
}

// ---------------------------------------------------------------- the methods

void CReportStatisticalDistribution::CheckVec(const std::vector<float>& input, std::vector<double>& sorted,
                                              DistFitRet& result)
{
    sorted.clear();
    if (input.empty()) return;
    for (const float v : input) sorted.push_back(static_cast<double>(v));
    std::sort(sorted.begin(), sorted.end());
    const double n = static_cast<double>(input.size());
    result.mean = VectorSum(input) / n;
    double squares = 0;
    for (const float v : input) squares += (result.mean - v) * (result.mean - v);
    result.variance = squares / (n - 1);
    result.stddev = std::sqrt(result.variance);
    result.minimum = sorted.front();
    result.maximum = sorted.back();
    result.hasNegative = result.minimum < 0;
    result.inUnitInterval = result.minimum >= 0 && result.maximum <= 1;
}

void CReportStatisticalDistribution::AssignMM(std::vector<double>&, DistFitRet& result)
{
    const double m = result.mean;
    const double v = result.variance;
    auto& p = result.parameters[MOM];
    p[UNIFORM][0] = m - std::sqrt(3 * v);
    p[UNIFORM][1] = m + std::sqrt(3 * v);
    p[NORMAL][0] = m;
    p[NORMAL][1] = std::sqrt(v);
    if (!result.hasNegative) {
        // The exponential's parameter is its mean (the scale the density
        // and distribution functions read).
        p[EXPONENTIAL][0] = m;
        p[GAMMA][0] = m * m / v;
        p[GAMMA][1] = v / m;
        int k = static_cast<int>(m + 0.5);
        if (k <= 0) k = 1;
        p[CHI_SQUARE][0] = k;
    }
    if (result.inUnitInterval) {
        const double common = m * (1 - m) / v - 1;
        p[BETA][0] = m * common;
        p[BETA][1] = (1 - m) * common;
    }
}

CReportStatisticalDistribution::PassSharing CReportStatisticalDistribution::DefaultSharing()
{
    return PassSharing{kvr::parallel::cappedThreadCount(-1), 4096};
}

void CReportStatisticalDistribution::AssignMLE(std::vector<double>& sorted, DistFitRet& result)
{
    AssignMLE(sorted, result, PassSharing{1, 4096});
}

void CReportStatisticalDistribution::AssignMLE(std::vector<double>& sorted, DistFitRet& result,
                                               const PassSharing& sharing)
{
    sdistRunSearches(sorted, result, sharing, true, false, false, [](int) {});
}

void CReportStatisticalDistribution::AssignLSE(std::vector<double>& sorted, DistFitRet& result)
{
    AssignLSE(sorted, result, PassSharing{1, 4096});
}

void CReportStatisticalDistribution::AssignLSE(std::vector<double>& sorted, DistFitRet& result,
                                               const PassSharing& sharing)
{
    sdistRunSearches(sorted, result, sharing, false, true, false, [](int) {});
}

void CReportStatisticalDistribution::AssignLKS(std::vector<double>& sorted, DistFitRet& result)
{
    // The beta is searched whatever the values (outside [0, 1] its
    // distribution function refuses them before a logarithm is read).
    sdistRunSearches(sorted, result, PassSharing{1, 4096}, false, false, true, [](int) {});
}

void CReportStatisticalDistribution::AssignKS(std::vector<double>& sorted, DistFitRet& result)
{
    const SdistBetaLogs logs = result.applies(BETA) ? sdistBetaLogs(sorted) : SdistBetaLogs();
    for (const int method : {MOM, MLE, LSE}) {
        for (int dist = 0; dist < DistCount; ++dist) {
            if (sorted.empty()) {
                result.statistic[method][dist] = 0;
            } else if (!result.applies(dist)) {
                result.statistic[method][dist] = 1;
            } else {
                result.statistic[method][dist] =
                    sdistKsDistance(dist, result.parameters[method][dist].data(), sorted,
                                    dist == BETA ? &logs : nullptr, 0, std::numeric_limits<double>::infinity(),
                                    nullptr);
            }
        }
    }
}

void CReportStatisticalDistribution::DoDistFit(std::vector<float>& input, DistFitRet& result)
{
    DoDistFit(input, result, DefaultSharing());
}

void CReportStatisticalDistribution::DoDistFit(std::vector<float>& input, DistFitRet& result,
                                               const PassSharing& sharing)
{
    std::vector<double> sorted;
    CheckVec(input, sorted, result);
    // Without values there is nothing to fit: every figure keeps its value.
    if (sorted.empty()) return;
    progress("Computing Method of Moments...", 10);
    AssignMM(sorted, result);
    progress("Computing Method of Maximum Likelihood...", 30);
    // The three searching methods at once, their searches independent of
    // one another but for each least Kolmogorov-Smirnov search's start;
    // progress follows the methods as they end, in order.
    sdistRunSearches(sorted, result, sharing, true, true, true, [this](int method) {
        if (method == MLE) progress("Computing Method of Least Squared Error...", 50);
        if (method == LSE) progress("Computing Least Kolmogrov-Smirnov Test...", 70);
    });
    AssignKS(sorted, result);
}

// ---------------------------------------------------------------- the report

CReportStatisticalDistribution::CReportStatisticalDistribution(const CMeasureScript& measureScript_,
                                                               const CVelkScript& velkScript_)
    : CReport(measureScript_, velkScript_)
{
}

CReportStatisticalDistribution::~CReportStatisticalDistribution() = default;

void CReportStatisticalDistribution::parseParameters()
{
    measureId = kvr::xml::Attribute(getParameter("measure", true), "id", true);
    graph = velk::xml::parseMatrix(getParameter("graph", true));
    distributions.clear();
    const TiXmlElement* list = getParameter("distributions", false);
    if (list == nullptr) return;
    static const std::pair<const char*, ContDists> kinds[] = {{"uniform", UNIFORM}, {"normal", NORMAL},
                                                              {"exponential", EXPONENTIAL}, {"gamma", GAMMA},
                                                              {"chiSquare", CHI_SQUARE}, {"beta", BETA}};
    for (const TiXmlElement* child = list->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string name = child->Value() != nullptr ? child->Value() : "";
        bool known = false;
        for (const auto& kind : kinds) {
            if (name != kind.first) continue;
            distributions.push_back(kind.second);
            known = true;
        }
        if (!known) throw kvr_exception("Unrecognized or empty distribution: " + name);
    }
}

void CReportStatisticalDistribution::init(CNetCache& cache)
{
    CReport::init(cache);
    fit.reset();
    // The graph, when named, selects the measure's input; otherwise the
    // catalogue's completion of the key chooses it.
    const bool graphNamed = !graph.id.empty() || !graph.type.empty();
    const MeasureKey key = graphNamed ? MeasureKey(velk::Measure(measureId, graph)) : MeasureKey(velk::Measure(measureId));
    INetCache::StorePosition position;
    // A scalar-valued measure has no node values to fit.
    measureFound = getMeasure(cache, key, position) && position->second.isNodeLevel;
    values.clear();
    empirical.clear();
    if (!measureFound) return;
    values = kvr::graphmeasures::utils::normalize(position->second.nodeLevel, position->second.nodeLevelScale);
    std::sort(values.begin(), values.end());
    const double n = static_cast<double>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) empirical.push_back(static_cast<float>((i + 1) / n));
    DoDistFit(values, fit);
}

void CReportStatisticalDistribution::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    printParameters(stream);
    progress("Creating charts and tables...", 95);
    if (measureFound) {
        printTables(stream);
        printCharts(stream);
    } else {
        stream.printParagraph(OutStream::Paragraph(
            80, "The measure could not be computed on the given meta-network, or the measure is scalar-valued "
                "rather than vector-valued."));
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportStatisticalDistribution::printParameters(OutStream& stream)
{
    stream.printParagraph(OutStream::Paragraph(
        80,
        "This report shows the distribution of measure values for the measure " + getMeasureName(measureId) +
            ".\n\n"
            "Each distribution is fit to the measure data using Method of Least Square Error (LSE), Maximum "
            "Likelihood Estimation (MLE), and Method of Moments (MOM).  LSE minimizes error in fitting a "
            "distribution, however, it is not guaranteed to perform equally well on future data.  MLE estimates "
            "of parameters are minimally variant unbiased estimates.  This means that parameters estimated using "
            "MLE are optimal, provided you know the underlying distribution.  All three methods are used to "
            "provide the analyst maximum flexibility.  Novice users should consider using LSE to decide which "
            "distribution is the best fit (low number is best) and then using the MLE estimate for the parameter "
            "values."
            "The use of K-S minimization techniques is not theoretically sound, although it may produce "
            "compelling empirical results.\n"));
}

void CReportStatisticalDistribution::printTables(OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Input data description", 1));
    stream.endOfLine();
    stream.incrementIndent(1);
    {
        velk::reports::StyleNoBorder noBorder(stream);
        stream.printLine(fit.hasNegative ? "Contains negative values." : "All values are positive.");
        stream.endOfLine();
        stream.printLine(fit.inUnitInterval ? std::string("All values are within [0,1]")
                                            : "Values are within [" + kvr::util::toString(fit.minimum) + ", " +
                                                  kvr::util::toString(fit.maximum) + "]");
        stream.endOfLine();
    }
    stream.columns("20 10");
    stream << "Mean";
    stream.printDecimal(fit.mean);
    stream.endOfLine();
    stream << "Stddev";
    stream.printDecimal(fit.stddev);
    stream.endOfLine();
    stream << "Count";
    stream << static_cast<int>(values.size());
    stream.endOfLine();
    stream.endOfLine();
    stream.decrementIndent(1);

    stream.clearColumns();
    stream.printTitle(OutStream::Title("Minimal Objective Function Solutions by Method and Distribution", 1));
    stream.endOfLine();
    stream.incrementIndent(1);
    stream.columns("30 10 10 10 10");
    for (const char* title : {"Distribution", "MOM", "MLE", "LSE", "LKS"})
        stream.printTitle(OutStream::Title(title, 1));
    stream.endOfLine();
    stream.printUnderlines('-');
    for (const ContDists dist : distributions) {
        stream << GetDistName(dist);
        for (int method = 0; method < MethodCount; ++method) stream.printDecimal(fit.statistic[method][dist]);
        stream.endOfLine();
    }
    stream.decrementIndent(1);
    stream.clearColumns();
}

void CReportStatisticalDistribution::printCharts(OutStream& stream)
{
    for (int method = 0; method < MethodCount; ++method) {
        const bool drawn = printPlot(method, stream);
        printEstimates(method, drawn, stream);
    }
}

bool CReportStatisticalDistribution::printPlot(int method, OutStream& stream)
{
    if (values.empty()) return false;
    velk::reports::XYDataset dataset;
    dataset.addSeries(getMeasureName(measureId), values, empirical);
    for (const ContDists dist : distributions) addSeries(dist, fit, method, 0, values.back(), dataset);
    return printMeasureChart(velk::sanitizeFileNamePart(measureId) + "-" + GetMethodName(method) + "-plot",
                             GetMethodName(method), dataset, stream);
}

void CReportStatisticalDistribution::addSeries(int dist, const DistFitRet& result, int method, double low,
                                               double high, velk::reports::XYDataset& dataset) const
{
    const int points = 1000;
    std::vector<float> x;
    std::vector<float> y;
    x.reserve(points);
    y.reserve(points);
    const double* parameters = result.parameters[method][dist].data();
    for (int j = 1; j <= points; ++j) {
        const double at = (high - low) * j / points;
        x.push_back(static_cast<float>(at));
        y.push_back(static_cast<float>(Cdf(dist, at, parameters)));
    }
    dataset.addSeries(GetDistName(dist), x, y);
}

bool CReportStatisticalDistribution::printMeasureChart(const std::string& chartName, const std::string& title,
                                                       const velk::reports::XYDataset& dataset, OutStream& stream)
{
    stream.clearColumns();
    velk::reports::LineChartParameters parameters;
    parameters.title = title;
    parameters.xAxisTitle = "X-Values";
    parameters.yAxisTitle = "Cumulative Distribution Values";
    parameters.annotation = 0;
    parameters.width = 800;
    parameters.height = 500;
    parameters.fileName = getReport().fileName + "-" + chartName + ".png";
    return createHtmlXYLineChart(dataset, parameters, stream);
}

void CReportStatisticalDistribution::printEstimates(int method, bool plotDrawn, OutStream& stream)
{
    stream.incrementIndent(1);
    if (!plotDrawn) velk::reports::paragraph(stream, "Estimates by " + GetMethodName(method) + ":");
    stream.columns("20 10 10");
    stream.printTitle(OutStream::Title("Distribution", 1));
    stream.printTitle(OutStream::Title("Estimates", 2));
    stream.endOfLine();
    stream.printUnderlines('-');
    for (const ContDists dist : distributions) {
        stream << GetDistName(dist);
        stream.printDecimal(fit.parameters[method][dist][0]);
        stream.printDecimal(fit.parameters[method][dist][1]);
        stream.endOfLine();
    }
    stream.decrementIndent(1);
    stream.clearColumns();
}
