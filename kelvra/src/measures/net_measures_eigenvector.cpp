// The facade's eigenvector-family, PageRank and alpha-centrality methods:
// each resolves its graph and forwards to one graph measure.

#include <vector>

#include "kelvra/measures/eigenvector.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/measures/pagerank.h"

namespace gm = kvr::graphmeasures;

// Serves eigenvector-style scores to callers who hold only a graph id. Each method has getGraph
// point an iterator at the graph in network, returns false without writing its outputs if that
// fails, and otherwise builds its result from the measure's bool. Three methods also hand the
// measure the address of lastError, which the const methods share, so its text must be read before
// another call clears it.
template <class N>
bool CNetMeasuresT<N>::eigenvectorCentrality(const kvr::GraphID& id, std::vector<float>& values,
                                             float& scale) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::eigenvectorCentrality(*it, values, scale);
}

// Here values is an input: the caller brings the scores, and the method can write nothing but the
// single number in value.
template <class N>
bool CNetMeasuresT<N>::eigenvectorCentralization(const kvr::GraphID& id, const std::vector<float>& values,
                                                 float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::eigenvectorCentralization(*it, values, value);
}

template <class N>
bool CNetMeasuresT<N>::hubCentrality(const kvr::GraphID& id, std::vector<float>& values, float& scale) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::hubCentrality(*it, values, scale);
}

template <class N>
bool CNetMeasuresT<N>::authorityCentrality(const kvr::GraphID& id, std::vector<float>& values,
                                           float& scale) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::authorityCentrality(*it, values, scale);
}

template <class N>
bool CNetMeasuresT<N>::contributionCentrality(const kvr::GraphID& id, std::vector<float>& values,
                                              float& scale) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    // The || runs refusedGraph only after the measure has returned false, and its answer then
    // becomes the result. A true return therefore does not prove that the measure itself
    // succeeded.
    return gm::contributionCentrality(*it, values, scale) || refusedGraph(*it);
}

template <class N>
bool CNetMeasuresT<N>::informationCentrality(const kvr::GraphID& id, std::vector<float>& values,
                                             float& total) const
{
    GraphsConstIterator it;
    // Clearing before the lookup keeps an earlier call's text from being taken as the reason for
    // this one, even when the graph is not found.
    lastError.clear();
    if (!getGraph(network, id, it)) return false;
    return gm::informationCentrality(*it, values, total, &lastError);
}

template <class N>
bool CNetMeasuresT<N>::bonacichCentrality(const kvr::GraphID& id, float beta, std::vector<float>& values,
                                          float& scale) const
{
    GraphsConstIterator it;
    lastError.clear();
    if (!getGraph(network, id, it)) return false;
    // Widening beta to double keeps the float's rounding: a caller's 0.1f reaches the measure as
    // about 0.1000000015, not as 0.1.
    return gm::bonacichCentrality(*it, static_cast<double>(beta), values, scale, &lastError);
}

template <class N>
bool CNetMeasuresT<N>::katzCentrality(const kvr::GraphID& id, float beta, std::vector<float>& values,
                                      float& scale) const
{
    GraphsConstIterator it;
    lastError.clear();
    if (!getGraph(network, id, it)) return false;
    // As in bonacichCentrality, beta is passed on without a range check here, and a reason for
    // failure can come back through lastError.
    return gm::katzCentrality(*it, static_cast<double>(beta), values, scale, &lastError);
}

template <class N>
bool CNetMeasuresT<N>::exponentialRankCentrality(const kvr::GraphID& id, float mu, std::vector<float>& values,
                                                 float& scale) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::exponentialRankCentrality(*it, static_cast<double>(mu), values, scale);
}

template <class N>
bool CNetMeasuresT<N>::pageRankCentrality(const kvr::GraphID& id, float damping,
                                          std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    // This measure has no scale output, so values is all the caller gets. A damping of 0.85f
    // arrives as about 0.8500000238.
    return gm::pageRankCentrality(*it, static_cast<double>(damping), values);
}

using NetMeasures = CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
using Id = kvr::GraphID;
using Floats = std::vector<float>;

// The bodies above are visible only in this source file, so other files can link just to the
// instances listed here. A new method, or another network type, needs its own line.
template bool NetMeasures::eigenvectorCentrality(const Id&, Floats&, float&) const;
template bool NetMeasures::eigenvectorCentralization(const Id&, const Floats&, float&) const;
template bool NetMeasures::hubCentrality(const Id&, Floats&, float&) const;
template bool NetMeasures::authorityCentrality(const Id&, Floats&, float&) const;
template bool NetMeasures::contributionCentrality(const Id&, Floats&, float&) const;
template bool NetMeasures::informationCentrality(const Id&, Floats&, float&) const;
template bool NetMeasures::bonacichCentrality(const Id&, float, Floats&, float&) const;
template bool NetMeasures::katzCentrality(const Id&, float, Floats&, float&) const;
template bool NetMeasures::exponentialRankCentrality(const Id&, float, Floats&, float&) const;
template bool NetMeasures::pageRankCentrality(const Id&, float, Floats&) const;
