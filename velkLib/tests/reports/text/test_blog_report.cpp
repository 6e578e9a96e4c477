// The blog report inside the library: language counts and charts, the
// blog-site pages with their dates and counts, the degree summary (checked
// against NumPy), the ranked blogger tables and the file names built from
// data.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "../framework/report_test_support.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/python_runner.h"
#include "velk/reports/text/velkreports_blog.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

using BlogReport = RecordingBarCharts<CReportBlog>;

// The builder and the tests that later edit a network look sets and graphs up through these same
// constants, so type and name must stay in step with the sets makeNetwork() is given.
const kvr::NodeSetID kBlogBloggers(kvr::NodeSetType("agent"), "Blogger");
const kvr::NodeSetID kBlogSites(kvr::NodeSetType("organization"), "BlogSite");
const kvr::NodeSetID kBlogPosts(kvr::NodeSetType("event"), "Post");

// All three fields are text. Dates written year-month-day sort as strings in calendar order, which
// the first and last post dates depend on.
struct BlogPost {
    std::string id;
    std::string language;
    std::string date;
};

// Bloggers b1..b3, sites SiteA..SiteC and the posts; "Post x BlogSite" from
// (post, site, value) triples, "Blogger x BlogSite" (when `bloggerSites`)
// and "Blogger x Post" from (row, column, value) triples.
Network blogNetwork(const std::string& id, const std::vector<BlogPost>& posts,
                    const std::vector<std::tuple<int, int, float> >& postSites,
                    const std::vector<std::tuple<int, int, float> >& bloggerSites, bool withBloggerSites = true,
                    const std::vector<std::tuple<int, int, float> >& bloggerPosts = {})
{
    // The three lists run in parallel: position i is the same post in each, and also the row
    // number that the edge triples use for it.
    std::vector<std::string> postIds;
    std::vector<std::string> languages;
    std::vector<std::string> dates;
    for (const BlogPost& post : posts) {
        postIds.push_back(post.id);
        languages.push_back(post.language);
        dates.push_back(post.date);
    }
    Network network = makeNetwork(
        id, {{kBlogBloggers, {"b1", "b2", "b3"}}, {kBlogSites, {"SiteA", "SiteB", "SiteC"}}, {kBlogPosts, postIds}});
    // With no posts the Post node set still exists but is empty. It then gets no language or date
    // column and no site graph, and `postSites` is not read.
    if (!posts.empty()) {
        auto set = network.getNodeSet(kBlogPosts, true);
        set->addAttributeVector("language", languages);
        set->addAttributeVector("date", dates);
        auto graph = network.addGraph(kvr::GraphID(kBlogPosts, kBlogSites, "Post x BlogSite"));
        for (const auto& [r, c, v] : postSites) graph->setEdge(r, c, v);
    }
    // False leaves the graph out of the network altogether. An empty `bloggerSites` with the flag
    // left true is a different case: the graph exists and has no links.
    if (withBloggerSites) {
        auto graph = network.addGraph(kvr::GraphID(kBlogBloggers, kBlogSites, "Blogger x BlogSite"));
        for (const auto& [r, c, v] : bloggerSites) graph->setEdge(r, c, v);
    }
    // This graph has no flag of its own; an empty list means it is not added.
    if (!bloggerPosts.empty()) {
        auto graph = network.addGraph(kvr::GraphID(kBlogBloggers, kBlogPosts, "Blogger x Post"));
        for (const auto& [r, c, v] : bloggerPosts) graph->setEdge(r, c, v);
    }
    return network;
}

// SiteA: p1 (en, 2014-03-01), p2 (fr, 2013-12-31), p3 linked with 0; SiteB:
// p4 (fr), p5 (de, value 2). b1 posts to SiteA (3) and SiteB, b2 to SiteA.
Network standardBlogNetwork(const std::string& id = "blognet", bool withBloggerSites = true)
{
    // Sums and link counts differ on purpose-built numbers: SiteA's blogger column sums to 3 + 1 =
    // 4 over two links, and SiteB's two posts weigh 1 + 2 = 3. SiteC has no links and gives the
    // zeros, while b3 has two posts but no site. Several tests expect figures worked out from
    // these triples, so a change here reaches all of them.
    return blogNetwork(id,
                       {{"p1", "en", "2014-03-01"},
                        {"p2", "fr", "2013-12-31"},
                        {"p3", "de", "2015-01-01"},
                        {"p4", "fr", "2012-05-05"},
                        {"p5", "de", "2012-06-06"}},
                       {{0, 0, 1}, {1, 0, 1}, {2, 0, 0}, {3, 1, 1}, {4, 1, 2}}, {{0, 0, 3}, {1, 0, 1}, {0, 1, 1}},
                       withBloggerSites, {{0, 0, 1}, {0, 1, 2}, {1, 2, 1}, {2, 3, 1}, {2, 4, 1}});
}

// make() builds a report on a parsed script, body() runs it and returns the main text, and page()
// and line() pick out what a test checks. Site pages are files in the test's folder, so page()
// finds them only after a run.
class BlogReportTest : public ReportFixture {
protected:
    // `base` is read only when the script is parsed. A second call with the same parameters reuses
    // the script and with it the earlier file name.
    std::unique_ptr<BlogReport> make(const std::string& parameters = "", const std::string& base = "blog")
    {
        // Reports made earlier in the test keep the script they were built on.
        if (script == nullptr || parameters != scriptParameters) {
            parseScript("<report id='blog' filename='" + out(base) + "'><formats><format>html</format></formats>" +
                            parameters + "</report>",
                        "", "<measures allMeasures='true'/>");
            // The first call parses because `script` is still null, even though empty parameters
            // equal the empty initial value here. Later calls parse again only when the parameters
            // change.
            scriptParameters = parameters;
        }
        auto report = std::make_unique<BlogReport>(catalogue, *script);
        report->setReportId("blog");
        // The report gets a plain pointer to the fixture's manager, so it must not be used after
        // the test object is gone.
        report->streamManager = &manager;
        report->parseParameters();
        return report;
    }

    std::string scriptParameters;

    // Runs init() and then appendText() on the same cache. The result holds the main stream only;
    // site pages and charts have to be looked up in the folder or in report.charts.
    std::string body(BlogReport& report, CNetCache& cache, bool html)
    {
        // Declared before the stream that writes into it, so it is destroyed after that stream.
        std::ostringstream buffer;
        std::unique_ptr<OutStream> stream =
            html ? std::make_unique<velk::utils::OutHtmlStream>(buffer) : std::make_unique<OutStream>(buffer);
        report.init(cache);
        report.appendText(cache, *stream);
        return buffer.str();
    }

    // The page file the report wrote whose name holds `part`.
    std::string page(const std::string& part) const
    {
        // The directory is read in no fixed order, so `part` must fit a single page. Files ending
        // in .js are passed over because charts write them beside the pages under names built from
        // the same data.
        for (const auto& entry : fs::directory_iterator(dir.path))
            if (entry.path().filename().string().find(part) != std::string::npos &&
                entry.path().extension() != ".js")
                return readFile(entry.path().string());
        return "(no page " + part + ")";
    }

    // The line of the text that starts (after blanks) with `label`.
    static std::string line(const std::string& text, const std::string& label)
    {
        // The first matching row wins and keeps its leading blanks. The label is compared as a
        // prefix, so it must be long enough to tell rows apart: "Posts per Blog" would fit both
        // the BlogSite and the Blogger row. No match gives an empty string, which tests use to
        // check that a row is absent.
        std::istringstream in(text);
        for (std::string row; std::getline(in, row);) {
            const std::size_t first = row.find_first_not_of(' ');
            // The npos test must come first, since compare() throws when its start lies past the
            // end, as it would for a blank row.
            if (first != std::string::npos && row.compare(first, label.size(), label) == 0) return row;
        }
        return "";
    }
};

TEST(BlogLocal, LanguagesDatesAndLargestKey)
{
    Network network = standardBlogNetwork();
    const CNodeSet& posts = *network.getNodeSet(kBlogPosts, true);
    velk::reports::HistogramData<std::string> counts;
    // The five posts are en, fr, de, fr, de, which gives de 2, en 1, fr 2. p3 counts here although
    // its site link is 0, because only the node set is read.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(local::addLanguage(posts, i, counts));
    EXPECT_EQ(counts.getNames(), (std::vector<std::string>{"de", "en", "fr"}));
    EXPECT_EQ(counts.getValues(), (std::vector<float>{2, 1, 2}));
    // Equal counts: the first in text order.
    EXPECT_EQ(local::getLargestKey(counts), "de");
    EXPECT_EQ(local::getLargestKey({}), "");
    std::vector<std::string> dates;
    EXPECT_TRUE(local::getPostDate(posts, 1, dates));
    EXPECT_EQ(dates, (std::vector<std::string>{"2013-12-31"}));
    // A node set without the attribute columns.
    const CNodeSet& sites = *network.getNodeSet(kBlogSites, true);
    // A missing column is reported by the return value. The date list keeps its one earlier entry,
    // so the failed call adds nothing.
    EXPECT_FALSE(local::addLanguage(sites, 0, counts));
    EXPECT_FALSE(local::getPostDate(sites, 0, dates));
    EXPECT_EQ(dates.size(), 1u);
}

TEST_F(BlogReportTest, LanguageChartInTextOrder)
{
    auto report = make();
    CNetCache cache(catalogue, standardBlogNetwork());
    const std::string html = body(*report, cache, true);
    EXPECT_NE(html.find("Distribution of languages in Posts"), std::string::npos);
    ASSERT_EQ(report->charts.size(), 1u);
    const auto& [parameters, dataset] = report->charts.front();
    EXPECT_EQ(dataset.rowKeys, (std::vector<std::string>{"de", "en", "fr"}));
    // One series, whose values line up with the row keys: de 2, en 1, fr 2.
    ASSERT_EQ(dataset.values.size(), 1u);
    EXPECT_EQ(dataset.values.front(), (std::vector<float>{2, 1, 2}));
    EXPECT_EQ(parameters.xAxisTitle, "Language");
    EXPECT_EQ(parameters.yAxisTitle, "Number of posts");
    EXPECT_EQ(parameters.title, "");
    EXPECT_EQ(parameters.width, 800);
    EXPECT_EQ(parameters.height, 400);
    EXPECT_EQ(parameters.fileName, out("blog") + "-blognet-post-language-bar-chart.png");
    EXPECT_TRUE(fs::exists(out("blog") + "-blognet-post-language-bar-chart.js"));
    // Text streams get no chart section.
    auto text = make();
    // A fresh report starts with no recorded charts, so the empty list below speaks for the text
    // run alone.
    const std::string plain = body(*text, cache, false);
    EXPECT_EQ(plain.find("Distribution of languages"), std::string::npos);
    EXPECT_TRUE(text->charts.empty());
}

TEST_F(BlogReportTest, OneLanguageAndNoPosts)
{
    auto report = make();
    // Two posts in one language give a sentence in place of a chart.
    CNetCache one(catalogue, blogNetwork("one", {{"p1", "en", "2014-01-01"}, {"p2", "en", "2014-01-02"}},
                                         {{0, 0, 1}}, {}));
    const std::string html = body(*report, one, true);
    EXPECT_NE(html.find("All posts are in the same language: en"), std::string::npos);
    EXPECT_TRUE(report->charts.empty());

    // Without the Post node set: an empty chart.
    auto none = make();
    // blogNetwork() would add an empty Post set, so this network is put together directly to leave
    // the set out.
    Network network = makeNetwork("noposts", {{kBlogBloggers, {"b1"}}, {kBlogSites, {"SiteA"}}});
    CNetCache cache(catalogue, network);
    body(*none, cache, true);
    ASSERT_EQ(none->charts.size(), 1u);
    EXPECT_TRUE(none->charts.front().dataset.rowKeys.empty());
}

TEST_F(BlogReportTest, BlogSitePages)
{
    auto report = make("<parameters><blogsites><site id='sitea'/><blogsite id='SiteB'/><site id='nowhere'/>"
                       "</blogsites></parameters>");
    // Both element names are accepted, and the ids keep their order and their case. An id that
    // matches no node is not dropped at this stage.
    EXPECT_EQ(report->blogsites, (std::vector<std::string>{"sitea", "SiteB", "nowhere"}));
    CNetCache cache(catalogue, standardBlogNetwork());
    const std::string main = body(*report, cache, false);
    EXPECT_NE(main.find("Blog Site Details"), std::string::npos);
    EXPECT_NE(flatText(main).find("Click a blog site link below for more detail on the bloggers and posts for the site."), std::string::npos);

    // The page name keeps the id as written; the node is found ignoring case.
    const std::string siteA = page("blogsite-sitea");
    EXPECT_NE(siteA.find("Details for Blog Site: sitea"), std::string::npos) << siteA;
    EXPECT_NE(flatText(siteA).find("This page contain more details about the blog site sitea."), std::string::npos);
    // p3 is linked with 0: two posts, dated in text order.
    EXPECT_NE(line(siteA, "Number of posts").find(" 2"), std::string::npos) << siteA;
    // p2 is listed after p1 but has the earlier date. If the zero link of p3 counted, the last
    // date would be 2015-01-01 instead of 2014-03-01.
    EXPECT_NE(line(siteA, "First post date").find("2013-12-31"), std::string::npos) << siteA;
    EXPECT_NE(line(siteA, "Last post date").find("2014-03-01"), std::string::npos) << siteA;
    EXPECT_NE(line(siteA, "Number of distinct bloggers").find("2"), std::string::npos) << siteA;
    // Only en and fr; p3 would add de as a third language.
    EXPECT_NE(line(siteA, "Number of distinct languages used").find(" 2"), std::string::npos) << siteA;
    // en and fr once each: the first in text order.
    EXPECT_NE(line(siteA, "Most common language").find(" en"), std::string::npos) << siteA;
    // The site's column ranks b1 (3) above b2 (1).
    const std::size_t ranked = siteA.find("Bloggers posting the most");
    ASSERT_NE(ranked, std::string::npos) << siteA;
    EXPECT_NE(flatText(siteA).find("This shows the bloggers that posted the most to this blog."), std::string::npos);
    // The search starts at the heading because the names may also stand earlier on the page.
    EXPECT_LT(siteA.find("b1", ranked), siteA.find("b2", ranked)) << siteA;

    const std::string siteB = page("blogsite-SiteB");
    // p4 is fr and p5 is de. Counted once each they tie and de comes first in text order; weighed
    // by link value, de leads 2 to 1.
    EXPECT_NE(line(siteB, "Most common language").find(" de"), std::string::npos) << siteB;
    EXPECT_NE(line(siteB, "Number of distinct bloggers").find("1"), std::string::npos) << siteB;

    // An id naming no node: its link, and a page without details.
    EXPECT_NE(main.find("nowhere"), std::string::npos) << main;
    const std::string nowhere = page("blogsite-nowhere");
    EXPECT_EQ(nowhere.find("Details for Blog Site"), std::string::npos) << nowhere;
    EXPECT_EQ(nowhere.find("Number of posts"), std::string::npos) << nowhere;
}

TEST_F(BlogReportTest, SiteWithoutBloggerCountsShowsNotAvailable)
{
    auto report = make("<parameters><blogsites><site id='SiteA'/></blogsites></parameters>");
    CNetCache cache(catalogue, standardBlogNetwork("blognet", false));
    const std::string main = body(*report, cache, false);
    const std::string siteA = page("blogsite-SiteA");
    // Without the Blogger x BlogSite graph the count is unknown, so it reads N/A rather than 0.
    // Tables and summary rows built on that graph disappear, while the posts row, which rests on
    // another graph, stays.
    EXPECT_NE(line(siteA, "Number of distinct bloggers").find("N/A"), std::string::npos) << siteA;
    EXPECT_EQ(siteA.find("Bloggers posting the most"), std::string::npos);
    EXPECT_EQ(main.find("Bloggers who post to the most blog sites"), std::string::npos);
    EXPECT_EQ(line(main, "Bloggers per BlogSite"), "");
    EXPECT_NE(line(main, "Posts per BlogSite"), "");
}

TEST_F(BlogReportTest, MissingIdIsAnError)
{
    // The script is parsed here because make() calls parseParameters() itself, outside caught().
    // The first site is valid, so the error comes from the second.
    parseScript("<report id='blog' filename='" + out("blog") +
                "'><formats><format>text</format></formats><parameters><blogsites><site id='a'/><site/>"
                "</blogsites></parameters></report>");
    CReportBlog report(catalogue, *script);
    report.setReportId("blog");
    EXPECT_EQ(caught([&] { report.parseParameters(); }), "<site> has no attribute: id");
}

TEST_F(BlogReportTest, NetworkSummaryMatchesNumPy)
{
    auto report = make();
    CNetCache cache(catalogue, standardBlogNetwork());
    const std::string text = body(*report, cache, false);
    ASSERT_NE(text.find("Network Summary"), std::string::npos);
    // Weighted degrees: bloggers per site (column sums of Blogger x BlogSite),
    // posts per site (column sums of Post x BlogSite) and posts per blogger
    // (row sums of Blogger x Post); NumPy's population statistics.
    const std::string reference = test_support::runPython(R"PY(
import numpy as np
rows = {"Bloggers per BlogSite": [4, 1, 0], "Posts per BlogSite": [2, 3, 0], "Posts per Blogger": [3, 1, 2]}
for label, values in rows.items():
    v = np.array(values, dtype=float)
    print(label.replace(" ", "_"), v.mean(), v.min(), v.max(), v.std())
)PY");
    // Each printed row starts with its label, with underscores for blanks so that it reads as one
    // key, followed by mean, minimum, maximum and standard deviation. For 4, 1, 0 these are about
    // 1.667, 0, 4 and 1.700.
    const auto expected = test_support::parseKeyedNumbers(reference);
    for (const char* label : {"Bloggers per BlogSite", "Posts per BlogSite", "Posts per Blogger"}) {
        const std::string row = line(text, label);
        ASSERT_FALSE(row.empty()) << label << "\n" << text;
        // Reading starts behind the label and stops at the first word that is not a number. The
        // size check below then catches a missing or an extra column.
        std::istringstream numbers(row.substr(row.find(label) + std::string(label).size()));
        std::vector<double> got;
        for (double value; numbers >> value;) got.push_back(value);
        std::string key = label;
        std::replace(key.begin(), key.end(), ' ', '_');
        // at() throws if Python printed no row for this key, so a missing reference cannot pass as
        // an empty one.
        const std::vector<double>& want = expected.at(key);
        ASSERT_EQ(got.size(), 4u) << row;
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << label << " " << i;
    }
}

TEST_F(BlogReportTest, OutDegreeTableRanksBloggerSiteCounts)
{
    auto report = make();
    CNetCache cache(catalogue, standardBlogNetwork());
    report->init(cache);
    // Links are counted, not weighed: b1 posts to two sites, b2 to one.
    EXPECT_EQ(report->blogsitesPerBlogger, (std::vector<float>{2, 1, 0}));
    // Entries follow node order, and SiteC keeps its place with 0. Weighed instead of counted,
    // SiteA would give 4 here and b1 would give 4 above.
    EXPECT_EQ(report->bloggersPerBlogsite, (std::vector<float>{2, 1, 0}));
    // body() calls init() a second time on the same cache before it prints.
    const std::string text = body(*report, cache, false);
    const std::size_t table = text.find("Bloggers who post to the most blog sites");
    ASSERT_NE(table, std::string::npos) << text;
    EXPECT_NE(flatText(text).find("This shows the bloggers that posted to most distinct blogs."), std::string::npos);
    EXPECT_LT(text.find("b1", table), text.find("b2", table));
    // The catalogue's key-blogger group.
    EXPECT_NE(text.find("Bloggers with the most posts"), std::string::npos) << text;
}

TEST_F(BlogReportTest, EachNetworkPrintedWithItsOwnCounts)
{
    auto report = make();
    CNetCache first(catalogue, standardBlogNetwork("first"));
    CNetCache second(catalogue, blogNetwork("second", {{"p1", "xx", "2014-01-01"}}, {{0, 0, 1}}, {}));
    report->init(first);
    // Both networks are initialised before either is printed, so counts left over from the second
    // one would show up in the first one's output.
    report->init(second);
    std::ostringstream buffer;
    // The stream is made by hand because body() would call init(first) again and hide such a
    // mix-up.
    velk::utils::OutHtmlStream stream(buffer);
    report->appendText(first, stream);
    ASSERT_EQ(report->charts.size(), 1u);
    EXPECT_EQ(report->charts.front().dataset.rowKeys, (std::vector<std::string>{"de", "en", "fr"}));
    // Printing the first network has brought its own counts back; the second one's blogger graph
    // has no links at all.
    EXPECT_EQ(report->bloggersPerBlogsite, (std::vector<float>{2, 1, 0}));
}

TEST_F(BlogReportTest, FileNamesFromDataStayInTheFolder)
{
    auto report = make("<parameters><blogsites><site id='../../x'/></blogsites></parameters>");
    Network network = standardBlogNetwork("a/b");
    // Index 2 is SiteC, renamed so that the id in the parameters finds a node.
    network.getNodeSet(kBlogSites, true)->setNodeId(2, "../../x");
    auto links = network.getGraph(kvr::GraphID(kBlogPosts, kBlogSites, "Post x BlogSite"), true);
    // Rows 2 and 3 are p3 (de) and p4 (fr). The renamed site needs two languages, since with one
    // its page would show a sentence and no chart.
    links->setEdge(2, 2, 1);
    links->setEdge(3, 2, 1);
    CNetCache cache(catalogue, network);
    body(*report, cache, true);
    ASSERT_EQ(report->charts.size(), 2u);
    for (const auto& chart : report->charts) {
        const fs::path file(chart.parameters.fileName);
        // equivalent() compares the real directories, so a name that climbs out through ".." would
        // not match even though it begins with the folder's path.
        EXPECT_TRUE(fs::equivalent(file.parent_path(), dir.path)) << chart.parameters.fileName;
    }
    // Slashes become underscores and dots stay: "a/b" turns into "a_b" and "../../x" into
    // ".._.._x". Chart 0 belongs to the main report and chart 1 to the site page.
    EXPECT_EQ(report->charts[1].parameters.fileName, out("blog") + "-a_b-.._.._x-post-language-bar-chart.png");
    // The walk is recursive so that a file put in a newly made subfolder is noticed too.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path))
        EXPECT_TRUE(fs::equivalent(entry.path().parent_path(), dir.path)) << entry.path();
    // Only the file name is changed; the page text shows the id as written.
    EXPECT_NE(page("blogsite-").find("Details for Blog Site: ../../x"), std::string::npos);
}

}  // namespace
