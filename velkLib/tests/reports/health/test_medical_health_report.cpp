// The medical-health report inside the library: the unit network made of
// each network (union graphs, "Interactions" over "Staff Member", shift
// colour and interaction sizes checked against NetworkX), the unit metrics,
// the central graph of the combined network and the one, two and
// many-network pages on text and HTML streams.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/html_checker.h"
#include "test_support/python_runner.h"
#include "velk/reports/health/velkreports_medical_health.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

// nodeset is called here without a type, while the tasks name theirs. The unit tests look the
// renamed set up under type "agent", so these IDs decide which graphs are summed and which are
// left alone.
const kvr::NodeSetID kMdhAgents = nodeset("Nurses");
const kvr::NodeSetID kMdhTasks = nodeset("Tasks", "task");

// The interaction measures plus one no computer knows.
class MdhReport : public CReportMedicalHealth {
public:
    using CReportMedicalHealth::CReportMedicalHealth;
    // The base list comes first and stays unchanged. The extra measure is bound to the interaction
    // graph like a real one, so it takes the same path as the others and drops out when it can't
    // be computed.
    void getInteractionMeasures(CReportRankedEntity::MeasureVec& measures) const override
    {
        CReportMedicalHealth::getInteractionMeasures(measures);
        if (withUnknown) measures.push_back(velk::Measure("mdhNoSuchMeasure", getInteractsGraphId()));
    }
    // As a host that draws: every picture is made.
    bool drawsPictures() const override { return drawing; }
    // Reports success without writing an image, so tests can look for the picture's markup and
    // title but not for a picture file.
    bool createPicture(const Network&, const velk::reports::ImageBuilderParameters&) override { return drawing; }
    // Both flags are read when the overrides run, so set them before open or init; run does this
    // between make and open.
    bool withUnknown = false;
    bool drawing = false;
};

// from and to are row and column positions in the nurse list, 0 to 3 for a to d, not node IDs.
// Links are directed: {0, 1, 2} is a to b with weight 2.
struct MdhLink {
    int from;
    int to;
    float value;
};

// These three properties make up the report's UnitKey in the order unit, shift, date. A network
// that skips this call ends up under the unit "" with an empty key.
void mdhSetProperties(Network& network, const std::string& unit, const std::string& shift,
                      const std::string& date)
{
    network.properties.add(CAttribute("unit", CData(unit)));
    network.properties.add(CAttribute("shift", CData(shift)));
    network.properties.add(CAttribute("date", CData(date)));
}

// Four nurses a..d with agent x agent graphs (one per list of links) and a
// nurse x task graph.
Network mdhNetwork(const std::string& id, const std::vector<std::vector<MdhLink> >& graphs)
{
    Network network = makeNetwork(id, {{kMdhAgents, {"a", "b", "c", "d"}}, {kMdhTasks, {"t1", "t2"}}});
    for (std::size_t g = 0; g < graphs.size(); ++g) {
        // The list position becomes part of the graph ID, giving "talk0", "talk1" and so on. The
        // IDs must differ for the graphs to stay separate, and tests look them up by these names.
        auto graph = network.addGraph(kvr::GraphID(kMdhAgents, kMdhAgents, "talk" + std::to_string(g)), 4, 4);
        // Self-loops are allowed by default here, which the link {3, 3, 4} of the first union test
        // relies on. The self-loop test switches the flag off again on the finished network.
        graph->matrixProperties.diagonal = true;
        for (const MdhLink& link : graphs[g]) graph->setEdge(link.from, link.to, link.value);
    }
    // Present in each network built here, whatever the lists hold: one link from a to t2. Two
    // lists therefore give three graphs, and a union of the agent graphs should leave two.
    network.addGraph(kvr::GraphID(kMdhAgents, kMdhTasks, "assigned"), 4, 2)->setEdge(0, 1, 1);
    return network;
}

// Counts directed links, so a pair linked both ways counts twice and a self-loop once. It goes by
// isEdge and not by value, and visits each cell, which is fine for graphs of four nodes.
int mdhLinks(const Network::Graph& graph)
{
    int links = 0;
    for (int r = 0; r < graph.rows(); ++r)
        for (int c = 0; c < graph.cols(); ++c)
            if (graph.isEdge(r, c)) ++links;
    return links;
}

// Matches case-sensitively anywhere in the text, markup included. The result is a word, so a
// failed comparison doesn't print a whole page unless the test streams it too.
std::string mdhFind(const std::string& text, const std::string& what)
{
    return text.find(what) != std::string::npos ? "yes" : "no";
}

// Holds what a report points to while it runs, plus the pages of the latest run. make and run both
// replace loader, which destroys the one an earlier report still points to, so finish working with
// a report before calling either again. run also overwrites html, text and the files on disk.
class MedicalHealth : public ReportFixture {
protected:
    std::unique_ptr<MdhReport> make(const std::vector<std::string>& formats, int networks)
    {
        // The file name has no extension; each format adds its own, which is why run reads
        // medical.html and medical.txt.
        std::string xml = "<report id='medicalHealth' filename='" + out("medical") + "'><formats>";
        for (const std::string& format : formats) xml += "<format>" + format + "</format>";
        // These five measures are the ones the report can draw on. The density and degree rows
        // that the page tests search for depend on them being listed here.
        parseScript(xml + "</formats></report>", "",
                    "<measures><measure id='density'/><measure id='clusteringCoefficient'/>"
                    "<measure id='averageDistance'/><measure id='totalDegreeCentrality'/>"
                    "<measure id='betweennessCentrality'/></measures>");
        loader = std::make_unique<CountingLoader>(catalogue, networks);
        auto report = std::make_unique<MdhReport>(catalogue, *script);
        report->setReportId("medicalHealth");
        // The report gets plain pointers to the fixture's manager and loader. The fixture outlives
        // the report local to a test, so the manager stays valid throughout, and the loader does
        // until the next make.
        report->streamManager = &manager;
        report->scriptLoader = loader.get();
        return report;
    }

    // Through open, append and close; the pages are read into html and text.
    std::unique_ptr<MdhReport> run(const std::vector<Network>& networks, bool withUnknown = false,
                                   bool drawing = false)
    {
        auto report = make({"html", "text"}, static_cast<int>(networks.size()));
        report->withUnknown = withUnknown;
        report->drawing = drawing;
        report->open();
        for (const Network& network : networks) {
            // The cache lives for one append and is gone before the next. What the report shows
            // after the loop, such as the combined network, must come from its own copies.
            CNetCache cache(catalogue, network);
            report->append(cache);
        }
        // The pages about all networks together can be finished only here, once the last network
        // is in. The files are read after close and clear, since a stream still open could hold
        // back text.
        report->close();
        manager.clear();
        html = readFile(out("medical.html"));
        text = readFile(out("medical.txt"));
        return report;
    }

    std::unique_ptr<CountingLoader> loader;
    std::string html;
    std::string text;
};

// Calls createUnionNetCache directly, without open or append, so the unit network can be checked
// before any page is written.
TEST_F(MedicalHealth, UnitNetworkOfTwoAgentGraphsSumsThem)
{
    auto report = make({"text"}, 1);
    report->parseParameters();
    // Summed by hand: a to b is 2 + 3 = 5, b to c is 1, c to a is 5 and d to itself is 4. One link
    // is in both graphs and the others in one, so adding up and carrying over are both covered.
    Network network = mdhNetwork("n1", {{{0, 1, 2}, {1, 2, 1}, {3, 3, 4}}, {{0, 1, 3}, {2, 0, 5}}});
    mdhSetProperties(network, "U1", "night", "2020-01-01");
    CNetCache cache(catalogue, network);
    // A value cached on the input must not survive into the unit network.
    INetCache::StorePosition position;
    ASSERT_TRUE(cache.set(MeasureKey(velk::Measure("density", kvr::GraphID(kMdhAgents, kMdhAgents, "talk0"))),
                          position));
    CMutableNetCache target(catalogue);
    // Assigns the base part only, which gives the target the input's network and its cached
    // measures. The next check proves that the density came along; without it, the empty store
    // after the union would prove nothing.
    static_cast<CNetCache&>(target) = cache;
    ASSERT_FALSE(target.getMeasureCache().store.empty());
    report->createUnionNetCache(cache, target);
    EXPECT_TRUE(target.getMeasureCache().store.empty());

    const Network& unit = target.net();
    std::vector<std::string> graphs;
    for (const auto& graph : unit.graphs) graphs.push_back(graph.id.toString());
    // Three graphs went in: talk0 and talk1 are replaced by their sum, and "assigned" stays.
    ASSERT_EQ(unit.graphs.size(), 2u) << ::testing::PrintToString(graphs);
    const auto interactions = unit.getGraph(report->getInteractsGraphId(), false);
    ASSERT_NE(interactions, unit.graphs.end());
    EXPECT_EQ(std::string(interactions->id.type.source.id), "Staff Member");
    EXPECT_EQ(std::string(interactions->id.type.target.id), "Staff Member");
    EXPECT_EQ(interactions->getEdgeValue(0, 1), 5.0f);
    EXPECT_EQ(interactions->getEdgeValue(2, 0), 5.0f);
    EXPECT_EQ(interactions->getEdgeValue(3, 3), 4.0f);
    // The nurse x task graph keeps its old type.
    const auto assigned = std::find_if(unit.graphs.begin(), unit.graphs.end(),
                                       [](const Network::Graph& g) { return g.id.id == "assigned"; });
    ASSERT_NE(assigned, unit.graphs.end());
    // The node set itself is now called "Staff Member", so this graph names a set the unit network
    // no longer has under that name. Code that resolves a graph's node sets has to expect this.
    EXPECT_EQ(std::string(assigned->id.type.source.id), "Nurses");
    const auto staff = unit.getNodeSet(kvr::NodeSetID(kvr::NodeSetType("agent"), "Staff Member"), false);
    ASSERT_NE(staff, unit.nodeSets.end());

    // Every staff node carries the shift as its colour.
    auto color = staff->nodeAttributes.find("color");
    ASSERT_NE(color, staff->nodeAttributes.end());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(color->second.getValueAsString(i), "night") << i;

    // Sizes: in- plus out-strength, a self-loop once (NetworkX).
    const auto size = staff->nodeMeasures.measures.find(CMeasureIdentity("size"));
    ASSERT_NE(size, staff->nodeMeasures.measures.end());
    std::ostringstream sizes;
    for (float v : size->second) sizes << v << " ";
    // By hand, a has 5 out and 5 in, so 10; b has 1 + 5 = 6; c has 5 + 1 = 6; d has its loop in
    // both sums, 4 + 4, less 4 once, so 4. The script prints "10 6 6 4 ".
    const std::string expected = test_support::runPython(R"PY(
import networkx as nx
G = nx.DiGraph(); G.add_nodes_from(range(4))
for a, b, w in [(0, 1, 5), (1, 2, 1), (2, 0, 5), (3, 3, 4)]:
    G.add_edge(a, b, weight=w)
s = []
for v in range(4):
    loop = G[v][v]["weight"] if G.has_edge(v, v) else 0
    s.append(G.in_degree(v, weight="weight") + G.out_degree(v, weight="weight") - loop)
print(" ".join("%g" % x for x in s) + " ")
)PY");
    // Python's print ends the line, hence the added newline. The trailing space is written on both
    // sides.
    EXPECT_EQ(sizes.str() + "\n", expected);
}

// The edge cases of the union: with a single graph there is nothing to add up, and without agents
// the interaction graph and the staff node set must still exist, both empty, so later steps can
// look them up.
TEST_F(MedicalHealth, UnitNetworkOfOneOrNoAgentGraph)
{
    auto report = make({"text"}, 1);
    report->parseParameters();
    struct Case {
        std::string name;
        Network network;
        std::size_t staffNodes;
        std::size_t links;
    };
    Network noAgents = makeNetwork("tasks", {{kMdhTasks, {"t1", "t2"}}});
    noAgents.addGraph(kvr::GraphID(kMdhTasks, kMdhTasks, "precedes"), 2, 2)->setEdge(0, 1, 1);
    // Both cases end with two graphs, by different routes. In the first, talk0 turns into the
    // interaction graph beside "assigned"; in the second, an empty interaction graph is added to
    // "precedes".
    const std::vector<Case> cases = {
        {"one agent graph keeps its links", mdhNetwork("one", {{{0, 1, 2}, {1, 2, 3}}}), 4, 2},
        {"no agent node set", noAgents, 0, 0},
    };
    for (const Case& c : cases) {
        CNetCache cache(catalogue, c.network);
        CMutableNetCache target(catalogue);
        static_cast<CNetCache&>(target) = cache;
        report->createUnionNetCache(cache, target);
        const Network& unit = target.net();
        const auto interactions = unit.getGraph(report->getInteractsGraphId(), false);
        ASSERT_NE(interactions, unit.graphs.end()) << c.name;
        EXPECT_EQ(static_cast<std::size_t>(mdhLinks(*interactions)), c.links) << c.name;
        const auto staff = unit.getNodeSet(kvr::NodeSetID(kvr::NodeSetType("agent"), "Staff Member"), false);
        ASSERT_NE(staff, unit.nodeSets.end()) << c.name;
        EXPECT_EQ(staff->nodeIds.size(), c.staffNodes) << c.name;
        // The other graphs stay.
        EXPECT_EQ(unit.graphs.size(), 2u) << c.name;
    }
}

// The unit graph allows self-loops only when a graph it sums does; the
// density of 3 links among 4 nurses is then 3 / 12 (by hand), printed "25%".
TEST_F(MedicalHealth, UnitGraphAllowsSelfLoopsOnlyWhereAnInputDoes)
{
    struct Case {
        const char* name;
        bool secondAllowsLoops;
        bool loops;
        double density;
        const char* printed;
    };
    // With no self-loops, 4 nurses have 4 * 3 = 12 possible links; with them, 4 * 4 = 16. 3 / 16
    // is 0.1875 and prints as 18%, so the percentage is cut off and not rounded.
    for (const Case& c :
         std::vector<Case>{{"neither allows self-loops", false, false, 3.0 / 12, "Density 25%"},
                           {"one allows self-loops", true, true, 3.0 / 16, "Density 18%"}}) {
        // The three links join different pairs, so the sum still has three and the density depends
        // on the self-loop flag alone.
        Network network = mdhNetwork("ward", {{{0, 1, 1}, {1, 2, 1}}, {{2, 3, 1}}});
        // Clears the flag on all graphs first, undoing the helper's default. Then talk1 alone gets
        // the case's value, so one graph that allows loops has to be enough.
        for (auto& graph : network.graphs) graph.matrixProperties.diagonal = false;
        network.getGraph(kvr::GraphID(kMdhAgents, kMdhAgents, "talk1"), true)->matrixProperties.diagonal =
            c.secondAllowsLoops;
        mdhSetProperties(network, "U1", "day", "d1");

        auto report = make({"text"}, 1);
        report->parseParameters();
        CNetCache cache(catalogue, network);
        CMutableNetCache target(catalogue);
        static_cast<CNetCache&>(target) = cache;
        report->createUnionNetCache(cache, target);
        const auto interactions = target.net().getGraph(report->getInteractsGraphId(), false);
        ASSERT_NE(interactions, target.net().graphs.end()) << c.name;
        EXPECT_EQ(interactions->matrixProperties.diagonal, c.loops) << c.name;
        INetCache::StorePosition position;
        ASSERT_TRUE(target.set(MeasureKey(velk::Measure("density", report->getInteractsGraphId())), position))
            << c.name;
        EXPECT_DOUBLE_EQ(position->second.graphLevel, c.density) << c.name;

        // Repeats the case through the whole report to check the printed figure too. This replaces
        // the loader, so the report made above isn't used after this point.
        run({network});
        EXPECT_EQ(mdhFind(flatText(text), c.printed), "yes") << c.name << "\n" << text;
    }

    // A new, empty unit graph has no member linked to itself.
    auto report = make({"text"}, 1);
    report->parseParameters();
    const Network noAgents = makeNetwork("tasks", {{kMdhTasks, {"t1", "t2"}}});
    CNetCache cache(catalogue, noAgents);
    CMutableNetCache target(catalogue);
    static_cast<CNetCache&>(target) = cache;
    report->createUnionNetCache(cache, target);
    const auto interactions = target.net().getGraph(report->getInteractsGraphId(), false);
    ASSERT_NE(interactions, target.net().graphs.end());
    EXPECT_FALSE(interactions->matrixProperties.diagonal);
}

// Feeds networks straight to init and reads the gathered state, with no page involved. Two
// networks share the unit U1 with different shifts and dates; two more have no properties at all.
TEST_F(MedicalHealth, UnitMetricsGatherByUnit)
{
    auto report = make({"text"}, 3);
    report->withUnknown = true;
    report->parseParameters();
    Network first = mdhNetwork("n1", {{{0, 1, 1}, {1, 2, 1}}});
    mdhSetProperties(first, "U1", "day", "d1");
    Network second = mdhNetwork("n2", {{{0, 1, 1}, {1, 0, 1}, {2, 3, 1}}});
    mdhSetProperties(second, "U1", "night", "d2");
    Network bare1 = mdhNetwork("bare1", {{{0, 1, 1}}});
    Network bare2 = mdhNetwork("bare2", {{{1, 2, 1}}});
    for (Network* network : {&first, &second}) {
        CNetCache cache(catalogue, *network);
        report->init(cache);
    }
    const auto& u1 = report->unitMetrics.at("U1");
    // Networks are counted, while shifts and dates are sets: a second network with the same shift
    // would raise the count to 2 but leave one shift.
    EXPECT_EQ(u1.networkCount, 2);
    EXPECT_EQ(u1.shifts, (std::set<std::string>{"day", "night"}));
    EXPECT_EQ(u1.timePeriods, (std::set<std::string>{"d1", "d2"}));
    // Computable measures gather; the unknown one is left out.
    EXPECT_EQ(u1.measureStatistics.count("density"), 1u);
    // One density value from each of the two networks. The statistic holds values per network, not
    // per node.
    EXPECT_EQ(u1.measureStatistics.at("density").count, 2.0);
    EXPECT_EQ(u1.measureStatistics.count("mdhNoSuchMeasure"), 0u);
    // Networks without the properties share the unit "" and each replaces
    // the unit network.
    for (Network* network : {&bare1, &bare2}) {
        CNetCache cache(catalogue, *network);
        report->init(cache);
        // unitNetwork and unitKey describe the latest network only, whereas unitMetrics and
        // outputNetworks keep growing. Read the first two before the next init.
        EXPECT_EQ(report->unitNetwork.id, network->id);
        EXPECT_TRUE(report->unitKey == CReportMedicalHealth::UnitKey());
    }
    EXPECT_EQ(report->unitMetrics.at("").networkCount, 2);
    // Just "U1" and "": a missing unit property makes a unit of its own and isn't dropped.
    EXPECT_EQ(report->unitMetrics.size(), 2u);
    // One unit network per network, in order.
    ASSERT_EQ(report->outputNetworks.size(), 4u);
    EXPECT_EQ(report->outputNetworks[0].id, "n1");
    EXPECT_EQ(report->outputNetworks[3].id, "bare2");
    // Each holds only graphs over node sets it has: "assigned" still names
    // "Nurses", renamed "Staff Member", so it is left out; "Interactions" stays.
    for (const Network& output : report->outputNetworks) {
        std::vector<std::string> graphs;
        for (const auto& graph : output.graphs) {
            graphs.push_back(graph.id.id);
            EXPECT_NE(output.getNodeSet(graph.id.type.source, false), output.nodeSets.end()) << graph.id.toString();
            EXPECT_NE(output.getNodeSet(graph.id.type.target, false), output.nodeSets.end()) << graph.id.toString();
        }
        EXPECT_EQ(graphs, std::vector<std::string>{"Interactions"}) << output.id;
        EXPECT_NE(output.getNodeSet(kMdhTasks, false), output.nodeSets.end()) << output.id;
    }
}

// Covers how a measure becomes one number per network: a graph-level value is divided by its
// scale, and a node-level one is the mean of its scaled values.
TEST_F(MedicalHealth, UnitMeasureValueScales)
{
    MeasureValue graphLevel;
    graphLevel.isGraphLevel = true;
    graphLevel.graphLevel = 5;
    graphLevel.graphLevelScale = 10;
    EXPECT_DOUBLE_EQ(CReportMedicalHealth::unitMeasureValue(graphLevel), 0.5);
    // A scale of 0 means the value is used as it is, 5 here, instead of being divided by zero.
    graphLevel.graphLevelScale = 0;
    EXPECT_DOUBLE_EQ(CReportMedicalHealth::unitMeasureValue(graphLevel), 5.0);
    MeasureValue nodeLevel;
    nodeLevel.isNodeLevel = true;
    nodeLevel.nodeLevel = {1, 2, 6, 0.5f};
    nodeLevel.nodeLevelScale = 4;
    // By hand: 1 + 2 + 6 + 0.5 = 9.5, a mean of 2.375 over four nodes, divided by the scale 4
    // gives 0.59375.
    const double expected = std::stod(test_support::runPython(
        "import numpy as np\nprint(repr(float(np.mean(np.array([1, 2, 6, 0.5]) / 4))))\n"));
    EXPECT_NEAR(CReportMedicalHealth::unitMeasureValue(nodeLevel), expected, 1e-7);
    // With no nodes there is no mean to take; the result must be 0 and not NaN from 0 / 0.
    nodeLevel.nodeLevel.clear();
    EXPECT_EQ(CReportMedicalHealth::unitMeasureValue(nodeLevel), 0.0);
}

TEST_F(MedicalHealth, MeasureValueCells)
{
    auto report = make({"text"}, 1);
    struct Case {
        std::string id;
        float value;
        std::string expected;
    };
    std::ostringstream decimal;
    {
        // The expected text comes from OutStream itself, so the test follows its decimal format.
        // The inner scope ends the stream before the buffer is read; the cells below are produced
        // in the same way.
        OutStream reference(decimal);
        reference.printDecimal(2.5f);
    }
    std::string decimalCell = decimal.str();
    // Drops padding at the end so that only the content is compared. On a cell of nothing but
    // spaces find_last_not_of gives npos, npos + 1 wraps to 0 and the whole cell is erased.
    decimalCell.erase(decimalCell.find_last_not_of(' ') + 1);
    // The measure and the value both choose the form: density is a percentage with its fraction
    // cut off (0.456 gives 45%), a whole edge count has no decimals, and 2.5 is printed as a
    // decimal.
    for (const Case& c : std::vector<Case>{
             {"density", 0.456f, "45%"}, {"edgeCount", 3, "3"}, {"edgeCount", 2.5f, decimalCell}}) {
        MeasureValue value;
        value.isGraphLevel = true;
        value.graphLevel = c.value;
        std::ostringstream buffer;
        {
            OutStream stream(buffer);
            report->printMeasureValue(MeasureKey(velk::Measure(c.id)), value, stream);
        }
        std::string cell = buffer.str();
        cell.erase(cell.find_last_not_of(' ') + 1);
        EXPECT_EQ(cell, c.expected) << c.id << " " << c.value;
    }
}

TEST_F(MedicalHealth, SingleNetworkPage)
{
    Network network = mdhNetwork("ward1", {{{0, 1, 1}, {1, 2, 1}, {2, 0, 1}, {3, 0, 2}}});
    mdhSetProperties(network, "U1", "day", "d1");
    auto report = run({network});
    for (const std::string* page : {&html, &text}) {
        EXPECT_EQ(mdhFind(*page, "Quantitative Analysis"), "yes");
        EXPECT_EQ(mdhFind(*page, "Density"), "yes") << *page;
        EXPECT_EQ(mdhFind(*page, "Quantitative Analysis - Individual Level"), "yes");
        EXPECT_EQ(mdhFind(*page, "Total Degree"), "yes") << *page;
    }
    // The picture and its legend only with a host that draws, and on HTML
    // only.
    const std::string legend = "This figure shows the patient communication transactions";
    EXPECT_EQ(mdhFind(html, legend), "no");
    EXPECT_EQ(mdhFind(text, legend), "no");
    // Nothing follows the end of the document.
    const std::size_t end = html.rfind("</html>");
    ASSERT_NE(end, std::string::npos);
    // 7 is the length of "</html>". Searching from the back finds the last closing tag, so a page
    // appended after the first would still have to end cleanly.
    EXPECT_EQ(html.find_first_not_of(" \r\n", end + 7), std::string::npos) << html.substr(end);
    EXPECT_EQ(test_support::htmlNestingErrors(out("medical.html")), "errors []");
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    // The same network with drawing on. This overwrites the files and both page strings, so the
    // checks on the page without pictures have to come before it.
    run({network}, false, true);
    EXPECT_EQ(mdhFind(html, legend), "yes");
    EXPECT_EQ(mdhFind(html, "<img src="), "yes") << html;
    EXPECT_EQ(mdhFind(text, legend), "no");
}

TEST_F(MedicalHealth, TwoNetworkPage)
{
    Network first = mdhNetwork("ward1", {{{0, 1, 1}, {1, 2, 1}}});
    mdhSetProperties(first, "U1", "day", "d1");
    Network second = mdhNetwork("ward2", {{{0, 1, 1}, {2, 3, 1}, {3, 0, 1}}});
    mdhSetProperties(second, "U1", "night", "d2");
    // The unknown measure is switched on so that the comparison table has a row without values to
    // print.
    auto report = run({first, second}, true);
    const std::string flat = flatText(text);
    EXPECT_EQ(mdhFind(flat, "Measure ward1 ward2 Combined Network"), "yes") << text;
    // The unknown measure's row holds its name and three empty cells.
    EXPECT_EQ(mdhFind(html, "Combined Network"), "yes");
    EXPECT_EQ(mdhFind(flat, "Quantitative Analysis - Individual Level"), "yes");
    // The unit pictures only a host draws: none here, nor their titles.
    EXPECT_EQ(mdhFind(text, "This figure shows"), "no");
    EXPECT_EQ(mdhFind(html, "This figure shows"), "no");
    EXPECT_EQ(mdhFind(html, "<p>0</p>"), "no") << html;
    // The combined network counts as a third network of its unit.
    EXPECT_EQ(report->unitMetrics.at("U1").networkCount, 3);
    EXPECT_EQ(test_support::htmlNestingErrors(out("medical.html")), "errors []");
}

// Follows three networks through the many-network page, checking first the combined network and
// the unit statistics kept in the report, then the pages without and with pictures.
TEST_F(MedicalHealth, CentralGraphAndUnitStatistics)
{
    // Three networks whose combined interaction links are 1, 2 and 3.
    Network a = mdhNetwork("n1", {{{0, 1, 1}}});
    mdhSetProperties(a, "U1", "day", "d1");
    Network b = mdhNetwork("n2", {{{1, 2, 2}}});
    mdhSetProperties(b, "U1", "night", "d1");
    Network c = mdhNetwork("n3", {{{2, 3, 3}}});
    mdhSetProperties(c, "U2", "night", "d3");
    auto report = run({a, b, c});
    const auto interactions = report->combinedNetwork.getGraph(report->getInteractsGraphId(), false);
    ASSERT_NE(interactions, report->combinedNetwork.graphs.end());
    // The weakest link, a to b with value 1, is gone from the central graph, and the two stronger
    // ones keep their values.
    EXPECT_EQ(mdhLinks(*interactions), 2);
    EXPECT_EQ(interactions->getEdgeValue(0, 1), 0.0f);
    EXPECT_EQ(interactions->getEdgeValue(1, 2), 2.0f);
    EXPECT_EQ(interactions->getEdgeValue(2, 3), 3.0f);
    // Units U1 (2 networks, 1 date, 2 shifts) and U2 (1, 1, 1).
    EXPECT_EQ(report->unitStatistics.unitCount, 2);
    // U1 has 2 networks and U2 has 1, so (2 + 1) / 2 = 1.5. Unlike on the two-network page, the
    // combined network adds nothing to these figures.
    EXPECT_DOUBLE_EQ(report->unitStatistics.networksPerUnit.mean(), 1.5);
    EXPECT_DOUBLE_EQ(report->unitStatistics.timePeriodsPerUnit.mean(), 1.0);
    EXPECT_DOUBLE_EQ(report->unitStatistics.shiftsPerUnit.mean(), 1.5);
    // The key is still that of the last network appended, and the picture titles checked below
    // carry the same unit, shift and date.
    EXPECT_TRUE(report->unitKey == (CReportMedicalHealth::UnitKey{"U2", "night", "d3"}));
    const std::string flat = flatText(text);
    EXPECT_EQ(mdhFind(flat, "Number of units 2"), "yes") << text;
    EXPECT_EQ(mdhFind(flat, "Average number of networks per unit 1.5"), "yes") << text;
    EXPECT_EQ(mdhFind(flat, "Performance Outcomes (average across units)"), "yes");
    // Without a host that draws, the picture titles are left out, and no
    // answer of a drawing (0) stands where a picture would be.
    EXPECT_EQ(mdhFind(html, "Unit U2, shift night, date d3"), "no");
    EXPECT_EQ(mdhFind(html, "Central Graph for shift"), "no");
    EXPECT_EQ(mdhFind(html, "<p>0</p>"), "no") << html;
    EXPECT_EQ(mdhFind(text, "Unit U2, shift"), "no");
    EXPECT_EQ(mdhFind(text, "Central Graph"), "no");
    EXPECT_EQ(mdhFind(text, "Measures per unit"), "yes");
    // Two units: no correlation section.
    EXPECT_EQ(mdhFind(text, "Pearson Correlations"), "no");
    // A host that draws gets both pictures under their titles.
    run({a, b, c}, false, true);
    EXPECT_EQ(mdhFind(html, "Unit U2, shift night, date d3"), "yes");
    EXPECT_EQ(mdhFind(html, "Central Graph for shift night, date d3"), "yes");
    EXPECT_EQ(mdhFind(html, "<img src="), "yes") << html;
    EXPECT_EQ(mdhFind(html, "<p>1</p>"), "yes") << html;
    EXPECT_EQ(mdhFind(text, "Central Graph"), "no");
    EXPECT_EQ(test_support::htmlNestingErrors(out("medical.html")), "errors []");
}

TEST_F(MedicalHealth, ThreeUnitsColoursAndCorrelations)
{
    std::vector<Network> networks;
    for (int i = 1; i <= 3; ++i) {
        // The same links for each unit, so the units differ in name only; the differing averages
        // for the colours are put in by hand further down.
        Network n = mdhNetwork("n" + std::to_string(i), {{{0, 1, 1}, {1, 2, 1}}});
        mdhSetProperties(n, "U" + std::to_string(i), "day", "d1");
        networks.push_back(n);
    }
    auto report = run(networks);
    EXPECT_EQ(mdhFind(text, "Pearson Correlations between measures and patient outcomes (n = 3)"), "yes")
        << text;
    // Three units whose averages of a measure are 1, 2 and 3.
    for (auto& unit : report->unitMetrics) unit.second.measureStatistics.clear();
    report->unitMetrics["U1"].measureStatistics["density"] += 1;
    report->unitMetrics["U2"].measureStatistics["density"] += 2;
    report->unitMetrics["U3"].measureStatistics["density"] += 3;
    std::ostringstream buffer;
    {
        // Prints this one table into a buffer, apart from the finished files. The stream ends with
        // its scope before the page is read.
        velk::utils::OutHtmlStream stream(buffer);
        report->printMeasuresByUnit(stream);
    }
    const std::string page = buffer.str();
    const std::size_t row = page.find("Density");
    ASSERT_NE(row, std::string::npos) << page;
    // The colours are searched from the density row onwards, so a colour named earlier in the page
    // can't satisfy the check. Their order stands for U1, U2, U3: the lowest average is blue, the
    // middle one yellow and the highest red.
    const std::size_t blue = page.find("blue", row);
    const std::size_t yellow = page.find("yellow", row);
    const std::size_t red = page.find("red", row);
    ASSERT_NE(blue, std::string::npos) << page;
    ASSERT_NE(yellow, std::string::npos) << page;
    ASSERT_NE(red, std::string::npos) << page;
    EXPECT_LT(blue, yellow);
    EXPECT_LT(yellow, red);
}

TEST_F(MedicalHealth, PictureSettingsSizeByInteractions)
{
    auto report = make({"html"}, 1);
    Network network = mdhNetwork("ward1", {{{0, 1, 1}, {1, 2, 3}, {2, 3, 1}}});
    CNetCache cache(catalogue, network);
    CMutableNetCache target(catalogue);
    static_cast<CNetCache&>(target) = cache;
    report->createUnionNetCache(cache, target);
    // Put the one-mode interaction graph first, where the base sizes by
    // betweenness.
    Network unit = target.net();
    const auto interactions = std::find_if(unit.graphs.begin(), unit.graphs.end(),
                                           [](const Network::Graph& g) { return g.id.id == "Interactions"; });
    ASSERT_NE(interactions, unit.graphs.end());
    // splice moves the list node itself, so nothing is copied and the iterator stays valid. It
    // does nothing if the graph is already first.
    unit.graphs.splice(unit.graphs.begin(), unit.graphs, interactions);
    ASSERT_TRUE(unit.graphs.front().unimodal());
    velk::reports::ImageBuilderParameters parameters;
    ASSERT_TRUE(report->createHtmlPictureParameters(unit, "unit", parameters));
    EXPECT_EQ(parameters.entitySize, "medium");
    // "size" is the node measure that createUnionNetCache stored on the staff nodes, so the
    // picture depends on the union having run first.
    EXPECT_EQ(parameters.attributeToSizeBy, "size");
    // Above 200 nodes no picture is made.
    Network big = makeNetwork("big", {{kMdhAgents, std::vector<std::string>(201, "")}});
    for (int i = 0; i < 201; ++i) big.nodeSets.front().setNodeId(i, "v" + std::to_string(i));
    auto ring = big.addGraph(kvr::GraphID(kMdhAgents, kMdhAgents, "ring"), 201, 201);
    // The modulo closes the ring from node 200 back to 0. With each node linked in a one-mode
    // graph, the number of nodes is what remains to refuse the picture for.
    for (int i = 0; i < 201; ++i) ring->setEdge(i, (i + 1) % 201, 1);
    velk::reports::ImageBuilderParameters none;
    EXPECT_FALSE(report->createHtmlPictureParameters(big, "unit", none));
    // The refusal must also leave the caller's parameters without the size setting that the
    // accepted network received.
    EXPECT_NE(none.entitySize, "medium");
}

}  // namespace
