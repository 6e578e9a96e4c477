/*
 * Assesses how nodes relate in space through their links to locations. For a network, init copies
 * it, builds a matrix of distances between locations, and adds derived graphs for shared locations
 * and closest distances; appendText then prints pictures, rankings, spatial measures and a map
 * from that state. The distances, location groups, derived network and network id are members that
 * init refills, so the page of a network must be written before init runs for the next one. In the
 * distance matrix 0 stands for an unknown distance, which the graph computations and the location
 * groups have to respect.
 */
#include "velk/reports/geography/velkreports_geospatial_assessment.h"

#include <tinyxml.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/algorithms/network_distance.h"
#include "kelvra/algorithms/rank_edge.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/spatial.h"
#include "kelvra/model/sparse_matrix_eigen.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/node_removal.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "kelvra/statistics/spatial_autocorrelation.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/unique_file_names.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;
using velk::utils::endl;

namespace {

using GeoGraph = CReportGeospatialAssessment::Graph;
using GeoDistances = CReportGeospatialAssessment::DistanceGraph;
using GeoGivenDistances = kvr::geospatial::GivenDistanceCalculator<GeoDistances>;

const char* const kGeoMultiplyFailure = "Could not multiply the networks.";

// The node set's type alone decides, whatever its id, so several location sets can exist side by
// side.
bool geoIsLocation(const kvr::NodeSetID& nodeset) { return nodeset.type == kvr::Location; }

// The products of the co-location graphs, on Eigen's sparse matrices.
enum class GeoProduct { Plain, TransposeFirst, TransposeSecond };

// Multiplies by converting to Eigen and back. Just the matrix part of c is written, so its id and
// properties stay as the caller left them. A failed product throws instead of leaving a partial
// result in use.
void geoMultiply(GeoProduct kind, const GeoGraph& a, const GeoGraph& b, GeoGraph& c)
{
    matrix::EigenSparse<float> ea;
    matrix::EigenSparse<float> eb;
    matrix::EigenSparse<float> ec;
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(a), ea);
    sparse_matrix::toEigen(static_cast<const SparseMatrixT<float>&>(b), eb);
    bool done = false;
    switch (kind) {
        case GeoProduct::Plain: done = matrix::eigen_multiply(1.0f, ea, eb, ec); break;
        case GeoProduct::TransposeFirst: done = matrix::eigen_multiply_transpose1(ea, eb, ec); break;
        case GeoProduct::TransposeSecond: done = matrix::eigen_multiply_transpose2(ea, eb, ec); break;
    }
    if (!done) throw kvr_exception(kGeoMultiplyFailure);
    sparse_matrix::fromEigen(ec, static_cast<SparseMatrixT<float>&>(c));
}

// The location graph as a non-location x location matrix: a copy when its
// `side` node set (source or target) is `nodeset`, else its transpose.
GeoGraph geoOriented(const GeoGraph& graph, const kvr::NodeSetID& nodeset, bool sourceSide)
{
    const kvr::NodeSetID& side = sourceSide ? graph.id.type.source : graph.id.type.target;
    // Ids alone are compared here. A location x person graph asked for by the person set as source
    // does not match and comes back transposed, as person x location.
    if (side.id == nodeset.id) return graph;
    GeoGraph transposed;
    kvr::graphalgs::transpose(graph, transposed);
    return transposed;
}

// The ids of the locations whose coordinates lie outside latitude -90 ... 90
// or longitude -180 ... 180: the distance calculator counts them as
// locations without a coordinate.
std::vector<std::string> geoOutOfRange(const CNodeSet& locations)
{
    std::vector<std::string> names;
    for (int i = 0; i < static_cast<int>(locations.nodeIds.size()); ++i) {
        kvr::geospatial::Coordinate c;
        // A location without a coordinate fails the first test and is not listed; the list is for
        // coordinates that are present but impossible.
        if (kvr::geospatial::computeCoordinate(locations, i, c) && !kvr::geospatial::isInRange(c))
            names.push_back(locations.nodeIds[static_cast<std::size_t>(i)]);
    }
    return names;
}

}  // namespace

CReportGeospatialAssessment::CReportGeospatialAssessment(const CMeasureScript& measureScript_,
                                                         const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_)
{
}

CReportGeospatialAssessment::~CReportGeospatialAssessment() = default;

// ---------------------------------------------------------------- parameters

void CReportGeospatialAssessment::parseParameters()
{
    CReportRankedEntity::parseParameters();
    locationNodesetId = velk::xml::parseNodeSet(getParameter("locationNodeset", true));
    // Starts as a graph id without a name. computeLocationDistances tests for that and then
    // derives the distances from coordinates instead of looking for a graph.
    locationDistanceGraphId =
        kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase());
    if (const TiXmlElement* given = getParameter("locationDistanceGraph", false))
        locationDistanceGraphId = velk::xml::parseMatrix(given);
    // Cleared first so that parsing again does not add to the graphs of an earlier run.
    graphIds.clear();
    const TiXmlElement* graphs = getParameter("graphs", true);
    for (const TiXmlElement* graph = kvr::xml::FirstChildElement(graphs, "graph", true); graph != nullptr;
         graph = graph->NextSiblingElement("graph"))
        graphIds.insert(velk::xml::parseMatrix(graph));
    numberOfRankedEdges = 10;
    if (const TiXmlElement* ranked = getParameter("numberOfRankedEdges", false))
        numberOfRankedEdges = kvr::util::toInt(kvr::xml::Text(ranked));
    // 0 switches grouping off: the code that groups locations, names the network and prints the
    // note tests for a value above 0.
    groupDistance = 0;
    if (const TiXmlElement* group = getParameter("groupLocations", false))
        groupDistance = static_cast<float>(kvr::util::toDouble(kvr::xml::Attribute(group, "distance", false)));
    // The presence of the element is enough; its text is not read.
    returnLocationNetwork = getParameter("returnLocationNetwork", false) != nullptr;
}

// ---------------------------------------------------------------- roles

CReport::Network::NodeSetsConstIterator CReportGeospatialAssessment::getLocationNodeset(
    const Network& network, const kvr::GraphID& graph) const
{
    // The target is tried before the source, so a graph between two location sets yields its
    // target set. The result can be the end iterator when the network lacks the node set, while a
    // graph with no location side throws.
    if (geoIsLocation(graph.type.target)) return network.getNodeSet(graph.type.target, false);
    if (geoIsLocation(graph.type.source)) return network.getNodeSet(graph.type.source, false);
    kvr_exception error("No Location Nodesets");
    error += "The graph " + std::string(graph.id) + " of network " + network.id + " links " +
             graph.type.source.toString() + " to " + graph.type.target.toString() +
             "; the geospatial report needs graphs between a location node set and another node set.";
    throw error;
}

CReport::Network::NodeSetsConstIterator CReportGeospatialAssessment::getNonLocationNodeset(
    const Network& network, const kvr::GraphID& graph) const
{
    // Mirrors getLocationNodeset: target first, then source, with the end iterator for a missing
    // set. A graph whose two ends are locations throws.
    if (!geoIsLocation(graph.type.target)) return network.getNodeSet(graph.type.target, false);
    if (!geoIsLocation(graph.type.source)) return network.getNodeSet(graph.type.source, false);
    throw kvr_exception("No NonLocation Nodesets");
}

CReport::Network::NodeSetsIterator CReportGeospatialAssessment::getNonLocationNodeset(
    Network& network, const kvr::GraphID& graph) const
{
    // Same choice as the const overload, but the iterator allows the node set to be changed.
    // Callers with a mutable network use std::as_const to pick the other one.
    if (!geoIsLocation(graph.type.target)) return network.getNodeSet(graph.type.target, false);
    if (!geoIsLocation(graph.type.source)) return network.getNodeSet(graph.type.source, false);
    throw kvr_exception("No NonLocation Nodesets");
}

bool CReportGeospatialAssessment::getAAGraph(const Network& network, const kvr::GraphID& graph,
                                             Network::GraphsConstIterator& square) const
{
    // Looks for a graph that links the non-location node set to itself. The spatial measures need
    // such ties besides the locations, so callers skip their work when this returns false. The
    // iterator points into the given network and is set to the end on failure, so a stale one does
    // not survive.
    square = network.graphs.end();
    try {
        const auto nonLocation = getNonLocationNodeset(network, graph);
        if (nonLocation == network.nodeSets.end()) return false;
        square = network.getGraph(kvr::GraphID(nonLocation->id, nonLocation->id, kvr::string_lowercase()), false);
    } catch (const kvr_exception&) {
        // A graph without a non-location side counts as "no such graph" here rather than as an
        // error, so the exception is turned into false.
        square = network.graphs.end();
        return false;
    }
    return square != network.graphs.end();
}

bool CReportGeospatialAssessment::createNetCacheKeyInput(const Network& network, const kvr::GraphID& graph,
                                                         velk::Measure::Input& input) const
{
    // Builds the input part of the measure keys from the location graph and the ties graph.
    // computeNewSpatialMeasures stores under these keys and printGeospatialMeasures asks with
    // them, so both must go through this method. On false the input stays empty.
    input.clear();
    const auto location = velk::utils::getGraph(network, graph, true);
    Network::GraphsConstIterator square;
    if (!getAAGraph(network, location->id, square)) return false;
    // The ids found in the network are used, not the one passed in, so that a loosely given id
    // leads to the same key.
    input.graphs.insert(location->id);
    input.graphs.insert(square->id);
    return true;
}

// ---------------------------------------------------------------- identifiers

kvr::GraphID CReportGeospatialAssessment::getLocationDistanceGraphId() const
{
    // The location set is looked up in the derived network and must exist. The full id found there
    // makes up both ends of the graph, as the matrix is location x location.
    const auto locations = velk::utils::getNodeset(geospatialNetwork, locationNodesetId, true);
    return kvr::GraphID(locations->id, locations->id, "distance between locations");
}

kvr::GraphID CReportGeospatialAssessment::getLocationSharedGraphId() const
{
    const auto locations = velk::utils::getNodeset(geospatialNetwork, locationNodesetId, true);
    // The id does not depend on the selected graph, which lets compute add the counts of several
    // graphs into this one.
    return kvr::GraphID(locations->id, locations->id, "shared entity count");
}

kvr::GraphID CReportGeospatialAssessment::getJointLocationsGraphId(const kvr::NodeSetID& nodeset) const
{
    // The node set is part of the name, so joint graphs of different node sets stay apart. compute
    // creates the graph under this id and print finds it again by the same id.
    return kvr::GraphID(nodeset, nodeset, nodeset.toString() + " joint locations");
}

kvr::GraphID CReportGeospatialAssessment::getShortestDistanceGraphId(const kvr::NodeSetID& nodeset) const
{
    // Follows the same pattern as the joint locations id: computeShortestDistanceGraph writes
    // under it and print reads.
    return kvr::GraphID(nodeset, nodeset, nodeset.toString() + " distances");
}

// ---------------------------------------------------------------- computations

void CReportGeospatialAssessment::init(CNetCache& cache)
{
    CReport::init(cache);
    networkId = cache.net().id;
    // The derived graphs and the changed id go into this copy, so the input network in the cache
    // does not receive them.
    geospatialNetwork = cache.net();
    geospatialNetwork.id += " Geospatial";
    if (groupDistance > 0) geospatialNetwork.id += " (" + kvr::util::toString<float>(groupDistance) + " miles)";
    // Has to come before the loop, because both the spatial measures and the derived graphs read
    // the distances and the location groups.
    computeLocationDistances();
    // One part more than there are graphs, so the bar stays below 100 after the last one. With two
    // graphs the step is 33.3 and the steps shown are 33 and 66, as percent is cut to a whole
    // number in each round.
    const float step = 100.0f / static_cast<float>(graphIds.size() + 1);
    int percent = 0;
    for (const kvr::GraphID& id : graphIds) {
        // The id is resolved against the input network; compute then finds the same graph in the
        // derived copy.
        const kvr::GraphID graph = velk::utils::getGraph(cache.net(), id, true)->id;
        percent = static_cast<int>(static_cast<float>(percent) + step);
        progress("Computing...", percent);
        computeNewSpatialMeasures(cache, graph);
        compute(graph);
    }
    // Handed back once per network: the derived graphs are complete here and
    // the output does not change them.
    if (returnLocationNetwork) addOutputNetwork(geospatialNetwork);
}

void CReportGeospatialAssessment::computeLocationDistances()
{
    const auto locations = velk::utils::getNodeset(geospatialNetwork, locationNodesetId, true);
    const int n = static_cast<int>(locations->nodeIds.size());
    // Distances and groups start fresh for the network, since the members may still hold those of
    // the previous one. The grouping matrix has the same n x n shape so that it can be multiplied
    // with the location graphs.
    locationDistances = DistanceGraph();
    locationDistances.resize(n, n);
    locationGroups = Graph();
    locationGroups.resize(n, n, 0);
    coincidentLocations.clear();
    outOfRangeLocations.clear();
    // There are two sources of distances: a graph of the network named in the parameters, or the
    // coordinates of the locations. Coincident and out-of-range locations are found just for the
    // second.
    if (!locationDistanceGraphId.id.empty()) {
        const auto given = velk::utils::getGraph(geospatialNetwork, locationDistanceGraphId, false);
        if (given != geospatialNetwork.graphs.end()) {
            // A graph of another size would be read outside its rows.
            if (given->rows() != n || given->cols() != n)
                throw kvr_exception("The location distance graph " + given->id.toString() +
                                    " does not have one row and one column per node of the location nodeset " +
                                    locations->id.toString() + ".");
            hasLocationDistances = true;
            locationDistances.id = given->id;
            locationDistances.setEdges(static_cast<const SparseMatrixT<float>&>(*given));
        }
    } else {
        locationDistances.id = getLocationDistanceGraphId();
        hasLocationDistances = computeDistanceNetwork(*locations);
    }
    if (groupDistance > 0) {
        // Turns distances below the limit into links of 1. Grouping works pair by pair and does
        // not chain: with a limit of 5 and distances A-B 3, B-C 3 and A-C 6, B is grouped with A
        // and with C, but A and C are not grouped with each other.
        locationGroups.setEdges(static_cast<const DenseMatrixT<float>&>(locationDistances));
        kvr::graphalgs::dichotomize(locationGroups, kvr::graphalgs::LESS_THAN, groupDistance);
        // Places at the same coordinates lie closer than any grouping distance.
        for (const auto& pair : coincidentLocations) {
            // A 0 in the distance matrix can also mean unknown, so the matrix cannot identify
            // these pairs; computeDistanceNetwork recorded them. Both directions are set to keep
            // the grouping symmetric.
            locationGroups.setEdge(pair.first, pair.second, 1);
            locationGroups.setEdge(pair.second, pair.first, 1);
        }
    }
    for (int i = 0; i < n; ++i) {
        // Filled in after the grouping, so the placeholder 1 is not compared with the limit. It
        // keeps the diagonal from reading as an unknown distance, and a location belongs to its
        // own group. With grouping off, the group matrix is thereby the identity and leaves
        // products unchanged.
        locationDistances(i, i) = 1;
        locationGroups.setEdge(i, i, 1);
    }
}

bool CReportGeospatialAssessment::computeDistanceNetwork(const CNodeSet& locations)
{
    // Returns true when the distances between the locations are complete, which is what
    // hasLocationDistances stands for afterwards. A single location without a valid coordinate
    // makes the result false, and the report then goes without its distance parts.
    const int n = static_cast<int>(locations.nodeIds.size());
    locationDistances.resize(n, n);
    coincidentLocations.clear();
    const kvr::geospatial::DistanceCalculator calculator(locations);
    outOfRangeLocations = geoOutOfRange(locations);
    // With no location or just one there is no pair to measure, so nothing is missing.
    if (n <= 1) return true;
    // Each pair once (a distance is the same both ways), into column i below
    // the diagonal, whose cells lie one after another; then copied above it.
    // An unknown distance (a place without a coordinate) stops the
    // computation there.
    const std::size_t size = static_cast<std::size_t>(n);
    int firstUnknown = n;
    // Finds the first location without a usable coordinate, or leaves n when there is none.
    for (int i = 0; i < n && firstUnknown == n; ++i)
        if (!calculator.coordinates[static_cast<std::size_t>(i)].valid) firstUnknown = i;
    kvr::geospatial::DistanceRows rows(calculator);
    float* const cells = locationDistances.edges.data();
    std::vector<double> row(size);
    // Row i takes the places after it up to the first without a coordinate;
    // the row that meets it is the last.
    for (int i = 0; i + 1 < n && i < firstUnknown; ++i) {
        // Suppose five locations where index 3 has no coordinate. Row 0 then gets the distances to
        // 1 and 2, the break below ends the loop, and the method returns false. Because i stays
        // below firstUnknown, the count cannot become negative.
        const int last = firstUnknown;
        const std::size_t count = static_cast<std::size_t>(last - i - 1);
        rows.distances(i, i + 1, count, row.data());
        // Column i starts at i * size, computed in size_t so that a large matrix does not overflow
        // int. The cell written as column[j] is row j of column i.
        float* const column = cells + static_cast<std::size_t>(i) * size;
        for (std::size_t k = 0; k < count; ++k) {
            const int j = i + 1 + static_cast<int>(k);
            const float distance = static_cast<float>(row[k]);
            column[j] = distance;
            // A distance of 0 between two known coordinates means the same place. It is noted here
            // because 0 is read as unknown later on. The pairs are stored with the lower index
            // first.
            if (distance == 0) coincidentLocations.emplace_back(i, j);
        }
        if (last < n) break;
    }
    const bool known = firstUnknown == n;
    // Runs even when the loop stopped early, so the part that was computed is symmetric as well.
    kvr::geospatial::mirrorUpperTriangle(cells, size);
    return known;
}

void CReportGeospatialAssessment::compute(const kvr::GraphID& id)
{
    const auto graph = velk::utils::getGraph(geospatialNetwork, id, true);
    // The ids are copied out first, so nothing below has to go through the iterator after new
    // graphs have been added to the network.
    const kvr::GraphID graphId = graph->id;
    const kvr::NodeSetID nonLocation = getNonLocationNodeset(std::as_const(geospatialNetwork), graphId)->id;
    const kvr::NodeSetID location = getLocationNodeset(geospatialNetwork, graphId)->id;
    Graph g;
    // g is brought into the form non-location x location, whichever way the input graph points;
    // the products below rely on it.
    if (graphId.type.target.id == location.id)
        g = *graph;
    else if (graphId.type.source.id == location.id)
        kvr::graphalgs::transpose(*graph, g);

    Graph m;
    // m spreads a node's links over the grouped locations. If L1 and L2 are one group and a node
    // is linked to L1, its row in m has entries for both. With grouping off, m equals g.
    geoMultiply(GeoProduct::Plain, g, locationGroups, m);
    Graph shared;
    geoMultiply(GeoProduct::TransposeFirst, m, g, shared);
    Graph joint;
    // Counts common locations of two nodes. If node 1 is at L1 and L2 and node 2 at L2, all with
    // weight 1 and no grouping, the cell for nodes 1 and 2 is 1 and the diagonal cell of node 1 is
    // 2. If node 1 is at L1 alone, the pair gets 0, or 1 once L1 and L2 are grouped.
    geoMultiply(GeoProduct::TransposeSecond, m, g, joint);

    const auto sharedGraph = velk::utils::getOrCreateGraph(getLocationSharedGraphId(), geospatialNetwork);
    sharedGraph->matrixProperties.symmetric = true;
    // Summed, not replaced: the graph is shared by the selected graphs of the network, and its
    // values add up over them.
    kvr::graphalgs::unionGraph(shared, kvr::graphalgs::UNION_SUM, *sharedGraph);

    const auto jointGraph = velk::utils::getOrCreateGraph(getJointLocationsGraphId(nonLocation), geospatialNetwork);
    // The product g x groups x transposed g is symmetric whenever the grouping matrix is.
    jointGraph->matrixProperties.symmetric = true;
    jointGraph->setEdges(static_cast<const SparseMatrixT<float>&>(joint));

    // Takes m and not g, so nodes at different places of one group count as being at the same
    // location and get no distance link.
    computeShortestDistanceGraph(nonLocation, m);
}

void CReportGeospatialAssessment::computeShortestDistanceGraph(const kvr::NodeSetID& nonLocation, const Graph& m)
{
    // Without distances no graph is created, and print leaves out the matching section by the same
    // test.
    if (!hasLocationDistances) return;
    const auto distances = velk::utils::getOrCreateGraph(getShortestDistanceGraphId(nonLocation), geospatialNetwork);
    const int count = m.rows();
    // The graph may exist already from another selected graph with the same node set, so old links
    // are removed before the new ones are written.
    distances->clear();
    distances->resize(count, count, 0);
    distances->matrixProperties.symmetric = true;
    const int places = locationDistances.rows();
    // The closest the nodes a < b come, or 0 when they share a location
    // or either has none.
    const auto closest = [&](int a, int b) {
        const auto& rowA = m.edges.row(a);
        const auto& rowB = m.edges.row(b);
        // A non-zero product means the two rows have a location in common. Such a pair belongs in
        // the joint locations graph, not in this one.
        if (rowA.empty() || rowB.empty() || matrix::binary_dot_prod(m, a, m, b)) return 0.0f;
        float d = FLT_MAX;
        for (std::size_t i = 0; i < rowA.size(); ++i)
            for (std::size_t j = 0; j < rowB.size(); ++j) {
                const int l = rowA.index(i);
                const int k = rowB.index(j);
                // The minimum runs over the pairs of locations of the two nodes. If a is at L1 and
                // L2, b is at L3, and the distances are 12 and 7, the result is 7. Indices beyond
                // the distance matrix are passed over instead of read.
                if (l < places && k < places) d = std::min(d, locationDistances(l, k));
            }
        // An unknown distance (0) is the minimum and leaves the pair out.
        return d > 0 && d < FLT_MAX ? d : 0.0f;
    };
    // Each row is filled on its own, in column order (its links to lower
    // nodes are the pairs taken lower node first, as their rows have them):
    // writing each link's mirror at once would append to another row per
    // pair, a cache miss each on a graph of nearly every pair.
    std::vector<int> columns;
    // The two buffers are reused from row to row, and their final size tells how much room to
    // reserve before the links are set.
    std::vector<float> values;
    for (int a = 0; a < count; ++a) {
        // A node without a location has no distance to anything, so its row stays empty and the
        // inner loop is saved.
        if (m.edges.row(a).empty()) continue;
        columns.clear();
        values.clear();
        for (int b = 0; b < count; ++b) {
            if (b == a) continue;
            // Each pair is worked out twice, once per row, with the lower node first both times.
            // The two directions therefore get the same value, and the graph is symmetric as
            // declared above.
            const float d = b < a ? closest(b, a) : closest(a, b);
            if (d == 0) continue;
            columns.push_back(b);
            values.push_back(d);
        }
        distances->reserveEdges(a, columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) distances->setEdge(a, columns[i], values[i]);
    }
}

void CReportGeospatialAssessment::checkDistanceNodeset(const Graph& nonLocationByLocation) const
{
    // Expects the graph in the form non-location x location, since its target must be the location
    // set the distances were built for. Callers pass the result of geoOriented. Distances of
    // another set would have indices that mean other places.
    if (!(locationDistances.id.type.source.id == nonLocationByLocation.id.type.target.id))
        throw kvr_exception("calculateSpatialWeight: distance calculator is not for the given network.");
}

void CReportGeospatialAssessment::computeNewSpatialMeasures(CNetCache& cache, const kvr::GraphID& id)
{
    // Puts the spatial measures of one location graph into the cache. It runs from init and again
    // from print. Without ties among the non-location nodes or without distances it returns early
    // and stores nothing.
    const Network& network = cache.net();
    const auto graph = velk::utils::getGraph(network, id, true);
    const kvr::GraphID graphId = graph->id;
    // The result is dropped; the call is there because it throws, with a full message, for a graph
    // without a location side.
    getLocationNodeset(network, graphId);
    const kvr::NodeSetID nonLocation = getNonLocationNodeset(network, graphId)->id;
    Network::GraphsConstIterator square;
    if (!getAAGraph(network, graphId, square)) return;
    const Graph located = geoOriented(*graph, nonLocation, true);
    velk::Measure::Input input;
    if (!createNetCacheKeyInput(network, graphId, input)) return;
    // Stands outside the try block, so a mismatch stops the report, while a failure in the
    // measures below is recorded and the report goes on.
    checkDistanceNodeset(located);
    if (!hasLocationDistances) return;
    try {
        const Graph ties = *square;
        // One value object serves the three measures in turn. Each fills the node level values and
        // is cached just when its function reports success, so a measure that could not be
        // computed leaves no entry.
        MeasureValue value(nonLocation);
        const GeoGivenDistances distances(locationDistances);
        if (kvr::netmeasures::spatialBetweenness(located, ties, distances, value.nodeLevel))
            cache.cache(MeasureKey(velk::Measure("spatialBetweennessCentrality", input)), value);
        if (kvr::netmeasures::spatialCloseness(located, ties, distances, value.nodeLevel))
            cache.cache(MeasureKey(velk::Measure("spatialClosenessCentrality", input)), value);
        if (kvr::netmeasures::spatialDegreeCentrality(located, ties, distances, value.nodeLevel))
            cache.cache(MeasureKey(velk::Measure("spatialDegreeCentrality", input)), value);
        INetCache::StorePosition position;
        // These two measures are given a position in the cache, but no values are worked out for
        // them in this method.
        cache.set(MeasureKey(velk::Measure("spatialEigenvectorCentrality", input)), position);
        cache.set(MeasureKey(velk::Measure("locationRelevance", input)), position);
    } catch (const kvr_exception& error) {
        recordGuardedFailure(error);
    }
}

void CReportGeospatialAssessment::computeSpatialDependecy(const kvr::DyadFunction& distances,
                                                          const std::vector<float>& values)
{
    try {
        // Results are collected in locals and copied to the members at the end. If one of the
        // computations throws, the members keep their former values instead of a mix of old and
        // new.
        float moran = 0;
        float geary = 0;
        std::vector<float> local;
        std::vector<float> bins;
        float binWidth = 0;
        velk::utils::computeMoranGeary(distances, values, moran, geary);
        velk::utils::localMoranI(distances, values, local);
        velk::utils::binnedNodeVariogram(distances, values, 10, true, bins, binWidth);
        moranI = moran;
        gearyC = geary;
        localMoranI = local;
        variogram = bins;
        variogramBinLimits.clear();
        // The limits are the upper ends of the bins: a width of 25 gives 25, 50 and so on up to
        // 250. The 10 must agree with the number of bins requested above, because the chart pairs
        // limits and bins.
        for (int k = 0; k < 10; ++k) variogramBinLimits.push_back(static_cast<float>(k + 1) * binWidth);
    } catch (const kvr_exception& error) {
        recordGuardedFailure(error);
    }
}

void CReportGeospatialAssessment::recordGuardedFailure(const kvr_exception& error)
{
    // Keeps the report going after a kvr_exception in a guarded part: the stack goes to the
    // console and the message is recorded for the report.
    error.dumpStack(std::cout);
    std::cout << std::endl;
    recordFailure(error.what());
}

// ---------------------------------------------------------------- file names

bool CReportGeospatialAssessment::severalNetworks() const
{
    // A missing script loader counts as one network, so names get no network part in that case.
    return scriptLoader != nullptr && getVelkScriptLoader().getNetworkCount() > 1;
}

std::string CReportGeospatialAssessment::getMapFileName() const
{
    std::string name = getReport().fileName;
    // The network's id enters the file name when the script has several networks, which otherwise
    // would ask for the same name.
    if (severalNetworks()) name += "-" + velk::sanitizeFileNamePart(networkId);
    // The owner key uses the raw network id, while the name uses the sanitized one. Two networks
    // whose ids become equal by sanitizing are thus still different owners.
    return uniqueFileName(velk::reports::idOwner({"map", severalNetworks() ? networkId : ""}),
                          name + "-geospatial-map.png");
}

std::string CReportGeospatialAssessment::getVariogramFileName(const std::string& chart) const
{
    std::string name = getReport().fileName;
    if (severalNetworks()) name += "-" + velk::sanitizeFileNamePart(networkId);
    // The chart name is part of the owner as well, because one network has a variogram for each
    // selected graph that gets this far.
    return uniqueFileName(velk::reports::idOwner({"variogram", severalNetworks() ? networkId : "", chart}),
                          name + "-" + velk::sanitizeFileNamePart(chart) + "-variogram.png");
}

std::string CReportGeospatialAssessment::getPictureName(const kvr::GraphID& graph) const
{
    std::string name = velk::sanitizeFileNamePart(graph.id);
    if (severalNetworks()) name += "-" + velk::sanitizeFileNamePart(networkId);
    // The name shows the graph's id but not its node sets. Source and target are in the owner key,
    // so equally named graphs between different sets are told apart.
    return uniqueNamePart(velk::reports::idOwner({graph.type.source.id, graph.type.target.id, graph.id,
                                                  severalNetworks() ? networkId : ""}),
                          name);
}

// ---------------------------------------------------------------- the page

void CReportGeospatialAssessment::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    if (groupDistance > 0)
        velk::reports::paragraph(stream, "Locations which are within " + kvr::util::toString<float>(groupDistance) +
                                             " mile(s) of each other are considered to be the same location.");
    if (hasLocationDistances)
        velk::reports::paragraph(stream,
                                 "The latitude and longitude of the Location nodes was used to compute distances "
                                 "between them.");
    // The excluded locations are named on the page and on the console, because a single one leaves
    // the distances incomplete when they come from coordinates.
    if (!outOfRangeLocations.empty()) {
        std::string names;
        for (const std::string& name : outOfRangeLocations) names += (names.empty() ? "" : ", ") + name;
        const std::string note = "These locations have a latitude outside -90 to 90 or a longitude outside -180 to "
                                 "180 and count as locations without coordinates: " + names + ".";
        velk::reports::paragraph(stream, note);
        std::cout << "Geospatial Assessment, network " << cache.net().id << ": " << note << std::endl;
    }
    stream << endl;
    const float step = 100.0f / static_cast<float>(graphIds.size() + 1);
    int percent = 0;
    for (const kvr::GraphID& id : graphIds) {
        percent = static_cast<int>(static_cast<float>(percent) + step);
        progress("Creating network pictures...", percent);
        print(cache, id, stream);
        stream << endl;
    }
    // Comes after the loop because one map covers the selected graphs together.
    printGeospatialMap(stream);
    if (returnLocationNetwork)
        velk::reports::paragraph(
            stream, returnedNetworkSentence(
                        "A network has been added to the interface that contains the co-location networks.",
                        "The network of the co-location networks is"));
    // Undoes the increment after the title, so the footer is printed at the outer level.
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportGeospatialAssessment::print(CNetCache& cache, const kvr::GraphID& id, OutStream& stream)
{
    // The graph is resolved in the input network, whereas the derived graphs printed below come
    // from geospatialNetwork. init must therefore have run for this same cache.
    const kvr::GraphID graphId = velk::utils::getGraph(cache.net(), id, true)->id;
    const kvr::NodeSetID nonLocation = getNonLocationNodeset(cache.net(), graphId)->id;
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Network " + graphId.toString(), 1));
    stream.incrementIndent(1);
    // Places the spatial measures in the cache ahead of printGeospatialMeasures, which builds the
    // same keys further down.
    computeNewSpatialMeasures(cache, graphId);

    const kvr::GraphID jointId = getJointLocationsGraphId(nonLocation);
    stream.printTitle(OutStream::Title("What nodes are at the same locations?", 1));
    stream << endl;
    stream.incrementIndent(1);
    velk::reports::paragraph(stream, "Refer to the output network: " + jointId.toString());
    velk::reports::paragraph(stream, "It contains links for nodes that are in the same location. The link value is "
                                     "the number of locations they are at together.");
    stream << endl;
    printJointLocationGraph(jointId, stream);
    stream.decrementIndent(1);

    // Same condition as in computeShortestDistanceGraph, which creates the graph just when
    // distances are known.
    if (hasLocationDistances) {
        const kvr::GraphID distanceId = getShortestDistanceGraphId(nonLocation);
        stream.printTitle(OutStream::Title(
            "What nodes are never at the same location, and what is the closest they ever come to each other?", 1));
        stream << endl;
        stream.incrementIndent(1);
        velk::reports::paragraph(stream, "Refer to the output network: " + distanceId.toString());
        velk::reports::paragraph(stream, "It contains links for nodes that are never in the same location. The link "
                                         "value is the closest the nodes ever are to each other based on their "
                                         "locations.");
        stream << endl;
        printShortestDistanceGraph(distanceId, stream);
        stream.decrementIndent(1);
    }

    const auto own = geospatialNetwork.getGraph(kvr::GraphID(nonLocation, nonLocation, kvr::string_lowercase()), false);
    // The joint graph links the same node set to itself, so the search above can return it.
    // Comparing it with itself would say nothing, and the section is skipped.
    if (own != geospatialNetwork.graphs.end() && !(own->id.id == jointId.id)) {
        const auto joint = velk::utils::getGraph(std::as_const(geospatialNetwork), jointId, true);
        stream.printTitle(OutStream::Title(
            "How different is the network implied by the location network from the original network?", 1));
        stream << endl;
        stream.incrementIndent(1);
        velk::reports::paragraph(stream, "This is measured by the Hamming Distance between the input " +
                                             own->id.toString() +
                                             " network and the computed joint location network.");
        stream << endl;
        kvr::graphalgs::HammingDistanceEvents<Graph, Graph> events;
        double maxEdges = 0;
        const double h = kvr::graphalgs::hammingDistance(*own, *joint, events, maxEdges);
        stream.printLine("Hamming distance count: " + kvr::util::toString(static_cast<int>(h)));
        // Dividing by the largest possible number of edges gives a share: 6 differences out of 90
        // give about 0.067. With no possible edge the line is left out to avoid dividing by zero.
        if (maxEdges > 0) stream.printLine("Hamming distance normalized: " + kvr::util::toString(h / maxEdges));
        stream.decrementIndent(1);
    }

    printGeospatialMeasures(cache, graphId, stream);
    printSpatialDependecy(cache, graphId, stream);
    stream.decrementIndent(1);
}

void CReportGeospatialAssessment::printGeospatialMap(OutStream& stream)
{
    // The map is an HTML element and needs places with known distances, so other output formats
    // and incomplete locations get no section, not even a title.
    if (!stream.isHtml() || !hasLocationDistances) return;
    stream.printTitle(OutStream::Title("Geospatial map of the selected networks", 1));
    stream << endl;
    stream.incrementIndent(1);
    Network selected;
    selected.id = geospatialNetwork.id;
    // A network with the selected graphs alone is built for the map, so the derived graphs and
    // unselected input graphs do not appear on it.
    for (const kvr::GraphID& id : graphIds) selected.addGraph(geospatialNetwork, id);
    velk::reports::GisPictureParameters parameters;
    parameters.width = 800;
    parameters.height = 600;
    parameters.centerLatitude = 170000000;
    parameters.centerLongitude = 40;
    parameters.zoom = 0;
    parameters.showLabels = false;
    parameters.showLinks = true;
    parameters.overlappingPolygons = false;
    parameters.fileName = getMapFileName();
    createHtmlGisPicture(selected, parameters, stream);
    stream.decrementIndent(1);
}

bool CReportGeospatialAssessment::createPictureNetwork(Network::GraphsConstIterator graph, Network& picture) const
{
    // Builds a network with one derived graph for the picture and the tables, leaving
    // geospatialNetwork unchanged. The iterator must point into geospatialNetwork, because its id
    // is used to find the graph there. False means nothing is left to draw.
    picture.clear();
    picture.id = geospatialNetwork.id;
    picture.addGraph(geospatialNetwork, graph->id);
    // The diagonal goes first: a joint graph links a node to itself by its own number of
    // locations. Nodes with no other link become isolates by this and are then dropped by the next
    // step.
    for (Graph& copy : picture.graphs) kvr::graphalgs::removeDiagonal(copy);
    velk::utils::removeIsolates(picture);
    return !picture.graphs.empty();
}

void CReportGeospatialAssessment::printJointLocationGraph(const kvr::GraphID& id, OutStream& stream)
{
    const auto graph = std::as_const(geospatialNetwork).getGraph(id, false);
    // A graph that was not computed prints nothing here; the headings have been written by print
    // already.
    if (graph == geospatialNetwork.graphs.end()) return;
    Network picture;
    if (!createPictureNetwork(graph, picture)) return;
    stream.clearColumns();
    createHtmlPicture(picture, getPictureName(graph->id), stream);
    printEdgeStatistics(picture, graph->id, "Joint Location Statistics", stream);
    printJointLocationEdges(picture, graph->id, stream);
    // Resets the column layout of the tables so that it does not carry over into the text that
    // follows.
    stream.clearColumns();
}

void CReportGeospatialAssessment::printShortestDistanceGraph(const kvr::GraphID& id, OutStream& stream)
{
    const auto graph = std::as_const(geospatialNetwork).getGraph(id, false);
    if (graph == geospatialNetwork.graphs.end()) return;
    Network picture;
    // The reduced copy, without self links and isolates, feeds the picture, the statistics and the
    // ranking alike, so the three describe the same graph.
    if (!createPictureNetwork(graph, picture)) return;
    stream.clearColumns();
    createHtmlPicture(picture, getPictureName(graph->id), stream);
    printEdgeStatistics(picture, graph->id, "Distance Statistics", stream);
    printShortestDistanceEdges(picture, graph->id, stream);
    stream.clearColumns();
}

void CReportGeospatialAssessment::printEdgeStatistics(const Network& network, const kvr::GraphID& id,
                                                      const std::string& title, OutStream& stream)
{
    const auto graph = velk::utils::getGraph(network, id, true);
    CRunningStatistics statistics;
    statistics.min = 1.7976931348623157e308;
    statistics.max = 2.2250738585072014e-308;
    // In a symmetric graph a pair is stored in both directions. Taking one of the two keeps the
    // count and the sum from doubling.
    kvr::graphalgs::visitors::edges_if_symmetric_one_edge(
        *graph, [&](int, const auto& it) { statistics += static_cast<double>(it.value()); });
    // Minimum, maximum and deviation say little about a single link, so fewer than two non-zero
    // values give no table.
    if (!(statistics.nonZeroCount > 1)) return;
    const int k = static_cast<int>(statistics.count);
    double edges = 0;
    double maximum = 0;
    const double density = kvr::graphmeasures::density(*graph, edges, maximum);
    const double average = k == 0 ? 0.0 : statistics.sum / statistics.count;
    double deviation = 0;
    if (k != 0) {
        const double mean = statistics.sum / k;
        // The variance is the mean of the squares minus the square of the mean. For the values 2
        // and 4 that is 10 - 9 = 1, so the deviation is 1. Rounding can push the difference
        // slightly below zero, which std::max catches before the root.
        deviation = std::sqrt(std::max(0.0, statistics.sumOfSquares / k - mean * mean));
    }
    stream.columns("20 10");
    stream.printTitle(OutStream::Title(title, 2));
    stream << endl;
    stream << "Count" << k << endl;
    const std::pair<const char*, double> rows[] = {{"Density", density},
                                                   {"Minimum", statistics.min},
                                                   {"Maximum", statistics.max},
                                                   {"Average", average},
                                                   {"Std.dev", deviation}};
    for (const auto& row : rows) {
        stream << row.first;
        stream.printDecimal(row.second);
        stream << endl;
    }
    stream << endl;
}

void CReportGeospatialAssessment::printJointLocationEdges(const Network& network, const kvr::GraphID& id,
                                                          OutStream& stream)
{
    // The larger number of shared locations comes first here, so the first list is in descending
    // order.
    printRankedEdgeLists(network, id, " Joint Locations - Most", " Joint Locations - Fewest", "Locations", true,
                         stream);
}

void CReportGeospatialAssessment::printShortestDistanceEdges(const Network& network, const kvr::GraphID& id,
                                                             OutStream& stream)
{
    // For distances the smallest value is the closest pair, so the first list is ascending,
    // opposite to the joint locations.
    printRankedEdgeLists(network, id, " Closest Together", " Farthest Apart", "Distance", false, stream);
}

void CReportGeospatialAssessment::printRankedEdgeLists(const Network& network, const kvr::GraphID& id,
                                                       const std::string& firstTitle, const std::string& secondTitle,
                                                       const std::string& description, bool firstDescending,
                                                       OutStream& stream)
{
    const auto graph = velk::utils::getGraph(network, id, true);
    // One node set is enough for both ends, because the derived graphs link a node set to itself.
    const auto nodes = velk::utils::getNodeset(network, graph->id.type.source, true);
    // A negative parameter is raised to 0 first; converted to unsigned directly, it would become a
    // huge count.
    DyadContainer dyads(static_cast<unsigned int>(std::max(0, numberOfRankedEdges)));
    dyads.compute(*graph);
    if (dyads.top.empty() && dyads.bottom.empty()) {
        stream.printLine("No two nodes are jointly located.");
    } else {
        const std::string name = velk::reports::capitalize(nodes->id.toString());
        // The two lists are printed from one container and differ in title and direction; the
        // second takes the opposite order of the first.
        printRankedDyads(name + firstTitle, description, firstDescending, *nodes, *nodes, dyads, stream);
        printRankedDyads(name + secondTitle, description, !firstDescending, *nodes, *nodes, dyads, stream);
    }
    stream << endl;
}

void CReportGeospatialAssessment::printGeospatialMeasures(CNetCache& cache, const kvr::GraphID& id,
                                                          OutStream& stream)
{
    velk::Measure::Input input;
    // Without ties among the non-location nodes there is no key to ask with, and the tables are
    // left out.
    if (!createNetCacheKeyInput(cache.net(), id, input)) return;
    static const struct {
        const char* title;
        const char* description;
        // The names must be spelled exactly as in computeNewSpatialMeasures, since the name is
        // part of the cache key. The order of the entries is the order on the page.
        const char* measure;
    } tables[] = {
        {"Spatial Betweenness Centrality",
         "Ranks non-location nodes by the total distance those nodes help bridge between other nodes of the same "
         "type.",
         "spatialBetweennessCentrality"},
        {"Location Relevance",
         "Ranks location nodes by how many non-location nodes are both located at that location and connected to "
         "one another.",
         "locationRelevance"},
        {"Spatial Closeness Centrality",
         "Ranks non-location nodes by the average distance between themselves and all other nodes in the network.",
         "spatialClosenessCentrality"},
        {"Spatial Eigenvector Centrality",
         "Ranks location nodes by the sum of the eigenvectors of the non-location nodes located at each location.",
         "spatialEigenvectorCentrality"},
        {"Spatial Degree Centrality",
         "Ranks non-location nodes by the average distance between themselves and their ego network.",
         "spatialDegreeCentrality"},
    };
    // The report's own tables: computed whatever the script's measure list holds.
    for (const auto& table : tables)
        printOwnKeyNodes(table.title, table.description, cache, MeasureKey(velk::Measure(table.measure, input)),
                         true, stream);
}

void CReportGeospatialAssessment::printSpatialDependecy(CNetCache& cache, const kvr::GraphID& id, OutStream& stream)
{
    const Network& network = cache.net();
    // Tests whether nodes that are close in space have similar degrees: the degrees come from the
    // ties graph and the distances from the nodes' locations. The outcome is printed and also
    // stored as a node attribute.
    const auto graph = velk::utils::getGraph(network, id, true);
    const kvr::GraphID graphId = graph->id;
    const auto locations = getLocationNodeset(network, graphId);
    const auto nonLocation = getNonLocationNodeset(network, graphId);
    Network::GraphsConstIterator square;
    // Also protects the lines below: success means the non-location set was found, so its iterator
    // may be dereferenced.
    if (!getAAGraph(network, graphId, square)) return;
    const Graph located = geoOriented(*graph, nonLocation->id, true);
    const kvr::NodeSetID nonLocationId = nonLocation->id;
    const int nodeCount = static_cast<int>(nonLocation->nodeIds.size());

    checkDistanceNodeset(located);
    const GeoGivenDistances given(locationDistances);
    // The location iterator can be the end, as a missing set is not an error in the lookup. An
    // empty node set then takes its place instead of dereferencing the end.
    const kvr::geospatial::DistanceCalculator coordinates(
        locations != network.nodeSets.end() ? *locations : CNodeSet(locationNodesetId, 0));
    const kvr::netmeasures::SpatialDistanceCalculator<Graph, GeoGivenDistances> byGiven(
        located, given, kvr::netmeasures::Average);
    const kvr::netmeasures::SpatialDistanceCalculator<Graph, kvr::geospatial::DistanceCalculator> byCoordinates(
        located, coordinates, kvr::netmeasures::Average);
    // Both calculators are built, and the one matching the available distances is used. The cast
    // gives the two arms of the conditional a common base type; they are different classes and
    // would not combine otherwise.
    const kvr::DyadFunction& distances =
        hasLocationDistances ? static_cast<const kvr::DyadFunction&>(byGiven) : byCoordinates;

    try {
        std::vector<float> degrees;
        kvr::graphmeasures::degree(*square, true, kvr::graphmeasures::DEGREE_OUT, degrees);
        computeSpatialDependecy(distances, degrees);
        // The attribute needs one value per node. A result of another length, such as an empty
        // one, is not attached.
        if (static_cast<int>(localMoranI.size()) == nodeCount) {
            // The earlier attribute is removed first, so that repeated printing does not leave old
            // values beside the new ones.
            cache.removeNodesetAttribute(nonLocationId, "moranI");
            cache.addNodesetAttribute<float>(nonLocationId, "moranI", localMoranI);
        }
        stream.printTitle(OutStream::Title("Spatial Patterns ", 1));
        velk::reports::paragraph(stream, "Degree Centrality");
        velk::reports::printMoranAndGeary(stream, moranI, gearyC);
        velk::reports::paragraph(stream, "Spatial Variogram ");
        // The graph's id in the chart name keeps the variogram files of several selected graphs
        // apart.
        printSpatialVariogram(cache, graphId.toString() + "-degree", stream);
    } catch (const kvr_exception& error) {
        recordGuardedFailure(error);
    }
}

void CReportGeospatialAssessment::printSpatialVariogram(CNetCache&, const std::string& name, OutStream& stream)
{
    // Draws the bins and limits that computeSpatialDependecy left in the members, so that method
    // has to run first for the same graph.
    createHtmlLineChart(velk::reports::variogramDataset(variogramBinLimits, variogram),
                        velk::reports::variogramChartParameters(getVariogramFileName(name)), stream);
}
