// The sub-group report's k-means and spectral input: the coordinate matrix
// of scaled attributes, measures (degree centrality from python3-networkx)
// and meta-matrix columns, which network its measures come from, and the
// spectral runs compared with the clustering classes on the same input
// after the same reseeding.

#include <gtest/gtest.h>

#include <cmath>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/clustering/distance_graph.h"
#include "kelvra/clustering/spectral.h"
#include "kelvra/random_init.h"
#include "subgroup_test_support.h"

using namespace sgr;
using namespace velk::reports::subgroup;
using report_test::caught;
using SF = CReportSubGroup::SF;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;

namespace {

// The test compares the whole exception text, so any change to the report's wording must be
// repeated here.
const char* const kSgrMultipleNodesets =
    "Cannot use network measures for k-means when nodes from multiple nodesets are being clustered, because "
    "there are no measures that return measures for multiple nodesets.";

// Five agents on a path 0-1-2-3 plus 1-4, with "size" (numeric) and "flat"
// (constant) attributes.
const std::vector<SgrLink> kSgrPath = {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {1, 4, 2}};

Network sgrAttributed()
{
    Network network = sgrNetwork(5, kSgrPath, true);
    auto agents = network.getNodeSet(sgrAgents(), true);
    // The values span 0 to 10, so scaling to [0, 1] divides each by 10: 2 becomes 0.2 and 10
    // becomes 1.
    agents->addAttributeVector("size", std::vector<float>{2, 4, 6, 10, 0});
    // A constant column has a range of zero, so (value - min) / (max - min) is undefined for it.
    // The tests expect 0 in each row.
    agents->addAttributeVector("flat", std::vector<float>(5, 7.0f));
    return network;
}

// Agents (3) and knowledge (2) with a graph inside each and one between.
Network sgrTwoSets()
{
    const kvr::NodeSetID knowledge = report_test::nodeset("knowledge", "knowledge");
    Network network =
        report_test::makeNetwork("net", {{sgrAgents(), sgrNames(3)}, {knowledge, sgrNames(2, "k")}});
    // The graphs aa and kk are one-mode, so each can give a centrality for its own node set.
    // Combined with ak they form a meta-matrix over 3 + 2 = 5 nodes.
    sgrAddGraph(network, "aa", {{0, 1, 1}, {1, 2, 1}}, true);
    sgrAddGraph(network, "kk", {{0, 1, 1}}, true, true, knowledge, knowledge);
    sgrAddGraph(network, "ak", {{0, 0, 1}, {2, 1, 1}}, false, true, sgrAgents(), knowledge);
    return network;
}

// Copies one column in row order so that it can be compared with a plain vector. The column index
// is not checked here and must be below the matrix's column count.
std::vector<float> sgrColumn(const KMeansCoordinateMatrix& matrix, int column)
{
    std::vector<float> values;
    for (int row = 0; row < matrix.rows(); ++row) values.push_back(matrix(row, column));
    return values;
}

class SubGroupKMeansInput : public SubGroupFixture {};

TEST_F(SubGroupKMeansInput, DirectFeaturesAreAttributesMeasuresThenNetworkColumns)
{
    // The script mixes usable and unusable features: density yields no node column and the
    // attribute "missing" does not exist. Neither may add a column or make the run fail.
    const auto report = sgrRun(
        "<parameters><input><matrix id='g'/></input><kmeans numberOfGroups='2'>"
        "<network usage='directFeatureSet' fullyDense='yes'/>"
        "<measures><measure id='totalDegreeCentrality'/><measure id='density'/></measures>"
        "<attribute id='size'/><attribute id='flat'/><attribute id='missing'/></kmeans>"
        "</parameters>",
        sgrAttributed());
    ASSERT_TRUE(report->isSuccess(K_MEANS));
    const KMeansCoordinateMatrix& m = report->kmeansMatrix;
    ASSERT_EQ(m.rows(), 5);
    // Two attributes, one measure and five network columns. This order fixes the offsets used
    // below: attributes at 0 and 1, the measure at 2, the network from 3.
    ASSERT_EQ(m.cols(), 2 + 1 + 5);
    EXPECT_EQ(m.attributeColumns, (std::vector<kvr::string_lowercase>{"size", "flat"}));
    EXPECT_EQ(sgrColumn(m, 0), (std::vector<float>{0.2f, 0.4f, 0.6f, 1.0f, 0.0f}));
    EXPECT_EQ(sgrColumn(m, 1), std::vector<float>(5, 0.0f));

    // The measure column: degree centrality scaled to [0, 1] (networkx).
    ASSERT_EQ(m.measureColumns.size(), 1u);
    EXPECT_EQ(m.measureColumns[0].id, "totalDegreeCentrality");
    // The path gives the degrees 1, 3, 2, 1, 1, which scale to 0, 1, 0.5, 0, 0. networkx counts
    // links without their weights, so the weight 2 on link 1-4 must not matter; weighted degrees
    // would put node 2 at 1/3.
    const auto reference = test_support::parseKeyedNumbers(test_support::runPython(
        sgrNetworkxGraph() +
            "d = nx.degree_centrality(G)\nlo, hi = min(d.values()), max(d.values())\n"
            "print('scaled', ' '.join(repr((d[v] - lo) / (hi - lo)) for v in range(len(G))))\n",
        {"5", sgrEdgeText(kSgrPath)}));
    const std::vector<float> measure = sgrColumn(m, 2);
    ASSERT_EQ(reference.at("scaled").size(), 5u);
    for (int node = 0; node < 5; ++node)
        EXPECT_NEAR(measure[static_cast<std::size_t>(node)],
                    reference.at("scaled")[static_cast<std::size_t>(node)], 1e-6)
            << node;

    // Then the meta-matrix itself, unscaled, named by its column nodes.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(m(row, 3 + col), report->metaMatrix.getEdgeValue(row, col)) << row << "," << col;
    EXPECT_EQ(m.columnNodes.nodeIds, (std::vector<kvr::string_lowercase>{"n0", "n1", "n2", "n3", "n4"}));
    // The partition assigns a group to each of the five matrix rows.
    EXPECT_EQ(report->kmeansPartition.groupOf.size(), 5u);
}

TEST_F(SubGroupKMeansInput, MeasuresOfAnotherNodeSetAreLeftOut)
{
    sgrScript("<parameters><input><metaMatrix/></input></parameters>");
    CNetCache netCache(catalogue, sgrTwoSets());
    KMeansParameters parameters;
    TiXmlDocument document;
    // The parameters are parsed from a bare kmeans element and handed straight to the matrix
    // function, so no report run is involved.
    document.Parse(
        "<kmeans><network usage='none' fullyDense='yes'/><measures>"
        "<measure id='totalDegreeCentrality'/></measures></kmeans>");
    parameters.parse(document.RootElement());
    KMeansCoordinateMatrix matrix;
    // The grouped node set fixes the rows, here the three agents. The graph ak also has agents as
    // its rows but adds no measure column, as the count below shows.
    ASSERT_TRUE(computeKMeansCoordinateMatrix(netCache, sgrAgents(), parameters, matrix));
    EXPECT_EQ(matrix.rows(), 3);
    // The knowledge graph's values (2 entries) make no column.
    ASSERT_EQ(matrix.measureColumns.size(), 1u);
    EXPECT_EQ(matrix.measureColumns[0].input.graphs.begin()->id, "aa");
    // A node set that the network does not contain is reported through the return value, not by an
    // exception.
    EXPECT_FALSE(computeKMeansCoordinateMatrix(netCache, report_test::nodeset("absent"), parameters, matrix));
}

TEST_F(SubGroupKMeansInput, KMeansAlwaysMeasuresTheMetaMatrixAsOneGraph)
{
    // The script sets computeOnMetaMatrix to false on purpose: k-means measures the combined
    // matrix regardless, while the spectral analysis obeys the setting.
    const auto report = sgrRun(
        "<parameters><input><metaMatrix/></input><kmeans numberOfGroups='2'>"
        "<network usage='none' fullyDense='yes'/><measures computeOnMetaMatrix='false'>"
        "<measure id='totalDegreeCentrality'/></measures></kmeans></parameters>",
        sgrTwoSets());
    ASSERT_TRUE(report->isSuccess(K_MEANS));
    EXPECT_EQ(report->getNodesetsGrouped().size(), 2u);
    // Three agents and two knowledge nodes are clustered together, so a measure needs a value for
    // each of the five rows. The measure of a single input graph would have three or two.
    ASSERT_EQ(report->kmeansMatrix.rows(), 5);
    ASSERT_EQ(report->kmeansMatrix.measureColumns.size(), 1u);
    // "row nodes" is the id of the combined matrix's row set. A measure taken from an input graph
    // would show that graph's own source node set instead.
    EXPECT_EQ(report->kmeansMatrix.measureColumns[0].input.graphs.begin()->type.source.id, "row nodes");
}

TEST_F(SubGroupKMeansInput, SpectralInputFollowsTheGroupedNodesets)
{
    // The element is left open so that each run can add its own measures. Each use must close it
    // with the spectralAnalysis end tag.
    const std::string spectral =
        "<spectralAnalysis numberOfGroups='2' numberOfEigenvectors='2' "
        "useAffinityMatrix='true'><network usage='none' fullyDense='yes'/>";
    const std::string degree = "<measure id='totalDegreeCentrality'/>";

    // Two node sets without measures: their attributes alone, and the run goes on.
    const auto plain = sgrRun("<parameters><input><metaMatrix/></input>" + spectral +
                                  "</spectralAnalysis><components/></parameters>",
                              sgrTwoSets());
    EXPECT_EQ(plain->spectralMatrix.rows(), 5);
    // With no attributes, no measures and network usage 'none' there is nothing to put in a
    // column, yet the matrix keeps its five rows.
    EXPECT_EQ(plain->spectralMatrix.cols(), 0);
    // The components element stands after the spectral one, so its success shows that the run was
    // not cut short.
    EXPECT_TRUE(plain->isSuccess(COMPONENT));

    // With a measure the run ends.
    EXPECT_EQ(caught([&] {
                  // The grouped nodes come from two node sets and computeOnMetaMatrix is not
                  // given, so no input graph has a value for each row. The run is stopped with an
                  // exception rather than continued without the measure.
                  sgrRun("<parameters><input><metaMatrix/></input>" + spectral + "<measures>" + degree +
                             "</measures></spectralAnalysis></parameters>",
                         sgrTwoSets());
              }),
              kSgrMultipleNodesets);

    // computeOnMetaMatrix: the meta-matrix as one graph.
    const auto onMeta = sgrRun("<parameters><input><metaMatrix/></input>" + spectral +
                                   "<measures computeOnMetaMatrix='true'>" + degree +
                                   "</measures></spectralAnalysis></parameters>",
                               sgrTwoSets());
    ASSERT_EQ(onMeta->spectralMatrix.measureColumns.size(), 1u);
    EXPECT_EQ(onMeta->spectralMatrix.measureColumns[0].input.graphs.begin()->type.source.id, "row nodes");

    // One node set: the input network's measures.
    const auto oneSet = sgrRun("<parameters><input><matrix id='g'/></input>" + spectral + "<measures>" +
                                   degree + "</measures></spectralAnalysis></parameters>",
                               sgrAttributed());
    ASSERT_EQ(oneSet->spectralMatrix.measureColumns.size(), 1u);
    EXPECT_EQ(oneSet->spectralMatrix.measureColumns[0].input.graphs.begin()->id, "g");
    EXPECT_TRUE(oneSet->isSuccess(SPECTRAL));
}

TEST_F(SubGroupKMeansInput, SpectralWithoutAffinityClustersTheSymmetrizedMatrix)
{
    // The clustering draws random numbers, so the same seed is set before the report's run and
    // again before the direct one. An extra draw on either side would shift the sequence and could
    // change the partition.
    CRandomInit::RandomReseed(11);
    const auto report = sgrRun(
        "<parameters><input><matrix id='g'/></input><spectralAnalysis numberOfGroups='2' "
        "numberOfEigenvectors='2'><network usage='none' fullyDense='yes'/></spectralAnalysis>"
        "</parameters>",
        sgrCliques(true));
    ASSERT_TRUE(report->isSuccess(SPECTRAL));
    EXPECT_TRUE(report->spectralResult.found);
    // Without an affinity matrix there is no sigma to search for, and the result holds 0.
    EXPECT_EQ(report->spectralResult.sigma, 0.0);

    CRandomInit::RandomReseed(11);
    SD affinity;
    // The meta-matrix is symmetrized by the maximum of the two directions and used as the affinity
    // directly, with no distance step between.
    kvr::graphalgs::symmetrize<SF, SD>(report->metaMatrix, affinity, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    CClusterSpectralT<SD> spectral;
    spectral.kmeans.k = 2;
    // The script does not set the initialization type, so this value must agree with the one the
    // report uses. Otherwise the two runs would start from different centres.
    spectral.kmeans.initializeType = 3;
    spectral.numberOfEigenvectors = 2;
    ASSERT_TRUE(spectral.compute(affinity));
    EXPECT_EQ(report->spectralResult.partition.groupOf, spectral.partition.groupOf);
    const CRunningStatistics errors = spectral.kmeans.errorStats();
    // The report's error is the mean of the k-means errors, that is their sum divided by their
    // count.
    EXPECT_DOUBLE_EQ(report->spectralResult.error, errors.sum / errors.count);
}

TEST_F(SubGroupKMeansInput, SpectralWithAffinityOptimizesOverSigma)
{
    CRandomInit::RandomReseed(5);
    const auto report = sgrRun(
        "<parameters><input><matrix id='g'/></input><spectralAnalysis numberOfGroups='2' "
        "numberOfEigenvectors='1' useAffinityMatrix='yes'><network usage='none' "
        "fullyDense='yes'/><attribute id='size'/></spectralAnalysis></parameters>",
        sgrAttributed());
    // The size attribute is the single column, since neither measures nor network columns are
    // requested.
    ASSERT_EQ(report->spectralMatrix.cols(), 1);

    CRandomInit::RandomReseed(5);
    SD distances;
    // The distances are built from the report's own coordinate matrix. The comparison therefore
    // covers the clustering, not the way the coordinates were made.
    kvr::graphalgs::kmeans::createDistanceGraph(
        kvr::graphalgs::kmeans::EuclideanDistanceFunctor<KMeansCoordinateMatrix>(report->spectralMatrix),
        distances);
    const auto expected = kvr::graphalgs::spectral::optimizeOverSigma<SD>(2, 2, distances, nullptr);
    // The run need not find a solution; the test requires that both sides agree on whether one was
    // found. Exact equality is possible because both do the same arithmetic on the same random
    // numbers.
    EXPECT_EQ(report->isSuccess(SPECTRAL), expected.found);
    EXPECT_EQ(report->spectralResult.found, expected.found);
    EXPECT_EQ(report->spectralResult.sigma, expected.sigma);
    EXPECT_EQ(report->spectralResult.error, expected.error);
    EXPECT_EQ(report->spectralResult.partition.groupOf, expected.partition.groupOf);
}

// A node removed by the transform leaves the input network's coordinates one
// row longer than the meta-matrix.
TEST_F(SubGroupKMeansInput, SpectralRefusesCoordinatesOfOtherRows)
{
    // The links touch nodes 0 to 4, so node 5 is an isolate. It needs its own attribute value
    // because the coordinates are computed before it is dropped.
    Network network = sgrNetwork(6, kSgrPath, true);
    network.getNodeSet(sgrAgents(), true)->addAttributeVector("size", std::vector<float>{2, 4, 6, 10, 0, 1});
    sgrScript(
        "<parameters><input><matrix id='g'/></input><transform><removeIsolates/></transform>"
        "<spectralAnalysis numberOfGroups='2' numberOfEigenvectors='1' useAffinityMatrix='yes'>"
        "<network usage='directFeatureSet' fullyDense='yes'/><attribute id='size'/></spectralAnalysis>"
        "</parameters>");
    auto report = sgrReport();
    report->open();
    // The steps are run one by one so that a marker can be placed between open and init. If 42 is
    // still there at the end, the refused run did not write its result.
    report->spectralResult.sigma = 42;
    CNetCache netCache(catalogue, network);
    report->init(netCache);
    EXPECT_EQ(report->metaMatrix.rows(), 5);
    EXPECT_EQ(report->spectralMatrix.rows(), 6);
    // A refused run still leaves an entry, with the value false. This keeps it distinct from an
    // algorithm that was not requested and has no entry.
    ASSERT_EQ(report->successes.count(SPECTRAL), 1u);
    EXPECT_FALSE(report->isSuccess(SPECTRAL));
    EXPECT_FALSE(report->spectralResult.found);
    EXPECT_EQ(report->spectralResult.sigma, 42);
    EXPECT_TRUE(report->spectralResult.partition.groupOf.empty());
}

// Five pairwise different rows and 10 neighbours wanted: every row links to
// the other four, so the run equals the all-pairs one.
TEST_F(SubGroupKMeansInput, FewRowsLinkEachRowToAllOthers)
{
    sgrScript("<parameters><input><matrix id='g'/></input></parameters>");
    auto report = sgrReport();
    // The report is neither opened nor initialized here, so the fields that runSpectralAnalysis
    // reads are set by hand. With fullyDense off it links nearest neighbours instead of all pairs.
    report->spectralParameters.fullyDense = false;
    report->spectralParameters.nearestNeighborCount = 10;
    report->spectralParameters.numberOfGroups = 2;
    // This is a reference, so the columns appended below go into the report's own matrix.
    KMeansCoordinateMatrix& coordinates = report->spectralMatrix;
    coordinates.appendAttributeColumn("x", {0, 1, 3, 7, 15});
    coordinates.appendAttributeColumn("y", {0, 2, 1, 4, 3});
    const kvr::graphalgs::kmeans::EuclideanDistanceFunctor<KMeansCoordinateMatrix> distance(coordinates);

    SD nearest;
    kvr::graphalgs::kmeans::createNearestNeighborsDistanceGraph(distance, 10, nearest);
    // Ten neighbours are wanted but a row has just four others, so the count is capped at 4 and a
    // row is not linked to itself.
    for (int row = 0; row < 5; ++row) EXPECT_EQ(nearest.edgeCount(row), 4) << row;

    CRandomInit::RandomReseed(3);
    const bool found = report->runSpectralAnalysis(distance);
    CRandomInit::RandomReseed(3);
    SD all;
    // The expected side uses the all-pairs graph, which has the same links as the capped neighbour
    // graph. After equal seeding both must give the same sigma and partition.
    kvr::graphalgs::kmeans::createDistanceGraph(distance, all);
    const auto expected = kvr::graphalgs::spectral::optimizeOverSigma<SD>(2, 2, all, nullptr);
    EXPECT_EQ(found, expected.found);
    EXPECT_EQ(report->spectralResult.sigma, expected.sigma);
    EXPECT_EQ(report->spectralResult.partition.groupOf, expected.partition.groupOf);
}

}  // namespace
