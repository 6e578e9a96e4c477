/*
 * Sets up one random generator for each script variable whose graph exists in the network, and
 * passes on the density and row constraint that the script's parser stored. Call
 * setRandomizeGraphs again whenever the list of variables changes, since it rebuilds the
 * generators from the list it is given.
 */
#include "velk/optimizer/random_network.h"

#include "kelvra/generators/random_graph.h"

CRandomNetwork::CRandomNetwork(const COptimizerNetwork& network_) : CRandomizeNetworkT<COptimizerNetwork>(network_)
{
}

CRandomNetwork::~CRandomNetwork() = default;

void CRandomNetwork::setRandomizeGraphs(
    const std::vector<COptimizerScript::InputParameters::VariableGraph>& variables)
{
    deleteRandomGenerators();
    for (const auto& variable : variables) {
        auto graph = network.getGraph(variable.graphId, false);
        // A variable naming a graph that the network lacks is skipped without an error.
        if (graph == network.graphs.end()) continue;
        addRandomGenerator(graph->id);
        // A subclass may serve the graph with another generator, which has
        // none of these settings.
        auto* uniform = dynamic_cast<CUniformGraphT<Graph>*>(randomGenerators.at(graph->id));
        if (uniform == nullptr) continue;
        if (variable.hasDensity)
            uniform->density = variable.density;
        else
            uniform->randomDensity = true;
        if (variable.constrained) uniform->oneEdgePerRow = true;
    }
}

CRandomNetwork::Generator* CRandomNetwork::allocateRandomGenerator(const Graph& graph) const
{
    // The generator comes from plain new and is not kept here, so ownership passes to the caller.
    auto* generator = new CUniformGraphT<Graph>();
    generator->sourceNodeSet = graph.id.type.source;
    generator->targetNodeSet = graph.id.type.target;
    return generator;
}
