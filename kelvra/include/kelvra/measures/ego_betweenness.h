#pragma once
// Ego betweenness: the betweenness of each node inside its own ego network
// (the node with its neighbours, and the edges among them), normalised by the
// number of pairs it could lie between. Computed over all nodes on the worker
// threads, one task per node; each ego network runs its geodesic pass
// serially in the thread that owns the node, so the parallelism is over egos
// only.
//
// Neighbours by degree type (kvr::graphmeasures::EDegreeType), every stored
// entry counting: on an undirected graph the node's row; on a directed graph
// out and row take the row, in and column the in-neighbours, total and
// undirected both.
//
// With k the ego network's size (the node included): 0 when k <= 2;
// otherwise the node's geodesic betweenness in the induced sub-graph (hops,
// or edge lengths when the sub-graph is not binary; halved on an undirected
// graph) over (k - 1)(k - 2), halved on an undirected graph. A node whose
// ego pass fails (a negative edge value) keeps 0.
//
// Instantiated for CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <string>
#include <vector>

#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"

namespace kvr {
namespace parallel {
namespace graphmeasures {
namespace ego_betweenness {

template <class G>
struct WorkerInput {
    const G* graph = nullptr;
    kvr::graphmeasures::EDegreeType degreeType = kvr::graphmeasures::DEGREE_TOTAL;
    // The graph whose rows are the in-neighbour lists: a transposed copy when
    // the graph is directed and in-neighbours are needed, else the graph.
    const G* inGraph = nullptr;
};

template <class G>
struct Result {
    std::vector<float> values;  // one per node
};

template <class G>
class Worker {
public:
    using WorkerInput = ego_betweenness::WorkerInput<G>;
    using WorkerOutput = Result<G>;
    using Task = IndexTask;

    explicit Worker(const WorkerInput& input);
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    // Writes the task node's value into the worker's own result.
    const WorkerOutput& operator()(Task task);
    const WorkerOutput& output() const { return own; }

private:
    void mark(int node, const G& graph);
    void buildSubgraph();
    double egoValue(int node);

    const WorkerInput* input;
    Result<G> own;
    // Per node 0, or while a task runs, 1 + its position in the ego network.
    std::vector<int> inEgo;
    std::vector<int> members;  // the current ego network's nodes
    G sub;                     // its induced sub-graph, rows reused
    // The one-thread geodesic pass over `sub`, built once per worker.
    geodesic::WorkerCapital<G> capital;
    geodesic::Algorithm<G, float> pass;
};

template <class G>
class Algorithm : public WorkerAlgorithmT<Worker<G>, Result<G>, pellan_utils::threads::SlicerT> {
public:
    using Base = WorkerAlgorithmT<Worker<G>, Result<G>, pellan_utils::threads::SlicerT>;
    using typename Base::Task;

    explicit Algorithm(const WorkerInput<G>& input);

    bool validate(const WorkerInput<G>& input) override;
    void initialize(const WorkerInput<G>& input, Result<G>& result) override;
    void process(Task task, const Result<G>& output, Result<G>& result) override;
    using Base::process;
    void finish(Result<G>& result) override;
};

}  // namespace ego_betweenness

// Runs on max(1, min(processors, maxThreads)) threads (a negative maximum
// means all processors); the in-neighbour copy is made once, before the
// threads start, when the graph is directed and the type is not out or row.
// False, with `values` untouched, when the graph is not unimodal or a worker
// failed (then `error`, when given, receives the worker's message).
template <class G>
bool egoBetweennessCentrality(const G& graph, int maxThreads, kvr::graphmeasures::EDegreeType type,
                              std::vector<float>& values, std::string* error = nullptr);

}  // namespace graphmeasures
}  // namespace parallel
}  // namespace kvr
