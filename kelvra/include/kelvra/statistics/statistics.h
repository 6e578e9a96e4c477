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

#include <vector>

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
