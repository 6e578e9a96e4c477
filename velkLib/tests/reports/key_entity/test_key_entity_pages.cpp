// The key-entity pages of one network for the headless browser check (CTest
// "key_entity_pages_browser" runs this test with VELK_KEY_ENTITY_PAGES_DIR
// set, then opens the pages in Chromium): the main page and the "key-Agent"
// page must load offline without a console error or failed request, node
// names must stay text, and the ranked tables must be sortable. A second
// test (CTest "key_entity_weight_pages") writes the betweenness page of a
// weighted network, whose values are hand-worked.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <tuple>
#include <vector>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/html_checker.h"
#include "velk/reports/key_entity/velkreports_key_entity.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;

namespace {

const std::string kAssets = VELK_REPORT_ASSETS_DIR;
const kvr::NodeSetID kAgents = nodeset("Agent");
const kvr::NodeSetID kOrganizations = nodeset("Organization", "organization");

Network twoSets()
{
    // A node name that would run as markup if it were not escaped.
    Network network = makeNetwork("n1", {{kAgents, {"a", "b<i>x</i>", "c", "d"}}, {kOrganizations, {"o1", "o2"}}});
    auto agents = network.addGraph(kvr::GraphID(kAgents, kAgents, "g"), 4, 4);
    agents->setEdge(0, 1, 1);
    agents->setEdge(1, 2, 1);
    agents->setEdge(2, 3, 1);
    agents->setEdge(1, 3, 1);
    auto member = network.addGraph(kvr::GraphID(kAgents, kOrganizations, "member"), 4, 2);
    member->setEdge(0, 0, 1);
    member->setEdge(1, 0, 1);
    member->setEdge(2, 1, 1);
    // Attributes for the attribute-analysis page; a value that would run as
    // markup stays text there too.
    CNodeSet& staff = *network.getNodeSet(kAgents, true);
    const char* const teams[] = {"red<b>", "Red<b>", "red<b>", "red<b>"};
    for (int i = 0; i < 4; ++i) {
        staff.addNodeAttribute(i, CAttribute("team", AttributeType::CATEGORY_TEXT, true, CData(std::string(teams[i]))));
        staff.addNodeAttribute(i, CAttribute("unit", AttributeType::CATEGORY_TEXT, true, CData(std::string("u1"))));
        staff.addNodeAttribute(i, CAttribute("age", AttributeType::NUMBER, true, CData(20.0 + 5 * i)));
    }
    return network;
}

// Every address of the page names a file beside it, and every "#" target
// other than "#top" an anchor of the page.
void checkLinks(const std::string& folder, const std::string& name)
{
    const std::string html = readFile(folder + "/" + name);
    const std::regex address("(?:href|src)\\s*=\\s*['\"]([^'\"]*)['\"]");
    for (std::sregex_iterator it(html.begin(), html.end(), address), end; it != end; ++it) {
        const std::string value = (*it)[1];
        const std::size_t hash = value.find('#');
        const std::string target = value.substr(0, hash);
        if (!target.empty()) {
            EXPECT_TRUE(std::filesystem::exists(folder + "/" + target)) << name << " names " << value;
        } else if (hash != std::string::npos && value.substr(hash + 1) != "top") {
            const std::string anchor = value.substr(hash + 1);
            EXPECT_TRUE(html.find("name=\"" + anchor + "\"") != std::string::npos ||
                        html.find("id=\"" + anchor + "\"") != std::string::npos ||
                        html.find("name='" + anchor + "'") != std::string::npos ||
                        html.find("id='" + anchor + "'") != std::string::npos)
                << name << " names the missing anchor " << value;
        }
    }
}

class KeyEntityPages : public ReportFixture {};

TEST_F(KeyEntityPages, ForTheBrowser)
{
    const std::string folder = pagesFolder("VELK_KEY_ENTITY_PAGES_DIR");
    std::ostringstream progressText;
    velk::CProgress progress(&progressText);

    parseScript("<report id='keyentity' filename='" + folder + "/ke'><formats><format>html</format>"
                "</formats><parameters><whoAnalysis/><whereAnalysis/></parameters></report>",
                "", "<measures><measure id='totalDegreeCentrality'/><measure id='rowDegreeCentrality'/></measures>");
    CountingLoader loader(catalogue, 1);
    CReportKeyEntity report(catalogue, *script);
    report.setReportId("keyentity");
    report.streamManager = &manager;
    report.progressListener = &progress;
    report.scriptLoader = &loader;
    report.reportAssetFolder = kAssets;
    report.open();
    CNetCache cache(catalogue, twoSets());
    report.append(cache);
    report.close();
    manager.clear();

    std::string agentPage, organizationPage, performancePage, attributePage;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".html") continue;
        EXPECT_EQ(test_support::htmlNestingErrors(entry.path().string()), "errors []") << name;
        if (name.find("key-Agent") != std::string::npos) agentPage = name;
        if (name.find("key-Organization") != std::string::npos) organizationPage = name;
        if (name.find("performance") != std::string::npos) performancePage = name;
        if (name.find("Agent-attribute-analysis") != std::string::npos) attributePage = name;
        checkLinks(folder, name);
    }
    ASSERT_FALSE(attributePage.empty());
    EXPECT_EQ(readFile(folder + "/ke.html").find("Organization - Who Attribute Analysis"), std::string::npos);
    const std::string attributes = readFile(folder + "/" + attributePage);
    EXPECT_NE(attributes.find("Key Agent - Who Attribute Analysis"), std::string::npos);
    EXPECT_EQ(attributes.find("red<b>"), std::string::npos);
    ASSERT_FALSE(agentPage.empty());
    ASSERT_FALSE(organizationPage.empty());
    ASSERT_FALSE(performancePage.empty());
    const std::string performance = readFile(folder + "/" + performancePage);
    EXPECT_NE(performance.find("Nodeset Sizes"), std::string::npos);
    EXPECT_NE(performance.find("Performance Measures"), std::string::npos);
    const std::string main = readFile(folder + "/ke.html");
    const auto agentLink = main.find("Key Agent - Who Analysis");
    const auto organizationLink = main.find("Key Organization - Who Analysis");
    ASSERT_NE(agentLink, std::string::npos) << main;
    ASSERT_NE(organizationLink, std::string::npos) << main;
    EXPECT_LT(agentLink, organizationLink);
    EXPECT_NE(main.find(agentPage), std::string::npos);
    EXPECT_NE(main.find("Where Analysis could not be computed because there is insufficient network data."),
              std::string::npos);
    EXPECT_NE(main.find("Performance Indicators - measures performance of the organization(s) as a whole"),
              std::string::npos);
    const std::string agents = readFile(folder + "/" + agentPage);
    EXPECT_NE(agents.find("Key Entities Ranking: Agent - Who"), std::string::npos);
    EXPECT_EQ(agents.find("<i>x</i>"), std::string::npos);
    ASSERT_NE(rankedTables(agents), "[]") << agents;

    std::string expect = "{";
    expect += json("ke.html") + ": {\"texts\": [\"Key Agent - Who Analysis\", \"Key Organization - Who Analysis\"], " +
              "\"ranked\": " + rankedTables(main) + ", \"charts\": {}}";
    expect += ", " + json(agentPage) + ": {\"texts\": [\"Key Entities Ranking: Agent - Who\", \"b<i>x</i>\"], " +
              "\"ranked\": " + rankedTables(agents) + ", \"charts\": {}}";
    expect += ", " + json(attributePage) + ": {\"texts\": [\"Categorical Attribute Analysis - Team\", " +
              "\"Red<b>\", \"Continuous Attribute Analysis\"], \"ranked\": " + rankedTables(attributes) +
              ", \"charts\": {}, \"computed\": [{\"text\": \"red\", \"property\": \"color\", " +
              "\"value\": \"rgb(255, 0, 0)\"}]}";
    expect += "}\n";
    std::ofstream(folder + "/browser-expect.json") << expect;
}

// a-b 1, b-c 1, a-d 3, d-c 3, undirected. Read as lengths, a to c is
// shorter through b (2) than through d (6), and b to d ties through a and c
// (4 each): betweenness b 1, a and c 1/2, d 0 of the 3 pairs that do not
// hold the node. Read as 1/value, a to c is shorter through d (2/3 against
// 2) and b to d still ties (4/3): d 1, a and c 1/2, b 0.
Network weightedSquare()
{
    Network network = makeNetwork("w", {{kAgents, {"a", "b", "c", "d"}}});
    auto graph = network.addGraph(kvr::GraphID(kAgents, kAgents, "g"), 4, 4);
    graph->matrixProperties.symmetric = true;
    graph->matrixProperties.binary = false;
    graph->matrixProperties.diagonal = false;
    for (const auto& [i, j, w] : std::vector<std::tuple<int, int, float> >{{0, 1, 1}, {1, 2, 1}, {0, 3, 3}, {3, 2, 3}}) {
        graph->setEdge(i, j, w);
        graph->setEdge(j, i, w);
    }
    return network;
}

// Value and Unscaled by node of the first ranked table after `from`.
std::map<std::string, std::pair<std::string, std::string> > rankedAfter(const std::string& html, const std::string& from)
{
    std::map<std::string, std::pair<std::string, std::string> > values;
    const std::size_t at = html.find(from);
    if (at == std::string::npos) return values;
    const std::string rest = html.substr(at);
    std::smatch table;
    if (!std::regex_search(rest, table, std::regex("<table[^>]*measures-ranked[^>]*>([\\s\\S]*?)</table>")))
        return values;
    const std::string body = table[1];
    const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    const std::regex cell("<td[^>]*>([\\s\\S]*?)</td>");
    const std::regex tag("<[^>]*>");
    for (std::sregex_iterator r(body.begin(), body.end(), row), end; r != end; ++r) {
        const std::string inner = (*r)[1];
        std::vector<std::string> cells;
        for (std::sregex_iterator c(inner.begin(), inner.end(), cell); c != end; ++c)
            cells.push_back(std::regex_replace(std::string((*c)[1]), tag, ""));
        if (cells.size() >= 4) values[cells[1]] = {cells[2], cells[3]};
    }
    return values;
}

TEST_F(KeyEntityPages, BetweennessReadsValuesAsLengthsUnlessInverted)
{
    const std::string folder = pagesFolder("VELK_KEY_ENTITY_WEIGHT_PAGES_DIR");
    const std::string lengths = "When the data is weighted, the higher the weight the less value the link has.";
    const std::string strengths = "When the data is weighted, the higher the weight the more value the link has.";
    std::ostringstream progressText;
    velk::CProgress progress(&progressText);
    parseScript("<report id='keyentity' filename='" + folder + "/ke'><formats><format>html</format></formats>"
                "<parameters><whoAnalysis/></parameters></report>",
                "",
                "<measures><measure id='betweennessCentrality'/><measure id='betweennessCentrality'><input>"
                "<parameter name='inverted' value='true'/></input></measure></measures>");
    CountingLoader loader(catalogue, 1);
    CReportKeyEntity report(catalogue, *script);
    report.setReportId("keyentity");
    report.streamManager = &manager;
    report.progressListener = &progress;
    report.scriptLoader = &loader;
    report.reportAssetFolder = kAssets;
    report.open();
    CNetCache cache(catalogue, weightedSquare());
    report.append(cache);
    report.close();
    manager.clear();

    // The page ranks the catalogue's betweenness, which reads the values as
    // lengths, and says so.
    using Values = std::map<std::string, std::pair<std::string, std::string> >;
    const std::string page = readFile(folder + "/ke_key-Agent.html");
    ASSERT_FALSE(page.empty());
    const std::size_t sentence = page.find(lengths);
    ASSERT_NE(sentence, std::string::npos) << page;
    EXPECT_EQ(page.find(strengths), std::string::npos);
    EXPECT_EQ(rankedAfter(page.substr(sentence), "Input network"),
              (Values{{"a", {"0.1667", "0.5000"}}, {"b", {"0.3333", "1"}}, {"c", {"0.1667", "0.5000"}}, {"d", {"0", "0"}}}));

    // With `inverted` the same report's description of the key says the
    // other thing, and its values follow 1/value as the length.
    const kvr::GraphID graph(kAgents, kAgents, "g");
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        const velk::Measure measure =
            velk::setGeodesicInvertedParameter(velk::Measure("betweennessCentrality", graph), inverted);
        const std::string description = report.getMeasureDescription(measure);
        EXPECT_NE(description.find(inverted ? strengths : lengths), std::string::npos) << description;
        EXPECT_EQ(description.find(inverted ? lengths : strengths), std::string::npos) << description;
        INetCache::StorePosition position;
        ASSERT_TRUE(report.getMeasure(cache, MeasureKey(measure), position));
        const MeasureValue& value = position->second;
        const std::vector<float> expected =
            inverted ? std::vector<float>{0.5f, 0, 0.5f, 1} : std::vector<float>{0.5f, 1, 0.5f, 0};
        ASSERT_EQ(value.nodeLevel.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(value.nodeLevel[i], expected[i], 1e-6) << i;
    }
    std::ofstream(folder + "/browser-folder-expect.json")
        << "{" << json("ke_key-Agent.html") << ": {\"texts\": " << jsonList({lengths}) << "}}\n";
}

}  // namespace
