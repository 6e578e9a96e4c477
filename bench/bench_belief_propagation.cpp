// Friedkin belief propagation: the basic model on a random sparse network
// of 10^5 agents and 10^6 weighted links, 100 iterations (the tolerance set
// to 0 so that no run stops early), and the extended model on 2,000 agents
// and 20 beliefs with the belief terms on. bench_belief_propagation_scipy.py
// times the same basic iteration with SciPy's sparse product.

#include <benchmark/benchmark.h>

#include <random>

#include "velk/belief_propagation/friedkin.h"

namespace {

using belief_propagation::DenseNetwork;
using belief_propagation::SparseNetwork;
using belief_propagation::algorithms::BeliefNode;

const kvr::NodeSetID bbpAgents(kvr::Agent, "agent");
const kvr::NodeSetID bbpBeliefs(kvr::Belief, "belief");

template <class Net>
Net bbpNetwork(int agents, int links, int beliefs)
{
    Net network;
    network.addNodeSet(CNodeSet(bbpAgents, agents));
    CNodeSet beliefSet(bbpBeliefs, beliefs);
    for (int b = 0; b < beliefs; ++b) beliefSet.setNodeId(b, "b" + std::to_string(b));
    network.addNodeSet(beliefSet);
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> place(0, agents - 1);
    std::uniform_real_distribution<float> weight(-1.0f, 1.0f);
    auto talk = network.addGraph(kvr::GraphID(bbpAgents, bbpAgents, "talk"), agents, agents);
    for (int k = 0; k < links; ++k) talk->setEdge(place(rng), place(rng), weight(rng));
    auto holds = network.addGraph(kvr::GraphID(bbpAgents, bbpBeliefs, "holds"), agents, beliefs);
    for (int a = 0; a < agents; ++a)
        for (int b = 0; b < beliefs; ++b)
            if (rng() % 4 == 0) holds->setEdge(a, b, weight(rng));
    return network;
}

void BasicModel100Iterations(benchmark::State& state)
{
    static const SparseNetwork network = bbpNetwork<SparseNetwork>(100000, 1000000, 1);
    belief_propagation::algorithms::Friedkin<SparseNetwork> engine;
    engine.interactionNodesets = {bbpAgents};
    engine.alphaScalar = 0.7;
    engine.maxIterations = 100;
    engine.tolerance = 0;
    for (auto _ : state) engine.run(network, BeliefNode(bbpBeliefs, "b0"));
}
BENCHMARK(BasicModel100Iterations)->Unit(benchmark::kMillisecond)->Iterations(3);

void ExtendedModel10Iterations(benchmark::State& state)
{
    static const DenseNetwork network = bbpNetwork<DenseNetwork>(2000, 20000, 20);
    belief_propagation::algorithms::FriedkinExtended<DenseNetwork> engine;
    engine.interactionNodesets = {bbpAgents};
    engine.alphaScalar = 0.7;
    engine.maxIterations = 10;
    engine.tolerance = 0;
    for (auto _ : state) engine.run(network, bbpBeliefs);
}
BENCHMARK(ExtendedModel10Iterations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
