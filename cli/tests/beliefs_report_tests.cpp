// Whole-process runs of the beliefs report through velk: standalone over two
// networks (one body for both), and embedded in the key-entity report's Why
// page, where it keeps its own ranking limit while the host's script entry
// limits the host's tables. Every HTML page written is checked for element
// nesting and links.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"

namespace {

using namespace report_run;

struct Link {
    std::string source;
    std::string target;
    float value;
};

// Agents, beliefs, an agent x agent graph "talk" and an agent x belief graph
// "holds" with valued cells.
std::string beliefNetworkXml(const std::string& id, int agents, int beliefs, const std::vector<Link>& talk,
                             const std::vector<Link>& holds)
{
    NodeClass agentClass{"agent", {}}, beliefClass{"belief", {}};
    for (int i = 1; i <= agents; ++i) agentClass.ids.push_back("a" + std::to_string(i));
    for (int i = 1; i <= beliefs; ++i) beliefClass.ids.push_back("b" + std::to_string(i));
    const auto graph = [](const std::string& graphId, const std::string& target, const std::vector<Link>& links) {
        GraphSpec spec{graphId, "agent", target, {}, {}};
        for (const Link& l : links) {
            spec.links.emplace_back(l.source, l.target);
            spec.values.push_back(l.value);
        }
        return spec;
    };
    return dynetmlXml(id, {agentClass, beliefClass}, {graph("talk", "agent", talk), graph("holds", "belief", holds)});
}

std::string textPage(const ReportRun& run, const std::string& part)
{
    for (const std::string& name : run.files())
        if (name.find(part) != std::string::npos && fs::path(name).extension() == ".txt") return run.read(name);
    return "";
}

// Rows of the first ranked table after `title`: lines "<rank> <node> ...".
int rankedRows(const std::string& text, const std::string& title, const std::string& nodePrefix)
{
    const std::size_t start = text.find(title);
    if (start == std::string::npos) return -1;
    std::istringstream lines(text.substr(start + title.size()));
    const std::regex row("^\\s*[0-9]+\\s+" + nodePrefix + "[0-9]+\\b.*");
    int rows = 0;
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, row)) {
            ++rows;
            inTable = true;
        } else if (inTable) {
            break;
        }
    }
    return rows;
}

TEST(BeliefsReport, StandaloneOverTwoNetworksWritesOneBody)
{
    ReportRun run("velk_beliefs");
    run.network("net1.xml", beliefNetworkXml("net1", 3, 2, {{"a1", "a2", 1}},
                                             {{"a1", "b1", 0.5f}, {"a2", "b1", -0.5f}, {"a3", "b2", 1}}));
    run.network("net2.xml", beliefNetworkXml("net2", 3, 2, {{"a2", "a3", 1}}, {{"a1", "b2", 0.25f}, {"a3", "b1", 1}}));
    ASSERT_EQ(run.velk({"net1", "net2"}, "",
                       "<report id=\"beliefs\" filename=\"bel\"><formats><format>html</format>"
                       "<format>text</format></formats></report>"),
              0)
        << run.console;
    const std::string text = run.read("bel.txt");
    EXPECT_NE(text.find("Input data: net1, net2"), std::string::npos) << text;
    std::size_t bodies = 0;
    for (std::size_t at = text.find("Given one or more belief networks"); at != std::string::npos;
         at = text.find("Given one or more belief networks", at + 1))
        ++bodies;
    EXPECT_EQ(bodies, 1u) << text;
    EXPECT_NE(text.find("Analysis for the belief network: holds"), std::string::npos);
    EXPECT_NE(text.find("Most Common Beliefs"), std::string::npos);
    EXPECT_NE(run.read("bel.html").find("Most Opinionated"), std::string::npos);
    run.checkPages();
}

TEST(BeliefsReport, WhyPageOfTheKeyEntityReport)
{
    // Distinct total degrees on "talk" (a6 7, a1 6, a3 5, a8 4, a5 3, a2 2,
    // a4 1, a7 0) and distinct belief sums (a<k> holds b1 at k/10, a2 is also
    // against b2: 0.55).
    const std::vector<std::pair<int, int> > talk = {{1, 6}, {2, 1}, {2, 3}, {3, 1}, {3, 6}, {4, 1}, {5, 1},
                                                    {5, 6}, {6, 3}, {6, 5}, {6, 8}, {8, 1}, {8, 3}, {8, 6}};
    std::vector<Link> talkLinks, holds;
    for (const auto& t : talk) talkLinks.push_back({"a" + std::to_string(t.first), "a" + std::to_string(t.second), 1});
    for (int k = 1; k <= 8; ++k) holds.push_back({"a" + std::to_string(k), "b1", k / 10.0f});
    holds.push_back({"a2", "b2", -0.35f});

    ReportRun run("velk_beliefs_key_entity");
    run.network("net1.xml", beliefNetworkXml("net1", 8, 2, talkLinks, holds));
    ASSERT_EQ(run.velk({"net1"}, "<measures><measure id=\"totalDegreeCentrality\"/></measures>",
                       "<report id=\"keyentity\" filename=\"ke\"><formats><format>html</format><format>text</format>"
                       "</formats><parameters><rankedEntities maxRank=\"5\"/></parameters></report>"),
              0)
        << run.console;
    const std::string main = run.read("ke.html");
    EXPECT_NE(main.find("Key Belief - Why Analysis"), std::string::npos) << main;
    const std::string who = textPage(run, "key-Agent");
    const std::string why = textPage(run, "key-Belief");
    ASSERT_FALSE(who.empty());
    ASSERT_FALSE(why.empty());
    EXPECT_EQ(rankedRows(who, "Total Degree", "a"), 5) << who;
    EXPECT_EQ(rankedRows(why, "Most Opinionated", "a"), 8) << why;
    EXPECT_NE(why.find("Ranked 100 agent by absolute sum of beliefs."), std::string::npos) << why;
    run.checkPages();
}

}  // namespace
