#pragma once
// The local clustering coefficient: per node, the density of the edges among
// its neighbours, computed over all nodes on the worker threads (one task
// per node; each task writes only its own node's slot of the result).
//
// Neighbours by degree type (kvr::graphmeasures::EDegreeType): on an
// undirected graph every type takes the node's row; on a directed graph out
// and row take the row (out-neighbours), in and column the in-neighbours,
// total and undirected both. Every stored entry is an edge, a stored zero
// included; the node itself is never its own neighbour.
//
// edgeCount = the stored entries among the neighbours (each undirected edge
// once, a diagonal entry only when self-loops are allowed), maximum =
// edgeCountMax over the neighbours, coefficient = edgeCount / maximum (0
// when the maximum is 0, so nodes with fewer than two neighbours get 0).
//
// Instantiated for CSparseGraphT<float, float, SparseMatrixT<float> > with
// float results.

#include <cstdint>
#include <string>
#include <vector>

#include "kelvra/algorithms/worker_algorithm.h"

namespace kvr {
namespace parallel {
namespace graphmeasures {
namespace clustering_coefficient {

template <class G>
struct WorkerInput {
    // `transposed` is made here, once, when the type needs in-neighbours of
    // a directed graph. The graph must outlive the input.
    WorkerInput(const G& graph_, int degreeType_);

    const G* graph;
    int degreeType;  // an EDegreeType value
    G transposed;    // the transposed graph, or empty when not needed
};

// The output of one task.
struct WorkerResult {
    int neighbourCount = 0;
    std::int64_t edgeCount = 0;  // up to k^2, beyond int for large hubs
    double coefficient = 0;
};

template <class T>
struct Result {
    std::vector<T> coefficients;
    std::vector<T> neighbourCounts;
    std::vector<T> edgeCounts;
    std::vector<T> complements;  // 1 - coefficient
    T average = 0;               // mean coefficient over all nodes
};

template <class G>
class Worker {
public:
    using WorkerInput = clustering_coefficient::WorkerInput<G>;
    using WorkerOutput = WorkerResult;
    using Task = IndexTask;

    explicit Worker(const WorkerInput& input);
    const WorkerOutput& operator()(Task task);
    const WorkerOutput& output() const { return current; }

private:
    void mark(int node, const G& graph);

    const WorkerInput* input;
    std::vector<char> marked;     // n flags, all 0 between tasks
    std::vector<int> neighbours;  // the marked nodes of the current task
    WorkerResult current;
};

template <class G>
class Algorithm : public WorkerAlgorithmT<Worker<G>, Result<float>, pellan_utils::threads::SlicerT> {
public:
    using Base = WorkerAlgorithmT<Worker<G>, Result<float>, pellan_utils::threads::SlicerT>;
    using typename Base::Task;

    explicit Algorithm(const WorkerInput<G>& input);

    bool validate(const WorkerInput<G>& input) override;
    void initialize(const WorkerInput<G>& input, Result<float>& result) override;
    void process(Task task, const WorkerResult& output, Result<float>& result) override;
    using Base::process;
    void finish(Result<float>& result) override;
};

}  // namespace clustering_coefficient

template <class G>
using ClusteringCoefficientInput = clustering_coefficient::WorkerInput<G>;
template <class T>
using ClusteringCoefficientResult = clustering_coefficient::Result<T>;

// Runs on max(1, min(processors, maxThreads)) threads (a negative maximum
// means all processors). On success the whole result is copied out. False,
// with `result` untouched, when the graph is not unimodal or a worker failed
// (then `error`, when given, receives the worker's message).
template <class G>
bool clusteringCoefficientMeasures(const ClusteringCoefficientInput<G>& input, int maxThreads,
                                   ClusteringCoefficientResult<float>& result, std::string* error = nullptr);

// The coefficients for the total degree type and their average.
template <class G>
bool clusteringCoefficient(const G& graph, int maxThreads, std::vector<float>& values, float& average,
                           std::string* error = nullptr);

}  // namespace graphmeasures
}  // namespace parallel
}  // namespace kvr
