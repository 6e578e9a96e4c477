// Whole-process runs of the video-service report through velk, created as
// "youtube" and as "YouTube", in HTML and text, over the video network in
// testdata/youtube (one commenter is named "<b>x</b>"). The document and
// its six analysis pages are written and checked for nesting and links;
// every measure the catalogue entry's groups name has its Overview row.
// With VELK_YOUTUBE_RUN_PAGES_DIR set (the CTest step
// youtube_run_pages_write) the HTML run is kept for the headless-Chromium
// step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

const char* const kYtPagesVariable = "VELK_YOUTUBE_RUN_PAGES_DIR";
const std::string kYtMarkupCommenter = "<b>x</b>";

// The six pages: measure group and file part of the page name.
const std::map<std::string, std::string> kYtPages = {{"videoAnalysis", "Video_Analysis"},
                                                     {"commenterAnalysis", "Commenter_Analysis"},
                                                     {"categoryAnalysis", "Category_Analysis"},
                                                     {"channelAnalysis", "Channel_Analysis"},
                                                     {"socialMediaAnalysis", "Social_Media_Analysis"},
                                                     {"coCommenter", "Co-Commenter_Analysis"}};

// The aliases of each group of the shipped catalogue's "youTube" entry, read
// from the file itself.
std::map<std::string, std::vector<std::string> > ytGroupAliases()
{
    const std::string text = readFile(catalogue());
    const std::size_t start = text.find("<report id=\"youTube\"");
    EXPECT_NE(start, std::string::npos);
    const std::string entry = text.substr(start, text.find("</report>", start) - start);
    std::map<std::string, std::vector<std::string> > out;
    const std::regex group("<group id=\"([^\"]+)\"[\\s\\S]*?</group>");
    const std::regex alias("alias=\"([^\"]+)\"");
    for (std::sregex_iterator g(entry.begin(), entry.end(), group), end; g != end; ++g) {
        const std::string body = g->str();
        for (std::sregex_iterator a(body.begin(), body.end(), alias); a != end; ++a)
            out[(*g)[1]].push_back((*a)[1]);
    }
    return out;
}

// The cells of the Overview row that starts with the alias (tags removed).
std::vector<std::string> ytOverviewRow(const std::string& html, const std::string& label)
{
    const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    const std::regex cell("<td[^>]*>([\\s\\S]*?)</td>");
    const std::regex tag("<[^>]*>|\\s+");
    for (std::sregex_iterator r(html.begin(), html.end(), row), end; r != end; ++r) {
        const std::string body = (*r)[1];
        std::vector<std::string> cells;
        for (std::sregex_iterator c(body.begin(), body.end(), cell); c != end; ++c)
            cells.push_back(std::regex_replace(std::string((*c)[1]), tag, ""));
        std::string compact = label;
        compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
        if (!cells.empty() && cells.front() == compact) return cells;
    }
    return {};
}

std::string ytReportXml(const std::string& id)
{
    return "<report id=\"" + id +
           "\" filename=\"youtube\"><formats><format>html</format><format>text</format>"
           "</formats></report>";
}

}  // namespace

TEST(YouTubeReport, HtmlAndTextThroughVelk)
{
    for (const std::string id : {"youtube", "YouTube"}) {
        ReportRun run("velk_youtube");
        if (id == "youtube") run.keepInFolderOf(kYtPagesVariable);
        run.network("videos.xml", readFile(fs::path(VELK_TESTDATA_DIR) / "youtube" / "videos.xml"));
        ASSERT_EQ(run.velk({"videos"}, "<measures allMeasures=\"true\"/>", ytReportXml(id)), 0)
            << run.console;
        const std::string html = run.read("youtube.html");
        const std::string text = run.read("youtube.txt");
        for (const char* section :
             {"Basic Statistics", "Select an analysis:", "Video Analysis", "Co-Commenter Analysis"}) {
            EXPECT_TRUE(contains(html, section)) << section;
            EXPECT_TRUE(contains(text, section)) << section;
        }
        std::vector<std::string> pages = {"youtube.html"};
        for (const auto& [group, file] : kYtPages) {
            for (const char* extension : {".html", ".txt"})
                EXPECT_TRUE(run.exists("youtube_videos-" + file + extension))
                    << id << " " << file << extension;
            pages.push_back("youtube_videos-" + file + ".html");
        }
        // Every measure of every group has its Overview row: none refused.
        const auto aliases = ytGroupAliases();
        ASSERT_EQ(aliases.size(), 6u);
        for (const auto& [group, names] : aliases) {
            const std::string page = run.read("youtube_videos-" + kYtPages.at(group) + ".html");
            EXPECT_TRUE(contains(page, "Return to previous page")) << group;
            for (const std::string& name : names)
                EXPECT_EQ(ytOverviewRow(page, name).size(), 6u) << group << ": " << name;
        }
        const std::string commenters = run.read("youtube_videos-Commenter_Analysis.html");
        EXPECT_FALSE(contains(commenters, kYtMarkupCommenter));
        EXPECT_TRUE(contains(commenters, "&lt;b&gt;x&lt;/b&gt;"));
        run.checkPages();

        const char* folder = std::getenv(kYtPagesVariable);
        if (id != "youtube" || folder == nullptr || *folder == '\0') continue;
        // Each page with its ranked tables (each must be sortable) and its charts
        // (only checked for being drawn).
        const std::regex canvas("<canvas class='chart-canvas' id='([^']+)'");
        std::string expect = "{";
        for (const std::string& page : pages) {
            const std::string content = run.read(page);
            const std::string ranked = test_support::rankedTables(content);
            if (page != "youtube.html") {
                EXPECT_NE(ranked, "[]") << page;
            }
            std::string charts;
            for (std::sregex_iterator c(content.begin(), content.end(), canvas), end; c != end; ++c)
                charts += (charts.empty() ? "" : ", ") + test_support::json((*c)[1]) + ": null";
            std::vector<std::string> texts = {page == "youtube.html" ? "Select an analysis:" : "Overview"};
            if (page == "youtube_videos-Commenter_Analysis.html") texts.push_back(kYtMarkupCommenter);
            expect += (expect.size() > 1 ? ", " : "") + test_support::json(page) +
                      ": {\"texts\": " + test_support::jsonList(texts) + ", \"ranked\": " + ranked +
                      ", \"charts\": {" + charts + "}}";
        }
        std::ofstream(fs::path(folder) / "browser-expect.json") << expect << "}\n";
    }
}
