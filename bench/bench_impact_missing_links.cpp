// The missing-links report's detection (balance closure, popularity and
// link-profile correlation) with 10 replications that remove 10 % of the
// links, on a random directed graph of 2,000 nodes and 2·10^4 links; the
// balance closure alone on the same graph; and the immediate-impact report's
// change analysis and 20 replications on a network of 10^4 agents.
//
// The graph's edge list is written to VELK_BENCH_MISSING_EDGES (default
// /tmp/velk_bench_missing_edges.txt), one "a b" line per link, for
// bench_missing_links_scipy.py, which times the same closure as a SciPy
// sparse product: run this first, then the script, and divide.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/immediate_impact/velkreports_immediate_impact.h"
#include "velk/reports/missing_links/velkreports_missing_links.h"
#include "velk/script/velk_script.h"
#include "bench_report_script.h"
#include "bench_support.h"

namespace {

constexpr int kImlNodes = 2000;
constexpr int kImlLinks = 20000;
constexpr int kImlImpactAgents = 10000;
constexpr int kImlImpactLinks = 40000;

using Network = CReport::Network;

const kvr::NodeSetID kImlAgents(kvr::NodeSetType("agent"), "agent");

// Agents v0.. with `links` distinct random directed links in "g"; with an
// edge file name the links are written there too.
Network imlNetwork(int nodes, int links, unsigned seed, const char* edgeFile)
{
    Network network;
    network.id = "random";
    CNodeSet agents(kImlAgents, nodes);
    for (int i = 0; i < nodes; ++i) agents.setNodeId(i, "v" + std::to_string(i));
    network.addNodeSet(agents);
    auto graph = network.addGraph(kvr::GraphID(kImlAgents, kImlAgents, "g"), nodes, nodes);
    graph->matrixProperties.diagonal = false;
    std::ofstream edges;
    if (edgeFile != nullptr) edges.open(edgeFile);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> node(0, nodes - 1);
    std::set<std::pair<int, int> > seen;
    while (static_cast<int>(seen.size()) < links) {
        const int a = node(random);
        const int b = node(random);
        if (a == b || !seen.insert({a, b}).second) continue;
        graph->setEdge(a, b, 1);
        if (edgeFile != nullptr) edges << a << ' ' << b << '\n';
    }
    return network;
}

const char* imlEdgeFile()
{
    const char* path = std::getenv("VELK_BENCH_MISSING_EDGES");
    return path != nullptr && *path != '\0' ? path : "/tmp/velk_bench_missing_edges.txt";
}

const Network& imlMissingNetwork()
{
    static const Network network = imlNetwork(kImlNodes, kImlLinks, 2000, imlEdgeFile());
    return network;
}

void BM_BalanceClosure(benchmark::State& state)
{
    const Network::Graph& graph = imlMissingNetwork().graphs.front();
    CReportMissingLinks::Graph closure;
    for (auto _ : state) CReportMissingLinks::heidarianBalancePrediction(graph, closure);
    std::int64_t edges = 0, loops = 0;
    state.counters["closure_links"] = static_cast<double>(kvr::graphmeasures::edgeCount(closure, edges, loops));
}

// One iteration: init (detection and 10 replications).
void BM_MissingLinksDetectionAndReplications(benchmark::State& state)
{
    static BenchReportScript files("<report id='missingLinks' filename='/tmp/velk_bench_missing'><formats>"
                           "<format>text</format></formats><parameters><graph id='g'/><detectionSection/>"
                           "<algorithms><heidarianBalance/><popularity/><correlationAnalysis><measures>"
                           "<correlationSimilarity/></measures><input><graph id='g'/></input>"
                           "</correlationAnalysis></algorithms><replicationSection numberOfReplications='10' "
                           "percentOfEdgesToRemove='10'/></parameters></report>",
                           "<measures/>");
    std::size_t predicted = 0;
    for (auto _ : state) {
        CNetCache cache(files.catalogue, imlMissingNetwork());
        CReportMissingLinks report(files.catalogue, files.script);
        report.setReportId("missingLinks");
        report.streamManager = &files.manager;
        report.parseParameters();
        report.init(cache);
        predicted = report.predictedLinks.unionLinks.edges.nonZeros();
    }
    state.counters["predicted_links"] = static_cast<double>(predicted);
    state.counters["peak_rss_MB"] = bench::peakMegabytes();
}

// One iteration: init (impacted network and 20 replications removing 100
// agents each) with density, fragmentation, total degree centrality and the
// report's two overall measures.
void BM_ImmediateImpactReplications(benchmark::State& state)
{
    static BenchReportScript files("<report id='immediateImpact' filename='/tmp/velk_bench_impact'><formats>"
                           "<format>text</format></formats><parameters><changeAnalysis><removeNode "
                           "nodesetId='agent' id='v0'/></changeAnalysis><replicationAnalysis "
                           "numberOfReplications='20'><remove nodesetId='agent' numberOfNodes='100'/>"
                           "</replicationAnalysis></parameters></report>",
                           "<measures><measure id='density'/><measure id='fragmentation'/>"
                           "<measure id='totalDegreeCentrality'/></measures>");
    static const Network network = imlNetwork(kImlImpactAgents, kImlImpactLinks, 10000, nullptr);
    std::size_t keys = 0;
    for (auto _ : state) {
        CNetCache cache(files.catalogue, network);
        CReportImmediateImpact report(files.catalogue, files.script);
        report.setReportId("immediateImpact");
        report.streamManager = &files.manager;
        report.parseParameters();
        report.init(cache);
        keys = report.replicationStatistics.size();
    }
    state.counters["replicated_keys"] = static_cast<double>(keys);
    state.counters["peak_rss_MB"] = bench::peakMegabytes();
}

}  // namespace

BENCHMARK(BM_BalanceClosure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissingLinksDetectionAndReplications)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImmediateImpactReplications)->Unit(benchmark::kMillisecond)->Iterations(1);
