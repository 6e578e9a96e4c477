// Whole-process runs of the semantic-network comparison report through
// velk over four DyNetML text networks: the main page with its nine child
// pages (each linked and linking back), the text document, every CSV file,
// the central networks (read again by velk) and the distance matrix; a
// summary file that cannot be written fails the run. With
// VELK_SEMANTIC_NETWORK_RUN_PAGES_DIR set (the CTest step
// semantic_network_run_pages_write), the pages are kept for the
// headless-Chromium step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

// Each test writes small text networks as DyNetML into the folder of a ReportRun, starts velk
// there with one report element, and then reads the files it left. The node set id Concept and the
// graph id Semantic Network appear both in the networks and in the report parameters, and the two
// must agree for the report to find its data. The exit status is checked before the result files
// are opened, because later checks mean little after a failed run. One test feeds a network
// written by velk into a second run, and another blocks an output file on purpose.
const char* const kSnrPagesVariable = "VELK_SEMANTIC_NETWORK_RUN_PAGES_DIR";
// Used as a concept id so that one value tests both kinds of output: the HTML pages must hold it
// escaped, the CSV files unchanged.
const std::string kSnrMarkup = "<b>x</b>";

// A text network: concepts that each occur once in the one text, and
// directed links between them.
std::string snrNetwork(const std::string& id, const std::vector<std::string>& concepts,
                       const std::vector<std::pair<std::string, std::string> >& links)
{
    // The type knowledge and the id Concept are the pair that conceptNodeset names in snrReport;
    // changing one side alone breaks the lookup.
    NodeClass conceptClass{"knowledge", concepts, "Concept"};
    NodeAttribute frequency{"frequency", "number"};
    NodeAttribute distinct{"frequency_distinct", "number"};
    // Values are keyed by concept, so each concept gets its own entry of 1 in both attributes.
    for (const std::string& concept : concepts) {
        frequency.values.push_back({concept, {"1"}});
        distinct.values.push_back({concept, {"1"}});
    }
    // The braces copy both attributes as they are now, so the loop that fills them has to come
    // first.
    conceptClass.attributes = {frequency, distinct};
    return dynetmlXml(id, {conceptClass}, {{"Semantic Network", "Concept", "Concept", links}});
}

// Both arguments go into the report as raw XML, so callers pass whole elements. The parameters
// follow the semanticAnalysis element and may be empty.
std::string snrReport(const std::string& formats, const std::string& parameters)
{
    return "<report id=\"semanticNetwork\" filename=\"sn\"><formats>" + formats +
           "</formats><parameters><semanticAnalysis><conceptNodeset type=\"knowledge\" id=\"Concept\"/>"
           "<semanticSharedDocumentGraph id=\"Semantic Network\"/></semanticAnalysis>" +
           parameters + "</parameters></report>";
}

// By hand, the markup concept is in 4 of the 4 networks, b and c in 3, d and e in 1. The link from
// the markup concept to b is in 3 networks (75 percent), b to c in 2 (50 percent), and the other
// three links in 1 each.
void snrFourNetworks(ReportRun& run)
{
    run.network("t1.xml",
                snrNetwork("t1", {kSnrMarkup, "b", "c", "d"}, {{kSnrMarkup, "b"}, {"b", "c"}, {"c", "d"}}));
    run.network("t2.xml", snrNetwork("t2", {kSnrMarkup, "b", "c"}, {{kSnrMarkup, "b"}, {"b", "c"}}));
    run.network("t3.xml", snrNetwork("t3", {kSnrMarkup, "b", "e"}, {{kSnrMarkup, "b"}, {"e", kSnrMarkup}}));
    run.network("t4.xml", snrNetwork("t4", {kSnrMarkup, "c"}, {{"c", kSnrMarkup}}));
}

TEST(SemanticNetworkRun, FourTextNetworksThroughVelk)
{
    ReportRun run("velk_semantic_network");
    run.keepInFolderOf(kSnrPagesVariable);
    snrFourNetworks(run);
    // The values 75 and 50 return as the endings of the central network files and of three CSV
    // files each, and the Hamming element accounts for sn_hamming_distances.csv.
    const std::string report =
        snrReport("<format>html</format><format>text</format><format>csv</format><format>dynetml</format>",
                  "<centralGraphs><centralGraph value=\"75\"/><centralGraph value=\"50\"/></centralGraphs>"
                  "<computeHammingDistances/>");
    ASSERT_EQ(run.velk({"t1", "t2", "t3", "t4"}, "", report), 0) << run.console;

    const std::string main = run.read("sn.html");
    EXPECT_TRUE(contains(main, "t1, t2, t3, t4")) << main;
    EXPECT_TRUE(contains(main, "Statistics Across all Semantic Networks"));
    EXPECT_FALSE(contains(main, kSnrMarkup));
    // The suffixes keep their leading hyphen, so a page name has an underscore and a hyphen in a
    // row: sn_ with -shared-links gives sn_-shared-links.html.
    const char* const children[] = {"-central-network-stats",
                                    "-communicative-power-analysis",
                                    "-unique-difference-nodes-nodeLevel",
                                    "-symmetric-difference-nodes-nodeLevel",
                                    "-shared-nodes-nodeLevel",
                                    "-symmetric-difference-nodes-linkLevel",
                                    "-shared-nodes-linkLevel",
                                    "-symmetric-difference-links",
                                    "-shared-links"};
    for (const char* child : children) {
        const std::string name = std::string("sn_") + child + ".html";
        ASSERT_TRUE(run.exists(name)) << name;
        // Either quote style around the link target is accepted.
        EXPECT_TRUE(contains(main, "href='" + name + "'") || contains(main, "href=\"" + name + "\"")) << name;
        const std::string page = run.read(name);
        // This can only match a reference to the main page: a child's own name, such as
        // sn_-shared-links.html, does not contain sn.html.
        EXPECT_TRUE(contains(page, "sn.html")) << name;
        EXPECT_FALSE(contains(page, kSnrMarkup)) << name;
        EXPECT_TRUE(run.exists(std::string("sn_") + child + ".txt")) << child;
    }
    // The markup concept is in all four networks, so this page has to list it. Without this check,
    // a page that dropped the concept would also pass the loop's test for raw markup.
    EXPECT_TRUE(contains(run.read("sn_-shared-nodes-nodeLevel.html"), "&lt;b&gt;x&lt;/b&gt;"));
    EXPECT_TRUE(contains(run.read("sn_-communicative-power-analysis.html"), "Concepts are classified"));
    EXPECT_TRUE(contains(run.read("sn.txt"), "Statistics Across all Semantic Networks"));
    // Six files describe the run as a whole, then three follow for each of the two central
    // networks, twelve in all.
    for (const char* csv : {"sn_summary_statistics.csv", "sn_central_network_summary_statistics.csv",
                            "sn_unique_difference_nodes_node_level.csv", "sn_shared_nodes_at_nodeLevel.csv",
                            "sn_shared_nodes_at_linkLevel.csv", "sn_hamming_distances.csv",
                            "sn_symmetric_difference_nodes_nodeLevel_for_central_network_50.csv",
                            "sn_symmetric_difference_nodes_at_linkLevel_for_central_network_50.csv",
                            "sn_symmetric_difference_links_for_central_network_50.csv",
                            "sn_symmetric_difference_nodes_nodeLevel_for_central_network_75.csv",
                            "sn_symmetric_difference_nodes_at_linkLevel_for_central_network_75.csv",
                            "sn_symmetric_difference_links_for_central_network_75.csv"})
        EXPECT_TRUE(run.exists(csv)) << csv;
    EXPECT_TRUE(contains(run.read("sn_shared_nodes_at_nodeLevel.csv"), kSnrMarkup));
    // An assertion, since the 50 percent file is the input of the second run below.
    ASSERT_TRUE(run.exists("sn_central_network_50.xml"));
    ASSERT_TRUE(run.exists("sn_central_network_75.xml"));
    run.checkPages();

    // In the browser: the shared concepts show the markup-bearing concept
    // as text.
    if (const char* folder = std::getenv(kSnrPagesVariable); folder != nullptr && *folder != '\0') {
        // The unescaped id is the expected text, because a browser decodes the escapes before
        // showing the page.
        std::ofstream(fs::path(folder) / "browser-folder-expect.json")
            << "{" << test_support::json("sn_-shared-nodes-nodeLevel.html")
            << ": {\"texts\": " << test_support::jsonList({kSnrMarkup}) << "}}\n";
    }

    // velk reads a central network as an input again.
    ReportRun again("velk_semantic_network_central");
    // The second run uses the same node set and graph ids, so the written central network must
    // still carry both under those names.
    again.network("central.xml", run.read("sn_central_network_50.xml"));
    EXPECT_EQ(again.velk({"central"}, "", snrReport("<format>text</format>", "")), 0) << again.console;
    EXPECT_TRUE(contains(again.read("sn.txt"), "Number of concepts")) << again.read("sn.txt");
}

TEST(SemanticNetworkRun, UnwritableSummaryFailsTheRun)
{
    ReportRun run("velk_semantic_network_unwritable");
    snrFourNetworks(run);
    // A folder with the name of the summary file keeps it from being opened for writing, whatever
    // the user's rights. It has to be there before velk starts.
    fs::create_directories(run.path / "sn_summary_statistics.csv");
    // No CSV format is requested here, yet the test expects the summary file to be attempted and
    // its loss to count.
    const std::string report = snrReport("<format>text</format><format>dynetml</format>",
                                         "<centralGraphs><centralGraph value=\"50\"/></centralGraphs>");
    EXPECT_EQ(run.velk({"t1", "t2", "t3", "t4"}, "", report), 8) << run.console;
    EXPECT_TRUE(contains(run.console, "The run could not write all of its output:")) << run.console;
    EXPECT_TRUE(contains(run.console, "sn_summary_statistics.csv")) << run.console;
    const std::string text = run.read("sn.txt");
    EXPECT_TRUE(contains(text, "Could not save statistics to: sn_summary_statistics.csv")) << text;
    EXPECT_TRUE(contains(text, "The following error occured: "));
    // One lost file does not stop the others: the central network is still written.
    EXPECT_TRUE(run.exists("sn_central_network_50.xml"));
}

}  // namespace

namespace {

// The numbers after the label on the first line that starts with it.
std::vector<double> snrNumbersAfter(const std::string& text, const std::string& label)
{
    // Leading spaces are skipped and the label is compared as a prefix, so u1 would also match a
    // line starting with u10. Reading stops at the first word that is not a number: a line "u1 3 1
    // 0.1667" gives 3, 1 and 0.1667. The first matching line decides even if it holds no numbers,
    // and no match gives an empty list.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, label.size(), label) != 0) continue;
        std::istringstream rest(line.substr(start + label.size()));
        std::vector<double> numbers;
        double value = 0;
        while (rest >> value) numbers.push_back(value);
        return numbers;
    }
    return {};
}

}  // namespace

// Two identical texts of three concepts and one directed link, read without
// self-loops: each, and their union, hold 1 link of the 3 x 2 cells (by
// hand, 0.1667 printed); the union allows no self-loop its texts do not.
TEST(SemanticNetworkRun, UnionOfIdenticalTextsHasTheirDensity)
{
    ReportRun run("velk_semantic_network_union_density");
    for (const std::string id : {"u1", "u2"})
        run.network(id + ".xml", snrNetwork(id, {"x", "y", "z"}, {{"x", "y"}}));
    ASSERT_EQ(run.velk({"u1", "u2"}, "", snrReport("<format>text</format>", "")), 0) << run.console;
    const std::string text = run.read("sn.txt");
    for (const std::string label : {"u1", "u2", "Union network"}) {
        const std::vector<double> numbers = snrNumbersAfter(text, label);
        // Guards the three index accesses below against a missing label or a short line.
        ASSERT_GE(numbers.size(), 3u) << label << "\n" << text;
        EXPECT_EQ(numbers[0], 3) << label;  // concepts
        EXPECT_EQ(numbers[1], 1) << label;  // links
        // The printed 0.1667 differs from 1/6 by about 0.00003, within the tolerance. Counting
        // self-loop cells would give 1/9, or 0.1111, and fail.
        EXPECT_NEAR(numbers[2], 1.0 / 6, 1e-4) << label << "\n" << text;
    }
}
