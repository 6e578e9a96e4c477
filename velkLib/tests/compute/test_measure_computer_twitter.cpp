// The social-media computer on small hand-built social-media networks; the
// expected values are worked out from the measure definitions in the
// comments beside them.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../shipped_catalogue.h"
#include "kelvra/data_schema_twitter.h"
#include "kelvra/model/data_schema_twitter_derived.h"
#include "velk/compute/measure_computer_twitter.h"
#include "velk/measures/measure_ids.h"
#include "velk/measures/measure_script.h"
#include "kelvra/progress.h"
#include "velk/netcache/net_cache.h"

namespace tw = velk::reports::twitter;
using Network = INetCache::Network;
using Graph = Network::Graph;

namespace {

const CMeasureScript& shippedCatalogue() { return velk_test::shippedCatalogue(); }

MeasureKey overallKey(const std::string& id)
{
    return MeasureKey(velk::Measure(id));
}

// n agents, followers[i] as NUMBER_FOLLOWERS (negative: no value).
Network agentNetwork(const std::vector<double>& followers)
{
    Network network;
    auto agents = network.addNodeSet(tw::NodesetId::AGENT, static_cast<int>(followers.size()));
    for (std::size_t i = 0; i < followers.size(); ++i)
        if (followers[i] >= 0)
            agents->addNodeAttribute(static_cast<int>(i), CAttribute(tw::AttributeId::NUMBER_FOLLOWERS,
                                                                     AttributeType::NUMBER, true,
                                                                     CData(followers[i])));
    return network;
}

Graph& addGraph(Network& network, const kvr::GraphID& id)
{
    return *network.addGraph(id);
}

struct Computed {
    int code = -1;
    IMeasureComputer::Result result;
};

Computed compute(const Network& network, const MeasureKey& key)
{
    CNetCache cache(shippedCatalogue(), network);
    MeasureComputerTwitter computer(shippedCatalogue());
    Computed out;
    out.code = computer.computeMeasure(cache, key, out.result);
    return out;
}

}  // namespace

TEST(MeasureComputerTwitter, FollowerCountsAreTruncated)
{
    const Computed c = compute(agentNetwork({12.7, -1, 3}), overallKey("twitter-numberOfFollowers"));
    ASSERT_EQ(c.code, IMeasureComputer::Computed);
    ASSERT_EQ(c.result.size(), 1u);
    const MeasureValue& value = c.result[0].value;
    EXPECT_EQ(value.nodeLevel, std::vector<float>({12, 0, 3}));
    EXPECT_FLOAT_EQ(value.nodeLevelScale, 12);
    EXPECT_TRUE(value.isNodeLevel);
    EXPECT_EQ(value.nodeset.id, "Agent");

    // No agent with a count: the measure fails.
    EXPECT_EQ(compute(agentNetwork({-1, -1}), overallKey("twitter-numberOfFollowers")).code,
              IMeasureComputer::Failed);
    // Ids are matched exactly.
    EXPECT_EQ(compute(agentNetwork({1}), overallKey("twitter-NumberOfFollowers")).code, IMeasureComputer::NotMine);
}

TEST(MeasureComputerTwitter, ActualInfluencerAddsTheFollowersOfRetweetersAndMentioners)
{
    // f = (10, 5, 0); retweeted-by (0, 1) = 2 adds 2 x 5 to agent 0;
    // mentioned-by (1, 0) = 1 adds 10 to agent 1: (20, 15, 0).
    Network network = agentNetwork({10, 5, 0});
    addGraph(network, tw::DerivedGraphId::AA_RETWEETED_BY).setEdge(0, 1, 2);
    addGraph(network, tw::DerivedGraphId::AA_MENTIONED_BY).setEdge(1, 0, 1);
    const Computed c = compute(network, overallKey("twitter-actualInfluencer"));
    ASSERT_EQ(c.code, IMeasureComputer::Computed);
    EXPECT_EQ(c.result[0].value.nodeLevel, std::vector<float>({20, 15, 0}));
    EXPECT_FLOAT_EQ(c.result[0].value.nodeLevelScale, 20);
}

TEST(MeasureComputerTwitter, EdgeCountsAndTheirScale)
{
    struct Case {
        int agents;
        float scale;
    };
    for (const Case& test : {Case{1, 0}, Case{3, 2}, Case{50, 49}}) {
        Network network = agentNetwork(std::vector<double>(static_cast<std::size_t>(test.agents), 1));
        Graph& retweets = addGraph(network, tw::DerivedGraphId::AA_RETWEETED_BY);
        for (int j = 1; j < test.agents; ++j) retweets.setEdge(0, j, 1);
        const Computed trusted = compute(network, overallKey("twitter-trustedSource"));
        ASSERT_EQ(trusted.code, IMeasureComputer::Computed) << test.agents;
        EXPECT_FLOAT_EQ(trusted.result[0].value.nodeLevelScale, test.scale);
        EXPECT_FLOAT_EQ(trusted.result[0].value.nodeLevel[0], static_cast<float>(test.agents - 1));
        const Computed wants = compute(network, overallKey("twitter-wantsToBeInfluencer"));
        ASSERT_EQ(wants.code, IMeasureComputer::Computed);
        EXPECT_FLOAT_EQ(wants.result[0].value.nodeLevel[0], 0);
        if (test.agents > 1) {
            EXPECT_FLOAT_EQ(wants.result[0].value.nodeLevel[1], 1);
        }
    }
    // The graph is required.
    EXPECT_EQ(compute(agentNetwork({1, 1}), overallKey("twitter-mostMentioned")).code, IMeasureComputer::Failed);
}

TEST(MeasureComputerTwitter, AverageMentionsPerTweetLeavesSilentAgentsUndivided)
{
    // Mentions made: (b, a) of "Mentioned-By" counts agent a's mentions of
    // b, so the column sums: agent 0: 4, agent 1: 2 + 1 = 3. Tweets sent:
    // agent 0 two, agent 1 none: (4 / 2, 3, 0).
    Network network = agentNetwork({1, 1, 1});
    network.addNodeSet(tw::NodesetId::TWEET, 2);
    Graph& mentions = addGraph(network, tw::DerivedGraphId::AA_MENTIONED_BY);
    mentions.setEdge(1, 0, 4);
    mentions.setEdge(0, 1, 2);
    mentions.setEdge(2, 1, 1);
    Graph& sender = addGraph(network, tw::GraphId::SENDER_TWEET);
    sender.setEdge(0, 0, 1);
    sender.setEdge(0, 1, 1);
    const Computed c = compute(network, overallKey("twitter-averageMentionsPerTweet"));
    ASSERT_EQ(c.code, IMeasureComputer::Computed);
    EXPECT_EQ(c.result[0].value.nodeLevel, std::vector<float>({2, 3, 0}));
}

TEST(MeasureComputerTwitter, ReciprocalCliquesOfFourOrMore)
{
    // Mutual cliques {0, 1, 2, 3} and {0, 4, 5, 6}, a mutual triangle
    // {7, 8, 9} and a one-way edge 1 -> 7: agent 0 is in two cliques, agents
    // 1 to 6 in one, the triangle counts for nothing.
    Network network = agentNetwork(std::vector<double>(10, 1));
    Graph& reciprocal = addGraph(network, tw::DerivedGraphId::AA_RECIPROCAL);
    auto mutual = [&](const std::vector<int>& members) {
        for (int a : members)
            for (int b : members)
                if (a != b) reciprocal.setEdge(a, b, 1);
    };
    mutual({0, 1, 2, 3});
    mutual({0, 4, 5, 6});
    mutual({7, 8, 9});
    reciprocal.setEdge(1, 7, 1);
    const Computed c = compute(network, overallKey("twitter-reciprocalMentionsCliqueCount"));
    ASSERT_EQ(c.code, IMeasureComputer::Computed);
    EXPECT_EQ(c.result[0].value.nodeLevel, std::vector<float>({2, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_FLOAT_EQ(c.result[0].value.nodeLevelScale, 2);

    // Unweighted reciprocal degree: agent 0 has 6 mutual partners, agent 1
    // three (its edge to 7 is one-way); scale n - 1 + 1 = 10, since the
    // graph allows self-loops (the graphs' default flag).
    const Computed degree = compute(network, overallKey("twitter-totalReciprocalMentionsUnweighted"));
    ASSERT_EQ(degree.code, IMeasureComputer::Computed);
    EXPECT_FLOAT_EQ(degree.result[0].value.nodeLevel[0], 6);
    EXPECT_FLOAT_EQ(degree.result[0].value.nodeLevel[1], 3);
    EXPECT_FLOAT_EQ(degree.result[0].value.nodeLevel[7], 2);
    EXPECT_FLOAT_EQ(degree.result[0].value.nodeLevelScale, 10);
}

TEST(MeasureComputerTwitter, ConsensusLeaderWeightsStayFinite)
{
    // Agent x Hashtag, 2 x 3: (0, 0) = 2, (1, 0) = 1, (0, 1) = 1, column 2
    // empty. max = (2, 1, 0), sum = (3, 1, 0), M = 3; weights 1/2 x 3/3 =
    // 0.5, 1/1 x 1/3, and 0 for the empty column (1/0 x 0/3 is not finite).
    // Rows: 2 x 0.5 + 1/3 = 4/3 and 0.5; scale = 3 columns.
    const kvr::GraphID id(tw::NodesetId::AGENT, tw::NodesetId::HASHTAG, "Agent x Hashtag");
    Network network = agentNetwork({1, 1});
    network.addNodeSet(tw::NodesetId::HASHTAG, 3);
    Graph& graph = addGraph(network, id);
    graph.setEdge(0, 0, 2);
    graph.setEdge(1, 0, 1);
    graph.setEdge(0, 1, 1);
    const MeasureKey key(velk::Measure("twitter-potentialConsensusLeaders", id));
    Computed c = compute(network, key);
    ASSERT_EQ(c.code, IMeasureComputer::Computed);
    ASSERT_EQ(c.result[0].value.nodeLevel.size(), 2u);
    EXPECT_NEAR(c.result[0].value.nodeLevel[0], 4.0 / 3.0, 1e-6);
    EXPECT_NEAR(c.result[0].value.nodeLevel[1], 0.5, 1e-6);
    EXPECT_FLOAT_EQ(c.result[0].value.nodeLevelScale, 3);

    // Every column sum 0 (values 1 and -1 in one column): every weight is
    // 0/0 and becomes 0.
    graph.clear();
    graph.setEdge(0, 0, 1);
    graph.setEdge(1, 0, -1);
    c = compute(network, key);
    ASSERT_EQ(c.code, IMeasureComputer::Computed);
    for (float v : c.result[0].value.nodeLevel) EXPECT_EQ(v, 0.0f);

    // Without an input graph the rectangle measure does not fit.
    EXPECT_EQ(compute(network, overallKey("twitter-potentialConsensusLeaders")).code, IMeasureComputer::Failed);
}

TEST(MeasureComputerTwitter, PotentialConnectorsComeWithPotentialReachFirst)
{
    // Retweets 0 -> 1 -> 2 and a mention 2 -> 0; every agent has followers.
    Network network = agentNetwork({2, 3, 4});
    Graph& retweets = addGraph(network, tw::DerivedGraphId::AA_RETWEETED_BY);
    retweets.setEdge(0, 1, 1);
    retweets.setEdge(1, 2, 1);
    addGraph(network, tw::DerivedGraphId::AA_MENTIONED_BY).setEdge(2, 0, 1);
    const Computed c = compute(network, overallKey("twitter-potentialConnectors"));
    ASSERT_EQ(c.code, IMeasureComputer::Computed);
    ASSERT_EQ(c.result.size(), 2u);
    EXPECT_EQ(c.result[0].key.id, "twitter-potentialReach");
    EXPECT_EQ(c.result[1].key.id, "twitter-potentialConnectors");
    for (const auto& pair : c.result) {
        EXPECT_EQ(pair.value.nodeLevel.size(), 3u);
        for (float v : pair.value.nodeLevel) EXPECT_GT(v, 0);  // every agent reaches and is reached
    }

    // The same pair in the same order for the other id of the family, and
    // for degree and PageRank.
    const Computed reach = compute(network, overallKey("twitter-potentialReach"));
    ASSERT_EQ(reach.result.size(), 2u);
    EXPECT_EQ(reach.result[0].value.nodeLevel, c.result[0].value.nodeLevel);
    const Computed pageRank = compute(network, overallKey("twitter-totalMentionsPageRank"));
    ASSERT_EQ(pageRank.code, IMeasureComputer::Computed);
    ASSERT_EQ(pageRank.result.size(), 2u);
    EXPECT_EQ(pageRank.result[0].key.id, "twitter-totalMentionsDegree");
    EXPECT_EQ(pageRank.result[1].key.id, "twitter-totalMentionsPageRank");
    // A directed 3-cycle: every agent has total degree 2 and PageRank 1/3.
    EXPECT_EQ(pageRank.result[0].value.nodeLevel, std::vector<float>({2, 2, 2}));
    for (float v : pageRank.result[1].value.nodeLevel) EXPECT_NEAR(v, 1.0 / 3.0, 1e-4);

    // Without either graph the family fails.
    EXPECT_EQ(compute(agentNetwork({1, 2}), overallKey("twitter-potentialConnectors")).code,
              IMeasureComputer::Failed);
}

TEST(MeasureComputerTwitter, PotentialReachAndConnectorsWithinThreeSteps)
{
    // Retweets along the chain 0 -> 1 -> 2 -> 3 -> 4 (value 1), followers
    // 1, 2, 4, 5, 10: the edge into agent j has the value f(j) and the
    // length 1/f(j), so from 0 the agents 1, 2, 3 lie at 1/2, 3/4 and 19/20
    // and 4, four steps away, is not counted. Worked by hand:
    // reach(i) = sum of 1/distance over the agents i reaches within three
    // steps, connectors(j) = the same sum over the agents that reach j.
    Network network = agentNetwork({1, 2, 4, 5, 10});
    Graph& retweets = addGraph(network, tw::DerivedGraphId::AA_RETWEETED_BY);
    for (int i = 0; i < 4; ++i) retweets.setEdge(i, i + 1, 1);
    addGraph(network, tw::DerivedGraphId::AA_MENTIONED_BY);
    const Computed c = compute(network, overallKey("twitter-potentialReach"));
    ASSERT_EQ(c.code, IMeasureComputer::Computed);
    ASSERT_EQ(c.result.size(), 2u);
    const std::vector<double> reach = {2 + 4.0 / 3 + 20.0 / 19, 4 + 20.0 / 9 + 20.0 / 11, 5 + 10.0 / 3, 10, 0};
    const std::vector<double> connectors = {0, 2, 4.0 / 3 + 4, 20.0 / 19 + 20.0 / 9 + 5,
                                            20.0 / 11 + 10.0 / 3 + 10};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(c.result[0].value.nodeLevel[i], reach[i], 1e-5) << i;
        EXPECT_NEAR(c.result[1].value.nodeLevel[i], connectors[i], 1e-5) << i;
    }
    // The largest possible value: four others at the shortest length 1/10.
    EXPECT_FLOAT_EQ(c.result[0].value.nodeLevelScale, 40);
    EXPECT_FLOAT_EQ(c.result[1].value.nodeLevelScale, 40);
}

TEST(MeasureComputerTwitter, TopicLocalConnectorsBelongToTheColumnNodeSet)
{
    // An undirected path 0 - 1 - 2 on a second agent node set: only the
    // middle node lies between others; the value belongs to the input graph's
    // column node set, not to "Agent".
    const kvr::NodeSetID people(kvr::NodeSetType("agent"), "people");
    const kvr::GraphID id(people, people, "talks");
    Network network = agentNetwork({1});
    network.addNodeSet(people, 3);
    Graph& path = addGraph(network, id);
    path.matrixProperties.symmetric = true;
    for (auto [a, b] : {std::pair<int, int>{0, 1}, {1, 2}}) {
        path.setEdge(a, b, 1);
        path.setEdge(b, a, 1);
    }
    const Computed c = compute(network, MeasureKey(velk::Measure("twitter-topicLocalConnectors", id)));
    ASSERT_EQ(c.code, IMeasureComputer::Computed);
    const MeasureValue& value = c.result[0].value;
    EXPECT_EQ(value.nodeset.id, "people");
    ASSERT_EQ(value.nodeLevel.size(), 3u);
    EXPECT_GT(value.nodeLevel[1], 0);
    EXPECT_EQ(value.nodeLevel[0], 0);
    EXPECT_EQ(value.nodeLevel[2], 0);
}

TEST(MeasureComputerTwitter, DerivedDataOnlyForItsOwnIds)
{
    CNetCache cache(shippedCatalogue(), agentNetwork({1, 2}));
    MeasureComputerTwitter computer(shippedCatalogue());
    const std::size_t graphs = cache.net().graphs.size();
    EXPECT_EQ(computer.createDerivedData(cache, overallKey("twitter-numberOfFollowers")), IMeasureComputer::Computed);
    EXPECT_EQ(cache.net().graphs.size(), graphs);
    EXPECT_EQ(computer.createDerivedData(cache, overallKey("density")), IMeasureComputer::NotMine);
    // Another id of its own builds the schema's derived data and lets the
    // cache go on; agents without the social-media graphs get none of them
    // (an empty union would be listed by every later report and the save).
    EXPECT_EQ(computer.createDerivedData(cache, overallKey("twitter-trustedSource")), IMeasureComputer::NotMine);
    EXPECT_EQ(cache.net().graphs.size(), graphs);
}

TEST(MeasureComputerTwitter, ACacheRequestStoresTheWholeFamily)
{
    // Derived graphs are built from the imported ones first: agent 0 sends
    // tweet 0, agent 1 sends tweet 1 which retweets tweet 0 and mentions
    // agent 0; so 0 is retweeted and mentioned by 1.
    Network network = agentNetwork({5, 7});
    network.addNodeSet(tw::NodesetId::TWEET, 2);
    Graph& sender = addGraph(network, tw::GraphId::SENDER_TWEET);
    sender.setEdge(0, 0, 1);
    sender.setEdge(1, 1, 1);
    addGraph(network, tw::GraphId::TWEET_RETWEETED_BY).setEdge(0, 1, 1);
    addGraph(network, tw::GraphId::TWEET_MENTIONS).setEdge(1, 0, 1);
    CNetCache cache(shippedCatalogue(), network);
    std::ostringstream sink;
    velk::CProgress progress(&sink);
    ASSERT_TRUE(cache.getOrComputeMeasures({overallKey("twitter-potentialConnectors")}, false, progress));
    std::vector<std::string> ids;
    for (const auto& entry : cache.getMeasureCache().store) ids.push_back(entry.first.id);
    EXPECT_EQ(ids, std::vector<std::string>({"twitter-potentialConnectors", "twitter-potentialReach"}));
}
