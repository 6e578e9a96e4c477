// The trail algorithms over 100 periods of 2,000 egos and 200 states (each
// ego at 1 to 3 states per period, present in 80 % of the periods): the
// location analysis with all four co-patterns and the Markov analysis with
// transition counts, then the two Markov pair tables over the 2,000 egos
// (about 2·10^6 pairs each). bench_trails_scipy.py forms the same co-graphs
// with scipy.sparse products on the same machine.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "kelvra/algorithms/rank_edge.h"
#include "velk/reports/framework/report.h"
#include "velk/reports/trails/trail_algorithms.h"

namespace {

using TrbNetwork = CReport::Network;
using TrbGraph = TrbNetwork::Graph;

// Feeds one seeded sequence of networks, period by period, to the trail analyses. Both benchmarks
// read the same static periods, generated before either timed loop begins. The first times the
// appending itself, with the closing of the location analysis; the second appends beforehand and
// times only the comparison of ego pairs on the accumulated graphs.
constexpr int kTrbPeriods = 100;
constexpr int kTrbEgos = 2000;
constexpr int kTrbStates = 200;

const std::vector<TrbNetwork>& trbPeriods()
{
    static const std::vector<TrbNetwork> periods = [] {
        std::vector<TrbNetwork> out;
        std::mt19937 rng(95);
        std::uniform_int_distribution<int> state(0, kTrbStates - 1), few(1, 3), value(1, 3);
        std::bernoulli_distribution present(0.8);
        const kvr::NodeSetID egos(kvr::NodeSetType("agent"), "agent");
        const kvr::NodeSetID states(kvr::NodeSetType("location"), "location");
        for (int t = 0; t < kTrbPeriods; ++t) {
            TrbNetwork network;
            // Both node sets start empty and are filled in the same order in every period, so an
            // ego or state keeps its position from one network to the next.
            CNodeSet egoNodes(egos, 0);
            for (int e = 0; e < kTrbEgos; ++e) egoNodes.append(kvr::string_lowercase("e" + std::to_string(e)));
            CNodeSet stateNodes(states, 0);
            for (int s = 0; s < kTrbStates; ++s) stateNodes.append(kvr::string_lowercase("s" + std::to_string(s)));
            network.addNodeSet(egoNodes);
            network.addNodeSet(stateNodes);
            TrbGraph& graph = *network.addGraph(kvr::GraphID(egos, states, "at"));
            for (int e = 0; e < kTrbEgos; ++e) {
                // An absent ego remains a node and merely gets no links in this period.
                if (!present(rng)) continue;
                // The number of draws is fixed once per ego, but states are drawn with
                // replacement: three draws of 7, 7 and 12 link the ego to two states.
                for (int k = few(rng); k > 0; --k) graph.setEdge(e, state(rng), static_cast<float>(value(rng)));
            }
            // The reference graph points into network, so the move has to wait until the last edge
            // is set.
            out.push_back(std::move(network));
        }
        return out;
    }();
    return periods;
}

// Carries default node set types and just the name "at", which has to agree with the name
// trbPeriods() gives its graph.
const kvr::GraphID kTrbGraph(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), "at");

void TrailAnalysesOverPeriods(benchmark::State& state)
{
    const std::vector<TrbNetwork>& periods = trbPeriods();
    double stored = 0;
    for (auto _ : state) {
        // Both analyses are created inside the loop because append() accumulates; kept outside, a
        // second iteration would add the same periods again.
        velk::trails::LocationAnalysis<TrbNetwork> location;
        location.graphId = kTrbGraph;
        location.coEntry = location.coExit = location.coMovement = location.coOccurrence = true;
        velk::trails::MarkovAnalysis<TrbNetwork> markov;
        markov.graphId = kTrbGraph;
        markov.coTransition = true;
        for (const TrbNetwork& period : periods) {
            location.append(period);
            markov.append(period);
        }
        // Closing follows the last append and precedes the reading of the co-occurrence graph.
        location.close();
        stored = static_cast<double>(location.getCoOccurrenceGraph().edges.nonZeros());
        benchmark::DoNotOptimize(stored);
    }
    state.counters["co-occurrence cells"] = stored;
    // This is a high-water mark of the whole process, so it includes generating the periods and
    // any benchmark run earlier.
    state.counters["peak MB"] = bench::peakMegabytes();
}
BENCHMARK(TrailAnalysesOverPeriods)->Unit(benchmark::kMillisecond)->Iterations(1);

void MarkovPairTables(benchmark::State& state)
{
    velk::trails::MarkovAnalysis<TrbNetwork> markov;
    markov.graphId = kTrbGraph;
    markov.coTransition = true;
    for (const TrbNetwork& period : trbPeriods()) markov.append(period);
    const TrbGraph& presence = markov.getUnionGraph();
    const int n = presence.rows();
    double total = 0;
    for (auto _ : state) {
        kvr::rank_edge::TailsContainer<TrbGraph> presencePairs(100);
        kvr::rank_edge::TailsContainer<TrbGraph> transitionPairs(100);
        // Visits each unordered pair once and skips an ego with itself: 2,000 rows give 2000 *
        // 1999 / 2 = 1,999,000 pairs per table. The row number j also indexes transitionGraphs,
        // which therefore needs an entry for each row of the union graph.
        for (int j = 0; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                presencePairs.add(j, k, static_cast<float>(velk::trails::intersectMinimumCount(presence, j, presence, k)));
                transitionPairs.add(j, k, static_cast<float>(velk::trails::intersectMinimumCount(
                                              markov.transitionGraphs[static_cast<std::size_t>(j)],
                                              markov.transitionGraphs[static_cast<std::size_t>(k)])));
            }
        total = presencePairs.statistics.count + transitionPairs.statistics.count;
        benchmark::DoNotOptimize(total);
    }
    state.counters["pairs"] = total;
    state.counters["peak MB"] = bench::peakMegabytes();
}
BENCHMARK(MarkovPairTables)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
