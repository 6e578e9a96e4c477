#include "kelvra/statistics/statistics.h"

#include <cmath>

namespace {

// The population variance of the values about their mean: the second pass
// of both statistics classes.
template <class Iterator>
double populationVariance(Iterator first, Iterator last, double mean, double count)
{
    double squares = 0;
    for (Iterator it = first; it != last; ++it) {
        const double d = static_cast<double>(*it) - mean;
        squares += d * d;
    }
    return squares / count;
}

}  // namespace

template <class T>
CStatisticsT<T>::CStatisticsT(const std::vector<T>& values)
{
    // A constructor cannot reach an override; the base computation is meant.
    computeRange(values.begin(), values.end());
}

template <class T>
CStatisticsT<T>::CStatisticsT(const_iterator first, const_iterator last)
{
    computeRange(first, last);
}

template <class T>
bool CStatisticsT<T>::compute(const std::vector<T>& values)
{
    return compute(values.begin(), values.end());
}

template <class T>
bool CStatisticsT<T>::compute(const_iterator first, const_iterator last)
{
    return computeRange(first, last);
}

template <class T>
bool CStatisticsT<T>::computeRange(const_iterator first, const_iterator last)
{
    if (first == last) return false;

    // Values that do not compare (NaN) are passed over, so they cannot hide
    // the extremes of the others; only an all-NaN range has NaN extremes.
    double lo = static_cast<double>(*first);
    double hi = lo;
    bool seen = false;
    for (const_iterator it = first; it != last; ++it) {
        const double v = static_cast<double>(*it);
        if (std::isnan(v)) continue;
        if (!seen) {
            lo = hi = v;
            seen = true;
        }
        if (v < lo) lo = v;
        if (v > hi) hi = v;
    }
    min = lo;
    max = hi;

    minIndices.clear();
    maxIndices.clear();
    sum = 0;
    count = 0;
    int k = 0;
    for (const_iterator it = first; it != last; ++it, ++k) {
        const double v = static_cast<double>(*it);
        sum += v;
        if (v == min) minIndices.push_back(k);
        if (v == max) maxIndices.push_back(k);
        count += 1;
    }
    mean = sum / count;
    variance = populationVariance(first, last, mean, count);
    stdDev = std::sqrt(variance);
    return true;
}

template class CStatisticsT<float>;
template class CStatisticsT<double>;
template class CStatisticsT<int>;
template class CStatisticsT<unsigned int>;

template <class Iterator>
bool CStatistics::compute(Iterator first, Iterator last)
{
    *this = CStatistics();
    if (first == last) return false;

    // Extremes pass over NaN (as in CStatisticsT); only an all-NaN range
    // keeps NaN extremes.
    min = max = static_cast<double>(*first);
    bool seen = false;
    for (Iterator it = first; it != last; ++it) {
        const double v = static_cast<double>(*it);
        if (!std::isnan(v)) {
            if (!seen) {
                min = max = v;
                seen = true;
            }
            if (v < min) min = v;
            if (v > max) max = v;
        }
        count += 1;
        sum += v;
    }
    mean = sum / count;
    variance = populationVariance(first, last, mean, count);
    return true;
}

template bool CStatistics::compute(std::vector<float>::const_iterator, std::vector<float>::const_iterator);
template bool CStatistics::compute(std::vector<float>::iterator, std::vector<float>::iterator);

namespace kvr {
namespace statistics {

Quartiles compute_quartiles(const std::vector<float>& values)
{
    std::vector<float> copy(values);
    Quartiles out;
    out.valid = compute_quartiles(copy.begin(), copy.end(), out.firstQuartile, out.median, out.thirdQuartile);
    if (!out.valid) out = Quartiles();
    return out;
}

}  // namespace statistics
}  // namespace kvr
