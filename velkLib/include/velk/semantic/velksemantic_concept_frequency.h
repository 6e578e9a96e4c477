#pragma once
// Concept frequencies of a semantic network: per concept the number of texts
// it occurs in (count) and its total number of occurrences (sum), a list of
// them with the mode that selects which number is read, and the lists of
// several node sets of one view.

#include <map>
#include <string>
#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/statistics/statistics.h"

namespace velk {
namespace semantic {

struct ConceptFrequency {
    ConceptFrequency() = default;
    ConceptFrequency(const std::string& concept_, int count_, int sum_)
        : concept(concept_), count(count_), sum(sum_)
    {
    }

    static bool lessSum(const ConceptFrequency& a, const ConceptFrequency& b) { return a.sum < b.sum; }
    static bool lessCount(const ConceptFrequency& a, const ConceptFrequency& b) { return a.count < b.count; }

    std::string concept;
    int count = 0;  // texts the concept occurs in
    int sum = 0;    // occurrences in all texts
};

class ConceptFrequencies {
public:
    enum Mode : int { SUM = 0, COUNT = 1 };

    // Ascending by the mode's number; rows with equal numbers keep their
    // order, so pages and tables come out the same on every run.
    void sort();
    // Row i's number by mode; std::out_of_range outside the rows.
    int getFrequency(int index) const;
    // Every row's number by mode, in row order.
    void getFrequencies(std::vector<double>& out) const;
    void getFrequencies(std::vector<int>& out) const;
    // Minimum, maximum, mean, standard deviation and total of those numbers.
    CStatisticsT<int> getFrequencyStats() const;

    std::vector<ConceptFrequency> frequencies;
    std::string networkId;
    Mode mode = SUM;
};

// The frequency lists of the node sets of one view, by node-set id.
class ConceptFrequenciesMap {
public:
    std::map<kvr::NodeSetID, ConceptFrequencies> frequencies;
    std::string networkId;
};

}  // namespace semantic
}  // namespace velk
