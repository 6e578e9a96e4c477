/*
 * Builds the list of inputs for cognitive demand measures by choosing one node set per node type
 * and then one graph per available relation between the chosen sets. NodesetPattern holds the
 * current choice and turns a pair of node types into a graph query for the matcher.
 * getCognitiveDemandMeasureInputs drives it: it gathers candidate node sets from the matcher's
 * network, walks through their combinations, and emits one input for each combination of matching
 * graphs. The matcher is a template parameter, so the same enumeration serves both matcher types
 * instantiated at the end.
 */
#include "velk/completion/cognitive_demand.h"

#include <utility>

#include "kelvra/index_maps.h"

namespace cognitive_demand {

using measure_key_completer::GetMatching;
using measure_key_completer::GetOrCreateMatchingTranspose;
using measure_key_completer::Inputs;

template <class M>
void NodesetPattern<M>::set(const kvr::NodeSetType& type, const kvr::NodeSetID& id)
{
    // A second call for the same type replaces the earlier id, so the pattern holds at most one
    // node set per type.
    nodesets.insert_or_assign(type, id);
}

template <class M>
bool NodesetPattern<M>::get(const kvr::NodeSetType& type, kvr::NodeSetID& id) const
{
    // On a miss, id keeps the caller's value, so only the return value tells whether it was
    // filled.
    const auto found = nodesets.find(type);
    if (found == nodesets.end()) return false;
    id = found->second;
    return true;
}

template <class M>
bool NodesetPattern<M>::getGraphType(const kvr::NodeSetType& sourceType, const kvr::NodeSetType& targetType,
                                     kvr::GraphType& type) const
{
    const auto source = nodesets.find(sourceType);
    const auto target = nodesets.find(targetType);
    if (source == nodesets.end() || target == nodesets.end()) return false;
    // The graph type is built from the stored node set ids, not the bare types, so a later match
    // is tied to the sets chosen in this pattern.
    type = kvr::GraphType(source->second, target->second);
    return true;
}

template <class M>
bool NodesetPattern<M>::getMatchingGraphs(M& matcher, const kvr::NodeSetType& sourceType,
                                          const kvr::NodeSetType& targetType,
                                          std::vector<kvr::GraphID>& ids) const
{
    // Clearing before the type lookup means a failed lookup leaves an empty list. Callers that
    // reuse one vector across patterns rely on this.
    ids.clear();
    // Placeholder value; getGraphType overwrites it whenever it returns true.
    kvr::GraphType type{kvr::NodeSetType(), kvr::NodeSetType()};
    if (!getGraphType(sourceType, targetType, type)) return false;
    return matcher.getMatchingGraphs(kvr::GraphID(type, kvr::string_lowercase()), ids) > 0 && !ids.empty();
}

template <class M>
void getCognitiveDemandMeasureInputs(M& matcher, const MeasureKey& key, Inputs& inputs)
{
    inputs.clear();
    const measure_key_completer::Network& network = matcher.net();

    // A request naming an agent-sourced graph restricts the agent choice to
    // that graph's source node set.
    kvr::NodeSetID agentPattern(kvr::Agent, kvr::string_lowercase());
    if (!key.input.graphs.empty()) {
        // Only the first graph in the container is examined. If its source is not an agent set,
        // the general agent pattern stays in force.
        const kvr::NodeSetID& source = key.input.graphs.begin()->type.source;
        if (source.type == kvr::Agent) agentPattern = source;
    }

    // Candidates per type, in the order agent, knowledge, resource, task;
    // a type without candidates takes no part in the choice.
    struct Candidates {
        kvr::NodeSetType type;
        std::vector<kvr::NodeSetID> ids;
    };
    std::vector<Candidates> candidates;
    const kvr::NodeSetID patterns[] = {agentPattern, kvr::NodeSetID(kvr::Knowledge, kvr::string_lowercase()),
                                       kvr::NodeSetID(kvr::Resource, kvr::string_lowercase()),
                                       kvr::NodeSetID(kvr::Task, kvr::string_lowercase())};
    // Must stay parallel to patterns, since the loop below pairs the two by index.
    const kvr::NodeSetType types[] = {kvr::Agent, kvr::Knowledge, kvr::Resource, kvr::Task};
    for (std::size_t i = 0; i < 4; ++i) {
        Candidates entry{types[i], {}};
        if (measure_key_completer::getMatchingNodesetIds(network, patterns[i], entry.ids) > 0)
            candidates.push_back(std::move(entry));
    }

    std::vector<int> sizes;
    // Sizes follow the order of candidates, so position i in a choice refers to candidates[i], not
    // to a fixed type. If only agent and task sets match, position 1 is the task; a choice {1, 0}
    // then picks the second agent set and the first task set.
    for (const Candidates& entry : candidates) sizes.push_back(static_cast<int>(entry.ids.size()));
    std::vector<std::vector<int>> choices;
    velk::utils::computeIndexCombinations(sizes, choices);

    std::vector<kvr::GraphID> agentTask, agentResource, agentKnowledge, ids;
    std::vector<std::vector<kvr::GraphID>> lists;
    std::vector<std::vector<int>> combinations;
    for (const std::vector<int>& choice : choices) {
        NodesetPattern<M> pattern;
        for (std::size_t i = 0; i < choice.size(); ++i)
            pattern.set(candidates[i].type, candidates[i].ids[static_cast<std::size_t>(choice[i])]);

        lists.clear();
        // An agent-to-agent graph is mandatory: without one this choice yields no input. The other
        // relations are optional and simply add no list.
        if (!pattern.getMatchingGraphs(matcher, kvr::Agent, kvr::Agent, ids)) continue;
        // The list is copied, which lets ids be reused for the knowledge and resource queries
        // below.
        lists.push_back(ids);
        // The three named vectors outlive the iteration, but each call clears its own, so the
        // emptiness tests below see only the current choice.
        if (pattern.getMatchingGraphs(matcher, kvr::Agent, kvr::Task, agentTask)) lists.push_back(agentTask);
        if (pattern.getMatchingGraphs(matcher, kvr::Agent, kvr::Resource, agentResource))
            lists.push_back(agentResource);
        if (pattern.getMatchingGraphs(matcher, kvr::Agent, kvr::Knowledge, agentKnowledge))
            lists.push_back(agentKnowledge);
        // Knowledge and resource reach tasks only through agents who hold them.
        if (!agentKnowledge.empty() && !agentTask.empty() &&
            pattern.getMatchingGraphs(matcher, kvr::Knowledge, kvr::Task, ids))
            lists.push_back(ids);
        if (!agentResource.empty() && !agentTask.empty() &&
            pattern.getMatchingGraphs(matcher, kvr::Resource, kvr::Task, ids))
            lists.push_back(ids);

        sizes.clear();
        for (const auto& list : lists) sizes.push_back(static_cast<int>(list.size()));
        velk::utils::computeIndexCombinations(sizes, combinations);
        // Each combination holds one index per list. With one agent-to-agent graph and two
        // agent-to-task graphs, {0, 1} inserts lists[0][0] and lists[1][1].
        for (const std::vector<int>& combination : combinations) {
            velk::Measure::Input input;
            // Every input carries the request's parameters unchanged; only the graphs differ.
            input.parameters = key.input.parameters;
            for (std::size_t i = 0; i < combination.size(); ++i)
                input.graphs.insert(lists[i][static_cast<std::size_t>(combination[i])]);
            inputs.push_back(std::move(input));
        }
    }
}

// The template bodies live in this source file, so other translation units can link only against
// the matcher types instantiated here. A new matcher type needs its own pair of instantiations.
template class NodesetPattern<GetMatching>;
template class NodesetPattern<GetOrCreateMatchingTranspose>;
template void getCognitiveDemandMeasureInputs<GetMatching>(GetMatching&, const MeasureKey&, Inputs&);
template void getCognitiveDemandMeasureInputs<GetOrCreateMatchingTranspose>(GetOrCreateMatchingTranspose&,
                                                                            const MeasureKey&, Inputs&);

}  // namespace cognitive_demand
