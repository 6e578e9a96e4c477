#pragma once
// Principal eigenvectors and the centralities read straight off them:
// eigenvector centrality (with its scale and centralization), hub and
// authority centrality and contribution centrality.
//
// The solver chain works on any matrix an ISolverInput describes: for a
// symmetric input it first tries the implicitly restarted Lanczos method
// (Spectra), then a shifted power iteration (up to five attempts, the shift
// growing each time), then, for a symmetric input of at most 1000 rows, a
// dense eigen decomposition (Eigen). The vector it returns has no negative
// entry; entries below 2^-51 are exactly 0.
//
// The power iteration starts from the uniform vector, so a computation gives
// the same digits in every run, and several may run at once on different
// threads.
//
// Nothing here throws; a refused shape, a failed product or a chain that
// never converges makes the function return false.
//
// Instances (defined in the library): the solver classes for the sparse
// double graph with T = double; the centralities for the sparse float graph
// (the working graph); weightedJaccard for the sparse float and double
// graphs.

#include <vector>

#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphmeasures {
namespace eigenvector {

// The dense form a solver input hands to the dense fallback.
using DenseGraph = CDenseGraphT<double, double>;

// The matrix whose principal eigenvector is sought.
template <class T>
class ISolverInput {
public:
    virtual ~ISolverInput() = default;

    // The matrix dimension n.
    virtual int size() const = 0;
    // Only a symmetric input is tried with Lanczos and the dense fallback.
    virtual bool symmetric() const = 0;
    // Convergence tolerance and iteration cap of the power iteration.
    virtual double tolerance() const = 0;
    virtual int maxIterations() const = 0;
    // The largest matrix entry.
    virtual T maxEdgeValue() const = 0;
    // y = (A + shift I) x; false when x does not have n entries or the
    // product fails.
    virtual bool computeAx(const std::vector<T>& x, std::vector<T>& y) const = 0;
    // The matrix (without shift) as a dense graph; false when n > 1000.
    virtual bool getDenseA(DenseGraph& dense) const = 0;
    // Adds d to the diagonal shift; returns the new shift.
    virtual T incrementDiagonal(T d) = 0;
    // computeAx over n values at x into n values at y (distinct from x), for
    // a solver that keeps its vectors in its own storage; this form copies
    // them through computeAx.
    virtual bool computeAxInto(const T* x, T* y) const;
};

// An ISolverInput over a sparse double graph (not owned: it must outlive
// the input). Tolerance 1e-6, iteration cap max(n, 200), shift 0.
template <class G, class T>
class SolverInput : public ISolverInput<T> {
public:
    explicit SolverInput(const G& graph);
    SolverInput(const SolverInput&) = delete;
    SolverInput& operator=(const SolverInput&) = delete;
    ~SolverInput() override;

    int size() const override;
    // The graph's undirected flag.
    bool symmetric() const override;
    double tolerance() const override { return tolerance_; }
    int maxIterations() const override { return maxIterations_; }
    // The largest edge value (edgeMinMax).
    T maxEdgeValue() const override;
    bool computeAx(const std::vector<T>& x, std::vector<T>& y) const override;
    bool computeAxInto(const T* x, T* y) const override;
    bool getDenseA(DenseGraph& dense) const override;
    T incrementDiagonal(T d) override;

    void setTolerance(double tolerance) { tolerance_ = tolerance; }
    void setMaxIterations(int maxIterations) { maxIterations_ = maxIterations; }
    T shift() const { return shift_; }
    const G& graph() const { return graph_; }

protected:
    // y[i] += shift x[i] for every i, when the shift is not 0.
    void addDiagonal(const std::vector<T>& x, std::vector<T>& y) const;
    // y = A x over the graph's stored entries (n values); false when x does
    // not have one entry per column.
    bool multiply(const std::vector<T>& x, std::vector<T>& y) const;

    // y = (A + shift I) x over n values; the product behind both computeAx forms.
    void product(const T* x, T* y, T shift) const;

    const G& graph_;
    bool unitValues_ = false;  // every stored value is 1: the product only adds
    T shift_ = 0;
    double tolerance_ = 1e-6;
    int maxIterations_ = 200;
};

// The state and outcome of one solver run.
template <class T>
struct SolverResult {
    T eigenvalue = 0;       // current eigenvalue estimate (of the shifted matrix)
    std::vector<T> vector;  // current eigenvector estimate
    int iterations = 0;     // power iterations begun
    bool converged = false;
    T eigenvalueChange = 0;       // |change| of the eigenvalue in the last iteration
    T eigenvalueChangeRatio = 0;  // that change over the previous one (when that was positive)
    T vectorChange = 0;           // largest |change| of an entry in the last iteration
    T vectorChangeRatio = 0;      // that change over the previous one (when that was positive)
    T error = 0;                  // largest |(A x)[i] - eigenvalue x[i]|

    // Resets everything but the vector.
    void clear();
    // out = the vector converted entry by entry.
    template <class U>
    void copy(std::vector<U>& out) const
    {
        out.assign(vector.begin(), vector.end());
    }
};

// The solver chain; true when the result converged. The result's vector then
// holds the principal eigenvector with non-negative entries.
template <class T>
bool solver(ISolverInput<T>& input, SolverResult<T>& result);

// Spectra's symmetric Lanczos solver for the largest algebraic eigenvalue of
// the graph's sparse matrix. Exceptions are caught, their message written to
// standard output, and the solver fails. The vector has unit norm.
template <class G, class T>
bool lanczosSolver(const G& graph, SolverResult<T>& result);
// The same, matrix-free, through the input's computeAx.
template <class T>
bool lanczosSolver(const ISolverInput<T>& input, SolverResult<T>& result);

// The shifted power iteration with supremum normalisation; on convergence the
// vector is scaled to unit Euclidean norm.
template <class T>
bool powerMethodSolver(const ISolverInput<T>& input, SolverResult<T>& result);

// Eigen's general dense eigen decomposition: the eigenvector (real parts) of
// the eigenvalue with the largest real part.
template <class T>
bool jacobiMethodSolver(const DenseGraph& dense, SolverResult<T>& result);

// The power method's start: n ones.
template <class T>
void createStartingPoint(int n, std::vector<T>& out);

// error = max |(A x)[i] - eigenvalue x[i]|; false when computeAx fails.
template <class T>
bool computeError(const ISolverInput<T>& input, const std::vector<T>& x, T eigenvalue, T& error);

// Upper bound of the largest eigenvalue of a non-negative matrix: the smaller
// of the largest weighted row sum and the largest weighted column sum.
template <class G>
double eigenvalueUpperBound(const G& graph);

// Weighted Jaccard similarity of two rows: 1 for the same row; otherwise the
// sum over columns of the smaller value over the sum of the larger (a column
// in one row only counts in the denominator); 0 when the denominator is not
// positive.
template <class G>
double weightedJaccard(const G& graph, int row1, int row2);

}  // namespace eigenvector

// Eigenvector centrality of the graph symmetrised by maximum, each weak
// component solved on its own and its values weighted by its share of the
// nodes (isolated nodes 0). scale = the largest value but at least
// 1/sqrt(2); the values are not divided by it. False when n < 2, the graph
// is not unimodal, or a component's solver fails (after all components).
template <class G>
bool eigenvectorCentrality(const G& graph, std::vector<float>& values, float& scale);

// The centralization sum of the values over (number of values - 2); false
// for a graph that is not unimodal or 2 values or fewer.
template <class G>
bool eigenvectorCentralization(const G& graph, const std::vector<float>& values, float& value);

// Eigenvector centrality of A A-transposed (hubs, one value per row) or
// A-transposed A (authorities, one value per column).
template <class G>
bool hubCentrality(const G& graph, std::vector<float>& values, float& scale);
template <class G>
bool authorityCentrality(const G& graph, std::vector<float>& values, float& scale);

// Eigenvector centrality of the graph (symmetrised by maximum) whose edges
// are weighted by (1 - weighted Jaccard of their ends) x value. False for a
// graph that is not unimodal or has a negative edge.
template <class G>
bool contributionCentrality(const G& graph, std::vector<float>& values, float& scale);

}  // namespace graphmeasures
}  // namespace kvr
