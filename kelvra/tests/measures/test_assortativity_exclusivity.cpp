// Degree assortativity, exclusivity, capability and tf-idf, directly and
// through the measure facade. Expected values are hand-worked from the
// definitions unless a NetworkX reference is run.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kelvra/algorithms/assortativity.h"
#include "kelvra/measures/exclusivity.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/model/network.h"
#include "measure_test_support.h"
#include "test_support/python_runner.h"

namespace {

using measuretest::Edges;
using measuretest::makeGraph;
using SF = measuretest::SF;
using Net = CNetworkT<SF>;
using Facade = CNetMeasuresT<Net>;
namespace gm = kvr::graphmeasures;

// A rows x cols graph from (row, column, value) entries.
SF valued(int rows, int cols, const std::vector<std::tuple<int, int, float> >& entries)
{
    SF g(rows, cols);
    for (const auto& [r, c, v] : entries) g.setEdge(r, c, v);
    return g;
}

void expectNear(const std::vector<float>& actual, const std::vector<double>& expected, double tolerance = 1e-4)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "at " << i;
}

}  // namespace

TEST(Assortativity, HandWorkedCases)
{
    // Star with 3 leaves: every edge joins degree 3 to degree 1.
    EXPECT_NEAR(kvr::graphalgs::assortativeMixing(makeGraph(4, {{0, 1}, {0, 2}, {0, 3}}, true)), -1.0, 1e-12);
    // A cycle is regular: no variance.
    EXPECT_EQ(kvr::graphalgs::assortativeMixing(makeGraph(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}, true)), 0.0);
    // Directed 0 -> 1 of value 2: a single entry has no variance.
    EXPECT_EQ(kvr::graphalgs::assortativeMixing(valued(2, 2, {{0, 1, 2.0f}})), 0.0);
    EXPECT_EQ(kvr::graphalgs::assortativeMixing(SF(3, 3)), 0.0);
    EXPECT_EQ(kvr::graphalgs::assortativeMixing(valued(2, 3, {{0, 1, 1.0f}, {1, 2, 1.0f}})), 0.0);
}

TEST(Assortativity, KarateClubMatchesNetworkX)
{
    int n = 0;
    Edges edges;
    const std::vector<std::string> lines =
        measuretest::karateClub(n, edges, "print('%.12f' % nx.degree_assortativity_coefficient(G))\n");
    ASSERT_EQ(lines.size(), 1u);
    const double value = kvr::graphalgs::assortativeMixing(makeGraph(n, edges, true));
    EXPECT_NEAR(value, std::stod(lines[0]), 1e-9);
    EXPECT_NEAR(value, -0.4756, 5e-5);  // the published value
}

TEST(Assortativity, RandomDirectedGraphMatchesNetworkXInInDegrees)
{
    // Both ends are measured by their in-degree (column sums).
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 29);
    Edges edges;
    std::string edgeList;
    SF g(30, 30);
    g.matrixProperties.diagonal = false;
    while (edges.size() < 120) {
        const int a = pick(random), b = pick(random);
        if (a == b || g.isEdge(a, b)) continue;
        g.setEdge(a, b, 1.0f);
        edges.emplace_back(a, b);
        edgeList += std::to_string(a) + " " + std::to_string(b) + " ";
    }
    const std::string out = test_support::runPython(
        "import sys, networkx as nx\n"
        "v = list(map(int, sys.argv[1].split()))\n"
        "G = nx.DiGraph(); G.add_nodes_from(range(30)); G.add_edges_from(zip(v[0::2], v[1::2]))\n"
        "print('%.12f' % nx.degree_assortativity_coefficient(G, x='in', y='in'))\n",
        {edgeList});
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(kvr::graphalgs::assortativeMixing(g), std::stod(out), 1e-9);
}

TEST(Exclusivity, HandWorkedIndex)
{
    // Row 0 holds columns 0 and 1, row 1 columns 1 and 2: columns 0 and 2
    // are exclusive, column 1 is shared by two.
    const SF g = valued(2, 3, {{0, 0, 1.0f}, {0, 1, 1.0f}, {1, 1, 1.0f}, {1, 2, 1.0f}});
    std::vector<float> values;
    float scale = 0;
    ASSERT_TRUE((gm::exclusivityIndex<SF, gm::ExclusivityWeightFunctionComplete<float>, float>(g, gm::DEGREE_ROW,
                                                                                             values, scale)));
    expectNear(values, {1, 1});
    EXPECT_EQ(scale, 3.0f);
    ASSERT_TRUE((gm::exclusivityIndex<SF, gm::ExclusivityWeightFunction<float>, float>(g, gm::DEGREE_OUT, values,
                                                                                     scale)));
    expectNear(values, {1 + std::exp(-1.0), 1 + std::exp(-1.0)});

    // Columns: column 1 gets exp(1-2) from each of its two rows (each row has 2 entries).
    ASSERT_TRUE((gm::exclusivityIndex<SF, gm::ExclusivityWeightFunction<float>, float>(g, gm::DEGREE_IN, values,
                                                                                     scale)));
    expectNear(values, {std::exp(-1.0), 2 * std::exp(-1.0), std::exp(-1.0)});
    EXPECT_EQ(scale, 2.0f);

    for (const auto type : {gm::DEGREE_TOTAL, gm::DEGREE_UNDIRECTED})
        EXPECT_FALSE((gm::exclusivityIndex<SF, gm::ExclusivityWeightFunction<float>, float>(g, type, values, scale)));
    EXPECT_FALSE((gm::exclusivityIndex<SF, gm::ExclusivityWeightFunction<float>, float>(SF(0, 3), gm::DEGREE_ROW,
                                                                                      values, scale)));
    // Square graph without self-loops: m - 1.
    SF square = makeGraph(4, {{0, 1}}, false);
    EXPECT_EQ(gm::edgeCountMax(square, gm::DEGREE_ROW), 3);
    square.matrixProperties.diagonal = true;
    EXPECT_EQ(gm::edgeCountMax(square, gm::DEGREE_COLUMN), 4);
}

TEST(Capability, LogisticOfNormalisedDegree)
{
    // Row counts 2, 1, 0: normalised 1, 0.5, 0.
    const SF g = valued(3, 2, {{0, 0, 5.0f}, {0, 1, 1.0f}, {1, 0, 1.0f}});
    std::vector<float> values;
    ASSERT_TRUE(gm::capability(g, gm::DEGREE_ROW, values));
    expectNear(values, {0.993307, 0.5, 0.006693}, 1e-5);
    ASSERT_TRUE(gm::capability(SF(2, 2), gm::DEGREE_ROW, values));
    expectNear(values, {0.006693, 0.006693}, 1e-5);
}

TEST(Tfidf, RowsOrColumnsAsDocuments)
{
    // Column totals 3, 5, 2; row 2 holds every column, so its idf is log(1) = 0.
    const SF g = valued(3, 3, {{0, 0, 2.0f}, {0, 1, 1.0f}, {1, 1, 3.0f}, {1, 2, 1.0f},
                               {2, 0, 1.0f}, {2, 1, 1.0f}, {2, 2, 1.0f}});
    std::vector<float> values;
    ASSERT_TRUE(gm::tfidf(g, gm::DEGREE_ROW, values));
    // (2/3 + 1/5) log(3/2) / 2 and (3/5 + 1/2) log(3/2) / 2.
    expectNear(values, {0.1757015, 0.2230058, 0.0}, 1e-6);
    ASSERT_TRUE(gm::tfidf(g, gm::DEGREE_COLUMN, values));
    // Column 0: (2/3 + 1/3) log(3/2) / 2; column 1 is in every row.
    EXPECT_NEAR(values[0], 0.2027326, 1e-6);
    EXPECT_NEAR(values[1], 0.0, 1e-7);
    for (const auto type : {gm::DEGREE_IN, gm::DEGREE_OUT, gm::DEGREE_TOTAL})
        EXPECT_FALSE(gm::tfidf(g, type, values));
}

namespace {

kvr::NodeSetID agents()
{
    return kvr::NodeSetID(kvr::Agent, "agents");
}
kvr::NodeSetID resources()
{
    return kvr::NodeSetID(kvr::Resource, "resources");
}

// agents (3) x resources (2): agent 0 holds both, agent 1 resource 1;
// agents x agents: undirected star around agent 0.
Net facadeNetwork()
{
    Net net;
    net.addNodeSet(agents(), 3);
    net.addNodeSet(resources(), 2);
    auto ar = net.addGraph(kvr::GraphID(agents(), resources(), "has"));
    ar->setEdge(0, 0, 1.0f);
    ar->setEdge(0, 1, 1.0f);
    ar->setEdge(1, 1, 1.0f);
    auto aa = net.addGraph(kvr::GraphID(agents(), agents(), "talk"));
    aa->matrixProperties.symmetric = true;
    aa->matrixProperties.diagonal = false;
    for (int leaf : {1, 2}) {
        aa->setEdge(0, leaf, 1.0f);
        aa->setEdge(leaf, 0, 1.0f);
    }
    return net;
}

// Accepts only the graph with the given id.
class OnlyGraph : public kvr::netalgs::IAcceptGraphFilter {
public:
    explicit OnlyGraph(const char* id_) : id(id_) {}
    bool accept(const IGraph& graph) const override { return graph.id.id == id; }
    kvr::string_lowercase id;
};

}  // namespace

TEST(FacadeExclusivity, ForwardsToTheGraphMeasures)
{
    const Net net = facadeNetwork();
    Facade facade(net);
    const kvr::GraphID has(agents(), resources(), "has");
    const kvr::GraphID talk(agents(), agents(), "talk");
    std::vector<float> values;
    float scale = 0;

    ASSERT_TRUE(facade.exclusivityComplete(has, gm::DEGREE_ROW, values, scale));
    expectNear(values, {1, 0, 0});  // resource 0 is agent 0's alone
    EXPECT_EQ(scale, 2.0f);
    ASSERT_TRUE(facade.exclusivity(has, gm::DEGREE_ROW, values, scale));
    expectNear(values, {1 + std::exp(-1.0), std::exp(-1.0), 0});
    EXPECT_FALSE(facade.exclusivity(has, gm::DEGREE_TOTAL, values, scale));

    ASSERT_TRUE(facade.capability(has, values));
    expectNear(values, {0.993307, 0.5, 0.006693}, 1e-5);
    ASSERT_TRUE(facade.tfidf(has, gm::DEGREE_ROW, values));
    // Agent 1: (1/2) log(2/1) / 1; agent 0 holds every resource.
    expectNear(values, {0, 0.5 * std::log(2.0), 0}, 1e-6);

    float value = 0;
    ASSERT_TRUE(facade.networkAssortativity(talk, value));
    EXPECT_NEAR(value, -1.0f, 1e-6);

    const kvr::GraphID missing(agents(), agents(), "nothing");
    EXPECT_FALSE(facade.networkAssortativity(missing, value));
    EXPECT_FALSE(facade.capability(missing, values));
}

TEST(FacadeExclusivity, DegreeCentralityOverANodeSet)
{
    const Net net = facadeNetwork();
    const Facade facade(net);
    std::vector<float> values;
    float total = -1;

    // Agents are both ends of talk (the undirected star: degrees 2, 1, 1,
    // scale n - 1 = 2) and the source of has (row degrees 2, 1, 0, scale
    // m - 1 + 1 = 2 with self-loops allowed).
    ASSERT_TRUE(facade.degreeCentrality(agents(), kvr::netalgs::AcceptAllGraphFilter(), false, gm::DEGREE_OUT,
                                        values, total));
    EXPECT_EQ(values, (std::vector<float>{4, 2, 1}));
    EXPECT_EQ(total, 4.0f);

    // Resources are only the target: an out-degree type gives nothing.
    EXPECT_FALSE(facade.degreeCentrality(resources(), kvr::netalgs::AcceptAllGraphFilter(), false, gm::DEGREE_OUT,
                                         values, total));
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(total, 0.0f);
    // With the in type the column degrees: resource 0 once, resource 1 twice.
    ASSERT_TRUE(facade.degreeCentrality(resources(), OnlyGraph("has"), false, gm::DEGREE_IN, values, total));
    EXPECT_EQ(values, (std::vector<float>{1, 2}));
    // The filter skips every graph.
    EXPECT_FALSE(facade.degreeCentrality(agents(), OnlyGraph("none"), false, gm::DEGREE_OUT, values, total));

    const Net empty;
    EXPECT_FALSE(Facade(empty).degreeCentrality(agents(), kvr::netalgs::AcceptAllGraphFilter(), false,
                                                gm::DEGREE_OUT, values, total));
}
