// Ego betweenness. Small cases are hand-worked; the karate club and a
// weighted directed random graph are compared with NetworkX, run at test
// time: the normalised betweenness_centrality of the node inside the
// sub-graph induced on the node and its neighbours (0 when that has at most
// two nodes).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvra/measures/degree.h"
#include "kelvra/measures/ego_betweenness.h"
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
    gm::EDegreeType type;
    std::vector<float> expected;
};

TEST(EgoBetweenness, HandWorkedCases)
{
    const std::vector<Case> cases = {
        // The centre lies on the 3 leaf pairs: 3 / (3 x 2 x 0.5) = 1; a leaf's
        // ego network is itself and the centre (k = 2).
        {"undirected star", 4, {{0, 1}, {0, 2}, {0, 3}}, true, gm::DEGREE_TOTAL, {1, 0, 0, 0}},
        // b's out-ego network is {b, c}.
        {"directed path, out", 3, {{0, 1}, {1, 2}}, false, gm::DEGREE_OUT, {0, 0, 0}},
        // b's in-ego network is {a, b}.
        {"directed path, in", 3, {{0, 1}, {1, 2}}, false, gm::DEGREE_IN, {0, 0, 0}},
        // b's total ego network is {a, b, c}: b lies on (a, c), 1 / (2 x 1).
        {"directed path, total", 3, {{0, 1}, {1, 2}}, false, gm::DEGREE_TOTAL, {0, 0.5f, 0}},
        // In a triangle every pair is joined directly.
        {"undirected triangle", 3, {{0, 1}, {1, 2}, {0, 2}}, true, gm::DEGREE_TOTAL, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SF g = makeGraph(c.n, c.edges, c.undirected);
        std::vector<float> values;
        ASSERT_TRUE(pgm::egoBetweennessCentrality(g, 4, c.type, values));
        ASSERT_EQ(values.size(), c.expected.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(values[i], c.expected[i]) << "node " << i;
    }
}

TEST(EgoBetweenness, RefusesGraphThatIsNotUnimodal)
{
    SF g(3, 4);
    g.setEdge(0, 1, 1);
    std::vector<float> values = {7};
    EXPECT_FALSE(pgm::egoBetweennessCentrality(g, 2, gm::DEGREE_TOTAL, values));
    EXPECT_EQ(values, std::vector<float>{7});
}

TEST(EgoBetweenness, NodeWhoseEgoPassFailsKeepsZero)
{
    // A negative edge value inside every ego network of size 3: the ego
    // passes refuse it, the computation still succeeds.
    SF g = makeGraph(3, {{0, 1}, {1, 2}}, true);
    g.matrixProperties.binary = false;
    g.setEdge(0, 1, -2);
    g.setEdge(1, 0, -2);
    std::vector<float> values;
    ASSERT_TRUE(pgm::egoBetweennessCentrality(g, 2, gm::DEGREE_TOTAL, values));
    EXPECT_EQ(values, (std::vector<float>{0, 0, 0}));
}

// NetworkX's ego betweenness of every node of G for the given neighbour
// rule (Python expression over v giving the neighbour set).
std::string egoScript(const char* neighbours, const char* weight)
{
    return std::string(
               "def ego(G, v, w):\n"
               "    S = set([v]) | set(") +
           neighbours +
           ")\n"
           "    if len(S) <= 2:\n"
           "        return 0.0\n"
           "    return nx.betweenness_centrality(G.subgraph(S), normalized=True, weight=w)[v]\n"
           "print(' '.join(repr(ego(G, v, " +
           weight + ")) for v in range(G.number_of_nodes())))\n";
}

TEST(EgoBetweenness, KarateClubMatchesNetworkX)
{
    int n = 0;
    Edges edges;
    const std::vector<std::string> lines = measuretest::karateClub(n, edges, egoScript("G[v]", "None"));
    ASSERT_EQ(n, 34);
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<double> expected = measuretest::numbers(lines[0]);
    ASSERT_EQ(expected.size(), 34u);

    const SF g = makeGraph(n, edges, true);
    std::vector<float> serial, parallel;
    ASSERT_TRUE(pgm::egoBetweennessCentrality(g, 1, gm::DEGREE_TOTAL, serial));
    ASSERT_TRUE(pgm::egoBetweennessCentrality(g, 8, gm::DEGREE_TOTAL, parallel));
    ASSERT_EQ(serial.size(), 34u);
    for (int v = 0; v < n; ++v) EXPECT_NEAR(serial[v], expected[v], 1e-6) << "node " << v;
    EXPECT_EQ(parallel, serial);
}

TEST(EgoBetweenness, WeightedDirectedRandomGraphMatchesNetworkX)
{
    // Integer weights 1..4 keep path lengths exact on both sides.
    const std::string graphScript =
        "import random\n"
        "import networkx as nx\n"
        "G = nx.gnp_random_graph(40, 0.12, seed=7, directed=True)\n"
        "rng = random.Random(11)\n"
        "for a, b in G.edges():\n"
        "    G[a][b]['weight'] = rng.randint(1, 4)\n"
        "print(' '.join('%d %d %d' % (a, b, d['weight']) for a, b, d in G.edges(data=True)))\n";
    const std::vector<std::string> lines = measuretest::runPython(
        graphScript + egoScript("G.successors(v)", "'weight'") + egoScript("G.predecessors(v)", "'weight'") +
        egoScript("list(G.successors(v)) + list(G.predecessors(v))", "'weight'"));
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<double> triples = measuretest::numbers(lines[0]);
    SF g(40, 40);
    g.matrixProperties.diagonal = false;
    for (std::size_t i = 0; i + 2 < triples.size(); i += 3)
        g.setEdge(static_cast<int>(triples[i]), static_cast<int>(triples[i + 1]),
                  static_cast<float>(triples[i + 2]));

    const gm::EDegreeType types[] = {gm::DEGREE_OUT, gm::DEGREE_IN, gm::DEGREE_TOTAL};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(types[t]);
        const std::vector<double> expected = measuretest::numbers(lines[static_cast<std::size_t>(t) + 1]);
        ASSERT_EQ(expected.size(), 40u);
        std::vector<float> values;
        ASSERT_TRUE(pgm::egoBetweennessCentrality(g, 3, types[t], values));
        ASSERT_EQ(values.size(), 40u);
        for (int v = 0; v < 40; ++v) EXPECT_NEAR(values[v], expected[v], 1e-6) << "node " << v;
    }
}

}  // namespace
