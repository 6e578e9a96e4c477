// The facade's plain single-graph methods: each resolves its graph and
// forwards to one graph measure.

#include <cstddef>

#include "kelvra/algorithms/components.h"
#include "kelvra/measures/clustering_coefficient.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/ego_betweenness.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/measures/net_measures.h"

namespace gm = kvr::graphmeasures;
namespace pgm = kvr::parallel::graphmeasures;

// Answers questions about one graph or node set, from distances and components to degrees,
// clustering and plain counts. Methods whose measure reports success return that bool, while those
// whose measure yields a number store it as float and return true once the lookup has worked. Some
// also leave a refusal text in lastError, which is shared across calls. The two parallel measures
// take their thread limit from maxThreads.
template <class N>
bool CNetMeasuresT<N>::distanceGraph(const kvr::GraphID& id, Graph& out) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    CGeodesicsT<Graph> geodesics;
    if (!geodesics.compute(*it)) {
        // The text is copied out because geodesics is a local object and is gone after the return.
        // At this point out has not been changed.
        lastError = geodesics.refusal;
        return false;
    }
    // The computed distances, viewed as a sparse matrix, become the edges of out, and the method
    // succeeds only if setEdges accepts them.
    return out.setEdges(static_cast<const SparseMatrixT<float>&>(geodesics));
}

template <class N>
bool CNetMeasuresT<N>::weakComponents(const kvr::GraphID& id, std::vector<float>& nodeToComponent,
                                      std::vector<float>& componentSizes) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return kvr::graphalgs::weakComponents(*it, nodeToComponent, componentSizes);
}

template <class N>
bool CNetMeasuresT<N>::strongComponents(const kvr::GraphID& id, std::vector<float>& nodeToComponent,
                                        std::vector<float>& componentSizes) const
{
    GraphsConstIterator it;
    // Cleared ahead of the lookup, so no earlier refusal remains when the graph is missing.
    lastError.clear();
    if (!getGraph(network, id, it)) return false;
    return kvr::graphalgs::strongComponents(*it, nodeToComponent, componentSizes, &lastError);
}

template <class N>
bool CNetMeasuresT<N>::diagonal(const kvr::GraphID& id, std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::diagonal(*it, values);
}

template <class N>
bool CNetMeasuresT<N>::egoBetweennessCentrality(const kvr::GraphID& id, EDegreeType type,
                                                std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    // Emptied just before the measure runs, so that a text found after it belongs to this run.
    lastError.clear();
    return pgm::egoBetweennessCentrality(*it, maxThreads(), type, values, &lastError);
}

template <class N>
bool CNetMeasuresT<N>::giniMeansDifference(const kvr::GraphID& id, EDegreeType type,
                                           std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::giniMeansDifference(*it, type, values);
}

template <class N>
bool CNetMeasuresT<N>::reciprocity(const kvr::GraphID& id, std::int64_t& asymmetric, std::int64_t& mutual,
                                   std::int64_t& edges, float& ratio) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::reciprocity(*it, asymmetric, mutual, edges, ratio);
}

// Takes centralities as input and does not compute them. They and type reach the measure as given,
// so the caller has to keep the two matched.
template <class N>
bool CNetMeasuresT<N>::degreeCentralization(const kvr::GraphID& id, EDegreeType type,
                                            const std::vector<float>& centralities, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::degreeCentralization(*it, type, centralities, value);
}

template <class N>
bool CNetMeasuresT<N>::degree(const kvr::GraphID& id, EDegreeType type, std::vector<float>& values) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    // The fixed true stands where degreeCentrality passes its weighted flag, and callers of this
    // method cannot change it.
    return gm::degree(*it, true, type, values);
}

// Works on one graph and passes type on unchanged, whereas the node-set overload may swap it for a
// row or column degree and sums over graphs.
template <class N>
bool CNetMeasuresT<N>::degreeCentrality(const kvr::GraphID& id, bool weighted, EDegreeType type,
                                        std::vector<float>& values, float& scale) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    return gm::degreeCentrality(*it, weighted, type, values, scale);
}

template <class N>
bool CNetMeasuresT<N>::density(const kvr::GraphID& id, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    double edges = 0, maximum = 0;
    // The call needs edges and maximum as arguments, but they are dropped here and only the
    // density goes out.
    value = static_cast<float>(gm::density(*it, edges, maximum));
    return true;
}

template <class N>
bool CNetMeasuresT<N>::edgeCount(const kvr::GraphID& id, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    std::int64_t edges = 0, selfLoops = 0;
    // A float holds whole numbers exactly only up to 16777216, so a count of 16777217 comes out as
    // 16777216.
    value = static_cast<float>(gm::edgeCount(*it, edges, selfLoops));
    return true;
}

template <class N>
bool CNetMeasuresT<N>::edgeSum(const kvr::GraphID& id, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    double offDiagonal = 0, diagonalSum = 0;
    // The two partial sums are not passed on; the caller gets just the returned sum.
    value = static_cast<float>(gm::edgeSum(*it, true, offDiagonal, diagonalSum));
    return true;
}

template <class N>
bool CNetMeasuresT<N>::clusteringCoefficientMeasures(const kvr::GraphID& id,
                                                     pgm::ClusteringCoefficientResult<float>& result) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    // The degree type is fixed to total, so callers cannot ask for in or out coefficients.
    const pgm::ClusteringCoefficientInput<Graph> input(*it, gm::DEGREE_TOTAL);
    lastError.clear();
    return pgm::clusteringCoefficientMeasures(input, maxThreads(), result, &lastError);
}

template <class N>
bool CNetMeasuresT<N>::clusteringCoefficient(const kvr::GraphID& id, std::vector<float>& values,
                                             float& average) const
{
    pgm::ClusteringCoefficientResult<float> result;
    // Going through clusteringCoefficientMeasures shares its lookup, thread limit and lastError
    // handling. On failure values and average keep what the caller had in them.
    if (!clusteringCoefficientMeasures(id, result)) return false;
    values = result.coefficients;
    average = result.average;
    return true;
}

template <class N>
bool CNetMeasuresT<N>::nodesetSize(const kvr::NodeSetID& id, float& size) const
{
    NodeSetsConstIterator it;
    if (!getNodeset(id, it)) return false;
    // Counts the entries of nodeIds, so an empty node set gives 0 and still returns true.
    size = static_cast<float>(it->nodeIds.size());
    return true;
}

template <class N>
bool CNetMeasuresT<N>::nodeCount(const kvr::GraphID& id, EDegreeType type, float& count) const
{
    // Set before the lookup so that a missing graph or an unhandled type leaves -1, which cannot
    // be mistaken for a real count.
    count = -1;
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    switch (type) {
        case gm::DEGREE_IN:
        case gm::DEGREE_COLUMN:
            // In and column types count columns, the rest count rows: a graph of 3 rows and 5
            // columns gives 5 for DEGREE_IN and 3 for DEGREE_OUT or DEGREE_TOTAL.
            count = static_cast<float>(it->cols());
            break;
        case gm::DEGREE_OUT:
        case gm::DEGREE_ROW:
        case gm::DEGREE_TOTAL:
        case gm::DEGREE_UNDIRECTED:
            count = static_cast<float>(it->rows());
            break;
        default:
            return false;
    }
    // Zero is a valid count, so a graph without rows or columns still succeeds.
    return count >= 0;
}

template <class N>
bool CNetMeasuresT<N>::load(const kvr::GraphID& id, EDegreeType type, float& value) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    double count = 0;
    switch (type) {
        case gm::DEGREE_OUT:
        case gm::DEGREE_ROW:
            // The opposite dimension to nodeCount: the row side is multiplied by the number of
            // columns. With 3 rows, 5 columns and a weighted density of 0.4, DEGREE_OUT gives 5 *
            // 0.4 = 2.
            count = it->cols();
            break;
        case gm::DEGREE_IN:
        case gm::DEGREE_COLUMN:
            count = it->rows();
            break;
        default:
            // Total and undirected types end here too, since they name no single side; value is
            // left as it was.
            return false;
    }
    double total = 0, maximum = 0;
    value = static_cast<float>(count * gm::weightedDensity(*it, total, maximum));
    return true;
}

template <class N>
bool CNetMeasuresT<N>::isolateCount(const kvr::GraphID& id, std::vector<float>& values, float& total) const
{
    GraphsConstIterator it;
    if (!getGraph(network, id, it)) return false;
    // Graphs that are not unimodal are turned away before values is touched.
    if (!it->unimodal()) return false;
    gm::edgeCount(*it, gm::DEGREE_TOTAL, values);
    std::size_t isolates = 0;
    for (float& v : values) {
        // The edge counts are overwritten in place by flags, 1 for a node without edges and 0
        // otherwise. Counts of 2, 0, 1 become 0, 1, 0, and total is 1.
        v = v == 0 ? 1.0f : 0.0f;
        if (v != 0) ++isolates;
    }
    total = static_cast<float>(isolates);
    return true;
}

// ---- instances -------------------------------------------------------------------------

using NetMeasures = CNetMeasuresT<CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > > >;
using Id = kvr::GraphID;
using Floats = std::vector<float>;
using DegreeType = kvr::graphmeasures::EDegreeType;

// Callers in other source files link against these instances, so a method defined above but
// missing from this list would give them an unresolved symbol.
template bool NetMeasures::distanceGraph(const Id&, Graph&) const;
template bool NetMeasures::weakComponents(const Id&, Floats&, Floats&) const;
template bool NetMeasures::strongComponents(const Id&, Floats&, Floats&) const;
template bool NetMeasures::diagonal(const Id&, Floats&) const;
template bool NetMeasures::egoBetweennessCentrality(const Id&, DegreeType, Floats&) const;
template bool NetMeasures::giniMeansDifference(const Id&, DegreeType, Floats&) const;
template bool NetMeasures::reciprocity(const Id&, std::int64_t&, std::int64_t&, std::int64_t&, float&) const;
template bool NetMeasures::degreeCentralization(const Id&, DegreeType, const Floats&, float&) const;
template bool NetMeasures::degree(const Id&, DegreeType, Floats&) const;
// This is the GraphID overload; the NodeSetID one is instantiated beside its own definition.
template bool NetMeasures::degreeCentrality(const Id&, bool, DegreeType, Floats&, float&) const;
template bool NetMeasures::density(const Id&, float&) const;
template bool NetMeasures::edgeCount(const Id&, float&) const;
template bool NetMeasures::edgeSum(const Id&, float&) const;
template bool NetMeasures::clusteringCoefficientMeasures(const Id&,
                                                         pgm::ClusteringCoefficientResult<float>&) const;
template bool NetMeasures::clusteringCoefficient(const Id&, Floats&, float&) const;
template bool NetMeasures::nodesetSize(const kvr::NodeSetID&, float&) const;
template bool NetMeasures::nodeCount(const Id&, DegreeType, float&) const;
template bool NetMeasures::load(const Id&, DegreeType, float&) const;
template bool NetMeasures::isolateCount(const Id&, Floats&, float&) const;
