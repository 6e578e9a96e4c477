// Each sampler recovers two planted topics over disjoint vocabularies. The
// corpus comes from a fixed-seed NumPy script; the planted labels are
// compared with scikit-learn's adjusted Rand index, and the topic-word
// distributions with those of scikit-learn's variational LDA (a different
// algorithm, used as a second opinion).

#include <gtest/gtest.h>

#include <sstream>

#include "lda_test_helpers.h"
#include "test_support/python_runner.h"

namespace {

// Each printed line is a label and then 60 word ids: label 0 draws from 0 to 19, label 1 from 20
// to 39. Shuffling an alternating list gives exactly 20 documents per topic in a mixed order, and
// the fixed seed makes every run see the same corpus.
const char* const kCorpusScript = R"PY(
import numpy as np
rng = np.random.default_rng(2024)
labels = np.array([i % 2 for i in range(40)])
rng.shuffle(labels)
for label in labels:
    words = rng.integers(0, 20, size=60) + 20 * label
    print(label, " ".join(str(w) for w in words))
)PY";

// argv[1]: the corpus lines; argv[2]: the C++ results ("labels ..." and two "phi ..." lines).
const char* const kCompareScript = R"PY(
import sys
import numpy as np
from sklearn.metrics import adjusted_rand_score
from sklearn.decomposition import LatentDirichletAllocation
docs = [list(map(int, line.split())) for line in open(sys.argv[1]) if line.strip()]
planted = [d[0] for d in docs]
counts = np.zeros((len(docs), 40))
for i, d in enumerate(docs):
    for w in d[1:]:
        counts[i, w] += 1
found = {}
for line in open(sys.argv[2]):
    key, *values = line.split()
    found[key] = [float(v) for v in values]
print("ari", adjusted_rand_score(planted, [int(v) for v in found["labels"]]))
lda = LatentDirichletAllocation(n_components=2, doc_topic_prior=0.5, topic_word_prior=0.1,
                                learning_method="batch", random_state=0).fit(counts)
ref = lda.components_ / lda.components_.sum(axis=1, keepdims=True)
phi = np.array([found["phi0"], found["phi1"]])
tv = lambda a, b: 0.5 * np.abs(a - b).sum()
straight = max(tv(phi[0], ref[0]), tv(phi[1], ref[1]))
crossed = max(tv(phi[0], ref[1]), tv(phi[1], ref[0]))
print("tv", min(straight, crossed))
)PY";

TEST(LdaPlantedTopics, EverySamplerRecoversThePlantedTopics)
{
    const std::string corpusText = test_support::runPython(kCorpusScript);
    std::vector<std::vector<unsigned int> > docs;
    std::istringstream lines(corpusText);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        unsigned int label = 0;
        // The label is read off first so that it never enters the document as a word; the samplers
        // work without it.
        fields >> label;
        docs.emplace_back();
        for (unsigned int w; fields >> w;) docs.back().push_back(w);
    }
    // Guards the fixed count of 40 used below, and stops here when the script printed nothing.
    ASSERT_EQ(docs.size(), 40u);
    // The text is saved with its labels, because the compare script takes the first number of each
    // line as the planted topic.
    const std::string corpusPath = test_support::tempPath(".txt", "lda_planted");
    test_support::writeWholeFile(corpusPath, corpusText);

    for (const char* method : {"simpleLDA", "unifLDA", "sparseLDA"}) {
        SCOPED_TRACE(method);
        kvr::lda::dataset corpus;
        lda_test::fillCorpus(corpus, 40, docs);
        auto m = lda_test::makeModel(method, 2, 1.0, 0.1, 0x5eed, 0xc0ffee);
        m->setDataset(corpus);
        lda_test::initQuietly(*m);
        // Taken after initialisation and before the first sweep, so the check below needs 200
        // iterations to improve on the starting assignment.
        const double before = m->llhw();
        for (int i = 0; i < 200; ++i) m->do_train_iteration();
        EXPECT_GT(m->llhw(), before);
        lda_test::expectConsistent(*m, docs);

        std::ostringstream results;
        // Seventeen significant digits carry a double through text without loss.
        results.precision(17);
        results << "labels";
        std::vector<double> values;
        for (unsigned int d = 0; d < 40; ++d) {
            m->get_theta(d, values);
            double sum = values[0] + values[1];
            EXPECT_NEAR(sum, 1.0, 1e-12);
            // The larger share decides, and a tie goes to topic 0. A sampler may number the topics
            // either way round, since the adjusted Rand index compares groupings and not label
            // values.
            results << " " << (values[1] > values[0] ? 1 : 0);
        }
        for (unsigned int k = 0; k < 2; ++k) {
            m->get_phi(k, values);
            results << "\nphi" << k;
            for (double v : values) results << " " << v;
        }
        results << "\n";
        const std::string resultPath = test_support::tempPath(".txt", "lda_found");
        test_support::writeWholeFile(resultPath, results.str());
        const auto reference = test_support::parseKeyedNumbers(
            test_support::runPython(kCompareScript, {corpusPath, resultPath}));
        // Removed before the assertions, as a failing ASSERT leaves the test at once.
        std::remove(resultPath.c_str());
        ASSERT_EQ(reference.count("ari"), 1u);
        // Exactly 1 means that all 40 documents are grouped as planted; one misplaced document
        // would lower it.
        EXPECT_DOUBLE_EQ(reference.at("ari").at(0), 1.0);
        // The distance is that of the worse topic under the better of the two pairings.
        EXPECT_LT(reference.at("tv").at(0), 0.1);
    }
    // All three samplers share the corpus file, so it has to outlive the loop.
    std::remove(corpusPath.c_str());
}

}  // namespace
