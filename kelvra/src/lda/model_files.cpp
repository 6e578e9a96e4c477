// The file-based operations of the LDA model: reading a corpus file,
// training with likelihood lines, held-out testing and the model files.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <numeric>
#include <stdexcept>

#include "../io/io_support.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/lda/model.h"

namespace kvr {
namespace lda {

namespace {

// Writes a whole model file beside its final name and renames it into
// place; any failure, also one of the writer, gives the open message and
// leaves no temporary file behind.
void writeModelFile(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    try {
        kvr::io_support::replaceFile(path, write);
    } catch (const std::exception&) {
        throw std::runtime_error("Error: Cannot open file to save: " + path);
    }
}

}  // namespace

int model::read_data()
{
    std::ifstream in(data_dir + data_file);
    std::unique_ptr<dataset> data(new dataset());
    data->read_bag_of_words(in);
    if (owns_train_data) delete train_data;
    train_data = data.release();
    owns_train_data = true;
    num_docs = train_data->num_docs;
    num_words = train_data->num_words;
    init_train();
    for (const auto& entry : word2id) id2word[entry.second] = entry.first;
    return 0;
}

int model::train()
{
    nd_pos.assign(num_topics, num_topics);
    std::cout << "Sampling " << num_iters << " iterations!" << std::endl;
    const auto start = std::chrono::steady_clock::now();
    for (int iteration = 0; iteration < num_iters; ++iteration) {
        do_train_iteration();
        time_log.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    }
    test();
    return 0;
}

void model::init_test()
{
    const unsigned int K = num_topics;
    if (test_data != nullptr) test_num_docs = test_data->num_docs;
    test_n_dk.assign(test_num_docs, std::vector<unsigned int>(K, 0u));
    test_z.assign(test_num_docs, std::vector<std::uint16_t>());
    for (unsigned int d = 0; d < test_num_docs; ++d) {
        const std::vector<unsigned int>& words = doc_words(test_data, d);
        test_z[d].resize(words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::uint16_t t = rand_topic();
            test_z[d][i] = t;
            ++test_n_dk[d][t];
        }
    }
}

void model::test()
{
    const std::int64_t lastTime = time_log.empty() ? 0 : time_log.back();
    if (mode == MODE_SET) {
        likelihood_log.push_back(llhw());
        std::cout << "Likelihood on training documents: " << likelihood_log.back() << " at time " << lastTime
                  << std::endl;
    } else if (mode == MODE_NET) {
        const unsigned int K = num_topics;
        if (n_wk.size() != num_words || n_k.size() != K)
            throw std::runtime_error("Error: Model not initialised!");
        p.resize(K);
        const unsigned int docs =
            std::min<unsigned int>(test_num_docs, static_cast<unsigned int>(test_n_dk.size()));
        for (int sweep = 0; sweep < test_iters; ++sweep) {
            for (unsigned int d = 0; d < docs; ++d) {
                const std::vector<unsigned int>& words = doc_words(test_data, d);
                std::vector<unsigned int>& counts = test_n_dk[d];
                for (std::size_t i = 0; i < words.size() && i < test_z[d].size(); ++i) {
                    const unsigned int w = words[i];
                    if (w >= num_words) continue;  // a word the training vocabulary lacks
                    --counts[test_z[d][i]];
                    const std::uint16_t t = draw_full_conditional(w, counts.data());
                    ++counts[t];
                    test_z[d][i] = t;
                }
            }
        }
        likelihood_log.push_back(newllhw());
        std::cout << "Likelihood on held out documents: " << likelihood_log.back() << " at time " << lastTime
                  << std::endl;
    }
}

void model::save_model(int n)
{
    char number[32];
    std::snprintf(number, sizeof number, "%05d", n);
    const std::string stem = output_dir + data_file + "-" + number;
    save_model_params(stem + ".params");
    save_model_phi(stem + ".phi");
    save_model_theta(stem + ".theta");
    save_model_time(stem + ".time");
    if (mode == MODE_SET || mode == MODE_NET) save_model_llh(stem + ".llh");
    if (num_top_words != 0) save_model_twords(stem + ".twords");
}

void model::save_model_params(const std::string& path) const
{
    writeModelFile(path, [this](std::ostream& out) {
        out << "alpha=" << alpha << "\n"
            << "beta=" << beta << "\n"
            << "num-topics=" << num_topics << "\n"
            << "num-docs=" << num_docs << "\n"
            << "num-words=" << num_words << "\n"
            << "num-iters=" << num_iters << "\n";
    });
    std::cout << "others done" << std::endl;
}

void model::save_model_phi(const std::string& path) const
{
    writeModelFile(path, [this](std::ostream& out) {
        for (unsigned int w = 0; w < num_words; ++w) {
            for (unsigned int k = 0; k < num_topics; ++k)
                out << static_cast<float>((n_wk[w][k] + beta) / (n_k[k] + vbeta)) << "\t";
            out << "\n";
        }
    });
    std::cout << "phi done" << std::endl;
}

void model::save_model_theta(const std::string& path) const
{
    writeModelFile(path, [this](std::ostream& out) {
        std::vector<double> theta;
        for (unsigned int d = 0; d < num_docs; ++d) {
            get_theta(d, theta);
            for (double value : theta) out << value << "\t";
            out << "\n";
        }
    });
    std::cout << "theta done" << std::endl;
}

void model::save_model_time(const std::string& path) const
{
    writeModelFile(path, [this](std::ostream& out) {
        for (std::int64_t value : time_log) out << value << "\n";
    });
    std::cout << "time done" << std::endl;
}

void model::save_model_llh(const std::string& path) const
{
    writeModelFile(path, [this](std::ostream& out) {
        for (double value : likelihood_log) out << value << "\n";
    });
    std::cout << "llh done" << std::endl;
}

void model::save_model_twords(const std::string& path) const
{
    writeModelFile(path, [this](std::ostream& out) {
        const std::size_t top =
            std::min<std::size_t>(num_words, static_cast<std::size_t>(std::max(num_top_words, 0)));
        std::vector<unsigned int> order(num_words);
        for (unsigned int k = 0; k < num_topics; ++k) {
            out << "Topic " << k << "th:\n";
            std::iota(order.begin(), order.end(), 0u);
            std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(top), order.end(),
                              [this, k](unsigned int a, unsigned int b) { return n_wk[a][k] > n_wk[b][k]; });
            for (std::size_t i = 0; i < top; ++i) {
                const auto word = id2word.find(static_cast<int>(order[i]));
                if (word == id2word.end()) continue;
                out << "\t" << word->second << "   " << n_wk[order[i]][k] << "\n";
            }
        }
    });
    std::cout << "twords done" << std::endl;
}

}  // namespace lda
}  // namespace kvr
