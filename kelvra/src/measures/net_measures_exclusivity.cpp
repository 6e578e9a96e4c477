// The facade's assortativity, exclusivity, capability and tf-idf methods,
// and degree centrality summed over the graphs of a node set.

#include "kelvra/algorithms/assortativity.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/exclusivity.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/net_measures.h"

namespace gm = kvr::graphmeasures;

// Computes assortativity, exclusivity, capability and tf-idf for one graph found by id, and a
// degree centrality for a whole node set. The single-graph methods stop with false if getGraph
// fails. The node-set method does no such lookup: it walks network.graphs, picks a degree side for
// each matching graph and adds up the results.
template <class N>
bool CNetMeasuresT<N>::networkAssortativity(const kvr::GraphID& id, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    // The algorithm hands back a plain number and no status, so true means only that the graph was
    // found.
    value = static_cast<float>(kvr::graphalgs::assortativeMixing(*it));
    return true;
}

template <class N>
bool CNetMeasuresT<N>::exclusivity(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values,
                                   float& scale) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::exclusivityIndex<Graph, gm::ExclusivityWeightFunction<float>, float>(*it, type, values, scale);
}

template <class N>
bool CNetMeasuresT<N>::exclusivityComplete(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values,
                                           float& scale) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    // Differs from exclusivity only in the weight function, which is chosen at compile time as a
    // template argument.
    return gm::exclusivityIndex<Graph, gm::ExclusivityWeightFunctionComplete<float>, float>(*it, type, values,
                                                                                            scale);
}

template <class N>
bool CNetMeasuresT<N>::capability(const kvr::GraphID& id, std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    // The side is fixed to rows, which is why this method takes no degree type.
    return gm::capability(*it, gm::DEGREE_ROW, values);
}

template <class N>
bool CNetMeasuresT<N>::tfidf(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::tfidf(*it, type, values);
}

template <class N>
bool CNetMeasuresT<N>::degreeCentrality(const kvr::NodeSetID& id, const kvr::netalgs::IAcceptGraphFilter& filter,
                                        bool weighted, EDegreeType type, std::vector<float>& values,
                                        float& total) const
{
    // Both outputs are reset first because the loop adds to them, and so that a false return
    // leaves an empty vector and 0.
    values.clear();
    total = 0;
    if (network.graphs.empty()) return false;
    // DEGREE_TOTAL sets both flags. A type in neither list, such as DEGREE_UNDIRECTED, can match
    // only graphs that have the node set at both ends.
    const bool rowSide = type == gm::DEGREE_OUT || type == gm::DEGREE_ROW || type == gm::DEGREE_TOTAL;
    const bool columnSide = type == gm::DEGREE_IN || type == gm::DEGREE_COLUMN || type == gm::DEGREE_TOTAL;
    std::vector<float> degrees;
    for (const auto& graph : network.graphs) {
        if (!filter.accept(graph)) continue;
        const bool source = graph.id.type.source.isA(id);
        const bool target = graph.id.type.target.isA(id);
        EDegreeType used;
        if (source && target) {
            used = type;
        } else if (source && rowSide) {
            // With the set at the source end only, its nodes are the rows, so out, row and total
            // all become the row degree. For DEGREE_TOTAL on set A, a graph A to B uses rows, B to
            // A uses columns, and A to A keeps the total.
            used = gm::DEGREE_ROW;
        } else if (target && columnSide) {
            used = gm::DEGREE_COLUMN;
        } else {
            // The set is at neither end, or only at the end not asked for, as with DEGREE_IN on a
            // graph A to B for set A.
            continue;
        }
        float scale = 0;
        // A graph whose measure fails is left out and does not end the sum.
        if (!gm::degreeCentrality(graph, weighted, used, degrees, scale)) continue;
        gm::utils::add(values, degrees);
        // The scales are added, not averaged: 0.5 and 0.25 give 0.75.
        total += scale;
    }
    // False when no graph contributed any values.
    return !values.empty();
}

// ---- instances -------------------------------------------------------------------------

using NetMeasures = CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
using Id = kvr::GraphID;
using Floats = std::vector<float>;
using DegreeType = kvr::graphmeasures::EDegreeType;

template bool NetMeasures::networkAssortativity(const Id&, float&) const;
template bool NetMeasures::exclusivity(const Id&, DegreeType, Floats&, float&) const;
template bool NetMeasures::exclusivityComplete(const Id&, DegreeType, Floats&, float&) const;
template bool NetMeasures::capability(const Id&, Floats&) const;
template bool NetMeasures::tfidf(const Id&, DegreeType, Floats&) const;
// The first parameter, a NodeSetID, sets this overload apart from the one that takes a GraphID.
template bool NetMeasures::degreeCentrality(const kvr::NodeSetID&, const kvr::netalgs::IAcceptGraphFilter&, bool,
                                            DegreeType, Floats&, float&) const;
