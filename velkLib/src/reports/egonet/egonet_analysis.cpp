/*
 * Measures one ego network, or a whole network treated as one, and orders attribute histograms for
 * display. measureEgonet drives the work: it derives the network without the ego, appends one
 * record for each of the two to AllMeasures and adds their sizes to running summaries. A whole
 * network stops after the betweenness step; a real egonet goes on to structural holes, attribute
 * diversity and the link analysis of each requested graph. The similarity and distance figures are
 * left as sums over pairs of rows. The ego is looked up by its identity each time it is needed.
 */
#include "velk/reports/egonet/egonet_analysis.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/network_distance.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/measures/similarity.h"
#include "kelvra/measures/structural_holes.h"
#include "kelvra/measures/value_statistics.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/sub_network.h"
#include "kelvra/string_utils.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace egonet {

// The entry under which nodes without a value are counted. getSortedHistogramIters puts it in
// front of the real values.
const kvr::string_lowercase CategoricalAttributeNoValue("[Blank]");

// Fills the identity of a whole network, where there is no ego. It must not be looked up as a
// node; wholeNetwork is the flag to test first.
kvr::netalgs::Ego emptyEgo()
{
    return kvr::netalgs::Ego(kvr::NodeSetID(kvr::NodeSetType(""), ""), kvr::string_lowercase(""), 1);
}

double statisticsMean(const CRunningStatistics& statistics)
{
    return statistics.count != 0 ? statistics.sum / statistics.count : 0.0;
}

// Standard deviation over the full population, dividing by n and not by n - 1. For the values 1
// and 3 the sum is 4 and the sum of squares 10, so the variance is 10 / 2 - 2 * 2 = 1 and the
// result 1.
double statisticsStdDev(const CRunningStatistics& statistics)
{
    const auto n = static_cast<std::int64_t>(statistics.count);
    if (n <= 0) return 0.0;
    const double mean = statistics.sum / static_cast<double>(n);
    const double variance = statistics.sumOfSquares / static_cast<double>(n) - mean * mean;
    // Rounding can push the variance of nearly equal values slightly below zero, and the square
    // root would then be NaN.
    return std::sqrt(std::max(0.0, variance));
}

namespace {

// A stored entry of the row, the diagonal one only when self-loops are
// allowed (as the store counts a row's links).
bool egaCountsEntry(const Graph& graph, int row, int column)
{
    return column != row || graph.matrixProperties.diagonal;
}

// Returns a double so that the products and ratios built from it are not computed in integers.
double egaRowLinks(const Graph& graph, int row) { return graph.edgeCount(row); }

// Columns stored in both rows, values ignored.
int egaCommonCount(const Graph& graph, int a, int b)
{
    // Walks both rows in step, which works only if each row yields its columns in ascending order.
    // Rows with columns 1, 3, 5 and 3, 5, 8 have two in common.
    auto i = graph.edgesBegin(a);
    const auto iEnd = graph.edgesEnd(a);
    auto j = graph.edgesBegin(b);
    const auto jEnd = graph.edgesEnd(b);
    int common = 0;
    while (i != iEnd && j != jEnd) {
        const int ci = i.alter();
        const int cj = j.alter();
        if (ci < cj) {
            ++i;
        } else if (cj < ci) {
            ++j;
        } else {
            // The diagonal test is made for both rows, because a shared column can be the
            // self-loop of either one. This keeps the count in line with egaRowLinks, from which
            // it is subtracted later.
            if (egaCountsEntry(graph, a, ci) && egaCountsEntry(graph, b, cj)) ++common;
            ++i;
            ++j;
        }
    }
    return common;
}

double egaEuclidean(const Graph& graph, int a, int b)
{
    kvr::graphalgs::EuclideanDistanceEvents<Graph, Graph> events;
    // The call asks for this output and for the events object, but only the returned distance is
    // used.
    double cells = 0;
    return kvr::graphalgs::euclideanDistance(graph, a, graph, b, events, cells);
}

double egaPearson(const Graph& graph, int a, int b)
{
    kvr::graphmeasures::PearsonUnionHandler<Graph, Graph> handler;
    return kvr::graphmeasures::pearsonCorrelation(graph, a, b, handler);
}

// The node's values as texts; none when it has no value (a missing single
// text would read as one empty text).
std::vector<std::string> egaNodeValues(const CNodeAttributeValues& column, int node)
{
    if (!column.hasValue(node)) return {};
    return column.getValuesAsStrings(node);
}

// The ego's values of the attribute, read in the ego's own node set.
std::vector<std::string> egaEgoValues(const ExtractedEgonet& egonet, const std::string& attribute)
{
    Net::NodeSetsConstIterator nodeset;
    int index = -1;
    // The result is used without a check, so the ego must be present in egonet.network. This holds
    // for a real egonet only, not for a whole network.
    kvr::netalgs::getEgoIndex(egonet.network, egonet.identity.ego, nodeset, index);
    CNodeAttributes::const_iterator column;
    if (!nodeset->nodeAttributes.get(kvr::string_lowercase(attribute), column)) return {};
    return egaNodeValues(column->second, index);
}

// Neither an identifier nor a node class: no node set (the look-up would
// take an empty class for any).
bool egaNamesNothing(const kvr::NodeSetID& id) { return id.id.empty() && id.type.empty(); }

// Reads a number at the start of the text and ignores what follows it, so "12 km" gives 12. An
// empty text, one that starts with no number or one out of range for a float returns false.
bool egaReadFloat(const std::string& text, float& value)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
    // hand.
    if (at < text.size() && text[at] == '+') ++at;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr != first;
}

}  // namespace

// ---------------------------------------------------------------- records

ExtractedEgonet::ExtractedEgonet(const Net& source, const kvr::netalgs::Ego& ego)
    : identity(source.id, ego), wholeNetwork(false)
{
    // Only the name is set here, taken from the ego's node. The nodes and graphs are left for the
    // caller to fill in.
    network.id = ego.node;
}

ExtractedEgonet::ExtractedEgonet(const CNetCache& cache)
    : identity(cache.net().id, emptyEgo()), wholeNetwork(true), network(cache.net())
{
}

Net ExtractedEgonet::createAlterNet() const
{
    // Works on a copy, since the ego is still needed in the egonet's own network for the other
    // measures.
    Net alters(network);
    if (wholeNetwork) return alters;
    Net::NodeSetsConstIterator found;
    int index = -1;
    kvr::netalgs::getEgoIndex(alters, identity.ego, found, index);
    // The node set is fetched again from the copy by its id, because removeNodes takes the
    // iterator that getNodeSet returns.
    const auto nodeset = alters.getNodeSet(found->id, true);
    alters.removeNodes(nodeset, {index});
    return alters;
}

// Gives the ego's row in the combined matrix, where the node sets follow one another in network
// order. With sets of 3, 4 and 2 nodes and the ego at index 1 of the third, the row is 3 + 4 + 1 =
// 8.
int ExtractedEgonet::getEgoGraphIndex() const
{
    Net::NodeSetsConstIterator nodeset;
    int index = -1;
    kvr::netalgs::getEgoIndex(network, identity.ego, nodeset, index);
    int offset = 0;
    for (const CNodeSet& set : network.nodeSets) {
        if (set.id.id == nodeset->id.id) break;
        offset += static_cast<int>(set.nodeIds.size());
    }
    return offset + index;
}

EgonetLinkAnalysis::EgonetLinkAnalysis()
    : graphId(kvr::NodeSetType(""), kvr::NodeSetType(""), kvr::string_lowercase(""))
{
}

kvr::NodeSetID EgonetLinkAnalysis::getEgoNodesetId() const
{
    // When the ego's node set is the target, the graph was analysed transposed, so source and
    // target trade places here and in getTargetNodesetId.
    return egoIsTarget ? graphId.type.target : graphId.type.source;
}

kvr::NodeSetID EgonetLinkAnalysis::getTargetNodesetId() const
{
    return egoIsTarget ? graphId.type.source : graphId.type.target;
}

// Common look-up for both kinds of attribute analysis. The caller passes a small function that
// picks the number out of the record found, and the first record with a matching attribute name
// wins.
template <class Analysis, class Value>
EgonetMeasure::AnalysisValue EgonetMeasure::getAnalysis(
    const std::map<kvr::NodeSetID, std::vector<Analysis> >& analyses, const kvr::NodeSetID& nodeset,
    const std::string& attribute, Value value)
{
    AnalysisValue answer;
    const auto found = analyses.find(nodeset);
    if (found == analyses.end()) return answer;
    for (const Analysis& analysis : found->second) {
        if (kvr::string_lowercase(analysis.attributeId) == kvr::string_lowercase(attribute)) {
            // Set only on a match, so that a diversity of 0 can be told from an attribute that was
            // not analysed.
            answer.present = true;
            answer.value = value(analysis);
            return answer;
        }
    }
    return answer;
}

EgonetMeasure::AnalysisValue EgonetMeasure::getCategoricalAnalysisDiversity(const kvr::NodeSetID& nodeset,
                                                                           const std::string& attribute) const
{
    return getAnalysis(categoricalAnalyses, nodeset, attribute,
                       [](const EgonetCategoricalAnalysis& a) { return a.diversity; });
}

EgonetMeasure::AnalysisValue EgonetMeasure::getContinuousAnalysisDiversity(const kvr::NodeSetID& nodeset,
                                                                          const std::string& attribute) const
{
    // The spread of the alters' values serves as diversity here. It is derived from the stored
    // statistics on each call, whereas the categorical diversity was stored ready-made.
    return getAnalysis(continuousAnalyses, nodeset, attribute,
                       [](const EgonetContinuousAnalysis& a) { return statisticsStdDev(a.alterValueStatistics); });
}

// ---------------------------------------------------------------- measures

void computeBasicMeasures(const Net& network, BasicMeasures& measures, BasicMeasuresSummary& summary)
{
    // The record of this network is written and the summary is added to. The record must be a
    // fresh one, since its node and link counts are added up as well.
    for (const CNodeSet& nodeset : network.nodeSets) {
        const auto size = static_cast<unsigned>(nodeset.nodeIds.size());
        measures.nodesetSizes[nodeset.id] = size;
        measures.nodeCount += size;
        summary.nodesetSizes[nodeset.id] += size;
    }
    summary.nodeCount += measures.nodeCount;
    for (const Graph& graph : network.graphs) {
        std::int64_t edges = 0;
        std::int64_t selfLoops = 0;
        const auto count = static_cast<unsigned>(kvr::graphmeasures::edgeCount(graph, edges, selfLoops));
        measures.graphLinkCounts[graph.id] = count;
        measures.linkCount += count;
        summary.graphLinkCounts[graph.id] += count;
        double links = 0;
        double maximum = 0;
        const double density = kvr::graphmeasures::density(graph, links, maximum);
        measures.graphDensities[graph.id] = density;
        // The summary keeps sums of densities, so an average needs a division by the number of
        // networks.
        summary.graphDensitySums[graph.id] += density;
    }
    summary.linkCount += measures.linkCount;
    // Taken over the whole network with all its graphs, and not as the mean of the graph densities
    // above.
    measures.density = kvr::netmeasures::density(network, kvr::netalgs::AcceptAllGraphFilter());
    summary.density += measures.density;
}

int weakComponentCount(const Net& network)
{
    std::vector<int> componentOfNode;
    std::vector<int> componentSizes;
    return static_cast<int>(kvr::netmeasures::weakComponents(network, componentOfNode, componentSizes));
}

void computeAttributeValueHistogram(const Net& network, const kvr::NodeSetID& nodeset, const std::string& attribute,
                                    kvr::CountMap<kvr::string_lowercase>& counts)
{
    counts.clear();
    if (egaNamesNothing(nodeset)) return;
    const auto found = network.getNodeSet(nodeset, false);
    if (found == network.nodeSets.end() || found->nodeIds.empty()) return;
    CNodeAttributes::const_iterator column;
    // A missing column does not end the function: each node then counts as blank, so five nodes
    // without the attribute give one entry with a count of 5.
    const bool hasColumn = found->nodeAttributes.get(kvr::string_lowercase(attribute), column);
    for (int node = 0; node < static_cast<int>(found->nodeIds.size()); ++node) {
        std::vector<std::string> values;
        if (hasColumn) values = egaNodeValues(column->second, node);
        if (values.empty()) {
            counts.add(CategoricalAttributeNoValue);
            continue;
        }
        // A node with several values adds one to each of them, so the counts can add up to more
        // than the number of nodes.
        for (const std::string& value : values) counts.add(kvr::string_lowercase(value));
    }
}

CRunningStatistics computeAttributeValueStatistics(const Net& network, const kvr::NodeSetID& nodeset,
                                                   const std::string& attribute)
{
    CRunningStatistics statistics;
    if (egaNamesNothing(nodeset)) return statistics;
    const auto found = network.getNodeSet(nodeset, false);
    if (found == network.nodeSets.end()) return statistics;
    CNodeAttributes::const_iterator column;
    // Unlike in the histogram, nodes without a value leave no trace here, and a missing column
    // gives empty statistics.
    if (!found->nodeAttributes.get(kvr::string_lowercase(attribute), column)) return statistics;
    for (int node = 0; node < static_cast<int>(found->nodeIds.size()); ++node)
        for (const std::string& value : egaNodeValues(column->second, node))
            statistics += kvr::util::toDouble(value);
    return statistics;
}

double correlationCosineSimilarity(const Graph& graph, int row1, int row2, int common)
{
    // With a common column neither row can be empty, so this test also keeps the division below
    // from running into 0 / 0.
    if (common == 0) return 0.0;
    // Cosine of two rows read as zeros and ones. Two common columns in rows with 4 and 9 links
    // give 2 / sqrt(36), about 0.33.
    return common / std::sqrt(egaRowLinks(graph, row2) * egaRowLinks(graph, row1));
}

// Compares each alter's row with the ego's and adds the results up over the alters. The rows must
// be the ego's node set, egoRow a valid row, and alterCount and targetCount already set.
void computeEgoAlterGraphAnalysis(const Graph& graph, int egoRow, EgonetLinkAnalysis& analysis)
{
    const int rows = graph.rows();
    std::vector<double> rowCounts(static_cast<std::size_t>(rows), 0.0);
    std::vector<std::uint32_t> columnCounts(static_cast<std::size_t>(std::max(graph.cols(), 0)), 0u);
    for (int r = 0; r < rows; ++r) {
        rowCounts[static_cast<std::size_t>(r)] = egaRowLinks(graph, r);
        for (auto it = graph.edgesBegin(r), end = graph.edgesEnd(r); it != end; ++it)
            if (egaCountsEntry(graph, r, it.alter()) && it.alter() < graph.cols())
                ++columnCounts[static_cast<std::size_t>(it.alter())];
    }
    EgoAlterLinkAnalysis& egoAlter = analysis.egoAlter;
    const double egoLinks = rowCounts[static_cast<std::size_t>(egoRow)];
    // Only the numbers of links are compared here, not the columns themselves.
    for (int r = 0; r < rows; ++r)
        if (r != egoRow && rowCounts[static_cast<std::size_t>(r)] == egoLinks) ++egoAlter.altersConnectedToAllNodes;
    // The ego's own row is among those counted, so a column linked from every row has alterCount +
    // 1 entries.
    for (std::uint32_t count : columnCounts)
        if (count == analysis.alterCount + 1) ++egoAlter.nodesConnectedToAllAlters;
    const double targets = analysis.targetCount;
    for (int r = 0; r < rows; ++r) {
        if (r == egoRow) continue;
        const int common = egaCommonCount(graph, r, egoRow);
        // Counts the columns linked in just one of the two rows. With 5 and 4 links and 3 in
        // common it is 5 + 4 - 6 = 3.
        const double hamming = egaRowLinks(graph, r) + egoLinks - 2.0 * common;
        egoAlter.commonNodes += common;
        egoAlter.cosineSimilarity += correlationCosineSimilarity(graph, r, egoRow, common);
        egoAlter.euclideanDistance += egaEuclidean(graph, r, egoRow);
        egoAlter.hammingDistance += hamming;
        // Without target nodes there is no share to take.
        if (targets > 0) {
            egoAlter.commonNodesPercent += common / targets * 100.0;
            egoAlter.hammingDistanceNormalized += hamming / targets;
        }
    }
}

void computeAlterAlterGraphAnalysis(const Graph& graph, int egoRow, EgonetLinkAnalysis& analysis)
{
    const int rows = graph.rows();
    const double targets = analysis.targetCount;
    for (int i = 0; i < rows; ++i) {
        if (i == egoRow) continue;
        // Running j only up to i takes each pair once and never a row with itself. Four alters
        // give six pairs, and the sums grow with the square of the number of alters.
        for (int j = 0; j < i; ++j) {
            if (j == egoRow) continue;
            const int common = egaCommonCount(graph, i, j);
            const double hamming = egaRowLinks(graph, i) + egaRowLinks(graph, j) - 2.0 * common;
            analysis.alterCosineSimilarity += correlationCosineSimilarity(graph, i, j, common);
            // Rows without any target column do not correlate (the toolkit
            // would answer 1): no value, so the pages print N/A.
            if (targets > 0) analysis.alterPearsonCorrelation += egaPearson(graph, i, j);
            analysis.alterEuclideanDistance += egaEuclidean(graph, i, j);
            analysis.alterHammingDistance += hamming;
            if (targets > 0) analysis.alterHammingDistanceNormalized += hamming / targets;
        }
    }
}

void computeGraphAnalysis(const ExtractedEgonet& egonet, const kvr::GraphID& id, EgonetLinkAnalysis& analysis)
{
    const auto found = egonet.network.getGraph(id, false);
    // An absent graph leaves the analysis as it was passed in.
    if (found == egonet.network.graphs.end()) return;
    Net::NodeSetsConstIterator egoNodeset;
    int egoRow = -1;
    kvr::netalgs::getEgoIndex(egonet.network, egonet.identity.ego, egoNodeset, egoRow);
    // Rows must be the ego's node set; a graph that joins a node set with
    // itself already has them.
    analysis.egoIsTarget = found->id.type.source.id != egoNodeset->id.id;
    // Declared outside the branch because working may point to it until the end of the function.
    Graph transposed;
    const Graph* working = &*found;
    if (analysis.egoIsTarget) {
        kvr::graphalgs::transpose(*found, transposed);
        working = &transposed;
    }
    // Keeps the direction of the stored graph even when the transposed one is analysed.
    // egoIsTarget tells which end the ego is on.
    analysis.graphId = found->id;
    analysis.alterCount = working->rows() > 0 ? static_cast<std::uint32_t>(working->rows() - 1) : 0u;
    analysis.targetCount = static_cast<std::uint32_t>(working->cols());
    // Both analyses read alterCount or targetCount, so these have to be filled in first.
    computeEgoAlterGraphAnalysis(*working, egoRow, analysis);
    computeAlterAlterGraphAnalysis(*working, egoRow, analysis);
}

void measureEgonet(const ExtractedEgonet& egonet, const AnalysisParameters& parameters, AllMeasures& measures,
                   const LongWork& betweennessProgress)
{
    const Net alters = egonet.createAlterNet();
    // Each call appends exactly one record here and one to egonetMeasures, so the same position in
    // both lists belongs to the same ego.
    measures.alternetMeasures.emplace_back();
    computeBasicMeasures(alters, measures.alternetMeasures.back(), measures.alternetSummary);
    measures.alternetMeasures.back().componentCount = static_cast<std::uint32_t>(weakComponentCount(alters));

    measures.egonetMeasures.emplace_back();
    // The reference leads into the vector and holds until the next record is appended, which does
    // not happen in the rest of this function.
    EgonetMeasure& measure = measures.egonetMeasures.back();
    computeBasicMeasures(egonet.network, measure, measures.egonetSummary);

    Graph combined;
    // Folds all graphs of the egonet into one matrix over all its nodes, summing the values of
    // links that coincide.
    kvr::netalgs::createMetaMatrix(egonet.network, kvr::graphalgs::UNION_SUM, combined);
    if (combined.rows() >= 2 && combined.unimodal()) {
        std::vector<float> scores;
        float scale = 0;
        // If either step reports failure, the centralization keeps its initial value and the
        // remaining measures are still computed.
        if (kvr::parallel::graphmeasures::betweennessCentrality(combined, 1, scores, scale, betweennessProgress)) {
            const std::vector<float> normalized = kvr::graphmeasures::utils::normalize(scores, scale);
            float value = 0;
            if (kvr::parallel::graphmeasures::betweennessCentralization(combined, normalized, value))
                measure.betweennessCentralization = value;
        }
    }
    // Everything below needs an ego, which a whole network does not have.
    if (egonet.wholeNetwork) return;

    const int egoRow = egonet.getEgoGraphIndex();
    if (combined.rows() > egoRow && combined.unimodal()) {
        kvr::graphmeasures::StructuralHolesData<Graph, float> data(combined);
        kvr::graphmeasures::structuralHoles(data, egoRow, measure.structuralHoles);
    }

    for (const auto& entry : parameters.categoricalAttributes) {
        for (const CAttribute& attribute : entry.second) {
            EgonetCategoricalAnalysis analysis;
            analysis.attributeId = attribute.name;
            analysis.egoValues = egaEgoValues(egonet, attribute.name);
            // Counted over the network without the ego, so the ego's own value does not weigh in
            // the diversity of its alters.
            computeAttributeValueHistogram(alters, entry.first, attribute.name, analysis.alterValueCounts);
            std::vector<double> counts;
            for (const auto& count : analysis.alterValueCounts) counts.push_back(count.second);
            // One minus the sum of the squared shares. Counts of 2 and 2 give 1 - (0.25 + 0.25) =
            // 0.5, while a single value shared by all gives 0. Nodes without a value count as one
            // more category.
            analysis.diversity = 1.0 - kvr::measures::herfindahlHirshmanIndex(counts.begin(), counts.end());
            measure.categoricalAnalyses[entry.first].push_back(analysis);
        }
    }
    for (const auto& entry : parameters.continuousAttributes) {
        for (const CAttribute& attribute : entry.second) {
            EgonetContinuousAnalysis analysis;
            analysis.attributeId = attribute.name;
            analysis.egoValues = egaEgoValues(egonet, attribute.name);
            analysis.alterValueStatistics = computeAttributeValueStatistics(alters, entry.first, attribute.name);
            measure.continuousAnalyses[entry.first].push_back(analysis);
        }
    }

    Net::NodeSetsConstIterator egoNodeset;
    int egoIndex = -1;
    kvr::netalgs::getEgoIndex(egonet.network, egonet.identity.ego, egoNodeset, egoIndex);
    for (const kvr::GraphID& id : parameters.graphs) {
        const auto graph = egonet.network.getGraph(id, false);
        if (graph == egonet.network.graphs.end()) continue;
        // Leaves out graphs that touch the ego's node set at neither end, as the ego has no row in
        // them.
        if (graph->id.type.source.id != egoNodeset->id.id && graph->id.type.target.id != egoNodeset->id.id) continue;
        // The map entry is created here, after the checks, so graphs that were passed over have
        // none.
        computeGraphAnalysis(egonet, id, measure.linkAnalyses[id]);
    }
}

// ---------------------------------------------------------------- display order

bool isNumber(const std::string& text)
{
    float value = 0;
    return egaReadFloat(text, value);
}

// Returns iterators into counts instead of copies. The map must outlive the result, and the
// entries must not be removed in the meantime.
std::vector<kvr::CountMap<kvr::string_lowercase>::const_iterator> getSortedHistogramIters(
    const kvr::CountMap<kvr::string_lowercase>& counts)
{
    using Iter = kvr::CountMap<kvr::string_lowercase>::const_iterator;
    std::vector<Iter> order;
    bool numeric = true;
    for (Iter it = counts.begin(); it != counts.end(); ++it) {
        order.push_back(it);
        if (static_cast<const std::string&>(it->first) != "[Blank]" && !isNumber(it->first)) numeric = false;
    }
    const auto isBlank = [](const Iter& it) { return it->first == CategoricalAttributeNoValue; };
    // A stable sort keeps the map's order for entries that compare equal, such as "1" and "1.0" in
    // the numeric case.
    std::stable_sort(order.begin(), order.end(), [&](const Iter& a, const Iter& b) {
        const bool blankA = isBlank(a);
        const bool blankB = isBlank(b);
        // Puts the blank entry first. Comparing it with itself gives false, as std::stable_sort
        // requires of its ordering.
        if (blankA || blankB) return blankA && !blankB;
        // Numbers are ordered by value, so 9 comes before 10. As texts "10" would come first,
        // which is the order used once one value is not a number.
        if (numeric) {
            float x = 0;
            float y = 0;
            egaReadFloat(a->first, x);
            egaReadFloat(b->first, y);
            return x < y;
        }
        return a->first < b->first;
    });
    return order;
}

}  // namespace egonet
}  // namespace velk
