// Evokability of the communicative-power report: betweenness counted over
// paths of at most two links, link values ignored, through the measure
// facade over a semantic-network view, on a random undirected semantic graph
// of 20,000 concepts and 200,000 links, on one thread and on all
// processors. The igraph case times python3-igraph's
// betweenness(cutoff=2) (its C core, single-threaded) on the same graph,
// measured inside Python around the call only, and reports the largest
// relative difference between its values and ours as `maxRelDiff`.
//
// Run: bench_communicative_power (each case is one iteration).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/measures/net_measures.h"
#include "velk/semantic/velksemantic_networks.h"

namespace {

constexpr int kConcepts = 20000;
// Each link has two ends, so a concept has 2 * 200,000 / 20,000 = 20 neighbours on average.
constexpr int kLinks = 200000;

using Net = velk::semantic::SemanticNet;
using View = velk::semantic::SemanticNetwork<Net>;

// `links` keeps each pair once with the smaller index first, for igraph; `view` wraps the network
// that our measure reads. An empty `ours` means that our measure hasn't run yet.
struct Fixture {
    View view;
    std::vector<std::pair<int, int> > links;
    std::vector<float> ours;
};

Fixture& fixture()
{
    static Fixture f;
    // Links are filled during the first call, so a non-empty list means the fixture is built and
    // both benchmarks share it.
    if (!f.links.empty()) return f;
    std::mt19937_64 rng(75);
    std::uniform_int_distribution<int> node(0, kConcepts - 1);
    std::uniform_int_distribution<int> weight(1, 9);
    std::set<std::pair<int, int> > seen;
    while (static_cast<int>(f.links.size()) < kLinks) {
        int a = node(rng), b = node(rng);
        if (a == b) continue;
        // Ordered ends let the set recognise a pair drawn the other way round: (9, 4) is looked up
        // as (4, 9).
        if (a > b) std::swap(a, b);
        if (seen.insert({a, b}).second) f.links.emplace_back(a, b);
    }
    Net network;
    network.id = "bench";
    CNodeSet concepts(velk::semantic::CONCEPT_NODESET_ID, kConcepts);
    // Ids must differ from concept to concept; the index in the name is also the row number and
    // the vertex number in igraph's edge file.
    for (int i = 0; i < kConcepts; ++i) concepts.setNodeId(i, "c" + std::to_string(i));
    network.addNodeSet(concepts);
    auto graph = network.addGraph(velk::semantic::SEMANTIC_GRAPH_ID, kConcepts, kConcepts);
    graph->matrixProperties.symmetric = true;
    graph->matrixProperties.diagonal = false;
    std::vector<std::vector<std::pair<int, float> > > rows(static_cast<std::size_t>(kConcepts));
    for (const auto& [a, b] : f.links) {
        // Link values, which the measure ignores.
        const float w = static_cast<float>(weight(rng));
        // One drawn value goes into both end rows. Drawing a separate value for each would
        // contradict the symmetric flag set above.
        rows[static_cast<std::size_t>(a)].emplace_back(b, w);
        rows[static_cast<std::size_t>(b)].emplace_back(a, w);
    }
    for (int r = 0; r < kConcepts; ++r) {
        auto& row = rows[static_cast<std::size_t>(r)];
        // Pairs sort by column first, and a column occurs once per row because the links are
        // distinct, so the values never decide the order.
        std::sort(row.begin(), row.end());
        auto& stored = graph->edges.row(r);
        stored.reserve(row.size());
        for (const auto& e : row) stored.append(e.first, e.second);
    }
    // Set once the nodes and rows are complete; from here on the benchmarks reach the network
    // through the view.
    f.view.set(network);
    return f;
}

void ours(benchmark::State& state, int threadCount)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // A new facade per iteration means no result held by an earlier one can shorten the
        // measured run.
        CNetMeasuresT<View> facade(f.view);
        facade.setThreadCount(threadCount);
        CNetMeasuresT<View>::GeodesicParameters parameters;
        // Must equal the cutoff in the igraph script, otherwise maxRelDiff would compare two
        // different measures.
        parameters.radius = 2;
        kvr::parallel::graphmeasures::GeodesicResult<float> result;
        if (!facade.geodesicMeasures(f.view.getSemanticNetworkId(), parameters, result))
            state.SkipWithError("evokability failed");
        // `result` ends with the iteration, so the values are copied to the fixture, where
        // igraph() finds them for its comparison.
        f.ours = result.betweenness.values;
        benchmark::DoNotOptimize(f.ours.data());
    }
    // The facade is given 0 for all processors while cappedThreadCount is given -1, hence the
    // translation; a count of 1 passes unchanged.
    state.counters["threads"] = kvr::parallel::cappedThreadCount(threadCount == 0 ? -1 : threadCount);
}

// The node count is passed separately because a concept without links doesn't appear in the edge
// file. The third argument isn't read here. The output is the elapsed seconds, then one
// betweenness value per vertex in vertex order, written with repr so that no digits are lost.
constexpr const char* kIgraphScript = R"PY(
import sys, time
import igraph as ig
n = int(sys.argv[2])
edges = []
with open(sys.argv[1]) as f:
    for line in f:
        a, b = line.split()
        edges.append((int(a), int(b)))
g = ig.Graph(n=n, edges=edges, directed=False)
start = time.perf_counter()
values = g.betweenness(directed=False, cutoff=2)
elapsed = time.perf_counter() - start
with open(sys.argv[4], "w") as out:
    out.write("%r\n" % elapsed)
    out.write("\n".join(repr(v) for v in values))
)PY";

void igraph(benchmark::State& state)
{
    Fixture& f = fixture();
    const bench::IgraphFiles files("bench_communicative_power", kIgraphScript);
    {
        // Leaving the block closes and flushes the file before the script reads it.
        std::ofstream out(files.edges);
        for (const auto& [a, b] : f.links) out << a << ' ' << b << '\n';
    }
    // Needed when the igraph case runs alone. The thread count is left at the facade's default,
    // and this run stays out of the reported figure because the case uses manual time.
    if (f.ours.empty()) {
        CNetMeasuresT<View> facade(f.view);
        CNetMeasuresT<View>::GeodesicParameters parameters;
        parameters.radius = 2;
        kvr::parallel::graphmeasures::GeodesicResult<float> result;
        facade.geodesicMeasures(f.view.getSemanticNetworkId(), parameters, result);
        f.ours = result.betweenness.values;
    }
    bench::runIgraph(state, files, kConcepts, false, std::vector<double>(f.ours.begin(), f.ours.end()));
}

}  // namespace

BENCHMARK_CAPTURE(ours, evokability_1thread, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
// Wall-clock time is needed here: the main thread's CPU time would leave out work done on other
// threads.
BENCHMARK_CAPTURE(ours, evokability_allthreads, 0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(igraph)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
