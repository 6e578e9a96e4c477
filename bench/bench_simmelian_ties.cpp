// The Simmelian ties report's link partition (asymmetric, sole symmetric and
// Simmelian links) of a random digraph of 10^4 nodes and 10^5 links, every
// fifth link reciprocated so that all three classes are well filled.
//
// The digraph's arcs are written to VELK_BENCH_SIMMELIAN_EDGES (default
// /tmp/velk_bench_simmelian_edges.txt), one "a b" line per arc, for
// bench_simmelian_networkx.py, which times NetworkX computing the same three
// classes (mutual graph and common neighbours): run this first, then the
// script, and divide.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "velk/reports/structure/velkreports_simmelian_ties.h"

namespace {

constexpr int kSbNodes = 10000;
constexpr int kSbLinks = 100000;

using Graph = CReport::Network::Graph;

Graph sbDigraph()
{
    std::mt19937 random(10101);
    std::uniform_int_distribution<int> node(0, kSbNodes - 1);
    std::bernoulli_distribution reciprocate(0.2);
    std::set<std::pair<int, int> > arcs;
    while (static_cast<int>(arcs.size()) < kSbLinks) {
        const int a = node(random);
        const int b = node(random);
        if (a == b) continue;
        arcs.emplace(a, b);
        if (reciprocate(random) && static_cast<int>(arcs.size()) < kSbLinks) arcs.emplace(b, a);
    }
    Graph graph(kSbNodes, kSbNodes);
    for (const auto& arc : arcs) graph.setEdge(arc.first, arc.second, 1.0f);
    const char* path = std::getenv("VELK_BENCH_SIMMELIAN_EDGES");
    std::ofstream out(path != nullptr && *path != '\0' ? path : "/tmp/velk_bench_simmelian_edges.txt");
    for (const auto& arc : arcs) out << arc.first << ' ' << arc.second << '\n';
    return graph;
}

void BM_SimmelianPartition(benchmark::State& state)
{
    const Graph graph = sbDigraph();
    std::size_t asymmetricLinks = 0, soleLinks = 0, simmelianLinks = 0;
    for (auto _ : state) {
        Graph asymmetric(kSbNodes, kSbNodes);
        Graph sole(kSbNodes, kSbNodes);
        Graph simmelian(kSbNodes, kSbNodes);
        velk::reports::partitionSimmelianTies(graph, asymmetric, sole, simmelian);
        asymmetricLinks = soleLinks = simmelianLinks = 0;
        for (int r = 0; r < kSbNodes; ++r) {
            asymmetricLinks += static_cast<std::size_t>(asymmetric.edgeCount(r));
            soleLinks += static_cast<std::size_t>(sole.edgeCount(r));
            simmelianLinks += static_cast<std::size_t>(simmelian.edgeCount(r));
        }
        benchmark::DoNotOptimize(simmelianLinks);
    }
    state.counters["asymmetric"] = static_cast<double>(asymmetricLinks);
    state.counters["soleSymmetric"] = static_cast<double>(soleLinks);
    state.counters["simmelian"] = static_cast<double>(simmelianLinks);
}
BENCHMARK(BM_SimmelianPartition)->Unit(benchmark::kMillisecond);

}  // namespace
