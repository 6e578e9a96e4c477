// Whole-process runs that hold reports to their data: a report's own
// measures leave no graph behind for later reports and the save; the text
// reports total every network's frequencies; the key-change files hold every
// network of the series; a network file holds only network-level values.
// With VELK_REPORT_DATA_RUN_PAGES_DIR set (the CTest step
// report_data_run_pages_write) the runs keep their folders for the
// headless-Chromium check that follows.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/python_runner.h"

namespace {

using namespace report_run;

const char* const kRdfPagesVariable = "VELK_REPORT_DATA_RUN_PAGES_DIR";

// A plain agent network: one undirected friendship graph over eight agents.
std::string rdfAgentNetwork(const std::string& id, int extraLinks = 0)
{
    std::vector<std::pair<std::string, std::string> > links = {
        {"a", "b"}, {"a", "c"}, {"b", "c"}, {"c", "d"}, {"d", "e"}, {"e", "f"}, {"f", "g"}, {"g", "h"}, {"e", "g"}};
    const std::vector<std::pair<std::string, std::string> > more = {{"a", "h"}, {"b", "f"}, {"c", "h"}};
    for (int i = 0; i < extraLinks && i < static_cast<int>(more.size()); ++i) links.push_back(more[i]);
    return dynetmlXml(id, {{"agent", {"a", "b", "c", "d", "e", "f", "g", "h"}}},
                      {{"friends", "agent", "agent", links, {}, false}});
}

std::string rdfHtmlReport(const std::string& id, const std::string& file, const std::string& parameters = "",
                          const std::string& formats = "<format>html</format>")
{
    return "<report id=\"" + id + "\" filename=\"" + file + "\"><formats>" + formats + "</formats>" +
           (parameters.empty() ? "" : "<parameters>" + parameters + "</parameters>") + "</report>";
}

// The graph ids of a DyNetML file, read by Python's xml parser.
std::string rdfGraphIds(const fs::path& file)
{
    return test_support::runPython("import sys, xml.etree.ElementTree as ET\n"
                                   "ids = sorted(n.get('id') for n in ET.parse(sys.argv[1]).iter('network'))\n"
                                   "print(','.join(ids))\n",
                                   {file.string()});
}

TEST(ReportDataFidelity, OwnMeasuresLeaveNoGraphForLaterReportsOrTheSave)
{
    ReportRun run("velk_report_data_graphs");
    run.keepInFolderOf(kRdfPagesVariable, "graphs");
    run.network("net1.xml", rdfAgentNetwork("net1"));
    fs::create_directories(run.path / "out");
    const std::string reports =
        rdfHtmlReport("networkLevel", "out/nl", "<input><matrix id=\"friends\"/></input>") +
        rdfHtmlReport("subGroup", "out/sg", "<input><matrix id=\"friends\"/></input><newman/>") +
        rdfHtmlReport("roleView", "out/rv", "<ego nodesetType=\"agent\" nodesetId=\"agent\" id=\"a\" radius=\"1\"/>") +
        rdfHtmlReport("keyentity", "out/ke");
    ASSERT_EQ(run.velk({"net1"},
                       "<measures allMeasures=\"true\"/><metaMatrices><metaMatrix id=\"net1\" "
                       "filename=\"out/saved.xml\"/></metaMatrices>",
                       reports),
              0)
        << run.console;
    int pages = 0;
    for (const std::string& name : run.files()) {
        if (fs::path(name).extension() != ".html") continue;
        ++pages;
        const std::string page = run.read(name);
        EXPECT_FALSE(contains(page, "All Communication")) << name;
    }
    EXPECT_GE(pages, 8);
    // The data's one graph lists on the pages that name the networks.
    EXPECT_TRUE(contains(run.read("out/rv_network-data-description.html"), "friends"));
    ASSERT_TRUE(run.exists("out/saved.xml")) << run.console;
    EXPECT_EQ(rdfGraphIds(run.path / "out/saved.xml"), "friends\n");
    run.checkPages();
}

TEST(ReportDataFidelity, KeyChangeFilesHoldEverySnapshot)
{
    ReportRun run("velk_report_data_key_change");
    run.keepInFolderOf(kRdfPagesVariable, "key-change");
    for (int t = 0; t < 3; ++t) run.network("t" + std::to_string(t) + ".xml", rdfAgentNetwork("t" + std::to_string(t), t));
    ASSERT_EQ(run.velk({"t0", "t1", "t2"},
                       "<measures><measure id=\"totalDegreeCentrality\"/><measure id=\"density\"/></measures>",
                       rdfHtmlReport("keyChange", "kch", "", "<format>html</format><format>csv</format>"), "union"),
              0)
        << run.console;
    std::vector<std::string> csvs;
    for (const std::string& name : run.files())
        if (fs::path(name).extension() == ".csv" && !contains(name, "measure-keys")) csvs.push_back(name);
    ASSERT_GE(csvs.size(), 2u) << run.console;
    for (const std::string& name : csvs) {
        // Per row, the number of snapshots named in the header (Python's csv):
        // a node-set file names each per measure, the others give a column each.
        const std::string counts = test_support::runPython(
            "import csv, sys\nheader = next(csv.reader(open(sys.argv[1], newline='')))\n"
            "print(sorted({t for t in ('t0', 't1', 't2') for h in header if h == t or h.endswith(t)}))\n",
            {(run.path / name).string()});
        EXPECT_EQ(counts, "['t0', 't1', 't2']\n") << name;
    }
    run.checkPages();
}

TEST(ReportDataFidelity, NetworkFilesHoldOnlyNetworkLevelMeasures)
{
    ReportRun run("velk_report_data_network_csv");
    run.network("net1.xml", rdfAgentNetwork("net1"));
    ASSERT_EQ(run.velk({"net1"}, "<measures allMeasures=\"true\"/>",
                       rdfHtmlReport("commonMeasures", "common", "<input><metaMatrix/></input>", "<format>csv</format>")),
              0)
        << run.console;
    ASSERT_TRUE(run.exists("common-measure-keys.csv")) << run.console;
    // Every row of a network file names a measure the catalogue gives a
    // network-level output (both read by Python's csv and xml parsers).
    const std::string result = test_support::runPython(
        "import csv, sys, glob, os, xml.etree.ElementTree as ET\n"
        "graph = {m.get('id') for m in ET.parse(sys.argv[1]).iter('measure')\n"
        "         if m.find('output') is not None and m.find('output').find('graphLevel') is not None}\n"
        "keys = {r[0]: r[1] for r in list(csv.reader(open(os.path.join(sys.argv[2], 'common-measure-keys.csv'))))[1:]}\n"
        "rows = bad = 0\n"
        "for f in glob.glob(os.path.join(sys.argv[2], 'common-network-*.csv')):\n"
        "    for r in list(csv.reader(open(f, newline='')))[1:]:\n"
        "        key = r[0][:-len('-unscaled')] if r[0].endswith('-unscaled') else r[0]\n"
        "        rows += 1\n"
        "        if keys[key] not in graph: bad += 1; print(keys[key])\n"
        "print(rows > 0, bad)\n",
        {catalogue(), run.path.string()});
    EXPECT_TRUE(contains(result, "True 0\n")) << result;
}

// A text network as the text program writes it: the concepts' frequencies
// are node properties without declared identities, the author is linked to
// the concepts by an agent x knowledge graph.
std::string rdfTextNetwork(const std::string& id, const std::vector<std::pair<std::string, int> >& concepts)
{
    std::string nodes;
    std::string links;
    std::string uses;
    for (std::size_t i = 0; i < concepts.size(); ++i) {
        nodes += "<node id=\"" + xmlAttribute(concepts[i].first) + "\"><properties><property name=\"frequency\" "
                 "type=\"number\" value=\"" + std::to_string(concepts[i].second) + "\"/></properties></node>";
        if (i > 0)
            links += "<link source=\"" + xmlAttribute(concepts[0].first) + "\" target=\"" +
                     xmlAttribute(concepts[i].first) + "\" value=\"1\"/>";
        uses += "<link source=\"author-" + id + "\" target=\"" + xmlAttribute(concepts[i].first) + "\" value=\"1\"/>";
    }
    return "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DynamicMetaNetwork id=\"" + id + "\"><MetaNetwork id=\"" +
           id + "\"><nodes><nodeclass type=\"knowledge\" id=\"knowledge\">" + nodes +
           "</nodeclass><nodeclass type=\"agent\" id=\"agent\"><node id=\"author-" + id +
           "\"/></nodeclass></nodes><networks><network sourceType=\"knowledge\" source=\"knowledge\" "
           "targetType=\"knowledge\" target=\"knowledge\" id=\"knowledge x knowledge\">" + links +
           "</network><network sourceType=\"agent\" source=\"agent\" targetType=\"knowledge\" target=\"knowledge\" "
           "id=\"agent x knowledge\">" + uses + "</network></networks></MetaNetwork></DynamicMetaNetwork>\n";
}

const std::string kRdfSemantic =
    "<semanticAnalysis><conceptNodeset type=\"knowledge\" id=\"knowledge\"/><authorNodeset type=\"agent\" "
    "id=\"agent\"/><semanticSharedDocumentGraph id=\"knowledge x knowledge\"/><conceptByAuthorGraph "
    "id=\"agent x knowledge\"/></semanticAnalysis>";

TEST(ReportDataFidelity, TextReportsTotalEveryNetworksFrequencies)
{
    ReportRun run("velk_report_data_text");
    run.keepInFolderOf(kRdfPagesVariable, "text");
    run.network("f1.xml", rdfTextNetwork("f1", {{"the", 3}, {"one", 1}, {"lite", 4}}));
    run.network("f2.xml", rdfTextNetwork("f2", {{"the", 2}, {"one", 2}}));
    run.network("f3.xml", rdfTextNetwork("f3", {{"the", 5}, {"cat", 1}}));
    ASSERT_EQ(run.velk({"f1", "f2", "f3"}, "",
                       rdfHtmlReport("contentAnalysis", "ca", kRdfSemantic,
                                     "<format>html</format><format>csv</format>") +
                           rdfHtmlReport("communicativePower", "cp", kRdfSemantic,
                                         "<format>html</format><format>csv</format>")),
              0)
        << run.console;
    // Python sums the frequency properties of the input files and compares
    // them with the content-analysis table's "Number of times occurred" and
    // the communicative-power CSV's union frequencies.
    const std::string result = test_support::runPython(
        "import csv, sys, os, collections, xml.etree.ElementTree as ET\n"
        "d = sys.argv[1]\n"
        "sums = collections.Counter()\n"
        "for f in ('f1', 'f2', 'f3'):\n"
        "    for n in ET.parse(os.path.join(d, f + '.xml')).iter('node'):\n"
        "        for p in n.iter('property'):\n"
        "            if p.get('name') == 'frequency': sums[n.get('id')] += int(p.get('value'))\n"
        "rows = list(csv.DictReader(open(os.path.join(d, 'ca_Concept.csv'), newline='')))\n"
        "ca = {r['Concept']: int(r['Number of times occurred']) for r in rows}\n"
        "print('content', ca == dict(sums), len(ca))\n",
        {run.path.string()});
    EXPECT_EQ(result, "content True 4\n") << result;
    // The high-frequency table ranks by the totals: "the" (10) before "lite"
    // (4, the largest count of any one text).
    const std::string cp = run.read("cp.html");
    const std::size_t table = cp.find("Concepts with high frequency");
    ASSERT_NE(table, std::string::npos) << cp;
    EXPECT_LT(cp.find(">the<", table), cp.find(">lite<", table));
    for (const char* title : {"Author Usage - High Frequency Concepts", "Author Usage - High Evokability Concepts",
                              "Author Usage - Highly Connected Concepts"})
        EXPECT_TRUE(contains(cp, title)) << title;
    run.checkPages();
}

// Agents at located places, the placements in both directions and agent ties.
std::string rdfLocatedNetwork()
{
    NodeClass locations{"location", {"l1", "l2", "l3"}};
    locations.attributes = {
        {"latitude", "number", true, {{"l1", {"40.7"}}, {"l2", {"41.9"}}, {"l3", {"51.5"}}}},
        {"longitude", "number", true, {{"l1", {"-74.0"}}, {"l2", {"-87.6"}}, {"l3", {"-0.1"}}}}};
    const std::vector<std::pair<std::string, std::string> > placed = {
        {"a", "l1"}, {"b", "l1"}, {"c", "l2"}, {"d", "l3"}, {"e", "l3"}, {"e", "l2"}};
    std::vector<std::pair<std::string, std::string> > hosts;
    for (const auto& link : placed) hosts.emplace_back(link.second, link.first);
    return dynetmlXml("net1", {{"agent", {"a", "b", "c", "d", "e"}}, locations},
                      {{"agent x location", "agent", "location", placed},
                       {"location x agent", "location", "agent", hosts},
                       {"ties", "agent", "agent", {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "e"}, {"e", "a"}}, {},
                        false}});
}

TEST(ReportDataFidelity, GeospatialTablesWhateverTheMeasureList)
{
    const std::string report = rdfHtmlReport(
        "geospatialAssessment", "geo",
        "<locationNodeset type=\"location\" id=\"location\"/><graphs><graph id=\"agent x location\"/></graphs>");
    const std::vector<std::pair<std::string, std::string> > cases = {
        {"none", ""},
        {"density", "<measures><measure id=\"density\"/></measures>"},
        {"all", "<measures allMeasures=\"true\"/>"}};
    for (const auto& c : cases) {
        ReportRun run("velk_report_data_geo");
        run.keepInFolderOf(kRdfPagesVariable, "geo-" + c.first);
        run.network("net1.xml", rdfLocatedNetwork());
        ASSERT_EQ(run.velk({"net1"}, c.second, report), 0) << c.first << run.console;
        const std::string page = run.read("geo.html");
        for (const char* title : {"Spatial Betweenness Centrality", "Location Relevance", "Spatial Closeness Centrality",
                                  "Spatial Eigenvector Centrality", "Spatial Degree Centrality"})
            EXPECT_TRUE(contains(page, title)) << c.first << ": " << title;
        run.checkPages();
    }
}

// Agents, tasks and knowledge with the graphs the organisation reports read.
std::string rdfOrganisation(const std::string& id)
{
    return dynetmlXml(id, {{"agent", {"a", "b", "c", "d"}}, {"task", {"t1", "t2"}}, {"knowledge", {"k1", "k2"}}},
                      {{"agent x agent", "agent", "agent", {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"b", "a"}}},
                       {"agent x task", "agent", "task", {{"a", "t1"}, {"b", "t1"}, {"c", "t2"}, {"d", "t2"}}},
                       {"task x task", "task", "task", {{"t1", "t2"}}},
                       {"agent x knowledge", "agent", "knowledge", {{"a", "k1"}, {"c", "k2"}}},
                       {"task x knowledge", "task", "knowledge", {{"t1", "k1"}, {"t2", "k2"}}}});
}

const std::string kRdfAskedForNone = "The script asks for none of the measures shown here (";
const std::string kRdfContextNone = "The script lists none of the measures this section compares (";

TEST(ReportDataFidelity, PagesOfAskedForMeasuresSayWhatWouldFillThem)
{
    std::string reports;
    for (const char* id : {"management", "communicators", "capabilities", "context"})
        reports += rdfHtmlReport(id, id);
    struct Case {
        std::string name;
        std::string measures;
        bool askedForNone;  // the pages show nothing of their own
        bool contextNone;   // no listed measure has a context record
    };
    const std::vector<Case> cases = {
        {"density", "<measures><measure id=\"density\"/></measures>", true, false},
        {"all", "<measures allMeasures=\"true\"/>", false, true},
        {"listed", "<measures><measure id=\"totalDegreeCentrality\"/><measure id=\"capability\"/></measures>", false,
         false}};
    for (const Case& c : cases) {
        ReportRun run("velk_report_data_asked");
        run.keepInFolderOf(kRdfPagesVariable, "asked-" + c.name);
        run.network("org.xml", rdfOrganisation("org"));
        ASSERT_EQ(run.velk({"org"}, c.measures, reports), 0) << c.name << run.console;
        for (const char* page : {"management_core-competency.html", "management_key-Agent.html", "communicators.html",
                                 "capabilities.html"})
            EXPECT_EQ(contains(run.read(page), kRdfAskedForNone), c.askedForNone) << c.name << ": " << page;
        EXPECT_EQ(contains(run.read("context.html"), kRdfContextNone), c.contextNone) << c.name;
        run.checkPages();
    }
}

// Agents at places over three periods, for the tactical-insight report.
std::string rdfTacticalNetwork(const std::string& id)
{
    NodeClass locations{"location", {"l1", "l2"}};
    locations.attributes = {{"latitude", "number", true, {{"l1", {"40.4"}}, {"l2", {"40.5"}}}},
                            {"longitude", "number", true, {{"l1", {"-79.9"}}, {"l2", {"-80.0"}}}}};
    return dynetmlXml(id, {{"agent", {"a", "b", "c"}}, locations},
                      {{"agent x agent", "agent", "agent", {{"a", "b"}, {"b", "c"}, {"a", "c"}}},
                       {"agent x location", "agent", "location", {{"a", "l1"}, {"b", "l2"}, {"c", "l1"}}}});
}

TEST(ReportDataFidelity, TacticalInsightSaysWhenNoMeasureRankedTheAgents)
{
    const std::string unranked = "No measure ranked the agents, so these are the first ten agents in node order";
    for (const bool all : {false, true}) {
        ReportRun run("velk_report_data_tactical");
        run.keepInFolderOf(kRdfPagesVariable, all ? "tactical-all" : "tactical-none");
        for (const char* id : {"p1", "p2", "p3"}) run.network(std::string(id) + ".xml", rdfTacticalNetwork(id));
        ASSERT_EQ(run.velk({"p1", "p2", "p3"}, all ? "<measures allMeasures=\"true\"/>" : "",
                           rdfHtmlReport("tacticalInsight", "ti")),
                  0)
            << run.console;
        const std::string page = run.read("ti.html");
        EXPECT_TRUE(contains(page, "Computed Top Agents")) << page;
        EXPECT_EQ(contains(page, unranked), !all) << page;
        EXPECT_EQ(contains(page, "These are the agents that are the highest in total degree"), all);
        run.checkPages();
    }
}

TEST(ReportDataFidelity, StatisticalTablesNameTheirMethodAndChartsSkipMissingValues)
{
    ReportRun run("velk_report_data_statistics");
    run.keepInFolderOf(kRdfPagesVariable, "statistics");
    // w4 holds no "talk" graph, so the monitored measure has no value there.
    const std::vector<std::string> ids = {"w1", "w2", "w3", "w4", "w5"};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::vector<std::pair<std::string, std::string> > links = {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "a"}};
        for (std::size_t k = 0; k < i; ++k) links.push_back({std::string(1, "abcd"[k % 4]), std::string(1, "cdab"[k % 4])});
        run.network(ids[i] + ".xml", dynetmlXml(ids[i], {{"agent", {"a", "b", "c", "d"}}},
                                                {{ids[i] == "w4" ? "other" : "talk", "agent", "agent", links}}));
    }
    const std::string reports =
        rdfHtmlReport("statisticalDistribution", "sd",
                      "<measure id=\"totalDegreeCentrality\"/><graph id=\"talk\" sourceType=\"agent\" "
                      "source=\"agent\" targetType=\"agent\" target=\"agent\"/><distributions><uniform/><normal/>"
                      "</distributions>") +
        rdfHtmlReport("statisticalNetworkMonitoring", "snm",
                      "<measures><measure id=\"density\"/></measures><matrix id=\"talk\"/><shewhart riskLevel=\"0.05\" "
                      "numberOfControlNetworks=\"2\"/><cusum numberOfControlNetworks=\"2\" standardizedChange=\"1\" "
                      "decisionInterval=\"2\"/>");
    ASSERT_EQ(run.velk(ids, "<measures><measure id=\"totalDegreeCentrality\"/></measures>", reports), 0)
        << run.console;
    // The page draws no plot, so each of the four networks with the graph
    // names the method of each of its four estimate tables.
    const std::string distribution = run.read("sd.html");
    for (const char* method : {"Method of Moments", "Maximum Likelihood Estimation", "Least Squared Error",
                               "Least Kolmogrov-Smirnov Test"}) {
        std::size_t count = 0;
        const std::string text = std::string("Estimates by ") + method + ":";
        for (std::size_t at = distribution.find(text); at != std::string::npos; at = distribution.find(text, at + 1))
            ++count;
        EXPECT_EQ(count, 4u) << method;
    }
    // The control chart leaves w4 without a point, where the table says N/A.
    for (const char* chart : {"snm-density-shewhart-talk.js"}) {
        const std::string script = run.read(chart);
        const std::size_t data = script.find("data : [");
        ASSERT_NE(data, std::string::npos) << chart;
        const std::string values = script.substr(data + 8, script.find(']', data) - data - 8);
        std::vector<std::string> points;
        std::stringstream split(values);
        for (std::string point; std::getline(split, point, ',');) points.push_back(point);
        ASSERT_GE(points.size(), 5u) << chart << ": " << values;
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(points[i] == "null", i == 3) << chart << ": " << values;
    }
    EXPECT_TRUE(contains(run.read("snm.html"), "N/A"));
    run.checkPages();
}

// All the pages a run wrote, as one text.
std::string rdfAllPages(const ReportRun& run)
{
    std::string text;
    for (const std::string& name : run.files())
        if (fs::path(name).extension() == ".html") text += run.read(name);
    return text;
}

TEST(ReportDataFidelity, PagesEmptyForWantOfAParameterSaySo)
{
    // Up to the apostrophe, which the pages write as a character reference.
    const std::string noMembership = "The groups, their members, measures and quality metrics are shown when the "
                                     "report";
    const std::string noMetric = "No metric is asked for: a groupQualityMetrics element in the report";
    struct Case {
        std::string name;
        std::string parameters;
        bool membership;
        bool metric;
    };
    const std::vector<Case> cases = {
        {"bare", "", false, false},
        {"membership", "<groupMembership/>", true, false},
        {"metrics", "<groupMembership/><groupQualityMetrics newmanModularity=\"true\"/>", true, true}};
    for (const Case& c : cases) {
        ReportRun run("velk_report_data_subgroup");
        run.keepInFolderOf(kRdfPagesVariable, "subgroup-" + c.name);
        run.network("net1.xml", rdfAgentNetwork("net1"));
        ASSERT_EQ(run.velk({"net1"}, "",
                           rdfHtmlReport("subGroup", "sg",
                                         "<input><matrix id=\"friends\"/></input><newman/><louvain/>" + c.parameters)),
                  0)
            << c.name << run.console;
        const std::string pages = rdfAllPages(run);
        EXPECT_EQ(contains(pages, noMembership), !c.membership) << c.name;
        EXPECT_EQ(contains(pages, "Group Quality Metrics"), c.membership) << c.name;
        EXPECT_EQ(contains(pages, noMetric), c.membership && !c.metric) << c.name;
        EXPECT_EQ(contains(pages, "Newman Modularity"), c.metric) << c.name;
        run.checkPages();
    }

    // All measures on a two-mode network: no node set gets its page, and the
    // main page says what would give one; a one-mode graph does.
    const std::string noNodesetPage = "No node set has a page of node-level measures";
    for (const bool oneMode : {false, true}) {
        ReportRun run("velk_report_data_all_measures");
        run.keepInFolderOf(kRdfPagesVariable, oneMode ? "all-measures-one-mode" : "all-measures-two-mode");
        std::vector<GraphSpec> graphs = {
            {"attends", "agent", "event", {{"a", "e1"}, {"b", "e1"}, {"b", "e2"}, {"c", "e2"}, {"c", "e3"}}}};
        if (oneMode) graphs.push_back({"knows", "agent", "agent", {{"a", "b"}, {"b", "c"}}, {}, false});
        run.network("net1.xml", dynetmlXml("net1", {{"agent", {"a", "b", "c"}}, {"event", {"e1", "e2", "e3"}}}, graphs));
        ASSERT_EQ(run.velk({"net1"}, "<measures allMeasures=\"true\"/>", rdfHtmlReport("allMeasures", "am")), 0)
            << run.console;
        EXPECT_EQ(contains(run.read("am.html"), noNodesetPage), !oneMode);
        EXPECT_EQ(run.exists("am_agent-level-measures.html"), oneMode);
        run.checkPages();
    }
}

// A small social-media network: four agents, three tweets and three
// retweets, their mentions and hashtags. The derived graphs read these:
// "Agent x Agent - Retweeted-By" (sender of the original to sender of the
// retweet) holds a->b, a->c and b->d.
std::string rdfSocialMediaNetwork(const std::string& id)
{
    const std::vector<NodeClass> classes = {
        {"agent", {"a", "b", "c", "d"}, "Agent"},
        {"event", {"t0", "t1", "t2", "r0", "r1", "r2"}, "Tweet"},
        {"knowledge", {"#x", "#y"}, "Hashtag"},
    };
    const std::vector<GraphSpec> graphs = {
        {"Agent x Tweet - Sender",
         "Agent",
         "Tweet",
         {{"a", "t0"}, {"b", "t1"}, {"c", "t2"}, {"b", "r0"}, {"c", "r1"}, {"d", "r2"}}},
        {"Tweet x Tweet - Retweeted-By", "Tweet", "Tweet", {{"t0", "r0"}, {"t0", "r1"}, {"t1", "r2"}}},
        {"Tweet x Agent - Mentions", "Tweet", "Agent", {{"t0", "b"}, {"t1", "a"}, {"t2", "a"}, {"r2", "b"}}},
        {"Tweet x Hashtag", "Tweet", "Hashtag", {{"t0", "#x"}, {"t1", "#x"}, {"t2", "#y"}, {"r0", "#x"}}},
    };
    return dynetmlXml(id, classes, graphs);
}

const char* const kRdfSocialGraphs =
    "Agent x Tweet - Sender,Tweet x Agent - Mentions,Tweet x Hashtag,"
    "Tweet x Tweet - Retweeted-By\n";

// The node attribute names of a DyNetML file, read by Python's xml parser.
std::string rdfAttributeNames(const fs::path& file)
{
    return test_support::runPython(
        "import sys, xml.etree.ElementTree as ET\n"
        "names = sorted({p.get('id') for n in ET.parse(sys.argv[1]).iter('node')\n"
        "                for p in n.iter('property')})\n"
        "print(','.join(names))\n",
        {file.string()});
}

TEST(ReportDataFidelity, DerivedGraphsOfAReportStayOutOfLaterReportsAndTheSave)
{
    const std::string first =
        rdfHtmlReport("networkLevel", "out/nl", "<input><matrix id=\"Agent x Tweet - Sender\"/></input>");
    const std::string later =
        rdfHtmlReport("roleView", "out/rv",
                      "<ego nodesetType=\"agent\" nodesetId=\"Agent\" id=\"a\" radius=\"1\"/>") +
        rdfHtmlReport("subGroup", "out/sg",
                      "<input><matrix id=\"Tweet x Tweet - Retweeted-By\"/></input><newman/>");
    const std::string measures = "<measures allMeasures=\"true\"/>";

    // The first report alone: the measures it derives graphs for.
    ReportRun alone("velk_report_data_derived_alone");
    alone.network("tw.xml", rdfSocialMediaNetwork("tw"));
    fs::create_directories(alone.path / "out");
    ASSERT_EQ(alone.velk({"tw"}, measures, first), 0) << alone.console;
    const std::string alonePage = alone.read("out/nl.html");

    // With only reports that take one network at a time the run walks the
    // networks one by one; a report that is not such (the core network)
    // has every network loaded at once.
    const std::vector<std::pair<std::string, std::string> > roads = {
        {"one-by-one", ""}, {"all-at-once", rdfHtmlReport("coreNetwork", "out/cn")}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.first);
        ReportRun run("velk_report_data_derived");
        run.keepInFolderOf(kRdfPagesVariable, "derived-" + road.first);
        run.network("tw.xml", rdfSocialMediaNetwork("tw"));
        fs::create_directories(run.path / "out");
        ASSERT_EQ(
            run.velk(
                {"tw"},
                measures + "<metaMatrices><metaMatrix id=\"tw\" filename=\"out/saved.xml\"/></metaMatrices>",
                first + later + road.second),
            0)
            << run.console;
        // The first report still has its derived values: its page is the page
        // of the report run alone (but for the clock), and its trusted-source
        // row reads the derived retweet graph: by hand, a is retweeted by b and
        // c, b by d, c and d by nobody, so min 0, mean 0.75, max 2 and standard
        // deviation sqrt(0.6875) = 0.8292.
        const std::string page = run.read("out/nl.html");
        EXPECT_EQ(withoutTimes(page), withoutTimes(alonePage));
        EXPECT_TRUE(contains(page,
                             "<td>Source, Trusted [Unscaled]</td>\n<td>0</td>\n<td>0.7500</td>\n<td>2</td>\n"
                             "<td>0.8292</td>"));
        // Later reports list only the data's graphs (and the transposes that
        // their own measures make of them).
        int pages = 0;
        for (const std::string& name : run.files()) {
            if (fs::path(name).extension() != ".html" || name.rfind("out/nl", 0) == 0) continue;
            ++pages;
            const std::string text = run.read(name);
            for (const char* derived :
                 {"Agent x Agent", "Agent x Hashtag", "Hashtag x Hashtag", "Tweet x Tweet - All"})
                EXPECT_FALSE(contains(text, derived)) << name << ": " << derived;
        }
        EXPECT_GE(pages, 4);
        EXPECT_TRUE(contains(run.read("out/rv_network-data-description.html"), "Tweet x Hashtag"));
        // The save holds the data's graphs and no derived attribute.
        ASSERT_TRUE(run.exists("out/saved.xml")) << run.console;
        EXPECT_EQ(rdfGraphIds(run.path / "out/saved.xml"), kRdfSocialGraphs);
        EXPECT_EQ(rdfAttributeNames(run.path / "out/saved.xml"), "\n");
        run.checkPages();
    }
}

}  // namespace
