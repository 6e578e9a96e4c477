// The sub-group report's group tables: members, size statistics, members
// ranked by a value, the external-internal analysis and the quality
// metrics, read back from an HTML stream.

#include <gtest/gtest.h>

#include <cctype>
#include <iomanip>
#include <random>

#include "../framework/ranked_entity_support.h"
#include "subgroup_test_support.h"

using namespace sgr;
using kvr::graphalgs::Partition;

namespace {

using SgtGroups = SgrPartitionGroups;
using SgtRows = std::vector<std::vector<std::string> >;

// The first row whose first cell is `first`, or an empty row.
std::vector<std::string> sgtRow(const SgtRows& rows, const std::string& first)
{
    // The match is exact and the earliest row wins. This matters when one stream holds several
    // tables, because a label such as "1" can be a group in one table and a rank in another.
    for (const auto& row : rows)
        if (!row.empty() && row[0] == first) return row;
    // An empty row makes a comparison with the expected cells fail cleanly, but a caller that
    // indexes the result has to check its size first.
    return {};
}

int sgtCount(const SgtRows& rows, const std::string& first)
{
    int count = 0;
    for (const auto& row : rows)
        if (!row.empty() && row[0] == first) ++count;
    return count;
}

class SubGroupTables : public SubGroupFixture {
protected:
    // No measures and no grouping algorithm are requested, so the tests using this helper supply
    // their groups or partition themselves.
    std::unique_ptr<SgrReport> sgtRun(const Network& network)
    {
        return sgrRun("<parameters><input><matrix id='g'/></input></parameters>", network);
    }
};

TEST_F(SubGroupTables, MembershipAndSizeStatistics)
{
    // A null paragraph means that the membership table must be printed; otherwise the given text
    // must stand in its place. Each statistics entry is a complete expected row, label first.
    struct Case {
        const char* name;
        int nodes;
        std::vector<int> sizes;
        int membershipRows;
        const char* paragraph;
        std::vector<std::vector<std::string> > statistics;
    };
    // Larger groups are those with at least 4 nodes, so in the first case only 5 and 4 enter the
    // size figures; their mean 4.5 and deviation 0.5 are expected without fractions, as 4 and 0.
    // In the second the groups hold just 10 nodes, so it is the 501 nodes of the network that
    // suppress the list. The third has no larger group, and its average must come out as 0.
    const Case cases[] = {
        {"5 4 3 3", 15, {5, 4, 3, 3}, 2, nullptr,
         {{"Number of groups", "4"}, {"Number of isolate groups", "0"}, {"Number of triad groups", "2"},
          {"Largest group", "5"}, {"Number of larger groups", "2"}, {"Minimum size", "4"},
          {"Maximum size", "5"}, {"Average size", "4"}, {"Std.dev size", "0"}}},
        {"501 nodes", 501, {5, 4, 1}, 0,
         "There are more than 500 nodes and so the nodes in each group will not be listed. Use the CSV output to "
         "get a list of nodes in each group.",
         {{"Number of groups", "3"}, {"Number of isolate groups", "1"}, {"Number of larger groups", "2"}}},
        {"triads only", 8, {3, 3, 2}, 0, "No groups with at least 3 nodes were found.",
         {{"Number of groups", "3"}, {"Number of triad groups", "2"}, {"Number of dyad groups", "1"},
          {"Number of larger groups", "0"}, {"Average size", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = sgtRun(sgrNetwork(c.nodes, {{0, 1, 1}}, true));
        ranked_test::Html html;
        report->printGroupMembership(report->metaMatrix.rowNodes, sgrConsecutiveGroups(c.sizes), html.out);
        const std::string text = html.text();
        EXPECT_NE(text.find("Groups are composed of nodes from these nodesets: agent"), std::string::npos);
        const SgtRows rows = html.rows();
        int membership = 0;
        // Membership rows are told from the others by having three cells and a label that starts
        // with a digit; the statistics rows have two cells. The cast is needed because
        // std::isdigit is undefined for negative char values.
        for (const auto& row : rows)
            if (row.size() == 3 && row[0] != "Group" && std::isdigit(static_cast<unsigned char>(row[0][0])))
                ++membership;
        EXPECT_EQ(membership, c.membershipRows);
        if (c.paragraph != nullptr) {
            EXPECT_NE(text.find(c.paragraph), std::string::npos);
            // With the paragraph in place not even the table's heading row may appear.
            EXPECT_EQ(sgtCount(rows, "Group"), 0);
        } else {
            // Consecutive groups are numbered from 1 and take nodes in order, so group 1 has n0 to
            // n4 and group 2 starts at n5. The two groups of 3 nodes get no row, which gives the 2
            // membership rows of the first case.
            EXPECT_EQ(sgtRow(rows, "1"), (std::vector<std::string>{"1", "5", "n0, n1, n2, n3, n4"}));
            EXPECT_EQ(sgtRow(rows, "2"), (std::vector<std::string>{"2", "4", "n5, n6, n7, n8"}));
            EXPECT_EQ(sgtRow(rows, "Group"), (std::vector<std::string>{"Group", "Size", "Members"}));
        }
        // The size statistics are expected in every case, including those where the member list is
        // replaced by a paragraph.
        for (const auto& expected : c.statistics) EXPECT_EQ(sgtRow(rows, expected[0]), expected);
        EXPECT_NE(text.find("Larger Group Statistics"), std::string::npos);
    }
}

TEST_F(SubGroupTables, MembershipByNodeset)
{
    Network network = report_test::makeNetwork(
        "net", {{sgrAgents(), sgrNames(6, "a")}, {report_test::nodeset("knowledge", "knowledge"), sgrNames(3, "k")}});
    sgrAddGraph(network, "aa", {{0, 1, 1}}, true);
    sgrAddGraph(network, "kk", {{0, 1, 1}}, true, true, report_test::nodeset("knowledge", "knowledge"),
                report_test::nodeset("knowledge", "knowledge"));
    const auto report =
        sgrRun("<parameters><input><matrix id='aa'/><matrix id='kk'/></input></parameters>", network);
    ASSERT_EQ(report->metaMatrix.rowNodesets.size(), 2u);
    // Rows 0-5 are the agents, 6-8 the knowledge nodes.
    SgtGroups groups;
    // Members are row indexes of the combined matrix, not positions within a node set: 6 and 7 are
    // the first two knowledge nodes and must be printed as k0 and k1.
    groups[1] = Partition::Group("1", {0, 1, 2, 6, 7});
    groups[2] = Partition::Group("2", {3, 4, 5, 8});
    SgtGroups agentsOnly;
    agentsOnly[1] = Partition::Group("1", {0, 1, 2, 3});
    ranked_test::Html html;
    report->printGroupMembership(report->metaMatrix.rowNodes, groups, html.out);
    // Prints a second table into the same stream. Its group is also labelled "1", so the label
    // lookups below still return the first table's row.
    report->printGroupMembership(report->metaMatrix.rowNodes, agentsOnly, html.out);
    const SgtRows rows = html.rows();
    EXPECT_EQ(sgtRow(rows, "Group"),
              (std::vector<std::string>{"Group", "Size", "Agent Members", "Knowledge Members"}));
    EXPECT_EQ(sgtRow(rows, "1"), (std::vector<std::string>{"1", "5", "a0, a1, a2 (3 members)", "k0, k1 (2 members)"}));
    EXPECT_EQ(sgtRow(rows, "2"), (std::vector<std::string>{"2", "4", "a3, a4, a5 (3 members)", "k2 (1 members)"}));
    int agentOnlyRows = 0;
    // The second table's row is found by its whole content, since its label is already taken. A
    // node set without members must leave its cell empty, not show a count of 0.
    for (const auto& row : rows)
        if (row == std::vector<std::string>{"1", "4", "a0, a1, a2, a3 (4 members)", ""}) ++agentOnlyRows;
    EXPECT_EQ(agentOnlyRows, 1);
}

TEST_F(SubGroupTables, RankedGroupNodes)
{
    // The graph needs no links, because the ranking uses just the value vector passed in, which is
    // indexed by node.
    const auto report = sgtRun(sgrNetwork(16, {}, true));
    std::vector<float> values(16);
    for (int i = 0; i < 16; ++i) values[static_cast<std::size_t>(i)] = static_cast<float>(i);
    ranked_test::Html html;
    report->printRankedGroupNodeTable(sgrConsecutiveGroups({12, 4}), 10, values, 10, html.out);
    const SgtRows rows = html.rows();
    // One heading row and 10 ranks: group 1 has 12 nodes, but its two smallest values, those of n1
    // and n0, are cut off.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Rank", "Group-1", "value", "Group-2", "value"}));
    // Largest value first.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "n11", "11", "n15", "15"}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"4", "n8", "8", "n12", "12"}));
    // Group 2 has only 4 nodes, so from rank 5 on its two cells are blank while the row keeps its
    // width. Group 1 holds values 0 to 11, so rank r shows node 12 - r: n7 at rank 5 and n2 at
    // rank 10.
    for (std::size_t rank = 5; rank <= 10; ++rank) {
        SCOPED_TRACE(rank);
        EXPECT_EQ(rows[rank], (std::vector<std::string>{std::to_string(rank), "n" + std::to_string(12 - rank),
                                                        std::to_string(12 - rank), "", ""}));
    }
}

// Group 1 = 0-3 (a clique without outside links), group 2 = 4-7 (a ring,
// 4 linked to 8), group 3 = 8-11 (8-9-10 path, 11 without links).
std::vector<SgrLink> sgtEiLinks(bool oneWayBridge)
{
    std::vector<SgrLink> links;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) links.push_back({i, j, 1});
    // The ring is 4-5, 5-6, 6-7 and then 7-4, where the last step wraps round to the first node
    // instead of running on into group 3.
    for (int i = 4; i < 8; ++i) links.push_back({i, i == 7 ? 4 : i + 1, 1});
    links.push_back({8, 9, 1});
    links.push_back({9, 10, 1});
    // The flag only turns the bridge round: 8 to 4 when set, 4 to 8 otherwise. The caller doubles
    // the other links for the directed case, so the bridge becomes the one link without a return.
    links.push_back({oneWayBridge ? 8 : 4, oneWayBridge ? 4 : 8, 1});
    return links;
}

TEST_F(SubGroupTables, ExternalInternalAnalysis)
{
    for (bool directed : {false, true}) {
        SCOPED_TRACE(directed ? "directed, one link 8 -> 4" : "undirected");
        Network network = report_test::makeNetwork("net", {{sgrAgents(), sgrNames(12)}});
        std::vector<SgrLink> links = sgtEiLinks(directed);
        if (directed) {
            // Every link but the bridge both ways.
            std::vector<SgrLink> both;
            for (const SgrLink& link : links) {
                both.push_back(link);
                // The bridge is recognised by its ends and gets no reverse link. Node 4 then has
                // an external link that only comes in, which a count of outgoing links alone would
                // miss.
                if (!(link.from == 8 && link.to == 4)) both.push_back({link.to, link.from, 1});
            }
            links = both;
        }
        sgrAddGraph(network, "g", links, !directed);
        const auto report = sgtRun(network);
        const Partition partition = sgrPartitionOf(sgrConsecutiveGroups({4, 4, 4}), 12);
        ranked_test::Html html;
        report->printGroupExternalInternalAnalysis(report->metaMatrix.rowNodes, partition, html.out);
        const SgtRows rows = html.rows();
        // The cells are label, size, nodes without external links, nodes with them, and then
        // minimum, mean, maximum and standard deviation of the external link counts. With no
        // external node the last four are blank, not zero.
        EXPECT_EQ(sgtRow(rows, "1"), (std::vector<std::string>{"1", "4", "4", "0", "", "", "", ""}));
        // The bridge 4-8 (undirected) or 8 -> 4 (directed) is an external link
        // of both its ends: node 4 is group 2's one external node, though its
        // link leaves from its lower-numbered end.
        EXPECT_EQ(sgtRow(rows, "2"), (std::vector<std::string>{"2", "4", "3", "1", "1", "1", "1", "0"}));
        // Node 8 is the external node. The 3 others include n11, which has no links at all and
        // still counts as a node without external links.
        EXPECT_EQ(sgtRow(rows, "3"), (std::vector<std::string>{"3", "4", "3", "1", "1", "1", "1", "0"}));
        const std::string text = html.text();
        for (const char* title : {"Group E/I Statistics", "Group nodes with the highest Internal degree",
                                  "Group nodes with the highest E/I Index"})
            EXPECT_NE(text.find(title), std::string::npos) << title;
        // n11 has no link: E/I index 0. n4 has the bridge and its links with n5
        // and n7, two undirected or four arcs: (1 - 2) / 3 or (1 - 4) / 5, in
        // the last table n4 appears in.
        bool isolatedZero = false;
        double n4Index = 0;
        // The ranked tables hold name and value pairs, so each name is read together with the cell
        // to its right. The scan starts after the first cell and stops one short of the end to
        // keep that neighbour in range. Each hit on n4 overwrites the last, which leaves the value
        // from the final table.
        for (const auto& row : rows)
            for (std::size_t i = 1; i + 1 < row.size(); ++i) {
                if (row[i] == "n11" && row[i + 1] == "0") isolatedZero = true;
                if (row[i] == "n4") n4Index = std::stod(row[i + 1]);
            }
        EXPECT_TRUE(isolatedZero);
        // The tolerance leaves room for a cell rounded to three decimals: -0.333 is about 0.00033
        // from -1 / 3.
        EXPECT_NEAR(n4Index, directed ? -0.6 : -1.0 / 3.0, 1e-3);
    }
}

TEST_F(SubGroupTables, QualityMetricsOnlyWhenFlagged)
{
    const auto report = sgtRun(sgrNetwork(12, sgtEiLinks(false), true));
    const Partition partition = sgrPartitionOf(sgrConsecutiveGroups({4, 4, 4}), 12);
    ranked_test::Html html;
    report->printClusterAnalysisMetrics(partition, html.out);
    EXPECT_NE(html.text().find("Group Quality Metrics"), std::string::npos);
    // The section title is still printed, but no table row follows it, since neither metric flag
    // has been set on this report.
    EXPECT_TRUE(html.rows().empty());
    // No metric is shown: the page says which element would ask for them.
    EXPECT_NE(html.text().find("No metric is asked for"), std::string::npos);
}

// A random undirected graph of 60 nodes without self-loops, grouped by
// Louvain, against NetworkX and scikit-learn.
TEST_F(SubGroupTables, ExternalInternalAndQualityMatchPython)
{
    // The seed is fixed, and Python receives the very links and group labels used here, so the
    // comparison holds for whatever graph and grouping come out.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<SgrLink> links;
    for (int i = 0; i < 60; ++i)
        for (int j = i + 1; j < 60; ++j)
            if (uniform(random) < 0.08) links.push_back({i, j, 1});
    const auto report =
        sgrRun("<parameters><input><matrix id='g'/></input><louvain/></parameters>", sgrNetwork(60, links, true));
    // The partition is read only after Louvain is known to have succeeded; the assertion ends the
    // test otherwise.
    ASSERT_TRUE(report->isSuccess(velk::reports::subgroup::LOUVAIN));
    const Partition partition = report->getOutputPartition(velk::reports::subgroup::LOUVAIN);
    std::string membership;
    // One group number per node, in node order. The script uses the position as the node id, so
    // the order must not change.
    for (int group : partition.groupOf) membership += std::to_string(group) + " ";

    // The flags are set on the finished report and are read when the metrics are printed, so they
    // must be set before the printing call. Without them the table has no rows, as the previous
    // test shows.
    report->newmanModularity = true;
    report->daviesBouldinIndex = true;
    ranked_test::Html html;
    // Twelve digits keep rounding in the printed cells far below the 1e-5 tolerance used for the
    // comparisons.
    html.target << std::setprecision(12);
    // Both sections share one stream. The metric rows are labelled by name, so they cannot hide
    // the numbered E/I rows that the label lookup has to find.
    report->printClusterAnalysisMetrics(partition, html.out);
    report->printGroupExternalInternalAnalysis(report->metaMatrix.rowNodes, partition, html.out);
    const SgtRows rows = html.rows();

    // A crossing link is an external link of both its ends.
    ASSERT_TRUE(report->metaMatrix.matrixProperties.symmetric);
    // The script prints a line for each metric and one "ei" line per group. Groups are ordered by
    // size, largest first, then by number; it takes at most ten and stops at the first with fewer
    // than 4 nodes. The deviation divides by the number of external nodes, not by one less.
    // Davies-Bouldin treats each node's row of the adjacency matrix as its coordinates.
    const std::string oracle = test_support::runPython(
        sgrNetworkxGraph() +
            "import numpy as np\nfrom sklearn.metrics import davies_bouldin_score\n"
            "labels = [int(x) for x in sys.argv[3].split()]\n"
            "groups = {}\nfor v, g in enumerate(labels): groups.setdefault(g, set()).add(v)\n"
            "print('modularity', nx.community.modularity(G, list(groups.values())))\n"
            "A = nx.to_numpy_array(G, nodelist=range(len(G)))\n"
            "print('db', davies_bouldin_score(A, labels))\n"
            "order = sorted(groups, key=lambda g: (-len(groups[g]), g))\n"
            "for g in order[:10]:\n"
            "    m = groups[g]\n"
            "    if len(m) < 4: break\n"
            "    ext = [sum(1 for u in G[v] if u not in m) for v in sorted(m)]\n"
            "    e = [x for x in ext if x > 0]\n"
            "    row = [g, len(m), len(m) - len(e), len(e)]\n"
            "    if e:\n"
            "        mean = sum(e) / len(e)\n"
            "        sd = max(0.0, sum(x * x for x in e) / len(e) - mean * mean) ** 0.5\n"
            "        row += [min(e), mean, max(e), sd]\n"
            "    print('ei', ' '.join(str(x) for x in row))\n",
        {"60", sgrEdgeText(links), membership});
    std::istringstream lines(oracle);
    int eiRows = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "modularity" || key == "db") {
            double expected = 0;
            words >> expected;
            const auto row = sgtRow(rows, key == "modularity" ? "Newman Modularity" : "Davies-Bouldin Index");
            // A missing metric gives an empty row, so the size is checked before the value in the
            // second cell is read.
            ASSERT_GE(row.size(), 2u) << key;
            EXPECT_NEAR(std::stod(row[1]), expected, 1e-5) << key;
        } else if (key == "ei") {
            ++eiRows;
            std::vector<double> expected;
            std::string label;
            // The group number is taken as text for the lookup and kept out of the expected
            // values, which is why expected[i] is compared with cell i + 1.
            words >> label;
            for (double value; words >> value;) expected.push_back(value);
            // The E/I table's row is the first row of that label.
            const auto row = sgtRow(rows, label);
            // The row has 8 cells even for a group without external nodes, so the checks on the
            // last four can index them.
            ASSERT_EQ(row.size(), 8u) << line;
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_NEAR(std::stod(row[i + 1]), expected[i], 1e-5) << line << " cell " << i + 1;
            // Three values are size, nodes without and nodes with external links. The script adds
            // the four statistics only when external nodes exist, so here the table's cells for
            // them must be blank.
            if (expected.size() == 3) {
                for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(row[i], "");
            }
        }
    }
    // Fails the test if the script printed nothing or if no group reached 4 nodes; the loop would
    // otherwise have compared no E/I row at all.
    EXPECT_GT(eiRows, 0) << oracle;
}

}  // namespace
