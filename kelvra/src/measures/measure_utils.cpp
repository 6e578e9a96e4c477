/*
 * Scales vectors, matrix rows and graph edges, either by a factor the caller gives or by one
 * measured here first. The row functions work in two steps that can also be called apart: one pass
 * writes a factor per row into a vector, a second divides each row by its factor. Thin public
 * overloads forward to templates in the unnamed namespace, where overload resolution picks a
 * column-order walk for dense matrices and a row-by-row walk otherwise. In the vector and row
 * functions a zero factor means the values stay as they are, and a size mismatch throws
 * kvr_exception.
 */
#include "kelvra/measures/measure_utils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "kelvra/algorithms/visitors.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/dense_matrix.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/model/sparse_matrix.h"

namespace kvr {
namespace graphmeasures {
namespace utils {

namespace {

void checkSameSize(std::size_t a, std::size_t b)
{
    if (a != b) throw kvr_exception("Vectors have different sizes.");
}

void checkFactorCount(std::size_t factors, int rows)
{
    if (factors != static_cast<std::size_t>(rows))
        throw kvr_exception("Vector size and number of graph rows are different.");
}

// Starts from 0, so a row without stored entries yields 0, which divideRows later takes as "leave
// this row alone".
template <class T>
T largestMagnitudeInRow(const SparseMatrixT<T>& matrix, int r)
{
    const auto& row = matrix.edges.row(r);
    T largest = 0;
    for (std::size_t i = 0; i < row.size(); ++i) largest = std::max(largest, std::fabs(row.value(i)));
    return largest;
}

// Touches stored entries only, so the sparsity pattern stays the same. The factor must not be
// zero; the callers test that first.
template <class T>
void divideRow(SparseMatrixT<T>& matrix, int r, T factor)
{
    auto& row = matrix.edges.row(r);
    for (std::size_t i = 0; i < row.size(); ++i) row.value(i) /= factor;
}

template <class T>
void divideRow(DenseMatrixT<T>& matrix, int r, T factor)
{
    for (int c = 0; c < matrix.cols(); ++c) matrix(r, c) /= factor;
}

template <class M, class T>
void rowNorms(const M& matrix, std::vector<T>& out)
{
    // Old contents of out do not matter, since the loop overwrites every entry.
    out.resize(static_cast<std::size_t>(matrix.rows()));
    for (int r = 0; r < matrix.rows(); ++r) out[static_cast<std::size_t>(r)] = largestMagnitudeInRow(matrix, r);
}

// The dense cells lie column by column: walking them row by row reads one
// cell per column stretch, which on a network-sized matrix costs a cache
// miss per cell. Column order gives the same maxima (a NaN is skipped in
// either order) and the same quotients.
template <class T>
void rowNorms(const DenseMatrixT<T>& matrix, std::vector<T>& out)
{
    const std::size_t n = static_cast<std::size_t>(matrix.rows());
    // The zeros are needed as starting maxima, because each row's maximum is built up across all
    // columns.
    out.assign(n, T(0));
    // The pointer runs through the buffer once: cell (r, c) sits at c * n + r, so with 3 rows cell
    // (1, 2) is element 7.
    const T* cell = matrix.edges.data();
    for (int c = 0; c < matrix.cols(); ++c)
        for (std::size_t r = 0; r < n; ++r, ++cell) out[r] = std::max(out[r], static_cast<T>(std::fabs(*cell)));
}

template <class M, class T>
void divideRows(const std::vector<T>& factors, M& matrix)
{
    // Checked before any division, so a mismatch throws with the matrix still unchanged.
    checkFactorCount(factors.size(), matrix.rows());
    for (int r = 0; r < matrix.rows(); ++r) {
        const T factor = factors[static_cast<std::size_t>(r)];
        if (factor != 0) divideRow(matrix, r, factor);
    }
}

template <class T>
void divideRows(const std::vector<T>& factors, DenseMatrixT<T>& matrix)
{
    checkFactorCount(factors.size(), matrix.rows());
    const std::size_t n = static_cast<std::size_t>(matrix.rows());
    T* cell = matrix.edges.data();
    // A zero divided by a positive factor is the same zero, so it is not
    // written (most cells of a network-sized matrix are zero).
    for (int c = 0; c < matrix.cols(); ++c)
        for (std::size_t r = 0; r < n; ++r, ++cell) {
            const T factor = factors[r];
            // Zero cells are skipped for positive factors only. A negative factor turns 0 into -0
            // and a NaN factor turns it into NaN, so those cells must still be divided to match
            // the row-by-row result.
            if (factor == 0 || (*cell == 0 && factor > 0)) continue;
            *cell /= factor;
        }
}

// Leaves the largest magnitude in a row at 1 and keeps signs: 2, -4, 1 has norm 4 and becomes 0.5,
// -1, 0.25. Rows of zeros stay zero.
template <class M>
void unitRows(M& matrix)
{
    std::vector<typename M::value_type> norms;
    rowNorms(matrix, norms);
    divideRows(norms, matrix);
}

}  // namespace

template <class T>
void add(std::vector<T>& target, const std::vector<T>& other)
{
    // An empty target takes over the other vector whole, so a running sum can start from a
    // default-constructed vector.
    if (target.empty()) {
        target = other;
        return;
    }
    checkSameSize(target.size(), other.size());
    for (std::size_t i = 0; i < target.size(); ++i) target[i] += other[i];
}

// The factor's type is a non-deduced context, so T comes from the vectors alone and a double
// literal can be passed with float vectors.
template <class T>
void addNormalized(std::vector<T>& target, const std::vector<T>& other, typename detail::Same<T>::type factor)
{
    if (target.empty()) target.assign(other.size(), T(0));
    // Runs before the zero test, so differing sizes throw even when the factor is 0. With factor 0
    // an empty target still ends up zero-filled to the other's size.
    checkSameSize(target.size(), other.size());
    if (factor == 0) return;
    for (std::size_t i = 0; i < target.size(); ++i) target[i] += other[i] / factor;
}

template <class T>
std::vector<T> normalize(const std::vector<T>& values, typename detail::Same<T>::type factor)
{
    std::vector<T> result(values);
    if (factor != 0)
        for (T& v : result) v /= factor;
    return result;
}

template <class T>
void oneNormalize(std::vector<T>& values)
{
    // Summed in double even for float input, which limits rounding over long vectors. Magnitudes
    // are added but signs are kept: 1, -3 has total 4 and becomes 0.25, -0.75.
    double total = 0;
    for (const T v : values) total += std::fabs(static_cast<double>(v));
    if (total == 0) return;
    for (T& v : values) v = static_cast<T>(v / total);
}

// Returns the divisor, so a caller can scale back: 2, -4 becomes 0.5, -1 and returns 4. An empty
// or all-zero vector returns 0 and is not changed.
template <class T>
T supNormalize(std::vector<T>& values)
{
    T largest = 0;
    for (const T v : values) largest = std::max(largest, static_cast<T>(std::fabs(v)));
    if (largest != 0)
        for (T& v : values) v /= largest;
    return largest;
}

// A vector argument would match this signature too, but the vector overload is more specialized
// and wins.
template <class G>
void oneNormalize(G& graph)
{
    // Read before the edges are rewritten, so one fixed divisor applies throughout the pass.
    const double largest = edgeMinMax(static_cast<const G&>(graph), false).max;
    using Value = typename G::value_type;
    kvr::graphalgs::visitors::edges(graph, kvr::graphalgs::visitors::EmptyEdgeFilter(),
                                    [largest](int, auto& it) { it.value() = static_cast<Value>(it.value() / largest); });
}

// The value per row is the largest magnitude, not the sum: a row 2, -4, 1 gives 4.
void oneNormByRow(const SparseMatrixT<float>& matrix, std::vector<float>& out)
{
    rowNorms(matrix, out);
}
void oneNormByRow(const DenseMatrixT<float>& matrix, std::vector<float>& out)
{
    rowNorms(matrix, out);
}
void oneNormByRow(const DenseMatrixT<double>& matrix, std::vector<double>& out)
{
    rowNorms(matrix, out);
}

void normalize(const std::vector<float>& factors, SparseMatrixT<float>& matrix)
{
    divideRows(factors, matrix);
}
void normalize(const std::vector<float>& factors, DenseMatrixT<float>& matrix)
{
    divideRows(factors, matrix);
}
void normalize(const std::vector<double>& factors, DenseMatrixT<double>& matrix)
{
    divideRows(factors, matrix);
}

// Scales one row only. The row index is not checked here, so it must lie within the matrix.
void normalize(float factor, int row, DenseMatrixT<float>& matrix)
{
    if (factor != 0) divideRow(matrix, row, factor);
}
void normalize(double factor, int row, DenseMatrixT<double>& matrix)
{
    if (factor != 0) divideRow(matrix, row, factor);
}

void oneNormalizeByRow(SparseMatrixT<float>& matrix)
{
    unitRows(matrix);
}
void oneNormalizeByRow(DenseMatrixT<float>& matrix)
{
    unitRows(matrix);
}
void oneNormalizeByRow(DenseMatrixT<double>& matrix)
{
    unitRows(matrix);
}

// The templates are defined in this source file, so other source files can link only against the
// types instantiated here. A new element type needs its own line.
template void add(std::vector<float>&, const std::vector<float>&);
template void add(std::vector<double>&, const std::vector<double>&);
template void add(std::vector<int>&, const std::vector<int>&);
template void add(std::vector<unsigned int>&, const std::vector<unsigned int>&);
template void addNormalized<float>(std::vector<float>&, const std::vector<float>&, float);
template void addNormalized<double>(std::vector<double>&, const std::vector<double>&, double);
template std::vector<float> normalize<float>(const std::vector<float>&, float);
template std::vector<double> normalize<double>(const std::vector<double>&, double);
template void oneNormalize<float>(std::vector<float>&);
template void oneNormalize<double>(std::vector<double>&);
template float supNormalize(std::vector<float>&);
template double supNormalize(std::vector<double>&);
template void oneNormalize(CSparseGraphT<float, float, SparseMatrixT<float> >&);
template void oneNormalize(CSparseGraphT<double, double, SparseMatrixT<double> >&);

}  // namespace utils
}  // namespace graphmeasures
}  // namespace kvr
