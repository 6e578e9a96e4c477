// The facade's spatial and location measures: each picks the graph between
// the measured node set X and the location node set and X's own square
// graph, and forwards to the spatial measures.

#include "kelvra/measures/net_measures.h"
#include "kelvra/measures/spatial.h"

namespace {

const kvr::NodeSetID& locationNodeset()
{
    static const kvr::NodeSetID id(kvr::Location);
    return id;
}

// X x location, X x X and the location node set that the first graph's
// target names. False when any of them is missing.
template <class N, class M>
bool resolveWithLocations(const M& measures, const N& network, const kvr::NodeSetID& x,
                          typename N::GraphsConstIterator& locations, typename N::GraphsConstIterator& ties,
                          typename N::NodeSetsConstIterator& locationNodes)
{
    if (!measures.getGraph(network, kvr::GraphID(x, locationNodeset(), ""), locations)) return false;
    if (!measures.getGraph(network, kvr::GraphID(x, x, ""), ties)) return false;
    locationNodes = network.getNodeSet(locations->id.type.target, false);
    return locationNodes != network.nodeSets.end();
}

}  // namespace

template <class N>
bool CNetMeasuresT<N>::spatialCloseness(const kvr::NodeSetID& x, std::vector<float>& values) const
{
    GraphsConstIterator locations, ties;
    NodeSetsConstIterator locationNodes;
    if (!resolveWithLocations(*this, network, x, locations, ties, locationNodes)) return false;
    return kvr::netmeasures::spatialCloseness(*locations, *ties, *locationNodes, values);
}

template <class N>
bool CNetMeasuresT<N>::spatialBetweenness(const kvr::NodeSetID& x, std::vector<float>& values) const
{
    GraphsConstIterator locations, ties;
    NodeSetsConstIterator locationNodes;
    if (!resolveWithLocations(*this, network, x, locations, ties, locationNodes)) return false;
    return kvr::netmeasures::spatialBetweenness(*locations, *ties, *locationNodes, values);
}

template <class N>
bool CNetMeasuresT<N>::spatialDegreeCentrality(const kvr::NodeSetID& x, std::vector<float>& values) const
{
    GraphsConstIterator locations, ties;
    NodeSetsConstIterator locationNodes;
    if (!resolveWithLocations(*this, network, x, locations, ties, locationNodes)) return false;
    return kvr::netmeasures::spatialDegreeCentrality(*locations, *ties, *locationNodes, values);
}

template <class N>
bool CNetMeasuresT<N>::locationRelevance(const kvr::NodeSetID& x, std::vector<float>& values) const
{
    GraphsConstIterator locationsByX, ties;
    if (!getGraph(network, kvr::GraphID(locationNodeset(), x, ""), locationsByX)) return false;
    if (!getGraph(network, kvr::GraphID(x, x, ""), ties)) return false;
    return kvr::netmeasures::locationRelevance(*locationsByX, *ties, values);
}

// The values are per location: the eigenvector centralities of X summed over
// the X nodes at each location. The multiplier therefore has X's nodes as
// columns: the location x X graph, the same input as locationRelevance.
template <class N>
bool CNetMeasuresT<N>::spatialEigenvectorCentrality(const kvr::NodeSetID& x, std::vector<float>& values) const
{
    GraphsConstIterator locationsByX, ties;
    if (!getGraph(network, kvr::GraphID(locationNodeset(), x, ""), locationsByX)) return false;
    if (!getGraph(network, kvr::GraphID(x, x, ""), ties)) return false;
    return kvr::netmeasures::spatialEigenvectorCentrality(*locationsByX, *ties, values);
}

// ---- instances -------------------------------------------------------------------------

using NetMeasures = CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
using Floats = std::vector<float>;

template bool NetMeasures::spatialCloseness(const kvr::NodeSetID&, Floats&) const;
template bool NetMeasures::spatialBetweenness(const kvr::NodeSetID&, Floats&) const;
template bool NetMeasures::spatialDegreeCentrality(const kvr::NodeSetID&, Floats&) const;
template bool NetMeasures::locationRelevance(const kvr::NodeSetID&, Floats&) const;
template bool NetMeasures::spatialEigenvectorCentrality(const kvr::NodeSetID&, Floats&) const;
