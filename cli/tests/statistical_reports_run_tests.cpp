// The statistical distribution and statistical network monitoring reports
// through velk: one script asks for both over a series of five networks
// (one named with markup), as HTML and text. The run ends with status 0,
// the distribution page holds one body per network, the monitoring page its
// line charts with their scripts beside it, and every page passes the page
// checks. With the folder variable set (the CTest step
// statistical_run_pages_write) the run is kept for the headless-Chromium
// check: no console error, no request leaving the machine, the line charts
// labelled with the network identifiers, the markup-bearing id shown as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kStrunVariable = "VELK_STATISTICAL_RUN_PAGES_DIR";
const std::string kStrunMarkup = "b<i>x</i>";

// Six agents with a seeded directed graph "talk" that holds a cycle
// through all agents, so every network is strongly connected.
std::string strunNetwork(const std::string& id, int seed)
{
    const std::vector<std::string> agents{"a", "b", "c", "d", "e", "f"};
    std::mt19937 generator(static_cast<unsigned>(seed));
    std::bernoulli_distribution link(0.2 + 0.1 * seed);
    std::vector<std::pair<std::string, std::string> > links;
    for (std::size_t i = 0; i < agents.size(); ++i)
        for (std::size_t j = 0; j < agents.size(); ++j)
            if (i != j && (j == (i + 1) % agents.size() || link(generator))) links.emplace_back(agents[i], agents[j]);
    return dynetmlXml(id, {{"agent", agents}}, {{"talk", "agent", "agent", links}});
}

std::string strunReport(const std::string& id, const std::string& file, const std::string& parameters)
{
    return "<report id=\"" + id + "\" filename=\"" + file +
           "\"><formats><format>html</format><format>text</format></formats><parameters>" + parameters +
           "</parameters></report>";
}

TEST(StatisticalReportsRun, DistributionAndMonitoringThroughVelk)
{
    ReportRun run("velk_statistical_reports");
    run.keepInFolderOf(kStrunVariable);
    const std::vector<std::pair<std::string, std::string> > networks{
        {"w1", "w1.xml"}, {"w2", "w2.xml"}, {kStrunMarkup, "bx.xml"}, {"w4", "w4.xml"}, {"w5", "w5.xml"}};
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < networks.size(); ++i) {
        run.network(networks[i].second, strunNetwork(networks[i].first, static_cast<int>(i)));
        ids.push_back(networks[i].first);
    }
    const std::string reports =
        strunReport("statisticalDistribution", "sd",
                    "<measure id=\"totalDegreeCentrality\"/><graph id=\"talk\" sourceType=\"agent\" source=\"agent\" "
                    "targetType=\"agent\" target=\"agent\"/><distributions><uniform/><normal/><exponential/><gamma/>"
                    "<chiSquare/><beta/></distributions>") +
        strunReport("statisticalNetworkMonitoring", "snm",
                    "<measures><measure id=\"density\"/><measure id=\"betweennessCentrality\"/></measures>"
                    "<matrix id=\"talk\"/><shewhart riskLevel=\"0.05\" numberOfControlNetworks=\"2\"/>"
                    "<cusum numberOfControlNetworks=\"2\" standardizedChange=\"1\" decisionInterval=\"2\"/>");
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velkScript><input>";
    for (const auto& n : networks)
        xml += "<metaMatrix id=\"" + xmlAttribute(n.first) + "\" filename=\"" + xmlAttribute(n.second) + "\"/>";
    xml += "</input><output><measures><measure id=\"totalDegreeCentrality\"/></measures><reports>" + reports +
           "</reports></output></velkScript>\n";
    run.write("script.xml", xml);
    const test_support::ProcessRun process = test_support::runProcess(
        VELK_EXECUTABLE, {"-m", catalogue(), "-s", "script.xml", "-l", "velk_log.txt"}, run.path.string());
    run.console = process.output + process.errors;
    ASSERT_EQ(process.status, 0) << run.console;

    for (const char* name : {"sd.html", "sd.txt", "snm.html", "snm.txt"}) ASSERT_TRUE(run.exists(name)) << name;
    const std::string distribution = run.read("sd.html");
    const std::string monitoring = run.read("snm.html");
    // One distribution body per network.
    std::size_t bodies = 0;
    for (std::size_t at = distribution.find("Input data description"); at != std::string::npos;
         at = distribution.find("Input data description", at + 1))
        ++bodies;
    EXPECT_EQ(bodies, 5u) << distribution;
    EXPECT_TRUE(contains(run.read("sd.txt"), "Minimal Objective Function Solutions by Method and Distribution"));
    // Shewhart then CUSUM charts, each a script beside the page.
    for (const char* chart : {"snm-betweennessCentrality-shewhart-talk", "snm-density-shewhart-talk",
                              "snm-betweennessCentrality-cusum-talk", "snm-density-cusum-talk"}) {
        EXPECT_TRUE(run.exists(std::string(chart) + ".js")) << chart;
        EXPECT_TRUE(contains(monitoring, "id='" + std::string(chart) + "'")) << chart;
    }
    EXPECT_LT(monitoring.find("snm-density-shewhart-talk"), monitoring.find("snm-betweennessCentrality-cusum-talk"));
    EXPECT_TRUE(contains(run.read("snm.txt"), "Z-Value"));
    for (const std::string* page : {&distribution, &monitoring}) {
        EXPECT_FALSE(contains(*page, kStrunMarkup)) << "data text written as markup";
        EXPECT_TRUE(contains(*page, "b&lt;i&gt;x&lt;/i&gt;"));
    }
    run.checkPages();

    const char* folder = std::getenv(kStrunVariable);
    if (folder == nullptr || *folder == '\0') return;
    const auto chart = [&](const std::string& id, const std::vector<std::string>& series) {
        return test_support::json(id) + ": {\"labels\": " + test_support::jsonList(ids) +
               ", \"datasets\": " + test_support::jsonList(series) + "}";
    };
    const std::string density = "Density";
    std::ofstream(fs::path(folder) / "browser-expect.json")
        << "{\"sd.html\": {\"texts\": " << test_support::jsonList({kStrunMarkup, "Input data description"})
        << ", \"ranked\": [], \"charts\": {}}, \"snm.html\": {\"texts\": "
        << test_support::jsonList({kStrunMarkup, "Shewhart X-bar"}) << ", \"ranked\": [], \"charts\": {"
        << chart("snm-betweennessCentrality-shewhart-talk", {"Centrality, Betweenness"}) << ", "
        << chart("snm-density-shewhart-talk", {density}) << ", "
        << chart("snm-betweennessCentrality-cusum-talk", {"Increase", "Decrease"}) << ", "
        << chart("snm-density-cusum-talk", {"Increase", "Decrease"}) << "}}}\n";
}

}  // namespace
