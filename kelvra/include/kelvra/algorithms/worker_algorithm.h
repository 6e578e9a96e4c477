#pragma once
// A task-parallel algorithm skeleton. A contiguous range of tasks is handed to
// a group of worker threads, each running its own Worker over the tasks it is
// given; every task's output (or each thread's accumulated output) is handed
// back to the algorithm, progress is reported in whole percent, and the
// algorithm finishes its result in the calling thread.
//
// Two hand-out policies:
//  - slices (WorkerSliceAlgorithmT): the task range is cut into contiguous
//    slices up front, one thread per slice, by a Slicer
//    (pellan_utils::threads::SlicerT: equal counts;
//    kvr::parallel::graphmeasures::LowerTriangleSlicerT: equal amounts of
//    lower-triangle work);
//  - requests (WorkerRequestAlgorithmT): threadCount threads repeatedly ask
//    for the next task; isValidTask may reject tasks, which are skipped.
//
// A Worker type provides
//     using WorkerInput = ...;   // the shared, read-only input
//     using WorkerOutput = ...;  // what a task (or the whole thread) produces
//     using Task = ...;          // an iterator into the caller's task array
//     explicit Worker(const WorkerInput& input);   // allocates its scratch
//     const WorkerOutput& operator()(Task task);    // runs one task
//     const WorkerOutput& output() const;           // the thread's output
// The worker owns its output; operator() returns it after each task.
//
// Failures: any exception thrown by a worker, by process or by isValidTask
// stops that thread (the other threads finish their work); run then returns
// false without calling finish, and errorMessage() gives the message of the
// first failed thread in thread order. A validate that refuses the input may
// say why with refuse().
//
// Reproducibility: the per-thread outputs are handed over by the calling
// thread after all workers ended, in thread order, so an algorithm that adds
// them up gets the same result from every run with the same thread count.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/index_maps.h"
#include "pellan_utils/threads.h"

namespace pellan_utils {
namespace threads {

// Cuts [begin, end) into contiguous slices of equal counts for `threads`
// threads, the longer slices (one task more) first: n >= t tasks give t
// slices, n < t tasks give n slices of one task, no tasks give no slice.
// A thread count below 1 counts as 1.
template <class Iterator>
struct SlicerT {
    static void cut(Iterator begin, Iterator end, int threads, std::vector<std::pair<Iterator, Iterator> >& slices)
    {
        slices.clear();
        const std::uint64_t n = static_cast<std::uint64_t>(std::distance(begin, end));
        const std::uint64_t t = static_cast<std::uint64_t>(threads < 1 ? 1 : threads);
        const std::uint64_t size = n / t;
        std::uint64_t rest = n % t;
        std::uint64_t remaining = n;
        Iterator from = begin;
        while (remaining > 0) {
            std::uint64_t length = size;
            if (rest > 0) {
                length = size + 1;
                --rest;
            }
            length = std::min(length, remaining);
            Iterator to = from;
            std::advance(to, static_cast<std::ptrdiff_t>(length));
            slices.emplace_back(from, to);
            from = to;
            remaining -= length;
        }
    }
};

}  // namespace threads
}  // namespace pellan_utils

namespace kvr {
namespace parallel {

// The thread count of an entry point that takes a maximum: the processor
// count capped by the maximum and at least 1. The comparison is unsigned
// after sign extension, so a negative maximum means all processors and 0
// means one thread.
inline int cappedThreadCount(int maxThreads)
{
    const std::uint64_t processors = pellan_utils::threads::NProcessors();
    const std::uint64_t cap = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxThreads));
    const std::uint64_t count = std::min(processors, cap);
    return count < 1 ? 1 : static_cast<int>(count);
}

template <class Worker, class Result>
class AbstractWorkerAlgorithmT {
public:
    using WorkerInput = typename Worker::WorkerInput;
    using WorkerOutput = typename Worker::WorkerOutput;
    using Task = typename Worker::Task;

    // A thread running one Worker over the tasks its hand-out policy gives it.
    class WorkerThread : public PUThread {
    public:
        WorkerThread(AbstractWorkerAlgorithmT* algorithm_, const WorkerInput& input)
            : algorithm(algorithm_), worker(input)
        {
        }
        ~WorkerThread() override = default;

        // Runs the tasks; never throws (a failure becomes the thread's error).
        void execute() override
        {
            try {
                doTasks();
            } catch (const std::exception& e) {
                fail(e.what());
            } catch (...) {
                fail("Unknown exception in worker thread");
            }
        }

        virtual void doTasks() = 0;

        // Runs one task and publishes its output; false (with the error
        // recorded) when the task failed or the thread is to stop.
        bool doTask(Task task)
        {
            if (isCancelled() || isError()) return false;
            try {
                const WorkerOutput& output = worker(task);
                algorithm->publish(task, output);
            } catch (const std::exception& e) {
                fail(e.what());
                return false;
            } catch (...) {
                fail("Unknown exception in worker thread");
                return false;
            }
            ++tasksDone;
            setProgress(tasksDone);
            return true;
        }

        // Records an error without letting a second exception escape.
        void fail(const char* message) noexcept
        {
            try {
                setError(message);
            } catch (...) {
                try {
                    setError(std::string());
                } catch (...) {
                }
            }
        }

        AbstractWorkerAlgorithmT* algorithm;
        Worker worker;
        unsigned tasksDone = 0;
    };

    using ThreadGroup = PUThreadGroup<WorkerThread>;

    explicit AbstractWorkerAlgorithmT(const WorkerInput& input_)
        : input(&input_), threadCount(static_cast<int>(pellan_utils::threads::NProcessors()))
    {
        if (threadCount < 1) threadCount = 1;
    }
    AbstractWorkerAlgorithmT(const AbstractWorkerAlgorithmT&) = delete;
    AbstractWorkerAlgorithmT& operator=(const AbstractWorkerAlgorithmT&) = delete;
    virtual ~AbstractWorkerAlgorithmT() = default;

    virtual bool validate(const WorkerInput& input) = 0;
    virtual void initialize(const WorkerInput&, Result&) {}
    // Merges one task's output into the result.
    virtual void process(Task task, const WorkerOutput& output, Result& result) = 0;
    // Merges one thread's accumulated output into the result.
    virtual void process(const WorkerOutput&, Result&) {}
    virtual void finish(Result& result) = 0;
    // Called from the calling thread of a polled run when the whole
    // percentage changes.
    virtual void progress(int, int) {}

    // Runs the algorithm over [begin, end); the tasks must stay alive and
    // unchanged meanwhile. False when validate refuses (nothing else runs)
    // or a worker failed (finish is skipped; see errorMessage). Exceptions
    // of validate, initialize, the worker constructors and finish leave run.
    virtual bool run(Task begin, Task end)
    {
        taskCount = static_cast<unsigned>(std::distance(begin, end));
        doneCount = 0;
        errorText.clear();
        if (!validate(*input)) return false;
        initialize(*input, result);
        ThreadGroup group;
        createWorkerThreads(begin, end, group);
        if (threadCount <= 1)
            runSerial(group);
        else if (pollInterval != 0)
            runParallelPolled(group);
        else
            runParallelJoined(group);
        handOver(group);
        for (WorkerThread* thread : group) {
            if (thread->isError()) {
                errorText = thread->getErrorMessage();
                return false;
            }
        }
        finish(result);
        return true;
    }

    virtual void createWorkerThreads(Task begin, Task end, ThreadGroup& group) = 0;

    // Called by the worker threads after each task.
    virtual void publish(Task task, const WorkerOutput& output)
    {
        if (!publishEachTask) return;
        if (threadCount <= 1) {
            doneCount = std::min(doneCount + 1, taskCount);
            process(task, output, result);
            return;
        }
        if (lockPublish) {
            std::lock_guard<PUMutex> guard(mutex);
            process(task, output, result);
        } else {
            process(task, output, result);
        }
    }

    // Hands one thread's accumulated output to the algorithm.
    virtual void publish(const WorkerOutput& output)
    {
        if (lockPublish) {
            std::lock_guard<PUMutex> guard(mutex);
            process(output, result);
        } else {
            process(output, result);
        }
    }

    // Every worker in the calling thread, in group order.
    virtual void runSerial(ThreadGroup& group)
    {
        for (WorkerThread* thread : group) {
            thread->execute();
            thread->setDone();
        }
    }

    virtual void runParallelJoined(ThreadGroup& group)
    {
        start(group);
        for (WorkerThread* thread : group) thread->join();
    }

    virtual void runParallelPolled(ThreadGroup& group)
    {
        start(group);
        // Progress is reported every pollInterval, but the end of the work is
        // noticed within a few milliseconds: a short computation must not pay
        // a whole interval.
        const unsigned int slice = std::min(pollInterval, 5u);
        unsigned int waited = 0;
        for (;;) {
            bool running = false;
            for (WorkerThread* thread : group) {
                if (!thread->isDone()) {
                    running = true;
                    break;
                }
            }
            if (!running) break;
            pellan_utils::threads::Sleep(slice);
            waited += slice;
            if (waited >= pollInterval) {
                waited = 0;
                reportProgress(group);
            }
        }
        for (WorkerThread* thread : group) thread->join();
    }

    // doneCount from the threads' counters, then the percentage rule.
    virtual void reportProgress(ThreadGroup& group)
    {
        std::uint64_t sum = 0;
        for (WorkerThread* thread : group) sum += thread->getProgress();
        doneCount = static_cast<unsigned>(std::min<std::uint64_t>(sum, taskCount));
        reportProgress();
    }

    // Calls progress when the whole percentage of doneCount changed.
    virtual void reportProgress()
    {
        const int percent =
            taskCount == 0 ? 0 : static_cast<int>(std::ceil(100.0 * doneCount / static_cast<double>(taskCount)));
        if (percent == lastPercent) return;
        lastPercent = percent;
        progress(static_cast<int>(doneCount), percent);
    }

    // The message of the first failed worker (thread order) of the last
    // run, or the reason validate gave for refusing the input; empty when
    // neither said anything.
    const std::string& errorMessage() const { return errorText; }

    // Called from validate before it answers false: why the input is refused.
    void refuse(std::string reason) { errorText = std::move(reason); }

    PUMutex mutex;
    const WorkerInput* input;
    int threadCount;
    unsigned int pollInterval = 0;
    bool publishEachTask = true;
    bool lockPublish = true;
    unsigned int taskCount = 0;
    unsigned int doneCount = 0;
    int lastPercent = 0;
    Result result{};

private:
    // A thread the system cannot start fails the run instead of leaving it.
    static void start(ThreadGroup& group)
    {
        for (WorkerThread* thread : group) {
            try {
                thread->run();
            } catch (const std::exception& e) {
                thread->fail(e.what());
                thread->setDone();
            }
        }
    }

    // The per-thread hand-over, in thread order, of every thread that ended
    // normally.
    void handOver(ThreadGroup& group)
    {
        for (WorkerThread* thread : group) {
            if (thread->isError() || thread->isCancelled()) continue;
            try {
                publish(thread->worker.output());
            } catch (const std::exception& e) {
                thread->fail(e.what());
            } catch (...) {
                thread->fail("Unknown exception in worker thread");
            }
        }
    }

    std::string errorText;
};

// Slice hand-out: one thread per slice cut by Slicer<Task>::cut.
template <class Worker, class Result, template <class> class Slicer>
class WorkerSliceAlgorithmT : public AbstractWorkerAlgorithmT<Worker, Result> {
public:
    using Base = AbstractWorkerAlgorithmT<Worker, Result>;
    using typename Base::Task;
    using typename Base::ThreadGroup;
    using typename Base::WorkerInput;
    using typename Base::WorkerThread;

    class WorkerSliceThread : public WorkerThread {
    public:
        WorkerSliceThread(Base* algorithm_, const WorkerInput& input_) : WorkerThread(algorithm_, input_) {}
        void doTasks() override
        {
            for (Task task = sliceBegin; task != sliceEnd; ++task)
                if (!this->doTask(task)) break;
        }
        Task sliceBegin{};
        Task sliceEnd{};
    };

    explicit WorkerSliceAlgorithmT(const WorkerInput& input_) : Base(input_) {}

    void createWorkerThreads(Task begin, Task end, ThreadGroup& group) override
    {
        std::vector<std::pair<Task, Task> > slices;
        Slicer<Task>::cut(begin, end, this->threadCount, slices);
        for (const auto& slice : slices) {
            auto* thread = new WorkerSliceThread(this, *this->input);
            thread->sliceBegin = slice.first;
            thread->sliceEnd = slice.second;
            group.add(thread);
        }
    }
};

// Request hand-out: threadCount threads take the next valid task in turn.
template <class Worker, class Result>
class WorkerRequestAlgorithmT : public AbstractWorkerAlgorithmT<Worker, Result> {
public:
    using Base = AbstractWorkerAlgorithmT<Worker, Result>;
    using typename Base::Task;
    using typename Base::ThreadGroup;
    using typename Base::WorkerInput;
    using typename Base::WorkerThread;

    class WorkerRequestThread : public WorkerThread {
    public:
        WorkerRequestThread(WorkerRequestAlgorithmT* algorithm_, const WorkerInput& input_)
            : WorkerThread(algorithm_, input_), owner(algorithm_)
        {
        }
        void doTasks() override
        {
            Task task{};
            while (owner->requestTask(task))
                if (!this->doTask(task)) break;
        }
        WorkerRequestAlgorithmT* owner;
    };

    explicit WorkerRequestAlgorithmT(const WorkerInput& input_) : Base(input_) {}

    virtual bool isValidTask(Task) { return true; }

    void createWorkerThreads(Task begin, Task end, ThreadGroup& group) override
    {
        nextTask = begin;
        endTask = end;
        const int count = this->threadCount < 1 ? 1 : this->threadCount;
        for (int i = 0; i < count; ++i) group.add(new WorkerRequestThread(this, *this->input));
    }

    // The next valid task, under the mutex; false when none is left. Invalid
    // tasks are skipped for good.
    bool requestTask(Task& task)
    {
        std::lock_guard<PUMutex> guard(this->mutex);
        while (nextTask != endTask) {
            const bool valid = isValidTask(nextTask);
            const Task current = nextTask;
            ++nextTask;
            if (valid) {
                task = current;
                return true;
            }
        }
        return false;
    }

    Task nextTask{};
    Task endTask{};
};

namespace graphmeasures {

// The task iterator of the graph-measure algorithms: node or row indices.
using IndexTask = std::vector<int>::const_iterator;

// Cuts row-index tasks into slices of about equal lower-triangle work (row r
// costs r): each slice takes tasks until its running sum of row indices
// reaches total / threads, total = k(k+1)/2 for k tasks. The slice count
// follows from the data.
template <class Iterator>
struct LowerTriangleSlicerT {
    static void cut(Iterator begin, Iterator end, int threads, std::vector<std::pair<Iterator, Iterator> >& slices)
    {
        slices.clear();
        const std::uint64_t k = static_cast<std::uint64_t>(std::distance(begin, end));
        const std::uint64_t t = static_cast<std::uint64_t>(threads < 1 ? 1 : threads);
        const std::uint64_t total = k * (k + 1) / 2;
        const double target = total < t ? 1.0 : std::floor(static_cast<double>(total) / static_cast<double>(t));
        Iterator from = begin;
        while (from != end) {
            Iterator to = from;
            double sum = 0;
            while (to != end && sum < target) {
                sum += static_cast<double>(static_cast<std::int64_t>(*to));
                ++to;
            }
            slices.emplace_back(from, to);
            from = to;
        }
    }
};

// The graph-measure slice algorithm: run() makes the tasks (createTasks:
// every row of the input's graph) and runs over them. The worker input has
// a `graph` pointer; Worker::Task is IndexTask.
template <class Worker, class Result, template <class> class Slicer>
class WorkerAlgorithmT : public WorkerSliceAlgorithmT<Worker, Result, Slicer> {
public:
    using Base = WorkerSliceAlgorithmT<Worker, Result, Slicer>;
    using typename Base::WorkerInput;
    using Base::run;

    explicit WorkerAlgorithmT(const WorkerInput& input_) : Base(input_) {}

    virtual bool run()
    {
        createTasks();
        return run(tasks.cbegin(), tasks.cend());
    }

    virtual void createTasks() { kvr::util::createFixedMap(this->input->graph->rows(), tasks); }

    std::vector<int> tasks;
};

// The graph-measure request algorithm, with the same run() and createTasks().
template <class Worker, class Result>
class WorkerRequestAlgorithmT : public kvr::parallel::WorkerRequestAlgorithmT<Worker, Result> {
public:
    using Base = kvr::parallel::WorkerRequestAlgorithmT<Worker, Result>;
    using typename Base::WorkerInput;
    using Base::run;

    explicit WorkerRequestAlgorithmT(const WorkerInput& input_) : Base(input_) {}

    virtual bool run()
    {
        createTasks();
        return run(tasks.cbegin(), tasks.cend());
    }

    virtual void createTasks() { kvr::util::createFixedMap(this->input->graph->rows(), tasks); }

    std::vector<int> tasks;
};

}  // namespace graphmeasures
}  // namespace parallel
}  // namespace kvr
