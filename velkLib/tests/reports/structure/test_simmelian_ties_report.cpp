// The Simmelian ties report inside the library: the link classes of
// hand-worked graphs, the classes and densities of a random digraph against
// NetworkX (computed at test time), and the page's parameter paragraphs,
// node-level tables and empty cells.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "../framework/ranked_entity_support.h"
#include "../framework/report_test_support.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/structure/velkreports_simmelian_ties.h"

using namespace report_test;

namespace {

using Graph = CReport::Network::Graph;
using SmtEdges = std::set<std::tuple<int, int, float> >;

// Turns a graph into a set of row, column and value, so two graphs can be compared without regard
// to edge order. Values are compared exactly, which works here because the tests use small whole
// numbers.
SmtEdges smtEdges(const Graph& graph)
{
    SmtEdges edges;
    for (int r = 0; r < graph.rows(); ++r)
        for (auto it = graph.edgesBegin(r); it != graph.edgesEnd(r); ++it) edges.emplace(r, it.alter(), it.value());
    return edges;
}

// The three outputs of one partition. The field order matters: smtPartition fills the struct by
// position, and swapping two fields would still compile.
struct SmtClasses {
    // Links that have no link back.
    SmtEdges asymmetric;
    // Links that go both ways, where the two nodes share no third node tied to each of them both
    // ways.
    SmtEdges sole;
    // Links that go both ways, where at least one third node is tied both ways to both ends.
    SmtEdges simmelian;
};

// Runs the library's partition on a graph of n nodes built from row, column and value triples. The
// three result graphs start empty with the same n by n size as the input.
SmtClasses smtPartition(int n, const std::vector<std::tuple<int, int, float> >& links)
{
    Graph graph(n, n);
    for (const auto& link : links) graph.setEdge(std::get<0>(link), std::get<1>(link), std::get<2>(link));
    Graph asymmetric(n, n);
    Graph sole(n, n);
    Graph simmelian(n, n);
    velk::reports::partitionSimmelianTies(graph, asymmetric, sole, simmelian);
    return {smtEdges(asymmetric), smtEdges(sole), smtEdges(simmelian)};
}

TEST(SimmelianTies, HandWorkedClasses)
{
    // Three nodes with all six links: every link is Simmelian.
    const SmtClasses triangle = smtPartition(3, {{0, 1, 1}, {1, 0, 1}, {1, 2, 1}, {2, 1, 1}, {0, 2, 1}, {2, 0, 1}});
    EXPECT_TRUE(triangle.asymmetric.empty());
    EXPECT_TRUE(triangle.sole.empty());
    EXPECT_EQ(triangle.simmelian.size(), 6u);
    // Two nodes linked both ways, no third node: Sole Symmetric.
    const SmtClasses pair = smtPartition(2, {{0, 1, 1}, {1, 0, 1}});
    EXPECT_EQ(pair.sole, (SmtEdges{{0, 1, 1}, {1, 0, 1}}));
    EXPECT_TRUE(pair.simmelian.empty());
    EXPECT_TRUE(pair.asymmetric.empty());
    // A one-way link keeps its own value; the reciprocated pair 1, 3 carries
    // the value of 3 -> 1 both ways; the self-loop goes nowhere.
    const SmtClasses mixed = smtPartition(4, {{0, 2, 7}, {1, 3, 2}, {3, 1, 5}, {2, 2, 9}});
    EXPECT_EQ(mixed.asymmetric, (SmtEdges{{0, 2, 7}}));
    EXPECT_EQ(mixed.sole, (SmtEdges{{1, 3, 5}, {3, 1, 5}}));
    EXPECT_TRUE(mixed.simmelian.empty());
    // A reciprocated triangle with a pendant reciprocated pair and a one-way
    // chord.
    const SmtClasses both =
        smtPartition(5, {{0, 1, 1}, {1, 0, 1}, {1, 2, 1}, {2, 1, 1}, {0, 2, 1}, {2, 0, 1}, {2, 3, 4}, {3, 2, 3}, {4, 0, 6}});
    EXPECT_EQ(both.simmelian.size(), 6u);
    // Node 3 has no neighbour but 2, so the pair shares no third node, even though 2 belongs to
    // the triangle. The value is that of 3 -> 2, which is 3, not the 4 of 2 -> 3.
    EXPECT_EQ(both.sole, (SmtEdges{{2, 3, 3}, {3, 2, 3}}));
    EXPECT_EQ(both.asymmetric, (SmtEdges{{4, 0, 6}}));
}

class SimmelianReport : public ReportFixture {
protected:
    // Builds the script and a report wired to the fixture's manager and loader. The measures text
    // says which measures are requested, all of them by default. The report borrows the loader,
    // and the next make() replaces it, so an earlier report has to be finished with before a
    // second call.
    std::unique_ptr<CReportSimmelianTies> make(const std::string& parameters,
                                               const std::vector<std::string>& formats = {"text"},
                                               const std::string& measures = "<measures allMeasures='true'/>")
    {
        std::string xml = "<report id='simmelianTies' filename='" + out("st") + "'><formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        xml += "</formats><parameters>" + parameters + "</parameters></report>";
        parseScript(xml, "", measures);
        loader = std::make_unique<CountingLoader>(catalogue, 1);
        auto report = std::make_unique<CReportSimmelianTies>(catalogue, *script);
        report->streamManager = &manager;
        report->scriptLoader = loader.get();
        return report;
    }

    // Runs the report over the networks; answers the text page.
    std::string run(CReportSimmelianTies& report, const std::vector<Network>& networks)
    {
        // The order is open, one append per network, close, and the manager is cleared before the
        // file is read. The answer is the text page in every case; tests that ask for "html" alone
        // ignore it and read st.html themselves.
        report.open();
        for (const Network& network : networks) {
            // The cache is gone after each turn, so the partition caches and output network that
            // tests look at after the run must belong to the report.
            CNetCache cache(catalogue, network);
            report.append(cache);
        }
        report.close();
        manager.clear();
        return readFile(out("st.txt"));
    }

    std::unique_ptr<CountingLoader> loader;
};

// Agents with a directed graph "g" (a reciprocated triangle a, b, c, the
// pair c, d and the one-way link e -> a) and a knowledge node set.
Network smtNetwork(const std::string& id = "n1")
{
    Network net = ranked_test::network(id, {{"agent", "agent", {"a", "b", "c", "d", "e"}},
                                             {"knowledge", "knowledge", {"k1", "k2"}}});
    // Nine links, all of value 1: six in the triangle a, b, c, two between c and d, and e -> a.
    // Partitioned, they give six Simmelian, two Sole Symmetric and one Asymmetric link.
    ranked_test::addGraph(net, "agent", "agent", "g",
                          {{0, 1, 1}, {1, 0, 1}, {1, 2, 1}, {2, 1, 1}, {0, 2, 1}, {2, 0, 1}, {2, 3, 1}, {3, 2, 1}, {4, 0, 1}});
    // Five agents by two knowledge nodes: not square, so it cannot be partitioned. One test names
    // it on purpose to get the failure.
    ranked_test::addGraph(net, "agent", "knowledge", "ak", {{0, 0, 1}, {1, 1, 1}});
    return net;
}

TEST_F(SimmelianReport, FactoryCreatesTheReport)
{
    parseScript("<report id='simmelianTies' filename='" + out("st") + "'/>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    // The name differs in its first capital from the one in the script, so the lookup must not
    // depend on case. The report still answers with its own spelling, simmelianTies.
    std::unique_ptr<CReport> report(factory.create("SimmelianTies"));
    ASSERT_NE(dynamic_cast<CReportSimmelianTies*>(report.get()), nullptr);
    EXPECT_EQ(report->getReportName(), "simmelianTies");
}

TEST_F(SimmelianReport, ClassesAndDensitiesAgainstNetworkX)
{
    const int n = 40;
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("v" + std::to_string(i));
    Network net = ranked_test::network("n1", {{"agent", "agent", names}});
    std::mt19937 random(4242);
    // With 0.3 a pair is linked both ways with chance 0.09, about 70 of the 780 pairs. A given
    // third node is tied to both ends with chance 0.09 * 0.09 = 0.0081, so over 38 third nodes
    // roughly a quarter of those pairs become Simmelian, and both classes should be filled.
    std::bernoulli_distribution link(0.3);
    // Whole weights survive the trip through text and back exactly. As the two directions of a
    // pair often differ, the comparison also shows which value was carried over.
    std::uniform_int_distribution<int> weight(1, 4);
    std::vector<std::tuple<int, int, float> > links;
    std::ostringstream list;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && link(random)) {
                // The weight is drawn from the same generator as the link, and just for cells that
                // have a link, so moving this call changes the whole network for the seed.
                const float value = static_cast<float>(weight(random));
                links.emplace_back(i, j, value);
                list << i << "," << j << "," << value << ";";
            }
    ranked_test::addGraph(net, "agent", "agent", "g", links);
    // No matrix is named, so the report has to pick the agent graph by itself. The parameter asks
    // for the partitioned networks, which are read from outputNetworks below.
    auto report = make("<returnPartitionNetworks/>");
    const std::string text = run(*report, {net});

    // The expected density is not the same formula for each class: the asymmetric links are
    // divided by n * n, here 1600, while the other two classes are undirected graphs, whose linked
    // pairs are divided by the 780 possible pairs.
    const std::string oracle = test_support::runPython(R"PY(
import sys
import networkx as nx
n, text = int(sys.argv[1]), sys.argv[2]
D = nx.DiGraph()
D.add_nodes_from(range(n))
for item in filter(None, text.split(";")):
    a, b, v = item.split(",")
    D.add_edge(int(a), int(b), weight=float(v))
M = nx.Graph()
M.add_nodes_from(range(n))
M.add_edges_from((a, b) for a, b in D.edges if D.has_edge(b, a))
sole, simm = nx.Graph(), nx.Graph()
sole.add_nodes_from(range(n))
simm.add_nodes_from(range(n))
for a, b in M.edges:
    # Both directions carry the value of the link from the higher node.
    v = D[max(a, b)][min(a, b)]["weight"]
    target = simm if any(True for _ in nx.common_neighbors(M, a, b)) else sole
    target.add_edge(a, b)
    for x, y in ((a, b), (b, a)):
        print("simm" if target is simm else "sole", x, y, v)
asym = [(a, b) for a, b in D.edges if not D.has_edge(b, a)]
for a, b in asym:
    print("asym", a, b, D[a][b]["weight"])
print("density", len(asym) / (n * n), nx.density(sole), nx.density(simm))
)PY",
                                                       {std::to_string(n), list.str()});
    SmtClasses expected;
    std::vector<double> densities;
    std::istringstream lines(oracle);
    for (std::string kind; lines >> kind;) {
        if (kind == "density") {
            // The size is tested before the next number is read, so the loop stops after three
            // values without taking anything from what follows.
            for (double d; densities.size() < 3 && lines >> d;) densities.push_back(d);
            continue;
        }
        // Each other line is a class word, two node numbers and a value. Whatever is neither
        // "asym" nor "sole" is stored as Simmelian, so a new word in the script would need its own
        // branch here.
        int a = 0, b = 0;
        float v = 0;
        lines >> a >> b >> v;
        (kind == "asym" ? expected.asymmetric : kind == "sole" ? expected.sole : expected.simmelian).emplace(a, b, v);
    }
    // Also catches a script that failed, because its output then has no density line.
    ASSERT_EQ(densities.size(), 3u) << oracle;
    // An empty class would make its comparison below pass without testing anything, so the test
    // stops if the random links leave one of these two empty.
    ASSERT_FALSE(expected.simmelian.empty()) << "the seed gives no Simmelian link";
    ASSERT_FALSE(expected.sole.empty()) << "the seed gives no Sole Symmetric link";

    // One output network per appended network. Its id is the input's id with " Simmelian" added.
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    const Network& output = report->outputNetworks.front();
    EXPECT_EQ(output.id, "n1 Simmelian");
    // Finds a class graph by id, with the node set types left blank. It answers a reference into
    // the output network, so the graph is not copied.
    const auto classGraph = [&](const std::string& id) -> const Graph& {
        return *output.getGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), id), true);
    };
    EXPECT_EQ(smtEdges(classGraph("g - Asymmetric")), expected.asymmetric);
    EXPECT_EQ(smtEdges(classGraph("g - Sole Symmetric")), expected.sole);
    EXPECT_EQ(smtEdges(classGraph("g - Simmelian")), expected.simmelian);
    // The input graph is still there.
    EXPECT_NE(output.getGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "g"), false),
              output.graphs.end());

    // The graph-level table: Asymmetric, Sole Symmetric, Simmelian.
    const std::regex row("Density\\s+([-0-9.eE]+)\\s+([-0-9.eE]+)\\s+([-0-9.eE]+)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, row)) << text;
    // match[0] is the whole row, so the numbers start at 1. The tolerance of 0.0005 is the most
    // that rounding to three decimals can shift a value.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::stod(match[i + 1]), densities[static_cast<std::size_t>(i)], 5e-4) << i;
}

TEST_F(SimmelianReport, PartitionParagraphs)
{
    // One parameter text, the paragraph it must print and the class graphs it must create, in
    // order.
    struct Case {
        std::string parameters;
        std::string paragraph;
        std::vector<std::string> graphs;
    };
    // With no partitionsToCreate element all three classes are made. Once the element is there, a
    // class that is not named is off. The values are read loosely: 'yes' and 'TRUE' switch a class
    // on, 'no' switches it off. The paragraph lists the classes by alphabet, the graphs come as
    // Asymmetric, Sole Symmetric, Simmelian.
    const std::vector<Case> cases = {
        {"", "Partition(s) to create: Asymmetric, Simmelian, Sole Symmetric",
         {"g - Asymmetric", "g - Sole Symmetric", "g - Simmelian"}},
        {"<partitionsToCreate simmelian='yes'/>", "Partition(s) to create: Simmelian", {"g - Simmelian"}},
        {"<partitionsToCreate asymmetric='TRUE' soleSymmetric='no'/>", "Partition(s) to create: Asymmetric",
         {"g - Asymmetric"}},
    };
    for (const Case& c : cases) {
        auto report = make(c.parameters + "<matrix id='g'/>");
        const std::string text = flatText(run(*report, {smtNetwork()}));
        // The added space closes the list: "Asymmetric" followed by a comma and further classes
        // would not match.
        EXPECT_NE(text.find(c.paragraph + " "), std::string::npos) << c.parameters << text;
        EXPECT_NE(text.find("Input network(s): g"), std::string::npos) << text;
        EXPECT_NE(text.find("Network: g "), std::string::npos) << text;
        EXPECT_NE(text.find("Produced by VELK"), std::string::npos);
        // Stops the test before element 0 is read from an empty list.
        ASSERT_EQ(report->getPartitionCaches().size(), 1u);
        std::vector<std::string> graphs;
        for (const Graph& graph : report->getPartitionCaches()[0].net().graphs) graphs.push_back(graph.id.toString());
        EXPECT_EQ(graphs, c.graphs) << c.parameters;
    }
}

TEST_F(SimmelianReport, NothingToCompute)
{
    {
        // The element is present but switches nothing on, which is not the same as leaving it out:
        // that would select all three classes.
        auto report = make("<partitionsToCreate/>");
        const std::string text = flatText(run(*report, {smtNetwork()}));
        EXPECT_NE(text.find("No partitions were selected, and so there is nothing to compute."), std::string::npos)
            << text;
        // The page ends after the message, with no section for a network and no closing line.
        EXPECT_EQ(text.find("Network: "), std::string::npos) << text;
        EXPECT_EQ(text.find("Produced by VELK"), std::string::npos) << text;
        // The network is still partitioned, into no class graph.
        EXPECT_EQ(report->getPartitionCaches().size(), 1u);
    }
    {
        auto report = make("");
        // The one graph runs from agents to knowledge, so no graph has the same node set at both
        // ends, and with no matrix named there is nothing to take by default.
        Network net = ranked_test::network("n1", {{"agent", "agent", {"a", "b"}}, {"knowledge", "knowledge", {"k"}}});
        ranked_test::addGraph(net, "agent", "knowledge", "ak", {{0, 0, 1}});
        const std::string text = flatText(run(*report, {net}));
        EXPECT_NE(text.find("The report requires there to be at least one unimodal network."), std::string::npos)
            << text;
        EXPECT_EQ(text.find("Input network(s)"), std::string::npos);
        EXPECT_EQ(text.find("Produced by VELK"), std::string::npos);
    }
}

TEST_F(SimmelianReport, NonSquareGraphFails)
{
    // Naming the graph in the parameters gets past the default choice of unimodal graphs, so the 5
    // by 2 graph reaches the partition step.
    auto report = make("<matrix id='ak'/>");
    report->open();
    CNetCache cache(catalogue, smtNetwork());
    // The failure comes out of append(), not open(), because the graph's size is first known
    // there. The text is that of the graph union, which adds a graph and its reverse and so needs
    // equal dimensions.
    EXPECT_EQ(caught([&] { report->append(cache); }), "edges_union: Graphs must have the same dimensions.");
}

TEST_F(SimmelianReport, DefaultsOfTheFirstNetworkServeTheLaterOnes)
{
    // No matrix is named, so the graph list is filled from the first network, where g is the one
    // unimodal graph.
    auto report = make("", {"text"});
    Network second = ranked_test::network("n2", {{"agent", "agent", {"a", "b"}}});
    // The graph other would qualify as a default if the list were chosen anew for n2; it must not
    // be picked up.
    ranked_test::addGraph(second, "agent", "agent", "other", {{0, 1, 1}, {1, 0, 1}});
    run(*report, {smtNetwork(), second});
    // Still the single id taken from n1, after both networks have been appended.
    EXPECT_EQ(report->getGraphIds().size(), 1u);
    // "g" is missing from n2: no per-graph cache, the output network is n2's.
    EXPECT_TRUE(report->getPartitionCaches().empty());
    EXPECT_EQ(report->getOutputNetwork().id, "n2 Simmelian");
}

// The number of ranked tables in a page.
std::size_t smtRankedTables(const std::string& html)
{
    // Counts the opening tags. The closing quote belongs to the searched text, so a table with a
    // longer class name is not counted, and each search starts one character after the last hit so
    // the loop moves on.
    std::size_t count = 0;
    for (std::size_t at = html.find("<table class='measures-ranked'"); at != std::string::npos;
         at = html.find("<table class='measures-ranked'", at + 1))
        ++count;
    return count;
}

TEST_F(SimmelianReport, NodeLevelTablesCollatedOrPerGraph)
{
    // One node-level measure keeps the count readable.
    for (auto& entry : catalogue.reports)
        if (entry.id == "simmelianTies")
            for (auto& group : entry.groups)
                if (group.id == "nodeLevel") group.measures.resize(1);
    // The catalogue was cut down before this call, and both reports are built from it, so the two
    // pages differ just in how the tables are split.
    auto collated = make("<matrix id='g'/>", {"html"});
    run(*collated, {smtNetwork()});
    // Read at once, because the second run writes to the same file name.
    const std::string one = readFile(out("st.html"));
    // The first report goes before make() replaces the loader it points to.
    collated.reset();
    // The rankedEntities element is what switches from one shared table to a table per class
    // graph.
    auto separate = make("<matrix id='g'/><rankedEntities/>", {"html"});
    run(*separate, {smtNetwork()});
    const std::string three = readFile(out("st.html"));
    // The graph-level table, then one node-level table over the three class
    // graphs, or one per class graph.
    EXPECT_EQ(smtRankedTables(three) - smtRankedTables(one), 2u) << one << "\n-----\n" << three;
    // At least the graph-level table and the shared node-level table.
    EXPECT_GE(smtRankedTables(one), 2u) << one;
    EXPECT_NE(one.find("Centrality, Total Degree"), std::string::npos) << one;
}

TEST_F(SimmelianReport, AMeasureThatCannotBeComputedLeavesAnEmptyCell)
{
    // Only edge count is requested: density and weak components stay empty.
    auto report = make("<matrix id='g'/>", {"html"}, "<measures><measure id='edgeCount'/></measures>");
    run(*report, {smtNetwork()});
    ranked_test::Html reader;
    reader.target << readFile(out("st.html"));
    const auto rows = reader.rows();
    // These flags record that the rows were really met. Without the checks after the loop, a page
    // lacking both rows would pass.
    bool edges = false;
    bool density = false;
    for (const auto& row : rows) {
        // A row of interest has four cells: the measure's name and one value each for Asymmetric,
        // Sole Symmetric and Simmelian. Rows of other tables are passed over.
        if (row.size() != 4) continue;
        if (row[0] == "Count, Edge") {
            edges = true;
            // Asymmetric e -> a; Sole Symmetric c, d; Simmelian the triangle.
            EXPECT_FALSE(row[1].empty());
            EXPECT_FALSE(row[3].empty());
        }
        if (row[0] == "Density") {
            density = true;
            // The row stays in the table with its name and three empty cells; it is neither
            // dropped nor filled with zeros.
            EXPECT_EQ(row, (std::vector<std::string>{"Density", "", "", ""}));
        }
    }
    EXPECT_TRUE(edges);
    EXPECT_TRUE(density);
}

}  // namespace
