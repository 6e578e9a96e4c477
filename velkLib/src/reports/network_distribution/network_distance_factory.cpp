/*
 * Builds, for one distance method, square networks of distances whose nodes are the specialty
 * networks followed by the input networks. The wrapper computes a distance once and hands the same
 * result to two factories, one reading its union values and the other its intersect values.
 * Results for consecutive inputs are collected first; initialize then creates the nodes and
 * replays them, so input names and specialty distances have to come after it. Readers copy out one
 * graph or walk one specialty row, and input k sits at node SPECIALTY_COUNT + k throughout.
 */
#include "velk/reports/network_distribution/network_distance_factory.h"

#include <string>
#include <vector>

#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"

namespace network_distribution {

namespace {

using DfNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// A function-local static is built on first use, so it does not depend on the order in which
// global objects are set up.
const kvr::NodeSetID& dfDatasetId()
{
    static const kvr::NodeSetID id(kvr::NodeSetType("agent"), "dataset");
    return id;
}

kvr::GraphID dfDistanceGraphId(const std::string& name)
{
    return kvr::GraphID(dfDatasetId(), dfDatasetId(), name + "-distance");
}

// The position here is the node index in the distance network, and the wrapper uses the same index
// to pick from SpecialtyNetworks, so the order must stay in step with SpecialtyIndex.
const char* const kDfSpecialtyNodeNames[SPECIALTY_COUNT] = {"Union", "Intersect", "Mean", "Lossy", "Anchor"};

}  // namespace

std::string toString(kvr::netalgs::distance::EMethod method)
{
    switch (method) {
    case kvr::netalgs::distance::HAMMING: return "Hamming Distance";
    case kvr::netalgs::distance::EUCLIDEAN: return "Euclidean Distance";
    case kvr::netalgs::distance::PEARSON: return "Pearson Correlation";
    }
    return "";
}

std::string toString(EMode mode)
{
    switch (mode) {
    case UNION_MODE: return "Union Method";
    case INTERSECT_MODE: return "Intersect Method";
    }
    return "";
}

// ---------------------------------------------------------------- factory

template <class Net>
void DistanceNetworkFactory<Net>::initialize(int networkCount, const SpecialtyNetworks<Net>&)
{
    _networkCount = networkCount;
    _distanceNetwork.clear();
    // With 3 inputs this gives 8 nodes: 0 to 4 are the specialties, 5 to 7 the inputs, which are
    // named later by setInputName.
    const auto nodeSet = _distanceNetwork.addNodeSet(dfDatasetId(), networkCount + SPECIALTY_COUNT);
    for (int i = 0; i < SPECIALTY_COUNT; ++i) nodeSet->setNodeId(i, kDfSpecialtyNodeNames[i]);
    _overallGraphId = kvr::GraphID(dfDatasetId(), dfDatasetId(), "overall-distance");
    _distanceNetwork.addGraph(_overallGraphId)->matrixProperties.symmetric = true;
    // Has to come last: setDistanceResult drops a result while there is no node set, and it finds
    // the overall graph through the id set just above.
    setPairwiseNetworkDistances(_pairwiseResults);
}

// Result k belongs to inputs k and k + 1. With 3 inputs (8 nodes), result 0 links nodes 5 and 6,
// result 1 links 6 and 7, and a third result would fail 8 < 8 and be left out.
template <class Net>
void DistanceNetworkFactory<Net>::setPairwiseNetworkDistances(const std::vector<Result>& results)
{
    if (_distanceNetwork.nodeSets.empty()) return;
    const int nodes = static_cast<int>(_distanceNetwork.nodeSets.front().nodeIds.size());
    for (int k = 0; k < static_cast<int>(results.size()) && SPECIALTY_COUNT + 1 + k < nodes; ++k)
        setDistanceResult(SPECIALTY_COUNT + k, SPECIALTY_COUNT + 1 + k, results[static_cast<std::size_t>(k)]);
}

// Returns the value to use first and the raw distance second. Distance 6 with scale 24 gives
// {0.25, 6} when normalising; a scale of 0 or less leaves the raw value, which also avoids
// dividing by zero.
template <class Net>
std::pair<double, double> DistanceNetworkFactory<Net>::getDistance(const DistanceResult& result) const
{
    double distance = 0;
    double scale = 0;
    if (_mode == UNION_MODE) {
        distance = result.unionDistance;
        scale = result.unionScale;
    } else if (_mode == INTERSECT_MODE) {
        distance = result.intersectDistance;
        scale = result.intersectScale;
    } else {
        return {0.0, 0.0};
    }
    const double used = _normalise && scale > 0 ? distance / scale : distance;
    return {used, distance};
}

// Correlations may be negative and still carry meaning, so for PEARSON just zero is dropped; the
// other methods keep positive values alone.
template <class Net>
bool DistanceNetworkFactory<Net>::isStored(double distance) const
{
    return _method == kvr::netalgs::distance::PEARSON ? distance != 0 : distance > 0;
}

// Writes the link in both directions, because the graphs are flagged symmetric and the readers
// walk the row of a specialty although callers pass the input as i. A value refused by isStored
// leaves an earlier link as it was, yet the graph for its id is still created, so a graph without
// links is possible.
template <class Net>
void DistanceNetworkFactory<Net>::setDistanceResult(int i, int j, const Result& result)
{
    if (_distanceNetwork.nodeSets.empty()) return;
    const int nodes = static_cast<int>(_distanceNetwork.nodeSets.front().nodeIds.size());
    if (i < 0 || j < 0 || i >= nodes || j >= nodes) return;
    const auto store = [&](typename Net::Graph& graph, double distance) {
        if (!isStored(distance)) return;
        graph.setEdge(i, j, static_cast<float>(distance));
        graph.setEdge(j, i, static_cast<float>(distance));
    };
    const auto overall = _distanceNetwork.getGraph(_overallGraphId, false);
    if (overall != _distanceNetwork.graphs.end()) store(*overall, getDistance(result.overall).first);
    for (const auto& entry : result.graphs) {
        const auto graph = getGraph(entry.first);
        store(*graph, getDistance(entry.second).first);
    }
}

// Finds or creates the distance graph that belongs to an input graph id; the const overload below
// looks up without creating.
template <class Net>
typename Net::GraphsIterator DistanceNetworkFactory<Net>::getGraph(const kvr::GraphID& graphId)
{
    const kvr::GraphID id = dfDistanceGraphId(graphId.toString());
    auto graph = _distanceNetwork.getGraph(id, false);
    if (graph != _distanceNetwork.graphs.end()) return graph;
    graph = _distanceNetwork.addGraph(id);
    graph->matrixProperties.symmetric = true;
    return graph;
}

// Gives graphs.end() before initialize and for a graph that no result has mentioned, so callers
// must compare with end before using the iterator.
template <class Net>
typename DistanceNetworkFactory<Net>::GraphsConstIterator
DistanceNetworkFactory<Net>::getGraph(const WhichGraph& which) const
{
    if (_distanceNetwork.nodeSets.empty()) return _distanceNetwork.graphs.end();
    if (which._overall) return _distanceNetwork.getGraph(_overallGraphId, false);
    return _distanceNetwork.getGraph(dfDistanceGraphId(which._graphId.toString()), false);
}

// Copies the node set and the one graph into out, so callers may change the copy freely. On
// failure out is left empty.
template <class Net>
bool DistanceNetworkFactory<Net>::getResult(const WhichGraph& which, Net& out) const
{
    out.clear();
    const auto graph = getGraph(which);
    if (graph == _distanceNetwork.graphs.end()) return false;
    out.id = _distanceNetwork.id;
    out.addNodeSet(_distanceNetwork.nodeSets.front());
    out.addGraph(graph->id, *graph);
    return true;
}

// Ranks the inputs by their distance to s. Columns below SPECIALTY_COUNT are distances between
// specialties and are skipped; a distance that isStored refused is no link and gives no entry.
template <class Net>
void DistanceNetworkFactory<Net>::getNetworkDistancesToSpecialty(const WhichGraph& which, SpecialtyIndex s,
                                                                 MinMaxTails& tails) const
{
    tails.clear();
    const auto graph = getGraph(which);
    if (graph == _distanceNetwork.graphs.end() || s < 0 || s >= graph->rows()) return;
    const CNodeSet& nodes = _distanceNetwork.nodeSets.front();
    for (auto edge = graph->edgesBegin(s); edge != graph->edgesEnd(s); ++edge) {
        const int column = edge.alter();
        if (column < SPECIALTY_COUNT) continue;
        tails.add(MinMaxDistanceEntry(nodes.nodeIds[static_cast<std::size_t>(column)], edge.value()));
    }
}

template <class Net>
void DistanceNetworkFactory<Net>::getNetworkDistanceToSpecialty(const WhichGraph& which, SpecialtyIndex s,
                                                                std::vector<float>& values) const
{
    values.clear();
    const auto graph = getGraph(which);
    if (graph == _distanceNetwork.graphs.end() || s < 0 || s >= graph->rows()) return;
    for (auto edge = graph->edgesBegin(s); edge != graph->edgesEnd(s); ++edge)
        if (edge.alter() >= SPECIALTY_COUNT) values.push_back(edge.value());
}

// The list of positions must match SPECIALTY_COUNT. Afterwards input k is found at position k
// instead of SPECIALTY_COUNT + k.
template <class Net>
void DistanceNetworkFactory<Net>::removeSpecialtyNodes(Net& network) const
{
    if (network.nodeSets.empty() || network.nodeSets.front().nodeIds.size() < SPECIALTY_COUNT) return;
    network.removeNodes(network.nodeSets.begin(), {0, 1, 2, 3, 4});
}

template <class Net>
void DistanceNetworkFactory<Net>::setInputName(int k, const std::string& networkId)
{
    if (_distanceNetwork.nodeSets.empty()) return;
    CNodeSet& nodes = _distanceNetwork.nodeSets.front();
    const int node = SPECIALTY_COUNT + k;
    if (k < 0 || node >= static_cast<int>(nodes.nodeIds.size())) return;
    // The one-based prefix keeps inputs with equal ids apart: k = 0 and id "net" give "1-net".
    nodes.setNodeId(node, std::to_string(k + 1) + "-" + networkId);
}

// ---------------------------------------------------------------- wrapper

template <class Net>
void DistanceNetworkFactoryWrapper<Net>::setMethod(kvr::netalgs::distance::EMethod method)
{
    // All three copies must agree: the wrapper's selects the computation, the factories' decide in
    // isStored which values are kept.
    _method = method;
    _unionFactory._method = method;
    _intersectFactory._method = method;
}

template <class Net>
void DistanceNetworkFactoryWrapper<Net>::addPairwiseNetworkDistance(const Net& earlier, const Net& later)
{
    Result result;
    kvr::netalgs::distance::Algorithm<Net>::compute(_method, earlier, later, result);
    _unionFactory.addPairwiseNetworkDistance(result);
    _intersectFactory.addPairwiseNetworkDistance(result);
}

template <class Net>
void DistanceNetworkFactoryWrapper<Net>::initialize(int networkCount, const SpecialtyNetworks<Net>& specialty)
{
    // The mode has to be set before initialize, which replays the pairwise results through
    // getDistance and would otherwise pick by the old mode.
    _unionFactory._mode = UNION_MODE;
    _unionFactory.initialize(networkCount, specialty);
    _intersectFactory._mode = INTERSECT_MODE;
    _intersectFactory.initialize(networkCount, specialty);
    // Visits each unordered pair of specialties once, since setDistanceResult mirrors the link;
    // five specialties give 10 pairs.
    for (int i = 1; i < SPECIALTY_COUNT; ++i)
        for (int j = 0; j < i; ++j) setDistance(i, specialty[i], j, specialty[j]);
}

// Here k is the zero-based position among the input networks, in the same order as the pairwise
// results, or names and links would land on different nodes.
template <class Net>
void DistanceNetworkFactoryWrapper<Net>::computeSpecialtyDistances(const SpecialtyNetworks<Net>& specialty, int k,
                                                                   const Net& input)
{
    _unionFactory.setInputName(k, input.id);
    _intersectFactory.setInputName(k, input.id);
    for (int s = 0; s < SPECIALTY_COUNT; ++s) setDistance(SPECIALTY_COUNT + k, input, s, specialty[s]);
}

template <class Net>
void DistanceNetworkFactoryWrapper<Net>::setDistance(int i, const Net& a, int j, const Net& b)
{
    Result result;
    kvr::netalgs::distance::Algorithm<Net>::compute(_method, a, b, result);
    _unionFactory.setDistanceResult(i, j, result);
    _intersectFactory.setDistanceResult(i, j, result);
}

// The member templates are defined in this source file, so other sources can link just to the
// instantiations listed here; another network type needs its own pair of lines.
template class DistanceNetworkFactory<DfNetwork>;
template class DistanceNetworkFactoryWrapper<DfNetwork>;

}  // namespace network_distribution
