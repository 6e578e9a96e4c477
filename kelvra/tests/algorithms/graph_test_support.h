/*
 * Builds small sparse or dense graphs from lists of cells and reads them back as an ordered map
 * from position to double. Because the map has one value type for all stores, a test can compare
 * graphs of different kinds, or a graph with a literal list.
 */
#pragma once
// Small builders and readers for the graph-algorithm tests. Graphs are read
// back through the stores' own walkers, not through the visitors under test.

#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "kelvra/identifiers.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

namespace algotest {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using SB = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using DF = CDenseGraphT<float, float>;
using DD = CDenseGraphT<double, double>;
using DB = CDenseGraphT<bool, float>;

struct Cell {
    int row;
    int col;
    double value;
};

// Position -> value of every stored entry (sparse) or nonzero cell (dense).
using Cells = std::map<std::pair<int, int>, double>;

template <class G>
G makeGraph(int rows, int cols, std::initializer_list<Cell> cells)
{
    G g(rows, cols);
    for (const Cell& c : cells) {
        using V = typename G::Store::value_type;
        // The value is converted to the store's own type, so in a boolean graph any nonzero value,
        // even 0.5, becomes true.
        g.setEdge(c.row, c.col, static_cast<V>(c.value));
    }
    return g;
}

template <class G>
Cells cellsOf(const G& g)
{
    Cells out;
    using Store = typename G::Store;
    // Viewing the graph as its store makes the loop use the store's iterators.
    const Store& m = g;
    for (int r = 0; r < m.rows(); ++r) {
        for (auto it = m.edgesBegin(r); it != m.edgesEnd(r); ++it) {
            // Chosen at compile time, since the boolean store's entries are read by column alone
            // and the other branch is never instantiated for it.
            if constexpr (std::is_same<Store, SparseMatrixT<bool> >::value)
                out[{r, it->column}] = 1.0;
            else
                out[{r, it.alter()}] = static_cast<double>(it.value());
        }
    }
    return out;
}

inline kvr::GraphID graphId(const char* source, const char* target, const char* id)
{
    // Types keep their spelling while names are lowercased: "Agent" gives type Agent and name
    // agent.
    return kvr::GraphID(kvr::NodeSetID(kvr::NodeSetType(source), kvr::string_lowercase(source)),
                        kvr::NodeSetID(kvr::NodeSetType(target), kvr::string_lowercase(target)),
                        kvr::string_lowercase(id));
}

inline std::string describe(const Cells& cells)
{
    // Entries come out by row, then column, as in "(1,2):3.000000 ".
    std::string out;
    for (const auto& c : cells)
        out += "(" + std::to_string(c.first.first) + "," + std::to_string(c.first.second) +
               "):" + std::to_string(c.second) + " ";
    return out;
}

}  // namespace algotest
