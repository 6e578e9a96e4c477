// Scaling by point-wise Newton-Raphson steps. Expected values come from the
// stress formulas evaluated independently in NumPy, from hand-worked layouts
// (a 3-4-5 triangle) and from finite differences of the stress.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/random_init.h"
#include "kelvra/scaling/mds_newton_raphson.h"
#include "scaling_test_support.h"

namespace {

using scaling_test::captureStdout;
using scaling_test::graphFromTable;
using scaling_test::SparseFloat;
using Solver = MDS_NewtonRaphson<float>;
using Config = Solver::Configuration;

// Every inner vector must hold at least two values, since entries 0 and 1 are read without a
// check. The result has one row per point, with x in column 0 and y in column 1.
Config configuration(const std::vector<std::vector<float>>& xy)
{
    Config c(static_cast<int>(xy.size()), 2);
    for (std::size_t i = 0; i < xy.size(); ++i) {
        c(static_cast<int>(i), 0) = xy[i][0];
        c(static_cast<int>(i), 1) = xy[i][1];
    }
    return c;
}

// The shapes are compared first so that indexing `b` with the bounds of `a` stays in range. Cells
// must be exactly equal, and a NaN makes the result false even against itself.
bool sameCells(const Config& a, const Config& b)
{
    if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
    for (int i = 0; i < a.rows(); ++i)
        for (int k = 0; k < a.cols(); ++k)
            if (a(i, k) != b(i, k)) return false;
    return true;
}

// Euclidean distances of the points as a symmetric dissimilarity graph.
SparseFloat distancesOf(const std::vector<std::vector<float>>& xy)
{
    // Both (i, j) and (j, i) are filled, because the graph is built as directed and the solver
    // demands a matching reverse edge. Zero distances, such as the diagonal, are not stored as
    // edges.
    const int n = static_cast<int>(xy.size());
    std::vector<double> cells(static_cast<std::size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            cells[static_cast<std::size_t>(i * n + j)] =
                std::hypot(xy[static_cast<std::size_t>(i)][0] - xy[static_cast<std::size_t>(j)][0],
                           xy[static_cast<std::size_t>(i)][1] - xy[static_cast<std::size_t>(j)][1]);
    return graphFromTable(n, n, cells);
}

// Converting the first operand makes the subtraction run in double, so the check adds no float
// rounding of its own.
double layoutDistance(const Config& x, int i, int j)
{
    return std::hypot(static_cast<double>(x(i, 0)) - x(j, 0), static_cast<double>(x(i, 1)) - x(j, 1));
}

// Later tests lean on these values where they leave a field alone. StoppingRules, for instance,
// expects a single line of output, which needs `verbose` to be off.
TEST(MdsNewtonRaphson, DefaultsAreTheDocumentedOnes)
{
    Solver s;
    EXPECT_EQ(s.numPoints, 0);
    EXPECT_TRUE(s.shuffle);
    EXPECT_FLOAT_EQ(s.tolerance, 0.01f);
    EXPECT_EQ(s.maxIterations, 500);
    EXPECT_FALSE(s.verbose);
}

// A directed graph must be square and hold an equal reverse for its edges, while an undirected one
// is accepted without comparing values. A refused graph must leave the solver as it was, with no
// points and no matrix.
TEST(MdsNewtonRaphson, SymmetryCheckOfTheDissimilarities)
{
    struct Case {
        const char* name;
        SparseFloat graph;
        bool accepted;
    };
    // The 0 at (2, 1) is not stored, so edge (1, 2) with value 3 has no reverse at all. In the
    // next graph the reverse exists but holds 3.5.
    SparseFloat missingReverse = graphFromTable(3, 3, {0, 1, 2, 1, 0, 3, 2, 0, 0});
    SparseFloat differentReverse = graphFromTable(3, 3, {0, 1, 2, 1, 0, 3, 2, 3.5, 0});
    SparseFloat notSquare = graphFromTable(2, 3, {0, 1, 2, 1, 0, 3});
    SparseFloat undirectedAnyValues = graphFromTable(3, 3, {0, 1, 2, 5, 0, 3, 7, 9, 0}, true);
    SparseFloat symmetric = graphFromTable(3, 3, {0, 1, 2, 1, 0, 3, 2, 3, 0});
    const std::vector<Case> cases = {{"edge without reverse", missingReverse, false},
                                     {"reverse of another value", differentReverse, false},
                                     {"not square", notSquare, false},
                                     {"undirected, values not inspected", undirectedAnyValues, true},
                                     {"directed symmetric", symmetric, true}};
    for (const Case& c : cases) {
        Solver s;
        if (c.accepted) {
            ASSERT_NO_THROW(s.setDissimilarities(c.graph)) << c.name;
            EXPECT_EQ(s.numPoints, 3) << c.name;
            EXPECT_EQ(s.dissimilarities.rows(), 3) << c.name;
            // Both accepted tables have 3 at (1, 2), so this also shows that the weights reach the
            // solver's dense matrix.
            EXPECT_FLOAT_EQ(s.dissimilarities(1, 2), c.graph.isEdge(1, 2) ? 3.0f : 0.0f) << c.name;
        } else {
            // Reaching ADD_FAILURE means nothing was thrown. The state checks after the catch
            // block run either way.
            try {
                s.setDissimilarities(c.graph);
                ADD_FAILURE() << c.name << ": accepted";
            } catch (const kvr_exception& e) {
                EXPECT_STREQ(e.what(), "D must be symmetric") << c.name;
            }
            EXPECT_EQ(s.numPoints, 0) << c.name;
            EXPECT_EQ(s.dissimilarities.rows(), 0) << c.name;
        }
    }
}

// The number of points to place comes from the dissimilarities, so without them the call has to
// throw.
TEST(MdsNewtonRaphson, RandomStartNeedsDissimilarities)
{
    Solver s;
    try {
        s.setRandomStartingPoint();
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Delta must be set before the random starting point.");
    }
}

TEST(MdsNewtonRaphson, RandomStartIsOnUnitSquareCornersAndRepeatsAfterReseed)
{
    const SparseFloat d = distancesOf({{0, 0}, {1, 0}, {3, 1}, {2, 5}, {4, 4}, {1, 2}, {0, 3}, {5, 0}});
    Solver a, b;
    a.setDissimilarities(d);
    b.setDissimilarities(d);
    // Both solvers draw from one shared generator, so it is reseeded before each start. Without
    // the second reseed, `b` would continue with the draws that follow those of `a`.
    CRandomInit::RandomReseed(5);
    a.setRandomStartingPoint();
    CRandomInit::RandomReseed(5);
    b.setRandomStartingPoint();
    ASSERT_EQ(a.startingPoint.rows(), 8);
    ASSERT_EQ(a.startingPoint.cols(), 2);
    bool sawZero = false, sawOne = false;
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 2; ++k) {
            const float v = a.startingPoint(i, k);
            EXPECT_TRUE(v == 0.0f || v == 1.0f) << v;
            sawZero |= v == 0.0f;
            sawOne |= v == 1.0f;
        }
    EXPECT_TRUE(sawZero && sawOne);
    EXPECT_TRUE(sameCells(a.startingPoint, b.startingPoint));
    // Row by row, x then y, each 1 exactly when the shared draw is below 0.5.
    CRandomInit::RandomReseed(5);
    // This replays the stream, so the loop order must match the order in which the solver draws.
    // Coordinate k of point i is draw 2 * i + k counted from 0, which makes x of point 3 draw 6.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 2; ++k) EXPECT_EQ(a.startingPoint(i, k), CRandomInit::Rand() < 0.5 ? 1.0f : 0.0f);
}

// In all three cases the run ends with the points exactly at the start. With all dissimilarities
// zero nothing moves and the distance is 0. With a limit of 1 the run ends before a step is taken.
// The distance reported before any step is 1, which already satisfies a tolerance of 2.
TEST(MdsNewtonRaphson, StoppingRules)
{
    const SparseFloat triangle = distancesOf({{0, 0}, {3, 0}, {0, 4}});
    // Zero cells are not stored, so this graph has three nodes and no edges, and the solver has to
    // read the absent edges as zeros.
    const SparseFloat zeros = graphFromTable(3, 3, std::vector<double>(9, 0.0));
    const Config start = configuration({{0, 0}, {1, 0}, {0, 1}});
    struct Case {
        const char* name;
        const SparseFloat* graph;
        int maxIterations;
        float tolerance;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"all zero", &zeros, 500, 0.01f, "distance (0) satisfies the norm tolerance -> terminating\n"},
        {"one iteration", &triangle, 1, 0.01f, "number of iterations (1) has reached the maximum -> terminating\n"},
        {"tolerance above one", &triangle, 500, 2.0f, "distance (1) satisfies the norm tolerance -> terminating\n"},
    };
    for (const Case& c : cases) {
        Solver s;
        s.shuffle = false;
        s.maxIterations = c.maxIterations;
        s.tolerance = c.tolerance;
        s.setDissimilarities(*c.graph);
        s.startingPoint = start;
        // The whole output is compared, so a single extra line fails the case.
        EXPECT_EQ(captureStdout([&] { s.run(); }), c.expected) << c.name;
        EXPECT_TRUE(sameCells(s.points, start)) << c.name;
    }
}

// The limit is tested before an iteration prints its report. With a maximum of 3, two iterations
// report five lines each and the third prints just the stop message, which gives 2 * 5 + 1 = 11
// lines.
TEST(MdsNewtonRaphson, VerbosePrintsFiveLinesPerIteration)
{
    Solver s;
    s.shuffle = false;
    s.verbose = true;
    s.maxIterations = 3;
    s.setDissimilarities(distancesOf({{0, 0}, {3, 0}, {0, 4}}));
    s.startingPoint = configuration({{0, 0}, {1, 0}, {0, 1}});
    const std::string out = captureStdout([&] { s.run(); });
    std::istringstream lines(out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // The checks below index up to got[10], so the test must stop here if the count is wrong.
    ASSERT_EQ(got.size(), 11u) << out;
    const char* prefixes[] = {"------------------------", "iter         = ", "stress       = ", "|X[n]-X[n+1]|= ",
                              "|gradient|   = "};
    for (int it = 0; it < 2; ++it)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(got[static_cast<std::size_t>(it * 5 + k)].rfind(prefixes[k], 0), 0u) << got[it * 5 + k];
    EXPECT_EQ(got[0], "------------------------");
    EXPECT_EQ(got[1], "iter         = 1");
    // No step has been measured at the first report, so the distance still has its initial value
    // of 1.
    EXPECT_EQ(got[3], "|X[n]-X[n+1]|= 1");
    EXPECT_EQ(got[6], "iter         = 2");
    // The first stress is that of the start: (1-3)^2/9 + (1-4)^2/16 + (sqrt 2-5)^2/25 over 3 pairs.
    const double firstStress = (4.0 / 9 + 9.0 / 16 + std::pow(std::sqrt(2.0) - 5, 2) / 25) / 3;
    // The label before the number is 15 characters long, which is where the substring starts.
    EXPECT_NEAR(std::stod(got[2].substr(15)), firstStress, 1e-4);
    EXPECT_EQ(got[10], "number of iterations (3) has reached the maximum -> terminating");
}

// Equal seeds must give equal layouts, with or without shuffling of the points.
TEST(MdsNewtonRaphson, RunsRepeat)
{
    const SparseFloat d = distancesOf({{0, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 3}, {4, 2}});
    for (bool shuffle : {false, true}) {
        Solver a, b;
        for (Solver* s : {&a, &b}) {
            s->shuffle = shuffle;
            s->maxIterations = 20;
            s->tolerance = 1e-6f;
            s->setDissimilarities(d);
            // The reseed has to be inside the loop and before the random start, so that the start
            // and any draws made during the run come from the same stream for both solvers.
            CRandomInit::RandomReseed(11);
            s->setRandomStartingPoint();
            captureStdout([&] { s->run(); });
        }
        EXPECT_TRUE(sameCells(a.points, b.points)) << "shuffle " << shuffle;
        // Two runs that never moved would also be equal, so this makes sure that the comparison
        // above covers real steps.
        EXPECT_FALSE(sameCells(a.points, a.startingPoint)) << "shuffle " << shuffle;
    }
}

// Each formula of the solver is checked on its own at one random layout of seven points, without
// calling run(). The layout is no minimum, so gradients and steps are not trivially zero.
TEST(MdsNewtonRaphson, BuildingBlocksMatchNumpy)
{
    const int n = 7;
    std::mt19937 rng(20261217);
    // The lower bound keeps the off-diagonal dissimilarities away from zero, since the reference
    // formulas divide by their squares.
    std::uniform_real_distribution<double> value(0.5, 4.0);
    std::vector<double> cells(static_cast<std::size_t>(n * n), 0.0);
    // Just the pairs below the diagonal are drawn, and each value goes to both cells. It is
    // rounded to float first, so the mirrored cells are identical and survive storage in the graph
    // unchanged.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            cells[static_cast<std::size_t>(i * n + j)] = cells[static_cast<std::size_t>(j * n + i)] =
                static_cast<float>(value(rng));
    Solver s;
    s.setDissimilarities(graphFromTable(n, n, cells));
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    Config x(n, 2), y(n, 2);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 2; ++k) {
            x(i, k) = coordinate(rng);
            y(i, k) = coordinate(rng);
        }
    // The script gets the solver's own float values printed with 17 significant digits, so both
    // sides work on identical inputs and differ only in their arithmetic.
    const auto ref = scaling_test::runNumpy(
        "D = np.array(" + scaling_test::pyMatrix(s.dissimilarities) + ")\n" + "X = np.array(" +
        scaling_test::pyMatrix(x) + ")\n" + "Y = np.array(" + scaling_test::pyMatrix(y) + ")\n" + R"PY(
n = len(D)
def dist(X, i, j): return np.sqrt(((X[i] - X[j]) ** 2).sum())
def raw(X): return sum((dist(X, i, j) - D[i, j]) ** 2 / D[i, j] ** 2 for i in range(n) for j in range(i) if D[i, j] != 0)
def partial(X, i, k):
    return 2 * sum((X[i, k] - X[j, k]) * (dist(X, i, j) - D[i, j]) / (dist(X, i, j) * D[i, j] ** 2) for j in range(n) if j != i)
def dp(X, i, k, l):
    Q = lambda j: D[i, j] ** 2 * dist(X, i, j) ** 3
    if k == l:
        A = sum(1 / D[i, j] ** 2 for j in range(n) if j != i)
        B = sum((dist(X, i, j) ** 2 - (X[i, k] - X[j, k]) ** 2) / Q(j) for j in range(n) if j != i)
        return 2 * (A - B)
    return 2 * sum((X[i, l] - X[j, l]) * (X[i, k] - X[j, k]) / Q(j) for j in range(n) if j != i)
emit("stress", raw(X) / (n * (n - 1) // 2))
emit("partial", [partial(X, i, k) for i in range(n) for k in range(2)])
emit("dp", [dp(X, i, k, l) for i in range(n) for (k, l) in ((0, 0), (0, 1), (1, 0), (1, 1))])
g = [partial(X, 3, 0), partial(X, 3, 1)]
h00, h01, h11 = dp(X, 3, 0, 0), dp(X, 3, 0, 1), dp(X, 3, 1, 1)
det = h00 * h11 - h01 ** 2
U = X.copy()
U[3, 0] -= (h11 * g[0] - h01 * g[1]) / det
U[3, 1] -= (h00 * g[1] - h01 * g[0]) / det
emit("update", U)
emit("gradnorm", np.mean(np.abs([[partial(X, i, k) for k in range(2)] for i in range(n)])))
emit("norm2", np.mean(np.abs(X - Y)))
emit("norm1", np.mean(np.abs(X)))
h = 1e-4
fd = []
for i in range(n):
    for k in range(2):
        P = X.copy(); P[i, k] += h
        M = X.copy(); M[i, k] -= h
        fd.append((raw(P) - raw(M)) / (2 * h))
emit("fd", fd)
)PY");
    using scaling_test::expectRelative;
    // `stress` is the mean over the 7 * 6 / 2 = 21 pairs, while the derivatives below belong to
    // the plain sum, without that division. expectRelative uses a scale of at least 0.01, so near
    // zero a tolerance of 1e-4 becomes an absolute limit of 1e-6.
    expectRelative(s.stress(x), ref.at("stress")[0], 1e-4, "stress");
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 2; ++k) {
            const double p = s.partial(x, i, k);
            expectRelative(p, ref.at("partial")[static_cast<std::size_t>(2 * i + k)], 1e-4, "partial");
            // The central difference needs only the stress itself, so an error made both in the
            // solver's derivative and in its NumPy counterpart would still show up here.
            expectRelative(p, ref.at("fd")[static_cast<std::size_t>(2 * i + k)], 1e-2, "finite difference");
            // There are four second derivatives per point, in the order (0, 0), (0, 1), (1, 0),
            // (1, 1). Point 2 with k = 1 and l = 1 is at 8 + 2 + 1 = 11.
            for (int l = 0; l < 2; ++l)
                expectRelative(s.doublePartial(x, i, k, l), ref.at("dp")[static_cast<std::size_t>(4 * i + 2 * k + l)],
                               1e-4, "doublePartial");
        }
    float h00, h01, h11;
    // Point 2 owns entries 8 to 11 of the reference. Entry 10 is the mixed derivative again, equal
    // to entry 9 by symmetry, so three outputs describe the matrix.
    s.hessian(x, 2, h00, h01, h11);
    expectRelative(h00, ref.at("dp")[8], 1e-4, "h00");
    expectRelative(h01, ref.at("dp")[9], 1e-4, "h01");
    expectRelative(h11, ref.at("dp")[11], 1e-4, "h11");
    // update changes its argument in place, so it gets a copy; `x` is still needed for the norms
    // below.
    Config u(x);
    s.update(3, u);
    // Row 3 must have moved by the gradient multiplied by the inverse 2 x 2 Hessian. The other six
    // rows are compared as well, which shows that updating one point leaves the rest where they
    // were.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 2; ++k)
            expectRelative(u(i, k), ref.at("update")[static_cast<std::size_t>(2 * i + k)], 1e-4, "update");
    // All three norms are means of absolute values, here over 14 entries, and not Euclidean
    // lengths.
    expectRelative(s.gradientNorm(x), ref.at("gradnorm")[0], 1e-4, "gradientNorm");
    expectRelative(s.norm(x, y), ref.at("norm2")[0], 1e-4, "norm(A, B)");
    expectRelative(s.norm(x), ref.at("norm1")[0], 1e-4, "norm(A)");
}

// A 3-4-5 triangle fits in the plane without distortion, so the stress can fall to zero and the
// layout must reproduce all three distances.
TEST(MdsNewtonRaphson, TriangleIsLaidOutExactly)
{
    Solver s;
    s.shuffle = false;
    // The run stops once the points move little enough, and the default of 0.01 could end it
    // before the distances agree to 1e-3.
    s.tolerance = 1e-5f;
    s.setDissimilarities(distancesOf({{0, 0}, {3, 0}, {0, 4}}));
    s.startingPoint = configuration({{0, 0}, {1, 0}, {0, 1}});
    // run() prints its stop message even when `verbose` is off, so the output is captured and
    // dropped.
    captureStdout([&] { s.run(); });
    EXPECT_LT(s.stress(s.points), 1e-6f);
    // Stress depends on distances alone, so the layout may be shifted, turned or mirrored. That is
    // why distances are compared and not coordinates.
    EXPECT_NEAR(layoutDistance(s.points, 0, 1), 3.0, 1e-3);
    EXPECT_NEAR(layoutDistance(s.points, 0, 2), 4.0, 1e-3);
    EXPECT_NEAR(layoutDistance(s.points, 1, 2), 5.0, 1e-3);
}

// The test asks for a vanishing gradient and not for zero stress, so a local minimum is accepted
// too.
TEST(MdsNewtonRaphson, ConvergedLayoutIsStationary)
{
    Solver s;
    s.shuffle = false;
    s.tolerance = 1e-5f;
    s.setDissimilarities(distancesOf({{0, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 3}}));
    // Points 0 and 4 start at the same place. Their distance of 0 is a divisor in the derivative
    // formulas, so the solver has to get past it without producing NaN.
    s.startingPoint = configuration({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    captureStdout([&] { s.run(); });
    // The gradient is estimated from the stress alone, independently of the solver's own
    // derivatives. It uses the plain sum over the 10 pairs, so it is ten times the gradient of the
    // averaged stress.
    const auto ref = scaling_test::runNumpy("D = np.array(" + scaling_test::pyMatrix(s.dissimilarities) +
                                            ")\nX = np.array(" + scaling_test::pyMatrix(s.points) + ")\n" + R"PY(
n = len(D)
def raw(X):
    return sum((np.sqrt(((X[i] - X[j]) ** 2).sum()) - D[i, j]) ** 2 / D[i, j] ** 2 for i in range(n) for j in range(i))
h = 1e-4
g = []
for i in range(n):
    for k in range(2):
        P = X.copy(); P[i, k] += h
        M = X.copy(); M[i, k] -= h
        g.append((raw(P) - raw(M)) / (2 * h))
emit("fd", g)
)PY");
    // Five points with two coordinates give ten values. Without this check an empty list would
    // pass the loop below.
    ASSERT_EQ(ref.at("fd").size(), 10u);
    // A NaN also fails here, because its comparison with the limit is false.
    for (double g : ref.at("fd")) EXPECT_LT(std::fabs(g), 1e-3);
}

}  // namespace
