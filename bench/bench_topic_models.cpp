// One Gibbs sweep of each LDA sampler on a synthetic corpus of 10^4
// documents x 100 tokens over 5,000 words with 100 topics, and latent
// semantic analysis of 5,000 concepts x 2,000 documents with 50 topics.
// The corpus and the frequencies are left in /tmp (bag-of-words triples and
// concept/document/frequency triples) for bench_topic_models_reference.py,
// which times scikit-learn's LDA (one batch iteration) and NumPy's SVD of
// the same tf-idf matrix on them.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

#include "kelvra/lda/model.h"
#include "kelvra/lda/samplers.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/text_analysis/text_analysis_lsa.h"

namespace {

// Generates two seeded inputs and times LDA training sweeps on one and LSA runs on the other. Both
// inputs live in function-local statics, so they are built, and their files written, on the first
// call only, ahead of the timed loop of the benchmark that asks. The three Sweep captures differ
// in the method name alone and share one dataset.
constexpr unsigned int kDocs = 10000;
constexpr unsigned int kTokens = 100;
constexpr unsigned int kWords = 5000;
constexpr int kTopics = 100;

constexpr int kConcepts = 5000;
constexpr int kDocuments = 2000;
constexpr int kLsaTopics = 50;

using Graph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Data = kvr::text_analysis::ConceptByDocumentDataT<Graph>;

kvr::lda::dataset& corpus()
{
    static kvr::lda::dataset data;
    static const bool filled = [] {
        std::mt19937 gen(42);
        std::uniform_int_distribution<unsigned int> word(1, kWords);
        std::ostringstream text;
        std::ostringstream triples;
        std::size_t entries = 0;
        for (unsigned int d = 1; d <= kDocs; ++d) {
            // Word ids start at 1, so slot 0 stays zero. A word drawn three times in a document
            // gives one triple with count 3, so entries can end up below kDocs * kTokens.
            std::vector<unsigned int> counts(kWords + 1, 0);
            for (unsigned int i = 0; i < kTokens; ++i) ++counts[word(gen)];
            for (unsigned int w = 1; w <= kWords; ++w)
                if (counts[w] > 0) {
                    triples << d << " " << w << " " << counts[w] << "\n";
                    ++entries;
                }
        }
        // The header needs the number of triples, known only after the loop, so they are gathered
        // in a stream of their own and appended here.
        text << kDocs << " " << kWords << " " << entries << "\n" << triples.str();
        std::ofstream("/tmp/bench_topic_models_corpus.txt") << text.str();
        std::istringstream in(text.str());
        data.read_bag_of_words(in);
        return true;
    }();
    (void)filled;
    return data;
}

void Sweep(benchmark::State& state, const char* method)
{
    std::ostringstream quiet;
    // Silences what the set-up prints to std::cout. The old buffer must go back before quiet,
    // which owns the temporary one, is destroyed.
    std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
    std::unique_ptr<kvr::lda::model> m(
        kvr::lda::model::init({"--method", method, "--testing-mode", "nt", "--num-topics",
                               std::to_string(kTopics), "--alpha", "50", "--beta", "0.1"}));
    m->rng_state[0] = 1;
    m->rng_state[1] = 2;
    m->setDataset(corpus());
    m->init_train();
    std::cout.rdbuf(old);
    // One model serves the whole loop, so later iterations do not start from a fresh one.
    for (auto _ : state) m->do_train_iteration();
    state.counters["tokens"] = static_cast<double>(kDocs) * kTokens;
}
BENCHMARK_CAPTURE(Sweep, simpleLDA, "simpleLDA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sweep, unifLDA, "unifLDA")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sweep, sparseLDA, "sparseLDA")->Unit(benchmark::kMillisecond);

const Data& lsaData()
{
    static const Data data = [] {
        Data out;
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> coin(0, 1);
        std::uniform_int_distribution<int> freq(1, 4);
        for (int d = 0; d < kDocuments; ++d) out.addDocument("d" + std::to_string(d));
        std::ofstream triples("/tmp/bench_topic_models_freq.txt");
        triples << kConcepts << " " << kDocuments << "\n";
        for (int c = 0; c < kConcepts; ++c) {
            out.addConcept("c" + std::to_string(c));
            for (int d = 0; d < kDocuments; ++d)
                if (coin(gen) < 0.01) {
                    // About 1 % of the 10^7 cells, some 100,000, get here. The same f goes to the
                    // matrix and the file, whose indices start at 0, unlike those of the corpus.
                    const int f = freq(gen);
                    out.matrix.setEdge(c, d, static_cast<float>(f));
                    triples << c << " " << d << " " << f << "\n";
                }
        }
        return out;
    }();
    return data;
}

void LsaRun(benchmark::State& state)
{
    const Data& data = lsaData();
    kvr::text_analysis::LSA<Graph> lsa;
    std::srand(1);
    for (auto _ : state) {
        lsa.run(data, kLsaTopics);
        benchmark::DoNotOptimize(lsa.singularValues.data());
    }
    // Reading element 0 is valid only when the last run left at least one singular value.
    state.counters["sigma_1"] = lsa.singularValues.size() > 0 ? lsa.singularValues(0) : 0.0;
}
BENCHMARK(LsaRun)->Unit(benchmark::kMillisecond);

}  // namespace
