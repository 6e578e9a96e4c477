#pragma once
// Shared pieces of the meta-network operations: selections of node sets,
// per-node-set index sets, the graph filter that lets an operation skip
// graphs, the layout of chosen node sets as one index range (a square
// meta-matrix or a rectangular bimodal matrix with its combined node set),
// and matching the nodes of two node sets by id (ignoring case).
//
// The templates are defined in the library for the sparse float network
// CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > with its
// graph as the matrix type. The dense float network with
// CDenseGraphT<float, float> as matrix type has the first two
// createNodesetIdPositionMap forms, local::copyGraph, both
// createMetaMatrixIncidentNodesets forms and createMetaMatrix(net, method,
// matrix).

#include <iosfwd>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/graph.h"
#include "kelvra/model/node_set.h"

namespace kvr {
namespace netalgs {

// Node-set ids in id order, remembered also in insertion order; adding an
// id already present changes nothing.
class NodesetIdSet {
public:
    using const_iterator = std::set<kvr::NodeSetID>::const_iterator;

    // True when the id was new.
    bool add(const kvr::NodeSetID& id);
    bool contains(const kvr::NodeSetID& id) const { return ids_.count(id) != 0; }
    // Both the graph's source and target node sets are members.
    bool incident(const kvr::GraphID& graph) const;
    // At least one of them is.
    bool partlyIncident(const kvr::GraphID& graph) const;
    void clear();
    bool empty() const { return ids_.empty(); }
    std::size_t size() const { return ids_.size(); }
    const_iterator begin() const { return ids_.begin(); }
    const_iterator end() const { return ids_.end(); }
    const std::vector<kvr::NodeSetID>& insertionOrder() const { return order_; }

private:
    std::set<kvr::NodeSetID> ids_;
    std::vector<kvr::NodeSetID> order_;
};

// The first index of each node set in a combined index range.
using NodesetPositionMap = std::map<kvr::NodeSetID, int>;

// Lets a meta-network operation skip graphs.
class IAcceptGraphFilter {
public:
    virtual ~IAcceptGraphFilter() = default;
    virtual bool accept(const IGraph& graph) const = 0;
};

class AcceptAllGraphFilter : public IAcceptGraphFilter {
public:
    bool accept(const IGraph&) const override { return true; }
};

// Node indices per node set.
class NodesetIndexSetMap : public std::map<kvr::NodeSetID, std::set<int>> {
public:
    // Adds other's indices to this map's entries (created when missing).
    void add(const NodesetIndexSetMap& other);
    // Keeps the node sets present in both, each with the intersection of
    // its two index sets; node sets whose intersection is empty go.
    void retain(const NodesetIndexSetMap& other);
    // b becomes b ∩ a; true when b is not empty.
    static bool retain(const std::set<int>& a, std::set<int>& b);
};

// One line per node set: "<id>:" then " <index>" for each index, ascending.
std::ostream& operator<<(std::ostream& out, const NodesetIndexSetMap& map);

// The offsets of the network's node sets, in network order; returns the
// total node count.
template <class Net>
int createNodesetIdPositionMap(const Net& network, NodesetPositionMap& positions);
// The same over the node sets in `ids` (still in network order).
template <class Net>
int createNodesetIdPositionMap(const Net& network, const NodesetIdSet& ids, NodesetPositionMap& positions);

namespace local {
// Copies a graph into the block of its source (rows) and target (columns)
// node sets, combining with entries already there by `method`. Throws
// "copyGraph: graph <id> has an unknown row nodeset" (or column) when a
// map lacks its node set.
template <class G>
void copyGraph(const G& graph, const NodesetPositionMap& rows, const NodesetPositionMap& cols,
               kvr::graphalgs::EUnion method, G& matrix);
}  // namespace local

// The square total x total matrix over the node sets in `ids` (network
// order), every graph incident to `ids` copied into its block. The matrix
// is undirected only when every copied graph is, and allows self-loops only
// when every copied unimodal graph does; its binary flag stays.
template <class Net, class G>
void createMetaMatrixIncidentNodesets(const Net& network, const NodesetIdSet& ids, kvr::graphalgs::EUnion method,
                                      G& matrix, NodesetPositionMap& positions);
template <class Net, class G>
void createMetaMatrixIncidentNodesets(const Net& network, const NodesetIdSet& ids, kvr::graphalgs::EUnion method,
                                      G& matrix);

// ---- further selections and layouts ----

// The offsets of the node sets incident to `graphs` (network order).
template <class Net>
int createNodesetIdPositionMap(const Net& network, const std::set<kvr::GraphID>& graphs,
                               NodesetPositionMap& positions);

// Empties `ids`, then adds each graph's source and then target node-set id,
// graphs in set order.
template <class Net>
void createIncidentNodesetIdSet(const Net& network, const std::set<kvr::GraphID>& graphs, NodesetIdSet& ids);

namespace local {
// For each graph (set order) touching `rows`: its source node-set id when
// the source is not a row node set, else its target.
void createColumnNodesetIds(const std::set<kvr::GraphID>& graphs, const NodesetIdSet& rows, NodesetIdSet& columns);
}  // namespace local

// The meta-matrix over all node sets.
template <class Net, class G>
void createMetaMatrix(const Net& network, kvr::graphalgs::EUnion method, G& matrix);
// The same, and `nodes` becomes createNodeset over all node sets.
template <class Net, class G>
void createMetaMatrix(const Net& network, kvr::graphalgs::EUnion method, G& matrix, CNodeSet& nodes);
// The meta-matrix over the node sets incident to `graphs`, filled with the
// listed graphs the network holds (set order); same flag rule as above.
template <class Net, class G>
void createMetaMatrix(const Net& network, const std::set<kvr::GraphID>& graphs, kvr::graphalgs::EUnion method,
                      G& matrix, NodesetPositionMap& positions);

// The rowTotal x columnTotal matrix filled with every graph of the network
// running from a row node set to a column node set (network order). The
// flags are not touched.
template <class Net, class G>
void createBimodalMatrix(const Net& network, const NodesetIdSet& rows, const NodesetIdSet& columns,
                         kvr::graphalgs::EUnion method, G& matrix, NodesetPositionMap& rowPositions,
                         NodesetPositionMap& columnPositions);
// The same with the column node sets taken from `graphs`
// (local::createColumnNodesetIds); every graph between a row and a column
// node set takes part, not only the listed ones.
template <class Net, class G>
void createBimodalMatrix(const Net& network, const NodesetIdSet& rows, const std::set<kvr::GraphID>& graphs,
                         kvr::graphalgs::EUnion method, G& matrix, NodesetPositionMap& rowPositions,
                         NodesetPositionMap& columnPositions);

// ---- combined node sets ----

// Empties `nodes`. One id: the network's node set is appended (ids and
// titles) and 0 is returned. Several: the nodes of each node set the
// network holds (insertion order of `ids`) are appended as
// "<node-set id as given>::<node id>" with their titles; returns the number
// appended. The node-set id of `nodes` is left to the caller.
template <class Net>
int createNodeset(const Net& network, const NodesetIdSet& ids, CNodeSet& nodes);

// Empties `nodes`; one node set is copied whole, several are appended in
// order (ids and titles); the result is identified "nodes" of type "nodes".
void createNodes(const kvr::NodesetVector& nodesets, CNodeSet& nodes);

// ---- node matching (ids ignoring case) ----

void createNodeMap(const CNodeSet& nodes, kvr::NodeIndexMap& map);

// One entry per node of `nodes`: its index in `map`, or -1. With mustExist a
// missing node throws "New node was not found in the original: <id>".
void createNodeIndexVec(const CNodeSet& nodes, const kvr::NodeIndexMap& map, bool mustExist, std::vector<int>& out);

// keep: the indices of a's nodes that b also holds (a's order); positions:
// their indices in b, then sorted ascending, with order[k] the index in
// keep of the node at positions[k].
void computeIntersection(const CNodeSet& a, const CNodeSet& b, std::vector<int>& keep, std::vector<int>& positions,
                         std::vector<int>& order);

// The nodes of a first node set that a second one also holds.
struct IntersectionNodes {
    // (index in a, index in b), in a's order.
    std::vector<std::pair<int, int> > pairs;
    // The first members of the pairs.
    std::vector<int> indices;

    void compute(const CNodeSet& a, const CNodeSet& b);
};

// One entry per node of b: its index in a. Throws "B is not a subset of A,
// as this B node was not found in A: <id>" for a node of b missing in a.
void computeSubsetIndices(const CNodeSet& a, const CNodeSet& b, std::vector<int>& out);

}  // namespace netalgs
}  // namespace kvr
