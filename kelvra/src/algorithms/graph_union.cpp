/*
 * Merges two graphs edge by edge, keeping the edges found in either one or only those found in
 * both. The merging functions take their edges from the visitors, combine values by the EUnion
 * method and write through the storeValue overloads, which hide the storage type. One graph can
 * also be merged into an existing result, with index maps that place its rows and columns.
 * Mismatched dimensions throw before the result is changed.
 */
#include "kelvra/algorithms/graph_union.h"

#include <cassert>
#include <cstddef>
#include <type_traits>

#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/string_utils.h"
#include "store_access.h"

namespace kvr {
namespace graphalgs {

namespace sa = store_access;

// Case does not matter, and the exception quotes the text as it was given. UNION_COUNT has no word
// here, so "count" throws.
EUnion parseUnionMethod(const std::string& text)
{
    std::string word = text;
    kvr::util::toAsciiLower(word);
    if (word == "binary") return UNION_BINARY;
    if (word == "sum") return UNION_SUM;
    if (word == "average") return UNION_AVERAGE;
    if (word == "minimum" || word == "intersect") return UNION_MINIMUM;
    if (word == "maximum" || word == "union") return UNION_MAXIMUM;
    throw kvr_exception("Unrecognized union string: " + text);
}

namespace detail {

void storeValue(SparseMatrixT<float>& m, int row, int col, double value)
{
    m.edges.row(row).set(col, static_cast<float>(value));
}

void storeValue(SparseMatrixT<double>& m, int row, int col, double value)
{
    m.edges.row(row).set(col, value);
}

// A bool row stores presence alone, so a non-zero value adds the column and zero erases it. In a
// row holding 1 and 4, column 7 is appended, while 2 goes through insert to keep the order.
void storeValue(SparseMatrixT<bool>& m, int row, int col, double value)
{
    auto& r = m.edges[static_cast<std::size_t>(row)];
    if (value != 0.0) {
        // The walks deliver ascending columns: append without a search.
        if (r.empty() || r.elements().back().column < col)
            r.elements().emplace_back(col);
        else
            r.insert(SparseMatrixT<bool>::Edge(col), true);
    } else if (!r.empty()) {
        const auto it = r.find(SparseMatrixT<bool>::Edge(col));
        if (it != r.end()) r.erase(it);
    }
}

void storeValue(DenseMatrixT<float>& m, int row, int col, double value)
{
    m.edges(row, col) = static_cast<float>(value);
}

void storeValue(DenseMatrixT<double>& m, int row, int col, double value)
{
    m.edges(row, col) = value;
}

void storeValue(DenseMatrixT<bool>& m, int row, int col, double value)
{
    m.edges.set(row, col, value != 0.0);
}

}  // namespace detail

namespace {

template <class GA, class GB>
void checkDimensions(const GA& a, const GB& b)
{
    if (a.rows() != b.rows() || a.cols() != b.cols())
        throw kvr_exception("Graphs have different dimensions.");
}

}  // namespace

// result must not be a or b, because it is reset before their edges are read.
template <class GA, class GB, class GR>
void unionGraph(const GA& a, const GB& b, EUnion method, GR& result)
{
    checkDimensions(a, b);
    sa::resetGraph(result, a.rows(), a.cols());
    UnionEdgesHandler<GA, GB, GR> handler(method, result);
    visitors::edges_union(a, b, visitors::EmptyEdgeFilter(), handler);
}

// rowMap and colMap need an entry for each row and column of graph, pointing inside result.
template <class G, class GR>
void unionGraph(const G& graph, const std::vector<int>& rowMap, const std::vector<int>& colMap, EUnion method,
                GR& result)
{
    // A result with no rows and columns takes the graph's edges directly, without using the maps
    // or the method.
    if (result.rows() == 0 && result.cols() == 0) {
        result.setEdges(graph);
        return;
    }
    if (result.rows() < graph.rows() || result.cols() < graph.cols())
        throw kvr_exception("Graph to union is larger than the union graph.");

    assert(rowMap.size() >= static_cast<std::size_t>(graph.rows()));
    assert(colMap.size() >= static_cast<std::size_t>(graph.cols()));
    using V = sa::ValueOf<GR>;
    auto& target = visitors::detail::store(result);
    // A binary graph, or counting, makes each incoming edge contribute 1 whatever value is stored.
    const bool unit = graph.matrixProperties.binary || method == UNION_COUNT;
    visitors::edges(graph, visitors::EmptyEdgeFilter(), [&](int r, const auto& it) {
        const double g = unit ? 1.0 : visitors::detail::toDouble(it.value());
        const int row = rowMap[static_cast<std::size_t>(r)];
        const int col = colMap[static_cast<std::size_t>(it.alter())];
        assert(row >= 0 && row < result.rows() && col >= 0 && col < result.cols());
        V x{};
        // An empty cell takes g unchanged; combining it with the zero in x would turn a minimum of
        // 3 into 0. If rowMap[0] is 5 and colMap[1] is 7, edge (0,1) = 3 meets a stored 2 at (5,7)
        // and unionValue gets 2 and 3. Edges mapped to the same cell are combined one after
        // another.
        if (!sa::lookup(target, row, col, x))
            detail::storeValue(target, row, col, g);
        else
            detail::storeValue(target, row, col, unionValue(method, x, static_cast<V>(g)));
    });
}

// Builds both maps to the graph's own size, so the size check and the handling of an empty result
// are those of the mapped overload.
template <class G, class GR>
void unionGraph(const G& graph, EUnion method, GR& result)
{
    unionGraph(graph, kvr::util::createFixedMap(graph.rows()), kvr::util::createFixedMap(graph.cols()),
               method, result);
}

template <class GA, class GB, class GR>
void intersectGraph(const GA& a, const GB& b, EUnion method, GR& result)
{
    checkDimensions(a, b);
    sa::resetGraph(result, a.rows(), a.cols());
    auto& target = visitors::detail::store(result);
    constexpr bool boolResult = std::is_same<sa::ValueOf<GR>, bool>::value;
    visitors::edges_intersection(a, b, [&](int r, const auto& itA, const auto& itB) {
        // For a bool result, being in both graphs is enough. A combined value of zero would make
        // storeValue erase the edge.
        const double v = boolResult ? 1.0 : unionValue(method, itA.value(), itB.value());
        detail::storeValue(target, r, itA.alter(), v);
    });
}

template <class G, class GR>
void intersectGraph(const G& graph, EUnion method, GR& result)
{
    // result is both an input and the output, and the three-graph form resets it before reading,
    // so its edges must be copied first.
    const GR copy(result);
    intersectGraph(graph, copy, method, result);
}

// ---- instances ---------------------------------------------------------------

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using SB = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using DF = CDenseGraphT<float, float>;
using DB = CDenseGraphT<bool, float>;

// Bool results from float inputs are instantiated here because symmetrize needs them.
template void unionGraph<SF, SF, SF>(const SF&, const SF&, EUnion, SF&);
template void unionGraph<SF, SF, SB>(const SF&, const SF&, EUnion, SB&);
template void unionGraph<SF, SF, SD>(const SF&, const SF&, EUnion, SD&);
template void unionGraph<DB, DB, DB>(const DB&, const DB&, EUnion, DB&);

template void unionGraph<SF, SF>(const SF&, const std::vector<int>&, const std::vector<int>&, EUnion, SF&);
template void unionGraph<DB, DB>(const DB&, const std::vector<int>&, const std::vector<int>&, EUnion, DB&);
template void unionGraph<DF, DF>(const DF&, const std::vector<int>&, const std::vector<int>&, EUnion, DF&);
template void unionGraph<SF, SF>(const SF&, EUnion, SF&);
template void unionGraph<DB, DB>(const DB&, EUnion, DB&);
template void unionGraph<DF, DF>(const DF&, EUnion, DF&);

template void intersectGraph<SF, SF, SF>(const SF&, const SF&, EUnion, SF&);
template void intersectGraph<SF, SF, SB>(const SF&, const SF&, EUnion, SB&);
template void intersectGraph<SF, SF, SD>(const SF&, const SF&, EUnion, SD&);
template void intersectGraph<SB, SB, SB>(const SB&, const SB&, EUnion, SB&);
template void intersectGraph<DB, DB, DB>(const DB&, const DB&, EUnion, DB&);
template void intersectGraph<SF, SF>(const SF&, EUnion, SF&);

}  // namespace graphalgs
}  // namespace kvr
