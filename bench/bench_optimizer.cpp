// The optimizer's two costly paths:
//  - annealing steps per second on a 200-node network whose objective has
//    two measures (the density's value to maximise, the spread of total
//    degree centrality to minimise): each step copies the current state,
//    toggles 1 % of the variable graph's positions and measures the copy;
//  - the fragmentation key-player search on a 300-node graph with set size
//    5 and 10 random restarts.
// The catalogue is read from the source tree (VELK_SOURCE_DIR).
//
// Run: bench_optimizer

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "kelvra/random_init.h"
#include "velk/measures/measure_script.h"
#include "velk/optimizer/key_player.h"
#include "velk/optimizer/optimizer.h"

namespace {

using Network = COptimizer::Network;
using Graph = Network::Graph;
using Measure = COptimizerScript::Measure;

const CMeasureScript& catalogue()
{
    static const CMeasureScript script = [] {
        CMeasureScript s;
        TiXmlDocument document(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        if (!document.LoadFile()) throw std::runtime_error("cannot read the catalogue");
        s.parse(document, CMeasureScript::ParseMask());
        return s;
    }();
    return script;
}

kvr::NodeSetID agents() { return kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"); }

void randomLinks(Graph& graph, double density, unsigned seed, bool undirected)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const int n = graph.rows();
    for (int r = 0; r < n; ++r)
        for (int c = undirected ? r + 1 : 0; c < n; ++c) {
            if (r == c || unit(rng) >= density) continue;
            graph.setEdge(r, c, 1.0f);
            if (undirected) graph.setEdge(c, r, 1.0f);
        }
}

void BM_AnnealingStep(benchmark::State& state)
{
    const int n = 200;
    const kvr::GraphID id(agents(), agents(), "g");
    COptimizer optimizer(catalogue());
    for (auto& [statistic, objective, measureId] :
         std::vector<std::tuple<Measure::EStatistic, Measure::EObjective, std::string> >{
             {Measure::VALUE, Measure::MAXIMIZE, "density"},
             {Measure::STDDEV, Measure::MINIMIZE, "totalDegreeCentrality"}}) {
        Measure measure;
        measure.id = measureId;
        measure.input.graphs.insert(id);
        measure.terms = {{statistic, objective}};
        optimizer.script.input.objective.insert(measure);
    }
    COptimizerScript::InputParameters::VariableGraph variable;
    variable.graphId = id;
    optimizer.script.input.variables.push_back(variable);

    COptimizer::State current;
    current.optimizer = &optimizer;
    current.network.id = "bench";
    current.network.addNodeSet(agents(), n);
    auto graph = current.network.addGraph(id, n, n);
    graph->matrixProperties.diagonal = false;
    randomLinks(*graph, 0.05, 7, false);
    CRandomInit::RandomReseed(1);

    // Both measures must be computed, or the timing measures nothing.
    current.objective();
    if (current.value.terms.size() != 2) {
        state.SkipWithError("the objective's measures were not computed");
        return;
    }
    COptimizer::State candidate;
    for (auto _ : state) {
        candidate = current;
        candidate.perturb(1);
        benchmark::DoNotOptimize(candidate.objective());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnnealingStep)->Unit(benchmark::kMillisecond);

void BM_FragmentationSearch(benchmark::State& state)
{
    const int n = 300;
    Graph graph(kvr::GraphID(agents(), agents(), "g"), n, n);
    graph.matrixProperties.symmetric = true;
    graph.matrixProperties.diagonal = false;
    graph.matrixProperties.binary = true;
    randomLinks(graph, 0.01, 11, true);
    CRandomInit::RandomReseed(2);
    for (auto _ : state) {
        CKeyPlayer<Graph> keyPlayer;
        keyPlayer.search.setSize = 5;
        keyPlayer.search.iterations = 10;
        std::vector<int> set;
        double score = 0;
        benchmark::DoNotOptimize(keyPlayer.computeNegative(graph, set, score));
    }
}
BENCHMARK(BM_FragmentationSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
