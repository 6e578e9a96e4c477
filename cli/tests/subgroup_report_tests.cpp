// Whole-process runs of the sub-group report through velk: every algorithm
// over a small agent network, its pages, text and CSV files checked against
// NetworkX and igraph, and a run over a graph the network lacks. With the
// folder variable set (the CTest step subgroup_run_pages_write) the pages
// stay for the headless-Chromium check that follows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"
#include "test_support/python_runner.h"

namespace {

using namespace report_run;

// The same variable is handed to keepInFolderOf by both tests and read again with getenv at the
// end of the first, so all three uses must keep sharing this constant.
const char* const kSgrunVariable = "VELK_SUBGROUP_RUN_PAGES_DIR";
// Holds '<', '>' and '&', so a page that writes the name unescaped contains this exact string,
// while an escaped one contains "&lt;b&gt;&amp;x". It has no comma, which sgrunCsv would split at.
const std::string kSgrunMarkupAgent = "<b>&x";

// a0-a4 and a5-a9 are cliques joined by a4-a5; "i1" and the markup-named
// agent are isolates.
std::vector<std::pair<std::string, std::string> > sgrunLinks()
{
    std::vector<std::pair<std::string, std::string> > links;
    // Starting j at i + 1 lists each pair once and makes no self-links: 10 links per clique, 21 in
    // all with the bridge.
    for (int base : {0, 5})
        for (int i = base; i < base + 5; ++i)
            for (int j = i + 1; j < base + 5; ++j) links.emplace_back("a" + std::to_string(i), "a" + std::to_string(j));
    links.emplace_back("a4", "a5");
    return links;
}

std::vector<std::string> sgrunAgents()
{
    // The position in this list is the vertex number used in the Python scripts: a0 to a9 are 0 to
    // 9, "i1" is 10 and the markup-named agent is 11. The parse lambda and the louvainText loop
    // spell out 10 and 11, so a new or moved agent means changing them and the node count of 12 in
    // each script.
    std::vector<std::string> agents;
    for (int i = 0; i < 10; ++i) agents.push_back("a" + std::to_string(i));
    agents.push_back("i1");
    agents.push_back(kSgrunMarkupAgent);
    return agents;
}

std::string sgrunNetwork()
{
    NodeAttribute age{"age", "number"};
    NodeAttribute team{"team", "categoryText"};
    const std::vector<std::string> agents = sgrunAgents();
    for (std::size_t i = 0; i < agents.size(); ++i) {
        // Ages run 20, 23, 26, 29, 32 and start again at a5, so they are the same in both cliques.
        // The team does follow the cliques: a0 to a4 are red and the other seven agents, isolates
        // included, are blue.
        age.values.push_back({agents[i], {std::to_string(20 + 3 * static_cast<int>(i % 5))}});
        team.values.push_back({agents[i], {i < 5 ? "red" : "blue"}});
    }
    GraphSpec aa{"aa", "agent", "agent", sgrunLinks()};
    // Matches the undirected graphs that NetworkX and igraph build from the same links; the
    // comparisons of groups and modularity rest on both sides treating links alike.
    aa.directed = false;
    // Gives the network a second graph, of another type, that the reports here do not name as
    // input.
    GraphSpec ak{"ak", "agent", "knowledge", {{"a0", "k0"}, {"a1", "k0"}, {"a5", "k1"}, {"a6", "k1"}, {"a9", "k2"}}};
    return dynetmlXml("net1", {{"agent", agents, {}, {age, team}}, {"knowledge", {"k0", "k1", "k2"}}}, {aa, ak});
}

// Rows of a CSV file (no quoting inside the fields used here).
std::vector<std::vector<std::string> > sgrunCsv(const std::string& text)
{
    std::vector<std::vector<std::string> > rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline cuts at the line feed only, so a CRLF file would leave the carriage return on
        // the last cell and hide its closing quote from the check below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream fields(line);
        // An empty line gives a row without cells, and an empty last field is dropped: "a,b,"
        // yields two cells. Callers therefore test the row size before they index.
        while (std::getline(fields, cell, ',')) {
            // Quotes come off after the split, so "a0" in quotes becomes a0. The size test keeps a
            // lone quote character, which is both front and back, from being cut.
            if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    return rows;
}

// The pieces are joined with no separator and placed after the input element inside the
// parameters. The dendrogram is requested on purpose: the end of the test checks that its section
// is left out even so. The louvain, components, kmeans, spectral, kcores, clique and
// denseSubgraphs entries have output files that the test names, so they cannot be removed alone.
const std::string kSgrunAlgorithms =
    "<newman/><girvanNewman/><louvain/><concor/><johnson/>"
    "<kmeans numberOfGroups='2'><network usage='directFeatureSet' fullyDense='yes'/><attribute id='age'/></kmeans>"
    "<spectralAnalysis numberOfGroups='2' numberOfEigenvectors='2' useAffinityMatrix='yes'>"
    "<network usage='directFeatureSet' fullyDense='yes'/></spectralAnalysis>"
    "<attribute id='team'/><components/><kcores/><lsa numberOfTopics='2'/>"
    "<lda numberOfTopics='2' iterations='20' alpha='0.5' beta='0.1'/>"
    "<motifs/><patterns><clique/><star/><minimumSpanningTree/></patterns>"
    "<denseSubgraphs minimumSize='3' minimumDensity='0.5' printSubgraphDistribution='yes'/><coCluster/>"
    "<nearestNeighbor><attributes nodesetId='agent'><attribute type='number' id='age' weight='1'/>"
    "<attribute type='categoryText' id='team' weight='1'/></attributes></nearestNeighbor>"
    "<blockModel/><groupMembership/><groupCoMembership/><hierarchicalClusteringDiagram/><dendrogram/>"
    "<measureValueDistribution/><attributeValueDistribution><attribute id='team'/></attributeValueDistribution>"
    "<groupQualityMetrics newmanModularity='yes'/>";

const std::string kSgrunMeasures =
    "<measures><measure id=\"betweennessCentrality\"/><measure id=\"closenessCentrality\"/>"
    "<measure id=\"totalDegreeCentrality\"/><measure id=\"eigenvectorCentrality\"/></measures>";

std::string sgrunFind(const ReportRun& run, const std::string& part, const std::string& extension)
{
    // Takes the first match in the order of run.files(), and an empty string means no match. The
    // part may occur anywhere in the name, so "out/sg" also finds files such as
    // "out/sg_net1-louvain.html"; the extension has to match exactly, dot included.
    for (const std::string& name : run.files())
        if (contains(name, part) && fs::path(name).extension() == extension) return name;
    return "";
}

TEST(SubGroupRun, EveryAlgorithmThroughVelk)
{
    ReportRun run("velk_subgroup");
    // The name "all" comes back as the "all/" prefix of the keys written to the expectation file
    // below; the two must agree.
    run.keepInFolderOf(kSgrunVariable, "all");
    run.network("net1.xml", sgrunNetwork());
    // The report's filename is "out/sg", so the folder is put in place before velk runs.
    fs::create_directories(run.path / "out");
    const std::string report =
        "<report id=\"subGroup\" filename=\"out/sg\"><formats><format>html</format><format>text</format>"
        "<format>csv</format></formats><parameters><input><matrix id=\"aa\"/></input>" +
        kSgrunAlgorithms + "</parameters></report>";
    ASSERT_EQ(run.velk({"net1"}, kSgrunMeasures, report), 0) << run.console;
    // Collected once after the run and attached to the failure messages, so that a missing file
    // can be compared with what was written.
    std::string listing;
    for (const std::string& name : run.files()) listing += name + "\n";
    ASSERT_TRUE(run.exists("out/sg.html")) << listing;
    EXPECT_FALSE(sgrunFind(run, "out/sg", ".txt").empty()) << listing;
    // Pages join the report name and the network with an underscore, "sg_net1-", whereas the CSV
    // files read below use a hyphen, "sg-net1-".
    EXPECT_TRUE(run.exists("out/sg_net1-louvain.html")) << listing;
    EXPECT_TRUE(run.exists("out/sg_net1-newman.html")) << listing;
    const std::string page = run.read("out/sg.html");
    EXPECT_TRUE(contains(page, "Correlation of Clustering Algorithms")) << page;
    // Looks for the raw name only. That the escaped form is shown somewhere is checked at the end,
    // and only when the folder variable is set.
    EXPECT_FALSE(contains(page, kSgrunMarkupAgent));

    // The Louvain groups against igraph's last level, the components
    // against NetworkX.
    const std::string edges = [] {
        // Drops the leading "a" of both ends, so a4 and a5 become "4-5", and separates links with
        // spaces for the scripts to split. This works because no isolate occurs in a link.
        std::string text;
        for (const auto& link : sgrunLinks()) text += link.first.substr(1) + "-" + link.second.substr(1) + " ";
        return text;
    }();
    // Returns the partition as a set of sets, so neither the group labels nor the order of rows
    // affects the comparison. A missing file is recorded as a failure and gives an empty set,
    // which lets the rest of the test go on.
    const auto groupsOf = [&run, &listing](const std::string& key) {
        std::set<std::set<std::string> > groups;
        const std::string name = "out/sg-net1-" + key + "-group-membership.csv";
        EXPECT_TRUE(run.exists(name)) << listing;
        if (!run.exists(name)) return groups;
        const auto rows = sgrunCsv(run.read(name));
        std::map<std::string, std::set<std::string> > byGroup;
        // Row 0 is the header. Column 3 holds the group and column 1 the agent; rows with fewer
        // than four cells are skipped.
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (rows[r].size() >= 4) byGroup[rows[r][3]].insert(rows[r][1]);
        for (const auto& entry : byGroup) groups.insert(entry.second);
        return groups;
    };
    // Turns script output, one group per line, back into agent names: "0 1 2" becomes a0, a1, a2,
    // and a line with just "10" becomes the group holding i1. Blank lines add no group.
    const auto parse = [](const std::string& text) {
        std::set<std::set<std::string> > groups;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream ids(line);
            std::set<std::string> group;
            for (std::string id; ids >> id;) group.insert(id == "10" ? "i1" : id == "11" ? kSgrunMarkupAgent : "a" + id);
            if (!group.empty()) groups.insert(group);
        }
        return groups;
    };
    // The graph is created with all 12 vertices because the isolates appear in no link. With
    // return_levels the call gives a list of partitions from fine to coarse, and index -1 picks
    // the last.
    const std::string louvain = test_support::runPython(
        "import sys, igraph\n"
        "g = igraph.Graph(n=12)\n"
        "g.add_edges([tuple(int(x) for x in e.split('-')) for e in sys.argv[1].split()])\n"
        "for c in g.community_multilevel(return_levels=True)[-1]:\n    print(' '.join(str(v) for v in c))\n",
        {edges});
    EXPECT_EQ(groupsOf("louvain"), parse(louvain));
    // Three components are expected: a0 to a9 together, since the a4-a5 link joins the cliques,
    // and each isolate alone.
    const std::string components = test_support::runPython(
        "import sys, networkx as nx\nG = nx.Graph()\nG.add_nodes_from(range(12))\n"
        "G.add_edges_from(tuple(int(x) for x in e.split('-')) for e in sys.argv[1].split())\n"
        "for c in nx.connected_components(G):\n    print(' '.join(str(v) for v in c))\n",
        {edges});
    EXPECT_EQ(groupsOf("components"), parse(components));
    // The modularity of the Louvain groups against NetworkX's.
    const auto metrics = sgrunCsv(run.read("out/sg-net1-louvain-group-quality-metrics.csv"));
    // Stays empty when the row is absent, and atof then reads it as 0. If the groups are the two
    // cliques and the two isolates, the modularity is 2 * (10/21 - (21/42)^2), about 0.452, so a
    // missing value would not pass.
    std::string modularity;
    for (const auto& row : metrics)
        if (row.size() >= 2 && row[0] == "Newman Modularity") modularity = row[1];
    // Built from velk's own groups, so the check concerns the value printed for that partition.
    // Isolates must be included, as NetworkX refuses groups that do not cover every node. With the
    // cliques as groups the text is "11 ,0 1 2 3 4 ,5 6 7 8 9 ,10 ,"; the script skips the empty
    // piece after the last comma.
    std::string louvainText;
    for (const auto& group : groupsOf("louvain")) {
        for (const std::string& id : group)
            louvainText += (id == "i1" ? "10" : id == kSgrunMarkupAgent ? "11" : id.substr(1)) + " ";
        louvainText += ",";
    }
    const std::string expected = test_support::runPython(
        "import sys, networkx as nx\nG = nx.Graph()\nG.add_nodes_from(range(12))\n"
        "G.add_edges_from(tuple(int(x) for x in e.split('-')) for e in sys.argv[1].split())\n"
        "groups = [set(int(x) for x in g.split()) for g in sys.argv[2].split(',') if g.strip()]\n"
        "print(nx.community.modularity(G, groups))\n",
        {edges, louvainText});
    EXPECT_NEAR(std::atof(modularity.c_str()), std::atof(expected.c_str()), 1e-3) << modularity;
    // Only the presence of these files is checked, not their content.
    for (const char* file : {"out/sg-net1-louvain-block-model-densities.csv", "out/sg-net1-kmeans-input-matrix.csv",
                             "out/sg-net1-spectral-analysis-input-matrix.csv", "out/sg_net1-motif-clique.html",
                             "out/sg_net1-kcores.html", "out/sg_net1-denseSubgraphs.html"})
        EXPECT_TRUE(run.exists(file)) << file << "\n" << listing;
    run.checkPages();
    // Only a Java host draws dendrograms: velk leaves their sections out
    // rather than answering that it could not compute one.
    bool diagram = false;
    for (const std::string& name : run.files()) {
        const std::string extension = fs::path(name).extension().string();
        if (extension != ".html" && extension != ".txt") continue;
        const std::string content = run.read(name);
        diagram = diagram || contains(content, "Hierarchical Clustering Diagram");
        EXPECT_FALSE(contains(content, "Could not compute the dendrogram.")) << name;
        EXPECT_FALSE(contains(content, ">Dendrogram<")) << name;
    }
    EXPECT_TRUE(diagram) << "no page holds the clustering diagram beside the dendrogram's place";

    const char* folder = std::getenv(kSgrunVariable);
    if (folder != nullptr && *folder != '\0') {
        // The markup-named isolate is shown, as text, on the pages that list
        // every node.
        std::string entries;
        // One page with the escaped name is enough, since not every page lists the nodes.
        bool shown = false;
        for (const std::string& name : run.files()) {
            if (fs::path(name).extension() != ".html") continue;
            const std::string html = run.read(name);
            const bool markup = contains(html, "&lt;b&gt;&amp;x");
            shown = shown || markup;
            if (!entries.empty()) entries += ", ";
            // Each page adds an entry such as "all/out/sg.html": {"ranked": ...}. The "texts"
            // member is added only where the escaped name was found, and holds the plain name as a
            // browser would display it.
            entries +=
                test_support::json("all/" + name) + ": {\"ranked\": " + test_support::rankedTables(html);
            if (markup) entries += ", \"texts\": " + test_support::jsonList({kSgrunMarkupAgent});
            entries += "}";
        }
        EXPECT_TRUE(shown) << "no page shows the markup-named agent";
        std::ofstream(fs::path(folder) / "browser-folder-expect.json") << "{" << entries << "}\n";
    }
}

TEST(SubGroupRun, AGraphTheNetworkLacksPrintsTheMessage)
{
    ReportRun run("velk_subgroup_missing");
    // A folder name of its own keeps these pages apart from those of the first test.
    run.keepInFolderOf(kSgrunVariable, "missing");
    run.network("net1.xml", sgrunNetwork());
    // "absent" matches neither graph of sgrunNetwork, which are "aa" and "ak".
    const std::string report =
        "<report id=\"subGroup\" filename=\"sgm\"><formats><format>html</format></formats><parameters><input>"
        "<matrix id=\"absent\"/></input><louvain/></parameters></report>";
    // The exit code is still 0: a graph that is not there is reported in the page, not through the
    // status of the process.
    ASSERT_EQ(run.velk({"net1"}, "", report), 0) << run.console;
    const std::string name = sgrunFind(run, "sgm", ".html");
    ASSERT_FALSE(name.empty());
    const std::string page = run.read(name);
    EXPECT_TRUE(contains(page, "The network does not contain the network ")) << page;
    EXPECT_TRUE(contains(page, "The report could not be computed.")) << page;
    run.checkPages();
}

}  // namespace
