// Validity indices and partition comparison: the hand-worked cases, and on
// random partitions scikit-learn's v_measure_score and davies_bouldin_score
// and numpy's corrcoef of the co-membership indicators, at test time.

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clustering_test_support.h"
#include "kelvra/clustering/cluster_validity.h"
#include "kelvra/kvr_exception.h"

namespace {

using clustertest::SF;
using clustertest::message;
using kvr::graphalgs::ClusterMembershipGraphStatistics;
using kvr::graphalgs::Partition;
namespace ga = kvr::graphalgs;

// Wraps a brace list so that partitions can be written inline as one label per node. The labels
// are arbitrary integers: the cases below use gaps and negative ids, and only which nodes share a
// label should matter to a measure.
Partition P(const std::vector<int>& ids)
{
    return Partition(ids);
}

TEST(ClusterValidity, ExternalMeasuresByHand)
{
    // Every cell 1: P = R = F = 0.5; h = c = 0, so V is 0 by the 0/0 rule.
    EXPECT_DOUBLE_EQ(ga::fExternalMeasure(P({0, 0, 1, 1}), P({0, 1, 0, 1})), 0.5);
    EXPECT_DOUBLE_EQ(ga::vExternalMeasure(P({0, 0, 1, 1}), P({0, 1, 0, 1}), 1.0), 0.0);
    // One cluster against two equal groups: h = 0, c = 1.
    EXPECT_DOUBLE_EQ(ga::vExternalMeasure(P({0, 0, 1, 1}), P({3, 3, 3, 3}), 1.0), 0.0);
    // Both partitions group the nodes as {0, 1}, {2}, {3} under different labels, so each measure
    // must be 1. For V this holds at every beta, because h = c = 1 makes the weighted mean 1 as
    // well, even at beta = 0. F takes no beta and is simply repeated.
    for (double beta : {0.0, 0.5, 1.0, 2.0}) {
        EXPECT_DOUBLE_EQ(ga::fExternalMeasure(P({4, 4, 1, 7}), P({0, 0, 9, 2})), 1.0);
        EXPECT_DOUBLE_EQ(ga::vExternalMeasure(P({4, 4, 1, 7}), P({0, 0, 9, 2}), beta), 1.0);
    }
    // Three nodes against four: the table cannot pair them up, and the error text is compared
    // whole.
    Partition a = P({0, 1, 2}), b = P({0, 1, 2, 3});
    ga::ContingencyTable table;
    EXPECT_EQ(message([&] { ga::createContingencyTable(a, b, table); }),
              "External-Measure: number of nodes in true partition not equal to nodes in the network");

    // Groups are numbered by first appearance, not by size of label: 5, 9, 2 become 0, 1, 2. In d,
    // label 1 comes first and takes column 0, while label 0 takes column 1. Node 3 therefore lands
    // in cell (2, 1); had the columns kept d's own labels, it would be in (2, 0).
    Partition c = P({5, 5, 9, 2}), d = P({1, 0, 0, 0});
    ga::createContingencyTable(c, d, table);
    EXPECT_EQ(c.groupOf, (std::vector<int>{0, 0, 1, 2}));
    ASSERT_EQ(table.rows(), 3);
    ASSERT_EQ(table.cols(), 2);
    EXPECT_EQ(table(0, 0), 1);
    EXPECT_EQ(table(0, 1), 1);
    EXPECT_EQ(table(2, 1), 1);
}

// a = 0 0 1 1, b = 0 0 0 1 over N = 6 pairs: Both = 1, P_a = 2, P_b = 3,
// numerator 1 - 1 - 1 + 1 = 0.
TEST(ClusterValidity, CorrelationByHand)
{
    EXPECT_DOUBLE_EQ(ClusterMembershipGraphStatistics::correlation(P({0, 0, 1, 1}), P({0, 0, 0, 1})), 0.0);
    // The same pair with ids outside 0 .. n - 1.
    EXPECT_DOUBLE_EQ(ClusterMembershipGraphStatistics::correlation(P({5, 5, 7, 7}), P({100, 100, 100, -3})), 0.0);
    // Same grouping under other labels. Of the 10 pairs, 1 + 3 = 4 are together in both, so the
    // covariance 0.4 - 0.16 equals the variance 0.24 and the result is 1.
    EXPECT_DOUBLE_EQ(ClusterMembershipGraphStatistics::correlation(P({5, 5, 7, 7, 7}), P({-1, -1, 8, 8, 8})), 1.0);
    // With all pairs together the indicator has no variance, and the result is 0 although the
    // partitions are equal.
    EXPECT_DOUBLE_EQ(ClusterMembershipGraphStatistics::correlation(P({1, 1, 1}), P({1, 1, 1})), 0.0);
    // Two edge cases without any pair differ on purpose here: no nodes at all gives 1, a single
    // node gives 0.
    EXPECT_DOUBLE_EQ(ClusterMembershipGraphStatistics::correlation(P({}), P({})), 1.0);
    EXPECT_DOUBLE_EQ(ClusterMembershipGraphStatistics::correlation(P({4}), P({4})), 0.0);
    EXPECT_EQ(message([&] { ClusterMembershipGraphStatistics::correlation(P({0, 1, 2}), P({0, 1, 2, 3})); }),
              "Cannot compute correlation of different sized partitions.");
    // Two groups of 2 hold 1 + 1 = 2 of the 6 pairs, so the density p is 1/3 and the variance is p
    // (1 - p).
    EXPECT_DOUBLE_EQ(ClusterMembershipGraphStatistics::density(4, {2, 2}), 2.0 / 6);
    EXPECT_DOUBLE_EQ(ClusterMembershipGraphStatistics::variance(4, {2, 2}), (1.0 / 3) * (2.0 / 3));
    // No nodes means no pairs; the result has to be 0 and not 0 / 0.
    EXPECT_EQ(ClusterMembershipGraphStatistics::density(0, {}), 0.0);
}

TEST(ClusterValidity, InternalIndicesByHand)
{
    // Rows 0, 1 equal and rows 2, 3 equal: diameters and spreads 0.
    SF g(4, 3);
    // Rows 0 and 1 become (1, 0, 0) and rows 2 and 3 become (0, 0, 1). The largest diameter is
    // then 0, and the Dunn index is expected to be 0 where its quotient has no value.
    g.setEdge(0, 0, 1.f), g.setEdge(1, 0, 1.f);
    g.setEdge(2, 2, 1.f), g.setEdge(3, 2, 1.f);
    EXPECT_EQ(ga::dunnIndex(g, P({0, 0, 1, 1})), 0.0);
    EXPECT_EQ(ga::daviesBouldinIndex(g, P({0, 0, 1, 1})), 0.0);

    // One group whose rows lie 2 apart: dmin is taken as 1.
    SF line(2, 1);
    line.setEdge(1, 0, 2.f);
    EXPECT_DOUBLE_EQ(ga::dunnIndex(line, P({3, 3})), 0.5);
    EXPECT_EQ(ga::dunnIndex(SF(0, 0), P({})), 0.0);
    EXPECT_EQ(ga::daviesBouldinIndex(SF(0, 0), P({})), 0.0);

    // Two groups on a line: points 0, 2 and 10, 14 (centroids 1 and 12).
    SF points(4, 1);
    points.setEdge(1, 0, 2.f), points.setEdge(2, 0, 10.f), points.setEdge(3, 0, 14.f);
    // The separation is the distance of the centroids, 12 - 1 = 11, over the larger diameter, 14 -
    // 10 = 4. Nearest points would give 8 / 4 = 2 instead.
    EXPECT_DOUBLE_EQ(ga::dunnIndex(points, P({0, 0, 1, 1})), 11.0 / 4);
    // Spreads 1 and 2: R = 3/11 for both.
    EXPECT_NEAR(ga::daviesBouldinIndex(points, P({0, 0, 1, 1})), 3.0 / 11, 1e-6);
}

// Random labels and graphs from the script; the references computed there.
TEST(ClusterValidity, AgainstScikitLearnAndNumpy)
{
    // The graph helper goes first because the script calls its print_graph. True labels are
    // multiples of 7 less 3, which brings in gaps and a negative id. A constant indicator is
    // printed as 0, since corrcoef would give nan there. Label draws are repeated until 2 to 29
    // groups occur, the range davies_bouldin_score accepts for 30 samples.
    const std::string script = clustertest::printGraphPython() + R"(
import random
import numpy as np
import networkx as nx
from sklearn.metrics import v_measure_score, davies_bouldin_score
rng = random.Random(23)
for case in range(6):
    n = rng.randint(5, 40)
    t = [rng.randrange(rng.randint(1, 6)) * 7 - 3 for _ in range(n)]
    c = [rng.randrange(rng.randint(1, 8)) for _ in range(n)]
    print('g true%d' % case, *t)
    print('g clus%d' % case, *c)
    for beta in (0.5, 1.0, 2.0):
        print('v v%d_%s' % (case, beta), repr(v_measure_score(t, c, beta=beta)))
    iu = np.triu_indices(n, 1)
    x = (np.equal.outer(t, t)[iu]).astype(float)
    y = (np.equal.outer(c, c)[iu]).astype(float)
    r = 0.0 if x.std() == 0 or y.std() == 0 else np.corrcoef(x, y)[0, 1]
    print('v r%d' % case, repr(float(r)))
G = nx.gnm_random_graph(30, 120, seed=23)
for a, b in G.edges(): G[a][b]['weight'] = rng.randint(1, 16) / 4
print_graph(G, True)
X = nx.to_numpy_array(G, nodelist=range(30), weight='weight')
for case in range(5):
    k = rng.randint(2, 29)
    labels = [rng.randrange(k) for _ in range(30)]
    while len(set(labels)) < 2 or len(set(labels)) > 29: labels = [rng.randrange(k) for _ in range(30)]
    print('g db%d' % case, *labels)
    print('v db%d' % case, repr(davies_bouldin_score(X, labels)))
)";
    const clustertest::Reference ref = clustertest::parseReference(test_support::runPython(script));
    // The bounds 6 and 5 of these loops must match the script's ranges; a name that was not
    // printed makes at() throw.
    for (int k = 0; k < 6; ++k) {
        const Partition t(ref.partitions.at("true" + std::to_string(k)));
        const Partition c(ref.partitions.at("clus" + std::to_string(k)));
        // Beta is kept as text because it is part of the reference's name as Python prints it.
        // std::to_string(1.0) would give 1.000000 and find nothing.
        for (const char* beta : {"0.5", "1.0", "2.0"})
            EXPECT_NEAR(ga::vExternalMeasure(t, c, std::stod(beta)),
                        ref.values.at("v" + std::to_string(k) + "_" + beta), 1e-9)
                << k << " beta " << beta;
        EXPECT_NEAR(ClusterMembershipGraphStatistics::correlation(t, c), ref.values.at("r" + std::to_string(k)), 1e-9)
            << k;
    }
    ASSERT_EQ(ref.graph.rows(), 30);
    for (int k = 0; k < 5; ++k) {
        // The tolerance below scales with the reference, so it stays relative whatever the size of
        // the index.
        const double expected = ref.values.at("db" + std::to_string(k));
        EXPECT_NEAR(ga::daviesBouldinIndex(ref.graph, Partition(ref.partitions.at("db" + std::to_string(k)))),
                    expected, 1e-5 * std::abs(expected))
            << k;
    }
}

}  // namespace
