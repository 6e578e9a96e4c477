#pragma once
// Neighbour, path and fragmentation measures: the average degree of a
// node's neighbours (and its mean per degree class), edge betweenness, the
// distance-weighted reach of a node set, fragmentation and echo-chamberness.
// Refusals return false and nothing throws.
//
// Instantiated for the working graph CSparseGraphT<float, float,
// SparseMatrixT<float> >.

#include <map>
#include <vector>

#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"

namespace kvr {
namespace graphmeasures {

// values[i] = the edge-weighted mean degree of i's neighbours. Neighbours
// follow sourceType on a directed graph (in/column: predecessors, out/row:
// successors, total: both, any other type fails); the degree taken is the
// out-degree on an undirected graph, else in + out when targetType is total
// or undirected, else the degree of sourceType's direction. byDegree maps a
// node degree (by the same rule) to the mean value of the nodes with that
// degree. False when the graph is not square.
template <class G>
bool averageNeighborDegree(const G& graph, EDegreeType sourceType, EDegreeType targetType,
                           std::vector<float>& values);
template <class G>
bool averageNeighborDegree(const G& graph, EDegreeType sourceType, EDegreeType targetType,
                           std::vector<float>& values, std::map<unsigned, float>& byDegree);

// Brandes' edge betweenness: edgeValues(v, w) = the number of shortest paths
// (by hops on a binary graph, else by edge values) that run over v -> w, each
// path shared among its alternatives. On an undirected graph each direction
// collects the paths that use it that way; nothing is halved. edgeValues
// becomes n x n (its flags and identifier stay). False when n < 3 or the
// graph is not unimodal, or a search fails.
template <class G>
bool edgeBetweennessCentrality(const G& graph, G& edgeValues);

// The mean over non-members of 1/d, d the hop distance to the nearest
// member (0 for a non-member that reaches none); 1 when every node is a
// member. members: one entry per node, nonzero for a member. Always true.
template <class G>
bool distanceWeightedReach(const CGeodesicsT<G>& geodesics, const std::vector<int>& members, float& value);

// The share of ordered node pairs that lie in different weak components.
// False when the components cannot be computed (a graph that is not square).
template <class G>
bool fragmentation(const G& graph, float& value);
// The same from the node count and the component sizes; 0 when n <= 1.
template <class T>
bool fragmentation(int n, const std::vector<T>& componentSizes, float& value);

// density^(1/3) * reciprocity^(1/3). False when the reciprocity fails (a
// graph that is not square).
template <class G>
bool echoChamberness(const G& graph, float& value);

}  // namespace graphmeasures
}  // namespace kvr
