// Attribute queries, value analysis, spread counts and partitioning on small
// hand-worked node sets and networks; every expected value is worked out in
// the comment beside it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "velk/attributes/attributes.h"
#include "velk/attributes/value_analysis.h"
#include "velk/netcache/measure_computer.h"

namespace va = velk::attributes;
using Network = INetCache::Network;
using Graph = Network::Graph;

namespace {

const kvr::NodeSetID AGENTS(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID TASKS(kvr::NodeSetType("task"), "task");

void setText(CNodeSet& nodes, int i, const std::string& name, const std::string& text,
             AttributeType type = AttributeType::CATEGORY_TEXT, bool single = true)
{
    nodes.addNodeAttribute(i, CAttribute(name, type, single, CData(text)));
}

void setNumber(CNodeSet& nodes, int i, const std::string& name, double number, bool single = true)
{
    nodes.addNodeAttribute(i, CAttribute(name, AttributeType::NUMBER, single, CData(number)));
}

}  // namespace

TEST(AttributeProperties, ValuesCountersAndTypeErrors)
{
    va::Properties properties;
    properties.add(CAttribute("size", AttributeType::TEXT, CData(std::string("12.5"))));
    EXPECT_DOUBLE_EQ(va::getDoubleValue(properties, "SIZE", -1), 12.5);
    EXPECT_DOUBLE_EQ(va::getDoubleValue(properties, "missing", -1), -1);

    std::string text;
    EXPECT_TRUE(va::getValue(properties, "size", text));
    EXPECT_EQ(text, "12.5");
    EXPECT_FALSE(va::getValue(properties, "missing", text));
    EXPECT_EQ(text, "");

    va::incrementValue(properties, "count", 2);
    va::incrementValue(properties, "count", 2);
    const CAttribute& counter = va::getOrCreateNumberAttribute(properties, "count");
    EXPECT_DOUBLE_EQ(counter.data.number, 4);
    EXPECT_EQ(counter.data.text, "4");

    // The first property of the name decides, even with a number one after it.
    properties.add(CAttribute("mixed", AttributeType::TEXT, CData(std::string("x"))));
    properties.add(CAttribute("mixed", AttributeType::NUMBER, CData(3.0)));
    try {
        va::getOrCreateNumberAttribute(properties, "mixed");
        FAIL() << "a text property was taken as a counter";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Attribute mixed is not of type NUMBER.");
    }
    EXPECT_TRUE(va::hasValue(properties, "mixed", "3"));  // number property: 3 == 3.0
    EXPECT_TRUE(va::hasValue(properties, "mixed", "x"));
    std::vector<std::string> texts;
    EXPECT_TRUE(va::getValues(properties, "mixed", texts));
    EXPECT_EQ(texts.size(), 2u);
}

TEST(AttributeNodeSets, HasValueComparesNumbersAsNumbersAndTextsAsBytes)
{
    CNodeSet nodes(AGENTS, 2);
    setNumber(nodes, 0, "n", 2.0);
    setText(nodes, 0, "t", "2", AttributeType::TEXT);
    setText(nodes, 1, "t", "2.0", AttributeType::TEXT);
    EXPECT_TRUE(va::hasValue(nodes, 0, "n", "2"));
    EXPECT_TRUE(va::hasValue(nodes, 0, "t", "2"));
    EXPECT_FALSE(va::hasValue(nodes, 1, "t", "2"));
    EXPECT_FALSE(va::hasValue(nodes, 1, "n"));
    EXPECT_FALSE(va::hasValue(nodes, 0, "missing"));
    EXPECT_TRUE(va::hasAtLeastOneNode(nodes, "N"));
    EXPECT_DOUBLE_EQ(va::getDoubleValue(nodes, 1, "n", 7), 7);
    EXPECT_DOUBLE_EQ(va::getDoubleValue(nodes, 0, "n", 7), 2);
}

TEST(AttributeNodeSets, CountersStartAtZeroAndReplaceLists)
{
    CNodeSet nodes(AGENTS, 2);
    va::incrementValue(nodes, 0, "hits", 3);
    float value = 0;
    ASSERT_TRUE(va::getValue(nodes, 0, "hits", value));
    EXPECT_FLOAT_EQ(value, 3);

    setNumber(nodes, 1, "list", 3, false);
    setNumber(nodes, 1, "list", 7, false);
    va::incrementValue(nodes, 1, "list", 2);
    EXPECT_EQ(nodes.nodeAttributes.find("list")->second.getNumberValues(1), std::vector<float>({5.0f}));
}

TEST(AttributeNodeSets, NodeValuesAsFloatIntAndBool)
{
    CNodeSet nodes(AGENTS, 4);
    setNumber(nodes, 0, "v", 2.9);
    setNumber(nodes, 1, "v", -2.9);
    setNumber(nodes, 2, "v", std::numeric_limits<double>::quiet_NaN());
    std::vector<int> ints;
    EXPECT_TRUE(va::getNodeValues(nodes, "v", ints));
    EXPECT_EQ(ints[0], 2);
    EXPECT_EQ(ints[1], -2);
    EXPECT_EQ(ints[3], 0);
    std::vector<bool> flags;
    EXPECT_TRUE(va::getNodeValues(nodes, "v", flags));
    EXPECT_EQ(flags, std::vector<bool>({true, true, true, false}));
    std::vector<float> floats;
    EXPECT_FALSE(va::getNodeValues(nodes, "missing", floats));
    EXPECT_EQ(floats, std::vector<float>(4, 0.0f));

    Network network;
    network.addNodeSet(nodes);
    std::vector<float> kept = {9};
    EXPECT_FALSE(va::getNodeValues(network, TASKS, kvr::string_lowercase("v"), kept));
    EXPECT_EQ(kept, std::vector<float>({9}));  // untouched when the node set is missing
    EXPECT_TRUE(va::getNodeValues(network, AGENTS, kvr::string_lowercase("v"), kept));
    EXPECT_FLOAT_EQ(kept[0], 2.9f);
}

TEST(AttributeNodeSets, AttributeIdsAndCategoricalOrder)
{
    CNodeSet nodes(AGENTS, 1);
    setText(nodes, 0, "colour", "red");
    setNumber(nodes, 0, "age", 3);
    setText(nodes, 0, "note", "x", AttributeType::TEXT);
    std::vector<kvr::string_lowercase> categorical;
    std::vector<kvr::string_lowercase> continuous;
    va::getAttributeIds(nodes, categorical, continuous);
    EXPECT_EQ(categorical, std::vector<kvr::string_lowercase>({"colour"}));
    EXPECT_EQ(continuous, std::vector<kvr::string_lowercase>({"age"}));
    // A column written as a vector of texts is categorical.
    nodes.addAttributeVector("shift", std::vector<std::string>{"day"});
    va::getAttributeIds(nodes, categorical, continuous);
    EXPECT_EQ(categorical, std::vector<kvr::string_lowercase>({"colour", "shift"}));
    EXPECT_EQ(continuous, std::vector<kvr::string_lowercase>({"age"}));

    std::vector<std::string> out;
    va::getCategoricalValuesVec(std::set<std::string>{"a", "b", "c"}, "b", out);
    EXPECT_EQ(out, std::vector<std::string>({"a", "c", "b"}));
    va::getCategoricalValuesVec(std::set<std::string>{"a", "b", "c"}, "z", out);
    EXPECT_EQ(out, std::vector<std::string>({"a", "b", "c"}));
}

TEST(ValueAnalysis, ValuesDistributionAndStatistics)
{
    // Nodes 0..3 hold x, x, y and nothing.
    CNodeSet nodes(AGENTS, 4);
    setText(nodes, 0, "c", "x", AttributeType::CATEGORY_TEXT, false);
    setText(nodes, 1, "c", "x", AttributeType::CATEGORY_TEXT, false);
    setText(nodes, 2, "c", "y", AttributeType::CATEGORY_TEXT, false);
    va::ValueAnalysis analysis(nodes, "c");

    std::set<std::string> texts;
    std::set<double> numbers;
    analysis.computeValues(texts, numbers);
    EXPECT_EQ(texts, (std::set<std::string>{"No value", "x", "y"}));  // a list column: node 3 gives no value
    EXPECT_TRUE(numbers.empty());

    const va::CategoricalValueDistribution d = analysis.computeDistribution(std::set<std::string>{"x", "y"});
    EXPECT_EQ(d.total, 4);
    EXPECT_EQ(d.counts, (std::map<std::string, int>{{"x", 2}, {"y", 1}, {"No value", 1}}));

    // A single-valued text column reads "" for a node without a value.
    CNodeSet single(AGENTS, 2);
    setText(single, 0, "c", "x");
    va::ValueAnalysis singleAnalysis(single, "c");
    singleAnalysis.computeCategoricalValues(texts);
    EXPECT_EQ(texts, (std::set<std::string>{"", "x"}));

    // Numbers 1, 2, 3 (node 2 holds a list of two): mean 2, sum 6.
    CNodeSet measured(AGENTS, 3);
    setNumber(measured, 0, "v", 1, false);
    setNumber(measured, 2, "v", 2, false);
    setNumber(measured, 2, "v", 3, false);
    va::ValueAnalysis numeric(measured, "v");
    CRunningStatistics stats;
    numeric.computeStatistics(stats);
    EXPECT_DOUBLE_EQ(stats.count, 3);
    EXPECT_DOUBLE_EQ(stats.sum, 6);
    numeric.attributeName = "missing";
    numeric.computeStatistics(stats);
    EXPECT_DOUBLE_EQ(stats.count, 0);
}

TEST(ValueAnalysis, SpreadCountsAlongEdges)
{
    const std::vector<int> all = {0, 1, 2};
    CNodeSet nodes(AGENTS, 3);
    setText(nodes, 0, "c", "x");
    va::ValueAnalysis analysis(nodes, "c");
    const va::ValueAnalysis::SearchValue x("x");

    // Directed chain 0 -> 1 -> 2: node 1 is one step from x, node 2 two.
    Graph chain(kvr::GraphID(AGENTS, AGENTS, "chain"), 3, 3);
    chain.setEdge(0, 1, 1);
    chain.setEdge(1, 2, 1);
    va::ValueAnalysis::CountPair p = analysis.computeSpreadCount(chain, all, x);
    EXPECT_EQ(p.direct, 1);
    EXPECT_EQ(p.indirect, 1);

    // The chain's edges point away from x's holder when it is node 2.
    CNodeSet last(AGENTS, 3);
    setText(last, 2, "c", "x");
    va::ValueAnalysis lastAnalysis(last, "c");
    p = lastAnalysis.computeSpreadCount(chain, all, x);
    EXPECT_EQ(p.direct, 1);
    EXPECT_EQ(p.indirect, 0);

    // Undirected 1 - 2 (both copies stored): x at node 2 reaches node 1
    // whatever the node order.
    Graph undirected(kvr::GraphID(AGENTS, AGENTS, "u"), 3, 3);
    undirected.matrixProperties.symmetric = true;
    undirected.setEdge(1, 2, 1);
    undirected.setEdge(2, 1, 1);
    p = lastAnalysis.computeSpreadCount(undirected, all, x);
    EXPECT_EQ(p.indirect, 1);
    // Listed nodes only: without node 1 in the list nothing is reached.
    p = lastAnalysis.computeSpreadCount(undirected, std::vector<int>{0, 2}, x);
    EXPECT_EQ(p.direct, 1);
    EXPECT_EQ(p.indirect, 0);
}

TEST(ValueAnalysis, BatageljDistribution)
{
    // Nodes 0..3 hold x, y, x, nothing; directed edges 0->1, 2->3, 3->0.
    // x: direct {0, 2}, reached 1 (from 0) and 3 (from 2): 2 and 4.
    // y: direct {1}, no out-edge: 1 and 1.
    // no value: direct {3}, reaches 0: 1 and 2.
    CNodeSet nodes(AGENTS, 4);
    setText(nodes, 0, "c", "x");
    setText(nodes, 1, "c", "y");
    setText(nodes, 2, "c", "x");
    Graph graph(kvr::GraphID(AGENTS, AGENTS, "g"), 4, 4);
    graph.setEdge(0, 1, 1);
    graph.setEdge(2, 3, 1);
    graph.setEdge(3, 0, 1);
    va::ValueAnalysis analysis(nodes, "c");
    va::CategoricalValueDistribution direct;
    va::CategoricalValueDistribution spread;
    direct.total = 42;
    analysis.computeBatageljDistribution(graph, {0, 1, 2, 3}, {"x", "y"}, direct, spread);
    EXPECT_EQ(direct.counts, (std::map<std::string, int>{{"x", 2}, {"y", 1}, {"No value", 1}}));
    EXPECT_EQ(spread.counts, (std::map<std::string, int>{{"x", 4}, {"y", 1}, {"No value", 2}}));
    EXPECT_EQ(direct.total, 42);
}

TEST(ValueAnalysis, EveryValueOfAListCounts)
{
    // Node 0 holds a, b and c; node 1 b; node 2 nothing; node 3 d. Directed
    // edges 0->2 and 1->3. By hand: a and c are held by node 0 and reach
    // node 2 (1 and 2); b by nodes 0 and 1, reaching 2 and 3 (2 and 4); d by
    // node 3, no out-edge (1 and 1); no value: node 2 (1 and 1). Node 0
    // counts once under each of its three values.
    CNodeSet nodes(AGENTS, 4);
    for (const char* v : {"a", "b", "c"}) setText(nodes, 0, "c", v, AttributeType::CATEGORY_TEXT, false);
    setText(nodes, 1, "c", "b", AttributeType::CATEGORY_TEXT, false);
    setText(nodes, 3, "c", "d", AttributeType::CATEGORY_TEXT, false);
    // The same as numbers: node 0 holds 1, 2 and 3, node 1 holds 2.
    for (double v : {1.0, 2.0, 3.0}) setNumber(nodes, 0, "n", v, false);
    setNumber(nodes, 1, "n", 2.0, false);
    Graph graph(kvr::GraphID(AGENTS, AGENTS, "g"), 4, 4);
    graph.setEdge(0, 2, 1);
    graph.setEdge(1, 3, 1);

    va::ValueAnalysis analysis(nodes, "c");
    const va::CategoricalValueDistribution d = analysis.computeDistribution({"a", "b", "c", "d"});
    EXPECT_EQ(d.counts, (std::map<std::string, int>{{"a", 1}, {"b", 2}, {"c", 1}, {"d", 1}, {"No value", 1}}));
    va::CategoricalValueDistribution direct;
    va::CategoricalValueDistribution spread;
    analysis.computeBatageljDistribution(graph, {0, 1, 2, 3}, {"a", "b", "c", "d"}, direct, spread);
    EXPECT_EQ(direct.counts, d.counts);
    EXPECT_EQ(spread.counts, (std::map<std::string, int>{{"a", 2}, {"b", 4}, {"c", 2}, {"d", 1}, {"No value", 1}}));

    va::ValueAnalysis numbers(nodes, "n");
    EXPECT_EQ(numbers.computeDistribution({"1", "2", "3"}).counts,
              (std::map<std::string, int>{{"1", 1}, {"2", 2}, {"3", 1}, {"No value", 2}}));

    // hasValue keeps looking at the first value only.
    EXPECT_TRUE(va::hasValue(nodes, 0, "c", "a"));
    EXPECT_FALSE(va::hasValue(nodes, 0, "c", "b"));
    EXPECT_FALSE(va::hasValue(nodes, 0, "n", "3"));
}

TEST(ValueNetwork, CategoricalValuesBecomeColumns)
{
    Network network;
    auto agents = network.addNodeSet(AGENTS, 3);
    setText(*agents, 0, "colour", "red");
    setText(*agents, 1, "colour", "blue");
    setNumber(*agents, 2, "age", 4);  // continuous: no column
    va::ValueNetwork<Network> builder;
    Graph graph;
    CNodeSet columns(TASKS, 0);
    EXPECT_FALSE(builder.createGraph(network, TASKS, graph, columns));
    ASSERT_TRUE(builder.createGraph(network, AGENTS, graph, columns));
    ASSERT_EQ(builder.categoricalColumns.size(), 2u);
    EXPECT_EQ(columns.nodeIds, std::vector<kvr::string_lowercase>({"colour = blue", "colour = red"}));
    EXPECT_EQ(columns.id.id, "Attribute Values");
    EXPECT_EQ(columns.id.type, kvr::Knowledge);
    EXPECT_EQ(graph.rows(), 3);
    EXPECT_EQ(graph.cols(), 2);
    EXPECT_FLOAT_EQ(graph.getEdgeValue(0, 1), 1);  // red
    EXPECT_FLOAT_EQ(graph.getEdgeValue(1, 0), 1);  // blue
    EXPECT_FALSE(graph.isEdge(2, 0));
    EXPECT_FALSE(graph.isEdge(0, 0));
}

TEST(ValuePartitioner, OneNetworkPerValueAndOneWithAll)
{
    // Agents hold a, b, a, nothing; the two tasks hold b only. (List
    // columns: a single-valued text column would add the empty text as a
    // value of the nodes without one.)
    Network network;
    network.id = "net";
    auto agents = network.addNodeSet(AGENTS, 4);
    setText(*agents, 0, "grp", "a", AttributeType::CATEGORY_TEXT, false);
    setText(*agents, 1, "grp", "b", AttributeType::CATEGORY_TEXT, false);
    setText(*agents, 2, "grp", "a", AttributeType::CATEGORY_TEXT, false);
    auto tasks = network.addNodeSet(TASKS, 2);
    setText(*tasks, 0, "grp", "b", AttributeType::CATEGORY_TEXT, false);
    setText(*tasks, 1, "grp", "b", AttributeType::CATEGORY_TEXT, false);
    auto at = network.addGraph(kvr::GraphID(AGENTS, TASKS, "at"));
    at->setEdge(1, 0, 5);
    auto aa = network.addGraph(kvr::GraphID(AGENTS, AGENTS, "aa"));
    aa->setEdge(0, 2, 1);
    aa->setEdge(1, 3, 1);

    va::ValuePartitioner<Network> partitioner;
    partitioner.attributeName = "grp";
    partitioner.nodeSets = {AGENTS, TASKS};
    std::set<std::string> values;
    partitioner.computeAllAttributeValues(network, values);
    EXPECT_EQ(values, (std::set<std::string>{"a", "b"}));

    std::vector<Network> parts;
    partitioner.computeSubNetworks(network, true, parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].id, "net grp=a");
    EXPECT_EQ(parts[1].id, "net grp=b");
    EXPECT_EQ(parts[2].id, "net grp=");
    EXPECT_TRUE(partitioner.keepAllNodes);

    // a: agents 0 and 2 with their edge; no task holds a, so the tasks and
    // the agent x task graph are gone.
    const Network& a = parts[0];
    ASSERT_EQ(a.nodeSets.size(), 1u);
    EXPECT_EQ(a.nodeSets.front().nodeIds.size(), 2u);
    ASSERT_EQ(a.graphs.size(), 1u);
    EXPECT_FLOAT_EQ(a.graphs.front().getEdgeValue(0, 1), 1);

    // b: agent 1, both tasks, the agent x task edge kept.
    const Network& b = parts[1];
    ASSERT_EQ(b.nodeSets.size(), 2u);
    auto bat = b.getGraph(kvr::GraphID(AGENTS, TASKS, "at"), true);
    EXPECT_EQ(bat->rows(), 1);
    EXPECT_FLOAT_EQ(bat->getEdgeValue(0, 0), 5);

    const Network& all = parts[2];
    EXPECT_EQ(all.nodeSets.front().nodeIds.size(), 4u);
    EXPECT_EQ(all.graphs.size(), 2u);
}
