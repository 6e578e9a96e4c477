// Whole-process runs of the immediate-impact and missing-links reports
// through velk. The pages are checked for nesting and links and, with the
// folder variables set (the CTest steps impact_run_pages_write and
// missing_links_run_pages_write), kept for the headless-Chromium check that
// follows, which also expects the markup-bearing agent name shown as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kIamImpactVariable = "VELK_IMPACT_RUN_PAGES_DIR";
const char* const kIamMissingVariable = "VELK_MISSING_LINKS_RUN_PAGES_DIR";
const std::string kIamMarkupAgent = "b<i>x</i>";

// A star around the markup-named agent, a triangle c-d-e and a tail e-f.
std::string iamNetwork(const std::string& id)
{
    return dynetmlXml(id, {{"agent", {"a", kIamMarkupAgent, "c", "d", "e", "f"}}},
                      {{"g", "agent", "agent",
                        {{kIamMarkupAgent, "a"}, {kIamMarkupAgent, "c"}, {"a", "c"}, {"c", "d"}, {"d", "e"},
                         {"e", "c"}, {"e", "f"}, {"f", kIamMarkupAgent}}}});
}

std::string iamHtml(const ReportRun& run, const std::string& part)
{
    for (const std::string& name : run.files())
        if (name.find(part) != std::string::npos && fs::path(name).extension() == ".html") return name;
    return "";
}

void iamWriteExpectations(const char* variable, const std::string& page)
{
    const char* folder = std::getenv(variable);
    if (folder == nullptr || *folder == '\0') return;
    std::ofstream(fs::path(folder) / "browser-folder-expect.json")
        << "{" << test_support::json(page) << ": {\"texts\": " << test_support::jsonList({kIamMarkupAgent})
        << "}}\n";
}

TEST(ImpactRun, RemoveAndAddThroughVelk)
{
    ReportRun run("velk_impact");
    run.keepInFolderOf(kIamImpactVariable);
    run.network("net1.xml", iamNetwork("net1"));
    const std::string report =
        "<report id=\"ImmediateImpact\" filename=\"impact\"><formats><format>html</format><format>text</format>"
        "</formats><parameters><changeAnalysis><removeNode nodesetId=\"agent\" id=\"" +
        xmlAttribute(kIamMarkupAgent) +
        "\"/><addNodes nodesetId=\"agent\" count=\"1\"><addNode nodeId=\"newcomer\"/>"
        "<edgeCreate graphId=\"g\" method=\"highest_degree\" quantity=\"1\"/></addNodes>"
        "<nodeset type=\"agent\"/></changeAnalysis>"
        "<replicationAnalysis numberOfReplications=\"3\"><remove nodesetId=\"agent\" numberOfNodes=\"1\"/>"
        "</replicationAnalysis></parameters></report>";
    ASSERT_EQ(run.velk({"net1"}, "<measures allMeasures=\"true\"/>", report), 0) << run.console;
    const std::string pageName = iamHtml(run, "impact");
    ASSERT_FALSE(pageName.empty());
    const std::string page = run.read(pageName);
    EXPECT_TRUE(contains(page, "b&lt;i&gt;x&lt;/i&gt;")) << page;
    EXPECT_FALSE(contains(page, kIamMarkupAgent));
    EXPECT_TRUE(contains(page, "Linked to nodes of highest degree")) << page;
    EXPECT_TRUE(contains(page, "Network Level Measures")) << page;
    EXPECT_TRUE(contains(page, "Avg Replicated Value")) << page;
    std::string text;
    for (const std::string& name : run.files())
        if (fs::path(name).extension() == ".txt" && contains(name, "impact")) text += run.read(name);
    // The overall node count: six agents before, six after (one removed,
    // one added), five on average in the replications.
    EXPECT_TRUE(contains(text, "Overall Node Count")) << text;
    EXPECT_TRUE(contains(text, "-16.67%")) << text;
    EXPECT_TRUE(contains(run.console, "Creating impacted network...")) << run.console;
    run.checkPages();
    iamWriteExpectations(kIamImpactVariable, pageName);
}

TEST(MissingLinksRun, DetectionAndReplicationsThroughVelk)
{
    ReportRun run("velk_missing_links");
    run.keepInFolderOf(kIamMissingVariable);
    run.network("net1.xml", iamNetwork("net1"));
    const std::string report =
        "<report id=\"MISSINGLINKS\" filename=\"links\"><formats><format>html</format><format>csv</format>"
        "</formats><parameters><graph id=\"g\"/><detectionSection/><algorithms><heidarianBalance/><popularity/>"
        "<correlationAnalysis><measures><correlationSimilarity/></measures><input><graph id=\"g\"/></input>"
        "</correlationAnalysis></algorithms>"
        "<replicationSection numberOfReplications=\"3\" percentOfEdgesToRemove=\"25\"/></parameters></report>";
    ASSERT_EQ(run.velk({"net1"}, "<measures allMeasures=\"true\"/>", report), 0) << run.console;
    const std::string pageName = iamHtml(run, "links");
    ASSERT_FALSE(pageName.empty());
    const std::string page = run.read(pageName);
    EXPECT_TRUE(contains(page, "Missing Link Detection")) << page;
    EXPECT_TRUE(contains(page, "Heidarian Balance")) << page;
    EXPECT_TRUE(contains(page, "Comparison Statistics")) << page;
    EXPECT_TRUE(contains(page, "Percent of links removed: 25")) << page;
    // b<i>x</i> -> a -> c closes through b<i>x</i> -> c already; f -> b<i>x</i> -> a
    // is open, so the pair (f, a) is listed by name.
    EXPECT_TRUE(contains(page, "b&lt;i&gt;x&lt;/i&gt;")) << page;
    EXPECT_FALSE(contains(page, kIamMarkupAgent));
    EXPECT_TRUE(run.exists("links.csv")) << run.console;
    EXPECT_TRUE(contains(run.read("links.csv"), "Source node")) << run.read("links.csv");
    run.checkPages();
    iamWriteExpectations(kIamMissingVariable, pageName);
}

}  // namespace
