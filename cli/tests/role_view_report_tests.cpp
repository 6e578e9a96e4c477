// Whole-process runs of the role-view report through velk over one, two
// and four networks: the ego pages, the unimodal and bimodal pages, the
// absent ego, the radar plots' chart scripts and the text output. Every
// HTML page is checked for nesting and links; with
// VELK_ROLE_VIEW_RUN_PAGES_DIR set (the CTest step role_view_run_pages_write)
// the one- and four-network runs keep their folders for the headless-Chromium
// check that follows, which opens every page, needs every radar plot drawn
// and finds the markup-bearing names shown as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kRvrPagesVariable = "VELK_ROLE_VIEW_RUN_PAGES_DIR";
// A node id and an attribute value that would run as markup if a page took
// them as such.
const std::string kRvrMarkupAgent = "<b>&x";
const std::string kRvrHostile = "<img src=x onerror=\"document.title='pwned'\">";

std::string rvrNetwork(const std::string& id)
{
    NodeClass agents{"agent", {"a", "b", "c", "d", kRvrMarkupAgent}};
    std::vector<std::string> many;
    for (int i = 1; i <= 12; ++i) many.push_back("v" + std::to_string(i));
    agents.attributes = {{"motto", "text", true, {{"a", {kRvrHostile}}, {"b", {"plain"}}}},
                         {"tags", "text", false, {{"a", many}}},
                         {"photo", "text", true, {{"a", {"a.png"}}}}};
    NodeClass locations{"location", {"l1", "l2"}};
    locations.attributes = {{"latitude", "number", true, {{"l1", {"40.4"}}, {"l2", {"40.5"}}}},
                            {"longitude", "number", true, {{"l1", {"-79.9"}}, {"l2", {"-80.0"}}}}};
    return dynetmlXml(id,
                      {agents, {"knowledge", {"k1", "k2", "k3"}}, {"resource", {"r1", "r2"}}, locations},
                      {{"friends", "agent", "agent", {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"a", kRvrMarkupAgent}}, {},
                        false},
                       {"advice", "agent", "agent", {{"a", "c"}, {"d", "b"}}},
                       {"ak", "agent", "knowledge", {{"a", "k1"}, {"a", "k2"}, {"b", "k2"}, {"c", "k3"}}},
                       {"ar", "agent", "resource", {{"b", "r1"}, {"c", "r2"}}},
                       {"al", "agent", "location", {{"a", "l1"}, {"a", "l2"}, {"d", "l2"}}}});
}

const std::string kRvrReport =
    "<report id=\"roleView\" filename=\"out/rv\"><formats><format>html</format><format>text</format></formats>"
    "<parameters><ego nodesetType=\"agent\" nodesetId=\"agent\" id=\"a\" radius=\"1\"/>"
    "<ego nodesetType=\"agent\" nodesetId=\"agent\" id=\"b\" radius=\"1\"/>"
    "<ego nodesetType=\"agent\" nodesetId=\"agent\" id=\"zz\" radius=\"1\"/>"
    "<egoNetworkPicture useAllNodesets=\"true\"/><nodeImageAttribute id=\"photo\"/><returnEgoNetworks/>"
    "</parameters></report>";

class RvrRun : public ReportRun {
public:
    RvrRun() : ReportRun("velk_role_view") {}

    // Runs velk over the networks net1 .. net<n>.
    int run(int n)
    {
        std::vector<std::string> ids;
        for (int i = 1; i <= n; ++i) {
            ids.push_back("net" + std::to_string(i));
            network(ids.back() + ".xml", rvrNetwork(ids.back()));
        }
        fs::create_directories(path / "out");
        return velk(ids, "<measures allMeasures=\"true\"/>", kRvrReport);
    }
    std::string pageText(const std::string& name) const { return read("out/rv_" + name + ".html"); }
    bool hasPage(const std::string& name) const { return exists("out/rv_" + name + ".html"); }
    int chartScripts() const
    {
        int count = 0;
        for (const std::string& name : files())
            if (contains(name, "spiderWeb") && fs::path(name).extension() == ".js") ++count;
        return count;
    }
};

// The texts the browser must show on an ego page of a: the markup-bearing
// attribute value as text and the attribute values. The folder file names
// the pages of every kept run so far.
void rvrWriteBrowserExpectations(const std::string& sub, const std::string& egoPage)
{
    const char* folder = std::getenv(kRvrPagesVariable);
    if (folder == nullptr || *folder == '\0') return;
    static std::vector<std::string> entries;
    entries.push_back(test_support::json(sub + "/out/rv_" + egoPage + ".html") +
                      ": {\"texts\": " + test_support::jsonList({kRvrHostile, kRvrMarkupAgent, "v1"}) + "}");
    std::ofstream file(fs::path(folder) / "browser-folder-expect.json");
    file << "{";
    for (std::size_t i = 0; i < entries.size(); ++i) file << (i ? ", " : "") << entries[i];
    file << "}\n";
}

TEST(RoleViewRun, OneNetwork)
{
    RvrRun run;
    run.keepInFolderOf(kRvrPagesVariable, "one-network");
    ASSERT_EQ(run.run(1), 0) << run.console;
    const std::string main = run.read("out/rv.html");
    EXPECT_TRUE(contains(main, "Click a link to see the analysis for a node:"));
    EXPECT_TRUE(contains(main, "The node zz does not exist in the network."));
    for (const char* name : {"net1-agent-a-radius1", "net1-agent-b-radius1", "net1-unimodal-agent-a-radius1",
                             "net1-agent-a-radius1-knowledge", "net1-agent-a-radius1-resource",
                             "net1-agent-a-radius1-location"})
        EXPECT_TRUE(run.hasPage(name)) << name;
    const std::string ego = run.pageText("net1-agent-a-radius1");
    EXPECT_TRUE(contains(ego, "Mobilization Potential"));
    EXPECT_TRUE(contains(ego, "Radar Plot of Network Position"));
    EXPECT_FALSE(contains(ego, kRvrHostile));
    EXPECT_FALSE(contains(ego, "<b>&x"));
    EXPECT_TRUE(contains(ego, "...(12 total)")) << ego;
    EXPECT_GT(run.chartScripts(), 0);
    const std::string text = run.read("out/rv.txt");
    EXPECT_TRUE(contains(text, "The node zz does not exist in the network."));
    bool textPage = false;
    for (const std::string& name : run.files())
        if (contains(name, "net1-agent-a-radius1") && fs::path(name).extension() == ".txt")
            textPage = textPage || contains(run.read(name), "Neighbor Size Statistics");
    EXPECT_TRUE(textPage);
    run.checkPages();
    rvrWriteBrowserExpectations("one-network", "net1-agent-a-radius1");
}

TEST(RoleViewRun, TwoNetworks)
{
    RvrRun run;
    ASSERT_EQ(run.run(2), 0) << run.console;
    for (const char* name : {"comparison-agent-a-radius1", "net1-unimodal-agent-a-radius1",
                             "agent-a-radius1-knowledge"})
        EXPECT_TRUE(run.hasPage(name)) << name;
    const std::string ego = run.pageText("comparison-agent-a-radius1");
    EXPECT_TRUE(contains(ego, "net2"));
    EXPECT_FALSE(contains(ego, kRvrHostile));
    run.checkPages();
}

TEST(RoleViewRun, FourNetworks)
{
    RvrRun run;
    run.keepInFolderOf(kRvrPagesVariable, "four-networks");
    ASSERT_EQ(run.run(4), 0) << run.console;
    for (const char* name : {"multi-agent-a-radius1", "multi-unimodal-agent-a-radius1", "agent-a-radius1-knowledge"})
        EXPECT_TRUE(run.hasPage(name)) << name;
    const std::string unimodal = run.pageText("multi-unimodal-agent-a-radius1");
    EXPECT_TRUE(contains(unimodal, "multi-even"));
    EXPECT_TRUE(contains(unimodal, "multi-odd"));
    // A series skips an ego that no period holds.
    EXPECT_FALSE(contains(run.read("out/rv.html"), "The node zz"));
    run.checkPages();
    rvrWriteBrowserExpectations("four-networks", "multi-agent-a-radius1");
}

}  // namespace
