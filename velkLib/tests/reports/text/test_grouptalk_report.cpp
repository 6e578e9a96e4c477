// The group-talk report inside the library, on a hand-worked network: two
// agent cliques (one with its own knowledge, one that only talks) and a
// two-agent fragment between them; the kept groups, their numbering and
// progress, the statistics rows (entropy checked against SciPy) and the
// paragraphs for missing graphs.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "kelvra/streams/out_html_stream.h"
#include "test_support/python_runner.h"
#include "velk/reports/text/velkreports_grouptalk.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

class GroupTalkProgress : public velk::CProgress {
public:
    GroupTalkProgress() : velk::CProgress(nullptr) {}
    void advance(const std::string& message, int value) override { steps.emplace_back(message, value); }
    std::vector<std::pair<std::string, int> > steps;
};

const kvr::NodeSetID kTalkAgents = nodeset("Agent");
const kvr::NodeSetID kTalkKnowledge = nodeset("Knowledge", "knowledge");

// Every pair of the agents linked both ways.
void groupTalkClique(Network::Graph& graph, const std::vector<int>& agents)
{
    for (const int a : agents)
        for (const int b : agents)
            if (a != b) graph.setEdge(a, b, 1);
}

// Agents a1 a2 a3 (a clique knowing k1 and k2: a1-k1, a1-k2, a2-k1, a3-k2),
// f1 f2 (a fragment), a4 a5 a6 (a clique without knowledge); with
// `thirdClique` also a7 a8 a9, knowing k3. Graphs without self-loops.
Network groupTalkNetwork(bool talk = true, bool knowledge = true, bool thirdClique = false)
{
    std::vector<std::string> agents = {"a1", "a2", "a3", "f1", "f2", "a4", "a5", "a6"};
    std::vector<std::string> items = {"k1", "k2"};
    if (thirdClique) {
        for (const char* a : {"a7", "a8", "a9"}) agents.push_back(a);
        items.push_back("k3");
    }
    const int n = static_cast<int>(agents.size());
    Network network = makeNetwork("talknet", {{kTalkAgents, agents}, {kTalkKnowledge, items}});
    if (talk) {
        auto graph = network.addGraph(kvr::GraphID(kTalkAgents, kTalkAgents, "talk"), n, n);
        graph->matrixProperties.diagonal = false;
        groupTalkClique(*graph, {0, 1, 2});
        groupTalkClique(*graph, {3, 4});
        groupTalkClique(*graph, {5, 6, 7});
        if (thirdClique) groupTalkClique(*graph, {8, 9, 10});
    }
    if (knowledge) {
        auto graph = network.addGraph(kvr::GraphID(kTalkAgents, kTalkKnowledge, "knows"), n,
                                      static_cast<int>(items.size()));
        graph->setEdge(0, 0, 1);
        graph->setEdge(0, 1, 1);
        graph->setEdge(1, 0, 1);
        graph->setEdge(2, 1, 1);
        if (thirdClique) graph->setEdge(8, 2, 1);
    }
    return network;
}

// The text without markup (a tag reads as a blank), every run of blanks as
// one blank: table cells and wrapped paragraphs read as written.
std::string groupTalkFlat(const std::string& text)
{
    std::string flat;
    bool inTag = false;
    for (char c : text) {
        if (c == '<') inTag = true;
        if (inTag) {
            inTag = c != '>';
            c = ' ';
        }
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank) {
            flat += c;
        } else if (!flat.empty() && flat.back() != ' ') {
            flat += ' ';
        }
    }
    return flat;
}

// The number after `label` in the flattened text, from `from` on.
double groupTalkValue(const std::string& flat, const std::string& label, std::size_t from = 0)
{
    const std::size_t at = flat.find(label, from);
    if (at == std::string::npos) return -1;
    return std::stod(flat.substr(at + label.size()));
}

class GroupTalk : public ReportFixture {
protected:
    std::unique_ptr<CReportGroupTalk> make(const std::string& parameters = "")
    {
        parseScript("<report id='groupTalk' filename='" + out("gt") + "'><formats><format>text</format></formats>" +
                    parameters + "</report>");
        auto report = std::make_unique<CReportGroupTalk>(catalogue, *script);
        report->setReportId("groupTalk");
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->parseParameters();
        return report;
    }

    std::string body(CReportGroupTalk& report, CNetCache& cache)
    {
        report.init(cache);
        // HTML: its cells keep the whole labels.
        std::ostringstream buffer;
        velk::utils::OutHtmlStream stream(buffer);
        report.appendText(cache, stream);
        return groupTalkFlat(buffer.str());
    }

    GroupTalkProgress progress;
};

// The text page writes its measure labels whole: a label longer than the
// 20-character column pushes its value right, one that fits keeps the layout.
TEST_F(GroupTalk, TextLabelsAreWhole)
{
    auto report = make();
    CNetCache cache(catalogue, groupTalkNetwork());
    report->init(cache);
    std::ostringstream buffer;
    velk::utils::OutStream stream(buffer);
    report->appendText(cache, stream);
    const std::string text = buffer.str();
    const std::size_t group = text.find("Group 1");
    ASSERT_NE(group, std::string::npos) << text;
    // Group 1 by hand as above: 3 agents, entropies 1.5 and 1 bits; the
    // rows sit two indent steps deep (the report body, then the group).
    const struct {
        const char* label;
        std::string line;
    } lines[] = {
        {"Number of Agent", "      Number of Agent      3          "},
        {"Entropy of knowledge across agents", "      Entropy of knowledge across agents 1.5        "},
        {"Entropy of agents across knowledge", "      Entropy of agents across knowledge 1          "},
    };
    for (const auto& l : lines) {
        const std::size_t at = text.find(l.label, group);
        ASSERT_NE(at, std::string::npos) << l.label << "\n" << text;
        const std::size_t begin = text.rfind('\n', at) + 1;
        EXPECT_EQ(text.substr(begin, text.find('\n', at) - begin), l.line) << text;
    }
}

TEST_F(GroupTalk, KeptGroupsNumberedWithoutGaps)
{
    auto report = make();
    CNetCache cache(catalogue, groupTalkNetwork());
    const std::string text = body(*report, cache);
    ASSERT_EQ(report->groupCaches.size(), 2u);
    const std::size_t first = text.find("Group 1");
    const std::size_t second = text.find("Group 2");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_EQ(text.find("Group 3"), std::string::npos) << text;
    EXPECT_NE(text.find("Communication graphs used: talk"), std::string::npos) << text;
    EXPECT_NE(text.find("Knowledge graphs used: knows"), std::string::npos) << text;
    EXPECT_NE(text.find("Produced by VELK"), std::string::npos);
    // Progress: the transform, then one step per kept group.
    ASSERT_EQ(progress.steps.size(), 3u);
    EXPECT_EQ(progress.steps[0], std::make_pair(std::string("Transforming the network..."), 50));
    EXPECT_EQ(progress.steps[1], std::make_pair(std::string("Creating report..."), 33));
    EXPECT_EQ(progress.steps[2], std::make_pair(std::string("Creating report..."), 66));

    // Group 1: the knowing clique. Agent out-degrees 2, 1, 1 give 1.5 bits;
    // knowledge in-degrees 2, 2 give 1 bit. Density by hand: 6 of 3 x 2
    // possible agent links and 4 of 3 x 2 agent-knowledge links.
    const std::string group1 = text.substr(first, second - first);
    EXPECT_EQ(groupTalkValue(group1, "Number of Agent"), 3);
    EXPECT_EQ(groupTalkValue(group1, "Number of Knowledge"), 2);
    EXPECT_NEAR(groupTalkValue(group1, "Entropy of knowledge across agents"), 1.5, 1e-4);
    EXPECT_NEAR(groupTalkValue(group1, "Entropy of agents across knowledge"), 1.0, 1e-4);
    EXPECT_NEAR(groupTalkValue(group1, "Density"), 10.0 / 12.0, 1e-4);
    // Group 2: agents that talk but share no knowledge; no knowledge row.
    const std::string group2 = text.substr(second);
    EXPECT_EQ(groupTalkValue(group2, "Number of Agent"), 3);
    EXPECT_EQ(group2.find("Number of Knowledge"), std::string::npos) << group2;
    EXPECT_EQ(groupTalkValue(group2, "Entropy of knowledge across agents"), 0);
    EXPECT_EQ(groupTalkValue(group2, "Entropy of agents across knowledge"), 0);
    // Six of six possible agent links; no knowledge node is left to link to.
    EXPECT_NEAR(groupTalkValue(group2, "Density"), 1.0, 1e-4);
}

TEST_F(GroupTalk, ThreeKeptGroupsStepByQuarters)
{
    auto report = make();
    CNetCache cache(catalogue, groupTalkNetwork(true, true, true));
    body(*report, cache);
    ASSERT_EQ(report->groupCaches.size(), 3u);
    ASSERT_EQ(progress.steps.size(), 4u);
    EXPECT_EQ(progress.steps[1].second, 25);
    EXPECT_EQ(progress.steps[2].second, 50);
    EXPECT_EQ(progress.steps[3].second, 75);
}

TEST_F(GroupTalk, MissingGraphs)
{
    for (const auto& [talk, knowledge, message] :
         {std::make_tuple(false, true, "The report could not be computed because it requires an Agent x Agent network."),
          std::make_tuple(true, false,
                          "The report could not be computed because it requires an Agent x Knowledge network.")}) {
        auto report = make();
        CNetCache cache(catalogue, groupTalkNetwork(talk, knowledge));
        const std::string text = body(*report, cache);
        EXPECT_NE(text.find("This report identifies what various groups of people are talking about."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(message), std::string::npos) << text;
        EXPECT_EQ(text.find("Produced by VELK"), std::string::npos) << text;
        EXPECT_EQ(text.find("Group 1"), std::string::npos);
    }
}

TEST_F(GroupTalk, NamedGraphsAndIdsKeptFromTheFirstNetwork)
{
    auto report = make("<parameters><knowledgeMatrix id='knows' sourceType='agent' targetType='knowledge'/>"
                       "</parameters>");
    EXPECT_EQ(report->knowledgeGraphs.size(), 1u);
    EXPECT_TRUE(report->communicationGraphs.empty());
    CNetCache cache(catalogue, groupTalkNetwork());
    body(*report, cache);
    ASSERT_EQ(report->communicationGraphs.size(), 1u);
    EXPECT_EQ(std::string(report->communicationGraphs.begin()->id), "talk");
    // The transformed network holds both kinds of graph, isolates removed.
    EXPECT_EQ(report->transformedCache.net().graphs.size(), 2u);
    EXPECT_EQ(report->transformedCache.net().id, "talknet");
}

TEST_F(GroupTalk, EntropyMatchesSciPy)
{
    // Random weighted agent-knowledge links in one clique of five agents.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> weight(0, 4);
    Network network = makeNetwork("random", {{kTalkAgents, {"a", "b", "c", "d", "e"}}, {kTalkKnowledge, {"k", "l", "m"}}});
    auto talk = network.addGraph(kvr::GraphID(kTalkAgents, kTalkAgents, "talk"), 5, 5);
    groupTalkClique(*talk, {0, 1, 2, 3, 4});
    auto knows = network.addGraph(kvr::GraphID(kTalkAgents, kTalkKnowledge, "knows"), 5, 3);
    std::vector<std::vector<int> > weights(5, std::vector<int>(3));
    for (int a = 0; a < 5; ++a)
        for (int k = 0; k < 3; ++k) {
            weights[a][k] = weight(random) + (a == k ? 1 : 0);
            if (weights[a][k] != 0) knows->setEdge(a, k, static_cast<float>(weights[a][k]));
        }
    std::string matrix = "[";
    for (const auto& row : weights) {
        matrix += "[";
        for (const int w : row) matrix += std::to_string(w) + ",";
        matrix += "],";
    }
    matrix += "]";
    const auto reference = test_support::parseKeyedNumbers(test_support::runPython(
        "import numpy as np\nfrom scipy.stats import entropy\nw = np.array(" + matrix +
        ", dtype=float)\nprint('agents', entropy(w.sum(axis=1), base=2))\nprint('knowledge', "
        "entropy(w.sum(axis=0), base=2))\n"));

    auto report = make();
    CNetCache cache(catalogue, network);
    report->init(cache);
    ASSERT_FALSE(report->groupCaches.empty());
    // Whatever the grouping, the statistics of the whole network's cache.
    std::ostringstream buffer;
    velk::utils::OutHtmlStream stream(buffer);
    CMutableNetCache whole(catalogue, network);
    report->printGroupStats(whole, stream);
    const std::string text = groupTalkFlat(buffer.str());
    EXPECT_NEAR(groupTalkValue(text, "Entropy of knowledge across agents"), reference.at("agents").at(0), 1e-3);
    EXPECT_NEAR(groupTalkValue(text, "Entropy of agents across knowledge"), reference.at("knowledge").at(0), 1e-3);
}

}  // namespace
