// The matrix the sub-group report groups: which graphs it combines, the
// multiplicity matrix, the transforms, and the overview and node measures
// computed on it. Expected components come from python3-networkx.

#include <gtest/gtest.h>

#include "subgroup_test_support.h"

using namespace sgr;
using report_test::caught;

namespace {

class SubGroupMetaMatrix : public SubGroupFixture {};

// Two graphs of one type over three agents: g1 = {0-1, 1-2}, g2 = {0-1 (3)}.
Network sgrTwoGraphs(bool secondBinary)
{
    Network network = report_test::makeNetwork("net", {{sgrAgents(), sgrNames(3)}});
    sgrAddGraph(network, "g1", {{0, 1, 1}, {1, 2, 1}}, false);
    // The flag changes the weight and the binary property together, so a graph marked binary
    // really holds just ones.
    sgrAddGraph(network, "g2", {{0, 1, secondBinary ? 1.0f : 3.0f}}, false, secondBinary);
    return network;
}

TEST_F(SubGroupMetaMatrix, AllBinaryGraphsBuildNoMultiplicityMatrix)
{
    const auto report = sgrRun("<parameters><input><metaMatrix/></input></parameters>", sgrTwoGraphs(true));
    EXPECT_TRUE(report->metaMatrixParameters.useMetaMatrix);
    EXPECT_TRUE(report->metaMatrixParameters.allBinary);
    // Both graphs share one type, so multiplicity applies, but the separate matrix stays empty.
    // With binary graphs the combined matrix is already the count: link 0-1 is 1 + 1 = 2.
    EXPECT_TRUE(report->metaMatrixParameters.isGraphMultiplicity());
    EXPECT_EQ(report->metaMatrixParameters.graphs.size(), 2u);
    EXPECT_EQ(report->multiplicityMatrix.rows(), 0);
    EXPECT_EQ(report->multiplicityMatrix.cols(), 0);
    EXPECT_EQ(report->metaMatrix.rows(), 3);
    EXPECT_EQ(report->metaMatrix.getEdgeValue(0, 1), 2.0f);
}

TEST_F(SubGroupMetaMatrix, AWeightedGraphOfASharedTypeBuildsTheMultiplicityMatrix)
{
    // Listed one by one: both matrices sum.
    const auto listed = sgrRun(
        "<parameters><input><matrix id='g1'/><matrix id='g2'/><matrix id='missing'/>"
        "</input></parameters>",
        sgrTwoGraphs(false));
    // The weighted g2 is enough to clear the flag. The id "missing" matches no graph and is
    // skipped without failing the run.
    EXPECT_FALSE(listed->metaMatrixParameters.allBinary);
    ASSERT_EQ(listed->multiplicityMatrix.rows(), 3);
    // Link 0-1 has weight 1 in g1 and 3 in g2, which sum to 4.
    EXPECT_EQ(listed->metaMatrix.getEdgeValue(0, 1), 4.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(listed->multiplicityMatrix.getEdgeValue(i, j), listed->metaMatrix.getEdgeValue(i, j))
                << i << "," << j;

    // The whole meta-matrix: the multiplicity matrix counts the graphs.
    const auto whole = sgrRun("<parameters><input><metaMatrix/></input></parameters>", sgrTwoGraphs(false));
    EXPECT_EQ(whole->metaMatrix.getEdgeValue(0, 1), 4.0f);
    // Link 0-1 occurs in both graphs and counts 2 whatever its weights, while link 1-2 occurs in
    // g1 alone and counts 1.
    EXPECT_EQ(whole->multiplicityMatrix.getEdgeValue(0, 1), 2.0f);
    EXPECT_EQ(whole->multiplicityMatrix.getEdgeValue(1, 2), 1.0f);
}

TEST_F(SubGroupMetaMatrix, AnEmptySelectionLeavesTheMatricesAndRunsOnThem)
{
    sgrScript("<parameters><input><matrix id='missing'/></input><components/></parameters>");
    auto report = sgrReport();
    report->open();
    // The matrices are filled between open and init, so any reset or rebuild during init would
    // show in the checks below.
    report->metaMatrix.resize(2, 2);
    report->metaMatrix.setEdge(0, 1, 5.0f);
    report->multiplicityMatrix.resize(1, 1);
    CNetCache netCache(catalogue, sgrTwoGraphs(false));
    report->init(netCache);
    EXPECT_EQ(report->metaMatrix.rows(), 2);
    EXPECT_EQ(report->metaMatrix.getEdgeValue(0, 1), 5.0f);
    EXPECT_EQ(report->multiplicityMatrix.rows(), 1);
    // The components algorithm runs on the 2 by 2 matrix that was left in place; an empty
    // selection does not skip the algorithms.
    EXPECT_TRUE(report->isSuccess(velk::reports::subgroup::COMPONENT));

    // In a fresh report the algorithms see the empty matrix.
    const auto fresh = sgrRun("<parameters><input><matrix id='missing'/></input><components/></parameters>",
                              sgrTwoGraphs(false));
    EXPECT_EQ(fresh->metaMatrix.rows(), 0);
    // Even a matrix with no rows counts as a successful run, and its partition is empty.
    EXPECT_TRUE(fresh->isSuccess(velk::reports::subgroup::COMPONENT));
    EXPECT_TRUE(fresh->componentsAlg.partition.groupOf.empty());
}

TEST_F(SubGroupMetaMatrix, IsolatesAndPendantsGoByTheirDegreeBeforeRemoval)
{
    // a -> b -> c: a and c have total degree 1, b has 2 and stays although
    // it is isolated afterwards.
    Network chain = sgrNetwork(3, {{0, 1, 1}, {1, 2, 1}}, false);
    const auto report = sgrRun(
        "<parameters><input><matrix id='g'/></input><transform><removeIsolates/>"
        "<removePendants/></transform></parameters>",
        chain);
    // Removing a and c takes both of b's links. Testing degrees again at that point would drop b
    // too and leave no rows.
    ASSERT_EQ(report->metaMatrix.rows(), 1);
    EXPECT_EQ(local::getRowNodeIds(report->metaMatrix), (std::vector<std::string>{"n1"}));
    // The input weights are all 1, yet the transformed matrix does not carry the binary flag.
    EXPECT_FALSE(report->metaMatrix.matrixProperties.binary);
}

TEST_F(SubGroupMetaMatrix, ABimodalSelectionIsNeverTransformed)
{
    Network network = report_test::makeNetwork(
        "net",
        {{sgrAgents(), sgrNames(3)}, {report_test::nodeset("knowledge", "knowledge"), sgrNames(2, "k")}});
    // Node n2 has no link and the other two lie in separate components, so either removal would
    // lose rows if it were applied.
    sgrAddGraph(network, "ak", {{0, 0, 1}, {1, 1, 2}}, false, false, sgrAgents(),
                report_test::nodeset("knowledge", "knowledge"));
    const auto report = sgrRun(
        "<parameters><input bimodal='true'><nodesetsToGroup><nodeset id='agent'/>"
        "</nodesetsToGroup><matrix id='ak'/></input><transform><symmetrize method='maximum'/>"
        "<removeIsolates/><coreComponent/></transform></parameters>",
        network);
    ASSERT_FALSE(report->metaMatrix.unimodal());
    // All three agents remain, n2 included, and the weight 2 is unchanged, so none of the three
    // requested transforms took effect.
    EXPECT_EQ(report->metaMatrix.rows(), 3);
    EXPECT_EQ(report->metaMatrix.cols(), 2);
    EXPECT_EQ(report->metaMatrix.getEdgeValue(1, 1), 2.0f);
    EXPECT_EQ(local::getRowNodeIds(report->metaMatrix), (std::vector<std::string>{"n0", "n1", "n2"}));
}

TEST_F(SubGroupMetaMatrix, TheCoreComponentIsTheLargestComponent)
{
    // Components 0-1-2, 3-4-5-6 (a path) and the isolate 7.
    const std::vector<SgrLink> links = {{0, 1, 1}, {1, 2, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}};
    // The component sizes are 3, 4 and 1. There is no tie, so the largest one is unambiguous and
    // the rows left are n3 to n6.
    const auto report = sgrRun(
        "<parameters><input><matrix id='g'/></input><transform><coreComponent/>"
        "</transform></parameters>",
        sgrNetwork(8, links, true));
    const std::string largest = test_support::runPython(
        sgrNetworkxGraph() +
            "c = max(nx.connected_components(G), key=len)\nprint(' '.join('n%d' % v for v in "
            "sorted(c)))\n",
        {"8", sgrEdgeText(links)});
    std::string ids;
    for (const std::string& id : local::getRowNodeIds(report->metaMatrix))
        ids += (ids.empty() ? "" : " ") + id;
    // The ids are joined in matrix row order, so this also checks that the transform keeps the
    // order of the nodes. The newline is the one that Python's print adds.
    EXPECT_EQ(ids + "\n", largest);
}

TEST_F(SubGroupMetaMatrix, TransitivityOnlyWhenRequestedAndOneMode)
{
    const std::vector<SgrLink> links = sgrCliquesLinks();
    const std::string expected = test_support::runPython(sgrNetworkxGraph() + "print(nx.transitivity(G))\n",
                                                         {"13", sgrEdgeText(links)});
    const auto requested = sgrRun("<parameters><input><matrix id='g'/></input></parameters>",
                                  sgrCliques(false), "<measures><measure id='transitivity'/></measures>");
    MeasureStore::const_iterator position;
    // The iterator is set by a successful lookup and must not be read otherwise, so a miss has to
    // end the test here.
    ASSERT_TRUE(requested->overviewMeasureCache.isCachedMeasure(local::TransitivityKey, position));
    EXPECT_NEAR(position->second.graphLevel, std::stod(expected), 1e-6);

    const auto notRequested =
        sgrRun("<parameters><input><matrix id='g'/></input></parameters>", sgrCliques(false), "<measures/>");
    // The whole store is empty, so nothing else was computed in place of the measure that was not
    // requested.
    EXPECT_TRUE(notRequested->overviewMeasureCache.store.empty());

    Network network = report_test::makeNetwork(
        "net",
        {{sgrAgents(), sgrNames(2)}, {report_test::nodeset("knowledge", "knowledge"), sgrNames(2, "k")}});
    sgrAddGraph(network, "ak", {{0, 0, 1}}, false, true, sgrAgents(),
                report_test::nodeset("knowledge", "knowledge"));
    const auto bimodal = sgrRun(
        "<parameters><input bimodal='true'><nodesetsToGroup><nodeset id='agent'/>"
        "</nodesetsToGroup><matrix id='ak'/></input></parameters>",
        network, "<measures><measure id='transitivity'/></measures>");
    // Transitivity is requested here, but the matrix has different row and column node sets. The
    // report then stores no value at all instead of a zero.
    EXPECT_TRUE(bimodal->overviewMeasureCache.store.empty());
}

TEST_F(SubGroupMetaMatrix, OneGeodesicRunGivesBetweennessAndCloseness)
{
    const std::string parameters =
        "<parameters><input><matrix id='g'/></input><measureValueDistribution/>"
        "</parameters>";
    MeasureStore::const_iterator position;
    // All three measures are requested together, so shortest paths serve betweenness and closeness
    // while the degree is a separate entry in the same cache.
    const auto both =
        sgrRun(parameters, sgrCliques(false),
               "<measures><measure id='betweennessCentrality'/><measure id='closenessCentrality'/>"
               "<measure id='totalDegreeCentrality'/></measures>");
    EXPECT_TRUE(both->graphMeasureCache.isCachedMeasure(local::BetweennessKey, position));
    EXPECT_TRUE(both->graphMeasureCache.isCachedMeasure(local::ClosenessKey, position));
    ASSERT_TRUE(both->graphMeasureCache.isCachedMeasure(local::TotalDegreeKey, position));
    // Raw degrees and their largest possible value: node 0 has 5 links of
    // 12 possible (networkx's degree centrality 5 / 12).
    EXPECT_FLOAT_EQ(position->second.nodeLevel[0] / position->second.nodeLevelScale, 5.0f / 12.0f);
    // The eigenvector measure was not requested, so the cache must not hold it.
    EXPECT_FALSE(both->graphMeasureCache.isCachedMeasure(local::EigenvectorKey, position));

    const auto closeness =
        sgrRun(parameters, sgrCliques(false), "<measures><measure id='closenessCentrality'/></measures>");
    // Closeness alone must not leave a betweenness entry, although both can be taken from the same
    // shortest paths.
    EXPECT_FALSE(closeness->graphMeasureCache.isCachedMeasure(local::BetweennessKey, position));
    EXPECT_TRUE(closeness->graphMeasureCache.isCachedMeasure(local::ClosenessKey, position));
    // The text may stand anywhere in the list, since other steps report their progress as well.
    EXPECT_NE(std::find(progress.texts.begin(), progress.texts.end(), "Computing closeness centrality..."),
              progress.texts.end());
}

}  // namespace
