#include "velk/belief_propagation/friedkin.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <Eigen/Core>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_matrix_eigen.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/sub_network.h"
#include "kelvra/string_utils.h"

namespace belief_propagation {

// ---------------------------------------------------------------- utilities

namespace utils {

void absoluteRowSum(const SparseMatrixT<float>& matrix, std::vector<float>& out)
{
    out.assign(static_cast<std::size_t>(matrix.rows()), 0.0f);
    for (int r = 0; r < matrix.rows(); ++r)
        for (auto it = matrix.edgesBegin(r), end = matrix.edgesEnd(r); it != end; ++it)
            out[static_cast<std::size_t>(r)] += std::fabs(it.value());
}

void absoluteRowSum(const DenseMatrixT<float>& matrix, std::vector<float>& out)
{
    out.assign(static_cast<std::size_t>(matrix.rows()), 0.0f);
    for (int c = 0; c < matrix.cols(); ++c)
        for (int r = 0; r < matrix.rows(); ++r) out[static_cast<std::size_t>(r)] += std::fabs(matrix(r, c));
}

void rowNormalize(const std::vector<float>& divisors, SparseMatrixT<float>& matrix)
{
    for (int r = 0; r < matrix.rows() && static_cast<std::size_t>(r) < divisors.size(); ++r) {
        const float divisor = divisors[static_cast<std::size_t>(r)];
        if (divisor == 0) continue;
        for (auto it = matrix.edgesBegin(r), end = matrix.edgesEnd(r); it != end; ++it) it.value() /= divisor;
    }
}

void rowNormalize(const std::vector<float>& divisors, DenseMatrixT<float>& matrix)
{
    for (int c = 0; c < matrix.cols(); ++c)
        for (int r = 0; r < matrix.rows() && static_cast<std::size_t>(r) < divisors.size(); ++r) {
            const float divisor = divisors[static_cast<std::size_t>(r)];
            if (divisor != 0) matrix(r, c) /= divisor;
        }
}

double supNorm(const DenseMatrixT<float>& a, const DenseMatrixT<float>& b)
{
    if (a.rows() != b.rows() || a.cols() != b.cols())
        throw kvr_exception("Cannot compute the norm between two networks of different dimension.");
    float largest = 0;
    for (int c = 0; c < a.cols(); ++c)
        for (int r = 0; r < a.rows(); ++r) {
            const float difference = std::fabs(a(r, c) - b(r, c));
            if (difference > largest) largest = difference;
        }
    return largest;
}

}  // namespace utils

namespace algorithms {

namespace {

const char* const kFriedkinNoBeliefGraph =
    "Could not compute the initial beliefs of the nodes because there is no Agent/Organization x Belief network.";

using FriedkinSparseGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using FriedkinDenseGraph = CDenseGraphT<float, float>;

// A graph of `rows` x `cols` without cells. Sparse rows take their room
// as they fill (most rows of a node x belief graph stay empty).
template <class G>
void friedkinResize(G& graph, int rows, int cols)
{
    if constexpr (std::is_same_v<G, FriedkinSparseGraph>)
        graph.edges.resize(rows, cols);
    else
        graph.resize(rows, cols);
}

// A row read a few rows ahead (kFriedkinAhead) of the one being walked:
// the rows' arrays lie apart in memory, one allocation each, and the walk
// would otherwise wait for each of them in turn.
constexpr int kFriedkinAhead = 8;

void friedkinPrefetchRow(const sparse_matrix::CompressedRowT<float>& row)
{
    __builtin_prefetch(row.indexPtr());
    __builtin_prefetch(row.valuePtr());
}

// Every cell gone; the shape stays.
template <class G>
void friedkinClearCells(G& graph)
{
    if constexpr (std::is_same_v<G, FriedkinSparseGraph>)
        graph.clearEdges();
    else
        graph.resize(graph.rows(), graph.cols());
}

// target(r + rowOffset, c) += source(r, c) for every edge of the source.
template <class G1, class G2>
void friedkinAddShifted(const G1& source, int rowOffset, G2& target)
{
    for (int r = 0; r < source.rows(); ++r) {
        const int row = r + rowOffset;
        if (row < 0 || row >= target.rows()) continue;
        for (auto it = source.edgesBegin(r), end = source.edgesEnd(r); it != end; ++it) {
            if (it.alter() >= target.cols()) continue;
            if constexpr (std::is_same_v<G2, FriedkinSparseGraph>)
                target.atWithInsertion(row, it.alter(), 0.0f) += it.value();
            else
                target(row, it.alter()) += it.value();
        }
    }
}

// P = A . B over the stored cells; false when the shapes do not fit or an
// operand is empty.
template <class G>
bool friedkinMultiply(const G& a, const G& b, G& product)
{
    if (a.rows() == 0 || a.cols() == 0 || b.cols() == 0 || a.cols() != b.rows()) return false;
    friedkinResize(product, a.rows(), b.cols());
    std::vector<float> row(static_cast<std::size_t>(b.cols()));
    for (int r = 0; r < a.rows(); ++r) {
        std::fill(row.begin(), row.end(), 0.0f);
        bool any = false;
        for (auto it = a.edgesBegin(r), end = a.edgesEnd(r); it != end; ++it)
            for (auto jt = b.edgesBegin(it.alter()), jend = b.edgesEnd(it.alter()); jt != jend; ++jt) {
                row[static_cast<std::size_t>(jt.alter())] += it.value() * jt.value();
                any = true;
            }
        if (!any) continue;
        for (int c = 0; c < b.cols(); ++c)
            if (row[static_cast<std::size_t>(c)] != 0) product.setEdge(r, c, row[static_cast<std::size_t>(c)]);
    }
    return true;
}

// A sparse graph's rows packed one after another (columns and values in
// two arrays), so that a product streams through memory instead of
// visiting every row's own allocation.
struct FriedkinRows {
    FriedkinRows() = default;
    explicit FriedkinRows(const FriedkinSparseGraph& graph)
    {
        const int n = graph.rows();
        const std::size_t total = graph.edges.nonZeros();
        starts.reserve(static_cast<std::size_t>(n) + 1);
        columns.reserve(total);
        values.reserve(total);
        starts.push_back(0);
        width = graph.cols();
        for (int r = 0; r < n; ++r) {
            const auto& row = graph.edges.row(r);
            columns.insert(columns.end(), row.indexPtr(), row.indexPtr() + row.size());
            values.insert(values.end(), row.valuePtr(), row.valuePtr() + row.size());
            starts.push_back(columns.size());
        }
    }

    std::vector<std::size_t> starts;
    std::vector<int> columns;
    std::vector<float> values;
    // Every stored column is below it.
    int width = 0;
};

// next[i] := the sum over row i's stored entries, in column order, of value
// x current[column]; columns past `current` are left out.
void friedkinProduct(const FriedkinRows& rows, const std::vector<float>& current, std::vector<float>& next)
{
    const std::size_t n = rows.starts.empty() ? 0 : rows.starts.size() - 1;
    next.resize(n);
    const float* const x = current.data();
    const std::size_t size = current.size();
    const std::size_t* const starts = rows.starts.data();
    const int* const columns = rows.columns.data();
    const float* const values = rows.values.data();
    float* const out = next.data();
    if (static_cast<std::size_t>(rows.width) <= size) {
        // No column can lie past the vector. Two rows at a time: each sum
        // keeps its own order, and the two chains of additions overlap
        // while the reads of x wait on memory.
        std::size_t i = 0;
        for (; i + 1 < n; i += 2) {
            std::size_t a = starts[i];
            std::size_t b = starts[i + 1];
            const std::size_t aEnd = b;
            const std::size_t bEnd = starts[i + 2];
            float first = 0;
            float second = 0;
            for (; a < aEnd && b < bEnd; ++a, ++b) {
                first += values[a] * x[columns[a]];
                second += values[b] * x[columns[b]];
            }
            for (; a < aEnd; ++a) first += values[a] * x[columns[a]];
            for (; b < bEnd; ++b) second += values[b] * x[columns[b]];
            out[i] = first;
            out[i + 1] = second;
        }
        if (i < n) {
            float sum = 0;
            for (std::size_t k = starts[i], end = starts[i + 1]; k < end; ++k) sum += values[k] * x[columns[k]];
            out[i] = sum;
        }
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        float sum = 0;
        for (std::size_t k = starts[i], end = starts[i + 1]; k < end; ++k) {
            const std::size_t column = static_cast<std::size_t>(columns[k]);
            if (column < size) sum += values[k] * x[column];
        }
        out[i] = sum;
    }
}

// next := (1 - alpha) x0 + alpha next, per node (alpha and x0 0 past their ends).
void friedkinMix(const FriedkinDenseGraph& alphaMatrix, const std::vector<float>& initial, std::vector<float>& next)
{
    const int n = static_cast<int>(next.size());
    for (int i = 0; i < n; ++i) {
        const float alpha = i < alphaMatrix.rows() && alphaMatrix.cols() > 0 ? alphaMatrix(i, 0) : 0.0f;
        const float x0 = static_cast<std::size_t>(i) < initial.size() ? initial[static_cast<std::size_t>(i)] : 0.0f;
        next[static_cast<std::size_t>(i)] = (1 - alpha) * x0 + alpha * next[static_cast<std::size_t>(i)];
    }
}

// next := kept + alpha next per node (friedkinMix with kept = (1 - alpha)
// x0, both as long as next); answers the largest |x - next| over the nodes
// both hold, as the float comparisons of the norm take it (a NaN change
// does not count). The changes go to four maxima side by side, whose order
// does not change the largest.
float friedkinMixSparse(const std::vector<float>& alphas, const std::vector<float>& kept,
                        const std::vector<float>& x, std::vector<float>& next)
{
    const std::size_t n = next.size();
    float* const out = next.data();
    const float* const alpha = alphas.data();
    const float* const base = kept.data();
    for (std::size_t i = 0; i < n; ++i) out[i] = base[i] + alpha[i] * out[i];
    const std::size_t common = std::min(x.size(), n);
    const float* const before = x.data();
    float largest[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 4 <= common; i += 4)
        for (std::size_t lane = 0; lane < 4; ++lane) {
            const float difference = std::fabs(before[i + lane] - out[i + lane]);
            largest[lane] = difference > largest[lane] ? difference : largest[lane];
        }
    for (; i < common; ++i) {
        const float difference = std::fabs(before[i] - out[i]);
        largest[0] = difference > largest[0] ? difference : largest[0];
    }
    return std::max(std::max(largest[0], largest[1]), std::max(largest[2], largest[3]));
}

// The ego's index in its node set, with the ego lookup's messages.
template <class Net>
int friedkinEgoIndex(const Net& network, const BeliefNode& belief)
{
    if constexpr (std::is_same_v<Net, SparseNetwork>) {
        typename Net::NodeSetsConstIterator nodeset;
        int index = -1;
        kvr::netalgs::getEgoIndex(network, belief, nodeset, index);
        return index;
    } else {
        auto nodeset = network.getNodeSet(belief.nodeset, false);
        if (nodeset == network.nodeSets.end())
            throw kvr_exception("Ego entity set does not exist: " + belief.nodeset.toString());
        const int index = nodeset->nodeIndex(belief.node);
        if (index < 0) throw kvr_exception("Ego does not exist in the entity set: " + std::string(belief.node));
        return index;
    }
}

// The graph whose type is source x target, looked up by type.
template <class Net>
typename Net::GraphsConstIterator friedkinGraphOfType(const Net& network, const kvr::NodeSetID& source,
                                                      const kvr::NodeSetID& target)
{
    return network.getGraph(kvr::GraphID(kvr::GraphType(source, target), ""), false);
}

// createNodesets: the interaction node sets the network holds go into
// `out` in list order (entries it lacks leave the list for good) and the
// positions are set. Without `withNodes` only each node set's id goes in,
// which makes the same checks and failures when adding, and the sizes are
// read from the network: the runs need the positions alone.
template <class Net, class Positions>
void friedkinPlaceNodesets(const Net& network, std::vector<kvr::NodeSetID>& list, Positions& positions,
                           bool withNodes, Net& out)
{
    out.clear();
    if (list.empty()) throw kvr_exception("At least one nodeset must be specified.");
    std::vector<int> sizes;
    for (auto it = list.begin(); it != list.end();) {
        if (it->id.empty()) throw kvr_exception("Nodesets must be fully specified.");
        auto nodeset = network.getNodeSet(*it, false);
        if (nodeset == network.nodeSets.end()) {
            it = list.erase(it);
            continue;
        }
        if (withNodes)
            out.addNodeSet(*nodeset);
        else
            out.addNodeSet(CNodeSet(nodeset->id, 0));
        sizes.push_back(static_cast<int>(nodeset->nodeIds.size()));
        ++it;
    }
    if (list.empty()) throw kvr_exception("At least one nodeset must be specified.");
    positions.offsets.clear();
    int offset = 0;
    std::size_t k = 0;
    for (const CNodeSet& nodeset : out.nodeSets) {
        positions.offsets[nodeset.id] = offset;
        offset += sizes[k++];
    }
    positions.total = offset;
}

// The positions of the interaction node sets, as createNodesets sets them.
template <class Engine, class Net>
void friedkinPositions(Engine& engine, const Net& network)
{
    Net ids;
    friedkinPlaceNodesets(network, engine.interactionNodesets, engine.nodesetPositions, false, ids);
}

}  // namespace

// ---------------------------------------------------------------- W

template <class Net>
void Friedkin<Net>::WGraph::supNormalizeRows(Graph& term)
{
    std::vector<float> sums;
    utils::absoluteRowSum(term, sums);
    utils::rowNormalize(sums, term);
}

template <class Net>
void Friedkin<Net>::WGraph::add(Graph& term)
{
    supNormalizeRows(term);
    if (this->rows() == 0) {
        this->setEdges(term);
    } else {
        if (this->rows() != term.rows() || this->cols() != term.cols())
            throw kvr_exception("Could not add the network to W because of incompatible dimensions");
        friedkinAddShifted(term, 0, static_cast<Graph&>(*this));
    }
    ++termCount;
}

template <class Net>
void Friedkin<Net>::WGraph::average()
{
    if (termCount == 0) return;
    const std::vector<float> divisors(static_cast<std::size_t>(this->rows()), static_cast<float>(termCount));
    utils::rowNormalize(divisors, *this);
}

template <class Net>
void Friedkin<Net>::WGraph::clearTerms()
{
    friedkinClearCells(static_cast<Graph&>(*this));
    termCount = 0;
}

// ---------------------------------------------------------------- preparation

template <class Net>
Friedkin<Net>::Friedkin() = default;

template <class Net>
std::string Friedkin<Net>::getAlgorithmName() const
{
    return "friedkin";
}

template <class Net>
void Friedkin<Net>::createNodesets(const Net& network, Net& out)
{
    friedkinPlaceNodesets(network, interactionNodesets, nodesetPositions, true, out);
}

template <class Net>
bool Friedkin<Net>::isNodesetId(const kvr::NodeSetID& id) const
{
    for (const kvr::NodeSetID& entry : interactionNodesets)
        if (kvr::util::equalsNoCase(entry.id, id.id)) return true;
    return false;
}

namespace {

// Whether some graph of the network joins two interaction node sets that
// have positions: the social term exists.
template <class Net>
bool friedkinHasSocialGraph(const Friedkin<Net>& engine, const Net& network)
{
    const auto& offsets = engine.nodesetPositions.offsets;
    for (const auto& graph : network.graphs)
        if (engine.isNodesetId(graph.id.type.source) && engine.isNodesetId(graph.id.type.target) &&
            offsets.find(graph.id.type.source) != offsets.end() && offsets.find(graph.id.type.target) != offsets.end())
            return true;
    return false;
}

// A graph joining two interaction node sets that have positions, with the
// offsets of its rows and columns in W.
template <class Graph>
struct FriedkinTerm {
    const Graph* graph;
    int rowOffset;
    int colOffset;
};

// The terms of the social W, in network order (positions already set).
template <class Net>
std::vector<FriedkinTerm<typename Net::Graph> > friedkinSocialTerms(const Friedkin<Net>& engine,
                                                                    const Net& network)
{
    std::vector<FriedkinTerm<typename Net::Graph> > terms;
    const auto& offsets = engine.nodesetPositions.offsets;
    for (const auto& graph : network.graphs) {
        if (!engine.isNodesetId(graph.id.type.source) || !engine.isNodesetId(graph.id.type.target)) continue;
        const auto source = offsets.find(graph.id.type.source);
        const auto target = offsets.find(graph.id.type.target);
        if (source == offsets.end() || target == offsets.end()) continue;
        terms.push_back({&graph, source->second, target->second});
    }
    return terms;
}

// Row `row` (below n) of an n x n social term without cells: every term's
// cells of that row at their offsets, added in term order to a start of 0,
// columns from n on left out. True when two terms met on one cell.
bool friedkinFillRow(const std::vector<FriedkinTerm<FriedkinSparseGraph> >& terms, int row, int n,
                     sparse_matrix::CompressedRowT<float>& into)
{
    bool merged = false;
    for (const auto& term : terms) {
        const int r = row - term.rowOffset;
        if (r < 0 || r >= term.graph->rows()) continue;
        const auto& from = term.graph->edges.row(r);
        const std::size_t size = from.size();
        if (size == 0) continue;
        if (into.empty() && term.colOffset == 0 && from.index(size - 1) < n) {
            // The cells are the term's own: the row copied whole, each value
            // then taken as 0 + value.
            into = from;
            float* const values = into.valuePtr();
            for (std::size_t k = 0; k < size; ++k) values[k] = 0.0f + values[k];
            continue;
        }
        into.reserve(size);
        for (std::size_t k = 0; k < size; ++k) {
            const int col = from.index(k) + term.colOffset;
            if (col >= n) continue;
            const std::size_t before = into.size();
            into.atWithInsertion(col, 0.0f) += from.value(k);
            if (into.size() == before) merged = true;
        }
    }
    return merged;
}

// The rows' arrays of W and of the terms a few rows ahead of `row`.
void friedkinPrefetchAhead(const std::vector<FriedkinTerm<FriedkinSparseGraph> >& terms, int row, int n,
                           const FriedkinSparseGraph& w)
{
    const int ahead = row + kFriedkinAhead;
    if (ahead >= n) return;
    friedkinPrefetchRow(w.edges.row(ahead));
    for (const auto& term : terms) {
        const int r = ahead - term.rowOffset;
        if (r >= 0 && r < term.graph->rows()) friedkinPrefetchRow(term.graph->edges.row(r));
    }
}

// S := n x n without cells, then every interaction graph added at its node
// sets' offsets, in network order (positions already set).
template <class Net>
void friedkinFillSocial(const Friedkin<Net>& engine, const Net& network, typename Net::Graph& S)
{
    using Graph = typename Net::Graph;
    const int n = engine.nodesetPositions.total;
    friedkinResize(S, n, n);
    const auto terms = friedkinSocialTerms(engine, network);
    if constexpr (std::is_same_v<Graph, FriedkinSparseGraph>) {
        for (int row = 0; row < n; ++row) {
            friedkinPrefetchAhead(terms, row, n, S);
            friedkinFillRow(terms, row, n, S.edges.row(row));
        }
    } else {
        for (const auto& term : terms) {
            const Graph& graph = *term.graph;
            for (int r = 0; r < graph.rows(); ++r) {
                const int row = r + term.rowOffset;
                if (row >= n) break;
                for (auto it = graph.edgesBegin(r), end = graph.edgesEnd(r); it != end; ++it) {
                    const int col = it.alter() + term.colOffset;
                    if (col >= n) continue;
                    S(row, col) += it.value();
                }
            }
        }
    }
}

}  // namespace

template <class Net>
bool Friedkin<Net>::computeSocialW(const Net& network, Graph& S)
{
    friedkinPositions(*this, network);
    friedkinFillSocial(*this, network, S);
    return friedkinHasSocialGraph(*this, network);
}

namespace {

// Room in `t` for the transpose of the n x n social term: per column of W,
// every cell of the terms in it (two terms meeting on one cell leave a gap,
// closed by friedkinCloseGaps). `next`: the first free place per column.
void friedkinTransposeRoom(const std::vector<FriedkinTerm<FriedkinSparseGraph> >& terms, int n,
                           FriedkinRows& t, std::vector<std::size_t>& next)
{
    const std::size_t count = static_cast<std::size_t>(n);
    t.width = n;
    t.starts.assign(count + 1, 0);
    std::size_t* const starts = t.starts.data();
    for (const auto& term : terms)
        for (int r = 0; r < term.graph->rows() && r + term.rowOffset < n; ++r) {
            const auto& from = term.graph->edges.row(r);
            const int* const columns = from.indexPtr();
            for (std::size_t k = 0, size = from.size(); k < size; ++k) {
                const int col = columns[k] + term.colOffset;
                if (col < n) ++starts[col + 1];
            }
        }
    for (std::size_t c = 0; c < count; ++c) starts[c + 1] += starts[c];
    t.columns.resize(starts[count]);
    t.values.resize(starts[count]);
    next.assign(t.starts.begin(), t.starts.end() - 1);
}

// Each column's cells moved up to the end of the one before it.
void friedkinCloseGaps(const std::vector<std::size_t>& next, FriedkinRows& t)
{
    std::size_t at = 0;
    for (std::size_t c = 0; c + 1 < t.starts.size(); ++c) {
        const std::size_t begin = t.starts[c];
        const std::size_t end = next[c];
        t.starts[c] = at;
        std::copy(t.columns.begin() + static_cast<std::ptrdiff_t>(begin),
                  t.columns.begin() + static_cast<std::ptrdiff_t>(end),
                  t.columns.begin() + static_cast<std::ptrdiff_t>(at));
        std::copy(t.values.begin() + static_cast<std::ptrdiff_t>(begin),
                  t.values.begin() + static_cast<std::ptrdiff_t>(end),
                  t.values.begin() + static_cast<std::ptrdiff_t>(at));
        at += end - begin;
    }
    t.starts.back() = at;
    t.columns.resize(at);
    t.values.resize(at);
}

// computeW of the sparse W. The social term is built in W's own rows, which
// keep their room from run to run, instead of in a graph of its own that W
// then copies: the cells are those add() gives (a W that had rows takes each
// cell as 0 + value, as adding to its empty cells does). Each row is filled,
// normalised and, with `transposed`, written into the packed rows of W's
// transpose (row c: W's cells of column c, their rows ascending) in one pass.
template <class Net>
void friedkinSparseW(Friedkin<Net>& engine, const Net& network, typename Friedkin<Net>::WGraph& w,
                     FriedkinRows* transposed)
{
    using Graph = typename Net::Graph;
    w.clearTerms();
    friedkinPositions(engine, network);
    if (!friedkinHasSocialGraph(engine, network)) return;
    const int rowsBefore = w.rows();
    const int n = engine.nodesetPositions.total;
    if (rowsBefore != 0 && (rowsBefore != n || w.cols() != n))
        throw kvr_exception("Could not add the network to W because of incompatible dimensions");
    const auto terms = friedkinSocialTerms(engine, network);
    friedkinResize(static_cast<Graph&>(w), n, n);
    std::vector<std::size_t> next;
    if (transposed != nullptr) friedkinTransposeRoom(terms, n, *transposed, next);
    bool merged = false;
    for (int r = 0; r < n; ++r) {
        friedkinPrefetchAhead(terms, r, n, w);
        auto& row = w.edges.row(r);
        if (friedkinFillRow(terms, r, n, row)) merged = true;
        // supNormalizeRows row by row (absoluteRowSum, then rowNormalize).
        float* const values = row.valuePtr();
        const std::size_t size = row.size();
        float sum = 0;
        for (std::size_t k = 0; k < size; ++k) sum += std::fabs(values[k]);
        if (sum != 0)
            for (std::size_t k = 0; k < size; ++k) values[k] /= sum;
        if (rowsBefore != 0)
            for (std::size_t k = 0; k < size; ++k) values[k] = 0.0f + values[k];
        if (transposed != nullptr) {
            const int* const columns = row.indexPtr();
            int* const toColumns = transposed->columns.data();
            float* const toValues = transposed->values.data();
            for (std::size_t k = 0; k < size; ++k) {
                const std::size_t at = next[static_cast<std::size_t>(columns[k])]++;
                toColumns[at] = r;
                toValues[at] = values[k];
            }
        }
    }
    if (transposed != nullptr && merged) friedkinCloseGaps(next, *transposed);
    ++w.termCount;
}

}  // namespace

template <class Net>
void Friedkin<Net>::computeW(const Net& network, WGraph& w)
{
    if constexpr (std::is_same_v<Graph, FriedkinSparseGraph>) {
        friedkinSparseW(*this, network, w, nullptr);
    } else {
        w.clearTerms();
        Graph S;
        if (computeSocialW(network, S)) w.add(S);
    }
}

template <class Net>
void Friedkin<Net>::computeInitialBeliefsGraph(const Net& network, const kvr::NodeSetID& beliefs, Graph& B0)
{
    friedkinPositions(*this, network);
    if (!deriveInitialBeliefs) {
        if (!computeInitialBeliefs(network, beliefs, nodesetPositions, B0))
            throw kvr_exception(kFriedkinNoBeliefGraph);
    } else if (!computeDerivedInitialBeliefs(network, beliefs, nodesetPositions, B0)) {
        throw kvr_exception(
            "Could not compute the initial beliefs of the nodes because there is no Agent/Organization x Knowledge "
            "network, or there is not a Knowledge x Belief network.");
    }
}

namespace {

// Column `index` of the B0 that computeInitialBeliefs builds (positions
// already set), as getInitialBeliefs reads it: every belief graph's cell in
// that column added, in network order, to a start of 0 (the sum B0's cells
// receive). False, as computeInitialBeliefs, when B0 would have no rows.
template <class Net>
bool friedkinInitialBeliefColumn(const Friedkin<Net>& engine, const Net& network, const kvr::NodeSetID& beliefs,
                                 int index, std::vector<float>& out)
{
    const int m = static_cast<int>(velk::utils::getNodeset(network, beliefs, true)->nodeIds.size());
    const int n = engine.nodesetPositions.total;
    out.assign(static_cast<std::size_t>(n), 0.0f);
    bool any = false;
    for (const auto& graph : network.graphs) {
        if (!engine.isNodesetId(graph.id.type.source) || !kvr::util::equalsNoCase(graph.id.type.target.id, beliefs.id))
            continue;
        const auto offset = engine.nodesetPositions.offsets.find(graph.id.type.source);
        if (offset == engine.nodesetPositions.offsets.end()) continue;
        any = true;
        if (index < 0 || index >= m) continue;
        for (int r = 0; r < graph.rows(); ++r) {
            const int row = r + offset->second;
            if (row < 0 || row >= n) continue;
            const auto& cells = graph.edges.row(r);
            if (cells.empty()) continue;
            const std::ptrdiff_t at = cells.find(index);
            if (at >= 0) out[static_cast<std::size_t>(row)] += cells.value(static_cast<std::size_t>(at));
        }
    }
    if (!any || n == 0) out.clear();
    return any && n > 0;
}

}  // namespace

template <class Net>
bool Friedkin<Net>::computeInitialBeliefs(const Net& network, const kvr::NodeSetID& beliefs,
                                          const NodesetPositions& positions, Graph& B0) const
{
    friedkinClearCells(B0);
    const int m = static_cast<int>(velk::utils::getNodeset(network, beliefs, true)->nodeIds.size());
    for (const Graph& graph : network.graphs) {
        if (!isNodesetId(graph.id.type.source) || !kvr::util::equalsNoCase(graph.id.type.target.id, beliefs.id))
            continue;
        const auto offset = positions.offsets.find(graph.id.type.source);
        if (offset == positions.offsets.end()) continue;
        if (B0.rows() == 0) friedkinResize(B0, positions.total, m);
        friedkinAddShifted(graph, offset->second, B0);
    }
    return B0.rows() > 0;
}

template <class Net>
bool Friedkin<Net>::computeDerivedInitialBeliefs(const Net& network, const kvr::NodeSetID& beliefs,
                                                 const NodesetPositions& positions, Graph& B0) const
{
    friedkinClearCells(B0);
    const auto beliefSet = velk::utils::getNodeset(network, beliefs, true);
    const int m = static_cast<int>(beliefSet->nodeIds.size());
    auto knowledge = network.nodeSets.end();
    for (auto it = network.nodeSets.begin(); it != network.nodeSets.end(); ++it)
        if (it->id.type == kvr::Knowledge) {
            knowledge = it;
            break;
        }
    if (knowledge == network.nodeSets.end()) return false;
    for (const kvr::NodeSetID& S : interactionNodesets) {
        const auto g1 = friedkinGraphOfType(network, S, knowledge->id);
        const auto g2 = friedkinGraphOfType(network, knowledge->id, beliefSet->id);
        if (g1 == network.graphs.end() || g2 == network.graphs.end()) continue;
        const auto offset = positions.offsets.find(S);
        if (offset == positions.offsets.end()) continue;
        Graph P;
        if (!friedkinMultiply(static_cast<const Graph&>(*g1), static_cast<const Graph&>(*g2), P)) continue;
        // Each row becomes a distribution by its plain sum when that is not 0.
        std::vector<float> sums(static_cast<std::size_t>(P.rows()), 0.0f);
        for (int r = 0; r < P.rows(); ++r)
            for (auto it = P.edgesBegin(r), end = P.edgesEnd(r); it != end; ++it)
                sums[static_cast<std::size_t>(r)] += it.value();
        utils::rowNormalize(sums, P);
        if (B0.rows() == 0) friedkinResize(B0, positions.total, m);
        friedkinAddShifted(P, offset->second, B0);
    }
    return B0.rows() > 0;
}

template <class Net>
void Friedkin<Net>::getInitialBeliefs(const Graph& B0, int index, std::vector<float>& out) const
{
    out.assign(static_cast<std::size_t>(B0.rows()), 0.0f);
    if (index < 0 || index >= B0.cols()) return;
    for (int r = 0; r < B0.rows(); ++r) out[static_cast<std::size_t>(r)] = B0(r, index);
}

template <class Net>
void Friedkin<Net>::checkAlphaSet() const
{
    if (alphaGraphId.id.empty() && alphaGraphId.type.empty())
        throw kvr_exception("Alpha has not been initialized either by scalar or by a network.");
}

template <class Net>
void Friedkin<Net>::initializeAlpha(const Net& network, int rows, int belief)
{
    alphaMatrix.resize(rows, 1);
    if (!(alphaScalar == 0)) {
        for (int r = 0; r < rows; ++r) alphaMatrix(r, 0) = static_cast<float>(alphaScalar);
        return;
    }
    checkAlphaSet();
    const auto A = velk::utils::getGraph(network, alphaGraphId, true);
    if (A->rows() != rows || A->cols() <= belief)
        throw kvr_exception("Alpha graph does not have the correct size.");
    for (int r = 0; r < rows; ++r) alphaMatrix(r, 0) = (*A)(r, belief);
}

template <class Net>
utils::Slice Friedkin<Net>::getNodesetSlice(const CNodeSet& nodeset) const
{
    const auto offset = nodesetPositions.offsets.find(nodeset.id);
    if (offset == nodesetPositions.offsets.end())
        throw kvr_exception("Slice: Nodeset does not exist " + nodeset.id.toString());
    utils::Slice slice;
    slice.begin = offset->second;
    slice.end = offset->second + static_cast<int>(nodeset.nodeIds.size());
    return slice;
}

template <class Net>
void Friedkin<Net>::getBeliefs(const CNodeSet& nodeset, const std::vector<float>& all, std::vector<float>& out) const
{
    const utils::Slice slice = getNodesetSlice(nodeset);
    out.clear();
    for (int i = slice.begin; i < slice.end && static_cast<std::size_t>(i) < all.size(); ++i)
        out.push_back(all[static_cast<std::size_t>(i)]);
}

// ---------------------------------------------------------------- basic run

template <class Net>
void Friedkin<Net>::updateBeliefs(const Graph& Wt, const std::vector<float>& initial,
                                  const std::vector<float>& current, std::vector<float>& next) const
{
    if constexpr (std::is_same_v<Graph, FriedkinSparseGraph>) {
        friedkinProduct(FriedkinRows(Wt), current, next);
    } else {
        const int n = Wt.rows();
        next.assign(static_cast<std::size_t>(n), 0.0f);
        for (int i = 0; i < n; ++i) {
            float sum = 0;
            for (auto it = Wt.edgesBegin(i), end = Wt.edgesEnd(i); it != end; ++it)
                if (static_cast<std::size_t>(it.alter()) < current.size())
                    sum += it.value() * current[static_cast<std::size_t>(it.alter())];
            next[static_cast<std::size_t>(i)] = sum;
        }
    }
    friedkinMix(alphaMatrix, initial, next);
}

template <class Net>
void Friedkin<Net>::run(const Net& network, const BeliefNode& belief)
{
    if (belief.nodeset.id.empty() || belief.node.empty())
        throw kvr_exception("Belief nodeset and node name must both be specified.");
    const int g = friedkinEgoIndex(network, belief);
    std::vector<float> x0;
    int n = 0;
    bool columnOnly = false;
    if constexpr (std::is_same_v<Graph, FriedkinSparseGraph>) {
        if (!deriveInitialBeliefs) {
            // Only column g of B0 is needed: it is summed straight from the
            // belief graphs instead of building B0's rows.
            friedkinPositions(*this, network);
            if (!friedkinInitialBeliefColumn(*this, network, belief.nodeset, g, x0))
                throw kvr_exception(kFriedkinNoBeliefGraph);
            n = static_cast<int>(x0.size());
            columnOnly = true;
        }
    }
    if (!columnOnly) {
        Graph B0;
        computeInitialBeliefsGraph(network, belief.nodeset, B0);
        getInitialBeliefs(B0, g, x0);
        n = B0.rows();
    }
    initializeAlpha(network, n, g);
    // The sparse product walks the rows of W's transpose once per
    // iteration: they are packed as W is made.
    FriedkinRows packed;
    if constexpr (std::is_same_v<Graph, FriedkinSparseGraph>)
        friedkinSparseW(*this, network, W, &packed);
    else
        computeW(network, W);
    if (W.termCount < 1)
        throw kvr_exception("Friedkin's algorithm could not be run because there is no interaction network.");
    Graph Wt;
    if constexpr (!std::is_same_v<Graph, FriedkinSparseGraph>) {
        friedkinResize(Wt, W.cols(), W.rows());
        for (int r = 0; r < W.rows(); ++r)
            for (auto it = W.edgesBegin(r), end = W.edgesEnd(r); it != end; ++it) Wt(it.alter(), r) = it.value();
    }
    std::vector<float> x = x0;
    std::vector<float> next;
    // Per node of W's columns, alpha and (1 - alpha) x0 as friedkinMix takes
    // them (0 past their ends): the same at every iteration.
    const std::size_t columns = static_cast<std::size_t>(std::max(W.cols(), 0));
    std::vector<float> alphas(columns);
    std::vector<float> kept(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        const float alpha = static_cast<int>(i) < alphaMatrix.rows() && alphaMatrix.cols() > 0
                                ? alphaMatrix(static_cast<int>(i), 0)
                                : 0.0f;
        const float initial = i < x0.size() ? x0[i] : 0.0f;
        alphas[i] = alpha;
        kept[i] = (1 - alpha) * initial;
    }
    const float tol = static_cast<float>(tolerance);
    for (int t = 0; t < maxIterations; ++t) {
        float norm = 0;
        if constexpr (std::is_same_v<Graph, FriedkinSparseGraph>) {
            friedkinProduct(packed, x, next);
            norm = friedkinMixSparse(alphas, kept, x, next);
        } else {
            updateBeliefs(Wt, x0, x, next);
            for (std::size_t i = 0; i < x.size() && i < next.size(); ++i) {
                const float difference = std::fabs(x[i] - next[i]);
                if (difference > norm) norm = difference;
            }
        }
        for (EventListener<Net>* listener : this->listeners) listener->iterationResult(belief, x, W, next);
        if (norm < tol) break;
        x.swap(next);
    }
}

// ---------------------------------------------------------------- extended model

template <class Net>
FriedkinExtended<Net>::FriedkinExtended() = default;

template <class Net>
std::string FriedkinExtended<Net>::getAlgorithmName() const
{
    return "friedkinExtended";
}

template <class Net>
void FriedkinExtended<Net>::setBeliefsToReport(const std::vector<BeliefNode>& beliefs)
{
    beliefsToReport.insert(beliefs.begin(), beliefs.end());
}

template <class Net>
void FriedkinExtended<Net>::initializeAlphaExtended(const Net& network, int rows, int columns)
{
    this->alphaMatrix.resize(rows, columns);
    if (!(this->alphaScalar == 0)) {
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) this->alphaMatrix(r, c) = static_cast<float>(this->alphaScalar);
        return;
    }
    this->checkAlphaSet();
    const auto A = velk::utils::getGraph(network, this->alphaGraphId, true);
    if (A->rows() != rows || A->cols() != columns) throw kvr_exception("Alpha graph does not have the correct size.");
    for (int r = 0; r < rows; ++r)
        for (auto it = A->edgesBegin(r), end = A->edgesEnd(r); it != end; ++it)
            this->alphaMatrix(r, it.alter()) = it.value();
}

template <class Net>
bool FriedkinExtended<Net>::computeKnowledgeGraph(const Net& network,
                                                  const typename Friedkin<Net>::NodesetPositions& positions,
                                                  Dense& K) const
{
    const auto knowledge = network.getNodeSet(knowledgeNodeset, false);
    if (knowledge == network.nodeSets.end()) return false;
    K.resize(positions.total, static_cast<int>(knowledge->nodeIds.size()));
    bool any = false;
    for (const kvr::NodeSetID& S : this->interactionNodesets) {
        const auto graph = friedkinGraphOfType(network, S, knowledge->id);
        if (graph == network.graphs.end()) continue;
        const auto offset = positions.offsets.find(S);
        if (offset == positions.offsets.end()) continue;
        friedkinAddShifted(*graph, offset->second, K);
    }
    for (int c = 0; c < K.cols() && !any; ++c)
        for (int r = 0; r < K.rows(); ++r)
            if (K(r, c) != 0) {
                any = true;
                break;
            }
    return any;
}

template <class Net>
bool FriedkinExtended<Net>::computeIndirectProduct(const Net& network, const kvr::NodeSetID& id, const Dense& M,
                                                   Dense& out) const
{
    const auto nodeset = network.getNodeSet(id, false);
    if (nodeset == network.nodeSets.end()) return false;
    const auto G = friedkinGraphOfType(network, nodeset->id, nodeset->id);
    if (G == network.graphs.end()) return false;
    // (M . G) . Mt
    if (M.rows() == 0 || M.cols() == 0 || G->cols() == 0 || M.cols() != G->rows()) return false;
    Dense dense;
    dense.setEdges(*G);
    const Eigen::MatrixXf product = dense_matrix::asEigen(M) * dense_matrix::asEigen(dense);
    if (product.rows() == 0 || product.cols() == 0 || product.cols() != M.cols()) return false;
    dense_matrix::fromEigen(product * dense_matrix::asEigen(M).transpose(), out);
    return true;
}

template <class Net>
void FriedkinExtended<Net>::addKnowledgeW(const Net& network, WGraph& w)
{
    if (!useKnowledge) return;
    Dense K;
    if (!computeKnowledgeGraph(network, this->nodesetPositions, K)) return;
    if (K.rows() > 0 && K.cols() > 0) {
        Dense shared;
        dense_matrix::fromEigen(dense_matrix::asEigen(K) * dense_matrix::asEigen(K).transpose(), shared);
        w.add(shared);
    }
    Dense indirect;
    if (computeIndirectProduct(network, knowledgeNodeset, K, indirect)) w.add(indirect);
}

template <class Net>
void FriedkinExtended<Net>::addBeliefW(const Net& network, const kvr::NodeSetID& beliefs, const Dense& X, WGraph& w)
{
    if (!useBeliefs) return;
    if (X.rows() > 0 && X.cols() > 0) {
        Dense shared;
        dense_matrix::fromEigen(dense_matrix::asEigen(X) * dense_matrix::asEigen(X).transpose(), shared);
        w.add(shared);
    }
    Dense indirect;
    if (computeIndirectProduct(network, beliefs, X, indirect)) w.add(indirect);
}

template <class Net>
void FriedkinExtended<Net>::updateBeliefs(const Dense& w, const Dense& initial, const Dense& current, Dense& next)
{
    if (w.rows() == 0 || w.cols() == 0 || current.cols() == 0 || w.rows() != current.rows()) return;
    Dense P;
    dense_matrix::fromEigen(dense_matrix::asEigen(w).transpose() * dense_matrix::asEigen(current), P);
    next.resize(P.rows(), P.cols());
    for (int c = 0; c < P.cols(); ++c)
        for (int r = 0; r < P.rows(); ++r) {
            const bool inside = r < this->alphaMatrix.rows() && c < this->alphaMatrix.cols();
            const float alpha = inside ? this->alphaMatrix(r, c) : 0.0f;
            const float b0 = r < initial.rows() && c < initial.cols() ? initial(r, c) : 0.0f;
            next(r, c) = (1 - alpha) * b0 + alpha * P(r, c);
        }
}

template <class Net>
void FriedkinExtended<Net>::fireIterationResultEvents(const CNodeSet& beliefs, const Dense& w, const Dense& X,
                                                      const Dense& Y)
{
    std::vector<float> before;
    std::vector<float> after;
    for (int c = 0; c < X.cols(); ++c) {
        const BeliefNode node(beliefs.id, beliefs.nodeIds[static_cast<std::size_t>(c)]);
        if (beliefsToReport.find(node) == beliefsToReport.end()) continue;
        before.assign(static_cast<std::size_t>(X.rows()), 0.0f);
        after.assign(static_cast<std::size_t>(X.rows()), 0.0f);
        for (int r = 0; r < X.rows(); ++r) {
            before[static_cast<std::size_t>(r)] = X(r, c);
            if (r < Y.rows() && c < Y.cols()) after[static_cast<std::size_t>(r)] = Y(r, c);
        }
        for (EventListener<Net>* listener : this->listeners) listener->iterationResult(node, before, w, after);
    }
}

template <class Net>
void FriedkinExtended<Net>::run(const Net& network, const kvr::NodeSetID& beliefs)
{
    Dense B0;
    this->computeInitialBeliefsGraph(network, beliefs, B0);
    initializeAlphaExtended(network, B0.rows(), B0.cols());
    this->computeW(network, baseW);
    addKnowledgeW(network, baseW);
    Dense X = B0;
    const float tol = static_cast<float>(this->tolerance);
    for (int t = 0; t < this->maxIterations; ++t) {
        this->W = baseW;
        addBeliefW(network, beliefs, X, this->W);
        if (this->W.termCount < 1)
            throw kvr_exception(
                "Friedkin's Extended algorithm could not be run because there is no interaction network.");
        this->W.average();
        Dense Y;
        updateBeliefs(this->W, B0, X, Y);
        fireIterationResultEvents(*velk::utils::getNodeset(network, beliefs, true), this->W, X, Y);
        const double norm = utils::supNorm(X, Y);
        if (static_cast<float>(norm) < tol) break;
        X = Y;
    }
}

template class Friedkin<SparseNetwork>;
template class Friedkin<DenseNetwork>;
template class FriedkinExtended<DenseNetwork>;

}  // namespace algorithms
}  // namespace belief_propagation
