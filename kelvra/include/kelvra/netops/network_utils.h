#pragma once
// Free helpers over meta-networks shared by reports, the transforms and the
// measure code: lookups that fail with a uniform message, id lists, building,
// renaming and merging node sets, the union of all graphs of one type, a
// triple matrix product, the ego-network coverage ratio, column extraction
// and the order check of path-node lists.
//
// Defined in the library. Net below is CNetworkT<CSparseGraphT<float, float,
// SparseMatrixT<float> > > unless an instance list says otherwise;
// CUnionNetworkT<Net> passes wherever a Net& is taken.

#include <set>
#include <string>
#include <vector>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/algorithms/ego.h"
#include "kelvra/algorithms/path_node.h"
#include "kelvra/identifiers.h"
#include "kelvra/model/network.h"

namespace kvr {
namespace netalgs {
class IAcceptGraphFilter;
}  // namespace netalgs
}  // namespace kvr

namespace velk {
namespace utils {

// --- Lookups.

// Throws "NodesetId is empty. Cannot return an unspecified nodeset." when
// both the id text and the type are empty; else the network's node-set
// lookup; a miss throws "Network <network id> does not contain the nodeset:
// <id>" when mustExist is set, else gives the end position.
// Instances: Net (mutable and const), CNetworkT<CDenseGraphT<float, float> >
// (const), CUnionNetworkT<Net> (mutable).
template <class N>
typename N::NodeSetsIterator getNodeset(N& network, const kvr::NodeSetID& id, bool mustExist);
template <class N>
typename N::NodeSetsConstIterator getNodeset(const N& network, const kvr::NodeSetID& id, bool mustExist);

// The network's graph lookup; a miss throws "Network <network id> does not
// contain the graph: <[type]id>" when mustExist is set, else gives the end
// position. Instances: Net (mutable and const), dense network (const).
template <class N>
typename N::GraphsIterator getGraph(N& network, const kvr::GraphID& id, bool mustExist);
template <class N>
typename N::GraphsConstIterator getGraph(const N& network, const kvr::GraphID& id, bool mustExist);

// The existing graph, else a new graph between the two (existing) node sets.
// Instances: Net, CUnionNetworkT<Net>; the definitions of the two
// get-or-create lookups are in "kelvra/netops/network_utils_impl.h" for
// other network classes derived from Net.
template <class N>
typename N::GraphsIterator getOrCreateGraph(const kvr::GraphID& id, N& network);
// The existing node set, else a new empty one with the id's id text and type.
template <class N>
typename N::NodeSetsIterator getOrCreateNodeset(const kvr::NodeSetID& id, N& network);

// out := the ids, in list order, of the graphs that are unimodal (when
// `unimodal`) or not unimodal (when `bimodal`).
template <class N>
void getGraphIds(const N& network, bool unimodal, bool bimodal, std::vector<kvr::GraphID>& out);
// out := every node-set id.
template <class N>
void getNodesetIds(const N& network, std::set<kvr::NodeSetID>& out);

// --- Node sets.

// A node set of `count` nodes named prefix1, prefix2, ...
template <class N>
void createNodesetIds(N& network, const kvr::NodeSetID& id, int count, const std::string& prefix);
// The node set takes newId's id text and type; so do the source and target
// ids of every graph on it.
template <class N>
void changeNodesetId(N& network, kvr::NodeSetID oldId, kvr::NodeSetID newId);
// Merges node set b into node set a (nodes matched by id ignoring case, b's
// graphs moved onto a), removes b and renames a to `merged`. Nothing happens
// when either is missing or both name the same node set.
template <class N>
void mergeNodesets(N& network, const kvr::NodeSetID& a, const kvr::NodeSetID& b, const kvr::NodeSetID& merged);

// --- Graphs.

// out (rows emptied, size kept, graph type := type) becomes the union of
// every graph of that type and of the transposed graphs of the transposed
// type; returns the ids used, in list order. When exactly one graph is used,
// out takes its id and type. A graph that cannot be united leaves out as it
// was on entry and the failure is thrown.
template <class N, class G>
std::vector<kvr::GraphID> computeUnionGraph(const N& network, const kvr::graphalgs::EUnion& method,
                                            const kvr::GraphType& type, G& out);
// Adds the graph "id" = (A^T B) A over A's target node set (transposeFirst)
// or (A B) A^T over A's source node set. False when a product's dimensions
// do not fit or an operand is empty (the added graph then stays empty).
template <class N>
bool createTripleProduct(N& network, const kvr::GraphID& a, const kvr::GraphID& b, bool transposeFirst,
                         const std::string& id);
// The share of the network's nodes and of its accepted edges that the ego
// network of `egos` over the accepted graphs holds. A network without nodes
// (or without accepted edges) gives a node (edge) ratio of 0.
template <class N>
void egoNetworkRatio(const N& network, const kvr::netalgs::IAcceptGraphFilter& filter,
                     const std::set<kvr::netalgs::Ego>& egos, float& nodeRatio, float& edgeRatio);

// out[i] = the value at (i, column), 0 when absent; out has one entry per
// row. Instances: the sparse float graph, CDenseGraphT<float, float> and
// CDenseGraphT<double, double> (whose column must lie in range).
template <class G>
void getColumnVector(const G& graph, int column, std::vector<typename G::Real>& out);
// out := 1 x rows, entry (0, i) = the stored value of (i, column) for every
// row that has one. Sparse float graph.
template <class G>
void getColumnVector(const G& graph, int column, G& out);

// --- Checks.

// Throws "container is not sorted in ascending order" when a node position is
// smaller than its predecessor's; equal positions pass.
void checkSorted(const kvr::graphalgs::PathNodes& nodes);

}  // namespace utils
}  // namespace velk
