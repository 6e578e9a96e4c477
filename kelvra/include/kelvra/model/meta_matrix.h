#pragma once
// A whole meta-network, or chosen node sets of it, seen as one square graph:
// the nodes of the included node sets are concatenated in network order and
// each graph between included node sets fills the block of its source and
// target node sets. Single-graph algorithms run on it and their results are
// mapped back to the node sets.
//
// Defined in the library for G = CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"

namespace velk {
namespace utils {

template <class G>
class MetaMatrixT : public G {
public:
    // Copies of the included node sets in network order; the block of node
    // set k starts at the sum of the node counts of node sets 0 .. k-1.
    std::vector<CNodeSet> nodesets;
    // All included nodes as one node set.
    CNodeSet nodes;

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
};

extern template class MetaMatrixT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace utils
}  // namespace velk
