// Principal-eigenvector solvers and the eigenvector-family centralities.

#include "kelvra/measures/eigenvector.h"

#include <Spectra/MatOp/SparseGenMatProd.h>
#include <Spectra/SymEigsSolver.h>

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <iostream>
#include <utility>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/components.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/dense_matrix_eigen.h"
#include "kelvra/model/sparse_matrix_eigen.h"

namespace kvr {
namespace graphmeasures {
namespace eigenvector {

namespace {

// Entries this small are rounding noise of the solvers.
constexpr double kZeroThreshold = 4.440892098500626e-16;  // 2^-51
// The dense fallback's n x n matrix stays small.
constexpr int kDenseLimit = 1000;
// Krylov subspace of the Lanczos step: a few vectors converge far faster
// than two while the memory stays a small multiple of n. Every step
// re-orthogonalises against the whole basis, so a larger one costs memory
// traffic per product: on a 10^5-node graph 14 needed fewer products (22)
// than 10, 12, 16 or 20 (25 to 31).
constexpr int kLanczosSubspace = 14;
// Reaching this limit makes runLanczos report failure, after which solver turns to the power
// method.
constexpr int kLanczosMaxRestarts = 1000;
constexpr double kLanczosTolerance = 1e-10;

// The largest absolute entry, 0 for an empty vector. An infinite entry comes through as infinity,
// which the power method tests for; a NaN loses the comparison inside std::max and leaves m as it
// was.
template <class T>
T maxAbs(const std::vector<T>& v)
{
    T m = 0;
    for (T x : v) m = std::max(m, static_cast<T>(std::fabs(x)));
    return m;
}

template <class T>
bool allFinite(const std::vector<T>& v)
{
    for (T x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

// Spectra's operator over an input's computeAx.
template <class T>
class InputOperator {
public:
    using Scalar = T;

    // Keeps a reference, so the input must outlive the operator. Both dimensions come from size(),
    // as the matrix is taken to be square.
    explicit InputOperator(const ISolverInput<T>& input) : input_(input) {}

    Eigen::Index rows() const { return input_.size(); }
    Eigen::Index cols() const { return input_.size(); }

    void perform_op(const Scalar* in, Scalar* out) const
    {
        // Spectra's product call returns nothing, so a failure can leave only as an exception.
        // runLanczos catches it and returns false.
        if (!input_.computeAxInto(in, out)) throw std::runtime_error("matrix product failed");
    }

private:
    const ISolverInput<T>& input_;
};

// The largest algebraic eigenpair of a symmetric operator of size n.
template <class Op, class T>
bool runLanczos(Op& op, int n, SolverResult<T>& result)
{
    result.clear();
    result.converged = false;
    // Spectra needs more than one dimension to look for one eigenvalue, and a subspace larger than
    // the number wanted but no larger than n. With one pair wanted, n = 2 gives ncv = 2, n = 5
    // gives 5 and n = 100 gives 14.
    if (n < 2) return false;
    try {
        const int ncv = std::min(n, kLanczosSubspace);
        Spectra::SymEigsSolver<Op> eigs(op, 1, ncv);
        eigs.init();
        // Largest algebraic means the most positive value, not the largest magnitude. A single
        // edge of weight 1 has the eigenvalues 1 and -1, equal in magnitude; this rule settles on
        // 1, whose vector has entries of one sign.
        eigs.compute(Spectra::SortRule::LargestAlge, kLanczosMaxRestarts, static_cast<T>(kLanczosTolerance));
        if (eigs.info() != Spectra::CompInfo::Successful) return false;
        const auto values = eigs.eigenvalues();
        const auto vectors = eigs.eigenvectors();
        result.eigenvalue = values[0];
        result.vector.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) result.vector[static_cast<std::size_t>(i)] = vectors(i, 0);
        result.iterations = static_cast<int>(eigs.num_iterations());
        result.converged = true;
        return true;
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
    } catch (...) {
        std::cout << "Lanczos solver failed" << std::endl;
    }
    result.converged = false;
    return false;
}

}  // namespace

// ---- SolverResult ------------------------------------------------------------------------

template <class T>
void SolverResult<T>::clear()
{
    // The vector is not reset here. A caller that must not see an old one empties it itself, as
    // solver does, or overwrites it, as powerMethodSolver does.
    eigenvalue = 0;
    iterations = 0;
    converged = false;
    eigenvalueChange = 0;
    eigenvalueChangeRatio = 0;
    vectorChange = 0;
    vectorChangeRatio = 0;
    error = 0;
}

// ---- ISolverInput ------------------------------------------------------------------------

template <class T>
bool ISolverInput<T>::computeAxInto(const T* x, T* y) const
{
    // The general route for inputs that supply only computeAx: it goes through two temporary
    // vectors. y is written after the size check, so a failed product leaves it untouched.
    const std::size_t n = static_cast<std::size_t>(std::max(size(), 0));
    std::vector<T> in(x, x + n), out;
    if (!computeAx(in, out) || out.size() != n) return false;
    std::copy(out.begin(), out.end(), y);
    return true;
}

// ---- SolverInput -------------------------------------------------------------------------

template <class G, class T>
SolverInput<G, T>::SolverInput(const G& graph) : graph_(graph), maxIterations_(std::max(graph.rows(), 200))
{
    // Scanned once, up to the first value other than 1, so the graph's values must not change
    // while this input is in use: product would go on ignoring them. A graph without edges counts
    // as unit-valued. The iteration limit set above is 200 for 50 rows and 5000 for 5000 rows.
    unitValues_ = true;
    for (int r = 0, n = graph_.rows(); r < n && unitValues_; ++r) {
        const auto& row = graph_.edges.row(r);
        const auto* vals = row.valuePtr();
        for (std::size_t i = 0, k = row.size(); i < k; ++i)
            if (vals[i] != 1) {
                unitValues_ = false;
                break;
            }
    }
}

template <class G, class T>
SolverInput<G, T>::~SolverInput() = default;

template <class G, class T>
int SolverInput<G, T>::size() const
{
    return graph_.rows();
}

template <class G, class T>
bool SolverInput<G, T>::symmetric() const
{
    return graph_.matrixProperties.symmetric;
}

template <class G, class T>
T SolverInput<G, T>::maxEdgeValue() const
{
    return static_cast<T>(edgeMinMax(graph_, false).max);
}

// Computes y = (A + shift I) x row by row. x needs one entry per column and y one per row, and
// they must not overlap, since later rows still read x after y[r] is written. A nonzero shift also
// reads x[r], so it needs a square matrix. An empty row yields just shift * x[r].
template <class G, class T>
void SolverInput<G, T>::product(const T* x, T* y, T shift) const
{
    const int n = graph_.rows();
    for (int r = 0; r < n; ++r) {
        const auto& row = graph_.edges.row(r);
        const int* cols = row.indexPtr();
        const std::size_t k = row.size();
        T sum = 0;
        // With every stored value equal to 1 the product is a plain sum, so the values need not be
        // read at all.
        if (unitValues_) {
            for (std::size_t i = 0; i < k; ++i) sum += x[cols[i]];
        } else {
            const auto* vals = row.valuePtr();
            for (std::size_t i = 0; i < k; ++i) sum += static_cast<T>(vals[i]) * x[cols[i]];
        }
        y[r] = shift != 0 ? sum + shift * x[r] : sum;
    }
}

template <class G, class T>
bool SolverInput<G, T>::multiply(const std::vector<T>& x, std::vector<T>& y) const
{
    const int n = graph_.rows();
    if (n == 0 || graph_.cols() == 0 || static_cast<int>(x.size()) != graph_.cols()) return false;
    y.resize(static_cast<std::size_t>(n));
    // The shift is passed as 0 because computeAx adds it afterwards through addDiagonal; passing
    // shift_ here would count it twice. With a row sum of 3, shift 2 and x = 1, computeAx gives 5.
    product(x.data(), y.data(), 0);
    return true;
}

template <class G, class T>
void SolverInput<G, T>::addDiagonal(const std::vector<T>& x, std::vector<T>& y) const
{
    if (shift_ == 0) return;
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) y[i] += shift_ * x[i];
}

template <class G, class T>
bool SolverInput<G, T>::computeAx(const std::vector<T>& x, std::vector<T>& y) const
{
    if (static_cast<int>(x.size()) != size()) return false;
    if (!multiply(x, y)) return false;
    addDiagonal(x, y);
    return true;
}

// Gives the same numbers as computeAx but writes straight into the caller's buffer, which spares
// the Lanczos step two vector copies per product. The caller guarantees n entries behind both
// pointers.
template <class G, class T>
bool SolverInput<G, T>::computeAxInto(const T* x, T* y) const
{
    const int n = graph_.rows();
    if (n == 0 || graph_.cols() != n) return false;
    product(x, y, shift_);
    return true;
}

// Refuses graphs above the limit, which leaves solver without its last fallback for them. The
// diagonal shift is not part of the copy: adding a multiple of the identity leaves the
// eigenvectors alone and moves only the eigenvalues.
template <class G, class T>
bool SolverInput<G, T>::getDenseA(DenseGraph& dense) const
{
    if (graph_.rows() > kDenseLimit) return false;
    return dense.setEdges(static_cast<const typename G::Store&>(graph_));
}

// Adds to the current shift instead of replacing it, so repeated calls pile up: 1 and then 2 leave
// a shift of 3.
template <class G, class T>
T SolverInput<G, T>::incrementDiagonal(T d)
{
    shift_ += d;
    return shift_;
}

// ---- solvers -----------------------------------------------------------------------------

template <class T>
void createStartingPoint(int n, std::vector<T>& out)
{
    // Uniform, not drawn: every run and every thread schedule then gives the
    // same iterates and the same last digits. A positive start has a part
    // along the principal eigenvector of any non-negative matrix, as a random
    // one does.
    out.assign(static_cast<std::size_t>(std::max(n, 0)), T(1));
}

// The largest absolute entry of Ax - eigenvalue * x. computeAx includes the input's shift, so the
// eigenvalue has to be the one of the shifted matrix, as the power method returns it. On failure
// error keeps its old value.
template <class T>
bool computeError(const ISolverInput<T>& input, const std::vector<T>& x, T eigenvalue, T& error)
{
    std::vector<T> y;
    if (!input.computeAx(x, y) || y.size() != x.size()) return false;
    T e = 0;
    for (std::size_t i = 0; i < y.size(); ++i)
        e = std::max(e, static_cast<T>(std::fabs(y[i] - eigenvalue * x[i])));
    error = e;
    return true;
}

// Repeats y = Ax, scaling y so that its largest absolute entry is 1, until both the vector and the
// eigenvalue estimate settle. The estimate includes whatever shift the input carries. After a
// failed attempt it stays in result, where solver uses it to choose the next shift.
template <class T>
bool powerMethodSolver(const ISolverInput<T>& input, SolverResult<T>& result)
{
    const int n = input.size();
    const double tolerance = input.tolerance();
    const int cap = input.maxIterations();
    std::vector<T> start;
    createStartingPoint(n, start);
    result.clear();
    result.vector = std::move(start);

    std::vector<T> prev;
    std::vector<T> y;
    T previousEigenvalueChange = 0;
    T previousVectorChange = 0;
    while (true) {
        // The counter is raised before the limit is tested, so a run that uses up a cap of 200 has
        // made 200 products and leaves iterations at 201.
        const int begun = result.iterations++;
        if (begun >= cap) break;
        // Swapping moves the last iterate into prev and hands its old buffer back to
        // result.vector, so the loop reuses its storage after the first rounds.
        prev.swap(result.vector);
        if (!input.computeAx(prev, y) || y.size() != prev.size()) return false;
        const T maxY = maxAbs(y);
        const T maxPrev = maxAbs(prev);
        // A product of zeros or of overflowed values cannot be normalised:
        // this attempt has failed.
        if (!(maxY > 0) || !std::isfinite(maxY) || !(maxPrev > 0)) {
            // Puts the last iterate back, so that the residual below is measured on the vector the
            // stored eigenvalue belongs to.
            result.vector.swap(prev);
            result.converged = false;
            break;
        }
        const T eigenvalue = maxY / maxPrev;
        result.eigenvalueChange = static_cast<T>(std::fabs(result.eigenvalue - eigenvalue));
        // A ratio needs an earlier change above 0. In the first round there is none, and the field
        // stays at 0 from clear.
        if (previousEigenvalueChange > 0)
            result.eigenvalueChangeRatio = result.eigenvalueChange / previousEigenvalueChange;
        previousEigenvalueChange = result.eigenvalueChange;
        result.eigenvalue = eigenvalue;

        result.vector.resize(y.size());
        T change = 0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            const T v = y[i] / maxY;
            change = std::max(change, static_cast<T>(std::fabs(v - prev[i])));
            result.vector[i] = v;
        }
        result.vectorChange = change;
        if (previousVectorChange > 0) result.vectorChangeRatio = change / previousVectorChange;
        previousVectorChange = change;

        // Both changes have to be below the tolerance in the same round. A steady vector whose
        // eigenvalue still moves goes through another product.
        if (change < tolerance) {
            result.converged = result.eigenvalueChange < tolerance;
            if (result.converged) break;
        } else {
            result.converged = false;
        }
    }

    // Runs before the rescaling below, so the error refers to a vector whose largest entry is 1.
    // It also runs after a failed attempt, which leaves that scaling in place; a converged vector
    // goes on to unit Euclidean length.
    if (!computeError(input, result.vector, result.eigenvalue, result.error)) return false;
    if (result.converged) {
        T norm = 0;
        for (T v : result.vector) norm += v * v;
        norm = static_cast<T>(std::sqrt(norm));
        if (norm != 0)
            for (T& v : result.vector) v /= norm;
    }
    return result.converged;
}

// Full decomposition of a dense matrix with Eigen's general solver, whose values and vectors are
// complex. The pair with the largest real part is taken, the first one on a tie, and imaginary
// parts are dropped. Iteration counts and changes from an earlier solver remain in result.
template <class T>
bool jacobiMethodSolver(const DenseGraph& dense, SolverResult<T>& result)
{
    result.converged = false;
    if (dense.rows() == 0 || dense.rows() != dense.cols()) return false;
    const Eigen::MatrixXd a = dense_matrix::asEigen(static_cast<const DenseMatrixT<double>&>(dense));
    Eigen::EigenSolver<Eigen::MatrixXd> decomposition(a, true);
    if (decomposition.info() != Eigen::Success) return false;
    const auto& values = decomposition.eigenvalues();
    Eigen::Index best = 0;
    for (Eigen::Index i = 1; i < values.size(); ++i)
        if (values[i].real() > values[best].real()) best = i;
    const auto vectors = decomposition.eigenvectors();
    result.eigenvalue = static_cast<T>(values[best].real());
    result.vector.resize(static_cast<std::size_t>(vectors.rows()));
    for (Eigen::Index i = 0; i < vectors.rows(); ++i)
        result.vector[static_cast<std::size_t>(i)] = static_cast<T>(vectors(i, best).real());
    result.converged = true;
    return true;
}

// The caller must make sure that the matrix is symmetric: just its squareness is checked, while
// the eigensolver relies on symmetry. Both halves must be stored, because the operator multiplies
// by the matrix as it stands.
template <class G, class T>
bool lanczosSolver(const G& graph, SolverResult<T>& result)
{
    using Sparse = Eigen::SparseMatrix<T, Eigen::RowMajor, int>;
    result.clear();
    if (graph.rows() != graph.cols()) return false;
    Sparse a;
    try {
        sparse_matrix::toEigen(static_cast<const typename G::Store&>(graph), a);
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        return false;
    }
    // The operator refers to a and does not own it, so a has to live until runLanczos returns.
    Spectra::SparseGenMatProd<T, Eigen::RowMajor> op(a);
    return runLanczos(op, graph.rows(), result);
}

// Works without building a matrix: each product goes through computeAxInto, so a shift already set
// on the input is part of the operator.
template <class T>
bool lanczosSolver(const ISolverInput<T>& input, SolverResult<T>& result)
{
    InputOperator<T> op(input);
    return runLanczos(op, input.size(), result);
}

// Tries Lanczos for symmetric inputs, then up to five shifted power runs, then a dense
// decomposition for small symmetric inputs. The input is not const because each power run raises
// its diagonal shift, which stays raised afterwards. The eigenvalue may include that shift, so
// callers that need the plain one have to take it into account; the vector is unaffected.
template <class T>
bool solver(ISolverInput<T>& input, SolverResult<T>& result)
{
    result.clear();
    result.vector.clear();
    const bool symmetric = input.symmetric();
    // The return value is not needed, since result.converged carries the same answer to the test
    // below.
    if (symmetric) lanczosSolver(static_cast<const ISolverInput<T>&>(input), result);
    if (!result.converged) {
        const T maxEdge = input.maxEdgeValue();
        // A largest edge of 0 would give no first shift, and a matrix of zeros has no principal
        // direction to find.
        if (maxEdge == 0) return false;
        result.clear();
        for (int attempt = 0; attempt < 5 && !result.converged; ++attempt) {
            const T magnitude = static_cast<T>(std::fabs(result.eigenvalue));
            const T increment =
                static_cast<T>(magnitude > input.tolerance() ? std::sqrt(magnitude) : std::sqrt(maxEdge));
            // The shift breaks oscillation in bipartite graphs. On a path of three nodes the plain
            // iteration from (1, 1, 1) goes to (0.5, 1, 0.5) and back without end. With shift 1
            // the products give 3, then 7/3, and approach 1 + sqrt(2), about 2.414. Later attempts
            // add the square root of the last estimate, so an estimate of 4 adds 2.
            input.incrementDiagonal(increment);
            powerMethodSolver(static_cast<const ISolverInput<T>&>(input), result);
        }
        if (!result.converged && symmetric) {
            DenseGraph dense;
            if (input.getDenseA(dense)) jacobiMethodSolver(dense, result);
        }
        if (!result.converged) return false;
    }
    // An eigenvector is defined only up to its sign, so a solver may return (-0.7, -0.7) for (0.7,
    // 0.7). Absolute values give one non-negative answer, and noise-sized entries become exact
    // zeros.
    for (T& v : result.vector) {
        v = static_cast<T>(std::fabs(v));
        if (v < kZeroThreshold) v = 0;
    }
    return result.converged;
}

// No eigenvalue of a non-negative matrix exceeds its largest row sum, nor its largest column sum,
// so the smaller of the two is the tighter bound. Sums of at most 5 by row and 3 by column give 3.
// An empty matrix gives 0.
template <class G>
double eigenvalueUpperBound(const G& graph)
{
    std::vector<double> rows, cols;
    matrix::rowcolsum(static_cast<const typename G::Store&>(graph), true, rows, cols);
    const double maxRow = rows.empty() ? 0.0 : *std::max_element(rows.begin(), rows.end());
    const double maxCol = cols.empty() ? 0.0 : *std::max_element(cols.begin(), cols.end());
    return std::min(maxRow, maxCol);
}

namespace {

// Gathers the sums of minima and maxima while the visitor walks the union of two rows. An edge in
// one row alone has minimum 0 and adds just to the denominator. Rows {a: 2, b: 1} and {b: 3, c: 1}
// give 1 over 2 + 3 + 1, that is 1/6.
struct WeightedJaccardFunctor {
    double numerator = 0;
    double denominator = 0;

    template <class It>
    void edgeInOnlyA(int, const It& it)
    {
        denominator += static_cast<double>(it.value());
    }
    template <class It>
    void edgeInOnlyB(int, const It& it)
    {
        denominator += static_cast<double>(it.value());
    }
    template <class It>
    void edgeInBoth(int, const It& a, const It& b)
    {
        const double va = static_cast<double>(a.value());
        const double vb = static_cast<double>(b.value());
        numerator += std::min(va, vb);
        denominator += std::max(va, vb);
    }
};

}  // namespace

template <class G>
double weightedJaccard(const G& graph, int row1, int row2)
{
    // A row compared with itself is 1 by definition, even if it is empty. Two different empty rows
    // have a denominator of 0 and give 0.
    if (row1 == row2) return 1.0;
    WeightedJaccardFunctor functor;
    graphalgs::visitors::edges_union(graph, row1, graph, row2, graphalgs::visitors::EmptyEdgeFilter(),
                                     functor);
    return functor.denominator > 0 ? functor.numerator / functor.denominator : 0.0;
}

}  // namespace eigenvector

// ---- centralities ------------------------------------------------------------------------

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;

constexpr float kMinimumScale = 0.70710677f;  // 1/sqrt(2)

// The principal eigenvector of an undirected graph, per weak component, into
// values (resized to n, isolated nodes 0). The solver works in double
// precision whatever the graph's edge type.
template <class G>
bool componentEigenvectors(const G& S, std::vector<float>& values)
{
    const int n = S.rows();
    values.assign(static_cast<std::size_t>(n), 0.0f);
    std::vector<int> component, sizes;
    if (!graphalgs::weakComponents(S, component, sizes)) return false;
    // A connected graph is solved in place, with no sub-graph copy and no size factor: its share
    // would be 1.
    if (sizes.size() == 1) {
        eigenvector::SolverInput<G, double> input(S);
        eigenvector::SolverResult<double> result;
        if (!eigenvector::solver(input, result)) return false;
        result.copy(values);
        return true;
    }
    // Nodes of each component in ascending order (counting pass).
    const std::size_t count = sizes.size();
    // Running totals of the sizes: {2, 1, 3} gives {0, 2, 3, 6}, so component c owns
    // order[offset[c]] up to order[offset[c + 1]]. fill is a moving copy of the starts; visiting v
    // in rising order leaves each block sorted.
    std::vector<int> offset(count + 1, 0);
    for (std::size_t c = 0; c < count; ++c) offset[c + 1] = offset[c] + sizes[c];
    std::vector<int> order(static_cast<std::size_t>(n));
    std::vector<int> fill(offset.begin(), offset.end() - 1);
    for (int v = 0; v < n; ++v)
        order[static_cast<std::size_t>(fill[static_cast<std::size_t>(component[v])]++)] = v;

    bool ok = true;
    std::vector<int> nodes;
    for (std::size_t c = 0; c < count; ++c) {
        const int s = sizes[c];
        // An isolated node keeps the 0 it was given at the start.
        if (s < 2) continue;
        nodes.assign(order.begin() + offset[c], order.begin() + offset[c + 1]);
        G sub;
        graphalgs::subgraph(S, nodes, nodes, sub);
        eigenvector::SolverInput<G, double> input(sub);
        eigenvector::SolverResult<double> result;
        if (!eigenvector::solver(input, result)) {
            // One failed component does not stop the others: its nodes stay 0, the rest are filled
            // in, and the function returns false at the end.
            ok = false;
            continue;
        }
        // Each component's vector has unit length by itself, whatever its size. Multiplying by its
        // share of the nodes weighs them against each other: a component of 3 nodes out of 10 is
        // scaled by 0.3.
        const double share = static_cast<double>(s) / n;
        for (int k = 0; k < s; ++k)
            values[static_cast<std::size_t>(nodes[static_cast<std::size_t>(k)])] =
                static_cast<float>(result.vector[static_cast<std::size_t>(k)] * share);
    }
    return ok;
}

template <class G>
bool storesOnlyOnes(const G& graph)
{
    const int n = graph.rows();
    for (int r = 0; r < n; ++r) {
        const auto& row = graph.edges.row(r);
        const auto* vals = row.valuePtr();
        for (std::size_t i = 0, k = row.size(); i < k; ++i)
            if (vals[i] != 1) return false;
    }
    return true;
}

// Multiplies the graph by its own transpose, on the side that hubs selects, and takes the
// eigenvector centrality of the result. values therefore has one entry per row of the product.
template <class G>
bool productCentrality(const G& graph, bool hubs, std::vector<float>& values, float& scale)
{
    sparse_matrix::EigenSparse<float> a, product;
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(graph), a);
    const bool ok = hubs ? matrix::eigen_multiply_transpose2(a, a, product)
                         : matrix::eigen_multiply_transpose1(a, a, product);
    if (!ok) return false;
    SF p(static_cast<int>(product.rows()), static_cast<int>(product.cols()));
    sparse_matrix::fromEigen(product, static_cast<SparseMatrixT<float>&>(p));
    // The product's diagonal holds sums of squares, so self-links are declared present. A matrix
    // times its own transpose is symmetric, so that flag needs no check, and it lets
    // eigenvectorCentrality use p without symmetrizing a copy.
    p.matrixProperties.diagonal = true;
    p.matrixProperties.symmetric = true;
    return eigenvectorCentrality(p, values, scale);
}

}  // namespace

template <class G>
bool eigenvectorCentrality(const G& graph, std::vector<float>& values, float& scale)
{
    const int n = graph.rows();
    if (n < 2 || !graph.unimodal()) return false;
    std::vector<float> out;
    bool ok = false;
    if (graph.matrixProperties.symmetric && graph.cols() == n &&
        (!graph.matrixProperties.binary || storesOnlyOnes(graph))) {
        // Already undirected: symmetrizing would only copy every entry into a
        // double graph, and the solver reads the values as double anyway. (A
        // binary flag over values other than 1 would change the solver's
        // largest-edge figure, which the copy does not carry: that case copies.)
        ok = componentEigenvectors(graph, out);
    } else {
        SD S;
        if (!graphalgs::symmetrize(graph, S, graphalgs::SYMMETRIZE_MAXIMUM)) return false;
        ok = componentEigenvectors(S, out);
    }
    // Results are handed over even when ok is false, so a caller can receive partly filled values
    // together with a failure. The earlier returns leave values and scale untouched.
    if (out.size() == static_cast<std::size_t>(n)) {
        values.swap(out);
        // The scale starts at the floor: a largest value of 0.3 still gives about 0.7071. The
        // centre of a star has exactly 1/sqrt(2) in the unit-length vector; larger entries raise
        // the scale.
        float largest = kMinimumScale;
        for (float v : values) largest = std::max(largest, v);
        scale = largest;
    }
    return ok;
}

template <class G>
bool eigenvectorCentralization(const G& graph, const std::vector<float>& values, float& value)
{
    // More than two values are required, which keeps the divisor below at 1 or more; five values
    // divide by 3.
    if (!graph.unimodal() || values.size() <= 2) return false;
    float sum = 0;
    const bool ok = centralization(values, sum);
    value = sum / static_cast<float>(values.size() - 2);
    return ok;
}

template <class G>
bool hubCentrality(const G& graph, std::vector<float>& values, float& scale)
{
    return productCentrality(graph, true, values, scale);
}

template <class G>
bool authorityCentrality(const G& graph, std::vector<float>& values, float& scale)
{
    return productCentrality(graph, false, values, scale);
}

template <class G>
bool contributionCentrality(const G& graph, std::vector<float>& values, float& scale)
{
    if (!graph.unimodal()) return false;
    const MinMaxValue range = edgeMinMax(graph, false);
    // Negative weights would break the minimum and maximum sums of the Jaccard measure. A graph
    // without edges has no range to test and passes here.
    if (range.count > 0 && range.min < 0) return false;
    const int n = graph.rows();
    SD S;
    if (!graphalgs::symmetrize(graph, S, graphalgs::SYMMETRIZE_MAXIMUM)) return false;
    SF W(n, n);
    W.matrixProperties.symmetric = true;
    // The visitor hands over each undirected edge once, so both directions are set here; the
    // symmetric flag on W relies on that.
    graphalgs::visitors::edges_if_symmetric_one_edge(std::as_const(S), [&](int row, const auto& it) {
        const int col = it.alter();
        // An edge counts more the less its two ends share. In a triangle of unit edges two rows
        // have 1 of 3 union entries in common, so the weight is 2/3. A self-loop compares a row
        // with itself, gets 0 and is left out, as are edges between identical rows.
        const double c = (1.0 - eigenvector::weightedJaccard(S, row, col)) * it.value();
        if (c > 0) {
            W.setEdge(row, col, static_cast<float>(c));
            W.setEdge(col, row, static_cast<float>(c));
        }
    });
    return eigenvectorCentrality(W, values, scale);
}

// ---- instances ---------------------------------------------------------------------------

namespace eigenvector {
// The template bodies live in this source file, so each combination used elsewhere has to be
// listed here or it will not link. The solvers exist in double precision alone, over graphs with
// float or double edges.
template struct SolverResult<double>;
template class ISolverInput<double>;
template class SolverInput<SD, double>;
template class SolverInput<SF, double>;
template bool solver(ISolverInput<double>&, SolverResult<double>&);
template bool lanczosSolver(const SD&, SolverResult<double>&);
template bool lanczosSolver(const ISolverInput<double>&, SolverResult<double>&);
template bool powerMethodSolver(const ISolverInput<double>&, SolverResult<double>&);
template bool jacobiMethodSolver(const DenseGraph&, SolverResult<double>&);
template void createStartingPoint(int, std::vector<double>&);
template bool computeError(const ISolverInput<double>&, const std::vector<double>&, double, double&);
template double eigenvalueUpperBound(const SF&);
template double eigenvalueUpperBound(const SD&);
template double weightedJaccard(const SF&, int, int);
template double weightedJaccard(const SD&, int, int);
}  // namespace eigenvector

// The centralities are offered for float graphs only; the double graph serves as their internal
// working copy.
template bool eigenvectorCentrality(const SF&, std::vector<float>&, float&);
template bool eigenvectorCentralization(const SF&, const std::vector<float>&, float&);
template bool hubCentrality(const SF&, std::vector<float>&, float&);
template bool authorityCentrality(const SF&, std::vector<float>&, float&);
template bool contributionCentrality(const SF&, std::vector<float>&, float&);

}  // namespace graphmeasures
}  // namespace kvr
