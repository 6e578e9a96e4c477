// A whole-process run of the public-health report through velk over a small
// survey of two divisions with the shipped catalogue (which holds no
// national samples). The page is checked for nesting, links and the anchor
// of every contents link and, with the folder variable set (the CTest step
// public_health_run_pages_write), kept for the headless-Chromium check that
// follows: bar charts labelled with the divisions, a knowledge item holding
// markup shown as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kPhrVariable = "VELK_PUBLIC_HEALTH_RUN_PAGES_DIR";
const std::string kPhrMarkupItem = "b<i>x</i>";

std::string phrSurvey()
{
    NodeAttribute division{"division"};
    division.values = {{"ann", {"A"}}, {"bob", {"B"}}, {"cat", {"A"}}, {"dan", {"B"}}, {"eve", {"A"}}};
    return dynetmlXml(
        "county",
        {{"agent", {"ann", "bob", "cat", "dan", "eve"}, "", {division}},
         {"knowledge", {"k1", kPhrMarkupItem, "HP 2010 indicators"}},
         {"resource", {"r1", "r2"}},
         {"task", {"t1", "t2"}}},
        {{"Information Exchange",
          "agent",
          "agent",
          {{"ann", "bob"}, {"bob", "ann"}, {"ann", "cat"}, {"cat", "eve"}, {"dan", "bob"}, {"eve", "dan"}}},
         {"Knowledge",
          "agent",
          "knowledge",
          {{"ann", "k1"}, {"bob", kPhrMarkupItem}, {"cat", "k1"}, {"dan", "HP 2010 indicators"}}},
         {"Resources Available", "agent", "resource", {{"ann", "r1"}, {"eve", "r2"}}},
         {"Resources Needed", "agent", "resource", {{"bob", "r2"}}},
         {"Task Assigned", "agent", "task", {{"ann", "t1"}, {"bob", "t1"}, {"cat", "t2"}, {"eve", "t2"}}},
         {"Task Backup", "agent", "task", {{"dan", "t1"}}}});
}

std::string phrPage(const ReportRun& run, const std::string& extension)
{
    for (const std::string& name : run.files())
        if (name.find("public_health") != std::string::npos && fs::path(name).extension() == extension)
            return name;
    return "";
}

TEST(PublicHealthRun, TwoDivisionsThroughVelk)
{
    ReportRun run("velk_public_health");
    run.keepInFolderOf(kPhrVariable);
    run.network("county.xml", phrSurvey());
    const std::string report =
        "<report id=\"publicHealth\" filename=\"public_health\"><formats><format>html</format>"
        "<format>text</format></formats><parameters><partitionAttribute "
        "id=\"division\"/></parameters></report>";
    ASSERT_EQ(run.velk({"county"}, "<measures allMeasures=\"true\"/>", report), 0) << run.console;
    const std::string htmlName = phrPage(run, ".html");
    const std::string textName = phrPage(run, ".txt");
    ASSERT_FALSE(htmlName.empty()) << run.console;
    ASSERT_FALSE(textName.empty()) << run.console;
    const std::string html = run.read(htmlName);
    const std::string text = run.read(textName);
    for (const char* expected :
         {"Public Health Report", "I. ORGANIZATIONAL LEVEL MEASURES", "Communication Density",
          "II. TASK, KNOWLEDGE, RESOURCE NETWORKS", "III. SILO ANALYSIS", "Entire",
          "Number of groups tending toward being silos: ", "HP 2020 indicators"}) {
        EXPECT_TRUE(contains(html, expected)) << expected;
        EXPECT_TRUE(contains(text, expected)) << expected;
    }
    // Text cells keep their column width, which cuts the division title.
    EXPECT_TRUE(contains(html, "Entire department"));
    // The shipped catalogue holds no national samples.
    EXPECT_FALSE(contains(html, "Comparison to National Sample"));
    EXPECT_TRUE(contains(html, "b&lt;i&gt;x&lt;/i&gt;"));
    EXPECT_FALSE(contains(html, kPhrMarkupItem)) << "data text written as markup";
    // Every contents link names an anchor of the page.
    for (const char* anchor :
         {"OrganizationMeasuresAnchor", "Complexity (integration)", "Centralization (authority/autonomy)",
          "Communication Density", "Assignment Redundancy (adaptability)", "PrintAllAnchor", "Knowledge",
          "Resources Available", "Resources Needed", "Task Assigned", "Task Backup", "SiloAnalysisAnchor"}) {
        EXPECT_TRUE(contains(html, "href=\"#" + std::string(anchor) + "\"")) << anchor;
        EXPECT_TRUE(contains(html, "name=\"" + std::string(anchor) + "\"")) << anchor;
    }
    run.checkPages();

    // One bar chart per organization-level measure, over the divisions.
    const std::regex canvas("<canvas class='chart-canvas' id='([^']+)'");
    std::string charts;
    int count = 0;
    for (std::sregex_iterator c(html.begin(), html.end(), canvas), end; c != end; ++c, ++count)
        charts += (charts.empty() ? "" : ", ") + test_support::json((*c)[1]) +
                  ": {\"labels\": [\"Entire department\", \"A\", \"B\"], \"datasets\": [null]}";
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(contains(html, "public_health-county-density-barchart")) << html;

    const char* folder = std::getenv(kPhrVariable);
    if (folder == nullptr || *folder == '\0') return;
    std::ofstream(fs::path(folder) / "browser-expect.json")
        << "{" << test_support::json(htmlName) << ": {\"texts\": " << test_support::jsonList({kPhrMarkupItem})
        << ", \"ranked\": " << test_support::rankedTables(html) << ", \"charts\": {" << charts << "}}}\n";
}

}  // namespace
