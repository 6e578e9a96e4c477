/*
 * Copies, cuts out, joins and prunes graphs held in sparse or dense stores. The operations check
 * their arguments before they touch the target, and take a private copy when the target is also an
 * operand, because writing would destroy what is still to be read. copySubgraph and copyGraph
 * write into a target that already has its size and keeps its other entries; the remaining graph
 * operations size the target themselves. Concatenation is built from two copyGraph calls with
 * offsets.
 */
#include "kelvra/algorithms/subgraph.h"

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"
#include "store_access.h"

namespace kvr {
namespace graphalgs {

namespace sa = store_access;

namespace {

template <class A, class B>
bool sameObject(const A& a, const B& b)
{
    return static_cast<const void*>(&a) == static_cast<const void*>(&b);
}

[[noreturn]] void throwIndex(const char* function, const char* list, int index, int bound)
{
    throw kvr_exception(std::string(function) + ": " + list + " index " + std::to_string(index) +
                        " is out of range [0, " + std::to_string(bound) + ").");
}

// Every entry within [0, bound).
void checkRange(const char* function, const char* list, const std::vector<int>& indices, int bound)
{
    for (int index : indices)
        if (index < 0 || index >= bound) throwIndex(function, list, index, bound);
}

// Within [0, bound), ascending, no repeats.
void checkIncreasing(const char* function, const char* list, const std::vector<int>& indices, int bound)
{
    // Range comes first, then order. {1,3,3} is refused, as equal neighbours count as out of
    // order; an empty list passes.
    checkRange(function, list, indices, bound);
    for (std::size_t i = 1; i < indices.size(); ++i)
        if (indices[i] <= indices[i - 1])
            throw kvr_exception(
                std::string(function) + ": " + list + " indices must be ascending without repeats (" +
                std::to_string(indices[i - 1]) + " before " + std::to_string(indices[i]) + ").");
}

// a + b as an int dimension, refusing sums beyond the int range.
int addDimensions(int a, int b)
{
    // Widened first, since int overflow is undefined: 2000000000 + 2000000000 gives 4000000000
    // here, above the int limit of 2147483647, and throws.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) throw kvr_exception("Concatenated graph is too large.");
    return static_cast<int>(sum);
}

// copySubgraph after the checks.
template <class G1, class G2>
void copyBlock(const G1& source, const std::vector<int>& rows, const std::vector<int>& cols, G2& target,
               const std::vector<int>& targetRows, const std::vector<int>& targetCols)
{
    // Equal lists pick the same nodes on both axes, so these two flags are taken from the source.
    // With different lists the target's own flags stay as they were.
    if (rows == cols) {
        target.matrixProperties.symmetric = source.matrixProperties.symmetric;
        target.matrixProperties.diagonal = source.matrixProperties.diagonal;
    }
    target.matrixProperties.binary = source.matrixProperties.binary;
    auto& store = visitors::detail::store(target);
    visitors::edges_output_indexed(
        source, visitors::EmptyEdgeFilter(), rows, cols, [&](int i, int j, const auto& v) {
            // i and j are positions in rows and cols, not node numbers. With rows {4,2}, cols
            // {1,3}, targetRows {0,5} and targetCols {2,6}, the source entry (2,3) arrives as i=1,
            // j=1 and is written to (5,6).
            detail::storeValue(store, targetRows[static_cast<std::size_t>(i)],
                               targetCols[static_cast<std::size_t>(j)], visitors::detail::toDouble(v));
        });
}

}  // namespace

// Writes the chosen block to given positions of an existing target, which is neither resized nor
// cleared. Rows may come in any order and repeat; columns must ascend. Failed checks throw before
// the first write, so the function never returns false.
template <class G1, class G2>
bool copySubgraph(const G1& source, const std::vector<int>& rows, const std::vector<int>& cols, G2& target,
                  const std::vector<int>& targetRows, const std::vector<int>& targetCols)
{
    static const char* const fn = "copySubgraph";
    checkRange(fn, "row", rows, source.rows());
    checkIncreasing(fn, "column", cols, source.cols());
    if (targetRows.size() != rows.size() || targetCols.size() != cols.size())
        throw kvr_exception(
            "copySubgraph: the target position lists must be as long as the row and column lists.");
    checkRange(fn, "target row", targetRows, target.rows());
    checkRange(fn, "target column", targetCols, target.cols());
    if (sameObject(source, target)) {
        // Writing into the rows being read would invalidate the walk.
        const G1 copy(source);
        copyBlock(copy, rows, cols, target, targetRows, targetCols);
    } else {
        copyBlock(source, rows, cols, target, targetRows, targetCols);
    }
    return true;
}

// Row order is free and rows may repeat, so {3,1,3} gives a target of three rows; columns must
// ascend without repeats.
template <class G1, class G2>
bool subgraph(const G1& source, const std::vector<int>& rows, const std::vector<int>& cols, G2& target)
{
    static const char* const fn = "subgraph";
    checkRange(fn, "row", rows, source.rows());
    checkIncreasing(fn, "column", cols, source.cols());
    if (sameObject(source, target)) {
        // The reset below would empty the source. The copy has its own address, so the recursion
        // goes one level deep.
        const G1 copy(source);
        return subgraph(copy, rows, cols, target);
    }
    sa::resetGraph(target, static_cast<int>(rows.size()), static_cast<int>(cols.size()));
    copyBlock(source, rows, cols, target, kvr::util::createFixedMap(static_cast<int>(rows.size())),
              kvr::util::createFixedMap(static_cast<int>(cols.size())));
    return true;
}

// Cuts out the nodes carrying label, as rows and as columns. nodes receives the old number of each
// new node: labels {7,2,7} with label 7 give nodes {0,2}, newIndex {0,-1,1} and a 2 by 2 target.
template <class G>
bool subgraph(const G& source, const std::vector<int>& labels, int label, G& target, std::vector<int>& nodes)
{
    // One label list serves both axes, so it must reach the larger dimension; newIndex has the
    // same length and can then be indexed by any row or column. Extra labels are accepted, and a
    // match among them becomes a node without edges.
    const std::size_t needed =
        static_cast<std::size_t>(source.rows() > source.cols() ? source.rows() : source.cols());
    if (labels.size() < needed)
        throw kvr_exception("subgraph: the label list has " + std::to_string(labels.size()) +
                            " entries for a graph of " + std::to_string(needed) + " nodes.");
    if (sameObject(source, target)) {
        const G copy(source);
        return subgraph(copy, labels, label, target, nodes);
    }
    target.matrixProperties = source.matrixProperties;
    nodes.clear();
    std::vector<int> newIndex(labels.size(), -1);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i] == label) {
            newIndex[i] = static_cast<int>(nodes.size());
            nodes.push_back(static_cast<int>(i));
        }
    }
    const int count = static_cast<int>(nodes.size());
    sa::resetGraph(target, count, count);
    auto& store = visitors::detail::store(target);
    const auto& from = visitors::detail::store(source);
    for (int r : nodes) {
        if (r >= from.rows()) break;  // nodes ascend: no later one has a row either
        for (auto c = visitors::detail::cursor(from, r); !c.atEnd(); c.advance()) {
            const int col = newIndex[static_cast<std::size_t>(c.column())];
            if (col >= 0)
                detail::storeValue(store, newIndex[static_cast<std::size_t>(r)], col,
                                   visitors::detail::toDouble(c.iterator().value()));
        }
    }
    target.properties.add("root", CData(label));
    return true;
}

// Pastes source into target with its corner at the offsets. Unlike the list-based functions, it
// answers a block that does not fit with false, before anything is written. Target cells without a
// source edge keep their content.
template <class G1, class G2>
bool copyGraph(const G1& source, int rowOffset, int colOffset, G2& target)
{
    if (rowOffset < 0 || colOffset < 0) return false;
    // Summed in 64 bits so that a large offset cannot overflow. A 2 by 2 source at offsets 1, 1
    // fits a 3 by 3 target (1+2=3); at 2, 2 it does not.
    if (static_cast<std::int64_t>(target.rows()) < static_cast<std::int64_t>(rowOffset) + source.rows() ||
        static_cast<std::int64_t>(target.cols()) < static_cast<std::int64_t>(colOffset) + source.cols())
        return false;
    if (sameObject(source, target)) {
        const G1 copy(source);
        return copyGraph(copy, rowOffset, colOffset, target);
    }
    auto& store = visitors::detail::store(target);
    visitors::edges(source, visitors::EmptyEdgeFilter(), [&](int r, const auto& it) {
        detail::storeValue(store, r + rowOffset, it.alter() + colOffset,
                           visitors::detail::toDouble(it.value()));
    });
    return true;
}

// Puts right's columns after left's: 2 by 3 and 2 by 4 give 2 by 7, with right's column 0 at
// column 3. An operand without rows is skipped and the other becomes the whole result.
template <class G1, class G2>
void concatHorizontal(const G1& left, const G1& right, G2& out)
{
    if (left.rows() > 0 && right.rows() > 0) {
        if (left.rows() != right.rows()) throw kvr_exception("Graphs have different number of rows.");
        const int cols = addDimensions(left.cols(), right.cols());
        // Resetting out would wipe an operand that is the same object, so both are copied and the
        // call repeated on the copies.
        if (sameObject(left, out) || sameObject(right, out)) {
            const G1 l(left);
            const G1 r(right);
            concatHorizontal(l, r, out);
            return;
        }
        sa::resetGraph(out, left.rows(), cols);
        copyGraph(left, 0, 0, out);
        copyGraph(right, 0, left.cols(), out);
    } else if (left.rows() == 0) {
        out.setEdges(right);
    } else {
        out.setEdges(left);
    }
}

// Appends right to inout, which is operand and result at once, so its edges go to a temporary
// first. That temporary is a float sparse graph passed as G1, hence G1 must be that type wherever
// this is instantiated.
template <class G1, class G2>
void concatHorizontal(const G1& right, G2& inout)
{
    if (inout.rows() > 0 && inout.cols() > 0) {
        CSparseGraphT<float, float, SparseMatrixT<float> > copy;
        copy.setEdges(inout);
        concatHorizontal<G1, G2>(copy, right, inout);
    } else {
        inout.setEdges(right);
    }
}

// The same scheme on the other axis: column counts must agree, bottom's row 0 lands at row
// top.rows(), and an operand without columns is skipped.
template <class G1, class G2>
void concatVertical(const G1& top, const G1& bottom, G2& out)
{
    if (top.cols() > 0 && bottom.cols() > 0) {
        if (top.cols() != bottom.cols()) throw kvr_exception("Graphs have different number of cols.");
        const int rows = addDimensions(top.rows(), bottom.rows());
        if (sameObject(top, out) || sameObject(bottom, out)) {
            const G1 t(top);
            const G1 b(bottom);
            concatVertical(t, b, out);
            return;
        }
        sa::resetGraph(out, rows, top.cols());
        copyGraph(top, 0, 0, out);
        copyGraph(bottom, top.rows(), 0, out);
    } else if (top.cols() == 0) {
        out.setEdges(bottom);
    } else {
        out.setEdges(top);
    }
}

// An inout without rows or columns is replaced by bottom. If a filled inout is also passed as
// bottom, the three-argument form detects it and copies before its reset.
template <class G1, class G2>
void concatVertical(const G1& bottom, G2& inout)
{
    if (inout.rows() > 0 && inout.cols() > 0) {
        CSparseGraphT<float, float, SparseMatrixT<float> > copy;
        copy.setEdges(inout);
        concatVertical<G1, G2>(copy, bottom, inout);
    } else {
        inout.setEdges(bottom);
    }
}

template <class G>
bool removeNodes(const G& source, const std::vector<int>& rowsToRemove, const std::vector<int>& colsToRemove,
                 G& target)
{
    std::vector<int> rowMap;
    std::vector<int> colMap;
    // The map builder rejects unsorted and out-of-range lists.
    kvr::util::createRemoveMap(source.rows(), rowsToRemove, rowMap);
    kvr::util::createRemoveMap(source.cols(), colsToRemove, colMap);
    // The target's size is computed from the list lengths, so a repeat would shrink it too far:
    // {1,1} on 4 rows would give 2 rows while 3 remain. The checks run before the reset, so a
    // throw leaves target as it was.
    checkIncreasing("removeNodes", "row", rowsToRemove, source.rows());
    checkIncreasing("removeNodes", "column", colsToRemove, source.cols());
    if (sameObject(source, target)) {
        const G copy(source);
        return removeNodes(copy, rowsToRemove, colsToRemove, target);
    }
    sa::resetGraph(target, source.rows() - static_cast<int>(rowsToRemove.size()),
                   source.cols() - static_cast<int>(colsToRemove.size()));
    auto& store = visitors::detail::store(target);
    visitors::edges(source, visitors::EmptyEdgeFilter(), [&](int r, const auto& it) {
        const int row = rowMap[static_cast<std::size_t>(r)];
        const int col = colMap[static_cast<std::size_t>(it.alter())];
        // A negative map value marks a removed row or column, so an entry is kept only if both its
        // ends survive.
        if (row >= 0 && col >= 0) detail::storeValue(store, row, col, visitors::detail::toDouble(it.value()));
    });
    return true;
}

std::ostream& operator<<(std::ostream& out, const Partition& partition)
{
    // The last group is followed by a space too, and no line end is written.
    for (int group : partition.groupOf) out << group << ' ';
    return out;
}

// ---- instances ---------------------------------------------------------------

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using SB = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using DF = CDenseGraphT<float, float>;
using DD = CDenseGraphT<double, double>;

using Indices = std::vector<int>;

// The definitions live in this source file, so other sources can link only against the
// combinations listed from here on; a new one needs its own line.
template bool subgraph<SF, SF>(const SF&, const Indices&, const Indices&, SF&);
template bool subgraph<SF, DF>(const SF&, const Indices&, const Indices&, DF&);
template bool subgraph<DF, DF>(const DF&, const Indices&, const Indices&, DF&);
template bool subgraph<DF, SF>(const DF&, const Indices&, const Indices&, SF&);
template bool subgraph<SD, SD>(const SD&, const Indices&, const Indices&, SD&);
template bool copySubgraph<SF, SF>(const SF&, const Indices&, const Indices&, SF&, const Indices&,
                                   const Indices&);
template bool copySubgraph<SF, DF>(const SF&, const Indices&, const Indices&, DF&, const Indices&,
                                   const Indices&);
template bool copySubgraph<DF, DF>(const DF&, const Indices&, const Indices&, DF&, const Indices&,
                                   const Indices&);
template bool copySubgraph<DF, SF>(const DF&, const Indices&, const Indices&, SF&, const Indices&,
                                   const Indices&);
template bool copySubgraph<SD, SD>(const SD&, const Indices&, const Indices&, SD&, const Indices&,
                                   const Indices&);

template bool subgraph<SF>(const SF&, const Indices&, int, SF&, Indices&);

template bool copyGraph<SF, SF>(const SF&, int, int, SF&);
template bool copyGraph<SF, SB>(const SF&, int, int, SB&);
template bool copyGraph<SD, SF>(const SD&, int, int, SF&);
template bool copyGraph<SD, DD>(const SD&, int, int, DD&);
template bool copyGraph<SB, SB>(const SB&, int, int, SB&);
template bool copyGraph<DF, DF>(const DF&, int, int, DF&);

template void concatHorizontal<SF, SB>(const SF&, const SF&, SB&);
template void concatHorizontal<SF, SB>(const SF&, SB&);
template void concatHorizontal<SF, SF>(const SF&, const SF&, SF&);
template void concatHorizontal<SF, SF>(const SF&, SF&);
template void concatVertical<SF, SB>(const SF&, const SF&, SB&);
template void concatVertical<SF, SB>(const SF&, SB&);

template bool removeNodes<SF>(const SF&, const Indices&, const Indices&, SF&);

}  // namespace graphalgs
}  // namespace kvr
