#pragma once
// The edges of a union graph that a count of its edges takes part in, and
// the tally of those counts.

#include <cstddef>
#include <vector>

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

// ++v[position] when the position lies inside v.
inline void addAt(std::vector<unsigned>& v, int position)
{
    if (position >= 0 && static_cast<std::size_t>(position) < v.size()) ++v[static_cast<std::size_t>(position)];
}

}  // namespace detail
}  // namespace union_network
}  // namespace kvr
