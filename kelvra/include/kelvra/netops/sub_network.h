#pragma once
// Sub-networks and ego networks.
//
// CSubNetworkT cuts chosen nodes of chosen node sets out of a meta-network,
// with every accepted graph between them restricted to those nodes;
// optionally an edge is dropped by comparing per-node values of its two
// ends. CEgoNetworkT finds the nodes within a number of steps of one or
// several egos and cuts the sub-network on them.
//
// Defined in the library for Net = CNetworkT<CSparseGraphT<float, float,
// SparseMatrixT<float> > >; CSubNetworkT also for V = int, std::pair<int,int>
// and std::pair<float,float>.

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/algorithms/ego.h"
#include "kelvra/identifiers.h"
#include "kelvra/netops/meta_network_helpers.h"

namespace kvr {
namespace netalgs {

// The network's node set of the ego; throws "Ego entity set does not exist: <id>".
template <class Net>
typename Net::NodeSetsConstIterator getEgoNodeset(const Net& network, const Ego& ego);
// The node set as above and the ego node's index in it; throws
// "Ego does not exist in the entity set: <node>" for a missing node.
template <class Net>
void getEgoIndex(const Net& network, const Ego& ego, typename Net::NodeSetsConstIterator& nodeset, int& index);
// The same without throwing: false when the node set or the node is missing.
template <class Net>
bool getEgoNode(const Net& network, const Ego& ego, typename Net::NodeSetsConstIterator& nodeset, int& index);
// The ego node's name (title, else id); throws "Ego node does not exist.".
template <class Net>
std::string getEgoNodeName(const Net& network, const Ego& ego);

}  // namespace netalgs
}  // namespace kvr

template <class Net, class V>
class CSubNetworkT {
public:
    using NodeMap = std::map<kvr::NodeSetID, std::vector<int>>;
    using ValueMap = std::map<kvr::NodeSetID, std::vector<V>>;

    CSubNetworkT() = default;
    CSubNetworkT(const CSubNetworkT&) = default;
    CSubNetworkT& operator=(const CSubNetworkT&) = default;
    virtual ~CSubNetworkT() = default;

    // True drops the edge. Int and pair-of-int values: source < target is
    // dropped under filterLess, equal values under filterEqual, source >
    // target under filterGreater (pairs compared by first, then second).
    // Float pairs compare the same way; derived classes override.
    virtual bool isFilteredEdge(const V& sourceValue, const V& targetValue, const float& edgeValue) const;

    bool filterLess = false;
    bool filterEqual = false;
    bool filterGreater = false;

    // The result is not emptied first and receives no network properties
    // or sources: callers pass an empty network. Index vectors must be
    // ascending (checked) and hold valid node indices (not checked).
    void compute(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter, const NodeMap& nodes,
                 const ValueMap& values, Net& result) const;
    void compute(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter, const NodeMap& nodes,
                 Net& result) const;

    // "Node index vector is not sorted for nodeset: <id>".
    void checkSorted(const NodeMap& nodes) const;
    // Same node sets in the same order with vectors of equal length.
    void checkCompatibility(const NodeMap& nodes, const ValueMap& values) const;
    void computeNodesets(const Net& network, const NodeMap& nodes, Net& result) const;
    void computeGraphs(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter, const NodeMap& nodes,
                       const ValueMap* values, Net& result) const;
    void computeFilteredGraph(const typename Net::Graph& graph, const std::vector<int>& rows,
                              const std::vector<int>& cols, const std::vector<V>& rowValues,
                              const std::vector<V>& colValues, typename Net::Graph& result) const;
};

template <class Net>
class CEgoNetworkT {
public:
    using Ego = kvr::netalgs::Ego;
    using EgoSet = std::set<Ego>;
    using NodeMap = std::map<kvr::NodeSetID, std::vector<int>>;

    // The nodes reached from each ego of the last computation.
    std::map<Ego, kvr::netalgs::NodesetIndexSetMap> results;
    // True: the egos' nodes are united; false: intersected.
    bool useUnion = true;
    // Step along the graphs whose source node set is the node's (its row).
    bool followRows = true;
    // Step along the graphs whose target node set is the node's (its column).
    bool followColumns = true;
    // Nodes met by the last search; radius holds the level of each.
    std::set<Ego> visited;
    std::deque<Ego> queue;
    // Its filterEqual flag drops the edges between nodes at the same
    // distance from a single ego.
    CSubNetworkT<Net, int> subnetwork;

    void compute(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter, const Ego& ego, Net& egonet);
    void compute(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter, const EgoSet& egos,
                 Net& egonet);

    // Clears the ego network and gives it the network's file name,
    // properties and sources.
    void initializeEgonet(const Net& network, Net& egonet) const;
    // Breadth-first search from the ego up to its radius over the accepted
    // graphs; the reached nodes go to results[ego].
    void computeAdjacentNodes(const Net& network, const kvr::netalgs::IAcceptGraphFilter& filter, const Ego& ego);
    // The neighbours of `node` in one graph.
    void computeAdjacentNodes(const typename Net::Graph& graph, const Ego& node, const Ego& ego);
    // Adds one neighbour to the ego's result and queues it when new.
    void computeAdjacentNodesInner(const kvr::NodeSetID& nodeset, int neighbour, int level, const Ego& ego);
    void combineAdjacentNodes(const EgoSet& egos, kvr::netalgs::NodesetIndexSetMap& combined) const;
    void computeEgonetNodes(const kvr::netalgs::NodesetIndexSetMap& combined, NodeMap& nodes) const;
    void computeEgonetDistances(const NodeMap& nodes, std::map<kvr::NodeSetID, std::vector<int>>& levels) const;
};
