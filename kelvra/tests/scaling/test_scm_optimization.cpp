// Fitting socio-cultural maps and rating the fits. Expected values are
// hand-worked (line searches, degrees of freedom) or computed by NumPy and
// SciPy at test time (chi-square, z-scores, median distances).

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/random_init.h"
#include "kelvra/scaling/scm_optimization.h"
#include "scaling_test_support.h"

namespace {

using namespace kvr::graphalgs::scm;
using scaling_test::captureStdout;
using scaling_test::graphFromTable;
using scaling_test::SparseFloat;
using Matrix = CDenseGraphT<double, double>;

SparseFloat frequencyGraph(int rows, int cols, const std::vector<double>& cells, bool oneMode)
{
    SparseFloat g = graphFromTable(rows, cols, cells);
    if (oneMode)
        scaling_test::makeOneMode(g);
    else
        scaling_test::makeTwoMode(g);
    return g;
}

// Loads the frequency and prepares the model for a run.
void prepare(OptimizationModel& om, const SparseFloat& g, double p, double a, unsigned D, unsigned maxIterations)
{
    // resize is given only the number of dimensions, so the table must be loaded first for the
    // model to get its row and column counts. Zeros are counted and nothing is inverted.
    om.frequency.set(g, false, false);
    om.model->minkowskiPower = p;
    om.model->attenuation = a;
    om.model->resize(D);
    om.parameters.maxIterations = maxIterations;
}

std::string pyVector(const std::vector<double>& v)
{
    std::ostringstream out;
    out.precision(17);
    out << '[';
    for (std::size_t i = 0; i < v.size(); ++i) out << (i ? "," : "") << v[i];
    out << ']';
    return out.str();
}

// Both tables are row-major: 5 x 4 with a total of 35, and 5 x 5, symmetric with a zero diagonal.
// Hand-worked numbers below rest on these cells, so a changed cell means working them out again.
const std::vector<double> twoModeCells = {3, 1, 0, 2, 1, 4, 2, 0, 0, 2, 5, 1, 2, 0, 1, 3, 1, 1, 2, 4};
const std::vector<double> oneModeCells = {0, 3, 1, 0, 2, 3, 0, 2, 1, 0, 1, 2, 0, 4, 1, 0, 1, 4, 0, 2, 2, 0, 1, 2, 0};

// The search doubles its step while the error falls, and stops at the first worse value or before
// leaving the bounds. On the parabola 0.1, 0.3 and 0.7 improve, then 1.5 gives 0.25 against 0.09,
// so 0.7 wins after 4 steps with a last step of 0.8.
TEST(ScmOptimization, ExponentialLineSearch)
{
    struct Case {
        const char* name;
        std::function<double(double)> f;
        // Written as lower bound, upper bound, first step and start value; a negative first step
        // searches downward.
        LineSearchParameters search;
        std::vector<double> tried;  // after the start value
        double best;
        int steps;
        double lastStep;
        bool improved;
    };
    // Two finer rules are fixed here. A gain of 0.00005 moves the best value to 0.1 but does not
    // count as improved. From 7 the next step of 8 would reach 15, past the bound of 10: it is
    // neither tried, counted nor clamped, yet it is reported as the last step.
    const std::vector<Case> cases = {
        {"parabola", [](double x) { return (x - 1) * (x - 1); }, {-10, 10, 0.1, 0}, {0.1, 0.3, 0.7, 1.5}, 0.7, 4, 0.8,
         true},
        {"first trial worse", [](double x) { return x * x; }, {-10, 10, 0.1, 0}, {0.1}, 0, 1, 0.1, false},
        {"gain below 0.001",
         [](double x) { return x == 0 ? 1.0 : (std::fabs(x - 0.1) < 1e-12 ? 1.0 - 0.00005 : 2.0); },
         {-10, 10, 0.1, 0},
         {0.1, 0.3},
         0.1,
         2,
         0.2,
         false},
        {"stops at the bound", [](double x) { return -x; }, {-10, 10, 1, 0}, {1, 3, 7}, 7, 3, 8, true},
        {"downward", [](double x) { return x; }, {-5, 5, -0.5, 1}, {0.5, -0.5, -2.5}, -2.5, 3, -4, true},
    };
    for (const Case& c : cases) {
        std::vector<double> tried;
        // Bounds are checked on each call, so trial values that are later discarded are covered
        // too.
        const LineSearchOutput out = OptimizationModel::exponentialLineSearch(c.search, [&](double x) {
            tried.push_back(x);
            EXPECT_TRUE(x >= c.search.lower && x <= c.search.upper) << c.name << " " << x;
            return c.f(x);
        });
        // The start value is evaluated first, hence one entry more than listed. ASSERT stops the
        // test before the loop below could index past the end of tried.
        ASSERT_EQ(tried.size(), c.tried.size() + 1) << c.name;
        EXPECT_EQ(tried[0], c.search.start) << c.name;
        for (std::size_t i = 0; i < c.tried.size(); ++i) EXPECT_NEAR(tried[i + 1], c.tried[i], 1e-12) << c.name;
        EXPECT_NEAR(out.bestValue, c.best, 1e-12) << c.name;
        EXPECT_EQ(out.steps, c.steps) << c.name;
        EXPECT_NEAR(out.lastStep, c.lastStep, 1e-12) << c.name;
        EXPECT_EQ(out.improved, c.improved) << c.name;
        EXPECT_EQ(out.startValue, c.search.start) << c.name;
        EXPECT_EQ(out.startError, c.f(c.search.start)) << c.name;
    }
}

TEST(ScmOptimization, DefaultsAndStartingState)
{
    OptimizationModel om(Levine);
    EXPECT_TRUE(om.parameters.allowNegativeMultipliers);
    EXPECT_EQ(om.parameters.coordinateRange, 100.0);
    EXPECT_EQ(om.parameters.maxIterations, 100u);
    EXPECT_EQ(om.parameters.tolerance, 0.0001);
    EXPECT_FALSE(om.parameters.verbose);
    EXPECT_FALSE(om.error.ignoreZeroFrequencies);

    prepare(om, frequencyGraph(5, 4, twoModeCells, false), 2, 1, 2, 0);
    // defaultInitialize is called on its own here, so the error is sized by hand; tests that call
    // run do not need this step.
    om.error.resize();
    om.defaultInitialize();
    // This is 0.5 * sqrt(3600 / 2), about 21.2. The multipliers checked next divide by the number
    // of non-zero cells in the exponent: row 0 holds 3, 1, 0, 2, so it gets 6 / 5.916 * exp(1 /
    // 3), about 1.415.
    const double range = 0.5 * std::pow(std::pow(60.0, 2.0) / 2, 0.5);
    EXPECT_NEAR(om.parameters.coordinateRange, range, 1e-12);
    // Row 0: 3 + 1 + 2 over 3 cells; the total is 35.
    EXPECT_NEAR(om.model->rowMultipliers[0], 6 / std::sqrt(35.0) * std::exp(1.0 / 3), 1e-12);
    // Column 3: 2 + 3 + 4 + 1 over 4 cells.
    EXPECT_NEAR(om.model->colMultipliers[3], 10 / std::sqrt(35.0) * std::exp(1.0 / 4), 1e-12);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 2; ++k) EXPECT_LE(std::fabs(om.model->rowCoordinates(i, k)), range);

    // Rows then columns are one block of the shared sequence.
    CRandomInit::RandomReseed(4);
    om.defaultInitialize();
    CRandomInit::RandomReseed(4);
    std::vector<double> draws;
    // Five rows and four columns of two dimensions take 10 + 8 = 18 draws, with 0 mapped to -range
    // and 1 to range. The comparison is exact, so even a rearranged but equivalent formula could
    // fail in the last bit.
    for (int i = 0; i < 18; ++i) draws.push_back(-range + CRandomInit::Rand() * 2 * range);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 2; ++k) EXPECT_EQ(om.model->rowCoordinates(i, k), draws[static_cast<std::size_t>(2 * i + k)]);
    // Column values follow the ten row values: column 3, dimension 1 is draw 10 + 6 + 1 = 17, the
    // last one.
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(om.model->colCoordinates(j, k), draws[static_cast<std::size_t>(10 + 2 * j + k)]);

    OptimizationModel morgan(Morgan);
    prepare(morgan, frequencyGraph(5, 4, twoModeCells, false), 2, 1, 2, 0);
    morgan.error.resize();
    morgan.defaultInitialize();
    EXPECT_EQ(morgan.parameters.coordinateRange, 5.0);
}

// Even with no iterations allowed, run sets up the model and reports both errors. The small
// tolerance leaves room for rounding between the two sums.
TEST(ScmOptimization, NoIterationsKeepsTheInitialError)
{
    OptimizationModel om(Levine);
    prepare(om, frequencyGraph(5, 4, twoModeCells, false), 2, 1, 2, 0);
    const OptimizationResult r = om.run();
    EXPECT_EQ(r.iterations, 0u);
    EXPECT_NEAR(r.finalError, r.initialError, 1e-12 * std::fabs(r.initialError));
}

// A Levine model that records every coordinate it is asked to cache.
class SpyModel : public LevineFrequencyModel {
public:
    using LevineFrequencyModel::LevineFrequencyModel;
    // The values are noted before the base class does the real work, which must still happen or
    // the cached expected values would go stale. All dimensions of the row are noted, not just the
    // one being searched.
    void recomputeCacheRow(unsigned row) override
    {
        for (int k = 0; k < rowCoordinates.cols(); ++k) seen.push_back(rowCoordinates(static_cast<int>(row), k));
        LevineFrequencyModel::recomputeCacheRow(row);
    }
    void recomputeCacheCol(unsigned col) override
    {
        for (int k = 0; k < colCoordinates.cols(); ++k) seen.push_back(colCoordinates(static_cast<int>(col), k));
        LevineFrequencyModel::recomputeCacheCol(col);
    }
    std::vector<double> seen;
};

// Complete runs are checked by their end results. The spy sweep that follows also sees coordinates
// that a search tried and gave up.
TEST(ScmOptimization, SearchesStayInTheirRanges)
{
    for (ModelType type : {Levine, Morgan}) {
        OptimizationModel om(type);
        prepare(om, frequencyGraph(5, 4, twoModeCells, false), 2, 2, 2, 3);
        om.parameters.allowNegativeMultipliers = false;
        CRandomInit::RandomReseed(21);
        om.run();
        // Read after run, because initialisation replaces the default of 100 with a range of its
        // own, 5 for Morgan.
        const double range = om.parameters.coordinateRange;
        if (type == Morgan) {
            EXPECT_EQ(range, 5.0);
        }
        for (const Matrix* m : {&om.model->rowCoordinates, &om.model->colCoordinates})
            for (int i = 0; i < m->rows(); ++i)
                for (int k = 0; k < m->cols(); ++k) EXPECT_LE(std::fabs((*m)(i, k)), range);
        for (const std::vector<double>* v : {&om.model->rowMultipliers, &om.model->colMultipliers})
            for (double x : *v) {
                EXPECT_GE(x, 0.0);
                EXPECT_LE(x, 10000.0);
            }
    }
    // Every coordinate tried by the searches of a sweep, watched through the
    // cache: starts inside a narrow range, searches that must stop at its ends.
    OptimizationModel om(Levine);
    // This object supplies the table, the starting multipliers and the parameters; the searches
    // themselves work on the spy.
    prepare(om, frequencyGraph(5, 4, twoModeCells, false), 2, 1, 2, 3);
    om.error.resize();
    om.defaultInitialize();
    SpyModel spy(om.frequency);
    spy.minkowskiPower = 2;
    spy.attenuation = 1;
    spy.resize(2);
    std::mt19937 rng(5);
    // Starts within 0.4 leave at least 0.1 of room before the range ends at 0.5, so a recorded
    // value above 0.4 can only come from a search.
    std::uniform_real_distribution<double> u(-0.4, 0.4);
    for (Matrix* m : {&spy.rowCoordinates, &spy.colCoordinates})
        for (int i = 0; i < m->rows(); ++i)
            for (int k = 0; k < m->cols(); ++k) (*m)(i, k) = u(rng);
    spy.rowMultipliers = om.model->rowMultipliers;
    spy.colMultipliers = om.model->colMultipliers;
    spy.recomputeCache();
    ModelError error(om.frequency, spy, false);
    OptimizeParameters narrow = om.parameters;
    narrow.coordinateRange = 0.5;
    // Searches change the model behind the error they are given. This error was built on the spy,
    // so its overrides see each cache refresh.
    om.optimizeCoordinates(error, NodeType::row, narrow);
    om.optimizeCoordinates(error, NodeType::column, narrow);
    // With nothing recorded the largest value would stay 0, and the upper limit would pass without
    // testing anything.
    ASSERT_GT(spy.seen.size(), 100u);
    double largest = 0;
    for (double x : spy.seen) largest = std::max(largest, std::fabs(x));
    EXPECT_LE(largest, 0.5);
    EXPECT_GT(largest, 0.4);  // some searches went beyond the starts
}

// The verbose log names the parameters being searched, so a log without Col means that no column
// was. Row 4 is the last of five nodes and dimension 1 the last of two, so the sweep is seen to
// reach the end.
TEST(ScmOptimization, OneModeMapsNeverSearchColumns)
{
    OptimizationModel om(Levine);
    prepare(om, frequencyGraph(5, 5, oneModeCells, true), 2, 1, 2, 2);
    om.parameters.verbose = true;
    const std::string out = captureStdout([&] { om.run(); });
    EXPECT_NE(out.find("Row Coordinate 4 dimension 1\n"), std::string::npos);
    EXPECT_NE(out.find("Row Multiplier 4\n"), std::string::npos);
    EXPECT_EQ(out.find("Col"), std::string::npos);
}

TEST(ScmOptimization, VerboseMajorIterationBlock)
{
    OptimizationModel om(Levine);
    prepare(om, frequencyGraph(5, 4, twoModeCells, false), 2, 1, 2, 1);
    om.parameters.verbose = true;
    CRandomInit::RandomReseed(2);
    OptimizationResult r;
    const std::string out = captureStdout([&] { r = om.run(); });
    ASSERT_EQ(r.iterations, 1u);
    // The process id differs between runs, so the match ends just before it and resumes on the
    // next line.
    const std::size_t at = out.find(std::string(57, '-') + "\nOptimization Status pid: ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string block = out.substr(at);
    EXPECT_NE(block.find("\nMajor iteration: 1\nMinkowski: 2\nAttenuation: 1\nError: "), std::string::npos);
    // The block was cut through to the end of the output, so this also requires the status block
    // to be the last thing printed.
    EXPECT_EQ(block.substr(block.size() - 2), "\n\n");
}

// The total is worked out again in NumPy from the coordinates and multipliers that run leaves in
// the model. It would differ if a search left a discarded trial value behind or if partial updates
// let the error drift.
TEST(ScmOptimization, FinalErrorIsTheChiSquareOfTheFinalModel)
{
    for (bool oneMode : {false, true})
        for (ModelType type : {Levine, Morgan}) {
            OptimizationModel om(type);
            if (oneMode)
                prepare(om, frequencyGraph(5, 5, oneModeCells, true), 1.5, 1, 2, 4);
            else
                prepare(om, frequencyGraph(5, 4, twoModeCells, false), 1.5, 1, 2, 4);
            CRandomInit::RandomReseed(31);
            const OptimizationResult r = om.run();
            const IFrequencyModel& m = *om.model;
            // The script has the power 1.5 written in and omits the attenuation, which is 1, so it
            // must change together with the prepare calls. Kind 0 stands for Levine.
            const auto ref = scaling_test::runNumpy(
                "from scipy.spatial.distance import cdist\n"
                "F = np.array(" + scaling_test::pyMatrix(om.frequency) + ")\nR = np.array(" +
                scaling_test::pyMatrix(m.rowCoordinates) + ")\nC = np.array(" + scaling_test::pyMatrix(m.colCoordinates) +
                ")\nmr = np.array(" + pyVector(m.rowMultipliers) + ")\nmc = np.array(" + pyVector(m.colMultipliers) +
                ")\none = " + (oneMode ? "True" : "False") + "\nkind = " + std::to_string(type) + R"PY(
B = R if one else C
d = cdist(R, B, "minkowski", p=1.5)
E = np.outer(mr, mr if one else mc) / np.exp(d) if kind == 0 else d
zero = np.abs(F) < 2.220446049250313e-16
err = np.where(zero, np.abs(E), (F - E) ** 2 / np.where(zero, 1, np.abs(E)))
if one:
    err = np.tril(err, -1)
emit("chi", [err.sum()])
)PY");
            const double chi = ref.at("chi")[0];
            EXPECT_NEAR(r.finalError, chi, 1e-9 * chi) << oneMode << " " << type;
        }
}

TEST(ScmOptimization, PlantedLevineModelIsFitted)
{
    // Frequencies expected by a two-mode Levine model of known points.
    const double rows[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 1}, {1, 2}, {2, 2}};
    const double cols[5][2] = {{0.5, 0.5}, {1.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1, 1}};
    std::vector<double> cells;
    // Each cell is 20 / exp(distance), rounded: from (0, 0) to (0.5, 0.5) the distance is 0.707,
    // and 9.86 becomes 10.
    for (const auto& r : rows)
        for (const auto& c : cols) cells.push_back(std::round(20 * std::exp(-std::hypot(r[0] - c[0], r[1] - c[1]))));
    OptimizationModel om(Levine);
    prepare(om, frequencyGraph(6, 5, cells, false), 2, 1, 2, 20);
    CRandomInit::RandomReseed(7);
    const OptimizationResult r = om.run();
    // Only a falling error is asked for. The fitted points cannot be compared with the planted
    // ones directly, since shifting or rotating a map leaves its Euclidean distances unchanged.
    EXPECT_GT(r.iterations, 0u);
    EXPECT_LT(r.finalError, r.initialError);
}

// ---- statistics -------------------------------------------------------------------------

TEST(ScmStatistics, DegreesOfFreedom)
{
    // The degrees of freedom are cells less nodes. Four nodes in one mode have 6 pairs, so 6 - 4 =
    // 2; two nodes have a single pair, so 1 - 2 = -1. A 2 x 3 table has 6 cells and 5 nodes, which
    // leaves 1.
    struct Case {
        int rows, cols;
        bool oneMode;
        double dof;
    };
    for (const Case& c : std::vector<Case>{{4, 4, true, 2}, {3, 3, true, 0}, {2, 2, true, -1}, {2, 3, false, 1}}) {
        std::vector<double> cells(static_cast<std::size_t>(c.rows * c.cols), 2.0);
        Frequency f;
        f.set(frequencyGraph(c.rows, c.cols, cells, c.oneMode), false, false);
        LevineFrequencyModel model(f);
        model.resize(2);
        std::fill(model.rowMultipliers.begin(), model.rowMultipliers.end(), 1.0);
        std::fill(model.colMultipliers.begin(), model.colMultipliers.end(), 1.0);
        for (int i = 0; i < c.rows; ++i) model.rowCoordinates(i, 0) = i;
        for (int j = 0; j < c.cols; ++j) model.colCoordinates(j, 1) = j;
        const FitStatistics s = computeStatistics(f, model, false);
        EXPECT_EQ(s.degreesOfFreedom, c.dof) << c.rows << "x" << c.cols;
        // A finite z-score is expected exactly when degrees of freedom remain; the cases with 0
        // and -1 must give a non-finite one.
        EXPECT_EQ(std::isfinite(s.zScore), c.dof > 0) << c.rows;
    }
}

TEST(ScmStatistics, ChiSquareAndDispersionMatchScipy)
{
    std::mt19937 rng(123);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> count(0, 4);
    for (bool oneMode : {false, true})
        for (bool ignore : {false, true}) {
            // Both shapes give six distances, 4 * 3 / 2 pairs or 2 * 3 cells, so the median is the
            // mean of the middle two.
            const int m = oneMode ? 4 : 2, n = oneMode ? 4 : 3;
            std::vector<double> cells;
            for (int i = 0; i < m * n; ++i) cells.push_back(count(rng));
            Frequency f;
            f.set(frequencyGraph(m, n, cells, oneMode), ignore, false);
            LevineFrequencyModel model(f);
            model.minkowskiPower = 3;
            model.attenuation = 0.5;
            model.resize(2);
            for (int i = 0; i < m; ++i)
                for (int k = 0; k < 2; ++k) model.rowCoordinates(i, k) = u(rng);
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < 2; ++k) model.colCoordinates(j, k) = u(rng);
            for (double& v : model.rowMultipliers) v = 2 + u(rng);
            for (double& v : model.colMultipliers) v = 2 + u(rng);
            // The parameters were written directly and recomputeCache was not called, so the
            // statistics must follow the current parameters without that help.
            const FitStatistics s = computeStatistics(f, model, ignore);
            EXPECT_EQ(s.minkowskiPower, 3.0);
            EXPECT_EQ(s.attenuation, 0.5);
            const auto ref = scaling_test::runNumpy(
                "from scipy.spatial.distance import cdist, pdist\n"
                "F = np.array(" + scaling_test::pyMatrix(f) + ")\nR = np.array(" +
                scaling_test::pyMatrix(model.rowCoordinates) + ")\nC = np.array(" +
                scaling_test::pyMatrix(model.colCoordinates) + ")\nmr = np.array(" + pyVector(model.rowMultipliers) +
                ")\nmc = np.array(" + pyVector(model.colMultipliers) + ")\none = " + (oneMode ? "True" : "False") +
                "\nignore = " + (ignore ? "True" : "False") + R"PY(
B = R if one else C
E = np.outer(mr, mr if one else mc) / np.exp(cdist(R, B, "minkowski", p=3) ** 0.5)
zero = np.abs(F) < 2.220446049250313e-16
err = np.where(zero, 0 if ignore else np.abs(E), (F - E) ** 2 / np.abs(E))
if one:
    err = np.tril(err, -1)
dist = pdist(R, "minkowski", p=3) if one else cdist(R, C, "minkowski", p=3).ravel()
emit("chi", [err.sum()])
emit("count", [len(dist)])
emit("median", [np.median(dist)])
)PY");
            EXPECT_NEAR(s.chiSquare, ref.at("chi")[0], 1e-9 * ref.at("chi")[0]) << oneMode << ignore;
            EXPECT_EQ(ref.at("count")[0], 6.0);
            // Dispersion is the median of the plain Minkowski distances; the attenuation of 0.5
            // enters the expected values only. Cells with an observed zero keep their distance
            // here even when the chi-square ignores them.
            EXPECT_NEAR(s.dispersion, ref.at("median")[0], 1e-12) << oneMode << ignore;
        }
}

TEST(ScmStatistics, ZScoreFollowsTheNormalQuantiles)
{
    // A 2 x 42 two-mode map has 40 degrees of freedom; with every expected
    // value 1, one cell of 1 + sqrt(x) gives a chi-square of x.
    const auto ref = scaling_test::runNumpy(R"PY(
from scipy.stats import chi2, norm
q = [0.1, 0.5, 0.9]
emit("chi", [chi2.ppf(v, 40) for v in q])
emit("z", [norm.ppf(v) for v in q])
)PY");
    std::vector<double> cells(84, 1.0);
    Frequency f;
    f.set(frequencyGraph(2, 42, cells, false), false, false);
    LevineFrequencyModel model(f);
    model.resize(2);
    std::fill(model.rowMultipliers.begin(), model.rowMultipliers.end(), 1.0);
    std::fill(model.colMultipliers.begin(), model.colMultipliers.end(), 1.0);
    for (std::size_t k = 0; k < 3; ++k) {
        // For the quantile 0.5 the chi-square is about 39.3, so the cell becomes 1 + 6.27 = 7.27
        // and its error, 6.27^2 / 1, gives 39.3 back. The other 83 cells match their expected 1
        // and add nothing.
        f(0, 0) = 1 + std::sqrt(ref.at("chi")[k]);
        const FitStatistics s = computeStatistics(f, model, false);
        EXPECT_EQ(s.degreesOfFreedom, 40.0);
        EXPECT_NEAR(s.chiSquare, ref.at("chi")[k], 1e-9);
        // The tolerance is far wider than for the chi-square, so an approximation of the normal
        // quantile is accepted.
        EXPECT_NEAR(s.zScore, ref.at("z")[k], 0.01) << k;
    }
}

// A single node in one mode forms no pairs, so there is no distance to take a median of, and
// computeStatistics throws instead of returning a dispersion.
TEST(ScmStatistics, OneNodeHasNoDispersion)
{
    Frequency f;
    f.set(frequencyGraph(1, 1, {0}, true), false, false);
    LevineFrequencyModel model(f);
    model.resize(2);
    try {
        computeStatistics(f, model, false);
        // Reached only if the call returns normally, which would otherwise let the test pass
        // without checking the message.
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Cannot compute median on empty sequence.");
    }
}

}  // namespace
