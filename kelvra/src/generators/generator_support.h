#pragma once
// Tie access shared by the generators, over both edge stores: a boolean
// store holds a tie as a listed column, a numeric store as a stored 1.

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace generators {

template <class G>
constexpr bool isBoolStore = std::is_same_v<typename G::Store, SparseMatrixT<bool> >;

template <class G>
void insertTie(G& graph, int row, int col)
{
    if constexpr (isBoolStore<G>)
        graph.setEdge(row, col, true);
    else
        graph.setEdge(row, col, typename G::Store::value_type(1));
}

template <class G>
void removeTie(G& graph, int row, int col)
{
    if constexpr (isBoolStore<G>) {
        graph.removeEdge(row, col);
    } else {
        const int index = graph.findIndexOfAlter(row, col);
        if (index >= 0) graph.removeAlterByIndex(row, static_cast<std::uint64_t>(index));
    }
}

// The columns of the row's ties, ascending.
template <class G>
void rowTies(const G& graph, int row, std::vector<int>& out)
{
    out.clear();
    if constexpr (isBoolStore<G>) {
        for (const auto& edge : graph.edges[static_cast<std::size_t>(row)]) out.push_back(edge.column);
    } else {
        const auto& stored = graph.edges.row(row);
        for (std::size_t i = 0; i < stored.size(); ++i)
            if (stored.value(i) != typename G::Store::value_type(0)) out.push_back(stored.index(i));
    }
}

// Stored ties of the whole graph: (off-diagonal, diagonal).
template <class G>
std::pair<std::int64_t, std::int64_t> countTies(const G& graph)
{
    std::int64_t off = 0, diag = 0;
    std::vector<int> columns;
    for (int r = 0; r < graph.rows(); ++r) {
        rowTies(graph, r, columns);
        for (int c : columns) (c == r ? diag : off) += 1;
    }
    return {off, diag};
}

// Default stream formatting, independent of the global locale.
template <class T>
std::string formatValue(const T& value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

inline const char* yesNo(bool value) { return value ? "yes" : "no"; }

// Truncation toward zero that never overflows: NaN gives 0, values beyond
// the int range the nearest bound.
inline int truncateToInt(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace generators
}  // namespace kvr
