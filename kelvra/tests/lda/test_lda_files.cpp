// The LDA corpus file reader and the file-based training and model files.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kelvra/io/read_limits.h"
#include "kelvra/lda/dataset.h"
#include "kelvra/lda/model.h"
#include "kelvra/lda/samplers.h"
#include "lda_test_helpers.h"
#include "test_support/python_runner.h"

namespace {

// Returns the message of the runtime_error that reading the text raises, or an empty string when
// the read succeeds. Other exception types pass through and fail the calling test.
std::string readError(const std::string& text)
{
    kvr::lda::dataset corpus;
    std::istringstream in(text);
    try {
        corpus.read_bag_of_words(in);
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(corpus.num_docs, 0u) << "a bad file must leave the corpus untouched";
        EXPECT_TRUE(corpus.docs.empty());
        return e.what();
    }
    return "";
}

TEST(LdaCorpusFile, ReadsTriples)
{
    kvr::lda::dataset corpus;
    // The header gives documents, vocabulary and number of triples; each triple is document, word,
    // count. Ids start at 1 in the file and at 0 in memory, so "1 3 1" adds word 2 once to
    // docs[0], and "1 1 2" adds word 0 twice.
    std::istringstream in("2 3 3\n1 1 2\n1 3 1\n2 2 1\n");
    corpus.read_bag_of_words(in);
    EXPECT_EQ(corpus.num_docs, 2u);
    EXPECT_EQ(corpus.num_words, 3u);
    ASSERT_EQ(corpus.docs.size(), 2u);
    EXPECT_EQ(corpus.docs[0]->words, (std::vector<unsigned int>{0, 0, 2}));
    EXPECT_EQ(corpus.docs[0]->length, 3u);
    EXPECT_EQ(corpus.docs[1]->words, (std::vector<unsigned int>{1}));
}

TEST(LdaCorpusFile, RejectsBadFiles)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages number the triples from 1 and quote ids as the file has them. The count 4294967295
    // fills a 32-bit length exactly, so it is the next triple, adding one more token to document
    // 1, that is refused. 4294967296 documents is one more than 32 bits can hold, and a count of
    // -1 must be refused rather than wrap.
    const Case cases[] = {
        {"2 3 1\n3 1 1\n", "Error: document id 3 out of range in triple 1"},
        {"2 3 2\n1 1 1\n0 1 1\n", "Error: document id 0 out of range in triple 2"},
        {"2 3 3\n1 1 1\n2 2 1\n1 0 4\n", "Error: word id 0 out of range in triple 3"},
        {"2 3 1\n1 4 1\n", "Error: word id 4 out of range in triple 1"},
        {"2 3 2\n1 1 1\n2 x 1\n", "Error: missing or invalid number in triple 2"},
        {"2 3 2\n1 1 1\n", "Error: missing or invalid number in triple 2"},
        {"2 3 2\n1 1 -1\n", "Error: missing or invalid number in triple 1"},
        {"2 3 2\n1 1 4294967295\n1 2 1\n", "Error: document 1 longer than 4294967295 tokens in triple 2"},
        {"", "Error: invalid number of documents"},
        {"two 3 1", "Error: invalid number of documents"},
        {"2", "Error: invalid vocabulary size"},
        {"2 3", "Error: invalid number of entries"},
        {"4294967296 3 0", "Error: invalid number of documents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readError(c.text), c.message);
    }
    kvr::lda::dataset corpus;
    // A stream that never opened is told apart from an empty one: the empty text above gives
    // "invalid number of documents" instead.
    std::ifstream missing("/nonexistent/folder/train.dat");
    try {
        corpus.read_bag_of_words(missing);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Dataset not found!");
    }
}

TEST(LdaCorpusFile, DeclaredSizesAreBoundedByTheReadLimit)
{
    // The limit outlives this test's calls, so it is set back to 0 as soon as both messages are
    // collected, before the checks.
    kvr::graphparse::setReadAllocationLimit(1 << 20);
    const std::string slots = readError("4000000000 3 0");
    // Neither count passes the 32-bit document length, and their sum 4000000001 does not either,
    // so it is the read limit that refuses the file.
    const std::string tokens = readError("1 2 2\n1 1 4000000000\n1 2 1\n");
    kvr::graphparse::setReadAllocationLimit(0);
    // rfind with position 0 matches only at the start, which leaves the rest of the message, with
    // the computed size, unchecked.
    EXPECT_EQ(slots.rfind("Error: A corpus of 4000000000 documents would need ", 0), 0u) << slots;
    EXPECT_EQ(tokens.rfind("Error: A corpus of 4000000001 tokens would need ", 0), 0u) << tokens;
}

TEST(LdaCorpusFile, UnnamedDocumentsAreEmptyAndEverySamplerAcceptsThem)
{
    for (const char* method : {"simpleLDA", "unifLDA", "sparseLDA"}) {
        SCOPED_TRACE(method);
        kvr::lda::dataset corpus;
        // Three documents are declared but only 1 and 3 have triples; document 2 must still get an
        // object of length 0 rather than an empty slot.
        std::istringstream in("3 4 3\n1 1 2\n1 3 1\n3 4 5\n");
        corpus.read_bag_of_words(in);
        ASSERT_EQ(corpus.docs.size(), 3u);
        ASSERT_TRUE(corpus.docs[1]);
        EXPECT_EQ(corpus.docs[1]->length, 0u);
        auto m = lda_test::makeModel(method, 3);
        m->setDataset(corpus);
        lda_test::initQuietly(*m);
        for (int i = 0; i < 3; ++i) m->do_train_iteration();
        lda_test::expectConsistent(*m, {{0, 0, 2}, {}, {3, 3, 3, 3, 3}});
        std::vector<double> theta;
        m->get_theta(1, theta);
        // With no tokens only the smoothing is left, which is equal for the three topics, so each
        // gets 1/3.
        EXPECT_EQ(theta, std::vector<double>(3, 1.0 / 3));
    }
}

// Gives each test a temporary folder of its own with a small corpus in it, and removes the folder
// afterwards.
class LdaFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = ::testing::TempDir() + "lda_files_XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs the string's own buffer.
        // If it fails, the ASSERT keeps the test body from running.
        ASSERT_NE(mkdtemp(&dir[0]), nullptr);
        dir += "/";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream(dir + "train.dat") << "3 5 5\n1 1 3\n1 2 2\n2 4 4\n3 5 2\n3 1 1\n";
    }
    void TearDown() override
    {
        // rmdir needs an empty folder. listDir returns a finished list, so nothing is deleted
        // while the folder is being walked.
        for (const std::string& name : listDir()) std::remove((dir + name).c_str());
        rmdir(dir.c_str());
    }
    std::vector<std::string> listDir() const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.push_back(e->d_name);
            closedir(d);
        }
        // readdir gives no fixed order, so the names are sorted to let tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file that cannot be opened gives an empty list, so callers check the size before they
    // index it.
    static std::vector<std::string> lines(const std::string& path)
    {
        std::ifstream in(path);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Runs the whole path from options to trained model and returns in printed what init,
    // read_data and train wrote. The capture has ended by then, so callers can start their own.
    std::unique_ptr<kvr::lda::model> trained(std::string& printed, int topWords = 0)
    {
        std::vector<std::string> args = {
            "--method",       "sparseLDA", "--testing-mode",   "set", "--dataset",    dir + "train.dat",
            "--output-model", dir,         "--num-iterations", "5",   "--num-topics", "2",
            "--alpha",        "0.5"};
        if (topWords > 0) {
            args.push_back("--num-top-words");
            args.push_back(std::to_string(topWords));
        }
        ::testing::internal::CaptureStdout();
        std::unique_ptr<kvr::lda::model> m(kvr::lda::model::init(args));
        m->rng_state[0] = 3;
        m->rng_state[1] = 4;
        m->read_data();
        m->train();
        printed = ::testing::internal::GetCapturedStdout();
        return m;
    }
    // Ends in a slash once SetUp is done, so file names are appended directly.
    std::string dir;
};

TEST_F(LdaFiles, TrainPrintsTheSweepsAndOneLikelihoodLine)
{
    std::string printed;
    const auto m = trained(printed);
    EXPECT_EQ(m->num_docs, 3u);
    EXPECT_EQ(m->num_words, 5u);
    EXPECT_NE(printed.find("Converting to sparseLDA data structure ...\n"), std::string::npos);
    EXPECT_NE(printed.find("Sampling 5 iterations!\n"), std::string::npos);
    ASSERT_EQ(m->time_log.size(), 5u);
    // One entry per sweep, and the times must not go backwards.
    for (std::size_t i = 1; i < m->time_log.size(); ++i) EXPECT_GE(m->time_log[i], m->time_log[i - 1]);
    ASSERT_EQ(m->likelihood_log.size(), 1u);
    EXPECT_DOUBLE_EQ(m->likelihood_log[0], m->llhw());
    // The line is rebuilt with a stream's default precision, because the values are compared as
    // printed text.
    std::ostringstream expected;
    expected << "Likelihood on training documents: " << m->llhw() << " at time " << m->time_log.back()
             << "\n";
    EXPECT_NE(printed.find(expected.str()), std::string::npos) << printed;
    std::size_t count = 0;
    // Each search restarts one character after the last hit, so every occurrence is counted once.
    for (std::size_t at = printed.find("Likelihood on"); at != std::string::npos;
         at = printed.find("Likelihood on", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    // Token order matters here, as z[d][i] belongs to the i-th token. The file names word 5 before
    // word 1 for document 3, yet the list is {0, 4, 4}, in ascending word order.
    lda_test::expectConsistent(*m, {{0, 0, 0, 1, 1}, {3, 3, 3, 3}, {0, 4, 4}});
}

TEST_F(LdaFiles, SaveModelWritesTheNamedFiles)
{
    std::string printed;
    const auto m = trained(printed);
    ::testing::internal::CaptureStdout();
    // The number is padded to five digits in the file names, so 100 becomes 00100.
    m->save_model(100);
    printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "others done\nphi done\ntheta done\ntime done\nllh done\n");
    EXPECT_EQ(listDir(), (std::vector<std::string>{"train.dat", "train.dat-00100.llh",
                                                   "train.dat-00100.params", "train.dat-00100.phi",
                                                   "train.dat-00100.theta", "train.dat-00100.time"}));
    const std::string stem = dir + "train.dat-00100";
    EXPECT_EQ(lines(stem + ".params"),
              (std::vector<std::string>{"alpha=0.5", "beta=0.1", "num-topics=2", "num-docs=3", "num-words=5",
                                        "num-iters=5"}));
    const auto phi = lines(stem + ".phi");
    ASSERT_EQ(phi.size(), 5u);
    for (unsigned int w = 0; w < 5; ++w) {
        std::ostringstream row;
        // A phi line is one word with a column per topic, each followed by a tab, the last one
        // included. The cast to float comes before printing and can change the last digit shown;
        // theta below is printed from doubles.
        for (unsigned int k = 0; k < 2; ++k)
            row << static_cast<float>((m->n_wk[w][k] + m->beta) / (m->n_k[k] + m->vbeta)) << "\t";
        EXPECT_EQ(phi[w], row.str());
    }
    const auto theta = lines(stem + ".theta");
    ASSERT_EQ(theta.size(), 3u);
    std::vector<double> values;
    m->get_theta(2, values);
    std::ostringstream row;
    for (double v : values) row << v << "\t";
    EXPECT_EQ(theta[2], row.str());
    EXPECT_EQ(lines(stem + ".time").size(), 5u);
    EXPECT_EQ(lines(stem + ".llh").size(), 1u);
}

TEST_F(LdaFiles, TopWordsFileOnlyWhenAsked)
{
    std::string printed;
    const auto m = trained(printed, 2);
    // Words 2 and 4 get no text, so a topic that ranks them high lists fewer than two words.
    m->id2word = {{0, "alpha"}, {1, "beta"}, {3, "delta"}};
    ::testing::internal::CaptureStdout();
    m->save_model(7);
    printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("twords done\n"), std::string::npos);
    const auto topics = lines(dir + "train.dat-00007.twords");
    // Every topic line, then up to two words, words without text skipped.
    ASSERT_GE(topics.size(), 2u);
    EXPECT_EQ(topics[0], "Topic 0th:");
    std::size_t topicLines = 0;
    for (const std::string& line : topics) {
        if (line.rfind("Topic ", 0) == 0) {
            ++topicLines;
            continue;
        }
        ASSERT_EQ(line[0], '\t') << line;
        // A line is a tab, the word, three spaces and the rest. find counts the leading tab, hence
        // the - 1: for "alpha" it returns 6 and the length is 5.
        const std::string word = line.substr(1, line.find("   ") - 1);
        EXPECT_TRUE(word == "alpha" || word == "beta" || word == "delta") << line;
    }
    EXPECT_EQ(topicLines, 2u);
}

TEST_F(LdaFiles, UnwritableFileGivesTheOpenMessageAndNoLeftovers)
{
    std::string printed;
    const auto m = trained(printed);
    // The folder does not exist, so the save stops at its first file, the .params one named in the
    // message.
    m->output_dir = dir + "missing/";
    ::testing::internal::CaptureStdout();
    try {
        m->save_model(1);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Error: Cannot open file to save: " + dir + "missing/train.dat-00001.params");
    }
    ::testing::internal::GetCapturedStdout();

    // A target that is a folder cannot be replaced: the temporary file goes.
    ASSERT_EQ(mkdir((dir + "train.dat-00002.params").c_str(), 0700), 0);
    m->output_dir = dir;
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(m->save_model(2), std::runtime_error);
    ::testing::internal::GetCapturedStdout();
    // Neither a temporary file nor a later one such as .phi may appear: the save ends at the file
    // it could not put in place.
    EXPECT_EQ(listDir(), (std::vector<std::string>{"train.dat", "train.dat-00002.params"}));
    rmdir((dir + "train.dat-00002.params").c_str());
}

TEST(LdaHeldOut, TestingModeSamplesTheHeldOutCorpus)
{
    kvr::lda::dataset training;
    kvr::lda::dataset heldOut;
    lda_test::fillCorpus(training, 6, {{0, 1, 2, 0}, {3, 4, 5, 5}, {0, 2}});
    lda_test::fillCorpus(heldOut, 6, {{0, 2, 2}, {}, {4, 5}});
    auto m = lda_test::makeModel("simpleLDA", 2);
    // The model was built with "nt" and is switched by hand, since init with "net" and no corpus
    // path ends in an error.
    m->mode = kvr::lda::model::MODE_NET;
    m->setDataset(training);
    lda_test::initQuietly(*m);
    // The model is given the address of a local. heldOut is declared before m and so destroyed
    // after it.
    m->test_data = &heldOut;
    m->init_test();
    ASSERT_EQ(m->test_n_dk.size(), 3u);
    // Held-out counts are dense, indexed by document and topic, so the two topics of document 0
    // must add up to its three tokens.
    EXPECT_EQ(m->test_n_dk[0][0] + m->test_n_dk[0][1], 3u);
    // Copied after init_test, so the comparison below covers just the sampling done by test().
    const auto nwk = m->n_wk;
    ::testing::internal::CaptureStdout();
    m->test();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(m->n_wk, nwk) << "held-out sampling must not change the training counts";
    for (unsigned int d = 0; d < 3; ++d) {
        // Recounts the topics from test_z; the empty document must give {0, 0}.
        std::vector<unsigned int> counts(2, 0);
        for (auto t : m->test_z[d]) ++counts[t];
        EXPECT_EQ(counts, m->test_n_dk[d]);
    }
    ASSERT_EQ(m->likelihood_log.size(), 1u);
    EXPECT_TRUE(std::isfinite(m->likelihood_log[0]));
    EXPECT_EQ(printed.rfind("Likelihood on held out documents: ", 0), 0u) << printed;
}

}  // namespace
