#pragma once
// Unites, within one meta-network, all graphs of the same graph type (same
// source and target node sets) into one graph per type. Used by the
// transforms that combine graphs by type and by reports that need one
// union graph per type.
//
// Defined in the library for Net = CNetworkT<CSparseGraphT<float, float,
// SparseMatrixT<float> > >.

#include <map>
#include <vector>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"

template <class Net>
class CNetworkUnionGraphsT {
public:
    using GraphsIterator = typename Net::GraphsIterator;
    using TypeGraphs = std::pair<const kvr::GraphType, std::vector<kvr::GraphID> >;

    kvr::graphalgs::EUnion unionMethod = kvr::graphalgs::UNION_SUM;
    // The union graph of a type takes the type's text ("a x b") as its id.
    bool renameToType = false;
    // The united graphs are removed from the network.
    bool dropUnitedGraphs = false;
    // Graphs whose source and target node sets differ take part.
    bool bimodal = true;
    // Graphs on one node set take part.
    bool unimodal = true;
    // Graph ids filed under their type, in network order within a type.
    std::map<kvr::GraphType, std::vector<kvr::GraphID> > graphsByType;
    // The position of each type's union graph in the network.
    std::map<kvr::GraphType, GraphsIterator> unionGraphs;

    // Files every taking-part graph of the network under its type.
    void getGraphsByType(const Net& network);
    // "<type> Union", then "<type> Union 1" .. "<type> Union 99" while taken;
    // throws "Could not compute a network id for the union network" when all
    // are taken.
    kvr::GraphID computeUnionGraphId(const Net& network, const kvr::GraphType& type) const;
    // Makes (two or more graphs) or picks (one graph) the type's union graph
    // and records it.
    void createUnionGraph(const TypeGraphs& typeGraphs, Net& network);
    // createUnionGraph for every filed type, in type order (call
    // getGraphsByType first).
    void createUnionGraphs(Net& network);
    // getGraphsByType, then the union graph of that one type; nothing for a
    // type without graphs.
    void compute(const kvr::GraphType& type, Net& network);
    // False when the type has no recorded union graph; else its position and
    // the ids filed under the type.
    bool getUnionGraphsIterator(const kvr::GraphType& type, std::vector<kvr::GraphID>& graphs,
                                GraphsIterator& position) const;
};

extern template class CNetworkUnionGraphsT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
