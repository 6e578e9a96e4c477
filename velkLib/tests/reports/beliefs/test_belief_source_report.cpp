// The belief-source report inside the library: its reachability count
// (checked against NetworkX), the cut-out networks, the error paragraphs,
// the belief parameter and the picture settings, which a subclass of the
// report captures in place of drawing; the percent cells of two cut-outs
// and the CSV files, against a hand count.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "../framework/report_test_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "test_support/python_runner.h"
#include "velk/belief_propagation/belief_node.h"
#include "velk/measures/measure_strings.h"
#include "velk/reports/beliefs/velkreports_belief_source.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;
using velk::utils::OutStream;
using belief_propagation::algorithms::BeliefNode;

namespace {

// Keeps the picture settings instead of drawing.
class CapturingReport : public CReportBeliefSource {
public:
    using CReportBeliefSource::CReportBeliefSource;
    using CReportBeliefSource::createHtmlPicture;
    // Declaring this overload hides the base ones by name, so the using line above is needed for
    // PictureParameters to call the overload that takes a file name. Returning true reports a
    // drawn picture. The id and settings are stored as copies, so tests can read them after the
    // report has finished.
    bool createHtmlPicture(const Network& network, const velk::reports::ImageBuilderParameters& parameters,
                           OutStream&) override
    {
        pictures.emplace_back(network.id, parameters);
        return true;
    }
    // One entry per picture, in call order: the id of the network to draw, then its settings.
    // Tests index it by position, so the order is part of what they check.
    std::vector<std::pair<std::string, velk::reports::ImageBuilderParameters> > pictures;
};

// Holds what a report only points to: the loader and the progress listener. Both are fixture
// members, so they outlive a report that is local to a test.
class BeliefSource : public ReportFixture {
protected:
    // Splices the parameters text into the report element as raw XML, so it has to be well formed.
    // The tests that send two networks through one report pass 2 for networks. Each call replaces
    // the loader, so a report from an earlier call must not be run after a second one.
    std::unique_ptr<CapturingReport> make(const std::string& parameters = "", int networks = 1)
    {
        parseScript("<report id='beliefSource' filename='" + out("bs") + "'><formats><format>text</format></formats>" +
                        parameters + "</report>",
                    "", "<measures allMeasures='true'/>");
        loader = std::make_unique<CountingLoader>(catalogue, networks);
        auto report = std::make_unique<CapturingReport>(catalogue, *script);
        report->setReportId("beliefSource");
        report->streamManager = &manager;
        report->progressListener = &progress;
        // A raw pointer: the fixture keeps ownership, and the next make() destroys the loader it
        // points to.
        report->scriptLoader = loader.get();
        return report;
    }

    // Runs the per-network init and then appendText into a string, without open, append or close.
    // The init without arguments, which reads the belief parameter, is not called here; a test
    // that needs it calls it first. Calling body twice on one report sends two networks through it
    // in turn.
    std::string body(CapturingReport& report, CNetCache& cache)
    {
        std::ostringstream buffer;
        OutStream stream(buffer);
        report.init(cache);
        report.appendText(cache, stream);
        return buffer.str();
    }

    std::ostringstream progressText;
    // progressText is declared before this member because members are built in declaration order
    // and destroyed in reverse, so the stream exists for as long as CProgress holds its address.
    velk::CProgress progress{&progressText};
    std::unique_ptr<CountingLoader> loader;
};

// Agents a..e, the interaction network, a belief node set and one graph
// per belief; "b2" is named "B2" on the belief node, "b3" has no links.
Network beliefNetwork(const std::string& id, bool withB3 = true)
{
    std::vector<std::string> beliefs = {"b1", "B2"};
    if (withB3) beliefs.push_back("b3");
    Network network =
        makeNetwork(id, {{nodeset("Agent"), {"a", "b", "c", "d", "e"}}, {nodeset("Belief", "belief"), beliefs}});
    auto interaction = network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "Interaction network"), 5, 5);
    for (int i = 0; i + 1 < 5; ++i) interaction->setEdge(i, i + 1, 1);
    auto b1 = network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "b1"), 5, 5);
    b1->setEdge(0, 2, 1);
    b1->setEdge(2, 4, 1);
    // The graph is "b2" while the belief node is "B2", so the report has to pair them without
    // regard to case; an exact comparison would find no propagation network for this belief.
    auto b2 = network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "b2"), 5, 5);
    b2->setEdge(1, 3, 1);
    // The graph is present but empty, so belief b3 passes the lookup for its network and then
    // gives no cut-out. Leaving the graph out instead would lead to the error paragraph.
    if (withB3) network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "b3"), 5, 5);
    return network;
}

TEST(BeliefNodeOrder, ByNodeSetThenNodeIgnoringCase)
{
    const kvr::NodeSetID beliefs(kvr::Belief, "Beliefs");
    // A plain byte comparison would fail here, since 'B' (66) sorts before 'a' (97).
    EXPECT_TRUE(BeliefNode(beliefs, "apple") < BeliefNode(beliefs, "Banana"));
    // Neither spelling is less than the other, which makes the two equivalent to an ordered
    // container. That is why the set further down keeps one of "x" and "X" beside "y" and has size
    // 2.
    EXPECT_FALSE(BeliefNode(beliefs, "APPLE") < BeliefNode(beliefs, "apple"));
    EXPECT_FALSE(BeliefNode(beliefs, "apple") < BeliefNode(beliefs, "APPLE"));
    // The node set decides before the node: "a" comes before "B", although the node "z" comes
    // after "a".
    EXPECT_TRUE(BeliefNode(kvr::NodeSetID(kvr::Belief, "a"), "z") < BeliefNode(kvr::NodeSetID(kvr::Belief, "B"), "a"));
    EXPECT_TRUE(BeliefNode(kvr::NodeSetID(kvr::Belief, "Beliefs"), "b") <
                BeliefNode(kvr::NodeSetID(kvr::Belief, "beliefs"), "c"));
    const BeliefNode node(beliefs, "x");
    EXPECT_EQ(node.radius, 1);
    EXPECT_EQ(node.index, -1);
    std::set<BeliefNode> set = {BeliefNode(beliefs, "x"), BeliefNode(beliefs, "X"), BeliefNode(beliefs, "y")};
    EXPECT_EQ(set.size(), 2u);
}

// First checks where the definition is found, then the values on a three-node chain, on a graph
// that is not square and on a random graph.
TEST_F(BeliefSource, ReachabilityCount)
{
    auto report = make();
    velk::Measure definition;
    EXPECT_TRUE(report->getVelkMeasure("reachabilityCount", definition));
    EXPECT_EQ(velk::getMeasureName(definition), "Reachability Count");
    EXPECT_FALSE(report->getVelkMeasure("ReachabilityCount", definition));
    // The definition still held the entry found two checks earlier, so an empty id shows that a
    // failed lookup clears it. The id is matched with case, unlike belief names.
    EXPECT_TRUE(definition.id.empty());
    // A catalogue without the entry still knows it from the report.
    for (auto& entry : catalogue.reports)
        if (entry.id == "beliefSource") entry.measureDefinitions.clear();
    // The definition is removed from both places in the catalogue, the report's entry and the set
    // of measures, before the second report is built, so the next lookup can be answered only by
    // the report itself.
    catalogue.measures.erase(velk::Measure("reachabilityCount"));
    auto own = make();
    ASSERT_TRUE(own->getVelkMeasure("reachabilityCount", definition));
    EXPECT_EQ(definition.lastName, "Reachability Count");
    EXPECT_EQ(definition.inputType, velk::Measure::square);
    EXPECT_TRUE(definition.outputLevel.nodeLevel);
    EXPECT_FALSE(definition.outputLevel.graphLevel);
    EXPECT_EQ(definition.outputNodeset.type, "row");

    // Computes the measure for the network's first graph and checks that the result was also
    // stored in the cache under the same key. The position points into the local cache, so the
    // node values are returned as a copy before the cache is destroyed.
    const auto values = [&](const Network& network) {
        CNetCache cache(catalogue, network);
        INetCache::StorePosition position;
        const MeasureKey key("reachabilityCount", network.graphs.front().id);
        EXPECT_TRUE(own->getMeasure(cache, key, position));
        EXPECT_FALSE(position->second.hasGraphLevel());
        INetCache::StorePosition again;
        EXPECT_TRUE(cache.get(key, again));
        return position->second.nodeLevel;
    };
    Network chain = makeNetwork("chain", {{nodeset("Agent"), {"a", "b", "c"}}});
    auto g = chain.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "g"), 3, 3);
    g->setEdge(0, 1, 1);
    g->setEdge(1, 2, 1);
    // a reaches b and c, b reaches c, and c reaches nothing. A node does not count itself, or the
    // result would be 3, 2, 1.
    EXPECT_EQ(values(chain), (std::vector<float>{2, 1, 0}));

    Network wide = makeNetwork("wide", {{nodeset("Agent"), {"a", "b"}}, {nodeset("K", "knowledge"), {"k"}}});
    auto r = wide.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("K", "knowledge"), "ak"), 2, 1);
    r->setEdge(0, 0, 1);
    // The graph is 2 by 1, and the measure takes square input. The request still succeeds and
    // leaves an entry in the cache, but one without node values.
    EXPECT_TRUE(values(wide).empty());

    // A random digraph against NetworkX's descendants.
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) names.push_back("v" + std::to_string(i));
    Network random = makeNetwork("random", {{nodeset("Agent"), names}});
    auto rg = random.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "g"), 30, 30);
    // The fixed seed makes the graph repeatable with a given standard library. Another library may
    // draw other links from the same seed, which does no harm because the reference is computed
    // from the links actually drawn. With 870 ordered pairs at 0.05, about 43 links are expected.
    std::mt19937 generator(117);
    std::bernoulli_distribution link(0.05);
    std::ostringstream edges;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j)
            if (i != j && link(generator)) {
                // Each link goes both into the graph and into the text for Python, so the two
                // sides count on the same digraph.
                rg->setEdge(i, j, 1);
                edges << i << "," << j << ";";
            }
    // The links travel as one argument such as "0,5;3,1;", and the filter drops the empty piece
    // after the last semicolon. All 30 nodes are added first, so a node without links still prints
    // its 0. Descendants leave out the starting node, as the measure does.
    const std::string reference = test_support::runPython(R"PY(
import sys
import networkx as nx
G = nx.DiGraph()
G.add_nodes_from(range(30))
for pair in filter(None, sys.argv[1].split(";")):
    a, b = pair.split(",")
    G.add_edge(int(a), int(b))
print(" ".join(str(len(nx.descendants(G, v))) for v in range(30)))
)PY",
                                                          {edges.str()});
    std::istringstream expected(reference);
    const std::vector<float> got = values(random);
    ASSERT_EQ(got.size(), 30u);
    for (float v : got) {
        // Reset for each value: if Python printed too few numbers, the read at the end of the
        // stream leaves -1, which no count can equal, and the check fails.
        int e = -1;
        expected >> e;
        EXPECT_EQ(v, static_cast<float>(e));
    }
}

// With no belief parameter, the report takes its beliefs from the network's belief node set.
TEST_F(BeliefSource, CutOutsOnePerSourceInteractionFirst)
{
    auto report = make();
    CNetCache cache(catalogue, beliefNetwork("n1"));
    const std::string printed = body(*report, cache);
    std::vector<std::string> ids = report->beliefNetworks.getNetworkIds();
    // b3 is missing because it has no links. The cut-out carries the belief node's spelling "B2",
    // not the graph's "b2".
    EXPECT_EQ(ids, (std::vector<std::string>{"Interaction network", "b1", "B2"}));
    for (const CMutableNetCache& network : report->beliefNetworks) {
        // Each cut-out holds a single graph under the fixed id "network"; the source's name is
        // kept in the cut-out's network id instead.
        ASSERT_EQ(network.net().graphs.size(), 1u);
        EXPECT_EQ(network.net().graphs.front().id.id, "network");
    }
    // b1 keeps only the nodes it links: a, c and e.
    EXPECT_EQ(report->beliefNetworks[1].net().nodeSets.front().nodeIds.size(), 3u);
    ASSERT_EQ(report->pictures.size(), 3u);
    EXPECT_EQ(report->pictures[0].first, "Interaction network");
    EXPECT_EQ(report->pictures[2].first, "B2");
    EXPECT_EQ(printed.find("There was an error"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Node level comparison"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Network Level Statistics"), std::string::npos);
    // The difference column belongs to a comparison of exactly two cut-outs, and here there are
    // three; TwoCutOutsCompare covers the other case.
    EXPECT_EQ(printed.find("%Difference"), std::string::npos);
    EXPECT_EQ(printed.find("Count, Row"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Count, Edge"), std::string::npos) << printed;
    // The network-level header and the reachability table hold one column
    // per cut-out, the interaction network first.
    const std::size_t header = printed.find("Measure", printed.find("Network Level Statistics"));
    // Ends the test when the header is missing, because substr with npos as its start would throw.
    ASSERT_NE(header, std::string::npos);
    const std::string headerLine = printed.substr(header, printed.find('\n', header) - header);
    // Only the first 15 characters of "Interaction network" are looked for, so the check also
    // holds where a narrow column cuts the name short.
    ASSERT_NE(headerLine.find("Interaction net"), std::string::npos) << headerLine;
    EXPECT_LT(headerLine.find("Interaction net"), headerLine.find("b1")) << headerLine;
    EXPECT_LT(headerLine.find("b1"), headerLine.find("B2")) << headerLine;
    EXPECT_NE(printed.find("Reachability Count"), std::string::npos) << printed;
    // The reachability table of the three cut-outs, hand-worked: a path
    // a->b->c->d->e, b1 = a->c->e, B2 = b->d.
    EXPECT_NE(printed.find("1 a                         4      a                         2      b                         1"),
              std::string::npos)
        << printed;
}

// One belief in the parameter plus the interaction network gives two cut-outs, the number for
// which the comparison columns are printed.
TEST_F(BeliefSource, TwoCutOutsCompare)
{
    auto report = make("<parameters><beliefNodes><belief nodesetType='belief' nodesetId='Belief' id='b2'/>"
                       "</beliefNodes></parameters>");
    // Reads the script's parameters into beliefNodes, so it has to come before the size check and
    // before body.
    report->init();
    ASSERT_EQ(report->beliefNodes.size(), 1u);
    CNetCache cache(catalogue, beliefNetwork("n1"));
    const std::string printed = body(*report, cache);
    // The cut-out is named as the parameter spells the belief, "b2", although the network's node
    // is "B2". Without the parameter the same cut-out is called "B2".
    EXPECT_EQ(report->beliefNetworks.getNetworkIds(), (std::vector<std::string>{"Interaction network", "b2"}));
    EXPECT_NE(printed.find("%Difference"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Reachability Count"), std::string::npos) << printed;
    // The two-network key-node form compares the cases.
    EXPECT_NE(printed.find("%Diff to Case 2"), std::string::npos) << printed;
}

TEST_F(BeliefSource, ErrorsAndALaterGoodNetwork)
{
    // The id is built with default node set types, so the graph to remove is picked out by its
    // name.
    const auto without = [](const char* graph) {
        Network network = beliefNetwork("bad");
        network.removeGraph(kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), graph));
        return network;
    };
    // This network lacks an interaction network as well as beliefs, so the message expected for it
    // also fixes the order of the checks: the belief node class is tested first.
    Network noBeliefs = makeNetwork("nb", {{nodeset("Agent"), {"a", "b"}}});
    const struct {
        Network network;
        const char* message;
    } cases[] = {
        {without("Interaction network"), "There was an error: There is no interaction network."},
        {noBeliefs, "There was an error: There is no belief node class in the network."},
        {without("b1"), "There was an error: There is no propagation network for belief b1"},
    };
    for (const auto& c : cases) {
        // A new report for each case, told to expect two networks: the bad one and then a good
        // one. An error must not carry over to the later network.
        auto report = make("", 2);
        CNetCache bad(catalogue, c.network);
        const std::string printed = body(*report, bad);
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        // The error paragraph takes the place of the report's sections, so the pictures heading
        // must be absent.
        EXPECT_EQ(printed.find("Network Pictures"), std::string::npos) << printed;
        CNetCache good(catalogue, beliefNetwork("good"));
        const std::string later = body(*report, good);
        EXPECT_EQ(later.find("There was an error"), std::string::npos) << later;
        EXPECT_NE(later.find("Network Pictures"), std::string::npos) << later;
    }
}

// Both graphs exist, so no lookup fails, but neither has a link. The report then has no cut-outs
// and no pictures, yet it still prints its statistics heading and no error.
TEST_F(BeliefSource, EveryCutOutWithoutLinks)
{
    auto report = make();
    Network network = makeNetwork("quiet", {{nodeset("Agent"), {"a", "b"}}, {nodeset("Belief", "belief"), {"b1"}}});
    network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "Interaction network"), 2, 2);
    network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "b1"), 2, 2);
    CNetCache cache(catalogue, network);
    const std::string printed = body(*report, cache);
    EXPECT_TRUE(report->beliefNetworks.empty());
    EXPECT_TRUE(report->pictures.empty());
    EXPECT_EQ(printed.find("There was an error"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Network Level Statistics"), std::string::npos) << printed;
}

TEST_F(BeliefSource, BeliefWithoutNodeSetOrNode)
{
    auto report = make("<parameters><beliefNodes><belief radius='1'/></beliefNodes></parameters>");
    try {
        report->init();
        // Reached only if init returns normally; FAIL records the failure and leaves the test. An
        // exception of another type is not caught below and fails the test too.
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_NE(std::string(e.what()).find("No nodeset or name specified for the ego node"), std::string::npos)
            << e.what();
    }
}

// Builds a path of n nodes with n - 1 links, 74 links for 75 nodes. With n of 2 or more no node is
// isolated, so the number of nodes is the only thing that varies between the picture cases.
Network sized(const std::string& id, int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("v" + std::to_string(i));
    Network network = makeNetwork(id, {{nodeset("Agent"), names}});
    auto g = network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "g"), n, n);
    for (int i = 0; i + 1 < n; ++i) g->setEdge(i, i + 1, 1);
    return network;
}

// Tries each size limit on both sides: labels are shown up to 75 nodes, hideRecursive is set from
// 401, and nothing is drawn above 600.
TEST_F(BeliefSource, PictureParameters)
{
    auto report = make();
    std::ostringstream buffer;
    OutStream stream(buffer);
    const struct {
        int nodes;
        bool drawn;
        bool labels;
        bool recursive;
    } cases[] = {{75, true, true, false}, {76, true, false, false}, {400, true, false, false},
                 {401, true, false, true}, {600, true, false, true}, {601, false, false, false}};
    for (const auto& c : cases) {
        // Without this, front() would still return the settings of the first case.
        report->pictures.clear();
        EXPECT_EQ(report->createHtmlPicture(sized("Interaction network", c.nodes), "picture-x", stream), c.drawn)
            << c.nodes;
        ASSERT_EQ(report->pictures.size(), c.drawn ? 1u : 0u) << c.nodes;
        if (!c.drawn) continue;
        const auto& p = report->pictures.front().second;
        EXPECT_EQ(p.width, 500);
        EXPECT_EQ(p.height, 500);
        EXPECT_TRUE(p.hideIsolates);
        EXPECT_TRUE(p.showArrows);
        EXPECT_TRUE(p.showEdgeWeights);
        EXPECT_EQ(p.showLabels, c.labels) << c.nodes;
        EXPECT_EQ(p.hideRecursive, c.recursive) << c.nodes;
        // The name is joined from the report's file name, the network id and the picture name,
        // with the blanks in the id turned into underscores. The input file differs only in its
        // extension.
        EXPECT_EQ(p.outputFilename, out("bs") + "_Interaction_network_picture-x.png");
        EXPECT_EQ(p.inputFilename, out("bs") + "_Interaction_network_picture-x.xml");
    }
}

// Both networks give cut-outs with the same three ids, so names built from the cut-out id alone
// would collide and the second network's pictures would replace the first's.
TEST_F(BeliefSource, TwoSourceNetworksNameTheirPicturesApart)
{
    auto report = make("", 2);
    CNetCache first(catalogue, beliefNetwork("first"));
    CNetCache second(catalogue, beliefNetwork("second"));
    body(*report, first);
    body(*report, second);
    ASSERT_EQ(report->pictures.size(), 6u);
    std::set<std::string> names;
    for (const auto& p : report->pictures) names.insert(p.second.outputFilename);
    // The set drops duplicates, so six names for the six pictures, three from each network, means
    // that no two are the same.
    EXPECT_EQ(names.size(), 6u);
    // The source network's id "first" is part of the picture name the report passes on, and this
    // keeps the two networks apart. The cut-out's id appears twice because createHtmlPicture puts
    // it in front as well.
    EXPECT_EQ(report->pictures[0].second.outputFilename, out("bs") + "_Interaction_network_picture-first-Interaction_network.png");
}

}  // namespace

namespace {

// Agents a..f, belief k1; the interaction network a>b b>c c>d and f to a..e,
// k1 a>b e>a e>c b>c (its cut-out keeps a, b, c, e). Hand counts:
// reachability a 3 b 2 c 1 d 0 e 0 f 5, then a 2 b 1 c 0 e 3; total degree
// a 2 b 3 c 3 d 2 e 1 f 5, then a 2 b 2 c 2 e 2; 6 nodes and 8 links
// (density 8 / 30), then 4 and 4 (4 / 12).
Network bsReachNetwork()
{
    Network network = makeNetwork(
        "n1", {{nodeset("Agent"), {"a", "b", "c", "d", "e", "f"}}, {nodeset("Belief", "belief"), {"k1"}}});
    auto interaction = network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "Interaction network"), 6, 6);
    // The indices 0 to 5 stand for a to f, so {5, 0} is the link from f to a.
    for (const auto& [i, j] : std::vector<std::pair<int, int> >{{0, 1}, {1, 2}, {2, 3}, {5, 0}, {5, 1}, {5, 2}, {5, 3},
                                                               {5, 4}})
        interaction->setEdge(i, j, 1);
    auto k1 = network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "k1"), 6, 6);
    for (const auto& [i, j] : std::vector<std::pair<int, int> >{{0, 1}, {4, 0}, {4, 2}, {1, 2}}) k1->setEdge(i, j, 1);
    // Takes the diagonal out of the possible links, so density divides by 6 * 5 = 30 and not by
    // 36: 8 / 30 is 0.2667, where 8 / 36 would be 0.2222.
    for (auto& graph : network.graphs) graph.matrixProperties.diagonal = false;
    return network;
}

// The line's words, blanks between them dropped.
std::vector<std::string> bsWords(const std::string& line)
{
    // Splitting on white space makes the comparison independent of column widths. An empty cell
    // leaves no word, so a row with nothing for case 2 comes out as four words instead of seven.
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

}  // namespace

// Unlike the tests that use body, this one takes the whole path through open, append and close
// with both formats, and reads the results back from the files.
TEST_F(BeliefSource, PercentCellsSentenceAndCsvFilesOfTheCutOuts)
{
    parseScript("<report id='beliefSource' filename='" + out("bs") +
                    "'><formats><format>text</format><format>csv</format></formats></report>",
                "", "<measures allMeasures='true'/>");
    loader = std::make_unique<CountingLoader>(catalogue, 1);
    CapturingReport report(catalogue, *script);
    report.setReportId("beliefSource");
    report.streamManager = &manager;
    report.progressListener = &progress;
    report.scriptLoader = loader.get();
    report.open();
    CNetCache cache(catalogue, bsReachNetwork());
    report.append(cache);
    report.close();
    // Done before any file is read, since an output stream that is still open may hold text not
    // yet written.
    manager.clear();

    // Each %Diff is taken from its own case: b 2 -> 1 is +50% for case 1 and
    // -100% for case 2; c 1 -> 0 is +100% and, from 0, N/A; e 0 -> 3 is N/A
    // and +100%; f and d are in case 1 only.
    const std::string text = readFile(out("bs.txt"));
    std::vector<std::vector<std::string> > rows;
    // Starts at the first table with this label, the reachability table. The getline below skips
    // the rest of its header line, and the next six lines are the rows.
    std::istringstream lines(text.substr(text.find("%Diff to Case 2")));
    std::string line;
    std::getline(lines, line);
    for (int r = 0; r < 6 && std::getline(lines, line); ++r) rows.push_back(bsWords(line));
    // Each case is ranked by its own values, so one row may hold two different nodes, as f and e
    // do in the first. For a, 3 against 2 gives (3 - 2) / 3 = +33.33% for case 1 and (2 - 3) / 2 =
    // -50% for case 2. Case 2 has only four nodes, so rows 5 and 6 end after case 1.
    EXPECT_EQ(rows, (std::vector<std::vector<std::string> >{{"1", "f", "5", "N/A", "e", "3", "+100%"},
                                                            {"2", "a", "3", "+33.33%", "a", "2", "-50%"},
                                                            {"3", "b", "2", "+50%", "b", "1", "-100%"},
                                                            {"4", "c", "1", "+100%", "c", "0", "N/A"},
                                                            {"5", "d", "0", "N/A"},
                                                            {"6", "e", "0", "N/A"}}))
        << text;
    const std::string flat = flatText(text);
    // The sentence uses the minus sign U+2212, while the percent cells use the plain hyphen, so
    // the two are not interchangeable in these searches.
    EXPECT_NE(flat.find("Each %Diff is (this case \u2212 the other) / this case; the network table's %Difference is "
                        "(case 2 \u2212 case 1) / case 1."),
              std::string::npos)
        << flat;
    // The network table's %Difference runs from case 1 to case 2.
    EXPECT_NE(flat.find("Count, Node network 6 4 -33.33%"), std::string::npos) << flat;

    // The key-entity files of the network: total degree of each graph over
    // all six agents, a column per graph (unscaled cells, by hand).
    for (const char* name : {"bs-measure-keys.csv", "bs-network-Interaction network.csv", "bs-network-k1.csv"})
        EXPECT_TRUE(std::filesystem::exists(out(name))) << name;
    const std::string agents = readFile(out("bs-nodeset-Agent.csv"));
    ASSERT_FALSE(agents.empty());
    std::istringstream agentLines(agents);
    std::getline(agentLines, line);
    // Splits at each comma without regard to quotes, which works as long as no cell in the file
    // holds a comma itself.
    const std::vector<std::string> header = [&] {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        return cells;
    }();
    std::vector<std::size_t> degreeColumns;
    // rfind with position 0 can match only at the start, so it serves as a test for the prefix.
    // The columns are collected in ascending order, which the size check on each row relies on.
    for (std::size_t c = 0; c < header.size(); ++c)
        if (header[c].rfind("totalDegreeCentrality-", 0) == 0 && header[c].find("-unscaled") != std::string::npos)
            degreeColumns.push_back(c);
    // The measure-key file names each key's graph; the two keys are the two
    // graphs, in key order.
    const std::string keys = readFile(out("bs-measure-keys.csv"));
    ASSERT_EQ(degreeColumns.size(), 2u) << line;
    // Degrees in the order a to f. In the interaction network b has the links a>b, b>c and f>b, so
    // 3. These are the network's own graphs and not the cut-outs, so d and f have a 0 under k1
    // instead of being absent.
    const std::map<std::string, std::vector<std::string> > byGraph = {
        {"Interaction network", {"2", "3", "3", "2", "1", "5"}}, {"k1", {"2", "2", "2", "0", "2", "0"}}};
    std::vector<std::vector<std::string> > expectedColumns;
    for (const std::size_t c : degreeColumns) {
        const std::string key = header[c].substr(0, header[c].find("-n1"));
        // The newline in front and the comma behind make the key match a whole first cell, so a
        // key cannot be found as the beginning of a longer one.
        const std::size_t at = keys.find("\n" + key + ",");
        ASSERT_NE(at, std::string::npos) << key << "\n" << keys;
        const std::string entry = keys.substr(at + 1, keys.find('\n', at + 1) - at - 1);
        // Expected columns are added in step with degreeColumns, so the check does not depend on
        // which graph comes first in the file.
        expectedColumns.push_back(byGraph.at(entry.find("k1") != std::string::npos ? "k1" : "Interaction network"));
    }
    for (int r = 0; r < 6 && std::getline(agentLines, line); ++r) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        // getline yields no cell for an empty end of line, so the row's length is checked before
        // indexing. The last degree column is the largest index used.
        ASSERT_GT(cells.size(), degreeColumns.back()) << line;
        for (std::size_t k = 0; k < degreeColumns.size(); ++k)
            EXPECT_EQ(cells[degreeColumns[k]], expectedColumns[k][static_cast<std::size_t>(r)]) << line;
    }

    // The cut-outs' file: a column per cut-out, the interaction network
    // first; a node the cut-out dropped has an empty cell.
    const std::string cutOuts = readFile(out("bs-n1-cut-outs.csv"));
    // Each expected row includes its line end, so extra cells would break the match. Each line
    // ends in a comma, measure names that contain a comma are quoted, and network-level rows leave
    // the node cell empty. The densities are 8 / 30 = 0.2667 and 4 / 12 = 0.3333.
    for (const char* row : {"Measure,Node,Interaction network,k1,\n", "Reachability Count,a,3,2,\n",
                            "Reachability Count,b,2,1,\n", "Reachability Count,c,1,0,\n",
                            "Reachability Count,d,0,,\n", "Reachability Count,e,0,3,\n", "Reachability Count,f,5,,\n",
                            "\"Centrality, Total Degree [Unscaled]\",a,2,2,\n",
                            "\"Centrality, Total Degree [Unscaled]\",b,3,2,\n",
                            "\"Centrality, Total Degree [Unscaled]\",e,1,2,\n",
                            "\"Centrality, Total Degree [Unscaled]\",f,5,,\n", "\"Count, Node\",,6,4,\n",
                            "\"Count, Edge\",,8,4,\n", "Density,,0.2667,0.3333,\n"})
        EXPECT_NE(cutOuts.find(row), std::string::npos) << row << cutOuts;
    // A match at position 0 means that the header is the very start of the file, with nothing
    // written before it.
    EXPECT_EQ(cutOuts.rfind("Measure,Node,", 0), 0u) << cutOuts;
}
