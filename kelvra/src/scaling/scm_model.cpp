/*
 * Fits distance-based models to a table of observed frequencies and measures how far the expected
 * values are from it. Frequency prepares the table, a model derives expected values from
 * coordinates and, for Levine, multipliers, and ModelError sums the misfit by row and column.
 * Models answer cell queries from a cache of distance terms, so a coordinate has to be changed
 * through setCoordinate or set, which refresh the affected cache line. In unimodal data rows and
 * columns are the same nodes, and the row arrays serve both.
 */
#include "kelvra/scaling/scm_model.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphalgs {
namespace scm {

// ---- Frequency --------------------------------------------------------------------------

template <class G>
void Frequency::set(const G& graph, bool ignoreZeroFrequencies, bool invertFrequencies)
{
    matrixProperties = matrix::Properties();
    setEdges(graph);
    id = graph.id;
    unimodal = graph.unimodal();
    // Taken from the graph, before any inversion, because invertAll uses the largest original
    // value as its substitute for zeros.
    maxValue = kvr::graphmeasures::edgeMinMax(graph, false).max;
    if (invertFrequencies) {
        if (ignoreZeroFrequencies)
            invertNonZero();
        else
            invertAll();
    }
    // Comes after the inversion, since invertAll writes to diagonal cells too.
    removeDiagonal(static_cast<CDenseGraphT<double, double>&>(*this));
}

// Zeros stay zero, so evaluate can still recognise and ignore them: 0, 2, 4 becomes 0, 0.5, 0.25.
void Frequency::invertNonZero()
{
    for (int j = 0; j < cols(); ++j)
        for (int i = 0; i < rows(); ++i) {
            double& x = (*this)(i, j);
            if (x != 0) x = 1.0 / x;
        }
}

// A zero cannot be inverted and receives maxValue instead: 0, 2, 4 becomes 4, 0.5, 0.25. Values
// within kZero of zero count as zero, where invertNonZero tests for exact zero.
void Frequency::invertAll()
{
    for (int j = 0; j < cols(); ++j)
        for (int i = 0; i < rows(); ++i) {
            double& x = (*this)(i, j);
            x = std::fabs(x) < kZero ? maxValue : 1.0 / x;
        }
}

template void Frequency::set(const CSparseGraphT<float, float, SparseMatrixT<float> >&, bool, bool);

// ---- IFrequencyModel --------------------------------------------------------------------

IFrequencyModel::IFrequencyModel(const Frequency& frequency_) : frequency(frequency_) {}

IFrequencyModel::~IFrequencyModel() = default;

bool IFrequencyModel::hasRowMultipliers() const
{
    return true;
}

bool IFrequencyModel::hasColMultipliers() const
{
    // In unimodal data the row multipliers also serve the columns, so there is no separate set to
    // fit.
    return !frequency.unimodal;
}

void IFrequencyModel::resize(unsigned D)
{
    dimensions = D;
    rowCoordinates.resize(rows(), static_cast<int>(D));
    colCoordinates.resize(cols(), static_cast<int>(D));
    rowMultipliers.resize(static_cast<std::size_t>(rows()), 0.0);
    colMultipliers.resize(static_cast<std::size_t>(cols()), 0.0);
    // Sizes the derived model's cache without computing it; recomputeCache has to run once
    // coordinates are in place, before cells are read through operator().
    resizeCache();
}

const CDenseGraphT<double, double>& IFrequencyModel::columnPoints() const
{
    // Both choices are lvalues of one type, so this returns a reference to the member and no copy
    // is made.
    return frequency.unimodal ? rowCoordinates : colCoordinates;
}

double IFrequencyModel::attenuatedDistance(int i, int j) const
{
    return scm::attenuatedDistance(minkowskiPower, rowCoordinates, i, columnPoints(), j, attenuation);
}

// Builds the expected values through recompute, straight from the coordinates, so the result does
// not depend on the state of the cache. Unimodal data is computed for one triangle and mirrored,
// and the diagonal is left as constructed.
CDenseGraphT<double, double> IFrequencyModel::matrix() const
{
    CDenseGraphT<double, double> E(rows(), cols());
    if (frequency.unimodal) {
        for (int i = 0; i < rows(); ++i)
            for (int j = 0; j < i; ++j) E(i, j) = E(j, i) = recompute(static_cast<unsigned>(i), static_cast<unsigned>(j));
    } else {
        for (int j = 0; j < cols(); ++j)
            for (int i = 0; i < rows(); ++i) E(i, j) = recompute(static_cast<unsigned>(i), static_cast<unsigned>(j));
    }
    return E;
}

template <class F>
void IFrequencyModel::fillCache(CDenseGraphT<double, double>& cache, F value)
{
    // Distances between points of one set are symmetric, so one triangle with its diagonal is
    // computed and mirrored, which saves about half the calls to value.
    if (frequency.unimodal) {
        for (int i = 0; i < rows(); ++i)
            for (int j = 0; j <= i && j < cols(); ++j) cache(i, j) = cache(j, i) = value(i, j);
        return;
    }
    for (int j = 0; j < cols(); ++j)
        for (int i = 0; i < rows(); ++i) cache(i, j) = value(i, j);
}

template <class F>
void IFrequencyModel::fillCacheRow(CDenseGraphT<double, double>& cache, unsigned row, F value)
{
    const int r = static_cast<int>(row);
    for (int j = 0; j < cols(); ++j) {
        cache(r, j) = value(r, j);
        // In unimodal data the moved point is also column r, so the mirrored cells would go stale
        // without this.
        if (frequency.unimodal) cache(j, r) = cache(r, j);
    }
}

template <class F>
void IFrequencyModel::fillCacheCol(CDenseGraphT<double, double>& cache, unsigned col, F value)
{
    const int c = static_cast<int>(col);
    for (int i = 0; i < rows(); ++i) {
        cache(i, c) = value(i, c);
        if (frequency.unimodal) cache(c, i) = cache(i, c);
    }
}

// ---- Levine -----------------------------------------------------------------------------

double LevineFrequencyModel::columnMultiplier(int col) const
{
    // Unimodal models have a single multiplier per node, kept with the rows.
    return frequency.unimodal ? rowMultipliers[static_cast<std::size_t>(col)] : colMultipliers[static_cast<std::size_t>(col)];
}

double LevineFrequencyModel::recompute(unsigned row, unsigned col) const
{
    const int i = static_cast<int>(row), j = static_cast<int>(col);
    // The expected value falls exponentially with distance: multipliers 2 and 3 give 6 at distance
    // 0 and 3 at distance ln 2.
    return rowMultipliers[row] * columnMultiplier(j) / std::exp(attenuatedDistance(i, j));
}

double LevineFrequencyModel::operator()(int row, int col) const
{
    // The cache holds just the exponential of the distance, and the multipliers are applied on
    // each read. A changed multiplier therefore needs no cache refresh, which set relies on.
    return rowMultipliers[static_cast<std::size_t>(row)] * columnMultiplier(col) / cache(row, col);
}

void LevineFrequencyModel::resizeCache()
{
    cache.resize(rows(), cols());
}

void LevineFrequencyModel::recomputeCache()
{
    fillCache(cache, [this](int i, int j) { return std::exp(attenuatedDistance(i, j)); });
}

void LevineFrequencyModel::recomputeCacheRow(unsigned row)
{
    fillCacheRow(cache, row, [this](int i, int j) { return std::exp(attenuatedDistance(i, j)); });
}

void LevineFrequencyModel::recomputeCacheCol(unsigned col)
{
    fillCacheCol(cache, col, [this](int i, int j) { return std::exp(attenuatedDistance(i, j)); });
}

// ---- Morgan -----------------------------------------------------------------------------

bool MorganFrequencyModel::hasRowMultipliers() const
{
    return false;
}

bool MorganFrequencyModel::hasColMultipliers() const
{
    return false;
}

double MorganFrequencyModel::recompute(unsigned row, unsigned col) const
{
    // The expected value is the attenuated distance itself, without multipliers, so the cache can
    // hold finished values.
    return attenuatedDistance(static_cast<int>(row), static_cast<int>(col));
}

double MorganFrequencyModel::operator()(int row, int col) const
{
    return cache(row, col);
}

void MorganFrequencyModel::resizeCache()
{
    cache.resize(rows(), cols());
}

void MorganFrequencyModel::recomputeCache()
{
    fillCache(cache, [this](int i, int j) { return attenuatedDistance(i, j); });
}

void MorganFrequencyModel::recomputeCacheRow(unsigned row)
{
    fillCacheRow(cache, row, [this](int i, int j) { return attenuatedDistance(i, j); });
}

void MorganFrequencyModel::recomputeCacheCol(unsigned col)
{
    fillCacheCol(cache, col, [this](int i, int j) { return attenuatedDistance(i, j); });
}

// ---- ModelError -------------------------------------------------------------------------

ModelError::ModelError(const Frequency& frequency_, IFrequencyModel& model_, bool ignoreZeroFrequencies_)
    : frequency(frequency_), model(model_), ignoreZeroFrequencies(ignoreZeroFrequencies_)
{
    // Evaluates all cells at once, so the model's arrays must already match the size of the
    // frequency table.
    resize();
}

void ModelError::resize()
{
    rowErrors.resize(static_cast<std::size_t>(frequency.rows()));
    colErrors.resize(static_cast<std::size_t>(frequency.cols()));
    recompute();
}

// A chi-square term: O = 4 and E = 2 give 4 / 2 = 2. For an observed zero the term reduces to |E|,
// and returning that directly avoids 0 / 0 when E is zero as well. The unimodal diagonal carries
// no error.
double ModelError::evaluate(int row, int col) const
{
    if (row == col && frequency.unimodal) return 0;
    const double O = frequency(row, col);
    const bool zero = std::fabs(O) < kZero;
    if (ignoreZeroFrequencies && zero) return 0;
    const double E = model(row, col);
    if (zero) return std::fabs(E);
    return (O - E) * (O - E) / std::fabs(E);
}

double ModelError::recompute()
{
    std::fill(rowErrors.begin(), rowErrors.end(), 0.0);
    std::fill(colErrors.begin(), colErrors.end(), 0.0);
    double total = 0;
    const int m = frequency.rows(), n = frequency.cols();
    if (frequency.unimodal) {
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < i; ++j) {
                const double e = evaluate(i, j);
                // A pair belongs to both of its nodes, so it enters two row sums but the total
                // once. An error of 3 between nodes 0 and 1 adds 3 to each row and 3 to the total;
                // colErrors stays zero.
                rowErrors[static_cast<std::size_t>(i)] += e;
                rowErrors[static_cast<std::size_t>(j)] += e;
                total += e;
            }
        return total;
    }
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const double e = evaluate(i, j);
            rowErrors[static_cast<std::size_t>(i)] += e;
            colErrors[static_cast<std::size_t>(j)] += e;
            total += e;
        }
    return total;
}

double ModelError::recomputeRow(int row)
{
    double sum = 0;
    // In unimodal data this passes the diagonal too, where evaluate returns 0.
    for (int j = 0; j < frequency.cols(); ++j) sum += evaluate(row, j);
    rowErrors[static_cast<std::size_t>(row)] = sum;
    return sum;
}

double ModelError::recomputeCol(int col)
{
    double sum = 0;
    for (int i = 0; i < frequency.rows(); ++i) sum += evaluate(i, col);
    colErrors[static_cast<std::size_t>(col)] = sum;
    return sum;
}

// ---- parameters -------------------------------------------------------------------------

double attenuatedDistance(double p, const CDenseGraphT<double, double>& A, int i, const CDenseGraphT<double, double>& B,
                          int j, double a)
{
    // Minkowski distance of power p, raised to the power a. For differences 3 and 4 with p = 2 the
    // sum is 25; a = 1 gives 5 and a = 2 gives 25. A and B need the same number of dimensions.
    double sum = 0;
    for (int k = 0; k < A.cols(); ++k) sum += std::pow(std::fabs(A(i, k) - B(j, k)), p);
    return std::pow(sum, a / p);
}

double getCoordinate(const IFrequencyModel& model, NodeType nodeType, int index, int dimension)
{
    return nodeType == NodeType::column ? model.colCoordinates(index, dimension) : model.rowCoordinates(index, dimension);
}

void setCoordinate(IFrequencyModel& model, NodeType nodeType, int index, int dimension, double value)
{
    if (nodeType == NodeType::column) {
        model.colCoordinates(index, dimension) = value;
        // Without this refresh, operator() would go on answering with distances from the old
        // coordinate.
        model.recomputeCacheCol(static_cast<unsigned>(index));
    } else {
        model.rowCoordinates(index, dimension) = value;
        model.recomputeCacheRow(static_cast<unsigned>(index));
    }
}

double get(const Parameter& parameter, const IFrequencyModel& model)
{
    const std::size_t i = static_cast<std::size_t>(parameter.index);
    if (parameter.kind == Parameter::multiplier)
        return parameter.nodeType == NodeType::column ? model.colMultipliers[i] : model.rowMultipliers[i];
    // For a multiplier the dimension plays no part; it is read for coordinates alone.
    return getCoordinate(model, parameter.nodeType, parameter.index, parameter.dimension);
}

double set(const Parameter& parameter, ModelError& error, double value)
{
    IFrequencyModel& model = error.model;
    const bool column = parameter.nodeType == NodeType::column;
    if (parameter.kind == Parameter::multiplier) {
        std::vector<double>& multipliers = column ? model.colMultipliers : model.rowMultipliers;
        multipliers[static_cast<std::size_t>(parameter.index)] = value;
    } else {
        // Coordinates go through setCoordinate because cached distances depend on them.
        setCoordinate(model, parameter.nodeType, parameter.index, parameter.dimension, value);
    }
    if (column) {
        error.recomputeCol(parameter.index);
        double sum = 0;
        for (double e : error.colErrors) sum += e;
        return sum;
    }
    error.recomputeRow(parameter.index);
    double sum = 0;
    for (double e : error.rowErrors) sum += e;
    // recompute() adds each unimodal pair to the sums of two rows, hence the halving.
    return error.frequency.unimodal ? sum / 2 : sum;
}

// Nothing changes in the model here. The value to put back comes from the caller, who must read it
// before trying another one.
RestoreParameter::RestoreParameter(ModelError& error_, const Parameter& parameter_, double value_)
    : error(error_), parameter(parameter_), value(value_)
{
}

// Goes through set instead of writing the member, so leaving the scope by any path, including an
// exception, also refreshes the cache line and the error sum.
RestoreParameter::~RestoreParameter()
{
    set(parameter, error, value);
}

// Prints, for example, "Row Coordinate 3 dimension 0" or "Col Multiplier 2", with zero-based
// numbers as stored.
std::ostream& operator<<(std::ostream& out, const Parameter& parameter)
{
    out << (parameter.nodeType == NodeType::column ? "Col" : "Row");
    if (parameter.kind == Parameter::multiplier)
        out << " Multiplier " << parameter.index;
    else
        out << " Coordinate " << parameter.index << " dimension " << parameter.dimension;
    return out;
}

}  // namespace scm
}  // namespace graphalgs
}  // namespace kvr
