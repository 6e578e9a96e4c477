// The dynamic-measure CSV and JSON files of a multi-network report: 10
// networks of 10^5 agents with 5 node-level measures each, written through
// the stream manager into a scratch folder. Reports the peak resident size.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "kelvra/streams/stream_manager.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/netcache/net_cache_vec.h"

namespace {

constexpr int kNetworks = 10;
constexpr int kNodes = 100000;
constexpr int kMeasures = 5;

const kvr::NodeSetID kAgents(kvr::NodeSetType("agent"), "agent");

// Builds the ten filled caches once, on the first call, and shares them between the CSV and JSON
// cases. The catalogue has to be declared before the vector, whose initialiser uses it.
NetCacheVec& caches()
{
    // Measure caches need the shipped catalogue for their computers.
    static CMeasureScript catalogue = [] {
        CMeasureScript script;
        TiXmlDocument document(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!document.LoadFile()) std::abort();
        script.parse(document, CMeasureScript::ParseMask());
        return script;
    }();
    static NetCacheVec vector = [] {
        NetCacheVec made(catalogue);
        for (int n = 0; n < kNetworks; ++n) {
            INetCache::Network network;
            network.id = "net" + std::to_string(n);
            // Each network drops a few nodes and adds its own, so rows align by id.
            CNodeSet nodes(kAgents, kNodes);
            // Every thousandth node gets an id of its own network: node 2000 is "node102000" in
            // net0 and "node202000" in net1. These numbers start at kNodes, above all shared ones,
            // and do not overlap between networks. Each network so has 99,900 shared ids and 100
            // of its own.
            for (int i = 0; i < kNodes; ++i)
                nodes.setNodeId(i, "node" + std::to_string(i % 1000 == 0 ? kNodes * (n + 1) + i : i));
            network.addNodeSet(nodes);
            made.end_insert(network);
        }
        for (int n = 0; n < kNetworks; ++n) {
            for (int m = 0; m < kMeasures; ++m) {
                std::vector<float> values(kNodes);
                // Values cycle through 0 to 96 and are divided by the measure's number plus one:
                // node 100 in measure1 gets 3 / 2 = 1.5.
                for (int i = 0; i < kNodes; ++i) values[static_cast<std::size_t>(i)] = static_cast<float>(i % 97) / (m + 1.0f);
                MeasureValue value(values);
                value.nodeset = kAgents;
                made[static_cast<std::size_t>(n)].cache(MeasureKey("measure" + std::to_string(m), kAgents), value);
            }
        }
        return made;
    }();
    return vector;
}

// On Linux ru_maxrss is in kilobytes. It is the high-water mark of the whole process and never
// falls, so it includes building the caches and whatever benchmark ran earlier.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writer must be constructible from a stream manager pointer and a null second argument, and offer
// write(caches, path). The caches are fetched before the loop, which keeps their construction out
// of the times.
template <class Writer>
void writeFiles(benchmark::State& state)
{
    NetCacheVec& all = caches();
    // The process id keeps simultaneous runs out of each other's folder.
    const std::string folder = std::filesystem::temp_directory_path() / ("velk_bench_dynamic_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        // The manager is declared before the writer that is given its address, so it outlives it.
        // Clearing it is part of the timed iteration.
        velk::StreamManager manager;
        Writer writer(&manager, nullptr);
        benchmark::DoNotOptimize(writer.write(all, folder + "/report.html"));
        manager.clear();
    }
    std::uintmax_t bytes = 0;
    // The sizes must be summed before the folder is removed below. file_MB counts 10^6 bytes,
    // while the resident size is kilobytes divided by 1024.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) bytes += entry.file_size();
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_RSS_MB"] = static_cast<double>(peakKilobytes()) / 1024.0;
    std::filesystem::remove_all(folder);
}

void BM_DynamicMeasuresCsv(benchmark::State& state) { writeFiles<velk::DynamicMeasuresWriterCsv>(state); }
void BM_DynamicMeasuresJson(benchmark::State& state) { writeFiles<velk::DynamicMeasuresWriterJson>(state); }

}  // namespace

BENCHMARK(BM_DynamicMeasuresCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DynamicMeasuresJson)->Unit(benchmark::kMillisecond)->Iterations(3);
