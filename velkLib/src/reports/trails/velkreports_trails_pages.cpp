// The trails report's pages: the main page with its parameters and links,
// the trail statistics, transition, state, transitioner and time pages, the
// most likely trails and the two ego pair pages.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kelvra/containers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/progress.h"
#include "kelvra/measures/degree.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/string_utils.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/trails/velkreports_trails.h"

namespace {

using TrlGraph = CReport::Network::Graph;
using velk::reports::paragraph;

// Passing false makes a missing id come back as the end iterator, which becomes nullptr here so
// that callers can test for an absent graph with a plain pointer check. The returned pointer
// refers to an element inside network.graphs; it owns nothing and must not be kept after that
// container changes.
const TrlGraph* trlPageGraph(const CReport::Network& network, const kvr::GraphID& id)
{
    const auto found = network.getGraph(id, false);
    return found == network.graphs.end() ? nullptr : &*found;
}

// Same contract as trlPageGraph, for nodesets: nullptr when the id is absent, otherwise a
// non-owning pointer into network.nodeSets.
const CNodeSet* trlPageNodeSet(const CReport::Network& network, const kvr::NodeSetID& id)
{
    const auto found = network.getNodeSet(id, false);
    return found == network.nodeSets.end() ? nullptr : &*found;
}

// Population standard deviation of running statistics: 0 without values,
// never the root of a negative rounding residue.
double trlStdDev(const CRunningStatistics& statistics)
{
    // The count becomes a signed int before the divisions below, and the zero test has to come
    // first because both of them divide by n.
    const int n = static_cast<int>(statistics.count);
    if (n == 0) return 0;
    const double mean = statistics.sum / n;
    // Mean of the squares minus the square of the mean. For the values 1 and 3 the sum is 4 and
    // the sum of squares 10, so the mean is 2, the variance 10/2 - 4 = 1 and the result 1. With
    // equal values, rounding can push the difference slightly below zero, which max() lifts back
    // to 0 before the root.
    return std::sqrt(std::max(0.0, statistics.sumOfSquares / n - mean * mean));
}

double trlMean(const CRunningStatistics& statistics)
{
    // An empty accumulator gives 0 rather than 0/0, so a table over no trails or no links prints 0
    // instead of NaN.
    return statistics.count == 0 ? 0.0 : statistics.sum / statistics.count;
}

// The maximum, or 0 when nothing was added (an empty accumulator holds a
// sentinel, not a value).
double trlMax(const CRunningStatistics& statistics) { return statistics.count == 0 ? 0.0 : statistics.max; }

// Writes one complete label and value row, including the end of line. The column layout has to be
// set on the stream beforehand, either by a Table or by columns().
void trlRow(velk::utils::OutStream& stream, const std::string& label, double value)
{
    stream << label;
    stream.printDecimal(value);
    stream.endOfLine();
}

// Text counterpart of the overload above, used for ids, names and numbers already turned into
// strings, such as node counts that should not go through printDecimal.
void trlRow(velk::utils::OutStream& stream, const std::string& label, const std::string& value)
{
    stream << label << value;
    stream.endOfLine();
}

}  // namespace

// ---------------------------------------------------------------- main page

void CReportTrails::printSingleReport(CNetCache& cache, OutStream& stream)
{
    // The progress object is touched just when a listener is attached; without one, the report is
    // produced silently.
    if (progressListener != nullptr) getProgress().setIndeterminate("Generating report...", true);
    appendTitle(cache.net().id, stream);
    // Balanced by the decrementIndent before the footer; an early return added in between would
    // leave the stream indented.
    stream.incrementIndent(1);
    printParameters(stream);

    using Print = void (CReportTrails::*)(CNetCache&, const TrailInfo&, OutStream&);
    // One table entry per child page that is printed unconditionally. The print member is a
    // pointer to a member function, so a new page needs the shared signature of cache, trail info
    // and stream in order to be listed here.
    struct Page {
        const char* link;
        const char* suffix;
        Print print;
    };
    const Page pages[] = {
        {"Trails Analysis", "-trail-analysis-", &CReportTrails::printTrailsAnalysis},
        {"Transition Analysis", "-transition-analysis-", &CReportTrails::printTransitionAnalysis},
        {"State Analysis", "-state-analysis-", &CReportTrails::printStateAnalysis},
        {"Transitioner Analysis", "-transitioner-analysis-", &CReportTrails::printTransitionerAnalysis},
        {"Time Analysis", "-time-analysis-", &CReportTrails::printTimeAnalysis},
        {"Most Likely Trail Analysis", "-most-likely-trail-analysis-", &CReportTrails::printMostLikelyTrailsAnalysis},
    };
    const std::string network = cache.net().id;
    // The order of the table is the order of the links on the main page. Page names join the
    // network id, the suffix and the trail id: network "N" with trail id "T" gives
    // "N-trail-analysis-T". Including the trail id keeps the pages of different trails in one
    // network apart.
    for (const Page& page : pages) {
        // The child lives for one iteration, so its destructor runs before the next page is
        // started. The stream from getStream() must therefore not be kept beyond the loop body.
        // The pages read from trailCache, not from the cache argument, which here supplies the
        // network id alone.
        velk::reports::child_page child(*this, page.link, network + page.suffix + trailInfo.trailId, stream);
        (this->*page.print)(trailCache, trailInfo, child.getStream());
    }
    // The two ego pair pages are linked just when their patterns were requested. They stand
    // outside the table because they take a stream only and read their data from the
    // locationAnalysis and markovAnalysis members.
    if (isComputeTransitionPatterns()) {
        velk::reports::child_page child(*this, "Ego x Ego Analysis",
                                        network + "-ego-transition-analysis-" + trailInfo.trailId, stream);
        printEgoTransitionAnalysis(child.getStream());
    }
    if (isComputeTransitionMarkovPatterns()) {
        velk::reports::child_page child(*this, "Ego x Ego Markov Analysis",
                                        network + "-ego-transition-markov-analysis-" + trailInfo.trailId, stream);
        printEgoTransitionMarkovAnalysis(child.getStream());
    }
    stream.decrementIndent(1);
    appendFooter(stream);
}

void CReportTrails::printParameters(OutStream& stream)
{
    velk::reports::start_section section("Parameters", stream);
    // Two columns, label and value, which the trlRow calls below fill one line at a time.
    stream.columns("20 50");
    const TrailParameters& p = trailParameters;
    trlRow(stream, "Ego nodeset", p.egoNodeSetId.toString());
    trlRow(stream, "Number of egos", std::to_string(p.egoNodeIds.size()));
    trlRow(stream, "State nodeset", p.stateNodeSetId.toString());
    trlRow(stream, "Number of states", std::to_string(p.stateNodeIds.size()));
    trlRow(stream, "Ego x State frequency network", p.stateGraphId.toString());
    trlRow(stream, "Trail dimension", std::to_string(p.dimension));
    // A sequential time unit has no duration unit to name, so the row shows None in that case.
    trlRow(stream, "Trail transition time unit", isSequentialTimeUnit() ? std::string("None") : p.transitionDurationUnit);
    // An interval of 0 means that trails are not restarted, and is shown as None rather than as a
    // number.
    trlRow(stream, "Trail restart interval",
           p.restartInterval == 0 ? std::string("None") : std::to_string(p.restartInterval));
    trlRow(stream, "Trials translated to same start time", kvr::util::toString(p.translate));
}

// ---------------------------------------------------------------- trail statistics

void CReportTrails::printTrailsAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream)
{
    using namespace velk::trails;
    const Network& network = cache.net();
    const CNodeSet* trails = trlPageNodeSet(network, info.trailSummaryNodeSetId);
    const CNodeSet* egos = trlPageNodeSet(network, trailParameters.egoNodeSetId);
    // Both nodesets are needed: the trail nodeset supplies the attributes, the ego nodeset the
    // index for the per-ego counts. The test precedes start_page, so when either is missing not
    // even the page heading is written.
    if (trails == nullptr || egos == nullptr) return;

    velk::reports::start_page page("Trail Information", stream);
    paragraph(stream, "This displays trail statistics for the state nodeset: " + trails->id.toString());

    // Every attribute must read; otherwise the page keeps its heading only.
    const auto& attributes = trails->nodeAttributes;
    // Reads one attribute of the trail nodeset as numbers. It reports false when the attribute is
    // absent, when its values cannot be read as numbers, or when their count differs from the
    // number of trails. The size check is what allows the loop below to index the vectors by trail
    // number without further bounds tests.
    const auto numbers = [&](const AttributeInfo& attribute, std::vector<float>& out) {
        const auto found = attributes.find(attribute.name);
        if (found == attributes.end()) return false;
        try {
            out = found->second.getNumberValues();
        } catch (const kvr_exception&) {
            return false;
        }
        return out.size() == trails->nodeIds.size();
    };
    std::vector<float> lengths;
    if (!numbers(TrailSummaryAttributeId::LENGTH, lengths)) return;
    const auto egoIds = attributes.find(TrailSummaryAttributeId::EGO_ID.name);
    if (egoIds == attributes.end() || trails->nodeIds.empty()) return;
    // Filled by trail position, parallel to lengths, selfLoops and cycles. A trail whose ego
    // attribute has no value keeps an empty name, and anyEgo records whether at least one name was
    // found.
    std::vector<std::string> trailEgos(trails->nodeIds.size());
    bool anyEgo = false;
    for (std::size_t t = 0; t < trailEgos.size(); ++t) {
        if (!egoIds->second.hasValue(static_cast<int>(t))) continue;
        trailEgos[t] = egoIds->second.getValueAsString(static_cast<int>(t));
        anyEgo = true;
    }
    // Nothing can be counted per ego if no trail names one, so the page ends after its
    // introduction.
    if (!anyEgo) return;
    std::vector<float> selfLoops;
    std::vector<float> cycles;
    if (!numbers(TrailSummaryAttributeId::HAS_SELF_LOOP, selfLoops)) return;
    if (!numbers(TrailSummaryAttributeId::HAS_CYCLE, cycles)) return;

    // The three accumulators overlap rather than split the trails. A trail of length 5 that has a
    // self-loop but no cycle adds 5 to the first and the third and leaves the second unchanged.
    CRunningStatistics all;
    CRunningStatistics withoutSelfLoops;
    CRunningStatistics withoutCycles;
    // An ordered map, so the histogram rows come out from the shortest length to the longest
    // without a separate sort. Lengths that no trail has get no row.
    std::map<unsigned, unsigned> histogram;
    const std::size_t egoCount = egos->nodeIds.size();
    // Indexed by position in the ego nodeset and started at zero, so an ego without any trail
    // still has an entry when the vectors are handed over as node level values.
    std::vector<float> trailCounts(egoCount, 0.0f);
    std::vector<float> selfLoopFreeCounts(egoCount, 0.0f);
    std::vector<float> cycleFreeCounts(egoCount, 0.0f);
    const kvr::NodeIndexMap egoIndex(*egos);
    for (std::size_t t = 0; t < trailEgos.size(); ++t) {
        // The lookup uses the lowercased name, so an ego attribute written "Bob" is searched as
        // "bob". A name that is not in the index leaves through throwMapMissingValue; since the
        // tallies are complete before the first table is written, no half-filled tables are left
        // behind.
        const auto found = egoIndex.find(kvr::string_lowercase(trailEgos[t]));
        if (found == egoIndex.end()) kvr::detail::throwMapMissingValue();
        const std::size_t ego = static_cast<std::size_t>(found->second);
        const double length = lengths[t];
        all += length;
        // The length was read as a float and is cut to a whole number for use as the key, so 4.0
        // counts under 4. Lengths have to be non-negative, because converting a negative float to
        // unsigned is undefined.
        ++histogram[static_cast<unsigned>(lengths[t])];
        trailCounts[ego] += 1.0f;
        // A flag value of 0 means the trail is free of self-loops; any other number counts as
        // having one. The cycle flag below is read the same way.
        if (selfLoops[t] == 0) {
            withoutSelfLoops += length;
            selfLoopFreeCounts[ego] += 1.0f;
        }
        if (cycles[t] == 0) {
            withoutCycles += length;
            cycleFreeCounts[ego] += 1.0f;
        }
    }

    // Shared layout for the three length tables, which differ in title, description and
    // accumulator. An empty group, for instance when every trail contains a cycle, still gets its
    // table with a count of 0 and zeros from the trlMax, trlMean and trlStdDev helpers.
    const auto statisticsTable = [&](const std::string& title, const std::string& description,
                                     const CRunningStatistics& statistics) {
        velk::reports::start_section section(title, stream);
        paragraph(stream, description);
        velk::reports::Table table(stream, "30 30", velk::reports::MEASURES_RANKED);
        table.printTitles({"Measure", "Value"});
        trlRow(stream, "Count", statistics.count);
        trlRow(stream, "Longest length", trlMax(statistics));
        trlRow(stream, "Mean length", trlMean(statistics));
        trlRow(stream, "Stddev length", trlStdDev(statistics));
        // The column layout belongs to this table and is dropped before the next section writes to
        // the same stream.
        stream.clearColumns();
    };
    statisticsTable("Trail Length Statistics (All Trails)", "This analyzes the lengths of all trails across all Egos.",
                    all);
    statisticsTable("Trail Length Statistics (Trails without Self-loops)",
                    "This analyzes the lengths of all trails without self-loops across all Egos.", withoutSelfLoops);
    statisticsTable("Trail Length Statistics (Trails without Cycles)",
                    "This analyzes the lengths of all trails without cycles across all Egos.", withoutCycles);

    {
        velk::reports::start_section section("Histogram of Trail Lengths", stream);
        paragraph(stream, "This table shows the number of trails per length across all Egos.");
        velk::reports::Table table(stream, "30 30", velk::reports::MEASURES_RANKED);
        table.printTitles({"Trail Length", "Count"});
        for (const auto& entry : histogram) {
            stream << entry.first << entry.second;
            stream.endOfLine();
        }
        stream.clearColumns();
    }

    // The rankings of egos by number of trails are printed just for a positive restart interval;
    // otherwise the page ends with the histogram.
    if (trailParameters.restartInterval <= 0) return;
    // The counts are held as pointers to the local vectors above, so the vectors are copied once,
    // when a table is printed, and have to stay alive until the loop is done.
    const struct {
        const char* title;
        const char* description;
        const std::vector<float>* counts;
    } tables[] = {
        {"Egos with the Most Trails", "This shows the ego nodes that have the most trails.", &trailCounts},
        {"Egos with the Most Trails without Self-loops",
         "This shows the ego nodes that have the most trails without self-loops.", &selfLoopFreeCounts},
        {"Egos with the Most Trails without Cycles", "This shows the ego nodes that have the most trails without cycles.",
         &cycleFreeCounts},
    };
    for (const auto& table : tables) {
        // Constructed with the ego nodeset id, which ties entry i of nodeLevel to ego i. The three
        // tables pass the same TrailCount key; what sets them apart is the value object, not the
        // key.
        MeasureValue value(egos->id);
        value.nodeLevel = *table.counts;
        printRankedMeasure(table.title, table.description, true, true, cache, value,
                           MeasureKey(velk::Measure(MeasureId::TrailCount)), stream);
        // Closes the indentation left by the titled printRankedMeasure call. The same pairing
        // follows the Most Common Positions table, while the untitled call in
        // printTransitionerMeasure has no decrement.
        stream.decrementIndent(1);
    }
}

// ---------------------------------------------------------------- summary tables

void CReportTrails::printTransitionSummary(CNetCache& cache, const kvr::GraphID& id, OutStream& stream)
{
    // Serves both the transition count network and the average duration network, so the figures
    // below are about link values in general: counts for the first caller, times for the second. A
    // missing graph is reported as a line of text, which lets callers print the section without
    // testing first.
    const Graph* graph = trlPageGraph(cache.net(), id);
    if (graph == nullptr) {
        stream << std::string("There are no transitions.");
        stream.endOfLine();
        return;
    }
    velk::reports::Table table(stream, "30 30", velk::reports::MEASURES_RANKED);
    table.printTitles({"Measure", "Value"});
    const CRunningStatistics statistics = kvr::graphmeasures::edgeStats(*graph);
    stream << std::string("Number of states") << graph->rows();
    stream.endOfLine();
    // The density call requires these two variables as arguments; the table itself uses just the
    // returned density.
    double edges = 0;
    double maximum = 0;
    trlRow(stream, "Density", kvr::graphmeasures::density(*graph, edges, maximum));

    // The key combines the measure, this graph's id and the inverted-weights parameter. A cached
    // value is found under an equal key alone, so a change to any of these parts here must be
    // matched where the value is stored, or the row silently disappears.
    const MeasureKey betweenness(
        velk::setGeodesicInvertedParameter(velk::Measure(velk::trails::MeasureId::HighestInvertedBetweenness, graph->id),
                                           true));
    INetCache::StorePosition cached;
    // Betweenness is not computed for this table, just looked up. The position may be dereferenced
    // only after get() has returned true, which the short-circuit order guarantees; without a
    // cached graph level value the row is left out.
    if (cache.get(betweenness, cached) && cached->second.hasGraphLevel()) {
        const MeasureValue& value = cached->second;
        // The raw value is divided by its scale to give the scaled centralization, e.g. 12 with
        // scale 48 prints 0.25. A scale of 0 means no scaling is available, and the raw value is
        // printed instead of dividing by zero.
        trlRow(stream, "Inverse Betweenness Centralization",
               value.graphLevelScale != 0 ? value.graphLevel / value.graphLevelScale : value.graphLevel);
    }

    std::vector<double> diagonal;
    // The diagonal holds the links from a state to itself, so its sum is the weight of the
    // self-transitions, not the number of states that have one.
    graph->diag(diagonal);
    double selfTransitions = 0;
    for (const double value : diagonal) selfTransitions += value;
    // Every stored value counts toward the total, self-transitions included.
    double total = 0;
    // Walks the stored links row by row. With diagonal values 2 and 1 and 9 spread over the other
    // links, selfTransitions is 3 and total is 12, and these are the two numbers getRatio
    // receives. A graph without links leaves both at 0.
    for (int r = 0; r < graph->rows(); ++r)
        for (auto it = graph->edgesBegin(r), end = graph->edgesEnd(r); it != end; ++it) total += it.value();
    trlRow(stream, "Number of self-transitions", selfTransitions);
    trlRow(stream, "Percentage of self-transitions", velk::reports::getRatio(selfTransitions, total));
    trlRow(stream, "Average transition value", trlMean(statistics));
    trlRow(stream, "Stddev transition value", trlStdDev(statistics));
    stream.clearColumns();
}

void CReportTrails::printFrequencySummary(CNetCache& cache, const kvr::GraphID& id, OutStream& stream)
{
    // As in printTransitionSummary, an absent graph becomes a line of text and the caller needs no
    // test of its own.
    const Graph* graph = trlPageGraph(cache.net(), id);
    if (graph == nullptr) {
        stream << std::string("There are no states.");
        stream.endOfLine();
        return;
    }
    velk::reports::Table table(stream, "30 30", velk::reports::MEASURES_RANKED);
    table.printTitles({"Measure", "Value"});
    const CRunningStatistics statistics = kvr::graphmeasures::edgeStats(*graph);
    // Rows are egos and columns are states, which is why the source nodeset labels rows() and the
    // target nodeset labels cols().
    stream << "Ego Node Count (nodeset " + graph->id.type.source.toString() + ")" << graph->rows();
    stream.endOfLine();
    stream << "State Node Count (nodeset " + graph->id.type.target.toString() + ")" << graph->cols();
    stream.endOfLine();
    double edges = 0;
    double maximum = 0;
    trlRow(stream, "Density", kvr::graphmeasures::density(*graph, edges, maximum));
    // Mean and deviation come from edgeStats, which summarizes the links of the graph, and trlMax
    // below turns the sentinel of a graph without links into 0.
    trlRow(stream, "Average frequency", trlMean(statistics));
    trlRow(stream, "Stddev frequency", trlStdDev(statistics));
    trlRow(stream, "Max frequency", trlMax(statistics));
    stream.clearColumns();
}

// ---------------------------------------------------------------- transition and state pages

void CReportTrails::printTransitionAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream)
{
    velk::reports::start_page page("Transition Analysis", stream);
    paragraph(stream,
              "A transition is the movement of an object from one position to another. It is characterized by the "
              "from position, the to position, the time to make the transition. Transition networks are often "
              "based on the movement of many objects.  In this case, each link in the network has both a weight "
              "(either the number of times any object has moved over the link or the number of unique objects "
              "that have moved over the link) and an average time for that movement.");
    {
        // The inner braces end this section before the ranked table starts, so the table follows
        // the statistics instead of being nested in them.
        velk::reports::start_section section("Transition Network Statistics", stream);
        paragraph(stream, "This table shows statistics on the transition count network: " +
                              info.transitionCountGraphId.toString());
        printTransitionSummary(cache, info.transitionCountGraphId, stream);
    }
    const Graph* transitions = trlPageGraph(cache.net(), info.transitionCountGraphId);
    // The summary above has by now written its line about missing transitions, so the page can
    // stop here without a further message.
    if (transitions == nullptr) return;
    // The graph itself is the measure: MeasureValue is built from its links, so ranking the pairs
    // by value ranks the transitions by their weight.
    printRankedDyadicMeasure(
        "Most Used Transitions",
        "Most used transitions are those links in the transition network that have the highest weight. A "
        "transition is described as the from node, the to node, and the time it takes to go from one to the other.",
        true, true, cache, MeasureValue(*transitions),
        MeasureKey(velk::Measure(velk::trails::MeasureId::MostUsedTransitions, transitions->id)), stream);
}

void CReportTrails::printStateAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream)
{
    velk::reports::start_page page("Position (State) Analysis", stream);
    paragraph(stream, "This section analyzes the positions (states) that are frequently used in transitions.");
    {
        // Scoped so that the frequency statistics are closed before the key node tables begin.
        velk::reports::start_section section("Frequency Network Statistics", stream);
        paragraph(stream, "This contains measures for the frequency network: " + info.frequencyGraphId.toString());
        printFrequencySummary(cache, info.frequencyGraphId, stream);
    }

    const std::string transition =
        " A transition is described as the from node, the to node, and the time it takes to go from one to the other.";
    const std::string inverted =
        " The weights are inverted as we want to treat 'bigger' as 'better'.  By inverting the weights, those "
        "positions that ";
    // Says which parameter, if any, is put on the measure before lookup. Suppose a position is
    // entered over three links with weights 5, 1 and 1: before any scaling, its plain in-degree is
    // 7, and with weights ignored it is 3.
    enum TrlParameter { TRL_PLAIN, TRL_IGNORE_WEIGHTS, TRL_INVERTED };
    // Titles and descriptions are std::string because several are joined from the shared fragments
    // above; a const char* would point into a temporary that is gone once the table is built. The
    // durations flag selects the average duration network in place of the transition count
    // network.
    const struct {
        std::string title;
        std::string measure;
        TrlParameter parameter;
        bool durations;
        std::string description;
    } tables[] = {
        {"Most In-Degree Positions (most transitions to that position)", "inDegreeCentrality", TRL_PLAIN, false,
         "Most In-Degree Positions are those positions in the transition network that have the highest weighted "
         "in-degree." + transition},
        {"Most In-Degree Unique Positions (most unique transitions to that position)", "inDegreeCentrality",
         TRL_IGNORE_WEIGHTS, false,
         "Most In-Degree Unique Positions are those positions in the transition network that have the highest "
         "un-weighted in-degree." + transition},
        {"Most Out-Degree Positions (most unique transitions from that position)", "outDegreeCentrality", TRL_PLAIN, false,
         "Most Out-Degree Positions are those positions in the transition network that have the highest weighted "
         "out-degree." + transition},
        {"Most Out-Degree Unique Positions (most unique transitions from that position)", "outDegreeCentrality",
         TRL_IGNORE_WEIGHTS, false,
         "Most Out-Degree Positions are those positions in the transition network that have the highest "
         "un-weighted out-degree." + transition},
        {"Highest Inverted Betweenness", "betweennessCentrality", TRL_INVERTED, false,
         "Highest Inverted Betweenness are those positions in the transition network that have the highest "
         "weighted betweenness using inverted weights." + transition + inverted +
             "have many objects moving to them via many paths and leaving via many paths will stand out."},
        {"Highest Binarized Betweenness", "betweennessCentrality", TRL_IGNORE_WEIGHTS, false,
         "Highest Binarized Betweenness are those positions in the transition network that have the highest "
         "un-weighted betweenness (link weights are ignored)." + transition + inverted +
             "have many objects moving to them via many paths and leaving via many paths will stand out."},
        {"Most Central", "closenessCentrality", TRL_INVERTED, false,
         "Most Central are those positions in the transition network that have the highest weighted Closeness "
         "Centrality using inverted weights." + transition + inverted +
             "are repeatedly used to transition to many other positions will stand out."},
        {"Sites with Long Average time Since Last Site", "inDegreeCentrality", TRL_PLAIN, true,
         "This shows the sites that on average take the longest to transition into from other sites. These are "
         "the sites with the largest time gap when transitioning into them."},
    };
    for (const auto& table : tables) {
        const Graph* graph =
            trlPageGraph(cache.net(), table.durations ? info.transitionAvgDurationGraphId : info.transitionCountGraphId);
        // A missing graph skips this table alone, so the duration table can be absent while the
        // ones on transition counts are printed, and the other way round.
        if (graph == nullptr) continue;
        // The setters return the measure with the parameter added, hence the reassignment.
        // TRL_PLAIN passes both tests and keeps the measure as constructed.
        velk::Measure measure(table.measure, graph->id);
        if (table.parameter == TRL_IGNORE_WEIGHTS) measure = velk::setIgnoreEdgeWeightsParameter(measure, true);
        if (table.parameter == TRL_INVERTED) measure = velk::setGeodesicInvertedParameter(measure, true);
        // No values are passed here, in contrast to the printRankedMeasure calls: the measure is
        // identified by its key and looked for through the cache. The parameters set above are
        // therefore part of what selects the right result.
        printKeyNodes(table.title, table.description, cache, MeasureKey(measure), true, stream);
    }
}

// ---------------------------------------------------------------- transitioners

void CReportTrails::printTransitionerAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream)
{
    using namespace velk::trails;
    velk::reports::start_page page("Transitioners", stream);
    paragraph(stream, "This section analyzes those who transition between states.");
    // Each record pairs a measure id with the summary attribute that holds its values and the
    // direction of the ranking; printTransitionerMeasure does the same work for each of them.
    TransitionerAnalysisInfo frequent;
    frequent.measureId = MeasureId::FrequentTransitioners;
    frequent.title = "Frequent Transitioners";
    frequent.description =
        "Frequent transitioners are those nodes that move between many positions. Nodes are ordered high to low in "
        "terms of the number of transitions in which they engage. A transition occurs if a node is at position A at "
        "time 1 and at position B at time 2.";
    frequent.attribute = SummaryAttributeId::TRANSITION_COUNT;
    frequent.rankHighestFirst = true;
    printTransitionerMeasure(cache, info, frequent, stream);

    // With a sequential time unit each transition counts as taking the same time, so an average
    // transition time would not tell nodes apart and the table is left out.
    if (!isSequentialTimeUnit()) {
        TransitionerAnalysisInfo fast;
        fast.measureId = MeasureId::FastTransitioners;
        fast.title = "Fast Transitioners";
        fast.description =
            "Fast transitioners are those nodes who move quickly between positions. Nodes are ordered high to low in "
            "terms of the number of the average speed of the transitions in which they engage. A transition occurs "
            "if a node is at position A at time 1 and at position B at time 2. The speed of the transition is the "
            "number of time units, e.g., minutes, hours or days, between those two times.";
        fast.attribute = SummaryAttributeId::TRANSITION_TIME_AVG;
        // The attribute is an average time, where a smaller number means a faster node. Lowest
        // first therefore puts the fastest at the top, e.g. an average of 2 ranks ahead of one of
        // 10.
        fast.rankHighestFirst = false;
        printTransitionerMeasure(cache, info, fast, stream);
    }

    TransitionerAnalysisInfo complex;
    complex.measureId = MeasureId::ComplexTransitioners;
    complex.title = "Complex Transitioners";
    complex.description =
        "Complex transitioners are those nodes that frequent many different positions as they move about.  Nodes "
        "are ordered high to low in terms of the number of positions that they frequent. The nodes are ordered by "
        "total positions; however, the number of unique positions is also provided.";
    complex.attribute = SummaryAttributeId::TARGET_COUNT;
    complex.rankHighestFirst = true;
    printTransitionerMeasure(cache, info, complex, stream);
}

void CReportTrails::printTransitionerMeasure(CNetCache& cache, const TrailInfo& info,
                                             const TransitionerAnalysisInfo& record, OutStream& stream)
{
    // The heading and description are written before the data is looked up, so they remain on the
    // page when the summary nodeset or the attribute is absent.
    velk::reports::start_section section(record.title, stream);
    paragraph(stream, record.description);
    const CNodeSet* summary = trlPageNodeSet(cache.net(), info.summaryNodeSetId);
    if (summary == nullptr) return;
    const auto found = summary->nodeAttributes.find(record.attribute.name);
    if (found == summary->nodeAttributes.end()) return;
    // The values are taken straight from the attribute and are in the node order of the summary
    // nodeset, so the value object has to be tied to that nodeset for names and numbers to match.
    MeasureValue value(summary->id);
    value.nodeLevel = found->second.getNumberValues();
    // Title and description are empty because the section opened above has printed them.
    printRankedMeasure("", "", false, record.rankHighestFirst, cache, value,
                       MeasureKey(velk::Measure(record.measureId, summary->id)), stream);
}

// ---------------------------------------------------------------- time page

void CReportTrails::printTimeAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream)
{
    velk::reports::start_page page("Time Analysis", stream);
    paragraph(stream, "This section analyzes trails with respect to time.");
    // Read once and used twice: to choose the explanatory text here, and to suppress the ranking
    // of the longest transitions at the end.
    const bool sequential = isSequentialTimeUnit();
    if (sequential)
        paragraph(stream, "The unit of time is sequential (a.k.a Fixed) which means that each transition takes the "
                          "same amount of time. Statistics on the transition duration are therefore not computed.");
    else
        paragraph(stream, "The unit of time for the table values: " + trailParameters.transitionDurationUnit);
    {
        // Printed for sequential time as well; if the duration network does not exist,
        // printTransitionSummary writes its one-line message in place of the table.
        velk::reports::start_section section("Transition Duration Statistics", stream);
        paragraph(stream, "This table shows statistics on the transition duration network: " +
                              info.transitionAvgDurationGraphId.toString());
        printTransitionSummary(cache, info.transitionAvgDurationGraphId, stream);
    }

    // The activity table is tied to the presence of the frequency network, though its rows come
    // from the activities member and not from the graph.
    if (trlPageGraph(cache.net(), info.frequencyGraphId) != nullptr) {
        velk::reports::start_section section("Activity", stream);
        paragraph(stream, "This table shows the most active time periods, where activity is measured as the total "
                          "number of ego to state links for the period.");
        velk::reports::Table table(stream, "10 20 10 50", velk::reports::MEASURES_RANKED);
        table.printTitles({"Rank", "Time Period", "Total Activity", "Most Active States"});
        // Mean, deviation and multiple are the same for the whole table; just the value changes
        // per row, and it must be set before the colour object for that row is created.
        ranked_entity::MeasureValueStats stats;
        stats.mean = activityStatistics.mean();
        stats.stddev = activityStatistics.stdDev();
        stats.multiple = stddevMultiple;
        unsigned rank = 0;
        unsigned row = 0;
        float groupTotal = 0;
        // Relies on activities being ordered from high to low: ranks follow the order of the list,
        // ties are found by comparing with the preceding group alone, and the loop stops at the
        // first total that is not positive.
        for (const velk::trails::Activity& activity : activities) {
            ++row;
            // Sequential ranking numbers the rows, so totals of 9, 9 and 7 get ranks 1, 2 and 3.
            // Otherwise equal totals share a rank and the next group takes the following number:
            // 1, 1 and 2. The row == 1 test starts the first group even if its total equals the
            // initial groupTotal of 0.
            if (rankTies == kvr::rank::SEQUENTIAL) {
                rank = row;
            } else if (row == 1 || activity.totalActivity != groupTotal) {
                ++rank;
                groupTotal = activity.totalActivity;
            }
            stats.value = activity.totalActivity;
            {
                // The braces limit the colour object to one row, so it is destroyed before the
                // next row is written.
                velk::reports::color_text_by_value<ranked_entity::MeasureValueStats> color(stats, stream, colorValues);
                stream << rank << activity.timePeriod;
                stream.printDecimal(activity.totalActivity);
                stream << activity.mostActiveStates;
                stream.endOfLine();
            }
            // Tested after the row is written, so the first period without activity still appears
            // and the ones behind it do not. With totals 5, 2, 0 and 0, three rows are printed.
            // The negated form also stops on NaN.
            if (!(activity.totalActivity > 0)) break;
        }
        stream.clearColumns();
    }

    const Graph* durations = trlPageGraph(cache.net(), info.transitionAvgDurationGraphId);
    // With sequential time the durations say nothing about which transition is longest, so the
    // ranking is skipped even if the graph exists.
    if (sequential || durations == nullptr) return;
    printRankedDyadicMeasure(
        "Longest Transitions",
        "Longest transitions are those links in the transition network that had the highest average transition "
        "time. A transition is described as the from node, the to node, and the time it takes to go from one to the "
        "other.",
        true, true, cache, MeasureValue(*durations),
        MeasureKey(velk::Measure(velk::trails::MeasureId::LongestTransitions, durations->id)), stream);
}

// ---------------------------------------------------------------- most likely trails

void CReportTrails::printMostLikelyTrailsAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream)
{
    // The state nodeset is needed to turn the node indexes of the trails into names. Its test
    // comes before start_page, so without it the page stays empty.
    const CNodeSet* states = trlPageNodeSet(cache.net(), info.stateNodeSetId);
    if (states == nullptr) return;
    velk::reports::start_page page("Most Likely Trails and Common Positions", stream);

    if (const Graph* frequencies = trlPageGraph(cache.net(), info.frequencyGraphId)) {
        // In-degree gives one value per column, so the values belong to the target nodeset of the
        // frequency network, the states, and not to the egos in the rows.
        MeasureValue value(frequencies->id.type.target);
        float scale = 0;
        // Fills nodeLevel and scale together. On a false result, degree() refills nodeLevel with
        // unscaled sums and the scale is put back to 0, the value that marks the absence of a
        // scale elsewhere in these pages.
        if (!kvr::graphmeasures::degreeCentrality(*frequencies, true, kvr::graphmeasures::DEGREE_IN, value.nodeLevel,
                                                  scale)) {
            // Too small for a scale: the raw column sums alone.
            scale = 0;
            kvr::graphmeasures::degree(*frequencies, true, kvr::graphmeasures::DEGREE_IN, value.nodeLevel);
        }
        value.nodeLevelScale = scale;
        printRankedMeasure("Most Common Positions (most visits to that position)",
                           "Most Common Positions are those positions visited the most by nodes. For higher dimension "
                           "trails, the positions are themselves trails and the table shows the most frequent trails.",
                           true, true, cache, value,
                           MeasureKey(velk::Measure(velk::trails::MeasureId::MostCommonPositions, frequencies->id)),
                           stream);
        stream.decrementIndent(1);
    }

    // Tested before the section is opened, so no empty heading appears if no most likely trails
    // are available.
    if (mostLikelyTrails.empty()) return;
    velk::reports::start_section section("Most Likely Trails", stream);
    paragraph(stream, "This shows the trails most likely to occur from a given starting node, and moving forwards or "
                      "backwards a certain number of step transitions.");
    paragraph(stream, "The most likely transition from a state node is the node most strongly linked to it; ties are "
                      "broken arbitrarily. A cycle occurs when the calculated next state already exists in the "
                      "trail, in which case the process stops.");
    paragraph(stream, "Trails are reported below as follows: starting node, then the frequency percentage to the next "
                      "node (link value to the next node divided by sum of all links from the starting node), the "
                      "next node, then the frequency percentage to the next node, etc.");
    // The rows have no fixed number of cells, since trails can stop early at a cycle and may be
    // asked for with different step counts.
    stream.columns("10");
    for (const MostLikelyTrail& trail : mostLikelyTrails) {
        stream << std::string(trail.parameters.forward ? "Forward, " : "Backward, ") +
                      std::to_string(trail.parameters.steps) + " steps";
        stream << trail.parameters.startingNodeId;
        // percentages[i] belongs to the step that leads to trail[i], so it is written ahead of
        // that node. Starting at A with percentages 60 and 25 and nodes B and C, the row reads A,
        // 60%, B, 25%, C. The percentages vector must be at least as long as the trail.
        for (std::size_t i = 0; i < trail.result.trail.size(); ++i) {
            stream << kvr::util::toString<float>(trail.result.percentages[i]) + "%";
            const int node = trail.result.trail[i];
            // A node index outside the state nodeset gives an empty cell, which keeps the later
            // percentages and names in their columns.
            stream << (node >= 0 && node < static_cast<int>(states->nodeIds.size()) ? states->getNodeName(node)
                                                                                    : std::string());
        }
        stream.endOfLine();
    }
    stream.clearColumns();
}

// ---------------------------------------------------------------- ego pairs

void CReportTrails::printEgoTransitionAnalysis(OutStream& stream)
{
    velk::reports::start_page page("Ego Transition Pattern Analysis", stream);
    paragraph(stream, "A transition is the movement of an object from one position to another. This section finds "
                      "patterns in transition for pairs of Egos, such as entering a state at the same time together, "
                      "or exiting from a state at the same time, or one entering while the other exiting at the "
                      "same time.");
    using Getter = Graph& (TrailLocationAnalysis::*)();
    // The flags are copied from locationAnalysis and decide which patterns are printed. The key
    // text names the measure of each table and is combined with the graph's own id in the loop.
    const struct {
        bool flag;
        Getter graph;
        const char* key;
        const char* title;
        const char* description;
    } tables[] = {
        {locationAnalysis.coEntry, &TrailLocationAnalysis::getCoEntryGraph, "coEntry", "Co-Entry Analysis",
         "Counts the number of times that each node pair enters at the same time."},
        {locationAnalysis.coExit, &TrailLocationAnalysis::getCoExitGraph, "coExit", "Co-Exit Analysis",
         "Counts the number of times that each node pair exits at the same time."},
        {locationAnalysis.coMovement, &TrailLocationAnalysis::getCoMovementGraph, "coMovement",
         "Co-Movement Analysis",
         "Counts the number of times that each node pair moves in opposites: one enters when another exits."},
        {locationAnalysis.coOccurrence, &TrailLocationAnalysis::getCoOccurrenceGraph, "coOccurrence",
         "Co-Occurrence Analysis", "Counts the number of times that each node pair is together at the same time."},
    };
    // Every requested graph exists before the results are copied into the
    // page's cache (the analysis's close makes all four).
    for (const auto& table : tables)
        if (table.flag) (locationAnalysis.*table.graph)();
    // Has to come after the loop above, which calls the getters of the requested graphs. This
    // cache stands in for the trail cache used by the other pages, because the ego pair graphs
    // belong to the results network of the analysis.
    CNetCache patterns(measureScript, locationAnalysis.getResultsNetwork());
    for (const auto& table : tables) {
        if (!table.flag) continue;
        // The values come from the graph held by the analysis and the cache wraps the results
        // network; the graph's id in the key links the two.
        const Graph& graph = (locationAnalysis.*table.graph)();
        printRankedDyadicMeasure(table.title, table.description, true, true, patterns, MeasureValue(graph),
                                 MeasureKey(velk::Measure(table.key, graph.id)), stream);
    }
}

void CReportTrails::printEgoTransitionMarkovAnalysis(OutStream& stream)
{
    velk::reports::start_page page("Ego Transition Markov Pattern Analysis", stream);
    paragraph(stream, "A transition is the movement of an object from one position to another. This section finds "
                      "patterns in transition for pairs of Egos without requiring that the transitions occured at "
                      "the same time.");
    // A non-const reference, because getOrCreateNodeset below may add a nodeset to this network.
    Network& unionNetwork = markovAnalysis.unionNetwork;
    // Before any period held the graph there is no union graph and no ego.
    CNodeSet noEgos(markovAnalysis.graphId.type.source, 0);
    // Points at the empty local nodeset until a union graph is found, so egos can be dereferenced
    // below in either case. The local object has to outlive the two tables that use it.
    const CNodeSet* egos = &noEgos;
    const Graph* unionGraph = nullptr;
    if (trlPageGraph(unionNetwork, markovAnalysis.graphId) != nullptr) {
        // The graph was found just above, so the strict lookup with true is certain to find it.
        // The source nodeset is taken from the graph itself rather than from
        // markovAnalysis.graphId.
        const kvr::NodeSetID source = unionNetwork.getGraph(markovAnalysis.graphId, true)->id.type.source;
        egos = &*velk::utils::getOrCreateNodeset(source, unionNetwork);
        // Looked up after the nodeset call, which can modify the network, so that the pointer used
        // below reflects its final state.
        unionGraph = trlPageGraph(unionNetwork, markovAnalysis.graphId);
    }
    // A negative maxRank becomes 0 first. Converted directly, -1 would turn into the largest
    // unsigned value and ask for a container of that capacity.
    const unsigned capacity = static_cast<unsigned>(std::max(maxRank, 0));

    if (markovAnalysis.coLocation) {
        DyadContainer pairs(capacity);
        // Without a union graph there are no rows to compare; the loops do not run and the table
        // is printed from an empty container.
        const int n = unionGraph != nullptr ? unionGraph->rows() : 0;
        // Visits each unordered pair once, with j below k, and leaves out an ego paired with
        // itself: four egos give six pairs. The work grows with the square of the number of egos,
        // while the container's capacity is set from maxRank.
        for (int j = 0; j < n; ++j)
            for (int k = j + 1; k < n; ++k)
                pairs.add(j, k, static_cast<float>(velk::trails::intersectMinimumCount(*unionGraph, j, *unionGraph, k)));
        // Row numbers of the union graph serve as positions in egos for both sides of a pair, so
        // the nodeset must be in the same order as the graph's rows.
        printRankedDyads("Presence",
                         "Counts the number of times that each node pair is at the same place, but not necessarily at "
                         "the same time.",
                         true, *egos, *egos, pairs, stream);
    }
    if (markovAnalysis.coTransition) {
        DyadContainer pairs(capacity);
        // One transition graph per ego: the position in this vector is used as the ego's index in
        // the table below, so its order has to agree with the ego nodeset.
        const std::vector<Graph>& transitions = markovAnalysis.transitionGraphs;
        const int n = static_cast<int>(transitions.size());
        // The same walk over unordered pairs as for presence, but comparing two whole graphs where
        // the loop above compared two rows of a single one.
        for (int j = 0; j < n; ++j)
            for (int k = j + 1; k < n; ++k)
                pairs.add(j, k,
                          static_cast<float>(velk::trails::intersectMinimumCount(
                              transitions[static_cast<std::size_t>(j)], transitions[static_cast<std::size_t>(k)])));
        printRankedDyads("Transitions",
                         "Counts the number of times that each node pair travels the same single link route (from A "
                         "to B).",
                         true, *egos, *egos, pairs, stream);
    }
}
