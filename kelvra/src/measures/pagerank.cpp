// PageRank, the alpha-centrality family and information centrality.

#include "kelvra/measures/pagerank.h"

#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algorithms/components.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/model/dense_matrix_eigen.h"

namespace kvr {
namespace graphmeasures {

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;

// The largest change of a single entry between two iterates that still counts as settled.
constexpr double kAlphaTolerance = 1e-8;
// The iteration budget grows with the graph: 50 nodes allow 50,000 updates, each a full pass over
// the matrix.
constexpr std::int64_t kAlphaUpdatesPerNode = 1000;
// The solver chain's rounding-noise floor, applied to the plain iteration too.
constexpr double kPageRankZeroThreshold = 4.440892098500626e-16;  // 2^-51

}  // namespace

// ---- PageRank input ----------------------------------------------------------------------

template <class G, class T>
PageRankEigenSolverInput<G, T>::PageRankEigenSolverInput(const G& graph, const std::vector<T>& C)
    : eigenvector::SolverInput<G, T>(graph), C_(C)
{
    // computeAx indexes C_ and x with the same i, so C needs exactly one entry per node.
    if (static_cast<int>(C.size()) != graph.rows())
        throw kvr_exception("C vector must have the same size as the input network.");
}

template <class G, class T>
bool PageRankEigenSolverInput<G, T>::symmetric() const
{
    // The full operator is symmetric only if the link matrix is and the C term vanishes. With the
    // 0 and 1 entries that pageRankCentrality passes, a zero sum means that no node is dangling.
    if (!this->graph_.matrixProperties.symmetric) return false;
    T sum = 0;
    for (T c : C_) sum += c;
    return sum == 0;
}

template <class G, class T>
bool PageRankEigenSolverInput<G, T>::computeAx(const std::vector<T>& x, std::vector<T>& y) const
{
    const int n = this->size();
    // Besides guarding the indexing of C_, this keeps n = 0 away from the divisions below.
    if (n == 0 || static_cast<int>(x.size()) != n) return false;
    if (!this->multiply(x, y)) return false;
    T dangling = 0;
    T total = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        dangling += C_[i] * x[i];
        total += x[i];
    }
    const T d = damping_;
    // Both rank-one terms give every row the same amount, so one scalar replaces a dense n by n
    // matrix. With n = 4, d = 0.85, total 1 and dangling 0.25, add is 0.2125 * 0.25 + 0.0375 =
    // 0.090625.
    const T add = (d / n) * dangling + ((1 - d) / n) * total;
    for (T& v : y) v = d * v + add;
    // This comes after the scaling, so the diagonal's contribution is not multiplied by the
    // damping.
    this->addDiagonal(x, y);
    return true;
}

template <class G, class T>
bool PageRankEigenSolverInput<G, T>::getDenseA(eigenvector::DenseGraph& dense) const
{
    return eigenvector::SolverInput<G, T>::getDenseA(dense);
}

// ---- PageRank ----------------------------------------------------------------------------

namespace {

// The plain power iteration needs no shift: the Google matrix's second
// eigenvalue is at most the damping in magnitude, so each step shrinks the
// error by that factor. It stops when the vector (sum 1) moves by less than
// this in total, which leaves every value within single precision of the
// fixed point.
constexpr double kPageRankTolerance = 1e-11;
// At d = 0.85 the error shrinks by 1e-11 in about 156 steps. At d = 0.999 that can take some
// 25,000, so a damping close to 1 may reach this cap and make the iteration report failure.
constexpr int kPageRankMaxIterations = 10000;

// The in-links of every node in one contiguous array: the product, the only
// pass over the links, reads two arrays front to back and gathers from one
// vector of n doubles.
struct PageRankInLinks {
    // Holds n + 1 entries; the last is the total number of links, so the range of the last node
    // needs no special case.
    std::vector<std::size_t> offset;  // in-links of j: [offset[j], offset[j + 1])
    std::vector<int> source;
    std::vector<double> weight;  // empty when every weight is 1
};

// x <- the principal eigenvector (sum 1) of d T + (d/n) 1 C' + ((1-d)/n) 1 1',
// T(j, i) = w(i, j) * inverseOut[i]; false when the iteration does not
// settle or leaves the finite positive numbers.
bool pageRankPowerIteration(const PageRankInLinks& links, const std::vector<double>& inverseOut,
                            const std::vector<double>& C, double d, std::vector<double>& x)
{
    // The system size is taken from C; inverseOut needs as many entries and links.offset one more.
    const std::size_t n = C.size();
    const double nd = static_cast<double>(n);
    x.assign(n, 1.0 / nd);
    std::vector<double> share(n), y(n);
    const bool unit = links.weight.empty();
    const std::size_t* offset = links.offset.data();
    const int* source = links.source.data();
    const double* weight = links.weight.data();
    for (int iteration = 0; iteration < kPageRankMaxIterations; ++iteration) {
        double dangling = 0, total = 0;
        for (std::size_t i = 0; i < n; ++i) {
            dangling += C[i] * x[i];
            total += x[i];
            // What node i passes on per unit of link weight. With x = 0.3 and out-weight 3 this is
            // 0.1, so a link of weight 2 delivers 0.2. Computing it here spares the gather loop a
            // division per link.
            share[i] = x[i] * inverseOut[i];
        }
        const double add = (d / nd) * dangling + ((1 - d) / nd) * total;
        double sum = 0;
        for (std::size_t j = 0; j < n; ++j) {
            double s = 0;
            const std::size_t end = offset[j + 1];
            // With unit weights the weight array is empty and its pointer must not be read, so
            // this branch is more than a shortcut.
            if (unit) {
                for (std::size_t p = offset[j]; p < end; ++p) s += share[static_cast<std::size_t>(source[p])];
            } else {
                for (std::size_t p = offset[j]; p < end; ++p)
                    s += weight[p] * share[static_cast<std::size_t>(source[p])];
            }
            y[j] = d * s + add;
            sum += y[j];
        }
        // Written as a negated comparison so that a NaN sum is refused as well; negative weights
        // can also bring the sum to zero or below.
        if (!(sum > 0) || !std::isfinite(sum)) return false;
        double change = 0;
        for (std::size_t j = 0; j < n; ++j) {
            // Dividing by the sum keeps the total at 1. It makes up for rounding and for nodes
            // that have links but no positive out-weight, which pass nothing on and are not marked
            // in C either.
            const double v = y[j] / sum;
            // The change has to be added up before x[j] is overwritten, since x still holds the
            // previous iterate here.
            change += std::fabs(v - x[j]);
            x[j] = v;
        }
        if (change < kPageRankTolerance) return true;
    }
    return false;
}

}  // namespace

// Tries the plain power iteration first and falls back to the general eigenvector solver when the
// damping lies outside [0, 1) or the iteration fails. Graphs with fewer than two nodes or with two
// different node sets are refused. On the solver route values is written even when the result did
// not converge, so callers must go by the return value.
template <class G>
bool pageRankCentrality(const G& graph, double damping, std::vector<float>& values)
{
    const int n = graph.rows();
    if (!graph.unimodal() || n < 2) return false;
    const std::size_t size = static_cast<std::size_t>(n);

    // Node i's out-weight w spreads over its out-links: T(j, i) = v / w.
    std::vector<double> C(size, 0.0);
    std::vector<double> outWeight(size, 0.0);
    std::vector<double> inverseOut(size, 0.0);
    std::vector<std::size_t> inCount(size + 1, 0);
    bool unit = true;
    for (int i = 0; i < n; ++i) {
        const auto& row = graph.edges.row(i);
        std::size_t k = 0;
        double w = 0;
        for (std::size_t p = 0; p < row.size(); ++p) {
            // Self-loops neither count nor weigh, so a node whose only link is to itself is
            // dangling.
            if (row.index(p) == i) continue;
            ++k;
            w += static_cast<double>(row.value(p));
        }
        if (k == 0) C[static_cast<std::size_t>(i)] = 1;
        outWeight[static_cast<std::size_t>(i)] = w;
        // Links of a node without positive out-weight are left out of inCount. The fill loop below
        // applies the same test; if the two differed, the offsets would not match the links
        // written.
        if (w > 0) {
            inverseOut[static_cast<std::size_t>(i)] = 1.0 / w;
            for (std::size_t p = 0; p < row.size(); ++p)
                if (row.index(p) != i) {
                    // Counting one slot late lets the running sum below turn counts into start
                    // positions in place.
                    ++inCount[static_cast<std::size_t>(row.index(p)) + 1];
                    // Only links that are really used decide this, so a self-loop of weight 5 does
                    // not force a weight array.
                    if (row.value(p) != 1) unit = false;
                }
        }
    }

    // A damping the plain iteration cannot settle goes to the general solver
    // chain below, as every PageRank did before.
    if (damping >= 0 && damping < 1) {
        PageRankInLinks links;
        links.offset.swap(inCount);
        // In-counts 2, 0, 1 are held as 0, 2, 0, 1 and become offsets 0, 2, 2, 3: node 1 has an
        // empty range and node 2 owns slot 2.
        for (std::size_t j = 0; j < size; ++j) links.offset[j + 1] += links.offset[j];
        links.source.resize(links.offset[size]);
        if (!unit) links.weight.resize(links.offset[size]);
        // A separate write cursor per node, because the offsets themselves must stay intact for
        // the iteration.
        std::vector<std::size_t> fill(links.offset.begin(), links.offset.end() - 1);
        for (int i = 0; i < n; ++i) {
            if (!(outWeight[static_cast<std::size_t>(i)] > 0)) continue;
            const auto& row = graph.edges.row(i);
            for (std::size_t p = 0; p < row.size(); ++p) {
                const int j = row.index(p);
                if (j == i) continue;
                // Takes the next free slot of j and moves its cursor on. As i ascends, the sources
                // of each node end up in ascending order.
                const std::size_t at = fill[static_cast<std::size_t>(j)]++;
                links.source[at] = i;
                if (!unit) links.weight[at] = static_cast<double>(row.value(p));
            }
        }
        std::vector<double> x;
        if (pageRankPowerIteration(links, inverseOut, C, damping, x)) {
            // As the solver chain leaves its vector: no negative entry,
            // rounding noise 0, sum 1.
            for (double& v : x) {
                v = std::fabs(v);
                if (v < kPageRankZeroThreshold) v = 0;
            }
            // Setting small entries to 0 changes the sum, so the vector is normalised again before
            // it is narrowed to float.
            utils::oneNormalize(x);
            values.assign(x.begin(), x.end());
            return true;
        }
    }

    // T(j, i) = v / w: column i is node i's out-weight distribution. Rows of
    // T are filled in ascending i, so every insertion appends.
    SD T(n, n);
    // Dividing by the out-weight breaks symmetry even for an undirected graph: on the path a-b-c,
    // T(b, a) is 1 but T(a, b) is 1/2. PageRankEigenSolverInput::symmetric reads this flag.
    T.matrixProperties.symmetric = false;
    // Counted afresh because inCount may have been swapped into the links above.
    std::vector<std::size_t> rowCount(size, 0);
    for (int i = 0; i < n; ++i) {
        if (!(outWeight[static_cast<std::size_t>(i)] > 0)) continue;
        const auto& row = graph.edges.row(i);
        for (std::size_t p = 0; p < row.size(); ++p)
            if (row.index(p) != i) ++rowCount[static_cast<std::size_t>(row.index(p))];
    }
    for (int j = 0; j < n; ++j) T.edges.row(j).reserve(rowCount[static_cast<std::size_t>(j)]);
    for (int i = 0; i < n; ++i) {
        const double w = outWeight[static_cast<std::size_t>(i)];
        if (!(w > 0)) continue;
        const auto& row = graph.edges.row(i);
        for (std::size_t p = 0; p < row.size(); ++p) {
            const int j = row.index(p);
            if (j != i) T.edges.row(j).append(i, static_cast<double>(row.value(p)) / w);
        }
    }

    PageRankEigenSolverInput<SD, double> input(T, C);
    input.setDamping(damping);
    eigenvector::SolverResult<double> result;
    if (!eigenvector::solver(input, result)) return false;
    utils::oneNormalize(result.vector);
    result.copy(values);
    return result.converged;
}

// ---- alpha centrality --------------------------------------------------------------------

namespace {

// The matrix the alpha iteration multiplies: the graph, or its transpose, as
// a double copy without the diagonal unless self-loops are allowed.
template <class G>
SD alphaMatrix(const G& graph, bool transpose)
{
    const int n = graph.rows();
    SD M;
    // The matrix passes values from column to row, so the choice of orientation decides whether a
    // node gathers over its out-links or its in-links.
    if (transpose) {
        graphalgs::transpose(graph, M);
    } else {
        M = SD(n, n);
        M.setEdges(static_cast<const SparseMatrixT<float>&>(graph));
        // The properties are copied explicitly because the test below reads the diagonal flag from
        // M.
        M.matrixProperties = graph.matrixProperties;
    }
    if (!M.matrixProperties.diagonal) graphalgs::removeDiagonal(M);
    return M;
}

// The result is false in every case, so a caller can record its reason and fail in one return
// statement. A null refusal drops the reason.
bool refuse(std::string* refusal, const std::string& reason)
{
    if (refusal != nullptr) *refusal = reason;
    return false;
}

const char* const kNotUnimodal = "the graph's rows and columns are not one node set";

}  // namespace

// Repeats x = alpha * M * x + e, with an optional exponential and normalisation after each pass,
// until no entry moves by more than the tolerance. Without those options the fixed point solves (I
// - alpha * M) x = e. values is written only on success, and an e of the wrong size fails without
// a reason.
template <class G>
bool alphaCentrality(const G& graph, double alpha, const std::vector<double>& e,
                     AlphaCentralityOptions options, std::vector<float>& values, std::string* refusal)
{
    if (!graph.unimodal()) return refuse(refusal, kNotUnimodal);
    const int n = graph.rows();
    if (static_cast<int>(e.size()) != n) return false;

    const SD M = alphaMatrix(graph, options.transpose);

    // Zeros here against 1/n in x give the first test a difference to see: 0.25 for four nodes.
    // With no nodes both vectors are empty, the change is 0 and the result is an empty success.
    std::vector<double> prev(static_cast<std::size_t>(n), 0.0);
    std::vector<double> x(static_cast<std::size_t>(n), n > 0 ? 1.0 / n : 0.0);
    // Widened before multiplying, since 3,000,000 nodes give 3,000,000,000 updates, more than a
    // 32-bit int holds.
    const std::int64_t maxUpdates = static_cast<std::int64_t>(n) * kAlphaUpdatesPerNode;
    for (std::int64_t updates = 0;; ++updates) {
        double change = 0;
        for (std::size_t i = 0; i < x.size(); ++i) change = std::max(change, std::fabs(x[i] - prev[i]));
        if (change <= kAlphaTolerance) break;
        if (updates >= maxUpdates)
            return refuse(refusal,
                          "the iteration did not settle within " + std::to_string(maxUpdates) + " updates");
        // prev becomes the latest iterate and x old storage, in which the loop below overwrites
        // every entry. Each row therefore reads only values of the previous pass, whatever the row
        // order.
        prev.swap(x);
        for (int r = 0; r < n; ++r) {
            const auto& row = M.edges.row(r);
            double sum = 0;
            for (std::size_t p = 0; p < row.size(); ++p)
                sum += row.value(p) * prev[static_cast<std::size_t>(row.index(p))];
            x[static_cast<std::size_t>(r)] = alpha * sum + e[static_cast<std::size_t>(r)];
        }
        // The exponential comes before the normalisation, so with both options on the iterate's
        // absolute values still add up to 1.
        if (options.exponential)
            for (double& v : x) v = std::exp(v);
        if (options.normalize) {
            double norm = 0;
            for (double v : x) norm += std::fabs(v);
            // An all-zero vector is left as it is, because dividing by its norm would turn it into
            // NaN.
            if (norm != 0)
                for (double& v : x) v /= norm;
        }
        // A divergent iteration (alpha above the inverse spectral radius)
        // cannot come back: stop at the first value that is not finite.
        for (double v : x)
            if (!std::isfinite(v)) return refuse(refusal, "the iteration grew without bound");
    }
    values.assign(x.begin(), x.end());
    return true;
}

// Finds the largest eigenvalue magnitude of the matrix that alphaCentrality multiplies. The plain
// iteration converges for any e when |alpha| times this radius is below 1, so a radius of 4 calls
// for |alpha| below 0.25.
template <class G>
bool alphaCentralityRadius(const G& graph, double& radius)
{
    if (!graph.unimodal()) return false;
    // A matrix and its transpose have the same eigenvalues, so one orientation serves both
    // settings of the transpose option.
    const SD M = alphaMatrix(graph, false);
    const int n = M.rows();
    if (n == 0) return false;
    const MinMaxValue range = edgeMinMax(M, false);
    // With a radius of 0 there is no upper limit on alpha, so callers must not divide by the
    // result unchecked.
    if (range.count == 0) {
        radius = 0;
        return true;
    }
    // A non-negative matrix's largest eigenvalue is its spectral radius,
    // which the solver chain finds without a dense copy.
    if (range.min >= 0) {
        eigenvector::SolverInput<SD, double> input(M);
        eigenvector::SolverResult<double> result;
        if (eigenvector::solver(input, result)) {
            // The solver works on the matrix with the input's shift on its diagonal, so the shift
            // is taken off again: 3.5 found with a shift of 0.5 means a radius of 3.
            radius = std::fabs(result.eigenvalue - input.shift());
            return true;
        }
    }
    // Negative values, or a chain that did not converge: every eigenvalue
    // of a matrix small enough to hold densely.
    eigenvector::DenseGraph dense;
    if (!eigenvector::SolverInput<SD, double>(M).getDenseA(dense)) return false;
    const Eigen::MatrixXd a = dense_matrix::asEigen(static_cast<const DenseMatrixT<double>&>(dense));
    // The false argument skips the eigenvectors, as only the eigenvalues are read.
    const Eigen::EigenSolver<Eigen::MatrixXd> decomposition(a, false);
    if (decomposition.info() != Eigen::Success) return false;
    // Eigenvalues of an unsymmetric matrix may be complex, so their modulus is taken. The rows (0,
    // 1) and (-1, 0) have eigenvalues i and -i and thus radius 1.
    radius = decomposition.eigenvalues().cwiseAbs().maxCoeff();
    return true;
}

// Alpha centrality with each node's edge sum as the constant term. The work goes into a local
// vector, so values and scale keep their old contents when the iteration is refused.
template <class G>
bool bonacichCentrality(const G& graph, double beta, std::vector<float>& values, float& scale,
                        std::string* refusal)
{
    std::vector<double> e;
    edgeSum(graph, e);
    std::vector<float> out;
    if (!alphaCentrality(graph, beta, e, AlphaCentralityOptions(), out, refusal)) return false;
    scale = utils::supNormalize(out);
    values.swap(out);
    return true;
}

template <class G>
bool katzCentrality(const G& graph, double beta, std::vector<float>& values, float& scale,
                    std::string* refusal)
{
    std::vector<double> e;
    edgeSum(graph, DEGREE_IN, e);
    // The constant term is beta times the in-sum: at beta = 0.1 a node with in-sum 3 starts from
    // 0.3. The iteration then adds what its neighbours pass on, damped by beta once more at each
    // step.
    for (double& v : e) v *= beta;
    std::vector<float> out;
    if (!alphaCentrality(graph, beta, e, AlphaCentralityOptions(true, false, false), out, refusal))
        return false;
    scale = utils::supNormalize(out);
    values.swap(out);
    return true;
}

template <class G>
bool exponentialRankCentrality(const G& graph, double mu, std::vector<float>& values, float& scale)
{
    // A mu of 0 asks for a default: the spread of the edge values, or 0.1 when they are all equal.
    // Values from 1 to 5 give mu = 4 and alpha = 0.25, while equal values give alpha = 10. This
    // also keeps 1.0 / mu from dividing by zero.
    if (mu == 0) {
        const MinMaxValue range = edgeMinMax(graph, false);
        mu = range.max == range.min ? 0.1 : range.max - range.min;
    }
    // With a zero constant term, a node's value before the exponential is just alpha times its
    // weighted neighbour sum.
    const std::vector<double> e(static_cast<std::size_t>(std::max(graph.rows(), 0)), 0.0);
    std::vector<float> out;
    if (!alphaCentrality(graph, 1.0 / mu, e, AlphaCentralityOptions(true, true, true), out)) return false;
    float largest = 0;
    for (float v : out) largest = std::max(largest, std::fabs(v));
    // The largest value is only reported; unlike in the Bonacich and Katz functions, the values
    // are not normalised by it here.
    scale = largest;
    values.swap(out);
    return true;
}

// ---- information centrality --------------------------------------------------------------

namespace {

// Bytes as whole megabytes (10^6), rounded up.
std::string megabytes(std::uint64_t bytes)
{
    // Adding 999,999 before the integer division rounds up: 12,000,000 bytes give 12 MB and
    // 12,000,001 give 13 MB.
    return std::to_string((bytes + 999999) / 1000000) + " MB";
}

}  // namespace

// Inverts a dense matrix built over the nodes with a positive edge sum and derives each value from
// the inverse's diagonal, trace and first row. For two nodes joined by one link of weight 1,
// stored both ways, B is diag(2, 2), C is diag(0.5, 0.5), D = 1, R = 0.5 and K = 0, so each node
// gets 2 and total is 4.
template <class G>
bool informationCentrality(const G& graph, std::vector<float>& values, float& total, std::string* refusal)
{
    const int n = graph.rows();
    if (n < 2) return refuse(refusal, "information centrality needs at least two nodes");
    if (!graph.unimodal()) return refuse(refusal, kNotUnimodal);
    const std::uint64_t memory = kvr::availableSystemMemory();
    // Room for three n by n matrices of four-byte floats, computed in 64 bits: 10,000 nodes need
    // 1,200 MB. A memory reading of 0 skips the check below.
    const std::uint64_t needed = 3ull * static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n) * 4ull;
    if (memory != 0 && memory <= needed)
        return refuse(refusal, "information centrality needs 12n² bytes, " + megabytes(needed) + " for " +
                                   std::to_string(n) + " nodes, and the system has " + megabytes(memory) +
                                   " of memory free");

    std::vector<double> s;
    edgeSum(graph, s);
    std::vector<int> listed;
    // Maps a node to its row in B, the inverse of listed; -1 marks nodes that have no row.
    std::vector<int> position(static_cast<std::size_t>(n), -1);
    for (int i = 0; i < n; ++i)
        if (s[static_cast<std::size_t>(i)] > 0) {
            position[static_cast<std::size_t>(i)] = static_cast<int>(listed.size());
            listed.push_back(i);
        }
    const int k = static_cast<int>(listed.size());
    if (k == 0) return refuse(refusal, "no node of the graph has a link");

    // Unlinked pairs keep this 1, so the loop only has to visit stored links.
    Eigen::MatrixXf B = Eigen::MatrixXf::Ones(k, k);
    for (int a = 0; a < k; ++a) {
        const int i = listed[static_cast<std::size_t>(a)];
        B(a, a) = static_cast<float>(s[static_cast<std::size_t>(i)] + 1.0);
        const auto& row = graph.edges.row(i);
        for (std::size_t p = 0; p < row.size(); ++p) {
            const int j = row.index(p);
            const int b = position[static_cast<std::size_t>(j)];
            // A self-loop would overwrite the diagonal set above, and a node without a row would
            // index column -1.
            if (j == i || b < 0) continue;
            B(a, b) = 1.0f - static_cast<float>(row.value(p));
        }
    }
    matrix::EigenDense<float> C;
    if (!matrix::eigen_inverse(B, C)) {
        // The matrix is the Laplacian of the linked nodes plus ones, which
        // is singular whenever they fall apart into several components (and
        // on an undirected graph only then): the usual cause, named when so.
        std::vector<int> component;
        std::vector<int> sizes;
        graphalgs::weakComponents(graph, component, sizes);
        std::set<int> parts;
        // Only nodes with a row in B matter here: an isolated node is a component of its own but
        // cannot make B singular.
        for (const int i : listed) parts.insert(component[static_cast<std::size_t>(i)]);
        std::string reason = "its matrix is singular and has no inverse";
        if (parts.size() > 1)
            reason += ": the nodes with links form " + std::to_string(parts.size()) +
                      " components, and information centrality needs them connected";
        return refuse(refusal, reason);
    }

    const double D = static_cast<double>(C.trace());
    // Where a row's links add up to its s, that row of B sums to k. If this holds for all rows,
    // every row of C sums to 1/k, and row 0 can stand for any of them.
    const double R = static_cast<double>(C.row(0).sum());
    const double K = (D - 2.0 * R) / n;
    std::vector<float> out(static_cast<std::size_t>(n), 0.0f);
    double sum = 0;
    for (int a = 0; a < k; ++a) {
        const double denominator = static_cast<double>(C(a, a)) + K;
        // The node keeps the 0 it was given at the start, as do the nodes without a row in B.
        if (denominator == 0) continue;
        const float v = static_cast<float>(1.0 / denominator);
        out[static_cast<std::size_t>(listed[static_cast<std::size_t>(a)])] = v;
        // Adds the rounded float, so total is the sum of the values actually returned.
        sum += v;
    }
    values.swap(out);
    total = static_cast<float>(sum);
    return true;
}

// ---- instances ---------------------------------------------------------------------------

template class PageRankEigenSolverInput<SD, double>;

// The template bodies live in this source file, so a caller with another graph type needs its own
// instance here or it will not link.
template bool pageRankCentrality(const SF&, double, std::vector<float>&);
template bool alphaCentrality(const SF&, double, const std::vector<double>&, AlphaCentralityOptions,
                              std::vector<float>&, std::string*);
template bool alphaCentralityRadius(const SF&, double&);
template bool bonacichCentrality(const SF&, double, std::vector<float>&, float&, std::string*);
template bool katzCentrality(const SF&, double, std::vector<float>&, float&, std::string*);
template bool exponentialRankCentrality(const SF&, double, std::vector<float>&, float&);
template bool informationCentrality(const SF&, std::vector<float>&, float&, std::string*);

}  // namespace graphmeasures
}  // namespace kvr
