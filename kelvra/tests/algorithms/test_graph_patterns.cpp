// Triad census, cycles and chains. Census references: hand-worked small
// cases and NetworkX triadic_census at test time.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kelvra/algorithms/graph_patterns.h"
#include "kelvra/algorithms/triad_census.h"
#include "networkx_support.h"

namespace {

using SF = nxtest::SF;
using kvr::graphalgs::TriadCensus;
using Census = TriadCensus<SF>::Census;
using Edges = std::vector<nxtest::Edge>;

Census census(const SF& g)
{
    Census c;
    EXPECT_TRUE(TriadCensus<SF>().compute(g, c));
    return c;
}

// The counts of the listed types; every other type must be 0.
void expectCounts(const Census& c, const std::vector<std::pair<int, std::uint64_t> >& expected)
{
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
    expectCounts(census(g), {{2, 1}});
}

// Every 3-node digraph (all 64 codes) and a random digraph against NetworkX.
TEST(TriadCensus, MatchesNetworkX)
{
    std::vector<nxtest::Graph> graphs;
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

std::vector<std::vector<int> > collect(bool all, const SF& g, int start, bool* answer)
{
    std::vector<std::vector<int> > chains;
    auto store = [&](const kvr::graphpatterns::Chain& chain) { chains.push_back(chain.nodes); };
    *answer = all ? kvr::graphpatterns::findAllChains(g, store) : kvr::graphpatterns::findChains(g, start, store);
    return chains;
}

TEST(Chains, PathAndRefusals)
{
    const SF path = nxtest::makeGraph(4, false, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}});
    bool ok = false;
    EXPECT_EQ(collect(true, path, 0, &ok), (std::vector<std::vector<int> >{{3, 2, 1, 0}}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(collect(false, path, 0, &ok), (std::vector<std::vector<int> >{{0, 1, 2, 3}}));
    EXPECT_TRUE(ok);
    // A chain never starts inside a chain.
    EXPECT_TRUE(collect(false, path, 1, &ok).empty());
    EXPECT_TRUE(ok);

    const SF directed = nxtest::makeGraph(4, true, {{0, 1, 1}, {1, 2, 1}});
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
    for (const auto& chain : chains) EXPECT_NE(chain, (std::vector<int>{0, 1, 2, 3, 4}));

    // Without the joining edge the same chain is reported.
    const Edges open(edges.begin(), edges.end() - 1);
    const auto reported = collect(false, nxtest::makeGraph(9, false, open), 0, &ok);
    EXPECT_NE(std::find(reported.begin(), reported.end(), std::vector<int>{0, 1, 2, 3, 4}), reported.end());
}

}  // namespace
