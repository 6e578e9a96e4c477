// The topic-group statistics tables, attribute cells, flow table header,
// document features and the document feature analysis. Expected statistics
// are worked by hand (population standard deviation) in the comments.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../framework/ranked_entity_support.h"
#include "topic_group_test_support.h"
#include "velk/reports/framework/report_writers.h"
#include "velk/reports/topic_group/topic_group_tables.h"

using namespace topic_group_test;
using report_test::caught;
namespace tgs = velk::topic_group;
using TgtRows = std::vector<std::vector<std::string> >;

namespace {

// The rows of a capture that are not header rows of a statistics table.
TgtRows tgtValueRows(ranked_test::Html& html)
{
    // Only a row equal to the four bare labels is dropped. A header row that begins with a label
    // cell, such as "Agent", would stay in the result, so this helper suits tables opened without
    // a label column.
    TgtRows rows;
    for (const auto& row : html.rows())
        if (row != std::vector<std::string>{"Min", "Max", "Mean", "Std.dev"}) rows.push_back(row);
    return rows;
}

// Parses each printed cell back to a number, with a tolerance because expected values such as 8/3
// have no exact printed form. std::stod throws on "N/A", so rows without data are compared as
// strings instead.
void tgtExpectRow(const std::vector<std::string>& row, const std::vector<double>& expected)
{
    // A fatal assertion here leaves only this helper, which protects the indexing below; the
    // calling test carries on with its next row.
    ASSERT_EQ(row.size(), expected.size());
    for (std::size_t i = 0; i < row.size(); ++i) EXPECT_NEAR(std::stod(row[i]), expected[i], 1e-4) << i;
}

TEST(TopicGroupStatistics, RowsOverIndexLists)
{
    const std::vector<float> values{1, 2, 3, 4};
    // Index 1 twice and 3: 2, 2, 4; mean 8/3, variance 24/3 - 64/9.
    const CRunningStatistics twice = tgs::getStatistics(values, {1, 1, 3});
    EXPECT_EQ(twice.count, 3);
    EXPECT_EQ(twice.sum, 8);
    // The complement of 0 and 2: 2 and 4.
    const CRunningStatistics complement = tgs::getComplementStatistics(values, {0, 2});
    EXPECT_EQ(complement.count, 2);
    EXPECT_EQ(complement.sum, 6);
    // The list names all four indices out of order, so nothing is left for the complement.
    EXPECT_EQ(tgs::getComplementStatistics(values, {3, 0, 2, 1}).count, 0);

    ranked_test::Html html;
    tgs::printStatisticsTable("twice", twice, html.out);
    // With only negative values the maximum must print as -1; an accumulator whose maximum started
    // at 0 would print 0 here.
    tgs::printStatisticsTable("negative", tgs::getStatistics(std::vector<float>{-1, -1, -1}, {0, 1, 2}), html.out);
    tgs::printStatisticsTable("empty list", tgs::getStatistics(values, {}), html.out);
    tgs::printStatisticsTable("complement of all", tgs::getComplementStatistics(values, {0, 1, 2, 3}), html.out);
    const TgtRows rows = tgtValueRows(html);
    ASSERT_EQ(rows.size(), 4u);
    // Mean 2.6667, variance 8 - 7.1111 = 0.8889, deviation about 0.9428. Counting index 1 only
    // once would give a mean of 3.
    tgtExpectRow(rows[0], {2, 4, 8.0 / 3, std::sqrt(24.0 / 3 - 64.0 / 9)});
    EXPECT_EQ(rows[1], (std::vector<std::string>{"-1", "-1", "-1", "0"}));
    // Over no value the accumulator's starting extremes are no data.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"N/A", "N/A", "0", "0"}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"N/A", "N/A", "0", "0"}));
    EXPECT_TRUE(html.has("complement of all"));
}

TEST(TopicGroupStatistics, TableHeadersAndRows)
{
    ranked_test::Html bare;
    {
        // The inner block ends the table's lifetime before the text is read, so whatever its
        // destructor writes is part of what is checked.
        tgs::StatisticsTable table(bare.out);
        table.open("", "Agent", "");
        CStatistics statistics;
        const std::vector<float> values{1, 3};
        // For 1 and 3 the mean is 2 and the population deviation is 1. Dividing by n - 1 instead
        // would give about 1.414 and fail the "pair" row.
        statistics.compute(values.begin(), values.end());
        table.addRow("pair", statistics);
        // addRow takes both accumulator types; this one has seen no value, so its extremes print
        // as "N/A" while mean and deviation print as 0.
        table.addRow("none", CRunningStatistics());
    }
    const std::string bareText = bare.text();
    EXPECT_EQ(bareText.find("colspan"), std::string::npos);
    EXPECT_EQ(bare.rows(), (TgtRows{{"Agent", "Min", "Max", "Mean", "Std.dev"},
                                    {"pair", "1", "3", "2", "1"},
                                    {"none", "N/A", "N/A", "0", "0"}}));
    // Nothing before the table: no paragraph for an empty title.
    EXPECT_LT(bareText.find("<table"), bareText.find("Agent"));
    EXPECT_EQ(bareText.substr(0, bareText.find("<table")).find_first_not_of(" \n"), std::string::npos) << bareText;

    ranked_test::Html titled;
    {
        tgs::StatisticsTable table(titled.out);
        // A third argument adds a heading row above the labels, with an empty cell over the label
        // column and one cell spanning the statistics. No rows are added, so the two header rows
        // alone must appear.
        table.open("Sent per agent", "Agent", "Documents");
    }
    const std::string titledText = titled.text();
    EXPECT_NE(titledText.find("Sent per agent"), std::string::npos);
    EXPECT_NE(titledText.find("colspan"), std::string::npos);
    EXPECT_EQ(titled.rows(), (TgtRows{{"", "Documents"}, {"Agent", "Min", "Max", "Mean", "Std.dev"}}));
}

TEST(TopicGroupStatistics, AttributeCellsFlowHeaderAndRetain)
{
    CNodeSet nodes(tgsNodeset("topics", "organization"), 2);
    const auto add = [&](const std::string& name, AttributeType type) {
        return nodes.nodeAttributes.getOrCreate(AttributeInfo(name, type, true));
    };
    // Values are set for node 0 only, so node 1 shows how a missing value prints: as an empty
    // cell, not as 0.
    add("score", AttributeType::NUMBER)->second.addNumber(0, 2.5f);
    add("group", AttributeType::CATEGORY_NUMBER)->second.addNumber(0, 3.0f);
    add("label", AttributeType::TEXT)->second.addString(0, "<i>t</i>");
    ranked_test::Html html;
    html.out.columns("10 10 10");
    for (int node = 0; node < 2; ++node) {
        for (const char* name : {"score", "group", "label"})
            tgs::print(*nodes.nodeAttributes.find(name), node, html.out);
        html.out.endOfLine();
    }
    EXPECT_EQ(html.rows(), (TgtRows{{"2.5", "3", "<i>t</i>"}, {"", "", ""}}));
    // The parsed rows hold the markup as plain text while the raw output lacks it, so the two
    // checks together show that the cell text was escaped.
    EXPECT_FALSE(html.has("<i>t</i>"));

    ranked_test::Html header;
    {
        velk::reports::Table table(header.out, "20", velk::reports::NO_STYLE);
        std::map<kvr::GraphID, tgs::GroupFlow> flows;
        // Indexing the map creates a default flow, since only the keys matter to the header.
        // "talk" goes in first but "mail" comes out first, because the columns follow the map's
        // key order.
        flows[kvr::GraphID(kTgsAgents, kTgsAgents, "talk")];
        flows[kvr::GraphID(kTgsAgents, kTgsAgents, "mail")];
        tgs::createAgentOfInterestFlowTableColumns(flows, table, header.out);
    }
    EXPECT_EQ(header.rows(), (TgtRows{{"Actor of interest", "mail", "talk"}}));

    std::vector<float> values{1, 2, 3, 4};
    // Entries whose index is not listed become 0 and the length stays 4, so positions still match
    // node indices. The repeated 3 has no further effect.
    CReportTopicGroup::retain(values, {3, 0, 3});
    EXPECT_EQ(values, (std::vector<float>{1, 0, 0, 4}));
}

TEST(TopicGroupStatistics, FeaturesNeedAPositiveValue)
{
    velk::reports::topic_group::DocumentFeatures features;
    features.add("zeros", "Concepts", {0, 0, 0});
    features.add("none", "Concepts", {});
    // A nonzero value is not enough: -1 and 0 contain nothing above zero, so this feature is
    // dropped like the all-zero and empty ones.
    features.add("negative", "Concepts", {-1, 0});
    features.add("some", "Concepts", {0, 2, 0});
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0].name, "some");
    EXPECT_EQ(features[0].kind, "Concepts");

    CNodeSet documents(kTgsDocuments, 3);
    documents.addAttributeVector("retweets", std::vector<float>{0, 4, 1});
    documents.addAttributeVector("quiet", std::vector<float>{0, 0, 0});
    features.add({documents.nodeAttributes.find("retweets"), documents.nodeAttributes.find("quiet")});
    ASSERT_EQ(features.size(), 2u);
    EXPECT_EQ(features[1].name, "retweets");
    EXPECT_EQ(features[1].kind, "");
    EXPECT_EQ(features[1].values, (std::vector<float>{0, 4, 1}));
    // Sizes the per-agent vectors of the features already in the list and fills them with zeros.
    features.resizeAgents(4);
    EXPECT_EQ(features[0].documentsPerAgent, std::vector<float>(4, 0.0f));
    EXPECT_EQ(features[1].countPerAgent, std::vector<float>(4, 0.0f));
}

// Takes a report over the hand-made network through parsing, init, group data and measures, so
// that each test can go straight to the document feature analysis. The documents also carry a
// "retweets" attribute, which serves as a reference indicator.
class TopicGroupFeatureAnalysis : public TopicGroupFixture {
protected:
    void SetUp() override
    {
        TopicGroupFixture::SetUp();
        Network network = handNetwork();
        network.getNodeSet(kTgsDocuments, true)
            ->addAttributeVector("retweets", std::vector<float>{3, 0, 1, 0, 0, 0, 0, 0});
        cache = std::make_unique<CNetCache>(catalogue, network);
        std::string parameters = handParameters();
        // The searched text must match handParameters() character for character; otherwise find
        // returns npos and replace throws std::out_of_range. The "absent" property names an
        // attribute the documents lack, and the tests expect it to be skipped.
        parameters.replace(parameters.find("<documentNodeset id='document' type='resource'/>"),
                           std::string("<documentNodeset id='document' type='resource'/>").size(),
                           "<documentNodeset id='document' type='resource'>"
                           "<referenceIndicatorProperty id='retweets'/><referenceIndicatorProperty id='absent'/>"
                           "</documentNodeset>");
        report = makeTopicGroupReport(parameters);
        report->parseParameters();
        report->init(*cache);
        // Group "1" holds a0, a1 and a2. If this fails, the fatal assertion in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(report->computeTopicGroupData(*cache, "1", report->topicGroupData));
        report->computeTopicGroupMeasures(*cache, report->topicGroupData);
    }

    // Builds a new list per call, because the analysis writes its per-agent results into the list
    // it is given. The tests rely on the order: index 0 is off-topic, index 1 is retweets.
    velk::reports::topic_group::DocumentFeatures features()
    {
        velk::reports::topic_group::DocumentFeatures list;
        list.add("Off-topic", "Concepts", report->offTopicConceptCount);
        list.add(report->getDocumentReferenceIndicatorIterators(*cache));
        return list;
    }

    // Declared before the report, so it is destroyed after it.
    std::unique_ptr<CNetCache> cache;
    std::unique_ptr<RecordingTopicGroupReport> report;
};

TEST_F(TopicGroupFeatureAnalysis, PerAgentDocumentsAndCharacteristics)
{
    const auto indicators = report->getDocumentReferenceIndicatorIterators(*cache);
    ASSERT_EQ(indicators.size(), 1u);
    EXPECT_TRUE(report->hasNonZeroValue(indicators, 0));
    EXPECT_FALSE(report->hasNonZeroValue(indicators, 1));

    // Documents d0, d1, d2, d5 show the manoeuvre. Per agent: a0 d0 d1, a1
    // d2, a4 d5. Off-topic counts there: d0 1, d1 2, d5 2; retweets d0 3,
    // d2 1.
    auto list = features();
    ranked_test::Html html;
    report->printDocumentFeatureAnalysis(*cache, velk::topic_group::Nuke,
                                         tgs::toMask({0, 1, 2, 5}, 8), list, html.out);
    // Counts the masked documents with a positive value, by author: a0 has d0 and d1, a4 has d5.
    // The next check sums the values instead, so a0 gets 1 + 2 = 3.
    EXPECT_EQ(list[0].documentsPerAgent, (std::vector<float>{2, 0, 0, 0, 1, 0}));
    EXPECT_EQ(list[0].countPerAgent, (std::vector<float>{3, 0, 0, 0, 2, 0}));
    // d1 has no retweets, so a0 counts d0 alone, and a1 counts d2.
    EXPECT_EQ(list[1].documentsPerAgent, (std::vector<float>{1, 1, 0, 0, 0, 0}));
    const std::string text = report_test::flatText(html.text());
    std::size_t at = 0;
    for (const char* part :
         {"Group-Level", "Nuke documents per agent.", "Off-topic documents per agent.", "retweets documents per agent.",
          "Off-topic Concepts per agent.", "retweets per agent.", "Maneuverer", "Nuke documents per agent."}) {
        // Each search resumes at the previous match, which enforces the order of the headings. The
        // last part must therefore be a second "Nuke documents per agent.", after "Maneuverer".
        at = text.find(part, at);
        ASSERT_NE(at, std::string::npos) << part;
    }
    // An attribute feature has no kind: its name, two blanks, "per agent.".
    EXPECT_TRUE(html.has("retweets  per agent."));
    const TgtRows rows = tgtValueRows(html);
    // Five tables at group level and the same five for the agents of interest.
    ASSERT_EQ(rows.size(), 10u);
    // Over the group's agents a0, a1, a2.
    tgtExpectRow(rows[0], {0, 2, 1, std::sqrt(5.0 / 3 - 1)});                       // documents 2, 1, 0
    // a4 also has an off-topic document but lies outside the group, so the mean is 2/3 over three
    // agents.
    tgtExpectRow(rows[1], {0, 2, 2.0 / 3, std::sqrt(4.0 / 3 - 4.0 / 9)});           // off-topic 2, 0, 0
    tgtExpectRow(rows[2], {0, 1, 2.0 / 3, std::sqrt(2.0 / 3 - 4.0 / 9)});           // retweets 1, 1, 0
    tgtExpectRow(rows[3], {0, 3, 1, std::sqrt(9.0 / 3 - 1)});                       // concepts 3, 0, 0
    tgtExpectRow(rows[4], {0, 3, 4.0 / 3, std::sqrt(10.0 / 3 - 16.0 / 9)});         // retweets 3, 1, 0
    // Over the agent of interest a1.
    tgtExpectRow(rows[5], {1, 1, 1, 0});
    tgtExpectRow(rows[6], {0, 0, 0, 0});
    tgtExpectRow(rows[7], {1, 1, 1, 0});
    tgtExpectRow(rows[8], {0, 0, 0, 0});
    tgtExpectRow(rows[9], {1, 1, 1, 0});
}

TEST_F(TopicGroupFeatureAnalysis, EmptyMaskNoAgentsOfInterestNoAuthorship)
{
    auto list = features();
    ranked_test::Html empty;
    report->topicGroupData.agentsOfInterest.clear();
    report->printDocumentFeatureAnalysis(*cache, velk::topic_group::Dismiss, std::vector<bool>(8, false), list,
                                         empty.out);
    EXPECT_FALSE(empty.has("Maneuverer"));
    const TgtRows rows = tgtValueRows(empty);
    ASSERT_EQ(rows.size(), 5u);
    // No document is selected, yet the three group agents still count with value 0, so the
    // extremes are 0 and not "N/A".
    for (const auto& row : rows) EXPECT_EQ(row, (std::vector<std::string>{"0", "0", "0", "0"}));

    report->dataScript.authorshipGraph =
        velk::topic_group::DataGraphId(kvr::GraphID(kTgsAgents, kTgsDocuments, "no such graph"), false);
    ranked_test::Html nothing;
    // The mask selects all eight documents, so the empty output comes from the unknown authorship
    // graph alone; not even a heading is written.
    report->printDocumentFeatureAnalysis(*cache, velk::topic_group::Dismiss, std::vector<bool>(8, true), list,
                                         nothing.out);
    EXPECT_EQ(nothing.text(), "");
}

}  // namespace
