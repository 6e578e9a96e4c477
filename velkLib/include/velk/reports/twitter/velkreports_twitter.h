#pragma once
// CReportTwitter: the social-media report ("twitter"). It analyses
// meta-networks built from a social-media corpus (node sets "Tweet",
// "Agent", "Hashtag", "Word", "Url", "Location") for one network, a pair or
// a series united by thirds. It keeps the corpus, tweet and tweeter
// statistics of every network and period, prints the "Import Data
// Statistics" section with its tables and line charts, the import summary
// and research notes, writes the summary CSV files, finds located tweeters
// and counts them per shapefile region through an overridable lookup, and
// gives its agent, hashtag and word ranked tables extra columns. Its
// "Available Analyses" pages rank key influencers (with a page per listed
// agent), tweeter and tweet attributes, hashtags, words, locations and the
// most-retweeted tweets, for one network, a pair or a series.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvra/model/network.h"
#include "kelvra/model/node_set.h"
#include "kelvra/streams/out_stream.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/union_by_thirds.h"
#include "velk/reports/twitter/velkreports_twitter_summary_data.h"

class CReportTwitter : public CReportUnionByThirds {
public:
    using SummaryData = velk::reports::twitter::SummaryData;
    using SummaryDataVec = velk::reports::twitter::SummaryDataVec;
    using TweeterStats = velk::reports::twitter::TweeterStats;
    using TweeterType = velk::reports::twitter::TweeterType;

    // One kind of key influencer with the measures that rank it.
    struct KeyInfluencerInfo {
        int type = 0;
        std::string title;
        std::string description;
        std::string id;
        MeasureVec measures;
    };

    // The chosen agents of one kind in one network, best first.
    struct AllKeyInfluencerData {
        int type = 0;
        bool valid = false;
        Network::NodeSetsConstIterator nodeSet;
        std::vector<int> rankedNodes;
        std::vector<float> scores;
    };

    // The agent of one rank in one network.
    struct KeyInfluencerData {
        int type = 0;
        Network::NodeSetsConstIterator nodeSet;
        int nodeIndex = -1;
        float score = 0;
        std::string nodeName;
        bool valid = false;
    };

    // The tweet dates of the networks added to a period.
    struct DateRange {
        // Counts the network and widens the range by its first and last
        // tweet dates (tweetDates: its properties "firstTweetDate" and
        // "lastTweetDate", else its tweets' DATE; compared byte-wise).
        void add(const CNetCache& cache);

        int count = 0;
        std::string first;
        std::string last;
    };

    CReportTwitter(const CMeasureScript& measureScript, const CVelkScript& velkScript);
    ~CReportTwitter() override;

    std::string getReportName() const override { return "twitter"; }

    using CReportUnionByThirds::close;
    // The period summary data, then the base close.
    void close() override;

    // --- Region lookup: fills `values` with the region of each listed
    // location, in list order. This class has none and answers false.
    virtual bool readShapefileAttributeValues(const CNodeSet& locations, const std::vector<int>& indices,
                                              const std::string& shapefile, const std::string& attribute,
                                              std::vector<std::string>& values);

    // --- Custom ranked-table columns of agent, hashtag and word values.
    bool getCustomTableInfo(CNetCache& cache, const MeasureKey& key, const MeasureValue& value,
                            CustomTableInfo& info) override;
    using CReportRankedEntity::getCustomColumnValue;
    std::string getCustomColumnValue(CNetCache& cache, const MeasureKey& key, const MeasureValue& value,
                                     const CustomColumn& column, int row) const override;

    // --- Locations and regions.
    // The overall map of the network's sender locations, when drawable.
    void printGeospatialPicture(const CNetCache& cache, velk::utils::OutStream& stream);
    // Both shapefile name and attribute name given.
    bool hasShapefileAttribute() const;
    // The stored region of the location; false without one.
    bool getShapefileAttributeValue(const CNodeSet& locations, int location, std::string& value) const;
    // Asks the lookup for those of the locations that have no stored region;
    // on success `values` holds one region per such location, in order.
    bool readShapefileAttributeValues(const CNodeSet& locations, const std::vector<int>& indices,
                                      std::vector<std::string>& values);
    // Stores the regions of the locations (i-th value for the i-th one).
    void setShapefileAttributeValues(CNetCache& cache, const kvr::NodeSetID& nodeset,
                                     const std::vector<int>& indices, const std::vector<std::string>& values);
    // Sums the values of the locations (one per location) by region.
    bool getShapefileLocationCountMap(CNetCache& cache, const std::vector<float>& values,
                                      std::map<std::string, int>& counts);

    // --- Key influencers.
    // The agents of the kind in the network, by the share of the kind's
    // measures in which they are among the top three; true when ranked.
    bool getAllKeyInfluencerData(CNetCache& cache, const KeyInfluencerInfo& info, AllKeyInfluencerData& data);
    // The agent at the rank (0 the best); true when it has a non-zero share.
    bool getKeyInfluencerData(const AllKeyInfluencerData& data, int rank, KeyInfluencerData& result) const;
    // The section of one kind over the caches (one data per cache) with a
    // page per listed agent.
    void printKeyInfluencerAnalyses(NetCachePointerVecT<CNetCache>& caches, const std::vector<AllKeyInfluencerData>& data,
                                    velk::utils::OutStream& stream);
    void printKeyInfluencerAnalyses(CNetCache& cache, const AllKeyInfluencerData& data, velk::utils::OutStream& stream);
    // The agent's page and its two table cells.
    bool printKeyInfluencerAnalysisTableEntry(CNetCache& cache, const KeyInfluencerData& data,
                                              velk::utils::OutStream& stream);
    void printKeyInfluencerSuperSpreaderAnalysis(CNetCache& cache, const CNodeSet& agents, int agent,
                                                 velk::utils::OutStream& stream);
    void printKeyInfluencerSuperFriendAnalysis(CNetCache& cache, const CNodeSet& agents, int agent,
                                               velk::utils::OutStream& stream);
    void printKeyInfluencerGeneralAnalysis(CNetCache& cache, const CNodeSet& agents, int agent,
                                           velk::utils::OutStream& stream);
    // The five sections of an agent page.
    void printKeyInfluencerAnalysis(CNetCache& cache, const KeyInfluencerInfo& info, const CNodeSet& agents, int agent,
                                    velk::utils::OutStream& stream);
    void printKeyInfluenceAnalysisBasicStatistics(CNetCache& cache, const CNodeSet& agents, int agent,
                                                  velk::utils::OutStream& stream);
    void printKeyInfluencerSpiderGraph(CNetCache& cache, const KeyInfluencerInfo& info, const CNodeSet& agents,
                                       int agent, velk::utils::OutStream& stream);
    void printKeyInfluenceAnalysisWhere(CNetCache& cache, const CNodeSet& agents, int agent,
                                        const std::vector<int>& group, velk::utils::OutStream& stream);
    void printKeyInfluenceAnalysisWhat(CNetCache& cache, const CNodeSet& agents, const kvr::GraphID& graph,
                                       const std::vector<int>& group, velk::utils::OutStream& stream);
    // At most kTweetListRows rows, most recent first; a longer list is
    // followed by a sentence naming its total and the CSV file that holds
    // every row (getTweetListFileName), written once per network and agent.
    void printKeyInfluenceAnalysisTweets(CNetCache& cache, const CNodeSet& agents, int agent,
                                         velk::utils::OutStream& stream);
    static constexpr int kTweetListRows = 1000;
    // F-<network>-<agent><suffix>-tweets.csv, both ids sanitised for a file
    // name: the columns of the page's table, a row per tweet.
    std::string getTweetListFileName(const std::string& network, const std::string& agent,
                                     const std::string& suffix = "") const;

    // --- The files of an agent: its page per kind, its spider chart per
    // kind, its region viewer and its tweet list. Agents whose ids give one
    // name (made safe for a file) are told apart by a suffix, "-2", "-3",
    // ..., after the agent's part of every name of theirs: the agents any
    // kind lists in a network take their names in node order
    // (nameListedAgents), so that a run names them as the one before did.
    void nameListedAgents(CNetCache& cache);
    // "" or the agent's suffix in the network.
    std::string agentFileSuffix(const std::string& network, const std::string& agent);
    // The page stem (no extension), spider chart and region viewer names.
    std::string getAgentPageStem(const std::string& kindId, const std::string& network,
                                 const std::string& agent, const std::string& suffix) const;
    std::string getSpiderChartFileName(const std::string& network, const std::string& kindId,
                                       const std::string& agent, const std::string& suffix) const;
    std::string getRegionViewerFileName(const std::string& network, const std::string& agent,
                                        const std::string& suffix) const;

    // --- Analysis pages (each opens its own page titled `title`).
    void printTweetersAnalysis(const std::string& title, const KeyInfluencerInfo& info, CNetCache& cache,
                               velk::utils::OutStream& stream);
    void printTweetersAnalysis(const std::string& title, const KeyInfluencerInfo& info, CNetCache& first,
                               CNetCache& second, velk::utils::OutStream& stream);
    // Over the period caches.
    void printTweetersAnalysis(const std::string& title, const KeyInfluencerInfo& info, velk::utils::OutStream& stream);
    void printTopicAnalysis(const std::string& title, const std::string& text, const MeasureVec& measures,
                            CNetCache& cache, velk::utils::OutStream& stream);
    void printTopicAnalysis(const std::string& title, const std::string& text, const MeasureVec& measures,
                            CNetCache& first, CNetCache& second, velk::utils::OutStream& stream);
    void printTopicAnalysis(const std::string& title, const std::string& text, const MeasureVec& measures,
                            velk::utils::OutStream& stream);
    void printLocationAnalysis(const std::string& title, const MeasureVec& measures, CNetCache& cache,
                               velk::utils::OutStream& stream);
    void printLocationAnalysis(const std::string& title, const MeasureVec& measures, CNetCache& first,
                               CNetCache& second, velk::utils::OutStream& stream);
    void printLocationAnalysis(const std::string& title, const MeasureVec& measures, velk::utils::OutStream& stream);
    void printTweetersAttributeAnalysis(const std::string& title, const MeasureVec& measures, CNetCache& cache,
                                        velk::utils::OutStream& stream);
    void printTweetAttributeAnalysis(const std::string& title, CNetCache& cache, velk::utils::OutStream& stream);
    // Two networks, one after the other per measure.
    void printComparisonMeasures(const MeasureVec& measures, CNetCache& first, CNetCache& second,
                                 velk::utils::OutStream& stream);
    // Per measure one table per cache.
    void printMeasures(const MeasureVec& measures, NetCachePointerVecT<CNetCache>& caches,
                       velk::utils::OutStream& stream);
    // The page of the most-retweeted tweets.
    void printTweetAnalysis(const std::string& title, CNetCache& cache, velk::utils::OutStream& stream);

    // The web address that tweet links start with.
    void setServiceAddress(const std::string& address) { serviceAddress = address; }
    const std::string& getServiceAddress() const { return serviceAddress; }
    // The service's address of a tweet: the service address, then the
    // sender's and the tweet's names percent-encoded as path segments.
    std::string getTweetAddress(const std::string& sender, const std::string& tweet) const;

    // --- Summary data and its pages.
    void getImportSummaryInfo(const CAttributeCollectionT<CAttribute>& properties);
    // The agents' IS_VERIFIED, IS_NEWS_AGENCY and TWEET_COUNT as measures.
    void createNodesetMeasures(CNetCache& cache);
    void computeSummaryData(CNetCache& cache, SummaryData& data);
    void printImportSummary(velk::utils::OutStream& stream);
    void printResearchNote(velk::utils::OutStream& stream);
    void printSummaryData(const SummaryDataVec& data, velk::utils::OutStream& stream);
    void printCorpusSummary(const SummaryDataVec& data, velk::utils::OutStream& stream);
    void printTweetSummaryData(const SummaryDataVec& data, velk::utils::OutStream& stream);
    void printTweeterSummaryData(const SummaryDataVec& data, const std::vector<TweeterStats>& stats,
                                 velk::utils::OutStream& stream);
    void createSummaryDataLineChart(const std::string& title, const std::string& yAxisTitle,
                                    const std::string& name, velk::reports::CategoryDataset& dataset,
                                    velk::utils::OutStream& stream);
    // The five count charts; HTML only, from three entries on.
    void printSummaryDataLineCharts(const SummaryDataVec& data, velk::utils::OutStream& stream);
    // The network-density chart of the tweeter trend page.
    void printNetworkDensityLineChart(const SummaryDataVec& data, velk::utils::OutStream& stream);
    // The five summary CSV files.
    void printSummaryDataCsv(const SummaryDataVec& data);

    std::vector<KeyInfluencerInfo> keyInfluencers;
    bool createNetworkPictures = true;
    std::string shapefileName;
    std::string shapefileAttributeName;
    std::string importFiles;
    std::string importFileFormat;
    bool hasAggregationPeriod = false;
    std::string aggregationPeriod;
    std::string importFirstTweetDate;
    std::string importLastTweetDate;
    std::vector<DateRange> periodDateRanges;
    SummaryDataVec periodSummaryData;
    SummaryDataVec networkSummaryData;

private:
    std::string serviceAddress = "https://twitter.com/";
    // The tweet-list files written so far.
    std::set<std::string> tweetListFiles;
    // The networks whose listed agents are named.
    std::set<std::string> namedNetworks;

protected:
    void init() override;
    using CReportUnionByThirds::init;
    using CReportUnionByThirds::printSingleReport;
    using CReportUnionByThirds::printComparisonReport;
    using CReportUnionByThirds::printMultiReport;
    void printSingleReport(CNetCache& cache, velk::utils::OutStream& stream) override;
    void printComparisonReport(CNetCache& first, CNetCache& second, velk::utils::OutStream& stream) override;
    void printMultiReport(velk::utils::OutStream& stream) override;
    void computeMeasures(CNetCache& cache) override;
    void parseParameters() override;
    using CReportUnionByThirds::printSingleReportCsv;
    using CReportUnionByThirds::printComparisonReportCsv;
    using CReportUnionByThirds::printMultiReportCsv;
    void printSingleReportCsv(CNetCache& cache, const std::string& name) override;
    void printComparisonReportCsv(CNetCache& first, CNetCache& second, const std::string& name) override;
    void printMultiReportCsv(const std::string& name) override;
};

// Caches the "Agent" node set's attribute `attribute` as a node-level
// measure `measureId` whose input is the given node set (a missing
// attribute still stores a value).
void createAttributeValuesAsMeasure(CNetCache& cache, const CNodeSet& nodeset, const kvr::string_lowercase& attribute,
                                    const std::string& measureId);

// Helpers of the report's source.
namespace local {

extern const char* const attributeMeasureIsVerified;        // "attribute-Is-Verified"
extern const char* const attributeMeasureIsNewsAgency;      // "attribute-Is-NewsAgency"
extern const char* const attributeMeasureTweetsSentCount;   // "attribute-Tweets-Sent-Count"

using TwitterNetwork = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
using TwitterGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;

// Whether the graph can be drawn on a map: it joins the "Location" node set
// (with at least one located location) to a row with a link (Location as
// source) or to a located location (Location as target).
template <class N>
bool isNonEmptyGeospatialGraph(const N& network, const kvr::GraphID& id);
// One flag per location of the source's "Location" node set (set where it
// has a coordinate); the number set. 0 with the flags unchanged without
// that node set. Source: CNetCache or the network.
template <class S>
int computeLocationsWithLatLon(const S& source, std::vector<bool>& flags);

// The summary tables' layout: a title column of width 30, then one column
// of width 25 per entry, classed "multi-even" and "multi-odd" in turn.
void createColumns(const velk::reports::twitter::SummaryDataVec& data, velk::utils::OutStream& stream);
// The title as a cell, then each entry's name as a title cell.
void printColumnHeaders(const std::string& title, const velk::reports::twitter::SummaryDataVec& data,
                        velk::utils::OutStream& stream);
// The rows "Average", "Min", "Max" and "Stddev" (population) + label, one
// cell per statistics ("N/A" for an empty one); the average row bold.
void printStatsVec(const std::string& label, const std::vector<CRunningStatistics>& stats,
                   velk::utils::OutStream& stream);

// The node names of the row's columns joined by ", "; empty when the
// graph's column count differs from the node set's size.
std::string getOutNeighbors(const TwitterGraph& graph, int row, const CNodeSet& nodeset);
// The node names of the indices joined by ", ".
std::string getNodeTitles(const std::vector<int>& indices, const CNodeSet& nodeset);

// The cell of a hashtag or word row ("hashtag" or "word" as item name).
std::string getCustomValues(const CNetCache& cache, const std::string& column, const std::string& item, int row,
                            const kvr::GraphID& agentGraph, const kvr::GraphID& locationGraph);
// The n strongest links of the row as escaped names with their weights,
// joined by "<br>"; false for a row without links.
bool getTopRankedNodeTitles(const TwitterGraph& graph, int row, const CNodeSet& columns, int n, std::string& text);
// The n strongest links of the row to locations as a small HTML table.
bool getTopRankedLocationsTable(const TwitterGraph& graph, int row, const CNodeSet& locations, int n,
                                std::string& text);

namespace description {
extern const std::string TweeterAttributeAnalysisSection;
extern const std::string HashtagSection;
extern const std::string WordSection;
extern const std::string LocationSection;
extern const std::string TweetAttributeAnalysisSection;
// Under the tweeter tables: what their per-hashtag, per-word and
// per-location rows count.
extern const std::string TopicLinkRows;
}  // namespace description

// False when the vector's length differs from the graph's column count;
// otherwise `result` = sum over the row's links of link value times the
// value of the link's column.
template <class G>
bool dotProduct(const G& graph, int row, const std::vector<float>& values, float& result);
// `sums` gets one entry per column and, for every listed row, each link's
// value added to its column; false at the first row out of range.
template <class G>
bool computeRowSum(const std::vector<int>& rows, const G& graph, std::vector<float>& sums);
// Removes the first element equal to `value` ignoring case.
void safe_erase(std::vector<kvr::string_lowercase>& list, const kvr::string_lowercase& value);

extern template bool dotProduct<TwitterGraph>(const TwitterGraph&, int, const std::vector<float>&, float&);
extern template bool computeRowSum<TwitterGraph>(const std::vector<int>&, const TwitterGraph&, std::vector<float>&);
extern template bool isNonEmptyGeospatialGraph<TwitterNetwork>(const TwitterNetwork&, const kvr::GraphID&);
extern template int computeLocationsWithLatLon<CNetCache>(const CNetCache&, std::vector<bool>&);
extern template int computeLocationsWithLatLon<TwitterNetwork>(const TwitterNetwork&, std::vector<bool>&);

}  // namespace local
