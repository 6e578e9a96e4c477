#pragma once
// Splits the square graphs of a node set by a node attribute: the nodes are
// grouped by their first value of the attribute, and every graph over the
// node set gains one graph per ordered pair of groups holding the edges that
// run from the first group's nodes to the second group's.
//
// Defined in the library for Net = CNetworkT<CSparseGraphT<float, float,
// SparseMatrixT<float> > >; keeps no state of its own.

#include <string>
#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"

namespace velk {
namespace utils {

template <class Net>
class AttributeEdgePartition {
public:
    using Graph = typename Net::Graph;

    // The group label of nodes without a value.
    static const char* const NO_VALUE;  // "No Value"

    // Groups the node set's nodes by the attribute and, when at least one
    // node has a value, splits every square graph of the node set.
    void create(Net& network, const CNodeSet& nodeset, const std::string& attribute);

    // Groups numbered 0, 1, ... by first appearance of their key (the
    // node's first value, compared ignoring case, or "No Value"); each
    // group's label is its key as first met. True when some node had a value.
    bool createAttributePartition(const CNodeSet& nodeset, const std::string& attribute,
                                  kvr::graphalgs::Partition& partition) const;

    // The node's first value of the attribute as text; false (value
    // unchanged) when the node set lacks the attribute or the node has no
    // value.
    bool getAttributeValue(const CNodeSet& nodeset, int node, const std::string& attribute,
                           std::string& value) const;

    // out := the ids, in list order, of the graphs whose source and target are
    // the node set.
    void getSquareGraphs(const Net& network, const kvr::NodeSetID& nodeset, std::vector<kvr::GraphID>& out) const;

    // Adds, for every ordered pair of groups (a, b), the graph
    // "<graph id> <label a>-<label b>" with the edges from a's members to
    // b's members. An id already taken throws (graphs added before stay).
    void createEdgePartitionGraphs(Net& network, const kvr::GraphID& graph, const std::string& attribute,
                                   const kvr::graphalgs::Partition& partition);

    // out := input's size, emptied; then every stored entry (r, c) of the
    // input with r in rows and c in columns (both ascending).
    void copyEdges(const Graph& input, const std::vector<int>& rows, const std::vector<int>& columns,
                   Graph& out) const;
};

extern template class AttributeEdgePartition<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;

}  // namespace utils
}  // namespace velk
