/*
 * Expands a measure key whose input may hold patterns into the list of keys to compute.
 * MeasureKeyCompleter picks a matching policy: GetMatching only reads the cache, while
 * GetOrCreateMatchingTranspose may add transposed graphs to it when a pattern has no match.
 * getCompletedKeys looks the measure up, sends signed-graph and cognitive-demand ids down their
 * own paths, and leaves the rest to getMeasureInputs, which picks a generator by input type. A
 * generator replaces the list of inputs, and the key is then copied once per input.
 */
#include "velk/completion/measure_key_completer.h"

#include <cmath>
#include <map>
#include <utility>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/index_maps.h"
#include "kelvra/model/attribute.h"
#include "velk/completion/cognitive_demand.h"
#include "velk/completion/positive_negative.h"

namespace measure_key_completer {

namespace {

const kvr::string_lowercase& autoCreateTransposeName()
{
    static const kvr::string_lowercase name("auto-create-transpose");
    return name;
}

void addId(std::vector<kvr::GraphID>& out, const kvr::GraphID& id)
{
    out.push_back(id);
}
void addId(kvr::VectorSet<kvr::GraphID>& out, const kvr::GraphID& id)
{
    out.add(id);
}
void addId(std::set<kvr::GraphID>& out, const kvr::GraphID& id)
{
    out.insert(id);
}
void addId(std::vector<kvr::NodeSetID>& out, const kvr::NodeSetID& id)
{
    out.push_back(id);
}

template <class C>
int sizeOf(const C& out)
{
    return static_cast<int>(out.size());
}
int sizeOf(const kvr::VectorSet<kvr::GraphID>& out)
{
    return static_cast<int>(out.items.size());
}

// Every node set of the network that isA the pattern, one input each.
void addNodesetInputs(const Network& network, const kvr::NodeSetID& pattern, Inputs& inputs)
{
    for (const CNodeSet& nodeset : network.nodeSets)
        if (nodeset.id.isA(pattern)) inputs.emplace_back(nodeset.id);
}

}  // namespace

// ---------------------------------------------------------------------------
// Utilities

template <class C>
int getMatchingGraphIds(const Network& network, const kvr::GraphID& pattern, C& out)
{
    out.clear();
    for (const Graph& graph : network.graphs)
        if (graph.id.isA(pattern)) addId(out, graph.id);
    return sizeOf(out);
}

template int getMatchingGraphIds<std::vector<kvr::GraphID>>(const Network&, const kvr::GraphID&,
                                                            std::vector<kvr::GraphID>&);
template int getMatchingGraphIds<kvr::VectorSet<kvr::GraphID>>(const Network&, const kvr::GraphID&,
                                                               kvr::VectorSet<kvr::GraphID>&);
template int getMatchingGraphIds<std::set<kvr::GraphID>>(const Network&, const kvr::GraphID&,
                                                         std::set<kvr::GraphID>&);

template <class C>
int getMatchingNodesetIds(const Network& network, const kvr::NodeSetID& pattern, C& out)
{
    out.clear();
    for (const CNodeSet& nodeset : network.nodeSets)
        if (nodeset.id.isA(pattern)) addId(out, nodeset.id);
    return sizeOf(out);
}

template int getMatchingNodesetIds<std::vector<kvr::NodeSetID>>(const Network&, const kvr::NodeSetID&,
                                                                std::vector<kvr::NodeSetID>&);

// Replaces inputs with one Input per fitting graph, each built with the same parameters. The list
// is cleared first, so the results of several calls cannot be gathered in it. An invalid pattern
// leaves it empty and returns false.
bool addMatchingInputs(const INetCache& cache, const kvr::GraphID& pattern, const Parameters& parameters,
                       Inputs& inputs)
{
    inputs.clear();
    if (!pattern.checkValid(false)) return false;
    // A plain id matches by its text alone: a cache with an index finds its
    // graphs there, so that completing a key per graph stays linear.
    const kvr::GraphIdIndex<Graph>* index = pattern.id.empty() ? nullptr : cache.getGraphIndex();
    // A miss in the index is final: the result is false and no walk over the graphs follows. So
    // the index has to know each graph of the network by the time this runs.
    if (index != nullptr) {
        for (const auto& graph : index->find(pattern.id)) inputs.emplace_back(graph->id, parameters);
        return !inputs.empty();
    }
    // Otherwise one walk over the graphs.
    const Network& network = cache.net();
    for (const Graph& graph : network.graphs)
        if (graph.id.isA(pattern)) inputs.emplace_back(graph.id, parameters);
    return !inputs.empty();
}

// Tells whether the graphs of one input agree on their node sets. One map, empty at the start, is
// handed to the check of both ends of each graph, and the first clash ends the loop. An input
// without graphs passes.
bool isValidGraphInput(const velk::Measure::Input& input)
{
    std::map<kvr::NodeSetType, kvr::NodeSetID> seen;
    for (const kvr::GraphID& graph : input.graphs) {
        if (!kvr::netmeasures::isCompatibleNodeset(seen, graph.type.source)) return false;
        if (!kvr::netmeasures::isCompatibleNodeset(seen, graph.type.target)) return false;
    }
    return true;
}

// The suffix is fixed, so the id text "trust" gives "trust (transposed)" each time;
// createMatchingTransposeGraphs relies on this to find a transpose made by an earlier call.
kvr::GraphID createTransposeGraphId(const kvr::GraphID& id)
{
    return kvr::GraphID(id.type, kvr::string_lowercase(std::string(id.id) + " (transposed)"));
}

// Adds to the cache a transpose of each graph that fits the pattern with its two node sets
// swapped: agent x task is looked up as task x agent. created lists only the graphs added by this
// call, and false means there were none.
bool createMatchingTransposeGraphs(INetCache& cache, const kvr::GraphID& pattern,
                                   std::vector<kvr::GraphID>& created)
{
    created.clear();
    const kvr::GraphID reversed(kvr::GraphType(pattern.type.target, pattern.type.source), pattern.id);
    // The sources are collected before any graph is added, so that a new
    // transpose is never itself taken for a source. Graphs live in a list:
    // the pointers stay valid while graphs are added.
    std::vector<const Graph*> sources;
    for (const Graph& graph : cache.net().graphs)
        if (graph.id.isA(reversed)) sources.push_back(&graph);
    for (const Graph* source : sources) {
        kvr::GraphID transposeId = createTransposeGraphId(source->id);
        // A transpose that is already in the cache is neither rebuilt nor reported in created, so
        // a repeated call adds no duplicate and can return false.
        if (cache.getGraph(transposeId) != cache.endGraphs()) continue;
        auto added = cache.addGraph(transposeId);
        kvr::graphalgs::transpose(*source, *added);
        setAsAutoCreatedTransposeGraph(*added);
        created.push_back(std::move(transposeId));
    }
    return !created.empty();
}

// Existing graphs come first, and transposes are made only when the plain lookup finds none. That
// lookup has already cleared inputs, so the new ids can simply be appended.
bool createMatchingTransposeInputs(INetCache& cache, const kvr::GraphID& pattern,
                                   const Parameters& parameters, Inputs& inputs)
{
    if (addMatchingInputs(cache, pattern, parameters, inputs)) return true;
    // An invalid pattern gives no input; reversing it would match graphs of
    // any type.
    if (!pattern.checkValid(false)) return false;
    std::vector<kvr::GraphID> created;
    if (!createMatchingTransposeGraphs(cache, pattern, created)) return false;
    for (const kvr::GraphID& id : created) inputs.emplace_back(id, parameters);
    return true;
}

template <class G>
void setAsAutoCreatedTransposeGraph(G& graph)
{
    graph.properties.add(autoCreateTransposeName(), CData(1));
}

template <class G>
bool isAutoCreatedTransposeGraph(const G& graph)
{
    const auto& properties = graph.properties;
    for (auto it = properties.begin(autoCreateTransposeName()),
              last = properties.end(autoCreateTransposeName());
         it != last; ++it) {
        const double number = it->data.number;
        // isfinite has to come before the cast, because converting a NaN or an infinity to an
        // integer is undefined behaviour.
        if (std::isfinite(number) && static_cast<long long>(number) == 1) return true;
    }
    return false;
}

template void setAsAutoCreatedTransposeGraph<Graph>(Graph&);
template void setAsAutoCreatedTransposeGraph<IGraph>(IGraph&);
template bool isAutoCreatedTransposeGraph<Graph>(const Graph&);
template bool isAutoCreatedTransposeGraph<IGraph>(const IGraph&);

bool AcceptNoAutoCreatedTransposeGraphFilter::accept(const IGraph& graph) const
{
    return !isAutoCreatedTransposeGraph(graph);
}

// ---------------------------------------------------------------------------
// Matching policies

int GetMatching::getMatchingGraphs(const kvr::GraphID& pattern, std::vector<kvr::GraphID>& ids) const
{
    return getMatchingGraphIds(cache.net(), pattern, ids);
}

bool GetMatching::getMatchingInputs(const kvr::GraphID& pattern, const Parameters& parameters,
                                    Inputs& inputs) const
{
    return addMatchingInputs(cache, pattern, parameters, inputs);
}

// Although const, this can add graphs to the cache, which the policy holds by non-const reference.
// After a creation the return value is 1 however many ids were written, so read it as a yes or no.
int GetOrCreateMatchingTranspose::getMatchingGraphs(const kvr::GraphID& pattern,
                                                    std::vector<kvr::GraphID>& ids) const
{
    const int count = getMatchingGraphIds(cache.net(), pattern, ids);
    if (count > 0) return count;
    return createMatchingTransposeGraphs(cache, pattern, ids) ? 1 : 0;
}

bool GetOrCreateMatchingTranspose::getMatchingInputs(const kvr::GraphID& pattern,
                                                     const Parameters& parameters, Inputs& inputs) const
{
    return createMatchingTransposeInputs(cache, pattern, parameters, inputs);
}

// ---------------------------------------------------------------------------
// Input generators

template <class M>
void getSquareMeasureInputs(M& matcher, const velk::Measure& measure, const MeasureKey& key, Inputs& inputs)
{
    inputs.clear();
    const velk::Measure::Input& request = key.input;
    // Node sets take precedence over graphs in the same key, and only the first pattern of the set
    // is expanded, into one input per node set that fits.
    if (!request.nodesets.empty()) {
        addNodesetInputs(matcher.net(), *request.nodesets.begin(), inputs);
        return;
    }
    if (request.graphs.size() == 1) {
        matcher.getMatchingInputs(*request.graphs.begin(), request.parameters, inputs);
        return;
    }
    // Where a single pattern gives one input per match, several patterns are gathered into one
    // input made of the first match of each. A pattern without a match is left out.
    if (request.graphs.size() > 1) {
        velk::Measure::Input input;
        std::vector<kvr::GraphID> ids;
        for (const kvr::GraphID& pattern : request.graphs)
            if (matcher.getMatchingGraphs(pattern, ids) > 0 && !ids.empty()) input.graphs.insert(ids.front());
        if (!input.graphs.empty()) inputs.push_back(std::move(input));
        return;
    }
    // With neither graphs nor node sets requested, the graphs of the network become the inputs. A
    // square measure skips an agent x task graph here, while a rectangle measure takes it.
    const bool unimodalOnly = measure.inputType == velk::Measure::square;
    for (const Graph& graph : matcher.net().graphs)
        if (!unimodalOnly || graph.unimodal()) inputs.emplace_back(graph.id, request.parameters);
}

// Serves measures that declare exactly one node set; for others the list stays empty. Patterns in
// the key replace the measure's own pattern instead of narrowing it.
template <class M>
void getNodesetMeasureInputs(M& matcher, const velk::Measure& measure, const MeasureKey& key, Inputs& inputs)
{
    inputs.clear();
    if (measure.input.nodesets.size() != 1) return;
    const std::set<kvr::NodeSetID>& patterns =
        key.input.nodesets.empty() ? measure.input.nodesets : key.input.nodesets;
    for (const kvr::NodeSetID& pattern : patterns) addNodesetInputs(matcher.net(), pattern, inputs);
}

// Takes one pattern: the key's own or, if the key has no graph, the first one the measure
// declares. A key with two or more graphs gets no input.
template <class M>
void getSingleCellMeasureInputs(M& matcher, const velk::Measure& measure, const MeasureKey& key,
                                Inputs& inputs)
{
    inputs.clear();
    const kvr::GraphID* pattern = nullptr;
    if (key.input.graphs.size() == 1)
        pattern = &*key.input.graphs.begin();
    else if (key.input.graphs.empty() && !measure.input.graphs.empty())
        pattern = &*measure.input.graphs.begin();
    if (pattern == nullptr) return;
    matcher.getMatchingInputs(*pattern, key.input.parameters, inputs);
}

template <class M>
void getMultiCellMeasureInputs(M& matcher, const velk::Measure& measure, const MeasureKey& key,
                               Inputs& inputs)
{
    inputs.clear();
    const std::set<kvr::GraphID>& patterns =
        key.input.graphs.empty() ? measure.input.graphs : key.input.graphs;
    std::vector<std::vector<kvr::GraphID>> lists;
    std::vector<kvr::GraphID> ids;
    // A pattern without matches adds no list, so the number of lists is the number of patterns
    // that were met, which the checks below depend on.
    for (const kvr::GraphID& pattern : patterns)
        if (matcher.getMatchingGraphs(pattern, ids) > 0 && !ids.empty()) lists.push_back(ids);

    // With a requirement of 1, a single met pattern is enough. Otherwise there must be at least as
    // many lists as the measure declares graphs: with three declared and two met, no input is
    // made.
    if (measure.input.matrixRequirements == 1) {
        if (lists.empty()) return;
    } else if (lists.size() < measure.input.graphs.size()) {
        return;
    }

    std::vector<int> sizes;
    sizes.reserve(lists.size());
    for (const auto& list : lists) sizes.push_back(static_cast<int>(list.size()));
    std::vector<std::vector<int>> combinations;
    velk::utils::computeIndexCombinations(sizes, combinations);
    // A combination holds one index per list: {1, 0} takes the second id of the first list and the
    // first id of the second. The graphs go into a set, so an id picked from two lists appears
    // once in the input.
    for (const std::vector<int>& combination : combinations) {
        velk::Measure::Input input;
        input.parameters = key.input.parameters;
        for (std::size_t i = 0; i < combination.size(); ++i)
            input.graphs.insert(lists[i][static_cast<std::size_t>(combination[i])]);
        // Graphs that match one by one may still disagree on their node sets, so the check is made
        // on each whole combination.
        if (isValidGraphInput(input)) inputs.push_back(std::move(input));
    }
}

template <class M>
bool getMeasureInputs(M& matcher, const velk::Measure& measure, const MeasureKey& key, Inputs& inputs)
{
    switch (measure.inputType) {
        case velk::Measure::rectangle:
        case velk::Measure::square:
            getSquareMeasureInputs(matcher, measure, key, inputs);
            break;
        case velk::Measure::singleCell:
            getSingleCellMeasureInputs(matcher, measure, key, inputs);
            break;
        // An overall measure takes the key's input as it stands, without matching it against the
        // network, so this case yields exactly one input even for a key without graphs.
        case velk::Measure::overall:
            inputs.clear();
            inputs.push_back(key.input);
            break;
        case velk::Measure::nodeset:
            getNodesetMeasureInputs(matcher, measure, key, inputs);
            break;
        default:
            getMultiCellMeasureInputs(matcher, measure, key, inputs);
            break;
    }
    return !inputs.empty();
}

// ---------------------------------------------------------------------------
// Completion

template <class M>
bool getCompletedKeys(M& matcher, const CMeasureSetT<velk::Measure>& measures,
                      const PositiveNegativeGraphIdsVec& positiveNegativeGraphIds, const MeasureKey& key,
                      std::vector<MeasureKey>& out)
{
    // key must not be an element of out, because this clear would destroy it before it is read.
    out.clear();
    const auto found = measures.find(velk::Measure(key.id));
    if (found == measures.end()) return false;

    // The signed-graph path writes complete keys itself.
    if (key.id == "politicalIndependenceIndex" || key.id.find("pnCentrality") != std::string::npos) {
        positive_negative::getPositiveNegativeInputs(matcher, positiveNegativeGraphIds, key, out);
        return !out.empty();
    }

    Inputs inputs;
    if (key.id == "cognitiveDemand")
        cognitive_demand::getCognitiveDemandMeasureInputs(matcher, key, inputs);
    else
        getMeasureInputs(matcher, *found, key, inputs);

    out.reserve(inputs.size());
    for (velk::Measure::Input& input : inputs) {
        input.removeEmptyParameters();
        out.push_back(key);
        out.back().input = std::move(input);
    }
    return !out.empty();
}

// A new matching policy has to be added to the two lines below and to the instantiations in
// positive_negative.cpp. It needs net(), getMatchingGraphs and getMatchingInputs.
#define VELK_INSTANTIATE_KEY_COMPLETION(M)                                                             \
    template bool getMeasureInputs<M>(M&, const velk::Measure&, const MeasureKey&, Inputs&);           \
    template void getSquareMeasureInputs<M>(M&, const velk::Measure&, const MeasureKey&, Inputs&);     \
    template void getNodesetMeasureInputs<M>(M&, const velk::Measure&, const MeasureKey&, Inputs&);    \
    template void getSingleCellMeasureInputs<M>(M&, const velk::Measure&, const MeasureKey&, Inputs&); \
    template void getMultiCellMeasureInputs<M>(M&, const velk::Measure&, const MeasureKey&, Inputs&);  \
    template bool getCompletedKeys<M>(M&, const CMeasureSetT<velk::Measure>&,                          \
                                      const PositiveNegativeGraphIdsVec&, const MeasureKey&,           \
                                      std::vector<MeasureKey>&);

VELK_INSTANTIATE_KEY_COMPLETION(GetMatching)
VELK_INSTANTIATE_KEY_COMPLETION(GetOrCreateMatchingTranspose)

#undef VELK_INSTANTIATE_KEY_COMPLETION

}  // namespace measure_key_completer

// ---------------------------------------------------------------------------
// MeasureKeyCompleter

bool MeasureKeyCompleter::getCompletedKeys(
    const INetCache& cache,
    const measure_key_completer::PositiveNegativeGraphIdsVec& positiveNegativeGraphIds, const MeasureKey& key,
    std::vector<MeasureKey>& out) const
{
    measure_key_completer::GetMatching matcher(cache);
    return measure_key_completer::getCompletedKeys(matcher, measures, positiveNegativeGraphIds, key, out);
}

bool MeasureKeyCompleter::getCompletedKeysUsingGraphTranspose(
    INetCache& cache, const measure_key_completer::PositiveNegativeGraphIdsVec& positiveNegativeGraphIds,
    const MeasureKey& key, std::vector<MeasureKey>& out) const
{
    measure_key_completer::GetOrCreateMatchingTranspose matcher(cache);
    return measure_key_completer::getCompletedKeys(matcher, measures, positiveNegativeGraphIds, key, out);
}
