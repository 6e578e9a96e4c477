/*
 * Derives agent, tweet, topic and location graphs, plus a few node counts, from the tweet-level
 * graphs of a Twitter data set. getOrCreateDerivedGraph maps an id to a builder; the builders
 * multiply, transpose or unite graphs found in the target and write the result through a
 * MeasureGraph request, which adds it to that same target. Some builders read graphs that others
 * made, so the order of getDerivedGraphIds matters. The common-topic graphs can be held back until
 * a measure names them, which createNamedDerivedGraphs handles. The interface classes apply all
 * this to a cache or a working network.
 */
#include "velk/derived/data_schema_twitter.h"

#include <iostream>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"
#include "velk/netcache/net_cache.h"

namespace velk {
namespace reports {
namespace twitter {

using derived_data::findGraph;
using derived_data::Graph;
using derived_data::MeasureGraph;

// AA_RECIPROCAL reads the mentioned-by and retweeted-by graphs, and AA_ALL_COMMUNICATION reads
// those and the replied-by and quoted-by graphs. Neither builds its inputs, so both must stay
// behind them in this list. The common-topic graphs may come first because the dispatch builds
// their agent x topic input itself.
std::vector<kvr::GraphID> getDerivedGraphIds()
{
    using namespace DerivedGraphId;
    return {AA_COMMON_HASHTAG, AA_COMMON_WORD,       AA_MENTIONED_BY,      AA_RETWEETED_BY,
            AA_REPLIED_BY,     AA_RECIPROCAL,        AA_QUOTED_BY,         AA_ALL_COMMUNICATION,
            TT_ALL_COMMUNICATION, AK_AGENT_HASHTAG,  AK_AGENT_URL,         AK_AGENT_WORD,
            AL_SENDER_LOCATION, HASHTAG_CO_OCCURRENCE, HASHTAG_LOCATION,   WORD_CO_OCCURRENCE,
            WORD_LOCATION};
}

std::vector<velk::DerivedAttributeInfo> getDerivedAttributes()
{
    using namespace DerivedAttributeId;
    return {SENDER_TWEET_COUNT, HASHTAG_USAGE_COUNT, URL_USAGE_COUNT};
}

// These must be the same ids for which commonGraphInput returns an input. An id known only there
// would be skipped in a WhenNamed run and never be built by createNamedDerivedGraphs.
std::vector<kvr::GraphID> getGraphsBuiltWhenNamed()
{
    return {DerivedGraphId::AA_COMMON_HASHTAG, DerivedGraphId::AA_COMMON_WORD};
}

namespace {

// The agent x topic graph a common-topic graph is made from; nullptr for
// the other ids.
const kvr::GraphID* commonGraphInput(const kvr::GraphID& id)
{
    using namespace DerivedGraphId;
    // The returned pointer refers to a constant of namespace DerivedGraphId, not to the argument,
    // so it stays valid after the call.
    const std::string text(id.id);
    if (kvr::util::equalsNoCase(text, std::string(AA_COMMON_HASHTAG.id))) return &AK_AGENT_HASHTAG;
    if (kvr::util::equalsNoCase(text, std::string(AA_COMMON_WORD.id))) return &AK_AGENT_WORD;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Builders

namespace {

// Moves a product into the derived graph, unless its shape differs from
// the one the derived graph's node sets fix.
bool setProduct(Graph& product, Graph& derived)
{
    // A 5 x 4 product is refused for a 5 x 5 derived graph. The derived graph is then left
    // untouched, which for a freshly created one means without the product's edges. On success
    // only the edges move, so id and properties stay as they were and the product must not be used
    // again.
    if (product.rows() != derived.rows() || product.cols() != derived.cols()) return false;
    derived.edges = std::move(product.edges);
    return true;
}

// A missing node set counts as 0 nodes, so the size checks built on this refuse any matrix that
// has rows or columns.
int nodeCount(const CNodeSet* nodeSet) { return nodeSet == nullptr ? 0 : static_cast<int>(nodeSet->nodeIds.size()); }

}  // namespace

// Multiplies Agent x Tweet by Tweet x Topic, so an entry sums over the agent's tweets: an agent
// with two tweets that each carry a topic once gets 2 for it. The inputs are looked up in
// request.net, and the unnamed parameter only keeps the signature in line with the other builders.
template <class Net>
bool computeAgentTopicGraph(const Net&, const kvr::GraphID& topicGraph, MeasureGraph<Net>& request)
{
    return derived_data::multiply(request.net, GraphId::SENDER_TWEET, topicGraph, request);
}

template <class Net>
bool computeSenderLocationGraph(const Net& target, MeasureGraph<Net>& request)
{
    return computeAgentTopicGraph(target, GraphId::TWEET_LOCATION, request);
}

// Multiplies the transposed Tweet x Topic graph by itself. With three tweets tagged {a, b}, {a, b}
// and {a}, the entry (a, b) is 2, while the diagonal entry (a, a) would be 3, the uses of a
// itself, and is removed.
template <class Net>
bool computeTopicCoOccurrenceGraph(const Net& target, const kvr::GraphID& topicGraph, MeasureGraph<Net>& request)
{
    const Graph* topics = findGraph(target, topicGraph);
    if (topics == nullptr) return false;
    Graph& derived = request.create();
    Graph product;
    const bool ok =
        derived_data::multiplyTranspose1Graphs(*topics, *topics, product) && setProduct(product, derived);
    // The diagonal has to be cleared before the self-loop step below, which looks at the edges the
    // graph ends up with.
    if (ok) kvr::graphalgs::removeDiagonal(derived);
    derived_data::allowSelfLoopsWhereDataHasThem(derived);
    return ok;
}

// The tweets are summed out of Topic x Tweet times Tweet x Location: two tweets from one place
// that each carry a topic once give 2 for that pair.
template <class Net>
bool computeTopicLocationGraph(const Net&, const kvr::GraphID& topicGraph, MeasureGraph<Net>& request)
{
    return derived_data::multiply_transpose1(request.net, topicGraph, GraphId::TWEET_LOCATION, request);
}

// Computes S·R·Sᵀ, with S as Agent x Tweet and R as the given Tweet x Tweet graph. If agent a sent
// tweet 0, agent b sent tweet 1 and R(0, 1) is 1, then viaTweet(a, 1) is 1 and the derived entry
// (a, b) is 1.
template <class Net>
bool computeSenderToSenderViaTweet(const Net& target, const kvr::GraphID& tweetGraph, MeasureGraph<Net>& request)
{
    const Graph* sender = findGraph(target, GraphId::SENDER_TWEET);
    if (sender == nullptr) return false;
    Graph viaTweet;  // Agent x Tweet: the tweets that answer each agent's tweets
    // The intermediate product goes into a local graph, so a failure here adds nothing to the
    // target. A size mismatch found after request.create() does leave a graph there, without
    // edges.
    if (!derived_data::multiply(target, GraphId::SENDER_TWEET, tweetGraph, viaTweet)) return false;
    Graph& derived = request.create();
    Graph product;
    const bool ok =
        derived_data::multiplyTranspose2Graphs(viaTweet, *sender, product) && setProduct(product, derived);
    // An agent whose tweet is retweeted, quoted or answered by its own tweet
    // is the only way onto the diagonal.
    derived_data::allowSelfLoopsWhereDataHasThem(derived);
    return ok;
}

template <class Net>
bool computeAgentMentionedByGraph(const Net& target, MeasureGraph<Net>& request)
{
    // (i, j) of S·M counts the mentions of j in tweets of i; the derived
    // graph is its transpose.
    Graph mentions;
    if (!derived_data::multiply(target, GraphId::SENDER_TWEET, GraphId::TWEET_MENTIONS, mentions)) return false;
    const int n = nodeCount(derived_data::findNodeSet(target, request.id.type.source));
    // Both dimensions are agents, so one node count serves for rows and columns. The check comes
    // before request.create(), so a mismatch adds no graph at all.
    if (mentions.rows() != n || mentions.cols() != n) return false;
    Graph& derived = request.create();
    // Three mentions of j in tweets of i stand at (i, j) and end up at (j, i). The id is assigned
    // after the transpose, so it is right whatever the transpose writes into the graph.
    kvr::graphalgs::transpose(mentions, derived);
    derived.id = request.id;
    // A tweet that mentions its own sender is the only way onto the diagonal.
    derived_data::allowSelfLoopsWhereDataHasThem(derived);
    return true;
}

// Sums the graphs found and returns how many there were; missing ones are passed over. Weights 2
// and 3 on the same link give 5, and an id listed twice is added twice. The output must not be one
// of the inputs, because its edges are cleared before any input is read.
template <class Net>
int computeUnionGraph(const Net& target, const std::vector<kvr::GraphID>& ids, Graph& graph)
{
    graph.clearEdges();
    // The union allows self-loops when one of its one-mode inputs does; a
    // two-mode input's flag says nothing about a diagonal.
    graph.matrixProperties.diagonal = false;
    int added = 0;
    for (const kvr::GraphID& id : ids) {
        const Graph* g = findGraph(target, id);
        if (g == nullptr) continue;
        kvr::graphalgs::unionGraph(*g, kvr::graphalgs::UNION_SUM, graph);
        if (g->unimodal() && g->matrixProperties.diagonal) graph.matrixProperties.diagonal = true;
        ++added;
    }
    return added;
}

// One of the two graphs is enough for a result. Neither is built here, so both have to be in the
// target already if they are to count.
template <class Net>
bool computeRetweetedByPlusMentionedBy(const Net& target, Graph& graph)
{
    // Sized 0 x 0 so that the first graph found sets the size.
    graph.edges.resize(0, 0);
    return computeUnionGraph(target, {DerivedGraphId::AA_RETWEETED_BY, DerivedGraphId::AA_MENTIONED_BY}, graph) > 0;
}

template <class Net>
bool computeAgentReciprocalGraph(const Net& target, MeasureGraph<Net>& request)
{
    // The sum is made in a local graph, which allows the size check to fail before anything is
    // added to the target. A link with 2 retweets and 1 mention enters the symmetrizing step as 3.
    Graph both;
    if (!computeRetweetedByPlusMentionedBy(target, both)) return false;
    const int n = nodeCount(derived_data::findNodeSet(target, request.id.type.source));
    if (both.rows() != n || both.cols() != n) return false;
    Graph& derived = request.create();
    // Method 2: linked only when both directions are present, with the
    // larger of the two values; the self-loop flag follows the union's.
    kvr::graphalgs::symmetrize(both, derived, kvr::graphalgs::SYMMETRIZE_MINIMUM);
    derived.id = request.id;
    derived.matrixProperties.symmetric = true;
    return true;
}

// The union of the graphs the data holds among `ids`; nothing is added when
// it holds none of them, so that data without them gains no empty graph that
// later reports and the saved network would list.
template <class Net>
bool computeUnionOfPresentGraphs(const Net& target, const std::vector<kvr::GraphID>& ids,
                                 MeasureGraph<Net>& request)
{
    bool any = false;
    // Presence is tested in a pass of its own because request.create() already adds the graph, and
    // by then it would be too late to find that there is nothing to unite.
    for (const kvr::GraphID& id : ids) any = any || findGraph(target, id) != nullptr;
    if (!any) return false;
    Graph& derived = request.create();
    return computeUnionGraph(target, ids, derived) > 0;
}

// Unites only what has been built so far. Asked for on its own, before the four agent graphs
// exist, it creates nothing.
template <class Net>
bool computeAgentAllCommunication(const Net& target, MeasureGraph<Net>& request)
{
    using namespace DerivedGraphId;
    return computeUnionOfPresentGraphs(target, {AA_MENTIONED_BY, AA_RETWEETED_BY, AA_QUOTED_BY, AA_REPLIED_BY},
                                       request);
}

// Takes its inputs from the tweet graphs of the data itself, so unlike the agent version it does
// not depend on other derived graphs.
template <class Net>
bool computeTweetAllCommunication(const Net& target, MeasureGraph<Net>& request)
{
    using namespace GraphId;
    return computeUnionOfPresentGraphs(target, {TWEET_REPLIED_BY, TWEET_RETWEETED_BY, TWEET_QUOTED_BY}, request);
}

template <class Net>
bool computeAgentCommonGraph(const Net& target, const kvr::GraphID& agentTopicGraph, MeasureGraph<Net>& request)
{
    const Graph* agentTopics = findGraph(target, agentTopicGraph);
    if (agentTopics == nullptr) return false;
    // The weights are flattened on a copy, so the stored agent x topic graph keeps its counts. If
    // agent a used topic x 5 times and y once, and agent b used x twice, the entry (a, b) is 1 for
    // the one shared topic, not 10, and (a, a) is 2.
    Graph binary(*agentTopics);
    kvr::graphalgs::dichotomize(binary, kvr::graphalgs::NOT_EQUALS, 0.0f);
    binary.matrixProperties.binary = true;
    Graph& derived = request.create();
    Graph product;
    const bool ok =
        derived_data::multiplyTranspose2Graphs(binary, binary, product) && setProduct(product, derived);
    // The diagonal holds each agent's number of distinct topics.
    derived_data::allowSelfLoopsWhereDataHasThem(derived);
    return ok;
}

// ---------------------------------------------------------------------------
// Dispatch

template <class Net>
void getOrCreateDerivedGraph(Net& target, const kvr::GraphID& id)
{
    using namespace DerivedGraphId;
    MeasureGraph<Net> request(target, id);
    if (!request.canCreate()) return;
    // Builders read their inputs through this const view and add to the target only through the
    // request. The recursive calls below take the mutable target because they may add a graph
    // themselves.
    const Net& t = target;
    const kvr::string_lowercase& text = id.id;
    if (text == AA_COMMON_HASHTAG.id) {
        // The input is built first, since computeAgentCommonGraph gives up when it is missing. The
        // recursion ends after one step, because the agent x topic branches call no further
        // dispatch.
        getOrCreateDerivedGraph(target, AK_AGENT_HASHTAG);
        computeAgentCommonGraph(t, AK_AGENT_HASHTAG, request);
    } else if (text == AA_COMMON_WORD.id) {
        getOrCreateDerivedGraph(target, AK_AGENT_WORD);
        computeAgentCommonGraph(t, AK_AGENT_WORD, request);
    } else if (text == AA_MENTIONED_BY.id) {
        computeAgentMentionedByGraph(t, request);
    } else if (text == AA_RETWEETED_BY.id) {
        computeSenderToSenderViaTweet(t, GraphId::TWEET_RETWEETED_BY, request);
    } else if (text == AA_REPLIED_BY.id) {
        computeSenderToSenderViaTweet(t, GraphId::TWEET_REPLIED_BY, request);
    } else if (text == AA_RECIPROCAL.id) {
        computeAgentReciprocalGraph(t, request);
    } else if (text == AA_QUOTED_BY.id) {
        computeSenderToSenderViaTweet(t, GraphId::TWEET_QUOTED_BY, request);
    } else if (text == AA_ALL_COMMUNICATION.id) {
        computeAgentAllCommunication(t, request);
    } else if (text == TT_ALL_COMMUNICATION.id) {
        computeTweetAllCommunication(t, request);
    } else if (text == AK_AGENT_HASHTAG.id) {
        computeAgentTopicGraph(t, GraphId::TWEET_HASHTAG, request);
    } else if (text == AK_AGENT_URL.id) {
        computeAgentTopicGraph(t, GraphId::TWEET_URL, request);
    } else if (text == AK_AGENT_WORD.id) {
        computeAgentTopicGraph(t, GraphId::TWEET_WORD, request);
    } else if (text == AL_SENDER_LOCATION.id) {
        computeSenderLocationGraph(t, request);
    } else if (text == HASHTAG_CO_OCCURRENCE.id) {
        computeTopicCoOccurrenceGraph(t, GraphId::TWEET_HASHTAG, request);
    } else if (text == HASHTAG_LOCATION.id) {
        computeTopicLocationGraph(t, GraphId::TWEET_HASHTAG, request);
    } else if (text == WORD_CO_OCCURRENCE.id) {
        computeTopicCoOccurrenceGraph(t, GraphId::TWEET_WORD, request);
    } else if (text == WORD_LOCATION.id) {
        computeTopicLocationGraph(t, GraphId::TWEET_WORD, request);
    }
}

// Builds the held-back graphs that the measure's input names, ignoring case, and returns how many
// were really added. If both are named and one is already present, the result is 1 at most. A
// graph whose input data is missing is not counted.
template <class Net>
int createNamedDerivedGraphs(Net& target, const velk::Measure::Input& input)
{
    int built = 0;
    for (const kvr::GraphID& common : getGraphsBuiltWhenNamed()) {
        bool named = false;
        for (const kvr::GraphID& graph : input.graphs)
            named = named || kvr::util::equalsNoCase(std::string(graph.id), std::string(common.id));
        if (!named || findGraph(target, common) != nullptr) continue;
        getOrCreateDerivedGraph(target, common);
        if (findGraph(target, common) != nullptr) ++built;
    }
    return built;
}

template <class Net>
bool getOrCreateDerivedAttribute(Net& target, const velk::DerivedAttributeInfo& info)
{
    using namespace DerivedAttributeId;
    using kvr::graphmeasures::DEGREE_COLUMN;
    using kvr::graphmeasures::DEGREE_ROW;
    derived_data::OutputAttribute<Net> request(target, info);
    // An existing attribute counts as success and is not recomputed, so replacing one means
    // removing it first.
    if (request.exists()) return true;
    if (!request.canCreate()) return false;

    const kvr::GraphID* counted = nullptr;
    // The counted nodes decide the direction. Topics are the columns of the tweet graphs, so their
    // usage is a column degree; agents are the rows of SENDER_TWEET, so their tweet count is a row
    // degree, 3 for an agent whose row links to tweets 0, 3 and 4.
    kvr::graphmeasures::EDegreeType type = DEGREE_COLUMN;
    if (info == HASHTAG_USAGE_COUNT) {
        counted = &GraphId::TWEET_HASHTAG;
    } else if (info == URL_USAGE_COUNT) {
        counted = &GraphId::TWEET_URL;
    } else if (info == SENDER_TWEET_COUNT) {
        counted = &GraphId::SENDER_TWEET;
        type = DEGREE_ROW;
    } else {
        return false;
    }
    // The values are computed completely before request.create() is called, so a failed count
    // stores no attribute.
    std::vector<float> values;
    if (!derived_data::createDegreeAttribute(static_cast<const Net&>(target), *counted, true, type, info, values))
        return false;
    return request.create(values);
}

// ---------------------------------------------------------------------------
// The interface objects

bool DeriveNetCacheData::createDerivedData(INetCache& cache)
{
    // A kvr_exception ends the whole run: the remaining graphs and the attributes are not
    // attempted, but what was built before it stays in the cache. Other exception types pass
    // through to the caller. A graph that merely lacks its input does not make the result false.
    try {
        for (const kvr::GraphID& id : twitter::getDerivedGraphIds()) {
            // Without the common-topic graph, its input still comes where
            // the graph would have built it, so the other graphs keep their
            // order in the network.
            const kvr::GraphID* input = commonGraphInput(id);
            const bool skip = commonGraphs == CommonGraphs::WhenNamed && input != nullptr;
            // With WhenNamed, AA_COMMON_WORD is replaced by AK_AGENT_WORD at this point of the
            // loop. The bare name calls the member function, whose returned position is not needed
            // here.
            getOrCreateDerivedGraph(cache, skip ? *input : id);
        }
        for (const velk::DerivedAttributeInfo& info : getDerivedAttributes()) getOrCreateDerivedAttribute(cache, info);
    } catch (const kvr_exception& e) {
        e.dumpStack(std::cout);
        std::cout << std::endl;
        return false;
    }
    return true;
}

INetCache::GraphsConstIterator DeriveNetCacheData::getOrCreateDerivedGraph(INetCache& cache, const kvr::GraphID& id)
{
    // The free function returns nothing, so the position comes from a separate lookup. The
    // twitter:: prefix keeps the call from resolving to this member.
    twitter::getOrCreateDerivedGraph<INetCache>(cache, id);
    return cache.getGraph(id);
}

bool DeriveNetCacheData::getOrCreateDerivedAttribute(INetCache& cache, const velk::DerivedAttributeInfo& info)
{
    return twitter::getOrCreateDerivedAttribute<INetCache>(cache, info);
}

std::vector<kvr::GraphID> DeriveNetData::getDerivedGraphIds() const { return twitter::getDerivedGraphIds(); }

std::vector<velk::DerivedAttributeInfo> DeriveNetData::getDerivedAttributeInfo() const
{
    return getDerivedAttributes();
}

// Works from the same two lists that drive the building, so an id missing there would survive a
// clear.
void DeriveNetData::clearDerivedData(Network& network)
{
    for (const kvr::GraphID& id : twitter::getDerivedGraphIds()) network.removeGraph(id);
    for (const velk::DerivedAttributeInfo& info : getDerivedAttributes()) derived_data::removeAttribute(network, info);
}

IDeriveNetData::Network::GraphsIterator DeriveNetData::createOrReplaceDerivedGraph(Network& network,
                                                                                  const kvr::GraphID& id)
{
    // Without the removal a graph already present could be kept instead of rebuilt. The old graph
    // is lost even if the new one cannot be built.
    network.removeGraph(id);
    twitter::getOrCreateDerivedGraph<Network>(network, id);
    return network.getGraph(id, false);
}

bool DeriveNetData::createOrReplaceDerivedAttribute(Network& network, const velk::DerivedAttributeInfo& info)
{
    // The build step returns true at once for an attribute that exists, so without this removal
    // the old values would stay.
    derived_data::removeAttribute(network, info);
    return twitter::getOrCreateDerivedAttribute<Network>(network, info);
}

// ---------------------------------------------------------------------------
// Instances: the working network, INetCache and CNetCache.

#define VELK_TWITTER_DERIVED_INSTANCES(NET)                                                                    \
    template void getOrCreateDerivedGraph<NET>(NET&, const kvr::GraphID&);                                     \
    template int createNamedDerivedGraphs<NET>(NET&, const velk::Measure::Input&);                             \
    template bool getOrCreateDerivedAttribute<NET>(NET&, const velk::DerivedAttributeInfo&);                   \
    template bool computeSenderLocationGraph<NET>(const NET&, MeasureGraph<NET>&);                             \
    template bool computeAgentMentionedByGraph<NET>(const NET&, MeasureGraph<NET>&);                           \
    template bool computeAgentReciprocalGraph<NET>(const NET&, MeasureGraph<NET>&);                            \
    template bool computeAgentAllCommunication<NET>(const NET&, MeasureGraph<NET>&);                           \
    template bool computeTweetAllCommunication<NET>(const NET&, MeasureGraph<NET>&);                           \
    template bool computeSenderToSenderViaTweet<NET>(const NET&, const kvr::GraphID&, MeasureGraph<NET>&);     \
    template bool computeAgentTopicGraph<NET>(const NET&, const kvr::GraphID&, MeasureGraph<NET>&);            \
    template bool computeTopicCoOccurrenceGraph<NET>(const NET&, const kvr::GraphID&, MeasureGraph<NET>&);     \
    template bool computeTopicLocationGraph<NET>(const NET&, const kvr::GraphID&, MeasureGraph<NET>&);         \
    template bool computeAgentCommonGraph<NET>(const NET&, const kvr::GraphID&, MeasureGraph<NET>&);           \
    template bool computeRetweetedByPlusMentionedBy<NET>(const NET&, Graph&);                                  \
    template int computeUnionGraph<NET>(const NET&, const std::vector<kvr::GraphID>&, Graph&);

// Each builder listed in the macro can be linked from other sources for these target types only. A
// new public template has to be added to the macro, and a new target type needs a line here.
VELK_TWITTER_DERIVED_INSTANCES(derived_data::Network)
VELK_TWITTER_DERIVED_INSTANCES(INetCache)
VELK_TWITTER_DERIVED_INSTANCES(CNetCache)

#undef VELK_TWITTER_DERIVED_INSTANCES

}  // namespace twitter
}  // namespace reports
}  // namespace velk
