#pragma once
// Piecewise-linear interpolation over tables, in one dimension (a list of
// ascending arguments and their values) and in two (a grid given by two
// ascending argument lists and a table with one row per element of the
// first and one column per element of the second).
//
// Outside a table the end segments are extended: values are extrapolated,
// never clamped. The tables need at least two points with strictly
// ascending arguments, and a two-dimensional table exactly |xs| rows and
// |ys| columns.
//
// Instance (defined in the library): float.

#include <vector>

template <class E, class R>
class CDenseGraphT;

template <class T>
class CInterpolationT {
public:
    struct Point {
        T x;
        T y;
    };

    // Where an argument lies in a table and the segment used for it.
    struct Output {
        int location = 0;  // 0 at or below the first point, 1 inside, 2 at or above the last
        int index = 0;     // the table point the result is anchored at
        T offset = 0;      // the argument minus the table value at index
        T slope = 0;       // the slope of the segment used
    };

    // Fills location, index and offset for x in xs.
    void index(T x, const std::vector<T>& xs, Output& out) const;
    // The slope of the segment chosen by out's location and index (the first
    // segment below the table, the last one above it); stored in out and
    // returned.
    T slope(const std::vector<T>& xs, const std::vector<T>& ys, Output& out) const;
    // ys[index] + offset x slope.
    T linear(T x, const std::vector<T>& xs, const std::vector<T>& ys) const;
    // A first-order correction from the grid point at or below the point:
    // table(ix, iy) + offset x times the slope along xs in column iy + offset
    // y times the slope along ys in row ix (not a bilinear blend).
    T linear(const Point& p, const std::vector<T>& xs, const std::vector<T>& ys,
             const CDenseGraphT<float, float>& table) const;
};

extern template class CInterpolationT<float>;
