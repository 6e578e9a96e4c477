// Whole-process runs of the management and belief-source reports through
// velk: their pages for one and two networks, the sections left out, the
// check of every HTML page written (element nesting, local links), and the
// belief-source CSV files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_run_support.h"

namespace {

using namespace report_run;

// Runs velk as a whole process on small generated networks and looks for texts, files and exact
// CSV rows in what the management and belief-source reports write. Each test writes its network
// files into a ReportPages run, starts velk with a measures element and the report element built
// here, and asserts exit status 0 before it reads any output. The sample networks are small enough
// that the expected percentages and reachability counts can be worked out by hand. The tests that
// write HTML end with the check of the pages.
std::string report(const std::string& id, const std::string& file, const std::string& formats = "<format>html</format>")
{
    return "<report id=\"" + id + "\" filename=\"" + file + "\"><formats>" + formats + "</formats></report>";
}

const char* const kAllMeasures = "<measures allMeasures=\"true\"/>";

// Adds look-up by a fragment of the file name, because a report writes further pages whose full
// names the tests do not spell out.
class ReportPages : public ReportRun {
public:
    ReportPages() : ReportRun("velk_mgmt_bs") {}

    // Returns the first HTML file whose name holds the fragment, with case significant, or an
    // empty string when there is none. An empty string also satisfies a check that some text is
    // absent, so pair such a check with one that shows the page exists.
    std::string page(const std::string& part) const
    {
        for (const std::string& name : files())
            if (name.find(part) != std::string::npos && fs::path(name).extension() == ".html") return read(name);
        return "";
    }
    // Looks at files of every extension, so a false answer means that no output of any format
    // carries the fragment.
    bool hasPage(const std::string& part) const
    {
        for (const std::string& name : files())
            if (name.find(part) != std::string::npos) return true;
        return false;
    }
};

// Only the links among the agents vary between tests. The knowledge, organization and location
// node sets and their graphs stay the same, so a test can count on which key-entity pages may
// appear.
std::string organisation(const std::string& id, const std::vector<std::pair<std::string, std::string> >& links)
{
    return dynetmlXml(id,
                   {{"agent", {"a", "b", "c", "d", "e"}}, {"knowledge", {"k1", "k2"}}, {"organization", {"o1"}},
                    {"location", {"l1"}}},
                   {{"g", "agent", "agent", links},
                    {"ak", "agent", "knowledge", {{"a", "k1"}, {"b", "k2"}, {"c", "k2"}}},
                    {"ao", "agent", "organization", {{"a", "o1"}}},
                    {"al", "agent", "location", {{"b", "l1"}}}});
}

TEST(ManagementReport, OneNetwork)
{
    ReportPages run;
    // The chain a-b-c-d leaves e as the one agent without a link in g: 1 of 5 is the 20% expected
    // below.
    run.network("net1.xml", organisation("net1", {{"a", "b"}, {"b", "c"}, {"c", "d"}}));
    ASSERT_EQ(run.velk({"net1"}, kAllMeasures, report("management", "mg")), 0) << run.console;
    const std::string main = run.read("mg.html");
    for (const char* link : {"Core Competency",
                             "Potential Problems - identifies individuals that might be having difficulty in the "
                             "organization.",
                             "Performance Indicators - measures performance of the organization(s) as a whole",
                             "Key Agent - Who Analysis"})
        EXPECT_TRUE(contains(main, link)) << link;
    // Section names that must not reach the main page; a failure prints the one that did.
    for (const char* absent : {"Union By Thirds", "How Analysis", "What Analysis", "Where Analysis", "Why Analysis",
                               "Means Test", "Key Knowledge"})
        EXPECT_FALSE(contains(main, absent)) << absent;
    EXPECT_TRUE(contains(main, "MANAGEMENT REPORT"));
    const std::string problems = run.page("potential-problems");
    EXPECT_TRUE(contains(problems, "Isolate Analysis")) << problems;
    EXPECT_TRUE(contains(problems, "Network: g - 1 isolates (20%)")) << problems;
    EXPECT_TRUE(contains(problems, "% Links Covered")) << problems;
    const std::string competency = run.page("core-competency");
    EXPECT_TRUE(contains(competency, "This section identifies the knowledge, resources, and tasks")) << competency;
    EXPECT_TRUE(contains(run.page("key-Agent"), "Key Entities Ranking: Agent - Who"));
    // The organisation gets its Who page but no measures.
    const std::string boards = run.page("key-Organization");
    // Shows that the page was found, since the next check would also pass on an empty string.
    EXPECT_FALSE(boards.empty());
    EXPECT_FALSE(contains(boards, "measures-ranked")) << boards;
    // The network does have a location node set and a graph to it, yet no page may be written for
    // it.
    EXPECT_FALSE(run.hasPage("key-Location"));
    run.checkPages();
}

TEST(ManagementReport, WithoutAgentsAndWithAnEmptyAgentNodeSet)
{
    {
        ReportPages run;
        // There is no agent node set at all here: the main page explains the gap and the page
        // itself is not written.
        run.network("net1.xml", dynetmlXml("net1", {{"knowledge", {"k1", "k2"}}},
                                        {{"kk", "knowledge", "knowledge", {{"k1", "k2"}}}}));
        ASSERT_EQ(run.velk({"net1"}, kAllMeasures, report("management", "mg")), 0) << run.console;
        EXPECT_TRUE(contains(run.read("mg.html"), "Potential Problem Analysis could not be computed because there is "
                                                  "insufficient Agent information."));
        EXPECT_FALSE(run.hasPage("potential-problems"));
        run.checkPages();
    }
    {
        ReportPages run;
        // Here the agent node set exists but has no nodes. The page is then written with its
        // coverage section, but without the top-nodes column, and the run must still succeed.
        run.network("net1.xml", dynetmlXml("net1", {{"agent", {}}, {"knowledge", {"k1", "k2"}}},
                                        {{"ak", "agent", "knowledge", {}}, {"kk", "knowledge", "knowledge", {{"k1", "k2"}}}}));
        ASSERT_EQ(run.velk({"net1"}, kAllMeasures, report("management", "mg")), 0) << run.console;
        const std::string problems = run.page("potential-problems");
        EXPECT_TRUE(contains(problems, "Coverage Analysis")) << problems;
        EXPECT_TRUE(contains(problems, "Reports the percentage of the network")) << problems;
        EXPECT_FALSE(contains(problems, "% Top Nodes")) << problems;
        run.checkPages();
    }
}

TEST(ManagementReport, TwoNetworksHaveNoPotentialProblems)
{
    ReportPages run;
    run.network("net1.xml", organisation("net1", {{"a", "b"}, {"b", "c"}}));
    run.network("net2.xml", organisation("net2", {{"a", "b"}, {"d", "e"}}));
    ASSERT_EQ(run.velk({"net1", "net2"}, kAllMeasures, report("management", "mg")), 0) << run.console;
    const std::string main = run.read("mg.html");
    EXPECT_TRUE(contains(main, "Core Competency"));
    // The shortened text matches both the section's link and the message that it could not be
    // computed, so neither may appear.
    EXPECT_FALSE(contains(main, "Potential Problem"));
    EXPECT_FALSE(run.hasPage("potential-problems"));
    run.checkPages();
}

// The interaction network over agents a..e and one graph per belief; a
// belief graph without links is dropped from that network's body.
std::string beliefs(const std::string& id, bool b1Linked)
{
    std::vector<std::pair<std::string, std::string> > b1;
    if (b1Linked) b1 = {{"a", "c"}, {"c", "e"}};
    return dynetmlXml(id, {{"agent", {"a", "b", "c", "d", "e"}}, {"belief", {"b1"}}},
                   {{"Interaction network", "agent", "agent", {{"a", "b"}, {"b", "c"}, {"c", "d"}}},
                    {"b1", "agent", "agent", b1}});
}

TEST(BeliefSourceReport, TwoNetworksEachWithItsOwnCutOuts)
{
    ReportPages run;
    run.network("net1.xml", beliefs("net1", true));
    run.network("net2.xml", beliefs("net2", false));
    ASSERT_EQ(run.velk({"net1", "net2"}, kAllMeasures,
                       report("beliefSource", "bs", "<format>html</format><format>xml</format>")),
              0)
        << run.console;
    const std::string main = run.read("bs.html");
    // The main page holds both networks one after the other. Cutting it at the heading of net2
    // ties each expected text to its own network.
    const std::size_t second = main.find("Input data: net2");
    ASSERT_NE(second, std::string::npos) << main;
    const std::string first = main.substr(0, second);
    const std::string last = main.substr(second);
    EXPECT_TRUE(contains(first, "Node level comparison")) << first;
    // The difference column needs a belief graph beside the interaction network. net1 has b1 with
    // links; net2 has none, so its part must lack the column.
    EXPECT_TRUE(contains(first, "%Difference")) << first;
    EXPECT_TRUE(contains(first, "Reachability Count")) << first;
    EXPECT_TRUE(contains(last, "Node level comparison")) << last;
    EXPECT_FALSE(contains(last, "%Difference")) << last;
    EXPECT_FALSE(contains(main, "There was an error"));
    // With HTML and XML asked for, no key-entity files are written beside the report; the next
    // test covers the csv format.
    EXPECT_FALSE(run.hasPage("key-"));
    const std::string xml = run.read("bs.xml");
    EXPECT_TRUE(contains(xml, "<beliefSourceReports")) << xml;
    EXPECT_TRUE(contains(xml, "<intelReport id=\"net1\"")) << xml;
    EXPECT_TRUE(contains(xml, "<intelReport id=\"net2\"")) << xml;
    run.checkPages();
}

// With csv the belief-source report writes, for the same networks, the files
// the key-entity report writes, and per network one file of its cut-outs;
// an error that leaves a network without cut-outs leaves it without that
// file, as its page says.
TEST(BeliefSourceReport, CsvFilesOfTheKeyEntityReportAndOfTheCutOuts)
{
    // One, two and three networks, with net2 again the one whose b1 has no links, so linked and
    // unlinked networks meet in one run.
    for (const std::vector<std::string>& networks :
         {std::vector<std::string>{"net1"}, std::vector<std::string>{"net1", "net2"},
          std::vector<std::string>{"net1", "net2", "net3"}}) {
        SCOPED_TRACE(networks.size());
        ReportPages run;
        for (const std::string& id : networks) run.network(id + ".xml", beliefs(id, id != "net2"));
        // Both reports run in the same process call on the same networks and measures, so their
        // CSV files can be compared byte for byte.
        ASSERT_EQ(run.velk(networks, kAllMeasures,
                           report("beliefSource", "bs", "<format>csv</format>") +
                               report("keyentity", "ke", "<format>csv</format>")),
                  0)
            << run.console;
        std::size_t compared = 0;
        for (const std::string& name : run.files()) {
            if (name.rfind("ke-", 0) != 0 || fs::path(name).extension() != ".csv") continue;
            // Swaps the three-character prefix: ke-x.csv is compared with bs-x.csv.
            const std::string twin = "bs-" + name.substr(3);
            ASSERT_TRUE(run.exists(twin)) << twin;
            EXPECT_EQ(run.read(twin), run.read(name)) << twin;
            ++compared;
        }
        // Without this count the loop would also pass if the key-entity report had written no CSV
        // file.
        EXPECT_GE(compared, 3u);
        // Interaction network a>b>c>d: reachability a 3, b 2, c 1, d 0; b1
        // a>c>e: a 2, c 1, e 0 (net2's b1 has no links and no column).
        for (const std::string& id : networks) {
            const std::string cutOuts = run.read("bs-" + id + "-cut-outs.csv");
            const bool linked = id != "net2";
            // Finding the header at position 0 means the file starts with it; the final comma
            // belongs to the format.
            EXPECT_EQ(cutOuts.rfind(linked ? "Measure,Node,Interaction network,b1,\n" : "Measure,Node,Interaction network,\n", 0), 0u)
                << cutOuts;
            // An empty cell and a 0 differ. b has no link in b1, so its cell is empty, while e is
            // linked there but reaches nobody and gets 0. In the interaction network e is the one
            // without links.
            for (const std::string& row : linked ? std::vector<std::string>{"Reachability Count,a,3,2,\n",
                                                                             "Reachability Count,b,2,,\n",
                                                                             "Reachability Count,e,,0,\n"}
                                                  : std::vector<std::string>{"Reachability Count,a,3,\n",
                                                                             "Reachability Count,d,0,\n"})
                EXPECT_TRUE(contains(cutOuts, row)) << row << cutOuts;
        }
    }
}

TEST(BeliefSourceReport, OneNetworkWithoutInteractionNetwork)
{
    ReportPages run;
    // b1 is the only graph, so nothing carries the name of the interaction network.
    run.network("net1.xml", dynetmlXml("net1", {{"agent", {"a", "b"}}, {"belief", {"b1"}}},
                                    {{"b1", "agent", "agent", {{"a", "b"}}}}));
    // The error is reported on the page, not through the exit status, which stays 0.
    ASSERT_EQ(run.velk({"net1"}, kAllMeasures, report("beliefSource", "bs")), 0) << run.console;
    EXPECT_TRUE(contains(run.read("bs.html"), "There was an error: There is no interaction network."));
    run.checkPages();
}

}  // namespace
