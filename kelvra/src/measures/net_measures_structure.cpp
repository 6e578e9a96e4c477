// The facade's k-shell, structural-holes, Krackhardt, efficiency and
// neighbour methods: each resolves its graph and forwards to one measure.

#include "kelvra/measures/neighbour_measures.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/measures/reachability.h"
#include "kelvra/measures/structural_holes.h"

namespace gm = kvr::graphmeasures;

// The result structure is filled by the measure alone. If the graph is not found, it is left as
// the caller passed it.
template <class N>
bool CNetMeasuresT<N>::structuralHoles(const kvr::GraphID& id,
                                       gm::StructuralHolesResult<Graph, float>& result) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::structuralHoles(*it, result);
}

// values receives the per-node result of k_shell, and value the number of other nodes, 9 for a
// graph of ten.
template <class N>
bool CNetMeasuresT<N>::kcore(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values,
                             float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    // k_shell also delivers the core sizes, which this method has no output for, so they end with
    // the call. value is written only after k_shell succeeds.
    std::vector<float> coreSizes;
    if (!gm::k_shell(*it, type, values, coreSizes)) return false;
    value = static_cast<float>(it->rows() - 1);
    return true;
}

// The graph-level measures share one shape: resolve, then forward.
#define KVR_FACADE_GRAPH_VALUE(method)                                                \
    template <class N>                                                                \
    bool CNetMeasuresT<N>::method(const kvr::GraphID& id, float& value) const         \
    {                                                                                 \
        GraphsConstIterator it;                                                       \
        if (!getGraph(network, id, it)) return false;                                 \
        return gm::method(*it, value);                                                \
    }

// The macro uses its argument twice, as the facade method and as the gm function it calls, so a
// name can be listed here only if both exist with that spelling and the gm function takes a graph
// and a float reference.
KVR_FACADE_GRAPH_VALUE(fragmentation)
KVR_FACADE_GRAPH_VALUE(connectedness)
KVR_FACADE_GRAPH_VALUE(hierarchy)
KVR_FACADE_GRAPH_VALUE(upperBoundedness)
KVR_FACADE_GRAPH_VALUE(efficiency)
KVR_FACADE_GRAPH_VALUE(localEfficiency)

#undef KVR_FACADE_GRAPH_VALUE

// Its shortest paths refuse what every geodesic pass refuses.
template <class N>
bool CNetMeasuresT<N>::globalEfficiency(const kvr::GraphID& id, float& value) const
{
    // Written out instead of listed above because a failed measure goes on to refusedGraph. The ||
    // runs that call only after a failure; a successful measure returns true at once.
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::globalEfficiency(*it, value) || refusedGraph(*it);
}

// The two degree types are separate choices, one for the source and one for the target side, and
// are passed on in that order. Both have the same type, so swapping them would compile without a
// warning.
template <class N>
bool CNetMeasuresT<N>::averageNeighborDegree(const kvr::GraphID& id, EDegreeType sourceType,
                                             EDegreeType targetType, std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::averageNeighborDegree(*it, sourceType, targetType, values);
}

template <class N>
bool CNetMeasuresT<N>::edgeBetweennessCentrality(const kvr::GraphID& id, Graph& out) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    // The output graph takes the identity of its input before the measure runs, so it carries that
    // id even when the measure then refuses.
    out.id = it->id;
    return gm::edgeBetweennessCentrality(*it, out) ||
           refusedGraph(*it, 3, "edge betweenness needs at least three nodes");
}

// ---- instances -------------------------------------------------------------------------

using NetMeasures = CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
using Id = kvr::GraphID;
using DegreeType = kvr::graphmeasures::EDegreeType;

// One line per method defined above, including those the macro generated. A name added to the
// macro list needs a line here too, or callers in other translation units fail to link.
template bool NetMeasures::structuralHoles(const Id&, gm::StructuralHolesResult<NetMeasures::Graph, float>&) const;
template bool NetMeasures::kcore(const Id&, DegreeType, std::vector<float>&, float&) const;
template bool NetMeasures::fragmentation(const Id&, float&) const;
template bool NetMeasures::connectedness(const Id&, float&) const;
template bool NetMeasures::hierarchy(const Id&, float&) const;
template bool NetMeasures::upperBoundedness(const Id&, float&) const;
template bool NetMeasures::efficiency(const Id&, float&) const;
template bool NetMeasures::globalEfficiency(const Id&, float&) const;
template bool NetMeasures::localEfficiency(const Id&, float&) const;
template bool NetMeasures::averageNeighborDegree(const Id&, DegreeType, DegreeType, std::vector<float>&) const;
template bool NetMeasures::edgeBetweennessCentrality(const Id&, Graph&) const;
