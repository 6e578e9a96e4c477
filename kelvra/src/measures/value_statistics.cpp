#include "kelvra/measures/value_statistics.h"

#include <algorithm>
#include <functional>

#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace measures {

namespace utils {

bool isEpsilonZero(double x)
{
    return std::fabs(x) < 1e-14;
}

bool isEpsilonZero(float x)
{
    return std::fabs(static_cast<double>(x)) < 1e-10;
}

double sumOfNaturalLogs(unsigned int k)
{
    double sum = 0;
    for (unsigned int i = 2; i <= k; ++i) sum += std::log(static_cast<double>(i));
    return sum;
}

namespace {

template <class T>
void toProbabilityDistribution(std::vector<T>& values)
{
    if (values.empty() || isProbabilityDistribution(values.begin(), values.end())) return;
    double total = 0;
    for (const T v : values) total += std::fabs(static_cast<double>(v));
    if (total == 0) {
        // All zeros: make it the distribution with everything on the first
        // entry, so that its entropy is 0 rather than a refusal.
        values.front() = T(1);
        return;
    }
    for (T& v : values) v = static_cast<T>(std::fabs(static_cast<double>(v)) / total);
}

}  // namespace

void createProbabilityDistribution(std::vector<float>& values)
{
    toProbabilityDistribution(values);
}

void createProbabilityDistribution(std::vector<double>& values)
{
    toProbabilityDistribution(values);
}

}  // namespace utils

namespace detail {

double giniOfMagnitudes(std::vector<double>& magnitudes)
{
    if (magnitudes.empty()) return 0.0;
    double total = 0;
    for (const double x : magnitudes) total += x;
    if (total == 0) return 0.0;
    std::sort(magnitudes.begin(), magnitudes.end(), std::greater<double>());
    // Trapezoids of the cumulative shares, accumulated from the largest
    // value; the absolute value turns the result into the usual coefficient.
    double cumulative = 0;
    double previousShare = 0;
    double b = 0;
    for (const double x : magnitudes) {
        cumulative += x;
        const double share = cumulative / total;
        b += previousShare + share;
        previousShare = share;
    }
    return std::fabs(1.0 - b / static_cast<double>(magnitudes.size()));
}

double meanDifference(std::vector<double>& values, int n)
{
    if (n <= 0) return 0.0;
    const auto m = static_cast<std::int64_t>(values.size());
    double total = 0;
    bool finite = true;
    for (const double v : values) {
        // Each missing zero differs from a value by its magnitude.
        total += std::fabs(v);
        finite = finite && std::isfinite(v);
    }
    // Sum of |a - b| over all ordered pairs: with the values ascending, value
    // i is the larger of i pairs and the smaller of m - 1 - i, each counted
    // in both orders. A value that is not finite makes every pair sum NaN,
    // as its difference from itself is.
    double differences = 0;
    if (finite) {
        std::sort(values.begin(), values.end());
        for (std::int64_t i = 0; i < m; ++i)
            differences += values[static_cast<std::size_t>(i)] * static_cast<double>(2 * i - (m - 1));
        differences *= 2.0;
    } else {
        differences = std::nan("");
    }
    const double dn = static_cast<double>(n);
    return (differences + total * 2.0 * (dn - static_cast<double>(m))) / (dn * dn);
}

double brillouinFromCounts(const std::vector<std::uint32_t>& counts, std::uint64_t n)
{
    const double f = utils::sumOfNaturalLogs(static_cast<unsigned int>(n));
    if (f == 0) return 0.0;
    double sum = 0;
    for (const std::uint32_t c : counts) sum += utils::sumOfNaturalLogs(c);
    return (f - sum) / f;
}

}  // namespace detail

template <class G>
double giniMeansDifference(const G& graph, int row)
{
    std::vector<double> values;
    for (auto it = graph.edgesBegin(row), end = graph.edgesEnd(row); it != end; ++it)
        values.push_back(static_cast<double>(it.value()));
    return detail::meanDifference(values, graph.cols());
}

double gammaStatistic(const std::vector<float>& x, const std::vector<float>& y)
{
    if (x.size() != y.size()) throw kvr_exception("The two input containers X and Y must be the same size.");
    double concordant = 0;
    double discordant = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            const float d = (y[i] - y[j]) * (x[i] - x[j]);
            if (d > 0)
                concordant += 1;
            else if (d < 0)
                discordant += 1;
        }
    }
    const float s = static_cast<float>(concordant + discordant);
    if (s > 0) return static_cast<float>((concordant - discordant) / s);
    return 0.0;
}

namespace {

template <class T>
double dot(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size()) throw kvr_exception("dotProduct: containers have different sizes");
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += static_cast<double>(a[i]) * static_cast<double>(b[i]);
    return sum;
}

}  // namespace

double dotProduct(const std::vector<float>& a, const std::vector<float>& b)
{
    return dot(a, b);
}

double dotProduct(const std::vector<double>& a, const std::vector<double>& b)
{
    return dot(a, b);
}

template double giniMeansDifference(const CSparseGraphT<float, float, SparseMatrixT<float> >& graph, int row);
template double giniMeansDifference(const CDenseGraphT<float, float>& graph, int row);

}  // namespace measures
}  // namespace kvr
