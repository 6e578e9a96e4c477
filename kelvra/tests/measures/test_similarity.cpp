// Dyadic similarity and correlation: hand-worked rows, then NetworkX
// (Jaccard on the karate club) and NumPy (row measures, Pearson, top-k dot
// products) run at test time as references; the parallel forms on one and
// several threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/similarity.h"
#include "measure_test_support.h"
#include "test_support/python_runner.h"

namespace {

using measuretest::Edges;
using measuretest::makeGraph;
using measuretest::SF;
namespace gm = kvr::graphmeasures;
namespace corr = kvr::parallel::graphmeasures::correlation;

// rows x cols from row-major values; zeros are not stored.
SF fromDense(int rows, int cols, const std::vector<double>& values, bool binary)
{
    // The binary flag comes from the caller and is not derived from the values. Cell (r, c) is
    // read at r * cols + c, for example (4, 3) of 12 columns at 51, and a list that is too short
    // makes at() throw.
    SF g(rows, cols);
    g.matrixProperties.binary = binary;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double v = values.at(static_cast<std::size_t>(r * cols + c));
            if (v != 0) g.setEdge(r, c, static_cast<float>(v));
        }
    return g;
}

// The rows of a binary graph given as column lists.
SF fromRows(int cols, const std::vector<std::vector<int> >& rows)
{
    // The column count must be given, because a column that no row uses would not show in the
    // lists.
    SF g(static_cast<int>(rows.size()), cols);
    g.matrixProperties.binary = true;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const int c : rows[r]) g.setEdge(static_cast<int>(r), c, 1.0f);
    return g;
}

using Entries = std::vector<std::tuple<int, int, float> >;
// Lists the stored edges as (row, column, value) in row order. Comparing two such lists is exact:
// a stored zero, a missing edge or another order within a row makes them differ.
Entries entries(const SF& g)
{
    Entries out;
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it)
            out.emplace_back(r, it.alter(), it.value());
    return out;
}

// The inverse of fromDense. Cells without an edge become 0, so unlike entries() this cannot tell a
// stored zero from a missing edge.
std::vector<double> dense(const SF& g)
{
    std::vector<double> out(static_cast<std::size_t>(g.rows()) * static_cast<std::size_t>(g.cols()), 0.0);
    for (const auto& [r, c, v] : entries(g)) out[static_cast<std::size_t>(r * g.cols() + c)] = v;
    return out;
}

// The size is asserted first because the loop indexes both vectors. A failed ASSERT leaves only
// this helper, and the calling test goes on.
void expectNear(const std::vector<float>& actual, const std::vector<double>& expected, double tolerance,
                const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " " << i;
}

// A separate overload is needed because a vector of float does not convert to a vector of double.
void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " " << i;
}

TEST(DyadicSimilarity, TwoOverlappingRows)
{
    // Rows {0, 1} and {1, 2} over 3 columns: x = 1, Jaccard 1/3, cosine 1/2,
    // agreement on 1 of 3 columns, difference on 2, and each row lacks one
    // column that the other has.
    const SF g = fromRows(3, {{0, 1}, {1, 2}});
    // Three threads are more than the two rows, so some threads may have nothing to do; the result
    // must not change.
    for (const int threads : {1, 3}) {
        gm::correlation::Result<float> result;
        ASSERT_TRUE(corr::rows(g, result, threads));
        const std::vector<float> third(2, 1.0f / 3), twoThirds(2, 2.0f / 3), half(2, 0.5f), one(2, 1.0f);
        // Each entry is the mean over the other rows. With two rows there is just one other, so
        // both entries equal the value of the pair, and they are compared exactly as floats.
        EXPECT_EQ(result.similarity, third);
        EXPECT_EQ(result.cosineSimilarity, half);
        EXPECT_EQ(result.resemblance, third);
        EXPECT_EQ(result.distinctiveness, twoThirds);
        // Row 0 lacks only column 2, and row 1 has it: 1 / 1 = 1. The same holds the other way
        // round with column 0.
        EXPECT_EQ(result.expertise, one);
    }

    SF out;
    ASSERT_TRUE(gm::correlationSimilarity(g, out));
    // Similarity and resemblance store a diagonal of 1, since a row fully agrees with itself.
    EXPECT_EQ(entries(out), (Entries{{0, 0, 1.0f}, {0, 1, 1.0f / 3}, {1, 0, 1.0f / 3}, {1, 1, 1.0f}}));
    EXPECT_TRUE(out.matrixProperties.symmetric);
    ASSERT_TRUE(gm::correlationResemblance(g, out));
    EXPECT_EQ(entries(out), (Entries{{0, 0, 1.0f}, {0, 1, 1.0f / 3}, {1, 0, 1.0f / 3}, {1, 1, 1.0f}}));
    ASSERT_TRUE(gm::correlationDistinctiveness(g, out));
    // Here the diagonal is absent, not stored as 0, and the flag checked next says so.
    EXPECT_EQ(entries(out), (Entries{{0, 1, 2.0f / 3}, {1, 0, 2.0f / 3}}));
    EXPECT_FALSE(out.matrixProperties.diagonal);
    ASSERT_TRUE(gm::correlationExpertise(g, out));
    EXPECT_EQ(entries(out), (Entries{{0, 1, 1.0f}, {1, 0, 1.0f}}));
}

TEST(DyadicSimilarity, SingleRowAndIdenticalRows)
{
    // One row: nothing to compare with, nothing divided.
    gm::correlation::Result<float> single;
    // The mean would divide by n - 1 = 0 here; the expected result is 0 and not NaN, even with
    // more threads than rows.
    ASSERT_TRUE(corr::rows(fromRows(3, {{0, 1}}), single, 2));
    EXPECT_EQ(single.similarity, std::vector<float>{0.0f});
    EXPECT_EQ(single.resemblance, std::vector<float>{0.0f});
    EXPECT_EQ(single.expertise, std::vector<float>{0.0f});

    const SF same = fromRows(3, {{0, 1}, {0, 1}});
    gm::correlation::Result<float> result;
    ASSERT_TRUE(corr::rows(same, result, 2));
    EXPECT_EQ(result.similarity, std::vector<float>(2, 1.0f));
    EXPECT_EQ(result.resemblance, std::vector<float>(2, 1.0f));
    EXPECT_EQ(result.distinctiveness, std::vector<float>(2, 0.0f));
    SF out;
    ASSERT_TRUE(gm::correlationDistinctiveness(same, out));
    // Identical rows differ in no column, and a distinctiveness of 0 is not stored as an edge, so
    // the graph is empty.
    EXPECT_TRUE(entries(out).empty());
    ASSERT_TRUE(gm::correlationResemblance(same, out));
    EXPECT_EQ(entries(out), (Entries{{0, 0, 1.0f}, {0, 1, 1.0f}, {1, 0, 1.0f}, {1, 1, 1.0f}}));
}

TEST(DyadicSimilarity, KarateJaccardMatchesNetworkX)
{
    int n = 0;
    Edges edges;
    // The script prints every pair u < v as a triple "u v coefficient", all on one line, which is
    // why a single line is expected.
    const std::vector<std::string> lines = measuretest::karateClub(
        n, edges,
        "pairs = [(u, v) for u in G for v in G if u < v]\n"
        "print(' '.join('%d %d %r' % t for t in nx.jaccard_coefficient(G, pairs)))\n");
    ASSERT_EQ(lines.size(), 1u);
    const SF g = makeGraph(n, edges, true);
    SF out;
    ASSERT_TRUE(gm::correlationSimilarity(g, out));
    const std::vector<double> triples = measuretest::numbers(lines[0]);
    // One triple for each of the n(n - 1)/2 pairs: with the club's 34 nodes, 561 pairs and 1683
    // numbers.
    ASSERT_EQ(triples.size(), static_cast<std::size_t>(3 * n * (n - 1) / 2));
    std::vector<double> mean(static_cast<std::size_t>(n), 0.0);
    for (std::size_t t = 0; t < triples.size(); t += 3) {
        const int u = static_cast<int>(triples[t]);
        const int v = static_cast<int>(triples[t + 1]);
        // NetworkX gives each pair once, but the graph must hold the value in both directions.
        EXPECT_NEAR(out.getEdgeValue(u, v), triples[t + 2], 1e-6) << u << " " << v;
        EXPECT_NEAR(out.getEdgeValue(v, u), triples[t + 2], 1e-6) << v << " " << u;
        // Builds the mean over the other n - 1 nodes: each pair adds its share to both of its
        // ends. This is what corr::rows reports as similarity.
        mean[static_cast<std::size_t>(u)] += triples[t + 2] / (n - 1);
        mean[static_cast<std::size_t>(v)] += triples[t + 2] / (n - 1);
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(out.getEdgeValue(i, i), 1.0f);

    gm::correlation::Result<float> result;
    ASSERT_TRUE(corr::rows(g, result, 4));
    expectNear(result.similarity, mean, 1e-5, "mean Jaccard");
}

TEST(DyadicSimilarity, RandomDirectedGraphMatchesNumPy)
{
    // Definitions over the binary matrix A (n x m): agreement and difference
    // are the shares of equal and unequal cells of two rows, expertise(i, j)
    // the share of what row i lacks that row j has.
    const std::string output = test_support::runPython(
        "import numpy as np\n"
        "rng = np.random.default_rng(7)\n"
        "n, m = 25, 25\n"
        "A = (rng.random((n, m)) < 0.2).astype(float)\n"
        "np.fill_diagonal(A, 0)\n"
        "print('A', ' '.join('%d' % v for v in A.ravel()))\n"
        "d = A.sum(axis=1)\n"
        "X = A @ A.T\n"
        "U = d[:, None] + d[None, :] - X\n"
        "J = np.where(X > 0, X / np.where(U > 0, U, 1), 0)\n"
        "C = np.where(X > 0, X / np.sqrt(np.outer(d, d) + (np.outer(d, d) == 0)), 0)\n"
        "R = np.array([[(A[i] == A[j]).mean() for j in range(n)] for i in range(n)])\n"
        "E = np.array([[((A[j] == 1) & (A[i] == 0)).sum() / (m - d[i]) for j in range(n)] for i in "
        "range(n)])\n"
        "off = ~np.eye(n, dtype=bool)\n"
        "print('sim', ' '.join(repr(v) for v in (J * off).sum(axis=1) / (n - 1)))\n"
        "print('cos', ' '.join(repr(v) for v in (C * off).sum(axis=1) / (n - 1)))\n"
        "print('res', ' '.join(repr(v) for v in (R * off).sum(axis=1) / (n - 1)))\n"
        "print('exp', ' '.join(repr(v) for v in (E * off).sum(axis=1) / (n - 1)))\n"
        "print('R', ' '.join(repr(v) for v in R.ravel()))\n"
        "print('E', ' '.join(repr(v) for v in (E * off).ravel()))\n");
    // Each printed line starts with its key, followed by the numbers stored under it.
    const auto values = test_support::parseKeyedNumbers(output);
    ASSERT_EQ(values.count("A"), 1u);
    const int n = 25;
    SF g = fromDense(n, n, values.at("A"), true);
    // The script clears the diagonal, and the flag tells the measures that there are no
    // self-loops. The reference still divides by all 25 columns, so the flag must not reduce the
    // number of cells compared.
    g.matrixProperties.diagonal = false;

    for (const int threads : {1, 4}) {
        gm::correlation::Result<float> result;
        ASSERT_TRUE(corr::rows(g, result, threads));
        expectNear(result.similarity, values.at("sim"), 1e-5, "similarity");
        expectNear(result.cosineSimilarity, values.at("cos"), 1e-5, "cosine");
        expectNear(result.resemblance, values.at("res"), 1e-5, "resemblance");
        // Distinctiveness has no line of its own in the script: each pair's difference is 1 minus
        // its agreement, and so the same holds for the means.
        std::vector<double> distinct = values.at("res");
        for (double& v : distinct) v = 1 - v;
        expectNear(result.distinctiveness, distinct, 1e-5, "distinctiveness");
        expectNear(result.expertise, values.at("exp"), 1e-5, "expertise");
    }

    SF out;
    ASSERT_TRUE(gm::correlationResemblance(g, out));
    expectNear(dense(out), values.at("R"), 1e-6, "resemblance graph");
    ASSERT_TRUE(gm::correlationDistinctiveness(g, out));
    std::vector<double> differ = values.at("R");
    // Index i stands for row i / 25 and column i % 25, so the multiples of 26 (0, 26, 52, ...) are
    // the diagonal, which this graph leaves out.
    for (std::size_t i = 0; i < differ.size(); ++i) differ[i] = i % (n + 1) == 0 ? 0 : 1 - differ[i];
    expectNear(dense(out), differ, 1e-6, "distinctiveness graph");
    ASSERT_TRUE(gm::correlationExpertise(g, out));
    // The script multiplies E by the off-diagonal mask, so the expertise graph may hold no nonzero
    // diagonal value.
    expectNear(dense(out), values.at("E"), 1e-6, "expertise graph");
}

TEST(PearsonCorrelation, RowsGraphsAndVectorsMatchNumPy)
{
    const std::string output = test_support::runPython(
        "import numpy as np\n"
        "rng = np.random.default_rng(3)\n"
        "n = 12\n"
        "A = np.round(rng.random((n, n)) * 5, 2) * (rng.random((n, n)) < 0.6)\n"
        "B = np.round(rng.random((n, n)) * 5, 2) * (rng.random((n, n)) < 0.6)\n"
        "A = A.astype(np.float32).astype(float); B = B.astype(np.float32).astype(float)\n"
        "print('A', ' '.join(repr(v) for v in A.ravel()))\n"
        "print('B', ' '.join(repr(v) for v in B.ravel()))\n"
        "print('rows', ' '.join(repr(v) for v in np.corrcoef(A).ravel()))\n"
        "print('graphs', repr(np.corrcoef(A.ravel(), B.ravel())[0, 1]))\n"
        "print('vectors', repr(np.corrcoef(A[0], B[1])[0, 1]))\n");
    // The script rounds A and B to float32 before it computes anything. Storing them as float
    // edges then loses nothing, and the tolerance of 1e-9 further down tests the arithmetic alone.
    const auto values = test_support::parseKeyedNumbers(output);
    ASSERT_EQ(values.count("A"), 1u);
    const int n = 12;
    // Self-loops allowed: every one of the n cells of a row counts.
    const SF a = fromDense(n, n, values.at("A"), false);
    const SF b = fromDense(n, n, values.at("B"), false);

    gm::PearsonCorrelation<SF> pearson;
    pearson.symmetric = true;
    SF p;
    pearson.computeRowCorrelation(a, p);
    EXPECT_TRUE(p.matrixProperties.symmetric);
    expectNear(dense(p), values.at("rows"), 1e-6, "row correlation");
    std::vector<float> row;
    // This overload computes a single row against all rows. Row 4 of the flat 12 x 12 reference
    // runs from index 48 up to, but not including, 60.
    pearson.computeRowCorrelation(a, 4, row);
    const std::vector<double>& all = values.at("rows");
    expectNear(row, std::vector<double>(all.begin() + 4 * n, all.begin() + 5 * n), 1e-6, "row 4");

    gm::PearsonUnionHandler<SF, SF> handler;
    double cells = 0;
    EXPECT_NEAR(gm::pearsonCorrelation(a, b, handler, cells), values.at("graphs").at(0), 1e-9);
    // cells reports how many cells were compared: all 144, including those where neither graph
    // stores an edge.
    EXPECT_EQ(cells, n * n);

    // Copies row 0 of a and row 1 of b into dense vectors, where missing edges have to appear as 0
    // to match NumPy.
    std::vector<float> x(a.cols()), y(b.cols());
    for (int c = 0; c < n; ++c) {
        x[static_cast<std::size_t>(c)] = a.getEdgeValue(0, c);
        y[static_cast<std::size_t>(c)] = b.getEdgeValue(1, c);
    }
    EXPECT_NEAR(kvr::measures::pearsonCorrelation(x, y), values.at("vectors").at(0), 1e-9);
}

TEST(PearsonCorrelation, DegenerateInputsAndShapeChecks)
{
    // Not one-mode: equal, non-constant rows correlate fully; a constant row
    // has no variance.
    SF g(3, 4);
    // Rows 0 and 1 both become 1, 2, 3, 4, and row 2 is 2 in every column.
    for (int c = 0; c < 4; ++c) {
        g.setEdge(0, c, static_cast<float>(c + 1));
        g.setEdge(1, c, static_cast<float>(c + 1));
        g.setEdge(2, c, 2.0f);
    }
    // Each call gets its own handler, so no state that one might keep can reach the next result.
    gm::PearsonUnionHandler<SF, SF> h1, h2;
    EXPECT_NEAR(gm::pearsonCorrelation(g, 0, 1, h1), 1.0, 1e-12);
    // The plain formula would divide by a zero deviation; the expected answer is exactly 0.
    EXPECT_EQ(gm::pearsonCorrelation(g, 0, 2, h2), 0.0);

    // One column, no self-loops: no comparable cell.
    SF lone(1, 1);
    // Without self-loops the only cell, (0, 0), drops out. With nothing to compare the result is
    // 1, unlike the 0 for a row without variance.
    lone.matrixProperties.diagonal = false;
    gm::PearsonUnionHandler<SF, SF> h3;
    EXPECT_EQ(gm::pearsonCorrelation(lone, 0, 0, h3), 1.0);

    gm::PearsonUnionHandler<SF, SF> h4;
    double cells = 0;
    // Both graphs have 6 cells, so only a check of the dimensions can reject them. The try block
    // is used because the message is compared too, and ADD_FAILURE runs only if the call returns.
    try {
        gm::pearsonCorrelation(SF(2, 3), SF(3, 2), h4, cells);
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "pearsonCorrelation: input graphs must have the same dimension.");
    }
    EXPECT_THROW(kvr::measures::pearsonCorrelation({1, 2, 3}, {1, 2}), kvr_exception);
    // Two empty vectors have equal length, so they pass the length check and give 0, as a constant
    // vector does.
    EXPECT_EQ(kvr::measures::pearsonCorrelation({}, {}), 0.0);
    EXPECT_EQ(kvr::measures::pearsonCorrelation({1, 1, 1}, {1, 2, 3}), 0.0);
}

TEST(DotProductFold, KeepsTheLargestPairsDiagonalIncluded)
{
    // Rows {0, 1, 2}, {0}, {1}: (0,0) = 3; (1,0), (1,1), (2,0), (2,2) = 1.
    const SF a = fromRows(3, {{0, 1, 2}, {0}, {1}});
    // The second operand is the transpose of the first: it lists for each column the rows that use
    // it, which is how rows sharing a column are found.
    SF b;
    kvr::graphalgs::transpose(a, b);
    SF out;
    ASSERT_TRUE(gm::dyadic::parallel::fold(a, b, 1, false, out, 2));
    EXPECT_TRUE(out.matrixProperties.symmetric);
    // With one pair to keep, the diagonal pair (0, 0) wins with |{0, 1, 2}| = 3.
    EXPECT_EQ(entries(out), (Entries{{0, 0, 3.0f}}));
    // Among the pairs of value 1 the one met first (row 1, column 0) stays.
    ASSERT_TRUE(gm::dyadic::parallel::fold(a, b, 2, false, out, 1));
    // The limit counts pairs, not stored edges: two pairs give three entries, because (1, 0) is
    // stored in both directions and (0, 0) once.
    EXPECT_EQ(entries(out), (Entries{{0, 0, 3.0f}, {0, 1, 1.0f}, {1, 0, 1.0f}}));
}

TEST(DotProductFold, SameResultOnAnyThreadCountAndMatchesNumPy)
{
    const std::string output = test_support::runPython(
        "import numpy as np\n"
        "rng = np.random.default_rng(5)\n"
        "n = 90\n"
        "A = (rng.random((n, n)) < 0.1) * np.round(1 + rng.random((n, n)) * 3)\n"
        "print('A', ' '.join('%d' % v for v in A.ravel()))\n"
        "for name, M in (('binary', (A > 0).astype(float)), ('weighted', A)):\n"
        "    P = M @ M.T\n"
        "    low = np.sort(P[np.tril_indices(n)])[::-1]\n"
        "    print(name, ' '.join(repr(v) for v in low[:30]))\n");
    const auto values = test_support::parseKeyedNumbers(output);
    ASSERT_EQ(values.count("A"), 1u);
    const int n = 90;
    // a holds values from 1 to 4 and is not flagged binary. Whether those values or plain 1s are
    // multiplied is decided by the weighted argument of fold.
    const SF a = fromDense(n, n, values.at("A"), false);
    SF b;
    kvr::graphalgs::transpose(a, b);
    for (const bool weighted : {false, true}) {
        SF single;
        ASSERT_TRUE(gm::dyadic::parallel::fold(a, b, 30, weighted, single, 1));
        // The kept values, each pair once, against NumPy's 30 largest.
        std::vector<double> kept;
        // The result is symmetric, so c <= r picks each pair once and keeps the diagonal, matching
        // the lower triangle that NumPy sorts.
        for (const auto& [r, c, v] : entries(single))
            if (c <= r) kept.push_back(v);
        std::sort(kept.begin(), kept.end(), std::greater<double>());
        // Only the sorted values are compared with NumPy. When several pairs tie at the thirtieth
        // place, the reference does not say which of them should stay.
        expectNear(kept, values.at(weighted ? "weighted" : "binary"), 1e-9, weighted ? "weighted" : "binary");
        for (const int threads : {2, 3, 8}) {
            SF parallel;
            ASSERT_TRUE(gm::dyadic::parallel::fold(a, b, 30, weighted, parallel, threads));
            // Between thread counts the entries themselves must be equal, so ties have to be
            // settled the same way however the rows are divided.
            EXPECT_EQ(entries(parallel), entries(single)) << threads << " threads, weighted " << weighted;
        }
    }
}

TEST(DotProductCalculator, LowerTriangleAndTransform)
{
    // Weighted rows (1, 2, 0) and (3, 0, 4): products 3 (pair), 5 and 25.
    SF a(2, 3);
    a.setEdge(0, 0, 1);
    a.setEdge(0, 1, 2);
    a.setEdge(1, 0, 3);
    a.setEdge(1, 2, 4);
    SF b;
    kvr::graphalgs::transpose(a, b);
    // One norm per row of a: sqrt(1 + 4) and sqrt(9 + 16) = 5. The transform turns a dot product
    // into a cosine by dividing by the norms of both rows.
    const std::vector<double> norms = {std::sqrt(5.0), 5.0};
    const kvr::graphclusters::dense_subgraphs::CosineSimilarityTransform cosine(norms);
    gm::dyadic::DotProductCalculator<SF, kvr::graphclusters::dense_subgraphs::CosineSimilarityTransform>
        calculator(a, b, cosine);
    EXPECT_TRUE(calculator.weighted);
    std::vector<std::tuple<int, int, double> > seen;
    // Row 1 is paired with rows up to itself, so exactly (1, 0) and (1, 1) arrive, in that order.
    calculator.compute(1, [&seen](int r, int c, double v) { seen.emplace_back(r, c, v); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(std::get<1>(seen[0]), 0);
    // The rows share only column 0: 1 * 3 = 3, divided by sqrt(5) * 5, is about 0.268.
    EXPECT_NEAR(std::get<2>(seen[0]), 3 / (std::sqrt(5.0) * 5), 1e-12);
    EXPECT_EQ(std::get<1>(seen[1]), 1);
    // The diagonal pair gives 25 / (5 * 5) = 1.
    EXPECT_NEAR(std::get<2>(seen[1]), 1.0, 1e-12);

    // Binary products below the row only.
    std::vector<std::tuple<int, int, double> > binary;
    gm::dyadic::binarize_dot_product(a, b, 1,
                                     [&binary](int r, int c, double v) { binary.emplace_back(r, c, v); });
    // The shared column counts 1 instead of 1 * 3, and the pair (1, 1) is left out.
    EXPECT_EQ(binary, (std::vector<std::tuple<int, int, double> >{{1, 0, 1.0}}));
}

}  // namespace
