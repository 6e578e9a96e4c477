#pragma once
// Least squares of a QAP dependent on an intercept and the independent
// variables, over the observation cells: the Gram matrix, the right-hand
// side, the coefficients, the fit summary, the design matrix and the
// residuals, on variables and on dense graphs (the Dekker test).
//
// Order of observation cells (rows of the design matrix): row by row, within
// a row by ascending column; a square matrix skips its diagonal unless it
// holds observations, and a symmetric one takes only columns <= row.

#include <string>
#include <vector>

#include "velk/qap/qap_permutation.h"
#include "velk/qap/qap_variable.h"

namespace kvr {
namespace graphalgs {
namespace qap {

struct Residuals {
    int observationCount = 0;
    int independentCount = 0;
    double residualSumOfSquares = 0;
    double totalSumOfSquares = 0;
};

class RegressionResults {
public:
    virtual ~RegressionResults() = default;

    std::vector<double> coefficients;
    std::vector<double> standardizedCoefficients;
    DenseDoubleGraph XtX;
    std::vector<double> Xty;
    Residuals residuals;
    DenseDoubleGraph residualGraph;
    std::vector<double> standardErrors;
    std::string standardErrorsError;
    std::vector<double> robustStandardErrors;
    std::string robustStandardErrorsError;
    std::vector<double> bootstrappedStandardErrors;
    BootstrapResults yPermutation;
    BootstrapResults dekker;
};

using SparseVariable = Variable<SparseDoubleGraph>;
using SparseVariables = std::vector<SparseVariable>;
using DenseGraphs = std::vector<DenseDoubleGraph>;

void computeXtX(const SparseVariables& X, DenseDoubleGraph& XtX);
void computeXty(const SparseVariable& y, const SparseVariables& X, std::vector<double>& Xty);
void computeXtX(const DenseGraphs& X, DenseDoubleGraph& XtX);
void computeXty(const DenseDoubleGraph& y, const DenseGraphs& X, std::vector<double>& Xty);

// Fills XtX, Xty, coefficients and standardised coefficients; "Could not
// invert Gramian matrix" when the system cannot be solved.
void computeRegressionCoefficient(const SparseVariable& y, const SparseVariables& X, RegressionResults& results);
void computeRegressionCoefficient(const DenseDoubleGraph& y, const DenseGraphs& X, RegressionResults& results);
// The coefficients for a given Gram matrix ("Could not compute coefficients.").
std::vector<double> computeRegressionCoefficient(const SparseVariable& y, const SparseVariables& X,
                                                 const DenseDoubleGraph& XtX);
std::vector<double> computeStandardizedCoefficient(const SparseVariable& y, const SparseVariables& X,
                                                   const std::vector<double>& b);
std::vector<double> computeStandardizedCoefficient(const DenseDoubleGraph& y, const DenseGraphs& X,
                                                   const std::vector<double>& b);
void computeResiduals(const SparseVariable& y, const SparseVariables& X, const RegressionResults& results,
                      Residuals& out);

// out = b0 + sum of b_j x_j over every cell, with the flags of the problem's
// traits; the diagonal cleared when it holds no observations.
void calculatePrediction(const DenseGraphs& X, const std::vector<double>& b, const Traits& traits, int rows,
                         int cols, DenseDoubleGraph& out);
// out = y - prediction.
void calculateResiduals(const DenseDoubleGraph& y, const DenseGraphs& X, const std::vector<double>& b,
                        const Traits& traits, DenseDoubleGraph& out);

// Observation-cell visitors: f(position, row, col) over every observation
// cell of rows x cols with the given flags, in the order above.
template <class F>
void visit_observations(int rows, int cols, bool undirected, bool selfLoops, F f)
{
    long position = 0;
    const bool square = rows == cols;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            if (square && undirected && j > i) break;
            if (square && i == j && !selfLoops) continue;
            f(position++, i, j);
        }
}
// e2[position] = square of every non-zero observation cell of the graph.
void visit_nonzero_observations(const DenseDoubleGraph& graph, std::vector<double>& e2);

// The n x (k + 1) design matrix: column 0 ones, column c the values of x_c.
void convertToX(const SparseVariables& X, DenseDoubleGraph& out);
void copy_edges_to_column(const SparseVariable& v, DenseDoubleGraph& X, int column);

}  // namespace qap
}  // namespace graphalgs
}  // namespace kvr
