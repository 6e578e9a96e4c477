// The core-network report inside the library: the 500-node pendant limit,
// the core against NetworkX's 2-core, the listed-graphs line, key entities
// ranked on the entire network and the core each page uses.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "../framework/report_test_support.h"
#include "test_support/python_runner.h"
#include "velk/reports/structure/velkreports_core_network.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

const kvr::NodeSetID kCorAgents = nodeset("Agent");

Network corNetwork(const std::string& id, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("v" + std::to_string(i));
    return makeNetwork(id, {{kCorAgents, names}});
}

Network::Graph& corGraph(Network& network, const std::string& id)
{
    const int n = static_cast<int>(network.nodeSets.front().nodeIds.size());
    return *network.addGraph(kvr::GraphID(kCorAgents, kCorAgents, id), n, n);
}

class CoreNetwork : public ReportFixture {
protected:
    std::unique_ptr<CReportCoreNetwork> open(const std::string& matrices)
    {
        parseScript("<report id='coreNetwork' filename='" + out("core") +
                    "'><formats><format>text</format></formats><parameters>" + matrices + "</parameters></report>",
                    "", "<measures><measure id='totalDegreeCentrality'/><measure id='betweennessCentrality'/></measures>");
        auto report = std::make_unique<CReportCoreNetwork>(catalogue, *script);
        report->setReportId("coreNetwork");
        report->streamManager = &manager;
        report->parseParameters();
        return report;
    }
    static std::string text(CReportCoreNetwork& report, CNetCache& cache)
    {
        std::ostringstream buffer;
        OutStream stream(buffer);
        report.appendText(cache, stream);
        return buffer.str();
    }
};

TEST_F(CoreNetwork, PendantsGoOnlyAbove500Nodes)
{
    // A path of `length` nodes plus ten isolates: isolates always go; the
    // path's ends are pendants, so above the limit the whole path unravels.
    for (const int length : {500, 501}) {
        auto report = open("<matrix id='g'/>");
        Network network = corNetwork("path", length + 10);
        Network::Graph& graph = corGraph(network, "g");
        for (int i = 0; i + 1 < length; ++i) graph.setEdge(i, i + 1, 1);
        CNetCache cache(catalogue, network);
        report->init(cache);
        const int kept = static_cast<int>(report->coreCaches.back().net().nodeSets.empty()
                                              ? 0
                                              : report->coreCaches.back().net().nodeSets.front().nodeIds.size());
        const std::string page = flatText(text(*report, cache));
        if (length == 500) {
            EXPECT_FALSE(report->pendantsRemoved);
            EXPECT_EQ(kept, 500);
            EXPECT_NE(page.find("Pendants were not removed."), std::string::npos) << page;
            EXPECT_NE(page.find("Number of entities 510 500"), std::string::npos) << page;
        } else {
            EXPECT_TRUE(report->pendantsRemoved);
            EXPECT_EQ(kept, 0);
            EXPECT_NE(page.find("Isolates and pendants were recursively removed."), std::string::npos) << page;
            EXPECT_NE(page.find("Number of entities 511 0"), std::string::npos) << page;
        }
    }
}

// A random graph of 600 nodes with pendant trees hung on it, over two
// listed graphs and one unlisted: the core is NetworkX's 2-core of the
// undirected union of the listed graphs.
TEST_F(CoreNetwork, CoreIsTheTwoCoreAbove500Nodes)
{
    const int n = 600;
    Network network = corNetwork("big", n);
    Network::Graph& first = corGraph(network, "g1");
    Network::Graph& second = corGraph(network, "g2");
    Network::Graph& unlisted = corGraph(network, "other");
    std::mt19937 generator(90);
    std::uniform_int_distribution<int> node(0, 399);
    std::ostringstream edges;
    for (int k = 0; k < 500; ++k) {
        const int a = node(generator), b = node(generator);
        if (a == b) continue;
        (k % 2 == 0 ? first : second).setEdge(a, b, 1);
        edges << a << "," << b << ";";
    }
    // Nodes 400..599 form pendant trees: each hangs on an earlier node.
    for (int v = 400; v < n; ++v) {
        const int parent = std::uniform_int_distribution<int>(0, v - 1)(generator);
        first.setEdge(v, parent, 2);
        edges << v << "," << parent << ";";
    }
    // The unlisted graph would close the trees into cycles.
    for (int v = 400; v + 1 < n; ++v) unlisted.setEdge(v, v + 1, 1);
    auto report = open("<matrix id='g1'/><matrix id='g2'/>");
    CNetCache cache(catalogue, network);
    report->init(cache);
    EXPECT_TRUE(report->pendantsRemoved);
    const Network& core = report->coreCaches.back().net();
    EXPECT_EQ(core.graphs.size(), 2u);
    std::ostringstream kept;
    if (!core.nodeSets.empty())
        for (const auto& id : core.nodeSets.front().nodeIds) kept << std::string(id).substr(1) << " ";
    const std::string expected = test_support::runPython(R"PY(
import sys, networkx as nx
G = nx.Graph(); G.add_nodes_from(range(600))
for pair in filter(None, sys.argv[1].split(";")):
    a, b = pair.split(","); G.add_edge(int(a), int(b))
G.remove_edges_from(nx.selfloop_edges(G))
print(" ".join(str(v) for v in sorted(nx.k_core(G, 2).nodes())) + " ")
)PY",
                                                         {edges.str()});
    EXPECT_EQ(kept.str() + "\n", expected);
    const std::string page = flatText(text(*report, cache));
    EXPECT_NE(page.find("The following graphs are shown: g1, g2"), std::string::npos) << page.substr(0, 2000);
}

TEST_F(CoreNetwork, ListedGraphsKeyEntitiesAndOwnCores)
{
    auto report = open("<matrix id='a'/><matrix id='b'/><matrix id='c'/>");
    // Two networks: a triangle v0 v1 v2 with v3 hanging on v0 in "a", a
    // link v2-v4 in "c", v5 isolated; the second is the triangle alone.
    Network firstNetwork = corNetwork("first", 6);
    Network::Graph& a = corGraph(firstNetwork, "a");
    a.setEdge(0, 1, 1);
    a.setEdge(1, 2, 1);
    a.setEdge(2, 0, 1);
    a.setEdge(3, 0, 1);
    corGraph(firstNetwork, "c").setEdge(2, 4, 1);
    Network secondNetwork = corNetwork("second", 3);
    Network::Graph& a2 = corGraph(secondNetwork, "a");
    a2.setEdge(0, 1, 1);
    a2.setEdge(1, 2, 1);
    CNetCache first(catalogue, firstNetwork);
    CNetCache second(catalogue, secondNetwork);
    report->init(first);
    report->init(second);
    const std::string firstPage = flatText(text(*report, first));
    const std::string secondPage = flatText(text(*report, second));
    // "b" is missing from the network: its entry stays empty.
    EXPECT_NE(firstPage.find("The following graphs are shown: a, , c"), std::string::npos) << firstPage;
    EXPECT_NE(firstPage.find("Number of entities 6 5"), std::string::npos) << firstPage;
    EXPECT_NE(secondPage.find("Number of entities 3 3"), std::string::npos) << secondPage;
    EXPECT_NE(firstPage.find("Note: these measures are computed on the entire network, not the core network."),
              std::string::npos);
    // v5, an isolate outside the core, is still ranked in the tables.
    const std::size_t ranking = firstPage.find("Key Entities Ranking");
    ASSERT_NE(ranking, std::string::npos) << firstPage;
    EXPECT_NE(firstPage.find("Total Degree", ranking), std::string::npos) << firstPage;
    EXPECT_NE(firstPage.find("v5", ranking), std::string::npos) << firstPage;
    // The density rows read the graphs that are not automatic transposes:
    // the first core holds a (4 links) and c (1 link) over 5 nodes.
    EXPECT_EQ(report->coreCaches[0].net().nodeSets.front().nodeIds.size(), 5u);
    for (const auto& core : report->coreCaches) {
        EXPECT_LE(core.net().nodeSets.front().nodeIds.size(), 6u);
    }
}

}  // namespace
