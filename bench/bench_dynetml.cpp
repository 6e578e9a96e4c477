// Saves and loads a generated DyNetML file of 100,000 nodes (one node set)
// and 1,000,000 links (one directed graph, about half of the links with
// value 1 and so without a "value" attribute), and times
// `xmllint --stream --noout` on the same file as the yardstick for loading.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "kelvra/dynetml/dynetml_sax_reader.h"
#include "kelvra/dynetml/dynetml_writer.h"
#include "kelvra/model/network.h"

namespace {

using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

constexpr int NODES = 100000;
constexpr int LINKS = 1000000;

const std::string& benchFile()
{
    static const std::string name = "/tmp/velk_bench_dynetml.xml";
    return name;
}

// Generates the network once and, as a side effect, writes it to benchFile(). The load and xmllint
// cases depend on that file, so they call this function first even though they ignore its result.
const Net& generatedNetwork()
{
    static const Net net = [] {
        Net n;
        n.id = "bench";
        const kvr::NodeSetID agents(kvr::Agent, "agent");
        CNodeSet nodes(agents, 0);
        for (int i = 0; i < NODES; ++i) nodes.append(kvr::string_lowercase("node" + std::to_string(i)));
        n.addNodeSet(nodes);
        auto graph = n.addGraph(kvr::GraphID(agents, agents, "links"), NODES, NODES);
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> node(0, NODES - 1);
        std::uniform_int_distribution<int> weight(1, 16);
        int added = 0;
        while (added < LINKS) {
            const int row = node(random);
            const int column = node(random);
            // A cell that already holds a link is drawn again, so added counts distinct links and
            // the rates based on LINKS hold. Self-links are allowed.
            if (graph->findIndexOfAlter(row, column) >= 0) continue;
            const int w = weight(random);
            // Draws 1 to 8 give the value 1, and draws 9 to 16 give 2.25 to 4 in steps of a
            // quarter, which float holds exactly. A draw of 9 becomes 2.25.
            graph->setEdge(row, column, w <= 8 ? 1.0f : static_cast<float>(w) * 0.25f);
            ++added;
        }
        CDynetmlWriterT<Net>().write(n, benchFile());
        return n;
    }();
    return net;
}

// Saves to a file of its own, so the input of the load and xmllint cases stays untouched. Each
// iteration overwrites it, and it is removed at the end.
void BM_DynetmlSave(benchmark::State& state)
{
    const Net& net = generatedNetwork();
    const std::string file = benchFile() + ".saved";
    for (auto _ : state) CDynetmlWriterT<Net>().write(net, file);
    // kIsRate divides the total by the measured time: three iterations give 3,000,000 links over
    // the seconds they took together.
    state.counters["links/s"] =
        benchmark::Counter(static_cast<double>(LINKS) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::remove(file.c_str());
}

void BM_DynetmlLoad(benchmark::State& state)
{
    generatedNetwork();
    for (auto _ : state) {
        // Network and reader are new in each iteration, so nothing carries over from the previous
        // load. Both are destroyed at the end of the loop body, so freeing them is timed as well.
        // The reader must be bound to the network before it parses.
        Net net;
        CDynetmlSaxReaderT<Net> reader;
        reader.initialize(net.loadOptions, net);
        reader.parse(benchFile());
        benchmark::DoNotOptimize(net.graphs.size());
    }
    state.counters["links/s"] =
        benchmark::Counter(static_cast<double>(LINKS) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The work happens in a child process, whose CPU time the benchmark does not see, so wall time is
// taken by hand. It includes starting the shell and xmllint.
void BM_XmllintStream(benchmark::State& state)
{
    generatedNetwork();
    const std::string command = "xmllint --stream --noout " + benchFile();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A missing program and a failed parse both give a non-zero status. After SkipWithError
        // the loop has to be left explicitly.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("xmllint failed or is not installed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

}  // namespace

BENCHMARK(BM_DynetmlSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DynetmlLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
// UseManualTime makes the report use the values passed to SetIterationTime.
BENCHMARK(BM_XmllintStream)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
