#include "velk/reports/statistics/velkreports_statistical_distribution.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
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

// Sleeps while `word` holds `value`, or until woken (callers check again).
// The kernel's wait queue of a word: a thread woken with many others need
// not queue for a mutex before it can work.
void sdistSleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t value)
{
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                      std::atomic<std::uint32_t>::is_always_lock_free,
                  "the kernel waits on the word itself");
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

// Wakes up to `count` threads sleeping on `word`.
void sdistWake(std::atomic<std::uint32_t>& word, int count)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

// Threads kept for the passes of one search method over `count` values. A
// pass cuts the values into chunks that the calling thread and the workers
// claim in order; the calling thread hands the chunks, in order, to a
// consumer that may end the pass early, after which no chunk is claimed and
// those under way are waited for. Workers sleep between passes, and the
// calling thread, once every chunk is claimed, sleeps until the last has
// ended, so no thread spins. A failure in any chunk fails the pass once the
// chunks under way have ended.
class SdistChunkRunner {
public:
    using Job = std::function<void(std::size_t, std::size_t)>;
    // Takes the chunk [begin, end) once its job has run; false ends the pass.
    using Consume = std::function<bool(std::size_t, std::size_t)>;

    // The most values a pass can have (the claims count in 32 bits).
    static constexpr std::size_t MaxCount = 0x7fffffff;

    // `count` at most MaxCount.
    SdistChunkRunner(int threads, std::size_t count, std::size_t chunk)
        : count_(count), chunk_(std::max<std::size_t>(chunk, 1)), chunks_((count + chunk_ - 1) / chunk_),
          ended_(chunks_)
    {
        try {
            for (int i = 1; i < threads; ++i) {
                Worker* worker = workers_.add(new Worker(this));
                try {
                    worker->run();
                } catch (const std::system_error&) {
                    // A thread the system refuses: the others do its share.
                    worker->setDone();
                }
            }
        } catch (...) {
            stop();
            throw;
        }
    }
    SdistChunkRunner(const SdistChunkRunner&) = delete;
    SdistChunkRunner& operator=(const SdistChunkRunner&) = delete;
    ~SdistChunkRunner() { stop(); }

    // job(begin, end) over the chunks of the values, each handed to consume
    // in order until it answers false; throws the first failure's message
    // once no chunk is under way.
    void run(const Job& job, const Consume& consume)
    {
        // A job is read only by a thread that claimed a chunk of its pass,
        // which ends after that chunk.
        job_.store(&job);
        endedInPass_.store(0);
        const std::uint32_t pass = generation_.load() + 1;
        claims_.store(static_cast<std::uint64_t>(pass) << 32);
        generation_.store(pass);
        if (!workers_.threads.empty()) sdistWake(generation_, INT_MAX);
        std::size_t next = 0;
        try {
            while (next < chunks_) {
                if (ended_[next].load() == pass) {
                    const std::size_t begin = next * chunk_;
                    ++next;
                    if (!consume(begin, std::min(count_, begin + chunk_))) break;
                    continue;
                }
                std::size_t claimed = 0;
                if (claim(pass, claimed))
                    runChunk(pass, claimed);
                else
                    // Every chunk is claimed: one wake when the last ends,
                    // instead of one for each chunk not yet ended.
                    waitForEnded(chunks_);
            }
        } catch (...) {
            close(pass);
            throw;
        }
        close(pass);
        std::lock_guard<std::mutex> lock(errorLock_);
        if (failed_) {
            failed_ = false;
            const std::string message = std::move(error_);
            error_.clear();
            throw kvr_exception(message);
        }
    }

private:
    void stop()
    {
        stopping_.store(true);
        generation_.fetch_add(1);
        sdistWake(generation_, INT_MAX);
        for (Worker* worker : workers_) worker->join();
    }

    class Worker : public PUThread {
    public:
        explicit Worker(SdistChunkRunner* owner) : owner_(owner) {}
        void execute() override { owner_->serve(); }

    private:
        SdistChunkRunner* owner_;
    };

    void serve()
    {
        std::uint32_t seen = 0;
        for (;;) {
            const std::uint32_t pass = generation_.load();
            if (pass == seen) {
                sdistSleepWhile(generation_, seen);
                continue;
            }
            if (stopping_.load()) return;
            seen = pass;
            std::size_t chunk = 0;
            while (claim(pass, chunk)) runChunk(pass, chunk);
        }
    }

    // The next unclaimed chunk of the pass, if it is still open and has one.
    bool claim(std::uint32_t pass, std::size_t& chunk)
    {
        std::uint64_t word = claims_.load();
        for (;;) {
            if (static_cast<std::uint32_t>(word >> 32) != pass) return false;
            chunk = static_cast<std::size_t>(word & 0xffffffffu);
            if (chunk >= chunks_) return false;
            if (claims_.compare_exchange_weak(word, word + 1)) return true;
        }
    }

    void runChunk(std::uint32_t pass, std::size_t chunk)
    {
        const std::size_t begin = chunk * chunk_;
        try {
            (*job_.load())(begin, std::min(count_, begin + chunk_));
        } catch (const std::exception& e) {
            fail(e.what());
        } catch (...) {
            fail("Unknown exception in worker thread");
        }
        ended_[chunk].store(pass);
        // Either the calling thread sees the count reach its target, or this
        // thread sees the target and wakes it (all four accesses are
        // sequentially consistent).
        const std::uint32_t ended = endedInPass_.fetch_add(1) + 1;
        if (ended == target_.load()) sdistWake(endedInPass_, 1);
    }

    // Sleeps until `count` chunks of the pass have ended.
    void waitForEnded(std::size_t count)
    {
        const std::uint32_t target = static_cast<std::uint32_t>(count);
        target_.store(target);
        for (std::uint32_t seen = endedInPass_.load(); seen != target; seen = endedInPass_.load())
            sdistSleepWhile(endedInPass_, seen);
        target_.store(NoTarget);
    }

    // Ends the pass: no chunk is claimed any more, and those already claimed
    // are waited for.
    void close(std::uint32_t pass)
    {
        const std::uint64_t before = claims_.exchange((static_cast<std::uint64_t>(pass) << 32) | chunks_);
        waitForEnded(std::min(static_cast<std::size_t>(before & 0xffffffffu), chunks_));
    }

    void fail(const char* message)
    {
        std::lock_guard<std::mutex> lock(errorLock_);
        if (failed_) return;
        failed_ = true;
        try {
            error_ = message;
        } catch (...) {
            error_.clear();
        }
    }

    // Read by every chunk, written once a pass at most.
    const std::size_t count_, chunk_, chunks_;
    // The pass under way (or the last one); workers sleep on it.
    std::atomic<std::uint32_t> generation_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<const Job*> job_{nullptr};
    // The generation of the last pass in which each chunk ended (0: none).
    std::vector<std::atomic<std::uint32_t> > ended_;
    // Written by every claim, on a cache line of its own: the generation of
    // the pass (high 32 bits) and its next unclaimed chunk.
    alignas(64) std::atomic<std::uint64_t> claims_{0};
    // Written by every chunk's end, on a line of its own too: the chunks of
    // the pass under way that have ended, and the count the calling thread
    // sleeps for (NoTarget when it does not).
    static constexpr std::uint32_t NoTarget = 0xffffffffu;
    alignas(64) std::atomic<std::uint32_t> endedInPass_{0};
    std::atomic<std::uint32_t> target_{NoTarget};
    alignas(64) std::mutex errorLock_;
    bool failed_ = false;
    std::string error_;
    PUThreadGroup<Worker> workers_;
};

// The passes of one search method over the sorted values: the terms of a
// candidate at the values, computed by several threads a chunk at a time
// into one array, and added up by the calling thread in the values' order
// as the chunks end, which gives the same sums, and the same early stops,
// as one thread. A pass that stops early has computed at most a chunk per
// thread beyond its stop.
class SdistPasses {
public:
    SdistPasses(const SdistReport::PassSharing& sharing, std::size_t count)
    {
        const std::size_t block = std::max<std::size_t>(sharing.block, 1);
        if (sharing.threads > 1 && count >= 2 * block && count <= SdistChunkRunner::MaxCount) {
            // Small enough that little is computed past a stop, large enough
            // that claiming a chunk costs next to nothing beside it.
            const std::size_t threads = static_cast<std::size_t>(sharing.threads);
            const std::size_t chunk = std::max<std::size_t>(1, std::min<std::size_t>(256, count / (4 * threads)));
            runner_.reset(new SdistChunkRunner(sharing.threads, count, chunk));
            terms_.resize(count);
        }
    }

    // Whether the passes are shared at all (else the caller's own loop).
    bool shared() const { return runner_ != nullptr; }

    // One pass over every value: fill(i, j, out) writes the terms of values
    // i .. j - 1 to out[0 ..]; add(term) takes them in the values' order
    // and answers false to end the pass.
    template <class Fill, class Add>
    void pass(const Fill& fill, const Add& add)
    {
        double* terms = terms_.data();
        runner_->run([&](std::size_t begin, std::size_t end) { fill(begin, end, terms + begin); },
                     [&](std::size_t begin, std::size_t end) {
                         for (std::size_t i = begin; i < end; ++i)
                             if (!add(terms[i])) return false;
                         return true;
                     });
    }

private:
    std::unique_ptr<SdistChunkRunner> runner_;
    std::vector<double> terms_;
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

double sdistLogLikelihoodAll(int dist, const double* parameters, const std::vector<double>& sorted,
                             SdistPasses* passes)
{
    const SdistPdfAt pdf(dist, parameters);
    double sum = 0;
    if (passes == nullptr || !passes->shared()) {
        for (const double x : sorted) sum += std::log(pdf(x));
        return sum;
    }
    const auto fill = [&](std::size_t i, std::size_t j, double* out) {
        SdistLastValue last;
        for (; i < j; ++i) *out++ = std::log(last(sorted[i], [&](double x) { return pdf.evaluate(x); }));
    };
    passes->pass(fill, [&](double term) {
        sum += term;
        return true;
    });
    return sum;
}

// The log-likelihood as the pass over the values computes it whenever the
// candidate could beat `beat`; from the sums alone when it cannot, by more
// than the two computations can differ by rounding (the sums' and the
// pass's own error bounds, n ulps of the sum of the terms' magnitudes, and
// a few ulps per term).
double sdistLogLikelihood(int dist, const double* parameters, const std::vector<double>& sorted,
                          const SdistSums& sums, double beat, SdistPasses* passes)
{
    if (sums.usable && !std::isnan(beat)) {
        double magnitude = 0;
        const double fromSums = sdistLogLikelihoodFromSums(dist, parameters, sums, magnitude);
        // An infinite value is the pass's own: a density of 0 or an
        // infinite one at a value.
        if (std::isinf(fromSums)) return fromSums;
        const double tolerance = std::numeric_limits<double>::epsilon() * (sums.n + 16) * (magnitude + sums.n);
        if (!std::isnan(fromSums) && std::isfinite(tolerance) && fromSums + tolerance < beat) return fromSums;
    }
    return sdistLogLikelihoodAll(dist, parameters, sorted, passes);
}

// The squared error in the order of the values. The terms are not below
// 0, so once the partial sum reaches `beat` the whole does too and the
// candidate cannot win: the partial sum is returned.
double sdistSquaredError(int dist, const double* parameters, const std::vector<double>& sorted,
                         const SdistBetaLogs* logs, double beat, SdistPasses* passes)
{
    const double n = static_cast<double>(sorted.size());
    const SdistCdfAt cdf(dist, parameters, logs);
    double sum = 0;
    if (passes == nullptr || !passes->shared()) {
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const double d = cdf(sorted[i], i) - static_cast<double>(i + 1) / n;
            sum += d * d;
            if (sum >= beat) return sum;
        }
        return sum;
    }
    // The same terms and the same stop.
    const auto fill = [&](std::size_t i, std::size_t j, double* out) {
        SdistLastValue last;
        for (; i < j; ++i) {
            const double F = last(sorted[i], [&](double x) { return cdf.evaluate(x, i); });
            const double d = F - static_cast<double>(i + 1) / n;
            *out++ = d * d;
        }
    };
    passes->pass(fill, [&](double term) {
        sum += term;
        return !(sum >= beat);
    });
    return sum;
}

// The start of the maximum-likelihood and least-squared-error searches:
// the method-of-moments parameters, at least one degree of freedom.
void sdistMomentStart(const SdistReport::DistFitRet& result, int dist, double start[2])
{
    start[0] = result.parameters[SdistReport::MOM][dist][0];
    start[1] = result.parameters[SdistReport::MOM][dist][1];
    if (dist == SdistReport::CHI_SQUARE && start[0] < 1) start[0] = 1;
}

// One search of `method` on `dist` from `start`, stored into the method's
// parameters; returns the best objective.
double sdistFit(const std::vector<double>& sorted, const SdistSums* sums, const SdistBetaLogs* logs,
                SdistPasses* passes, SdistReport::DistFitRet& result, int method, int dist, double start[2])
{
    bool positive[2];
    sdistPositive(dist, positive);
    const double s = result.stddev;
    const bool chiStepBySd = dist == SdistReport::CHI_SQUARE && (method == SdistReport::MLE || method == SdistReport::LSE);
    const double scale = chiStepBySd ? s : s * s;
    std::function<double(const double*, double)> objective;
    bool larger = false;
    std::size_t hint = 0;
    if (method == SdistReport::MLE) {
        larger = true;
        objective = [&](const double* p, double best) {
            return sdistLogLikelihood(dist, p, sorted, *sums, best, passes);
        };
    } else if (method == SdistReport::LSE) {
        objective = [&](const double* p, double best) {
            return sdistSquaredError(dist, p, sorted, logs, best, passes);
        };
    } else {
        objective = [&](const double* p, double best) {
            return sdistKsDistance(dist, p, sorted, logs, 1, best, &hint);
        };
    }
    // Whole degrees of freedom repeat: a candidate seen before gets the
    // value it got then. That value was the objective, or one that did not
    // beat the best of the time, which the best has only moved away from.
    std::map<double, double> seen;
    const auto remembered = [&](const double* p, double best) {
        const auto known = seen.find(p[0]);
        if (known != seen.end()) return known->second;
        const double value = objective(p, best);
        seen.emplace(p[0], value);
        return value;
    };
    const bool chi = dist == SdistReport::CHI_SQUARE;
    const double best = SdistReport::SearchAgainstBest(
        start, sdistParameterCount(dist), positive, scale, chi, larger,
        chi ? std::function<double(const double*, double)>(remembered) : objective);
    result.parameters[method][dist][0] = start[0];
    result.parameters[method][dist][1] = start[1];
    return best;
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
    double candidate = p * (1 + GetRandom() * T * scale);
    if (positive && candidate <= 0) candidate = -candidate;
    return candidate;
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
        for (int j = 0; j < count; ++j) {
            candidate[j] = Perturb(parameters[j], T, positive[j], scale);
            if (wholeNumber) {
                candidate[j] = std::trunc(std::fabs(candidate[j]) + 0.5);
                if (candidate[j] == 0) candidate[j] = 1;
            }
        }
        const double value = objective(candidate, best);
        if (std::isnan(value)) continue;
        // A best that is not a number (a start that cannot be evaluated) is
        // worse than any number, or the search could never leave it.
        const bool better = std::isnan(best) || (larger ? value > best : value < best);
        if (!better) continue;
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
    const SdistSums sums(sorted);
    SdistPasses passes(sharing, sorted.size());
    for (const int dist : {UNIFORM, NORMAL, EXPONENTIAL, GAMMA, CHI_SQUARE, BETA}) {
        if (!result.applies(dist)) continue;
        double start[2];
        sdistMomentStart(result, dist, start);
        sdistFit(sorted, &sums, nullptr, &passes, result, MLE, dist, start);
    }
}

void CReportStatisticalDistribution::AssignLSE(std::vector<double>& sorted, DistFitRet& result)
{
    AssignLSE(sorted, result, PassSharing{1, 4096});
}

void CReportStatisticalDistribution::AssignLSE(std::vector<double>& sorted, DistFitRet& result,
                                               const PassSharing& sharing)
{
    SdistPasses passes(sharing, sorted.size());
    const SdistBetaLogs logs = result.applies(BETA) ? sdistBetaLogs(sorted) : SdistBetaLogs();
    for (const int dist : {NORMAL, UNIFORM, EXPONENTIAL, GAMMA, CHI_SQUARE, BETA}) {
        if (!result.applies(dist)) continue;
        double start[2];
        sdistMomentStart(result, dist, start);
        sdistFit(sorted, nullptr, dist == BETA ? &logs : nullptr, &passes, result, LSE, dist, start);
    }
}

void CReportStatisticalDistribution::AssignLKS(std::vector<double>& sorted, DistFitRet& result)
{
    // The beta is searched whatever the values (outside [0, 1] its
    // distribution function refuses them before a logarithm is read).
    const SdistBetaLogs logs = sdistBetaLogs(sorted);
    for (const int dist : {UNIFORM, NORMAL, GAMMA, EXPONENTIAL, CHI_SQUARE, BETA}) {
        double start[2] = {result.parameters[LSE][dist][0], result.parameters[LSE][dist][1]};
        result.statistic[LKS][dist] =
            sdistFit(sorted, nullptr, dist == BETA ? &logs : nullptr, nullptr, result, LKS, dist, start);
    }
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
    AssignMLE(sorted, result, sharing);
    progress("Computing Method of Least Squared Error...", 50);
    AssignLSE(sorted, result, sharing);
    progress("Computing Least Kolmogrov-Smirnov Test...", 70);
    AssignLKS(sorted, result);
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
        printPlot(method, stream);
        printEstimates(method, stream);
    }
}

void CReportStatisticalDistribution::printPlot(int method, OutStream& stream)
{
    if (values.empty()) return;
    velk::reports::XYDataset dataset;
    dataset.addSeries(getMeasureName(measureId), values, empirical);
    for (const ContDists dist : distributions) addSeries(dist, fit, method, 0, values.back(), dataset);
    printMeasureChart(velk::sanitizeFileNamePart(measureId) + "-" + GetMethodName(method) + "-plot",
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

void CReportStatisticalDistribution::printMeasureChart(const std::string& chartName, const std::string& title,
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
    createHtmlXYLineChart(dataset, parameters, stream);
}

void CReportStatisticalDistribution::printEstimates(int method, OutStream& stream)
{
    stream.incrementIndent(1);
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
