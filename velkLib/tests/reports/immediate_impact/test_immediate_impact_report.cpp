// The immediate-impact report inside the library: its parameters, its own
// overall measures against NetworkX, the change analysis before and after
// removing an agent (NetworkX's density and fragmentation), the tables of
// the page, and the replication analysis.

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "kelvra/random_init.h"
#include "kelvra/string_utils.h"
#include "../framework/report_test_support.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/missing_links/velkreports_missing_links.h"
#include "velk/reports/immediate_impact/velkreports_immediate_impact.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

// Records the keys of the ranked before/after tables it prints.
class IirReport : public CReportImmediateImpact {
public:
    using CReportImmediateImpact::CReportImmediateImpact;
    using CReportRankedEntity::printRankedMeasure;
    // Keeps each key before handing the call on unchanged, so the page reads as it would without
    // the recorder. The using-declaration above keeps the base overloads of this name visible,
    // which an override alone would hide.
    void printRankedMeasure(const std::string& title, const std::string& description, bool first, bool descending,
                            const Network& firstNetwork, const Network& secondNetwork, const MeasureValue& firstValue,
                            const MeasureValue& secondValue, const MeasureKey& key, OutStream& stream) override
    {
        rankedKeys.push_back(key);
        CReportImmediateImpact::printRankedMeasure(title, description, first, descending, firstNetwork,
                                                   secondNetwork, firstValue, secondValue, key, stream);
    }
    // Keys in the order of printing, duplicates kept. Nothing here clears the list, so a second
    // page from the same report would add to the first one's keys.
    std::vector<MeasureKey> rankedKeys;
};

// Agents n0.. (the first named `first`) with the links in the directed graph
// "g"; `knowledge` knowledge nodes k0.. linked by "ak"; an optional second
// agent graph "h".
Network iirNetwork(int agents, const std::vector<std::pair<int, int> >& links, int knowledge = 0,
                   const std::vector<std::pair<int, int> >& knows = {}, bool second = false)
{
    std::vector<std::string> names;
    for (int i = 0; i < agents; ++i) names.push_back("n" + std::to_string(i));
    std::vector<std::pair<kvr::NodeSetID, std::vector<std::string> > > sets = {{nodeset("agent"), names}};
    std::vector<std::string> topics;
    for (int i = 0; i < knowledge; ++i) topics.push_back("k" + std::to_string(i));
    // The knowledge class is added only for a positive count: zero gives a network with no such
    // node class at all, not one with an empty class.
    if (knowledge > 0) sets.push_back({nodeset("knowledge", "knowledge"), topics});
    Network network = makeNetwork("net", sets);
    auto g = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "g"), agents, agents);
    // Self-links are ruled out in the agent graphs. The density is later held against NetworkX,
    // which divides by n * (n - 1) for a directed graph and so leaves out the diagonal.
    g->matrixProperties.diagonal = false;
    for (const auto& link : links) g->setEdge(link.first, link.second, 1);
    if (second) {
        auto h = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "h"), agents, agents);
        h->matrixProperties.diagonal = false;
        // The second graph holds the links turned round: 0 -> 1 in "g" becomes 1 -> 0 in "h". Both
        // have the same number of links but are not the same matrix.
        for (const auto& link : links) h->setEdge(link.second, link.first, 1);
    }
    if (knowledge > 0) {
        auto ak = network.addGraph(kvr::GraphID(nodeset("agent"), nodeset("knowledge", "knowledge"), "ak"), agents,
                                   knowledge);
        // The first number of a pair is the agent's row and the second the knowledge column, so
        // {6, 2} links n6 to k2.
        for (const auto& link : knows) ak->setEdge(link.first, link.second, 1);
    }
    return network;
}

// Whether the parts appear in the text in that order.
bool iirInOrder(const std::string& text, const std::vector<std::string>& parts)
{
    // The search goes on from the end of the last match, so parts can't overlap and a part given
    // twice must occur twice. Taking the earliest match each time is enough, since it leaves the
    // longest rest for the parts that follow. An empty list gives true.
    std::size_t at = 0;
    for (const std::string& part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos) return false;
        at += part.size();
    }
    return true;
}

// Writes the links as one argument for the Python scripts: {{0, 1}, {2, 3}} becomes "0,1;2,3;".
// The scripts drop the empty piece after the last semicolon, so no links gives an empty string and
// a graph without edges.
std::string iirEdges(const std::vector<std::pair<int, int> >& links)
{
    std::ostringstream text;
    for (const auto& link : links) text << link.first << "," << link.second << ";";
    return text.str();
}

// The tests go through open, which parses a report element into a report, then page, which runs it
// on a cache. After that they read the report's own members, such as the impacted cache and the
// replication statistics, as well as the text.
class ImmediateImpactReport : public ReportFixture {
protected:
    // Wraps the parameters in a report element with every measure turned on. Parameters the report
    // rejects make this call throw, before any network is involved; a node name the network lacks
    // shows up only in page.
    std::unique_ptr<IirReport> open(const std::string& parameters)
    {
        parseScript("<report id='immediateImpact' filename='" + out("iir") +
                        "'><formats><format>text</format></formats><parameters>" + parameters +
                        "</parameters></report>",
                    "", "<measures allMeasures='true'/>");
        auto report = std::make_unique<IirReport>(catalogue, *script);
        report->setReportId("immediateImpact");
        report->streamManager = &manager;
        // Run here and not left to page, so that a test can look at the parsed changes without a
        // network.
        report->parseParameters();
        return report;
    }
    // Runs init and then appendText on the same cache and returns the text from memory. It may be
    // called again on the same report with another cache, as the replication test does.
    std::string page(CReportImmediateImpact& report, CNetCache& cache)
    {
        report.init(cache);
        std::ostringstream buffer;
        OutStream stream(buffer);
        report.appendText(cache, stream);
        return buffer.str();
    }
    // The value of the key with that id (the first matching) on the cache.
    static bool iirValue(CReportImmediateImpact& report, CNetCache& cache, const std::string& id, double& value)
    {
        // The measure carries only an id, so keys for several graphs may match and the first is
        // used.
        std::vector<MeasureKey> keys;
        report.getMatchingKeys(cache, MeasureKey(velk::Measure(id)), keys);
        // The emptiness test comes first and short-circuits, so front() is never called on an
        // empty list. With no key the result is false and the value is left as the caller set it.
        return !keys.empty() && report.getRealValuedMeasure(cache, keys.front(), value);
    }
    // The replication statistics entry of the id on graph g, or of the
    // whole network.
    static const CRunningStatistics* iirStatistics(const CReportImmediateImpact& report, const std::string& id)
    {
        // The returned pointer refers to an entry inside the report, so it must not outlive the
        // report or be kept across another page call, which rebuilds the statistics.
        for (const auto& entry : report.replicationStatistics) {
            if (entry.first.id != id) continue;
            // A key without input graphs stands for the whole network and is accepted at once;
            // otherwise one of its graphs must be "g". This passes over entries of the same
            // measure on "ak".
            bool onG = entry.first.input.graphs.empty();
            for (const auto& graph : entry.first.input.graphs) onG = onG || graph.id == "g";
            if (onG) return &entry.second;
        }
        return nullptr;
    }
};

// First the rejected parameters with their exact messages, then a valid set that repeats entries
// on purpose to fix what a repetition does.
TEST_F(ImmediateImpactReport, Parameters)
{
    const struct {
        std::string parameters;
        std::string message;
    } cases[] = {
        {"<changeAnalysis><removeNode nodesetId='agent'/></changeAnalysis>",
         "No nodeset or name specified for the ego node"},
        {"<changeAnalysis><addNodes count='1'/></changeAnalysis>", "<addNodes> has no attribute: nodesetId"},
        {"<changeAnalysis><addNodes nodesetId='agent' count='-1'/></changeAnalysis>",
         "<addNodes> count must not be negative"},
    };
    for (const auto& c : cases) EXPECT_EQ(caught([&] { open(c.parameters); }), c.message) << c.parameters;

    // Three entries are repeated: node b, the edge creation for g, and the removal for agent. Node
    // ids collapse into a set, while for the other two the later entry replaces the earlier.
    auto report = open(
        "<changeAnalysis><addNodes nodesetId='agent' count='2'><addNode nodeId='b'/><addNode nodeId='a'/>"
        "<addNode nodeId='b'/><edgeCreate graphId='g' method='random' quantity='1'/>"
        "<edgeCreate graphId='g' method='HIGHEST_DEGREE' quantity='40' isQuantityPercent='yes'/></addNodes>"
        "<changeEdge graphId='g' sourceId='n0' targetId='n1'/></changeAnalysis>"
        "<replicationAnalysis numberOfReplications='3'><remove nodesetId='agent' numberOfNodes='1'/>"
        "<remove nodesetId='agent' numberOfNodes='2'/></replicationAnalysis>");
    // The sizes are asserted, not just expected, because the next lines index into the lists.
    ASSERT_EQ(report->addNodesChanges.size(), 1u);
    const auto& change = report->addNodesChanges[0];
    EXPECT_EQ(change.count, 2u);
    EXPECT_EQ(change.nodeIds, (std::set<std::string>{"a", "b"}));
    ASSERT_EQ(change.edgeCreation.size(), 1u);
    EXPECT_EQ(change.edgeCreation.at("g").method, velk::immediate_impact::HIGHEST_DEGREE);
    EXPECT_TRUE(change.edgeCreation.at("g").isQuantityPercent);
    // The parameters name no degree type, so this is the default.
    EXPECT_EQ(change.edgeCreation.at("g").degreeType, kvr::graphmeasures::DEGREE_TOTAL);
    ASSERT_EQ(report->edgeChanges.size(), 1u);
    // newValue was left out of the changeEdge element; a missing value reads as 0, which means
    // removing the link.
    EXPECT_EQ(report->edgeChanges[0].newValue, 0.0f);
    EXPECT_TRUE(report->replicationAnalysis);
    EXPECT_EQ(report->numberOfReplications, 3);
    ASSERT_EQ(report->replicationRemovals.size(), 1u);
    // The second count replaces the first for the same class: 2, not the sum 3.
    EXPECT_EQ(report->replicationRemovals.begin()->second, 2);

    // The change without a value removes the link and is listed so; the
    // added copies are a-1, a-2, b-1, b-2.
    CNetCache cache(catalogue, iirNetwork(4, {{0, 1}, {1, 2}, {2, 3}}));
    const std::string text = flatText(page(*report, cache));
    EXPECT_NE(text.find("Removed Link g n0 n1"), std::string::npos) << text;
    EXPECT_EQ(text.find("Added Link"), std::string::npos) << text;
    EXPECT_NE(text.find("Node IDs: a, b"), std::string::npos) << text;
    EXPECT_TRUE(iirInOrder(text, {"Link Quantity", "g Linked to nodes of highest", "40%"})) << text;
    const CNodeSet& agents = report->impactedCache.net().nodeSets.front();
    // The four agents of the network plus two copies of each of the two ids: 4 + 2 * 2 = 8.
    EXPECT_EQ(agents.nodeIds.size(), 8u);
    EXPECT_FALSE(report->impactedCache.net().graphs.front().isEdge(0, 1));
}

// The overall fragmentation of agents and knowledge summed into one graph,
// and the node total; NetworkX on the same links.
TEST_F(ImmediateImpactReport, OverallMeasures)
{
    // The two measures come from the report itself, so no analysis has to be asked for.
    auto report = open("");
    velk::Measure definition;
    ASSERT_TRUE(report->getVelkMeasure("overallFragmentation", definition));
    EXPECT_EQ(definition.firstName, "Overall");
    EXPECT_EQ(definition.lastName, "Fragmentation");
    EXPECT_TRUE(definition.outputLevel.graphLevel);
    EXPECT_EQ(definition.inputType, velk::Measure::overall);
    // The same definition object is passed again. The empty first name expected below also shows
    // that "Overall" from the previous call does not linger.
    ASSERT_TRUE(report->getVelkMeasure("overallNodeCount", definition));
    EXPECT_EQ(definition.firstName, "");
    EXPECT_EQ(definition.lastName, "Overall Node Count");
    EXPECT_TRUE(definition.outputLevel.graphLevel);

    // With knowledge as extra nodes, k0 joins the pairs 0-1 and 2-3 into a component of five; 4-5
    // and 6-k2 are pairs; n7, k1 and k3 stand alone. The ordered connected pairs are 20 + 2 + 2 =
    // 24 of 12 * 11 = 132, so the fragmentation is 1 - 24/132, about 0.818. Leaving out the
    // knowledge links would give another value.
    const std::vector<std::pair<int, int> > links = {{0, 1}, {2, 3}, {4, 5}};
    const std::vector<std::pair<int, int> > knows = {{1, 0}, {3, 0}, {6, 2}};
    CNetCache cache(catalogue, iirNetwork(8, links, 4, knows));
    double fragmentation = 0;
    double nodes = 0;
    ASSERT_TRUE(iirValue(*report, cache, "overallFragmentation", fragmentation));
    ASSERT_TRUE(iirValue(*report, cache, "overallNodeCount", nodes));
    // The reference graph is undirected and numbers the knowledge nodes after the eight agents, so
    // k0 is node 8. That is why the second list is shifted by 8.
    const std::string expected = test_support::runPython(R"PY(
import sys, networkx as nx
G = nx.Graph(); G.add_nodes_from(range(12))
for pair in filter(None, sys.argv[1].split(";")):
    a, b = pair.split(","); G.add_edge(int(a), int(b))
for pair in filter(None, sys.argv[2].split(";")):
    a, b = pair.split(","); G.add_edge(int(a), 8 + int(b))
n = G.number_of_nodes()
print(repr(1 - sum(len(c) * (len(c) - 1) for c in nx.connected_components(G)) / (n * (n - 1))))
)PY",
                                                        {iirEdges(links), iirEdges(knows)});
    EXPECT_NEAR(fragmentation, std::stod(expected), 1e-6);
    EXPECT_EQ(nodes, 12.0);
}

// Tells apart no parameters at all, which prints only the frame of the page, and an empty
// changeAnalysis element, whose mere presence turns the analysis on with nothing to change.
TEST_F(ImmediateImpactReport, NoAnalysisAndUnchangedNetwork)
{
    CNetCache cache(catalogue, iirNetwork(4, {{0, 1}, {1, 2}}));
    auto none = open("");
    const std::string bare = page(*none, cache);
    EXPECT_NE(bare.find("IMMEDIATE IMPACT REPORT"), std::string::npos) << bare;
    EXPECT_NE(bare.find("Produced by VELK"), std::string::npos) << bare;
    for (const char* part : {"What is the impact", "Network Level Measures", "Replication Analysis"})
        EXPECT_EQ(bare.find(part), std::string::npos) << part;

    auto report = open("<changeAnalysis/>");
    const std::string text = page(*report, cache);
    const Network& impacted = report->impactedCache.net();
    // The impacted network is a separate copy with its own id; the lines below check that links
    // and node ids came over intact.
    EXPECT_EQ(impacted.id, "net Impacted");
    ASSERT_EQ(impacted.graphs.size(), 1u);
    EXPECT_EQ(impacted.graphs.front().getEdgeValue(0, 1), 1.0f);
    EXPECT_EQ(impacted.nodeSets.front().nodeIds, cache.net().nodeSets.front().nodeIds);
    for (const char* part : {"The following nodes were removed:", "Nodes were added", "manual link modifications"})
        EXPECT_EQ(text.find(part), std::string::npos) << part;
    EXPECT_NE(text.find("Network Level Measures"), std::string::npos) << text;
    CReportRankedEntity::MeasureVec measures;
    // Asks the report for its own list of impact measures, so the loop follows whatever the
    // catalogue offers and needs no list kept by hand.
    report->getImpactMeasures(measures);
    int rows = 0;
    for (const velk::Measure& measure : measures) {
        std::vector<MeasureKey> keys;
        report->getMatchingKeys(cache, MeasureKey(measure), keys);
        for (const MeasureKey& key : keys) {
            double before = 0, after = 0;
            std::string change;
            // Keys that can't be computed on both networks are passed over and not counted as
            // rows.
            if (!report->computeImmediateImpact(cache, report->impactedCache, key, before, after, change)) continue;
            ++rows;
            EXPECT_TRUE(change == "+0%" || change == "N/A") << key.id << " " << change;
            EXPECT_NE(text.find(change), std::string::npos);
        }
    }
    // Without a minimum the loop would also pass if no measure could be computed at all.
    EXPECT_GE(rows, 4);
}

TEST_F(ImmediateImpactReport, RemovingAnAgentAgainstNetworkX)
{
    // Before: 6 links over 6 * 5 cells, density 0.2, and one weak component, fragmentation 0.
    // Without n2 and with the edits, three links remain over 5 * 4 cells, density 0.15. The
    // components {0, 1} and {3, 4, 5} then give 1 - (2 + 6)/20 = 0.6.
    const std::vector<std::pair<int, int> > links = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {5, 4}};
    CNetCache cache(catalogue, iirNetwork(6, links));
    // The edge changes are given as changed, removed, added, the reverse of the order the page
    // lists them in, so the check below proves grouping by kind. Setting n5 -> n4 to the 1 it
    // already has still counts as a changed value.
    auto report = open("<changeAnalysis><removeNode nodesetId='agent' id='n2'/>"
                       "<changeEdge graphId='g' sourceId='n5' targetId='n4' newValue='1'/>"
                       "<changeEdge graphId='g' sourceId='n0' targetId='n1' newValue='0'/>"
                       "<changeEdge graphId='g' sourceId='n1' targetId='n0' newValue='1'/></changeAnalysis>");
    const std::string text = page(*report, cache);
    const std::string flat = flatText(text);
    // The edge changes act on the network without n2: n0 -> n1 removed,
    // n1 -> n0 added, n5 -> n4 changed; listed added, removed, changed.
    const std::size_t added = flat.find("Added Link g n1 n0");
    const std::size_t removed = flat.find("Removed Link g n0 n1");
    const std::size_t changed = flat.find("Changed Value g n5 n4");
    // These must be assertions: npos is the largest size_t, so a missing text would otherwise
    // still satisfy the "less than" checks as a very late position.
    ASSERT_NE(added, std::string::npos) << flat;
    ASSERT_NE(removed, std::string::npos) << flat;
    ASSERT_NE(changed, std::string::npos) << flat;
    EXPECT_LT(added, removed);
    EXPECT_LT(removed, changed);
    EXPECT_TRUE(iirInOrder(flat, {"The following nodes were removed:", "Nodeset", "Node", "agent n2"})) << flat;

    // Removing node 2 in NetworkX keeps the other labels, so edge (0, 1) still means n0 -> n1
    // afterwards. Weak components are used since fragmentation ignores direction.
    const std::string reference = test_support::runPython(R"PY(
import sys, networkx as nx
def frag(H):
    n = H.number_of_nodes()
    return 1 - sum(len(c) * (len(c) - 1) for c in nx.weakly_connected_components(H)) / (n * (n - 1))
G = nx.DiGraph(); G.add_nodes_from(range(6))
for pair in filter(None, sys.argv[1].split(";")):
    a, b = pair.split(","); G.add_edge(int(a), int(b))
H = G.copy(); H.remove_node(2); H.remove_edge(0, 1); H.add_edge(1, 0)
print(repr(nx.density(G)), repr(nx.density(H)), repr(frag(G)), repr(frag(H)))
)PY",
                                                         {iirEdges(links)});
    std::istringstream values(reference);
    double densityBefore = 0, densityAfter = 0, fragBefore = 0, fragAfter = 0;
    // The order must match the script's print: both densities first, then both fragmentations.
    values >> densityBefore >> densityAfter >> fragBefore >> fragAfter;
    for (const auto& expected : {std::make_tuple("density", densityBefore, densityAfter),
                                 std::make_tuple("overallFragmentation", fragBefore, fragAfter)}) {
        std::vector<MeasureKey> keys;
        report->getMatchingKeys(cache, MeasureKey(velk::Measure(std::get<0>(expected))), keys);
        ASSERT_FALSE(keys.empty()) << std::get<0>(expected);
        double before = 0, after = 0;
        std::string change;
        // The key is found on the original network and serves for both caches; before comes from
        // the first cache and after from the second.
        ASSERT_TRUE(report->computeImmediateImpact(cache, report->impactedCache, keys.front(), before, after, change));
        EXPECT_NEAR(before, std::get<1>(expected), 1e-6) << std::get<0>(expected);
        EXPECT_NEAR(after, std::get<2>(expected), 1e-6) << std::get<0>(expected);
        EXPECT_EQ(change, velk::reports::getPercentChange(before, after, false));
        EXPECT_NE(text.find(change), std::string::npos) << change;
    }

    // A requested name the network lacks fails the page.
    auto missing = open("<changeAnalysis><removeNode nodesetId='agent' id='zz'/></changeAnalysis>");
    // The parameters themselves are well formed, so open succeeds; only page, which has the
    // network, can find the name missing.
    EXPECT_EQ(caught([&] { page(*missing, cache); }), "Nodeclass agent does not contain node with id = zz");
}

// Ranked before/after tables of square measures only on graphs the changes
// touch: g is changed, h is not.
TEST_F(ImmediateImpactReport, SquareMeasuresOnlyOnImpactedGraphs)
{
    // No knowledge, but the second agent graph "h", so there is an untouched square graph that
    // could wrongly get a table.
    CNetCache cache(catalogue, iirNetwork(4, {{0, 1}, {1, 2}, {2, 3}}, 0, {}, true));
    auto report = open("<changeAnalysis><changeEdge graphId='g' sourceId='n3' targetId='n0' newValue='1'/>"
                       "</changeAnalysis>");
    // A guard on the fixture: the test means something only while the catalogue counts this
    // measure as square.
    ASSERT_TRUE(catalogue.isSquareMeasure("totalDegreeCentrality"));
    // The text is dropped; the call is made for the keys that the override records while printing.
    page(*report, cache);
    // Keeps the loop below from passing on an empty list.
    ASSERT_FALSE(report->rankedKeys.empty());
    for (const MeasureKey& key : report->rankedKeys) {
        ASSERT_EQ(key.input.graphs.size(), 1u) << key.id;
        EXPECT_EQ(key.input.graphs.begin()->id, "g") << key.id;
    }
    // The capital G is deliberate: graph ids match whatever their case.
    EXPECT_TRUE(report->isImpactedGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "G")));
    EXPECT_FALSE(report->isImpactedGraph(kvr::GraphID(nodeset("agent"), nodeset("agent"), "h")));
}

TEST_F(ImmediateImpactReport, Replications)
{
    // A fixed seed makes the random removals the same in each run. The expected figures don't hang
    // on which agent is drawn, only on how many.
    CRandomInit::RandomReseed(91);
    const std::vector<std::pair<int, int> > links = {{0, 1}, {1, 2}, {3, 4}};
    const std::vector<std::pair<int, int> > knows = {{0, 0}, {4, 1}, {2, 2}};
    CNetCache cache(catalogue, iirNetwork(5, links, 3, knows));

    // No replication: the section with its parameter rows, no measure row.
    auto none = open("<replicationAnalysis numberOfReplications='0'><remove nodesetId='agent' numberOfNodes='1'/>"
                     "</replicationAnalysis>");
    const std::string empty = flatText(page(*none, cache));
    EXPECT_NE(empty.find("Replication Analysis"), std::string::npos) << empty;
    EXPECT_TRUE(iirInOrder(empty, {"Number of replicatio", "0", "Nodes removed", "agent 1", "Original Value"}))
        << empty;
    // With zero replications there is no entry at all, not entries with a count of 0, and the page
    // must not report that as a failure to compute.
    EXPECT_TRUE(none->replicationStatistics.empty());
    EXPECT_EQ(empty.find("Could not compute"), std::string::npos);

    // Every knowledge node removed: the averages are the values of the
    // network without knowledge (NetworkX); agents asked beyond their
    // number lose none.
    auto report = open("<replicationAnalysis numberOfReplications='4'><remove nodesetId='knowledge' "
                       "numberOfNodes='3'/><remove nodesetId='agent' numberOfNodes='9'/></replicationAnalysis>");
    // The 9 agents asked for exceed the 5 present, so the agents stay whole. Each replication
    // therefore sees the same network of 5 agents with 3 links: density 3/20 = 0.15, and
    // components of 3 and 2 give a fragmentation of 1 - 8/20 = 0.6.
    const std::string text = flatText(page(*report, cache));
    const std::string reference = test_support::runPython(R"PY(
import sys, networkx as nx
G = nx.DiGraph(); G.add_nodes_from(range(5))
for pair in filter(None, sys.argv[1].split(";")):
    a, b = pair.split(","); G.add_edge(int(a), int(b))
n = 5
print(repr(nx.density(G)), repr(1 - sum(len(c) * (len(c) - 1) for c in nx.weakly_connected_components(G)) / (n * (n - 1))))
)PY",
                                                         {iirEdges(links)});
    std::istringstream values(reference);
    double density = 0, fragmentation = 0;
    values >> density >> fragmentation;
    const CRunningStatistics* count = iirStatistics(*report, "overallNodeCount");
    const CRunningStatistics* frag = iirStatistics(*report, "overallFragmentation");
    const CRunningStatistics* dens = iirStatistics(*report, "density");
    // Asserted before the pointers are used, since a measure without an entry gives null.
    ASSERT_TRUE(count != nullptr && frag != nullptr && dens != nullptr) << text;
    // One sample for each of the four replications.
    EXPECT_EQ(count->count, 4.0);
    EXPECT_DOUBLE_EQ(count->mean(), 5.0);
    EXPECT_NEAR(frag->mean(), fragmentation, 1e-6);
    EXPECT_NEAR(dens->mean(), density, 1e-6);
    EXPECT_NE(text.find("Original Value Avg Replicated Value Percent Change"), std::string::npos) << text;
    // The original has 5 agents and 3 knowledge nodes: from 8 down to 5 is -3/8.
    EXPECT_TRUE(iirInOrder(text, {"Avg Replicated", "Overall Node Count", "-37.50%"})) << text;

    // Both analyses: the replication rows are there too. A second network
    // through the same report shows only its own replications.
    auto both = open("<changeAnalysis/><replicationAnalysis numberOfReplications='2'>"
                     "<remove nodesetId='agent' numberOfNodes='1'/></replicationAnalysis>");
    const std::string first = flatText(page(*both, cache));
    EXPECT_NE(first.find("Network Level Measures"), std::string::npos);
    // One agent of the 8 nodes is removed: -1/8.
    EXPECT_TRUE(iirInOrder(first, {"Avg Replicated", "Overall Node Count", "-12.50%"})) << first;
    CNetCache other(catalogue, iirNetwork(3, {{0, 1}}));
    // The second network has 3 agents and no knowledge, so each replication leaves 2 nodes, a
    // change of -1/3.
    const std::string second = flatText(page(*both, other));
    const CRunningStatistics* nodes = iirStatistics(*both, "overallNodeCount");
    ASSERT_NE(nodes, nullptr);
    // The count is 2 and not 4, and the mean is 2 with no trace of the first network's 7: the
    // statistics start afresh for each page.
    EXPECT_EQ(nodes->count, 2.0);
    EXPECT_DOUBLE_EQ(nodes->mean(), 2.0);
    EXPECT_TRUE(iirInOrder(second, {"Avg Replicated", "Overall Node Count", "-33.33%"})) << second;
}

// Both identifiers create their reports whatever their case.
TEST_F(ImmediateImpactReport, FactoryIdentifiersInAnyCase)
{
    // Called only to have a script parsed for the factory below; the report it returns is dropped
    // at once.
    open("");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    for (const char* id : {"immediateImpact", "IMMEDIATEIMPACT", "missinglinks", "MissingLinks"}) {
        std::unique_ptr<CReport> report(factory.create(id));
        ASSERT_NE(report, nullptr) << id;
        // The length tells the two apart in any case: "immediateImpact" has 15 letters,
        // "missingLinks" 12.
        const bool impact = std::string(id).size() == 15;
        // The name comes back in its one fixed spelling, not as it was typed in the request.
        EXPECT_EQ(report->getReportName(), impact ? "immediateImpact" : "missingLinks") << id;
        EXPECT_EQ(dynamic_cast<CReportMissingLinks*>(report.get()) != nullptr, !impact) << id;
        // Holds for all four ids because the missing-links report derives from this one; only the
        // cast above tells them apart.
        EXPECT_NE(dynamic_cast<CReportImmediateImpact*>(report.get()), nullptr) << id;
    }
}

}  // namespace
