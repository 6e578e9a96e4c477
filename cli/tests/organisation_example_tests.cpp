// The bundled organisation example (examples/organisation) run as
// scripts/demo runs it, in a copy: velk exits 0, writes the main pages of its
// three reports, and the key-entity Who page ranks every agent of the
// conformed snapshots by total degree; its sub-group script shows the groups
// of each algorithm with their quality. The copy is made in the folder named
// by VELK_EXAMPLE_PAGES_DIR when that is set (so that a browser check can open
// the pages the run wrote), else in a scratch folder of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "report_run_support.h"
#include "test_support/browser_expect.h"
#include "test_support/process_runner.h"

namespace {

using report_run::contains;
using report_run::readFile;
namespace fs = std::filesystem;

const fs::path kExample = fs::path(VELK_SOURCE_DIR) / "examples" / "organisation";

// The agents of a DyNetML file by id with the names the pages show (the
// title, or the id when there is none), and their total degree on the
// communication network by shown name: the sum of the values of the links
// that start or end at each.
struct Snapshot {
    std::set<std::string> agents;
    std::map<std::string, std::string> shown;
    std::map<std::string, double> degree;

    // An agent the file lacks is added by the union conform with its id only.
    std::string nameOf(const std::string& id) const
    {
        const auto found = shown.find(id);
        return found == shown.end() ? id : found->second;
    }
};

Snapshot readSnapshot(const fs::path& file)
{
    const std::string xml = readFile(file);
    Snapshot out;
    const std::size_t agentClass = xml.find("<nodeclass type=\"agent\"");
    const std::size_t agentEnd = xml.find("</nodeclass>", agentClass);
    const std::string agents = xml.substr(agentClass, agentEnd - agentClass);
    const std::regex node("<node id=\"([^\"]+)\"(?: title=\"([^\"]+)\")?");
    for (std::sregex_iterator it(agents.begin(), agents.end(), node), end; it != end; ++it) {
        out.agents.insert((*it)[1]);
        out.shown[(*it)[1]] = (*it)[2].matched ? std::string((*it)[2]) : std::string((*it)[1]);
    }
    const std::size_t network = xml.find("id=\"communication\"");
    const std::size_t networkEnd = xml.find("</network>", network);
    const std::string links = xml.substr(network, networkEnd - network);
    // A link without a value counts 1.
    const std::regex link("<link source=\"([^\"]+)\" target=\"([^\"]+)\"(?: value=\"([^\"]+)\")?");
    for (std::sregex_iterator it(links.begin(), links.end(), link), end; it != end; ++it) {
        const double value = (*it)[3].matched ? std::stod((*it)[3]) : 1.0;
        out.degree[out.nameOf((*it)[1])] += value;
        out.degree[out.nameOf((*it)[2])] += value;
    }
    return out;
}

// The cells of the body rows of the first table after `anchor`.
std::vector<std::vector<std::string> > tableRows(const std::string& html, const std::string& anchor)
{
    std::vector<std::vector<std::string> > rows;
    const std::size_t at = html.find(anchor);
    if (at == std::string::npos) return rows;
    const std::size_t table = html.find("<table", at);
    const std::size_t body = html.find("</thead>", table);
    const std::size_t end = html.find("</table>", table);
    if (table == std::string::npos || body == std::string::npos || end == std::string::npos || body > end) return rows;
    const std::string text = html.substr(body, end - body);
    const std::regex row("<tr>([\\s\\S]*?)</tr>");
    const std::regex cell("<td[^>]*>([\\s\\S]*?)</td>");
    for (std::sregex_iterator r(text.begin(), text.end(), row), rend; r != rend; ++r) {
        const std::string inner = (*r)[1];
        rows.emplace_back();
        for (std::sregex_iterator c(inner.begin(), inner.end(), cell), cend; c != cend; ++c)
            rows.back().push_back((*c)[1]);
    }
    return rows;
}

class OrganisationExample : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* named = std::getenv("VELK_EXAMPLE_PAGES_DIR");
        if (named != nullptr && *named != '\0') {
            folder = named;
        } else {
            scratch = std::make_unique<test_support::ScratchDirectory>("velk_organisation_example");
            folder = scratch->path;
        }
        // A named folder is emptied once per process, so that the pages of
        // every test of a run stay there for the browser check.
        static bool emptied = false;
        std::error_code error;
        if (scratch || !emptied) fs::remove_all(folder, error);
        emptied = true;
        fs::create_directories(folder / "output");
        for (const char* file : {"analysis.xml", "subgroups.xml", "harbor_2025.xml", "harbor_2026.xml"})
            fs::copy_file(kExample / file, folder / file, fs::copy_options::overwrite_existing);
    }

    std::unique_ptr<test_support::ScratchDirectory> scratch;
    fs::path folder;
};

TEST_F(OrganisationExample, WritesTheThreeReportsAndRanksEveryAgent)
{
    const std::string catalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";
    const test_support::ProcessRun run = test_support::runProcess(
        VELK_EXECUTABLE, {"-m", catalogue, "-s", "analysis.xml", "-l", "output/velk_log.txt"}, folder.string());
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    for (const char* page : {"keyentity.html", "allMeasures.html", "networkLevel.html"})
        EXPECT_TRUE(fs::is_regular_file(folder / "output" / page)) << page;

    // The main key-entity page leads to the Who page.
    EXPECT_TRUE(contains(readFile(folder / "output" / "keyentity.html"), "keyentity_key-Agent.html"));
    const std::string who = readFile(folder / "output" / "keyentity_key-Agent.html");
    ASSERT_TRUE(contains(who, "Key Entities Ranking: Agent - Who"));

    // Conformed, both snapshots hold every agent of either.
    const Snapshot first = readSnapshot(folder / "harbor_2025.xml");
    const Snapshot second = readSnapshot(folder / "harbor_2026.xml");
    std::set<std::string> agents = first.agents;
    agents.insert(second.agents.begin(), second.agents.end());
    ASSERT_EQ(agents.size(), 17u);  // Omar left in 2026, Quinn is new

    // Rank, then per snapshot: agent, value, %diff, unscaled value, %diff.
    const auto rows = tableRows(who, "name=\"totalDegreeCentrality-graph-[agent x agent]\"");
    ASSERT_EQ(rows.size(), agents.size()) << who.substr(0, 2000);
    const std::vector<std::pair<const Snapshot*, std::size_t> > columns = {{&first, 1}, {&second, 6}};
    for (const auto& [snapshot, column] : columns) {
        SCOPED_TRACE(column);
        std::set<std::string> ranked;
        double previous = 1e300;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 11u);
            EXPECT_EQ(rows[i][0], std::to_string(i + 1));
            const std::string& agent = rows[i][column];
            ranked.insert(agent);
            // The unscaled value is the agent's weighted in- plus out-degree
            // (0 for an agent the snapshot lacks), and the rows fall.
            const double unscaled = std::stod(rows[i][column + 3]);
            const auto degree = snapshot->degree.find(agent);
            EXPECT_DOUBLE_EQ(unscaled, degree == snapshot->degree.end() ? 0.0 : degree->second) << agent;
            EXPECT_LE(unscaled, previous) << agent;
            previous = unscaled;
        }
        std::set<std::string> names;
        for (const std::string& id : agents) names.insert(snapshot->nameOf(id));
        EXPECT_EQ(ranked, names);
    }
}

// The sub-group script: each algorithm's page holds the quality of its
// grouping and the table of its groups, whose members are agents of the
// network, each in one group, with the size the row gives.
TEST_F(OrganisationExample, SubGroupScriptShowsTheGroupsOfEachAlgorithm)
{
    const std::string catalogue = std::string(VELK_SOURCE_DIR) + "/velkLib/data/velk_xml_measures.xml";
    const test_support::ProcessRun run = test_support::runProcess(
        VELK_EXECUTABLE, {"-m", catalogue, "-s", "subgroups.xml", "-l", "output/subgroups_log.txt"}, folder.string());
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    ASSERT_TRUE(fs::is_regular_file(folder / "output" / "subgroups.html"));
    const Snapshot network = readSnapshot(folder / "harbor_2026.xml");
    std::set<std::string> agents;
    for (const std::string& id : network.agents) agents.insert(network.nameOf(id));
    // The browser check finds each page's group table as shown.
    std::string expect;
    for (const char* algorithm : {"louvain", "newman"}) {
        SCOPED_TRACE(algorithm);
        const fs::path page = folder / "output" / ("subgroups_harbor_2026-" + std::string(algorithm) + ".html");
        ASSERT_TRUE(fs::is_regular_file(page));
        const std::string html = readFile(page);
        // The quality table names the modularity, positive for a grouping
        // of a network with groups (modularity is at most 1).
        std::smatch modularity;
        ASSERT_TRUE(std::regex_search(html, modularity,
                                      std::regex("<h2>Group Quality Metrics</h2>[\\s\\S]*?<td>Newman Modularity</td>"
                                                 "\\s*<td>([-0-9.]+)</td>")))
            << html.substr(0, 3000);
        EXPECT_GT(std::stod(modularity[1]), 0.0);
        EXPECT_LE(std::stod(modularity[1]), 1.0);
        const auto groups = tableRows(html, "<h2>Group Membership</h2>");
        ASSERT_FALSE(groups.empty()) << html.substr(0, 3000);
        std::set<std::string> seen;
        for (const auto& row : groups) {
            ASSERT_EQ(row.size(), 3u);
            std::vector<std::string> members;
            std::string list = row[2] + ", ";
            for (std::size_t at = 0, next; (next = list.find(", ", at)) != std::string::npos; at = next + 2)
                members.push_back(list.substr(at, next - at));
            EXPECT_EQ(std::to_string(members.size()), row[1]) << row[2];
            for (const std::string& member : members) {
                EXPECT_EQ(agents.count(member), 1u) << member;
                EXPECT_TRUE(seen.insert(member).second) << member << " is in two groups";
            }
        }
        expect += std::string(expect.empty() ? "" : ", ") + test_support::json(page.filename().string()) +
                  ": {\"texts\": " + test_support::jsonList({"Group Membership", groups.front()[2]}) + "}";
    }
    if (!scratch) std::ofstream(folder / "output" / "browser-folder-expect.json") << "{" << expect << "}\n";
}

}  // namespace
