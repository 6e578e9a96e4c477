#pragma once
// Where an ego stands among the nodes of its node set for one measure (or
// for any vector of per-node counts): its value, its rank and the
// statistics of all nodes' values. Rows of the role-view tables are
// coloured by it.

#include <vector>

#include "kelvra/statistics/statistics.h"
#include "kelvra/streams/out_stream.h"
#include "velk/measures/measure.h"
#include "velk/reports/framework/report_writers.h"

namespace role_view {

// The measure key is the value's own base: the value is used where a key is
// expected (a default key for plain counts).
class EgoMeasureValue : public MeasureKey {
public:
    // Plain counts: statistics over the values, the ego's entry and rank.
    EgoMeasureValue(int egoIndex, const std::vector<float>& values);
    // A measure value: node values divided by its node-level scale (kept
    // when the scale is 0).
    EgoMeasureValue(int egoIndex, const MeasureKey& key, const MeasureValue& value);

    // rank = 1 + the ego's position when the values are ordered from the
    // largest, every value its own position.
    void computeRank(const std::vector<float>& values, int egoIndex);

    const MeasureKey& key() const { return *this; }

    CStatisticsT<float> statistics;
    float value = 0;
    int rank = 0;
};

using EgoMeasureValues = std::vector<EgoMeasureValue>;

// Keys by id, then by input; keys that velk::Measure::Equals calls equal are
// equivalent.
struct EgoMeasureKeyLess {
    bool operator()(const MeasureKey& a, const MeasureKey& b) const;
};

// The colour rule's view: the ego's value against the mean and the
// population standard deviation of all nodes' values.
velk::reports::ColorBounds colorBounds(const EgoMeasureValue& value);

// The rank, value and mean cells of the first entry whose key equals `key`
// (coloured by it), or three empty cells.
void printNetworkPositionRankValueMean(const MeasureKey& key, const EgoMeasureValues& values,
                                       velk::utils::OutStream& stream);

}  // namespace role_view

namespace velk {
namespace reports {
extern template class color_text_by_value<role_view::EgoMeasureValue>;
}  // namespace reports
}  // namespace velk
