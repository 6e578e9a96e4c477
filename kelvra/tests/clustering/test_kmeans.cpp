// K-means: the edge cases worked by hand (table-driven where they share a
// shape), the failure messages, seeding and reseeding, and the labels and
// centres against sklearn.cluster.KMeans (Lloyd, given initial centres) at
// test time, for the sparse float and the dense double instance, with and
// without a node-attribute part.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "clustering_test_support.h"
#include "kelvra/clustering/kmeans.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/node_set.h"
#include "kelvra/random_init.h"

namespace {

using clustertest::SF;
using DD = CDenseGraphT<double, double>;
using KDense = CClusterKMeansT<DD>;
using KSparse = CClusterKMeansT<SF>;

DD dense(const std::vector<std::vector<double> >& rows)
{
    const int n = static_cast<int>(rows.size());
    const int m = n == 0 ? 0 : static_cast<int>(rows[0].size());
    DD g(n, m);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < m; ++c) g(r, c) = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    return g;
}

SF sparse(const std::vector<std::vector<double> >& rows)
{
    const int n = static_cast<int>(rows.size());
    const int m = n == 0 ? 0 : static_cast<int>(rows[0].size());
    SF g(n, m);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < m; ++c) {
            const double v = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (v != 0) g.setEdge(r, c, static_cast<float>(v));
        }
    return g;
}

CNodeSet nodesWith(int n, const std::vector<std::vector<float> >& attributes)
{
    CNodeSet nodes(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"), n);
    for (std::size_t a = 0; a < attributes.size(); ++a)
        nodes.addAttributeVector<float>(kvr::string_lowercase("a" + std::to_string(a)), attributes[a]);
    return nodes;
}

KDense determinate(int k, const std::vector<int>& seeds)
{
    KDense km;
    km.k = k;
    km.initializeType = 2;
    km.initialNodes = seeds;
    km.normalize = false;
    return km;
}

// The four messages of the failure table and the three added refusals.
TEST(KMeans, FailureMessages)
{
    const DD three = dense({{1, 0}, {0, 1}, {1, 1}});
    struct Case {
        std::string name;
        std::function<void()> run;
        std::string message;
    };
    const std::vector<Case> cases{
        {"k = n",
         [&] {
             determinate(3, {0, 1, 2}).compute(three);
         },
         "K-Means clustering error: # of centers greater than available nodes."},
        // More centres than rows and no seed list: the run is refused with
        // this message, not with one from drawing the seeds.
        {"k > n, no seeds", [&] { determinate(5, {}).compute(three); },
         "K-Means clustering error: # of centers greater than available nodes."},
        {"node count",
         [&] {
             determinate(2, {0, 1}).compute(three, nodesWith(2, {}));
         },
         "The number of nodes must be equal to the number of rows in the network."},
        {"short seed list", [&] { determinate(2, {0}).compute(three); },
         "KMeans Clustering Error: # of provided initialization nodes less than available centers."},
        {"addRow widths",
         [&] {
             KDense km;
             DenseMatrixT<double> a(1, 2), b(1, 3);
             km.addRow(a, 0, b, 0);
         },
         "Cannot copy rows of matrices that have a different number of columns."},
        {"k = 0", [&] { determinate(0, {0}).compute(three); },
         "K-Means clustering error: # of centers must be at least 1."},
        {"seed out of range",
         [&] {
             determinate(2, {0, 3}).compute(three);
         },
         "KMeans Clustering Error: initialization node out of range."},
        {"KL negative",
         [&] {
             KDense km = determinate(1, {0});
             km.clusterMethod = 1;
             km.compute(dense({{1, -1}, {1, 1}}));
         },
         "KMeans Clustering Error: KL divergence needs non-negative values."},
        {"KL negative attribute",
         [&] {
             KDense km = determinate(1, {0});
             km.clusterMethod = 1;
             km.attributeIds = {"a0"};
             km.compute(dense({{1, 1}, {1, 1}}), nodesWith(2, {{-2.f, 1.f}}));
         },
         "KMeans Clustering Error: KL divergence needs non-negative values."},
    };
    for (const Case& c : cases) EXPECT_EQ(clustertest::message(c.run), c.message) << c.name;

    // k one below n runs.
    KDense km = determinate(2, {0, 1});
    EXPECT_TRUE(km.compute(three));
    EXPECT_EQ(km.partition.groupOf.size(), 3u);
}

// (1, 0) and (0, 1) as centres, seeded from rows 0 and 1.
TEST(KMeans, AssignmentRules)
{
    struct Case {
        std::string name;
        int method;
        std::vector<std::vector<double> > rows;
        std::vector<int> expected;  // after one pass
    };
    const std::vector<Case> cases{
        // (0.5, 0.5) is as far from both centres: the lower index wins.
        {"equal distances", 0, {{1, 0}, {0, 1}, {0.5, 0.5}}, {0, 1, 0}},
        // The angle norm sends a row to its most similar centre.
        {"angle norm", 2, {{1, 0}, {0, 1}, {0.9, 0.1}}, {0, 1, 0}},
        {"angle norm other side", 2, {{1, 0}, {0, 1}, {0.2, 0.7}}, {0, 1, 1}},
        {"KL divergence", 1, {{1, 0.1}, {0.1, 1}, {0.8, 0.2}}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        KDense km = determinate(2, {0, 1});
        km.clusterMethod = c.method;
        km.maxIterations = 1;
        ASSERT_TRUE(km.compute(dense(c.rows))) << c.name;
        EXPECT_EQ(km.partition.groupOf, c.expected) << c.name;
    }
}

// An empty sparse row is at distance centerNormSquared[i] from centre i:
// the farthest record of a pass over it alone holds the largest of them.
TEST(KMeans, EmptySparseRow)
{
    KSparse km;
    km.k = 2;
    km.initializeType = 2;
    km.initialNodes = {0, 1};
    km.normalize = false;
    km.maxIterations = 0;
    ASSERT_TRUE(km.compute(sparse({{3, 4}, {1, 2}, {0, 0}}), nodesWith(3, {})));
    km.computeCentroidEuclideanNormSquared();
    EXPECT_FLOAT_EQ(km.centerNormSquared[0], 25.f);
    EXPECT_FLOAT_EQ(km.centerNormSquared[1], 5.f);
    km.farthestDistance = 0;
    EXPECT_EQ(km.getNearestCentroidEuclidean(2), 1);
    EXPECT_DOUBLE_EQ(km.farthestDistance, 25.0);
    EXPECT_EQ(km.farthestRow, 2);
}

// Three centres seeded on the same row: every row goes to centre 0; the
// first empty centre restarts at the farthest row, the second gets data
// entries 2 and random attribute values in [0, 1].
TEST(KMeans, EmptyCentres)
{
    KDense km = determinate(3, {0, 0, 0});
    km.maxIterations = 1;
    km.attributeWeight = 0.5;
    km.attributeIds = {"a0", "a1"};
    ASSERT_TRUE(km.compute(dense({{1, 1}, {1.5, 1}, {1, 2}, {9, 9}}),
                           nodesWith(4, {{1.f, 1.f, 1.f, 7.f}, {1.f, 1.f, 1.f, 5.f}})));
    EXPECT_EQ(km.partition.groupOf, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(km.farthestRow, 3);
    EXPECT_EQ(km.centers(1, 0), 9.0);
    EXPECT_EQ(km.centers(1, 1), 9.0);
    EXPECT_EQ(km.attributeCenters(1, 0), 7.0);
    EXPECT_EQ(km.attributeCenters(1, 1), 5.0);
    EXPECT_EQ(km.centers(2, 0), 2.0);
    EXPECT_EQ(km.centers(2, 1), 2.0);
    for (int j = 0; j < 2; ++j) {
        EXPECT_GE(km.attributeCenters(2, j), 0.0);
        EXPECT_LE(km.attributeCenters(2, j), 1.0);
    }
    EXPECT_DOUBLE_EQ(km.centers(0, 0), 12.5 / 4);
}

// One centre on row 0 of the rows 0 and 2d: the first pass moves it by d,
// a change of d^2. A change not above 0.001 ends the run (the farthest
// record stays that of the first pass, 4 d^2); 0.0011 is followed by a
// second pass, whose farthest distance is d^2. (0.001 itself is no square
// of a double: the closest from below, sqrt(0.001)^2, stands for it.)
TEST(KMeans, ChangeThreshold)
{
    for (const double change : {0.001, 0.0011}) {
        const double d = std::sqrt(change);
        KDense km = determinate(1, {0});
        ASSERT_TRUE(km.compute(dense({{0}, {2 * d}})));
        if (change == 0.001) {
            ASSERT_LE(d * d, 0.001);
            EXPECT_DOUBLE_EQ(km.farthestDistance, 4 * d * d);
        } else {
            EXPECT_NEAR(km.farthestDistance, d * d, 1e-12);
        }
    }
}

TEST(KMeans, NoPassesAndSeedings)
{
    const DD rows = dense({{1, 0}, {0, 1}, {1, 1}, {2, 2}, {5, 1}});
    KDense none = determinate(2, {0, 1});
    none.maxIterations = 0;
    none.partition.groupOf = {7, 7, 7, 7, 7};
    ASSERT_TRUE(none.compute(rows));
    EXPECT_EQ(none.partition.groupOf, (std::vector<int>{7, 7, 7, 7, 7}));
    KDense fresh = determinate(2, {0, 1});
    fresh.maxIterations = 0;
    ASSERT_TRUE(fresh.compute(rows));
    EXPECT_EQ(fresh.partition.groupOf, (std::vector<int>(5, 0)));

    // Seeding 1 leaves its random assignment, and its centres are the means.
    KDense random;
    random.k = 2;
    random.initializeType = 1;
    random.maxIterations = 0;
    random.normalize = false;
    ASSERT_TRUE(random.compute(rows));
    std::vector<double> sum(2, 0.0), count(2, 0.0);
    for (int r = 0; r < 5; ++r) {
        const int g = random.partition.groupOf[static_cast<std::size_t>(r)];
        ASSERT_TRUE(g == 0 || g == 1);
        sum[static_cast<std::size_t>(g)] += rows(r, 0);
        count[static_cast<std::size_t>(g)] += 1;
    }
    for (int g = 0; g < 2; ++g) {
        if (count[static_cast<std::size_t>(g)] > 0) {
            EXPECT_DOUBLE_EQ(random.centers(g, 0),
                             sum[static_cast<std::size_t>(g)] / count[static_cast<std::size_t>(g)]);
        }
    }

    // Seeding 2 without a list draws k distinct rows, ascending, and keeps them.
    KDense drawn;
    drawn.k = 3;
    drawn.initializeType = 2;
    ASSERT_TRUE(drawn.compute(rows));
    ASSERT_EQ(drawn.initialNodes.size(), 3u);
    EXPECT_LT(drawn.initialNodes[0], drawn.initialNodes[1]);
    EXPECT_LT(drawn.initialNodes[1], drawn.initialNodes[2]);
    EXPECT_LT(drawn.initialNodes[2], 5);

    // The same seeds after reseeding give the same k-means++ run.
    std::vector<std::vector<int> > runs;
    for (int i = 0; i < 2; ++i) {
        CRandomInit::RandomReseed(123);
        KDense pp;
        pp.k = 2;
        pp.initializeType = 3;
        ASSERT_TRUE(pp.compute(rows));
        runs.push_back(pp.partition.groupOf);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(KMeans, RowNormalisation)
{
    KDense dk = determinate(1, {0});
    dk.normalize = true;
    dk.maxIterations = 0;
    ASSERT_TRUE(dk.compute(dense({{2, 4}, {0, 0}, {1, 0.5}})));
    EXPECT_EQ(dk.data(0, 0), 0.5);
    EXPECT_EQ(dk.data(0, 1), 1.0);
    EXPECT_EQ(dk.data(1, 0), 0.0);
    EXPECT_EQ(dk.data(2, 1), 0.5);

    // The sparse matrix by its largest absolute value.
    KSparse sk;
    sk.k = 1;
    sk.initializeType = 2;
    sk.initialNodes = {0};
    sk.maxIterations = 0;
    ASSERT_TRUE(sk.compute(sparse({{2, -4}, {0, 0}}), nodesWith(2, {})));
    EXPECT_FLOAT_EQ(sk.data.getEdgeValue(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(sk.data.getEdgeValue(0, 1), -1.f);
    EXPECT_EQ(sk.attributeData.cols(), 0);
    EXPECT_EQ(sk.attributeCenters.cols(), 0);
}

// w = 0 ignores the attributes, w = 1 the data.
TEST(KMeans, AttributeWeight)
{
    const DD rows = dense({{0, 0}, {10, 10}, {0, 1}, {10, 9}});
    const CNodeSet nodes = nodesWith(4, {{0.f, 10.f, 10.f, 0.f}});
    for (const double w : {0.0, 1.0}) {
        KDense km = determinate(2, {0, 1});
        km.attributeIds = {"A0"};  // ids compare without regard to case
        km.attributeWeight = w;
        ASSERT_TRUE(km.compute(rows, nodes));
        const std::vector<int> expected =
            w == 0 ? std::vector<int>{0, 1, 0, 1} : std::vector<int>{0, 1, 1, 0};
        EXPECT_EQ(km.partition.groupOf, expected) << w;
    }
}

// Three well-separated blobs of positive points in 5 dimensions, seeded on
// given rows: labels equal and centres within 1e-4 of sklearn's Lloyd
// k-means; with two attributes and w = 0.5 the labels equal sklearn's on
// [sqrt(1 - w) data, sqrt(w) attributes].
TEST(KMeans, AgainstScikitLearn)
{
    const std::string script = R"(
import numpy as np
from sklearn.cluster import KMeans
rng = np.random.default_rng(5)
centres = np.array([[2, 2, 2, 8, 8], [8, 2, 8, 2, 2], [5, 9, 3, 5, 9]], dtype=float)
X = np.vstack([c + rng.normal(0, 0.6, (10, 5)) for c in centres])
X = np.abs(X) + 0.1
A = np.vstack([c + rng.normal(0, 0.5, (10, 2)) for c in ([1, 4], [6, 1], [3, 7])])
A = np.abs(A) + 0.1
seeds = [1, 12, 25]
for row in X: print('d', *[repr(float(v)) for v in row])
for row in A: print('a', *[repr(float(v)) for v in row])
print('s', *seeds)
km = KMeans(n_clusters=3, init=X[seeds], n_init=1, algorithm='lloyd', max_iter=100).fit(X)
print('l', *km.labels_)
for c in km.cluster_centers_: print('c', *[repr(float(v)) for v in c])
w = 0.5
Z = np.hstack([np.sqrt(1 - w) * X, np.sqrt(w) * A])
kz = KMeans(n_clusters=3, init=Z[seeds], n_init=1, algorithm='lloyd', max_iter=100).fit(Z)
print('m', *kz.labels_)
)";
    const std::string out = test_support::runPython(script);
    std::vector<std::vector<double> > x, a, centres;
    std::vector<int> seeds, labels, mixed;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::string tag;
        f >> tag;
        std::vector<double> v;
        for (double d; f >> d;) v.push_back(d);
        if (tag == "d") x.push_back(v);
        if (tag == "a") a.push_back(v);
        if (tag == "c") centres.push_back(v);
        if (tag == "s") seeds.assign(v.begin(), v.end());
        if (tag == "l") labels.assign(v.begin(), v.end());
        if (tag == "m") mixed.assign(v.begin(), v.end());
    }
    ASSERT_EQ(x.size(), 30u);
    ASSERT_EQ(labels.size(), 30u);

    KDense kd = determinate(3, seeds);
    ASSERT_TRUE(kd.compute(dense(x)));
    EXPECT_EQ(kd.partition.groupOf, labels);
    KSparse ks;
    ks.k = 3;
    ks.initializeType = 2;
    ks.initialNodes = seeds;
    ks.normalize = false;
    ASSERT_TRUE(ks.compute(sparse(x), nodesWith(30, {})));
    EXPECT_EQ(ks.partition.groupOf, labels);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j) {
            EXPECT_NEAR(kd.centers(i, j), centres[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                        1e-4);
            EXPECT_NEAR(ks.centers(i, j), centres[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                        1e-4);
        }

    std::vector<std::vector<float> > columns(2, std::vector<float>(30));
    for (std::size_t r = 0; r < 30; ++r)
        for (std::size_t c = 0; c < 2; ++c) columns[c][r] = static_cast<float>(a[r][c]);
    const CNodeSet nodes = nodesWith(30, columns);
    KDense withAttributes = determinate(3, seeds);
    withAttributes.attributeIds = {"a0", "a1"};
    withAttributes.attributeWeight = 0.5;
    ASSERT_TRUE(withAttributes.compute(dense(x), nodes));
    EXPECT_EQ(withAttributes.partition.groupOf, mixed);
    KSparse sparseAttributes;
    sparseAttributes.k = 3;
    sparseAttributes.initializeType = 2;
    sparseAttributes.initialNodes = seeds;
    sparseAttributes.normalize = false;
    sparseAttributes.attributeIds = {"a0", "a1"};
    sparseAttributes.attributeWeight = 0.5;
    ASSERT_TRUE(sparseAttributes.compute(sparse(x), nodes));
    EXPECT_EQ(sparseAttributes.partition.groupOf, mixed);
}

}  // namespace

// The dense store is read cell by cell in place; these are the row walks it
// replaced, kept as the reference: the results must agree bit for bit.
namespace rowwalk {

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

double squaredRowDistance(const DD& data, int a, int b)
{
    std::vector<double> difference(static_cast<std::size_t>(data.cols()), 0.0);
    for (auto it = data.edgesBegin(a), end = data.edgesEnd(a); it != end; ++it)
        difference[static_cast<std::size_t>(it.alter())] += it.value();
    for (auto it = data.edgesBegin(b), end = data.edgesEnd(b); it != end; ++it)
        difference[static_cast<std::size_t>(it.alter())] -= it.value();
    double sum = 0;
    for (double d : difference) sum += d * d;
    return sum;
}

std::vector<int> plusPlusRows(const DD& data, int k)
{
    CSampleSpace<int, double> space;
    space.populateAsZeroBasedIndices(data.rows());
    std::vector<int> chosen;
    CRandomInit::Lock lock;
    while (static_cast<int>(chosen.size()) < k && !space.elements.empty()) {
        const int position = space.randomSample();
        const int row = space.elements[static_cast<std::size_t>(position)].element;
        chosen.push_back(row);
        space.totalWeight -= space.elements[static_cast<std::size_t>(position)].weight;
        space.elements[static_cast<std::size_t>(position)] = space.elements.back();
        space.elements.pop_back();
        for (std::size_t p = 0; p < space.elements.size(); ++p) {
            const double before = space.elements[p].weight;
            const double d = squaredRowDistance(data, space.elements[p].element, row);
            space.setWeight(static_cast<int>(p), before == 0 ? d : std::min(d, before));
        }
    }
    return chosen;
}

// The data part of the distance of every centre, then the nearest, the
// largest distance above zero and its row, as the nearest-centre step
// computes them.
int nearest(const KDense& km, int row, double& farthest)
{
    double best = std::numeric_limits<double>::max();
    int chosen = 0;
    for (int i = 0; i < km.k; ++i) {
        double dataPart = km.centerNormSquared[static_cast<std::size_t>(i)];
        for (auto it = km.data.edgesBegin(row), end = km.data.edgesEnd(row); it != end; ++it) {
            const double c = km.centers(i, it.alter());
            const double x = it.value();
            dataPart += (c - x) * (c - x) - c * c;
        }
        const double d = km.attributeWeight * 0.0 + (1 - km.attributeWeight) * dataPart;  // no attributes
        if (d < best) {
            best = d;
            chosen = i;
        }
        if (d > farthest) farthest = d;
    }
    return chosen;
}

// A random dense matrix, about a third of its cells zero, some of them -0;
// with `mostlyZero` five in six of its cells are zero (some -0) and a few
// NaN.
DD randomDense(int n, int m, unsigned seed, bool mostlyZero = false)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    std::uniform_int_distribution<int> kind(0, mostlyZero ? 17 : 5);
    DD g(n, m);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < m; ++c) {
            const int t = kind(rng);
            if (mostlyZero)
                g(r, c) = t < 10 ? 0.0 : t < 15 ? -0.0 : t == 15 ? std::nan("") : value(rng);
            else
                g(r, c) = t == 0 ? 0.0 : t == 1 ? -0.0 : value(rng);
        }
    return g;
}

// The new centres of a pass: the sum of each group's rows, row by row.
DenseMatrixT<double> groupSums(const KDense& km)
{
    DenseMatrixT<double> sums(km.k, km.data.cols());
    for (int r = 0; r < km.data.rows(); ++r)
        for (auto it = km.data.edgesBegin(r), end = km.data.edgesEnd(r); it != end; ++it)
            sums(km.partition.groupOf[static_cast<std::size_t>(r)], it.alter()) += it.value();
    return sums;
}

}  // namespace rowwalk

// A matrix more than half non-zero is read in place, a sparser one through
// a list of each row's cells: both give the row walks' results.
TEST(KMeans, DenseLoopsMatchRowWalks)
{
    const CRandomInit seeded;  // the first construction seeds; later reseeds win
    for (const bool mostlyZero : {false, true})
    for (const bool normalize : {false, true}) {
        SCOPED_TRACE(std::string(mostlyZero ? "mostly zero" : "mostly non-zero") +
                     (normalize ? ", normalized" : ""));
        const DD matrix = rowwalk::randomDense(60, 23, 5, mostlyZero);
        KDense km;
        km.k = 5;
        km.normalize = normalize;
        km.initialNodes = {0, 1, 2, 3, 4};
        km.initializeGraph(matrix);
        km.initializeAttributes(CNodeSet(matrix.id.type.source, matrix.rows()));

        // k-means++ draws the same rows.
        CRandomInit::RandomReseed(99);
        const std::vector<int> rows = rowwalk::plusPlusRows(km.data, km.k);
        CRandomInit::RandomReseed(99);
        km.initPlusPlusClusters();
        ASSERT_EQ(rows.size(), 5u);
        for (int i = 0; i < km.k; ++i)
            for (int c = 0; c < km.data.cols(); ++c)
                EXPECT_TRUE(rowwalk::sameBits(km.centers(i, c), km.data(rows[static_cast<std::size_t>(i)], c) + 0.0))
                    << "centre " << i << " column " << c;

        // Random centres with zero cells: same nearest centre, same
        // largest distance, row by row.
        const DD centres = rowwalk::randomDense(km.k, km.data.cols(), 17);
        for (int i = 0; i < km.k; ++i)
            for (int c = 0; c < km.data.cols(); ++c) km.centers(i, c) = centres(i, c);
        km.computeCentroidEuclideanNormSquared();
        for (int r = 0; r < km.data.rows(); ++r) {
            double farthest = 0;
            const int expected = rowwalk::nearest(km, r, farthest);
            km.farthestDistance = 0;
            EXPECT_EQ(km.getNearestCentroidEuclidean(r), expected) << "row " << r;
            EXPECT_TRUE(rowwalk::sameBits(km.farthestDistance, farthest)) << "row " << r;
        }

        // The centre update sums the same cells in the same order.
        for (int r = 0; r < km.data.rows(); ++r) km.partition.groupOf[static_cast<std::size_t>(r)] = r % km.k;
        const DenseMatrixT<double> sums = rowwalk::groupSums(km);
        km.computeMaxChange();
        for (int i = 0; i < km.k; ++i) {
            const double size = static_cast<double>((km.data.rows() - i + km.k - 1) / km.k);
            for (int c = 0; c < km.data.cols(); ++c)
                EXPECT_TRUE(rowwalk::sameBits(km.newCenters(i, c), sums(i, c) / size))
                    << "centre " << i << " column " << c;
        }
    }

    // Adding a row adds its edges only: a NaN is one, a zero of either
    // sign is not (the target's -0 stays -0).
    DD source(1, 4);
    source(0, 0) = std::nan("");
    source(0, 1) = -0.0;
    source(0, 2) = 0.0;
    source(0, 3) = 2.5;
    DenseMatrixT<double> target(1, 4);
    for (int c = 0; c < 4; ++c) target(0, c) = -0.0;
    KDense km;
    km.addRow(source, 0, target, 0);
    EXPECT_TRUE(std::isnan(target(0, 0)));
    EXPECT_TRUE(std::signbit(target(0, 1)) && target(0, 1) == 0);
    EXPECT_TRUE(std::signbit(target(0, 2)) && target(0, 2) == 0);
    EXPECT_EQ(target(0, 3), 2.5);
    EXPECT_THROW(km.addRow(source, 1, target, 0), kvr_exception);
}
