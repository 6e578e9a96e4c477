#pragma once
// Latent semantic analysis: tf-idf weighting of the concept-by-document
// counts, a two-sided randomised singular value decomposition (no
// oversampling, no power iterations) and the topic weights it gives.
//
// The Gaussian samples come from the C library's rand(), which nothing here
// seeds: callers wanting repeatable runs call srand() first.

#include <Eigen/Dense>

#include "kelvra/model/dense_matrix.h"
#include "kelvra/progress.h"
#include "kelvra/text_analysis/text_analysis.h"

namespace kvr {
namespace text_analysis {

template <class G>
class LSA : public kvr::Progressable {
public:
    LSA() = default;

    // k = min(topics, documents) topics. A negative topic count throws a
    // kvr_exception before anything is computed. m and n are the matrix's
    // rows and columns.
    void run(const ConceptByDocumentDataT<G>& data, int topics);

    // tfIdf(c, d) = (log2 f + 1) log2(n / df(c)) for every stored entry of
    // positive frequency f; df(c) counts the stored entries of row c.
    void computeTfIdf(const ConceptByDocumentDataT<G>& data);
    // The randomised decomposition of tfIdf with numTopics columns.
    void svdecomp();
    // topicByConcept = diag(sigma) U^T, documentByTopic = V diag(sigma).
    void computeTopics();

    // Modified Gram-Schmidt over the columns in place, with the dot
    // products and norms rounded to single precision; a column whose norm
    // falls below 1e-4 zeroes it and every later column.
    static void GetGramSchmidt(Eigen::MatrixXd& m);
    // Two standard normal samples by the Box-Muller transform from rand().
    static void sampleTwoGaussian(float& a, float& b);
    // Fills the matrix row by row, two columns per transform.
    static void sampleGaussianMat(Eigen::MatrixXd& m);

    int numTopics = 0;
    Eigen::MatrixXd tfIdf;                 // m x n
    Eigen::MatrixXd conceptFactors;        // m x k
    Eigen::VectorXd singularValues;        // k, largest first
    Eigen::MatrixXd documentFactors;       // n x k
    DenseMatrixT<double> topicByConcept;   // k x m
    DenseMatrixT<double> documentByTopic;  // n x k
};

namespace detail {
// Throws "The number of topics must not be negative: <topics>".
void checkTopicCount(int topics);
}  // namespace detail

}  // namespace text_analysis
}  // namespace kvr
