#pragma once
// Conforming a series of meta-networks so that chosen node sets hold the
// same nodes in every network. First the node ids of each chosen node set
// are collected over the series (their union or their intersection), then
// each network is conformed to them: union mode appends the nodes a network
// lacks, intersection mode removes the nodes outside the collection.
//
// Collecting over a series by hand: clearConformNodes(), the union step on
// the first network, then on every network (the first included) the union
// step (union mode) or the intersection step (intersection mode).
//
// Defined in the library for Net = CNetworkT<CSparseGraphT<float, float,
// SparseMatrixT<float> > >.

#include <map>
#include <set>

#include "kelvra/identifiers.h"

template <class Net>
class CNetworkConformT {
public:
    using NodeIdSet = std::set<kvr::string_lowercase>;
    using ConformNodes = std::map<kvr::NodeSetID, NodeIdSet>;

    // The DyNetML switches used while ids are collected from a script
    // loader: sources only, no graphs, edges, properties or measures.
    typename Net::LoadOptions loadFlags;
    // True: union mode; false: intersection mode.
    bool unionMode = true;
    // The node sets to conform and the node ids collected for each.
    ConformNodes conformNodes;

    CNetworkConformT();

    // Replaces the keys by `ids`, each with an empty id set.
    void setNodeSets(const std::set<kvr::NodeSetID>& ids);
    // Adds the node classes agent, knowledge, resource, task, organization,
    // event, location and belief (type only, empty id).
    void setDefaultNodeSets();
    // Adds a key with an empty id set; a present key keeps its set.
    void addNodeSet(const kvr::NodeSetID& id);

    // For each key the network holds: every node id joins the key's set.
    void computeConformUnionNodes(const Net& network);
    // For each key: emptied when the network lacks the node set, otherwise
    // the ids the node set does not hold are erased.
    void computeConformIntersectNodes(const Net& network);
    // Empties every id set; the keys stay.
    void clearConformNodes();

    // Conforms every key's node set of the network, in key order.
    void compute(Net& network) const;
    // Conforms one node set: records its former node count as the node-set
    // property "size", then removes (intersection) or appends (union) nodes.
    void conform(typename ConformNodes::const_iterator key, Net& network) const;
};
