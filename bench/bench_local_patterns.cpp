// The whole-network local pattern search on a random undirected graph of
// 10^4 nodes and 5·10^4 unit links, prepared as the search's working graph
// (a self-link at every node): each search alone (checkerboards, stars,
// cliques with hidden links, cycles, chains with their balls, the minimum
// spanning forest) and all of them in one call. The benchmark also writes
// the links to /tmp/velk_bench_local_patterns_edges.txt (or the file named
// by VELK_BENCH_LOCAL_PATTERNS_EDGES); bench_local_patterns_networkx.py
// times networkx.find_cliques on the same graph as the reference for the
// clique step (compare its clique count with the counter "cliques").
// The per-ego search runs for 100 egos (every 100th node) with the cliques
// enumerated once per ego and once for all egos together.
//
// Run: bench_local_patterns (each case is one iteration).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "velk/measures/measure_script.h"
#include "velk/reports/local_patterns/velkreports_local_patterns.h"
#include "velk/script/velk_script.h"

namespace {

using SF = CReportLocalPatterns::SF;

constexpr int kLpbNodes = 10000;
constexpr int kLpbLinks = 50000;

struct LpbFixture {
    LpbFixture() : log(logText), script(log)
    {
        std::mt19937_64 rng(27208);
        std::uniform_int_distribution<int> node(0, kLpbNodes - 1);
        std::set<std::pair<int, int> > seen;
        while (static_cast<int>(seen.size()) < kLpbLinks) {
            int a = node(rng), b = node(rng);
            if (a == b) continue;
            if (a > b) std::swap(a, b);
            seen.insert({a, b});
        }
        std::vector<std::vector<int> > rows(static_cast<std::size_t>(kLpbNodes));
        for (int i = 0; i < kLpbNodes; ++i) rows[static_cast<std::size_t>(i)].push_back(i);
        for (const auto& [a, b] : seen) {
            rows[static_cast<std::size_t>(a)].push_back(b);
            rows[static_cast<std::size_t>(b)].push_back(a);
        }
        graph = SF(kLpbNodes, kLpbNodes);
        graph.matrixProperties.symmetric = true;
        graph.matrixProperties.diagonal = true;
        graph.matrixProperties.binary = true;
        for (int r = 0; r < kLpbNodes; ++r) {
            auto& row = rows[static_cast<std::size_t>(r)];
            std::sort(row.begin(), row.end());
            auto& stored = graph.edges.row(r);
            stored.reserve(row.size());
            for (const int column : row) stored.append(column, 1.0f);
        }
        const char* target = std::getenv("VELK_BENCH_LOCAL_PATTERNS_EDGES");
        std::ofstream out(target != nullptr && *target != '\0' ? target
                                                                : "/tmp/velk_bench_local_patterns_edges.txt");
        for (const auto& [a, b] : seen) out << a << ' ' << b << '\n';
    }

    std::ostringstream logText;
    velk::utils::OutStream log;
    CMeasureScript catalogue;
    CVelkScript script;
    SF graph;
};

LpbFixture& lpbFixture()
{
    static LpbFixture fixture;
    return fixture;
}

// Every pattern, or only the one named.
velk::reports::local_patterns::PatternParameters lpbParameters(const std::string& only)
{
    velk::reports::local_patterns::PatternParameters p;
    const bool all = only.empty();
    p.checkerboard.enabled = all || only == "checkerboard";
    p.star.enabled = all || only == "star";
    p.clique.enabled = all || only == "clique";
    p.hiddenClique.enabled = all || only == "clique";
    p.cycle.enabled = all || only == "cycle";
    p.ballAndChain.enabled = all || only == "ballAndChain";
    p.minimumSpanningTree.enabled = all || only == "minimumSpanningTree";
    return p;
}

void lpbSearch(benchmark::State& state, const std::string& only)
{
    LpbFixture& f = lpbFixture();
    CReportLocalPatterns::Patterns found;
    for (auto _ : state) {
        CReportLocalPatterns report(f.catalogue, f.script);
        report.patternParameters = lpbParameters(only);
        report.findPatterns(f.graph);
        found = report.patterns;
    }
    state.counters["nodes"] = kLpbNodes;
    state.counters["links"] = kLpbLinks;
    state.counters["cliques"] = static_cast<double>(found.cliques.size());
    state.counters["hiddenLinks"] = static_cast<double>(found.hiddenCliques.size());
    state.counters["stars"] = static_cast<double>(found.stars.size());
    state.counters["butterflies"] = static_cast<double>(found.butterflies.size());
    state.counters["cycles"] = static_cast<double>(found.cycles.size());
    state.counters["chains"] = static_cast<double>(found.ballAndChains.all.size());
    state.counters["peakMB"] = bench::peakMegabytes();
}

// The per-ego patterns around 100 egos; `shared` enumerates the cliques
// once for all of them.
void lpbEgoSearch(benchmark::State& state, bool shared)
{
    LpbFixture& f = lpbFixture();
    std::vector<kvr::netalgs::Ego> egos;
    for (int node = 0; node < kLpbNodes; node += kLpbNodes / 100) {
        kvr::netalgs::Ego ego(kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"), node, 1);
        egos.push_back(ego);
    }
    std::size_t cliques = 0;
    for (auto _ : state) {
        CReportLocalPatterns report(f.catalogue, f.script);
        auto& p = report.patternParameters;
        p.clique.enabled = p.hiddenClique.enabled = p.star.enabled = p.checkerboard.enabled = true;
        p.ballAndChain.enabled = true;
        std::vector<CReportLocalPatterns::EgoPatterns> found(egos.size());
        if (shared) {
            std::vector<CReportLocalPatterns::EgoPatterns*> records;
            for (auto& record : found) records.push_back(&record);
            report.computePatterns(f.graph, egos, records);
        } else {
            for (std::size_t i = 0; i < egos.size(); ++i) report.computePatterns(f.graph, egos[i], found[i]);
        }
        cliques = 0;
        for (const auto& record : found) cliques += record.cliqueSizes.size();
    }
    state.counters["egos"] = static_cast<double>(egos.size());
    state.counters["egoCliques"] = static_cast<double>(cliques);
    state.counters["peakMB"] = bench::peakMegabytes();
}

void egosCliquesPerEgo(benchmark::State& state) { lpbEgoSearch(state, false); }
void egosCliquesOnce(benchmark::State& state) { lpbEgoSearch(state, true); }

void checkerboards(benchmark::State& state) { lpbSearch(state, "checkerboard"); }
void stars(benchmark::State& state) { lpbSearch(state, "star"); }
void cliques(benchmark::State& state) { lpbSearch(state, "clique"); }
void cycles(benchmark::State& state) { lpbSearch(state, "cycle"); }
void ballsAndChains(benchmark::State& state) { lpbSearch(state, "ballAndChain"); }
void spanningForest(benchmark::State& state) { lpbSearch(state, "minimumSpanningTree"); }
void allPatterns(benchmark::State& state) { lpbSearch(state, ""); }

}  // namespace

BENCHMARK(checkerboards)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(stars)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(cliques)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(cycles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ballsAndChains)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(spanningForest)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(allPatterns)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(egosCliquesPerEgo)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(egosCliquesOnce)->Unit(benchmark::kMillisecond)->Iterations(1);
