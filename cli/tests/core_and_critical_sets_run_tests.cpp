// Whole-process runs of the core-network and critical-sets reports through
// velk. The pages are checked for nesting and links and, with the folder
// variables set (the CTest steps core_network_run_pages_write and
// critical_sets_run_pages_write), kept for the headless-Chromium check that
// follows, which also expects a markup-bearing agent name shown as text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"

namespace {

using namespace report_run;

// Builds small networks in which one agent's name is itself markup, runs velk on them as a process
// and checks the exit status and the pages, and in places the console. In each test a ReportRun
// takes the network files, runs a report given as an XML string and gives back the output to be
// searched. The raw agent name must not turn up in a page, since that would mean data had been
// written as markup. The core-network and critical-sets tests end by listing their pages for the
// browser check, a step that does nothing unless their folder variable is set.
const char* const kCcsCoreVariable = "VELK_CORE_NETWORK_RUN_PAGES_DIR";
const char* const kCcsCriticalVariable = "VELK_CRITICAL_SETS_RUN_PAGES_DIR";
// The influence page names only the built events, so its browser check has
// no data text to look for.
const char* const kCcsInfluenceVariable = "VELK_INFLUENCE_RUN_PAGES_DIR";
// The escaped form of this name does not contain the raw one, so a search for the raw string finds
// unescaped output only.
const std::string kCcsMarkupAgent = "b<i>x</i>";

// A star around the markup-named agent plus a triangle c-d-e, and an
// isolate f; `extra` adds links.
std::string ccsNetwork(const std::string& id, std::vector<std::pair<std::string, std::string> > extra = {})
{
    std::vector<std::pair<std::string, std::string> > links = {
        {kCcsMarkupAgent, "a"}, {kCcsMarkupAgent, "c"}, {kCcsMarkupAgent, "g"}, {"c", "d"}, {"d", "e"}, {"e", "c"}};
    // The node list below names f but no base link does, so f stays cut off unless extra joins it,
    // as {a, f} does for net2.
    links.insert(links.end(), extra.begin(), extra.end());
    return dynetmlXml(id, {{"agent", {"a", kCcsMarkupAgent, "c", "d", "e", "f", "g"}}},
                      {{"g", "agent", "agent", links}});
}

// Returns the first .html name, in the order files() gives, that contains part, or an empty string
// when there is none. Callers assert that the result is not empty before they read the page.
std::string ccsFirstHtml(const ReportRun& run, const std::string& part)
{
    for (const std::string& name : run.files())
        if (name.find(part) != std::string::npos && fs::path(name).extension() == ".html") return name;
    return "";
}

// Writes one JSON object that maps each page path to the texts the browser must find there.
// Opening the file discards its old content, so a second call for the same folder would drop the
// first call's entries; a test with several pages has to gather them and call once.
void ccsWriteExpectations(const char* variable, const std::vector<std::string>& pages)
{
    const char* folder = std::getenv(variable);
    // An empty value counts as unset; joined to the file name it would give a relative path and
    // put the file in the working directory.
    if (folder == nullptr || *folder == '\0') return;
    std::string entries;
    for (const std::string& page : pages) {
        if (!entries.empty()) entries += ", ";
        entries += test_support::json(page) + ": {\"texts\": " + test_support::jsonList({kCcsMarkupAgent}) + "}";
    }
    std::ofstream(fs::path(folder) / "browser-folder-expect.json") << "{" << entries << "}\n";
}

TEST(CoreNetworkRun, TwoNetworksCompareTheirCores)
{
    ReportRun run("velk_core_network");
    run.keepInFolderOf(kCcsCoreVariable);
    run.network("net1.xml", ccsNetwork("net1"));
    run.network("net2.xml", ccsNetwork("net2", {{"a", "f"}}));
    const std::string report =
        "<report id=\"coreNetwork\" filename=\"core\"><formats><format>html</format><format>text</format></formats>"
        "<parameters><matrix id=\"g\"/></parameters></report>";
    const std::string measures =
        "<measures><measure id=\"totalDegreeCentrality\"/><measure id=\"betweennessCentrality\"/></measures>";
    ASSERT_EQ(run.velk({"net1", "net2"}, measures, report), 0) << run.console;
    const std::string pageName = ccsFirstHtml(run, "core");
    ASSERT_FALSE(pageName.empty());
    const std::string page = run.read(pageName);
    EXPECT_TRUE(contains(page, "The following graphs are shown: g")) << page;
    // Both statistics tables, side by side, and both core pictures.
    std::size_t tables = 0;
    // Restarting one character after each hit counts every occurrence, and each statistics table
    // contributes one.
    for (std::size_t at = page.find("Entire Network"); at != std::string::npos; at = page.find("Entire Network", at + 1))
        ++tables;
    EXPECT_EQ(tables, 2u) << page;
    // Both core pictures are requested (a build without a picture
    // renderer writes no image files).
    EXPECT_TRUE(contains(run.console, "25,100,net2,Creating core network pictures...")) << run.console;
    // Both messages name net2 and differ only in the leading 25 and 50, so that number is what
    // tells the two picture steps apart.
    EXPECT_TRUE(contains(run.console, "50,100,net2,Creating core network pictures...")) << run.console;
    EXPECT_FALSE(contains(page, kCcsMarkupAgent)) << "data text written as markup";
    // The text file holds both single bodies: net1's core keeps six agents
    // (f is an isolate), net2's all seven.
    std::string text;
    // Matching text files are joined in the order files() gives, so the checks do not care how
    // many files hold the two bodies.
    for (const std::string& name : run.files())
        if (fs::path(name).extension() == ".txt" && contains(name, "core")) text += run.read(name);
    EXPECT_TRUE(contains(text, "net1")) << text;
    EXPECT_TRUE(contains(text, "net2")) << text;
    // Dropping spaces and line ends frees the checks from column widths: a row "Number of entities
    // 7 6" becomes "Numberofentities76", seven agents in the whole network and six in the core.
    std::string flat;
    for (const char c : text)
        if (c != ' ' && c != '\n' && c != '\r') flat += c;
    EXPECT_TRUE(contains(flat, "Numberofentities76")) << text;
    EXPECT_TRUE(contains(flat, "Numberofentities77")) << text;
    // net1's row has to come first. If the second row were missing, find would give npos, the
    // largest value, and this check would still pass, so it relies on the two above.
    EXPECT_LT(flat.find("Numberofentities76"), flat.find("Numberofentities77")) << text;
    run.checkPages();
    ccsWriteExpectations(kCcsCoreVariable, {pageName});
}

TEST(CriticalSetsRun, FragmentationAndReach)
{
    // Collected across both runs because the expectations file is written once for the whole
    // folder.
    std::vector<std::string> pages;
    for (const char* type : {"fragmentation", "diffusion"}) {
        ReportRun run("velk_critical_sets");
        run.keepInFolderOf(kCcsCriticalVariable, type);
        // The extra link ties f to the centre, which now touches a, c, f and g. Taking the centre
        // out leaves four pieces, a, f, g and the triangle c-d-e, while taking out c leaves only
        // two.
        run.network("net1.xml", ccsNetwork("net1", {{kCcsMarkupAgent, "f"}}));
        // Only the diffusion run asks for the set's network back, so the two runs cover both sides
        // of the note checked further down.
        const std::string keep = type[0] == 'd' ? "<returnCriticalSetNetwork/>" : "";
        const std::string report = "<report id=\"criticalSets\" filename=\"crs\"><formats><format>html</format>"
                                   "</formats><parameters><graph id=\"g\"/><algorithm type=\"" +
                                   std::string(type) + "\" criticalSetSize=\"1\" iterations=\"3\"/>" + keep +
                                   "</parameters></report>";
        // A failed assertion leaves the whole test, not just this round of the loop, so no
        // expectations are written after a partial run.
        ASSERT_EQ(run.velk({"net1"}, "", report), 0) << run.console;
        const std::string pageName = ccsFirstHtml(run, "crs");
        ASSERT_FALSE(pageName.empty());
        const std::string page = run.read(pageName);
        EXPECT_TRUE(contains(page, "The critical set contains the following nodes from the class agent")) << page;
        // The star's centre is the one node whose removal (or whose reach)
        // does most.
        EXPECT_TRUE(contains(page, "b&lt;i&gt;x&lt;/i&gt;")) << page;
        EXPECT_FALSE(contains(page, kCcsMarkupAgent));
        EXPECT_FALSE(contains(page, "A network has been added to the interface")) << page;
        // Compares two truth values: the note has to appear when the network was asked for and has
        // to be absent when it was not.
        EXPECT_EQ(contains(page, "is not written: velk saves no network a report returns"), type[0] == 'd') << page;
        run.checkPages();
        // The subfolder is part of the key, since both runs use the same report file name and the
        // expectations file sits one level above them.
        pages.push_back(std::string(type) + "/" + pageName);
    }
    ccsWriteExpectations(kCcsCriticalVariable, pages);
}

TEST(InfluenceNetworkRun, BuiltFromAgentsOrganizationsAndTasks)
{
    // The four networks link agents to tasks, agents to agents, organizations to organizations and
    // organizations to tasks, so both kinds of actor have a link to a task.
    ReportRun run("velk_influence");
    run.keepInFolderOf(kCcsInfluenceVariable);
    run.network("net1.xml",
                dynetmlXml("net1",
                           {{"agent", {"a", kCcsMarkupAgent, "c"}}, {"organization", {"o1", "o2"}}, {"task", {"t1", "t2"}}},
                           {{"at", "agent", "task", {{"a", "t1"}, {kCcsMarkupAgent, "t2"}}},
                            {"aa", "agent", "agent", {{kCcsMarkupAgent, "a"}, {"c", "a"}}},
                            {"oo", "organization", "organization", {{"o1", "o2"}}},
                            {"ot", "organization", "task", {{"o2", "t1"}}}}));
    const std::string report =
        "<report id=\"influenceNetwork\" filename=\"inf\"><formats><format>html</format></formats>"
        "<parameters><createInfluenceNetwork/></parameters></report>";
    const std::string measures =
        "<measures><measure id=\"betweennessCentrality\"/><measure id=\"inDegreeCentrality\"/>"
        "<measure id=\"totalDegreeCentrality\"/></measures>";
    ASSERT_EQ(run.velk({"net1"}, measures, report), 0) << run.console;
    const std::string pageName = ccsFirstHtml(run, "inf");
    ASSERT_FALSE(pageName.empty());
    const std::string page = run.read(pageName);
    EXPECT_TRUE(contains(page, "Logic Chain Analysis")) << page;
    EXPECT_TRUE(contains(page, "Likelihood of hostility")) << page;
    // Untitled actors leave the titles' prefixes only.
    EXPECT_TRUE(contains(page, "LEAF: ")) << page;
    EXPECT_TRUE(contains(page, "TAKE ACTION: ")) << page;
    EXPECT_FALSE(contains(page, kCcsMarkupAgent));
    // Guards the checks above: the page must report chains found in this input, not just print its
    // fixed headings.
    EXPECT_FALSE(contains(page, "No logic chains were found.")) << page;
    run.checkPages();
}

TEST(CoreAndCriticalSetsRun, IdentifiersInAnyCase)
{
    for (const char* id : {"CORENETWORK", "criticalsets", "InfluenceNetwork"}) {
        ReportRun run("velk_ccs_ids");
        run.network("net1.xml", ccsNetwork("net1"));
        // One parameter block serves all three reports: it carries the graph and algorithm used
        // for critical sets and the matrix used for the core network.
        const std::string report = std::string("<report id=\"") + id +
                                   "\" filename=\"r\"><formats><format>text</format></formats><parameters>"
                                   "<graph id=\"g\"/><algorithm type=\"fragmentation\" criticalSetSize=\"1\"/>"
                                   "<matrix id=\"g\"/></parameters></report>";
        // Asking for all measures spares a separate list for each report. The check does not stop
        // the loop, so one failing identifier leaves the others tested.
        EXPECT_EQ(run.velk({"net1"}, "<measures allMeasures=\"true\"/>", report), 0) << id << run.console;
        EXPECT_FALSE(contains(run.console, "not available")) << id << run.console;
    }
}

}  // namespace
