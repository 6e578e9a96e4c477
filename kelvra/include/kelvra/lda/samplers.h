#pragma once
// The three Gibbs samplers of the LDA model. Each resamples the topic of
// every token of one document per call of sampling().
//  - simpleLDA draws from the full collapsed conditional over all K topics.
//  - unifLDA takes two Metropolis-Hastings steps with uniform proposals.
//  - sparseLDA splits the conditional into a smoothing, a document and a
//    topic-word bucket and keeps, per word, its non-zero topic counts sorted
//    by descending count, so that a token costs little more than its word's
//    and its document's non-zero topics.

#include <utility>
#include <vector>

#include "kelvra/lda/model.h"

namespace kvr {
namespace lda {

class simpleLDA : public model {
public:
    int sampling(unsigned int d) override;
};

class unifLDA : public model {
public:
    int sampling(unsigned int d) override;
};

class sparseLDA : public model {
public:
    // Builds nz_wk from n_wk and the bucket masses; prints
    // "Converting to sparseLDA data structure ...".
    void specific_init() override;
    int sampling(unsigned int d) override;

    // Per word, its (count, topic) pairs with a non-zero count, by
    // non-increasing count.
    std::vector<std::vector<std::pair<int, int> > > nz_wk;
    double s_mass = 0.0;         // alpha_k beta sum 1 / (n_k + vbeta)
    double r_mass = 0.0;         // document bucket of the current document
    double q_mass = 0.0;         // topic-word bucket of the current token
    std::vector<double> q_coef;  // (alpha_k + nd[k]) / (n_k[k] + vbeta)

private:
    std::uint16_t draw_topic(unsigned int d, unsigned int w, std::uint16_t t);
    void move_word_topic(unsigned int w, std::uint16_t from, std::uint16_t to);
};

}  // namespace lda
}  // namespace kvr
