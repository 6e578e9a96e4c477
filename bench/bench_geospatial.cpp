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

#include "bench_report_script.h"
#include "bench_support.h"
#include "kelvra/model/attribute.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/stream_manager.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/velkreports_geospatial_assessment.h"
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
    const kvr::NodeSetID places(kvr::NodeSetType("location"), "location");
    const kvr::NodeSetID people(kvr::NodeSetType("agent"), "agent");
    Network network;
    network.id = "places";
    CNodeSet locations(places, kGeoPlaces);
    std::mt19937 random(92);
    std::uniform_real_distribution<double> latitude(-60.0, 70.0), longitude(-180.0, 180.0);
    const char* path = std::getenv("VELK_BENCH_GEO_PLACES");
    std::ofstream file(path != nullptr && *path != '\0' ? path : "/tmp/velk_bench_geo_places.txt");
    file.precision(17);
    for (int i = 0; i < kGeoPlaces; ++i) {
        locations.setNodeId(i, "p" + std::to_string(i));
        const double a = latitude(random), b = longitude(random);
        std::ostringstream lat, lon;
        lat.precision(17);
        lon.precision(17);
        lat << a;
        lon << b;
        locations.addNodeAttribute(i, CAttribute("latitude", AttributeType::TEXT, true, CData(lat.str())));
        locations.addNodeAttribute(i, CAttribute("longitude", AttributeType::TEXT, true, CData(lon.str())));
        file << lat.str() << ' ' << lon.str() << '\n';
    }
    network.addNodeSet(locations);
    CNodeSet persons(people, agents);
    for (int i = 0; i < agents; ++i) persons.setNodeId(i, "a" + std::to_string(i));
    network.addNodeSet(persons);
    auto at = network.addGraph(kvr::GraphID(people, places, "at"), agents, kGeoPlaces);
    std::uniform_int_distribution<int> count(1, 3), place(0, kGeoPlaces - 1);
    for (int i = 0; i < agents; ++i)
        for (int k = count(random); k > 0; --k) at->setEdge(i, place(random), 1);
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
