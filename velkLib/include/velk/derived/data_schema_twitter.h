#pragma once
// The derived data of the social-media schema: 17 graphs (who retweets,
// quotes, mentions and replies to whom, who uses which topics, which topics
// occur together and where) and 3 node attributes (tweets sent per agent,
// uses per hashtag and per link), built from the imported graphs of
// kelvra/data_schema_twitter.h. Ids: velk::reports::twitter::DerivedGraphId
// and DerivedAttributeId.
//
// Nothing is ever rebuilt by "get or create": an item present in the target
// stays as it is. Graphs built from other derived graphs (Reciprocal, All
// Communication) use whatever of them is present, so "create all" follows
// the build order of getDerivedGraphIds.
//
// The two common-topic graphs (agents by the hashtags and by the words they
// both used) link nearly every pair of agents that share one frequent word:
// about agents² × their density links, where the other graphs grow with the
// posts. velk's runs build them only for a measure that names one
// (createNamedDerivedGraphs); the bridge's export, and a DeriveNetCacheData
// made with CommonGraphs::Built, build them with the rest.
//
// Net: the working network (velk::DerivedDataNetwork), INetCache or
// CNetCache.

#include <vector>

#include "kelvra/data_schema_twitter.h"
#include "kelvra/model/attribute.h"
#include "kelvra/model/data_schema_twitter_derived.h"
#include "velk/derived/derive_net_data.h"
#include "velk/derived/derived_data.h"
#include "velk/measures/measure.h"

namespace velk {
namespace reports {
namespace twitter {

// The 17 derived graph ids in build order.
std::vector<kvr::GraphID> getDerivedGraphIds();
// SENDER_TWEET_COUNT, HASHTAG_USAGE_COUNT, URL_USAGE_COUNT.
std::vector<velk::DerivedAttributeInfo> getDerivedAttributes();

// AA_COMMON_HASHTAG and AA_COMMON_WORD: the graphs built only when read.
std::vector<kvr::GraphID> getGraphsBuiltWhenNamed();

// Builds each graph of getGraphsBuiltWhenNamed that the input names by id
// (ignoring case), with the agent x topic graph it needs, when it can be
// built; answers how many were built. Other graphs of the input are left to
// the other steps.
template <class Net>
int createNamedDerivedGraphs(Net& target, const velk::Measure::Input& input);

// Builds the derived graph `id` when it can be created (both node sets
// present, no graph with that id); an id that is not one of the schema's
// builds nothing.
template <class Net>
void getOrCreateDerivedGraph(Net& target, const kvr::GraphID& id);

// True when the attribute exists afterwards; an existing one is kept as it
// is. A descriptor that is not one of the schema's answers false.
template <class Net>
bool getOrCreateDerivedAttribute(Net& target, const velk::DerivedAttributeInfo& info);

// The builders of the single graphs; each answers whether its graph was
// built with content.
template <class Net>
bool computeSenderLocationGraph(const Net& target, derived_data::MeasureGraph<Net>& request);
template <class Net>
bool computeAgentMentionedByGraph(const Net& target, derived_data::MeasureGraph<Net>& request);
template <class Net>
bool computeAgentReciprocalGraph(const Net& target, derived_data::MeasureGraph<Net>& request);
template <class Net>
bool computeAgentAllCommunication(const Net& target, derived_data::MeasureGraph<Net>& request);
template <class Net>
bool computeTweetAllCommunication(const Net& target, derived_data::MeasureGraph<Net>& request);
// S·T·Sᵀ for the tweet graph T (retweeted-, quoted- or replied-by).
template <class Net>
bool computeSenderToSenderViaTweet(const Net& target, const kvr::GraphID& tweetGraph,
                                   derived_data::MeasureGraph<Net>& request);
// S·Y for Y a tweet x topic graph (hashtag, link or word).
template <class Net>
bool computeAgentTopicGraph(const Net& target, const kvr::GraphID& topicGraph,
                            derived_data::MeasureGraph<Net>& request);
// Yᵀ·Y without the diagonal.
template <class Net>
bool computeTopicCoOccurrenceGraph(const Net& target, const kvr::GraphID& topicGraph,
                                   derived_data::MeasureGraph<Net>& request);
// Yᵀ·L.
template <class Net>
bool computeTopicLocationGraph(const Net& target, const kvr::GraphID& topicGraph,
                               derived_data::MeasureGraph<Net>& request);
// B·Bᵀ with B the agent x topic graph `agentTopicGraph` made binary.
template <class Net>
bool computeAgentCommonGraph(const Net& target, const kvr::GraphID& agentTopicGraph,
                             derived_data::MeasureGraph<Net>& request);

// Fills `graph` (emptied first) with the sum of those of
// "Agent x Agent - Retweeted-By" and "Agent x Agent - Mentioned-By" that
// are present; true when at least one was.
template <class Net>
bool computeRetweetedByPlusMentionedBy(const Net& target, derived_data::Graph& graph);

// Empties `graph` (size kept) and adds into it, in list order and summing
// values, every listed graph the target holds; the number added.
template <class Net>
int computeUnionGraph(const Net& target, const std::vector<kvr::GraphID>& ids, derived_data::Graph& graph);

// Whether "create all" builds the graphs of getGraphsBuiltWhenNamed.
enum class CommonGraphs { Built, WhenNamed };

class DeriveNetCacheData : public IDeriveNetCacheData {
public:
    explicit DeriveNetCacheData(CommonGraphs common = CommonGraphs::Built) : commonGraphs(common) {}

    // Every derived graph (with CommonGraphs::WhenNamed, every one but the
    // two common-topic graphs), then every derived attribute. A
    // kvr_exception on the way is written (its context stack) to standard
    // output and answers false; what was built before stays.
    bool createDerivedData(INetCache& cache) override;
    INetCache::GraphsConstIterator getOrCreateDerivedGraph(INetCache& cache, const kvr::GraphID& id) override;
    bool getOrCreateDerivedAttribute(INetCache& cache, const velk::DerivedAttributeInfo& info) override;

private:
    CommonGraphs commonGraphs;
};

class DeriveNetData : public DeriveNetCacheData, public IDeriveNetData {
public:
    std::vector<kvr::GraphID> getDerivedGraphIds() const override;
    std::vector<velk::DerivedAttributeInfo> getDerivedAttributeInfo() const override;
    void clearDerivedData(Network& network) override;
    Network::GraphsIterator createOrReplaceDerivedGraph(Network& network, const kvr::GraphID& id) override;
    bool createOrReplaceDerivedAttribute(Network& network, const velk::DerivedAttributeInfo& info) override;
};

}  // namespace twitter
}  // namespace reports
}  // namespace velk
