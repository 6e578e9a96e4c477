#include "kelvra/lda/samplers.h"

#include <algorithm>
#include <iostream>

namespace kvr {
namespace lda {

int simpleLDA::sampling(unsigned int d)
{
    resample_document(d,
                      [this](unsigned int w, std::uint16_t) { return draw_full_conditional(w, nd.data()); });
    return 0;
}

int unifLDA::sampling(unsigned int d)
{
    resample_document(d, [this](unsigned int w, std::uint16_t t) {
        const std::vector<unsigned int>& word = n_wk[w];
        auto weight = [&](unsigned int k) { return (word[k] + beta) * (nd[k] + alpha_k) / (n_k[k] + vbeta); };
        std::uint16_t current = t;
        for (int step = 0; step < 2; ++step) {
            const std::uint16_t proposal = rand_topic();
            const double u = rand_real();
            if (weight(proposal) / weight(current) > u) current = proposal;
        }
        return current;
    });
    return 0;
}

void sparseLDA::specific_init()
{
    std::cout << "Converting to sparseLDA data structure ..." << std::endl;
    const unsigned int K = num_topics;
    nz_wk.assign(num_words, std::vector<std::pair<int, int> >());
    for (unsigned int w = 0; w < num_words; ++w) {
        std::vector<std::pair<int, int> >& list = nz_wk[w];
        for (unsigned int k = 0; k < K; ++k)
            if (n_wk[w][k] > 0) list.emplace_back(static_cast<int>(n_wk[w][k]), static_cast<int>(k));
        std::sort(list.begin(), list.end(), std::greater<std::pair<int, int> >());
    }
    q_coef.assign(K, 0.0);
    double sum = 0.0;
    for (unsigned int k = 0; k < K; ++k) {
        q_coef[k] = alpha_k / (n_k[k] + vbeta);
        sum += 1.0 / (n_k[k] + vbeta);
    }
    s_mass = alpha_k * beta * sum;
}

int sparseLDA::sampling(unsigned int d)
{
    const spvector& counts = n_dk[d];
    const double ab = alpha_k * beta;

    // The document's share of the buckets (nd is not needed for that).
    r_mass = 0.0;
    for (std::uint16_t j = 0; j < counts.size; ++j) {
        const unsigned int k = counts[j].first;
        const double share = counts[j].second / (n_k[k] + vbeta);
        r_mass += share;
        q_coef[k] += share;
    }
    r_mass *= beta;

    resample_document(d, [&](unsigned int w, std::uint16_t t) {
        {
            // The token has left topic t.
            const double m = n_k[t] + vbeta;
            const double n = nd[t];
            s_mass += ab / m - ab / (m + 1);
            r_mass += beta * n / m - beta * (n + 1) / (m + 1);
            q_coef[t] = (alpha_k + n) / m;
        }
        const std::uint16_t chosen = draw_topic(d, w, t);
        if (chosen != t) move_word_topic(w, t, chosen);
        {
            // The token is about to join the chosen topic.
            const double m = n_k[chosen] + vbeta;
            const double n = nd[chosen];
            s_mass += ab / (m + 1) - ab / m;
            r_mass += beta * (n + 1) / (m + 1) - beta * n / m;
            q_coef[chosen] = (alpha_k + n + 1) / (m + 1);
        }
        return chosen;
    });

    for (std::uint16_t j = 0; j < counts.size; ++j) {
        const unsigned int k = counts[j].first;
        q_coef[k] -= counts[j].second / (n_k[k] + vbeta);
    }
    return 0;
}

std::uint16_t sparseLDA::draw_topic(unsigned int d, unsigned int w, std::uint16_t t)
{
    const unsigned int K = num_topics;
    const std::vector<std::pair<int, int> >& list = nz_wk[w];
    // The list still holds the count from before the token was removed.
    q_mass = 0.0;
    for (std::size_t j = 0; j < list.size(); ++j) {
        const int k = list[j].second;
        const int c = k == t ? list[j].first - 1 : list[j].first;
        p[j] = c * q_coef[static_cast<std::size_t>(k)];
        q_mass += p[j];
    }

    const double u = rand_real() * (q_mass + r_mass + s_mass);
    if (u < s_mass) {
        // Smoothing bucket; rounding may leave v positive after the last topic.
        double v = u / (alpha_k * beta);
        for (unsigned int k = 0; k < K; ++k) {
            v -= 1.0 / (n_k[k] + vbeta);
            if (v <= 0) return static_cast<std::uint16_t>(k);
        }
        return static_cast<std::uint16_t>(K - 1);
    }
    if (u < s_mass + r_mass) {
        double v = (u - s_mass) / beta;
        const spvector& counts = n_dk[d];
        for (std::uint16_t j = 0; j < counts.size; ++j) {
            const unsigned int k = counts[j].first;
            v -= counts[j].second / (n_k[k] + vbeta);
            if (v <= 0) return static_cast<std::uint16_t>(k);
        }
        return t;
    }
    // Topic-word bucket. The list holds at least the token's old topic.
    double v = u - s_mass - r_mass;
    for (std::size_t j = 0; j < list.size(); ++j) {
        v -= p[j];
        if (v <= 0) return static_cast<std::uint16_t>(list[j].second);
    }
    return list.empty() ? t : static_cast<std::uint16_t>(list.back().second);
}

void sparseLDA::move_word_topic(unsigned int w, std::uint16_t from, std::uint16_t to)
{
    std::vector<std::pair<int, int> >& list = nz_wk[w];
    std::size_t j = 0;
    while (j < list.size() && list[j].second != from) ++j;
    if (j < list.size()) {
        --list[j].first;
        for (; j + 1 < list.size() && list[j + 1].first > list[j].first; ++j) std::swap(list[j], list[j + 1]);
        while (!list.empty() && list.back().first == 0) list.pop_back();
    }
    j = 0;
    while (j < list.size() && list[j].second != to) ++j;
    if (j == list.size()) {
        list.emplace_back(1, static_cast<int>(to));
        return;
    }
    ++list[j].first;
    for (; j > 0 && list[j - 1].first < list[j].first; --j) std::swap(list[j], list[j - 1]);
}

}  // namespace lda
}  // namespace kvr
