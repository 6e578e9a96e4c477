// The matrix algebra on random sparse matrices, compared with NumPy run at
// test time (/usr/bin/python3). NumPy works on the patterns each operation
// reads: the stored entries as 1 (stored zeros included), the nonzero
// entries for binary_multiply_transpose1, and for the counting product the
// stored entries with the diagonal entries dropped from an operand whose
// diagonal flag is clear. The sums are mirrored entry by entry in float32
// where their truncation rules depend on the order of additions.

#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "algebra_test_support.h"
#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

namespace {

using algebra_test::randomSparse;
using algebra_test::storedBits;
using algebra_test::storedPattern;

using SparseFloat = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DenseBits = CDenseGraphT<bool, float>;

// Shapes: A 30 x 40, B 35 x 40 (A B'), C 40 x 25 (A C), D 30 x 25 (A' D).
// Dense: X 20 x 40 (rows of A against rows of X), F and G 6 x 9 doubles.
constexpr const char* kScript = R"PY(
M = read_matrices(sys.argv[1])
A, B, C, D, X = M["A"], M["B"], M["C"], M["D"], M["X"]

emit("transpose_A", A["V"].T)
emit("bm_AC", (A["P"] @ C["P"]) > 0)
emit("bmt2_AB", (A["P"] @ B["P"].T) > 0)
emit("bmt1_AD", (A["N"].T @ D["N"]) > 0)
emit("bt1_AD", (A["P"].T @ D["P"]) > 0)

def drop_diagonal(P):
    Q = P.copy()
    n = min(Q.shape)
    Q[np.arange(n), np.arange(n)] = 0
    return Q

for da in (0, 1):
    for db in (0, 1):
        Pa = A["P"] if da else drop_diagonal(A["P"])
        Pb = B["P"] if db else drop_diagonal(B["P"])
        emit("count_AB_%d%d" % (da, db), Pa @ Pb.T)

# Counting matrix-vector product over the stored pattern.
x = np.array([np.float32(0.25) * (k % 7) - np.float32(0.5) for k in range(40)], dtype=np.float32)
emit("binarize_Ax", A["P"] @ x.astype(float))

# Row products: row i of A times C; structure from the stored patterns.
for i in (0, 7, 29):
    emit("rowmul_struct_%d" % i, (A["P"][i] @ C["P"]) > 0)
    emit("rowmul_value_%d" % i, A["V"][i].astype(float) @ C["V"].astype(float))

# Sparse row times dense row with the diagonal rules.
for da in (0, 1):
    for db in (0, 1):
        out = []
        for i, j in ((3, 3), (5, 2), (12, 19)):
            s = 0.0
            for (r, c, v) in A["E"]:
                if r != i or (c == i and not da) or (c == j and not db):
                    continue
                s += float(v) * float(X["V"][j, c])
            out.append(s)
        emit("dot_AX_%d%d" % (da, db), out)

# Euclidean distances of sparse rows (A against B) and dense rows.
pairs = ((0, 0), (4, 9), (29, 34))
emit("euclid_AB", [np.linalg.norm(A["V"][i].astype(float) - B["V"][j].astype(float)) for i, j in pairs])
F = np.array([[np.sin(r * 9 + c) for c in range(9)] for r in range(6)])
G = np.array([[np.cos(r * 5 + 2 * c) for c in range(9)] for r in range(6)])
emit("euclid_FG", [np.linalg.norm(F[i] - G[j]) for i, j in ((0, 0), (2, 5), (5, 1))])

# Row and column sums of A for every diagonal / binary flag, mirroring the
# store: row sums add the row in order and take the diagonal value back
# out; colsum into unsigned truncates after each float32 addition;
# rowcolsum into int truncates each weight.
rows, cols = A["V"].shape
for diag in (0, 1):
    for binary in (0, 1):
        tag = "%d%d" % (diag, binary)
        count = np.zeros(rows)
        wsum = np.zeros(rows, dtype=np.float32)
        for (r, c, v) in A["E"]:
            count[r] += 1
            wsum[r] = np.float32(wsum[r] + v)
        for r in range(rows):
            if not diag and A["P"][r, r]:
                if A["V"][r, r] != 0:
                    count[r] -= 1
                wsum[r] = np.float32(wsum[r] - A["V"][r, r])
        weighted = count if binary else wsum.astype(float)
        emit("rowsum_count_" + tag, count)
        emit("rowsum_weighted_" + tag, weighted)
        emit("rowsum_weighted_uint_" + tag, np.trunc(weighted))
    ccount = np.zeros(cols)
    cw = np.zeros(cols)
    cw_uint = np.zeros(cols)
    r_int = np.zeros(rows)
    c_int = np.zeros(cols)
    for (r, c, v) in A["E"]:
        if r == c and not diag:
            continue
        ccount[c] += 1
        cw[c] += float(v)
        cw_uint[c] = np.trunc(np.float32(np.float32(cw_uint[c]) + v))
        r_int[r] += np.trunc(float(v))
        c_int[c] += np.trunc(float(v))
    emit("colsum_count_%d" % diag, ccount)
    emit("colsum_weighted_%d" % diag, cw)
    emit("colsum_weighted_uint_%d" % diag, cw_uint)
    emit("rowcolsum_int_rows_%d" % diag, r_int)
    emit("rowcolsum_int_cols_%d" % diag, c_int)
    emit("rowcolsum_rows_%d" % diag, [sum(float(v) for (r, c, v) in A["E"] if r == k and (r != c or diag)) for k in range(rows)])
)PY";

// Compares each matrix operation with results computed once per suite by a Python process.
// SetUpTestSuite builds five matrices, writes them to a text file, runs the script on it and keeps
// the answers in ref_, a map from key to numbers. Each test calls the library, flattens the result
// row by row with cells() or structure(), and checks it against the vector that ref() finds under
// the script's key. The matrices are shared by all tests, so a test that needs other flags sets
// them on a copy. A key or formula changed in the script must be changed in the test that uses it
// too.
class MatrixAlgebraNumpy : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        a_ = new SparseMatrixT<float>(randomSparse(30, 40, 0.12, 0.15, 11));
        b_ = new SparseMatrixT<float>(randomSparse(35, 40, 0.12, 0.15, 12));
        c_ = new SparseMatrixT<float>(randomSparse(40, 25, 0.12, 0.15, 13));
        d_ = new SparseMatrixT<float>(randomSparse(30, 25, 0.12, 0.15, 14));
        x_ = new SparseMatrixT<float>(randomSparse(20, 40, 0.5, 0.0, 15));
        // The fixtures must exercise what the patterns tell apart.
        bool diagonalStored = false;
        bool zeroStored = false;
        // Row r can double as a column index here because A has fewer rows (30) than columns (40).
        // A negative result from findIndexOfAlter means that nothing is stored at that position.
        for (int r = 0; r < 30; ++r) {
            diagonalStored = diagonalStored || a_->findIndexOfAlter(r, r) >= 0;
            for (auto it = a_->edgesBegin(r); it != a_->edgesEnd(r); ++it)
                zeroStored = zeroStored || it.value() == 0.0f;
        }
        // Without a stored diagonal entry, a set and a clear diagonal flag would give the same
        // sums. Without a stored zero, the stored and the nonzero pattern of A would be equal.
        // Either way the tests below could pass without telling the rules apart.
        ASSERT_TRUE(diagonalStored);
        ASSERT_TRUE(zeroStored);

        const std::string input = algebra_test::tempPath(".txt");
        {
            std::ostringstream out;
            // The names written here are the keys the script looks up, as in M["A"], so both sides
            // must change together.
            algebra_test::writeMatrix(out, "A", *a_);
            algebra_test::writeMatrix(out, "B", *b_);
            algebra_test::writeMatrix(out, "C", *c_);
            algebra_test::writeMatrix(out, "D", *d_);
            algebra_test::writeMatrix(out, "X", *x_);
            test_support::writeWholeFile(input, out.str());
        }
        // One run answers for the whole suite. The numbers are held in ref_ once this returns, so
        // the input file can go right after.
        ref_ = new std::map<std::string, std::vector<double>>(algebra_test::runReference(kScript, input));
        std::remove(input.c_str());
    }

    static void TearDownTestSuite()
    {
        // The pointers start out null and deleting a null pointer does nothing, so this also works
        // when an assertion ended the setup before ref_ was filled.
        delete a_;
        delete b_;
        delete c_;
        delete d_;
        delete x_;
        delete ref_;
    }

    static const std::vector<double>& ref(const std::string& key)
    {
        // An unknown key records a failure and yields an empty vector, so the comparison that
        // follows also fails on its size instead of reading past the end. ADD_FAILURE is used
        // because a fatal assertion cannot return from a function with a result. The returned
        // reference stays valid until the suite is torn down.
        const auto it = ref_->find(key);
        if (it == ref_->end()) {
            ADD_FAILURE() << "no reference value " << key;
            static const std::vector<double> none;
            return none;
        }
        return it->second;
    }

    // The cells of a float sparse result, row-major, after checking that
    // every row is strictly ascending.
    static std::vector<double> cells(const SparseMatrixT<float>& m)
    {
        // Cells without an entry stay 0, so a stored zero and an absent entry look alike here;
        // structure() is the reader that separates them. Cell (2, 5) of a matrix with 40 columns
        // lands at 2 * 40 + 5 = 85.
        std::vector<double> out(static_cast<std::size_t>(m.rows()) * m.cols(), 0.0);
        for (int r = 0; r < m.rows(); ++r) {
            // Starting each row at -1 lets column 0 pass the first check. The comparison is
            // strict, so a column stored twice fails as well as one out of order.
            int last = -1;
            for (auto it = m.edgesBegin(r); it != m.edgesEnd(r); ++it) {
                EXPECT_LT(last, it.alter()) << "row " << r << " out of order";
                last = it.alter();
                out[static_cast<std::size_t>(r) * m.cols() + it.alter()] = it.value();
            }
        }
        return out;
    }

    static std::vector<double> cells(const SparseMatrixT<bool>& m)
    {
        // In the boolean store the presence of an entry is its value, so each one found becomes 1.
        std::vector<double> out(static_cast<std::size_t>(m.rows()) * m.cols(), 0.0);
        for (int r = 0; r < m.rows(); ++r) {
            int last = -1;
            for (auto it = m.edgesBegin(r); it != m.edgesEnd(r); ++it) {
                EXPECT_LT(last, it->column) << "row " << r << " out of order";
                last = it->column;
                out[static_cast<std::size_t>(r) * m.cols() + it->column] = 1.0;
            }
        }
        return out;
    }

    static std::vector<double> cells(const DenseMatrixT<bool>& m)
    {
        // Pushing the cells row by row gives the same order as the indexed overloads, so sparse
        // and dense results can share one reference vector.
        std::vector<double> out;
        for (int r = 0; r < m.rows(); ++r)
            for (int c = 0; c < m.cols(); ++c)
                out.push_back(m(r, c) ? 1.0 : 0.0);
        return out;
    }

    // The stored pattern of a float sparse result (stored zeros as 1).
    static std::vector<double> structure(const SparseMatrixT<float>& m)
    {
        // Marks an entry whatever its value. A product that stores an entry with value 0 shows up
        // here, while cells() would hide it.
        std::vector<double> out(static_cast<std::size_t>(m.rows()) * m.cols(), 0.0);
        for (int r = 0; r < m.rows(); ++r)
            for (auto it = m.edgesBegin(r); it != m.edgesEnd(r); ++it)
                out[static_cast<std::size_t>(r) * m.cols() + it.alter()] = 1.0;
        return out;
    }

    template <class T>
    static void expectEqual(const std::vector<T>& actual, const std::vector<double>& expected, const std::string& what)
    {
        // The size check guards the indexing below. The comparison is exact, which works because
        // float, int, unsigned and bool values all convert to double without loss. A fatal failure
        // stops at the first differing cell and leaves only this helper, so the calling test goes
        // on.
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t k = 0; k < actual.size(); ++k)
            ASSERT_EQ(static_cast<double>(actual[k]), expected[k]) << what << " at " << k;
    }

    template <class T>
    static void expectNear(const std::vector<T>& actual, const std::vector<double>& expected, double tolerance,
                           const std::string& what)
    {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        // The margin is absolute near zero and relative for large values: with tolerance 1e-6 and
        // an expected 9 it is 1e-6 * (1 + 9) = 1e-5. Unlike expectEqual, this reports every cell
        // that is off.
        for (std::size_t k = 0; k < actual.size(); ++k)
            EXPECT_NEAR(static_cast<double>(actual[k]), expected[k], tolerance * (1.0 + std::fabs(expected[k])))
                << what << " at " << k;
    }

    // Static because SetUpTestSuite runs without a fixture object, while GoogleTest creates a new
    // object for each test.
    static SparseMatrixT<float>* a_;
    static SparseMatrixT<float>* b_;
    static SparseMatrixT<float>* c_;
    static SparseMatrixT<float>* d_;
    static SparseMatrixT<float>* x_;
    static std::map<std::string, std::vector<double>>* ref_;
};

SparseMatrixT<float>* MatrixAlgebraNumpy::a_ = nullptr;
SparseMatrixT<float>* MatrixAlgebraNumpy::b_ = nullptr;
SparseMatrixT<float>* MatrixAlgebraNumpy::c_ = nullptr;
SparseMatrixT<float>* MatrixAlgebraNumpy::d_ = nullptr;
SparseMatrixT<float>* MatrixAlgebraNumpy::x_ = nullptr;
std::map<std::string, std::vector<double>>* MatrixAlgebraNumpy::ref_ = nullptr;

TEST_F(MatrixAlgebraNumpy, TransposesKeepValuesStoredZerosAndFlags)
{
    SparseMatrixT<float> source = *a_;
    // A mix of set and clear flags that the transposed results must carry over. It goes on a copy,
    // so a_ keeps its own flags for the other tests.
    source.matrixProperties = matrix::Properties(true, false, true, true);

    SparseFloat t;
    matrix::transpose(source, t);
    EXPECT_EQ(t.rows(), 40);
    EXPECT_EQ(t.cols(), 30);
    EXPECT_EQ(t.matrixProperties, source.matrixProperties);
    expectEqual(cells(t), ref("transpose_A"), "float transpose");
    // Stored zeros stay stored.
    SparseMatrixT<bool> back;
    // The cell comparison above cannot see a lost stored zero, as cells() gives 0 either way.
    // Transposing the pattern of t back and comparing it with the pattern of A does show it.
    matrix::transpose(storedPattern(t), back);
    EXPECT_EQ(back, storedPattern(*a_));

    CSparseGraphT<double, double, SparseMatrixT<double> > td;
    matrix::transpose(source, td);
    std::vector<double> tdCells;
    // Reads each position, stored or not, because cells() has no overload for double stores.
    // Widening float to double is exact, so the same reference fits without a tolerance.
    for (int r = 0; r < td.rows(); ++r)
        for (int c = 0; c < td.cols(); ++c)
            tdCells.push_back(td.getEdgeValue(r, c));
    expectEqual(tdCells, ref("transpose_A"), "double transpose");

    // Boolean targets drop the stored zeros.
    std::vector<double> nonzero = ref("transpose_A");
    // Negative weights become 1 too, since only the comparison with zero counts: -0.5 gives 1,
    // while a stored 0 gives 0 like an absent cell.
    for (double& v : nonzero)
        v = v != 0.0 ? 1.0 : 0.0;
    CSparseGraphT<bool, float, SparseMatrixT<bool> > tb;
    matrix::transpose(source, tb);
    expectEqual(cells(tb), nonzero, "boolean transpose");
    EXPECT_EQ(tb.matrixProperties, source.matrixProperties);
    DenseBits bits;
    matrix::transpose(source, bits);
    expectEqual(cells(bits), nonzero, "bit transpose");

    // Onto itself.
    SparseMatrixT<float> self = *a_;
    // Source and target are one object, so the values must be read before they are overwritten.
    // Both shapes have 1200 cells, so the size check alone would not notice an unchanged shape;
    // the row-major positions, computed with 30 instead of 40 columns, do.
    matrix::transpose(self, self);
    expectEqual(cells(self), ref("transpose_A"), "transpose onto itself");
}

TEST_F(MatrixAlgebraNumpy, BinaryProductsOverStoredPatterns)
{
    SparseFloat g;
    ASSERT_TRUE(matrix::binary_multiply(*a_, *c_, g));
    // The reference holds only 0 and 1, so a cell must be 1 however many columns its row and
    // column share; a count of 2 would fail.
    expectEqual(cells(g), ref("bm_AC"), "binary_multiply sparse");
    DenseBits bits;
    ASSERT_TRUE(matrix::binary_multiply(*a_, *c_, bits));
    expectEqual(cells(bits), ref("bm_AC"), "binary_multiply bits");
    DenseBits bits2;
    ASSERT_TRUE(matrix::binary_multiply(*a_, storedBits(*c_), bits2));
    expectEqual(cells(bits2), ref("bm_AC"), "binary_multiply with bit operand");

    // g still holds the 30 x 25 product. The next comparison expects 30 * 35 = 1050 cells, so the
    // call has to replace both shape and contents. The same goes for bits and bits2.
    ASSERT_TRUE(matrix::binary_multiply_transpose2(*a_, *b_, g));
    expectEqual(cells(g), ref("bmt2_AB"), "binary_multiply_transpose2 sparse");
    ASSERT_TRUE(matrix::binary_multiply_transpose2(*a_, *b_, bits));
    expectEqual(cells(bits), ref("bmt2_AB"), "binary_multiply_transpose2 bits");
    ASSERT_TRUE(matrix::binary_multiply_transpose2(storedBits(*a_), *b_, bits2));
    expectEqual(cells(bits2), ref("bmt2_AB"), "binary_multiply_transpose2 with bit operand");

    // Nonzero entries only.
    CSparseGraphT<bool, float, SparseMatrixT<bool> > gb;
    // Here a stored zero does not count as a match: a row shared by a column of A and a column of
    // D makes a cell true only if both entries are nonzero.
    ASSERT_TRUE(matrix::binary_multiply_transpose1(*a_, *d_, gb));
    expectEqual(cells(gb), ref("bmt1_AD"), "binary_multiply_transpose1 sparse");
    ASSERT_TRUE(matrix::binary_multiply_transpose1(*a_, *d_, bits));
    expectEqual(cells(bits), ref("bmt1_AD"), "binary_multiply_transpose1 bits");
}

TEST_F(MatrixAlgebraNumpy, BooleanProductsOfBooleanMatrices)
{
    const SparseMatrixT<bool> a = storedPattern(*a_);
    SparseMatrixT<bool> c;
    ASSERT_TRUE(matrix::multiply(a, storedPattern(*c_), c));
    expectEqual(cells(c), ref("bm_AC"), "multiply sparse");
    // storedPattern has already turned stored zeros into entries, so this is checked against
    // bt1_AD, built from the stored patterns, and not against bmt1_AD, built from the nonzero
    // ones.
    ASSERT_TRUE(matrix::multiply_transpose1(a, storedPattern(*d_), c));
    expectEqual(cells(c), ref("bt1_AD"), "multiply_transpose1 sparse");
    ASSERT_TRUE(matrix::multiply_transpose2(a, storedPattern(*b_), c));
    expectEqual(cells(c), ref("bmt2_AB"), "multiply_transpose2 sparse");

    const DenseMatrixT<bool> bitsA = storedBits(*a_);
    DenseMatrixT<bool> d;
    ASSERT_TRUE(matrix::multiply(bitsA, storedBits(*c_), d));
    expectEqual(cells(d), ref("bm_AC"), "multiply bits");
    ASSERT_TRUE(matrix::multiply_transpose1(bitsA, storedBits(*d_), d));
    expectEqual(cells(d), ref("bt1_AD"), "multiply_transpose1 bits");
    // The loop over row pairs below reads d as A B', so this product must stay the last one
    // written to it.
    ASSERT_TRUE(matrix::multiply_transpose2(bitsA, storedBits(*b_), d));
    expectEqual(cells(d), ref("bmt2_AB"), "multiply_transpose2 bits");

    // Each result cell agrees with the row test.
    const SparseMatrixT<bool> b = storedPattern(*b_);
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < b.rows(); ++j) {
            // Starting at true shows a call that leaves the output untouched when the rows share
            // no column.
            bool out = true;
            EXPECT_EQ(matrix::dot_prod(a, i, b, j, out), d(i, j));
            EXPECT_EQ(out, d(i, j));
            // Takes the float matrices themselves, yet must agree with the pattern product, so
            // stored zeros count as matches here.
            EXPECT_EQ(matrix::binary_dot_prod(*a_, i, *b_, j), d(i, j));
        }
}

TEST_F(MatrixAlgebraNumpy, CountingProductAppliesTheDiagonalRules)
{
    for (int da = 0; da < 2; ++da)
        for (int db = 0; db < 2; ++db) {
            SparseMatrixT<float> a = *a_;
            SparseMatrixT<float> b = *b_;
            // A clear flag takes the operand's own diagonal entry out of the count. If row 3 of A
            // and row 5 of B share columns 3, 5 and 9, the count is 3 with both flags set, 2 with
            // only A's clear, and 1 with both clear.
            a.matrixProperties.diagonal = da != 0;
            b.matrixProperties.diagonal = db != 0;
            const std::string key = "count_AB_" + std::to_string(da) + std::to_string(db);
            SparseFloat g;
            ASSERT_TRUE(matrix::binarize_multiply_transpose2(a, b, g));
            expectEqual(cells(g), ref(key), key);
            // Pairs without a shared column have no entry; the row test agrees.
            const std::vector<double>& expected = ref(key);
            for (int i = 0; i < a.rows(); ++i)
                for (int j = 0; j < b.rows(); ++j) {
                    const double want = expected[static_cast<std::size_t>(i) * b.rows() + j];
                    EXPECT_EQ(g.findIndexOfAlter(i, j) >= 0, want > 0);
                    // Starts at -1, a value no count can have, so the check below also proves that
                    // 0 is written when the function returns false.
                    int count = -1;
                    EXPECT_EQ(matrix::binarize_dot_prod(a, i, b, j, count), want > 0);
                    EXPECT_EQ(count, want);
                }
        }

    // Must repeat the script's x. The values run from -0.5 to 1 in steps of 0.25 and start again
    // every 7 elements, and each is exact in float, so both sides begin from the same numbers.
    std::vector<float> x(40);
    for (int k = 0; k < 40; ++k)
        x[k] = 0.25f * static_cast<float>(k % 7) - 0.5f;
    std::vector<float> y;
    // Each stored entry weighs 1 whatever its value, so y[i] is the sum of x over the stored
    // columns of row i: columns 0, 6 and 9 give -0.5 + 1 + 0 = 0.5. This is why the boolean
    // pattern below shares the reference.
    ASSERT_TRUE(matrix::binarize_multiply(*a_, x, y));
    expectNear(y, ref("binarize_Ax"), 1e-6, "binarize_multiply");
    std::vector<float> yb;
    ASSERT_TRUE(matrix::binarize_multiply(storedPattern(*a_), x, yb));
    expectNear(yb, ref("binarize_Ax"), 1e-6, "binarize_multiply boolean");
}

TEST_F(MatrixAlgebraNumpy, RowProductsAndDistances)
{
    // The first, an inner and the last row of A. The structure is compared exactly and the values
    // within a tolerance, since a stored entry with value 0 shows only in the structure.
    for (int i : {0, 7, 29}) {
        SparseMatrixT<float> c;
        ASSERT_TRUE(matrix::row_multiply(*a_, i, *c_, c));
        ASSERT_EQ(c.rows(), 1);
        ASSERT_EQ(c.cols(), 25);
        expectEqual(structure(c), ref("rowmul_struct_" + std::to_string(i)), "row_multiply structure");
        expectNear(cells(c), ref("rowmul_value_" + std::to_string(i)), 1e-5, "row_multiply values");
    }

    DenseMatrixT<float> x(20, 40);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 40; ++c)
            x(r, c) = x_->getEdgeValue(r, c);
    for (int da = 0; da < 2; ++da)
        for (int db = 0; db < 2; ++db) {
            SparseMatrixT<float> a = *a_;
            a.matrixProperties.diagonal = da != 0;
            // x is local to this test, so its flag can be switched in place; each pass sets it
            // again before use.
            x.matrixProperties.diagonal = db != 0;
            std::vector<float> out;
            // i is a row of A and j a row of the dense matrix. A clear flag on A skips column i
            // and a clear flag on x skips column j: for (5, 2) these are columns 5 and 2, for (3,
            // 3) both rules hit the same column.
            for (auto [i, j] : {std::pair<int, int>{3, 3}, {5, 2}, {12, 19}}) {
                float v = -1.0f;
                ASSERT_TRUE(matrix::dot_prod(a, i, x, j, v));
                out.push_back(v);
            }
            expectNear(out, ref("dot_AX_" + std::to_string(da) + std::to_string(db)), 1e-5, "dot_prod");
        }

    std::vector<float> sparse;
    // The last pair takes the final row of both matrices, 29 of 30 and 34 of 35.
    for (auto [i, j] : {std::pair<int, int>{0, 0}, {4, 9}, {29, 34}})
        sparse.push_back(matrix::euclidean_distance(*a_, i, *b_, j));
    expectNear(sparse, ref("euclid_AB"), 1e-5, "sparse euclidean_distance");

    DenseMatrixT<double> f(6, 9);
    DenseMatrixT<double> g(6, 9);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 9; ++c) {
            // The same formulas as F and G in the script. Both sides compute in double, which
            // allows the much tighter tolerance of 1e-12 below.
            f(r, c) = std::sin(r * 9 + c);
            g(r, c) = std::cos(r * 5 + 2 * c);
        }
    std::vector<double> dense;
    for (auto [i, j] : {std::pair<int, int>{0, 0}, {2, 5}, {5, 1}})
        dense.push_back(matrix::euclidean_distance(f, i, g, j));
    expectNear(dense, ref("euclid_FG"), 1e-12, "dense euclidean_distance");
}

TEST_F(MatrixAlgebraNumpy, RowAndColumnSumsWithTheirTruncationRules)
{
    for (int diag = 0; diag < 2; ++diag) {
        const std::string d = std::to_string(diag);
        for (int binary = 0; binary < 2; ++binary) {
            SparseFloat g;
            g.setEdges(*a_);
            g.matrixProperties.diagonal = diag != 0;
            g.matrixProperties.binary = binary != 0;
            const std::string tag = d + std::to_string(binary);
            std::vector<float> rf;
            std::vector<double> rd;
            std::vector<unsigned int> ru;
            // With the diagonal flag clear, the count drops by one only if the diagonal value is
            // nonzero. A row of 4 stored entries counts 3 when its diagonal is 2.5, but still 4
            // when its diagonal is a stored zero.
            matrix::rowsum(g, false, rd);
            expectEqual(rd, ref("rowsum_count_" + tag), "rowsum count " + tag);
            // With the binary flag set, the weighted sum is the count again. Otherwise the
            // diagonal is added with the row and subtracted afterwards, which is not the same in
            // float as skipping it: 1e8 + 1 - 1e8 gives 0. The script repeats these steps, so the
            // comparison can be exact.
            matrix::rowsum(g, true, rf);
            expectEqual(rf, ref("rowsum_weighted_" + tag), "rowsum weighted " + tag);
            // For row sums the fraction is cut off once, from the finished sum: 3.75 becomes 3.
            matrix::rowsum(g, true, ru);
            expectEqual(ru, ref("rowsum_weighted_uint_" + tag), "rowsum weighted unsigned " + tag);
        }

        SparseFloat g;
        g.setEdges(*a_);
        g.matrixProperties.diagonal = diag != 0;
        std::vector<float> cf;
        std::vector<double> cd;
        std::vector<unsigned int> cu;
        matrix::colsum(g, false, cd);
        expectEqual(cd, ref("colsum_count_" + d), "colsum count");
        // cd still holds the counts, so the call has to start from zero and not add to what it is
        // given. The result is compared with a tolerance because the script adds in double.
        matrix::colsum(g, true, cd);
        expectNear(cd, ref("colsum_weighted_" + d), 1e-6, "colsum weighted");
        // Here the running sum is cut after each addition, unlike in rowsum: three weights of 0.75
        // stay at 0, where cutting the final 2.25 would give 2.
        matrix::colsum(g, true, cu);
        expectEqual(cu, ref("colsum_weighted_uint_" + d), "colsum weighted unsigned");

        std::vector<int> ri;
        std::vector<int> ci;
        // With int targets each weight is cut before it is added, so 1.5 + 1.5 gives 2 and not 3,
        // in the row and in the column sums.
        matrix::rowcolsum(g, true, ri, ci);
        expectEqual(ri, ref("rowcolsum_int_rows_" + d), "rowcolsum int rows");
        expectEqual(ci, ref("rowcolsum_int_cols_" + d), "rowcolsum int cols");
        std::vector<double> rowsD;
        std::vector<double> colsD;
        // Double targets keep the fractions. The column half must match the plain weighted colsum,
        // so it uses the same reference.
        matrix::rowcolsum(g, true, rowsD, colsD);
        expectNear(rowsD, ref("rowcolsum_rows_" + d), 1e-6, "rowcolsum rows");
        expectNear(colsD, ref("colsum_weighted_" + d), 1e-6, "rowcolsum cols");

        // The boolean graph over the stored pattern counts, weighted or not.
        CSparseGraphT<bool, float, SparseMatrixT<bool> > gb;
        // Stored zeros of A become true entries here and count as 1. With the flag clear, column
        // sums leave out every stored diagonal entry, even one that was zero in A, which differs
        // from the row count above.
        gb.setEdges(storedPattern(*a_));
        gb.matrixProperties.diagonal = diag != 0;
        std::vector<double> bc;
        std::vector<double> br;
        matrix::colsum(gb, true, bc);
        expectEqual(bc, ref("colsum_count_" + d), "boolean colsum");
        matrix::rowcolsum(gb, true, br, bc);
        expectEqual(bc, ref("colsum_count_" + d), "boolean rowcolsum cols");
    }
}

}  // namespace
