// Whole-process runs of the capabilities report through velk: one network
// with its child pages, two and three networks in one body, and a catalogue
// entry without the comparison and multi-network forms, where each network
// gets its own body and pages named after it, and the social-technical
// congruence of a small team. Every HTML page written is checked for element
// nesting and links; with VELK_CAPABILITIES_RUN_PAGES_DIR set (the CTest step
// capabilities_run_pages_write) the congruence run keeps its pages there for
// the headless-Chromium step that follows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "report_run_support.h"

namespace {

using namespace report_run;

const char* const kMeasures =
    "<measures><measure id=\"capability\"/><measure id=\"implicitCapability\"/>"
    "<measure id=\"knowledgeCongruence\"/></measures>";
const char* const kReport =
    "<report id=\"capabilities\" filename=\"cap\"><formats><format>html</format></formats></report>";
const char* const kIntro = "The purpose of this report is to assess the capability";

const char* const kPagesVariable = "VELK_CAPABILITIES_RUN_PAGES_DIR";

struct Links {
    std::string source, target;
    std::vector<std::pair<int, int> > edges;
};

// Agents, knowledge, resources, tasks and organizations (node names carry
// the class's first letter); `shift` varies the links per network.
std::string capabilityNetwork(const std::string& id, int shift)
{
    const std::vector<std::pair<std::string, int> > classes{
        {"agent", 6}, {"knowledge", 5}, {"resource", 3}, {"task", 4}, {"organization", 2}};
    const std::vector<Links> graphs{
        {"agent", "agent", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {"knowledge", "agent", {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, (3 + shift) % 6}}},
        {"agent", "resource", {{0, 0}, {1, 1}, {(2 + shift) % 6, 2}}},
        {"agent", "task", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, shift % 4}}},
        {"task", "knowledge", {{0, 0}, {1, 1}, {2, 2}, {3, 4}}},
        {"resource", "task", {{0, 0}, {1, 1}, {2, 3}}},
        {"organization", "agent", {{0, 0}, {0, 1}, {1, 2}, {1, (3 + shift) % 6}}},
        {"organization", "task", {{0, 0}, {1, 2}}}};
    std::vector<NodeClass> nodeClasses;
    for (const auto& c : classes) {
        nodeClasses.push_back({c.first, {}});
        for (int i = 0; i < c.second; ++i) nodeClasses.back().ids.push_back(c.first[0] + std::to_string(i));
    }
    std::vector<GraphSpec> specs;
    for (const Links& g : graphs) {
        specs.push_back({g.source + " x " + g.target, g.source, g.target, {}, {}});
        for (const auto& e : g.edges)
            specs.back().links.emplace_back(g.source[0] + std::to_string(e.first), g.target[0] + std::to_string(e.second));
    }
    return dynetmlXml(id, nodeClasses, specs);
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class CapabilitiesRun : public ReportRun {
public:
    CapabilitiesRun() : ReportRun("velk_capabilities") {}

    void networks(int n)
    {
        ids.clear();
        for (int i = 1; i <= n; ++i) {
            ids.push_back("n" + std::to_string(i));
            network(ids.back() + ".xml", capabilityNetwork(ids.back(), i));
        }
    }

    // As velk(), with a catalogue of the test's own.
    int velkWith(const std::string& catalogueText)
    {
        write("catalogue.xml", catalogueText);
        std::ostringstream xml;
        xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velkScript><input>";
        for (const std::string& n : ids) xml << "<metaMatrix id=\"" << n << "\" filename=\"" << n << ".xml\"/>";
        xml << "</input><output>" << kMeasures << "<reports>" << kReport << "</reports></output></velkScript>\n";
        write("script.xml", xml.str());
        const test_support::ProcessRun run = test_support::runProcess(
            VELK_EXECUTABLE, {"-m", "catalogue.xml", "-s", "script.xml", "-l", "velk_log.txt"}, path.string());
        console = run.output + run.errors;
        return run.status;
    }

    std::vector<std::string> ids;
};

TEST(CapabilitiesReport, OneNetworkWritesItsChildPages)
{
    CapabilitiesRun run;
    run.networks(1);
    ASSERT_EQ(run.velk(run.ids, kMeasures, kReport), 0) << run.console;
    const std::string main = run.read("cap.html");
    for (const char* text : {kIntro, "Agent capability analysis", "Organization capability analysis",
                             "Task requirements analysis", "Agent capability summary",
                             "Organization implicit capability summary", "Congruence"})
        EXPECT_TRUE(contains(main, text)) << text;
    const std::string organizations = run.read("cap_capabilities_organization.html");
    EXPECT_TRUE(contains(organizations, "Explicit Capability")) << organizations;
    EXPECT_TRUE(contains(organizations, "Implicit Capability"));
    EXPECT_TRUE(contains(run.read("cap_capabilities_agent.html"), "Capability index in Expertise"));
    EXPECT_TRUE(contains(run.read("cap_highest_requirement_task.html"), "General requirement index in Resources"));
    run.checkPages();
}

TEST(CapabilitiesReport, SeveralNetworksShareOneBody)
{
    for (int n : {2, 3}) {
        CapabilitiesRun run;
        run.networks(n);
        ASSERT_EQ(run.velk(run.ids, kMeasures, kReport), 0) << run.console;
        const std::string main = run.read("cap.html");
        EXPECT_EQ(occurrences(main, kIntro), 1u) << n;
        EXPECT_FALSE(contains(main, "capability summary")) << n;
        EXPECT_FALSE(contains(main, "Task requirements summary")) << n;
        EXPECT_TRUE(run.exists("cap_capabilities_agent.html")) << n;
        EXPECT_FALSE(run.exists("cap_capabilities_agent_n1.html")) << n;
        run.checkPages();
    }
}

TEST(CapabilitiesReport, WithoutTheSharedFormsEachNetworkGetsItsOwnPages)
{
    std::string catalogueText = readFile(catalogue());
    const std::string flags = "hasComparisonFormat=\"true\" hasMultiFormat=\"true\"";
    const std::size_t entry = catalogueText.find("<report id=\"capabilities\"");
    ASSERT_NE(entry, std::string::npos);
    const std::size_t at = catalogueText.find(flags, entry);
    ASSERT_NE(at, std::string::npos);
    catalogueText.replace(at, flags.size(), "hasComparisonFormat=\"false\" hasMultiFormat=\"false\"");

    CapabilitiesRun run;
    run.networks(2);
    ASSERT_EQ(run.velkWith(catalogueText), 0) << run.console;
    EXPECT_FALSE(contains(run.console, "Stream already exists")) << run.console;
    const std::string main = run.read("cap.html");
    EXPECT_EQ(occurrences(main, kIntro), 2u);
    for (const std::string id : {"n1", "n2"}) {
        for (const std::string page : {"capabilities_agent_", "capabilities_organization_", "highest_requirement_task_"})
            EXPECT_TRUE(run.exists("cap_" + page + id + ".html")) << page << id;
        EXPECT_TRUE(contains(run.read("cap_capabilities_agent_" + id + ".html"), id));
    }
    run.checkPages();
}

TEST(CapabilitiesReport, OrganisationExampleWithAllMeasures)
{
    // Both snapshots of the shipped example, conformed, with every measure.
    // They hold 16 agents and 8 or 9 tasks.
    ReportRun run("velk_capabilities_example");
    const std::string example = std::string(VELK_SOURCE_DIR) + "/examples/organisation/";
    for (const std::string name : {"harbor_2025", "harbor_2026"})
        run.write(name + ".xml", readFile(example + name + ".xml"));
    const std::string input =
        "<input><transform><conform method=\"union\"/></transform>"
        "<metaMatrix id=\"harbor_2025\" filename=\"harbor_2025.xml\"/>"
        "<metaMatrix id=\"harbor_2026\" filename=\"harbor_2026.xml\"/></input>";
    run.write("script.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<velkScript>" + input +
                                "<output><measures allMeasures=\"true\"/><reports>" + kReport +
                                "</reports></output></velkScript>\n");
    const test_support::ProcessRun result = test_support::runProcess(
        VELK_EXECUTABLE, {"-m", catalogue(), "-s", "script.xml", "-l", "velk_log.txt"}, run.path.string());
    const std::string console = result.output + result.errors;
    EXPECT_EQ(result.status, 0) << console;
    EXPECT_FALSE(contains(console, "Could not create report")) << console;
    EXPECT_TRUE(contains(console, "Successfully terminated.")) << console;
    const std::string main = run.read("cap.html");
    EXPECT_EQ(occurrences(main, kIntro), 1u);
    EXPECT_TRUE(contains(main, "harbor_2025") && contains(main, "harbor_2026"));
    // Communication, assignment and precedence are there: the social-technical
    // congruence has a value for each snapshot.
    const std::size_t row = main.find("Congruence, Social Technical");
    ASSERT_NE(row, std::string::npos);
    const std::string cells = main.substr(row, main.find("</tr>", row) - row);
    const std::regex cell("<td>([^<]*)</td>");
    std::vector<std::string> values;
    for (std::sregex_iterator it(cells.begin(), cells.end(), cell), end; it != end; ++it) values.push_back((*it)[1]);
    // Description, the two snapshots, the change between them.
    ASSERT_EQ(values.size(), 4u) << cells;
    for (std::size_t i = 1; i <= 2; ++i) {
        const double value = std::stod(values[i]);
        EXPECT_GT(value, 0.0) << cells;
        EXPECT_LE(value, 1.0) << cells;
    }
    run.checkPages();
}

TEST(CapabilitiesReport, SocialTechnicalCongruenceOfFourAgentsAndTwoTasks)
{
    // Worked by hand: a0 and a1 do t0 (a1 with weight 2), a2 and a3 do t1;
    // t0 needs t1 and t1 needs t0. The required coordination (agent x task,
    // task x task, task x agent) links a0 and a1 each to a2 and a3 and back,
    // 8 links; the communication holds 3 of them (a0->a2, a2->a0, a1->a3;
    // a0->a1 is not required): 3 / 8, printed 0.3750.
    ReportRun run("velk_capabilities_congruence");
    run.keepInFolderOf(kPagesVariable, "congruence");
    const std::vector<NodeClass> classes{{"agent", {"a0", "a1", "a2", "a3"}}, {"task", {"t0", "t1"}}};
    const std::vector<GraphSpec> graphs{
        {"agent x agent", "agent", "agent", {{"a0", "a1"}, {"a0", "a2"}, {"a1", "a3"}, {"a2", "a0"}}},
        {"agent x task", "agent", "task", {{"a0", "t0"}, {"a1", "t0"}, {"a2", "t1"}, {"a3", "t1"}}, {1, 2, 1, 1}},
        {"task x task", "task", "task", {{"t0", "t1"}, {"t1", "t0"}}, {1, 3}}};
    run.network("team.xml", dynetmlXml("team", classes, graphs));
    ASSERT_EQ(run.velk({"team"}, "<measures allMeasures=\"true\"/>", kReport), 0) << run.console;
    const std::string main = run.read("cap.html");
    const std::size_t row = main.find("Congruence, Social Technical");
    ASSERT_NE(row, std::string::npos) << main;
    const std::string cells = main.substr(row, main.find("</tr>", row) - row);
    EXPECT_TRUE(contains(cells, "<td>0.3750</td>")) << cells;
    run.checkPages();
    if (const char* folder = std::getenv(kPagesVariable); folder != nullptr && *folder != '\0') {
        std::ofstream(fs::path(folder) / "browser-folder-expect.json")
            << "{\"congruence/cap.html\": {\"texts\": [\"Congruence, Social Technical\", \"0.3750\"]}}\n";
    }
}

}  // namespace
