#pragma once
// Socio-cultural map fits for the Java host: the parallel fitting algorithm
// whose per-task hook turns every fit that made progress into an output
// network. The hook runs on a worker thread (under the algorithm's result
// mutex when there are several) and never touches Java; the export turns the
// collected networks into Java meta-matrices after the workers are joined.

#include <cstddef>
#include <vector>

#include "kelvra/scaling/scm_parallel.h"
#include "velkJni/jni_meta_matrix_marshaller.h"

namespace jni {
namespace scm {

using Graph = EngineNetwork::Graph;
using WorkerInput = kvr::graphalgs::scm_parallel::WorkerInput<Graph>;
using WorkerOutput = kvr::graphalgs::scm_parallel::WorkerOutput;
using AlgorithmOutput = kvr::graphalgs::scm_parallel::AlgorithmOutput<Graph>;

class Algorithm : public kvr::graphalgs::scm_parallel::Algorithm<Graph> {
public:
    explicit Algorithm(const WorkerInput& input) : kvr::graphalgs::scm_parallel::Algorithm<Graph>(input) {}

    // A fit without a single iteration yields nothing. Otherwise appends a
    // network holding a copy of the frequency graph (over node sets of
    // nodes "1" to n, created for it) completed with the fit's output
    // graphs, attributes and statistics.
    // The network is named after its task: "SCM-Output M=<power> A=<attenuation>".
    void process(TaskIterator task, const WorkerOutput& output, AlgorithmOutput& result) override;
    using kvr::graphalgs::scm_parallel::Algorithm<Graph>::process;

    // The networks of the result in task order (power by power, each with
    // its attenuations in order), not in the order the fits completed.
    AlgorithmOutput inTaskOrder() const;

private:
    // The task position of each network of the result.
    std::vector<std::size_t> positions;
};

}  // namespace scm
}  // namespace jni
