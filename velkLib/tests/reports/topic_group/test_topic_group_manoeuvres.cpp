// The sixteen manoeuvre sections of the topic-group report, printed into
// in-memory pages. The community sections run on the hand-made network of
// topic_group_test_support.h (its flows, bridge and nuke counts are worked
// by hand in test_topic_group_computations.cpp and repeated here where a
// table shows them); the narrative sections on a network of one agent and
// one document whose counts each case sets by hand, with a test
// classifier.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/ranked_entity_support.h"
#include "topic_group_test_support.h"

using namespace topic_group_test;
namespace tgm = velk::topic_group;

namespace {

using TgmRows = std::vector<std::vector<std::string> >;
using TgmValues = std::vector<double>;

// Minimum, maximum, mean and population standard deviation.
struct TgmStatistics {
    double min;
    double max;
    double mean;
    double deviation;
};

TgmStatistics tgmStatistics(const TgmValues& values)
{
    TgmStatistics s{values.at(0), values.at(0), 0, 0};
    for (const double v : values) {
        s.min = std::min(s.min, v);
        s.max = std::max(s.max, v);
        s.mean += v / static_cast<double>(values.size());
    }
    for (const double v : values)
        s.deviation += (v - s.mean) * (v - s.mean) / static_cast<double>(values.size());
    s.deviation = std::sqrt(s.deviation);
    return s;
}

// The row's last four cells against the statistics of the values.
void tgmExpectStatistics(const std::vector<std::string>& row, const TgmValues& values)
{
    ASSERT_GE(row.size(), 4u);
    const TgmStatistics s = tgmStatistics(values);
    const double want[] = {s.min, s.max, s.mean, s.deviation};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(std::stod(row[row.size() - 4 + i]), want[i], 1e-4) << row[0] << " column " << i;
}

// Every row whose first cell is `name`, in page order.
TgmRows tgmRowsNamed(const TgmRows& rows, const std::string& name)
{
    TgmRows found;
    for (const auto& row : rows)
        if (!row.empty() && row[0] == name) found.push_back(row);
    return found;
}

// The rows after the n-th row equal to `header`, up to the next header-like
// row of the same first cell or `count` rows.
TgmRows tgmRowsAfter(const TgmRows& rows, const std::vector<std::string>& header, std::size_t count,
                     std::size_t occurrence = 0)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != header) continue;
        if (occurrence-- > 0) continue;
        return TgmRows(rows.begin() + static_cast<long>(i) + 1,
                       rows.begin() + static_cast<long>(std::min(rows.size(), i + 1 + count)));
    }
    ADD_FAILURE() << "no header " << header.at(0);
    return {};
}

// The page's text with each run of blanks as one blank, none at the ends.
std::string tgmText(ranked_test::Html& html)
{
    std::string text = report_test::flatText(
        ranked_test::unescape(std::regex_replace(html.text(), std::regex("<[^>]*>"), " ")));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The value column of each ranked table of the page, by node name.
std::vector<std::map<std::string, std::string> > tgmRankedTables(const std::string& html)
{
    std::vector<std::map<std::string, std::string> > tables;
    const std::regex table("<table[^>]*measures-ranked[^>]*>([\\s\\S]*?)</table>");
    const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    const std::regex cell("<t[dh][^>]*>([\\s\\S]*?)</t[dh]>");
    const std::regex tag("<[^>]*>");
    for (std::sregex_iterator t(html.begin(), html.end(), table), end; t != end; ++t) {
        const std::string body = (*t)[1];
        std::map<std::string, std::string> values;
        for (std::sregex_iterator r(body.begin(), body.end(), row); r != end; ++r) {
            const std::string inner = (*r)[1];
            std::vector<std::string> cells;
            for (std::sregex_iterator c(inner.begin(), inner.end(), cell); c != end; ++c)
                cells.push_back(ranked_test::unescape(std::regex_replace(std::string((*c)[1]), tag, "")));
            if (cells.size() >= 3 && cells[0] != "Rank") values[cells[1]] = cells[2];
        }
        tables.push_back(values);
    }
    return tables;
}

class TopicGroupManoeuvres : public TopicGroupFixture {
protected:
    // The report over the parameters, with d0 and d4 abusive, on the
    // group's page data.
    std::unique_ptr<RecordingTopicGroupReport> ready(CNetCache& cache, const std::string& group,
                                                     const std::string& parameters = handParameters())
    {
        auto report = makeTopicGroupReport(parameters);
        report->parseParameters();
        report->abusiveDocuments = {{0, 1.0f}, {4, 2.0f}};
        report->init(cache);
        EXPECT_TRUE(report->computeTopicGroupData(cache, group, report->topicGroupData));
        report->computeTopicGroupMeasures(cache, report->topicGroupData);
        return report;
    }
};

// handParameters() with the interaction graphs replaced.
std::string tgmWithInteraction(const std::string& graphs)
{
    std::string parameters = handParameters();
    const std::size_t from = parameters.find("<agentInteractionGraphs>");
    return parameters.substr(0, from) + "<agentInteractionGraphs>" + graphs + "</agentInteractionGraphs>";
}

// ---------------------------------------------------------------- community positive

TEST_F(TopicGroupManoeuvres, BuildGroupStatisticsAndActorRatios)
{
    CNetCache cache(catalogue, handNetwork());
    auto report = ready(cache, "1");
    ranked_test::Html html;
    report->printBuild(cache, html.out);
    const TgmRows rows = html.rows();
    // totalSent: mail (each edge once, from the higher index) a3 1 a4 1;
    // talk 3 1 0 2 3 4. Group 1 is a0 a1 a2.
    const TgmRows group = tgmRowsNamed(rows, "Topic Group Nodes");
    const TgmRows others = tgmRowsNamed(rows, "Other Nodes");
    const TgmRows all = tgmRowsNamed(rows, "All Nodes");
    ASSERT_EQ(group.size(), 2u);
    ASSERT_EQ(others.size(), 2u);
    ASSERT_EQ(all.size(), 2u);
    tgmExpectStatistics(group[0], {0, 0, 0});
    tgmExpectStatistics(others[0], {1, 1, 0});
    tgmExpectStatistics(all[0], {0, 0, 0, 1, 1, 0});
    tgmExpectStatistics(group[1], {3, 1, 0});
    tgmExpectStatistics(others[1], {2, 3, 4});
    tgmExpectStatistics(all[1], {3, 1, 0, 2, 3, 4});
    EXPECT_EQ(rows[0], (std::vector<std::string>{"", "Activity Level (out-degree)"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Nodes", "Min", "Max", "Mean", "Std.dev"}));

    // sentToNonGroup of the group: mail none; talk a0>a4 2, a1>a5 1.
    const TgmRows networks = tgmRowsAfter(rows, {"Network", "Min", "Max", "Mean", "Std.dev"}, 2);
    ASSERT_EQ(networks.size(), 2u);
    EXPECT_EQ(networks[0][0], "mail");
    tgmExpectStatistics(networks[0], {0, 0, 0});
    EXPECT_EQ(networks[1][0], "talk");
    tgmExpectStatistics(networks[1], {2, 1, 0});

    // a1 sends nothing in mail; in talk its one edge leaves the group; of
    // the 4 it receives in talk 3 come from a4.
    const std::vector<std::string> header{"Actor of interest", "mail", "talk"};
    EXPECT_EQ(tgmRowsAfter(rows, header, 1, 0), (TgmRows{{"a1", "N/A", "100%"}}));
    EXPECT_EQ(tgmRowsAfter(rows, header, 1, 1), (TgmRows{{"a1", "N/A", "75%"}}));

    // Group 2 has no agent of interest: the network table ends the section.
    auto second = ready(cache, "2");
    ranked_test::Html without;
    second->printBuild(cache, without.out);
    EXPECT_TRUE(tgmRowsNamed(without.rows(), "Actor of interest").empty());
    EXPECT_EQ(tgmText(without).find("actor of interest"), std::string::npos);
    EXPECT_EQ(tgmRowsNamed(without.rows(), "talk").size(), 1u);
}

TEST_F(TopicGroupManoeuvres, BackRanksTheGroupsReceivers)
{
    CNetCache cache(catalogue, handNetwork());
    auto report = ready(cache, "1", tgmWithInteraction("<graph id='talk'/>"));
    ranked_test::Html html;
    report->printBack(cache, html.out);
    const auto tables = tgmRankedTables(html.text());
    ASSERT_GE(tables.size(), 2u);
    // Received in talk: a0 4, a1 4, a2 2, a4 2, a5 1; only the group's stay.
    EXPECT_EQ(tables[0].at("a0"), "4");
    EXPECT_EQ(tables[0].at("a1"), "4");
    EXPECT_EQ(tables[0].at("a2"), "2");
    for (const char* other : {"a3", "a4", "a5"})
        EXPECT_TRUE(tables[0].count(other) == 0 || tables[0].at(other) == "0") << other;
    // What a1 acts on: a5, outside the group, kept.
    EXPECT_EQ(tables[1].at("a5"), "1");
    const std::string text = tgmText(html);
    EXPECT_NE(text.find("Topic Group Nodes Receiving the Most Activity"), std::string::npos);
    EXPECT_NE(text.find("Whom do the Actors of Interest Act on Most"), std::string::npos);
    EXPECT_NE(text.find("How often each actor of interest is retweeted, quoted, or replied-to."),
              std::string::npos);
    EXPECT_EQ(tgmRowsAfter(html.rows(), {"Actor of interest", "talk"}, 1), (TgmRows{{"a1", "4"}}));

    // Without agents of interest only the receivers' table.
    auto second = ready(cache, "2", tgmWithInteraction("<graph id='talk'/>"));
    ranked_test::Html without;
    second->printBack(cache, without.out);
    EXPECT_EQ(tgmText(without).find("Actors of Interest"), std::string::npos);
    EXPECT_NE(tgmText(without).find("Topic Group Nodes Receiving the Most Activity"), std::string::npos);
}

TEST_F(TopicGroupManoeuvres, BoostFollowerCounts)
{
    Network network = handNetwork();
    network.getNodeSet(kTgsAgents, true)
        ->addAttributeVector("NUMBER_FOLLOWERS", std::vector<float>{10, 12.9f, 3, 7, 0, 1});
    CNetCache cache(catalogue, network);
    auto report = ready(cache, "1");
    ranked_test::Html html;
    report->printBoost(cache, html.out);
    const TgmRows rows = html.rows();
    // Group 1: 10, 12 (12.9 counts whole followers), 3.
    const TgmRows statistics = tgmRowsAfter(rows, {"Min", "Max", "Mean", "Std.dev"}, 1);
    ASSERT_EQ(statistics.size(), 1u);
    tgmExpectStatistics(statistics[0], {10, 12, 3});
    EXPECT_EQ(tgmRowsAfter(rows, {"Actor of interest", "Followers Count"}, 1), (TgmRows{{"a1", "12"}}));

    auto second = ready(cache, "2");
    ranked_test::Html without;
    second->printBoost(cache, without.out);
    EXPECT_EQ(without.text().find("Followers Count"), std::string::npos);
    tgmExpectStatistics(tgmRowsAfter(without.rows(), {"Min", "Max", "Mean", "Std.dev"}, 1).at(0), {3, 7});

    // Without follower counts only the title and description.
    CNetCache plain(catalogue, handNetwork());
    auto none = ready(plain, "1");
    ranked_test::Html empty;
    none->printBoost(plain, empty.out);
    EXPECT_TRUE(empty.rows().empty());
    EXPECT_NE(tgmText(empty).find(tgm::Boost.description), std::string::npos);
}

TEST_F(TopicGroupManoeuvres, BridgeTablesAndExternalInternal)
{
    CNetCache cache(catalogue, handNetwork());
    auto report = ready(cache, "1");
    ranked_test::Html html;
    report->printBridge(cache, html.out);
    const TgmRows rows = html.rows();
    // bridgeSent 1 1 1 0 0 0, bridgeReferenced 1 2 0 1 2 0, offTopicSent
    // 2 0 1 0 2 0 (a4, outside the group, wrote d5 and d6).
    const TgmRows group = tgmRowsNamed(rows, "Topic Group Nodes");
    const TgmRows others = tgmRowsNamed(rows, "Other Nodes");
    ASSERT_EQ(group.size(), 3u);
    ASSERT_EQ(others.size(), 3u);
    tgmExpectStatistics(group[0], {1, 1, 1});
    tgmExpectStatistics(others[0], {0, 0, 0});
    tgmExpectStatistics(group[1], {1, 2, 0});
    tgmExpectStatistics(others[1], {1, 2, 0});
    tgmExpectStatistics(group[2], {2, 0, 1});
    tgmExpectStatistics(others[2], {0, 2, 0});
    // E/I per member: talk (E, I) a0 (2, 1), a1 (2, 1), a2 (1, 0); mail
    // a0 (1, 0), a1 (0, 2: its self-loop at both ends), a2 (1, 0).
    const TgmRows ei = tgmRowsAfter(rows, {"Network", "Min", "Max", "Mean", "Std.dev"}, 2);
    ASSERT_EQ(ei.size(), 2u);
    EXPECT_EQ(ei[0][0], "mail");
    tgmExpectStatistics(ei[0], {1, -1, 1});
    EXPECT_EQ(ei[1][0], "talk");
    tgmExpectStatistics(ei[1], {1.0 / 3, 1.0 / 3, 1});
    EXPECT_EQ(tgmRowsAfter(rows, {"Agent of interest", "Bridge Documents Sent"}, 1), (TgmRows{{"a1", "1"}}));
    EXPECT_EQ(tgmRowsAfter(rows, {"Agent of interest", "Bridge Documents Referenced-By"}, 1),
              (TgmRows{{"a1", "2"}}));

    // Group 2 has no agent of interest: the E/I table ends the section.
    auto second = ready(cache, "2");
    ranked_test::Html without;
    second->printBridge(cache, without.out);
    EXPECT_EQ(tgmText(without).find("Maneuver"), std::string::npos);
    EXPECT_EQ(tgmRowsAfter(without.rows(), {"Network", "Min", "Max", "Mean", "Std.dev"}, 2).size(), 2u);
}

TEST_F(TopicGroupManoeuvres, ExternalInternalOfAGroupInsideItselfAndOfAnEmptyGroup)
{
    // x0 and x1 talk only to each other; group "empty" has no agent.
    const kvr::NodeSetID agents = tgsNodeset("agent", "agent");
    const kvr::NodeSetID documents = tgsNodeset("document", "resource");
    Network network = report_test::makeNetwork(
        "inside", {{agents, {"x0", "x1", "x2", "x3"}}, {documents, {"d0"}}, {kTgsTopics, {"in", "empty"}}});
    tgsGraph(network, kTgsTopics, agents, "topics x agent", {{0, 0, 1}, {0, 1, 1}});
    tgsGraph(network, agents, documents, "authorship", {{0, 0, 1}});
    tgsGraph(network, documents, agents, "mentions", {{0, 2, 1}});
    tgsGraph(network, agents, agents, "talk", {{0, 1, 1}, {1, 0, 1}, {2, 3, 1}});
    CNetCache cache(catalogue, network);
    const std::string parameters =
        "<topicGroup nodesetId='topics'/><agentNodeset id='agent' type='agent'/>"
        "<authorshipGraph id='authorship'/><documentAgentGraphs><graph id='mentions'/></documentAgentGraphs>"
        "<agentInteractionGraphs><graph id='talk'/></agentInteractionGraphs>";
    const std::vector<std::string> header{"Network", "Min", "Max", "Mean", "Std.dev"};
    for (const char* group : {"in", "empty"}) {
        SCOPED_TRACE(group);
        auto report = ready(cache, group, parameters);
        ranked_test::Html html;
        report->printBridge(cache, html.out);
        const TgmRows ei = tgmRowsAfter(html.rows(), header, 1);
        ASSERT_EQ(ei.size(), 1u);
        if (std::string(group) == "in")
            EXPECT_EQ(ei[0], (std::vector<std::string>{"talk", "-1", "-1", "-1", "0"}));
        else
            EXPECT_EQ(ei[0], (std::vector<std::string>{"talk", "N/A", "N/A", "0", "0"}));
        // The receivers' table ranks the members alone: x0 and x1 received
        // one each; a group without agents has no row.
        ranked_test::Html back;
        report->printBack(cache, back.out);
        const auto tables = tgmRankedTables(back.text());
        ASSERT_FALSE(tables.empty());
        if (std::string(group) == "in")
            EXPECT_EQ(tables[0], (std::map<std::string, std::string>{{"x0", "1"}, {"x1", "1"}}));
        else
            EXPECT_TRUE(tables[0].empty());
    }
}

// ---------------------------------------------------------------- community negative

TEST_F(TopicGroupManoeuvres, NukeTablesAndPercentNuclear)
{
    CNetCache cache(catalogue, handNetwork());
    auto report = ready(cache, "1");
    ranked_test::Html html;
    report->printNuke(cache, html.out);
    const TgmRows rows = html.rows();
    // d0 (by a0) and d4 (by a3) are abusive: nukeSent 1 0 0 1 0 0; d0
    // refers to a1 a4 and d4 to a0: nukeReferenced 1 1 0 0 1 0.
    const TgmRows group = tgmRowsNamed(rows, "Topic Group Nodes");
    ASSERT_EQ(group.size(), 2u);
    tgmExpectStatistics(group[0], {1, 0, 0});
    tgmExpectStatistics(tgmRowsNamed(rows, "Other Nodes")[0], {1, 0, 0});
    tgmExpectStatistics(group[1], {1, 1, 0});
    // a1 wrote d2 (not abusive) and is referred to by d0 and d3.
    EXPECT_EQ(tgmRowsAfter(rows, {"Agent of interest", "Total Documents Sent", "Percent Nuclear"}, 1),
              (TgmRows{{"a1", "1", "0%"}}));
    EXPECT_EQ(
        tgmRowsAfter(rows, {"Agent of interest", "Total Documents Referenced-By", "Percent Nuclear"}, 1),
        (TgmRows{{"a1", "2", "50%"}}));

    // Without reference graphs only the first table; a1 without documents.
    Network unwritten = handNetwork();
    unwritten.removeGraph(kvr::GraphID(kTgsAgents, kTgsDocuments, "authorship"));
    tgsGraph(unwritten, kTgsAgents, kTgsDocuments, "authorship",
             {{0, 0, 1}, {0, 1, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {4, 6, 1}, {5, 7, 1}});
    CNetCache unwrittenCache(catalogue, unwritten);
    std::string parameters = handParameters();
    const std::string references =
        "<documentAgentGraphs><graph id='mentions'/><graph id='replies'/></documentAgentGraphs>";
    parameters.erase(parameters.find(references), references.size());
    auto without = ready(unwrittenCache, "1", parameters);
    EXPECT_TRUE(without->nukeResult.nukeReferenced.empty());
    ranked_test::Html one;
    without->printNuke(unwrittenCache, one.out);
    EXPECT_EQ(tgmRowsNamed(one.rows(), "Topic Group Nodes").size(), 1u);
    EXPECT_EQ(tgmText(one).find("nuke documents that reference an actor"), std::string::npos);
    EXPECT_EQ(tgmRowsAfter(one.rows(), {"Agent of interest", "Total Documents Sent", "Percent Nuclear"}, 1),
              (TgmRows{{"a1", "0", "N/A"}}));
}

TEST_F(TopicGroupManoeuvres, NeutralizeHasItsTextsOnly)
{
    CNetCache cache(catalogue, handNetwork());
    auto report = ready(cache, "1");
    ranked_test::Html html;
    report->printNeutralize(cache, html.out);
    EXPECT_EQ(tgmText(html), "Neutralize " + tgm::Neutralize.description);
}

TEST_F(TopicGroupManoeuvres, NeglectFlagsAgentsBelowOneDeviation)
{
    CNetCache cache(catalogue, handNetwork());
    auto report = ready(cache, "1");
    ranked_test::Html html;
    report->printNeglect(cache, html.out);
    // Activity (mail + talk sent) 3 1 0 3 4 4: mean 2.5, deviation 1.5, so
    // only a2 (0) is below 1; a1 at exactly 1 is not.
    const TgmRows rows = html.rows();
    tgmExpectStatistics(tgmRowsNamed(rows, "Topic Group Nodes").at(0), {0, 0, 1});
    tgmExpectStatistics(tgmRowsNamed(rows, "All Nodes").at(0), {0, 0, 1, 0, 0, 0});
    EXPECT_EQ(tgmRowsAfter(rows, {"Agent of interest", "Has low interation?"}, 1), (TgmRows{{"a1", "No"}}));

    // Equal activity everywhere: nobody is low.
    Network ring = handNetwork();
    tgsGraph(ring, kTgsAgents, kTgsAgents, "ring",
             {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 0, 1}});
    CNetCache ringCache(catalogue, ring);
    auto equal = ready(ringCache, "1", tgmWithInteraction("<graph id='ring'/>"));
    ranked_test::Html flat;
    equal->printNeglect(ringCache, flat.out);
    tgmExpectStatistics(tgmRowsNamed(flat.rows(), "All Nodes").at(0), {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(tgmRowsAfter(flat.rows(), {"Agent of interest", "Has low interation?"}, 1),
              (TgmRows{{"a1", "No"}}));
}

TEST_F(TopicGroupManoeuvres, NarrowCountsDistinctAgentsOnce)
{
    // echo: a1 and a0 in both directions (a0>a1 again as in talk) and a
    // self-loop on a1.
    Network network = handNetwork();
    auto echo = tgsGraph(network, kTgsAgents, kTgsAgents, "echo", {{1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
    echo->matrixProperties.diagonal = true;
    CNetCache cache(catalogue, network);
    auto report = ready(cache, "1", tgmWithInteraction("<graph id='talk'/><graph id='echo'/>"));
    ranked_test::Html html;
    report->printNarrow(cache, html.out);
    const TgmRows rows = html.rows();
    // Sent + received, echo then talk: a0 2+7, a1 2+5, a2 0+2, a3 0+2,
    // a4 0+5, a5 0+5 (the self-loop adds nothing).
    const TgmRows group = tgmRowsNamed(rows, "Topic Group Nodes");
    ASSERT_EQ(group.size(), 2u);
    tgmExpectStatistics(group[0], {9, 7, 2});
    tgmExpectStatistics(tgmRowsNamed(rows, "Other Nodes").at(0), {2, 5, 5});
    // Distinct partners: a0 a1 a4 a5, a1 a0 a4 a5, a2 a3, a3 a2, a4 a0 a1,
    // a5 a1 a0.
    tgmExpectStatistics(group[1], {3, 3, 1});
    tgmExpectStatistics(tgmRowsNamed(rows, "All Nodes").at(1), {3, 3, 1, 1, 2, 2});
    // Three cells under three headers, the third in the default column.
    EXPECT_EQ(tgmRowsAfter(rows, {"Agent of interest", "Total interaction", "Distinct Agents"}, 1),
              (TgmRows{{"a1", "7", "3"}}));
    // Into a1: talk 4 and echo 1; into the group what its members
    // received: a0 1 + 4, a1 5, a2 2.
    EXPECT_EQ(
        tgmRowsAfter(
            rows, {"Agent of interest", "Total interaction into Agent", "Total interaction into Group"}, 1),
        (TgmRows{{"a1", "5", "12"}}));

    // The same in the text form: the third cell is written, not dropped.
    std::ostringstream target;
    velk::utils::OutStream text(target);
    report->printNarrow(cache, text);
    const std::string flat = report_test::flatText(target.str());
    EXPECT_NE(flat.find("a1 7 3"), std::string::npos) << flat;
    EXPECT_NE(flat.find("a1 5 12"), std::string::npos) << flat;
}

// ---------------------------------------------------------------- narrative

// Fills the eight categories of the one document from the case.
class TgnClassifiedReport : public RecordingTopicGroupReport {
public:
    using RecordingTopicGroupReport::RecordingTopicGroupReport;
    void classifyDocuments(DocumentConceptCategories& c) override
    {
        RecordingTopicGroupReport::classifyDocuments(c);
        const std::vector<std::pair<std::vector<float>*, float> > fill{
            {&c.abusive, abusive},
            {&c.absolutist, absolutist},
            {&c.negation, negation},
            {&c.pronouns, pronouns},
            {&c.numbers, numbers},
            {&c.newsMedia, newsMedia},
            {&c.governmentActors, governmentActors}};
        for (const auto& [vector, value] : fill) vector->assign(vector->size(), value);
    }
    float abusive = 0, absolutist = 0, negation = 0, pronouns = 0, numbers = 0, newsMedia = 0,
          governmentActors = 0;
};

struct TgnCase {
    const char* name;
    float onTopic, exclusive, abusive, absolutist, negation, pronouns, numbers, newsMedia, government,
        reference;
    bool indicators;  // whether the parameters name the reference attribute
    // Selected by Enhance Explain Excite Engage Dismiss Distort Dismay Distract.
    const char* selected;
};

class TopicGroupNarrative : public TopicGroupFixture {
protected:
    // One agent n0 in group "1" who wrote the one document d0, which carries
    // the reference attribute "quoted".
    Network narrativeNetwork(float reference)
    {
        const kvr::NodeSetID agents = tgsNodeset("agent", "agent");
        const kvr::NodeSetID documents = tgsNodeset("document", "resource");
        Network network =
            report_test::makeNetwork("story", {{agents, {"n0"}}, {documents, {"d0"}}, {kTgsTopics, {"1"}}});
        tgsGraph(network, kTgsTopics, agents, "topics x agent", {{0, 0, 1}});
        tgsGraph(network, agents, documents, "authorship", {{0, 0, 1}});
        network.getNodeSet(documents, true)->addAttributeVector("quoted", std::vector<float>{reference});
        return network;
    }

    std::unique_ptr<TgnClassifiedReport> narrativeReport(const TgnCase& c, CNetCache& cache,
                                                         bool authorship = true)
    {
        const std::string parameters =
            std::string("<topicGroup nodesetId='topics'/><agentNodeset id='agent' type='agent'/>") +
            "<documentNodeset id='document' type='resource'>" +
            (c.indicators ? "<referenceIndicatorProperty id='quoted'/>" : "") + "</documentNodeset>" +
            (authorship ? "<authorshipGraph id='authorship'/>" : "");
        makeTopicGroupReport(parameters);
        auto report = std::make_unique<TgnClassifiedReport>(catalogue, *script);
        report->setReportId("topicGroup");
        report->streamManager = &manager;
        report->parseParameters();
        report->abusive = c.abusive;
        report->absolutist = c.absolutist;
        report->negation = c.negation;
        report->pronouns = c.pronouns;
        report->numbers = c.numbers;
        report->newsMedia = c.newsMedia;
        report->governmentActors = c.government;
        report->init(cache);
        EXPECT_TRUE(report->computeTopicGroupData(cache, "1", report->topicGroupData));
        report->computeTopicGroupMeasures(cache, report->topicGroupData);
        // The concept counts as the case sets them.
        report->onTopicConceptCount = {c.onTopic};
        report->exclusiveOffTopicConceptCount = {c.exclusive};
        return report;
    }
};

using TgnSection = void (CReportTopicGroup::*)(CNetCache&, velk::utils::OutStream&);
const TgnSection kTgnSections[] = {&CReportTopicGroup::printEnhance, &CReportTopicGroup::printExplain,
                                   &CReportTopicGroup::printExcite,  &CReportTopicGroup::printEngage,
                                   &CReportTopicGroup::printDismiss, &CReportTopicGroup::printDistort,
                                   &CReportTopicGroup::printDismay,  &CReportTopicGroup::printDistract};
const tgm::Category* const kTgnCategories[] = {&tgm::Enhance, &tgm::Explain, &tgm::Excite, &tgm::Engage,
                                               &tgm::Dismiss, &tgm::Distort, &tgm::Dismay, &tgm::Distract};

// The titles of the document tables ("<name> documents per agent.") of the
// section, in order.
std::vector<std::string> tgnDocumentTables(const std::string& text)
{
    std::vector<std::string> names;
    const std::regex title("([A-Za-z][A-Za-z \\-]*?) documents per agent\\.");
    for (std::sregex_iterator t(text.begin(), text.end(), title), end; t != end; ++t)
        names.push_back((*t)[1]);
    return names;
}

TEST_F(TopicGroupNarrative, SelectionRules)
{
    const TgnCase cases[] = {
        // name, on, excl, abus, absol, neg, pron, num, news, gov, ref, indicators, selected
        {"two topic concepts are never Enhance", 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, true, "00000000"},
        {"one topic concept and an exclusive one", 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, true, "10000000"},
        {"one topic concept alone", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, "00000000"},
        {"a reference without classifier counts", 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, true, "00110000"},
        {"a reference without indicator attributes", 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, false, "00000000"},
        {"a number", 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, true, "01000000"},
        {"a news medium", 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, true, "01000000"},
        {"a government actor", 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, true, "01000000"},
        {"a pronoun", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, false, "00100000"},
        {"an absolutist concept", 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, true, "00101110"},
        {"a negation", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, true, "00001010"},
        {"an abusive concept", 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, true, "00001010"},
        {"off topic with an exclusive concept", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, true, "00000001"},
        {"off topic with everything else", 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, true, "00000001"},
        {"off topic with nothing", 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, true, "00000000"},
    };
    for (const TgnCase& c : cases) {
        SCOPED_TRACE(c.name);
        CNetCache cache(catalogue, narrativeNetwork(c.reference));
        auto report = narrativeReport(c, cache);
        std::string selected;
        for (std::size_t s = 0; s < 8; ++s) {
            ranked_test::Html html;
            (report.get()->*kTgnSections[s])(cache, html.out);
            // The first table counts the section's documents per agent: the
            // one agent wrote 1 or 0 of them.
            const TgmRows rows = tgmRowsAfter(html.rows(), {"Min", "Max", "Mean", "Std.dev"}, 1);
            ASSERT_EQ(rows.size(), 1u) << kTgnCategories[s]->name;
            selected += rows[0].at(1) == "1" ? '1' : '0';
        }
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(TopicGroupNarrative, FeatureListsAndTexts)
{
    const TgnCase everything{"every count", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, true, ""};
    CNetCache cache(catalogue, narrativeNetwork(1));
    auto report = narrativeReport(everything, cache);
    const std::vector<std::vector<std::string> > expected{
        {"Enhance", "On-Topic", "Other-Gist"},
        {"Explain", "On-Topic", "Number", "News Media", "Government Agency"},
        {"Excite", "On-Topic", "First Person Pronouns", "Absolutist", "quoted"},
        {"Engage", "On-Topic", "quoted"},
        {"Dismiss", "On-Topic", "Negative", "Absolutist", "Abusive"},
        {"Distort", "On-Topic", "Absolutist"},
        {"Dismay", "On-Topic", "Negative", "Absolutist", "Abusive"},
        // "No On-Topic" holds no value above 0 for an on-topic document.
        {"Distract", "Completely Off-Topic", "Negative"}};
    for (std::size_t s = 0; s < 8; ++s) {
        SCOPED_TRACE(kTgnCategories[s]->name);
        ranked_test::Html html;
        (report.get()->*kTgnSections[s])(cache, html.out);
        const std::string text = tgmText(html);
        EXPECT_EQ(
            text.rfind(kTgnCategories[s]->name + " " + kTgnCategories[s]->description + " A document is", 0),
            0u)
            << text;
        EXPECT_EQ(tgnDocumentTables(text), expected[s]);
    }
    // An off-topic document shows "No On-Topic".
    const TgnCase off{"off topic", 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, true, ""};
    auto offReport = narrativeReport(off, cache);
    ranked_test::Html distract;
    offReport->printDistract(cache, distract.out);
    EXPECT_EQ(tgnDocumentTables(tgmText(distract)),
              (std::vector<std::string>{"Distract", "No On-Topic", "Completely Off-Topic", "Negative"}));

    // Enhance without the authorship graph: its texts only.
    auto unauthored = narrativeReport(everything, cache, false);
    ranked_test::Html enhance;
    unauthored->printEnhance(cache, enhance.out);
    EXPECT_TRUE(enhance.rows().empty());
    EXPECT_NE(tgmText(enhance).find("A document is Enhance if"), std::string::npos);

    // Without on-topic counts no narrative section goes on.
    report->onTopicConceptCount.clear();
    for (std::size_t s = 0; s < 8; ++s) {
        ranked_test::Html html;
        (report.get()->*kTgnSections[s])(cache, html.out);
        EXPECT_TRUE(html.rows().empty()) << kTgnCategories[s]->name;
    }
}

}  // namespace
