#pragma once
// Measures of graphs whose edge values carry a sign: splitting a signed
// graph into a positive and a negative graph, the positive-negative (PN)
// centrality and the political independence index. Each measure takes
// either one signed graph or a positive and a negative graph.
//
// Defined in the library for the sparse float graph
// CSparseGraphT<float, float, SparseMatrixT<float> > with float result
// vectors.

#include <vector>

#include "kelvra/measures/degree.h"

namespace kvr {
namespace graphmeasures {
namespace negative {

// Both outputs take the graph's shape (their own flags stay). Every stored
// entry with a value > 0 goes to `positive`; every other stored entry (0
// included) goes to `negative` with its sign flipped.
template <class G>
void splitIntoPositiveNegative(const G& graph, G& positive, G& negative);

// Adds 1 to every diagonal entry (stored first where missing); false for a
// graph that is not square.
template <class G>
bool addIdentity(G& graph);

}  // namespace negative

// PN centrality of one signed graph: split, then the two-graph form.
template <class G, class T>
bool borgattiPNCentrality(const G& graph, EDegreeType type, std::vector<T>& values);

// PN centrality from A = positive - 2 negative and c = 1 / (2n - 2):
// undirected solves (I - c A) x = 1 (each directed input symmetrised by
// maximum first); in (A transposed) and out solve
// (I - c^2 A A-transposed) x = 1 + c (row sums of A). False for another
// type, for graphs that are not square or differ in size while both have
// nodes, for fewer than 2 nodes, and when the iterative solver fails.
template <class G, class T>
bool borgattiPNCentrality(const G& positive, const G& negative, EDegreeType type, std::vector<T>& values);

// Political independence index of a signed graph, per node: over the
// undirected view (symmetrised by maximum), a breadth-first search from the
// node counts the positive and the negative edges per distance level (an
// edge's level is the smaller distance of its ends); the value is the sum
// over levels l < L (L = maxDistance, or n when it is 0, stopping at the
// first level without edges) of decay^l ((positive/2)^e - (negative/2)^e)
// with e = (ln 2 - ln |decay|) / ln D and D the largest degree. A term that
// is not finite counts as 0, so the values are always finite. False when
// the graph is not square.
template <class G, class T>
bool politicalIndependenceIndex(const G& graph, double decay, double maxDistance, std::vector<T>& values);

// The same on the signed graph positive - negative (positive alone when
// negative has no rows, negative flipped when positive has none). False
// when both have no rows or their sizes differ.
template <class G, class T>
bool politicalIndependenceIndex(const G& positive, const G& negative, double decay, double maxDistance,
                                std::vector<T>& values);

}  // namespace graphmeasures
}  // namespace kvr
