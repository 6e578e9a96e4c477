#pragma once
// A small hand-made social-media network for the social-media report tests,
// with every count worked out by hand below.
//
// Agents: a, b (verified), c (news agency), d (no tweets); followers 10,
// 100, 1000, none.
// Tweets t0..t7 sent by a (t0 t1 t2), b (t3 t4), c (t5 t6 t7); retweets t2,
// t4, t6; geotagged t0, t5; with URL t1.
// Retweeted-by: t3 by t2, t0 by t4, t0 by t6.
// Mentions: t0 -> b, t1 -> b and c, t5 -> a, t7 -> d.
// Hashtags #x #y #z: t0-#x weight 2, t1-#y 1, t5-#y 1, t6-#z 1.
// Words rain, sun: t0-rain, t3-rain, t3-sun.
// Locations Harbour (no coordinate), "Lat:10.5,-20.25" (latitude 10.5,
// longitude -20.25): t0 and t5 from the second, t3 from Harbour.

#include <string>
#include <tuple>
#include <vector>

#include "kelvra/data_schema_twitter.h"
#include "kelvra/model/network.h"
#include "velk/reports/framework/report.h"

namespace twitter_test {

using TwNetwork = CReport::Network;
namespace tw = velk::reports::twitter;

inline CNodeSet twitterNodes(const kvr::NodeSetID& id, const std::vector<std::string>& names)
{
    CNodeSet nodes(id, static_cast<int>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) nodes.setNodeId(static_cast<int>(i), names[i]);
    return nodes;
}

// Titles written by setNodeTitle read back as titles.
inline void twitterUseTitles(CNodeSet& nodes)
{
    nodes.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                    CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
}

inline void twitterEdges(TwNetwork& network, const kvr::GraphID& id,
                         const std::vector<std::tuple<int, int, float> >& edges)
{
    auto graph = network.addGraph(id);
    for (const auto& edge : edges) graph->setEdge(std::get<0>(edge), std::get<1>(edge), std::get<2>(edge));
}

struct TwitterNetworkOptions {
    bool sender = true;
    bool flags = true;  // IS_VERIFIED and IS_RETWEET
    bool topics = true;  // Hashtag, Word and Location with their graphs
    bool dVerified = false;
    std::string agentA = "a";
    std::string hashtagX = "#x";
    std::string harbour = "Harbour";
    // A hashtag "#none" and a word "fog" that no tweet carries.
    bool unusedTopics = false;
    // The network properties "firstTweetDate" and "lastTweetDate" (empty:
    // left out), and one DATE per tweet (empty: no DATE attribute).
    std::string firstTweetDate = "2020-01-01";
    std::string lastTweetDate = "2020-01-09";
    std::vector<std::string> tweetDates;
};

inline TwNetwork twitterNetwork(const std::string& id, const TwitterNetworkOptions& options = TwitterNetworkOptions())
{
    TwNetwork network;
    network.id = id;
    if (!options.firstTweetDate.empty())
        network.properties.add(CAttribute(tw::MetaDataAttributeId::FIRST_TWEET_DATE, CData(options.firstTweetDate)));
    if (!options.lastTweetDate.empty())
        network.properties.add(CAttribute(tw::MetaDataAttributeId::LAST_TWEET_DATE, CData(options.lastTweetDate)));

    CNodeSet agents = twitterNodes(tw::NodesetId::AGENT, {options.agentA, "b", "c", "d"});
    if (options.flags)
        agents.addAttributeVector(tw::AttributeId::IS_VERIFIED,
                                  std::vector<float>{0, 1, 0, options.dVerified ? 1.0f : 0.0f});
    agents.addAttributeVector(tw::AttributeId::IS_NEWS_AGENCY, std::vector<float>{0, 0, 1, 0});
    agents.addAttributeVector(tw::AttributeId::NUMBER_FOLLOWERS, std::vector<float>{10, 100, 1000, 0});
    network.addNodeSet(agents);

    CNodeSet tweets = twitterNodes(tw::NodesetId::TWEET, {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7"});
    if (options.flags) tweets.addAttributeVector(tw::AttributeId::IS_RETWEET, std::vector<float>{0, 0, 1, 0, 1, 0, 1, 0});
    tweets.addAttributeVector(tw::AttributeId::IS_GEOTAGGED, std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0});
    tweets.addAttributeVector(tw::AttributeId::HAS_URL, std::vector<float>{0, 1, 0, 0, 0, 0, 0, 0});
    if (!options.tweetDates.empty()) tweets.addAttributeVector(tw::AttributeId::DATE, options.tweetDates);
    network.addNodeSet(tweets);

    if (options.sender)
        twitterEdges(network, tw::GraphId::SENDER_TWEET,
                     {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 3, 1}, {1, 4, 1}, {2, 5, 1}, {2, 6, 1}, {2, 7, 1}});
    twitterEdges(network, tw::GraphId::TWEET_RETWEETED_BY, {{3, 2, 1}, {0, 4, 1}, {0, 6, 1}});
    twitterEdges(network, tw::GraphId::TWEET_MENTIONS, {{0, 1, 1}, {1, 1, 1}, {1, 2, 1}, {5, 0, 1}, {7, 3, 1}});
    if (!options.topics) return network;

    std::vector<std::string> hashtags{options.hashtagX, "#y", "#z"};
    std::vector<std::string> words{"rain", "sun"};
    if (options.unusedTopics) {
        hashtags.push_back("#none");
        words.push_back("fog");
    }
    network.addNodeSet(twitterNodes(tw::NodesetId::HASHTAG, hashtags));
    network.addNodeSet(twitterNodes(tw::NodesetId::WORD, words));
    CNodeSet locations = twitterNodes(tw::NodesetId::LOCATION, {"harbour", "spot"});
    twitterUseTitles(locations);
    locations.setNodeTitle(0, options.harbour);
    locations.setNodeTitle(1, "Lat:10.5,-20.25");
    locations.addAttributeVector(kvr::string_lowercase("latitude"), std::vector<std::string>{"", "10.5"});
    locations.addAttributeVector(kvr::string_lowercase("longitude"), std::vector<std::string>{"", "-20.25"});
    network.addNodeSet(locations);
    twitterEdges(network, tw::GraphId::TWEET_HASHTAG, {{0, 0, 2}, {1, 1, 1}, {5, 1, 1}, {6, 2, 1}});
    twitterEdges(network, tw::GraphId::TWEET_WORD, {{0, 0, 1}, {3, 0, 1}, {3, 1, 1}});
    twitterEdges(network, tw::GraphId::TWEET_LOCATION, {{0, 1, 1}, {3, 0, 1}, {5, 1, 1}});
    return network;
}

}  // namespace twitter_test
