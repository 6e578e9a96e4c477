// Vector and matrix rescaling: hand-worked values.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/measure_utils.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_graph.h"

namespace {

namespace u = kvr::graphmeasures::utils;

// Passes only when the call throws a kvr_exception whose text equals the message exactly. A call
// that returns is recorded as a failure, and an exception of another type is not caught here, so
// it leaves the helper and fails the test.
void expectThrows(const std::function<void()>& call, const std::string& message)
{
    try {
        call();
        ADD_FAILURE() << "no exception: " << message;
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

TEST(MeasureUtils, AddVectors)
{
    std::vector<int> target;
    // An empty target takes the size and values of the addend. Once it has a size, later addends
    // must match it: {1, 2} plus {3, -1} gives {4, 1}, while one cell plus two throws.
    u::add(target, std::vector<int>{1, 2});
    EXPECT_EQ(target, (std::vector<int>{1, 2}));
    u::add(target, std::vector<int>{3, -1});
    EXPECT_EQ(target, (std::vector<int>{4, 1}));
    std::vector<float> one = {1};
    expectThrows([&] { u::add(one, std::vector<float>{1, 2}); }, "Vectors have different sizes.");

    std::vector<float> sum;
    // A divisor of 0 adds nothing but still gives the empty sum its two cells. The next call
    // therefore adds 2/2 and 4/2 to zeros and gives {1, 2}.
    u::addNormalized(sum, std::vector<float>{2, 4}, 0);
    EXPECT_EQ(sum, (std::vector<float>{0, 0}));
    u::addNormalized(sum, std::vector<float>{2, 4}, 2);
    EXPECT_EQ(sum, (std::vector<float>{1, 2}));
    expectThrows([&] { u::addNormalized(sum, std::vector<float>{1}, 2); }, "Vectors have different sizes.");
}

TEST(MeasureUtils, RescaleVectors)
{
    EXPECT_EQ(u::normalize(std::vector<float>{2, 4}, 2), (std::vector<float>{1, 2}));
    // Here a divisor of 0 keeps the input values, whereas addNormalized above contributes zeros
    // for it.
    EXPECT_EQ(u::normalize(std::vector<float>{2, 4}, 0), (std::vector<float>{2, 4}));

    std::vector<float> v = {-1, 3};
    // The divisor is the sum of magnitudes, |-1| + |3| = 4, so signs survive: -1/4 and 3/4. A
    // vector summing to 0 is left as it is.
    u::oneNormalize(v);
    EXPECT_EQ(v, (std::vector<float>{-0.25f, 0.75f}));
    std::vector<double> zeros = {0, 0};
    u::oneNormalize(zeros);
    EXPECT_EQ(zeros, (std::vector<double>{0, 0}));

    std::vector<double> w = {-4, 2};
    // Returns the largest magnitude and divides by it in place: |-4| = 4 gives -4/4 and 2/4. An
    // empty vector returns 0.
    EXPECT_EQ(u::supNormalize(w), 4);
    EXPECT_EQ(w, (std::vector<double>{-1, 0.5}));
    std::vector<float> empty;
    EXPECT_EQ(u::supNormalize(empty), 0);
}

TEST(MeasureUtils, RescaleMatrices)
{
    DenseMatrixT<double> dense(2, 2);
    dense(0, 0) = 2;
    dense(0, 1) = -8;
    // Unlike the vector form, rows are divided by their largest magnitude, not by the sum: 2/8 and
    // -8/8.
    u::oneNormalizeByRow(dense);
    EXPECT_EQ(dense(0, 0), 0.25);
    EXPECT_EQ(dense(0, 1), -1);
    EXPECT_EQ(dense(1, 0), 0);

    // Each row by its largest magnitude: a NaN is passed over (and stays
    // NaN), a -0 stays -0, a row of zeros is left alone.
    DenseMatrixT<float> mixed(3, 3);
    mixed(0, 0) = std::nanf("");
    mixed(0, 1) = -4;
    mixed(0, 2) = 2;
    mixed(1, 0) = -0.0f;
    mixed(2, 1) = 0.5f;
    mixed(2, 2) = -0.0f;
    std::vector<float> largest;
    u::oneNormByRow(mixed, largest);
    EXPECT_EQ(largest, (std::vector<float>{4, 0, 0.5f}));
    u::oneNormalizeByRow(mixed);
    EXPECT_TRUE(std::isnan(mixed(0, 0)));
    EXPECT_EQ(mixed(0, 1), -1);
    EXPECT_EQ(mixed(0, 2), 0.5f);
    // Negative zero compares equal to zero, so only signbit can show that the sign was kept.
    EXPECT_TRUE(mixed(1, 0) == 0 && std::signbit(mixed(1, 0)));
    EXPECT_TRUE(mixed(1, 1) == 0 && !std::signbit(mixed(1, 1)));
    EXPECT_EQ(mixed(2, 0), 0);
    EXPECT_EQ(mixed(2, 1), 1);
    EXPECT_TRUE(mixed(2, 2) == 0 && std::signbit(mixed(2, 2)));
    // Given factors: a negative one flips the sign of the row's zeros too, a
    // NaN makes every cell NaN, a zero leaves the row alone.
    std::vector<float> factors = {2, 0, -4};
    // The factors divide the cells already rescaled above: -1/2 = -0.5 in row 0 and 1/-4 = -0.25
    // in row 2.
    u::normalize(factors, mixed);
    EXPECT_EQ(mixed(0, 1), -0.5f);
    EXPECT_TRUE(mixed(1, 0) == 0 && std::signbit(mixed(1, 0)));
    EXPECT_TRUE(mixed(2, 0) == 0 && std::signbit(mixed(2, 0)));
    EXPECT_EQ(mixed(2, 1), -0.25f);
    EXPECT_TRUE(mixed(2, 2) == 0 && !std::signbit(mixed(2, 2)));
    u::normalize(std::vector<float>{1, std::nanf(""), 1}, mixed);
    EXPECT_TRUE(std::isnan(mixed(1, 0)) && std::isnan(mixed(1, 1)));
    expectThrows([&] { u::normalize(std::vector<float>{1}, mixed); },
                 "Vector size and number of graph rows are different.");

    SparseMatrixT<float> sparse;
    sparse.resize(3, 3, 0);
    sparse.setEdge(0, 1, -3);
    sparse.setEdge(0, 2, 1.5f);
    sparse.setEdge(2, 2, 4);
    std::vector<float> norms;
    // Row 1 stores no entry yet still gets a norm of 0, so the result has one value per row.
    u::oneNormByRow(sparse, norms);
    EXPECT_EQ(norms, (std::vector<float>{3, 0, 4}));
    u::oneNormalizeByRow(sparse);
    EXPECT_EQ(sparse.getEdgeValue(0, 1), -1);
    EXPECT_EQ(sparse.getEdgeValue(0, 2), 0.5f);
    EXPECT_EQ(sparse.getEdgeValue(2, 2), 1);

    expectThrows([&] { u::normalize(std::vector<float>{1, 2}, sparse); },
                 "Vector size and number of graph rows are different.");
    DenseMatrixT<float> cells(1, 2);
    cells(0, 0) = 3;
    cells(0, 1) = 6;
    // This form rescales a single row, given as factor, row, matrix. The 0 must leave 3 and 6
    // intact for the division by 3 that follows to give 1 and 2.
    u::normalize(0.f, 0, cells);
    EXPECT_EQ(cells(0, 1), 6);
    u::normalize(3.f, 0, cells);
    EXPECT_EQ(cells(0, 0), 1);
    EXPECT_EQ(cells(0, 1), 2);
}

TEST(MeasureUtils, OneNormalizeGraphByLargestEdge)
{
    CSparseGraphT<float, float, SparseMatrixT<float> > g(2, 2);
    g.setEdge(0, 1, 4);
    g.setEdge(1, 0, 2);
    g.setEdge(1, 1, 1e-8f);
    // One divisor, the largest edge 4, serves the whole graph: edge (1, 0) becomes 2/4 = 0.5,
    // where scaling by row would give 1. Edge (1, 1) drops to 2.5e-9.
    u::oneNormalize(g);
    EXPECT_EQ(g.getEdgeValue(0, 1), 1);
    EXPECT_EQ(g.getEdgeValue(1, 0), 0.5f);
    // Shrunk below the float epsilon: removed like every rewritten entry.
    EXPECT_EQ(g.findIndexOfAlter(1, 1), -1);
}

}  // namespace
