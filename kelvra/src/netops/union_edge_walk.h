#pragma once
// The edges of a union graph that a count of its edges takes part in.

#include <cstddef>

namespace kvr {
namespace union_network {
namespace detail {

// f(row, position in row) for each counted edge: an undirected unimodal
// graph once per edge (its lower copy), the diagonal of a unimodal graph
// only when self-loops are allowed, any other graph whole. Counting both
// stored copies of an undirected edge would put densities above 1.
template <class G, class F>
void forEachCountedEdge(const G& graph, F&& f)
{
    const bool unimodal = graph.unimodal();
    const bool lowerOnly = unimodal && graph.matrixProperties.symmetric;
    const bool loops = !unimodal || graph.matrixProperties.diagonal;
    for (int r = 0; r < graph.rows(); ++r) {
        const auto& row = graph.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int c = row.index(k);
            if (unimodal && c == r) {
                if (loops) f(r, k);
                continue;
            }
            if (lowerOnly && c > r) break;
            f(r, k);
        }
    }
}

}  // namespace detail
}  // namespace union_network
}  // namespace kvr
