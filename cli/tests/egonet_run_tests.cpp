// Whole-process runs of the ego-network report through velk: two egos of
// one network (the comparison page), egos chosen by an attribute value (the
// multi-network page with the mean ego network) and one page per ego, each
// in html, text and csv. With VELK_EGONET_RUN_PAGES_DIR set (the CTest step
// egonet_run_pages_write) the runs stay in subfolders of that folder for the
// headless-Chromium check, which also expects the markup-named agent shown
// as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

// Runs the ego-network report on one six-agent network in three ways, with two named egos, with
// egos picked by attribute value and with a page per ego, and checks the files and page texts. The
// helpers build the network and the report XML, and egrunRun puts them together, runs velk and
// returns the main page as a string. Page paths gather in a list shared by the three runs, from
// which a single expectations file for the browser check is written at the end. The attribute and
// graph ids in the report XML have to match those in the network.
const char* const kEgrunVariable = "VELK_EGONET_RUN_PAGES_DIR";
const std::string kEgrunMarkup = "b<i>x</i>";

// Six agents, three of them leads (the markup-named one among them), their
// friendships (undirected) and what they know.
std::string egrunNetwork(const std::string& id)
{
    // fay has no role, and neither erin nor fay has an age below, so the attribute analyses also
    // meet agents without a value.
    NodeAttribute role{"role", "categoryText", true,
                       {{"alice", {"lead"}}, {kEgrunMarkup, {"lead"}}, {"carol", {"lead"}}, {"dave", {"staff"}},
                        {"erin", {"staff"}}}};
    NodeAttribute age{"age", "number", true,
                      {{"alice", {"41"}}, {kEgrunMarkup, {"35"}}, {"carol", {"29"}}, {"dave", {"52"}}}};
    GraphSpec friends{"friends", "agent", "agent",
                      {{"alice", kEgrunMarkup}, {"alice", "carol"}, {kEgrunMarkup, "dave"}, {"carol", "erin"},
                       {"dave", "fay"}}};
    // Each friendship is listed once and holds both ways: alice's friends are the markup-named
    // agent and carol, and that agent's are alice and dave.
    friends.directed = false;
    GraphSpec knows{"knows", "agent", "knowledge",
                    {{"alice", "k1"}, {kEgrunMarkup, "k1"}, {kEgrunMarkup, "k2"}, {"carol", "k2"}, {"dave", "k3"},
                     {"erin", "k1"}}};
    return dynetmlXml(id,
                      {{"agent", {"alice", kEgrunMarkup, "carol", "dave", "erin", "fay"}, {}, {role, age}},
                       {"knowledge", {"k1", "k2", "k3"}}},
                      {friends, knows});
}

// The caller's parameters choose the egos and the kind of page; the two attributes and the knows
// graph are the same in every run. One attribute is categorical and one numeric, matching the two
// attribute-analysis CSV files that egrunRun looks for.
std::string egrunReport(const std::string& id, const std::string& parameters)
{
    return "<report id=\"" + id + "\" filename=\"ego\"><formats><format>html</format><format>text</format>"
           "<format>csv</format></formats><parameters>" + parameters +
           "<analysisAttribute nodesetId=\"agent\" id=\"role\" type=\"categoryText\"/>"
           "<analysisAttribute nodesetId=\"agent\" id=\"age\" type=\"number\"/>"
           "<analysisGraph id=\"knows\"/></parameters></report>";
}

std::string egrunEgo(const std::string& node)
{
    // The name has to be escaped here, as a raw < inside an attribute value would make the script
    // malformed XML.
    return "<ego nodesetId=\"agent\" id=\"" + xmlAttribute(node) + "\"/>";
}

// Runs the report in `sub`, checks status, the six CSV files and the page
// links, and answers the main page.
std::string egrunRun(const std::string& sub, const std::string& parameters, std::vector<std::string>& pages,
                     std::vector<std::string>* childPages = nullptr)
{
    ReportRun run("velk_egonet");
    run.keepInFolderOf(kEgrunVariable, sub);
    run.network("net1.xml", egrunNetwork("net1"));
    const int status = run.velk({"net1"}, "", egrunReport("egonet", parameters));
    EXPECT_EQ(status, 0) << run.console;
    // A function that returns a value cannot use the ASSERT macros, so a failed run returns an
    // empty page by hand. The caller's text checks then fail too, and the page is not added to the
    // list.
    if (status != 0) return "";
    for (const char* suffix : {"-egonet-stats.csv", "-alternet-stats.csv", "-attribute-analysis-categorical.csv",
                               "-attribute-analysis-continuous.csv", "-link-analysis-ego-alter.csv",
                               "-link-analysis-alter-alter.csv"})
        EXPECT_TRUE(run.exists(std::string("ego") + suffix)) << suffix;
    EXPECT_TRUE(run.exists("ego.txt"));
    run.checkPages();
    const std::string page = run.read("ego.html");
    EXPECT_FALSE(contains(page, kEgrunMarkup)) << "data text written as markup";
    // The path is kept relative to the variable's folder, because all three runs name their main
    // page ego.html and only the subfolder tells them apart.
    pages.push_back(sub + "/ego.html");
    // Only the per-ego run passes a list here; the other two leave it null and skip the search for
    // child pages.
    if (childPages != nullptr)
        for (const std::string& name : run.files())
            if (contains(name, "-network-analysis") && fs::path(name).extension() == ".html") {
                // Stored without the subfolder, unlike the main page, so the caller has to put
                // "perego/" in front.
                childPages->push_back(name);
                EXPECT_FALSE(contains(run.read(name), kEgrunMarkup)) << name;
            }
    return page;
}

TEST(EgonetRun, ComparisonMultiAndPerEgoPages)
{
    // The three runs share one test so that their pages end up in one list and one expectations
    // file.
    std::vector<std::string> pages;
    const std::string comparison =
        egrunRun("comparison", egrunEgo("alice") + egrunEgo(kEgrunMarkup) + "<nodesetsComparable/>", pages);
    EXPECT_TRUE(contains(comparison, "This report compares two ego networks.")) << comparison;
    EXPECT_TRUE(contains(comparison, "b&lt;i&gt;x&lt;/i&gt;")) << comparison;
    EXPECT_TRUE(contains(comparison, "Intersection/Union Analysis")) << comparison;

    // alice, the markup-named agent and carol are leads.
    const std::string multi = egrunRun(
        "multi", "<egoAttribute nodesetId=\"agent\" id=\"role\" value=\"lead\"/><nodesetsComparable/>", pages);
    EXPECT_TRUE(contains(multi, "This report analyzes a collection of ego networks.")) << multi;
    EXPECT_TRUE(contains(multi, "Number of ego networks computed: 3")) << multi;
    EXPECT_TRUE(contains(multi, "The mean ego network is not written: velk saves no network a report returns (the "
                                "Java bridge hands it to its host).")) << multi;
    EXPECT_TRUE(contains(multi, "b&lt;i&gt;x&lt;/i&gt;")) << multi;

    std::vector<std::string> children;
    const std::string index = egrunRun(
        "perego", "<separateAnalysisPerEgo/>" + egrunEgo("alice") + egrunEgo(kEgrunMarkup), pages, &children);
    EXPECT_TRUE(contains(index, "Choose one of the analyses below:")) << index;
    EXPECT_TRUE(contains(index, "Analysis of Ego alice (net1)")) << index;
    EXPECT_TRUE(contains(index, "Analysis of Ego b&lt;i&gt;x&lt;/i&gt; (net1)")) << index;
    EXPECT_EQ(children.size(), 2u);
    // The file name made from the markup-named agent is not assumed; its page is found as the one
    // whose name lacks "alice".
    std::string markupChild;
    for (const std::string& child : children)
        if (!contains(child, "alice")) markupChild = "perego/" + child;
    EXPECT_FALSE(markupChild.empty());

    const char* folder = std::getenv(kEgrunVariable);
    // Leaving here skips only the browser file; the checks on the pages have already run.
    if (folder == nullptr || *folder == '\0') return;
    std::string entries;
    // Alice's own child page stays off the list, so the browser check gets four entries: three
    // main pages and this child.
    pages.push_back(markupChild);
    for (const std::string& page : pages) {
        if (!entries.empty()) entries += ", ";
        std::vector<std::string> texts{kEgrunMarkup};
        // rfind with position 0 can match only at the start, so this is a prefix test. The note on
        // the mean ego network is expected on the multi page alone.
        if (page.rfind("multi/", 0) == 0) texts.push_back("The mean ego network is not written");
        entries += test_support::json(page) + ": {\"texts\": " + test_support::jsonList(texts) + "}";
    }
    std::ofstream(fs::path(folder) / "browser-folder-expect.json") << "{" << entries << "}\n";
}

TEST(EgonetRun, IdentifierInAnyCase)
{
    // No folder is set for these runs, so they add nothing to the pages kept for the browser.
    for (const char* id : {"EGONET", "EgoNet"}) {
        ReportRun run("velk_egonet_id");
        run.network("net1.xml", egrunNetwork("net1"));
        EXPECT_EQ(run.velk({"net1"}, "", egrunReport(id, egrunEgo("alice"))), 0) << id << run.console;
        EXPECT_FALSE(contains(run.console, "not available")) << id << run.console;
        // A single ego without the comparison flag leads to the single-network wording, which
        // shows that the report really ran under this spelling.
        EXPECT_TRUE(contains(run.read("ego.html"), "This report analyzes a single ego network.")) << id;
    }
}

}  // namespace
