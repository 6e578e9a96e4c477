#include "velk/netcache/compute_measures.h"

namespace parallel {
namespace compute_measures {

namespace {
const char* const computingMessage = "Computing measures...";
}

void FirstError::record(std::exception_ptr error)
{
    std::lock_guard<std::mutex> guard(mutex);
    if (!first) first = error;
}

std::exception_ptr FirstError::get() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return first;
}

void FirstError::clear()
{
    std::lock_guard<std::mutex> guard(mutex);
    first = nullptr;
}

const WorkerOutput& Worker::operator()(Task task)
{
    out.values.clear();
    out.code = IMeasureComputer::NotMine;
    try {
        out.code = input.cache->computeMeasure(*input.cache, *task, out.values);
    } catch (...) {
        // Kept for the caller; the framework ends this thread on the rethrow.
        input.errors->record(std::current_exception());
        throw;
    }
    return out;
}

Algorithm::Algorithm(const INetCache& cache) : detail::AlgorithmInput(cache), Base(workerInput) {}

bool Algorithm::run(const std::vector<MeasureKey>& keys_)
{
    keys = keys_;
    result.clear();
    published.clear();
    errors.clear();
    if (progressMonitor != nullptr) progressMonitor->setIndeterminate(computingMessage, true);
    return Base::run(keys.cbegin(), keys.cend());
}

void Algorithm::process(Task, const WorkerOutput& output, IMeasureComputer::Result& values)
{
    if (output.code != IMeasureComputer::Computed) return;
    for (const IMeasureComputer::KeyValue& entry : output.values) {
        published.insert(entry.key, true);
        values.push_back(entry);
    }
}

void Algorithm::progress(int, int percent)
{
    if (progressMonitor != nullptr) progressMonitor->advance(computingMessage, percent);
}

bool Algorithm::isValidTask(Task task)
{
    if (workerInput.cache->isCachedMeasure(*task)) return false;
    return published.find(task->id, task->input) == published.end(task->id);
}

}  // namespace compute_measures
}  // namespace parallel
