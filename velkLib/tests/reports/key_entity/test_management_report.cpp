// The management report inside the library: its measure lists, the isolate
// lines and the coverage table of the top agents' ego networks, the latter
// checked against NetworkX on a path and on a random directed graph.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/progress.h"
#include "test_support/python_runner.h"
#include "velk/reports/beliefs/velkreports_belief_source.h"
#include "velk/reports/framework/report_factory.h"
#include "velk/reports/key_entity/velkreports_management.h"
#include "velk/script/velk_script_loader.h"

using namespace report_test;
using velk::utils::OutStream;

namespace {

// Calls single operations of the management report directly, without the open, append and close
// cycle. make() parses a script and wires a report to the fixture's stream manager, progress and
// loader; text() then captures what one print call writes. The coverage tests turn that text into
// rows and compare them with rows worked out by a Python script from the same links. Several tests
// edit or reuse shared state, such as the catalogue and the result vector, so the order of their
// steps matters.
class Management : public ReportFixture {
protected:
    // Call it once per test: a second call replaces the loader that the first report still points
    // to. The report itself is owned by the caller and dies before the fixture members it uses.
    std::unique_ptr<CReportManagement> make()
    {
        parseScript("<report id='management' filename='" + out("mg") + "'><formats><format>text</format></formats>"
                    "</report>",
                    "", "<measures allMeasures='true'/>");
        loader = std::make_unique<CountingLoader>(catalogue, 1);
        auto report = std::make_unique<CReportManagement>(catalogue, *script);
        report->streamManager = &manager;
        report->progressListener = &progress;
        report->scriptLoader = loader.get();
        return report;
    }

    // What one printing operation writes to a text stream.
    template <class Print>
    std::string text(Print print)
    {
        // The buffer is declared first so that it outlives the stream writing into it.
        std::ostringstream buffer;
        OutStream stream(buffer);
        print(stream);
        return buffer.str();
    }

    std::ostringstream progressText;
    velk::CProgress progress{&progressText};
    std::unique_ptr<CountingLoader> loader;
};

TEST_F(Management, FactoryCreatesBothReportsInAnyCase)
{
    parseScript("<report id='management' filename='" + out("mg") + "'/>");
    velk::ReportFactory factory;
    // The factory needs both the catalogue and the script before create() is called.
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    for (const char* id : {"management", "MANAGEMENT", "beliefSource", "beliefsource"}) {
        std::unique_ptr<CReport> report(factory.create(id));
        const bool management = dynamic_cast<CReportManagement*>(report.get()) != nullptr;
        const bool beliefSource = dynamic_cast<CReportBeliefSource*>(report.get()) != nullptr;
        // Comparing the two flags is an exclusive or: exactly one cast must succeed, so an object
        // of neither type fails as well.
        EXPECT_TRUE(management != beliefSource) << id;
        // The name comes back in its standard spelling whatever case was asked for: "MANAGEMENT"
        // gives "management".
        EXPECT_EQ(report->getReportName(), management ? "management" : "beliefSource") << id;
    }
}

TEST_F(Management, EveryMeasureSummaryReportIdCreatesItsReport)
{
    parseScript("<report id='management' filename='" + out("mg") + "'/>");
    velk::ReportFactory factory;
    factory.setMeasureScript(catalogue);
    factory.setVelkScript(*script);
    for (const char* id : {"custom", "allMeasures", "riskCategories", "keyentity", "intelligence", "management",
                           "context", "networkLevel", "commonMeasures", "keyChange", "capabilities", "beliefSource",
                           "k-centrality"}) {
        std::unique_ptr<CReport> report;
        // If create() throws, the pointer stays null and the next line fails too; the loop still
        // goes on to the remaining ids.
        EXPECT_NO_THROW(report.reset(factory.create(id))) << id;
        EXPECT_NE(report, nullptr) << id;
    }
}

TEST_F(Management, MeasureLists)
{
    auto report = make();
    // This one vector is passed to each getter in turn, so the test also relies on the getters
    // clearing what it held before.
    CReportRankedEntity::MeasureVec vec;
    report->getAgentLevelMeasures(vec);
    const std::vector<std::string> roles = {"Knowledge Based Role Availability", "Resource Based Role Availability",
                                            "Overall Role Availability", "Role Knowledge Availability",
                                            "Role Resource Availability"};
    // The shipped group with its defaults, then the five role measures.
    ASSERT_GT(vec.size(), roles.size());
    EXPECT_EQ(vec.front().id, "totalDegreeCentrality");
    std::vector<std::string> tail;
    // The size check above keeps this unsigned subtraction from wrapping around.
    for (std::size_t i = vec.size() - roles.size(); i < vec.size(); ++i) tail.push_back(vec[i].name);
    EXPECT_EQ(tail, roles);
    EXPECT_EQ(vec.back().id, "roleResourceAvailability");
    // The vector is given an entry before each call, so an empty result proves that the getter
    // cleared it and not merely that it added nothing.
    for (auto get : {&CReportManagement::getOrganizationLevelMeasures, &CReportManagement::getLocationLevelMeasures,
                     &CReportManagement::getEventLevelMeasures}) {
        vec.push_back(velk::Measure("density"));
        ((*report).*get)(vec);
        EXPECT_TRUE(vec.empty());
    }
    report->getLevelMeasures(nodeset("Boards", "organization"), vec);
    EXPECT_TRUE(vec.empty());
    // The declared set adds the potential-problem measures.
    CMeasureMultiSetT<velk::Measure> set;
    vec.clear();
    report->getAgentLevelMeasures(vec);
    // Shows that the agent list lacks this measure, so finding it in the set below means
    // getMeasures() added it. A count of exactly 1 in the multiset also rules out a double entry.
    for (const auto& m : vec) ASSERT_NE(m.id, "closenessCentrality");
    report->getMeasures(set);
    EXPECT_EQ(set.count(velk::Measure("closenessCentrality")), 1u);
    EXPECT_EQ(set.count(velk::Measure("overallRoleAvailability")), 1u);

    // An entry without "agentLevel": exactly the five role measures.
    for (auto& entry : catalogue.reports)
        if (entry.id == "management")
            entry.groups.erase(std::remove_if(entry.groups.begin(), entry.groups.end(),
                                              [](const auto& g) { return g.id == "agentLevel"; }),
                               entry.groups.end());
    // The group was removed after the report was built, so the getter has to look at the catalogue
    // when it is called. The vector still holds the longer list, which must not survive.
    report->getAgentLevelMeasures(vec);
    std::vector<std::string> names;
    for (const auto& m : vec) names.push_back(m.name);
    EXPECT_EQ(names, roles);
}

Network agents(const std::string& id, const std::vector<std::string>& names)
{
    return makeNetwork(id, {{nodeset("Agent"), names}});
}

TEST_F(Management, IsolateLines)
{
    auto report = make();
    // 40 agents, a ring over agents 3..39 and three isolates named out of
    // index order.
    std::vector<std::string> names;
    // The names n100 to n139 all have three digits, so sorting them by name keeps the index order.
    for (int i = 0; i < 40; ++i) names.push_back("n" + std::to_string(100 + i));
    names[0] = "zed";
    names[1] = "amy";
    names[2] = "kim";
    Network network = agents("net", names);
    auto friends = network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "friends"), 40, 40);
    // Node 39 links back to 3, which closes the ring and leaves just 0, 1 and 2 without links.
    for (int i = 3; i < 40; ++i) friends->setEdge(i, i == 39 ? 3 : i + 1, 1);
    auto full = network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "full"), 40, 40);
    for (int i = 0; i < 40; ++i) full->setEdge(i, (i + 1) % 40, 1);
    CNetCache cache(catalogue, network);
    const std::string printed = text([&](OutStream& s) {
        report->printIsolateAnalysis(cache, kvr::GraphID(kvr::NodeSetType("agent"), kvr::NodeSetType("agent"), ""), s);
    });
    // The share is cut, not rounded: 3 of 40 is 7.5% and prints as 7%. The isolates are expected
    // in name order, amy, kim, zed, although their indices run zed, amy, kim.
    const std::regex lines("Network: friends - 3 isolates \\(7%\\)\\s+amy\\s+kim\\s+zed\\s+Network: full - No isolates");
    EXPECT_TRUE(std::regex_search(printed, lines)) << printed;

    // Two isolates of one name count once.
    Network twins = agents("twins", {"a", "b", "same", "same"});
    auto g = twins.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "g"), 4, 4);
    g->setEdge(0, 1, 1);
    CNetCache twinCache(catalogue, twins);
    const std::string once = text([&](OutStream& s) {
        report->printIsolateAnalysis(twinCache, kvr::GraphID(kvr::NodeSetType("agent"), kvr::NodeSetType("agent"), ""), s);
    });
    // Nodes 2 and 3 are both unlinked but share a name, so one isolate is reported. The share is
    // taken over all four nodes: 1 of 4 is 25%.
    EXPECT_NE(once.find("Network: g - 1 isolates (25%)"), std::string::npos) << once;
}

// One printed line of the coverage table: the share of top agents taken, then the percentages of
// nodes and links their ego networks cover.
struct Row {
    int top;
    int nodes;
    int links;
};

std::vector<Row> coverageRows(const std::string& printed)
{
    std::vector<Row> rows;
    // The first number has no percent sign and the other two must have one. Headings and other
    // text do not match and are skipped, so a misprinted row shows up later as a wrong row count.
    const std::regex row("^\\s*(\\d+)\\s+(\\d+)%\\s+(\\d+)%\\s*$");
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row)) rows.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])});
    }
    return rows;
}

// The rows NetworkX gives: per printed row the top share and the accepted
// node and link percentages (low and high; they differ where the float32
// ratio times 100 lies within 1e-4 of a whole number).
std::string coverageOracle(int n, bool directed, const std::vector<std::pair<int, int> >& edges)
{
    std::ostringstream list;
    // Each link becomes "a,b;", and the script drops the empty piece after the last semicolon.
    for (const auto& e : edges) list << e.first << "," << e.second << ";";
    // Shares run from 0 to 100 in steps of 5, with 0 treated as 1% and at least one agent taken. A
    // share that takes as many agents as the last printed row is skipped: with 7 nodes, 5% to 25%
    // still mean one agent, and 30% gives floor(2.1) = 2, the next row. The table ends once all
    // nodes or all links are covered. Agents are ranked by degree, ties by lower index.
    return test_support::runPython(R"PY(
import sys, math
import networkx as nx
import numpy as np
n, directed, text = int(sys.argv[1]), sys.argv[2] == "1", sys.argv[3]
G = nx.DiGraph() if directed else nx.Graph()
G.add_nodes_from(range(n))
for pair in filter(None, text.split(";")):
    a, b = pair.split(",")
    G.add_edge(int(a), int(b))
order = sorted(G.nodes, key=lambda v: (-G.degree(v), v))
def accepted(r):
    x = np.float32(r) * np.float32(100)
    w = math.floor(x)
    near = round(float(x))
    if abs(float(x) - near) <= 1e-4:
        return min(near - 1, near), near
    return w, w
previous = 0
for p in range(0, 101, 5):
    k = max(1, math.floor(0.01 * n if p == 0 else p / 100 * n))
    if k == previous:
        continue
    egos = order[:k]
    reached = set().union(*({v} | set(nx.all_neighbors(G, v)) for v in egos))
    H = G.subgraph(reached)
    nr = np.float32(H.number_of_nodes()) / np.float32(G.number_of_nodes())
    er = np.float32(H.number_of_edges()) / np.float32(G.number_of_edges())
    (nl, nh), (el, eh) = accepted(nr), accepted(er)
    print(1 if p == 0 else p, nl, nh, el, eh)
    if nr == 1 or er == 1:
        break
    previous = k
)PY",
                                   {std::to_string(n), directed ? "1" : "0", list.str()});
}

void expectOracle(const std::vector<Row>& rows, const std::string& oracle)
{
    std::istringstream lines(oracle);
    std::size_t i = 0;
    for (int top, nl, nh, el, eh; lines >> top >> nl >> nh >> el >> eh; ++i) {
        // Stops before rows[i] is read past the end; the return leaves only this helper, not the
        // calling test.
        ASSERT_LT(i, rows.size()) << "missing row " << top;
        EXPECT_EQ(rows[i].top, top);
        EXPECT_TRUE(rows[i].nodes >= nl && rows[i].nodes <= nh) << top << ": " << rows[i].nodes;
        EXPECT_TRUE(rows[i].links >= el && rows[i].links <= eh) << top << ": " << rows[i].links;
    }
    // Catches rows printed beyond those the script gave.
    EXPECT_EQ(rows.size(), i);
    // Without this, an empty script result and an empty table would agree and the test would pass.
    EXPECT_GT(i, 0u);
}

TEST_F(Management, CoverageOnAPath)
{
    auto report = make();
    Network network = agents("path", {"a", "b", "c", "d", "e", "f", "g"});
    auto g = network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "g"), 7, 7);
    std::vector<std::pair<int, int> > edges;
    // The matrix stores both directions, while the list for the undirected NetworkX graph names
    // each of the six links once.
    for (int i = 0; i + 1 < 7; ++i) {
        g->setEdge(i, i + 1, 1);
        g->setEdge(i + 1, i, 1);
        edges.emplace_back(i, i + 1);
    }
    g->matrixProperties.symmetric = true;
    CNetCache cache(catalogue, network);
    const std::string printed = text([&](OutStream& s) { report->printCoverageAnalysis(cache, s); });
    EXPECT_NE(printed.find("% Top Nodes"), std::string::npos) << printed;
    const std::vector<Row> rows = coverageRows(printed);
    // Hand-worked: b to f tie at degree 2 and come in index order.
    const std::vector<std::vector<int> > expected = {{1, 42, 33}, {30, 57, 50}, {45, 71, 66}, {60, 85, 83},
                                                     {75, 100, 100}};
    // With b alone, a to c are reached: 3 of 7 nodes is 42% and 2 of 6 links is 33%. Adding c
    // reaches d: 4 of 7 is 57% and 3 of 6 is 50%. The fifth agent, f, brings in g and completes
    // both columns.
    ASSERT_EQ(rows.size(), expected.size()) << printed;
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ((std::vector<int>{rows[i].top, rows[i].nodes, rows[i].links}), expected[i]) << i;
    expectOracle(rows, coverageOracle(7, false, edges));
}

TEST_F(Management, CoverageOnARandomDigraph)
{
    auto report = make();
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) names.push_back("v" + std::to_string(i));
    Network network = agents("random", names);
    auto g = network.addGraph(kvr::GraphID(nodeset("Agent"), nodeset("Agent"), "g"), 30, 30);
    // The seed fixes the engine's numbers, but the standard leaves open how the distribution uses
    // them, so the graph may differ between libraries. The test still holds, because the script
    // receives the very links that were drawn.
    std::mt19937 random(38);
    std::bernoulli_distribution link(0.06);
    std::vector<std::pair<int, int> > edges;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j)
            if (i != j && link(random)) {
                // Links go one way only and the matrix is not marked symmetric, which matches the
                // directed graph asked of the script.
                g->setEdge(i, j, 1);
                edges.emplace_back(i, j);
            }
    CNetCache cache(catalogue, network);
    const std::string printed = text([&](OutStream& s) { report->printCoverageAnalysis(cache, s); });
    expectOracle(coverageRows(printed), coverageOracle(30, true, edges));
}

TEST_F(Management, CoverageWithoutAgents)
{
    auto report = make();
    // With no agent node set there is a message in place of the table, so the column heading must
    // be missing.
    Network network = makeNetwork("n", {{nodeset("K", "knowledge"), {"k1", "k2"}}});
    CNetCache cache(catalogue, network);
    const std::string printed = text([&](OutStream& s) { report->printCoverageAnalysis(cache, s); });
    EXPECT_NE(printed.find("The network does not contain any agents."), std::string::npos) << printed;
    EXPECT_EQ(printed.find("% Top Nodes"), std::string::npos);

    // An empty agent node set whose total degree is already cached: the
    // header and nothing else.
    Network empty = makeNetwork("e", {{nodeset("Agent"), {}}});
    CNetCache emptyCache(catalogue, empty);
    // A node-level value for zero agents, stored under the agent set's key before printing.
    MeasureValue value(nodeset("Agent"));
    value.isNodeLevel = true;
    emptyCache.cache(MeasureKey("totalDegreeCentrality", nodeset("Agent")), value);
    const std::string header = text([&](OutStream& s) { report->printCoverageAnalysis(emptyCache, s); });
    // Unlike the case without an agent set, the heading is printed here, but no row may follow it.
    EXPECT_NE(header.find("% Links Covered"), std::string::npos) << header;
    EXPECT_TRUE(coverageRows(header).empty()) << header;
}

}  // namespace
