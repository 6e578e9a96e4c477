/*
 * Gathers the figures of a Twitter summary report from a network cache and offers them as
 * per-network columns of floats. computeSummaryData drives the work: it reads name and dates,
 * loads the node flags into Indicators, then passes the cache, those flags and one SummaryData
 * through the topic, mention, retweet, location, tweeter and density steps. Per-agent numbers go
 * through an intermediate AgentGraphDegreeData, whose tables are filled first and then folded into
 * the statistics for all, verified and news agency tweeters. A missing graph or node set makes the
 * step that needs it leave its results untouched or fall back to a simple default. The
 * SummaryDataVec getters and getTweeterStats read the finished entries, in entry order.
 */
#include "velk/reports/twitter/velkreports_twitter_summary_data.h"

#include <algorithm>
#include <sstream>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/data_schema_twitter.h"
#include "kelvra/measures/degree.h"
#include "kelvra/netops/geospatial.h"
#include "velk/attributes/attributes.h"
#include "velk/compute/measure_computer_twitter.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace reports {
namespace twitter {

namespace {

using SummaryNetwork = INetCache::Network;
using SummaryGraph = AgentGraphDegreeData::Graph;

// The network property as text; false when the network has none.
bool summaryMetaText(const SummaryNetwork& network, const kvr::string_lowercase& name, std::string& out)
{
    CAttributeCollectionT<CAttribute>::const_iterator found;
    // On a miss the output text keeps its old value, and tweetDates relies on this when it fills
    // in just the date that is lacking.
    if (!network.properties.get(name, found)) return false;
    std::ostringstream text;
    text << found->data;
    out = text.str();
    return true;
}

// Every row's edge count into the statistics.
void addSummaryRowEdgeCounts(const SummaryGraph& graph, CRunningStatistics& statistics)
{
    // A row without edges still adds a sample of 0, so averages run over all rows. Rows with 2, 0
    // and 1 edges give three samples with sum 3.
    for (int row = 0; row < graph.rows(); ++row) statistics += graph.edgeCount(row);
}

// Returns a borrowed pointer into the network's own graph container, or null when the id isn't
// found. Callers test for null and must not delete it.
const SummaryGraph* findSummaryGraph(const CNetCache& cache, const kvr::GraphID& id)
{
    const auto found = cache.net().getGraph(id, false);
    return found == cache.net().graphs.end() ? nullptr : &*found;
}

}  // namespace

// An index outside the vector reads as false. An empty vector therefore flags nobody, and callers
// can pass a node index without checking it against the vector's size first.
bool isFlagSet(const std::vector<bool>& flags, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < flags.size() && flags[static_cast<std::size_t>(index)];
}

// Loads the flags that the later steps look up by node index. The first three vectors are indexed
// by tweet and the last two by agent, so an index from one node set must not be used with a vector
// of the other.
void Indicators::compute(const CNetCache& cache)
{
    using velk::attributes::getNodeValues;
    getNodeValues(cache, NodesetId::TWEET, AttributeId::IS_RETWEET, isRetweet);
    getNodeValues(cache, NodesetId::TWEET, AttributeId::IS_GEOTAGGED, isGeotagged);
    getNodeValues(cache, NodesetId::TWEET, AttributeId::HAS_URL, hasUrl);
    getNodeValues(cache, NodesetId::AGENT, AttributeId::IS_VERIFIED, isVerified);
    getNodeValues(cache, NodesetId::AGENT, AttributeId::IS_NEWS_AGENCY, isNewsAgency);
}

// Appends a default-constructed entry and returns a reference for the caller to fill. Finish with
// that reference before adding another entry, as growth of the container may move the entries.
SummaryData& SummaryDataVec::addEntry()
{
    emplace_back();
    return back();
}

namespace {

// Builds one value per entry, in entry order, so columns from different getters line up by index.
// Counts pass through float, which holds whole numbers exactly up to 16777216; larger ones may be
// rounded.
template <class F>
std::vector<float> summaryColumn(const SummaryDataVec& data, F value)
{
    std::vector<float> out;
    out.reserve(data.size());
    for (const SummaryData& entry : data) out.push_back(static_cast<float>(value(entry)));
    return out;
}

}  // namespace

std::vector<float> SummaryDataVec::getTotalTweets() const
{
    return summaryColumn(*this, [](const SummaryData& d) { return d.tweetStats.tweetCount; });
}

// Counts tweets flagged as retweets, not how often the network's tweets were retweeted; the latter
// is in retweetsPerTweet.
std::vector<float> SummaryDataVec::getTotalRetweets() const
{
    return summaryColumn(*this, [](const SummaryData& d) { return d.retweetCount; });
}

// computeTweeterStats adds one sample to the tweets statistic per agent with at least one tweet,
// so the sample count is the number of tweeters.
std::vector<float> SummaryDataVec::getTotalTweeters() const
{
    return summaryColumn(*this, [](const SummaryData& d) { return static_cast<int>(d.allStats.tweets.count); });
}

std::vector<float> SummaryDataVec::getTotalRetweeters() const
{
    return summaryColumn(*this, [](const SummaryData& d) { return d.retweeterCount; });
}

// The per-tweet statistic holds the edge count of each tweet row, so its sum is the number of
// tweet-to-mention edges, whatever their weights.
std::vector<float> SummaryDataVec::getTotalMentions() const
{
    return summaryColumn(*this,
                         [](const SummaryData& d) { return static_cast<int>(d.tweetStats.mentionsPerTweet.sum); });
}

// This is the number of different hashtags, not of their uses; getTotalWords works the same way
// for words.
std::vector<float> SummaryDataVec::getTotalHashtags() const
{
    return summaryColumn(*this, [](const SummaryData& d) { return d.hashtagCount; });
}

std::vector<float> SummaryDataVec::getTotalWords() const
{
    return summaryColumn(*this, [](const SummaryData& d) { return d.wordCount; });
}

std::vector<float> SummaryDataVec::getAARetweetDensity() const
{
    return summaryColumn(*this, [](const SummaryData& d) { return d.retweetedByDensity; });
}

std::vector<float> SummaryDataVec::getAAMentionsDensity() const
{
    return summaryColumn(*this, [](const SummaryData& d) { return d.mentionedByDensity; });
}

std::vector<float> SummaryDataVec::getHashtagDensity() const
{
    return summaryColumn(*this, [](const SummaryData& d) { return d.hashtagDensity; });
}

std::vector<float> SummaryDataVec::getWordDensity() const
{
    return summaryColumn(*this, [](const SummaryData& d) { return d.wordDensity; });
}

// Prefers the dates stored as network properties and scans the tweets' date attribute just for
// what is missing. If neither source has a date, the caller's string stays unchanged.
void tweetDates(const CNetCache& cache, std::string& first, std::string& last)
{
    const SummaryNetwork& network = cache.net();
    const bool hasFirst = summaryMetaText(network, MetaDataAttributeId::FIRST_TWEET_DATE, first);
    const bool hasLast = summaryMetaText(network, MetaDataAttributeId::LAST_TWEET_DATE, last);
    if (hasFirst && hasLast) return;
    const auto tweets = network.getNodeSet(NodesetId::TWEET, false);
    if (tweets == network.nodeSets.end()) return;
    const auto column = tweets->nodeAttributes.find(AttributeId::DATE);
    if (column == tweets->nodeAttributes.end()) return;
    const CNodeAttributeValues& dates = column->second;
    // Single-valued string columns are read straight from the stored texts; other layouts go
    // through a conversion to text for each node.
    const bool plain = dates.type == CData::STRING && dates.multiplicity == CNodeAttributeValues::SINGLE;
    std::string earliest;
    std::string latest;
    std::string value;
    for (int node = 0; node < dates.nodeCount; ++node) {
        if (!plain) value = dates.getValueAsString(node);
        const std::string& date = plain ? dates.texts[static_cast<std::size_t>(node)] : value;
        if (date.empty()) continue;
        // Dates are compared as text, which matches time order only when the format sorts that
        // way, as with 2020-01-09 before 2020-01-10. Empty dates are skipped above, otherwise one
        // would win as the earliest.
        if (earliest.empty() || date < earliest) earliest = date;
        if (latest.empty() || latest < date) latest = date;
    }
    // The two ends are filled independently. With a stored first date and tweets dated 2020-03-02
    // and 2020-03-05, the stored first date stays and the last becomes 2020-03-05.
    if (!hasFirst && !earliest.empty()) first = earliest;
    if (!hasLast && !latest.empty()) last = latest;
}

void computeSummaryData(CNetCache& cache, SummaryData& data)
{
    const SummaryNetwork& network = cache.net();
    data.name = network.id;
    tweetDates(cache, data.firstTweetDate, data.lastTweetDate);
    const SummaryGraph* sender = findSummaryGraph(cache, GraphId::SENDER_TWEET);
    // Without the sender graph only the name and dates are filled; the remaining fields keep the
    // values the entry came with.
    if (sender == nullptr) return;

    Indicators indicators;
    // Must run before the sums below and before the steps that take the indicators, since they
    // would otherwise see empty flag vectors.
    indicators.compute(cache);
    // Senders are the rows and tweets the columns of this graph, so the column count is the number
    // of tweets.
    data.tweetStats.tweetCount = sender->cols();
    data.tweetStats.geotaggedCount = sum(indicators.isGeotagged);
    data.tweetStats.urlCount = sum(indicators.hasUrl);
    data.retweetCount = sum(indicators.isRetweet);

    computeTweetTopics(cache, GraphId::TWEET_HASHTAG, indicators, data.tweetStats.hashtagsPerTweet, data.hashtagCount,
                       data.repeatedHashtagCount);
    computeTweetTopics(cache, GraphId::TWEET_WORD, indicators, data.tweetStats.wordsPerTweet, data.wordCount,
                       data.repeatedWordCount);
    computeTweetMentions(cache, indicators, data);
    computeTweetRetweets(cache, indicators, data);
    computeTweetLocations(cache, indicators, data);
    computeTweeterStats(cache, indicators, data);
    computeGraphDensities(cache, data);
}

// Handles hashtags and words alike, for a graph with tweets as rows and topics as columns. When
// the graph is missing, the outputs are left as passed in.
void computeTweetTopics(const CNetCache& cache, const kvr::GraphID& topicGraph, const Indicators&,
                        CRunningStatistics& perTweet, int& topicCount, int& repeatedCount)
{
    const SummaryGraph* graph = findSummaryGraph(cache, topicGraph);
    if (graph == nullptr) return;
    addSummaryRowEdgeCounts(*graph, perTweet);
    const auto topics = cache.net().getNodeSet(graph->id.type.target, false);
    // The size of the topic node set is preferred, and the graph's column count stands in when
    // that node set is not found.
    topicCount = topics != cache.net().nodeSets.end() ? static_cast<int>(topics->nodeIds.size()) : graph->cols();
    std::vector<double> columnSums;
    kvr::graphmeasures::degree(*graph, true, kvr::graphmeasures::DEGREE_COLUMN, columnSums);
    repeatedCount = 0;
    for (const double value : columnSums)
        if (value > 1.0) ++repeatedCount;
}

void computeTweetRetweets(const CNetCache& cache, const Indicators&, SummaryData& data)
{
    if (const SummaryGraph* graph = findSummaryGraph(cache, GraphId::TWEET_RETWEETED_BY))
        addSummaryRowEdgeCounts(*graph, data.tweetStats.retweetsPerTweet);
}

void computeTweetMentions(const CNetCache& cache, const Indicators&, SummaryData& data)
{
    if (const SummaryGraph* graph = findSummaryGraph(cache, GraphId::TWEET_MENTIONS))
        addSummaryRowEdgeCounts(*graph, data.tweetStats.mentionsPerTweet);
}

// Coordinates are added once per location node, regardless of how many tweets point to it. Nodes
// without a valid coordinate add nothing to latitude and longitude but still count in
// locationCount.
void computeTweetLocations(const CNetCache& cache, const Indicators&, SummaryData& data)
{
    const SummaryGraph* graph = findSummaryGraph(cache, GraphId::TWEET_LOCATION);
    if (graph == nullptr) return;
    const auto locations = cache.net().getNodeSet(graph->id.type.target, false);
    if (locations != cache.net().nodeSets.end()) {
        const int n = static_cast<int>(locations->nodeIds.size());
        for (int node = 0; node < n; ++node) {
            kvr::geospatial::Coordinate coordinate;
            if (kvr::geospatial::computeCoordinate(*locations, node, coordinate) && coordinate.valid) {
                data.tweetStats.latitude += coordinate.latitude;
                data.tweetStats.longitude += coordinate.longitude;
            }
        }
        data.locationCount = n;
    }
    addSummaryRowEdgeCounts(*graph, data.tweetStats.locationsPerTweet);
}

void AgentGraphDegreeData::computeTweets(const CNetCache& cache, const Indicators& indicators)
{
    const SummaryGraph* sender = findSummaryGraph(cache, GraphId::SENDER_TWEET);
    if (sender == nullptr) return;
    const auto agents = cache.net().getNodeSet(sender->id.type.source, false);
    const std::size_t n =
        agents != cache.net().nodeSets.end() ? agents->nodeIds.size() : static_cast<std::size_t>(sender->rows());
    tweetCounts.assign(n, 0);
    retweetCounts.assign(n, 0);
    // The vectors are sized by the agent node set, which may differ from the graph's row count;
    // the smaller of the two keeps every index inside both.
    const int rows = std::min(sender->rows(), static_cast<int>(n));
    for (int agent = 0; agent < rows; ++agent) {
        for (auto it = sender->edgesBegin(agent); it != sender->edgesEnd(agent); ++it) {
            // Counts edges and ignores their weights. An agent linked to tweets 4, 7 and 9, with
            // only 7 flagged as a retweet, gets a tweet count of 3 and a retweet count of 1.
            ++tweetCounts[static_cast<std::size_t>(agent)];
            if (isFlagSet(indicators.isRetweet, it.alter())) ++retweetCounts[static_cast<std::size_t>(agent)];
        }
    }
}

// Rows must be agents, because the row number is used to look up the agent flags. The per-row
// vectors are reset here but the six totals are added to, so pass a fresh Stats for each graph.
void AgentGraphDegreeData::compute(const Graph& graph, const Indicators& indicators, Stats& stats)
{
    const std::size_t rows = static_cast<std::size_t>(graph.rows());
    stats.weightedDegree.assign(rows, 0.0f);
    stats.edgeCount.assign(rows, 0.0f);
    for (int row = 0; row < graph.rows(); ++row) {
        const bool newsAgency = isFlagSet(indicators.isNewsAgency, row);
        const bool verified = isFlagSet(indicators.isVerified, row);
        for (auto it = graph.edgesBegin(row); it != graph.edgesEnd(row); ++it) {
            // The fraction of a weight is dropped. Edges of weight 3 and 1 give the row a weighted
            // degree of 4 and an edge count of 2; for a verified agent both numbers also go into
            // the verified totals.
            const int value = static_cast<int>(it.value());
            stats.weightedDegree[static_cast<std::size_t>(row)] += static_cast<float>(value);
            stats.edgeCount[static_cast<std::size_t>(row)] += 1.0f;
            stats.allWeights += value;
            stats.allEdges += 1;
            if (newsAgency) {
                stats.newsAgencyWeights += value;
                stats.newsAgencyEdges += 1;
            }
            if (verified) {
                stats.verifiedWeights += value;
                stats.verifiedEdges += 1;
            }
        }
    }
}

void AgentGraphDegreeData::compute(CNetCache& cache, const Indicators& indicators)
{
    // Without agents every table stays empty, so the loop in computeTweeterStats has nothing to
    // visit.
    if (cache.getNodeSet(NodesetId::AGENT) == cache.endNodeSets()) return;
    computeTweets(cache, indicators);

    // Through the interface, so that the cache form of the derived-graph
    // lookup is the one chosen.
    INetCache& derived = cache;
    auto mentionedBy = getOrCreateDerivedGraph(derived, DerivedGraphId::AA_MENTIONED_BY);
    if (mentionedBy != cache.endGraphs()) {
        // Row i of the transpose counts the mentions agent i makes.
        Graph made;
        // If the transpose fails, the mentions table stays empty and addSummaryDegreeRow later
        // skips it.
        if (kvr::graphalgs::transpose(*mentionedBy, made)) compute(made, indicators, mentions);
    }
    // These graphs already have agents as rows, so they are used without a transpose.
    const std::pair<const kvr::GraphID*, Stats*> tables[] = {
        {&DerivedGraphId::AL_SENDER_LOCATION, &locations},
        {&DerivedGraphId::AK_AGENT_HASHTAG, &hashtags},
        {&DerivedGraphId::AK_AGENT_WORD, &words},
    };
    for (const auto& table : tables) {
        const auto graph = getOrCreateDerivedGraph(derived, *table.first);
        if (graph != cache.endGraphs()) compute(*graph, indicators, *table.second);
    }
}

namespace {

// Row i of the table's two vectors into the statistics when i lies inside.
void addSummaryDegreeRow(const Indicators& indicators, int agent, const AgentGraphDegreeData::Stats& table,
                         CRunningStatistics TweeterStats::*weighted, CRunningStatistics TweeterStats::*distinct,
                         SummaryData& data)
{
    // A table whose graph was missing has no rows, so it adds no sample at all. An agent whose row
    // exists but has no edges does add a 0, which lowers the average.
    if (agent < 0 || static_cast<std::size_t>(agent) >= table.weightedDegree.size()) return;
    const std::size_t i = static_cast<std::size_t>(agent);
    // The member pointers choose which statistic is fed, and the same choice applies to the all,
    // verified and news agency groups.
    add(indicators, agent, static_cast<int>(table.weightedDegree[i]), data.allStats.*weighted,
        data.verifiedStats.*weighted, data.newsAgencyStats.*weighted);
    add(indicators, agent, static_cast<int>(table.edgeCount[i]), data.allStats.*distinct,
        data.verifiedStats.*distinct, data.newsAgencyStats.*distinct);
}

void copySummaryEdgeStats(const AgentGraphDegreeData::Stats& table, CRunningStatistics TweeterStats::*weights,
                          CRunningStatistics TweeterStats::*edges, SummaryData& data)
{
    data.allStats.*weights = table.allWeights;
    data.verifiedStats.*weights = table.verifiedWeights;
    data.newsAgencyStats.*weights = table.newsAgencyWeights;
    data.allStats.*edges = table.allEdges;
    data.verifiedStats.*edges = table.verifiedEdges;
    data.newsAgencyStats.*edges = table.newsAgencyEdges;
}

}  // namespace

// Turns the per-agent tables into statistics. The tables must be complete before the loop, as it
// reads several of them for the same agent.
void computeTweeterStats(CNetCache& cache, const Indicators& indicators, SummaryData& data)
{
    if (findSummaryGraph(cache, GraphId::SENDER_TWEET) == nullptr) return;
    AgentGraphDegreeData tables;
    tables.compute(cache, indicators);

    const auto agents = cache.net().getNodeSet(NodesetId::AGENT, false);
    for (std::size_t i = 0; i < tables.tweetCounts.size(); ++i) {
        // Agents who sent no tweet are left out of every per-tweeter statistic below. With tweet
        // counts of 3, 0 and 5, two samples are added, and the mean is 4.
        if (tables.tweetCounts[i] <= 0) continue;
        const int agent = static_cast<int>(i);
        add(indicators, agent, tables.tweetCounts[i], data.allStats.tweets, data.verifiedStats.tweets,
            data.newsAgencyStats.tweets);
        add(indicators, agent, tables.retweetCounts[i], data.allStats.retweets, data.verifiedStats.retweets,
            data.newsAgencyStats.retweets);
        addSummaryDegreeRow(indicators, agent, tables.mentions, &TweeterStats::mentions,
                            &TweeterStats::distinctMentions, data);
        addSummaryDegreeRow(indicators, agent, tables.hashtags, &TweeterStats::hashtags,
                            &TweeterStats::distinctHashtags, data);
        addSummaryDegreeRow(indicators, agent, tables.words, &TweeterStats::words, &TweeterStats::distinctWords,
                            data);
        addSummaryDegreeRow(indicators, agent, tables.locations, &TweeterStats::locations,
                            &TweeterStats::distinctLocations, data);
        // A missing agent set or follower attribute gives 0, which is still added as a sample, so
        // this statistic keeps the same number of samples as the tweets one.
        const double followers =
            agents != cache.net().nodeSets.end()
                ? velk::attributes::getDoubleValue(*agents, agent, AttributeId::NUMBER_FOLLOWERS, 0.0)
                : 0.0;
        add(indicators, agent, static_cast<int>(followers), data.allStats.followers, data.verifiedStats.followers,
            data.newsAgencyStats.followers);
        if (tables.retweetCounts[i] > 0) ++data.retweeterCount;
        ++data.allStats.count;
    }
    // These totals cover whole tables, including edges of agents skipped by the loop above for
    // having no tweets.
    copySummaryEdgeStats(tables.hashtags, &TweeterStats::hashtagEdgeWeights, &TweeterStats::hashtagEdges, data);
    copySummaryEdgeStats(tables.words, &TweeterStats::wordEdgeWeights, &TweeterStats::wordEdges, data);
    copySummaryEdgeStats(tables.locations, &TweeterStats::locationEdgeWeights, &TweeterStats::locationEdges, data);
    // These two counts come from the flags alone, so a flagged agent is included even without
    // tweets, whereas the count for all tweeters grows only in the loop above.
    data.verifiedStats.count = sum(indicators.isVerified);
    data.newsAgencyStats.count = sum(indicators.isNewsAgency);
}

void computeGraphDensities(CNetCache& cache, SummaryData& data)
{
    INetCache& derived = cache;
    // A missing graph yields a density of 0. Both return statements must give a float, since the
    // lambda's return type is deduced from them; the edge and maximum outputs are required by the
    // call but not used.
    const auto densityOf = [&cache](const INetCache::GraphsConstIterator& graph) {
        if (graph == cache.endGraphs()) return 0.0f;
        double edges = 0;
        double maximum = 0;
        return static_cast<float>(kvr::graphmeasures::density(*graph, edges, maximum));
    };
    data.retweetedByDensity = densityOf(getOrCreateDerivedGraph(derived, DerivedGraphId::AA_RETWEETED_BY));
    data.quotedByDensity = densityOf(getOrCreateDerivedGraph(derived, DerivedGraphId::AA_QUOTED_BY));
    data.mentionedByDensity = densityOf(getOrCreateDerivedGraph(derived, DerivedGraphId::AA_MENTIONED_BY));
    data.hashtagDensity = densityOf(cache.getGraph(GraphId::TWEET_HASHTAG));
    data.wordDensity = densityOf(cache.getGraph(GraphId::TWEET_WORD));
}

// Every value goes to the overall group, and the other two are independent of each other: a value
// of 12 for an agent who is both verified and a news agency is added to all three.
void add(const Indicators& indicators, int agent, int value, CRunningStatistics& all, CRunningStatistics& verified,
         CRunningStatistics& newsAgency)
{
    const double number = value;
    all += number;
    if (isFlagSet(indicators.isVerified, agent)) verified += number;
    if (isFlagSet(indicators.isNewsAgency, agent)) newsAgency += number;
}

int sum(const std::vector<bool>& flags)
{
    int count = 0;
    for (const bool flag : flags)
        if (flag) ++count;
    return count;
}

// Replaces any former content of the output with one element per entry, matching by index. A type
// outside the three cases leaves default-constructed statistics.
void getTweeterStats(TweeterType type, const SummaryDataVec& data, std::vector<TweeterStats>& out)
{
    out.assign(data.size(), TweeterStats());
    for (std::size_t i = 0; i < data.size(); ++i) {
        switch (type) {
        case TweeterType::ALL:
            out[i] = data[i].allStats;
            break;
        case TweeterType::VERIFIED:
            out[i] = data[i].verifiedStats;
            break;
        case TweeterType::NEWS_AGENCY:
            out[i] = data[i].newsAgencyStats;
            break;
        default:
            break;
        }
    }
}

}  // namespace twitter
}  // namespace reports
}  // namespace velk
