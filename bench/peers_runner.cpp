// Our side of bench/peers.py: one timed operation per process, on files the
// script generated, so that the script can alternate it with the peer's run.
//
//   peers_runner load <network.xml>
//       loads the DyNetML file; prints "seconds nodes links peakKiB"
//   peers_runner <measure> <edges.txt> <nodes> <threads> <values.out>
//       measure: betweenness | wbetweenness | closeness | eigenvector | pagerank
//       edges.txt holds "source target [length]" lines; pagerank reads them
//       as directed links, the others as undirected ones (wbetweenness with
//       their lengths). Writes the seconds of the call, then one value a line.
//   peers_runner <clustering> <edges.txt> <nodes> <values.out>
//       clustering: newman | louvain, on the undirected graph of the edge
//       list. Writes the seconds of the call, the modularity, the number of
//       groups, then one group id a node; newman then adds its joins
//       ("source target level label"), so that two builds can be compared.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/clustering/louvain.h"
#include "kelvra/clustering/newman.h"
#include "kelvra/dynetml/dynetml_sax_reader.h"
#include "kelvra/measures/eigenvector.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/measures/pagerank.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;
using Clock = std::chrono::steady_clock;

// Peak resident memory of this program: VmHWM starts afresh at exec, where
// getrusage's maximum would keep the larger footprint of a forking parent.
long peakKiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return kib;
}

int load(const char* file)
{
    const auto start = Clock::now();
    Net net;
    CDynetmlSaxReaderT<Net> reader;
    reader.initialize(net.loadOptions, net);
    reader.parse(file);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    long nodes = 0, links = 0;
    for (const auto& set : net.nodeSets) nodes += static_cast<long>(set.nodeIds.size());
    for (const auto& graph : net.graphs)
        for (int r = 0; r < graph.rows(); ++r) links += static_cast<long>(graph.edges.row(r).size());
    std::printf("%.6f %ld %ld %ld\n", seconds, nodes, links, peakKiB());
    return links > 0 ? 0 : 1;
}

// The graph of the edge list: undirected unless `directed`; lengths kept
// only when `weighted` (all 1 otherwise).
bool readGraph(const char* file, int nodes, bool directed, bool weighted, SF& graph)
{
    std::FILE* in = std::fopen(file, "r");
    if (!in) return false;
    std::vector<std::vector<std::pair<int, float> > > rows(static_cast<std::size_t>(nodes));
    char line[256];
    while (std::fgets(line, sizeof line, in)) {
        char* end = nullptr;
        const long a = std::strtol(line, &end, 10);
        char* rest = end;
        const long b = std::strtol(rest, &end, 10);
        if (end == rest) continue;
        const double w = weighted ? std::strtod(end, nullptr) : 1.0;
        if (a < 0 || b < 0 || a >= nodes || b >= nodes) {
            std::fclose(in);
            return false;
        }
        rows[static_cast<std::size_t>(a)].emplace_back(static_cast<int>(b), static_cast<float>(w));
        if (!directed) rows[static_cast<std::size_t>(b)].emplace_back(static_cast<int>(a), static_cast<float>(w));
    }
    std::fclose(in);
    graph = SF(nodes, nodes);
    graph.matrixProperties.symmetric = !directed;
    graph.matrixProperties.diagonal = false;
    graph.matrixProperties.binary = !weighted;
    for (int r = 0; r < nodes; ++r) {
        auto& row = rows[static_cast<std::size_t>(r)];
        std::sort(row.begin(), row.end());
        auto& stored = graph.edges.row(r);
        stored.reserve(row.size());
        for (const auto& e : row) stored.append(e.first, e.second);
    }
    return true;
}

int measure(const std::string& name, const char* edges, int nodes, int threads, const char* output)
{
    const bool directed = name == "pagerank";
    SF graph;
    if (!readGraph(edges, nodes, directed, name == "wbetweenness", graph)) {
        std::fprintf(stderr, "cannot read %s\n", edges);
        return 1;
    }
    std::vector<float> values;
    float scalar = 0;
    namespace gm = kvr::graphmeasures;
    namespace pgm = kvr::parallel::graphmeasures;
    const auto start = Clock::now();
    bool ok = false;
    if (name == "betweenness" || name == "wbetweenness")
        ok = pgm::betweennessCentrality(graph, threads, values, scalar);
    else if (name == "closeness")
        ok = pgm::closenessCentrality(graph, threads, values, scalar);
    else if (name == "eigenvector")
        ok = gm::eigenvectorCentrality(graph, values, scalar);
    else if (name == "pagerank")
        ok = gm::pageRankCentrality(graph, 0.85, values);
    else {
        std::fprintf(stderr, "unknown measure %s\n", name.c_str());
        return 2;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", name.c_str());
        return 1;
    }
    std::FILE* out = std::fopen(output, "w");
    if (!out) return 1;
    std::fprintf(out, "%.9f\n", seconds);
    for (float v : values) std::fprintf(out, "%.9g\n", static_cast<double>(v));
    return std::fclose(out) == 0 ? 0 : 1;
}

int cluster(const std::string& name, const char* edges, int nodes, const char* output)
{
    SF graph;
    if (!readGraph(edges, nodes, false, false, graph)) {
        std::fprintf(stderr, "cannot read %s\n", edges);
        return 1;
    }
    CClusterNewmanT<SF> newman;
    CClusterLouvainT<SF> louvain;
    kvr::graphalgs::IClusteringAlgorithm<SF>* algorithm = nullptr;
    if (name == "newman")
        algorithm = &newman;
    else if (name == "louvain")
        algorithm = &louvain;
    else {
        std::fprintf(stderr, "unknown clustering %s\n", name.c_str());
        return 2;
    }
    const auto start = Clock::now();
    const bool ok = algorithm->compute(graph);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", name.c_str());
        return 1;
    }
    const auto& labels = algorithm->optimalClusters().groupOf;
    std::vector<int> distinct(labels);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::FILE* out = std::fopen(output, "w");
    if (!out) return 1;
    std::fprintf(out, "%.9f\n%.17g\n%zu\n", seconds, algorithm->optimalModularity(), distinct.size());
    for (int g : labels) std::fprintf(out, "%d\n", g);
    if (algorithm == &newman)
        for (const auto& join : newman.hierarchicalClusters.joins)
            std::fprintf(out, "%d %d %d %s\n", join.source, join.target, join.level, join.label.c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "load") == 0) return load(argv[2]);
    if (argc == 5) return cluster(argv[1], argv[2], std::atoi(argv[3]), argv[4]);
    if (argc == 6) return measure(argv[1], argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    std::fprintf(stderr,
                 "usage: peers_runner load <network.xml>\n"
                 "       peers_runner <measure> <edges.txt> <nodes> <threads> <values.out>\n"
                 "       peers_runner <clustering> <edges.txt> <nodes> <values.out>\n");
    return 2;
}
