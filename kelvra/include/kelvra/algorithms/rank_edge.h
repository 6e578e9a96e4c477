#pragma once
// Edge rankings of a graph: the top and bottom edges by value, the best
// edge, and the best cells of one row or column of a matrix.
//
// The graph functions are defined in the library and instantiated for:
//   TailsContainer<G>::compute      sparse float and double graphs
//   getTopRankedEdge                sparse float graphs, Edge<float>
//   populateSortedContainerRow/Column
//                                   sparse float graphs with Edge<float>;
//                                   DenseMatrixT<double> and the dense double
//                                   graph with Edge<double> (greater order)

#include <cmath>
#include <functional>
#include <vector>

#include "kelvra/ranking.h"
#include "kelvra/statistics/descriptive_statistics.h"

template <class E>
class DenseMatrixT;

namespace kvr {
namespace rank_edge {

// An edge and its value; edges compare by value alone.
template <class T>
struct Edge {
    Edge() = default;
    Edge(int row_, int col_, T value_) : row(row_), col(col_), value(value_) {}

    bool operator<(const Edge& other) const { return value < other.value; }
    bool operator>(const Edge& other) const { return value > other.value; }

    int row = 0;
    int col = 0;
    T value = T();
};

// The k smallest and k largest edges of a graph (as float edges) with the
// running statistics of every value added.
template <class G>
class TailsContainer : public kvr::rank::TailsContainer<Edge<float> > {
public:
    explicit TailsContainer(unsigned int k) : kvr::rank::TailsContainer<Edge<float> >(k) {}

    // Adds the edge to both tails and its value to the statistics. A
    // non-finite value is left out of both, as ranked node tables leave it:
    // a NaN has no place in the sorted tails and an infinity swallows sums.
    void add(int row, int col, float value)
    {
        if (!std::isfinite(value)) return;
        kvr::rank::TailsContainer<Edge<float> >::add(Edge<float>(row, col, value));
        statistics += value;
    }

    // Empties both tails and the statistics, then adds every edge of the
    // graph once (an undirected edge from its lower copy).
    void compute(const G& graph);

    CRunningStatistics statistics;
};

// The edge of largest value, each undirected edge seen once; among equal
// values the first visited (lowest row, then lowest column). False for a
// graph without edges (out unchanged).
template <class G, class T>
bool getTopRankedEdge(const G& graph, Edge<T>& out);

// Adds (row, c, value) for every stored entry of the row (every nonzero cell
// of a dense matrix) whose value is finite in the container's value type.
template <class G, class C>
void populateSortedContainerRow(const G& graph, int row, C& container);
// Adds (r, col, value) for every row r with a finite entry in that column,
// rows ascending.
template <class G, class C>
void populateSortedContainerColumn(const G& graph, int col, C& container);

// The columns of the k largest nonzero cells of the row, largest first (the
// lower column first among equal values); empty for k < 1.
std::vector<int> getTopRankedAlters(const DenseMatrixT<double>& matrix, int row, int k);
// The rows of the k largest nonzero cells of the column, largest first.
std::vector<int> getTopRankedEgos(const DenseMatrixT<double>& matrix, int col, int k);

}  // namespace rank_edge
}  // namespace kvr
