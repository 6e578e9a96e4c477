// The main computer's dispatcher and its multi-level, correlation,
// workplace-congruence, incremental and dyad stages on small networks whose
// values are worked out by hand in the comments.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "compute_test_support.h"
#include "kelvra/kvr_exception.h"
#include "velk/compute/measure_computer_main.h"
#include "velk/measures/measure_ids.h"
#include "velk/netcache/net_cache.h"

using compute_test::addGraph;
using compute_test::nodeset;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

namespace {

const kvr::NodeSetID AGENT = nodeset("agent", "agent");
const kvr::NodeSetID TEAM = nodeset("agent", "team");
const kvr::NodeSetID KNOWLEDGE = nodeset("knowledge", "knowledge");
const kvr::NodeSetID TASK = nodeset("task", "task");

// g (agent x agent, 6 nodes): a diamond 0->1, 0->2, 1->3, 2->3 and 4->5.
const kvr::GraphID G(AGENT, AGENT, "g");
// path (team x team): 0->1->2.
const kvr::GraphID PATH(TEAM, TEAM, "path");
// expertise (team x knowledge): rows {k0, k1}, {k1, k2}, {k2}.
const kvr::GraphID EXPERTISE(TEAM, KNOWLEDGE, "expertise");

INetCache::Network structureNetwork()
{
    INetCache::Network net;
    net.addNodeSet(AGENT, 6);
    net.addNodeSet(TEAM, 3);
    net.addNodeSet(KNOWLEDGE, 3);
    addGraph(net, AGENT, AGENT, "g", {{{0, 1}, 1}, {{0, 2}, 1}, {{1, 3}, 1}, {{2, 3}, 1}, {{4, 5}, 1}});
    addGraph(net, TEAM, TEAM, "path", {{{0, 1}, 1}, {{1, 2}, 1}});
    addGraph(net, TEAM, KNOWLEDGE, "expertise", {{{0, 0}, 1}, {{0, 1}, 1}, {{1, 1}, 1}, {{1, 2}, 1}, {{2, 2}, 1}});
    return net;
}

// An organisation of 2 agents, 2 knowledge items and 2 tasks:
// agent x knowledge a0->k0, a1->k0; knowledge x task k0->t0, k1->t0, k1->t1;
// agent x task a0->t0 (2), a1->t0, a1->t1; agent x agent a0->a1;
// task x task t0->t1, t1->t0.
INetCache::Network organisationNetwork()
{
    INetCache::Network net;
    net.addNodeSet(AGENT, 2);
    net.addNodeSet(KNOWLEDGE, 2);
    net.addNodeSet(TASK, 2);
    addGraph(net, AGENT, KNOWLEDGE, "ak", {{{0, 0}, 1}, {{1, 0}, 1}});
    addGraph(net, KNOWLEDGE, TASK, "kt", {{{0, 0}, 1}, {{1, 0}, 1}, {{1, 1}, 1}});
    addGraph(net, AGENT, TASK, "at", {{{0, 0}, 2}, {{1, 0}, 1}, {{1, 1}, 1}});
    addGraph(net, AGENT, AGENT, "aa", {{{0, 1}, 1}});
    addGraph(net, TASK, TASK, "tt", {{{0, 1}, 1}, {{1, 0}, 1}});
    return net;
}

// An overall request (no graph) flagged as reading the whole meta-network.
MeasureKey overallKey(const std::string& id)
{
    velk::Measure::Input input;
    input.metaMatrix = true;
    return MeasureKey(id, input);
}

std::vector<std::string> ids(const IMeasureComputer::Result& result)
{
    std::vector<std::string> out;
    for (const auto& element : result) out.push_back(element.key.id);
    return out;
}

class MeasureComputerMainTest : public ::testing::Test {
protected:
    MeasureComputerMainTest()
        : catalogue(compute_test::catalogue()),
          structure(catalogue, structureNetwork()),
          organisation(catalogue, organisationNetwork()),
          computer(catalogue.measures)
    {
    }

    const CMeasureScript& catalogue;
    CNetCache structure;
    CNetCache organisation;
    MeasureComputerMain computer;
    IMeasureComputer::Result result;
};

}  // namespace

TEST_F(MeasureComputerMainTest, WeakComponentsStoreAllThreeValuesInOrder)
{
    // Components {0,1,2,3} and {4,5}.
    ASSERT_EQ(computer.computeMeasure(structure, MeasureKey("weakComponentSize", G), result), 1);
    EXPECT_THAT(ids(result), ElementsAre("weakComponentSize", "weakComponentMembers", "weakComponentCount"));
    EXPECT_THAT(result[0].value.nodeLevel, ElementsAre(4, 4, 4, 4, 2, 2));
    EXPECT_TRUE(result[0].value.isNodeLevel);
    EXPECT_EQ(result[0].value.nodeset.id, kvr::string_lowercase("agent"));
    EXPECT_THAT(result[1].value.nodeLevel, ElementsAre(0, 0, 0, 0, 1, 1));
    EXPECT_EQ(result[2].value.graphLevel, 2.f);
    EXPECT_TRUE(result[2].value.isGraphLevel);
    EXPECT_FALSE(result[2].value.isNodeLevel);
}

TEST_F(MeasureComputerMainTest, EigenvectorCentralityKeepsItsScaleAndYieldsTheCentralization)
{
    // Path of 3: eigenvector proportional to (1, sqrt 2, 1); divided by its
    // largest value (1/sqrt 2, 1, 1/sqrt 2); centralization = sum of
    // (1 - value) over n - 2 = 2 - sqrt 2.
    ASSERT_EQ(computer.computeMeasure(structure, MeasureKey("eigenvectorCentralization", PATH), result), 1);
    EXPECT_THAT(ids(result), ElementsAre("eigenvectorCentrality", "eigenvectorCentralization"));
    const MeasureValue& centrality = result[0].value;
    ASSERT_EQ(centrality.nodeLevel.size(), 3u);
    ASSERT_GT(centrality.nodeLevelScale, 0.f);
    const float h = static_cast<float>(1 / std::sqrt(2.0));
    std::vector<float> scaled;
    for (float v : centrality.nodeLevel) scaled.push_back(v / centrality.nodeLevelScale);
    EXPECT_THAT(scaled, Pointwise(FloatNear(1e-4f), std::vector<float>{h, 1, h}));
    EXPECT_NEAR(result[1].value.graphLevel, 2 - std::sqrt(2.0), 1e-4);
    EXPECT_EQ(centrality.nodeset.id, kvr::string_lowercase("team"));
}

TEST_F(MeasureComputerMainTest, CongruenceOrgIdAlsoStoresTheNodeVector)
{
    // Required knowledge A N^T: a0 needs k0 2, k1 2; a1 needs k0 1, k1 2.
    // Both have k0 only: a0 lacks 2 of 4, a1 2 of 3; overall 4 of 7.
    ASSERT_EQ(computer.computeMeasure(organisation, overallKey("congruenceOrgAgentKnowledgeNeeds"), result), 1);
    EXPECT_THAT(ids(result), ElementsAre("congruenceAgentKnowledgeNeeds", "congruenceOrgAgentKnowledgeNeeds"));
    EXPECT_THAT(result[0].value.nodeLevel, Pointwise(FloatNear(1e-6f), std::vector<float>{0.5f, 2.f / 3}));
    EXPECT_EQ(result[0].value.nodeset.id, kvr::string_lowercase("agent"));
    EXPECT_NEAR(result[1].value.graphLevel, 4.0 / 7, 1e-6);
}

TEST_F(MeasureComputerMainTest, WorkplaceCongruenceStoresThreeValues)
{
    // P = (agent x task)(task x task)(task x agent) = {(0,1): 2, (1,0): 2,
    // (1,1): 2} (a1's t1 needs t0, done by a0 and a1; its t0 needs its own
    // t1); the agent graph shares (0,1). Row/column degrees of P: (1, 2) and (1, 2).
    // a0: count (0 + 1) / 2, weight 2 / 2; a1: count 1 / 4, weight 2 / 4;
    // graph level 2 shared cell ends / 6.
    ASSERT_EQ(computer.computeMeasure(organisation, overallKey("socialTechnicalCongruence"), result), 1);
    EXPECT_THAT(ids(result),
                ElementsAre("individualCongruence", "weightedIndividualCongruence", "socialTechnicalCongruence"));
    EXPECT_THAT(result[0].value.nodeLevel, ElementsAre(0.5f, 0.25f));
    EXPECT_THAT(result[1].value.nodeLevel, ElementsAre(1.f, 0.5f));
    EXPECT_NEAR(result[2].value.graphLevel, 1.0 / 3, 1e-6);
}

TEST_F(MeasureComputerMainTest, CorrelationNodeModeStoresFiveRowVectors)
{
    // Rows {k0,k1}, {k1,k2}, {k2} over m = 3 columns; pairs (x = common):
    // 01 x=1, 02 x=0, 12 x=1. Means over the 2 other rows of
    //   Jaccard:       01 1/3, 02 0, 12 1/2
    //   agreement:     (m + 2x - di - dj) / m: 01 1/3, 02 0, 12 2/3
    //   difference:    1 - agreement
    //   cosine:        01 1/2, 02 0, 12 1/sqrt 2
    //   expertise:     sum over j of (dj - x) / ((m - di)(n - 1)): 2/2, 1/2, 3/4
    ASSERT_EQ(computer.computeMeasure(structure, MeasureKey("correlationExpertise", EXPERTISE), result), 1);
    EXPECT_THAT(ids(result), ElementsAre("correlationSimilarity", "correlationResemblance",
                                         "correlationDistinctiveness", "correlationExpertise",
                                         "correlationCosineSimilarity"));
    const auto near = [](std::vector<float> expected) { return Pointwise(FloatNear(1e-5f), expected); };
    const float r = static_cast<float>(std::sqrt(0.5));
    EXPECT_THAT(result[0].value.nodeLevel, near({1.f / 6, 5.f / 12, 1.f / 4}));
    EXPECT_THAT(result[1].value.nodeLevel, near({1.f / 6, 1.f / 2, 1.f / 3}));
    EXPECT_THAT(result[2].value.nodeLevel, near({5.f / 6, 1.f / 2, 2.f / 3}));
    EXPECT_THAT(result[3].value.nodeLevel, near({1.f, 0.5f, 0.75f}));
    EXPECT_THAT(result[4].value.nodeLevel, near({0.25f, (0.5f + r) / 2, r / 2}));
    for (const auto& element : result) {
        EXPECT_TRUE(element.value.isNodeLevel);
        EXPECT_FALSE(element.value.isDyadLevel);
        EXPECT_EQ(element.value.nodeset.id, kvr::string_lowercase("team"));
    }
}

TEST_F(MeasureComputerMainTest, PearsonIsServedOnlyInDyadMode)
{
    const MeasureKey key("correlationPearson", EXPERTISE);
    EXPECT_EQ(computer.computeMeasure(structure, key, result), 2);
    EXPECT_TRUE(result.empty());

    computer.setCacheDyadLevelOutput(true);
    ASSERT_EQ(computer.computeMeasure(structure, key, result), 1);
    ASSERT_EQ(result.size(), 1u);
    const MeasureValue& value = result[0].value;
    EXPECT_TRUE(value.isDyadLevel);
    EXPECT_EQ(value.dyadLevel.rows(), 3);
    EXPECT_EQ(value.dyadLevel.cols(), 3);
    // Rows (1,1,0) and (0,1,1) over three columns: Pearson -1/2.
    EXPECT_NEAR(value.dyadLevel.getEdgeValue(0, 1), -0.5, 1e-5);

    // In dyad mode the node-mode-only ids are not served.
    EXPECT_EQ(computer.computeMeasure(structure, MeasureKey("correlationExpertise", EXPERTISE), result), 1);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(result[0].value.isDyadLevel);
}

TEST_F(MeasureComputerMainTest, DyadStageBuildsGraphsOfTheInputType)
{
    // Hop distances on g.
    ASSERT_EQ(computer.computeMeasure(structure, MeasureKey("distance", G), result), 1);
    ASSERT_EQ(result.size(), 1u);
    const auto& distance = result[0].value.dyadLevel;
    EXPECT_TRUE(result[0].value.isDyadLevel);
    EXPECT_EQ(distance.id.type.source.id, kvr::string_lowercase("agent"));
    EXPECT_EQ(distance.rows(), 6);
    EXPECT_EQ(distance.getEdgeValue(0, 1), 1.f);
    EXPECT_EQ(distance.getEdgeValue(0, 3), 2.f);
    EXPECT_EQ(distance.getEdgeValue(4, 5), 1.f);
    EXPECT_FALSE(distance.isEdge(3, 0));
    EXPECT_FALSE(distance.isEdge(0, 4));

    // Edge betweenness: each diamond edge carries its own pair and half of
    // the two paths 0 -> 3; 4 -> 5 carries one path.
    ASSERT_EQ(computer.computeMeasure(structure, MeasureKey("edgeBetweennessCentrality", G), result), 1);
    const auto& betweenness = result.at(0).value.dyadLevel;
    EXPECT_FLOAT_EQ(betweenness.getEdgeValue(0, 1), 1.5f);
    EXPECT_FLOAT_EQ(betweenness.getEdgeValue(2, 3), 1.5f);
    EXPECT_FLOAT_EQ(betweenness.getEdgeValue(4, 5), 1.f);
}

TEST_F(MeasureComputerMainTest, DispatcherAnswersForTheIdsItDoesNotServe)
{
    // An id of another computer and an id missing from the catalogue.
    const char* notMine[] = {"twitter-potentialReach", "noSuchMeasure"};
    for (const char* id : notMine) {
        EXPECT_EQ(computer.computeMeasure(structure, MeasureKey(id, G), result), 2) << id;
        EXPECT_TRUE(result.empty()) << id;
    }
    // A stage's id the catalogue set does not list is not served either.
    const MeasureComputer::MeasureSet none;
    MeasureComputerMain bare(none);
    EXPECT_EQ(bare.computeMeasure(structure, MeasureKey("weakComponentSize", G), result), 2);
    // The input must suit the catalogue entry: a square measure on agent x knowledge.
    EXPECT_EQ(computer.computeMeasure(structure, MeasureKey("weakComponentSize", EXPERTISE), result), 0);
    EXPECT_TRUE(result.empty());
    // A missing graph makes the facade fail.
    EXPECT_EQ(computer.computeMeasure(structure, MeasureKey("distance", kvr::GraphID(AGENT, AGENT, "none")), result),
              0);
    MeasureKey noGraph("weakComponentSize");
    noGraph.input.nodesets.insert(AGENT);
    EXPECT_EQ(computer.computeMeasure(structure, noGraph, result), 0);
}

TEST_F(MeasureComputerMainTest, EveryIdOfTheBuiltStagesReachesItsStage)
{
    // Answered by the stage itself, never passed on: 1 or 0 (the organisation
    // has no resources, and two agents are too few for some), not 2.
    MeasureComputer::MeasureSet measures = catalogue.measures;
    velk::Measure incremental("incrementalClosenessCentrality");
    incremental.inputType = velk::Measure::overall;
    measures.insert(incremental);
    MeasureComputerMain extended(measures);

    std::vector<std::string> served;
    for (auto id : velk::measure_ids::MULTI_LEVEL) served.emplace_back(id);
    for (auto id : velk::measure_ids::WORKPLACE_CONGRUENCE) served.emplace_back(id);
    for (auto id : velk::measure_ids::INCREMENTAL) served.emplace_back(id);
    for (auto id : velk::measure_ids::DYAD_LEVEL) served.emplace_back(id);
    for (const std::string& id : served) {
        const bool square = id.find("weak") == 0 || id.find("eigen") == 0 || id == "distance" ||
                            id == "edgeBetweennessCentrality";
        const MeasureKey key = square ? MeasureKey(id, kvr::GraphID(AGENT, AGENT, "aa")) : overallKey(id);
        const int code = extended.computeMeasure(organisation, key, result);
        EXPECT_NE(code, 2) << id;
        if (id == "incrementalClosenessCentrality") {
            EXPECT_EQ(code, 0);
        }
    }
    for (auto id : velk::measure_ids::CORRELATION_NODE_MODE) {
        if (!catalogue.isRectangularMeasure(std::string(id))) continue;  // ids the catalogue does not list
        EXPECT_EQ(extended.computeMeasure(structure, MeasureKey(std::string(id), EXPERTISE), result), 1) << id;
    }
}

TEST_F(MeasureComputerMainTest, LoggersHearStartAndOnlySuccessfulCompletion)
{
    compute_test::RecordingLogger logger;
    computer.addLogger(&logger);
    ASSERT_EQ(computer.computeMeasure(structure, MeasureKey("weakComponentCount", G), result), 1);
    EXPECT_EQ(computer.computeMeasure(structure, MeasureKey("weakComponentSize", EXPERTISE), result), 0);
    EXPECT_EQ(computer.computeMeasure(structure, MeasureKey("noSuchMeasure", G), result), 2);
    EXPECT_THAT(logger.events, ElementsAre("started weakComponentCount", "completed weakComponentCount true ''",
                                           "started weakComponentSize"));
}

TEST_F(MeasureComputerMainTest, OutOfMemoryIsReportedAndAnswersZero)
{
    compute_test::RecordingLogger logger;
    logger.throwOutOfMemory = true;
    computer.addLogger(&logger);
    ::testing::internal::CaptureStdout();
    const int code = computer.computeMeasure(structure, MeasureKey("betweennessCentrality", G), result);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(out, "Out-of-memory exception: betweennessCentrality measure was not computed.\n");
}

TEST(MeasureComputerMainHelpers, ContainsAndDegreeType)
{
    namespace main = velk::measure_computer_main;
    const MeasureKey key("inClosenessCentrality");
    EXPECT_TRUE(main::contains(key, "Closeness"));
    EXPECT_TRUE(main::contains(key, ""));
    EXPECT_FALSE(main::contains(key, "closeness"));
    EXPECT_EQ(main::degreeType("rowDegreeCentrality"), 4);
    EXPECT_EQ(main::degreeType("columnBreadth"), 2);
    try {
        main::degreeType("colBreadth");
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Measure id does not begin with row or column.");
    }
}
