#pragma once
// A node's position among its neighbours: the k-shell (core number of each
// node and the size of that core, from the k-core peeling) and Burt's
// structural-holes measures (number of alters, effective size, efficiency,
// redundancy and constraint).
//
// Structural holes read tie strengths z(i, j) from an undirected view: the
// graph itself when undirected, else a copy symmetrised by sum, so that the
// strength of i and j is a(i, j) + a(j, i). Self-loops play no part.
// With total(i) the sum and max(i) the largest of i's tie strengths:
//   redundancy(i) = sum over alters j, third nodes q of
//                   z(i, q) / total(i) * z(j, q) / max(j)
//   effectiveSize = alters - redundancy; efficiency = effectiveSize / alters
//   constraint(i) = sum over alters j of
//                   (z(i, j) / total(i) + sum over q of
//                    z(i, q) / total(i) * z(q, j) / total(q))^2
// (Burt's constraint: each indirect path is normalised by the intermediary's
// own total).
//
// Instantiated for the working graph CSparseGraphT<float, float,
// SparseMatrixT<float> > with T = float.

#include <vector>

#include "kelvra/measures/degree.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphmeasures {

// Core numbers by the degree type: in counts in-links; undirected peels the
// graph (a directed graph symmetrised by maximum first); the other types
// peel a directed graph with its transpose. shell[i] = node i's core number,
// coreSize[i] = the number of nodes of that core (0 when none was recorded).
// False on a graph that is not unimodal or has fewer than 2 nodes.
template <class G, class T>
bool k_shell(const G& graph, EDegreeType type, std::vector<T>& shell, std::vector<T>& coreSize);

template <class T>
struct StructuralHolesNodeResult {
    T degree = 0;  // number of alters
    T effectiveSize = 0;
    T efficiency = 0;
    T redundancy = 0;
    T constraint = 0;
};

// The undirected view and per-node normalisers of one graph, built once and
// read-only afterwards (so one object serves many single-node queries).
template <class G, class T>
class StructuralHolesData {
public:
    using FloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

    explicit StructuralHolesData(const G& graph);
    StructuralHolesData(const StructuralHolesData&) = delete;
    StructuralHolesData& operator=(const StructuralHolesData&) = delete;

    // The symmetrised copy of a directed input (empty otherwise).
    FloatGraph symmetrized;
    // The graph the measures read: the input or `symmetrized`.
    const G* graph = nullptr;
    // 1 / total tie strength and 1 / largest tie strength per node; 0 for a
    // node without ties.
    std::vector<float> inverseTotal;
    std::vector<float> inverseMaximum;
};

// Five values per node, in the order of StructuralHolesNodeResult. The two
// graphs are sized n x n only on request (resize(n, true)); the measure
// itself leaves them empty.
template <class G, class T>
struct StructuralHolesResult {
    using FloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

    void resize(int n, bool withGraphs);

    FloatGraph redundancyGraph;
    FloatGraph constraintGraph;
    std::vector<T> degree;
    std::vector<T> effectiveSize;
    std::vector<T> efficiency;
    std::vector<T> redundancy;
    std::vector<T> constraint;
};

// Every node's values. False on a graph that is not unimodal.
template <class G, class T>
bool structuralHoles(const G& graph, StructuralHolesResult<G, T>& result);

// One node's values from prepared data.
template <class G, class T>
void structuralHoles(const StructuralHolesData<G, T>& data, int node, StructuralHolesNodeResult<T>& result);

}  // namespace graphmeasures
}  // namespace kvr
