// Coverage and mobilisation potential of an ego: hand-worked cases, the
// table cells and texts, and random networks against Python computations
// of the definitions (NetworkX degrees, plain sets).

#include <random>

#include "kelvra/streams/out_csv_stream.h"
#include "role_view_support.h"
#include "velk/reports/framework/report_formatting.h"

using namespace role_view_test;

namespace {

// TEST_F takes the suite name from the fixture class, so this empty subclass groups the tests
// under their own name.
class RoleViewCoverage : public RoleViewFixture {};

// Runs a printing function against a CSV stream and returns the raw text. In the expected strings
// a cell is followed by a comma even at the end of a row, so an empty cell shows up as a lone
// comma.
std::string rvcCsv(const std::function<void(velk::utils::OutStream&)>& print)
{
    std::ostringstream text;
    velk::utils::OutCsvStream stream(text);
    print(stream);
    return text.str();
}

// Writes the matrix as a Python list literal. Python accepts trailing commas, so {{1, 0}, {0, 1}}
// can become [[1,0,],[0,1,],] with no special case for the last item.
std::string rvcMatrixText(const std::vector<std::vector<int> >& m)
{
    std::string text = "[";
    for (const auto& row : m) {
        text += "[";
        for (int v : row) text += std::to_string(v) + ",";
        text += "],";
    }
    return text + "]";
}

}  // namespace

TEST_F(RoleViewCoverage, DirectExclusiveShared)
{
    Graph graph(kvr::GraphID(rvAgents, rvKnowledge, "ak"), 2, 2);
    graph.setEdge(0, 0, 1);  // a - k
    // The value 3 still makes one link: b's direct count below is 1.
    graph.setEdge(1, 0, 3);  // b - k
    graph.setEdge(0, 1, 1);  // a - m
    role_view::coverage::AllResults results;
    // The 0 names the ego row for the egoAlters lists, while the values cover both agents. k has
    // two holders and m has one, so a gets 2 direct, 1 exclusive (m) and 1 shared (k), and b gets
    // 1, 0 and 1.
    role_view::coverage::computeCoverage(graph, 0, results);
    EXPECT_TRUE(results.computed);
    EXPECT_EQ(results.directConnections.values, (std::vector<float>{2, 1}));
    EXPECT_EQ(results.exclusiveConnections.values, (std::vector<float>{1, 0}));
    EXPECT_EQ(results.sharedConnections.values, (std::vector<float>{1, 1}));
    // Alters are column indexes: 0 is k and 1 is m.
    EXPECT_EQ(results.directConnections.egoAlters, (std::vector<int>{0, 1}));
    EXPECT_EQ(results.exclusiveConnections.egoAlters, (std::vector<int>{1}));
    EXPECT_EQ(results.sharedConnections.egoAlters, (std::vector<int>{0}));
}

// In a graph of a node set with itself, a link stored one way counts for both ends, and a link
// stored both ways still counts once for each end. Both cases therefore give a0 and a1 one
// connection and a2 none.
TEST_F(RoleViewCoverage, DirectedSquareGraphIsSymmetrized)
{
    struct Case {
        Edges edges;
        std::vector<float> direct;
    } cases[] = {{{{0, 1, 1}, {1, 0, 1}}, {1, 1, 0}}, {{{0, 1, 1}}, {1, 1, 0}}};
    for (const Case& c : cases) {
        Network network = report_test::makeNetwork("n", {{rvAgents, rvNames("a", 3)}});
        const Graph& graph = rvAddGraph(network, rvAgents, rvAgents, "aa", c.edges);
        role_view::coverage::AllResults results;
        role_view::coverage::computeCoverage(graph, 0, results);
        EXPECT_EQ(results.directConnections.values, c.direct);
    }
}

TEST_F(RoleViewCoverage, CachesAndTableCells)
{
    Network network = report_test::makeNetwork("n1", {{rvAgents, rvNames("a", 3)}, {rvKnowledge, rvNames("k", 4)}});
    rvAddGraph(network, rvAgents, rvKnowledge, "ak", {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {2, 3, 1}});
    // Without a knowledge set and an "ak" graph the result stays uncomputed, but it still takes
    // its place in the vector, so results[1] belongs to the second network.
    Network other = report_test::makeNetwork("n2", {{rvAgents, rvNames("a", 3)}});
    auto first = makeEgoCache(network, rvEgo("a0"));
    auto second = makeEgoCache(other, rvEgo("a0"));
    role_view::EgoNetCaches caches(*first, *second);
    const kvr::GraphID ak(rvAgents, rvKnowledge, "ak");
    std::vector<role_view::coverage::AllResults> results;
    role_view::coverage::computeCoverage(caches, ak, results);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].computed);
    EXPECT_FALSE(results[1].computed);
    // a0: 2 of 4 alters (50%), mean (2 + 1 + 1) / 3 truncated to 1 (25%).
    EXPECT_EQ(rvcCsv([&](velk::utils::OutStream& s) {
                  // The uncomputed result prints three empty cells, as many as the computed one
                  // fills, which keeps the columns of the networks aligned.
                  role_view::coverage::printTableData(results[0].directConnections, *first, ak, s);
                  role_view::coverage::printTableData(results[1].directConnections, *second, ak, s);
              }),
              "2,50%,25%,,,,");

    // A row with the names; an empty alter node set gives "N/A".
    const auto knowledge = first->net().getNodeSet(rvKnowledge, true);
    // The true flag adds a fifth cell with the names of the ego's alters. The list contains a
    // comma, so the CSV text has it in quotes.
    EXPECT_EQ(rvcCsv([&](velk::utils::OutStream& s) {
                  role_view::coverage::printTableRow("Direct", 0, *knowledge, results[0].directConnections, true, s);
              }),
              "Direct,2,50%,25%,\"k0, k1\",\n");
    // A node set of size 0 leaves nothing to divide by, so both percentages read N/A while the
    // count 2 is still printed.
    const CNodeSet none(rvKnowledge, 0);
    EXPECT_EQ(rvcCsv([&](velk::utils::OutStream& s) {
                  role_view::coverage::printTableRow("Direct", 0, none, results[0].directConnections, false, s);
              }),
              "Direct,2,N/A,N/A,\n");

    // On HTML the row's cells carry the ego's colour: a0's 2 lies above the
    // mean 4/3 plus the standard deviation 0.47.
    std::ostringstream html;
    velk::utils::OutHtmlStream page(html);
    page.columns("10 10 10 10 10");
    // The limit is 1.33 + 0.47 = 1.80, so 2 is clearly above it and the check does not hang on
    // rounding.
    role_view::coverage::printTableRow("Direct", 0, *knowledge, results[0].directConnections, true, page);
    EXPECT_NE(html.str().find("color:red"), std::string::npos) << html.str();
}

TEST_F(RoleViewCoverage, IndirectThroughAContact)
{
    // a0 is linked to a2, and a2 to k0, which makes k0 an indirect connection of a0. The second
    // pass also links a0 to k0 itself, and the indirect count must drop from 1 to 0.
    for (bool direct : {false, true}) {
        Network network = report_test::makeNetwork("n", {{rvAgents, rvNames("a", 3)}, {rvKnowledge, rvNames("k", 2)}});
        Edges holds{{2, 0, 1}};
        if (direct) holds.emplace_back(0, 0, 1);
        rvAddGraph(network, rvAgents, rvKnowledge, "ak", holds);
        rvAddGraph(network, rvAgents, rvAgents, "aa", {{0, 2, 1}}, true);
        auto cache = makeEgoCache(network, rvEgo("a0"));
        role_view::EgoNetCaches caches(*cache);
        std::vector<role_view::coverage::AllResults> results;
        ASSERT_TRUE(role_view::coverage::computeIndirectUnionCoverage(caches, kvr::GraphID(rvAgents, rvKnowledge, "ak"), results));
        // The indirect functions reuse the AllResults type, so directConnections holds the count
        // of indirect links here.
        EXPECT_EQ(results[0].directConnections.values[0], direct ? 0.0f : 1.0f);
        std::vector<role_view::coverage::AllResults> named;
        // Passing the id of the ego's union graph by name must give the same values as the union
        // variant above.
        ASSERT_TRUE(role_view::coverage::computeIndirectCoverage(caches, kvr::GraphID(rvAgents, rvKnowledge, "ak"),
                                                      cache->egoUnionGraphId, named));
        EXPECT_EQ(named[0].directConnections.values, results[0].directConnections.values);
    }
    // Graphs that do not fit.
    role_view::coverage::AllResults results;
    // The contact graph covers 2 agents but the knowledge graph has 3 agent rows, so contacts
    // cannot be matched to rows and the call returns false. That 2 equals the number of knowledge
    // columns does not make them fit.
    EXPECT_FALSE(role_view::coverage::computeIndirectCoverage(Graph(kvr::GraphID(rvAgents, rvKnowledge, "b"), 3, 2),
                                                   Graph(kvr::GraphID(rvAgents, rvAgents, "s"), 2, 2), 0, results));
}

// Three agents and three knowledge nodes: D is never symmetrized although
// it is square.
TEST_F(RoleViewCoverage, IndirectCountsAgainstPython)
{
    // With these matrices D has rows {0,1,1}, {0,0,0} and {1,0,0}, so the indirect counts are 2, 0
    // and 1. Symmetrizing D would give the second agent a link it does not have, and the
    // comparison would fail.
    const std::vector<std::vector<int> > b{{1, 0, 0}, {0, 1, 1}, {0, 0, 1}};
    const std::vector<std::vector<int> > s{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    Graph bimodal(kvr::GraphID(rvAgents, rvKnowledge, "ak"), 3, 3);
    Graph square(kvr::GraphID(rvAgents, rvAgents, "aa"), 3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (b[i][j]) bimodal.setEdge(i, j, 1);
            if (s[i][j]) square.setEdge(i, j, 1);
        }
    // D[i][j] is 1 when agent i lacks j but a contact k, read along row i of S, has it. deg counts
    // the agents per knowledge node in D, so a link is exclusive when deg is 1. The output is
    // three direct counts followed by three exclusive ones.
    const std::string out = test_support::runPython(
        "B = " + rvcMatrixText(b) + "\nS = " + rvcMatrixText(s) + "\n"
        "n = 3\n"
        "D = [[1 if B[i][j] == 0 and any(S[i][k] and B[k][j] for k in range(n)) else 0 for j in range(n)]"
        " for i in range(n)]\n"
        "deg = [sum(D[i][j] for i in range(n)) for j in range(n)]\n"
        "direct = [sum(D[i]) for i in range(n)]\n"
        "excl = [sum(1 for j in range(n) if D[i][j] and deg[j] == 1) for i in range(n)]\n"
        "print(' '.join(str(x) for x in direct + excl))\n");
    const std::vector<double> expected = rvNumbers(out);
    // Stops the test before the loop indexes a vector that came back too short.
    ASSERT_EQ(expected.size(), 6u);
    role_view::coverage::AllResults results;
    ASSERT_TRUE(role_view::coverage::computeIndirectCoverage(bimodal, square, 0, results));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(results.directConnections.values[i], expected[i]) << i;
        EXPECT_EQ(results.exclusiveConnections.values[i], expected[3 + i]) << i;
        // Each indirect link is either exclusive or shared, so the shared count is the difference
        // of the two.
        EXPECT_EQ(results.sharedConnections.values[i], expected[i] - expected[3 + i]) << i;
    }
}

TEST_F(RoleViewCoverage, RandomBipartiteAgainstNetworkx)
{
    const int rows = 10;
    const int cols = 8;
    // The fixed seed makes runs repeatable with one standard library. The distribution may draw
    // differently in another, which does no harm because Python gets the very edges drawn here.
    std::mt19937 random(1272);
    std::bernoulli_distribution present(0.3);
    Graph graph(kvr::GraphID(rvAgents, rvKnowledge, "ak"), rows, cols);
    std::string edgeList;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            if (present(random)) {
                // NetworkX receives the edges without values, so the comparison also shows that
                // 2.5 counts as one link.
                graph.setEdge(i, j, 2.5f);
                edgeList += "(" + std::to_string(i) + "," + std::to_string(j) + "),";
            }
    // Nodes are added before edges so that an agent without links has an empty neighbour list;
    // asking NetworkX for the neighbours of an unknown node raises an error. The 'a' and 'k' tags
    // keep agent 3 and knowledge node 3 apart.
    const std::string out = test_support::runPython(
        "import networkx as nx\n"
        "g = nx.Graph()\n"
        "g.add_nodes_from([('a', i) for i in range(" + std::to_string(rows) + ")])\n"
        "g.add_nodes_from([('k', j) for j in range(" + std::to_string(cols) + ")])\n"
        "g.add_edges_from((('a', i), ('k', j)) for i, j in [" + edgeList + "])\n"
        "out = []\n"
        "for i in range(" + std::to_string(rows) + "):\n"
        "    nb = list(g.neighbors(('a', i)))\n"
        "    ex = sum(1 for k in nb if g.degree(k) == 1)\n"
        "    out += [len(nb), ex, len(nb) - ex]\n"
        "print(' '.join(map(str, out)))\n");
    const std::vector<double> expected = rvNumbers(out);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(3 * rows));
    role_view::coverage::AllResults results;
    // Agent 4 is the ego, yet the values are compared for all ten agents. Python prints three
    // numbers per agent, so agent 2 is found at positions 6 to 8.
    role_view::coverage::computeCoverage(graph, 4, results);
    for (int i = 0; i < rows; ++i) {
        EXPECT_EQ(results.directConnections.values[i], expected[3 * i]) << i;
        EXPECT_EQ(results.exclusiveConnections.values[i], expected[3 * i + 1]) << i;
        EXPECT_EQ(results.sharedConnections.values[i], expected[3 * i + 2]) << i;
    }
}

TEST_F(RoleViewCoverage, Description)
{
    const auto paragraphs = role_view::coverage::getWhoAnalysisDescription(1.0, rvAgents, rvKnowledge);
    // The comparison covers the wording, number and order of the paragraphs. Adjacent literals
    // without a comma form one paragraph. The node set names are worked into the sentences, and
    // the last paragraph is built with the same formatter as the report's.
    const std::vector<std::string> expected{
        "This table describes the relative extent to which the node of interest is connected to knowledge nodes.",
        "This is shown as the number of knowledge nodes that the node of interest is connected to, then as a "
        "fraction of the knowledge nodes in the full network, then the mean number of knowledge nodes that other "
        "nodes of the same type as the node of interest are connected to in the same way.",
        "A node is directly connected if there is a link in the full network between the node of interest and the "
        "knowledge node.",
        "A node is exclusively connected if the node of interest is the only node of that type of node that is "
        "connected to that knowledge node.",
        "A node has a shared connection if the node of interest and at least one other node of the same type both "
        "have a connection to that knowledge node.",
        "A node is indirectly connected if the node of interest is connected to a(n) agent node that is connected "
        "to the knowledge node, but not directly connected to it.",
        velk::reports::getClassifiedMeasureString(1.0)};
    EXPECT_EQ(paragraphs, expected);
}

// ---------------------------------------------------------------- mobilisation

TEST_F(RoleViewCoverage, MobilisationByHand)
{
    // a0 links to a1 (b), a2 (c) and k0; a1 links to r0 and k0.
    Network network = report_test::makeNetwork(
        "n", {{rvAgents, rvNames("a", 4)}, {rvKnowledge, rvNames("k", 2)}, {rvResources, rvNames("r", 2)}});
    rvAddGraph(network, rvAgents, rvAgents, "aa", {{0, 1, 1}, {0, 2, 1}});
    // k0 can also be reached through a1, but a0 holds it directly, so it must not be counted again
    // as indirect.
    rvAddGraph(network, rvAgents, rvKnowledge, "ak", {{0, 0, 1}, {1, 0, 1}});
    rvAddGraph(network, rvAgents, rvResources, "ar", {{1, 0, 1}, {2, 0, 1}});
    CNetCache cache(catalogue, network);
    const auto result = role_view::mobilization::compute(cache, rvEgo("a0"));
    EXPECT_EQ(result.nodeCount, 8);
    // The direct contacts are a1, a2 and k0, out of 4 + 2 + 2 = 8 nodes.
    EXPECT_EQ(result.direct, 3);
    EXPECT_EQ(result.indirect, 1);  // r0, reached through a1 and a2, counted once
    EXPECT_EQ(result.total, 4);
    // a3 has no agent contacts.
    EXPECT_EQ(role_view::mobilization::compute(cache, rvEgo("a3")).indirect, 0);

    auto first = makeEgoCache(network, rvEgo("a0"));
    auto second = makeEgoCache(network, rvEgo("a0"));
    role_view::EgoNetCaches caches(*first, *second);
    // Each network adds a count and its share of all nodes: 3 / 8 is 37.50% and 1 / 8 is 12.50%,
    // while a whole 50% prints without decimals. The same network is passed twice, so the pair
    // repeats.
    EXPECT_EQ(rvcCsv([&](velk::utils::OutStream& s) { role_view::mobilization::print(caches, rvEgo("a0"), s); }),
              "Direct,3,37.50%,3,37.50%,\nIndirect,1,12.50%,1,12.50%,\nTotal,4,50%,4,50%,\n");
}

// Direct and indirect counts of a random meta-network against a set
// computation of the definition (the ego not counted as indirect).
TEST_F(RoleViewCoverage, MobilisationAgainstPython)
{
    // Tasks are in the network to show that links to them add nothing to either count.
    const kvr::NodeSetID tasks = report_test::nodeset("task", "task");
    const int sizes[] = {9, 5, 4, 3};
    Network network = report_test::makeNetwork("n", {{rvAgents, rvNames("a", sizes[0])},
                                                     {rvKnowledge, rvNames("k", sizes[1])},
                                                     {rvResources, rvNames("r", sizes[2])},
                                                     {tasks, rvNames("t", sizes[3])}});
    std::mt19937 random(2713);
    std::bernoulli_distribution present(0.25);
    // (source set, target set, name) with the set positions of `sizes`.
    const std::vector<std::tuple<int, int, std::string> > graphs{{0, 0, "aa"}, {0, 1, "ak"}, {2, 0, "ra"}, {0, 3, "at"}};
    // Positions must agree with sizes and with the numbers in the Python text, where 0 is agent, 1
    // knowledge, 2 resource and 3 task. "ra" runs from resource to agent, so links that arrive at
    // the ego are covered too.
    const kvr::NodeSetID ids[] = {rvAgents, rvKnowledge, rvResources, tasks};
    std::string python = "G = []\n";
    for (const auto& g : graphs) {
        Edges edges;
        std::string list;
        for (int i = 0; i < sizes[std::get<0>(g)]; ++i)
            for (int j = 0; j < sizes[std::get<1>(g)]; ++j)
                if (present(random)) {
                    // Pairs with i equal to j are not skipped, so an agent may link to itself in
                    // "aa". The Python sets then hold the ego among its own direct neighbours.
                    edges.emplace_back(i, j, 1);
                    list += "(" + std::to_string(i) + "," + std::to_string(j) + "),";
                }
        rvAddGraph(network, ids[std::get<0>(g)], ids[std::get<1>(g)], std::get<2>(g), edges);
        python += "G.append((" + std::to_string(std::get<0>(g)) + "," + std::to_string(std::get<1>(g)) + ",[" + list +
                  "]))\n";
    }
    CNetCache cache(catalogue, network);
    // Direct neighbours are found along links in both directions, but the go-betweens are just the
    // agents the ego itself points to. If a1 points to a0 and not the reverse, a1 is a direct
    // neighbour of a0 but opens no indirect ones. From a go-between both directions count again,
    // which leads back to the ego, hence the final discard. Sets make a node reached by several
    // paths count once.
    python +=
        "alter = {0, 1, 2}\n"  // agent, knowledge, resource (task is no alter)
        "def neighbours(node, out_only=False, only=None):\n"
        "    s, i = node\n"
        "    found = set()\n"
        "    for src, tgt, edges in G:\n"
        "        ok = (lambda x: x in alter) if only is None else (lambda x: x == only)\n"
        "        if src == s and ok(tgt):\n"
        "            found |= {(tgt, b) for a, b in edges if a == i}\n"
        "        if not out_only and tgt == s and ok(src):\n"
        "            found |= {(src, a) for a, b in edges if b == i}\n"
        "    return found\n"
        "out = []\n"
        "for e in range(9):\n"
        "    ego = (0, e)\n"
        "    direct = neighbours(ego)\n"
        "    inter = neighbours(ego, True, 0)\n"
        "    ind = set()\n"
        "    for m in inter: ind |= neighbours(m)\n"
        "    ind -= direct\n"
        "    ind.discard(ego)\n"
        "    out += [len(direct), len(ind)]\n"
        "print(' '.join(map(str, out)))\n";
    const std::vector<double> expected = rvNumbers(test_support::runPython(python));
    // Nine agents with two numbers each, direct then indirect, so agent e is read at 2 * e and 2 *
    // e + 1.
    ASSERT_EQ(expected.size(), 18u);
    for (int e = 0; e < 9; ++e) {
        // One cache serves all nine egos, so the result for one must not depend on those computed
        // before it.
        const auto result = role_view::mobilization::compute(cache, rvEgo("a" + std::to_string(e)));
        EXPECT_EQ(result.direct, expected[2 * e]) << e;
        EXPECT_EQ(result.indirect, expected[2 * e + 1]) << e;
    }
}
