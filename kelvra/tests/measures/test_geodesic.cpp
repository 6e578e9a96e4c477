// Geodesic measures. Small cases are worked by hand from the definitions
// (Brandes betweenness, closeness with unreachable nodes charged D); the
// Zachary karate club, a strongly connected directed graph and a weighted
// directed graph are compared with NetworkX run at test time
// (/usr/bin/python3): normalised betweenness against betweenness_centrality,
// closeness over its maximum against closeness_centrality (of the reversed
// graph when directed: NetworkX uses in-distances), eccentricity and
// diameter; raw weighted betweenness against
// betweenness_centrality(weight="weight", normalized=False), and with
// inverted values against the same with weight 1/value.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/measures/geodesic.h"
#include "kelvra/model/sparse_graph.h"
#include "test_support/python_runner.h"

namespace {

namespace pgm = kvr::parallel::graphmeasures;

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Input = pgm::GeodesicInput<SF>;
using Result = pgm::GeodesicResult<float>;

SF makeGraph(int n, bool undirected, const std::vector<std::tuple<int, int, float> >& edges)
{
    SF g(n, n);
    g.matrixProperties.symmetric = undirected;
    g.matrixProperties.diagonal = false;
    for (const auto& [a, b, v] : edges) {
        g.setEdge(a, b, v);
        if (undirected) g.setEdge(b, a, v);
    }
    return g;
}

Result run(const SF& g, bool betweenness, int threads = 1, bool weighted = false, bool inverted = false,
           std::vector<int> mask = {}, double radius = 0)
{
    Input input;
    input.graph = &g;
    input.betweenness = betweenness;
    input.weighted = weighted;
    input.inverted = inverted;
    input.nodeMask = std::move(mask);
    input.radius = radius;
    Result r;
    EXPECT_TRUE(pgm::geodesicMeasures(input, threads, r));
    return r;
}

TEST(Geodesic, DirectedPath)
{
    // a -> b -> c: b lies on the one path a..c.
    const SF g = makeGraph(3, false, {{0, 1, 1}, {1, 2, 1}});
    const Result r = run(g, true);
    EXPECT_TRUE(r.betweenness.valid);
    EXPECT_FLOAT_EQ(r.betweenness.values[1], 1);
    EXPECT_FLOAT_EQ(r.betweenness.values[0], 0);
    EXPECT_FLOAT_EQ(r.betweenness.maximum, 2);
    EXPECT_FLOAT_EQ(r.betweenness.values[1] / r.betweenness.maximum, 0.5f);
    // D = 3. a: 1 + 2; b: 1 + D; c: two nodes at D.
    EXPECT_FLOAT_EQ(r.unreachableDistance, 3);
    EXPECT_FLOAT_EQ(r.closeness.values[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(r.closeness.values[1], 1.0f / 4);
    EXPECT_FLOAT_EQ(r.closeness.values[2], 1.0f / 6);
    EXPECT_FLOAT_EQ(r.closeness.maximum, 0.5f);
    // In-closeness: a is reached by nobody (2 x D), c from b (1) and a (2).
    EXPECT_FLOAT_EQ(r.inCloseness.values[0], 1.0f / 6);
    EXPECT_FLOAT_EQ(r.inCloseness.values[2], 1.0f / 3);
    EXPECT_FLOAT_EQ(r.inverseCloseness.values[0], 1.5f);
    EXPECT_FLOAT_EQ(r.inInverseCloseness.values[2], 1.5f);
    EXPECT_FLOAT_EQ(r.eccentricities[0], 2);
    EXPECT_EQ(r.reachCounts, std::vector<int>({2, 1, 0}));
    EXPECT_FLOAT_EQ(r.distanceSums[0], 3);
    EXPECT_FALSE(r.connected);
    EXPECT_FLOAT_EQ(r.diameter(), 3);
    EXPECT_FLOAT_EQ(r.averageReachableDistance(), 4.0f / 3);
}

TEST(Geodesic, UndirectedPath)
{
    const SF g = makeGraph(3, true, {{0, 1, 1}, {1, 2, 1}});
    const Result r = run(g, true);
    EXPECT_FLOAT_EQ(r.betweenness.values[1], 1);
    EXPECT_FLOAT_EQ(r.betweenness.maximum, 1);
    EXPECT_TRUE(r.connected);
    EXPECT_FLOAT_EQ(r.diameter(), 2);
    EXPECT_FLOAT_EQ(r.closeness.values[1], 0.5f);
    // Betweenness centralization: normalised (0, 1, 0): (1 + 1) / 2.
    EXPECT_FLOAT_EQ(r.betweenness.centralization, 1);
    // Closeness normalised by 1/2: (2/3, 1, 2/3): (1/3 + 1/3) / (2 / 3).
    EXPECT_FLOAT_EQ(r.closeness.centralization, 1);

    // Undirected: the in-forms are the out-forms, whether taken from them
    // (no mask) or accumulated per source (a mask selecting every node).
    const Result masked = run(g, true, 1, false, false, {1, 1, 1});
    for (const Result* x : {&r, &masked}) {
        EXPECT_EQ(x->inCloseness.values, r.closeness.values);
        EXPECT_EQ(x->inInverseCloseness.values, r.inverseCloseness.values);
        EXPECT_FLOAT_EQ(x->inCloseness.centralization, r.closeness.centralization);
    }
}

TEST(Geodesic, TinyGraphs)
{
    for (int n : {1, 2}) {
        const SF g = n == 1 ? makeGraph(1, true, {}) : makeGraph(2, true, {{0, 1, 1}});
        const Result r = run(g, true);
        EXPECT_FALSE(r.betweenness.valid) << n;
        EXPECT_FLOAT_EQ(r.closeness.centralization, 0) << n;
        EXPECT_TRUE(r.connected) << n;
    }
    const Result one = run(makeGraph(1, true, {}), false);
    EXPECT_FLOAT_EQ(one.closeness.values[0], 0);
    EXPECT_FLOAT_EQ(one.closeness.maximum, 1);
}

TEST(Geodesic, WeightedAndInvertedLengths)
{
    // Undirected 0 -2- 1 -4- 2: D = 3 x 4; lengths from 0: 2 and 6.
    const SF g = makeGraph(3, true, {{0, 1, 2}, {1, 2, 4}});
    const Result w = run(g, true, 1, true);
    EXPECT_FLOAT_EQ(w.unreachableDistance, 12);
    EXPECT_FLOAT_EQ(w.closeness.values[0], 1.0f / 8);
    EXPECT_FLOAT_EQ(w.closeness.maximum, 1.0f / (2 * 2));
    EXPECT_FLOAT_EQ(w.inverseCloseness.maximum, 2.0f / 2);
    EXPECT_FLOAT_EQ(w.eccentricities[0], 6);

    // Inverted: 4 counts as 0.25, 2 as 0.5; D = 3 x 0.5.
    const Result inv = run(g, true, 1, true, true);
    EXPECT_FLOAT_EQ(inv.unreachableDistance, 1.5f);
    EXPECT_FLOAT_EQ(inv.closeness.values[0], 1.0f / (0.5f + 0.75f));
    EXPECT_FLOAT_EQ(inv.closeness.maximum, 1.0f / (2 * 0.25f));

    // Not weighted: hops, D = n, and the maxima of a search by hops.
    const Result hops = run(g, true);
    EXPECT_FLOAT_EQ(hops.unreachableDistance, 3);
    EXPECT_FLOAT_EQ(hops.closeness.values[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(hops.closeness.maximum, 0.5f);
}

TEST(Geodesic, ZeroValueInvertedIsNoPath)
{
    // 0 -> 1 has value 0: inverted, an infinitely long edge that no shortest
    // path takes (1 is reached through 2). D stays finite: n x the largest
    // finite length, 3 x 1.
    const SF g = makeGraph(3, false, {{0, 1, 0}, {0, 2, 1}, {2, 1, 2}});
    const Result r = run(g, true, 1, true, true);
    EXPECT_FLOAT_EQ(r.unreachableDistance, 3);
    EXPECT_FLOAT_EQ(r.distanceSums[0], 1 + 1.5f);
    for (float v : r.inCloseness.values) EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(r.betweenness.values[2], 1);
}

TEST(Geodesic, NodeMaskAndRadius)
{
    // Undirected chain 0-1-2-3-4; sources 1 and 3 only (entry 1), every node
    // allowed on paths (entry not 0).
    const SF g = makeGraph(5, true, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}});
    const Result masked = run(g, false, 4, false, false, {2, 1, 2, 1, 2});
    EXPECT_EQ(masked.reachCounts, std::vector<int>({0, 4, 0, 4, 0}));
    EXPECT_FLOAT_EQ(masked.closeness.values[1], 1.0f / (1 + 1 + 2 + 3));
    EXPECT_FLOAT_EQ(masked.closeness.values[0], 0);
    // Node 0 as a path node blocked: from 1 it is unreachable (D = 5).
    const Result blocked = run(g, false, 1, false, false, {0, 1, 1, 1, 1});
    EXPECT_FLOAT_EQ(blocked.closeness.values[1], 1.0f / (5 + 1 + 2 + 3));

    // Radius 1: only neighbours count.
    const Result near = run(g, false, 1, false, false, {}, 1);
    EXPECT_EQ(near.reachCounts, std::vector<int>({1, 2, 2, 2, 1}));
    EXPECT_FLOAT_EQ(near.closeness.values[0], 1.0f / (1 + 3 * 5));
    EXPECT_FALSE(near.connected);
}

TEST(Geodesic, RefusalsAndFailures)
{
    const SF negative = makeGraph(3, false, {{0, 1, -1}, {1, 2, 1}});
    Input input;
    input.graph = &negative;
    Result r;
    r.nodeCount = 77;
    std::string message = "x";
    EXPECT_FALSE(pgm::geodesicMeasures(input, 2, r, &message));
    EXPECT_EQ(r.nodeCount, 77u);
    EXPECT_EQ(message, "the graph has a negative link value");
    std::vector<float> values = {9};
    float maximum = 9;
    EXPECT_FALSE(pgm::closenessCentrality(negative, 2, values, maximum));
    EXPECT_FALSE(pgm::inverseClosenessCentrality(negative, 2, values, maximum));
    EXPECT_FALSE(pgm::betweennessCentrality(negative, 2, values, maximum));
    EXPECT_EQ(values, std::vector<float>({9}));
    EXPECT_FLOAT_EQ(maximum, 9);

    // Each refused admission says why.
    SF rect(2, 3);
    input.graph = &rect;
    EXPECT_FALSE(pgm::geodesicMeasures(input, 2, r, &message));
    EXPECT_EQ(message, "the graph is not square");
    const SF none(0, 0);
    input.graph = &none;
    EXPECT_FALSE(pgm::geodesicMeasures(input, 2, r, &message));
    EXPECT_EQ(message, "the graph has no nodes");

    // A mask of the wrong length makes every search refuse: the worker's
    // message comes through.
    const SF g = makeGraph(3, true, {{0, 1, 1}});
    input.graph = &g;
    input.nodeMask = {1, 1};
    EXPECT_FALSE(pgm::geodesicMeasures(input, 1, r, &message));
    EXPECT_EQ(message, "Could not compute single source shortest paths for node 0");
    EXPECT_EQ(r.nodeCount, 77u);
}

TEST(Geodesic, SingleMeasureWrappers)
{
    const SF g = makeGraph(3, false, {{0, 1, 1}, {1, 2, 1}});
    std::vector<float> values;
    float maximum = 0;
    ASSERT_TRUE(pgm::betweennessCentrality(g, -1, values, maximum));
    EXPECT_EQ(values, std::vector<float>({0, 1, 0}));
    EXPECT_FLOAT_EQ(maximum, 2);
    ASSERT_TRUE(pgm::closenessCentrality(g, 0, values, maximum));
    EXPECT_FLOAT_EQ(values[2], 1.0f / 6);
    ASSERT_TRUE(pgm::inverseClosenessCentrality(g, 3, values, maximum));
    EXPECT_FLOAT_EQ(values[0], 1.5f);
    EXPECT_FLOAT_EQ(maximum, 2);

    float c = -1;
    EXPECT_FALSE(pgm::closenessCentralization(g, std::vector<float>(), c));
    EXPECT_FALSE(pgm::betweennessCentralization(makeGraph(1, true, {}), std::vector<float>({0}), c));
    EXPECT_FLOAT_EQ(c, -1);
}

TEST(Geodesic, ThreadCountsGiveReproducibleResults)
{
    // A sparse random graph: a few components, some long paths.
    const int n = 2000;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> node(0, n - 1);
    std::vector<std::tuple<int, int, float> > edges;
    for (int k = 0; k < 3000; ++k) {
        const int a = node(rng), b = node(rng);
        if (a != b) edges.emplace_back(a, b, 1.0f);
    }
    const SF g = makeGraph(n, true, edges);
    const Result one = run(g, true, 1);
    const Result eight = run(g, true, 8);
    const Result again = run(g, true, 8);
    EXPECT_EQ(one.closeness.values, eight.closeness.values);
    for (int i = 0; i < n; ++i) {
        const float a = one.betweenness.values[i], b = eight.betweenness.values[i];
        EXPECT_LE(std::fabs(a - b), 1e-6 * std::fabs(a)) << i;
        EXPECT_LE(std::fabs(one.inCloseness.values[i] - eight.inCloseness.values[i]),
                  1e-6 * one.inCloseness.values[i])
            << i;
    }
    EXPECT_EQ(eight.betweenness.values, again.betweenness.values);
    EXPECT_EQ(eight.closeness.values, again.closeness.values);
    EXPECT_EQ(eight.inCloseness.values, again.inCloseness.values);
    EXPECT_EQ(eight.inInverseCloseness.values, again.inInverseCloseness.values);
    EXPECT_EQ(one.reachCounts, eight.reachCounts);
    EXPECT_GT(*std::max_element(one.betweenness.values.begin(), one.betweenness.values.end()), 1000);
}

TEST(Geodesic, HopsAgreeWithEqualLengths)
{
    // Every edge of length 2 searched by values (Dijkstra) must give the hop
    // search's paths: equal betweenness and reach, doubled distances. Checked
    // with a node mask and a hop limit too.
    const int n = 150;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> node(0, n - 1);
    std::vector<std::tuple<int, int, float> > ones, twos;
    for (int k = 0; k < 600; ++k) {
        const int a = node(rng), b = node(rng);
        ones.emplace_back(a, b, 1.0f);  // self-loops included: never on a path
        twos.emplace_back(a, b, 2.0f);
    }
    const SF hops = makeGraph(n, false, ones);
    const SF lengths = makeGraph(n, false, twos);
    std::vector<int> mask(n, 1);
    for (int i = 0; i < n; i += 7) mask[static_cast<std::size_t>(i)] = 0;
    for (int i = 3; i < n; i += 11) mask[static_cast<std::size_t>(i)] = 2;
    struct Variant {
        std::vector<int> mask;
        double radius;
    };
    for (const Variant& v : {Variant{{}, 0}, Variant{mask, 0}, Variant{{}, 2}, Variant{mask, 3}}) {
        const Result h = run(hops, true, 3, false, false, v.mask, v.radius);
        const Result w = run(lengths, true, 3, true, false, v.mask, v.radius);
        EXPECT_EQ(h.reachCounts, w.reachCounts) << v.radius;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(h.betweenness.values[i], w.betweenness.values[i], 1e-4) << i;
            EXPECT_FLOAT_EQ(2 * h.distanceSums[i], w.distanceSums[i]) << i;
            EXPECT_FLOAT_EQ(2 * h.eccentricities[i], w.eccentricities[i]) << i;
            EXPECT_NEAR(h.inInverseCloseness.values[i], 2 * w.inInverseCloseness.values[i], 1e-4) << i;
        }
    }
}

TEST(Geodesic, NodeBeyondTheRadiusQueuedByAShorterDistance)
{
    // Radius 1, values as lengths, from 0: 1 is reached over 0 -1-> 1, and 3
    // first over 1 -10-> 3 at 11, two hops (beyond the radius: not queued).
    // 2 (one hop, at 5) then offers 3 a shorter 6, which queues it: 3 is
    // settled and counted, and its edge on to 4 (at 7) is not followed
    // further. Worked by hand: from 0 the distances 1, 5, 6; 4 unreached.
    const SF g = makeGraph(5, false, {{0, 1, 1}, {1, 3, 10}, {0, 2, 5}, {2, 3, 1}, {3, 4, 1}});
    for (const bool paths : {false, true}) {
        const Result r = run(g, paths, 1, true, false, {}, 1);
        EXPECT_EQ(r.reachCounts[0], 3) << paths;
        EXPECT_FLOAT_EQ(r.distanceSums[0], 1 + 5 + 6) << paths;
        EXPECT_FLOAT_EQ(r.inverseCloseness.values[0], 1 + 1.0f / 5 + 1.0f / 6) << paths;
        EXPECT_FLOAT_EQ(r.eccentricities[0], 6) << paths;
        // 4 is one hop from 3 (length 1) and two from 1 and 2: 1.
        EXPECT_FLOAT_EQ(r.inInverseCloseness.values[4], 1) << paths;
    }
}

TEST(Geodesic, SearchByValuesWithoutPathsEqualsTheSearchWithPaths)
{
    // The closeness forms of a search by values come from the worker's own
    // Dijkstra search when no paths are counted and from the search object
    // when they are: on directed and undirected valued graphs with stored
    // zeros, self-loops, tied sums (1/3 + 1/6 = 1/2 inverted), masks and hop
    // limits, every value must be the same, bit for bit.
    const int n = 120;
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> node(0, n - 1);
    const std::vector<float> values = {0, 1, 2, 3, 6, 0.5f, 7.25f, 100};
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    std::vector<std::tuple<int, int, float> > edges;
    for (int k = 0; k < 700; ++k) edges.emplace_back(node(rng), node(rng), values[pick(rng)]);
    std::vector<int> mask(n, 1);
    for (int i = 0; i < n; i += 9) mask[static_cast<std::size_t>(i)] = 0;
    for (int i = 4; i < n; i += 5) mask[static_cast<std::size_t>(i)] = 2;
    for (const bool undirected : {false, true}) {
        const SF g = makeGraph(n, undirected, edges);
        for (const bool inverted : {false, true})
            for (const double radius : {0.0, 1.0, 3.0})
                for (const std::vector<int>& m : {std::vector<int>(), mask})
                    for (const int threads : {1, 3}) {
                        SCOPED_TRACE(::testing::Message() << undirected << inverted << radius << m.size() << threads);
                        const Result own = run(g, false, threads, true, inverted, m, radius);
                        const Result object = run(g, true, threads, true, inverted, m, radius);
                        EXPECT_EQ(own.reachCounts, object.reachCounts);
                        EXPECT_EQ(own.distanceSums, object.distanceSums);
                        EXPECT_EQ(own.eccentricities, object.eccentricities);
                        EXPECT_EQ(own.closeness.values, object.closeness.values);
                        EXPECT_EQ(own.inCloseness.values, object.inCloseness.values);
                        EXPECT_EQ(own.inverseCloseness.values, object.inverseCloseness.values);
                        EXPECT_EQ(own.inInverseCloseness.values, object.inInverseCloseness.values);
                        EXPECT_EQ(own.unreachableDistance, object.unreachableDistance);
                        EXPECT_EQ(own.connected, object.connected);
                    }
    }
}

// ---- NetworkX --------------------------------------------------------------------------

constexpr const char* kReferenceScript = R"PY(
import random
from fractions import Fraction
import networkx as nx

def emit(name, G, directed, weighted):
    n = G.number_of_nodes()
    print("graph", name, n, 1 if directed else 0)
    for u, v, d in G.edges(data=True):
        print("edge", u, v, repr(float(d["weight"]) if weighted else 1.0))

def values(key, d, n):
    print("values", key, " ".join(repr(float(d[i])) for i in range(n)))

# Zachary's karate club, weights dropped.
K = nx.Graph()
K.add_nodes_from(range(34))
K.add_edges_from(nx.karate_club_graph().edges())
emit("karate", K, False, False)
values("betweenness", nx.betweenness_centrality(K), 34)
values("closeness", nx.closeness_centrality(K), 34)
values("eccentricity", nx.eccentricity(K), 34)
print("scalar diameter", nx.diameter(K))

# Strongly connected directed graph: random arcs on a directed cycle.
rng = random.Random(7)
n = 40
S = nx.DiGraph()
S.add_nodes_from(range(n))
for i in range(n):
    S.add_edge(i, (i + 1) % n)
for i in range(n):
    for j in range(n):
        if i != j and rng.random() < 0.06:
            S.add_edge(i, j)
emit("strong", S, True, False)
values("betweenness", nx.betweenness_centrality(S), n)
values("closeness", nx.closeness_centrality(S.reverse()), n)
values("eccentricity", nx.eccentricity(S), n)
print("scalar diameter", nx.diameter(S))

# Weighted directed random graph with integral lengths (many ties).
n = 35
W = nx.DiGraph()
W.add_nodes_from(range(n))
for i in range(n):
    for j in range(n):
        if i != j and rng.random() < 0.12:
            W.add_edge(i, j, weight=rng.randint(1, 5))
emit("weighted", W, True, True)
values("betweenness", nx.betweenness_centrality(W, weight="weight", normalized=False), n)

# Inverted values 1, 2, 3, 6: lengths 1/value tie exactly in many ways
# (1/3 + 1/6 = 1/2, 1/6 + 1/3 + 1/2 = 1, ...). They are exact fractions here:
# NetworkX compares sums exactly, so in double it would split some ties.
n = 40
V = nx.DiGraph()
V.add_nodes_from(range(n))
for i in range(n):
    for j in range(n):
        if i != j and rng.random() < 0.1:
            V.add_edge(i, j, weight=rng.choice([1, 2, 3, 6]))
emit("inverted", V, True, True)
for a, b, d in V.edges(data=True):
    d["length"] = Fraction(1, d["weight"])
values("betweenness", nx.betweenness_centrality(V, weight="length", normalized=False), n)
)PY";

struct Reference {
    int n = 0;
    bool directed = false;
    std::vector<std::tuple<int, int, float> > edges;
    std::map<std::string, std::vector<double> > values;
    std::map<std::string, double> scalars;
};

std::map<std::string, Reference> runNetworkX()
{
    std::map<std::string, Reference> out;
    const std::string text = test_support::runPython(kReferenceScript);
    std::istringstream lines(text);
    Reference* current = nullptr;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "graph") {
            std::string name;
            int directed = 0;
            fields >> name;
            current = &out[name];
            fields >> current->n >> directed;
            current->directed = directed != 0;
        } else if (kind == "edge" && current != nullptr) {
            int a = 0, b = 0;
            double v = 0;
            fields >> a >> b >> v;
            current->edges.emplace_back(a, b, static_cast<float>(v));
        } else if (kind == "values" && current != nullptr) {
            std::string key;
            fields >> key;
            std::vector<double>& v = current->values[key];
            for (double x; fields >> x;) v.push_back(x);
        } else if (kind == "scalar" && current != nullptr) {
            std::string key;
            fields >> key;
            fields >> current->scalars[key];
        }
    }
    return out;
}

void expectVectorNear(const std::vector<double>& expected, const std::vector<float>& actual, double scale,
                      const std::string& what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i] / scale, expected[i], 1e-5 * std::max(1.0, std::fabs(expected[i])))
            << what << " node " << i;
}

TEST(Geodesic, MatchesNetworkX)
{
    const std::map<std::string, Reference> refs = runNetworkX();
    ASSERT_EQ(refs.size(), 4u);

    for (const char* name : {"karate", "strong"}) {
        const Reference& ref = refs.at(name);
        const SF g = makeGraph(ref.n, !ref.directed, ref.edges);
        const Result r = run(g, true, 4);
        expectVectorNear(ref.values.at("betweenness"), r.betweenness.values, r.betweenness.maximum,
                         std::string(name) + " betweenness");
        expectVectorNear(ref.values.at("closeness"), r.closeness.values, r.closeness.maximum,
                         std::string(name) + " closeness");
        expectVectorNear(ref.values.at("eccentricity"), r.eccentricities, 1, std::string(name) + " eccentricity");
        EXPECT_TRUE(r.connected) << name;
        EXPECT_FLOAT_EQ(r.diameter(), static_cast<float>(ref.scalars.at("diameter"))) << name;
    }

    const Reference& ref = refs.at("weighted");
    const SF g = makeGraph(ref.n, false, ref.edges);
    for (int threads : {1, 3}) {
        const Result r = run(g, true, threads, true);
        expectVectorNear(ref.values.at("betweenness"), r.betweenness.values, 1, "weighted betweenness");
    }

    const Reference& inv = refs.at("inverted");
    const SF h = makeGraph(inv.n, false, inv.edges);
    for (int threads : {1, 3}) {
        const Result r = run(h, true, threads, true, true);
        expectVectorNear(inv.values.at("betweenness"), r.betweenness.values, 1, "inverted betweenness");
    }
}

// ---- the all-pairs table ---------------------------------------------------------------

// Records the lines a pass tells, with the clock's time at each.
class ProgressRecorder : public kvr::ProgressListener {
public:
    bool isCancelled() override { return false; }
    void update(const std::string& message, int) override { lines.emplace_back(*now, message); }
    const double* now = nullptr;
    std::vector<std::pair<double, std::string> > lines;
};

TEST(Geodesic, TellsSourcesDoneOfLongPasses)
{
    // A weighted ring of 30 nodes with chords. Each reading of the fake clock
    // moves it on by `step` seconds, so the pass lasts as long as the test
    // says without waiting. One worker: the calling thread counts each source.
    const int n = 30;
    std::vector<std::tuple<int, int, float> > edges;
    for (int i = 0; i < n; ++i) {
        edges.emplace_back(i, (i + 1) % n, 1.0f + static_cast<float>(i % 3));
        edges.emplace_back(i, (i + 7) % n, 4.0f);
    }
    const SF g = makeGraph(n, false, edges);
    const Result quiet = run(g, true, 1, true);
    struct Case {
        const char* name;
        double step;
        bool speaks;
    };
    for (const Case& c : {Case{"long", 0.25, true}, Case{"short", 0.01, false}}) {
        double now = 0;
        ProgressRecorder recorder;
        recorder.now = &now;
        Input input;
        input.graph = &g;
        input.betweenness = true;
        input.weighted = true;
        input.progress = &recorder;
        input.progressName = "Betweenness Centrality";
        input.progressTiming.clock = [&now, &c] { return now += c.step; };
        Result r;
        ASSERT_TRUE(pgm::geodesicMeasures(input, 1, r)) << c.name;
        EXPECT_EQ(r.betweenness.values, quiet.betweenness.values) << c.name;
        EXPECT_EQ(r.closeness.values, quiet.closeness.values) << c.name;
        if (!c.speaks) {
            // 30 sources at 0.01 s: 0.3 s in all, below the 2 s delay.
            EXPECT_TRUE(recorder.lines.empty()) << c.name;
            continue;
        }
        ASSERT_GE(recorder.lines.size(), 2u) << c.name;
        EXPECT_GE(recorder.lines.front().first, 2.0) << c.name;
        for (std::size_t k = 1; k + 1 < recorder.lines.size(); ++k)
            EXPECT_GE(recorder.lines[k].first - recorder.lines[k - 1].first, 1.0) << c.name << " line " << k;
        EXPECT_EQ(recorder.lines.back().second, "Betweenness Centrality: 30 of 30 nodes") << c.name;
        // 30 sources at 0.25 s: 7.5 s; after the 2 s delay, one line a second.
        EXPECT_LE(recorder.lines.size(), 7u) << c.name;
        EXPECT_EQ(recorder.lines.front().second.rfind("Betweenness Centrality: ", 0), 0u) << c.name;
    }
}

TEST(Geodesics, AllPairsTable)
{
    // Undirected: 0-1 and the isolate 2.
    const SF two = makeGraph(3, true, {{0, 1, 1}});
    CGeodesicsT<SF> t;
    ASSERT_TRUE(t.compute(two));
    EXPECT_EQ(t.components, std::vector<int>({0, 0, 2}));
    EXPECT_EQ(t.componentSizes, std::vector<int>({2, 1}));
    EXPECT_EQ(t.componentCount, 2);
    EXPECT_EQ(t.reachEccentricities, std::vector<float>({-1, -1, -1}));
    EXPECT_EQ(t.eccentricities, std::vector<float>({1, 1, 0}));

    // Undirected path 0-1-2-3 (values ignored: hops).
    const SF path = makeGraph(4, true, {{0, 1, 5}, {1, 2, 5}, {2, 3, 5}});
    ASSERT_TRUE(t.compute(path));
    EXPECT_TRUE(t.matrixProperties.symmetric);
    EXPECT_FALSE(t.matrixProperties.diagonal);
    EXPECT_FLOAT_EQ(t.getEdgeValue(0, 3), 3);
    EXPECT_FLOAT_EQ(t.getEdgeValue(3, 1), 2);
    EXPECT_FALSE(t.isEdge(2, 2));
    EXPECT_EQ(t.componentSizes, std::vector<int>({4}));
    EXPECT_EQ(t.reachEccentricities, std::vector<float>({3, 2, 2, 3}));
    // Ordered pairs: 2 x (1+2+3+1+2+1) = 20 over 12 pairs; total halved.
    EXPECT_FLOAT_EQ(t.averageDistance, 20.0f / 12);
    EXPECT_FLOAT_EQ(t.totalDistance, 10);

    EXPECT_FALSE(t.compute(makeGraph(2, false, {{0, 1, -2}})));
    EXPECT_FALSE(t.compute(SF(2, 3)));
    EXPECT_FALSE(t.compute(SF()));
}

}  // namespace
