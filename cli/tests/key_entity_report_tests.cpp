// Whole-process runs of the key-entity report through velk: the node-class
// pages of one network under both report identifiers, and the two-network
// form. Every HTML page written is checked for element nesting and links,
// and opened in headless Chromium: with VELK_KEY_ENTITY_RUN_PAGES_DIR set
// (the CTest step key_entity_run_pages_write) the runs work in subfolders of
// that folder and keep them for the browser step that follows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kMeasures = "<measures><measure id=\"totalDegreeCentrality\"/><measure id=\"density\"/></measures>";

const char* const kPagesVariable = "VELK_KEY_ENTITY_RUN_PAGES_DIR";

// A node id that would run as script if it reached a page as markup.
const std::string kMarkupAgent = "<img src=x onerror=\"document.title='pwned'\">";

// Agents a..d carry a categorical "team" and a numeric "age"; with
// `markupAgent` a fifth agent, tied to a, has a markup-bearing id.
std::string network(const std::string& id, std::vector<std::pair<std::string, std::string> > links,
                    bool markupAgent = false)
{
    NodeClass agents{"agent", {"a", "b", "c", "d"}};
    if (markupAgent) {
        agents.ids.push_back(kMarkupAgent);
        links.emplace_back("a", kMarkupAgent);
    }
    agents.attributes = {{"team", "categoryText", true, {{"a", {"red"}}, {"b", {"red"}}, {"c", {"blue"}}, {"d", {"red"}}}},
                         {"age", "number", true, {{"a", {"20"}}, {"b", {"21"}}, {"c", {"22"}}, {"d", {"23"}}}}};
    return dynetmlXml(id, {agents, {"knowledge", {"k1", "k2"}}},
                      {{"g", "agent", "agent", links}, {"ak", "agent", "knowledge", {{"a", "k1"}, {"b", "k2"}}}});
}

std::string report(const std::string& id, const std::string& parameters = "")
{
    return "<report id=\"" + id + "\" filename=\"ke\"><formats><format>html</format></formats>" + parameters +
           "</report>";
}

class KeyEntityRun : public ReportRun {
public:
    KeyEntityRun() : ReportRun("velk_key_entity") {}

    // The first page whose name holds `part`, relative to the run's folder.
    std::string pageName(const std::string& part) const
    {
        for (const std::string& name : files())
            if (name.find(part) != std::string::npos && fs::path(name).extension() == ".html") return name;
        return "";
    }
    std::string page(const std::string& part) const
    {
        const std::string name = pageName(part);
        return name.empty() ? "" : read(name);
    }
};

TEST(KeyEntityReport, OneNetworkUnderBothIdentifiers)
{
    std::vector<std::set<std::string> > fileSets;
    std::vector<std::string> expectations;
    for (const char* id : {"keyentity", "intelligence"}) {
        KeyEntityRun run;
        run.keepInFolderOf(kPagesVariable, id);
        run.network("net1.xml", network("net1", {{"a", "b"}, {"b", "c"}, {"c", "d"}}, true));
        ASSERT_EQ(run.velk({"net1"}, kMeasures, report(id)), 0) << run.console;
        const std::string main = run.read("ke.html");
        EXPECT_TRUE(contains(main, "Key Agent - Who Analysis")) << id;
        EXPECT_TRUE(contains(main, "Key Knowledge - How Analysis")) << id;
        EXPECT_TRUE(contains(main, "Key Agent - Who Attribute Analysis")) << id;
        EXPECT_TRUE(contains(run.page("Agent-attribute-analysis"), "Categorical Attribute Analysis - Team")) << id;
        EXPECT_TRUE(contains(main, "Where Analysis could not be computed because there is insufficient network data."))
            << id;
        EXPECT_TRUE(contains(main, "Performance Indicators - measures performance of the organization(s) as a whole"))
            << id;
        const std::string agents = run.page("key-Agent");
        EXPECT_TRUE(contains(agents, "Key Entities Ranking: Agent - Who")) << id;
        EXPECT_TRUE(contains(agents, "Total Degree")) << id;
        EXPECT_FALSE(contains(agents, kMarkupAgent)) << id;
        EXPECT_TRUE(contains(run.page("performance"), "Nodeset Sizes")) << id;
        run.checkPages();
        fileSets.push_back(run.files());
        // In the browser the markup-bearing id shows as text.
        expectations.push_back(test_support::json(std::string(id) + "/" + run.pageName("key-Agent")) +
                               ": {\"texts\": " + test_support::jsonList({kMarkupAgent}) + "}");
    }
    EXPECT_EQ(fileSets[0], fileSets[1]);
    if (const char* folder = std::getenv(kPagesVariable); folder != nullptr && *folder != '\0') {
        std::ofstream(fs::path(folder) / "browser-folder-expect.json")
            << "{" << expectations[0] << ", " << expectations[1] << "}\n";
    }
}

TEST(KeyEntityReport, NetworkPicturesOnlyAJavaHostDrawsAreLeftOut)
{
    // Asked for, the network pictures of one and of two networks would be
    // headings alone in velk: no page keeps them, and the ranking stays.
    for (const std::vector<std::string>& networks :
         {std::vector<std::string>{"net1"}, std::vector<std::string>{"net1", "net2"}}) {
        KeyEntityRun run;
        const std::string folder = "pictures-" + std::to_string(networks.size());
        run.keepInFolderOf(kPagesVariable, folder);
        run.network("net1.xml", network("net1", {{"a", "b"}, {"b", "c"}}));
        run.network("net2.xml", network("net2", {{"a", "b"}}));
        ASSERT_EQ(run.velk(networks, kMeasures,
                           report("keyentity", "<parameters><createNetworkPictures/></parameters>")),
                  0)
            << run.console;
        EXPECT_TRUE(contains(run.page("key-Agent"), "Key Entities Ranking: Agent - Who")) << folder;
        for (const std::string& name : run.files()) {
            if (fs::path(name).extension() != ".html") continue;
            const std::string page = run.read(name);
            EXPECT_FALSE(contains(page, "Picture - Network")) << folder << "/" << name;
            EXPECT_FALSE(contains(page, "This network image")) << folder << "/" << name;
        }
        run.checkPages();
    }
}

TEST(KeyEntityReport, TwoNetworksCompareThePerformance)
{
    KeyEntityRun run;
    run.keepInFolderOf(kPagesVariable, "two-networks");
    run.network("net1.xml", network("net1", {{"a", "b"}, {"b", "c"}}));
    run.network("net2.xml", network("net2", {{"a", "b"}}));
    ASSERT_EQ(run.velk({"net1", "net2"}, kMeasures, report("keyentity", "<parameters><measureMeansTest/></parameters>")),
              0)
        << run.console;
    const std::string performance = run.page("performance");
    EXPECT_TRUE(contains(performance, "%Difference")) << performance;
    EXPECT_TRUE(contains(performance, "Hamming Distances")) << performance;
    for (const std::string& name : run.files()) EXPECT_FALSE(contains(name, "attribute-analysis")) << name;
    EXPECT_FALSE(contains(run.read("ke.html"), "Attribute Analysis"));
    run.checkPages();
}

}  // namespace
