/*
 * Builds small corpora and seeded models for the tests, and recomputes the count tables from the
 * topic assignments to compare them with those the model keeps. A test usually fills a corpus,
 * makes a model, attaches the corpus with setDataset, runs initQuietly and some sweeps, then
 * passes the same token lists to expectConsistent. The model helpers capture stdout while they
 * run, and GoogleTest allows one capture at a time, so a caller must end its own first.
 */
#pragma once
// Corpora and consistency checks shared by the LDA tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kelvra/lda/dataset.h"
#include "kelvra/lda/model.h"
#include "kelvra/lda/samplers.h"

namespace lda_test {

// A corpus from explicit token lists.
inline void fillCorpus(kvr::lda::dataset& corpus, unsigned int vocabulary,
                       const std::vector<std::vector<unsigned int> >& docs)
{
    corpus.docs.clear();
    corpus.docs.resize(docs.size());
    corpus.num_docs = static_cast<unsigned int>(docs.size());
    corpus.num_words = vocabulary;
    // Word ids are not compared with the vocabulary, so a test can build a corpus with an id
    // outside it, such as word 3 with a vocabulary of 3.
    for (std::size_t d = 0; d < docs.size(); ++d)
        corpus.add_doc(new kvr::lda::dataset::document(docs[d]), static_cast<unsigned int>(d));
}

// `docs` documents of 0 .. 30 tokens over `vocabulary` words, from a fixed seed.
inline std::vector<std::vector<unsigned int> > randomDocs(unsigned int docs, unsigned int vocabulary,
                                                          unsigned int seed = 7)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<unsigned int> length(0, 30);
    // The vocabulary must be at least 1, since 0 - 1 would wrap to the largest unsigned value.
    std::uniform_int_distribution<unsigned int> word(0, vocabulary - 1);
    std::vector<std::vector<unsigned int> > out(docs);
    for (auto& doc : out) {
        doc.resize(length(gen));
        for (auto& w : doc) w = word(gen);
    }
    return out;
}

// A sampler built through init with the given options, K topics and a
// fixed generator state.
inline std::unique_ptr<kvr::lda::model> makeModel(const std::string& method, int topics, double alpha = 1.0,
                                                  double beta = 0.1, std::uint64_t s0 = 12345,
                                                  std::uint64_t s1 = 67890)
{
    ::testing::internal::CaptureStdout();
    std::unique_ptr<kvr::lda::model> m(kvr::lda::model::init(
        {"--method", method, "--testing-mode", "nt", "--num-topics", std::to_string(topics), "--alpha",
         std::to_string(alpha), "--beta", std::to_string(beta)}));
    ::testing::internal::GetCapturedStdout();
    // The state is replaced before the caller reaches init_train, so whatever is drawn from there
    // on is repeatable.
    m->rng_state[0] = s0;
    m->rng_state[1] = s1;
    return m;
}

inline void initQuietly(kvr::lda::model& m)
{
    ::testing::internal::CaptureStdout();
    m.init_train();
    ::testing::internal::GetCapturedStdout();
}

// Every count table agrees with the topic assignment z, the per-document
// scratch is clean, and for the sparse sampler its word lists and smoothing
// mass match the counts.
inline void expectConsistent(const kvr::lda::model& m, const std::vector<std::vector<unsigned int> >& docs)
{
    const unsigned int K = m.num_topics;
    const unsigned int V = m.num_words;
    std::vector<std::vector<unsigned int> > nwk(V, std::vector<unsigned int>(K, 0));
    std::vector<unsigned int> nk(K, 0);
    std::uint64_t tokens = 0;
    for (std::size_t d = 0; d < docs.size(); ++d) {
        // An ASSERT leaves only this function, so the caller goes on after a failure; here it
        // keeps z[d][i] from being read past its end.
        ASSERT_EQ(m.z[d].size(), docs[d].size());
        std::vector<unsigned int> ndk(K, 0);
        for (std::size_t i = 0; i < docs[d].size(); ++i) {
            const unsigned int t = m.z[d][i];
            ASSERT_LT(t, K);
            ++nwk[docs[d][i]][t];
            ++nk[t];
            ++ndk[t];
            ++tokens;
        }
        // The spvector holds exactly the non-zero counts, each topic once.
        std::vector<unsigned int> fromSparse(K, 0);
        const kvr::lda::spvector& sp = m.n_dk[d];
        for (unsigned int j = 0; j < sp.size; ++j) {
            ASSERT_LT(sp[j].first, K);
            EXPECT_EQ(fromSparse[sp[j].first], 0u) << "topic twice in document " << d;
            EXPECT_GT(sp[j].second, 0u);
            fromSparse[sp[j].first] = sp[j].second;
        }
        EXPECT_EQ(fromSparse, ndk) << "document " << d;
    }
    EXPECT_EQ(m.n_wk, nwk);
    EXPECT_EQ(m.n_k, nk);
    std::uint64_t sum = 0;
    for (unsigned int k = 0; k < K; ++k) sum += m.n_k[k];
    EXPECT_EQ(sum, tokens);
    // At rest every nd entry is 0 and every nd_pos entry is K, one past the last topic index, so a
    // sweep that leaves either changed fails here.
    EXPECT_EQ(m.nd, std::vector<unsigned int>(K, 0));
    EXPECT_EQ(m.nd_pos, std::vector<std::uint16_t>(K, static_cast<std::uint16_t>(K)));

    if (const auto* sparse = dynamic_cast<const kvr::lda::sparseLDA*>(&m)) {
        // With n_k = {5, 0}, vbeta = 0.4, alpha_k = 0.5 and beta = 0.1 this gives (1/5.4 + 1/0.4)
        // * 0.05, about 0.134. With alpha 0 the expected mass and the tolerance are both 0, so
        // s_mass must then be exactly 0.
        double expected = 0;
        for (unsigned int k = 0; k < K; ++k) expected += 1.0 / (m.n_k[k] + m.vbeta);
        expected *= m.alpha_k * m.beta;
        EXPECT_NEAR(sparse->s_mass, expected, 1e-9 * expected);
        for (unsigned int w = 0; w < V; ++w) {
            const auto& list = sparse->nz_wk[w];
            std::vector<unsigned int> fromList(K, 0);
            for (std::size_t j = 0; j < list.size(); ++j) {
                // These pairs are (count, topic), the reverse of the (topic, count) pairs in the
                // spvector, and signed, so the sign is checked before the cast to an index.
                ASSERT_GE(list[j].second, 0);
                ASSERT_LT(static_cast<unsigned int>(list[j].second), K);
                EXPECT_GT(list[j].first, 0);
                if (j > 0) {
                    EXPECT_GE(list[j - 1].first, list[j].first) << "word " << w;
                }
                fromList[static_cast<std::size_t>(list[j].second)] = static_cast<unsigned int>(list[j].first);
            }
            EXPECT_EQ(fromList, nwk[w]) << "word " << w;
        }
    }
}

}  // namespace lda_test
