// The node-level and geodesic stages of the main computer, called directly
// on small networks (hand-worked) and on Zachary's karate club and a
// strongly connected weighted digraph against NetworkX at test time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "compute_test_support.h"
#include "measure_conventions.h"
#include "kelvra/measures/measure_utils.h"
#include "test_support/python_runner.h"
#include "velk/compute/computer_net_measures.h"
#include "velk/compute/measure_computer_main.h"
#include "velk/compute/measure_computer_main_nodes.h"
#include "velk/netcache/net_cache.h"

using compute_test::nodeset;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

namespace stages = velk::measure_computer_main;

namespace {

// Runs the geodesic and node-level stages through StageRun, which keeps a cache, a computer, a
// prepared NetMeasures and one Result together. A test builds a network, calls geodesic() or
// nodeLevel(), checks the returned code (1 computed, 0 failed, 2 not an id of this stage) and
// reads what was stored with value() or normalized(). Values pile up in the shared result, so a
// test that counts or indexes entries after a second run clears it first. The NetworkX tests go
// the same way, but take both the edges and the expected values from one script's output, so the
// two sides cannot work on different graphs.
const kvr::NodeSetID AGENT = nodeset("agent", "agent");

using Edges = std::vector<compute_test::Edge>;

// One agent x agent graph "g" over n nodes, self-loops not allowed.
INetCache::Network singleGraph(int n, const Edges& edges)
{
    INetCache::Network net;
    net.addNodeSet(AGENT, n);
    compute_test::addGraph(net, AGENT, AGENT, "g", edges);
    // The scales expected below count on this flag: with no self-loops a node has at most n - 1
    // partners, so total degree over 4 nodes is out of 2 x 3 = 6.
    net.getGraph(kvr::GraphID(AGENT, AGENT, "g"), true)->matrixProperties.diagonal = false;
    return net;
}

// Must name the same graph that singleGraph() creates. It is built from AGENT, so it has to stay
// below it: namespace-scope objects in one source file are initialised from top to bottom.
const kvr::GraphID G(AGENT, AGENT, "g");

// Fixture for one network. It selects G on construction, so every network handed to it carries a
// graph "g", even an empty one; a test that uses further graphs selects them itself with
// net.setGraph().
class StageRun {
public:
    explicit StageRun(const INetCache::Network& network)
        : cache(compute_test::catalogue(), network),
          computer(compute_test::catalogue().measures),
          net(cache.net())
    {
        net.setGraph(G);
    }

    // The stage's code is passed on unchanged, so tests can tell a failure (0) from an id that
    // belongs elsewhere (2).
    int geodesic(const MeasureKey& key) { return stages::setGeodesicMeasure(computer, cache, net, key, result); }
    int nodeLevel(const MeasureKey& key) { return stages::setNodeLevel(computer, cache, net, key, result); }

    // The value stored for (id, input); fails the test when missing.
    const MeasureValue& value(const std::string& id, const velk::Measure::Input& input) const
    {
        const auto found = result.get(MeasureKey(id, input));
        if (found == result.end()) {
            ADD_FAILURE() << "no value for " << id;
            // ADD_FAILURE does not leave the function, so something must still be returned. A
            // static object outlives the call, which a reference to a local would not; the caller
            // then goes on with an empty value.
            static const MeasureValue none;
            return none;
        }
        return found->value;
    }
    // Takes a value stored under the plain input G and brings it to its own scale, which makes it
    // comparable with NetworkX's normalised figures. A value stored under other graphs or
    // parameters is not found here.
    std::vector<float> normalized(const std::string& id) const
    {
        const MeasureValue& v = value(id, velk::Measure::Input(G));
        return kvr::graphmeasures::utils::normalize(v.nodeLevel, v.nodeLevelScale);
    }

    // The order of these members matters: they are initialised in the order of declaration, and
    // net is built from cache.net(), so cache has to come before it.
    CNetCache cache;
    MeasureComputerMain computer;
    MeasureComputer::NetMeasures net;
    IMeasureComputer::Result result;
};

TEST(GeodesicStage, ClosenessOnBinaryGraphStoresEveryValueUnderBothInvertedForms)
{
    // a -> b -> c -> d
    StageRun run(singleGraph(4, {{{0, 1}, 1}, {{1, 2}, 1}, {{2, 3}, 1}}));
    const MeasureKey key("closenessCentrality", G);
    ASSERT_EQ(run.geodesic(key), 1);

    // With every edge value 1, a length and its inverse 1/1 are the same, so one run answers both
    // forms of the request. The stage stores the whole family twice: first under the request's own
    // input, then under the flipped one.
    const MeasureKey flipped = velk::setGeodesicInvertedParameter(key, true);
    ASSERT_TRUE(velk::isGeodesicInverted(flipped));
    const std::size_t half = run.result.size() / 2;
    // Integer division drops a remainder, so this also proves that the count is even before the
    // loop pairs entry i with entry half + i.
    ASSERT_EQ(run.result.size(), 2 * half);
    std::vector<std::string> first;
    for (std::size_t i = 0; i < half; ++i) {
        const auto& plain = run.result[i];
        const auto& other = run.result[half + i];
        first.push_back(plain.key.id);
        EXPECT_EQ(plain.key.id, other.key.id);
        EXPECT_TRUE(plain.key.input == key.input) << plain.key.id;
        EXPECT_TRUE(other.key.input == flipped.input) << other.key.id;
        EXPECT_EQ(plain.value.nodeLevel, other.value.nodeLevel) << plain.key.id;
        // The second alternative accepts measures that have no graph-level value in either copy,
        // whatever the unset field compares as.
        EXPECT_TRUE(plain.value.graphLevel == other.value.graphLevel ||
                    (!plain.value.hasGraphLevel() && !other.value.hasGraphLevel()))
            << plain.key.id;
    }
    // No betweenness run, so neither betweenness nor the boundary spanner.
    EXPECT_THAT(first, ::testing::IsSupersetOf({"closenessCentrality", "closenessCentralization",
                                                "inClosenessCentrality", "radialityCentrality", "diameterReachable",
                                                "diameter", "eccentricityCentrality", "averageDistance",
                                                "minimumSpeed", "averageSpeed"}));
    EXPECT_THAT(first, ::testing::Not(::testing::Contains("betweennessCentrality")));
    EXPECT_THAT(first, ::testing::Not(::testing::Contains("potentialBoundarySpanner")));

    // Hand-worked on the path: a reaches b, c, d at 1 + 2 + 3; every node
    // it cannot reach costs D = n = 4 (b: 1 + 2 + 4, c: 1 + 4 + 4, d: 12).
    const velk::Measure::Input in(G);
    EXPECT_THAT(run.value("closenessCentrality", in).nodeLevel,
                Pointwise(FloatNear(1e-6), {1 / 6.0f, 1 / 7.0f, 1 / 9.0f, 1 / 12.0f}));
    // Unlike closeness, eccentricity looks at reached nodes alone: a is 3 steps from d, and d,
    // which reaches nobody, gets 0 rather than the substitute distance 4.
    EXPECT_THAT(run.value("eccentricityCentrality", in).nodeLevel, ElementsAre(3, 2, 1, 0));
    EXPECT_FLOAT_EQ(run.value("diameterReachable", in).graphLevel, 3);
    EXPECT_FLOAT_EQ(run.value("diameter", in).graphLevel, 4);  // not strongly connected: D
    // The reciprocal of the largest reachable distance, 3.
    EXPECT_FLOAT_EQ(run.value("minimumSpeed", in).graphLevel, 1 / 3.0f);
    // 10 over 6 reached pairs.
    EXPECT_FLOAT_EQ(run.value("averageDistance", in).graphLevel, 10 / 6.0f);
    // The reciprocal of the average distance, 6 / 10. The mean of the single reciprocals would be
    // (3 x 1 + 2 x 1/2 + 1/3) / 6, about 0.72, so this tells the two definitions apart.
    EXPECT_FLOAT_EQ(run.value("averageSpeed", in).graphLevel, 0.6f);
    // Radiality with D = 4: reach x 4 - distance sum; scale (4 - 1) x 3.
    const MeasureValue& radiality = run.value("radialityCentrality", in);
    // Traced by node: a 3 x 4 - 6 = 6, b 2 x 4 - 3 = 5, c 1 x 4 - 1 = 3, and d reaches nothing,
    // hence 0.
    EXPECT_THAT(radiality.nodeLevel, ElementsAre(6, 5, 3, 0));
    EXPECT_FLOAT_EQ(radiality.nodeLevelScale, 9);
    EXPECT_FLOAT_EQ(radiality.graphLevel, 0);
}

TEST(GeodesicStage, BoundarySpannerOnWeightedGraphStoresTheFamilyOnce)
{
    // A weighted star around node 0, both directions.
    StageRun run(singleGraph(4, {{{0, 1}, 2}, {{1, 0}, 2}, {{0, 2}, 1}, {{2, 0}, 1}, {{0, 3}, 1}, {{3, 0}, 1}}));
    // The spanner is built on betweenness, so asking for it brings the betweenness run that the
    // closeness request above goes without.
    ASSERT_EQ(run.geodesic(MeasureKey("potentialBoundarySpanner", G)), 1);
    std::vector<std::string> ids;
    for (const auto& element : run.result) ids.push_back(element.key.id);
    // One entry, not two: with values 2 and 1 a length differs from its inverse, so the results
    // hold for only one form and are not copied to the other.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "betweennessCentrality"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "potentialBoundarySpanner"), 1);
    // Only the hub lies between others: all the one-normalised weight is its.
    EXPECT_THAT(run.value("potentialBoundarySpanner", velk::Measure::Input(G)).nodeLevel,
                Pointwise(FloatNear(1e-6), {1.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(GeodesicStage, WhichIdsAreGeodesic)
{
    // The false cases include ids that merely end in a geodesic name after a prefix such as "ego",
    // "edge" or "spatial", so a match on part of the id would fail here.
    const std::pair<const char*, bool> cases[] = {
        {"closenessCentrality", true},       {"betweennessCentralization", true},
        {"averageSpeed", true},              {"egoBetweennessCentrality", false},
        {"EgoBetweennessCentrality", false}, {"edgeBetweennessCentrality", false},
        {"spatialClosenessCentrality", false}, {"density", false},
    };
    for (const auto& [id, geodesic] : cases) EXPECT_EQ(stages::isGeodesicMeasure(MeasureKey(id, G)), geodesic) << id;
}

TEST(GeodesicStage, NonGeodesicIdAndMissingGraph)
{
    StageRun run(singleGraph(3, {{{0, 1}, 1}}));
    // A foreign id must leave the result untouched, so that another stage can take the request up
    // with the same result.
    EXPECT_EQ(run.geodesic(MeasureKey("density", G)), 2);
    EXPECT_TRUE(run.result.empty());
    // The id is geodesic, so the stage owns the request; with no such graph in the network it
    // reports a failure instead of handing the request on.
    EXPECT_EQ(run.geodesic(MeasureKey("closenessCentrality", kvr::GraphID(nodeset("task", "task"), nodeset("task", "task"), "missing"))), 0);
}

TEST(NodeLevelStage, TotalDegreeOfAPath)
{
    // a -> b -> c -> d: total degrees 1 2 2 1 out of 2n - 2 = 6.
    StageRun run(singleGraph(4, {{{0, 1}, 1}, {{1, 2}, 1}, {{2, 3}, 1}}));
    const MeasureKey key("totalDegreeCentrality", G);
    ASSERT_EQ(run.nodeLevel(key), 1);
    // Total degree has no companions: exactly one value is stored, in contrast to the families
    // tested further down.
    ASSERT_EQ(run.result.size(), 1u);
    EXPECT_THAT(run.result[0].value.nodeLevel, ElementsAre(1, 2, 2, 1));
    EXPECT_FLOAT_EQ(run.result[0].value.nodeLevelScale, 6);
}

TEST(NodeLevelStage, DegreeOverTwoWeightedGraphsSharesOneScale)
{
    // g: 0 -> 1 (2); h: 0 -> 1 (4), 2 -> 1 (1). In-degree scales: (n - 1) x
    // largest value = 4 and 8; the sum is 4 x (4/2 + 8/4) = 16.
    INetCache::Network network = singleGraph(3, {{{0, 1}, 2}});
    compute_test::addGraph(network, AGENT, AGENT, "h", {{{0, 1}, 4}, {{2, 1}, 1}});
    // singleGraph() changes the flag on "g" alone. Without the same setting here, the n - 1 = 2
    // behind the scale of "h" would not hold.
    network.getGraph(kvr::GraphID(AGENT, AGENT, "h"), true)->matrixProperties.diagonal = false;
    StageRun run(network);
    run.net.setGraph(kvr::GraphID(AGENT, AGENT, "h"));  // as the computer selects every input graph
    velk::Measure::Input input(G);
    input.graphs.insert(kvr::GraphID(AGENT, AGENT, "h"));
    MeasureValue value;
    // Called below the stage, so the answer lands in a plain MeasureValue and run.result stays
    // empty.
    ASSERT_TRUE(stages::computeDegreeCentrality(run.net, kvr::graphmeasures::DEGREE_IN, input, value));
    // Node 1 receives 2 from "g" and 4 + 1 from "h", together 7; the other nodes have no incoming
    // edge.
    EXPECT_THAT(value.nodeLevel, ElementsAre(0, 7, 0));
    // Each graph's scale is divided by its own largest value (4/2 and 8/4, so 2 each) and the sum
    // is multiplied by the largest value of all, 4. Adding the scales 4 and 8 directly would give
    // 12.
    EXPECT_FLOAT_EQ(value.nodeLevelScale, 16);
}

TEST(NodeLevelStage, CapabilityAveragesGraphsOfOneType)
{
    // Two agent x knowledge graphs: the mean of their own capabilities.
    const kvr::NodeSetID knowledge = nodeset("knowledge", "knowledge");
    // The empty "g" is there because StageRun selects G when it is built; the measure itself reads
    // only "k1" and "k2".
    INetCache::Network network = singleGraph(3, {});
    network.addNodeSet(knowledge, 3);
    compute_test::addGraph(network, AGENT, knowledge, "k1", {{{0, 0}, 1}, {{0, 1}, 1}, {{1, 2}, 1}});
    compute_test::addGraph(network, AGENT, knowledge, "k2", {{{2, 0}, 1}, {{2, 1}, 1}, {{2, 2}, 1}});
    const kvr::GraphID k1(AGENT, knowledge, "k1");
    const kvr::GraphID k2(AGENT, knowledge, "k2");
    std::vector<float> alone[2];
    int i = 0;
    for (const kvr::GraphID& id : {k1, k2}) {
        // A new run for each graph keeps the other graph unselected and the result empty, so at(0)
        // is this graph's own value.
        StageRun run(network);
        run.net.setGraph(id);
        ASSERT_EQ(run.nodeLevel(MeasureKey("capability", id)), 1);
        alone[i++] = run.result.at(0).value.nodeLevel;
    }
    // Guards the test itself: if both graphs gave the same capabilities, their mean would equal
    // either one, and a stage that read a single graph would pass.
    ASSERT_NE(alone[0], alone[1]);
    velk::Measure::Input both(k1);
    both.graphs.insert(k2);
    StageRun run(network);
    // The stage works on selected graphs, so both inputs have to be set before the call.
    run.net.setGraph(k1);
    run.net.setGraph(k2);
    ASSERT_EQ(run.nodeLevel(MeasureKey("capability", both)), 1);
    ASSERT_EQ(run.result.at(0).value.nodeLevel.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_FLOAT_EQ(run.result[0].value.nodeLevel[n], (alone[0][n] + alone[1][n]) / 2) << n;
}

TEST(NodeLevelStage, FamiliesStoreTheirCompanions)
{
    StageRun run(singleGraph(4, {{{0, 1}, 1}, {{1, 0}, 1}, {{0, 2}, 1}, {{2, 0}, 1}, {{1, 2}, 1}, {{2, 1}, 1},
                                 {{2, 3}, 1}, {{3, 2}, 1}}));
    ASSERT_EQ(run.nodeLevel(MeasureKey("structuralHolesConstraint", G)), 1);
    std::vector<std::string> ids;
    for (const auto& element : run.result) ids.push_back(element.key.id);
    // The order is part of the expectation: the requested constraint is stored in its fixed place
    // in the family, not first.
    EXPECT_THAT(ids, ElementsAre("structuralHolesEffectiveNetworkSize", "structuralHolesConstraint",
                                 "structuralHolesEfficiency"));
    // Needed for the exact size and the indices checked next; the three structural-holes values
    // would otherwise still be in front.
    run.result.clear();
    ASSERT_EQ(run.nodeLevel(MeasureKey("brokerage", G)), 1);
    ASSERT_EQ(run.result.size(), 2u);
    EXPECT_EQ(run.result[0].key.id, "clusteringCoefficient");
    // Triangle 0-1-2 plus the pendant 3 on node 2.
    EXPECT_THAT(run.result[0].value.nodeLevel, Pointwise(FloatNear(1e-6), {1.0f, 1.0f, 1 / 3.0f, 0.0f}));
    // The mean is over all four nodes, the pendant's 0 included: 2.333 / 4, about 0.583.
    EXPECT_NEAR(run.result[0].value.graphLevel, (1 + 1 + 1 / 3.0) / 4, 1e-6);
    EXPECT_EQ(run.result[1].key.id, "brokerage");
}

TEST(NodeLevelStage, KcoreDegreeTypeParameters)
{
    StageRun run(singleGraph(3, {{{0, 1}, 1}, {{1, 2}, 1}}));
    // Each row is parameter name, text and expected code; the empty name stands for a request
    // without parameters, which must work by default. The text is case-sensitive, and an unknown
    // or out-of-range choice gives 0, not 2, because the id still belongs to this stage.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"", "", 1}, {"degreeType", "total", 1}, {"degreeType", "Total", 0},
        {"scalarDegreeType", "1", 1}, {"scalarDegreeType", "4", 0}, {"scalarDegreeType", "-1", 0},
    };
    for (const auto& [name, text, code] : cases) {
        velk::Measure::Input input(G);
        if (*name != '\0') input.addParameter(name, text);
        run.result.clear();
        EXPECT_EQ(run.nodeLevel(MeasureKey("kcore", input)), code) << name << "=" << text;
    }
    run.result.clear();
    EXPECT_EQ(run.nodeLevel(MeasureKey("density", G)), 2);
    EXPECT_TRUE(run.result.empty());
}

// ---- against NetworkX ------------------------------------------------------------------

struct Reference {
    // Taken from the largest index on an edge plus one, so an isolated node at the end would go
    // uncounted; the tests assert the expected number before using it.
    int n = 0;
    Edges edges;
    // One number per node in index order for node-level measures, a single number for "diameter".
    std::map<std::string, std::vector<double>> values;
};

// The script prints "edge i j w" lines and one line per measure.
Reference runReference(const std::string& script)
{
    Reference reference;
    std::istringstream lines(test_support::runPython(script));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "edge") {
            int i = 0, j = 0;
            float w = 0;
            fields >> i >> j >> w;
            reference.edges.push_back({{i, j}, w});
            reference.n = std::max({reference.n, i + 1, j + 1});
        } else {
            // Reading stops at the first token that is not a number, so a line cut short shows up
            // later as a size mismatch. A name without numbers creates no entry, and at() then
            // throws; an empty line adds nothing.
            for (double v; fields >> v;) reference.values[name].push_back(v);
        }
    }
    return reference;
}

void expectNear(const std::vector<float>& actual, const std::vector<double>& expected, double tolerance,
                const std::string& what)
{
    // Must come before the loop, which indexes both vectors by the length of the first. The
    // assertion leaves only this helper: the calling test carries on with its next check.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " " << i;
}

TEST(NodeLevelAgainstNetworkX, KarateClub)
{
    // Each undirected edge is printed in both directions with value 1, which gives the stages a
    // symmetric binary graph. The reference is kept unweighted to match, with weight=None where
    // the function would otherwise read edge weights.
    const Reference ref = runReference(R"(
import networkx as nx
g = nx.karate_club_graph()
for u, v in g.edges():
    print("edge", u, v, 1); print("edge", v, u, 1)
def out(name, d): print(name, *[repr(d[i]) for i in range(g.number_of_nodes())])
out("betweenness", nx.betweenness_centrality(g))
out("closeness", nx.closeness_centrality(g))
ev = nx.eigenvector_centrality_numpy(g, weight=None)
m = max(ev.values())
out("eigenvector", {k: v / m for k, v in ev.items()})
out("pagerank", nx.pagerank(g, alpha=0.85, weight=None, tol=1e-12, max_iter=1000))
out("degree", nx.degree_centrality(g))
out("clustering", nx.clustering(g))
)");
    ASSERT_EQ(ref.n, 34);
    StageRun run(singleGraph(ref.n, ref.edges));

    ASSERT_EQ(run.geodesic(MeasureKey("betweennessCentrality", G)), 1);
    expectNear(run.normalized("betweennessCentrality"), ref.values.at("betweenness"), 1e-5, "betweenness");
    // Closeness is stored by the same betweenness run, so no second call is needed.
    expectNear(run.normalized("closenessCentrality"), ref.values.at("closeness"), 1e-5, "closeness");

    // Eigenvector centrality comes from the computer's setMultiLevel() rather than from either
    // stage; its values are added to those of the geodesic run.
    ASSERT_EQ(run.computer.setMultiLevel(run.net, MeasureKey("eigenvectorCentrality", G), run.result), 1);
    std::vector<float> eigen = run.normalized("eigenvectorCentrality");
    const float top = *std::max_element(eigen.begin(), eigen.end());
    // An eigenvector is fixed only up to a factor, so both sides are brought to a largest entry of
    // 1 before they are compared.
    for (float& v : eigen) v /= top;
    expectNear(eigen, ref.values.at("eigenvector"), 1e-4, "eigenvector");

    run.result.clear();
    ASSERT_EQ(run.nodeLevel(MeasureKey("pageRankCentrality", G)), 1);
    // Compared without a scale: PageRank values already form a distribution that sums to 1 on both
    // sides.
    expectNear(run.result[0].value.nodeLevel, ref.values.at("pagerank"), 1e-5, "pagerank");
    run.result.clear();
    ASSERT_EQ(run.nodeLevel(MeasureKey("totalDegreeCentrality", G)), 1);
    // Every edge counts once in and once out, and the two factors of 2 cancel: a node with 16
    // neighbours has 32 / 66 = 16 / 33, which is NetworkX's degree / (n - 1).
    expectNear(run.normalized("totalDegreeCentrality"), ref.values.at("degree"), 1e-6, "degree");
    run.result.clear();
    ASSERT_EQ(run.nodeLevel(MeasureKey("clusteringCoefficient", G)), 1);
    expectNear(run.value("clusteringCoefficient", velk::Measure::Input(G)).nodeLevel, ref.values.at("clustering"),
               1e-6, "clustering");
}

TEST(NodeLevelAgainstNetworkX, StronglyConnectedWeightedDigraph)
{
    // Edge values are lengths here (not inverted). The stage normalises
    // closeness by its largest possible value 1 / ((n - 1) x shortest edge),
    // NetworkX by n - 1 alone: the reference is multiplied by the shortest
    // edge. NetworkX's closeness is incoming, so it runs on the reverse.
    const Reference ref = runReference(R"(
import networkx as nx
g = nx.DiGraph()
edges = [(0,1,2.0),(1,2,1.5),(2,3,3.0),(3,4,1.0),(4,0,2.5),(1,3,4.0),(3,1,1.0),(2,0,5.0),(4,2,2.0),(0,4,6.0)]
g.add_weighted_edges_from(edges)
assert nx.is_strongly_connected(g)
for u, v, w in edges: print("edge", u, v, w)
shortest = min(w for _, _, w in edges)
def out(name, d): print(name, *[repr(d[i]) for i in range(g.number_of_nodes())])
out("betweenness", nx.betweenness_centrality(g, weight="weight"))
c = nx.closeness_centrality(g.reverse(), distance="weight")
out("closeness", {k: v * shortest for k, v in c.items()})
ecc = {u: max(nx.single_source_dijkstra_path_length(g, u, weight="weight").values()) for u in g}
out("eccentricity", ecc)
print("diameter", max(ecc.values()))
)");
    ASSERT_EQ(ref.n, 5);
    StageRun run(singleGraph(ref.n, ref.edges));
    ASSERT_EQ(run.geodesic(MeasureKey("betweennessCentrality", G)), 1);
    expectNear(run.normalized("betweennessCentrality"), ref.values.at("betweenness"), 1e-5, "betweenness");
    expectNear(run.normalized("closenessCentrality"), ref.values.at("closeness"), 1e-5, "closeness");
    const velk::Measure::Input in(G);
    // Worked for node 0: it reaches 1 at 2, 2 at 2 + 1.5 = 3.5, 3 at 2 + 4 = 6 and 4 directly at
    // 6, so its eccentricity is 6.
    expectNear(run.value("eccentricityCentrality", in).nodeLevel, ref.values.at("eccentricity"), 1e-5,
               "eccentricity");
    // The largest eccentricity belongs to node 1, whose shortest way to node 0 is 1.5 + 5 = 6.5
    // through node 2.
    EXPECT_NEAR(run.value("diameter", in).graphLevel, ref.values.at("diameter").at(0), 1e-5);
    // Weighted: stored once, under the request's own input.
    for (const auto& element : run.result) EXPECT_FALSE(velk::isGeodesicInverted(element.key)) << element.key.id;
}

}  // namespace

// ---- the conventions of docs/measures.md --------------------------------------------------

TEST(MeasureConventions, NodeLevelCasesAgreeWithNetworkXAndHandWorkedValues)
{
    // Only the level is chosen here; the cases and their expected values come from
    // measure_conventions.
    measure_conventions::checkLevel("node");
}
