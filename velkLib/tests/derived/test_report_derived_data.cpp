// What a report derives for its own measures leaves the networks when the
// report ends: derived graphs and attributes the network lacked before, with
// the values stored over them. What the network held before stays, derived
// ids included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shipped_catalogue.h"
#include "kelvra/data_schema_twitter.h"
#include "kelvra/model/data_schema_twitter_derived.h"
#include "velk/derived/data_schema_twitter.h"
#include "velk/derived/report_derived_data.h"
#include "velk/netcache/net_cache_vec.h"

namespace {

namespace tw = velk::reports::twitter;
using Network = INetCache::Network;

// Agents 0..2 send tweets 0..3; tweet 0 is retweeted by tweets 2 and 3 (sent
// by agents 1 and 2). The data already holds the derived id Mentioned-By.
Network rddNetwork()
{
    Network net;
    net.addNodeSet(tw::NodesetId::AGENT, 3);
    net.addNodeSet(tw::NodesetId::TWEET, 4);
    auto sender = net.addGraph(tw::GraphId::SENDER_TWEET);
    sender->setEdge(0, 0, 1);
    sender->setEdge(0, 1, 1);
    sender->setEdge(1, 2, 1);
    sender->setEdge(2, 3, 1);
    auto retweeted = net.addGraph(tw::GraphId::TWEET_RETWEETED_BY);
    retweeted->setEdge(0, 2, 1);
    retweeted->setEdge(0, 3, 1);
    net.addGraph(tw::DerivedGraphId::AA_MENTIONED_BY)->setEdge(1, 0, 5);
    return net;
}

std::vector<std::string> rddGraphIds(const Network& net)
{
    std::vector<std::string> ids;
    for (const auto& graph : net.graphs) ids.emplace_back(graph.id.id);
    return ids;
}

bool rddHasAttribute(const Network& net, const velk::DerivedAttributeInfo& info)
{
    const auto agents = net.getNodeSet(info.nodeSetId, false);
    return agents != net.nodeSets.end() &&
           agents->nodeAttributes.find(info.name) != agents->nodeAttributes.end();
}

TEST(ReportDerivedData, RemovesWhatTheReportAddedAndKeepsWhatWasThere)
{
    CMutableNetCache cache(velk_test::shippedCatalogue(), rddNetwork());
    const std::vector<std::string> before = rddGraphIds(cache.net());
    MeasureValue value;
    value.isGraphLevel = true;
    cache.cache(MeasureKey("density", tw::GraphId::SENDER_TWEET), value);

    velk::derived_data::ReportDerivedData scope({&cache});
    ASSERT_TRUE(tw::DeriveNetCacheData().createDerivedData(cache));
    // By hand: agent 0's tweet is retweeted by agents 1 and 2.
    const auto derived = cache.net().getGraph(tw::DerivedGraphId::AA_RETWEETED_BY, false);
    ASSERT_NE(derived, cache.net().graphs.end());
    EXPECT_EQ(derived->getEdgeValue(0, 1), 1.0f);
    EXPECT_EQ(derived->getEdgeValue(0, 2), 1.0f);
    ASSERT_GT(cache.net().graphs.size(), before.size());
    ASSERT_TRUE(rddHasAttribute(cache.net(), tw::DerivedAttributeId::SENDER_TWEET_COUNT));
    cache.cache(MeasureKey("density", tw::DerivedGraphId::AA_RETWEETED_BY), value);

    EXPECT_EQ(scope.removeAdded(), static_cast<int>(cache.net().graphs.size() - before.size()));
    EXPECT_EQ(rddGraphIds(cache.net()), before);
    // The data's own graph under a derived id keeps its link.
    EXPECT_EQ(cache.net().getGraph(tw::DerivedGraphId::AA_MENTIONED_BY, false)->getEdgeValue(1, 0), 5.0f);
    EXPECT_FALSE(rddHasAttribute(cache.net(), tw::DerivedAttributeId::SENDER_TWEET_COUNT));
    EXPECT_TRUE(cache.isCachedMeasure(MeasureKey("density", tw::GraphId::SENDER_TWEET)));
    EXPECT_FALSE(cache.isCachedMeasure(MeasureKey("density", tw::DerivedGraphId::AA_RETWEETED_BY)));
    // A second call finds nothing more to remove.
    EXPECT_EQ(scope.removeAdded(), 0);
}

}  // namespace
