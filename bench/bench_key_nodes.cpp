// A key-node section (overall ranked chart, then one ranked table per
// measure) of five node-level measures on a 10^5-node network, rank limit
// 100, written as HTML. The values are placed in the cache beforehand, so
// the timing leaves the measure computation out.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "kelvra/streams/out_html_stream.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/script/velk_script.h"

namespace {

constexpr int kNodes = 100000;
const char* const kMeasures[] = {"totalDegreeCentrality", "hubCentrality", "authorityCentrality",
                                 "eigenvectorCentrality", "betweennessCentrality"};

// kGraph is built from kAgents, so the order of these definitions matters: constants at namespace
// scope in one file are initialised from top to bottom.
const kvr::NodeSetID kAgents(kvr::NodeSetType("agent"), "agent");
const kvr::GraphID kGraph(kvr::GraphType(kAgents, kAgents), "g");

class BenchReport : public CReportRankedEntity {
public:
    using CReportRankedEntity::CReportRankedEntity;
    std::string getReportName() const override { return "bench"; }
};

// Members are initialised in declaration order. log takes logText and script takes log, so logText
// must stay above log, and log above script. folder is set by its own initialiser before the
// constructor body uses it.
struct Setup {
    Setup() : log(logText), script(log)
    {
        TiXmlDocument measures(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!measures.LoadFile()) std::abort();
        catalogue.parse(measures, CMeasureScript::ParseMask());
        std::filesystem::create_directories(folder);
        const std::string xml = "<script><input/><output><measures allMeasures='true'/><reports><report id='bench' "
                                "filename='" + folder + "/bench'><formats><format>html</format></formats></report>"
                                "</reports></output></script>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        // The catalogue is parsed first and its measures are handed over before the script's own
        // XML, which asks for allMeasures and names no ids.
        script.setMeasures(catalogue.measures);
        script.parse(document);

        INetCache::Network network;
        network.id = "net";
        CNodeSet nodes(kAgents, kNodes);
        for (int i = 0; i < kNodes; ++i) nodes.setNodeId(i, "node" + std::to_string(i));
        network.addNodeSet(nodes);
        network.addGraph(kGraph, kNodes, kNodes);
        cache = std::make_unique<CNetCache>(catalogue, network);
        // The state runs on from one measure to the next, so the measures get different values,
        // yet every run of the program repeats them.
        unsigned state = 12345;
        for (const char* id : kMeasures) {
            MeasureValue value(kAgents);
            value.isNodeLevel = true;
            value.nodeLevelScale = 1;
            value.nodeLevel.resize(kNodes);
            for (float& v : value.nodeLevel) {
                state = state * 1103515245u + 12345u;
                // The shift drops the low bits, which are the weakest in this kind of generator.
                // The rest becomes 0.00 to 99.99: a remainder of 4275 gives 42.75. With 100,000
                // nodes and 10,000 possible values, ties are certain.
                v = static_cast<float>((state >> 8) % 10000) / 100.0f;
            }
            // The key uses the same id and graph as the entry added to list, so the value stored
            // belongs to the measure the section is asked to print.
            cache->cache(MeasureKey(id, kGraph), value);
            list.push_back(velk::Measure(id, kGraph));
        }
    }

    std::string folder = std::filesystem::temp_directory_path().string() + "/velk_bench_key_nodes";
    CMeasureScript catalogue;
    std::ostringstream logText;
    velk::utils::OutStream log;
    CVelkScript script;
    std::unique_ptr<CNetCache> cache;
    CReportRankedEntity::MeasureVec list;
};

Setup& setup()
{
    static Setup made;
    return made;
}

void BM_KeyNodeSection(benchmark::State& state)
{
    // The first call builds the network and the cache, so it has to stay ahead of the timed loop.
    Setup& s = setup();
    BenchReport report(s.catalogue, s.script);
    report.maxRank = 100;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new buffer for each pass makes bytes the size of one page, not a running total.
        std::ostringstream out;
        velk::utils::OutHtmlStream stream(out);
        const bool printed = report.printKeyNodes("Key Nodes", s.list, *s.cache, true, stream);
        if (!printed) state.SkipWithError("nothing printed");
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["page bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KeyNodeSection)->Unit(benchmark::kMillisecond);

}  // namespace
