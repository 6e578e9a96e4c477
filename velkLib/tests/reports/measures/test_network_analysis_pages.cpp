// The network-analysis pages of a three-network series for the headless
// browser check (CTest "network_analysis_pages_browser" runs this test with
// VELK_NETWORK_ANALYSIS_PAGES_DIR set, then opens the pages in Chromium):
// the main page, the graph page and its trend page must load offline
// without a console error or failed request, and the trend charts must be
// drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/html_checker.h"
#include "velk/reports/measures/velkreports_network_analysis.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

const std::string kAssets = VELK_REPORT_ASSETS_DIR;
const kvr::NodeSetID kAgents = nodeset("agent");
const kvr::GraphID kGraph(kAgents, kAgents, "g");

using RecordingNetworkAnalysis = RecordingLineCharts<CReportNetworkAnalysis>;

// Links run from i to i+1, wrapping after the sixth agent, and 0 to 3 is added on top. With links
// = 3 the edges are 0>1, 1>2, 2>3 and 0>3. A count above 6 would only set the same edges again.
Network chain(const std::string& id, int links)
{
    // A node name that would run as markup if it were not escaped.
    Network network = makeNetwork(id, {{kAgents, {"a", "b<i>x</i>", "c", "d", "e", "f"}}});
    auto graph = network.addGraph(kGraph, 6, 6);
    for (int i = 0; i < links; ++i) graph->setEdge(i % 6, (i + 1) % 6, 1);
    graph->setEdge(0, 3, 1);
    return network;
}

class NetworkAnalysisPages : public ReportFixture {};

TEST_F(NetworkAnalysisPages, ForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_NETWORK_ANALYSIS_PAGES_DIR");
    std::ostringstream progressText;
    velk::CProgress progress(&progressText);

    parseScript("<report id='networkAnalysis' filename='" + folder + "/na'><formats><format>html</format>"
                "</formats><parameters><createNetworkPictures/><input><matrix id='g'/></input></parameters>"
                "</report>",
                "", "<measures><measure id='density'/><measure id='totalDegreeCentrality'/></measures>");
    // The count given to the loader matches the three networks appended below; change both
    // together.
    CountingLoader loader(catalogue, 3);
    RecordingNetworkAnalysis report(catalogue, *script);
    report.streamManager = &manager;
    report.progressListener = &progress;
    report.scriptLoader = &loader;
    report.reportAssetFolder = kAssets;
    report.open();
    // Link counts 3, 4 and 5 give 4, 5 and 6 edges, so density differs from network to network and
    // its trend line is not flat. Each cache is destroyed at the end of its pass, so close()
    // cannot use a reference to it.
    for (int i = 1; i <= 3; ++i) {
        CNetCache cache(catalogue, chain("n" + std::to_string(i), 2 + i));
        report.append(cache);
    }
    report.close();
    manager.clear();
    // Without this check an empty chart list would yield an expectation file that asks the browser
    // for no charts at all.
    ASSERT_FALSE(report.charts.empty());

    std::string graphPage, trendPage;
    // Directory order is unspecified, so the two pages are found by a fragment of their names.
    // Neither fragment occurs in the other, and na.html matches neither.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".html") continue;
        EXPECT_EQ(test_support::htmlNestingErrors(entry.path().string()), "errors []") << name;
        if (name.find("network-trend-analysis-g") != std::string::npos)
            trendPage = name;
        else if (name.find("network-analysis-g") != std::string::npos)
            graphPage = name;
    }
    ASSERT_FALSE(graphPage.empty());
    ASSERT_FALSE(trendPage.empty());
    const std::string main = readFile(folder + "/na.html");
    EXPECT_NE(main.find(graphPage), std::string::npos);
    EXPECT_NE(main.find(trendPage), std::string::npos);
    const std::string graph = readFile(folder + "/" + graphPage);
    const std::string trend = readFile(folder + "/" + trendPage);

    // The JSON maps each page name to the texts it must show, its ranked tables and its charts.
    // Only the trend page lists charts.
    std::string expect = "{";
    expect += json("na.html") + ": {\"texts\": [\"Analysis of network G\", \"Trend Analysis of network G\"], " +
              "\"ranked\": " + rankedTables(main) + ", \"charts\": {}}";
    expect += ", " + json(graphPage) + ": {\"texts\": [\"Measure Category Analysis: G\", \"n1\", \"Overall\"], " +
              "\"ranked\": " + rankedTables(graph) + ", \"charts\": {}}";
    expect += ", " + json(trendPage) + ": {\"texts\": [\"Network-Level Trend Analysis\", \"Agent-Level Trend " +
              "Analysis\"], \"ranked\": " + rankedTables(trend) + ", \"charts\": {";
    // A chart's id is its recorded file name without folder and extension. Column keys become the
    // axis labels and row keys the datasets; the comma goes before each chart except the first.
    for (std::size_t i = 0; i < report.charts.size(); ++i) {
        const std::string id = std::filesystem::path(report.charts[i].first).stem().string();
        expect += (i ? ", " : "") + json(id) + ": {\"labels\": " + jsonList(report.charts[i].second.columnKeys) +
                  ", \"datasets\": " + jsonList(report.charts[i].second.rowKeys) + "}";
    }
    // The three braces close the charts object, the trend page's object and the root.
    expect += "}}}\n";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the test returns.
    std::ofstream(folder + "/browser-expect.json") << expect;
}

}  // namespace
