// The sections around ranked tables: overall top scores and the recurring
// top-ranked bar chart, the measure-means test page, and the component
// analysis page. Scores, component counts and sizes are hand-worked from
// the fixtures below.

#include <gtest/gtest.h>

#include <functional>

#include "kelvra/netops/network_utils.h"
#include "kelvra/streams/out_html_stream.h"
#include "ranked_probe_support.h"
#include "test_support/html_checker.h"
#include "velk/attributes/component_analysis.h"
#include "velk/script/velk_script_loader.h"

namespace {

using namespace ranked_probe;
using Strings = std::vector<std::string>;

// A plain case-sensitive substring test. It says nothing about position or number of matches, so
// tests that care about order or counts use find() themselves.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Gives one measure per graph name, all with the same id and in the order given. The number of
// names is therefore the number of results the overall ranking can draw on.
CReportRankedEntity::MeasureVec onGraphs(const std::string& id, const std::vector<std::string>& graphs)
{
    CReportRankedEntity::MeasureVec measures;
    for (const std::string& graph : graphs) measures.push_back(velk::Measure(id, graphId(graph)));
    return measures;
}

// Adds nothing to RankedFixture; it gives these tests a suite name of their own.
class RankedSections : public RankedFixture {};

// A node's score is the percentage of measures in which its value lies in the first three groups
// of equal values. For 9 9 8 7 7 6 the groups are 9, 8 and 7, which covers nodes 0 to 4, so node 5
// with its 6 scores 0.
TEST_F(RankedSections, OverallTopScoresCountTheFirstThreeGroups)
{
    auto report = makeProbe();
    CNetCache cache(catalogue, network("net", 6, {"g"}));
    cacheNodes(cache, "totalDegreeCentrality", "g", {9, 9, 8, 7, 7, 6});
    CReport::Network::NodeSetsConstIterator nodes;
    std::vector<float> scores;
    // The return value is the number of measures that were counted, while the scores come back
    // through the last argument, one per node.
    EXPECT_EQ(report->getOverallTopScores(cache, onGraphs("totalDegreeCentrality", {"g"}), true, nodes, scores), 1);
    EXPECT_EQ(scores, (std::vector<float>{100, 100, 100, 100, 100, 0}));
    // From the bottom: 6, then 7 7, then 8.
    report->getOverallTopScores(cache, onGraphs("totalDegreeCentrality", {"g"}), false, nodes, scores);
    EXPECT_EQ(scores, (std::vector<float>{0, 0, 100, 100, 100, 100}));

    // Four results: node 0 always in the top three groups, node 5 in two.
    CNetCache four(catalogue, network("net", 6, {"g1", "g2", "g3", "g4"}));
    // Node 5 holds 8 here, and the groups 9, 8 and 1 take in every node. In g3 the groups are 9, 8
    // and 4, so it counts again. In g2 and g4 they are 9, 8 and 7, and its value 1 stays outside.
    cacheNodes(four, "totalDegreeCentrality", "g1", {9, 1, 1, 1, 1, 8});
    cacheNodes(four, "totalDegreeCentrality", "g2", {9, 8, 7, 6, 5, 1});
    cacheNodes(four, "totalDegreeCentrality", "g3", {9, 1, 2, 3, 4, 8});
    cacheNodes(four, "totalDegreeCentrality", "g4", {9, 8, 7, 6, 5, 1});
    EXPECT_EQ(report->getOverallTopScores(four, onGraphs("totalDegreeCentrality", {"g1", "g2", "g3", "g4"}), true,
                                          nodes, scores),
              4);
    EXPECT_FLOAT_EQ(scores[0], 100);
    // Two of the four results count for node 5: 100 * 2 / 4 = 50.
    EXPECT_FLOAT_EQ(scores[5], 50);
}

// All three calls write to one report, so the totals at the end show which of them drew something.
// They differ only in the number of measures, the direction and the extra label.
TEST_F(RankedSections, OverallChartNeedsThreeResults)
{
    auto report = makeProbe({"html"});
    report->open();
    CNetCache cache(catalogue, network("net", 10, {"g1", "g2", "g3"}));
    // Ten distinct values make ten groups of one node each, so the top three are exactly n0, n1
    // and n2. The same values go into each graph, which leaves only 100 and 0 as possible scores.
    std::vector<float> values{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    for (const char* graph : {"g1", "g2", "g3"}) cacheNodes(cache, "totalDegreeCentrality", graph, values);
    report->printOverallRankedBarChart(cache, true, onGraphs("totalDegreeCentrality", {"g1", "g2"}),
                                       report->htmlStream);
    report->printOverallRankedBarChart(cache, true, onGraphs("totalDegreeCentrality", {"g1", "g2", "g3"}),
                                       report->htmlStream);
    // This overload takes a label that ends up in the script's file name. Without one, as in the
    // call before, the name keeps an empty place between two hyphens, "probe-net--agent".
    report->printOverallRankedBarChart(cache, "low", false, onGraphs("totalDegreeCentrality", {"g1", "g2", "g3"}),
                                       report->htmlStream);
    // The report is closed and the stream manager cleared before any output file is read back; the
    // other page tests keep the same order.
    report->close();
    manager.clear();
    const std::string html = readFile(out("probe.html"));
    // Two charts: three measures from the top and from the bottom.
    int sections = 0;
    // Each search resumes one character after the last hit, so every occurrence is counted once
    // and the loop ends at npos.
    for (std::size_t at = html.find("Recurring Top Ranked Agent"); at != std::string::npos;
         at = html.find("Recurring Top Ranked Agent", at + 1))
        ++sections;
    EXPECT_EQ(sections, 2);
    EXPECT_TRUE(contains(html, "This chart shows the Agent that is repeatedly top-ranked"));
    EXPECT_TRUE(contains(html, "There are 10 nodes in the nodeset."));
    const std::string top = readFile(out("probe-net--agent-overall-top-ranked-barchart.js"));
    // Nodes with a score of 0 get no bar, so three of the ten nodes are listed. The trailing comma
    // adds no element to a JavaScript array.
    EXPECT_TRUE(contains(top, "labels:['n0','n1','n2',]")) << top;
    EXPECT_TRUE(contains(top, "label: 'Agent (net)'")) << top;
    EXPECT_TRUE(contains(top, "data : [100,100,100,]")) << top;
    EXPECT_TRUE(dir.exists("probe-net-low-agent-overall-bottom-ranked-barchart.js"));
    // Two measures: the first call drew nothing (only two charts' scripts).
    int scripts = 0;
    // Only .js files with "barchart" in their name count, so any other script in the directory
    // leaves the total alone.
    for (const auto& entry : fs::directory_iterator(dir.path))
        if (entry.path().extension() == ".js" && contains(entry.path().filename().string(), "barchart")) ++scripts;
    EXPECT_EQ(scripts, 2);
    EXPECT_EQ(test_support::htmlNestingErrors(out("probe.html")), "errors []");
}

// The page appears only if the test is enabled and has results. The first report checks each
// condition by itself; the second gets its results filled in by hand, with no test being run.
TEST_F(RankedSections, MeansTestPage)
{
    auto report = makeProbe({"html"});
    report->open();
    report->printMeasureMeansTestPage(report->htmlStream);  // disabled: nothing
    report->measureMeansTestEnabled = true;
    report->printMeasureMeansTestPage(report->htmlStream);  // nothing tested: nothing
    report->close();
    manager.clear();
    // Neither the page nor its entry on the main page may appear. An entry alone would lead to a
    // page that does not exist.
    EXPECT_FALSE(dir.exists("probe_measure-means-test.html"));
    EXPECT_FALSE(contains(readFile(out("probe.html")), "Measure Means Test"));

    // The first report is destroyed before the second is made, because both write to the same
    // probe.html.
    report.reset();
    auto second = makeProbe({"html"});
    second->open();
    second->measureMeansTestEnabled = true;
    auto& results = second->measureMeansTest.results;
    // Valid, with all three significance flags set: the page condenses this to the single answer
    // "Yes (99.5% confident)".
    CMeansTest::Result strong;
    strong.valid = true;
    strong.tValue = 4.5f;
    strong.significantAt[0] = strong.significantAt[1] = strong.significantAt[2] = true;
    // Valid but with the significance flags left at their defaults, which the page shows as "No".
    CMeansTest::Result weak;
    weak.valid = true;
    weak.tValue = 0.5f;
    // Left as constructed and so not valid. The page must say that the test could not be computed
    // instead of showing a t-value.
    CMeansTest::Result failed;
    results[MeasureKey(velk::Measure("totalDegreeCentrality", graphId("g")))] = strong;
    // This result is valid, so if the entry is skipped it is because of the measure's id and not
    // because of its result.
    results[MeasureKey(velk::Measure("aaUnknownMeasure", graphId("g")))] = weak;
    results[MeasureKey(velk::Measure("hubCentrality", graphId("g")))] = weak;
    // The input here is a node set instead of a graph, and it has a parameter as well. The page's
    // input text must then join two parts with a semicolon.
    MeasureKey withNodeSet(velk::Measure("eigenvectorCentrality", nodeset("agent")));
    withNodeSet.input.addParameter("x", "1");
    results[withNodeSet] = failed;
    second->printMeasureMeansTestPage(second->htmlStream);
    second->close();
    manager.clear();
    const std::string page = readFile(out("probe_measure-means-test.html"));
    EXPECT_TRUE(contains(page, "Measure Means Test"));
    EXPECT_TRUE(contains(page, "This section compares the measures of the two input meta-networks"));
    EXPECT_TRUE(contains(page, "Random Reassignment of links"));
    EXPECT_TRUE(contains(page, "100"));
    EXPECT_TRUE(contains(page, "Yes (99.5% confident)"));
    EXPECT_TRUE(contains(page, "Network(s): g"));
    EXPECT_TRUE(contains(page, "No"));
    EXPECT_TRUE(contains(page, "Input: all networks based on the nodeset(s) agent; Parameter(s): x = 1"));
    EXPECT_TRUE(contains(page, "T-test could not be computed."));
    // The unknown measure is passed over; the next one is still listed.
    EXPECT_FALSE(contains(page, "aaUnknownMeasure"));
    EXPECT_TRUE(contains(page, "Hub"));
    // With results present the main page also gets its entry for the section, the counterpart of
    // the check on the first report.
    const std::string main = readFile(out("probe.html"));
    EXPECT_TRUE(contains(main, "Measure Means Test - checks for statistically significant differences"));
}

// 12 agents: components {0..4} (a path), {5..8} (a path), isolates 9, 10, 11.
Network componentNetwork(const std::vector<std::vector<int> >& paths, int n, const std::string& graph = "g")
{
    // Each path of k nodes becomes one component of size k, and agents in no path stay isolates.
    // Path entries are node positions and must be below n.
    Network net = network("net", n, {graph});
    // A reference into net, so the links set below are part of the network that is returned.
    auto& g = *net.getGraph(graphId(graph), true);
    for (const auto& path : paths)
        for (std::size_t i = 1; i < path.size(); ++i) {
            // Each link is set in both directions, which keeps the matrix symmetric. The path 0 to
            // 4 has four links and thus eight entries.
            g.setEdge(path[i - 1], path[i], 1);
            g.setEdge(path[i], path[i - 1], 1);
        }
    return net;
}

// Asks for the component membership and nothing else. Tests that need components without the rest
// of the measures pass this script.
const char* kComponentRequest = "<measures><measure id='weakComponentMembers'/></measures>";

// The paths of 5 and 4 nodes and the three isolates give 1 + 1 + 3 = 5 components.
TEST_F(RankedSections, ComponentStatisticsBySize)
{
    auto report = makeProbe({"text"}, kComponentRequest);
    CNetCache cache(catalogue, componentNetwork({{0, 1, 2, 3, 4}, {5, 6, 7, 8}}, 12));
    // The 5 is the smallest size that is analysed. A component of exactly five nodes already
    // counts as large.
    velk::ComponentAnalysis analysis(*report, 5);
    const auto stats = analysis.computeComponentStats(cache, graphId("g"));
    EXPECT_EQ(stats.getTotalComponents(), 5u);
    // The index is the component size, from 0 up to one below the minimum: three components of
    // size 1 and one of size 4. Larger ones go into largeCount, and the total is the sum of both.
    EXPECT_EQ(stats.smallCounts, (std::vector<unsigned>{0, 3, 0, 0, 1}));
    EXPECT_EQ(stats.largeCount, 1u);
    std::ostringstream text;
    velk::utils::OutHtmlStream stream(text);
    analysis.printComponentStats(graphId("g"), stats, stream);
    for (const char* line : {"The total number of components is 5.", "Number of isolate components (size 1)",
                             "Number of components of size 4", "Number of components that are analyzed below is 1."})
        EXPECT_TRUE(contains(text.str(), line)) << line;

    // Without the request the cache does not compute the components.
    report.reset();
    auto unrequested = makeProbe({"text"}, "");
    velk::ComponentAnalysis none(*unrequested, 5);
    // An absent request is no error: the statistics come back with a total of 0 and nothing is
    // thrown.
    const auto zero = none.computeComponentStats(cache, graphId("g"));
    EXPECT_EQ(zero.getTotalComponents(), 0u);
}

TEST_F(RankedSections, ComponentsAreAnalysedLargestFirst)
{
    // Every value of the graph is recomputed on the components, the
    // component measures' companions included: the script asks for all.
    auto report = makeProbe({"text"});
    // The smaller component holds the lower node positions, so an order by position and an order
    // by size give different results.
    Network net = componentNetwork({{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9, 10, 11}}, 12);
    auto& nodes = *net.getNodeSet(nodeset("agent"), true);
    nodes.addAttributeVector<float>("weight", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    CNetCache cache(catalogue, net);
    // A measure of the whole graph, recomputed on each component.
    std::vector<INetCache::StorePosition> positions;
    // The measure must be in the cache of the whole network first, since the analysis is expected
    // to repeat it for each component.
    ASSERT_EQ(cache.getOrComputeMeasure(MeasureKey(velk::Measure("totalDegreeCentrality", graphId("g"))), positions),
              1);
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    velk::ComponentAnalysis analysis(*report, 5);
    // Set to true beforehand, so that a switch the analysis turned off and did not turn back on
    // would show up in the check after the call.
    report->printOverallChart = true;
    EXPECT_TRUE(analysis.printAnalysis(cache, graphId("g"), stream));
    EXPECT_TRUE(report->printOverallChart);
    const std::string out = text.str();
    // The probe records its table calls as text. Two equal entries mean one table for each of the
    // two components.
    EXPECT_EQ(std::count(report->calls.begin(), report->calls.end(), "table Centrality, Total Degree g first"), 2);
    EXPECT_NE(out.find("Component 1 (size 7)"), std::string::npos);
    EXPECT_LT(out.find("Component 1 (size 7)"), out.find("Component 2 (size 5)"));
    EXPECT_TRUE(contains(out, "Network Level Measures"));
    EXPECT_FALSE(contains(out, "There are no network level measures."));

    // A component's node set: its members with identifiers and attributes.
    kvr::graphalgs::Partition components;
    ASSERT_TRUE(analysis.computeComponents(cache, graphId("g"), components));
    CMutableNetCache component(catalogue);
    // Component numbers start at 1 and follow size, so number 2 is the path of five nodes that
    // begins with n0.
    ASSERT_TRUE(analysis.createComponentNetCache(cache, graphId("g"), components, 2, component));
    const CNodeSet& members = component.net().nodeSets.front();
    ASSERT_EQ(members.nodeIds.size(), 5u);
    EXPECT_EQ(std::string(members.nodeIds[0]), "n0");
    // The graph is cut down along with the node set: 5 rows are left of 12.
    EXPECT_EQ(component.net().graphs.front().rows(), 5);
    std::ostringstream dump;
    members.dump(dump);
    EXPECT_TRUE(contains(dump.str(), "weight")) << dump.str();
    // A partition of the wrong size.
    kvr::graphalgs::Partition wrong(std::vector<int>{1, 1});
    // Two entries cannot describe twelve nodes. The groups are still built, so the size check is
    // what refuses this partition.
    wrong.createGroups();
    EXPECT_EQ(caught([&] { analysis.createComponentNetCache(cache, graphId("g"), wrong, 1, component); }),
              "The number of nodes in the network differs from that in the partition.");
}

TEST_F(RankedSections, GraphLevelTableAndItsBounds)
{
    auto report = makeProbe({"text"}, kComponentRequest);
    velk::ComponentAnalysis analysis(*report, 5);
    CNetCache component(catalogue, network("c", 5, {"g"}));
    MeasureValue value;
    value.isGraphLevel = true;
    // With a scale of 0 the value is not divided, so the table must show 7.5 itself.
    value.graphLevel = 7.5f;
    value.graphLevelScale = 0;  // shown as it is
    component.cache(MeasureKey(velk::Measure("weakComponentCount", graphId("g"))), value);
    // The second argument is the number of components and the third the index of this one, counted
    // from 0. With one component, index 0 is accepted and index 1 is out of bounds.
    analysis.addGraphLevelMeasureValues(component, 1, 0);
    EXPECT_EQ(caught([&] { analysis.addGraphLevelMeasureValues(component, 1, 1); }), "Array out of bounds.");
    kvr::graphalgs::Partition partition(std::vector<int>(12, 1));
    // Nodes 0 to 4 stay in group 1. Node i from 5 on gets number 2 + i, so 7 to 13, each used
    // once. The groups are built only after the numbers are final.
    for (int i = 5; i < 12; ++i) partition.groupOf[static_cast<std::size_t>(i)] = 2 + i;
    partition.createGroups();
    std::ostringstream text;
    velk::utils::OutHtmlStream stream(text);
    analysis.printGraphLevelMeasureTable(partition, stream);
    EXPECT_TRUE(contains(text.str(), "Component (size 12)"));
    EXPECT_TRUE(contains(text.str(), "7.5"));
    EXPECT_TRUE(contains(text.str(), "Count, Weak Component"));
}

TEST_F(RankedSections, ChartSwitchIsBackAfterAThrowingComponent)
{
    auto report = makeProbe({"text"});
    // A report whose key-node tables fail.
    class Throwing : public RankedProbe {
    public:
        using RankedProbe::RankedProbe;
        void printRankedMeasure(const std::string&, const std::string&, bool, bool, CNetCache&, const MeasureValue&,
                                const MeasureKey&, OutStream&) override
        {
            throw kvr_exception("table failed");
        }
    };
    // Built directly and not through makeProbe, so the stream manager has to be set by hand.
    Throwing throwing(catalogue, *script);
    throwing.streamManager = &manager;
    // The path has exactly the minimum of five nodes. A smaller one would not be analysed, and the
    // throwing table would never be reached.
    CNetCache cache(catalogue, componentNetwork({{0, 1, 2, 3, 4}}, 6));
    std::vector<INetCache::StorePosition> positions;
    cache.getOrComputeMeasure(MeasureKey(velk::Measure("totalDegreeCentrality", graphId("g"))), positions);
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    velk::ComponentAnalysis analysis(throwing, 5);
    throwing.printOverallChart = true;
    // The exception must pass through printAnalysis with its message unchanged, and the chart
    // switch must still be restored on the way out.
    EXPECT_EQ(caught([&] { analysis.printAnalysis(cache, graphId("g"), stream); }), "table failed");
    EXPECT_TRUE(throwing.printOverallChart);
}

TEST_F(RankedSections, ComponentAnalysisPage)
{
    struct Case {
        std::string name;
        std::vector<std::string> graphs;
        bool requested;
        Strings pageTexts;
        Strings childPages;
    };
    // With one graph the analysis stands on the report's own page. With two, each graph that has
    // components to analyse gets a child page, and without a request there are none.
    const std::vector<Case> cases{
        {"one kept", {"g"}, true, {"Component Analysis", "Network G", "Component 1 (size 5)"}, {}},
        {"two kept", {"g", "h"}, true, {"Network g", "Network h"},
         {"probe_component-analysis-g.txt", "probe_component-analysis-h.txt"}},
        {"none requested", {"g", "h"}, false,
         {"Network g", "Network h", "The total number of components is 0.",
          "No components have the minimum size, and so none are analyzed."},
         {}},
    };
    for (const Case& c : cases) {
        auto report = makeProbe({"text"}, c.requested ? "<measures allMeasures='true'/>" : "");
        report->open();
        Network net = network("net", 6, c.graphs);
        for (const std::string& graph : c.graphs) {
            auto& g = *net.getGraph(graphId(graph), true);
            // A path over nodes 0 to 4 with links in one direction only. Weak components ignore
            // direction, so it is still one component of size 5, and node 5 is an isolate.
            for (int i = 1; i < 5; ++i) g.setEdge(i - 1, i, 1);
        }
        CNetCache cache(catalogue, net);
        report->printComponentAnalysis(cache, report->textStream);
        report->close();
        manager.clear();
        const std::string page = readFile(out("probe.txt"));
        for (const std::string& text : c.pageTexts) EXPECT_TRUE(contains(page, text)) << c.name << ": " << text;
        for (const std::string& child : c.childPages) {
            EXPECT_TRUE(dir.exists(child)) << c.name << ": " << child;
            EXPECT_TRUE(contains(readFile(out(child)), "Component 1 (size 5)")) << child;
        }
        // The directory is emptied between cases, so a child page of one case cannot satisfy or
        // disturb the next.
        fs::remove_all(dir.path);
        fs::create_directories(dir.path);
    }

    // Only bimodal graphs.
    auto report = makeProbe({"text"}, kComponentRequest);
    report->open();
    Network bimodal = network("net", 3, {});
    addSquare(bimodal, "people", 2, {});
    // A 3 by 2 graph from agents to people. Its rows and columns are different node sets, so the
    // network has nothing to split into components of one node set.
    bimodal.addGraph(kvr::GraphID(kvr::GraphType(nodeset("agent"), nodeset("people")), "ap"), 3, 2);
    CNetCache cache(catalogue, bimodal);
    report->printComponentAnalysis(cache, report->textStream);
    report->close();
    manager.clear();
    EXPECT_TRUE(contains(readFile(out("probe.txt")), "There are no unimodal networks in the meta-network."));
}

}  // namespace
