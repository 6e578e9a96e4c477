// PageRank and eigenvector centrality on sparse random graphs of 10^5 nodes
// and 10^6 edges: PageRank on a directed graph (the shifted power
// iteration), eigenvector centrality on an undirected one (Lanczos). The
// igraph cases time python3-igraph's `pagerank` and `eigenvector_centrality`
// (its C core) on the same graphs, measured inside Python around the call
// only, and report the largest relative difference between its values and
// ours as `maxRelDiff` (both scaled to a largest value of 1 for eigenvector
// centrality).
//
// Run: bench_spectral (each case is one iteration).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "kelvra/measures/eigenvector.h"
#include "kelvra/measures/pagerank.h"
#include "kelvra/model/sparse_graph.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

constexpr int kNodes = 100000;
constexpr int kEdges = 1000000;

struct Fixture {
    SF graph;
    std::vector<std::pair<int, int> > edges;
    std::vector<float> ours;  // values of the last run of our measure
};

// kEdges distinct random edges without self-loops (unordered pairs when
// undirected).
Fixture& fixture(bool directed)
{
    static Fixture fixtures[2];
    Fixture& f = fixtures[directed ? 1 : 0];
    if (!f.edges.empty()) return f;
    std::mt19937_64 rng(directed ? 7 : 5);
    std::uniform_int_distribution<int> node(0, kNodes - 1);
    std::set<std::pair<int, int> > seen;
    while (static_cast<int>(f.edges.size()) < kEdges) {
        int a = node(rng), b = node(rng);
        if (a == b) continue;
        if (!directed && a > b) std::swap(a, b);
        if (!seen.insert({a, b}).second) continue;
        f.edges.emplace_back(a, b);
    }
    f.graph = SF(kNodes, kNodes);
    f.graph.matrixProperties.symmetric = !directed;
    f.graph.matrixProperties.diagonal = false;
    f.graph.matrixProperties.binary = true;
    std::vector<std::vector<int> > rows(static_cast<std::size_t>(kNodes));
    for (const auto& [a, b] : f.edges) {
        rows[static_cast<std::size_t>(a)].push_back(b);
        if (!directed) rows[static_cast<std::size_t>(b)].push_back(a);
    }
    for (int r = 0; r < kNodes; ++r) {
        auto& row = rows[static_cast<std::size_t>(r)];
        std::sort(row.begin(), row.end());
        auto& stored = f.graph.edges.row(r);
        stored.reserve(row.size());
        for (int c : row) stored.append(c, 1.0f);
    }
    return f;
}

bool runOurs(bool pagerank, Fixture& f)
{
    if (pagerank) return kvr::graphmeasures::pageRankCentrality(f.graph, 0.85, f.ours);
    float scale = 0;
    return kvr::graphmeasures::eigenvectorCentrality(f.graph, f.ours, scale);
}

void ours(benchmark::State& state, bool pagerank)
{
    Fixture& f = fixture(pagerank);
    for (auto _ : state) {
        if (!runOurs(pagerank, f)) state.SkipWithError("measure failed");
        benchmark::DoNotOptimize(f.ours.data());
    }
}

constexpr const char* kIgraphScript = R"PY(
import sys, time
import igraph as ig
n, pagerank = int(sys.argv[2]), sys.argv[3] == "1"
edges = []
with open(sys.argv[1]) as f:
    for line in f:
        a, b = line.split()
        edges.append((int(a), int(b)))
g = ig.Graph(n=n, edges=edges, directed=pagerank)
start = time.perf_counter()
if pagerank:
    values = g.pagerank(directed=True, damping=0.85)
else:
    values = g.eigenvector_centrality(directed=False, scale=True)
elapsed = time.perf_counter() - start
with open(sys.argv[4], "w") as out:
    out.write("%r\n" % elapsed)
    out.write("\n".join(repr(v) for v in values))
)PY";

void igraph(benchmark::State& state, bool pagerank)
{
    Fixture& f = fixture(pagerank);
    const bench::IgraphFiles files("bench_spectral", kIgraphScript);
    {
        std::ofstream out(files.edges);
        for (const auto& [a, b] : f.edges) out << a << ' ' << b << '\n';
    }
    if (f.ours.empty()) runOurs(pagerank, f);
    // Eigenvector values are compared with the largest scaled to 1, as
    // igraph reports them.
    std::vector<double> mine(f.ours.begin(), f.ours.end());
    if (!pagerank && !mine.empty()) {
        const double largest = *std::max_element(mine.begin(), mine.end());
        if (largest > 0)
            for (double& v : mine) v /= largest;
    }
    bench::runIgraph(state, files, kNodes, pagerank, mine);
}

}  // namespace

BENCHMARK_CAPTURE(ours, pagerank_1e5, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(igraph, pagerank_1e5, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(ours, eigenvector_1e5, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(igraph, eigenvector_1e5, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
