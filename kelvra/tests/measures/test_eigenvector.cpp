// Eigenvector-family centralities, PageRank, the alpha family and
// information centrality: hand-worked small graphs, reference values from
// NetworkX/NumPy computed at test time, concurrent runs, and the facade.

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/eigenvector.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/measures/pagerank.h"
#include "kelvra/model/network.h"
#include "kelvra/random_init.h"
#include "test_support/python_runner.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
namespace gm = kvr::graphmeasures;
namespace ev = kvr::graphmeasures::eigenvector;

// One matrix entry: row a, column b, value w. The brace lists below depend on this field order, so
// {0, 1, 5} is a link from node 0 to node 1 with value 5.
struct Edge {
    int a, b;
    float w;
};

// Builds an n x n graph on nodes 0 .. n - 1. The symmetric flag only declares a property, so for
// an undirected graph the loop also writes the mirrored entry itself. Callers list each undirected
// edge once, and the flag and the stored values then agree.
SF makeGraph(int n, const std::vector<Edge>& edges, bool undirected, bool selfLoops = false)
{
    SF g(n, n);
    g.matrixProperties.symmetric = undirected;
    // Cases that list a link from a node to itself pass selfLoops as true, so that the diagonal is
    // declared to be in use.
    g.matrixProperties.diagonal = selfLoops;
    for (const Edge& e : edges) {
        g.setEdge(e.a, e.b, e.w);
        if (undirected) g.setEdge(e.b, e.a, e.w);
    }
    return g;
}

// Compares node by node with an absolute tolerance. The ASSERT inside this helper leaves only the
// helper, so a size mismatch marks the test as failed but the caller carries on with its next
// statement.
void expectNear(const std::vector<float>& actual, const std::vector<double>& expected, double tolerance,
                const std::string& what)
{
    // Has to come before the loop, which indexes expected by the positions of actual.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " node " << i;
}

// ---- eigenvector centrality on hand-worked graphs ---------------------------------------

TEST(EigenvectorCentrality, HandWorkedGraphs)
{
    // Values from the definition: the unit principal eigenvector, weighted by
    // each component's share of the nodes.
    struct Case {
        const char* name;
        SF graph;
        std::vector<double> expected;
        // Not simply the largest value: with two disjoint edges every value is about 0.354, yet
        // the expected scale is still 0.70710677. That number acts as a floor under the maximum.
        float scale;
    };
    // The star's principal eigenvalue is sqrt 3 with eigenvector (sqrt 3, 1, 1, 1). Its length is
    // sqrt 6, which gives sqrt 0.5 for the centre and 1 / sqrt 6 for a leaf. A path of three nodes
    // has eigenvector (1/2, sqrt 0.5, 1/2), so r serves for its middle node too.
    const double r = std::sqrt(0.5), leaf = 1.0 / std::sqrt(6.0);
    const Case cases[] = {
        {"4-star", makeGraph(4, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}}, true), {r, leaf, leaf, leaf}, 0.70710677f},
        {"two disjoint edges",
         makeGraph(4, {{0, 1, 1}, {2, 3, 1}}, true),
         {r / 2, r / 2, r / 2, r / 2},
         0.70710677f},
        {"no edges", makeGraph(3, {}, true), {0, 0, 0}, 0.70710677f},
        // Directed edges are symmetrised by maximum: an undirected edge of 5.
        {"directed pair", makeGraph(3, {{0, 1, 2}, {1, 0, 5}, {1, 2, 5}}, false), {0.5, r, 0.5}, 0.70710677f},
        // A path with an isolated node: the path's component holds 3 of 4 nodes.
        {"path and isolate",
         makeGraph(4, {{0, 1, 1}, {1, 2, 1}}, true),
         {0.75 * 0.5, 0.75 * r, 0.75 * 0.5, 0},
         0.70710677f},
    };
    for (const Case& c : cases) {
        std::vector<float> values;
        float scale = 0;
        ASSERT_TRUE(gm::eigenvectorCentrality(c.graph, values, scale)) << c.name;
        expectNear(values, c.expected, 1e-5, c.name);
        EXPECT_NEAR(scale, c.scale, 1e-6) << c.name;
        // An eigenvector is fixed only up to its sign, so a solver may arrive at the negated one.
        // The measure has to hand back the non-negative form.
        for (float v : values) EXPECT_GE(v, 0.0f) << c.name;
    }
}

// The outputs start at 7 and 3, values that no call here should write, so the last two checks show
// that a refused call leaves both the vector and the scale as they were.
TEST(EigenvectorCentrality, RefusedShapes)
{
    std::vector<float> values{7};
    float scale = 3;
    EXPECT_FALSE(gm::eigenvectorCentrality(makeGraph(1, {}, true), values, scale));
    // Rows are agents and columns are knowledge, but the matrix is deliberately 3 x 3. A test for
    // squareness alone would let it through; the refusal has to come from the differing node sets.
    SF bimodal(
        kvr::GraphID(kvr::NodeSetID(kvr::Agent, kvr::string_lowercase("a")),
                     kvr::NodeSetID(kvr::Knowledge, kvr::string_lowercase("k")), kvr::string_lowercase("g")),
        3, 3);
    bimodal.setEdge(0, 1, 1);
    EXPECT_FALSE(gm::eigenvectorCentrality(bimodal, values, scale));
    EXPECT_FALSE(gm::pageRankCentrality(bimodal, 0.85, values));
    EXPECT_FALSE(gm::pageRankCentrality(makeGraph(1, {}, false), 0.85, values));
    EXPECT_EQ(values, std::vector<float>{7});
    EXPECT_EQ(scale, 3);
}

TEST(EigenvectorCentrality, CentralizationAndWeightedJaccard)
{
    const SF g = makeGraph(4, {}, true);
    float value = 0;
    // The graph has 4 nodes but only three values are passed. The divisor follows the number of
    // values, 3 - 2 = 1; the node count would give 4 - 2 = 2 and a result of 1.
    ASSERT_TRUE(gm::eigenvectorCentralization(g, {1, 0, 0}, value));
    EXPECT_FLOAT_EQ(value, 2.0f);  // (0 + 1 + 1) / (3 - 2)
    // With two values the divisor n - 2 would be zero, so the call must report failure instead of
    // dividing.
    EXPECT_FALSE(gm::eigenvectorCentralization(g, {1, 0}, value));

    // Rows {1: 2, 2: 1} and {1: 1, 3: 1}: min 1 over 2 + 1 + 1.
    SF rows(4, 4);
    rows.setEdge(0, 1, 2);
    rows.setEdge(0, 2, 1);
    rows.setEdge(3, 1, 1);
    rows.setEdge(3, 3, 1);
    EXPECT_DOUBLE_EQ(ev::weightedJaccard(rows, 0, 3), 0.25);
    // A row compared with itself has equal sums of minima and maxima, here 3 / 3.
    EXPECT_DOUBLE_EQ(ev::weightedJaccard(rows, 0, 0), 1.0);
    // Rows 1 and 2 are both empty, which would be 0 / 0. The result is defined as 0, and the
    // reference script uses the same convention when its denominator is 0.
    EXPECT_DOUBLE_EQ(ev::weightedJaccard(rows, 1, 2), 0.0);
}

TEST(EigenvectorCentrality, ContributionRefusesNegativeEdges)
{
    std::vector<float> values;
    float scale = 0;
    EXPECT_FALSE(gm::contributionCentrality(makeGraph(3, {{0, 1, 1}, {1, 2, -1}}, true), values, scale));
    // A triangle: the weighted Jaccard of any two corners is 1/3, so W = 2/3
    // everywhere.
    ASSERT_TRUE(
        gm::contributionCentrality(makeGraph(3, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}}, true), values, scale));
    // Multiplying every edge by the same 2/3 changes the eigenvalue but not the eigenvector. The
    // three corners are alike, so each gets 1 / sqrt 3 of a unit vector.
    expectNear(values, {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}, 1e-5, "triangle");
}

// Solves one symmetric matrix in three ways and takes the Lanczos result as the yardstick. The
// power iteration works on a shifted input, and the dense solver gets its matrix from that same
// input.
TEST(EigenvectorSolver, PowerIterationAndDenseFallbackAgreeWithLanczos)
{
    // A weighted path 0 - 1 - 2 - 3 with a triangle 1 2 4.
    SD g(5, 5);
    g.matrixProperties.symmetric = true;
    const int edges[][2] = {{0, 1}, {1, 2}, {2, 3}, {1, 4}, {2, 4}};
    for (const auto& e : edges) {
        // The value depends on the first endpoint: 1 for 0 - 1, 2 for 1 - 2 and 1 - 4, 3 for 2 - 3
        // and 2 - 4. Both directions must get the same number, because the graph is declared
        // symmetric.
        g.setEdge(e[0], e[1], 1.0 + e[0]);
        g.setEdge(e[1], e[0], 1.0 + e[0]);
    }
    ev::SolverResult<double> lanczos, power, dense;
    ASSERT_TRUE(ev::lanczosSolver(g, lanczos));
    ev::SolverInput<SD, double> input(g);
    // Adding 1 to the diagonal raises every eigenvalue by 1 and leaves the eigenvectors alone.
    // Power iteration converges on the eigenvalue of largest magnitude, and the shift moves
    // negative ones away from that role: 3 and -3 would tie, while 4 and -2 do not.
    input.incrementDiagonal(1.0);
    ASSERT_TRUE(ev::powerMethodSolver(input, power));
    // The solver reports the eigenvalue of the shifted matrix, so the shift has to come off before
    // it can be compared with that of g.
    EXPECT_NEAR(power.eigenvalue - input.shift(), lanczos.eigenvalue, 1e-5);
    ev::DenseGraph matrix;
    ASSERT_TRUE(input.getDenseA(matrix));
    ASSERT_TRUE(ev::jacobiMethodSolver(matrix, dense));
    // No shift is subtracted here: the dense copy is expected to have the eigenvalues of g itself,
    // although it is taken from the input whose diagonal was raised.
    EXPECT_NEAR(dense.eigenvalue, lanczos.eigenvalue, 1e-9);
    for (int i = 0; i < 5; ++i) {
        // Absolute values are compared because each solver may return the vector with either sign.
        // The iterative result gets the looser tolerance, 1e-5 against 1e-9 for the dense one.
        EXPECT_NEAR(std::fabs(power.vector[i]), std::fabs(lanczos.vector[i]), 1e-5) << i;
        EXPECT_NEAR(std::fabs(dense.vector[i]), std::fabs(lanczos.vector[i]), 1e-9) << i;
    }
    // Row sums 2 4 6... the bound is the smaller of the largest row and column sums.
    EXPECT_GE(ev::eigenvalueUpperBound(g), lanczos.eigenvalue);
}

TEST(EigenvectorSolver, PowerIterationRepeatsExactlyWhateverTheGenerator)
{
    // A directed (non-symmetric) graph, where the chain goes to the power
    // iteration: two runs with the shared generator seeded differently give
    // the same bits, and the result is the principal eigenpair that Eigen's
    // dense decomposition finds.
    SD g(4, 4);
    g.matrixProperties.symmetric = false;
    // Each entry is {row, column, value}. The indices are stored as doubles only to share the
    // array with the value, hence the casts below.
    const double edges[][3] = {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}, {0, 2, 1}, {2, 3, 1}, {3, 0, 2}};
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(4, 4);
    for (const auto& e : edges) {
        g.setEdge(static_cast<int>(e[0]), static_cast<int>(e[1]), e[2]);
        // Fills the same matrix for Eigen, so that the reference does not pass through the sparse
        // graph class at all.
        a(static_cast<int>(e[0]), static_cast<int>(e[1])) = e[2];
    }
    ev::SolverResult<double> first, second;
    for (auto* result : {&first, &second}) {
        // The two runs start from different generator states. If the solver drew its start vector
        // from the shared generator, the exact comparisons after the loop would fail.
        CRandomInit::RandomReseed(result == &first ? 1 : 977);
        ev::SolverInput<SD, double> input(g);
        input.incrementDiagonal(1.0);
        ASSERT_TRUE(ev::powerMethodSolver(input, *result));
        // Checked apart from the return value, so that a run which merely used up its iterations
        // cannot count as agreement.
        ASSERT_TRUE(result->converged);
        // Taken off inside the loop, while this run's input still exists. Both results then hold
        // the eigenvalue of g, which the dense reference also gives.
        result->eigenvalue -= input.shift();
    }
    // Exact equality on doubles is intended: the runs must perform the same operations in the same
    // order, not just end up close together.
    EXPECT_EQ(first.vector, second.vector);
    EXPECT_EQ(first.eigenvalue, second.eigenvalue);
    EXPECT_EQ(first.iterations, second.iterations);

    Eigen::EigenSolver<Eigen::MatrixXd> dense(a);
    // EigenSolver returns complex eigenvalues in no particular order, so the principal one has to
    // be searched for. For a matrix without negative entries the spectral radius is itself an
    // eigenvalue, so the largest real part finds it.
    Eigen::Index best = 0;
    for (Eigen::Index i = 1; i < 4; ++i)
        if (dense.eigenvalues()[i].real() > dense.eigenvalues()[best].real()) best = i;
    EXPECT_NEAR(first.eigenvalue, dense.eigenvalues()[best].real(), 1e-4);
    const Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXd>(first.vector.data(), 4);
    // Tests a x = lambda x directly instead of comparing two vectors, which makes the check
    // independent of the sign either solver chose.
    EXPECT_LT((a * x - dense.eigenvalues()[best].real() * x).cwiseAbs().maxCoeff(), 1e-4);
}

// ---- PageRank and the alpha family on hand-worked graphs --------------------------------

TEST(PageRank, HandWorkedGraphs)
{
    std::vector<float> values;
    ASSERT_TRUE(gm::pageRankCentrality(makeGraph(3, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}}, false), 0.85, values));
    expectNear(values, {1 / 3.0, 1 / 3.0, 1 / 3.0}, 1e-6, "3-cycle");
    // Node 1 dangling: p0 = 0.075 + 0.425 p1 with p0 + p1 = 1, so p0 = 0.5 / 1.425.
    ASSERT_TRUE(gm::pageRankCentrality(makeGraph(2, {{0, 1, 1}}, false), 0.85, values));
    // Node 1 has no out-links, so its rank is spread evenly over both nodes: 0.85 / 2 = 0.425 to
    // each, plus 0.15 / 2 = 0.075 from the damping. The values are about 0.351 and 0.649.
    expectNear(values, {0.5 / 1.425, 1 - 0.5 / 1.425}, 1e-6, "single edge");
    // Two start values for a three-node graph must be rejected by the constructor. The extra
    // parentheses keep the commas of the template arguments from splitting the macro's arguments.
    EXPECT_THROW((gm::PageRankEigenSolverInput<SD, double>(SD(3, 3), std::vector<double>(2))), kvr_exception);
}

// The Google matrix written out densely and its fixed point solved as a
// linear system (one balance equation replaced by "values sum to 1"): an
// independent check of the power iteration on a weighted directed graph with
// dangling nodes, self-loops and a node whose only link is a self-loop.
std::vector<double> prkDenseSolution(const SF& g, double d)
{
    const int n = g.rows();
    Eigen::MatrixXd google = Eigen::MatrixXd::Zero(n, n);
    for (int i = 0; i < n; ++i) {
        // Out-weight of node i without its self-loop. A node whose only link is to itself
        // therefore ends up with 0 and is treated as dangling.
        double w = 0;
        for (int j = 0; j < n; ++j)
            if (j != i) w += g.getEdgeValue(i, j);
        for (int j = 0; j < n; ++j) {
            // Three cases: a link to another node gets its share of w, the diagonal gets 0 when
            // there are other links, and a dangling node gives 1/n to every node, itself included.
            // For links 1 and 3 plus a self-loop of 5, the shares are 0.25, 0.75 and 0.
            const double t = w > 0 && j != i ? g.getEdgeValue(i, j) / w : (w > 0 ? 0.0 : 1.0 / n);
            // Stored transposed, so column i tells where the rank of node i goes. Each column sums
            // to d + (1 - d) = 1.
            google(j, i) = d * t + (1 - d) / n;
        }
    }
    Eigen::MatrixXd system = google - Eigen::MatrixXd::Identity(n, n);
    system.row(n - 1).setOnes();
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(n);
    rhs(n - 1) = 1;
    const Eigen::VectorXd p = system.fullPivLu().solve(rhs);
    return std::vector<double>(p.data(), p.data() + n);
}

TEST(PageRank, AgreesWithTheDenseFixedPointAndRepeatsExactly)
{
    std::vector<Edge> edges;
    unsigned state = 12345;
    // The comma operator first advances the state and then returns a number from 0 to 999.
    // Unsigned overflow wraps by definition, so each run builds the same graph on every platform.
    // The low 16 bits are dropped because they repeat with short periods in such a generator.
    auto next = [&state] { return state = state * 1103515245u + 12345u, (state >> 16) % 1000u; };
    const int n = 40;
    for (int k = 0; k < 160; ++k) {
        const int a = static_cast<int>(next() % 34);  // nodes 34 .. 39 have no out-links
        // May equal a, which is how self-loops get into the graph; makeGraph is therefore called
        // with selfLoops true.
        const int b = static_cast<int>(next() % n);
        // The values run from 0.25 to 7.25. They are never zero, so each drawn link carries
        // weight.
        edges.push_back({a, b, 0.25f + static_cast<float>(next() % 8)});
    }
    edges.push_back({34, 34, 1.f});  // only a self-loop: dangling as well
    const SF g = makeGraph(n, edges, false, true);
    for (const double d : {0.85, 0.5}) {
        std::vector<float> first, second;
        ASSERT_TRUE(gm::pageRankCentrality(g, d, first));
        ASSERT_TRUE(gm::pageRankCentrality(g, d, second));
        EXPECT_EQ(first, second) << "damping " << d;
        const std::vector<double> expected = prkDenseSolution(g, d);
        // The loop below uses ASSERT-free indexing up to n, so the length of the result has to be
        // settled first.
        ASSERT_EQ(first.size(), expected.size());
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(first[i], expected[i], 1e-6 * expected[i]) << "damping " << d << " node " << i;
    }
    // Damping 1 is left to the general solver chain: a 3-cycle still gives
    // one third each.
    std::vector<float> cycle;
    ASSERT_TRUE(gm::pageRankCentrality(makeGraph(3, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}}, false), 1.0, cycle));
    expectNear(cycle, {1 / 3.0, 1 / 3.0, 1 / 3.0}, 1e-6, "3-cycle, damping 1");
}

TEST(AlphaCentrality, HandWorkedGraphs)
{
    const SF path = makeGraph(3, {{0, 1, 1}, {1, 2, 1}}, true);
    std::vector<float> values;
    // alpha 0 gives e back.
    ASSERT_TRUE(gm::alphaCentrality(path, 0.0, {3, -1, 2}, gm::AlphaCentralityOptions(), values));
    expectNear(values, {3, -1, 2}, 1e-7, "alpha 0");

    // Bonacich, beta 0.1: x1 = 0.1 x2 + 1, x2 = 0.2 x1 + 2, so x1 = 1.2 / 0.98.
    float scale = 0;
    // The iteration solves x = beta A x + A 1, where A 1 holds the row sums 1, 2, 1. The result is
    // then divided by its largest entry, which is returned as scale: x1 is about 1.224 and x2
    // about 2.245, so the ends become 0.545 and the middle 1.
    ASSERT_TRUE(gm::bonacichCentrality(path, 0.1, values, scale));
    const double x1 = 1.2 / 0.98, x2 = 0.2 * x1 + 2;
    expectNear(values, {x1 / x2, 1, x1 / x2}, 1e-6, "bonacich");
    EXPECT_NEAR(scale, x2, 1e-6);

    // Exponential rank with mu 0 on a binary graph iterates with 1/mu = 10.
    const SF star = makeGraph(4, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {1, 2, 1}}, false);
    std::vector<float> expected;
    // The direct call spells out the same iteration, with factor 10 and a zero vector in place of
    // e, to serve as the reference for the next call.
    ASSERT_TRUE(gm::alphaCentrality(star, 10.0, std::vector<double>(4, 0.0),
                                    gm::AlphaCentralityOptions(true, true, true), expected));
    ASSERT_TRUE(gm::exponentialRankCentrality(star, 0.0, values, scale));
    // The values come back unscaled and identical to the direct call. The scale is only reported
    // beside them, as their maximum.
    EXPECT_EQ(values, expected);
    EXPECT_FLOAT_EQ(scale, *std::max_element(expected.begin(), expected.end()));
}

TEST(AlphaCentrality, DivergentKatzStopsAndFails)
{
    // A ring of 2000 nodes with beta 1 doubles every update: the values
    // overflow after about a thousand updates, long before the cap of
    // n x 1000 updates (which would take minutes here).
    std::vector<Edge> ring;
    const int n = 2000;
    // The modulo closes the ring by linking node 1999 back to node 0. Every node then has two
    // neighbours, so the spectral radius is 2 and any beta of 0.5 or more is too large to
    // converge.
    for (int i = 0; i < n; ++i) ring.push_back({i, (i + 1) % n, 1});
    const SF g = makeGraph(n, ring, true);
    std::vector<float> values{1};
    float scale = -1;
    EXPECT_FALSE(gm::katzCentrality(g, 1.0, values, scale));
    EXPECT_FALSE(gm::bonacichCentrality(g, 1.0, values, scale));
    // Overflow is discovered only after many updates, yet the caller's vector and scale must still
    // hold what they held before both calls.
    EXPECT_EQ(values, std::vector<float>{1});
    EXPECT_EQ(scale, -1);
}

// Each refusal says why. The two pairs' matrix (their Laplacian plus ones:
// diagonal 2, 0 within a pair, 1 across) is singular by hand: (1, 1, -1, -1)
// is in its null space.
TEST(InformationCentrality, RefusalsSayWhy)
{
    struct Case {
        SF graph;
        std::string reason;
    };
    const std::vector<Case> cases{
        {makeGraph(1, {}, false), "information centrality needs at least two nodes"},
        {makeGraph(3, {}, false), "no node of the graph has a link"},
        {makeGraph(4, {{0, 1, 1}, {2, 3, 1}}, true),
         "its matrix is singular and has no inverse: the nodes with links form 2 components, and information "
         "centrality needs them connected"},
    };
    for (const Case& c : cases) {
        std::vector<float> values;
        float total = 0;
        std::string reason;
        EXPECT_FALSE(gm::informationCentrality(c.graph, values, total, &reason));
        // The whole text is compared, including the number of components, so a change of wording
        // in the measure has to be repeated in the cases above.
        EXPECT_EQ(reason, c.reason);
    }
}

// The spectral radius against numpy's eigenvalues: a directed graph, an
// undirected one (two components of radii 2 and sqrt 2), one whose self-loops
// count, and one with a negative value (found from every eigenvalue).
TEST(AlphaCentrality, RadiusMatchesNumpy)
{
    struct Case {
        const char* name;
        SF graph;
    };
    const std::vector<Case> cases{
        {"directed",
         makeGraph(5, {{0, 1, 1}, {1, 2, 2}, {2, 0, 1}, {2, 3, 1}, {3, 4, 0.5f}, {4, 2, 3}}, false)},
        {"undirected",
         makeGraph(7, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 0, 1}, {4, 5, 1}, {5, 6, 1}}, true)},
        {"loops", makeGraph(3, {{0, 0, 2}, {0, 1, 1}, {1, 2, 1}, {2, 0, 1}}, false, true)},
        {"negative", makeGraph(4, {{0, 1, 1}, {1, 2, -2}, {2, 3, 1}, {3, 0, 1}, {1, 3, 1}}, false)},
    };
    std::string script = "import numpy as np\n";
    for (const Case& c : cases) {
        const int n = c.graph.rows();
        script += "A = np.zeros((" + std::to_string(n) + ", " + std::to_string(n) + "))\n";
        for (int r = 0; r < n; ++r)
            for (auto it = c.graph.edgesBegin(r); it != c.graph.edgesEnd(r); ++it)
                script += "A[" + std::to_string(r) + ", " + std::to_string(it.alter()) +
                          "] = " + std::to_string(it.value()) + "\n";
        // Prints one line per case. The loop that reads the output walks the cases in the same
        // order, and that order is all that ties a number to its graph.
        script += "print(repr(max(abs(np.linalg.eigvals(A)))))\n";
    }
    const std::string printed = test_support::runPython(script);
    std::istringstream lines(printed);
    for (const Case& c : cases) {
        double expected = 0;
        lines >> expected;
        double radius = -1;
        ASSERT_TRUE(gm::alphaCentralityRadius(c.graph, radius)) << c.name;
        // The tolerance is relative to the radius, so larger radii are allowed a proportionally
        // larger difference.
        EXPECT_NEAR(radius, expected, 1e-4 * expected) << c.name;
    }
    // The ring that diverges at beta 1 (radius 1) says so.
    const SF ring = makeGraph(3, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}}, false);
    std::vector<float> values;
    float scale = 0;
    std::string reason;
    double radius = 0;
    ASSERT_TRUE(gm::alphaCentralityRadius(ring, radius));
    EXPECT_NEAR(radius, 1, 1e-6);
    // The iteration converges only for beta below 1 / radius, which is 1 for this ring, so 2 is
    // well past the limit.
    EXPECT_FALSE(gm::bonacichCentrality(ring, 2.0, values, scale, &reason));
    EXPECT_EQ(reason, "the iteration grew without bound");
}

TEST(InformationCentrality, ZeroRowSums)
{
    std::vector<float> values;
    float total = 0;
    EXPECT_FALSE(gm::informationCentrality(makeGraph(3, {}, false), values, total));
    // Node 2 has no out-weight: it is left out of the matrix and keeps 0.
    ASSERT_TRUE(
        gm::informationCentrality(makeGraph(3, {{0, 1, 1}, {1, 0, 1}, {0, 2, 1}}, false), values, total));
    // Row sums 2 and 1: B = [[3, 0], [0, 2]], C = diag(1/3, 1/2), and
    // K = (trace - 2 x first row sum)/n = (5/6 - 2/3)/3.
    const double K = (5.0 / 6 - 2.0 / 3) / 3;
    // K is 1/18, and its n counts all 3 nodes, including the one left out of the matrix. Node 0
    // gets 1 / (6/18 + 1/18) = 18/7, node 1 gets 1 / (9/18 + 1/18) = 1.8, and total is their sum.
    expectNear(values, {1 / (1.0 / 3 + K), 1 / (0.5 + K), 0}, 1e-5, "information");
    EXPECT_NEAR(total, values[0] + values[1], 1e-5);
}

// ---- reference values from NetworkX and NumPy --------------------------------------------

// Three fixtures: Zachary's karate club (binary), Les Misérables (weighted,
// nodes numbered in sorted name order) and a random directed graph. For
// each: "<name>.n" (nodes, directed flag), "<name>.edges" (u v w triples),
// and the reference values.
const char* kReferenceScript = R"PY(
import warnings
warnings.filterwarnings("ignore")
import networkx as nx
import numpy as np
from scipy.sparse.csgraph import connected_components

def emit(key, values):
    print(key, " ".join(repr(float(v)) for v in values))

def per_component(M):
    # Principal eigenvector of each component of the symmetric M, unit norm,
    # weighted by the component's share of the nodes; single nodes get 0.
    n = M.shape[0]
    count, labels = connected_components(M != 0, directed=False)
    out = np.zeros(n)
    for c in range(count):
        nodes = np.where(labels == c)[0]
        if len(nodes) < 2:
            continue
        w, v = np.linalg.eigh(M[np.ix_(nodes, nodes)])
        out[nodes] = np.abs(v[:, -1]) * len(nodes) / n
    return out

def sup(v):
    return v / np.max(np.abs(v))

K = nx.Graph()
K.add_nodes_from(range(34))
K.add_edges_from(nx.karate_club_graph().edges())
L0 = nx.les_miserables_graph()
index = {name: i for i, name in enumerate(sorted(L0.nodes()))}
L = nx.Graph()
L.add_nodes_from(range(len(index)))
for u, v, d in L0.edges(data=True):
    L.add_edge(index[u], index[v], weight=float(d["weight"]))
D = nx.gnp_random_graph(40, 0.1, seed=11, directed=True)

for name, G, w in (("karate", K, None), ("lesmis", L, "weight"), ("random", D, None)):
    n = G.number_of_nodes()
    emit(name + ".n", [n, 1 if G.is_directed() else 0])
    flat = []
    for u, v, d in G.edges(data=True):
        flat += [u, v, d.get("weight", 1.0) if w else 1.0]
    emit(name + ".edges", flat)
    A = nx.to_numpy_array(G, nodelist=range(n), weight=w)
    S = np.maximum(A, A.T)
    if G.is_directed():
        emit(name + ".eigenvector", per_component(S))
        emit(name + ".hub", per_component(A @ A.T))
        emit(name + ".authority", per_component(A.T @ A))
    else:
        ec = nx.eigenvector_centrality_numpy(G, weight=w)
        emit(name + ".eigenvector", [ec[i] for i in range(n)])
        emit(name + ".information", [n * v for v in
             (nx.information_centrality(G, weight=w)[i] for i in range(n))])
        if w is None:
            h, a = nx.hits(G, max_iter=100000, tol=1e-14)
            emit(name + ".hub", [h[i] for i in range(n)])
        else:
            emit(name + ".hub", per_component(A @ A.T))
    pr = nx.pagerank(G, alpha=0.85, weight=w, tol=1e-14, max_iter=100000)
    emit(name + ".pagerank", [pr[i] for i in range(n)])
    beta = 0.5 / np.max(np.abs(np.linalg.eigvals(A)))
    emit(name + ".beta", [beta])
    katz = nx.katz_centrality(G, alpha=beta, beta=1.0, normalized=False, weight=w, tol=1e-15, max_iter=100000)
    emit(name + ".katz", sup(np.array([katz[i] for i in range(n)]) - 1.0))
    emit(name + ".bonacich", sup(np.linalg.solve(np.eye(n) - beta * A, A @ np.ones(n))))
    # Contribution: edges of S weighted by 1 - weighted Jaccard of their ends.
    W = np.zeros((n, n))
    for i in range(n):
        for j in range(n):
            if i != j and S[i, j] != 0:
                num = np.minimum(S[i], S[j]).sum()
                den = np.maximum(S[i], S[j]).sum()
                W[i, j] = (1 - (num / den if den > 0 else 0)) * S[i, j]
    emit(name + ".contribution", per_component(W))
)PY";

// Shares one run of the Python script among all tests of the suite. SetUpTestSuite fills refs
// before the first of them, and the tests then only read from it through ref and fixture.
class NetworkXReference : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string output = test_support::runPython(kReferenceScript);
        refs = new std::map<std::string, std::vector<double> >(test_support::parseKeyedNumbers(output));
    }
    static void TearDownTestSuite()
    {
        delete refs;
        refs = nullptr;
    }

    // Looks up with find, since operator[] would insert an empty entry for a mistyped key. ASSERT
    // cannot be used in a function that returns a value, so a missing key records a failure and
    // yields an empty vector; callers check sizes before they index. That vector is static because
    // a reference to it is returned.
    static const std::vector<double>& ref(const std::string& key)
    {
        static const std::vector<double> none;
        const auto it = refs->find(key);
        EXPECT_NE(it, refs->end()) << "missing reference " << key;
        return it == refs->end() ? none : it->second;
    }

    static SF fixture(const std::string& name)
    {
        const std::vector<double>& head = ref(name + ".n");
        // A missing header has already been recorded as a failure by ref; this only prevents
        // indexing into the empty vector.
        if (head.size() != 2) return SF();
        const std::vector<double>& flat = ref(name + ".edges");
        std::vector<Edge> edges;
        for (std::size_t i = 0; i + 2 < flat.size(); i += 3)
            edges.push_back(
                {static_cast<int>(flat[i]), static_cast<int>(flat[i + 1]), static_cast<float>(flat[i + 2])});
        // The second header number is the directed flag, so 0 means undirected. The script lists
        // an undirected edge once, and makeGraph adds the other direction.
        return makeGraph(static_cast<int>(head[0]), edges, head[1] == 0);
    }

    // Rescales values to sum 1, for references that use that convention instead of unit length.
    // The sum must not be zero.
    static std::vector<double> sumNormalized(const std::vector<float>& v)
    {
        double sum = 0;
        for (float x : v) sum += x;
        std::vector<double> out(v.begin(), v.end());
        for (double& x : out) x /= sum;
        return out;
    }

    static std::map<std::string, std::vector<double> >* refs;
};

std::map<std::string, std::vector<double> >* NetworkXReference::refs = nullptr;

// These names are the key prefixes that the script prints, so a fixture has to be added or renamed
// in both places.
const char* const kFixtures[] = {"karate", "lesmis", "random"};

TEST_F(NetworkXReference, EigenvectorHubAuthorityAndContribution)
{
    for (const char* name : kFixtures) {
        const SF g = fixture(name);
        std::vector<float> values;
        float scale = 0;
        ASSERT_TRUE(gm::eigenvectorCentrality(g, values, scale)) << name;
        expectNear(values, ref(std::string(name) + ".eigenvector"), 1e-5, std::string(name) + " eigenvector");
        EXPECT_FLOAT_EQ(scale, std::max(0.70710677f, *std::max_element(values.begin(), values.end())));

        ASSERT_TRUE(gm::hubCentrality(g, values, scale)) << name;
        if (std::string(name) == "karate") {
            // NetworkX's hits sums to 1.
            const std::vector<double> normalized = sumNormalized(values);
            const std::vector<double>& expected = ref("karate.hub");
            ASSERT_EQ(normalized.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_NEAR(normalized[i], expected[i], 1e-6) << i;
        } else {
            expectNear(values, ref(std::string(name) + ".hub"), 1e-5, std::string(name) + " hub");
        }
        // The script prints authority values only for a directed graph. For a symmetric matrix A
        // A^T and A^T A are equal, so authorities would repeat the hubs.
        if (std::string(name) == "random") {
            ASSERT_TRUE(gm::authorityCentrality(g, values, scale));
            expectNear(values, ref("random.authority"), 1e-5, "random authority");
        }

        ASSERT_TRUE(gm::contributionCentrality(g, values, scale)) << name;
        expectNear(values, ref(std::string(name) + ".contribution"), 1e-5,
                   std::string(name) + " contribution");
    }
}

TEST_F(NetworkXReference, PageRank)
{
    for (const char* name : kFixtures) {
        std::vector<float> values;
        ASSERT_TRUE(gm::pageRankCentrality(fixture(name), 0.85, values)) << name;
        expectNear(values, ref(std::string(name) + ".pagerank"), 1e-5, std::string(name) + " pagerank");
    }
}

TEST_F(NetworkXReference, KatzAndBonacich)
{
    for (const char* name : kFixtures) {
        const SF g = fixture(name);
        // The script sets beta to half of 1 / spectral radius, which keeps the iteration well
        // inside its range of convergence for every fixture.
        const std::vector<double>& beta = ref(std::string(name) + ".beta");
        ASSERT_EQ(beta.size(), 1u);
        std::vector<float> values;
        float scale = 0;
        ASSERT_TRUE(gm::katzCentrality(g, beta[0], values, scale)) << name;
        // The reference subtracts the constant 1 from NetworkX's values and divides by the
        // maximum, so the measure is expected without that constant and with a largest value of 1.
        expectNear(values, ref(std::string(name) + ".katz"), 1e-5, std::string(name) + " katz");
        EXPECT_GT(scale, 0);
        ASSERT_TRUE(gm::bonacichCentrality(g, beta[0], values, scale)) << name;
        expectNear(values, ref(std::string(name) + ".bonacich"), 1e-5, std::string(name) + " bonacich");
    }
}

TEST_F(NetworkXReference, InformationCentrality)
{
    // NetworkX's information centrality is ours divided by n (the script
    // multiplies back); the inverse is taken in single precision here.
    for (const char* name : {"karate", "lesmis"}) {
        std::vector<float> values;
        float total = 0;
        ASSERT_TRUE(gm::informationCentrality(fixture(name), values, total)) << name;
        const std::vector<double>& expected = ref(std::string(name) + ".information");
        ASSERT_EQ(values.size(), expected.size());
        double sum = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(values[i], expected[i], 1e-3 * expected[i]) << name << " node " << i;
            sum += values[i];
        }
        EXPECT_NEAR(total, sum, 1e-4 * sum);
    }
}

TEST_F(NetworkXReference, ConcurrentRunsMatchSequentialRuns)
{
    // Runs on two threads at once give the same bits as runs one after the
    // other: no solver draws from the shared generator.
    const SF karate = fixture("karate");
    const SF random = fixture("random");
    // Each call writes only to the vectors it is given and to a local scale. The two graphs are
    // shared by the threads but are const.
    auto run = [&](std::vector<float>& eigen, std::vector<float>& rankK, std::vector<float>& rankR) {
        float scale = 0;
        EXPECT_TRUE(gm::eigenvectorCentrality(karate, eigen, scale));
        EXPECT_TRUE(gm::pageRankCentrality(karate, 0.85, rankK));
        EXPECT_TRUE(gm::pageRankCentrality(random, 0.85, rankR));
    };
    std::vector<float> e0, k0, r0;
    run(e0, k0, r0);
    std::vector<float> e1, k1, r1, e2, k2, r2;
    std::thread t1([&] { run(e1, k1, r1); });
    std::thread t2([&] { run(e2, k2, r2); });
    // Both joins must come before the comparisons, which read what the threads write. Destroying a
    // std::thread that is still joinable would also end the program.
    t1.join();
    t2.join();
    for (const auto* results : {&e1, &e2}) EXPECT_EQ(*results, e0) << "eigenvector";
    for (const auto* results : {&k1, &k2}) EXPECT_EQ(*results, k0) << "karate pagerank";
    for (const auto* results : {&r1, &r2}) EXPECT_EQ(*results, r0) << "random pagerank";
}

// ---- facade ------------------------------------------------------------------------------

TEST(NetMeasuresEigenvector, ForwardsToTheResolvedGraph)
{
    using Net = CNetworkT<SF>;
    const kvr::NodeSetID agents(kvr::Agent, kvr::string_lowercase("agents"));
    const kvr::GraphID id(agents, agents, kvr::string_lowercase("comm"));
    Net net;
    net.addNodeSet(agents, 4);
    auto g = net.addGraph(id);
    g->matrixProperties.symmetric = true;
    g->matrixProperties.diagonal = false;
    // Edges are written through the graph that addGraph returned, in both directions as the
    // symmetric flag promises. The direct calls below use this same object, so the facade has to
    // resolve id to it for the results to match.
    for (int leaf = 1; leaf < 4; ++leaf) {
        g->setEdge(0, leaf, 1);
        g->setEdge(leaf, 0, 1);
    }
    CNetMeasuresT<Net> facade(net);
    std::vector<float> values, direct;
    float scale = 0, directScale = 0;
    ASSERT_TRUE(facade.eigenvectorCentrality(id, values, scale));
    ASSERT_TRUE(gm::eigenvectorCentrality(*g, direct, directScale));
    EXPECT_EQ(values, direct);
    ASSERT_TRUE(facade.pageRankCentrality(id, 0.85f, values));
    // The facade takes a float, and 0.85f widened to double is not the double 0.85. The direct
    // call must start from the same widened number, or the exact comparison could fail.
    ASSERT_TRUE(gm::pageRankCentrality(*g, static_cast<double>(0.85f), direct));
    EXPECT_EQ(values, direct);
    ASSERT_TRUE(facade.katzCentrality(id, 0.2f, values, scale));
    ASSERT_TRUE(gm::katzCentrality(*g, static_cast<double>(0.2f), direct, directScale));
    EXPECT_EQ(values, direct);
    float value = 0;
    EXPECT_TRUE(facade.eigenvectorCentralization(id, {1, 0, 0}, value));
    EXPECT_FLOAT_EQ(value, 2.0f);

    // Uses the existing node set with a graph name that was never added, so only the graph lookup
    // can fail. The facade must then return false instead of computing anything.
    const kvr::GraphID missing(agents, agents, kvr::string_lowercase("nothing"));
    EXPECT_FALSE(facade.eigenvectorCentrality(missing, values, scale));
    EXPECT_FALSE(facade.hubCentrality(missing, values, scale));
    EXPECT_FALSE(facade.informationCentrality(missing, values, scale));
    EXPECT_FALSE(facade.pageRankCentrality(missing, 0.85f, values));
}

}  // namespace
