// Signed-network measures: splitting a signed graph, PN centrality (hand
// values and numpy's dense solve of the same linear systems) and the
// political independence index (hand-worked, always finite).

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/measures/signed_measures.h"
#include "kelvra/model/sparse_graph.h"
#include "measure_test_support.h"
#include "test_support/python_runner.h"

namespace {

using measuretest::SF;
using Edge = measuretest::WeightedEdge;
namespace gm = kvr::graphmeasures;

// A signed graph: its edges carry positive and negative values.
SF makeSigned(int n, const std::vector<Edge>& edges, bool undirected)
{
    return measuretest::makeWeightedGraph(n, edges, undirected);
}

TEST(SignedMeasures, SplitIntoPositiveNegative)
{
    SF g(2, 3);
    g.setEdge(0, 0, 3);
    g.setEdge(0, 2, -2);
    g.setEdge(1, 1, 0);
    SF pos, neg;
    neg.matrixProperties.diagonal = false;
    gm::negative::splitIntoPositiveNegative(g, pos, neg);
    EXPECT_EQ(pos.rows(), 2);
    EXPECT_EQ(neg.cols(), 3);
    EXPECT_EQ(pos.edges.nonZeros(), 1u);
    EXPECT_EQ(pos.getEdgeValue(0, 0), 3.f);
    EXPECT_EQ(neg.edges.nonZeros(), 2u);
    EXPECT_EQ(neg.getEdgeValue(0, 2), 2.f);
    EXPECT_GE(neg.findIndexOfAlter(1, 1), 0);  // the stored zero moved over
    EXPECT_FALSE(neg.matrixProperties.diagonal);  // own flags kept
}

TEST(SignedMeasures, AddIdentity)
{
    SF wide(2, 3);
    EXPECT_FALSE(gm::negative::addIdentity(wide));
    SF square(2, 2);
    square.setEdge(0, 0, 4);
    ASSERT_TRUE(gm::negative::addIdentity(square));
    EXPECT_EQ(square.getEdgeValue(0, 0), 5.f);
    EXPECT_EQ(square.getEdgeValue(1, 1), 1.f);
}

TEST(SignedMeasures, PNCentralityOfUnitTriangleIsTwo)
{
    // (I - A/4) x = 1 with every row of A summing to 2: x = 1 / (1 - 2/4).
    const SF triangle = makeSigned(3, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}}, true);
    std::vector<float> values;
    ASSERT_TRUE(gm::borgattiPNCentrality(triangle, gm::DEGREE_UNDIRECTED, values));
    ASSERT_EQ(values.size(), 3u);
    for (float v : values) EXPECT_NEAR(v, 2.f, 1e-5);

    const SF noNegative;
    ASSERT_TRUE(gm::borgattiPNCentrality(triangle, noNegative, gm::DEGREE_UNDIRECTED, values));
    for (float v : values) EXPECT_NEAR(v, 2.f, 1e-5);
}

TEST(SignedMeasures, PNCentralityRefusals)
{
    const SF triangle = makeSigned(3, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}}, true);
    std::vector<float> values;
    EXPECT_FALSE(gm::borgattiPNCentrality(triangle, gm::DEGREE_TOTAL, values));
    EXPECT_FALSE(gm::borgattiPNCentrality(triangle, gm::DEGREE_ROW, values));
    EXPECT_FALSE(gm::borgattiPNCentrality(SF(1, 1), gm::DEGREE_UNDIRECTED, values));
    EXPECT_FALSE(gm::borgattiPNCentrality(SF(2, 3), gm::DEGREE_OUT, values));
    // Two non-empty graphs of different sizes.
    EXPECT_FALSE(gm::borgattiPNCentrality(triangle, SF(4, 4), gm::DEGREE_UNDIRECTED, values));
    EXPECT_TRUE(values.empty());
}

TEST(SignedMeasures, PNCentralityMatchesDenseSolve)
{
    // A directed signed graph on 5 nodes; numpy solves the same systems
    // densely: undirected on the max-symmetrised P and N, out on A, in on
    // A transposed.
    const std::vector<Edge> edges = {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}, {2, 3, -1}, {3, 4, 1},
                                     {4, 0, -1}, {1, 4, 1}, {3, 1, -1}};
    const SF g = makeSigned(5, edges, false);
    std::ostringstream script;
    script << "import numpy as np\nn=5\nP=np.zeros((n,n));N=np.zeros((n,n))\n";
    for (const Edge& e : edges)
        script << (e.value > 0 ? "P" : "N") << "[" << e.from << "," << e.to << "]=" << std::fabs(e.value) << "\n";
    script << "c=1/(2*n-2)\n"
              "def pr(k,x): print(k,' '.join(repr(float(v)) for v in x))\n"
              "A=np.maximum(P,P.T)-2*np.maximum(N,N.T)\n"
              "pr('undirected',np.linalg.solve(np.eye(n)-c*A,np.ones(n)))\n"
              "for k,A in (('out',P-2*N),('in',(P-2*N).T)):\n"
              "    pr(k,np.linalg.solve(np.eye(n)-c*c*A@A.T,1+c*A.sum(axis=1)))\n";
    const auto ref = test_support::parseKeyedNumbers(test_support::runPython(script.str()));
    const std::vector<std::pair<const char*, gm::EDegreeType> > types = {
        {"undirected", gm::DEGREE_UNDIRECTED}, {"out", gm::DEGREE_OUT}, {"in", gm::DEGREE_IN}};
    for (const auto& [key, type] : types) {
        std::vector<float> values;
        ASSERT_TRUE(gm::borgattiPNCentrality(g, type, values)) << key;
        ASSERT_EQ(ref.at(key).size(), values.size()) << key;
        for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], ref.at(key)[i], 1e-4) << key << i;
    }
}

TEST(SignedMeasures, PoliticalIndependenceIndexHandWorked)
{
    // Path 0 - 1 - 2 positive, then 2 - 3 negative. D = 2, decay 0.5: e = 2.
    // From node 0: level 0 one positive edge, level 1 one positive, level 2
    // one negative: 1 + 0.5 - 0.25.
    const SF g = makeSigned(4, {{0, 1, 1}, {1, 2, 1}, {2, 3, -1}}, true);
    std::vector<float> values;
    ASSERT_TRUE(gm::politicalIndependenceIndex(g, 0.5, 0.0, values));
    ASSERT_EQ(values.size(), 4u);
    EXPECT_FLOAT_EQ(values[0], 1.25f);
    // From node 3: level 0 negative, 1 positive, 2 positive: -1 + 0.5 + 0.25.
    EXPECT_FLOAT_EQ(values[3], -0.25f);

    // maxDistance 1: the search stops at the first node at distance 2 and
    // only level 0 is summed.
    ASSERT_TRUE(gm::politicalIndependenceIndex(g, 0.5, 1.0, values));
    EXPECT_FLOAT_EQ(values[0], 1.f);

    // The same from separate positive and negative graphs.
    const SF pos = makeSigned(4, {{0, 1, 1}, {1, 2, 1}}, true);
    const SF neg = makeSigned(4, {{2, 3, 1}}, true);
    ASSERT_TRUE(gm::politicalIndependenceIndex(pos, neg, 0.5, 0.0, values));
    EXPECT_FLOAT_EQ(values[0], 1.25f);
    EXPECT_FALSE(gm::politicalIndependenceIndex(SF(), SF(), 0.5, 0.0, values));
    EXPECT_FALSE(gm::politicalIndependenceIndex(SF(2, 3), 0.5, 0.0, values));
}

TEST(SignedMeasures, PoliticalIndependenceIndexIsAlwaysFinite)
{
    // Star: centre 0 with positive leaves 1, 2, 3 and negative leaf 4. D = 4,
    // decay 4: e = (ln 2 - ln 4) / ln 4 = -0.5, so an empty side of a level
    // gives 0^-0.5 = inf; such terms count 0.
    const SF star = makeSigned(5, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, -1}}, true);
    std::vector<float> values;
    ASSERT_TRUE(gm::politicalIndependenceIndex(star, 4.0, 0.0, values));
    const float leaf = static_cast<float>(4.0 * (std::pow(2.0, -0.5) - 1.0));
    const std::vector<float> expected = {static_cast<float>(std::pow(3.0, -0.5) - 1.0), leaf, leaf, leaf, 0.f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-5) << i;

    // Degenerate exponents (largest degree 1: ln D = 0) and no edges at all.
    const struct {
        SF graph;
        double decay;
    } cases[] = {{makeSigned(2, {{0, 1, -1}}, true), 0.5},
                 {makeSigned(2, {{0, 1, 1}}, true), 2.0},
                 {makeSigned(3, {}, true), 3.0},
                 {star, -5.0},
                 {star, 0.0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(gm::politicalIndependenceIndex(c.graph, c.decay, 0.0, values));
        for (float v : values) EXPECT_TRUE(std::isfinite(v)) << c.decay;
    }
}

}  // namespace
