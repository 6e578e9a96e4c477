// The graph algorithms over the bimodal matrix: each runs the sparse float
// graph's algorithm on it, and a bimodal result is sized through its own
// resize so that its row and column node sets match its new shape.

#include <cstdint>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/model/bimodal_matrix.h"

namespace kvr {
namespace graphalgs {

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using DF = CDenseGraphT<float, float>;
using BM = SparseFloatBimodal;

const SF& base(const BM& graph)
{
    return graph;
}
SF& base(BM& graph)
{
    return graph;
}

// What the bimodal matrix's own resize does to the node sets, for a result
// whose entries an algorithm has just written.
void resetNodesets(BM& graph)
{
    graph.rowNodesets.assign(1, CNodeSet(NodeSetID(Unknown, "row nodes"), graph.rows()));
    graph.columnNodesets.assign(1, CNodeSet(NodeSetID(Unknown, "column nodes"), graph.cols()));
}

}  // namespace

template <>
void unionGraph<BM, BM, BM>(const BM& a, const BM& b, EUnion method, BM& result)
{
    unionGraph(base(a), base(b), method, base(result));
    resetNodesets(result);
}

template <>
void unionGraph<BM, BM, SD>(const BM& a, const BM& b, EUnion method, SD& result)
{
    unionGraph(base(a), base(b), method, result);
}

template <>
void intersectGraph<BM, BM, BM>(const BM& a, const BM& b, EUnion method, BM& result)
{
    intersectGraph(base(a), base(b), method, base(result));
    resetNodesets(result);
}

template <>
void intersectGraph<BM, BM, SD>(const BM& a, const BM& b, EUnion method, SD& result)
{
    intersectGraph(base(a), base(b), method, result);
}

template <>
bool transpose<BM, BM>(const BM& source, BM& target)
{
    const matrix::Properties flags = source.matrixProperties;
    const GraphType type(source.id.type.target, source.id.type.source);
    if (&source != &target) target.properties = source.properties;
    matrix::transpose(source, target);
    target.matrixProperties.symmetric = flags.symmetric;
    target.matrixProperties.diagonal = flags.diagonal;
    target.matrixProperties.binary = flags.binary;
    target.id.type = type;
    return true;
}

template <>
bool symmetrize<BM, BM>(const BM& source, BM& target, ESymmetrize method)
{
    if (source.rows() != source.cols()) return false;
    const bool done = symmetrize(base(source), base(target), method);
    resetNodesets(target);
    return done;
}

template <>
bool symmetrize<BM, SD>(const BM& source, SD& target, ESymmetrize method)
{
    return symmetrize(base(source), target, method);
}

template <>
void dichotomize<BM, double>(BM& graph, EOperator op, double threshold)
{
    dichotomize(base(graph), op, threshold);
}

template <>
void removeDiagonal<BM>(BM& graph)
{
    removeDiagonal(base(graph));
}

template <>
bool subgraph<BM, BM>(const BM& source, const std::vector<int>& rows, const std::vector<int>& cols, BM& target)
{
    // The lists are checked (and may throw) before the target changes.
    const bool done = subgraph(base(source), rows, cols, base(target));
    resetNodesets(target);
    return done;
}

template <>
bool copySubgraph<BM, BM>(const BM& source, const std::vector<int>& rows, const std::vector<int>& cols, BM& target,
                          const std::vector<int>& targetRows, const std::vector<int>& targetCols)
{
    return copySubgraph(base(source), rows, cols, base(target), targetRows, targetCols);
}

template <>
bool copyGraph<BM, DF>(const BM& source, int rowOffset, int colOffset, DF& target)
{
    if (rowOffset < 0 || colOffset < 0) return false;
    if (static_cast<std::int64_t>(target.rows()) < static_cast<std::int64_t>(rowOffset) + source.rows() ||
        static_cast<std::int64_t>(target.cols()) < static_cast<std::int64_t>(colOffset) + source.cols())
        return false;
    for (int r = 0; r < source.rows(); ++r) {
        const auto& row = source.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) target(r + rowOffset, row.index(k) + colOffset) = row.value(k);
    }
    return true;
}

}  // namespace graphalgs

namespace graphmeasures {

template <>
std::int64_t edgeCount<graphalgs::SparseFloatBimodal>(const graphalgs::SparseFloatBimodal& graph,
                                                      std::int64_t& edges, std::int64_t& selfLoops)
{
    // unimodal() is virtual, so the count follows the matrix's node sets.
    return edgeCount(static_cast<const CSparseGraphT<float, float, SparseMatrixT<float> >&>(graph), edges,
                     selfLoops);
}

}  // namespace graphmeasures
}  // namespace kvr
