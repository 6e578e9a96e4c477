#pragma once
// Measure key completion: a request names graphs and node sets by pattern
// (an empty name stands for every graph of its type, an empty input leaves
// the choice to the catalogue); completion turns it into the concrete keys
// of one meta-network, one per matching graph, node set or graph combination.
//
// Two variants differ only in the matching policy:
//  - measure_key_completer::GetMatching matches the graphs that exist;
//  - measure_key_completer::GetOrCreateMatchingTranspose also creates the
//    transpose of a graph when only the reverse orientation exists, names it
//    "<graph> (transposed)", marks it with "auto-create-transpose" = 1 and
//    completes to it.
//
// Every generator is a template over the policy, defined in the library and
// instantiated for the two policies.

#include <set>
#include <string>
#include <vector>

#include "kelvra/containers.h"
#include "kelvra/identifiers.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/model/graph.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "velk/measures/measure.h"
#include "velk/measures/measure_sets.h"
#include "velk/netcache/measure_computer.h"

namespace measure_key_completer {

using Network = INetCache::Network;
using Graph = Network::Graph;
using Inputs = std::vector<velk::Measure::Input>;
using Parameters = velk::Measure::Input::Parameters;
using PositiveNegativeGraphIdsVec = std::vector<kvr::netmeasures::PositiveNegativeGraphIds>;

// Clears `out`, adds the id of every graph of the network that isA the
// pattern and answers their count. Instances: std::vector<kvr::GraphID>
// (network order), kvr::VectorSet<kvr::GraphID> (network order, duplicates
// dropped) and std::set<kvr::GraphID> (graph-id order).
template <class C>
int getMatchingGraphIds(const Network& network, const kvr::GraphID& pattern, C& out);

// The same for node sets (instance std::vector<kvr::NodeSetID>).
template <class C>
int getMatchingNodesetIds(const Network& network, const kvr::NodeSetID& pattern, C& out);

// Clears `inputs`; when the pattern is valid and some graph matches it, one
// input per matching graph (network order) with the given parameters.
bool addMatchingInputs(const INetCache& cache, const kvr::GraphID& pattern, const Parameters& parameters,
                       Inputs& inputs);

// Whether the input's graphs use one node set per node-set type.
bool isValidGraphInput(const velk::Measure::Input& input);

// "<name> (transposed)" with the given id's type.
kvr::GraphID createTransposeGraphId(const kvr::GraphID& id);

// For each graph G that matches the reversed pattern (network order) and has
// no transpose in the network yet, adds the transpose of G under
// createTransposeGraphId(G), marks it and appends that id to `created`.
// Answers whether anything was created.
bool createMatchingTransposeGraphs(INetCache& cache, const kvr::GraphID& pattern,
                                   std::vector<kvr::GraphID>& created);

// The inputs of addMatchingInputs when there are any; otherwise one input per
// created transpose.
bool createMatchingTransposeInputs(INetCache& cache, const kvr::GraphID& pattern,
                                   const Parameters& parameters, Inputs& inputs);

// The automatic-transpose mark. Instances: Graph and IGraph.
template <class G>
void setAsAutoCreatedTransposeGraph(G& graph);
template <class G>
bool isAutoCreatedTransposeGraph(const G& graph);

// Leaves automatically created transposes out wherever graphs are counted or
// walked.
class AcceptNoAutoCreatedTransposeGraphFilter : public kvr::netalgs::IAcceptGraphFilter {
public:
    bool accept(const IGraph& graph) const override;
};

// Matching policy of plain completion: only graphs that exist.
class GetMatching {
public:
    explicit GetMatching(const INetCache& cache) : cache(cache) {}

    const Network& net() const { return cache.net(); }
    // The count of matching graphs, their ids in `ids`.
    int getMatchingGraphs(const kvr::GraphID& pattern, std::vector<kvr::GraphID>& ids) const;
    bool getMatchingInputs(const kvr::GraphID& pattern, const Parameters& parameters, Inputs& inputs) const;

    const INetCache& cache;
};

// Matching policy of completion with transposes.
class GetOrCreateMatchingTranspose {
public:
    explicit GetOrCreateMatchingTranspose(INetCache& cache) : cache(cache) {}

    const Network& net() const { return cache.net(); }
    // The count of matching graphs when above 0; otherwise 1 when missing
    // transposes were created (their ids in `ids`), 0 when not.
    int getMatchingGraphs(const kvr::GraphID& pattern, std::vector<kvr::GraphID>& ids) const;
    bool getMatchingInputs(const kvr::GraphID& pattern, const Parameters& parameters, Inputs& inputs) const;

    INetCache& cache;
};

// Input generators. Each clears `inputs` first; `measure` is the catalogue
// entry of the request `key`.
template <class M>
bool getMeasureInputs(M& matcher, const velk::Measure& measure, const MeasureKey& key, Inputs& inputs);
template <class M>
void getSquareMeasureInputs(M& matcher, const velk::Measure& measure, const MeasureKey& key, Inputs& inputs);
template <class M>
void getNodesetMeasureInputs(M& matcher, const velk::Measure& measure, const MeasureKey& key, Inputs& inputs);
template <class M>
void getSingleCellMeasureInputs(M& matcher, const velk::Measure& measure, const MeasureKey& key,
                                Inputs& inputs);
template <class M>
void getMultiCellMeasureInputs(M& matcher, const velk::Measure& measure, const MeasureKey& key,
                               Inputs& inputs);

// Completion of one request over the catalogue `measures`; answers whether
// any key was produced. A request whose id the catalogue lacks completes to
// nothing.
template <class M>
bool getCompletedKeys(M& matcher, const CMeasureSetT<velk::Measure>& measures,
                      const PositiveNegativeGraphIdsVec& positiveNegativeGraphIds, const MeasureKey& key,
                      std::vector<MeasureKey>& out);

}  // namespace measure_key_completer

// The completer a measure cache holds: a copy of the catalogue's measures,
// taken when the cache is built.
class MeasureKeyCompleter {
public:
    explicit MeasureKeyCompleter(const CMeasureSetT<velk::Measure>& measures) : measures(measures) {}

    // Plain completion: only graphs that exist. Answers whether any key was
    // produced.
    bool getCompletedKeys(const INetCache& cache,
                          const measure_key_completer::PositiveNegativeGraphIdsVec& positiveNegativeGraphIds,
                          const MeasureKey& key, std::vector<MeasureKey>& out) const;
    // Completion that may add transposed graphs to the cache's network.
    bool getCompletedKeysUsingGraphTranspose(
        INetCache& cache, const measure_key_completer::PositiveNegativeGraphIdsVec& positiveNegativeGraphIds,
        const MeasureKey& key, std::vector<MeasureKey>& out) const;

    const CMeasureSetT<velk::Measure>& getMeasures() const { return measures; }

private:
    CMeasureSetT<velk::Measure> measures;
};
