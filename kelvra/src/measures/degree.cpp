#include "kelvra/measures/degree.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/value_statistics.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/self_loops.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphmeasures {

namespace visitors = kvr::graphalgs::visitors;

namespace {

// ---- store access shared by every graph type -----------------------------------------

template <class G>
const auto& storeOf(const G& graph)
{
    return visitors::detail::store(graph);
}

template <class V>
double asDouble(const V& value)
{
    return static_cast<double>(value);
}

// The stored value at (r, c) (a dense cell counts when nonzero; a sparse row
// is searched by bisection).
template <class E>
bool entryAt(const SparseMatrixT<E>& m, int r, int c, double& value)
{
    const auto& row = m.edges.row(r);
    const std::ptrdiff_t pos = row.find(c);
    if (pos < 0) return false;
    value = asDouble(row.value(static_cast<std::size_t>(pos)));
    return true;
}
inline bool entryAt(const SparseMatrixT<bool>& m, int r, int c, double& value)
{
    const auto& row = m.edges[static_cast<std::size_t>(r)];
    if (row.find(SparseMatrixT<bool>::Edge(c)) == row.end()) return false;
    value = 1.0;
    return true;
}
template <class E>
bool entryAt(const DenseMatrixT<E>& m, int r, int c, double& value)
{
    const E& cell = m(r, c);
    if (cell == E(0)) return false;
    value = asDouble(cell);
    return true;
}
inline bool entryAt(const DenseMatrixT<bool>& m, int r, int c, double& value)
{
    if (!m(r, c)) return false;
    value = 1.0;
    return true;
}

template <class M>
bool diagonalEntry(const M& m, int i, double& value)
{
    return entryAt(m, i, i, value);
}

// The row sum (the store's own rule); boolean stores have only counts.
template <class E>
double rowSum(const SparseMatrixT<E>& m, int i)
{
    return asDouble(m.edgeSum(i));
}
inline double rowSum(const SparseMatrixT<bool>& m, int i)
{
    return m.edgeCount(i);
}
template <class E>
double rowSum(const DenseMatrixT<E>& m, int i)
{
    return asDouble(m.edgeSum(i));
}
inline double rowSum(const DenseMatrixT<bool>& m, int i)
{
    return m.edgeCount(i);
}

template <class M>
double rowCount(const M& m, int i)
{
    return static_cast<double>(m.edgeCount(i));
}

// A nonzero stored diagonal entry (a NaN counts as nonzero).
template <class M>
bool selfLoop(const M& m, int i)
{
    double value = 0;
    return i < m.cols() && diagonalEntry(m, i, value) && value != 0;
}

// Integer results truncate toward zero.
template <class T>
T toResult(double value)
{
    if (std::is_integral<T>::value) return static_cast<T>(static_cast<std::int64_t>(value));
    return static_cast<T>(value);
}

template <class T>
void assignResult(const std::vector<double>& values, std::vector<T>& out)
{
    out.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) out[i] = toResult<T>(values[i]);
}

// Every stored entry, the diagonal only when self-loops are allowed.
template <class G>
visitors::EdgeFilter<G> loopFilter(const G& graph)
{
    return visitors::EdgeFilter<G>(true, kvr::model::allowsSelfLoops(graph), true);
}

// ---- row and column sums ---------------------------------------------------------------

template <class G>
std::vector<double> rowTotals(const G& graph, bool weighted)
{
    const auto& m = storeOf(graph);
    std::vector<double> rows(static_cast<std::size_t>(m.rows()));
    for (int i = 0; i < m.rows(); ++i) rows[static_cast<std::size_t>(i)] = weighted ? rowSum(m, i) : rowCount(m, i);
    // The store leaves (i, i) out under its flag; a two-mode graph counts it
    // whatever the flag says.
    if (!graph.matrixProperties.diagonal && kvr::model::allowsSelfLoops(graph)) {
        const bool values = weighted && !graph.matrixProperties.binary;
        double value = 0;
        for (int i = 0; i < m.rows(); ++i)
            if (selfLoop(m, i) && diagonalEntry(m, i, value))
                rows[static_cast<std::size_t>(i)] += values ? value : 1.0;
    }
    return rows;
}

template <class G>
std::vector<double> columnTotals(const G& graph, bool weighted)
{
    std::vector<double> cols(static_cast<std::size_t>(graph.cols()), 0.0);
    visitors::edges(graph, loopFilter(graph), [&](int, const auto& it) {
        cols[static_cast<std::size_t>(it.alter())] += weighted ? asDouble(it.value()) : 1.0;
    });
    return cols;
}

// Row and column totals of the same entries in one pass.
template <class G>
void rowColumnTotals(const G& graph, bool weighted, std::vector<double>& rows, std::vector<double>& cols)
{
    rows.assign(static_cast<std::size_t>(graph.rows()), 0.0);
    cols.assign(static_cast<std::size_t>(graph.cols()), 0.0);
    visitors::edges(graph, loopFilter(graph), [&](int row, const auto& it) {
        const double w = weighted ? asDouble(it.value()) : 1.0;
        rows[static_cast<std::size_t>(row)] += w;
        cols[static_cast<std::size_t>(it.alter())] += w;
    });
}

EDegreeType effectiveType(bool undirected, EDegreeType type)
{
    return undirected ? DEGREE_UNDIRECTED : type;
}

bool validType(EDegreeType type)
{
    return type >= DEGREE_IN && type <= DEGREE_UNDIRECTED;
}

// A walk over every edge once, as the value scans see them.
template <class G, class F>
void eachEdgeOnce(const G& graph, F&& f)
{
    visitors::edges_if_symmetric_one_edge(graph, [&f](int, const auto& it) { f(asDouble(it.value())); });
}

}  // namespace

// ---- degrees ---------------------------------------------------------------------------

template <class G, class T>
bool degree(const G& graph, bool weighted, EDegreeType type, std::vector<T>& out)
{
    // On a binary graph every link counts 1 in every direction, as its row
    // sums and its scale already have it.
    weighted = weighted && !graph.matrixProperties.binary;
    const bool undirected = graph.matrixProperties.symmetric;
    type = effectiveType(undirected, type);
    if (!validType(type)) return false;
    if (type == DEGREE_UNDIRECTED && !undirected) return false;
    if ((type == DEGREE_TOTAL || type == DEGREE_UNDIRECTED) && !graph.unimodal()) return false;

    switch (type) {
    case DEGREE_IN:
    case DEGREE_COLUMN:
        assignResult(columnTotals(graph, weighted), out);
        return true;
    case DEGREE_OUT:
    case DEGREE_ROW:
    case DEGREE_UNDIRECTED:
        assignResult(rowTotals(graph, weighted), out);
        return true;
    case DEGREE_TOTAL: {
        std::vector<double> rows;
        std::vector<double> cols;
        rowColumnTotals(graph, weighted, rows, cols);
        const auto& m = storeOf(graph);
        const bool loops = graph.matrixProperties.diagonal;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i] += cols[i];
            double value = 0;
            // Both totals hold the self-loop: take it out once.
            if (loops && diagonalEntry(m, static_cast<int>(i), value)) rows[i] -= weighted ? value : 1.0;
        }
        assignResult(rows, out);
        return true;
    }
    }
    return false;
}

template <class G, class T>
bool degreeCentralityScale(const G& graph, bool weighted, EDegreeType type, T& scale)
{
    const bool undirected = graph.matrixProperties.symmetric;
    type = effectiveType(undirected, type);
    if (!validType(type)) return false;
    const double n = graph.rows();
    const double m = graph.cols();
    if (type == DEGREE_UNDIRECTED || type == DEGREE_TOTAL) {
        if (!graph.unimodal() || (type == DEGREE_UNDIRECTED && !undirected)) return false;
        if (n < 2 || m < 2) return false;
    } else if (n < 1 || m < 1) {
        return false;
    }

    double result = 0;
    if (type == DEGREE_TOTAL)
        result = 2 * n - 2;
    else if (isOut(type))
        result = m - 1;
    else
        result = n - 1;
    // A two-mode graph's largest degree is the full other side.
    if (kvr::model::allowsSelfLoops(graph)) result += 1;
    if (weighted && !graph.matrixProperties.binary) result *= edgeMinMax(graph, false).max;
    scale = static_cast<T>(result);
    return true;
}

template <class G, class T>
bool degreeCentrality(const G& graph, bool weighted, EDegreeType type, std::vector<T>& values, T& scale)
{
    return degreeCentralityScale(graph, weighted, type, scale) && degree(graph, weighted, type, values);
}

template <class T>
bool centralization(const std::vector<T>& values, T& sum)
{
    if (values.empty()) return false;
    const T largest = *std::max_element(values.begin(), values.end());
    double total = 0;
    for (const T v : values) total += asDouble(largest) - asDouble(v);
    sum = static_cast<T>(total);
    return true;
}

template <class G, class T>
bool degreeCentralization(const G& graph, EDegreeType type, const std::vector<T>& centralities, T& value)
{
    type = effectiveType(graph.matrixProperties.symmetric, type);
    const int rows = graph.rows();
    const int cols = graph.cols();
    if (rows < 3 || cols < 2 || !validType(type)) return false;
    T sum = T();
    if (!centralization(centralities, sum)) return false;

    const float n = static_cast<float>(rows);
    const bool loops = graph.matrixProperties.diagonal;
    float denominator = 0;
    switch (type) {
    case DEGREE_IN:
    case DEGREE_COLUMN:
        denominator = n - 1;
        break;
    case DEGREE_OUT:
    case DEGREE_ROW:
        denominator = static_cast<float>(cols) - 1;
        break;
    case DEGREE_TOTAL:
        denominator = loops ? (2 * n - 3) * (n - 1) / (2 * n - 1) : n - 2;
        break;
    case DEGREE_UNDIRECTED:
        denominator = loops ? (n - 1) * (n - 1) / n : n - 2;
        break;
    }
    value = static_cast<T>(sum / denominator);
    return true;
}

// ---- edge counts -----------------------------------------------------------------------

template <class G>
std::int64_t edgeCount(const G& graph, std::int64_t& edges, std::int64_t& selfLoops)
{
    const auto& m = storeOf(graph);
    const int n = m.rows();
    double total = 0;
    for (int i = 0; i < n; ++i) total += rowCount(m, i);
    edges = static_cast<std::int64_t>(total);
    selfLoops = 0;
    if (!graph.unimodal()) return edges;

    for (int i = 0; i < n; ++i)
        if (selfLoop(m, i)) ++selfLoops;
    if (graph.matrixProperties.diagonal)
        edges -= selfLoops;
    else
        selfLoops = 0;
    if (graph.matrixProperties.symmetric) edges /= 2;
    return edges + selfLoops;
}

template <class G, class T>
void edgeCount(const G& graph, EDegreeType type, std::vector<T>& out)
{
    if ((graph.unimodal() && graph.matrixProperties.symmetric) || isOut(type)) {
        assignResult(rowTotals(graph, false), out);
        return;
    }
    if (type != DEGREE_TOTAL) {
        assignResult(columnTotals(graph, false), out);
        return;
    }
    std::vector<double> rows;
    std::vector<double> cols;
    rowColumnTotals(graph, false, rows, cols);
    std::vector<T> counts;
    assignResult(cols, counts);
    std::vector<T> rowCounts;
    assignResult(rows, rowCounts);
    utils::add(counts, rowCounts);
    out.swap(counts);
}

template <class G, class T>
void edgeCount(const G& graph, std::vector<T>& out)
{
    assignResult(rowTotals(graph, false), out);
}

template <class G>
std::int64_t edgeSubgraphCount(const G& graph, const std::vector<int>& rows, const std::vector<int>& cols)
{
    assert(std::is_sorted(rows.begin(), rows.end()) && std::is_sorted(cols.begin(), cols.end()));
    std::int64_t count = 0;
    visitors::edges_input_indexed(graph, visitors::EdgeFilter<G>(graph, rows, cols, false), rows, cols,
                                  [&count](int, const auto&) { ++count; });
    return count;
}

template <class G>
double edgeCountMax(const G& graph)
{
    const bool unimodal = graph.unimodal();
    return edgeCountMax(unimodal, graph.matrixProperties, graph.rows(), graph.cols(), unimodal ? graph.rows() : 0)
        .first;
}

std::pair<double, double> edgeCountMax(bool unimodal, const matrix::Properties& properties, int rows, int columns,
                                       int diagonal)
{
    double maximum = static_cast<double>(rows) * static_cast<double>(columns);
    if (!unimodal) return {maximum, 0.0};
    const double d = diagonal;
    if (properties.symmetric) maximum -= d * (d - 1) / 2;
    if (!properties.diagonal) maximum -= d;
    return {maximum, d};
}

std::pair<double, double> edgeCountMax(bool unimodal, const matrix::Properties& properties, int rows, int columns)
{
    return edgeCountMax(unimodal, properties, rows, columns, unimodal ? rows : 0);
}

std::pair<double, double> edgeCountMax(bool unimodal, const matrix::Properties& properties,
                                       const std::vector<int>& rowList, const std::vector<int>& columnList)
{
    int both = 0;
    if (unimodal) {
        // One merge pass over the two ascending lists.
        auto r = rowList.begin();
        auto c = columnList.begin();
        while (r != rowList.end() && c != columnList.end()) {
            if (*r < *c) {
                ++r;
            } else if (*c < *r) {
                ++c;
            } else {
                ++both;
                ++r;
                ++c;
            }
        }
    }
    return edgeCountMax(unimodal, properties, static_cast<int>(rowList.size()), static_cast<int>(columnList.size()),
                        both);
}

// ---- edge sums -------------------------------------------------------------------------

template <class G>
double edgeSum(const G& graph, bool weighted, double& offDiagonal, double& diagonal)
{
    const auto& m = storeOf(graph);
    const int n = m.rows();
    offDiagonal = 0;
    for (int i = 0; i < n; ++i) offDiagonal += weighted ? rowSum(m, i) : rowCount(m, i);
    diagonal = 0;
    if (!graph.unimodal()) return offDiagonal;

    for (int i = 0; i < n; ++i) {
        double value = 0;
        if (!diagonalEntry(m, i, value)) continue;
        if (weighted)
            diagonal += value;
        else if (value != 0)
            diagonal += 1;
    }
    if (graph.matrixProperties.diagonal)
        offDiagonal -= diagonal;
    else
        diagonal = 0;
    if (graph.matrixProperties.symmetric) offDiagonal /= 2;
    return offDiagonal + diagonal;
}

template <class G, class T>
void edgeSum(const G& graph, std::vector<T>& out)
{
    assignResult(rowTotals(graph, true), out);
}

template <class G, class T>
void edgeSum(const G& graph, EDegreeType type, std::vector<T>& out)
{
    if (isOut(type))
        assignResult(rowTotals(graph, true), out);
    else
        assignResult(columnTotals(graph, true), out);
}

// ---- density ---------------------------------------------------------------------------

template <class G>
double density(const G& graph, double& edges, double& maximum)
{
    std::int64_t offDiagonal = 0;
    std::int64_t loops = 0;
    edges = static_cast<double>(edgeCount(graph, offDiagonal, loops));
    maximum = edgeCountMax(graph);
    return maximum > 0 ? edges / maximum : 0.0;
}

template <class G>
double weightedDensity(const G& graph, double& total, double& maximum)
{
    if (graph.matrixProperties.binary) return density(graph, total, maximum);
    double offDiagonal = 0;
    double diagonalPart = 0;
    total = edgeSum(graph, true, offDiagonal, diagonalPart);
    const double possible = edgeCountMax(graph);
    if (!(possible > 0)) {
        maximum = 0;
        return 0.0;
    }
    maximum = possible * edgeMinMax(graph, false).max;
    return maximum != 0 ? total / maximum : 0.0;
}

// ---- edge values -----------------------------------------------------------------------

template <class G>
MinMaxValue edgeMinMax(const G& graph, bool invert)
{
    MinMaxValue result;
    std::int64_t edges = 0;
    std::int64_t loops = 0;
    const std::int64_t count = edgeCount(graph, edges, loops);
    if (count == 0 || graph.matrixProperties.binary) {
        result.count = count;
        result.min = 1;
        result.max = 1;
        return result;
    }
    eachEdgeOnce(graph, [&result, invert](double v) {
        if (invert) v = 1.0 / v;
        ++result.count;
        if (v < result.min) result.min = v;
        if (v > result.max) result.max = v;
        if (v != 0 && v != 1) result.binary = false;
    });
    return result;
}

template <class G>
CRunningStatistics edgeStats(const G& graph)
{
    CRunningStatistics statistics;
    eachEdgeOnce(graph, [&statistics](double v) { statistics += v; });
    return statistics;
}

template <class G>
bool diagonal(const G& graph)
{
    const auto& m = storeOf(graph);
    const int n = std::min(m.rows(), m.cols());
    for (int i = 0; i < n; ++i)
        if (selfLoop(m, i)) return true;
    return false;
}

template <class G, class T>
bool diagonal(const G& graph, std::vector<T>& out)
{
    if (!graph.unimodal()) return false;
    const auto& m = storeOf(graph);
    out.assign(static_cast<std::size_t>(m.rows()), T(0));
    for (int i = 0; i < m.rows(); ++i) {
        double value = 0;
        if (diagonalEntry(m, i, value)) out[static_cast<std::size_t>(i)] = static_cast<T>(value);
    }
    return true;
}

template <class G>
bool binary(const G& graph)
{
    bool allOnes = true;
    visitors::edges(graph, loopFilter(graph), [&allOnes](int, const auto& it) {
        if (asDouble(it.value()) != 1.0) allOnes = false;
    });
    return allOnes;
}

template <class G, class T>
bool giniMeansDifference(const G& graph, EDegreeType type, std::vector<T>& out)
{
    const int n = graph.rows();
    if (isOut(type) || graph.matrixProperties.symmetric) {
        out.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            out[static_cast<std::size_t>(i)] = static_cast<T>(kvr::measures::giniMeansDifference(graph, i));
        return true;
    }
    // The in-edges of each node: the rows of the transposed graph, whose
    // length is this graph's row count.
    std::vector<std::vector<double> > columns(static_cast<std::size_t>(graph.cols()));
    visitors::edges(graph, visitors::EmptyEdgeFilter(), [&columns](int, const auto& it) {
        columns[static_cast<std::size_t>(it.alter())].push_back(asDouble(it.value()));
    });
    out.resize(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
        out[c] = static_cast<T>(kvr::measures::detail::meanDifference(columns[c], n));
    return true;
}

// ---- dyads and rows --------------------------------------------------------------------

// A link i -> j of `value` is mutual when j -> i exists with the same value
// (within a float's rounding); reciprocity and the all-mutual test share it.
template <class M>
bool hasMutualLink(const M& m, int i, int j, double value)
{
    double back = 0;
    return entryAt(m, j, i, back) && std::fabs(value - back) < 1.1920929e-7f;
}

template <class G, class T>
bool reciprocity(const G& graph, std::int64_t& asymmetric, std::int64_t& mutual, std::int64_t& edges, T& ratio)
{
    if (graph.rows() != graph.cols()) return false;
    if (graph.matrixProperties.symmetric) {
        std::int64_t offDiagonal = 0;
        std::int64_t loops = 0;
        edgeCount(graph, offDiagonal, loops);
        asymmetric = 0;
        mutual = offDiagonal;
        edges = offDiagonal;
        ratio = T(1);
        return true;
    }

    const auto& m = storeOf(graph);
    std::int64_t offDiagonal = 0;
    std::int64_t pairs = 0;
    visitors::edges(graph, visitors::EmptyEdgeFilter(), [&](int i, const auto& it) {
        const int j = it.alter();
        if (i == j) return;
        ++offDiagonal;
        if (i > j) return;
        if (hasMutualLink(m, i, j, asDouble(it.value()))) ++pairs;
    });
    edges = offDiagonal;
    mutual = pairs;
    asymmetric = edges - 2 * mutual;
    ratio = edges >= 1 ? static_cast<T>(static_cast<double>(mutual) / static_cast<double>(asymmetric + mutual))
                       : T(1);
    return true;
}

template <class G>
bool allDyadsMutual(const G& graph)
{
    if (graph.rows() != graph.cols()) return false;
    if (graph.matrixProperties.symmetric) return true;

    // Every mutual pair holds one link above the diagonal and one below, so
    // the ratio is 1 exactly when every link above has its partner and there
    // are as many links below as above.
    const auto& m = storeOf(graph);
    const auto& store = visitors::detail::store(graph);
    std::int64_t above = 0;
    std::int64_t below = 0;
    const int rows = store.rows();
    for (int i = 0; i < rows; ++i) {
        for (auto c = visitors::detail::cursor(store, i); !c.atEnd(); c.advance()) {
            const int j = c.column();
            if (i == j) continue;
            if (i > j) {
                ++below;
                continue;
            }
            ++above;
            if (!hasMutualLink(m, i, j, asDouble(c.iterator().value()))) return false;
        }
    }
    return above == below;
}

template <class G1, class G2>
bool isEdgeSubset(const G1& graph1, int row1, const G2& graph2, int row2)
{
    auto a = visitors::detail::cursor(storeOf(graph1), row1);
    auto b = visitors::detail::cursor(storeOf(graph2), row2);
    while (!a.atEnd()) {
        if (b.atEnd() || a.column() < b.column()) return false;
        if (b.column() == a.column()) a.advance();
        b.advance();
    }
    return true;
}

// ---- instances -------------------------------------------------------------------------

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SparseDouble = CSparseGraphT<double, double, SparseMatrixT<double> >;
using SparseBool = CSparseGraphT<bool, bool, SparseMatrixT<bool> >;
using SparseBoolFloat = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using DenseFloat = CDenseGraphT<float, float>;
using DenseDouble = CDenseGraphT<double, double>;
using DenseBool = CDenseGraphT<bool, float>;
using DenseUnsigned = CDenseGraphT<unsigned int, unsigned int>;

#define KVR_DEGREE_GRAPH(G)                                                                      \
    template std::int64_t edgeCount(const G&, std::int64_t&, std::int64_t&);                     \
    template double edgeCountMax(const G&);                                                      \
    template double density(const G&, double&, double&);                                         \
    template bool diagonal(const G&);                                                            \
    template bool binary(const G&);                                                              \
    template MinMaxValue edgeMinMax(const G&, bool);                                             \
    template CRunningStatistics edgeStats(const G&);                                             \
    template std::int64_t edgeSubgraphCount(const G&, const std::vector<int>&, const std::vector<int>&); \
    template void edgeCount(const G&, EDegreeType, std::vector<float>&);                         \
    template void edgeCount(const G&, EDegreeType, std::vector<unsigned int>&);                  \
    template void edgeCount(const G&, std::vector<float>&);                                      \
    template void edgeCount(const G&, std::vector<int>&);                                        \
    template void edgeCount(const G&, std::vector<unsigned int>&);                               \
    template bool reciprocity(const G&, std::int64_t&, std::int64_t&, std::int64_t&, float&);    \
    template bool reciprocity(const G&, std::int64_t&, std::int64_t&, std::int64_t&, double&);   \
    template bool allDyadsMutual(const G&);                                                      \
    template bool diagonal(const G&, std::vector<float>&);                                       \
    template bool diagonal(const G&, std::vector<double>&);

#define KVR_DEGREE_RESULT(G, T)                                                                  \
    template bool degree(const G&, bool, EDegreeType, std::vector<T>&);                          \
    template bool degreeCentralityScale(const G&, bool, EDegreeType, T&);                        \
    template bool degreeCentrality(const G&, bool, EDegreeType, std::vector<T>&, T&);            \
    template bool degreeCentralization(const G&, EDegreeType, const std::vector<T>&, T&);

#define KVR_WEIGHTED_GRAPH(G)                                                                    \
    template double edgeSum(const G&, bool, double&, double&);                                   \
    template double weightedDensity(const G&, double&, double&);                                 \
    template void edgeSum(const G&, std::vector<float>&);                                        \
    template void edgeSum(const G&, std::vector<double>&);                                       \
    template void edgeSum(const G&, EDegreeType, std::vector<float>&);                           \
    template void edgeSum(const G&, EDegreeType, std::vector<double>&);

KVR_DEGREE_GRAPH(SparseFloat)
KVR_DEGREE_GRAPH(SparseDouble)
KVR_DEGREE_GRAPH(SparseBool)
KVR_DEGREE_GRAPH(SparseBoolFloat)
KVR_DEGREE_GRAPH(DenseFloat)
KVR_DEGREE_GRAPH(DenseDouble)
KVR_DEGREE_GRAPH(DenseBool)
KVR_DEGREE_GRAPH(DenseUnsigned)

KVR_DEGREE_RESULT(SparseFloat, float)
KVR_DEGREE_RESULT(SparseFloat, double)
KVR_DEGREE_RESULT(SparseFloat, unsigned int)
KVR_DEGREE_RESULT(SparseDouble, double)
KVR_DEGREE_RESULT(SparseBool, double)
KVR_DEGREE_RESULT(SparseBoolFloat, float)
KVR_DEGREE_RESULT(SparseBoolFloat, double)
KVR_DEGREE_RESULT(DenseFloat, float)
KVR_DEGREE_RESULT(DenseDouble, double)

KVR_WEIGHTED_GRAPH(SparseFloat)
KVR_WEIGHTED_GRAPH(SparseDouble)
KVR_WEIGHTED_GRAPH(DenseFloat)
KVR_WEIGHTED_GRAPH(DenseDouble)

// Row sums of a plain dense matrix.
template void edgeSum(const DenseMatrixT<double>&, std::vector<float>&);
template void edgeSum(const DenseMatrixT<double>&, std::vector<double>&);

template bool centralization(const std::vector<float>&, float&);
template bool centralization(const std::vector<double>&, double&);
template bool centralization(const std::vector<unsigned int>&, unsigned int&);

template bool giniMeansDifference(const SparseFloat&, EDegreeType, std::vector<float>&);
template bool giniMeansDifference(const DenseFloat&, EDegreeType, std::vector<float>&);

template bool isEdgeSubset(const SparseFloat&, int, const SparseFloat&, int);
template bool isEdgeSubset(const SparseFloat&, int, const SparseBool&, int);
template bool isEdgeSubset(const SparseFloat&, int, const SparseBoolFloat&, int);
template bool isEdgeSubset(const SparseFloat&, int, const SparseMatrixT<bool>&, int);

#undef KVR_DEGREE_GRAPH
#undef KVR_DEGREE_RESULT
#undef KVR_WEIGHTED_GRAPH

}  // namespace graphmeasures
}  // namespace kvr
