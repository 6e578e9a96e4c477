// Whole-process runs of the network-analysis ("networkLevel") and
// k-centrality reports through velk: single, comparison and multi-network
// forms, component counts against NetworkX, and the k-centrality series.
// Every HTML page written is checked for element nesting and local links.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/process_runner.h"
#include "test_support/python_runner.h"

namespace {

using namespace report_run;
namespace fs = std::filesystem;

// Counts matches that do not overlap, because each search resumes past the end of the last match:
// "aa" in "aaaa" gives 2, not 3. The part must not be empty, since the search moves on by its
// length.
int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Adds to ReportRun a lookup of pages by a piece of their name, so the tests need not spell out a
// child page's full file name.
class VelkRun : public ReportRun {
public:
    VelkRun() : ReportRun("velk_network_analysis") {}

    // Returns the first HTML name, in the order files() lists them, that holds the part anywhere
    // in it. An empty string means that no page matches; some tests rely on that as proof that a
    // page was not written, others assert against it before reading.
    std::string fileContaining(const std::string& part) const
    {
        // The extension test passes over files of other kinds whose names hold the same part.
        for (const std::string& name : files())
            if (contains(name, part) && fs::path(name).extension() == ".html") return name;
        return "";
    }
};

std::string report(const std::string& id, const std::string& parameters,
                   const std::string& formats = "<format>html</format><format>text</format>")
{
    return "<report id=\"" + id + "\" filename=\"na\"><formats>" + formats + "</formats>" + parameters + "</report>";
}

// Agents a..h; "g" has components of sizes 4, 2, 1, 1 (weakly), "ak" is
// bimodal.
const std::vector<std::pair<std::string, std::string> > kLinks = {
    {"a", "b"}, {"b", "c"}, {"d", "c"}, {"e", "f"}};

// Builds the XML of one meta-network over the same eight agents and two knowledge nodes whatever
// the links, so networks in one run differ only in the links of "g" and in whether "h" exists. An
// empty link list still gives a graph "g", one in which every agent is isolated.
std::string network(const std::string& id, const std::vector<std::pair<std::string, std::string> >& links = kLinks,
                    bool withH = true)
{
    std::vector<GraphSpec> graphs{{"g", "agent", "agent", links}, {"ak", "agent", "knowledge", {{"a", "k1"}}}};
    if (withH) graphs.push_back({"h", "agent", "agent", {{"a", "h"}}});
    return networkXml(id, {"a", "b", "c", "d", "e", "f", "g", "h"}, {"k1", "k2"}, graphs);
}

const char* const kMeasures =
    "<measures><measure id=\"density\"/><measure id=\"totalDegreeCentrality\"/>"
    "<measure id=\"weakComponentCount\"/><measure id=\"weakComponentMembers\"/><measure id=\"isolateCount\"/>"
    "</measures>";

// One graph in one network is reported on the main page, so the text output alone can be checked
// for headings and component counts.
TEST(NetworkAnalysisReport, SingleNetworkOneGraph)
{
    VelkRun run;
    run.network("net1.xml", network("net1"));
    ASSERT_EQ(run.velk({"net1"}, kMeasures,
                       report("networkLevel", "<parameters><measureParameters category=\"\" "
                                              "inputGraphQuantity=\"single_or_multiple\" inputGraphType=\"\"/>"
                                              "<createRankedNodeTables/><input><matrix id=\"g\"/></input></parameters>")),
              0)
        << run.console;
    const std::string text = run.read("na.txt");
    EXPECT_TRUE(contains(text, "NETWORK")) << text;
    EXPECT_TRUE(contains(text, "Measure Category Analysis: G")) << text;
    EXPECT_TRUE(contains(text, "Multi-network measures")) << text;
    // The selection line introduces links to child pages, as TwoGraphsGiveChildPages expects; with
    // a single graph there is nothing to choose from.
    EXPECT_FALSE(contains(text, "Select a network analysis below:"));

    // Component counts against NetworkX's weak components of "g".
    const std::string reference = test_support::runPython(
        "import networkx as nx\n"
        "g = nx.DiGraph(); g.add_nodes_from('abcdefgh')\n"
        "g.add_edges_from([('a','b'),('b','c'),('d','c'),('e','f')])\n"
        "s = [len(c) for c in nx.weakly_connected_components(g)]\n"
        "print(s.count(1), s.count(2), s.count(3), sum(1 for x in s if x >= 4))\n");
    // The script prints the number of components of size 1, 2, 3 and 4 or more, in the order of
    // the labels below. The links join a, b, c, d and e, f and leave g and h alone, so the line
    // reads 2 1 0 1.
    std::istringstream counts(reference);
    int expected[4];
    for (int& c : expected) counts >> c;
    const char* labels[] = {"Components of 1 node (isolates)", "Components of 2 nodes (dyad isolates)",
                            "Components of 3 nodes (triad isolates)", "Components of 4 or more nodes"};
    for (int i = 0; i < 4; ++i) {
        // A label longer than the text table's 30-character column is
        // written whole; its value follows it.
        const std::string label = labels[i];
        // The value is read from just after the label, and the stream extraction skips the padding
        // between them, so the check does not depend on column widths.
        const auto at = text.find(label);
        ASSERT_NE(at, std::string::npos) << labels[i] << "\n" << text;
        std::istringstream row(text.substr(at + label.size()));
        int value = -1;
        row >> value;
        EXPECT_EQ(value, expected[i]) << labels[i];
    }
    // The measure is requested in kMeasures, so its absence here is a property of the report and
    // not of the input.
    EXPECT_FALSE(contains(text, "Isolate Count")) << text;
    EXPECT_TRUE(contains(text, "Agent-Level Measures")) << text;
    EXPECT_TRUE(contains(text, "Std.Dev")) << text;
    run.checkPages();
}

// With two graphs in one network the main page only lists them, and each graph's tables move to a
// page named after the network and the graph.
TEST(NetworkAnalysisReport, TwoGraphsGiveChildPages)
{
    VelkRun run;
    run.network("net1.xml", network("net1"));
    // The report id is in capitals here and in mixed case in the other tests, so this run also
    // shows that its case does not matter.
    ASSERT_EQ(run.velk({"net1"}, kMeasures,
                       report("NETWORKLEVEL", "<parameters><input><matrix id=\"g\"/><matrix id=\"ak\"/></input>"
                                              "</parameters>",
                              "<format>html</format>")),
              0)
        << run.console;
    const std::string main = run.read("na.html");
    EXPECT_TRUE(contains(main, "Analysis of network G")) << main;
    EXPECT_TRUE(contains(main, "Analysis of network Ak")) << main;
    EXPECT_TRUE(contains(main, "Select a network analysis below:"));
    const std::string page = run.fileContaining("net1-network-analysis-g");
    ASSERT_FALSE(page.empty());
    EXPECT_TRUE(contains(run.read(page), "Measure Category Analysis: G"));
    // The bimodal graph gets a table per node set.
    const std::string bimodal = run.read(run.fileContaining("net1-network-analysis-ak"));
    EXPECT_TRUE(contains(bimodal, "Agent-Level Measures")) << bimodal;
    EXPECT_TRUE(contains(bimodal, "Knowledge-Level Measures")) << bimodal;
    run.checkPages();
}

// With two networks the report compares them, and a graph gets a page only if both networks have
// it.
TEST(NetworkAnalysisReport, Comparison)
{
    VelkRun run;
    // "g" is empty in the first network: its density changes from 0. "h"
    // exists in the first only.
    run.network("net1.xml", network("net1", {}, true));
    run.network("net2.xml", network("net2", kLinks, false));
    ASSERT_EQ(run.velk({"net1", "net2"}, kMeasures,
                       report("networkLevel",
                              "<parameters><measureMeansTest/><createRankedNodeTables/><input><matrix id=\"g\"/>"
                              "<matrix id=\"h\"/></input></parameters>")),
              0)
        << run.console;
    const std::string main = run.read("na.html");
    EXPECT_TRUE(contains(main, "Measure Means Test")) << main;
    const std::string g = run.read(run.fileContaining("network-analysis-g"));
    EXPECT_TRUE(contains(g, "%Difference")) << g;
    // With no links in net1 the starting density is 0, and a percentage change from 0 is
    // undefined, so a placeholder has to appear.
    EXPECT_TRUE(contains(g, "N/A")) << g;
    EXPECT_TRUE(contains(g, "net1")) << g;
    EXPECT_TRUE(contains(g, "net2")) << g;
    // Both the page and its entry on the main page must be missing, otherwise the list would offer
    // a graph that cannot be compared.
    EXPECT_TRUE(run.fileContaining("network-analysis-h").empty());
    EXPECT_FALSE(contains(main, "Analysis of network H"));
    run.checkPages();
}

// From three networks on, each graph gets a trend page beside its analysis page. The link count of
// "g" goes 4, 1, 4, so the series both falls and rises.
TEST(NetworkAnalysisReport, ThreeNetworksWithTrendPages)
{
    VelkRun run;
    run.network("net1.xml", network("net1"));
    run.network("net2.xml", network("net2", {{"a", "b"}}));
    run.network("net3.xml", network("net3", {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "e"}}));
    ASSERT_EQ(run.velk({"net1", "net2", "net3"}, kMeasures,
                       report("networkLevel", "<parameters><createNetworkPictures/><input><matrix id=\"g\"/></input>"
                                              "</parameters>",
                              "<format>html</format>")),
              0)
        << run.console;
    const std::string main = run.read("na.html");
    EXPECT_TRUE(contains(main, "Analysis of network G")) << main;
    EXPECT_TRUE(contains(main, "Trend Analysis of network G")) << main;
    // This part cannot match the trend page, whose name has "trend-" between "network-" and
    // "analysis-g".
    const std::string graph = run.read(run.fileContaining("network-analysis-g"));
    for (const char* id : {"net1", "net2", "net3", "Overall"}) EXPECT_TRUE(contains(graph, id)) << id;
    const auto even = graph.find("multi-even");
    const auto odd = graph.find("multi-odd");
    // Both positions must be known before they are compared: npos is the largest value, so a
    // missing odd row would otherwise pass as coming after the even one.
    ASSERT_NE(even, std::string::npos) << graph;
    ASSERT_NE(odd, std::string::npos);
    EXPECT_LT(even, odd);
    const std::string trend = run.read(run.fileContaining("network-trend-analysis-g"));
    EXPECT_TRUE(contains(trend, "Network-Level Trend Analysis")) << trend;
    EXPECT_TRUE(contains(trend, "Agent-Level Trend Analysis")) << trend;
    run.checkPages();
}

// The same parameters go through a single run and a pair, so any difference in the tables comes
// from the number of networks alone.
TEST(NetworkAnalysisReport, KeyNodeTablesWithoutNodeLevelMeasures)
{
    // Category "graph_level" turns the node-level tables off; the ranked
    // key-node tables stay in the comparison only.
    const std::string parameters =
        "<parameters><measureParameters category=\"graph_level\" inputGraphQuantity=\"\" inputGraphType=\"\"/>"
        "<createRankedNodeTables/><input><matrix id=\"g\"/></input></parameters>";
    VelkRun single;
    single.network("net1.xml", network("net1"));
    ASSERT_EQ(single.velk({"net1"}, kMeasures, report("networkLevel", parameters, "<format>text</format>")), 0)
        << single.console;
    const std::string one = single.read("na.txt");
    EXPECT_TRUE(contains(one, "Network-Level Measures")) << one;
    EXPECT_FALSE(contains(one, "Agent-Level Measures")) << one;
    // The trailing blank keeps words such as "Ranked" from matching.
    EXPECT_FALSE(contains(one, "Rank ")) << one;

    VelkRun pair;
    pair.network("net1.xml", network("net1"));
    pair.network("net2.xml", network("net2", {{"a", "b"}}));
    ASSERT_EQ(pair.velk({"net1", "net2"}, kMeasures, report("networkLevel", parameters, "<format>text</format>")), 0)
        << pair.console;
    const std::string two = pair.read("na.txt");
    EXPECT_FALSE(contains(two, "Agent-Level Measures")) << two;
    EXPECT_TRUE(contains(two, "Rank ")) << two;
}

// Each network gets a report of its own, all written one after another into the same na.html and
// na.txt. The radii are given as 2, 1 to show that the output puts them in ascending order.
TEST(KCentralityReport, ThreeNetworksGiveThreeReports)
{
    VelkRun run;
    run.network("net1.xml", network("net1"));
    run.network("net2.xml", network("net2", {{"a", "b"}}));
    run.network("net3.xml", network("net3", {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "e"}}));
    ASSERT_EQ(run.velk({"net1", "net2", "net3"}, "<measures><measure id=\"closenessCentrality\"/></measures>",
                       report("k-centrality", "<parameters><input><matrix id=\"g\"/></input>"
                                              "<radiusValues><radius value=\"2\"/><radius value=\"1\"/>"
                                              "</radiusValues></parameters>")),
              0)
        << run.console;
    // The first two reports are inline; the third, with more than two
    // networks recorded, puts its graph on a page of its own.
    const std::string html = run.read("na.html");
    // Only the reports of net1 and net2 have their heading in the main page; the third one's is
    // looked for on its child page below.
    EXPECT_EQ(occurrences(html, "K-Centrality Analysis: G"), 2) << html;
    EXPECT_TRUE(run.fileContaining("net1-network-analysis-g").empty());
    EXPECT_TRUE(run.fileContaining("net2-network-analysis-g").empty());
    const std::string third = run.fileContaining("net3-network-analysis-g");
    ASSERT_FALSE(third.empty());
    EXPECT_TRUE(contains(run.read(third), "K-Centrality Analysis: G"));
    EXPECT_TRUE(run.fileContaining("network-analysis-ak").empty());
    const std::string text = run.read("na.txt");
    // The footer closes each report, so three of them show that all three were finished, even
    // though the third has its graph elsewhere.
    EXPECT_EQ(occurrences(text, "Produced by VELK"), 3) << text;
    // Nothing follows the third report's footer.
    const std::string tail = text.substr(text.find('\n', text.rfind("Produced by VELK")));
    // The tail starts at the end of the last footer's line, so only blanks and line ends may be
    // left in it.
    EXPECT_EQ(tail.find_first_not_of(" \r\n"), std::string::npos) << tail;
    EXPECT_EQ(occurrences(html, "Produced by VELK"), 3);
    const std::string htmlTail = html.substr(html.rfind("Produced by VELK"));
    // The HTML must still close its elements after the footer, so this tail cannot be blank;
    // instead it must hold no further list of links and no new heading.
    EXPECT_FALSE(contains(htmlTail, "Select a network analysis below:"));
    EXPECT_FALSE(contains(htmlTail, "<h1")) << htmlTail;
    // These searches find the first occurrence of each label, so the order checked is that of the
    // first report: the baseline, then the radii from small to large.
    const auto base = text.find("Baseline");
    ASSERT_NE(base, std::string::npos) << text;
    EXPECT_LT(base, text.find("K = 1"));
    EXPECT_LT(text.find("K = 1"), text.find("K = 2"));
    run.checkPages();
}

}  // namespace
