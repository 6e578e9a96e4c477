// Whole-process runs of the tactical insight and spatial patterns reports
// through velk over four conformed networks of agents at located places
// (one agent named with markup), with an agent number attribute. The pages
// are checked for nesting and links and, with the folder variable set (the
// CTest step tactical_spatial_run_pages_write), kept for the
// headless-Chromium check that follows: the two measure charts with their
// networks and agents, the variogram charts, the ranked tables as
// DataTables and the markup-named agent shown as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kTsrVariable = "VELK_TACTICAL_SPATIAL_RUN_PAGES_DIR";
// Defined ahead of the agent list, which copies it while the file's constants are initialised in
// order of definition. It serves both as an agent's id and as the raw text that must not appear in
// a page's source.
const std::string kTsrMarkup = "b<i>x</i>";
const std::vector<std::string> kTsrAgents{"a1", "a2", "a3", "a4", "a5", "a6", kTsrMarkup, "a8"};

NodeClass tsrLocations()
{
    // l4 is a location like the others but has no value in either coordinate attribute below, so
    // agents placed there have a place without a position.
    NodeClass locations{"location", {"l1", "l2", "l3", "l4"}};
    locations.attributes = {
        {"latitude", "text", true, {{"l1", {"40.7128"}}, {"l2", {"51.5074"}}, {"l3", {"41.8781"}}}},
        {"longitude", "text", true, {{"l1", {"-74.0060"}}, {"l2", {"-0.1278"}}, {"l3", {"-87.6298"}}}}};
    return locations;
}

NodeClass tsrAgents()
{
    NodeClass agents{"agent", kTsrAgents};
    NodeAttribute income{"income", "number", true};
    // Paired with the agents by index, so this list must be at least as long as kTsrAgents: the
    // loop is bounded by the agents alone. The markup-named agent, seventh in the list, gets 42.
    const char* values[] = {"10", "12", "30", "31", "55", "20", "42", "18"};
    for (std::size_t i = 0; i < kTsrAgents.size(); ++i) income.values.push_back({kTsrAgents[i], {values[i]}});
    agents.attributes = {income};
    return agents;
}

// Period k: a ring of ties with period-dependent chords, every agent but a8
// placed in every period (a6 always at l1), a8 only in the second.
std::string tsrNetwork(int k, bool withPlaces = true)
{
    std::vector<std::pair<std::string, std::string> > ties, at;
    const std::size_t n = kTsrAgents.size();
    for (std::size_t i = 0; i < n; ++i) {
        ties.push_back({kTsrAgents[i], kTsrAgents[(i + 1) % n]});
        // The chord set shifts with k. For k = 0 the indices 0, 3 and 6 qualify, giving a1 to a4,
        // a4 to the markup agent and the markup agent to a2. For the k used here, 0 to 3, the
        // offset 3 + k stays between 3 and 6, so a chord is neither a self-loop nor a repeat of a
        // ring tie; k = 5 would give self-loops.
        if ((i + static_cast<std::size_t>(k)) % 3 == 0) ties.push_back({kTsrAgents[i], kTsrAgents[(i + 3 + k) % n]});
    }
    const char* places[] = {"l1", "l2", "l3", "l4"};
    // Stops one short of the end, which leaves out a8.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Skipping the rotation below is what keeps this agent in one place through all periods,
        // the case behind the "Stationary node" text the first test looks for.
        if (kTsrAgents[i] == "a6") {
            at.push_back({"a6", "l1"});
            continue;
        }
        // Places rotate by one with each period, and agents at even indices get a second place two
        // further on, so the two always differ. With k = 1, a1 is at l2 and l4 while a2 is at l3
        // alone.
        at.push_back({kTsrAgents[i], places[(i + static_cast<std::size_t>(k)) % 4]});
        if (i % 2 == 0) at.push_back({kTsrAgents[i], places[(i + 2 + static_cast<std::size_t>(k)) % 4]});
    }
    if (k == 1) at.push_back({"a8", "l3"});
    std::vector<GraphSpec> graphs{{"ties", "agent", "agent", ties}};
    if (withPlaces) graphs.push_back({"at", "agent", "location", at});
    // The id counts from one, so k = 0 gives n1. The tests build their file names and network
    // lists by the same rule and have to stay in step with it.
    return dynetmlXml("n" + std::to_string(k + 1), {tsrAgents(), tsrLocations()}, graphs);
}

// These ids return in the chart names that the first test expects, such as
// tin-betweennessCentrality-plot.
const std::string kTsrMeasures =
    "<measures><measure id=\"betweennessCentrality\"/><measure id=\"totalDegreeCentrality\"/></measures>";

// The agents listed under "Computed Top Agents" in the text page.
std::vector<std::string> tsrTopAgents(const std::string& text)
{
    // Reads from the heading to the line that is just "Agent", then takes one name per line until
    // a blank one. The result keeps the page's order, and it is empty when the heading or the
    // column title is missing.
    std::vector<std::string> names;
    const std::size_t start = text.find("Computed Top Agents");
    if (start == std::string::npos) return names;
    std::istringstream lines(text.substr(start));
    std::string line;
    bool listing = false;
    while (std::getline(lines, line)) {
        const std::size_t first = line.find_first_not_of(' ');
        // Trims spaces only, at both ends: "  a1 " has first = 2 and last = 3, so two characters
        // are kept. A line of nothing but spaces becomes empty and ends the listing.
        const std::string trimmed = first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(' ') - first + 1);
        if (!listing) {
            listing = trimmed == "Agent";
            continue;
        }
        if (trimmed.empty()) break;
        names.push_back(trimmed);
    }
    return names;
}

TEST(TacticalSpatialRun, FourConformedNetworksThroughVelk)
{
    ReportRun run("velk_tactical_spatial");
    run.keepInFolderOf(kTsrVariable);
    std::vector<std::string> names;
    for (int k = 0; k < 4; ++k) {
        names.push_back("n" + std::to_string(k + 1));
        run.network(names.back() + ".xml", tsrNetwork(k));
    }
    const std::string reports =
        "<report id=\"tacticalInsight\" filename=\"tin\"><formats><format>html</format><format>text</format>"
        "</formats></report>"
        "<report id=\"spatialPatterns\" filename=\"spt\"><formats><format>html</format><format>text</format>"
        "</formats><parameters><locationNodeset id=\"location\" type=\"location\"/><targetNodeset id=\"agent\" "
        "type=\"agent\"/><agentLocationGraph id=\"at\"/><targetAttribute id=\"income\"/></parameters></report>";
    // An assertion rather than an expectation, since everything after it reads files that a failed
    // run may not have written.
    ASSERT_EQ(run.velk(names, kTsrMeasures, reports, "union"), 0) << run.console;
    ASSERT_TRUE(run.exists("tin.html") && run.exists("tin.txt")) << run.console;
    const std::string page = run.read("tin.html");
    const std::string text = run.read("tin.txt");
    for (const char* section : {"Computed Top Agents", "Most Common Locations", "Final Time Period Locations",
                                "There was no movement of the selected nodes.", "Stationary node",
                                "Unique position"}) {
        EXPECT_TRUE(contains(page, section)) << section;
        EXPECT_TRUE(contains(text, section)) << section;
    }
    EXPECT_TRUE(contains(page, "Locations of the top agents in the final time period")) << page;
    EXPECT_TRUE(contains(page, "b&lt;i&gt;x&lt;/i&gt;"));
    // Together with the line before, this shows that the name reached the page and did so only in
    // escaped form.
    EXPECT_FALSE(contains(page, kTsrMarkup));
    const std::vector<std::string> top = tsrTopAgents(text);
    // All eight agents must be listed, a8 with its single placement included. The same list later
    // supplies the dataset names expected in the charts.
    ASSERT_EQ(top.size(), kTsrAgents.size()) << text;

    ASSERT_TRUE(run.exists("spt.html") && run.exists("spt.txt")) << run.console;
    const std::string spatial = run.read("spt.html");
    const std::string spatialText = run.read("spt.txt");
    for (const char* part : {"Moran's I: ", "Geary's C: ", "Local Spatial Clustering"})
        EXPECT_TRUE(contains(spatialText, part)) << part;
    // A substring test, so it rejects -1 and also any value that begins with it, such as -1.25,
    // while -0.14 passes.
    EXPECT_FALSE(contains(spatialText, "Moran's I: -1")) << spatialText;
    // The apostrophe is escaped in HTML, so this label can't share the loop used for the text
    // page.
    EXPECT_TRUE(contains(spatial, "Moran&#39;s I: ")) << spatial;
    EXPECT_TRUE(contains(spatial, "Local Spatial Clustering")) << spatial;
    EXPECT_TRUE(contains(spatial, "b&lt;i&gt;x&lt;/i&gt;"));
    EXPECT_FALSE(contains(spatial, kTsrMarkup));
    for (const std::string& network : names)
        EXPECT_TRUE(run.exists("spt-" + network + "-variogram-income-variogram.js")) << network;
    run.checkPages();

    const char* folder = std::getenv(kTsrVariable);
    // An unset and an empty variable are treated alike: no expectations are written.
    if (folder != nullptr && *folder != '\0') {
        const std::string labels = test_support::jsonList(names);
        const std::string datasets = test_support::jsonList(top);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. Names go in as raw text, not HTML-escaped, because they are compared with
        // what the browser shows. Both charts expect the networks as labels and the agents as
        // datasets.
        std::ofstream(fs::path(folder) / "browser-folder-expect.json")
            << "{" << test_support::json("tin.html") << ": {\"texts\": "
            << test_support::jsonList({kTsrMarkup, "Computed Top Agents"}) << ", \"charts\": {"
            << test_support::json("tin-betweennessCentrality-plot") << ": {\"labels\": " << labels
            << ", \"datasets\": " << datasets << "}, " << test_support::json("tin-totalDegreeCentrality-plot")
            << ": {\"labels\": " << labels << ", \"datasets\": " << datasets << "}}}, "
            << test_support::json("spt.html") << ": {\"texts\": "
            << test_support::jsonList({kTsrMarkup, "Local Spatial Clustering"})
            << ", \"ranked\": [true, true, true, true]}}\n";
    }
}

// The first network without an agent x location graph while later ones have
// one: the graph lookup ends the run.
TEST(TacticalSpatialRun, FirstNetworkWithoutTheGraph)
{
    ReportRun run("velk_tactical_missing");
    std::vector<std::string> names;
    for (int k = 0; k < 3; ++k) {
        names.push_back("n" + std::to_string(k + 1));
        // Only k = 0 loses its placements. n1 still holds the location nodes, so what it lacks is
        // the graph and not the node class.
        run.network(names.back() + ".xml", tsrNetwork(k, k != 0));
    }
    const std::string report =
        "<report id=\"tacticalInsight\" filename=\"tin\"><formats><format>text</format></formats></report>";
    // The run has to fail with this exact status, and the console must name both the network and
    // the graph's two classes.
    EXPECT_EQ(run.velk(names, kTsrMeasures, report, "union"), 8) << run.console;
    EXPECT_TRUE(contains(run.console, "Network n1 does not contain the graph: [agent x location]")) << run.console;
}

}  // namespace
