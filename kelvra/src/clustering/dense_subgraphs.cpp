/*
 * Joins rows into a tree, the pairs with the highest cosine similarity first, and reports the tree
 * nodes that are large and dense enough as groups. A unimodal graph is compared by its undirected
 * links; several node sets are first merged into one square similarity graph by createMhat. The
 * public compute prepares that input and initializes tree, the inner compute joins and counts, and
 * extractGroups reads the finished tree. Later steps read what earlier ones left in tree.
 * computeClusterRows follows the same path for the rows of a matrix, with its own density.
 */
#include "kelvra/clustering/dense_subgraphs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/model/bimodal_matrix.h"
#include "kelvra/model/sparse_graph.h"
#include "pellan_utils/threads.h"

namespace kvr {
namespace graphclusters {
namespace dense_subgraphs {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using BF = kvr::BimodalMatrix<SF>;
using Pairs = std::vector<kvr::rank_edge::Edge<float> >;

namespace {

// An n x n graph without entries, default flags kept as the type sets them.
void sizeSquare(SF& g, int n)
{
    g = SF(n, n);
}
void sizeSquare(BF& g, int n)
{
    g.resize(n, n);
}

// Saturates a 64-bit count to the type of the calculator's k. With a 32-bit unsigned, 6000000000
// becomes 4294967295 instead of wrapping to 1705032704; a negative count becomes 0.
unsigned int capacity(std::int64_t count)
{
    if (count < 0) return 0;
    return count > static_cast<std::int64_t>(UINT_MAX) ? UINT_MAX : static_cast<unsigned int>(count);
}

template <class G>
std::int64_t linkCount(const G& graph)
{
    std::int64_t edges = 0;
    std::int64_t loops = 0;
    return kvr::graphmeasures::edgeCount(graph, edges, loops);
}

// Returns at least 1, so that a reported count of zero still leaves one thread to work with.
unsigned processors()
{
    const unsigned p = pellan_utils::threads::NProcessors();
    return p < 1 ? 1 : p;
}

// The k most similar row pairs of A (no diagonal pairs), value descending.
template <class G>
Pairs similarityPairs(const G& A, const G& B, const std::vector<double>& norms, unsigned int k, unsigned threads)
{
    // norms needs one value per row of A, computed with the weighting set below, or the cosines
    // are scaled wrongly. B is the transpose of A; a symmetric A may be passed for both.
    parallel::RowCosineCalculator<G> calculator(A, B, norms);
    calculator.k = k;
    calculator.weighted = !A.matrixProperties.binary;
    calculator.includeDiagonal = false;
    calculator.threadCount = static_cast<int>(threads);
    calculator.compute();
    return Pairs(calculator.result.begin(), calculator.result.end());
}

// The graph itself when undirected, else `scratch` holding its
// symmetrisation by maximum; null when that is impossible (not square).
template <class G>
const G* undirectedView(const G& graph, G& scratch)
{
    // The result may point to either argument, so both must outlive it.
    if (graph.matrixProperties.symmetric) return &graph;
    if (!kvr::graphalgs::symmetrize(graph, scratch, kvr::graphalgs::SYMMETRIZE_MAXIMUM)) return nullptr;
    return &scratch;
}

}  // namespace

// Stores the Euclidean length of each row, the divisor of the cosines. A row with values 3 and 4
// gives 5 when weighted; unweighted, its two entries count as ones and give the square root of 2.
// An empty row gives 0.
template <class G>
void computeRowNorms(const G& A, bool weighted, std::vector<double>& norms)
{
    const int n = A.rows();
    norms.assign(static_cast<std::size_t>(n > 0 ? n : 0), 0.0);
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        if (weighted) {
            const auto end = A.edgesEnd(i);
            for (auto it = A.edgesBegin(i); it != end; ++it) {
                const double v = static_cast<double>(it.value());
                sum += v * v;
            }
        } else {
            sum = static_cast<double>(A.edgeCount(i));
        }
        norms[static_cast<std::size_t>(i)] = std::sqrt(sum);
    }
}

// Shifts block-local pairs to their place in the whole graph and writes both directions, which
// keeps target symmetric. With offset 3, pair (0, 1) sets (3, 4) and (4, 3).
template <class G>
void copyCosines(const Pairs& pairs, unsigned offset, G& target)
{
    for (const auto& p : pairs) {
        const int i = static_cast<int>(offset) + p.row;
        const int j = static_cast<int>(offset) + p.col;
        target.setEdge(i, j, p.value);
        target.setEdge(j, i, p.value);
    }
}

// Lays the rows of B at 0 .. r - 1 and its columns at r .. r + c - 1 of one square graph. For a 2
// x 3 matrix Mhat is 5 x 5, and column 2 becomes node 4. The diagonal blocks receive row and
// column cosines, the other two blocks the links of B.
template <class G>
void createMhat(const G& B, G& Mhat)
{
    const int r = B.rows();
    const int c = B.cols();
    // Shape is the only test for a bimodal graph here, so a square input is refused whatever its
    // node sets are.
    if (r == c) throw kvr_exception("createMhat: input graph must be bimodal");
    sizeSquare(Mhat, r + c);
    const bool weighted = !B.matrixProperties.binary;
    G Bt;
    kvr::graphalgs::transpose(B, Bt);
    // Bounds the pairs kept per side by twice the link count, so Mhat grows with the links and not
    // with the square of the node count.
    const unsigned int k = capacity(2 * linkCount(B));

    std::vector<double> norms;
    computeRowNorms(B, weighted, norms);
    copyCosines(similarityPairs(B, Bt, norms, k, processors()), 0, Mhat);
    computeRowNorms(Bt, weighted, norms);
    copyCosines(similarityPairs(Bt, B, norms, k, processors()), static_cast<unsigned>(r), Mhat);

    // Links join a row to a column and so never overwrite a cosine, which lies within one side.
    for (int i = 0; i < r; ++i) {
        const auto end = B.edgesEnd(i);
        for (auto it = B.edgesBegin(i); it != end; ++it) {
            Mhat.setEdge(i, r + it.alter(), 1.f);
            Mhat.setEdge(r + it.alter(), i, 1.f);
        }
    }
    Mhat.matrixProperties.symmetric = true;
}

// Handles any number of node sets laid end to end in one square graph. A set that takes part in a
// bimodal graph gets cosines inside its own block; any other set keeps its links, with value 1.
template <class G>
void createMhat(const G& Min, const GraphInfo& info, G& Mhat)
{
    if (Min.rows() != Min.cols()) throw kvr_exception("createMhat: input graph must be unimodal");
    if (info.isUnimodal())
        throw kvr_exception("createMhat: graphInfo is unimodal and this routine does not need to be called.");
    if (static_cast<int>(info.total) != Min.rows())
        throw kvr_exception("createMhat: Nodeset sizes must equal the number of nodes in the graph.");
    G scratch;
    // The square check above is what makes this dereference valid, since undirectedView gives null
    // for a graph that is not square.
    const G& M = *undirectedView(Min, scratch);
    const bool weighted = !M.matrixProperties.binary;
    std::vector<double> norms;
    computeRowNorms(M, weighted, norms);
    const int total = M.rows();
    sizeSquare(Mhat, total);

    std::vector<int> allColumns(static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) allColumns[static_cast<std::size_t>(i)] = i;
    int o = 0;
    for (unsigned k = 0; k < info.sizes.size(); ++k) {
        const int n = static_cast<int>(info.sizes[k]);
        if (info.hasBimodal(k)) {
            // The block keeps all columns, so two nodes of the set are compared by their links
            // into the whole graph, not just into their own set.
            std::vector<int> rows(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) rows[static_cast<std::size_t>(i)] = o + i;
            G sub;
            G subT;
            kvr::graphalgs::subgraph(M, rows, allColumns, sub);
            // A block of rows is no longer a symmetric matrix.
            sub.matrixProperties.symmetric = false;
            sub.matrixProperties.binary = M.matrixProperties.binary;
            kvr::graphalgs::transpose(sub, subT);
            // Whole rows were copied, so the norms of M hold for the block too and need only be
            // cut to its range.
            const std::vector<double> slice(norms.begin() + o, norms.begin() + o + n);
            copyCosines(similarityPairs(sub, subT, slice, capacity(2 * linkCount(sub)), processors()),
                        static_cast<unsigned>(o), Mhat);
            for (int i = o; i < o + n; ++i) {
                const auto end = M.edgesEnd(i);
                // Links inside the set are skipped, or they would replace the cosines by 1. The
                // opposite entry of an outward link is written when the other node's set has its
                // turn, because M is undirected.
                for (auto it = M.edgesBegin(i); it != end; ++it)
                    if (it.alter() < o || it.alter() >= o + n) Mhat.setEdge(i, it.alter(), 1.f);
            }
        } else {
            for (int i = o; i < o + n; ++i) {
                const auto end = M.edgesEnd(i);
                for (auto it = M.edgesBegin(i); it != end; ++it) Mhat.setEdge(i, it.alter(), 1.f);
            }
        }
        o += n;
    }
    Mhat.matrixProperties.symmetric = true;
}

}  // namespace dense_subgraphs
}  // namespace graphclusters
}  // namespace kvr

using namespace kvr::graphclusters::dense_subgraphs;

template <class G>
CClusterDenseSubgraphsT<G>::CClusterDenseSubgraphsT()
{
}

// Picks one of three routes: a unimodal graph is compared directly, a square or multi-set graph
// goes through the createMhat that takes info, and a rectangular graph with a single graph pair
// goes through the bimodal one. Graphs of different shape give false before tree is touched.
template <class G>
bool CClusterDenseSubgraphsT<G>::compute(const G& g1, const G& g2, const GraphInfo& info)
{
    if (g1.rows() != g2.rows() || g1.cols() != g2.cols()) return false;

    std::int64_t graphPairs = 0;
    const int sets = static_cast<int>(info.sizes.size());
    for (int i = 0; i < sets; ++i)
        for (int j = 0; j <= i; ++j)
            if (info.graphCounts(i, j) != 0) ++graphPairs;

    G scratch1;
    G scratch2;
    bool inner = false;
    if (info.isUnimodal()) {
        const G* s1 = undirectedView(g1, scratch1);
        // When both arguments are the same object the first view is reused, which saves a second
        // symmetrisation.
        const G* s2 = &g1 == &g2 ? s1 : undirectedView(g2, scratch2);
        if (s1 == nullptr || s2 == nullptr) return false;
        tree.initialize(info);
        inner = compute(*s1, *s2);
    } else if (g1.rows() == g1.cols() || graphPairs != 1) {
        const G* s2 = undirectedView(g2, scratch2);
        if (s2 == nullptr) return false;
        G Mhat;
        createMhat(g1, info, Mhat);
        tree.initialize(info);
        inner = compute(Mhat, *s2);
    } else {
        G Mhat;
        createMhat(g1, Mhat);
        tree.initialize(info);
        // The tree numbers rows and columns as one range, which matches Mhat and not the
        // rectangular input, so Mhat is also the graph whose edges are counted.
        inner = compute(Mhat, Mhat);
    }
    if (!inner) return false;
    extractGroups();
    return true;
}

// Requires an undirected A, since A is handed on as its own transpose. The counts are filled after
// the joins because they describe the joined tree, and extract depends on them.
template <class G>
bool CClusterDenseSubgraphsT<G>::compute(const G& A, const G& M)
{
    computeJoins(A, A);
    tree.populateRoots();
    tree.populateCrossEdgeCounts(M, useWeights);
    tree.populateCounts();
    return true;
}

// A non-empty joins list is replayed in its stored order and no similarity is computed; this
// includes a list recorded by an earlier call. Otherwise the pairs are computed, then either just
// appended to joins or applied to the tree, most similar first.
template <class G>
bool CClusterDenseSubgraphsT<G>::computeJoins(const G& A, const G& B)
{
    if (!joins.empty()) {
        // A join file is outside input: check every pair before changing the tree.
        const std::int64_t total = tree.info.total;
        for (const auto& pair : joins) {
            if (pair.row < 0 || pair.row >= total || pair.col < 0 || pair.col >= total)
                throw kvr_exception("Dense subgraphs: join (" + std::to_string(pair.row) + ", " +
                                    std::to_string(pair.col) + ") names a node outside 0 .. " +
                                    std::to_string(total - 1) + ".");
        }
        for (const auto& pair : joins) tree.join(pair.row, pair.col);
        return true;
    }
    // The thread count is the smaller of the processor count and tree.threadCount, but at least 1
    // even when the latter is 0.
    const unsigned cap = std::max(1u, std::min(processors(), tree.threadCount));
    std::vector<double> norms;
    computeRowNorms(A, !A.matrixProperties.binary, norms);
    const Pairs pairs = similarityPairs(A, B, norms, capacity(linkCount(A)), cap);
    if (computeOnlyJoins) {
        joins.insert(joins.end(), pairs.begin(), pairs.end());
        return true;
    }
    for (const auto& pair : pairs) {
        tree.join(pair.row, pair.col);
        if (recordJoins) joins.push_back(pair);
    }
    return true;
}

// Walks the tree with a test and an action. The test wants enough leaves and enough density; the
// action numbers the node and fills the outputs that are switched on. Ids start at 1 while
// densities starts at 0, so group 3 has its density at index 2, and likewise its entry in
// subgraphs.
template <class G>
template <class Density>
void CClusterDenseSubgraphsT<G>::extract(Density&& density)
{
    groups.clear();
    densities.clear();
    subgraphs.clear();
    // Nodes that end up in no group keep the value -1.
    if (createMembership) partition.groupOf.assign(tree.info.total, -1);
    int next = 1;
    const unsigned minimum = static_cast<unsigned>(minimumSize);
    tree.visitNodes(
        [&](const TreeNode& node) {
            std::uint64_t leaves = 0;
            for (const unsigned c : node.counts) leaves += c;
            if (leaves < minimum) return false;
            const double d = density(node, leaves);
            return d >= minimumDensity;
        },
        [&](int index, const TreeNode& node) {
            std::uint64_t leaves = 0;
            for (const unsigned c : node.counts) leaves += c;
            const int id = next++;
            if (createGroups) {
                kvr::graphalgs::Partition::Group& group = groups[id];
                getSubgraphUnimodal(tree, index, group);
                group.label = std::to_string(id);
            }
            if (createSubgraphs) {
                subgraphs.emplace_back();
                getSubgraph(tree, index, subgraphs.back());
            }
            if (createMembership)
                getSubgraphUnimodalMembers(tree, index,
                                           [&](int leaf) { partition.groupOf[static_cast<std::size_t>(leaf)] = id; });
            densities.push_back(static_cast<float>(density(node, leaves)));
        });
}

// Density is the edge total over the number of edges the node sets could hold: 6 of 10 gives 0.6.
// Where no edge is possible it is 0, which avoids dividing by zero.
template <class G>
void CClusterDenseSubgraphsT<G>::extractGroups()
{
    extract([this](const TreeNode& node, std::uint64_t) {
        const std::int64_t maximum = tree.info.maximumEdges(node.counts);
        return maximum == 0 ? 0.0 : node.edgeTotal / static_cast<double>(maximum);
    });
}

// Density here is the value sum of the grouped rows over the sum they would have if each cell held
// the largest value X. With X = 2, 5 columns and 3 rows summing to 24 it is 24 / 30 = 0.8.
template <class G>
bool CClusterDenseSubgraphsT<G>::computeClusterRows(const G& graph)
{
    const int r = graph.rows();
    const int c = graph.cols();
    GraphInfo info;
    info.addNodeset(static_cast<unsigned>(r));
    info.addGraph(0, 0);
    tree.initialize(info);
    const double X = kvr::graphmeasures::edgeMinMax(graph, false).max;
    // Row sums stand in for edge counts, so populateCrossEdgeCounts is not called on this path.
    // They are set after initialize and before the joins.
    for (int i = 0; i < r; ++i) tree.nodes[static_cast<std::size_t>(i)].edgeTotal = static_cast<double>(graph.edgeSum(i));
    G transposed;
    kvr::graphalgs::transpose(graph, transposed);
    computeJoins(graph, transposed);
    tree.populateRoots();
    tree.populateCounts();
    // A NaN (no columns) never passes the comparison.
    extract([X, c](const TreeNode& node, std::uint64_t leaves) {
        // Multiplied in 64 bits, since 100000 rows by 50000 columns already exceeds 32 bits.
        const double cells = static_cast<double>(static_cast<std::int64_t>(leaves) * static_cast<std::int64_t>(c));
        return node.edgeTotal / (X * cells);
    });
    return true;
}

namespace kvr {
namespace graphclusters {
namespace dense_subgraphs {

// The template bodies live in this source file, so other units can link only against the types
// instantiated here.
template void computeRowNorms(const SF&, bool, std::vector<double>&);
template void computeRowNorms(const BF&, bool, std::vector<double>&);
template void copyCosines(const Pairs&, unsigned, SF&);
template void copyCosines(const Pairs&, unsigned, BF&);
template void createMhat(const SF&, SF&);
template void createMhat(const BF&, BF&);
template void createMhat(const SF&, const GraphInfo&, SF&);
template void createMhat(const BF&, const GraphInfo&, BF&);

}  // namespace dense_subgraphs
}  // namespace graphclusters
}  // namespace kvr

template class CClusterDenseSubgraphsT<SF>;
// For BF just the listed members are instantiated; computeClusterRows is not among them.
template CClusterDenseSubgraphsT<BF>::CClusterDenseSubgraphsT();
template bool CClusterDenseSubgraphsT<BF>::compute(const BF&, const BF&, const GraphInfo&);
template bool CClusterDenseSubgraphsT<BF>::compute(const BF&, const BF&);
template bool CClusterDenseSubgraphsT<BF>::computeJoins(const BF&, const BF&);
template void CClusterDenseSubgraphsT<BF>::extractGroups();
