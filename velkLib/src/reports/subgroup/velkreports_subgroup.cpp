/*
 * Runs a set of grouping algorithms over one matrix built from the input network and keeps the
 * results in members of the report. init drives it: the script's input element selects graphs,
 * createMetaMatrix unites them, transform prunes the outcome, and the algorithms that have a
 * parameter element then run through member-function pointers. Their boolean results land in
 * successes, which createOutputAttribute reads to decide which stored partitions to fetch through
 * getOutputPartition. The compute methods share metaMatrix and the input cache, so both must be
 * set before one of them is called. Small helpers for names, labels, sorted groups and text output
 * close the code.
 */
#include "velk/reports/subgroup/velkreports_subgroup.h"

#include <tinyxml.h>

#include <algorithm>
#include <limits>

#include "kelvra/algorithms/components.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/worker_algorithm.h"
#include "kelvra/clustering/dense_subgraph_tree.h"
#include "kelvra/clustering/distance_graph.h"
#include "kelvra/clustering/k_cores.h"
#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/eigenvector.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/measures/transitivity.h"
#include "kelvra/netops/attribute_edge_partition.h"
#include "kelvra/streams/out_html_stream.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/netcache/net_cache.h"

namespace local {
// For the measures computed below, the same key answers whether the script asks for the measure
// and serves as the key it is cached under, so both uses must keep naming the same constant.
const MeasureKey ClosenessKey("closenessCentrality", "Closeness Centrality");
const MeasureKey BetweennessKey("betweennessCentrality", "Betweenness Centrality");
const MeasureKey TotalDegreeKey("totalDegreeCentrality", "Total Degree Centrality");
const MeasureKey EigenvectorKey("eigenvectorCentrality", "Eigenvector Centrality");
const MeasureKey EchoChambernessKey("echoChamberness", "Echo Chamberness");
const MeasureKey TransitivityKey("transitivity", "Global clustering coefficient (transitivity)");
const MeasureKey ClusteringCoefficientKey("clusteringCoefficient",
                                          "Local clustering coefficient (node average)");
}  // namespace local

namespace {

// A node-level value of the meta-matrix's rows.
MeasureValue subgroupNodeValue(const std::vector<float>& values, float scale)
{
    MeasureValue value(values);
    // The scale is stored beside the raw values, which are not divided here. Callers pass the
    // maximum from the geodesic pass or the scale returned by the measure function.
    value.nodeLevelScale = scale;
    value.isNodeLevel = true;
    return value;
}

}  // namespace

// ---- Construction ------------------------------------------------------------------------

void CReportSubGroup::MetaMatrixParameters::clear()
{
    useMetaMatrix = false;
    // Starts true because the parser only lowers it: a single non-binary graph is enough, and an
    // empty selection counts as binary.
    allBinary = true;
    bimodal = false;
    nodesetsToGroup.clear();
    graphs.clear();
}

// Tells whether two selected graphs share a type. With graphs of types A, B, A the third insert
// finds A already present and the answer is true; with A, B it is false.
bool CReportSubGroup::MetaMatrixParameters::isGraphMultiplicity() const
{
    std::set<kvr::GraphType> types;
    for (const kvr::GraphID& graph : graphs)
        if (!types.insert(graph.type).second) return true;
    return false;
}

CReportSubGroup::CReportSubGroup(const CMeasureScript& measureScript, const CVelkScript& velkScript)
    : CReport(measureScript, velkScript)
{
}

CReportSubGroup::~CReportSubGroup() = default;

// Gives the cache that init stored by address. The report does not own it, so the cache must stay
// alive for as long as compute methods may be called.
CNetCache& CReportSubGroup::netCache() const
{
    return kvr::dereference("CNetCache", inputCache);
}

std::string CReportSubGroup::concorNoProfilesText()
{
    return "CONCOR used neither rows (useRows) nor columns (useCols), so it compared no profiles and therefore "
           "found one group.";
}

// A listener is optional; without one the message is dropped and the computation goes on
// unchanged.
void CReportSubGroup::indeterminateProgress(const std::string& message)
{
    if (progressListener != nullptr) progressListener->setIndeterminate(message, true);
}

// Passes the algorithm's progress value on to the report. The object lives on the stack of
// computeNewman, which detaches it before returning.
void CReportSubGroup::NewmanProgressCallback::operator()(const int& value)
{
    report->progress("Calculating Newman Algorithm", value);
}

void CReportSubGroup::ConcorProgressCallback::operator()(const int& value)
{
    report->progress("Calculating CONCOR Algorithm", value);
}

// ---- One run -----------------------------------------------------------------------------

void CReportSubGroup::init(CNetCache& cache)
{
    CReport::init(cache);
    // Must be set before the algorithm loop, because several compute methods reach the network
    // through netCache().
    inputCache = &cache;
    const Network& network = cache.net();

    // A false result skips only the building of the matrices. The algorithm loop below still runs;
    // nearest neighbour, for one, takes its input from the cache and not from metaMatrix.
    if (parseMetaMatrixParameters(network, metaMatrixParameters)) {
        createMetaMatrix(network, metaMatrixParameters, kvr::graphalgs::UNION_SUM, metaMatrix);
        transform(metaMatrix);
        // A separate count matrix is built only when some graph carries weights and two graphs
        // share a type. It goes through the same transform call as the meta-matrix.
        if (!metaMatrixParameters.allBinary && metaMatrixParameters.isGraphMultiplicity()) {
            createMetaMatrix(network, metaMatrixParameters, kvr::graphalgs::UNION_COUNT, multiplicityMatrix);
            transform(multiplicityMatrix);
        } else {
            // A 0 by 0 matrix is the signal computeDenseSubgraphs tests for: it then uses the
            // meta-matrix in place of the count matrix. It also drops counts left from an earlier
            // run.
            multiplicityMatrix.resize(0, 0);
        }
    }

    // Results of an earlier run must not count for this one, since an algorithm missing from the
    // parameters gets no new entry.
    successes.clear();
    outputNetwork.clear();
    for (const AlgorithmInfo& info : velk::reports::subgroup::ComputableAlgorithms) {
        // The presence of an element named after the algorithm's key is the switch; without it the
        // algorithm is not run and isSuccess answers false.
        if (getParameter(info.key, false) == nullptr) continue;
        const ComputeFunction compute = getComputeAlgorithmFunction(info);
        // A false return is recorded and the loop goes on, while an exception that a compute
        // method lets through ends init before the later algorithms and the output steps.
        successes[info] = (this->*compute)();
    }

    // The measures and outputs come after the loop because they read the finished matrix and, for
    // the attributes, the partitions the algorithms left behind.
    computeOverviewMeasures();
    if (measureValueDistribution) computeGraphMeasures();
    if (addSubgroupAttributeToInputNetwork) createOutputAttribute();

    outputNetwork.clear();
    // Both options need the same network, so it is built once and then returned, merged into the
    // input, or both.
    if (returnSubgroupNetwork || addSubgroupsToInputNetwork) {
        createOutputNetwork(cache, outputNetwork);
        if (returnSubgroupNetwork) addOutputNetwork(outputNetwork);
    }
    if (addSubgroupsToInputNetwork) {
        for (const SF& graph : outputNetwork.graphs) {
            // Graphs whose id the input network already has are skipped, so they are not added a
            // second time.
            if (network.getGraph(graph.id, false) != network.graphs.end()) continue;
            // The first graph that cannot be added ends the loop; those added before it stay.
            if (!addOutputGraph(outputNetwork, graph.id)) break;
        }
    }
}

// Fills the parameters from the input element and returns whether there is something to build a
// matrix from: at least one graph, or in bimodal mode at least one nodeset to group. A script
// without the input element is an error and throws.
bool CReportSubGroup::parseMetaMatrixParameters(const Network& network,
                                                MetaMatrixParameters& parameters) const
{
    parameters.clear();
    const TiXmlElement* input = getParameter("input", false);
    if (input == nullptr) {
        // What the report needs, under the line that says what is missing.
        kvr_exception missing(
            "the sub-group report needs <parameters> with an <input> matrix (<input><matrix id=\"...\"/></input>, "
            "or <input><metaMatrix/></input> for every graph) and at least one algorithm element (<louvain/>, "
            "<newman/>, <concor/>, ...)");
        missing += "<parameters> has no <input> child";
        throw missing;
    }
    kvr::xml::BinaryAttribute(input, "bimodal", parameters.bimodal);

    if (const TiXmlElement* nodesets = input->FirstChildElement("nodesetsToGroup")) {
        // Every child element is read as a nodeset whatever its tag; the tag is not checked.
        for (const TiXmlElement* child = nodesets->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            parameters.nodesetsToGroup.add(velk::xml::parseNodeSet(child));
    }

    // This element selects all graphs of the network. Matrix elements beside it may still name
    // graphs, which changes nothing because the selection is a set and already holds them.
    if (input->FirstChildElement("metaMatrix") != nullptr) {
        parameters.useMetaMatrix = true;
        for (const SF& graph : network.graphs) {
            parameters.graphs.insert(graph.id);
            if (!graph.matrixProperties.binary) parameters.allBinary = false;
        }
    }

    for (const TiXmlElement* child = input->FirstChildElement("matrix"); child != nullptr;
         child = child->NextSiblingElement("matrix")) {
        const auto graph = network.getGraph(velk::xml::parseMatrix(child), false);
        // An id the network does not know is passed over without a message. If every id is
        // unknown, the selection stays empty and the checks at the end decide the result.
        if (graph == network.graphs.end()) continue;
        parameters.graphs.insert(graph->id);
        if (!graph->matrixProperties.binary) parameters.allBinary = false;
    }

    if (!parameters.graphs.empty()) return true;
    // Bimodal input without any graph is still accepted as long as nodesets to group were listed.
    if (parameters.bimodal) return !parameters.nodesetsToGroup.items.empty();
    return false;
}

void CReportSubGroup::createMetaMatrix(const Network& network, const MetaMatrixParameters& parameters,
                                       kvr::graphalgs::EUnion method, MetaMatrix& matrix) const
{
    // Starts from a fresh matrix so that no cells, nodesets or flags of an earlier run remain.
    matrix = MetaMatrix();
    matrix.id.id = network.id;
    if (parameters.useMetaMatrix) {
        matrix.setUnimodal(network, parameters.graphs, method);
    } else if (metaMatrixParameters.bimodal) {
        kvr::netalgs::NodesetIdSet rows;
        for (const kvr::NodeSetID& id : parameters.nodesetsToGroup.items) rows.add(id);
        matrix.setBimodal(network, rows, parameters.graphs, kvr::graphalgs::UNION_SUM);
    } else {
        matrix.setUnimodal(network, parameters.graphs, kvr::graphalgs::UNION_SUM);
    }
    // Refreshes the row and column node lists for the new shape; later steps take node ids from
    // them by position.
    matrix.createNodes();
}

// Prunes a unimodal matrix in a fixed order: symmetrize, clear the diagonal, drop isolates and
// pendants, then keep the largest component. A bimodal matrix is returned untouched, as its rows
// and columns are different nodes.
void CReportSubGroup::transform(MetaMatrix& matrix) const
{
    if (!matrix.unimodal()) return;
    const std::vector<CTransformParameters::EOperation>& operations = transformParameters.operations;
    // The operations act as switches. Their order in the list has no effect, because the steps
    // below run in their own order.
    const auto has = [&operations](CTransformParameters::EOperation operation) {
        return std::find(operations.begin(), operations.end(), operation) != operations.end();
    };

    if (has(CTransformParameters::SYMMETRIZE)) matrix.symmetrize(transformParameters.symmetrizeMethod);
    // Runs whether or not an operation was asked for, and before the degrees are taken. A node
    // whose only link is to itself therefore has degree 0 and counts as an isolate.
    kvr::graphalgs::removeDiagonal(matrix);

    // Degrees are measured once, before anything is removed. A node that loses its last neighbour
    // because that neighbour was a pendant stays in, even when isolates are to be removed.
    std::vector<float> degrees;
    kvr::graphmeasures::degree(static_cast<const SF&>(matrix), false, kvr::graphmeasures::DEGREE_TOTAL,
                               degrees);
    const bool isolates = has(CTransformParameters::REMOVE_ISOLATES);
    const bool pendants = has(CTransformParameters::REMOVE_PENDANTS);
    std::vector<int> removed;
    for (std::size_t node = 0; node < degrees.size(); ++node) {
        // Each test applies only if its own operation was requested, so a run with pendants alone
        // keeps the nodes of degree 0.
        if ((isolates && degrees[node] == 0) || (pendants && degrees[node] == 1))
            removed.push_back(static_cast<int>(node));
    }
    // Indices are collected first and removed in one call, since removing rows inside the loop
    // would shift the positions that degrees refers to.
    if (!removed.empty()) matrix.removeNodes(removed);
    // From here on the matrix counts as valued, which makes computeGraphMeasures ask for weighted
    // geodesics on unimodal input.
    matrix.matrixProperties.binary = false;

    // The component is searched in the already reduced matrix, so the kept indices are positions
    // after the removal above, not those of the original rows.
    if (has(CTransformParameters::CORE_COMPONENT)) {
        std::vector<int> keep;
        kvr::graphalgs::getLargestComponent(static_cast<const SF&>(matrix), keep);
        matrix.subMatrix(keep);
    }
    // Removal and the component cut change which node stands in which row, so the node lists have
    // to be rebuilt to match.
    matrix.createNodes();
}

void CReportSubGroup::computeOverviewMeasures()
{
    // Transitivity is the one measure handled here; it is skipped for bimodal input and when the
    // script does not ask for it.
    if (metaMatrixParameters.bimodal || !isScriptMeasure(local::TransitivityKey)) return;
    indeterminateProgress("Computing " + local::TransitivityKey.name + "...");
    // The starting value is not cached: only a successful computation reaches the cache, so a
    // failed one leaves no entry.
    float ratio = -1.0f;
    if (kvr::graphmeasures::transitivity(static_cast<const SF&>(metaMatrix), ratio)) {
        MeasureValue value;
        value.graphLevel = ratio;
        value.isGraphLevel = true;
        overviewMeasureCache.cacheMeasure(local::TransitivityKey, value);
    }
}

void CReportSubGroup::computeGraphMeasures()
{
    using namespace kvr::parallel::graphmeasures;
    // One geodesic pass serves both measures. Betweenness is requested only when the script wants
    // it, while closeness is cached whenever the pass reports it valid, even if betweenness alone
    // was asked for.
    const bool betweenness = isScriptMeasure(local::BetweennessKey);
    if (betweenness || isScriptMeasure(local::ClosenessKey)) {
        indeterminateProgress(betweenness ? "Computing betweenness centrality..."
                                          : "Computing closeness centrality...");
        GeodesicInput<SF> input;
        input.graph = &metaMatrix;
        // Tells the pass whether cell values matter; transform clears the binary flag, so a
        // transformed matrix is handled as weighted.
        input.weighted = !metaMatrix.matrixProperties.binary;
        input.betweenness = betweenness;
        // Carries the progress listener into the computation and must stay alive until the pass
        // below has finished.
        velk::LongWorkLines lines(progressListener);
        longWork(lines, getMeasureName(betweenness ? local::BetweennessKey.id : local::ClosenessKey.id))
            .applyTo(input);
        GeodesicResult<float> result;
        if (geodesicMeasures(input, kvr::parallel::cappedThreadCount(-1), result)) {
            if (betweenness && result.betweenness.valid)
                graphMeasureCache.cacheMeasure(
                    local::BetweennessKey,
                    subgroupNodeValue(result.betweenness.values, result.betweenness.maximum));
            if (result.closeness.valid)
                graphMeasureCache.cacheMeasure(
                    local::ClosenessKey,
                    subgroupNodeValue(result.closeness.values, result.closeness.maximum));
        }
    }
    // As with the eigenvector measure below, nothing is cached if the function returns false.
    if (isScriptMeasure(local::TotalDegreeKey)) {
        std::vector<float> values;
        float scale = 0;
        if (kvr::graphmeasures::degreeCentrality(static_cast<const SF&>(metaMatrix), false,
                                                 kvr::graphmeasures::DEGREE_TOTAL, values, scale))
            graphMeasureCache.cacheMeasure(local::TotalDegreeKey, subgroupNodeValue(values, scale));
    }
    if (isScriptMeasure(local::EigenvectorKey)) {
        indeterminateProgress("Computing eigenvector centrality...");
        std::vector<float> values;
        float scale = 0;
        if (kvr::graphmeasures::eigenvectorCentrality(static_cast<const SF&>(metaMatrix), values, scale))
            graphMeasureCache.cacheMeasure(local::EigenvectorKey, subgroupNodeValue(values, scale));
    }
}

void CReportSubGroup::createOutputAttribute()
{
    indeterminateProgress("Creating output attributes...");
    for (const auto& entry : successes) {
        // A failed algorithm may have left a partial or older partition in its member, so only
        // successful ones are asked for theirs.
        if (!entry.second) continue;
        const kvr::graphalgs::Partition partition = getOutputPartition(entry.first);
        // An empty partition is passed over. LSA, LDA and dense subgraphs, for instance, can
        // succeed but have no case in getOutputPartition, which then returns a default partition.
        if (!partition.groupOf.empty()) createOutputAttribute(partition, entry.first.key);
    }
}

// ---- Algorithm runs ----------------------------------------------------------------------

CReportSubGroup::ComputeFunction CReportSubGroup::getComputeAlgorithmFunction(AlgorithmInfo info)
{
    // Maps an algorithm to its compute method by comparison. An entry added to
    // ComputableAlgorithms needs a line here too, or init throws as soon as a script requests it;
    // if it yields a partition, getOutputPartition needs one as well.
    if (info == velk::reports::subgroup::GIRVAN_NEWMAN) return &CReportSubGroup::computeGirvanNewman;
    if (info == velk::reports::subgroup::NEWMAN) return &CReportSubGroup::computeNewman;
    if (info == velk::reports::subgroup::LOUVAIN) return &CReportSubGroup::computeLouvain;
    if (info == velk::reports::subgroup::CONCOR) return &CReportSubGroup::computeConcor;
    if (info == velk::reports::subgroup::JOHNSON) return &CReportSubGroup::computeJohnson;
    if (info == velk::reports::subgroup::K_MEANS) return &CReportSubGroup::computeKMeans;
    if (info == velk::reports::subgroup::SPECTRAL) return &CReportSubGroup::computeSpectralAnalysis;
    if (info == velk::reports::subgroup::ATTRIBUTE) return &CReportSubGroup::computeAttribute;
    if (info == velk::reports::subgroup::COMPONENT) return &CReportSubGroup::computeComponents;
    if (info == velk::reports::subgroup::K_CORE) return &CReportSubGroup::computeKCores;
    if (info == velk::reports::subgroup::K_FOG) return &CReportSubGroup::computeKFog;
    if (info == velk::reports::subgroup::ALPHA_FOG) return &CReportSubGroup::computeAlphaFog;
    if (info == velk::reports::subgroup::LSA) return &CReportSubGroup::computeLSA;
    if (info == velk::reports::subgroup::LDA) return &CReportSubGroup::computeLDA;
    if (info == velk::reports::subgroup::DENSE_SUBGRAPH) return &CReportSubGroup::computeDenseSubgraphs;
    if (info == velk::reports::subgroup::CO_CLUSTER) return &CReportSubGroup::computeCoCluster;
    if (info == velk::reports::subgroup::MOTIFS) return &CReportSubGroup::computeMotifs;
    if (info == velk::reports::subgroup::NEAREST_NEIGHBOR) return &CReportSubGroup::computeNearestNeighbor;
    throw kvr_exception("No append function is defined for algorithm: " + info.key);
}

// Returns the meta-matrix itself when it is already symmetric and otherwise fills scratch and
// returns that. The result may refer to the caller's scratch, which must therefore outlive it. The
// larger of two opposite links wins: 3 one way and 1 the other give 3 both ways.
const CReportSubGroup::SF& CReportSubGroup::symmetrizedMetaMatrix(SF& scratch) const
{
    if (metaMatrix.matrixProperties.symmetric) return metaMatrix;
    kvr::graphalgs::symmetrize<SF, SF>(metaMatrix, scratch, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    return scratch;
}

// Any exception turns into a false result here, so the remaining algorithms still run. Newman and
// CONCOR differ: they pass exceptions on to init.
bool CReportSubGroup::computeGirvanNewman()
{
    try {
        girvanNewman.progress = progressListener;
        girvanNewman.numberOfGroups = girvanNewmanParameters.numberOfGroups;
        girvanNewman.compute(metaMatrix);
        return true;
    } catch (...) {
        return false;
    }
}

bool CReportSubGroup::computeNewman()
{
    SF scratch;
    const SF& graph = symmetrizedMetaMatrix(scratch);
    // The callback is a local object while newman is a member, so the pointer is reset on both the
    // normal and the throwing path; otherwise it would dangle after the return.
    NewmanProgressCallback callback(this);
    newman.progressCallBack = &callback;
    newman.numberOfGroups = newmanParameters.numberOfGroups;
    bool success = false;
    try {
        success = newman.compute(graph);
    } catch (...) {
        newman.progressCallBack = nullptr;
        throw;
    }
    newman.progressCallBack = nullptr;
    return success;
}

// Works on a symmetric graph and stores a hierarchy of levels, of which getOutputPartition later
// takes the last.
bool CReportSubGroup::computeLouvain()
{
    indeterminateProgress("Computing Louvain method...");
    SF scratch;
    const SF& graph = symmetrizedMetaMatrix(scratch);
    louvain.examineNodesInRandomOrder = louvainParameters.examineNodesInRandomOrder;
    return louvain.compute(graph);
}

bool CReportSubGroup::computeConcor()
{
    // The message only explains the outcome in advance; the algorithm still runs with both flags
    // off.
    if (!concorParameters.useRows && !concorParameters.useCols) indeterminateProgress(concorNoProfilesText());
    ConcorProgressCallback callback(this);
    concor.progressCallBack = &callback;
    concor.maxDepth = concorParameters.levels;
    concor.useRows = concorParameters.useRows;
    concor.useCols = concorParameters.useCols;
    // These two settings are fixed here and not taken from the parameters. A minimum size of 1
    // permits groups of a single node.
    concor.convergenceThreshold = 0.01f;
    concor.minGroupSize = 1;
    bool success = false;
    try {
        // The matrix goes in without being symmetrized, so row profiles and column profiles can
        // differ and the two flags make distinct choices.
        success = concor.compute(static_cast<const SF&>(metaMatrix));
    } catch (...) {
        concor.progressCallBack = nullptr;
        throw;
    }
    concor.progressCallBack = nullptr;
    return success;
}

// Relationship type, link method and group count are copied from the parameters before the run, so
// a repeated run does not keep old settings.
bool CReportSubGroup::computeJohnson()
{
    SF scratch;
    const SF& graph = symmetrizedMetaMatrix(scratch);
    johnson.relationshipType = johnsonParameters.relationshipType;
    johnson.linkMethod = johnsonParameters.linkMethod;
    johnson.numberOfGroups = johnsonParameters.numberOfGroups;
    return johnson.compute(graph);
}

bool CReportSubGroup::computeKMeans()
{
    // The qualified name is needed: inside the class, the plain name would find this method
    // instead of the free function.
    return velk::reports::subgroup::computeKMeans(netCache(), metaMatrix, kmeansParameters, kmeansMatrix,
                                                  kmeansPartition);
}

// Takes one of two routes. With an affinity matrix, node coordinates are turned into distances,
// optionally mixed with distances from the network, and passed to runSpectralAnalysis. Without it,
// the symmetrized link weights themselves serve as affinities and are clustered directly.
bool CReportSubGroup::computeSpectralAnalysis()
{
    using namespace kvr::graphalgs::kmeans;
    if (spectralParameters.useAffinityMatrix) {
        velk::reports::subgroup::computeKMeansCoordinateMatrix(netCache(), getNodesetsGrouped(), metaMatrix,
                                                               spectralParameters, spectralMatrix);
        // Coordinates of other rows than the meta-matrix's cannot be mixed
        // with it nor named by its rows.
        if (spectralMatrix.rows() != metaMatrix.rows()) return false;
        const EuclideanDistanceFunctor<velk::reports::subgroup::KMeansCoordinateMatrix> coordinates(
            spectralMatrix);
        // Tested before the Pearson option, so it wins if both are set. With neither set, the
        // coordinates alone determine the distances.
        if (spectralParameters.directFeatureSet) {
            const EuclideanDistanceFunctor<SF> network(metaMatrix);
            return runSpectralAnalysis(
                WeightedAverageDistanceFunctor<
                    EuclideanDistanceFunctor<SF>,
                    EuclideanDistanceFunctor<velk::reports::subgroup::KMeansCoordinateMatrix> >(
                    network, coordinates, spectralParameters.weight));
        }
        if (spectralParameters.indirectPearsonDistance) {
            const PearsonDistanceFunctor<SF> network(metaMatrix);
            return runSpectralAnalysis(
                WeightedAverageDistanceFunctor<
                    PearsonDistanceFunctor<SF>,
                    EuclideanDistanceFunctor<velk::reports::subgroup::KMeansCoordinateMatrix> >(
                    network, coordinates, spectralParameters.weight));
        }
        return runSpectralAnalysis(coordinates);
    }

    using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
    // The cells are widened from the meta-matrix's type to double for the clustering.
    SD affinity;
    kvr::graphalgs::symmetrize<SF, SD>(metaMatrix, affinity, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    CClusterSpectralT<SD> spectral;
    spectral.kmeans.k = spectralParameters.numberOfGroups;
    spectral.kmeans.initializeType = 3;
    spectral.kmeans.clusterMethod = 0;
    spectral.numberOfEigenvectors = spectralParameters.numberOfEigenvectors;
    if (!spectral.compute(affinity)) return false;
    const CRunningStatistics errors = spectral.kmeans.errorStats();
    // This route has no distance scale to tune, so sigma is recorded as 0.
    spectralResult.sigma = 0;
    // Stores the mean error: a sum of 6 over a count of 3 gives 2. A count of 0 gives 0.0 and
    // avoids the division by zero.
    spectralResult.error = errors.count > 0 ? errors.sum / errors.count : 0.0;
    spectralResult.partition = spectral.partition;
    spectralResult.found = true;
    return true;
}

// Turns any distance functor into a graph, either with all pairs or with links to the nearest
// neighbours only, and lets the optimizer look for a sigma. The result is stored even when nothing
// was found, and its found flag becomes the return value.
template <class Distance>
bool CReportSubGroup::runSpectralAnalysis(const Distance& distance)
{
    using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
    SD distances;
    if (spectralParameters.fullyDense)
        kvr::graphalgs::kmeans::createDistanceGraph(distance, distances);
    else
        kvr::graphalgs::kmeans::createNearestNeighborsDistanceGraph(
            distance, spectralParameters.nearestNeighborCount, distances);
    // Clamps before the cast, because a negative count such as -1 would otherwise become a huge
    // unsigned number.
    const auto groups = static_cast<unsigned>(std::max(spectralParameters.numberOfGroups, 0));
    spectralResult = kvr::graphalgs::spectral::optimizeOverSigma<SD>(groups, groups, distances, nullptr);
    return spectralResult.found;
}

// The template's body is in this source file, so other source files can link only to the distance
// types instantiated here. They match the three calls in computeSpectralAnalysis.
template bool CReportSubGroup::runSpectralAnalysis(
    const kvr::graphalgs::kmeans::EuclideanDistanceFunctor<velk::reports::subgroup::KMeansCoordinateMatrix>&);
template bool CReportSubGroup::runSpectralAnalysis(
    const kvr::graphalgs::kmeans::WeightedAverageDistanceFunctor<
        kvr::graphalgs::kmeans::EuclideanDistanceFunctor<CReportSubGroup::SF>,
        kvr::graphalgs::kmeans::EuclideanDistanceFunctor<velk::reports::subgroup::KMeansCoordinateMatrix> >&);
template bool CReportSubGroup::runSpectralAnalysis(
    const kvr::graphalgs::kmeans::WeightedAverageDistanceFunctor<
        kvr::graphalgs::kmeans::PearsonDistanceFunctor<CReportSubGroup::SF>,
        kvr::graphalgs::kmeans::EuclideanDistanceFunctor<velk::reports::subgroup::KMeansCoordinateMatrix> >&);

bool CReportSubGroup::computeAttribute()
{
    attributeId = attributeParameters.id;
    // Brings rowNodes in line with the current rows, since the partition is built from that node
    // list.
    metaMatrix.createNodes();
    return velk::utils::AttributeEdgePartition<Network>().createAttributePartition(
        metaMatrix.rowNodes, attributeId, attributePartition);
}

bool CReportSubGroup::computeComponents()
{
    indeterminateProgress("Computing components...");
    SF scratch;
    const SF& graph = symmetrizedMetaMatrix(scratch);
    // Copied before the call because compute reads the flag to decide whether single-node
    // components are merged.
    componentsAlg.combineIsolates = componentsParameters.combineIsolates;
    return componentsAlg.compute(graph);
}

// Labels nodes by weak component and, if asked, puts all single-node components into one group.
// Returns false, leaving the stored partition as it was, when the components cannot be computed.
bool CReportSubGroup::ComponentsAlg::compute(const SF& graph)
{
    std::vector<int> membership;
    std::vector<int> sizes;
    if (!kvr::graphalgs::weakComponents(graph, membership, sizes)) return false;
    if (combineIsolates) {
        // Remembers the first single-node component; later ones take its number. Membership 0, 1,
        // 1, 2, 3 with sizes 1, 2, 1, 1 becomes 0, 1, 1, 0, 0. The numbers 2 and 3 are then
        // unused.
        int first = -1;
        // Iterates by reference because the component number is overwritten in place.
        for (int& component : membership) {
            if (sizes[static_cast<std::size_t>(component)] != 1) continue;
            if (first < 0)
                first = component;
            else
                component = first;
        }
    }
    partition = kvr::graphalgs::Partition(membership);
    return true;
}

bool CReportSubGroup::computeKCores()
{
    indeterminateProgress("Computing K-cores...");
    SF scratch;
    const SF& graph = symmetrizedMetaMatrix(scratch);
    return kcoresAlg.compute(graph);
}

// Stores the core number of each node as the partition and derives nested groups from it. The
// graph must be flagged symmetric, otherwise the method refuses and returns false.
bool CReportSubGroup::KCoresAlg::compute(const SF& graph)
{
    if (!graph.matrixProperties.symmetric) return false;
    CClusterKCoresT<SF> cores;
    if (!cores.compute(kvr::graphmeasures::DEGREE_UNDIRECTED, graph, graph)) return false;
    partition = cores.cores;
    partition.name = "K-Cores";
    coreGroups.clear();
    // Stays 0 for a graph without nodes, so the loop below creates no groups.
    int largest = 0;
    for (int core : partition.groupOf) largest = std::max(largest, core);
    // Groups start at level 2 and overlap, since a node belongs to every level up to its own. Core
    // numbers 1, 2, 3, 3 give a 2-Core with nodes 1, 2, 3 and a 3-Core with nodes 2, 3.
    for (int level = 2; level <= largest; ++level) {
        kvr::graphalgs::Partition::Group group;
        group.label = std::to_string(level) + "-Core";
        for (std::size_t node = 0; node < partition.groupOf.size(); ++node)
            if (partition.groupOf[node] >= level) group.members.push_back(static_cast<int>(node));
        coreGroups[level] = group;
    }
    return true;
}

namespace {

// The meta-matrix as concept-by-document data: rows are concepts, columns
// documents, both in matrix order.
void subgroupTopicInput(CReportSubGroup::MetaMatrix& matrix,
                        kvr::text_analysis::ConceptByDocumentDataT<CReportSubGroup::SF>& data)
{
    matrix.createNodes();
    // Ids are added in row order, and below in column order, so that positions in the two lists
    // line up with the cells of the matrix.
    for (const kvr::string_lowercase& id : matrix.rowNodes.nodeIds) data.concepts.add(id);
    for (const kvr::string_lowercase& id : matrix.columnNodes.nodeIds) data.documents.add(id);
    data.matrix = static_cast<const CReportSubGroup::SF&>(matrix);
}

}  // namespace

bool CReportSubGroup::computeLSA()
{
    // A parameter element alone is not enough: without the enabled flag the run is recorded as
    // unsuccessful.
    if (!lsaParameters.enabled) return false;
    kvr::text_analysis::ConceptByDocumentDataT<SF> data;
    subgroupTopicInput(metaMatrix, data);
    lsa.progress = progressListener;
    lsa.run(data, lsaParameters.numberOfTopics);
    // Reaching this line counts as success; the run's outcome is not checked beyond that, and only
    // an exception would prevent it.
    return true;
}

bool CReportSubGroup::computeLDA()
{
    // Same gate as for LSA; the matrix is not even converted when the algorithm is disabled.
    if (!ldaParameters.enabled) return false;
    kvr::text_analysis::ConceptByDocumentDataT<SF> data;
    subgroupTopicInput(metaMatrix, data);
    lda.progress = progressListener;
    lda.run(data, ldaParameters.numberOfTopics, ldaParameters.iterations, ldaParameters.alpha,
            ldaParameters.beta);
    return true;
}

bool CReportSubGroup::computeDenseSubgraphs()
{
    const DenseSubgraphParameters& parameters = denseSubgraphParameters;
    denseSubgraphs.useWeights = parameters.useWeightedDensity;
    denseSubgraphs.minimumSize = parameters.minimumSize;
    denseSubgraphs.minimumDensity = parameters.minimumDensity;
    denseSubgraphs.computeOnlyJoins = parameters.computeOnlyJoins;
    // At least one thread is used: a parameter of 0 or -3 becomes 1, which also keeps a negative
    // number out of the unsigned cast.
    denseSubgraphs.tree.threadCount = static_cast<unsigned>(std::max(parameters.joinThreadCount, 1));

    if (!parameters.joinFile.empty()) {
        // A header line, then "row column value" lines up to the first line
        // of another shape.
        kvr::graphparse::TokenFileStream in(parameters.joinFile);
        std::vector<std::string> fields;
        std::vector<kvr::rank_edge::Edge<float> > joins;
        // Reads and drops the header; if it yields no fields, no joins are read at all.
        if (kvr::graphparse::parseLine(in, fields) > 0) {
            // A line such as 4 7 0.5 becomes an edge from 4 to 7 with value 0.5. A line with two
            // or four fields ends the reading, and the edges before it are kept.
            while (kvr::graphparse::parseLine(in, fields) == 3)
                joins.emplace_back(kvr::util::toInt(fields[0]), kvr::util::toInt(fields[1]),
                                   static_cast<float>(kvr::util::toDouble(fields[2])));
        }
        // Replaces the joins held so far, even with an empty list when the named file yielded
        // none.
        denseSubgraphs.joins = joins;
    }

    denseSubgraphs.createGroups = true;
    denseSubgraphs.createSubgraphs = false;
    denseSubgraphs.createMembership = true;
    denseSubgraphs.recordJoins = parameters.printJoins;

    // Bimodal input takes its own path that clusters rows only and needs neither the layout nor
    // the count matrix.
    if (!metaMatrix.unimodal()) return denseSubgraphs.computeClusterRows(metaMatrix);

    // The layout tells the algorithm which rows belong to which nodeset. Nodesets must be added in
    // row order: sizes 10 and 5 stand for rows 0 to 9 and 10 to 14.
    kvr::graphclusters::dense_subgraphs::GraphInfoGenerator layout;
    for (const CNodeSet& nodes : metaMatrix.rowNodesets)
        layout.addNodeset(nodes.id, static_cast<unsigned>(nodes.nodeIds.size()));
    for (const kvr::GraphID& graph : metaMatrixParameters.graphs) layout.addGraph(graph);
    // Either dimension above zero means init built a count matrix; after its resize to 0 by 0 the
    // meta-matrix stands in for it.
    const bool useMultiplicity = multiplicityMatrix.rows() > 0 || multiplicityMatrix.cols() > 0;
    return denseSubgraphs.compute(metaMatrix, useMultiplicity ? multiplicityMatrix : metaMatrix, layout.info);
}

bool CReportSubGroup::computeCoCluster()
{
    indeterminateProgress("Co-Clustering...");
    coCluster.louvain.examineNodesInRandomOrder = coClusterParameters.examineNodesInRandomOrder;
    // Works on the selected graphs of the network itself, so the pruning done by transform does
    // not affect this algorithm.
    return coCluster.compute(netCache().net(), metaMatrixParameters.graphs);
}

bool CReportSubGroup::computeNearestNeighbor()
{
    indeterminateProgress("Nearest Neighbor...");
    nearestNeighbor.louvain.examineNodesInRandomOrder = nearestNeighborParameters.examineNodesInRandomOrder;
    // The similarity graph is kept only if an output network will be created after the algorithms.
    nearestNeighbor.keepGraph = addSubgroupsToInputNetwork || returnSubgroupNetwork;
    CNetCache& cache = netCache();
    // A named similarity graph takes precedence, and the attributes are then ignored. If it is not
    // in the cache the run fails; it does not fall back to the attributes.
    if (!nearestNeighborParameters.similarityGraph.id.empty()) {
        const auto graph = cache.getGraph(nearestNeighborParameters.similarityGraph);
        if (graph == cache.endGraphs()) return false;
        return nearestNeighbor.compute(*graph);
    }
    const auto nodes = cache.getNodeSet(nearestNeighborParameters.attributes.nodesetId);
    // Without the nodeset there are no attributes to compare, so the run is reported as
    // unsuccessful.
    if (nodes == cache.endNodeSets()) return false;
    return nearestNeighbor.compute(*nodes, nearestNeighborParameters.attributes);
}

bool CReportSubGroup::computeKFog()
{
    return false;
}

bool CReportSubGroup::computeAlphaFog()
{
    return false;
}

bool CReportSubGroup::createDendrogramPicture(const Network&, const std::string&, const std::string&)
{
    return false;
}

void CReportSubGroup::createOutputAttribute(const kvr::graphalgs::Partition&, const std::string&) {}

// ---- Results -----------------------------------------------------------------------------

bool CReportSubGroup::isSuccess(const AlgorithmInfo& info) const
{
    // An algorithm that was not requested has no entry and gives the same answer as one that
    // failed.
    const auto entry = successes.find(info);
    return entry != successes.end() && entry->second;
}

int CReportSubGroup::getSuccessCount() const
{
    int count = 0;
    for (const auto& entry : successes)
        if (entry.second) ++count;
    if (isSuccess(velk::reports::subgroup::MOTIFS)) ++count;
    return count;
}

// Fetches the partition an algorithm left in its member, mostly renumbered by group size. It does
// not check for success, so callers look at successes first.
kvr::graphalgs::Partition CReportSubGroup::getOutputPartition(const AlgorithmInfo& info) const
{
    using kvr::graphalgs::createGroupsOrderedBySize;
    const auto bySize = [&info](const kvr::graphalgs::Partition& partition) {
        return createGroupsOrderedBySize(partition, info.key, false);
    };
    if (info == velk::reports::subgroup::GIRVAN_NEWMAN) return bySize(girvanNewman.optimalPartition);
    if (info == velk::reports::subgroup::NEWMAN) return bySize(newman.optimalClusters());
    // The last level is used as the result. The empty check is needed because back() on an empty
    // vector is undefined.
    if (info == velk::reports::subgroup::LOUVAIN)
        return louvain.levels.empty() ? kvr::graphalgs::Partition() : bySize(louvain.levels.back());
    if (info == velk::reports::subgroup::CONCOR) return bySize(concor.hierarchicalClusters.initialPartition);
    if (info == velk::reports::subgroup::JOHNSON) return bySize(johnson.hierarchicalClusters.finalPartition);
    if (info == velk::reports::subgroup::K_MEANS) return bySize(kmeansPartition);
    if (info == velk::reports::subgroup::SPECTRAL) return bySize(spectralResult.partition);
    if (info == velk::reports::subgroup::ATTRIBUTE)
        return createGroupsOrderedBySize(attributePartition, info.key, true);
    if (info == velk::reports::subgroup::COMPONENT) return bySize(componentsAlg.partition);
    // Returned without reordering, because the group numbers are core levels here and sorting by
    // size would destroy that meaning.
    if (info == velk::reports::subgroup::K_CORE) return kcoresAlg.partition;
    if (info == velk::reports::subgroup::CO_CLUSTER)
        return bySize(kvr::graphalgs::Partition(coCluster.membership));
    if (info == velk::reports::subgroup::NEAREST_NEIGHBOR) return bySize(nearestNeighbor.partition);
    return kvr::graphalgs::Partition();
}

// Being a set, the result is ordered by id and holds no duplicates, so it does not reflect the
// order of the rows.
std::set<kvr::NodeSetID> CReportSubGroup::getNodesetsGrouped() const
{
    std::set<kvr::NodeSetID> ids;
    for (const CNodeSet& nodes : metaMatrix.rowNodesets) ids.insert(nodes.id);
    return ids;
}

// ---- Local functions ---------------------------------------------------------------------

namespace local {

void setPartitionLabels(const std::string& label, kvr::graphalgs::HierarchicalClusters& clusters)
{
    clusters.initialPartition.name = label;
    clusters.finalPartition.name = label;
}

// Rebuilds the nodeset from the names and throws at the first repeated one. For a, b, a the
// nodeset then still holds a and b, so the caller should not use it after an exception.
void createNodeset(const std::vector<std::string>& names, CNodeSet& nodes)
{
    nodes.clear();
    for (const std::string& name : names) {
        if (nodes.nodeIndex(name) >= 0)
            throw kvr_exception("Duplicate node name found when creating a nodeset: " + name);
        nodes.append(kvr::string_lowercase(name));
    }
}

// Replaces the names with those of the nodeset in index order and returns how many there are.
int createNames(const CNodeSet& nodes, std::vector<std::string>& names)
{
    const int count = static_cast<int>(nodes.nodeIds.size());
    names.clear();
    for (int node = 0; node < count; ++node) names.push_back(nodes.getNodeName(node));
    return count;
}

// Sorts the caller's vector in place, largest group first, and numbers the groups in the output.
void createGroupsSortedBySize(std::vector<kvr::graphalgs::Partition::Group>& groups,
                              std::map<int, kvr::graphalgs::Partition::Group>& out)
{
    out.clear();
    // A stable sort keeps groups of equal size in their previous order, so the numbering is
    // repeatable.
    std::stable_sort(
        groups.begin(), groups.end(),
        [](const kvr::graphalgs::Partition::Group& a, const kvr::graphalgs::Partition::Group& b) {
            return a.members.size() > b.members.size();
        });
    // Keys start at 0 and labels at 1, and the old labels are not carried over. Sizes 2, 5, 2 put
    // the group of 5 at key 0 with label 1.
    for (std::size_t i = 0; i < groups.size(); ++i)
        out[static_cast<int>(i)] = kvr::graphalgs::Partition::Group(std::to_string(i + 1), groups[i].members);
}

// Finds a row's name by walking the nodesets, whose nodes follow one another in the rows. With
// sizes 3 and 4, row 5 becomes 5 - 3 = 2, the third node of the second set. A row past the end
// gives an empty string.
std::string getRowNodeName(const CReportSubGroup::MetaMatrix& matrix, unsigned row)
{
    for (const CNodeSet& nodes : matrix.rowNodesets) {
        const auto size = static_cast<unsigned>(nodes.nodeIds.size());
        if (row < size) return nodes.getNodeName(static_cast<int>(row));
        // Turns the row into an offset within the remaining nodesets; the test above ensures that
        // it cannot drop below zero.
        row -= size;
    }
    return "";
}

// Lists ids, not display names, in the same concatenated order that getRowNodeName walks, so an
// entry's position is its row number.
std::vector<std::string> getRowNodeIds(const CReportSubGroup::MetaMatrix& matrix)
{
    std::vector<std::string> ids;
    for (const CNodeSet& nodes : matrix.rowNodesets)
        for (const kvr::string_lowercase& id : nodes.nodeIds) ids.emplace_back(id);
    return ids;
}

std::string getNodeIds(const CNodeSet& nodes, const std::vector<int>& indices)
{
    // Caps the list at 25 names. With 30 indices, 25 are written and the text ends with a note
    // that 5 more exist; with none, the text is empty.
    const std::size_t shown = std::min<std::size_t>(indices.size(), 25);
    std::string text;
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) text += ", ";
        text += nodes.getNodeName(indices[i]);
    }
    if (indices.size() > shown) text += "... (" + std::to_string(indices.size() - shown) + " more)";
    return text;
}

// Passes itself as an ostream to inner, which relies on base classes being constructed before
// members.
HtmlToTextStream::HtmlToTextStream(velk::utils::OutStream& target_)
    : target(target_), isHtml(target_.isHtml()), inner(static_cast<std::ostream&>(*this))
{
}

// Hands the collected text to an HTML target as one preformatted block when the object goes out of
// scope. The target is held for this moment and must outlive the object; for other targets nothing
// is written here.
HtmlToTextStream::~HtmlToTextStream()
{
    if (!isHtml) return;
    try {
        target.clearColumns();
        // Escaping keeps characters such as angle brackets and ampersands visible as text, so that
        // they are not read as markup.
        target.printMarkup("<pre>" + velk::utils::OutHtmlStream::escape(str()) + "</pre>");
    } catch (...) {
        // A destructor must not throw; the target's own error state stays.
    }
}

}  // namespace local
