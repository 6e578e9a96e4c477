// The socio-cultural map model: observed matrix, expected-value models,
// errors and single-parameter updates. Expected values are hand-worked from
// the model definitions or computed by NumPy/SciPy (cdist with the
// Minkowski metric) at test time.

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/scaling/scm_model.h"
#include "scaling_test_support.h"

namespace {

using namespace kvr::graphalgs::scm;
using scaling_test::graphFromTable;
using scaling_test::SparseFloat;
using Matrix = CDenseGraphT<double, double>;

// The graph must be marked one-mode or two-mode before set reads it: set takes no mode argument,
// and unimodal in the result follows the mark.
Frequency frequencyOf(int rows, int cols, const std::vector<double>& cells, bool oneMode, bool ignoreZeros = false,
                      bool invert = false)
{
    SparseFloat g = graphFromTable(rows, cols, cells);
    if (oneMode)
        scaling_test::makeOneMode(g);
    else
        scaling_test::makeTwoMode(g);
    Frequency f;
    f.set(g, ignoreZeros, invert);
    return f;
}

// memcmp is stricter than ==, since 0.0 and -0.0 count as different. Comparing the shapes first
// keeps b(i, j) within bounds.
bool sameBits(const Matrix& a, const Matrix& b)
{
    if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            if (std::memcmp(&a(i, j), &b(i, j), sizeof(double)) != 0) return false;
    return true;
}

// The first table has rows 5 2 0, 4 7 1 and 0 8 3: a diagonal that one-mode loading must clear,
// two missing edges and a largest value of 8. The off-diagonal cells stay directed, so (1, 0) is 4
// although (0, 1) is 2.
TEST(ScmModel, FrequencyLoadAndInversion)
{
    const std::vector<double> cells = {5, 2, 0, 4, 7, 1, 0, 8, 3};
    const Frequency plain = frequencyOf(3, 3, cells, true);
    EXPECT_TRUE(plain.unimodal);
    EXPECT_EQ(plain.maxValue, 8.0);
    EXPECT_FALSE(plain.matrixProperties.diagonal);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(plain(i, i), 0.0);
    EXPECT_EQ(plain(1, 0), 4.0);

    // Inversion with zeros counted turns an observed v into 1 / v, so 2 becomes 0.5. The cleared
    // diagonal stays 0 and is not treated as a set of missing edges.
    const Frequency all = frequencyOf(3, 3, cells, true, false, true);
    EXPECT_EQ(all(0, 2), 8.0);  // a missing edge becomes the largest value
    EXPECT_EQ(all(2, 0), 8.0);
    EXPECT_DOUBLE_EQ(all(0, 1), 0.5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(all(i, i), 0.0);

    // With zeros ignored, a missing edge stays 0 and only observed values are inverted: 8 becomes
    // 1 / 8 = 0.125.
    const Frequency nonZero = frequencyOf(3, 3, cells, true, true, true);
    EXPECT_EQ(nonZero(0, 2), 0.0);
    EXPECT_DOUBLE_EQ(nonZero(2, 1), 0.125);

    // The largest value, 4, sits at (1, 1). Finding 4 in place of the missing edges also shows
    // that two-mode loading does not clear cells with equal row and column numbers.
    const Frequency twoMode = frequencyOf(2, 3, {1, 0, 2, 3, 4, 0}, false, false, true);
    EXPECT_FALSE(twoMode.unimodal);
    EXPECT_EQ(twoMode(0, 1), 4.0);
    EXPECT_EQ(twoMode(1, 2), 4.0);
    EXPECT_DOUBLE_EQ(twoMode(1, 0), 1.0 / 3);
}

// A Levine cell is row multiplier * column multiplier / exp(distance). No coordinate is set after
// resize, so all points share one place, each distance is 0 and each cell comes to 1 * 1 / exp(0)
// = 1.
TEST(ScmModel, LevineWithUnitMultipliersAtOnePlaceExpectsOne)
{
    const Frequency f = frequencyOf(3, 4, {1, 2, 1, 0, 1, 1, 3, 1, 0, 1, 1, 2}, false);
    LevineFrequencyModel model(f);
    model.minkowskiPower = 2;
    model.attenuation = 1;
    model.resize(2);
    std::fill(model.rowMultipliers.begin(), model.rowMultipliers.end(), 1.0);
    std::fill(model.colMultipliers.begin(), model.colMultipliers.end(), 1.0);
    // The multipliers were written straight into their vectors, bypassing set, so the cached
    // expected values must be rebuilt before the model is read.
    model.recomputeCache();
    ModelError error(f, model, false);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_DOUBLE_EQ(model(i, j), 1.0);
            EXPECT_DOUBLE_EQ(model.recompute(static_cast<unsigned>(i), static_cast<unsigned>(j)), 1.0);
            if (f(i, j) == 1.0) {
                EXPECT_EQ(error.evaluate(i, j), 0.0);
            }
        }
    EXPECT_DOUBLE_EQ(error.evaluate(0, 1), 1.0);  // (2 - 1)^2 / 1
    EXPECT_DOUBLE_EQ(error.evaluate(0, 3), 1.0);  // observed zero: |E|
    ModelError ignoring(f, model, true);
    EXPECT_EQ(ignoring.evaluate(0, 3), 0.0);
    // The ten non-zero cells add the same to both totals and cancel. The zeros at (0, 3) and (2,
    // 0) add |1| each, but only where they are not ignored.
    EXPECT_DOUBLE_EQ(error.recompute() - ignoring.recompute(), 2.0);  // the two zero cells
}

// The coordinate differences have sizes 2, 3 and 0.5. The p-th root of the summed powers is raised
// to the attenuation, so an attenuation of p cancels the root. For p = 2 the sum is 4 + 9 + 0.25 =
// 13.25, and attenuation 1 gives its root, about 3.64.
TEST(ScmModel, AttenuatedDistanceSpecialCases)
{
    Matrix a(1, 3), b(1, 3);
    a(0, 0) = 1, a(0, 1) = -2, a(0, 2) = 0.5;
    b(0, 0) = 3, b(0, 1) = 1, b(0, 2) = 0;
    for (double p : {1.0, 2.0, 3.0}) {
        const double sum = std::pow(2.0, p) + std::pow(3.0, p) + std::pow(0.5, p);
        EXPECT_NEAR(attenuatedDistance(p, a, 0, b, 0, p), sum, 1e-12 * sum);
        EXPECT_NEAR(attenuatedDistance(p, a, 0, b, 0, 1.0), std::pow(sum, 1.0 / p), 1e-12);
    }
}

TEST(ScmModel, OneModeErrorsUseTheLowerTriangle)
{
    const Frequency f = frequencyOf(4, 4, {0, 2, 1, 3, 2, 0, 4, 1, 1, 4, 0, 2, 3, 1, 2, 0}, true);
    LevineFrequencyModel model(f);
    model.minkowskiPower = 2;
    model.attenuation = 1;
    model.resize(2);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.5, 2.0);
    for (int i = 0; i < 4; ++i) {
        model.rowMultipliers[static_cast<std::size_t>(i)] = u(rng);
        model.rowCoordinates(i, 0) = u(rng);
        model.rowCoordinates(i, 1) = u(rng);
    }
    model.recomputeCache();
    ModelError error(f, model, false);
    const double total = error.recompute();
    // A row entry covers all other nodes, so the pair (2, 1) is counted in row 2 and again in row
    // 1. The total takes it once, which makes it half of the summed rows.
    double rows = 0;
    for (double e : error.rowErrors) rows += e;
    EXPECT_NEAR(total, rows / 2, 1e-12 * total);
    // A node is at distance 0 from itself, so the Levine formula would expect its multiplier
    // squared on the diagonal, at least 0.25 here, and charge that against the observed zero. An
    // error of 0 shows that the diagonal is left out.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(error.evaluate(i, i), 0.0);
    // One-mode expected values use the row multipliers on both sides.
    EXPECT_NEAR(model(2, 1), model.rowMultipliers[2] * model.rowMultipliers[1] / std::exp(model.attenuatedDistance(2, 1)),
                1e-12);
    const Matrix E = model.matrix();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(E(i, i), 0.0);
        for (int j = 0; j < i; ++j) EXPECT_EQ(E(i, j), E(j, i));
    }
}

// RestoreParameter holds a parameter's old value and, when it goes out of scope, puts back the
// parameter, the cache and the error entries. Bits are compared because undoing a change by fresh
// arithmetic could leave rounding differences.
TEST(ScmModel, RestoreParameterLeavesEverythingBitForBit)
{
    for (bool oneMode : {false, true}) {
        const Frequency f = oneMode ? frequencyOf(4, 4, {0, 2, 1, 3, 2, 0, 4, 1, 1, 4, 0, 2, 3, 1, 2, 0}, true)
                                    : frequencyOf(3, 4, {1, 2, 1, 0, 1, 1, 3, 1, 0, 1, 1, 2}, false);
        LevineFrequencyModel model(f);
        model.minkowskiPower = 1.5;
        model.attenuation = 0.7;
        model.resize(2);
        std::mt19937 rng(8);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        for (int i = 0; i < f.rows(); ++i)
            for (int k = 0; k < 2; ++k) model.rowCoordinates(i, k) = u(rng);
        for (int j = 0; j < f.cols(); ++j)
            for (int k = 0; k < 2; ++k) model.colCoordinates(j, k) = u(rng);
        for (double& v : model.rowMultipliers) v = 1 + u(rng);
        for (double& v : model.colMultipliers) v = 1 + u(rng);
        model.recomputeCache();
        ModelError error(f, model, false);
        // The fields are side, kind, index and dimension. The indices fit both tables: row 2
        // exists with three rows, column 3 with four columns. A multiplier has no dimension, so
        // its last field is a plain 0.
        const std::vector<Parameter> parameters = {{NodeType::row, Parameter::coordinate, 1, 1},
                                                   {NodeType::row, Parameter::multiplier, 2, 0},
                                                   {NodeType::column, Parameter::coordinate, 3, 0},
                                                   {NodeType::column, Parameter::multiplier, 0, 0}};
        for (const Parameter& p : parameters) {
            if (oneMode && p.nodeType == NodeType::column) continue;
            // Bring the error entry into the form set leaves it in.
            set(p, error, get(p, model));
            // These copies must follow the set above. That call may rewrite the error entry with a
            // sum that differs in its last bits, and the comparison would then fail for a reason
            // other than the restore.
            const Matrix rows = model.rowCoordinates, cols = model.colCoordinates, cache = model.cache;
            const std::vector<double> rm = model.rowMultipliers, cm = model.colMultipliers;
            const std::vector<double> re = error.rowErrors, ce = error.colErrors;
            {
                // The guard needs a name and its own block: an unnamed temporary would be
                // destroyed at the end of its statement, before the change it has to undo.
                const RestoreParameter restore(error, p, get(p, model));
                set(p, error, get(p, model) + 0.37);
                // Without a real change in between, the comparisons below would pass even if
                // nothing were restored.
                EXPECT_NE(get(p, model), restore.value);
            }
            EXPECT_TRUE(sameBits(rows, model.rowCoordinates));
            EXPECT_TRUE(sameBits(cols, model.colCoordinates));
            EXPECT_TRUE(sameBits(cache, model.cache));
            EXPECT_EQ(std::memcmp(rm.data(), model.rowMultipliers.data(), rm.size() * sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(cm.data(), model.colMultipliers.data(), cm.size() * sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(re.data(), error.rowErrors.data(), re.size() * sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(ce.data(), error.colErrors.data(), ce.size() * sizeof(double)), 0);
        }
    }
}

// The dimension is printed for coordinates only, so the 0 stored with a multiplier does not show.
TEST(ScmModel, PrintedParameters)
{
    struct Case {
        Parameter parameter;
        const char* text;
    };
    const std::vector<Case> cases = {{{NodeType::row, Parameter::coordinate, 3, 1}, "Row Coordinate 3 dimension 1"},
                                     {{NodeType::column, Parameter::multiplier, 7, 0}, "Col Multiplier 7"},
                                     {{NodeType::column, Parameter::coordinate, 0, 2}, "Col Coordinate 0 dimension 2"},
                                     {{NodeType::row, Parameter::multiplier, 12, 0}, "Row Multiplier 12"}};
    for (const Case& c : cases) {
        std::ostringstream out;
        out << c.parameter;
        EXPECT_EQ(out.str(), c.text);
    }
}

// Random coordinates and multipliers for a model of D dimensions.
void randomize(IFrequencyModel& model, std::mt19937& rng)
{
    // Positive multipliers keep Levine's expected values away from 0, the divisor in the error.
    // The draws come from the caller's generator in a fixed order, so adding or moving one changes
    // the data of later cases.
    std::uniform_real_distribution<double> coordinate(-1.5, 1.5), multiplier(0.5, 3.0);
    for (int i = 0; i < model.rowCoordinates.rows(); ++i)
        for (int k = 0; k < model.rowCoordinates.cols(); ++k) model.rowCoordinates(i, k) = coordinate(rng);
    for (int i = 0; i < model.colCoordinates.rows(); ++i)
        for (int k = 0; k < model.colCoordinates.cols(); ++k) model.colCoordinates(i, k) = coordinate(rng);
    for (double& v : model.rowMultipliers) v = multiplier(rng);
    for (double& v : model.colMultipliers) v = multiplier(rng);
    model.recomputeCache();
}

std::vector<double> flatten(const Matrix& m)
{
    std::vector<double> v;
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j) v.push_back(m(i, j));
    return v;
}

// Seventeen significant digits bring a double back unchanged, so Python computes with the very
// same parameters.
std::string pyVector(const std::vector<double>& v)
{
    std::ostringstream out;
    out.precision(17);
    out << '[';
    for (std::size_t i = 0; i < v.size(); ++i) out << (i ? "," : "") << v[i];
    out << ']';
    return out.str();
}

// Runs 2 modes * 2 models * 3 powers * 3 attenuations = 36 cases, collects one Python call for
// each and starts NumPy once at the end. The case number ties both sides together.
TEST(ScmModel, ExpectedValuesDistancesAndErrorsMatchScipy)
{
    std::mt19937 rng(122);
    std::uniform_int_distribution<int> count(0, 6);
    std::ostringstream script;
    std::vector<std::vector<double>> ours;  // per case: matrix, distances, total error
    int caseNo = 0;
    for (bool oneMode : {false, true})
        for (int type : {Levine, Morgan})
            for (double p : {1.0, 2.0, 3.0})
                for (double a : {0.5, 1.0, 2.0}) {
                    const int m = oneMode ? 5 : 4, n = 5;
                    std::vector<double> cells;
                    for (int i = 0; i < m * n; ++i) cells.push_back(count(rng));
                    const Frequency f = frequencyOf(m, n, cells, oneMode);
                    std::unique_ptr<IFrequencyModel> model;
                    if (type == Levine)
                        model.reset(new LevineFrequencyModel(f));
                    else
                        model.reset(new MorganFrequencyModel(f));
                    model->minkowskiPower = p;
                    model->attenuation = a;
                    model->resize(2);
                    randomize(*model, rng);
                    ModelError error(f, *model, false);
                    std::vector<double> distances;
                    for (int i = 0; i < m; ++i)
                        for (int j = 0; j < n; ++j) distances.push_back(model->attenuatedDistance(i, j));
                    const double total = error.recompute();
                    // Three vectors are pushed per case and the order matters: the checks find
                    // case k at 3k, 3k + 1 and 3k + 2, so case 2 fills slots 6, 7 and 8.
                    ours.push_back(flatten(model->matrix()));
                    ours.push_back(distances);
                    ours.push_back({total});
                    // The model type enters the script as a number, and Python takes kind 0 for
                    // Levine and any other for Morgan. The frequencies are printed after loading,
                    // so a one-mode diagonal is already cleared.
                    script << "case(" << caseNo++ << ", " << (oneMode ? "True" : "False") << ", " << type << ", " << p
                           << ", " << a << ", np.array(" << scaling_test::pyMatrix(f) << "), np.array("
                           << scaling_test::pyMatrix(model->rowCoordinates) << "), np.array("
                           << scaling_test::pyMatrix(model->colCoordinates) << "), np.array("
                           << pyVector(model->rowMultipliers) << "), np.array(" << pyVector(model->colMultipliers)
                           << "))\n";
                }
    const auto ref = scaling_test::runNumpy(R"PY(
from scipy.spatial.distance import cdist
def case(k, one, kind, p, a, F, R, C, mr, mc):
    B = R if one else C
    d = cdist(R, B, "minkowski", p=p) ** a
    if kind == 0:
        E = np.outer(mr, mr if one else mc) / np.exp(d)
    else:
        E = d.copy()
    if one:
        np.fill_diagonal(E, 0.0)
    err = np.where(np.abs(F) < 2.220446049250313e-16, np.abs(E), (F - E) ** 2 / np.where(E == 0, 1, np.abs(E)))
    if one:
        err = np.tril(err, -1)
    emit("E%d" % k, E)
    emit("d%d" % k, d)
    emit("t%d" % k, [err.sum()])
)PY" + script.str());
    for (int k = 0; k < caseNo; ++k) {
        const std::string key = std::to_string(k);
        const std::vector<double>& E = ref.at("E" + key);
        const std::vector<double>& d = ref.at("d" + key);
        ASSERT_EQ(E.size(), ours[static_cast<std::size_t>(3 * k)].size());
        for (std::size_t i = 0; i < E.size(); ++i) {
            // The relative tolerance has a floor of 1e-9 * 1e-3 = 1e-12, which leaves some room
            // where the reference is 0 or tiny.
            EXPECT_NEAR(ours[static_cast<std::size_t>(3 * k)][i], E[i], 1e-9 * std::max(1e-3, std::fabs(E[i]))) << k;
            EXPECT_NEAR(ours[static_cast<std::size_t>(3 * k + 1)][i], d[i], 1e-9 * std::max(1e-3, std::fabs(d[i]))) << k;
        }
        const double t = ref.at("t" + key)[0];
        EXPECT_NEAR(ours[static_cast<std::size_t>(3 * k + 2)][0], t, 1e-9 * std::fabs(t)) << k;
    }
}

// After each single change only the error entry of the changed row or column is checked. Entries
// on the other side are left until the full recompute, as one update need not keep them current.
TEST(ScmModel, IncrementalUpdatesMatchRecomputation)
{
    for (bool oneMode : {false, true})
        for (int type : {Levine, Morgan}) {
            std::mt19937 rng(type * 10 + oneMode);
            std::uniform_int_distribution<int> count(0, 5);
            const int m = 5, n = oneMode ? 5 : 6;
            std::vector<double> cells;
            for (int i = 0; i < m * n; ++i) cells.push_back(count(rng));
            const Frequency f = frequencyOf(m, n, cells, oneMode);
            std::unique_ptr<IFrequencyModel> model;
            if (type == Levine)
                model.reset(new LevineFrequencyModel(f));
            else
                model.reset(new MorganFrequencyModel(f));
            model->minkowskiPower = 1.7;
            model->attenuation = 1.3;
            model->resize(3);
            randomize(*model, rng);
            ModelError error(f, *model, false);
            std::uniform_int_distribution<int> pick(0, 1000);
            std::uniform_real_distribution<double> value(-1.0, 2.0);
            for (int s = 0; s < 50; ++s) {
                Parameter p;
                // In one-mode cases && stops before pick is called, so no column is chosen and no
                // number is drawn.
                p.nodeType = (!oneMode && pick(rng) % 2) ? NodeType::column : NodeType::row;
                // Morgan expects the attenuated distance alone, so its multipliers have no
                // influence and only Levine models change them.
                p.kind = (type == Levine && pick(rng) % 3 == 0) ? Parameter::multiplier : Parameter::coordinate;
                p.index = pick(rng) % (p.nodeType == NodeType::row ? m : n);
                p.dimension = pick(rng) % 3;
                set(p, error, value(rng));
                // The refreshed entry equals its sum of cell errors from scratch.
                double fresh = 0;
                const int cellsOnSide = p.nodeType == NodeType::row ? n : m;
                for (int c = 0; c < cellsOnSide; ++c) {
                    const int i = p.nodeType == NodeType::row ? p.index : c;
                    const int j = p.nodeType == NodeType::row ? c : p.index;
                    if (oneMode && i == j) continue;
                    const double O = f(i, j);
                    const double E = model->recompute(static_cast<unsigned>(i), static_cast<unsigned>(j));
                    // An observed 3 against an expected 2 gives (3 - 2)^2 / 2 = 0.5; an observed 0
                    // gives |E|. The divisor is |E| because a multiplier can be drawn below 0 and
                    // make E negative.
                    fresh += O == 0 ? std::fabs(E) : (O - E) * (O - E) / std::fabs(E);
                }
                const double entry = p.nodeType == NodeType::row ? error.rowErrors[static_cast<std::size_t>(p.index)]
                                                                 : error.colErrors[static_cast<std::size_t>(p.index)];
                EXPECT_NEAR(entry, fresh, 1e-9 * std::fabs(fresh)) << s;
            }
            // All cells are checked, not only those last touched: fifty partial updates must leave
            // no stale value in the cache.
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < n; ++j) {
                    if (oneMode && i == j) continue;
                    const double scratch = model->recompute(static_cast<unsigned>(i), static_cast<unsigned>(j));
                    EXPECT_NEAR((*model)(i, j), scratch, 1e-9 * std::fabs(scratch)) << i << "," << j;
                }
            // After a full recomputation every entry equals its own sum again.
            error.recompute();
            // The mode test in the loop condition makes both loops run zero times for one-mode
            // maps. The stored entry is read before recomputeRow is called, so it is the value
            // left by the full pass.
            for (int i = 0; i < m && !oneMode; ++i) {
                const double row = error.rowErrors[static_cast<std::size_t>(i)];
                EXPECT_NEAR(error.recomputeRow(i), row, 1e-9 * std::fabs(row));
            }
            for (int j = 0; j < n && !oneMode; ++j) {
                const double col = error.colErrors[static_cast<std::size_t>(j)];
                EXPECT_NEAR(error.recomputeCol(j), col, 1e-9 * std::fabs(col));
            }
        }
}

}  // namespace
