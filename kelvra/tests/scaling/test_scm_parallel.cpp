// The parallel socio-cultural map sweep: task order, failures, progress
// texts and reproducibility against a one-thread sweep.

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/random_init.h"
#include "kelvra/scaling/scm_parallel.h"
#include "scaling_test_support.h"

namespace {

using namespace kvr::graphalgs;
using scaling_test::SparseFloat;
using Input = scm_parallel::WorkerInput<SparseFloat>;
using Fit = std::tuple<double, double, unsigned>;  // initial error, final error, iterations

// One finished task: its two parameters and its fit, held by value. The vector of these grows in
// the order tasks finish, which is the list order only with one thread.
struct Record {
    float minkowski;
    float attenuation;
    Fit fit;
};

// Records every finished task; throws on the task numbered `failOn`.
class Recording : public scm_parallel::Algorithm<SparseFloat> {
public:
    // The default -1 never matches, since a task's position is at least 0, so a sweep built
    // without failOn plants no failure.
    explicit Recording(const Input& input, int threads, int failOn = -1)
        : scm_parallel::Algorithm<SparseFloat>(input), failOn_(failOn)
    {
        threadCount = threads;
    }

    void process(TaskIterator task, const scm_parallel::WorkerOutput& output,
                 scm_parallel::AlgorithmOutput<SparseFloat>&) override
    {
        // The distance from the start of the list is the task's number. The throw comes before
        // push_back, so the failing task leaves no record.
        if (task - tasks.cbegin() == failOn_) throw kvr_exception("planted failure");
        const scm::OptimizationResult& r = output.result;
        // This push takes no lock, so calls to process must not overlap, even when threadCount is
        // above 1.
        records.push_back({task->minkowski, task->attenuation, Fit(r.initialError, r.finalError, r.iterations)});
    }

    std::vector<Record> records;

private:
    int failOn_;
};

SparseFloat frequency()
{
    SparseFloat g = scaling_test::graphFromTable(5, 4, {3, 1, 0, 2, 1, 4, 2, 0, 0, 2, 5, 1, 2, 0, 1, 3, 1, 1, 2, 4});
    scaling_test::makeTwoMode(g);
    return g;
}

// The input keeps only the address of g, so the graph must outlive the input and each sweep that
// uses it. The tests therefore hold g in a named local; a temporary would leave a dangling
// pointer.
Input inputFor(const SparseFloat& g)
{
    Input input;
    input.graph = &g;
    input.modelType = scm::Levine;
    input.dimensions = 2;
    input.parameters.maxIterations = 3;
    return input;
}

// Drops the task parameters and keeps the record order, so callers that compare runs with several
// threads have to sort first.
std::vector<Fit> fits(const Recording& r)
{
    std::vector<Fit> out;
    for (const Record& rec : r.records) out.push_back(rec.fit);
    return out;
}

TEST(ScmParallel, TasksInListOrderPowerSlowest)
{
    const SparseFloat g = frequency();
    const Input input = inputFor(g);
    Recording sweep(input, 1);
    ASSERT_TRUE(sweep.run({1.0f, 2.0f}, {0.5f, 1.0f, 2.0f}));
    // The second list runs fastest: position = power index * 3 + attenuation index, so position 3
    // is (2, 0.5).
    const std::vector<std::pair<float, float>> expected = {{1, 0.5f}, {1, 1}, {1, 2}, {2, 0.5f}, {2, 1}, {2, 2}};
    ASSERT_EQ(sweep.tasks.size(), expected.size());
    ASSERT_EQ(sweep.records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sweep.tasks[i].minkowski, expected[i].first);
        EXPECT_EQ(sweep.tasks[i].attenuation, expected[i].second);
        EXPECT_EQ(sweep.records[i].minkowski, expected[i].first);
        EXPECT_EQ(sweep.records[i].attenuation, expected[i].second);
    }
    // The override of process leaves its last argument alone, so the sweep's own result gains
    // nothing from the six tasks.
    EXPECT_TRUE(sweep.result.empty());
}

// One empty list is enough to make the product of the two lists empty. The run still counts as a
// success, with one thread and with three.
TEST(ScmParallel, EmptyListsGiveNoTask)
{
    const SparseFloat g = frequency();
    const Input input = inputFor(g);
    for (int threads : {1, 3}) {
        Recording a(input, threads), b(input, threads);
        EXPECT_TRUE(a.run({}, {1.0f}));
        EXPECT_TRUE(b.run({1.0f, 2.0f}, {}));
        EXPECT_TRUE(a.tasks.empty());
        EXPECT_TRUE(b.tasks.empty());
        EXPECT_TRUE(a.records.empty());
        EXPECT_TRUE(a.result.empty());
    }
}

TEST(ScmParallel, FailedTaskFailsTheRunWhileOthersFinish)
{
    const SparseFloat g = frequency();
    const Input input = inputFor(g);
    // Task 2 is the third in the list, (1, 2). Its exception must not escape run: it turns into a
    // false return and the message text, and 6 - 1 = 5 records remain.
    Recording sweep(input, 3, 2);
    EXPECT_FALSE(sweep.run({1.0f, 2.0f}, {0.5f, 1.0f, 2.0f}));
    EXPECT_EQ(sweep.errorMessage(), "planted failure");
    EXPECT_EQ(sweep.records.size(), 5u);
}

TEST(ScmParallel, ListenerHearsOptimizing)
{
    const SparseFloat g = frequency();
    const Input input = inputFor(g);
    std::ostringstream out;
    // The stream is declared before the listener and the listener before the sweep, so each
    // outlives the object that points to it.
    velk::CProgress listener(&out);
    Recording sweep(input, 1);
    sweep.listener = &listener;
    ASSERT_TRUE(sweep.run({2.0f}, {1.0f}));
    EXPECT_EQ(out.str(), "Optimizing...\n");
    sweep.progress(1, 50);
    // The first and last positions differ only if the text occurs at least twice, so the direct
    // progress call must have written it again.
    EXPECT_NE(out.str().find("Optimizing..."), out.str().rfind("Optimizing..."));
    EXPECT_NE(out.str().find("50"), std::string::npos);
}

TEST(ScmParallel, OneThreadSweepsRepeatAfterReseed)
{
    const SparseFloat g = frequency();
    const Input input = inputFor(g);
    Recording a(input, 1), b(input, 1);
    CRandomInit::RandomReseed(9);
    ASSERT_TRUE(a.run({1.0f, 2.0f}, {1.0f, 2.0f}));
    // The generator is shared state that the first sweep has advanced; without this second reseed,
    // b would start from other random numbers than a.
    CRandomInit::RandomReseed(9);
    ASSERT_TRUE(b.run({1.0f, 2.0f}, {1.0f, 2.0f}));
    ASSERT_EQ(a.records.size(), 4u);
    EXPECT_EQ(fits(a), fits(b));
    // Different tasks got different starts, and the fits moved.
    EXPECT_NE(std::get<0>(a.records[0].fit), std::get<0>(a.records[1].fit));
    for (const Record& r : a.records) {
        EXPECT_GE(std::get<2>(r.fit), 1u);
        EXPECT_LT(std::get<1>(r.fit), std::get<0>(r.fit));
    }
}

TEST(ScmParallel, FourThreadsDrawTheSameBlocksAsOne)
{
    const SparseFloat g = frequency();
    const Input input = inputFor(g);
    // Eight equal tasks: the fits can differ only through their random starts, so it does not
    // matter which task received which block of numbers.
    const std::vector<float> powers(8, 2.0f);
    Recording serial(input, 1), parallel(input, 4);
    CRandomInit::RandomReseed(9);
    ASSERT_TRUE(serial.run(powers, {1.0f}));
    CRandomInit::RandomReseed(9);
    ASSERT_TRUE(parallel.run(powers, {1.0f}));
    std::vector<Fit> a = fits(serial), b = fits(parallel);
    ASSERT_EQ(a.size(), 8u);
    ASSERT_EQ(b.size(), 8u);
    // Four threads may finish in any order, so both lists are sorted and compared as collections,
    // still with exact equality.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

}  // namespace
