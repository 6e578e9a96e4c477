/*
 * Builds a report page on the agents that stand out across a series of networks and the places
 * they are linked to. appendMultiText drives it: it folds the networks into agentLocationUnion,
 * adds up ranks per agent there, picks up to ten agents and prints tables, charts, a trail and a
 * map about them. The picks are kept in topNodes as positions in the union's agent node set, so
 * code working on a single network goes through identifiers instead. Results are passed on in
 * members, so the compute steps must run before the print methods.
 */
#include "velk/reports/geography/velkreports_tactical_insight.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "kelvra/measures/measure_utils.h"
#include "kelvra/netops/geospatial.h"
#include "kelvra/netops/meta_network_helpers.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/ranking.h"
#include "kelvra/string_utils.h"
#include "velk/attributes/attributes.h"
#include "velk/measures/dynamic_measures.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/report_formatting.h"

using velk::utils::OutStream;
using velk::utils::endl;

namespace {

// Built on the first call and then reused. The parameter check, the graph lookup and the location
// trail share it, so all three ask for the same kind of graph.
const kvr::GraphID& tacticalAgentLocationPattern()
{
    static const kvr::GraphID pattern(kvr::GraphType(kvr::Agent, kvr::Location), kvr::string_lowercase());
    return pattern;
}

}  // namespace

CReportTacticalInsight::CReportTacticalInsight(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportTrailsMovement(measureScript_, velkScript_)
{
}

CReportTacticalInsight::~CReportTacticalInsight() = default;

// Replaces the contents of the set with two agent by agent measures. The ranking in
// computeOverallRankOrder and the HTML charts both read this list, so a change here alters who is
// picked as well as what is drawn.
void CReportTacticalInsight::getMeasures(MeasureSet& measures) const
{
    measures.clear();
    const kvr::GraphID agents(kvr::GraphType(kvr::Agent, kvr::Agent), kvr::string_lowercase());
    measures.insert(velk::Measure("totalDegreeCentrality", agents));
    measures.insert(velk::Measure("betweennessCentrality", agents));
}

void CReportTacticalInsight::appendMultiText(NetCacheVec& caches, OutStream& stream)
{
    appendTitle(caches, stream);
    stream.incrementIndent(1);
    if (checkParameters(caches, stream)) {
        // checkParameters has passed by now, so caches[0] exists. The identifier found in this
        // first network is then used to find the graph in the later networks and in the union.
        agentLocationGraphId = velk::utils::getGraph(caches[0].net(), tacticalAgentLocationPattern(), true)->id;
        // Each stream's page is computed afresh.
        agentLocationUnion = UnionNetwork();
        topNodes.clear();
        // Every network has to be in the union before the top agents are picked, because a later
        // network can bring in new agents and change the totals of earlier ones.
        for (CNetCache& cache : caches) compute(cache);
        computeTopNodeIndices();
        printTopNodes(stream);
        printMostCommonLocation(stream);
        // The last cache is taken as the final time period, so the caches must arrive in time
        // order.
        printFinalLocations(caches[caches.size() - 1], stream);
        if (stream.isHtml()) {
            MeasureSet measures;
            getMeasures(measures);
            for (const velk::Measure& measure : measures) printMeasureChart(caches, measure, stream);
        }
        printLocationTrail(caches, stream);
        printGeospatialMap(caches, stream);
    }
    // Also reached when the check fails, so the indent is undone and the page still ends with its
    // footer.
    stream.decrementIndent(1);
    appendFooter(stream);
}

// Prints the reason on the page before returning false, so the reader learns why the analyses are
// absent. Two networks are refused, three are accepted.
bool CReportTacticalInsight::checkParameters(const NetCacheVec& caches, OutStream& stream)
{
    if (caches.size() < 3) {
        velk::reports::paragraph(stream, "The report requires at least three (3) input networks.");
        return false;
    }
    if (!caches.hasGraph(tacticalAgentLocationPattern())) {
        velk::reports::paragraph(stream, "The report requires that the networks have an Agent x Location network.");
        return false;
    }
    return true;
}

// Adds one network to the running totals. The union grows first, so a network in which nothing
// could be ranked still contributes its agents and locations before the early return.
void CReportTacticalInsight::compute(CNetCache& cache)
{
    // The union is passed as its own target, so each call builds on the networks merged before it.
    agentLocationUnion.compute(cache.net(), agentLocationGraphId, agentLocationUnion);
    std::vector<int> ranks;
    computeOverallRankOrder(cache, ranks);
    if (ranks.empty()) return;
    const Network& network = cache.net();
    // rankedNodeSet is set by computeOverallRankOrder, so this lookup must come after that call. A
    // non-empty ranks list means that at least one measure has filled it in.
    const auto ranked = network.getNodeSet(rankedNodeSet, false);
    if (ranked == network.nodeSets.end()) return;
    auto agents = agentLocationUnion.getNodeSet(agentLocationGraphId.type.source, false);
    if (agents == agentLocationUnion.nodeSets.end()) return;
    // The agents matched by identifier in the union's agent node set.
    kvr::NodeIndexMap unionIndex;
    kvr::netalgs::createNodeMap(*agents, unionIndex);
    // Entry i of ranks belongs to node i of the ranked node set. The smaller of the two sizes
    // keeps the loop inside both lists.
    const std::size_t count = std::min(ranks.size(), ranked->nodeIds.size());
    for (std::size_t i = 0; i < count; ++i) {
        const auto found = unionIndex.find(ranked->nodeIds[i]);
        if (found == unionIndex.end()) continue;
        // Two totals are kept per agent as node attributes: how many networks ranked it and the
        // sum of its ranks. An agent with rank total 7 in this network adds 1 to the first and 7
        // to the second. computeTopNodeIndices reads both back, with 0 for an agent that has
        // neither.
        velk::attributes::incrementValue(*agents, found->second, numberOfNetworksAttribute, 1);
        velk::attributes::incrementValue(*agents, found->second, overallRankAttribute, ranks[i]);
    }
}

// Leaves in ranks one number per node, the node's ranks added up over the measures: rank 2 on one
// and 5 on the other give 7. The list stays empty when no node-level measure is available, which
// compute treats as nothing to rank.
void CReportTacticalInsight::computeOverallRankOrder(CNetCache& cache, std::vector<int>& ranks)
{
    ranks.clear();
    MeasureSet measures;
    getMeasures(measures);
    bool first = true;
    for (const velk::Measure& measure : measures) {
        INetCache::StorePosition position;
        if (!getMeasure(cache, MeasureKey(measure), position)) continue;
        const MeasureValue& value = position->second;
        if (!value.isNodeLevel) continue;
        if (first) {
            // The first usable measure decides which node set the positions in ranks refer to. A
            // later measure on another node set is skipped, since adding its ranks by position
            // would mix up different nodes.
            rankedNodeSet = value.nodeset;
            first = false;
        } else if (!kvr::util::equalsNoCase(value.nodeset.id, rankedNodeSet.id)) {
            continue;
        }
        kvr::graphmeasures::utils::add(ranks, kvr::rank::createNodeToRank(value.nodeLevel, kvr::rank::SEQUENTIAL));
    }
}

// Scores every agent of the union and keeps the positions of the best ones. Agents that no network
// ranked take part with zeros, so topNodes is filled even when no measure was available.
void CReportTacticalInsight::computeTopNodeIndices()
{
    topNodes.clear();
    const auto agents = velk::utils::getNodeset(agentLocationUnion, agentLocationGraphId.type.source, true);
    std::vector<NodeScore> scores;
    for (int i = 0; i < static_cast<int>(agents->nodeIds.size()); ++i) {
        NodeScore score;
        score.nodeIndex = i;
        score.networksRanked =
            static_cast<int>(velk::attributes::getDoubleValue(*agents, i, numberOfNetworksAttribute, 0));
        score.rankSum = static_cast<int>(velk::attributes::getDoubleValue(*agents, i, overallRankAttribute, 0));
        scores.push_back(score);
    }
    // Stable: equal scores keep ascending node order, so the top ten do not
    // change from run to run.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const NodeScore& a, const NodeScore& b) { return a > b; });
    // Fewer than ten agents means that all are kept: 12 agents give 10 entries, 4 agents give 4.
    const std::size_t count = std::min<std::size_t>(10, scores.size());
    for (std::size_t i = 0; i < count; ++i) topNodes.push_back(scores[i].nodeIndex);
    topNodesRanked = false;
    // Looks at all scores, not just those kept. The flag stays false if no network ranked an
    // agent, and printTopNodes then explains that the list is plain node order.
    for (const NodeScore& score : scores) topNodesRanked = topNodesRanked || score.networksRanked > 0;
}

// Turns union positions into identifiers, best agent first. A position means something in the
// union alone, so this is the step to take before looking up a top agent in another network.
void CReportTacticalInsight::getTopNodeIds(std::vector<kvr::string_lowercase>& ids) const
{
    ids.clear();
    const auto agents = agentLocationUnion.getNodeSet(agentLocationGraphId.type.source, false);
    if (agents == agentLocationUnion.nodeSets.end()) return;
    for (const int node : topNodes) ids.push_back(agents->nodeIds.at(static_cast<std::size_t>(node)));
}

// Gives the same identifiers as a set, for callers that test membership; the order by score is
// lost.
void CReportTacticalInsight::getTopNodeIds(std::set<kvr::string_lowercase>& ids) const
{
    std::vector<kvr::string_lowercase> ordered;
    getTopNodeIds(ordered);
    ids.clear();
    ids.insert(ordered.begin(), ordered.end());
}

// Returns the top agents' positions in one network, still in top order. Agents absent from that
// network are left out, so the result can be shorter than topNodes and its entries must not be
// paired with it by index.
std::vector<int> CReportTacticalInsight::getTopNodeIndices(const CNetCache& cache) const
{
    std::vector<int> positions;
    const Network& network = cache.net();
    const auto agents = network.getNodeSet(agentLocationGraphId.type.source, false);
    if (agents == network.nodeSets.end()) return positions;
    std::vector<kvr::string_lowercase> ids;
    getTopNodeIds(ids);
    for (const kvr::string_lowercase& id : ids) {
        const int position = agents->nodeIndex(id);
        if (position >= 0) positions.push_back(position);
    }
    return positions;
}

// Gives chart labels for the top agents found in the first network. Repeated names get a number so
// that the series can be told apart: three agents named "Scout" become "Scout", "Scout-1" and
// "Scout-2".
std::vector<std::string> CReportTacticalInsight::getTopNodeNames(NetCacheVec& caches)
{
    std::vector<std::string> names;
    if (caches.size() == 0) return names;
    const Network& first = caches[0].net();
    const auto agents = velk::utils::getNodeset(first, kvr::NodeSetID(kvr::Agent), true);
    std::vector<kvr::string_lowercase> ids;
    getTopNodeIds(ids);
    std::map<std::string, int> seen;
    for (const kvr::string_lowercase& id : ids) {
        const int position = agents->nodeIndex(id);
        if (position < 0) continue;
        const std::string name = agents->getNodeName(position);
        // A name not met before starts at 0 and is used unchanged; the counter then supplies the
        // suffix for the next agent of that name.
        int& earlier = seen[name];
        names.push_back(earlier == 0 ? name : name + "-" + std::to_string(earlier));
        ++earlier;
    }
    return names;
}

// Makes a single print call even for an empty list, so a table row keeps its second cell when an
// agent has no locations.
void CReportTacticalInsight::printCommaSeparatedString(const CNodeSet& nodeSet, const std::vector<int>& nodes,
                                                       OutStream& stream)
{
    std::vector<std::string> names;
    for (const int node : nodes) names.push_back(nodeSet.getNodeName(node));
    stream.print(velk::utils::createCommaSeparatedString(names.begin(), names.end(), 1000));
}

// A location node set alone is not enough: it must also carry coordinates to place on the map.
bool CReportTacticalInsight::canCreateGeospatialMap(const Network& network) const
{
    const auto locations = network.getNodeSet(kvr::NodeSetID(kvr::Location), false);
    return locations != network.nodeSets.end() && kvr::geospatial::hasCoordinate(*locations);
}

void CReportTacticalInsight::printTopNodes(OutStream& stream)
{
    stream.clearColumns();
    const auto agents = velk::utils::getNodeset(agentLocationUnion, agentLocationGraphId.type.source, true);
    stream.printTitle(OutStream::Title("Computed Top Agents"));
    stream.endOfLine();
    stream.incrementIndent(1);
    if (topNodesRanked)
        velk::reports::paragraph(stream,
                                 "These are the agents that are the highest in total degree and betweenness "
                                 "centralities. These are used in the remainder of the report analyses.");
    else
        velk::reports::paragraph(stream,
                                 "No measure ranked the agents, so these are the first ten agents in node order, used "
                                 "in the remainder of the report analyses; list totalDegreeCentrality and "
                                 "betweennessCentrality in the script's measures element, or set "
                                 "allMeasures=\"true\" there, to rank them.");
    stream.columns("30");
    stream.printTitle(OutStream::Title("Agent"));
    stream.endOfLine();
    for (const int node : topNodes) {
        stream.print(agents->getNodeName(node));
        stream.endOfLine();
    }
    stream.endOfLine();
    stream.decrementIndent(1);
}

// Reads each top agent's row in the union graph and lists the locations with the greatest weight.
// topNodes can index the rows directly here, because the graph and the positions belong to the
// same union.
void CReportTacticalInsight::printMostCommonLocation(OutStream& stream)
{
    stream.clearColumns();
    const auto agents = velk::utils::getNodeset(agentLocationUnion, agentLocationGraphId.type.source, true);
    const auto locations = velk::utils::getNodeset(agentLocationUnion, agentLocationGraphId.type.target, true);
    const auto graph = agentLocationUnion.getGraph(agentLocationGraphId, true);
    stream.printTitle(OutStream::Title("Most Common Locations"));
    stream.endOfLine();
    stream.incrementIndent(1);
    velk::reports::paragraph(stream,
                             "This table shows where the top agents were most often overall across time periods. Only "
                             "the location(s) with the highest frequency for each top agent is shown; multiple "
                             "locations are listed in the case of ties.");
    stream.columns("20 80");
    stream.printTitle(OutStream::Title("Agent"));
    stream.printTitle(OutStream::Title("Location(s)"));
    stream.endOfLine();
    stream.printUnderlines('-');
    for (const int node : topNodes) {
        stream.print(agents->getNodeName(node));
        std::vector<int> most;
        float largest = 0;
        // The graph may have fewer rows than there are agents; an agent past the last row gets an
        // empty location cell.
        if (node < graph->rows()) {
            const auto& row = graph->edges.row(node);
            for (std::size_t i = 0; i < row.size(); ++i) {
                // A larger weight restarts the list and an equal one joins it. Weights 2, 5, 5 at
                // locations 0, 1, 2 leave first 0, then 1, then both 1 and 2.
                if (row.value(i) > largest) {
                    largest = row.value(i);
                    most.assign(1, row.index(i));
                } else if (row.value(i) == largest) {
                    most.push_back(row.index(i));
                }
            }
        }
        printCommaSeparatedString(*locations, most, stream);
        stream.endOfLine();
    }
    stream.endOfLine();
    stream.decrementIndent(1);
}

// Lists every location linked to a top agent in the given network, whatever the link's weight.
// Agents missing from that network get no row, unlike in the tables built from the union.
void CReportTacticalInsight::printFinalLocations(CNetCache& cache, OutStream& stream)
{
    stream.clearColumns();
    const Network& network = cache.net();
    const auto graph = velk::utils::getGraph(network, agentLocationGraphId, true);
    const auto agents = velk::utils::getNodeset(network, graph->id.type.source, true);
    const auto locations = velk::utils::getNodeset(network, graph->id.type.target, true);
    stream.printTitle(OutStream::Title("Final Time Period Locations"));
    stream.endOfLine();
    stream.incrementIndent(1);
    velk::reports::paragraph(stream, "This table shows where the top agents were in the final time period.");
    stream.columns("20 80");
    stream.printTitle(OutStream::Title("Agent"));
    stream.printTitle(OutStream::Title("Locations"));
    stream.endOfLine();
    stream.printUnderlines('-');
    for (const int node : getTopNodeIndices(cache)) {
        stream.print(agents->getNodeName(node));
        std::vector<int> visited;
        if (node < graph->rows()) {
            const auto& row = graph->edges.row(node);
            for (std::size_t i = 0; i < row.size(); ++i) visited.push_back(row.index(i));
        }
        printCommaSeparatedString(*locations, visited, stream);
        stream.endOfLine();
    }
    stream.endOfLine();
    stream.decrementIndent(1);
}

// Draws one line per top agent and one point per network for a single measure. The agents come
// from the first network, so one that first appears later has no line.
void CReportTacticalInsight::printMeasureChart(NetCacheVec& caches, const velk::Measure& measure, OutStream& stream)
{
    if (caches.size() == 0) return;
    // Each series belongs to its agent: the top agents present in the first
    // network, matched by identifier in every network.
    std::vector<kvr::string_lowercase> ids;
    getTopNodeIds(ids);
    std::vector<kvr::string_lowercase> seriesIds;
    {
        const Network& first = caches[0].net();
        const auto agents = velk::utils::getNodeset(first, kvr::NodeSetID(kvr::Agent), true);
        // Applies the same filter in the same order as getTopNodeNames, so seriesIds[s] and
        // names[s] are the same agent. Both must change together, or lines would carry the wrong
        // labels.
        for (const kvr::string_lowercase& id : ids)
            if (agents->nodeIndex(id) >= 0) seriesIds.push_back(id);
    }
    const std::vector<std::string> names = getTopNodeNames(caches);
    if (names.empty()) return;
    const float gap = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::vector<float> > series(names.size());
    velk::reports::CategoryDataset dataset;
    for (CNetCache& cache : caches) {
        const Network& network = cache.net();
        dataset.columnKeys.push_back(network.id);
        INetCache::StorePosition position;
        const bool found = getMeasure(cache, MeasureKey(measure), position) && position->second.isNodeLevel;
        const auto agents = network.getNodeSet(agentLocationGraphId.type.source, false);
        for (std::size_t s = 0; s < series.size(); ++s) {
            // Starts as NaN, so a network without the measure or the agent still adds a point.
            // Each series thereby stays as long as the list of column keys.
            float point = gap;
            if (found && agents != network.nodeSets.end()) {
                const MeasureValue& value = position->second;
                const int node = agents->nodeIndex(seriesIds[s]);
                if (node >= 0 && static_cast<std::size_t>(node) < value.nodeLevel.size()) {
                    point = value.nodeLevel[static_cast<std::size_t>(node)];
                    // Scales the value when a scale is given: 6 with scale 12 plots as 0.5. A
                    // scale of 0 leaves the raw value and avoids dividing by zero.
                    if (value.nodeLevelScale != 0) point /= value.nodeLevelScale;
                }
            }
            series[s].push_back(point);
        }
    }
    for (std::size_t s = 0; s < series.size(); ++s) dataset.add(names[s], series[s]);
    velk::reports::LineChartParameters parameters;
    parameters.title = getMeasureName(measure);
    parameters.yAxisTitle = parameters.title;
    parameters.xAxisTitle = "network";
    parameters.width = 800;
    parameters.height = 500;
    // The measure identifier is part of the name because one report writes a chart for each
    // measure.
    parameters.fileName = getReport().fileName + "-" + velk::sanitizeFileNamePart(measure.id) + "-plot.png";
    createHtmlLineChart(dataset, parameters, stream);
}

// Prepares the tracking members before calling printMultiText, which receives just the caches and
// the stream: agents are followed through locations, limited to the top agents.
void CReportTacticalInsight::printLocationTrail(NetCacheVec& caches, OutStream& stream)
{
    stream.clearColumns();
    if (!caches.hasGraph(tacticalAgentLocationPattern())) return;
    trackingNodeSetId = kvr::NodeSetID(kvr::Agent);
    trackThroughNodeSetId = kvr::NodeSetID(kvr::Location);
    getTopNodeIds(trackedNodeIds);
    printMultiText(caches, stream);
}

void CReportTacticalInsight::printGeospatialMap(NetCacheVec& caches, OutStream& stream)
{
    if (!stream.isHtml() || caches.size() == 0) return;
    // Works on a copy, because the agents are cut down below and the input network must keep all
    // of its nodes.
    Network copy = caches[caches.size() - 1].net();
    if (!canCreateGeospatialMap(copy)) return;
    stream.clearColumns();
    stream.printTitle(OutStream::Title("Locations of the top agents in the final time period"));
    stream.endOfLine();
    const auto agents = velk::utils::getNodeset(copy, kvr::NodeSetID(kvr::Agent), true);
    std::vector<kvr::string_lowercase> ids;
    getTopNodeIds(ids);
    std::vector<int> keep;
    for (const kvr::string_lowercase& id : ids) {
        const int position = agents->nodeIndex(id);
        if (position >= 0) keep.push_back(position);
    }
    // The positions arrive in order of score. They are put in ascending order without repeats
    // before the agent node set is reduced to them.
    std::sort(keep.begin(), keep.end());
    keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
    copy.subsetNodes(agents, keep);
    velk::reports::GisPictureParameters parameters;
    parameters.fileName = getReport().fileName + "-geospatial-map.png";
    createHtmlGisPicture(copy, parameters, stream);
}
