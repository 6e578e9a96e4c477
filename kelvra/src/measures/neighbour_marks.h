#pragma once
// Collecting a node's neighbourhood with a reusable mark array: the per-node
// workers of the clustering coefficient and ego betweenness gather the same
// way, without allocating per node.

#include <cstddef>
#include <vector>

namespace kvr {
namespace graphmeasures {
namespace local {

// Appends to `list` every column of `node`'s stored row not marked yet, and
// marks it.
template <class G, class Mark>
void appendUnmarkedNeighbours(const G& graph, int node, std::vector<Mark>& marked, std::vector<int>& list)
{
    const auto& row = graph.edges.row(node);
    const int* columns = row.indexPtr();
    for (std::size_t p = 0, size = row.size(); p < size; ++p) {
        const int c = columns[p];
        if (marked[static_cast<std::size_t>(c)] == 0) {
            marked[static_cast<std::size_t>(c)] = 1;
            list.push_back(c);
        }
    }
}

}  // namespace local
}  // namespace graphmeasures
}  // namespace kvr
