#pragma once
// Connectivity of square graphs: weak and strong components, edges inside
// components, each node's component size, the largest component,
// reachability and ego graphs.
//
// A component labelling is a pair of vectors of one element type T (int or
// float): nodeToComponent (per node, its component number) and
// componentSizes (per component, its node count). Components are numbered
// 0, 1, 2, ... in the order of their smallest node: the component of node 0
// is 0, the next one holds the smallest node outside component 0, and so on.
//
// Instances (defined in the library), with SF the working graph
// CSparseGraphT<float, float, SparseMatrixT<float> >, SD the double graph
// and SBF CSparseGraphT<bool, float, SparseMatrixT<float> >:
//   weakComponents              SF with int and float, SD with int
//   strongComponents            SF with float
//   createComponents            int, float
//   componentEdgeCount          SBF
//   createNodeToComponentSize   float
//   getLargestComponent, isReachable, egoGraph   SF

#include <string>
#include <vector>

namespace kvr {
namespace graphalgs {

// The weak (undirected) components: edge direction plays no part. False,
// with both outputs untouched, when the graph is not square. A graph of no
// nodes gives two empty vectors.
template <class G, class T>
bool weakComponents(const G& graph, std::vector<T>& nodeToComponent, std::vector<T>& componentSizes);

// The strong components of a directed graph (Kosaraju: two depth-first
// searches, the second on the transposed graph). False, outputs untouched,
// when the graph is not square, is undirected, has no nodes or holds a
// negative edge value; `refusal`, when given, then says which.
template <class G, class T>
bool strongComponents(const G& graph, std::vector<T>& nodeToComponent, std::vector<T>& componentSizes,
                      std::string* refusal = nullptr);

// The numbering step shared by both: nodes with the same representative
// (one entry per node, any int) form one component, numbered in order of
// their smallest node.
template <class T>
void createComponents(int n, std::vector<T>& nodeToComponent, std::vector<T>& componentSizes,
                      const std::vector<int>& representative);

// edgeCounts = per component, the number of edges with both ends in it,
// each undirected edge once, a self-loop only when the graph allows them.
// nodeToComponent needs an entry per node, each below componentCount.
template <class G>
void componentEdgeCount(const G& graph, const std::vector<int>& nodeToComponent, unsigned componentCount,
                        std::vector<unsigned int>& edgeCounts);

// Entry i = componentSizes[nodeToComponent[i]].
template <class T>
std::vector<T> createNodeToComponentSize(const std::vector<T>& nodeToComponent,
                                         const std::vector<T>& componentSizes);

// The nodes (ascending) of the largest weak component, the lowest-numbered
// one among equals; empty for a graph that is not square or has no nodes.
template <class G>
void getLargestComponent(const G& graph, std::vector<int>& nodes);

// Whether `from` reaches `to` over out-edges; with skipDirectEdge the edge
// from -> to itself is not used. False when from == to. Both must be nodes of
// the graph.
template <class G>
bool isReachable(const G& graph, int from, int to, bool skipDirectEdge);

// The sub-graph induced by the ego's neighbours (out- and in-neighbours of a
// directed graph), with the ego itself when includeEgo; nodes in ascending
// order. False, `out` untouched, when the graph is not square. The second
// form takes the transposed graph (an undirected graph is its own).
template <class G>
bool egoGraph(const G& graph, int ego, bool includeEgo, G& out);
template <class G>
bool egoGraph(const G& graph, const G& transposed, int ego, bool includeEgo, G& out);

}  // namespace graphalgs
}  // namespace kvr
