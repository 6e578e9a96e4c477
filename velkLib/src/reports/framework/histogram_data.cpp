/*
 * Counts values into equal-width bins or by distinct value, and hands the counts out as parallel
 * lists of names and numbers for charts. Two small helpers copy chosen graphs into another network
 * and join graph ids into text.
 */
#include "velk/reports/framework/histogram_data.h"

#include <cmath>
#include <sstream>

#include "kelvra/containers.h"
#include "kelvra/statistics/statistics.h"
#include "kelvra/string_utils.h"
#include "velk/reports/framework/report.h"

namespace velk {
namespace reports {

namespace {

std::string keyText(int key) { return kvr::util::toString(key); }
std::string keyText(const std::string& key) { return key; }

}  // namespace

// Walks the entries in the same order as getValues(), so name i belongs to count i. A bin that
// received no value has no entry and is missing from both lists.
template <class T>
std::vector<std::string> HistogramData<T>::getNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : *this) names.push_back(keyText(entry.first));
    return names;
}

template <class T>
std::vector<float> HistogramData<T>::getValues() const
{
    std::vector<float> counts;
    for (const auto& entry : *this) counts.push_back(static_cast<float>(entry.second));
    return counts;
}

template <>
std::vector<std::pair<double, double> > HistogramData<int>::createBins(const std::vector<float>& values, int binCount)
{
    std::vector<std::pair<double, double> > bins;
    if (binCount <= 0 || values.empty()) return bins;
    const CStatisticsT<float> statistics(values);
    const double width = (statistics.max - statistics.min) / binCount;
    // Equal values give a width of 0, which would be a divisor below; the result is then empty and
    // nothing is counted.
    if (width == 0 || !std::isfinite(width)) return bins;
    double lower = statistics.min;
    for (int k = 0; k < binCount; ++k) {
        const double upper = k + 1 == binCount ? statistics.max : statistics.min + (k + 1) * width;
        bins.emplace_back(lower, upper);
        lower = upper;
    }
    for (const float value : values) {
        if (!std::isfinite(value)) continue;
        const float offset = static_cast<float>(value - statistics.min);
        // With values 0, 5, 10 and two bins the width is 5 and the bins are 0 to 5 and 5 to 10.
        // The 5 goes to bin 1, and the 10 gives index 2, which is pulled back to 1.
        int bin = static_cast<int>(std::floor(offset / width));
        // The largest value closes the last bin; rounding never leaves the range.
        bin = std::max(0, std::min(bin, binCount - 1));
        ++(*this)[bin];
    }
    return bins;
}

template <class T>
void createHistogramDataset(const std::vector<T>& values, CategoryDataset& dataset)
{
    const kvr::CountMap<T> counts(values.begin(), values.end());
    dataset.rowKeys.clear();
    dataset.values.clear();
    std::vector<float> row;
    for (const auto& entry : counts) {
        dataset.rowKeys.push_back(kvr::util::toString<T>(entry.first));
        row.push_back(static_cast<float>(entry.second));
    }
    // All counts form a single row: values 2, 2, 5 give counts 2 and 1, each at the same position
    // as its key.
    dataset.values.push_back(row);
}

template <class N>
void copyGraphs(const N& source, const std::set<kvr::GraphID>& ids, N& target)
{
    // The target is emptied first, so it must not be the same object as the source.
    target.clear();
    for (const kvr::GraphID& id : ids) target.addGraph(source, id);
}

std::string toString(const std::set<kvr::GraphID>& ids, const std::string& separator)
{
    std::ostringstream out;
    bool first = true;
    for (const kvr::GraphID& id : ids) {
        if (!first) out << separator;
        out << id;
        first = false;
    }
    return out.str();
}

template class HistogramData<int>;
template class HistogramData<std::string>;
template void createHistogramDataset<float>(const std::vector<float>&, CategoryDataset&);
template void copyGraphs<CReport::Network>(const CReport::Network&, const std::set<kvr::GraphID>&, CReport::Network&);

}  // namespace reports
}  // namespace velk
