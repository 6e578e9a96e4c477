// The citation report inside the library: per-year counts, the per-year CSV
// (read back with Python's csv), the printed sections on a text stream and
// in HTML, the statistics lines (checked against NumPy), picture names made
// from data and the component rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "../framework/report_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/python_runner.h"
#include "velk/reports/text/velkreports_citation.h"

using namespace report_test;
using velk::utils::OutStream;
namespace citr = velk::reports::citation;

namespace {

using CitationReport = RecordingBarCharts<CReportCitation>;
using CitTriples = std::vector<std::tuple<int, int, float> >;

// The number in a name equals the node's index, so "author2" is column 2 in the edge triples. A
// count of 0 gives an empty list.
std::vector<std::string> citNames(const std::string& prefix, int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

// The number of articles is the length of `dates`, and the triples are (article, other node,
// value) by index. A venue or topic count of 0 leaves out both the node set and its graph, and the
// triples given for it are then not read.
struct CitSpec {
    std::vector<std::string> dates;  // one per article; "" = undated
    CitTriples authors;              // article x author
    int authorCount = 3;
    // False drops only the article-author graph; the author node set is still added with
    // `authorCount` nodes.
    bool withAuthors = true;
    CitTriples venues;  // article x venue
    int venueCount = 0;
    CitTriples topics;  // article x topic
    int topicCount = 0;
};

Network citNetwork(const std::string& id, const CitSpec& spec)
{
    std::vector<std::pair<kvr::NodeSetID, std::vector<std::string> > > sets = {
        {citr::NodesetId::ARTICLE, citNames("a", static_cast<int>(spec.dates.size()))},
        {citr::NodesetId::AUTHOR, citNames("author", spec.authorCount)}};
    if (spec.venueCount > 0) sets.push_back({citr::NodesetId::JOURNAL, citNames("venue", spec.venueCount)});
    if (spec.topicCount > 0) sets.push_back({citr::NodesetId::TOPIC, citNames("topic", spec.topicCount)});
    Network network = makeNetwork(id, sets);
    // This stores one text per article, with "" for an undated one. Tests that need several dates
    // for an article remove the column and build it again.
    network.getNodeSet(citr::NodesetId::ARTICLE, true)->addAttributeVector("Date", spec.dates);
    // Captures the network by reference and adds the graph even when `edges` is empty, so an empty
    // list gives a graph without links and not a missing one.
    const auto add = [&](const kvr::GraphID& graphId, const CitTriples& edges) {
        auto graph = network.addGraph(graphId);
        for (const auto& [r, c, v] : edges) graph->setEdge(r, c, v);
    };
    if (spec.withAuthors) add(citr::GraphId::ARTICLE_AUTHOR, spec.authors);
    if (spec.venueCount > 0) add(citr::GraphId::ARTICLE_JOURNAL, spec.venues);
    if (spec.topicCount > 0) add(citr::GraphId::ARTICLE_TOPIC, spec.topics);
    return network;
}

// Dates 2001, 1999, 2001 and an undated article. Author 0 wrote the 1999
// and a 2001 article, author 1 a 2001 one, author 2 only the undated one.
CitSpec citStandard()
{
    CitSpec spec;
    spec.dates = {"2001", "1999", "2001", ""};
    // Article 0 has two authors, 0 and 1, which is the only co-authorship. Author 1 is on both
    // 2001 articles but counts once for that year, and author 0 is already known from 1999, so
    // 2001 has two authors and one new one.
    spec.authors = {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}, {0, 1, 1}, {3, 2, 1}};
    return spec;
}

class CitationReportTest : public ReportFixture {
protected:
    // The script is parsed anew on each call, so `base` always takes effect. Both html and csv are
    // asked for, and the progress listener points at a member of the fixture.
    std::unique_ptr<CitationReport> make(const std::string& base = "cit")
    {
        parseScript("<report id='citation' filename='" + out(base) +
                        "'><formats><format>html</format><format>csv</format></formats></report>",
                    "", "<measures allMeasures='true'/>");
        auto report = std::make_unique<CitationReport>(catalogue, *script);
        report->setReportId("citation");
        report->streamManager = &manager;
        report->progressListener = &citProgress;
        report->parseParameters();
        return report;
    }

    std::ostringstream citProgressText;
    // Holds the address of the text stream above, which must stay declared first so that it is
    // built before this member and destroyed after it.
    velk::CProgress citProgress{&citProgressText};

    // Runs init(), computeMeasures() and appendText() in that order on one cache. Tests may call
    // it again with the same report, for another stream type or another network; charts are
    // recorded in the report and not in the returned text.
    std::string body(CitationReport& report, CNetCache& cache, bool html)
    {
        std::ostringstream buffer;
        std::unique_ptr<OutStream> stream =
            html ? std::make_unique<velk::utils::OutHtmlStream>(buffer) : std::make_unique<OutStream>(buffer);
        report.init(cache);
        report.computeMeasures(cache);
        report.appendText(cache, *stream);
        return buffer.str();
    }
};

}  // namespace

TEST_F(CitationReportTest, YearsArticlesAuthorsAndNewAuthors)
{
    auto report = make();
    CNetCache cache(catalogue, citNetwork("net", citStandard()));
    CReportCitation::DynamicResults results;
    // Called directly, without init() or a stream, so the test sees the bare counts. The vectors
    // are parallel: position i in each belongs to years[i].
    report->computeDynamics(cache, results);
    // The undated article makes no year, so author 2, who wrote nothing else, is in none of the
    // counts.
    EXPECT_EQ(results.years, (std::vector<std::string>{"1999", "2001"}));
    EXPECT_EQ(results.articleCounts, (std::vector<float>{1, 2}));
    EXPECT_EQ(results.authorCounts, (std::vector<float>{1, 2}));     // author 0; authors 0 and 1
    EXPECT_EQ(results.newAuthorCounts, (std::vector<float>{1, 1}));  // author 0 in 1999, author 1 in 2001
    // A graph that is absent gives an empty vector, not a row of zeros.
    EXPECT_TRUE(results.journalCounts.empty());

    // A second network shares nothing with the first; "2001-05" is its own year.
    CitSpec other;
    other.dates = {"2001-05", "2001"};
    other.withAuthors = false;
    CNetCache second(catalogue, citNetwork("other", other));
    // `results` still holds the first network's figures, so this call has to replace them and not
    // add to them.
    report->computeDynamics(second, results);
    // Text order puts "2001" before "2001-05" although the articles are listed the other way
    // round.
    EXPECT_EQ(results.years, (std::vector<std::string>{"2001", "2001-05"}));
    EXPECT_EQ(results.articleCounts, (std::vector<float>{1, 1}));
    EXPECT_TRUE(results.authorCounts.empty());
    EXPECT_TRUE(results.newAuthorCounts.empty());
}

// Dates differing only in case are two years, each with its own counts
// (byte order puts "2001A" first). By hand: articles 1 and 2 are "2001a",
// with authors 1 and 2; article 0 is "2001A", by author 0.
TEST_F(CitationReportTest, YearsDifferingInCaseKeepTheirOwnCounts)
{
    auto report = make();
    CitSpec spec;
    spec.dates = {"2001A", "2001a", "2001a"};
    spec.authors = {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}};
    CNetCache cache(catalogue, citNetwork("net", spec));
    CReportCitation::DynamicResults results;
    report->computeDynamics(cache, results);
    // With case ignored there would be one year with three articles. Each article has an author of
    // its own, so the author and new-author counts equal the article counts.
    EXPECT_EQ(results.years, (std::vector<std::string>{"2001A", "2001a"}));
    EXPECT_EQ(results.articleCounts, (std::vector<float>{1, 2}));
    EXPECT_EQ(results.authorCounts, (std::vector<float>{1, 2}));
    EXPECT_EQ(results.newAuthorCounts, (std::vector<float>{1, 2}));
}

// A citation graph whose inputs do not fit is told in the run's log.
TEST_F(CitationReportTest, CitationGraphThatDoesNotFitIsLogged)
{
    auto report = make();
    // Graphs are found by their id text: a "Article x Article" between three
    // papers does not fit the four articles.
    Network network = citNetwork("net", citStandard());
    // Another type and name keep this set apart from the article set; only the graph's id text
    // matches what the report looks for.
    const kvr::NodeSetID papers(kvr::NodeSetType("task"), "Paper");
    network.addNodeSet(papers, 3);
    network.addGraph(kvr::GraphID(papers, papers, "Article x Article"))->setEdge(0, 1, 1);
    CNetCache cache(catalogue, network);
    report->init(cache);
    report->computeMeasures(cache);
    // The article side is 4 in one graph and 3 in the other, so the two cannot be joined. The
    // message names both graphs with their sizes, and it goes to the log while the run carries on.
    EXPECT_NE(logText.str().find("The graph \"Author x Author - Citations\" is not built: the sizes of "
                                 "\"Article x Author\" (4 x 3) and \"Article x Article\" (3 x 3) do not fit."),
              std::string::npos)
        << logText.str();
}

TEST_F(CitationReportTest, DateListsMissingDatesAndNumbers)
{
    auto report = make();
    CitSpec spec = citStandard();
    Network network = citNetwork("net", spec);
    // Article 3: a list of two dates, 1998 then 2003.
    auto articles = network.getNodeSet(citr::NodesetId::ARTICLE, true);
    // The column made by citNetwork() holds one value per article, so it is replaced by one that
    // takes lists.
    articles->nodeAttributes.remove("Date");
    auto column = articles->nodeAttributes.getOrCreate(AttributeInfo("Date", AttributeType::CATEGORY_TEXT, false));
    for (int a = 0; a < 3; ++a) column->second.addString(a, spec.dates[static_cast<std::size_t>(a)]);
    column->second.addString(3, "1998");
    // A second addString() for the same article appends to its list and does not overwrite the
    // first date.
    column->second.addString(3, "2003");
    CNetCache cache(catalogue, network);
    CReportCitation::DynamicResults results;
    report->computeDynamics(cache, results);
    EXPECT_EQ(results.years, (std::vector<std::string>{"1998", "1999", "2001", "2003"}));
    // Each listed date makes a year, but article 3 is counted under 2003 alone, so 1998 stays in
    // the list with 0.
    EXPECT_EQ(results.articleCounts, (std::vector<float>{0, 1, 2, 1}));
    // Author 2 wrote only article 3 and so is new in 2003, not in 1998.
    EXPECT_EQ(results.newAuthorCounts, (std::vector<float>{0, 1, 1, 1}));

    // Built afresh from the spec because the network above has had its column changed.
    Network undated = citNetwork("net", spec);
    undated.getNodeSet(citr::NodesetId::ARTICLE, true)->nodeAttributes.remove("Date");
    CNetCache noDates(catalogue, undated);
    report->computeDynamics(noDates, results);
    // No date column means no years, and the figures from the previous call are cleared.
    EXPECT_TRUE(results.years.empty());
    EXPECT_TRUE(results.articleCounts.empty());

    Network numeric = citNetwork("net", spec);
    auto numericArticles = numeric.getNodeSet(citr::NodesetId::ARTICLE, true);
    numericArticles->nodeAttributes.remove("Date");
    numericArticles->addAttributeVector("Date", std::vector<float>{2001, 1999, 2001, 2000});
    CNetCache numbers(catalogue, numeric);
    // A numeric column is refused with an exception; its values are not turned into text.
    EXPECT_EQ(caught([&] { report->computeDynamics(numbers, results); }),
              "Cannot iterative over attribute values as strings since values are numbers.");
}

TEST_F(CitationReportTest, DynamicCsvReadWithPython)
{
    auto report = make("cit");
    CNetCache cache(catalogue, citNetwork("a/b", citStandard()));
    report->init(cache);
    report->computeMeasures(cache);
    // The network id holds a slash, which becomes an underscore in the file name, so the CSV stays
    // in the test's folder.
    report->printDynamicsCsv(report->citationFileName("a/b", "-dynamic.csv"), report->results);
    const std::string path = out("cit") + "-a_b-dynamic.csv";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    // Joining with "|" makes empty fields visible. Each row ends in "|" because it has an empty
    // last field.
    const std::string rows = test_support::runPython(
        "import csv\nfor row in csv.reader(open('" + path + "')):\n    print('|'.join(row))\n");
    // There is no venue graph, so the journal field is empty: 1999 reads 1, 1, 1, then nothing for
    // journals, then the empty last field.
    EXPECT_EQ(rows,
              "Year|Article Count|Author Count|New Author Count|Journal Count|\n"
              "1999|1|1|1||\n"
              "2001|2|2|1||\n");
}

TEST_F(CitationReportTest, OnlyArticleAuthorSections)
{
    auto report = make();
    CNetCache cache(catalogue, citNetwork("net a/b", citStandard()));
    const std::string text = body(*report, cache, false);
    // These headings appear with the article-author graph alone, topics and journals included; the
    // sections listed as absent below do not.
    for (const char* expected :
         {"Basic Statistics", "Co-Authorship Network Summary Statistics", "Frequency of Publication in Journals",
          "Frequency of Publication by Authors", "Most Publications Per Author", "Degree of Co-Authorship",
          "Most Co-Authors Per Article", "Author by Topic Analysis", "Number of components", "Min:", "Std.dev:"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    for (const char* absent : {"Publication Venue to Publication Venue", "Most Publications Per Journal",
                               "Most Publication Venues Per Author", "Authors with High Breadth"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_TRUE(report->charts.empty());  // no charts on a text stream

    // The same report is used again. Its chart list was still empty after the text run, so all
    // five charts come from this HTML run.
    const std::string html = body(*report, cache, true);
    std::vector<std::string> files;
    for (const auto& chart : report->charts) files.push_back(chart.parameters.fileName);
    ASSERT_EQ(files.size(), 5u);  // three per-year charts, two histograms
    // The blank and the slash in "net a/b" both become underscores.
    EXPECT_EQ(files[0], out("cit") + "-net_a_b-articles-per-year.png");
    EXPECT_EQ(report->charts[0].dataset.rowKeys, (std::vector<std::string>{"1999", "2001"}));
    EXPECT_EQ(report->charts[0].parameters.title, "Number of Articles Per Year");
    // Index 3 is the first histogram, after the articles, authors and new-authors charts.
    EXPECT_EQ(files[3], out("cit") + "-net_a_b-articles-published-per-author.png");
}

TEST_F(CitationReportTest, StatisticsLinesMatchNumpy)
{
    auto report = make();
    CitSpec spec;
    // Sorted by year this is 1999 once, 2000 twice, 2001 three times and 2002 once. The mean is
    // 1.75, the median 1.5 and the deviation about 0.829, dividing by 4 as NumPy does; dividing by
    // 3 would give about 0.957 and miss the tolerance.
    spec.dates = {"2001", "2001", "2001", "1999", "2000", "2000", "2002"};
    spec.authors = {{0, 0, 1}};
    CNetCache cache(catalogue, citNetwork("n", spec));
    const std::string text = body(*report, cache, false);
    // Article counts 1, 2, 3, 1: the first statistics line.
    const auto expected = test_support::parseKeyedNumbers(test_support::runPython(
        "import numpy as np\nx = np.array([1.0, 2.0, 3.0, 1.0])\n"
        "print('s', x.min(), x.mean(), np.median(x), x.max(), x.std())\n"));
    const std::vector<double>& numbers = expected.at("s");
    ASSERT_EQ(numbers.size(), 5u);
    const char* labels[] = {"Min:", "Mean:", "Median:", "Max:", "Std.dev:"};
    for (std::size_t k = 0; k < 5; ++k) {
        // find() stops at the first occurrence, so this relies on articles per year being the
        // first statistics printed.
        const std::size_t at = text.find(labels[k]);
        ASSERT_NE(at, std::string::npos) << labels[k];
        std::istringstream rest(text.substr(at + std::string(labels[k]).size()));
        double value = -1;
        rest >> value;
        EXPECT_NEAR(value, numbers[k], 0.01) << labels[k];
    }

    // One article a year: every entry equal.
    CitSpec flat;
    // One article in each year leaves nothing to spread, so a sentence takes the place of the
    // figures.
    flat.dates = {"2001", "1999"};
    flat.authors = {{0, 0, 1}, {1, 1, 1}};
    CNetCache same(catalogue, citNetwork("f", flat));
    // This local name hides the flatText() helper for the rest of the test.
    const std::string flatText = body(*report, same, false);
    EXPECT_NE(flatText.find("All years have the same value."), std::string::npos);
}

TEST_F(CitationReportTest, VenueTypesAndAllFourGraphs)
{
    auto report = make();
    CitSpec spec = citStandard();
    spec.venueCount = 2;
    spec.venues = {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}};
    spec.topicCount = 2;
    spec.topics = {{0, 0, 1}, {1, 1, 1}, {2, 1, 1}};
    Network network = citNetwork("net", spec);
    auto venues = network.getNodeSet(citr::NodesetId::JOURNAL, true);
    // Venue 0 gets two types and venue 1 one, so the type counts add up to 3 for two venues.
    auto types = venues->nodeAttributes.getOrCreate(AttributeInfo("Type", AttributeType::CATEGORY_TEXT, false));
    types->second.addString(0, "journal");
    types->second.addString(0, "<b>conf</b>");
    types->second.addString(1, "journal");
    CNetCache cache(catalogue, network);
    const std::string text = body(*report, cache, false);
    // Every value of the lists counts: "journal" twice, the markup type once.
    const std::string flat = flatText(text);
    // The rows come in text order, with "<" before "j". On a text stream the markup is printed as
    // it stands.
    EXPECT_NE(flat.find("Publication Venue Count <b>conf</b> 1 journal 2"), std::string::npos) << flat;
    for (const char* expected : {"Publication Venue to Publication Venue Summary Statistics",
                                 "Most Publications Per Journal", "Most Publication Venues Per Author",
                                 "Authors with High Breadth", "Specialized Authors", "Topics with Most Opinions"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    const std::string html = body(*report, cache, true);
    // In HTML the same value must appear only in escaped form, or it would become part of the
    // page's markup.
    EXPECT_EQ(html.find("<b>conf</b>"), std::string::npos);
    EXPECT_NE(html.find("&lt;b&gt;conf&lt;/b&gt;"), std::string::npos);

    venues->nodeAttributes.remove("Type");
    // Swapping in a numeric column makes the whole run fail with the same message as numeric dates
    // do.
    venues->addAttributeVector("Type", std::vector<float>{1, 2});
    CNetCache numeric(catalogue, network);
    EXPECT_EQ(caught([&] { body(*report, numeric, false); }),
              "Cannot iterative over attribute values as strings since values are numbers.");
}

TEST_F(CitationReportTest, ComponentRows)
{
    auto report = make();
    // Sizes 4, 2, 1, 1.
    Network network = makeNetwork("c", {{citr::NodesetId::AUTHOR, citNames("n", 8)}});
    // The co-authorship graph is put in by hand, so the rows can be checked without articles and
    // without running the report's own steps.
    auto graph = network.addGraph(citr::DerivedGraphId::CO_AUTHORSHIP);
    // The chain 0-1-2-3 is the component of four and 4-5 the dyad. Nodes 6 and 7 have no links and
    // are the two isolates, which count as components too: 1 + 1 + 2 = 4.
    for (const auto& [r, c] : std::vector<std::pair<int, int> >{{0, 1}, {1, 2}, {2, 3}, {4, 5}}) {
        graph->setEdge(r, c, 1);
        // Each link is set both ways, since co-authorship has no direction.
        graph->setEdge(c, r, 1);
    }
    CNetCache cache(catalogue, network);
    std::ostringstream buffer;
    OutStream stream(buffer);
    stream.columns("30 10");
    velk::reports::printComponents(*report, cache, citr::DerivedGraphId::CO_AUTHORSHIP, stream);
    std::string text = buffer.str();
    std::string compact;
    std::istringstream words(text);
    // Runs of blanks and line ends shrink to single blanks, so the check does not depend on column
    // widths.
    for (std::string word; words >> word;) compact += word + " ";
    EXPECT_NE(compact.find("Number of components 4 Number of isolates 2 Number of dyads 1 Number of triads 0 "
                           "Size of largest component 4"),
              std::string::npos)
        << text;
}
