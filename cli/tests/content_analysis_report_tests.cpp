// Whole-process runs of the content-analysis report through velk over three
// DyNetML text networks: the main page, the per-node-set child pages (each
// linked and linking back), the text document and the CSV table; the pages
// are checked for nesting and links and, with
// VELK_CONTENT_ANALYSIS_RUN_PAGES_DIR set (the CTest step
// content_analysis_run_pages_write), kept for the headless-Chromium step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"
#include "test_support/python_runner.h"

namespace {

using namespace report_run;

// Only one test keeps its pages, so they go into this folder without a subfolder and the
// expectation file uses plain file names as keys.
const char* const kCarPagesVariable = "VELK_CONTENT_ANALYSIS_RUN_PAGES_DIR";
const std::string kCarMarkup = "<b>x</b>";

// A text network: concepts with their occurrences, one author linked to
// every concept, one source with the five text statistics and two settings.
std::string carNetwork(const std::string& id, const std::vector<std::string>& concepts,
                       const std::vector<int>& sums)
{
    // `concepts` and `sums` run in parallel: sums[i] is the frequency of concepts[i], so `sums`
    // needs at least as many entries, and at least one because the word count below reads sums[0].
    NodeClass conceptClass{"knowledge", concepts, "Concept"};
    NodeAttribute frequency{"frequency", "number"};
    NodeAttribute distinct{"frequency_distinct", "number"};
    std::vector<std::pair<std::string, std::string> > links;
    std::vector<std::pair<std::string, std::string> > authorLinks;
    for (std::size_t i = 0; i < concepts.size(); ++i) {
        frequency.values.push_back({concepts[i], {std::to_string(sums[i])}});
        distinct.values.push_back({concepts[i], {"1"}});
        // Links the first concept to each later one; index 0 is skipped so that it gets no link to
        // itself.
        if (i > 0) links.emplace_back(concepts[0], concepts[i]);
        // The pair runs from concept to author, as in the "Concept x Author" graph it fills. The
        // network id in the author's name gives each network a different author.
        authorLinks.emplace_back(concepts[i], "writer-" + id);
    }
    conceptClass.attributes = {frequency, distinct};
    NodeClass authors{"agent", {"writer-" + id}, "Author"};
    NetworkExtras extras;
    const std::string source = id + ".txt";
    extras.sources = {source};
    // The properties are filed under the same name as the source. The word count varies with the
    // first sum, giving 130, 110 and 120 for net1, net2 and net3 below, while the other statistics
    // are the same in each network.
    extras.sourceProperties[source] = {{"Number of Words", "number", std::to_string(100 + 10 * sums[0])},
                                       {"Number of Sentences", "number", "8"},
                                       {"Number of Characters", "number", "640"},
                                       {"Number of Clauses", "number", "11"},
                                       {"Average Words per Sentence", "number", "12.5"},
                                       {"Language", "text", "English"},
                                       {"Stemming", "text", "off"}};
    return dynetmlXml(id, {conceptClass, authors},
                      {{"Semantic Network", "Concept", "Concept", links},
                       {"Concept x Author", "Concept", "Author", authorLinks}},
                      extras);
}

// The node-set and graph ids must match those written by carNetwork. The file name "ca" is the
// start of the output names the tests read.
const std::string kCarReport =
    "<report id=\"contentAnalysis\" filename=\"ca\"><formats><format>html</format><format>text</format>"
    "<format>csv</format></formats><parameters><semanticAnalysis>"
    "<conceptNodeset type=\"knowledge\" id=\"Concept\"/><authorNodeset type=\"agent\" id=\"Author\"/>"
    "<semanticSharedDocumentGraph id=\"Semantic Network\"/><conceptByAuthorGraph id=\"Concept x Author\"/>"
    "</semanticAnalysis></parameters></report>";

class ContentAnalysisRun : public ReportRun {
public:
    ContentAnalysisRun() : ReportRun("velk_content_analysis") {}

    // Child pages are found by a part of their name, so the tests need not spell out the whole of
    // it. The extension check passes over text and CSV files with similar names. The first match
    // is returned, or an empty string when there is none, which callers check where they go on to
    // use the name.
    std::string pageName(const std::string& part) const
    {
        for (const std::string& name : files())
            if (contains(name, part) && fs::path(name).extension() == ".html") return name;
        return "";
    }
};

TEST(ContentAnalysisReport, ThreeTextNetworksThroughVelk)
{
    ContentAnalysisRun run;
    // Comes before the run, as the pages it writes are the ones to be kept.
    run.keepInFolderOf(kCarPagesVariable);
    // The markup-bearing concept is in all three networks and y in two, while z and w are in one
    // each, so the merged figures differ from those of any single text.
    run.network("net1.xml", carNetwork("net1", {kCarMarkup, "y", "z"}, {3, 2, 1}));
    run.network("net2.xml", carNetwork("net2", {kCarMarkup, "y"}, {1, 2}));
    run.network("net3.xml", carNetwork("net3", {kCarMarkup, "w"}, {2, 5}));
    ASSERT_EQ(run.velk({"net1", "net2", "net3"}, "", kCarReport), 0) << run.console;

    const std::string main = run.read("ca.html");
    EXPECT_TRUE(contains(main, "net1, net2, net3")) << main;
    EXPECT_TRUE(contains(main, "Select an analysis:"));
    EXPECT_TRUE(contains(main, "General Text Statistics"));
    EXPECT_TRUE(contains(main, "Language"));
    EXPECT_FALSE(contains(main, kCarMarkup));
    // Per node set: per text, cumulative and distinct pages, each linked
    // from the main page and linking back.
    std::vector<std::string> children;
    // Two node sets with three kinds of page each make six child pages.
    for (const char* set : {"Author", "Concept"})
        for (const char* kind : {"-analysis-per-text-", "-cumulative-analysis-", "-distinct-analysis-"}) {
            const std::string name = run.pageName(std::string(kind) + set);
            // Fatal, since an empty name would make the link check and the read below meaningless.
            ASSERT_FALSE(name.empty()) << kind << set;
            children.push_back(name);
            // Either quote style around the link is accepted.
            EXPECT_TRUE(contains(main, "href='" + name + "'") || contains(main, "href=\"" + name + "\""))
                << name;
            const std::string child = run.read(name);
            EXPECT_TRUE(contains(child, "ca.html")) << name;
            EXPECT_FALSE(contains(child, kCarMarkup)) << name;
        }
    const std::string cumulative = run.read(run.pageName("-cumulative-analysis-Concept"));
    EXPECT_TRUE(contains(cumulative, "&lt;b&gt;x&lt;/b&gt;")) << cumulative;
    EXPECT_TRUE(contains(cumulative, "Most Frequent Concepts"));
    // The text document and its child documents.
    EXPECT_TRUE(contains(run.read("ca.txt"), "Concept cumulative text analysis"));
    // Joins the text documents of the run, so the checks hold whichever of them carries the
    // heading and the concept.
    std::string text;
    for (const std::string& name : run.files())
        if (fs::path(name).extension() == ".txt" && contains(name, "ca")) text += run.read(name);
    EXPECT_TRUE(contains(text, "Concept Cumulative Text Analysis")) << text;
    EXPECT_TRUE(contains(text, kCarMarkup));

    std::string csvName;
    for (const std::string& name : run.files())
        if (fs::path(name).extension() == ".csv" && contains(name, "Concept")) csvName = name;
    // An empty name would leave only the run's folder as the path handed to Python, so the test
    // stops here.
    ASSERT_FALSE(csvName.empty());
    // Prints the second header cell, then the first, second and fourth cell of each row. repr puts
    // quotes around the concept, so 'w' has to match a whole cell and not the end of a longer
    // word.
    const std::string cells = test_support::runPython(
        "import csv, sys\nrows = list(csv.reader(open(sys.argv[1], newline='')))\n"
        "print(rows[0][1])\nfor row in rows[1:]:\n    print(repr(row[0]), row[1], row[3])\n",
        {(run.path / csvName).string()});
    // x occurs in all three texts, 6 times; union sums: x 6, w 5, y 4, z 1.
    EXPECT_TRUE(contains(cells, "Number of texts occurred in")) << cells;
    // Three texts, and 3 + 1 + 2 = 6 occurrences.
    EXPECT_TRUE(contains(cells, "'<b>x</b>' 3 6")) << cells;
    // Only net3 has w, so its one text gives the whole sum of 5.
    EXPECT_TRUE(contains(cells, "'w' 1 5")) << cells;
    run.checkPages();

    // In the browser: the cumulative page's two charts over the distinct
    // values, and the markup-bearing concept shown as text.
    if (const char* folder = std::getenv(kCarPagesVariable); folder != nullptr && *folder != '\0') {
        // The distinct sums in ascending order: z 1, y 4, w 5 and x 6. Each belongs to exactly one
        // of the four concepts, so the first chart has a count of 1 per bar and the second 25
        // percent.
        const std::string labels = "[\"1\", \"4\", \"5\", \"6\"]";
        // The unnamed stream is closed at the end of the statement, so the file is complete when
        // the test returns.
        std::ofstream(fs::path(folder) / "browser-folder-expect.json")
            << "{" << test_support::json(run.pageName("-cumulative-analysis-Concept"))
            << ": {\"texts\": " << test_support::jsonList({kCarMarkup}) << ", \"charts\": {"
            << "\"ca-sum-frequency-distribution-bar-chart\": {\"labels\": " << labels
            << ", \"datasets\": [null], \"data\": [[1, 1, 1, 1]]}, "
            << "\"ca-sum-frequency-percent-bar-chart\": {\"labels\": " << labels
            << ", \"datasets\": [null], \"data\": [[25, 25, 25, 25]]}}}}\n";
    }
}

TEST(ContentAnalysisReport, AnyLetterCaseIsServed)
{
    ContentAnalysisRun run;
    run.network("net1.xml", carNetwork("net1", {"x", "y"}, {3, 1}));
    // A copy, because kCarReport is shared by the tests.
    std::string report = kCarReport;
    // Replaces the first occurrence, which is the report id; the file name is untouched, so the
    // output is still ca.html.
    report.replace(report.find("contentAnalysis"), std::string("contentAnalysis").size(), "CONTENTanalysis");
    ASSERT_EQ(run.velk({"net1"}, "", report), 0) << run.console;
    const std::string main = run.read("ca.html");
    // With a single network the main page names its source text, and the frequent concepts are
    // checked on this page itself instead of on a cumulative child page.
    EXPECT_TRUE(contains(main, "The text analyzed is: net1.txt")) << main;
    EXPECT_TRUE(contains(main, "Most Frequent Concepts"));
    run.checkPages();
}

TEST(ContentAnalysisReport, MismatchedFrequencyGraphEndsTheRun)
{
    // The author node set as concepts with the concept x author graph as
    // their frequencies: three rows for one concept.
    ContentAnalysisRun run;
    run.network("net1.xml", carNetwork("net1", {"x", "y", "z"}, {3, 2, 1}));
    // The node set given as concepts has a single node, writer-net1, while the graph given as
    // frequencies has a row for each of x, y and z. That is the 3 against 1 in the message
    // expected below.
    const std::string report =
        "<report id=\"contentAnalysis\" filename=\"ca\"><formats><format>html</format></formats><parameters>"
        "<semanticAnalysis><conceptNodeset type=\"agent\" id=\"Author\"/>"
        "<conceptByDocumentGraph id=\"Concept x Author\" sourceType=\"knowledge\" source=\"Concept\" "
        "targetType=\"agent\" target=\"Author\"/><conceptFrequency computeFromNetwork=\"yes\"/>"
        "</semanticAnalysis></parameters></report>";
    // Not fatal, so the console is still checked when the exit status differs.
    EXPECT_EQ(run.velk({"net1"}, "", report), 8) << run.console;
    EXPECT_TRUE(contains(run.console, "Could not compute report: Content Analysis")) << run.console;
    EXPECT_TRUE(contains(run.console,
                         "The concept frequency graph Concept x Text has 3 rows, but the concept "
                         "nodeset has 1 nodes."))
        << run.console;
}

}  // namespace
