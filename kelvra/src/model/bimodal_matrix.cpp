/*
 * Ties a matrix to two ordered lists of node sets, one for its rows and one for its columns. Each
 * set covers a block of consecutive indices, so list order and set sizes together give the block
 * offsets. The set methods fill the matrix from a network and rebuild the lists from the offsets
 * they get back, while get() cuts the matrix into one graph per pair of row and column set.
 * Symmetrizing and removing nodes act only while both lists are equal. Whatever changes the shape
 * has to change the lists too, or later offsets point at the wrong cells.
 */
#include "kelvra/model/bimodal_matrix.h"

#include <cstdint>
#include <map>

#include "kelvra/algorithms/subgraph.h"
#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/network.h"

namespace kvr {

template <class G>
BimodalMatrix<G>::BimodalMatrix()
    : rowNodes(NodeSetID(NodeSetType()), 0), columnNodes(NodeSetID(NodeSetType()), 0)
{
}

template <class G>
BimodalMatrix<G>::~BimodalMatrix() = default;

template <class G>
bool BimodalMatrix<G>::unimodal() const
{
    // The lists decide this, not the dimensions: a square matrix over two different node sets is
    // still bimodal.
    return rowNodesets == columnNodesets;
}

template <class G>
void BimodalMatrix<G>::setUnimodal(const Network& network)
{
    netalgs::NodesetIdSet all;
    for (const auto& nodeset : network.nodeSets) all.add(nodeset.id);
    setUnimodal(network, all, graphalgs::UNION_SUM);
}

template <class G>
void BimodalMatrix<G>::setUnimodal(const Network& network, const netalgs::NodesetIdSet& ids,
                                   graphalgs::EUnion method)
{
    this->id.id = network.id;
    // Filled by the call below with the offset at which each node set starts in the matrix.
    netalgs::NodesetPositionMap positions;
    netalgs::createMetaMatrixIncidentNodesets(network, ids, method, static_cast<G&>(*this), positions);
    populateNodesets(network, positions, rowNodesets);
    // Giving both sides the same list is what makes unimodal() hold afterwards.
    columnNodesets = rowNodesets;
}

template <class G>
void BimodalMatrix<G>::setUnimodal(const Network& network, const std::set<GraphID>& graphs,
                                   graphalgs::EUnion method)
{
    this->id.id = network.id;
    netalgs::NodesetPositionMap positions;
    netalgs::createMetaMatrix(network, graphs, method, static_cast<G&>(*this), positions);
    populateNodesets(network, positions, rowNodesets);
    columnNodesets = rowNodesets;
}

template <class G>
void BimodalMatrix<G>::setBimodal(const Network& network, const netalgs::NodesetIdSet& rows,
                                  const std::set<GraphID>& graphs, graphalgs::EUnion method)
{
    this->id.id = network.id;
    netalgs::NodesetPositionMap rowPositions;
    netalgs::NodesetPositionMap columnPositions;
    // An empty graph set selects the overload that takes a second set of node set ids, passed
    // empty here.
    if (!graphs.empty()) {
        netalgs::createBimodalMatrix(network, rows, graphs, method, static_cast<G&>(*this), rowPositions,
                                     columnPositions);
    } else {
        netalgs::createBimodalMatrix(network, rows, netalgs::NodesetIdSet(), method, static_cast<G&>(*this),
                                     rowPositions, columnPositions);
    }
    populateNodesets(network, rowPositions, rowNodesets);
    populateNodesets(network, columnPositions, columnNodesets);
}

// Sorts the sets by offset, because get() recomputes offsets by adding up sizes in list order.
// With A (3 nodes) at offset 5 and B (5 nodes) at offset 0, the list becomes B, A. Sets without a
// position are left out.
template <class G>
void BimodalMatrix<G>::populateNodesets(const Network& network, const netalgs::NodesetPositionMap& positions,
                                        NodesetVector& nodesets)
{
    nodesets.clear();
    // Offsets are distinct unless a node set is empty; equal offsets keep
    // the network's order because the network is walked in order.
    std::multimap<int, const CNodeSet*> byOffset;
    for (const auto& nodeset : network.nodeSets) {
        const auto found = positions.find(nodeset.id);
        if (found != positions.end()) byOffset.emplace(found->second, &nodeset);
    }
    nodesets.reserve(byOffset.size());
    for (const auto& entry : byOffset) nodesets.push_back(*entry.second);
}

// Derives the two merged node sets from the lists. resize() and removeNodes() do not refresh them,
// so call this again after the lists change.
template <class G>
void BimodalMatrix<G>::createNodes()
{
    netalgs::createNodes(rowNodesets, rowNodes);
    rowNodes.id = NodeSetID(Agent, "row nodes");
    netalgs::createNodes(columnNodesets, columnNodes);
    columnNodes.id = NodeSetID(Knowledge, "col nodes");
}

template <class G>
void BimodalMatrix<G>::setDefaultNodesetIds()
{
    // A unimodal matrix gets one shared id for both sides, so its graph id names the same node set
    // twice.
    if (unimodal()) {
        const NodeSetID nodes(Unknown, "nodes");
        this->id = GraphID(nodes, nodes, "unknown");
    } else {
        this->id = GraphID(NodeSetID(Unknown, "row nodes"), NodeSetID(Unknown, "column nodes"), "unknown");
    }
}

template <class G>
void BimodalMatrix<G>::resize(int rows, int cols)
{
    // One placeholder set per side, as large as that dimension, replaces the former sets and keeps
    // the list sizes in step with the matrix.
    rowNodesets.assign(1, CNodeSet(NodeSetID(Unknown, "row nodes"), rows));
    columnNodesets.assign(1, CNodeSet(NodeSetID(Unknown, "column nodes"), cols));
    G::Store::resize(rows, cols, 0);
}

template <class G>
void BimodalMatrix<G>::symmetrize(graphalgs::ESymmetrize method)
{
    if (!unimodal() || this->matrixProperties.symmetric) return;
    // The matrix is both source and target, so the algorithm reads from a copy while it overwrites
    // the original.
    const G copy(static_cast<const G&>(*this));
    graphalgs::symmetrize(copy, static_cast<G&>(*this), method);
}

template <class G>
void BimodalMatrix<G>::removeNodes(const std::vector<int>& indices)
{
    if (!unimodal()) return;
    // The matrix checks the list (and throws) before anything changes.
    G::removeNodes(indices, indices);
    // Both lists lose the same nodes, so they stay equal and the matrix stays unimodal.
    rowNodesets.removeNodes(indices);
    columnNodesets.removeNodes(indices);
}

template <class G>
void BimodalMatrix<G>::subMatrix(const std::vector<int>& keep)
{
    if (!unimodal()) return;
    // With 5 rows and keep = {0, 2}, the nodes to remove are 1, 3 and 4.
    std::vector<int> removed;
    util::createIndexMapComplement(this->rows(), keep, removed);
    removeNodes(removed);
}

template <class G>
bool BimodalMatrix<G>::checkCompatibleNodesets() const
{
    for (const auto& row : rowNodesets) {
        const auto column = columnNodesets.getNodeSet(row.id);
        // A set found on one side only has nothing to conflict with.
        if (column.first == columnNodesets.end()) continue;
        if (!nodeset::equal_node_ids(row, *column.first)) return false;
    }
    return true;
}

template <class G>
void BimodalMatrix<G>::get(Network& network) const
{
    // Checked before clear(), so a mismatch leaves the caller's network untouched.
    if (!checkCompatibleNodesets()) throw kvr_exception("The row and column nodesets are not compatible");
    network.clear();
    // Holds just the ids, with no nodes, to recognise a set that appears in both lists and add it
    // once.
    NodesetVector added;
    for (const auto& nodeset : rowNodesets) {
        network.addNodeSet(nodeset);
        added.push_back(CNodeSet(nodeset.id, 0));
    }
    for (const auto& nodeset : columnNodesets) {
        if (added.getNodeSet(nodeset.id).first != added.end()) continue;
        network.addNodeSet(nodeset);
        added.push_back(CNodeSet(nodeset.id, 0));
    }
    const G& matrix = *this;
    int rowOffset = 0;
    for (const auto& row : rowNodesets) {
        const int rows = static_cast<int>(row.nodeIds.size());
        // For 3 rows at offset 2, the map stands for matrix rows 2, 3 and 4.
        const std::vector<int> rowMap = util::createOffsetMap(rows, rowOffset);
        int columnOffset = 0;
        for (const auto& column : columnNodesets) {
            const int cols = static_cast<int>(column.nodeIds.size());
            auto graph = network.addGraph(GraphID(row.id, column.id, string_lowercase()), rows, cols);
            graphalgs::subgraph(matrix, rowMap, util::createOffsetMap(cols, columnOffset), *graph);
            std::int64_t edges = 0;
            std::int64_t selfLoops = 0;
            if (graphmeasures::edgeCount(*graph, edges, selfLoops) == 0) {
                // The id is copied because the original belongs to the graph that is about to be
                // removed.
                const GraphID empty = graph->id;
                network.removeGraph(empty);
            }
            // Advances for a dropped graph as well, since its columns still take up space in the
            // matrix.
            columnOffset += cols;
        }
        rowOffset += rows;
    }
}

// The member bodies live in this source file, so another graph type needs its own line here.
template class BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace kvr

namespace matrix {

void transpose(const kvr::BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >& a,
               kvr::BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > >& t)
{
    // Transposing in place would resize away the entries still to be read, hence the copy.
    if (&a == &t) {
        const kvr::BimodalMatrix<CSparseGraphT<float, float, SparseMatrixT<float> > > copy(a);
        transpose(copy, t);
        return;
    }
    // This also gives t placeholder node sets; those of a are not carried over.
    t.resize(a.cols(), a.rows());
    t.matrixProperties = a.matrixProperties;
    // Counting the column sizes first lets every target row be allocated once.
    std::vector<std::uint64_t> sizes(static_cast<std::size_t>(a.cols()), 0);
    // Entries (0,2) and (1,2) of a 2 x 3 matrix give sizes {0, 0, 2}, and target row 2 then
    // receives indices 0 and 1.
    for (int r = 0; r < a.rows(); ++r) {
        const auto& row = a.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) ++sizes[static_cast<std::size_t>(row.index(k))];
    }
    for (int c = 0; c < a.cols(); ++c) t.reserveEdges(c, sizes[static_cast<std::size_t>(c)]);
    // Rows ascending: every target row receives its columns in order.
    for (int r = 0; r < a.rows(); ++r) {
        const auto& row = a.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) t.edges.row(row.index(k)).append(r, row.value(k));
    }
}

}  // namespace matrix
