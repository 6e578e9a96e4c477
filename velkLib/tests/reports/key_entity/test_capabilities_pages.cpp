// The capabilities pages of one network for the headless browser check
// (CTest "capabilities_pages_browser" runs this test with
// VELK_CAPABILITIES_PAGES_DIR set, then opens the pages in Chromium): the
// main page and its agent, organization and task pages must load offline
// without a console error or failed request, node names must stay text, and
// the ranked tables must be sortable.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/html_checker.h"
#include "velk/reports/key_entity/velkreports_capabilities.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

const std::string kAssets = VELK_REPORT_ASSETS_DIR;

class OneNetworkLoader : public CVelkScriptLoader {
public:
    using CVelkScriptLoader::CVelkScriptLoader;
    int getNetworkCount() const override { return 1; }
};

// Degrees are chosen so that no ranked table has one value for all nodes
// (a table with the "All nodes have this value" row is left unsorted), and
// each agent measure has at most three distinct values: agent x knowledge
// 2, 1, 1, 0 and agent x task 1, 1, 1, 0.
Network capabilityNetwork()
{
    const kvr::NodeSetID agents = nodeset("agent", "agent");
    const kvr::NodeSetID knowledge = nodeset("knowledge", "knowledge");
    const kvr::NodeSetID tasks = nodeset("task", "task");
    const kvr::NodeSetID organizations = nodeset("organization", "organization");
    // A node name that would run as markup if it were not escaped.
    Network network = makeNetwork("n1", {{agents, {"a", "b<i>x</i>", "c", "d"}},
                                         {knowledge, {"k1", "k2", "k3"}},
                                         {tasks, {"t1", "t2"}},
                                         {organizations, {"o1", "o2"}}});
    auto ka = network.addGraph(kvr::GraphID(knowledge, agents, "knowledge x agent"), 3, 4);
    ka->setEdge(0, 0, 1);
    ka->setEdge(1, 0, 1);
    ka->setEdge(2, 1, 1);
    ka->setEdge(1, 2, 1);
    auto at = network.addGraph(kvr::GraphID(agents, tasks, "agent x task"), 4, 2);
    at->setEdge(0, 0, 1);
    at->setEdge(1, 1, 1);
    at->setEdge(2, 1, 1);
    auto tk = network.addGraph(kvr::GraphID(tasks, knowledge, "task x knowledge"), 2, 3);
    tk->setEdge(0, 0, 1);
    tk->setEdge(0, 1, 1);
    tk->setEdge(1, 2, 1);
    auto oa = network.addGraph(kvr::GraphID(organizations, agents, "organization x agent"), 2, 4);
    oa->setEdge(0, 0, 1);
    oa->setEdge(0, 3, 1);
    oa->setEdge(1, 1, 1);
    oa->setEdge(1, 2, 1);
    auto ok = network.addGraph(kvr::GraphID(organizations, knowledge, "organization x knowledge"), 2, 3);
    ok->setEdge(0, 0, 1);
    ok->setEdge(0, 1, 1);
    ok->setEdge(1, 2, 1);
    return network;
}

class CapabilitiesPages : public ReportFixture {};

TEST_F(CapabilitiesPages, ForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_CAPABILITIES_PAGES_DIR");
    std::ostringstream progressText;
    velk::CProgress progress(&progressText);

    parseScript("<report id='capabilities' filename='" + folder + "/cap'><formats><format>html</format>"
                "</formats></report>",
                "", "<measures><measure id='capability'/><measure id='implicitCapability'/></measures>");
    OneNetworkLoader loader(catalogue);
    CReportCapabilities report(catalogue, *script);
    report.setReportId("capabilities");
    report.streamManager = &manager;
    report.progressListener = &progress;
    report.scriptLoader = &loader;
    report.reportAssetFolder = kAssets;
    report.open();
    CNetCache cache(catalogue, capabilityNetwork());
    report.append(cache);
    report.close();
    manager.clear();

    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".html") {
            EXPECT_EQ(test_support::htmlNestingErrors(entry.path().string()), "errors []") << entry.path();
        }
    }
    const std::string main = readFile(folder + "/cap.html");
    const std::string agents = readFile(folder + "/cap_capabilities_agent.html");
    const std::string organizations = readFile(folder + "/cap_capabilities_organization.html");
    const std::string tasks = readFile(folder + "/cap_highest_requirement_task.html");
    ASSERT_FALSE(agents.empty());
    ASSERT_FALSE(organizations.empty());
    ASSERT_FALSE(tasks.empty());
    EXPECT_EQ(agents.find("<i>x</i>"), std::string::npos);
    EXPECT_NE(organizations.find("Implicit Capability"), std::string::npos);
    ASSERT_NE(rankedTables(agents), "[]") << agents;

    std::string expect = "{";
    expect += json("cap.html") + ": {\"texts\": [\"Agent capability analysis\", \"Organization capability analysis\", "
              "\"Task requirements analysis\"], \"ranked\": " + rankedTables(main) + ", \"charts\": {}}";
    expect += ", " + json("cap_capabilities_agent.html") +
              ": {\"texts\": [\"Most Capable Agents\", \"b<i>x</i>\"], \"ranked\": " + rankedTables(agents) +
              // Three measures have values (no resources), each with at most
              // three distinct values: every agent is among the top three
              // groups of all of them, so all score 100, in name order.
              ", \"charts\": {\"cap-n1--agent-overall-top-ranked-barchart\": {\"labels\": " +
              jsonList({"a", "b<i>x</i>", "c", "d"}) +
              ", \"datasets\": [\"Agent (n1)\"], \"data\": [[100, 100, 100, 100]], \"legend\": true}}}";
    expect += ", " + json("cap_capabilities_organization.html") +
              ": {\"texts\": [\"Explicit Capability\", \"Implicit Capability\", \"o1\"], \"ranked\": " +
              rankedTables(organizations) + ", \"charts\": {}}";
    expect += ", " + json("cap_highest_requirement_task.html") +
              ": {\"texts\": [\"Highest Task Requirements\"], \"ranked\": " + rankedTables(tasks) +
              ", \"charts\": {}}";
    expect += "}\n";
    std::ofstream(folder + "/browser-expect.json") << expect;
}

}  // namespace
