#pragma once
// Statistics of plain value sequences: Gini coefficient and mean
// difference, Shannon entropy, the normalised Herfindahl-Hirschman index, a
// normalised Brillouin index, Goodman-Kruskal gamma and the dot product.
// The range forms take any forward iterators over numbers; sums are formed
// in double. Degenerate inputs give 0; only the checks named below throw
// kvr_exception.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "kelvra/containers.h"
#include "kelvra/kvr_exception.h"

namespace kvr {
namespace measures {

namespace utils {

// |x| < 1e-14.
bool isEpsilonZero(double x);
// |x| < 1e-10.
bool isEpsilonZero(float x);

// ln(k!) = ln 1 + ... + ln k, summed in double; 0 for k = 0.
double sumOfNaturalLogs(unsigned int k);

// No value negative and the sum within 1e-6 of 1 (a NaN fails).
template <class It>
bool isProbabilityDistribution(It first, It last)
{
    double sum = 0;
    for (; first != last; ++first) {
        if (*first < 0) return false;
        sum += static_cast<double>(*first);
    }
    return std::fabs(sum - 1.0) <= 1e-6;
}

// Leaves an empty vector and a probability distribution alone; otherwise
// every entry becomes |entry| / (sum of magnitudes). A vector of zeros
// cannot be normalised: it becomes one-hot (1 on the first entry), a
// distribution whose entropy is 0.
void createProbabilityDistribution(std::vector<float>& values);
void createProbabilityDistribution(std::vector<double>& values);

}  // namespace utils

namespace detail {
// Gini coefficient of magnitudes; sorts `magnitudes`.
double giniOfMagnitudes(std::vector<double>& magnitudes);
// Mean absolute difference over all ordered pairs of an n-long sequence whose
// nonzero entries are `values` (the others are 0); reorders `values`.
double meanDifference(std::vector<double>& values, int n);
// Normalised Brillouin index from the occurrence counts of N values.
double brillouinFromCounts(const std::vector<std::uint32_t>& counts, std::uint64_t n);
}  // namespace detail

// Gini coefficient of the values' magnitudes: 0 for equal values,
// (n - 1) / n when one value holds everything, 0 for an empty range or a
// zero sum.
template <class It>
double giniCoefficient(It first, It last)
{
    std::vector<double> magnitudes;
    for (; first != last; ++first) magnitudes.push_back(std::fabs(static_cast<double>(*first)));
    return detail::giniOfMagnitudes(magnitudes);
}

// Gini's mean difference of an n-long sequence given by its nonzero values
// [first, last) and an accessor giving each element's value: the sum of
// |a - b| over all ordered pairs of the n entries, divided by n^2. 0 for
// n <= 0.
template <class It, class Accessor>
double giniMeansDifference(It first, It last, Accessor valueOf, int n)
{
    std::vector<double> values;
    for (; first != last; ++first) values.push_back(static_cast<double>(valueOf(*first)));
    return detail::meanDifference(values, n);
}

// The same over a whole range of values (zeros included in n).
template <class It>
double giniMeansDifference(It first, It last)
{
    std::vector<double> values;
    int n = 0;
    for (; first != last; ++first, ++n)
        if (*first != 0) values.push_back(static_cast<double>(*first));  // a NaN is kept
    return detail::meanDifference(values, n);
}

// The same over one row of a graph, n = the column count: the stored
// entries of a sparse row, the nonzero cells of a dense row. Instantiated
// for the sparse and dense float graphs.
template <class G>
double giniMeansDifference(const G& graph, int row);

// Entropy in bits of a probability distribution (zeros skipped). Throws
// "Input is not a valid probability distribution" for a negative value or
// a sum farther than 1e-6 from 1; an empty range gives 0.
template <class It>
double shannonEntropy(It first, It last)
{
    using V = typename std::iterator_traits<It>::value_type;
    if (first == last) return 0.0;
    if (!utils::isProbabilityDistribution(first, last))
        throw kvr_exception("Input is not a valid probability distribution");
    double sum = 0;
    for (; first != last; ++first) {
        const V p = *first;
        if (p > 0) sum += static_cast<double>(p * std::log(p));  // the product in the values' own precision
    }
    return -sum / std::log(2.0);
}

// (H - 1/n) / (1 - 1/n) with H the sum of squared shares of the magnitudes:
// 0 for equal shares, 1 when one value holds everything; 0 for fewer than
// two values or a sum not above 0.
template <class It>
double herfindahlHirshmanIndex(It first, It last)
{
    double total = 0;
    std::size_t n = 0;
    for (It it = first; it != last; ++it, ++n) total += std::fabs(static_cast<double>(*it));
    if (n <= 1 || !(total > 0)) return 0.0;
    double h = 0;
    for (; first != last; ++first) {
        const double share = static_cast<double>(*first) / total;
        h += share * share;
    }
    const double inv = 1.0 / static_cast<double>(n);
    return (h - inv) / (1.0 - inv);
}

// (ln N! - sum of ln(count!)) / ln N! over the counts of the distinct
// values: 1 when all values differ, 0 when all are equal or N < 2.
template <class It>
double brillouinIndex(It first, It last)
{
    const kvr::CountMap<float> counts(first, last);
    std::uint64_t n = 0;
    for (const auto& entry : counts) n += entry.second;
    return detail::brillouinFromCounts(counts.getValues(), n);
}

// Goodman-Kruskal gamma (C - D) / (C + D) over all pairs; 0 without
// concordant or discordant pairs. Throws "The two input containers X and Y
// must be the same size." for different lengths.
double gammaStatistic(const std::vector<float>& x, const std::vector<float>& y);

// Sum of products in double. Throws "dotProduct: containers have different
// sizes" for different lengths.
double dotProduct(const std::vector<float>& a, const std::vector<float>& b);
double dotProduct(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace measures
}  // namespace kvr
