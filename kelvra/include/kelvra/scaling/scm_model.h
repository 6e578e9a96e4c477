#pragma once
// Socio-cultural maps: row and column nodes of a frequency graph placed as
// points in a few dimensions so that a model computed from the points
// reproduces the observed frequencies.
//
//  - Frequency: the observed matrix F (dense), optionally inverted, with the
//    diagonal of a square matrix cleared.
//  - IFrequencyModel: coordinates R (rows) and C (columns), multipliers and
//    a cache of per-cell values, kept in step with the coordinates.
//    LevineFrequencyModel expects mr(i) mc(j) exp(-d(i, j)) (one-mode:
//    mr(i) mr(j)); MorganFrequencyModel expects d(i, j) itself. The distance
//    is d = (sum_k |R(i,k) - B(j,k)|^p)^(a/p), B = R for a one-mode map.
//  - ModelError: per-row and per-column chi-square errors against F.
//  - Parameter, get, set, RestoreParameter: one optimisable value at a time;
//    set refreshes only the cache row or column and the error entry it changes.
//
// Cell accessors assert their bounds only: models must be resized before use.

#include <iosfwd>
#include <vector>

#include "kelvra/model/dense_graph.h"

namespace kvr {
namespace graphalgs {
namespace scm {

// Observed values below the double epsilon count as zero.
constexpr double kZero = 2.220446049250313e-16;

enum ModelType : int { Levine = 0, Morgan = 1 };

enum class NodeType : int { row = 0, column = 1 };

class Frequency : public CDenseGraphT<double, double> {
public:
    Frequency() = default;

    // Dense copy of the graph (taking its graph id), `unimodal` and
    // `maxValue` (the largest edge value, 1 without edges or when binary)
    // from the graph; then, with `invertFrequencies`, every non-zero cell x
    // becomes 1/x (with `ignoreZeroFrequencies`) or every cell does, a zero
    // one becoming `maxValue` (without); finally the diagonal of a square
    // matrix is cleared and self-loops are disallowed.
    template <class G>
    void set(const G& graph, bool ignoreZeroFrequencies, bool invertFrequencies);

    void invertNonZero();
    void invertAll();

    // Row and column nodes are the same nodes (the graph was unimodal).
    bool unimodal = false;
    double maxValue = 1.0;
};

class IFrequencyModel {
public:
    explicit IFrequencyModel(const Frequency& frequency);
    virtual ~IFrequencyModel();

    // Row multipliers always; column multipliers for two-mode maps only.
    virtual bool hasRowMultipliers() const;
    virtual bool hasColMultipliers() const;
    // The expected value computed from the coordinates and multipliers.
    virtual double recompute(unsigned row, unsigned col) const = 0;
    // The expected value read through the cache.
    virtual double operator()(int row, int col) const = 0;
    virtual void resizeCache() = 0;
    virtual void recomputeCache() = 0;
    virtual void recomputeCacheRow(unsigned row) = 0;
    virtual void recomputeCacheCol(unsigned col) = 0;

    // D dimensions: zero coordinates, multipliers resized (kept values
    // stay, new ones 0), cache resized.
    void resize(unsigned D);
    double attenuatedDistance(int i, int j) const;
    // The m x n expected matrix from scratch; a one-mode map computes the
    // strictly lower triangle, mirrors it and leaves the diagonal 0.
    CDenseGraphT<double, double> matrix() const;

    int rows() const { return frequency.rows(); }
    int cols() const { return frequency.cols(); }

    const Frequency& frequency;
    unsigned dimensions = 0;
    double minkowskiPower = 2.0;
    double attenuation = 1.0;
    CDenseGraphT<double, double> rowCoordinates;
    CDenseGraphT<double, double> colCoordinates;
    std::vector<double> rowMultipliers;
    std::vector<double> colMultipliers;

protected:
    // The points of the column side: R for a one-mode map, C otherwise.
    const CDenseGraphT<double, double>& columnPoints() const;
    // Writes value(i, j) into the cache cell (and its mirror for one-mode maps).
    template <class F>
    void fillCache(CDenseGraphT<double, double>& cache, F value);
    template <class F>
    void fillCacheRow(CDenseGraphT<double, double>& cache, unsigned row, F value);
    template <class F>
    void fillCacheCol(CDenseGraphT<double, double>& cache, unsigned col, F value);
};

class LevineFrequencyModel : public IFrequencyModel {
public:
    explicit LevineFrequencyModel(const Frequency& frequency) : IFrequencyModel(frequency) {}

    double recompute(unsigned row, unsigned col) const override;
    double operator()(int row, int col) const override;
    void resizeCache() override;
    void recomputeCache() override;
    void recomputeCacheRow(unsigned row) override;
    void recomputeCacheCol(unsigned col) override;

    // exp(d(i, j)).
    CDenseGraphT<double, double> cache;

private:
    double columnMultiplier(int col) const;
};

class MorganFrequencyModel : public IFrequencyModel {
public:
    explicit MorganFrequencyModel(const Frequency& frequency) : IFrequencyModel(frequency) {}

    bool hasRowMultipliers() const override;
    bool hasColMultipliers() const override;
    double recompute(unsigned row, unsigned col) const override;
    double operator()(int row, int col) const override;
    void resizeCache() override;
    void recomputeCache() override;
    void recomputeCacheRow(unsigned row) override;
    void recomputeCacheCol(unsigned col) override;

    // d(i, j).
    CDenseGraphT<double, double> cache;
};

class ModelError {
public:
    ModelError(const Frequency& frequency, IFrequencyModel& model, bool ignoreZeroFrequencies);

    // Vectors to m and n entries, then recompute().
    void resize();
    // The chi-square term of one cell: 0 on the diagonal of a one-mode map;
    // an observed zero gives 0 (ignored) or |E|; otherwise (O - E)^2 / |E|.
    double evaluate(int row, int col) const;
    // Refreshes both vectors and returns the total (one-mode maps: the
    // strictly lower triangle, each cell added to both of its rows).
    double recompute();
    double recomputeRow(int row);
    double recomputeCol(int col);

    const Frequency& frequency;
    // Read by the error; changed through set.
    IFrequencyModel& model;
    std::vector<double> rowErrors;
    std::vector<double> colErrors;
    bool ignoreZeroFrequencies;
};

struct Parameter {
    static constexpr int coordinate = 0;
    static constexpr int multiplier = 1;

    NodeType nodeType = NodeType::row;
    int kind = coordinate;
    int index = 0;
    int dimension = 0;
};

// (sum over the columns k of A of |A(i,k) - B(j,k)|^p)^(a/p).
double attenuatedDistance(double p, const CDenseGraphT<double, double>& A, int i, const CDenseGraphT<double, double>& B,
                          int j, double a);
double getCoordinate(const IFrequencyModel& model, NodeType nodeType, int index, int dimension);
// Writes the coordinate and refreshes the model's cache row or column.
void setCoordinate(IFrequencyModel& model, NodeType nodeType, int index, int dimension, double value);
double get(const Parameter& parameter, const IFrequencyModel& model);
// Writes the value, refreshes the cache and the error entry it touches, and
// returns the objective of the optimisation: the sum of the row errors
// (halved for one-mode maps) for a row parameter, of the column errors for
// a column parameter.
double set(const Parameter& parameter, ModelError& error, double value);

// Puts the parameter back to the saved value (through set) when the scope ends.
class RestoreParameter {
public:
    RestoreParameter(ModelError& error, const Parameter& parameter, double value);
    ~RestoreParameter();
    RestoreParameter(const RestoreParameter&) = delete;
    RestoreParameter& operator=(const RestoreParameter&) = delete;

    ModelError& error;
    Parameter parameter;
    double value;
};

// "Row Coordinate 3 dimension 1", "Col Multiplier 7".
std::ostream& operator<<(std::ostream& out, const Parameter& parameter);

}  // namespace scm
}  // namespace graphalgs
}  // namespace kvr
