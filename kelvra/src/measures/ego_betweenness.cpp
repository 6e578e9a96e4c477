/*
 * Scores each node by the betweenness it has inside its own ego network, the sub-graph induced on
 * the node and its neighbours, divided by the largest value that network allows. The entry
 * function builds a transposed graph when in-neighbours count, then runs a parallel algorithm with
 * one task per node. A worker collects the members, fills a private sub-graph, runs a
 * single-threaded betweenness pass on it and stores one float. The position map and the sub-graph
 * are reused between tasks, so the map has to be all zero again when a task ends.
 */
#include "neighbour_marks.h"
#include "kelvra/measures/ego_betweenness.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/model/sparse_graph.h"
#include "neighbour_sides.h"

namespace kvr {
namespace parallel {
namespace graphmeasures {
namespace ego_betweenness {

namespace gm = kvr::graphmeasures;

template <class G>
Worker<G>::Worker(const WorkerInput& input_)
    : input(&input_), inEgo(static_cast<std::size_t>(input_.graph->rows()), 0), pass(capital)
{
    // Full length although a task fills one slot, so that process can read the slot under the
    // node's own index.
    own.values.assign(static_cast<std::size_t>(input_.graph->rows()), 0.0f);
    capital.graph = &sub;
    capital.radius = 0;
    capital.inverted = false;
    capital.betweenness = true;
    // Each ego pass runs in this worker's thread: no nested threads,
    // whatever the caller's thread count.
    pass.threadCount = 1;
    // The pass input points at this worker's own sub, so refilling sub is enough to hand over the
    // next ego. Only the weighted flag is set again for each one.
    pass.publishEachTask = false;
}

template <class G>
void Worker<G>::mark(int node, const G& graph)
{
    kvr::graphmeasures::local::appendUnmarkedNeighbours(graph, node, inEgo, members);
}

// The sub-graph induced on the (ascending) members, with the graph's flags:
// each member's row filtered through the position map. Rows come out in
// ascending column order since the map keeps the order, so entries are
// appended; the rows keep their capacity from one ego to the next.
template <class G>
void Worker<G>::buildSubgraph()
{
    const G& graph = *input->graph;
    const int k = static_cast<int>(members.size());
    // Replaces the plain marks by position + 1, which keeps 0 free for nodes outside the ego.
    // Members {2, 5, 9} give inEgo[5] = 2, so column 5 of the graph becomes column 1 of sub.
    for (int p = 0; p < k; ++p) inEgo[static_cast<std::size_t>(members[static_cast<std::size_t>(p)])] = p + 1;
    sub.resize(k, k, 0);
    sub.matrixProperties = graph.matrixProperties;
    for (int r = 0; r < k; ++r) {
        const auto& row = graph.edges.row(members[static_cast<std::size_t>(r)]);
        auto& target = sub.edges.row(r);
        const int* columns = row.indexPtr();
        for (std::size_t p = 0, size = row.size(); p < size; ++p) {
            const int position = inEgo[static_cast<std::size_t>(columns[p])];
            if (position != 0) target.append(position - 1, row.value(p));
        }
    }
}

template <class G>
double Worker<G>::egoValue(int node)
{
    const G& graph = *input->graph;
    const bool undirected = graph.matrixProperties.symmetric;
    const auto sides = gm::detail::neighbourSides(input->degreeType, undirected);

    members.clear();
    members.push_back(node);
    // The ego is marked before its neighbours are gathered, so a self-loop does not list it twice.
    // The same marks keep out a node that is both an out- and an in-neighbour.
    inEgo[static_cast<std::size_t>(node)] = 1;
    if (sides.out) mark(node, graph);
    if (sides.in) mark(node, *input->inGraph);

    const std::size_t k = members.size();
    double value = 0;
    // With fewer than two neighbours there is no pair to lie between: the value stays 0 and the
    // divisor below cannot be 0.
    if (k > 2) {
        std::sort(members.begin(), members.end());
        const std::size_t position = static_cast<std::size_t>(
            std::lower_bound(members.begin(), members.end(), node) - members.begin());
        buildSubgraph();
        capital.weighted = !gm::binary(sub);
        if (pass.run()) {
            // The k - 1 neighbours form (k - 1)(k - 2) ordered pairs, half as many unordered ones.
            // For k = 4 the divisor is 6 in a directed graph and 3 in an undirected one.
            const std::int64_t pairs = static_cast<std::int64_t>(k - 1) * static_cast<std::int64_t>(k - 2);
            const double maximum = static_cast<double>(pairs) * (undirected ? 0.5 : 1.0);
            value = pass.result.betweenness.values[position] / maximum;
        }
    }
    // Clears only the entries this ego touched, also after a failed pass, so the cost follows the
    // ego's size and not the graph's.
    for (int m : members) inEgo[static_cast<std::size_t>(m)] = 0;
    return value;
}

template <class G>
const Result<G>& Worker<G>::operator()(Task task)
{
    const int node = *task;
    own.values[static_cast<std::size_t>(node)] = static_cast<float>(egoValue(node));
    return own;
}

template <class G>
Algorithm<G>::Algorithm(const WorkerInput<G>& input) : Base(input)
{
}

template <class G>
bool Algorithm<G>::validate(const WorkerInput<G>& input)
{
    return input.graph != nullptr && input.inGraph != nullptr && input.graph->unimodal();
}

template <class G>
void Algorithm<G>::initialize(const WorkerInput<G>& input, Result<G>& result)
{
    result.values.assign(static_cast<std::size_t>(input.graph->rows()), 0.0f);
}

template <class G>
void Algorithm<G>::process(Task task, const Result<G>& output, Result<G>& result)
{
    // Copies the task's slot alone: the other slots of a worker's output hold its earlier tasks or
    // zeros, and would overwrite results of other workers.
    const std::size_t slot = static_cast<std::size_t>(*task);
    result.values[slot] = output.values[slot];
}

template <class G>
void Algorithm<G>::finish(Result<G>&)
{
}

}  // namespace ego_betweenness

template <class G>
bool egoBetweennessCentrality(const G& graph, int maxThreads, kvr::graphmeasures::EDegreeType type,
                              std::vector<float>& values, std::string* error)
{
    if (!graph.unimodal()) return false;
    ego_betweenness::WorkerInput<G> input;
    input.graph = &graph;
    input.degreeType = type;
    // Points at the graph itself when in-neighbours are not asked for, because validate refuses a
    // null inGraph.
    input.inGraph = &graph;
    // Declared at this level because the workers read it through input.inGraph until run returns.
    G transposed;
    if (kvr::graphmeasures::detail::neighbourSides(type, graph.matrixProperties.symmetric).in) {
        kvr::graphalgs::transpose(graph, transposed);
        input.inGraph = &transposed;
    }
    ego_betweenness::Algorithm<G> algorithm(input);
    algorithm.threadCount = cappedThreadCount(maxThreads);
    if (!algorithm.run()) {
        if (error != nullptr) *error = algorithm.errorMessage();
        return false;
    }
    values = std::move(algorithm.result.values);
    return true;
}

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;

namespace ego_betweenness {
template class Worker<SparseFloat>;
template class Algorithm<SparseFloat>;
}  // namespace ego_betweenness

template bool egoBetweennessCentrality(const SparseFloat&, int, kvr::graphmeasures::EDegreeType,
                                       std::vector<float>&, std::string*);

}  // namespace graphmeasures
}  // namespace parallel
}  // namespace kvr
