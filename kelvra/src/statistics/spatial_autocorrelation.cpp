/*
 * Measures how strongly the values of nodes resemble those of their neighbours. GearyMoran takes
 * its weights from the edges of a square network and its values from an attribute, from degrees or
 * from a file; each way fills a vector x and ends in computeStatistics. The free functions instead
 * weight pairs by inverse distance, or group them into distance bins. The global forms share
 * PairSums and finish(), so both kinds of weights go through the same formulas.
 */
#include "kelvra/statistics/spatial_autocorrelation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <map>

#include "kelvra/io/token_stream.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/network_utils.h"

namespace velk {
namespace utils {

namespace {

// Reads a number at the start of the text as the C library does (leading
// white space, an optional sign), but independently of the process locale.
// `rest` is the number of characters after the number (the whole text when
// there is no number).
double readNumberPrefix(const std::string& text, std::size_t& rest)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
    bool negative = false;
    // from_chars does not accept a leading plus, so the sign is taken off here and applied to the
    // result at the end.
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    double value = 0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    // Reporting the whole text as left over makes computeAttributeX treat it as a category.
    if (result.ec == std::errc::invalid_argument) {
        rest = text.size();
        return 0.0;
    }
    // Out of range: from_chars leaves the value alone; the C library gives
    // the infinity of that sign (or 0 on underflow, which a tiny text is).
    if (result.ec == std::errc::result_out_of_range) {
        // Since the leading sign is already consumed, a minus beside an exponent mark means a
        // negative exponent: "1e-400" becomes 0 and "1e400" infinity.
        const bool tiny = std::any_of(p, result.ptr, [](char c) { return c == 'e' || c == 'E'; }) &&
                          std::find(p, result.ptr, '-') != result.ptr;
        value = tiny ? 0.0 : HUGE_VAL;
    }
    // "12abc" gives 12 with a rest of 3; a rest of 0 means that the number runs to the end of the
    // text.
    rest = static_cast<std::size_t>(end - result.ptr);
    return negative ? -value : value;
}

// Rows and columns of W both index the same value vector, so source and target must agree in id
// and in type.
void checkSquare(const kvr::GraphID& w)
{
    const kvr::NodeSetID& source = w.type.source;
    const kvr::NodeSetID& target = w.type.target;
    if (!(source.id == target.id) || !(source.type == target.type))
        throw kvr_exception("W must be a square network.");
}

// Sums over the ordered pairs i != j with inverse-distance weights.
struct PairSums {
    double s = 0;  // sum of weights
    double g = 0;  // sum of w (xi - xj)^2
    double m = 0;  // sum of w (xi - mean)(xj - mean)
};

// The comparison is false for NaN too, so a missing distance weighs 0, and nodes at distance 0
// weigh 0 instead of infinity.
inline double inverseOf(double d) { return d > 0 ? 1.0 / d : 0.0; }

// From the function's table row when it has one (NaN, no distance, weighs 0
// as a pair without a distance does).
inline double inverseDistance(const kvr::DyadFunction& distances, const double* row, int i, int j)
{
    if (row != nullptr) return inverseOf(row[j]);
    // Starting at 0 gives the pair no weight when get() stores no distance.
    double d = 0;
    distances.get(i, j, d);
    return inverseOf(d);
}

// The distance of (i, j) from the table row or the function; false without one.
inline bool distanceOf(const kvr::DyadFunction& distances, const double* row, int i, int j, double& d)
{
    if (row == nullptr) return distances.get(i, j, d);
    // NaN marks a pair without a distance in the table, and this turns it into the same false that
    // the function form returns.
    if (std::isnan(row[j])) return false;
    d = row[j];
    return true;
}

// Moran's I and Geary's C from the sums; a zero denominator leaves the
// numerator term.
void finish(const PairSums& sums, double n, double variance, float& moranI, float& gearyC)
{
    const double moranDenominator = sums.s * variance;
    moranI = static_cast<float>(moranDenominator != 0 ? sums.m / moranDenominator : sums.m);
    const double gearyDenominator = 2.0 * n * sums.s * variance;
    const double gearyNumerator = (n - 1.0) * sums.g;
    gearyC = static_cast<float>(gearyDenominator != 0 ? gearyNumerator / gearyDenominator : gearyNumerator);
}

}  // namespace

// ---- GearyMoran ---------------------------------------------------------------------------

template <class Net>
void GearyMoran<Net>::compute(const Net& network, const kvr::GraphID& w, const kvr::string_lowercase& attribute)
{
    // Checked before anything is fetched, so a W with differing sides throws without touching the
    // results.
    checkSquare(w);
    const auto graph = getGraph(network, w, true);
    const auto nodeset = getNodeset(network, w.type.source, true);
    std::vector<float> x;
    computeAttributeX(*nodeset, attribute, x);
    computeStatistics(*graph, x);
}

// Same path as the attribute form, except that x is built from the degrees of the nodes in the
// given graphs.
template <class Net>
void GearyMoran<Net>::compute(const Net& network, const kvr::GraphID& w, const std::vector<kvr::GraphID>& graphs)
{
    checkSquare(w);
    const auto graph = getGraph(network, w, true);
    const auto nodeset = getNodeset(network, w.type.source, true);
    std::vector<float> x;
    computeDegreeX(network, *nodeset, graphs, x);
    computeStatistics(*graph, x);
}

template <class Net>
void GearyMoran<Net>::computeFilename(const Net& network, const kvr::GraphID& w, const std::string& file)
{
    checkSquare(w);
    const auto graph = getGraph(network, w, true);
    // No node set is fetched here; the number of rows in W decides how many values are taken from
    // the file.
    std::vector<float> x;
    loadX(graph->rows(), file, x);
    computeStatistics(*graph, x);
}

// Turns an attribute into one number per node. x is sized and zeroed first, so an unknown
// attribute, an empty value or an unsupported type leaves 0 and the indices still line up with the
// nodes.
template <class Net>
void GearyMoran<Net>::computeAttributeX(const CNodeSet& nodeset, const kvr::string_lowercase& attribute,
                                        std::vector<float>& x) const
{
    const std::size_t n = nodeset.nodeIds.size();
    x.assign(n, 0.0f);
    CNodeAttributes::const_iterator column;
    if (!nodeset.nodeAttributes.get(attribute, column)) return;
    const AttributeType type = column->first.type;
    const CNodeAttributeValues& values = column->second;
    std::map<std::string, int> categories;
    for (std::size_t i = 0; i < n; ++i) {
        const int node = static_cast<int>(i);
        const std::string text = values.getValueAsString(node);
        if (text.empty()) continue;
        double value = 0;
        if (type == AttributeType::CATEGORY_TEXT || type == AttributeType::CATEGORY_NUMBER) {
            std::size_t rest = 0;
            value = readNumberPrefix(text, rest);
            // Leftover characters, even a trailing space, make the whole text a category. The
            // values "red", "7", "blue", "red" become 1, 7, 2, 1: plain numbers keep their value,
            // and a repeated text finds its earlier code because emplace does not replace it.
            if (rest != 0) {
                // Not a number: the text is a category, coded in order of appearance.
                const auto inserted = categories.emplace(text, static_cast<int>(categories.size()) + 1);
                value = inserted.first->second;
            }
        } else if (type == AttributeType::NUMBER) {
            CData data;
            if (!values.getValue(node, data)) continue;
            value = data.number;
        } else {
            continue;
        }
        x[i] += static_cast<float>(value);
    }
}

// Averages degree values over the graphs that touch the node set. A graph with the node set on
// both sides is added twice, once by row and once by column.
template <class Net>
void GearyMoran<Net>::computeDegreeX(const Net& network, const CNodeSet& nodeset,
                                     const std::vector<kvr::GraphID>& graphs, std::vector<float>& x) const
{
    x.assign(nodeset.nodeIds.size(), 0.0f);
    double total = 0;
    std::vector<float> degrees;
    auto add = [&](const std::vector<float>& values) {
        const std::size_t count = std::min(values.size(), x.size());
        for (std::size_t i = 0; i < count; ++i) x[i] += values[i];
        // Counts values, not their sum, so x is later divided by the number of values added. For
        // one square graph over 3 nodes the divisor is 6, and a node with a row value of 2 and a
        // column value of 1 ends at 3 / 6 = 0.5.
        total += static_cast<double>(values.size());
    };
    for (const kvr::GraphID& id : graphs) {
        const auto graph = getGraph(network, id, true);
        if (graph->id.type.source.id == nodeset.id.id) {
            kvr::graphmeasures::degree(*graph, true, kvr::graphmeasures::DEGREE_ROW, degrees);
            add(degrees);
        }
        if (graph->id.type.target.id == nodeset.id.id) {
            kvr::graphmeasures::degree(*graph, true, kvr::graphmeasures::DEGREE_COLUMN, degrees);
            add(degrees);
        }
    }
    // If no graph touches the node set, x stays at zero and the division by zero is avoided.
    if (total != 0)
        for (float& v : x) v = static_cast<float>(v / total);
}

// Puts the tokens into a temporary node set as category text, so that computeAttributeX applies
// the same number-or-category rule to file values as to network attributes.
template <class Net>
void GearyMoran<Net>::loadX(int count, const std::string& file, std::vector<float>& x) const
{
    const int n = std::max(count, 0);
    CNodeSet nodes(kvr::NodeSetID(kvr::Agent, "Agent"), n);
    const AttributeInfo info("X", AttributeType::CATEGORY_TEXT, true);
    CNodeAttributeValues& column = nodes.nodeAttributes.getOrCreate(info)->second;
    kvr::graphparse::TokenFileStream tokens(file);
    int j = 0;
    // Tokens beyond n are ignored; when the file is too short, the remaining nodes have no value
    // and stay at 0.
    for (const char* token = tokens.next(); token != nullptr && j < n; token = tokens.next(), ++j)
        column.addString(j, token);
    computeAttributeX(nodes, "X", x);
}

template <class Net>
template <class G>
void GearyMoran<Net>::computeStatistics(const G& w, const std::vector<float>& x)
{
    // The base class computes the statistics of x first, because the loop needs the mean and
    // finish() needs the variance.
    if (!CStatisticsT<float>::compute(x)) {
        // No values: the zero statistics and results.
        count = min = max = mean = variance = stdDev = sum = 0;
        minIndices.clear();
        maxIndices.clear();
    }
    const int n = static_cast<int>(x.size());
    PairSums sums;
    // W and x may differ in size; rows without a value are left out here, and columns without one
    // are skipped in the loop.
    const int rows = std::min(n, w.rows());
    for (int i = 0; i < rows; ++i) {
        const auto& row = w.edges.row(i);
        const double xi = x[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int j = row.index(k);
            if (j >= n) continue;
            // The stored edge value is itself the weight, with no inversion as in the distance
            // forms, so larger values tie nodes more closely.
            const double weight = row.value(k);
            const double xj = x[static_cast<std::size_t>(j)];
            sums.s += weight;
            sums.g += weight * (xi - xj) * (xi - xj);
            sums.m += weight * (xi - mean) * (xj - mean);
        }
    }
    finish(sums, static_cast<double>(n), variance, moranI, gearyC);
}

// ---- distance-weighted forms ------------------------------------------------------------

template <class T>
void computeMoranGeary(const kvr::DyadFunction& distances, const std::vector<T>& x, float& moranI,
                       float& gearyC)
{
    // Visits ordered pairs, so (i, j) and (j, i) both enter the sums, which the factor 2 in
    // Geary's denominator expects. The running time grows with the square of the number of values.
    const CStatisticsT<T> stats(x);
    const int n = static_cast<int>(x.size());
    PairSums sums;
    for (int i = 0; i < n; ++i) {
        const double xi = static_cast<double>(x[static_cast<std::size_t>(i)]);
        // A null row means that the function has no table, and the helpers then ask it for one
        // pair at a time.
        const double* const row = distances.tableRow(i, n);
        for (int j = 0; j < n; ++j) {
            if (i == j) continue;
            const double weight = inverseDistance(distances, row, i, j);
            if (weight == 0) continue;
            const double xj = static_cast<double>(x[static_cast<std::size_t>(j)]);
            sums.s += weight;
            sums.g += weight * (xi - xj) * (xi - xj);
            sums.m += weight * (xi - stats.mean) * (xj - stats.mean);
        }
    }
    finish(sums, static_cast<double>(n), stats.variance, moranI, gearyC);
}

template <class T>
void localMoranI(const kvr::DyadFunction& distances, const std::vector<T>& x, std::vector<float>& local)
{
    const CStatisticsT<T> stats(x);
    const int n = static_cast<int>(x.size());
    local.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const double di = static_cast<double>(x[static_cast<std::size_t>(i)]) - stats.mean;
        const double* const row = distances.tableRow(i, n);
        double sum = 0;
        for (int j = 0; j < n; ++j) {
            if (i == j) continue;
            const double weight = inverseDistance(distances, row, i, j);
            if (weight == 0) continue;
            sum += weight * di * (static_cast<double>(x[static_cast<std::size_t>(j)]) - stats.mean);
        }
        // With no variance the deviations are 0 as well, so the undivided sum is the right result.
        if (stats.variance > 0) sum /= stats.variance;
        local[static_cast<std::size_t>(i)] = static_cast<float>(sum);
    }
}

// Works in two passes, since the bin width depends on the largest distance. The result has one
// mean per bin, either of squared differences or, for a correlogram, of products of deviations
// from the mean. With fewer than one bin, out is empty and binWidth is 0.
template <class T>
void binnedNodeVariogram(const kvr::DyadFunction& distances, const std::vector<T>& x, int bins, bool correlogram,
                         std::vector<float>& out, float& binWidth)
{
    out.clear();
    binWidth = 0;
    if (bins < 1) return;
    const CStatisticsT<T> stats(x);
    const int n = static_cast<int>(x.size());

    double largest = 0;
    for (int i = 0; i < n; ++i) {
        const double* const row = distances.tableRow(i, n);
        for (int j = 0; j < n; ++j) {
            double d = 0;
            if (i != j && distanceOf(distances, row, i, j, d) && d > largest) largest = d;
        }
    }
    // The added 1 keeps the largest distance inside the last bin and the width above 0 when no
    // distance is found. A largest distance of 9 in 5 bins gives width 2, and 9 / 2 = 4.5 falls in
    // bin 4.
    binWidth = static_cast<float>((largest + 1.0) / bins);

    std::vector<double> sums(static_cast<std::size_t>(bins), 0.0);
    std::vector<double> counts(static_cast<std::size_t>(bins), 0.0);
    for (int i = 0; i < n; ++i) {
        const double xi = static_cast<double>(x[static_cast<std::size_t>(i)]);
        const double* const row = distances.tableRow(i, n);
        for (int j = 0; j < n; ++j) {
            double d = 0;
            if (i == j || !distanceOf(distances, row, i, j, d) || std::isnan(d)) continue;
            // Float rounding of the width could put the largest distance one
            // bin too far; it belongs to the last bin.
            const double position = d / binWidth;
            // The limits are tested before the cast, so a position too large for an int is never
            // converted; negative distances go to bin 0.
            const int b = position >= bins ? bins - 1 : (position > 0 ? static_cast<int>(position) : 0);
            const double xj = static_cast<double>(x[static_cast<std::size_t>(j)]);
            sums[static_cast<std::size_t>(b)] += correlogram ? (xj - stats.mean) * (xi - stats.mean)
                                                             : (xi - xj) * (xi - xj);
            // Both orders of a pair are counted and added, so with symmetric distances the mean is
            // the same as over unordered pairs.
            counts[static_cast<std::size_t>(b)] += 1;
        }
    }
    out.assign(static_cast<std::size_t>(bins), 0.0f);
    for (std::size_t b = 0; b < out.size(); ++b) {
        // An empty bin keeps 0, so by the output alone it cannot be told from a bin whose mean is
        // 0.
        if (counts[b] == 0) continue;
        double value = sums[b] / counts[b];
        // Dividing by the variance puts the correlogram on a scale like that of a correlation; a
        // variogram keeps the squared units of x.
        if (correlogram && stats.variance > 0) value /= stats.variance;
        out[b] = static_cast<float>(value);
    }
}

// ---- instances ---------------------------------------------------------------------------

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

// The template bodies are in this source file, so other sources can link only against the types
// instantiated here; a new network or value type needs its own line.
template class GearyMoran<CNetworkT<SF> >;
// Instantiating the class does not instantiate its member templates, so computeStatistics needs a
// line of its own.
template void GearyMoran<CNetworkT<SF> >::computeStatistics(const SF&, const std::vector<float>&);
template void computeMoranGeary(const kvr::DyadFunction&, const std::vector<float>&, float&, float&);
template void computeMoranGeary(const kvr::DyadFunction&, const std::vector<double>&, float&, float&);
template void localMoranI(const kvr::DyadFunction&, const std::vector<float>&, std::vector<float>&);
template void localMoranI(const kvr::DyadFunction&, const std::vector<double>&, std::vector<float>&);
template void binnedNodeVariogram(const kvr::DyadFunction&, const std::vector<float>&, int, bool,
                                  std::vector<float>&, float&);
template void binnedNodeVariogram(const kvr::DyadFunction&, const std::vector<double>&, int, bool,
                                  std::vector<float>&, float&);

}  // namespace utils
}  // namespace velk
