// QAP permutation tests on several threads: trial counts per thread, the
// shared permuter's reproducibility over thread counts, two-mode
// permutations, cancellation and failing workers. Their own file so that the
// ThreadSanitizer lane builds them without the report code.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "qap_test_support.h"

using namespace qap_test;
using kvr::graphalgs::qap::BaseThread;
using kvr::graphalgs::qap::BootstrapResult;
using kvr::graphalgs::qap::CorrelationResults;
using kvr::graphalgs::qap::RegressionResults;
using kvr::graphalgs::qap::ThreadGroup;
using kvr::graphalgs::qap::ThreadSafePermuter;

namespace {

// A 3-node directed problem whose dependent and independent both hold the
// single edge (0, 1).
void singleEdgeProblem(Problem& problem)
{
    // emplace_back comes before the reference is taken, since growing the vector may move its
    // elements and leave an older reference dangling.
    const CNodeSet set = nodeSet("agent", 3);
    problem.addVariable(set, set, graphVariable(3, 3, {{0, 1, 1}}), problem.dependent);
    problem.independents.emplace_back();
    problem.addVariable(set, set, graphVariable(3, 3, {{0, 1, 1}}), problem.independents.back());
}

// Tallies of one bootstrap result. They are whole numbers, so exact == is sound even for the
// double count; means and deviations are left out because their rounding can change with the order
// of addition.
struct Counts {
    int greater, less, equal;
    double count;
    bool operator==(const Counts& o) const
    {
        return greater == o.greater && less == o.less && equal == o.equal && count == o.count;
    }
};

Counts countsOf(const BootstrapResult& r) { return {r.greater, r.less, r.equal, r.statistics.count}; }

// Builds a fresh problem from the same buildProblem arguments on every call, so two calls can
// differ only through the thread count, the seed and the number of trials.
std::vector<Counts> correlationCounts(unsigned threads, unsigned seed, int trials)
{
    Problem problem;
    buildProblem(allKinds()[0], 5, 1, true, problem);
    problem.threadCount = threads;
    problem.seed = seed;
    problem.numberOfPermutations = trials;
    CorrelationResults results;
    problem.computeCorrelation(results);
    std::vector<Counts> out;
    // The measures are flattened in a fixed order, so comparing two returned vectors compares like
    // with like by position.
    for (const auto* r : {&results.pearson, &results.hamming, &results.euclidean})
        for (const BootstrapResult& each : r->results) out.push_back(countsOf(each));
    return out;
}

// Asks for cancellation from the very first poll. The counter is atomic, so updates arriving from
// different threads would not race.
class CancellingListener : public kvr::ProgressListener {
public:
    bool isCancelled() override { return true; }
    void update(const std::string&, int) override { ++updates; }
    std::atomic<int> updates{0};
};

// Does no work, so a test can look at how trials were handed out without running them.
class IdleThread : public BaseThread {
public:
    using BaseThread::BaseThread;
    void execute() override {}
};

}  // namespace

TEST(QapPermutationThreads, TrialsPerThread)
{
    // Each thread gets trials / threads by integer division, and the first also takes the
    // remainder. 100 over 8 is 12 each with 4 left, so the first has 16; 3 over 8 is 0 each with 3
    // left, so the first has all 3.
    struct Case {
        int trials;
        std::vector<int> expected;
    } cases[] = {{100, {16, 12, 12, 12, 12, 12, 12, 12}}, {3, {3, 0, 0, 0, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        ThreadSafePermuter permuter(0);
        ThreadGroup<BaseThread> group(nullptr, 8);
        // createThreads alone sets each worker's permutations, so the share can be read without
        // calling run.
        group.createThreads(c.trials, [&] { return new IdleThread(permuter, nullptr); });
        std::vector<int> got;
        for (BaseThread* t : group.group) got.push_back(t->permutations);
        EXPECT_EQ(got, c.expected) << c.trials;
    }
}

// A worker that runs its trials (progress only) and notes the thread it ran in.
class TrialCounter : public BaseThread {
public:
    using BaseThread::BaseThread;
    void execute() override
    {
        ranIn = std::this_thread::get_id();
        // One increment per trial makes the final progress equal to the worker's share of the
        // trials.
        for (int i = 0; i < permutations; ++i) incrementProgress();
    }
    std::thread::id ranIn;
};

// Keeps its records in a plain vector and int without a lock, so it suits only runs whose listener
// calls do not overlap.
class RecordingListener : public kvr::ProgressListener {
public:
    bool isCancelled() override { return false; }
    void update(const std::string& message, int value) override
    {
        updates.push_back(message + " " + std::to_string(value));
    }
    void done() override { ++dones; }
    std::vector<std::string> updates;
    int dones = 0;
};

TEST(QapPermutationThreads, OneWorkerRunsInTheCallingThread)
{
    ThreadSafePermuter permuter(0);
    RecordingListener listener;
    ThreadGroup<BaseThread> group(&listener, 1);
    TrialCounter* worker = nullptr;
    // The assignment's value is the new pointer, so the lambda hands the worker to the group and
    // keeps it for the checks below. Those checks read the worker after run returns, so the group
    // must not delete it before then.
    group.run("Trials...", 7, [&] { return worker = new TrialCounter(permuter, nullptr); });
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->ranIn, std::this_thread::get_id());
    EXPECT_TRUE(worker->isDone());
    // Worker progress counts trials, here 7, while the listener is told a percentage: 7 of 7 is
    // 100.
    EXPECT_EQ(worker->getProgress(), 7u);
    // As a poll after the work would tell it.
    EXPECT_EQ(listener.updates, std::vector<std::string>{"Trials... 100"});
    EXPECT_EQ(listener.dones, 1);
}

TEST(QapPermutationThreads, HandWorkedPermutationCounts)
{
    // With one edge (0, 1) in both variables a permuted copy correlates 1
    // when the permutation keeps nodes 0 and 1 (only the identity on 3
    // nodes) and -0.2 otherwise: (0/6 - 1/36) / (1/6 - 1/36). The run's
    // permutations are those of the documented shuffle (position p swapped
    // with p + engine() mod r) applied to the previous trial's permutation.
    const unsigned seed = 7;
    const int trials = 60;
    std::mt19937 engine(seed);
    std::vector<int> p{0, 1, 2};
    int identities = 0;
    for (int t = 0; t < trials; ++t) {
        // Position 0 draws mod 3 and position 1 mod 2; the last has no choice left, so a trial
        // uses exactly two draws. From {0, 1, 2}, remainders 1 and 0 give {1, 0, 2}. p is not
        // reset between trials, because each shuffle starts from the previous permutation.
        for (std::size_t i = 0; i + 1 < p.size(); ++i) std::swap(p[i], p[i + engine() % (p.size() - i)]);
        if (p == std::vector<int>{0, 1, 2}) ++identities;
    }
    // Without at least one identity the check on equal would compare 0 with 0 and show nothing.
    ASSERT_GT(identities, 0);
    for (unsigned threads : {1u, 3u}) {
        Problem problem;
        singleEdgeProblem(problem);
        problem.seed = seed;
        problem.numberOfPermutations = trials;
        problem.threadCount = threads;
        CorrelationResults results;
        problem.computeCorrelation(results);
        const BootstrapResult& r = results.pearson.results[0];
        // The observed correlation is 1, so an identity trial ties with it, any other trial falls
        // below it, and none can exceed it.
        EXPECT_EQ(r.equal, identities);
        EXPECT_EQ(r.less, trials - identities);
        EXPECT_EQ(r.greater, 0);
        EXPECT_NEAR(r.statistics.min, -0.2, 1e-12);
    }
}

TEST(QapPermutationThreads, CountsDoNotDependOnThreadsOrRuns)
{
    const std::vector<Counts> one = correlationCounts(1, 42, 150);
    EXPECT_EQ(one, correlationCounts(2, 42, 150));
    // Run twice with 8 threads, so that a result depending on scheduling has a second chance to
    // show. The shares are 24 for the first thread and 18 for the other seven, 150 in all.
    EXPECT_EQ(one, correlationCounts(8, 42, 150));
    EXPECT_EQ(one, correlationCounts(8, 42, 150));
    // Another seed must change the tallies; otherwise the equalities above would also hold for a
    // run that ignored its seed.
    EXPECT_FALSE(one == correlationCounts(1, 43, 150));
}

TEST(QapPermutationThreads, TwoModePermutesRowsAndColumnsApart)
{
    for (const Kind& kind : {allKinds()[4], allKinds()[0]}) {
        Problem problem;
        buildProblem(kind, 9, 1, false, problem);
        problem.numberOfPermutations = 30;
        problem.threadCount = 2;
        std::mutex mutex;
        int differing = 0;
        int seen = 0;
        // The observer is called from both workers, so the mutex guards the two counters. They are
        // captured by reference and must outlive computeCorrelation.
        problem.permutationObserver = [&](const std::vector<int>& rows, const std::vector<int>& cols) {
            std::lock_guard<std::mutex> guard(mutex);
            ++seen;
            if (rows != cols) ++differing;
        };
        CorrelationResults results;
        problem.computeCorrelation(results);
        // One call per trial, summed over both threads.
        EXPECT_EQ(seen, 30) << kind.name;
        // A one-mode network has the same nodes on both sides, so rows and columns must move
        // together in every trial; a two-mode network shuffles them separately.
        if (kind.bimodal)
            EXPECT_GT(differing, 0) << kind.name;
        else
            EXPECT_EQ(differing, 0) << kind.name;
    }
}

TEST(QapPermutationThreads, CancellationStopsEveryThread)
{
    Problem problem;
    buildProblem(allKinds()[0], 6, 1, false, problem);
    // Large enough that the run is expected to be cancelled long before the trials are used up.
    const int trials = 50000000;
    problem.numberOfPermutations = trials;
    problem.threadCount = 4;
    CancellingListener listener;
    problem.progress = &listener;
    CorrelationResults results;
    problem.computeCorrelation(results);
    EXPECT_GT(listener.updates, 0);
    EXPECT_LT(results.pearson.results[0].statistics.count, trials);
    // Cancelling leaves a valid result over fewer trials, unlike a worker failure.
    EXPECT_TRUE(results.pearson.valid);
}

TEST(QapPermutationThreads, FailingWorkerInvalidatesTheResults)
{
    Problem problem;
    buildProblem(allKinds()[0], 8, 1, false, problem);
    problem.numberOfPermutations = 40;
    problem.threadCount = 4;
    // Worker 2 throws before its first trial, so it adds none of its 10 trials.
    problem.beforeWorkerTrial = [](unsigned long thread) {
        if (thread == 2) throw kvr_exception("injected worker failure");
    };
    CorrelationResults results;
    problem.computeCorrelation(results);
    // The failure does not escape computeCorrelation as an exception; it is reported as text in
    // every measure, although only one worker failed.
    for (const auto* r : {&results.pearson, &results.hamming, &results.euclidean}) {
        EXPECT_FALSE(r->valid);
        EXPECT_EQ(r->error, "injected worker failure");
    }
    // The other workers' trials are merged all the same: 40 - 10.
    EXPECT_EQ(results.pearson.results[0].statistics.count, 30);
}
TEST(QapPermutationThreads, YPermutationGivesTheBootstrappedErrors)
{
    Problem problem;
    buildProblem(allKinds()[0], 25, 2, false, problem);
    problem.doYPermutation = true;
    problem.numberOfPermutations = 60;
    problem.seed = 3;
    problem.threadCount = 1;
    RegressionResults one;
    problem.computeRegression(one);
    // ASSERT rather than EXPECT, because the loops below index three entries in each vector.
    ASSERT_EQ(one.yPermutation.results.size(), 3u);
    ASSERT_EQ(one.bootstrappedStandardErrors.size(), 3u);
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(one.yPermutation.results[r].statistics.count, 60);
        EXPECT_DOUBLE_EQ(one.bootstrappedStandardErrors[r], one.yPermutation.results[r].statistics.stdDev());
    }
    problem.threadCount = 8;
    RegressionResults eight;
    // The same problem object is run again, so matching counts also require the second run to
    // start afresh from seed 3.
    problem.computeRegression(eight);
    for (std::size_t r = 0; r < 3; ++r) {
        const auto& a = one.yPermutation.results[r];
        const auto& b = eight.yPermutation.results[r];
        EXPECT_EQ(a.greater, b.greater);
        EXPECT_EQ(a.less, b.less);
        EXPECT_EQ(a.equal, b.equal);
        // Counts must match exactly, but the mean gets a tolerance: partial results merged from
        // eight workers add the same values in a different order and round differently.
        EXPECT_NEAR(a.statistics.mean(), b.statistics.mean(), 1e-9);
    }
}
