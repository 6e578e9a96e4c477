// Dense sub-graph clustering on a sparse random undirected binary graph of
// 10^5 nodes and 10^6 links, with one similarity thread and with one per
// processor; and the nearest-neighbour attribute path (Gower similarity of
// one continuous and one categorical attribute, k = 2 .. floor(3 ln n)) on
// 2,000 nodes.
//
// Run: bench_dense_subgraphs --benchmark_filter=... (each case is one iteration).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/clustering/dense_subgraphs.h"
#include "kelvra/clustering/nearest_neighbor.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "pellan_utils/threads.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

// Builds the graph on the first call and hands back the same object afterwards. The static starts
// out default-constructed, so rows() above 0 is the sign that it has been filled. Both thread
// settings therefore run on the same links, and the fixed seed repeats them from run to run.
const SF& randomGraph()
{
    static SF graph;
    if (graph.rows() > 0) return graph;
    const int n = 100000;
    const int m = 1000000;
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> node(0, n - 1);
    std::set<std::pair<int, int> > seen;
    // The loop counts distinct pairs rather than draws, so self-pairs and repeats cost another
    // draw and the graph ends with exactly m links.
    while (static_cast<int>(seen.size()) < m) {
        int a = node(rng), b = node(rng);
        if (a == b) continue;
        // Smaller endpoint first: draws of (7, 3) and (3, 7) become the same key, so an undirected
        // link is counted once.
        if (a > b) std::swap(a, b);
        seen.insert({a, b});
    }
    graph = SF(n, n);
    // These flags describe what the loops here guarantee: both directions stored, no self-links,
    // every value 1. Change them together with the generation.
    graph.matrixProperties.symmetric = true;
    graph.matrixProperties.diagonal = false;
    graph.matrixProperties.binary = true;
    // Each pair is written in both directions, so the 1,000,000 links become 2,000,000 stored
    // entries.
    for (const auto& e : seen) {
        graph.setEdge(e.first, e.second, 1.f);
        graph.setEdge(e.second, e.first, 1.f);
    }
    return graph;
}

// A thread count of 0 stands for one thread per processor and is resolved both for the run and for
// the reported counter. The graph is fetched before the timing loop, so building it is not timed.
void denseSubgraphs(benchmark::State& state, unsigned threads)
{
    const SF& g = randomGraph();
    kvr::graphclusters::dense_subgraphs::GraphInfo info;
    info.addNodeset(static_cast<unsigned>(g.rows()));
    info.addGraph(0, 0);
    std::size_t groups = 0;
    for (auto _ : state) {
        CClusterDenseSubgraphsT<SF> dense;
        dense.tree.threadCount = threads == 0 ? pellan_utils::threads::NProcessors() : threads;
        dense.minimumSize = 3;
        dense.minimumDensity = 0.5;
        benchmark::DoNotOptimize(dense.compute(g, g, info));
        groups = dense.groups.size();
    }
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["threads"] = threads == 0 ? pellan_utils::threads::NProcessors() : threads;
}

void nearestNeighborAttributes(benchmark::State& state)
{
    const int n = 2000;
    CNodeSet nodes(kvr::NodeSetID(kvr::NodeSetType("agent"), "agents"), n);
    std::mt19937_64 rng(5);
    std::normal_distribution<float> value(0.f, 1.f);
    std::vector<float> x(n);
    std::vector<std::string> colour(n);
    for (int i = 0; i < n; ++i) {
        // Four bands of nodes with means 0, 3, 6 and 9 and unit deviation, so neighbouring bands
        // overlap only a little.
        x[static_cast<std::size_t>(i)] = value(rng) + static_cast<float>(i % 4) * 3.f;
        // The colour follows the band i % 4, except that every eleventh node moves on to the next
        // colour, wrapping at four: node 7 gets 'd', node 11 gets (3 + 1) % 4 = 0 and so 'a'. The
        // two attributes thus agree for most nodes but not for all.
        colour[static_cast<std::size_t>(i)] = std::string(1, static_cast<char>('a' + (i % 4 + (i % 11 == 0)) % 4));
    }
    nodes.addAttributeVector("x", x);
    nodes.addAttributeVector("colour", colour);
    kvr::graphalgs::gower::AttributeInput input;
    // The names must match the attribute vectors added to the node set above.
    input.addContinuousNumber("x", false, 1);
    input.addCategoricalString("colour", false, 1);
    int bestK = 0;
    for (auto _ : state) {
        CClusterNearestNeighbor<SF> cluster;
        benchmark::DoNotOptimize(cluster.compute(nodes, input));
        bestK = cluster.bestK;
    }
    state.counters["bestK"] = bestK;
}

}  // namespace

BENCHMARK_CAPTURE(denseSubgraphs, one_thread, 1u)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(denseSubgraphs, all_threads, 0u)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(nearestNeighborAttributes)->Unit(benchmark::kMillisecond)->Iterations(1);
