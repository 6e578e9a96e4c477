// Spectral clustering: refusals, isolated nodes, the set-up limits of the
// eigen solver, the kernel-width search, and the eigenpairs of a normalised
// affinity against scipy.sparse.linalg.eigsh at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "clustering_test_support.h"
#include "kelvra/clustering/spectral.h"
#include "kelvra/random_init.h"

namespace {

using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using Spectral = CClusterSpectralT<SD>;
using kvr::graphalgs::spectral::IDebugEvents;
using kvr::graphalgs::spectral::OptimizeResult;

// Each link is stored in both directions, since the symmetric flag is set by hand here and the
// cells have to agree with it. Link (0, 1) with value 0.05 fills cells (0, 1) and (1, 0) with
// 0.05.
SD undirected(int n, const std::vector<std::pair<int, int> >& links, double value = 1.0)
{
    SD g(n, n);
    g.matrixProperties.symmetric = true;
    g.matrixProperties.diagonal = false;
    for (const auto& l : links) {
        g.setEdge(l.first, l.second, value);
        g.setEdge(l.second, l.first, value);
    }
    return g;
}

// Lists each unordered pair once, smaller node first and without self-loops, because undirected()
// adds the mirrored cell. clique(5, 5) covers nodes 5 to 9 and gives 10 pairs; a size of 0 or 1
// gives none.
std::vector<std::pair<int, int> > clique(int from, int size)
{
    std::vector<std::pair<int, int> > links;
    for (int a = from; a < from + size; ++a)
        for (int b = a + 1; b < from + size; ++b) links.emplace_back(a, b);
    return links;
}

Spectral prepared(int k, int eigenvectors)
{
    Spectral s;
    s.kmeans.k = k;
    s.kmeans.initializeType = 3;
    s.kmeans.clusterMethod = 0;
    s.numberOfEigenvectors = eigenvectors;
    return s;
}

// The two vectors grow together, so index i in both belongs to the same reported improvement. The
// search gets a pointer to the recorder, which therefore has to outlive the call.
struct Recorder : IDebugEvents<SD> {
    std::vector<double> sigmas, errors;
    void resultImproved(const SD& kernel, const OptimizeResult& result) override
    {
        // The solver refuses a graph without this flag (see RefusalsAndLimits), so a kernel built
        // from the distances has to carry it.
        EXPECT_TRUE(kernel.matrixProperties.symmetric);
        sigmas.push_back(result.sigma);
        errors.push_back(result.error);
    }
};

TEST(Spectral, TwoCliquesWithAWeakLink)
{
    auto links = clique(0, 5);
    const auto second = clique(5, 5);
    links.insert(links.end(), second.begin(), second.end());
    SD g = undirected(10, links);
    // The weak link joins the two cliques into one connected graph, with 0.05 against 1.0 inside a
    // clique. It is set in both directions to keep the matrix symmetric.
    g.setEdge(4, 5, 0.05);
    g.setEdge(5, 4, 0.05);
    Spectral s = prepared(2, 2);
    ASSERT_TRUE(s.compute(g));
    EXPECT_TRUE(s.success);
    // k-means may number either clique first, so the groups are compared by their members and not
    // by cluster id.
    EXPECT_EQ(clustertest::asNodeSets(s.partition.groupOf),
              (std::vector<std::vector<int> >{{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}}));
}

TEST(Spectral, RefusalsAndLimits)
{
    SD directed = undirected(6, clique(0, 6));
    // The cells are still mirrored and just the flag is cleared, so the refusal depends on the
    // flag and not on the edge values.
    directed.matrixProperties.symmetric = false;
    Spectral s = prepared(2, 2);
    // A marker value: a refused compute() sets success to false but leaves the partition of an
    // earlier run in place.
    s.partition.groupOf = {9};
    EXPECT_FALSE(s.compute(directed));
    EXPECT_FALSE(s.success);
    EXPECT_EQ(s.partition.groupOf, (std::vector<int>{9}));
    Eigen::VectorXd values;
    Eigen::MatrixXd vectors;
    EXPECT_FALSE(s.eigs(directed, 2, values, vectors));

    // Fewer than 2 x numberOfEigenvectors nodes, a count at or above n, or
    // below 1: the solver cannot be set up.
    const SD three = undirected(3, clique(0, 3));
    // With three nodes, 2 eigenvectors would need 4 nodes, 3 equals n, and 0 is below 1. These
    // limits raise an exception, unlike the missing symmetric flag, which makes eigs() return
    // false.
    for (int count : {2, 3, 0}) {
        EXPECT_NE(clustertest::message([&] { s.eigs(three, count, values, vectors); }), "(no exception)")
            << count;
    }
    Spectral tooMany = prepared(1, 2);
    EXPECT_EQ(
        clustertest::message([&] { tooMany.compute(three); }),
        "Spectral clustering error: 2 eigenvectors need at least twice as many nodes, but the graph has 3.");
}

// An isolated node keeps a zero row: a defined cluster, no NaN.
TEST(Spectral, IsolatedNode)
{
    auto links = clique(0, 3);
    const auto second = clique(3, 3);
    links.insert(links.end(), second.begin(), second.end());
    SD g = undirected(7, links);
    // Joins the two triangles and leaves node 6 without an edge. Its degree is 0, for which
    // 1/sqrt(degree) has no finite value.
    g.setEdge(2, 3, 0.1);
    g.setEdge(3, 2, 0.1);
    Spectral s = prepared(2, 2);
    ASSERT_TRUE(s.compute(g));
    ASSERT_EQ(s.partition.groupOf.size(), 7u);
    // Which cluster node 6 joins is left open; its id just has to be one of the k = 2 valid ones.
    for (int id : s.partition.groupOf) EXPECT_TRUE(id == 0 || id == 1);
    // A single NaN coordinate would spread into the mean of its cluster, so the centers reveal it
    // as well.
    for (int c = 0; c < s.kmeans.centers.cols(); ++c)
        for (int r = 0; r < s.kmeans.centers.rows(); ++r) EXPECT_FALSE(std::isnan(s.kmeans.centers(r, c)));
    // Rows of the k-means data are nodes and columns are eigenvectors. The zeros are compared
    // exactly, not within a tolerance.
    EXPECT_EQ(s.kmeans.data(6, 0), 0.0);
    EXPECT_EQ(s.kmeans.data(6, 1), 0.0);
}

TEST(Spectral, WidthSearch)
{
    // Largest distance 0.01: no run.
    Recorder none;
    const OptimizeResult small =
        kvr::graphalgs::spectral::optimizeOverSigma<SD>(2, 2, undirected(6, clique(0, 6), 0.01), &none);
    EXPECT_FALSE(small.found);
    // Without a run the error stays at the largest finite double, so a caller has to look at found
    // before using the other fields.
    EXPECT_EQ(small.error, 1.7976931348623157e308);
    EXPECT_TRUE(none.sigmas.empty());

    // Two blocks of five nodes, 0.01 apart within and 1 apart across: all
    // members of a block are alike, so the first width (0.8) already gives
    // a mean error of 0, which ends the search.
    SD blocks(10, 10);
    blocks.matrixProperties.symmetric = true;
    blocks.matrixProperties.diagonal = false;
    // Two nodes share a block when both comparisons agree: (2, 4) gives true == true and 0.01, (2,
    // 7) gives true == false and 1.0. Both orders of a pair are visited, which fills the matrix
    // symmetrically.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            if (i != j) blocks.setEdge(i, j, (i < 5) == (j < 5) ? 0.01 : 1.0);
    Recorder first;
    const OptimizeResult separated = kvr::graphalgs::spectral::optimizeOverSigma<SD>(2, 2, blocks, &first);
    ASSERT_TRUE(separated.found);
    EXPECT_EQ(separated.sigma, 0.8);
    EXPECT_LE(separated.error, 0.005);
    EXPECT_EQ(first.sigmas, (std::vector<double>{0.8}));
    EXPECT_EQ(clustertest::asNodeSets(separated.partition.groupOf),
              (std::vector<std::vector<int> >{{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}}));

    // Twelve points on a line, distance sqrt(|a - b| / largest gap): here
    // every width improves on the one before, so the observer sees the
    // widths in the order tried, 0.8, 0.64, ..., and the search ends with
    // the first mean error at or below 0.005.
    const std::vector<double> x{0.070724880451056613, 0.83994904246836621, 0.12132857932963054,
                                0.56931132579008759,  0.43706194029491091, 0.01874801048456996,
                                0.040630737581659415, 0.24788830178027108, 0.093551495590123157,
                                0.69482365726512152,  0.14537014743077481, 0.45317229965162303};
    SD line(12, 12);
    line.matrixProperties.symmetric = true;
    line.matrixProperties.diagonal = false;
    // The largest value is x[1] and the smallest x[5]. Dividing by their gap makes the largest
    // distance exactly 1, so the first width is 0.8.
    const double span = 0.83994904246836621 - 0.01874801048456996;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            if (i != j)
                line.setEdge(
                    i, j,
                    std::sqrt(std::fabs(x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(j)]) /
                              span));
    // k-means starts from random choices, so the fixed seed makes the errors repeatable whatever
    // ran before.
    CRandomInit::RandomReseed(1);
    Recorder ordered;
    const OptimizeResult stepped = kvr::graphalgs::spectral::optimizeOverSigma<SD>(2, 2, line, &ordered);
    ASSERT_TRUE(stepped.found);
    ASSERT_GE(ordered.sigmas.size(), 3u);
    double width = 1.0;
    // The expected width is built by repeated multiplication, 0.8, 0.64, 0.512, because the
    // comparison is exact; a power function could differ in the last bit.
    for (std::size_t i = 0; i < ordered.sigmas.size(); ++i) {
        width *= 0.8;
        EXPECT_EQ(ordered.sigmas[i], width) << i;
        // The last entry is left out because it is the one at or below 0.005 that ended the
        // search.
        if (i + 1 < ordered.sigmas.size()) {
            EXPECT_GT(ordered.errors[i], 0.005) << i;
        }
    }
    EXPECT_LE(stepped.error, 0.005);
    EXPECT_EQ(stepped.sigma, ordered.sigmas.back());

    // A random full distance graph of largest value 1: every accepted width
    // is one of 0.8, 0.64, ..., with strictly falling errors (an equal error
    // keeps the earlier, larger width), and none below the last width tried.
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> distance(0.05, 1.0);
    SD d(12, 12);
    d.matrixProperties.symmetric = true;
    d.matrixProperties.diagonal = false;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < i; ++j) {
            // The distribution excludes its upper bound of 1.0, so one pair is set to 1 by hand.
            // That fixes the largest distance and with it the list of widths.
            const double x = (i == 11 && j == 0) ? 1.0 : distance(rng);
            d.setEdge(i, j, x);
            d.setEdge(j, i, x);
        }
    CRandomInit::RandomReseed(8);
    Recorder search;
    const OptimizeResult result = kvr::graphalgs::spectral::optimizeOverSigma<SD>(3, 3, d, &search);
    ASSERT_TRUE(result.found);
    std::vector<double> widths;
    // Pushes widths until one is at or below 0.01: 0.8^20 is about 0.0115 and goes on, 0.8^21 is
    // about 0.0092 and stops, hence 21. The empty() test comes first because back() needs an
    // element.
    for (double s = 1.0; widths.empty() || widths.back() > 0.01;) widths.push_back(s *= 0.8);
    EXPECT_EQ(widths.size(), 21u);
    for (std::size_t i = 0; i < search.sigmas.size(); ++i) {
        EXPECT_NE(std::find(widths.begin(), widths.end(), search.sigmas[i]), widths.end())
            << search.sigmas[i];
        // The observer hears of improvements, not of each width tried, so widths may be missing
        // between two entries.
        if (i > 0) {
            EXPECT_LT(search.sigmas[i], search.sigmas[i - 1]);
            EXPECT_LT(search.errors[i], search.errors[i - 1]);
        }
    }
    EXPECT_EQ(result.sigma, search.sigmas.back());
}

// The eigenpairs of D^-1/2 A D^-1/2 of a random weighted symmetric graph
// equal scipy.sparse.linalg.eigsh(L, k, which="LM") (eigenvectors up to
// sign).
TEST(Spectral, EigsAgainstScipy)
{
    const int n = 40, k = 4;
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> weight(0.1, 2.0);
    SD a(n, n);
    a.matrixProperties.symmetric = true;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            if (rng() % 4 == 0 || j == i - 1) {
                // Taken for about a quarter of the pairs and for each j == i - 1. The chain
                // 0-1-...-39 keeps all degrees above zero, so the division below stays finite.
                const double w = weight(rng);
                a.setEdge(i, j, w);
                a.setEdge(j, i, w);
            }
    std::vector<double> degree(n, 0.0);
    for (int i = 0; i < n; ++i)
        for (auto it = a.edgesBegin(i); it != a.edgesEnd(i); ++it)
            degree[static_cast<std::size_t>(i)] += it.value();
    SD l = a;
    std::ostringstream entries;
    // 17 significant digits bring a double back unchanged from text, so both solvers work on the
    // same matrix.
    entries << std::setprecision(17);
    for (int i = 0; i < n; ++i)
        for (auto it = l.edgesBegin(i); it != l.edgesEnd(i); ++it) {
            // A weight of 1 between nodes of degree 4 and 9 becomes 1 / sqrt(36) = 1/6. The factor
            // is the same for both directions, so the matrix stays symmetric.
            it.value() /=
                std::sqrt(degree[static_cast<std::size_t>(i)] * degree[static_cast<std::size_t>(it.alter())]);
            entries << i << " " << it.alter() << " " << it.value() << " ";
        }
    // The script repeats n = 40 and k = 4 as literals, so they have to change together. "LM"
    // selects by magnitude, while the output is sorted by signed value, largest first, the order
    // expected from eigs().
    const std::string script = R"(
import sys
import numpy as np
from scipy.sparse import coo_matrix
from scipy.sparse.linalg import eigsh
t = sys.argv[1].split()
rows = [int(x) for x in t[0::3]]; cols = [int(x) for x in t[1::3]]; vals = [float(x) for x in t[2::3]]
L = coo_matrix((vals, (rows, cols)), shape=(40, 40)).tocsr()
w, v = eigsh(L, 4, which='LM', tol=1e-12)
order = np.argsort(-w)
print('w', *[repr(float(x)) for x in w[order]])
for c in order: print('v%d' % list(order).index(c), *[repr(float(x)) for x in v[:, c]])
)";
    const auto ref = test_support::parseKeyedNumbers(test_support::runPython(script, {entries.str()}));
    Spectral s;
    Eigen::VectorXd values;
    Eigen::MatrixXd vectors;
    ASSERT_TRUE(s.eigs(l, k, values, vectors));
    ASSERT_EQ(values.size(), k);
    for (int c = 0; c < k; ++c) {
        EXPECT_NEAR(values(c), ref.at("w")[static_cast<std::size_t>(c)], 1e-6);
        const std::vector<double>& v = ref.at("v" + std::to_string(c));
        double dot = 0;
        for (int i = 0; i < n; ++i) dot += vectors(i, c) * v[static_cast<std::size_t>(i)];
        // An eigenvector and its negative are equally valid. A negative dot product shows that the
        // two solvers chose opposite signs, and one vector is then flipped before the comparison.
        const double sign = dot < 0 ? -1.0 : 1.0;
        for (int i = 0; i < n; ++i) EXPECT_NEAR(sign * vectors(i, c), v[static_cast<std::size_t>(i)], 1e-6);
    }
}

}  // namespace
