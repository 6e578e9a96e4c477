/*
 * Fits the coordinates and multipliers of a frequency model by changing one parameter at a time.
 * run() sets starting values, then sweeps the rows and, for two-mode data, the columns; a search
 * with doubling steps picks each new value, and a full recompute of the error after the sweep
 * decides whether to go on. The frequency table, the model and the error object are shared by
 * these steps, so the table must be filled and the model sized before run(). computeStatistics
 * then measures a fitted model without changing it.
 */
#include "kelvra/scaling/scm_optimization.h"

#include <pthread.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/statistics/statistics.h"

namespace kvr {
namespace graphalgs {
namespace scm {

namespace {

constexpr double kMultiplierBound = 10000.0;
// First offset tried from the current value. The search doubles its step, so after k accepted
// steps the offset is (2^k - 1) * 0.00001, about 1.31 for k = 17.
constexpr double kSearchStep = 0.00001;
// Only an improvement of at least this much in the objective counts.
constexpr double kMinimumImprovement = 0.001;

std::unique_ptr<IFrequencyModel> createModel(ModelType type, const Frequency& frequency)
{
    if (type == Morgan) return std::unique_ptr<IFrequencyModel>(new MorganFrequencyModel(frequency));
    return std::unique_ptr<IFrequencyModel>(new LevineFrequencyModel(frequency));
}

}  // namespace

// The model is built from frequency, and error from frequency and *model, so the class has to
// declare these members in the order frequency, model, error.
OptimizationModel::OptimizationModel(ModelType type)
    : randomInit(), modelType(type), frequency(), model(createModel(type, frequency)), error(frequency, *model, false)
{
}

OptimizationModel::~OptimizationModel() = default;

// Adds up the stored row errors without recomputing them. Unimodal totals are halved: row errors
// 3, 5 and 4 give 6, not 12.
double OptimizationModel::rowErrorTotal() const
{
    double sum = 0;
    for (double e : error.rowErrors) sum += e;
    return frequency.unimodal ? sum / 2 : sum;
}

// Maps each draw linearly onto the range: 0.25 with bounds -2 and 2 gives -1. defaultInitialize
// calls this while it holds the same lock, so CRandomInit::Lock must allow nesting within one
// thread.
void OptimizationModel::assignRandomCoordinates(CRandomInit&, double lo, double hi, CDenseGraphT<double, double>& matrix)
{
    CRandomInit::Lock lock;
    for (int i = 0; i < matrix.rows(); ++i)
        for (int k = 0; k < matrix.cols(); ++k) matrix(i, k) = lo + CRandomInit::Rand() * (hi - lo);
}

void OptimizationModel::defaultInitialize()
{
    const int m = frequency.rows(), n = frequency.cols();
    const double D = model->dimensions;
    const double p = model->minkowskiPower, a = model->attenuation;

    // Outside the Morgan case the range is half the side of a cube whose opposite corners lie at a
    // distance d with d^a = 60. With p = a = 2 and D = 15 this is 0.5 * sqrt(60 / 15) = 1. A range
    // set by the caller is overwritten.
    if (modelType == Morgan)
        parameters.coordinateRange = frequency.maxValue;
    else
        parameters.coordinateRange = 0.5 * std::pow(std::pow(60.0, p / a) / D, 1.0 / p);

    const bool rowMultipliers = model->hasRowMultipliers();
    const bool colMultipliers = model->hasColMultipliers();
    if (rowMultipliers || colMultipliers) {
        const bool skipDiagonal = !frequency.matrixProperties.diagonal;
        double total = 0;
        std::vector<double> rowSum(static_cast<std::size_t>(m), 0.0), colSum(static_cast<std::size_t>(n), 0.0);
        std::vector<int> rowCount(static_cast<std::size_t>(m), 0), colCount(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) {
                if (skipDiagonal && i == j) continue;
                const double v = frequency(i, j);
                if (v == 0) continue;
                total += v;
                rowSum[static_cast<std::size_t>(i)] += v;
                colSum[static_cast<std::size_t>(j)] += v;
                ++rowCount[static_cast<std::size_t>(i)];
                ++colCount[static_cast<std::size_t>(j)];
            }
        const double s = std::sqrt(total);
        // Without the exponential factor, a row multiplier times a column multiplier would be
        // rowSum * colSum / total. A row sum of 9 over two non-zero cells, with a total of 36,
        // starts at 9 / 6 * exp(1/2), about 2.47. A row without non-zero cells skips the factor,
        // which would divide by zero.
        if (rowMultipliers)
            for (std::size_t i = 0; i < static_cast<std::size_t>(m); ++i)
                model->rowMultipliers[i] =
                    rowCount[i] > 0 ? (rowSum[i] / s) * std::exp(1.0 / rowCount[i]) : rowSum[i] / s;
        if (colMultipliers)
            for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j)
                model->colMultipliers[j] =
                    colCount[j] > 0 ? (colSum[j] / s) * std::exp(1.0 / colCount[j]) : colSum[j] / s;
    }

    // Rows and then columns are one contiguous block of the shared sequence,
    // so concurrent fits each draw a block of their own.
    const double range = parameters.coordinateRange;
    const int dims = static_cast<int>(model->dimensions);
    CDenseGraphT<double, double> rows(m, dims), cols(n, dims);
    {
        CRandomInit::Lock lock;
        assignRandomCoordinates(randomInit, -range, range, rows);
        if (!frequency.unimodal) assignRandomCoordinates(randomInit, -range, range, cols);
    }
    model->rowCoordinates = rows;
    model->recomputeCache();
    if (!frequency.unimodal) {
        model->colCoordinates = cols;
        model->recomputeCache();
    }
}

// Tries the offsets h, 3h, 7h and so on from the start and stops at the first value that is no
// better than the best so far. For f(x) = (x - 4)^2 from 0 with step 1, the errors 16, 9, 1, 9
// give bestValue 3 after three steps.
LineSearchOutput OptimizationModel::exponentialLineSearch(const LineSearchParameters& search,
                                                          const std::function<double(double)>& f)
{
    LineSearchOutput out;
    const double f0 = f(search.start);
    out.startValue = out.bestValue = search.start;
    out.startError = out.bestError = f0;
    out.steps = 0;
    double h = search.step;
    double x = search.start + h;
    // A value outside the bounds ends the search untested; it is not clamped to the bound.
    for (int k = 1; search.lower <= x && x <= search.upper; ++k) {
        out.steps = k;
        const double fx = f(x);
        if (fx >= out.bestError) break;
        out.bestError = fx;
        out.bestValue = x;
        h *= 2;
        x += h;
    }
    out.lastStep = h;
    // bestValue can differ from the start even when this is false, so callers must test the flag
    // before they use it.
    out.improved = f0 - kMinimumImprovement >= out.bestError;
    return out;
}

void OptimizationModel::optimizeParameter(const Parameter& parameter, ModelError& err, LineSearchParameters search,
                                          bool verbose)
{
    if (verbose) std::cout << parameter << '\n';
    search.start = get(parameter, err.model);
    const OptimizerFunction f(parameter, err);
    // The downward search runs only when the upward one brings no sufficient gain.
    for (const double direction : {1.0, -1.0}) {
        search.step = direction * std::fabs(search.step);
        LineSearchOutput out;
        {
            // The inner block ends the guard's life before set() runs; otherwise the restore would
            // undo the accepted value.
            const RestoreParameter restore(err, parameter, search.start);
            out = exponentialLineSearch(search, f);
        }
        if (out.improved) {
            set(parameter, err, out.bestValue);
            if (verbose) std::cout << out.bestError << '\n';
            return;
        }
    }
    if (verbose) {
        double sum = 0;
        for (double e : err.rowErrors) sum += e;
        std::cout << (frequency.unimodal ? sum / 2 : sum) << '\n';
    }
}

// Accepted changes go straight into err, so later searches in the same sweep already build on
// them.
void OptimizationModel::optimizeCoordinates(ModelError& err, NodeType nodeType, const OptimizeParameters& settings)
{
    const int count = nodeType == NodeType::column ? frequency.cols() : frequency.rows();
    LineSearchParameters search;
    search.lower = -settings.coordinateRange;
    search.upper = settings.coordinateRange;
    search.step = kSearchStep;
    Parameter parameter;
    parameter.nodeType = nodeType;
    parameter.kind = Parameter::coordinate;
    for (int i = 0; i < count; ++i)
        for (unsigned d = 0; d < model->dimensions; ++d) {
            parameter.index = i;
            parameter.dimension = static_cast<int>(d);
            optimizeParameter(parameter, err, search, settings.verbose);
        }
}

void OptimizationModel::optimizeMultipliers(NodeType nodeType, int count)
{
    LineSearchParameters search;
    search.lower = parameters.allowNegativeMultipliers ? -kMultiplierBound : 0.0;
    search.upper = kMultiplierBound;
    search.step = kSearchStep;
    Parameter parameter;
    parameter.nodeType = nodeType;
    parameter.kind = Parameter::multiplier;
    for (int i = 0; i < count; ++i) {
        parameter.index = i;
        optimizeParameter(parameter, error, search, parameters.verbose);
    }
}

OptimizationResult OptimizationModel::run()
{
    error.resize();
    defaultInitialize();
    OptimizationResult result;
    double e = error.recompute();
    result.initialError = e;
    result.iterations = 0;
    while (result.iterations < parameters.maxIterations) {
        optimizeCoordinates(error, NodeType::row, parameters);
        if (model->hasRowMultipliers()) optimizeMultipliers(NodeType::row, frequency.rows());
        if (!frequency.unimodal) {
            optimizeCoordinates(error, NodeType::column, parameters);
            if (model->hasColMultipliers()) optimizeMultipliers(NodeType::column, frequency.cols());
        }
        // With a tolerance of 0.1, a sweep that goes from 10 to 9.95 ends the loop here and
        // iterations stays as it was.
        const double next = error.recompute();
        // A sweep that gains less than the tolerance (or loses) keeps its
        // values but is not counted.
        if (e - next < parameters.tolerance) break;
        e = next;
        ++result.iterations;
        if (parameters.verbose) {
            // The status is put together as one string and written in one go, which keeps the
            // output of concurrent fits from mixing line by line.
            std::ostringstream block;
            block << std::string(57, '-') << '\n'
                  << "Optimization Status pid: " << reinterpret_cast<void*>(pthread_self()) << '\n'
                  << "Major iteration: " << result.iterations << '\n'
                  << "Minkowski: " << model->minkowskiPower << '\n'
                  << "Attenuation: " << model->attenuation << '\n'
                  << "Error: " << e << '\n'
                  << '\n';
            std::cout << block.str() << std::flush;
        }
    }
    result.finalError = rowErrorTotal();
    return result;
}

FitStatistics computeStatistics(const Frequency& frequency, const IFrequencyModel& model, bool ignoreZeroFrequencies)
{
    FitStatistics stats;
    stats.minkowskiPower = model.minkowskiPower;
    stats.attenuation = model.attenuation;

    // Signed 64-bit: small maps have zero or negative degrees of freedom, and
    // m(m - 1) overflows 32 bits for large ones.
    const std::int64_t m = frequency.rows(), n = frequency.cols();
    const std::int64_t dof = frequency.unimodal ? m * (m - 1) / 2 - m : m * n - m - n;
    stats.degreesOfFreedom = static_cast<double>(dof);

    const CDenseGraphT<double, double> E = model.matrix();
    double chi = 0;
    for (int i = 0; i < frequency.rows(); ++i)
        for (int j = 0; j < frequency.cols(); ++j) {
            // Keeps the strict lower triangle, so an unordered pair counts once and the diagonal
            // not at all, in line with the m(m - 1) / 2 cells in the degrees of freedom.
            if (frequency.unimodal && j >= i) continue;
            const double O = frequency(i, j);
            // For O = 0 the usual term (O - E)^2 / |E| reduces to |E|, which is what gets added
            // unless zeros are ignored.
            if (std::fabs(O) < kZero) {
                if (!ignoreZeroFrequencies) chi += std::fabs(E(i, j));
                continue;
            }
            chi += (O - E(i, j)) * (O - E(i, j)) / std::fabs(E(i, j));
        }
    stats.chiSquare = chi;

    const double k = stats.degreesOfFreedom;
    // Wilson-Hilferty cube-root approximation, which turns chi-square into a roughly normal score.
    // With chi = k = 2, c is 1/9 and the score is (1 - 8/9) / (1/3) = 1/3.
    const double c = 2.0 / (9.0 * k);
    stats.zScore = (std::pow(chi / k, 1.0 / 3.0) - (1.0 - c)) / std::sqrt(c);

    // The distances are taken with 1.0 as the last argument instead of the model's attenuation,
    // and unimodal pairs enter once.
    std::vector<double> distances;
    const double p = model.minkowskiPower;
    if (frequency.unimodal) {
        for (int i = 0; i < frequency.rows(); ++i)
            for (int j = 0; j < i; ++j)
                distances.push_back(attenuatedDistance(p, model.rowCoordinates, i, model.rowCoordinates, j, 1.0));
    } else {
        for (int i = 0; i < frequency.rows(); ++i)
            for (int j = 0; j < frequency.cols(); ++j)
                distances.push_back(attenuatedDistance(p, model.rowCoordinates, i, model.colCoordinates, j, 1.0));
    }
    stats.dispersion = kvr::statistics::compute_median(distances.begin(), distances.end());
    return stats;
}

}  // namespace scm
}  // namespace graphalgs
}  // namespace kvr
