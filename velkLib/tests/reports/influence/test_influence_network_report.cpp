// The influence network: its construction from agents, organizations and
// tasks (order, identifiers, titles, links, the narrowing to key entities)
// and the report over it (flattening, leaves and decisions, logic chains
// against NetworkX's simple paths).

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "../framework/report_test_support.h"
#include "test_support/python_runner.h"
#include "velk/reports/influence/create_influence_network.h"
#include "velk/reports/influence/velkreports_influencenet.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

using InfBuild = CreateInfluenceNetworkT<Network>;

// Opens the parameters reader of the ranked-entity base to the tests.
class InfReport : public CReportInfluenceNet {
public:
    using CReportInfluenceNet::CReportInfluenceNet;
    using CReportInfluenceNet::parseParameters;
};

const kvr::NodeSetID kInfAgents = nodeset("agent", "agent");
const kvr::NodeSetID kInfOrgs = nodeset("organization", "organization");
const kvr::NodeSetID kInfTasks = nodeset("task", "task");

// Agents A1..A4, organizations O1, O2, tasks T1..T3, all titled. a1 holds
// t1, t2 and a tie to a2 (negative); a2 holds t3 (weighted); a3 has only a
// self-link; a4 only a tie to a1; o1 is tied to a1 (organization x agent).
Network infFixture(bool organizations = true)
{
    std::vector<std::pair<kvr::NodeSetID, std::vector<std::string> > > sets = {
        {kInfAgents, {"a1", "a2", "a3", "a4"}}, {kInfTasks, {"t1", "t2", "t3"}}};
    if (organizations) sets.push_back({kInfOrgs, {"o1", "o2"}});
    Network network = makeNetwork("org", sets);
    for (auto& nodeSet : network.nodeSets)
        for (int i = 0; i < static_cast<int>(nodeSet.nodeIds.size()); ++i) {
            std::string title = nodeSet.nodeIds[static_cast<std::size_t>(i)];
            title[0] = static_cast<char>(std::toupper(title[0]));
            nodeSet.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                              CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
            nodeSet.setNodeTitle(i, title);
        }
    auto tasks = network.addGraph(kvr::GraphID(kInfAgents, kInfTasks, "assigned"), 4, 3);
    tasks->setEdge(0, 0, 1);
    tasks->setEdge(0, 1, 1);
    tasks->setEdge(1, 2, 5);
    auto ties = network.addGraph(kvr::GraphID(kInfAgents, kInfAgents, "ties"), 4, 4);
    ties->setEdge(0, 1, -2);
    ties->setEdge(2, 2, 1);
    ties->setEdge(3, 0, 0.5f);
    if (organizations) network.addGraph(kvr::GraphID(kInfOrgs, kInfAgents, "members"), 2, 4)->setEdge(0, 0, 1);
    return network;
}

std::vector<std::string> infTitles(const Network& network, const std::string& set)
{
    std::vector<std::string> titles;
    for (const auto& nodeSet : network.nodeSets)
        if (nodeSet.id.id == set)
            for (int i = 0; i < static_cast<int>(nodeSet.nodeIds.size()); ++i) titles.push_back(nodeSet.getNodeTitle(i));
    return titles;
}

class InfluenceNetwork : public ReportFixture {
protected:
    // Node-level measures of the class, as the key-entity groups give them.
    InfBuild::MeasureVec measures(const std::vector<std::string>& ids, const char* nodeClass = "agent")
    {
        InfBuild::MeasureVec list;
        for (const std::string& id : ids) list.push_back(velk::Measure(id, kvr::NodeSetID(kvr::NodeSetType(nodeClass))));
        return list;
    }
    Network build(const Network& input, const std::vector<std::string>& agentMeasures, int count = 100)
    {
        InfBuild builder(catalogue, measures(agentMeasures), measures({"totalDegreeCentrality"}, "organization"));
        builder.rankedEntityCount = count;
        Network output;
        builder(input, output);
        return output;
    }
    std::unique_ptr<InfReport> open(const std::string& parameters, const std::string& format = "text")
    {
        parseScript("<report id='influenceNetwork' filename='" + out("inf") + "'><formats><format>" + format +
                    "</format></formats><parameters>" + parameters + "</parameters></report>",
                    "", "<measures><measure id='betweennessCentrality'/><measure id='inDegreeCentrality'/></measures>");
        auto report = std::make_unique<InfReport>(catalogue, *script);
        report->setReportId("influenceNetwork");
        report->streamManager = &manager;
        report->progressListener = &progressRecord;
        report->parseParameters();
        return report;
    }
    std::string page(CReportInfluenceNet& report, CNetCache& cache)
    {
        report.init(cache);
        std::ostringstream buffer;
        OutStream stream(buffer);
        report.appendText(cache, stream);
        return buffer.str();
    }
    class Progress : public velk::CProgress {
    public:
        Progress() : velk::CProgress(nullptr) {}
        void advance(const std::string& message, int) override { messages.push_back(message); }
        std::vector<std::string> messages;
    } progressRecord;
};

TEST_F(InfluenceNetwork, ConstructionOrderTitlesAndLinks)
{
    const Network built = build(infFixture(), {"totalDegreeCentrality"});
    EXPECT_EQ(built.id, "Influence Network");
    std::vector<std::string> sets;
    for (const auto& nodeSet : built.nodeSets) {
        sets.push_back(nodeSet.id.id);
        EXPECT_EQ(std::string(nodeSet.id.type), "event");
    }
    EXPECT_EQ(sets, (std::vector<std::string>{"agent active nodes", "agent leaf nodes", "agent take-action nodes",
                                              "agent support nodes", "organization leaf nodes", "decision nodes",
                                              "organization active nodes", "organization take-action nodes"}));
    std::vector<std::string> graphs;
    for (const auto& graph : built.graphs) graphs.push_back(graph.id.id);
    EXPECT_EQ(graphs, (std::vector<std::string>{"agent leaf -> active", "agent supports -> take action",
                                                "agent active -> take action", "agent active -> decision",
                                                "agent take action -> decision", "organization active -> decision",
                                                "organization take action -> decision"}));
    EXPECT_EQ(infTitles(built, "agent active nodes"), (std::vector<std::string>{"IS ACTIVE: A1", "IS ACTIVE: A2"}));
    EXPECT_EQ(infTitles(built, "agent leaf nodes"),
              (std::vector<std::string>{"LEAF: A1 -> T1", "LEAF: A1 -> T2", "LEAF: A2 -> T3"}));
    // a3's self-link makes neither a support nor a take-action node.
    EXPECT_EQ(infTitles(built, "agent take-action nodes"),
              (std::vector<std::string>{"TAKE ACTION: A1", "TAKE ACTION: A4"}));
    EXPECT_EQ(infTitles(built, "agent support nodes"),
              (std::vector<std::string>{"SUPPORT: A1 -> A2", "SUPPORT: A4 -> A1"}));
    EXPECT_EQ(infTitles(built, "decision nodes"), (std::vector<std::string>{"Likelihood of hostility"}));
    EXPECT_TRUE(infTitles(built, "organization active nodes").empty());
    EXPECT_EQ(built.nodeSets.front().nodeIds.front(), "1");
    // Links: every one 1; a1 (active 0) feeds its take-action node 0 only.
    int links = 0;
    for (const auto& graph : built.graphs)
        for (int r = 0; r < graph.rows(); ++r)
            for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it) {
                EXPECT_EQ(it.value(), 1.0f) << graph.id.id;
                ++links;
            }
    // 3 leaf, 2 support, 1 active -> take action, 2 + 2 decision links.
    EXPECT_EQ(links, 10);
    const auto activeToTake = built.getGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType("event"), kvr::NodeSetType("event")),
                                                          "agent active -> take action"),
                                             true);
    EXPECT_TRUE(activeToTake->isEdge(0, 0));
    EXPECT_EQ(activeToTake->edgeCount(1), 0);
    // "node type" on every leaf and on the decision.
    for (const auto& nodeSet : built.nodeSets) {
        const auto column = nodeSet.nodeAttributes.find(kvr::string_lowercase("node type"));
        const bool leaf = nodeSet.id.id == "agent leaf nodes" || nodeSet.id.id == "organization leaf nodes";
        const bool decision = nodeSet.id.id == "decision nodes";
        ASSERT_EQ(column != nodeSet.nodeAttributes.end(), leaf || decision) << nodeSet.id.id;
        if (column == nodeSet.nodeAttributes.end()) continue;
        for (int i = 0; i < static_cast<int>(nodeSet.nodeIds.size()); ++i) {
            std::string value;
            ASSERT_TRUE(column->second.getStringValue(i, value));
            EXPECT_EQ(value, leaf ? "leaf" : "decision");
        }
    }
}

TEST_F(InfluenceNetwork, WithoutOrganizationsAndWithoutKeyAgents)
{
    const Network built = build(infFixture(false), {"totalDegreeCentrality"});
    for (const char* set : {"organization leaf nodes", "organization active nodes", "organization take-action nodes"})
        EXPECT_TRUE(infTitles(built, set).empty()) << set;
    int organizationGraphs = 0;
    for (const auto& graph : built.graphs)
        if (graph.id.id.rfind("organization", 0) == 0) {
            ++organizationGraphs;
            EXPECT_EQ(graph.rows(), 0);
        }
    EXPECT_EQ(organizationGraphs, 2);
    // Count 0, an empty list, or nothing computable: every agent goes.
    const struct {
        std::vector<std::string> measures;
        int count;
    } cases[] = {{{"totalDegreeCentrality"}, 0}, {{}, 100}, {{"noSuchMeasure"}, 100}};
    for (const auto& c : cases) {
        const Network none = build(infFixture(), c.measures, c.count);
        for (const char* set : {"agent active nodes", "agent leaf nodes", "agent take-action nodes", "agent support nodes"})
            EXPECT_TRUE(infTitles(none, set).empty()) << set << " " << c.count;
        EXPECT_EQ(infTitles(none, "decision nodes").size(), 1u);
    }
}

// The kept agents are the top k of the degree, ties to the lower index,
// as NetworkX's degrees ranked the same way.
TEST_F(InfluenceNetwork, KeyAgentsAreTheTopOfTheDegree)
{
    const int n = 20;
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("a" + std::to_string(i));
    Network network = makeNetwork("random", {{kInfAgents, names}});
    auto graph = network.addGraph(kvr::GraphID(kInfAgents, kInfAgents, "g"), n, n);
    std::mt19937 generator(4);
    std::bernoulli_distribution draw(0.1);
    std::ostringstream edges;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && draw(generator)) {
                graph->setEdge(i, j, 1);
                edges << i << "," << j << ";";
            }
    InfBuild builder(catalogue, measures({"totalDegreeCentrality"}), {});
    builder.rankedEntityCount = 5;
    builder.subsetByKeyMeasures(kvr::NodeSetType("agent"), builder.agentMeasures, network);
    std::ostringstream kept;
    for (const auto& id : network.nodeSets.front().nodeIds) kept << std::string(id).substr(1) << " ";
    const std::string expected = test_support::runPython(R"PY(
import sys, networkx as nx
G = nx.DiGraph(); G.add_nodes_from(range(20))
for pair in filter(None, sys.argv[1].split(";")):
    a, b = pair.split(","); G.add_edge(int(a), int(b))
ranked = sorted(range(20), key=lambda v: (-G.degree(v), v))
print(" ".join(str(v) for v in sorted(ranked[:5])) + " ")
)PY",
                                                         {edges.str()});
    EXPECT_EQ(kept.str() + "\n", expected);
}

TEST_F(InfluenceNetwork, BuiltNetworkIsFlattenedAndChainsHaveTwoOrThreeLinks)
{
    auto report = open("<createInfluenceNetwork/><saveInfluenceNetwork/>");
    CNetCache cache(catalogue, infFixture());
    const std::string text = page(*report, cache);
    const Network& flat = report->influenceCache.net();
    EXPECT_EQ(flat.id, "Influence Network");
    ASSERT_EQ(flat.nodeSets.size(), 1u);
    EXPECT_EQ(flat.nodeSets.front().id.id, "events");
    ASSERT_EQ(flat.graphs.size(), 1u);
    EXPECT_EQ(flat.graphs.front().id.id, "links");
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    EXPECT_EQ(report->outputNetworks.front().nodeSets.front().id.id, "events");
    // Leaves: 3 leaf + 2 support nodes; one decision; chains: a1's leaves
    // 2 x (2 + 3), a2's leaf 1 x 2, a1->a2's support 1 x 2 (a1 take
    // action), a4->a1's support 1 x 2.
    EXPECT_NE(text.find("Number of leaf nodes"), std::string::npos) << text;
    EXPECT_EQ(report->chainStatistics.count, 7);
    EXPECT_EQ(report->chainStatistics.min, 2);
    EXPECT_EQ(report->chainStatistics.max, 3);
    EXPECT_NE(text.find("Likelihood of hostility"), std::string::npos) << text;
    // Every path from a node without incoming links to the decision has
    // two or three links (NetworkX on the flattened graph).
    std::ostringstream edges;
    const auto& graph = flat.graphs.front();
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it) edges << r << "," << it.alter() << ";";
    const std::string lengths = test_support::runPython(R"PY(
import sys, networkx as nx
G = nx.DiGraph(); G.add_nodes_from(range(int(sys.argv[2])))
for pair in filter(None, sys.argv[1].split(";")):
    a, b = pair.split(","); G.add_edge(int(a), int(b))
sinks = [v for v in G if G.out_degree(v) == 0 and G.in_degree(v) > 0]
sources = [v for v in G if G.in_degree(v) == 0]
print(sorted({len(p) - 1 for s in sources for t in sinks for p in nx.all_simple_paths(G, s, t)}))
)PY",
                                                        {edges.str(), std::to_string(graph.rows())});
    EXPECT_EQ(lengths, "[2, 3]\n");
    // Without "createInfluenceNetwork" the saved network is the input's copy.
    auto plain = open("<saveInfluenceNetwork/>");
    CNetCache input(catalogue, infFixture());
    page(*plain, input);
    ASSERT_EQ(plain->outputNetworks.size(), 1u);
    EXPECT_EQ(plain->outputNetworks.front().id, "org");
    EXPECT_EQ(plain->outputNetworks.front().graphs.size(), 3u);
}

Network infDigraph(int n, const std::vector<std::pair<int, int> >& links, bool bimodal = false)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("v" + std::to_string(i));
    Network network = makeNetwork("d", {{kInfAgents, names}, {kInfTasks, {"t"}}});
    auto graph = network.addGraph(kvr::GraphID(kInfAgents, bimodal ? kInfTasks : kInfAgents, "g"), n, bimodal ? 1 : n);
    for (const auto& link : links) graph->setEdge(link.first, link.second, 1);
    return network;
}

TEST_F(InfluenceNetwork, ChainStatisticsByHand)
{
    // Leaf 0 reaches decision 3 along 0-1-3 and 0-2-1-3.
    auto report = open("");
    CNetCache cache(catalogue, infDigraph(4, {{0, 1}, {1, 3}, {0, 2}, {2, 1}}));
    const std::string text = page(*report, cache);
    EXPECT_EQ(report->chainStatistics.count, 2);
    std::string flat;
    for (const char c : text)
        if (c != ' ' && c != '\n') flat += c;
    for (const char* row : {"Minimum2", "Maximum3", "Average2.5", "Std.dev0.5"})
        EXPECT_NE(flat.find(row), std::string::npos) << row << "\n" << text;
    // A text stream gets no picture and no picture progress; the ranking
    // lists the report's two measures.
    EXPECT_EQ(text.find("Influence Network"), std::string::npos) << text;
    for (const std::string& message : progressRecord.messages)
        EXPECT_EQ(message.find("picture"), std::string::npos) << message;
    EXPECT_NE(text.find("Betweenness"), std::string::npos) << text;
    EXPECT_NE(text.find("In Degree"), std::string::npos) << text;
}

TEST_F(InfluenceNetwork, UndirectedOrBimodalGraphsHaveNoChains)
{
    for (const bool bimodal : {false, true}) {
        auto report = open("");
        Network network = infDigraph(4, {{0, 1}, {1, 0}, {1, 2}, {2, 1}}, false);
        if (bimodal) network = infDigraph(4, {{0, 0}, {2, 0}}, true);
        CNetCache cache(catalogue, network);
        const std::string text = page(*report, cache);
        // Whole lines in the 25-character column: the leaf title fits and is
        // padded, the decision title is longer and is written whole.
        const struct {
            const char* start;
            std::string line;
        } lines[] = {{"There are no leaf", "   There are no leaf nodes.  "},
                     {"There are no decision", "   There are no decision nodes. "}};
        for (const auto& l : lines) {
            const std::size_t at = text.find(l.start);
            ASSERT_NE(at, std::string::npos) << text;
            const std::size_t begin = text.rfind('\n', at) + 1;
            EXPECT_EQ(text.substr(begin, text.find('\n', at) - begin), l.line) << text;
        }
        EXPECT_NE(text.find("No logic chains were found."), std::string::npos) << text;
    }
}

// Random digraphs: the chain lengths are those of NetworkX's simple paths
// from every leaf to every decision node.
TEST_F(InfluenceNetwork, ChainLengthsMatchNetworkX)
{
    std::mt19937 generator(12);
    for (const int n : {12, 30}) {
        const bool dag = n == 30;
        std::bernoulli_distribution draw(dag ? 0.12 : 0.2);
        std::vector<std::pair<int, int> > links;
        std::ostringstream edges;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                // Node 0 takes no links and node n - 1 sends none, so a
                // digraph with cycles still has a leaf and a decision node.
                if (i != j && (!dag || i < j) && j != 0 && i != n - 1 && draw(generator)) {
                    links.emplace_back(i, j);
                    edges << i << "," << j << ";";
                }
        auto report = open("");
        CNetCache cache(catalogue, infDigraph(n, links));
        report->init(cache);
        const std::string expected = test_support::runPython(R"PY(
import sys, networkx as nx
n = int(sys.argv[2])
G = nx.DiGraph(); G.add_nodes_from(range(n))
for pair in filter(None, sys.argv[1].split(";")):
    a, b = pair.split(","); G.add_edge(int(a), int(b))
leaves = [v for v in G if G.out_degree(v) > 0 and G.in_degree(v) == 0]
ends = [v for v in G if G.in_degree(v) > 0 and G.out_degree(v) == 0]
L = [len(p) - 1 for s in leaves for t in ends for p in nx.all_simple_paths(G, s, t)]
print(len(L), sum(L), sum(x * x for x in L), min(L) if L else 0, max(L) if L else 0)
)PY",
                                                             {edges.str(), std::to_string(n)});
        std::istringstream values(expected);
        double count = 0, sum = 0, squares = 0, low = 0, high = 0;
        values >> count >> sum >> squares >> low >> high;
        EXPECT_EQ(report->chainStatistics.count, count) << n;
        EXPECT_EQ(report->chainStatistics.sum, sum) << n;
        EXPECT_EQ(report->chainStatistics.sumOfSquares, squares) << n;
        if (count > 0) {
            EXPECT_EQ(report->chainStatistics.min, low);
            EXPECT_EQ(report->chainStatistics.max, high);
        }
        EXPECT_GT(count, 0) << "the fixture should hold chains";
    }
}

// Forty diamonds in a row: 2^40 chains, each of 80 links, far more than
// could be listed; counted by length they are one entry of 80, 2^40 times.
TEST_F(InfluenceNetwork, ChainsOfADagAreCountedNotListed)
{
    const int diamonds = 40;
    std::vector<std::pair<int, int> > links;
    for (int k = 0; k < diamonds; ++k) {
        const int top = 3 * k;  // then its two sides, then the next top
        links.emplace_back(top, top + 1);
        links.emplace_back(top, top + 2);
        links.emplace_back(top + 1, top + 3);
        links.emplace_back(top + 2, top + 3);
    }
    auto report = open("");
    CNetCache cache(catalogue, infDigraph(3 * diamonds + 1, links));
    const std::string text = page(*report, cache);
    EXPECT_EQ(report->chainStatistics.count, std::ldexp(1.0, diamonds));
    EXPECT_EQ(report->chainStatistics.min, 2 * diamonds);
    EXPECT_EQ(report->chainStatistics.max, 2 * diamonds);
    EXPECT_FALSE(report->chainBudgetReached);
    std::string flat;
    for (const char c : text)
        if (c != ' ' && c != '\n') flat += c;
    for (const char* row : {"Minimum80", "Maximum80", "Average80", "Std.dev0"})
        EXPECT_NE(flat.find(row), std::string::npos) << row << "\n" << text;
}

// Leaf 0 sends to each of nodes 1..10, which send to one another and each to
// the decision 11. With j of the ten on it, a chain has j + 1 links, and there
// are 10!/(10-j)! of them; the partial chains of j + 1 links are those chains
// plus the 10!/(10-j-1)! paths that go on. Up to 7 links that makes
// 1 + 979400 partial chains, within the budget of a million; the 8th length
// (2419200 more) is left out, so the chains of 2..7 links are counted.
TEST_F(InfluenceNetwork, CyclicChainsStopAtTheBudgetWithTheShortestCounted)
{
    ASSERT_EQ(CReportInfluenceNet::CHAIN_BUDGET, 1000000u);
    const int k = 10;
    std::vector<std::pair<int, int> > links;
    for (int i = 1; i <= k; ++i) {
        links.emplace_back(0, i);
        links.emplace_back(i, k + 1);
        for (int j = 1; j <= k; ++j)
            if (i != j) links.emplace_back(i, j);
    }
    double chains = 0, sum = 0, squares = 0;
    double arrangements = 1;  // 10!/(10-j)!
    for (int j = 1; j <= 6; ++j) {
        arrangements *= k - j + 1;
        chains += arrangements;
        sum += arrangements * (j + 1);
        squares += arrangements * (j + 1) * (j + 1);
    }
    ASSERT_EQ(chains, 187300);
    auto report = open("");
    CNetCache cache(catalogue, infDigraph(k + 2, links));
    const std::string text = page(*report, cache);
    EXPECT_TRUE(report->chainBudgetReached);
    EXPECT_EQ(report->chainStatistics.count, chains);
    EXPECT_EQ(report->chainStatistics.sum, sum);
    EXPECT_EQ(report->chainStatistics.sumOfSquares, squares);
    EXPECT_EQ(report->chainStatistics.min, 2);
    EXPECT_EQ(report->chainStatistics.max, 7);
    const std::string note =
        "the statistics cover the 187300 shortest chains found";
    std::string joined;  // the paragraph breaks lines at 80 characters
    for (const char c : text) joined += c == '\n' ? ' ' : c;
    std::string squeezed;
    for (const char c : joined)
        if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
    EXPECT_NE(squeezed.find(note), std::string::npos) << text;
    EXPECT_NE(logText.str().find("stopped after building 1000000 partial chains: " + note), std::string::npos)
        << logText.str();
}

// A host's cancel ends the count in both forms; the page says so.
TEST_F(InfluenceNetwork, CancelledChainCountsAreDropped)
{
    class Cancelled : public velk::CProgress {
    public:
        Cancelled() : velk::CProgress(nullptr) {}
        bool isCancelled() override { return true; }
        void advance(const std::string&, int) override {}
    } cancelled;
    std::vector<std::pair<int, int> > clique;
    for (int i = 1; i <= 10; ++i) {
        clique.emplace_back(0, i);
        clique.emplace_back(i, 11);
        for (int j = 1; j <= 10; ++j)
            if (i != j) clique.emplace_back(i, j);
    }
    const std::vector<std::pair<int, int> > dag = {{0, 1}, {1, 3}, {0, 2}, {2, 3}};
    const std::vector<std::pair<int, int> >* graphs[] = {&dag, &clique};
    for (const auto* links : graphs) {
        auto report = open("");
        report->progressListener = &cancelled;
        CNetCache cache(catalogue, infDigraph(links == &dag ? 4 : 12, *links));
        const std::string text = page(*report, cache);
        EXPECT_TRUE(report->chainSearchCancelled);
        EXPECT_EQ(report->chainStatistics.count, 0);
        EXPECT_NE(text.find("The search for logic chains was cancelled."), std::string::npos) << text;
        EXPECT_EQ(text.find("Minimum"), std::string::npos) << text;
    }
}

}  // namespace
