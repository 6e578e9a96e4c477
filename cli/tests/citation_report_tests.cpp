// Whole-process runs of the citation report through velk, in HTML, text and
// CSV, over a publication network written here (one author's name is
// markup). Every HTML page written is checked for nesting and links and,
// with VELK_CITATION_RUN_PAGES_DIR set (the CTest step
// citation_run_pages_write), kept for the headless-Chromium step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"
#include "test_support/python_runner.h"

namespace {

using namespace report_run;

// Runs velk on publication networks built in code and compares the report with fixed texts or with
// figures that NetworkX computes during the test. The first two tests share one network and differ
// in the type of its Date attribute: text dates must give the full report, numeric ones must end
// the run. The third builds its own networks and looks up the same degrees in the author CSV file
// and on the text page, which citationSection first cuts and folds so that plain searches work.
const char* const kCitationPagesVariable = "VELK_CITATION_RUN_PAGES_DIR";
const char* const kCitationMeasures = "<measures allMeasures=\"true\"/>";
const std::string kCitationMarkupAuthor = "<i>x</i>";

std::string citationReportXml()
{
    return "<report id=\"citation\" filename=\"citation\"><formats><format>html</format><format>text</format>"
           "<format>csv</format></formats></report>";
}

// `dateType` changes the declared type of Date alone; the values stay the same year strings, so
// the two tests that use this network differ in nothing else.
std::string citationNetworkXml(const std::string& dateType)
{
    // The graphs below refer to a class by its third string, here Article, and not by its first,
    // task. Renaming one means renaming it in the graphs too.
    NodeClass articles{"task", {"a1", "a2", "a3", "a4"}, "Article"};
    // Two articles share 2001, so four articles give three distinct years. They are listed out of
    // order, while the charts are expected to show 1999, 2001, 2002.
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

// The text of the page between `from` and the next `to`, blanks folded.
std::string citationSection(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    // A missing title gives an empty string, so the checks on the section then fail and print
    // nothing for it.
    if (at == std::string::npos) return "";
    // The search starts behind `from`, so the opening title cannot end its own section. Without a
    // later `to` the section runs to the end of the text.
    const std::size_t end = text.find(to, at + from.size());
    std::string flat;
    for (const char c : text.substr(at, end == std::string::npos ? std::string::npos : end - at)) {
        const bool blank = c == ' ' || c == '\n' || c == '\r';
        // Drops a blank at the start or after another blank, so column padding and line ends
        // become one space: "Density", three spaces and "0.3000" come out as "Density 0.3000".
        if (blank && (flat.empty() || flat.back() == ' ')) continue;
        flat += blank ? ' ' : c;
    }
    return flat;
}

// Asks for the kept folder on construction, so a test gets it by using this type. The tests whose
// pages the browser step does not need take a plain ReportRun.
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
    // Together with the check above, this shows that the author is present and escaped, not merely
    // left out.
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
        // All four series must carry all three years. For new authors that includes 2002, whose
        // one article is by bob, already an author in 2001.
        for (const char* series : {"articles", "authors", "new-authors", "journals"})
            charts += test_support::json(std::string("citation-citnet-") + series + "-per-year") +
                      ": {\"labels\": " + years + ", \"datasets\": [null]}, ";
        for (const char* histogram : {"articles-published-per-journal", "articles-published-per-author",
                                      "articles-co-authored"})
            charts += test_support::json(std::string("citation-citnet-") + histogram) + ": null, ";
        // Every entry ends in a comma and a space; the last pair is cut off because JSON allows no
        // trailing comma.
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
    // Console and log are searched as one text, so the message may stand in either.
    EXPECT_TRUE(contains(run.console + run.read("velk_log.txt"),
                         "Cannot iterative over attribute values as strings since values are numbers."))
        << run.console;
}

// Co-authorship from an Article x Author graph however it is marked: the
// authors' projection (the articles two authors share), against NetworkX's
// weighted_projected_graph run at test time. By hand: a1 (ann, bob, cal),
// a2 (ann, bob), a3 (dee), a4 (ann) give ann-bob 2, ann-cal 1, bob-cal 1;
// a5 (cal, eve) adds cal-eve 1. A node's total degree counts each link
// both ways, twice its weighted degree.
TEST(CitationReport, CoAuthorshipOfEveryArticleAuthorGraph)
{
    // dee shares no article with anyone, and eve has none until a5. This gives the cases different
    // shapes: with four articles 3 of 10 possible pairs are linked (density 0.3000, 3 components),
    // with five articles 4 of 10 (0.4000, 2 components).
    const std::vector<std::string> authors = {"ann", "bob", "cal", "dee", "eve"};
    const std::vector<std::pair<std::string, std::string> > four = {
        {"a1", "ann"}, {"a1", "bob"}, {"a1", "cal"}, {"a2", "ann"}, {"a2", "bob"}, {"a3", "dee"}, {"a4", "ann"}};
    std::vector<std::pair<std::string, std::string> > five = four;
    five.insert(five.end(), {{"a5", "cal"}, {"a5", "eve"}});
    const struct {
        const char* name;
        std::vector<std::string> articles;
        const std::vector<std::pair<std::string, std::string> >* links;
        // The reference script does not use this flag, so a directed and an undirected graph with
        // the same links must give the same figures.
        bool directed;
    } cases[] = {
        {"four articles, directed", {"a1", "a2", "a3", "a4"}, &four, true},
        {"four articles, undirected", {"a1", "a2", "a3", "a4"}, &four, false},
        {"five articles, directed", {"a1", "a2", "a3", "a4", "a5"}, &five, true},
        {"five articles, undirected", {"a1", "a2", "a3", "a4", "a5"}, &five, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream script;
        script << "import networkx as nx\nfrom networkx.algorithms import bipartite\nB = nx.Graph()\n"
                  "authors = [";
        for (const std::string& a : authors) script << "'" << a << "', ";
        // The authors are added as nodes before the links, because eve appears in no link of the
        // four-article cases and would otherwise be missing from the graph.
        script << "]\nB.add_nodes_from(authors, bipartite=1)\nB.add_edges_from([";
        for (const auto& link : *c.links) script << "('" << link.first << "', '" << link.second << "'), ";
        script << "])\nP = bipartite.weighted_projected_graph(B, authors)\n"
                  "print('density %.4f' % nx.density(P))\n"
                  "print('components', nx.number_connected_components(P))\n"
                  "for a in authors: print(a, 2 * P.degree(a, weight='weight'))\n";
        // Values are kept as text and compared as printed, so the number of decimals has to match
        // as well.
        std::map<std::string, std::string> reference;
        std::istringstream lines(test_support::runPython(script.str()));
        for (std::string key, value; lines >> key >> value;) reference[key] = value;
        // One line per author plus density and components, seven in all. A script that failed or
        // printed less stops the test here, before the lookups below.
        ASSERT_EQ(reference.size(), authors.size() + 2);

        ReportRun run("velk_citation_co_authorship");
        GraphSpec written{"Article x Author", "Article", "Author", *c.links};
        written.directed = c.directed;
        run.network("cit.xml", dynetmlXml("cit", {{"task", c.articles, "Article"}, {"agent", authors, "Author"}},
                                          {written}));
        ASSERT_EQ(run.velk({"cit"}, kCitationMeasures,
                           "<report id=\"citation\" filename=\"citation\"><formats><format>text</format>"
                           "<format>csv</format></formats></report>"),
                  0)
            << run.console;
        // Ending at the eigenvector title keeps later rankings, which may list the same authors,
        // out of the section.
        const std::string section = citationSection(run.read("citation.txt"),
                                                    "Co-Authorship Network Summary Statistics", "Eigenvector Centrality");
        EXPECT_TRUE(contains(section, "Density " + reference.at("density"))) << section;
        EXPECT_TRUE(contains(section, "Number of components " + reference.at("components"))) << section;

        // The author file's unscaled total degree, and the page's, per author.
        const auto csv = plainCsvRows(run.read("citation-nodeset-Author.csv"));
        ASSERT_GE(csv.size(), authors.size() + 1);
        std::vector<std::size_t> columns;
        // Picks the column by the start and end of its name and leaves the middle open. Nine is
        // the length of "-unscaled"; the size test keeps the subtraction from wrapping.
        for (std::size_t k = 0; k < csv[0].size(); ++k)
            if (csv[0][k].rfind("totalDegreeCentrality-", 0) == 0 && csv[0][k].size() > 9 &&
                csv[0][k].compare(csv[0][k].size() - 9, 9, "-unscaled") == 0)
                columns.push_back(k);
        ASSERT_EQ(columns.size(), 1u) << run.read("citation-nodeset-Author.csv");
        std::map<std::string, std::string> degrees;
        for (std::size_t r = 1; r < csv.size(); ++r) degrees[csv[r].at(0)] = csv[r].at(columns[0]);
        for (const std::string& a : authors) {
            // For an author without a row, the map yields an empty string, which differs from any
            // printed degree and so fails with the author's name.
            EXPECT_EQ(degrees[a], reference.at(a)) << a;
            // Starting at the table's header skips earlier mentions, and the blanks on both sides
            // make the whole name match. If the header is missing, the search fails too and the
            // ASSERT reports it.
            const std::size_t row = section.find(" " + a + " ", section.find("Rank Author"));
            ASSERT_NE(row, std::string::npos) << a << "\n" << section;
            std::istringstream cells(section.substr(row));
            std::string name, value, unscaled;
            // A row reads rank, author, scaled value, unscaled value. The text begins at the
            // author, so the third word is the unscaled degree: for ann 2 * (2 + 1) = 6.
            cells >> name >> value >> unscaled;
            EXPECT_EQ(unscaled, reference.at(a)) << a << "\n" << section;
        }
    }
}
