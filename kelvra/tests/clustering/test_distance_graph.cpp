// Distance functors and distance graphs: the nearest-neighbour record, the
// functor values worked by hand, the builders' edge cases (zero distances
// kept as explicit entries), and the full Euclidean graph against
// scipy.spatial.distance.pdist at test time.

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "clustering_test_support.h"
#include "kelvra/clustering/distance_graph_impl.h"
#include "kelvra/clustering/spectral.h"
#include "kelvra/model/sparse_graph.h"

namespace {

using clustertest::SF;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using namespace kvr::graphalgs::kmeans;

// Zero cells are never stored, so {0, 0} becomes a row without entries and the functors have to
// read an absent cell as 0. The width comes from the first row, so all rows should have equal
// length.
SF rows(const std::vector<std::vector<float> >& values)
{
    SF g(static_cast<int>(values.size()), static_cast<int>(values.empty() ? 0 : values[0].size()));
    for (std::size_t r = 0; r < values.size(); ++r)
        for (std::size_t c = 0; c < values[r].size(); ++c)
            if (values[r][c] != 0) g.setEdge(static_cast<int>(r), static_cast<int>(c), values[r][c]);
    return g;
}

std::vector<std::vector<double> > cells(const SD& g)
{
    // Distances are never negative, so -1 cannot be mistaken for a stored one. This keeps an
    // explicit 0 apart from a missing edge, which the zero-distance checks rely on.
    std::vector<std::vector<double> > out(static_cast<std::size_t>(g.rows()),
                                          std::vector<double>(static_cast<std::size_t>(g.cols()), -1.0));
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it)
            out[static_cast<std::size_t>(r)][static_cast<std::size_t>(it.alter())] = it.value();
    return out;  // -1 marks "no entry"
}

TEST(DistanceGraph, NearestNeighborsKeepsTheSmallest)
{
    // With room for two, the last candidate (0.1) pushes out the one held at 0.5. The tie between
    // ids 0 and 2 therefore leaves no trace in the result.
    NearestNeighbors record(2);
    for (const auto& candidate : std::vector<std::pair<int, double> >{{0, 0.5}, {1, 0.3}, {2, 0.5}, {3, 0.1}})
        record.add(candidate.first, candidate.second);
    EXPECT_EQ(record.ids, (std::vector<int>{3, 1}));
    EXPECT_EQ(record.distances, (std::vector<double>{0.1, 0.3}));
    // NaN compares false with every number, so it must not displace an entry of a full record.
    record.add(4, std::nan(""));
    EXPECT_EQ(record.ids, (std::vector<int>{3, 1}));
}

TEST(DistanceGraph, FunctorValues)
{
    // Rows: 0 = (1, 2, 3), 1 = (3, 2, 1) (correlation -1), 2 constant,
    // 3 = (1, 2, 3) again.
    const SF g = rows({{1, 2, 3}, {3, 2, 1}, {4, 4, 4}, {1, 2, 3}});
    // The expected values follow (1 - r) / 2: r = 1 gives 0 and r = -1 gives 1. A constant row has
    // no variance, so r is undefined; the expected 0.5 treats it as r = 0.
    const PearsonDistanceFunctor<SF> pearson(g);
    EXPECT_NEAR(pearson(0, 0), 0.0, 1e-12);
    EXPECT_NEAR(pearson(0, 1), 1.0, 1e-12);
    EXPECT_NEAR(pearson(0, 2), 0.5, 1e-12);
    const EuclideanDistanceFunctor<SF> euclid(g);
    EXPECT_NEAR(euclid(0, 1), std::sqrt(8.0), 1e-6);

    using Mix = WeightedAverageDistanceFunctor<PearsonDistanceFunctor<SF>, EuclideanDistanceFunctor<SF> >;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Weights 1 and 0 must reproduce one functor exactly, hence no tolerance here. For the
            // pair (0, 1), weight 0.25 gives 0.25 * 1 + 0.75 * 2.828 = 2.371.
            EXPECT_EQ(Mix(pearson, euclid, 1.0)(i, j), pearson(i, j));
            EXPECT_EQ(Mix(pearson, euclid, 0.0)(i, j), euclid(i, j));
            EXPECT_DOUBLE_EQ(Mix(pearson, euclid, 0.25)(i, j), 0.25 * pearson(i, j) + 0.75 * euclid(i, j));
        }
    const SF other = rows({{1}, {2}});
    const EuclideanDistanceFunctor<SF> small(other);
    // Four rows against two: the error has to come from the constructor, as no pair is evaluated.
    EXPECT_EQ(clustertest::message([&] { Mix(pearson, small, 0.5); }),
              "Functor1 and Functor2 must have the same size.");
}

TEST(DistanceGraph, Builders)
{
    // Rows 0 and 3 coincide: their distance 0 is an explicit entry, and the
    // Gaussian kernel makes it the affinity 1.
    const SF g = rows({{0, 0}, {3, 4}, {6, 8}, {0, 0}, {1, 0}});
    const EuclideanDistanceFunctor<SF> euclid(g);
    SD full;
    createDistanceGraph(euclid, full);
    EXPECT_TRUE(full.matrixProperties.symmetric);
    const auto f = cells(full);
    EXPECT_EQ(f[0][3], 0.0);
    EXPECT_EQ(f[3][0], 0.0);
    // A node's distance to itself is left out, unlike the 0 between the distinct nodes 0 and 3.
    EXPECT_EQ(f[0][0], -1.0);
    EXPECT_NEAR(f[2][0], 10.0, 1e-6);
    SD kernel;
    createGaussianKernalFromDistanceGraph(full, 2.0, kernel);
    EXPECT_EQ(kernel.getEdgeValue(0, 3), 1.0);
    // exp(-d^2 / (2 * sigma^2)) with d = 5 and sigma = 2.
    EXPECT_NEAR(kernel.getEdgeValue(0, 1), std::exp(-25.0 / 8), 1e-9);

    // count >= n - 1: the nearest-neighbour graph is the full graph.
    for (int count : {4, 5, 9}) {
        SD nn;
        createNearestNeighborsDistanceGraph(euclid, count, nn);
        EXPECT_EQ(cells(nn), f) << count;
    }
    // count 1: each node's nearest, in both directions.
    SD one;
    createNearestNeighborsDistanceGraph(euclid, 1, one);
    const auto o = cells(one);
    EXPECT_EQ(o[0][3], 0.0);
    // Node 0's own nearest is 3, so this entry can only come from node 4's choice. Resolving the
    // tie towards 3 would leave it at -1.
    EXPECT_NEAR(o[4][0], 1.0, 1e-6);  // 4's nearest is 0 (1 before 3 at distance 1)
    EXPECT_NEAR(o[2][1], 5.0, 1e-6);
    // Node 2 picks 1 and node 0 picks 3, so neither direction links 2 with 0.
    EXPECT_EQ(o[2][0], -1.0);
    // A count below 1: no entries.
    for (int count : {0, -3}) {
        SD none;
        createNearestNeighborsDistanceGraph(euclid, count, none);
        EXPECT_EQ(none.rows(), 5);
        EXPECT_EQ(none.edges.nonZeros(), 0u);
    }
}

// The full Euclidean distance graph of random rows equals scipy's pdist.
TEST(DistanceGraph, AgainstScipyPdist)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-5.f, 5.f);
    const int n = 25, m = 6;
    std::vector<std::vector<float> > v(n, std::vector<float>(m));
    std::ostringstream args;
    // Nine significant digits are enough to restore a float exactly, so Python works on the same
    // inputs.
    args << std::setprecision(9);
    for (auto& row : v)
        for (auto& x : row) {
            x = value(rng);
            args << x << " ";
        }
    const std::string script = R"(
import sys
import numpy as np
from scipy.spatial.distance import pdist, squareform
X = np.array([float(t) for t in sys.argv[1].split()], dtype=np.float32).astype(float).reshape(25, 6)
D = squareform(pdist(X))
for row in D: print('d', *[repr(float(x)) for x in row])
)";
    const auto reference = test_support::parseKeyedNumbers(test_support::runPython(script, {args.str()}));
    SD full;
    // The temporary graph and functor both live until the end of this full expression, which
    // covers the whole build.
    createDistanceGraph(EuclideanDistanceFunctor<SF>(rows(v)), full);
    // parseKeyedNumbers merges the lines of one key: n * n values.
    const std::vector<double>& d = reference.at("d");
    // Stops the test before the i * n + j indexing below could read past the end.
    ASSERT_EQ(d.size(), static_cast<std::size_t>(n * n));
    const auto c = cells(full);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The diagonal differs by design: -1 for no entry here, 0 in the squareform matrix.
            if (i == j) continue;
            EXPECT_NEAR(c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                        d[static_cast<std::size_t>(i * n + j)], 1e-5);
        }
}

}  // namespace
