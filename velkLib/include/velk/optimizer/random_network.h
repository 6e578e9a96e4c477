#pragma once
// The optimizer's network randomizer: regenerates only the variable graphs
// of the optimizer script, each by a uniform generator with the variable's
// density (or a density drawn anew for every graph when it gives none) and
// its one-edge-per-row constraint.

#include <vector>

#include "kelvra/model/network.h"
#include "velk/optimizer/optimizer_script.h"
#include "velk/statistics/randomize_network.h"

using COptimizerNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

class CRandomNetwork : public CRandomizeNetworkT<COptimizerNetwork> {
public:
    // Copies the network; nothing is registered.
    explicit CRandomNetwork(const COptimizerNetwork& network);
    ~CRandomNetwork() override;

    // Discards the registered generators and registers one uniform generator
    // per variable graph the copy holds (under the copy's own id), with the
    // variable's settings; variables the copy lacks are skipped. A graph
    // listed twice keeps the later settings.
    void setRandomizeGraphs(const std::vector<COptimizerScript::InputParameters::VariableGraph>& variables);

    // A uniform generator with the graph type's node sets and everything
    // else off or 0.
    Generator* allocateRandomGenerator(const Graph& graph) const override;
};
