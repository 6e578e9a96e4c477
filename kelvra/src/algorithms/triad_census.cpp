#include "kelvra/algorithms/triad_census.h"

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphalgs {

// Batagelj and Mrvar's code-to-type table: the MAN type of the triad whose
// arcs the six code bits describe.
const std::vector<int> TriadCodeToType = {
    1,  2,  2,  3,  2,  4,  6,  8,  2,  6,  5,  7,  3,  8,  7,  11,  //  0 .. 15
    2,  6,  4,  8,  5,  9,  9,  13, 6,  10, 9,  14, 7,  14, 12, 15,  // 16 .. 31
    2,  5,  6,  7,  6,  9,  10, 14, 4,  9,  9,  12, 8,  13, 14, 15,  // 32 .. 47
    3,  7,  8,  11, 7,  12, 14, 15, 8,  14, 13, 15, 11, 15, 15, 16,  // 48 .. 63
};

const std::vector<int> TriadCensusIndices = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

const std::vector<int> SymmetricTriadCensusIndices = {1, 3, 11, 16};

namespace {

template <class G>
bool stores(const G& graph, int row, int col)
{
    return graph.findIndexOfAlter(row, col) >= 0;
}

}  // namespace

template <class G>
TriadCensus<G>::MergeEventHandler::MergeEventHandler(std::vector<std::uint64_t>& census_, const G& graph_,
                                                     const G& symmetric_)
    : census(census_), graph(graph_), symmetric(symmetric_)
{
}

template <class G>
void TriadCensus<G>::MergeEventHandler::addNode(int node)
{
    if (node == lastNode || node == first || node == second) return;
    // A node below `first` that is adjacent to `second` (or not above it)
    // makes a connected triad that the pair (first, node) or (node, second)
    // counts; this pair only counts it as a neighbour.
    const bool countedElsewhere = node < first && (node <= second || stores(symmetric, second, node));
    if (!countedElsewhere) census[static_cast<std::size_t>(TriadCodeToType[tricode(graph, second, first, node)])] += 1;
    ++neighbourCount;
    lastNode = node;
}

template <class G>
int TriadCensus<G>::MergeEventHandler::tricode(const G& g, int a, int b, int c) const
{
    return (stores(g, a, b) ? 1 : 0) + (stores(g, b, a) ? 2 : 0) + (stores(g, a, c) ? 4 : 0) +
           (stores(g, c, a) ? 8 : 0) + (stores(g, b, c) ? 16 : 0) + (stores(g, c, b) ? 32 : 0);
}

template <class G>
bool TriadCensus<G>::compute(const G& graph, Census& out) const
{
    if (graph.rows() != graph.cols()) return false;
    out.undirected = graph.matrixProperties.symmetric;
    out.counts.assign(17, 0);

    const G* symmetric = &graph;
    G symmetrized;
    if (!out.undirected) {
        if (!symmetrize(graph, symmetrized, SYMMETRIZE_MAXIMUM)) return false;
        symmetric = &symmetrized;
    }

    const int n = graph.rows();
    MergeEventHandler handler(out.counts, graph, *symmetric);
    // Each adjacent pair once: the entries below the diagonal of the
    // undirected view (a self-loop is no pair).
    for (int i = 0; i < n; ++i) {
        const auto& row = symmetric->edges.row(i);
        for (std::size_t k = 0; k < row.size() && row.index(k) < i; ++k) {
            const int j = row.index(k);
            handler.first = i;
            handler.second = j;
            handler.neighbourCount = 0;
            handler.lastNode = -1;
            visitors::edges_union(*symmetric, i, *symmetric, j, visitors::EmptyEdgeFilter(), handler);
            const int dyad = stores(graph, i, j) && stores(graph, j, i) ? 3 : 2;
            out.counts[static_cast<std::size_t>(dyad)] +=
                static_cast<std::uint64_t>(n - handler.neighbourCount - 2);
        }
    }

    // The empty triads: all triples less the counted ones, exact in integers.
    const unsigned __int128 m = static_cast<unsigned __int128>(n);
    unsigned __int128 triples = n < 3 ? 0 : m * (m - 1) * (m - 2) / 6;
    for (int t = 2; t <= 16; ++t) triples -= out.counts[static_cast<std::size_t>(t)];
    out.counts[1] = static_cast<std::uint64_t>(triples);
    return true;
}

template class TriadCensus<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace graphalgs
}  // namespace kvr
