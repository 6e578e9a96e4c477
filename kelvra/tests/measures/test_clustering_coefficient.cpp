// Local clustering coefficient. Small cases are hand-worked from the
// definition (edges among the neighbours over the largest possible count);
// the karate club is compared with NetworkX's nx.clustering, run at test
// time.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kelvra/measures/clustering_coefficient.h"
#include "kelvra/measures/degree.h"
#include "measure_test_support.h"

namespace {

namespace pgm = kvr::parallel::graphmeasures;
namespace gm = kvr::graphmeasures;
using measuretest::Edges;
using measuretest::makeGraph;
using measuretest::SF;

struct Case {
    const char* name;
    int n;
    Edges edges;
    bool undirected;
    bool selfLoops;  // the self-loop flag; a pair (v, v) stores a diagonal entry
    int degreeType;
    std::vector<float> coefficients;
    std::vector<float> neighbourCounts;
    std::vector<float> edgeCounts;
};

SF build(const Case& c)
{
    SF g = makeGraph(c.n, c.edges, c.undirected);
    g.matrixProperties.diagonal = c.selfLoops;
    return g;
}

TEST(ClusteringCoefficient, HandWorkedCases)
{
    const std::vector<Case> cases = {
        // Two neighbours joined by their one possible edge.
        {"undirected triangle",
         3,
         {{0, 1}, {1, 2}, {0, 2}},
         true,
         false,
         gm::DEGREE_TOTAL,
         {1, 1, 1},
         {2, 2, 2},
         {1, 1, 1}},
        // Node 0: neighbours {1, 2}, entry (1, 2) of the 2 possible; node 1:
        // {0, 2} with (0, 2); node 2: {0, 1} with (0, 1).
        {"directed total",
         3,
         {{0, 1}, {0, 2}, {1, 2}},
         false,
         false,
         gm::DEGREE_TOTAL,
         {0.5f, 0.5f, 0.5f},
         {2, 2, 2},
         {1, 1, 1}},
        // Out-neighbours only: node 0 sees {1, 2}; nodes 1 and 2 have fewer
        // than two.
        {"directed out",
         3,
         {{0, 1}, {0, 2}, {1, 2}},
         false,
         false,
         gm::DEGREE_OUT,
         {0.5f, 0, 0},
         {2, 1, 0},
         {1, 0, 0}},
        // In-neighbours only: node 2 sees {0, 1}.
        {"directed in",
         3,
         {{0, 1}, {0, 2}, {1, 2}},
         false,
         false,
         gm::DEGREE_IN,
         {0, 0, 0.5f},
         {0, 1, 2},
         {0, 0, 1}},
        // A path: the middle node's neighbours are not joined; the ends have
        // one neighbour each.
        {"path", 3, {{0, 1}, {1, 2}}, true, false, gm::DEGREE_TOTAL, {0, 0, 0}, {1, 2, 1}, {0, 0, 0}},
        // A stored self-loop at 0 with self-loops not allowed: not counted,
        // and 0 is never its own neighbour.
        {"loop not allowed",
         3,
         {{0, 1}, {1, 2}, {0, 2}, {0, 0}},
         true,
         false,
         gm::DEGREE_TOTAL,
         {1, 1, 1},
         {2, 2, 2},
         {1, 1, 1}},
        // Self-loops allowed: the maximum among 2 neighbours is 2 x 3 / 2 = 3;
        // nodes 1 and 2 have 0 among their neighbours, whose loop counts.
        {"loop allowed",
         3,
         {{0, 1}, {1, 2}, {0, 2}, {0, 0}},
         true,
         true,
         gm::DEGREE_TOTAL,
         {1.0f / 3, 2.0f / 3, 2.0f / 3},
         {2, 2, 2},
         {1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SF g = build(c);
        const pgm::ClusteringCoefficientInput<SF> input(g, c.degreeType);
        pgm::ClusteringCoefficientResult<float> result;
        ASSERT_TRUE(pgm::clusteringCoefficientMeasures(input, 2, result));
        ASSERT_EQ(result.coefficients.size(), static_cast<std::size_t>(c.n));
        float sum = 0;
        for (int i = 0; i < c.n; ++i) {
            EXPECT_FLOAT_EQ(result.coefficients[i], c.coefficients[i]) << "node " << i;
            EXPECT_FLOAT_EQ(result.complements[i], 1 - c.coefficients[i]) << "node " << i;
            EXPECT_EQ(result.neighbourCounts[i], c.neighbourCounts[i]) << "node " << i;
            EXPECT_EQ(result.edgeCounts[i], c.edgeCounts[i]) << "node " << i;
            sum += c.coefficients[i];
        }
        EXPECT_FLOAT_EQ(result.average, sum / c.n);
    }
}

TEST(ClusteringCoefficient, EmptyGraphSucceedsWithAverageZero)
{
    const SF g(0, 0);
    std::vector<float> values = {7};
    float average = 7;
    ASSERT_TRUE(pgm::clusteringCoefficient(g, 4, values, average));
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(average, 0.0f);
}

TEST(ClusteringCoefficient, RefusesGraphThatIsNotUnimodal)
{
    SF g(2, 3);
    g.setEdge(0, 1, 1);
    std::vector<float> values = {7};
    float average = 7;
    EXPECT_FALSE(pgm::clusteringCoefficient(g, 4, values, average));
    EXPECT_EQ(values, std::vector<float>{7});
    EXPECT_EQ(average, 7.0f);
}

TEST(ClusteringCoefficient, KarateClubMatchesNetworkX)
{
    int n = 0;
    Edges edges;
    const std::vector<std::string> lines =
        measuretest::karateClub(n, edges,
                                "c = nx.clustering(G)\n"
                                "print(' '.join(repr(c[v]) for v in range(G.number_of_nodes())))\n"
                                "print(repr(nx.average_clustering(G)))\n");
    ASSERT_EQ(n, 34);
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<double> expected = measuretest::numbers(lines[0]);
    const double expectedAverage = measuretest::numbers(lines[1]).at(0);
    ASSERT_EQ(expected.size(), 34u);

    const SF g = makeGraph(n, edges, true);
    std::vector<float> serial, parallel;
    float serialAverage = 0, parallelAverage = 0;
    ASSERT_TRUE(pgm::clusteringCoefficient(g, 1, serial, serialAverage));
    ASSERT_TRUE(pgm::clusteringCoefficient(g, 8, parallel, parallelAverage));
    ASSERT_EQ(serial.size(), 34u);
    for (int v = 0; v < n; ++v) EXPECT_NEAR(serial[v], expected[v], 1e-6) << "node " << v;
    EXPECT_NEAR(serialAverage, expectedAverage, 1e-6);
    EXPECT_EQ(parallel, serial);
    EXPECT_EQ(parallelAverage, serialAverage);
}

}  // namespace
