/*
 * Measures a network by the geographic distance its ties span. A locations matrix, X nodes by
 * location nodes, places each X node; a calculator gives the distance between two locations, and
 * SpatialDistanceCalculator combines these into one distance between two X nodes. Degree sums that
 * distance over a node's ties, closeness uses it as edge length, and betweenness uses it to weight
 * shortest-path dependencies. The eigenvector and relevance measures need no distances: they carry
 * tie structure over to the rows of a second matrix. The bool measures return false when matrix
 * shapes disagree or a helper fails, so callers must test the result before using the output.
 */
#include "kelvra/measures/spatial.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "kelvra/algorithms/breadth_first_search.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/eigenvector.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/measures/measure_utils.h"

namespace kvr {
namespace netmeasures {

namespace {

// The location node set a calculator describes; false when the calculator
// does not say (a given-distance calculator keeps its graph to itself, so
// its callers check the node sets before building it).
bool describedNodeset(const kvr::geospatial::DistanceCalculator& calculator, kvr::NodeSetID& out)
{
    // Plain overload for the calculator built from a node set; the template below is chosen for
    // given-distance calculators, so the constructor can call one name for both.
    out = calculator.nodesetId;
    return true;
}

template <class D>
bool describedNodeset(const kvr::geospatial::GivenDistanceCalculator<D>&, kvr::NodeSetID&)
{
    return false;
}

// L's rows and A's rows and columns must count the same X nodes.
template <class G>
bool sameNodes(const G& locations, const G& ties)
{
    return ties.rows() == ties.cols() && locations.rows() == ties.rows();
}

}  // namespace

// Rejects a calculator whose location node set differs from the column node set of the locations
// matrix, since get() passes column indices straight to the calculator. When describedNodeset
// returns false, the comparison is short-circuited and nothing is thrown.
template <class G, class C>
SpatialDistanceCalculator<G, C>::SpatialDistanceCalculator(const G& locations_, const C& calculator_,
                                                           ESpatialWeightType weightType_)
    : locations(locations_), weightType(weightType_), calculator(calculator_)
{
    kvr::NodeSetID described{kvr::NodeSetType()};
    if (describedNodeset(calculator, described) && !(described.id == locations.id.type.target.id))
        throw kvr_exception("calculateSpatialWeight: distance calculator is not for the given network.");
}

template <class G, class C>
SpatialDistanceCalculator<G, C>::~SpatialDistanceCalculator() = default;

// Combines the distances of every pairing of a location of i with a location of j. Returns false,
// leaving value untouched, when either node has no location or no pairing has a distance; this
// keeps "unknown" apart from a true distance of 0. For example, if i is at two locations that lie
// 2 and 6 from j's single location, Minimum gives 2, Maximum 6 and Average 4.
template <class G, class C>
bool SpatialDistanceCalculator<G, C>::get(int i, int j, double& value) const
{
    const auto& rowI = locations.edges.row(i);
    const auto& rowJ = locations.edges.row(j);
    if (rowI.empty()) return false;

    std::size_t count = 0;
    double sum = 0;
    double smallest = std::numeric_limits<double>::infinity();
    double largest = -std::numeric_limits<double>::infinity();
    for (std::size_t a = 0; a < rowI.size(); ++a) {
        for (std::size_t b = 0; b < rowJ.size(); ++b) {
            double d = 0;
            // Pairings without a distance are left out of count too, so they do not pull the
            // average down.
            if (!calculator.get(rowI.index(a), rowJ.index(b), d)) continue;
            ++count;
            sum += d;
            smallest = std::min(smallest, d);
            largest = std::max(largest, d);
        }
    }
    // Guards the division below and keeps the infinite starting values from reaching the caller.
    if (count == 0) return false;
    switch (weightType) {
        case Minimum:
            value = smallest;
            break;
        case Maximum:
            value = largest;
            break;
        default:
            value = sum / static_cast<double>(count);
            break;
    }
    return true;
}

// Copies the tie pattern of ties but replaces each tie's value with the distance between its ends.
// out must be a different graph from ties and locations, because it is resized before they are
// read.
template <class G, class C>
void createSpatiallyWeightedGraph(const G& ties, const G& locations, const C& calculator,
                                  ESpatialWeightType weightType, G& out)
{
    const SpatialDistanceCalculator<G, C> distances(locations, calculator, weightType);
    const int n = ties.rows();
    out.resize(n, n, 0.0);
    // The distances are edge lengths, never 0/1 flags.
    out.matrixProperties.symmetric = ties.matrixProperties.symmetric;
    out.matrixProperties.diagonal = ties.matrixProperties.diagonal;
    out.matrixProperties.binary = false;
    for (int i = 0; i < n; ++i) {
        const auto& row = ties.edges.row(i);
        auto& target = out.edges.row(i);
        for (std::size_t k = 0; k < row.size(); ++k) {
            double d = 0;
            // A tie whose ends have no known distance gets no edge in out, whereas a distance of 0
            // is still stored as an edge.
            if (distances.get(i, row.index(k), d)) target.append(row.index(k), static_cast<float>(d));
        }
    }
}

// Only the presence of a tie counts here, not its value. A tie with no known distance adds
// nothing, and a node without locations ends with a sum of 0 before normalisation.
template <class G, class C>
bool spatialDegreeCentrality(const G& locations, const G& ties, const C& calculator, std::vector<float>& out)
{
    if (!sameNodes(locations, ties)) return false;
    const SpatialDistanceCalculator<G, C> distances(locations, calculator, Average);
    out.assign(static_cast<std::size_t>(locations.rows()), 0.0f);
    for (int i = 0; i < ties.rows(); ++i) {
        const auto& row = ties.edges.row(i);
        double sum = 0;
        for (std::size_t k = 0; k < row.size(); ++k) {
            double d = 0;
            if (distances.get(i, row.index(k), d)) sum += d;
        }
        out[static_cast<std::size_t>(i)] = static_cast<float>(sum);
    }
    kvr::graphmeasures::utils::oneNormalize(out);
    return true;
}

// A CNodeSet argument also fits the general template above, but this overload is more specialised
// and wins. The inner call passes a DistanceCalculator, so it goes to the general one and does not
// recurse.
template <class G>
bool spatialDegreeCentrality(const G& locations, const G& ties, const CNodeSet& locationNodes,
                             std::vector<float>& out)
{
    const kvr::geospatial::DistanceCalculator calculator(locationNodes);
    return spatialDegreeCentrality(locations, ties, calculator, out);
}

template <class G, class C>
bool spatialCloseness(const G& locations, const G& ties, const C& calculator, std::vector<float>& out)
{
    if (!sameNodes(locations, ties)) return false;
    G weighted;
    createSpatiallyWeightedGraph(ties, locations, calculator, Average, weighted);
    // Required by the call but not handed back to the caller.
    float maximum = 0;
    return kvr::parallel::graphmeasures::closenessCentrality(weighted, 1, out, maximum);
}

template <class G>
bool spatialCloseness(const G& locations, const G& ties, const CNodeSet& locationNodes, std::vector<float>& out)
{
    const kvr::geospatial::DistanceCalculator calculator(locationNodes);
    return spatialCloseness(locations, ties, calculator, out);
}

// Accumulates dependencies backwards from each source s, as in Brandes' algorithm, but every
// target w contributes its distance from s instead of 1. On a path s, a, w with distances 3 to a
// and 5 to w, w passes 0 + 5 to a, so a is credited 5; a then passes 5 + 3 to s, which as the
// source gets no credit.
template <class G, class C>
bool spatialBetweenness(const G& locations, const G& ties, const C& calculator, std::vector<float>& out)
{
    if (!sameNodes(locations, ties)) return false;
    // Points at either the input or the local symmetrised copy, which is declared at function
    // scope so that it outlives the search.
    const G* graph = &ties;
    G symmetric;
    if (!ties.matrixProperties.symmetric) {
        if (!kvr::graphalgs::symmetrize(ties, symmetric, kvr::graphalgs::SYMMETRIZE_MAXIMUM)) return false;
        graph = &symmetric;
    }
    kvr::graphalgs::BreadthFirstSearchT<G> search(*graph, 1e-8);
    // Must be set before compute(), since the backward pass reads the predecessor lists.
    search.trackPredecessors = true;
    const SpatialDistanceCalculator<G, C> distances(locations, calculator, Average);

    const int n = graph->rows();
    out.assign(static_cast<std::size_t>(n), 0.0f);
    std::vector<float> dependency(static_cast<std::size_t>(n), 0.0f);
    for (int s = 0; s < n; ++s) {
        if (!search.compute(s)) return false;
        // Clears what the previous source left behind, but just for the nodes this pass will
        // touch.
        for (int v : search.visitOrder) dependency[static_cast<std::size_t>(v)] = 0.0f;
        // Farthest nodes come first, so a node's dependency is complete before it is shared among
        // its predecessors.
        for (auto it = search.visitOrder.rbegin(); it != search.visitOrder.rend(); ++it) {
            const int w = *it;
            double d = 0;
            if (!distances.get(s, w, d)) continue;
            const float dw = dependency[static_cast<std::size_t>(w)];
            const double paths = search.pathCount[static_cast<std::size_t>(w)];
            for (int v : search.predecessors[w]) {
                // Share of the shortest paths to w that run through v: with 2 paths to w and 1 of
                // them through v, v receives half.
                const float ratio = static_cast<float>(search.pathCount[static_cast<std::size_t>(v)] / paths);
                float& dv = dependency[static_cast<std::size_t>(v)];
                dv = static_cast<float>(static_cast<double>(dv) + (static_cast<double>(dw) + d) * ratio);
            }
            if (w != s) out[static_cast<std::size_t>(w)] += dw;
        }
    }
    kvr::graphmeasures::utils::oneNormalize(out);
    return true;
}

template <class G>
bool spatialBetweenness(const G& locations, const G& ties, const CNodeSet& locationNodes,
                        std::vector<float>& out)
{
    const kvr::geospatial::DistanceCalculator calculator(locationNodes);
    return spatialBetweenness(locations, ties, calculator, out);
}

// Gives each row of m the sum of its entries times the eigenvector centrality of the column nodes,
// then normalises. Columns of m must therefore match the nodes of ties; an m with no rows or no
// columns yields false.
template <class G>
bool spatialEigenvectorCentrality(const G& m, const G& ties, std::vector<float>& out)
{
    std::vector<float> centrality;
    float scale = 0;
    if (!kvr::graphmeasures::eigenvectorCentrality(ties, centrality, scale)) return false;
    if (m.rows() == 0 || m.cols() == 0 || static_cast<std::size_t>(m.cols()) != centrality.size()) return false;
    out.assign(static_cast<std::size_t>(m.rows()), 0.0f);
    for (int r = 0; r < m.rows(); ++r) {
        const auto& row = m.edges.row(r);
        double sum = 0;
        for (std::size_t k = 0; k < row.size(); ++k)
            sum += static_cast<double>(row.value(k)) * centrality[static_cast<std::size_t>(row.index(k))];
        out[static_cast<std::size_t>(r)] = static_cast<float>(sum);
    }
    kvr::graphmeasures::utils::oneNormalize(out);
    return true;
}

// Scores a location by the number of tied pairs among the X nodes placed there, before
// normalisation. The matrix is oriented the other way from the distance measures: locations are
// rows and X nodes are columns.
template <class G>
bool locationRelevance(const G& locationsByX, const G& ties, std::vector<float>& out)
{
    if (ties.rows() != ties.cols() || locationsByX.cols() != ties.rows()) return false;
    const G* graph = &ties;
    G symmetric;
    // The count below looks at a pair just from its lower-numbered end, so a one-way tie from the
    // higher to the lower node would be missed without symmetrising.
    if (!ties.matrixProperties.symmetric) {
        if (!kvr::graphalgs::symmetrize(ties, symmetric, kvr::graphalgs::SYMMETRIZE_MAXIMUM)) return false;
        graph = &symmetric;
    }
    const int locations = locationsByX.rows();
    out.assign(static_cast<std::size_t>(locations), 0.0f);
    // The X nodes at the current location, marked by location number + 1.
    std::vector<int> here(static_cast<std::size_t>(ties.rows()), 0);
    // Marks need no clearing between locations: each uses its own number, and the initial 0
    // matches none because marks start at 1.
    for (int l = 0; l < locations; ++l) {
        const auto& located = locationsByX.edges.row(l);
        for (std::size_t k = 0; k < located.size(); ++k) here[static_cast<std::size_t>(located.index(k))] = l + 1;
        std::size_t pairs = 0;
        for (std::size_t k = 0; k < located.size(); ++k) {
            const int a = located.index(k);
            const auto& neighbours = graph->edges.row(a);
            for (std::size_t e = 0; e < neighbours.size(); ++e) {
                const int b = neighbours.index(e);
                // Counts each pair once and leaves out self-ties. With nodes 0, 2 and 5 here and
                // ties 0-2 and 2-5, the result is 2.
                if (a < b && here[static_cast<std::size_t>(b)] == l + 1) ++pairs;
            }
        }
        out[static_cast<std::size_t>(l)] = static_cast<float>(pairs);
    }
    kvr::graphmeasures::utils::supNormalize(out);
    return true;
}

// ---- instances -------------------------------------------------------------------------

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Geo = kvr::geospatial::DistanceCalculator;
using Given = kvr::geospatial::GivenDistanceCalculator<CDenseGraphT<float, float> >;
using Floats = std::vector<float>;

// The template bodies live in this source file, so other sources can link just to the combinations
// instantiated here; a new graph or calculator type needs its own lines.
template class SpatialDistanceCalculator<SF, Geo>;
template class SpatialDistanceCalculator<SF, Given>;
template void createSpatiallyWeightedGraph(const SF&, const SF&, const Geo&, ESpatialWeightType, SF&);
template void createSpatiallyWeightedGraph(const SF&, const SF&, const Given&, ESpatialWeightType, SF&);
template bool spatialDegreeCentrality(const SF&, const SF&, const CNodeSet&, Floats&);
template bool spatialDegreeCentrality(const SF&, const SF&, const Geo&, Floats&);
template bool spatialDegreeCentrality(const SF&, const SF&, const Given&, Floats&);
template bool spatialCloseness(const SF&, const SF&, const CNodeSet&, Floats&);
template bool spatialCloseness(const SF&, const SF&, const Geo&, Floats&);
template bool spatialCloseness(const SF&, const SF&, const Given&, Floats&);
template bool spatialBetweenness(const SF&, const SF&, const CNodeSet&, Floats&);
template bool spatialBetweenness(const SF&, const SF&, const Geo&, Floats&);
template bool spatialBetweenness(const SF&, const SF&, const Given&, Floats&);
template bool spatialEigenvectorCentrality(const SF&, const SF&, Floats&);
template bool locationRelevance(const SF&, const SF&, Floats&);

}  // namespace netmeasures
}  // namespace kvr
