// Latent semantic analysis: tf-idf by hand and against NumPy, the
// randomised decomposition against numpy.linalg.svd, Gram-Schmidt.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/text_analysis/text_analysis_lsa.h"
#include "test_support/python_runner.h"

namespace {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Data = kvr::text_analysis::ConceptByDocumentDataT<Graph>;
using Lsa = kvr::text_analysis::LSA<Graph>;

// Adding a name again yields its existing index, so repeated calls fill one row or column. Rows
// follow the order of first mention: in the test below "a" is 0, "b" 1, "c" 2 and "e" 3.
void put(Data& data, const std::string& concept, const std::string& doc, float f)
{
    const int c = data.addConcept(concept);
    const int d = data.addDocument(doc);
    data.matrix.setEdge(c, d, f);
}

TEST(Lsa, TfIdfByHand)
{
    // "a" in all three documents (idf 0), "b" once with frequency 2, "c" twice.
    Data data;
    put(data, "a", "d1", 1);
    put(data, "a", "d2", 1);
    put(data, "a", "d3", 1);
    put(data, "b", "d2", 2);
    put(data, "c", "d1", 1);
    put(data, "c", "d3", 1);
    put(data, "e", "d1", 0);   // weight 0, but counts in df of "e"
    put(data, "e", "d2", -3);  // likewise
    put(data, "e", "d3", 2);
    Lsa lsa;
    lsa.computeTfIdf(data);
    ASSERT_EQ(lsa.tfIdf.rows(), 4);
    ASSERT_EQ(lsa.tfIdf.cols(), 3);
    EXPECT_TRUE(lsa.tfIdf.row(0).isZero(0));
    // The weight is (log2(f) + 1) * log2(n / df). For "b", f = 2, n = 3 and df = 1 give (1 + 1) *
    // log2(3); for "c", f = 1 and df = 2 give 1 * log2(1.5).
    EXPECT_DOUBLE_EQ(lsa.tfIdf(1, 1), 2 * std::log2(3.0));
    EXPECT_EQ(lsa.tfIdf(1, 0), 0.0);
    EXPECT_DOUBLE_EQ(lsa.tfIdf(2, 0), std::log2(1.5));
    EXPECT_DOUBLE_EQ(lsa.tfIdf(2, 2), std::log2(1.5));
    EXPECT_EQ(lsa.tfIdf(3, 0), 0.0);
    EXPECT_EQ(lsa.tfIdf(3, 1), 0.0);
    EXPECT_EQ(lsa.tfIdf(3, 2), 0.0);  // idf log2(3/3) = 0
}

TEST(Lsa, EmptyDataAndTopicCounts)
{
    Data data;
    // One concept and no document make a 1 x 0 matrix. The four requested topics are cut to the
    // smaller dimension, 0, yet the results keep the dimension that is known: topicByConcept is 0
    // x 1.
    data.addConcept("only");
    Lsa lsa;
    lsa.run(data, 4);
    EXPECT_EQ(lsa.numTopics, 0);
    EXPECT_EQ(lsa.topicByConcept.rows(), 0);
    EXPECT_EQ(lsa.topicByConcept.cols(), 1);
    EXPECT_EQ(lsa.documentByTopic.rows(), 0);
    EXPECT_EQ(lsa.documentByTopic.cols(), 0);
    try {
        // A negative count is an error even for empty data; it is not cut to 0 as a count that is
        // too large is.
        lsa.run(data, -1);
        ADD_FAILURE() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "The number of topics must not be negative: -1");
    }
}

TEST(Lsa, GramSchmidt)
{
    std::mt19937 gen(3);
    std::normal_distribution<double> normal;
    Eigen::MatrixXd m(6, 4);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) m(i, j) = normal(gen);
    // GetGramSchmidt overwrites its argument, so the input is kept in m for the comparison of the
    // first columns.
    Eigen::MatrixXd q = m;
    Lsa::GetGramSchmidt(q);
    EXPECT_TRUE((q.transpose() * q).isApprox(Eigen::MatrixXd::Identity(4, 4), 1e-5)) << q.transpose() * q;
    // Same span as the input: the first column is the normalised first column.
    EXPECT_TRUE(q.col(0).isApprox(m.col(0).normalized(), 1e-6));

    // Column 2 now depends on columns 0 and 1. The procedure zeroes it and also column 3, which is
    // independent of the others: everything from the first dependent column on becomes exactly
    // zero, while the columns before it keep unit length.
    m.col(2) = m.col(0) + m.col(1);
    Lsa::GetGramSchmidt(m);
    EXPECT_TRUE(m.col(2).isZero(0));
    EXPECT_TRUE(m.col(3).isZero(0));
    EXPECT_NEAR(m.col(1).norm(), 1.0, 1e-6);
}

TEST(Lsa, GaussianSamplesFollowTheCGenerator)
{
    // Box-Muller from two rand() values, reproduced here from the same seed.
    std::srand(77);
    // Two separate statements fix the order of the draws: the first value sets the radius, the
    // second the angle. Swapped, the expected samples would differ.
    const double r1 = std::rand();
    const double r2 = std::rand();
    // Adding 1 keeps u1 above zero, so the logarithm stays finite: a draw of 0 gives 2^-31. The
    // divisor 2^31 fits a C library whose RAND_MAX is 2^31 - 1.
    const float u1 = static_cast<float>((r1 + 1) / 2147483648.0);
    const float u2 = static_cast<float>((r2 + 1) / 2147483648.0);
    const float rho = std::sqrt(-2.0f * std::log(u1));
    std::srand(77);
    Eigen::MatrixXd m(2, 3);
    Lsa::sampleGaussianMat(m);
    EXPECT_FLOAT_EQ(static_cast<float>(m(0, 0)), static_cast<float>(rho * std::cos(6.283185307179586 * u2)));
    EXPECT_FLOAT_EQ(static_cast<float>(m(0, 1)), static_cast<float>(rho * std::sin(6.283185307179586 * u2)));
    // Four transforms for a 2 x 3 matrix: each row's odd column takes one.
    std::srand(77);
    for (int i = 0; i < 8; ++i) std::rand();
    const int next = std::rand();
    std::srand(77);
    Lsa::sampleGaussianMat(m);
    // Four transforms take two draws each, so the ninth value after seeding must come next. In a
    // row of three columns the second transform fills one cell, and its sine goes unused.
    EXPECT_EQ(std::rand(), next);
}

// Random data: m concepts, n documents, frequencies 1..4 at density 0.4.
Data randomData(int m, int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> coin(0, 1);
    std::uniform_int_distribution<int> freq(1, 4);
    Data data;
    // Documents and concepts are registered even if they receive no entry, so the indices equal
    // the loop counters and the matrix has its full m x n size.
    for (int d = 0; d < n; ++d) data.addDocument("d" + std::to_string(d));
    for (int c = 0; c < m; ++c) {
        data.addConcept("c" + std::to_string(c));
        for (int d = 0; d < n; ++d)
            if (coin(gen) < 0.4) data.matrix.setEdge(c, d, static_cast<float>(freq(gen)));
    }
    return data;
}

// NumPy's tf-idf (from the definition) and SVD of the frequencies in argv[1].
const char* const kSvdScript = R"PY(
import sys
import numpy as np
F = np.loadtxt(sys.argv[1], ndmin=2)
m, n = F.shape
df = (F != 0).sum(axis=1)
T = np.zeros_like(F)
for c in range(m):
    for d in range(n):
        if F[c, d] > 0:
            T[c, d] = (np.log2(F[c, d]) + 1) * np.log2(n / df[c])
U, s, Vt = np.linalg.svd(T, full_matrices=False)
print("rank", np.linalg.matrix_rank(T))
print("s", " ".join("%.17g" % x for x in s))
print("T", " ".join("%.17g" % x for x in T.flatten()))
for t in range(len(s)):
    print("u%d" % t, " ".join("%.17g" % x for x in U[:, t]))
    print("v%d" % t, " ".join("%.17g" % x for x in Vt[t, :]))
)PY";

std::map<std::string, std::vector<double> > numpySvd(const Data& data)
{
    const std::string path = test_support::tempPath(".txt", "lsa_freq");
    {
        std::ostringstream out;
        for (int c = 0; c < data.matrix.rows(); ++c) {
            // Absent pairs must reach NumPy as 0. A stored zero would look the same in the file
            // although computeTfIdf counts it in df; randomData stores 1 to 4, so both sides count
            // alike.
            for (int d = 0; d < data.matrix.cols(); ++d) out << data.matrix.getEdgeValue(c, d) << " ";
            out << "\n";
        }
        test_support::writeWholeFile(path, out.str());
    }
    auto result = test_support::parseKeyedNumbers(test_support::runPython(kSvdScript, {path}));
    std::remove(path.c_str());
    return result;
}

// Compares a run with NumPy: singular values, and the vectors of every
// singular value at least 0.05 sigma_1 from all others, up to sign.
void expectMatchesNumpy(const Lsa& lsa, const Data& data)
{
    const auto ref = numpySvd(data);
    const int m = data.matrix.rows();
    const int n = data.matrix.cols();
    // NumPy flattens row by row, so entry (c, d) sits at c * n + d: with n = 8, (2, 3) is at 19.
    const std::vector<double>& T = ref.at("T");
    for (int c = 0; c < m; ++c)
        for (int d = 0; d < n; ++d)
            ASSERT_NEAR(lsa.tfIdf(c, d), T[static_cast<std::size_t>(c * n + d)], 1e-12);
    const std::vector<double>& s = ref.at("s");
    const int k = lsa.numTopics;
    ASSERT_EQ(static_cast<std::size_t>(k), s.size());
    // The tolerance scales with the largest singular value, because the randomised decomposition
    // is approximate; the tf-idf weights above are held to 1e-12.
    const double tol = 1e-3 * s[0];
    const int rank = static_cast<int>(ref.at("rank").at(0));
    int compared = 0;
    for (int t = 0; t < k; ++t) {
        SCOPED_TRACE("topic " + std::to_string(t));
        EXPECT_NEAR(lsa.singularValues(t), s[static_cast<std::size_t>(t)], tol);
        if (t >= rank) {
            // Beyond the rank the topics carry no weight at all.
            for (int c = 0; c < m; ++c) EXPECT_NEAR(lsa.topicByConcept(t, c), 0.0, 1e-9 * s[0]);
            for (int d = 0; d < n; ++d) EXPECT_NEAR(lsa.documentByTopic(d, t), 0.0, 1e-9 * s[0]);
            continue;
        }
        // Singular vectors of nearly equal values can rotate within their common plane, so two
        // correct results may differ there. With s[0] = 100, the values 60 and 63 are closer than
        // 5 and both are skipped.
        bool separated = true;
        for (int o = 0; o < k; ++o)
            if (o != t &&
                std::fabs(s[static_cast<std::size_t>(o)] - s[static_cast<std::size_t>(t)]) < 0.05 * s[0])
                separated = false;
        if (!separated) continue;
        ++compared;
        const std::vector<double>& u = ref.at("u" + std::to_string(t));
        const std::vector<double>& v = ref.at("v" + std::to_string(t));
        double dot = 0;
        for (int c = 0; c < m; ++c) dot += lsa.topicByConcept(t, c) * u[static_cast<std::size_t>(c)];
        // A singular vector is fixed only up to its sign, so the dot product with the reference
        // picks the orientation. Both result matrices carry the singular value as a factor, hence
        // s * u here and s * v below.
        const double sign = dot < 0 ? -1.0 : 1.0;
        for (int c = 0; c < m; ++c)
            EXPECT_NEAR(lsa.topicByConcept(t, c),
                        sign * s[static_cast<std::size_t>(t)] * u[static_cast<std::size_t>(c)], tol);
        dot = 0;
        for (int d = 0; d < n; ++d) dot += lsa.documentByTopic(d, t) * v[static_cast<std::size_t>(d)];
        const double vsign = dot < 0 ? -1.0 : 1.0;
        for (int d = 0; d < n; ++d)
            EXPECT_NEAR(lsa.documentByTopic(d, t),
                        vsign * s[static_cast<std::size_t>(t)] * v[static_cast<std::size_t>(d)], tol);
    }
    // The data are chosen so that most singular values stand apart.
    EXPECT_GE(compared, rank / 2);
}

TEST(Lsa, MatchesNumpySvdWithAllTopics)
{
    const Data data = randomData(30, 8, 5);
    Lsa lsa;
    // run draws its random matrix from rand(), so the seed makes the result repeatable.
    std::srand(11);
    lsa.run(data, 12);  // more topics than documents: k = n
    EXPECT_EQ(lsa.numTopics, 8);
    EXPECT_EQ(lsa.topicByConcept.rows(), 8);
    EXPECT_EQ(lsa.topicByConcept.cols(), 30);
    EXPECT_EQ(lsa.documentByTopic.rows(), 8);
    EXPECT_EQ(lsa.documentByTopic.cols(), 8);
    for (int t = 1; t < 8; ++t) EXPECT_GE(lsa.singularValues(t - 1), lsa.singularValues(t));
    expectMatchesNumpy(lsa, data);
}

TEST(Lsa, RankDeficientTopicsAreZero)
{
    Data data = randomData(30, 8, 9);
    // Document 7 becomes a copy of document 2.
    for (int c = 0; c < 30; ++c) {
        const float f = data.matrix.getEdgeValue(c, 2);
        // This is a position within row c, not a column number, and removeAlterByIndex expects
        // just that.
        const int at = data.matrix.findIndexOfAlter(c, 7);
        if (at >= 0) data.matrix.removeAlterByIndex(c, static_cast<std::uint64_t>(at));
        // Storing only where column 2 has an entry avoids explicit zeros, which would raise df and
        // make the weights differ from NumPy's.
        if (data.matrix.findIndexOfAlter(c, 2) >= 0) data.matrix.setEdge(c, 7, f);
    }
    Lsa lsa;
    std::srand(4);
    lsa.run(data, 8);
    expectMatchesNumpy(lsa, data);
    // Two equal columns leave a rank of at most 7 among 8, so the smallest singular value must
    // vanish.
    EXPECT_NEAR(lsa.singularValues(7), 0.0, 1e-9);
}

TEST(Lsa, MapsSmallerThanTheMatrix)
{
    // Maps filled apart from the matrix: dimensions come from the matrix.
    Data data = randomData(12, 5, 2);
    // Clearing the map leaves the matrix at 12 rows; a size taken from the map would be 1.
    data.concepts.clear();
    data.concepts.add("c0");
    Lsa lsa;
    std::srand(1);
    lsa.run(data, 3);
    EXPECT_EQ(lsa.tfIdf.rows(), 12);
    EXPECT_EQ(lsa.topicByConcept.rows(), 3);
    EXPECT_EQ(lsa.topicByConcept.cols(), 12);
    EXPECT_EQ(lsa.documentByTopic.rows(), 5);
}

}  // namespace
