// Betweenness of the geodesic pass on sparse random undirected graphs:
// 10^5 nodes and 10^6 edges searched by hops, and 10^4 nodes and 10^5 edges
// with real-valued lengths (Dijkstra), each on one thread and on all
// processors. The igraph cases time python3-igraph's betweenness (its C
// core, single-threaded) on the same graphs, measured inside Python around
// the call only, and report the largest relative difference between its
// values and ours as `maxRelDiff`.
//
// Run: bench_betweenness --benchmark_filter=... (each case is one iteration;
// the 10^5-node cases take minutes on one thread).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/model/sparse_graph.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

struct Case {
    int nodes;
    int edges;
    bool weighted;
};

constexpr Case kUnweighted{100000, 1000000, false};
constexpr Case kWeighted{10000, 100000, true};

struct Fixture {
    SF graph;
    std::vector<std::tuple<int, int, float> > edges;
    std::vector<float> ours;  // betweenness of the last run of our pass
};

// `edges` distinct random undirected edges without self-loops; lengths
// uniform in [1, 10) when weighted.
Fixture& fixture(const Case& c)
{
    static Fixture fixtures[2];
    Fixture& f = fixtures[c.weighted ? 1 : 0];
    if (!f.edges.empty()) return f;
    std::mt19937_64 rng(c.weighted ? 99 : 42);
    std::uniform_int_distribution<int> node(0, c.nodes - 1);
    std::uniform_real_distribution<float> length(1.0f, 10.0f);
    std::set<std::pair<int, int> > seen;
    while (static_cast<int>(f.edges.size()) < c.edges) {
        int a = node(rng), b = node(rng);
        if (a == b) continue;
        if (a > b) std::swap(a, b);
        if (!seen.insert({a, b}).second) continue;
        f.edges.emplace_back(a, b, c.weighted ? length(rng) : 1.0f);
    }
    f.graph = SF(c.nodes, c.nodes);
    f.graph.matrixProperties.symmetric = true;
    f.graph.matrixProperties.diagonal = false;
    std::vector<std::vector<std::pair<int, float> > > rows(static_cast<std::size_t>(c.nodes));
    for (const auto& [a, b, v] : f.edges) {
        rows[static_cast<std::size_t>(a)].emplace_back(b, v);
        rows[static_cast<std::size_t>(b)].emplace_back(a, v);
    }
    for (int r = 0; r < c.nodes; ++r) {
        auto& row = rows[static_cast<std::size_t>(r)];
        std::sort(row.begin(), row.end());
        auto& stored = f.graph.edges.row(r);
        stored.reserve(row.size());
        for (const auto& e : row) stored.append(e.first, e.second);
    }
    return f;
}

void ours(benchmark::State& state, const Case& c, int maxThreads)
{
    Fixture& f = fixture(c);
    for (auto _ : state) {
        float maximum = 0;
        if (!kvr::parallel::graphmeasures::betweennessCentrality(f.graph, maxThreads, f.ours, maximum))
            state.SkipWithError("betweenness failed");
        benchmark::DoNotOptimize(f.ours.data());
    }
    state.counters["threads"] = kvr::parallel::cappedThreadCount(maxThreads);
}

constexpr const char* kIgraphScript = R"PY(
import sys, time
import igraph as ig
n, weighted = int(sys.argv[2]), sys.argv[3] == "1"
edges, weights = [], []
with open(sys.argv[1]) as f:
    for line in f:
        a, b, w = line.split()
        edges.append((int(a), int(b)))
        weights.append(float(w))
g = ig.Graph(n=n, edges=edges, directed=False)
start = time.perf_counter()
values = g.betweenness(directed=False, weights=weights if weighted else None)
elapsed = time.perf_counter() - start
with open(sys.argv[4], "w") as out:
    out.write("%r\n" % elapsed)
    out.write("\n".join(repr(v) for v in values))
)PY";

void igraph(benchmark::State& state, const Case& c)
{
    Fixture& f = fixture(c);
    const bench::IgraphFiles files("bench_betweenness", kIgraphScript);
    {
        std::ofstream out(files.edges);
        char line[80];
        for (const auto& [a, b, v] : f.edges) {
            // Every digit of the float, so that Python reads the very same length.
            std::snprintf(line, sizeof line, "%d %d %.17g\n", a, b, static_cast<double>(v));
            out << line;
        }
    }
    if (f.ours.empty()) {
        float maximum = 0;
        kvr::parallel::graphmeasures::betweennessCentrality(f.graph, -1, f.ours, maximum);
    }
    bench::runIgraph(state, files, c.nodes, c.weighted, std::vector<double>(f.ours.begin(), f.ours.end()));
}

}  // namespace

BENCHMARK_CAPTURE(ours, unweighted_1e5_1thread, kUnweighted, 1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(ours, unweighted_1e5_allthreads, kUnweighted, -1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(igraph, unweighted_1e5, kUnweighted)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();
BENCHMARK_CAPTURE(ours, weighted_1e4_1thread, kWeighted, 1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(ours, weighted_1e4_allthreads, kWeighted, -1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(igraph, weighted_1e4, kWeighted)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();
