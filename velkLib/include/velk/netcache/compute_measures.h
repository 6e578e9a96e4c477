#pragma once
// The concurrent computation of a list of measure keys over one measure
// cache: one worker thread per processor takes the next key that is not yet
// computed, computes it with the cache's own dispatcher and publishes the
// values.
//
// The cache's store is left unchanged while the workers run (computers may
// read it): published values are collected in the run's result, and the
// caller stores them after the run. A key whose values were published (or
// are in the store) is not handed out again.
//
// Any exception of a computation fails its thread; the first one is kept and
// can be rethrown by the caller.

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/progress.h"
#include "velk/netcache/measure_computer.h"

namespace parallel {
namespace compute_measures {

// The first exception of a run, in the order they happened.
class FirstError {
public:
    void record(std::exception_ptr error);
    std::exception_ptr get() const;
    void clear();

private:
    mutable std::mutex mutex;
    std::exception_ptr first;
};

struct WorkerInput {
    const INetCache* cache = nullptr;
    FirstError* errors = nullptr;
};

struct WorkerOutput {
    IMeasureComputer::Result values;
    // 0 failed, 1 computed, 2 not mine.
    int code = IMeasureComputer::NotMine;
};

class Worker {
public:
    using WorkerInput = compute_measures::WorkerInput;
    using WorkerOutput = compute_measures::WorkerOutput;
    using Task = std::vector<MeasureKey>::const_iterator;

    explicit Worker(const WorkerInput& input_) : input(input_) {}

    // Computes the key with the cache's dispatcher; an exception is recorded
    // and passed on, which ends the thread.
    const WorkerOutput& operator()(Task task);
    const WorkerOutput& output() const { return out; }

private:
    WorkerInput input;
    WorkerOutput out;
};

namespace detail {
// Built before the framework base, which keeps a pointer to the input.
struct AlgorithmInput {
    explicit AlgorithmInput(const INetCache& cache) { workerInput.cache = &cache; workerInput.errors = &errors; }
    FirstError errors;
    WorkerInput workerInput;
};
}  // namespace detail

class Algorithm : private detail::AlgorithmInput,
                  public kvr::parallel::WorkerRequestAlgorithmT<Worker, IMeasureComputer::Result> {
public:
    using Base = kvr::parallel::WorkerRequestAlgorithmT<Worker, IMeasureComputer::Result>;
    using Task = Worker::Task;

    // Thread count: all processors. The caller may set progressMonitor,
    // pollInterval and threadCount before run.
    explicit Algorithm(const INetCache& cache);

    // Computes the keys that are not cached; true when no worker failed.
    // The values are in `result` in task order (the values one task
    // delivered, in its computer's order, then the next task's), not in the
    // order the tasks ended, so that storing them gives every thread count
    // and every timing the same store.
    bool run(const std::vector<MeasureKey>& keys);

    bool validate(const WorkerInput&) override { return true; }
    void initialize(const WorkerInput&, IMeasureComputer::Result&) override {}
    // Keeps the values of a computed task (code 1) and the reason of a
    // refused one (code 0); other codes add nothing.
    void process(Task task, const WorkerOutput& output, IMeasureComputer::Result& result) override;
    using Base::process;
    void finish(IMeasureComputer::Result&) override {}
    void progress(int done, int percent) override;
    // A key is handed out while neither the store nor the published values
    // hold it.
    bool isValidTask(Task task) override;

    // The first exception a worker raised in the last run; null when none.
    std::exception_ptr firstError() const { return errors.get(); }

    std::vector<MeasureKey> keys;
    // The tasks (positions in `keys`) that were refused with a reason, and
    // the reason, in the order they ended.
    std::vector<std::pair<std::size_t, std::string> > refusals;
    velk::CProgress* progressMonitor = nullptr;

private:
    using Base::run;
    // The keys whose values were published in this run.
    CMeasureMultiMapT<MeasureKey, bool> published;
    // The task (position in `keys`) each entry of `result` came from.
    std::vector<std::size_t> resultTasks;
};

}  // namespace compute_measures
}  // namespace parallel
