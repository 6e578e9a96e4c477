#pragma once
// One graph standing for several graphs of a meta-network: a square matrix
// over chosen node sets (unimodal) or a rectangular one from row node sets
// to column node sets (bimodal), with the node sets that name its rows and
// columns. It is a graph like any other: the graphs' setEdges read its
// stored entries as those of the graph it derives from, and get() writes it
// back as a meta-network.
//
// Defined in the library for G = CSparseGraphT<float, float, SparseMatrixT<float> >.
//
// The graph algorithms take it through the specialisations declared at the
// end of this file: they behave as on the sparse float graph, and a result
// that is a bimodal matrix is sized by its own resize (so it gets fresh
// "row nodes" / "column nodes" node sets). The edge visitors work on it
// directly.

#include <cstdint>
#include <set>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/identifiers.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/netops/meta_network_helpers.h"

template <class G>
class CNetworkT;

namespace kvr {

template <class G>
class BimodalMatrix : public G {
public:
    using Network = CNetworkT<G>;

    // Their nodes, concatenated in vector order, name the rows / columns.
    NodesetVector rowNodesets;
    NodesetVector columnNodesets;
    // The rows and the columns each as one node set (filled by createNodes).
    CNodeSet rowNodes;
    CNodeSet columnNodes;

    // An empty graph with the graph's default flags, no row or column node
    // sets, and two node sets with an empty id and no nodes.
    BimodalMatrix();
    BimodalMatrix(const BimodalMatrix&) = default;
    BimodalMatrix(BimodalMatrix&&) = default;
    BimodalMatrix& operator=(const BimodalMatrix&) = default;
    BimodalMatrix& operator=(BimodalMatrix&&) = default;
    ~BimodalMatrix() override;

    // True when the row node sets equal the column node sets (same count,
    // pairwise equal node ids): the matrix is then a one-mode matrix.
    bool unimodal() const override;

    // The meta-matrix over every node set, graphs summed where they meet.
    void setUnimodal(const Network& network);
    // The meta-matrix over the node sets in `ids` (network order); rows and
    // columns are copies of those node sets. The graph takes the network's id.
    void setUnimodal(const Network& network, const netalgs::NodesetIdSet& ids, graphalgs::EUnion method);
    // The meta-matrix of the listed graphs over the node sets they touch.
    void setUnimodal(const Network& network, const std::set<GraphID>& graphs, graphalgs::EUnion method);
    // Rows from the node sets in `rows`, columns from the node sets the
    // listed graphs reach from them (no columns when `graphs` is empty);
    // every graph from a row to a column node set is copied.
    void setBimodal(const Network& network, const netalgs::NodesetIdSet& rows, const std::set<GraphID>& graphs,
                    graphalgs::EUnion method);

    // Copies of the network's node sets named by `positions`, in the order
    // of their offsets (the order of their blocks in the matrix).
    static void populateNodesets(const Network& network, const netalgs::NodesetPositionMap& positions,
                                 NodesetVector& nodesets);

    // rowNodes: the row node sets as one node set "row nodes" of type agent;
    // columnNodes: the column node sets as "col nodes" of type knowledge.
    void createNodes();

    // The graph's own id: "unknown" over "nodes" x "nodes" when unimodal,
    // else over "row nodes" x "column nodes" (all of type unknown).
    void setDefaultNodesetIds();

    // The row node sets become one node set "row nodes" of type unknown
    // with `rows` nodes, the column node sets one node set "column nodes"
    // of type unknown with `cols` nodes; the matrix becomes rows x cols
    // without entries. The flags are not touched.
    void resize(int rows, int cols);

    // Unimodal and directed only: the matrix becomes its symmetrisation.
    void symmetrize(graphalgs::ESymmetrize method);

    // Unimodal only: removes the nodes (ascending global positions) from the
    // row and column node sets and as rows and columns of the matrix.
    // Otherwise nothing.
    void removeNodes(const std::vector<int>& indices);
    using G::removeNodes;

    // Unimodal only: keeps just the listed nodes.
    void subMatrix(const std::vector<int>& keep);

    // Every row node set with a column node set of the same id holds the
    // same node ids in the same order.
    bool checkCompatibleNodesets() const;

    // Writes the matrix back as a meta-network: the node sets (rows first,
    // then the columns not yet added), and one graph per row x column block
    // that holds an edge. Throws "The row and column nodesets are not
    // compatible" (network unchanged) when checkCompatibleNodesets fails.
    void get(Network& network) const;
};

extern template class BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace kvr

namespace matrix {

// t (resized by its own resize, so with fresh row and column node sets)
// becomes a.cols x a.rows with every stored entry of a at its mirrored cell,
// and takes a's four matrix flags.
void transpose(const kvr::BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >& a,
               kvr::BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >& t);

}  // namespace matrix

// ---- the graph algorithms over the bimodal matrix ----------------------------------------

namespace kvr {
namespace graphalgs {

using SparseFloatBimodal = BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >;

template <>
void unionGraph<SparseFloatBimodal, SparseFloatBimodal, SparseFloatBimodal>(const SparseFloatBimodal& a,
                                                                         const SparseFloatBimodal& b,
                                                                         EUnion method,
                                                                         SparseFloatBimodal& result);
template <>
void unionGraph<SparseFloatBimodal, SparseFloatBimodal, CSparseGraphT<double, double, SparseMatrixT<double> > >(
    const SparseFloatBimodal& a, const SparseFloatBimodal& b, EUnion method,
    CSparseGraphT<double, double, SparseMatrixT<double> >& result);
template <>
void intersectGraph<SparseFloatBimodal, SparseFloatBimodal, SparseFloatBimodal>(const SparseFloatBimodal& a,
                                                                             const SparseFloatBimodal& b,
                                                                             EUnion method,
                                                                             SparseFloatBimodal& result);
template <>
void intersectGraph<SparseFloatBimodal, SparseFloatBimodal, CSparseGraphT<double, double, SparseMatrixT<double> > >(
    const SparseFloatBimodal& a, const SparseFloatBimodal& b, EUnion method,
    CSparseGraphT<double, double, SparseMatrixT<double> >& result);

template <>
bool transpose<SparseFloatBimodal, SparseFloatBimodal>(const SparseFloatBimodal& source,
                                                       SparseFloatBimodal& target);
template <>
bool symmetrize<SparseFloatBimodal, SparseFloatBimodal>(const SparseFloatBimodal& source,
                                                        SparseFloatBimodal& target, ESymmetrize method);
template <>
bool symmetrize<SparseFloatBimodal, CSparseGraphT<double, double, SparseMatrixT<double> > >(
    const SparseFloatBimodal& source, CSparseGraphT<double, double, SparseMatrixT<double> >& target,
    ESymmetrize method);
template <>
void dichotomize<SparseFloatBimodal, double>(SparseFloatBimodal& graph, EOperator op, double threshold);
template <>
void removeDiagonal<SparseFloatBimodal>(SparseFloatBimodal& graph);

template <>
bool subgraph<SparseFloatBimodal, SparseFloatBimodal>(const SparseFloatBimodal& source, const std::vector<int>& rows,
                                                      const std::vector<int>& cols, SparseFloatBimodal& target);
template <>
bool copySubgraph<SparseFloatBimodal, SparseFloatBimodal>(const SparseFloatBimodal& source,
                                                          const std::vector<int>& rows, const std::vector<int>& cols,
                                                          SparseFloatBimodal& target,
                                                          const std::vector<int>& targetRows,
                                                          const std::vector<int>& targetCols);
// Into a dense float matrix (the coordinates of the k-means sub-group view).
template <>
bool copyGraph<SparseFloatBimodal, CDenseGraphT<float, float> >(const SparseFloatBimodal& source, int rowOffset,
                                                                int colOffset, CDenseGraphT<float, float>& target);

}  // namespace graphalgs

namespace graphmeasures {
template <>
std::int64_t edgeCount<graphalgs::SparseFloatBimodal>(const graphalgs::SparseFloatBimodal& graph,
                                                      std::int64_t& edges, std::int64_t& selfLoops);
}  // namespace graphmeasures
}  // namespace kvr
