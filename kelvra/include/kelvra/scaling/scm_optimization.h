#pragma once
// Fitting a socio-cultural map: random starting points, then exponential
// line searches over one coordinate or multiplier at a time, swept in major
// iterations until a sweep no longer lowers the total error by `tolerance`;
// and the statistics that rate a fit.
//
// Use: load `frequency` (Frequency::set), set model->minkowskiPower and
// model->attenuation, model->resize(D), adjust `parameters` and
// error.ignoreZeroFrequencies, then run(). Every run starts again from
// defaultInitialize; only the shared random sequence carries over. One
// thread at a time per OptimizationModel.

#include <functional>
#include <memory>

#include "kelvra/random_init.h"
#include "kelvra/scaling/scm_model.h"

namespace kvr {
namespace graphalgs {
namespace scm {

struct OptimizeParameters {
    bool allowNegativeMultipliers = true;
    double coordinateRange = 100.0;
    unsigned maxIterations = 100;
    double tolerance = 0.0001;
    bool verbose = false;
};

struct LineSearchParameters {
    double lower = 0;
    double upper = 0;
    double step = 0;
    double start = 0;
};

struct LineSearchOutput {
    double startValue = 0;
    double bestValue = 0;
    double startError = 0;
    double bestError = 0;
    int steps = 0;
    double lastStep = 0;
    bool improved = false;
};

// The objective as a function of one parameter: set(parameter, error, x).
struct OptimizerFunction {
    OptimizerFunction(const Parameter& parameter_, ModelError& error_) : parameter(parameter_), error(error_) {}
    double operator()(double x) const { return set(parameter, error, x); }

    Parameter parameter;
    ModelError& error;
};

struct OptimizationResult {
    double initialError = 0;
    double finalError = 0;
    unsigned iterations = 0;
};

struct FitStatistics {
    double minkowskiPower = 0;
    double attenuation = 0;
    double degreesOfFreedom = 0;
    double chiSquare = 0;
    double zScore = 0;
    double dispersion = 0;
};

class OptimizationModel {
public:
    explicit OptimizationModel(ModelType type);
    virtual ~OptimizationModel();
    OptimizationModel(const OptimizationModel&) = delete;
    OptimizationModel& operator=(const OptimizationModel&) = delete;

    // Coordinate range, starting multipliers, random coordinates (rows, then
    // columns of a two-mode map, all under one hold of the generator's lock).
    void defaultInitialize();
    OptimizationResult run();

    // Every cell, row by row, becomes lo + u (hi - lo), u the next uniform
    // draw of the shared generator.
    static void assignRandomCoordinates(CRandomInit& random, double lo, double hi, CDenseGraphT<double, double>& matrix);
    // One line search per coordinate of every node of that side.
    void optimizeCoordinates(ModelError& error, NodeType nodeType, const OptimizeParameters& settings);
    // Searches upward, then downward, and keeps the better value found.
    void optimizeParameter(const Parameter& parameter, ModelError& error, LineSearchParameters search, bool verbose);
    // Tries start + h, start + 3h, start + 7h, ... within [lower, upper] until
    // the objective stops falling; an improvement counts from 0.001 on.
    static LineSearchOutput exponentialLineSearch(const LineSearchParameters& search,
                                                  const std::function<double(double)>& f);

    CRandomInit randomInit;
    ModelType modelType;
    Frequency frequency;
    std::unique_ptr<IFrequencyModel> model;
    ModelError error;
    OptimizeParameters parameters;

private:
    // The total error of the model's current state from the row errors.
    double rowErrorTotal() const;
    void optimizeMultipliers(NodeType nodeType, int count);
};

// Degrees of freedom, chi-square (one-mode maps: strictly lower triangle),
// Wilson-Hilferty z-score and the median Minkowski distance between fitted
// points. Throws kvr_exception "Cannot compute median on empty sequence."
// when there is no pair of points.
FitStatistics computeStatistics(const Frequency& frequency, const IFrequencyModel& model, bool ignoreZeroFrequencies);

}  // namespace scm
}  // namespace graphalgs
}  // namespace kvr
