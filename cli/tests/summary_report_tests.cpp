// Whole-process runs of the measure-summary reports through velk: the
// all-measures web of pages (single, comparison and multi-network forms),
// the custom, common-measures, key-change and context reports. Every HTML
// page written is checked for element nesting, local links and anchors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/process_runner.h"

namespace {

using namespace report_run;
namespace fs = std::filesystem;

// Gives every run in these tests the same name; some tests hold two or three such runs at once.
class VelkRun : public ReportRun {
public:
    VelkRun() : ReportRun("velk_summary") {}
};

// The page files a main page links to (local, without anchors).
std::vector<std::string> links(const std::string& html)
{
    std::vector<std::string> out;
    // Accepts single or double quotes and spaces around the equals sign. The address must reach
    // its closing quote without a '#', so "a.html" is found while "a.html#top" and "#top" are
    // passed over entirely.
    const std::regex address("href\\s*=\\s*['\"]([^'\"#]+)['\"]");
    for (std::sregex_iterator it(html.begin(), html.end(), address), end; it != end; ++it) {
        const std::string value = (*it)[1];
        // Scripts, text files and other targets are dropped. A page linked twice is returned
        // twice.
        if (fs::path(value).extension() == ".html") out.push_back(value);
    }
    return out;
}

// The tests lean on this choice: total degree is the node-level measure that fills the agent page,
// and density is what changes between the compared networks.
const char* const kMeasures =
    "<measures><measure id=\"density\"/><measure id=\"totalDegreeCentrality\"/><measure id=\"complexity\"/>"
    "</measures>";

// The filename is fixed, so every output read in the all-measures tests starts with "allm". The
// parameters argument is either empty or a whole parameters element, as it is inserted unwrapped.
std::string allMeasures(const std::string& id, const std::string& parameters = "",
                        const std::string& formats = "<format>html</format><format>text</format>")
{
    return "<report id=\"" + id + "\" filename=\"allm\"><formats>" + formats + "</formats>" + parameters +
           "</report>";
}

// Agents a..d with "g" and knowledge k1, k2 with "ak".
std::string smallNetwork(const std::string& id)
{
    // Only the network id varies, so two calls give networks with the same nodes and links; the
    // runs over several networks depend on that.
    return networkXml(id, {"a", "b", "c", "d"}, {"k1", "k2"},
                      {{"g", "agent", "agent", {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"a", "c"}}},
                       {"ak", "agent", "knowledge", {{"a", "k1"}, {"b", "k2"}}}});
}

TEST(SummaryReports, AllMeasuresWebOfPages)
{
    VelkRun run;
    run.network("net1.xml", smallNetwork("net1"));
    ASSERT_EQ(run.velk({"net1"}, kMeasures, allMeasures("allMeasures")), 0) << run.console;

    const std::string main = run.read("allm.html");
    EXPECT_TRUE(contains(main, "Table of Contents")) << main;
    EXPECT_TRUE(contains(main, "Meta-Network Measures"));
    EXPECT_TRUE(contains(main, "Analysis for network g"));
    EXPECT_TRUE(contains(main, "Analysis for network ak"));
    EXPECT_TRUE(contains(main, "Analysis for nodeset agent"));
    const std::vector<std::string> pages = links(main);
    // Four is one page for each of the four headings checked above: the meta-network, g, ak and
    // the agent nodeset. It also keeps the loop below from passing on an empty list.
    EXPECT_GE(pages.size(), 4u);
    for (const std::string& page : pages) {
        // The data description page is exempt from both checks in this loop.
        if (page == "allm_network-data-description.html") continue;
        // Fatal, because the next line reads the page.
        ASSERT_TRUE(run.exists(page)) << page;
        EXPECT_TRUE(contains(run.read(page), "Return to previous page")) << page;
    }
    // The agent page summarises the node-level measure.
    const std::string agents = run.read("allm_agent-level-measures.html");
    // AllMeasuresParameters expects this same heading to be gone from the same page once a rank
    // limit is given, so the two checks belong together.
    EXPECT_TRUE(contains(agents, "Avg/Stddev")) << agents;
    EXPECT_TRUE(contains(agents, "Node-Level Measure / Input"));

    // The text contents list the meta-network page only.
    const std::string text = run.read("allm.txt");
    EXPECT_TRUE(contains(text, "Meta-Network Measures")) << text;
    EXPECT_FALSE(contains(text, "Analysis for network"));
    EXPECT_FALSE(contains(text, "Analysis for nodeset"));
    EXPECT_TRUE(run.exists("allm_meta-matrix-measures.txt"));
    run.checkPages();

    // The other identifier writes the same files.
    VelkRun risk;
    risk.network("net1.xml", smallNetwork("net1"));
    ASSERT_EQ(risk.velk({"net1"}, kMeasures, allMeasures("riskCategories")), 0) << risk.console;
    std::set<std::string> a = run.files();
    std::set<std::string> b = risk.files();
    // The script is taken out of both sets, which leaves the network file and what the reports
    // wrote.
    a.erase("script.xml");
    b.erase("script.xml");
    EXPECT_EQ(a, b);
}

TEST(SummaryReports, AllMeasuresParameters)
{
    // "matrices" without children selects no graph.
    VelkRun none;
    none.network("net1.xml", smallNetwork("net1"));
    ASSERT_EQ(none.velk({"net1"}, kMeasures, allMeasures("allMeasures", "<parameters><matrices/></parameters>")), 0)
        << none.console;
    EXPECT_FALSE(none.exists("allm_g-measures.html"));
    EXPECT_FALSE(none.exists("allm_ak-measures.html"));
    // The selection affects graph pages only; the nodeset page is still written.
    EXPECT_TRUE(none.exists("allm_agent-level-measures.html"));

    // A rank limit puts key-node sections in place of the summary tables.
    VelkRun ranked;
    ranked.network("net1.xml", smallNetwork("net1"));
    // The limit of 5 is above the four agents of the network, so the test is about the kind of
    // section shown rather than about cutting a list.
    ASSERT_EQ(ranked.velk({"net1"}, kMeasures,
                          allMeasures("allMeasures", "<parameters><rankedEntities maxRank=\"5\"/></parameters>")),
              0)
        << ranked.console;
    const std::string agents = ranked.read("allm_agent-level-measures.html");
    EXPECT_FALSE(contains(agents, "Avg/Stddev")) << agents;
    EXPECT_TRUE(contains(agents, "Centrality, Total Degree")) << agents;
    EXPECT_TRUE(ranked.exists("allm_g-measures.html"));
    ranked.checkPages();
}

TEST(SummaryReports, AllMeasuresComparison)
{
    // Two networks select the comparison form. Each graph covers one case: "g" has a value in
    // both, "h" starts from zero, and "only1" exists in the first network alone.
    VelkRun run;
    // "h" is empty in the first network: its density changes from 0.
    run.network("net1.xml", networkXml("net1", {"a", "b", "c"}, {},
                                       {{"g", "agent", "agent", {{"a", "b"}}},
                                        {"h", "agent", "agent", {}},
                                        {"only1", "agent", "agent", {{"b", "c"}}}}));
    run.network("net2.xml", networkXml("net2", {"a", "b", "c"}, {},
                                       {{"g", "agent", "agent", {{"a", "b"}, {"b", "c"}}},
                                        {"h", "agent", "agent", {{"c", "a"}}}}));
    ASSERT_EQ(run.velk({"net1", "net2"}, kMeasures, allMeasures("allMeasures", "", "<format>html</format>")), 0)
        << run.console;
    // A graph missing from one of the two networks has nothing to be compared with and gets no
    // page.
    EXPECT_FALSE(run.exists("allm_only1-measures.html"));
    const std::string h = run.read("allm_h-measures.html");
    EXPECT_TRUE(contains(h, "Change")) << h;
    // A percentage change from a density of 0 has no base to divide by, so "N/A" is shown.
    EXPECT_TRUE(contains(h, "N/A")) << h;
    // "g" goes from one link to two over the same three agents, so its density doubles: (2 - 1) /
    // 1 is a change of +100 percent.
    EXPECT_TRUE(contains(run.read("allm_g-measures.html"), "+100"));
    run.checkPages();
}

TEST(SummaryReports, AllMeasuresOverThreeNetworks)
{
    VelkRun run;
    run.network("net1.xml", smallNetwork("net1"));
    // The middle network lacks "ak".
    run.network("net2.xml", networkXml("net2", {"a", "b", "c", "d"}, {"k1", "k2"},
                                       {{"g", "agent", "agent", {{"a", "b"}, {"b", "d"}}}}));
    run.network("net3.xml", smallNetwork("net3"));
    ASSERT_EQ(run.velk({"net1", "net2", "net3"}, kMeasures,
                       allMeasures("allMeasures", "", "<format>html</format><format>text</format>")),
              0)
        << run.console;
    const std::string meta = run.read("allm_meta-matrix-measures.txt");
    const std::size_t heading = meta.find("Network-Level Measure");
    ASSERT_NE(heading, std::string::npos) << meta;
    // Cuts out the heading line alone, so that a network name further down the file cannot satisfy
    // the column checks. If no line end follows, the length becomes very large and substr stops at
    // the end of the text.
    const std::string line = meta.substr(heading, meta.find('\n', heading) - heading);
    std::size_t at = 0;
    for (const char* column : {"net1", "net2", "net3", "Overall"}) {
        // Each search starts where the previous column was found, so the columns must stand in
        // this order. After a miss the position is npos and the remaining columns are reported as
        // missing too.
        at = line.find(column, at);
        EXPECT_NE(at, std::string::npos) << column << " in " << line;
    }
    // The form over three networks writes no nodeset pages, unlike the single-network run, which
    // has "allm_agent-level-measures.html".
    for (const std::string& file : run.files()) EXPECT_FALSE(contains(file, "-level-measures")) << file;
    // The middle period holds no "ak": its column shows "-".
    const std::string ak = run.read("allm_ak-measures.html");
    // With the surrounding brackets only an element whose whole text is "-" matches, not a hyphen
    // within a word or a file name.
    EXPECT_TRUE(contains(ak, ">-<")) << ak;
    run.checkPages();
}

TEST(SummaryReports, CustomCommonMeasuresAndContext)
{
    // The three reports run separately, each with its own measures and filename, so their outputs
    // do not mix.
    VelkRun custom;
    custom.network("net1.xml", smallNetwork("net1"));
    ASSERT_EQ(custom.velk({"net1"},
                          "<measures><measure id=\"density\"/><measure id=\"betweennessCentrality\"/></measures>",
                          "<report id=\"custom\" filename=\"custom\"><formats><format>html</format></formats>"
                          "</report>"),
              0)
        << custom.console;
    const std::string main = custom.read("custom.html");
    // Every linked page must exist here, with no exemption of the kind made in
    // AllMeasuresWebOfPages.
    for (const std::string& page : links(main)) EXPECT_TRUE(custom.exists(page)) << page;
    EXPECT_TRUE(contains(main, "Analysis for network g")) << main;
    // Betweenness is the node-level measure of the two requested, so its title belongs on the
    // agent page.
    EXPECT_TRUE(contains(custom.read("custom_agent-level-measures.html"), "Centrality, Betweenness"));
    custom.checkPages();

    VelkRun common;
    common.network("net1.xml", smallNetwork("net1"));
    // No HTML is requested, which is why this run has no checkPages call. The text file carries
    // only a notice, and the results are looked for in the CSV files.
    ASSERT_EQ(common.velk({"net1"}, "<measures allMeasures=\"true\"/>",
                          "<report id=\"commonMeasures\" filename=\"common\"><formats><format>text</format>"
                          "<format>csv</format></formats><parameters><input><metaMatrix/></input></parameters>"
                          "</report>"),
              0)
        << common.console;
    const std::string text = common.read("common.txt");
    EXPECT_TRUE(contains(text, "Text output is not available for this report.")) << text;
    EXPECT_TRUE(contains(common.read("common-measure-keys.csv"), "meta-network"));
    EXPECT_TRUE(common.exists("common-nodeset-nodes.csv"));

    VelkRun context;
    context.network("net1.xml", smallNetwork("net1"));
    ASSERT_EQ(context.velk({"net1"},
                           "<measures><measure id=\"totalDegreeCentrality\"/><measure id=\"betweennessCentrality\"/>"
                           "</measures>",
                           "<report id=\"context\" filename=\"context\"><formats><format>html</format>"
                           "<format>text</format></formats></report>"),
              0)
        << context.console;
    // Both formats have to hold the same titles, and the message names the page and the title that
    // failed.
    for (const char* page : {"context.html", "context.txt"}) {
        const std::string content = context.read(page);
        for (const char* title : {"SUMMARY", "TOPOLOGY SECTION", "VALUES CONTEXT SECTION", "Topology Erdos-Remy",
                                  "The range of this measure is 0 to 1"})
            EXPECT_TRUE(contains(content, title)) << page << ": " << title;
    }
    context.checkPages();
}

TEST(SummaryReports, KeyChangeOverThreeNetworks)
{
    // The three networks differ only in their ids, so the test covers the list of networks and the
    // chart file, not the detection of a changed value.
    VelkRun run;
    run.network("net1.xml", smallNetwork("net1"));
    run.network("net2.xml", smallNetwork("net2"));
    run.network("net3.xml", smallNetwork("net3"));
    ASSERT_EQ(run.velk({"net1", "net2", "net3"}, "<measures allMeasures=\"true\"/>",
                       "<report id=\"keyChange\" filename=\"change\"><formats><format>html</format></formats>"
                       "</report>"),
              0)
        << run.console;
    const std::string page = run.read("change.html");
    EXPECT_TRUE(contains(page, "net1, net2, net3")) << page;
    // The chart data is a script file of its own, named after the measure and the graph. It must
    // both exist and be named in the page, since either one alone would leave the chart without
    // data.
    EXPECT_TRUE(run.exists("change-totalDegreeCentrality-graph-g-overtime.js"));
    EXPECT_TRUE(contains(page, "change-totalDegreeCentrality-graph-g-overtime.js"));
    run.checkPages();
}

}  // namespace
