// The geospatial assessment report on 2,000 located places and 10^4 agents
// at one to three places each (agent x location graph "at"): the distance
// matrix of the places alone, and the whole report (init and the text page).
//
// The coordinates are written to VELK_BENCH_GEO_PLACES (default
// /tmp/velk_bench_geo_places.txt), one "latitude longitude" line per place,
// for bench_geospatial_numpy.py, which times NumPy's vectorised haversine on
// the same places: run this first, then the script, and divide.
// VELK_BENCH_GEO_AGENTS overrides the number of agents of the whole report
// (the distance graph of never co-located agents holds nearly every pair).

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "bench_inputs.h"
#include "bench_report_script.h"
#include "bench_support.h"
#include "kelvra/model/attribute.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/geography/velkreports_geospatial_assessment.h"
#include "velk/script/velk_script.h"

namespace {

constexpr int kGeoPlaces = 2000;

using Network = CReport::Network;

int geoBenchAgents()
{
    const char* text = std::getenv("VELK_BENCH_GEO_AGENTS");
    return text != nullptr && *text != '\0' ? std::atoi(text) : 10000;
}

Network geoBenchNetwork(int agents)
{
    Network network;
    std::vector<std::pair<std::string, std::string> > coordinates;
    addGeoBenchInput(network, agents, kGeoPlaces, &coordinates);
    const char* path = std::getenv("VELK_BENCH_GEO_PLACES");
    std::ofstream file(path != nullptr && *path != '\0' ? path : "/tmp/velk_bench_geo_places.txt");
    for (const auto& place : coordinates) file << place.first << ' ' << place.second << '\n';
    return network;
}

const char* const kGeoBenchReport =
    "<report id='geospatialAssessment' filename='/tmp/velk_bench_geo'><formats><format>text</format></formats>"
    "<parameters><locationNodeset type='location' id='location'/><graphs><graph id='at'/></graphs>"
    "<groupLocations distance='25'/></parameters></report>";

void BM_GeoDistanceMatrix(benchmark::State& state)
{
    static BenchReportScript files(kGeoBenchReport);
    static const Network network = geoBenchNetwork(1);
    CReportGeospatialAssessment report(files.catalogue, files.script);
    report.setReportId("geospatialAssessment");
    for (auto _ : state) benchmark::DoNotOptimize(report.computeDistanceNetwork(network.nodeSets.front()));
    state.counters["places"] = kGeoPlaces;
}

// One iteration: open, init and the text page, close.
void BM_GeoWholeReport(benchmark::State& state)
{
    static BenchReportScript files(kGeoBenchReport);
    static const Network network = geoBenchNetwork(geoBenchAgents());
    double links = 0;
    for (auto _ : state) {
        CNetCache cache(files.catalogue, network);
        CReportGeospatialAssessment report(files.catalogue, files.script);
        report.setReportId("geospatialAssessment");
        report.streamManager = &files.manager;
        report.open();
        report.append(cache);
        report.close();
        files.manager.clear();
        for (const auto& graph : report.geospatialNetwork.graphs)
            if (graph.id.id == "agent distances") links = static_cast<double>(graph.edges.nonZeros());
    }
    state.counters["agents"] = geoBenchAgents();
    state.counters["distance_links"] = links;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

}  // namespace

BENCHMARK(BM_GeoDistanceMatrix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoWholeReport)->Unit(benchmark::kMillisecond)->Iterations(1);
