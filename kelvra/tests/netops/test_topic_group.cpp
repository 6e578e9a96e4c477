// The topic-group engine: similarity, topic groups, membership, concept
// graphs and cohesion attributes. Expected values are hand-worked from the
// definitions in the comments, or computed at test time by NetworkX and
// python-igraph (Debian's /usr/bin/python3).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/clustering/louvain.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/topic_group.h"
#include "test_support/python_runner.h"

namespace {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<Graph>;
using Edge = std::pair<int, int>;
namespace tg = kvr::topic_group;

const kvr::NodeSetID AGENTS(kvr::Agent, "agent");
const kvr::NodeSetID CONCEPTS(kvr::Knowledge, "concept");
const kvr::NodeSetID TOPICS(kvr::NodeSetType("group"), "topic group");

kvr::GraphID graphId(const kvr::NodeSetID& source, const kvr::NodeSetID& target, const std::string& id)
{
    return kvr::GraphID(source, target, kvr::string_lowercase(id));
}

const kvr::GraphID TALK = graphId(AGENTS, AGENTS, "talk");
const kvr::GraphID MAIL = graphId(AGENTS, AGENTS, "mail");
const kvr::GraphID USES = graphId(AGENTS, CONCEPTS, "uses");

struct Weighted {
    int from;
    int to;
    float value;
};

// A network of `agents` agents named "a0", "a1", ... and `concepts`
// concepts; agent i is stored at position order[i] (identity when empty),
// so that the same data can be laid out in another node order.
struct Builder {
    Net net;
    std::vector<int> order;

    Builder(int agents, int concepts, std::vector<int> order_ = {}) : order(std::move(order_))
    {
        if (order.empty())
            for (int i = 0; i < agents; ++i) order.push_back(i);
        auto a = net.addNodeSet(AGENTS, agents);
        for (int i = 0; i < agents; ++i) a->setNodeId(order[static_cast<std::size_t>(i)], "a" + std::to_string(i));
        net.addNodeSet(CONCEPTS, concepts);
    }
    int at(int agent) const { return order[static_cast<std::size_t>(agent)]; }

    // An agent x agent graph without self-loops, directed.
    void interaction(const kvr::GraphID& id, const std::vector<Weighted>& edges)
    {
        auto g = net.addGraph(id);
        g->matrixProperties.diagonal = false;
        for (const auto& e : edges) g->setEdge(at(e.from), at(e.to), e.value);
    }
    // Agent x concept links, value 1, flagged binary as the host hands them over.
    void uses(const kvr::GraphID& id, const std::vector<Edge>& links)
    {
        auto g = net.addGraph(id);
        g->matrixProperties.binary = true;
        for (const auto& l : links) g->setEdge(at(l.first), l.second, 1.0f);
    }
};

tg::DataParams params(std::set<kvr::GraphID> interactions, std::set<kvr::GraphID> concepts)
{
    tg::DataParams data;
    data.topicGroupNodeset = TOPICS;
    data.agentNodeset = AGENTS;
    data.interactionGraphs = std::move(interactions);
    data.agentConceptGraphs = std::move(concepts);
    return data;
}

tg::CalcParams minSize(unsigned n)
{
    tg::CalcParams calc;
    calc.minGroupSize = n;
    calc.maxGroups = 100;
    return calc;
}

const Graph* findGraph(const Net& net, const std::string& id)
{
    for (const auto& g : net.graphs)
        if (g.id.id == kvr::string_lowercase(id)) return &g;
    return nullptr;
}

std::vector<std::string> graphNames(const Net& net)
{
    std::vector<std::string> names;
    for (const auto& g : net.graphs) names.push_back(g.id.id);
    return names;
}

std::map<Edge, float> cells(const Graph& g)
{
    std::map<Edge, float> out;
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it) out[{r, it.alter()}] = it.value();
    return out;
}

// Each topic group (by node id) as the set of its agents' ids.
std::map<std::string, std::set<std::string> > membersById(const Net& net)
{
    const auto topics = net.getNodeSet(TOPICS, true);
    const auto agents = net.getNodeSet(AGENTS, true);
    const Graph* txa = findGraph(net, "topic group x agent");
    std::map<std::string, std::set<std::string> > out;
    for (int k = 0; k < txa->rows(); ++k) {
        auto& set = out[topics->nodeIds[static_cast<std::size_t>(k)]];
        for (auto it = txa->edgesBegin(k); it != txa->edgesEnd(k); ++it)
            set.insert(agents->nodeIds[static_cast<std::size_t>(it.alter())]);
    }
    return out;
}

std::vector<float> attribute(const Net& net, const std::string& name)
{
    const auto topics = net.getNodeSet(TOPICS, true);
    CNodeAttributes::const_iterator column;
    if (!topics->nodeAttributes.get(kvr::string_lowercase(name), column)) {
        ADD_FAILURE() << "no attribute " << name;
        return {};
    }
    return column->second.getNumberValues();
}

std::string message(const std::function<void()>& run)
{
    try {
        run();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no exception)";
}

// ---- similarity -------------------------------------------------------------------------

// Five agents; concepts: a0 {0, 1}, a1 {0, 1}, a2 {1}, a3 {2}, a4 {2}.
// talk: 1->0 (2), 0->2 (1), 2->3 (1); mail: 1->0 (1), 4->3 (3).
// Summed interaction: (1,0) 3, (0,2) 1, (2,3) 1, (4,3) 3, so a = 3.
// Shared concepts of interacting pairs: {0,1} 2, {0,2} 1 (linked only from
// the lower index), {3,4} 1; {2,3} share none, {1,2} never interact; b = 2.
// Similarity on cells stored in both: (1,0) 3/6 + 2/4 = 1, (0,2) 1/6 + 1/4
// = 5/12, (4,3) 3/6 + 1/4 = 3/4.
Builder fiveAgents(std::vector<int> order = {})
{
    Builder b(5, 3, std::move(order));
    b.interaction(TALK, {{1, 0, 2}, {0, 2, 1}, {2, 3, 1}});
    b.interaction(MAIL, {{1, 0, 1}, {4, 3, 3}});
    b.uses(USES, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}});
    return b;
}

TEST(TopicGroupSimilarity, HandWorkedOnFiveAgents)
{
    Builder b = fiveAgents();
    Graph similarity;
    ASSERT_TRUE(tg::createAgentSimilarityGraph(b.net, {TALK, MAIL}, {USES}, similarity));

    const Graph* interaction = findGraph(b.net, "overall interaction");
    ASSERT_NE(interaction, nullptr);
    EXPECT_EQ(interaction->id.type.source.id, "agent");
    EXPECT_EQ(interaction->id.type.target.id, "agent");
    const std::map<Edge, float> summed{{{1, 0}, 3.f}, {{0, 2}, 1.f}, {{2, 3}, 1.f}, {{4, 3}, 3.f}};
    EXPECT_EQ(cells(*interaction), summed);

    const Graph* shared = findGraph(b.net, "overall shared concept");
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->matrixProperties.symmetric);
    EXPECT_FALSE(shared->matrixProperties.diagonal);
    const std::map<Edge, float> counts{{{0, 1}, 2.f}, {{1, 0}, 2.f}, {{0, 2}, 1.f},
                                       {{2, 0}, 1.f}, {{3, 4}, 1.f}, {{4, 3}, 1.f}};
    EXPECT_EQ(cells(*shared), counts);

    EXPECT_EQ(similarity.id.id, "Agent Similarity");
    EXPECT_FALSE(similarity.matrixProperties.symmetric);
    const auto sim = cells(similarity);
    ASSERT_EQ(sim.size(), 3u);
    EXPECT_FLOAT_EQ(sim.at({1, 0}), 1.0f);
    EXPECT_FLOAT_EQ(sim.at({0, 2}), 5.0f / 12.0f);
    EXPECT_FLOAT_EQ(sim.at({4, 3}), 0.75f);
    for (const auto& c : sim) {
        EXPECT_GT(c.second, 0.f);
        EXPECT_LE(c.second, 1.f);
    }
}

TEST(TopicGroupSimilarity, SharedCountsDoNotDependOnAgentOrder)
{
    Builder forward = fiveAgents();
    Builder reverse = fiveAgents({4, 3, 2, 1, 0});
    Graph s1;
    Graph s2;
    ASSERT_TRUE(tg::createAgentSimilarityGraph(forward.net, {TALK, MAIL}, {USES}, s1));
    ASSERT_TRUE(tg::createAgentSimilarityGraph(reverse.net, {TALK, MAIL}, {USES}, s2));
    const auto byId = [](const Net& net) {
        const auto agents = net.getNodeSet(AGENTS, true);
        std::map<std::pair<std::string, std::string>, float> out;
        for (const auto& c : cells(*findGraph(net, "overall shared concept")))
            out[{agents->nodeIds[static_cast<std::size_t>(c.first.first)],
                 agents->nodeIds[static_cast<std::size_t>(c.first.second)]}] = c.second;
        return out;
    };
    EXPECT_EQ(byId(forward.net), byId(reverse.net));
    EXPECT_EQ(byId(forward.net).size(), 6u);
}

TEST(TopicGroupSimilarity, SupNormAndBinarizeMultiply)
{
    Graph g(2, 3);
    EXPECT_EQ(tg::supNorm(g), 0.0);
    g.setEdge(0, 0, 0.f);  // stored zeros only
    EXPECT_EQ(tg::supNorm(g), 0.0);
    g.setEdge(0, 1, -4.f);
    g.setEdge(1, 2, 3.f);
    EXPECT_EQ(tg::supNorm(g), 4.0);

    // binary(a) x binary(b): a's values 5 and 2 and b's 7 count as 1.
    Graph a(2, 2);
    a.setEdge(0, 0, 5.f);
    a.setEdge(0, 1, 2.f);
    a.setEdge(1, 1, 1.f);
    Graph b(2, 2);
    b.setEdge(0, 1, 7.f);
    b.setEdge(1, 1, 1.f);
    Graph product(2, 2);
    tg::binarize_multiply(a, b, product);
    const std::map<Edge, float> expected{{{0, 1}, 2.f}, {{1, 1}, 1.f}};
    EXPECT_EQ(cells(product), expected);

    const auto id = tg::getDefaultGraphId(TOPICS, AGENTS);
    EXPECT_EQ(std::string(id.id), "topic group x agent");
    EXPECT_EQ(id.type.source.id, "topic group");
    EXPECT_EQ(id.type.target.id, "agent");
}

// Summing 0/1 graphs gives 2 where both hold a cell, so the sum is no
// longer flagged binary: a = 2 and the similarity stays in (0, 1]:
// (1,0) = 2 x 0.5 / 2 + 1 x 0.5 / 1 = 1, (2,1) = 1 x 0.5 / 2 + 0.5 = 0.75.
TEST(TopicGroupSimilarity, SumOfBinaryInteractionGraphsIsWeighted)
{
    Builder b(3, 1);
    b.interaction(TALK, {{1, 0, 1.f}, {2, 1, 1.f}});
    b.interaction(MAIL, {{1, 0, 1.f}});
    b.net.getGraph(TALK, true)->matrixProperties.binary = true;
    b.net.getGraph(MAIL, true)->matrixProperties.binary = true;
    b.uses(USES, {{0, 0}, {1, 0}, {2, 0}});
    Graph similarity;
    ASSERT_TRUE(tg::createAgentSimilarityGraph(b.net, {TALK, MAIL}, {USES}, similarity));
    EXPECT_FALSE(findGraph(b.net, "overall interaction")->matrixProperties.binary);
    const auto sim = cells(similarity);
    ASSERT_EQ(sim.size(), 2u);
    EXPECT_FLOAT_EQ(sim.at({1, 0}), 1.0f);
    EXPECT_FLOAT_EQ(sim.at({2, 1}), 0.75f);
}

// ---- run answers false --------------------------------------------------------------------

TEST(TopicGroupRun, FalseWithoutInteractionGraphsLeavesNetworkUnchanged)
{
    Builder b = fiveAgents();
    const auto before = graphNames(b.net);
    const auto nodeSets = b.net.nodeSets.size();
    EXPECT_FALSE(tg::run(params({graphId(AGENTS, AGENTS, "missing")}, {USES}), minSize(1), {}, b.net));
    EXPECT_EQ(graphNames(b.net), before);
    EXPECT_EQ(b.net.nodeSets.size(), nodeSets);
}

TEST(TopicGroupRun, FalseWithoutConceptGraphAddsOnlyTheInteraction)
{
    Builder b = fiveAgents();
    auto expected = graphNames(b.net);
    expected.push_back("overall interaction");
    EXPECT_FALSE(tg::run(params({TALK}, {graphId(AGENTS, CONCEPTS, "missing")}), minSize(1), {}, b.net));
    EXPECT_EQ(graphNames(b.net), expected);
    EXPECT_EQ(b.net.nodeSets.size(), 2u);
}

TEST(TopicGroupRun, FalseWhenASupremumNormIsZero)
{
    // Interaction values all 0 (stored): a = 0.
    Builder zero(3, 1);
    zero.interaction(TALK, {{0, 1, 0.f}, {1, 2, 0.f}});
    zero.uses(USES, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_FALSE(tg::run(params({TALK}, {USES}), minSize(1), {}, zero.net));
    EXPECT_EQ(zero.net.getNodeSet(TOPICS, false), zero.net.nodeSets.end());

    // Agents interact but share no concept: b = 0.
    Builder apart(3, 3);
    apart.interaction(TALK, {{0, 1, 1.f}, {1, 2, 1.f}});
    apart.uses(USES, {{0, 0}, {1, 1}, {2, 2}});
    EXPECT_FALSE(tg::run(params({TALK}, {USES}), minSize(1), {}, apart.net));
    EXPECT_NE(findGraph(apart.net, "overall shared concept"), nullptr);
    EXPECT_EQ(apart.net.getNodeSet(TOPICS, false), apart.net.nodeSets.end());
}

// ---- two cliques -------------------------------------------------------------------------

// Clique X = a0..a4 (all use concept 0), clique Y = a5..a7 (concept 1);
// inside a clique every pair talks once, from the lower to the higher
// index, and 1->0 also back; a4->a5 joins the cliques without a shared
// concept. a1 and a2 also use concept 2, a3 alone concept 3. With
// `bridge`, a0 also talks to a5 and a6 and uses concept 1. With
// `isolated`, a8 neither talks nor shares anything.
Builder twoCliques(bool bridge, bool isolated = false, std::vector<int> order = {})
{
    const int agents = isolated ? 9 : 8;
    Builder b(agents, 4, std::move(order));
    std::vector<Weighted> talk;
    std::vector<Edge> uses;
    const std::vector<std::vector<int> > cliques{{0, 1, 2, 3, 4}, {5, 6, 7}};
    for (std::size_t c = 0; c < cliques.size(); ++c) {
        const auto& q = cliques[c];
        for (std::size_t i = 0; i < q.size(); ++i) {
            uses.push_back({q[i], static_cast<int>(c)});
            for (std::size_t j = i + 1; j < q.size(); ++j) talk.push_back({q[i], q[j], 1.f});
        }
    }
    talk.push_back({1, 0, 1.f});
    talk.push_back({4, 5, 1.f});
    uses.push_back({1, 2});
    uses.push_back({2, 2});
    uses.push_back({3, 3});
    if (bridge) {
        talk.push_back({0, 5, 1.f});
        talk.push_back({0, 6, 1.f});
        uses.push_back({0, 1});
    }
    b.interaction(TALK, talk);
    b.uses(USES, uses);
    return b;
}

TEST(TopicGroupRun, TwoCliquesGiveTwoNumberedTopicGroups)
{
    Builder b = twoCliques(false);
    ASSERT_TRUE(tg::run(params({TALK}, {USES}), minSize(2), {}, b.net));
    const auto topics = b.net.getNodeSet(TOPICS, true);
    EXPECT_EQ(topics->id.type, kvr::NodeSetType("group"));
    ASSERT_EQ(topics->nodeIds.size(), 2u);
    const std::map<std::string, std::set<std::string> > expected{{"1", {"a0", "a1", "a2", "a3", "a4"}},
                                                                  {"2", {"a5", "a6", "a7"}}};
    EXPECT_EQ(membersById(b.net), expected);
    // The link a4-a5 shares no concept, so the groups take no other agents.
    const Graph* txa = findGraph(b.net, "topic group x agent");
    EXPECT_EQ(txa->id.type.source.id, "topic group");
    for (const auto& c : cells(*txa)) EXPECT_EQ(c.second, 1.0f);
}

TEST(TopicGroupRun, ReversedAgentOrderGivesTheSameTopicGroups)
{
    Builder forward = twoCliques(true);
    Builder reverse = twoCliques(true, false, {7, 6, 5, 4, 3, 2, 1, 0});
    ASSERT_TRUE(tg::run(params({TALK}, {USES}), minSize(2), {}, forward.net));
    ASSERT_TRUE(tg::run(params({TALK}, {USES}), minSize(2), {}, reverse.net));
    EXPECT_EQ(membersById(forward.net), membersById(reverse.net));
    EXPECT_EQ(membersById(forward.net).size(), 2u);
}

// With the bridge, a0 (core of group 1) has two similarity links into Y.
// Similarity links (every value 1 here): X is a 5-clique, internal 10, size
// 5, threshold 2 x ceil(10 / 5) = 4; Y a triangle, internal 3, size 3,
// threshold 2 x ceil(3 / 3) = 2. a0 has 2 links into Y: it joins group 2;
// a5 and a6 have one link into X each: below 4, they stay out.
TEST(TopicGroupRun, AugmentationAndConceptGraphsOnTwoCliques)
{
    Builder b = twoCliques(true);
    ASSERT_TRUE(tg::run(params({TALK}, {USES}), minSize(2), {}, b.net));
    const std::map<std::string, std::set<std::string> > expected{{"1", {"a0", "a1", "a2", "a3", "a4"}},
                                                                  {"2", {"a0", "a5", "a6", "a7"}}};
    EXPECT_EQ(membersById(b.net), expected);

    // T x C counts core members only: group 1 uses concept 0 five times,
    // concept 2 twice (kept), concept 3 once and concept 1 once (a0; both
    // dropped); group 2 uses concept 1 three times: the added a0 does not count.
    const Graph* txc = findGraph(b.net, "topic group x concept");
    ASSERT_NE(txc, nullptr);
    const std::map<Edge, float> concepts{{{0, 0}, 5.f}, {{0, 2}, 2.f}, {{1, 1}, 3.f}};
    EXPECT_EQ(cells(*txc), concepts);

    EXPECT_EQ(attribute(b.net, "agent Count"), (std::vector<float>{5.f, 4.f}));
    EXPECT_EQ(attribute(b.net, "concept Count"), (std::vector<float>{2.f, 1.f}));
}

TEST(TopicGroupAugment, ThresholdsAndSingleAgentGroups)
{
    // Groups 0 = {0, 1, 2, 3} (complete: internal 6, threshold 2 x ceil(6/4) = 4),
    // 1 = {4, 5, 6} (triangle: threshold 2), 2 = {7} (no internal link:
    // threshold 0); agent 8 has no group.
    Graph l(9, 9);
    l.matrixProperties.symmetric = true;
    l.matrixProperties.diagonal = false;
    const auto link = [&l](int i, int j) {
        l.setEdge(i, j, 0.5f);
        l.setEdge(j, i, 0.5f);
    };
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) link(i, j);
    link(4, 5);
    link(5, 6);
    link(4, 6);
    link(0, 4);  // agent 0: two links into group 1 -> joins
    link(0, 5);
    link(3, 6);  // agent 3: one link into group 1 -> stays out
    link(4, 1);  // agent 4: three links into group 0, below 4 -> stays out
    link(4, 2);
    link(1, 7);  // agent 1: one link into group 2 -> joins (threshold 0, one link)
    link(8, 5);  // agent 8 has no group: never joins
    l.setEdge(7, 7, 1.f);  // a self-loop counts nowhere
    kvr::graphalgs::Partition groups(std::vector<int>{0, 0, 0, 0, 1, 1, 1, 2, -1});
    Graph txa(3, 9);
    for (int i = 0; i < 8; ++i) txa.setEdge(groups.groupOf[static_cast<std::size_t>(i)], i, 1.f);
    auto expected = cells(txa);
    expected[{1, 0}] = 1.f;
    expected[{2, 1}] = 1.f;
    tg::augmentTopicGroupAgents(l, groups, txa);
    EXPECT_EQ(cells(txa), expected);
}

TEST(TopicGroupRun, SingleAgentGroupReceivesOnlyLinkedAgents)
{
    Builder b = twoCliques(false, true);
    ASSERT_TRUE(tg::run(params({TALK}, {USES}), minSize(1), {}, b.net));
    const auto groups = membersById(b.net);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups.at("3"), (std::set<std::string>{"a8"}));
    EXPECT_EQ(groups.at("2"), (std::set<std::string>{"a5", "a6", "a7"}));
    // The isolated agent's group: no internal edge, reciprocity 1, density 0.
    EXPECT_FLOAT_EQ(attribute(b.net, "talk Reciprocity")[2], 1.f);
    EXPECT_FLOAT_EQ(attribute(b.net, "talk Density")[2], 0.f);
    EXPECT_FLOAT_EQ(attribute(b.net, "talk Echo Chamberness")[2], 0.f);
}

TEST(TopicGroupRun, MinimumSizeAboveLargestGroupGivesEmptyTopicGroups)
{
    Builder b = twoCliques(true);
    ASSERT_TRUE(tg::run(params({TALK}, {USES}), minSize(6), {}, b.net));
    EXPECT_TRUE(b.net.getNodeSet(TOPICS, true)->nodeIds.empty());
    const Graph* txa = findGraph(b.net, "topic group x agent");
    const Graph* txc = findGraph(b.net, "topic group x concept");
    ASSERT_NE(txa, nullptr);
    ASSERT_NE(txc, nullptr);
    EXPECT_EQ(txa->rows(), 0);
    EXPECT_EQ(txc->rows(), 0);
    EXPECT_TRUE(attribute(b.net, "agent Count").empty());
    EXPECT_TRUE(attribute(b.net, "talk Density").empty());
}

TEST(TopicGroupRun, ExistingTopicGroupNodesetIsReplaced)
{
    Builder b = twoCliques(false);
    b.net.addNodeSet(TOPICS, 7);
    b.net.addGraph(graphId(TOPICS, CONCEPTS, "old groups"));
    ASSERT_TRUE(tg::run(params({TALK}, {USES}), minSize(2), {}, b.net));
    EXPECT_EQ(findGraph(b.net, "old groups"), nullptr);
    EXPECT_EQ(b.net.getNodeSet(TOPICS, true)->nodeIds, (std::vector<kvr::string_lowercase>{"1", "2"}));
}

TEST(TopicGroupRun, LimitOfOneHundredGroupsInLouvainOrder)
{
    // 101 separate pairs (a2p, a2p+1) that talk and share concept 0.
    Builder b(202, 1);
    std::vector<Weighted> talk;
    std::vector<Edge> uses;
    for (int p = 0; p < 101; ++p) {
        talk.push_back({2 * p + 1, 2 * p, 1.f});
        uses.push_back({2 * p, 0});
        uses.push_back({2 * p + 1, 0});
    }
    b.interaction(TALK, talk);
    b.uses(USES, uses);
    tg::OutputParams output;
    output.addLouvainGraph = true;
    ASSERT_TRUE(tg::run(params({TALK}, {USES}), minSize(2), output, b.net));
    const auto topics = b.net.getNodeSet(TOPICS, true);
    ASSERT_EQ(topics->nodeIds.size(), 100u);
    for (int k = 0; k < 100; ++k) EXPECT_EQ(topics->nodeIds[static_cast<std::size_t>(k)], std::to_string(k + 1));

    // Groups of equal size keep ascending Louvain group number.
    const Graph* louvainGraph = findGraph(b.net, "louvain graph");
    ASSERT_NE(louvainGraph, nullptr);
    EXPECT_TRUE(louvainGraph->matrixProperties.symmetric);
    kvr::graphalgs::Partition partition;
    ASSERT_TRUE(tg::createAgentPartition(*louvainGraph, partition));
    partition.createGroups();
    ASSERT_EQ(partition.groups.size(), 101u);
    const Graph* txa = findGraph(b.net, "topic group x agent");
    int k = 0;
    for (const auto& group : partition.groups) {
        if (k == 100) break;
        std::vector<int> row;
        for (auto it = txa->edgesBegin(k); it != txa->edgesEnd(k); ++it) row.push_back(it.alter());
        EXPECT_EQ(row, group.second.members) << "topic group " << k + 1;
        ++k;
    }
}

TEST(TopicGroupRun, LouvainGraphAndSecondRunFails)
{
    Builder b = twoCliques(false);
    tg::OutputParams output;
    output.addLouvainGraph = true;
    ASSERT_TRUE(tg::run(params({TALK}, {USES}), minSize(2), output, b.net));
    const Graph* louvainGraph = findGraph(b.net, "louvain graph");
    ASSERT_NE(louvainGraph, nullptr);
    EXPECT_TRUE(louvainGraph->matrixProperties.symmetric);
    EXPECT_EQ(louvainGraph->id.type.source.id, "agent");
    EXPECT_EQ(message([&] { tg::run(params({TALK}, {USES}), minSize(2), output, b.net); }),
              "Could not add the graph because a graph with the same id exists: overall interaction");
}

// ---- failures ----------------------------------------------------------------------------

struct FailureCase {
    std::string name;
    std::function<void(Builder&, tg::DataParams&)> setUp;
    std::string message;
    std::vector<std::string> added;  // graphs the run leaves behind
};

TEST(TopicGroupRun, FailuresKeepWhatEarlierStepsAdded)
{
    const kvr::NodeSetID other(kvr::Agent, "other");
    const std::vector<FailureCase> cases{
        {"interaction graphs of different sizes",
         [&](Builder& b, tg::DataParams& data) {
             b.net.addNodeSet(other, 3);
             const auto id = graphId(other, other, "chat");
             b.net.addGraph(id)->setEdge(0, 1, 1.f);
             data.interactionGraphs.insert(id);
         },
         "Could not add interaction graph. Check that all are of the same type.",
         {}},
        {"concepts of other agents",
         [&](Builder& b, tg::DataParams& data) {
             b.net.addNodeSet(other, 8);
             const auto id = graphId(other, CONCEPTS, "other uses");
             b.net.addGraph(id)->setEdge(0, 1, 1.f);
             data.agentConceptGraphs.insert(id);
         },
         "Agent x Concept graph is not the same agent type as the interaction graphs: other uses",
         {"overall interaction"}},
        {"interaction columns of another node set",
         [&](Builder& b, tg::DataParams& data) {
             b.net.addNodeSet(other, 3);
             const auto id = graphId(AGENTS, other, "to others");
             b.net.addGraph(id)->setEdge(2, 1, 1.f);
             data.interactionGraphs = {id};
         },
         "edges_intersection: graphs must have the same dimensions.",
         {"overall interaction", "overall shared concept"}},
        {"two concept graphs on one concept node set",
         [&](Builder& b, tg::DataParams& data) {
             const auto id = graphId(AGENTS, CONCEPTS, "also uses");
             b.net.addGraph(id)->setEdge(0, 0, 1.f);
             data.agentConceptGraphs.insert(id);
         },
         "Could not add the graph because a graph with the same id exists: topic group x concept",
         {"overall interaction", "overall shared concept", "topic group x agent", "topic group x concept"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Builder b = twoCliques(false);
        tg::DataParams data = params({TALK}, {USES});
        c.setUp(b, data);
        auto expected = graphNames(b.net);
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(message([&] { tg::run(data, minSize(2), {}, b.net); }), c.message);
        EXPECT_EQ(graphNames(b.net), expected);
    }
}

// ---- attributes against NetworkX and igraph -----------------------------------------------

// Density (networkx.density) and reciprocity (igraph, ignore_loops, "ratio")
// of each topic group's sub-graph of the interaction graph (values all 1).
TEST(TopicGroupAttributes, CohesionMatchesNetworkXAndIgraph)
{
    Builder b = twoCliques(true, true);
    ASSERT_TRUE(tg::run(params({TALK}, {USES}), minSize(1), {}, b.net));
    const Graph* txa = findGraph(b.net, "topic group x agent");
    const Graph* talk = findGraph(b.net, "talk");
    std::ostringstream in;
    for (const auto& c : cells(*talk)) in << "e " << c.first.first << " " << c.first.second << "\n";
    for (int k = 0; k < txa->rows(); ++k) {
        in << "g";
        for (auto it = txa->edgesBegin(k); it != txa->edgesEnd(k); ++it) in << " " << it.alter();
        in << "\n";
    }
    const std::string data = test_support::tempPath(".txt");
    test_support::writeWholeFile(data, in.str());
    const std::string out = test_support::runPython(R"(
import sys
import networkx as nx
import igraph
edges, groups = [], []
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == 'e': edges.append((int(f[1]), int(f[2])))
    else: groups.append([int(x) for x in f[1:]])
G = nx.DiGraph(edges)
for k, members in enumerate(groups):
    S = nx.DiGraph()
    S.add_nodes_from(members)
    S.add_edges_from((u, v) for u, v in edges if u in members and v in members)
    d = nx.density(S)
    index = {m: i for i, m in enumerate(members)}
    h = igraph.Graph(n=len(members), edges=[(index[u], index[v]) for u, v in S.edges()], directed=True)
    r = h.reciprocity(ignore_loops=True, mode="ratio") if S.number_of_edges() else 1.0
    print(k, d, r)
)",
                                                    {data});
    std::remove(data.c_str());
    const auto expected = test_support::parseKeyedNumbers(out);
    const auto density = attribute(b.net, "talk Density");
    const auto reciprocity = attribute(b.net, "talk Reciprocity");
    const auto echo = attribute(b.net, "talk Echo Chamberness");
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(txa->rows()));
    ASSERT_EQ(density.size(), expected.size());
    bool someReciprocityBelowOne = false;
    for (int k = 0; k < txa->rows(); ++k) {
        const auto& e = expected.at(std::to_string(k));
        EXPECT_NEAR(density[static_cast<std::size_t>(k)], e[0], 1e-6) << k;
        EXPECT_NEAR(reciprocity[static_cast<std::size_t>(k)], e[1], 1e-6) << k;
        EXPECT_NEAR(echo[static_cast<std::size_t>(k)], std::cbrt(e[0]) * std::cbrt(e[1]), 1e-6) << k;
        someReciprocityBelowOne = someReciprocityBelowOne || e[1] < 0.999;
    }
    EXPECT_TRUE(someReciprocityBelowOne);
}

// ---- ring of cliques ------------------------------------------------------------------------

// networkx.ring_of_cliques(6, 5) as the interaction graph, each link stored
// in one direction chosen by its end points with weight 1 + (7u + 3v) % 4;
// the agents of clique c use concept c and the ring links join agents that
// share none. NetworkX builds the symmetrised similarity from the
// definition: interaction summed over both directions' cells, shared
// concepts of interacting pairs, i x 0.5 / a + s x 0.5 / b on cells stored in
// both, the larger of (i, j) and (j, i).
TEST(TopicGroupRun, RingOfCliquesMatchesNetworkX)
{
    const std::string out = test_support::runPython(R"(
import networkx as nx
G = nx.ring_of_cliques(6, 5)
n = G.number_of_nodes()
I = {}
for u, v in G.edges():
    a, b = (u, v) if (u + v) % 2 == 0 else (v, u)
    I[(a, b)] = 1 + (7 * a + 3 * b) % 4
    print("e", a, b, I[(a, b)])
concept = {u: u // 5 for u in G.nodes()}
for u in G.nodes():
    print("c", u, concept[u])
S = {}
for (a, b) in I:
    S[(a, b)] = S[(b, a)] = 1 if concept[a] == concept[b] else 0
S = {k: v for k, v in S.items() if v}
A = max(abs(v) for v in I.values())
B = max(abs(v) for v in S.values())
sim = {k: I[k] * 0.5 / A + S[k] * 0.5 / B for k in I if k in S}
L = {}
for (a, b), v in sim.items():
    for key in ((a, b), (b, a)):
        L[key] = max(L.get(key, 0), v)
for (a, b), v in sorted(L.items()):
    print("s", a, b, repr(v))
)");
    Builder b(30, 6);
    std::vector<Weighted> talk;
    std::vector<Edge> uses;
    std::map<Edge, double> expected;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::string kind;
        f >> kind;
        if (kind == "e") {
            Weighted w{};
            f >> w.from >> w.to >> w.value;
            talk.push_back(w);
        } else if (kind == "c") {
            Edge e;
            f >> e.first >> e.second;
            uses.push_back(e);
        } else if (kind == "s") {
            Edge e;
            double v = 0;
            f >> e.first >> e.second >> v;
            expected[e] = v;
        }
    }
    ASSERT_EQ(talk.size(), 66u);
    b.interaction(TALK, talk);
    b.uses(USES, uses);
    tg::OutputParams output;
    output.addLouvainGraph = true;
    ASSERT_TRUE(tg::run(params({TALK}, {USES}), minSize(2), output, b.net));

    const auto louvain = cells(*findGraph(b.net, "louvain graph"));
    ASSERT_EQ(louvain.size(), expected.size());
    for (const auto& c : expected) EXPECT_NEAR(louvain.at(c.first), c.second, 1e-6);

    const auto groups = membersById(b.net);
    ASSERT_EQ(groups.size(), 6u);
    std::set<std::set<std::string> > found;
    for (const auto& g : groups) found.insert(g.second);
    std::set<std::set<std::string> > cliques;
    for (int c = 0; c < 6; ++c) {
        std::set<std::string> q;
        for (int i = 0; i < 5; ++i) q.insert("a" + std::to_string(5 * c + i));
        cliques.insert(q);
    }
    EXPECT_EQ(found, cliques);
}

}  // namespace
