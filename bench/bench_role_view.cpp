// Role-view ego caches: building and initialising the cache of one ego of a
// meta-network of 10^4 agents, 10^3 knowledge nodes and 10^5 links, for 100
// egos in turn (one ego per iteration). The process's peak resident size
// is reported as a counter, with the peak before the first ego.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include <tinyxml.h>

#include "velk/netcache/net_cache.h"
#include "velk/reports/role_view/ego_net_cache.h"

namespace {

constexpr int kAgents = 10000;
constexpr int kKnowledge = 1000;
constexpr int kLinks = 100000;
constexpr int kEgos = 100;

const kvr::NodeSetID kAgentSet(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID kKnowledgeSet(kvr::NodeSetType("knowledge"), "knowledge");

struct RoleViewSetup {
    RoleViewSetup()
    {
        TiXmlDocument measures(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!measures.LoadFile()) std::abort();
        catalogue.parse(measures, CMeasureScript::ParseMask());
        INetCache::Network network;
        network.id = "net";
        CNodeSet agents(kAgentSet, kAgents);
        for (int i = 0; i < kAgents; ++i) agents.setNodeId(i, "a" + std::to_string(i));
        CNodeSet knowledge(kKnowledgeSet, kKnowledge);
        for (int i = 0; i < kKnowledge; ++i) knowledge.setNodeId(i, "k" + std::to_string(i));
        network.addNodeSet(agents);
        network.addNodeSet(knowledge);
        auto social = network.addGraph(kvr::GraphID(kAgentSet, kAgentSet, "social"), kAgents, kAgents);
        auto holds = network.addGraph(kvr::GraphID(kAgentSet, kKnowledgeSet, "holds"), kAgents, kKnowledge);
        std::mt19937 random(10);
        std::uniform_int_distribution<int> agent(0, kAgents - 1);
        std::uniform_int_distribution<int> topic(0, kKnowledge - 1);
        for (int link = 0; link < kLinks / 2; ++link) {
            social->setEdge(agent(random), agent(random), 1);
            holds->setEdge(agent(random), topic(random), 1);
        }
        cache = std::make_unique<CNetCache>(catalogue, network);
    }

    CMeasureScript catalogue;
    std::unique_ptr<CNetCache> cache;
};

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RoleViewEgoCache(benchmark::State& state)
{
    static RoleViewSetup setup;
    // Peak after the shared network was built; what the loop adds on top is
    // the ego cache (one alive at a time).
    const double before = peakResidentMegabytes();
    int ego = 0;
    for (auto _ : state) {
        role_view::EgoNetCache cache(kvr::netalgs::Ego(kAgentSet, "a" + std::to_string(ego * 97 % kAgents), 1),
                                     *setup.cache);
        cache.initialize();
        benchmark::DoNotOptimize(cache.sharedNodes.overall.counts.data());
        ego = (ego + 1) % kEgos;
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    state.counters["setup_peak_rss_MB"] = before;
}

}  // namespace

BENCHMARK(BM_RoleViewEgoCache)->Iterations(kEgos)->Unit(benchmark::kMillisecond);
