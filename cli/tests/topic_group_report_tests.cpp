// Whole-process runs of the topic-group report through velk, over a
// network whose topic groups the topic-group engine made: agents (one named
// "<b>x</b>"), documents, knowledge and beliefs, authorship, document x
// knowledge, document x agent and two interaction graphs, saved as DyNetML
// into the run's folder. A script selecting both topic groups with two
// agents of interest writes the main page, one page per group and its four
// manoeuvre pages, in HTML and text; "TOPICGROUP" is served too. With
// VELK_TOPIC_GROUP_RUN_PAGES_DIR set (the CTest step
// topic_group_run_pages_write) the HTML run is kept for the headless-Chromium
// step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"
#include "topic_group_network.h"

namespace {

using namespace report_run;
using namespace topic_group_network;

const char* const kTgrPagesVariable = "VELK_TOPIC_GROUP_RUN_PAGES_DIR";

const char* const kTgrManoeuvres[][2] = {{"community-positive", "Community / Positive Analyses"},
                                         {"community-negative", "Community / Negative Analyses"},
                                         {"narrative-positive", "Narrative / Positive Analyses"},
                                         {"narrative-negative", "Narrative / Negative Analyses"}};

}  // namespace

TEST(TopicGroupReport, HtmlAndTextThroughVelk)
{
    ReportRun run("velk_topic_group");
    run.keepInFolderOf(kTgrPagesVariable);
    tgrWriteNetwork((run.path / "groups.xml").string());
    ASSERT_EQ(run.velk({"groups"}, "<measures allMeasures=\"true\"/>",
                       tgrReportXml("topicGroup", "<format>html</format><format>text</format>")),
              0)
        << run.console;

    // page name -> texts the browser must show on it
    std::vector<std::pair<std::string, std::vector<std::string> > > pages = {
        {"tg.html", {"Topic Group Summary", "Selected Topic Groups", kTgrMarkupAgent}}};
    bool markupInGroupPages = false;
    for (const char* group : {"1", "2"}) {
        const std::string stem = std::string("tg_groups-topic-group-") + group;
        for (const char* extension : {".html", ".txt"})
            EXPECT_TRUE(run.exists(stem + extension)) << stem << extension;
        const std::string page = run.read(stem + ".html");
        for (const char* part : {"Statistic", "High Interacting Agents (total degree centrality)",
                                 "Agents connected to the most distinct knowledge (out-degree centrality)",
                                 "belief connected to the most distinct Agents (in-degree centrality)"})
            EXPECT_TRUE(contains(page, part)) << stem << ": " << part;
        pages.push_back({stem + ".html", {std::string("Topic Group - ") + group + " Analysis"}});
        for (const auto& manoeuvre : kTgrManoeuvres) {
            const std::string name = std::string("tg_groups-") + group + "-" + manoeuvre[0] + "-analyses";
            for (const char* extension : {".html", ".txt"})
                EXPECT_TRUE(run.exists(name + extension)) << name << extension;
            const std::string html = run.read(name + ".html");
            EXPECT_TRUE(contains(html, "Return to previous page")) << name;
            EXPECT_FALSE(contains(html, kTgrMarkupAgent)) << name;
            std::vector<std::string> texts{manoeuvre[1]};
            if (contains(html, "&lt;b&gt;x&lt;/b&gt;")) {
                texts.push_back(kTgrMarkupAgent);
                markupInGroupPages = true;
            }
            pages.push_back({name + ".html", texts});
        }
    }
    // "<b>x</b>" is an agent of interest of its group: its actor rows show it.
    EXPECT_TRUE(markupInGroupPages);
    const std::string main = run.read("tg.html");
    EXPECT_FALSE(contains(main, kTgrMarkupAgent));
    EXPECT_TRUE(contains(main, "&lt;b&gt;x&lt;/b&gt;"));
    const std::string text = run.read("tg.txt");
    for (const char* part : {"Parameters", "Topic Group Summary", "Selected Topic Groups", "Topic Group 1"})
        EXPECT_TRUE(contains(text, part)) << part;
    run.checkPages();

    const char* folder = std::getenv(kTgrPagesVariable);
    if (folder == nullptr || *folder == '\0') return;
    const std::regex canvas("<canvas class='chart-canvas' id='([^']+)'");
    std::string expect = "{";
    for (const auto& [page, texts] : pages) {
        const std::string content = run.read(page);
        std::string charts;
        for (std::sregex_iterator c(content.begin(), content.end(), canvas), end; c != end; ++c)
            charts += (charts.empty() ? "" : ", ") + test_support::json((*c)[1]) + ": null";
        expect += (expect.size() > 1 ? ", " : "") + test_support::json(page) +
                  ": {\"texts\": " + test_support::jsonList(texts) +
                  ", \"ranked\": " + test_support::rankedTables(content) + ", \"charts\": {" + charts + "}}";
    }
    std::ofstream(fs::path(folder) / "browser-expect.json") << expect << "}\n";
}

TEST(TopicGroupReport, ServedInAnyLetterCase)
{
    ReportRun run("velk_topic_group_upper");
    tgrWriteNetwork((run.path / "groups.xml").string());
    ASSERT_EQ(run.velk({"groups"}, "<measures allMeasures=\"true\"/>",
                       tgrReportXml("TOPICGROUP", "<format>text</format>")),
              0)
        << run.console;
    EXPECT_TRUE(contains(run.read("tg.txt"), "Selected Topic Groups"));
    EXPECT_TRUE(run.exists("tg_groups-topic-group-2.txt"));
    EXPECT_TRUE(run.exists("tg_groups-2-narrative-negative-analyses.txt"));
}
