/*
 * Fits a linear least-squares model to network data through the normal equations, with a constant
 * term at index 0 ahead of the regressors. The Gram matrix and right-hand side are built from the
 * sums and dot products of the variables, and shared templates serve both sparse variables and
 * dense graphs. Residual sums reuse the coefficients and Xty kept in RegressionResults, so the fit
 * has to run before computeResiduals. Predictions and the explicit design matrix keep the same
 * column order.
 */
#include "velk/qap/qap_regression.h"

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/kvr_exception.h"

namespace kvr {
namespace graphalgs {
namespace qap {

namespace {

// Y cannot be deduced from the arguments, so callers name it. Row and column 0 hold plain sums,
// which are dot products with a column of ones. Only r <= c is computed, then mirrored. The
// regressors must cover the same observation cells, as the count is read from X[0] alone.
template <class Y, class XS>
void gram(const XS& X, DenseDoubleGraph& XtX)
{
    const int k = static_cast<int>(X.size());
    XtX.resize(k + 1, k + 1);
    // The ones column dotted with itself is the observation count. Without a regressor there is no
    // shape to count, and the resulting 1 by 1 zero matrix has no inverse.
    XtX(0, 0) = k > 0 ? static_cast<double>(observations(X[0])) : 0.0;
    for (int c = 1; c <= k; ++c) {
        XtX(0, c) = XtX(c, 0) = sum(X[static_cast<std::size_t>(c - 1)]);
        for (int r = 1; r <= c; ++r)
            XtX(r, c) = XtX(c, r) = dotProduct(X[static_cast<std::size_t>(r - 1)], X[static_cast<std::size_t>(c - 1)]);
    }
}

template <class Y, class XS>
void rightHandSide(const Y& y, const XS& X, std::vector<double>& Xty)
{
    Xty.assign(X.size() + 1, 0.0);
    Xty[0] = sum(y);
    for (std::size_t c = 0; c < X.size(); ++c) Xty[c + 1] = dotProduct(X[c], y);
}

// A singular Gram matrix (two regressors that are the same variable, or no
// regressor at all) is refused even when rounding leaves the partial-pivot
// solve a tiny pivot that would pass for a solution.
bool solve(const DenseDoubleGraph& XtX, const std::vector<double>& Xty, std::vector<double>& b)
{
    dense_matrix::EigenDense<double> inverse;
    if (!matrix::eigen_inverse(dense_matrix::asEigen(XtX), inverse)) return false;
    return matrix::eigen_solve(dense_matrix::asEigen(XtX), Xty, b);
}

// Rescales each slope by sd(x) / sd(y): a slope of 3 with deviations 2 and 12 becomes 2 * 3 / 12 =
// 0.5. Slot 0 stays 0 for the constant and is kept so that indexes match b.
template <class Y, class XS>
std::vector<double> standardized(const Y& y, const XS& X, const std::vector<double>& b)
{
    std::vector<double> out(X.size() + 1, 0.0);
    const double sy = stddev(y);
    for (std::size_t c = 0; c < X.size(); ++c) out[c + 1] = stddev(X[c]) * b[c + 1] / sy;
    return out;
}

// XtX and Xty are written into results before the solve, so after a throw they hold new values
// while the coefficients are still the earlier ones.
template <class Y, class XS>
void coefficients(const Y& y, const XS& X, RegressionResults& results)
{
    computeXtX(X, results.XtX);
    computeXty(y, X, results.Xty);
    std::vector<double> b;
    if (!solve(results.XtX, results.Xty, b)) throw kvr_exception("Could not invert Gramian matrix");
    results.coefficients = b;
    results.standardizedCoefficients = computeStandardizedCoefficient(y, X, b);
}

}  // namespace

void computeXtX(const SparseVariables& X, DenseDoubleGraph& XtX) { gram<SparseVariable>(X, XtX); }
void computeXtX(const DenseGraphs& X, DenseDoubleGraph& XtX) { gram<DenseDoubleGraph>(X, XtX); }

void computeXty(const SparseVariable& y, const SparseVariables& X, std::vector<double>& Xty)
{
    rightHandSide(y, X, Xty);
}

void computeXty(const DenseDoubleGraph& y, const DenseGraphs& X, std::vector<double>& Xty)
{
    rightHandSide(y, X, Xty);
}

void computeRegressionCoefficient(const SparseVariable& y, const SparseVariables& X, RegressionResults& results)
{
    coefficients(y, X, results);
}

void computeRegressionCoefficient(const DenseDoubleGraph& y, const DenseGraphs& X, RegressionResults& results)
{
    coefficients(y, X, results);
}

// Takes a ready Gram matrix, which does not depend on y, so one XtX can serve many dependent
// variables over the same X.
std::vector<double> computeRegressionCoefficient(const SparseVariable& y, const SparseVariables& X,
                                                 const DenseDoubleGraph& XtX)
{
    std::vector<double> Xty;
    computeXty(y, X, Xty);
    std::vector<double> b;
    if (!solve(XtX, Xty, b)) throw kvr_exception("Could not compute coefficients.");
    return b;
}

std::vector<double> computeStandardizedCoefficient(const SparseVariable& y, const SparseVariables& X,
                                                   const std::vector<double>& b)
{
    return standardized(y, X, b);
}

std::vector<double> computeStandardizedCoefficient(const DenseDoubleGraph& y, const DenseGraphs& X,
                                                   const std::vector<double>& b)
{
    return standardized(y, X, b);
}

// Uses RSS = y'y - b'X'y, which holds only when b solves the normal equations for this same y and
// X. For x = 0, 1 and y = 1, 3 the fit is b = (1, 2) with Xty = (4, 3): y'y = 10, fitted = 4 + 6 =
// 10, so the residual is 0 and the total is 10 - 4 * 4 / 2 = 2.
void computeResiduals(const SparseVariable& y, const SparseVariables& X, const RegressionResults& results,
                      Residuals& out)
{
    out.observationCount = static_cast<int>(observations(y));
    out.independentCount = static_cast<int>(X.size());
    const double yy = dotProduct(y, y);
    double fitted = 0;
    for (std::size_t i = 0; i < results.coefficients.size() && i < results.Xty.size(); ++i)
        fitted += results.coefficients[i] * results.Xty[i];
    out.residualSumOfSquares = yy - fitted;
    const double sy = sum(y);
    out.totalSumOfSquares = out.observationCount > 0 ? yy - sy * sy / out.observationCount : yy;
}

void calculatePrediction(const DenseGraphs& X, const std::vector<double>& b, const Traits& traits, int rows,
                         int cols, DenseDoubleGraph& out)
{
    set_traits(traits, rows, cols, out);
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < rows; ++i) {
            double p = b.empty() ? 0.0 : b[0];
            for (std::size_t c = 0; c < X.size() && c + 1 < b.size(); ++c) p += b[c + 1] * X[c](i, j);
            out(i, j) = p;
        }
    // Cells that are no observations predict nothing.
    if (!diagonalIsObservation(traits))
        for (int i = 0; i < rows && i < cols; ++i) out(i, i) = 0;
}

void calculateResiduals(const DenseDoubleGraph& y, const DenseGraphs& X, const std::vector<double>& b,
                        const Traits& traits, DenseDoubleGraph& out)
{
    DenseDoubleGraph prediction;
    calculatePrediction(X, b, traits, y.rows(), y.cols(), prediction);
    set_traits(traits, y.rows(), y.cols(), out);
    for (int j = 0; j < y.cols(); ++j)
        for (int i = 0; i < y.rows(); ++i) out(i, j) = y(i, j) - prediction(i, j);
}

void visit_nonzero_observations(const DenseDoubleGraph& graph, std::vector<double>& e2)
{
    // Zero cells are pushed as well, as 0.0, so e2 gets one squared value per visited cell, in
    // visiting order.
    e2.clear();
    visit_observations(graph.rows(), graph.cols(), graph.matrixProperties.symmetric, graph.matrixProperties.diagonal,
                       [&](long, int i, int j) {
                           const double v = graph(i, j);
                           e2.push_back(v != 0 ? v * v : 0.0);
                       });
}

// Only nonzero values are written, so the column must be zero beforehand. Both branches have to
// number the cells alike, since graph and vector variables stand side by side in one X.
void copy_edges_to_column(const SparseVariable& v, DenseDoubleGraph& X, int column)
{
    if (observations(v) != X.rows()) throw kvr_exception("X has an incorrect number of rows");
    if (column < 0 || column >= X.cols()) throw kvr_exception("X does not have enough columns.");
    if (v.type != GRAPH) {
        visit_observations(v.rows, v.cols, isSymmetricProblem(v.traits), diagonalIsObservation(v.traits),
                           [&](long position, int i, int j) {
                               const double x = v(i, j);
                               if (x != 0) X(static_cast<int>(position), column) = x;
                           });
        return;
    }
    // Stored edges go straight to their row: row i's block starts after the
    // blocks of the rows above it.
    const SparseDoubleGraph& g = v.graph;
    const bool undirected = g.matrixProperties.symmetric;
    const bool selfLoops = g.matrixProperties.diagonal;
    const bool square = g.rows() == g.cols();
    const long cols = g.cols();
    for (int i = 0; i < g.rows(); ++i) {
        long start;
        // Undirected rows keep only j <= i, so row 3 starts at 6 with self loops (1 + 2 + 3 cells
        // above it) and at 3 without. A directed square row without self loops is one cell shorter
        // than the column count.
        if (square && undirected)
            start = selfLoops ? static_cast<long>(i) * (i + 1) / 2 : static_cast<long>(i) * (i - 1) / 2;
        else
            start = static_cast<long>(i) * (square && !selfLoops ? cols - 1 : cols);
        const auto& row = g.edges.row(i);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int j = row.index(k);
            if (square && j == i && !selfLoops) continue;
            if (square && undirected && j > i) continue;
            // Past the left-out diagonal the columns move one place left: in a directed 4 by 4
            // graph without self loops, cell (2, 3) lands at 2 * 3 + 2 = 8.
            const long offset = (square && j > i && !selfLoops) ? j - 1 : j;
            const long position = start + offset;
            if (position >= X.rows() || row.value(k) == 0) continue;
            X(static_cast<int>(position), column) = row.value(k);
        }
    }
}

// Column 0 is the constant, so column c matches coefficient c. An empty X gives a matrix with no
// rows.
void convertToX(const SparseVariables& X, DenseDoubleGraph& out)
{
    const long n = X.empty() ? 0 : observations(X[0]);
    out.resize(static_cast<int>(n), static_cast<int>(X.size()) + 1);
    for (long r = 0; r < n; ++r) out(static_cast<int>(r), 0) = 1;
    for (std::size_t c = 0; c < X.size(); ++c) copy_edges_to_column(X[c], out, static_cast<int>(c) + 1);
}

}  // namespace qap
}  // namespace graphalgs
}  // namespace kvr
