#pragma once
// Key completion of the cognitive-demand measure ("cognitiveDemand"): for one
// choice of agent, knowledge, resource and task node sets, every combination
// of the graphs that link them (agent-agent, agent-task, agent-resource,
// agent-knowledge, knowledge-task, resource-task).

#include <map>
#include <vector>

#include "kelvra/identifiers.h"
#include "velk/completion/measure_key_completer.h"

namespace cognitive_demand {

// One chosen node set per node-set type, for one combination.
template <class M>
class NodesetPattern {
public:
    // Records (or replaces) the node set of a type.
    void set(const kvr::NodeSetType& type, const kvr::NodeSetID& id);
    // False when the type has no node set.
    bool get(const kvr::NodeSetType& type, kvr::NodeSetID& id) const;
    // The graph type (chosen source node set, chosen target node set); false
    // when either type has no node set.
    bool getGraphType(const kvr::NodeSetType& sourceType, const kvr::NodeSetType& targetType,
                      kvr::GraphType& type) const;
    // Clears `ids`; the graphs of that type through the matcher. Answers
    // whether any was found (or created).
    bool getMatchingGraphs(M& matcher, const kvr::NodeSetType& sourceType, const kvr::NodeSetType& targetType,
                           std::vector<kvr::GraphID>& ids) const;

private:
    std::map<kvr::NodeSetType, kvr::NodeSetID> nodesets;
};

// Clears `inputs` and fills them with one input per graph combination of
// every node-set choice; each carries the request's parameters.
template <class M>
void getCognitiveDemandMeasureInputs(M& matcher, const MeasureKey& key,
                                     measure_key_completer::Inputs& inputs);

}  // namespace cognitive_demand
