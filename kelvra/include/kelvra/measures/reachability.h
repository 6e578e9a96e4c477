#pragma once
// Graph-level structure measures that rest on reachability and components:
// the reachability graph, Krackhardt's measures of hierarchical organisation
// (connectedness, hierarchy, efficiency, least upper boundedness) and the
// global and local efficiency of shortest paths. Each yields one float for
// a graph; refusals return false and nothing throws.
//
// The measures are instantiated for the working graph
// CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <cstddef>
#include <vector>

#include "kelvra/model/sparse_matrix.h"

// Row i lists (ascending) every node that i reaches by a directed path of
// one or more edges, i itself excluded (self-loops and cycles back to i add
// nothing). Every stored entry of the input counts as an edge, whatever its
// value.
class CReachabilityGraph : public SparseMatrixT<bool> {
public:
    // One breadth-first search per source. False, unchanged, when the graph
    // is not square or has no nodes.
    template <class G>
    bool compute(const G& graph);
};

namespace matrix {
// The reverse reachability: row i lists the nodes that reach i.
void transpose(const CReachabilityGraph& a, CReachabilityGraph& t);
}  // namespace matrix

namespace kvr {
namespace graphmeasures {

// Per node, the number of nodes it reaches.
template <class T>
void edgeCount(const CReachabilityGraph& reachability, std::vector<T>& out)
{
    out.resize(static_cast<std::size_t>(reachability.rows()));
    for (int i = 0; i < reachability.rows(); ++i)
        out[static_cast<std::size_t>(i)] = static_cast<T>(reachability.edgeCount(i));
}

// The share of node pairs that lie in one weak component. False for fewer
// than 2 nodes; 0 for a graph that is not square.
template <class G>
bool connectedness(const G& graph, float& value);

// 1 - mutual / (reachable - mutual) over ordered reachable pairs and mutually
// reachable unordered pairs (1 when nothing is reachable one way only).
// False on a graph that is not unimodal; 0 for an undirected graph.
template <class G>
bool hierarchy(const G& graph, float& value);
template <class G>
bool hierarchy(const G& graph, const CReachabilityGraph& reachability, float& value);

// 1 - unbounded / maximum: a pair of a weak component is bounded when one
// reaches the other or some node reaches both; the maximum is the sum over
// components of (v - 1)(v - 2) / 2 (1 when it is 0). False on a graph that is
// not unimodal; 1 for an undirected graph.
template <class G>
bool upperBoundedness(const G& graph, float& value);
template <class G>
bool upperBoundedness(const G& graph, const CReachabilityGraph& reachability, float& value);

// Krackhardt efficiency of the undirected view (symmetrised by maximum):
// 1 - (edges - (n - c)) / (pairs within components - (n - c)), c the number
// of components (1 when the maximum is 0). False on a graph that is not
// unimodal.
template <class G>
bool efficiency(const G& graph, float& value);

// The mean inverse closeness of the undirected view (symmetrised by
// maximum), divided by its largest possible value: the mean of 1/d(i, j)
// over ordered pairs on a binary graph. False when the closeness pass fails
// (a graph that is not unimodal, no nodes, a negative value).
template <class G>
bool globalEfficiency(const G& graph, float& value);

// The mean over all nodes of the global efficiency of the sub-graph of each
// node's neighbours (the node left out) in the undirected view. False on a
// graph that is not unimodal or has fewer than 2 nodes.
template <class G>
bool localEfficiency(const G& graph, float& value);

}  // namespace graphmeasures
}  // namespace kvr
