/*
 * Computes neighbourhood, path and cohesion measures and hands results back through reference
 * parameters, with the bool telling whether the input could be handled. Average neighbour degree
 * and edge betweenness walk the graph itself, the latter through one breadth-first search per
 * node. Distance-weighted reach instead reads distances computed beforehand, and fragmentation
 * needs only component sizes, so its graph form finds the weak components and passes them on. The
 * template bodies live here, which makes the explicit instances at the end the ones other files
 * can link to.
 */
#include "kelvra/measures/neighbour_measures.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/breadth_first_search.h"
#include "kelvra/algorithms/components.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphmeasures {

namespace {

bool isIn(EDegreeType t)
{
    return t == DEGREE_IN || t == DEGREE_COLUMN;
}

}  // namespace

template <class G>
bool averageNeighborDegree(const G& graph, EDegreeType sourceType, EDegreeType targetType,
                           std::vector<float>& values, std::map<unsigned, float>& byDegree)
{
    const int n = graph.rows();
    if (n != graph.cols()) return false;
    const bool undirected = graph.matrixProperties.symmetric;
    // Only a directed graph is checked: in an undirected one the row holds all neighbours and the
    // source type is not consulted again.
    if (!undirected && !isIn(sourceType) && !isOut(sourceType) && sourceType != DEGREE_TOTAL) return false;
    values.assign(static_cast<std::size_t>(n), 0.0f);
    byDegree.clear();

    std::vector<double> out;
    std::vector<double> in;
    matrix::rowcolsum(graph, false, out, in);

    // Stays empty unless another orientation is needed. The pointer below may refer to it, so it
    // must live until the averaging loop ends.
    G copy;
    const G* neighbours = &graph;
    if (!undirected) {
        if (isIn(sourceType)) {
            kvr::graphalgs::transpose(graph, copy);
            neighbours = &copy;
        } else if (sourceType == DEGREE_TOTAL) {
            kvr::graphalgs::symmetrize(graph, copy, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
            neighbours = &copy;
        }
    }

    std::vector<unsigned> degrees(static_cast<std::size_t>(n), 0u);
    for (std::size_t x = 0; x < degrees.size(); ++x) {
        double d = 0;
        if (undirected)
            d = out[x];
        else if (targetType == DEGREE_TOTAL || targetType == DEGREE_UNDIRECTED)
            d = out[x] + in[x];
        else if (isIn(sourceType))
            d = in[x];
        else if (isOut(sourceType))
            d = out[x];
        // Degree sums of weights are cut to whole numbers, 2.7 to 2, so that they can serve as
        // group keys in byDegree.
        degrees[x] = static_cast<unsigned>(d);
    }

    for (int i = 0; i < n; ++i) {
        double weighted = 0;
        double weights = 0;
        for (auto e = neighbours->edgesBegin(i), end = neighbours->edgesEnd(i); e != end; ++e) {
            const double w = static_cast<double>(e.value());
            weighted += degrees[static_cast<std::size_t>(e.alter())] * w;
            weights += w;
        }
        // Mean of the neighbours' degrees weighted by edge value: degrees 2 and 4 over edges of 1
        // and 3 give (2 + 12) / 4 = 3.5. A node without positive total weight gets 0 and still
        // counts in its degree group.
        values[static_cast<std::size_t>(i)] = weights > 0 ? static_cast<float>(weighted / weights) : 0.0f;
    }

    std::map<unsigned, std::pair<double, std::size_t> > groups;
    for (std::size_t i = 0; i < degrees.size(); ++i) {
        auto& group = groups[degrees[i]];
        group.first += values[i];
        group.second += 1;
    }
    for (const auto& [degree, group] : groups)
        byDegree[degree] = group.second > 0 ? static_cast<float>(group.first / group.second) : 0.0f;
    return true;
}

template <class G>
bool averageNeighborDegree(const G& graph, EDegreeType sourceType, EDegreeType targetType,
                           std::vector<float>& values)
{
    std::map<unsigned, float> byDegree;
    return averageNeighborDegree(graph, sourceType, targetType, values, byDegree);
}

template <class G>
bool edgeBetweennessCentrality(const G& graph, G& edgeValues)
{
    const int n = graph.rows();
    if (n < 3 || !graph.unimodal()) return false;
    edgeValues.resize(n, n, 0);
    kvr::graphalgs::BreadthFirstSearchT<G> search(graph, 1e-8);
    search.weighted = !graph.matrixProperties.binary;
    search.trackPredecessors = true;
    // Shared by all sources. Each pass resets just the nodes its search visited, which are the
    // ones it reads.
    std::vector<double> delta(static_cast<std::size_t>(n), 0.0);
    for (int s = 0; s < n; ++s) {
        if (!search.compute(s)) return false;
        const std::vector<int>& order = search.visitOrder;
        for (const int w : order) delta[static_cast<std::size_t>(w)] = 0;
        // Farthest nodes come first, so delta of w is complete before it is passed on to the
        // predecessors of w.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const int w = *it;
            const double sigmaW = search.pathCount[static_cast<std::size_t>(w)];
            const double deltaW = delta[static_cast<std::size_t>(w)];
            for (const int v : search.predecessors[w]) {
                // Splits the dependency of w over its predecessors by their share of shortest
                // paths. On a path a, b, c searched from a, edge b-c gets 1, then b has delta 1
                // and edge a-b gets 2.
                const double c = (deltaW + 1) * search.pathCount[static_cast<std::size_t>(v)] / sigmaW;
                delta[static_cast<std::size_t>(v)] += c;
                edgeValues.atWithInsertion(v, w) += static_cast<float>(c);
            }
        }
    }
    return true;
}

template <class G>
bool distanceWeightedReach(const CGeodesicsT<G>& geodesics, const std::vector<int>& members, float& value)
{
    std::size_t outsiders = 0;
    double sum = 0;
    const int n = geodesics.rows();
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i] != 0) continue;
        ++outsiders;
        // A node beyond the distance matrix still counts as an outsider, but adds nothing to the
        // sum.
        if (static_cast<int>(i) >= n) continue;
        double nearest = std::numeric_limits<double>::infinity();
        for (auto e = geodesics.edgesBegin(static_cast<int>(i)), end = geodesics.edgesEnd(static_cast<int>(i));
             e != end; ++e) {
            const std::size_t j = static_cast<std::size_t>(e.alter());
            if (j < members.size() && members[j] != 0 && e.value() < nearest) nearest = e.value();
        }
        // Distances are cut to whole steps, so 2.9 counts as 2, and anything below 1 or
        // unreachable adds nothing. Outsiders at 1, 2 and infinity give (1 + 0.5 + 0) / 3 = 0.5.
        const double d = std::trunc(nearest);
        if (std::isfinite(d) && d > 0) sum += 1.0 / d;
    }
    value = outsiders == 0 ? 1.0f : static_cast<float>(sum / static_cast<double>(outsiders));
    return true;
}

template <class T>
bool fragmentation(int n, const std::vector<T>& componentSizes, float& value)
{
    if (n <= 1) {
        value = 0;
        return true;
    }
    double within = 0;
    // Counts ordered pairs inside one component. Sizes 3 and 2 with n = 5 give 6 + 2 = 8 of 20
    // pairs, hence a value of 0.6.
    for (const T s : componentSizes) within += static_cast<double>(s) * (static_cast<double>(s) - 1);
    const double all = static_cast<double>(n) * (static_cast<double>(n) - 1);
    value = static_cast<float>(1.0 - within / all);
    return true;
}

template <class G>
bool fragmentation(const G& graph, float& value)
{
    std::vector<int> nodeToComponent;
    std::vector<int> sizes;
    if (!kvr::graphalgs::weakComponents(graph, nodeToComponent, sizes)) return false;
    return fragmentation(graph.rows(), sizes, value);
}

template <class G>
bool echoChamberness(const G& graph, float& value)
{
    std::int64_t asymmetric = 0;
    std::int64_t mutual = 0;
    std::int64_t edges = 0;
    double ratio = 0;
    if (!reciprocity(graph, asymmetric, mutual, edges, ratio)) return false;
    double count = 0;
    double maximum = 0;
    const double d = density(graph, count, maximum);
    const double third = 0.3333333333333333;
    // Product of the two cube roots: density 0.125 with ratio 1 gives 0.5, and a zero in either
    // gives 0.
    value = static_cast<float>(std::pow(d, third) * std::pow(ratio, third));
    return true;
}

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

template bool averageNeighborDegree<SF>(const SF&, EDegreeType, EDegreeType, std::vector<float>&);
template bool averageNeighborDegree<SF>(const SF&, EDegreeType, EDegreeType, std::vector<float>&,
                                        std::map<unsigned, float>&);
template bool edgeBetweennessCentrality<SF>(const SF&, SF&);
template bool distanceWeightedReach<SF>(const CGeodesicsT<SF>&, const std::vector<int>&, float&);
template bool fragmentation<int>(int, const std::vector<int>&, float&);
template bool fragmentation<float>(int, const std::vector<float>&, float&);
template bool fragmentation<SF>(const SF&, float&);
template bool echoChamberness<SF>(const SF&, float&);

}  // namespace graphmeasures
}  // namespace kvr
