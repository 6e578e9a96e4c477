// The topic-group engine on a generated network of 10^4 agents with 10^5
// directed interaction links and 2,000 concepts with 10^5 agent-concept
// links. The agents fall into 100 communities of 100; 80 % of the links
// stay inside a community and every community talks mostly about its own 20
// concepts, so Louvain finds groups of a realistic shape. Each iteration
// runs the engine on a fresh copy of the network (the copy is not timed).
// `peakRssMiB` is the process's peak resident memory after the runs and
// `peakRssBeforeRunMiB` the peak with the network and one copy built, so
// their difference is what the engine adds; `topicGroups` the number of
// groups made.
//
// Run: bench_topic_group (three runs).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <random>
#include <set>
#include <string>
#include <utility>

#include "kelvra/model/network.h"
#include "kelvra/netops/topic_group.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;

constexpr int kAgents = 10000;
constexpr int kInteractions = 100000;
constexpr int kConcepts = 2000;
constexpr int kConceptLinks = 100000;
constexpr int kCommunities = 100;

const kvr::NodeSetID kAgentSet(kvr::Agent, "agent");
const kvr::NodeSetID kConceptSet(kvr::Knowledge, "concept");
const kvr::GraphID kTalk(kAgentSet, kAgentSet, "talk");
const kvr::GraphID kUses(kAgentSet, kConceptSet, "uses");

const Net& network()
{
    static Net net;
    if (!net.graphs.empty()) return net;
    std::mt19937_64 rng(51);
    std::uniform_int_distribution<int> anyAgent(0, kAgents - 1);
    std::uniform_int_distribution<int> inCommunity(0, kAgents / kCommunities - 1);
    std::uniform_int_distribution<int> anyConcept(0, kConcepts - 1);
    std::uniform_int_distribution<int> ownConcept(0, kConcepts / kCommunities - 1);
    std::uniform_real_distribution<double> unit(0, 1);
    const int communitySize = kAgents / kCommunities;
    const int communityConcepts = kConcepts / kCommunities;

    net.addNodeSet(kAgentSet, kAgents);
    net.addNodeSet(kConceptSet, kConcepts);
    auto talk = net.addGraph(kTalk);
    talk->matrixProperties.diagonal = false;
    std::set<std::pair<int, int> > seen;
    while (static_cast<int>(seen.size()) < kInteractions) {
        const int a = anyAgent(rng);
        const int b = unit(rng) < 0.8 ? (a / communitySize) * communitySize + inCommunity(rng) : anyAgent(rng);
        if (a == b || !seen.insert({a, b}).second) continue;
        talk->setEdge(a, b, 1.0f + static_cast<float>(seen.size() % 3));
    }
    auto uses = net.addGraph(kUses);
    uses->matrixProperties.binary = true;
    seen.clear();
    while (static_cast<int>(seen.size()) < kConceptLinks) {
        const int a = anyAgent(rng);
        const int c =
            unit(rng) < 0.8 ? (a / communitySize) * communityConcepts + ownConcept(rng) : anyConcept(rng);
        if (!seen.insert({a, c}).second) continue;
        uses->setEdge(a, c, 1.0f);
    }
    return net;
}

void BM_TopicGroupRun(benchmark::State& state)
{
    const Net& source = network();
    {
        Net copy = source;  // the peak that the untimed copy alone reaches
        benchmark::DoNotOptimize(copy.graphs.size());
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    kvr::topic_group::DataParams data;
    data.topicGroupNodeset = kvr::NodeSetID(kvr::NodeSetType("topic group"), "topic group");
    data.agentNodeset = kAgentSet;
    data.interactionGraphs = {kTalk};
    data.agentConceptGraphs = {kUses};
    kvr::topic_group::CalcParams calc;
    calc.minGroupSize = 5;
    kvr::topic_group::OutputParams output;
    std::size_t groups = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Net net = source;
        state.ResumeTiming();
        if (!kvr::topic_group::run(data, calc, output, net)) {
            state.SkipWithError("the engine made no topic groups");
            break;
        }
        groups = net.getNodeSet(data.topicGroupNodeset, true)->nodeIds.size();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRssMiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["peakRssBeforeRunMiB"] = static_cast<double>(before.ru_maxrss) / 1024.0;
    state.counters["topicGroups"] = static_cast<double>(groups);
}

BENCHMARK(BM_TopicGroupRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
