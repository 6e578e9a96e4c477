// The Eigen-backed wrappers and solvers. Shape checks and small results are
// hand-worked; the inverse, the dense solve, the BiCGSTAB solve and the
// products on random matrices are compared with numpy.linalg / NumPy run
// at test time (/usr/bin/python3).

#include <cmath>
#include <complex>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "algebra_test_support.h"
#include "kelvra/algebra/eigen_operations.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_matrix_eigen.h"
#include "kelvra/model/sparse_matrix_eigen.h"

namespace {

using matrix::EigenDense;
using matrix::EigenSparse;

// sparseView leaves out the zero cells, so a 0 in the dense literal becomes a missing entry, not a
// stored zero.
EigenSparse<float> sparseOf(const EigenDense<float>& d)
{
    return d.sparseView();
}

TEST(EigenOperations, Sums)
{
    EigenSparse<float> a = sparseOf((EigenDense<float>(2, 3) << 1, 0, 2, 0, 3, 0).finished());
    EigenSparse<float> b = sparseOf((EigenDense<float>(2, 3) << 0, 1, 1, 1, 0, 0).finished());
    EigenSparse<float> wrong(3, 2);
    wrong.insert(0, 0) = 7.0f;
    // A copy taken before the refused call, to show that the second operand, which eigen_add also
    // uses as its result, is left as it was.
    const EigenSparse<float> before = wrong;
    EXPECT_FALSE(matrix::eigen_add(a, wrong));
    EXPECT_TRUE(EigenDense<float>(wrong).isApprox(EigenDense<float>(before)));

    // The sum goes into b, so the linear combination further down works on the new b and not on
    // the literal above.
    ASSERT_TRUE(matrix::eigen_add(a, b));
    EXPECT_EQ(EigenDense<float>(b), (EigenDense<float>(2, 3) << 1, 1, 3, 1, 3, 0).finished());

    EigenSparse<float> c;
    EXPECT_FALSE(matrix::eigen_linearCombination(a, 1.0f, EigenSparse<float>(3, 2), 1.0f, c));
    ASSERT_TRUE(matrix::eigen_linearCombination(a, 2.0f, b, -1.0f, c));
    // 2a - b with b = a + the old b: the first row is 2 - 1, 0 - 1, 4 - 3 and the second 0 - 1, 6
    // - 3, 0 - 0.
    EXPECT_EQ(EigenDense<float>(c), (EigenDense<float>(2, 3) << 1, -1, 1, -1, 3, 0).finished());
}

TEST(EigenOperations, ProductShapes)
{
    const EigenDense<float> a = (EigenDense<float>(1, 2) << 1, 2).finished();
    const EigenDense<float> b = (EigenDense<float>(2, 1) << 3, 4).finished();
    EigenDense<float> c;
    ASSERT_TRUE(matrix::eigen_multiply(2.0f, a, b, c));
    // 2 * (1 * 3 + 2 * 4) = 22; the sparse overload has to give the same cell.
    EXPECT_EQ(c, (EigenDense<float>(1, 1) << 22).finished());
    EigenSparse<float> sc;
    ASSERT_TRUE(matrix::eigen_multiply(2.0f, sparseOf(a), sparseOf(b), sc));
    EXPECT_EQ(EigenDense<float>(sc), c);
    c.setConstant(1, 1, 5.0f);
    // An empty left operand has 0 columns against the 2 rows of b, so both overloads refuse it.
    EXPECT_FALSE(matrix::eigen_multiply(2.0f, EigenDense<float>(0, 0), b, c));
    EXPECT_FALSE(matrix::eigen_multiply(2.0f, EigenSparse<float>(0, 0), sparseOf(b), sc));

    const EigenDense<float> m23 = EigenDense<float>::Ones(2, 3);
    // The second operand is taken as transposed, so the column counts must agree: 2 x 3 by the
    // transpose of 4 x 3 gives 2 x 4.
    ASSERT_TRUE(matrix::eigen_multiply_transpose2(m23, EigenDense<float>::Ones(4, 3), c));
    EXPECT_EQ(c.rows(), 2);
    EXPECT_EQ(c.cols(), 4);
    EXPECT_FALSE(matrix::eigen_multiply_transpose2(m23, EigenDense<float>::Ones(3, 2), c));
    EXPECT_EQ(c.cols(), 4);  // unchanged
    // The row counts agree here (2 and 2), so it is the operand without columns that gets the call
    // refused.
    EXPECT_FALSE(matrix::eigen_multiply_transpose1(m23, EigenDense<float>(2, 0), c));
    EXPECT_FALSE(matrix::eigen_multiply_transpose1(sparseOf(m23), EigenSparse<float>(2, 0), sc));

    std::vector<float> y{1.0f};
    // A 3 x 2 matrix needs a vector of 2 values. The refusal leaves y with its one old value,
    // while the accepted call below resizes it to 3, one value for each row.
    EXPECT_FALSE(matrix::eigen_multiply(sparseOf(EigenDense<float>::Ones(3, 2)), {1.0f, 2.0f, 3.0f}, y));
    EXPECT_EQ(y, std::vector<float>{1.0f});
    ASSERT_TRUE(matrix::eigen_multiply(sparseOf(EigenDense<float>::Ones(3, 2)), {1.0f, 2.0f}, y));
    EXPECT_EQ(y, (std::vector<float>{3.0f, 3.0f, 3.0f}));
    std::vector<double> yd;
    EigenSparse<double> sd(2, 2);
    sd.insert(0, 1) = 2.0;
    ASSERT_TRUE(matrix::eigen_multiply(sd, {1.0, 5.0}, yd));
    // Row 0 has 2 at column 1, giving 2 * 5 = 10; row 1 stores nothing and still gets its 0.
    EXPECT_EQ(yd, (std::vector<double>{10.0, 0.0}));
}

TEST(EigenOperations, DotProducts)
{
    const EigenDense<double> a = (EigenDense<double>(2, 3) << 1, 2, 3, 4, 5, 6).finished();
    double out = -1;
    ASSERT_TRUE(matrix::eigen_dotProduct(a, 0, a, 1, out));
    // Row 0 by row 1: 1 * 4 + 2 * 5 + 3 * 6 = 32.
    EXPECT_EQ(out, 32.0);
    out = -1;
    // Rows of different length (3 and 2) are reported by false with out untouched, whereas a row
    // index past the end, as in the throwing call below, is an exception.
    EXPECT_FALSE(matrix::eigen_dotProduct(a, 0, EigenDense<double>::Ones(2, 2), 0, out));
    EXPECT_EQ(out, -1.0);
    EXPECT_THROW(matrix::eigen_dotProduct(a, 2, a, 0, out), kvr_exception);

    const EigenDense<float> af = a.cast<float>();
    float outF = 0;
    ASSERT_TRUE(matrix::eigen_dotProduct(sparseOf(af), 1, sparseOf(af), 1, outF));
    // Row 1 with itself: 16 + 25 + 36 = 77.
    EXPECT_EQ(outF, 77.0f);
    ASSERT_TRUE(matrix::eigen_dotProduct(af, 1, af, 0, outF));
    EXPECT_EQ(outF, 32.0f);

    // A DenseMatrixT is read in place.
    DenseMatrixT<float> m(2, 2);
    m(0, 0) = 3.0f;
    m(1, 0) = 4.0f;
    // Only column 0 is set in m, so the rows (3, 0) and (4, 0) give 12.
    ASSERT_TRUE(matrix::eigen_dotProduct(dense_matrix::asEigen(m), 0, dense_matrix::asEigen(m), 1, outF));
    EXPECT_EQ(outF, 12.0f);
}

TEST(EigenOperations, InverseAndSolveEdgeCases)
{
    // The 9 marks the result as untouched: it must survive the singular matrix below, whose
    // determinant is 1 * 4 - 2 * 2 = 0.
    EigenDense<double> inverse = EigenDense<double>::Constant(1, 1, 9.0);
    EXPECT_FALSE(matrix::eigen_inverse((EigenDense<double>(2, 2) << 1, 2, 2, 4).finished(), inverse));
    EXPECT_EQ(inverse, EigenDense<double>::Constant(1, 1, 9.0));
    EXPECT_FALSE(matrix::eigen_inverse(EigenDense<double>(2, 3), inverse));
    EXPECT_FALSE(matrix::eigen_inverse(EigenDense<double>(0, 0), inverse));
    ASSERT_TRUE(matrix::eigen_inverse((EigenDense<double>(2, 2) << 2, 0, 0, 4).finished(), inverse));
    // Halves and quarters are exact in binary, so plain equality is enough here.
    EXPECT_EQ(inverse, (EigenDense<double>(2, 2) << 0.5, 0, 0, 0.25).finished());
    EigenDense<float> inverseF;
    ASSERT_TRUE(matrix::eigen_inverse((EigenDense<float>(2, 2) << 2, 0, 0, 4).finished(), inverseF));
    EXPECT_EQ(inverseF, (EigenDense<float>(2, 2) << 0.5f, 0, 0, 0.25f).finished());

    std::vector<double> x{7.0};
    EXPECT_FALSE(matrix::eigen_solve(EigenDense<double>(2, 3), {1, 2}, x));
    EXPECT_FALSE(matrix::eigen_solve(EigenDense<double>::Identity(2, 2), {1, 2, 3}, x));
    // Both refusals above are about shape, a matrix that is not square and a right side of 3
    // values for 2 rows, and neither writes x.
    EXPECT_EQ(x, std::vector<double>{7.0});
    // Singular: x is written all the same, and does not solve the system.
    EXPECT_FALSE(matrix::eigen_solve((EigenDense<double>(2, 2) << 1, 2, 2, 4).finished(), {1, 0}, x));
    EXPECT_EQ(x.size(), 2u);
    // A right side of zeros has no length to measure an error against, yet it must count as
    // solved, with x exactly zero.
    ASSERT_TRUE(matrix::eigen_solve((EigenDense<double>(2, 2) << 3, 1, 1, 2).finished(), {0, 0}, x));
    EXPECT_EQ(x, (std::vector<double>{0.0, 0.0}));

    SparseMatrixT<float> rect;
    rect.resize(2, 3, 0);
    std::vector<float> xf{5.0f};
    EXPECT_FALSE(matrix::solve(rect, {1.0f, 2.0f}, xf));
    SparseMatrixT<float> identity;
    identity.resize(3, 3, 0);
    for (int k = 0; k < 3; ++k)
        identity.setEdge(k, k, 1.0f);
    // Two values for three rows: refused like the 2 x 3 matrix before it, so xf still has its 5
    // after both calls.
    EXPECT_FALSE(matrix::solve(identity, {1.0f, 2.0f}, xf));
    EXPECT_EQ(xf, std::vector<float>{5.0f});
    ASSERT_TRUE(matrix::solve(identity, {1.0f, -2.0f, 3.5f}, xf));
    EXPECT_EQ(xf, (std::vector<float>{1.0f, -2.0f, 3.5f}));
}

TEST(EigenOperations, Conversions)
{
    matrix::EigenVector<float> e;
    matrix::copyToEigen(std::vector<float>{1.0f, 2.0f}, e);
    EXPECT_EQ(e, (matrix::EigenVector<float>(2) << 1.0f, 2.0f).finished());
    std::vector<double> v{9.0};
    // v starts with one value and ends with three: the copy replaces the old contents and their
    // size.
    matrix::copyToStd(matrix::EigenVector<double>(matrix::EigenVector<double>::Constant(3, 0.5)), v);
    EXPECT_EQ(v, (std::vector<double>{0.5, 0.5, 0.5}));
    matrix::EigenVector<std::complex<double> > z(2);
    z << std::complex<double>(1, 2), std::complex<double>(3, -1);
    matrix::copyRealToStd(z, v);
    // The imaginary parts 2 and -1 are dropped.
    EXPECT_EQ(v, (std::vector<double>{1.0, 3.0}));
}

// Random systems written as sparse matrices: M (8 x 8, dense and well
// conditioned), S (60 x 60, sparse and diagonally dominant), P (7 x 5) and
// Q (7 x 4) for the products.
constexpr const char* kScript = R"PY(
M = read_matrices(sys.argv[1])
m = M["M"]["V"].astype(float)
s = M["S"]["V"].astype(float)
p = M["P"]["V"].astype(float)
q = M["Q"]["V"].astype(float)
b = np.array([np.sin(k + 1.0) for k in range(8)])
bs = np.array([np.cos(0.5 * k) for k in range(60)])
emit("inverse", np.linalg.inv(m))
emit("solve", np.linalg.solve(m, b))
emit("bicgstab", np.linalg.solve(s, bs.astype(np.float32).astype(float)))
emit("t1", p.T @ q)
emit("t2", p @ p.T)
emit("times", 0.5 * p.T @ q)
)PY";

// Builds the inputs from fixed seeds, writes them to a text file for the script, and compares each
// wrapper with the result printed under its key. The script reads the matrices by the names M, S,
// P and Q, so both sides have to change together.
TEST(EigenOperations, AgreesWithNumpyLinalg)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    SparseMatrixT<float> m;
    m.resize(8, 8, 0);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            m.setEdge(r, c, value(rng) + (r == c ? 4.0f : 0.0f));
    SparseMatrixT<float> s = algebra_test::randomSparse(60, 60, 0.08, 0.0, 22);
    for (int r = 0; r < 60; ++r) {
        // A plain sum will do for dominance because randomSparse was asked for no zeros and draws
        // its values from 0.1 up, so no entry is negative.
        float sum = 0.0f;
        for (auto it = s.edgesBegin(r); it != s.edgesEnd(r); ++it)
            if (it.alter() != r)
                sum += it.value();
        // The diagonal exceeds the rest of its row by 1, which makes S invertible; a row with
        // nothing else gets 1. It is set after the walk, since this may add an entry to the very
        // row being walked.
        s.setEdge(r, r, sum + 1.0f);
    }
    const SparseMatrixT<float> p = algebra_test::randomSparse(7, 5, 0.5, 0.0, 23);
    const SparseMatrixT<float> q = algebra_test::randomSparse(7, 4, 0.5, 0.0, 24);

    const std::string input = algebra_test::tempPath(".txt");
    {
        std::ostringstream out;
        algebra_test::writeMatrix(out, "M", m);
        algebra_test::writeMatrix(out, "S", s);
        algebra_test::writeMatrix(out, "P", p);
        algebra_test::writeMatrix(out, "Q", q);
        test_support::writeWholeFile(input, out.str());
    }
    const auto ref = algebra_test::runReference(kScript, input);
    // Comes before the first assertion, because a failing ASSERT leaves the test at once and the
    // file would stay behind.
    std::remove(input.c_str());
    // One key for each emit call in kScript.
    ASSERT_EQ(ref.size(), 6u);

    // The bound is nearly absolute for small values and relative for large ones: with tolerance
    // 1e-5, an expected 99 may be off by 1e-3. A wrong size ends only this lambda, not the test.
    auto expectClose = [](const auto& actual, const std::vector<double>& expected, double tolerance,
                          const char* what) {
        ASSERT_EQ(static_cast<std::size_t>(actual.size()), expected.size()) << what;
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_NEAR(static_cast<double>(actual[k]), expected[k], tolerance * (1.0 + std::fabs(expected[k])))
                << what << " at " << k;
    };
    // Row-major flattening, as NumPy prints.
    auto rowMajor = [](const auto& dense) {
        std::vector<double> out;
        for (Eigen::Index r = 0; r < dense.rows(); ++r)
            for (Eigen::Index c = 0; c < dense.cols(); ++c)
                out.push_back(static_cast<double>(dense(r, c)));
        return out;
    };

    // Widening float to double is exact, and the script widens its float32 values too, so both
    // sides invert the same numbers and 1e-12 can be asked for.
    DenseMatrixT<double> md(8, 8);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            md(r, c) = m.getEdgeValue(r, c);
    EigenDense<double> inverse;
    ASSERT_TRUE(matrix::eigen_inverse(dense_matrix::asEigen(md), inverse));
    expectClose(rowMajor(inverse), ref.at("inverse"), 1e-12, "eigen_inverse");
    EigenDense<float> inverseF;
    ASSERT_TRUE(matrix::eigen_inverse(dense_matrix::asEigen(md).cast<float>(), inverseF));
    expectClose(rowMajor(inverseF), ref.at("inverse"), 1e-5, "eigen_inverse float");

    // The same formula as b in kScript; the two must stay equal for the solutions to be
    // comparable.
    std::vector<double> b;
    for (int k = 0; k < 8; ++k)
        b.push_back(std::sin(k + 1.0));
    std::vector<double> x;
    ASSERT_TRUE(matrix::eigen_solve(dense_matrix::asEigen(md), b, x));
    expectClose(x, ref.at("solve"), 1e-12, "eigen_solve");

    std::vector<float> bs;
    for (int k = 0; k < 60; ++k)
        bs.push_back(static_cast<float>(std::cos(0.5 * k)));
    // The right side was rounded to float above, as the script does before it solves in double.
    // The solver works in float, hence the wider tolerance of 1e-4.
    std::vector<float> xs;
    ASSERT_TRUE(matrix::solve(s, bs, xs));
    expectClose(xs, ref.at("bicgstab"), 1e-4, "BiCGSTAB solve");

    EigenSparse<float> ps;
    EigenSparse<float> qs;
    sparse_matrix::toEigen(p, ps);
    sparse_matrix::toEigen(q, qs);
    // Reused for results of 5 x 4, then 7 x 7, then 5 x 4 again, so each call has to set the shape
    // itself.
    EigenSparse<float> product;
    ASSERT_TRUE(matrix::eigen_multiply_transpose1(ps, qs, product));
    expectClose(rowMajor(EigenDense<float>(product)), ref.at("t1"), 1e-5, "sparse A'B");
    EigenDense<float> dense;
    ASSERT_TRUE(matrix::eigen_multiply_transpose1(EigenDense<float>(ps), EigenDense<float>(qs), dense));
    expectClose(rowMajor(dense), ref.at("t1"), 1e-5, "dense A'B");
    ASSERT_TRUE(matrix::eigen_multiply_transpose2(ps, ps, product));
    expectClose(rowMajor(EigenDense<float>(product)), ref.at("t2"), 1e-5, "sparse AB'");
    ASSERT_TRUE(matrix::eigen_multiply_transpose2(EigenDense<float>(ps), EigenDense<float>(ps), dense));
    expectClose(rowMajor(dense), ref.at("t2"), 1e-5, "dense AB'");
    // transpose() gives a view in the other storage order; building an EigenSparse from it makes a
    // matrix of the type the function is called with elsewhere.
    ASSERT_TRUE(matrix::eigen_multiply(0.5f, EigenSparse<float>(ps.transpose()), qs, product));
    expectClose(rowMajor(EigenDense<float>(product)), ref.at("times"), 1e-5, "sparse alpha AB");
}

}  // namespace
