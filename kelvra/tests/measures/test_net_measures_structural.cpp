// Structural position and signed measures of the measure facade, on small
// hand-worked graphs: the graph-level measures as one table, the per-node
// measures case by case, and the choice between a signed graph and a
// positive/negative pair.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/model/network.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;
using Facade = CNetMeasuresT<Net>;
namespace gm = kvr::graphmeasures;

struct Edge {
    int from;
    int to;
    float value = 1;
};
using Edges = std::vector<Edge>;

kvr::NodeSetID people()
{
    return kvr::NodeSetID(kvr::Agent, kvr::string_lowercase("people"));
}
kvr::GraphID graphId(const char* id)
{
    return kvr::GraphID(people(), people(), kvr::string_lowercase(id));
}

// Adds graph `id` over the agent node set "people" (n nodes, created on
// first use), without self-loops; undirected graphs get both copies.
void addGraph(Net& net, const char* id, int n, const Edges& edges, bool undirected)
{
    if (net.nodeSets.empty()) net.addNodeSet(people(), n);
    auto g = net.addGraph(graphId(id), n, n);
    g->matrixProperties.symmetric = undirected;
    g->matrixProperties.diagonal = false;
    for (const Edge& e : edges) {
        g->setEdge(e.from, e.to, e.value);
        if (undirected) g->setEdge(e.to, e.from, e.value);
    }
}

Net single(int n, const Edges& edges, bool undirected)
{
    Net net;
    addGraph(net, "g", n, edges, undirected);
    return net;
}

using GraphLevel = std::function<bool(const Facade&, const kvr::GraphID&, float&)>;

TEST(NetMeasuresStructural, GraphLevelMeasures)
{
    const GraphLevel span = [](const Facade& f, const kvr::GraphID& id, float& v) {
        return f.spanOfControl(id, v);
    };
    const auto redundancy = [](gm::EDegreeType type) {
        return GraphLevel([type](const Facade& f, const kvr::GraphID& id, float& v) {
            return f.redundancy(id, type, v);
        });
    };
    const auto breadth = [](int threshold) {
        return GraphLevel([threshold](const Facade& f, const kvr::GraphID& id, float& v) {
            return f.breadth(id, gm::DEGREE_OUT, threshold, v);
        });
    };
    const GraphLevel interdependence = [](const Facade& f, const kvr::GraphID& id, float& v) {
        return f.interdependence(id, v);
    };
    const GraphLevel skip = [](const Facade& f, const kvr::GraphID& id, float& v) {
        return f.skipEdgeCount(id, v);
    };
    const auto lateral = [](int root) {
        return GraphLevel([root](const Facade& f, const kvr::GraphID& id, float& v) {
            return f.lateralEdgeCount(id, root, v);
        });
    };
    const GraphLevel diffusion = [](const Facade& f, const kvr::GraphID& id, float& v) {
        return f.diffusion(id, v);
    };

    const Edges triangle = {{0, 1}, {1, 2}, {0, 2}};
    const Edges star = {{0, 1}, {0, 2}, {0, 3}};
    struct Case {
        const char* name;
        int n;
        Edges edges;
        bool undirected;
        GraphLevel measure;
        bool ok;
        float expected;  // the value left in place starts at -1
    };
    const std::vector<Case> cases = {
        // Out-degrees 2.5, 1, 0: integer parts 2 and 1 over two nodes.
        {"span of control", 3, {{0, 1, 1.5f}, {0, 2, 1.f}, {1, 2, 1.f}}, false, span, true, 1.5f},
        {"span of control without edges", 3, {}, false, span, true, 0.f},
        // Out-counts 2, 1, 0, each node holding at most n - 1 = 2 out-links:
        // (2 - 1) / (2 - 1) over 3 nodes (not over the graph's 6 possible links).
        {"redundancy", 3, {{0, 1}, {0, 2}, {1, 0}}, false, redundancy(gm::DEGREE_OUT), true, 1.f / 3.f},
        // Two nodes without self-loops hold one undirected edge at most.
        {"redundancy m <= 1", 2, {{0, 1}}, true, redundancy(gm::DEGREE_UNDIRECTED), false, -1.f},
        {"breadth threshold 0", 3, {{0, 1}}, false, breadth(0), true, 1.f},
        {"breadth threshold 1", 4, {{0, 1}, {1, 2}, {1, 3}}, false, breadth(1), true, 0.5f},
        // 0 <-> 1 mutual, 1 -> 2 one-way: a 0, b 1 / 2, c 1/3; (a + b) / 3.
        {"interdependence", 3, {{0, 1}, {1, 0}, {1, 2}}, false, interdependence, true, 0.5f / 3.f},
        {"interdependence without edges", 3, {}, false, interdependence, true, -1.f},
        // 0 -> 2 is also reached through 1.
        {"skip edges directed", 3, {{0, 1}, {1, 2}, {0, 2}}, false, skip, true, 1.f / 3.f},
        {"skip edges triangle", 3, triangle, true, skip, true, 1.f},
        {"skip edges path", 3, {{0, 1}, {1, 2}}, true, skip, true, 0.f},
        {"lateral edges star", 4, star, true, lateral(0), true, 0.f},
        // Only 1 - 2 joins two nodes at distance 1.
        {"lateral edges triangle", 3, triangle, true, lateral(0), true, 1.f / 3.f},
        // Nodes 2 and 3 are both unreached from 0.
        {"lateral edges unreached", 4, {{0, 1}, {2, 3}}, false, lateral(0), true, 0.5f},
        {"lateral edges bad root", 3, triangle, true, lateral(5), false, -1.f},
        // Path: mean distance 4/3 over 3 nodes: (1 - 4/9) x 3/2.
        {"diffusion path", 3, {{0, 1}, {1, 2}}, true, diffusion, true, (1.f - 4.f / 9.f) * 1.5f},
        // 0 -> 1 only: m 2, c 1, s 1, n 2: (1 - (2 + 1) / 4) x 2.
        {"diffusion unreachable", 2, {{0, 1}}, false, diffusion, true, 0.5f},
        {"diffusion one node", 1, {}, false, diffusion, false, -1.f},
    };
    for (const Case& c : cases) {
        const Net net = single(c.n, c.edges, c.undirected);
        const Facade facade(net);
        float value = -1;
        EXPECT_EQ(c.measure(facade, graphId("g"), value), c.ok) << c.name;
        EXPECT_NEAR(value, c.expected, 1e-6) << c.name;
        float untouched = -1;
        EXPECT_FALSE(c.measure(facade, graphId("missing"), untouched)) << c.name;
        EXPECT_EQ(untouched, -1.f) << c.name;
    }
}

TEST(NetMeasuresStructural, EdgeAnalysis)
{
    // In-degrees (weighted) 1, 2, 1: the edge into node 1 counts in a.
    const Net net = single(3, {{0, 1, 2.f}, {1, 0}, {1, 2}}, false);
    const Facade facade(net);
    float a = -1, b = -1, c = -1, total = -1;
    ASSERT_TRUE(facade.edgeAnalysis(graphId("g"), a, b, c, total));
    EXPECT_FLOAT_EQ(total, 3.f);
    EXPECT_FLOAT_EQ(a, 1.f / 3.f);
    EXPECT_FLOAT_EQ(b, 0.5f);  // one mutual pair over the two other edges
    EXPECT_FLOAT_EQ(c, 1.f / 3.f);

    const Net empty = single(3, {}, false);
    ASSERT_TRUE(Facade(empty).edgeAnalysis(graphId("g"), a, b, c, total));
    EXPECT_EQ(std::vector<float>({a, b, c, total}), std::vector<float>(4, 0.f));
}

TEST(NetMeasuresStructural, WeakBoundarySpanner)
{
    struct Case {
        const char* name;
        int n;
        Edges edges;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {"path", 3, {{0, 1}, {1, 2}}, {0, 1, 0}},
        {"triangle", 3, {{0, 1}, {1, 2}, {0, 2}}, {0, 0, 0}},
        {"two paths", 6, {{0, 1}, {1, 2}, {3, 4}, {4, 5}}, {0, 1, 0, 0, 1, 0}},
        // Directed edges are read both ways.
        {"directed path", 3, {{1, 0}, {1, 2}}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const Net net = single(c.n, c.edges, std::string(c.name) != "directed path");
        std::vector<float> values;
        ASSERT_TRUE(Facade(net).weakBoundarySpanner(graphId("g"), values)) << c.name;
        EXPECT_EQ(values, c.expected) << c.name;
    }
}

TEST(NetMeasuresStructural, InterlockerAndRadial)
{
    // Equal triad counts: the deviation is 0 and every node is an interlocker.
    const Net net = single(3, {{0, 1}, {1, 2}, {0, 2}}, true);
    std::vector<float> interlocker, radial;
    ASSERT_TRUE(Facade(net).interlockerAndRadial(graphId("g"), interlocker, radial));
    EXPECT_EQ(interlocker, (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(radial, (std::vector<float>{0, 0, 0}));
}

TEST(NetMeasuresStructural, PotentialBoundarySpannerAndCliques)
{
    const Net net = single(4, {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}}, true);
    const Facade facade(net);
    std::vector<float> out;
    // 1/2, 0 (b is 0), 3, normalised by their sum 3.5.
    ASSERT_TRUE(facade.potentialBoundarySpanner({1, 2, 3}, {2, 0, 1}, out));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[0], 1.f / 7.f);
    EXPECT_FLOAT_EQ(out[1], 0.f);
    EXPECT_FLOAT_EQ(out[2], 6.f / 7.f);
    EXPECT_FALSE(facade.potentialBoundarySpanner({1}, {1, 2}, out));

    // Two triangles sharing the edge 1 - 2.
    std::vector<float> perNode;
    float count = 0;
    ASSERT_TRUE(facade.cliqueCount(graphId("g"), perNode, count));
    EXPECT_EQ(count, 2.f);
    EXPECT_EQ(perNode, (std::vector<float>{1, 2, 2, 1}));
    const Net lonely = single(1, {}, true);
    EXPECT_FALSE(Facade(lonely).cliqueCount(graphId("g"), perNode, count));
}

TEST(NetMeasuresStructural, SignedMeasuresChooseTheirGraphs)
{
    Net net;
    // Unit triangle as the signed graph; a negative graph with the tie 0 - 1.
    addGraph(net, "signed", 3, {{0, 1}, {1, 2}, {0, 2}}, true);
    addGraph(net, "foes", 3, {{0, 1}}, true);
    const Facade facade(net);
    const kvr::GraphID none(kvr::NodeSetType(), kvr::NodeSetType(), "");
    const kvr::GraphID byId(kvr::NodeSetType(), kvr::NodeSetType(), "nowhere");

    std::vector<float> values;
    ASSERT_TRUE(facade.pnCentrality({none, none, graphId("signed")}, gm::DEGREE_UNDIRECTED, values));
    for (float v : values) EXPECT_NEAR(v, 2.f, 1e-5);

    // Only the negative graph: A = -2N, (I - A/4) x = 1 gives 2/3, 2/3, 1.
    ASSERT_TRUE(facade.pnCentrality({byId, graphId("foes"), byId}, gm::DEGREE_UNDIRECTED, values));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 2.f / 3.f, 1e-5);
    EXPECT_NEAR(values[1], 2.f / 3.f, 1e-5);
    EXPECT_NEAR(values[2], 1.f, 1e-5);
    EXPECT_FALSE(facade.pnCentrality({byId, byId, byId}, gm::DEGREE_UNDIRECTED, values));

    // Political independence of the negative graph alone, decay 0.5: D = 1
    // makes the exponent infinite; 0^inf - 1^inf = -1 at level 0 of nodes 0
    // and 1, node 2 has no edge.
    ASSERT_TRUE(facade.politicalIndependenceIndex({byId, graphId("foes"), byId}, 0.5, 0.0, values));
    EXPECT_EQ(values, (std::vector<float>{-1, -1, 0}));
    // The triangle: D = 2, decay 0.5, e = 2; from each node the level-0
    // edges are its two ties (counted from both ends: 2) and level 1 the
    // opposite tie: 2^2 + 0.5 x 1^2.
    ASSERT_TRUE(facade.politicalIndependenceIndex({none, none, graphId("signed")}, 0.5, 0.0, values));
    for (float v : values) EXPECT_FLOAT_EQ(v, 4.5f);
    EXPECT_FALSE(facade.politicalIndependenceIndex({byId, byId, none}, 0.5, 0.0, values));
}

}  // namespace
