// Whole-process runs of the network-distribution report through velk: a
// two-network script (the comparison page) and a four-network script with
// an anchor, dynamic analysis and all-pairs distances (the multi-network
// page with its analysis and distance pages), both in HTML and text. With
// the folder variable set (the CTest step network_distribution_run_pages_write)
// the pages are kept for the headless-Chromium check, which also expects the
// network named with markup shown as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"
#include "test_support/process_runner.h"

namespace {

using namespace report_run;

const char* const kNdrVariable = "VELK_NETWORK_DISTRIBUTION_RUN_PAGES_DIR";
const std::string kNdrMarkupNetwork = "b<i>x</i>";

// Agents and tasks with a weighted agent x agent graph and an agent x task
// graph; `extra` agents join the first.
std::string ndrNetworkXml(const std::string& id, const std::vector<std::string>& agents, float weight)
{
    std::vector<std::pair<std::string, std::string> > talk;
    std::vector<float> values;
    for (std::size_t i = 1; i < agents.size(); ++i) {
        talk.emplace_back(agents[0], agents[i]);
        values.push_back(weight + static_cast<float>(i));
    }
    return dynetmlXml(id, {{"agent", agents}, {"task", {"t1", "t2"}}},
                      {{"talk", "agent", "agent", talk, values}, {"does", "agent", "task", {{agents[0], "t1"}}}});
}

// velk on a script whose meta-matrices have the given ids and files.
int ndrVelk(ReportRun& run, const std::vector<std::pair<std::string, std::string> >& matrices,
            const std::string& report)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velkScript><input>";
    for (const auto& m : matrices)
        xml += "<metaMatrix id=\"" + xmlAttribute(m.first) + "\" filename=\"" + xmlAttribute(m.second) + "\"/>";
    xml += "</input><output><reports>" + report + "</reports></output></velkScript>\n";
    run.write("script.xml", xml);
    const test_support::ProcessRun process = test_support::runProcess(
        VELK_EXECUTABLE, {"-m", catalogue(), "-s", "script.xml", "-l", "velk_log.txt"}, run.path.string());
    run.console = process.output + process.errors;
    return process.status;
}

std::string ndrReportXml(const std::string& parameters)
{
    return "<report id=\"networkDistribution\" filename=\"dist\"><formats><format>html</format>"
           "<format>text</format></formats><parameters>" +
           parameters + "</parameters></report>";
}

// What every run must show: status 0 checked by the caller, the page and
// the text, nothing after the document end, charts named after the report,
// sound pages.
void ndrCheckRun(const ReportRun& run, const std::vector<std::string>& texts, bool withCharts)
{
    ASSERT_TRUE(run.exists("dist.html")) << run.console;
    ASSERT_TRUE(run.exists("dist.txt")) << run.console;
    const std::string html = run.read("dist.html");
    const std::string text = run.read("dist.txt");
    for (const std::string& expected : texts) {
        EXPECT_TRUE(contains(html, expected)) << expected;
        EXPECT_TRUE(contains(text, expected)) << expected;
    }
    const std::size_t end = html.rfind("</html>");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(html.find_first_not_of(" \r\n", end + 7), std::string::npos);
    EXPECT_FALSE(contains(html, kNdrMarkupNetwork)) << "data text written as markup";
    // A chart is a script file named after the chart; all lie beside the
    // page and begin with the report's file name.
    int charts = 0;
    for (const std::string& name : run.files()) {
        const fs::path file(name);
        if (file.extension() != ".js" || file.filename().string().rfind("dist", 0) != 0) continue;
        EXPECT_EQ(file.parent_path(), fs::path()) << name;
        ++charts;
    }
    EXPECT_EQ(charts > 0, withCharts) << charts;
    run.checkPages();
}

TEST(NetworkDistributionRun, TwoAndFourNetworksThroughVelk)
{
    const char* folder = std::getenv(kNdrVariable);
    std::vector<std::string> pages;
    {
        ReportRun run("velk_network_distribution_two");
        run.keepInFolderOf(kNdrVariable, "two");
        run.network("t1.xml", ndrNetworkXml("t1", {"a", "b", "c"}, 1));
        run.network("t2.xml", ndrNetworkXml("t2", {"a", "b", "d"}, 2));
        ASSERT_EQ(ndrVelk(run, {{"t1", "t1.xml"}, {"t2", "t2.xml"}},
                          ndrReportXml("<saveSymmetricDifferences/><returnSymmetricDifferences/>")),
                  0)
            << run.console;
        ndrCheckRun(run, {"This is a comparison of the two meta-networks", "Distance Analysis - Euclidean Distance",
                          "Distance Analysis - Pearson Correlation", "Comparison of nodeset"},
                    false);
        EXPECT_TRUE(run.exists("distt1_minus_t2.xml")) << run.console;
        EXPECT_TRUE(run.exists("distt2_minus_t1.xml")) << run.console;
        for (const std::string& name : run.files())
            if (fs::path(name).extension() == ".html") pages.push_back("two/" + name);
    }
    {
        ReportRun run("velk_network_distribution_four");
        run.keepInFolderOf(kNdrVariable, "four");
        run.network("p1.xml", ndrNetworkXml("p1", {"a", "b", "c"}, 1));
        run.network("p2.xml", ndrNetworkXml("p2", {"a", "b", "d", "e"}, 2));
        run.network("bx.xml", ndrNetworkXml("bx", {"a", "c", "d"}, 3));
        run.network("anchor.xml", ndrNetworkXml("anchor", {"a", "b", "c", "d", "e"}, 1));
        ASSERT_EQ(ndrVelk(run, {{"p1", "p1.xml"}, {"p2", "p2.xml"}, {kNdrMarkupNetwork, "bx.xml"},
                                {"anchor", "anchor.xml"}},
                          ndrReportXml("<anchorNetwork id=\"anchor\"/><dynamicAnalysis/><computeAllPairsDistances/>"
                                       "<lossyCount>2</lossyCount>")),
                  0)
            << run.console;
        ndrCheckRun(run, {"Report Parameters", "anchor - excluded from union", "Input Meta-Network Statistics",
                          "Calculated Specialty Meta-Networks", "Network Distance Matrix",
                          "Symmetric Difference - Anchor"},
                    true);
        EXPECT_TRUE(contains(run.read("dist.html"), "b&lt;i&gt;x&lt;/i&gt;"));
        EXPECT_TRUE(contains(run.read("dist.txt"), kNdrMarkupNetwork));
        for (const char* child : {"dist_overall-analysis.html", "dist_talk-analysis.html", "dist_does-analysis.html",
                                  "dist_Euclidean_Distance_-_Union_Method-overall-analysis.html",
                                  "dist_Pearson_Correlation_-_Intersect_Method-talk-analysis.html"})
            EXPECT_TRUE(run.exists(child)) << child << "\n" << run.console;
        const std::string overall = run.read("dist_overall-analysis.html");
        for (const char* expected : {"Cumulative Node Counts", "Lossy Node Counts", "Intersection Analysis",
                                     "Comparison of meta-network to Anchor"})
            EXPECT_TRUE(contains(overall, expected)) << expected;
        EXPECT_TRUE(contains(run.read("dist_Euclidean_Distance_-_Union_Method-overall-analysis.html"),
                             "All-Pairs Similarity"));
        for (const std::string& name : run.files())
            if (fs::path(name).extension() == ".html") pages.push_back("four/" + name);
    }
    if (folder == nullptr || *folder == '\0') return;
    // Every page is opened; the main page of four shows the markup name as text.
    EXPECT_GT(pages.size(), 10u);
    std::ofstream(fs::path(folder) / "browser-folder-expect.json")
        << "{" << test_support::json("four/dist.html") << ": {\"texts\": "
        << test_support::jsonList({kNdrMarkupNetwork}) << "}}\n";
}

}  // namespace
