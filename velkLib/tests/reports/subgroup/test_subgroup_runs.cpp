// The sub-group report's algorithm runs on two 5-cliques joined by one
// link, with a pendant and two isolates: the reference groups come from
// python3-networkx and python3-igraph at test time, the directed variants
// from the clustering classes run on the matrix the report must hand them.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <algorithm>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/random.h"
#include "subgroup_test_support.h"

using namespace sgr;
using namespace velk::reports::subgroup;
using report_test::caught;
using SF = CReportSubGroup::SF;

namespace {

// The tests lean on state inherited from SubGroupFixture: progress collects messages and
// percentages, out gives file paths, catalogue serves the reports built by hand. That state lasts
// for one test, so a test that runs several reports has to clear what it counts.
class SubGroupRuns : public SubGroupFixture {
protected:
    // Wraps the given algorithm elements in a parameters document whose one input matrix is g, so
    // a caller passes the algorithms and the link direction and nothing else. With oneWay false
    // the links are undirected.
    std::unique_ptr<SgrReport> sgrRunCliques(const std::string& algorithms, bool oneWay)
    {
        return sgrRun("<parameters><input><matrix id='g'/></input>" + algorithms + "</parameters>",
                      sgrCliques(oneWay));
    }
};

// The maximum symmetrization of the report's meta-matrix.
SF sgrSymmetric(const CReportSubGroup& report)
{
    // The result goes into a separate matrix, so the report's own stays as the run left it. Taking
    // the maximum turns a one-way link of 1 from a to b into 1 in both directions, since the
    // larger of 1 and 0 is kept.
    SF copy;
    kvr::graphalgs::symmetrize<SF, SF>(report.metaMatrix, copy, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    return copy;
}

// Both link directions are held against one undirected answer, so components and core numbers must
// not change when the links are one-way.
TEST_F(SubGroupRuns, ComponentsAndCoresMatchNetworkx)
{
    // The script prints one line of sorted nodes per component, then one line that starts with the
    // word cores and lists the core numbers in node order. That word is where the answer is split:
    // the text before it holds the groups, the rest the cores.
    const std::string oracle = test_support::runPython(
        sgrNetworkxGraph() +
            "for c in nx.connected_components(G):\n    print(' '.join(str(v) for v in sorted(c)))\n"
            "core = nx.core_number(G)\nprint('cores', ' '.join(str(core[v]) for v in range(len(G))))\n",
        {"13", sgrEdgeText(sgrCliquesLinks())});
    const std::string cores = oracle.substr(oracle.find("cores"));
    for (bool oneWay : {false, true}) {
        SCOPED_TRACE(oneWay ? "one-way links" : "undirected");
        const auto report = sgrRunCliques("<components/><kcores/>", oneWay);
        ASSERT_TRUE(report->isSuccess(COMPONENT));
        EXPECT_EQ(sgrGroups(report->componentsAlg.partition.groupOf),
                  sgrParseGroups(oracle.substr(0, oracle.find("cores"))));

        ASSERT_TRUE(report->isSuccess(K_CORE));
        // Rebuilds the line Python prints, where each number follows a space and print ends the
        // line. A clique member has four neighbours in its clique and so core 4, the pendant has
        // core 1 and an isolate core 0.
        std::string engineCores = "cores";
        for (int core : report->kcoresAlg.partition.groupOf) engineCores += " " + std::to_string(core);
        EXPECT_EQ(engineCores + "\n", cores);
        EXPECT_EQ(report->kcoresAlg.partition.name, "K-Cores");
        // Nested groups 2-Core ⊇ 3-Core ⊇ 4-Core, each the nodes of at least that core.
        const auto& groups = report->kcoresAlg.coreGroups;
        // The map is keyed by core level. Levels 2, 3 and 4 have an entry; the pendant's core 1
        // and the isolates' core 0 add none. No node has core 2 or 3 exactly, yet both levels
        // exist because groups are nested.
        ASSERT_EQ(groups.size(), 3u);
        EXPECT_EQ(groups.at(2).label, "2-Core");
        EXPECT_EQ(groups.at(4).label, "4-Core");
        EXPECT_EQ(groups.at(4).members, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // std::includes needs both ranges sorted, so the members must be in ascending order. The
        // loop ends at 3 because it looks up level + 1, and there is no group for level 5.
        for (int level : {2, 3})
            EXPECT_TRUE(std::includes(groups.at(level).members.begin(), groups.at(level).members.end(),
                                      groups.at(level + 1).members.begin(),
                                      groups.at(level + 1).members.end()));
    }
}

TEST_F(SubGroupRuns, CombinedIsolatesTakeTheFirstIsolatesGroup)
{
    // Nodes 2, 5 and 7 are isolates.
    const Network network = sgrNetwork(8, {{0, 1, 1}, {3, 4, 1}, {4, 6, 1}}, true);
    // Combining changes the numbering of the isolates alone: 5 and 7 take the group of node 2,
    // while the linked components 0-1 and 3-4-6 stay apart from it and from each other.
    const auto combined = sgrRun(
        "<parameters><input><matrix id='g'/></input><components combineIsolates='true'/>"
        "</parameters>",
        network);
    const std::vector<int>& groupOf = combined->componentsAlg.partition.groupOf;
    // Fatal, because the next lines index the vector up to 7.
    ASSERT_EQ(groupOf.size(), 8u);
    EXPECT_EQ(groupOf[5], groupOf[2]);
    EXPECT_EQ(groupOf[7], groupOf[2]);
    EXPECT_EQ(sgrGroups(groupOf), (std::set<std::set<int> >{{0, 1}, {2, 5, 7}, {3, 4, 6}}));

    const auto separate =
        sgrRun("<parameters><input><matrix id='g'/></input><components/></parameters>", network);
    // Two linked components and three groups of one node each make five.
    EXPECT_EQ(sgrGroups(separate->componentsAlg.partition.groupOf).size(), 5u);
}

TEST_F(SubGroupRuns, ACoreOfOneGivesNoGroups)
{
    // The single link gives nodes 0 and 1 core 1, and node 2 has core 0. The partition still holds
    // these core numbers and the run counts as a success, but groups start at core 2, so the map
    // is empty.
    const auto report = sgrRun("<parameters><input><matrix id='g'/></input><kcores/></parameters>",
                               sgrNetwork(3, {{0, 1, 1}}, true));
    EXPECT_TRUE(report->isSuccess(K_CORE));
    EXPECT_TRUE(report->kcoresAlg.coreGroups.empty());
    EXPECT_EQ(report->kcoresAlg.partition.groupOf, (std::vector<int>{1, 1, 0}));
}

TEST_F(SubGroupRuns, LouvainModularityAgreesWithNetworkx)
{
    // Scores are compared here, not groups: the engine's own top-level membership goes to Python,
    // which computes its modularity afresh. The test therefore holds for whichever partition
    // Louvain settles on.
    const auto report = sgrRunCliques("<louvain/>", false);
    ASSERT_TRUE(report->isSuccess(LOUVAIN));
    const std::vector<int>& top = report->louvain.levels.back().groupOf;
    // One group number per node in node order, since the script takes the position in the list as
    // the node.
    std::string membership;
    for (int group : top) membership += std::to_string(group) + " ";
    const std::string modularity =
        test_support::runPython(sgrNetworkxGraph() +
                                    "m = [int(x) for x in sys.argv[3].split()]\ngroups = {}\n"
                                    "for v, g in enumerate(m):\n    groups.setdefault(g, set()).add(v)\n"
                                    "print(repr(nx.community.modularity(G, list(groups.values()))))\n",
                                {"13", sgrEdgeText(sgrCliquesLinks()), membership});
    // This also ties the last level to the optimum: if a level other than the last were the best
    // one, the two numbers would differ.
    EXPECT_NEAR(report->louvain.optimalModularity(), std::stod(modularity), 1e-6);
}

TEST_F(SubGroupRuns, NewmanMatchesIgraphsFastGreedy)
{
    const auto report = sgrRunCliques("<newman/>", false);
    ASSERT_TRUE(report->isSuccess(NEWMAN));
    const std::string oracle = test_support::runPython(
        "import sys\nimport igraph as ig\n"
        "edges = [tuple(int(x) for x in e.split('-')) for e in sys.argv[2].split()]\n"
        "g = ig.Graph(n=int(sys.argv[1]), edges=edges)\n"
        "for c in g.community_fastgreedy().as_clustering():\n    print(' '.join(str(v) for v in c))\n",
        {"13", sgrEdgeText(sgrCliquesLinks())});
    // Both sides become sets of node sets, so the two libraries may number or order their groups
    // differently.
    EXPECT_EQ(sgrGroups(report->newman.optimalClusters().groupOf), sgrParseGroups(oracle));
}

// One-way links: the modularity and link-based runs group the maximum
// symmetrization, Girvan-Newman and CONCOR the directed matrix itself.
TEST_F(SubGroupRuns, OneWayLinksReachEachAlgorithmAsItNeedsThem)
{
    const auto report = sgrRunCliques(
        "<newman/><louvain/><johnson/><girvanNewman/><concor useRows='yes' useCols='yes'/>", true);
    // Without this guard the test could prove nothing: on a symmetric matrix the symmetrization
    // would change nothing, and the two kinds of input could not be told apart.
    ASSERT_FALSE(report->metaMatrix.matrixProperties.symmetric);
    const SF symmetric = sgrSymmetric(*report);

    // Each algorithm is run again directly on the matrix it should have received. The groupOf
    // vectors are then compared entry by entry, group numbers included, because the same class
    // with the same input should number its groups alike.
    CClusterNewmanT<SF> newman;
    ASSERT_TRUE(newman.compute(symmetric));
    EXPECT_EQ(report->newman.optimalClusters().groupOf, newman.optimalClusters().groupOf);

    CClusterLouvainT<SF> louvain;
    ASSERT_TRUE(louvain.compute(symmetric));
    EXPECT_EQ(report->louvain.levels.back().groupOf, louvain.levels.back().groupOf);

    CClusterJohnsonT<SF> johnson;
    ASSERT_TRUE(johnson.compute(symmetric));
    EXPECT_EQ(report->johnson.hierarchicalClusters.finalPartition.groupOf,
              johnson.hierarchicalClusters.finalPartition.groupOf);
    // The number of merges is compared as well, since two different hierarchies can end in the
    // same final partition.
    EXPECT_EQ(report->johnson.hierarchicalClusters.joins.size(), johnson.hierarchicalClusters.joins.size());

    CClusterGirvanNewmanT<SF> girvanNewman;
    // This run gets the report's matrix without symmetrization, so direction can influence which
    // links are cut.
    girvanNewman.compute(report->metaMatrix);
    EXPECT_EQ(report->girvanNewman.optimalPartition.groupOf, girvanNewman.optimalPartition.groupOf);

    CClusterConcorT<SF> concor;
    // These two values must equal the ones the report uses, which are checked further down. With
    // other settings the two partitions would not be comparable.
    concor.convergenceThreshold = 0.01f;
    concor.minGroupSize = 1;
    ASSERT_TRUE(concor.compute(static_cast<const SF&>(report->metaMatrix)));
    EXPECT_EQ(report->concor.hierarchicalClusters.initialPartition.groupOf,
              concor.hierarchicalClusters.initialPartition.groupOf);
    // The report's CONCOR settings.
    EXPECT_EQ(report->concor.convergenceThreshold, 0.01f);
    EXPECT_EQ(report->concor.minGroupSize, 1);
    // The direct instance above leaves these two at its own initial values, so they are checked on
    // the report itself.
    EXPECT_EQ(report->concor.maxIterations, 20);
    EXPECT_EQ(report->concor.maxDepth, 2);
    for (const AlgorithmInfo& info : {NEWMAN, LOUVAIN, JOHNSON, GIRVAN_NEWMAN, CONCOR})
        EXPECT_TRUE(report->isSuccess(info)) << info.key;
}

// Without a progress object Girvan-Newman still runs (it is only asked
// whether to stop).
TEST_F(SubGroupRuns, GirvanNewmanRunsWithoutAProgressObject)
{
    // The steps of a run are written out here because the listener has to be cleared after the
    // report is created and before init runs the algorithm.
    sgrScript("<parameters><input><matrix id='g'/></input><girvanNewman numberOfGroups='2'/></parameters>");
    auto report = sgrReport();
    report->progressListener = nullptr;
    report->open();
    CNetCache netCache(catalogue, sgrCliques(false));
    report->init(netCache);
    ASSERT_TRUE(report->isSuccess(GIRVAN_NEWMAN));
    // The bridge is the first link cut: the cliques with the pendant and the
    // isolates apart.
    EXPECT_EQ(sgrGroups(report->girvanNewman.optimalPartition.groupOf).count({5, 6, 7, 8, 9}), 1u);
}

// CONCOR with neither rows nor columns compares no profiles: one group, and
// the page and the log say so, naming both attributes.
TEST_F(SubGroupRuns, ConcorWithoutRowsOrColumnsFindsOneGroupAndSaysSo)
{
    // The flag neither decides all three expectations: the number of groups, the sentence on the
    // page and the message in the log.
    struct Case {
        const char* parameters;
        bool neither;
    };
    // Leaving both attributes out must act like setting both to no, and rows alone must be enough
    // for a real comparison.
    for (const Case& c : {Case{"<concor/>", true}, Case{"<concor useRows='no' useCols='no'/>", true},
                          Case{"<concor useRows='yes'/>", false}}) {
        SCOPED_TRACE(c.parameters);
        // progress belongs to the fixture and outlives each pass. Without clearing it, the
        // sentence logged by the first case would be counted again in the second, giving 2, and in
        // the third, giving 1 where 0 is expected.
        progress.texts.clear();
        const auto report = sgrRunCliques(c.parameters, false);
        ASSERT_TRUE(report->isSuccess(CONCOR));
        const std::vector<int> groupOf = report->getOutputPartition(CONCOR).groupOf;
        ASSERT_FALSE(groupOf.empty());
        const std::set<int> groups(groupOf.begin(), groupOf.end());
        if (c.neither) {
            EXPECT_EQ(groups.size(), 1u);
        } else {
            EXPECT_GT(groups.size(), 1u);
        }
        const std::string said =
            "CONCOR used neither rows (useRows) nor columns (useCols), so it compared no profiles and therefore "
            "found one group.";
        std::ostringstream page;
        velk::utils::OutStream stream(page);
        report->appendConcor(stream);
        // Comparing two truth values covers both directions: the sentence has to be there when
        // neither attribute is set and has to be missing otherwise. The page is searched for it,
        // while a log entry must equal it as a whole.
        EXPECT_EQ(page.str().find(said) != std::string::npos, c.neither) << page.str();
        EXPECT_EQ(std::count(progress.texts.begin(), progress.texts.end(), said), c.neither ? 1 : 0);
    }
}

TEST_F(SubGroupRuns, ProgressCallbacksNameTheirAlgorithm)
{
    const auto report = sgrRunCliques("<newman/><concor/>", false);
    // Each step is a pair of message and percentage. The set drops repeats, so the comparison
    // below also fails if a third message turns up or if one algorithm reports under the other's
    // name.
    std::set<std::string> messages;
    bool newmanEnd = false;
    bool concorStart = false;
    for (const auto& step : progress.steps) {
        messages.insert(step.first);
        if (step.first == "Calculating Newman Algorithm" && step.second == 100) newmanEnd = true;
        if (step.first == "Calculating CONCOR Algorithm" && step.second == 0) concorStart = true;
    }
    EXPECT_EQ(messages,
              (std::set<std::string>{"Calculating Newman Algorithm", "Calculating CONCOR Algorithm"}));
    EXPECT_TRUE(newmanEnd);
    EXPECT_TRUE(concorStart);
}

TEST_F(SubGroupRuns, FogRunsAndMissingSimilarityGraphsFail)
{
    Network network = sgrCliques(false);
    // Gives each of the 13 agents the same age, so the attribute the clustering asks for exists
    // and the similarity graph named absent is what it lacks.
    network.getNodeSet(sgrAgents(), true)->addAttributeVector("age", std::vector<float>(13, 30.0f));
    const auto report = sgrRun(
        "<parameters><input><matrix id='g'/></input><kFog/><alphaFog/>"
        "<nearestNeighbor><similarityGraph id='absent'/><attributes nodesetId='agent'>"
        "<attribute type='number' id='age' weight='1'/></attributes></nearestNeighbor>"
        "</parameters>",
        network);
    for (const AlgorithmInfo& info : {K_FOG, ALPHA_FOG, NEAREST_NEIGHBOR}) {
        // An entry with the value false means the algorithm was asked for and failed. An algorithm
        // that was not asked for has no entry at all, as the topic model test shows for LDA.
        ASSERT_EQ(report->successes.count(info), 1u) << info.key;
        EXPECT_FALSE(report->isSuccess(info)) << info.key;
    }
    EXPECT_EQ(report->nearestNeighbor.bestK, 0);
    EXPECT_TRUE(report->nearestNeighbor.partition.groupOf.empty());
}

TEST_F(SubGroupRuns, JoinFilesGiveJoinsUpToTheFirstOtherLine)
{
    const std::string joins = out("joins.txt");
    // The title line is skipped and two joins are read. The fourth field on the 2 3 line ends the
    // reading, so the well-formed 3 4 line after it is not used. The temporary stream closes at
    // the end of the statement, which puts the text on disk before the report opens the file.
    std::ofstream(joins) << "from to value\n0 1 0.9\n1 2 0.8\n2 3 0.7 extra\n3 4 0.6\n";
    const auto report = sgrRunCliques(
        "<denseSubgraphs minimumSize='2' minimumDensity='0.5' computeOnlyJoins='true' "
        "joinFile='" +
            joins + "'/>",
        false);
    ASSERT_EQ(report->denseSubgraphs.joins.size(), 2u);
    EXPECT_EQ(report->denseSubgraphs.joins[0].row, 0);
    EXPECT_EQ(report->denseSubgraphs.joins[0].col, 1);
    EXPECT_EQ(report->denseSubgraphs.joins[0].value, 0.9f);
    EXPECT_EQ(report->denseSubgraphs.joins[1].row, 1);
    EXPECT_EQ(report->denseSubgraphs.joins[1].col, 2);
    EXPECT_EQ(report->denseSubgraphs.joins[1].value, 0.8f);

    // Opening the file again replaces its former content. With 13 nodes the highest index is 12,
    // so 13 is the first one out of range.
    std::ofstream(joins) << "header\n0 1 0.9\n1 13 0.8\n";
    EXPECT_EQ(caught([&] {
                  sgrRunCliques(
                      "<denseSubgraphs minimumSize='2' minimumDensity='0.5' joinFile='" + joins + "'/>",
                      false);
              }),
              "Dense subgraphs: join (1, 13) names a node outside 0 .. 12.");

    // A join file that does not exist must raise some exception. Its wording is left open: caught
    // returns this placeholder when nothing was thrown.
    EXPECT_NE(caught([&] {
                  sgrRunCliques("<denseSubgraphs minimumSize='2' minimumDensity='0.5' joinFile='" +
                                    out("none.txt") + "'/>",
                                false);
              }),
              "(no exception)");
}

// Agents x knowledge: 4 agents, 3 knowledge items.
Network sgrTwoMode()
{
    const kvr::NodeSetID knowledge = report_test::nodeset("knowledge", "knowledge");
    Network network =
        report_test::makeNetwork("net", {{sgrAgents(), sgrNames(4, "a")}, {knowledge, sgrNames(3, "k")}});
    // Each triple is agent, knowledge item and value, so the entry 3, 2, 4 links agent 3 to item 2
    // with the value 4.
    sgrAddGraph(network, "ak", {{0, 0, 2}, {0, 1, 1}, {1, 0, 3}, {2, 2, 1}, {3, 2, 4}, {3, 1, 1}}, false,
                false, sgrAgents(), knowledge);
    return network;
}

TEST_F(SubGroupRuns, TopicModelsGiveOneRowPerTopicOverTheAgents)
{
    // The graph is two-mode and agents are the node set to group, so the topics must spread over
    // the 4 agents and not over the 3 knowledge items.
    const std::string input =
        "<input bimodal='true'><nodesetsToGroup><nodeset id='agent'/></nodesetsToGroup>"
        "<matrix id='ak'/></input>";
    // Puts std::rand in a known state before the run, so that draws taken from it repeat from one
    // test run to the next.
    std::srand(7);
    const auto report =
        sgrRun("<parameters>" + input +
                   "<lsa numberOfTopics='2'/><lda numberOfTopics='2' iterations='20' alpha='0.5' "
                   "beta='0.1'/></parameters>",
               sgrTwoMode());
    ASSERT_TRUE(report->isSuccess(LSA));
    ASSERT_TRUE(report->isSuccess(LDA));
    EXPECT_EQ(report->lsa.topicByConcept.rows(), 2);
    EXPECT_EQ(report->lsa.topicByConcept.cols(), 4);
    // Fatal, because the loop below indexes the matrix with these sizes.
    ASSERT_EQ(report->lda.topicByConcept.rows(), 2);
    ASSERT_EQ(report->lda.topicByConcept.cols(), 4);
    for (int topic = 0; topic < 2; ++topic) {
        double sum = 0;
        for (int concept = 0; concept < 4; ++concept) sum += report->lda.topicByConcept(topic, concept);
        // Each LDA topic is a probability distribution over the agents, so its row sums to 1. The
        // LSA rows are not held to that.
        EXPECT_NEAR(sum, 1.0, 1e-9);
    }
    // LSA gives topics and no grouping, so its output partition is empty although the run
    // succeeded.
    EXPECT_TRUE(report->getOutputPartition(LSA).groupOf.empty());

    // Without numberOfTopics LSA still succeeds, and LDA, which was not asked for, leaves no
    // entry.
    const auto absent = sgrRun("<parameters>" + input + "<lsa/></parameters>", sgrTwoMode());
    EXPECT_TRUE(absent->isSuccess(LSA));
    EXPECT_EQ(absent->successes.count(LDA), 0u);
}

TEST_F(SubGroupRuns, UnknownAlgorithmsHaveNoComputeFunction)
{
    EXPECT_EQ(caught([] { CReportSubGroup::getComputeAlgorithmFunction(MOTIF_STAR); }),
              "No append function is defined for algorithm: motif-star");
    // The key louvain is enough to find the function, even though the two names that follow it
    // differ from the real ones.
    EXPECT_EQ(CReportSubGroup::getComputeAlgorithmFunction(
                  AlgorithmInfo("louvain", "other", "other", algorithm_info::GroupsOutput)),
              &CReportSubGroup::computeLouvain);
}

}  // namespace
