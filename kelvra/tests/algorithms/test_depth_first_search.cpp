/*
 * Drives the depth-first search with a handler that logs each edge event, so that hand-worked
 * graphs can pin down the order of the walk as well as the resulting orders, times, parents and
 * trees. Articulation points build on a finished search, so a helper runs the two steps in
 * sequence and reports whether both succeeded. They are checked on tiny graphs and then against
 * NetworkX on the karate club and on random connected graphs.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/algorithms/depth_first_search.h"

// A handler of our own needs the template definitions.
#include "../../src/algorithms/depth_first_search_impl.h"
#include "networkx_support.h"

namespace {

using nxtest::Edge;
using nxtest::makeGraph;
using nxtest::SF;
using Search = kvr::graphalgs::DepthFirstSearchT<SF>;

// Records every event as (kind, u, v); built on the search it listens to.
struct RecordingEvents {
    explicit RecordingEvents(kvr::graphalgs::DepthFirstSearchT<SF, RecordingEvents>& search_)
        : search(&search_)
    {
    }
    void treeEdge(int u, int v) { log.emplace_back('t', u, v); }
    void backEdge(int u, int v) { log.emplace_back('b', u, v); }
    void crossEdge(int u, int v) { log.emplace_back('c', u, v); }

    // Points back at the search that holds this handler and does not own it. The address is taken
    // while the search is being built.
    kvr::graphalgs::DepthFirstSearchT<SF, RecordingEvents>* search;
    std::vector<std::tuple<char, int, int> > log;
};
using RecordingSearch = kvr::graphalgs::DepthFirstSearchT<SF, RecordingEvents>;

using Log = std::vector<std::tuple<char, int, int> >;

TEST(DepthFirstSearch, DirectedCycle)
{
    const SF g = makeGraph(3, true, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}});
    RecordingSearch search(g);
    EXPECT_EQ(search.events.search, &search);
    ASSERT_TRUE(search.compute());
    EXPECT_EQ(search.discoveryOrder, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(search.finishOrder, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(search.discoveryTime, (std::vector<int>{1, 2, 3}));
    // Discovery and finish share one clock. Going down the cycle uses 1, 2, 3 and coming back 4,
    // 5, 6, so node 2 finishes first, at 4, and the root last, at twice the node count.
    EXPECT_EQ(search.finishTime, (std::vector<int>{6, 5, 4}));
    // A root is its own parent, so parent[0] is 0 and not a marker such as -1.
    EXPECT_EQ(search.parent, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(search.roots, std::vector<int>{0});
    EXPECT_EQ(search.treeSizes, std::vector<int>{3});
    // Edge 2 -> 0 meets a node that is still open on the current path, which makes it a back edge.
    EXPECT_EQ(search.events.log, (Log{{'t', 0, 1}, {'t', 1, 2}, {'b', 2, 0}}));
}

TEST(DepthFirstSearch, CrossEdgesTreesAndStartOrder)
{
    // 0 -> 1, 0 -> 2, 2 -> 1 and 3 -> 2.
    const SF g = makeGraph(4, true, {{0, 1, 1}, {0, 2, 1}, {2, 1, 1}, {3, 2, 1}});
    RecordingSearch search(g);
    ASSERT_TRUE(search.compute());
    // Node 1 is finished when 2 -> 1 is looked at, so that is a cross edge within one tree; 3 -> 2
    // is one between two trees.
    EXPECT_EQ(search.events.log, (Log{{'t', 0, 1}, {'t', 0, 2}, {'c', 2, 1}, {'c', 3, 2}}));
    EXPECT_EQ(search.roots, (std::vector<int>{0, 3}));
    EXPECT_EQ(search.treeSizes, (std::vector<int>{3, 1}));
    EXPECT_EQ(search.treeRoot, (std::vector<int>{0, 0, 0, 3}));

    // Roots tried in the given order; a start order of the wrong length is
    // replaced by node order.
    const std::vector<int> order{3, 2, 1, 0};
    ASSERT_TRUE(search.compute(&order));
    EXPECT_EQ(search.roots, (std::vector<int>{3, 0}));
    // Starting at 3 the search takes 2 and then 1. Node 0 cannot be reached from there and becomes
    // the second root, with nothing left for its edges to discover.
    EXPECT_EQ(search.treeRoot, (std::vector<int>{0, 3, 3, 3}));
    EXPECT_EQ(search.parent, (std::vector<int>{0, 2, 3, 3}));
    const std::vector<int> shortOrder{3};
    ASSERT_TRUE(search.compute(&shortOrder));
    EXPECT_EQ(search.roots, (std::vector<int>{0, 3}));
}

TEST(DepthFirstSearch, Refusals)
{
    const SF none(0, 0);
    Search empty(none);
    EXPECT_FALSE(empty.compute());
    const SF negative = makeGraph(2, true, {{0, 1, -1}});
    Search refused(negative);
    EXPECT_FALSE(refused.compute());
    SF rectangle(2, 3);
    // The edge leads to column 2, which has no row of its own, so a search that followed it would
    // look for a node that does not exist.
    rectangle.setEdge(0, 2, 1);
    Search wide(rectangle);
    EXPECT_FALSE(wide.compute());
}

std::set<int> articulationPoints(const SF& g, bool& ok)
{
    Search search(g);
    // -1 is no node, so it would show up in the comparison if the call left the old contents in
    // place.
    std::set<int> points{-1};
    // The points are derived from the results of compute(), so that has to succeed first; if it
    // refuses, the second call is skipped.
    ok = search.compute() && search.articulationPoints(points);
    return points;
}

TEST(DepthFirstSearch, ArticulationPointsByHand)
{
    bool ok = false;
    EXPECT_EQ(articulationPoints(makeGraph(3, false, {{0, 1, 1}, {1, 2, 1}}), ok), std::set<int>{1});
    EXPECT_TRUE(ok);
    // The search starts at node 0, the centre, so this covers a root as cut point: it is one
    // because it has more than one child. In the path above, the cut point lies below the root.
    EXPECT_EQ(articulationPoints(makeGraph(4, false, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}}), ok),
              std::set<int>{0});
    EXPECT_TRUE(ok);
    EXPECT_EQ(articulationPoints(makeGraph(3, false, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}}), ok),
              std::set<int>{});
    EXPECT_TRUE(ok);
    // Two components make two trees: refused, the set emptied.
    EXPECT_EQ(articulationPoints(makeGraph(4, false, {{0, 1, 1}, {2, 3, 1}}), ok), std::set<int>{});
    EXPECT_FALSE(ok);
}

std::set<int> pointsOf(const nxtest::Results& results, const std::string& key)
{
    std::set<int> points;
    for (double v : results.at(key)) points.insert(static_cast<int>(v));
    return points;
}

TEST(DepthFirstSearch, ArticulationPointsAgainstNetworkX)
{
    // Connected sparse graphs: a random tree plus a few chords, so that
    // many nodes are cut points.
    const int n = 60;
    std::vector<nxtest::Graph> graphs;
    for (unsigned seed : {1u, 2u, 3u}) {
        std::vector<Edge> edges = nxtest::randomEdges(n, 12, false, seed);
        std::mt19937 rng(seed);
        for (int v = 1; v < n; ++v) {
            // Linking each node to a smaller one keeps the graph connected, which is required
            // here, since a second tree would make articulationPoints refuse.
            const int u = std::uniform_int_distribution<int>(0, v - 1)(rng);
            // The tree edge may already be among the random ones, in either orientation. As u is
            // below v, comparing the smaller and larger end finds it, and no edge is listed twice.
            bool present = false;
            for (const Edge& e : edges)
                present = present || (std::min(e.u, e.v) == u && std::max(e.u, e.v) == v);
            if (!present) edges.push_back({u, v, 1});
        }
        graphs.push_back({n, false, edges});
    }
    const nxtest::Results expected = nxtest::runNetworkX(
        "K = karate()\n"
        "emit_edges('karate', K)\n"
        "emit('points', sorted(nx.articulation_points(K)))\n"
        "for i in range(3):\n"
        "    emit('points%d' % i, sorted(nx.articulation_points(read_graph(i))))\n",
        graphs);

    bool ok = false;
    const std::vector<Edge> karate = nxtest::edgesOf(expected, "karate");
    ASSERT_EQ(karate.size(), 78u);
    EXPECT_EQ(articulationPoints(makeGraph(34, false, karate), ok), pointsOf(expected, "points"));
    EXPECT_TRUE(ok);
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        const std::set<int> want = pointsOf(expected, "points" + std::to_string(i));
        // An empty expected set would match a search that finds nothing.
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(articulationPoints(makeGraph(n, false, graphs[i].edges), ok), want) << "graph " << i;
        EXPECT_TRUE(ok);
    }
}

}  // namespace
