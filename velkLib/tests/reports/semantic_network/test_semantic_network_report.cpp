// The semantic-network comparison report's computations: thresholds and
// central networks, the link-level networks, the concept and link
// differences, unique concepts, the summary measures (checked against
// NetworkX and python-igraph at test time), the parameters and the
// progress; also the single and comparison documents with their files.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/streams/out_csv_stream.h"
#include "semantic_network_test_support.h"
#include "velk/measures/measure.h"

using namespace semantic_network_test;
using report_test::caught;
using report_test::makeNetwork;

namespace {

using SnView = CReportSemanticNetwork::View;

// Gathers the concept ids as a sorted set, so order and repeated ids don't show in a comparison. A
// view without a concept nodeset gives the empty set, which lets a test compare it with {}
// directly.
std::set<std::string> snConcepts(const SnView& view)
{
    std::set<std::string> names;
    const auto concepts = view.getConcepts();
    if (concepts != view.nodeSets.end())
        for (const auto& id : concepts->nodeIds) names.insert(std::string(id));
    return names;
}

// "a>b" for each stored link of the semantic graph.
std::set<std::string> snLinks(const SnView& view)
{
    // Filled with names and not indexes, so two views that list their concepts in different orders
    // can still be compared.
    std::set<std::string> links;
    const auto concepts = view.getConcepts();
    const auto graph = view.getSemanticNetwork();
    // Both parts are needed: the graph holds only row and column indexes, and the names come from
    // the concept nodeset. If either is missing the result is empty.
    if (concepts == view.nodeSets.end() || graph == view.graphs.end()) return links;
    // Walks the stored edges of each row without looking at their values, so an edge stored with
    // value 0 would be listed too.
    for (int r = 0; r < graph->rows(); ++r)
        for (auto it = graph->edgesBegin(r); it != graph->edgesEnd(r); ++it)
            links.insert(std::string(concepts->nodeIds[r]) + ">" +
                         std::string(concepts->nodeIds[it.alter()]));
    return links;
}

// Four texts: a in all four, b in three, c in two, d in one; the union's
// links a>b 3, a>c 2, c>d 1.
std::vector<Network> snFourTexts()
{
    // The counts fall by one from concept to concept (a 4, b 3, c 2, d 1), so with these four
    // inputs the thresholds 1, 2, 3 and 4 each give a different central network.
    return {snNetwork("n1", {"a", "b", "c", "d"}, {{"a", "b"}, {"a", "c"}, {"c", "d"}}),
            snNetwork("n2", {"a", "b", "c"}, {{"a", "b"}, {"a", "c"}}),
            snNetwork("n3", {"a", "b"}, {{"a", "b"}}), snNetwork("n4", {"a"}, {})};
}

// A report that is never opened, for the computations that only read the
// number of inputs and the totals.
class SemanticNetworkParts : public report_test::ReportFixture {
protected:
    // The constructor takes *script, so the entry has to be parsed before the report is built. The
    // formats element is empty and open() is not called here; the tests call single computations
    // on the report.
    void SetUp() override
    {
        ReportFixture::SetUp();
        parseScript("<report id='semanticNetwork' filename='" + out("sn") + "'><formats/></report>");
        report = std::make_unique<CReportSemanticNetwork>(catalogue, *script);
    }
    // The number of entries in networkFrequencies serves as the number of inputs N in the
    // threshold; the entries themselves stay empty. With setInputs(3), a percentage of 100 gives t
    // = 3.
    void setInputs(int count) { report->networkFrequencies.assign(static_cast<std::size_t>(count), {}); }

    // Built anew by SetUp for each test. The tests write its networkFrequencies and
    // totalFrequencies directly, in place of a run that would fill them.
    std::unique_ptr<CReportSemanticNetwork> report;
};

}  // namespace

// The threshold is N X / 100 rounded up, never capped at N and never raised to 0. The cases put
// values just around a step and outside 0 to 100.
TEST(SemanticNetworkThreshold, SmallestShareOfTheInputs)
{
    // One row holds the number of inputs, the percentage and the threshold expected from them.
    struct Case {
        int networks;
        int percent;
        int threshold;
    };
    // Hand-worked: the smallest t with 100 t >= N X.
    const Case cases[] = {{3, 66, 2}, {3, 67, 3},  {4, 50, 2},   {4, 100, 4}, {4, 150, 6},
                          {4, 0, 0},  {4, -10, 0}, {3, -50, -1}, {0, 50, 0},  {7, 1, 1}};
    // Worked through: 3 inputs at 66% need 100 t >= 198, so t = 2, while 67% needs 201 and gives
    // 3. Below zero it still rounds upwards: 3 at -50% needs 100 t >= -150, so t = -1, and 4 at
    // -10% needs -40, so t = 0. At 150%, 4 inputs give 6, which no concept can reach.
    for (const Case& c : cases)
        EXPECT_EQ(CReportSemanticNetwork::threshold(c.networks, c.percent), c.threshold)
            << c.networks << " " << c.percent;
}

// Opens a report for each script entry without generating it, then reads the fields that open()
// has filled from the parameters.
TEST_F(SemanticNetworkReport, ParametersOfTheEntry)
{
    struct Case {
        std::string parameters;
        bool hamming;
        // A set, so the percentages come out ascending and without repeats: 50, 50, 25 in the
        // script become {25, 50}.
        std::set<int> graphs;
        bool returned;
    };
    // The presence of computeHammingDistances is what switches it on, so even the text "false"
    // gives true. A value that is not a number, such as "many", is read as percentage 0 and not
    // refused. An empty centralGraphs element gives no percentages.
    const Case cases[] = {
        {"", false, {}, false},
        {"<computeHammingDistances/>", true, {}, false},
        {"<computeHammingDistances>false</computeHammingDistances>", true, {}, false},
        {"<centralGraphs><centralGraph value='50'/><centralGraph value='50'/><centralGraph value='25'/>"
         "</centralGraphs>",
         false,
         {25, 50},
         false},
        {"<centralGraphs returnGraphs='true'><centralGraph value='many'/></centralGraphs>", false, {0}, true},
        {"<centralGraphs/>", false, {}, false},
    };
    for (const Case& c : cases) {
        // No networks are handed over, because this test stops after open().
        prepare({}, c.parameters, {"text"});
        auto report = makeReport(manager);
        report->open();
        EXPECT_EQ(report->computeHammingDistances, c.hamming) << c.parameters;
        EXPECT_EQ(report->centralGraphs, c.graphs) << c.parameters;
        EXPECT_EQ(report->returnGraphs, c.returned) << c.parameters;
        // All rounds share one manager, so it is emptied before the next prepare.
        manager.clear();
    }
    {
        // The communicative-power parameter is read as well.
        prepare({}, "<tailMethod method='percentile' value='10'/>", {"text"});
        auto tails = makeReport(manager);
        tails->open();
        EXPECT_EQ(tails->tailMethod, CReportCommunicativePower::PERCENTILE);
        EXPECT_EQ(tails->tailValue, 10u);
        manager.clear();
    }
    // An absent value attribute is treated differently from an unreadable one: here open() throws,
    // and the message names both the element and the attribute.
    prepare({}, "<centralGraphs><centralGraph/></centralGraphs>", {"text"});
    auto report = makeReport(manager);
    EXPECT_EQ(caught([&] { report->open(); }), "<centralGraph> has no attribute: value");
}

// Runs the whole report over the four texts and follows the thresholds through the central
// networks, their summaries, the networks returned to the caller and the differences kept per
// input.
TEST_F(SemanticNetworkReport, CentralNetworksAtEachPercentage)
{
    // The seven percentages are out of order and hold 50 twice, so the six results expected below
    // also show the sorting and the removal of the repeat.
    prepare(snFourTexts(),
            "<centralGraphs returnGraphs='true'><centralGraph value='150'/><centralGraph value='50'/>"
            "<centralGraph value='100'/><centralGraph value='75'/><centralGraph value='0'/>"
            "<centralGraph value='-10'/><centralGraph value='50'/></centralGraphs>",
            {"text"});
    auto report = run();
    // What is left of the union at one percentage, as names and as "a>b" links.
    struct Expected {
        int percent;
        std::set<std::string> concepts;
        std::set<std::string> links;
    };
    // Four inputs: t(50) = 2, t(75) = 3, t(100) = 4, t(150) = 6; 0 and -10
    // keep the whole union.
    const Expected expected[] = {
        {-10, {"a", "b", "c", "d"}, {"a>b", "a>c", "c>d"}},
        {0, {"a", "b", "c", "d"}, {"a>b", "a>c", "c>d"}},
        {50, {"a", "b", "c"}, {"a>b", "a>c"}},
        {75, {"a", "b"}, {"a>b"}},
        {100, {"a"}, {}},
        {150, {}, {}},
    };
    // These sizes are asserted because the loop below indexes the summaries by position and must
    // not run past their end.
    ASSERT_EQ(report->centralNetworks.size(), std::size(expected));
    ASSERT_EQ(report->centralNetworkSummaries.size(), std::size(expected));
    // Walks the summaries in step with the expected rows, which works only while those rows are
    // listed by ascending percentage.
    std::size_t k = 0;
    for (const Expected& e : expected) {
        // At 50% t is 2, so a (4), b (3) and c (2) stay and d (1) goes; a>b (3) and a>c (2) stay
        // and c>d (1) goes. At 100% t is 4: a stays alone, since a>b reaches just 3.
        const SnView& central = report->centralNetworks.at(e.percent);
        EXPECT_EQ(snConcepts(central), e.concepts) << e.percent;
        EXPECT_EQ(snLinks(central), e.links) << e.percent;
        // A central network holds concepts and has no text nodeset.
        EXPECT_TRUE(central.getTexts() == central.nodeSets.end()) << e.percent;
        const std::string id = "Central Network (Node Level) " + std::to_string(e.percent) + "%";
        EXPECT_EQ(central.id, id);
        // Summarised in ascending order; a central network left without
        // concepts has an empty record.
        EXPECT_EQ(report->centralNetworkSummaries[k].name, e.concepts.empty() ? "" : id);
        // For 150% the concept set is empty, so this expects the count 0 together with the empty
        // name.
        EXPECT_EQ(report->centralNetworkSummaries[k].numberOfConcepts, static_cast<int>(e.concepts.size()));
        ++k;
    }
    // Every node-level central network goes back to the caller.
    EXPECT_EQ(report->outputNetworks.size(), std::size(expected));

    // Per input: d alone occurs in one text; at 50% n1 has d beyond the
    // central network and its link c>d; n4's a is covered.
    ASSERT_EQ(report->networkSummaries.size(), 4u);
    // The summaries follow the order of the inputs, so index 0 is n1, the one text that contains
    // d.
    const auto& n1 = report->networkSummaries[0];
    EXPECT_EQ(n1.name, "n1");
    EXPECT_EQ(n1.uniqueNodes, (std::set<std::string>{"d"}));
    EXPECT_TRUE(report->networkSummaries[1].uniqueNodes.empty());
    EXPECT_EQ(n1.differenceNodesNodeLevel.at(50), (std::set<std::string>{"d"}));
    EXPECT_EQ(n1.differenceNodesLinkLevel.at(50), (std::set<std::string>{"d"}));
    // The differences are kept per percentage. Each link is a pair of indexes into the concepts
    // list of the same record, so the two have to be read together.
    const auto& missing = n1.differenceLinks.at(50);
    ASSERT_EQ(missing.links.size(), 1u);
    EXPECT_EQ(missing.concepts[missing.links[0].first] + ">" + missing.concepts[missing.links[0].second],
              "c>d");
    // n4 consists of a alone, and a is in the 50% network, so nothing of n4 lies beyond it.
    EXPECT_TRUE(report->networkSummaries[3].differenceNodesNodeLevel.at(50).empty());
    // The whole union is at distance 0 from the central network at 0%.
    EXPECT_FLOAT_EQ(report->unionSummary.hammingToCentral.at(0), 0.f);
    // At 50% the union still has d and c>d, which the central network lacks, so the distance must
    // rise above 0.
    EXPECT_GT(report->unionSummary.hammingToCentral.at(50), 0.f);
}

// Calls the node-level step directly on a hand-made union, so that link values with a fraction and
// totals in a foreign order can be given to it.
TEST_F(SemanticNetworkParts, UnionLinkValuesAreTruncatedAndTotalsMatchedByIdentifier)
{
    // With three inputs, 100% means t = 3 and 60% means t = 2.
    setInputs(3);
    CReportSemanticNetwork::UnionView unionView;
    CNodeSet& concepts = *unionView.getConcepts();
    unionView.appendNodes(unionView.getConcepts(), 3);
    // Names the three nodes x, y and z, so index 0 is x, 1 is y and 2 is z in the edges set below.
    for (int i = 0; i < 3; ++i) concepts.setNodeId(i, std::string(1, static_cast<char>('x' + i)));
    auto graph = unionView.getSemanticNetwork();
    // Cut to a whole number this counts as 2, where rounding would make it 3 and let it pass t =
    // 3. The two links at exactly 3.0 are the ones that just pass.
    graph->setEdge(0, 1, 2.9f);
    graph->setEdge(0, 2, 3.0f);
    graph->setEdge(2, 0, 3.0f);
    // Totals in another order than the concepts, and none for y: with
    // source analysis the rows follow the sources.
    report->totalFrequencies.frequencies = {{"Z", 3, 9}, {"x", 3, 5}};
    SnView central;
    report->createNodeLevelCentralNetwork(unionView, 100, central);
    // The total for "Z" is found for the concept z although the case differs, and the result keeps
    // the union's own spelling. y has no total and is left out.
    EXPECT_EQ(snConcepts(central), (std::set<std::string>{"x", "z"}));
    // x>y is gone with y; 2.9 below t = 3 would be dropped on its own too.
    EXPECT_EQ(snLinks(central), (std::set<std::string>{"x>z", "z>x"}));

    // Now y has a total of 3 and passes as a concept, so the link test acts alone. The first
    // number is the one held against t: y and z stay at t = 3 although their second number is 1.
    report->totalFrequencies.frequencies = {{"x", 3, 5}, {"y", 3, 1}, {"z", 3, 1}};
    report->createNodeLevelCentralNetwork(unionView, 100, central);
    EXPECT_EQ(snConcepts(central), (std::set<std::string>{"x", "y", "z"}));
    // Both ends of x>y are present here, so its absence comes from 2.9 being cut to 2.
    EXPECT_EQ(snLinks(central), (std::set<std::string>{"x>z", "z>x"}));
    // 3 inputs at 60% need 100 t >= 180, which gives t = 2. The cut value 2 of x>y now reaches it,
    // and the link appears.
    report->createNodeLevelCentralNetwork(unionView, 60, central);  // t = 2
    EXPECT_EQ(snLinks(central), (std::set<std::string>{"x>y", "x>z", "z>x"}));
}

// Derives the link-level network from a node-level one and follows what happens to the concepts
// without links at t = 1, 0 and 2.
TEST_F(SemanticNetworkParts, LinkLevelNetworkDropsIsolatesWithoutIsolateFrequency)
{
    setInputs(2);
    // The one link joins a and b, which leaves c and d as isolates.
    SnView central(snNetwork("c", {"a", "b", "c", "d"}, {{"a", "b"}}));
    SnView linkLevel;
    report->createLinkLevelCentralNetworkFromNodeLevel(central, 50, linkLevel);  // t = 1
    EXPECT_EQ(snConcepts(linkLevel), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(snLinks(linkLevel), (std::set<std::string>{"a>b"}));
    report->createLinkLevelCentralNetworkFromNodeLevel(central, 0, linkLevel);  // t = 0
    // At t = 0 an isolate needs no frequency to pass, so all four concepts remain.
    EXPECT_EQ(snConcepts(linkLevel), snConcepts(central));
    // The views write "frequency_isolate"; only "isolateFrequency" keeps an
    // isolate at t >= 1.
    auto concepts = central.getConcepts();
    // Node 2 is c. Its value 2.0 just reaches the t = 2 of the next call, while d gets no such
    // attribute.
    concepts->addNodeAttribute(2, CAttribute("isolateFrequency", AttributeType::NUMBER, true, CData(2.0)));
    report->createLinkLevelCentralNetworkFromNodeLevel(central, 100, linkLevel);  // t = 2
    // a and b stay through their link, c through its isolateFrequency, and d has neither and goes.
    EXPECT_EQ(snConcepts(linkLevel), (std::set<std::string>{"a", "b", "c"}));
}

// Despite the function's name the result is one-sided: it lists what the first view has and the
// second lacks. kiwi, found only in the second, is not reported.
TEST(SemanticNetworkDifferences, ConceptsOfTheViewBeyondTheOther)
{
    const SnView view(snNetwork("v", {"Apple", "pear", "fig"}, {}));
    const SnView central(snNetwork("c", {"apple", "kiwi", "FIG"}, {}));
    // Starts with an old entry to show that the call replaces the contents of the set and does not
    // add to them.
    std::set<std::string> out{"stale"};
    CReportSemanticNetwork::computeSymmetricDifference(view, central, out);
    // Apple and fig are matched to apple and FIG without regard to case, so pear alone remains.
    EXPECT_EQ(out, (std::set<std::string>{"pear"}));
}

// Compares links by the names of their ends, with direction, and takes a link stored as 0 as
// absent. Like the concept difference, it looks from the first view to the second.
TEST(SemanticNetworkDifferences, LinksOfTheViewBeyondTheOther)
{
    // The view has three links, and each of them meets a different situation in the other network.
    Network input = snNetwork("v", {"x", "y", "z"}, {{"x", "y"}, {"y", "z"}, {"x", "z"}});
    input.getGraph(snSemanticId(), true)->setEdge(2, 2, 1.0f);  // a self-loop
    const SnView view(input);
    // The concepts stand in the opposite order here, so a comparison by index in place of name
    // would pair the wrong nodes.
    Network other = snNetwork("c", {"Z", "y", "x"}, {{"y", "x"}, {"y", "Z"}});
    // In this network row 2 is x and column 0 is Z, so the edge is x>Z.
    other.getGraph(snSemanticId(), true)->setEdge(2, 0, 0.0f);  // x>z stored as 0
    const SnView central(other);
    CReportSemanticNetwork::LinkData data;
    CReportSemanticNetwork::computeSymmetricDifferenceForLinks(view, central, data);
    // The concept list holds the view's ids in the view's own order; the link pairs below index
    // into it.
    EXPECT_EQ(data.concepts, (std::vector<std::string>{"x", "y", "z"}));
    std::set<std::string> listed;
    for (const auto& link : data.links)
        listed.insert(data.concepts[link.first] + ">" + data.concepts[link.second]);
    // x>y has only its reverse there, x>z only a stored zero; y>z is there
    // (case ignored) and the self-loop is never listed.
    EXPECT_EQ(listed, (std::set<std::string>{"x>y", "x>z"}));
}

// Summarising a view without nodesets must not fail. It leaves the record with its empty name and
// zero figures.
TEST_F(SemanticNetworkParts, NetworkWithoutNodeSetsGivesAnEmptyRecord)
{
    Network empty;
    // The network does have an id, so the empty name expected below shows that the record was not
    // filled in at all.
    empty.id = "nothing";
    const SnView view(empty);
    CReportSemanticNetwork::SummaryMeasures record;
    report->computeSummaryMeasures(view, record);
    EXPECT_EQ(record.name, "");
    EXPECT_EQ(record.numberOfConcepts, 0);
    EXPECT_EQ(record.numberOfLinks, 0);
    EXPECT_EQ(record.density, 0.f);
    EXPECT_EQ(record.betweennessStats.count, 0.0);
    EXPECT_TRUE(record.uniqueNodes.empty());
}

// Computes the same figures twice, by the report in one run and by the Python libraries from a
// text form of the same graphs, and compares them record by record.
TEST_F(SemanticNetworkReport, SummaryMeasuresAgainstNetworkxAndIgraph)
{
    // One graph, given by its id, its concepts and its directed links.
    struct Input {
        std::string id;
        std::vector<std::string> concepts;
        SnLinks links;
    };
    // Directed, without self-loops; an isolate, two components, a cycle.
    const std::vector<Input> inputs = {
        {"g1",
         {"a", "b", "c", "d", "e", "f", "g"},
         {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"c", "d"}, {"e", "f"}}},
        {"g2",
         {"a", "b", "c", "d", "e"},
         {{"a", "b"}, {"a", "c"}, {"b", "d"}, {"d", "e"}, {"e", "b"}, {"c", "e"}}},
        {"g3", {"x", "y", "a"}, {{"x", "y"}, {"y", "x"}, {"a", "x"}}},
    };
    // The networks for the report and the texts for Python are filled in the same loop, so
    // position i means the same graph in both.
    std::vector<Network> networks;
    std::vector<std::string> arguments;
    for (const Input& input : inputs) {
        networks.push_back(snNetwork(input.id, input.concepts, input.links));
        // Writes a graph as one argument, for example "x,y,a|x>y;y>x;a>x;" for g3. Listing the
        // concepts apart from the links keeps an isolate such as g in g1. The script skips the
        // empty piece after the last semicolon.
        std::string spec;
        for (const std::string& c : input.concepts) spec += (spec.empty() ? "" : ",") + c;
        spec += "|";
        for (const auto& l : input.links) spec += l.first + ">" + l.second + ";";
        arguments.push_back(spec);
    }
    prepare(networks, "", {"text"});
    auto report = run();
    // Records and printed lines are paired purely by order, so their number has to agree before
    // the loop starts.
    ASSERT_EQ(report->networkSummaries.size(), inputs.size());

    // The clustering coefficient of the graph measures: per node the stored
    // links among its in- and out-neighbours over k (k - 1), averaged over
    // every node.
    const std::string values = test_support::runPython(
        "import sys, networkx as nx, igraph as ig, numpy as np\n"
        "for spec in sys.argv[1:]:\n"
        "    nodes, links = spec.split('|')\n"
        "    g = nx.DiGraph()\n"
        "    g.add_nodes_from(nodes.split(','))\n"
        "    g.add_edges_from(tuple(l.split('>')) for l in links.split(';') if l)\n"
        "    h = ig.Graph.from_networkx(g)\n"
        "    cc = []\n"
        "    for v in g.nodes:\n"
        "        n = (set(g.predecessors(v)) | set(g.successors(v))) - {v}\n"
        "        k = len(n)\n"
        "        e = sum(1 for u in n for w in n if u != w and g.has_edge(u, w))\n"
        "        cc.append(e / (k * (k - 1)) if k > 1 else 0.0)\n"
        "    bc = np.array(list(nx.betweenness_centrality(g, normalized=False).values()))\n"
        "    dg = np.array([d for _, d in g.degree()], dtype=float)\n"
        "    iso = sum(1 for v in g.nodes if g.degree(v) == 0)\n"
        "    print(g.number_of_nodes(), g.number_of_edges(), iso, nx.density(g),\n"
        "          h.diameter(directed=True, unconn=True, weights=None), np.mean(cc),\n"
        "          bc.mean(), bc.std(), dg.mean(), dg.std())\n",
        arguments);
    // One line of ten figures per graph, read in the order in which the script prints them.
    std::istringstream lines(values);
    for (const CReportSemanticNetwork::SummaryMeasures& record : report->networkSummaries) {
        int concepts = 0;
        int links = 0;
        int isolates = 0;
        double density = 0;
        double diameter = 0;
        double clustering = 0;
        double betweennessMean = 0;
        double betweennessStd = 0;
        double degreeMean = 0;
        double degreeStd = 0;
        // Stops at a short or unreadable line and shows the whole Python output, since the figures
        // after it would no longer belong to their records.
        ASSERT_TRUE(lines >> concepts >> links >> isolates >> density >> diameter >> clustering >>
                    betweennessMean >> betweennessStd >> degreeMean >> degreeStd)
            << values;
        EXPECT_EQ(record.numberOfConcepts, concepts) << record.name;
        EXPECT_EQ(record.numberOfLinks, links) << record.name;
        EXPECT_EQ(record.numberOfIsolates, isolates) << record.name;
        // Density for directed graphs without loops is links over n (n - 1); g1 has 5 links among
        // 7 concepts, which gives 5 / 42.
        EXPECT_NEAR(record.density, density, 1e-6) << record.name;
        // Pairs with no path between them are left out (unconn=True), so g1 has a diameter
        // although it falls into several parts: a>b>c>d gives 3.
        EXPECT_NEAR(record.diameter, diameter, 1e-6) << record.name;
        // In g1, a and b have 1 link among 2 neighbours, 1/2 each, and c has 1 among 3, which is
        // 1/6. The other four count as 0, so the mean over 7 is 1/6.
        EXPECT_NEAR(record.clusteringCoefficient, clustering, 1e-6) << record.name;
        // The betweenness is not normalised: it counts shortest paths through a node. In g1 that
        // is 1 for a, 2 for b and 3 for c, a mean of 6/7.
        EXPECT_NEAR(record.betweennessStats.mean, betweennessMean, 1e-5) << record.name;
        // numpy's std divides by the number of values, so the report's deviation must be that of a
        // whole population and not the sample form with n - 1.
        EXPECT_NEAR(record.betweennessStats.stdDev, betweennessStd, 1e-5) << record.name;
        // The degree is links in plus links out. In g3, x has 3, y has 2 and a has 1, so the mean
        // is 2.
        EXPECT_NEAR(record.degreeStats.mean, degreeMean, 1e-5) << record.name;
        EXPECT_NEAR(record.degreeStats.stdDev, degreeStd, 1e-5) << record.name;
        // Concepts with betweenness 0 count as well, so the count equals the number of concepts.
        EXPECT_EQ(record.betweennessStats.count, concepts);
    }
}

// Listens to the progress of the statistics step during a normal run over three networks.
TEST_F(SemanticNetworkReport, ProgressOverThreeInputs)
{
    prepare({snNetwork("n1", {"a"}, {}), snNetwork("n2", {"a"}, {}), snNetwork("n3", {"b"}, {})}, "",
            {"text"});
    SnProgress progress("Computing network statistics...");
    run(manager, &progress);
    // The step is 100 / 3 cut to 33 and then added up, so three inputs end at 99 and not at 100.
    EXPECT_EQ(progress.values, (std::vector<int>{33, 66, 99}));
}

// Generates from the networks the loader keeps, in place of the usual run, and checks that the
// report leaves both the networks and their cached measures as they were.
TEST_F(SemanticNetworkReport, SmallScaleRoadLeavesTheKeptNetworks)
{
    prepare(snFourTexts(),
            "<centralGraphs><centralGraph value='50'/></centralGraphs><computeHammingDistances/>", {"text"});
    loader->load();
    const MeasureKey key("density", snSemanticId());
    // Plants a measure in the cache of the second network. Its presence afterwards shows that the
    // report did not clear the cache.
    loader->netCaches[1].cache(key, MeasureValue(std::vector<float>(), 0.5f));
    std::vector<std::string> before;
    // Records the id and the size of the first nodeset of each network, enough to notice a network
    // that was renamed, replaced or cut down.
    for (const CNetCache& cache : loader->netCaches)
        before.push_back(cache.net().id + ":" + std::to_string(cache.net().nodeSets.front().nodeIds.size()));

    auto report = makeReport(manager);
    {
        // As the driver shares its kept networks with the reports.
        const CVelkScriptLoader::ReportShare share(loader.get());
        // The share object has to live for the whole call, which is why both stand in a block of
        // their own.
        report->generate(loader->netCaches);
    }
    manager.clear();
    std::vector<std::string> after;
    for (const CNetCache& cache : loader->netCaches)
        after.push_back(cache.net().id + ":" + std::to_string(cache.net().nodeSets.front().nodeIds.size()));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(loader->netCaches[1].isCachedMeasure(key));
    ASSERT_EQ(report->networkSummaries.size(), 4u);
    // The fourth summary is the fourth input, so the order of the loader's networks carries over
    // to the report.
    EXPECT_EQ(report->networkSummaries[3].name, "n4");
    EXPECT_TRUE(text("sn.txt").find("Central Network Statistics") != std::string::npos);
    // One communicative-power bundle per input; the union's concept
    // analysis fills its child page.
    ASSERT_EQ(report->networkMeasures.size(), 4u);
    EXPECT_EQ(report->networkMeasures[3].name, "n4");
    const std::string analysis = text("sn_-communicative-power-analysis.txt");
    EXPECT_NE(analysis.find("Communicative Power Analysis"), std::string::npos) << analysis;
    EXPECT_NE(analysis.find("Concepts are classified according to whether they have high and low values"),
              std::string::npos)
        << analysis;
}

// ---------------------------------------------------------------- single and comparison forms

TEST_F(SemanticNetworkReport, SingleFormShowsTheUnionAndSavesNothing)
{
    // A single input selects the single form. The central graph percentage and the dynetml format
    // are set on purpose: they would lead to saved files in a comparison, and here they must not.
    prepare({snNetwork("n1", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}})},
            "<centralGraphs><centralGraph value='50'/></centralGraphs>", {"html", "text", "dynetml"});
    auto report = run();
    // The figures in the document are those of the union, which for one input has the same three
    // concepts and two links.
    EXPECT_EQ(report->unionSummary.name, "Union");
    const std::string document = text("sn.txt");
    EXPECT_NE(
        document.find("All nodes in the meta-network are combined into a single nodeset called Concepts"),
        std::string::npos);
    EXPECT_NE(document.find("These are summary statistics for the input text."), std::string::npos);
    EXPECT_NE(document.find("Number of concepts 3"), std::string::npos) << document;
    EXPECT_NE(document.find("Number of isolated concepts 0"), std::string::npos);
    EXPECT_NE(document.find("Number of links 2"), std::string::npos);
    // The concept analysis of the one input follows the statistics.
    EXPECT_GT(document.find("Communicative Power Analysis"), document.find("Number of links 2"));
    EXPECT_NE(document.find("Concepts are classified according to"), std::string::npos) << document;
    EXPECT_FALSE(exists("sn_summary_statistics.csv"));
    EXPECT_FALSE(exists("sn_central_network_50.xml"));
}

// With identical inputs, union and intersection equal the inputs, so the expected figures can be
// read off one network. The test covers the document, the saved networks, the comparison table and
// the statistics file.
TEST_F(SemanticNetworkReport, ComparisonOfTwoIdenticalInputs)
{
    // c is an isolate in both: the intersection has 3 concepts, 1 isolated.
    prepare({snNetwork("n1", {"a", "b", "c"}, {{"a", "b"}}), snNetwork("n2", {"a", "b", "c"}, {{"a", "b"}})},
            "<centralGraphs><centralGraph value='50'/><centralGraph value='25'/></centralGraphs>",
            {"text", "html", "dynetml"});
    auto report = run();
    const std::string document = text("sn.txt");
    EXPECT_NE(document.find("This is a comparison of two semantic networks. All nodes"), std::string::npos);
    EXPECT_NE(document.find("Symmetric difference"), std::string::npos);
    EXPECT_NE(document.find("Measures of Association"), std::string::npos);
    // The concept analysis of the two inputs comes before the saved files.
    const auto analysis = document.find("Communicative Power Analysis");
    // Asserted first because npos is the largest position and would satisfy the "comes after"
    // check below by itself.
    ASSERT_NE(analysis, std::string::npos) << document;
    EXPECT_GT(analysis, document.find("Measures of Association"));
    EXPECT_LT(analysis, document.find("Saved output networks"));
    // Saved in ascending order, each once although two documents were written.
    const std::string first =
        "The central network with threshold 25 saved to:" + out("sn_central_network_25.xml");
    const std::string second =
        "The central network with threshold 50 saved to:" + out("sn_central_network_50.xml");
    ASSERT_NE(document.find(first), std::string::npos) << document;
    EXPECT_LT(document.find(first), document.find(second));
    EXPECT_NE(text("sn.html").find(second), std::string::npos);
    // For two inputs both 25% and 50% give t = 1, so each saved network, read back here, holds all
    // three concepts, the isolate c among them.
    for (const int percent : {25, 50}) {
        Network saved;
        saved.load(out("sn_central_network_" + std::to_string(percent) + ".xml"), kvr::DYNETML);
        EXPECT_EQ(saved.id, "Central Network (Node Level) " + std::to_string(percent) + "%");
        EXPECT_EQ(saved.getNodeSet(snConceptId(), true)->nodeIds.size(), 3u);
    }
    EXPECT_TRUE(manager.getWriteFailures().empty());

    // The comparison table (its labels are wider than the text document's
    // columns, so it is read from a CSV stream).
    std::ostringstream written;
    velk::utils::OutCsvStream csv(written);
    // The report keeps its results after the run, so the table can be printed once more into
    // another stream.
    report->printComparisonAnalysis(csv);
    const auto table = snCsvCells(written.str());
    for (const char* row : {"n1", "n2", "Union network", "Intersection network"}) {
        const auto cells = snRow(table, row);
        // A row is the label and nine values. The first value is the number of concepts and the
        // second the number of isolated ones.
        ASSERT_EQ(cells.size(), 10u) << row << "\n" << written.str();
        EXPECT_EQ(cells[1], "3") << row;
        EXPECT_EQ(cells[2], "1") << row;
    }
    EXPECT_EQ(snRow(table, "Content Consensus"),
              (std::vector<std::string>{"Content Consensus", "percent of links that differ", "0%"}));
    EXPECT_EQ(snRow(table, "Structural Consensus"),
              (std::vector<std::string>{"Structural Consensus",
                                        "percent of links that differ in the intersection", "0%"}));
    // a>b is the one shared link and touches a and b. c is shared too, but has no link and is not
    // counted.
    EXPECT_EQ(snRow(table, "Shared concepts given shared links"),
              (std::vector<std::string>{"Shared concepts given shared links",
                                        "number of concepts in the set of shared links", "2"}));

    const auto rows = csvRows("sn_summary_statistics.csv");
    // One header row and one row per input; the union and the intersection do not appear in this
    // file.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"", "hamming distance to central network 25",
                                        "hamming distance to central network 50", "number of concepts",
                                        "number of isolated concepts", "number of links", "density",
                                        "diameter", "clustering coefficient"}));
    EXPECT_EQ(rows[1][0], "n1");
    EXPECT_EQ(rows[2][0], "n2");
    // The hamming columns come before the measures, one per percentage. With two percentages the
    // number of concepts therefore stands in column 3.
    EXPECT_EQ(rows[2][3], "3");
    EXPECT_EQ(rows[2][4], "1");
    EXPECT_EQ(rows[2][5], "1");
}

// Two inputs with the same concepts but no common link, written as text alone, so the central
// networks have no format to be saved in.
TEST_F(SemanticNetworkReport, ComparisonWithoutDynetmlAndAllSharedConceptsIsolated)
{
    // a>b and b>a count as different links, because direction matters. The set of shared links is
    // therefore empty.
    prepare({snNetwork("n1", {"a", "b"}, {{"a", "b"}}), snNetwork("n2", {"a", "b"}, {{"b", "a"}})},
            "<centralGraphs><centralGraph value='50'/></centralGraphs>", {"text"});
    auto report = run();
    std::ostringstream written;
    velk::utils::OutCsvStream csv(written);
    report->printComparisonAnalysis(csv);
    const auto shared = snRow(snCsvCells(written.str()), "Shared concepts given shared links");
    ASSERT_EQ(shared.size(), 3u) << written.str();
    EXPECT_EQ(shared[2], "0");
    EXPECT_NE(text("sn.txt").find("Saved output networks"), std::string::npos);
    // The statistics file depends on the comparison form and not on the dynetml format, unlike the
    // central network file checked next.
    EXPECT_TRUE(exists("sn_summary_statistics.csv"));
    EXPECT_FALSE(exists("sn_central_network_50.xml"));
    const auto rows = csvRows("sn_summary_statistics.csv");
    ASSERT_FALSE(rows.empty());
    // One percentage means one hamming column: the name, that column and six measures.
    EXPECT_EQ(rows[0].size(), 8u);
}

// Checks which samples the comparison feeds into the t-test and how the results are printed. The
// expected results come from CMeansTest itself, run on samples worked by hand.
TEST_F(SemanticNetworkReport, TtestRowsOfTwoInputs)
{
    // A path a>b>c>d and a path a>b>e: five concepts in the union.
    prepare({snNetwork("n1", {"a", "b", "c", "d"}, {{"a", "b"}, {"b", "c"}, {"c", "d"}}),
             snNetwork("n2", {"a", "b", "e"}, {{"a", "b"}, {"b", "e"}})},
            "", {"text"});
    auto report = run();
    std::ostringstream written;
    velk::utils::OutCsvStream csv(written);
    report->printComparisonTests(csv);
    const auto rows = snCsvCells(written.str());

    // The samples, worked by hand: binomial counts over U = 5 trials (20
    // ordered pairs for links), then betweenness {0, 2, 2, 0} and {0, 1, 0},
    // total degrees {1, 2, 2, 1} and {1, 2, 1}.
    const auto binomial = [](int n, int k) {
        // Treats a count as k successes in n trials. 4 of 5 concepts gives p = 0.8, mean 4 and
        // variance 0.8; 3 of 20 links gives p = 0.15, mean 3 and variance 2.55.
        const double p = double(k) / n;
        return CMeansTest::Data{n, float(n * p), float(n * p * (1 - p))};
    };
    // A printed row's label and the two samples, each as number of values, mean and variance.
    struct Row {
        const char* label;
        CMeansTest::Data a;
        CMeansTest::Data b;
    };
    // The variances divide by the number of values. Betweenness {0, 2, 2, 0} has mean 1 and
    // variance 1; {0, 1, 0} has mean 1/3 and variance 1/3 - 1/9 = 2/9.
    const Row expected[] = {
        {"Number of concepts", binomial(5, 4), binomial(5, 3)},
        {"Number of links", binomial(20, 3), binomial(20, 2)},
        {"Betweenness centrality", {4, 1.0f, 1.0f}, {3, 1.0f / 3, 2.0f / 9}},
        {"Degree centrality", {4, 1.5f, 0.25f}, {3, 4.0f / 3, 2.0f / 9}},
    };
    const CMeansTest test;
    for (const Row& row : expected) {
        const CMeansTest::Result result = test.test(row.a, row.b);
        const auto cells = snRow(rows, row.label);
        // The cells are the label, whether the difference is significant, the t value and the
        // degrees of freedom.
        ASSERT_EQ(cells.size(), 4u) << row.label << "\n" << written.str();
        EXPECT_EQ(cells[1], result.significant ? "Yes" : "No") << row.label;
        EXPECT_NEAR(std::stod(cells[2]), result.tValue, 1e-3) << row.label;
        EXPECT_EQ(std::stoi(cells[3]), result.degreesOfFreedom) << row.label;
    }
}

// A statistics file that cannot be written is reported in the document and by the manager, and
// does not stop the rest of the report.
TEST_F(SemanticNetworkReport, SummaryFileThatCannotBeCreated)
{
    prepare({snNetwork("n1", {"a", "b"}, {{"a", "b"}}), snNetwork("n2", {"a", "c"}, {{"a", "c"}})},
            "<centralGraphs><centralGraph value='50'/></centralGraphs>", {"text", "dynetml"});
    // A directory that already has the file's name makes opening the file for writing fail.
    report_test::fs::create_directories(out("sn_summary_statistics.csv"));
    run();
    const std::string document = text("sn.txt");
    EXPECT_NE(document.find("Could not save statistics to: " + out("sn_summary_statistics.csv") +
                            " The following error occured: "),
              std::string::npos)
        << document;
    // The central network is saved all the same, so one failed file does not hold back the other.
    EXPECT_TRUE(exists("sn_central_network_50.xml"));
    ASSERT_EQ(manager.getWriteFailures().size(), 1u);
    EXPECT_NE(manager.getWriteFailures()[0].find(out("sn_summary_statistics.csv")), std::string::npos);
}

// The form follows the number of sources, while the tests need two input records. This case has
// two sources in one network, so the two conditions part.
TEST_F(SemanticNetworkReport, TwoSourcesOfOneInputGiveTheComparisonFormWithoutTests)
{
    // One input network with two listed source texts: the comparison form
    // has a single input record, so the t-test section has no row.
    Network network = snNetwork("n1", {"a", "b"}, {{"a", "b"}});
    const kvr::NodeSetID texts(kvr::NodeSetType("knowledge"), "Text");
    CNodeSet sources(texts, 2);
    sources.setNodeId(0, "s1");
    sources.setNodeId(1, "s2");
    network.addNodeSet(sources);
    // Links concepts to source texts: a occurs twice in s1, and b once in s2.
    auto byText = network.addGraph(kvr::GraphID(snConceptId(), texts, "Concept x Text"));
    byText->setEdge(0, 0, 2.0f);
    byText->setEdge(1, 1, 1.0f);
    // The entry names the nodesets and graphs that play each part in the analysis. The
    // sourceAnalysis element lists the two texts that are to be compared.
    prepare(
        {network},
        "<semanticAnalysis><conceptNodeset type='knowledge' id='Concept'/>"
        "<documentNodeset type='knowledge' id='Text'/><semanticSharedDocumentGraph id='Semantic Network'/>"
        "<conceptByDocumentGraph id='Concept x Text' sourceType='knowledge' source='Concept' "
        "targetType='knowledge' target='Text'/></semanticAnalysis>"
        "<sourceAnalysis><source id='s1'/><source id='s2'/></sourceAnalysis>",
        {"text"});
    auto report = run();
    // There is one record per input network and not per source, although the document is written
    // in the comparison form.
    ASSERT_EQ(report->networkSummaries.size(), 1u);
    EXPECT_NE(text("sn.txt").find("This is a comparison of two semantic networks."), std::string::npos);
    std::ostringstream written;
    velk::utils::OutCsvStream csv(written);
    report->printComparisonTests(csv);
    const auto rows = snCsvCells(written.str());
    // The section and its heading row are still printed; the rows of the four tests are what is
    // missing.
    EXPECT_EQ(snRow(rows, "Input values").size(), 4u) << written.str();
    for (const char* test :
         {"Number of concepts", "Number of links", "Betweenness centrality", "Degree centrality"})
        EXPECT_TRUE(snRow(rows, test).empty()) << test;
}
