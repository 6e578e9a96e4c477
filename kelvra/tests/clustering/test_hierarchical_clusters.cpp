// Hierarchical clusters: the four-node history worked by hand (permutation,
// level matrix, join graph, both diagrams byte for byte), reversal, labels
// and the joins that change nothing.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/clustering/hierarchical_clusters.h"
#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/node_set.h"
#include "kelvra/streams/out_stream.h"

namespace {

using kvr::graphalgs::HierarchicalClusters;
using kvr::graphalgs::Partition;
using Join = HierarchicalClusters::Join;

// Identity of four nodes, joins (0, 1) at level 1 and (2, 3) at level 2.
HierarchicalClusters fourNodes()
{
    // The fourth argument is a floating-point value, which the join turns into its label, such as
    // "+0.1000" for 0.1.
    HierarchicalClusters h;
    h.initialPartition.setIdentity(4);
    h.joins.emplace_back(0, 1, 1, 0.1);
    h.joins.emplace_back(2, 3, 2, 0.2);
    return h;
}

// Returns a whole row as a vector, so a failed comparison prints all its entries at once.
std::vector<int> row(const CDenseGraphT<int, int>& m, int r)
{
    std::vector<int> out;
    for (int c = 0; c < m.cols(); ++c) out.push_back(m(r, c));
    return out;
}

TEST(HierarchicalClusters, FourNodeExample)
{
    HierarchicalClusters h = fourNodes();
    // With true, the groups still separate after the last join are tied together: {0, 1} and {2,
    // 3} get an extra join 0, 2 at level 3, one above the last, with the label "0".
    h.computePermutation(4, true);
    EXPECT_EQ(h.permutation, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(h.joins.size(), 3u);
    EXPECT_EQ(h.joins[2].source, 0);
    EXPECT_EQ(h.joins[2].target, 2);
    EXPECT_EQ(h.joins[2].level, 3);
    EXPECT_EQ(h.joins[2].label, "0");

    std::ostringstream text;
    // The first row under the header is the initial partition, followed by one row per join. A
    // joined pair fills its two columns and the blank between them, which works because the
    // permutation puts members of a group side by side.
    h.partitionDiagram(text);
    EXPECT_EQ(text.str(),
              "Level   1 2 3 4 \n"
              "------  - - - - \n"
              "     0  . . . . \n"
              "+0.100  XXX . . \n"
              "+0.200  XXX XXX \n"
              "     0  XXXXXXX \n");

    CDenseGraphT<int, int> levels;
    // Row 0 is the initial partition and row k the state after level k. The nodes of the target
    // take over the number of the source: after the join (2, 3), node 3 reads 2.
    h.getPartitionGraph(levels);
    ASSERT_EQ(levels.rows(), 4);
    EXPECT_EQ(row(levels, 0), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(row(levels, 1), (std::vector<int>{0, 0, 2, 3}));
    EXPECT_EQ(row(levels, 2), (std::vector<int>{0, 0, 2, 2}));
    EXPECT_EQ(row(levels, 3), (std::vector<int>{0, 0, 0, 0}));

    // Each join is stored at (source, target) with its level and label.
    HierarchicalClusters::JoinGraph joinGraph;
    h.getJoinGraph(joinGraph);
    ASSERT_EQ(joinGraph.rows(), 4);
    ASSERT_EQ(joinGraph.cols(), 4);
    // The columns are source, target and level, in the order of the joins.
    const int expected[3][3] = {{0, 1, 1}, {2, 3, 2}, {0, 2, 3}};
    const char* labels[3] = {"+0.1000", "+0.2000", "0"};
    for (int k = 0; k < 3; ++k) {
        HierarchicalClusters::JoinGraph::EdgesConstIterator it;
        ASSERT_TRUE(joinGraph.isEdge(expected[k][0], expected[k][1], it)) << k;
        EXPECT_EQ(it->value.value, expected[k][2]);
        ASSERT_EQ(it->value.attributes.size(), 1u);
        EXPECT_EQ(std::string(it->value.attributes[0].name), "label");
        EXPECT_EQ(it->value.attributes[0].data.text, labels[k]);
    }
    // The join graph is directed from source to target; the reverse entry does not exist.
    EXPECT_FALSE(joinGraph.isEdge(1, 0));
}

TEST(HierarchicalClusters, WithoutFinalJoins)
{
    HierarchicalClusters h = fourNodes();
    // With false no join is added, so two groups remain, yet the permutation still has to list all
    // four nodes.
    h.computePermutation(4, false);
    EXPECT_EQ(h.joins.size(), 2u);
    EXPECT_EQ(h.permutation, (std::vector<int>{0, 1, 2, 3}));
}

TEST(HierarchicalClusters, NoJoins)
{
    HierarchicalClusters h;
    h.initialPartition.setIdentity(3);
    h.finalPartition.setComplete(3);
    std::ostringstream text;
    // There are no joins and no permutation was computed, so nothing is written, not even the
    // header.
    h.partitionDiagram(text);
    EXPECT_EQ(text.str(), "");
    CDenseGraphT<int, int> levels;
    h.getPartitionGraph(levels);
    // Even without joins the initial partition takes one row.
    ASSERT_EQ(levels.rows(), 1);
    EXPECT_EQ(row(levels, 0), (std::vector<int>{0, 1, 2}));
    HierarchicalClusters::JoinGraph joinGraph;
    h.getJoinGraph(joinGraph);
    EXPECT_EQ(joinGraph.rows(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(joinGraph.edgesBegin(r), joinGraph.edgesEnd(r));
    // Reversing also swaps the first and last partition. The values show which is which:
    // setComplete puts all nodes in group 1, setIdentity numbers them from 0.
    h.reverse();
    EXPECT_EQ(h.initialPartition.groupOf, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(h.finalPartition.groupOf, (std::vector<int>{0, 1, 2}));
}

TEST(HierarchicalClusters, ReverseRenumbersLevels)
{
    HierarchicalClusters h;
    h.joins = {Join(0, 1, 1, 0), Join(1, 2, 2, 0), Join(2, 3, 2, 0), Join(3, 4, 3, 0)};
    // The joins now run from last to first with levels counted from 1 again: 3, 2, 2, 1 becomes 1,
    // 2, 2, 3. The two joins that shared a level still share one.
    h.reverse();
    ASSERT_EQ(h.joins.size(), 4u);
    EXPECT_EQ(h.joins[0].source, 3);
    EXPECT_EQ(h.joins[3].source, 0);
    std::vector<int> levels;
    for (const Join& j : h.joins) levels.push_back(j.level);
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 2, 3}));
    // The bridge sorts joins by level.
    EXPECT_TRUE(Join(0, 1, 1, 0) < Join(0, 1, 2, 0));
    // Equal levels must compare false, as sorting needs a strict order.
    EXPECT_FALSE(Join(0, 1, 2, 0) < Join(0, 1, 2, 0));
}

TEST(HierarchicalClusters, JoinLabels)
{
    // A floating-point value is written with its sign and four decimals, zero included; the
    // integer 7 further down stays a plain "7".
    EXPECT_EQ(Join(0, 1, 1, 0.35714).label, "+0.3571");
    EXPECT_EQ(Join(0, 1, 1, -0.07143).label, "-0.0714");
    EXPECT_EQ(Join(0, 1, 1, 0.0).label, "+0.0000");
    EXPECT_EQ(Join(0, 1, 1, 7).label, "7");
}

TEST(HierarchicalClusters, NineNodesUseTwoLabelRows)
{
    HierarchicalClusters h;
    h.initialPartition.setIdentity(9);
    h.joins.emplace_back(0, 1, 1, 0.5);
    h.computePermutation(9, false);
    std::ostringstream text;
    h.partitionDiagram(text);
    std::istringstream lines(text.str());
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    // The second digit row appears at nine nodes already, although no number needs it, so it is
    // blank: 8 characters for the level column and 2 for each of the nine nodes.
    EXPECT_EQ(first, std::string(8 + 18, ' '));
    EXPECT_EQ(second, "Level   1 2 3 4 5 6 7 8 9 ");
}

TEST(HierarchicalClusters, JoinWithinOneGroupChangesNothing)
{
    HierarchicalClusters h;
    h.initialPartition.setIdentity(3);
    // The last join has node 2 as its source, so 2 goes ahead of the group 0, 1 that it takes in.
    h.joins = {Join(0, 1, 1, 0), Join(1, 0, 2, 0), Join(2, 0, 3, 0)};
    h.computePermutation(3, false);
    // The second join finds 1 and 0 in one group; no node is lost.
    EXPECT_EQ(h.permutation, (std::vector<int>{2, 0, 1}));
}

TEST(HierarchicalClusters, JoinOutsideTheNodesIsRefused)
{
    HierarchicalClusters h;
    h.initialPartition.setIdentity(2);
    // Node 5 lies outside the two nodes 0 and 1. Both methods that replay the joins have to refuse
    // it on their own.
    h.joins = {Join(0, 5, 1, 0)};
    CDenseGraphT<int, int> levels;
    EXPECT_THROW(h.getPartitionGraph(levels), kvr_exception);
    EXPECT_THROW(h.computePermutation(2, false), kvr_exception);
}

TEST(PartitionDiagram, ReportStreamWithNames)
{
    HierarchicalClusters h = fourNodes();
    h.computePermutation(4, true);
    CNodeSet nodes(kvr::NodeSetID(kvr::Agent, "people"), 0);
    for (const char* id : {"ann", "bob", "cy", "dee"}) nodes.append(kvr::string_lowercase(id));
    std::ostringstream text;
    velk::utils::OutStream out(text);
    const kvr::graphalgs::CPartitionDiagram diagram(&h, 100);
    // Labels are written downwards. "cy  3" is one character shorter than "ann  1", so with the
    // ends aligned it starts one row lower.
    diagram.draw(out, nodes);
    // Labels ("ann  1": the number written over the name's three trailing
    // blanks) are aligned at the bottom; every
    // run covers exactly its node columns.
    EXPECT_EQ(text.str(),
              "        a b   d \n"
              "        n o c e \n"
              "        n b y e \n"
              "                \n"
              "                \n"
              "Level   1 2 3 4 \n"
              "-----   - - - - \n"
              "      0 . . . . \n"
              " +0.100 XXX . . \n"
              " +0.200 XXX XXX \n"
              "      0 XXXXXXX \n");
    EXPECT_TRUE(out.useColumns);

    // A name shorter than its number is widened; a node count that differs
    // from the node order is refused.
    CNodeSet three(kvr::NodeSetID(kvr::Agent, "three"), 3);
    EXPECT_THROW(diagram.draw(out, three), kvr_exception);
    // The stream setting must read the same after a refused drawing as after a finished one.
    EXPECT_TRUE(out.useColumns);
}

// Node 1000 has an empty name: its label "1000" is widened past the three
// blanks, so the label block is four rows high and the number whole.
TEST(PartitionDiagram, ShortNameIsWidened)
{
    HierarchicalClusters h;
    h.initialPartition.setIdentity(1000);
    h.joins.emplace_back(998, 999, 1, 0.5);
    h.computePermutation(1000, false);
    const CNodeSet nodes(kvr::NodeSetID(kvr::Agent, "unnamed"), 1000);
    std::ostringstream text;
    velk::utils::OutStream out(text);
    kvr::graphalgs::CPartitionDiagram(&h, 100).draw(out, nodes);
    std::istringstream lines(text.str());
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    // Four label rows, one row of dashes, then the initial partition and the single join.
    ASSERT_EQ(rows.size(), 4u + 1 + 2);
    std::string first = std::string(8, ' ');
    // Numbers up to 999 fit into three rows, so the top row is blank except for the leading 1 of
    // node 1000 in the last column.
    for (int i = 0; i < 999; ++i) first += "  ";
    EXPECT_EQ(rows[0], first + "1 ");
    EXPECT_EQ(rows[3].substr(0, 8), "Level   ");
    EXPECT_EQ(rows[3].substr(rows[3].size() - 6), "8 9 0 ");
}

}  // namespace
