// The social-media summary data on the hand-made network of
// twitter_test_support.h: every field against the hand count written there.

#include <gtest/gtest.h>

#include "../../shipped_catalogue.h"
#include "twitter_test_support.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/twitter/velkreports_twitter_summary_data.h"

namespace {

using namespace twitter_test;
using velk::reports::twitter::AgentGraphDegreeData;
using velk::reports::twitter::Indicators;
using velk::reports::twitter::SummaryData;
using velk::reports::twitter::SummaryDataVec;
using velk::reports::twitter::TweeterStats;
using velk::reports::twitter::TweeterType;

// count, sum, min, max of a statistics object.
void tsdExpectStats(const CRunningStatistics& statistics, double count, double sum, double min, double max,
                    const std::string& what)
{
    EXPECT_EQ(statistics.count, count) << what;
    EXPECT_DOUBLE_EQ(statistics.sum, sum) << what;
    if (count > 0) {
        EXPECT_DOUBLE_EQ(statistics.min, min) << what;
        EXPECT_DOUBLE_EQ(statistics.max, max) << what;
    }
}

SummaryData tsdCompute(const TwNetwork& network)
{
    CNetCache cache(velk_test::shippedCatalogue(), network);
    SummaryData data;
    velk::reports::twitter::computeSummaryData(cache, data);
    return data;
}

TEST(TwitterSummaryData, EveryFieldOfTheHandMadeNetwork)
{
    const SummaryData d = tsdCompute(twitterNetwork("net"));
    EXPECT_EQ(d.name, "net");
    EXPECT_EQ(d.periodLabel, "");
    EXPECT_EQ(d.firstTweetDate, "2020-01-01");
    EXPECT_EQ(d.lastTweetDate, "2020-01-09");

    // Tweets.
    EXPECT_EQ(d.tweetStats.tweetCount, 8);
    EXPECT_EQ(d.tweetStats.geotaggedCount, 2);
    EXPECT_EQ(d.tweetStats.urlCount, 1);
    EXPECT_EQ(d.retweetCount, 3);
    // Per tweet (8 rows each): retweeted t0 twice, t3 once; mentions 1, 2,
    // 1, 1; one hashtag on t0, t1, t5, t6; words 1 on t0, 2 on t3;
    // locations on t0, t3, t5.
    tsdExpectStats(d.tweetStats.retweetsPerTweet, 8, 3, 0, 2, "retweetsPerTweet");
    tsdExpectStats(d.tweetStats.mentionsPerTweet, 8, 5, 0, 2, "mentionsPerTweet");
    tsdExpectStats(d.tweetStats.hashtagsPerTweet, 8, 4, 0, 1, "hashtagsPerTweet");
    tsdExpectStats(d.tweetStats.wordsPerTweet, 8, 3, 0, 2, "wordsPerTweet");
    tsdExpectStats(d.tweetStats.locationsPerTweet, 8, 3, 0, 1, "locationsPerTweet");
    // Only the second location has a coordinate.
    tsdExpectStats(d.tweetStats.latitude, 1, 10.5, 10.5, 10.5, "latitude");
    tsdExpectStats(d.tweetStats.longitude, 1, -20.25, -20.25, -20.25, "longitude");
    EXPECT_EQ(d.locationCount, 2);

    // Topics: #x (2, once with weight 2) and #y (1 + 1) are used more than
    // once, #z not; rain twice, sun once.
    EXPECT_EQ(d.hashtagCount, 3);
    EXPECT_EQ(d.repeatedHashtagCount, 2);
    EXPECT_EQ(d.wordCount, 2);
    EXPECT_EQ(d.repeatedWordCount, 1);

    // Tweeters a (3 tweets), b (2), c (3); d sent none and adds nothing.
    EXPECT_EQ(d.allStats.count, 3);
    EXPECT_EQ(d.retweeterCount, 3);
    EXPECT_EQ(d.verifiedStats.count, 1);
    EXPECT_EQ(d.newsAgencyStats.count, 1);
    tsdExpectStats(d.allStats.tweets, 3, 8, 2, 3, "tweets");
    tsdExpectStats(d.allStats.retweets, 3, 3, 1, 1, "retweets");
    tsdExpectStats(d.allStats.followers, 3, 1110, 10, 1000, "followers");
    // Mentions made: a -> b twice and c once (3, 2 distinct), c -> a, d.
    tsdExpectStats(d.allStats.mentions, 3, 5, 0, 3, "mentions");
    tsdExpectStats(d.allStats.distinctMentions, 3, 4, 0, 2, "distinctMentions");
    // Agent x hashtag: a #x 2, #y 1; c #y 1, #z 1.
    tsdExpectStats(d.allStats.hashtags, 3, 5, 0, 3, "hashtags");
    tsdExpectStats(d.allStats.distinctHashtags, 3, 4, 0, 2, "distinctHashtags");
    tsdExpectStats(d.allStats.hashtagEdgeWeights, 4, 5, 1, 2, "hashtagEdgeWeights");
    tsdExpectStats(d.allStats.hashtagEdges, 4, 4, 1, 1, "hashtagEdges");
    // Agent x word: a rain; b rain, sun.
    tsdExpectStats(d.allStats.words, 3, 3, 0, 2, "words");
    tsdExpectStats(d.allStats.distinctWords, 3, 3, 0, 2, "distinctWords");
    tsdExpectStats(d.allStats.wordEdgeWeights, 3, 3, 1, 1, "wordEdgeWeights");
    tsdExpectStats(d.allStats.wordEdges, 3, 3, 1, 1, "wordEdges");
    // Sender locations: a and c the located spot, b Harbour.
    tsdExpectStats(d.allStats.locations, 3, 3, 1, 1, "locations");
    tsdExpectStats(d.allStats.distinctLocations, 3, 3, 1, 1, "distinctLocations");
    tsdExpectStats(d.allStats.locationEdgeWeights, 3, 3, 1, 1, "locationEdgeWeights");
    tsdExpectStats(d.allStats.locationEdges, 3, 3, 1, 1, "locationEdges");

    // b alone is verified, c alone a news agency.
    tsdExpectStats(d.verifiedStats.tweets, 1, 2, 2, 2, "verified tweets");
    tsdExpectStats(d.verifiedStats.followers, 1, 100, 100, 100, "verified followers");
    tsdExpectStats(d.verifiedStats.mentions, 1, 0, 0, 0, "verified mentions");
    tsdExpectStats(d.verifiedStats.words, 1, 2, 2, 2, "verified words");
    tsdExpectStats(d.verifiedStats.hashtagEdgeWeights, 0, 0, 0, 0, "verified hashtag edges");
    tsdExpectStats(d.verifiedStats.locationEdgeWeights, 1, 1, 1, 1, "verified location edges");
    tsdExpectStats(d.newsAgencyStats.tweets, 1, 3, 3, 3, "news tweets");
    tsdExpectStats(d.newsAgencyStats.mentions, 1, 2, 2, 2, "news mentions");
    tsdExpectStats(d.newsAgencyStats.hashtagEdgeWeights, 2, 2, 1, 1, "news hashtag edges");
    tsdExpectStats(d.newsAgencyStats.wordEdges, 0, 0, 0, 0, "news word edges");

    // Densities: agent x agent among 4 agents, whose derived graphs have no
    // agent reaching itself and so allow no self-loops (12 cells): retweeted
    // (b,a), (a,b), (a,c); mentioned-by (b,a), (c,a), (a,c), (d,c); tweet x
    // hashtag 4 of 8 x 3, tweet x word 3 of 8 x 2; no quotes.
    EXPECT_FLOAT_EQ(d.retweetedByDensity, 3.0f / 12);
    EXPECT_FLOAT_EQ(d.mentionedByDensity, 4.0f / 12);
    EXPECT_FLOAT_EQ(d.quotedByDensity, 0.0f);
    EXPECT_FLOAT_EQ(d.hashtagDensity, 4.0f / 24);
    EXPECT_FLOAT_EQ(d.wordDensity, 3.0f / 16);
}

TEST(TwitterSummaryData, WithoutTheSenderGraphOnlyNameAndDates)
{
    TwitterNetworkOptions options;
    options.sender = false;
    const SummaryData d = tsdCompute(twitterNetwork("n", options));
    EXPECT_EQ(d.name, "n");
    EXPECT_EQ(d.firstTweetDate, "2020-01-01");
    EXPECT_EQ(d.lastTweetDate, "2020-01-09");
    EXPECT_EQ(d.tweetStats.tweetCount, 0);
    EXPECT_EQ(d.tweetStats.mentionsPerTweet.count, 0);
    EXPECT_EQ(d.hashtagCount, 0);
    EXPECT_EQ(d.locationCount, 0);
    EXPECT_EQ(d.allStats.count, 0);
    EXPECT_EQ(d.verifiedStats.count, 0);
    EXPECT_EQ(d.retweetedByDensity, 0.0f);
}

TEST(TwitterSummaryData, VerifiedAgentWithoutTweetsCountsOnlyAsVerified)
{
    TwitterNetworkOptions options;
    options.dVerified = true;
    const SummaryData d = tsdCompute(twitterNetwork("n", options));
    EXPECT_EQ(d.verifiedStats.count, 2);
    EXPECT_EQ(d.allStats.count, 3);
    tsdExpectStats(d.verifiedStats.tweets, 1, 2, 2, 2, "verified tweets");
    tsdExpectStats(d.verifiedStats.followers, 1, 100, 100, 100, "verified followers");
}

TEST(TwitterSummaryData, WithoutVerifiedAndRetweetFlagsNoFlaggedAgentOrRetweet)
{
    TwitterNetworkOptions options;
    options.flags = false;
    const SummaryData d = tsdCompute(twitterNetwork("n", options));
    EXPECT_EQ(d.retweetCount, 0);
    EXPECT_EQ(d.retweeterCount, 0);
    EXPECT_EQ(d.verifiedStats.count, 0);
    EXPECT_EQ(d.verifiedStats.tweets.count, 0);
    tsdExpectStats(d.allStats.retweets, 3, 0, 0, 0, "retweets");
    // The news-agency flag is still there.
    EXPECT_EQ(d.newsAgencyStats.count, 1);
    tsdExpectStats(d.newsAgencyStats.tweets, 1, 3, 3, 3, "news tweets");

    // The flag vectors still have one flag per node.
    CNetCache cache(velk_test::shippedCatalogue(), twitterNetwork("n", options));
    Indicators indicators;
    indicators.compute(cache);
    EXPECT_EQ(indicators.isRetweet, std::vector<bool>(8, false));
    EXPECT_EQ(indicators.isVerified, std::vector<bool>(4, false));
    EXPECT_EQ(indicators.isNewsAgency, (std::vector<bool>{false, false, true, false}));
}

TEST(TwitterSummaryData, AgentTablesTruncateWeightsAndReadMissingFlagsAsFalse)
{
    // Row 0 (verified): weights 2.7 and 0.4; row 1 (news agency): 1; row 2
    // beyond the flag vectors: 3.
    AgentGraphDegreeData::Graph graph(3, 4);
    graph.setEdge(0, 0, 2.7f);
    graph.setEdge(0, 1, 0.4f);
    graph.setEdge(1, 2, 1.0f);
    graph.setEdge(2, 3, 3.0f);
    Indicators indicators;
    indicators.isVerified = {true, false};
    indicators.isNewsAgency = {false, true};
    AgentGraphDegreeData::Stats stats;
    AgentGraphDegreeData::compute(graph, indicators, stats);
    EXPECT_EQ(stats.weightedDegree, (std::vector<float>{2, 1, 3}));
    EXPECT_EQ(stats.edgeCount, (std::vector<float>{2, 1, 1}));
    tsdExpectStats(stats.allWeights, 4, 6, 0, 3, "allWeights");
    tsdExpectStats(stats.allEdges, 4, 4, 1, 1, "allEdges");
    tsdExpectStats(stats.verifiedWeights, 2, 2, 0, 2, "verifiedWeights");
    tsdExpectStats(stats.verifiedEdges, 2, 2, 1, 1, "verifiedEdges");
    tsdExpectStats(stats.newsAgencyWeights, 1, 1, 1, 1, "newsAgencyWeights");
}

TEST(TwitterSummaryData, TweeterStatsByTypeAndGettersPerEntry)
{
    SummaryDataVec data;
    data.push_back(tsdCompute(twitterNetwork("one")));
    TwitterNetworkOptions options;
    options.topics = false;
    data.push_back(tsdCompute(twitterNetwork("two", options)));

    std::vector<TweeterStats> stats;
    velk::reports::twitter::getTweeterStats(TweeterType::VERIFIED, data, stats);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].count, 1);
    EXPECT_EQ(stats[0].tweets.sum, 2);
    velk::reports::twitter::getTweeterStats(TweeterType::NEWS_AGENCY, data, stats);
    EXPECT_EQ(stats[1].tweets.sum, 3);
    velk::reports::twitter::getTweeterStats(static_cast<TweeterType>(7), data, stats);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].count, 0);
    EXPECT_EQ(stats[0].tweets.count, 0);
    EXPECT_EQ(stats[1].followers.count, 0);

    EXPECT_EQ(data.getTotalTweets(), (std::vector<float>{8, 8}));
    EXPECT_EQ(data.getTotalRetweets(), (std::vector<float>{3, 3}));
    EXPECT_EQ(data.getTotalTweeters(), (std::vector<float>{3, 3}));
    EXPECT_EQ(data.getTotalRetweeters(), (std::vector<float>{3, 3}));
    EXPECT_EQ(data.getTotalMentions(), (std::vector<float>{5, 5}));
    EXPECT_EQ(data.getTotalHashtags(), (std::vector<float>{3, 0}));
    EXPECT_EQ(data.getTotalWords(), (std::vector<float>{2, 0}));
    EXPECT_EQ(data.getAARetweetDensity(), (std::vector<float>{3.0f / 12, 3.0f / 12}));
    EXPECT_EQ(data.getAAMentionsDensity(), (std::vector<float>{4.0f / 12, 4.0f / 12}));
    EXPECT_EQ(data.getHashtagDensity(), (std::vector<float>{4.0f / 24, 0}));
    EXPECT_EQ(data.getWordDensity(), (std::vector<float>{3.0f / 16, 0}));
}

}  // namespace

// The summary's first and last tweet dates: the network properties where the
// network has them, otherwise the earliest and the latest DATE of its tweets
// (text order, empty values passed by). The expected dates are picked by hand
// from the DATE lists, which are not in time order.
TEST(TwitterSummaryData, TweetDatesFromThePropertiesOrTheTweets)
{
    const std::vector<std::string> dates = {"2021-03-04T10:00:00", "", "2021-03-01T09:30:00", "2021-03-09T23:59:59",
                                            "2021-03-02T00:00:00", "", "2021-03-09T08:00:00", "2021-03-05T12:00:00"};
    struct Case {
        std::string what;
        std::string firstProperty, lastProperty;
        std::vector<std::string> tweetDates;
        std::string first, last;
    };
    const std::vector<Case> cases = {
        {"both properties win over the tweets", "2020-01-01", "2020-01-09", dates, "2020-01-01", "2020-01-09"},
        {"no properties: the tweets", "", "", dates, "2021-03-01T09:30:00", "2021-03-09T23:59:59"},
        {"first property only", "2020-01-01", "", dates, "2020-01-01", "2021-03-09T23:59:59"},
        {"last property only", "", "2022-12-31", dates, "2021-03-01T09:30:00", "2022-12-31"},
        {"neither properties nor DATE", "", "", {}, "", ""},
        {"every DATE empty", "", "", std::vector<std::string>(8, ""), "", ""},
    };
    for (const Case& c : cases) {
        TwitterNetworkOptions options;
        options.firstTweetDate = c.firstProperty;
        options.lastTweetDate = c.lastProperty;
        options.tweetDates = c.tweetDates;
        const TwNetwork network = twitterNetwork("n", options);
        const SummaryData d = tsdCompute(network);
        EXPECT_EQ(d.firstTweetDate, c.first) << c.what;
        EXPECT_EQ(d.lastTweetDate, c.last) << c.what;
        CNetCache cache(velk_test::shippedCatalogue(), network);
        std::string first = "kept", last = "kept";
        velk::reports::twitter::tweetDates(cache, first, last);
        EXPECT_EQ(first, c.first.empty() ? "kept" : c.first) << c.what;
        EXPECT_EQ(last, c.last.empty() ? "kept" : c.last) << c.what;
    }
}
