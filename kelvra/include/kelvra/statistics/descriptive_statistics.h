#pragma once
// Summaries of number sequences. CRunningStatistics accumulates values one
// at a time (and merges with another accumulator), so a stream of edge or
// distance values can be summarised without being kept.

// Count, non-zero count, extremes, sum and sum of squares of the values
// added. A fresh accumulator has both counts and sums 0, `min` at the
// largest finite double and `max` at the lowest finite double, so the first
// value added sets both extremes.
class CRunningStatistics {
public:
    CRunningStatistics();

    // Adds one value; a NaN counts as non-zero.
    CRunningStatistics& operator+=(double value);
    // Adds the other's counts and sums and keeps the wider extremes.
    CRunningStatistics& operator+=(const CRunningStatistics& other);

    // sum / count, or 0 when nothing was added.
    double mean() const;
    // Population variance sumOfSquares / n - mean^2; 0 when nothing was added
    // or when cancellation makes the difference not positive.
    double variance() const;
    double stdDev() const;

    double count;
    double nonZeroCount;
    double min;
    double max;
    double sum;
    double sumOfSquares;
};
