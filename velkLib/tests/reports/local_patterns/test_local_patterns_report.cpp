// The local patterns report: the search around chosen egos (hand-built
// graphs, and NetworkX's maximal cliques on a random graph), the report's
// parameters and failures, its ego and whole-network sections, charts and
// pictures, the pattern networks it returns and its state between networks.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../framework/report_test_support.h"
#include "kelvra/model/attribute.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/python_runner.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/local_patterns/velkreports_local_patterns.h"

namespace {

using report_test::flatText;
using LprtSF = CReportLocalPatterns::SF;
using LprtNetwork = CReport::Network;
using LprtLinks = std::vector<std::pair<int, int> >;

// A working graph: links both ways with value 1, a self-link at every node.
LprtSF lprtWorkingGraph(int n, const LprtLinks& links)
{
    LprtSF graph(n, n);
    for (const auto& link : links) {
        graph.setEdge(link.first, link.second, 1.0f);
        graph.setEdge(link.second, link.first, 1.0f);
    }
    for (int i = 0; i < n; ++i) graph.setEdge(i, i, 1.0f);
    // These flags describe what the loops above have just stored: each link in both directions, a
    // link from every node to itself, and the single value 1. A change to the loops that breaks
    // one of these three facts must change its flag too.
    graph.matrixProperties.symmetric = true;
    graph.matrixProperties.diagonal = true;
    graph.matrixProperties.binary = true;
    return graph;
}

// Appends each pair of the listed nodes once, so k nodes add k(k-1)/2 links: four nodes add 6.
// Nothing is cleared first, which lets a test build one graph from several calls. A link runs from
// the node listed earlier to the one listed later; lprtWorkingGraph adds the way back, while
// lprtNetwork stores the link one way.
void lprtClique(const std::vector<int>& nodes, LprtLinks& links)
{
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t j = i + 1; j < nodes.size(); ++j) links.emplace_back(nodes[i], nodes[j]);
}

// The index is filled in by hand because these egos go straight to computePatterns without passing
// through the report's init. It must be the node's row in the graph, and the name is built from
// the same number.
kvr::netalgs::Ego lprtEgo(int index)
{
    kvr::netalgs::Ego ego(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"),
                          kvr::string_lowercase("n" + std::to_string(index)), 1);
    ego.index = index;
    return ego;
}

// Sorts its own copy. It serves comparisons where the list must match as a whole, duplicates
// included, but the order in which the cliques were found does not matter.
std::vector<int> lprtSorted(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// Drops the order of the cliques but keeps the order inside each one, so a clique listed as 1, 0,
// 2 would not equal 0, 1, 2. A clique found twice collapses into one entry, which is why counts
// are compared through cliqueSizes.
std::set<std::vector<int> > lprtSetOf(const std::vector<std::vector<int> >& lists)
{
    return std::set<std::vector<int> >(lists.begin(), lists.end());
}

// Agents n0 .. n<count-1> (optionally titled) and the graph "g" over them;
// a link's value is 1 unless given.
LprtNetwork lprtNetwork(const std::string& id, int count, const LprtLinks& links,
                        const std::vector<float>& values = {}, const std::map<int, std::string>& titles = {})
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("n" + std::to_string(i));
    LprtNetwork network = report_test::makeNetwork(id, {{report_test::nodeset("agent"), names}});
    CNodeSet& agents = network.nodeSets.front();
    if (!titles.empty()) {
        // The node set first gets a property naming its title attribute, then the titles
        // themselves. With titles in place the pages show them instead of the identifiers; a node
        // left out of the map, such as n5 in EgoSections, still appears under its identifier.
        agents.properties.add(
            CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                       CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
        for (const auto& title : titles) agents.setNodeTitle(title.first, title.second);
    }
    auto graph = network.addGraph(
        kvr::GraphID(report_test::nodeset("agent"), report_test::nodeset("agent"), "g"), count, count);
    // Values pair with links by position, and links past the end of the values get 1, so a short
    // or empty list is allowed. Each link is stored only in the direction given, which
    // PatternNetworks relies on when it counts six links for a 4-clique.
    for (std::size_t k = 0; k < links.size(); ++k)
        graph->setEdge(links[k].first, links[k].second, k < values.size() ? values[k] : 1.0f);
    return network;
}

// The ego graph of the report tests:
//  0-4  a 4-clique 0-3 and node 4 linked to 0, 1, 2 (3 and 4 have a hidden link)
//  5    an isolate
//  6-9  a star of centre 6
//  10-16 a checkerboard: 10 joins the triangles 11-13 and 14-16
//  17-26 node 17 in cliques of 3, 4 and 5 nodes
//  27-32 node 27 in cliques of 3 and 4 nodes
//  33-37, 38-43 stars of 5 and 6 nodes
constexpr int kLprtEgoNodes = 44;

LprtLinks lprtEgoLinks()
{
    LprtLinks links;
    lprtClique({0, 1, 2, 3}, links);
    // Node 4 lacks a link to 3 alone, so the cliques {0,1,2,3} and {0,1,2,4} share three nodes and
    // differ in one. That pair is what makes 3 and 4 each other's hidden link.
    links.insert(links.end(), {{4, 0}, {4, 1}, {4, 2}});
    links.insert(links.end(), {{6, 7}, {6, 8}, {6, 9}});
    // The two cliques have only node 10 in common. With the ego set aside they leave 11-13 and
    // 14-16, two groups of three with no link between them, which count as two tiles.
    lprtClique({10, 11, 12, 13}, links);
    lprtClique({10, 14, 15, 16}, links);
    // Without node 17 the three cliques leave groups of 2, 3 and 4 nodes. With a minimum tile size
    // of 3 the pair 18-19 drops out, so the ego has two tiles, while its cliques still come in
    // three different sizes.
    lprtClique({17, 18, 19}, links);
    lprtClique({17, 20, 21, 22}, links);
    lprtClique({17, 23, 24, 25, 26}, links);
    // Without node 27 the cliques leave groups of 2 and 3 nodes, so one tile at most reaches size
    // 3 and no checkerboard is expected. The clique sizes 3 and 4 are also one size too few for a
    // chart.
    lprtClique({27, 28, 29}, links);
    lprtClique({27, 30, 31, 32}, links);
    // Four leaves and a centre make five nodes, five leaves and a centre make six. Together with
    // the star of four at node 6 the network has three star sizes, enough for the whole-network
    // star chart.
    for (int leaf = 34; leaf <= 37; ++leaf) links.emplace_back(33, leaf);
    for (int leaf = 39; leaf <= 43; ++leaf) links.emplace_back(38, leaf);
    return links;
}

// The chain graph: a barbell (4-cliques 0-3 and 6-9 joined by 3-4-5-6),
// three paths of three nodes (10-12, 13-15, 16-18), a 4-cycle 19-22, the
// isolates 23 and 24, the dyad 25-26 and a star of centre 27 with the
// leaves 28-31; valued links.
constexpr int kLprtChainNodes = 32;

// The order of the links matters as well as their ends, because lprtChainValues gives values by
// position. A link inserted in the middle shifts the values of the later ones and with them the
// costs of the spanning trees.
LprtLinks lprtChainLinks()
{
    LprtLinks links;
    lprtClique({0, 1, 2, 3}, links);
    lprtClique({6, 7, 8, 9}, links);
    links.insert(links.end(),
                 {{3, 4}, {4, 5}, {5, 6}, {10, 11}, {11, 12}, {13, 14}, {14, 15}, {16, 17}, {17, 18}});
    links.insert(links.end(), {{19, 20}, {20, 21}, {21, 22}, {22, 19}, {25, 26}});
    for (int leaf = 28; leaf <= 31; ++leaf) links.emplace_back(27, leaf);
    return links;
}

// For k = 0, 1, 2, 3, 4 the formula gives 1, 3, 5, 2, 4 and then repeats, so neighbouring links
// differ in value. The values are whole numbers from 1 to 5, which lets lprtEdgeText turn them
// into integers without loss.
std::vector<float> lprtChainValues(const LprtLinks& links)
{
    std::vector<float> values;
    for (std::size_t k = 0; k < links.size(); ++k) values.push_back(static_cast<float>(1 + (k * 7) % 5));
    return values;
}

// Writes the links for the Python scripts as from-to-value, for example "0-1-1 0-2-1 ". The
// scripts split on blanks, so the trailing one does no harm, and then on '-', so node numbers must
// not be negative. A fractional value would be cut to its whole part.
std::string lprtEdgeText(const LprtLinks& links, const std::vector<float>& values = {})
{
    std::string text;
    for (std::size_t k = 0; k < links.size(); ++k)
        text += std::to_string(links[k].first) + "-" + std::to_string(links[k].second) + "-" +
                std::to_string(k < values.size() ? static_cast<int>(values[k]) : 1) + " ";
    return text;
}

// Records the pictures it is asked for and the bar charts it draws.
class LprtReport : public report_test::RecordingBarCharts<CReportLocalPatterns> {
public:
    using report_test::RecordingBarCharts<CReportLocalPatterns>::RecordingBarCharts;
    struct Picture {
        std::string name;
        std::string network;
        std::vector<std::string> graphs;
        std::size_t nodes;
    };
    // The request is recorded before the base method runs, so it is kept whatever that method
    // returns. The call still goes on to CReport, which leaves the drawing itself in place.
    bool createHtmlPicture(const Network& network, const std::string& name,
                           velk::utils::OutStream& stream) override
    {
        // The members are filled in declaration order, so a new member of Picture must be matched
        // here. The node count starts at 0 and is summed over the node sets of the network.
        Picture picture{name, network.id, {}, 0};
        for (const auto& graph : network.graphs) picture.graphs.push_back(graph.id.id);
        for (const auto& nodeSet : network.nodeSets) picture.nodes += nodeSet.nodeIds.size();
        pictures.push_back(picture);
        return CReport::createHtmlPicture(network, name, stream);
    }
    // Kept in the order of the requests; ChartsAndPicturesOnHtml reads it by position.
    std::vector<Picture> pictures;
};

class LocalPatternsReportTest : public report_test::ReportFixture {
protected:
    // A report on the script entry with the parameters, ready for networks.
    std::unique_ptr<LprtReport> open(const std::string& parameters, const std::string& id = "localPatterns")
    {
        // The file name given here is the stem of the chart files, which the tests check as
        // out("lpr") followed by a suffix. The parameters go in as raw XML, so each test can leave
        // out or repeat elements as it needs.
        parseScript("<report id='" + id + "' filename='" + out("lpr") +
                    "'><formats><format>text</format></formats><parameters>" + parameters +
                    "</parameters></report>");
        auto report = std::make_unique<LprtReport>(catalogue, *script);
        report->setReportId(id);
        report->streamManager = &manager;
        // The parameters are read here, so an error that depends on the script alone, such as a
        // missing graph element, is thrown by open. Errors that depend on the network come later,
        // from init.
        report->parseParameters();
        return report;
    }
    // The identifiers are pasted in without escaping, so they must not hold quotes, ampersands or
    // angle brackets. Their order, and any repetition, reaches the report unchanged.
    static std::string egoList(const std::vector<std::string>& ids)
    {
        std::string xml = "<findPatternsForEgos>";
        for (const std::string& id : ids) xml += "<ego id='" + id + "'/>";
        return xml + "</findPatternsForEgos>";
    }
    // Switches on each of the eight patterns. Apart from the tile size no attribute is given, so
    // the expected texts, such as "Minimum cycle size = 4", rest on the default sizes.
    static std::string allPatterns()
    {
        return "<patterns><clique/><hiddenClique/><cluster/><cycle/><checkerboard minTileSize='3'/><star/>"
               "<ballAndChain/><minimumSpanningTree/></patterns>";
    }
    // init, then the page on a text or HTML stream.
    static std::string page(CReportLocalPatterns& report, CNetCache& cache, bool html = false,
                            bool initialise = true)
    {
        // init has to run for each network before its page is written: it looks up the graph and
        // the egos in that network and throws if it cannot find them.
        // SecondNetworkShowsOnlyItsOwnPatterns calls this twice on one report for that reason.
        if (initialise) report.init(cache);
        std::ostringstream buffer;
        // The kind of stream decides more than the markup. With the HTML stream the report draws
        // charts and pictures; with the plain one EgoSections expects none of either.
        if (html) {
            velk::utils::OutHtmlStream stream(buffer);
            report.appendText(cache, stream);
        } else {
            velk::utils::OutStream stream(buffer);
            report.appendText(cache, stream);
        }
        return buffer.str();
    }
};

// ---- Per-ego search -----------------------------------------------------------------------------

class LocalPatternsEgo : public LocalPatternsReportTest {
protected:
    // The report is built from a bare script and its parameters are not parsed, so every pattern
    // starts switched off with its default sizes. A test then sets patternParameters directly.
    void SetUp() override
    {
        LocalPatternsReportTest::SetUp();
        parseScript(report_test::ReportFixture::probeXml({"text"}));
        report = std::make_unique<CReportLocalPatterns>(catalogue, *script);
    }
    // Each search fills a new record, so nothing found for one ego can show up in the next result.
    // The parameters do carry over, because they live in the fixture's report.
    CReportLocalPatterns::EgoPatterns search(const LprtSF& graph, int ego)
    {
        CReportLocalPatterns::EgoPatterns found;
        report->computePatterns(graph, lprtEgo(ego), found);
        return found;
    }
    std::unique_ptr<CReportLocalPatterns> report;
};

TEST_F(LocalPatternsEgo, CliquesHoldingTheEgo)
{
    // Ego 0 in three 4-cliques and one 5-clique; the triangle 14-16 lacks it.
    LprtLinks links;
    lprtClique({0, 1, 2, 3}, links);
    lprtClique({0, 4, 5, 6}, links);
    lprtClique({0, 7, 8, 9}, links);
    lprtClique({0, 10, 11, 12, 13}, links);
    lprtClique({14, 15, 16}, links);
    // The minimum size stays at its default of 3, so the triangle 14-16 is large enough to be
    // enumerated. It is left out of the sizes because ego 0 is not in it.
    report->patternParameters.clique.enabled = true;
    const auto found = search(lprtWorkingGraph(17, links), 0);
    EXPECT_EQ(lprtSorted(found.cliqueSizes), (std::vector<int>{4, 4, 4, 5}));
    EXPECT_EQ(found.largestCliques, (std::vector<std::vector<int> >{{0, 10, 11, 12, 13}}));
    // The other patterns are switched off, so their parts of the record must stay empty although
    // the same graph holds two or more tiles around ego 0.
    EXPECT_TRUE(found.hiddenLinkNodes.empty());
    EXPECT_TRUE(found.starNodes.empty() && found.checkerboardNodes.empty());

    // Two largest cliques of equal size are both kept.
    LprtLinks two;
    lprtClique({0, 1, 2, 3}, two);
    lprtClique({0, 4, 5, 6}, two);
    const auto both = search(lprtWorkingGraph(7, two), 0);
    EXPECT_EQ(lprtSetOf(both.largestCliques), (std::set<std::vector<int> >{{0, 1, 2, 3}, {0, 4, 5, 6}}));
    EXPECT_EQ(both.cliqueSizes, (std::vector<int>{4, 4}));
}

TEST_F(LocalPatternsEgo, HiddenLinksOfTheEgo)
{
    // {1,2,3,4} and {1,2,3,5} are the only cliques, so they are reported one
    // right after the other.
    LprtLinks links;
    lprtClique({1, 2, 3, 4}, links);
    links.insert(links.end(), {{5, 1}, {5, 2}, {5, 3}});
    const LprtSF graph = lprtWorkingGraph(6, links);
    report->patternParameters.hiddenClique.enabled = true;
    // The two egos see each other through the shared nodes 1, 2 and 3. Ego 1 is linked to every
    // other node of the two cliques, so no hidden link is left for it.
    EXPECT_EQ(search(graph, 4).hiddenLinkNodes, (std::set<int>{5}));
    EXPECT_EQ(search(graph, 5).hiddenLinkNodes, (std::set<int>{4}));
    EXPECT_TRUE(search(graph, 1).hiddenLinkNodes.empty());
    // Both cliques have four nodes, yet a minimum of 4 removes the hidden link. The count that
    // falls short is that of the nodes the two cliques share, which is three.
    report->patternParameters.hiddenClique.minSize = 4;
    EXPECT_TRUE(search(graph, 4).hiddenLinkNodes.empty());
}

TEST_F(LocalPatternsEgo, EnumerationTakesTheSmallerMinimum)
{
    // Ego 0 in the triangle 0-1-2 and the 4-clique 0,3,4,5.
    LprtLinks links;
    lprtClique({0, 1, 2}, links);
    lprtClique({0, 3, 4, 5}, links);
    const LprtSF graph = lprtWorkingGraph(6, links);
    // One enumeration serves both patterns, so its lower limit is the smaller of the two minimum
    // sizes, even when one pattern is off. In the first case min(4, 3) = 3 lets the triangle into
    // cliqueSizes although the clique pattern asks for 4; in the third min(4, 4) = 4 keeps it out.
    const struct {
        bool clique;
        int cliqueMin;
        bool hidden;
        int hiddenMin;
        std::vector<int> sizes;
    } cases[] = {
        {true, 4, false, 3, {3, 4}},  // the switched-off hidden clique's minimum counts
        {false, 3, true, 4, {3, 4}},  // and so does the switched-off clique's
        {true, 4, true, 4, {4}},     {true, 3, false, 5, {3, 4}},
        {false, 3, false, 3, {}},  // neither: no enumeration
    };
    // All four settings are written for each case, because the report is shared by the cases and
    // would otherwise keep what the previous one set.
    for (const auto& c : cases) {
        auto& p = report->patternParameters;
        p.clique.enabled = c.clique;
        p.clique.minSize = c.cliqueMin;
        p.hiddenClique.enabled = c.hidden;
        p.hiddenClique.minSize = c.hiddenMin;
        EXPECT_EQ(lprtSorted(search(graph, 0).cliqueSizes), c.sizes) << c.cliqueMin << " " << c.hiddenMin;
    }
}

TEST_F(LocalPatternsEgo, StarOfTheEgo)
{
    // Centre 0 with the unlinked neighbours 1 and 2; 3 is alone.
    const LprtSF graph = lprtWorkingGraph(4, {{0, 1}, {0, 2}});
    report->patternParameters.star.enabled = true;
    // The minimum counts the centre, so the ego and its two neighbours just reach 3.
    report->patternParameters.star.minSize = 3;
    EXPECT_EQ(search(graph, 0).starNodes, (std::vector<int>{0, 1, 2}));
    // The whole-network search asks for more than the minimum.
    std::vector<CReportLocalPatterns::SizedEgo> stars;
    // On the same graph the largest star has three nodes, and 3 > 3 is false, so the list stays
    // empty. The two searches therefore differ at exactly the minimum size, and PatternNetworks
    // depends on this as well.
    report->findStarPattern(graph, report->patternParameters.star, stars);
    EXPECT_TRUE(stars.empty());
    // A star of its centre alone stays empty, even for a minimum of 1.
    report->patternParameters.star.minSize = 1;
    EXPECT_TRUE(search(graph, 3).starNodes.empty());
    // Seen from the leaf 1, its one neighbour 0 makes a star of two nodes. The list comes in node
    // order rather than with the ego first.
    EXPECT_EQ(search(graph, 1).starNodes, (std::vector<int>{0, 1}));
}

TEST_F(LocalPatternsEgo, CheckerboardOfTheEgo)
{
    auto& checkerboard = report->patternParameters.checkerboard;
    checkerboard.enabled = true;
    // At density 1 a tile has to be fully linked inside, which 1-3 and 4-6 are. The default of 0.9
    // is replaced so that the outcome does not rest on a tolerance.
    checkerboard.minTileDensity = 1.0f;
    checkerboard.minTileSize = 3;
    // The clique with the higher numbers is entered first, and the expected nodes are still in
    // ascending order: the ego plus two tiles of three, seven in all.
    LprtLinks links;
    lprtClique({0, 4, 5, 6}, links);
    lprtClique({0, 1, 2, 3}, links);
    const auto found = search(lprtWorkingGraph(7, links), 0);
    EXPECT_EQ(found.tileCount, 2u);
    EXPECT_EQ(found.checkerboardNodes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    // A single tile is below the default minimum of two tiles. The count must then be 0 and not 1,
    // and no nodes are kept.
    LprtLinks one;
    lprtClique({0, 1, 2, 3}, one);
    const auto single = search(lprtWorkingGraph(4, one), 0);
    EXPECT_EQ(single.tileCount, 0u);
    EXPECT_TRUE(single.checkerboardNodes.empty());
}

TEST_F(LocalPatternsEgo, UnsetEgoIndexFails)
{
    const LprtSF graph = lprtWorkingGraph(3, {{0, 1}});
    // No index is assigned here, unlike in lprtEgo, so the ego keeps the value its constructor
    // gives it. The error must name the node, since the index says nothing to the user.
    const kvr::netalgs::Ego unset(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"),
                                  kvr::string_lowercase("zed"), 1);
    // One pattern is on in each turn, so the check is made both where cliques are enumerated and
    // where the star is looked up directly. With both on, the first failure would hide whether the
    // other path checks at all.
    for (const char* pattern : {"clique", "star"}) {
        report->patternParameters.clique.enabled = std::string(pattern) == "clique";
        report->patternParameters.star.enabled = std::string(pattern) == "star";
        CReportLocalPatterns::EgoPatterns found;
        EXPECT_EQ(report_test::caught([&] { report->computePatterns(graph, unset, found); }),
                  "Ego index is uninitialized for node: zed")
            << pattern;
    }
}

// On a random graph: the cliques holding each ego are NetworkX's maximal
// cliques of at least three nodes holding it, and one enumeration shared by
// all egos finds what one enumeration per ego finds.
TEST_F(LocalPatternsEgo, RandomGraphMatchesNetworkxAndSharedEnumeration)
{
    // The seed is fixed, so a failure can be repeated. Another standard library may draw different
    // links from it; the test still holds, because the expected cliques are worked out from the
    // links drawn. With 780 pairs at 0.18 about 140 links are to be expected.
    std::mt19937 generator(87);
    std::bernoulli_distribution draw(0.18);
    const int n = 40;
    LprtLinks links;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (draw(generator)) links.emplace_back(i, j);
    const LprtSF graph = lprtWorkingGraph(n, links);
    auto& p = report->patternParameters;
    // Ball and chain is switched on too, although the search by ego is expected to leave it empty;
    // the last check in the loop depends on it being on.
    p.clique.enabled = p.hiddenClique.enabled = p.star.enabled = p.checkerboard.enabled =
        p.ballAndChain.enabled = true;
    p.star.minSize = 2;

    // All nodes are added before the links, so nodes without links are in the graph as well.
    // NetworkX reports such a node as a clique of one, and the length test drops it together with
    // the pairs. Each clique is printed in ascending order on a line of its own.
    const std::string output = test_support::runPython(
        "import sys\nimport networkx as nx\nG = nx.Graph()\nG.add_nodes_from(range(int(sys.argv[1])))\n"
        "for e in sys.argv[2].split():\n    a, b, w = e.split('-')\n    G.add_edge(int(a), int(b))\n"
        "for c in nx.find_cliques(G):\n    if len(c) >= 3: print(*sorted(c))\n",
        {std::to_string(n), lprtEdgeText(links)});
    std::vector<std::vector<int> > cliques;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<int> clique;
        for (int node; fields >> node;) clique.push_back(node);
        cliques.push_back(clique);
    }
    // Guards the comparison below, which would prove little if the script had printed nothing.
    ASSERT_FALSE(cliques.empty());

    std::vector<kvr::netalgs::Ego> egos;
    // The vector gets its full size at once because records holds pointers to its elements.
    // Growing it later could move the elements and leave those pointers dangling.
    std::vector<CReportLocalPatterns::EgoPatterns> shared(static_cast<std::size_t>(n));
    std::vector<CReportLocalPatterns::EgoPatterns*> records;
    for (int ego = 0; ego < n; ++ego) {
        egos.push_back(lprtEgo(ego));
        records.push_back(&shared[static_cast<std::size_t>(ego)]);
    }
    // Egos and records are matched by position: the record at place i receives what is found for
    // the ego at place i.
    report->computePatterns(graph, egos, records);
    for (int ego = 0; ego < n; ++ego) {
        std::vector<int> sizes;
        std::size_t largest = 0;
        for (const auto& clique : cliques)
            if (std::binary_search(clique.begin(), clique.end(), ego)) {
                sizes.push_back(static_cast<int>(clique.size()));
                largest = std::max(largest, clique.size());
            }
        // For an ego in no clique of three or more, largest stays 0. No clique has that size, so
        // the expected set is empty, as the report's list should be.
        std::set<std::vector<int> > largestCliques;
        for (const auto& clique : cliques)
            if (clique.size() == largest && std::binary_search(clique.begin(), clique.end(), ego))
                largestCliques.insert(clique);
        const auto alone = search(graph, ego);
        const auto& together = shared[static_cast<std::size_t>(ego)];
        // Against NetworkX the order is ignored, since the two programs may enumerate differently.
        // The shared and the single search are compared as they stand, order included: sharing the
        // enumeration must not change the sequence each ego sees.
        EXPECT_EQ(lprtSorted(alone.cliqueSizes), lprtSorted(sizes)) << ego;
        EXPECT_EQ(lprtSetOf(alone.largestCliques), largestCliques) << ego;
        EXPECT_EQ(together.cliqueSizes, alone.cliqueSizes) << ego;
        EXPECT_EQ(together.largestCliques, alone.largestCliques) << ego;
        EXPECT_EQ(together.hiddenLinkNodes, alone.hiddenLinkNodes) << ego;
        EXPECT_EQ(together.starNodes, alone.starNodes) << ego;
        EXPECT_EQ(together.checkerboardNodes, alone.checkerboardNodes) << ego;
        EXPECT_EQ(together.tileCount, alone.tileCount) << ego;
        EXPECT_TRUE(alone.ballAndChains.all.empty()) << ego;
    }
}

// ---- The report ------------------------------------------------------------------------------------

TEST_F(LocalPatternsReportTest, FreshReportAndFactory)
{
    parseScript(probeXml({"text"}));
    const CReportLocalPatterns report(catalogue, *script);
    EXPECT_EQ(report.getReportName(), "localPatterns");
    EXPECT_FALSE(report.findPatternsForEgos || report.findEgosWithPattern || report.returnPatternNetworks);
    EXPECT_TRUE(report.egos.empty() && report.egoPatterns.empty());
    EXPECT_TRUE(report.graphId.id.empty());
    const auto& p = report.patternParameters;
    // A pattern has to be named before it is searched, so a new report starts with all eight
    // switches off. The sizes below are what a switched-on pattern uses when nothing else is set.
    EXPECT_FALSE(p.clique.enabled || p.hiddenClique.enabled || p.cycle.enabled || p.cluster.enabled ||
                 p.star.enabled || p.checkerboard.enabled || p.ballAndChain.enabled ||
                 p.minimumSpanningTree.enabled);
    EXPECT_EQ(p.clique.minSize, 3);
    EXPECT_EQ(p.hiddenClique.minSize, 3);
    EXPECT_EQ(p.cycle.minSize, 4);
    EXPECT_EQ(p.cycle.maxSize, 50);
    EXPECT_EQ(p.cluster.minSize, 3);
    EXPECT_FLOAT_EQ(p.cluster.minDensity, 0.9f);
    EXPECT_EQ(p.star.minSize, 3);
    EXPECT_EQ(p.checkerboard.minTileSize, 3);
    EXPECT_FLOAT_EQ(p.checkerboard.minTileDensity, 0.9f);
    EXPECT_EQ(p.checkerboard.minTiles, 2);
    EXPECT_EQ(p.checkerboard.maxTiles, 10);
    EXPECT_EQ(p.ballAndChain.minBallSize, 3);
    EXPECT_FLOAT_EQ(p.ballAndChain.minBallDensity, 1.0f);
    EXPECT_EQ(p.ballAndChain.minChainLength, 1);
    EXPECT_EQ(p.minimumSpanningTree.minTreeSize, 3);
    const auto& found = report.patterns;
    EXPECT_TRUE(found.cliques.empty() && found.hiddenLinkEgos.empty() && found.hiddenCliques.empty() &&
                found.butterflies.empty() && found.stars.empty() && found.ballAndChains.all.empty() &&
                found.cycles.empty() && found.clusterEgos.empty());
    EXPECT_TRUE(found.spanningForest.useWeights);
    EXPECT_TRUE(found.spanningForest.keys.empty() && found.spanningForest.parents.empty());
    // Two markers of the spanning forest: the largest float stands for a cost not yet known, and
    // -1 for a node without a parent, a value no node index can take.
    EXPECT_EQ(found.spanningForest.infinity, std::numeric_limits<float>::max());
    EXPECT_EQ(found.spanningForest.noParent, -1);

    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    // The identifier is matched without regard to case, but the report gives its name in the one
    // spelling "localPatterns". The created object is owned by the caller, hence the unique_ptr.
    for (const char* id : {"localPatterns", "LOCALPATTERNS", "localpatterns"}) {
        std::unique_ptr<CReport> made(factory.create(id));
        ASSERT_NE(made, nullptr) << id;
        EXPECT_EQ(made->getReportName(), "localPatterns");
        EXPECT_NE(dynamic_cast<CReportLocalPatterns*>(made.get()), nullptr);
    }
    const CMeasureScript::Report* entry = nullptr;
    for (const auto& r : catalogue.reports)
        if (r.id == "localPatterns") entry = &r;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "Local Patterns");
}

TEST_F(LocalPatternsReportTest, ParametersAndFailures)
{
    auto report = open("<graph id='g'/>" + allPatterns() + egoList({"n1", "N2"}) +
                       "<findEgosWithPattern/><returnPatternNetworks/>");
    EXPECT_EQ(report->graphId.id, "g");
    EXPECT_TRUE(report->findPatternsForEgos && report->findEgosWithPattern && report->returnPatternNetworks);
    // This stops the test before the element at place 1 is read from a list that may be too short.
    ASSERT_EQ(report->egos.size(), 2u);
    EXPECT_EQ(report->egos[1].node, "N2");
    // Parsing knows no network yet, so the index stays at -1. Looking the name up is left to init,
    // which is also where an unknown ego is reported.
    EXPECT_EQ(report->egos[1].index, -1);
    EXPECT_EQ(report->egos[1].radius, 1);
    EXPECT_TRUE(report->patternParameters.minimumSpanningTree.enabled);

    EXPECT_EQ(report_test::caught([&] { open(egoList({"n1"})); }), "<parameters> has no <graph> child");

    const struct {
        std::string parameters;
        LprtNetwork network;
        std::string message;
    } cases[] = {
        {"<graph id='g'/>",
         [] {
             LprtNetwork network =
                 report_test::makeNetwork("two", {{report_test::nodeset("agent"), {"a", "b"}},
                                                  {report_test::nodeset("know", "knowledge"), {"k"}}});
             // Two agents by one knowledge node give a 2 by 1 graph. It carries the identifier the
             // script asks for, so the lookup succeeds and the failure comes from its shape.
             network.addGraph(
                 kvr::GraphID(report_test::nodeset("agent"), report_test::nodeset("know", "knowledge"), "g"),
                 2, 1);
             return network;
         }(),
         "Input network is not square."},
        {"<graph id='missing'/>", lprtNetwork("lpnet", 3, {{0, 1}}),
         "Network lpnet does not contain the graph: missing"},
        {"<graph id='g'/>" + egoList({"n1", "zed"}), lprtNetwork("lpnet", 3, {{0, 1}}),
         "Ego does not exist in the entity set: zed"},
    };
    for (const auto& c : cases) {
        // A new report for every case, as a failed init may leave one half set up. The position
        // test with rfind(..., 0) checks that the message begins with the expected text and lets
        // more follow.
        auto failing = open(c.parameters);
        CNetCache cache(catalogue, c.network);
        EXPECT_EQ(report_test::caught([&] { failing->init(cache); }).rfind(c.message, 0), 0u) << c.message;
    }

    // An ego list without egos prints no ego section.
    auto empty = open("<graph id='g'/><patterns><clique/></patterns><findPatternsForEgos/>");
    CNetCache cache(catalogue, lprtNetwork("lpnet", 3, {{0, 1}}));
    const std::string text = page(*empty, cache);
    // The element alone switches the mode on, so the flag is true with no ego behind it. The page
    // must cope with the empty list and print no heading.
    EXPECT_TRUE(empty->findPatternsForEgos);
    EXPECT_EQ(text.find("Input node: "), std::string::npos) << text;
}

TEST_F(LocalPatternsReportTest, NeitherModePrintsTitleInputAndFooterOnly)
{
    // Every pattern is on and networks are asked for, but neither search mode is. Patterns say
    // what to look for and the modes say where, so without a mode there is no section and no
    // network to return.
    auto report = open("<graph id='g'/>" + allPatterns() + "<returnPatternNetworks/>");
    CNetCache cache(catalogue, lprtNetwork("lpnet", kLprtEgoNodes, lprtEgoLinks()));
    const std::string text = flatText(page(*report, cache));
    EXPECT_EQ(text.find("LOCAL PATTERNS REPORT"), 0u) << text;
    const std::size_t input = text.find("Input network: g");
    ASSERT_NE(input, std::string::npos) << text;
    // Compares everything from the input line to the end of the page, so a single extra section in
    // between would fail the test.
    EXPECT_EQ(text.substr(input), "Input network: g Produced by VELK " + velk::version + " ") << text;
    EXPECT_TRUE(report->outputNetworks.empty());
}

TEST_F(LocalPatternsReportTest, EgoSections)
{
    auto report = open(
        "<graph id='g'/><patterns><clique/><hiddenClique/><star/><checkerboard minTileSize='3'/>"
        "</patterns>" +
        egoList({"n5", "n6", "n10", "n3", "n17"}));
    CNetCache cache(catalogue,
                    lprtNetwork("lpnet", kLprtEgoNodes, lprtEgoLinks(), {}, {{6, "Hub"}, {4, "Four <b>"}}));
    const std::string raw = page(*report, cache);
    const std::string text = flatText(raw);
    // One section per ego, in script order, named by the node's name.
    std::vector<std::size_t> at;
    for (const char* name :
         {"Input node: n5", "Input node: Hub", "Input node: n10", "Input node: n3", "Input node: n17"}) {
        at.push_back(text.find(name));
        ASSERT_NE(at.back(), std::string::npos) << name << "\n" << text;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    // Cuts out one ego's section, from its heading up to the next. The last one runs to the end of
    // the page, as npos takes all that is left. A text found in a part therefore belongs to that
    // ego.
    const auto part = [&](std::size_t k) {
        return text.substr(at[k], k + 1 < at.size() ? at[k + 1] - at[k] : std::string::npos);
    };

    // n5 (isolated): nothing at all.
    const std::string isolate = part(0);
    // The message is matched together with the heading that follows it, which shows that no table
    // of cliques is printed in between.
    EXPECT_NE(
        isolate.find("The node is not contained in any cliques of minimum size 3 Nodes with Hidden Links"),
        std::string::npos)
        << isolate;
    EXPECT_NE(isolate.find("No hidden links were found."), std::string::npos);
    EXPECT_NE(isolate.find("No stars were found of size at least 3."), std::string::npos);
    EXPECT_NE(isolate.find("No checkerboard pattern was found."), std::string::npos);
    // n6: a star of four, no cliques of three.
    EXPECT_NE(part(1).find("The star has 4 members."), std::string::npos) << part(1);
    // n10: two tiles, two largest cliques of four.
    EXPECT_NE(part(2).find("The checkerboard has 2 tiles."), std::string::npos) << part(2);
    // Node 10 is in {10,11,12,13} and {10,14,15,16}: two cliques, the largest size 4, and both of
    // that size. Node 17 below has cliques of 3, 4 and 5, so only one is largest.
    EXPECT_NE(part(2).find("Number of cliques 2 Largest clique size 4 Number of largest cliques 2"),
              std::string::npos)
        << part(2);
    // n3: its hidden link to node 4, by name.
    EXPECT_NE(part(3).find("The following nodes have hidden links: Four <b>"), std::string::npos) << part(3);
    EXPECT_NE(part(4).find("Number of cliques 3 Largest clique size 5 Number of largest cliques 1"),
              std::string::npos)
        << part(4);
    EXPECT_NE(
        text.find("This section finds groups of nodes where every member is connected to every other member "
                  "that are of minimum size 3."),
        std::string::npos);
    // A text page has no charts and no pictures.
    EXPECT_EQ(text.find("Distribution of "), std::string::npos);
    EXPECT_TRUE(report->charts.empty());
    EXPECT_TRUE(report->pictures.empty());
}

TEST_F(LocalPatternsReportTest, AnEgoListedTwiceHasOneSection)
{
    // Node 6 is named before and after node 10, so the test also settles which of the two places
    // counts: the section stands at the first.
    auto report = open("<graph id='g'/><patterns><star/></patterns>" + egoList({"n6", "n10", "n6"}));
    CNetCache cache(catalogue, lprtNetwork("lpnet", kLprtEgoNodes, lprtEgoLinks(), {}, {}));
    const std::string text = flatText(page(*report, cache));
    for (const char* name : {"Input node: n6", "Input node: n10"}) {
        const std::size_t first = text.find(name);
        ASSERT_NE(first, std::string::npos) << name << "\n" << text;
        EXPECT_EQ(text.find(name, first + 1), std::string::npos) << name << "\n" << text;
    }
    EXPECT_LT(text.find("Input node: n6"), text.find("Input node: n10"));
    // The star is counted as well as the heading. Node 10 cannot add a second such line, because
    // its neighbours are linked to one another in threes.
    const std::size_t star = text.find("The star has 4 members.");
    ASSERT_NE(star, std::string::npos) << text;
    EXPECT_EQ(text.find("The star has 4 members.", star + 1), std::string::npos) << text;
}

TEST_F(LocalPatternsReportTest, ChartsAndPicturesOnHtml)
{
    const std::string patterns =
        "<graph id='g'/><patterns><clique/><star/><checkerboard minTileSize='3'/></patterns>";
    // One ego, one network: the names of the report's file.
    {
        auto report = open(patterns + egoList({"n17"}) + "<findEgosWithPattern/>");
        CNetCache cache(catalogue, lprtNetwork("lpnet", kLprtEgoNodes, lprtEgoLinks()));
        const std::string html = page(*report, cache, true);
        // One chart comes from the ego's cliques and one from the stars of the whole network. They
        // stand in the order in which the page is written, the ego's first.
        ASSERT_EQ(report->charts.size(), 2u) << html;
        EXPECT_EQ(report->charts[0].parameters.fileName,
                  out("lpr") + "-clique-size-distribution-bar-chart.png");
        // A bar needs one row key and one value: the three sizes 3, 4 and 5 each occur once around
        // node 17.
        EXPECT_EQ(report->charts[0].dataset.rowKeys, (std::vector<std::string>{"3", "4", "5"}));
        EXPECT_EQ(report->charts[0].dataset.values, (std::vector<std::vector<float> >{{1, 1, 1}}));
        EXPECT_EQ(report->charts[0].parameters.xAxisTitle, "Clique size");
        EXPECT_EQ(report->charts[0].parameters.yAxisTitle, "Number of cliques");
        EXPECT_EQ(report->charts[0].parameters.width, 800);
        EXPECT_EQ(report->charts[0].parameters.height, 400);
        EXPECT_TRUE(report->charts[0].parameters.title.empty());
        // The whole-network stars of 4, 5 and 6 nodes.
        EXPECT_EQ(report->charts[1].parameters.fileName,
                  out("lpr") + "-star-size-distribution-bar-chart.png");
        EXPECT_EQ(report->charts[1].dataset.rowKeys, (std::vector<std::string>{"4", "5", "6"}));
        EXPECT_EQ(report->charts[1].parameters.xAxisTitle, "Star size");
        EXPECT_NE(html.find("Distribution of clique sizes"), std::string::npos);
        EXPECT_NE(html.find("Distribution of star sizes"), std::string::npos);
        // n17's largest clique, and its checkerboard of the 5-clique's and
        // the 4-clique's other nodes.
        ASSERT_EQ(report->pictures.size(), 2u);
        EXPECT_EQ(report->pictures[0].name, "clique");
        EXPECT_EQ(report->pictures[0].network, "Clique Network");
        EXPECT_EQ(report->pictures[0].graphs, (std::vector<std::string>{"Clique"}));
        EXPECT_EQ(report->pictures[0].nodes, 5u);
        EXPECT_EQ(report->pictures[1].name, "checkerboard");
        EXPECT_EQ(report->pictures[1].network, "Checkerboard Network");
        EXPECT_EQ(report->pictures[1].graphs, (std::vector<std::string>{"Checkerboard"}));
        // Node 17 itself, three nodes from the 4-clique and four from the 5-clique make 8. The
        // pair left by the triangle is too small for a tile.
        EXPECT_EQ(report->pictures[1].nodes, 8u);
    }
    // Two sizes draw no chart; with several egos every chart and picture
    // name carries the network and the ego.
    {
        auto report = open(patterns + egoList({"n27", "n17", "n6", "n10"}));
        // The colon in the network's name cannot stay in a file name on every platform; the names
        // expected below have an underscore in its place.
        CNetCache cache(catalogue, lprtNetwork("lp:net", kLprtEgoNodes, lprtEgoLinks()));
        const std::string html = page(*report, cache, true);
        ASSERT_EQ(report->charts.size(), 1u);
        EXPECT_EQ(report->charts[0].parameters.fileName,
                  out("lpr") + "-lp_net-n17-clique-size-distribution-bar-chart.png");
        // Node 10 has two largest cliques but a single "clique" entry, and node 6 is the only one
        // with a star. The set alone would hide a name used twice, so the number of pictures is
        // compared with it afterwards; a repeated name would let one picture replace another.
        std::set<std::string> names;
        for (const auto& picture : report->pictures) names.insert(picture.name);
        EXPECT_EQ(names, (std::set<std::string>{"clique-lp_net-n27", "clique-lp_net-n17", "checkerboard-lp_net-n17",
                                                "clique-lp_net-n10", "star-lp_net-n6", "checkerboard-lp_net-n10"}));
        EXPECT_EQ(report->pictures.size(), names.size());
    }
    // One ego, but the run has two networks.
    {
        auto report = open(patterns + egoList({"n17"}) + "<findEgosWithPattern/>");
        // The loader reports a run of two networks although just one page is written. That alone
        // must bring the network and the ego into the names, as the files of a later network would
        // otherwise share them.
        report_test::CountingLoader loader(catalogue, 2);
        report->scriptLoader = &loader;
        CNetCache cache(catalogue, lprtNetwork("lpnet", kLprtEgoNodes, lprtEgoLinks()));
        page(*report, cache, true);
        ASSERT_EQ(report->charts.size(), 2u);
        EXPECT_EQ(report->charts[0].parameters.fileName,
                  out("lpr") + "-lpnet-n17-clique-size-distribution-bar-chart.png");
        // The star chart covers the whole network, so its name carries the network but no ego.
        EXPECT_EQ(report->charts[1].parameters.fileName,
                  out("lpr") + "-lpnet-star-size-distribution-bar-chart.png");
        ASSERT_EQ(report->pictures.size(), 2u);
        EXPECT_EQ(report->pictures[0].name, "clique-lpnet-n17");
        EXPECT_EQ(report->pictures[1].name, "checkerboard-lpnet-n17");
    }
}

// The text page writes the column titles whole: "Number of hidden links"
// is longer than its column of 10.
TEST_F(LocalPatternsReportTest, SizedEgoTitlesAreWhole)
{
    auto report = open("<graph id='g'/><patterns><hiddenClique/><star/></patterns><findEgosWithPattern/>");
    CNetCache cache(catalogue, lprtNetwork("lpnet", kLprtEgoNodes, lprtEgoLinks()));
    // The page is used as written, not through flatText, because the blanks that pad the columns
    // are what is tested.
    const std::string text = page(*report, cache);
    // "Agent" and 25 blanks fill a column of 30, and one more blank separates it from the next.
    // "Star size" has nine characters, so it gets one blank of padding and one separator, while
    // the 22 characters of the longer title get the separator alone.
    const std::string agent = "Agent" + std::string(25, ' ') + " ";
    for (const std::string& expected :
         {"      " + agent + "Number of hidden links ", "      " + agent + "Star size  "}) {
        const std::size_t at = text.find(expected.substr(6 + agent.size()));
        ASSERT_NE(at, std::string::npos) << expected << "\n" << text;
        // If no line break comes before the match, rfind gives npos, and adding 1 wraps it to 0,
        // the start of the text. The whole line is then compared, with its indent and trailing
        // blanks.
        const std::size_t begin = text.rfind('\n', at) + 1;
        EXPECT_EQ(text.substr(begin, text.find('\n', at) - begin), expected) << text;
    }
}

TEST_F(LocalPatternsReportTest, WholeNetworkSectionsWhenNothingIsFound)
{
    auto report = open("<graph id='g'/>" + allPatterns() + "<findEgosWithPattern/>");
    CNetCache cache(catalogue, lprtNetwork("lpnet", 4, {}));
    const std::string text = flatText(page(*report, cache));
    // Each text is searched for from where the previous one was found, so the test checks the
    // order of the sections along with their presence.
    std::size_t last = 0;
    for (const char* expected :
         {"Nodes in Clusters", "No nodes are embedded in a cluster.", "Nodes in Cliques",
          "The network has no cliques.", "Nodes with Hidden Links", "No nodes have hidden links.",
          "Nodes in Stars", "No nodes are embedded in a star.", "Nodes in Checkerboards",
          "No nodes are embedded in a checkerboard pattern.", "Ball and Chains", "No chains were found.",
          "Cycles", "Minimum cycle size = 4", "No cycles were found.", "Minimum Spanning Tree",
          "Total cost of minimum spanning tree: 0"}) {
        const std::size_t at = text.find(expected, last);
        ASSERT_NE(at, std::string::npos) << expected << "\n" << text;
        last = at;
    }
    // Isolates are trees of one node: none is listed.
    EXPECT_NE(text.find("Tree Nodes Cost " + std::string(45, '-') + " Total cost"), std::string::npos)
        << text;
}

TEST_F(LocalPatternsReportTest, ChainsCyclesAndSpanningForest)
{
    const LprtLinks links = lprtChainLinks();
    const std::vector<float> values = lprtChainValues(links);
    auto report = open("<graph id='g'/>" + allPatterns() + "<findEgosWithPattern/>");
    // Titles differ from the identifiers: cycle members are listed by identifier.
    std::map<int, std::string> titles;
    // Every node gets a title, so a cycle member printed as "T19" would show that titles had been
    // used there.
    for (int i = 0; i < kLprtChainNodes; ++i) titles[i] = "T" + std::to_string(i);
    CNetCache cache(catalogue, lprtNetwork("lpnet", kLprtChainNodes, links, values, titles));
    const std::string text = flatText(page(*report, cache));
    // The three paths are chains without balls, and 0-3 and 6-9 joined by 3-4-5-6 are the one
    // barbell. The dyad 25-26 and the star add nothing to the counts.
    EXPECT_NE(
        text.find("Chain type Count Chains without balls (pure chains) 3 Chains with one ball (spike) 0 "
                  "Chains with two balls (barbells) 1 Total chains 4"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("Cycle Size Members 1 4 n19, n20, n21, n22"), std::string::npos) << text;

    // The spanning forest per component, by NetworkX: trees of three nodes
    // or more, largest first, then the total over all trees.
    const std::string output = test_support::runPython(
        "import sys\nimport networkx as nx\nG = nx.Graph()\nG.add_nodes_from(range(int(sys.argv[1])))\n"
        "for e in sys.argv[2].split():\n    a, b, w = e.split('-')\n    G.add_edge(int(a), int(b), "
        "weight=int(w))\n"
        "trees = []\nfor c in nx.connected_components(G):\n"
        "    t = nx.minimum_spanning_tree(G.subgraph(c))\n"
        "    trees.append((len(c), int(t.size(weight='weight'))))\n"
        "trees.sort(key=lambda t: -t[0])\n"
        "rows = [t for t in trees if t[0] >= 3]\n"
        "print(' '.join('%d %d %d' % (i + 1, t[0], t[1]) for i, t in enumerate(rows)))\n"
        "print(sum(t[1] for t in trees))\n",
        {std::to_string(kLprtChainNodes), lprtEdgeText(links, values)});
    std::istringstream lines(output);
    std::string rows;
    std::string total;
    std::getline(lines, rows);
    std::getline(lines, total);
    ASSERT_FALSE(rows.empty()) << output;
    // Rows of equal size (the three paths) may differ in cost order, so only
    // the first two rows are compared in full.
    std::istringstream fields(rows);
    // Six fields are two rows of number, nodes and cost: here "1 10 21 2 5 14". The barbell costs
    // 4 + 6 for its cliques and 5 + 2 + 4 for the path between them; the star costs 3 + 5 + 2 + 4.
    std::string firstTwo;
    for (int k = 0; k < 6; ++k) {
        std::string field;
        fields >> field;
        firstTwo += (k ? " " : "") + field;
    }
    EXPECT_NE(text.find("Tree Nodes Cost " + std::string(45, '-') + " " + firstTwo + " "), std::string::npos)
        << firstTwo << "\n"
        << text;
    // Six trees have three nodes or more: the barbell, the star, the 4-cycle and the three paths,
    // so row 6 is a path. The dyad would be row 7 with two nodes. It is not listed, but its cost
    // of 1 is in the total, which comes to 61.
    EXPECT_NE(text.find(" 6 3 "), std::string::npos);
    EXPECT_EQ(text.find(" 7 2 "), std::string::npos) << "a tree below three nodes was listed";
    EXPECT_NE(text.find("Total cost of minimum spanning tree: " + total), std::string::npos) << total << "\n"
                                                                                             << text;
}

TEST_F(LocalPatternsReportTest, NodeSizeTableShowsEachNameAndSizeOnce)
{
    auto report = open("<graph id='g'/><patterns><hiddenClique/></patterns><findEgosWithPattern/>");
    // Nodes 3 and 4 share a title and each have one hidden link.
    CNetCache cache(catalogue,
                    lprtNetwork("lpnet", kLprtEgoNodes, lprtEgoLinks(), {}, {{3, "Twin"}, {4, "Twin"}}));
    const std::string text = flatText(page(*report, cache));
    // Both nodes are found and kept as separate results; it is the printed table that merges rows
    // showing the same name and the same size.
    ASSERT_EQ(report->patterns.hiddenLinkEgos.size(), 2u);
    // (The header is longer than its text column and is written whole.)
    const std::string header = "Agent Number of hidden links Twin 1 ";
    const std::size_t table = text.find(header);
    ASSERT_NE(table, std::string::npos) << text;
    // The search begins after the first row, so a second "Twin 1" anywhere later on the page fails
    // the test.
    EXPECT_EQ(text.find("Twin 1", table + header.size()), std::string::npos) << text;
}

TEST_F(LocalPatternsReportTest, PatternNetworks)
{
    const LprtLinks links = lprtChainLinks();
    auto report = open("<graph id='g'/>" + allPatterns() + egoList({"n3", "n23", "n19"}) +
                       "<findEgosWithPattern/><returnPatternNetworks/>");
    CNetCache cache(catalogue, lprtNetwork("lpnet", kLprtChainNodes, links, lprtChainValues(links)));
    page(*report, cache);
    std::vector<std::string> ids;
    for (const auto& network : report->outputNetworks) ids.push_back(network.id);
    // n3: its clique; n23 (isolated) nothing; n19 (on the 4-cycle): its star
    // of three.
    EXPECT_EQ(ids, (std::vector<std::string>{"lpnet: n3- All Patterns", "lpnet: n3 - Clique - 1",
                                             "lpnet: n19- All Patterns", "lpnet: n19 - Star",
                                             "lpnet - All Patterns"}));
    // Stops here if a network is missing, because the checks below take them by position up to
    // place 4.
    ASSERT_EQ(ids.size(), 5u);

    const auto graphIds = [](const LprtNetwork& network) {
        std::vector<std::string> out;
        for (const auto& graph : network.graphs) out.push_back(graph.id.id);
        return out;
    };
    // Gives the links as pairs of row and column, so the direction is part of the comparison.
    // Values are left out.
    const auto linksOf = [](const LprtNetwork& network, const std::string& graph) {
        std::set<std::pair<int, int> > out;
        const auto& g =
            *network.getGraph(kvr::GraphID(report_test::nodeset("agent"), report_test::nodeset("agent"),
                                           kvr::string_lowercase(graph)),
                              true);
        for (int r = 0; r < g.rows(); ++r)
            for (std::size_t k = 0; k < g.edges.row(r).size(); ++k) out.emplace(r, g.edges.row(r).index(k));
        return out;
    };
    const LprtNetwork& clique = report->outputNetworks[0];
    EXPECT_EQ(graphIds(clique), (std::vector<std::string>{"Clique-1"}));
    EXPECT_EQ(linksOf(clique, "Clique-1").size(), 6u);  // the 4-clique's links, one way as in the input
    // The neighbourhood of the clique 0-3 reaches node 4 as well.
    const LprtNetwork& sphere = report->outputNetworks[1];
    ASSERT_EQ(sphere.nodeSets.size(), 1u);
    // The clique 0-3 has four nodes; node 4 is linked to 3 and makes the fifth.
    EXPECT_EQ(sphere.nodeSets.front().nodeIds.size(), 5u);
    EXPECT_EQ(graphIds(report->outputNetworks[2]), (std::vector<std::string>{"Star"}));

    const LprtNetwork& all = report->outputNetworks[4];
    // The input graph comes first, followed by one graph for each of six patterns. Hidden links
    // and the checkerboard have theirs even though nothing was found, as the last two checks show.
    EXPECT_EQ(graphIds(all),
              (std::vector<std::string>{"g", "g - Hidden Links", "g - Star Links", "g - Checkerboard Links",
                                        "g - Cycles", "g - Ball And Chains", "g - Minimum Spanning Tree"}));
    EXPECT_EQ(linksOf(all, "g"), linksOf(cache.net(), "g"));
    // The cycle's links and attribute.
    EXPECT_EQ(linksOf(all, "g - Cycles"),
              (std::set<std::pair<int, int> >{{19, 20}, {20, 21}, {21, 22}, {22, 19}}));
    // Three pure chains and one barbell, each marked on its nodes.
    const CNodeSet& agents = all.nodeSets.front();
    // Collects the marked nodes under each attribute's name. The network has no titles, so every
    // column should be a pattern mark, and the count of five further down confirms it.
    std::map<std::string, std::vector<int> > marked;
    for (const auto& column : agents.nodeAttributes) {
        EXPECT_EQ(column.first.type, AttributeType::CATEGORY_TEXT) << column.first.name;
        EXPECT_TRUE(column.first.singleValued) << column.first.name;
        for (int i = 0; i < kLprtChainNodes; ++i)
            if (column.second.hasValue(i)) {
                EXPECT_EQ(column.second.getValueAsString(i), "1");
                marked[column.first.name].push_back(i);
            }
    }
    // Which path gets which number is left open, so the three are compared as a set. A missing
    // name would add an empty list to the map and fail the comparison.
    std::set<std::vector<int> > chains;
    for (const char* name : {"chain-1", "chain-2", "chain-3"}) chains.insert(marked[name]);
    EXPECT_EQ(chains, (std::set<std::vector<int> >{{10, 11, 12}, {13, 14, 15}, {16, 17, 18}}));
    EXPECT_EQ(marked["two-balls-and-chain-1"], (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(marked["cycle-1"], (std::vector<int>{19, 20, 21, 22}));
    EXPECT_EQ(marked.size(), 5u);
    // The spanning forest, both ways: one link less than nodes per tree.
    const auto forest = linksOf(all, "g - Minimum Spanning Tree");
    // A tree has one link fewer than nodes: 9 for the barbell, 6 for the three paths, 3 for the
    // 4-cycle, 1 for the dyad and 4 for the star. That is 23 links, or 46 with both directions.
    EXPECT_EQ(forest.size(), 2u * (10 - 1 + 3 * 2 + 3 + 1 + 4));
    for (const auto& link : forest) EXPECT_EQ(forest.count({link.second, link.first}), 1u);
    // A star centre links to its members, itself included.
    EXPECT_EQ(linksOf(all, "g - Star Links"),
              (std::set<std::pair<int, int> >{{27, 27}, {27, 28}, {27, 29}, {27, 30}, {27, 31}}));
    EXPECT_TRUE(linksOf(all, "g - Hidden Links").empty());
    EXPECT_TRUE(linksOf(all, "g - Checkerboard Links").empty());
}

TEST_F(LocalPatternsReportTest, SecondNetworkShowsOnlyItsOwnPatterns)
{
    const std::string parameters =
        "<graph id='g'/><patterns><clique/><hiddenClique/><star/>"
        "<checkerboard minTileSize='3'/></patterns>" +
        egoList({"n0", "n3"});
    // The first network gives n0 and n3 cliques, a star and a hidden link;
    // the second holds other links over the same nodes.
    LprtLinks second;
    // Node 0 now has a triangle and node 3 a star of four. Both networks have the same 44 nodes,
    // so results left over from the first would still point at existing nodes and would appear on
    // the page unnoticed.
    lprtClique({0, 5, 6}, second);
    second.insert(second.end(), {{3, 7}, {3, 8}, {3, 9}});
    auto both = open(parameters);
    CNetCache first(catalogue, lprtNetwork("one", kLprtEgoNodes, lprtEgoLinks()));
    CNetCache other(catalogue, lprtNetwork("two", kLprtEgoNodes, second));
    // The sections after the title block (which holds the start time).
    const auto body = [](const std::string& text) { return text.substr(text.find("Input network: ")); };
    const std::string firstPage = body(page(*both, first));
    const std::string together = body(page(*both, other));
    auto alone = open(parameters);
    const std::string byItself = body(page(*alone, other));
    // The report that has already written the first network must give the same text as one that
    // sees the second alone. The next check makes sure the two networks do differ on the page,
    // without which this equality would prove nothing.
    EXPECT_EQ(together, byItself);
    EXPECT_NE(firstPage, together);
    // Two egos, two records: the second network replaces the records of the first instead of
    // adding to them.
    EXPECT_EQ(both->egoPatterns.size(), 2u);
}

}  // namespace
