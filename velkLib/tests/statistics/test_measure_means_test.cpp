// The network randomizer, the subset step and the measure means test.
// Expected edge counts come from the fixture's own links (counted by hand:
// 20 directed advice ties, 15 undirected friendships, 14 assignments);
// densities and t values follow from the definitions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../shipped_catalogue.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/random_init.h"
#include "velk/netcache/net_cache.h"
#include "velk/statistics/measure_means_test.h"

namespace {

using Network = INetCache::Network;
using Graph = Network::Graph;
using Algorithm = velk::statistics::MeasureMeansTestAlgorithm<Network>;

kvr::NodeSetID agents() { return kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"); }
// Source and target are the same node set, which makes these graphs square, with agents in the
// rows and the columns.
kvr::GraphID agentGraph(const std::string& id) { return kvr::GraphID(agents(), agents(), id); }

Network loadFixture()
{
    Network network;
    network.load(std::string(VELK_TESTDATA_DIR) + "/statistics/randomizer_network.xml", kvr::DYNETML);
    return network;
}

// The two out-parameters are filled but dropped; the returned count is what the tests use. An
// undirected tie counts once, so the friendship graph gives 15 and not 30.
std::int64_t edgeCount(const Graph& graph)
{
    std::int64_t edges = 0, selfLoops = 0;
    return kvr::graphmeasures::edgeCount(graph, edges, selfLoops);
}

// True when the reciprocity could be computed and its ratio is exactly 1, meaning that every tie
// is returned.
bool reciprocal(const Graph& graph)
{
    std::int64_t asymmetric = 0, mutual = 0, edges = 0;
    double ratio = 0;
    return kvr::graphmeasures::reciprocity(graph, asymmetric, mutual, edges, ratio) && ratio == 1.0;
}

// Writes the links row by row, for example "0,1=1 " for a tie of value 1 from node 0 to node 1.
// Two graphs with the same links and values give the same text, so whole graphs can be compared as
// strings.
std::string cells(const Graph& graph)
{
    std::ostringstream out;
    for (int i = 0; i < graph.rows(); ++i)
        for (int j = 0; j < graph.cols(); ++j)
            if (graph.isEdge(i, j)) out << i << "," << j << "=" << graph.getEdgeValue(i, j) << " ";
    return out.str();
}

// Only kvr_exception is caught. Any other exception type leaves this helper and fails the calling
// test, so the type is checked along with the exact message.
void expectMessage(const std::function<void()>& call, const std::string& message)
{
    try {
        call();
        FAIL() << "no exception, expected: " << message;
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

TEST(RandomizeNetwork, RegeneratedGraphsKeepTheirShape)
{
    const Network original = loadFixture();
    ASSERT_EQ(original.graphs.size(), 3u);
    const std::map<std::string, std::int64_t> expectedEdges = {{"advice", 20}, {"friendship", 15}, {"assignment", 14}};

    // Seeding comes before the constructor, so whatever is drawn from here through next() can be
    // repeated. The second run below reseeds at the same point.
    CRandomInit::RandomReseed(4711);
    velk::statistics::RandomizeNetwork<Network> randomizer(original);
    EXPECT_EQ(randomizer.randomGenerators.size(), 3u);
    randomizer.next();
    std::vector<std::string> first;
    for (const Graph& before : original.graphs) {
        SCOPED_TRACE(before.id.toString());
        const Graph& after = *randomizer.network.getGraph(before.id, true);
        EXPECT_EQ(edgeCount(before), expectedEdges.at(before.id.toString()));
        EXPECT_EQ(edgeCount(after), edgeCount(before));
        EXPECT_EQ(after.rows(), before.rows());
        EXPECT_EQ(after.cols(), before.cols());
        EXPECT_EQ(after.id.type.source.toString(), before.id.type.source.toString());
        EXPECT_EQ(after.id.type.target.toString(), before.id.type.target.toString());
        // The symmetric flag has to follow from the ties themselves: a graph whose ties are all
        // mutual is redrawn as an undirected one.
        EXPECT_EQ(after.matrixProperties.symmetric, reciprocal(before));
        for (int i = 0; i < after.rows(); ++i) {
            for (int j = 0; j < after.cols(); ++j) {
                if (after.isEdge(i, j)) {
                    EXPECT_EQ(after.getEdgeValue(i, j), 1.0f);
                }
            }
        }
        // Row i and column i are the same node only when both sides share a node set. In the
        // assignment graph a link at (i, i) joins two different nodes and is allowed.
        if (before.unimodal()) {
            for (int i = 0; i < after.rows(); ++i) EXPECT_FALSE(after.isEdge(i, i));
        }
        first.push_back(cells(after));
    }
    // Only the undirected fixture graph is reciprocal; the random advice ties are not.
    EXPECT_TRUE(reciprocal(*original.getGraph(agentGraph("friendship"), true)));
    EXPECT_FALSE(reciprocal(*original.getGraph(agentGraph("advice"), true)));

    // The same seed gives the same graphs.
    CRandomInit::RandomReseed(4711);
    velk::statistics::RandomizeNetwork<Network> again(original);
    again.next();
    std::vector<std::string> second;
    for (const Graph& graph : again.network.graphs) second.push_back(cells(graph));
    // Graphs are compared by position, so this also needs the randomizer to keep the graphs in the
    // order of the original.
    EXPECT_EQ(first, second);
}

TEST(RandomizeNetwork, RegistryRules)
{
    const Network original = loadFixture();
    velk::statistics::RandomizeNetwork<Network> randomizer(original);

    // Registering again replaces the generator: still one per graph.
    randomizer.addRandomGenerator(agentGraph("advice"));
    EXPECT_EQ(randomizer.randomGenerators.size(), 3u);
    EXPECT_EQ(randomizer.randomGenerators.count(agentGraph("advice")), 1u);

    expectMessage([&] { randomizer.addRandomGenerator(agentGraph("missing")); },
                  "Network does not contain the graph missing");
    // A refused registration must leave the registry as it was, with no half-made entry for the
    // missing graph.
    EXPECT_EQ(randomizer.randomGenerators.size(), 3u);

    // Removing the graph does not remove its generator. next() then meets a generator without a
    // graph and has to report it.
    randomizer.network.removeGraph(agentGraph("advice"));
    expectMessage([&] { randomizer.next(); }, "Network does not contain the graph advice");

    // Without generators next() changes nothing.
    randomizer.deleteRandomGenerators();
    EXPECT_TRUE(randomizer.randomGenerators.empty());
    std::vector<std::string> before;
    for (const Graph& graph : randomizer.network.graphs) before.push_back(cells(graph));
    // The advice graph is still gone, so this call would throw as above if its generator had
    // survived the deletion.
    randomizer.next();
    std::vector<std::string> after;
    for (const Graph& graph : randomizer.network.graphs) after.push_back(cells(graph));
    EXPECT_EQ(before, after);

    // Properties are written only into a registered generator.
    const Graph& friendship = *randomizer.network.getGraph(agentGraph("friendship"), true);
    expectMessage([&] { randomizer.setRandomGeneratorProperties(friendship); },
                  "No random generator is registered for the graph friendship");
    // The failed lookup must not insert an entry, as operator[] on a map would.
    EXPECT_TRUE(randomizer.randomGenerators.empty());
}

TEST(SubsetNetwork, RemovesATenthAtLeastOne)
{
    Network network;
    const int sizes[] = {25, 7, 1, 0};
    // A tenth is truncated, then raised to at least one: 25 loses 2, 7 loses 1 and 1 loses its
    // only node. An empty set has nothing to lose and stays at 0.
    const int remaining[] = {23, 6, 0, 0};
    for (int k = 0; k < 4; ++k)
        network.addNodeSet(kvr::NodeSetID(kvr::NodeSetType("agent"), "set" + std::to_string(k)), sizes[k]);
    // The first node set is both source and target, so its two removed nodes must take their rows
    // and their columns with them: 25 by 25 becomes 23 by 23.
    network.addGraph(kvr::GraphID(network.nodeSets.front().id, network.nodeSets.front().id, "g"), 25, 25);
    velk::statistics::SubsetNetwork<Network>().run(network);
    int k = 0;
    for (const CNodeSet& nodeSet : network.nodeSets) EXPECT_EQ(nodeSet.nodeIds.size(), remaining[k++]);
    EXPECT_EQ(network.graphs.front().rows(), 23);
    EXPECT_EQ(network.graphs.front().cols(), 23);
}

// An agent network of n nodes with one directed graph per entry of `ties`,
// each a ring of that many ties, without self-loops.
Network ringNetwork(int n, const std::vector<int>& ties)
{
    Network network;
    network.id = "ring";
    network.addNodeSet(agents(), n);
    for (std::size_t g = 0; g < ties.size(); ++g) {
        Graph& graph = *network.addGraph(agentGraph("g" + std::to_string(g)), n, n);
        graph.matrixProperties.diagonal = false;
        // The first n ties go to the next node, the following n to the node two ahead, and so on.
        // With n = 8, tie 9 runs from 1 to (9 + 1 + 1) % 8 = 3. Ties stay distinct and off the
        // diagonal up to n * (n - 1); one more would be a self-loop.
        for (int i = 0; i < ties[g]; ++i) graph.setEdge(i % n, (i + 1 + i / n) % n, 1.0f);
    }
    return network;
}

std::unique_ptr<CNetCache> cacheWith(const Network& network, const std::vector<MeasureKey>& keys)
{
    auto cache = std::make_unique<CNetCache>(velk_test::shippedCatalogue(), network);
    // Progress output goes to a local stream, which keeps it out of the test log.
    std::ostringstream sink;
    velk::CProgress progress(&sink);
    EXPECT_TRUE(cache->getOrComputeMeasures(keys, false, progress));
    return cache;
}

TEST(MeasureMeansTestAlgorithm, MethodAndEmptyRuns)
{
    Algorithm algorithm(velk_test::shippedCatalogue());
    EXPECT_FALSE(algorithm.bootstrap);
    EXPECT_EQ(algorithm.iterations, 100);
    // The name is matched without regard to case but as a whole word: "bootstraps" does not count.
    // Any of the other names tried below selects randomising without an error.
    algorithm.setMethod("BOOTSTRAP");
    EXPECT_TRUE(algorithm.bootstrap);
    for (const char* other : {"random", "", "bootstraps"}) {
        algorithm.setMethod(other);
        EXPECT_FALSE(algorithm.bootstrap) << other;
    }

    const Network network = ringNetwork(8, {10});
    auto density = cacheWith(network, {MeasureKey("density", agentGraph("g0"))});
    auto clustering = cacheWith(network, {MeasureKey("clusteringCoefficient", agentGraph("g0"))});
    // With iterations above 0, the empty results of the first run can only come from the lack of a
    // shared measure.
    algorithm.iterations = 3;
    algorithm.run(*density, *clustering);  // no measure in common
    EXPECT_TRUE(algorithm.measureKeys.empty());
    EXPECT_TRUE(algorithm.results.empty());

    algorithm.iterations = 0;
    // The keys are collected before any sampling, so the shared density is listed although zero
    // iterations leave nothing to test.
    algorithm.run(*density, *density);
    EXPECT_EQ(algorithm.measureKeys.size(), 1u);
    EXPECT_TRUE(algorithm.results.empty());
}

TEST(MeasureMeansTestAlgorithm, RandomisedDensitiesAreConstant)
{
    // Randomised copies keep every density exactly, so each sample is constant.
    const Network sparse = ringNetwork(8, {10, 12});
    const Network same = ringNetwork(8, {10, 12});
    const Network denser = ringNetwork(8, {20, 12});
    const std::vector<MeasureKey> keys = {MeasureKey("density", agentGraph("g0")),
                                          MeasureKey("density", agentGraph("g1"))};
    auto a = cacheWith(sparse, keys);
    auto b = cacheWith(same, keys);
    auto c = cacheWith(denser, keys);

    Algorithm algorithm(velk_test::shippedCatalogue());
    algorithm.iterations = 4;
    algorithm.run(*a, *b);
    // One result per graph: the same measure on two graphs is two tests.
    ASSERT_EQ(algorithm.results.size(), 2u);
    for (const auto& entry : algorithm.results) {
        EXPECT_TRUE(entry.second.valid);
        EXPECT_EQ(entry.second.tValue, 0);
        // Four iterations on each side give 4 + 4 - 2 = 6.
        EXPECT_EQ(entry.second.degreesOfFreedom, 6);
        EXPECT_FALSE(entry.second.significant);
    }

    // A second run replaces the earlier results instead of adding to them, so the size stays 2.
    algorithm.run(*a, *c);
    ASSERT_EQ(algorithm.results.size(), 2u);
    for (const auto& entry : algorithm.results) {
        const std::string graph = entry.first.input.graphs.begin()->id;
        // g0 differs (10 against 20 ties): constant samples with different means.
        EXPECT_EQ(entry.second.valid, graph == "g1") << graph;
        // t is 0 for two different reasons: g1 has equal constant densities, a valid result, while
        // g0 has no spread around two different means and is reported as invalid.
        EXPECT_EQ(entry.second.tValue, 0);
    }
}

TEST(MeasureMeansTestAlgorithm, NodeLevelSamplesCountIterations)
{
    const std::vector<MeasureKey> keys = {MeasureKey("clusteringCoefficient", agentGraph("g0"))};
    auto a = cacheWith(ringNetwork(10, {30}), keys);
    auto b = cacheWith(ringNetwork(10, {20}), keys);
    CRandomInit::RandomReseed(99);
    Algorithm algorithm(velk_test::shippedCatalogue());
    algorithm.iterations = 20;
    algorithm.run(*a, *b);
    // Every measure the caches hold is tested: the clustering coefficient
    // and the companion value its computation stores.
    const auto found = std::find_if(algorithm.results.begin(), algorithm.results.end(),
                                    [](const auto& e) { return e.first.id == "clusteringCoefficient"; });
    ASSERT_NE(found, algorithm.results.end());
    // Each iteration adds one number per measure, the mean over the nodes: 20 + 20 - 2 = 38.
    // Counting the ten nodes separately would give 398.
    EXPECT_EQ(found->second.degreesOfFreedom, 38);
    EXPECT_TRUE(found->second.valid);
    EXPECT_EQ(algorithm.results.size(), algorithm.measureKeys.size());

    // The subset step samples the unperturbed network minus one node.
    algorithm.setMethod("bootstrap");
    algorithm.iterations = 3;
    algorithm.run(*a, *b);
    // Three iterations on each side: 3 + 3 - 2 = 4.
    for (const auto& e : algorithm.results) EXPECT_EQ(e.second.degreesOfFreedom, 4) << e.first.id;
}

TEST(MeasureMeansTestAlgorithm, PerturberModes)
{
    const Network network = ringNetwork(10, {30});
    Network working;
    // Mode 1: the unperturbed network less one of its ten nodes, every time.
    Algorithm::Perturber subset(network, 1);
    // The second pass shows that next() starts again from the full network. Cutting the already
    // reduced copy would leave 8 nodes.
    for (int i = 0; i < 2; ++i) {
        subset.next(working);
        EXPECT_EQ(working.nodeSets.front().nodeIds.size(), 9u);
        EXPECT_EQ(working.graphs.front().rows(), 9);
    }
    // Mode 0: all nodes stay, the graph is redrawn with its 30 ties.
    Algorithm::Perturber randomise(network, 0);
    // The working network still holds the nine-node subset, so next() has to replace all of it to
    // get back to ten nodes.
    randomise.next(working);
    EXPECT_EQ(working.nodeSets.front().nodeIds.size(), 10u);
    EXPECT_EQ(edgeCount(working.graphs.front()), 30);
}

TEST(MeasureMeansTestAlgorithm, SampleAddsTheMean)
{
    Algorithm::MeasureValue sample;
    // The three node values enter as one observation, (1 + 2 + 6) / 3 = 3. The empty list adds a 0
    // and still counts, which brings the sample mean down to 1.5.
    sample.add({1, 2, 6});
    sample.add({});
    EXPECT_EQ(sample.count, 2);
    EXPECT_DOUBLE_EQ(sample.sum, 3);  // the means 3 and 0
}

}  // namespace
