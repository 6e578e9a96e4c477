/*
 * Gathers count, extremes, sum and sum of squares one value at a time, so that mean and variance
 * need no stored values and partial results can be merged.
 */
#include "kelvra/statistics/descriptive_statistics.h"

#include <cmath>
#include <cstdint>
#include <limits>

// The extremes start reversed, so the first value replaces both and merging an empty object
// changes nothing.
CRunningStatistics::CRunningStatistics()
    : count(0),
      nonZeroCount(0),
      min(std::numeric_limits<double>::max()),
      max(std::numeric_limits<double>::lowest()),
      sum(0),
      sumOfSquares(0)
{
}

CRunningStatistics& CRunningStatistics::operator+=(double value)
{
    count += 1;
    if (value != 0) nonZeroCount += 1;
    sum += value;
    sumOfSquares += value * value;
    if (value < min) min = value;
    if (value > max) max = value;
    return *this;
}

CRunningStatistics& CRunningStatistics::operator+=(const CRunningStatistics& other)
{
    count += other.count;
    nonZeroCount += other.nonZeroCount;
    sum += other.sum;
    sumOfSquares += other.sumOfSquares;
    if (other.min < min) min = other.min;
    if (other.max > max) max = other.max;
    return *this;
}

double CRunningStatistics::mean() const
{
    return count == 0 ? 0.0 : sum / count;
}

// Mean of squares minus square of the mean, over n: 2 and 4 give 20 / 2 - 9 = 1.
double CRunningStatistics::variance() const
{
    const auto n = static_cast<std::int64_t>(count);
    if (n == 0) return 0.0;
    const double dn = static_cast<double>(n);
    const double m = sum / dn;
    const double v = sumOfSquares / dn - m * m;
    // Rounding can push nearly equal values slightly below zero, which would make stdDev() NaN.
    return v > 0 ? v : 0.0;
}

double CRunningStatistics::stdDev() const
{
    return std::sqrt(variance());
}
