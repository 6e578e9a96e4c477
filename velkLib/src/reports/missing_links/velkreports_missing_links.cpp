/*
 * Predicts links that a network may lack, and estimates how well each prediction method recovers
 * links that were deliberately taken out. parseParameters sets the switches and must run before
 * init, which copies the input graph, builds the attribute and correlation graphs and then starts
 * detection, replications or both. Both paths go through the same const computePredictedLinks,
 * once on the full graphs and once per replication on perturbed copies. Detection merges the
 * predictions into a union and writes it into a second network, held in predictedCache, for the
 * before and after comparison. Replications classify each prediction against the unperturbed graph
 * and average the shares. The append and print methods read only what init has stored, so they
 * have to come last.
 */
#include "velk/reports/missing_links/velkreports_missing_links.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <tinyxml.h>

#include "kelvra/algorithms/graph_union.h"
#include "kelvra/algorithms/subgraph.h"
#include "kelvra/generators/random_graph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/measures/transitivity.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "kelvra/xml/net_script_elements.h"
#include "velk/attributes/value_analysis.h"
#include "velk/optimizer/graph_perturbation.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/script/velk_script_loader.h"

using velk::utils::OutStream;
using velk::utils::endl;

namespace {

using MissingGraph = CReportMissingLinks::Graph;

// computePredictedLinks picks the measure by comparing with the first three ids and treats the
// remaining one as its else case. An id added here without a branch of its own there would be
// scored as correlationExpertise.
const char* const kMissingCorrelationIds[] = {"correlationDistinctiveness", "correlationSimilarity",
                                              "correlationResemblance", "correlationExpertise"};

// The comparison is exact, including case. Both the computation and the results table filter with
// this test, so an unknown id from the script yields neither a prediction nor a column.
bool missingKnownCorrelation(const std::string& id)
{
    for (const char* known : kMissingCorrelationIds)
        if (id == known) return true;
    return false;
}

// An empty rows x cols graph shaped like `like` (identity and flags kept).
void missingEmptyLike(const MissingGraph& like, MissingGraph& out)
{
    // The assignment replaces everything in `out`, so the flags have to be copied after it.
    out = MissingGraph(like.id, like.rows(), like.cols());
    out.matrixProperties = like.matrixProperties;
}

// True only if both sides name the same node class, ignoring case, and the dimensions agree. The
// predictions that use one index both as a row and as a column rely on this: with different
// classes, row 3 and column 3 would be different nodes.
bool missingSquare(const MissingGraph& graph)
{
    return kvr::util::equalsNoCase(graph.id.type.source.id, graph.id.type.target.id) && graph.rows() == graph.cols();
}

// Only the returned count is used; the two locals exist because edgeCount also reports through
// reference arguments.
std::int64_t missingEdgeCount(const MissingGraph& graph)
{
    std::int64_t edges = 0;
    std::int64_t selfLoops = 0;
    return kvr::graphmeasures::edgeCount(graph, edges, selfLoops);
}

}  // namespace

// ---------------------------------------------------------------- records

void CReportMissingLinks::PredictedLinks::computeUnion()
{
    // Starting from an empty graph lets the union be computed again without keeping links of an
    // earlier run. uniformRandom is left out on purpose of the merges below, so a randomly drawn
    // link is never added to the predicted network.
    unionLinks = Graph();
    const auto merge = [this](const Graph& graph) {
        // A method that was switched off leaves its graph at 0 x 0, which has no shape to merge.
        if (graph.rows() == 0 && graph.cols() == 0) return;
        kvr::graphalgs::unionGraph(graph, kvr::graphalgs::UNION_MAXIMUM, unionLinks);
    };
    merge(heidarianBalance);
    merge(popularity);
    merge(attributeAnalysis);
    for (const auto& entry : correlationAnalysis) merge(entry.second);
}

// Sorts each predicted cell into one of three classes: still present in the perturbed graph,
// present in the reference but taken out of the perturbed graph, or in neither. It only increments
// the counters, so compute has to zero them first.
void CReportMissingLinks::PredictedLinksAnalysis::classifyPredictedLinks(const Graph& reference,
                                                                        const Graph& perturbed,
                                                                        const Graph& prediction)
{
    // A graph without self-loops has no diagonal cell to find: a predicted
    // one is neither a link nor a missing link.
    const bool loops = reference.matrixProperties.diagonal;
    for (int i = 0; i < prediction.rows(); ++i) {
        for (auto it = prediction.edgesBegin(i); it != prediction.edgesEnd(i); ++it) {
            const int e = it.alter();
            if (e == i && !loops) continue;
            // The row bound is tested before the lookup, since a prediction may have more rows
            // than the reference.
            const bool inReference = i < reference.rows() && reference.findIndexOfAlter(i, e) >= 0;
            if (!inReference)
                ++predicted[NON_EXISTENT];
            else if (i < perturbed.rows() && e < perturbed.cols() && perturbed.isEdge(i, e))
                ++predicted[EXISTENT];
            else
                ++predicted[MISSING];
        }
    }
}

// The number of cells in each class is known from the link counts alone, so what was not predicted
// is the class total minus what was. Example: a reference with 10 links out of 90 possible and a
// perturbed graph with 8 give totals of 8, 2 and 80; predicting 3, 1 and 6 of them leaves 5, 1 and
// 74 not predicted.
void CReportMissingLinks::PredictedLinksAnalysis::compute(const Graph& reference, const Graph& perturbed,
                                                         const Graph& prediction)
{
    const std::int64_t referenceLinks = missingEdgeCount(reference);
    const std::int64_t perturbedLinks = missingEdgeCount(perturbed);
    // The order of the entries must match the values of EXISTENT, MISSING and NON_EXISTENT,
    // because predicted is filled by those names and subtracted by position.
    const int totals[3] = {static_cast<int>(perturbedLinks), static_cast<int>(referenceLinks - perturbedLinks),
                           static_cast<int>(kvr::graphmeasures::edgeCountMax(reference)) -
                               static_cast<int>(referenceLinks)};
    for (int t = 0; t < 3; ++t) predicted[t] = 0;
    classifyPredictedLinks(reference, perturbed, prediction);
    for (int t = 0; t < 3; ++t) notPredicted[t] = totals[t] - predicted[t];
}

// Adds one replication as percentages rather than raw counts, so each run weighs the same however
// many links it removed. The sums become averages only in normalize.
void CReportMissingLinks::PredictedLinksAnalysisOverall::add(const PredictedLinksAnalysis& analysis)
{
    ++count;
    for (int t = 0; t < 3; ++t) {
        // A class without cells has no share and would divide by zero. It adds 0 to both sums
        // while the run still counts, so a run with nothing removed contributes 0 to both
        // missing-link figures. Otherwise the two shares add up to 100: 1 of 2 missing links found
        // adds 50 and 50.
        const int s = analysis.predicted[t] + analysis.notPredicted[t];
        if (s == 0) continue;
        predicted[t] += static_cast<float>(analysis.predicted[t]) / static_cast<float>(s) * 100.0f;
        notPredicted[t] += static_cast<float>(analysis.notPredicted[t]) / static_cast<float>(s) * 100.0f;
    }
}

// Call this once, after the last add: a second call would divide the averages again. The count is
// kept, since printReplicationResults uses it to tell an average of 0 from no data.
void CReportMissingLinks::PredictedLinksAnalysisOverall::normalize()
{
    if (count == 0) return;
    for (int t = 0; t < 3; ++t) {
        predicted[t] /= static_cast<float>(count);
        notPredicted[t] /= static_cast<float>(count);
    }
}

void CReportMissingLinks::ReplicationResults::clear() { *this = ReplicationResults(); }

// ---------------------------------------------------------------- report

CReportMissingLinks::CReportMissingLinks(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportImmediateImpact(measureScript_, velkScript_), predictedCache(measureScript_)
{
}

CReportMissingLinks::~CReportMissingLinks() = default;

// Both measures are bound to graphId, so the list is meaningful only after parseParameters has set
// it.
void CReportMissingLinks::getNodeLevelMeasures(MeasureVec& measures) const
{
    measures.clear();
    for (const char* id : {"totalDegreeCentrality", "betweennessCentrality"}) {
        velk::Measure measure(id, graphId);
        measures.push_back(measure);
    }
}

// Entries marked true are evaluated on the input graph; the others are created from their id
// alone, without naming a graph.
void CReportMissingLinks::getImpactMeasures(MeasureVec& measures) const
{
    measures.clear();
    const struct {
        const char* id;
        bool onGraph;
    } list[] = {{"complexity", false},        {"performanceAsAccuracy", false},   {"diffusion", true},
                {"clusteringCoefficient", true}, {"averageDistance", true},       {"density", true},
                {"communicationCongruence", false}, {"averageSpeed", true},       {"isolateCount", true},
                {"fragmentation", true},      {"overallFragmentation", true}};
    for (const auto& entry : list)
        measures.push_back(entry.onGraph ? velk::Measure(entry.id, graphId) : velk::Measure(entry.id));
}

bool CReportMissingLinks::isImpactedGraph(const kvr::GraphID&) { return true; }

// Reads the base settings first, then resets each switch and parameter block before looking at the
// XML. Without the resets, a second parse would keep algorithms that the new script no longer asks
// for.
void CReportMissingLinks::parseParameters()
{
    CReportImmediateImpact::parseParameters();
    graphId = velk::xml::parseMatrix(getParameter("graph", true));
    // The mere presence of the element turns detection on; its content is not read here.
    detectionSection = getParameter("detectionSection", false) != nullptr;
    uniformRandomLinks = popularity = heidarianBalance = toQuiesence = false;
    attributeAnalysis = AttributeAnalysisParameters();
    correlationAnalysis = CorrelationAnalysisParameters();
    if (const TiXmlElement* algorithms = getParameter("algorithms", false)) {
        uniformRandomLinks = algorithms->FirstChildElement("uniformRandomLinks") != nullptr;
        popularity = algorithms->FirstChildElement("popularity") != nullptr;
        if (const TiXmlElement* balance = algorithms->FirstChildElement("heidarianBalance")) {
            heidarianBalance = true;
            toQuiesence = kvr::xml::getBinaryAttribute(balance, "toQuiesence", false);
        }
        if (const TiXmlElement* attribute = algorithms->FirstChildElement("attributeAnalysis")) {
            attributeAnalysis.present = true;
            attributeAnalysis.attributeId = kvr::xml::Attribute(attribute, "id", false);
            attributeAnalysis.matchUnknownValuesWithAnything =
                kvr::xml::getBinaryAttribute(attribute, "matchUnknownValuesWithAnything", false);
            attributeAnalysis.matchUnknownValuesWithNothing =
                kvr::xml::getBinaryAttribute(attribute, "matchUnknownValuesWithNothing", false);
        }
        if (const TiXmlElement* correlation = algorithms->FirstChildElement("correlationAnalysis")) {
            correlationAnalysis.present = true;
            const TiXmlElement* measures = kvr::xml::FirstChildElement(correlation, "measures", true);
            // The measure ids are the tag names of the child elements, not their text or
            // attributes. Unknown names are stored as they come and skipped when the scores are
            // computed.
            for (const TiXmlElement* m = measures->FirstChildElement(); m != nullptr; m = m->NextSiblingElement())
                correlationAnalysis.measures.push_back(m->ValueStr());
            const TiXmlElement* input = kvr::xml::FirstChildElement(correlation, "input", true);
            // At least one graph is requested as required, while the loop then simply follows the
            // sibling elements. The ids are lowercased before insertion, so spellings that differ
            // only in case become the same id.
            for (const TiXmlElement* g = kvr::xml::FirstChildElement(input, "graph", true); g != nullptr;
                 g = g->NextSiblingElement())
                correlationAnalysis.graphs.insert(
                    kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()),
                                 kvr::string_lowercase(kvr::xml::Attribute(g, "id", false))));
        }
    }
    replication = ReplicationParameters();
    if (const TiXmlElement* section = getParameter("replicationSection", false)) {
        replication.present = true;
        replication.numberOfReplications =
            kvr::util::toInt(kvr::xml::Attribute(section, "numberOfReplications", false));
        replication.percentOfEdgesToRemove =
            kvr::util::toInt(kvr::xml::Attribute(section, "percentOfEdgesToRemove", false));
        // Outside this range no link could be removed, and every replication
        // would print a measured-looking result for an empty graph.
        if (replication.percentOfEdgesToRemove < 0 || replication.percentOfEdgesToRemove > 100)
            throw kvr_exception("percentOfEdgesToRemove must lie between 0 and 100");
    }
}

// The graphs are prepared before either section runs, because detection and replications both work
// from inputGraph, attributeGraph and correlationGraph. Results of an earlier network are cleared
// first; computeReplications adds to its results and would otherwise mix two networks.
void CReportMissingLinks::init(CNetCache& cache)
{
    CReport::init(cache);
    replicationResults.clear();
    predictedLinks = PredictedLinks();
    predictedCache = CMutableNetCache(measureScript);
    const Network& network = cache.net();
    inputGraph = *velk::utils::getGraph(network, graphId, true);
    attributeGraph = Graph();
    if (attributeAnalysis.present) {
        velk::attributes::ValueNetwork<Network> values;
        CNodeSet columns(kvr::NodeSetID(kvr::NodeSetType()), 0);
        // The source node class is copied from the input graph so that the class check in
        // attributePrediction holds. If no graph can be created, the graph is reset to one without
        // columns, which makes computePredictedLinks and computeReplications pass over the
        // attribute method.
        if (values.createGraph(network, inputGraph.id.type.source, attributeGraph, columns))
            attributeGraph.id.type.source = inputGraph.id.type.source;
        else
            attributeGraph = Graph();
    }
    correlationGraph = Graph();
    if (correlationAnalysis.present) {
        for (const kvr::GraphID& id : correlationAnalysis.graphs) {
            const Graph& graph = *velk::utils::getGraph(network, id, true);
            // The graphs are joined by row number, so row i must stand for the same node in each
            // of them. Only the source class is compared; the target classes may differ.
            if (!kvr::util::equalsNoCase(graph.id.type.source.id, inputGraph.id.type.source.id))
                throw kvr_exception("Correlation networks must all have the same source node class as the input network.");
            // The first graph becomes the start, and later ones are joined to it side by side.
            // Graphs of 50 x 20 and 50 x 30 give one of 50 x 50, so a correlation score draws on
            // the columns of all the listed networks.
            if (correlationGraph.rows() == 0 && correlationGraph.cols() == 0) {
                correlationGraph = graph;
            } else {
                kvr::graphalgs::concatHorizontal(graph, correlationGraph);
            }
        }
    }
    if (detectionSection) {
        progress("Detecting missing links...", 25);
        computePredictedLinks(cache);
        if (returnPredictedLinks) {
            // The network is copied before it is renamed, so the one in predictedCache keeps its
            // own id for the comparison statistics.
            Network predicted = predictedCache.net();
            predicted.id = "Predicted Links";
            addOutputNetwork(predicted);
        }
    }
    // Replications do not depend on the detection step and also run when the script has no
    // detectionSection.
    if (replication.present) computeReplications(replication.percentOfEdgesToRemove, replicationResults);
}

// Builds the network used as the "after" side of the comparison. It starts from the input network,
// so the two sides differ only by the links of the union.
void CReportMissingLinks::computePredictedLinks(CNetCache& cache)
{
    predictedCache = CMutableNetCache(measureScript, cache.net());
    computePredictedLinks(inputGraph, attributeGraph, correlationGraph, predictedLinks);
    predictedLinks.computeUnion();
    Network& network = predictedCache.net();
    Graph& graph = *velk::utils::getGraph(network, graphId, true);
    const Graph& links = predictedLinks.unionLinks;
    // The bounds keep the writes inside the stored graph. The maximum makes sure that a predicted
    // link never lowers an existing weight: a weight of 3 stays 3, and a weight below 1 becomes 1.
    for (int i = 0; i < links.rows() && i < graph.rows(); ++i)
        for (auto it = links.edgesBegin(i); it != links.edgesEnd(i); ++it)
            if (it.alter() < graph.cols())
                graph.setEdge(i, it.alter(), std::max(graph.getEdgeValue(i, it.alter()), 1.0f));
}

// Predicts the closing link of open triangles: with links from 0 to 1 and from 1 to 2 but none
// from 0 to 2, the cell (0, 2) is recorded. transitivity does the search, and the ratio it returns
// as well is not needed.
void CReportMissingLinks::heidarianBalancePrediction(const Graph& input, Graph& out)
{
    if (!missingSquare(input)) throw kvr_exception("Heidarian Balance: the input network must be unimodal.");
    missingEmptyLike(input, out);
    // The ends of the open two-step paths are recorded as 1: they are the
    // prediction, written straight into `out` (its shape and flags stay).
    float ratio = 0;
    kvr::graphmeasures::transitivity(input, true, out, ratio);
}

// Predicts a link from each node to every node whose scaled in-degree is above 0.8, wherever that
// link is not there yet. Nodes at or below the limit receive no predictions.
void CReportMissingLinks::popularityPrediction(const Graph& input, Graph& out)
{
    if (!missingSquare(input)) throw kvr_exception("Popularity: the input network must be unimodal.");
    missingEmptyLike(input, out);
    std::vector<float> degrees;
    float scale = 0;
    // On failure `out` is already empty but has the shape of the input, so callers can still merge
    // and classify it.
    if (!kvr::graphmeasures::degreeCentrality(input, false, kvr::graphmeasures::DEGREE_IN, degrees, scale)) return;
    const int n = input.rows();
    // A scale of 0 would divide by zero, so the raw degree is used in that case.
    for (int i = 0; i < n && i < static_cast<int>(degrees.size()); ++i) {
        // In double, so that 4 of 5 reads as exactly 0.8.
        const double centrality = scale != 0 ? static_cast<double>(degrees[static_cast<std::size_t>(i)]) /
                                                   static_cast<double>(scale)
                                             : static_cast<double>(degrees[static_cast<std::size_t>(i)]);
        // The limit is strict: an in-degree of 4 on a scale of 5 is not popular, 5 on 5 is. In
        // float, 0.8 is stored slightly above the double 0.8 and would wrongly pass. The negated
        // form also rejects a NaN.
        if (!(centrality > 0.8)) continue;
        for (int j = 0; j < n; ++j)
            if (!input.isEdge(j, i)) out.setEdge(j, i, 1.0f);
    }
}

// Shared by the attribute and correlation methods. It looks at the scores of pairs that are
// already linked and predicts an unlinked pair whose score is more than one standard deviation
// above their mean. Example: linked scores 1, 2 and 3 have mean 2 and deviation about 0.82, so the
// threshold is about 2.82; an unlinked pair scoring 3 is predicted, one scoring 2 is not.
void CReportMissingLinks::correlationRule(const Graph& scores, const Graph& input, Graph& out)
{
    // Scores and input are read with the same indices below, so differing shapes would pair the
    // wrong nodes or run out of bounds.
    if (scores.rows() != input.rows() || scores.cols() != input.cols())
        throw kvr_exception("Correlation Analysis: the input networks must be the same size.");
    double sum = 0;
    double squares = 0;
    std::int64_t count = 0;
    for (int j = 0; j < input.rows(); ++j)
        for (auto it = input.edgesBegin(j); it != input.edgesEnd(j); ++it) {
            const double s = static_cast<double>(scores.getEdgeValue(j, it.alter()));
            sum += s;
            squares += s * s;
            ++count;
        }
    // An input without links gives no sample, and the threshold stays 0: each stored positive
    // score is then predicted.
    double threshold = 0;
    if (count > 0) {
        const double mean = sum / static_cast<double>(count);
        // This is the mean of the squares minus the square of the mean. With nearly equal scores,
        // rounding can make it slightly negative, and its root would be NaN; the test below turns
        // that into a deviation of 0.
        const double variance = squares / static_cast<double>(count) - mean * mean;
        threshold = mean + (variance > 0 ? std::sqrt(variance) : 0.0);
    }
    missingEmptyLike(input, out);
    // Only cells stored in `scores` are visited, so a pair without a stored score is never
    // predicted, whatever the threshold.
    for (int i = 0; i < scores.rows(); ++i)
        for (auto it = scores.edgesBegin(i); it != scores.edgesEnd(i); ++it) {
            const int e = it.alter();
            if (input.findIndexOfAlter(i, e) >= 0) continue;
            if (static_cast<double>(it.value()) > threshold) out.setEdge(i, e, 1.0f);
        }
}

// Scores node pairs by the attribute values they have in common and leaves the choice to
// correlationRule. With weights of 1, a node with columns 2 and 5 and a node with columns 2, 5 and
// 7 score 2. If the attribute graph has another number of rows than the input, correlationRule
// throws.
void CReportMissingLinks::attributePrediction(const Graph& input, const Graph& attribute, Graph& out)
{
    if (!missingSquare(input)) throw kvr_exception("Attribute Similarity: the input network must be unimodal.");
    if (!kvr::util::equalsNoCase(attribute.id.type.source.id, input.id.type.source.id))
        throw kvr_exception(
            "Attribute Similarity: the attribute network must have the same source nodeset as the input network.");
    // S = A x A^T: the number of attribute values two nodes share.
    const int n = attribute.rows();
    // An index from each attribute column to the rows that use it. It lets the product below visit
    // only pairs sharing a column instead of comparing each row with every other.
    std::vector<std::vector<std::pair<int, float> > > byColumn(static_cast<std::size_t>(attribute.cols()));
    for (int i = 0; i < n; ++i)
        for (auto it = attribute.edgesBegin(i); it != attribute.edgesEnd(i); ++it)
            byColumn[static_cast<std::size_t>(it.alter())].emplace_back(i, it.value());
    Graph shared(input.id, n, n);
    // These buffers serve all rows in turn. `touched` marks the cells used by the current row, and
    // `touchedList` remembers them, so that clearing costs as much as the row's own work and not n
    // steps.
    std::vector<double> row(static_cast<std::size_t>(n), 0.0);
    std::vector<char> touched(static_cast<std::size_t>(n), 0);
    std::vector<int> touchedList;
    for (int i = 0; i < n; ++i) {
        touchedList.clear();
        for (auto it = attribute.edgesBegin(i); it != attribute.edgesEnd(i); ++it)
            for (const auto& other : byColumn[static_cast<std::size_t>(it.alter())]) {
                const std::size_t k = static_cast<std::size_t>(other.first);
                // A separate mark is needed because a sum can return to 0 when weights cancel;
                // testing the sum itself could then list the same node twice.
                if (!touched[k]) {
                    touched[k] = 1;
                    touchedList.push_back(other.first);
                }
                row[k] += static_cast<double>(it.value()) * static_cast<double>(other.second);
            }
        // Nodes are met in column order, not by index; sorting makes the edges of a row go in by
        // ascending target.
        std::sort(touchedList.begin(), touchedList.end());
        for (const int k : touchedList) {
            const std::size_t u = static_cast<std::size_t>(k);
            // Sums of 0 are not stored, so they do not become candidates in correlationRule. The
            // two resets after this must run in either case, or the next row would start with
            // leftovers.
            if (row[u] != 0.0) shared.setEdge(i, k, static_cast<float>(row[u]));
            row[u] = 0.0;
            touched[u] = 0;
        }
    }
    correlationRule(shared, input, out);
}

// Runs each selected method on the given graphs and stores its prediction in its own member of
// `links`; those switched off keep their initial empty graph. It changes no state of the report,
// which is why replications can call it with perturbed graphs without disturbing the detection
// results.
void CReportMissingLinks::computePredictedLinks(const Graph& input, const Graph& attribute, const Graph& correlation,
                                                PredictedLinks& links) const
{
    if (uniformRandomLinks && input.rows() > 0 && input.cols() > 0) {
        CUniformGraphT<Graph> generator;
        generator.rows = input.rows();
        generator.columns = input.cols();
        double edges = 0;
        double maximum = 0;
        // Giving the random graph the density of the input makes it a baseline: a useful method
        // should recover more links than about as many random guesses do.
        generator.density = kvr::graphmeasures::density(input, edges, maximum);
        generator.generate(links.uniformRandom);
    }
    if (heidarianBalance) heidarianBalancePrediction(input, links.heidarianBalance);
    if (popularity) popularityPrediction(input, links.popularity);
    if (attributeAnalysis.present && attribute.cols() > 0) attributePrediction(input, attribute, links.attributeAnalysis);
    if (correlationAnalysis.present) {
        for (const std::string& id : correlationAnalysis.measures) {
            // Unknown ids are dropped here, so the final else below can only mean
            // correlationExpertise.
            if (!missingKnownCorrelation(id)) continue;
            Graph scores;
            bool computed = false;
            if (id == "correlationDistinctiveness")
                computed = kvr::graphmeasures::correlationDistinctiveness(correlation, scores);
            else if (id == "correlationSimilarity")
                computed = kvr::graphmeasures::correlationSimilarity(correlation, scores);
            else if (id == "correlationResemblance")
                computed = kvr::graphmeasures::correlationResemblance(correlation, scores);
            else
                computed = kvr::graphmeasures::correlationExpertise(correlation, scores);
            // A measure that could not be computed gets no map entry. The results table then shows
            // an empty column for it, and the replication table has no row.
            if (!computed) continue;
            correlationRule(scores, input, links.correlationAnalysis[id]);
        }
    }
}

// Each round perturbs the input, attribute and correlation graphs by the same percentage, predicts
// from the perturbed copies and classifies the outcome against the untouched input graph. The sums
// are added to `results`, which must come in empty, and are turned into averages after the last
// round.
void CReportMissingLinks::computeReplications(int percent, ReplicationResults& results)
{
    CGraphPerturbationT<Graph> perturbation;
    perturbation.type = CGraphPerturbationT<Graph>::ZERO;
    perturbation.percentError = percent;
    const int n = replication.numberOfReplications;
    for (int r = 0; r < n; ++r) {
        // The share of rounds finished before this one: with 4 replications the values are 0, 25,
        // 50 and 75.
        progress("Computing replications...", static_cast<int>(static_cast<double>(r) / n * 100.0));
        Graph input;
        Graph attribute;
        Graph correlation;
        perturbation.getPerturbation(inputGraph, input);
        perturbation.getPerturbation(attributeGraph, attribute);
        perturbation.getPerturbation(correlationGraph, correlation);
        // A new object per round, so no prediction or map entry carries over from the round
        // before.
        PredictedLinks links;
        computePredictedLinks(input, attribute, correlation, links);
        const auto analyse = [](const Graph& reference, const Graph& perturbed, const Graph& prediction,
                                PredictedLinksAnalysisOverall& overall) {
            PredictedLinksAnalysis analysis;
            analysis.compute(reference, perturbed, prediction);
            overall.add(analysis);
        };
        if (uniformRandomLinks) analyse(inputGraph, input, links.uniformRandom, results.uniformRandom);
        if (heidarianBalance) analyse(inputGraph, input, links.heidarianBalance, results.heidarianBalance);
        if (popularity) analyse(inputGraph, input, links.popularity, results.popularity);
        // The attribute and correlation predictions are of links of G too,
        // predicted from the perturbed A' and C' with G': they are
        // classified against G and G' as the others are.
        if (attributeAnalysis.present && attributeGraph.cols() > 0)
            analyse(inputGraph, input, links.attributeAnalysis, results.attributeAnalysis);
        // Visits only measures that were computed in this round; the entry in `results` is created
        // the first time one appears.
        for (const auto& entry : links.correlationAnalysis)
            analyse(inputGraph, input, entry.second, results.correlationAnalysis[entry.first]);
    }
    // With no replications each count is 0, and normalize leaves the values alone instead of
    // dividing by zero.
    results.uniformRandom.normalize();
    results.attributeAnalysis.normalize();
    for (auto& entry : results.correlationAnalysis) entry.second.normalize();
    results.heidarianBalance.normalize();
    results.popularity.normalize();
}

// ---------------------------------------------------------------- output

void CReportMissingLinks::printParameters(OutStream& stream)
{
    stream.clearColumns();
    stream.incrementIndent(1);
    velk::reports::paragraph(stream, "The input network is " + graphId.id);
    if (attributeAnalysis.present)
        velk::reports::paragraph(
            stream, "The attribute network was created based on values for the attribute: " + attributeAnalysis.attributeId);
    if (correlationAnalysis.present) {
        std::string names;
        for (const kvr::GraphID& id : correlationAnalysis.graphs) {
            if (!names.empty()) names += ", ";
            names += id.id;
        }
        velk::reports::paragraph(stream, "The correlation network was created based on the networks: " + names);
    }
    stream.decrementIndent(1);
}

// Prints one row for each link of the union and marks with an X the methods that found it. If
// detection did not run, the union has no rows and only the introduction and headings appear.
void CReportMissingLinks::printPredictedLinks(CNetCache& cache, OutStream& stream)
{
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Missing Link Detection", 1));
    stream << endl;
    stream.incrementIndent(1);
    velk::reports::paragraph(stream,
                             "This section reports the missing links found by various algorithms. For each missing "
                             "link detected, the algorithms that found the link are shown.");
    stream.clearColumns();
    // The pointers refer to graphs inside predictedLinks, which must not be changed while the
    // table is printed. A null pointer stands for a measure without a result.
    std::vector<std::pair<std::string, const Graph*> > columns;
    if (uniformRandomLinks) columns.emplace_back("Random Network", &predictedLinks.uniformRandom);
    if (heidarianBalance) columns.emplace_back("Heidarian Balance", &predictedLinks.heidarianBalance);
    if (popularity) columns.emplace_back("Popularity", &predictedLinks.popularity);
    if (attributeAnalysis.present) columns.emplace_back("Attribute Analysis", &predictedLinks.attributeAnalysis);
    if (correlationAnalysis.present) {
        for (const std::string& id : correlationAnalysis.measures) {
            if (!missingKnownCorrelation(id)) continue;
            const auto found = predictedLinks.correlationAnalysis.find(id);
            columns.emplace_back(getMeasureName(id),
                                 found != predictedLinks.correlationAnalysis.end() ? &found->second : nullptr);
        }
    }
    // There must be one width for each column: two for the node names and one per method, so three
    // methods give five entries.
    std::string spec = "20 20";
    for (std::size_t i = 0; i < columns.size(); ++i) spec += " 20";
    stream.columns(spec);
    stream.printTitle(OutStream::Title("Source node", 1));
    stream.printTitle(OutStream::Title("Target node", 1));
    for (const auto& column : columns) stream.printTitle(OutStream::Title(column.first, 1));
    stream << endl;
    // Random links are not part of the union. The random column can therefore only confirm a link
    // that another method has found, never add a row.
    const Graph& links = predictedLinks.unionLinks;
    if (links.rows() > 0) {
        const Network& network = cache.net();
        const auto sources = network.getNodeSet(inputGraph.id.type.source, true);
        const auto targets = network.getNodeSet(inputGraph.id.type.target, true);
        for (int i = 0; i < links.rows(); ++i) {
            for (auto it = links.edgesBegin(i); it != links.edgesEnd(i); ++it) {
                const int e = it.alter();
                if (e == i) continue;
                stream << sources->getNodeName(i) << targets->getNodeName(e);
                for (const auto& column : columns) {
                    const Graph* graph = column.second;
                    // A graph that was never filled is 0 x 0, so the bounds are tested before the
                    // cell is read.
                    const bool found = graph != nullptr && i < graph->rows() && e < graph->cols() && graph->isEdge(i, e);
                    if (found) {
                        velk::reports::Style center(stream, "text-align", "center");
                        stream << "X";
                    } else {
                        // An empty cell still has to be written, or the marks of the following
                        // methods would move one column to the left.
                        stream << "";
                    }
                }
                stream << endl;
            }
        }
    }
    stream.decrementIndent(1);
}

void CReportMissingLinks::printReplicationResults(OutStream& stream)
{
    if (!replication.present) return;
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Replication Analysis", 1));
    stream << endl;
    stream.incrementIndent(1);
    velk::reports::paragraph(stream, "Number of replications: " + std::to_string(replication.numberOfReplications));
    velk::reports::paragraph(stream, "Percent of links removed: " + std::to_string(replication.percentOfEdgesToRemove));
    // Seven columns: the method name and a predicted and not predicted pair for each of the three
    // classes.
    stream.columns("20 20 20 20 20 20 20");
    stream << "";
    // Each title spans two columns. Their order must follow the class indices, because the rows
    // below print the averages by position.
    for (const char* title : {"Existent", "Missing", "Non-Existent"}) stream.printTitle(OutStream::Title(title, 2));
    stream << endl;
    stream << "";
    for (int k = 0; k < 3; ++k) {
        stream.printTitle(OutStream::Title("predicted", 1));
        stream.printTitle(OutStream::Title("not predicted", 1));
    }
    stream << endl;
    const auto row = [&](const std::string& name, const PredictedLinksAnalysisOverall& overall) {
        {
            velk::reports::Style bold(stream, "font-weight", "bold");
            stream << name;
        }
        for (int t = 0; t < 3; ++t) {
            // Without a replication there is no average to show.
            if (overall.count == 0) {
                // Two values are written, since each class fills two columns; a single one would
                // shift the rest of the row.
                stream << "N/A" << "N/A";
                continue;
            }
            stream << velk::reports::getPercent(overall.predicted[t], true, 2)
                   << velk::reports::getPercent(overall.notPredicted[t], true, 2);
        }
        stream << endl;
    };
    if (uniformRandomLinks) row("Random Network", replicationResults.uniformRandom);
    if (heidarianBalance) row("Heidarian Balance", replicationResults.heidarianBalance);
    if (popularity) row("Popularity", replicationResults.popularity);
    if (attributeAnalysis.present) row("Attribute Analysis", replicationResults.attributeAnalysis);
    // These rows come from the stored results, not from the script. Without replications the map
    // is empty and no correlation row is printed, while the other selected methods show N/A.
    for (const auto& entry : replicationResults.correlationAnalysis) row(getMeasureName(entry.first), entry.second);
    stream.decrementIndent(1);
}

// Writes the text report in a fixed order: parameters, detected links, comparison statistics,
// replications. The indent is set to an absolute level between the sections, so each one starts at
// the same depth whatever the previous one left behind.
void CReportMissingLinks::appendText(CNetCache& cache, OutStream& stream)
{
    appendTitle(cache.net().id, stream);
    stream.incrementIndent(1);
    printParameters(stream);
    stream.setIndent(1);
    printPredictedLinks(cache, stream);
    stream.clearColumns();
    stream.setIndent(1);
    stream.printTitle(OutStream::Title("Comparison Statistics", 1));
    stream << endl;
    stream.incrementIndent(1);
    velk::reports::paragraph(
        stream, "This compares the original network with the network resulting from adding in all of the detected "
                "missing links.");
    stream << endl;
    // The order of the caches matters: the original network comes first and the one with the
    // predicted links second, in both calls.
    printStatistics(cache, predictedCache, stream);
    printComparisonStatistics(cache, predictedCache, stream);
    stream.clearColumns();
    stream.setIndent(1);
    printReplicationResults(stream);
    stream.decrementIndent(1);
    appendFooter(stream);
}

// Writes only the two result tables; the parameters and comparison statistics appear in the text
// report alone.
void CReportMissingLinks::appendCsv(CNetCache& cache)
{
    // With several networks each writes a file of its own.
    const bool several = scriptLoader != nullptr && getVelkScriptLoader().getNetworkCount() > 1;
    // The network id becomes part of the stream id only if the script loads more than one network,
    // so that their tables do not end up in the same stream.
    const velk::IStreamManager::StreamId id = getStreamId(kvr::CSV, several ? cache.net().id : std::string());
    // The unique_ptr owns the stream and frees it even if printing throws; on the normal path it
    // is closed explicitly first.
    std::unique_ptr<OutStream> stream(allocateStream(id));
    printPredictedLinks(cache, *stream);
    printReplicationResults(*stream);
    stream->close();
}
