#include "neighbour_marks.h"
#include "kelvra/measures/clustering_coefficient.h"

#include <cstddef>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/sparse_graph.h"
#include "neighbour_sides.h"

namespace kvr {
namespace parallel {
namespace graphmeasures {
namespace clustering_coefficient {

namespace gm = kvr::graphmeasures;
using gm::detail::neighbourSides;

template <class G>
WorkerInput<G>::WorkerInput(const G& graph_, int degreeType_) : graph(&graph_), degreeType(degreeType_)
{
    if (neighbourSides(degreeType, graph_.matrixProperties.symmetric).in)
        kvr::graphalgs::transpose(graph_, transposed);
}

template <class G>
Worker<G>::Worker(const WorkerInput& input_)
    : input(&input_), marked(static_cast<std::size_t>(input_.graph->rows()), 0)
{
}

template <class G>
void Worker<G>::mark(int node, const G& graph)
{
    kvr::graphmeasures::local::appendUnmarkedNeighbours(graph, node, marked, neighbours);
}

template <class G>
const WorkerResult& Worker<G>::operator()(Task task)
{
    const int i = *task;
    const G& graph = *input->graph;
    const matrix::Properties& properties = graph.matrixProperties;
    const auto sides = neighbourSides(input->degreeType, properties.symmetric);

    // The node itself is marked first so that neither row adds it.
    marked[static_cast<std::size_t>(i)] = 1;
    neighbours.clear();
    if (sides.out) mark(i, graph);
    if (sides.in) mark(i, input->transposed);
    marked[static_cast<std::size_t>(i)] = 0;

    // The stored entries among the neighbours, under the edge filter of a
    // block on the diagonal: an undirected graph from its lower copies only,
    // a diagonal entry only when self-loops are allowed.
    const bool upper = !properties.symmetric;
    const bool diagonal = properties.diagonal;
    std::int64_t edges = 0;
    for (int j : neighbours) {
        const auto& row = graph.edges.row(j);
        const int* columns = row.indexPtr();
        for (std::size_t p = 0, size = row.size(); p < size; ++p) {
            const int c = columns[p];
            if (c > j && !upper) break;
            if (c == j && !diagonal) continue;
            if (marked[static_cast<std::size_t>(c)] != 0) ++edges;
        }
    }
    for (int j : neighbours) marked[static_cast<std::size_t>(j)] = 0;

    const int k = static_cast<int>(neighbours.size());
    const double maximum = gm::edgeCountMax(true, properties, k, k).first;
    current.neighbourCount = k;
    current.edgeCount = edges;
    current.coefficient = maximum > 0 ? static_cast<double>(edges) / maximum : 0.0;
    return current;
}

template <class G>
Algorithm<G>::Algorithm(const WorkerInput<G>& input) : Base(input)
{
    // Every task writes only its own slot of the pre-sized result.
    this->lockPublish = false;
}

template <class G>
bool Algorithm<G>::validate(const WorkerInput<G>& input)
{
    return input.graph->unimodal();
}

template <class G>
void Algorithm<G>::initialize(const WorkerInput<G>& input, Result<float>& result)
{
    const std::size_t n = static_cast<std::size_t>(input.graph->rows());
    result.coefficients.assign(n, 0.0f);
    result.neighbourCounts.assign(n, 0.0f);
    result.edgeCounts.assign(n, 0.0f);
    result.complements.assign(n, 0.0f);
    result.average = 0;
}

template <class G>
void Algorithm<G>::process(Task task, const WorkerResult& output, Result<float>& result)
{
    const std::size_t slot = static_cast<std::size_t>(*task);
    result.coefficients[slot] = static_cast<float>(output.coefficient);
    result.neighbourCounts[slot] = static_cast<float>(output.neighbourCount);
    result.edgeCounts[slot] = static_cast<float>(output.edgeCount);
    result.complements[slot] = static_cast<float>(1.0 - output.coefficient);
}

template <class G>
void Algorithm<G>::finish(Result<float>& result)
{
    const std::size_t n = result.coefficients.size();
    float sum = 0;
    for (float c : result.coefficients) sum += c;
    result.average = n == 0 ? 0.0f : static_cast<float>(static_cast<double>(sum) / static_cast<double>(n));
}

}  // namespace clustering_coefficient

template <class G>
bool clusteringCoefficientMeasures(const ClusteringCoefficientInput<G>& input, int maxThreads,
                                   ClusteringCoefficientResult<float>& result, std::string* error)
{
    clustering_coefficient::Algorithm<G> algorithm(input);
    algorithm.threadCount = cappedThreadCount(maxThreads);
    if (!algorithm.run()) {
        if (error != nullptr) *error = algorithm.errorMessage();
        return false;
    }
    result = algorithm.result;
    return true;
}

template <class G>
bool clusteringCoefficient(const G& graph, int maxThreads, std::vector<float>& values, float& average,
                           std::string* error)
{
    const ClusteringCoefficientInput<G> input(graph, kvr::graphmeasures::DEGREE_TOTAL);
    ClusteringCoefficientResult<float> result;
    if (!clusteringCoefficientMeasures(input, maxThreads, result, error)) return false;
    values = std::move(result.coefficients);
    average = result.average;
    return true;
}

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;

namespace clustering_coefficient {
template struct WorkerInput<SparseFloat>;
template class Worker<SparseFloat>;
template class Algorithm<SparseFloat>;
}  // namespace clustering_coefficient

template bool clusteringCoefficientMeasures(const ClusteringCoefficientInput<SparseFloat>&, int,
                                            ClusteringCoefficientResult<float>&, std::string*);
template bool clusteringCoefficient(const SparseFloat&, int, std::vector<float>&, float&, std::string*);

}  // namespace graphmeasures
}  // namespace parallel
}  // namespace kvr
