// The management and belief-source pages of one network for the headless
// browser check (CTest "management_pages_browser" and
// "belief_source_pages_browser" run these tests with the folder variables
// set, then open the pages in Chromium): the main pages and their child
// pages must load offline without a console error or failed request, and
// node names must stay text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/html_checker.h"
#include "velk/reports/beliefs/velkreports_belief_source.h"
#include "velk/reports/key_entity/velkreports_management.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

// Each test picks its output folder, parses a small script and hands a report to run(), which
// drives it through open, append and close on one network. pages() then reads the written html
// back by file name, and the test checks links, texts and escaping on those strings. Last, each
// test joins the results of entry() into browser-expect.json beside the pages. The page names,
// texts and tables in that file come from the same run, so it must be written after the pages have
// been read.
const std::string kAssets = VELK_REPORT_ASSETS_DIR;
const kvr::NodeSetID kAgents = nodeset("Agent");

// Agents with a name that would run as markup if it were not escaped, an
// isolate, knowledge, the interaction network and one belief graph.
Network pageNetwork()
{
    Network network = makeNetwork("n1", {{kAgents, {"a", "b<i>x</i>", "c", "d", "lonely"}},
                                         {nodeset("Knowledge", "knowledge"), {"k1", "k2"}},
                                         {nodeset("Belief", "belief"), {"trust"}}});
    // The links run a to b to c to d, so index 4, "lonely", has none in either direction. That is
    // 1 of 5 agents, the "1 isolates (20%)" the management test looks for.
    auto g = network.addGraph(kvr::GraphID(kAgents, kAgents, "Interaction network"), 5, 5);
    g->setEdge(0, 1, 1);
    g->setEdge(1, 2, 1);
    g->setEdge(2, 3, 1);
    auto trust = network.addGraph(kvr::GraphID(kAgents, kAgents, "trust"), 5, 5);
    trust->setEdge(1, 3, 1);
    trust->setEdge(3, 0, 1);
    // Rows are agents and columns are knowledge: a has k1, b and c have k2, and d and lonely have
    // nothing.
    auto ak = network.addGraph(kvr::GraphID(kAgents, nodeset("Knowledge", "knowledge"), "ak"), 5, 2);
    ak->setEdge(0, 0, 1);
    ak->setEdge(1, 1, 1);
    ak->setEdge(2, 1, 1);
    return network;
}

class ManagementBeliefSourcePages : public ReportFixture {
protected:
    // Takes the concrete report type so that one sequence serves both reports. The report keeps
    // raw pointers to fixture members, which outlive it because it is a local of the test body.
    template <class Report>
    void run(Report& report, const std::string& id)
    {
        report.setReportId(id);
        report.streamManager = &manager;
        report.progressListener = &progress;
        report.scriptLoader = &loader;
        report.reportAssetFolder = kAssets;
        report.open();
        CNetCache cache(catalogue, pageNetwork());
        report.append(cache);
        report.close();
        // Comes after close() has ended the writing and before the tests read the files back.
        manager.clear();
    }

    // The pages of the folder, each checked for element nesting.
    std::map<std::string, std::string> pages(const std::string& path)
    {
        // Directory order is unspecified; the map sorts by file name, so pageNamed() gives the
        // same answer on each run.
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.path().extension() != ".html") continue;
            const std::string name = entry.path().filename().string();
            // EXPECT lets the other pages be checked too, and ASSERT cannot be used in a function
            // that returns a value.
            EXPECT_EQ(test_support::htmlNestingErrors(entry.path().string()), "errors []") << name;
            out[name] = readFile(entry.path().string());
        }
        return out;
    }

    // Returns the first name, in sorted order, that contains the part. With no match it returns an
    // empty string, which callers must rule out before using at().
    static std::string pageNamed(const std::map<std::string, std::string>& pages, const std::string& part)
    {
        for (const auto& page : pages)
            if (page.first.find(part) != std::string::npos) return page.first;
        return "";
    }

    // Builds one member of the expectation object. The ranked tables are taken from the page's own
    // html, while texts and charts are fixed by the test; charts must already be JSON.
    static std::string entry(const std::string& name, const std::vector<std::string>& texts, const std::string& html,
                             const std::string& charts = "{}")
    {
        return json(name) + ": {\"texts\": " + jsonList(texts) + ", \"ranked\": " + rankedTables(html) +
               ", \"charts\": " + charts + "}";
    }

    // Declared before progress, which holds its address, so it is built first and destroyed last.
    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
    CountingLoader loader{catalogue, 1};
};

TEST_F(ManagementBeliefSourcePages, ManagementForTheBrowser)
{
    const std::string path = pagesFolder("VELK_MANAGEMENT_PAGES_DIR");
    parseScript("<report id='management' filename='" + path + "/mg'><formats><format>html</format></formats>"
                "</report>",
                "", "<measures allMeasures='true'/>");
    CReportManagement report(catalogue, *script);
    run(report, "management");
    const auto written = pages(path);
    const std::string competency = pageNamed(written, "core-competency");
    const std::string problems = pageNamed(written, "potential-problems");
    ASSERT_FALSE(competency.empty());
    ASSERT_FALSE(problems.empty());
    const std::string& main = written.at("mg.html");
    EXPECT_NE(main.find(competency), std::string::npos);
    EXPECT_NE(main.find(problems), std::string::npos);
    // The raw tag must be missing from the source, yet the expectation below lists the name with
    // its brackets, since the browser shows the decoded text.
    EXPECT_EQ(written.at(problems).find("<i>x</i>"), std::string::npos);
    EXPECT_NE(written.at(problems).find("Network: Interaction network - 1 isolates (20%)"), std::string::npos);

    std::string expect = "{" + entry("mg.html", {"Core Competency", "Potential Problems - identifies individuals"}, main);
    expect += ", " + entry(competency, {"Core Competency", "k1"}, written.at(competency));
    // The bottom-ranked chart of the potential-problem measures names the
    // agents as text.
    const std::string chart = "{" + json("mg-n1--Agent-overall-bottom-ranked-barchart") + ": {\"labels\": " +
                              jsonList({"a", "b<i>x</i>", "c", "d", "lonely"}) + ", \"datasets\": " +
                              jsonList({"Agent (n1)"}) + "}}";
    expect += ", " + entry(problems, {"Isolate Analysis", "lonely", "% Links Covered", "b<i>x</i>"},
                           written.at(problems), chart);
    // The temporary stream is flushed and closed at the end of this statement, which also adds the
    // closing brace.
    std::ofstream(path + "/browser-expect.json") << expect << "}\n";
}

TEST_F(ManagementBeliefSourcePages, BeliefSourceForTheBrowser)
{
    const std::string path = pagesFolder("VELK_BELIEF_SOURCE_PAGES_DIR");
    // Two node-level measures: no overall chart to describe.
    for (auto& report : catalogue.reports)
        if (report.id == "beliefSource")
            for (auto& group : report.groups)
                if (group.id == "nodeLevel") group.measures.resize(2);
    parseScript("<report id='beliefSource' filename='" + path + "/bs'><formats><format>html</format></formats>"
                "</report>",
                "", "<measures allMeasures='true'/>");
    // Built after the catalogue was trimmed above, so the report works from the shortened group.
    CReportBeliefSource report(catalogue, *script);
    run(report, "beliefSource");
    const auto written = pages(path);
    const std::string& main = written.at("bs.html");
    const std::string description = pageNamed(written, "data-description");
    ASSERT_FALSE(description.empty());
    EXPECT_NE(main.find("Node level comparison"), std::string::npos) << main;
    EXPECT_NE(main.find("%Difference"), std::string::npos) << main;
    EXPECT_EQ(main.find("<i>x</i>"), std::string::npos);
    // Stops here on an empty list, which would leave the browser check no ranked table to compare.
    ASSERT_NE(rankedTables(main), "[]") << main;

    // Two cut-outs: the two-case tables say how their percentages are taken.
    const std::string sentence = "Each %Diff is (this case \u2212 the other) / this case; the network table's "
                                 "%Difference is (case 2 \u2212 case 1) / case 1.";
    // By that sentence, values 4 and 5 give a %Diff of -25% for case 1 and 20% for case 2, and a
    // %Difference of 25% in the network table.
    std::string expect =
        "{" + entry("bs.html", {"Node level comparison", "Reachability Count", "b<i>x</i>", sentence}, main);
    expect += ", " + entry(description, {"n1"}, written.at(description));
    std::ofstream(path + "/browser-expect.json") << expect << "}\n";
}

}  // namespace
