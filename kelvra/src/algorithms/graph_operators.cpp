/*
 * Derives a graph from another one or rewrites edge values in place. symmetrize builds on the
 * rest: it transposes the source into a temporary and passes both to the union or intersection
 * code. The value rewriters hand a callback to the edge visitors, while removeDiagonal picks an
 * overload by storage type. On a non-square matrix symmetrize returns false and removeDiagonal
 * does nothing.
 */
#include "kelvra/algorithms/graph_operators.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"
#include "store_access.h"

namespace kvr {
namespace graphalgs {

namespace sa = store_access;

namespace {

// `value op threshold`; false for an op outside 1..6.
template <class T>
bool compare(EOperator op, T value, T threshold)
{
    switch (op) {
        case LESS_THAN:
            return value < threshold;
        case LESS_THAN_EQUALS:
            return value <= threshold;
        case EQUALS:
            return value == threshold;
        case NOT_EQUALS:
            return value != threshold;
        case GREATER_THAN_EQUALS:
            return value >= threshold;
        case GREATER_THAN:
            return value > threshold;
        default:
            return false;
    }
}

bool knownOperator(EOperator op)
{
    return op >= LESS_THAN && op <= GREATER_THAN;
}

// Truncation toward zero; NaN and values outside the int range give the
// smallest int.
int truncateToInt(double v)
{
    // Casting an out-of-range double to int is undefined, so the range is tested first; the
    // negated form also catches NaN, which fails both comparisons. 2147483647.9 passes and
    // truncates to INT_MAX, while 2147483648.0 does not pass.
    if (!(v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0)) return INT_MIN;
    return static_cast<int>(v);
}

// Brings an edge value to the threshold's type before filterEdges compares them. With an int
// threshold a weight of 2.7 compares as 2, so it matches EQUALS 2.
template <class T>
struct Threshold {
    template <class V>
    static T of(V value)
    {
        return static_cast<T>(value);
    }
};
template <>
struct Threshold<int> {
    template <class V>
    static int of(V value)
    {
        return truncateToInt(static_cast<double>(value));
    }
};

template <class E>
void removeDiagonalEntries(SparseMatrixT<E>& m)
{
    for (int r = 0; r < m.rows(); ++r) {
        const int pos = m.findIndexOfAlter(r, r);
        // The sign test must come before the cast, since a negative index would turn into a huge
        // unsigned one.
        if (pos >= 0) m.removeAlterByIndex(r, static_cast<std::uint64_t>(pos));
    }
}

// Being a plain function, this overload is preferred to the sparse template above when the values
// are bool.
void removeDiagonalEntries(SparseMatrixT<bool>& m)
{
    for (int r = 0; r < m.rows(); ++r) m.removeEdge(r, r);
}

template <class E>
void removeDiagonalEntries(DenseMatrixT<E>& m)
{
    for (int r = 0; r < m.rows(); ++r) m.edges(r, r) = E(0);
}

}  // namespace

template <class G1, class G2>
bool transpose(const G1& source, G2& target)
{
    // The matrix transposition builds its result aside, so the target may be
    // the source itself.
    matrix::Properties& flags = target.matrixProperties;
    flags.symmetric = source.matrixProperties.symmetric;
    flags.diagonal = source.matrixProperties.diagonal;
    flags.binary = source.matrixProperties.binary;
    target.properties = source.properties;
    // The new type is built in full before it is assigned, so the swap also works when source and
    // target are the same graph.
    target.id.type = kvr::GraphType(source.id.type.target, source.id.type.source);
    matrix::transpose(visitors::detail::store(source), visitors::detail::store(target));
    return true;
}

template <class G1, class G2>
bool symmetrize(const G1& source, G2& target, ESymmetrize method)
{
    const int n = source.rows();
    if (n != source.cols()) return false;
    if (static_cast<const void*>(&source) == static_cast<const void*>(&target)) {
        // The target is emptied first: work from a copy of the source.
        const G1 copy(source);
        return symmetrize(copy, target, method);
    }
    sa::resetGraph(target, n, n);
    target.matrixProperties.diagonal = source.matrixProperties.diagonal;
    target.matrixProperties.symmetric = true;

    // A symmetric source is copied before the method is looked at, so an unknown method is refused
    // only for an asymmetric source.
    if (source.matrixProperties.symmetric) {
        target.setEdges(source);
        return true;
    }
    if (method < SYMMETRIZE_MAXIMUM || method > SYMMETRIZE_SUM) return false;

    G1 transposed;
    // Pairing the source with its transpose brings both directions of an edge to the same cell.
    // With 0->1 = 2 and 1->0 = 5, cell (0,1) combines 2 with 5 and cell (1,0) combines 5 with 2.
    transpose(source, transposed);
    switch (method) {
        case SYMMETRIZE_MAXIMUM:
            unionGraph(source, transposed, UNION_MAXIMUM, target);
            break;
        case SYMMETRIZE_MINIMUM:
            // Both directions must be stored; the pair keeps the larger value.
            intersectGraph(source, transposed, UNION_MAXIMUM, target);
            break;
        case SYMMETRIZE_AVERAGE:
            unionGraph(source, transposed, UNION_AVERAGE, target);
            break;
        case SYMMETRIZE_SUM:
            unionGraph(source, transposed, UNION_SUM, target);
            break;
    }
    return true;
}

// No entry is removed: a failed comparison leaves a 0 in place. The test runs in T, so a float
// 0.1f widened to double is about 0.1000000015 and counts as greater than a double threshold of
// 0.1, not equal to it.
template <class G, class T>
void dichotomize(G& graph, EOperator op, T threshold)
{
    const bool known = knownOperator(op);
    visitors::edges(graph, visitors::EmptyEdgeFilter(), [&](int, auto& it) {
        auto& v = it.value();
        using V = std::remove_reference_t<decltype(v)>;
        v = (known && compare(op, static_cast<T>(v), threshold)) ? V(1) : V(0);
    });
}

// Zeroes the edges that satisfy the comparison and keeps the others. An unknown operator matches
// nothing, so the values stay as they were.
template <class G, class T>
void filterEdges(G& graph, EOperator op, T threshold)
{
    visitors::edges(graph, visitors::EmptyEdgeFilter(), [&](int, auto& it) {
        auto& v = it.value();
        using V = std::remove_reference_t<decltype(v)>;
        if (compare(op, Threshold<T>::of(v), threshold)) v = V(0);
    });
}

// The result refers either to graph or to scratch, so both must outlive its use. scratch is filled
// only when graph is not already flagged binary.
template <class G>
const G& getBinary(const G& graph, G& scratch)
{
    if (graph.matrixProperties.binary) return graph;
    scratch.id = graph.id;
    scratch.matrixProperties = graph.matrixProperties;
    scratch.matrixProperties.binary = true;
    sa::resetGraph(scratch, graph.rows(), graph.cols());
    auto& target = visitors::detail::store(scratch);
    visitors::edges(graph, visitors::EmptyEdgeFilter(),
                    [&](int r, const auto& it) { detail::storeValue(target, r, it.alter(), 1.0); });
    return scratch;
}

// One value other than 1 settles the answer. The negated equality makes NaN count as weighted, and
// a graph without edges is unweighted.
template <class G>
bool isWeighted(const G& graph)
{
    const auto& m = visitors::detail::store(graph);
    for (int r = 0; r < m.rows(); ++r)
        for (auto c = visitors::detail::cursor(m, r); !c.atEnd(); c.advance())
            if (!(visitors::detail::toDouble(c.iterator().value()) == 1.0)) return true;
    return false;
}

template <class G>
void removeDiagonal(G& graph)
{
    if (graph.rows() != graph.cols()) return;
    removeDiagonalEntries(visitors::detail::store(graph));
    graph.matrixProperties.diagonal = false;
}

// ---- instances ---------------------------------------------------------------

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using SB = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using DF = CDenseGraphT<float, float>;
using DD = CDenseGraphT<double, double>;
using DB = CDenseGraphT<bool, float>;

// The template bodies are in this source file, so other sources can link only against the type
// combinations instantiated here.
template bool transpose<SF, SF>(const SF&, SF&);
template bool transpose<SF, SD>(const SF&, SD&);
template bool transpose<DB, DB>(const DB&, DB&);
template bool transpose<DF, DF>(const DF&, DF&);

template bool symmetrize<SF, SF>(const SF&, SF&, ESymmetrize);
template bool symmetrize<SF, SB>(const SF&, SB&, ESymmetrize);
template bool symmetrize<SF, SD>(const SF&, SD&, ESymmetrize);
template bool symmetrize<DB, DB>(const DB&, DB&, ESymmetrize);

template void dichotomize<SF, double>(SF&, EOperator, double);
template void dichotomize<SF, float>(SF&, EOperator, float);
template void dichotomize<SD, double>(SD&, EOperator, double);

template void filterEdges<SF, float>(SF&, EOperator, float);
template void filterEdges<SF, double>(SF&, EOperator, double);
template void filterEdges<SF, int>(SF&, EOperator, int);

template const SF& getBinary<SF>(const SF&, SF&);
template bool isWeighted<SF>(const SF&);

template void removeDiagonal<SF>(SF&);
template void removeDiagonal<SD>(SD&);
template void removeDiagonal<SB>(SB&);
template void removeDiagonal<DD>(DD&);

}  // namespace graphalgs
}  // namespace kvr
