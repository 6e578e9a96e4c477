/*
 * Reports how egos move between states over time, gathering figures period by period and printing
 * a page at the end. parseParameters has to run first, because init() hands the parsed node ids to
 * the two pattern analyses. init(cache) then takes one period's network, feeds the analyses and
 * ranks the period by its activity. close() turns to a second source, the trail network in
 * trailCache, and collectTrailInfo records its node sets and graph names in trailInfo. The likely
 * trails and the column of most frequent egos are read from graphs named there.
 */
#include "velk/reports/trails/velkreports_trails.h"

#include <tinyxml.h>

#include <algorithm>
#include <iterator>
#include <sstream>

#include "kelvra/algorithms/rank_edge.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/progress.h"
#include "kelvra/string_utils.h"
#include "kelvra/xml/element_accessors.h"
#include "velk/reports/framework/report_formatting.h"

namespace velk {
namespace trails {

namespace MeasureId {
// getCustomTableInfo and getCustomColumnValue compare ids from this list with a measure key's id
// by plain string equality, so a change of spelling or case drops that measure's extra columns.
const std::string FrequentTransitioners = "frequentTransitioners";
const std::string FastTransitioners = "fastTransitioners";
const std::string ComplexTransitioners = "complexTransitioners";
const std::string MostUsedTransitions = "mostUsedTransitions";
const std::string LongestTransitions = "longestTransitions";
const std::string MostInDegreePositions = "inDegreeCentrality";
const std::string MostOutDegreePositions = "outDegreeCentrality";
const std::string HighestInvertedBetweenness = "betweennessCentrality";
const std::string MostCommonPositions = "mostCommonPositions";
const std::string TrailCount = "trailCount";
}  // namespace MeasureId

namespace SummaryAttributeId {
// getCustomTableInfo uses such a name both as column id and as heading, and getCustomValue looks
// up the node attribute under it in lower case. Renaming one therefore also changes which
// attribute is read, and a name the node set lacks gives blank cells.
const AttributeInfo TRANSITION_COUNT("Transition Count", AttributeType::NUMBER, true);
const AttributeInfo TRANSITION_COUNT_UNIQUE("Transition Count-Unique", AttributeType::NUMBER, true);
const AttributeInfo TRANSITION_COUNT_PERCENTAGE("Transition Count-Percent of total", AttributeType::NUMBER, true);
const AttributeInfo TRANSITION_TIME_AVG("Transition Time-Avg", AttributeType::NUMBER, true);
const AttributeInfo TRANSITION_TIME_STDDEV("Transition Time-Stddev", AttributeType::NUMBER, true);
const AttributeInfo TRANSITION_TIME_MAX("Transition Time-Max", AttributeType::NUMBER, true);
const AttributeInfo TRANSITION_TIME_MAX_FROM_NODE("Transition Time Max-From node", AttributeType::CATEGORY_TEXT, true);
const AttributeInfo TRANSITION_TIME_MAX_TO_NODE("Transition Time Max-To node", AttributeType::CATEGORY_TEXT, true);
const AttributeInfo TARGET_COUNT("Target Count", AttributeType::NUMBER, true);
const AttributeInfo TARGET_COUNT_PERCENTAGE("Target Count-Percent of total", AttributeType::NUMBER, true);
const AttributeInfo TARGET_COUNT_UNIQUE("Target Count-Unique", AttributeType::NUMBER, true);
const AttributeInfo TARGET_COUNT_UNIQUE_PERCENTAGE("Target Count-Unique percent", AttributeType::NUMBER, false);
const AttributeInfo TARGET_FREQUENCY_AVG("Target Frequency-Avg", AttributeType::NUMBER, true);
const AttributeInfo TARGET_FREQUENCY_STDDEV("Target Frequency-Stddev", AttributeType::NUMBER, true);
const AttributeInfo TARGET_FREQUENTED_MOST("Target Frequented Most", AttributeType::CATEGORY_TEXT, true);
}  // namespace SummaryAttributeId

namespace TrailSummaryAttributeId {
const AttributeInfo EGO_ID("Ego ID", AttributeType::CATEGORY_TEXT, true);
const AttributeInfo HAS_CYCLE("Has Cycle", AttributeType::CATEGORY_NUMBER, true);
const AttributeInfo HAS_SELF_LOOP("Has Self Loop", AttributeType::CATEGORY_NUMBER, true);
const AttributeInfo LENGTH("Length", AttributeType::NUMBER, true);
}  // namespace TrailSummaryAttributeId

// Blank text stands for both kinds of miss, an attribute the node set lacks and a node outside 0
// to nodeCount - 1, so a table cell stays empty instead of stopping the report.
std::string getCustomValue(const CReportRankedEntity::CustomColumn& column, const CNodeSet& nodes, int node)
{
    const auto found = nodes.nodeAttributes.find(kvr::string_lowercase(column.id));
    if (found == nodes.nodeAttributes.end()) return std::string();
    if (node < 0 || node >= found->second.nodeCount) return std::string();
    return found->second.getValueAsString(node);
}

// Sets a value against its graph's total, which the cache finds or computes as a measure of its
// own. A key that ignores weights is compared with the number of edges, other keys with the sum of
// edge values. In a graph of 4 edges that sum to 20, a value of 2 gives getRatio(2, 4) in the
// first case and getRatio(2, 20) in the second.
std::string computePercentOfTotal(CNetCache& cache, const kvr::GraphID& graph, const MeasureKey& key, float value)
{
    const std::string total = velk::isIgnoreEdgeWeights(key) ? "edgeCount" : "edgeSum";
    std::vector<INetCache::StorePosition> positions;
    if (cache.getOrComputeMeasure(MeasureKey(velk::Measure(total, graph)), positions) == 0) return std::string();
    for (const INetCache::StorePosition& position : positions) {
        // A total is one number for the graph, so results without a graph-level value are passed
        // over and the first that has one is used.
        if (!position->second.hasGraphLevel()) continue;
        return velk::reports::getRatio(value, position->second.graphLevel);
    }
    return std::string();
}

}  // namespace trails
}  // namespace velk

namespace {

// The text of a true/false attribute: "true" or "yes" in any case.
bool trlFlag(const TiXmlElement* element, const std::string& name)
{
    const std::string text = kvr::xml::Attribute(element, name, false);
    return velk::isEqualNoCase(text, "true") || velk::isEqualNoCase(text, "yes");
}

// The node-set id and the node ids of an "egos" or "states" parameter.
void trlReadNodes(const TiXmlElement* element, kvr::NodeSetID& id, std::vector<std::string>& nodes)
{
    // An absent parameter leaves both outputs untouched; a present one replaces the id but appends
    // to the node list.
    if (element == nullptr) return;
    id.id = kvr::xml::Attribute(element, "id", false);
    for (const TiXmlElement* node = element->FirstChildElement("node"); node != nullptr;
         node = node->NextSiblingElement("node"))
        nodes.push_back(kvr::xml::Attribute(node, "id", false));
}

// The graph of the network by id, or null.
const CReport::Network::Graph* trlFindGraph(const CReport::Network& network, const kvr::GraphID& id)
{
    // The pointer leads into the network's own graph container, so it must not outlive that
    // network.
    const auto found = network.getGraph(id, false);
    return found == network.graphs.end() ? nullptr : &*found;
}

}  // namespace

CReportTrails::CReportTrails(const CMeasureScript& measureScript_, const CVelkScript& velkScript_)
    : CReportRankedEntity(measureScript_, velkScript_), trailCache(measureScript_)
{
}

CReportTrails::~CReportTrails() = default;

bool CReportTrails::isComputeTransitionPatterns() const
{
    // init(cache) asks this before feeding locationAnalysis and close() before closing it, so the
    // answer must not change between the two.
    return locationAnalysis.coEntry || locationAnalysis.coExit || locationAnalysis.coMovement ||
           locationAnalysis.coOccurrence;
}

bool CReportTrails::isComputeTransitionMarkovPatterns() const
{
    return markovAnalysis.coLocation || markovAnalysis.coTransition;
}

bool CReportTrails::isSequentialTimeUnit() const
{
    return velk::isEqualNoCase(trailParameters.transitionDurationUnit, "fixed");
}

// ---------------------------------------------------------------- set-up

void CReportTrails::parseParameters()
{
    CReportRankedEntity::parseParameters();
    using kvr::xml::Attribute;

    trlReadNodes(getParameter("egos", false), trailParameters.egoNodeSetId, trailParameters.egoNodeIds);
    trlReadNodes(getParameter("states", false), trailParameters.stateNodeSetId, trailParameters.stateNodeIds);

    const TiXmlElement* trail = getParameter("trail", true);
    trailParameters.trailId = Attribute(trail, "id", false);
    // The script gives only the graph's id, so both node set types stay at their defaults here.
    // init(cache) takes the real ones from the graph it finds.
    trailParameters.stateGraphId =
        kvr::GraphID(kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), Attribute(trail, "stateGraphId", false));
    trailParameters.dateMode = Attribute(trail, "dateMode", false);
    // The number is read as a double and then cut toward zero, so "3.0" gives 3 and "2.9" gives 2.
    trailParameters.dimension = static_cast<int>(kvr::util::toDouble(Attribute(trail, "dimension", true)));
    trailParameters.transitionDurationUnit = Attribute(trail, "transitionDurationUnit", false);
    trailParameters.translate = trlFlag(trail, "translate");
    trailParameters.compress = trlFlag(trail, "compress");
    trailParameters.restartInterval = kvr::util::toInt(Attribute(trail, "restartInterval", true));

    // Without an analysis element the pattern flags, the request list and
    // returnEgoTransitionNetwork keep the values they had.
    if (const TiXmlElement* analysis = getParameter("analysis", false)) {
        for (const TiXmlElement* request = analysis->FirstChildElement("mostLikelyTrail"); request != nullptr;
             request = request->NextSiblingElement("mostLikelyTrail")) {
            MostLikelyTrailParameters parameters;
            parameters.startingNodeId = Attribute(request, "startingNodeId", true);
            parameters.forward = trlFlag(request, "forward");
            parameters.steps = kvr::util::toInt(Attribute(request, "steps", true));
            mostLikelyTrailParameters.push_back(parameters);
        }
        const TiXmlElement* patterns = kvr::xml::FirstChildElement(analysis, "egoTransitionPatterns", true);
        locationAnalysis.coEntry = trlFlag(patterns, "coEntry");
        locationAnalysis.coExit = trlFlag(patterns, "coExit");
        locationAnalysis.coMovement = trlFlag(patterns, "coMovement");
        locationAnalysis.coOccurrence = trlFlag(patterns, "coOccurrence");
        markovAnalysis.coLocation = trlFlag(patterns, "coLocation");
        markovAnalysis.coTransition = trlFlag(patterns, "coTransition");
        locationAnalysis.graphId = trailParameters.stateGraphId;
        markovAnalysis.graphId = trailParameters.stateGraphId;
        returnEgoTransitionNetwork = getParameter("returnEgoTransitionNetwork", false) != nullptr;
    }
    returnTransitionNetwork = getParameter("returnTransitionNetwork", false) != nullptr;
}

void CReportTrails::init()
{
    CReportRankedEntity::init();
    activities.clear();
    // maxRank is raised to at least 0 before it becomes the bound, since -1 as an unsigned int
    // would turn into a huge one. With 0 no period is kept.
    activities.maxSize = static_cast<unsigned int>(std::max(maxRank, 0));
    locationAnalysis.setEgoNodeIds(trailParameters.egoNodeIds);
    locationAnalysis.setStateNodeIds(trailParameters.stateNodeIds);
    markovAnalysis.setEgoNodeIds(trailParameters.egoNodeIds);
    markovAnalysis.setStateNodeIds(trailParameters.stateNodeIds);
}

// Adds one period to the pattern analyses and to the ranking of busy periods. The analyses get the
// full network, while the ranking works on a scratch copy of the state graph, cut down to the
// chosen egos and states. A period that returns early for want of a state graph or of activity has
// still been fed to the analyses.
void CReportTrails::init(CNetCache& cache)
{
    CReportRankedEntity::init(cache);
    if (isComputeTransitionPatterns()) locationAnalysis.append(cache.net());
    if (isComputeTransitionMarkovPatterns()) markovAnalysis.append(cache.net());

    const Network& network = cache.net();
    const auto found = network.getGraph(trailParameters.stateGraphId, false);
    if (found == network.graphs.end()) return;
    Network period;
    const auto copied = period.addGraph(network, found->id);
    if (copied == period.graphs.end()) return;
    const kvr::GraphID graphId = copied->id;
    velk::trails::subsetNodes(period, graphId.type.source, kvr::UnorderedNodeIdSet(trailParameters.egoNodeIds));
    const int states =
        velk::trails::subsetNodes(period, graphId.type.target, kvr::UnorderedNodeIdSet(trailParameters.stateNodeIds));
    // Fetched after both cuts, so the total and the degrees below cover just the rows and columns
    // that are left.
    const Graph& graph = *period.getGraph(graphId, true);

    std::int64_t edges = 0;
    std::int64_t selfLoops = 0;
    const float total = static_cast<float>(kvr::graphmeasures::edgeCount(graph, edges, selfLoops));
    // Added before the ranking test, so the statistics also cover periods that never enter the
    // ranking.
    activityStatistics += total;

    // A full container refuses a period that is not busier than its least
    // busy one; a container of bound 0 takes nothing at all.
    if (activities.size() >= activities.maxSize) {
        // With a bound of 3 and totals 90, 70 and 40 held, a new total of 40 is turned away and 41
        // goes on. The test for empty must come first, as std::prev on the end of an empty
        // container is undefined. Returning here also saves the degree work for a period that
        // would not be kept.
        if (activities.empty() || total <= std::prev(activities.end())->totalActivity) return;
    }

    std::vector<float> inDegrees;
    // An in-degree belongs to a column, and the columns are states, so this measures how much
    // arrives at each state.
    kvr::graphmeasures::degree(graph, true, kvr::graphmeasures::DEGREE_IN, inDegrees);
    using Ranked = kvr::rank::SortedContainerT<int, kvr::rank::IndexComparator<float, std::greater<float> > >;
    const std::vector<int> busiest = kvr::rank::index_impl::getRankedIndices<float, Ranked>(inDegrees, 5);
    const CNodeSet& stateNodes = *std::next(period.nodeSets.begin(), states);
    std::string text;
    for (const int state : busiest) {
        const float degree = inDegrees[static_cast<std::size_t>(state)];
        // The order is descending, so the first state without arrivals ends the list. In-degrees
        // 4, 0 and 7 rank as states 2, 0, 1; the text names 2 and 0, and the loop stops at 1.
        if (!(degree > 0)) break;
        if (!text.empty()) text += ", ";
        text += getNodeName(stateNodes, state) + " (" + kvr::util::toString<float>(degree) + ")";
    }
    velk::trails::Activity activity;
    activity.timePeriod = network.date;
    activity.totalActivity = total;
    activity.mostActiveStates = text;
    activities.add(activity);
}

// ---------------------------------------------------------------- close

void CReportTrails::close()
{
    // The order of the steps matters: collectTrailInfo checks that the node sets exist and fills
    // trailInfo, computeMostLikelyTrails takes the transition graph id from it, and the page is
    // printed once the results are in place.
    try {
        if (progressListener != nullptr) progressListener->setIndeterminate("Computing trail statistics...", true);
        if (!buildsTrailNetwork())
            throw kvr_exception("The trails report needs a trail network from a Java host; velk cannot build one.");
        collectTrailInfo(trailCache);
        computeMostLikelyTrails(trailCache, trailInfo.transitionCountGraphId);
        if (isComputeTransitionPatterns()) {
            locationAnalysis.unionNetwork.id = "Ego x Ego Patterns";
            locationAnalysis.close();
        }
        if (returnTransitionNetwork) addOutputNetwork(trailCache.net());
        if (returnEgoTransitionNetwork) addOutputNetwork(locationAnalysis.getResultsNetwork());
        for (kvr::EFileType format : getReport().formats)
            if (format == kvr::HTML) printSingleReport(trailCache, htmlStream);
    } catch (...) {
        // The failure ends the report, but the page written so far is still
        // finished, so that it stays a well-formed document.
        try {
            // A second failure while closing is swallowed, so that the throw below passes on the
            // first one, which is the real cause.
            CReportRankedEntity::close();
        } catch (...) {
        }
        throw;
    }
    // This call stands outside the try block, so if it fails the handler does not close the base
    // class a second time.
    CReportRankedEntity::close();
}

// Records where the parts of the trail network are found and throws if a required node set is
// missing. The graph ids are only put together from names, not looked up, so code that uses them
// must still cope with a graph that is not there.
void CReportTrails::collectTrailInfo(const CNetCache& cache)
{
    trailInfo.trailId = trailParameters.trailId;
    trailInfo.stateNodeSetId = trailParameters.stateNodeSetId;
    bool summary = false;
    bool trailSummary = false;
    for (const CNodeSet& nodes : cache.net().nodeSets) {
        const std::string& id = nodes.id.id;
        // The two tests do not overlap: "T1-Trail Summary" has a space, not a hyphen, before
        // "Summary", so it fails this one and passes the next. If several node sets match, the
        // last one stays recorded.
        if (id.find("-Summary") != std::string::npos) {
            trailInfo.summaryNodeSetId = nodes.id;
            summary = true;
        }
        if (id.find("-Trail Summary") != std::string::npos) {
            trailInfo.trailSummaryNodeSetId = nodes.id;
            trailSummary = true;
        }
    }
    const Network& network = cache.net();
    if (network.getNodeSet(trailParameters.egoNodeSetId, false) == network.nodeSets.end())
        throw kvr_exception("Could not find Trail ego nodeset.");
    if (network.getNodeSet(trailParameters.stateNodeSetId, false) == network.nodeSets.end())
        throw kvr_exception("Could not find Trail state nodeset.");
    if (!summary) throw kvr_exception("Could not find Summary nodeset.");
    if (!trailSummary) throw kvr_exception("Could not find Trail Summary nodeset.");

    const std::string& trail = trailParameters.trailId;
    const kvr::NodeSetID& egos = trailParameters.egoNodeSetId;
    const kvr::NodeSetID& states = trailParameters.stateNodeSetId;
    // For trail id "T1" this names "T1-Frequency", with egos as rows and states as columns.
    // getCustomColumnValue relies on that layout when it takes a state's position as a column.
    trailInfo.frequencyGraphId = kvr::GraphID(egos, states, trail + "-Frequency");
    trailInfo.transitionCountGraphId = kvr::GraphID(states, states, trail + "-Transition Count");
    trailInfo.transitionAvgDurationGraphId = kvr::GraphID(states, states, trail + "-Transition Avg Duration");
}

// Runs the algorithm once per request. A request is dropped without a message if the transition
// graph or its node set is missing or the algorithm returns false, so there can be fewer results
// than requests. Each result carries its own parameters to tell which request it answers.
void CReportTrails::computeMostLikelyTrails(const CNetCache& cache, const kvr::GraphID& transitions)
{
    mostLikelyTrails.clear();
    const Network& network = cache.net();
    for (const MostLikelyTrailParameters& parameters : mostLikelyTrailParameters) {
        const Graph* graph = trlFindGraph(network, transitions);
        if (graph == nullptr) continue;
        const auto nodes = network.getNodeSet(graph->id.type.source, false);
        if (nodes == network.nodeSets.end()) continue;
        velk::trails::MostLikelyTrailAlgorithm<Graph> algorithm;
        algorithm.forward = parameters.forward;
        algorithm.steps = parameters.steps;
        MostLikelyTrail trail;
        trail.parameters = parameters;
        if (algorithm.compute(*nodes, parameters.startingNodeId, *graph, trail.result))
            mostLikelyTrails.push_back(trail);
    }
}

// ---------------------------------------------------------------- custom columns

bool CReportTrails::getCustomTableInfo(CNetCache&, const MeasureKey& key, const MeasureValue&, CustomTableInfo& info)
{
    using namespace velk::trails;
    // The info is emptied first because the return value only tells whether it holds columns;
    // leftovers from another measure would make it true.
    info.clear();
    const std::string& id = key.id;
    const auto add = [&](const std::vector<const AttributeInfo*>& attributes) {
        info.name = id;
        for (const AttributeInfo* attribute : attributes) info.addColumn(attribute->name, attribute->name, 15);
    };
    if (id == MeasureId::FrequentTransitioners) {
        add({&SummaryAttributeId::TRANSITION_COUNT_UNIQUE, &SummaryAttributeId::TRANSITION_COUNT_PERCENTAGE,
             &SummaryAttributeId::TARGET_COUNT, &SummaryAttributeId::TARGET_FREQUENCY_AVG});
    } else if (id == MeasureId::FastTransitioners) {
        add({&SummaryAttributeId::TRANSITION_TIME_STDDEV, &SummaryAttributeId::TRANSITION_TIME_MAX,
             &SummaryAttributeId::TRANSITION_TIME_MAX_FROM_NODE, &SummaryAttributeId::TRANSITION_TIME_MAX_TO_NODE});
    } else if (id == MeasureId::ComplexTransitioners) {
        add({&SummaryAttributeId::TARGET_COUNT_PERCENTAGE, &SummaryAttributeId::TARGET_COUNT_UNIQUE,
             &SummaryAttributeId::TARGET_COUNT_UNIQUE_PERCENTAGE, &SummaryAttributeId::TARGET_FREQUENCY_AVG,
             &SummaryAttributeId::TARGET_FREQUENCY_STDDEV, &SummaryAttributeId::TARGET_FREQUENTED_MOST});
    } else if (id == MeasureId::MostUsedTransitions || id == MeasureId::MostInDegreePositions ||
               id == MeasureId::MostOutDegreePositions) {
        info.name = id;
        // Both getCustomColumnValue overloads test for this column id, so the text must stay the
        // same in all three places.
        info.addColumn("percentOfTotal", "Percent of Total", 15);
    } else if (id == MeasureId::MostCommonPositions) {
        info.name = id;
        info.addColumn("mostFrequentEgos", "Most Frequent Ego Nodes", 60);
    }
    return !info.columns.empty();
}

std::string CReportTrails::getCustomColumnValue(CNetCache& cache, const MeasureKey& key, const MeasureValue& value,
                                                const CustomColumn& column, int node) const
{
    using namespace velk::trails;
    const std::string& id = key.id;
    if (id == MeasureId::FrequentTransitioners || id == MeasureId::FastTransitioners ||
        id == MeasureId::ComplexTransitioners) {
        const auto nodes = cache.net().getNodeSet(value.nodeset, false);
        if (nodes == cache.net().nodeSets.end()) return std::string();
        return getCustomValue(column, *nodes, node);
    }
    if ((id == MeasureId::MostInDegreePositions || id == MeasureId::MostOutDegreePositions) &&
        column.id == "percentOfTotal") {
        // The position is checked at both ends because it indexes nodeLevel below.
        if (key.input.graphs.empty() || node < 0 || node >= static_cast<int>(value.nodeLevel.size()))
            return std::string();
        return computePercentOfTotal(cache, *key.input.graphs.begin(), key,
                                     value.nodeLevel[static_cast<std::size_t>(node)]);
    }
    if (id == MeasureId::MostCommonPositions && column.id == "mostFrequentEgos") {
        const Network& network = cache.net();
        const Graph* frequencies = trlFindGraph(network, trailInfo.frequencyGraphId);
        if (frequencies == nullptr || node < 0 || node >= frequencies->cols()) return std::string();
        const auto egos = network.getNodeSet(frequencies->id.type.source, false);
        if (egos == network.nodeSets.end()) return std::string();
        using Edge = kvr::rank_edge::Edge<float>;
        // The container is bounded to five edges with the greatest first, so a state visited by
        // many egos lists just its top five, and a state without visits gives empty text.
        kvr::rank::SortedContainerT<Edge, std::greater<Edge> > top(5);
        kvr::rank_edge::populateSortedContainerColumn(*frequencies, node, top);
        std::string text;
        for (const Edge& edge : top) {
            if (!text.empty()) text += ", ";
            text += egos->getNodeName(edge.row) + " (" + kvr::util::toString<float>(edge.value) + ")";
        }
        return text;
    }
    return std::string();
}

// The value arrives with the call, so the two unnamed integers are not needed. Columns other than
// the percentage give empty text.
std::string CReportTrails::getCustomColumnValue(CNetCache& cache, const MeasureKey& key, const CustomColumn& column,
                                                int, int, float value) const
{
    using namespace velk::trails;
    const std::string& id = key.id;
    if ((id == MeasureId::MostUsedTransitions || id == MeasureId::MostInDegreePositions ||
         id == MeasureId::MostOutDegreePositions) &&
        column.id == "percentOfTotal" && !key.input.graphs.empty())
        return computePercentOfTotal(cache, *key.input.graphs.begin(), key, value);
    return std::string();
}
