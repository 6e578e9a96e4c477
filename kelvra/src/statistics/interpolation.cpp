/*
 * Interpolates linearly in one or two dimensions: index() finds the interval and offset, slope()
 * its gradient, and linear() combines them. Points outside the table are extrapolated from the end
 * interval. Grids need at least two values in strictly ascending order.
 */
#include "kelvra/statistics/interpolation.h"

#include "kelvra/model/dense_graph.h"

template <class T>
void CInterpolationT<T>::index(T x, const std::vector<T>& xs, Output& out) const
{
    const int last = static_cast<int>(xs.size()) - 1;
    if (x <= xs[0]) {
        out.location = 0;
        out.index = 0;
    } else if (x >= xs[last]) {
        out.location = 2;
        out.index = last;
    } else {
        out.location = 1;
        int k = 0;
        while (k + 1 <= last && !(xs[k + 1] > x)) ++k;
        out.index = k;
    }
    // Negative below the grid. For the grid {0, 10} and x = 12 the index is 1 and the offset 2.
    out.offset = x - xs[out.index];
}

template <class T>
T CInterpolationT<T>::slope(const std::vector<T>& xs, const std::vector<T>& ys, Output& out) const
{
    int from = out.index;
    if (out.location == 0) from = 0;
    // The last point has no right neighbour, so its slope comes from the interval before it.
    if (out.location == 2) from = static_cast<int>(xs.size()) - 2;
    out.slope = (ys[from + 1] - ys[from]) / (xs[from + 1] - xs[from]);
    return out.slope;
}

template <class T>
T CInterpolationT<T>::linear(T x, const std::vector<T>& xs, const std::vector<T>& ys) const
{
    Output out;
    index(x, xs, out);
    slope(xs, ys, out);
    return ys[out.index] + out.offset * out.slope;
}

// Adds one correction per axis to the table value at the lower grid point. There is no cross term,
// so this is a plane through three points, not bilinear interpolation.
template <class T>
T CInterpolationT<T>::linear(const Point& p, const std::vector<T>& xs, const std::vector<T>& ys,
                             const CDenseGraphT<float, float>& table) const
{
    Output ox, oy;
    index(p.x, xs, ox);
    index(p.y, ys, oy);

    std::vector<T> column(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) column[i] = static_cast<T>(table(static_cast<int>(i), oy.index));
    std::vector<T> row(ys.size());
    for (std::size_t j = 0; j < ys.size(); ++j) row[j] = static_cast<T>(table(ox.index, static_cast<int>(j)));
    slope(xs, column, ox);
    slope(ys, row, oy);
    return static_cast<T>(table(ox.index, oy.index)) + ox.offset * ox.slope + oy.offset * oy.slope;
}

template class CInterpolationT<float>;
