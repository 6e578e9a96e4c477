// The worker-algorithm framework: slicing, the hand-out policies, progress
// percentages and failing workers. Expected values are worked by hand from
// the hand-out rules.

#include <new>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/model/sparse_graph.h"

namespace {

using kvr::parallel::graphmeasures::IndexTask;
using kvr::parallel::graphmeasures::LowerTriangleSlicerT;
using pellan_utils::threads::SlicerT;

// A slice is a pair of iterators, first task and one past the last, so the difference is its
// number of tasks. Lengths alone don't show where a slice lies in the range; callers that care
// about this compare the outer ends separately.
std::vector<int> sliceLengths(const std::vector<std::pair<IndexTask, IndexTask> >& slices)
{
    std::vector<int> lengths;
    for (const auto& s : slices) lengths.push_back(static_cast<int>(s.second - s.first));
    return lengths;
}

TEST(WorkerSlicer, EqualCountsLongerSlicesFirst)
{
    struct Case {
        int tasks;
        int threads;
        std::vector<int> lengths;
    };
    // The remainder of the division goes one task each to the front slices: 10 tasks on 4 threads
    // are 2 each with 2 left over, hence 3, 3, 2, 2. With fewer tasks than threads there is one
    // slice per task and no empty slice, so 3 tasks on 8 threads give three. A thread count of 0
    // cuts like 1, and no tasks give no slices at all.
    const std::vector<Case> cases = {
        {10, 4, {3, 3, 2, 2}}, {3, 8, {1, 1, 1}}, {8, 8, {1, 1, 1, 1, 1, 1, 1, 1}}, {0, 4, {}},
        {5, 1, {5}},           {5, 0, {5}},       {9, 2, {5, 4}},
    };
    for (const Case& c : cases) {
        // Only the number of elements matters here, since the cut works on positions; the values
        // all stay 0.
        std::vector<int> tasks(static_cast<std::size_t>(c.tasks));
        std::vector<std::pair<IndexTask, IndexTask> > slices;
        SlicerT<IndexTask>::cut(tasks.cbegin(), tasks.cend(), c.threads, slices);
        EXPECT_EQ(sliceLengths(slices), c.lengths) << c.tasks << " tasks on " << c.threads << " threads";
        // The case without tasks leaves the list empty, where front() and back() would be
        // undefined behaviour.
        if (!slices.empty()) {
            EXPECT_TRUE(slices.front().first == tasks.cbegin());
            EXPECT_TRUE(slices.back().second == tasks.cend());
        }
    }
}

TEST(WorkerSlicer, LowerTriangleWork)
{
    // Rows 0..3 on 2 threads: total 10, target 5; the running sum 0, 1, 3, 6
    // reaches 5 only at the last row.
    std::vector<int> rows = {0, 1, 2, 3};
    std::vector<std::pair<IndexTask, IndexTask> > slices;
    LowerTriangleSlicerT<IndexTask>::cut(rows.cbegin(), rows.cend(), 2, slices);
    EXPECT_EQ(sliceLengths(slices), std::vector<int>({4}));

    // Rows 0..7 on 4 threads: total 36, target 9: sums 0+1+2+3+4 = 10 | 5+6 |
    // 7.
    rows = {0, 1, 2, 3, 4, 5, 6, 7};
    // The list still holds the slice of the first cut, whose iterators may dangle after the
    // assignment to rows. The expected three lengths therefore also require that a cut replaces
    // the old contents and does not append to them. Fewer slices than threads is a normal outcome,
    // as the heavy last rows use up the total early.
    LowerTriangleSlicerT<IndexTask>::cut(rows.cbegin(), rows.cend(), 4, slices);
    EXPECT_EQ(sliceLengths(slices), std::vector<int>({5, 2, 1}));
}

TEST(WorkerAlgorithm, CappedThreadCount)
{
    const unsigned processors = pellan_utils::threads::NProcessors();
    // A processor count of 0 is taken as 1, because a run needs at least one thread.
    const int all = processors < 1 ? 1 : static_cast<int>(processors);
    // Zero is raised to one thread, while -1 asks for all processors. A request above the
    // machine's count, here 1 << 20 = 1048576, is cut down to that count.
    EXPECT_EQ(kvr::parallel::cappedThreadCount(0), 1);
    EXPECT_EQ(kvr::parallel::cappedThreadCount(1), 1);
    EXPECT_EQ(kvr::parallel::cappedThreadCount(-1), all);
    EXPECT_EQ(kvr::parallel::cappedThreadCount(1 << 20), all);
}

// ---- a recording algorithm --------------------------------------------------------------

struct Input {
    // The default matches no task, because the tasks in these tests count up from 0.
    int failAt = -1;          // task value whose run throws
    int failKind = 0;         // 0 kvr_exception, 1 std::bad_alloc, 2 an int
};

// The worker's output lists the tasks it ran, in order.
struct RecordingWorker {
    using WorkerInput = Input;
    using WorkerOutput = std::vector<int>;
    using Task = IndexTask;

    // Only the address is kept, so the input must outlive the worker.
    explicit RecordingWorker(const Input& in) : input(&in) {}
    // The returned reference is the whole list so far, not the outcome of the one task: after
    // tasks 3 and 4 it reads {3, 4}. The failure check comes before the push_back, so a task that
    // throws is never listed.
    const WorkerOutput& operator()(Task task)
    {
        if (*task == input->failAt) {
            if (input->failKind == 0) throw kvr_exception("Task " + std::to_string(*task) + " failed");
            if (input->failKind == 1) throw std::bad_alloc();
            // An int does not derive from std::exception, so it carries no what() text and can be
            // caught only by its own type or by a catch-all.
            throw 42;
        }
        tasks.push_back(*task);
        return tasks;
    }
    const WorkerOutput& output() const { return tasks; }

    const Input* input;
    std::vector<int> tasks;
};

// Keeps the two ways of delivery apart: perTask counts the calls made for single tasks, threads
// gets one list per worker that hands over its output. A failed run can therefore show tasks in
// perTask that appear in no list.
struct Record {
    std::vector<std::vector<int> > threads;  // hand-overs, in order
    int perTask = 0;
    bool finished = false;
};

// The overrides change the record without a lock, so the exact totals the tests expect rely on the
// base class never calling them at the same time from two threads.
class SliceRecorder : public kvr::parallel::WorkerSliceAlgorithmT<RecordingWorker, Record, SlicerT> {
public:
    using kvr::parallel::WorkerSliceAlgorithmT<RecordingWorker, Record, SlicerT>::WorkerSliceAlgorithmT;
    bool validate(const Input&) override { return valid; }
    // Replacing the whole record makes a run start from zero counts and no lists, whatever the
    // result held before.
    void initialize(const Input&, Record& r) override { r = Record(); }
    void process(Task, const std::vector<int>&, Record& r) override { ++r.perTask; }
    void process(const std::vector<int>& output, Record& r) override { r.threads.push_back(output); }
    void finish(Record& r) override { r.finished = true; }
    void progress(int done, int percent) override { reports.emplace_back(done, percent); }

    // Returned by validate; setting it to false before run makes the algorithm refuse its input.
    bool valid = true;
    // Pairs of tasks done and percentage. They belong to the recorder and not to the record, so
    // initialize does not clear them.
    std::vector<std::pair<int, int> > reports;
};

// Each value equals its position, so a recorded task also tells which place of the range it came
// from.
std::vector<int> iota(int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

TEST(WorkerAlgorithm, SlicesHandedOverInThreadOrder)
{
    const Input input;
    const std::vector<int> tasks = iota(10);
    // Threads may finish in a different order from run to run, while the lists must come in slice
    // order each time. Repeating the run gives a wrong order more chances to show.
    for (int run = 0; run < 3; ++run) {
        SliceRecorder algorithm(input);
        algorithm.threadCount = 4;
        ASSERT_TRUE(algorithm.run(tasks.cbegin(), tasks.cend()));
        EXPECT_TRUE(algorithm.result.finished);
        EXPECT_EQ(algorithm.result.perTask, 10);
        const std::vector<std::vector<int> > expected = {{0, 1, 2}, {3, 4, 5}, {6, 7}, {8, 9}};
        EXPECT_EQ(algorithm.result.threads, expected);
        EXPECT_TRUE(algorithm.errorMessage().empty());
    }
}

TEST(WorkerAlgorithm, SerialRunCountsTasksAndReportsNoProgress)
{
    const Input input;
    const std::vector<int> tasks = iota(7);
    SliceRecorder algorithm(input);
    algorithm.threadCount = 1;
    // Polling is set short so that the missing reports come from running on one thread and not
    // from an interval that had not yet passed.
    algorithm.pollInterval = 1;
    ASSERT_TRUE(algorithm.run(tasks.cbegin(), tasks.cend()));
    EXPECT_EQ(algorithm.doneCount, 7u);
    EXPECT_EQ(algorithm.taskCount, 7u);
    EXPECT_TRUE(algorithm.reports.empty());
    // With one thread the single worker gets the whole range, so there is one hand-over holding
    // all seven tasks in order.
    EXPECT_EQ(algorithm.result.threads, std::vector<std::vector<int> >({iota(7)}));
}

TEST(WorkerAlgorithm, EmptyRangeAndRefusal)
{
    const Input input;
    const std::vector<int> none;
    SliceRecorder algorithm(input);
    algorithm.threadCount = 4;
    // No tasks means no slices, hence no worker and no hand-over, although four threads were asked
    // for. The run still succeeds and calls finish. The request hand-out differs here: it makes
    // its threads even for an empty range.
    ASSERT_TRUE(algorithm.run(none.cbegin(), none.cend()));
    EXPECT_TRUE(algorithm.result.finished);
    EXPECT_TRUE(algorithm.result.threads.empty());

    const std::vector<int> tasks = iota(4);
    SliceRecorder refused(input);
    refused.valid = false;
    // A refusal ends the run before any task is processed, and finish is not called.
    EXPECT_FALSE(refused.run(tasks.cbegin(), tasks.cend()));
    EXPECT_FALSE(refused.result.finished);
    EXPECT_EQ(refused.result.perTask, 0);
}

TEST(WorkerAlgorithm, ProgressPercentages)
{
    const Input input;
    SliceRecorder algorithm(input);
    // The counters are set by hand and the report is called without a run, which makes the
    // percentages independent of timing. Zero tasks must count as 0 % and not lead to a division
    // by zero.
    algorithm.taskCount = 0;
    algorithm.reportProgress();  // 0 % equals the initial percentage
    EXPECT_TRUE(algorithm.reports.empty());

    algorithm.taskCount = 8;
    // 7 of 8 is 87.5 %, which is rounded to 88 and not cut to 87.
    algorithm.doneCount = 7;
    algorithm.reportProgress();
    algorithm.reportProgress();  // unchanged: not reported again
    // 7 of 100 is 7 %, lower than the 88 reported before, yet it is reported: what counts is that
    // the percentage changed, not that it rose.
    algorithm.taskCount = 100;
    algorithm.doneCount = 7;
    algorithm.reportProgress();
    const std::vector<std::pair<int, int> > expected = {{7, 88}, {7, 7}};
    EXPECT_EQ(algorithm.reports, expected);
}

TEST(WorkerAlgorithm, PolledRunReportsRisingPercentages)
{
    const Input input;
    const std::vector<int> tasks = iota(2000);
    SliceRecorder algorithm(input);
    algorithm.threadCount = 3;
    algorithm.pollInterval = 1;
    ASSERT_TRUE(algorithm.run(tasks.cbegin(), tasks.cend()));
    EXPECT_EQ(algorithm.result.perTask, 2000);
    // How many reports arrive depends on timing, and there may be none, so only what holds for
    // every timing is checked. The start value 0 also demands that a first report be above 0 %,
    // and the strict comparison rules out repeated percentages.
    int last = 0;
    for (const auto& r : algorithm.reports) {
        EXPECT_GT(r.second, last);
        EXPECT_LE(r.second, 100);
        last = r.second;
    }
}

TEST(WorkerAlgorithm, FailingWorkerFailsTheRunWithItsMessage)
{
    struct Case {
        int kind;
        int threads;
        const char* message;
    };
    // Exceptions with a what() text pass it on unchanged, others get a fixed message. The text of
    // std::bad_alloc is left to the standard library by the C++ standard; the one here is that of
    // libstdc++ and libc++.
    const std::vector<Case> cases = {
        {0, 4, "Task 5 failed"}, {0, 1, "Task 5 failed"}, {1, 4, "std::bad_alloc"},
        {1, 1, "std::bad_alloc"}, {2, 4, "Unknown exception in worker thread"},
    };
    const std::vector<int> tasks = iota(10);
    for (const Case& c : cases) {
        Input input;
        input.failAt = 5;
        input.failKind = c.kind;
        SliceRecorder algorithm(input);
        algorithm.threadCount = c.threads;
        EXPECT_FALSE(algorithm.run(tasks.cbegin(), tasks.cend())) << c.message;
        EXPECT_EQ(algorithm.errorMessage(), c.message);
        EXPECT_FALSE(algorithm.result.finished);
        if (c.threads == 4) {
            // Task 5 is the third of slice 3, 4, 5: the other three threads
            // completed and handed over; the failed one did not.
            const std::vector<std::vector<int> > expected = {{0, 1, 2}, {6, 7}, {8, 9}};
            EXPECT_EQ(algorithm.result.threads, expected);
        } else {
            // The only worker ran tasks 0 to 4 before it threw. Those five were processed one by
            // one, but its list is not handed over, so the count is 5 and there are no lists.
            EXPECT_TRUE(algorithm.result.threads.empty());
            EXPECT_EQ(algorithm.result.perTask, 5);
        }
    }
}

// ---- request hand-out -------------------------------------------------------------------

class RequestRecorder : public kvr::parallel::WorkerRequestAlgorithmT<RecordingWorker, Record> {
public:
    using kvr::parallel::WorkerRequestAlgorithmT<RecordingWorker, Record>::WorkerRequestAlgorithmT;
    bool validate(const Input&) override { return true; }
    void initialize(const Input&, Record& r) override { r = Record(); }
    // Only even tasks are valid; the odd ones must never reach a worker.
    bool isValidTask(Task task) override { return *task % 2 == 0; }
    void process(Task, const std::vector<int>&, Record& r) override { ++r.perTask; }
    void process(const std::vector<int>& output, Record& r) override { r.threads.push_back(output); }
    void finish(Record& r) override { r.finished = true; }
};

TEST(WorkerAlgorithm, RequestsSkipInvalidTasks)
{
    const Input input;
    const std::vector<int> tasks = iota(101);
    for (int threads : {1, 4}) {
        RequestRecorder algorithm(input);
        algorithm.threadCount = threads;
        ASSERT_TRUE(algorithm.run(tasks.cbegin(), tasks.cend()));
        // The even numbers from 0 to 100 are 51, both ends included.
        EXPECT_EQ(algorithm.result.perTask, 51);
        // Every thread hands over once, even one that got no task, so the number of lists is the
        // thread count and not the number of busy threads.
        ASSERT_EQ(algorithm.result.threads.size(), static_cast<std::size_t>(threads));
        // Which thread gets a task is not fixed when tasks are requested, so the lists can't be
        // compared directly. Counting each value finds both a lost task (0) and one run twice (2).
        std::vector<int> seen(101, 0);
        for (const auto& t : algorithm.result.threads)
            for (int v : t) seen[static_cast<std::size_t>(v)] += 1;
        for (int v = 0; v <= 100; ++v) EXPECT_EQ(seen[static_cast<std::size_t>(v)], v % 2 == 0 ? 1 : 0) << v;
    }

    // An empty range still makes threadCount threads, each handing over.
    const std::vector<int> none;
    RequestRecorder empty(input);
    empty.threadCount = 3;
    ASSERT_TRUE(empty.run(none.cbegin(), none.cend()));
    // The expected value is three empty lists, not an empty list of lists.
    EXPECT_EQ(empty.result.threads, std::vector<std::vector<int> >(3));
    EXPECT_TRUE(empty.result.finished);
}

}  // namespace

// The geodesic pass by values without path counts shares its sources out
// over the threads and adds each source's in-form terms to its slice's sums
// in source order: on a valued directed graph where the costly searches sit
// at the front of the node order, its in-forms with 2 to 6 threads must be
// those of the plain slices (the same pass with path counts, whose threads
// each sum their own slice), bit for bit, with a node mask and without.
TEST(WorkerAlgorithm, GeodesicPassSharedOutSumsAsItsSlices)
{
    using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
    namespace pgm = kvr::parallel::graphmeasures;
    const int n = 300;
    SF g(n, n);
    g.matrixProperties.symmetric = false;
    g.matrixProperties.diagonal = false;
    // The fixed seed repeats the graph from run to run. Another standard library may draw other
    // links, which does no harm, as both passes read the same graph.
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> node(0, n - 1);
    const std::vector<float> values = {1, 2, 3, 6, 0.5f, 9};
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    // Nodes 0..9 reach everybody in one step; the rest a few nodes each.
    for (int hub = 0; hub < 10; ++hub)
        for (int v = 0; v < n; ++v)
            if (v != hub) g.setEdge(hub, v, values[pick(rng)]);
    // Both ends are drawn independently, so a pair can repeat an earlier one or name the same node
    // twice.
    for (int k = 0; k < 600; ++k) g.setEdge(node(rng), node(rng), values[pick(rng)]);
    std::vector<int> mask(n, 1);
    // Marks nodes 5, 12, 19 and so on up to 299 with 2, which makes 43 of the 300; the others keep
    // 1.
    for (int i = 5; i < n; i += 7) mask[static_cast<std::size_t>(i)] = 2;
    // The empty vector stands for the case without a mask, the filled one for a mask entry per
    // node.
    for (const std::vector<int>& m : {std::vector<int>(), mask})
        for (const int threads : {2, 3, 4, 6}) {
            pgm::GeodesicInput<SF> input;
            input.graph = &g;
            input.radius = 3;
            input.inverted = true;
            input.weighted = true;
            input.nodeMask = m;
            // The sums before their rounding to float: an order changed
            // shows there first.
            pgm::geodesic::Algorithm<SF, float> shared(input);
            shared.threadCount = threads;
            ASSERT_TRUE(shared.run());
            // Copying the input leaves the path counts as the only difference between the two
            // passes, so a mismatch can only come from how the sums are formed.
            pgm::GeodesicInput<SF> withPaths = input;
            withPaths.betweenness = true;
            pgm::geodesic::Algorithm<SF, float> sliced(withPaths);
            sliced.threadCount = threads;
            ASSERT_TRUE(sliced.run());
            // The comparison is exact on purpose: floating-point addition is not associative, so
            // the same terms added in another order can differ in the last bits, which a tolerance
            // would hide. On failure, thread count and mask size are printed without a gap: "20"
            // is 2 threads without a mask, "2300" is 2 threads with 300 mask entries.
            EXPECT_EQ(shared.result.inCloseness.values, sliced.result.inCloseness.values) << threads << m.size();
            EXPECT_EQ(shared.result.inInverseCloseness.values, sliced.result.inInverseCloseness.values)
                << threads << m.size();
            EXPECT_EQ(shared.result.inverseCloseness.values, sliced.result.inverseCloseness.values)
                << threads << m.size();
            EXPECT_EQ(shared.result.reachCounts, sliced.result.reachCounts) << threads << m.size();
        }
}
