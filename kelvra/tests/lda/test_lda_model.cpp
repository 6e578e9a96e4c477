// The LDA model: options, the initial assignment, theta and phi, the three
// samplers' count invariants, the likelihood against NumPy and the
// generator's reproducibility.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "kelvra/lda/model.h"
#include "kelvra/lda/samplers.h"
#include "lda_test_helpers.h"
#include "test_support/python_runner.h"

namespace {

using kvr::lda::model;

// Runs init with stdout captured and hands over what it printed. On an exception the capture is
// ended before the rethrow, because a capture left open would make the next one abort the test
// program. In that case out is not written.
std::unique_ptr<model> initModel(const std::vector<std::string>& args, std::string* out = nullptr)
{
    ::testing::internal::CaptureStdout();
    std::unique_ptr<model> m;
    try {
        m.reset(model::init(args));
    } catch (...) {
        ::testing::internal::GetCapturedStdout();
        throw;
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();
    if (out != nullptr) *out = printed;
    return m;
}

// Returns the message of a runtime_error, or an empty string if init succeeds.
// std::invalid_argument is a logic_error, so it passes through; tests of number conversions call
// initModel themselves.
std::string errorOf(const std::vector<std::string>& args)
{
    try {
        initModel(args);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// The smallest set of options that init accepts: a sampler and a task. With "nt" no corpus path is
// needed.
const std::vector<std::string> kBase = {"--method", "sparseLDA", "--testing-mode", "nt"};

// The extra options come after the base ones, in the order given.
std::vector<std::string> withBase(std::vector<std::string> extra)
{
    std::vector<std::string> args = kBase;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(LdaOptions, ValuesOutsideTheirRangeKeepTheDefaults)
{
    struct Case {
        std::vector<std::string> extra;
        int topics;
        double alpha;
        double beta;
        int iterations;
    };
    // The first row pins the defaults that the others fall back to. Zero is accepted for alpha but
    // not for beta or the number of topics. In the last row only "--unknown" itself is skipped, so
    // the "--num-topics" right after it is still read.
    const Case cases[] = {
        {{}, 100, 50, 0.1, 100},
        {{"--num-topics", "0"}, 100, 50, 0.1, 100},
        {{"--num-topics", "7"}, 7, 50, 0.1, 100},
        {{"--num-topics", "65535"}, 65535, 50, 0.1, 100},
        {{"--alpha", "-1"}, 100, 50, 0.1, 100},
        {{"--alpha", "0"}, 100, 0, 0.1, 100},
        {{"--beta", "0"}, 100, 50, 0.1, 100},
        {{"--beta", "-2"}, 100, 50, 0.1, 100},
        {{"--beta", "0.25"}, 100, 50, 0.25, 100},
        {{"--num-iterations", "-3"}, 100, 50, 0.1, 100},
        {{"--num-iterations", "5"}, 100, 50, 0.1, 5},
        // An option without its value is skipped like an unknown argument.
        {{"--num-iterations"}, 100, 50, 0.1, 100},
        {{"--unknown", "--num-topics", "3"}, 3, 50, 0.1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.extra));
        const auto m = initModel(withBase(c.extra));
        EXPECT_EQ(m->num_topics, c.topics);
        EXPECT_EQ(m->alpha, c.alpha);
        EXPECT_EQ(m->beta, c.beta);
        EXPECT_EQ(m->num_iters, c.iterations);
        EXPECT_EQ(m->mode, model::MODE_NT);
    }
}

TEST(LdaOptions, Errors)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Too many topics is an error, whereas 0 topics silently keeps the default. With no arguments
    // at all the missing sampler is reported ahead of the missing task. A path given as an empty
    // string is refused, though leaving "--dataset" out is accepted.
    const Case cases[] = {
        {withBase({"--num-topics", "70000"}), "Error: Invalid number of topics!"},
        {{"--testing-mode", "nt"}, "Error: Inference algorithm not specified!"},
        {{"--testing-mode", "nt", "--method"}, "Error: Inference algorithm not specified!"},
        {{}, "Error: Inference algorithm not specified!"},
        {{"--method", "LDA", "--testing-mode", "nt"}, "Error: Invalid inference algorithm!"},
        {{"--method", "simpleLDA"}, "Error: Please choose the task you would like to perform (-nt/-net)!"},
        {{"--method", "simpleLDA", "--testing-mode", "xx"},
         "Error: Please choose the task you would like to perform (-nt/-net)!"},
        {{"--method", "unifLDA", "--testing-mode", "net"}, "Error: Invalid file path to test corpus."},
        {{"--method", "unifLDA", "--testing-mode", "nt", "--dataset", ""},
         "Error: Invalid file path to training corpus."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(errorOf(c.args), c.message);
    }
    // Number conversions fail as the standard conversions do.
    EXPECT_THROW(initModel(withBase({"--num-topics", "many"})), std::invalid_argument);
    // initModel rethrows the exception unchanged, so its exact type can be checked here.
    EXPECT_THROW(initModel(withBase({"--alpha", "x"})), std::invalid_argument);
}

TEST(LdaOptions, DatasetPathAndSamplerChoice)
{
    std::string printed;
    auto m =
        initModel({"--method", "sparseLDA", "--testing-mode", "set", "--dataset", "dir/train.dat"}, &printed);
    EXPECT_EQ(printed, "Running LDA inference using sparseLDA\n");
    EXPECT_NE(dynamic_cast<kvr::lda::sparseLDA*>(m.get()), nullptr);
    EXPECT_EQ(m->mode, model::MODE_SET);
    // The path is split after its last slash, and the folder part keeps the slash.
    EXPECT_EQ(m->data_dir, "dir/");
    EXPECT_EQ(m->data_file, "train.dat");
    EXPECT_EQ(m->vocab_file, "vocab.dat");
    EXPECT_EQ(m->test_file, "train.dat-test.dat");
    EXPECT_EQ(m->state_file, "train.dat-0.dat");

    // No output string is passed, so printed keeps the text of the first call. The assignment also
    // destroys the earlier model.
    m = initModel(
        {"--method", "simpleLDA", "--testing-mode", "net", "--dataset", "a/b/c.x.y", "--output-model", ""});
    EXPECT_NE(dynamic_cast<kvr::lda::simpleLDA*>(m.get()), nullptr);
    EXPECT_EQ(m->data_dir, "a/b/");
    // The extension starts at the first dot of the file name, so "c.x.y" gives "vocab.x.y" and not
    // "vocab.y".
    EXPECT_EQ(m->vocab_file, "vocab.x.y");
    EXPECT_EQ(m->output_dir, "./");

    // A later "--method" replaces the earlier sampler.
    m = initModel(
        {"--method", "simpleLDA", "--method", "unifLDA", "--testing-mode", "nt", "--dataset", "plain.dat"},
        &printed);
    EXPECT_NE(dynamic_cast<kvr::lda::unifLDA*>(m.get()), nullptr);
    // Both lines appear because each "--method" is acted on as it is read, not just the last one.
    EXPECT_EQ(printed, "Running LDA inference using simpleLDA\nRunning LDA inference using unifLDA\n");
    EXPECT_EQ(m->data_file, "plain.dat");
    // A path without a slash gets "./" as its folder, so file names can be appended in the same
    // way.
    EXPECT_EQ(m->data_dir, "./");
}

TEST(LdaModel, ThetaAndPhi)
{
    // One document of three tokens, all in topic 0: theta = (3 + 1, 0 + 1) / (2 + 3).
    kvr::lda::dataset corpus;
    lda_test::fillCorpus(corpus, 4, {{0, 1, 1}, {2, 3}});
    auto m = lda_test::makeModel("simpleLDA", 2, 1.0, 0.1);
    m->setDataset(corpus);
    lda_test::initQuietly(*m);
    // Put every token into topic 0 by hand, keeping the tables consistent.
    for (unsigned int d = 0; d < 2; ++d)
        for (std::size_t i = 0; i < m->z[d].size(); ++i) m->z[d][i] = 0;
    // Rows are words and columns are topics. Word 1 occurs twice in document 0, hence {2, 0}; the
    // column sums are the {5, 0} of n_k.
    m->n_wk = {{1, 0}, {2, 0}, {1, 0}, {1, 0}};
    m->n_k = {5, 0};
    // The sparse lists are emptied first, because push_back adds to what init_train left there and
    // a topic may be listed only once.
    for (auto& sp : m->n_dk) sp = kvr::lda::spvector();
    m->n_dk[0].push_back(0, 3);
    m->n_dk[1].push_back(0, 2);
    // Checks the tables set by hand, so a slip in them is not mistaken for an error in theta or
    // phi.
    lda_test::expectConsistent(*m, {{0, 1, 1}, {2, 3}});

    std::vector<double> theta;
    m->get_theta(0, theta);
    ASSERT_EQ(theta.size(), 2u);
    // Theta adds 1 for each topic here, not alpha / K as the likelihood does; with 0.5 per topic
    // the result would be 3.5 / 4 = 0.875.
    EXPECT_DOUBLE_EQ(theta[0], 0.8);
    EXPECT_DOUBLE_EQ(theta[1], 0.2);

    std::vector<double> phi;
    for (unsigned int k = 0; k < 2; ++k) {
        m->get_phi(k, phi);
        ASSERT_EQ(phi.size(), 4u);
        double sum = 0;
        for (unsigned int w = 0; w < 4; ++w) {
            // For topic 0 and word 0 this is 1.1 / 5.4, about 0.204. Topic 1 has no tokens, so
            // each word gets 0.1 / 0.4 = 0.25.
            EXPECT_DOUBLE_EQ(phi[w], (m->n_wk[w][k] + 0.1) / (m->n_k[k] + 4 * 0.1));
            sum += phi[w];
        }
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
}

TEST(LdaModel, InitialAssignmentIsConsistentAndSorted)
{
    const auto docs = lda_test::randomDocs(50, 40);
    kvr::lda::dataset corpus;
    lda_test::fillCorpus(corpus, 40, docs);
    auto m = lda_test::makeModel("simpleLDA", 7);
    m->setDataset(corpus);
    lda_test::initQuietly(*m);
    // alpha is shared out over the topics, while beta is summed over the vocabulary: 40 * 0.1 = 4.
    EXPECT_DOUBLE_EQ(m->alpha_k, 1.0 / 7);
    EXPECT_DOUBLE_EQ(m->vbeta, 40 * 0.1);
    lda_test::expectConsistent(*m, docs);
    for (unsigned int d = 0; d < 50; ++d) {
        const kvr::lda::spvector& sp = m->n_dk[d];
        // Strictly ascending topics are required right after init_train. expectConsistent does not
        // ask for this order, so it is checked separately; starting at 1 skips empty documents and
        // single entries.
        for (unsigned int j = 1; j < sp.size; ++j) EXPECT_LT(sp[j - 1].first, sp[j].first);
    }
}

// The parameter is the sampler's name as given to "--method", so each test below runs once per
// sampler.
class LdaSampler : public ::testing::TestWithParam<std::string> {};

TEST_P(LdaSampler, CountsStayConsistentOverSweeps)
{
    const auto docs = lda_test::randomDocs(50, 40);
    kvr::lda::dataset corpus;
    lda_test::fillCorpus(corpus, 40, docs);
    auto m = lda_test::makeModel(GetParam(), 7, 0.7, 0.05);
    m->setDataset(corpus);
    lda_test::initQuietly(*m);
    int done = 0;
    // The targets are running totals, as done is not reset: the rounds run 1, 1 and 18 sweeps. An
    // early check shows a bad update before later sweeps bury it.
    for (int target : {1, 2, 20}) {
        for (; done < target; ++done) m->do_train_iteration();
        SCOPED_TRACE("after " + std::to_string(done) + " sweeps");
        lda_test::expectConsistent(*m, docs);
    }
    // The sampler moved tokens: some assignment differs from the initial one.
    auto fresh = lda_test::makeModel(GetParam(), 7, 0.7, 0.05);
    // The same options and generator state reproduce the assignment m started from, so a different
    // z can come only from the sweeps.
    fresh->setDataset(corpus);
    lda_test::initQuietly(*fresh);
    EXPECT_NE(fresh->z, m->z);
}

TEST_P(LdaSampler, OneTopicChangesNothing)
{
    const auto docs = lda_test::randomDocs(10, 12);
    kvr::lda::dataset corpus;
    lda_test::fillCorpus(corpus, 12, docs);
    auto m = lda_test::makeModel(GetParam(), 1);
    m->setDataset(corpus);
    lda_test::initQuietly(*m);
    const auto nwk = m->n_wk;
    const auto nk = m->n_k;
    // With one topic each token can only return to topic 0, so taking it out and putting it back
    // must restore every count.
    for (int i = 0; i < 3; ++i) m->do_train_iteration();
    EXPECT_EQ(m->n_wk, nwk);
    EXPECT_EQ(m->n_k, nk);
    lda_test::expectConsistent(*m, docs);
}

TEST_P(LdaSampler, ZeroAlphaAndAnEmptyDocument)
{
    // Document 1 has no tokens; with alpha = 0 its theta is still 1/K.
    const std::vector<std::vector<unsigned int> > docs = {{0, 1, 2, 2}, {}, {3, 3, 1}};
    kvr::lda::dataset corpus;
    lda_test::fillCorpus(corpus, 4, docs);
    auto m = lda_test::makeModel(GetParam(), 3, 0.0, 0.1);
    EXPECT_EQ(m->alpha, 0.0);
    m->setDataset(corpus);
    lda_test::initQuietly(*m);
    for (int i = 0; i < 5; ++i) m->do_train_iteration();
    // alpha 0 makes the smoothing mass of the sparse sampler exactly 0, so its draws must work
    // without that part.
    lda_test::expectConsistent(*m, docs);
    std::vector<double> theta;
    m->get_theta(1, theta);
    // A plain (count + alpha) / (length + K * alpha) would be 0 / 0 for this document.
    EXPECT_EQ(theta, std::vector<double>(3, 1.0 / 3));
    // Each token counts towards its own topic, so its sum over topics stays above 0 even without
    // alpha and its logarithm is finite. The empty document must not bring in 0 * log(0), which is
    // not a number.
    EXPECT_TRUE(std::isfinite(m->llhw()));
}

TEST_P(LdaSampler, SameGeneratorStateGivesSameTopics)
{
    const auto docs = lda_test::randomDocs(50, 40);
    kvr::lda::dataset corpus;
    lda_test::fillCorpus(corpus, 40, docs);
    // Does a full run from a fresh model and returns a copy of z, which outlives the model.
    auto run = [&](std::uint64_t s0, std::uint64_t s1) {
        auto m = lda_test::makeModel(GetParam(), 7, 1.0, 0.1, s0, s1);
        m->setDataset(corpus);
        lda_test::initQuietly(*m);
        for (int i = 0; i < 10; ++i) m->do_train_iteration();
        return m->z;
    };
    const auto first = run(0x1234abcdULL, 0x9876fedcULL);
    EXPECT_EQ(first, run(0x1234abcdULL, 0x9876fedcULL));
    // The second state word differs from the first run in its lowest bit alone.
    EXPECT_NE(first, run(0x1234abcdULL, 0x9876feddULL));
}

// The suite takes std::string parameters, which are made from these literals.
INSTANTIATE_TEST_SUITE_P(AllSamplers, LdaSampler, ::testing::Values("simpleLDA", "unifLDA", "sparseLDA"));

TEST(LdaModel, GeneratorIsXorshift128Plus)
{
    // Hand-worked from the recurrence with state (1, 2): s1 = 1 ^ (1 << 23),
    // new second word = s1 ^ 2 ^ (s1 >> 17) ^ (2 >> 26), draw = that + 2.
    model m;
    m.rng_state[0] = 1;
    m.rng_state[1] = 2;
    // In numbers: s1 is 8388609, s1 >> 17 is 64 and 2 >> 26 is 0, so the new second word is
    // 8388675 and the draw is 8388677.
    const std::uint64_t s1 = 1ULL ^ (1ULL << 23);
    const std::uint64_t second = s1 ^ 2ULL ^ (s1 >> 17) ^ (2ULL >> 26);
    EXPECT_EQ(m.rand_u64(), second + 2ULL);
    // The old second word moves into the first place; swapping the two would give another
    // sequence.
    EXPECT_EQ(m.rng_state[0], 2ULL);
    EXPECT_EQ(m.rng_state[1], second);
}

TEST(LdaModel, EmptyCorpusLikelihoodIsNotANumber)
{
    kvr::lda::dataset corpus;
    lda_test::fillCorpus(corpus, 3, {{}, {}});
    auto m = lda_test::makeModel("sparseLDA", 2);
    m->setDataset(corpus);
    lda_test::initQuietly(*m);
    m->do_train_iteration();
    // The total and the token count are both 0, and 0.0 / 0 is not a number. The sweep before it
    // must also cope with having no tokens.
    EXPECT_TRUE(std::isnan(m->llhw()));
}

TEST(LdaModel, LikelihoodMatchesNumPy)
{
    const auto docs = lda_test::randomDocs(30, 25, 11);
    kvr::lda::dataset corpus;
    lda_test::fillCorpus(corpus, 25, docs);
    auto m = lda_test::makeModel("sparseLDA", 5, 2.5, 0.2);
    m->setDataset(corpus);
    lda_test::initQuietly(*m);
    for (int i = 0; i < 4; ++i) m->do_train_iteration();

    // The model's tables and corpus for an independent computation.
    const std::string path = test_support::tempPath(".txt", "lda_llhw");
    {
        std::ostringstream out;
        // 17 significant digits are enough to read a double back unchanged, so the script works
        // with the same alpha and beta.
        out.precision(17);
        out << m->alpha << " " << m->beta << " " << m->num_topics << " " << m->num_words << "\n";
        // One line per word with K counts; the script finds the documents after these V lines.
        for (const auto& row : m->n_wk) {
            for (unsigned int v : row) out << v << " ";
            out << "\n";
        }
        for (unsigned int d = 0; d < docs.size(); ++d) {
            // The sparse counts are spread over all K topics, so the script can add them to the
            // word's row element by element.
            std::vector<unsigned int> dense(m->num_topics, 0);
            const auto& sp = m->n_dk[d];
            for (unsigned int j = 0; j < sp.size; ++j) dense[sp[j].first] = sp[j].second;
            // The "doc" prefix lets the script skip the blank end of the file, and the bar
            // separates the topic counts from the word ids, which may be absent.
            out << "doc";
            for (unsigned int v : dense) out << " " << v;
            out << " |";
            for (unsigned int w : docs[d]) out << " " << w;
            out << "\n";
        }
        test_support::writeWholeFile(path, out.str());
    }
    // Per-word log-likelihood: for every token log sum_k (n_wk + b)(n_dk + a/K)/(n_k + Vb),
    // minus N log(a + N) per document, over the token count.
    const std::string script = R"PY(
import sys
import numpy as np
lines = open(sys.argv[1]).read().split("\n")
alpha, beta, K, V = lines[0].split()
alpha = float(alpha); beta = float(beta); K = int(K); V = int(V)
nwk = np.array([[float(x) for x in lines[1 + w].split()] for w in range(V)])
nk = nwk.sum(axis=0)
total = 0.0
tokens = 0
for line in lines[1 + V:]:
    if not line.startswith("doc"):
        continue
    left, right = line[3:].split("|")
    ndk = np.array([float(x) for x in left.split()])
    words = [int(x) for x in right.split()]
    if not words:
        continue
    for w in words:
        total += np.log(np.sum((nwk[w] + beta) * (ndk + alpha / K) / (nk + V * beta)))
    total -= len(words) * np.log(alpha + len(words))
    tokens += len(words)
print("%.17g" % (total / tokens))
)PY";
    // The file's path reaches the script as sys.argv[1], and the single number it prints is the
    // result.
    const double expected = std::stod(test_support::runPython(script, {path}));
    std::remove(path.c_str());
    // The tolerance is relative, as the two sums may round differently. The mean of log
    // probabilities is negative, so fabs is needed to keep the bound positive.
    EXPECT_NEAR(m->llhw(), expected, 1e-9 * std::fabs(expected));
}

}  // namespace

namespace {

TEST(LdaModel, MisuseIsRefusedInsteadOfReadingOutOfBounds)
{
    kvr::lda::dataset corpus;
    lda_test::fillCorpus(corpus, 3, {{0, 1}, {2, 3}});  // word 3 is outside V = 3
    auto m = lda_test::makeModel("sparseLDA", 2);
    m->setDataset(corpus);
    // setDataset alone is not enough: sweeps and the likelihood both need init_train first and
    // must say so by an exception.
    try {
        m->do_train_iteration();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error: Model not initialised!");
    }
    EXPECT_THROW(m->llhw(), std::runtime_error);
    try {
        // Called directly and not through initQuietly, where the exception would skip the line
        // that ends the capture.
        m->init_train();  // refuses before printing anything
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // Both numbers count from 0 here, unlike the messages of the file reader: document 1 is
        // the second list.
        EXPECT_STREQ(e.what(), "Error: word id 3 out of range in document 1");
    }
}

}  // namespace
