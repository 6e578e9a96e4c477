// Triad census, cycles and chains. Census references: hand-worked small
// cases and NetworkX triadic_census at test time.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algorithms/graph_patterns.h"
#include "kelvra/algorithms/triad_census.h"
#include "networkx_support.h"

namespace {

using SF = nxtest::SF;
using kvr::graphalgs::TriadCensus;
using Census = TriadCensus<SF>::Census;
using Edges = std::vector<nxtest::Edge>;

// A refusal is recorded as a failure but does not end the calling test, which goes on with
// whatever the census holds.
Census census(const SF& g)
{
    Census c;
    EXPECT_TRUE(TriadCensus<SF>().compute(g, c));
    return c;
}

// The counts of the listed types; every other type must be 0.
void expectCounts(const Census& c, const std::vector<std::pair<int, std::uint64_t> >& expected)
{
    // Types run from 1 to 16 and index the vector directly, so it has 17 slots and slot 0 stays 0.
    std::vector<std::uint64_t> want(17, 0);
    for (const auto& [type, count] : expected) want[static_cast<std::size_t>(type)] = count;
    EXPECT_EQ(c.counts, want);
}

TEST(TriadCensus, HandWorkedCases)
{
    struct Case {
        const char* name;
        int n;
        bool directed;
        Edges edges;
        std::vector<std::pair<int, std::uint64_t> > expected;
    };
    // The counts add up to the number of node triples. With four nodes there are 4: the arc 0-1
    // together with node 2 or 3 gives two of type 2, and {0,2,3} and {1,2,3} are empty, giving two
    // of type 1. Two nodes form no triple at all. Undirected edges count as mutual ties, hence
    // types 16 and 11.
    const std::vector<Case> cases = {
        {"three isolates", 3, true, {}, {{1, 1}}},
        {"two nodes", 2, true, {{0, 1, 1}}, {}},
        {"single arc among four", 4, true, {{0, 1, 1}}, {{2, 2}, {1, 2}}},
        {"chain", 3, true, {{0, 1, 1}, {1, 2, 1}}, {{6, 1}}},
        {"out-star", 3, true, {{0, 1, 1}, {0, 2, 1}}, {{4, 1}}},
        {"in-star", 3, true, {{1, 0, 1}, {2, 0, 1}}, {{5, 1}}},
        {"undirected triangle", 3, false, {{0, 1, 1}, {1, 2, 1}, {0, 2, 1}}, {{16, 1}}},
        {"undirected path", 3, false, {{0, 1, 1}, {1, 2, 1}}, {{11, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Census result = census(nxtest::makeGraph(c.n, c.directed, c.edges));
        EXPECT_EQ(result.undirected, !c.directed);
        expectCounts(result, c.expected);
    }
}

TEST(TriadCensus, RefusesNonSquareAndIgnoresSelfLoops)
{
    Census c;
    EXPECT_FALSE(TriadCensus<SF>().compute(SF(2, 3), c));

    SF g = nxtest::makeGraph(3, true, {{0, 1, 1}});
    g.matrixProperties.diagonal = true;
    g.setEdge(2, 2, 1.0f);
    // The loop on node 2 changes nothing: the only triple still has the single arc 0-1 and stays
    // type 2.
    expectCounts(census(g), {{2, 1}});
}

// Every 3-node digraph (all 64 codes) and a random digraph against NetworkX.
TEST(TriadCensus, MatchesNetworkX)
{
    std::vector<nxtest::Graph> graphs;
    // Each bit of the code switches one arc on. Code 5 sets bits 0 and 2, which gives 0-1 and 0-2,
    // the out-star.
    for (int code = 0; code < 64; ++code) {
        nxtest::Graph g{3, true, {}};
        const int arcs[6][2] = {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}};
        for (int bit = 0; bit < 6; ++bit)
            if (code & (1 << bit)) g.edges.push_back({arcs[bit][0], arcs[bit][1], 1.0});
        graphs.push_back(g);
    }
    std::mt19937 rng(20240613);
    nxtest::Graph random{40, true, {}};
    std::bernoulli_distribution arc(0.12);
    for (int u = 0; u < random.n; ++u)
        for (int v = 0; v < random.n; ++v)
            if (u != v && arc(rng)) random.edges.push_back({u, v, 1.0});
    graphs.push_back(random);

    // The position of a name in the list is its type number less one, so the order must match the
    // numbering of the census: "021D", the fourth name, is type 4, the out-star. The range of 65
    // covers the 64 coded graphs and the random one, and has to change with them.
    const std::string script = R"PY(
names = ["003","012","102","021D","021U","021C","111D","111U","030T","030C","201","120D","120U","120C","210","300"]
for i in range(65):
    c = nx.triadic_census(read_graph(i))
    emit("g%d" % i, [c[k] for k in names])
)PY";
    const nxtest::Results reference = nxtest::runNetworkX(script, graphs);
    ASSERT_EQ(reference.size(), graphs.size());
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        SCOPED_TRACE("graph " + std::to_string(i));
        const Census result = census(nxtest::makeGraph(graphs[i].n, true, graphs[i].edges));
        const std::vector<double>& want = reference.at("g" + std::to_string(i));
        // The loop below reads want[0] to want[15], so a shorter answer has to stop the test here.
        ASSERT_EQ(want.size(), 16u);
        for (int t = 1; t <= 16; ++t)
            EXPECT_EQ(result.counts[static_cast<std::size_t>(t)], static_cast<std::uint64_t>(want[t - 1]))
                << "type " << t;
    }
}

TEST(CycleAlgorithm, CollectsEdgeDisjointCyclesOfFourOrMore)
{
    using Cycles = std::vector<std::vector<int> >;
    struct Case {
        const char* name;
        int n;
        Edges edges;
        Cycles expected;
    };
    // Cycles are compared as ascending node numbers, not in walking order. In the joined squares
    // the edge 2-3 lies on both cycles, so neither is reported; the separate triangle is too short
    // to report but does not disturb the square.
    const std::vector<Case> cases = {
        {"square", 4, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 0, 1}}, {{0, 1, 2, 3}}},
        {"triangle", 3, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}}, {}},
        {"two squares sharing an edge",
         6,
         {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 0, 1}, {2, 4, 1}, {4, 5, 1}, {5, 3, 1}},
         {}},
        {"square beside a triangle",
         7,
         {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 0, 1}, {4, 5, 1}, {5, 6, 1}, {6, 4, 1}},
         {{0, 1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvr::graphpatterns::CycleAlgorithm<SF> algorithm;
        algorithm.run(nxtest::makeGraph(c.n, false, c.edges));
        EXPECT_EQ(algorithm.cycles, c.expected);
    }

    kvr::graphpatterns::CycleAlgorithm<SF> empty;
    empty.run(SF());
    EXPECT_TRUE(empty.cycles.empty());
}

// The search as it was first written, kept as the reference for the
// subtree-sum counting: its own recursive depth-first search (roots and row
// entries in ascending order, as the library walks them) walks every back
// edge's tree path, counting each pair of the cycle in a map, then walks the
// same back edges again to collect.
class PathWalkingCycleSearch {
public:
    explicit PathWalkingCycleSearch(const SF& graph) : g(graph) {}

    std::vector<std::vector<int> > run()
    {
        // Two full passes: the first counts how many cycles use each pair, the second collects.
        // Counting must be finished first, since a later cycle can still disqualify an earlier
        // one. Colours and parents are reset so that the second pass meets the same back edges in
        // the same order.
        for (counting = true;; counting = false) {
            const std::size_t n = static_cast<std::size_t>(g.rows());
            color.assign(n, 0);
            parent.assign(n, -1);
            for (int r = 0; r < g.rows(); ++r)
                if (color[static_cast<std::size_t>(r)] == 0) {
                    // A root is its own parent, which is how backEdge recognises the top of the
                    // tree.
                    parent[static_cast<std::size_t>(r)] = r;
                    visit(r);
                }
            if (!counting) break;
        }
        // Only the nodes inside each cycle are sorted. The cycles themselves stay in the order of
        // discovery, which the comparison with the library relies on.
        for (auto& cycle : cycles) std::sort(cycle.begin(), cycle.end());
        return cycles;
    }

private:
    // Colour 0 is unvisited, 1 is on the current path and 2 is finished. Only an edge to a node of
    // colour 1 closes a cycle; edges to finished nodes are skipped.
    void visit(int u)
    {
        color[static_cast<std::size_t>(u)] = 1;
        const auto& row = g.edges.row(u);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int v = row.index(k);
            if (color[static_cast<std::size_t>(v)] == 0) {
                parent[static_cast<std::size_t>(v)] = u;
                visit(v);
            } else if (color[static_cast<std::size_t>(v)] == 1) {
                backEdge(u, v);
            }
        }
        color[static_cast<std::size_t>(u)] = 2;
    }

    // Puts the smaller node first, so that an edge has one key in the map whichever way it is
    // walked.
    static std::pair<int, int> pair(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

    // Builds the cycle from v, then u and its ancestors up to just below v. In the square, the
    // back edge from 3 to 0 gives 0, 3, 2, 1. A self-link leaves the cycle empty, and the edge
    // back to the parent in an undirected graph gives only two nodes, so neither is counted or
    // collected.
    void backEdge(int u, int v)
    {
        std::vector<int> cycle;
        if (u != v) {
            cycle.push_back(v);
            for (int x = u;;) {
                cycle.push_back(x);
                const int up = parent[static_cast<std::size_t>(x)];
                if (up == x || up == v) break;
                x = up;
            }
        }
        std::vector<std::pair<int, int> > pairs;
        for (std::size_t k = 0; k + 1 < cycle.size(); ++k) pairs.push_back(pair(cycle[k], cycle[k + 1]));
        if (!cycle.empty()) pairs.push_back(pair(cycle.front(), cycle.back()));
        if (counting) {
            // Triangles are counted although they are never collected, so a square that shares an
            // edge with a triangle is rejected.
            if (cycle.size() >= 3)
                for (const auto& p : pairs) ++counts[p];
            return;
        }
        if (cycle.size() < 4) return;
        for (const auto& p : pairs)
            if (counts[p] > 1) return;
        cycles.push_back(cycle);
    }

    // Held by reference, so the graph must outlive the search.
    const SF& g;
    bool counting = true;
    std::vector<int> color, parent;
    std::map<std::pair<int, int>, int> counts;
    std::vector<std::vector<int> > cycles;
};

// Random undirected graphs (rings joined at random, some sharing edges, plus
// chords and self-links) and random digraphs: the same cycles in the same
// order as the path-walking search.
TEST(CycleAlgorithm, MatchesPathWalkingSearchOnRandomGraphs)
{
    std::mt19937 rng(119);
    std::size_t found[2] = {0, 0};  // undirected, directed
    for (int round = 0; round < 300; ++round) {
        // Every third round is directed and every fourth gets extra self-links. As 3 and 4 have no
        // common factor, both kinds of graph are met with and without these added links.
        const bool directed = round % 3 == 2;
        const int n = 4 + static_cast<int>(rng() % 40);
        std::uniform_int_distribution<int> node(0, n - 1);
        Edges edges;
        if (directed) {
            // With n possible targets, this probability gives about 1.5 outgoing arcs per node,
            // self-links included.
            std::bernoulli_distribution arc(1.5 / n);
            for (int u = 0; u < n; ++u)
                for (int v = 0; v < n; ++v)
                    if (arc(rng)) edges.push_back({u, v, 1.0});
        } else {
            const int rings = 1 + static_cast<int>(rng() % 6);
            for (int r = 0; r < rings; ++r) {
                const int length = 3 + static_cast<int>(rng() % 7);
                const int first = node(rng);
                int previous = first;
                // Nodes are drawn with repetition, so a ring may cross itself, repeat an edge or
                // link a node to itself, and several rings may overlap.
                for (int k = 1; k < length; ++k) {
                    const int next = node(rng);
                    edges.push_back({previous, next, 1.0});
                    previous = next;
                }
                edges.push_back({previous, first, 1.0});
            }
            const int chords = static_cast<int>(rng() % 4);
            for (int c = 0; c < chords; ++c) edges.push_back({node(rng), node(rng), 1.0});
        }
        SF g = nxtest::makeGraph(n, directed, edges);
        if (round % 4 == 0) {
            g.matrixProperties.diagonal = true;
            for (int k = 0; k < 3; ++k) {
                const int x = node(rng);
                g.setEdge(x, x, 1.0f);
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<std::vector<int> > expected = PathWalkingCycleSearch(g).run();
        kvr::graphpatterns::CycleAlgorithm<SF> algorithm;
        algorithm.run(g);
        EXPECT_EQ(algorithm.cycles, expected);
        found[directed ? 1 : 0] += expected.size();
    }
    // Both kinds must exercise the collecting step, not only empty answers.
    EXPECT_GT(found[0], 40u);
    EXPECT_GT(found[1], 10u);
}

// Gathers the chains passed to the callback and hands back the library's own return value through
// answer, so that callers can tell "no chains" from a refusal.
std::vector<std::vector<int> > collect(bool all, const SF& g, int start, bool* answer)
{
    std::vector<std::vector<int> > chains;
    auto store = [&](const kvr::graphpatterns::Chain& chain) { chains.push_back(chain.nodes); };
    *answer =
        all ? kvr::graphpatterns::findAllChains(g, store) : kvr::graphpatterns::findChains(g, start, store);
    return chains;
}

TEST(Chains, PathAndRefusals)
{
    const SF path = nxtest::makeGraph(4, false, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}});
    bool ok = false;
    // The full search reports the path once, not once from each end, and here it starts at node 3.
    // Searching from node 0 gives the same chain in the other direction.
    EXPECT_EQ(collect(true, path, 0, &ok), (std::vector<std::vector<int> >{{3, 2, 1, 0}}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(collect(false, path, 0, &ok), (std::vector<std::vector<int> >{{0, 1, 2, 3}}));
    EXPECT_TRUE(ok);
    // A chain never starts inside a chain.
    EXPECT_TRUE(collect(false, path, 1, &ok).empty());
    EXPECT_TRUE(ok);

    const SF directed = nxtest::makeGraph(4, true, {{0, 1, 1}, {1, 2, 1}});
    // A directed graph is refused by both searches, so the answer is false. The empty result for
    // node 1 above comes with true.
    EXPECT_TRUE(collect(true, directed, 0, &ok).empty());
    EXPECT_FALSE(ok);
    collect(false, directed, 0, &ok);
    EXPECT_FALSE(ok);
}

TEST(Chains, ChainWhoseEndsNeighboursAreJoinedIsACycleChain)
{
    // Hub 0 with leaves 5, 6; chain 0-1-2-3-4 where 4 has neighbours 7, 8;
    // an edge 5-7 joins a neighbour of each end: the chain closes a cycle.
    const Edges edges = {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {0, 5, 1},
                         {0, 6, 1}, {4, 7, 1}, {4, 8, 1}, {5, 7, 1}};
    bool ok = false;
    const auto chains = collect(false, nxtest::makeGraph(9, false, edges), 0, &ok);
    EXPECT_TRUE(ok);
    // Nodes 0 and 4 have three neighbours each and 1, 2 and 3 have two. With 5-7 present the ring
    // 0-1-2-3-4-7-5 closes, so this chain must be missing; other chains may be reported.
    for (const auto& chain : chains) EXPECT_NE(chain, (std::vector<int>{0, 1, 2, 3, 4}));

    // Without the joining edge the same chain is reported.
    const Edges open(edges.begin(), edges.end() - 1);
    // The open graph drops the last edge of the list, so 5-7 has to remain last there.
    const auto reported = collect(false, nxtest::makeGraph(9, false, open), 0, &ok);
    EXPECT_NE(std::find(reported.begin(), reported.end(), std::vector<int>{0, 1, 2, 3, 4}), reported.end());
}

}  // namespace
