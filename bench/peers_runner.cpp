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
//
// The rows against NumPy and SciPy and the goal rows (each call on inputs
// peers.py generated, or, for the goal rows, on values made here):
//   peers_runner [--runs R] youtube <dir> <values.out>
//       the eleven video-service derived graphs of the network in <dir>
//       (sizes.txt: videos channels categories comments commenters words
//       sites; vc vg cv cc cw cs .txt: "row column" links, weight 1). Writes
//       the seconds, then per derived graph in build order "rows cols links
//       sum hash": the sum of its values and the sum of value * ((row *
//       7919 + column) % 1000003), both whole numbers.
//   peers_runner [--runs R] closure <edges.txt> <nodes> <values.out>
//       the missing-links report's balance closure of the directed graph;
//       writes the seconds, the closure's links and the sum of row * nodes +
//       column over them.
//   peers_runner [--runs R] geodist <places.txt> <values.out> <distances.f32>
//       the geospatial report's distance matrix of the places ("latitude
//       longitude" lines); writes the seconds and the matrix as float32, row
//       by row.
//   peers_runner [--runs R] friedkin <edges.txt> <agents> <beliefs.txt> <values.out>
//       the basic Friedkin model, 100 iterations, alpha 0.7, on the weighted
//       directed "source target weight" links; beliefs.txt holds "agent
//       value" initial beliefs. Writes the seconds, then the final beliefs.
//   peers_runner [--runs R] spatial <data.txt> <values.out>
//       the spatial patterns report (open, init, text page, close) on the
//       data of bench_spatial_patterns's format, attributes x0 x1 x2. Writes
//       the seconds, then for x2 (the last) Moran's I, Geary's C, the 10
//       variogram values and the local values.
//   peers_runner [--runs R] distfit <values> <values.out>
//       the statistical distribution report's fitting (all six
//       distributions) of that many gamma(2, 0.1) values in (0, 1); writes
//       the seconds, then the fitted parameters a line per method and the
//       Kolmogorov-Smirnov statistics a line per method, each value with 17
//       significant digits (its bits again when read back).
//   peers_runner [--runs R] georeport <agents> <places> <values.out>
//       the whole geospatial assessment report (open, init, text page,
//       close) on generated places and agents at 1 to 3 places each; writes
//       the seconds, the agent distance graph's links and the peak KiB.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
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
#include "kelvra/random_init.h"
#include "bench_inputs.h"
#include "bench_report_script.h"
#include "velk/belief_propagation/friedkin.h"
#include "velk/derived/data_schema_youtube.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/geography/velkreports_geospatial_assessment.h"
#include "velk/reports/missing_links/velkreports_missing_links.h"
#include "velk/reports/geography/velkreports_spatial_patterns.h"
#include "velk/reports/statistics/velkreports_statistical_distribution.h"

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

// "a b" (or "a b w") lines of a file; false when it cannot be read.
bool readPairs(const std::string& file, std::vector<std::pair<int, int> >& pairs, std::vector<double>* weights = nullptr)
{
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int a = 0, b = 0;
        if (!(fields >> a >> b)) continue;
        pairs.emplace_back(a, b);
        if (weights) {
            double w = 1;
            fields >> w;
            weights->push_back(w);
        }
    }
    return true;
}

bool failed(const char* what)
{
    std::fprintf(stderr, "%s failed\n", what);
    return false;
}

int youtube(const std::string& dir, const char* output)
{
    namespace ytb = velk::reports::youtube;
    std::ifstream sizesFile(dir + "/sizes.txt");
    int videos = 0, channels = 0, categories = 0, comments = 0, commenters = 0, words = 0, sites = 0;
    if (!(sizesFile >> videos >> channels >> categories >> comments >> commenters >> words >> sites)) {
        std::fprintf(stderr, "cannot read %s/sizes.txt\n", dir.c_str());
        return 1;
    }
    velk::DerivedDataNetwork input;
    input.addNodeSet(ytb::NodesetId::VIDEO, videos);
    input.addNodeSet(ytb::NodesetId::CHANNEL, channels);
    input.addNodeSet(ytb::NodesetId::CATEGORY, categories);
    input.addNodeSet(ytb::NodesetId::COMMENT, comments);
    input.addNodeSet(ytb::NodesetId::COMMENTER, commenters);
    input.addNodeSet(ytb::NodesetId::WORD, words);
    input.addNodeSet(ytb::NodesetId::SOCIAL_MEDIA, sites);
    const struct {
        const char* file;
        const kvr::GraphID& id;
        int rows, cols;
    } graphs[] = {{"vc", ytb::GraphId::VIDEO_CHANNEL, videos, channels},
                  {"vg", ytb::GraphId::VIDEO_CATEGORY, videos, categories},
                  {"cv", ytb::GraphId::COMMENT_VIDEO, comments, videos},
                  {"cc", ytb::GraphId::COMMENT_COMMENTER, comments, commenters},
                  {"cw", ytb::GraphId::COMMENT_WORD, comments, words},
                  {"cs", ytb::GraphId::CHANNEL_SOCIAL_MEDIA, channels, sites}};
    for (const auto& g : graphs) {
        std::vector<std::pair<int, int> > pairs;
        if (!readPairs(dir + "/" + g.file + ".txt", pairs)) {
            std::fprintf(stderr, "cannot read %s/%s.txt\n", dir.c_str(), g.file);
            return 1;
        }
        auto& graph = *input.addGraph(g.id, g.rows, g.cols);
        for (const auto& p : pairs) graph.setEdge(p.first, p.second, 1);
    }
    // A fresh copy of the imported graphs before every call (untimed).
    std::unique_ptr<velk::DerivedDataNetwork> net(new velk::DerivedDataNetwork(input));
    double seconds = 0;
    ytb::DeriveNetData derive;
    const auto ids = derive.getDerivedGraphIds();
    const bool ok = timeBest(
        [&] {
            for (const kvr::GraphID& id : ids) derive.createOrReplaceDerivedGraph(*net, id);
            return true;
        },
        [&] { net.reset(new velk::DerivedDataNetwork(input)); }, seconds);
    if (!ok) return 1;
    std::FILE* out = std::fopen(output, "w");
    if (!out) return 1;
    std::fprintf(out, "%.9f\n", seconds);
    for (const kvr::GraphID& id : ids) {
        const auto position = net->getGraph(id, false);
        if (position == net->graphs.end()) {
            std::fprintf(stderr, "derived graph %s missing\n", id.id.c_str());
            std::fclose(out);
            return 1;
        }
        const auto& graph = *position;
        long long links = 0, sum = 0, hash = 0;
        for (int r = 0; r < graph.rows(); ++r) {
            const auto& row = graph.edges.row(r);
            for (std::size_t k = 0; k < row.size(); ++k) {
                const auto value = static_cast<long long>(row.value(k));
                ++links;
                sum += value;
                hash += value * ((static_cast<long long>(r) * 7919 + row.index(k)) % 1000003);
            }
        }
        std::fprintf(out, "%d %d %lld %lld %lld\n", graph.rows(), graph.cols(), links, sum, hash);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

int closure(const char* edges, int nodes, const char* output)
{
    std::vector<std::pair<int, int> > pairs;
    if (!readPairs(edges, pairs)) {
        std::fprintf(stderr, "cannot read %s\n", edges);
        return 1;
    }
    const kvr::NodeSetID agents(kvr::NodeSetType("agent"), "agent");
    Net network;
    CNodeSet set(agents, nodes);
    for (int i = 0; i < nodes; ++i) set.setNodeId(i, "v" + std::to_string(i));
    network.addNodeSet(set);
    auto graph = network.addGraph(kvr::GraphID(agents, agents, "g"), nodes, nodes);
    graph->matrixProperties.diagonal = false;
    for (const auto& p : pairs) graph->setEdge(p.first, p.second, 1);
    CReportMissingLinks::Graph result;
    double seconds = 0;
    const bool ok = timeBest(
        [&] {
            CReportMissingLinks::heidarianBalancePrediction(*graph, result);
            return true;
        },
        [&] { result = CReportMissingLinks::Graph(); }, seconds);
    if (!ok) return 1;
    long long links = 0, hash = 0;
    for (int r = 0; r < result.rows(); ++r) {
        const auto& row = result.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (row.value(k) == 0) continue;
            ++links;
            hash += static_cast<long long>(r) * nodes + row.index(k);
        }
    }
    std::FILE* out = std::fopen(output, "w");
    if (!out) return 1;
    std::fprintf(out, "%.9f\n%lld\n%lld\n", seconds, links, hash);
    return std::fclose(out) == 0 ? 0 : 1;
}

// Text attributes with all their digits, as the report reads them from a file.
void addCoordinates(CNodeSet& locations, int i, const std::string& latitude, const std::string& longitude)
{
    locations.addNodeAttribute(i, CAttribute("latitude", AttributeType::TEXT, true, CData(latitude)));
    locations.addNodeAttribute(i, CAttribute("longitude", AttributeType::TEXT, true, CData(longitude)));
}

const char* const kGeoReport =
    "<report id='geospatialAssessment' filename='%s'><formats><format>text</format></formats>"
    "<parameters><locationNodeset type='location' id='location'/><graphs><graph id='at'/></graphs>"
    "<groupLocations distance='25'/></parameters></report>";

std::string reportXml(const char* format, const std::string& file)
{
    std::vector<char> text(std::strlen(format) + file.size() + 1);
    std::snprintf(text.data(), text.size(), format, file.c_str());
    return text.data();
}

int geodist(const char* placesFile, const char* output, const char* matrixFile)
{
    std::ifstream in(placesFile);
    std::vector<std::pair<std::string, std::string> > places;
    std::string lat, lon;
    while (in >> lat >> lon) places.emplace_back(lat, lon);
    if (places.empty()) {
        std::fprintf(stderr, "no places in %s\n", placesFile);
        return 1;
    }
    const int n = static_cast<int>(places.size());
    CNodeSet locations(kvr::NodeSetID(kvr::NodeSetType("location"), "location"), n);
    for (int i = 0; i < n; ++i) {
        locations.setNodeId(i, "p" + std::to_string(i));
        addCoordinates(locations, i, places[static_cast<std::size_t>(i)].first,
                       places[static_cast<std::size_t>(i)].second);
    }
    BenchReportScript files(reportXml(kGeoReport, std::string(output) + "_report"));
    CReportGeospatialAssessment report(files.catalogue, files.script);
    report.setReportId("geospatialAssessment");
    double seconds = 0;
    const bool ok = timeBest([&] { return report.computeDistanceNetwork(locations) || failed("geodist"); },
                             seconds);
    if (!ok) return 1;
    const auto& d = report.locationDistances;
    if (d.rows() != n || d.cols() != n) {
        std::fprintf(stderr, "distance matrix %d x %d, not %d x %d\n", d.rows(), d.cols(), n, n);
        return 1;
    }
    std::vector<float> row(static_cast<std::size_t>(n));
    std::FILE* matrix = std::fopen(matrixFile, "wb");
    if (!matrix) return 1;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) row[static_cast<std::size_t>(c)] = d(r, c);
        std::fwrite(row.data(), sizeof(float), row.size(), matrix);
    }
    if (std::fclose(matrix) != 0) return 1;
    std::FILE* out = std::fopen(output, "w");
    if (!out) return 1;
    std::fprintf(out, "%.9f\n", seconds);
    return std::fclose(out) == 0 ? 0 : 1;
}

// Keeps the beliefs after the last iteration of a run.
class LastBeliefs : public belief_propagation::algorithms::EventListener<belief_propagation::SparseNetwork> {
public:
    void iterationResult(const belief_propagation::algorithms::BeliefNode&, const std::vector<float>&,
                         const belief_propagation::SparseNetwork::Graph&, const std::vector<float>& after) override
    {
        beliefs = after;
    }
    std::vector<float> beliefs;
};

int friedkin(const char* edges, int agents, const char* beliefsFile, const char* output)
{
    using belief_propagation::SparseNetwork;
    std::vector<std::pair<int, int> > pairs, held;
    std::vector<double> weights, values;
    std::ifstream beliefs(beliefsFile);
    int agent = 0;
    double value = 0;
    while (beliefs >> agent >> value) {
        held.emplace_back(agent, 0);
        values.push_back(value);
    }
    if (!readPairs(edges, pairs, &weights) || held.empty()) {
        std::fprintf(stderr, "cannot read %s or %s\n", edges, beliefsFile);
        return 1;
    }
    const kvr::NodeSetID agentsId(kvr::Agent, "agent");
    const kvr::NodeSetID beliefsId(kvr::Belief, "belief");
    SparseNetwork network;
    network.addNodeSet(CNodeSet(agentsId, agents));
    CNodeSet beliefSet(beliefsId, 1);
    beliefSet.setNodeId(0, "b0");
    network.addNodeSet(beliefSet);
    auto talk = network.addGraph(kvr::GraphID(agentsId, agentsId, "talk"), agents, agents);
    for (std::size_t k = 0; k < pairs.size(); ++k)
        talk->setEdge(pairs[k].first, pairs[k].second, static_cast<float>(weights[k]));
    auto holds = network.addGraph(kvr::GraphID(agentsId, beliefsId, "holds"), agents, 1);
    for (std::size_t k = 0; k < held.size(); ++k) holds->setEdge(held[k].first, 0, static_cast<float>(values[k]));
    belief_propagation::algorithms::Friedkin<SparseNetwork> engine;
    engine.interactionNodesets = {agentsId};
    engine.alphaScalar = 0.7;
    engine.maxIterations = 100;
    engine.tolerance = 0;  // all 100 iterations
    // The values come from the first call (the warm-up, or the only one);
    // the timed calls run without the listener.
    LastBeliefs last;
    engine.listeners = {&last};
    const auto call = [&] {
        engine.run(network, belief_propagation::algorithms::BeliefNode(beliefsId, "b0"));
        return true;
    };
    double seconds = 0;
    if (!timeBest(call, [&] { engine.listeners.clear(); }, seconds)) return 1;
    if (last.beliefs.empty()) {
        engine.listeners = {&last};
        call();
    }
    std::FILE* out = std::fopen(output, "w");
    if (!out) return 1;
    std::fprintf(out, "%.9f\n", seconds);
    for (float v : last.beliefs) std::fprintf(out, "%.9g\n", static_cast<double>(v));
    return std::fclose(out) == 0 ? 0 : 1;
}

const char* const kSpatialReport =
    "<report id='spatialPatterns' filename='%s'><formats><format>text</format></formats>"
    "<parameters><locationNodeset type='location' id='location'/><targetNodeset type='agent' id='agent'/>"
    "<agentLocationGraph id='at'/><targetAttribute id='x0'/><targetAttribute id='x1'/><targetAttribute id='x2'/>"
    "</parameters></report>";

int spatial(const char* dataFile, const char* output)
{
    // "places", a "latitude longitude" line per place, "agents", per agent
    // its place count, its places and its three values.
    std::ifstream in(dataFile);
    std::string word;
    std::vector<std::pair<std::string, std::string> > places;
    std::vector<std::vector<int> > placesOf;
    std::vector<std::vector<float> > values(3);
    in >> word;
    std::string lat, lon;
    while (in >> lat && lat != "agents" && in >> lon) places.emplace_back(lat, lon);
    int count = 0;
    while (in >> count) {
        std::vector<int> mine(static_cast<std::size_t>(count));
        for (int& p : mine) in >> p;
        placesOf.push_back(mine);
        for (auto& column : values) {
            double v = 0;
            in >> v;
            column.push_back(static_cast<float>(v));
        }
    }
    if (places.empty() || placesOf.empty()) {
        std::fprintf(stderr, "cannot read %s\n", dataFile);
        return 1;
    }
    const kvr::NodeSetID placesId(kvr::NodeSetType("location"), "location");
    const kvr::NodeSetID peopleId(kvr::NodeSetType("agent"), "agent");
    const int n = static_cast<int>(placesOf.size()), m = static_cast<int>(places.size());
    Net network;
    network.id = "spatial";
    CNodeSet locations(placesId, m);
    for (int i = 0; i < m; ++i) {
        locations.setNodeId(i, "p" + std::to_string(i));
        addCoordinates(locations, i, places[static_cast<std::size_t>(i)].first,
                       places[static_cast<std::size_t>(i)].second);
    }
    network.addNodeSet(locations);
    CNodeSet persons(peopleId, n);
    for (int i = 0; i < n; ++i) persons.setNodeId(i, "a" + std::to_string(i));
    persons.addAttributeVector<float>("x0", values[0]);
    persons.addAttributeVector<float>("x1", values[1]);
    persons.addAttributeVector<float>("x2", values[2]);
    network.addNodeSet(persons);
    auto at = network.addGraph(kvr::GraphID(peopleId, placesId, "at"), n, m);
    for (int i = 0; i < n; ++i)
        for (int p : placesOf[static_cast<std::size_t>(i)]) at->setEdge(i, p, 1);
    BenchReportScript files(reportXml(kSpatialReport, std::string(output) + "_report"));
    std::unique_ptr<CReportSpatialPatterns> report;
    double seconds = 0;
    const bool ok = timeBest(
        [&] {
            CNetCache cache(files.catalogue, network);
            report.reset(new CReportSpatialPatterns(files.catalogue, files.script));
            report->setReportId("spatialPatterns");
            report->streamManager = &files.manager;
            report->open();
            report->append(cache);
            report->close();
            return true;
        },
        [&] { files.manager.clear(); }, seconds);
    if (!ok) return 1;
    std::FILE* out = std::fopen(output, "w");
    if (!out) return 1;
    std::fprintf(out, "%.9f\n%.9g\n%.9g\n", seconds, static_cast<double>(report->moranI),
                 static_cast<double>(report->gearyC));
    for (float v : report->variogram) std::fprintf(out, "%.9g\n", static_cast<double>(v));
    for (float v : report->localMoran) std::fprintf(out, "%.9g\n", static_cast<double>(v));
    return std::fclose(out) == 0 ? 0 : 1;
}

int distfit(int count, const char* output)
{
    std::vector<float> values = gammaBenchValues(count);
    std::ostringstream logText;
    velk::utils::OutStream log(logText);
    CMeasureScript catalogue;
    CVelkScript script(log);
    CReportStatisticalDistribution report(catalogue, script);
    CReportStatisticalDistribution::DistFitRet fit;
    double seconds = 0;
    const bool ok = timeBest(
        [&] {
            report.DoDistFit(values, fit);
            return true;
        },
        [&] {
            CRandomInit::RandomReseed(1);
            fit = CReportStatisticalDistribution::DistFitRet();
        },
        seconds);
    if (!ok) return 1;
    std::FILE* out = std::fopen(output, "w");
    if (!out) return 1;
    std::fprintf(out, "%.9f\n", seconds);
    for (const auto& method : fit.parameters) {
        for (const auto& distribution : method)
            for (double p : distribution) std::fprintf(out, "%.17g ", p);
        std::fprintf(out, "\n");
    }
    for (const auto& method : fit.statistic) {
        for (double d : method) std::fprintf(out, "%.17g ", d);
        std::fprintf(out, "\n");
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

int georeport(int agents, int placeCount, const char* output)
{
    // As bench_geospatial's whole report.
    Net network;
    addGeoBenchInput(network, agents, placeCount);
    BenchReportScript files(reportXml(kGeoReport, std::string(output) + "_report"));
    double seconds = 0, links = 0;
    const bool ok = timeBest(
        [&] {
            CNetCache cache(files.catalogue, network);
            CReportGeospatialAssessment report(files.catalogue, files.script);
            report.setReportId("geospatialAssessment");
            report.streamManager = &files.manager;
            report.open();
            report.append(cache);
            report.close();
            for (const auto& graph : report.geospatialNetwork.graphs)
                if (graph.id.id == "agent distances") links = static_cast<double>(graph.edges.nonZeros());
            return true;
        },
        [&] { files.manager.clear(); }, seconds);
    if (!ok) return 1;
    std::FILE* out = std::fopen(output, "w");
    if (!out) return 1;
    std::fprintf(out, "%.9f\n%.0f\n%ld\n", seconds, links, peakKiB());
    return std::fclose(out) == 0 ? 0 : 1;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: peers_runner [--runs R] load <network.xml>\n"
                 "       peers_runner [--runs R] <measure> <edges.txt> <nodes> <threads> <values.out>\n"
                 "       peers_runner [--runs R] [--min-increase X] [--random-order] <clustering> <edges.txt> <nodes>"
                 " <values.out>\n"
                 "       peers_runner [--runs R] cliques <edges.txt> <nodes> <values.out>\n"
                 "       peers_runner [--runs R] youtube <dir> <values.out>\n"
                 "       peers_runner [--runs R] closure <edges.txt> <nodes> <values.out>\n"
                 "       peers_runner [--runs R] geodist <places.txt> <values.out> <distances.f32>\n"
                 "       peers_runner [--runs R] friedkin <edges.txt> <agents> <beliefs.txt> <values.out>\n"
                 "       peers_runner [--runs R] spatial <data.txt> <values.out>\n"
                 "       peers_runner [--runs R] distfit <values> <values.out>\n"
                 "       peers_runner [--runs R] georeport <agents> <places> <values.out>\n");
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
    const std::string mode = count > 0 ? args[0] : "";
    if (count == 2 && mode == "load") return load(args[1]);
    if (count == 3 && mode == "youtube") return youtube(args[1], args[2]);
    if (count == 4 && mode == "closure") return closure(args[1], std::atoi(args[2]), args[3]);
    if (count == 4 && mode == "geodist") return geodist(args[1], args[2], args[3]);
    if (count == 5 && mode == "friedkin") return friedkin(args[1], std::atoi(args[2]), args[3], args[4]);
    if (count == 3 && mode == "spatial") return spatial(args[1], args[2]);
    if (count == 3 && mode == "distfit") return distfit(std::atoi(args[1]), args[2]);
    if (count == 4 && mode == "georeport") return georeport(std::atoi(args[1]), std::atoi(args[2]), args[3]);
    if (count == 4 && std::strcmp(args[0], "cliques") == 0) return cliques(args[1], std::atoi(args[2]), args[3]);
    if (count == 4) return cluster(args[0], args[1], std::atoi(args[2]), args[3]);
    if (count == 5) return measure(args[0], args[1], std::atoi(args[2]), std::atoi(args[3]), args[4]);
    return usage();
}
