#include "velk/netcache/compute_measures.h"

#include <algorithm>
#include <numeric>

#include "kelvra/out_of_memory.h"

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
    out.values.refusal.clear();
    out.code = IMeasureComputer::NotMine;
    // The measure an out-of-memory end names (the one started last).
    kvr::setOutOfMemoryStep("Computing " + task->id + " for network: " + input.cache->net().id);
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
    refusals.clear();
    errors.clear();
    resultTasks.clear();
    if (progressMonitor != nullptr) progressMonitor->setIndeterminate(computingMessage, true);
    const bool succeeded = Base::run(keys.cbegin(), keys.cend());
    // Back from publishing order to task order. A key skipped because an
    // earlier task delivered it as a companion comes with that task, which
    // is where one thread would have put it too.
    std::vector<std::size_t> order(result.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return resultTasks[a] < resultTasks[b]; });
    IMeasureComputer::Result ordered;
    ordered.reserve(result.size());
    for (std::size_t i : order) ordered.push_back(std::move(result[i]));
    result.swap(ordered);
    resultTasks.clear();
    return succeeded;
}

void Algorithm::process(Task task, const WorkerOutput& output, IMeasureComputer::Result& values)
{
    if (output.code == IMeasureComputer::Failed && !output.values.refusal.empty())
        refusals.emplace_back(static_cast<std::size_t>(task - keys.cbegin()), output.values.refusal);
    if (output.code != IMeasureComputer::Computed) return;
    for (const IMeasureComputer::KeyValue& entry : output.values) {
        published.insert(entry.key, true);
        values.push_back(entry);
        resultTasks.push_back(static_cast<std::size_t>(task - keys.cbegin()));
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
