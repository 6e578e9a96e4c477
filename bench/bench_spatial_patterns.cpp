// The spatial patterns report on 2,000 agents (targets) at one to three of
// 200 located places each, with three number attributes: one iteration is
// the whole report (the agent distances, then per attribute Moran's I,
// Geary's C, the local values and the variogram, and the text page).
//
// The places, placements and values are written to VELK_BENCH_SPATIAL_DATA
// (default /tmp/velk_bench_spatial.txt) for bench_spatial_patterns_numpy.py,
// which times NumPy computing the same statistics: run this first, then the
// script.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "bench_report_script.h"
#include "bench_support.h"
#include "kelvra/model/attribute.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/geography/velkreports_spatial_patterns.h"
#include "velk/script/velk_script.h"

namespace {

constexpr int kSpatialPlaces = 200;
constexpr int kSpatialAgents = 2000;

using Network = CReport::Network;

// Data file: "places" then one "latitude longitude" line per place, "agents"
// then per agent its places and its three values.
Network spatialBenchNetwork()
{
    const kvr::NodeSetID places(kvr::NodeSetType("location"), "location");
    const kvr::NodeSetID people(kvr::NodeSetType("agent"), "agent");
    Network network;
    network.id = "spatial";
    CNodeSet locations(places, kSpatialPlaces);
    std::mt19937 random(97);
    std::uniform_real_distribution<double> latitude(-60.0, 70.0), longitude(-180.0, 180.0), value(0.0, 100.0);
    const char* path = std::getenv("VELK_BENCH_SPATIAL_DATA");
    std::ofstream file(path != nullptr && *path != '\0' ? path : "/tmp/velk_bench_spatial.txt");
    file.precision(17);
    file << "places\n";
    for (int i = 0; i < kSpatialPlaces; ++i) {
        locations.setNodeId(i, "p" + std::to_string(i));
        std::ostringstream lat, lon;
        lat.precision(17);
        lon.precision(17);
        lat << latitude(random);
        lon << longitude(random);
        locations.addNodeAttribute(i, CAttribute("latitude", AttributeType::TEXT, true, CData(lat.str())));
        locations.addNodeAttribute(i, CAttribute("longitude", AttributeType::TEXT, true, CData(lon.str())));
        file << lat.str() << ' ' << lon.str() << '\n';
    }
    network.addNodeSet(locations);
    CNodeSet persons(people, kSpatialAgents);
    for (int i = 0; i < kSpatialAgents; ++i) persons.setNodeId(i, "a" + std::to_string(i));
    std::vector<std::vector<float> > values(3, std::vector<float>(kSpatialAgents));
    for (auto& column : values)
        for (float& v : column) v = static_cast<float>(value(random));
    persons.addAttributeVector<float>("x0", values[0]);
    persons.addAttributeVector<float>("x1", values[1]);
    persons.addAttributeVector<float>("x2", values[2]);
    network.addNodeSet(persons);
    auto at = network.addGraph(kvr::GraphID(people, places, "at"), kSpatialAgents, kSpatialPlaces);
    std::uniform_int_distribution<int> count(1, 3), place(0, kSpatialPlaces - 1);
    for (int i = 0; i < kSpatialAgents; ++i)
        for (int k = count(random); k > 0; --k) at->setEdge(i, place(random), 1);
    file << "agents\n";
    for (int i = 0; i < kSpatialAgents; ++i) {
        const auto& row = at->edges.row(i);
        file << row.size();
        for (std::size_t k = 0; k < row.size(); ++k) file << ' ' << row.index(k);
        for (const auto& column : values) file << ' ' << column[static_cast<std::size_t>(i)];
        file << '\n';
    }
    return network;
}

const char* const kSpatialBenchReport =
    "<report id='spatialPatterns' filename='/tmp/velk_bench_spatial'><formats><format>text</format></formats>"
    "<parameters><locationNodeset type='location' id='location'/><targetNodeset type='agent' id='agent'/>"
    "<agentLocationGraph id='at'/><targetAttribute id='x0'/><targetAttribute id='x1'/><targetAttribute id='x2'/>"
    "</parameters></report>";

void BM_SpatialPatternsReport(benchmark::State& state)
{
    static BenchReportScript files(kSpatialBenchReport);
    static const Network network = spatialBenchNetwork();
    for (auto _ : state) {
        CNetCache cache(files.catalogue, network);
        CReportSpatialPatterns report(files.catalogue, files.script);
        report.setReportId("spatialPatterns");
        report.streamManager = &files.manager;
        report.open();
        report.append(cache);
        report.close();
        files.manager.clear();
        benchmark::DoNotOptimize(report.moranI);
    }
    state.counters["agents"] = kSpatialAgents;
    state.counters["places"] = kSpatialPlaces;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

}  // namespace

BENCHMARK(BM_SpatialPatternsReport)->Unit(benchmark::kMillisecond)->Iterations(1);
