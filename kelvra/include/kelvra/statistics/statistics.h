#pragma once
// Whole-sequence summary statistics: count, extremes with the positions
// where they occur, sum, mean, population variance and standard deviation.
// All arithmetic is in double precision whatever the element type.
//
// Report classes derive from CStatisticsT<float> and override the range
// form of compute; the vector form calls the range form virtually, so it
// reaches the override. The class is copied by value and kept in vectors, so
// it has no virtual destructor: never delete a derived object through a
// pointer to this base.
//
// Instances (defined in the library): float, double, int, unsigned int.
//
// Also here: the plain record CStatistics and the order statistics of
// kvr::statistics (median and quartiles).

#include <algorithm>
#include <cmath>
#include <vector>

#include "kelvra/kvr_exception.h"

template <class T>
class CStatisticsT {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    // Every number 0, both position lists empty.
    CStatisticsT() = default;
    // The zero object, then this class's own range computation over the
    // values (an empty input leaves the zero object).
    explicit CStatisticsT(const std::vector<T>& values);
    CStatisticsT(const_iterator first, const_iterator last);

    // The range form over the whole vector (a virtual call).
    virtual bool compute(const std::vector<T>& values);
    // False for an empty range, leaving the object exactly as it was;
    // otherwise replaces every field and returns true. Extremes use strict
    // comparisons, so the first of equal extremes defines them; a value that
    // does not compare (NaN) is passed over by the extremes and never listed
    // at one, but it does enter the sums.
    virtual bool compute(const_iterator first, const_iterator last);

    double count = 0;
    double min = 0;
    double max = 0;
    double mean = 0;
    double variance = 0;  // population variance: divided by count
    double stdDev = 0;
    double sum = 0;
    std::vector<int> minIndices;  // ascending positions of the values equal to min
    std::vector<int> maxIndices;  // ascending positions of the values equal to max

private:
    bool computeRange(const_iterator first, const_iterator last);
};

extern template class CStatisticsT<float>;
extern template class CStatisticsT<double>;
extern template class CStatisticsT<int>;
extern template class CStatisticsT<unsigned int>;

// A plain summary record: count, extremes, sum, mean and population variance
// of a range of values. It keeps no positions and no standard deviation.
class CStatistics {
public:
    // Zeroes every field first; false for an empty range (the record stays
    // zero), otherwise fills the record and returns true. Like CStatisticsT,
    // a NaN is passed over by the extremes and kept in the sums.
    // Instantiated for the iterators of std::vector<float>.
    template <class Iterator>
    bool compute(Iterator first, Iterator last);

    double count = 0;
    double min = 0;
    double max = 0;
    double sum = 0;
    double mean = 0;
    double variance = 0;  // population variance: divided by count
};

extern template bool CStatistics::compute(std::vector<float>::const_iterator, std::vector<float>::const_iterator);
extern template bool CStatistics::compute(std::vector<float>::iterator, std::vector<float>::iterator);

namespace kvr {
namespace statistics {

// The three quartiles of a sequence; all zero and `valid` false for an empty one.
struct Quartiles {
    bool valid = false;
    double firstQuartile = 0;
    double median = 0;
    double thirdQuartile = 0;
};

namespace detail {
// Moves the values that do not compare (NaN) behind the others and answers
// the end of the comparable part: sorting with NaN has no defined order.
template <class Iterator>
Iterator comparablePart(Iterator first, Iterator last)
{
    return std::partition(first, last, [](const auto& v) { return !std::isnan(static_cast<double>(v)); });
}

// The median of a non-empty range without NaN; selects in place.
template <class Iterator>
double medianOfComparable(Iterator first, Iterator last)
{
    const auto n = last - first;
    const auto k = n / 2;
    std::nth_element(first, first + k, last);
    const double middle = static_cast<double>(first[k]);
    if (n % 2 == 1) return middle;
    // The lower middle is the largest of the values selected before k.
    const double lower = static_cast<double>(*std::max_element(first, first + k));
    return (middle + lower) * 0.5;
}
}  // namespace detail

// The median of the values; reorders the range (NaN values move to its end
// and take no part). Throws kvr_exception "Cannot compute median on empty
// sequence." when no comparable value is left.
// Iterators: random access over float or double.
template <class Iterator>
double compute_median(Iterator first, Iterator last)
{
    Iterator end = detail::comparablePart(first, last);
    if (first == end) throw kvr_exception("Cannot compute median on empty sequence.");
    return detail::medianOfComparable(first, end);
}

// Lower quartile, median and upper quartile (medians of the lower and upper
// halves; the middle value of an odd count belongs to neither half).
// Reorders the range; NaN values take no part. False for a range without
// comparable values, leaving the outputs untouched.
template <class Iterator>
bool compute_quartiles(Iterator first, Iterator last, double& lower, double& median, double& upper)
{
    Iterator end = detail::comparablePart(first, last);
    const auto n = end - first;
    if (n == 0) return false;
    if (n == 1) {
        lower = median = upper = static_cast<double>(*first);
        return true;
    }
    const auto h = n / 2;
    // The selection leaves the h smallest values in the first h positions.
    median = detail::medianOfComparable(first, end);
    lower = detail::medianOfComparable(first, first + h);
    upper = detail::medianOfComparable(first + (n % 2 == 1 ? h + 1 : h), end);
    return true;
}

// The quartiles of a copy of the values; the caller's vector is untouched.
Quartiles compute_quartiles(const std::vector<float>& values);

}  // namespace statistics
}  // namespace kvr
