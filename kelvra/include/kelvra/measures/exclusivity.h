#pragma once
// Per-node measures that weigh a node's ties by how many other nodes share
// the far end, for bimodal graphs (agent x resource, agent x knowledge) as
// well as unimodal ones: the exclusivity index with two weightings,
// capability (a logistic squashing of normalised degree) and tf-idf with
// the rows or the columns as documents.
//
// Defined in the library for CSparseGraphT<float, float, SparseMatrixT<float> >
// with float results.

#include <cmath>
#include <vector>

#include "kelvra/measures/degree.h"

namespace kvr {
namespace graphmeasures {

// Weight of an alter tied to d nodes: exp(1 - d) (1 when exclusive,
// 0.3679 when shared by two).
template <class T>
struct ExclusivityWeightFunction {
    T operator()(int d) const { return static_cast<T>(std::exp(1.0 - static_cast<double>(d))); }
};

// Weight of an alter tied to d nodes: 1 when it is tied to this node alone.
template <class T>
struct ExclusivityWeightFunctionComplete {
    T operator()(int d) const { return d == 1 ? T(1) : T(0); }
};

// Out/row: values[i] = sum over the stored entries (i, j) of w(count of
// column j), n values; in/column: values[j] = sum over (i, j) of w(count of
// row i), m values. Counts are edge counts (a diagonal entry only when
// self-loops are allowed). scale = edgeCountMax(graph, type). False for a
// graph without rows or columns and for the other degree types.
template <class G, class W, class T>
bool exclusivityIndex(const G& graph, EDegreeType type, std::vector<T>& values, T& scale);

// Out/row: m - 1 (+1 with self-loops) for a square graph, else m; every
// other type: n - 1 (+1 with self-loops) when square, else n.
template <class G>
int edgeCountMax(const G& graph, EDegreeType type);

// The node edge counts for the type, divided by the largest, then squashed
// by 1 / (1 + exp(-10 (v - 0.5))). Always true.
template <class G, class T>
bool capability(const G& graph, EDegreeType type, std::vector<T>& values);

// Term frequency by inverse document frequency, the documents being the
// rows (row) or the columns (column); per document the mean over its terms
// of value / term total, times log(terms / document's entry count). False
// for the other degree types.
template <class G, class T>
bool tfidf(const G& graph, EDegreeType type, std::vector<T>& values);

}  // namespace graphmeasures
}  // namespace kvr
