// The sparse LDA front end: corpus building, progress and cancellation, and
// the shapes and sums of its results.

#include <gtest/gtest.h>

#include <cmath>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/text_analysis/text_analysis_sparse_lda.h"

namespace {

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Data = kvr::text_analysis::ConceptByDocumentDataT<Graph>;

// A front end whose sampler starts from a fixed generator state.
class SeededLda : public kvr::text_analysis::SparseLDA<Graph> {
protected:
    // A fixed state makes runs over the same data repeatable, which lets the tests below compare
    // results with exact equality.
    void prepareModel(kvr::lda::model& model) override
    {
        model.rng_state[0] = 0xabc;
        model.rng_state[1] = 0xdef;
    }
};

// Counts the calls it receives and can ask for a stop. With cancelAfter = 3, isCancelled turns
// true once three updates have arrived; a negative value never cancels.
class Listener : public kvr::ProgressListener {
public:
    explicit Listener(int cancelAfter = -1) : cancelAfter(cancelAfter) {}
    bool isCancelled() override { return cancelAfter >= 0 && static_cast<int>(values.size()) >= cancelAfter; }
    void started() override { ++starts; }
    void update(const std::string& message, int value) override
    {
        EXPECT_EQ(message, "Sampling...");
        values.push_back(value);
    }
    void done() override { ++dones; }
    int cancelAfter;
    int starts = 0;
    int dones = 0;
    std::vector<int> values;
};

// The entries follow from the indices, without a generator. Each run of four concepts leaves out
// one per document, so 12 concepts give every document 9 entries, with frequencies 1 to 3: (0, 0)
// is left out and (1, 0) gets 2.
Data randomData(int m, int n)
{
    Data data;
    for (int d = 0; d < n; ++d) data.addDocument("d" + std::to_string(d));
    for (int c = 0; c < m; ++c) {
        data.addConcept("c" + std::to_string(c));
        for (int d = 0; d < n; ++d)
            if ((c * 7 + d * 3) % 4 != 0) data.matrix.setEdge(c, d, static_cast<float>(1 + (c + d) % 3));
    }
    return data;
}

// Swallows what f prints to standard output. f must return normally, since an exception would skip
// the call that ends the capture, and calls must not nest, as GoogleTest allows one capture of
// stdout at a time.
template <class F>
void quietly(F f)
{
    ::testing::internal::CaptureStdout();
    f();
    ::testing::internal::GetCapturedStdout();
}

TEST(SparseLdaFrontEnd, CreateDataset)
{
    Data data;
    for (const char* d : {"d0", "d1", "d2"}) data.addDocument(d);
    for (const char* c : {"c0", "c1", "c2", "c3"}) data.addConcept(c);
    data.matrix.setEdge(0, 0, 2.7f);   // twice
    data.matrix.setEdge(1, 0, 0.5f);   // nothing
    data.matrix.setEdge(2, 0, -1.0f);  // nothing
    data.matrix.setEdge(3, 0, 1.0f);
    // Concept 2 is stored before concept 0 so that the order of the words can be seen to come from
    // the concept index, not from insertion.
    data.matrix.setEdge(2, 1, 3.0f);
    data.matrix.setEdge(0, 1, 1.0f);
    data.matrix.setEdge(1, 2, 0.9f);  // document 2 has no positive whole frequency
    kvr::text_analysis::SparseLDA<Graph> lda;
    kvr::lda::dataset corpus;
    lda.createDataset(data, corpus);
    EXPECT_EQ(corpus.num_docs, 3u);
    // Concept 1 yields no word at all but still counts, which keeps word ids equal to matrix rows.
    EXPECT_EQ(corpus.num_words, 4u);
    ASSERT_EQ(corpus.docs.size(), 3u);
    // A frequency becomes that many copies of the concept index, with the fraction cut: 2.7 gives
    // two 0s, 0.5 and -1 give none, and 1 gives one 3.
    EXPECT_EQ(corpus.docs[0]->words, (std::vector<unsigned int>{0, 0, 3}));
    EXPECT_EQ(corpus.docs[1]->words,
              (std::vector<unsigned int>{0, 2, 2, 2}));  // grouped by ascending concept
    EXPECT_EQ(corpus.docs[1]->length, 4u);
    // The empty document keeps its place, so document indices stay equal to matrix columns.
    EXPECT_EQ(corpus.docs[2]->length, 0u);
}

TEST(SparseLdaFrontEnd, ResultsHaveTheLsaShapesAndSumToOne)
{
    const Data data = randomData(12, 5);
    SeededLda lda;
    quietly([&] { lda.run(data, 3, 20, 0.5, 0.1); });
    ASSERT_EQ(lda.topicByConcept.rows(), 3);
    ASSERT_EQ(lda.topicByConcept.cols(), 12);
    ASSERT_EQ(lda.documentByTopic.rows(), 5);
    ASSERT_EQ(lda.documentByTopic.cols(), 3);
    // Each topic is a distribution over the concepts, so its row sums to 1; in documentByTopic
    // each document's row does.
    for (int t = 0; t < 3; ++t) {
        double sum = 0;
        for (int c = 0; c < 12; ++c) sum += lda.topicByConcept(t, c);
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
    for (int d = 0; d < 5; ++d) {
        double sum = 0;
        for (int t = 0; t < 3; ++t) sum += lda.documentByTopic(d, t);
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
    EXPECT_TRUE(std::isfinite(lda.likelihood));
    // The value is a logarithm, so it lies below zero.
    EXPECT_LT(lda.likelihood, 0.0);
}

TEST(SparseLdaFrontEnd, ProgressPercentagesAndNoSweepWithoutIterations)
{
    const Data data = randomData(12, 5);
    SeededLda lda;
    Listener listener;
    lda.progress = &listener;
    quietly([&] { lda.run(data, 3, 7, 0.5, 0.1); });
    // The percentage is 100 * i / 7 in whole numbers for i = 0 to 6, for example 200 / 7 = 28. 100
    // is not reported; the end is told by done().
    EXPECT_EQ(listener.values, (std::vector<int>{0, 14, 28, 42, 57, 71, 85}));
    EXPECT_EQ(listener.starts, 1);
    EXPECT_EQ(listener.dones, 1);
    EXPECT_EQ(lda.percent, 85);

    // No iterations: no update, and the results of the freshly initialised sampler.
    Listener idle;
    SeededLda none;
    none.progress = &idle;
    quietly([&] { none.run(data, 3, 0, 0.5, 0.1); });
    EXPECT_TRUE(idle.values.empty());
    // Rebuilds by hand what run does without sweeps, so that its results can be compared with
    // those of an untouched sampler.
    kvr::text_analysis::SparseLDA<Graph> helper;
    kvr::lda::dataset corpus;
    helper.createDataset(data, corpus);
    std::unique_ptr<kvr::lda::model> fresh;
    quietly([&] {
        fresh.reset(kvr::lda::model::init(
            {"--method", "sparseLDA", "--testing-mode", "nt", "--num-topics", "3", "--alpha", "0.5"}));
        fresh->setDataset(corpus);
        // The state must match SeededLda's and be in place before init_train, or the start would
        // differ and the exact comparison below would fail.
        fresh->rng_state[0] = 0xabc;
        fresh->rng_state[1] = 0xdef;
        fresh->init_train();
    });
    std::vector<double> phi;
    fresh->get_phi(1, phi);
    for (int c = 0; c < 12; ++c) EXPECT_EQ(none.topicByConcept(1, c), phi[static_cast<std::size_t>(c)]);
    EXPECT_EQ(none.likelihood, fresh->llhw());
}

TEST(SparseLdaFrontEnd, CancellingKeepsTheCompletedSweeps)
{
    const Data data = randomData(12, 5);
    SeededLda cancelled;
    // The third update still gets its sweep; the stop takes effect before a fourth update. The
    // results must therefore equal those of a run with three iterations, and done() is still
    // called once.
    Listener stopper(3);
    cancelled.progress = &stopper;
    quietly([&] { cancelled.run(data, 3, 10, 0.5, 0.1); });
    EXPECT_EQ(stopper.values.size(), 3u);
    EXPECT_EQ(stopper.dones, 1);

    SeededLda three;
    quietly([&] { three.run(data, 3, 3, 0.5, 0.1); });
    EXPECT_EQ(cancelled.likelihood, three.likelihood);
    for (int d = 0; d < 5; ++d)
        for (int t = 0; t < 3; ++t) EXPECT_EQ(cancelled.documentByTopic(d, t), three.documentByTopic(d, t));
    for (int t = 0; t < 3; ++t)
        for (int c = 0; c < 12; ++c) EXPECT_EQ(cancelled.topicByConcept(t, c), three.topicByConcept(t, c));

    // And the fourth sweep would have changed something.
    SeededLda four;
    quietly([&] { four.run(data, 3, 4, 0.5, 0.1); });
    // Without this check, a sampler that no longer changes anything would also pass the
    // comparisons above.
    EXPECT_NE(four.likelihood, three.likelihood);
}

TEST(SparseLdaFrontEnd, TopicCountsAndSmallMaps)
{
    Data data = randomData(12, 5);
    kvr::text_analysis::SparseLDA<Graph> lda;
    try {
        lda.run(data, -2, 5, 0.5, 0.1);
        ADD_FAILURE() << "no error";
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "The number of topics must not be negative: -2");
    }
    // Zero topics: empty result matrices.
    quietly([&] { lda.run(data, 0, 2, 0.5, 0.1); });
    // The dimension that does not depend on topics survives: 0 x 12 and 5 x 0.
    EXPECT_EQ(lda.topicByConcept.rows(), 0);
    EXPECT_EQ(lda.topicByConcept.cols(), 12);
    EXPECT_EQ(lda.documentByTopic.rows(), 5);
    EXPECT_EQ(lda.documentByTopic.cols(), 0);
    // Maps with fewer keys than the matrix has rows: sizes from the matrix.
    data.concepts.clear();
    // The maps end up with one concept and no document while the matrix stays 12 x 5, so sizes
    // taken from the maps would show at once.
    data.documents.clear();
    data.concepts.add("c0");
    quietly([&] { lda.run(data, 2, 3, 0.5, 0.1); });
    EXPECT_EQ(lda.topicByConcept.cols(), 12);
    EXPECT_EQ(lda.documentByTopic.rows(), 5);
}

}  // namespace
