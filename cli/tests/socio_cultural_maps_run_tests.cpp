// The socio-cultural maps report as a whole process: velk fits a seeded
// six-by-four agent x event frequency graph (one agent id holds markup),
// ends with status 0, writes the HTML and text pages and an empty CSV file,
// and a second run writes the same pages apart from the start time. With
// the folder variable set (the CTest step socio_cultural_maps_run_pages_write)
// the run works there and the headless-Chromium check then opens its page:
// no console error, no request leaving the machine, the pair and axis tables
// DataTables, the legend's colour words in their colours and the markup id
// shown as text.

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

const char* const kScmrPagesVariable = "VELK_SOCIO_CULTURAL_MAPS_RUN_PAGES_DIR";
const std::string kScmrMarkupNode = "b<i>x</i>";

std::string scmrNetwork()
{
    const std::vector<std::string> agents = {"a0", "a1", "a2", kScmrMarkupNode, "a4", "a5"};
    const std::vector<std::string> events = {"e0", "e1", "e2", "e3"};
    GraphSpec frequencies{"freq", "agent", "event", {}};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
            if ((i + 2 * j) % 5 != 0) {
                frequencies.links.emplace_back(agents[static_cast<std::size_t>(i)], events[static_cast<std::size_t>(j)]);
                frequencies.values.push_back(static_cast<float>(1 + (i * 7 + j * 3) % 5));
            }
    return dynetmlXml("n1", {{"agent", agents}, {"event", events}}, {frequencies});
}

const std::string kScmrReport =
    "<report id=\"socioCulturalMaps\" filename=\"scm\"><formats><format>html</format><format>text</format>"
    "<format>csv</format></formats><parameters><input modelType=\"Levine\" frequencyGraphId=\"freq\" "
    "dimensions=\"2\" minkowskiPowerValues=\"1,2\" attenuationValues=\"[0.5]\" cellRepetitions=\"2\" "
    "randomSeed=\"7\"/></parameters></report>";

// The page without its start-time line.
std::string scmrWithoutStartTime(const std::string& text)
{
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find("Start time:") == std::string::npos) kept += line + "\n";
    return kept;
}

TEST(SocioCulturalMapsRun, FitsAndWritesThePages)
{
    ReportRun repeat("velk_scm_repeat");
    repeat.network("n1.xml", scmrNetwork());
    ASSERT_EQ(repeat.velk({"n1"}, "", kScmrReport), 0) << repeat.console;

    ReportRun run("velk_scm");
    run.keepInFolderOf(kScmrPagesVariable);
    run.network("n1.xml", scmrNetwork());
    ASSERT_EQ(run.velk({"n1"}, "", kScmrReport), 0) << run.console;
    for (const char* name : {"scm.html", "scm.txt", "scm.csv"}) EXPECT_TRUE(run.exists(name)) << name;
    EXPECT_EQ(run.read("scm.csv"), "");

    const std::string text = run.read("scm.txt");
    for (const char* part : {"Results Summary", "Best Model Overview", "X-Axis Summary", "Y-Axis Highest Values",
                             "Highest Inter-Node Distance", "Lowest Inter-Node Distance", "b<i>x</i> (agent)"})
        EXPECT_TRUE(contains(text, part)) << part;
    EXPECT_FALSE(contains(text, "Z-Axis"));
    // The CSV asked for is empty, and the pages say where the tables are.
    EXPECT_TRUE(contains(text, "The CSV output is empty; the tables are on this page.")) << text;
    EXPECT_EQ(scmrWithoutStartTime(text), scmrWithoutStartTime(repeat.read("scm.txt")));
    EXPECT_EQ(scmrWithoutStartTime(run.read("scm.html")), scmrWithoutStartTime(repeat.read("scm.html")));

    const std::string html = run.read("scm.html");
    EXPECT_TRUE(contains(html, "b&lt;i&gt;x&lt;/i&gt; (agent)")) << "the markup id is escaped";
    EXPECT_FALSE(contains(html, kScmrMarkupNode)) << "data text written as markup";
    EXPECT_TRUE(contains(html, "<span style='color:red'>red</span>"));
    run.checkPages();

    const std::string ranked = test_support::rankedTables(html);
    const char* folder = std::getenv(kScmrPagesVariable);
    if (folder == nullptr || *folder == '\0') return;
    std::ofstream(std::string(folder) + "/browser-expect.json")
        << "{" << test_support::json("scm.html") << ": {\"texts\": "
        << test_support::jsonList({"Best Model Overview", "Lowest Inter-Node Distance", kScmrMarkupNode + " (agent)",
                                   "The CSV output is empty; the tables are on this page."})
        << ", \"ranked\": " << ranked << ", \"computed\": ["
        << "{\"text\": \"red\", \"property\": \"color\", \"value\": \"rgb(255, 0, 0)\"}, "
        << "{\"text\": \"green\", \"property\": \"color\", \"value\": \"rgb(0, 128, 0)\"}, "
        << "{\"text\": \"blue\", \"property\": \"color\", \"value\": \"rgb(0, 0, 255)\"}]}}\n";
}

}  // namespace
