// The social-media summary data (computeSummaryData) of a generated network
// of 10^6 tweets sent by 10^5 agents, with 5·10^4 hashtags and 5·10^4
// words (about 1.5 hashtags and 3 words per tweet), a mention per tweet and
// every tenth tweet a retweet. Each iteration starts from a fresh cache, so
// the derived agent graphs are built every time. Reports the peak resident
// size.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "bench_support.h"
#include "kelvra/data_schema_twitter.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/twitter/velkreports_twitter_summary_data.h"

namespace {

// Times computeSummaryData on one seeded network, seen through a new CNetCache in each iteration.
// The measure catalogue and the network are function-local statics: the network is built before
// the loop, the catalogue when the first cache is made, while the timer is paused. Neither is
// therefore part of the measured time, though both count towards the reported peak memory.
constexpr int kTweets = 1000000;
constexpr int kAgents = 100000;
constexpr int kTopics = 50000;

namespace tw = velk::reports::twitter;

const CMeasureScript& benchCatalogue()
{
    static const CMeasureScript catalogue = [] {
        CMeasureScript script;
        TiXmlDocument document(std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml");
        // Without the catalogue no cache can be made, so a file that fails to load ends the whole
        // process.
        if (!document.LoadFile()) std::abort();
        script.parse(document, CMeasureScript::ParseMask());
        return script;
    }();
    return catalogue;
}

CNodeSet benchNodes(const kvr::NodeSetID& id, int n, const char* prefix)
{
    CNodeSet nodes(id, n);
    // Ties index to id, so that edges can be set by number: with prefix "h", node 3 is "h3".
    for (int i = 0; i < n; ++i) nodes.setNodeId(i, prefix + std::to_string(i));
    return nodes;
}

const INetCache::Network& benchNetwork()
{
    static const INetCache::Network network = [] {
        INetCache::Network made;
        made.id = "generated";
        CNodeSet agents = benchNodes(tw::NodesetId::AGENT, kAgents, "a");
        std::vector<float> verified(kAgents, 0), news(kAgents, 0), followers(kAgents, 0);
        for (int i = 0; i < kAgents; ++i) {
            // Gives 2,000 verified agents and 500 news agencies. As 200 is a multiple of 50, each
            // news agency is also verified. Follower counts cycle through 0 to 999.
            verified[static_cast<std::size_t>(i)] = i % 50 == 0 ? 1.0f : 0.0f;
            news[static_cast<std::size_t>(i)] = i % 200 == 0 ? 1.0f : 0.0f;
            followers[static_cast<std::size_t>(i)] = static_cast<float>(i % 1000);
        }
        agents.addAttributeVector(tw::AttributeId::IS_VERIFIED, verified);
        agents.addAttributeVector(tw::AttributeId::IS_NEWS_AGENCY, news);
        agents.addAttributeVector(tw::AttributeId::NUMBER_FOLLOWERS, followers);
        made.addNodeSet(agents);
        CNodeSet tweets = benchNodes(tw::NodesetId::TWEET, kTweets, "t");
        std::vector<float> retweet(kTweets, 0);
        // The step of 10 has to match the loop that fills TWEET_RETWEETED_BY, so that exactly the
        // flagged tweets get an edge there.
        for (int t = 0; t < kTweets; t += 10) retweet[static_cast<std::size_t>(t)] = 1;
        tweets.addAttributeVector(tw::AttributeId::IS_RETWEET, retweet);
        made.addNodeSet(tweets);
        made.addNodeSet(benchNodes(tw::NodesetId::HASHTAG, kTopics, "h"));
        made.addNodeSet(benchNodes(tw::NodesetId::WORD, kTopics, "w"));

        std::mt19937 random(7);
        // All the graphs draw from this one generator in turn, so an added or removed draw changes
        // every graph filled after it. The topic range serves hashtags and words alike, which
        // works because both sets have kTopics nodes.
        std::uniform_int_distribution<int> agent(0, kAgents - 1), topic(0, kTopics - 1), tweet(0, kTweets - 1);
        auto sender = made.addGraph(tw::GraphId::SENDER_TWEET);
        for (int t = 0; t < kTweets; ++t) sender->setEdge(agent(random), t, 1);
        auto mentions = made.addGraph(tw::GraphId::TWEET_MENTIONS);
        for (int t = 0; t < kTweets; ++t) mentions->setEdge(t, agent(random), 1);
        auto retweeted = made.addGraph(tw::GraphId::TWEET_RETWEETED_BY);
        // The row is the tweet being repeated and the column the retweet t. The row is drawn from
        // all tweets, so it may itself be a retweet.
        for (int t = 0; t < kTweets; t += 10) retweeted->setEdge(tweet(random), t, 1);
        auto hashtags = made.addGraph(tw::GraphId::TWEET_HASHTAG);
        // Even tweets get one draw and odd ones two, 1.5 million in all. A repeated topic falls on
        // the same cell, so the distinct links can be fewer.
        for (int t = 0; t < kTweets; ++t)
            for (int k = 0; k < 1 + t % 2; ++k) hashtags->setEdge(t, topic(random), 1);
        auto words = made.addGraph(tw::GraphId::TWEET_WORD);
        for (int t = 0; t < kTweets; ++t)
            for (int k = 0; k < 3; ++k) words->setEdge(t, topic(random), 1);
        return made;
    }();
    return network;
}

void BM_ComputeSummaryData(benchmark::State& state)
{
    const INetCache::Network& network = benchNetwork();
    std::unique_ptr<CNetCache> cache;
    for (auto _ : state) {
        state.PauseTiming();
        // The new cache is complete before the assignment destroys the previous one. Both steps
        // fall in the paused section, but two caches exist for a moment, which can raise the peak
        // memory.
        cache = std::make_unique<CNetCache>(benchCatalogue(), network);
        state.ResumeTiming();
        tw::SummaryData data;
        tw::computeSummaryData(*cache, data);
        benchmark::DoNotOptimize(data.allStats.count);
    }
    state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_ComputeSummaryData)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
