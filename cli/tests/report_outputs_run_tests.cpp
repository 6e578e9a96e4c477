// Whole-process runs through velk of what reports write beside their main
// page: the all-measures pages of a series of four networks, node titles
// from the input file on the pages, and chart and CSV files of two networks
// that must not replace each other. With VELK_REPORT_OUTPUTS_RUN_PAGES_DIR
// set (the CTest step report_outputs_run_pages_write) every run is kept in a
// sub-folder for the headless-Chromium step.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/python_runner.h"

namespace {

using namespace report_run;
namespace fs = std::filesystem;

const char* const kOutputsPagesVariable = "VELK_REPORT_OUTPUTS_RUN_PAGES_DIR";

// Agents a..d; "g" holds the one link given, "ak" links a to k1.
std::string seriesNetwork(const std::string& id, const std::pair<std::string, std::string>& link)
{
    return networkXml(id, {"a", "b", "c", "d"}, {"k1", "k2"},
                      {{"g", "agent", "agent", {link}}, {"ak", "agent", "knowledge", {{"a", "k1"}}}});
}

// The cells of the first table row whose first cell is `label`.
std::vector<std::string> rowCells(const std::string& html, const std::string& label)
{
    const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    const std::regex cell("<t[dh][^>]*>([\\s\\S]*?)</t[dh]>");
    for (std::sregex_iterator r(html.begin(), html.end(), row), end; r != end; ++r) {
        const std::string content = (*r)[1];
        std::vector<std::string> cells;
        for (std::sregex_iterator c(content.begin(), content.end(), cell); c != end; ++c) {
            std::string text = std::regex_replace(std::string((*c)[1]), std::regex("<[^>]*>"), "");
            cells.push_back(std::regex_replace(text, std::regex("^\\s+|\\s+$"), ""));
        }
        if (!cells.empty() && cells.front() == label) return cells;
    }
    return {};
}

}  // namespace

TEST(AllMeasuresSeriesRun, FourNetworksWriteTheMetaNetworkAndGraphPages)
{
    // The script lists no measure: the pages show the report's own ones, as
    // the one- and two-network forms do.
    for (const char* id : {"allMeasures", "riskCategories"}) {
        SCOPED_TRACE(id);
        ReportRun run(std::string("velk_series_") + id);
        run.keepInFolderOf(kOutputsPagesVariable, std::string("series-") + id);
        const std::vector<std::pair<std::string, std::string> > links{{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "a"}};
        std::vector<std::string> names;
        for (std::size_t i = 0; i < links.size(); ++i) {
            names.push_back("n" + std::to_string(i + 1));
            run.network(names.back() + ".xml", seriesNetwork(names.back(), links[i]));
        }
        ASSERT_EQ(run.velk(names, "<measures allMeasures=\"true\"/>",
                           std::string("<report id=\"") + id +
                               "\" filename=\"allm\"><formats><format>html</format><format>text</format></formats>"
                               "</report>"),
                  0)
            << run.console;

        const std::string main = run.read("allm.html");
        EXPECT_TRUE(contains(main, "Meta-Network Measures")) << main;
        EXPECT_TRUE(contains(main, "Analysis for network g")) << main;
        EXPECT_TRUE(contains(main, "Analysis for network ak")) << main;
        ASSERT_TRUE(run.exists("allm_meta-matrix-measures.html"));
        ASSERT_TRUE(run.exists("allm_meta-matrix-measures.txt"));
        ASSERT_TRUE(run.exists("allm_g-measures.html"));
        ASSERT_TRUE(run.exists("allm_ak-measures.html"));
        // Still no node-set page in the series form.
        for (const std::string& file : run.files()) EXPECT_FALSE(contains(file, "-level-measures")) << file;

        // "g" over the periods: the overall union holds the four links of
        // a..d, a density of 4 / (4 * 3) = 0.3333 (worked by hand).
        const std::string graph = run.read("allm_g-measures.html");
        const std::vector<std::string> header = rowCells(graph, "Network-Level Measure");
        ASSERT_FALSE(header.empty()) << graph;
        EXPECT_EQ(header.back(), "Overall") << graph;
        const std::vector<std::string> density = rowCells(graph, "Density");
        ASSERT_EQ(density.size(), header.size()) << graph;
        EXPECT_NEAR(std::stod(density.back()), 4.0 / 12.0, 5e-4) << graph;
        run.checkPages();
    }
}

TEST(NodeTitlesRun, TitlesFromTheFileReachThePages)
{
    // Agents with titles and no "Node Title Property": the ranked tables name
    // a titled node by its title, an untitled one by its id.
    ReportRun run("velk_node_titles");
    run.keepInFolderOf(kOutputsPagesVariable, "titles");
    run.network("net1.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DynamicNetwork><MetaNetwork id=\"net1\"><nodes>"
                "<nodeclass type=\"agent\" id=\"agent\"><node id=\"a\" title=\"Alice Smith\"/>"
                "<node id=\"b\" title=\"Bob &lt;B&gt; O'Hara\"/><node id=\"c\"/><node id=\"d\" title=\"Dora\"/>"
                "</nodeclass></nodes><networks><network sourceType=\"agent\" source=\"agent\" targetType=\"agent\" "
                "target=\"agent\" id=\"g\" isDirected=\"true\" isBinary=\"true\" allowSelfLoops=\"false\">"
                "<link source=\"a\" target=\"b\"/><link source=\"a\" target=\"c\"/><link source=\"b\" target=\"c\"/>"
                "<link source=\"c\" target=\"d\"/></network></networks></MetaNetwork></DynamicNetwork>\n");
    ASSERT_EQ(run.velk({"net1"}, "<measures><measure id=\"totalDegreeCentrality\"/></measures>",
                       "<report id=\"allMeasures\" filename=\"allm\"><formats><format>html</format>"
                       "<format>text</format></formats><parameters><rankedEntities maxRank=\"5\"/></parameters>"
                       "</report>"),
              0)
        << run.console;
    const std::string html = run.read("allm_agent-level-measures.html");
    const std::string text = run.read("allm_agent-level-measures.txt");
    for (const std::string& page : {html, text}) {
        EXPECT_TRUE(contains(page, "Alice Smith")) << page;
        EXPECT_TRUE(contains(page, "Dora")) << page;
    }
    EXPECT_TRUE(contains(html, "Bob &lt;B&gt; O&#39;Hara") || contains(html, "Bob &lt;B&gt; O&apos;Hara") ||
                contains(html, "Bob &lt;B&gt; O'Hara"))
        << html;
    EXPECT_FALSE(contains(html, "<B>"));
    EXPECT_TRUE(contains(text, "Bob <B> O'Hara")) << text;
    // The untitled node keeps its id as its name cell.
    EXPECT_TRUE(std::regex_search(html, std::regex("<td[^>]*>c</td>"))) << html;
    run.checkPages();
}

TEST(ChartFileNamesRun, TwoNetworksKeepTheirOwnSubGroupCharts)
{
    // Two networks of different group structure: each keeps its own group
    // measure charts, named by network with no blank in the name.
    ReportRun run("velk_chart_names_subgroup");
    run.keepInFolderOf(kOutputsPagesVariable, "subgroup");
    const std::vector<std::string> agents{"a0", "a1", "a2", "a3", "a4", "a5"};
    GraphSpec one{"aa", "agent", "agent", {{"a0", "a1"}, {"a1", "a2"}, {"a0", "a2"}, {"a3", "a4"}, {"a4", "a5"}, {"a3", "a5"}}};
    GraphSpec two{"aa", "agent", "agent", {{"a0", "a1"}, {"a1", "a2"}, {"a0", "a2"}, {"a2", "a3"}, {"a3", "a4"}}};
    one.directed = false;
    two.directed = false;
    run.network("net1.xml", dynetmlXml("net1", {{"agent", agents}}, {one}));
    run.network("net2.xml", dynetmlXml("net2", {{"agent", agents}}, {two}));
    ASSERT_EQ(run.velk({"net1", "net2"},
                       "<measures><measure id=\"totalDegreeCentrality\"/><measure id=\"betweennessCentrality\"/>"
                       "</measures>",
                       "<report id=\"subGroup\" filename=\"sg\"><formats><format>html</format></formats>"
                       "<parameters><input><matrix id=\"aa\"/></input><components/>"
                       "<denseSubgraphs minimumSize=\"3\" minimumDensity=\"0.5\"/><groupMembership/>"
                       "<measureValueDistribution/></parameters></report>"),
              0)
        << run.console;
    std::string listing;
    for (const std::string& file : run.files()) listing += file + "\n";
    for (const char* kind : {"components", "Dense_Subgraphs"}) {
        const std::string first = std::string("sg-net1-") + kind + "-group-measures-spider-plot.js";
        const std::string second = std::string("sg-net2-") + kind + "-group-measures-spider-plot.js";
        ASSERT_TRUE(run.exists(first)) << listing;
        ASSERT_TRUE(run.exists(second)) << listing;
        // Two components of three in net1, one of six in net2.
        if (std::string(kind) == "components") {
            EXPECT_NE(run.read(first), run.read(second));
        }
    }
    for (const std::string& file : run.files()) {
        if (contains(file, "spider-plot")) {
            EXPECT_FALSE(contains(file, " ")) << file;
        }
    }
    run.checkPages();
}

namespace {

// Node sets "a/b" and "a_b" and graphs "g/1" and "g_1" of one network,
// whose ids give one file name: the all-measures report writes a page and a
// table of each, the second of a name with "-2", every link reaching its
// file. Each node-set table holds its own nodes as Python's csv module reads
// them.
TEST(ChartFileNamesRun, NodeSetsAndGraphsWhoseIdsMakeOneNameKeepTheirFiles)
{
    ReportRun run("velk_chart_names_ids");
    run.keepInFolderOf(kOutputsPagesVariable, "ids");
    run.network("n.xml", dynetmlXml("n", {{"agent", {"p", "q", "r"}, "a/b"}, {"agent", {"s", "t"}, "a_b"}},
                                    {{"g/1", "a/b", "a/b", {{"p", "q"}, {"q", "r"}}},
                                     {"g_1", "a_b", "a_b", {{"s", "t"}}}}));
    ASSERT_EQ(
        run.velk(
            {"n"}, "<measures><measure id=\"density\"/><measure id=\"totalDegreeCentrality\"/></measures>",
            "<report id=\"allMeasures\" filename=\"am\"><formats><format>html</format><format>csv</format>"
            "</formats></report>"),
        0)
        << run.console;
    for (const char* file :
         {"am-network-g_1.csv", "am-network-g_1-2.csv", "am_g_1-measures.html", "am_g_1-measures-2.html",
          "am_a_b-level-measures.html", "am_a_b-level-measures-2.html"})
        EXPECT_TRUE(run.exists(file)) << file;
    const std::string nodes = test_support::runPython(
        "import csv, sys\n"
        "for name in sys.argv[1:]:\n"
        "    print(' '.join(row[0] for row in list(csv.reader(open(name, newline='')))[1:]))\n",
        {(run.path / "am-nodeset-a_b.csv").string(), (run.path / "am-nodeset-a_b-2.csv").string()});
    EXPECT_EQ(nodes, "p q r\ns t\n");
    run.checkPages();
}

}  // namespace
