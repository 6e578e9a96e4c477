/*
 * Runs the component routines on small hand-worked graphs with exact expected outputs, and on
 * random graphs whose components NetworkX supplies. Components are numbered by their smallest
 * node, so the hand cases can compare whole label and size vectors. NetworkX lists components in
 * an order of its own, so there both sides are first turned into sets of node sets, and the
 * numbering rule is checked during that conversion. Output vectors mostly start with a stale
 * value, which shows whether a call replaces, empties or leaves them.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "graph_test_support.h"
#include "kelvra/algorithms/components.h"
#include "networkx_support.h"

namespace {

using namespace kvr::graphalgs;
using nxtest::Edge;
using nxtest::makeGraph;
using nxtest::SF;
using SBF = CSparseGraphT<bool, float, SparseMatrixT<float> >;

TEST(Components, WeakComponentsNumberedBySmallestNode)
{
    // The label vector has one entry per node, the size vector one per component, so the sizes of
    // a case add up to n. In the second case node 0 opens component 0, node 1 opens component 1,
    // and node 2 joins 0 through its outgoing edge.
    struct Case {
        const char* name;
        int n;
        bool directed;
        std::vector<Edge> edges;
        std::vector<int> nodeToComponent;
        std::vector<int> sizes;
    };
    const std::vector<Case> cases{
        {"no nodes", 0, true, {}, {}, {}},
        {"2 -> 0, 1 isolated", 3, true, {{2, 0, 1}}, {0, 1, 0}, {2, 1}},
        {"1-4, 2-3, 0 isolated", 5, false, {{1, 4, 1}, {2, 3, 1}}, {0, 1, 2, 2, 1}, {1, 2, 2}},
        {"stored zero is an edge", 2, true, {{1, 0, 0}}, {0, 0}, {2}},
    };
    for (const Case& c : cases) {
        // The stale 7 matters most for the graph without nodes: both outputs must come back empty,
        // which a routine that only appended or returned early would miss.
        std::vector<int> nodeToComponent{7};
        std::vector<int> sizes{7};
        ASSERT_TRUE(weakComponents(makeGraph(c.n, c.directed, c.edges), nodeToComponent, sizes)) << c.name;
        EXPECT_EQ(nodeToComponent, c.nodeToComponent) << c.name;
        EXPECT_EQ(sizes, c.sizes) << c.name;
    }
    // Float labels, and the double graph.
    std::vector<float> labels;
    std::vector<float> floatSizes;
    ASSERT_TRUE(weakComponents(makeGraph(3, true, {{2, 0, 1}}), labels, floatSizes));
    EXPECT_EQ(labels, (std::vector<float>{0, 1, 0}));
    // Looks up the size of each node's component: labels 0, 1, 0 with sizes 2, 1 give 2, 1, 2.
    EXPECT_EQ(createNodeToComponentSize(labels, floatSizes), (std::vector<float>{2, 1, 2}));
    // The edge runs 0 -> 2 here and 2 -> 0 in the float graph above. The labels are the same
    // because weak components ignore direction.
    const auto sd = algotest::makeGraph<algotest::SD>(3, 3, {{0, 2, 1.5}});
    std::vector<int> sdLabels;
    std::vector<int> sdSizes;
    ASSERT_TRUE(weakComponents(sd, sdLabels, sdSizes));
    EXPECT_EQ(sdLabels, (std::vector<int>{0, 1, 0}));

    // Not square: refused, outputs untouched.
    std::vector<int> untouched{5};
    std::vector<int> untouchedSizes{5};
    EXPECT_FALSE(weakComponents(SF(2, 3), untouched, untouchedSizes));
    EXPECT_EQ(untouched, std::vector<int>{5});
}

TEST(Components, StrongComponentsByHand)
{
    std::vector<float> nodeToComponent;
    std::vector<float> sizes;
    // Cycle 0 -> 1 -> 2 -> 0 plus 2 -> 3.
    ASSERT_TRUE(strongComponents(makeGraph(4, true, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}, {2, 3, 1}}),
                                 nodeToComponent, sizes));
    // Node 3 is reached from the cycle but has no way back, so it forms a component of its own.
    EXPECT_EQ(nodeToComponent, (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(sizes, (std::vector<float>{3, 1}));
    // Numbered by smallest node whatever order the search met them in.
    ASSERT_TRUE(strongComponents(makeGraph(4, true, {{3, 0, 1}, {1, 2, 1}, {2, 1, 1}, {0, 1, 1}}),
                                 nodeToComponent, sizes));
    // Node 3 reaches every other node, so a search may well complete its component first or last.
    // It is still numbered 2, because nodes 0 and 1 open components 0 and 1.
    EXPECT_EQ(nodeToComponent, (std::vector<float>{0, 1, 1, 2}));
    EXPECT_EQ(sizes, (std::vector<float>{1, 2, 1}));

    // One vector goes through all four refusals (no nodes, undirected, negative value, not
    // square), so the single check at the end covers each of them.
    std::vector<float> untouched{9};
    EXPECT_FALSE(strongComponents(makeGraph(0, true, {}), untouched, sizes));
    EXPECT_FALSE(strongComponents(makeGraph(3, false, {{0, 1, 1}}), untouched, sizes));
    EXPECT_FALSE(strongComponents(makeGraph(3, true, {{0, 1, -1}}), untouched, sizes));
    EXPECT_FALSE(strongComponents(SF(2, 3), untouched, sizes));
    EXPECT_EQ(untouched, std::vector<float>{9});
}

// Each refusal says why (Kosaraju's searches need a square directed graph
// with nodes and no negative link value).
TEST(Components, StrongComponentsSayWhyTheyRefuse)
{
    // The reason is compared as a whole string, so any change to the wording of a message has to
    // be made here as well.
    struct Case {
        SF graph;
        std::string reason;
    };
    const std::vector<Case> cases{
        {SF(2, 3), "the graph is not square"},
        {[] {
             SF g(2, 3);
             // Same shape as the case before, but with identified node sets. The reason then adds
             // the types of the row and column sets, agent and task, and not their names.
             g.id = kvr::GraphID(kvr::NodeSetID(kvr::Agent, "people"), kvr::NodeSetID(kvr::Task, "jobs"),
                                 "assigned");
             return g;
         }(),
         "the graph is not square: its rows are agent and its columns task"},
        {makeGraph(3, false, {{0, 1, 1}}),
         "strong components are defined on directed graphs only, and the graph is undirected: none of its "
         "links runs one way only (its property treatAsSymmetric false keeps the direction its file gives)"},
        {makeGraph(0, true, {}), "the graph has no nodes"},
        // A graph without nodes is symmetric too; its emptiness is the reason.
        {makeGraph(0, false, {}), "the graph has no nodes"},
        {makeGraph(3, true, {{0, 1, 1}, {1, 2, -1}}), "the graph has a negative link value"},
    };
    for (const Case& c : cases) {
        std::vector<float> nodeToComponent;
        std::vector<float> sizes;
        std::string reason;
        EXPECT_FALSE(strongComponents(c.graph, nodeToComponent, sizes, &reason));
        EXPECT_EQ(reason, c.reason);
    }
    // An accepted graph leaves the reason alone.
    std::vector<float> nodeToComponent;
    std::vector<float> sizes;
    // Starts non-empty so that clearing the string on success would be noticed as well as writing
    // to it.
    std::string reason = "before";
    EXPECT_TRUE(strongComponents(makeGraph(2, true, {{0, 1, 1}}), nodeToComponent, sizes, &reason));
    EXPECT_EQ(reason, "before");
}

// The components as sets of nodes, and a check of the numbering rule.
template <class T>
std::set<std::set<int> > asSets(const std::vector<T>& nodeToComponent, const std::vector<T>& sizes)
{
    std::map<int, std::set<int> > groups;
    // The lowest component number not yet opened. Walking the nodes in order, a label may repeat
    // an earlier number or equal this one. Labels 0, 1, 1, 2 move it through 1, 2, 2, 3; labels 0,
    // 2 fail at the 2, because 1 is still unopened.
    int next = 0;
    for (std::size_t i = 0; i < nodeToComponent.size(); ++i) {
        const int c = static_cast<int>(nodeToComponent[i]);
        if (c == next) ++next;
        EXPECT_LT(c, next) << "component " << c << " opened before a smaller node's";
        groups[c].insert(static_cast<int>(i));
    }
    EXPECT_EQ(groups.size(), sizes.size());
    std::set<std::set<int> > out;
    for (const auto& g : groups) {
        // Labels and sizes may be int or float, so both sides are compared as double.
        EXPECT_EQ(static_cast<double>(g.second.size()),
                  static_cast<double>(sizes[static_cast<std::size_t>(g.first)]));
        // Only the members are kept. The component number is dropped, since it has no counterpart
        // in the NetworkX result.
        out.insert(g.second);
    }
    return out;
}

std::set<std::set<int> > componentsOf(const nxtest::Results& results, const std::string& prefix)
{
    std::set<std::set<int> > out;
    // The keys are sorted, so those sharing a prefix are adjacent and the walk stops at the first
    // one without it. Callers end the prefix with an underscore, so that "g1_" could not also
    // match a key such as "g10_0".
    for (auto it = results.lower_bound(prefix); it != results.end() && it->first.rfind(prefix, 0) == 0;
         ++it) {
        std::set<int> component;
        for (double v : it->second) component.insert(static_cast<int>(v));
        out.insert(component);
    }
    return out;
}

TEST(Components, AgainstNetworkX)
{
    // Sparse directed graphs: many weak components; denser ones: nontrivial
    // strong components.
    const int n = 80;
    // The order is tied to the script below, which takes weak components for graphs 0 and 1 and
    // strong ones for 2 and 3. With 80 nodes and 60 edges at least 20 weak components remain, as
    // an edge joins two at most.
    const std::vector<nxtest::Graph> graphs{{n, true, nxtest::randomEdges(n, 60, true, 3)},
                                            {n, true, nxtest::randomEdges(n, 60, true, 4)},
                                            {n, true, nxtest::randomEdges(n, 110, true, 3)},
                                            {n, true, nxtest::randomEdges(n, 110, true, 4)}};
    const nxtest::Results expected = nxtest::runNetworkX(
        "for g in range(4):\n"
        "    G = read_graph(g)\n"
        "    f = nx.weakly_connected_components if g < 2 else nx.strongly_connected_components\n"
        "    for i, c in enumerate(f(G)):\n"
        "        emit('g%d_%d' % (g, i), sorted(c))\n",
        graphs);
    for (int g = 0; g < 2; ++g) {
        std::vector<int> weak;
        std::vector<int> weakSizes;
        ASSERT_TRUE(
            weakComponents(makeGraph(n, true, graphs[static_cast<std::size_t>(g)].edges), weak, weakSizes));
        const auto want = componentsOf(expected, "g" + std::to_string(g) + "_");
        // Keeps the comparison meaningful: a graph that had collapsed into a few components would
        // test little.
        EXPECT_GT(want.size(), 5u);
        EXPECT_EQ(asSets(weak, weakSizes), want);
    }
    for (int g = 2; g < 4; ++g) {
        std::vector<float> strong;
        std::vector<float> strongSizes;
        ASSERT_TRUE(strongComponents(makeGraph(n, true, graphs[static_cast<std::size_t>(g)].edges), strong,
                                     strongSizes));
        const auto want = componentsOf(expected, "g" + std::to_string(g) + "_");
        // Fewer than 75 components on 80 nodes means that some hold several nodes. If all were
        // single nodes, a search that never joined anything would pass.
        EXPECT_LT(want.size(), static_cast<std::size_t>(n - 5));
        EXPECT_EQ(asSets(strong, strongSizes), want);
    }
}

TEST(Components, ComponentEdgeCount)
{
    // Undirected triangle 0-1-2, a self-loop on 0, and the edge 3-4.
    SBF g(5, 5);
    // The flag is set by hand, so the loop below has to store each edge in both directions to make
    // the cells agree with it.
    g.matrixProperties.symmetric = true;
    for (auto [u, v] : std::vector<std::pair<int, int> >{{0, 1}, {1, 2}, {0, 2}, {3, 4}}) {
        g.setEdge(u, v, 1);
        g.setEdge(v, u, 1);
    }
    g.setEdge(0, 0, 1);
    std::vector<unsigned int> counts{99};
    componentEdgeCount(g, {0, 0, 0, 1, 1}, 2, counts);
    // Three triangle edges plus the loop make 4. An edge counts once although it occupies two
    // cells.
    EXPECT_EQ(counts, (std::vector<unsigned int>{4, 1}));
    // With the diagonal switched off the stored loop no longer counts, which takes component 0
    // from 4 to 3.
    g.matrixProperties.diagonal = false;
    componentEdgeCount(g, {0, 0, 0, 1, 1}, 2, counts);
    EXPECT_EQ(counts, (std::vector<unsigned int>{3, 1}));
    // Edges between components count nowhere.
    componentEdgeCount(g, {0, 1, 1, 2, 2}, 3, counts);
    // 0-1 and 0-2 now run between components, leaving 1-2 for component 1 and 3-4 for component 2.
    // Node 0 has only its loop, still excluded by the diagonal flag, hence 0.
    EXPECT_EQ(counts, (std::vector<unsigned int>{0, 1, 1}));
}

TEST(Components, LargestComponent)
{
    std::vector<int> nodes{42};
    getLargestComponent(makeGraph(5, false, {{1, 4, 1}, {2, 3, 1}}), nodes);
    EXPECT_EQ(nodes, (std::vector<int>{1, 4}));  // the tie goes to the lower number
    getLargestComponent(makeGraph(5, false, {{1, 4, 1}, {2, 3, 1}, {0, 3, 1}}), nodes);
    EXPECT_EQ(nodes, (std::vector<int>{0, 2, 3}));
    // Unlike weakComponents, which leaves its outputs alone on a graph that is not square, this
    // call empties the list.
    getLargestComponent(SF(2, 3), nodes);
    EXPECT_TRUE(nodes.empty());
}

TEST(Components, Reachability)
{
    SF g = makeGraph(3, true, {{0, 1, 1}});
    // With the last argument true the direct edge does not count: 0 -> 1 alone is not enough, and
    // the answer changes once the detour 0 -> 2 -> 1 exists.
    EXPECT_FALSE(isReachable(g, 0, 1, true));
    EXPECT_TRUE(isReachable(g, 0, 1, false));
    EXPECT_FALSE(isReachable(g, 1, 0, false));
    g.setEdge(0, 2, 1);
    g.setEdge(2, 1, 1);
    EXPECT_TRUE(isReachable(g, 0, 1, true));
    // The graph has no cycle, and a path of no steps does not make a node reachable from itself.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(isReachable(g, i, i, false));
        EXPECT_FALSE(isReachable(g, i, i, true));
    }
}

TEST(Components, EgoGraph)
{
    // 1 -> 0, 0 -> 2, 2 -> 1.
    const SF g = makeGraph(3, true, {{1, 0, 1}, {0, 2, 1}, {2, 1, 1}});
    SF out;
    ASSERT_TRUE(egoGraph(g, 0, false, out));
    EXPECT_EQ(out.rows(), 2);
    // Neighbours count in both directions, 1 through its edge into the ego and 2 through the edge
    // from it. They are renumbered 0 and 1 in node order, so 2 -> 1 becomes cell (1, 0).
    EXPECT_EQ(algotest::cellsOf(out), (algotest::Cells{{{1, 0}, 1}}));  // 2 -> 1
    ASSERT_TRUE(egoGraph(g, 0, true, out));
    EXPECT_EQ(algotest::cellsOf(out), algotest::cellsOf(g));

    // Undirected: the neighbours only; a self-loop does not bring the ego in.
    SF u = makeGraph(4, false, {{0, 1, 1}, {1, 2, 2}, {0, 3, 1}});
    u.setEdge(0, 0, 1);
    ASSERT_TRUE(egoGraph(u, 0, false, out));
    EXPECT_EQ(out.rows(), 2);
    EXPECT_TRUE(algotest::cellsOf(out).empty());  // nodes 1 and 3, not joined
    ASSERT_TRUE(egoGraph(u, 1, false, out));
    EXPECT_EQ(algotest::cellsOf(out), (algotest::Cells{{{0, 0}, 1}}));  // nodes 0 and 2; 0's loop stays

    SF untouched(1, 1);
    EXPECT_FALSE(egoGraph(SF(2, 3), 0, true, untouched));
    EXPECT_EQ(untouched.rows(), 1);
}

}  // namespace
