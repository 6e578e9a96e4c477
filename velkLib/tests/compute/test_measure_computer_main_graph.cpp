// The main computer's graph-level stage and shared situation awareness, on
// small networks worked out by hand in the comments and on Zachary's karate
// club against NetworkX and igraph run at test time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <sstream>

#include "compute_test_support.h"
#include "kelvra/streams/out_stream.h"
#include "measure_conventions.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"
#include "velk/compute/computer_net_measures.h"
#include "velk/compute/measure_computer_main.h"
#include "velk/compute/measure_computer_main_graph.h"
#include "velk/measures/measure_ids.h"
#include "velk/netcache/net_cache.h"
#include "velk/script/velk_script.h"
#include "velk/script/velk_script_loader.h"

using compute_test::addGraph;
using compute_test::Edge;
using compute_test::nodeset;
using ::testing::ElementsAre;

namespace {

using Network = INetCache::Network;
namespace main_stage = velk::measure_computer_main;

// These pair a node set type with an id. The two are equal here, but they are separate: the pooled
// test below uses two agent sets with the ids left and right.
const kvr::NodeSetID AGENT = nodeset("agent", "agent");
const kvr::NodeSetID KNOWLEDGE = nodeset("knowledge", "knowledge");
const kvr::NodeSetID RESOURCE = nodeset("resource", "resource");
const kvr::NodeSetID TASK = nodeset("task", "task");
const kvr::NodeSetID LOCATION = nodeset("location", "location");

// Builds the full identity of a graph: both node sets and the id. Keys must use the same node sets
// the graph was added with.
kvr::GraphID graphId(const kvr::NodeSetID& source, const kvr::NodeSetID& target, const std::string& id)
{
    return kvr::GraphID(source, target, id);
}

// Clears the diagonal flag, so that a square graph of n nodes has n x (n - 1) possible edges
// instead of n x n; for 2 agents that is 2, not 4. The lookup uses empty node set types and goes
// by id alone, and its result is dereferenced unchecked, so the graph must have been added first.
void forbidSelfLoops(Network& net, const std::string& id)
{
    net.getGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), id), true)
        ->matrixProperties.diagonal = false;
}

// A key on the whole meta-network: it names no graph, so the measure has to find its input graphs
// in the network by their ids.
MeasureKey overallKey(const std::string& id)
{
    velk::Measure::Input input;
    input.metaMatrix = true;
    return MeasureKey(id, input);
}

// Puts several graphs into one key, for measures that pool their inputs. The ids are not checked
// against any network, which lets the tests ask for graphs that do not exist.
MeasureKey keyOver(const std::string& id, const std::vector<kvr::GraphID>& graphs)
{
    MeasureKey key(id);
    for (const kvr::GraphID& graph : graphs) key.input.graphs.insert(graph);
    return key;
}

// Undirected edges stored in both directions.
std::vector<Edge> symmetric(const std::vector<std::pair<int, int>>& pairs)
{
    // Every edge gets value 1. A link of another weight has to be changed afterwards in both
    // directions, or the graph stops being symmetric. The pair {0, 3} becomes 0->3 and 3->0.
    std::vector<Edge> edges;
    for (const auto& [a, b] : pairs) {
        edges.push_back({{a, b}, 1});
        edges.push_back({{b, a}, 1});
    }
    return edges;
}

// GoogleTest builds a new fixture for each test, so the computer and the result are shared by the
// calls within one test but not between tests. The catalogue has to be declared before the
// computer, because members are initialised in declaration order and the computer is built from
// its measures.
class MainGraphLevelTest : public ::testing::Test {
protected:
    const CMeasureScript& catalogue = compute_test::catalogue();
    MeasureComputerMain computer{catalogue.measures};
    IMeasureComputer::Result result;

    // Computes one key through the main computer and returns its graph-level value. The ASSERT
    // macros cannot be used here because they return void, so a missing value is reported by hand
    // and NAN is returned; no comparison with NAN holds, so the caller's expectation fails too.
    // The entries stay in the fixture's result, where a test can inspect them.
    float graphLevel(const Network& net, const MeasureKey& key)
    {
        // A new cache for each call, so the value cannot come from a measure that an earlier call
        // cached.
        CNetCache cache(catalogue, net);
        EXPECT_EQ(computer.computeMeasure(cache, key, result), 1) << key.id;
        const auto value = result.get(key);
        if (value == result.end()) {
            ADD_FAILURE() << "no value for " << key.id;
            return NAN;
        }
        EXPECT_TRUE(value->value.isGraphLevel) << key.id;
        return value->value.graphLevel;
    }
};

}  // namespace

TEST_F(MainGraphLevelTest, DensityPoolsTheEdgesOfAllInputGraphs)
{
    // pair (2 agents, no self-loops): 1 of 2 possible edges; spread (2 agents
    // x 4 knowledge): 1 of 8. Pooled 2 / 10, not the mean 0.3125.
    Network net;
    net.addNodeSet(AGENT, 2);
    net.addNodeSet(KNOWLEDGE, 4);
    addGraph(net, AGENT, AGENT, "pair", {{{0, 1}, 1}});
    addGraph(net, AGENT, KNOWLEDGE, "spread", {{{1, 3}, 1}});
    // Without this, pair would have 2 x 2 possible edges and the pooled density would be 2 / 12
    // instead of 2 / 10.
    forbidSelfLoops(net, "pair");
    const kvr::GraphID pair = graphId(AGENT, AGENT, "pair");
    const kvr::GraphID spread = graphId(AGENT, KNOWLEDGE, "spread");
    const kvr::GraphID missing = graphId(AGENT, KNOWLEDGE, "missing");
    // Both counts are summed before dividing: (1 + 1) / (2 + 8) = 0.2. The mean would be (0.5 +
    // 0.125) / 2 = 0.3125, so the two readings cannot be confused.
    EXPECT_FLOAT_EQ(graphLevel(net, keyOver("density", {pair, spread})), 0.2f);
    // A graph missing from the network is skipped; with none found the value is 0.
    EXPECT_FLOAT_EQ(graphLevel(net, keyOver("density", {pair, missing})), 0.5f);
    EXPECT_FLOAT_EQ(graphLevel(net, keyOver("density", {missing})), 0.f);
    // Edge counts fail on a missing graph instead.
    CNetCache cache(catalogue, net);
    EXPECT_FLOAT_EQ(graphLevel(net, keyOver("edgeCount", {pair, spread})), 2.f);
    // Called directly because the helper expects a return of 1. The 0 means the id was recognised
    // but could not be computed, and the refusal then names the graph that was not found.
    EXPECT_EQ(computer.computeMeasure(cache, keyOver("edgeCount", {pair, missing}), result), 0);
    EXPECT_EQ(result.refusal, "the network has no graph missing");
}

// Two undirected agent x agent graphs over four agents, read as a run reads
// them: one links a-b, b-c, c-d (value 1) and a-d (value 2); the other a-c.
// Worked by hand, with 4 x 3 / 2 = 6 possible links in each (no self-loops):
// edgeCount 4 + 1 = 5, edgeSum 5 + 1 = 6, density (4 + 1) / (6 + 6) = 5/12,
// weightedDensity (5 + 1) / (6 x 2 + 6 x 1) = 1/3 (the first's values over
// its possible links times its largest value 2; the other is binary, so its
// density). Each graph counts once whichever is loaded last, where one
// facade for both read the last one twice (2, 2, 2/12 or 8, 10, 8/12).
TEST_F(MainGraphLevelTest, PooledMeasuresSumEveryGraphOfOneNodeClassPair)
{
    // The same four values must come out of every variant below: both file formats, both load
    // orders and the network built in code.
    const std::vector<std::pair<std::string, float>> expected = {
        {"edgeCount", 5.f}, {"edgeSum", 6.f}, {"density", 5.f / 12.f}, {"weightedDensity", 1.f / 3.f}};
    // Each undirected link is listed once. The reverse direction comes from isDirected="false" in
    // the DyNetML text and from the mirrored cells in the CSV text.
    const std::vector<std::pair<std::pair<char, char>, int>> four = {
        {{'a', 'b'}, 1}, {{'b', 'c'}, 1}, {{'c', 'd'}, 1}, {{'a', 'd'}, 2}};
    const std::vector<std::pair<std::pair<char, char>, int>> one = {{{'a', 'c'}, 1}};
    using Links = std::vector<std::pair<std::pair<char, char>, int>>;
    // The DyNetML network element and the CSV matrix of one graph.
    const auto dynetml = [](const std::string& id, const Links& links) {
        std::string xml =
            "<network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" target=\"agent\" id=\"" +
            id + "\" isDirected=\"false\">";
        for (const auto& [ends, value] : links)
            xml += std::string("<link source=\"") + ends.first + "\" target=\"" + ends.second +
                   "\" value=\"" + std::to_string(value) + "\"/>";
        return xml + "</network>";
    };
    const auto csv = [](const Links& links) {
        // Cells start at 0, which stands for no link. The node letters are turned into indices by
        // subtracting 'a', so only a to d fit the 4 x 4 array: the link a-d of value 2 sets cells
        // [0][3] and [3][0].
        int cells[4][4] = {};
        for (const auto& [ends, value] : links)
            cells[ends.first - 'a'][ends.second - 'a'] = cells[ends.second - 'a'][ends.first - 'a'] = value;
        // The header starts with an empty field above the column of row names. With the four
        // links, the row of a reads "a,0,1,0,2".
        std::string text = ",a,b,c,d\n";
        for (int r = 0; r < 4; ++r) {
            text += static_cast<char>('a' + r);
            for (int c = 0; c < 4; ++c) text += "," + std::to_string(cells[r][c]);
            text += "\n";
        }
        return text;
    };

    for (const bool fromCsv : {false, true}) {
        // The graph of four links is p, loaded first, or q, loaded last (a
        // run reads the CSV files of a meta-matrix by graph id).
        for (const bool fourFirst : {true, false}) {
            // Names the format and the order in any failure message, since the same assertions run
            // for all four combinations.
            SCOPED_TRACE(std::string(fromCsv ? "CSV" : "DyNetML") +
                         (fourFirst ? ", p has four links" : ", q has four links"));
            // Only the contents are swapped between the ids; p always comes before q. Pointers are
            // enough because both link lists outlive the loop.
            const std::vector<std::pair<std::string, const Links*>> graphs = {
                {"p", fourFirst ? &four : &one}, {"q", fourFirst ? &one : &four}};
            // Declared before the script and the loader, so it is destroyed after them and the
            // directory object exists for as long as they may read its files.
            test_support::ScratchDirectory dir("velk_pooled");
            std::string input;
            if (fromCsv) {
                // In the CSV form every graph is a file of its own and the input names the node
                // class types; in the DyNetML form one file holds the nodes and both networks.
                input = "<metaMatrix id=\"n\">";
                for (const auto& [id, links] : graphs) {
                    dir.write(id + ".csv", csv(*links));
                    input += "<matrix sourceType=\"agent\" targetType=\"agent\" id=\"" + id +
                             "\"><filename>" + dir.file(id + ".csv") +
                             "</filename><format>csv</format></matrix>";
                }
                input += "</metaMatrix>";
            } else {
                std::string xml =
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<DynamicNetwork><MetaNetwork id=\"n\"><nodes>"
                    "<nodeclass type=\"agent\" id=\"agent\"><node id=\"a\"/><node id=\"b\"/><node id=\"c\"/>"
                    "<node id=\"d\"/></nodeclass></nodes><networks>";
                for (const auto& [id, links] : graphs) xml += dynetml(id, *links);
                dir.write("n.xml", xml + "</networks></MetaNetwork></DynamicNetwork>\n");
                input = "<metaMatrix id=\"n\" filename=\"" + dir.file("n.xml") + "\"/>";
            }
            TiXmlDocument document;
            // The script text has an input and an empty output and defines no measures, so these
            // are handed over from the catalogue below.
            document.Parse(("<script><input>" + input + "</input><output/></script>").c_str());
            ASSERT_FALSE(document.Error()) << document.ErrorDesc();
            std::ostringstream logText;
            velk::utils::OutStream log(logText);
            CVelkScript script(log);
            script.setMeasures(catalogue.measures);
            script.parse(document);
            CVelkScriptLoader loader(catalogue, script);
            // The pointer is used only while the loader is alive and is not freed here. The null
            // check has to stop the test, since the next lines dereference it.
            CNetCache* cache = loader.getFirst();
            ASSERT_NE(cache, nullptr);
            ASSERT_EQ(cache->net().graphs.size(), 2u);
            // The case names rely on q being the graph loaded last. If the loader changed its
            // order, fourFirst would no longer vary which graph is read last.
            EXPECT_EQ(std::string(cache->net().graphs.back().id.id), "q");

            MeasureKey key;
            // The ids are taken from the loaded network, so the key matches whatever node set ids
            // the loader gave the graphs.
            for (const auto& graph : cache->net().graphs) key.input.graphs.insert(graph.id);
            for (const auto& [id, value] : expected) {
                key.id = id;
                EXPECT_FLOAT_EQ(graphLevel(cache->net(), key), value) << id;
            }
        }
    }

    // Two agent node sets of the same size: still two graphs, not one read twice.
    const kvr::NodeSetID left = nodeset("agent", "left");
    const kvr::NodeSetID right = nodeset("agent", "right");
    Network net;
    net.addNodeSet(left, 4);
    net.addNodeSet(right, 4);
    addGraph(net, left, left, "p", symmetric({{0, 1}, {1, 2}, {2, 3}, {0, 3}}));
    // The helper gave every edge the value 1, so a-d is raised to 2 here, in both directions to
    // keep the matrix symmetric. This gives the edge sum 1 + 1 + 1 + 2 = 5 for p.
    net.getGraph(graphId(left, left, "p"), true)->setEdge(0, 3, 2);
    net.getGraph(graphId(left, left, "p"), true)->setEdge(3, 0, 2);
    addGraph(net, right, right, "q", symmetric({{0, 2}}));
    for (const std::string id : {"p", "q"}) {
        auto graph =
            net.getGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), id), true);
        // With the symmetric flag each link counts once: p and q store 8 + 2 = 10 directed edges,
        // yet the expected edge count is 4 + 1 = 5. With the diagonal excluded, each graph has 6
        // possible links instead of 10.
        graph->matrixProperties.symmetric = true;
        graph->matrixProperties.diagonal = false;
    }
    for (const auto& [id, value] : expected)
        EXPECT_FLOAT_EQ(graphLevel(net, keyOver(id, {graphId(left, left, "p"), graphId(right, right, "q")})),
                        value)
            << id << " over two node sets";
}

TEST_F(MainGraphLevelTest, DensityOfAPathDependsOnWhetherSelfLoopsAreAllowed)
{
    // a->b->c->d: 3 edges of 4 x 3 = 12 possible without self-loops, of
    // 4 x 4 = 16 with them.
    for (const auto& [selfLoops, expected] : {std::pair{false, 0.25f}, std::pair{true, 0.1875f}}) {
        // Built anew for each case, because the diagonal flag is a property of the graph and would
        // carry over from the first case.
        Network net;
        net.addNodeSet(AGENT, 4);
        addGraph(net, AGENT, AGENT, "net1", {{{0, 1}, 1}, {{1, 2}, 1}, {{2, 3}, 1}});
        if (!selfLoops) forbidSelfLoops(net, "net1");
        EXPECT_FLOAT_EQ(graphLevel(net, MeasureKey("density", graphId(AGENT, AGENT, "net1"))), expected)
            << selfLoops;
    }
}

TEST_F(MainGraphLevelTest, EdgeCountRequestsStoreReciprocityAndBothCounts)
{
    // 0<->1, 1->2, 2->3: one mutual pair, two one-way edges; ratio 1 / 3.
    Network net;
    net.addNodeSet(AGENT, 4);
    addGraph(net, AGENT, AGENT, "g", {{{0, 1}, 1}, {{1, 0}, 1}, {{1, 2}, 1}, {{2, 3}, 1}});
    // The echo-chamberness value below depends on this: with self-loops allowed the density would
    // be 4 / 16 instead of 4 / 12.
    forbidSelfLoops(net, "g");
    const kvr::GraphID g = graphId(AGENT, AGENT, "g");
    CNetCache cache(catalogue, net);
    INetCache::StorePosition position;
    // Requests only the one-way count. The edges 1->2 and 2->3 have no reverse, hence 2.
    ASSERT_TRUE(cache.set(MeasureKey("uniDirectionalEdgeCount", g), position));
    EXPECT_FLOAT_EQ(position->second.graphLevel, 2.f);
    // Reciprocity has not been requested yet, so finding it cached shows that the one computation
    // stored its companions as well. This check has to stay ahead of any request for reciprocity
    // itself.
    ASSERT_TRUE(cache.isCachedMeasure(MeasureKey("reciprocity", g)));
    ASSERT_TRUE(cache.get(MeasureKey("reciprocity", g), position));
    EXPECT_FLOAT_EQ(position->second.graphLevel, 1.f / 3.f);
    ASSERT_TRUE(cache.get(MeasureKey("biDirectionalEdgeCount", g), position));
    EXPECT_FLOAT_EQ(position->second.graphLevel, 1.f);
    EXPECT_TRUE(position->second.isGraphLevel);

    // Echo-chamberness: cube root of density (4 / 12) times reciprocity (1 / 3).
    ASSERT_TRUE(cache.set(MeasureKey("echoChamberness", g), position));
    // 1 / 3 x 1 / 3 = 1 / 9, whose cube root is about 0.481.
    EXPECT_NEAR(position->second.graphLevel, std::cbrt(1.0 / 9.0), 1e-6);
    // Without the cache's reciprocity the stage computes it itself.
    EXPECT_NEAR(graphLevel(net, MeasureKey("echoChamberness", g)), std::cbrt(1.0 / 9.0), 1e-6);
}

TEST_F(MainGraphLevelTest, AssortativityOfAStarIsMinusOneAndStored)
{
    // Each edge joins the centre of degree 4 to a leaf of degree 1, so the degrees at the two ends
    // are perfectly negatively correlated and the coefficient is -1.
    Network net;
    net.addNodeSet(AGENT, 5);
    addGraph(net, AGENT, AGENT, "star", symmetric({{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
    const MeasureKey key("networkAssortativity", graphId(AGENT, AGENT, "star"));
    CNetCache cache(catalogue, net);
    INetCache::StorePosition position;
    ASSERT_TRUE(cache.set(key, position));
    EXPECT_TRUE(position->second.isGraphLevel);
    // The result is negative here, and a stored value of -1 must still count as present.
    EXPECT_TRUE(position->second.hasGraphLevel());
    EXPECT_FLOAT_EQ(position->second.graphLevel, -1.f);
}

TEST_F(MainGraphLevelTest, CentralizationStoresItsCentralityUnderTheInId)
{
    // out-star 0->1, 0->2 on agents x agents.
    Network net;
    net.addNodeSet(AGENT, 3);
    addGraph(net, AGENT, AGENT, "g", {{{0, 1}, 1}, {{0, 2}, 1}});
    const MeasureKey key("columnDegreeCentralization", graphId(AGENT, AGENT, "g"));
    // The returned value is not needed; the call is made for the entries it leaves in the
    // fixture's result. It has to be the only computation before the size check, which expects
    // exactly two entries.
    graphLevel(net, key);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[1].key.id, "inDegreeCentrality");
    // Agents 1 and 2 each receive one edge and agent 0 receives none. The request says column, but
    // the per-agent values are filed under the in-degree id.
    EXPECT_THAT(result[1].value.nodeLevel, ElementsAre(0, 1, 1));
    // An id of the node-level stage is not this stage's.
    CNetCache cache(catalogue, net);
    ComputerNetMeasures facade(net);
    IMeasureComputer::Result own;
    // A return of 2 means that the stage does not handle the id, as opposed to 0 for a failed
    // computation. A separate result is used because the fixture's already holds two entries, and
    // the stage must leave this one empty.
    EXPECT_EQ(main_stage::setGraphLevel(computer, cache, facade, MeasureKey("hubCentrality", key.input), own), 2);
    EXPECT_TRUE(own.empty());
}

TEST_F(MainGraphLevelTest, EveryIdOfTheTableIsAnsweredByTheStage)
{
    // A small organisation; every id answers 1 or 0 here, never 2.
    Network net;
    net.addNodeSet(AGENT, 3);
    net.addNodeSet(KNOWLEDGE, 2);
    net.addNodeSet(RESOURCE, 2);
    net.addNodeSet(TASK, 2);
    addGraph(net, AGENT, AGENT, "aa", {{{0, 1}, 1}, {{1, 0}, 1}, {{1, 2}, 1}});
    addGraph(net, AGENT, KNOWLEDGE, "ak", {{{0, 0}, 1}, {{1, 1}, 1}});
    addGraph(net, AGENT, RESOURCE, "ar", {{{0, 0}, 1}, {{2, 1}, 1}});
    addGraph(net, AGENT, TASK, "at", {{{0, 0}, 1}, {{2, 1}, 1}});
    addGraph(net, KNOWLEDGE, TASK, "kt", {{{0, 0}, 1}, {{1, 1}, 1}});
    addGraph(net, RESOURCE, TASK, "rt", {{{0, 0}, 1}, {{1, 1}, 1}});
    addGraph(net, TASK, TASK, "tt", {{{0, 1}, 1}});
    CNetCache cache(catalogue, net);
    for (std::string_view table : velk::measure_ids::GRAPH_LEVEL) {
        const std::string id(table);
        MeasureKey key(id, graphId(AGENT, AGENT, "aa"));
        // This id measures a node set, so the key has to name one in addition to the graph.
        if (id == "nodesetSize") key.input.nodesets.insert(AGENT);
        ComputerNetMeasures facade(net);
        // The stage function is called directly here, without computeMeasure, so the test selects
        // the facade's current graph itself.
        facade.setGraph(graphId(AGENT, AGENT, "aa"));
        // New for each id, so that an entry left by an earlier id cannot satisfy the check for
        // this one.
        IMeasureComputer::Result own;
        // Both 1 and 0 pass, because this small network need not suit every measure. Even an id
        // that answers 0 has to leave an entry in the result.
        EXPECT_NE(main_stage::setGraphLevel(computer, cache, facade, key, own), 2) << id;
        EXPECT_FALSE(own.empty()) << id;
    }
}

TEST_F(MainGraphLevelTest, DensityPublicHealthIsThePooledDensityOfItsFourGraphs)
{
    // 3 agents (no self-loops): Information Exchange 2 of 6, Knowledge 1 of
    // 3 x 2, Resources Available 3 of 3 x 1, Task Assigned 2 of 3 x 3:
    // 8 / 24, where the mean of the four densities would be 0.43.
    Network net;
    net.addNodeSet(AGENT, 3);
    net.addNodeSet(KNOWLEDGE, 2);
    net.addNodeSet(RESOURCE, 1);
    net.addNodeSet(TASK, 3);
    addGraph(net, AGENT, AGENT, "Information Exchange", {{{0, 1}, 1}, {{1, 2}, 1}});
    addGraph(net, AGENT, KNOWLEDGE, "Knowledge", {{{0, 0}, 1}});
    addGraph(net, AGENT, RESOURCE, "Resources Available", {{{0, 0}, 1}, {{1, 0}, 1}, {{2, 0}, 1}});
    addGraph(net, AGENT, TASK, "Task Assigned", {{{0, 0}, 1}, {{2, 2}, 1}});
    // With self-loops allowed, the agent graph would have 9 possible edges instead of 6 and the
    // pooled value would be 8 / 27.
    forbidSelfLoops(net, "Information Exchange");
    CNetCache cache(catalogue, net);
    INetCache::StorePosition position;
    // The key names no graphs, so the four are found by their ids; renaming one of them above
    // would change the result.
    ASSERT_TRUE(cache.set(overallKey("densityPublicHealth"), position));
    EXPECT_FLOAT_EQ(position->second.graphLevel, 8.f / 24.f);
}

TEST_F(MainGraphLevelTest, KarateClubAgreesWithNetworkXAndIgraph)
{
    // Karate as an undirected graph, and a directed variant (each edge u -> v
    // with u < v, the reverse added when (u + v) % 3 == 0) for reciprocity.
    const std::string script = R"(
import networkx as nx, igraph as ig
G = nx.karate_club_graph()
print("edges", *[x for e in G.edges() for x in sorted(e)])
print("density", nx.density(G))
print("diameter", nx.diameter(G))
print("transitivity", nx.transitivity(G))
print("assortativity", nx.degree_assortativity_coefficient(G))
D = nx.DiGraph()
D.add_nodes_from(G.nodes())
for u, v in G.edges():
    u, v = sorted((u, v))
    D.add_edge(u, v)
    if (u + v) % 3 == 0: D.add_edge(v, u)
print("directedDensity", nx.density(D))
h = ig.Graph(n=34, edges=list(D.edges()), directed=True)
print("reciprocity", h.reciprocity(ignore_loops=True, mode="ratio"))
)";
    // Each printed line is a key followed by its numbers, so one Python run supplies the edge list
    // and all reference values. The edges come from the script as well, so both sides work on the
    // same graph.
    const auto reference = test_support::parseKeyedNumbers(test_support::runPython(script));
    ASSERT_EQ(reference.count("edges"), 1u);
    const std::vector<double>& flat = reference.at("edges");
    // The 78 edges of the club, two node numbers each. The loop below reads them in pairs and
    // relies on this even length.
    ASSERT_EQ(flat.size(), 156u);
    std::vector<std::pair<int, int>> pairs;
    std::vector<Edge> directed;
    for (std::size_t i = 0; i < flat.size(); i += 2) {
        const int u = static_cast<int>(flat[i]);
        const int v = static_cast<int>(flat[i + 1]);
        pairs.emplace_back(u, v);
        directed.push_back({{u, v}, 1});
        // This must be the same rule as in the script, or the two directed graphs differ. The
        // script prints each edge with its smaller end first: 0-3 has the sum 3 and gets both
        // directions, while 0-1 has the sum 1 and stays 0->1.
        if ((u + v) % 3 == 0) directed.push_back({{v, u}, 1});
    }
    Network net;
    net.addNodeSet(AGENT, 34);
    // All edges have value 1, which agrees with the NetworkX calls above, none of which is given
    // an edge weight.
    addGraph(net, AGENT, AGENT, "karate", symmetric(pairs));
    addGraph(net, AGENT, AGENT, "directed", directed);
    // NetworkX divides by n x (n - 1). The symmetric graph stores 156 directed edges over 34 x 33
    // = 1122 possible ones, which equals the undirected density 78 / 561.
    forbidSelfLoops(net, "karate");
    forbidSelfLoops(net, "directed");
    const kvr::GraphID karate = graphId(AGENT, AGENT, "karate");
    const kvr::GraphID directedId = graphId(AGENT, AGENT, "directed");

    EXPECT_NEAR(graphLevel(net, MeasureKey("density", karate)), reference.at("density").at(0), 1e-6);
    EXPECT_NEAR(graphLevel(net, MeasureKey("diameter", karate)), reference.at("diameter").at(0), 1e-6);
    EXPECT_NEAR(graphLevel(net, MeasureKey("transitivity", karate)), reference.at("transitivity").at(0), 1e-5);
    EXPECT_NEAR(graphLevel(net, MeasureKey("networkAssortativity", karate)), reference.at("assortativity").at(0),
                1e-5);
    EXPECT_NEAR(graphLevel(net, MeasureKey("density", directedId)), reference.at("directedDensity").at(0), 1e-6);
    // The ratio mode counts connected pairs rather than edges: mutual pairs over all pairs with an
    // edge in either direction, the same definition as the 1 / 3 worked out in the edge count
    // test.
    EXPECT_NEAR(graphLevel(net, MeasureKey("reciprocity", directedId)), reference.at("reciprocity").at(0), 1e-6);
}

// ---- shared situation awareness

namespace {

// 4 agents: a triangle 0-1-2 and 2->3 they interact in; locations a0, a1 at
// l0 and a2, a3 at l1; knowledge a0, a1 -> k0, a2 -> k1; resources a0 -> r0,
// a3 -> r1.
Network awarenessNetwork()
{
    Network net;
    net.addNodeSet(AGENT, 4);
    net.addNodeSet(LOCATION, 2);
    net.addNodeSet(KNOWLEDGE, 2);
    net.addNodeSet(RESOURCE, 2);
    std::vector<Edge> interaction = symmetric({{0, 1}, {1, 2}, {0, 2}});
    // One-way on purpose of the data: agent 3 is reached by 2 but has no outgoing edge, so the
    // interaction graph is not symmetric.
    interaction.push_back({{2, 3}, 1});
    addGraph(net, AGENT, AGENT, "talks", interaction);
    // Proximity is derived from this graph: two agents are near each other when they share a
    // location, which pairs 0 with 1 and 2 with 3.
    addGraph(net, AGENT, LOCATION, "at", {{{0, 0}, 1}, {{1, 0}, 1}, {{2, 1}, 1}, {{3, 1}, 1}});
    addGraph(net, AGENT, KNOWLEDGE, "knows", {{{0, 0}, 1}, {{1, 0}, 1}, {{2, 1}, 1}});
    addGraph(net, AGENT, RESOURCE, "has", {{{0, 0}, 1}, {{3, 1}, 1}});
    return net;
}

// The working meta-network built by hand: shared locations (A A^T) and the
// Jaccard similarity of the agents' knowledge and resources, rows
// {k0, r0}, {k0}, {k1}, {r1}: only a0 and a1 overlap, 1 / 2.
Network expectedWorkingNetwork(bool withProximity)
{
    Network net;
    net.addNodeSet(AGENT, 4);
    // Must repeat the interaction edges of awarenessNetwork, or the expected scores would describe
    // another network.
    std::vector<Edge> interaction = symmetric({{0, 1}, {1, 2}, {0, 2}});
    interaction.push_back({{2, 3}, 1});
    addGraph(net, AGENT, AGENT, "talks", interaction);
    // When left out, the graph is simply absent, and expectedAwareness still asks for it by name
    // and expects the computation to succeed without it.
    if (withProximity)
        addGraph(net, AGENT, AGENT, "physicalProximity", {{{0, 0}, 1}, {{0, 1}, 1}, {{1, 0}, 1}, {{1, 1}, 1},
                                                          {{2, 2}, 1}, {{2, 3}, 1}, {{3, 2}, 1}, {{3, 3}, 1}});
    addGraph(net, AGENT, AGENT, "socioDemographic",
             {{{0, 0}, 1}, {{1, 1}, 1}, {{2, 2}, 1}, {{3, 3}, 1}, {{0, 1}, 0.5f}, {{1, 0}, 0.5f}});
    return net;
}

// Gets the reference scores by running the facade's own computation on the hand-built working
// network. The comparisons therefore check which graphs are derived or chosen and which
// coefficients are passed on, not the scoring formula itself. Only beta varies; the other
// coefficients stay 1.
std::vector<float> expectedAwareness(const Network& working, float beta)
{
    ComputerNetMeasures facade(working);
    MeasureValue::Graph graph;
    std::vector<float> scores;
    EXPECT_TRUE(facade.sharedSituationAwareness(
        graph, scores, 1, beta, 1, 1, 1, graphId(AGENT, AGENT, "talks"),
        kvr::GraphID(kvr::MMP, kvr::string_lowercase("physicalProximity")),
        kvr::GraphID(kvr::MMP, kvr::string_lowercase("socioDemographic"))));
    return scores;
}

// Parameter values are passed as text, coefficients and graph names alike. An empty list asks for
// derived graphs and coefficients of 1.
MeasureKey awarenessKey(const std::vector<std::pair<std::string, std::string>>& parameters)
{
    MeasureKey key = overallKey("sharedSituationAwareness");
    for (const auto& [name, value] : parameters) key.input.addParameter(name, value);
    return key;
}

}  // namespace

TEST(SharedSituationAwareness, DerivesOrTakesItsGraphsAsTheKeySays)
{
    const Network net = awarenessNetwork();
    // One const facade serves all the cases, so each has to derive its graphs afresh without
    // leaving any behind for the next.
    const ComputerNetMeasures facade(net);
    const std::vector<float> full = expectedAwareness(expectedWorkingNetwork(true), 1);
    const std::vector<float> halfBeta = expectedAwareness(expectedWorkingNetwork(true), 0.5f);
    const std::vector<float> noProximity = expectedAwareness(expectedWorkingNetwork(false), 1);
    // The proximity graph and beta each change the values, so the cases
    // below tell the graphs and coefficients apart.
    ASSERT_NE(full, halfBeta);
    // The two working networks differ only in the proximity graph. It is added in mixed case and
    // looked up in lower case, so this would also fail if the lookup missed it.
    ASSERT_NE(full, noProximity);

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> parameters;
        // A reference, so the score vectors above have to outlive the array of cases.
        const std::vector<float>& expected;
    };
    // A proximity graph that is named but absent is not replaced by the derived one; its part is
    // left out, as in noProximity.
    const Case cases[] = {
        {"derived graphs, coefficients 1", {}, full},
        {"beta 0.5", {{"beta", "0.5"}}, halfBeta},
        {"alpha is read and not used", {{"alpha", "0.5"}}, full},
        {"a named proximity graph that does not exist", {{"physicalProximity", "nowhere"}}, noProximity},
        {"the interaction graph by name", {{"interaction", "talks"}}, full},
    };
    for (const Case& c : cases) {
        MeasureValue value;
        ASSERT_TRUE(main_stage::computeSharedSituationAwareness(facade, awarenessKey(c.parameters), value)) << c.name;
        ASSERT_EQ(value.nodeLevel.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(value.nodeLevel[i], c.expected[i], 1e-6) << c.name << " agent " << i;
        // The graph level is the mean over the 4 agents. The initial value 0.0 makes the sum run
        // in double, although the scores are floats.
        const double mean = std::accumulate(value.nodeLevel.begin(), value.nodeLevel.end(), 0.0) / 4;
        EXPECT_NEAR(value.graphLevel, mean, 1e-6) << c.name;
        EXPECT_EQ(value.dyadLevel.rows(), 4) << c.name;
    }

    // A named proximity graph that exists is used unchanged.
    Network named = awarenessNetwork();
    // Agents 0 and 3 share no location, so the derived proximity graph would not link them. Scores
    // that match this graph can only come from the named one.
    addGraph(named, AGENT, AGENT, "near", {{{0, 3}, 1}, {{3, 0}, 1}});
    Network namedWorking = expectedWorkingNetwork(false);
    // The reference computation looks for a fixed id, so the edges of near are stored under that
    // id here.
    addGraph(namedWorking, AGENT, AGENT, "physicalProximity", {{{0, 3}, 1}, {{3, 0}, 1}});
    MeasureValue value;
    ASSERT_TRUE(main_stage::computeSharedSituationAwareness(
        ComputerNetMeasures(named), awarenessKey({{"physicalProximity", "near"}}), value));
    const std::vector<float> expectedNamed = expectedAwareness(namedWorking, 1);
    ASSERT_EQ(value.nodeLevel.size(), expectedNamed.size());
    for (std::size_t i = 0; i < expectedNamed.size(); ++i) EXPECT_NEAR(value.nodeLevel[i], expectedNamed[i], 1e-6);

    // No interaction graph: false.
    EXPECT_FALSE(main_stage::computeSharedSituationAwareness(facade, awarenessKey({{"interaction", "none"}}), value));
}

TEST(SharedSituationAwareness, IsServedThroughTheMainComputer)
{
    const CMeasureScript& catalogue = compute_test::catalogue();
    MeasureComputerMain computer(catalogue.measures);
    CNetCache cache(catalogue, awarenessNetwork());
    IMeasureComputer::Result result;
    ASSERT_EQ(computer.computeMeasure(cache, awarenessKey({}), result), 1);
    // The key is built a second time for the lookup, so the entry is found by the key's content
    // and not by its identity.
    const auto value = result.get(awarenessKey({}));
    ASSERT_NE(value, result.end());
    // One entry carries both levels: a score for each agent and their mean.
    EXPECT_TRUE(value->value.isNodeLevel);
    EXPECT_TRUE(value->value.isGraphLevel);
    const std::vector<float> expected = expectedAwareness(expectedWorkingNetwork(true), 1);
    ASSERT_EQ(value->value.nodeLevel.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(value->value.nodeLevel[i], expected[i], 1e-6);
}

// ---- the conventions of docs/measures.md --------------------------------------------------

TEST(MeasureConventions, GraphLevelCasesAgreeWithNetworkXAndHandWorkedValues)
{
    // The argument selects the level whose cases are run; the cases themselves are kept with the
    // shared conventions helper.
    measure_conventions::checkLevel("graph");
}

TEST(MeasureConventions, DyadLevelCasesAgreeWithNetworkX)
{
    measure_conventions::checkLevel("dyad");
}
