/*
 * Compares two graphs, or two networks, by Hamming, Euclidean or Pearson measures. The graph
 * functions walk the union of both graphs' cells with an event handler that gathers counts and
 * sums. At network level, graphs of one type are paired, each pair is cut down to the nodes both
 * networks share, and an operator receives the full graphs with their shared parts. It derives one
 * figure for the intersection and one for the union. Operators hold plain sums, so pairs can be
 * added into a total before a root or correlation is taken.
 */
#include "kelvra/algorithms/network_distance.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/measures/value_statistics.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/netops/meta_network_helpers.h"

namespace kvr {
namespace graphalgs {

namespace {

template <class GA, class GB>
void checkSameDimensions(const GA& a, const GB& b)
{
    // Throws before a cell is visited, so a failed call leaves the events and maxEdges as they
    // were. Once it passes, the dimensions of `a` stand for both graphs.
    if (a.rows() != b.rows() || a.cols() != b.cols()) throw kvr_exception("Graphs have different dimensions.");
}

// Undirected when both are, self-loops when either allows them.
template <class GA, class GB>
matrix::Properties unionFlags(const GA& a, const GB& b)
{
    matrix::Properties flags;
    // One directed graph makes the whole comparison directed: its cells (i,j) and (j,i) may
    // differ, and a symmetric walk would visit the two as one edge.
    flags.symmetric = a.matrixProperties.symmetric && b.matrixProperties.symmetric;
    flags.diagonal = a.matrixProperties.diagonal || b.matrixProperties.diagonal;
    return flags;
}

// The whole-graph form of both distances: `events` visits the cell pairs of
// two graphs of the same dimensions under their union flags, each undirected
// edge once; maxEdges is the number of cells compared.
template <class GA, class GB, class Events>
void visitCellPairs(const GA& a, const GB& b, Events& events, double& maxEdges)
{
    checkSameDimensions(a, b);
    const matrix::Properties flags = unionFlags(a, b);
    visitors::edges_union_if_symmetric_one_edge(a, b, flags, events);
    // The count takes the same flags as the walk, or the distance and its scale would cover
    // different cells. Only `a` is asked whether it is unimodal, so `b` has to be of the same
    // mode.
    maxEdges = kvr::graphmeasures::edgeCountMax(a.unimodal(), flags, a.rows(), a.cols()).first;
}

}  // namespace

// The handler belongs to the caller and outlives the walk: HammingDistanceOperator::compute reads
// countA and countB from it afterwards. Pass a fresh one for each comparison.
template <class GA, class GB>
double hammingDistance(const GA& a, const GB& b, HammingDistanceEvents<GA, GB>& events, double& maxEdges)
{
    visitCellPairs(a, b, events, maxEdges);
    return events.differences;
}

// Returns the root, while the handler keeps the squared sum that EuclideanDistanceOperator needs,
// since roots of separate graphs cannot be added.
template <class GA, class GB>
double euclideanDistance(const GA& a, const GB& b, EuclideanDistanceEvents<GA, GB>& events, double& maxEdges)
{
    visitCellPairs(a, b, events, maxEdges);
    return std::sqrt(events.sumSquaredDifferences);
}

// Compares one row of each graph. The two row numbers may differ, so only the column counts have
// to agree; both rows must exist in their graph.
template <class GA, class GB>
double euclideanDistance(const GA& a, int rowA, const GB& b, int rowB, EuclideanDistanceEvents<GA, GB>& events,
                         double& maxCells)
{
    if (a.cols() != b.cols()) throw kvr_exception("Graphs have different column sizes.");
    const matrix::Properties flags = unionFlags(a, b);
    const bool unimodal = a.unimodal();
    visitors::EdgeFilter<GA> filter;
    // Between two node sets, row 3 and column 3 are different nodes and the cell is no self-loop,
    // so the filter then keeps its default state.
    if (unimodal) filter = visitors::EdgeFilter<GA>(true, flags.diagonal, !flags.symmetric);
    visitors::edges_union(a, rowA, b, rowB, filter, events);
    maxCells = a.cols();
    // A node has no cell with itself when self-loops are excluded: 10 columns give 9 comparable
    // cells in a unimodal graph and 10 in a two-mode one.
    if (unimodal && !flags.diagonal) maxCells -= 1;
    return std::sqrt(events.sumSquaredDifferences);
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using SB = CSparseGraphT<bool, float, SparseMatrixT<bool> >;
using DB = CDenseGraphT<bool, float>;

// The templates are defined in this source file, so other sources can link only to the
// combinations instantiated here. A new pair of graph types needs its own line.
template double hammingDistance<SF, SF>(const SF&, const SF&, HammingDistanceEvents<SF, SF>&, double&);
template double hammingDistance<SB, SF>(const SB&, const SF&, HammingDistanceEvents<SB, SF>&, double&);
template double hammingDistance<SF, DB>(const SF&, const DB&, HammingDistanceEvents<SF, DB>&, double&);
template double hammingDistance<SD, SD>(const SD&, const SD&, HammingDistanceEvents<SD, SD>&, double&);
template double euclideanDistance<SF, SF>(const SF&, const SF&, EuclideanDistanceEvents<SF, SF>&, double&);
template double euclideanDistance<SD, SD>(const SD&, const SD&, EuclideanDistanceEvents<SD, SD>&, double&);
template double euclideanDistance<SF, SF>(const SF&, int, const SF&, int, EuclideanDistanceEvents<SF, SF>&,
                                          double&);

}  // namespace graphalgs

namespace netalgs {
namespace distance {

namespace {

// Collects the values of the first graph of a union walk.
struct FirstGraphValues {
    // Holds the complete values of the first graph only if the second is empty, because edgeInBoth
    // drops the value of a shared cell. walkedValues guarantees that.
    CRunningStatistics values;

    template <class It>
    void edgeInOnlyA(int, const It& it)
    {
        values += kvr::graphalgs::visitors::detail::toDouble(it.value());
    }
    template <class It>
    void edgeInOnlyB(int, const It&)
    {
    }
    template <class ItA, class ItB>
    void edgeInBoth(int, const ItA&, const ItB&)
    {
    }
};

// A graph's entries as the union walk of a comparison under `flags` meets
// them: an undirected graph compared with a directed one counts each link in
// both directions, its diagonal counts when either graph allows self-loops.
// Totals taken any other way would not match the shared part's walk, and
// the union values built from both could turn negative.
template <class G>
CRunningStatistics walkedValues(const G& graph, const matrix::Properties& flags)
{
    // An empty partner with the same id and dimensions sends each entry to edgeInOnlyA, and the
    // walk still applies the flags of the real comparison.
    const G none(graph.id, graph.rows(), graph.cols());
    FirstGraphValues handler;
    kvr::graphalgs::visitors::edges_union_if_symmetric_one_edge(graph, none, flags, handler);
    return handler.values;
}

// The Hamming and Euclidean operators add up the same four values.
template <class Operator>
Operator& addScaledValues(Operator& op, const Operator& other)
{
    // Adding is valid because the values are still counts or squared sums here. Were the Euclidean
    // values rooted first, two graphs with 9 and 16 would total 3 + 4 = 7 instead of sqrt(25) = 5.
    op.intersectScale += other.intersectScale;
    op.intersectValue += other.intersectValue;
    op.unionScale += other.unionScale;
    op.unionValue += other.unionValue;
    return op;
}

}  // namespace

template <class Net>
double Algorithm<Net>::AbstractDistanceOperator::computeUnionMaxEdges(const Graph& a, const Graph& commonA,
                                                                      const Graph& b, const Graph&)
{
    const matrix::Properties flags = kvr::graphalgs::unionFlags(a, b);
    // Shared nodes are in both graphs and must count once: 5 rows and 4 rows with 3 in common make
    // 5 + 4 - 3 = 6. The row count of commonB would be the same, so it is not needed.
    const int rows = a.rows() + b.rows() - commonA.rows();
    const int cols = a.cols() + b.cols() - commonA.cols();
    // Graphs between two node sets have r x c cells, their diagonal included.
    return kvr::graphmeasures::edgeCountMax(a.unimodal(), flags, rows, cols).first;
}

// ---- Hamming ------------------------------------------------------------------------

template <class Net>
void Algorithm<Net>::HammingDistanceOperator::compute(const Graph& a, const Graph& commonA, const Graph& b,
                                                      const Graph& commonB)
{
    // The flags come from the full graphs, and both totals are walked under them so that the
    // shared counts can be subtracted below.
    const matrix::Properties flags = kvr::graphalgs::unionFlags(a, b);
    const double eA = walkedValues(a, flags).count;
    const double eB = walkedValues(b, flags).count;
    kvr::graphalgs::HammingDistanceEvents<Graph, Graph> events;
    intersectValue = kvr::graphalgs::hammingDistance(commonA, commonB, events, intersectScale);
    // An entry outside the shared part has no partner and counts as a difference. With eA = 10, eB
    // = 8, 6 and 5 of them shared, and 3 differences there, the union has 4 + 3 + 3 = 10.
    unionValue = (eA - events.countA) + (eB - events.countB) + intersectValue;
    unionScale = AbstractDistanceOperator::computeUnionMaxEdges(a, commonA, b, commonB);
}

template <class Net>
typename Algorithm<Net>::HammingDistanceOperator& Algorithm<Net>::HammingDistanceOperator::operator+=(
    const HammingDistanceOperator& other)
{
    return addScaledValues(*this, other);
}

// ---- Euclidean ----------------------------------------------------------------------

template <class Net>
void Algorithm<Net>::EuclideanDistanceOperator::compute(const Graph& a, const Graph& commonA, const Graph& b,
                                                        const Graph& commonB)
{
    const matrix::Properties flags = kvr::graphalgs::unionFlags(a, b);
    const double sA = walkedValues(a, flags).sumOfSquares;
    const double sB = walkedValues(b, flags).sumOfSquares;
    kvr::graphalgs::EuclideanDistanceEvents<Graph, Graph> events;
    kvr::graphalgs::euclideanDistance(commonA, commonB, events, intersectScale);
    // The rooted return value is ignored on purpose: the operator stores squares, and the two
    // getters take the root after the graphs have been added up.
    intersectValue = events.sumSquaredDifferences;
    // Unshared entries differ from zero by their own value, so they add their squares. Totals of
    // 20 and 9, with 12 and 4 shared and a shared difference of 5, give 8 + 5 + 5 = 18.
    unionValue = (sA - events.sumSquaresA) + (sB - events.sumSquaresB) + intersectValue;
    unionScale = AbstractDistanceOperator::computeUnionMaxEdges(a, commonA, b, commonB);
}

template <class Net>
double Algorithm<Net>::EuclideanDistanceOperator::getIntersectDistance() const
{
    return std::sqrt(intersectValue);
}

template <class Net>
double Algorithm<Net>::EuclideanDistanceOperator::getUnionDistance() const
{
    return std::sqrt(unionValue);
}

template <class Net>
typename Algorithm<Net>::EuclideanDistanceOperator& Algorithm<Net>::EuclideanDistanceOperator::operator+=(
    const EuclideanDistanceOperator& other)
{
    return addScaledValues(*this, other);
}

// ---- Pearson ------------------------------------------------------------------------

template <class Net>
typename Algorithm<Net>::PearsonDistanceOperator::Data& Algorithm<Net>::PearsonDistanceOperator::Data::operator+=(
    const Data& other)
{
    // Cell counts, sums and products all add, so the total is the correlation over the pooled
    // cells of the graphs and not a mean of their correlations.
    n += other.n;
    statisticsA += other.statisticsA;
    statisticsB += other.statisticsB;
    sumProducts += other.sumProducts;
    return *this;
}

template <class Net>
double Algorithm<Net>::PearsonDistanceOperator::Data::correlation() const
{
    // No cells to compare counts as full agreement. This differs from a constant side, which
    // yields 0 further down because its correlation is undefined.
    if (n == 0) return 1;
    const double count = std::trunc(n);
    double meanA = 0;
    double meanB = 0;
    double sdA = 0;
    double varianceB = 0;
    if (count != 0) {
        // Absent entries add nothing to the sums but are part of `count`, so they act as zeros.
        // Take 4 cells, A = 1,1,0,0 and B = 1,0,0,0: the means are 0.5 and 0.25, the variances
        // 0.25 and 0.1875, and the result is (1 - 4 * 0.5 * 0.25) / (0.5 * 4 * 0.433), about
        // 0.577.
        meanA = statisticsA.sum / count;
        meanB = statisticsB.sum / count;
        // Rounding can push the variance of nearly equal values just below zero, and the root
        // would then be NaN.
        sdA = std::sqrt(std::max(statisticsA.sumOfSquares / count - meanA * meanA, 0.0));
        varianceB = std::max(statisticsB.sumOfSquares / count - meanB * meanB, 0.0);
    }
    const double denominator = sdA * count * std::sqrt(varianceB);
    if (kvr::measures::utils::isEpsilonZero(denominator)) return 0;
    return (sumProducts - count * meanA * meanB) / denominator;
}

template <class Net>
void Algorithm<Net>::PearsonDistanceOperator::compute(const Graph& a, const Graph& commonA, const Graph& b,
                                                      const Graph& commonB)
{
    kvr::graphmeasures::PearsonUnionHandler<Graph, Graph> handler;
    double cells = 0;
    kvr::graphmeasures::pearsonCorrelation(commonA, commonB, handler, cells);
    intersectData.n = cells;
    intersectData.statisticsA = handler.first;
    intersectData.statisticsB = handler.second;
    intersectData.sumProducts = handler.total;

    // Pairs outside the shared part have a zero partner: only the shared
    // products count.
    unionData.n = AbstractDistanceOperator::computeUnionMaxEdges(a, commonA, b, commonB);
    // Union statistics need the full graphs again: an unshared entry changes the means and
    // variances although its product is zero.
    const matrix::Properties flags = kvr::graphalgs::unionFlags(a, b);
    unionData.statisticsA = walkedValues(a, flags);
    unionData.statisticsB = walkedValues(b, flags);
    unionData.sumProducts = handler.total;
}

template <class Net>
typename Algorithm<Net>::PearsonDistanceOperator& Algorithm<Net>::PearsonDistanceOperator::operator+=(
    const PearsonDistanceOperator& other)
{
    intersectData += other.intersectData;
    unionData += other.unionData;
    return *this;
}

// ---- network level ------------------------------------------------------------------

template <class Net>
void Algorithm<Net>::compute(EMethod method, const Net& first, const Net& second, Result& result)
{
    // A method outside these three leaves `result` exactly as passed in, since the clearing is
    // done by the templated overload.
    switch (method) {
        case HAMMING:
            compute<HammingDistanceOperator>(first, second, result);
            break;
        case EUCLIDEAN:
            compute<EuclideanDistanceOperator>(first, second, result);
            break;
        case PEARSON:
            compute<PearsonDistanceOperator>(first, second, result);
            break;
    }
}

namespace {

// One graph's, or the whole pair's, distances and scales.
template <class Operator>
void storeResult(const Operator& op, DistanceResult& result)
{
    result.intersectDistance = op.getIntersectDistance();
    result.intersectScale = op.getIntersectDistanceScale();
    result.unionDistance = op.getUnionDistance();
    result.unionScale = op.getUnionDistanceScale();
}

}  // namespace

template <class Net>
template <class Operator>
void Algorithm<Net>::compute(const Net& first, const Net& second, Result& result)
{
    result.overall = DistanceResult();
    result.graphs.clear();
    Operator total;

    std::set<kvr::GraphType> types;
    // Types come from the first network, so a graph whose type occurs only in the second gets no
    // entry and does not affect the total.
    computeGraphTypeSet(first, types);
    for (const kvr::GraphType& type : types) {
        std::set<kvr::GraphID> ids1;
        std::set<kvr::GraphID> ids2;
        getGraphIds(first, type, ids1);
        getGraphIds(second, type, ids2);
        for (const kvr::GraphID& id : ids1) {
            Operator op;
            // A lone graph on each side is paired even when the ids differ; otherwise an equal id
            // is required. The result is filed under the id from the first network in both cases.
            if (ids1.size() == 1 && ids2.size() == 1)
                computeGraph(first, id, second, *ids2.begin(), op);
            else if (ids2.count(id) != 0)
                computeGraph(first, id, second, id, op);
            // The return value of computeGraph is not read. An operator that was left unfilled
            // shows up here, and skipping it keeps unpaired graphs out of the results.
            if (op.empty()) continue;
            storeResult(op, result.graphs[id]);
            total += op;
        }
    }
    storeResult(total, result.overall);
}

template <class Net>
template <class Operator>
bool Algorithm<Net>::computeGraph(const Net& first, const kvr::GraphID& id1, const Net& second,
                                  const kvr::GraphID& id2, Operator& op)
{
    // Both early returns leave `op` untouched, which is what the caller's empty() test builds on.
    const auto itA = first.getGraph(id1, false);
    const auto itB = second.getGraph(id2, false);
    if (itA == first.graphs.end() || itB == second.graphs.end()) return false;
    const Graph& a = *itA;
    const Graph& b = *itB;

    const auto rowsA = first.getNodeSet(a.id.type.source, false);
    const auto colsA = first.getNodeSet(a.id.type.target, false);
    const auto rowsB = second.getNodeSet(b.id.type.source, false);
    const auto colsB = second.getNodeSet(b.id.type.target, false);
    // Without its node sets a graph cannot be aligned by node id.
    if (rowsA == first.nodeSets.end() || colsA == first.nodeSets.end() || rowsB == second.nodeSets.end() ||
        colsB == second.nodeSets.end())
        return false;

    std::vector<int> keepRows, positionsRows, orderRows;
    std::vector<int> keepCols, positionsCols, orderCols;
    // The shared parts are compared cell by cell, so row i must be the same node in both, and
    // likewise each column. These lists carry that alignment: the first picks from `a`, the other
    // two steer the copy from `b`.
    kvr::netalgs::computeIntersection(*rowsA, *rowsB, keepRows, positionsRows, orderRows);
    kvr::netalgs::computeIntersection(*colsA, *colsB, keepCols, positionsCols, orderCols);

    // The common parts keep their graph's id, so that they stay unimodal
    // exactly when their graph is.
    Graph commonA;
    commonA.id = a.id;
    kvr::graphalgs::subgraph(a, keepRows, keepCols, commonA);
    // Sized by the kept nodes of `a`, which gives both parts equal dimensions; a mismatch would
    // make the distance functions throw.
    Graph commonB(b.id, static_cast<int>(keepRows.size()), static_cast<int>(keepCols.size()));
    kvr::graphalgs::copySubgraph(b, positionsRows, positionsCols, commonB, orderRows, orderCols);

    op.compute(a, commonA, b, commonB);
    return true;
}

template <class Net>
void Algorithm<Net>::getGraphIds(const Net& network, const kvr::GraphType& type, std::set<kvr::GraphID>& ids)
{
    for (const auto& graph : network.graphs) {
        // Matching by the ids of the two node sets lets a type taken from the first network find
        // its graphs in the second.
        if (graph.id.type.source.id == type.source.id && graph.id.type.target.id == type.target.id)
            ids.insert(graph.id);
    }
}

template <class Net>
void Algorithm<Net>::computeGraphTypeSet(const Net& network, std::set<kvr::GraphType>& types)
{
    for (const auto& graph : network.graphs) types.insert(graph.id.type);
}

using SparseFloatNetwork = CNetworkT<kvr::graphalgs::SF>;
template class Algorithm<SparseFloatNetwork>;
// Instantiating the class does not instantiate its member templates. compute and computeGraph are
// therefore listed once per operator, and a new operator needs both lines as well as a case in the
// switch.
template void Algorithm<SparseFloatNetwork>::compute<Algorithm<SparseFloatNetwork>::HammingDistanceOperator>(
    const SparseFloatNetwork&, const SparseFloatNetwork&, Result&);
template void Algorithm<SparseFloatNetwork>::compute<Algorithm<SparseFloatNetwork>::EuclideanDistanceOperator>(
    const SparseFloatNetwork&, const SparseFloatNetwork&, Result&);
template void Algorithm<SparseFloatNetwork>::compute<Algorithm<SparseFloatNetwork>::PearsonDistanceOperator>(
    const SparseFloatNetwork&, const SparseFloatNetwork&, Result&);
template bool Algorithm<SparseFloatNetwork>::computeGraph<Algorithm<SparseFloatNetwork>::HammingDistanceOperator>(
    const SparseFloatNetwork&, const kvr::GraphID&, const SparseFloatNetwork&, const kvr::GraphID&,
    Algorithm<SparseFloatNetwork>::HammingDistanceOperator&);
template bool
Algorithm<SparseFloatNetwork>::computeGraph<Algorithm<SparseFloatNetwork>::EuclideanDistanceOperator>(
    const SparseFloatNetwork&, const kvr::GraphID&, const SparseFloatNetwork&, const kvr::GraphID&,
    Algorithm<SparseFloatNetwork>::EuclideanDistanceOperator&);
template bool Algorithm<SparseFloatNetwork>::computeGraph<Algorithm<SparseFloatNetwork>::PearsonDistanceOperator>(
    const SparseFloatNetwork&, const kvr::GraphID&, const SparseFloatNetwork&, const kvr::GraphID&,
    Algorithm<SparseFloatNetwork>::PearsonDistanceOperator&);

}  // namespace distance
}  // namespace netalgs
}  // namespace kvr
