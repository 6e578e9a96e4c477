/*
 * Copies the counts of a categorical distribution, with negative ones turned to 0, and tells which
 * share of the population one value holds, in whole percent.
 */
#include "velk/statistics/categorical_test.h"

namespace velk {

CategoricalAttributeValuesTest::CategoricalAttributeValuesTest(
    const velk::attributes::CategoricalValueDistribution& population, double significance_)
    : populationSize(population.total > 0 ? static_cast<unsigned int>(population.total) : 0u),
      expectedPercentage(100.0 / (static_cast<double>(population.counts.size()) + 1.0)),
      significance(significance_)
{
    for (const auto& entry : population.counts)
        valueCounts[entry.first] = entry.second > 0 ? static_cast<unsigned int>(entry.second) : 0u;
}

int CategoricalAttributeValuesTest::getGroupValue() const
{
    auto it = valueCounts.find(value);
    // An empty population has no share to give (and nothing to divide by).
    if (it == valueCounts.end() || populationSize == 0) return 0;
    // The cast cuts the fraction off: a count of 2 in a population of 3 gives 66, not 67.
    return static_cast<int>(static_cast<double>(it->second) / populationSize * 100.0);
}

}  // namespace velk
