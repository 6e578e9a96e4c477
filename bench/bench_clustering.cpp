// Modularity clustering on sparse random undirected graphs with unit
// weights: Louvain on 10^5 nodes and 10^6 links, Newman's greedy joining on
// 5,000 nodes and 25,000 links. The igraph cases time python3-igraph's
// community_multilevel and community_fastgreedy (its C core) on the same
// graphs, measured inside Python around the call only; `maxRelDiff` is the
// relative difference between igraph's modularity and ours.
//
// Run: bench_clustering --benchmark_filter=... (each case is one iteration).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "kelvra/clustering/louvain.h"
#include "kelvra/clustering/newman.h"
#include "kelvra/model/sparse_graph.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

// The two problem sizes. The node count also decides which cached fixture a case uses, so two
// cases with the same node count would share one graph.
struct Case {
    int nodes;
    int edges;
};

constexpr Case kLouvain{100000, 1000000};
constexpr Case kNewman{5000, 25000};

// Holds the same links twice: `edges` has each pair once, smaller node first, and is written out
// for igraph, while `graph` stores each link in both end rows for our algorithms.
struct Fixture {
    SF graph;
    std::vector<std::pair<int, int> > edges;
    // Zero also stands for "not computed yet": igraph() then runs our algorithm itself.
    double modularity = 0;  // of our last run
};

// `edges` distinct random links without self-loops.
Fixture& fixture(const Case& c)
{
    // Built on first use and kept for the whole process, so our case and the igraph case measure
    // the same graph. Any node count other than kLouvain's goes to slot 1.
    static Fixture fixtures[2];
    Fixture& f = fixtures[c.nodes == kLouvain.nodes ? 0 : 1];
    if (!f.edges.empty()) return f;
    // The seed follows from the size, 700001 for Louvain and 35001 for Newman, so a repeated run
    // draws the same graph.
    std::mt19937_64 rng(static_cast<unsigned long>(c.nodes) * 7 + 1);
    std::uniform_int_distribution<int> node(0, c.nodes - 1);
    std::set<std::pair<int, int> > seen;
    // Rejected draws don't count, so the loop ends only if enough distinct pairs exist. With 5,000
    // nodes there are 12,497,500 pairs for the 25,000 wanted.
    while (static_cast<int>(f.edges.size()) < c.edges) {
        int a = node(rng), b = node(rng);
        if (a == b) continue;
        // Ordering the ends makes (7, 3) and (3, 7) the same key, so the set refuses the second
        // one.
        if (a > b) std::swap(a, b);
        if (seen.insert({a, b}).second) f.edges.emplace_back(a, b);
    }
    f.graph = SF(c.nodes, c.nodes);
    // These flags must agree with the rows filled below, which hold each link in both directions
    // and no diagonal entry.
    f.graph.matrixProperties.symmetric = true;
    f.graph.matrixProperties.diagonal = false;
    std::vector<std::vector<int> > rows(static_cast<std::size_t>(c.nodes));
    for (const auto& [a, b] : f.edges) {
        rows[static_cast<std::size_t>(a)].push_back(b);
        rows[static_cast<std::size_t>(b)].push_back(a);
    }
    for (int r = 0; r < c.nodes; ++r) {
        auto& row = rows[static_cast<std::size_t>(r)];
        // Neighbours arrive in draw order; sorting makes append receive the columns of a row in
        // ascending order.
        std::sort(row.begin(), row.end());
        auto& stored = f.graph.edges.row(r);
        stored.reserve(row.size());
        for (const int col : row) stored.append(col, 1.0f);
    }
    return f;
}

void louvain(benchmark::State& state)
{
    Fixture& f = fixture(kLouvain);
    for (auto _ : state) {
        // A new object per iteration keeps earlier results out of the run, which also means its
        // construction is timed.
        CClusterLouvainT<SF> algorithm;
        algorithm.compute(f.graph);
        f.modularity = algorithm.optimalModularity();
        state.counters["levels"] = static_cast<double>(algorithm.levels.size());
    }
    state.counters["modularity"] = f.modularity;
}

void newman(benchmark::State& state)
{
    Fixture& f = fixture(kNewman);
    for (auto _ : state) {
        CClusterNewmanT<SF> algorithm;
        algorithm.compute(f.graph);
        f.modularity = algorithm.optimalModularity();
    }
    state.counters["modularity"] = f.modularity;
}

// Arguments are the edge file, the node count, the algorithm flag ("1" for multilevel) and the
// result file. Reading the edges and building the graph happen before the clock starts, and the
// modularity is computed after it stops. The result file holds the elapsed seconds first, then the
// modularity.
constexpr const char* kIgraphScript = R"PY(
import sys, time
import igraph as ig
n, multilevel = int(sys.argv[2]), sys.argv[3] == "1"
edges = []
with open(sys.argv[1]) as f:
    for line in f:
        a, b = line.split()
        edges.append((int(a), int(b)))
g = ig.Graph(n=n, edges=edges, directed=False)
start = time.perf_counter()
if multilevel:
    clusters = g.community_multilevel()
else:
    clusters = g.community_fastgreedy().as_clustering()
elapsed = time.perf_counter() - start
with open(sys.argv[4], "w") as out:
    out.write("%r\n%r\n" % (elapsed, g.modularity(clusters.membership)))
)PY";

void igraph(benchmark::State& state, const Case& c, bool multilevel)
{
    Fixture& f = fixture(c);
    const bench::IgraphFiles files("bench_clustering", kIgraphScript);
    {
        // The inner block closes the stream, so the whole edge list is on disk before Python opens
        // it.
        std::ofstream out(files.edges);
        for (const auto& [a, b] : f.edges) out << a << ' ' << b << '\n';
    }
    // Reached when a filter selects the igraph case without ours. The algorithm must match the
    // `multilevel` flag, or the two modularities would come from different methods.
    if (f.modularity == 0) {
        if (multilevel) {
            CClusterLouvainT<SF> algorithm;
            algorithm.compute(f.graph);
            f.modularity = algorithm.optimalModularity();
        } else {
            CClusterNewmanT<SF> algorithm;
            algorithm.compute(f.graph);
            f.modularity = algorithm.optimalModularity();
        }
    }
    bench::runIgraph(state, files, c.nodes, multilevel, std::vector<double>{f.modularity});
}

}  // namespace

// Each of our cases is registered before its igraph counterpart, which can then reuse the stored
// modularity.
BENCHMARK(louvain)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(igraph, multilevel_1e5, kLouvain, true)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();
BENCHMARK(newman)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(igraph, fastgreedy_5e3, kNewman, false)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();
