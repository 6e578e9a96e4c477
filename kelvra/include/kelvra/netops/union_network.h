#pragma once
// Set operations on whole meta-networks:
//   CUnionNetworkT      merges one network at a time into an accumulating
//                       union network (node sets, nodes, graphs, edges,
//                       sources and attributes) and counts the merged
//                       networks in the accumulator's "unionCount" property;
//   CIntersectNetworkT  narrows an accumulating network, in place, to what it
//                       shares with another network;
//   CDifferenceNetworkT the first network without the nodes, or without the
//                       edges, that a second network also holds.
// Nodes match by id ignoring ASCII case, node sets and graphs through the
// network's own lookups.
//
// Every class exists for Net = CNetworkT<CSparseGraphT<float, float,
// SparseMatrixT<float> > > only (defined in the library). None of them locks
// anything: the working maps are members, so one object serves one thread
// at a time.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/xml/validate_attributes.h"

template <class Net>
class CUnionNetworkT : public Net {
public:
    using Graph = typename Net::Graph;
    using Validator = kvr::xml::ValidateDynetmlAttributes<Net>;
    using NodeSetsIterator = typename Net::NodeSetsIterator;

    // The name of the network property that counts the merged networks.
    static const char* const UNION_COUNT;  // "unionCount"

    // Per accumulator node set touched: node id -> index of its first node
    // with that id. Kept from merge to merge and rebuilt only when the node
    // set's ids were edited in between, so a merge costs the merged network's
    // size, not the accumulator's.
    std::map<kvr::NodeSetID, kvr::NodeIdIndex> nodeIndexMaps;
    // Per input node set: for each input node, its index in the accumulator
    // node set after the merge.
    std::map<kvr::NodeSetID, std::vector<int> > nodePositions;
    // How the values of edges present in both networks combine: 1 binary,
    // 2 sum, 3 average (running mean over the merged networks), 4 minimum,
    // 5 maximum.
    kvr::graphalgs::EUnion unionMethod = kvr::graphalgs::UNION_SUM;
    // One line per step when set. Attribute-combine failures go to it, or
    // to standard error when it is not set.
    std::ostream* logStream = nullptr;
    // Registry of attribute identities and the attribute combine settings.
    Validator validator;
    // The number of networks the accumulator's values already stand for
    // (weight of a stored value under the average method).
    int edgeScale = 1;
    // For each source of the last merged network, its index among the
    // accumulator's sources.
    std::vector<int> sourcePositions;

    CUnionNetworkT();

    // Merges the whole network into unionNetwork (which may be *this).
    void compute(const Net& network, Net& unionNetwork);
    // Merges one graph with its two node sets; false (nothing changes) when
    // the network holds no such graph.
    bool compute(const Net& network, const kvr::GraphID& id, Net& unionNetwork);

    // The integer part of "unionCount" when present and not 0, else the
    // network's number of sources.
    static int getUnionCount(const Net& network);
    // unionNetwork's count becomes max(1, count(network)) + count(unionNetwork).
    static void incrementUnionCount(const Net& network, Net& unionNetwork);
    // Sets "unionCount" (created as a single-valued number when missing).
    static void setUnionCount(Net& network, int n);

    // --- Steps of a merge.
    void unionSources(const Net& network, Net& unionNetwork);
    void unionNodeSets(const Net& network, Net& unionNetwork);
    void unionNodeSet(const CNodeSet& nodeSet, Net& unionNetwork);
    // Merges the nodes of `nodeSet` into the accumulator node set of the same
    // id; positions receives each input node's index there.
    void unionNodeSets(const CNodeSet& nodeSet, Net& unionNetwork, std::vector<int>& positions);
    // Combines the incoming attributes into `target` by the validator's
    // rules; a failing attribute is reported and skipped.
    void unionAttributes(const std::string& description, const CAttributeCollectionT<CAttribute>& incoming,
                         Validator& attributeValidator, CAttributeCollectionT<CAttribute>& target);
    void unionGraphs(const Net& network, Net& unionNetwork);
    // The graph at list position `position` of the network.
    void unionGraph(const Net& network, int position, Net& unionNetwork);
    void unionGraph(const Graph& graph, const std::vector<int>& rowPositions, const std::vector<int>& columnPositions,
                    Net& unionNetwork);
    void unionGraphEdges(const Graph& graph, const std::vector<int>& rowPositions,
                         const std::vector<int>& columnPositions, Graph& unionGraph);
    void log(const std::string& line) const;

private:
    void reportAttributeFailure(const std::string& line) const;
};

template <class Net>
class CIntersectNetworkT {
public:
    using Graph = typename Net::Graph;
    using NodeSetsIterator = typename Net::NodeSetsIterator;

    struct SubsetIndex {
        // Indices, in the other network's node set, of the surviving
        // accumulator nodes, ascending.
        std::vector<int> positions;
        // For positions[k], the index of that node among the survivors.
        std::vector<int> order;
    };

    std::map<kvr::NodeSetID, SubsetIndex> subsetIndices;
    kvr::graphalgs::EUnion unionMethod = kvr::graphalgs::UNION_SUM;
    std::ostream* logStream = nullptr;

    // Narrows intersectNetwork to what it shares with network.
    void compute(const Net& network, Net& intersectNetwork);

    void intersectNodeSets(const Net& network, Net& intersectNetwork);
    // Narrows `nodeSet` (a node set of intersectNetwork) to the nodes that
    // `other` also holds and records other's subset index.
    void intersectNodeSet(const CNodeSet& other, Net& intersectNetwork, NodeSetsIterator nodeSet);
    void intersectGraphs(const Net& network, Net& intersectNetwork);
    void intersectGraph(const Graph& other, Graph& graph);
    void log(const std::string& line) const;
};

template <class Net>
class CDifferenceNetworkT {
public:
    using Graph = typename Net::Graph;

    // Node bookkeeping of node subtraction.
    class RemovePosMap {
    public:
        // Per node set of the first network: each node's index in the result,
        // -1 when removed.
        std::map<kvr::NodeSetID, std::vector<int> > positions;
        // Per node set: the node count of the result.
        std::map<kvr::NodeSetID, int> sizes;

        void initialize(const Net& first, const Net& second);
        void set(const CNodeSet& nodeSet, const Net& second);
        // Throw "No map entry for nodeset <id>" / "No size map entry for
        // nodeset <id>".
        const std::vector<int>& get(const kvr::NodeSetID& id) const;
        int getSize(const kvr::NodeSetID& id) const;
    };

    // false: subtract nodes; true: subtract only edges.
    bool onlyEdges = false;

    // Clears difference, then fills it.
    void compute(const Net& first, const Net& second, Net& difference);
    void subtractNodes(const Net& first, const Net& second, Net& difference);
    void subtractOnlyEdges(const Net& first, const Net& second, Net& difference);
};

namespace kvr {
namespace union_network {

// Combines the input node's values of every attribute of the input node set
// into the union node (creating missing columns with the input's identity).
// Instantiated for the sparse float network's validator.
template <class Validator>
void unionNodeAttributes(Validator& validator, const CNodeSet& input, int inputNode, CNodeSet& unionNodeSet,
                         int unionNode);

}  // namespace union_network
}  // namespace kvr

extern template class CUnionNetworkT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
extern template class CIntersectNetworkT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
extern template class CDifferenceNetworkT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
