// Whole-process runs of the part-of-speech report through velk over DyNetML
// text networks whose concepts carry "pos": the single-network page with its
// bar chart and ranked tables, the text document and the concept x POS CSV
// file; the two- and three-network documents with the multi-network CSV
// table. The pages are checked for nesting and links and, with
// VELK_PART_OF_SPEECH_RUN_PAGES_DIR set (the CTest step
// part_of_speech_run_pages_write), kept for the headless-Chromium step.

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

const char* const kPosrPagesVariable = "VELK_PART_OF_SPEECH_RUN_PAGES_DIR";
const std::string kPosrMarkup = "<b>x</b>";

struct PosrConcept {
    std::string id;
    std::string pos;
    int frequency;
};

// A text network: concepts with "pos" and "frequency", the semantic network
// from the first concept to every other one, one author linked to every
// concept, one source.
std::string posrNetwork(const std::string& id, const std::vector<PosrConcept>& concepts)
{
    std::vector<std::string> ids;
    NodeAttribute pos{"pos", "text"};
    NodeAttribute frequency{"frequency", "number"};
    std::vector<std::pair<std::string, std::string> > links;
    std::vector<std::pair<std::string, std::string> > authorLinks;
    for (std::size_t i = 0; i < concepts.size(); ++i) {
        ids.push_back(concepts[i].id);
        pos.values.push_back({concepts[i].id, {concepts[i].pos}});
        frequency.values.push_back({concepts[i].id, {std::to_string(concepts[i].frequency)}});
        if (i > 0) links.emplace_back(concepts[0].id, concepts[i].id);
        authorLinks.emplace_back(concepts[i].id, "writer-" + id);
    }
    NodeClass conceptClass{"knowledge", ids, "Concept"};
    conceptClass.attributes = {pos, frequency};
    NodeClass authors{"agent", {"writer-" + id}, "Author"};
    NetworkExtras extras;
    extras.sources = {id + ".txt"};
    return dynetmlXml(id, {conceptClass, authors},
                      {{"Semantic Network", "Concept", "Concept", links},
                       {"Concept x Author", "Concept", "Author", authorLinks}},
                      extras);
}

std::string posrReport(const std::vector<std::string>& formats)
{
    std::string xml = "<report id=\"partOfSpeech\" filename=\"pos\"><formats>";
    for (const std::string& format : formats) xml += "<format>" + format + "</format>";
    return xml +
           "</formats><parameters><semanticAnalysis><conceptNodeset type=\"knowledge\" id=\"Concept\"/>"
           "<authorNodeset type=\"agent\" id=\"Author\"/><semanticSharedDocumentGraph id=\"Semantic "
           "Network\"/>"
           "<conceptByAuthorGraph id=\"Concept x Author\"/></semanticAnalysis><returnPartsOfSpeechNetwork/>"
           "</parameters></report>";
}

// <b>x</b> is the most frequent noun.
const std::vector<PosrConcept> kPosrConcepts = {
    {kPosrMarkup, "NN", 5}, {"y", "NN", 2}, {"z", "VB", 3}, {"w", "JJ", 1}, {"v", "VB_NN", 1}};

TEST(PartOfSpeechReport, OneTextNetworkThroughVelk)
{
    ReportRun run("velk_part_of_speech");
    run.keepInFolderOf(kPosrPagesVariable, "single");
    run.network("net1.xml", posrNetwork("net1", kPosrConcepts));
    ASSERT_EQ(run.velk({"net1"}, "", posrReport({"html", "text", "csv"})), 0) << run.console;

    const std::string page = run.read("pos.html");
    EXPECT_TRUE(contains(page, "General Statistics")) << page;
    EXPECT_TRUE(contains(page, "Most frequent parts of speech"));
    EXPECT_TRUE(contains(page, "Part of speech distribution"));
    EXPECT_TRUE(contains(page, "&lt;b&gt;x&lt;/b&gt;"));
    EXPECT_FALSE(contains(page, kPosrMarkup));
    EXPECT_TRUE(run.exists("pos-part-of-speech-bar-chart.js"));
    const std::string text = run.read("pos.txt");
    EXPECT_TRUE(contains(text, "Betweenness centrality for parts of speech")) << text;
    EXPECT_TRUE(contains(text, kPosrMarkup));
    EXPECT_FALSE(contains(text, "Part of speech distribution"));

    // The concept x POS graph with concept ids and tags as labels.
    const std::string cells = test_support::runPython(
        "import csv, sys\nrows = list(csv.reader(open(sys.argv[1], newline='')))\nhead = rows[0]\n"
        "for row in rows[1:]:\n"
        "    print(repr(row[0]), [head[k] for k in range(1, len(row)) if row[k].strip() not in ('', '0')])\n",
        {(run.path / "pos_partOfSpeech.csv").string()});
    EXPECT_TRUE(contains(cells, "'<b>x</b>' ['nn']")) << cells;
    EXPECT_TRUE(contains(cells, "'v' ['nn', 'vb']")) << cells;
    EXPECT_TRUE(contains(cells, "'w' ['jj']")) << cells;
    run.checkPages();

    // In the browser: the bar chart labelled with the tag descriptions, and
    // the markup-bearing concept shown as text in its ranked table.
    if (const char* folder = std::getenv(kPosrPagesVariable); folder != nullptr && *folder != '\0') {
        std::ofstream(fs::path(folder) / "browser-folder-expect.json")
            << "{\"single/pos.html\": {\"texts\": "
            << test_support::jsonList({kPosrMarkup, "Noun, singular or mass"})
            << ", \"charts\": {\"pos-part-of-speech-bar-chart\": {\"labels\": "
            << test_support::jsonList({"Adjective", "Noun, singular or mass", "Verb, base form"})
            << ", \"datasets\": [null], \"data\": [[1, 3, 2]]}}}}\n";
    }
}

TEST(PartOfSpeechReport, TwoAndThreeNetworksThroughVelk)
{
    for (const int count : {2, 3}) {
        ReportRun run("velk_part_of_speech");
        run.keepInFolderOf(kPosrPagesVariable, count == 2 ? "two" : "three");
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i) {
            const std::string name = "net" + std::to_string(i);
            names.push_back(name);
            std::vector<PosrConcept> concepts(kPosrConcepts.begin(), kPosrConcepts.begin() + 2 + i);
            run.network(name + ".xml", posrNetwork(name, concepts));
        }
        ASSERT_EQ(run.velk(names, "", posrReport({"html", "text", "csv"})), 0) << run.console;
        const std::string text = run.read("pos.txt");
        EXPECT_EQ(contains(text, "Percentage Diff"), count == 2) << text;
        EXPECT_EQ(contains(text, "Std Dev"), count == 3) << text;
        EXPECT_TRUE(contains(run.read("pos.html"), "Herfindahl-Hirs")) << count;
        // Several networks: the CSV file is the multi-network table.
        const std::string csv = run.read("pos_partOfSpeech.csv");
        EXPECT_TRUE(contains(csv, "Mean,Std Dev,Min,Max,Intersect,Union,")) << csv;
        run.checkPages();
    }
}

}  // namespace
