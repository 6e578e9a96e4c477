// The role-view report class: its parameters, the returned ego networks
// (checked against NetworkX), the measure lookups and the picture settings.

#include <tinyxml.h>

#include <random>
#include <set>

#include "role_view_support.h"

using namespace role_view_test;
using report_test::caught;

namespace {

class RoleViewReport : public RoleViewFixture {};

}  // namespace

TEST_F(RoleViewReport, EgoParameters)
{
    // The first two elements differ only in the case of the id, so they name one node. The third
    // uses a node set id and an index in place of an id, and still makes an ego of its own: three
    // elements give two egos.
    auto report = makeRoleView("<ego nodesetType='agent' id='Bob' radius='2'/><ego nodesetType='agent' id='bob' "
                               "radius='3'/><ego nodesetType='agent' nodesetId='agent' index='4'/>");
    ASSERT_EQ(report->egos.size(), 2u);
    bool found = false;
    // The ego is searched for by name, so the test does not depend on the order in which the
    // report keeps its egos. The comparison ignores case.
    for (const auto& ego : report->egos)
        if (ego.node == kvr::string_lowercase("bob")) {
            found = true;
            // The first of two duplicates wins: radius 2 and the spelling "Bob" stay, and the
            // later radius 3 is dropped.
            EXPECT_EQ(ego.radius, 2);
            EXPECT_EQ(std::string(ego.node), "Bob");
        }
    EXPECT_TRUE(found);
    EXPECT_FALSE(report->returnEgoNetworks);
    EXPECT_TRUE(report->nodeImageAttribute.empty());

    // The first string has an id but no node set, the second a node set but neither id nor index.
    // Both must end in the same message, and the streamed text shows which one failed.
    for (const char* bad : {"<ego id='x'/>", "<ego nodesetType='agent'/>"})
        EXPECT_EQ(caught([&] { makeRoleView(bad); }), "No nodeset or name specified for the ego node") << bad;
}

TEST_F(RoleViewReport, PictureAndImageParameters)
{
    auto report = makeRoleView("<nodeImageAttribute id='photo'/><egoNetworkPicture useAllNodesets='false'>"
                               "<nodeSet type='knowledge' id='knowledge'/></egoNetworkPicture>");
    EXPECT_EQ(report->nodeImageAttribute, "photo");
    EXPECT_FALSE(report->picture.useAllNodesets);
    // With useAllNodesets off, a node set belongs to the picture only if it is listed.
    EXPECT_TRUE(report->picture.isPictureNodeset(rvKnowledge));
    EXPECT_FALSE(report->picture.isPictureNodeset(rvAgents));

    CReportRoleView::EgoNetworkPicture untouched;
    // A null element stands for settings without a picture section. It must be accepted and leave
    // the flag off.
    untouched.parse(nullptr);
    EXPECT_FALSE(untouched.useAllNodesets);

    Network network = report_test::makeNetwork("net", {{rvAgents, rvNames("a", 3)}});
    rvAddGraph(network, rvAgents, rvAgents, "aa", {{0, 1, 1}});
    velk::reports::ImageBuilderParameters parameters;
    report->createHtmlPictureParameters(network, "ego", parameters);
    // The attribute name has to travel from the report's XML into the parameters that the image
    // builder gets.
    EXPECT_EQ(parameters.imageAttribute, "photo");

    // The flag is also read from 'YES' in capitals. Once set it overrides the list: agents and
    // resources count although only knowledge is named.
    auto all = makeRoleView("<egoNetworkPicture useAllNodesets='YES'><nodeSet type='knowledge' id='knowledge'/>"
                            "</egoNetworkPicture>");
    EXPECT_TRUE(all->picture.useAllNodesets);
    for (const kvr::NodeSetID& id : {rvAgents, rvKnowledge, rvResources}) EXPECT_TRUE(all->picture.isPictureNodeset(id));
}

TEST_F(RoleViewReport, MeasureLookups)
{
    auto report = makeRoleView("");
    velk::Measure measure;
    ASSERT_TRUE(report->getVelkMeasure("betweennessCentrality", measure));
    EXPECT_EQ(measure.id, "betweennessCentrality");
    EXPECT_FALSE(measure.lastName.empty() && measure.name.empty());
    ASSERT_TRUE(report->getVelkMeasure("mostSharedNodesWeighted", measure));
    EXPECT_EQ(measure.id, "mostSharedNodesWeighted");
    // Measure ids are case-sensitive, unlike node ids. The failed lookup also empties the id left
    // in the variable by the lookup before, so a caller cannot mistake the old measure for a
    // result.
    EXPECT_FALSE(report->getVelkMeasure("MostSharedNodesWeighted", measure));
    EXPECT_TRUE(measure.id.empty());
    ASSERT_TRUE(report->getVelkMeasure("mostSimilarOtherNodeOverall", measure));
    EXPECT_EQ(measure.lastName, "Most Similar Other Node");
    EXPECT_EQ(measure.firstName, "Overall");
    EXPECT_TRUE(measure.outputLevel.nodeLevel);
    EXPECT_EQ(measure.inputType, velk::Measure::multiCell);

    // The shared-node values an ego cache stored are read back.
    Network network = report_test::makeNetwork("net", {{rvAgents, rvNames("a", 3)}, {rvKnowledge, rvNames("k", 2)}});
    // Agents a0 and a1 both hold k0 and k1, and a2 holds nothing. The link from a0 to k1 has the
    // value 2, which tells counting from weighting: a sum of products would give 1*1 + 2*1 = 3.
    rvAddGraph(network, rvAgents, rvKnowledge, "ak", {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 2}});
    auto cache = makeEgoCache(network, rvEgo("a0"));
    INetCache::StorePosition position;
    // The position may be dereferenced only after a successful lookup, hence the fatal assertion.
    ASSERT_TRUE(report->getMeasure(*cache, role_view::measures::SharedNodes(kvr::GraphID(rvAgents, rvKnowledge, "ak")),
                                   position));
    // One value for each agent: 0 for the ego itself, 2 for a1, 0 for a2.
    EXPECT_EQ(position->second.nodeLevel, (std::vector<float>{0, 2, 0}));
    // The id of the graph is part of the key, so the same measure on an unknown graph is not
    // found.
    EXPECT_FALSE(report->getMeasure(*cache, MeasureKey("mostSharedNodes", kvr::GraphID(rvAgents, rvKnowledge, "no")),
                                    position));
}

TEST_F(RoleViewReport, NoEgoNetworksUnlessAsked)
{
    auto report = makeRoleView("<ego nodesetType='agent' id='a0'/>");
    Network network = report_test::makeNetwork("net", {{rvAgents, rvNames("a", 3)}});
    rvAddGraph(network, rvAgents, rvAgents, "aa", {{0, 1, 1}});
    CNetCache cache(catalogue, network);
    report->init(cache);
    EXPECT_TRUE(report->outputNetworks.empty());
    // The network is still counted, although the report returns no ego network for it.
    EXPECT_EQ(report->getNumberOfNetworks(), 1);
}

// The joint ego network of two egos (radius 1) against the sub-graphs that
// NetworkX induces on the union of their closed neighbourhoods.
TEST_F(RoleViewReport, ReturnedEgoNetworksAgainstNetworkx)
{
    const int agents = 12;
    const int knowledge = 6;
    // The seed fixes the generator. The expected result is computed from the same edges, so the
    // test holds for whatever links are drawn.
    std::mt19937 random(7207);
    std::bernoulli_distribution present(0.15);
    Network network =
        report_test::makeNetwork("net", {{rvAgents, rvNames("a", agents)}, {rvKnowledge, rvNames("k", knowledge)}});
    Edges social;
    Edges holds;
    std::string edgeList;
    for (int i = 0; i < agents; ++i)
        for (int j = 0; j < agents; ++j)
            if (i != j && present(random)) {
                social.emplace_back(i, j, 1);
                // Each link is also written as a Python tuple: source set, source node, target
                // set, target node, graph id. The comma after the last tuple is legal in a Python
                // list.
                edgeList += "('agent','a" + std::to_string(i) + "','agent','a" + std::to_string(j) + "','aa'),";
            }
    for (int i = 0; i < agents; ++i)
        for (int j = 0; j < knowledge; ++j)
            if (present(random)) {
                holds.emplace_back(i, j, 1);
                edgeList += "('agent','a" + std::to_string(i) + "','knowledge','k" + std::to_string(j) + "','ak'),";
            }
    rvAddGraph(network, rvAgents, rvAgents, "aa", social);
    rvAddGraph(network, rvAgents, rvKnowledge, "ak", holds);

    // The third ego is not in the network. The Python side knows only a1 and a6, so the sets can
    // match only if 'absent' adds nothing and stops nothing.
    auto report = makeRoleView("<ego nodesetType='agent' id='a1'/><ego nodesetType='agent' id='a6'/>"
                               "<ego nodesetType='agent' id='absent'/><returnEgoNetworks/>");
    CNetCache cache(catalogue, network);
    report->init(cache);
    // Two egos still give one joint network. The assertion is fatal because front() on an empty
    // vector is undefined.
    ASSERT_EQ(report->outputNetworks.size(), 1u);
    const Network& spheres = report->outputNetworks.front();
    EXPECT_EQ(spheres.id, "net-Spheres Union");

    // The graph is undirected, so a node that links to the ego is a neighbour just like one the
    // ego links to. The edges are printed from the original list, which keeps their direction and
    // graph id. An ego without links is missing from g, so it is added to keep first and
    // neighbors() is asked only if g knows it.
    const std::string out = test_support::runPython(
        "import networkx as nx\n"
        "edges = [" + edgeList + "]\n"
        "g = nx.Graph()\n"
        "for s, u, t, v, gid in edges: g.add_edge((s, u), (t, v))\n"
        "keep = set()\n"
        "for ego in [('agent', 'a1'), ('agent', 'a6')]:\n"
        "    keep.add(ego)\n"
        "    if ego in g: keep.update(g.neighbors(ego))\n"
        "for s, n in sorted(keep): print('node', s, n)\n"
        "for s, u, t, v, gid in edges:\n"
        "    if (s, u) in keep and (t, v) in keep: print('edge', gid, u, v)\n");
    std::set<std::string> expected;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) expected.insert(line);

    // The lines are built with the same words in the same order as the Python output. Sets make
    // the order of nodes and links irrelevant.
    std::set<std::string> actual;
    for (const CNodeSet& nodeset : spheres.nodeSets)
        for (const auto& id : nodeset.nodeIds) actual.insert("node " + std::string(nodeset.id.id) + " " + id);
    // Row and column numbers belong to the ego network, whose node sets may be smaller than the
    // original ones, so links are compared by node name and not by index.
    for (const Graph& graph : spheres.graphs) {
        const auto rows = spheres.getNodeSet(graph.id.type.source, true);
        const auto cols = spheres.getNodeSet(graph.id.type.target, true);
        for (int i = 0; i < graph.rows(); ++i)
            for (auto it = graph.edgesBegin(i); it != graph.edgesEnd(i); ++it)
                actual.insert("edge " + std::string(graph.id.id) + " " + rows->nodeIds[i] + " " +
                              cols->nodeIds[it.alter()]);
    }
    EXPECT_EQ(actual, expected);
}
