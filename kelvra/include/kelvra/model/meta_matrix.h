#pragma once
// A whole meta-network, or chosen node sets of it, seen as one square graph:
// the nodes of the included node sets are concatenated in network order and
// each graph between included node sets fills the block of its source and
// target node sets. Single-graph algorithms run on it and their results are
// mapped back to the node sets.
//
// Defined in the library for G = CSparseGraphT<float, float, SparseMatrixT<float> >
// (the network operations for CNetworkT<G>).

#include <map>
#include <utility>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"

template <class G>
class CNetworkT;

namespace kvr {
namespace netalgs {
class NodesetIdSet;
}
}  // namespace kvr

namespace velk {
namespace utils {

template <class G>
class MetaMatrixT : public G {
public:
    using NodesetPosition = std::pair<std::vector<CNodeSet>::const_iterator, int>;

    // Copies of the included node sets in network order; the block of node
    // set k starts at the sum of the node counts of node sets 0 .. k-1.
    std::vector<CNodeSet> nodesets;
    // All included nodes as one node set.
    CNodeSet nodes;
    // The ids of the graphs `set` copied into the matrix, in network order.
    std::vector<kvr::GraphID> graphIds;

    // An empty graph, no node sets, `nodes` with an empty id.
    MetaMatrixT();
    MetaMatrixT(const MetaMatrixT&) = default;
    MetaMatrixT(MetaMatrixT&&) = default;
    MetaMatrixT& operator=(const MetaMatrixT&) = default;
    MetaMatrixT& operator=(MetaMatrixT&&) = default;
    ~MetaMatrixT() override;

    // Always true: rows and columns are the same concatenated nodes, whatever
    // the graph's own node-set ids say.
    bool unimodal() const override;

    // The square matrix over the node sets in `ids` (network order), graphs
    // between them copied into their blocks and summed where they meet; the
    // graph takes the network's id; `nodesets` receives the included node sets
    // and `graphIds` the ids of the graphs copied.
    void set(const CNetworkT<G>& network, const kvr::netalgs::NodesetIdSet& ids);
    // The same over every node set.
    void set(const CNetworkT<G>& network);

    // Symmetrises the matrix in place by `method`.
    void symmetrize(const kvr::graphalgs::ESymmetrize& method);

    // The first node set whose id text equals id's (ignoring case; types
    // not compared) and its offset; end() and the total node count when none.
    NodesetPosition getNodeSet(const kvr::NodeSetID& id) const;
    // The node's row (offset + index), or -1 when node set or node is missing.
    int getNodeIndex(const kvr::NodeSetID& id, const kvr::string_lowercase& node) const;
    // The node set holding the position; throws "Node index is out of
    // bounds: <position>" at or beyond the total.
    const kvr::NodeSetID& getNodesetId(int position) const;
    // Ascending positions split per node set (local indices); node sets
    // without positions get no entry; positions past the total are ignored.
    void getNodeSetMap(const std::vector<int>& positions, std::map<kvr::NodeSetID, std::vector<int> >& out) const;
    // Removes the ascending positions (offsets as in this matrix) from the
    // given node sets, erasing node sets left empty. The graph is untouched.
    void removeNodes(const std::vector<int>& positions, std::vector<CNodeSet>& sets) const;
    // Keeps only the ascending positions, in `nodesets` and in the graph.
    void subMatrix(const std::vector<int>& keep);
    // Rebuilds `nodes` (id and type "nodes") from `nodesets`.
    void createNodes();
    // Replaces the network's contents by the node sets and one graph per
    // non-empty block. A block filled by one graph of `graphIds` takes that
    // graph's id and type; a block where several were summed takes the type
    // of its node sets and an empty id (as a union graph does).
    void get(CNetworkT<G>& network) const;
};

extern template class MetaMatrixT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace utils
}  // namespace velk
