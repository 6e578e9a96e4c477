#pragma once
// Chart data of value histograms and two helpers over sets of graph ids.
// HistogramData is instantiated for int bins and string categories; the
// network helpers for the report network type.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/identifiers.h"
#include "velk/reports/framework/chart_data.h"

namespace velk {
namespace reports {

// Counts per bin or category, in key order.
template <class T>
class HistogramData : public std::map<T, unsigned> {
public:
    // The keys as text.
    std::vector<std::string> getNames() const;
    // The counts as floats.
    std::vector<float> getValues() const;
    // `binCount` bins of equal width from the smallest to the largest value
    // as (lower, upper) pairs, each value counted in its bin (the largest in
    // the last); no bins and no counts when all values are equal.
    std::vector<std::pair<double, double> > createBins(const std::vector<float>& values, int binCount);
};

template <>
std::vector<std::pair<double, double> > HistogramData<int>::createBins(const std::vector<float>& values, int binCount);

// One value row: the distinct values ascending as row keys, their counts as
// values; the column keys stay.
template <class T>
void createHistogramDataset(const std::vector<T>& values, CategoryDataset& dataset);

// Empties `target`, then copies each graph of `ids` from `source`, in set order.
template <class N>
void copyGraphs(const N& source, const std::set<kvr::GraphID>& ids, N& target);

// The ids as text, in set order, `separator` between them.
std::string toString(const std::set<kvr::GraphID>& ids, const std::string& separator);

}  // namespace reports
}  // namespace velk
