/*
 * Holds the figures of one node, the ego, for one measure: its value, its rank and the mean and
 * deviation of the whole vector. Both constructors take these from the same vector of node values,
 * which the second one scales first, so the figures share one unit. The entries are ordered by
 * measure key, and the printing code finds an entry by its key and colours it by how its value
 * stands against the mean and deviation.
 */
#include "velk/reports/role_view/ego_measure_value.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "kelvra/measures/measure_utils.h"
#include "kelvra/ranking.h"

namespace role_view {

namespace {

// An index outside the vector gives 0, so an ego without an entry reads as a node with value 0.
float egoMeasureEntry(const std::vector<float>& values, int egoIndex)
{
    if (egoIndex < 0 || static_cast<std::size_t>(egoIndex) >= values.size()) return 0;
    return values[static_cast<std::size_t>(egoIndex)];
}

std::string egoMeasureFolded(const std::string& text)
{
    std::string folded(text);
    // The detour through unsigned char is needed because std::tolower is undefined for negative
    // char values.
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// -1, 0, 1 as a compares with b; texts ignoring case.
template <class Set, class Text>
int egoMeasureCompareSets(const Set& a, const Set& b, Text text)
{
    // Size decides before any text does, so {z} sorts before {a, b}. It also lets the loop below
    // advance j without testing it against the end of b.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    auto j = b.begin();
    for (auto i = a.begin(); i != a.end(); ++i, ++j) {
        const std::string x = egoMeasureFolded(text(*i));
        const std::string y = egoMeasureFolded(text(*j));
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

EgoMeasureValue::EgoMeasureValue(int egoIndex, const std::vector<float>& values)
{
    statistics.compute(values);
    value = egoMeasureEntry(values, egoIndex);
    computeRank(values, egoIndex);
}

EgoMeasureValue::EgoMeasureValue(int egoIndex, const MeasureKey& key, const MeasureValue& measureValue)
    : MeasureKey(key)
{
    const float scale = measureValue.nodeLevelScale;
    // Statistics, value and rank must all read this scaled copy; mixing in the raw nodeLevel would
    // compare the ego with a mean in another unit.
    const std::vector<float> scaled = kvr::graphmeasures::utils::normalize(measureValue.nodeLevel, scale);
    statistics.compute(scaled);
    value = egoMeasureEntry(scaled, egoIndex);
    computeRank(scaled, egoIndex);
}

void EgoMeasureValue::computeRank(const std::vector<float>& values, int egoIndex)
{
    // Rank 0 stands for "not ranked" and stays when the index is out of range; real ranks start at
    // 1, as position 0 gives 1 + 0.
    rank = 0;
    if (egoIndex < 0 || static_cast<std::size_t>(egoIndex) >= values.size()) return;
    const std::vector<int> positions = kvr::rank::createNodeToRank(values, kvr::rank::SEQUENTIAL);
    rank = 1 + positions[static_cast<std::size_t>(egoIndex)];
}

// Compares the measure id, then graphs, node sets and parameters, and the first difference
// decides. Equal keys give false in both directions, which a sorted container needs to see them as
// the same key.
bool EgoMeasureKeyLess::operator()(const MeasureKey& a, const MeasureKey& b) const
{
    if (a.id != b.id) return a.id < b.id;
    int order = egoMeasureCompareSets(a.input.graphs, b.input.graphs,
                                      [](const kvr::GraphID& id) { return std::string(id.id); });
    if (order != 0) return order < 0;
    order = egoMeasureCompareSets(a.input.nodesets, b.input.nodesets,
                                  [](const kvr::NodeSetID& id) { return std::string(id.id); });
    if (order != 0) return order < 0;
    const auto& p = a.input.parameters;
    const auto& q = b.input.parameters;
    if (p.size() != q.size()) return p.size() < q.size();
    auto j = q.begin();
    for (auto i = p.begin(); i != p.end(); ++i, ++j) {
        if (i->name != j->name) return i->name < j->name;
        if (i->value != j->value) return i->value < j->value;
    }
    return false;
}

velk::reports::ColorBounds colorBounds(const EgoMeasureValue& value)
{
    velk::reports::ColorBounds bounds;
    bounds.value = value.value;
    bounds.centre = value.statistics.mean;
    bounds.spread = value.statistics.stdDev;
    return bounds;
}

void printNetworkPositionRankValueMean(const MeasureKey& key, const EgoMeasureValues& values,
                                       velk::utils::OutStream& stream)
{
    const auto found = std::find_if(values.begin(), values.end(), [&](const EgoMeasureValue& entry) {
        return velk::Measure::Equals(entry, key);
    });
    if (found == values.end()) {
        // Three blank cells take the place of rank, value and mean, so the columns that follow
        // stay aligned.
        for (int i = 0; i < 3; ++i) stream.print("");
        return;
    }
    velk::reports::color_text_by_value<EgoMeasureValue> color(*found, stream, true);
    stream << found->rank;
    stream.printDecimal(found->value);
    stream.printDecimal(found->statistics.mean);
}

}  // namespace role_view

namespace velk {
namespace reports {
template class color_text_by_value<role_view::EgoMeasureValue>;
}  // namespace reports
}  // namespace velk
