// Our side of bench/peers.py: one operation per process, on files the script
// generated, so that the script can alternate it with the peer's run. The
// call alone is timed: once untimed (warm-up: page cache, allocator, CPU
// clock), then `--runs R` times (default 3); the seconds written are the
// minimum, the least disturbed by other work on the machine. `--runs 0`
// makes one call without a warm-up, for timing the whole process.
//
//   peers_runner [--runs R] load <network.xml>
//       loads the DyNetML file; prints "seconds nodes links peakKiB"
//   peers_runner [--runs R] <measure> <edges.txt> <nodes> <threads> <values.out>
//       measure: betweenness | wbetweenness | closeness | eigenvector | pagerank
//       edges.txt holds "source target [length]" lines; pagerank reads them
//       as directed links, the others as undirected ones (wbetweenness with
//       their lengths). Writes the seconds of the call, then one value a line.
//   peers_runner [--runs R] [--min-increase X] [--random-order] <clustering> <edges.txt> <nodes> <values.out>
//       clustering: newman | louvain, on the undirected graph of the edge
//       list ("source target [weight]"; weight 1 when absent). Writes the
//       seconds of the call, the modularity, the number of groups, then one
//       group id a node; newman then adds its joins ("source target level
//       label"), so that two builds can be compared. --min-increase sets
//       Louvain's minimum modularity increase of a pass (default: the
//       reports' 0.001); --random-order visits each level's nodes in a
//       random order instead of by index.
//   peers_runner [--runs R] cliques <edges.txt> <nodes> <values.out>
//       the maximal cliques of at least 3 nodes of the undirected graph;
//       writes the seconds of the call, the number of cliques and the sum of
//       their sizes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/clustering/clique.h"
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

int runs = 3;
double minIncrease = 0;  // 0: Louvain's own default
bool randomOrder = false;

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

// One untimed call, then the least of `runs` timed ones; false as soon as a
// call fails. With `runs` 0, one timed call and no warm-up (for a caller
// that times the whole process).
// `reset` runs untimed before each call (to free the last call's result).
template <class Call, class Reset>
bool timeBest(Call call, Reset reset, double& seconds)
{
    if (runs > 0 && !call()) return false;
    seconds = std::numeric_limits<double>::infinity();
    for (int r = 0; r < std::max(runs, 1); ++r) {
        reset();
        const auto start = Clock::now();
        if (!call()) return false;
        seconds = std::min(seconds, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return true;
}

template <class Call>
bool timeBest(Call call, double& seconds)
{
    return timeBest(call, [] {}, seconds);
}

int load(const char* file)
{
    long nodes = 0, links = 0;
    double seconds = 0;
    std::unique_ptr<Net> net;
    const bool ok = timeBest(
        [&] {
            net.reset(new Net());
            CDynetmlSaxReaderT<Net> reader;
            reader.initialize(net->loadOptions, *net);
            reader.parse(file);
            return true;
        },
        [&] { net.reset(); }, seconds);
    if (ok) {
        for (const auto& set : net->nodeSets) nodes += static_cast<long>(set.nodeIds.size());
        for (const auto& graph : net->graphs)
            for (int r = 0; r < graph.rows(); ++r) links += static_cast<long>(graph.edges.row(r).size());
    }
    std::printf("%.6f %ld %ld %ld\n", seconds, nodes, links, peakKiB());
    return ok && links > 0 ? 0 : 1;
}

// The graph of the edge list: undirected unless `directed`. With `weighted`,
// a line's third number is its weight (1 when the line has none); without,
// every weight is 1.
bool readGraph(const char* file, int nodes, bool directed, bool weighted, SF& graph)
{
    std::FILE* in = std::fopen(file, "r");
    if (!in) return false;
    std::vector<std::vector<std::pair<int, float> > > rows(static_cast<std::size_t>(nodes));
    char line[256];
    bool binary = true;
    while (std::fgets(line, sizeof line, in)) {
        char* end = nullptr;
        const long a = std::strtol(line, &end, 10);
        char* rest = end;
        const long b = std::strtol(rest, &end, 10);
        if (end == rest) continue;
        double w = 1.0;
        if (weighted) {
            char* after = nullptr;
            const double read = std::strtod(end, &after);
            if (after != end) w = read;
        }
        if (w != 1.0) binary = false;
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
    graph.matrixProperties.binary = binary;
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
    if (name != "betweenness" && name != "wbetweenness" && name != "closeness" && name != "eigenvector" &&
        name != "pagerank") {
        std::fprintf(stderr, "unknown measure %s\n", name.c_str());
        return 2;
    }
    std::vector<float> values;
    float scalar = 0;
    namespace gm = kvr::graphmeasures;
    namespace pgm = kvr::parallel::graphmeasures;
    double seconds = 0;
    const bool ok = timeBest(
        [&] {
            values.clear();
            if (name == "betweenness" || name == "wbetweenness")
                return pgm::betweennessCentrality(graph, threads, values, scalar);
            if (name == "closeness") return pgm::closenessCentrality(graph, threads, values, scalar);
            if (name == "eigenvector") return gm::eigenvectorCentrality(graph, values, scalar);
            return gm::pageRankCentrality(graph, 0.85, values);
        },
        seconds);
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
    if (name != "newman" && name != "louvain") {
        std::fprintf(stderr, "unknown clustering %s\n", name.c_str());
        return 2;
    }
    SF graph;
    if (!readGraph(edges, nodes, false, true, graph)) {
        std::fprintf(stderr, "cannot read %s\n", edges);
        return 1;
    }
    // A fresh object per call, made untimed, so that no run starts from an
    // earlier one's state.
    std::unique_ptr<CClusterNewmanT<SF> > newman;
    std::unique_ptr<CClusterLouvainT<SF> > louvain;
    kvr::graphalgs::IClusteringAlgorithm<SF>* algorithm = nullptr;
    double seconds = 0;
    const auto fresh = [&] {
        newman.reset();
        louvain.reset();
        if (name == "newman") {
            newman.reset(new CClusterNewmanT<SF>());
            algorithm = newman.get();
        } else {
            louvain.reset(new CClusterLouvainT<SF>());
            if (minIncrease > 0) louvain->minimumModularityIncrease = minIncrease;
            louvain->examineNodesInRandomOrder = randomOrder;
            algorithm = louvain.get();
        }
    };
    fresh();
    const bool ok = timeBest([&] { return algorithm->compute(graph); }, fresh, seconds);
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
    if (newman)
        for (const auto& join : newman->hierarchicalClusters.joins)
            std::fprintf(out, "%d %d %d %s\n", join.source, join.target, join.level, join.label.c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}

class CliqueCount : public CClusterCliqueT<SF>::ICallBack {
public:
    void operator()(const std::vector<int>& clique) override
    {
        ++count;
        nodes += static_cast<long>(clique.size());
    }
    long count = 0;
    long nodes = 0;
};

int cliques(const char* edges, int nodes, const char* output)
{
    SF graph;
    if (!readGraph(edges, nodes, false, false, graph)) {
        std::fprintf(stderr, "cannot read %s\n", edges);
        return 1;
    }
    CliqueCount found;
    double seconds = 0;
    const bool ok = timeBest(
        [&] {
            CClusterCliqueT<SF> search;
            search.minCliqueSize = 3;
            found = CliqueCount();
            search.callBack = &found;
            return search.compute(graph);
        },
        seconds);
    if (!ok) {
        std::fprintf(stderr, "cliques failed\n");
        return 1;
    }
    std::FILE* out = std::fopen(output, "w");
    if (!out) return 1;
    std::fprintf(out, "%.9f\n%ld\n%ld\n", seconds, found.count, found.nodes);
    return std::fclose(out) == 0 ? 0 : 1;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: peers_runner [--runs R] load <network.xml>\n"
                 "       peers_runner [--runs R] <measure> <edges.txt> <nodes> <threads> <values.out>\n"
                 "       peers_runner [--runs R] [--min-increase X] [--random-order] <clustering> <edges.txt> <nodes>"
                 " <values.out>\n"
                 "       peers_runner [--runs R] cliques <edges.txt> <nodes> <values.out>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
    while (first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0) {
        if (std::strcmp(argv[first], "--random-order") == 0) {
            randomOrder = true;
            ++first;
            continue;
        }
        if (std::strcmp(argv[first], "--runs") == 0)
            runs = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--min-increase") == 0)
            minIncrease = std::strtod(argv[first + 1], nullptr);
        else
            return usage();
        first += 2;
    }
    if (runs < 0 || minIncrease < 0) return usage();
    const int count = argc - first;
    char** args = argv + first;
    if (count == 2 && std::strcmp(args[0], "load") == 0) return load(args[1]);
    if (count == 4 && std::strcmp(args[0], "cliques") == 0) return cliques(args[1], std::atoi(args[2]), args[3]);
    if (count == 4) return cluster(args[0], args[1], std::atoi(args[2]), args[3]);
    if (count == 5) return measure(args[0], args[1], std::atoi(args[2]), std::atoi(args[3]), args[4]);
    return usage();
}
