// The sub-group report's "Group Sub-Network Measures" section: rows, limits,
// columns of the single- and multi-node-set tables, against hand-worked
// graphs and NetworkX.

#include <gtest/gtest.h>

#include <iomanip>
#include <random>

#include "../framework/ranked_entity_support.h"
#include "subgroup_test_support.h"

using namespace sgr;
using kvr::graphalgs::Partition;

namespace {

using SgmGroups = SgrPartitionGroups;
using SgmRows = std::vector<std::vector<std::string> >;

// The data rows of the measures table (first cell a group label).
SgmRows sgmDataRows(ranked_test::Html& html)
{
    // The header row's first cell is "Group", so it is dropped here. Each remaining row counts as
    // a group's data, and rows[0] is the first group printed.
    SgmRows rows;
    // The emptiness test has to come first, because row[0] on an empty row would be undefined
    // behaviour.
    for (const auto& row : html.rows())
        if (!row.empty() && row[0] != "Group") rows.push_back(row);
    return rows;
}

// Two 4-cliques (0-3, 4-7) joined by 3-4.
std::vector<SgrLink> sgmCliques()
{
    std::vector<SgrLink> links;
    // Each base gives the 6 pairs i < j of its four nodes, so with the bridge the list holds 13
    // links, each stored once with the lower node first.
    for (int base : {0, 4})
        for (int i = base; i < base + 4; ++i)
            for (int j = i + 1; j < base + 4; ++j) links.push_back({i, j, 1});
    links.push_back({3, 4, 1});
    return links;
}

// Graphs flagged without self-loops, so that densities count n(n - 1) positions.
Network sgmNetwork(int count, const std::vector<SgrLink>& links, bool undirected)
{
    Network network = sgrNetwork(count, links, undirected);
    // The flag is cleared on each graph after sgrNetwork has built it. It decides the density
    // denominator: 4 nodes give 4 x 3 = 12 positions, where counting the diagonal would give 16.
    for (auto& graph : network.graphs) graph.matrixProperties.diagonal = false;
    return network;
}

// Reads the leading number of a cell. std::stod stops at the first character that does not fit, so
// "66.67%" would read as 66.67, while "N/A" throws std::invalid_argument. The echo chamber check
// below relies on that throw.
double sgmNumber(const std::string& cell)
{
    return std::stod(cell);
}

class SubGroupMeasures : public SubGroupFixture {
protected:
    // Wraps the input element in the parameters and passes the rest to sgrRun. No grouping
    // algorithm is named, so tests using this helper hand their own groups to printGroupMeasures.
    // The default empty measures element leaves the two optional columns at "N/A".
    std::unique_ptr<SgrReport> sgmRun(const Network& network, const std::string& measures = "<measures/>",
                                      const std::string& input = "<matrix id='g'/>")
    {
        return sgrRun("<parameters><input>" + input + "</input></parameters>", network, measures);
    }
};

TEST_F(SubGroupMeasures, TwoCliquesFirstRow)
{
    const auto report = sgmRun(sgmNetwork(8, sgmCliques(), true));
    ranked_test::Html html;
    // Must be set before printing. With a stream's usual 6 digits, 600 / 7 would be written as
    // 85.7143, which is 1.4e-5 off and outside the 1e-5 tolerance below.
    html.target << std::setprecision(10);
    report->printGroupMeasures(sgrPartitionOf(sgrConsecutiveGroups({4, 4}), 8), html.out);
    const std::string text = html.text();
    EXPECT_NE(text.find("Group Sub-Network Measures"), std::string::npos);
    EXPECT_NE(text.find("Cheeger value is 0.25"), std::string::npos);
    EXPECT_NE(text.find("The approximate Cheeger value for the graph is the minimum value across all sub-groups."),
              std::string::npos);
    // A cache, one input graph, not bimodal.
    EXPECT_NE(text.find("Group measures were computed on the original input network."), std::string::npos);
    const SgmRows rows = sgmDataRows(html);
    // A fatal check, since rows[0] and rows[1] are indexed afterwards; the column count below
    // guards the cell indexes in the same way.
    ASSERT_EQ(rows.size(), 2u);
    const auto& row = rows[0];
    ASSERT_EQ(row.size(), 13u);
    EXPECT_EQ(row[0], "1");
    EXPECT_EQ(row[1], "4");
    // All 6 possible pairs of the clique are linked, giving density 1; every link has weight 1, so
    // the weighted density is the same.
    EXPECT_EQ(row[2], "1");       // density
    EXPECT_EQ(row[3], "1");       // weighted density
    EXPECT_EQ(row[6], "6");       // internal
    EXPECT_EQ(row[7], "1");       // external: the bridge counts for both groups
    EXPECT_EQ(rows[1][7], "1");
    // Percent of the group's links that stay inside: 6 internal and 1 external give 100 x 6 / 7,
    // about 85.714. The cell carries no percent sign in this table.
    EXPECT_NEAR(sgmNumber(row[8]), 600.0 / 7, 1e-5);
    // The E/I index is (external - internal) / (external + internal), here (1 - 6) / (1 + 6).
    EXPECT_NEAR(sgmNumber(row[9]), -5.0 / 7, 1e-6);
    // One crossing link over the group's four nodes gives 1 / 4. The other clique has the same
    // value, so the graph-wide minimum in the paragraph is 0.25 too.
    EXPECT_EQ(row[10], "0.25");
    // Neither measure asked for.
    EXPECT_EQ(row[11], "N/A");
    EXPECT_EQ(row[12], "N/A");
}

TEST_F(SubGroupMeasures, RowLimits)
{
    struct Case {
        const char* name;
        int nodes;
        std::vector<int> sizes;
        std::size_t rows;
    };
    // The first case shows that printing ends at the first group with fewer than 4 nodes instead
    // of skipping it: the fourth group has 4 nodes but gets no row, so 2 rows remain. The second
    // has 150 groups that are all large enough and is cut at 100 rows.
    const Case cases[] = {
        {"third group of 3", 15, {4, 4, 3, 4}, 2},
        {"150 groups of 5", 750, std::vector<int>(150, 5), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = sgmRun(sgmNetwork(c.nodes, {{0, 1, 1}}, true));
        ranked_test::Html html;
        report->printGroupMeasures(sgrPartitionOf(sgrConsecutiveGroups(c.sizes), c.nodes), html.out);
        EXPECT_EQ(sgmDataRows(html).size(), c.rows);
        // The group-map form stops alike.
        ranked_test::Html groupsHtml;
        // A separate Html keeps this overload's rows apart; printing into the first one would add
        // both counts together.
        report->printGroupMeasures(sgrConsecutiveGroups(c.sizes), groupsHtml.out);
        EXPECT_EQ(sgmDataRows(groupsHtml).size(), c.rows);
    }
}

TEST_F(SubGroupMeasures, GroupsWithoutInnerLinks)
{
    // Group 1 (0-3) links only outward to group 2 (4-7); group 3 (8-11) has no link at all.
    const auto report = sgmRun(sgmNetwork(12, {{0, 4, 1}, {1, 5, 1}, {2, 6, 2}, {4, 5, 1}}, true));
    ranked_test::Html html;
    report->printGroupMeasures(sgrPartitionOf(sgrConsecutiveGroups({4, 4, 4}), 12), html.out);
    const SgmRows rows = sgmDataRows(html);
    ASSERT_EQ(rows.size(), 3u);
    // With no inner link, density, weighted density, the link values, the internal count and the
    // percentage are all 0. The E/I index is (3 - 0) / 3 = 1 and the Cheeger value is 3 links / 4
    // nodes = 0.75.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "4", "0", "0", "0", "0", "0", "3", "0", "1", "0.75", "N/A",
                                                 "N/A"}));
    // Without any link both the percentage and the E/I index would divide 0 by 0; the row must
    // hold plain zeros instead.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"3", "4", "0", "0", "0", "0", "0", "0", "0", "0", "0", "N/A",
                                                 "N/A"}));
    // The graph's value is the minimum of 0.75, 0.75 and 0. The closing "<" is the start of the
    // next tag and keeps the search from matching a value such as 0.75.
    EXPECT_NE(html.text().find("Cheeger value is 0<"), std::string::npos);
}

TEST_F(SubGroupMeasures, DirectedGroupMapCountsInLinks)
{
    // 8 -> 0 from a non-member; 0 -> 1 .. 3 inside.
    const auto report = sgmRun(sgmNetwork(9, {{8, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}}, false));
    SgmGroups groups;
    // Node 8 is in no group, and its link points into the group. Looking only at links that leave
    // the members would report 0 external links instead of the 1 expected below.
    groups[1] = Partition::Group("1", {0, 1, 2, 3});
    ranked_test::Html html;
    report->printGroupMeasures(groups, html.out);
    const SgmRows rows = sgmDataRows(html);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][6], "3");
    EXPECT_EQ(rows[0][7], "1");
    // A directed graph of 4 nodes holds 12 links: 3 / 12.
    EXPECT_EQ(rows[0][2], "0.25");
}

TEST_F(SubGroupMeasures, RequestedMeasureColumns)
{
    struct Case {
        const char* measures;
        bool clustering;
        bool echo;
    };
    // Each measure must fill only its own column, cell 11 for clustering and cell 12 for echo
    // chamberness, whether it is asked for alone or together with the other.
    const Case cases[] = {
        {"<measures><measure id='echoChamberness'/></measures>", false, true},
        {"<measures><measure id='clusteringCoefficient'/></measures>", true, false},
        {"<measures><measure id='clusteringCoefficient'/><measure id='echoChamberness'/></measures>", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measures);
        const auto report = sgmRun(sgmNetwork(8, sgmCliques(), true), c.measures);
        ranked_test::Html html;
        report->printGroupMeasures(sgrPartitionOf(sgrConsecutiveGroups({4, 4}), 8), html.out);
        const SgmRows rows = sgmDataRows(html);
        ASSERT_EQ(rows.size(), 2u);
        // The value 1 also shows that only links inside the group count. In the whole graph node 3
        // has neighbours 0, 1, 2 and 4 with 3 of their 6 pairs linked, so its coefficient would be
        // 0.5 and the group's average 0.875.
        if (c.clustering)
            EXPECT_EQ(rows[0][11], "1");  // a clique
        else
            EXPECT_EQ(rows[0][11], "N/A");
        if (c.echo) {
            EXPECT_NE(rows[0][12], "N/A");
            // The cell is only required to parse as a number; its value is not compared with
            // anything.
            EXPECT_NO_THROW(sgmNumber(rows[0][12])) << rows[0][12];
        } else {
            EXPECT_EQ(rows[0][12], "N/A");
        }
    }
}

TEST_F(SubGroupMeasures, PercentInnerLinksInBothTables)
{
    // Group 0-3: links 0-1, 1-2 inside, 2-4 outside.
    const auto single = sgmRun(sgmNetwork(8, {{0, 1, 1}, {1, 2, 1}, {2, 4, 1}}, true));
    ranked_test::Html singleHtml;
    // Fixed notation with two decimals turns 100 x 2 / 3 into exactly "66.67", so the cell can be
    // compared as text.
    singleHtml.target << std::fixed << std::setprecision(2);
    single->printGroupMeasures(sgrPartitionOf(sgrConsecutiveGroups({4, 4}), 8), singleHtml.out);
    // Checked access: a missing row or cell throws std::out_of_range and fails the test instead of
    // reading past the end.
    EXPECT_EQ(sgmDataRows(singleHtml).at(0).at(8), "66.67");

    const kvr::NodeSetID knowledge = report_test::nodeset("knowledge", "knowledge");
    Network network =
        report_test::makeNetwork("net", {{sgrAgents(), sgrNames(8, "a")}, {knowledge, sgrNames(4, "k")}});
    sgrAddGraph(network, "aa", {{0, 1, 1}, {1, 2, 1}, {2, 4, 1}}, true);
    sgrAddGraph(network, "kk", {{0, 1, 1}}, true, true, knowledge, knowledge);
    // This network is not built by sgmNetwork, so the diagonal flag has to be cleared here for the
    // densities below to leave out self-loops.
    for (auto& graph : network.graphs) graph.matrixProperties.diagonal = false;
    const auto multi = sgmRun(network, "<measures/>", "<matrix id='aa'/><matrix id='kk'/>");
    // Two row node sets are what make the report choose the table with one size column per node
    // set, so this is checked before any cell is read.
    ASSERT_EQ(multi->metaMatrix.rowNodesets.size(), 2u);
    ranked_test::Html html;
    // Rows 0-7 agents, 8-11 knowledge; group 1 = agents 0-3, group 2 = agents 4-5 and knowledge 8-9.
    SgmGroups groups;
    groups[1] = Partition::Group("1", {0, 1, 2, 3});
    groups[2] = Partition::Group("2", {4, 5, 8, 9});
    // All 12 rows start in group 3 and the loop moves the members of groups 1 and 2 out of it.
    // Rows 6, 7, 10 and 11 stay in 3, which has no entry in the group map and so gets no table
    // row.
    Partition partition(std::vector<int>(12, 3));
    for (const auto& group : groups)
        for (int member : group.second.members) partition.groupOf[static_cast<std::size_t>(member)] = group.first;
    partition.groups = groups;
    multi->printGroupMeasures(partition, html.out);
    const std::string text = html.text();
    EXPECT_EQ(text.find("Group measures were computed on the original input network."), std::string::npos);
    const SgmRows all = html.rows();
    ASSERT_FALSE(all.empty());
    // Unlike the 13-column table, this one has a count per node set in place of the single size
    // and has no weighted density, clustering or echo column. Density therefore moves to cell 3,
    // while the percentage stays in cell 8.
    EXPECT_EQ(all[0], (std::vector<std::string>{"Group", "Agent", "Knowledge", "Density", "Min link value",
                                                "Max link value", "Internal links", "External links",
                                                "Percent inner links", "E/I index", "Cheeger value"}));
    const SgmRows rows = sgmDataRows(html);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "4");
    EXPECT_EQ(rows[0][2], "0");
    // 2 links of the 4 x 3 possible agent x agent links.
    EXPECT_NEAR(sgmNumber(rows[0][3]), 2.0 / 12, 1e-6);
    // Links 0-1 and 1-2 are inside and 2-4 crosses into group 2, the same 2 of 3 as in the first
    // table. Here the cell includes the percent sign and has two decimals without any stream
    // setting.
    EXPECT_EQ(rows[0][8], "66.67%");
    // 2 agents x 1 + 2 knowledge x 1 possible links; the one knowledge link is inside.
    EXPECT_EQ(rows[1][1], "2");
    EXPECT_EQ(rows[1][2], "2");
    // The link 0-1 of "kk" is between rows 8 and 9 of the combined matrix, because the 8 agents
    // come first; both rows belong to group 2.
    EXPECT_NEAR(sgmNumber(rows[1][3]), 1.0 / 4, 1e-6);
}

TEST_F(SubGroupMeasures, MaximumEdgeCount)
{
    const kvr::NodeSetID agent = sgrAgents();
    const kvr::NodeSetID knowledge = report_test::nodeset("knowledge", "knowledge");
    const std::set<kvr::GraphID> graphs{kvr::GraphID(agent, agent, "aa"), kvr::GraphID(agent, knowledge, "ak"),
                                        kvr::GraphID(knowledge, knowledge, "kk")};
    // Only agents are listed at first, so "ak" and "kk" have no members on at least one side and
    // add nothing: the result is 4 x 3 = 12 from "aa" alone.
    std::map<kvr::NodeSetID, std::vector<int> > members{{agent, {0, 1, 2, 3}}};
    EXPECT_DOUBLE_EQ(local::computeMaximumEdgeCount(graphs, members), 12);
    members[knowledge] = {0, 1};
    // Within one node set a node cannot link to itself, so "aa" gives 4 x 3 and "kk" 2 x 1.
    // Between different sets every pair counts, so "ak" gives the full 4 x 2 = 8.
    EXPECT_DOUBLE_EQ(local::computeMaximumEdgeCount(graphs, members), 12 + 8 + 2);
}

TEST_F(SubGroupMeasures, OnlySquareInputsAndTheOriginalNetworkParagraph)
{
    // Two input graphs: no paragraph.
    Network network = sgmNetwork(8, sgmCliques(), true);
    sgrAddGraph(network, "h", sgmCliques(), true);
    const auto two = sgmRun(network, "<measures/>", "<matrix id='g'/><matrix id='h'/>");
    ranked_test::Html html;
    two->printGroupMeasures(sgrPartitionOf(sgrConsecutiveGroups({4, 4}), 8), html.out);
    // The section itself is still written for two input graphs; only the paragraph about the
    // original network is left out.
    EXPECT_NE(html.text().find("Group Sub-Network Measures"), std::string::npos);
    EXPECT_EQ(html.text().find("original input network"), std::string::npos);

    // A bimodal input writes nothing.
    const kvr::NodeSetID knowledge = report_test::nodeset("knowledge", "knowledge");
    Network bimodal =
        report_test::makeNetwork("net", {{sgrAgents(), sgrNames(4, "a")}, {knowledge, sgrNames(3, "k")}});
    sgrAddGraph(bimodal, "ak", {{0, 1, 1}, {1, 2, 1}}, false, true, sgrAgents(), knowledge);
    const auto report = sgrRun(
        "<parameters><input bimodal='true'><nodesetsToGroup><nodeset id='agent'/></nodesetsToGroup>"
        "<matrix id='ak'/></input></parameters>",
        bimodal);
    // Confirms that the input really gave different row and column node sets; otherwise the empty
    // output below would prove nothing about the bimodal case.
    ASSERT_FALSE(report->metaMatrix.rowNodesets == report->metaMatrix.columnNodesets);
    ranked_test::Html empty;
    report->printGroupMeasures(sgrPartitionOf(sgrConsecutiveGroups({4}), 4), empty.out);
    // Both overloads write to the same stream, so one comparison with the empty string shows that
    // neither printed anything.
    report->printGroupMeasures(sgrConsecutiveGroups({4}), empty.out);
    EXPECT_EQ(empty.text(), "");
}

// Density and clustering coefficient of each group's sub-network against
// NetworkX, on a random undirected graph without self-loops grouped by
// Louvain.
TEST_F(SubGroupMeasures, DensityAndClusteringMatchNetworkx)
{
    // A fixed seed keeps the graph the same from run to run. The result of
    // uniform_real_distribution may differ between standard libraries, which does no harm because
    // NetworkX is given the same links.
    std::mt19937 random(1217);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<SgrLink> links;
    for (int i = 0; i < 50; ++i)
        for (int j = i + 1; j < 50; ++j)
            if (uniform(random) < 0.15) links.push_back({i, j, 1});
    Network network = sgmNetwork(50, links, true);
    // Calls sgrRun directly because the parameters must also hold the louvain element, which
    // sgmRun has no place for.
    const auto report = sgrRun("<parameters><input><matrix id='g'/></input><louvain/></parameters>", network,
                               "<measures><measure id='clusteringCoefficient'/></measures>");
    ASSERT_TRUE(report->isSuccess(velk::reports::subgroup::LOUVAIN));
    const Partition partition = report->getOutputPartition(velk::reports::subgroup::LOUVAIN);
    ranked_test::Html html;
    html.target << std::setprecision(12);
    report->printGroupMeasures(partition, html.out);
    const SgmRows rows = sgmDataRows(html);
    // Keeps the final count comparison from passing with zero rows on both sides.
    ASSERT_FALSE(rows.empty());

    std::string groupsText;
    for (const SgmGroups::value_type& group : partition.groups) {
        // Repeats the table's stopping rule, so that the n-th group sent to Python is the n-th row
        // of the table. The 100-row limit cannot apply, as 50 nodes make at most 12 groups of 4.
        if (group.second.members.size() < 4) break;
        for (int member : group.second.members) groupsText += std::to_string(member) + " ";
        // Every group ends with a comma, so the split in the script yields one empty last piece,
        // which its [:-1] drops.
        groupsText += ",";
    }
    const std::string oracle = test_support::runPython(
        sgrNetworkxGraph() +
            "for part in sys.argv[3].split(',')[:-1]:\n"
            "    S = G.subgraph([int(x) for x in part.split()])\n"
            "    print(nx.density(S), nx.average_clustering(S))\n",
        {"50", sgrEdgeText(links), groupsText});
    std::istringstream lines(oracle);
    std::size_t index = 0;
    // Each output line is matched to a table row by position alone. The index lives outside the
    // loop so that the check after it can find rows that NetworkX gave no line for.
    for (double density, clustering; lines >> density >> clustering; ++index) {
        ASSERT_LT(index, rows.size());
        EXPECT_NEAR(sgmNumber(rows[index][2]), density, 1e-6) << "group " << rows[index][0];
        EXPECT_NEAR(sgmNumber(rows[index][11]), clustering, 1e-6) << "group " << rows[index][0];
    }
    EXPECT_EQ(index, rows.size());
}

}  // namespace
