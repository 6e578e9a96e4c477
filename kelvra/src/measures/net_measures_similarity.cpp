// The facade's transitivity, triad, Simmelian-tie and row-correlation
// methods: each resolves its graph and forwards to one graph measure.

#include "kelvra/measures/net_measures.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/measures/transitivity.h"

namespace gm = kvr::graphmeasures;

// The graph is looked up first and then measured in place. The iterator points into network, so
// nothing is copied, and it may be dereferenced only after getGraph has returned true. When the
// lookup fails the method returns false and value keeps what the caller put there. The other
// lookups in this group follow the same two steps.
template <class N>
bool CNetMeasuresT<N>::transitivity(const kvr::GraphID& id, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::transitivity(*it, value);
}

// interlockerAndRadial builds on this method: it reads values as one entry per node and gives up
// when the length differs from the node count, so a change to the layout of the vector reaches
// that measure too.
template <class N>
bool CNetMeasuresT<N>::triads(const kvr::GraphID& id, std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::triads(*it, values);
}

template <class N>
bool CNetMeasuresT<N>::simmelianTies(const kvr::GraphID& id, std::vector<float>& values, float& scale) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::simmelianTies(*it, values, scale);
}

template <class N>
bool CNetMeasuresT<N>::correlationSimilarity(const kvr::GraphID& id, Graph& out) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::correlationSimilarity(*it, out);
}

// Shares the result of correlationSimilarity instead of calling a measure of its own, so a change
// there changes both methods.
template <class N>
bool CNetMeasuresT<N>::correlationCosineSimilarity(const kvr::GraphID& id, Graph& out) const
{
    return correlationSimilarity(id, out);
}

template <class N>
bool CNetMeasuresT<N>::correlationResemblance(const kvr::GraphID& id, Graph& out) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::correlationResemblance(*it, out);
}

template <class N>
bool CNetMeasuresT<N>::correlationDistinctiveness(const kvr::GraphID& id, Graph& out) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::correlationDistinctiveness(*it, out);
}

template <class N>
bool CNetMeasuresT<N>::correlationExpertise(const kvr::GraphID& id, Graph& out) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::correlationExpertise(*it, out);
}

// Unlike its neighbours this one runs a calculator object, which is configured through its fields,
// so symmetric is set before computeRowCorrelation starts. Once the graph is found the method
// returns true; false means that the lookup failed.
template <class N>
bool CNetMeasuresT<N>::correlationPearson(const kvr::GraphID& id, Graph& out) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    gm::PearsonCorrelation<Graph> pearson;
    pearson.symmetric = true;
    pearson.computeRowCorrelation(*it, out);
    return true;
}

// ---- instances -------------------------------------------------------------------------

using NetMeasures = CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
using Id = kvr::GraphID;
using Floats = std::vector<float>;

// The method bodies live in this source file, so other translation units can link only against the
// instances listed here. A method added above needs its own line, with exactly the same signature.
template bool NetMeasures::transitivity(const Id&, float&) const;
template bool NetMeasures::triads(const Id&, Floats&) const;
template bool NetMeasures::simmelianTies(const Id&, Floats&, float&) const;
template bool NetMeasures::correlationSimilarity(const Id&, Graph&) const;
template bool NetMeasures::correlationCosineSimilarity(const Id&, Graph&) const;
template bool NetMeasures::correlationResemblance(const Id&, Graph&) const;
template bool NetMeasures::correlationDistinctiveness(const Id&, Graph&) const;
template bool NetMeasures::correlationExpertise(const Id&, Graph&) const;
template bool NetMeasures::correlationPearson(const Id&, Graph&) const;
