#pragma once
// Adding and rescaling per-node vectors and matrix rows in place. A zero
// factor never divides: it leaves the values alone. Only the size checks
// throw (kvr_exception).

#include <vector>

template <class E>
class SparseMatrixT;
template <class E>
class DenseMatrixT;

namespace kvr {
namespace graphmeasures {
namespace utils {

namespace detail {
// Keeps a factor argument from taking part in template deduction, so that
// normalize(floats, 2) means a float factor.
template <class T>
struct Same {
    using type = T;
};
}  // namespace detail

// An empty target becomes a copy of other; otherwise target[i] += other[i].
// Throws "Vectors have different sizes." when the sizes differ.
// Instantiated for float, double, int and unsigned int.
template <class T>
void add(std::vector<T>& target, const std::vector<T>& other);

// An empty target becomes zeros of other's size; the sizes must agree (same
// exception); then, unless factor is 0, target[i] += other[i] / factor.
// Instantiated for float and double.
template <class T>
void addNormalized(std::vector<T>& target, const std::vector<T>& other, typename detail::Same<T>::type factor);

// A copy divided by factor (unchanged when factor is 0). Float and double.
template <class T>
std::vector<T> normalize(const std::vector<T>& values, typename detail::Same<T>::type factor);

// Divides every entry by the sum of the magnitudes, unless that is 0.
// Float and double.
template <class T>
void oneNormalize(std::vector<T>& values);

// Divides every entry by the largest magnitude, unless that is 0; returns
// the largest magnitude (0 for an empty vector). Float and double.
template <class T>
T supNormalize(std::vector<T>& values);

// Divides every stored value of a sparse graph by the graph's largest edge
// value (edgeMinMax). Entries whose magnitude falls below the value type's
// epsilon are removed, as in every rewriting walk. Instantiated for the
// sparse float and double graphs.
template <class G>
void oneNormalize(G& graph);

// One value per row: the largest magnitude in the row (0 for an empty row).
void oneNormByRow(const SparseMatrixT<float>& matrix, std::vector<float>& out);
void oneNormByRow(const DenseMatrixT<float>& matrix, std::vector<float>& out);
void oneNormByRow(const DenseMatrixT<double>& matrix, std::vector<double>& out);

// Divides every row whose entry in `factors` is not 0 by that entry (stored
// values of a sparse matrix, every cell of a dense one). Throws "Vector size
// and number of graph rows are different." unless there is one factor per
// row.
void normalize(const std::vector<float>& factors, SparseMatrixT<float>& matrix);
void normalize(const std::vector<float>& factors, DenseMatrixT<float>& matrix);
void normalize(const std::vector<double>& factors, DenseMatrixT<double>& matrix);

// Divides every cell of one row by factor, unless factor is 0.
void normalize(float factor, int row, DenseMatrixT<float>& matrix);
void normalize(double factor, int row, DenseMatrixT<double>& matrix);

// Scales every row so that its largest magnitude becomes 1 (rows of zeros
// stay).
void oneNormalizeByRow(SparseMatrixT<float>& matrix);
void oneNormalizeByRow(DenseMatrixT<float>& matrix);
void oneNormalizeByRow(DenseMatrixT<double>& matrix);

}  // namespace utils
}  // namespace graphmeasures
}  // namespace kvr
