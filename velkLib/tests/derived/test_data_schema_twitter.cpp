// The social-media derived data on a small hand-made meta-network, through
// the network interface (IDeriveNetData) and the cache interface
// (IDeriveNetCacheData on a CNetCache). Every derived graph and attribute is
// checked against numpy products run at test time; the cells named in the
// comments are worked out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "derived_test_support.h"
#include "kelvra/kvr_exception.h"
#include "test_support/python_runner.h"
#include "velk/derived/data_schema_twitter.h"
#include "velk/netcache/net_cache.h"

using namespace derived_test;
using namespace velk::reports::twitter;

namespace {

namespace N = NodesetId;
namespace G = GraphId;
namespace D = DerivedGraphId;
namespace A = DerivedAttributeId;

struct Input {
    const kvr::GraphID* id;
    const char* letter;  // the name in the reference script
    std::vector<Edge> edges;
};

// Agents a b c d; tweets t0..t7; hashtags x y z; words w0 w1; links u0 u1;
// locations l0 l1.
//  a sent t0 t1 t2, b sent t3 t4, c sent t5 t6, d sent t7.
//  b's t3 retweets a's t0; a's t1 retweets b's t3 and t4; c's t5 retweets d's t7.
//  a mentions b in t0 t1 t2; b mentions a in t4; c mentions a in t6.
//  c's t5 replies to a's t1; a's t2 quotes c's t5.
//  a used x once (t0) and y three times (t0 t1 t2); b used x and z (t3).
const std::vector<Input>& inputs()
{
    static const std::vector<Input> all = {
        {&G::SENDER_TWEET, "S", {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 3, 1}, {1, 4, 1}, {2, 5, 1}, {2, 6, 1}, {3, 7, 1}}},
        {&G::TWEET_RETWEETED_BY, "R", {{0, 3, 1}, {3, 1, 1}, {4, 1, 1}, {7, 5, 1}}},
        {&G::TWEET_MENTIONS, "M", {{4, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {6, 0, 1}}},
        {&G::TWEET_REPLIED_BY, "P", {{1, 5, 1}}},
        {&G::TWEET_QUOTED_BY, "Q", {{5, 2, 1}}},
        {&G::TWEET_HASHTAG, "H", {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 0, 1}, {3, 2, 1}}},
        {&G::TWEET_WORD, "W", {{0, 0, 1}, {3, 0, 1}, {3, 1, 1}, {5, 1, 2}}},
        {&G::TWEET_URL, "U", {{1, 0, 1}, {4, 0, 1}, {6, 1, 1}}},
        {&G::TWEET_LOCATION, "L", {{0, 0, 1}, {3, 1, 1}, {5, 0, 1}}},
    };
    return all;
}

int sizeOf(const kvr::NodeSetID& id, int agents)
{
    if (id.id == N::AGENT.id) return agents;
    if (id.id == N::TWEET.id) return 8;
    if (id.id == N::HASHTAG.id) return 3;
    return 2;  // words, links, locations
}

struct Options {
    bool sender = true;
    bool location = true;
    int agents = 4;
};

Network socialMedia(const Options& options = Options())
{
    Network net;
    for (const kvr::NodeSetID* id : {&N::AGENT, &N::TWEET, &N::HASHTAG, &N::WORD, &N::URL, &N::LOCATION}) {
        if (!options.location && id == &N::LOCATION) continue;
        net.addNodeSet(*id, sizeOf(*id, options.agents));
    }
    for (const Input& input : inputs()) {
        if (!options.sender && input.id == &G::SENDER_TWEET) continue;
        if (!options.location && input.id == &G::TWEET_LOCATION) continue;
        std::vector<Edge> edges;
        for (const Edge& e : input.edges) {
            const bool agentRow = input.id->type.source.id == N::AGENT.id;
            const bool agentCol = input.id->type.target.id == N::AGENT.id;
            if ((agentRow && e.row >= options.agents) || (agentCol && e.col >= options.agents)) continue;
            edges.push_back(e);
        }
        addGraph(net, *input.id, sizeOf(input.id->type.source, options.agents),
                 sizeOf(input.id->type.target, options.agents), edges);
    }
    return net;
}

enum class Target { network, cache };

// Every derived graph and attribute, built through one of the two interfaces.
Network deriveAll(Target target, const Network& input, bool* answer = nullptr)
{
    DeriveNetData derive;
    if (target == Target::network) {
        Network net = input;
        IDeriveNetData& schema = derive;
        for (const kvr::GraphID& id : schema.getDerivedGraphIds()) schema.createOrReplaceDerivedGraph(net, id);
        for (const auto& info : schema.getDerivedAttributeInfo()) schema.createOrReplaceDerivedAttribute(net, info);
        return net;
    }
    CNetCache cache(catalogue(), input);
    IDeriveNetCacheData& schema = derive;
    const bool ok = schema.createDerivedData(cache);
    if (answer != nullptr) *answer = ok;
    return cache.net();
}

const char* name(Target target) { return target == Target::network ? "network" : "cache"; }

std::vector<double> attributeOf(const Network& net, const velk::DerivedAttributeInfo& info)
{
    std::vector<double> out;
    const auto nodeSet = net.getNodeSet(info.nodeSetId, true);
    const auto column = nodeSet->nodeAttributes.find(info.name);
    if (column == nodeSet->nodeAttributes.end()) return out;
    for (int i = 0; i < static_cast<int>(nodeSet->nodeIds.size()); ++i) {
        float v = 0;
        if (column->second.getNumberValue(i, v)) out.push_back(v);
    }
    return out;
}

bool hasAttribute(const Network& net, const velk::DerivedAttributeInfo& info)
{
    const auto nodeSet = net.getNodeSet(info.nodeSetId, false);
    return nodeSet != net.nodeSets.end() && !attributeOf(net, info).empty();
}

// The input graphs as numpy matrices named by their letters.
std::string inputMatrices()
{
    std::ostringstream script;
    script << "import numpy as np\n"
              "def m(r, c, edges):\n"
              "    x = np.zeros((r, c))\n"
              "    for (i, j, v) in edges: x[i, j] = v\n"
              "    return x\n";
    for (const Input& input : inputs()) {
        script << input.letter << " = m(" << sizeOf(input.id->type.source, 4) << ", "
               << sizeOf(input.id->type.target, 4) << ", [";
        for (const Edge& e : input.edges) script << "(" << e.row << ", " << e.col << ", " << e.value << "), ";
        script << "])\n";
    }
    return script.str();
}

// The derived graphs and attributes by the definitions, as "g<n>" (table
// order, dense row-major) and "a<n>" lines.
std::map<std::string, std::vector<double>> reference()
{
    std::ostringstream script;
    script << inputMatrices();
    script << "def common(b):\n"
              "    b = (b != 0).astype(float)\n"
              "    return b @ b.T\n"
              "def nodiag(x):\n"
              "    x = x.copy(); np.fill_diagonal(x, 0); return x\n"
              "g3 = (S @ M).T\n"
              "g4 = S @ R @ S.T\n"
              "g5 = S @ P @ S.T\n"
              "x = g4 + g3\n"
              "g6 = np.where((x != 0) & (x.T != 0), np.maximum(x, x.T), 0)\n"
              "g7 = S @ Q @ S.T\n"
              "g = [common(S @ H), common(S @ W), g3, g4, g5, g6, g7, g3 + g4 + g7 + g5, P + R + Q,\n"
              "     S @ H, S @ U, S @ W, S @ L, nodiag(H.T @ H), H.T @ L, nodiag(W.T @ W), W.T @ L]\n"
              "for k, x in enumerate(g):\n"
              "    print('g%d' % (k + 1), ' '.join(repr(float(v)) for v in x.flatten()))\n"
              "for k, x in enumerate([S.sum(axis=1), H.sum(axis=0), U.sum(axis=0)]):\n"
              "    print('a%d' % (k + 1), ' '.join(repr(float(v)) for v in x))\n";
    return test_support::parseKeyedNumbers(test_support::runPython(script.str()));
}

const Graph* graphOf(const Network& net, const kvr::GraphID& id)
{
    const auto it = net.getGraph(id, false);
    return it == net.graphs.end() ? nullptr : &*it;
}

// Which of the 17 derived graphs (table numbers) are present.
std::vector<int> presentGraphs(const Network& net)
{
    std::vector<int> present;
    const std::vector<kvr::GraphID> ids = getDerivedGraphIds();
    for (std::size_t k = 0; k < ids.size(); ++k)
        if (graphOf(net, ids[k]) != nullptr) present.push_back(static_cast<int>(k) + 1);
    return present;
}

}  // namespace

TEST(TwitterDerivedData, ListsInBuildOrder)
{
    const std::vector<kvr::GraphID> ids = getDerivedGraphIds();
    ASSERT_EQ(ids.size(), 17u);
    EXPECT_EQ(std::string(ids[0].id), "Agent x Agent - Common Hashtags");
    EXPECT_EQ(std::string(ids[5].id), "Agent x Agent - Reciprocal");
    EXPECT_EQ(std::string(ids[8].id), "Tweet x Tweet - All Communication");
    EXPECT_EQ(std::string(ids[16].id), "Word x Location");
    const auto attributes = DeriveNetData().getDerivedAttributeInfo();
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(std::string(attributes[0].name), "TWEET_COUNT");
    EXPECT_EQ(std::string(attributes[2].nodeSetId.id), "Url");
}

TEST(TwitterDerivedData, AllGraphsAndAttributesMatchTheDefinitions)
{
    const auto expected = reference();
    ASSERT_EQ(expected.size(), 20u);
    const std::vector<kvr::GraphID> ids = getDerivedGraphIds();
    const auto attributes = getDerivedAttributes();
    for (Target target : {Target::network, Target::cache}) {
        bool answer = true;
        const Network net = deriveAll(target, socialMedia(), &answer);
        EXPECT_TRUE(answer) << name(target);
        EXPECT_EQ(net.graphs.size(), 9u + 17u) << name(target);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const Graph* g = graphOf(net, ids[k]);
            ASSERT_NE(g, nullptr) << name(target) << " " << ids[k].id;
            EXPECT_EQ(denseOf(*g), expected.at("g" + std::to_string(k + 1))) << name(target) << " " << ids[k].id;
        }
        for (std::size_t k = 0; k < attributes.size(); ++k)
            EXPECT_EQ(attributeOf(net, attributes[k]), expected.at("a" + std::to_string(k + 1)))
                << name(target) << " " << attributes[k].name;

        // Hand-worked cells. Agents: a 0, b 1, c 2, d 3.
        const Graph& retweeted = *graphOf(net, D::AA_RETWEETED_BY);
        EXPECT_EQ(retweeted.getEdgeValue(0, 1), 1.0f);  // a's t0 retweeted by b's t3
        EXPECT_EQ(retweeted.getEdgeValue(1, 0), 2.0f);  // b's t3 and t4 retweeted by a
        const Graph& mentioned = *graphOf(net, D::AA_MENTIONED_BY);
        EXPECT_EQ(mentioned.getEdgeValue(0, 1), 1.0f);  // a mentioned by b (t4)
        EXPECT_EQ(mentioned.getEdgeValue(1, 0), 3.0f);  // b mentioned by a three times
        // Reciprocal: (a, b) 1 + 1 = 2, (b, a) 2 + 3 = 5: 5 both ways; the
        // one-way pairs (d, c) and (a, c) get nothing.
        const Graph& reciprocal = *graphOf(net, D::AA_RECIPROCAL);
        EXPECT_EQ(cellsOf(reciprocal), (Cells{{{0, 1}, 5}, {{1, 0}, 5}}));
        EXPECT_TRUE(reciprocal.matrixProperties.symmetric);
        // a used 2 distinct hashtags; a and b share x.
        const Graph& common = *graphOf(net, D::AA_COMMON_HASHTAG);
        EXPECT_EQ(common.getEdgeValue(0, 0), 2.0f);
        EXPECT_EQ(common.getEdgeValue(0, 1), 1.0f);
        // x and y occur together in t0, x and z in t3; no diagonal.
        const Graph& cooccurrence = *graphOf(net, D::HASHTAG_CO_OCCURRENCE);
        EXPECT_EQ(cellsOf(cooccurrence), (Cells{{{0, 1}, 1}, {{0, 2}, 1}, {{1, 0}, 1}, {{2, 0}, 1}}));
        EXPECT_EQ(attributeOf(net, A::SENDER_TWEET_COUNT), (std::vector<double>{3, 2, 2, 1}));
    }
}

TEST(TwitterDerivedData, SecondRunBuildsNothing)
{
    CNetCache cache(catalogue(), socialMedia());
    DeriveNetCacheData derive;
    ASSERT_TRUE(derive.createDerivedData(cache));
    const std::size_t graphs = cache.net().graphs.size();
    EXPECT_TRUE(derive.createDerivedData(cache));
    EXPECT_EQ(cache.net().graphs.size(), graphs);

    // "Get or create" leaves a present graph and attribute as they are.
    Network net = deriveAll(Target::network, socialMedia());
    net.getGraph(D::AA_RECIPROCAL, true)->setEdge(2, 3, 9);
    getOrCreateDerivedGraph(net, D::AA_RECIPROCAL);
    EXPECT_EQ(graphOf(net, D::AA_RECIPROCAL)->getEdgeValue(2, 3), 9.0f);
}

TEST(TwitterDerivedData, MissingInputsAndNodeSets)
{
    struct Case {
        const char* name;
        Options options;
        std::vector<int> graphs;  // table numbers present afterwards
        std::vector<int> empty;   // of those, the ones without entries
        std::vector<bool> attributes;
    };
    const std::vector<Case> cases = {
        // Without the agent-to-agent graphs their union is not made.
        {"no sender graph", {false, true, 4}, {9, 14, 15, 16, 17}, {}, {false, true, true}},
        {"no location node set", {true, false, 4},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16}, {}, {true, true, true}},
        {"agents without nodes", {true, true, 0}, {1, 2, 9, 10, 11, 12, 13, 14, 15, 16, 17},
         {1, 2, 10, 11, 12, 13}, {false, true, true}},
    };
    const std::vector<kvr::GraphID> ids = getDerivedGraphIds();
    const auto attributes = getDerivedAttributes();
    for (const Case& c : cases) {
        for (Target target : {Target::network, Target::cache}) {
            const Network net = deriveAll(target, socialMedia(c.options));
            EXPECT_EQ(presentGraphs(net), c.graphs) << c.name << " " << name(target);
            for (int k : c.graphs) {
                const bool isEmpty = std::find(c.empty.begin(), c.empty.end(), k) != c.empty.end();
                EXPECT_EQ(cellsOf(*graphOf(net, ids[static_cast<std::size_t>(k - 1)])).empty(), isEmpty)
                    << c.name << " " << name(target) << " graph " << k;
            }
            for (std::size_t k = 0; k < attributes.size(); ++k)
                EXPECT_EQ(hasAttribute(net, attributes[k]), c.attributes[k])
                    << c.name << " " << name(target) << " attribute " << k;
        }
    }
}

TEST(TwitterDerivedData, ReplaceReciprocalWithoutInputs)
{
    Network net = socialMedia();
    addGraph(net, D::AA_RECIPROCAL, 4, 4, {{0, 1, 1}});
    DeriveNetData derive;
    EXPECT_EQ(derive.createOrReplaceDerivedGraph(net, D::AA_RECIPROCAL), net.graphs.end());
    EXPECT_EQ(graphOf(net, D::AA_RECIPROCAL), nullptr);

    // With the inputs present it is rebuilt from them (5 both ways, as above).
    derive.createOrReplaceDerivedGraph(net, D::AA_RETWEETED_BY);
    derive.createOrReplaceDerivedGraph(net, D::AA_MENTIONED_BY);
    const auto it = derive.createOrReplaceDerivedGraph(net, D::AA_RECIPROCAL);
    ASSERT_NE(it, net.graphs.end());
    EXPECT_EQ(cellsOf(*it), (Cells{{{0, 1}, 5}, {{1, 0}, 5}}));

    // Clearing removes every derived graph and attribute, and only those.
    derive.createOrReplaceDerivedAttribute(net, A::SENDER_TWEET_COUNT);
    derive.clearDerivedData(net);
    EXPECT_TRUE(presentGraphs(net).empty());
    EXPECT_EQ(net.graphs.size(), 9u);
    EXPECT_FALSE(hasAttribute(net, A::SENDER_TWEET_COUNT));
}

TEST(TwitterDerivedData, AttributesKeptOrReplaced)
{
    Network net = socialMedia();
    net.getNodeSet(N::AGENT, true)->addAttributeVector("TWEET_COUNT", std::vector<float>{7, 7, 7, 7});
    DeriveNetData derive;
    EXPECT_TRUE(getOrCreateDerivedAttribute(net, A::SENDER_TWEET_COUNT));
    EXPECT_EQ(attributeOf(net, A::SENDER_TWEET_COUNT), (std::vector<double>{7, 7, 7, 7}));
    EXPECT_TRUE(derive.createOrReplaceDerivedAttribute(net, A::SENDER_TWEET_COUNT));
    EXPECT_EQ(attributeOf(net, A::SENDER_TWEET_COUNT), (std::vector<double>{3, 2, 2, 1}));

    // Not one of the schema's: "USAGE_COUNT" on the agents.
    const velk::DerivedAttributeInfo onAgents(N::AGENT, "USAGE_COUNT", AttributeType::NUMBER, true);
    EXPECT_FALSE(derive.createOrReplaceDerivedAttribute(net, onAgents));
    CNetCache cache(catalogue(), socialMedia());
    EXPECT_FALSE(derive.getOrCreateDerivedAttribute(cache, onAgents));
    EXPECT_TRUE(derive.getOrCreateDerivedAttribute(cache, A::URL_USAGE_COUNT));
    EXPECT_EQ(attributeOf(cache.net(), A::URL_USAGE_COUNT), (std::vector<double>{2, 1}));
}

TEST(TwitterDerivedData, CacheGraphPositionAndCombinedGraph)
{
    CNetCache cache(catalogue(), socialMedia());
    DeriveNetCacheData derive;
    Graph both;
    EXPECT_FALSE(computeRetweetedByPlusMentionedBy(cache.net(), both));

    // Asking for the common-hashtag graph builds "Agent x Hashtag" first.
    const auto it = derive.getOrCreateDerivedGraph(cache, D::AA_COMMON_HASHTAG);
    ASSERT_NE(it, cache.endGraphs());
    EXPECT_EQ(std::string(it->id.id), "Agent x Agent - Common Hashtags");
    EXPECT_NE(cache.getGraph(D::AK_AGENT_HASHTAG), cache.endGraphs());
    EXPECT_EQ(derive.getOrCreateDerivedGraph(cache, kvr::GraphID(N::AGENT, N::AGENT, "Agent x Agent - Other")),
              cache.endGraphs());

    derive.getOrCreateDerivedGraph(cache, D::AA_RETWEETED_BY);
    ASSERT_TRUE(computeRetweetedByPlusMentionedBy(cache.net(), both));
    EXPECT_EQ(cellsOf(both), cellsOf(*cache.getGraph(D::AA_RETWEETED_BY)));
    derive.getOrCreateDerivedGraph(cache, D::AA_MENTIONED_BY);
    ASSERT_TRUE(computeRetweetedByPlusMentionedBy(cache.net(), both));
    // (a, b) 1 + 1, (b, a) 2 + 3, (d, c) 1, (a, c) 1.
    EXPECT_EQ(cellsOf(both), (Cells{{{0, 1}, 2}, {{1, 0}, 5}, {{3, 2}, 1}, {{0, 2}, 1}}));
}

TEST(TwitterDerivedData, EngineErrorEndsCreateAllWithFalse)
{
    // A sender graph stored as Tweet x Agent: its counted node set (rows) is
    // not the attribute's, which the toolkit reports as an engine error.
    Network net = socialMedia();
    net.removeGraph(G::SENDER_TWEET);
    addGraph(net, kvr::GraphID(N::TWEET, N::AGENT, "Agent x Tweet - Sender"), 8, 4, {{0, 0, 1}});
    CNetCache cache(catalogue(), net);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DeriveNetCacheData().createDerivedData(cache));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("createDegreeAttribute: graph nodeset must match attribute nodeset."), std::string::npos);
    // The graphs built before the error stay.
    EXPECT_NE(cache.getGraph(D::TT_ALL_COMMUNICATION), cache.endGraphs());
    // The single-item operations let it pass.
    DeriveNetData derive;
    EXPECT_THROW(derive.getOrCreateDerivedAttribute(cache, A::SENDER_TWEET_COUNT), kvr_exception);
}

// One-mode derived graphs allow self-loops only where their data puts a
// value on the diagonal, and a union where one of its one-mode inputs does.
// The imported tweet graphs are flagged as a file without self-loops gives
// them. Densities then take n(n - 1) cells (NetworkX at test time), or n²
// where the data has a diagonal (by hand).
TEST(TwitterDerivedData, SelfLoopsOnlyWhereTheDataHasThem)
{
    const std::vector<int> oneMode = {1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 16};
    struct Case {
        const char* name;
        bool selfLinks;           // a's t2 retweets a's t0; d's t7 mentions d
        bool retweetsAllowLoops;  // "Tweet x Tweet - Retweeted-By" read allowing self-loops
        std::vector<int> loops;   // the one-mode graphs that allow self-loops
    };
    const std::vector<Case> cases = {
        {"no agent reaches itself", false, false, {1, 2}},
        {"a self-retweet and a self-mention", true, false, {1, 2, 3, 4, 6, 8}},
        {"retweets read allowing self-loops", false, true, {1, 2, 9}},
    };
    const auto networkx = test_support::parseKeyedNumbers(test_support::runPython(
        inputMatrices() +
        "import networkx as nx\n"
        "def nodiag(x):\n"
        "    x = x.copy(); np.fill_diagonal(x, 0); return x\n"
        "g3 = (S @ M).T\n"
        "g4 = S @ R @ S.T\n"
        "x = g4 + g3\n"
        "g7 = S @ Q @ S.T\n"
        "g5 = S @ P @ S.T\n"
        "graphs = [(3, g3), (4, g4), (5, g5), (6, np.where((x != 0) & (x.T != 0), np.maximum(x, x.T), 0)),\n"
        "          (7, g7), (8, g3 + g4 + g7 + g5), (9, P + R + Q),\n"
        "          (14, nodiag(H.T @ H)), (16, nodiag(W.T @ W))]\n"
        "for k, g in graphs:\n"
        "    G = nx.from_numpy_array(g, create_using=nx.Graph if k == 6 else nx.DiGraph)\n"
        "    print('d%d' % k, repr(nx.density(G)))\n"));
    ASSERT_EQ(networkx.size(), 9u);

    const std::vector<kvr::GraphID> ids = getDerivedGraphIds();
    const auto densityOf = [](const Graph& g) {
        double edges = 0;
        double maximum = 0;
        return kvr::graphmeasures::density(g, edges, maximum);
    };
    for (const Case& c : cases) {
        Network input = socialMedia();
        for (auto& g : input.graphs)
            if (g.unimodal()) g.matrixProperties.diagonal = false;
        Graph& retweets = *input.getGraph(G::TWEET_RETWEETED_BY, true);
        if (c.selfLinks) {
            retweets.setEdge(0, 2, 1);
            input.getGraph(G::TWEET_MENTIONS, true)->setEdge(7, 3, 1);
        }
        if (c.retweetsAllowLoops) retweets.matrixProperties.diagonal = true;
        for (Target target : {Target::network, Target::cache}) {
            const Network net = deriveAll(target, input);
            for (int k : oneMode) {
                const Graph* g = graphOf(net, ids[static_cast<std::size_t>(k - 1)]);
                ASSERT_NE(g, nullptr) << c.name << " " << name(target) << " graph " << k;
                const bool loops = std::find(c.loops.begin(), c.loops.end(), k) != c.loops.end();
                EXPECT_EQ(g->matrixProperties.diagonal, loops)
                    << c.name << " " << name(target) << " graph " << k;
            }
            // a and b share x and have two hashtags each: 4 of 16 cells.
            EXPECT_DOUBLE_EQ(densityOf(*graphOf(net, D::AA_COMMON_HASHTAG)), 4.0 / 16);
            if (c.selfLinks) {
                // Retweets (a, b), (b, a), (d, c) and (a, a); mentions (a, b),
                // (b, a), (a, c) and (d, d): 4 of 16 cells each.
                EXPECT_DOUBLE_EQ(densityOf(*graphOf(net, D::AA_RETWEETED_BY)), 4.0 / 16) << name(target);
                EXPECT_DOUBLE_EQ(densityOf(*graphOf(net, D::AA_MENTIONED_BY)), 4.0 / 16) << name(target);
            } else if (!c.retweetsAllowLoops) {
                for (const auto& expected : networkx) {
                    const int k = std::stoi(expected.first.substr(1));
                    EXPECT_NEAR(densityOf(*graphOf(net, ids[static_cast<std::size_t>(k - 1)])),
                                expected.second.at(0), 1e-12)
                        << name(target) << " graph " << k;
                }
            }
        }
    }
}

// The two common-topic graphs hold a link for nearly every pair of agents in
// real data. Velk's runs leave them out of "create all" and build one for
// the measure key that names it (any measure, its id in any letter case).
TEST(TwitterDerivedData, CommonTopicGraphsOnlyForTheKeysThatNameThem)
{
    const std::vector<kvr::GraphID> ids = getDerivedGraphIds();
    CNetCache all(catalogue(), socialMedia());
    ASSERT_TRUE(DeriveNetCacheData().createDerivedData(all));
    CNetCache cache(catalogue(), socialMedia());
    ASSERT_TRUE(DeriveNetCacheData(CommonGraphs::WhenNamed).createDerivedData(cache));
    EXPECT_EQ(presentGraphs(cache.net()),
              (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    // The other graphs in the order the full build gives them.
    std::vector<std::string> order;
    std::vector<std::string> fullOrder;
    for (const auto& g : cache.net().graphs) order.emplace_back(g.id.id);
    for (const auto& g : all.net().graphs)
        if (!(g.id.id == D::AA_COMMON_HASHTAG.id) && !(g.id.id == D::AA_COMMON_WORD.id))
            fullOrder.emplace_back(g.id.id);
    EXPECT_EQ(order, fullOrder);
    EXPECT_EQ(getGraphsBuiltWhenNamed().size(), 2u);

    // A twitter measure derives what it reads, not the common-topic graphs.
    std::vector<MeasureKey> completed;
    CNetCache measured(catalogue(), socialMedia());
    measured.completeKeys({MeasureKey(std::string("twitter-mostMentioned"))}, completed);
    EXPECT_EQ(presentGraphs(measured.net()),
              (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));

    // A key of another measure that names the word graph builds it, and only
    // it. By hand: a used w0 (t0); b w0 and w1 (t3); c w1 twice (t5); d none.
    const kvr::GraphID named(N::AGENT, N::AGENT, "agent x agent - common words");
    measured.completeKeys({MeasureKey(velk::Measure("totalDegreeCentrality", named))}, completed);
    ASSERT_EQ(completed.size(), 1u);
    const Graph* words = graphOf(measured.net(), D::AA_COMMON_WORD);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(
        cellsOf(*words),
        (Cells{{{0, 0}, 1}, {{0, 1}, 1}, {{1, 0}, 1}, {{1, 1}, 2}, {{1, 2}, 1}, {{2, 1}, 1}, {{2, 2}, 1}}));
    EXPECT_EQ(graphOf(measured.net(), D::AA_COMMON_HASHTAG), nullptr);
    // The same values as the full build's (numpy reference of the first test).
    EXPECT_EQ(denseOf(*words), denseOf(*graphOf(all.net(), D::AA_COMMON_WORD)));
    // Stored as compactly as the other graphs: no row holds room beyond its
    // entries or the four every new row gets.
    for (int r = 0; r < words->rows(); ++r)
        EXPECT_LE(words->edges.row(r).capacity(), std::max<std::size_t>(words->edges.row(r).size(), 4)) << r;

    // The hashtag graph through the same step: a used x and y, b x and z.
    velk::Measure density("density", D::AA_COMMON_HASHTAG);
    EXPECT_EQ(createNamedDerivedGraphs<INetCache>(measured, density.input), 1);
    EXPECT_EQ(cellsOf(*graphOf(measured.net(), D::AA_COMMON_HASHTAG)),
              (Cells{{{0, 0}, 2}, {{0, 1}, 1}, {{1, 0}, 1}, {{1, 1}, 2}}));
    // Present now: nothing built again.
    EXPECT_EQ(createNamedDerivedGraphs<INetCache>(measured, density.input), 0);

    // Without social-media data a name builds nothing.
    Network bare;
    bare.addNodeSet(N::AGENT, 2);
    CNetCache other(catalogue(), bare);
    EXPECT_EQ(createNamedDerivedGraphs<INetCache>(other, density.input), 0);
    EXPECT_EQ(other.net().graphs.size(), 0u);
}
