// Whole-process runs of the belief-propagation report through velk: both
// models with HTML, CSV and DyNetML output, a script without alpha (the run
// fails with status 8), and two networks. With
// VELK_BELIEF_PROPAGATION_RUN_PAGES_DIR set (the CTest step
// belief_propagation_run_pages_write) the both-models run keeps its folder
// for the headless-Chromium check that follows.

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

// Starts velk as a separate process on small generated networks and judges it by exit status,
// console text and the files it leaves. bpNetwork writes the input and bpReport the script's
// report entry; both go into the folder of a ReportRun, where the tests then read the results. The
// subfolder out is created before velk starts, because the report's filename is out/bp. Python
// reads the XML and CSV files back, so their structure is checked by a parser rather than by text
// search.
const char* const bpPagesVariable = "VELK_BELIEF_PROPAGATION_RUN_PAGES_DIR";
// A belief whose name would run as markup if it were not escaped.
const std::string bpMarkupBelief = "b<i>x</i>";

// `shift` moves a2's view of peace, so that two networks differ.
std::string bpNetwork(const std::string& id, float shift = 0)
{
    // A graph's weights stand in the order of its links, so a link added in the middle needs its
    // weight at the same place. The shift applies to the second weight of ab, the link from a2 to
    // peace: with 0.3 it goes from -0.6 to -0.3.
    return dynetmlXml(
        id, {{"agent", {"a1", "a2", "a3"}}, {"organization", {"o1", "o2"}}, {"belief", {"peace", bpMarkupBelief}}},
        {{"aa", "agent", "agent", {{"a1", "a2"}, {"a2", "a3"}, {"a3", "a1"}}, {0.8f, 0.5f, -0.3f}},
         {"ao", "agent", "organization", {{"a1", "o1"}, {"a3", "o2"}}, {0.4f, 0.7f}},
         {"oo", "organization", "organization", {{"o1", "o2"}}, {1.0f}},
         {"ab", "agent", "belief", {{"a1", "peace"}, {"a2", "peace"}, {"a2", bpMarkupBelief}, {"a3", bpMarkupBelief}},
          {0.9f, -0.6f + shift, 0.4f, -0.2f}},
         {"ob", "organization", "belief", {{"o1", "peace"}, {"o2", bpMarkupBelief}}, {0.3f, -0.5f}}});
}

// `alpha` is the whole attribute text, such as alpha="0.7", not just the number. An empty string
// therefore leaves the attribute out of both model elements, which is how the failing run is made.
std::string bpReport(const std::string& alpha, const std::string& id = "BELIEFPROPAGATION")
{
    const std::string interactions =
        "<interactions><nodeset type=\"agent\" id=\"agent\"/><nodeset type=\"organization\" id=\"organization\"/>"
        "</interactions>";
    // The markup belief has to pass through xmlAttribute here: a bare < inside an attribute value
    // would make the script malformed XML.
    return "<report id=\"" + id + "\" filename=\"out/bp\"><formats><format>html</format><format>csv</format>"
           "<format>dynetml</format></formats><parameters><beliefNodes><belief nodesetId=\"belief\" id=\"peace\"/>"
           "<belief nodesetId=\"belief\" id=\"" +
           xmlAttribute(bpMarkupBelief) + "\"/></beliefNodes><friedkin " + alpha + ">" + interactions +
           "</friedkin><friedkinExtended " + alpha + " useBeliefs=\"yes\">" + interactions +
           "</friedkinExtended></parameters></report>";
}

TEST(BeliefPropagationReport, BothModelsThroughVelk)
{
    ReportRun run("velk_belief_propagation");
    run.keepInFolderOf(bpPagesVariable);
    run.network("net1.xml", bpNetwork("net1"));
    fs::create_directories(run.path / "out");
    // An ASSERT, since everything below reads files that a failed run may not have written.
    ASSERT_EQ(run.velk({"net1"}, "", bpReport("alpha=\"0.7\"")), 0) << run.console;
    const std::string main = run.read("out/bp.html");
    EXPECT_TRUE(contains(main, "Friedkin Results")) << main;
    EXPECT_TRUE(contains(main, "Friedkin Extended Results"));
    EXPECT_TRUE(run.exists("out/bp_friedkin.csv"));
    EXPECT_TRUE(run.exists("out/bp_friedkinExtended.csv"));
    const std::string page = run.read("out/bp_friedkin.html");
    // The raw name in the page source would be parsed as a b element and an i element instead of
    // being shown as text.
    EXPECT_FALSE(contains(page, bpMarkupBelief));
    run.checkPages();
    // The DyNetML files load back with their node sets.
    const std::string listing = test_support::runPython(
        "import sys, xml.etree.ElementTree as ET\n"
        "for f in sys.argv[1:]:\n"
        "    r = ET.parse(f).getroot()\n"
        "    print(f.split('/')[-1].replace(' ', '_'), len(r.findall('.//nodeclass')))\n",
        {(run.path / "out/bp_Friedkin_Average_Influence_for_Agent.xml").string(),
         (run.path / "out/bp_net1_-_Friedkin_Final_Period.xml").string(),
         (run.path / "out/bp_FriedkinExtended_Average_Influence_for_Organization.xml").string()});
    EXPECT_TRUE(contains(listing, "bp_Friedkin_Average_Influence_for_Agent.xml 2")) << listing;
    // The final-period network keeps all three node classes of the input (agent, organization,
    // belief), while the two influence networks are expected with two.
    EXPECT_TRUE(contains(listing, "bp_net1_-_Friedkin_Final_Period.xml 3")) << listing;
    EXPECT_TRUE(contains(listing, "bp_FriedkinExtended_Average_Influence_for_Organization.xml 2")) << listing;
    // The CSV files read back with their three blocks.
    const std::string blocks = test_support::runPython(
        "import csv, sys\n"
        "rows = list(csv.reader(open(sys.argv[1])))\n"
        "print([r[0] for r in rows if r and r[0] in ('Initial Beliefs','Final Beliefs',"
        "'Average Belief Value per Iteration')])\n"
        "print(rows[1][1:3], rows[2][0])\n",
        {(run.path / "out/bp_friedkin.csv").string()});
    // Python prints the titles in file order, so this one comparison checks their order and also
    // that none is missing or repeated.
    EXPECT_TRUE(contains(blocks, "['Initial Beliefs', 'Final Beliefs', 'Average Belief Value per Iteration']"))
        << blocks;
    // The second CSV row holds the belief names from its second cell on, and the third row starts
    // with the first agent. The markup name stands here as it is, since CSV needs no HTML
    // escaping.
    EXPECT_TRUE(contains(blocks, "['peace', 'b<i>x</i>'] a1")) << blocks;
    if (const char* folder = std::getenv(bpPagesVariable); folder != nullptr && *folder != '\0') {
        // Keys are page paths relative to the kept folder. The belief is given unescaped because
        // these are the texts a reader sees, not the page source. The stream is a temporary, so
        // the file is closed when the statement ends.
        std::ofstream(fs::path(folder) / "browser-folder-expect.json")
            << "{" << test_support::json("out/bp_friedkin.html") << ": {\"texts\": "
            << test_support::jsonList({bpMarkupBelief, "Who Knows What When"}) << "}, "
            << test_support::json("out/bp_friedkinExtended.html") << ": {\"texts\": "
            << test_support::jsonList({bpMarkupBelief}) << "}}\n";
    }
}

TEST(BeliefPropagationReport, MissingAlphaFailsTheRun)
{
    ReportRun run("velk_belief_propagation_fail");
    run.network("net1.xml", bpNetwork("net1"));
    fs::create_directories(run.path / "out");
    // An EXPECT, so that the message and the page are still checked when the status differs.
    EXPECT_EQ(run.velk({"net1"}, "", bpReport("", "beliefPropagation")), 8) << run.console;
    EXPECT_TRUE(contains(run.console, "Report beliefPropagation failed: Alpha has not been initialized either by "
                                      "scalar or by a network."))
        << run.console;
    // A failed report still leaves its main page, with the reason written in it.
    EXPECT_TRUE(contains(run.read("out/bp.html"),
                         "There was an error: Alpha has not been initialized either by scalar or by a network."));
}

TEST(BeliefPropagationReport, TwoNetworksEachGetTheirOwnPages)
{
    ReportRun run("velk_belief_propagation_two");
    run.network("net1.xml", bpNetwork("net1"));
    run.network("net2.xml", bpNetwork("net2", 0.3f));
    fs::create_directories(run.path / "out");
    ASSERT_EQ(run.velk({"net1", "net2"}, "", bpReport("alpha=\"0.7\"")), 0) << run.console;
    // The reference run has the same net2, with the same shift, in a folder of its own, so the
    // presence of net1 is the one difference between the runs.
    ReportRun alone("velk_belief_propagation_alone");
    alone.network("net2.xml", bpNetwork("net2", 0.3f));
    fs::create_directories(alone.path / "out");
    ASSERT_EQ(alone.velk({"net2"}, "", bpReport("alpha=\"0.7\"")), 0) << alone.console;
    EXPECT_FALSE(contains(run.console, "Stream already exists: "));
    // The network's id ends the names of pages and tables but follows bp_ in the DyNetML names.
    for (const char* name : {"out/bp_friedkin_net1.html", "out/bp_friedkin_net2.html", "out/bp_friedkin_net1.csv",
                             "out/bp_friedkinExtended_net2.csv", "out/bp_net2_-_Friedkin_Final_Period.xml"})
        EXPECT_TRUE(run.exists(name)) << name;
    // The second network's tables are those of a run over it alone.
    EXPECT_EQ(run.read("out/bp_friedkin_net2.csv"), alone.read("out/bp_friedkin.csv"));
    EXPECT_EQ(run.read("out/bp_friedkinExtended_net2.csv"), alone.read("out/bp_friedkinExtended.csv"));
    // Guards the two comparisons above: if both networks gave equal tables, net1's results written
    // under net2's name would go unnoticed.
    EXPECT_NE(run.read("out/bp_friedkin_net1.csv"), run.read("out/bp_friedkin_net2.csv"));
    run.checkPages();
}

}  // namespace
