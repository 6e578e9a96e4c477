// Report number and text formatting, checked against hand-worked texts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "velk/reports/framework/report_formatting.h"

using namespace velk::reports;

TEST(ReportFormatting, PercentTexts)
{
    // Each text is computed while the array is built, so all the calls have run before the first
    // comparison.
    struct Case {
        std::string text;
        std::string expected;
    };
    // A whole percentage drops its decimals, so 40.0 gives 40% but 12.5 gives 12.50%. The flag of
    // getPercent adds a plus sign, to zero as well. A ratio whose denominator is zero or as small
    // as 1e-11 gives N/A. Going from 4 to 5 is a change of 1/4, or +25%, and a true flag in
    // getPercentChange turns the sign around. The int form cuts 33.33 to 33.
    const Case cases[] = {
        {getPercent<float>(3.0f, false, 2), "3%"},
        {getPercent<float>(3.25f, false, 2), "3.25%"},
        {getPercent<double>(12.5, false, 2), "12.50%"},
        {getPercent<double>(40.0, false, 2), "40%"},
        {getPercent<double>(12.5, true, 2), "+12.50%"},
        {getPercent<double>(-12.5, true, 2), "-12.50%"},
        {getPercent<double>(0.0, true, 2), "+0%"},
        {getPercent<int>(7, true, 2), "+7%"},
        // Whole numbers beyond the int range stay whole and exact.
        {getPercent<double>(3e10, false, 2), "30000000000%"},
        {getPercent<float>(std::ldexp(1.0f, 35), false, 2), "34359738368%"},
        {getRatio<double>(1.0, 3.0), "33.33%"},
        {getRatio<float>(1.0f, 4.0f), "25%"},
        {getRatio<unsigned int>(5u, 0u), "N/A"},
        {getRatio<float>(1.0f, 1e-11f), "N/A"},
        {getRatio<int>(0, 7), "0%"},
        {getPercentChange<double>(4.0, 5.0, false), "+25%"},
        {getPercentChange<double>(4.0, 5.0, true), "-25%"},
        {getPercentChange<int>(3, 4, false), "+33%"},
        {getPercentChange<int>(10, 15, false), "+50%"},
        {getPercentChange<int>(3, 2, false), "-33%"},
        {getPercentChange<float>(8.0f, 9.0f, false), "+12.50%"},
        {capitalize(""), ""},
        {capitalize("agent"), "Agent"},
        {replace("a b:c", " :", '_'), "a_b_c"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(ReportFormatting, ChangeFromZeroIsNotAvailable)
{
    // The starting values 7 and "x" can't be mistaken for results, so the checks prove that both
    // outputs are overwritten even though the call returns false.
    double change = 7;
    std::string text = "x";
    EXPECT_FALSE(getPercentChange<double>(0.0, 5.0, false, change, text));
    EXPECT_EQ(change, 0.0);
    EXPECT_EQ(text, "N/A");
    int whole = 3;
    EXPECT_FALSE(getPercentChange<int>(0, 5, false, whole, text));
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(text, "N/A");
}

TEST(ReportFormatting, ClassifiedMeasureLegend)
{
    const std::string tail =
        " standard deviation of the mean. Finally, the row is colored <span style='color:blue'>blue</span> if the "
        "node has a lower than normal value (less than one standard deviation(s) below the mean).";
    // Builds the expected legend around the threshold, which appears twice: in the red and in the
    // green sentence. The blue sentence in the tail has the fixed word "one" whatever the
    // threshold.
    const auto legend = [&](const std::string& t) {
        return "If the node of interest has a higher than normal value (greater than " + t +
               " standard deviation(s) above the mean) the row is colored <span style='color:red'>red</span>. The "
               "row is <span style='color:green'>green</span> if the node is within " +
               t + tail;
    };
    EXPECT_EQ(getClassifiedMeasureString(1.5), legend("1.5"));
    // The threshold is shown with at most two decimals and without trailing zeros: 0.333 becomes
    // 0.33 and 1.0 becomes 1.
    EXPECT_EQ(getClassifiedMeasureString(0.333), legend("0.33"));
    EXPECT_EQ(getClassifiedMeasureString(1.0), legend("1"));
}
