#pragma once
// The trails report: how egos (moving nodes, such as agents) pass through
// states (positions, such as locations) over a series of networks, one per
// period. While the networks arrive it feeds them to the trail algorithms
// (co-patterns between egos, per-ego transition counts) and records each
// period's activity. At its close it reads the trail meta-network that a
// subclass has written into `trailCache` (ego and state node sets, the
// "-Summary" and "-Trail Summary" node sets, and the graphs named after the
// trail id), computes the requested most likely trails and writes a main
// page linking up to eight analysis pages. Without such a subclass (as in
// velk) the close fails with "The trails report needs a trail network from a
// Java host; velk cannot build one.".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/attribute.h"
#include "kelvra/ranking.h"
#include "kelvra/statistics/descriptive_statistics.h"
#include "velk/netcache/net_cache_vec.h"
#include "velk/reports/framework/ranked_entity.h"
#include "velk/reports/trails/trail_algorithms.h"

namespace velk {
namespace trails {

// One period's activity: its date, its number of ego-to-state links and its
// busiest states. Compared by the activity alone.
struct Activity {
    std::string timePeriod;
    float totalActivity = 0;
    std::string mostActiveStates;

    bool operator<(const Activity& other) const { return totalActivity < other.totalActivity; }
    bool operator>(const Activity& other) const { return totalActivity > other.totalActivity; }
};

// The measure identifiers of the report's ranked tables.
namespace MeasureId {
extern const std::string FrequentTransitioners;   // "frequentTransitioners"
extern const std::string FastTransitioners;       // "fastTransitioners"
extern const std::string ComplexTransitioners;    // "complexTransitioners"
extern const std::string MostUsedTransitions;     // "mostUsedTransitions"
extern const std::string LongestTransitions;      // "longestTransitions"
extern const std::string MostInDegreePositions;   // "inDegreeCentrality"
extern const std::string MostOutDegreePositions;  // "outDegreeCentrality"
extern const std::string HighestInvertedBetweenness;  // "betweennessCentrality"
extern const std::string MostCommonPositions;     // "mostCommonPositions"
extern const std::string TrailCount;              // "trailCount"
}  // namespace MeasureId

// The per-ego attributes of the summary node set.
namespace SummaryAttributeId {
extern const AttributeInfo TRANSITION_COUNT;
extern const AttributeInfo TRANSITION_COUNT_UNIQUE;
extern const AttributeInfo TRANSITION_COUNT_PERCENTAGE;
extern const AttributeInfo TRANSITION_TIME_AVG;
extern const AttributeInfo TRANSITION_TIME_STDDEV;
extern const AttributeInfo TRANSITION_TIME_MAX;
extern const AttributeInfo TRANSITION_TIME_MAX_FROM_NODE;
extern const AttributeInfo TRANSITION_TIME_MAX_TO_NODE;
extern const AttributeInfo TARGET_COUNT;
extern const AttributeInfo TARGET_COUNT_PERCENTAGE;
extern const AttributeInfo TARGET_COUNT_UNIQUE;
extern const AttributeInfo TARGET_COUNT_UNIQUE_PERCENTAGE;
extern const AttributeInfo TARGET_FREQUENCY_AVG;
extern const AttributeInfo TARGET_FREQUENCY_STDDEV;
extern const AttributeInfo TARGET_FREQUENTED_MOST;
}  // namespace SummaryAttributeId

// The per-trail attributes of the trail summary node set.
namespace TrailSummaryAttributeId {
extern const AttributeInfo EGO_ID;
extern const AttributeInfo HAS_CYCLE;
extern const AttributeInfo HAS_SELF_LOOP;
extern const AttributeInfo LENGTH;
}  // namespace TrailSummaryAttributeId

// The node's value of the attribute named by the column's id, as text;
// empty when the node set has no such attribute.
std::string getCustomValue(const CReportRankedEntity::CustomColumn& column, const CNodeSet& nodes, int node);

// The value as a percentage of the graph's "edgeSum" ("edgeCount" when the
// key ignores edge weights); empty when the total cannot be computed, "N/A"
// for a total of 0.
std::string computePercentOfTotal(CNetCache& cache, const kvr::GraphID& graph, const MeasureKey& key, float value);

}  // namespace trails
}  // namespace velk

class CReportTrails : public CReportRankedEntity {
public:
    using OutStream = velk::utils::OutStream;
    using TrailLocationAnalysis = velk::trails::LocationAnalysis<Network>;
    using TrailMarkovAnalysis = velk::trails::MarkovAnalysis<Network>;

    struct TrailParameters {
        std::string trailId;
        kvr::NodeSetID egoNodeSetId{kvr::NodeSetType()};
        std::vector<std::string> egoNodeIds;
        kvr::NodeSetID stateNodeSetId{kvr::NodeSetType()};
        std::vector<std::string> stateNodeIds;
        kvr::GraphID stateGraphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()};
        std::string transitionDurationUnit;
        std::string dateMode;
        int dimension = 0;
        bool translate = false;
        bool compress = false;
        std::int64_t restartInterval = 0;
    };

    struct MostLikelyTrailParameters {
        std::string startingNodeId;
        bool forward = false;
        int steps = 0;
    };

    struct TrailInfo {
        std::string trailId;
        kvr::NodeSetID stateNodeSetId{kvr::NodeSetType()};
        kvr::NodeSetID summaryNodeSetId{kvr::NodeSetType()};
        kvr::NodeSetID trailSummaryNodeSetId{kvr::NodeSetType()};
        kvr::GraphID frequencyGraphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()), kvr::string_lowercase()};
        kvr::GraphID transitionCountGraphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()),
                                            kvr::string_lowercase()};
        kvr::GraphID transitionAvgDurationGraphId{kvr::GraphType(kvr::NodeSetType(), kvr::NodeSetType()),
                                                  kvr::string_lowercase()};
    };

    struct MostLikelyTrail {
        MostLikelyTrailParameters parameters;
        velk::trails::TrailResult result;
    };

    struct TransitionerAnalysisInfo {
        std::string measureId;
        std::string title;
        std::string description;
        AttributeInfo attribute{kvr::string_lowercase(), AttributeType::UNKNOWN, false};
        bool rankHighestFirst = false;
    };

    using Activities = kvr::rank::SortedContainerT<velk::trails::Activity, std::greater<velk::trails::Activity> >;

    CReportTrails(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportTrails() override;

    std::string getReportName() const override { return "trails"; }

    // Collects the trail information, computes the most likely trails,
    // closes the location analysis, hands over the requested networks and
    // writes the HTML pages, then closes the streams.
    using CReportRankedEntity::close;
    void close() override;

    bool isComputeTransitionPatterns() const;
    bool isComputeTransitionMarkovPatterns() const;
    // The unit is "fixed" (any case): every transition takes one unit.
    bool isSequentialTimeUnit() const;

    void collectTrailInfo(const CNetCache& cache);
    void computeMostLikelyTrails(const CNetCache& cache, const kvr::GraphID& transitions);

    using CReportRankedEntity::getCustomColumnValue;
    bool getCustomTableInfo(CNetCache& cache, const MeasureKey& key, const MeasureValue& value,
                            CustomTableInfo& info) override;
    std::string getCustomColumnValue(CNetCache& cache, const MeasureKey& key, const MeasureValue& value,
                                     const CustomColumn& column, int node) const override;
    std::string getCustomColumnValue(CNetCache& cache, const MeasureKey& key, const CustomColumn& column, int row,
                                     int col, float value) const override;

    // --- Pages.
    void printParameters(OutStream& stream);
    void printTrailsAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream);
    void printTransitionSummary(CNetCache& cache, const kvr::GraphID& graph, OutStream& stream);
    void printFrequencySummary(CNetCache& cache, const kvr::GraphID& graph, OutStream& stream);
    void printTransitionAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream);
    void printStateAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream);
    void printTransitionerAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream);
    void printTransitionerMeasure(CNetCache& cache, const TrailInfo& info, const TransitionerAnalysisInfo& record,
                                  OutStream& stream);
    void printTimeAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream);
    void printMostLikelyTrailsAnalysis(CNetCache& cache, const TrailInfo& info, OutStream& stream);
    void printEgoTransitionAnalysis(OutStream& stream);
    void printEgoTransitionMarkovAnalysis(OutStream& stream);

    // Read access for callers and tests.
    const TrailParameters& getTrailParameters() const { return trailParameters; }
    const std::vector<MostLikelyTrailParameters>& getMostLikelyTrailParameters() const
    {
        return mostLikelyTrailParameters;
    }
    const TrailInfo& getTrailInfo() const { return trailInfo; }
    const std::vector<MostLikelyTrail>& getMostLikelyTrails() const { return mostLikelyTrails; }
    const Activities& getActivities() const { return activities; }
    const CRunningStatistics& getActivityStatistics() const { return activityStatistics; }
    const TrailLocationAnalysis& getLocationAnalysis() const { return locationAnalysis; }
    const TrailMarkovAnalysis& getMarkovAnalysis() const { return markovAnalysis; }
    bool isReturnTransitionNetwork() const { return returnTransitionNetwork; }
    bool isReturnEgoTransitionNetwork() const { return returnEgoTransitionNetwork; }

protected:
    using CReportRankedEntity::init;
    void init() override;
    void init(CNetCache& cache) override;
    void parseParameters() override;
    using CReportRankedEntity::printSingleReport;
    void printSingleReport(CNetCache& cache, OutStream& stream) override;
    // Whether this class writes the trail meta-network into `trailCache`
    // before the base close; only a host's trail builder can.
    virtual bool buildsTrailNetwork() const { return false; }

    // A subclass that builds the trail meta-network reads the parameters
    // and writes the network of `trailCache` before the base close.
    TrailParameters trailParameters;
    std::vector<MostLikelyTrailParameters> mostLikelyTrailParameters;
    bool returnTransitionNetwork = false;
    bool returnEgoTransitionNetwork = false;
    TrailInfo trailInfo;
    std::vector<MostLikelyTrail> mostLikelyTrails;
    CMutableNetCache trailCache;
    Activities activities{10};
    CRunningStatistics activityStatistics;
    TrailLocationAnalysis locationAnalysis;
    TrailMarkovAnalysis markovAnalysis;
};
