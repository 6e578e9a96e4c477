#pragma once
// Triangle-based measures of a one-mode graph: graph-level transitivity (the
// share of two-step paths i -> j -> k that a direct edge i -> k closes),
// the per-node count of transitive triples and Simmelian ties (reciprocated
// ties embedded in a clique of at least three nodes).
//
// The stored entries are read as directed edges; an undirected graph stores
// both copies of each edge, so its edges count in both directions.
//
// Defined in the library for CSparseGraphT<float, float, SparseMatrixT<float> >.

#include <vector>

namespace kvr {
namespace graphmeasures {

// transitivity(graph, false, scratch, ratio).
template <class G>
bool transitivity(const G& graph, float& ratio);

// Over every two-step path i -> j -> k (j != i, k != i, k != j): the share
// closed by an edge i -> k (stored with a value other than 0); 0 without
// two-step paths. `missing` becomes n x m without entries and, when
// `record`, receives 1 at every (i, k) that would close an open path.
// False for a graph that is not unimodal (`missing` untouched).
template <class G>
bool transitivity(const G& graph, bool record, G& missing, float& ratio);

// Per node i the number of transitive triples i -> j -> k with i -> k
// stored; halved on an undirected graph (the triangles through i, each
// counted once). False for a graph that is not unimodal.
template <class G>
bool triads(const G& graph, std::vector<float>& values);

// Per node the number of its Simmelian ties: ties present in both
// directions (the graph symmetrised by minimum) that lie in a clique of at
// least 3 nodes; `scale` = n - 1. False for a graph that is not unimodal or
// has fewer than 2 nodes.
template <class G>
bool simmelianTies(const G& graph, std::vector<float>& values, float& scale);

}  // namespace graphmeasures
}  // namespace kvr
