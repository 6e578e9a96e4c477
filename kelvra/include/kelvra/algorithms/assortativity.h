#pragma once
// Degree assortativity: how strongly the two ends of a graph's edges have
// similar degrees.
//
// Defined in the library for CSparseGraphT<float, float, SparseMatrixT<float> >.

namespace kvr {
namespace graphalgs {

// The value-weighted Pearson correlation of the end-point degrees over the
// stored entries (r, c, w). A node's degree is its weighted column sum (the
// diagonal only when self-loops are allowed), so on an undirected graph,
// stored both ways, it is the weighted degree and every edge is met from
// both ends. On a unimodal graph the diagonal is walked only when
// self-loops are allowed. 0 for a graph that is not square, has no edge
// weight, or whose end-point degrees do not vary.
template <class G>
double assortativeMixing(const G& graph);

}  // namespace graphalgs
}  // namespace kvr
