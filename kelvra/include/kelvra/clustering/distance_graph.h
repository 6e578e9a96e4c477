#pragma once
// Distance functors over the rows of one matrix (Euclidean, Pearson, and a
// weighted average of two functors), the builders that turn a functor into
// a symmetric distance graph (all pairs, or each node's nearest neighbours),
// and appendColumnNormalized, which adds a min-max scaled column to a
// coordinate matrix.
//
// A distance graph is n x n, flagged undirected, and holds the distance of
// two nodes on both (i, j) and (j, i). It never holds a diagonal entry nor
// an entry for a distance that is not a number; a pair at distance 0 is
// stored as an explicit 0, so that a kernel over the graph still sees the
// two nodes as identical rather than unrelated.
//
// The definitions live in "kelvra/clustering/distance_graph_impl.h"; the
// graph library compiles the functors over the sparse float graph and the
// builders over its Euclidean functor, the analysis library those over the
// k-means coordinate matrix.

#include <vector>

namespace kvr {
namespace graphalgs {
namespace kmeans {

// The Euclidean distance of two rows of the matrix, in single precision.
template <class M>
class EuclideanDistanceFunctor {
public:
    explicit EuclideanDistanceFunctor(const M& matrix_) : matrix(matrix_) {}
    int size() const;
    double operator()(int i, int j) const;

    const M& matrix;  // not owned; must outlive the functor
};

// (1 - r) / 2 with r the Pearson correlation of two rows of the graph: 0 for
// perfectly correlated rows, 0.5 for uncorrelated, 1 for anti-correlated.
template <class G>
class PearsonDistanceFunctor {
public:
    explicit PearsonDistanceFunctor(const G& graph_) : graph(graph_) {}
    int size() const;
    double operator()(int i, int j) const;

    const G& graph;  // not owned
};

// weight x F1(i, j) + (1 - weight) x F2(i, j). Both functors measure rows of
// the same nodes in the same order.
template <class F1, class F2>
class WeightedAverageDistanceFunctor {
public:
    // Throws a kvr_exception "Functor1 and Functor2 must have the same
    // size." when the sizes differ.
    WeightedAverageDistanceFunctor(const F1& functor1, const F2& functor2, double weight);
    int size() const;
    double operator()(int i, int j) const;

    const F1& functor1;  // not owned
    const F2& functor2;  // not owned
    double weight;
};

// The `capacity` smallest distances offered, in slots: a candidate replaces
// the first largest entry only when strictly smaller; a NaN is dropped.
class NearestNeighbors {
public:
    explicit NearestNeighbors(int capacity_ = 0) : capacity(capacity_) {}
    void add(int id, double distance);

    int capacity;
    std::vector<int> ids;
    std::vector<double> distances;
};

// All pairs: out becomes n x n, undirected, each pair measured once.
template <class F, class G>
void createDistanceGraph(F functor, G& out);

// The union of every node's `count` nearest other nodes; a count below 1
// gives a graph without entries.
template <class F, class G>
void createNearestNeighborsDistanceGraph(F functor, int count, G& out);

// Appends one column holding (v - min) / (max - min) of the values (zeros
// when they are all equal). A matrix without rows is sized to one row per
// value first, keeping any old columns as zeros. Throws a kvr_exception
// when a matrix with rows has another number of rows than values.
template <class M, class T>
void appendColumnNormalized(M& matrix, const std::vector<T>& values);

}  // namespace kmeans
}  // namespace graphalgs
}  // namespace kvr
