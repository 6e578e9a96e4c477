// Whole-process runs through velk of the sentences a report page adds where
// its tables or charts leave something out: the sub-group tables' small
// groups, the monitoring charts' limits and the CUSUM's stop, a critical set
// of drawn size, the core network's entities and its random-network
// deviation, and which variant of a geodesic measure the network-level page
// shows. With the folder variable set (the CTest step
// report_notes_run_pages_write) the pages stay for the headless-Chromium
// check, which also looks for each sentence in its page.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kRnVariable = "VELK_REPORT_NOTES_RUN_PAGES_DIR";

// The sentences each kept page must show in the browser, by page path
// below the folder; every test adds its pages and the file is written anew.
std::map<std::string, std::vector<std::string> >& rnExpected()
{
    static std::map<std::string, std::vector<std::string> > expected;
    return expected;
}

void rnExpect(const std::string& page, const std::vector<std::string>& texts)
{
    const char* folder = std::getenv(kRnVariable);
    if (folder == nullptr || *folder == '\0') return;
    rnExpected()[page] = texts;
    std::string entries;
    for (const auto& entry : rnExpected()) {
        if (!entries.empty()) entries += ", ";
        entries += test_support::json(entry.first) + ": {\"texts\": " + test_support::jsonList(entry.second) + "}";
    }
    std::ofstream(fs::path(folder) / "browser-folder-expect.json") << "{" << entries << "}\n";
}

// The text of a page without tags, entities of the sentences decoded and
// blanks collapsed, so that a sentence split over lines or cells is found.
std::string rnFlat(const std::string& page)
{
    std::string text = std::regex_replace(page, std::regex("<script[\\s\\S]*?</script>"), " ");
    text = std::regex_replace(text, std::regex("<[^>]*>"), " ");
    text = std::regex_replace(text, std::regex("&#39;|&apos;"), "'");
    text = std::regex_replace(text, std::regex("&nbsp;"), " ");
    text = std::regex_replace(text, std::regex("\\s+"), " ");
    return text;
}

std::vector<std::pair<std::string, std::string> > rnUndirected(
    const std::vector<std::pair<std::string, std::string> >& links)
{
    std::vector<std::pair<std::string, std::string> > both;
    for (const auto& link : links) {
        both.push_back(link);
        both.emplace_back(link.second, link.first);
    }
    return both;
}

TEST(ReportNotesRun, GroupTablesNameTheGroupsTheyLeaveOut)
{
    // Cliques of 5 (p0-p4), 4 (q0-q3) and 3 (r0-r2), p0-q0 and q0-r0 joining
    // them: Louvain finds the three cliques (modularity 0.45 against 0.33 for
    // any merge, by hand), the tables list the two of 4 or more members.
    std::vector<std::string> agents;
    std::vector<std::pair<std::string, std::string> > links;
    const std::vector<std::pair<char, int> > cliques{{'p', 5}, {'q', 4}, {'r', 3}};
    for (const auto& clique : cliques) {
        for (int i = 0; i < clique.second; ++i) agents.push_back(std::string(1, clique.first) + std::to_string(i));
        for (int i = 0; i < clique.second; ++i)
            for (int j = i + 1; j < clique.second; ++j)
                links.emplace_back(std::string(1, clique.first) + std::to_string(i),
                                   std::string(1, clique.first) + std::to_string(j));
    }
    links.emplace_back("p0", "q0");
    links.emplace_back("q0", "r0");
    GraphSpec talk{"talk", "agent", "agent", links};
    talk.directed = false;
    ReportRun run("velk_notes_subgroup");
    run.keepInFolderOf(kRnVariable, "subgroup");
    run.network("n.xml", dynetmlXml("n", {{"agent", agents}}, {talk}));
    const std::string report =
        "<report id=\"subGroup\" filename=\"sg\"><formats><format>html</format><format>csv</format></formats>"
        "<parameters><input><matrix id=\"talk\"/></input><louvain/><groupMembership/></parameters></report>";
    ASSERT_EQ(run.velk({"n"}, "", report), 0) << run.console;
    const std::string membership = run.read("sg-n-louvain-group-membership.csv");
    // One group per clique.
    std::map<std::string, std::set<char> > groups;
    std::istringstream rows(membership);
    std::string row;
    std::getline(rows, row);
    for (; std::getline(rows, row);) {
        std::vector<std::string> cells;
        std::istringstream fields(row);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        if (cells.size() >= 4) groups[cells[3]].insert(cells[1][0]);
    }
    ASSERT_EQ(groups.size(), 3u) << membership;
    for (const auto& group : groups) EXPECT_EQ(group.second.size(), 1u) << membership;

    const std::string page = run.read("sg.html");
    const std::string flat = rnFlat(page);
    const std::string tableNote = "Groups with fewer than 4 members are not listed (here 1, of 3 members).";
    const std::string measuresNote =
        "Groups with fewer than 4 members are not listed (here 1, of 3 members); the Cheeger value is the minimum "
        "over all groups.";
    EXPECT_TRUE(contains(flat, tableNote)) << flat;
    EXPECT_TRUE(contains(flat, measuresNote)) << flat;
    // The size statistics still count all three groups.
    EXPECT_TRUE(std::regex_search(flat, std::regex("Number of groups 3 "))) << flat;
    // The graph's Cheeger value is the 5-clique's 1/5 (one link out), the
    // smallest of 1/5, 2/4 and 1/3.
    EXPECT_TRUE(contains(flat, "Cheeger value is 0.2 ")) << flat;
    run.checkPages();
    rnExpect("subgroup/sg.html", {tableNote, measuresNote});
}

TEST(ReportNotesRun, MonitoringStatesItsLimitsAndTheCusumStop)
{
    // Six snapshots of 10 agents with 9, 11, 10, 18, 27 and 40 links: the
    // densities are links / 90. Over the 3 control networks the mean is
    // 10/90 and the population deviation sqrt(2/3)/90, so the z-values are
    // -1.2247, 1.2247, 0, 9.7980, 20.8207, 36.7423; with k = 1/2 the upper
    // CUSUM is max(0, previous + z - k): 0, 0.7247, 0.2247, 9.5227, where it
    // passes the decision interval 2 and ends (all by hand).
    std::vector<std::string> agents;
    for (int i = 0; i < 10; ++i) agents.push_back("a" + std::to_string(i));
    std::vector<std::pair<std::string, std::string> > pairs;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            if (i != j) pairs.emplace_back(agents[static_cast<std::size_t>(i)], agents[static_cast<std::size_t>(j)]);
    const std::vector<int> counts{9, 11, 10, 18, 27, 40};
    struct Case {
        std::string name;
        int shewhartControl;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"same",
         3,
         {"The charts draw no control line: the Shewhart limits are \u00b11.95996; the CUSUM decision interval is 2 "
          "for a change of 1; a CUSUM series ends where it first passes the interval."}},
        {"different",
         4,
         {"The charts draw no control line: the Shewhart limits are \u00b11.95996; the CUSUM decision interval is 2 "
          "for a change of 1; a CUSUM series ends where it first passes the interval.",
          "The Shewhart and CUSUM parameters give different numbers of control networks (4 and 3); the CUSUM's, "
          "3, serves both charts."}},
    };
    for (const Case& c : cases) {
        ReportRun run("velk_notes_monitoring");
        run.keepInFolderOf(kRnVariable, "monitoring-" + c.name);
        std::vector<std::string> ids;
        for (std::size_t k = 0; k < counts.size(); ++k) {
            const std::string id = "s" + std::to_string(k + 1);
            const std::vector<std::pair<std::string, std::string> > links(
                pairs.begin(), pairs.begin() + counts[k]);
            run.network(id + ".xml", dynetmlXml(id, {{"agent", agents}}, {{"talk", "agent", "agent", links}}));
            ids.push_back(id);
        }
        const std::string report =
            "<report id=\"statisticalNetworkMonitoring\" filename=\"snm\"><formats><format>html</format>"
            "<format>text</format></formats><parameters><measures><measure id=\"density\"/></measures>"
            "<matrix id=\"talk\"/><shewhart riskLevel=\"0.05\" numberOfControlNetworks=\"" +
            std::to_string(c.shewhartControl) +
            "\"/><cusum numberOfControlNetworks=\"3\" standardizedChange=\"1\" decisionInterval=\"2\"/>"
            "</parameters></report>";
        ASSERT_EQ(run.velk(ids, "", report), 0) << run.console;
        const std::string flat = rnFlat(run.read("snm.html"));
        for (const std::string& note : c.notes) EXPECT_TRUE(contains(flat, note)) << note << "\n" << flat;
        if (c.notes.size() == 1) {
            EXPECT_FALSE(contains(flat, "different numbers of control networks")) << flat;
        }
        // The CUSUM table's increase row ends at its alarm.
        const std::string text = run.read("snm.txt");
        const std::size_t row = text.find("Increase");
        ASSERT_NE(row, std::string::npos) << text;
        std::istringstream cells(text.substr(row + 8, text.find('\n', row) - row - 8));
        std::vector<double> increase;
        for (double value = 0; cells >> value;) increase.push_back(value);
        const std::vector<double> expected{0, 0.7247, 0.2247, 9.5227};
        ASSERT_EQ(increase.size(), expected.size()) << text;
        for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(increase[k], expected[k], 1e-3) << text;
        run.checkPages();
        rnExpect("monitoring-" + c.name + "/snm.html", c.notes);
    }
}

TEST(ReportNotesRun, CriticalSetOfDrawnSizeSaysItsSize)
{
    // Two triangles joined by a path; size 0 draws a size per restart.
    const std::vector<std::string> agents{"a", "b", "c", "d", "e", "f", "g"};
    const std::vector<std::pair<std::string, std::string> > links = rnUndirected(
        {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"c", "d"}, {"d", "e"}, {"e", "f"}, {"f", "g"}, {"g", "e"}});
    ReportRun run("velk_notes_critical");
    run.keepInFolderOf(kRnVariable, "critical");
    run.network("n.xml", dynetmlXml("n", {{"agent", agents}}, {{"g", "agent", "agent", links}}));
    const std::string report =
        "<report id=\"criticalSets\" filename=\"crs\"><formats><format>html</format><format>text</format>"
        "</formats><parameters><graph id=\"g\"/><algorithm type=\"fragmentation\" criticalSetSize=\"0\" "
        "iterations=\"4\"/><returnCriticalSetNetwork/></parameters></report>";
    ASSERT_EQ(run.velk({"n"}, "", report), 0) << run.console;
    const std::string text = run.read("crs.txt");
    // The members listed under the set's line, one a line.
    const std::string head = "The critical set contains the following nodes from the class agent:";
    const std::size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    std::istringstream lines(text.substr(at + head.size()));
    int members = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string word = std::regex_replace(line, std::regex("^\\s+|\\s+$"), "");
        if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'g') {
            ++members;
        } else if (!word.empty()) {
            break;
        }
    }
    const std::string note = "Size 0: each restart draws a size at random; this set has " + std::to_string(members) +
                             " nodes, and runs differ.";
    EXPECT_TRUE(contains(text, "Critical set size is 0")) << text;
    EXPECT_TRUE(contains(text, note)) << text;
    const std::string returned =
        "The network whose critical set nodes have the attribute 'critical_set' with value 'true' is not written: "
        "velk saves no network a report returns (the Java bridge hands it to its host).";
    const std::string flat = rnFlat(run.read("crs.html"));
    EXPECT_TRUE(contains(flat, note)) << flat;
    EXPECT_TRUE(contains(flat, returned)) << flat;
    run.checkPages();
    rnExpect("critical/crs.html", {note, returned});
}

TEST(ReportNotesRun, CoreNetworkSaysWhatItHoldsAndItsRandomDeviation)
{
    // Eight agents, a path a-b-c-d plus the triangle e-f-g and the isolate
    // h, directed both ways: the core keeps the seven linked agents.
    const std::vector<std::string> agents{"a", "b", "c", "d", "e", "f", "g", "h"};
    const std::vector<std::pair<std::string, std::string> > links =
        rnUndirected({{"a", "b"}, {"b", "c"}, {"c", "d"}, {"e", "f"}, {"f", "g"}, {"g", "e"}});
    ReportRun run("velk_notes_core");
    run.keepInFolderOf(kRnVariable, "core");
    run.network("n.xml", dynetmlXml("n", {{"agent", agents}}, {{"g", "agent", "agent", links}}));
    const std::string report =
        "<report id=\"coreNetwork\" filename=\"core\"><formats><format>html</format><format>text</format></formats>"
        "<parameters><matrix id=\"g\"/></parameters></report>";
    ASSERT_EQ(run.velk({"n"}, "<measures><measure id=\"totalDegreeCentrality\"/></measures>", report), 0)
        << run.console;
    const std::string text = run.read("core.txt");
    const std::string flat = rnFlat(text);
    const std::string description =
        "The core network holds every entity that is not an isolate of the shown graphs: isolates are always "
        "removed. When there are more than 500 entities, then pendants are recursively removed as well.";
    EXPECT_TRUE(contains(flat, description)) << flat;
    EXPECT_FALSE(contains(flat, "most dense of the non-trivial components")) << flat;
    const std::string deviation =
        "The random network's standard deviation is \u221a(p(1\u2212p)/n), p the density, n the number of nodes.";
    EXPECT_TRUE(contains(flat, deviation)) << flat;
    // The deviation shown is that formula over the input's size and density.
    std::smatch input;
    ASSERT_TRUE(std::regex_search(flat, input, std::regex("size: ([0-9]+), density: ([0-9.]+)\\)"))) << flat;
    const double n = std::stod(input[1]);
    const double p = std::stod(input[2]);
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(flat, shown, std::regex("Std.dev in random network: ([0-9.]+)"))) << flat;
    EXPECT_NEAR(std::stod(shown[1]), std::sqrt(p * (1 - p) / n), 1e-4) << flat;
    run.checkPages();
    rnExpect("core/core.html", {description, deviation});
}

TEST(ReportNotesRun, NetworkLevelNamesTheVariantItShows)
{
    // The page shows the measures of the catalogue (allMeasures), the script
    // asks for average distance with or without inverted link values.
    // a-b of value 2 and b-c of value 4, both ways: as lengths the three
    // pairs are 2, 4 and 6 apart (average 4); inverted, 1/2, 1/4 and 3/4
    // (average 0.5), by hand.
    GraphSpec talk{"talk", "agent", "agent", rnUndirected({{"a", "b"}, {"b", "c"}})};
    talk.values = {2, 2, 4, 4};
    const std::string report =
        "<report id=\"networkLevel\" filename=\"nl\"><formats><format>html</format><format>text</format>"
        "</formats><parameters><measureParameters category=\"\" inputGraphQuantity=\"single\" "
        "inputGraphType=\"unimodal\"/><input><matrix id=\"talk\"/></input></parameters></report>";
    const std::string note = "This page shows this measure with link values as lengths; the script also computes "
                             "it with inverted link values: ";
    for (const bool inverted : {true, false}) {
        ReportRun run("velk_notes_network_level");
        run.keepInFolderOf(kRnVariable, inverted ? "level-inverted" : "level-lengths");
        run.network("n.xml", dynetmlXml("n", {{"agent", {"a", "b", "c"}}}, {talk}));
        const std::string measures =
            std::string("<measures allMeasures=\"true\"><measure id=\"averageDistance\"><input>"
                        "<matrix id=\"talk\"/>") +
            (inverted ? "<parameter name=\"inverted\" value=\"true\"/>" : "") +
            "</input><output><graphLevel filename=\"ad.csv\" format=\"csv\"/></output></measure></measures>";
        ASSERT_EQ(run.velk({"n"}, measures, report), 0) << run.console;
        const std::string flat = rnFlat(run.read("nl.txt"));
        std::smatch shown;
        ASSERT_TRUE(std::regex_search(flat, shown, std::regex("Distance, Average ([0-9.]+)"))) << flat;
        EXPECT_NEAR(std::stod(shown[1]), 4.0, 1e-4) << flat;
        const std::string csv = run.read("ad.csv");
        EXPECT_TRUE(contains(csv, inverted ? "0.5" : "4")) << csv;
        EXPECT_EQ(contains(flat, note + "Distance, Average."), inverted) << flat;
        run.checkPages();
        if (inverted) rnExpect("level-inverted/nl.html", {note + "Distance, Average."});
    }
}

}  // namespace
