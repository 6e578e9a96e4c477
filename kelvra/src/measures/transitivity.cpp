// Transitivity, transitive triples and Simmelian ties: one pass over all
// two-step paths, the closing-edge test answered from a per-row marker.

#include "kelvra/measures/transitivity.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/clustering/clique.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphmeasures {

namespace {

// What row i holds at a column, for the closing-edge tests.
// OPEN flags a column already listed as the end of an open two-step path.
enum Mark : unsigned char { NONE = 0, STORED = 1, EDGE = 2, OPEN = 4 };

template <class G>
void markRow(const G& graph, int i, std::vector<unsigned char>& marks)
{
    for (auto it = graph.edgesBegin(i), end = graph.edgesEnd(i); it != end; ++it)
        marks[static_cast<std::size_t>(it.alter())] = it.value() != 0 ? EDGE : STORED;  // a NaN is an edge
}

template <class G>
void unmarkRow(const G& graph, int i, std::vector<unsigned char>& marks)
{
    for (auto it = graph.edgesBegin(i), end = graph.edgesEnd(i); it != end; ++it)
        marks[static_cast<std::size_t>(it.alter())] = NONE;
}

// callback(k) for every two-step path i -> j -> k with i, j and k distinct.
// The rows' column arrays are read directly (no range-checked walker per row).
template <class G, class F>
void forEachTwoStepPath(const G& graph, int i, F&& callback)
{
    const auto& rowI = graph.edges.row(i);
    const int* const first = rowI.indexPtr();
    for (std::size_t a = 0, endI = rowI.size(); a < endI; ++a) {
        const int j = first[a];
        if (j == i) continue;
        const auto& rowJ = graph.edges.row(j);
        const int* const second = rowJ.indexPtr();
        for (std::size_t b = 0, endJ = rowJ.size(); b < endJ; ++b) {
            const int k = second[b];
            if (k == i || k == j) continue;
            callback(k);
        }
    }
}

}  // namespace

template <class G>
bool transitivity(const G& graph, float& ratio)
{
    G missing;
    return transitivity(graph, false, missing, ratio);
}

template <class G>
bool transitivity(const G& graph, bool record, G& missing, float& ratio)
{
    if (!graph.unimodal()) return false;
    const int n = graph.rows();
    missing.resize(n, graph.cols(), 0.0);
    // 64-bit counts: a single-precision counter stops growing at 2^24 paths.
    std::uint64_t paths = 0;
    std::uint64_t closed = 0;
    std::vector<unsigned char> marks(static_cast<std::size_t>(graph.cols()), NONE);
    std::vector<int> open;
    std::vector<std::uint64_t> openBits(record ? (static_cast<std::size_t>(graph.cols()) + 63) / 64 : 0, 0);
    for (int i = 0; i < n; ++i) {
        markRow(graph, i, marks);
        open.clear();
        forEachTwoStepPath(graph, i, [&](int k) {
            ++paths;
            unsigned char& mark = marks[static_cast<std::size_t>(k)];
            if (mark == EDGE) {
                ++closed;
            } else if (record && (mark & OPEN) == 0) {
                // Each open end once: the row's list needs no removal of repeats.
                mark |= OPEN;
                open.push_back(k);
            }
        });
        for (const int k : open) marks[static_cast<std::size_t>(k)] &= static_cast<unsigned char>(~OPEN);
        unmarkRow(graph, i, marks);
        if (!open.empty()) {
            // Ascending columns append to the emptied row, all in one
            // allocation. Many ends come out in order from a bit per column
            // (a walk over the words), few from a sort.
            auto& row = missing.edges.row(i);
            row.reserve(open.size());
            if (open.size() * 16 >= openBits.size()) {
                for (const int k : open)
                    openBits[static_cast<std::size_t>(k) >> 6] |= std::uint64_t(1) << (static_cast<unsigned>(k) & 63u);
                for (std::size_t w = 0; w < openBits.size(); ++w) {
                    std::uint64_t bits = openBits[w];
                    if (bits == 0) continue;
                    openBits[w] = 0;
                    while (bits != 0) {
                        row.append(static_cast<int>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))), 1.0f);
                        bits &= bits - 1;
                    }
                }
            } else {
                std::sort(open.begin(), open.end());
                for (const int k : open) row.append(k, 1.0f);
            }
        }
    }
    ratio = paths == 0 ? 0.0f : static_cast<float>(static_cast<double>(closed) / static_cast<double>(paths));
    return true;
}

template <class G>
bool triads(const G& graph, std::vector<float>& values)
{
    if (!graph.unimodal()) return false;
    const int n = graph.rows();
    const bool undirected = graph.matrixProperties.symmetric;
    values.assign(static_cast<std::size_t>(n), 0.0f);
    std::vector<unsigned char> marks(static_cast<std::size_t>(graph.cols()), NONE);
    for (int i = 0; i < n; ++i) {
        markRow(graph, i, marks);
        std::uint64_t count = 0;
        forEachTwoStepPath(graph, i, [&](int k) {
            if (marks[static_cast<std::size_t>(k)] != NONE) ++count;
        });
        unmarkRow(graph, i, marks);
        values[static_cast<std::size_t>(i)] =
            undirected ? static_cast<float>(static_cast<double>(count) / 2) : static_cast<float>(count);
    }
    return true;
}

template <class G>
bool simmelianTies(const G& graph, std::vector<float>& values, float& scale)
{
    if (!graph.unimodal()) return false;
    const int n = graph.rows();
    if (n < 2) return false;
    // Only reciprocated ties remain.
    G reciprocated;
    if (!kvr::graphalgs::symmetrize(graph, reciprocated, kvr::graphalgs::SYMMETRIZE_MINIMUM)) return false;
    reciprocated.matrixProperties.symmetric = true;

    CSparseGraphT<bool, bool, SparseMatrixT<bool> > members(n, n);
    typename CClusterCliqueT<G>::CallBack mark(&members);
    CClusterCliqueT<G> cliques;
    cliques.callBack = &mark;
    cliques.minCliqueSize = 3;
    if (!cliques.compute(reciprocated)) return false;

    values.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
        values[static_cast<std::size_t>(i)] = static_cast<float>(members.edgeCount(i));
    scale = static_cast<float>(n - 1);
    return true;
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

template bool transitivity(const SF&, float&);
template bool transitivity(const SF&, bool, SF&, float&);
template bool triads(const SF&, std::vector<float>&);
template bool simmelianTies(const SF&, std::vector<float>&, float&);

}  // namespace graphmeasures
}  // namespace kvr
