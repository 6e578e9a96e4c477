// QAP correlation with permutation significance: observed statistics, trial
// counts, the shared permuter's reproducibility over thread counts, two-mode
// permutations, cancellation and failing workers.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <numeric>

#include "kelvra/kvr_exception.h"
#include "qap_test_support.h"

using namespace qap_test;
using kvr::graphalgs::qap::BaseThread;
using kvr::graphalgs::qap::BootstrapResult;
using kvr::graphalgs::qap::CorrelationResults;
using kvr::graphalgs::qap::ROW_REPEATED;
using kvr::graphalgs::qap::ThreadGroup;
using kvr::graphalgs::qap::ThreadSafePermuter;

namespace {

// A 3-node directed problem whose dependent and independent both hold the
// single edge (0, 1).
void singleEdgeProblem(Problem& problem)
{
    const CNodeSet set = nodeSet("agent", 3);
    problem.addVariable(set, set, graphVariable(3, 3, {{0, 1, 1}}), problem.dependent);
    problem.independents.emplace_back();
    problem.addVariable(set, set, graphVariable(3, 3, {{0, 1, 1}}), problem.independents.back());
}

struct Counts {
    int greater, less, equal;
    double count;
    bool operator==(const Counts& o) const
    {
        return greater == o.greater && less == o.less && equal == o.equal && count == o.count;
    }
};

Counts countsOf(const BootstrapResult& r) { return {r.greater, r.less, r.equal, r.statistics.count}; }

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
    for (const auto* r : {&results.pearson, &results.hamming, &results.euclidean})
        for (const BootstrapResult& each : r->results) out.push_back(countsOf(each));
    return out;
}

class CancellingListener : public kvr::ProgressListener {
public:
    bool isCancelled() override { return true; }
    void update(const std::string&, int) override { ++updates; }
    std::atomic<int> updates{0};
};

class IdleThread : public BaseThread {
public:
    using BaseThread::BaseThread;
    void execute() override {}
};

}  // namespace

TEST(QapCorrelation, IdenticalVariablesAndTheirTrials)
{
    Problem problem;
    buildProblem(allKinds()[0], 3, 0, false, problem);
    problem.independents.push_back(problem.dependent);
    problem.numberOfPermutations = 40;
    problem.threadCount = 2;
    CorrelationResults results;
    problem.computeCorrelation(results);
    ASSERT_EQ(results.pearson.results.size(), 1u);
    EXPECT_DOUBLE_EQ(results.pearson.results[0].observed, 1.0);
    EXPECT_EQ(results.hamming.results[0].observed, 0.0);
    EXPECT_EQ(results.euclidean.results[0].observed, 0.0);
    // No permutation correlates better than the identity, nor comes closer.
    EXPECT_EQ(results.pearson.results[0].greater, 0);
    EXPECT_EQ(results.hamming.results[0].less, 0);
    EXPECT_EQ(results.euclidean.results[0].less, 0);
    EXPECT_EQ(results.pearson.results[0].statistics.count, 40);
    EXPECT_TRUE(results.pearson.valid);
}

TEST(QapCorrelation, ConstantVariableAndCorrelationMatrix)
{
    Problem problem;
    buildProblem(allKinds()[0], 4, 2, false, problem);
    const CNodeSet set = nodeSet("a", 6);
    problem.independents.emplace_back();
    problem.addVariable(set, set, vectorVariable(ROW_REPEATED, std::vector<double>(6, 2.0)),
                        problem.independents.back());
    problem.numberOfPermutations = 0;
    CorrelationResults results;
    problem.computeCorrelation(results);
    EXPECT_EQ(results.pearson.results[2].observed, 0.0);
    // No trials: the statistics stay empty.
    EXPECT_EQ(results.pearson.results[0].statistics.count, 0);
    EXPECT_EQ(results.pearson.results[0].greater + results.pearson.results[0].less, 0);
    const auto& m = results.correlationMatrix;
    ASSERT_EQ(m.rows(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m(i, i), 0.0);
    EXPECT_EQ(m(1, 0), m(0, 1));
    EXPECT_DOUBLE_EQ(m(1, 0), kvr::graphalgs::qap::pearsonCorrelation(problem.independents[1], problem.independents[0]));
    EXPECT_NE(m(1, 0), 0.0);
}

TEST(QapCorrelation, TrialsPerThread)
{
    struct Case {
        int trials;
        std::vector<int> expected;
    } cases[] = {{100, {16, 12, 12, 12, 12, 12, 12, 12}}, {3, {3, 0, 0, 0, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        ThreadSafePermuter permuter(0);
        ThreadGroup<BaseThread> group(nullptr, 8);
        group.createThreads(c.trials, [&] { return new IdleThread(permuter, nullptr); });
        std::vector<int> got;
        for (BaseThread* t : group.group) got.push_back(t->permutations);
        EXPECT_EQ(got, c.expected) << c.trials;
    }
}

TEST(QapCorrelation, MergingComparesObservedValues)
{
    BootstrapResult a;
    a.observed = 0.5;
    a.addBootstrapValue(0.7);
    BootstrapResult b;
    b.observed = 0.5 + 1e-9;
    b.addBootstrapValue(0.1);
    a += b;
    EXPECT_EQ(a.greater, 1);
    EXPECT_EQ(a.less, 1);
    EXPECT_EQ(a.statistics.count, 2);
    BootstrapResult c;
    c.observed = 0.5 + 1e-7;
    try {
        a += c;
        FAIL() << "merge should fail";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "BootstrapResult values differ for operator+=");
    }
}

TEST(QapCorrelation, HandWorkedPermutationCounts)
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
        for (std::size_t i = 0; i + 1 < p.size(); ++i) std::swap(p[i], p[i + engine() % (p.size() - i)]);
        if (p == std::vector<int>{0, 1, 2}) ++identities;
    }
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
        EXPECT_EQ(r.equal, identities);
        EXPECT_EQ(r.less, trials - identities);
        EXPECT_EQ(r.greater, 0);
        EXPECT_NEAR(r.statistics.min, -0.2, 1e-12);
    }
}

TEST(QapCorrelation, CountsDoNotDependOnThreadsOrRuns)
{
    const std::vector<Counts> one = correlationCounts(1, 42, 150);
    EXPECT_EQ(one, correlationCounts(2, 42, 150));
    EXPECT_EQ(one, correlationCounts(8, 42, 150));
    EXPECT_EQ(one, correlationCounts(8, 42, 150));
    EXPECT_FALSE(one == correlationCounts(1, 43, 150));
}

TEST(QapCorrelation, TwoModePermutesRowsAndColumnsApart)
{
    for (const Kind& kind : {allKinds()[4], allKinds()[0]}) {
        Problem problem;
        buildProblem(kind, 9, 1, false, problem);
        problem.numberOfPermutations = 30;
        problem.threadCount = 2;
        std::mutex mutex;
        int differing = 0;
        int seen = 0;
        problem.permutationObserver = [&](const std::vector<int>& rows, const std::vector<int>& cols) {
            std::lock_guard<std::mutex> guard(mutex);
            ++seen;
            if (rows != cols) ++differing;
        };
        CorrelationResults results;
        problem.computeCorrelation(results);
        EXPECT_EQ(seen, 30) << kind.name;
        if (kind.bimodal)
            EXPECT_GT(differing, 0) << kind.name;
        else
            EXPECT_EQ(differing, 0) << kind.name;
    }
}

TEST(QapCorrelation, CancellationStopsEveryThread)
{
    Problem problem;
    buildProblem(allKinds()[0], 6, 1, false, problem);
    const int trials = 50000000;
    problem.numberOfPermutations = trials;
    problem.threadCount = 4;
    CancellingListener listener;
    problem.progress = &listener;
    CorrelationResults results;
    problem.computeCorrelation(results);
    EXPECT_GT(listener.updates, 0);
    EXPECT_LT(results.pearson.results[0].statistics.count, trials);
    EXPECT_TRUE(results.pearson.valid);
}

TEST(QapCorrelation, FailingWorkerInvalidatesTheResults)
{
    Problem problem;
    buildProblem(allKinds()[0], 8, 1, false, problem);
    problem.numberOfPermutations = 40;
    problem.threadCount = 4;
    problem.beforeWorkerTrial = [](unsigned long thread) {
        if (thread == 2) throw kvr_exception("injected worker failure");
    };
    CorrelationResults results;
    problem.computeCorrelation(results);
    for (const auto* r : {&results.pearson, &results.hamming, &results.euclidean}) {
        EXPECT_FALSE(r->valid);
        EXPECT_EQ(r->error, "injected worker failure");
    }
    // The other workers' trials are merged all the same: 40 - 10.
    EXPECT_EQ(results.pearson.results[0].statistics.count, 30);
}
