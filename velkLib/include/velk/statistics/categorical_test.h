#pragma once
// Prepares the test whether a group holds a categorical attribute value more
// or less often than the whole population: the population's share of the
// value, and the expected percentage the users scale by their significance
// factor to draw the band around it.

#include <map>
#include <string>

#include "velk/attributes/value_analysis.h"

namespace velk {

class CategoricalAttributeValuesTest {
public:
    // Copies the distribution's counts and size; expected percentage =
    // 100 / (number of distinct values + 1); the tested value starts empty.
    CategoricalAttributeValuesTest(const velk::attributes::CategoricalValueDistribution& population,
                                   double significance);

    // The tested value's share of the population in percent, truncated
    // towards zero; 0 when the value is absent or the population is empty.
    int getGroupValue() const;

    std::map<std::string, unsigned int> valueCounts;
    unsigned int populationSize;
    double expectedPercentage;
    double significance;
    std::string value;       // the tested value
    int groupPercentage = 0;  // set by the user for the group being coloured
};

}  // namespace velk
