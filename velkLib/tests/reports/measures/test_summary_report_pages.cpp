// The key-change page and the all-measures main page for the headless
// browser check (CTest "summary_pages_browser" runs SummaryReportPages with
// VELK_SUMMARY_PAGES_DIR set, then opens the pages in Chromium): the line
// charts must be drawn with the network ids as labels, and every page must
// load offline without a console error.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../framework/report_test_support.h"
#include "test_support/html_checker.h"
#include "velk/reports/key_entity/velkreports_key_change.h"
#include "velk/reports/measures/velkreports_all_measures.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

const std::string kAssets = VELK_REPORT_ASSETS_DIR;
const kvr::NodeSetID kAgents = nodeset("agent");
const kvr::GraphID kGraph(kAgents, kAgents, "g");

using RecordingKeyChange = RecordingLineCharts<CReportKeyChange>;

// Link i runs from agent i % 6 to the next one, and a -> d is added at the end. With links = 3 the
// edges are a -> b, b -> c, c -> d and a -> d. The callers pass 3, 4 or 5, so the path does not
// close into a ring, and each key-change network has one link more than the one before.
Network chain(const std::string& id, int links)
{
    Network network = makeNetwork(id, {{kAgents, {"a", "b", "c", "d", "e", "f"}}});
    auto graph = network.addGraph(kGraph, 6, 6);
    for (int i = 0; i < links; ++i) graph->setEdge(i % 6, (i + 1) % 6, 1);
    graph->setEdge(0, 3, 1);
    return network;
}

class SummaryReportPages : public ReportFixture {};

TEST_F(SummaryReportPages, ForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_SUMMARY_PAGES_DIR");
    std::ostringstream progressText;
    velk::CProgress progress(&progressText);

    // The key-change report over three networks.
    parseScript("<report id='keyChange' filename='" + folder + "/keychange'><formats><format>html</format>"
                "</formats></report>",
                "", "<measures allMeasures='true'/>");
    // The JSON is put together by hand: this brace is closed by the last append before the file is
    // written, while the "}}" after the chart loop closes the charts object and the keychange.html
    // object.
    std::string expect = "{";
    {
        // The count given to the loader matches the networks appended below. The block ends the
        // report's life before parseScript is called for the second report.
        CountingLoader loader(catalogue, 3);
        RecordingKeyChange report(catalogue, *script);
        report.streamManager = &manager;
        report.progressListener = &progress;
        report.scriptLoader = &loader;
        report.reportAssetFolder = kAssets;
        report.open();
        for (int i = 1; i <= 3; ++i) {
            CNetCache cache(catalogue, chain("n" + std::to_string(i), 2 + i));
            report.append(cache);
        }
        report.close();
        manager.clear();
        // An ASSERT, since the loop below runs over whatever charts were recorded and would write
        // an expectation with too few of them.
        ASSERT_EQ(report.charts.size(), 3u);
        expect += "\"keychange.html\": {\"texts\": [\"KEY CHANGE REPORT\", \"n1, n2, n3\"], \"ranked\": [], "
                  "\"charts\": {";
        for (std::size_t i = 0; i < report.charts.size(); ++i) {
            // The chart's key in the expectation is its file name without folder and extension.
            const std::string id = std::filesystem::path(report.charts[i].first).stem().string();
            expect += (i ? ", " : "") + json(id) + ": {\"labels\": [\"n1\", \"n2\", \"n3\"], \"datasets\": " +
                      jsonList(report.charts[i].second.rowKeys) + ", \"legend\": true}";
        }
        expect += "}}";
    }
    EXPECT_EQ(test_support::htmlNestingErrors(folder + "/keychange.html"), "errors []");

    // The all-measures report over one network.
    parseScript("<report id='allMeasures' filename='" + folder + "/allm'><formats><format>html</format>"
                "</formats></report>",
                "", "<measures><measure id='density'/><measure id='totalDegreeCentrality'/></measures>");
    {
        CountingLoader loader(catalogue, 1);
        CReportAllMeasures report(catalogue, *script);
        report.streamManager = &manager;
        report.progressListener = &progress;
        report.scriptLoader = &loader;
        report.reportAssetFolder = kAssets;
        report.open();
        CNetCache cache(catalogue, chain("net", 4));
        report.append(cache);
        report.close();
        manager.clear();
    }
    // Existence is asserted first, so that a page that was not written is reported by its name and
    // not as a nesting result.
    for (const char* page : {"allm.html", "allm_g-measures.html", "allm_agent-level-measures.html"}) {
        ASSERT_TRUE(std::filesystem::exists(folder + "/" + page)) << page;
        EXPECT_EQ(test_support::htmlNestingErrors(folder + "/" + page), "errors []") << page;
    }
    expect += ", \"allm.html\": {\"texts\": [\"Table of Contents\", \"Analysis for network g\", "
              "\"Analysis for nodeset agent\"], \"ranked\": [], \"charts\": {}}";
    expect += ", \"allm_agent-level-measures.html\": {\"texts\": [\"Avg/Stddev\", \"Return to previous page\"], "
              "\"ranked\": [], \"charts\": {}}";
    expect += "}\n";
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the test returns. A failed ASSERT above leaves the test before this point, and the
    // expectations are not written.
    std::ofstream(folder + "/browser-expect.json") << expect;
}

}  // namespace
