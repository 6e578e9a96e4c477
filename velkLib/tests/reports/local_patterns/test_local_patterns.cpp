// Local pattern search: the parameters read from a "patterns" element and
// their printouts, the dense-group and neighbourhood primitives (worked by
// hand on small working graphs), and the whole-network search, checked
// against NetworkX at test time.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/python_runner.h"
#include "velk/reports/local_patterns/velkreports_local_patterns.h"

namespace lp = velk::reports::local_patterns;
using SF = CReportLocalPatterns::SF;

namespace {

// A working graph: the undirected links stored both ways with value 1 and a
// self-link of value 1 at every node.
SF lptGraph(int n, const std::vector<std::pair<int, int> >& links)
{
    // Link ends must lie between 0 and n - 1. A pair may be given in either order, since both
    // directions are stored.
    SF graph(n, n);
    for (const auto& link : links) {
        graph.setEdge(link.first, link.second, 1.0f);
        graph.setEdge(link.second, link.first, 1.0f);
    }
    // Because of the self-links a node counts itself when it is part of a set: edgeCount() of node
    // 0 into 0, 1 and 2 is 3 in a clique, not 2. The expected counts in the tests below all
    // include this.
    for (int i = 0; i < n; ++i) graph.setEdge(i, i, 1.0f);
    // The flags are set by hand and have to agree with what the loops stored: mirrored links, a
    // filled diagonal and no value other than 1.
    graph.matrixProperties.symmetric = true;
    graph.matrixProperties.diagonal = true;
    graph.matrixProperties.binary = true;
    return graph;
}

// Every link among the nodes.
void lptClique(const std::vector<int>& nodes, std::vector<std::pair<int, int> >& links)
{
    // Four nodes give 6 pairs, each listed once with the earlier node first. The pairs are
    // appended, so several shapes can be built into one list; fewer than two nodes add nothing.
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t j = i + 1; j < nodes.size(); ++j) links.emplace_back(nodes[i], nodes[j]);
}

// Links around a ring (first to last closes it).
void lptRing(const std::vector<int>& nodes, std::vector<std::pair<int, int> >& links)
{
    // The remainder links the last node back to the first, so five nodes give five links. Pass at
    // least three nodes: two would list the same link twice, and one would link to itself.
    for (std::size_t i = 0; i < nodes.size(); ++i) links.emplace_back(nodes[i], nodes[(i + 1) % nodes.size()]);
}

// Works on a copy, so the caller's order survives. It is used where a test checks which nodes are
// in a group and not how they are ordered.
std::vector<int> lptSorted(std::vector<int> nodes)
{
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// A set hides the order of the lists and any duplicates among them, so tests that care compare the
// count as well. The nodes inside a list still have to be in the same order.
std::set<std::vector<int> > lptSetOf(const std::vector<std::vector<int> >& lists)
{
    return std::set<std::vector<int> >(lists.begin(), lists.end());
}

// Records every paragraph written to it (the stream also writes them).
struct LptSinkHolder {
    std::ostringstream sink;
};

// The sink sits in a base class because bases are built before members, in the order listed here.
// As a member it would not exist yet when the OutStream base is given it.
class LptParagraphs : private LptSinkHolder, public velk::utils::OutStream {
public:
    LptParagraphs() : velk::utils::OutStream(sink) {}
    // Keeps the text and width as they were handed over, then passes the paragraph on. Tests can
    // thus compare the exact words apart from the layout in written().
    void printParagraph(const Paragraph& paragraph) override
    {
        texts.push_back(paragraph.text);
        widths.push_back(paragraph.width);
        velk::utils::OutStream::printParagraph(paragraph);
    }
    std::string written() const { return sink.str(); }

    // Entry i of texts belongs to entry i of widths.
    std::vector<std::string> texts;
    std::vector<int> widths;
};

// Parses on top of the parameters passed in, which lets a test apply a second element to an
// earlier result. They are taken by value, so the caller's set stays as it was.
lp::PatternParameters lptParse(const std::string& xml, lp::PatternParameters parameters = lp::PatternParameters())
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    // Malformed text could leave no root element, and parse() with null changes nothing, so the
    // mistake would otherwise look like plain defaults.
    EXPECT_FALSE(document.Error()) << xml;
    parameters.parse(document.RootElement());
    return parameters;
}

// The pattern fixture: two 4-cliques sharing 0, 1, 2 (0-4), a 5-cycle
// (5-9), a 6-cycle (10-15), a triangle (16-18), a star of centre 19 with
// four leaves (20-23), a chain 27-28-29-30 between the 4-cliques 24-27 and
// 30-33, and the isolates 34 and 35.
constexpr int kLptNodes = 36;

std::vector<std::pair<int, int> > lptFixtureLinks()
{
    std::vector<std::pair<int, int> > links;
    lptClique({0, 1, 2, 3}, links);
    // Node 4 joins 0, 1 and 2 but not 3. This makes a second clique 0, 1, 2, 4 that differs from
    // the first in one node, and 3-4 is the hidden link expected later.
    links.emplace_back(0, 4);
    links.emplace_back(1, 4);
    links.emplace_back(2, 4);
    lptRing({5, 6, 7, 8, 9}, links);
    lptRing({10, 11, 12, 13, 14, 15}, links);
    lptClique({16, 17, 18}, links);
    for (int leaf = 20; leaf <= 23; ++leaf) links.emplace_back(19, leaf);
    lptClique({24, 25, 26, 27}, links);
    // Nodes 27 and 30 belong both to a clique and to the chain, while 28 and 29 have exactly two
    // links each, as the inside of a chain must.
    links.emplace_back(27, 28);
    links.emplace_back(28, 29);
    links.emplace_back(29, 30);
    lptClique({30, 31, 32, 33}, links);
    // Nodes 34 and 35 appear in no link; they exist only because graphs are built with kLptNodes
    // nodes.
    return links;
}

// Writes each link as "a-b " so the list fits in one argument; the script splits on blanks and
// ignores the last one.
std::string lptEdgeText(const std::vector<std::pair<int, int> >& links)
{
    std::string text;
    for (const auto& link : links) text += std::to_string(link.first) + "-" + std::to_string(link.second) + " ";
    return text;
}

// NetworkX on the simple graph: maximal cliques of at least argv[3] nodes,
// connected component sizes, and the cycle basis' cycles of 4 or more.
std::map<std::string, std::vector<std::vector<int> > > lptNetworkx(int n,
                                                                   const std::vector<std::pair<int, int> >& links,
                                                                   int minClique)
{
    // The self-links of the working graph are not passed on. Cliques and cycles are printed sorted
    // so they can be compared with sorted lists, and a component is printed as its size alone.
    const std::string output = test_support::runPython(
        "import sys\nimport networkx as nx\n"
        "G = nx.Graph()\nG.add_nodes_from(range(int(sys.argv[1])))\n"
        "for e in sys.argv[2].split():\n    a, b = e.split('-')\n    G.add_edge(int(a), int(b))\n"
        "for c in nx.find_cliques(G):\n"
        "    if len(c) >= int(sys.argv[3]): print('clique', *sorted(c))\n"
        "for c in nx.connected_components(G): print('component', len(c))\n"
        "for c in nx.cycle_basis(G):\n"
        "    if len(c) >= 4: print('cycle', *sorted(c))\n",
        {std::to_string(n), lptEdgeText(links), std::to_string(minClique)});
    // The first word of a line picks the list and the numbers become one entry. A kind without
    // lines has no key, and looking it up with [] gives an empty list, which is why the callers
    // keep the result non-const.
    std::map<std::string, std::vector<std::vector<int> > > results;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        std::vector<int> values;
        for (int value; fields >> value;) values.push_back(value);
        results[key].push_back(values);
    }
    return results;
}

lp::PatternParameters lptAllPatterns()
{
    // Switches on all eight kinds with the sizes that bare elements give, so a change to those
    // defaults reaches each test that uses this.
    return lptParse(
        "<patterns><clique/><hiddenClique/><cluster/><cycle/><checkerboard/><star/><ballAndChain/>"
        "<minimumSpanningTree/></patterns>");
}

class LocalPatterns : public report_test::ReportFixture {
protected:
    // The base setup has to run first; the script parsed after it is what lptReport()
    // dereferences.
    void SetUp() override
    {
        report_test::ReportFixture::SetUp();
        parseScript(probeXml({"text"}));
    }

    std::unique_ptr<CReportLocalPatterns> lptReport()
    {
        // Sets no progress listener, so the search runs silently unless a test adds one.
        auto report = std::make_unique<CReportLocalPatterns>(catalogue, *script);
        report->streamManager = &manager;
        return report;
    }
};

// ---- Parameters ----------------------------------------------------------------------------

TEST(LocalPatternParameters, ParsedAsTabled)
{
    struct Case {
        std::string xml;
        std::function<void(const lp::PatternParameters&)> check;
    };
    // Two sets of defaults are at work: those of a fresh parameter object, and those parse() falls
    // back on once an element is present. The first three cases show where they differ.
    const std::vector<Case> cases = {
        {"<patterns/>",
         [](const lp::PatternParameters& p) {
             // One condition covers all eight flags: an empty patterns element must switch nothing
             // on.
             EXPECT_FALSE(p.clique.enabled || p.hiddenClique.enabled || p.cycle.enabled || p.cluster.enabled ||
                          p.star.enabled || p.checkerboard.enabled || p.ballAndChain.enabled ||
                          p.minimumSpanningTree.enabled);
             EXPECT_EQ(p.clique.minSize, 3);
             EXPECT_EQ(p.cycle.maxSize, 50);
             EXPECT_FLOAT_EQ(p.cluster.minDensity, 0.9f);
             EXPECT_EQ(p.checkerboard.minTileSize, 3);
             EXPECT_EQ(p.minimumSpanningTree.minTreeSize, 3);
         }},
        {"<patterns><cluster/></patterns>",
         [](const lp::PatternParameters& p) {
             EXPECT_TRUE(p.cluster.enabled);
             EXPECT_EQ(p.cluster.minSize, 3);
             // The fresh object has 0.9, but an element without the attribute sets 1.
             EXPECT_FLOAT_EQ(p.cluster.minDensity, 1.0f);
             EXPECT_FALSE(p.clique.enabled);
         }},
        {"<patterns><checkerboard/></patterns>",
         [](const lp::PatternParameters& p) {
             EXPECT_TRUE(p.checkerboard.enabled);
             // Likewise 3 in the fresh object becomes 2 once the element is there.
             EXPECT_EQ(p.checkerboard.minTileSize, 2);
             EXPECT_FLOAT_EQ(p.checkerboard.minTileDensity, 0.9f);
             EXPECT_EQ(p.checkerboard.minTiles, 2);
             EXPECT_EQ(p.checkerboard.maxTiles, 10);
         }},
        {"<patterns><cycle minSize='6'/></patterns>",
         [](const lp::PatternParameters& p) {
             EXPECT_TRUE(p.cycle.enabled);
             EXPECT_EQ(p.cycle.minSize, 6);
             EXPECT_EQ(p.cycle.maxSize, 50);
         }},
        {"<patterns><cycle minSize='5.9' maxSize='-7.8'/></patterns>",
         [](const lp::PatternParameters& p) {
             // Fractions are cut toward zero, so 5.9 becomes 5 and -7.8 becomes -7. Negative sizes
             // are kept as they are.
             EXPECT_EQ(p.cycle.minSize, 5);
             EXPECT_EQ(p.cycle.maxSize, -7);
         }},
        {"<patterns><clique minSize=''/><checkerboard minTileSize='' minTiles='4' maxTiles='3'/>"
         "<ballAndChain minBallSize='' minBallDensity='0.5' minChainLength='2'/></patterns>",
         [](const lp::PatternParameters& p) {
             // An empty attribute counts as missing: the pattern is still switched on and its size
             // takes the default.
             EXPECT_TRUE(p.clique.enabled);
             EXPECT_EQ(p.clique.minSize, 3);
             EXPECT_EQ(p.checkerboard.minTileSize, 2);
             EXPECT_EQ(p.checkerboard.minTiles, 4);
             EXPECT_EQ(p.checkerboard.maxTiles, 10);  // not read
             EXPECT_TRUE(p.ballAndChain.enabled);
             EXPECT_EQ(p.ballAndChain.minBallSize, 3);
             EXPECT_FLOAT_EQ(p.ballAndChain.minBallDensity, 0.5f);
             EXPECT_EQ(p.ballAndChain.minChainLength, 2);
         }},
        {"<patterns><star minSize='true'/><hiddenClique minSize='abc'/><minimumSpanningTree minTreeSize='9'/>"
         "</patterns>",
         [](const lp::PatternParameters& p) {
             // The word "true" is read as 1, while other text such as "abc" below becomes 0 and
             // not the default of 3. Only an empty or missing attribute gives the default.
             EXPECT_EQ(p.star.minSize, 1);
             EXPECT_TRUE(p.hiddenClique.enabled);
             EXPECT_EQ(p.hiddenClique.minSize, 0);
             EXPECT_TRUE(p.minimumSpanningTree.enabled);
             EXPECT_EQ(p.minimumSpanningTree.minTreeSize, 3);  // not read
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        c.check(lptParse(c.xml));
    }

    // A second parse keeps what was switched on, except the spanning tree.
    const lp::PatternParameters first = lptParse("<patterns><clique minSize='5'/><minimumSpanningTree/></patterns>");
    ASSERT_TRUE(first.minimumSpanningTree.enabled);
    // The new element names only the star. The clique keeps both its flag and its size of 5, while
    // the spanning tree flag is set anew by each parse and so goes off.
    const lp::PatternParameters second = lptParse("<patterns><star/></patterns>", first);
    EXPECT_FALSE(second.minimumSpanningTree.enabled);
    EXPECT_TRUE(second.clique.enabled);
    EXPECT_EQ(second.clique.minSize, 5);
    EXPECT_TRUE(second.star.enabled);

    // No element: nothing changes.
    lp::PatternParameters untouched = first;
    // Null is not the same as an element without children: here even the spanning tree flag stays
    // on.
    untouched.parse(nullptr);
    EXPECT_TRUE(untouched.minimumSpanningTree.enabled);
    EXPECT_EQ(untouched.clique.minSize, 5);
}

TEST(LocalPatternParameters, AttributeNumbers)
{
    TiXmlDocument document;
    // One attribute of each sort: a number, an empty value and text that does not start with a
    // number.
    document.Parse("<e a='2.5' b='' c='x7'/>");
    const TiXmlElement* e = document.RootElement();
    EXPECT_FLOAT_EQ(parseAttributeNumber(e, "a", 9.0f), 2.5f);
    // Read as a double: 0.9 stays the double 0.9 (a float would be 0.8999999762).
    TiXmlDocument exact;
    exact.Parse("<e d='0.9'/>");
    // The comparison is exact, so a value that had passed through float on the way would fail.
    EXPECT_EQ(parseAttributeNumber(exact.RootElement(), "d", 0.0), 0.9);
    EXPECT_FLOAT_EQ(parseAttributeNumber(e, "b", 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(parseAttributeNumber(e, "missing", 9.0f), 9.0f);
    // Text that is not a number gives 0, although the fallback is 9; the two lines above show when
    // the fallback is used.
    EXPECT_FLOAT_EQ(parseAttributeNumber(e, "c", 9.0f), 0.0f);
}

TEST(LocalPatternParameters, StringIds)
{
    // The position in this list is the number of the kind, so reordering the enumeration breaks
    // the loop below.
    const std::vector<std::string> ids = {"patternClique", "patternHiddenClique", "patternCycle",
                                          "patternStar",   "patternBarbell",      "patternChain",
                                          "patternClub",   "patternCheckerboard"};
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(lp::getPatternStringId(static_cast<lp::EPattern>(kind)), ids[static_cast<std::size_t>(kind)]);
    EXPECT_EQ(lp::getPatternStringId(static_cast<lp::EPattern>(8)), "patternUnknown");
    EXPECT_EQ(lp::getPatternStringId(static_cast<lp::EPattern>(-1)), "patternUnknown");

    LptParagraphs stream;
    // All patterns are switched on here, so the silence is due to the unknown kind and not to a
    // disabled pattern.
    lp::printPatternParameters(static_cast<lp::EPattern>(8), lptAllPatterns(), stream);
    EXPECT_TRUE(stream.texts.empty());
    EXPECT_TRUE(stream.written().empty());
}

TEST(LocalPatternParameters, Printouts)
{
    // The minimum sizes 3, 4, 5 and 6 differ so that a printout that reads the wrong pattern's
    // size shows the wrong number. The values 77, 88 and 99 must appear in no printout.
    lp::PatternParameters p;
    p.clique.minSize = 3;
    p.hiddenClique.minSize = 4;
    p.star.minSize = 5;
    p.checkerboard.minTiles = 2;
    p.checkerboard.minTileDensity = 0.9;
    p.checkerboard.minTileSize = 77;  // never printed
    p.checkerboard.maxTiles = 88;     // never printed
    p.minimumSpanningTree.minTreeSize = 99;
    p.ballAndChain.minChainLength = 1;
    p.ballAndChain.minBallSize = 3;
    p.ballAndChain.minBallDensity = 1.0;
    p.cycle.minSize = 4;
    p.cycle.maxSize = 50;
    p.cluster.minSize = 6;
    p.cluster.minDensity = 0.9;

    // These three lines are shared by barbell, club and ball and chain; the chain printout has
    // only the first. A density of 1.0 prints as 1.
    const std::vector<std::string> ballThresholds = {"Minimum chain length = 1", "Minimum ball size = 3",
                                                     "Minimum ball density = 1"};
    auto with = [](std::string first, const std::vector<std::string>& rest) {
        std::vector<std::string> all{std::move(first)};
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    struct Case {
        std::string name;
        std::function<void(velk::utils::OutStream&)> print;
        std::vector<std::string> expected;
    };
    // The paragraphs are compared character by character, so a change of wording in a printout has
    // to be made here as well.
    const std::vector<Case> cases = {
        {"clique", [&](velk::utils::OutStream& s) { lp::printCliqueParameters(p.clique, s); },
         {"A clique is a pattern in which all nodes are linked together.", "Minimum clique size = 3"}},
        {"hidden clique", [&](velk::utils::OutStream& s) { lp::printHiddenCliqueParameters(p.hiddenClique, s); },
         {"The hidden clique pattern consists of two cliques that nearly completely overlap but that lack a "
          "single link between them to form a combined, larger clique. This missing link is called a hidden "
          "link, and the two nodes of the link are both said to have a hidden link.",
          "Minimum clique size = 4"}},
        {"star", [&](velk::utils::OutStream& s) { lp::printStarParameters(p.star, s); },
         {"The star pattern consists of a central node, the ego node, with its direct neighbors who in turn are "
          "not connected amongs themselves.",
          "Minimum star size = 5"}},
        {"checkerboard", [&](velk::utils::OutStream& s) { lp::printCheckerboardParameters(p.checkerboard, s); },
         {"The checkerboard or butterfly pattern consists of a central node with two or more tightly connected "
          "sets of neighbors called tiles or wings. There are no connections between nodes in different "
          "tiles/wings. The central node is the only shared node between tiles, e.g. the butterfly body.",
          "Minimum number of tiles/wings = 2", "Minimum tile density = 0.9"}},
        {"chain", [&](velk::utils::OutStream& s) { lp::printChainParameters(p.ballAndChain, s); },
         {"A chain is a sequence of 2 or more nodes such that interior nodes have exactly 2 links that tie them "
          "into the chain.",
          "Minimum chain length = 1"}},
        {"barbell", [&](velk::utils::OutStream& s) { lp::printBarbellParameters(p.ballAndChain, s); },
         with("A barbell is a densely connected ball of nodes, a chain of one or more nodes, and another densely "
              "connected ball of nodes. The balls at either end have no nodes in common, but there can be a "
              "path between them that is not along the chain.",
              ballThresholds)},
        {"club", [&](velk::utils::OutStream& s) { lp::printClubParameters(p.ballAndChain, s); },
         with("A club (a.k.a one-sided barbell) is a densely connected ball of nodes attached to a chain of "
              "nodes.",
              ballThresholds)},
        {"cycle", [&](velk::utils::OutStream& s) { lp::printCycleParameters(p.cycle, s); },
         {"A cycle is a sequence of at least 4 nodes that start and end with the same node, such that a node is "
          "not repeated and the nodes in the cycles are only connected through the cycle.  Examples include a "
          "call-chain and a rumor circle.",
          "Minimum cycle size = 4", "Maximum cycle size = 50"}},
        {"cluster", [&](velk::utils::OutStream& s) { lp::printClusterParameters(p.cluster, s); },
         {"A cluster is a pattern in which the nodes are densely connected. If they are fully connected, then "
          "they form the special case of a clique.",
          "Minimum cluster size = 6", "Minimum cluster density = 0.9"}},
        {"ball and chain", [&](velk::utils::OutStream& s) { lp::printBallAndChainParameters(p.ballAndChain, s); },
         with("A chain is a sequence of 2 or more nodes such that interior nodes have exactly 2 links that tie "
              "them into the chain, and the first and last nodes have no neighbors in common. If the neighbors "
              "of the first or last ball are densely connected, then they form balls.",
              ballThresholds)},
        {"minimum spanning tree",
         [&](velk::utils::OutStream& s) { lp::printMinimumSpanningTreeParameters(p.minimumSpanningTree, s); },
         {"A Minimum Spanning Tree for a connected, undirected network of size N is a set of N-1 links from the "
          "network that connect all the nodes, and that do so with minimum cost. The cost is the total sum of "
          "the link values in the tree. There can be multiple minimum spanning trees.",
          "If the network is not connected, then a minimum spanning tree is found for each component. For each "
          "component, its size and the cost of its minimum spanning tree is reported below."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LptParagraphs stream;
        c.print(stream);
        EXPECT_EQ(stream.texts, c.expected);
        // One width of 80 for each paragraph also checks that none went out with another width.
        EXPECT_EQ(stream.widths, std::vector<int>(c.expected.size(), 80));
        // The text stream carries the same words.
        std::string joined;
        for (const std::string& text : c.expected) joined += text + " ";
        // Both sides go through flatText() because the stream lays paragraphs out over several
        // lines while the joined text is a single one.
        EXPECT_EQ(report_test::flatText(stream.written()), report_test::flatText(joined));
        for (const char* hidden : {"77", "88", "99"})
            EXPECT_EQ(stream.written().find(hidden), std::string::npos) << hidden;
    }

    // The dispatcher prints the member the kind names.
    const std::vector<std::pair<lp::EPattern, std::string> > dispatch = {
        {lp::CLIQUE, "Minimum clique size = 3"},      {lp::HIDDEN_CLIQUE, "Minimum clique size = 4"},
        {lp::CYCLE, "Maximum cycle size = 50"},       {lp::STAR, "Minimum star size = 5"},
        {lp::BARBELL, "Minimum ball density = 1"},    {lp::CHAIN, "Minimum chain length = 1"},
        {lp::CLUB, "Minimum ball size = 3"},          {lp::CHECKERBOARD, "Minimum tile density = 0.9"}};
    // One telling line per kind is enough here, as the full texts were checked above. Clique and
    // hidden clique share their wording and are told apart by the numbers 3 and 4.
    for (const auto& entry : dispatch) {
        LptParagraphs stream;
        lp::printPatternParameters(entry.first, p, stream);
        EXPECT_NE(std::find(stream.texts.begin(), stream.texts.end(), entry.second), stream.texts.end())
            << entry.second;
    }
    LptParagraphs barbell;
    lp::printPatternParameters(lp::BARBELL, p, barbell);
    // A barbell and a club print the same three thresholds, so only the description shows which
    // was chosen. The four paragraphs are that description and the thresholds.
    EXPECT_EQ(barbell.texts.size(), 4u);
    EXPECT_EQ(barbell.texts.front().rfind("A barbell", 0), 0u);
}

// ---- Primitives ----------------------------------------------------------------------------

TEST_F(LocalPatterns, EgoCountsAndCliquePrefix)
{
    const auto report = lptReport();
    // A 4-clique 0-3, a pendant 4 on 0, the isolate 5.
    std::vector<std::pair<int, int> > links;
    lptClique({0, 1, 2, 3}, links);
    links.emplace_back(0, 4);
    const SF graph = lptGraph(6, links);

    std::vector<int> ego;
    // The result is the node itself, then its neighbours in index order, and the self-link does
    // not list the node twice. Each call replaces what the vector held.
    report->getEgo(graph, ego, 0);
    EXPECT_EQ(ego, (std::vector<int>{0, 1, 2, 3, 4}));
    report->getEgo(graph, ego, 4);
    EXPECT_EQ(ego, (std::vector<int>{4, 0}));
    report->getEgo(graph, ego, 5);
    EXPECT_EQ(ego, (std::vector<int>{5}));

    // The self-link counts the node itself when it is in the set.
    EXPECT_EQ(report->edgeCount(graph, 0, {0, 1, 2}), 3);
    // Node 4 reaches only 0. It is not in the set itself, so its self-link adds nothing; without 0
    // in the set the count drops to 0.
    EXPECT_EQ(report->edgeCount(graph, 4, {0, 1, 2}), 1);
    EXPECT_EQ(report->edgeCount(graph, 4, {1, 2}), 0);
    // Counts the listed nodes linked to both. Nodes 1 and 2 share 0 and 3 and also each other and
    // themselves through the self-links, which makes 4; nodes 0 and 4 share only themselves and
    // each other.
    EXPECT_EQ(report->dotProduct(graph, {0, 1, 2, 3, 4}, 1, 2), 4);
    EXPECT_EQ(report->dotProduct(graph, {0, 1, 2, 3, 4}, 0, 4), 2);
    EXPECT_EQ(report->dotProduct(graph, {1, 2}, 0, 4), 0);

    report->getEgo(graph, ego, 0);
    CReportLocalPatterns::PatternData data;
    // Reorders the ego list in place: the first data.size entries are the dense group, led by the
    // ego node, and the rest follow. Later calls depend on this order as well as on the size.
    report->getMaxDense(graph, ego, data);
    EXPECT_EQ(data.size, 4);
    EXPECT_EQ(ego.front(), 0);
    EXPECT_EQ(lptSorted(std::vector<int>(ego.begin(), ego.begin() + 4)), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ego.back(), 4);
    // The pendant does not make the group dense enough at 0.8
    // (12 + 2 links of 20 possible).
    report->getPartialDense(graph, ego, 0.8, data);
    // When no further node can be taken in, the partial size equals the size of the full group and
    // is not left at zero.
    EXPECT_EQ(data.partialSize, 4);

    // A node without neighbours: size 1, no star, no tile.
    report->getEgo(graph, ego, 5);
    CReportLocalPatterns::PatternData alone;
    // The odd value shows that getStar() leaves the list alone when the node has no neighbours, so
    // callers must not expect it to be cleared.
    alone.starNodes = {42};
    report->getMaxDense(graph, ego, alone);
    EXPECT_EQ(alone.size, 1);
    report->getStar(graph, ego, alone);
    EXPECT_EQ(alone.starNodes, (std::vector<int>{42}));
    report->getCheckerboard(graph, ego, lp::CheckerboardParameters(), alone);
    EXPECT_TRUE(alone.tiles.empty());

    CReportLocalPatterns::PatternData empty;
    std::vector<int> none;
    // An empty list must give size 0 without its first entry being read.
    report->getMaxDense(graph, none, empty);
    EXPECT_EQ(empty.size, 0);
}

// The density threshold counts ordered links against n (n - 1), the
// product rounded up: at 0.9 a 5-node group needs 18 of 20.
TEST_F(LocalPatterns, DensityExtensionNeedsTheProductRoundedUp)
{
    const auto report = lptReport();
    std::vector<std::pair<int, int> > all;
    lptClique({0, 1, 2, 3, 4}, all);
    // Builds the five-node clique without the given links. They must be written with the smaller
    // node first, as lptClique() lists them, or the search finds no match and nothing is left out.
    const auto without = [&](const std::vector<std::pair<int, int> >& missing) {
        std::vector<std::pair<int, int> > links;
        for (const auto& link : all)
            if (std::find(missing.begin(), missing.end(), link) == missing.end()) links.push_back(link);
        return lptGraph(5, links);
    };
    struct Case {
        std::vector<std::pair<int, int> > missing;
        double density;
        int partialSize;
    };
    // Five nodes have 20 ordered links and each missing link takes away 2. With 1-2 and 3-4 both
    // missing the largest clique has three nodes. At 0.9 a fourth would need 11 of 12 and brings
    // 10, so the group stays at 3. At 0.8 four nodes need 10 and five need 16, and both are met.
    const Case cases[] = {
        {{{1, 2}}, 0.9, 5},           // 18 of 20: exactly 0.9
        {{{1, 2}}, 0.85, 5},          // 17 needed
        {{{1, 2}}, 0.95, 4},          // 19 needed
        {{{1, 2}, {3, 4}}, 0.9, 3},   // 16 of 20; 10 of 12 for four nodes needs 11
        {{{1, 2}, {3, 4}}, 0.8, 5},   // 16 of 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.missing.size() << " missing, density " << c.density);
        const SF graph = without(c.missing);
        std::vector<int> ego;
        report->getEgo(graph, ego, 0);
        CReportLocalPatterns::PatternData data;
        // Has to run before getPartialDense(), which extends the group this call put at the front
        // of the list.
        report->getMaxDense(graph, ego, data);
        report->getPartialDense(graph, ego, c.density, data);
        EXPECT_EQ(data.partialSize, c.partialSize);
    }

    // The default tile density, 0.9 as read from the script: the group of
    // 18 of 20 links is one tile of the centre's four neighbours.
    const SF graph = without({{1, 2}});
    std::vector<int> ego;
    report->getEgo(graph, ego, 0);
    CReportLocalPatterns::PatternData tiles;
    TiXmlDocument document;
    document.Parse("<checkerboard minTileDensity='0.9'/>");
    lp::CheckerboardParameters parameters;
    parameters.minTileDensity = parseAttributeNumber(document.RootElement(), "minTileDensity", 0.0);
    EXPECT_EQ(parameters.minTileDensity, 0.9);
    // The centre is counted in the density although the tile does not list it. The four neighbours
    // alone have 10 of 12 links and would miss the 11 needed; with the centre they have 18 of 20,
    // exactly enough.
    report->getCheckerboard(graph, ego, parameters, tiles);
    ASSERT_EQ(tiles.tiles.size(), 1u);
    EXPECT_EQ(lptSorted(tiles.tiles.front()), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(LocalPatterns, DensityExtensionNearDenseAndNeighbourhood)
{
    const auto report = lptReport();
    // A 4-clique 0-3 and node 4 linked to 0, 1 and 2.
    std::vector<std::pair<int, int> > links;
    lptClique({0, 1, 2, 3}, links);
    for (int node : {0, 1, 2}) links.emplace_back(node, 4);
    const SF graph = lptGraph(5, links);

    std::vector<int> ego;
    report->getEgo(graph, ego, 0);
    CReportLocalPatterns::PatternData data;
    report->getMaxDense(graph, ego, data);
    ASSERT_EQ(data.size, 4);
    // Nodes 0, 1 and 2 form an equally large clique with 4, so this also fixes which of the two is
    // chosen.
    EXPECT_EQ(lptSorted(std::vector<int>(ego.begin(), ego.begin() + 4)), (std::vector<int>{0, 1, 2, 3}));
    // The extension works on a copy so that getNearDense() below still gets the order
    // getMaxDense() left.
    std::vector<int> ordered = ego;
    // 12 + 6 links of 20 possible: above 0.8 (16), not above 0.95 (19).
    report->getPartialDense(graph, ordered, 0.8, data);
    EXPECT_EQ(data.partialSize, 5);
    // Starts again from the same order, since the previous call may have changed the copy.
    ordered = ego;
    report->getPartialDense(graph, ordered, 0.95, data);
    EXPECT_EQ(data.partialSize, 4);

    report->getNearDense(graph, ego, data);
    // Node 4 is outside the group and linked to three of its four members; only the link to 3 is
    // missing.
    EXPECT_EQ(data.nearDense, (std::vector<int>{4}));

    std::vector<int> ball;
    // Returns the size and fills the list with the node first. At density 1 the result is a
    // clique; at 0.8 below, node 4 fits in as well, with 18 of 20 links.
    EXPECT_EQ(report->getNeighborhood(graph, 0, 1.0f, ball), 4);
    EXPECT_EQ(ball.front(), 0);
    EXPECT_EQ(lptSorted(ball), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(report->getNeighborhood(graph, 0, 0.8f, ball), 5);
    EXPECT_EQ(report->getNeighborhood(graph, 3, 1.0f, ball), 4);

    // Link counts into {0..4}: 5, 5, 5, 4, 4.
    EXPECT_EQ(report->bestEdgeCountIndex(graph, {0, 1, 2, 3, 4}, true), 0);
    // The result is a position in the list, and the first wins a tie: 0, 1 and 2 share the highest
    // count and 3 and 4 the lowest.
    EXPECT_EQ(report->bestEdgeCountIndex(graph, {0, 1, 2, 3, 4}, false), 3);
    // An empty list also gives 0, so a caller has to check for emptiness before using the result
    // as an index.
    EXPECT_EQ(report->bestEdgeCountIndex(graph, {}, true), 0);
}

TEST_F(LocalPatterns, StarsAndCheckerboards)
{
    const auto report = lptReport();
    // Centre 0 with the unlinked neighbours 1-4.
    std::vector<std::pair<int, int> > links = {{0, 1}, {0, 2}, {0, 3}, {0, 4}};
    SF graph = lptGraph(5, links);
    std::vector<int> ego;
    report->getEgo(graph, ego, 0);
    CReportLocalPatterns::PatternData star;
    report->getStar(graph, ego, star);
    EXPECT_EQ(star.starNodes, (std::vector<int>{0, 1, 2, 3, 4}));

    // A triangle among the neighbours: its two linked members leave.
    links.emplace_back(1, 2);
    graph = lptGraph(5, links);
    CReportLocalPatterns::PatternData smaller;
    report->getStar(graph, ego, smaller);
    // Both ends of the link 1-2 are dropped, not just one, so the result is smaller than the star
    // 0, 1, 3, 4 that the graph would still allow. The ego list is reused because node 0 has the
    // same neighbours in both graphs.
    EXPECT_EQ(smaller.starNodes, (std::vector<int>{0, 3, 4}));

    // Centre 0 whose neighbours form the unlinked triangles 1-3 and 4-6.
    std::vector<std::pair<int, int> > wings;
    for (int node = 1; node <= 6; ++node) wings.emplace_back(0, node);
    lptClique({1, 2, 3}, wings);
    lptClique({4, 5, 6}, wings);
    const SF butterfly = lptGraph(7, wings);
    report->getEgo(butterfly, ego, 0);
    lp::CheckerboardParameters parameters;
    // The size compared with this includes the centre and has to be greater: a triangle with the
    // centre is 4, which passes at 3 and fails at 4 further down.
    parameters.minTileSize = 3;
    parameters.minTileDensity = 1.0f;
    CReportLocalPatterns::PatternData tiles;
    report->getCheckerboard(butterfly, ego, parameters, tiles);
    ASSERT_EQ(tiles.tiles.size(), 2u);
    std::set<std::vector<int> > found;
    for (const std::vector<int>& tile : tiles.tiles) found.insert(lptSorted(tile));
    EXPECT_EQ(found, (std::set<std::vector<int> >{{1, 2, 3}, {4, 5, 6}}));
    // The 9 is there beforehand to show that the nodes are added to the list, which ends up sorted
    // and with the centre in it, and that earlier content is not cleared.
    std::vector<int> nodes{9};
    local::createCheckerboardSubgraph(tiles.tiles, 0, nodes);
    EXPECT_EQ(nodes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9}));

    // At most maxTiles tiles; a group of 4 is not greater than 4.
    parameters.maxTiles = 1;
    CReportLocalPatterns::PatternData one;
    report->getCheckerboard(butterfly, ego, parameters, one);
    EXPECT_EQ(one.tiles.size(), 1u);
    parameters.maxTiles = 10;
    parameters.minTileSize = 4;
    CReportLocalPatterns::PatternData none;
    report->getCheckerboard(butterfly, ego, parameters, none);
    EXPECT_TRUE(none.tiles.empty());

    // The whole-network butterfly search lists the centre alone.
    parameters.minTileSize = 3;
    parameters.minTiles = 2;
    std::vector<CReportLocalPatterns::SizedEgo> butterflies;
    // Node 1, for example, sees 0, 2 and 3, which are all linked and make one tile at most, so it
    // misses the minimum of two. The size of 7 is the centre and both triangles.
    report->findButterflyPattern(butterfly, parameters, butterflies);
    ASSERT_EQ(butterflies.size(), 1u);
    EXPECT_EQ(butterflies[0].ego.index, 0);
    EXPECT_EQ(butterflies[0].size, 7);
    EXPECT_EQ(butterflies[0].nodes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(LocalPatterns, HiddenLinks)
{
    // The argument is the number of nodes: hiddenLinks and the membership sizes are indexed by
    // node, here 0 to 5.
    CReportLocalPatterns::AllCliqueCallBack callback(6);
    // Given out of order on purpose; the stored copy checked below is sorted, which the comparison
    // of two cliques builds on.
    callback(std::vector<int>{3, 1, 2, 4});
    EXPECT_TRUE(callback.hiddenCliques.empty());  // the first clique has no predecessor
    // Compared with the clique before it, this one shares 1, 2 and 3 and differs in 4 against 5.
    // The missing link 4-5 is noted at both nodes, and the union of both cliques is kept as the
    // hidden clique.
    callback(std::vector<int>{1, 2, 3, 5});
    EXPECT_EQ(callback.hiddenLinks[4], (std::set<int>{5}));
    EXPECT_EQ(callback.hiddenLinks[5], (std::set<int>{4}));
    EXPECT_EQ(callback.hiddenCliques, (std::vector<std::vector<int> >{{1, 2, 3, 4, 5}}));
    EXPECT_EQ(callback.cliques, (std::vector<std::vector<int> >{{1, 2, 3, 4}, {1, 2, 3, 5}}));
    std::vector<int> largest;
    callback.getLargestCliqueSizeMembership(largest);
    // Node 0 is in no clique and gets 0; the others get the size of the largest clique they belong
    // to.
    EXPECT_EQ(largest, (std::vector<int>{0, 4, 4, 4, 4, 4}));

    CReportLocalPatterns::AllCliqueCallBack strict(6);
    // The same two cliques, with four nodes each and three in common, give no hidden link at this
    // setting.
    strict.minSize = 4;
    strict(std::vector<int>{1, 2, 3, 4});
    strict(std::vector<int>{1, 2, 3, 5});
    EXPECT_TRUE(strict.hiddenCliques.empty());
    for (const std::set<int>& partners : strict.hiddenLinks) EXPECT_TRUE(partners.empty());

    // Cliques below the minimum are not kept but still compared.
    CReportLocalPatterns::AllCliqueCallBack small(6);
    // This is a different setting from minSize: it only decides which cliques are kept in the list
    // and does not stop the search for hidden links.
    small.minCliqueSize = 5;
    small(std::vector<int>{1, 2, 3, 4});
    small(std::vector<int>{1, 2, 3, 5});
    EXPECT_TRUE(small.cliques.empty());
    EXPECT_EQ(small.hiddenCliques.size(), 1u);

    std::vector<int> common, onlyFirst, onlySecond;
    // Both inputs are in ascending order, and so are the three results. The nodes 3 and 7 are
    // shared, and the rest is split by the list it came from.
    CReportLocalPatterns::HiddenLinkProcessor::compareCliques({1, 3, 5, 7}, {2, 3, 7, 8}, common, onlyFirst,
                                                              onlySecond);
    EXPECT_EQ(common, (std::vector<int>{3, 7}));
    EXPECT_EQ(onlyFirst, (std::vector<int>{1, 5}));
    EXPECT_EQ(onlySecond, (std::vector<int>{2, 8}));
}

TEST_F(LocalPatterns, ChainsAreClassifiedByTheirBalls)
{
    const auto report = lptReport();
    // Barbell: 4-cliques 0-3 and 6-9 joined by 3-4-5-6. Club: 4-clique
    // 10-13 with 13-14-15. Pure chain 16-17-18. Dyad 19-20.
    std::vector<std::pair<int, int> > links;
    lptClique({0, 1, 2, 3}, links);
    lptClique({6, 7, 8, 9}, links);
    // Nodes 4 and 5 have two links each; 3 and 6 are the chain's ends and members of the cliques
    // at the same time.
    links.insert(links.end(), {{3, 4}, {4, 5}, {5, 6}});
    lptClique({10, 11, 12, 13}, links);
    links.insert(links.end(), {{13, 14}, {14, 15}, {16, 17}, {17, 18}, {19, 20}});
    const SF graph = lptGraph(21, links);

    lp::BallAndChainParameters parameters;
    CReportLocalPatterns::BallAndChains chains;
    // A leftover entry, to show that the search clears earlier results before it starts.
    chains.noBall.emplace_back(std::vector<int>{99});
    // Only collects the chains in the list of all; sorting them by their balls is left to
    // classifyChains().
    report->findBallAndChainPattern(graph, parameters, chains);
    EXPECT_TRUE(chains.noBall.empty());
    std::set<std::vector<int> > walked;
    for (const auto& chain : chains.all) walked.insert(chain.chain);
    // The walks are compared unsorted, so their direction, from the higher end to the lower, is
    // fixed here too. It decides later which ball is the first and which the second.
    EXPECT_EQ(walked, (std::set<std::vector<int> >{{6, 5, 4, 3}, {15, 14, 13}, {18, 17, 16}, {20, 19}}));

    // A copy is classified so that the untouched chains can be used again below with another
    // minimum length.
    CReportLocalPatterns::BallAndChains classified = chains;
    report->classifyChains(graph, parameters, classified);
    ASSERT_EQ(classified.twoBalls.size(), 1u);
    const auto& barbell = classified.twoBalls[0];
    EXPECT_EQ(barbell.chain, (std::vector<int>{6, 5, 4, 3}));
    // The first ball belongs to the first node of the chain and starts with it; the second belongs
    // to the last node, here 3.
    EXPECT_EQ(barbell.ball1.front(), 6);
    EXPECT_EQ(lptSorted(barbell.ball1), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(lptSorted(barbell.ball2), (std::vector<int>{0, 1, 2, 3}));
    // The ends 3 and 6 are in a ball and in the chain but count once: 4 + 4 + 4 - 2 gives 10
    // nodes, in sorted order.
    EXPECT_EQ(barbell.getAllNodes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(classified.oneBall.size(), 1u);
    // The walk is 15, 14, 13 and the clique lies at its last node, so the second ball is filled
    // and the first stays empty.
    EXPECT_TRUE(classified.oneBall[0].ball1.empty());
    EXPECT_EQ(lptSorted(classified.oneBall[0].ball2), (std::vector<int>{10, 11, 12, 13}));
    ASSERT_EQ(classified.noBall.size(), 1u);
    EXPECT_EQ(classified.noBall[0].chain, (std::vector<int>{18, 17, 16}));
    EXPECT_TRUE(classified.noBall[0].ball1.empty() && classified.noBall[0].ball2.empty());
    // Classification also rewrites the list of all, so it holds just the chains that were kept.
    EXPECT_EQ(classified.all.size(), 3u);  // the dyad is dropped

    // Chains shorter than three links are dropped.
    parameters.minChainLength = 3;
    // Length is counted in links, not nodes: 6, 5, 4, 3 has three and stays, while 15, 14, 13 has
    // two and goes.
    CReportLocalPatterns::BallAndChains longOnly = chains;
    report->classifyChains(graph, parameters, longOnly);
    EXPECT_EQ(longOnly.twoBalls.size(), 1u);
    EXPECT_TRUE(longOnly.oneBall.empty());
    EXPECT_TRUE(longOnly.noBall.empty());
    EXPECT_EQ(longOnly.all.size(), 1u);

    CReportLocalPatterns::BallAndChain mixed;
    // Unsorted lists that share 3 and 5, to check that the merge sorts and removes duplicates.
    mixed.ball1 = {3, 1};
    mixed.chain = {5, 3};
    mixed.ball2 = {5, 9};
    EXPECT_EQ(mixed.getAllNodes(), (std::vector<int>{1, 3, 5, 9}));
}

// ---- Whole-network search -------------------------------------------------------------------

TEST_F(LocalPatterns, WholeNetworkSearchMatchesNetworkx)
{
    const auto report = lptReport();
    const std::vector<std::pair<int, int> > links = lptFixtureLinks();
    const SF graph = lptGraph(kLptNodes, links);
    // Must be set before findPatterns(), which runs the kinds switched on here and leaves its
    // results in the report's patterns member.
    report->patternParameters = lptAllPatterns();
    report->findPatterns(graph);
    const CReportLocalPatterns::Patterns& found = report->patterns;
    // The minimum of 3 has to match the default clique size used by the search, or the two clique
    // lists would differ.
    auto oracle = lptNetworkx(kLptNodes, links, 3);

    // Cliques: NetworkX's maximal cliques of at least 3 nodes.
    EXPECT_EQ(lptSetOf(found.cliques), lptSetOf(oracle["clique"]));
    for (const auto& clique : found.cliques) EXPECT_TRUE(std::is_sorted(clique.begin(), clique.end()));
    // The sets compared above would hide a clique listed twice; the count does not.
    EXPECT_EQ(found.cliques.size(), oracle["clique"].size());

    // The two cliques sharing 0, 1 and 2 lack the link 3-4.
    ASSERT_EQ(found.hiddenLinkEgos.size(), 2u);
    EXPECT_EQ(found.hiddenLinkEgos[0].ego.index, 3);
    // Each end of a hidden link has its own entry that lists the other end, and the size is the
    // number of such partners, here 1.
    EXPECT_EQ(found.hiddenLinkEgos[0].nodes, (std::vector<int>{4}));
    EXPECT_EQ(found.hiddenLinkEgos[1].ego.index, 4);
    EXPECT_EQ(found.hiddenLinkEgos[1].size, 1);
    EXPECT_EQ(found.hiddenCliques, (std::vector<std::vector<int> >{{0, 1, 2, 3, 4}}));

    // The 5-cycle and the 6-cycle, sorted.
    const std::set<std::vector<int> > cycles = lptSetOf(found.cycles);
    // Only the presence of the two rings is checked, so further cycles would not fail here. The
    // test on the cycle basis compares the whole list.
    EXPECT_EQ(cycles.count({5, 6, 7, 8, 9}), 1u);
    EXPECT_EQ(cycles.count({10, 11, 12, 13, 14, 15}), 1u);

    // One star above three nodes (cycle and chain nodes have stars of
    // exactly three, the minimum, and are not listed); no centre has two
    // separate tiles.
    ASSERT_EQ(found.stars.size(), 1u);
    EXPECT_EQ(found.stars[0].ego.index, 19);
    EXPECT_EQ(found.stars[0].size, 5);
    EXPECT_EQ(found.stars[0].nodes, (std::vector<int>{19, 20, 21, 22, 23}));
    EXPECT_TRUE(found.butterflies.empty());

    // The chain between the two cliques is the only barbell; the star's
    // dyads are dropped.
    ASSERT_EQ(found.ballAndChains.twoBalls.size(), 1u);
    // The chain 27 to 30 shares its two ends with the cliques, so 4 + 4 + 4 - 2 gives these ten
    // nodes.
    EXPECT_EQ(found.ballAndChains.twoBalls[0].getAllNodes(),
              (std::vector<int>{24, 25, 26, 27, 28, 29, 30, 31, 32, 33}));
    EXPECT_TRUE(found.ballAndChains.oneBall.empty());
    EXPECT_TRUE(found.ballAndChains.noBall.empty());
    // A bare cluster element sets the density to 1, and at that setting this network gives no
    // clusters.
    EXPECT_TRUE(found.clusterEgos.empty());

    // The forest: one tree per component; binary links make every key 1.
    std::vector<kvr::graphalgs::MinimumSpanningTreePrim<SF>::TreeResult> trees;
    found.spanningForest.getForestResult(trees);
    // A multiset is needed because sizes repeat: the components have 10, 6, 5, 5, 5, 3, 1 and 1
    // nodes. Each isolate is a tree of its own.
    std::multiset<int> treeSizes;
    for (const auto& tree : trees) treeSizes.insert(static_cast<int>(tree.nodes.size()));
    std::multiset<int> componentSizes;
    for (const auto& component : oracle["component"]) componentSizes.insert(component.at(0));
    EXPECT_EQ(treeSizes, componentSizes);
    float keys = 0;
    // Each node apart from the roots adds the value of the link that ties it to its tree, which is
    // 1. With 36 nodes and 8 components the sum is 28.
    for (float key : found.spanningForest.keys) keys += key;
    EXPECT_FLOAT_EQ(keys, static_cast<float>(kLptNodes - static_cast<int>(componentSizes.size())));
}

TEST_F(LocalPatterns, CyclesMatchTheCycleBasis)
{
    const auto report = lptReport();
    std::vector<std::pair<int, int> > links;
    lptRing({0, 1, 2, 3, 4}, links);
    lptRing({5, 6, 7, 8, 9, 10}, links);
    // A triangle is also a cycle in NetworkX's basis, but the script prints only those of four or
    // more nodes, and the search must leave it out as well.
    lptClique({11, 12, 13}, links);
    const SF graph = lptGraph(14, links);
    // The rings have 5 and 6 nodes and are still expected with both limits at 9, so these limits
    // take no cycle out of the result here.
    report->patternParameters = lptParse("<patterns><cycle minSize='9' maxSize='9'/></patterns>");
    report->findPatterns(graph);
    auto oracle = lptNetworkx(14, links, 3);
    // Makes sure the script found both rings; two empty results would agree as well.
    ASSERT_EQ(oracle["cycle"].size(), 2u);
    EXPECT_EQ(lptSetOf(report->patterns.cycles), lptSetOf(oracle["cycle"]));
}

TEST_F(LocalPatterns, DisabledPatternsAndEmptyGraphs)
{
    const auto report = lptReport();
    const SF graph = lptGraph(kLptNodes, lptFixtureLinks());
    // Made-up results planted beforehand: a kind that is switched off keeps what was there and is
    // not cleared. A report that is used again can therefore still hold results of an earlier
    // search.
    report->patterns.cycles = {{99}};
    report->patterns.cliques = {{98}};
    report->patternParameters = lptParse("<patterns><star/></patterns>");
    report->findPatterns(graph);
    EXPECT_EQ(report->patterns.cycles, (std::vector<std::vector<int> >{{99}}));
    EXPECT_EQ(report->patterns.cliques, (std::vector<std::vector<int> >{{98}}));
    EXPECT_TRUE(report->patterns.spanningForest.keys.empty());
    EXPECT_EQ(report->patterns.stars.size(), 1u);

    // A larger minimum: the centre with four leaves is a star of exactly 5.
    report->patternParameters.star.minSize = 5;
    report->findPatterns(graph);
    EXPECT_TRUE(report->patterns.stars.empty());

    // Without any nodes only the symmetric flag is set; each kind must then finish with no
    // results.
    SF empty(0, 0);
    empty.matrixProperties.symmetric = true;
    // A new report, because the one above still carries the planted cycles and cliques.
    const auto fresh = lptReport();
    fresh->patternParameters = lptAllPatterns();
    fresh->findPatterns(empty);
    const CReportLocalPatterns::Patterns& none = fresh->patterns;
    EXPECT_TRUE(none.cliques.empty());
    EXPECT_TRUE(none.ballAndChains.all.empty());
    EXPECT_TRUE(none.stars.empty());
    EXPECT_TRUE(none.butterflies.empty());
    std::vector<kvr::graphalgs::MinimumSpanningTreePrim<SF>::TreeResult> trees;
    none.spanningForest.getForestResult(trees);
    EXPECT_TRUE(trees.empty());
}

TEST_F(LocalPatterns, ProgressOnlyWithAListener)
{
    const SF graph = lptGraph(kLptNodes, lptFixtureLinks());
    const auto silent = lptReport();
    silent->patternParameters = lptAllPatterns();
    // Checks the premise: the silent run is only meaningful if lptReport() leaves the listener
    // null.
    ASSERT_EQ(silent->progressListener, nullptr);
    EXPECT_NO_THROW(silent->findPatterns(graph));
    EXPECT_FALSE(silent->patterns.cliques.empty());

    std::ostringstream lines;
    velk::CProgress listener(&lines);
    const auto heard = lptReport();
    heard->progressListener = &listener;
    heard->patternParameters = lptAllPatterns();
    heard->findPatterns(graph);

    // Checkerboards and stars report once per node, with the percentage cut to a whole number:
    // node 1 of 36 gives 2, and the last, node 35, gives 97 and not 100. The other four steps send
    // one plain line each. That makes 2 times 36 plus 4, or 76 lines.
    std::vector<std::string> expected;
    for (const char* text : {"Finding checkerboard patterns...", "Finding star patterns..."})
        for (int node = 0; node < kLptNodes; ++node)
            expected.push_back("0,0," + std::to_string(node * 100 / kLptNodes) + ",100,," + text);
    for (const char* text : {"Finding cliques...", "Finding cycles...", "Finding balls-and-chains...",
                             "Computing minimum spanning tree..."})
        expected.emplace_back(text);
    std::vector<std::string> received;
    std::istringstream in(lines.str());
    for (std::string line; std::getline(in, line);) received.push_back(line);
    // The lists are compared in order, so this also fixes the sequence of the steps; no line is
    // expected for hidden cliques or clusters.
    EXPECT_EQ(received, expected);
    // A listener may add output but must not change what is found.
    EXPECT_EQ(lptSetOf(heard->patterns.cliques), lptSetOf(silent->patterns.cliques));
}

}  // namespace
