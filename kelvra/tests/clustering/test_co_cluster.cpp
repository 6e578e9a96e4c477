/*
 * Runs a clustering over several graphs of one network and checks which nodes end up together. The
 * inputs come from a chain of three 5-cliques plus an isolated node, stored under several graph
 * ids with small differences. One test covers refused inputs, one a node whose links are missing
 * from one of the graphs, and the last compares two identical graphs with connected components
 * that NetworkX finds inside the Louvain groups. Results are read from the membership vector, one
 * group number per node.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "clustering_test_support.h"
#include "kelvra/clustering/co_cluster.h"
#include "kelvra/model/network.h"
#include "test_support/python_runner.h"

using clustertest::SF;
using Network = CNetworkT<SF>;
using CoCluster = CClusterCoCluster<SF>;

namespace {

const kvr::NodeSetID agents(kvr::NodeSetType("agent"), "agents");
const kvr::NodeSetID tasks(kvr::NodeSetType("task"), "tasks");

// Three 5-cliques joined in a chain by single links, and node 15 alone.
// Without node 0's links when `dropNode0`.
SF chainOfCliques(bool dropNode0 = false)
{
    std::vector<std::pair<int, int> > links;
    // With j below i each pair is listed once, 10 links per clique. 5 * c + j is 0 only for c = 0
    // and j = 0, so the flag removes exactly 0-1, 0-2, 0-3 and 0-4. Node 0 is on neither joining
    // link and is then isolated.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < i; ++j)
                if (!dropNode0 || 5 * c + j != 0) links.push_back({5 * c + i, 5 * c + j});
    links.push_back({4, 5});
    links.push_back({9, 10});
    return clustertest::undirected(16, links);
}

// g1 and g2 are identical, g3 lacks node 0's links, and g4 is empty and leads to another node set.
// Each test picks the pair that shows its case.
Network network()
{
    Network net;
    net.addNodeSet(agents, 16);
    net.addNodeSet(tasks, 16);
    const SF g = chainOfCliques();
    net.addGraph(kvr::GraphID(agents, agents, "g1"), g);
    net.addGraph(kvr::GraphID(agents, agents, "g2"), g);
    net.addGraph(kvr::GraphID(agents, agents, "g3"), chainOfCliques(true));
    net.addGraph(kvr::GraphID(agents, tasks, "g4"), SF(16, 16));
    return net;
}

kvr::GraphID id(const char* text, const kvr::NodeSetID& target = agents)
{
    return kvr::GraphID(agents, target, text);
}

}  // namespace

TEST(CoCluster, RejectedInputs)
{
    const Network net = network();
    CoCluster cluster;
    // A marker value: the three refused calls (a single graph, differing target node sets, an
    // unknown id) must leave an earlier result untouched.
    cluster.membership = {7};
    EXPECT_FALSE(cluster.compute(net, {id("g1")}));
    EXPECT_FALSE(cluster.compute(net, {id("g1"), id("g4", tasks)}));
    EXPECT_FALSE(cluster.compute(net, {id("g1"), id("missing")}));
    EXPECT_EQ(cluster.membership, (std::vector<int>{7}));
    // A target node set that differs only in letter case is the same.
    const kvr::NodeSetID upper(kvr::NodeSetType("agent"), "AGENTS");
    EXPECT_TRUE(cluster.compute(net, {id("g1"), id("g2", upper)}));
}

TEST(CoCluster, NodeWithoutCommonLinksStandsAlone)
{
    const Network net = network();
    CoCluster cluster;
    // Node 0 is tied to its clique in g1 but not in g3, and a tie in only one graph is not enough
    // to group it.
    ASSERT_TRUE(cluster.compute(net, {id("g1"), id("g3")}));
    ASSERT_EQ(cluster.membership.size(), 16u);
    EXPECT_EQ(cluster.membership[0], 0);
    // Node 0 has no link in g3 inside its clique: it is alone.
    for (int i = 1; i < 16; ++i) EXPECT_NE(cluster.membership[static_cast<std::size_t>(i)], 0) << i;
    // Node 15 has no link at all.
    for (int i = 0; i < 15; ++i) EXPECT_NE(cluster.membership[static_cast<std::size_t>(i)], cluster.membership[15]);
}

// Reference: NetworkX connected components of the links whose ends share
// the Louvain group of the graph.
TEST(CoCluster, IdenticalGraphsGiveComponentsInsideLouvainGroups)
{
    const Network net = network();
    CoCluster cluster;
    ASSERT_TRUE(cluster.compute(net, {id("g1"), id("g2")}));
    CClusterLouvainT<SF> louvain;
    const SF g = chainOfCliques();
    // Louvain is run here separately on the same matrix, so the comparison needs it to give the
    // same groups on each run.
    ASSERT_TRUE(louvain.compute(g));
    std::string ids;
    for (const int v : louvain.optimalClusters().groupOf) ids += std::to_string(v) + ",";
    std::string links;
    // The matrix holds both directions of a link; taking only the smaller neighbour writes each
    // link once. The trailing comma is harmless because the script skips empty pieces.
    for (int r = 0; r < 16; ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it)
            if (it.alter() < r) links += std::to_string(r) + "-" + std::to_string(it.alter()) + ",";
    const std::string script = R"(
import sys
import networkx as nx
ids = [int(x) for x in sys.argv[1].split(',') if x]
G = nx.Graph()
G.add_nodes_from(range(len(ids)))
for link in sys.argv[2].split(','):
    if link:
        a, b = map(int, link.split('-'))
        if ids[a] == ids[b]:
            G.add_edge(a, b)
for c in nx.connected_components(G):
    print('s c', *sorted(c))
)";
    const clustertest::Reference ref = clustertest::parseReference(test_support::runPython(script, {ids, links}));
    std::vector<std::vector<int> > expected = ref.nodeSets.at("c");
    // Each component is already sorted by the script; sorting the list of components removes the
    // dependence on the order in which they were found.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(clustertest::asNodeSets(cluster.membership), expected);
    EXPECT_EQ(cluster.membership[0], 0);
}
