/*
 * Reduces a concept-by-document matrix to a few topics through tf-idf weighting and a randomized,
 * truncated singular value decomposition. The steps hand their results on through members: tfIdf
 * feeds the decomposition, whose factors and singular values feed the two result matrices, so run
 * has to keep their order. The random projections draw on std::rand, so the results depend on the
 * state of that global generator.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_matrix_eigen.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/string_utils.h"
#include "kelvra/text_analysis/text_analysis_lsa.h"

namespace kvr {
namespace text_analysis {

namespace {
constexpr double kLn2 = 0.6931471805599453;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

namespace detail {
void checkTopicCount(int topics)
{
    // Zero is accepted and leads to empty results. SparseLDA::run applies the same check.
    if (topics < 0)
        throw kvr_exception("The number of topics must not be negative: " + kvr::util::toString(topics));
}
}  // namespace detail

template <class G>
void LSA<G>::run(const ConceptByDocumentDataT<G>& data, int topics)
{
    detail::checkTopicCount(topics);
    if (progress != nullptr) progress->started();
    // There are never more topics than documents: 5 topics asked of 3 documents give 3 rows in
    // topicByConcept.
    numTopics = std::min(topics, data.matrix.cols());
    computeTfIdf(data);
    svdecomp();
    computeTopics();
    if (progress != nullptr) progress->done();
}

template <class G>
void LSA<G>::computeTfIdf(const ConceptByDocumentDataT<G>& data)
{
    // Dimensions from the matrix: maps filled apart from it cannot make
    // this write outside tfIdf.
    const G& matrix = data.matrix;
    const int m = matrix.rows();
    const int n = matrix.cols();
    tfIdf = Eigen::MatrixXd::Zero(m, n);
    for (int c = 0; c < m; ++c) {
        double df = 0.0;
        for (auto it = matrix.edgesBegin(c); it != matrix.edgesEnd(c); ++it) df += 1.0;
        if (df == 0.0) continue;
        // A concept with an entry in every document gets idf 0 and so no weight. With n = 8, df =
        // 2 and f = 4, idf is log2(4) = 2 and w is (2 + 1) * 2 = 6.
        const double idf = std::log(n / df) / kLn2;
        for (auto it = matrix.edgesBegin(c); it != matrix.edgesEnd(c); ++it) {
            const double f = it.value();
            // log2 of a frequency of 0 or below is undefined: such entries
            // weigh nothing, though they count in df.
            if (!(f > 0.0) && !std::isnan(f)) continue;
            const double w = (std::log(f) / kLn2 + 1.0) * idf;
            // NaN differs from 0, so a NaN frequency shows up in tfIdf instead of vanishing.
            if (w != 0.0) tfIdf(c, it.alter()) = w;
        }
    }
}

template <class G>
void LSA<G>::GetGramSchmidt(Eigen::MatrixXd& m)
{
    const Eigen::Index cols = m.cols();
    for (Eigen::Index i = 0; i < cols; ++i) {
        for (Eigen::Index j = 0; j < i; ++j) {
            // The dot product uses column i as already reduced by the earlier j, which keeps
            // rounding errors smaller than projecting the untouched column would.
            const float r = static_cast<float>(m.col(i).dot(m.col(j)));
            m.col(i) -= static_cast<double>(r) * m.col(j);
        }
        const float norm = static_cast<float>(std::sqrt(m.col(i).squaredNorm()));
        // A column this short is nearly a combination of those before it, and scaling it up would
        // only magnify noise. It and the columns to its right become zero, so fewer than cols unit
        // columns may remain.
        if (norm < 0.0001f) {
            m.rightCols(cols - i).setZero();
            return;
        }
        const float inverse = 1.0f / norm;
        m.col(i) *= static_cast<double>(inverse);
    }
}

template <class G>
void LSA<G>::sampleTwoGaussian(float& a, float& b)
{
    const double r1 = std::rand();
    const double r2 = std::rand();
    // Adding 1 keeps u1 above 0, where the logarithm would be infinite. A draw of 2147483647 gives
    // u1 = 1 and so rho = 0.
    const float u1 = static_cast<float>((r1 + 1.0) * 4.656612873077393e-10);
    const float u2 = static_cast<float>((r2 + 1.0) * 4.656612873077393e-10);
    const float rho = std::sqrt(-2.0f * std::log(u1));
    const double theta = kTwoPi * u2;
    a = static_cast<float>(rho * std::cos(theta));
    b = static_cast<float>(rho * std::sin(theta));
}

template <class G>
void LSA<G>::sampleGaussianMat(Eigen::MatrixXd& m)
{
    float a = 0.0f;
    float b = 0.0f;
    for (Eigen::Index r = 0; r < m.rows(); ++r) {
        Eigen::Index c = 0;
        for (; c + 1 < m.cols(); c += 2) {
            sampleTwoGaussian(a, b);
            m(r, c) = a;
            m(r, c + 1) = b;
        }
        // With an odd column count the last cell takes a fresh pair and drops b, so 3 columns use
        // two pairs per row.
        if (c < m.cols()) {
            sampleTwoGaussian(a, b);
            m(r, c) = a;
        }
    }
}

template <class G>
void LSA<G>::svdecomp()
{
    const Eigen::Index m = tfIdf.rows();
    const Eigen::Index n = tfIdf.cols();
    const Eigen::Index k = numTopics;
    if (k == 0) {
        conceptFactors.resize(m, 0);
        singularValues.resize(0);
        documentFactors.resize(n, 0);
        return;
    }
    Eigen::MatrixXd omega1(m, k);
    sampleGaussianMat(omega1);
    // q1 (n by k) approximates the row space of tfIdf and q2 (m by k) the column space of b. Only
    // the k by k matrix c is then decomposed in full, as tfIdf is close to q2 * c * q1 transposed.
    Eigen::MatrixXd q1 = tfIdf.transpose() * omega1;
    GetGramSchmidt(q1);
    const Eigen::MatrixXd b = tfIdf * q1;
    Eigen::MatrixXd omega2(k, k);
    sampleGaussianMat(omega2);
    Eigen::MatrixXd q2 = b * omega2;
    GetGramSchmidt(q2);
    const Eigen::MatrixXd c = q2.transpose() * b;
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(c, Eigen::ComputeFullU | Eigen::ComputeFullV);
    // The factors of c live in the reduced space; q2 and q1 carry them back to concepts and
    // documents.
    conceptFactors = q2 * svd.matrixU();
    singularValues = svd.singularValues();
    documentFactors = q1 * svd.matrixV();
}

template <class G>
void LSA<G>::computeTopics()
{
    const Eigen::Index k = singularValues.size();
    topicByConcept.resize(static_cast<int>(k), static_cast<int>(conceptFactors.rows()));
    documentByTopic.resize(static_cast<int>(documentFactors.rows()), static_cast<int>(k));
    // Both results are scaled by the singular values, so their product would apply these twice and
    // not rebuild tfIdf.
    dense_matrix::asEigen(topicByConcept) = singularValues.asDiagonal() * conceptFactors.transpose();
    dense_matrix::asEigen(documentByTopic) = documentFactors * singularValues.asDiagonal();
}

template class LSA<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace text_analysis
}  // namespace kvr
