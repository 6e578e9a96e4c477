// The what-if changes of the immediate-impact report on small meta-networks
// built here: link-rule keywords, removals, added nodes with their link
// rules (hand-worked degree orders, and NetworkX's degree orders on random
// graphs) and single edge changes.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/random_init.h"
#include "test_support/python_runner.h"
#include "velk/reports/immediate_impact/immediate_impact.h"

namespace {

namespace iic = velk::immediate_impact;
using IicNet = iic::Net;

// The id is lowercased before it becomes part of the key, so node sets built here match lookups
// whatever the case of the argument.
kvr::NodeSetID iicSet(const std::string& id, const std::string& type = "agent")
{
    // The type argument defaults to "agent", so a knowledge set has to pass its own type, as
    // iicNetwork does.
    return kvr::NodeSetID(kvr::NodeSetType(type), kvr::string_lowercase(id));
}

// Agents n0.. with the links in the directed graph "g" (no self-loops);
// with `knowledge` > 0 also knowledge k0.. and an empty agent x knowledge
// graph "ak".
IicNet iicNetwork(int agents, const std::vector<std::pair<int, int> >& links, int knowledge = 0,
                  bool undirected = false)
{
    IicNet network;
    network.id = "net";
    CNodeSet a(iicSet("agent"), agents);
    for (int i = 0; i < agents; ++i) a.setNodeId(i, "n" + std::to_string(i));
    network.addNodeSet(a);
    auto g = network.addGraph(kvr::GraphID(iicSet("agent"), iicSet("agent"), "g"), agents, agents);
    // Switches off the diagonal, in line with the links passed in, none of which joins a node to
    // itself.
    g->matrixProperties.diagonal = false;
    g->matrixProperties.symmetric = undirected;
    for (const auto& link : links) {
        g->setEdge(link.first, link.second, 1);
        // The mirrored cell is written here as well, so an undirected network has two stored cells
        // per link: {0, 1} gives (0,1) and (1,0).
        if (undirected) g->setEdge(link.second, link.first, 1);
    }
    // With `knowledge` left at 0 the network has neither the knowledge set nor "ak", so only tests
    // that pass a positive count may look that graph up.
    if (knowledge > 0) {
        CNodeSet k(iicSet("knowledge", "knowledge"), knowledge);
        for (int i = 0; i < knowledge; ++i) k.setNodeId(i, "k" + std::to_string(i));
        network.addNodeSet(k);
        network.addGraph(kvr::GraphID(iicSet("agent"), iicSet("knowledge", "knowledge"), "ak"), agents, knowledge);
    }
    return network;
}

// The graph must exist in the network: the lookup result is dereferenced at once. Callers keep the
// network alive while they use the reference.
const IicNet::Graph& iicGraph(const IicNet& network, const std::string& id)
{
    return *network.getGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), id), true);
}

// Collects the (row, column) pairs of the stored links and drops their values. The set sorts by
// row and then column, so comparisons don't depend on the order in which the graph yields its
// edges.
std::set<std::pair<int, int> > iicCells(const IicNet::Graph& graph)
{
    std::set<std::pair<int, int> > cells;
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it) cells.emplace(r, it.alter());
    return cells;
}

// One change adding `names` (count copies) to `nodeset` with one rule on `graph`.
IicNet iicAdd(const IicNet& input, const std::string& nodeset, const std::set<std::string>& names, unsigned count,
              const std::string& graph, iic::CreateEdgeInfo rule, std::vector<iic::AddNodeResult>* results = nullptr)
{
    iic::AddNodesChange change;
    change.nodesetId = nodeset;
    change.nodeIds = names;
    change.count = count;
    change.edgeCreation[graph] = rule;
    std::vector<iic::AddNodeResult> added;
    iic::EdgeChangeResults edges;
    IicNet impacted;
    // Removals and edge changes are empty here, so a difference from the input comes from the
    // added nodes alone. The edge results are discarded, and the node results go to a local vector
    // unless the caller passes one.
    iic::computeImmediateImpactNetwork(input, {}, {change}, results != nullptr ? *results : added, {}, edges, impacted);
    return impacted;
}

// `quantity` is a number of links, or a percentage when `percent` is set; QuantityClamping works
// through both readings.
iic::CreateEdgeInfo iicRule(iic::CreateEdgeMethod method, int quantity, bool percent = false)
{
    iic::CreateEdgeInfo rule;
    rule.method = method;
    rule.quantity = quantity;
    rule.isQuantityPercent = percent;
    return rule;
}

TEST(ImmediateImpactChanges, MethodKeywordsAndTexts)
{
    // Keywords match in any mix of case, and an empty or unknown keyword falls back to MANUAL
    // instead of failing.
    const std::pair<const char*, iic::CreateEdgeMethod> keywords[] = {
        {"Random", iic::RANDOM}, {"LOWEST_DEGREE", iic::LOWEST_DEGREE}, {"", iic::MANUAL}, {"foo", iic::MANUAL}};
    for (const auto& entry : keywords) EXPECT_EQ(iic::parseEdgeMethod(entry.first), entry.second) << entry.first;
    EXPECT_EQ(iic::toString(iic::MANUAL), "Manually created");
    EXPECT_EQ(iic::toString(iic::RANDOM), "Randomly created to other nodes");
    EXPECT_EQ(iic::toString(iic::LOWEST_DEGREE), "Linked to nodes of lowest degree");
    EXPECT_EQ(iic::toString(iic::HIGHEST_DEGREE), "Linked to nodes of highest degree");
    // A value outside the enumerators gives an empty text.
    EXPECT_EQ(iic::toString(static_cast<iic::CreateEdgeMethod>(9)), "");
}

TEST(ImmediateImpactChanges, RemovalsAndRepeatedIdentifiers)
{
    // A chain n0 -> n1 -> n2 -> n3, so removing n1 takes two of the three links with it and leaves
    // only n2 -> n3.
    const IicNet input = iicNetwork(4, {{0, 1}, {1, 2}, {2, 3}});
    iic::RemovalMap removals;
    // "N1" has to find n1 despite its case, while "nobody" matches no node and must add no index.
    removals[iicSet("agent")] = {"N1", "nobody"};
    removals[iicSet("ghosts")] = {"n0"};
    iic::IsolationIndexMap indices;
    iic::computeIsolationNodeIndexMap(input, removals, indices);
    ASSERT_EQ(indices.size(), 1u);  // the missing node set is dropped
    EXPECT_EQ(indices.begin()->second, std::vector<int>{1});

    std::vector<iic::AddNodeResult> results;
    iic::EdgeChangeResults edges;
    IicNet impacted;
    iic::AddNodesChange again;
    // The upper-case set name must still resolve to the existing agent set.
    again.nodesetId = "AGENT";
    again.nodeIds = {"n3", "z"};
    again.count = 1;
    again.edgeCreation["g"] = iicRule(iic::HIGHEST_DEGREE, 1);
    // The removals go in by name; the index map computed above is checked separately and isn't
    // passed on.
    iic::computeImmediateImpactNetwork(input, removals, {again}, results, {}, edges, impacted);
    EXPECT_EQ(impacted.id, "net Impacted");
    // The agent set is at the front because iicNetwork adds it first.
    const CNodeSet& agents = impacted.nodeSets.front();
    const std::vector<kvr::string_lowercase> expected = {"n0", "n2", "n3", "z"};
    // Survivors keep their relative order and close the gap left by n1, and the new node goes to
    // the end.
    EXPECT_EQ(agents.nodeIds, expected);
    // n3 is already there: no result and no link for it; z gets one link.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].nodeId, "z");
    // One surviving link, n2 -> n3, plus two cells for z, because its single link is made in both
    // directions.
    EXPECT_EQ(iicCells(iicGraph(impacted, "g")).size(), 1u + 2u);
}

TEST(ImmediateImpactChanges, CopiesPerName)
{
    const IicNet input = iicNetwork(2, {{0, 1}});
    const struct {
        unsigned count;
        std::vector<std::string> added;
    } cases[] = {{3, {"x-1", "x-2", "x-3"}}, {1, {"x"}}, {0, {}}};
    for (const auto& c : cases) {
        std::vector<iic::AddNodeResult> results;
        const IicNet impacted = iicAdd(input, "agent", {"x"}, c.count, "g", iicRule(iic::MANUAL, 1), &results);
        std::vector<std::string> names;
        for (const auto& r : results) names.push_back(r.nodeId);
        // Compares vectors, so the order of the results matters as well as the names.
        EXPECT_EQ(names, c.added) << c.count;
        EXPECT_EQ(impacted.nodeSets.front().nodeIds.size(), 2u + c.added.size());
        // Manual rules make no link.
        EXPECT_EQ(iicCells(iicGraph(impacted, "g")).size(), 1u) << c.count;
    }
}

// A knowledge node links to agents (rows) of "ak"; three agents, or none.
TEST(ImmediateImpactChanges, QuantityClamping)
{
    // A quantity below one link is raised to one: 0 gives 1, and 10 percent of 3 agents is 0.3,
    // which also gives 1. A quantity above the agent count is cut to it, so 5 gives 3. A negative
    // quantity links to all agents, and with no agents there is nothing to link.
    const struct {
        int agents;
        int quantity;
        bool percent;
        std::size_t links;
    } cases[] = {{3, 0, false, 1}, {3, 1, false, 1}, {3, 10, true, 1},  {3, 2, false, 2},
                 {3, 5, false, 3}, {3, -2, false, 3}, {3, 100, true, 3}, {0, 2, false, 0}};
    for (const auto& c : cases) {
        // Two knowledge nodes take columns 0 and 1, which puts the added one in column 2.
        const IicNet input = iicNetwork(c.agents, {}, 2);
        const IicNet impacted =
            iicAdd(input, "knowledge", {"new"}, 1, "ak", iicRule(iic::HIGHEST_DEGREE, c.quantity, c.percent));
        const auto cells = iicCells(iicGraph(impacted, "ak"));
        EXPECT_EQ(cells.size(), c.links) << c.agents << " " << c.quantity << " " << c.percent;
        for (const auto& cell : cells) EXPECT_EQ(cell.second, 2);  // the new column
    }
}

// Total degrees 4, 1, 3, 0, 2 (worked by hand from the five links).
TEST(ImmediateImpactChanges, DegreeRules)
{
    // For example, n0 has three outgoing links and one incoming, total 4, while n3 has none. The
    // totals add up to 10, twice the five links.
    const IicNet input = iicNetwork(5, {{0, 1}, {0, 2}, {2, 0}, {0, 4}, {2, 4}});
    const struct {
        iic::CreateEdgeMethod method;
        // Listed by index, not by degree: the lowest two are n3 (0) and then n1 (1), but the
        // sorted cells yield them as 1, 3.
        std::vector<int> linked;
    } cases[] = {{iic::LOWEST_DEGREE, {1, 3}}, {iic::HIGHEST_DEGREE, {0, 2}}};
    for (const auto& c : cases) {
        const IicNet impacted = iicAdd(input, "agent", {"a", "b"}, 1, "g", iicRule(c.method, 2));
        const auto cells = iicCells(iicGraph(impacted, "g"));
        // "a" and "b" follow the five existing agents, so they get indices 5 and 6.
        for (const int added : {5, 6}) {
            std::vector<int> out;
            std::vector<int> in;
            for (const auto& cell : cells) {
                if (cell.first == added) out.push_back(cell.second);
                if (cell.second == added) in.push_back(cell.first);
            }
            // Degree type 5: both directions, never to the other added node.
            EXPECT_EQ(out, c.linked) << c.method << " " << added;
            EXPECT_EQ(in, c.linked) << c.method << " " << added;
        }
        // The five original links stay, and two new nodes with two links each in both directions
        // add 2 * 2 * 2 = 8 cells.
        EXPECT_EQ(cells.size(), 5u + 8u);
    }
    // In-degree kinds link into the new node, out-degree kinds out of it; an
    // undirected graph gets both cells.
    IicNet impacted = input;
    impacted.nodeSets.front().append(kvr::string_lowercase("y"));
    IicNet::Graph& g = *impacted.graphs.begin();
    // Appending to the node set doesn't resize this separately held matrix, so it is grown to six
    // rows and columns before index 5 is used.
    g.resizeAndKeepData(6, 6);
    iic::addEdge(g, kvr::graphmeasures::DEGREE_IN, 5, 3, false);
    iic::addEdge(g, kvr::graphmeasures::DEGREE_OUT, 5, 1, false);
    // Kind 0 is neither of the two kinds above and must leave both cells between 5 and 4 empty.
    iic::addEdge(g, static_cast<kvr::graphmeasures::EDegreeType>(0), 5, 4, false);
    EXPECT_TRUE(g.isEdge(3, 5));
    EXPECT_FALSE(g.isEdge(5, 3));
    EXPECT_TRUE(g.isEdge(5, 1));
    EXPECT_FALSE(g.isEdge(1, 5));
    EXPECT_FALSE(g.isEdge(5, 4) || g.isEdge(4, 5));
}

// Degree orders against NetworkX: decreasing degree, ties by lower index.
TEST(ImmediateImpactChanges, DegreeOrdersMatchNetworkX)
{
    // The generator has a fixed seed and lives outside the loop, so the rounds continue one
    // sequence instead of repeating the same graph.
    std::mt19937 generator(917);
    // Of the 14 * 13 = 182 possible links about 33 are drawn, few enough for equal degrees to be
    // common and the tie rule to be exercised.
    std::bernoulli_distribution draw(0.18);
    for (int round = 0; round < 3; ++round) {
        const int n = 14;
        std::vector<std::pair<int, int> > links;
        std::ostringstream edges;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (i != j && draw(generator)) {
                    // Each link is recorded twice, for our network and as "i,j;" text for the
                    // script, so both sides work on the same graph.
                    links.emplace_back(i, j);
                    edges << i << "," << j << ";";
                }
        const IicNet network = iicNetwork(n, links);
        iic::GraphDegreeStats stats;
        stats.compute(iicGraph(network, "g"), false);
        // The script adds all n nodes before the edges, so nodes without links still appear in its
        // orders. It prints one line per order: out, in, total.
        const std::string reference = test_support::runPython(R"PY(
import sys, networkx as nx
n = int(sys.argv[2])
G = nx.DiGraph(); G.add_nodes_from(range(n))
for pair in filter(None, sys.argv[1].split(";")):
    a, b = pair.split(","); G.add_edge(int(a), int(b))
for deg in (G.out_degree, G.in_degree, G.degree):
    print(" ".join(str(v) for v in sorted(range(n), key=lambda v: (-deg(v), v))))
)PY",
                                                             {edges.str(), std::to_string(n)});
        std::istringstream lines(reference);
        // This sequence must match the one in the script, since lines are paired with orders only
        // by position.
        for (const std::vector<int>* order : {&stats.outDegreeOrder, &stats.inDegreeOrder, &stats.totalDegreeOrder}) {
            std::string line;
            // If the script prints too few lines, `line` stays empty and the comparison below
            // fails.
            std::getline(lines, line);
            std::ostringstream mine;
            for (std::size_t i = 0; i < order->size(); ++i) mine << (i ? " " : "") << (*order)[i];
            EXPECT_EQ(mine.str(), line) << edges.str();
        }
    }
}

TEST(ImmediateImpactChanges, EdgeChanges)
{
    const IicNet input = iicNetwork(3, {{0, 1}, {1, 2}});
    // The changes go in as one batch, and those naming a missing node or graph must be skipped
    // without stopping the others.
    const std::vector<iic::EdgeChange> changes = {
        {"g", "n2", "n0", 0.0f},  // no link: nothing
        {"g", "n0", "n1", 0.0f},  // removed
        {"g", "n1", "n2", 1.0f},  // its own value: changed
        {"g", "n0", "n2", 3.0f},  // added
        {"g", "n0", "zz", 2.0f},  // missing node: nothing
        {"nope", "n0", "n1", 2.0f},
    };
    std::vector<iic::AddNodeResult> results;
    iic::EdgeChangeResults done;
    IicNet impacted;
    iic::computeImmediateImpactNetwork(input, {}, {}, results, changes, done, impacted);
    ASSERT_EQ(done.removedEdges.size(), 1u);
    EXPECT_EQ(done.removedEdges[0].targetId, "n1");
    ASSERT_EQ(done.changedEdges.size(), 1u);
    EXPECT_EQ(done.changedEdges[0].sourceId, "n1");
    ASSERT_EQ(done.addedEdges.size(), 1u);
    EXPECT_EQ(done.addedEdges[0].newValue, 3.0f);
    // n0 -> n1 is gone, n1 -> n2 stays and n0 -> n2 is new.
    const std::set<std::pair<int, int> > expected = {{1, 2}, {0, 2}};
    EXPECT_EQ(iicCells(iicGraph(impacted, "g")), expected);
    EXPECT_EQ(iicGraph(impacted, "g").getEdgeValue(0, 2), 3.0f);

    // Undirected: both cells follow, each change recorded once.
    const IicNet undirected = iicNetwork(3, {{0, 1}}, 0, true);
    // `done` and `impacted` still hold the directed results. The sizes of 1 below therefore also
    // show that the call starts its results afresh; appending would give 2.
    iic::computeImmediateImpactNetwork(undirected, {}, {}, results,
                                       {{"g", "n1", "n0", 0.0f}, {"g", "n2", "n1", 4.0f}}, done, impacted);
    EXPECT_EQ(done.removedEdges.size(), 1u);
    EXPECT_EQ(done.addedEdges.size(), 1u);
    const std::set<std::pair<int, int> > mirrored = {{1, 2}, {2, 1}};
    EXPECT_EQ(iicCells(iicGraph(impacted, "g")), mirrored);
    // The change was given as n2 -> n1, so reading (1, 2) checks that the mirrored cell carries
    // the value too.
    EXPECT_EQ(iicGraph(impacted, "g").getEdgeValue(1, 2), 4.0f);
}

}  // namespace
