// Whole-process runs of the communicative-power report through velk over the
// three DyNetML text networks of the content-analysis runs (and over two of
// them): the multi-network and the comparison documents, the text document
// and the CSV table with one row per concept and network; the pages are
// checked for nesting and links and, with VELK_COMMUNICATIVE_POWER_RUN_PAGES_DIR
// set (the CTest step communicative_power_run_pages_write), kept for the
// headless-Chromium step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"
#include "test_support/python_runner.h"

namespace {

using namespace report_run;

const char* const kCprPagesVariable = "VELK_COMMUNICATIVE_POWER_RUN_PAGES_DIR";
const std::string kCprMarkup = "<b>x</b>";

// A text network: concepts with their occurrences, the first concept linked
// to every other one, one author using every concept, one source.
std::string cprNetwork(const std::string& id, const std::vector<std::string>& concepts, const std::vector<int>& sums)
{
    NodeClass conceptClass{"knowledge", concepts, "Concept"};
    NodeAttribute frequency{"frequency", "number"};
    std::vector<std::pair<std::string, std::string> > links;
    std::vector<std::pair<std::string, std::string> > authorLinks;
    for (std::size_t i = 0; i < concepts.size(); ++i) {
        frequency.values.push_back({concepts[i], {std::to_string(sums[i])}});
        if (i > 0) links.emplace_back(concepts[0], concepts[i]);
        authorLinks.emplace_back(concepts[i], "writer-" + id);
    }
    conceptClass.attributes = {frequency};
    NodeClass authors{"agent", {"writer-" + id}, "Author"};
    NetworkExtras extras;
    extras.sources = {id + ".txt"};
    return dynetmlXml(id, {conceptClass, authors},
                      {{"Semantic Network", "Concept", "Concept", links},
                       {"Concept x Author", "Concept", "Author", authorLinks}},
                      extras);
}

const std::string kCprReport =
    "<report id=\"communicativePower\" filename=\"cp\"><formats><format>html</format><format>text</format>"
    "<format>csv</format></formats><parameters><semanticAnalysis>"
    "<conceptNodeset type=\"knowledge\" id=\"Concept\"/><authorNodeset type=\"agent\" id=\"Author\"/>"
    "<semanticSharedDocumentGraph id=\"Semantic Network\"/><conceptByAuthorGraph id=\"Concept x Author\"/>"
    "</semanticAnalysis><tailMethod method=\"percentile\" value=\"25\"/></parameters></report>";

// The CSV rows as "network|concept|classification" lines (Python's csv).
std::string cprRows(const fs::path& csv)
{
    return test_support::runPython(
        "import csv, sys\nrows = list(csv.reader(open(sys.argv[1], newline='')))\n"
        "print(len(rows[0]))\nfor row in rows[1:]:\n    print(row[0] + '|' + row[1] + '|' + row[9], len(row))\n",
        {csv.string()});
}

TEST(CommunicativePowerReport, ThreeAndTwoTextNetworksThroughVelk)
{
    ReportRun three("velk_communicative_power");
    three.keepInFolderOf(kCprPagesVariable, "three");
    three.network("net1.xml", cprNetwork("net1", {kCprMarkup, "y", "z"}, {3, 2, 1}));
    three.network("net2.xml", cprNetwork("net2", {kCprMarkup, "y"}, {1, 2}));
    three.network("net3.xml", cprNetwork("net3", {kCprMarkup, "w"}, {2, 5}));
    ASSERT_EQ(three.velk({"net1", "net2", "net3"}, "", kCprReport), 0) << three.console;

    const std::string multi = three.read("cp.html");
    EXPECT_TRUE(contains(multi, "COMMUNICATIVE POWER REPORT")) << multi.substr(0, 2000);
    EXPECT_TRUE(contains(multi, "net1, net2, net3"));
    EXPECT_TRUE(contains(multi, "Note: the analyses below are based on the union of the input meta-networks"));
    EXPECT_TRUE(contains(multi, "the 75 percentile value"));
    EXPECT_TRUE(contains(multi, "Symbols (high connections, high evokability, high frequency)"));
    EXPECT_TRUE(contains(multi, "Author Usage - High Frequency Concepts"));
    EXPECT_TRUE(contains(multi, "writer-net3"));
    EXPECT_TRUE(contains(multi, "&lt;b&gt;x&lt;/b&gt;"));
    EXPECT_FALSE(contains(multi, kCprMarkup));
    const std::string text = three.read("cp.txt");
    EXPECT_TRUE(contains(text, "Concept Analysis Overview")) << text.substr(0, 2000);
    EXPECT_TRUE(contains(text, kCprMarkup));
    ASSERT_TRUE(three.exists("cp_communicativePower.csv")) << three.console;
    const std::string rows = cprRows(three.path / "cp_communicativePower.csv");
    // Ten header fields and a trailing empty one; one row per concept and
    // network: 3 + 2 + 2.
    EXPECT_EQ(rows.substr(0, rows.find('\n')), "11") << rows;
    for (const char* row : {"net1|<b>x</b>|", "net2|<b>x</b>|", "net3|<b>x</b>|", "net1|y|", "net2|y|", "net1|z|",
                            "net3|w|"})
        EXPECT_TRUE(contains(rows, std::string("\n") + row)) << row << "\n" << rows;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 8) << rows;
    three.checkPages();

    ReportRun two("velk_communicative_power");
    two.keepInFolderOf(kCprPagesVariable, "two");
    two.network("net1.xml", cprNetwork("net1", {kCprMarkup, "y", "z"}, {3, 2, 1}));
    two.network("net2.xml", cprNetwork("net2", {kCprMarkup, "y"}, {1, 2}));
    ASSERT_EQ(two.velk({"net1", "net2"}, "", kCprReport), 0) << two.console;
    const std::string comparison = two.read("cp.html");
    EXPECT_TRUE(contains(comparison, "T-test on class size")) << comparison.substr(0, 2000);
    EXPECT_TRUE(contains(comparison, "Statistically different?"));
    EXPECT_TRUE(contains(comparison, "Degrees of freedom"));
    EXPECT_FALSE(contains(comparison, "Note: the analyses below"));
    EXPECT_FALSE(contains(comparison, kCprMarkup));
    EXPECT_TRUE(contains(two.read("cp.txt"), "There are "));
    const std::string twoRows = cprRows(two.path / "cp_communicativePower.csv");
    EXPECT_EQ(std::count(twoRows.begin(), twoRows.end(), '\n'), 6) << twoRows;
    two.checkPages();

    // In the browser: the markup-bearing concept shown as text on both
    // main pages.
    if (const char* folder = std::getenv(kCprPagesVariable); folder != nullptr && *folder != '\0') {
        std::ofstream(fs::path(folder) / "browser-folder-expect.json")
            << "{" << test_support::json("three/cp.html") << ": {\"texts\": "
            << test_support::jsonList({kCprMarkup}) << "}, " << test_support::json("two/cp.html")
            << ": {\"texts\": " << test_support::jsonList({kCprMarkup}) << "}}\n";
    }
}

}  // namespace
