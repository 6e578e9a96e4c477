#pragma once
// Latent Dirichlet allocation trained by collapsed Gibbs sampling. The model
// holds the options, the topic of every token, the count tables, the
// likelihoods and the model files; a sampler (kelvra/lda/samplers.h)
// resamples one document per call of sampling().
//
// Failures are std::runtime_error with fixed messages. The model has its own
// xorshift128+ generator, seeded from the monotonic clock; callers that need
// repeatable runs set `rng_state` after construction. Progress lines go to
// standard output.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kelvra/lda/dataset.h"

namespace kvr {
namespace lda {

class model {
public:
    // Training modes ("--testing-mode").
    enum Mode : int { MODE_NONE = 0, MODE_NT = 1, MODE_SET = 2, MODE_NET = 3 };

    model();
    virtual ~model();
    model(const model&) = delete;
    model& operator=(const model&) = delete;

    // Creates the sampler named by the value after "--method" ("simpleLDA",
    // "unifLDA", "sparseLDA"; a later "--method" replaces an earlier one),
    // printing "Running LDA inference using <name>", then applies
    // parse_args to all arguments. The caller deletes the model.
    static model* init(const std::vector<std::string>& args);
    static model* init(int argc, char** argv);

    // Applies the recognised options (each takes the next argument as its
    // value); other arguments are skipped, and so is an option given last
    // without its value.
    void parse_args(const std::vector<std::string>& args);

    // Attaches a corpus that the caller keeps owning.
    void setDataset(dataset& data);
    // Random initial topics and the count tables; then specific_init().
    int init_train();
    // One sweep: sampling() for every document in order.
    void do_train_iteration();

    // Per-word log-likelihood of the training (held-out) corpus; documents
    // without tokens are left out. A corpus without tokens gives 0/0.
    double llhw() const;
    double newllhw() const;

    // Topic proportions of document d (K values; 1/K each for a document
    // without tokens) and word distribution of topic k (V values).
    void get_theta(unsigned int d, std::vector<double>& theta) const;
    void get_phi(unsigned int k, std::vector<double>& phi) const;

    // File-based operations.
    // Reads data_dir + data_file as the (owned) training corpus and runs
    // init_train.
    int read_data();
    // num_iters sweeps, recording the milliseconds since the start after
    // each in time_log, then test().
    int train();
    // Mode "set": logs and prints the training likelihood; mode "net":
    // samples the held-out corpus with the training counts fixed, then logs
    // and prints its likelihood.
    void test();
    // Random topics for every held-out token.
    void init_test();
    // Writes the model files of iteration n, stem data_file + "-" + n as
    // five digits, each into a temporary file renamed into place.
    void save_model(int n);
    void save_model_params(const std::string& path) const;
    void save_model_phi(const std::string& path) const;
    void save_model_theta(const std::string& path) const;
    void save_model_time(const std::string& path) const;
    void save_model_llh(const std::string& path) const;
    void save_model_twords(const std::string& path) const;

    // The sampler's hooks: called at the end of init_train, and once per
    // document per sweep.
    virtual void specific_init() {}
    virtual int sampling(unsigned int d);

    // The generator: one xorshift128+ draw, a uniform topic (draw mod K)
    // and a uniform real in [0, 1) (draw x 2^-64).
    std::uint64_t rand_u64();
    std::uint16_t rand_topic();
    double rand_real();

    int mode = MODE_NONE;
    dataset* train_data = nullptr;
    dataset* test_data = nullptr;
    std::map<int, std::string> id2word;
    std::map<std::string, int> word2id;

    unsigned int num_docs = 0;       // M
    unsigned int num_words = 0;      // V
    std::uint16_t num_topics = 100;  // K
    double alpha = 50.0;
    double alpha_k = 0.0;  // alpha / K
    double beta = 0.1;
    double vbeta = 0.0;  // V x beta

    std::vector<std::vector<std::uint16_t> > z;
    std::vector<std::vector<unsigned int> > n_wk;
    std::vector<spvector> n_dk;
    std::vector<unsigned int> n_k;
    std::vector<double> p;
    std::vector<unsigned int> nd;
    std::vector<std::uint16_t> nd_pos;

    int num_iters = 100;
    int state_interval = 200;
    int num_top_words = 0;
    int test_iters = 10;
    unsigned int test_num_docs = 0;
    std::vector<std::vector<std::uint16_t> > test_z;
    std::vector<std::vector<unsigned int> > test_n_dk;

    std::vector<std::int64_t> time_log;
    std::vector<double> likelihood_log;

    std::string data_file;
    std::string data_dir = "./";
    std::string output_dir = "./";
    std::string state_file;
    std::string test_file;
    std::string vocab_file;

    std::uint64_t rng_state[2];

protected:
    // The common frame of the samplers. expand_doc fills nd and nd_pos from
    // the document's spvector; remove_token and add_token move one token of
    // word w out of topic t (into topic t) in every count table;
    // collapse_doc resets nd and nd_pos.
    void expand_doc(unsigned int d);
    void remove_token(unsigned int d, unsigned int w, std::uint16_t t);
    void add_token(unsigned int d, unsigned int w, std::uint16_t t);
    void collapse_doc(unsigned int d);
    // The frame every sampler shares: for each token of document d, takes
    // it out of its topic, asks choose(w, t) for the new topic (nd and the
    // counts already without the token) and puts it there.
    template <class Choose>
    void resample_document(unsigned int d, Choose choose)
    {
        const std::vector<unsigned int>& words = doc_words(train_data, d);
        std::vector<std::uint16_t>& topics = z[d];
        expand_doc(d);
        for (std::size_t i = 0; i < words.size(); ++i) {
            const unsigned int w = words[i];
            const std::uint16_t t = topics[i];
            remove_token(d, w, t);
            const std::uint16_t chosen = choose(w, t);
            add_token(d, w, chosen);
            topics[i] = chosen;
        }
        collapse_doc(d);
    }
    // A draw from the full conditional over all topics for word w with
    // the document's dense topic counts: cumulative weights in p, then
    // bisection.
    std::uint16_t draw_full_conditional(unsigned int w, const unsigned int* counts);
    // The document's tokens, empty for an absent slot.
    const std::vector<unsigned int>& doc_words(const dataset* data, unsigned int d) const;

private:
    double corpus_llhw(const dataset* data, const std::vector<std::vector<unsigned int> >* dense) const;
    bool owns_train_data = false;
};

}  // namespace lda
}  // namespace kvr
