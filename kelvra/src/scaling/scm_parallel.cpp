/*
 * Fits one scaling model for each pairing of a Minkowski power with an attenuation: Algorithm
 * builds the task list, and a Worker runs a task on its own model.
 */
#include "kelvra/scaling/scm_parallel.h"

namespace kvr {
namespace graphalgs {
namespace scm_parallel {

// The frequency table is loaded once here and reused by later tasks; only the powers and the model
// size are set per task.
template <class G>
Worker<G>::Worker(const WorkerInput& input_) : input(input_), out(input_.modelType)
{
    out.model.frequency.set(*input.graph, input.ignoreZeroFrequencies, input.invertFrequencies);
    out.model.error.ignoreZeroFrequencies = input.ignoreZeroFrequencies;
    out.model.parameters = input.parameters;
    out.result.iterations = 0;
}

// The returned reference points at the worker's own output, which its next task overwrites, so
// copy what must outlive that.
template <class G>
const typename Worker<G>::WorkerOutput& Worker<G>::operator()(Task task)
{
    out.model.model->minkowskiPower = static_cast<double>(task->minkowski);
    out.model.model->attenuation = static_cast<double>(task->attenuation);
    out.model.model->resize(static_cast<unsigned>(input.dimensions));
    out.result = out.model.run();
    return out;
}

template <class G>
void Algorithm<G>::progress(int, int percent)
{
    if (listener != nullptr) listener->advance("Optimizing...", percent);
}

// Attenuation varies fastest: powers {1, 2} with attenuations {1, 3} give (1,1), (1,3), (2,1),
// (2,3).
template <class G>
bool Algorithm<G>::run(const std::vector<float>& minkowskiPowers, const std::vector<float>& attenuations)
{
    tasks.clear();
    for (float p : minkowskiPowers)
        for (float a : attenuations) {
            Task task;
            task.minkowski = p;
            task.attenuation = a;
            tasks.push_back(task);
        }
    if (listener != nullptr) listener->setIndeterminate("Optimizing...", true);
    return run(tasks.cbegin(), tasks.cend());
}

template class Worker<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template class Algorithm<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace scm_parallel
}  // namespace graphalgs
}  // namespace kvr
