/*
 * Reads the k-means settings from XML, turns node attributes and network measures into coordinate
 * columns, and runs the clustering. The computeKMeansCoordinateMatrix overloads take their nodes
 * either from a cached node set or from the rows of the meta-matrix, and both reset the matrix
 * before appending attributes and then measures. computeKMeans builds on the meta-matrix variant
 * and clusters a Pearson-based distance graph, the coordinates alone, or the coordinates joined
 * with the network's own columns. Row i stands for the same node throughout, which is why row
 * counts are compared before data is combined.
 */
#include "velk/reports/subgroup/kmeans_input.h"

#include <tinyxml.h>

#include <utility>

#include "kelvra/clustering/distance_graph.h"
#include "kelvra/clustering/kmeans.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/attributes/attributes.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace reports {
namespace subgroup {

namespace {

using KMeansInputGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

// The meta-matrix's rows as one node set, named as its createNodes names them.
CNodeSet kmeansInputRowNodes(const MetaMatrix& metaMatrix)
{
    CNodeSet nodes(kvr::NodeSetID(kvr::NodeSetType()), 0);
    kvr::netalgs::createNodes(metaMatrix.rowNodesets, nodes);
    nodes.id = kvr::NodeSetID(kvr::Agent, "row nodes");
    return nodes;
}

CNodeSet kmeansInputColumnNodes(const MetaMatrix& metaMatrix)
{
    CNodeSet nodes(kvr::NodeSetID(kvr::NodeSetType()), 0);
    kvr::netalgs::createNodes(metaMatrix.columnNodesets, nodes);
    nodes.id = kvr::NodeSetID(kvr::Knowledge, "col nodes");
    return nodes;
}

// A fresh matrix of `rows` rows and no columns.
void resetKMeansCoordinates(int rows, KMeansCoordinateMatrix& matrix)
{
    // Columns and their descriptions are dropped together; a name left over from an earlier run
    // would be attributed to the wrong column.
    matrix.resize(rows, 0);
    matrix.attributeColumns.clear();
    matrix.measureColumns.clear();
    matrix.columnNodes = CNodeSet(kvr::NodeSetID(kvr::NodeSetType()), 0);
}

}  // namespace

// Optional settings that are absent keep the value the object already has, so defaults must be in
// place before the call. Unknown names for the initialization or the cluster method throw, and
// settings read up to that point remain changed.
void KMeansParameters::parse(const TiXmlElement* element)
{
    std::string text = kvr::xml::AttributeLC(element, "numberOfGroups", false);
    if (!text.empty()) numberOfGroups = kvr::util::toInt(text);

    // The numbers are passed on unchanged to the clustering object's initializeType, so they must
    // agree with what it expects. The order of the tests here is not the order of the numbers.
    text = kvr::xml::AttributeLC(element, "initializeType", false);
    if (!text.empty()) {
        if (kvr::util::equalsNoCase(text, "randomCluster"))
            initializeType = 1;
        else if (kvr::util::equalsNoCase(text, "randomData"))
            initializeType = 0;
        else if (kvr::util::equalsNoCase(text, "determinate"))
            initializeType = 2;
        else if (kvr::util::equalsNoCase(text, "plusPlus"))
            initializeType = 3;
        else
            throw kvr_exception("Invalid KMeans initialize type = " + text);
    }

    text = kvr::xml::AttributeLC(element, "clusterMethod", false);
    if (!text.empty()) {
        if (kvr::util::equalsNoCase(text, "euclidean"))
            clusterMethod = 0;
        else if (kvr::util::equalsNoCase(text, "KLDivergence"))
            clusterMethod = 1;
        else if (kvr::util::equalsNoCase(text, "angleNorm"))
            clusterMethod = 2;
        else
            throw kvr_exception("Invalid KMeans cluster method = " + text);
    }

    const TiXmlElement* network = kvr::xml::FirstChildElement(element, "network", true);
    const std::string usage = kvr::xml::AttributeLC(network, "usage", true);
    // The value "none" clears both flags, while the other two names set their own flag and leave
    // the other alone. If both end up set, computeKMeans gives directFeatureSet precedence.
    if (usage == "none") {
        directFeatureSet = false;
        indirectPearsonDistance = false;
    } else if (kvr::util::equalsNoCase(usage, "indirectPearsonDistance")) {
        indirectPearsonDistance = true;
    } else if (kvr::util::equalsNoCase(usage, "directFeatureSet")) {
        directFeatureSet = true;
    }
    kvr::xml::BinaryAttribute(network, "fullyDense", fullyDense);
    // The neighbour count is read just for graphs that are not fully dense; otherwise the earlier
    // value stays.
    if (!fullyDense)
        nearestNeighborCount = kvr::util::toInt(kvr::xml::Attribute(network, "nearestNeighborCount", true));
    text = kvr::xml::AttributeLC(network, "weight", false);
    if (!text.empty()) weight = kvr::util::toDouble(text);

    if (const TiXmlElement* measuresElement = kvr::xml::FirstChildElement(element, "measures", false)) {
        kvr::xml::BinaryAttribute(measuresElement, "computeOnMetaMatrix", computeOnMetaMatrix);
        measures.parse(measuresElement);
    }

    // Visits the direct children named "attribute" in document order, which becomes the order of
    // the attribute columns. Repeated ids are kept and lead to repeated columns.
    for (const TiXmlElement* child = element->FirstChildElement("attribute"); child != nullptr;
         child = child->NextSiblingElement("attribute"))
        attributeIds.emplace_back(kvr::xml::Attribute(child, "id", false));
}

// An attribute whose values cannot be obtained is skipped, so there may be fewer columns than ids.
// The matrix's attributeColumns tells which ones are present.
void appendKMeansAttributes(const CNodeSet& nodes, const KMeansParameters& parameters,
                            KMeansCoordinateMatrix& matrix)
{
    // Sizes a matrix that has no rows yet. One that already has rows keeps them, together with the
    // columns appended earlier.
    if (matrix.rows() == 0) matrix.resize(static_cast<int>(nodes.nodeIds.size()), 0);
    for (const kvr::string_lowercase& id : parameters.attributeIds) {
        std::vector<float> values;
        if (velk::attributes::getNodeValues<float>(nodes, id, values))
            matrix.appendAttributeColumn(id, values);
    }
}

// One requested measure can add several columns, one for each stored result that fits, or none at
// all. Each column is recorded under the key of the stored result rather than the requested one.
void appendKMeansMeasures(const CNodeSet& nodes, CNetCache& cache, const KMeansParameters& parameters,
                          KMeansCoordinateMatrix& matrix)
{
    if (matrix.rows() == 0) matrix.resize(static_cast<int>(nodes.nodeIds.size()), 0);
    for (const CVelkScript::Measure& measure : parameters.measures) {
        const MeasureKey key(static_cast<const velk::Measure&>(measure));
        std::vector<INetCache::StorePosition> positions;
        if (cache.getOrComputeMeasure(key, positions) != 1) continue;
        for (const INetCache::StorePosition& position : positions) {
            const std::vector<float>& values = position->second.nodeLevel;
            // A result with a different number of values cannot be matched to the rows, for
            // example 10 values for a matrix of 12 nodes, and is passed over without an error.
            if (static_cast<int>(values.size()) != matrix.rows()) continue;
            matrix.appendMeasureColumn(position->first, values);
        }
    }
}

// Returns false if the cache does not hold the node set, and in that case leaves the matrix
// untouched. The rows follow the order of the node set's nodes.
bool computeKMeansCoordinateMatrix(CNetCache& cache, const kvr::NodeSetID& nodeset,
                                   const KMeansParameters& parameters, KMeansCoordinateMatrix& matrix)
{
    const auto nodes = cache.getNodeSet(nodeset);
    if (nodes == cache.endNodeSets()) return false;
    resetKMeansCoordinates(static_cast<int>(nodes->nodeIds.size()), matrix);
    appendKMeansAttributes(*nodes, parameters, matrix);
    appendKMeansMeasures(*nodes, cache, parameters, matrix);
    return true;
}

bool computeKMeansCoordinateMatrix(const CMeasureScript& script, const MetaMatrix& metaMatrix,
                                   const KMeansParameters& parameters, KMeansCoordinateMatrix& matrix)
{
    resetKMeansCoordinates(metaMatrix.rows(), matrix);
    const CNodeSet rowNodes = kmeansInputRowNodes(metaMatrix);
    appendKMeansAttributes(rowNodes, parameters, matrix);
    // Attributes need just the row nodes, so the temporary network and its cache are built only
    // when measures were requested.
    if (parameters.measures.empty()) return true;

    // The measures see the meta-matrix as a network of one graph.
    CNetworkT<KMeansInputGraph> network;
    network.addNodeSet(rowNodes);
    // Begins as a graph from the row nodes to themselves. If the meta-matrix is not unimodal, the
    // column nodes are added as a second node set and the id is rebuilt to point at them.
    kvr::GraphID graphId(rowNodes.id, rowNodes.id, metaMatrix.id.id);
    if (!metaMatrix.unimodal()) {
        const CNodeSet columnNodes = kmeansInputColumnNodes(metaMatrix);
        network.addNodeSet(columnNodes);
        graphId = kvr::GraphID(rowNodes.id, columnNodes.id, metaMatrix.id.id);
    }
    network.addGraph(graphId, static_cast<const KMeansInputGraph&>(metaMatrix));
    // The cache exists for this call alone. Its node set is looked up by the id under which the
    // row nodes were added above.
    CNetCache temporary(script, network);
    appendKMeansMeasures(*temporary.getNodeSet(rowNodes.id), temporary, parameters, matrix);
    return true;
}

// Chooses the source of the nodes: the meta-matrix if the parameters ask for it, otherwise the
// single node set, otherwise the meta-matrix again as long as no measures are requested. Several
// node sets combined with measures throw.
bool computeKMeansCoordinateMatrix(CNetCache& cache, const std::set<kvr::NodeSetID>& nodesets,
                                   const MetaMatrix& metaMatrix, const KMeansParameters& parameters,
                                   KMeansCoordinateMatrix& matrix)
{
    if (parameters.computeOnMetaMatrix)
        return computeKMeansCoordinateMatrix(cache.getMeasureScript(), metaMatrix, parameters, matrix);
    if (nodesets.size() == 1)
        return computeKMeansCoordinateMatrix(cache, *nodesets.begin(), parameters, matrix);
    // Without measures the node sets' attributes serve as they are.
    if (parameters.measures.empty())
        return computeKMeansCoordinateMatrix(cache.getMeasureScript(), metaMatrix, parameters, matrix);
    throw kvr_exception(
        "Cannot use network measures for k-means when nodes from multiple nodesets are being clustered, "
        "because "
        "there are no measures that return measures for multiple nodesets.");
}

// The partition is assigned only when the clustering succeeds, so on failure the caller's
// partition is unchanged. The matrix is filled in either case and describes the coordinates that
// were used.
bool computeKMeans(CNetCache& cache, const MetaMatrix& metaMatrix, const KMeansParameters& parameters,
                   KMeansCoordinateMatrix& matrix, kvr::graphalgs::Partition& partition)
{
    computeKMeansCoordinateMatrix(cache.getMeasureScript(), metaMatrix, parameters, matrix);
    if (metaMatrix.rows() != matrix.rows()) return false;

    // Combines the Pearson distance between network rows with the Euclidean distance between
    // coordinates, using the configured weight, and clusters the resulting nearest-neighbour
    // graph. The matrix serves as an input here and keeps its columns.
    if (!parameters.directFeatureSet && parameters.indirectPearsonDistance) {
        using namespace kvr::graphalgs::kmeans;
        const PearsonDistanceFunctor<KMeansInputGraph> pearson(metaMatrix);
        const EuclideanDistanceFunctor<KMeansCoordinateMatrix> coordinates(matrix);
        const WeightedAverageDistanceFunctor<PearsonDistanceFunctor<KMeansInputGraph>,
                                             EuclideanDistanceFunctor<KMeansCoordinateMatrix> >
            distance(pearson, coordinates, parameters.weight);
        KMeansInputGraph distances;
        createNearestNeighborsDistanceGraph(distance, parameters.nearestNeighborCount, distances);
        CClusterKMeansT<KMeansInputGraph> kmeans;
        kmeans.initializeType = parameters.initializeType;
        kmeans.clusterMethod = parameters.clusterMethod;
        kmeans.k = parameters.numberOfGroups;
        const bool success = kmeans.compute(distances, kmeansInputRowNodes(metaMatrix));
        if (success) partition = kmeans.partition;
        return success;
    }

    CClusterKMeansT<KMeansCoordinateMatrix> kmeans;
    kmeans.initializeType = parameters.initializeType;
    kmeans.clusterMethod = parameters.clusterMethod;
    kmeans.k = parameters.numberOfGroups;
    if (!parameters.directFeatureSet) {
        // Passed without a move, so the matrix still holds its cells when the caller gets it back.
        const bool success = kmeans.compute(matrix);
        if (success) partition = kmeans.partition;
        return success;
    }
    // The network's columns make the matrix as large as the network: the
    // run takes its cells instead of a copy (which it normalizes), and the
    // matrix gets them back from the network afterwards, for its CSV file.
    KMeansCoordinateMatrix ownColumns = matrix;
    // Puts the matrix's own columns back first and then appends the network's, which gives the
    // same layout as before the run. It moves ownColumns away and so can run just once; the
    // failing and the normal path each call it a single time.
    const auto restore = [&]() {
        matrix = std::move(ownColumns);
        matrix.appendNetworkColumns(metaMatrix);
    };
    matrix.appendNetworkColumns(metaMatrix);
    bool success = false;
    try {
        success = kmeans.compute(std::move(matrix));
    } catch (...) {
        // Releases the cells held by the clustering object before the matrix is rebuilt, so that
        // two matrices of network size are not kept at once. The exception is passed on only after
        // the caller's matrix is complete again.
        kmeans.data = KMeansCoordinateMatrix();
        restore();
        throw;
    }
    // Clearing the data comes after the partition has been copied out, and restoring comes last
    // for the same reason of memory as in the handler.
    if (success) partition = kmeans.partition;
    kmeans.data = KMeansCoordinateMatrix();
    restore();
    return success;
}

}  // namespace subgroup
}  // namespace reports
}  // namespace velk
