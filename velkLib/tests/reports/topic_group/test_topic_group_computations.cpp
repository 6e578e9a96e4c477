// The topic-group report's computations on the hand-made network of
// topic_group_test_support.h. Every expected number is worked by hand from
// that network (the working is in the comments).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kelvra/algorithms/graph_operators.h"
#include "topic_group_test_support.h"
#include "velk/reports/topic_group/topic_group_data.h"

using namespace topic_group_test;
using report_test::caught;
namespace tgd = velk::topic_group;
using TgcFloats = std::vector<float>;

namespace {

class TopicGroupComputations : public TopicGroupFixture {
protected:
    // The report over the hand parameters, initialised on the cache.
    std::unique_ptr<RecordingTopicGroupReport> prepared(CNetCache& cache)
    {
        auto report = makeTopicGroupReport(handParameters());
        report->parseParameters();
        report->abusiveDocuments = {{0, 1.0f}, {4, 2.0f}};
        report->init(cache);
        return report;
    }
    // computeTopicGroupData then computeTopicGroupMeasures for the node.
    static void page(RecordingTopicGroupReport& report, CNetCache& cache, const std::string& node)
    {
        ASSERT_TRUE(report.computeTopicGroupData(cache, node, report.topicGroupData));
        report.computeTopicGroupMeasures(cache, report.topicGroupData);
    }
};

TEST_F(TopicGroupComputations, TopicGroupDataAgentsInterestAndConceptMasks)
{
    CNetCache cache(catalogue, handNetwork());
    auto report = prepared(cache);
    tgd::TopicGroupData data;
    ASSERT_TRUE(report->computeTopicGroupData(cache, "1", data));
    EXPECT_EQ(data.topicGroupNodeIndex, 0);
    EXPECT_EQ(data.agentCount, 6u);
    EXPECT_EQ(data.topicGroupAgents, (std::vector<int>{0, 1, 2}));
    // "a1" is an agent of interest, "zz" names no agent.
    EXPECT_EQ(data.agentsOfInterest, (std::vector<int>{1}));
    EXPECT_EQ(data.getConceptMask(kTgsKnowledge), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(data.getConceptMask(kTgsBeliefs), (std::vector<bool>{true, false, false}));

    ASSERT_TRUE(report->computeTopicGroupData(cache, "2", data));
    EXPECT_EQ(data.topicGroupAgents, (std::vector<int>{2, 3}));
    EXPECT_TRUE(data.agentsOfInterest.empty());
    EXPECT_EQ(data.getConceptMask(kTgsKnowledge), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(caught([&] { data.getConceptMask(tgsNodeset("location", "location")); }),
              "Concept mask map does not contain a mask for concept nodeset location");

    EXPECT_FALSE(report->computeTopicGroupData(cache, "9", data));
    EXPECT_EQ(data.topicGroupNodeIndex, -1);

    // A later graph to the same concepts replaces the mask.
    Network later = handNetwork();
    tgsGraph(later, kTgsTopics, kTgsKnowledge, "topics x knowledge again", {{0, 3, 2}});
    CNetCache laterCache(catalogue, later);
    ASSERT_TRUE(report->computeTopicGroupData(laterCache, "1", data));
    EXPECT_EQ(data.getConceptMask(kTgsKnowledge), (std::vector<bool>{false, false, false, true}));
}

TEST_F(TopicGroupComputations, ConceptCountsPerDocument)
{
    CNetCache cache(catalogue, handNetwork());
    auto report = prepared(cache);
    page(*report, cache, "1");
    // Concepts held by a topic group of an author: a0, a1 k0 k1 b0; a2 k0
    // k1 k2 b0; a3 k2; a4, a5 nothing. d0: k0 on, k3 off, b0 on; d1: k3
    // off, b1 off; d2: k1 on; d3: k2 k0 on, b2 off; d4: k2 on; d5 (author
    // in no group): k0 b0 off; d6: k3 off; d7: no concept.
    EXPECT_EQ(report->onTopicConceptCount, (TgcFloats{2, 0, 1, 2, 1, 0, 0, 0}));
    EXPECT_EQ(report->offTopicConceptCount, (TgcFloats{1, 2, 0, 1, 0, 2, 1, 0}));
    // Group 1's documents d0..d3; its on-topic ones (d0, d2, d3) use k0..k3,
    // b0 and b2: only d1's b1 is exclusive. Other documents count 0.
    EXPECT_EQ(report->exclusiveOffTopicConceptCount, (TgcFloats{0, 1, 0, 0, 0, 0, 0, 0}));

    // Group 2's documents d3, d4 are both on-topic and use only k0, k2, b2.
    page(*report, cache, "2");
    EXPECT_EQ(report->exclusiveOffTopicConceptCount, (TgcFloats(8, 0.0f)));

    // A document x concept graph whose columns differ from the concepts'.
    Network wide = handNetwork();
    wide.getGraph(kvr::GraphID(kTgsDocuments, kTgsKnowledge, "doc knowledge"), true)->resizeAndKeepData(8, 5);
    CNetCache wideCache(catalogue, wide);
    auto wideReport = prepared(wideCache);
    ASSERT_TRUE(wideReport->computeTopicGroupData(wideCache, "1", wideReport->topicGroupData));
    EXPECT_EQ(caught([&] { wideReport->computeTopicGroupMeasures(wideCache, wideReport->topicGroupData); }),
              "edges_difference: graphs must have the same number of columns.");
}

struct TgcFlowCase {
    const char* graph;
    bool transpose;
    std::vector<int> members;
    std::vector<int> interest;
    // receivedFromGroup, sentToNonGroup, receivedFromNonGroup, sentToGroup,
    // receivedFromAgentsOfInterest, totalSent, totalReceived
    std::vector<TgcFloats> expected;
};

TEST_F(TopicGroupComputations, GroupFlowsDirectedAndUndirected)
{
    const Network network = handNetwork();
    const TgcFlowCase cases[] = {
        // talk, group 1, a1 of interest: a0>a4 and a1>a5 leave the group,
        // a4>a1, a3>a2, a5>a0 enter it, a1>a5 comes from the agent of interest.
        {"talk", false, {0, 1, 2}, {1},
         {{0, 0, 0, 0, 2, 1}, {2, 1, 0, 0, 0, 0}, {4, 3, 2, 0, 0, 0}, {0, 0, 0, 2, 3, 4}, {0, 0, 0, 0, 0, 1},
          {3, 1, 0, 2, 3, 4}, {4, 4, 2, 0, 2, 1}}},
        // The same with every edge reversed.
        {"talk", true, {0, 1, 2}, {1},
         {{0, 0, 0, 2, 3, 4}, {4, 3, 2, 0, 0, 0}, {2, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 2, 1}, {1, 0, 0, 0, 3, 0},
          {4, 4, 2, 0, 2, 1}, {3, 1, 0, 2, 3, 4}}},
        // mail, group 2: each edge once from the higher index (a4 to a2,
        // a3 to a0); the self-loop counts nothing.
        {"mail", false, {2, 3}, {},
         {{1, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 0}, TgcFloats(6, 0.0f),
          {0, 0, 0, 1, 1, 0}, {1, 0, 1, 0, 0, 0}}},
        {"mail", true, {2, 3}, {},
         {{0, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 0}, TgcFloats(6, 0.0f),
          {1, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 1, 0}}},
    };
    for (const TgcFlowCase& c : cases) {
        SCOPED_TRACE(std::string(c.graph) + (c.transpose ? " transposed" : ""));
        const auto graph = network.getGraph(kvr::GraphID(kTgsAgents, kTgsAgents, c.graph), true);
        tgd::GroupFlow flow;
        tgd::computeGroupFlowPerAgent(*graph, c.transpose, tgd::toMask(c.members, 6), tgd::toMask(c.interest, 6),
                                      true, flow);
        const std::vector<TgcFloats> got{flow.receivedFromGroup, flow.sentToNonGroup, flow.receivedFromNonGroup,
                                         flow.sentToGroup,       flow.receivedFromAgentsOfInterest,
                                         flow.totalSent,         flow.totalReceived};
        EXPECT_EQ(got, c.expected);
    }

    tgd::Graph wide;
    wide.resize(2, 3, 0.0);
    tgd::GroupFlow flow;
    EXPECT_EQ(caught([&] { tgd::computeGroupFlowPerAgent(wide, false, {}, {}, true, flow); }),
              "countGroupFlowPerAgent must be square.");
    tgd::ExternalInternal edges;
    EXPECT_EQ(caught([&] { tgd::countExternalInternalEdgesPerAgent(wide, tgd::TopicGroupData(), edges); }),
              "countInternalExternal : requires unimodal graph");

    // Through the report: one flow per listed graph that exists.
    CNetCache cache(catalogue, handNetwork());
    auto report = prepared(cache);
    page(*report, cache, "1");
    ASSERT_EQ(report->flows.size(), 2u);
    EXPECT_EQ(report->flows.begin()->first.id, "mail");
    EXPECT_EQ(report->flows.at(kvr::GraphID(kTgsAgents, kTgsAgents, "talk")).totalSent,
              (TgcFloats{3, 1, 0, 2, 3, 4}));
}

TEST_F(TopicGroupComputations, BridgeOffTopicAndExternalInternal)
{
    CNetCache cache(catalogue, handNetwork());
    auto report = prepared(cache);
    page(*report, cache, "1");
    const auto& bridge = report->bridgeResult;
    // References (mentions + replies) other than the author: d0 a1 a4 and
    // d2 a0 a3 and d3 a4 a1 mix members and non-members; d1 refers only to
    // its author a0. a4 and a1 are referred to by two bridge documents.
    EXPECT_EQ(bridge.bridgeSent, (TgcFloats{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(bridge.bridgeReferenced, (TgcFloats{1, 2, 0, 1, 2, 0}));
    // a0's d0 and d1, a2's d3 and, outside the group, a4's d5 and d6 have
    // off-topic concepts: every author is counted.
    EXPECT_EQ(bridge.offTopicSent, (TgcFloats{2, 0, 1, 0, 2, 0}));
    ASSERT_EQ(bridge.externalInternal.size(), 2u);
    const auto& talk = bridge.externalInternal.at(kvr::GraphID(kTgsAgents, kTgsAgents, "talk"));
    // Only a0>a1 stays inside the group.
    EXPECT_EQ(talk.internal, (TgcFloats{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(talk.external, (TgcFloats{2, 2, 1, 1, 2, 2}));
    const auto& mail = bridge.externalInternal.at(kvr::GraphID(kTgsAgents, kTgsAgents, "mail"));
    // The self-loop on the member a1 counts at both of its ends.
    EXPECT_EQ(mail.internal, (TgcFloats{0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(mail.external, (TgcFloats{1, 0, 1, 1, 1, 0}));

    // Without the document node set no document counts as off-topic and no
    // document has categories, so there is no nuke count either.
    std::string parameters = handParameters();
    const std::string documents = "<documentNodeset id='document' type='resource'/>";
    parameters.erase(parameters.find(documents), documents.size());
    auto withoutDocuments = makeTopicGroupReport(parameters);
    withoutDocuments->parseParameters();
    withoutDocuments->init(cache);
    page(*withoutDocuments, cache, "1");
    EXPECT_EQ(withoutDocuments->bridgeResult.bridgeSent, (TgcFloats{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(withoutDocuments->bridgeResult.offTopicSent, TgcFloats(6, 0.0f));
    EXPECT_TRUE(withoutDocuments->onTopicConceptCount.empty());
    EXPECT_TRUE(withoutDocuments->nukeResult.nukeSent.empty());
}

TEST_F(TopicGroupComputations, NukeCountsFreshPerPageAndPerNetwork)
{
    CNetCache cache(catalogue, handNetwork());
    auto report = prepared(cache);
    // d0 and d4 are abusive (the recording classifier).
    const std::vector<TgcFloats> expected{{1, 0, 0, 1, 0, 0}, {2, 1, 1, 1, 2, 1}, {1, 1, 0, 0, 1, 0},
                                          {4, 2, 1, 1, 3, 0}};
    for (const char* node : {"1", "2"}) {
        SCOPED_TRACE(node);
        page(*report, cache, node);
        const auto& nuke = report->nukeResult;
        EXPECT_EQ((std::vector<TgcFloats>{nuke.nukeSent, nuke.documentsSent, nuke.nukeReferenced,
                                          nuke.documentsReferenced}),
                  expected);
    }

    // A second network without the authorship graph: nothing of the first.
    Network second = handNetwork("second");
    second.removeGraph(kvr::GraphID(kTgsAgents, kTgsDocuments, "authorship"));
    CNetCache secondCache(catalogue, second);
    report->init(secondCache);
    page(*report, secondCache, "1");
    EXPECT_TRUE(report->nukeResult.nukeSent.empty());
    EXPECT_TRUE(report->nukeResult.documentsReferenced.empty());
    EXPECT_TRUE(report->bridgeResult.bridgeSent.empty());
    EXPECT_TRUE(report->bridgeResult.externalInternal.empty());
    EXPECT_TRUE(report->onTopicConceptCount.empty());
    EXPECT_TRUE(report->offTopicConceptCount.empty());
    EXPECT_TRUE(report->exclusiveOffTopicConceptCount.empty());
    EXPECT_EQ(report->flows.size(), 2u);
}

TEST_F(TopicGroupComputations, GraphsThatDoNotFitTheirNodeSets)
{
    // An authorship graph to seven documents while the documents are eight.
    Network shortAuthorship = handNetwork();
    shortAuthorship.removeGraph(kvr::GraphID(kTgsAgents, kTgsDocuments, "authorship"));
    shortAuthorship.addNodeSet(tgsNodeset("seven", "resource"), 7);
    tgsGraph(shortAuthorship, kTgsAgents, tgsNodeset("seven", "resource"), "authorship", {{0, 0, 1}});
    CNetCache shortCache(catalogue, shortAuthorship);
    auto report = prepared(shortCache);
    ASSERT_TRUE(report->computeTopicGroupData(shortCache, "1", report->topicGroupData));
    EXPECT_EQ(caught([&] { report->computeTopicGroupMeasures(shortCache, report->topicGroupData); }),
              "The graph authorship does not fit the nodeset document: 6 x 7.");

    // Reference graphs of another size than the first: the list stops.
    Network mixed = handNetwork();
    tgsGraph(mixed, kTgsAgents, kTgsAgents, "agents referred", {{0, 1, 1}});
    CNetCache mixedCache(catalogue, mixed);
    const tgd::DataGraphIds references{
        tgd::DataGraphId(kvr::GraphID(kTgsDocuments, kTgsAgents, "mentions"), false),
        tgd::DataGraphId(kvr::GraphID(kTgsAgents, kTgsAgents, "agents referred"), false)};
    EXPECT_EQ(caught([&] { tgd::DataGraphUnion<CNetCache> sum(mixedCache, references); }),
              "The graphs of a list must have the same size: agents referred");

    // An interaction graph over other agents than the membership graph's.
    Network other = handNetwork();
    other.addNodeSet(tgsNodeset("people", "agent"), 3);
    tgsGraph(other, tgsNodeset("people", "agent"), tgsNodeset("people", "agent"), "talk elsewhere", {{0, 1, 1}});
    CNetCache otherCache(catalogue, other);
    auto otherReport = makeTopicGroupReport(
        "<topicGroup nodesetId='topics'/><agentNodeset id='agent' type='agent'/>"
        "<agentInteractionGraphs><graph id='talk elsewhere'/></agentInteractionGraphs>");
    otherReport->parseParameters();
    otherReport->init(otherCache);
    ASSERT_TRUE(otherReport->computeTopicGroupData(otherCache, "1", otherReport->topicGroupData));
    EXPECT_EQ(caught([&] { otherReport->computeTopicGroupMeasures(otherCache, otherReport->topicGroupData); }),
              "The graph talk elsewhere does not fit the nodeset agent: 3 x 3.");
}

TEST_F(TopicGroupComputations, DataGraphViews)
{
    Network network = handNetwork();
    CNetCache cache(catalogue, network);
    const kvr::GraphID mentions(kTgsDocuments, kTgsAgents, "mentions");
    const kvr::GraphID replies(kTgsDocuments, kTgsAgents, "replies");

    const tgd::DataGraph<CNetCache> missing(cache, tgd::DataGraphId(kvr::GraphID(kTgsAgents, kTgsAgents, "no"), false));
    EXPECT_FALSE(missing);
    const tgd::DataGraph<CNetCache> plain(cache, tgd::DataGraphId(mentions, false));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain.pointer, &*cache.net().getGraph(mentions, true));
    const tgd::DataGraph<CNetCache> turned(cache, tgd::DataGraphId(mentions, true));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->rows(), 6);
    EXPECT_EQ(turned->cols(), 8);
    EXPECT_EQ(turned->getEdgeValue(4, 0), 1.0f);  // d0 mentions a4
    EXPECT_EQ(turned->getEdgeValue(0, 4), 0.0f);

    EXPECT_FALSE(tgd::DataGraphUnion<CNetCache>(cache, {tgd::DataGraphId(kvr::GraphID(kTgsAgents, kTgsAgents, "no"),
                                                                         false)}));
    // An agent x document copy of replies, summed transposed with replies:
    // every cell of replies doubles, sized 8 x 6 by the first.
    Network doubled = handNetwork();
    tgd::Graph back;
    kvr::graphalgs::transpose(*doubled.getGraph(replies, true), back);
    doubled.addGraph(kvr::GraphID(kTgsAgents, kTgsDocuments, "replied by"), back);
    CNetCache doubledCache(catalogue, doubled);
    const tgd::DataGraphUnion<CNetCache> sum(
        doubledCache, {tgd::DataGraphId(kvr::GraphID(kTgsAgents, kTgsDocuments, "replied by"), true),
                       tgd::DataGraphId(kvr::GraphID(kTgsAgents, kTgsAgents, "missing"), false),
                       tgd::DataGraphId(replies, false)});
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->rows(), 8);
    EXPECT_EQ(sum->cols(), 6);
    EXPECT_EQ(sum->getEdgeValue(3, 4), 2.0f);
    EXPECT_EQ(sum->getEdgeValue(7, 2), 2.0f);
    EXPECT_EQ(sum->getEdgeValue(0, 1), 0.0f);
    EXPECT_EQ(tgd::getExistingGraphIds(doubledCache, {tgd::DataGraphId(replies, false),
                                                      tgd::DataGraphId(kvr::GraphID(kTgsAgents, kTgsAgents, "x"),
                                                                       true)})
                  .size(),
              1u);
}

TEST_F(TopicGroupComputations, MasksAndIndices)
{
    EXPECT_EQ(tgd::toMask({3, 0, 3}, 5), (std::vector<bool>{true, false, false, true, false}));
    EXPECT_EQ(tgd::toMask({}, 3), (std::vector<bool>(3, false)));
    EXPECT_EQ(tgd::toIndices({false, true, true, false, true}), (std::vector<int>{1, 2, 4}));
    EXPECT_TRUE(tgd::toIndices(std::vector<bool>(4, false)).empty());
}

}  // namespace
