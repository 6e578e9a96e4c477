#include "kelvra/lda/model.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "kelvra/lda/samplers.h"

namespace kvr {
namespace lda {

namespace {

const std::vector<unsigned int> kNoWords;

// The standard conversions' behaviour (leading blanks, a numeric prefix,
// std::invalid_argument and std::out_of_range), independent of the locale.
template <class T>
T parseNumber(const std::string& text, const char* what)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first))) ++first;
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
    T value{};
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::invalid_argument) throw std::invalid_argument(what);
    if (result.ec == std::errc::result_out_of_range) throw std::out_of_range(what);
    return value;
}

double toDouble(const std::string& text)
{
    return parseNumber<double>(text, "stod");
}

int toInt(const std::string& text)
{
    return parseNumber<int>(text, "stoi");
}

std::uint64_t clockTicks()
{
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

model::model()
{
    time_log.reserve(50);
    likelihood_log.reserve(50);
    rng_state[0] = clockTicks();
    rng_state[1] = clockTicks();
}

model::~model()
{
    if (owns_train_data) delete train_data;
}

model* model::init(const std::vector<std::string>& args)
{
    std::unique_ptr<model> created;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--method") continue;
        const std::string& name = args[i + 1];
        if (name == "simpleLDA")
            created.reset(new simpleLDA());
        else if (name == "unifLDA")
            created.reset(new unifLDA());
        else if (name == "sparseLDA")
            created.reset(new sparseLDA());
        else
            throw std::runtime_error("Error: Invalid inference algorithm!");
        std::cout << "Running LDA inference using " << name << std::endl;
    }
    if (!created) throw std::runtime_error("Error: Inference algorithm not specified!");
    created->parse_args(args);
    return created.release();
}

model* model::init(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return init(args);
}

void model::parse_args(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        const std::string& option = args[i];
        const std::string& value = args[i + 1];
        if (option == "--testing-mode") {
            if (value == "nt")
                mode = MODE_NT;
            else if (value == "set")
                mode = MODE_SET;
            else if (value == "net")
                mode = MODE_NET;
        } else if (option == "--output-model") {
            output_dir = value.empty() ? "./" : value;
        } else if (option == "--dataset") {
            if (value.empty()) throw std::runtime_error("Error: Invalid file path to training corpus.");
            const std::size_t slash = value.rfind('/');
            if (slash == std::string::npos) {
                data_file = value;
                data_dir = "./";
            } else {
                data_dir = value.substr(0, slash + 1);
                data_file = value.substr(slash + 1);
                const std::size_t dot = data_file.find('.');
                vocab_file = "vocab" + (dot == std::string::npos ? std::string() : data_file.substr(dot));
                test_file = data_file + "-test.dat";
                state_file = data_file + "-0" + ".dat";
            }
        } else if (option == "--alpha") {
            const double a = toDouble(value);
            if (a >= 0) alpha = a;
        } else if (option == "--beta") {
            // A zero beta would make every empty topic's weight 0/0.
            const double b = toDouble(value);
            if (b > 0) beta = b;
        } else if (option == "--num-topics") {
            const int k = toInt(value);
            if (k > 0xFFFF) throw std::runtime_error("Error: Invalid number of topics!");
            if (k > 0) num_topics = static_cast<std::uint16_t>(k);
        } else if (option == "--num-iterations") {
            const int n = toInt(value);
            if (n > 0) num_iters = n;
        } else if (option == "--output-state-interval") {
            const int n = toInt(value);
            if (n > 0) state_interval = n;
        } else if (option == "--num-top-words") {
            const int n = toInt(value);
            if (n > 0) num_top_words = n;
        } else {
            continue;
        }
        ++i;  // the value is consumed with its option
    }
    if (mode == MODE_NET && test_file.empty())
        throw std::runtime_error("Error: Invalid file path to test corpus.");
    if (mode == MODE_NONE)
        throw std::runtime_error("Error: Please choose the task you would like to perform (-nt/-net)!");
}

void model::setDataset(dataset& data)
{
    if (owns_train_data) delete train_data;
    owns_train_data = false;
    train_data = &data;
    num_docs = data.num_docs;
    num_words = data.num_words;
}

const std::vector<unsigned int>& model::doc_words(const dataset* data, unsigned int d) const
{
    if (data == nullptr || d >= data->docs.size() || !data->docs[d]) return kNoWords;
    return data->docs[d]->words;
}

int model::init_train()
{
    const unsigned int K = num_topics;
    if (train_data == nullptr) throw std::runtime_error("Error: No training corpus!");
    alpha_k = alpha / K;
    vbeta = num_words * beta;

    n_wk.assign(num_words, std::vector<unsigned int>(K, 0u));
    n_dk.assign(num_docs, spvector());
    n_k.assign(K, 0u);
    z.assign(num_docs, std::vector<std::uint16_t>());

    std::vector<unsigned int> counts(K, 0u);
    for (unsigned int d = 0; d < num_docs; ++d) {
        const std::vector<unsigned int>& words = doc_words(train_data, d);
        // A corpus built by hand may name words outside the vocabulary.
        for (unsigned int w : words)
            if (w >= num_words)
                throw std::runtime_error("Error: word id " + std::to_string(w) +
                                         " out of range in document " + std::to_string(d));
        z[d].resize(words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::uint16_t t = rand_topic();
            z[d][i] = t;
            ++n_wk[words[i]][t];
            ++n_k[t];
            ++counts[t];
        }
        for (unsigned int k = 0; k < K; ++k) {
            if (counts[k] == 0) continue;
            n_dk[d].push_back(k, counts[k]);
            counts[k] = 0;
        }
    }

    time_log.reserve(static_cast<std::size_t>(std::max(num_iters, 0)));
    likelihood_log.reserve(static_cast<std::size_t>(std::max(num_iters, 0)));
    p.assign(K, 0.0);
    nd.assign(K, 0u);
    nd_pos.assign(K, static_cast<std::uint16_t>(K));
    specific_init();
    return 0;
}

void model::do_train_iteration()
{
    if (z.size() != num_docs) throw std::runtime_error("Error: Model not initialised!");
    for (unsigned int d = 0; d < num_docs; ++d) sampling(d);
}

int model::sampling(unsigned int)
{
    return 0;
}

std::uint64_t model::rand_u64()
{
    std::uint64_t s1 = rng_state[0];
    const std::uint64_t s0 = rng_state[1];
    rng_state[0] = s0;
    s1 ^= s1 << 23;
    rng_state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return rng_state[1] + s0;
}

std::uint16_t model::rand_topic()
{
    return static_cast<std::uint16_t>(rand_u64() % num_topics);
}

double model::rand_real()
{
    return static_cast<double>(rand_u64()) * 5.4210108624275e-20;
}

std::uint16_t model::draw_full_conditional(unsigned int w, const unsigned int* counts)
{
    const unsigned int K = num_topics;
    const std::vector<unsigned int>& word = n_wk[w];
    double sum = 0.0;
    for (unsigned int k = 0; k < K; ++k) {
        sum += (word[k] + beta) * (counts[k] + alpha_k) / (n_k[k] + vbeta);
        p[k] = sum;
    }
    const double u = p[K - 1] * rand_real();
    const auto chosen = std::lower_bound(p.begin(), p.begin() + K, u);
    // u rounds up to p[K - 1] at worst, so the search always lands.
    return static_cast<std::uint16_t>(std::min<std::ptrdiff_t>(chosen - p.begin(), K - 1));
}

void model::expand_doc(unsigned int d)
{
    const spvector& counts = n_dk[d];
    for (std::uint16_t j = 0; j < counts.size; ++j) {
        nd[counts[j].first] = counts[j].second;
        nd_pos[counts[j].first] = j;
    }
}

void model::remove_token(unsigned int d, unsigned int w, std::uint16_t t)
{
    --n_k[t];
    --n_wk[w][t];
    --nd[t];
    spvector& counts = n_dk[d];
    const std::uint16_t pos = nd_pos[t];
    if (--counts[pos].second == 0) {
        // The last entry fills the gap.
        const std::uint16_t last = static_cast<std::uint16_t>(counts.size - 1);
        counts[pos] = counts[last];
        counts.size = last;
        nd_pos[counts[pos].first] = pos;
        nd_pos[t] = num_topics;
    }
}

void model::add_token(unsigned int d, unsigned int w, std::uint16_t t)
{
    ++n_k[t];
    ++n_wk[w][t];
    ++nd[t];
    spvector& counts = n_dk[d];
    if (nd_pos[t] == num_topics)
        nd_pos[t] = counts.push_back(t, 1);
    else
        ++counts[nd_pos[t]].second;
}

void model::collapse_doc(unsigned int d)
{
    const spvector& counts = n_dk[d];
    for (std::uint16_t j = 0; j < counts.size; ++j) {
        nd[counts[j].first] = 0;
        nd_pos[counts[j].first] = num_topics;
    }
}

double model::corpus_llhw(const dataset* data, const std::vector<std::vector<unsigned int> >* dense) const
{
    const unsigned int K = num_topics;
    if (n_wk.size() != num_words || n_k.size() != K)
        throw std::runtime_error("Error: Model not initialised!");
    unsigned int docs = data == nullptr ? 0u : data->num_docs;
    const std::size_t tables = dense != nullptr ? dense->size() : n_dk.size();
    docs = static_cast<unsigned int>(std::min<std::size_t>(docs, tables));
    std::vector<double> counts(K, 0.0);
    double sum = 0.0;
    std::uint64_t tokens = 0;
    for (unsigned int d = 0; d < docs; ++d) {
        const std::vector<unsigned int>& words = doc_words(data, d);
        if (words.empty()) continue;  // contributes nothing for alpha > 0, and 0 log 0 for alpha = 0
        std::fill(counts.begin(), counts.end(), 0.0);
        if (dense != nullptr) {
            for (unsigned int k = 0; k < K; ++k) counts[k] = (*dense)[d][k];
        } else {
            const spvector& sparse = n_dk[d];
            for (std::uint16_t j = 0; j < sparse.size; ++j) counts[sparse[j].first] = sparse[j].second;
        }
        std::uint64_t length = 0;
        for (unsigned int w : words) {
            if (w >= num_words) continue;  // a held-out word the training vocabulary lacks
            ++length;
            double s = 0.0;
            for (unsigned int k = 0; k < K; ++k)
                s += (n_wk[w][k] + beta) * (counts[k] + alpha_k) / (n_k[k] + vbeta);
            sum += std::log(s);
        }
        if (length == 0) continue;
        const double n = static_cast<double>(length);
        sum -= n * std::log(alpha + n);
        tokens += length;
    }
    return sum / static_cast<double>(tokens);
}

double model::llhw() const
{
    return corpus_llhw(train_data, nullptr);
}

double model::newllhw() const
{
    return corpus_llhw(test_data, &test_n_dk);
}

void model::get_theta(unsigned int d, std::vector<double>& theta) const
{
    const unsigned int K = num_topics;
    if (d >= n_dk.size()) throw std::out_of_range("get_theta: document index out of range");
    theta.assign(K, 0.0);
    const std::size_t length = doc_words(train_data, d).size();
    if (length == 0) {
        // (0 + alpha) / (K alpha), also where alpha = 0 would give 0/0.
        std::fill(theta.begin(), theta.end(), 1.0 / K);
        return;
    }
    const spvector& counts = n_dk[d];
    for (std::uint16_t j = 0; j < counts.size; ++j) theta[counts[j].first] = counts[j].second;
    const double denominator = K * alpha + static_cast<double>(length);
    for (unsigned int k = 0; k < K; ++k) theta[k] = (theta[k] + alpha) / denominator;
}

void model::get_phi(unsigned int k, std::vector<double>& phi) const
{
    if (k >= n_k.size()) throw std::out_of_range("get_phi: topic index out of range");
    phi.resize(num_words);
    const double denominator = n_k[k] + vbeta;
    for (unsigned int w = 0; w < num_words; ++w) phi[w] = (n_wk[w][k] + beta) / denominator;
}

}  // namespace lda
}  // namespace kvr
