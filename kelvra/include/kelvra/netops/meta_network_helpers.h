#pragma once
// Shared pieces of the meta-network operations: selections of node sets,
// per-node-set index sets, the graph filter that lets an operation skip
// graphs, and the layout of chosen node sets as one square meta-matrix.
//
// The templates are defined in the library for the sparse float network
// CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > with its
// graph as the matrix type.

#include <iosfwd>
#include <map>
#include <set>
#include <vector>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/graph.h"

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

}  // namespace netalgs
}  // namespace kvr
