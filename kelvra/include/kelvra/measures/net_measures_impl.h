/*
 * Turns graph and node-set ids as a caller states them into iterators of the network, then runs
 * measures on what they find. Selections go into two maps, one from graph type to chosen graph and
 * one from node-set class to bound node set. Lookups read both through resolve, so a selection has
 * to be made before the measures it should affect. Failed lookups come back as false, and the
 * const methods leave the reason in shared state: firstMissingGraph for an absent graph, lastError
 * for a refused one.
 */
#pragma once
// Definitions of the facade core of net_measures.h (selection, resolution
// and the geodesic measures), included only by the source files that
// instantiate the facade: the graph library for its own networks, the
// analysis library for the networks it derives from a meta-network (such as
// the semantic-network view).

#include "kelvra/algorithms/subgraph.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/measures/refusal_reasons.h"

template <class N>
CNetMeasuresT<N>::CNetMeasuresT(const N& network_) : network(network_)
{
}

// An empty body rather than "= default": GCC refuses an explicit
// instantiation of a destructor defaulted outside its class.
template <class N>
CNetMeasuresT<N>::~CNetMeasuresT()
{
}

// An id whose source or target is not valid is ignored, leaving both maps as they were. A later
// selection of the same graph type replaces the earlier one.
template <class N>
void CNetMeasuresT<N>::setGraph(const kvr::GraphID& id)
{
    const kvr::NodeSetID& source = id.type.source;
    const kvr::NodeSetID& target = id.type.target;
    if (!source.checkValid(false) || !target.checkValid(false)) return;
    selectedGraphs.insert_or_assign(id.type, id);
    // emplace keeps an existing binding: the first node set of a type wins.
    nodesetBindings.emplace(source.type, source);
    nodesetBindings.emplace(target.type, target);
}

// An id whose class has no binding comes back unchanged, so explicit node sets still work without
// any selection.
template <class N>
kvr::NodeSetID CNetMeasuresT<N>::getNodeset(const kvr::NodeSetID& id) const
{
    const auto bound = nodesetBindings.find(id.type);
    return bound != nodesetBindings.end() ? bound->second : id;
}

template <class N>
bool CNetMeasuresT<N>::getNodeset(const kvr::NodeSetID& id, NodeSetsConstIterator& out) const
{
    out = network.getNodeSet(getNodeset(id), false);
    return out != network.nodeSets.end();
}

// Node sets are replaced first because selections are looked up by the bound type. A selection
// then overrides even an explicit graph id: with g1 selected for a1 x t1 and both node sets bound,
// a request for g2 on a1 x t1 yields g1.
template <class N>
kvr::GraphID CNetMeasuresT<N>::resolve(const kvr::GraphID& id) const
{
    kvr::GraphID resolved(getNodeset(id.type.source), getNodeset(id.type.target), id.id);
    const auto selected = selectedGraphs.find(resolved.type);
    return selected != selectedGraphs.end() ? selected->second : resolved;
}

// When the id is invalid, out is not assigned; when the graph is not found, it is the end
// iterator. Read it only after true.
template <class N>
bool CNetMeasuresT<N>::getOptionalGraph(const N& net, const kvr::GraphID& id, GraphsConstIterator& out) const
{
    if (!id.checkValid(false)) return false;
    const kvr::GraphID resolved = resolve(id);
    // The index is consulted only for the facade's own network, compared by address. An empty id
    // text has to be searched for by type instead.
    if (graphIndex != nullptr && &net == &network && !resolved.id.empty()) {
        // The first graph with the id text, as getGraph finds it.
        const auto& found = graphIndex->find(resolved.id);
        out = found.empty() ? net.graphs.end() : found.front();
        return out != net.graphs.end();
    }
    out = net.getGraph(resolved, false);
    return out != net.graphs.end();
}

template <class N>
bool CNetMeasuresT<N>::getGraph(const N& net, const kvr::GraphID& id, GraphsConstIterator& out) const
{
    if (getOptionalGraph(net, id, out)) return true;
    // Only the first miss is kept, in resolved form, and only for the facade's own network; later
    // misses do not overwrite it.
    if (&net == &network && firstMissingGraph.empty() && id.checkValid(false))
        firstMissingGraph.push_back(resolve(id));
    return false;
}

template <class N>
bool CNetMeasuresT<N>::getGraph(const kvr::GraphType& type, GraphsConstIterator& out) const
{
    // The empty id text asks by type alone; a selection for that type supplies the actual id in
    // resolve.
    return getGraph(network, kvr::GraphID(type, kvr::string_lowercase()), out);
}

template <class N>
bool CNetMeasuresT<N>::getOptionalGraph(const kvr::GraphType& type, GraphsConstIterator& out) const
{
    return getOptionalGraph(network, kvr::GraphID(type, kvr::string_lowercase()), out);
}

template <class N>
bool CNetMeasuresT<N>::getEdges(const kvr::GraphType& type, DenseMatrixT<float>& out) const
{
    GraphsConstIterator it;
    if (!getGraph(type, it)) return false;
    return it->getEdges(out);
}

template <class N>
bool CNetMeasuresT<N>::getGraphConcatHorizontal(const std::vector<kvr::GraphID>& ids, Graph& out) const
{
    out.clear();
    out.resize(0, 0, 0);
    try {
        for (const kvr::GraphID& id : ids) {
            GraphsConstIterator it;
            // Absent graphs are skipped without being recorded as missing. If none is found, out
            // keeps zero rows and the result is false.
            if (!getOptionalGraph(network, id, it)) continue;
            kvr::graphalgs::concatHorizontal(*it, out);
            out.id.type.source = it->id.type.source;
        }
    } catch (...) {
        // An exception may leave out holding the graphs joined so far.
        return false;
    }
    return out.rows() > 0;
}

// Returns false on every path, so a caller can return its result directly. The first matching
// reason wins: an empty square graph reports no nodes rather than tooFew. With tooFew null, a
// small graph goes on to the negative-value test, and if nothing matches lastError keeps its
// previous text.
template <class N>
bool CNetMeasuresT<N>::refusedGraph(const Graph& graph, int fewestNodes, const char* tooFew) const
{
    if (!graph.unimodal()) {
        lastError = kvr::refusals::notSquare(graph.id.type);
    } else if (graph.rows() == 0) {
        lastError = kvr::refusals::NO_NODES;
    } else if (graph.rows() < fewestNodes && tooFew != nullptr) {
        lastError = tooFew;
    } else {
        const kvr::graphmeasures::MinMaxValue values = kvr::graphmeasures::edgeMinMax(graph, false);
        // The count test keeps min from being read when no edge value was seen.
        if (values.count > 0 && values.min < 0) lastError = kvr::refusals::NEGATIVE_VALUE;
    }
    return false;
}

template <class N>
bool CNetMeasuresT<N>::runGeodesic(const kvr::parallel::graphmeasures::GeodesicInput<Graph>& input,
                                   kvr::parallel::graphmeasures::GeodesicResult<float>& result) const
{
    // Cleared first so that a message from an earlier run cannot be taken for this one's.
    lastError.clear();
    return kvr::parallel::graphmeasures::geodesicMeasures(input, maxThreads(), result, &lastError);
}

template <class N>
bool CNetMeasuresT<N>::geodesicMeasures(const kvr::GraphID& id, const GeodesicParameters& parameters,
                                        kvr::parallel::graphmeasures::GeodesicResult<float>& result) const
{
    GraphsConstIterator it;
    // A missing graph returns before runGeodesic, so lastError is not touched and the miss is
    // found in firstMissingGraph.
    if (!getGraph(network, id, it)) return false;
    kvr::parallel::graphmeasures::GeodesicInput<Graph> input;
    input.graph = &*it;
    input.radius = static_cast<double>(parameters.radius);
    input.inverted = parameters.inverted;
    input.weighted = parameters.weighted;
    input.betweenness = true;
    input.progress = parameters.progress;
    input.progressName = parameters.progressName;
    input.progressTiming = parameters.progressTiming;
    return runGeodesic(input, result);
}

template <class N>
bool CNetMeasuresT<N>::geodesicMeasuresWithoutBetweenness(const kvr::GraphID& id,
                                                          const GeodesicParameters& parameters,
                                                          kvr::parallel::graphmeasures::GeodesicResult<float>& result) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    kvr::parallel::graphmeasures::GeodesicInput<Graph> input;
    input.graph = &*it;
    input.radius = static_cast<double>(parameters.radius);
    input.inverted = parameters.inverted;
    // Weighting follows the graph's own values here; parameters.weighted is not read, unlike in
    // geodesicMeasures.
    input.weighted = !kvr::graphmeasures::binary(*it);
    input.betweenness = false;
    input.progress = parameters.progress;
    input.progressName = parameters.progressName;
    input.progressTiming = parameters.progressTiming;
    return runGeodesic(input, result);
}
