#pragma once
// Socio-cultural map fits for every combination of a list of Minkowski
// powers and a list of attenuations, one fit per task, on the request-driven
// worker framework (one thread per processor by default).
//
// Tasks are handed out in list order, the power varying slowest. Each thread
// owns one Worker (its own OptimizationModel and frequency copy, loaded once
// when the thread is made); every task starts from defaultInitialize, so
// only the shared random sequence carries over. Subclasses turn finished
// tasks into output networks by overriding the per-task process, which runs
// under the algorithm's mutex. A task that throws fails its thread; run then
// answers false after the other threads finished.
//
// Instance (defined in the library): G = CSparseGraphT<float, float,
// SparseMatrixT<float> >.

#include <vector>

#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/model/network.h"
#include "kelvra/progress.h"
#include "kelvra/scaling/scm_optimization.h"

namespace kvr {
namespace graphalgs {
namespace scm_parallel {

struct Task {
    float minkowski = 0;
    float attenuation = 0;
};

template <class G>
struct WorkerInput {
    const G* graph = nullptr;
    scm::ModelType modelType = scm::Levine;
    int dimensions = 2;
    bool ignoreZeroFrequencies = false;
    bool invertFrequencies = false;
    scm::OptimizeParameters parameters;
};

struct WorkerOutput {
    explicit WorkerOutput(scm::ModelType type) : model(type) {}

    scm::OptimizationModel model;
    scm::OptimizationResult result;
};

template <class G>
class Worker {
public:
    using WorkerInput = scm_parallel::WorkerInput<G>;
    using WorkerOutput = scm_parallel::WorkerOutput;
    using Task = typename std::vector<scm_parallel::Task>::const_iterator;

    // Builds the model and loads the frequency once.
    explicit Worker(const WorkerInput& input);

    // One fit with the task's power and attenuation.
    const WorkerOutput& operator()(Task task);
    const WorkerOutput& output() const { return out; }

    const WorkerInput& input;
    WorkerOutput out;
};

// The output networks; stays empty unless a subclass fills it.
template <class G>
struct AlgorithmOutput : public std::vector<CNetworkT<G> > {
};

template <class G>
class Algorithm : public kvr::parallel::WorkerRequestAlgorithmT<Worker<G>, AlgorithmOutput<G> > {
public:
    using Base = kvr::parallel::WorkerRequestAlgorithmT<Worker<G>, AlgorithmOutput<G> >;
    using TaskIterator = typename Base::Task;
    using Base::run;

    explicit Algorithm(const WorkerInput<G>& input) : Base(input) {}

    bool validate(const WorkerInput<G>&) override { return true; }
    void initialize(const WorkerInput<G>&, AlgorithmOutput<G>&) override {}
    void process(TaskIterator, const WorkerOutput&, AlgorithmOutput<G>&) override {}
    void process(const WorkerOutput&, AlgorithmOutput<G>&) override {}
    void finish(AlgorithmOutput<G>&) override {}
    // Relays the percentage to the listener as "Optimizing...".
    void progress(int done, int percent) override;

    // One task per (power, attenuation), then the framework's run; true when
    // no worker thread failed.
    bool run(const std::vector<float>& minkowskiPowers, const std::vector<float>& attenuations);

    velk::CProgress* listener = nullptr;
    std::vector<Task> tasks;
};

extern template class Worker<CSparseGraphT<float, float, SparseMatrixT<float> > >;
extern template class Algorithm<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace scm_parallel
}  // namespace graphalgs
}  // namespace kvr
