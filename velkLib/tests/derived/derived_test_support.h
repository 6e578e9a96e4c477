#pragma once
// Small builders and readers shared by the derived-data tests.

#include <tinyxml.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../shipped_catalogue.h"
#include "velk/derived/derived_data.h"
#include "velk/measures/measure_script.h"

namespace derived_test {

using Network = velk::DerivedDataNetwork;
using Graph = velk::derived_data::Graph;
using Cells = std::map<std::pair<int, int>, float>;

struct Edge {
    int row;
    int col;
    float value;
};

// Adds the graph (and node sets of the given sizes when missing) with the
// edges.
inline Graph& addGraph(Network& net, const kvr::GraphID& id, int rows, int cols, const std::vector<Edge>& edges)
{
    Graph& g = *net.addGraph(id, rows, cols);
    for (const Edge& e : edges) g.setEdge(e.row, e.col, e.value);
    return g;
}

// Every stored entry of the graph.
inline Cells cellsOf(const Graph& g)
{
    Cells cells;
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it) cells[{r, it.alter()}] = it.value();
    return cells;
}

// The graph as a dense row-major list of values.
inline std::vector<double> denseOf(const Graph& g)
{
    std::vector<double> out(static_cast<std::size_t>(g.rows()) * static_cast<std::size_t>(g.cols()), 0.0);
    for (const auto& cell : cellsOf(g))
        out[static_cast<std::size_t>(cell.first.first) * static_cast<std::size_t>(g.cols()) +
            static_cast<std::size_t>(cell.first.second)] = cell.second;
    return out;
}

inline const CMeasureScript& catalogue() { return velk_test::shippedCatalogue(); }

}  // namespace derived_test
