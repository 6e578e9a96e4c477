// Dyadic similarity: parallel top-k dot products, per-node correlation
// measures, pairwise correlation graphs and Pearson correlation.

#include "kelvra/measures/similarity.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/value_statistics.h"
#include "kelvra/model/bimodal_matrix.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphmeasures {

namespace {

// A thread count argument of 0 (or less) means one thread per processor.
int threadsOrProcessors(int threads)
{
    if (threads > 0) return threads;
    // A count of 0, or one that turns negative in the cast, falls back to one thread, so the
    // result is at least 1.
    const int processors = static_cast<int>(pellan_utils::threads::NProcessors());
    return processors < 1 ? 1 : processors;
}

// d_i of every row: the row's edgeCount truncated to int.
template <class G>
std::vector<std::int64_t> rowCounts(const G& graph)
{
    // 64-bit counts let callers add two of them without overflow.
    std::vector<std::int64_t> counts(static_cast<std::size_t>(graph.rows()));
    for (int i = 0; i < graph.rows(); ++i)
        counts[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(static_cast<int>(graph.edgeCount(i)));
    return counts;
}

// The graph itself when undirected, else its transpose in `scratch`: the
// matrix whose rows are the graph's columns.
template <class G>
const G& rowsByColumn(const G& graph, G& scratch)
{
    // The result refers to one of the two arguments, so both must outlive it. A symmetric graph
    // equals its transpose, which saves the copy.
    if (graph.matrixProperties.symmetric) return graph;
    kvr::graphalgs::transpose(graph, scratch);
    return scratch;
}

// An n x n output over the input's source node set, emptied; rows reserve
// `perRow` entries.
template <class G>
void prepareSquareOutput(const G& graph, G& out, int perRow)
{
    const int n = graph.rows();
    // Turns entries per row into a share of the n columns: n gives 1 and 0 gives 0. The test
    // avoids 0 / 0 for a graph without rows.
    const double density = n > 0 ? static_cast<double>(perRow) / n : 0.0;
    out.resize(n, n, density);
    // Rows are compared with rows, so both sides of the output take the source type. A 10 x 4
    // input gives a 10 x 10 output.
    out.id.type.source = graph.id.type.source;
    out.id.type.target = graph.id.type.source;
}

// callback(calculator) with a calculator of the binary dot products of the
// graph's rows, the diagonal left out.
template <class G, class F>
void withBinaryDots(const G& graph, F&& callback)
{
    // scratch, transform and the calculator live only as long as this call, so the callback must
    // be done with the calculator when it returns.
    G scratch;
    const G& other = rowsByColumn(graph, scratch);
    const dyadic::DefaultTransform transform;
    dyadic::DotProductCalculator<G> calculator(graph, other, transform);
    calculator.weighted = false;
    calculator.includeDiagonal = false;
    callback(calculator);
}

// For every row r: callback(r, x) with x[v] the binary dot product of rows
// r and v for every v < r (0 elsewhere).
template <class G, class F>
void forEachRowOfBinaryDots(const G& graph, F&& callback)
{
    // Hands over a dense vector per row, zeros included, for measures where a pair without common
    // columns still has a value.
    withBinaryDots(graph, [&](dyadic::DotProductCalculator<G>& calculator) {
        for (int r = 0; r < graph.rows(); ++r)
            calculator.compute_row(r, [&](const std::vector<double>& x) { callback(r, x); });
    });
}

}  // namespace

// ---- pairwise correlation graphs ---------------------------------------------------------

template <class G>
bool correlationSimilarity(const G& graph, G& out)
{
    // Stores the Jaccard index x / (d_r + d_v - x), the common columns over those used by either
    // row. Rows {0, 1, 2} and {1, 2, 3} have x = 2 and a denominator of 3 + 3 - 2 = 4, so 0.5.
    // Pairs with nothing in common get no edge.
    const int n = graph.rows();
    const std::vector<std::int64_t> d = rowCounts(graph);
    prepareSquareOutput(graph, out, 0);
    out.matrixProperties.symmetric = true;
    out.matrixProperties.diagonal = true;

    withBinaryDots(graph, [&](dyadic::DotProductCalculator<G>& calculator) {
        std::vector<std::pair<int, double> > pairs;
        for (int r = 0; r < n; ++r) {
            pairs.clear();
            calculator.compute(r, [&pairs](int, int v, double x) { pairs.emplace_back(v, x); });
            // Ascending columns keep every write an append.
            std::sort(pairs.begin(), pairs.end());
            for (const auto& [v, x] : pairs) {
                const double denominator =
                    static_cast<double>(d[static_cast<std::size_t>(r)] + d[static_cast<std::size_t>(v)]) - x;
                // Two empty rows have a denominator of 0 and are skipped before the division.
                if (x == 0 || denominator == 0) continue;
                const float value = static_cast<float>(x / denominator);
                // A quotient too small for a float becomes 0 in the cast and is not stored.
                if (value == 0) continue;
                out.setEdge(r, v, value);
                out.setEdge(v, r, value);
            }
            // Comes after the columns below r, and later rows add only larger columns to row r, so
            // its order holds. A row without entries gets its 1 too.
            out.setEdge(r, r, 1.0f);
        }
    });
    return true;
}

// Stores the share of the m columns on which two rows agree, whether both have the column or both
// lack it. With m = 5 and rows {0, 1, 2} and {1, 2, 3}, agreement is 5 + 4 - 3 - 3 = 3 (columns 1,
// 2 and 4), so 0.6. Rows without common columns can still agree, so this needs the dense form of
// the dot products.
template <class G>
bool correlationResemblance(const G& graph, G& out)
{
    const int n = graph.rows();
    const double m = graph.cols();
    const std::vector<std::int64_t> d = rowCounts(graph);
    prepareSquareOutput(graph, out, n);
    out.matrixProperties.symmetric = true;
    out.matrixProperties.diagonal = true;
    forEachRowOfBinaryDots(graph, [&](int r, const std::vector<double>& x) {
        for (int v = 0; v < r; ++v) {
            const double agreement = m + 2 * x[static_cast<std::size_t>(v)] -
                                     static_cast<double>(d[static_cast<std::size_t>(r)]) -
                                     static_cast<double>(d[static_cast<std::size_t>(v)]);
            // Without columns the counts are 0 too, so this test also keeps the division by m = 0
            // from being reached.
            if (agreement == 0) continue;
            const float value = static_cast<float>(agreement / m);
            out.setEdge(r, v, value);
            out.setEdge(v, r, value);
        }
        out.setEdge(r, r, 1.0f);
    });
    return true;
}

// Stores the share of columns that exactly one of the two rows has, the complement of
// correlationResemblance. In its example, 3 + 3 - 4 = 2 of 5 columns differ, so 0.4, which adds up
// to 1 with the 0.6 there.
template <class G>
bool correlationDistinctiveness(const G& graph, G& out)
{
    const int n = graph.rows();
    const float m = static_cast<float>(graph.cols());
    const std::vector<std::int64_t> d = rowCounts(graph);
    prepareSquareOutput(graph, out, n);
    out.matrixProperties.symmetric = true;
    // A row does not differ from itself, so no diagonal is written.
    out.matrixProperties.diagonal = false;
    forEachRowOfBinaryDots(graph, [&](int r, const std::vector<double>& x) {
        for (int v = 0; v < r; ++v) {
            const double differences = static_cast<double>(d[static_cast<std::size_t>(r)]) +
                                       static_cast<double>(d[static_cast<std::size_t>(v)]) -
                                       2 * x[static_cast<std::size_t>(v)];
            if (differences == 0) continue;
            const float value = static_cast<float>(differences) / m;
            out.setEdge(r, v, value);
            out.setEdge(v, r, value);
        }
    });
    return true;
}

// Edge (r, v) holds the share of the columns missing from r that v has. With m = 5, r = {0, 1, 2}
// and v = {2, 3}, x is 1: (r, v) gets (2 - 1) / (5 - 3) = 0.5 and (v, r) gets (3 - 1) / (5 - 2) =
// 2/3. The two directions differ, so each is computed on its own.
template <class G>
bool correlationExpertise(const G& graph, G& out)
{
    const int n = graph.rows();
    const std::int64_t m = graph.cols();
    const std::vector<std::int64_t> d = rowCounts(graph);
    prepareSquareOutput(graph, out, n);
    out.matrixProperties.diagonal = false;
    // A ratio over nothing missing (possible only with a stored self-loop
    // that the row count leaves out) gives no edge.
    const auto share = [](double has, std::int64_t missing) {
        return missing == 0 ? 0.0f : static_cast<float>(has / static_cast<double>(missing));
    };
    forEachRowOfBinaryDots(graph, [&](int r, const std::vector<double>& x) {
        const std::int64_t dr = d[static_cast<std::size_t>(r)];
        for (int v = 0; v < r; ++v) {
            const double xv = x[static_cast<std::size_t>(v)];
            const std::int64_t dv = d[static_cast<std::size_t>(v)];
            // (r, v): of what r lacks, the share v has; (v, r) the reverse.
            if (static_cast<double>(dv) != xv) {
                const float value = share(static_cast<double>(dv) - xv, m - dr);
                if (value != 0) out.setEdge(r, v, value);
            }
            if (static_cast<double>(dr) != xv) {
                const float value = share(static_cast<double>(dr) - xv, m - dv);
                if (value != 0) out.setEdge(v, r, value);
            }
        }
    });
    return true;
}

// ---- Pearson correlation ---------------------------------------------------------------

namespace {

// Steps shared by the row and the graph form: the correlation from the
// handler's sums over N cells (cells missing from a side count as 0).
template <class H>
double pearsonFromSums(const H& handler, int N)
{
    // Since the sums equal N times the means, the numerator comes down to total - N * mu1 * mu2.
    // For the cells (1, 0, 1, 0) and (1, 0, 0, 0) it is 1 - 4 * 0.5 * 0.25 = 0.5, D is about
    // 0.866, and the result about 0.577.
    const double mu1 = handler.first.sum / N;
    const double mu2 = handler.second.sum / N;
    // Rounding can push the variance of nearly constant values slightly below 0, and its square
    // root would then be NaN.
    const double var1 = std::max(0.0, handler.first.sumOfSquares / N - mu1 * mu1);
    const double var2 = std::max(0.0, handler.second.sumOfSquares / N - mu2 * mu2);
    const double D = std::sqrt(var1) * N * std::sqrt(var2);
    // If one side is constant, the correlation is undefined and reported as 0.
    if (kvr::measures::utils::isEpsilonZero(D)) return 0;
    return (N * mu1 * mu2 + (handler.total - handler.first.sum * mu2 - handler.second.sum * mu1)) / D;
}

}  // namespace

// Correlates rows i and j. The visit adds to the sums in handler, so each pair needs a new
// handler, as in the computeRowCorrelation functions below.
template <class G>
double pearsonCorrelation(const G& graph, int i, int j, PearsonUnionHandler<G, G>& handler)
{
    const bool selfLoops = graph.matrixProperties.diagonal;
    const bool diagonal = graph.unimodal() ? selfLoops : true;
    const kvr::graphalgs::visitors::EdgeFilter<G> filter(true, diagonal, true);
    kvr::graphalgs::visitors::edges_union(graph, i, graph, j, filter, handler);
    // Without self-loops one cell drops out: 5 columns give N = 4, or N = 5 with them.
    const int N = graph.cols() - 1 + (selfLoops ? 1 : 0);
    if (N == 0) return 1;
    return pearsonFromSums(handler, N);
}

// Correlates two whole graphs cell by cell. cells reports how many cells the correlation runs over
// and is set once the dimensions have been found equal.
template <class G1, class G2>
double pearsonCorrelation(const G1& a, const G2& b, PearsonUnionHandler<G1, G2>& handler, double& cells)
{
    if (a.rows() != b.rows() || a.cols() != b.cols())
        throw kvr_exception("pearsonCorrelation: input graphs must have the same dimension.");
    matrix::Properties properties = a.matrixProperties;
    // One cell per pair is enough only if both graphs are symmetric, whereas a diagonal in either
    // one brings the diagonal cells in. The count and the visit below share these properties so
    // that N and the sums cover the same cells.
    properties.symmetric = a.matrixProperties.symmetric && b.matrixProperties.symmetric;
    properties.diagonal = a.matrixProperties.diagonal || b.matrixProperties.diagonal;
    cells = edgeCountMax(a.unimodal(), properties, a.rows(), a.cols()).first;
    kvr::graphalgs::visitors::edges_union_if_symmetric_one_edge(a, b, properties, handler);
    // Graphs without cells to compare count as perfectly correlated.
    if (cells == 0) return 1;
    const int N = static_cast<int>(cells);
    if (N == 0) return 1;
    return pearsonFromSums(handler, N);
}

// Computes each pair once, for j above i. Without the symmetric setting only the diagonal and the
// upper triangle are filled.
template <class G>
void PearsonCorrelation<G>::computeRowCorrelation(const G& graph, G& out) const
{
    const int n = graph.rows();
    out.resize(n, n, n > 0 ? 1.0 : 0.0);
    out.matrixProperties.diagonal = true;
    out.matrixProperties.symmetric = symmetric;
    for (int i = 0; i < n; ++i) {
        // Set without calculation, so even a constant row gets 1 here.
        out.setEdge(i, i, 1.0f);
        for (int j = i + 1; j < n; ++j) {
            PearsonUnionHandler<G, G> handler;
            const double r = pearsonCorrelation(graph, i, j, handler);
            if (r == 0) continue;  // a NaN is kept
            out.setEdge(i, j, static_cast<float>(r));
            if (symmetric) out.setEdge(j, i, static_cast<float>(r));
        }
    }
}

// Correlates one row with every row, itself included. Unlike the matrix form, the entry for the
// row itself is calculated, so a constant row gets 0 there when it has cells to compare.
template <class G>
void PearsonCorrelation<G>::computeRowCorrelation(const G& graph, int row, std::vector<float>& out) const
{
    const int n = graph.rows();
    out.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        PearsonUnionHandler<G, G> handler;
        out[static_cast<std::size_t>(i)] = static_cast<float>(pearsonCorrelation(graph, row, i, handler));
    }
}

// ---- parallel top-k dot products ---------------------------------------------------------

namespace dyadic {
namespace parallel {

// Settings shared by the workers. The pointers own nothing, so the graphs and the transform must
// live until the run has ended.
template <class G, class Transform>
struct WorkerInput {
    const G* a = nullptr;
    const G* b = nullptr;
    // The graph whose rows are the tasks: a.
    const G* graph = nullptr;
    const Transform* transform = nullptr;
    // Limits both each worker's container and the merged result.
    unsigned int k = 0;
    bool weighted = false;
    bool includeDiagonal = true;
};

// The merged result: an EdgeContainer (which has no default size).
struct FoldResult : EdgeContainer {
    // The 1 only satisfies the constructor; initialize replaces it with k.
    FoldResult() : EdgeContainer(1) {}
};

template <class G, class Transform>
class Worker {
public:
    using WorkerInput = parallel::WorkerInput<G, Transform>;
    using WorkerOutput = EdgeContainer;
    using Task = kvr::parallel::graphmeasures::IndexTask;

    // Keeps the address of input_, which therefore has to outlive the worker.
    explicit Worker(const WorkerInput& input_)
        : input(&input_), edges(input_.k), calculator(*input_.a, *input_.b, *input_.transform)
    {
        calculator.weighted = input_.weighted;
        calculator.includeDiagonal = input_.includeDiagonal;
    }

    const WorkerOutput& operator()(Task task)
    {
        // Adds the pairs of this row to those kept from the worker's earlier rows, so the returned
        // container is a running result.
        calculator.compute(*task, edges);
        return edges;
    }
    const WorkerOutput& output() const { return edges; }

    const WorkerInput* input;
    EdgeContainer edges;
    DotProductCalculator<G, Transform> calculator;
};

// Finds the k strongest pairs over all rows. Each worker keeps up to k of its own, and that is
// enough: a pair that is not among the best k of its worker cannot be among the best k overall.
// The merge therefore needs only the workers' containers.
template <class G, class Transform>
class DotProductAlgorithm
    : public kvr::parallel::graphmeasures::WorkerAlgorithmT<
          Worker<G, Transform>, FoldResult, kvr::parallel::graphmeasures::LowerTriangleSlicerT> {
public:
    using Base =
        kvr::parallel::graphmeasures::WorkerAlgorithmT<Worker<G, Transform>, FoldResult,
                                                       kvr::parallel::graphmeasures::LowerTriangleSlicerT>;
    using typename Base::Task;
    using typename Base::WorkerOutput;

    explicit DotProductAlgorithm(const WorkerInput<G, Transform>& input_) : Base(input_) {}

    bool validate(const WorkerInput<G, Transform>&) override { return true; }
    void initialize(const WorkerInput<G, Transform>& in, FoldResult& result) override
    {
        // Drops the pairs of an earlier run and sets the limit before anything is merged.
        result.clear();
        result.maxSize = in.k;
    }
    // A row's pairs stay in the worker's container until its thread ends.
    void process(Task, const WorkerOutput&, FoldResult&) override {}
    void process(const WorkerOutput& output, FoldResult& result) override { result.merge(output); }
    void finish(FoldResult&) override {}
};

// Writes the k strongest pairs of a's rows to out as a symmetric graph. Ten pairs off the diagonal
// become 20 stored entries. If the run fails, out is left as it was.
template <class G>
bool fold(const G& a, const G& b, unsigned int k, bool weighted, G& out, int threads)
{
    const DefaultTransform transform;
    WorkerInput<G, DefaultTransform> input;
    input.a = &a;
    input.b = &b;
    input.graph = &a;
    // input only points to transform, a and b; the run ends inside this function, while they still
    // exist.
    input.transform = &transform;
    input.k = k;
    input.weighted = weighted;
    input.includeDiagonal = true;
    DotProductAlgorithm<G, DefaultTransform> algorithm(input);
    algorithm.threadCount = threadsOrProcessors(threads);
    if (!algorithm.run()) return false;
    const int n = a.rows();
    out.resize(n, n, 0.0);
    out.matrixProperties.symmetric = true;
    for (const auto& edge : algorithm.result) {
        out.setEdge(edge.row, edge.col, edge.value);
        // A diagonal pair has no mirror image and is written once.
        if (edge.row != edge.col) out.setEdge(edge.col, edge.row, edge.value);
    }
    return true;
}

}  // namespace parallel
}  // namespace dyadic

}  // namespace graphmeasures

namespace graphclusters {
namespace dense_subgraphs {
namespace parallel {

// Runs the same top-k algorithm as fold, but with a transform built from norms, and keeps the
// pairs in result rather than writing a graph.
template <class G>
void RowCosineCalculator<G>::compute()
{
    using namespace kvr::graphmeasures::dyadic::parallel;
    const CosineSimilarityTransform transform(norms);
    WorkerInput<G, CosineSimilarityTransform> input;
    input.a = &a;
    input.b = &b;
    input.graph = &a;
    input.transform = &transform;
    input.k = k;
    input.weighted = weighted;
    input.includeDiagonal = includeDiagonal;
    DotProductAlgorithm<G, CosineSimilarityTransform> algorithm(input);
    // A count below 1 means a single thread here, not one per processor as in fold.
    algorithm.threadCount = threadCount < 1 ? 1 : threadCount;
    // There is no return value to signal a failure, so it is thrown with the algorithm's message,
    // and result keeps its earlier content.
    if (!algorithm.run()) throw kvr_exception(algorithm.errorMessage());
    result = algorithm.result;
}

template class RowCosineCalculator<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template class RowCosineCalculator<kvr::BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > > >;

}  // namespace parallel
}  // namespace dense_subgraphs
}  // namespace graphclusters

// ---- per-node correlation measures ---------------------------------------------------------

namespace parallel {
namespace graphmeasures {
namespace correlation {

using CorrelationResult = kvr::graphmeasures::correlation::Result<float>;

// Prepared once by rows and only read by the workers. graph and other are not owned, and other may
// point to the same graph.
template <class G>
struct WorkerInput {
    const G* graph = nullptr;
    // The graph itself when undirected, else its transpose.
    const G* other = nullptr;
    // The sum of all rows' counts d_i.
    std::int64_t edgeTotal = 0;
    // d_i of every row.
    std::vector<std::int64_t> counts;
};

// Computes five sums per row without visiting pairs that share no column. The part that depends on
// counts alone is set in one step per row, and each pair with common columns then corrects both of
// its rows. The partial results of the workers add up to the full sums.
template <class G>
class Worker {
public:
    using WorkerInput = correlation::WorkerInput<G>;
    using WorkerOutput = CorrelationResult;
    using Task = IndexTask;

    explicit Worker(const WorkerInput& input_)
        : input(&input_), calculator(*input_.graph, *input_.other, transform)
    {
        calculator.weighted = false;
        calculator.includeDiagonal = false;
        // Needs a slot for every row, not just the worker's own, because a pair also adds to its
        // lower row v.
        partial.initialize(input_.graph->rows());
    }

    // Row i's own terms are assigned before any pair term reaches row i in
    // this worker: pair terms of row i come from rows above it, and a worker
    // takes its rows in increasing order.
    const WorkerOutput& operator()(Task task)
    {
        const int i = *task;
        const std::size_t si = static_cast<std::size_t>(i);
        // 64-bit factors keep the products below from overflowing: 100,000 times 100,000 is 10^10,
        // beyond 32 bits.
        const std::int64_t n = input->graph->rows();
        const std::int64_t m = input->graph->cols();
        const std::int64_t di = input->counts[si];
        const std::int64_t others = input->edgeTotal - di;
        // Summing m - di - dv + 2x over the other rows gives this base plus twice the dot
        // products. For rows {2, 3}, {3} and {} with m = 4, row 0 has others = 1 and a base of 2 *
        // 2 - 1 = 3. Its x of 1 with row 1 adds 2, which makes 5: 3 agreements with row 1 and 2
        // with row 2.
        partial.resemblance[si] = static_cast<float>((m - di) * (n - 1) - others);
        // What the other rows have in total; taking off the common columns leaves what they have
        // and row i lacks. In the same example 1 - 1 = 0.
        partial.expertise[si] = static_cast<float>(others);
        // In the example this is 1 + 2 * 2 = 5, and 2x takes it down to 3, the number of differing
        // cells.
        partial.distinctiveness[si] = static_cast<float>(others + di * (n - 1));
        calculator.compute(i, [this, si, di](int, int v, double x) {
            const std::size_t sv = static_cast<std::size_t>(v);
            const std::int64_t dv = input->counts[sv];
            if (x != 0) {
                // A stored self-loop left out of the counts can make these 0.
                const double union_ = static_cast<double>(di + dv) - x;
                // The counts are multiplied as doubles, so a large product cannot overflow. With
                // counts 2 and 1 and x = 1, cosine is 1 / sqrt(2), about 0.71, and jaccard 1 / 2.
                const double product = std::sqrt(static_cast<double>(di) * static_cast<double>(dv));
                const float jaccard = union_ == 0 ? 0.0f : static_cast<float>(x / union_);
                const float cosine = product == 0 ? 0.0f : static_cast<float>(x / product);
                partial.similarity[si] += jaccard;
                partial.similarity[sv] += jaccard;
                partial.cosineSimilarity[si] += cosine;
                partial.cosineSimilarity[sv] += cosine;
            }
            // These corrections are 0 for a pair without common columns, so such pairs may be left
            // out without changing the sums.
            const float twice = static_cast<float>(2 * x);
            partial.resemblance[si] += twice;
            partial.resemblance[sv] += twice;
            partial.expertise[si] -= static_cast<float>(x);
            partial.expertise[sv] -= static_cast<float>(x);
            partial.distinctiveness[si] -= twice;
            partial.distinctiveness[sv] -= twice;
        });
        return partial;
    }
    const WorkerOutput& output() const { return partial; }

    const WorkerInput* input;
    // Must stay declared before calculator, whose constructor receives it: members are initialized
    // in the order of declaration.
    kvr::graphmeasures::dyadic::DefaultTransform transform;
    kvr::graphmeasures::dyadic::DotProductCalculator<G> calculator;
    CorrelationResult partial;
};

template <class G>
class Algorithm : public WorkerRequestAlgorithmT<Worker<G>, CorrelationResult> {
public:
    using Base = WorkerRequestAlgorithmT<Worker<G>, CorrelationResult>;
    using typename Base::Task;

    // A worker's partial result grows from row to row. Adding it after each task would count the
    // earlier rows again, so only the final state of each worker is merged.
    explicit Algorithm(const WorkerInput<G>& input_) : Base(input_) { this->publishEachTask = false; }

    bool validate(const WorkerInput<G>&) override { return true; }
    void initialize(const WorkerInput<G>& in, CorrelationResult& result) override
    {
        // Gives addInto a result with one slot per row to add to.
        result.initialize(in.graph->rows());
    }
    void process(Task, const CorrelationResult&, CorrelationResult&) override {}
    void process(const CorrelationResult& output, CorrelationResult& result) override
    {
        addInto(result.similarity, output.similarity);
        addInto(result.distinctiveness, output.distinctiveness);
        addInto(result.expertise, output.expertise);
        addInto(result.resemblance, output.resemblance);
        addInto(result.cosineSimilarity, output.cosineSimilarity);
    }
    // The divisions belong here, after merging, since sums from several workers can be added but
    // means cannot.
    void finish(CorrelationResult& result) override { rowNormalize(result); }

private:
    static void addInto(std::vector<float>& target, const std::vector<float>& values)
    {
        for (std::size_t i = 0; i < target.size(); ++i) target[i] += values[i];
    }

    // Means over the other rows and, for expertise, over what each row lacks.
    void rowNormalize(CorrelationResult& result) const
    {
        const G& graph = *this->input->graph;
        const int n = graph.rows();
        const double m = graph.cols();
        // A single row has no other rows to average over, and the divisor would be 0.
        if (n != 1) {
            for (float& v : result.similarity) v = static_cast<float>(v / static_cast<double>(n - 1));
            for (float& v : result.cosineSimilarity) v = static_cast<float>(v / static_cast<double>(n - 1));
        }
        // Cells in the comparison of one row with the n - 1 others. In the example of the worker,
        // 4 * 2 = 8 gives row 0 a resemblance of 5/8 and a distinctiveness of 3/8.
        const double cells = m * (n - 1);
        if (cells != 0) {
            for (float& v : result.resemblance) v = static_cast<float>(v / cells);
            for (float& v : result.distinctiveness) v = static_cast<float>(v / cells);
        }
        for (int i = 0; i < n; ++i) {
            const double lacking = (m - graph.edgeCount(i)) * (n - 1);
            float& v = result.expertise[static_cast<std::size_t>(i)];
            // A row that lacks nothing keeps its value undivided.
            if (lacking != 0) v = static_cast<float>(v / lacking);
        }
    }
};

template <class G>
bool rows(const G& graph, CorrelationResult& result, int threads)
{
    // Declared before the algorithm because input.other may point to it for the whole run.
    G scratch;
    WorkerInput<G> input;
    input.graph = &graph;
    if (graph.matrixProperties.symmetric) {
        input.other = &graph;
    } else {
        kvr::graphalgs::transpose(graph, scratch);
        input.other = &scratch;
    }
    input.counts.resize(static_cast<std::size_t>(graph.rows()));
    for (int i = 0; i < graph.rows(); ++i) {
        // Cut to int in the same way as in rowCounts, so both sets of measures use the same
        // counts.
        const std::int64_t d = static_cast<int>(graph.edgeCount(i));
        input.counts[static_cast<std::size_t>(i)] = d;
        input.edgeTotal += d;
    }
    Algorithm<G> algorithm(input);
    algorithm.threadCount = threads > 0 ? threads : cappedThreadCount(-1);
    // On failure the caller's result is left untouched.
    if (!algorithm.run()) return false;
    result = algorithm.result;
    return true;
}

}  // namespace correlation
}  // namespace graphmeasures
}  // namespace parallel

// ---- vectors ------------------------------------------------------------------------------

namespace measures {

// Correlates two vectors, which must be of equal length since N comes from x alone. For (1, 2, 3)
// and (2, 4, 6) the dot product is 28 and N times the means is 24. With standard deviations taken
// over N, D is 4, and the result is 1.
double pearsonCorrelation(const std::vector<float>& x, const std::vector<float>& y)
{
    CRunningStatistics sx;
    CRunningStatistics sy;
    for (const float v : x) sx += v;
    for (const float v : y) sy += v;
    if (sx.count == 0) return 0;
    const double stdX = sx.stdDev();
    const double stdY = sy.stdDev();
    // A constant vector has no spread to correlate, so the result is 0 rather than a division by
    // nearly 0.
    if (utils::isEpsilonZero(stdX) || utils::isEpsilonZero(stdY)) return 0;
    const int N = static_cast<int>(sx.count);
    const double dot = dotProduct(x, y);
    const double D = N * stdX * stdY;
    if (utils::isEpsilonZero(D)) return 0;
    return (dot - N * sx.mean() * sy.mean()) / D;
}

}  // namespace measures

// ---- instances ----------------------------------------------------------------------------

namespace graphmeasures {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

// These definitions are not visible to other sources, so a further graph type has to be added to
// this list before they can link to it.
template bool correlationSimilarity(const SF&, SF&);
template bool correlationResemblance(const SF&, SF&);
template bool correlationDistinctiveness(const SF&, SF&);
template bool correlationExpertise(const SF&, SF&);
template double pearsonCorrelation(const SF&, int, int, PearsonUnionHandler<SF, SF>&);
template double pearsonCorrelation(const SF&, const SF&, PearsonUnionHandler<SF, SF>&, double&);
template class PearsonCorrelation<SF>;
// Instantiated from the enclosing namespace through its qualified name.
template bool dyadic::parallel::fold(const SF&, const SF&, unsigned int, bool, SF&, int);
// Rows of the reachability graph: reached nodes without values.
template class dyadic::DotProductCalculator<CReachabilityGraph, dyadic::DefaultTransform>;

}  // namespace graphmeasures

namespace parallel {
namespace graphmeasures {
namespace correlation {

// SF is an alias from the other graphmeasures namespace, so it has to be qualified here.
template bool rows(const kvr::graphmeasures::SF&, CorrelationResult&, int);

}  // namespace correlation
}  // namespace graphmeasures
}  // namespace parallel
}  // namespace kvr
