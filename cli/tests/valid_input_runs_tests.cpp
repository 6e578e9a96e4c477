// Whole-process runs through velk on valid input that must finish with their
// output: ranked comparison tables next to a measure given per location, a
// graph-level file over every graph, graph-level measures summed over two
// graphs of one node-class pair, a node-level file over networks of
// other node sets, the geospatial report on imperfect location data, an
// anchor network without one of the union's graphs, the missing-links
// replications of the attribute and correlation predictors and a QAP
// dependent taken from every network. Where the data lacks what is needed,
// the run ends with status 8 and names it. With the folder variable set (the
// CTest step valid_input_run_pages_write) the pages are kept for the
// headless-Chromium check.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/python_runner.h"

namespace {

using namespace report_run;

const char* const kVirVariable = "VELK_VALID_INPUT_RUN_PAGES_DIR";

using Links = std::vector<std::pair<std::string, std::string> >;

// The lines of a text file without line ends and empty lines.
std::vector<std::string> virLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// A measure file read back: row label -> (column label -> value).
std::map<std::string, std::map<std::string, double> > virCsv(const std::string& text)
{
    std::map<std::string, std::map<std::string, double> > table;
    const std::vector<std::string> lines = virLines(text);
    if (lines.empty()) return table;
    const auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
        return cells;
    };
    const std::vector<std::string> header = split(lines[0]);
    for (std::size_t r = 1; r < lines.size(); ++r) {
        const std::vector<std::string> cells = split(lines[r]);
        for (std::size_t c = 1; c < cells.size() && c < header.size(); ++c)
            table[cells[0]][header[c]] = std::stod(cells[c]);
    }
    return table;
}

// The numbers of a text, in order (signs and percent marks dropped).
std::vector<double> virNumbers(const std::string& text)
{
    std::vector<double> numbers;
    const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
        numbers.push_back(std::stod(it->str()));
    return numbers;
}

// The text of a page without scripts and tags, blanks collapsed.
std::string virPageText(const std::string& html)
{
    std::string text = std::regex_replace(html, std::regex("<script[\\s\\S]*?</script>"), " ");
    text = std::regex_replace(text, std::regex("<[^>]*>"), " ");
    text = std::regex_replace(text, std::regex("&nbsp;"), " ");
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// ------------------------------------------------------------ ranked tables

// Agents a..d at locations l1 {a, b, c} and l2 {c, d}, the communication
// graph between the agents.
std::string virLocatedNetwork(const std::string& id, const Links& communication)
{
    return dynetmlXml(id, {{"agent", {"a", "b", "c", "d"}}, {"location", {"l1", "l2"}}},
                      {{"communication", "agent", "agent", communication},
                       {"located", "location", "agent", {{"l1", "a"}, {"l1", "b"}, {"l1", "c"}, {"l2", "c"},
                                                         {"l2", "d"}}}});
}

TEST(ValidInputRun, RankedComparisonTablesBesideAMeasurePerLocation)
{
    ReportRun run("velk_valid_ranked");
    run.keepInFolderOf(kVirVariable, "ranked");
    run.network("n1.xml", virLocatedNetwork("n1", {{"a", "b"}, {"b", "c"}, {"c", "d"}}));
    run.network("n2.xml", virLocatedNetwork("n2", {{"a", "b"}, {"c", "d"}, {"d", "a"}}));
    const std::string measures =
        "<measures><measure id=\"locationRelevance\"><input><matrix id=\"communication\"/></input><output>"
        "<nodeLevel filename=\"relevance.csv\" format=\"csv\"/></output></measure>"
        "<measure id=\"totalDegreeCentrality\"/></measures>";
    const std::string report =
        "<report id=\"networkLevel\" filename=\"na\"><formats><format>html</format></formats><parameters>"
        "<createRankedNodeTables/><input><matrix id=\"communication\"/></input></parameters></report>";
    ASSERT_EQ(run.velk({"n1", "n2"}, measures, report), 0) << run.console;
    ASSERT_TRUE(run.exists("na.html")) << run.console;
    EXPECT_TRUE(contains(run.read("na.html"), "Centrality, Total Degree")) << run.console;
    // One value per location: the linked agent pairs located there (ties
    // taken both ways), divided by the largest. By hand: n1 has a-b and b-c
    // at l1 and c-d at l2; n2 has a-b at l1 and c-d at l2.
    auto relevance = virCsv(run.read("relevance.csv"));
    ASSERT_EQ(relevance.size(), 2u) << run.read("relevance.csv");
    EXPECT_DOUBLE_EQ(relevance["[l1]"]["[n1]"], 1.0);
    EXPECT_DOUBLE_EQ(relevance["[l2]"]["[n1]"], 0.5);
    EXPECT_DOUBLE_EQ(relevance["[l1]"]["[n2]"], 1.0);
    EXPECT_DOUBLE_EQ(relevance["[l2]"]["[n2]"], 1.0);
    run.checkPages();
}

// ------------------------------------------------------------ measure files

std::string virTwoGraphNetwork(const std::string& id, const std::vector<std::string>& agents, const Links& g1,
                               const Links& g2)
{
    return dynetmlXml(id, {{"agent", agents}}, {{"g1", "agent", "agent", g1}, {"g2", "agent", "agent", g2}});
}

TEST(ValidInputRun, GraphLevelFileOverEveryGraphHasARowPerGraph)
{
    const auto networks = [](ReportRun& run) {
        run.network("n1.xml",
                    virTwoGraphNetwork("n1", {"a", "b", "c"}, {{"a", "b"}}, {{"a", "b"}, {"b", "c"}, {"c", "a"}}));
        run.network("n2.xml", virTwoGraphNetwork("n2", {"a", "b", "c"}, {{"a", "b"}, {"b", "a"}}, {}));
    };
    ReportRun every("velk_valid_graph_level_every");
    networks(every);
    ASSERT_EQ(every.velk({"n1", "n2"},
                         "<measures><measure id=\"density\"><output><graphLevel filename=\"every.csv\" "
                         "format=\"csv\"/></output></measure></measures>",
                         ""),
              0)
        << every.console;
    EXPECT_FALSE(contains(every.console, "not write")) << every.console;
    // Density of a directed graph without self-loops: links / (3 * 2).
    ASSERT_EQ(virLines(every.read("every.csv")).size(), 3u) << every.read("every.csv");
    auto table = virCsv(every.read("every.csv"));
    EXPECT_NEAR(table["density (g1)"]["[n1]"], 1.0 / 6, 1e-6);
    EXPECT_NEAR(table["density (g1)"]["[n2]"], 2.0 / 6, 1e-6);
    EXPECT_NEAR(table["density (g2)"]["[n1]"], 3.0 / 6, 1e-6);
    EXPECT_NEAR(table["density (g2)"]["[n2]"], 0.0, 1e-6);

    // One key: the one row keeps the measure id alone as its label.
    ReportRun one("velk_valid_graph_level_one");
    networks(one);
    ASSERT_EQ(one.velk({"n1", "n2"},
                       "<measures><measure id=\"density\"><input><matrix id=\"g1\"/></input><output>"
                       "<graphLevel filename=\"one.csv\" format=\"csv\"/></output></measure></measures>",
                       ""),
              0)
        << one.console;
    const std::vector<std::string> lines = virLines(one.read("one.csv"));
    ASSERT_EQ(lines.size(), 2u) << one.read("one.csv");
    EXPECT_EQ(lines[0], ",[n1],[n2]");
    EXPECT_EQ(lines[1].rfind("density,", 0), 0u) << lines[1];
    table = virCsv(one.read("one.csv"));
    EXPECT_NEAR(table["density"]["[n1]"], 1.0 / 6, 1e-6);
    EXPECT_NEAR(table["density"]["[n2]"], 2.0 / 6, 1e-6);
}

TEST(ValidInputRun, GraphLevelMeasuresSumTwoGraphsOfOneNodeClassPair)
{
    // Undirected over a, b, c, d without self-loops (6 possible links each):
    // p links a-b, b-c, c-d (1) and a-d (2); q links a-c. By hand: 4 + 1 = 5
    // links, values 5 + 1 = 6, density 5 / 12, weighted density
    // (5 + 1) / (6 x 2 + 6 x 1) = 1/3; in either order of the graphs.
    const Links pLinks = {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"a", "d"}};
    const GraphSpec p{"p", "agent", "agent", pLinks, {1, 1, 1, 2}, false};
    const GraphSpec q{"q", "agent", "agent", {{"a", "c"}}, {}, false};
    const std::vector<std::pair<std::string, double>> expected = {
        {"edgeCount", 5}, {"edgeSum", 6}, {"density", 5.0 / 12}, {"weightedDensity", 1.0 / 3}};
    std::string measures = "<measures>";
    for (const auto& [id, value] : expected)
        measures += "<measure id=\"" + id + "\"><input><matrix id=\"p\"/><matrix id=\"q\"/></input>" +
                    "<output><graphLevel filename=\"" + id + ".csv\" format=\"csv\"/></output></measure>";
    measures += "</measures>";
    for (const bool pFirst : {true, false}) {
        SCOPED_TRACE(pFirst ? "p first" : "q first");
        ReportRun run("velk_valid_pooled");
        run.network("n.xml",
                    dynetmlXml("n", {{"agent", {"a", "b", "c", "d"}}},
                               pFirst ? std::vector<GraphSpec>{p, q} : std::vector<GraphSpec>{q, p}));
        ASSERT_EQ(run.velk({"n"}, measures, ""), 0) << run.console;
        for (const auto& [id, value] : expected)
            EXPECT_NEAR(virCsv(run.read(id + ".csv"))[id]["[n]"], value, 1e-6) << id << "\n"
                                                                               << run.read(id + ".csv");
    }
}

TEST(ValidInputRun, NodeLevelFileOverOtherNodeSetsNamesTheNetworkAndTheConform)
{
    const std::string measures =
        "<measures><measure id=\"totalDegreeCentrality\"><input><matrix id=\"g1\"/></input><output>"
        "<nodeLevel filename=\"degree.csv\" format=\"csv\"/></output></measure></measures>";
    const auto networks = [](ReportRun& run) {
        run.network("n1.xml", virTwoGraphNetwork("n1", {"a", "b", "c"}, {{"a", "b"}}, {}));
        run.network("m2.xml", virTwoGraphNetwork("m2", {"a", "b", "d", "e"}, {{"a", "b"}}, {}));
    };
    ReportRun apart("velk_valid_node_sets");
    networks(apart);
    EXPECT_EQ(apart.velk({"n1", "m2"}, measures, ""), 8) << apart.console;
    EXPECT_TRUE(contains(apart.console, "Could not write the measure file: degree.csv")) << apart.console;
    EXPECT_TRUE(contains(apart.console, "the network m2 does not have the same agent nodes")) << apart.console;
    EXPECT_TRUE(contains(apart.console, "conform the series with <conform method=\"union\"/>")) << apart.console;
    EXPECT_EQ(virLines(apart.read("degree.csv"))[0], ",[n1]");

    // The advice holds: conformed by union, both networks have a..e and the
    // file a row for each. By hand: a and b have one link among 5 agents,
    // (in + out) / (2 * 4).
    ReportRun united("velk_valid_node_sets_union");
    networks(united);
    ASSERT_EQ(united.velk({"n1", "m2"}, measures, "", "union"), 0) << united.console;
    auto table = virCsv(united.read("degree.csv"));
    ASSERT_EQ(table.size(), 5u) << united.read("degree.csv");
    for (const char* network : {"[n1]", "[m2]"}) {
        EXPECT_DOUBLE_EQ(table["[a]"][network], 0.125) << network;
        EXPECT_DOUBLE_EQ(table["[b]"][network], 0.125) << network;
        EXPECT_DOUBLE_EQ(table["[e]"][network], 0.0) << network;
    }
}

// ------------------------------------------------------------ geospatial

// Agents at places l1 and l2 with the given coordinates (none when empty),
// agent ties, and the agent x location graph unless left out.
std::string virGeoNetwork(const std::string& id, const std::vector<std::pair<std::string, std::string> >& places,
                          bool located)
{
    NodeClass locations{"location", {"l1", "l2"}};
    if (!places.empty())
        locations.attributes = {{"latitude", "text", true, {{"l1", {places[0].first}}, {"l2", {places[1].first}}}},
                                {"longitude", "text", true, {{"l1", {places[0].second}}, {"l2", {places[1].second}}}}};
    std::vector<GraphSpec> graphs{{"ties", "agent", "agent", {{"a0", "a1"}, {"a1", "a2"}}}};
    if (located) graphs.push_back({"basedAt", "agent", "location", {{"a0", "l1"}, {"a1", "l2"}, {"a2", "l2"}}});
    return dynetmlXml(id, {{"agent", {"a0", "a1", "a2"}}, locations}, graphs);
}

TEST(ValidInputRun, GeospatialOnImperfectLocationData)
{
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string> > places;
        bool located;
        std::string graph;
        int status;
        std::vector<std::string> expected;  // on the page, or on the console for status 8
    };
    const std::vector<Case> cases = {
        {"out-of-range",
         {{"140.7", "-74.0"}, {"51.5", "-0.13"}},
         true,
         "basedAt",
         0,
         {"count as locations without coordinates: l1.", "What nodes are at the same locations?"}},
        {"no-coordinates", {}, true, "basedAt", 0, {"What nodes are at the same locations?"}},
        {"no-location-graph",
         {{"40.7", "-74.0"}, {"51.5", "-0.13"}},
         false,
         "ties",
         8,
         {"No Location Nodesets", "The graph ties of network net links agent to agent",
          "needs graphs between a location node set and another node set"}},
    };
    for (const Case& c : cases) {
        ReportRun run("velk_valid_geo_" + c.name);
        run.keepInFolderOf(kVirVariable, "geo-" + c.name);
        run.network("net.xml", virGeoNetwork("net", c.places, c.located));
        const std::string report =
            "<report id=\"geospatialAssessment\" filename=\"geo\"><formats><format>html</format></formats>"
            "<parameters><locationNodeset type=\"location\" id=\"location\"/><graphs><graph id=\"" +
            c.graph + "\"/></graphs></parameters></report>";
        ASSERT_EQ(run.velk({"net"}, "<measures allMeasures=\"true\"/>", report), c.status) << c.name << run.console;
        if (c.status != 0) {
            for (const std::string& text : c.expected) EXPECT_TRUE(contains(run.console, text)) << c.name << run.console;
            continue;
        }
        ASSERT_TRUE(run.exists("geo.html")) << c.name << run.console;
        const std::string page = virPageText(run.read("geo.html"));
        for (const std::string& text : c.expected) EXPECT_TRUE(contains(page, text)) << c.name << ": " << text;
        // Without usable coordinates of every place no distances are claimed.
        EXPECT_FALSE(contains(page, "was used to compute distances")) << c.name;
        run.checkPages();
    }
}

// ------------------------------------------------------------ network distribution

std::string virDistributionNetwork(const std::string& id, const std::vector<std::string>& agents, const Links& talk,
                                   bool withTasks)
{
    std::vector<GraphSpec> graphs{{"talk", "agent", "agent", talk}};
    if (withTasks) graphs.push_back({"does", "agent", "task", {{agents[0], "t1"}}});
    return dynetmlXml(id, {{"agent", agents}, {"task", {"t1", "t2"}}}, graphs);
}

// The values of a chart data set in a chart script, by its label.
std::vector<double> virChartSeries(const std::string& script, const std::string& label)
{
    const std::size_t at = script.find("label: '" + label + "'");
    if (at == std::string::npos) return {};
    const std::size_t open = script.find("data : [", at);
    const std::size_t close = script.find(']', open);
    if (open == std::string::npos || close == std::string::npos) return {};
    return virNumbers(script.substr(open + 8, close - open - 8));
}

TEST(ValidInputRun, AnchorWithoutOneOfTheUnionsGraphs)
{
    ReportRun run("velk_valid_anchor");
    run.keepInFolderOf(kVirVariable, "anchor");
    run.network("p1.xml", virDistributionNetwork("p1", {"a", "b", "c"}, {{"a", "b"}, {"a", "c"}}, true));
    run.network("p2.xml", virDistributionNetwork("p2", {"a", "b", "d"}, {{"a", "b"}, {"b", "d"}}, true));
    // The anchor has the node sets but not the graph "does".
    run.network("anchor.xml",
                virDistributionNetwork("anchor", {"a", "b", "c", "d"}, {{"a", "b"}, {"b", "d"}, {"c", "d"}}, false));
    const std::string report =
        "<report id=\"networkDistribution\" filename=\"dist\"><formats><format>html</format></formats><parameters>"
        "<anchorNetwork id=\"anchor\"/><dynamicAnalysis/></parameters></report>";
    ASSERT_EQ(run.velk({"p1", "p2", "anchor"}, "", report), 0) << run.console;
    ASSERT_TRUE(run.exists("dist.html")) << run.console;
    ASSERT_TRUE(run.exists("dist-overall-anchored-stats-Anchor.js")) << run.console;
    const std::string chart = run.read("dist-overall-anchored-stats-Anchor.js");
    // By hand: the anchor's 6 nodes (a..d, t1, t2) and 3 links. p1 holds 5
    // nodes and the link a-b; p2 5 nodes and a-b, b-d; together all 6 nodes.
    const std::vector<double> nodes = virChartSeries(chart, "Fraction of Anchor Nodes");
    const std::vector<double> links = virChartSeries(chart, "Fraction of Anchor Links");
    const std::vector<double> cumulative = virChartSeries(chart, "Cumulative Fraction of Anchor Nodes");
    ASSERT_EQ(nodes.size(), 2u) << chart;
    ASSERT_EQ(links.size(), 2u) << chart;
    ASSERT_EQ(cumulative.size(), 2u) << chart;
    EXPECT_NEAR(nodes[0], 5.0 / 6, 1e-5);
    EXPECT_NEAR(nodes[1], 5.0 / 6, 1e-5);
    EXPECT_NEAR(links[0], 1.0 / 3, 1e-5);
    EXPECT_NEAR(links[1], 2.0 / 3, 1e-5);
    EXPECT_NEAR(cumulative[0], 5.0 / 6, 1e-5);
    EXPECT_NEAR(cumulative[1], 1.0, 1e-5);
    run.checkPages();
}

// ------------------------------------------------------------ missing links

// Agents a..e in teams (red: a, b, e; blue: c, d) with knowledge.
std::string virTeamNetwork()
{
    NodeClass agents{"agent", {"a", "b", "c", "d", "e"}};
    agents.attributes = {{"team",
                          "categoryText",
                          true,
                          {{"a", {"red"}}, {"b", {"red"}}, {"c", {"blue"}}, {"d", {"blue"}}, {"e", {"red"}}}}};
    return dynetmlXml("n1", {agents, {"knowledge", {"k1", "k2", "k3"}}},
                      {{"g", "agent", "agent", {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "a"}, {"a", "c"}}},
                       {"ak", "agent", "knowledge",
                        {{"a", "k1"}, {"b", "k1"}, {"c", "k2"}, {"d", "k2"}, {"e", "k1"}, {"a", "k3"}}}});
}

TEST(ValidInputRun, MissingLinksReplicationsOfAttributeAndCorrelationPredictors)
{
    struct Case {
        std::string name;
        std::string algorithm;
        std::string row;
    };
    const std::vector<Case> cases = {
        {"attribute", "<attributeAnalysis id=\"team\"/>", "Attribute Analysis"},
        {"correlation",
         "<correlationAnalysis><measures><correlationSimilarity/></measures><input><graph id=\"ak\"/></input>"
         "</correlationAnalysis>",
         "Similarity, Correlation"},
    };
    for (const Case& c : cases) {
        ReportRun run("velk_valid_missing_" + c.name);
        run.keepInFolderOf(kVirVariable, "missing-" + c.name);
        run.network("n1.xml", virTeamNetwork());
        // No link removed: every replication sees G itself, and its
        // predictions are the detected links.
        const std::string report =
            "<report id=\"missingLinks\" filename=\"links\"><formats><format>html</format></formats><parameters>"
            "<graph id=\"g\"/><detectionSection/><algorithms>" +
            c.algorithm +
            "</algorithms><replicationSection numberOfReplications=\"2\" percentOfEdgesToRemove=\"0\"/>"
            "</parameters></report>";
        ASSERT_EQ(run.velk({"n1"}, "", report), 0) << c.name << run.console;
        const std::string page = virPageText(run.read("links.html"));
        // The detected links: one "X" per link (one predictor).
        const std::size_t detection = page.find("the algorithms that found the link are shown.");
        const std::size_t comparison = page.find("Comparison Statistics");
        ASSERT_NE(detection, std::string::npos) << page;
        ASSERT_NE(comparison, std::string::npos) << page;
        const std::string listed = page.substr(detection, comparison - detection);
        int detected = 0;
        for (std::size_t at = listed.find(" X "); at != std::string::npos; at = listed.find(" X ", at + 1))
            ++detected;
        // The replication row: existent, missing and non-existent cells,
        // each predicted and not predicted, in percent. G has 5 of the 20
        // cells off the diagonal; no link is removed, so none is missing.
        const std::size_t replication = page.find("Replication Analysis");
        ASSERT_NE(replication, std::string::npos) << page;
        const std::size_t row = page.find(c.row, replication);
        ASSERT_NE(row, std::string::npos) << page;
        const std::vector<double> cells = virNumbers(page.substr(row + c.row.size(), 80));
        ASSERT_GE(cells.size(), 6u) << page.substr(row);
        const std::vector<double> expected = {0, 100, 0, 0, detected * 100.0 / 15, 100 - detected * 100.0 / 15};
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(cells[k], expected[k], 0.01) << c.name << " cell " << k;
        if (c.name == "attribute") {
            // By hand: shared team values above mean + sd of those on G's
            // links predict the six same-team pairs b-a, a-e, e-a, b-e, e-b
            // and d-c (a-b and c-d are links; the diagonal is no cell).
            EXPECT_EQ(detected, 6) << listed;
        }
        run.checkPages();
    }
}

// ------------------------------------------------------------ QAP

// A seeded loop-free binary graph over six agents.
Links virRandomLinks(unsigned seed)
{
    Links links;
    unsigned state = seed;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            state = state * 1103515245u + 12345u;
            if (i != j && (state >> 16) % 5 < 2) links.emplace_back("p" + std::to_string(i), "p" + std::to_string(j));
        }
    return links;
}

TEST(ValidInputRun, QapDependentFromEveryNetwork)
{
    ReportRun run("velk_valid_qap");
    run.keepInFolderOf(kVirVariable, "qap");
    const Links y = virRandomLinks(7);
    const Links x = virRandomLinks(11);
    run.network("n1.xml", dynetmlXml("n1", {{"agent", {"p0", "p1", "p2", "p3", "p4", "p5"}}},
                                     {{"y", "agent", "agent", y}, {"x1", "agent", "agent", x}}));
    const auto variable = [](const std::string& tag, const std::string& graph) {
        return "<" + tag + "><extractFrom><eachMetaMatrix/></extractFrom><extract><matrix id=\"" + graph +
               "\" transform=\"NONE\"/></extract></" + tag + ">";
    };
    const std::string report =
        "<report id=\"qap\" filename=\"qap\"><formats><format>html</format><format>text</format></formats>"
        "<parameters><graphType rowNodesetId=\"agent\" colNodesetId=\"agent\"/>" +
        variable("dependent", "y") + variable("independent", "x1") +
        "<doCorrelation/><numberOfPermutations>20</numberOfPermutations></parameters></report>";
    ASSERT_EQ(run.velk({"n1"}, "", report), 0) << run.console;
    const std::string text = run.read("qap.txt");
    // The observed values against NumPy over the cells off the diagonal.
    const auto pythonLinks = [](const Links& links) {
        std::string list = "[";
        for (const auto& link : links) list += "(" + link.first.substr(1) + "," + link.second.substr(1) + "),";
        return list + "]";
    };
    const std::string reference = test_support::runPython(
        "import numpy as np\n"
        "def m(links):\n"
        "    a = np.zeros((6, 6))\n"
        "    for i, j in links: a[i, j] = 1\n"
        "    return a[~np.eye(6, dtype=bool)]\n"
        "y = m(" + pythonLinks(y) + ")\n"
        "x = m(" + pythonLinks(x) + ")\n"
        "print(np.corrcoef(y, x)[0, 1], int((y != x).sum()))\n");
    std::istringstream values(reference);
    double correlation = 0;
    int hamming = -1;
    values >> correlation >> hamming;
    double observedCorrelation = std::nan("");
    double observedHamming = std::nan("");
    for (const std::string& line : virLines(text)) {
        const std::size_t at = line.find("X1");
        if (at == std::string::npos) continue;
        const std::string rest = line.substr(at + 2);
        if (contains(rest, "Correlation") && !virNumbers(rest).empty())
            observedCorrelation = virNumbers(rest.substr(rest.find("Correlation") + 11))[0];
        if (contains(rest, "Hamming Distance") && !virNumbers(rest).empty())
            observedHamming = virNumbers(rest.substr(rest.find("Hamming Distance") + 16))[0];
    }
    EXPECT_NEAR(observedCorrelation, correlation, 1e-4) << text;
    EXPECT_EQ(observedHamming, hamming) << text;
    run.checkPages();
}

}  // namespace
