// Whole-process runs of the citation report through velk, in HTML, text and
// CSV, over a publication network written here (one author's name is
// markup). Every HTML page written is checked for nesting and links and,
// with VELK_CITATION_RUN_PAGES_DIR set (the CTest step
// citation_run_pages_write), kept for the headless-Chromium step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kCitationPagesVariable = "VELK_CITATION_RUN_PAGES_DIR";
const char* const kCitationMeasures = "<measures allMeasures=\"true\"/>";
const std::string kCitationMarkupAuthor = "<i>x</i>";

std::string citationReportXml()
{
    return "<report id=\"citation\" filename=\"citation\"><formats><format>html</format><format>text</format>"
           "<format>csv</format></formats></report>";
}

std::string citationNetworkXml(const std::string& dateType)
{
    NodeClass articles{"task", {"a1", "a2", "a3", "a4"}, "Article"};
    articles.attributes = {
        {"Date", dateType, true, {{"a1", {"2001"}}, {"a2", {"1999"}}, {"a3", {"2001"}}, {"a4", {"2002"}}}}};
    NodeClass authors{"agent", {"ann", "bob", kCitationMarkupAuthor}, "Author"};
    NodeClass topics{"knowledge", {"graphs", "text"}, "Topic"};
    NodeClass venues{"location", {"J1", "C1"}, "Publication Venue"};
    venues.attributes = {{"Type", "categoryText", true, {{"J1", {"journal"}}, {"C1", {"conference"}}}}};
    return dynetmlXml(
        "citnet", {articles, authors, topics, venues},
        {{"Article x Author", "Article", "Author",
          {{"a1", "ann"}, {"a1", "bob"}, {"a2", "ann"}, {"a3", kCitationMarkupAuthor}, {"a4", "bob"}}},
         {"Article x Topic", "Article", "Topic", {{"a1", "graphs"}, {"a2", "text"}, {"a3", "graphs"}}},
         {"Article x Publication Venue", "Article", "Publication Venue",
          {{"a1", "J1"}, {"a2", "J1"}, {"a3", "C1"}, {"a4", "C1"}}},
         {"Article x Article", "Article", "Article", {{"a1", "a2"}, {"a3", "a1"}}}});
}

class CitationRun : public ReportRun {
public:
    CitationRun() : ReportRun("velk_citation") { keepInFolderOf(kCitationPagesVariable); }
};

}  // namespace

TEST(CitationReport, HtmlTextAndCsvThroughVelk)
{
    CitationRun run;
    run.network("citnet.xml", citationNetworkXml("categoryText"));
    ASSERT_EQ(run.velk({"citnet"}, kCitationMeasures, citationReportXml()), 0) << run.console;
    const std::string html = run.read("citation.html");
    const std::string text = run.read("citation.txt");
    for (const char* section : {"Basic Statistics", "Co-Authorship Network Summary Statistics",
                                "Publication Venue to Publication Venue Summary Statistics",
                                "Most Publications Per Author", "Authors with High Breadth"}) {
        EXPECT_TRUE(contains(html, section)) << section;
        EXPECT_TRUE(contains(text, section)) << section;
    }
    EXPECT_FALSE(contains(html, kCitationMarkupAuthor));
    EXPECT_TRUE(contains(html, "&lt;i&gt;x&lt;/i&gt;"));
    ASSERT_TRUE(run.exists("citation-citnet-dynamic.csv"));
    const std::string csv = run.read("citation-citnet-dynamic.csv");
    EXPECT_TRUE(contains(csv, "Year")) << csv;
    EXPECT_TRUE(contains(csv, "1999")) << csv;
    run.checkPages();
    const char* folder = std::getenv(kCitationPagesVariable);
    if (folder != nullptr && *folder != '\0') {
        // The per-year bar charts carry the years as labels; the histograms
        // are only checked for being drawn.
        const std::string years = test_support::jsonList({"1999", "2001", "2002"});
        std::string charts;
        for (const char* series : {"articles", "authors", "new-authors", "journals"})
            charts += test_support::json(std::string("citation-citnet-") + series + "-per-year") +
                      ": {\"labels\": " + years + ", \"datasets\": [null]}, ";
        for (const char* histogram : {"articles-published-per-journal", "articles-published-per-author",
                                      "articles-co-authored"})
            charts += test_support::json(std::string("citation-citnet-") + histogram) + ": null, ";
        charts.resize(charts.size() - 2);
        std::ofstream out(fs::path(folder) / "browser-folder-expect.json");
        out << "{" << test_support::json("citation.html") << ": {\"texts\": "
            << test_support::jsonList({kCitationMarkupAuthor}) << ", \"charts\": {" << charts << "}}}\n";
    }
}

TEST(CitationReport, NumericDatesEndTheRunWithStatus8)
{
    ReportRun run("velk_citation_numeric");
    run.network("citnet.xml", citationNetworkXml("number"));
    EXPECT_EQ(run.velk({"citnet"}, kCitationMeasures, citationReportXml()), 8) << run.console;
    EXPECT_TRUE(contains(run.console + run.read("velk_log.txt"),
                         "Cannot iterative over attribute values as strings since values are numbers."))
        << run.console;
}
