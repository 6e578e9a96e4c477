// The k-means coordinate matrix with what is compiled over it: min-max
// scaled columns, k-means on its rows, and distance graphs mixing its rows
// with a network's.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/clustering/distance_graph.h"
#include "kelvra/clustering/kmeans.h"
#include "kelvra/clustering/spectral.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/streams/out_csv_stream.h"
#include "velk/reports/subgroup/kmeans_coordinate_matrix.h"

namespace {

using velk::reports::subgroup::KMeansCoordinateMatrix;
using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using SD = CSparseGraphT<double, double, SparseMatrixT<double> >;
using namespace kvr::graphalgs::kmeans;

std::vector<float> column(const KMeansCoordinateMatrix& m, int c)
{
    std::vector<float> out;
    for (int r = 0; r < m.rows(); ++r) out.push_back(m(r, c));
    return out;
}

TEST(KMeansCoordinateMatrix, AppendColumnNormalized)
{
    KMeansCoordinateMatrix m;
    EXPECT_EQ(m.rows(), 0);
    EXPECT_TRUE(m.attributeColumns.empty());
    EXPECT_TRUE(m.columnNodes.nodeIds.empty());

    // On an empty matrix the first column is created.
    appendColumnNormalized(m, std::vector<float>{2, 4, 6});
    ASSERT_EQ(m.rows(), 3);
    ASSERT_EQ(m.cols(), 1);
    EXPECT_EQ(column(m, 0), (std::vector<float>{0, 0.5f, 1}));
    appendColumnNormalized(m, std::vector<float>{3, 3, 3});
    ASSERT_EQ(m.cols(), 2);
    EXPECT_EQ(column(m, 1), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(column(m, 0), (std::vector<float>{0, 0.5f, 1}));

    std::string message;
    try {
        appendColumnNormalized(m, std::vector<float>{1, 2});
    } catch (const kvr_exception& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Cannot append column to matrix because the size does not match the number of rows.");
    EXPECT_EQ(m.cols(), 2);

    // Columns but no rows: one row per value, the old columns zero.
    KMeansCoordinateMatrix columnsOnly;
    columnsOnly.resize(0, 2);
    appendColumnNormalized(columnsOnly, std::vector<float>{1, 3});
    ASSERT_EQ(columnsOnly.rows(), 2);
    ASSERT_EQ(columnsOnly.cols(), 3);
    EXPECT_EQ(column(columnsOnly, 0), (std::vector<float>{0, 0}));
    EXPECT_EQ(column(columnsOnly, 2), (std::vector<float>{0, 1}));
}

TEST(KMeansCoordinateMatrix, KMeansOnTheRows)
{
    KMeansCoordinateMatrix m;
    appendColumnNormalized(m, std::vector<float>{0, 1, 10, 11, 0.5f});
    appendColumnNormalized(m, std::vector<float>{5, 5, 5, 5, 5});
    m.attributeColumns = {"a", "b"};
    CClusterKMeansT<KMeansCoordinateMatrix> km;
    km.k = 2;
    km.initializeType = 2;
    km.initialNodes = {0, 2};
    km.normalize = false;
    ASSERT_TRUE(km.compute(m));
    EXPECT_EQ(km.partition.groupOf, (std::vector<int>{0, 0, 1, 1, 0}));
    EXPECT_EQ(km.data.attributeColumns, m.attributeColumns);

    // Handing the matrix over instead of copying it changes nothing of the
    // run, normalized rows included.
    for (const bool normalize : {false, true}) {
        CClusterKMeansT<KMeansCoordinateMatrix> copied, moved;
        for (auto* run : {&copied, &moved}) {
            run->k = 2;
            run->initializeType = 2;
            run->initialNodes = {0, 2};
            run->normalize = normalize;
        }
        ASSERT_TRUE(copied.compute(m));
        KMeansCoordinateMatrix handed = m;
        ASSERT_TRUE(moved.compute(std::move(handed)));
        EXPECT_EQ(moved.partition.groupOf, copied.partition.groupOf);
        EXPECT_EQ(moved.data.attributeColumns, m.attributeColumns);
        for (int r = 0; r < m.rows(); ++r)
            for (int c = 0; c < m.cols(); ++c) EXPECT_EQ(moved.data(r, c), copied.data(r, c)) << r << " " << c;
    }
}

// Identical coordinate rows get an explicit distance 0 and, through the
// Gaussian kernel, the affinity 1; the weighted mix of the network's
// Euclidean distance with the coordinates' follows its weight.
TEST(KMeansCoordinateMatrix, DistanceGraphs)
{
    KMeansCoordinateMatrix m;
    appendColumnNormalized(m, std::vector<float>{0, 4, 0});
    appendColumnNormalized(m, std::vector<float>{0, 3, 0});
    const EuclideanDistanceFunctor<KMeansCoordinateMatrix> coordinates(m);
    SD full, nearest;
    createDistanceGraph(coordinates, full);
    createNearestNeighborsDistanceGraph(coordinates, 1, nearest);
    for (const SD* g : {&full, &nearest}) {
        EXPECT_TRUE(g->matrixProperties.symmetric);
        EXPECT_EQ(g->findIndexOfAlter(0, 2) >= 0, true);
        EXPECT_EQ(g->getEdgeValue(0, 2), 0.0);
        SD kernel;
        createGaussianKernalFromDistanceGraph(*g, 1.0, kernel);
        EXPECT_EQ(kernel.getEdgeValue(2, 0), 1.0);
    }
    EXPECT_NEAR(full.getEdgeValue(0, 1), std::sqrt(2.0), 1e-6);

    SF network(3, 3);
    network.setEdge(0, 1, 3.f);
    network.setEdge(1, 0, 4.f);
    const EuclideanDistanceFunctor<SF> links(network);
    const WeightedAverageDistanceFunctor<EuclideanDistanceFunctor<SF>,
                                         EuclideanDistanceFunctor<KMeansCoordinateMatrix> >
        mix(links, coordinates, 0.25);
    SD mixed;
    createDistanceGraph(mix, mixed);
    EXPECT_NEAR(mixed.getEdgeValue(0, 1), 0.25 * 5.0 + 0.75 * std::sqrt(2.0), 1e-6);

    SF smaller(2, 2);
    const EuclideanDistanceFunctor<SF> fewer(smaller);
    std::string message;
    try {
        WeightedAverageDistanceFunctor<EuclideanDistanceFunctor<SF>,
                                       EuclideanDistanceFunctor<KMeansCoordinateMatrix> >(fewer, coordinates,
                                                                                          0.5);
    } catch (const kvr_exception& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Functor1 and Functor2 must have the same size.");
}

}  // namespace

namespace {

// The CSV of the matrix is its title row, then every cell as printDecimal
// writes it, under whatever flags the target has: zeros of either sign
// included.
TEST(KMeansCoordinateMatrix, PrintWritesEveryCellAsPrintDecimal)
{
    // Runs of zeros of either sign at the start, inside and at the end of a
    // row; a second matrix of more rows than are gathered at once (two full
    // blocks and part of a third), with NaN cells.
    std::vector<std::vector<std::vector<float> > > matrices{
        {{0.0f, -0.0f, 0.25f, 1e-9f}, {3.0f, 0.0f, -0.0f, -2.5f}}};
    std::vector<std::vector<float> > tall;
    for (int r = 0; r < 2100; ++r) {
        std::vector<float> row(4, 0.0f);
        if (r % 3 == 0) row[static_cast<std::size_t>(r % 4)] = 0.5f * static_cast<float>(r);
        if (r % 7 == 0) row[3] = -0.0f;
        if (r % 101 == 0) row[1] = std::nanf("");
        tall.push_back(row);
    }
    matrices.push_back(tall);
    for (const auto& cells : matrices) {
        KMeansCoordinateMatrix m;
        const int rowCount = static_cast<int>(cells.size());
        m.resize(rowCount, 4);
        for (int r = 0; r < rowCount; ++r)
            for (int c = 0; c < 4; ++c) m(r, c) = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];

        const std::vector<std::function<void(std::ostream&)> > settings = {
            [](std::ostream&) {},
            [](std::ostream& o) {
                o.setf(std::ios_base::fixed, std::ios_base::floatfield);
                o.precision(2);
            },
            [](std::ostream& o) { o.setf(std::ios_base::showpos | std::ios_base::showpoint); },
        };
        for (std::size_t s = 0; s < settings.size(); ++s) {
            std::ostringstream written;
            settings[s](written);
            velk::utils::OutCsvStream stream(written);
            m.print(stream);

            std::ostringstream expected;
            settings[s](expected);
            velk::utils::OutCsvStream reference(expected);
            for (int k = 1; k <= 4; ++k) reference << "Network-Column::" + std::to_string(k);
            reference.endOfLine();
            for (int r = 0; r < rowCount; ++r) {
                for (int c = 0; c < 4; ++c)
                    reference.printDecimal(cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
                reference.endOfLine();
            }
            EXPECT_EQ(written.str(), expected.str()) << "setting " << s << ", " << rowCount << " rows";
            EXPECT_NE(written.str().find("Network-Column::4"), std::string::npos);
        }
    }
}

}  // namespace
