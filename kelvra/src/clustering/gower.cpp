/*
 * Scores how alike two nodes are by averaging one similarity per attribute. AttributeInput
 * collects names and weights; GowerDirect::initialize looks the names up in a node set and builds
 * weighted terms, which its call operator averages for a pair of nodes. The terms keep pointers
 * into the node set, so it must outlive them. Gower does comparable work on the rows of a sparse
 * graph: its constructor fills a table of scaled columns, and its call operator compares two rows
 * of that table.
 */
#include "kelvra/clustering/gower.h"

#include <cmath>
#include <cstddef>

#include "kelvra/model/node_set.h"
#include "kelvra/model/sparse_graph.h"

namespace kvr {
namespace graphalgs {
namespace gower {

namespace {

// The double epsilon, 2^-52.
constexpr double kEpsilon = 2.220446049250313e-16;

// A stored MISSING_NUMBER counts as absent. On false, out may still hold that marker, so callers
// test the result before using the value.
bool number(const CNodeAttributeValues& values, int node, float& out)
{
    return values.getNumberValue(node, out) && out != CNodeAttributeValues::MISSING_NUMBER;
}

bool text(const CNodeAttributeValues& values, int node, std::string& out)
{
    return values.getStringValue(node, out);
}

}  // namespace

// ---- AttributeInput --------------------------------------------------------------------------

void AttributeInput::addContinuousNumber(const kvr::string_lowercase& name, bool includeMissing, double weight)
{
    continuous.push_back({name, includeMissing, weight});
}

void AttributeInput::addCategoricalNumberValue(const kvr::string_lowercase& name, float value, bool includeMissing,
                                               double weight)
{
    categoricalNumbers.push_back({name, value, includeMissing, weight});
}

void AttributeInput::addCategoricalStringValue(const kvr::string_lowercase& name, const std::string& value,
                                               bool includeMissing, double weight)
{
    categoricalStrings.push_back({name, value, includeMissing, weight});
}

void AttributeInput::addCategoricalString(const kvr::string_lowercase& name, bool includeMissing, double weight)
{
    addCategoricalStringValue(name, std::string(), includeMissing, weight);
}

// ---- terms -----------------------------------------------------------------------------------

template <>
double ValueT<NumberDistance>::operator()(int i, int j) const
{
    float a = 0;
    float b = 0;
    const bool hasA = number(*values, i, a);
    const bool hasB = number(*values, j, b);
    // With scale 10, values 4 and 9 give 1 - 5/10 = 0.5. The scale is the greatest absolute value,
    // not the range, so opposite signs can take the result below 0: -10 and 10 give -1.
    if (hasA && hasB) return scale == 0 ? 0.0 : 1.0 - std::fabs(static_cast<double>(a) - b) / scale;
    // Absence on one side alone scores 0, yet the term's weight stays in the divisor and so lowers
    // the average.
    if (!hasA && !hasB) return missingMatch ? 1.0 : 0.0;
    return 0.0;
}

template <>
double ValueT<EpsilonEquals>::operator()(int i, int j) const
{
    float a = 0;
    float b = 0;
    const bool hasA = number(*values, i, a);
    const bool hasB = number(*values, j, b);
    // The tolerance is absolute. Floats near 1 lie at least 2^-24 apart, far more than 2^-52, so
    // there this amounts to exact equality; unequal values can match only when both are tiny.
    if (hasA && hasB) return std::fabs(static_cast<double>(a) - b) < kEpsilon ? 1.0 / scale : 0.0;
    if (!hasA && !hasB) return missingMatch ? 1.0 : 0.0;
    return 0.0;
}

template <>
double ValueT<LowercaseEquals>::operator()(int i, int j) const
{
    std::string a;
    std::string b;
    const bool hasA = text(*values, i, a);
    const bool hasB = text(*values, j, b);
    if (hasA && hasB) return kvr::util::equalsNoCase(a, b) ? 1.0 / scale : 0.0;
    if (!hasA && !hasB) return missingMatch ? 1.0 : 0.0;
    return 0.0;
}

// ---- GowerDirect -----------------------------------------------------------------------------

void GowerDirect::initialize(const CNodeSet& nodes, const AttributeInput& input)
{
    nodeCount = static_cast<unsigned>(nodes.nodeIds.size());
    continuous.clear();
    categoricalNumbers.clear();
    categoricalStrings.clear();
    termCount = 0;
    weightTotal = 0;
    // The pointer refers to the node set's own entry, not to a copy. Null, for an unknown name or
    // another type, makes the loops below skip the entry, so it adds neither a term nor weight.
    const auto column = [&nodes](const kvr::string_lowercase& name, CData::Type type) -> const CNodeAttributeValues* {
        const auto it = nodes.nodeAttributes.find(name);
        if (it == nodes.nodeAttributes.end() || it->second.type != type) return nullptr;
        return &it->second;
    };
    for (const auto& entry : input.continuous) {
        const CNodeAttributeValues* values = column(entry.name, CData::NUMBER);
        if (values == nullptr) continue;
        ValueT<NumberDistance> term;
        term.values = values;
        term.missingMatch = entry.includeMissing;
        term.weight = entry.weight;
        term.scale = 0;
        for (unsigned i = 0; i < nodeCount; ++i) {
            float v = 0;
            // Values 2, -8 and 5 give scale 8.
            if (number(*values, static_cast<int>(i), v) && std::fabs(v) > term.scale) term.scale = std::fabs(v);
        }
        continuous.push_back(term);
        ++termCount;
        weightTotal += entry.weight;
    }
    for (const auto& entry : input.categoricalNumbers) {
        const CNodeAttributeValues* values = column(entry.name, CData::NUMBER);
        if (values == nullptr) continue;
        ValueT<EpsilonEquals> term;
        term.values = values;
        term.missingMatch = entry.includeMissing;
        term.weight = entry.weight;
        categoricalNumbers.push_back(term);
        ++termCount;
        weightTotal += entry.weight;
    }
    for (const auto& entry : input.categoricalStrings) {
        const CNodeAttributeValues* values = column(entry.name, CData::STRING);
        if (values == nullptr) continue;
        ValueT<LowercaseEquals> term;
        term.values = values;
        term.missingMatch = entry.includeMissing;
        term.weight = entry.weight;
        categoricalStrings.push_back(term);
        ++termCount;
        weightTotal += entry.weight;
    }
}

double GowerDirect::operator()(int i, int j) const
{
    if (i == j) return 1.0;
    // Without terms, or with weights that sum to 0, the division below has no meaning. A node
    // still scores 1 against itself, as that test comes first.
    if (termCount == 0 || weightTotal == 0) return 0.0;
    double sum = 0;
    for (const auto& term : continuous) sum += term.weight * term(i, j);
    for (const auto& term : categoricalNumbers) sum += term.weight * term(i, j);
    for (const auto& term : categoricalStrings) sum += term.weight * term(i, j);
    // Weights 1 and 3 with similarities 0.5 and 1 give (0.5 + 3) / 4 = 0.875.
    return sum / weightTotal;
}

// ---- Gower -----------------------------------------------------------------------------------

template <class G>
Gower<G>::Gower(const G& graph)
{
    const int r = graph.rows();
    const int c = graph.cols();
    // Cells without an edge keep this marker, which is how the call operator tells missing from a
    // stored 0. Scaled values lie in -1 to 1, so a marker in that range could not be told from
    // data.
    scaled.assign(r, c, static_cast<float>(missingValue));
    missingMatch.assign(static_cast<std::size_t>(c > 0 ? c : 0), false);
    std::vector<double> scales(static_cast<std::size_t>(c > 0 ? c : 0), 0.0);
    for (int i = 0; i < r; ++i)
        for (auto it = graph.edgesBegin(i); it != graph.edgesEnd(i); ++it) {
            double& s = scales[static_cast<std::size_t>(it.alter())];
            const double v = std::fabs(static_cast<double>(it.value()));
            if (v > s) s = v;
        }
    // Needs a second pass, because a column's scale is known only after its last row has been
    // read.
    for (int i = 0; i < r; ++i)
        for (auto it = graph.edgesBegin(i); it != graph.edgesEnd(i); ++it) {
            const double s = scales[static_cast<std::size_t>(it.alter())];
            // A column of stored zeros has scale 0: keep its zeros rather than 0/0.
            const double v = static_cast<double>(it.value());
            scaled(i, it.alter()) = static_cast<float>(s == 0 ? v : v / s);
        }
}

template <class G>
double Gower<G>::operator()(int i, int j) const
{
    const int c = scaled.cols();
    if (c == 0) return 0.0;
    // Narrowed just as in the constructor, so that the equality tests below compare identical
    // floats.
    const float missing = static_cast<float>(missingValue);
    double sum = 0;
    for (int k = 0; k < c; ++k) {
        const float a = scaled(i, k);
        const float b = scaled(j, k);
        if (a != missing && b != missing)
            sum += 1.0 - std::fabs(static_cast<double>(a) - b);
        else if (a == missing && b == missing && missingMatch[static_cast<std::size_t>(k)])
            sum += 1.0;
    }
    // Divides by the column count, not by the number of columns compared. Of 4 columns, two shared
    // ones scoring 1 and 0.5 and two missing on one side give 1.5 / 4 = 0.375.
    return sum / c;
}

template class Gower<CSparseGraphT<float, float, SparseMatrixT<float> > >;

}  // namespace gower
}  // namespace graphalgs
}  // namespace kvr
