// The probe page of key-node sections that the headless-browser check opens
// (the CTest test "key_node_pages_browser" runs KeyNodePages.ProbeReportForTheBrowser
// with VELK_BROWSER_PAGES_DIR set, then opens the pages in Chromium): key
// nodes of one network with a table of contents, of two networks and of
// three, the means-test and component-analysis child pages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "ranked_probe_support.h"
#include "test_support/html_checker.h"

namespace {

using namespace ranked_probe;

const std::string kAssets = VELK_REPORT_ASSETS_DIR;
// Text that must reach the reader as written and never run as markup.
const std::string kHostile = "</script><b>'\"\\";

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (c == '<') {
            quoted += "\\u003c";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string jsonList(const std::vector<std::string>& texts)
{
    std::string list = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) list += (i == 0 ? "" : ", ") + jsonString(texts[i]);
    return list + "]";
}

// Ten agents; node 0 named by the hostile text. Graphs g1 .. g3 hold paths
// 0-1-2-3-4 and 5-6-7-8-9: two components of five.
Network probeNetwork(const std::string& id)
{
    Network net = network(id, 10, {"g1", "g2", "g3"});
    net.getNodeSet(nodeset("agent"), true)->setNodeId(0, kHostile);
    for (auto& graph : net.graphs)
        for (int start : {0, 5})
            for (int i = start + 1; i < start + 5; ++i) {
                graph.setEdge(i - 1, i, 1);
                graph.setEdge(i, i - 1, 1);
            }
    return net;
}

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class KeyNodePages : public RankedFixture {};

TEST_F(KeyNodePages, ProbeReportForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_BROWSER_PAGES_DIR");

    parseScript("<report id='probe' filename='" + folder + "/probe'><formats><format>html</format></formats></report>",
                "", "<measures allMeasures='true'/>");
    RankedProbe report(catalogue, *script);
    report.streamManager = &manager;
    report.reportAssetFolder = kAssets;
    report.logTables = false;
    report.logCollatedPairs = false;
    report.tableOfContents = true;
    report.realContents = true;
    // Equal values rank one by one, so each table sorts several rows.
    report.printAllSameValueRow = false;

    CNetCache a(catalogue, probeNetwork("alpha"));
    CNetCache b(catalogue, probeNetwork("beta"));
    CNetCache c(catalogue, probeNetwork("gamma"));
    // Node 0 (the hostile name) leads every measure of alpha.
    const std::vector<float> values{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    std::vector<float> reversed(values.rbegin(), values.rend());
    for (const char* graph : {"g1", "g2", "g3"}) {
        cacheNodes(a, "totalDegreeCentrality", graph, values, 0.5f);
        cacheNodes(b, "totalDegreeCentrality", graph, reversed, 0.5f);
        cacheNodes(c, "totalDegreeCentrality", graph, values);
    }
    CReportRankedEntity::MeasureVec measures;
    measures.push_back(velk::Measure("totalDegreeCentrality"));
    measures.push_back(velk::Measure("hubCentrality", graphId("absent")));

    report.open();
    OutStream& page = report.htmlStream;
    report.appendTitle("Key nodes", "alpha, beta, gamma", page);
    report.printKeyNodes("Key Nodes of One Network", measures, a, true, page);
    report.tableOfContents = false;
    report.printKeyNodes("Key Nodes of Two Networks", measures, b, c, true, page);
    NetCachePointerVecT<CNetCache> three;
    for (CNetCache* cache : {&a, &b, &c}) three.push_back(cache);
    report.printKeyNodes("Key Nodes of Three Networks", measures, three, true, page);

    report.measureMeansTestEnabled = true;
    CMeansTest::Result result;
    result.valid = true;
    result.tValue = 3.5f;
    result.significantAt[0] = true;
    report.measureMeansTest.results[MeasureKey(velk::Measure("totalDegreeCentrality", graphId("g1")))] = result;
    report.printMeasureMeansTestPage(page);
    // Two graphs with components of five: a child page each.
    Network delta = probeNetwork("delta");
    delta.graphs.pop_back();
    CNetCache components(catalogue, delta);
    {
        // On a page of its own: a page title inside a page would load the
        // chart library a second time.
        velk::reports::child_page child(report, "Component Analysis", "component-analysis", page);
        report.printComponentAnalysis(components, child.getStream());
    }
    report.close();
    manager.clear();

    const std::vector<std::string> pages{"probe.html", "probe_measure-means-test.html",
                                         "probe_component-analysis-g1.html", "probe_component-analysis-g2.html",
                                         "probe_component-analysis.html"};
    std::vector<int> rankedTables;
    for (const std::string& name : pages) {
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(fs::exists(path)) << name;
        const std::string html = readFile(path);
        EXPECT_EQ(test_support::htmlNestingErrors(path), "errors []") << name;
        EXPECT_EQ(html.find("<b>'"), std::string::npos) << name;
        rankedTables.push_back(count(html, "<table class='measures-ranked'"));
    }
    const std::string main = readFile(folder + "/probe.html");
    EXPECT_GE(rankedTables[0], 5);
    // Collated columns of the three networks.
    EXPECT_NE(main.find("multi-even"), std::string::npos);
    EXPECT_NE(main.find("compare-first"), std::string::npos);

    // What the browser check expects: every ranked, comparison and collated
    // table a DataTable; the charts' nodes in score order.
    const auto ranked = [&](int n) {
        std::string list = "[";
        for (int i = 0; i < n; ++i) list += i == 0 ? "true" : ", true";
        return list + "]";
    };
    const std::vector<std::string> alphaTop{kHostile, "n1", "n2"};
    // Equal scores in name order.
    const std::vector<std::string> betaTop{"n7", "n8", "n9"};
    std::ofstream(folder + "/browser-expect.json")
        << "{\"probe.html\": {\"texts\": " << jsonList({"Recurring Top Ranked Agent", kHostile, "Measure List"})
        << ", \"ranked\": " << ranked(rankedTables[0]) << ", \"charts\": {\n"
        << "  \"probe-alpha--agent-overall-top-ranked-barchart\": {\"labels\": " << jsonList(alphaTop)
        << ", \"datasets\": [\"Agent (alpha)\"], \"data\": [[100, 100, 100]], \"legend\": true},\n"
        << "  \"probe-beta--agent-overall-top-ranked-barchart\": {\"labels\": " << jsonList(betaTop)
        << ", \"datasets\": [\"Agent (beta)\"], \"data\": [[100, 100, 100]], \"legend\": true},\n"
        << "  \"probe-gamma--agent-overall-top-ranked-barchart\": {\"labels\": " << jsonList(alphaTop)
        << ", \"datasets\": [\"Agent (gamma)\"], \"data\": [[100, 100, 100]], \"legend\": true}}},\n"
        << " \"probe_measure-means-test.html\": {\"texts\": " << jsonList({"Measure Means Test", "Yes (95% confident)"})
        << ", \"ranked\": []},\n"
        << " \"probe_component-analysis-g1.html\": {\"texts\": " << jsonList({"Network G1", "Component 1 (size 5)"})
        << ", \"ranked\": " << ranked(rankedTables[2]) << "},\n"
        << " \"probe_component-analysis-g2.html\": {\"texts\": " << jsonList({"Network G2", "Component 2 (size 5)"})
        << ", \"ranked\": " << ranked(rankedTables[3]) << "},\n"
        << " \"probe_component-analysis.html\": {\"texts\": " << jsonList({"Component Analysis", "Network g2"})
        << ", \"ranked\": []}}\n";
}

}  // namespace
