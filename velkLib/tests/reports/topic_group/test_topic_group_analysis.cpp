// The topic-group report's analysis pages on the hand-made network of
// topic_group_test_support.h, extended by a chat graph, two agent x concept
// graphs and topic-group attributes: the selected-groups table, the page
// of one group with its attribute table, links to the four manoeuvre pages
// and key-node tables, and the availability test of the sixteen sections.
// Total degrees are checked against NetworkX at test time, the concept
// degrees against the graphs worked by hand. The HTML pages are written under
// VELK_TOPIC_GROUP_ANALYSIS_PAGES_DIR (one folder per test) when it is set,
// and opened in headless Chromium by the CTest pair
// "topic_group_analysis_pages".

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/ranked_entity_support.h"
#include "kelvra/progress.h"
#include "test_support/browser_expect.h"
#include "test_support/python_runner.h"
#include "topic_group_test_support.h"
#include "velk/script/velk_script_loader.h"

using namespace topic_group_test;
using report_test::caught;
using report_test::readFile;
namespace tga = velk::topic_group;

namespace {

using TgaRows = std::vector<std::vector<std::string> >;

const std::string kTgaAssets = VELK_REPORT_ASSETS_DIR;
const kvr::NodeSetID kTgaContacts = tgsNodeset("contacts", "agent");
const kvr::NodeSetID kTgaLocations = tgsNodeset("location", "location");

// chat (directed, weighted): inside group 1 a0>a1, a1>a0, a1>a2, a2>a0;
// a0>a3, a4>a2 and a5>a1 leave or enter it.
const std::vector<Cell> kTgaChat = {{0, 1, 2}, {1, 0, 1}, {1, 2, 5}, {2, 0, 1},
                                    {0, 3, 1}, {4, 2, 2}, {5, 1, 1}};

class TgaOneNetworkLoader : public CVelkScriptLoader {
public:
    using CVelkScriptLoader::CVelkScriptLoader;
    int getNetworkCount() const override { return 1; }
};

// The hand-made network with the chat graph, agent x knowledge "uses",
// agent x contacts "knows" (contacts are of the agents' class) and
// agent x location "located" (no topic group has locations); topic groups
// "1" and "2" carry Cohesion, label and Size (none for "2").
Network tgaNetwork()
{
    Network network = handNetwork();
    auto chat = tgsGraph(network, kTgsAgents, kTgsAgents, "chat", kTgaChat);
    chat->matrixProperties.diagonal = false;
    // Group 1 holds k0 k1 (worked in the support file), c0 c2; group 2 c1.
    tgsGraph(network, kTgsAgents, kTgsKnowledge, "uses",
             {{0, 0, 3}, {0, 1, 1}, {0, 3, 1}, {1, 1, 2}, {2, 0, 1}, {2, 2, 1}, {3, 2, 1}, {4, 0, 1}});
    CNodeSet contacts(kTgaContacts, 3);
    for (int i = 0; i < 3; ++i) contacts.setNodeId(i, "c" + std::to_string(i));
    network.addNodeSet(contacts);
    tgsGraph(network, kTgsTopics, kTgaContacts, "topics x contacts", {{0, 0, 1}, {0, 2, 1}, {1, 1, 1}});
    tgsGraph(network, kTgsAgents, kTgaContacts, "knows",
             {{0, 0, 1}, {0, 1, 1}, {1, 2, 1}, {2, 0, 1}, {3, 2, 1}});
    network.addNodeSet(kTgaLocations, 2);
    tgsGraph(network, kTgsAgents, kTgaLocations, "located", {{0, 0, 1}});

    auto topics = network.getNodeSet(kTgsTopics, true);
    topics->addAttributeVector("Size", std::vector<float>{3, 2});
    topics->addAttributeVector("label", std::vector<std::string>{"first", "<i>second</i>"});
    topics->addAttributeVector("Cohesion", std::vector<float>{0.5f, 0.25f});
    topics->nodeAttributes.find("Size")->second.clearValue(1);
    return network;
}

std::string tgaParameters(const std::string& nodes, const std::string& interaction,
                          const std::string& concepts)
{
    return "<topicGroup nodesetId='topics'>" + nodes +
           "</topicGroup>"
           "<agentNodeset id='agent' type='agent'><node id='a1'/></agentNodeset>"
           "<documentNodeset id='document' type='resource'/>"
           "<conceptNodesets><nodeset id='knowledge' type='knowledge'/></conceptNodesets>"
           "<authorshipGraph id='authorship'/>"
           "<documentConceptGraphs><graph id='doc knowledge'/><graph id='doc "
           "belief'/></documentConceptGraphs>"
           "<documentAgentGraphs><graph id='mentions'/><graph id='replies'/></documentAgentGraphs>"
           "<agentInteractionGraphs>" +
           interaction + "</agentInteractionGraphs><agentConceptGraphs>" + concepts + "</agentConceptGraphs>";
}

// The text without tags, entities resolved.
std::string tgaText(const std::string& html)
{
    return ranked_test::unescape(std::regex_replace(html, std::regex("<[^>]*>"), ""));
}

// The rows of the first table after `from` in the page, cell texts.
TgaRows tgaTableAfter(const std::string& html, const std::string& from)
{
    const std::size_t at = html.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return {};
    const std::string rest = html.substr(at);
    std::smatch table;
    if (!std::regex_search(rest, table, std::regex("<table[^>]*>([\\s\\S]*?)</table>"))) return {};
    const std::string body = table[1];
    TgaRows rows;
    const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    const std::regex cell("<t[dh][^>]*>([\\s\\S]*?)</t[dh]>");
    for (std::sregex_iterator r(body.begin(), body.end(), row), end; r != end; ++r) {
        const std::string inner = (*r)[1];
        std::vector<std::string> cells;
        for (std::sregex_iterator c(inner.begin(), inner.end(), cell); c != end; ++c)
            cells.push_back(tgaText((*c)[1]));
        rows.push_back(cells);
    }
    return rows;
}

// A ranked table's raw values by node name (the unscaled column when the
// table has one).
std::map<std::string, double> tgaRanked(const TgaRows& rows)
{
    std::map<std::string, double> values;
    if (rows.empty()) return values;
    std::size_t column = 2;
    for (std::size_t i = 0; i < rows[0].size(); ++i)
        if (rows[0][i] == "Unscaled") column = i;
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (rows[r].size() > column) values[rows[r][1]] = std::stod(rows[r][column]);
    return values;
}

class TopicGroupAnalysisPages : public TopicGroupFixture {
protected:
    // This test's folder: under the browser-checked folder when it is set.
    std::string pagesFolderOfTest()
    {
        const char* root = std::getenv("VELK_TOPIC_GROUP_ANALYSIS_PAGES_DIR");
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::filesystem::path path = root != nullptr && *root != '\0'
                                               ? std::filesystem::path(root) / name
                                               : std::filesystem::path(out(name));
        std::error_code error;
        std::filesystem::remove_all(path, error);
        std::filesystem::create_directories(path);
        return path.string();
    }

    // The report run over the network in HTML; answers the folder.
    std::string run(const Network& network, const std::string& parameters)
    {
        const std::string folder = pagesFolderOfTest();
        std::ostringstream progressText;
        velk::CProgress progress(&progressText);
        TgaOneNetworkLoader loader(catalogue);
        auto report =
            makeTopicGroupReport(parameters, "html", folder + "/tg", true, "<measures allMeasures='true'/>");
        report->progressListener = &progress;
        report->scriptLoader = &loader;
        report->reportAssetFolder = kTgaAssets;
        report->open();
        CNetCache cache(catalogue, network);
        report->append(cache);
        report->close();
        manager.clear();
        return folder;
    }
};

TEST_F(TopicGroupAnalysisPages, SelectedGroupsAndTheGroupPage)
{
    const std::string folder =
        run(tgaNetwork(), tgaParameters("<node id='9'/><node id='2'/><node id='1'/>",
                                        "<graph id='chat'/><graph id='ghost'/>",
                                        "<graph id='uses'/><graph id='knows'/><graph id='nowhere'/>"));
    const std::string main = readFile(folder + "/tg.html");
    // One row per group the node set holds, in id order; no value for a
    // text attribute or a missing number (report pages show four decimals).
    EXPECT_EQ(tgaTableAfter(main, "Selected Topic Groups"),
              (TgaRows{{"Topic Group", "Cohesion", "label", "Size"},
                       {"Topic Group 1", "0.5000", "", "3"},
                       {"Topic Group 2", "0.2500", "", ""}}));
    EXPECT_NE(main.find("href=\"tg_hand-topic-group-1.html\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder + "/tg_hand-topic-group-9.html"));

    const std::string second = readFile(folder + "/tg_hand-topic-group-2.html");
    EXPECT_EQ(
        tgaTableAfter(second, "Topic Group - 2 Analysis"),
        (TgaRows{{"Statistic", "Value"}, {"Cohesion", "0.2500"}, {"label", "<i>second</i>"}, {"Size", ""}}));
    EXPECT_EQ(second.find("<i>second</i>"), std::string::npos);

    const std::string page = readFile(folder + "/tg_hand-topic-group-1.html");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("This contains a detailed analysis of the specified topic group."),
              std::string::npos);
    // The attribute table in attribute-map order (names ignoring case).
    EXPECT_EQ(tgaTableAfter(page, "Topic Group - 1 Analysis"),
              (TgaRows{{"Statistic", "Value"}, {"Cohesion", "0.5000"}, {"label", "first"}, {"Size", "3"}}));
    for (const char* suffix :
         {"community-positive", "community-negative", "narrative-positive", "narrative-negative"}) {
        const std::string file = std::string("tg_hand-1-") + suffix + "-analyses.html";
        EXPECT_NE(page.find("href=\"" + file + "\""), std::string::npos) << file;
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + file)) << file;
    }
    for (const char* link : {"Community / Positive analyses", "Community / Negative analyses",
                             "Narrative / Positive analyses", "Narrative / Negative analyses"})
        EXPECT_NE(page.find(link), std::string::npos) << link;
    const std::string positive = readFile(folder + "/tg_hand-1-community-positive-analyses.html");
    EXPECT_NE(positive.find("Community / Positive Analyses"), std::string::npos);
    std::size_t previous = 0;
    for (const char* section : {">Build<", ">Back<", ">Boost<", ">Bridge<"}) {
        const std::size_t at = positive.find(section);
        EXPECT_NE(at, std::string::npos) << section;
        EXPECT_GT(at, previous) << section;
        previous = at;
    }

    // Total degree in group 1's part of chat, weights ignored (NetworkX).
    std::string edges;
    const char* const names[] = {"a0", "a1", "a2", "a3", "a4", "a5"};
    for (const Cell& c : kTgaChat)
        edges += "('" + std::string(names[std::get<0>(c)]) + "','" + names[std::get<1>(c)] + "'),";
    const std::string degrees = test_support::runPython(
        "import networkx as nx\nmembers = ['a0', 'a1', 'a2']\ng = nx.DiGraph()\ng.add_nodes_from(members)\n"
        "g.add_edges_from(e for e in [" +
        edges + "] if e[0] in members and e[1] in members)\nfor n in members: print(n, g.degree(n))\n");
    std::map<std::string, double> expected;
    std::istringstream lines(degrees);
    for (std::string name; lines >> name;) lines >> expected[name];
    ASSERT_EQ(expected.size(), 3u) << degrees;
    EXPECT_EQ(tgaRanked(tgaTableAfter(page, "High Interacting Agents (total degree centrality)")), expected);
    EXPECT_NE(page.find("The Unscaled column counts the links each agent sends and receives within the topic "
                        "group, a mutual pair twice."),
              std::string::npos);
    EXPECT_EQ(page.find("distinct other agents"), std::string::npos);

    // uses on group 1's agents and k0 k1: a0 k0 k1, a1 k1, a2 k0.
    using Values = std::map<std::string, double>;
    EXPECT_EQ(tgaRanked(tgaTableAfter(
                  page, "Agents connected to the most distinct knowledge (out-degree centrality)")),
              (Values{{"a0", 2}, {"a1", 1}, {"a2", 1}}));
    EXPECT_EQ(tgaRanked(tgaTableAfter(
                  page, "knowledge connected to the most distinct Agents (in-degree centrality)")),
              (Values{{"k0", 2}, {"k1", 2}}));
    EXPECT_NE(page.find("The number of distinct knowledge to which each agent connects in the topic group."),
              std::string::npos);
    EXPECT_NE(page.find("The knowledge nodes connected to the most distinct agents in the topic group."),
              std::string::npos);
    // knows on group 1's agents and c0 c2: a0 c0, a1 c2, a2 c0.
    EXPECT_EQ(tgaRanked(tgaTableAfter(
                  page, "Agents connected to the most distinct contacts (out-degree centrality)")),
              (Values{{"a0", 1}, {"a1", 1}, {"a2", 1}}));
    EXPECT_EQ(tgaRanked(tgaTableAfter(
                  page, "contacts connected to the most distinct Agents (in-degree centrality)")),
              (Values{{"c0", 2}, {"c2", 1}}));
}

TEST_F(TopicGroupAnalysisPages, WithoutAttributesOrGraphsThePageHasTheTableAndLinksOnly)
{
    const std::string folder = run(handNetwork(), tgaParameters("<node id='1'/>", "", ""));
    const std::string page = readFile(folder + "/tg_hand-topic-group-1.html");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(tgaTableAfter(page, "Topic Group - 1 Analysis"), (TgaRows{{"Statistic", "Value"}}));
    std::size_t tables = 0;
    for (std::size_t at = page.find("<table"); at != std::string::npos; at = page.find("<table", at + 1))
        ++tables;
    EXPECT_EQ(tables, 1u);
    EXPECT_EQ(page.find("centrality)"), std::string::npos);
    for (const char* link : {"Community / Positive analyses", "Community / Negative analyses",
                             "Narrative / Positive analyses", "Narrative / Negative analyses"})
        EXPECT_NE(page.find(link), std::string::npos) << link;
}

TEST_F(TopicGroupAnalysisPages, UnknownGroupAndConceptsWithoutMask)
{
    CNetCache cache(catalogue, tgaNetwork());
    auto report = makeTopicGroupReport(tgaParameters("<node id='1'/>", "", "<graph id='located'/>"), "text",
                                       out("direct"), true, "<measures allMeasures='true'/>");
    report->parseParameters();
    report->init(cache);
    ranked_test::Html unknown;
    report->printTopicGroupAnalysis(cache, "9", unknown.out);
    const std::string text = report_test::flatText(tgaText(unknown.text()));
    EXPECT_NE(text.find("Topic Group - 9 Analysis"), std::string::npos) << text;
    EXPECT_NE(text.find("Could not find the topic group node: 9"), std::string::npos) << text;
    EXPECT_EQ(text.find("Statistic"), std::string::npos) << text;
    EXPECT_EQ(text.find("analyses"), std::string::npos) << text;

    // Group 1 has no locations: the page stops with the mask message (its
    // manoeuvre pages are text here, beside the test's files).
    std::ostringstream target;
    velk::utils::OutStream textStream(target);
    EXPECT_EQ(caught([&] { report->printTopicGroupAnalysis(cache, "1", textStream); }),
              "Concept mask map does not contain a mask for concept nodeset location");
}

// A square topic group x concept graph with symmetric cells, flagged
// undirected as a reader may leave it: its concepts still count by column.
TEST_F(TopicGroupAnalysisPages, NodeSummaryOfASymmetricLookingConceptGraph)
{
    Network network = handNetwork();
    const kvr::NodeSetID pair = tgsNodeset("pair", "belief");
    CNodeSet nodes(pair, 2);
    nodes.setNodeId(0, "p0");
    nodes.setNodeId(1, "p1");
    network.addNodeSet(nodes);
    tgsGraph(network, kTgsTopics, pair, "topics x pair", {{0, 1, 1}, {1, 0, 1}})->matrixProperties.symmetric = true;
    CNetCache cache(catalogue, network);
    auto report = makeTopicGroupReport(
        "<topicGroup nodesetId='topics'/><agentNodeset id='agent' type='agent'/>"
        "<conceptNodesets><nodeset id='pair' type='belief'/></conceptNodesets>");
    report->parseParameters();
    report->init(cache);
    ranked_test::Html html;
    report->printTopicGroupNodeSummary(cache, html.out);
    std::map<std::string, std::string> values;
    for (const auto& row : html.rows())
        if (row.size() >= 3 && (row[1] == "p0" || row[1] == "p1")) values[row[1]] = row[2];
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"p0", "1"}, {"p1", "1"}}));
}

// Eight agents a..h, group 1 = {a, b, c} (k1, k2), group 2 = {e, f} (k3);
// talk a<>b, a<>c, b>c, a>d, e>d, d>a, g>b, f>e, h>c; documents d1 (by a;
// k1), d2 (b; k1 k4), d3 (f; k1), d4 (g; k2); d1 mentions b; a is the agent
// of interest. Every expected number is counted by hand from these lists.
Network tgaEightAgents()
{
    const kvr::NodeSetID documents = tgsNodeset("document", "resource");
    Network network = report_test::makeNetwork(
        "eight", {{kTgsAgents, {"a", "b", "c", "d", "e", "f", "g", "h"}},
                  {documents, {"d1", "d2", "d3", "d4"}},
                  {kTgsKnowledge, {"k1", "k2", "k3", "k4"}},
                  {kTgsTopics, {"1", "2"}}});
    tgsGraph(network, kTgsTopics, kTgsAgents, "topics x agent",
             {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 4, 1}, {1, 5, 1}});
    tgsGraph(network, kTgsTopics, kTgsKnowledge, "topics x knowledge", {{0, 0, 1}, {0, 1, 1}, {1, 2, 1}});
    tgsGraph(network, kTgsAgents, documents, "authorship", {{0, 0, 1}, {1, 1, 1}, {5, 2, 1}, {6, 3, 1}});
    tgsGraph(network, documents, kTgsKnowledge, "doc knowledge",
             {{0, 0, 1}, {1, 0, 1}, {1, 3, 1}, {2, 0, 1}, {3, 1, 1}});
    tgsGraph(network, documents, kTgsAgents, "mentions", {{0, 1, 1}});
    tgsGraph(network, kTgsAgents, kTgsAgents, "talk",
             {{0, 1, 1}, {1, 0, 1}, {0, 2, 1}, {2, 0, 1}, {1, 2, 1}, {0, 3, 1}, {4, 3, 1}, {3, 0, 1},
              {6, 1, 1}, {5, 4, 1}, {7, 2, 1}})
        ->matrixProperties.diagonal = false;
    return network;
}

// The cell after `label` in the rows.
std::string tgaCellAfter(const TgaRows& rows, const std::string& label)
{
    for (const auto& row : rows)
        for (std::size_t c = 0; c + 1 < row.size(); ++c)
            if (row[c] == label) return row[c + 1];
    ADD_FAILURE() << "no cell " << label;
    return "";
}

TEST_F(TopicGroupAnalysisPages, EightAgentsCountedByHand)
{
    const std::string folder =
        run(tgaEightAgents(),
            "<topicGroup nodesetId='topics'><node id='1'/></topicGroup>"
            "<agentNodeset id='agent' type='agent'><node id='a'/></agentNodeset>"
            "<documentNodeset id='document' type='resource'/>"
            "<conceptNodesets><nodeset id='knowledge' type='knowledge'/></conceptNodesets>"
            "<authorshipGraph id='authorship'/>"
            "<documentConceptGraphs><graph id='doc knowledge'/></documentConceptGraphs>"
            "<documentAgentGraphs><graph id='mentions'/></documentAgentGraphs>"
            "<agentInteractionGraphs><graph id='talk'/></agentInteractionGraphs>");

    // Received by the members: a from b, c, d (3), b from a, g (2), c from
    // a, b, h (3): 8 into the group, 3 of them into a.
    const std::string negative = readFile(folder + "/tg_eight-1-community-negative-analyses.html");
    ASSERT_FALSE(negative.empty());
    EXPECT_EQ(tgaTableAfter(negative, "Maneuvered Upon"),
              (TgaRows{{"Agent of interest", "Total interaction into Agent", "Total interaction into Group"},
                       {"a", "3", "8"}}));

    // Off-topic documents per author: b's d2 (k4), f's d3 (k1 is not group
    // 2's), g's d4 (g is in no group); a's d1 is on topic. Members 0 1 0,
    // the others (d e f g h) 0 0 1 1 0: max 1, mean 0.4; all 3 / 8.
    const std::string positive = readFile(folder + "/tg_eight-1-community-positive-analyses.html");
    ASSERT_FALSE(positive.empty());
    const TgaRows offTopic =
        tgaTableAfter(positive, "These are statistics on the number of off-topic messages Sent by an actor.");
    const std::map<std::string, std::vector<double> > expected{
        {"Topic Group Nodes", {0, 1, 1.0 / 3}}, {"Other Nodes", {0, 1, 0.4}}, {"All Nodes", {0, 1, 0.375}}};
    std::size_t seen = 0;
    for (const auto& row : offTopic) {
        const auto want = expected.find(row.at(0));
        if (want == expected.end()) continue;
        ++seen;
        ASSERT_GE(row.size(), 4u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(std::stod(row[i + 1]), want->second[i], 1e-4) << row[0];
    }
    EXPECT_EQ(seen, 3u);

    // The members alone receive activity in the Back table: a 3, b 2, c 3,
    // three rows and a mean of 8 / 3 over them.
    const TgaRows back = tgaTableAfter(positive, "Topic Group Nodes Receiving the Most Activity");
    EXPECT_EQ(tgaRanked(back), (std::map<std::string, double>{{"a", 3}, {"b", 2}, {"c", 3}}));
    EXPECT_EQ(back.size(), 4u);
    // The summary table's title is its first row.
    const std::size_t title =
        positive.find("Unscaled value statistics", positive.find("Topic Group Nodes Receiving the Most Activity"));
    ASSERT_NE(title, std::string::npos);
    const TgaRows summary = tgaTableAfter(positive.substr(positive.rfind("<table", title)), "<table");
    EXPECT_EQ(tgaCellAfter(summary, "Mean:"), "2.6667");
    // What a acts on keeps every agent: b, c and d outside the group.
    EXPECT_EQ(tgaRanked(tgaTableAfter(positive, "Actors of Interest Acting the Most")),
              (std::map<std::string, double>{{"a", 0}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 0}, {"f", 0},
                                             {"g", 0}, {"h", 0}}));

    // Inside the group each member talks with the two others, but total
    // degree counts a link each way: a sends 2 and receives 2, b sends 2
    // and receives 1, c sends 1 and receives 2. The text says what is
    // counted.
    const std::string page = readFile(folder + "/tg_eight-topic-group-1.html");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(tgaRanked(tgaTableAfter(page, "High Interacting Agents (total degree centrality)")),
              (std::map<std::string, double>{{"a", 4}, {"b", 3}, {"c", 3}}));
    const std::string text = "The Unscaled column counts the links each agent sends and receives within the topic "
                             "group, a mutual pair twice.";
    EXPECT_NE(page.find(text), std::string::npos);

    // The browser check finds the sentence on the page as text.
    const char* root = std::getenv("VELK_TOPIC_GROUP_ANALYSIS_PAGES_DIR");
    if (root != nullptr && *root != '\0')
        std::ofstream(std::filesystem::path(root) / "browser-folder-expect.json")
            << "{" << test_support::json("EightAgentsCountedByHand/tg_eight-topic-group-1.html")
            << ": {\"texts\": " << test_support::jsonList({text}) << "}, "
            << test_support::json("EightAgentsCountedByHand/tg_eight-1-community-negative-analyses.html")
            << ": {\"texts\": " << test_support::jsonList({"Total interaction into Group"}) << "}}\n";
}

// Which sections may go on, over report states: each row changes the state
// of the one before.
TEST_F(TopicGroupAnalysisPages, BendAnalysisAvailability)
{
    Network network = handNetwork();
    CNetCache cache(catalogue, network);
    auto report = makeTopicGroupReport(handParameters());
    report->parseParameters();
    report->abusiveDocuments = {{0, 1.0f}};
    report->init(cache);
    ASSERT_TRUE(report->computeTopicGroupData(cache, "1", report->topicGroupData));
    report->computeTopicGroupMeasures(cache, report->topicGroupData);

    const tga::Category* const order[] = {&tga::Build,   &tga::Back,       &tga::Boost,   &tga::Bridge,
                                          &tga::Nuke,    &tga::Neutralize, &tga::Neglect, &tga::Narrow,
                                          &tga::Enhance, &tga::Explain,    &tga::Excite,  &tga::Engage,
                                          &tga::Dismiss, &tga::Distort,    &tga::Dismay,  &tga::Distract};
    struct Step {
        const char* state;
        std::function<void()> change;
        // In the order above.
        const char* expected;
    };
    const Step steps[] = {
        {"everything computed, no follower counts", [] {}, "1101101111111111"},
        {"no bridge result", [&] { report->bridgeResult.bridgeSent.clear(); }, "1100101111111111"},
        {"no nuke result", [&] { report->nukeResult.nukeSent.clear(); }, "1100001111111111"},
        {"no flows", [&] { report->flows.clear(); }, "0000000011111111"},
        {"no on-topic counts", [&] { report->onTopicConceptCount.clear(); }, "0000000000000000"},
        {"counts but no categories",
         [&] {
             report->onTopicConceptCount.assign(8, 1.0f);
             report->categories.abusive.clear();
         },
         "0000000000000000"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.state);
        step.change();
        std::string got;
        for (const tga::Category* category : order)
            got += report->hasBendAnalysis(cache, *category) ? '1' : '0';
        EXPECT_EQ(got, step.expected);
    }

    // Follower counts of the node set "agent" (the same as "Agent" ignoring
    // case) let Boost go on.
    Network followers = handNetwork();
    followers.getNodeSet(kTgsAgents, true)
        ->addAttributeVector("NUMBER_FOLLOWERS", std::vector<float>{1, 2, 3, 4, 5, 6});
    followers.addNodeSet(tgsNodeset("person", "agent"), 6);
    tgsGraph(followers, kTgsTopics, tgsNodeset("person", "agent"), "topics x person", {{0, 0, 1}});
    CNetCache followersCache(catalogue, followers);
    report->init(followersCache);
    EXPECT_TRUE(report->hasBendAnalysis(followersCache, tga::Boost));
    // A report over "person" never reads the counts of "Agent".
    auto person =
        makeTopicGroupReport("<topicGroup nodesetId='topics'/><agentNodeset id='person' type='agent'/>");
    person->parseParameters();
    person->init(followersCache);
    EXPECT_FALSE(person->hasBendAnalysis(followersCache, tga::Boost));
}

}  // namespace
