// Overlapping and fuzzy group output of the sub-group report: interstitial
// nodes, group link strengths, the fog parameter lines and the total group
// membership count.

#include <gtest/gtest.h>

#include "../framework/ranked_entity_support.h"
#include "subgroup_test_support.h"

using namespace sgr;
using kvr::graphalgs::Partition;

namespace {

using SgiRows = std::vector<std::vector<std::string> >;

// Header rows are told apart by their first cell, "Rank" for the interstitial table and "Group"
// for the link strengths table. The data rows keep their page order, so a test can compare ranking
// and content in one step.
SgiRows sgiDataRows(ranked_test::Html& html)
{
    SgiRows rows;
    for (const auto& row : html.rows())
        if (!row.empty() && row[0] != "Rank" && row[0] != "Group") rows.push_back(row);
    return rows;
}

class SubGroupInterstitial : public SubGroupFixture {
protected:
    // The text in extra goes after the input element, so it must consist of complete sibling
    // elements. Several callers pass a network without a graph g; the report's matrix then stays
    // empty and the test hands its own values to the print method.
    std::unique_ptr<SgrReport> sgiRun(const Network& network, const std::string& extra = "")
    {
        return sgrRun("<parameters><input><matrix id='g'/></input>" + extra + "</parameters>", network);
    }
};

TEST_F(SubGroupInterstitial, AccumulateTotals)
{
    std::map<int, Partition::Group> groups;
    groups[0] = Partition::Group("1", {0, 1});
    groups[1] = Partition::Group("2", {1, 2});
    std::vector<float> totals;
    // The vector starts empty and is grown to the node count of 4. Node 1 is in both groups and
    // gets 2, while node 3 is in neither and still gets an entry of 0.
    local::accumulateTotalGroupMembership(groups, 4, totals);
    EXPECT_EQ(totals, (std::vector<float>{1, 2, 1, 0}));
    // A long enough vector is added to.
    local::accumulateTotalGroupMembership(groups, 4, totals);
    EXPECT_EQ(totals, (std::vector<float>{2, 4, 2, 0}));
}

TEST_F(SubGroupInterstitial, RankedNodes)
{
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<float> totals;
        float threshold;
        SgiRows rows;  // empty: check count only
        std::size_t count;
    };
    // The totals cycle through 1 to 7 and none is zero, so with a threshold of 0 nothing but the
    // limit of 50 can shorten this table.
    std::vector<float> sixty(60);
    for (int i = 0; i < 60; ++i) sixty[static_cast<std::size_t>(i)] = static_cast<float>(1 + i % 7);
    // In the first case a and b tie at 3, share rank 0 and are ordered by name although b comes
    // first in the node set; c follows with rank 1, not 2. Its total of 2 equals the threshold, so
    // the threshold is inclusive. In the second case b and d have total 0 and are left out even
    // though the threshold is 0.
    const Case cases[] = {
        {"ties share a rank", {"b", "a", "c"}, {3, 3, 2}, 2, {{"0", "a", "3"}, {"0", "b", "3"}, {"1", "c", "2"}}, 3},
        {"zero ends the table", {"a", "b", "c", "d"}, {2, 0, 1, 0}, 0, {{"0", "a", "2"}, {"1", "c", "1"}}, 2},
        {"at most 50", sgrNames(60), sixty, 0, {}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = sgiRun(report_test::makeNetwork("net", {{sgrAgents(), c.names}}));
        ranked_test::Html html;
        // The nodes come from the cached network because g names no graph here and the report's
        // own matrix therefore has no rows. Index i in the totals belongs to node i of this node
        // set.
        report->printInterstitialNodesSection(*cache->net().getNodeSet(sgrAgents(), true), c.totals, c.threshold,
                                              html.out);
        const SgiRows rows = sgiDataRows(html);
        EXPECT_EQ(rows.size(), c.count);
        if (!c.rows.empty()) {
            EXPECT_EQ(rows, c.rows);
        }
        // The sentence about the top 50 is expected for the tables of two and three rows as well,
        // not just for the one that is cut.
        EXPECT_NE(html.text().find("The top 50 nodes are shown."), std::string::npos);
        EXPECT_EQ(html.rows().at(0), (std::vector<std::string>{"Rank", "Node", "Combined group membership"}));
    }
}

TEST_F(SubGroupInterstitial, BelowThresholdAndEmpty)
{
    const auto report = sgiRun(report_test::makeNetwork("net", {{sgrAgents(), sgrNames(3)}}));
    ranked_test::Html html;
    // The largest total is 1 and the threshold is 2, so no node qualifies. The heading and the
    // introduction are still printed, followed by a sentence in place of the table.
    report->printInterstitialNodesSection(report->metaMatrix.rowNodes, std::vector<float>{1, 1, 0}, 2.0f, html.out);
    const std::string text = html.text();
    EXPECT_NE(text.find("Interstitial Nodes"), std::string::npos);
    EXPECT_NE(text.find("This section ranks nodes based on their total membership"), std::string::npos);
    EXPECT_NE(text.find("No nodes are in at least 2 groups."), std::string::npos);
    EXPECT_TRUE(html.rows().empty());

    // Empty totals differ from totals that miss the threshold: the section then writes nothing,
    // not even its heading.
    ranked_test::Html nothing;
    report->printInterstitialNodesSection(report->metaMatrix.rowNodes, std::vector<float>{}, 0.0f, nothing.out);
    EXPECT_EQ(nothing.text(), "");
    EXPECT_EQ(progress.texts.back(), "Computing interstitial nodes...");
}

TEST_F(SubGroupInterstitial, AttributeColumns)
{
    Network network = report_test::makeNetwork("net", {{sgrAgents(), {"a", "b", "c", "d"}}});
    auto nodes = network.getNodeSet(sgrAgents(), true);
    // The second value contains markup to exercise the escaping, and the third is empty.
    nodes->addAttributeVector("team", std::vector<std::string>{"red", "<b>blue</b>", "", "red"});
    // The mean is 40 and the standard deviation about 35 (about 41 with the n - 1 divisor). The
    // value 100 is therefore above the upper bound by either formula, while 10 is only 30 below
    // the mean.
    nodes->addAttributeVector("age", std::vector<float>{10, 20, 30, 100});
    const auto report = sgiRun(network,
                               "<attributeValueDistribution><attribute id='team'/><attribute id='age'/>"
                               "<attribute id='missing'/></attributeValueDistribution>");
    report->metaMatrix.createNodes();
    ranked_test::Html html;
    // The totals fall with the node index, so table row 1 is a and row 4 is d; the cell checks
    // below rely on this order.
    report->printInterstitialNodesSection(*cache->net().getNodeSet(sgrAgents(), true),
                                          std::vector<float>{4, 3, 2, 1}, 0.0f, html.out);
    const auto cells = html.rowCells();
    // One header row and four nodes. This must stop the test on failure because the rows are
    // indexed up to 4 afterwards.
    ASSERT_EQ(cells.size(), 5u);
    const SgiRows rows = ranked_test::Html::texts(cells);
    // A requested attribute that the nodes lack still gets a column, with blank cells. The
    // headings show the attribute names with a capital first letter.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Rank", "Node", "Combined group membership", "Team", "Age",
                                                 "Missing"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "a", "4", "red", "10", ""}));
    // The value is escaped, never markup.
    EXPECT_EQ(rows[2][3], "<b>blue</b>");
    // The cell text above is already decoded, so the escaping can be seen only in the raw output.
    EXPECT_EQ(html.text().find("<b>blue"), std::string::npos);
    // d's age lies more than one standard deviation above the mean: red; a's within: green.
    EXPECT_NE(cells[4][4].attributes.find("color"), std::string::npos) << cells[4][4].attributes;
    // The check reads the cell's attributes, not its text, so d's team value "red" in the
    // neighbouring column cannot satisfy it.
    EXPECT_NE(cells[4][4].attributes.find("red"), std::string::npos) << cells[4][4].attributes;
    // The team column holds text, for which there is no mean to compare with, so its cells carry
    // no colour.
    EXPECT_EQ(cells[4][3].attributes.find("color"), std::string::npos) << cells[4][3].attributes;
}

TEST_F(SubGroupInterstitial, GroupLinkStrengths)
{
    struct Case {
        const char* name;
        std::vector<std::vector<double> > matrix;
        SgiRows rows;
    };
    // Row 4 of the first matrix, {2, 3, 0}, prints as group 5: two nonzero entries, minimum 2,
    // maximum 3, mean 2.5 and deviation 0.5, which divides by n. Zeros count neither for the size
    // nor for the minimum. Rows are ordered by their total, here 5, 1, 1, 0.5, 0. The first row
    // with total 0 is still printed and ends the table, so in the second matrix group 1 appears
    // and group 4 does not.
    const Case cases[] = {
        {"row 4 largest",
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 0.5}, {0, 0, 0}, {2, 3, 0}},
         {{"5", "2", "2", "3", "2.5", "0.5"}, {"1", "1", "1", "1", "1", "0"}, {"2", "1", "1", "1", "1", "0"},
          {"3", "1", "0.5", "0.5", "0.5", "0"}, {"4", "0", "0", "0", "0", "0"}}},
        {"equal totals, lower row first; a zero total ends",
         {{0, 0}, {1, 1}, {2, 0}, {0, 0}},
         {{"2", "2", "1", "1", "1", "0"}, {"3", "1", "2", "2", "2", "0"}, {"1", "0", "0", "0", "0", "0"}}},
        {"negative entries", {{-2, -1, 0}}, {{"1", "2", "-2", "-1", "-1.5", "0.5"}}},
    };
    const auto report = sgiRun(report_test::makeNetwork("net", {{sgrAgents(), sgrNames(3)}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int rows = static_cast<int>(c.matrix.size());
        // The width is taken from the first row, so a case needs at least one row and equally long
        // rows.
        const int cols = static_cast<int>(c.matrix[0].size());
        // The same numbers go into a double matrix and a float graph, since the method accepts
        // both types. The values used are exact in float, so both outputs must match the same
        // expected text.
        DenseMatrixT<double> doubles(rows, cols);
        CDenseGraphT<float, float> floats(rows, cols);
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                doubles.setEdge(r, k, c.matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)]);
                floats.setEdge(r, k,
                               static_cast<float>(c.matrix[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)]));
            }
        ranked_test::Html fromDoubles;
        report->printGroupMembership(doubles, fromDoubles.out);
        ranked_test::Html fromFloats;
        report->printGroupMembership(floats, fromFloats.out);
        EXPECT_EQ(sgiDataRows(fromDoubles), c.rows);
        EXPECT_EQ(sgiDataRows(fromFloats), c.rows);
        EXPECT_EQ(fromFloats.rows().at(0), (std::vector<std::string>{"Group", "Size", "Min", "Max", "Mean", "Stddev"}));
        EXPECT_NE(fromFloats.text().find("Group Link Strengths"), std::string::npos);
    }
}

TEST_F(SubGroupInterstitial, FogParameterLines)
{
    std::ostringstream squareText;
    {
        const auto report = sgiRun(sgrNetwork(4, {{0, 1, 1}}, true));
        velk::utils::OutStream stream(squareText);
        CReportSubGroup::FogParameters parameters;
        parameters.numberOfGroups = 3;
        // The graph argument is empty in both parts of this test, so the checked lines must come
        // from the parameters and the report's own input.
        report->printFogParameters(parameters, CDenseGraphT<float, float>(), stream);
    }
    EXPECT_NE(squareText.str().find("Number of groups is 3"), std::string::npos);
    EXPECT_NE(squareText.str().find("Link set creation tree size is 4"), std::string::npos);
    EXPECT_NE(squareText.str().find("Link set creation trees per node is 4"), std::string::npos);

    const kvr::NodeSetID knowledge = report_test::nodeset("knowledge", "knowledge");
    Network bimodal =
        report_test::makeNetwork("net", {{sgrAgents(), sgrNames(4, "a")}, {knowledge, sgrNames(3, "k")}});
    // The links run from agents to knowledge, which makes agents the rows and knowledge the
    // columns of the two-mode matrix.
    sgrAddGraph(bimodal, "ak", {{0, 1, 1}}, false, true, sgrAgents(), knowledge);
    const auto report = sgrRun(
        "<parameters><input bimodal='true'><nodesetsToGroup><nodeset id='agent'/></nodesetsToGroup>"
        "<matrix id='ak'/></input></parameters>",
        bimodal);
    for (bool source : {true, false}) {
        std::ostringstream text;
        velk::utils::OutStream stream(text);
        CReportSubGroup::FogParameters parameters;
        // The flag picks the side that is clustered: true names the row node set, agent, and false
        // names the column node set, knowledge.
        parameters.clusterSourceNodes = source;
        report->printFogParameters(parameters, CDenseGraphT<float, float>(), stream);
        EXPECT_NE(text.str().find(std::string("Nodeset(s) clustered: ") + (source ? "agent" : "knowledge")),
                  std::string::npos)
            << text.str();
        // The number of groups keeps its default here, and the line that was printed for the value
        // 3 above is absent.
        EXPECT_EQ(text.str().find("Number of groups"), std::string::npos);
    }
}

}  // namespace
