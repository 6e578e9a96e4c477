/*
 * Judges whether two samples differ in mean by computing a t value and comparing its magnitude
 * with critical values at three confidence levels. Constructing a CMeansTest parses the tables
 * from text, and after that the const methods only read them. Both the test and the cutoff query
 * go through the same table lookup, so they agree on the threshold for a given number of degrees
 * of freedom.
 */
#include "velk/statistics/means_test.h"

#include <cmath>

#include "kelvra/kvr_exception.h"
#include "kelvra/string_utils.h"

namespace {

// Two-sided critical values of Student's t (the 0.975, 0.995 and 0.9975
// quantiles) to four significant figures, at the same rows in all tables.
const char* const degreesOfFreedomRows =
    "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\t19\t20\t"
    "21\t22\t23\t24\t25\t26\t27\t28\t29\t30\t40\t50\t60\t80\t100\t120";
const char* const values95 =
    "12.71\t4.303\t3.182\t2.776\t2.571\t2.447\t2.365\t2.306\t2.262\t2.228\t"
    "2.201\t2.179\t2.16\t2.145\t2.131\t2.12\t2.11\t2.101\t2.093\t2.086\t"
    "2.08\t2.074\t2.069\t2.064\t2.06\t2.056\t2.052\t2.048\t2.045\t2.042\t"
    "2.021\t2.009\t2\t1.99\t1.984\t1.98";
const char* const values99 =
    "63.66\t9.925\t5.841\t4.604\t4.032\t3.707\t3.499\t3.355\t3.25\t3.169\t"
    "3.106\t3.055\t3.012\t2.977\t2.947\t2.921\t2.898\t2.878\t2.861\t2.845\t"
    "2.831\t2.819\t2.807\t2.797\t2.787\t2.779\t2.771\t2.763\t2.756\t2.75\t"
    "2.704\t2.678\t2.66\t2.639\t2.626\t2.617";
const char* const values995 =
    "127.3\t14.09\t7.453\t5.598\t4.773\t4.317\t4.029\t3.833\t3.69\t3.581\t"
    "3.497\t3.428\t3.372\t3.326\t3.286\t3.252\t3.222\t3.197\t3.174\t3.153\t"
    "3.135\t3.119\t3.104\t3.091\t3.078\t3.067\t3.057\t3.047\t3.038\t3.03\t"
    "2.971\t2.937\t2.915\t2.887\t2.871\t2.86";

}  // namespace

void TStatisticDistributionTable::initializeTable(const std::string& degreesOfFreedomText,
                                                  const std::string& valuesText)
{
    // The vectors are paired by index: entry i of values is the cutoff for entry i of
    // degreesOfFreedom, hence the size check.
    degreesOfFreedom = velk::utils::makeVec<float>(degreesOfFreedomText);
    values = velk::utils::makeVec<float>(valuesText);
    if (degreesOfFreedom.size() != values.size())
        throw kvr_exception("The degrees of freedom and distribution value vectors must have the same size");
}

float TStatisticDistributionTable::getValue(int d) const
{
    // Between rows the cutoff is interpolated: at 95 percent, d = 35 lies midway between 2.042
    // (30) and 2.021 (40), giving about 2.03. Beyond the last row, from d = 121 on, the asymptote
    // applies.
    if (d <= 0) throw kvr_exception("Degrees of freedom must be positive.");
    // A table without two rows has no segment to follow.
    if (degreesOfFreedom.size() < 2 || static_cast<float>(d) > degreesOfFreedom.back()) return asymptote;
    return interpolation.linear(static_cast<float>(d), degreesOfFreedom, values);
}

CMeansTest::CMeansTest() : varianceEpsilon(1e-8f)
{
    table95.confidence = 95;
    // The asymptotes are the normal distribution's two-sided cutoffs, which Student's t approaches
    // as the degrees of freedom grow.
    table95.asymptote = 1.96f;
    table99.confidence = 99;
    table99.asymptote = 2.576f;
    table995.confidence = 99.5f;
    table995.asymptote = 2.807f;
    initialize();
}

void CMeansTest::initialize()
{
    table95.initializeTable(degreesOfFreedomRows, values95);
    table99.initializeTable(degreesOfFreedomRows, values99);
    table995.initializeTable(degreesOfFreedomRows, values995);
}

CMeansTest::Result CMeansTest::test(const Data& a, const Data& b) const
{
    Result result;
    // Two values per sample are the minimum, which keeps both count - 1 divisors below at least 1
    // and the degrees of freedom at least 2.
    if (a.count < 2 || b.count < 2) return result;
    result.degreesOfFreedom = a.count + b.count - 2;
    if (a.variance < varianceEpsilon && b.variance < varianceEpsilon) {
        // Two constant samples: equal means are a valid null result; unequal
        // ones cannot be judged.
        result.valid = a.mean == b.mean;
        return result;
    }
    // Dividing by count - 1 fits variances that were computed with divisor count. With means 10
    // and 4, both variances 20 and both counts 11, the error is sqrt(2 + 2) = 2 and t is 3.
    const float standardError = std::sqrt(b.variance / static_cast<float>(b.count - 1) +
                                          a.variance / static_cast<float>(a.count - 1));
    result.tValue = (a.mean - b.mean) / standardError;
    result.valid = true;
    const float magnitude = std::fabs(result.tValue);
    // Cutoffs rise with confidence, so a level is looked up only if the one before it passed. At
    // 20 degrees of freedom, t = 3 passes 2.086 and 2.845 but not 3.153.
    result.significantAt[CONFIDENCE_95] = magnitude > table95.getValue(result.degreesOfFreedom);
    if (result.significantAt[CONFIDENCE_95])
        result.significantAt[CONFIDENCE_99] = magnitude > table99.getValue(result.degreesOfFreedom);
    if (result.significantAt[CONFIDENCE_99])
        result.significantAt[CONFIDENCE_99_5] = magnitude > table995.getValue(result.degreesOfFreedom);
    result.significant = result.significantAt[CONFIDENCE_95];
    return result;
}

float CMeansTest::getConfidenceIntervalCutoff(EConfidence confidence, int degreesOfFreedom) const
{
    switch (confidence) {
    case CONFIDENCE_95:
        return table95.getValue(degreesOfFreedom);
    case CONFIDENCE_99:
        return table99.getValue(degreesOfFreedom);
    default:
        return table995.getValue(degreesOfFreedom);
    }
}

namespace velk {
namespace statistics {

std::string tValueWithConfidenceIntervalAsterisks(const CMeansTest::Result& result)
{
    // The number is returned even for an invalid result, but without asterisks.
    std::string text = kvr::util::toString<float>(result.tValue);
    if (!result.valid) return text;
    if (result.significantAt[CMeansTest::CONFIDENCE_99_5])
        text += "***";
    else if (result.significantAt[CMeansTest::CONFIDENCE_95])
        text += "**";
    return text;
}

}  // namespace statistics
}  // namespace velk
