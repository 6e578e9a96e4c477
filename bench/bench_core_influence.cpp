// The core-network report's core construction on a random graph of 10^5
// nodes and 3·10^5 links (isolates removed, then, above 500 nodes, pendants
// removed until none is left), and the influence-network report on the
// influence network built from a meta-network of 2,000 agents, 100
// organizations and 500 tasks.
//
// The core's edge list is written to VELK_BENCH_CORE_EDGES (default
// /tmp/velk_bench_core_edges.txt), one "a b" line per link, for
// bench_core_networkx.py, which times NetworkX's k_core(G, 2) on the same
// edges: run this first, then the script, and divide.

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
#include "velk/reports/structure/velkreports_core_network.h"
#include "velk/reports/influence/velkreports_influencenet.h"
#include "velk/script/velk_script.h"
#include "bench_report_script.h"
#include "bench_support.h"

namespace {

constexpr int kCibNodes = 100000;
// Gives a mean degree of 2 * 300,000 / 100,000 = 6, at which a random graph has roughly 250
// isolated nodes (100,000 * e^-6), so both removal steps have work to do.
constexpr int kCibLinks = 300000;
constexpr int kCibAgents = 2000;
constexpr int kCibOrganizations = 100;
constexpr int kCibTasks = 500;

using Network = CReport::Network;

const kvr::NodeSetID kCibAgentSet(kvr::NodeSetType("agent"), "agent");
const kvr::NodeSetID kCibOrganizationSet(kvr::NodeSetType("organization"), "organization");
const kvr::NodeSetID kCibTaskSet(kvr::NodeSetType("task"), "task");

// Builds a node set whose ids are the prefix followed by the index, such as "a0" and "a1", which
// makes them unique within the set. Callers use the index as the row or column number in setEdge.
CNodeSet cibNodes(const kvr::NodeSetID& id, int count, const std::string& prefix)
{
    CNodeSet nodes(id, count);
    for (int i = 0; i < count; ++i) nodes.setNodeId(i, prefix + std::to_string(i));
    return nodes;
}

// Expensive state shared by the iterations of the core benchmark. The constructor draws the graph,
// writes the same links to the edge file, then prepares a cache and a report with its parameters
// already parsed, so that the timed part is left with the construction alone.
struct CoreSetup {
    CoreSetup()
        : files("<report id='coreNetwork' filename='/tmp/velk_bench_core'><formats><format>text</format></formats>"
                "<parameters><matrix id='g'/></parameters></report>",
                "<measures/>")
    {
        Network network;
        network.id = "random";
        network.addNodeSet(cibNodes(kCibAgentSet, kCibNodes, "v"));
        auto graph = network.addGraph(kvr::GraphID(kCibAgentSet, kCibAgentSet, "g"), kCibNodes, kCibNodes);
        const char* path = std::getenv("VELK_BENCH_CORE_EDGES");
        // A variable that is set but empty counts as unset and falls back to the default path.
        std::ofstream edges(path != nullptr && *path != '\0' ? path : "/tmp/velk_bench_core_edges.txt");
        std::mt19937 random(90);
        std::uniform_int_distribution<int> node(0, kCibNodes - 1);
        std::set<std::pair<int, int> > seen;
        while (static_cast<int>(seen.size()) < kCibLinks) {
            const int a = node(random);
            const int b = node(random);
            // The key ignores direction, so after (7, 3) a draw of (3, 7) is rejected. A self-loop
            // is dropped before insert is called, which keeps `seen.size()` equal to the number of
            // links stored.
            if (a == b || !seen.insert({std::min(a, b), std::max(a, b)}).second) continue;
            // Stored in the direction drawn, as a single entry; the edge file gets the same pair
            // in the same order.
            graph->setEdge(a, b, 1);
            edges << a << ' ' << b << '\n';
        }
        // Closing first flushes the buffer, so the check also catches a failed last write as well
        // as a path that couldn't be opened. Aborting prevents the NetworkX script from timing a
        // truncated graph.
        edges.close();
        if (!edges) std::abort();
        cache = std::make_unique<CNetCache>(files.catalogue, network);
        report = std::make_unique<CReportCoreNetwork>(files.catalogue, files.script);
        // The same id as in the report element of the script text above; change the two together.
        report->setReportId("coreNetwork");
        report->streamManager = &files.manager;
        report->parseParameters();
    }

    // Declared first because the cache and the report are constructed from its catalogue and
    // script. Members are destroyed in reverse order, so both are gone before it.
    BenchReportScript files;
    std::unique_ptr<CNetCache> cache;
    std::unique_ptr<CReportCoreNetwork> report;
};

void BM_CoreNetworkConstruction(benchmark::State& state)
{
    // Constructed on the first call and before the state loop, so drawing the graph isn't part of
    // the measured time.
    static CoreSetup setup;
    int kept = 0;
    for (auto _ : state) {
        // createCoreNetwork works on the cache it is handed, so each iteration starts from the
        // full network again. The copy is made with the clock paused because it would otherwise be
        // counted as construction.
        state.PauseTiming();
        CMutableNetCache core(setup.files.catalogue);
        // The cast selects the base class assignment, since the prepared cache is a plain
        // CNetCache; what CMutableNetCache itself adds keeps its freshly constructed state.
        static_cast<CNetCache&>(core) = *setup.cache;
        state.ResumeTiming();
        setup.report->createCoreNetwork(core);
        // If nothing survives there may be no node set at all, and front() on an empty container
        // is undefined, so that case reports 0.
        kept = core.net().nodeSets.empty() ? 0 : static_cast<int>(core.net().nodeSets.front().nodeIds.size());
    }
    state.counters["core_nodes"] = kept;
    state.counters["pendants_removed"] = setup.report->pendantsRemoved ? 1 : 0;
    // A peak for the whole process, so it includes building the graph and not just the
    // construction.
    state.counters["peak_rss_MB"] = bench::peakMegabytes();
}

// Agents hold 1-3 tasks each, have 5 ties on average (some negative) and
// belong to one organization; organizations are tied to 3 others.
Network cibOrganization()
{
    Network network;
    network.id = "organization";
    network.addNodeSet(cibNodes(kCibAgentSet, kCibAgents, "a"));
    network.addNodeSet(cibNodes(kCibOrganizationSet, kCibOrganizations, "o"));
    network.addNodeSet(cibNodes(kCibTaskSet, kCibTasks, "t"));
    auto assigned = network.addGraph(kvr::GraphID(kCibAgentSet, kCibTaskSet, "assigned"), kCibAgents, kCibTasks);
    auto ties = network.addGraph(kvr::GraphID(kCibAgentSet, kCibAgentSet, "ties"), kCibAgents, kCibAgents);
    // Organizations are the rows and agents the columns, which is why the member links below pass
    // the organization first.
    auto members = network.addGraph(kvr::GraphID(kCibOrganizationSet, kCibAgentSet, "members"), kCibOrganizations,
                                    kCibAgents);
    auto allies = network.addGraph(kvr::GraphID(kCibOrganizationSet, kCibOrganizationSet, "allies"),
                                   kCibOrganizations, kCibOrganizations);
    // One generator feeds every draw in sequence, so an added or moved draw changes all the links
    // that follow it.
    std::mt19937 random(2000);
    std::uniform_int_distribution<int> agent(0, kCibAgents - 1);
    std::uniform_int_distribution<int> organization(0, kCibOrganizations - 1);
    std::uniform_int_distribution<int> task(0, kCibTasks - 1);
    std::uniform_int_distribution<int> taskCount(1, 3);
    std::bernoulli_distribution negative(0.2);
    for (int a = 0; a < kCibAgents; ++a) {
        // `k` counts draws, not distinct tasks: drawing task 7 twice addresses the same cell,
        // leaving the agent with one task fewer.
        for (int k = taskCount(random); k > 0; --k) assigned->setEdge(a, task(random), 1);
        members->setEdge(organization(random), a, 1);
    }
    // Makes 10,000 draws. About one in 2,000 hits the same agent twice and is skipped without a
    // replacement, so slightly fewer ties are set. Each tie goes in one direction, and about one
    // in five is negative.
    for (int link = 0; link < 5 * kCibAgents; ++link) {
        const int a = agent(random);
        const int b = agent(random);
        if (a != b) ties->setEdge(a, b, negative(random) ? -1.0f : 1.0f);
    }
    for (int link = 0; link < 3 * kCibOrganizations; ++link) {
        const int a = organization(random);
        const int b = organization(random);
        if (a != b) allies->setEdge(a, b, 1);
    }
    return network;
}

// The parameters reader is not public on the report itself.
class CibInfluenceReport : public CReportInfluenceNet {
public:
    using CReportInfluenceNet::CReportInfluenceNet;
    using CReportInfluenceNet::parseParameters;
};

// One iteration: the influence network built and flattened, its logic
// chains counted (init), and the text page written.
void BM_InfluenceNetworkReport(benchmark::State& state)
{
    static BenchReportScript files(
        "<report id='influenceNetwork' filename='/tmp/velk_bench_influence'><formats><format>text</format>"
        "</formats><parameters><createInfluenceNetwork/></parameters></report>",
        "<measures><measure id='betweennessCentrality'/><measure id='inDegreeCentrality'/></measures>");
    // Generated once outside the loop; each iteration then builds its own cache from it.
    static const Network organization = cibOrganization();
    std::size_t events = 0;
    std::size_t pageBytes = 0;
    double chains = 0;
    for (auto _ : state) {
        // The clock isn't paused in this loop, so creating the cache and the report and parsing
        // the parameters are timed too.
        CNetCache cache(files.catalogue, organization);
        CibInfluenceReport report(files.catalogue, files.script);
        report.setReportId("influenceNetwork");
        report.streamManager = &files.manager;
        // The order matters: the parameters ask for the influence network, init builds it, and
        // appendText comes last to write the page.
        report.parseParameters();
        report.init(cache);
        // Writing to memory keeps disk speed out of the figure and lets the page size be read
        // afterwards. The buffer is declared before the stream that writes to it, so it outlives
        // that stream.
        std::ostringstream buffer;
        velk::utils::OutStream stream(buffer);
        report.appendText(cache, stream);
        // The report is destroyed at the end of the iteration, so its figures are copied out here.
        // An influence network without node sets counts as 0 events.
        events = report.influenceCache.net().nodeSets.empty()
                     ? 0
                     : report.influenceCache.net().nodeSets.front().nodeIds.size();
        chains = report.chainStatistics.count;
        pageBytes = buffer.str().size();
    }
    state.counters["events"] = static_cast<double>(events);
    state.counters["logic_chains"] = chains;
    state.counters["page_KB"] = static_cast<double>(pageBytes) / 1024.0;
    // When both benchmarks run in one process, this peak also covers the core network case, which
    // is registered first.
    state.counters["peak_rss_MB"] = bench::peakMegabytes();
}

}  // namespace

BENCHMARK(BM_CoreNetworkConstruction)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfluenceNetworkReport)->Iterations(1)->Unit(benchmark::kMillisecond);
