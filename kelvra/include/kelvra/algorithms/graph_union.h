#pragma once
// Union and intersection of single graphs, edge by edge. Every combination
// of two edge values goes through unionValue under an EUnion method, which
// scripts name through parseUnionMethod.
//
// The result graph's flags, identifier and properties are never touched.
// The pairwise forms empty their result first, so it must be a different
// object from both inputs; the accumulating forms add into a result that
// already holds a union.
//
// Instances (defined in the library), with SF/SD the sparse float/double
// graphs, SB the sparse graph over column lists
// (CSparseGraphT<bool, float, SparseMatrixT<bool> >), DF/DB the dense float
// and bit graphs:
//   unionGraph (pairwise)            (SF,SF,SF) (SF,SF,SB) (SF,SF,SD) (DB,DB,DB)
//   unionGraph (maps / identity)     SF into SF, DB into DB, DF into DF
//   intersectGraph (pairwise)        (SF,SF,SF) (SF,SF,SB) (SF,SF,SD) (SB,SB,SB) (DB,DB,DB)
//   intersectGraph (in place)        SF into SF

#include <string>
#include <type_traits>
#include <vector>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_matrix.h"

namespace kvr {
namespace graphalgs {

// How two edge values a (first) and b (second) are combined.
enum EUnion : int {
    UNION_BINARY = 1,   // "binary": 1 when a or b is not zero (NaN counts), else 0
    UNION_SUM = 2,      // "sum": a + b
    UNION_AVERAGE = 3,  // "average": (a + b) x 0.5
    UNION_MINIMUM = 4,  // "minimum", "intersect": the smaller
    UNION_MAXIMUM = 5,  // "maximum", "union": the larger
    UNION_COUNT = 6,    // (no word): a + 1, counting how often a position is met
};

// The method named by `text`, ignoring ASCII case. Any other text throws
// kvr_exception "Unrecognized union string: <text as given>".
EUnion parseUnionMethod(const std::string& text);

// The combined value of a and b, as a double; 0 for a method outside 1..6.
// Sums are formed in the operands' common type (single precision for
// floats); minimum and maximum return a on a tie or a NaN comparison.
template <class T, class U>
double unionValue(const EUnion& method, const T& a, const U& b)
{
    using C = std::common_type_t<T, U>;
    switch (method) {
        case UNION_BINARY:
            return (a != T(0) || b != U(0)) ? 1.0 : 0.0;
        case UNION_SUM:
            return static_cast<double>(static_cast<C>(a) + static_cast<C>(b));
        case UNION_AVERAGE:
            return static_cast<double>(static_cast<C>(a) + static_cast<C>(b)) * 0.5;
        case UNION_MINIMUM:
            return b < a ? static_cast<double>(b) : static_cast<double>(a);
        case UNION_MAXIMUM:
            return b > a ? static_cast<double>(b) : static_cast<double>(a);
        case UNION_COUNT:
            return static_cast<double>(a + T(1));
        default:
            return 0.0;
    }
}

// Booleans: minimum is a and b; the other methods are a or b.
inline double unionValue(const EUnion& method, const bool& a, const bool& b)
{
    switch (method) {
        case UNION_MINIMUM:
            return (a && b) ? 1.0 : 0.0;
        case UNION_BINARY:
        case UNION_SUM:
        case UNION_AVERAGE:
        case UNION_MAXIMUM:
        case UNION_COUNT:
            return (a || b) ? 1.0 : 0.0;
        default:
            return 0.0;
    }
}

namespace detail {
// Stores `value` at (row, col), overwriting or inserting. A float or double
// store keeps a zero as an entry; a boolean store keeps the position when
// the value is not zero and drops it otherwise.
void storeValue(SparseMatrixT<float>& m, int row, int col, double value);
void storeValue(SparseMatrixT<double>& m, int row, int col, double value);
void storeValue(SparseMatrixT<bool>& m, int row, int col, double value);
void storeValue(DenseMatrixT<float>& m, int row, int col, double value);
void storeValue(DenseMatrixT<double>& m, int row, int col, double value);
void storeValue(DenseMatrixT<bool>& m, int row, int col, double value);
}  // namespace detail

// The union handler that writes into a result graph: a position of one graph
// keeps that graph's value, a position of both gets unionValue(method, a, b).
template <class GA, class GB, class GR>
struct UnionEdgesHandler {
    EUnion method;
    GR* result;  // not owned

    UnionEdgesHandler(EUnion method_, GR& result_) : method(method_), result(&result_) {}

    template <class It>
    void edgeInOnlyA(int row, const It& itA)
    {
        put(row, itA.alter(), visitors::detail::toDouble(itA.value()));
    }
    template <class It>
    void edgeInOnlyB(int row, const It& itB)
    {
        put(row, itB.alter(), visitors::detail::toDouble(itB.value()));
    }
    template <class ItA, class ItB>
    void edgeInBoth(int row, const ItA& itA, const ItB& itB)
    {
        put(row, itA.alter(), unionValue(method, itA.value(), itB.value()));
    }

private:
    void put(int row, int col, double value)
    {
        detail::storeValue(visitors::detail::store(*result), row, col, value);
    }
};

// Pairwise union: R (resized to A's size, emptied) receives every position
// of A or B. Different dimensions throw "Graphs have different dimensions."
// before R is touched.
template <class GA, class GB, class GR>
void unionGraph(const GA& a, const GB& b, EUnion method, GR& result);

// Accumulating union: row i of G1 goes to row rowMap[i] of R, column c to
// colMap[c]. An R without rows and columns takes a copy of G1 (maps unused).
// Each entry of G1 (1 when G1 is binary or the method is 6) is inserted
// where R has none, else combined as unionValue(method, R's value, g). An R
// smaller than G1 throws "Graph to union is larger than the union graph.".
template <class G, class GR>
void unionGraph(const G& graph, const std::vector<int>& rowMap, const std::vector<int>& colMap, EUnion method,
                GR& result);

// The accumulating union with identity maps.
template <class G, class GR>
void unionGraph(const G& graph, EUnion method, GR& result);

// Pairwise intersection: R (resized, emptied) holds unionValue(method, a, b)
// at every position stored in both A and B, a zero included.
template <class GA, class GB, class GR>
void intersectGraph(const GA& a, const GB& b, EUnion method, GR& result);

// R becomes the intersection of G1 (first operand) with R's own content.
template <class G, class GR>
void intersectGraph(const G& graph, EUnion method, GR& result);

}  // namespace graphalgs
}  // namespace kvr
