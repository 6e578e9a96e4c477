/*
 * Fits a topic model by sampling and copies its estimates into the same two matrix layouts that
 * LSA produces, topics by concepts and documents by topics. The frequency matrix is first expanded
 * into a corpus in which each document lists one concept number per token. The model gets that
 * corpus before its training starts, then runs the iterations under progress control, and its
 * state at the end supplies the results.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/string_utils.h"
#include "kelvra/text_analysis/text_analysis_lsa.h"
#include "kelvra/text_analysis/text_analysis_sparse_lda.h"

namespace kvr {
namespace text_analysis {

template <class G>
void SparseLDA<G>::run(const ConceptByDocumentDataT<G>& data, int topics, int iterations, double alpha,
                       double beta)
{
    detail::checkTopicCount(topics);
    using kvr::util::toString;
    const std::vector<std::string> options = {
        "--method",     "sparseLDA",      "--testing-mode",   "nt",
        "--num-topics", toString(topics), "--num-iterations", toString(iterations),
        "--num-topics", toString(topics), "--alpha",          toString(alpha),
        "--beta",       toString(beta)};
    kvr::lda::dataset corpus;  // outlives the model, which only borrows it
    std::unique_ptr<kvr::lda::model> model(kvr::lda::model::init(options));
    // Overlong documents make this throw before progress has been started.
    createDataset(data, corpus);
    model->setDataset(corpus);
    prepareModel(*model);
    model->init_train();

    if (progress != nullptr) progress->started();
    for (int j = 0; j < iterations; ++j) {
        // Cancelling only ends the sampling: the likelihood and both matrices are still taken from
        // the state reached so far.
        if (progress != nullptr && progress->isCancelled()) break;
        // The share of iterations already finished: j = 50 of 200 gives 25, and the last pass, j =
        // 199, gives 99. With 0 iterations the loop body, and so the division, is never reached.
        percent = static_cast<int>(static_cast<double>(j) / iterations * 100.0);
        if (progress != nullptr) progress->update("Sampling...", percent);
        model->do_train_iteration();
    }
    if (progress != nullptr) progress->done();

    likelihood = model->llhw();
    const int m = data.matrix.rows();
    const int n = data.matrix.cols();
    // With topics = 0 the sampler keeps its default topic count; the
    // results still have `topics` rows and columns.
    const int copied = std::min<int>(topics, model->num_topics);
    std::vector<double> values;
    topicByConcept.resize(topics, m);
    for (int t = 0; t < copied; ++t) {
        model->get_phi(static_cast<unsigned int>(t), values);
        for (int c = 0; c < m; ++c) topicByConcept(t, c) = values[static_cast<std::size_t>(c)];
    }
    documentByTopic.resize(n, topics);
    for (int d = 0; d < n; ++d) {
        model->get_theta(static_cast<unsigned int>(d), values);
        for (int t = 0; t < copied; ++t) documentByTopic(d, t) = values[static_cast<std::size_t>(t)];
    }
}

template <class G>
void SparseLDA<G>::createDataset(const ConceptByDocumentDataT<G>& data, kvr::lda::dataset& corpus)
{
    const G& matrix = data.matrix;
    const int m = matrix.rows();
    const int n = matrix.cols();
    // Whole tokens of an entry; below 1 (and NaN) gives none.
    auto tokens = [](double f) -> std::uint64_t {
        // Fractions are cut, so 2.9 gives 2 tokens. The cap is one more than an unsigned int can
        // hold: it keeps huge values and infinity convertible, while a single capped entry still
        // trips the length check below.
        const double q = std::trunc(f);
        if (!(q >= 1.0)) return 0;
        return q >= 4294967296.0 ? std::uint64_t(4294967296) : static_cast<std::uint64_t>(q);
    };

    // Lengths are summed in 64 bits and checked before anything is allocated, so the narrowing
    // casts further down lose nothing.
    std::vector<std::uint64_t> lengths(static_cast<std::size_t>(n), 0);
    for (int c = 0; c < m; ++c)
        for (auto it = matrix.edgesBegin(c); it != matrix.edgesEnd(c); ++it)
            lengths[static_cast<std::size_t>(it.alter())] += tokens(it.value());
    for (int d = 0; d < n; ++d)
        if (lengths[static_cast<std::size_t>(d)] > std::numeric_limits<unsigned int>::max())
            throw kvr_exception("Document " + kvr::util::toString(d) + " has more than 4294967295 tokens.");

    std::vector<std::unique_ptr<kvr::lda::dataset::document> > docs(static_cast<std::size_t>(n));
    // The next free position in each document. Both passes use the same token rule, so it ends at
    // the document's length.
    std::vector<unsigned int> fill(static_cast<std::size_t>(n), 0);
    // A document without tokens still gets an object, which keeps document numbers equal to matrix
    // columns.
    for (int d = 0; d < n; ++d)
        docs[static_cast<std::size_t>(d)].reset(
            new kvr::lda::dataset::document(static_cast<unsigned int>(lengths[static_cast<std::size_t>(d)])));
    for (int c = 0; c < m; ++c) {
        for (auto it = matrix.edgesBegin(c); it != matrix.edgesEnd(c); ++it) {
            const std::size_t d = static_cast<std::size_t>(it.alter());
            const std::uint64_t q = tokens(it.value());
            std::vector<unsigned int>& words = docs[d]->words;
            // Relies on words having as many elements as the length given to the constructor.
            // Entries of 2 for concept 0 and 1.7 for concept 3 make the words 0, 0, 3.
            std::fill_n(words.begin() + fill[d], q, static_cast<unsigned int>(c));
            fill[d] += static_cast<unsigned int>(q);
        }
    }
    corpus.docs = std::move(docs);
    corpus.num_docs = static_cast<unsigned int>(n);
    corpus.num_words = static_cast<unsigned int>(m);
}

template class SparseLDA<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace text_analysis
}  // namespace kvr
