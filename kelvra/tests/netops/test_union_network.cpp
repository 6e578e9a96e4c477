#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/union_network.h"
#include "test_support/python_runner.h"

namespace {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using Union = CUnionNetworkT<Net>;

const kvr::NodeSetID kAgents(kvr::Agent, "agent");
const kvr::NodeSetID kTasks(kvr::Task, "task");

// A network with one agent node set of the given ids and one agent x agent
// graph "friends" holding the given (row, col, value) entries.
Net makeNetwork(const std::string& id, const std::vector<std::string>& nodes,
                const std::vector<std::tuple<int, int, float>>& edges)
{
    Net net;
    net.id = id;
    auto agents = net.addNodeSet(kAgents, static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) agents->setNodeId(static_cast<int>(i), nodes[i]);
    auto g = net.addGraph(kvr::GraphID(kAgents, kAgents, "friends"));
    for (const auto& [r, c, v] : edges) g->setEdge(r, c, v);
    return net;
}

const Net::Graph& friends(const Net& net)
{
    return *net.getGraph(kvr::GraphID(kAgents, kAgents, "friends"), true);
}

using NamedLink = std::tuple<std::string, std::string, float>;

// makeNetwork with the links named by their nodes' ids.
Net makeNamedNetwork(const std::string& id, const std::vector<std::string>& nodes,
                     const std::vector<NamedLink>& links)
{
    auto indexOf = [&nodes](const std::string& node) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] == node) return static_cast<int>(i);
        ADD_FAILURE() << "no node " << node;
        return 0;
    };
    std::vector<std::tuple<int, int, float>> edges;
    for (const auto& [source, target, value] : links) edges.emplace_back(indexOf(source), indexOf(target), value);
    return makeNetwork(id, nodes, edges);
}

// The union's node ids, and its friends links as stored: row by row, each
// row in ascending column order.
std::vector<std::string> nodeIdsOf(const Net& net)
{
    std::vector<std::string> ids;
    for (const auto& id : net.nodeSets.front().nodeIds) ids.push_back(id);
    return ids;
}

std::vector<NamedLink> storedLinksOf(const Net& net)
{
    const std::vector<std::string> ids = nodeIdsOf(net);
    const Net::Graph& g = friends(net);
    std::vector<NamedLink> links;
    for (int r = 0; r < g.rows(); ++r) {
        const auto& row = g.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k)
            links.emplace_back(ids[static_cast<std::size_t>(r)], ids[static_cast<std::size_t>(row.index(k))],
                               row.value(k));
    }
    return links;
}

double unionCountOf(const Net& net, AttributeType* type = nullptr)
{
    CAttributeCollectionT<CAttribute>::const_iterator it;
    if (!net.properties.get("unionCount", it)) return -1.0;
    if (type != nullptr) *type = it->type;
    return it->data.number;
}

}  // namespace

TEST(UnionNetwork, FirstMergeCopiesTheNetworkAndWritesANumericUnionCount)
{
    const Net input = makeNetwork("in", {"a", "b", "c"}, {{0, 1, 2.0f}, {2, 0, 5.0f}});
    Net acc;
    Union u;
    u.compute(input, acc);
    ASSERT_EQ(acc.nodeSets.size(), 1u);
    const CNodeSet& agents = acc.nodeSets.front();
    ASSERT_EQ(agents.nodeIds.size(), 3u);
    EXPECT_EQ(agents.nodeIds[0], "a");
    EXPECT_EQ(agents.nodeIds[2], "c");
    EXPECT_EQ(friends(acc)(0, 1), 2.0f);
    EXPECT_EQ(friends(acc)(2, 0), 5.0f);
    AttributeType type = AttributeType::UNKNOWN;
    EXPECT_EQ(unionCountOf(acc, &type), 1.0);  // max(1, 0 sources)
    EXPECT_EQ(type, AttributeType::NUMBER);

    // The count survives a DyNetML round trip as a number.
    const std::string file = ::testing::TempDir() + "union_network_count.xml";
    acc.id = "acc";
    acc.save(file, kvr::DYNETML);
    Net back;
    back.load(file, kvr::DYNETML);
    EXPECT_EQ(unionCountOf(back, &type), 1.0);
    EXPECT_EQ(type, AttributeType::NUMBER);
    std::remove(file.c_str());
}

TEST(UnionNetwork, MethodsOnANetworkMergedTwice)
{
    const Net input = makeNetwork("in", {"a", "b", "c"}, {{0, 1, 2.0f}, {1, 2, 0.5f}, {2, 2, 0.0f}});
    // Expected values worked by hand: sum doubles, average and maximum keep,
    // binary gives 1 wherever an entry is stored.
    const struct {
        kvr::graphalgs::EUnion method;
        float v01, v12, v22;
    } cases[] = {
        {kvr::graphalgs::UNION_SUM, 4.0f, 1.0f, 0.0f},
        {kvr::graphalgs::UNION_AVERAGE, 2.0f, 0.5f, 0.0f},
        {kvr::graphalgs::UNION_MAXIMUM, 2.0f, 0.5f, 0.0f},
        {kvr::graphalgs::UNION_BINARY, 1.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        Net acc;
        Union u;
        u.unionMethod = c.method;
        u.compute(input, acc);
        u.compute(input, acc);
        const auto& g = friends(acc);
        EXPECT_EQ(g(0, 1), c.v01);
        EXPECT_EQ(g(1, 2), c.v12);
        EXPECT_EQ(g.findIndexOfAlter(2, 2), 0);  // the stored zero stays an entry
        EXPECT_EQ(g(2, 2), c.v22);
        EXPECT_EQ(g.matrixProperties.binary, c.method == kvr::graphalgs::UNION_BINARY);
        EXPECT_EQ(unionCountOf(acc), 2.0);
    }
}

TEST(UnionNetwork, AverageOfThreeNetworksIsTheirMean)
{
    const Net n1 = makeNetwork("n1", {"a", "b"}, {{0, 1, 1.0f}});
    const Net n2 = makeNetwork("n2", {"a", "b"}, {{0, 1, 2.0f}});
    const Net n3 = makeNetwork("n3", {"a", "b"}, {{0, 1, 6.0f}});
    // Into a separate accumulator and into the union object itself.
    Net acc;
    Union external;
    external.unionMethod = kvr::graphalgs::UNION_AVERAGE;
    Union self;
    self.unionMethod = kvr::graphalgs::UNION_AVERAGE;
    for (const Net* n : {&n1, &n2, &n3}) {
        external.compute(*n, acc);
        self.compute(*n, self);
    }
    EXPECT_FLOAT_EQ(friends(acc)(0, 1), 3.0f);  // (1 + 2 + 6) / 3
    EXPECT_FLOAT_EQ(friends(self)(0, 1), 3.0f);
    EXPECT_EQ(unionCountOf(acc), 3.0);
}

TEST(UnionNetwork, NodesMatchIgnoringCaseAndNewNodesFollowInInputOrder)
{
    Net acc = makeNetwork("acc", {"Node7", "x"}, {{0, 1, 1.0f}});
    const Net input = makeNetwork("in", {"z", "node7", "y"}, {{1, 0, 3.0f}, {1, 2, 4.0f}});
    Union u;
    std::ostringstream log;
    u.logStream = &log;
    u.compute(input, acc);
    const CNodeSet& agents = acc.nodeSets.front();
    ASSERT_EQ(agents.nodeIds.size(), 4u);
    EXPECT_EQ(static_cast<const std::string&>(agents.nodeIds[0]), "Node7");  // keeps its own spelling
    EXPECT_EQ(agents.nodeIds[2], "z");
    EXPECT_EQ(agents.nodeIds[3], "y");
    EXPECT_EQ(u.nodePositions.at(kAgents), (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(friends(acc)(0, 1), 1.0f);
    EXPECT_EQ(friends(acc)(0, 2), 3.0f);
    EXPECT_EQ(friends(acc)(0, 3), 4.0f);
    EXPECT_NE(log.str().find("\tBoth networks contain node node7"), std::string::npos);
    EXPECT_NE(log.str().find("\tNetwork 1 alone contains the node z"), std::string::npos);
}

TEST(UnionNetwork, UnionCountOfAnEarlierUnionIsNotCountedTwice)
{
    Net input = makeNetwork("in", {"a"}, {});
    Union::setUnionCount(input, 2);
    Net acc;
    Union u;
    u.compute(input, acc);
    EXPECT_EQ(unionCountOf(acc), 2.0);
    u.compute(input, acc);
    EXPECT_EQ(unionCountOf(acc), 4.0);
}

TEST(UnionNetwork, GraphWithAnotherSourceNodeSetFails)
{
    Net acc = makeNetwork("acc", {"a"}, {});
    Net input;
    input.id = "in";
    input.addNodeSet(kAgents, 1);
    input.addNodeSet(kTasks, 1);
    input.addGraph(kvr::GraphID(kTasks, kAgents, "friends"));
    Union u;
    try {
        u.compute(input, acc);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(),
                     "The network friends (with source nodeclass task) already exists in the union with source "
                     "nodeclass agent.");
    }
}

TEST(UnionNetwork, AttributeConflictIsReportedAndSkipped)
{
    Net acc = makeNetwork("acc", {"a"}, {});
    acc.properties.add(CAttribute("color", AttributeType::TEXT, true, CData(std::string("red"))));
    Net input = makeNetwork("in", {"a"}, {});
    input.properties.add(CAttribute("color", AttributeType::NUMBER, true, CData(3.0)));
    input.properties.add(CAttribute("weight", AttributeType::NUMBER, true, CData(2.0)));
    Union u;
    std::ostringstream log;
    u.logStream = &log;
    u.compute(input, acc);
    EXPECT_NE(log.str().find("Could not union an attribute for network acc: "), std::string::npos);
    CAttributeCollectionT<CAttribute>::const_iterator it;
    ASSERT_TRUE(acc.properties.get("color", it));
    EXPECT_EQ(it->data.text, "red");
    EXPECT_TRUE(acc.properties.get("weight", it));  // the next attribute still merged
}

TEST(IntersectNetwork, KeepsSharedNodesGraphsAndEdges)
{
    Net acc = makeNetwork("acc", {"a", "b", "c"}, {{0, 1, 2.0f}, {1, 2, 3.0f}, {2, 0, 1.0f}});
    acc.addNodeSet(kTasks, 2);
    acc.addGraph(kvr::GraphID(kAgents, kAgents, "only here"));
    const Net other = makeNetwork("other", {"C", "B", "q"}, {{1, 0, 5.0f}, {0, 1, 7.0f}});
    CIntersectNetworkT<Net> in;
    in.unionMethod = kvr::graphalgs::UNION_MINIMUM;
    in.compute(other, acc);
    ASSERT_EQ(acc.nodeSets.size(), 1u);  // tasks are missing in `other`
    const CNodeSet& agents = acc.nodeSets.front();
    ASSERT_EQ(agents.nodeIds.size(), 2u);
    EXPECT_EQ(agents.nodeIds[0], "b");
    EXPECT_EQ(agents.nodeIds[1], "c");
    ASSERT_EQ(acc.graphs.size(), 1u);
    const auto& g = friends(acc);
    // b->c is 3 here and 5 in `other` (B->C); c->b exists only in `other`.
    EXPECT_EQ(g(0, 1), 3.0f);
    EXPECT_EQ(g.findIndexOfAlter(1, 0), -1);
}

TEST(DifferenceNetwork, OfANetworkFromItself)
{
    Net net = makeNetwork("n", {"a", "b"}, {{0, 1, 2.0f}, {1, 0, 1.0f}});
    Net other = net;
    other.graphs.front().setEdge(1, 0, 0.0f);  // stored zero in the second network
    CDifferenceNetworkT<Net> diff;
    Net result;
    diff.compute(net, net, result);
    ASSERT_EQ(result.nodeSets.size(), 1u);
    EXPECT_TRUE(result.nodeSets.front().nodeIds.empty());
    EXPECT_EQ(result.graphs.front().rows(), 0);

    diff.onlyEdges = true;
    diff.compute(net, other, result);
    EXPECT_EQ(result.nodeSets.front().nodeIds.size(), 2u);
    const auto& g = friends(result);
    EXPECT_EQ(g.findIndexOfAlter(0, 1), -1);
    EXPECT_EQ(g(1, 0), 1.0f);
}

TEST(UnionNetwork, OneUnionObjectFollowsNodeEditsBetweenMerges)
{
    // Positions worked by hand from the rule: the first node whose id equals
    // the input's ignoring case, else a new node after the union's nodes.
    Net acc = makeNetwork("acc", {"x", "X", "p"}, {});
    Union u;
    u.compute(makeNetwork("in1", {"P", "x", "q"}, {}), acc);
    EXPECT_EQ(u.nodePositions.at(kAgents), (std::vector<int>{2, 0, 3}));  // the first "x" of two

    // Edits of the union between merges: "x" removed, "q" renamed "r".
    auto agents = acc.getNodeSet(kAgents, true);
    acc.removeNodes(agents, {0});
    agents->setNodeId(2, "r");
    ASSERT_EQ(agents->nodeIds, (std::vector<kvr::string_lowercase>{"X", "p", "r"}));

    u.compute(makeNetwork("in2", {"x", "q", "R", "p"}, {{1, 2, 5.0f}}), acc);
    EXPECT_EQ(u.nodePositions.at(kAgents), (std::vector<int>{0, 3, 2, 1}));
    ASSERT_EQ(agents->nodeIds.size(), 4u);
    EXPECT_EQ(agents->nodeIds[3], "q");
    EXPECT_EQ(friends(acc)(3, 2), 5.0f);

    // A node set replaced by a copy of another keeps no stale positions.
    *agents = CNodeSet(kAgents, 0);
    acc.removeGraph(kvr::GraphID(kAgents, kAgents, "friends"));
    u.compute(makeNetwork("in3", {"r"}, {}), acc);
    EXPECT_EQ(u.nodePositions.at(kAgents), (std::vector<int>{0}));
}

TEST(UnionNetwork, SummedLinksAsWorkedByHand)
{
    // Each expected union worked by hand from the rule: nodes matched by id
    // ignoring case (the union keeps the first spelling, new nodes follow in
    // input order), the weights of a link summed over the networks holding
    // it, every row in ascending column order.
    struct Input {
        std::vector<std::string> nodes;
        std::vector<NamedLink> links;
    };
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        std::vector<std::string> nodes;
        std::vector<NamedLink> links;
    };
    const std::vector<Case> cases = {
        {"links arriving out of order",
         {{{"a", "b", "c", "d"}, {{"a", "d", 1}, {"a", "b", 2}, {"c", "a", 3}}},
          // Reversed node order: a's links reach the union's row as c, b and
          // d's as b, a.
          {{"d", "c", "b", "a"}, {{"a", "c", 4}, {"a", "b", 5}, {"d", "b", 6}, {"d", "a", 7}}},
          {{"e", "a"}, {{"a", "e", 8}, {"e", "a", 9}}}},
         {"a", "b", "c", "d", "e"},
         {{"a", "b", 7}, {"a", "c", 4}, {"a", "d", 1}, {"a", "e", 8}, {"c", "a", 3}, {"d", "a", 7}, {"d", "b", 6},
          {"e", "a", 9}}},
        {"links repeated across networks",
         {{{"x", "y", "z"}, {{"x", "y", 1}, {"y", "z", 2}}},
          {{"x", "y", "z"}, {{"x", "y", 2}, {"x", "z", 5}}},
          {{"z", "y", "x"}, {{"x", "y", 4}, {"y", "z", 1}, {"z", "x", 3}}}},
         {"x", "y", "z"},
         {{"x", "y", 7}, {"x", "z", 5}, {"y", "z", 3}, {"z", "x", 3}}},
        {"a node renamed by case",
         {{{"Alpha", "beta"}, {{"Alpha", "beta", 1}}},
          {{"ALPHA", "Gamma", "BETA"}, {{"BETA", "ALPHA", 2}, {"ALPHA", "BETA", 3}, {"ALPHA", "Gamma", 4}}},
          {{"gamma", "alpha"}, {{"gamma", "alpha", 5}, {"alpha", "gamma", 6}}}},
         {"Alpha", "beta", "Gamma"},
         {{"Alpha", "beta", 4}, {"Alpha", "Gamma", 10}, {"beta", "Alpha", 2}, {"Gamma", "Alpha", 5}}},
        {"one id twice in a network",
         // "A" and "a" both find the union's "a": two input rows fill one
         // union row, and b's two links reach one new position.
         {{{"a", "b"}, {{"a", "b", 1}}},
          {{"A", "a", "b", "c"}, {{"A", "b", 2}, {"a", "b", 3}, {"b", "A", 4}, {"b", "a", 5}, {"a", "c", 6}}}},
         {"a", "b", "c"},
         {{"a", "b", 6}, {"a", "c", 6}, {"b", "a", 9}}},
    };
    for (const Case& c : cases) {
        Net acc;
        Union u;
        int n = 0;
        for (const Input& input : c.inputs)
            u.compute(makeNamedNetwork("n" + std::to_string(++n), input.nodes, input.links), acc);
        EXPECT_EQ(nodeIdsOf(acc), c.nodes) << c.name;
        EXPECT_EQ(storedLinksOf(acc), c.links) << c.name;
    }
}

TEST(UnionNetwork, SummedLinksOfManyNetworksMatchNetworkX)
{
    // Forty networks of 25 concepts from a vocabulary of 150, some spelled in
    // capitals, 120 weighted links each in no particular order. NetworkX
    // keeps the nodes in the order they first come and sums the weights of a
    // link met again; labels keep the first spelling.
    const std::string out = test_support::runPython(
        "import random, networkx as nx\n"
        "rnd = random.Random(11)\n"
        "G = nx.DiGraph()\n"
        "for n in range(40):\n"
        "    words = rnd.sample(range(150), 25)\n"
        "    spell = {w: ('W%d' if rnd.random() < 0.3 else 'w%d') % w for w in words}\n"
        "    print('net', ' '.join(spell[w] for w in words))\n"
        "    for w in words:\n"
        "        if w not in G: G.add_node(w, label=spell[w])\n"
        "    pairs = set()\n"
        "    while len(pairs) < 120: pairs.add(tuple(rnd.sample(words, 2)))\n"
        "    for u, v in pairs:\n"
        "        weight = rnd.randint(1, 5)\n"
        "        print('link', spell[u], spell[v], weight)\n"
        "        if G.has_edge(u, v): G[u][v]['weight'] += weight\n"
        "        else: G.add_edge(u, v, weight=weight)\n"
        "order = {v: i for i, v in enumerate(G.nodes)}\n"
        "print('nodes', ' '.join(G.nodes[v]['label'] for v in G.nodes))\n"
        "for u, v, d in sorted(G.edges(data=True), key=lambda e: (order[e[0]], order[e[1]])):\n"
        "    print('union', G.nodes[u]['label'], G.nodes[v]['label'], d['weight'])\n");

    Net acc;
    Union u;
    std::vector<std::string> nodes;
    std::vector<NamedLink> links;
    std::vector<std::string> expectedNodes;
    std::vector<NamedLink> expectedLinks;
    int networks = 0;
    auto merge = [&] {
        if (!nodes.empty()) u.compute(makeNamedNetwork("n" + std::to_string(++networks), nodes, links), acc);
        nodes.clear();
        links.clear();
    };
    for (const std::string& line : test_support::outputLines(out)) {
        std::istringstream in(line);
        std::string kind, source, target;
        float value = 0;
        in >> kind;
        if (kind == "net" || kind == "nodes") {
            if (kind == "net") merge();
            std::vector<std::string>& into = kind == "net" ? nodes : expectedNodes;
            for (std::string id; in >> id;) into.push_back(id);
        } else if (in >> source >> target >> value) {
            (kind == "link" ? links : expectedLinks).emplace_back(source, target, value);
        }
    }
    merge();
    ASSERT_EQ(networks, 40);
    ASSERT_GT(expectedLinks.size(), 1000u);
    EXPECT_EQ(nodeIdsOf(acc), expectedNodes);
    EXPECT_EQ(storedLinksOf(acc), expectedLinks);
}
