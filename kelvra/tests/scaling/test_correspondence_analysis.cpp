// Correspondence analysis. Expected values: the published smoking table
// (staff groups x smoking classes, as in Greenacre's textbook), hand-worked
// properties (scale invariance, independence, empty rows), and NumPy's
// SVD of the standardised residuals computed at test time.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/scaling/correspondence_analysis.h"
#include "scaling_test_support.h"

namespace {

using scaling_test::graphFromTable;
using scaling_test::SparseFloat;
using CA = kvr::correspondence_analysis::Algorithm<SparseFloat>;

// The sign (+1 or -1) that best aligns column `axis` of a with column `axis` of b.
double axisSign(const CA::Matrix& a, const CA::Matrix& b, int axis)
{
    // An SVD fixes its axes only up to sign, so two correct results can differ by a factor of -1
    // in a column. A negative dot product of the two columns means they point opposite ways; a
    // product of 0 counts as +1.
    double dot = 0;
    for (int i = 0; i < a.rows(); ++i) dot += a(i, axis) * b(i, axis);
    return dot < 0 ? -1.0 : 1.0;
}

// ASSERT_EQ leaves just this helper, so after a row count mismatch the calling test still goes on.
// Columns from `axes` onwards are not compared, which lets callers leave out axes whose direction
// is arbitrary.
void expectSameUpToAxisSign(const CA::Matrix& a, const CA::Matrix& b, int axes, double tolerance, const char* what)
{
    ASSERT_EQ(a.rows(), b.rows()) << what;
    for (int j = 0; j < axes; ++j) {
        const double sign = axisSign(a, b, j);
        for (int i = 0; i < a.rows(); ++i) EXPECT_NEAR(a(i, j), sign * b(i, j), tolerance) << what << " " << i << "," << j;
    }
}

// Five rows of four cells, row by row, with a grand total of 193. Cell (r, c) is at r * 4 + c.
const std::vector<double> smoke = {4, 2, 3, 2, 4, 3, 7, 4, 25, 10, 12, 4, 18, 24, 33, 13, 10, 6, 7, 2};

// A 3 x 4 table has min(3, 4) = 3 axes, so both coordinate matrices get three columns while their
// row counts follow the table's own sides.
TEST(CorrespondenceAnalysis, ShapesFollowTheSmallerSide)
{
    CA ca;
    ca.compute(graphFromTable(3, 4, {1, 2, 3, 4, 2, 0, 1, 5, 3, 3, 1, 1}));
    EXPECT_EQ(ca.rowCoordinates.rows(), 3);
    EXPECT_EQ(ca.rowCoordinates.cols(), 3);
    EXPECT_EQ(ca.colCoordinates.rows(), 4);
    EXPECT_EQ(ca.colCoordinates.cols(), 3);
    EXPECT_EQ(ca.rowMasses.size(), 3u);
    EXPECT_EQ(ca.colMasses.size(), 4u);
}

// Masses and residuals are computed from shares of the grand total, so a common factor cancels.
// The coordinates are compared without sign alignment, so both runs must also choose the same axis
// directions.
TEST(CorrespondenceAnalysis, ScalingTheWeightsChangesNothing)
{
    const std::vector<double> cells = {1, 2, 3, 4, 2, 0, 1, 5, 3, 3, 1, 1};
    std::vector<double> scaled(cells);
    // Multiples such as 5 * 7.5 = 37.5 are exact in float, so storing the scaled weights in the
    // graph adds no rounding that the 1e-12 limits would have to absorb.
    for (double& v : scaled) v *= 7.5;
    CA a, b;
    a.compute(graphFromTable(3, 4, cells));
    b.compute(graphFromTable(3, 4, scaled));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a.rowMasses[i], b.rowMasses[i], 1e-12);
    for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(a.colMasses[j], b.colMasses[j], 1e-12);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.rowCoordinates(i, j), b.rowCoordinates(i, j), 1e-12);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.colCoordinates(i, j), b.colCoordinates(i, j), 1e-12);
}

// A node without edges has mass 0, and dividing by the square root of that mass would give NaN or
// infinity. The test requires exact zeros there and unchanged results for the remaining nodes.
TEST(CorrespondenceAnalysis, EmptyRowAndColumnHaveMassAndCoordinatesZero)
{
    // The smoking table with an empty row inserted at 2 and an empty column at 1.
    std::vector<double> padded;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) {
            if (r == 2 || c == 1) {
                padded.push_back(0);
                continue;
            }
            // Indices past the inserted row or column shift back by one. Padded cell (3, 2) reads
            // source cell (2, 1), which is smoke[9] = 10.
            const int sr = r < 2 ? r : r - 1;
            const int sc = c < 1 ? c : c - 1;
            padded.push_back(smoke[static_cast<std::size_t>(sr * 4 + sc)]);
        }
    CA plain, withEmpty;
    plain.compute(graphFromTable(5, 4, smoke));
    withEmpty.compute(graphFromTable(6, 5, padded));
    EXPECT_EQ(withEmpty.rowMasses[2], 0.0);
    EXPECT_EQ(withEmpty.colMasses[1], 0.0);
    // The padded table is 6 x 5 and so yields five axes, two more than the three compared further
    // down. Exact equality is meant here: a NaN compares unequal to 0 and fails.
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(withEmpty.rowCoordinates(2, j), 0.0);
        EXPECT_EQ(withEmpty.colCoordinates(1, j), 0.0);
    }
    // The other nodes keep their coordinates on the three axes of the table.
    CA::Matrix rows(5, 3), cols(4, 3);
    // `k` counts the kept rows and advances only after a copy, so padded row 3 lands in row 2 of
    // `rows`. The column loop below works the same way.
    for (int r = 0, k = 0; r < 6; ++r) {
        if (r == 2) continue;
        for (int j = 0; j < 3; ++j) rows(k, j) = withEmpty.rowCoordinates(r, j);
        ++k;
    }
    for (int c = 0, k = 0; c < 5; ++c) {
        if (c == 1) continue;
        for (int j = 0; j < 3; ++j) cols(k, j) = withEmpty.colCoordinates(c, j);
        ++k;
    }
    // Padding changes the matrix handed to the SVD, so an axis may come out mirrored and the signs
    // have to be aligned first.
    expectSameUpToAxisSign(rows, plain.rowCoordinates, 3, 1e-9, "rows");
    expectSameUpToAxisSign(cols, plain.colCoordinates, 3, 1e-9, "columns");
}

// Each cell is a product of a row and a column factor, so its share equals the product of its
// masses. Cell (1, 2) is 2 * 5 = 10 of 80, or 0.125, and its masses are 0.2 and 0.625. All
// residuals vanish and with them the coordinates.
TEST(CorrespondenceAnalysis, IndependenceTableHasNoInertia)
{
    const std::vector<double> r = {1, 2, 3, 4}, c = {2, 1, 5};
    std::vector<double> cells;
    for (double a : r)
        for (double b : c) cells.push_back(a * b);
    CA ca;
    ca.compute(graphFromTable(4, 3, cells));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(ca.rowCoordinates(i, j), 0.0, 1e-9);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(ca.colCoordinates(i, j), 0.0, 1e-9);
}

// The ten non-zero cells describe five undirected edges with a total weight of 11. Every edge adds
// to two row sums, so these come to 22, and dividing by 11 gives masses that sum to 2 instead of
// 1.
TEST(CorrespondenceAnalysis, UndirectedGraphCountsItsTotalOnce)
{
    SparseFloat g = graphFromTable(4, 4, {0, 1, 2, 0, 1, 0, 3, 1, 2, 3, 0, 4, 0, 1, 4, 0}, true);
    g.matrixProperties.diagonal = false;
    CA ca;
    ca.compute(g);
    double rows = 0, cols = 0;
    for (double v : ca.rowMasses) rows += v;
    for (double v : ca.colMasses) cols += v;
    EXPECT_NEAR(rows, 2.0, 1e-12);
    EXPECT_NEAR(cols, 2.0, 1e-12);
}

// The steps are called one by one because the singular values are needed here. The order matters:
// computeCoordinates is given no masses, so it depends on what the object kept from the earlier
// steps.
TEST(CorrespondenceAnalysis, PublishedSmokingTable)
{
    CA ca;
    CA::Matrix W, U, V;
    std::vector<double> s;
    const SparseFloat g = graphFromTable(5, 4, smoke);
    ca.computeW(g, W);
    ca.computeSVD(W, U, V, s);
    ca.computeCoordinates(U, V, s);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_NEAR(s[0], 0.2734, 1e-4);
    EXPECT_NEAR(s[1], 0.1001, 1e-4);
    EXPECT_NEAR(s[2], 0.0203, 1e-4);
    // Subtracting the product of the masses costs the table one rank, so a 5 x 4 table has at most
    // three non-zero singular values.
    EXPECT_NEAR(s[3], 0.0, 1e-9);
    const double rows[] = {-0.0658, 0.2590, -0.3806, 0.2330, -0.2011};
    const double cols[] = {-0.3933, 0.0995, 0.1963, 0.2938};
    // The expected values have a negative first column coordinate, so the result is turned to
    // match. One sign serves rows and columns alike, since the two sides of a singular pair can
    // only flip together.
    const double sign = ca.colCoordinates(0, 0) < 0 ? 1.0 : -1.0;
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(sign * ca.rowCoordinates(i, 0), rows[i], 1e-4) << i;
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(sign * ca.colCoordinates(j, 0), cols[j], 1e-4) << j;
}

TEST(CorrespondenceAnalysis, RandomTablesMatchNumpy)
{
    std::mt19937 rng(50);
    std::uniform_int_distribution<int> count(0, 20);
    for (auto shape : {std::pair<int, int>(6, 9), std::pair<int, int>(12, 5)}) {
        const int m = shape.first, n = shape.second;
        std::vector<double> cells;
        // Adding 1 keeps the counts in 1 to 21, so no row or column is empty and the NumPy script
        // never divides by a zero mass.
        for (int i = 0; i < m * n; ++i) cells.push_back(count(rng) + 1);
        CA ca;
        CA::Matrix W, U, V;
        std::vector<double> s;
        ca.computeW(graphFromTable(m, n, cells), W);
        ca.computeSVD(W, U, V, s);
        ca.computeCoordinates(U, V, s);
        CA::Matrix table(m, n);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j) table(i, j) = cells[static_cast<std::size_t>(i * n + j)];
        // The reference is computed from the very table drawn above, so the test does not depend
        // on which numbers the standard library's distribution produces for the seed.
        const auto ref = scaling_test::runNumpy("N = np.array(" + scaling_test::pyMatrix(table) + ")\n" + R"PY(
P = N / N.sum()
r = P.sum(axis=1); c = P.sum(axis=0)
S = (P - np.outer(r, c)) / np.sqrt(np.outer(r, c))
U, s, Vt = np.linalg.svd(S, full_matrices=False)
emit("s", s)
emit("F", (U * s) / np.sqrt(r)[:, None])
emit("G", (Vt.T * s) / np.sqrt(c)[:, None])
emit("P", P)
)PY");
        const int k = std::min(m, n);
        ASSERT_EQ(static_cast<int>(s.size()), k);
        for (int j = 0; j < k; ++j) EXPECT_NEAR(s[static_cast<std::size_t>(j)], ref.at("s")[static_cast<std::size_t>(j)], 1e-10);
        // emit flattens its matrices row by row, so entry (i, j) of a matrix with k columns is at
        // i * k + j.
        CA::Matrix F(m, k), G(n, k);
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < k; ++j) F(i, j) = ref.at("F")[static_cast<std::size_t>(i * k + j)];
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < k; ++j) G(i, j) = ref.at("G")[static_cast<std::size_t>(i * k + j)];
        // The last axis of a table has singular value 0 and no defined direction.
        const int axes = k - 1;
        expectSameUpToAxisSign(ca.rowCoordinates, F, axes, 1e-9, "F");
        expectSameUpToAxisSign(ca.colCoordinates, G, axes, 1e-9, "G");
        // Transition formula F = D_r^-1 P G S^-1 on the axes with a non-zero value.
        for (int j = 0; j < k; ++j) {
            // The formula divides by the singular value, so the null axis has to be left out.
            if (s[static_cast<std::size_t>(j)] <= 1e-8) continue;
            for (int i = 0; i < m; ++i) {
                // A row's coordinate is the average of the column coordinates weighted by that
                // row's profile, divided by the singular value. No sign is aligned here, so this
                // catches rows and columns that were flipped independently, which the two
                // comparisons above would accept.
                double sum = 0;
                for (int c = 0; c < n; ++c) sum += ref.at("P")[static_cast<std::size_t>(i * n + c)] * ca.colCoordinates(c, j);
                const double f = sum / ca.rowMasses[static_cast<std::size_t>(i)] / s[static_cast<std::size_t>(j)];
                EXPECT_NEAR(ca.rowCoordinates(i, j), f, 1e-9) << i << "," << j;
            }
        }
    }
}

}  // namespace
