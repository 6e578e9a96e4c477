#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tessarin/run/ts_stats.h"
#include "ts_test_log_capture.h"

using namespace halvorn;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(TSStats, PrintsFifteenLabelledLines) {
    TS_Stats stats;
    stats.NElements = 15;
    stats.NEndSentences = 2;
    stats.NConcepts = 7;
    stats.Sentiment = 0.5;
    stats.Uncertainty = 0.25;
    test::LogCapture log;
    stats.PrintStats(2);
    const std::vector<std::string> expected = {
        "NElements               15", "NWords                  0", "NNodes                  0",
        "NEdges                  0",  "NUTReplacements         0", "NDTReplacements         0",
        "NModulatorReplacements  0",  "NConnectorReplacements  0", "NNegationReplacements   0",
        "NEmoticonReplacements   0",  "NEmojiReplacements      0", "NEndSentences           2",
        "NConcepts               7",  "Sentiment               0.25", "Uncertainty             0.125"};
    EXPECT_EQ(Lines(log.Text()), expected);
}

TEST(TSStats, ZeroRunPrintsZeroScores) {
    test::LogCapture log;
    TS_Stats().PrintStats(0);
    const auto lines = Lines(log.Text());
    ASSERT_EQ(lines.size(), 15u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.size(), 25u) << line;
        EXPECT_EQ(line.back(), '0') << line;
    }
}

TEST(TSStats, AddsFieldByField) {
    TS_Stats a, b;
    a.NElements = 10;
    a.NUTReplacements = 1;
    a.Sentiment = 0.5;
    b.NElements = 5;
    b.NDTReplacements = 3;
    b.NEmojiReplacements = 4;
    b.Sentiment = -0.25;
    b.Uncertainty = 1.0;
    TS_Stats& result = (a += b);
    EXPECT_EQ(&result, &a);
    EXPECT_EQ(a.NElements, 15u);
    EXPECT_EQ(a.NUTReplacements, 1u);
    EXPECT_EQ(a.NDTReplacements, 3u);
    EXPECT_EQ(a.NEmojiReplacements, 4u);
    EXPECT_DOUBLE_EQ(a.Sentiment, 0.25);
    EXPECT_DOUBLE_EQ(a.Uncertainty, 1.0);
    const TS_Stats before = a;
    a += TS_Stats();
    EXPECT_EQ(a.NElements, before.NElements);
    EXPECT_EQ(a.NDTReplacements, before.NDTReplacements);
    EXPECT_DOUBLE_EQ(a.Sentiment, before.Sentiment);
}

}  // namespace
