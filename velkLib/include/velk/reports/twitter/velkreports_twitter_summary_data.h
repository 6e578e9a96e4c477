#pragma once
// The summary statistics the social-media report keeps per network and per
// union period: how many tweets, retweets, tweeters and topics a network
// holds, how tweets and tweeters spread over retweets, mentions, hashtags,
// words and locations (all tweeters, verified ones and news agencies), and
// five graph densities. Read from a measure cache through the social-media
// schema names and its derived graphs (built on first use).

#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"
#include "kelvra/statistics/descriptive_statistics.h"

class CNetCache;

namespace velk {
namespace reports {
namespace twitter {

// One flag per node of "Tweet" or "Agent" (false where the attribute gives
// no non-zero number); empty when the node set is missing.
struct Indicators {
    void compute(const CNetCache& cache);

    std::vector<bool> isRetweet;
    std::vector<bool> isGeotagged;
    std::vector<bool> hasUrl;
    std::vector<bool> isVerified;
    std::vector<bool> isNewsAgency;
};

// The flag at `index`; false outside the vector (its node set is missing).
bool isFlagSet(const std::vector<bool>& flags, int index);

struct TweetStats {
    int tweetCount = 0;
    int geotaggedCount = 0;
    int urlCount = 0;
    CRunningStatistics retweetsPerTweet;
    CRunningStatistics hashtagsPerTweet;
    CRunningStatistics wordsPerTweet;
    CRunningStatistics mentionsPerTweet;
    CRunningStatistics locationsPerTweet;
    CRunningStatistics latitude;
    CRunningStatistics longitude;
};

struct TweeterStats {
    int count = 0;
    CRunningStatistics tweets;
    CRunningStatistics retweets;
    CRunningStatistics followers;
    CRunningStatistics mentions;
    CRunningStatistics distinctMentions;
    CRunningStatistics hashtags;
    CRunningStatistics distinctHashtags;
    CRunningStatistics hashtagEdgeWeights;
    CRunningStatistics hashtagEdges;
    CRunningStatistics words;
    CRunningStatistics distinctWords;
    CRunningStatistics wordEdgeWeights;
    CRunningStatistics wordEdges;
    CRunningStatistics locations;
    CRunningStatistics distinctLocations;
    CRunningStatistics locationEdgeWeights;
    CRunningStatistics locationEdges;
};

struct SummaryData {
    std::string name;
    std::string periodLabel;
    std::string firstTweetDate;
    std::string lastTweetDate;
    TweetStats tweetStats;
    TweeterStats verifiedStats;
    TweeterStats newsAgencyStats;
    TweeterStats allStats;
    int retweetCount = 0;
    int retweeterCount = 0;
    int hashtagCount = 0;
    int repeatedHashtagCount = 0;
    int wordCount = 0;
    int repeatedWordCount = 0;
    int locationCount = 0;
    float retweetedByDensity = 0;
    float quotedByDensity = 0;
    float mentionedByDensity = 0;
    float hashtagDensity = 0;
    float wordDensity = 0;
};

enum class TweeterType : int { ALL = 0, VERIFIED = 1, NEWS_AGENCY = 2 };

// The entries in order; each getter gives one value per entry.
class SummaryDataVec : public std::vector<SummaryData> {
public:
    using std::vector<SummaryData>::vector;

    // Appends a default entry and answers it, to be filled in place.
    SummaryData& addEntry();

    std::vector<float> getTotalTweets() const;
    std::vector<float> getTotalRetweets() const;
    // Agents that sent at least one tweet.
    std::vector<float> getTotalTweeters() const;
    std::vector<float> getTotalRetweeters() const;
    std::vector<float> getTotalMentions() const;
    std::vector<float> getTotalHashtags() const;
    std::vector<float> getTotalWords() const;
    std::vector<float> getAARetweetDensity() const;
    std::vector<float> getAAMentionsDensity() const;
    std::vector<float> getHashtagDensity() const;
    std::vector<float> getWordDensity() const;
};

// Working tables of the tweeter statistics: per agent its tweets and
// retweets, and per agent graph (mentions, locations, hashtags, words) the
// truncated weighted degree and edge count of every row with the edge
// statistics of all, verified and news-agency rows.
struct AgentGraphDegreeData {
    struct Stats {
        std::vector<float> weightedDegree;
        std::vector<float> edgeCount;
        CRunningStatistics allWeights;
        CRunningStatistics verifiedWeights;
        CRunningStatistics newsAgencyWeights;
        CRunningStatistics allEdges;
        CRunningStatistics verifiedEdges;
        CRunningStatistics newsAgencyEdges;
    };
    using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;

    void compute(CNetCache& cache, const Indicators& indicators);
    void computeTweets(const CNetCache& cache, const Indicators& indicators);
    static void compute(const Graph& graph, const Indicators& indicators, Stats& stats);

    std::vector<int> tweetCounts;
    std::vector<int> retweetCounts;
    Stats mentions;
    Stats locations;
    Stats hashtags;
    Stats words;
};

// Fills `data` from the cache's network (derived graphs are built in the
// cache when missing).
void computeSummaryData(CNetCache& cache, SummaryData& data);

// The network's first and last tweet dates: its properties "firstTweetDate"
// and "lastTweetDate", each where the network has it, otherwise the
// earliest and the latest non-empty DATE of its tweets, compared byte-wise
// (the order of ISO 8601 text). Each stays as it was when neither gives one.
void tweetDates(const CNetCache& cache, std::string& first, std::string& last);

// Per tweet its number of topics; the topic count and the number of topics
// whose total weight over tweets exceeds 1. Nothing for a missing graph.
void computeTweetTopics(const CNetCache& cache, const kvr::GraphID& topicGraph, const Indicators& indicators,
                        CRunningStatistics& perTweet, int& topicCount, int& repeatedCount);
void computeTweetRetweets(const CNetCache& cache, const Indicators& indicators, SummaryData& data);
void computeTweetMentions(const CNetCache& cache, const Indicators& indicators, SummaryData& data);
void computeTweetLocations(const CNetCache& cache, const Indicators& indicators, SummaryData& data);
void computeTweeterStats(CNetCache& cache, const Indicators& indicators, SummaryData& data);
void computeGraphDensities(CNetCache& cache, SummaryData& data);

// The value to `all`, and to `verified` or `newsAgency` when the agent is
// flagged so.
void add(const Indicators& indicators, int agent, int value, CRunningStatistics& all, CRunningStatistics& verified,
         CRunningStatistics& newsAgency);
int sum(const std::vector<bool>& flags);

// One element per entry: the entry's statistics of that type (default ones
// for a type outside the three).
void getTweeterStats(TweeterType type, const SummaryDataVec& data, std::vector<TweeterStats>& out);

}  // namespace twitter
}  // namespace reports
}  // namespace velk
