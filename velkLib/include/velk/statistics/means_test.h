#pragma once
// The two-sample t test of the reports: CMeansTest compares two samples
// given by count, mean and population variance, reading |t| against
// built-in two-sided critical values of Student's t distribution at 95, 99
// and 99.5 percent (TStatisticDistributionTable).

#include <string>
#include <vector>

#include "kelvra/statistics/interpolation.h"

// One column of two-sided critical values: tabulated degrees of freedom,
// their values, and the value used beyond the last row.
class TStatisticDistributionTable {
public:
    // Parses both tab-separated texts (replacing the lists), then throws
    // kvr_exception "The degrees of freedom and distribution value vectors
    // must have the same size" when their lengths differ.
    void initializeTable(const std::string& degreesOfFreedomText, const std::string& valuesText);
    // The critical value for d degrees of freedom: the asymptote beyond the
    // last row, else linear interpolation between the rows around d. Throws
    // kvr_exception "Degrees of freedom must be positive." for d <= 0.
    float getValue(int d) const;

    float confidence = 0;  // percent; informative only
    std::vector<float> degreesOfFreedom;
    std::vector<float> values;
    float asymptote = 0;
    CInterpolationT<float> interpolation;
};

class CMeansTest {
public:
    enum EConfidence { CONFIDENCE_95 = 0, CONFIDENCE_99 = 1, CONFIDENCE_99_5 = 2 };

    // One sample; variance is the population variance (divided by count),
    // as CStatisticsT gives it.
    struct Data {
        int count = 0;
        float mean = 0;
        float variance = 0;
    };

    // An invalid result from too small samples has every field 0 or false.
    struct Result {
        bool valid = false;
        float tValue = 0;  // first sample minus second
        int degreesOfFreedom = 0;
        bool significantAt[3] = {false, false, false};  // EConfidence order
        bool significant = false;                       // the 95 percent flag
    };

    CMeansTest();
    // Fills the three tables from the built-in texts.
    void initialize();

    // The t statistic (mean1 - mean2) / sqrt(v1 / (n1 - 1) + v2 / (n2 - 1)) in
    // single precision with n1 + n2 - 2 degrees of freedom. Invalid when a
    // count is below 2; when both variances are below varianceEpsilon, t is
    // 0 and the result is valid only for equal means. The 99 percent level
    // is tried only when the 95 percent one holds, 99.5 only after 99.
    Result test(const Data& a, const Data& b) const;
    // getValue of the table of the level (defined for the three levels only).
    float getConfidenceIntervalCutoff(EConfidence confidence, int degreesOfFreedom) const;

    TStatisticDistributionTable table95;
    TStatisticDistributionTable table99;
    TStatisticDistributionTable table995;
    float varianceEpsilon;
};

namespace velk {
namespace statistics {

// The t value as default stream text, followed for a valid result by "***"
// at 99.5 percent, else "**" at 95 percent (which also covers 99 percent).
std::string tValueWithConfidenceIntervalAsterisks(const CMeansTest::Result& result);

}  // namespace statistics
}  // namespace velk
