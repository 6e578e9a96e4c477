// Whole-process runs of the triad census, Simmelian ties, shortest path and
// potential errors reports through velk. The triad census CSV of a random
// digraph and an undirected graph is checked against NetworkX's
// triadic_census (computed at test time); the run of all four reports is
// checked page by page and, with the folder variable set (the CTest step
// structural_run_pages_write), kept for the headless-Chromium check that
// follows: no console error, no request leaving the machine, the Simmelian
// ranked tables sortable and a markup-bearing agent name shown as text. The
// CSV files of the core-network and Simmelian-ties reports are checked over
// two and three networks against a hand count.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"
#include "test_support/python_runner.h"

namespace {

using namespace report_run;

// Runs velk on small networks and compares what its structural reports write with independent
// results. Most tests share SrrFixture, which builds one network file from a fixed seed and keeps
// the node and link lists, so that NetworkX can be given exactly the graphs velk reads. The last
// test uses tiny networks of its own, whose densities and degrees can be counted by hand. In each
// test the network files are written first, velk runs next, and its status is checked before the
// files are read. Runs that must fail are expected to end with status 8 and to name the cause on
// the console.
const char* const kSrrPagesVariable = "VELK_STRUCTURAL_RUN_PAGES_DIR";
// Stands in the place of v1 in the agent list, so the fixture has no agent called v1.
const std::string kSrrMarkupAgent = "b<i>x</i>";

// The fixture: 30 agents (one named with markup) with a seeded random
// digraph "random" without self-loops, 12 organizations with an undirected
// graph "undirected", knowledge with the agents' knowledge graph "ak".
struct SrrFixture {
    // The order of the agents, like that of the organizations, gives each node the position by
    // which the oracle knows it.
    std::vector<std::string> agents;
    std::vector<std::string> organizations;
    std::vector<std::pair<std::string, std::string> > random;
    // Holds each edge once, from the lower position to the higher; the oracle script adds the
    // reverse links itself.
    std::vector<std::pair<std::string, std::string> > undirected;
    // Built at the end of the constructor from the lists above, so a later change to a list would
    // not reach the file text.
    std::string xml;

    // One generator feeds all three graphs in turn, so the order of the loops and the number of
    // draws decide every link: one more draw in the first loop changes the later graphs too. The
    // standard fixes the output of mt19937 but not how bernoulli_distribution uses it, so links
    // may differ between standard libraries. That is why the expected census is computed at test
    // time and not stored as numbers.
    SrrFixture()
    {
        for (int i = 0; i < 30; ++i) agents.push_back(i == 1 ? kSrrMarkupAgent : "v" + std::to_string(i));
        for (int i = 0; i < 12; ++i) organizations.push_back("o" + std::to_string(i));
        std::vector<std::string> knowledge;
        for (int i = 0; i < 8; ++i) knowledge.push_back("k" + std::to_string(i));
        std::mt19937 generator(2026);
        std::bernoulli_distribution arc(0.12);
        // The test for i != j comes first, so no draw is spent on the diagonal: 30 x 29 = 870
        // draws at 0.12, about 104 arcs on average.
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 30; ++j)
                if (i != j && arc(generator)) random.emplace_back(agents[i], agents[j]);
        std::bernoulli_distribution edge(0.3);
        // Starting j at i + 1 visits each of the 12 x 11 / 2 = 66 pairs once and leaves out
        // self-loops.
        for (int i = 0; i < 12; ++i)
            for (int j = i + 1; j < 12; ++j)
                if (edge(generator)) undirected.emplace_back(organizations[i], organizations[j]);
        std::vector<std::pair<std::string, std::string> > ak;
        std::bernoulli_distribution knows(0.3);
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 8; ++j)
                if (knows(generator)) ak.emplace_back(agents[i], knowledge[j]);
        // The list names each edge in one direction only, so the flag has to be cleared before the
        // specification goes into the file text.
        GraphSpec undirectedSpec{"undirected", "organization", "organization", undirected};
        undirectedSpec.directed = false;
        xml = dynetmlXml("net1", {{"agent", agents}, {"organization", organizations}, {"knowledge", knowledge}},
                         {{"random", "agent", "agent", random}, undirectedSpec, {"ak", "agent", "knowledge", ak}});
    }

    // Node positions for the Python oracle.
    static std::string indexList(const std::vector<std::string>& nodes,
                                 const std::vector<std::pair<std::string, std::string> >& links)
    {
        // Writes each link as two positions, so links from node 0 to 3 and from 2 to 5 become
        // "0,3;2,5;". Only numbers reach the Python script, which keeps the markup in an agent's
        // name out of its arguments. A link to a node that is not in the list makes at() throw,
        // and an empty link list gives an empty string, which the script reads as a graph without
        // arcs.
        std::map<std::string, int> index;
        for (std::size_t i = 0; i < nodes.size(); ++i) index[nodes[i]] = static_cast<int>(i);
        std::ostringstream out;
        for (const auto& link : links) out << index.at(link.first) << "," << index.at(link.second) << ";";
        return out.str();
    }
};

// The matrix and format elements are inserted as raw XML; the file name tc is fixed, so the tests
// read tc.html and tc.csv.
std::string srrTriadReport(const std::string& matrices, const std::string& formats)
{
    return "<report id=\"triadCensus\" filename=\"tc\"><formats>" + formats + "</formats><parameters>" + matrices +
           "</parameters></report>";
}

// Both graphs go into one report, so a single CSV file holds a pair of columns for each. The
// expected cells come from NetworkX on the same links.
TEST(StructuralReportsRun, TriadCensusAgainstNetworkX)
{
    const SrrFixture fixture;
    ReportRun run("velk_triad_census");
    run.network("net1.xml", fixture.xml);
    ASSERT_EQ(run.velk({"net1"}, "",
                       srrTriadReport("<matrix id=\"random\"/><matrix id=\"undirected\"/>",
                                      "<format>text</format><format>html</format><format>csv</format>")),
              0)
        << run.console;

    // Counts in the order 003 ... 300, and the percentages as the report
    // writes them (whole numbers without decimals).
    const std::string oracle = test_support::runPython(R"PY(
import sys
import networkx as nx
order = ["003", "012", "102", "021D", "021U", "021C", "111D", "111U", "030T", "030C", "201", "120D", "120U",
         "120C", "210", "300"]
def graph(n, text):
    G = nx.DiGraph()
    G.add_nodes_from(range(n))
    for item in filter(None, text.split(";")):
        a, b = map(int, item.split(","))
        G.add_edge(a, b)
    return G
random = graph(30, sys.argv[1])
undirected = graph(12, sys.argv[2])
undirected.add_edges_from([(b, a) for a, b in list(undirected.edges)])
def percent(count, total):
    value = count * 100.0 / total
    return ("%d%%" % value) if value == int(value) else ("%.2f%%" % value)
for name, G in (("random", random), ("undirected", undirected)):
    census = nx.triadic_census(G)
    total = sum(census.values())
    print(name, " ".join("%d %s" % (census[t], percent(census[t], total)) for t in order))
)PY",
                                                       {SrrFixture::indexList(fixture.agents, fixture.random),
                                                        SrrFixture::indexList(fixture.organizations,
                                                                              fixture.undirected)});
    // Each oracle line is a graph name followed by 32 cells, a count and a percentage for each of
    // the 16 triad types. The cells stay text, so the comparison covers the number format too: of
    // the 220 triads among 12 nodes, 55 would be 25% and 1 would be 0.45%.
    std::map<std::string, std::vector<std::string> > expected;
    std::istringstream lines(oracle);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        for (std::string cell; fields >> cell;) expected[name].push_back(cell);
    }
    // Printing the oracle's output here shows what the script wrote if a line is missing.
    ASSERT_EQ(expected.size(), 2u) << oracle;

    const auto csv = plainCsvRows(run.read("tc.csv"));
    // One header row and 16 triad types.
    ASSERT_EQ(csv.size(), 17u) << run.read("tc.csv");
    for (const char* graph : {"random", "undirected"}) {
        const std::string count = "net1-" + std::string(graph) + "-Count";
        // Zero doubles as the mark for not found. Column 0 holds the row numbers, so a real count
        // column is never there.
        std::size_t column = 0;
        for (std::size_t c = 0; c < csv[0].size(); ++c)
            if (csv[0][c] == count) column = c;
        ASSERT_GT(column, 0u) << count;
        // The percentages must stand directly to the right of the counts, since the loop below
        // reads them from column + 1.
        EXPECT_EQ(csv[0].at(column + 1), "net1-" + std::string(graph) + "-Percent-of-Triads");
        const std::vector<std::string>& want = expected.at(graph);
        ASSERT_EQ(want.size(), 32u);
        // Row 1 takes cells 0 and 1, row 3 (type 102) cells 4 and 5, and row 16 cells 30 and 31,
        // which the size check above keeps in range.
        for (std::size_t row = 1; row <= 16; ++row) {
            EXPECT_EQ(csv[row].at(0), std::to_string(row));
            EXPECT_EQ(csv[row].at(column), want[2 * (row - 1)]) << graph << " type " << row;
            EXPECT_EQ(csv[row].at(column + 1), want[2 * (row - 1) + 1]) << graph << " type " << row;
        }
    }
    // One network, two graphs: one table titled by the capitalised ids,
    // no section title.
    const std::string html = run.read("tc.html");
    EXPECT_TRUE(contains(html, ">Random</th>")) << html;
    EXPECT_TRUE(contains(html, ">Undirected</th>")) << html;
    EXPECT_FALSE(contains(html, "Network Random")) << html;
    // With the directed graph in the table the report has to show all types, so the note on
    // symmetric input must be absent.
    EXPECT_FALSE(contains(html, "only the triad types with symmetric links"));
    run.checkPages();
}

// The counterpart of the two-graph run: a single symmetric graph gets a section title, the note on
// symmetric input and a shortened HTML table.
TEST(StructuralReportsRun, TriadCensusOfOneUndirectedGraph)
{
    const SrrFixture fixture;
    ReportRun run("velk_triad_census_undirected");
    run.network("net1.xml", fixture.xml);
    ASSERT_EQ(run.velk({"net1"}, "",
                       srrTriadReport("<matrix id=\"undirected\"/>",
                                      "<format>html</format><format>csv</format>")),
              0)
        << run.console;
    const std::string html = run.read("tc.html");
    EXPECT_TRUE(contains(html, "Network Undirected")) << html;
    EXPECT_TRUE(contains(html, "The input data is symmetric and so only the triad types with symmetric links are"))
        << html;
    // The four symmetric types, each row labelled by its number.
    std::vector<std::string> labels;
    // Matches a table row only if its first cell holds nothing but digits, which passes over
    // header rows and rows that start with text.
    const std::regex row("<tr[^>]*>\\s*<td[^>]*>([0-9]+)</td>");
    for (std::sregex_iterator it(html.begin(), html.end(), row), end; it != end; ++it) labels.push_back((*it)[1]);
    // In the census order these are 003, 102, 201 and 300, the types whose pairs are either
    // unlinked or linked both ways. A graph without one-way links can have no others.
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "3", "11", "16"})) << html;
    // Only the HTML table is shortened; the CSV file keeps its header and all 16 rows.
    EXPECT_EQ(plainCsvRows(run.read("tc.csv")).size(), 17u);
    run.checkPages();
}

// The target v5 exists in the fixture, so the unknown source is the only reason for the run to
// fail.
TEST(StructuralReportsRun, AnUnknownShortestPathSourceFailsTheRun)
{
    const SrrFixture fixture;
    ReportRun run("velk_shortest_path_unknown");
    run.network("net1.xml", fixture.xml);
    const std::string report =
        "<report id=\"shortestPath\" filename=\"sp\"><formats><format>text</format></formats><parameters>"
        "<source nodesetId=\"agent\" id=\"nobody\"/><target nodesetId=\"agent\" id=\"v5\"/>"
        "<nodeset type=\"agent\"/></parameters></report>";
    EXPECT_EQ(run.velk({"net1"}, "", report), 8) << run.console;
    EXPECT_TRUE(contains(run.console, "The shortest path source node does not exist: agent nobody")) << run.console;
}

// Nothing is escaped here, so a caller that puts data into the parameters has to escape it first,
// as the shortest path request does with xmlAttribute.
std::string srrReport(const std::string& id, const std::string& file, const std::string& formats,
                      const std::string& parameters)
{
    return "<report id=\"" + id + "\" filename=\"" + file + "\"><formats>" + formats + "</formats><parameters>" +
           parameters + "</parameters></report>";
}

// One script requests all four reports, each with its own file name, so their pages share a folder
// without overwriting each other.
TEST(StructuralReportsRun, AllFourReports)
{
    const SrrFixture fixture;
    ReportRun run("velk_structural_reports");
    run.keepInFolderOf(kSrrPagesVariable);
    run.network("net1.xml", fixture.xml);
    const std::string pages = "<format>html</format><format>text</format>";
    // Only the triad census also asks for CSV. The shortest path starts at the agent with markup
    // in its name, which brings that name onto the page checked below.
    const std::string reports =
        srrReport("triadCensus", "tc", pages + "<format>csv</format>", "<matrix id=\"random\"/>") +
        srrReport("simmelianTies", "st", pages, "<matrix id=\"random\"/><returnPartitionNetworks/>") +
        srrReport("shortestPath", "sp", pages,
                  "<source nodesetId=\"agent\" id=\"" + xmlAttribute(kSrrMarkupAgent) +
                      "\"/><target nodesetId=\"agent\" id=\"v5\"/><nodeset type=\"agent\"/>") +
        srrReport("potentialErrors", "pe", pages, "");
    ASSERT_EQ(run.velk({"net1"}, "<measures allMeasures=\"true\"/>", reports), 0) << run.console;
    for (const char* name : {"tc.html", "tc.txt", "tc.csv", "st.html", "st.txt", "sp.html", "sp.txt", "pe.html",
                             "pe.txt"})
        EXPECT_TRUE(run.exists(name)) << name;
    const std::string simmelian = run.read("st.html");
    EXPECT_TRUE(contains(simmelian, "Partition(s) to create: Asymmetric, Simmelian, Sole Symmetric")) << simmelian;
    EXPECT_TRUE(contains(simmelian, "random - Simmelian"));
    const std::string shortest = run.read("sp.html");
    EXPECT_TRUE(contains(shortest, "The shortest path length is ")) << shortest;
    // The escaped name must be present here; the loop below only shows that the raw form is
    // absent, which a page without the name would pass as well.
    EXPECT_TRUE(contains(shortest, "b&lt;i&gt;x&lt;/i&gt;")) << shortest;
    EXPECT_TRUE(contains(run.read("pe.html"), "Analysis for network random"));
    for (const char* name : {"tc.html", "st.html", "sp.html", "pe.html"})
        EXPECT_FALSE(contains(run.read(name), kSrrMarkupAgent)) << name << ": data text written as markup";
    run.checkPages();

    // The Simmelian ranked tables must become DataTables.
    const std::string ranked = test_support::rankedTables(simmelian);
    // An empty list would let the next check pass without a single ranked table on the page.
    EXPECT_NE(ranked, "[]");
    EXPECT_FALSE(contains(ranked, "false")) << ranked;
    const char* folder = std::getenv(kSrrPagesVariable);
    // Leaves the test when no folder is set, so a check that must run every time belongs above
    // this line.
    if (folder == nullptr || *folder == '\0') return;
    // Builds one page's entry: the texts to look for and the ranked tables found in the page as
    // written. The texts are given unescaped, as a browser shows them.
    const auto entry = [&](const std::string& page, const std::vector<std::string>& texts) {
        return test_support::json(page) + ": {\"texts\": " + test_support::jsonList(texts) +
               ", \"ranked\": " + test_support::rankedTables(run.read(page)) + ", \"charts\": {}}";
    };
    std::ofstream(fs::path(folder) / "browser-expect.json")
        << "{" << entry("tc.html", {"Percent of Triads"}) << ", "
        << entry("st.html", {"Partition(s) to create", kSrrMarkupAgent}) << ", "
        << entry("sp.html", {"The shortest path length is", kSrrMarkupAgent}) << ", "
        << entry("pe.html", {"Analysis for network random"}) << "}\n";
}


// The core-network and Simmelian-ties CSV files hold every network of the
// run, a column each in run order, over two networks and over three. Four
// agents, directed, without self-loops, worked by hand: p1 a>b b>c c>d
// (density 3 / 12, total degree a 1 b 2 c 2 d 1), p2 a>b b>a b>c c>d d>a a>c
// (6 / 12; a 4 b 3 c 3 d 2), p3 a>b b>c c>a a>d (4 / 12; a 3 b 2 c 2 d 1).
// A file that cannot be written fails the run.
TEST(StructuralReportsRun, CoreNetworkAndSimmelianTiesCsvHoldEveryNetwork)
{
    const std::map<std::string, std::vector<std::pair<std::string, std::string> > > links = {
        {"p1", {{"a", "b"}, {"b", "c"}, {"c", "d"}}},
        {"p2", {{"a", "b"}, {"b", "a"}, {"b", "c"}, {"c", "d"}, {"d", "a"}, {"a", "c"}}},
        {"p3", {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"a", "d"}}}};
    // Links divided by the 4 x 3 = 12 possible ones, as text with four decimals, because the CSV
    // cells are compared as strings: 4 / 12 becomes 0.3333.
    const std::map<std::string, std::string> density = {{"p1", "0.2500"}, {"p2", "0.5000"}, {"p3", "0.3333"}};
    // Links in and out of a, b, c and d, in that order. In p2 agent a has a>b, b>a, d>a and a>c,
    // which makes 4. Each list adds up to twice its number of links, for p2 4 + 3 + 3 + 2 = 12.
    const std::map<std::string, std::vector<std::string> > degrees = {
        {"p1", {"1", "2", "2", "1"}}, {"p2", {"4", "3", "3", "2"}}, {"p3", {"3", "2", "2", "1"}}};
    const std::string measures = "<measures><measure id=\"density\"/><measure id=\"totalDegreeCentrality\"/></measures>";
    // Both reports must write the same two tables, so one set of expected values serves all four
    // combinations of report and network count.
    for (const char* report : {"coreNetwork", "simmelianTies"}) {
        for (const std::vector<std::string>& networks :
             {std::vector<std::string>{"p1", "p2"}, std::vector<std::string>{"p1", "p2", "p3"}}) {
            SCOPED_TRACE(std::string(report) + " over " + std::to_string(networks.size()) + " networks");
            ReportRun run("velk_structural_csv");
            for (const std::string& id : networks)
                run.network(id + ".xml", dynetmlXml(id, {{"agent", {"a", "b", "c", "d"}}},
                                                    {{"g", "agent", "agent", links.at(id)}}));
            const std::string xml = srrReport(report, "out", "<format>text</format><format>csv</format>",
                                              "<matrix id=\"g\"/>");
            ASSERT_EQ(run.velk(networks, measures, xml), 0) << run.console;

            const auto graph = plainCsvRows(run.read("out-network-g.csv"));
            ASSERT_EQ(graph.size(), 2u) << run.read("out-network-g.csv");
            // The expected rows grow in run order. For p1 and p2 they end as Measure-Key, p1, p2
            // and density-1, 0.2500, 0.5000, so swapped or missing networks show up.
            std::vector<std::string> header{"Measure-Key"};
            std::vector<std::string> row{"density-1"};
            for (const std::string& id : networks) {
                header.push_back(id);
                row.push_back(density.at(id));
            }
            EXPECT_EQ(graph[0], header);
            EXPECT_EQ(graph[1], row);

            const auto nodes = plainCsvRows(run.read("out-nodeset-agent.csv"));
            // A header and one row for each of the four agents.
            ASSERT_EQ(nodes.size(), 5u) << run.read("out-nodeset-agent.csv");
            // Two columns describe the node; after them each network adds a scaled and an unscaled
            // one, so three networks make eight columns.
            std::vector<std::string> columns{"Node-Id", "Node-Title"};
            for (const std::string& id : networks)
                columns.insert(columns.end(),
                               {"totalDegreeCentrality-1-" + id, "totalDegreeCentrality-1-" + id + "-unscaled"});
            EXPECT_EQ(nodes[0], columns);
            for (std::size_t r = 1; r < nodes.size(); ++r) {
                // Keeps the index below in range: with N networks the last cell read is 3 + 2(N -
                // 1), the last column of the row.
                ASSERT_EQ(nodes[r].size(), columns.size());
                // Row 1 is agent a and row 4 agent d, the same order as in the degree lists, which
                // are read at r - 1.
                EXPECT_EQ(nodes[r][0], std::string(1, static_cast<char>('a' + r - 1)));
                // The unscaled value of network n is in column 3 + 2n, that is 3, 5 and 7 for
                // three networks. The scaled values and the node titles are not compared.
                for (std::size_t n = 0; n < networks.size(); ++n)
                    EXPECT_EQ(nodes[r][3 + 2 * n], degrees.at(networks[n])[r - 1]) << networks[n] << " row " << r;
            }
        }
    }

    // A folder where the graph file would go: the run names it and ends
    // with 8.
    ReportRun run("velk_structural_csv_unwritten");
    for (const char* id : {"p1", "p2", "p3"})
        run.network(std::string(id) + ".xml",
                    dynetmlXml(id, {{"agent", {"a", "b", "c", "d"}}}, {{"g", "agent", "agent", links.at(id)}}));
    // Has to exist before velk starts, so that opening the CSV file under the same name fails.
    fs::create_directory(run.path / "out-network-g.csv");
    EXPECT_EQ(run.velk({"p1", "p2", "p3"}, measures,
                       srrReport("coreNetwork", "out", "<format>csv</format>", "<matrix id=\"g\"/>")),
              8)
        << run.console;
    EXPECT_TRUE(contains(run.console, "Could not open the file: out-network-g.csv")) << run.console;
}

}  // namespace
