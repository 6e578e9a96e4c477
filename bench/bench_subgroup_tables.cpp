// The sub-group report's printing side on a random graph of 10^5 nodes and
// 3·10^5 undirected links partitioned into 1,000 groups of 100 (70% of the
// links inside a group, the rest anywhere): the group tables (membership
// and size statistics, the external-internal analysis with its ranked
// tables, Newman modularity), the group sub-network measures and the
// group-membership CSV file. The report is opened and run (meta-matrix
// only, no grouping algorithm) once beforehand; each iteration prints one
// part for the given partition.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/streams/out_html_stream.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"
#include "velk/script/velk_script.h"
#include "bench_support.h"

namespace {

// Plants a known partition in a random graph and times how the report prints it. A shared setup,
// built on first use and before any timed loop, parses the script, generates the network, opens
// and initialises the report and creates the groups. Two cases print HTML into a string and report
// its size, while the third lets the report write its CSV file and then measures that file on
// disk. All three work on the same report object.
constexpr int kSgbNodes = 100000;
constexpr int kSgbLinks = 300000;
constexpr int kSgbGroups = 1000;

const kvr::NodeSetID kSgbAgents(kvr::NodeSetType("agent"), "agent");

using Partition = kvr::graphalgs::Partition;

// Everything the cases share, kept alive until the program exits. Member order matters: log is
// built on logText and script on log, and destruction in reverse order releases the report before
// the cache, the stream manager and the script it was given.
struct SgbSetup {
    SgbSetup() : log(logText), script(log)
    {
        TiXmlDocument measures(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!measures.LoadFile()) std::abort();
        catalogue.parse(measures, CMeasureScript::ParseMask());
        std::filesystem::create_directories(folder);
        const std::string xml =
            "<script><input/><output><measures/><reports><report id='subGroup' filename='" + folder +
            "/sg'><formats><format>html</format><format>csv</format></formats><parameters><input>"
            "<matrix id='g'/></input><groupQualityMetrics newmanModularity='true'/><groupMembership/>"
            "</parameters></report></reports></output></script>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        if (document.Error()) std::abort();
        script.setMeasures(catalogue.measures);
        // Sends what parsing prints to std::cout into a buffer, so that it does not mix with the
        // benchmark's own output. The old buffer is put back right after.
        std::streambuf* old = std::cout.rdbuf(console.rdbuf());
        script.parse(document);
        std::cout.rdbuf(old);

        CReport::Network network;
        network.id = "net";
        CNodeSet nodes(kSgbAgents, kSgbNodes);
        for (int i = 0; i < kSgbNodes; ++i) nodes.setNodeId(i, "n" + std::to_string(i));
        network.addNodeSet(nodes);
        auto graph = network.addGraph(kvr::GraphID(kSgbAgents, kSgbAgents, "g"), kSgbNodes, kSgbNodes);
        // Has to divide evenly, here 100000 / 1000 = 100. With a remainder, the numbering below
        // would run past kSgbGroups and an inside link could point beyond the last node.
        const int size = kSgbNodes / kSgbGroups;
        std::mt19937 random(70);
        std::uniform_int_distribution<int> node(0, kSgbNodes - 1);
        std::uniform_int_distribution<int> member(0, size - 1);
        std::bernoulli_distribution inside(0.7);
        // The counter advances only when a link is stored, so rejected draws are repeated and
        // exactly kSgbLinks links result.
        for (int link = 0; link < kSgbLinks;) {
            const int a = node(random);
            // Integer division finds the first node of a's group: for a = 12345, 12345 / 100 * 100
            // = 12300, and member adds 0 to 99. The other draws may land in the same group by
            // chance.
            const int b = inside(random) ? a / size * size + member(random) : node(random);
            // Skips self-links and pairs already linked. Checking one direction is enough because
            // both are stored together.
            if (a == b || graph->isEdge(a, b)) continue;
            graph->setEdge(a, b, 1);
            graph->setEdge(b, a, 1);
            ++link;
        }
        // These flags describe what the loop has just built: each link stored both ways, each with
        // value 1. Changing the generator means revisiting them.
        graph->matrixProperties.symmetric = true;
        graph->matrixProperties.binary = true;
        cache = std::make_unique<CNetCache>(catalogue, network);

        report = std::make_unique<CReportSubGroup>(catalogue, script);
        // The stream manager is assigned before open(), and init() follows with the cache. The
        // cases read report->metaMatrix, so they depend on this having run.
        report->streamManager = &manager;
        report->open();
        report->init(*cache);

        std::vector<int> groupOf(kSgbNodes);
        // Group numbers start at 1: nodes 0 to 99 form group 1 and nodes 99900 to 99999 group
        // 1000, the same blocks the inside links were drawn from.
        for (int i = 0; i < kSgbNodes; ++i) groupOf[i] = i / size + 1;
        partition = Partition(groupOf);
        partition.createGroups();
        partition.name = "planted";
    }

    const std::string folder = "/tmp/velk_bench_subgroup";
    CMeasureScript catalogue;
    std::ostringstream logText;
    std::ostringstream console;
    velk::utils::OutStream log;
    CVelkScript script;
    velk::StreamManager manager;
    std::unique_ptr<CNetCache> cache;
    std::unique_ptr<CReportSubGroup> report;
    Partition partition;
};

SgbSetup& sgbSetup()
{
    // Built on the first call only, so whichever case runs first pays for it, outside its timed
    // loop.
    static SgbSetup setup;
    return setup;
}

void BM_SubGroupGroupTables(benchmark::State& state)
{
    SgbSetup& setup = sgbSetup();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new target per iteration keeps the size that of a single print. The inner scope ends
        // the HTML stream before the text is measured, so anything it writes on destruction is
        // counted.
        std::ostringstream target;
        {
            velk::utils::OutHtmlStream html(target);
            setup.report->printGroupMembership(setup.report->metaMatrix.rowNodes, setup.partition.groups, html);
            setup.report->printGroupExternalInternalAnalysis(setup.report->metaMatrix.rowNodes, setup.partition,
                                                             html);
            setup.report->printClusterAnalysisMetrics(setup.partition, html);
            html.clearColumns();
        }
        bytes = target.str().size();
    }
    state.counters["html_KB"] = static_cast<double>(bytes) / 1024.0;
    // The peak belongs to the whole process, so it includes the setup and any case that ran
    // earlier.
    state.counters["peak_rss_MB"] = bench::peakMegabytes();
}

void BM_SubGroupGroupMeasures(benchmark::State& state)
{
    SgbSetup& setup = sgbSetup();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream target;
        {
            velk::utils::OutHtmlStream html(target);
            // Takes only the partition, since the report already holds the network from init().
            setup.report->printGroupMeasures(setup.partition, html);
            html.clearColumns();
        }
        bytes = target.str().size();
    }
    state.counters["html_KB"] = static_cast<double>(bytes) / 1024.0;
    state.counters["peak_rss_MB"] = bench::peakMegabytes();
}

void BM_SubGroupMembershipCsv(benchmark::State& state)
{
    SgbSetup& setup = sgbSetup();
    for (auto _ : state) setup.report->printGroupMembershipCsv(setup.partition);
    const std::string path = setup.report->getPartitionFileBase(setup.partition) + "-group-membership.csv";
    std::error_code error;
    // The error_code overload reports a missing file without throwing. The case is then marked as
    // failed and returns before the meaningless size reaches the counter.
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        state.SkipWithError(("no membership file " + path).c_str());
        return;
    }
    state.counters["csv_MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = bench::peakMegabytes();
}

}  // namespace

BENCHMARK(BM_SubGroupGroupTables)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubGroupGroupMeasures)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubGroupMembershipCsv)->Iterations(1)->Unit(benchmark::kMillisecond);
