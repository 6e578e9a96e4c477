// Block models: the two-triangle model worked by hand, partitions that put
// every node alone, refusals, a directed graph, and the text diagram as
// golden text.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clustering_test_support.h"
#include "kelvra/clustering/block_model.h"
#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/node_name_width.h"
#include "kelvra/model/node_set.h"
#include "kelvra/streams/out_stream.h"

namespace {

using clustertest::SF;
using clustertest::message;
using clustertest::twoTriangles;
using kvr::graphalgs::Partition;

// Spreads the stored entries over a full table. An expected 0 in the tests therefore means an
// entry that is stored with value 0, while a block that was never written shows up as -1 and fails
// the comparison.
std::vector<std::vector<float> > cells(const SF& g)
{
    std::vector<std::vector<float> > out(static_cast<std::size_t>(g.rows()), std::vector<float>(g.cols(), -1.f));
    for (int r = 0; r < g.rows(); ++r)
        for (auto it = g.edgesBegin(r); it != g.edgesEnd(r); ++it) out[r][it.alter()] = it.value();
    return out;  // -1 marks a block without an entry
}

// Node 0 gets the name n1, node 1 the name n2 and so on, so names run one ahead of the node ids.
CNodeSet names(int n)
{
    CNodeSet nodes(kvr::NodeSetID(kvr::Agent, "agents"), 0);
    for (int i = 1; i <= n; ++i) nodes.append(kvr::string_lowercase("n" + std::to_string(i)));
    return nodes;
}

// 7 links of 15 possible; diagonal blocks 3 of 3, the others 1 of 9.
TEST(BlockModel, TwoTriangles)
{
    CBlockModel model;
    // The partitions are read by compute and have to be set before it. Nodes 0 to 2 form block 0,
    // nodes 3 to 5 block 1.
    model.rowPartition = Partition(std::vector<int>{0, 0, 0, 1, 1, 1});
    model.columnPartition = model.rowPartition;
    model.compute(twoTriangles());
    EXPECT_FLOAT_EQ(model.density, 7.f / 15);
    // Each triangle has three links and each is counted once, although the graph stores it in both
    // directions. The single link 2-3 appears in both off-diagonal blocks, as its two directions
    // fall into different ones.
    EXPECT_EQ(cells(model.edgeCounts), (std::vector<std::vector<float> >{{3, 1}, {1, 3}}));
    const auto d = cells(model.blockDensities);
    EXPECT_FLOAT_EQ(d[0][0], 1.f);
    EXPECT_NEAR(d[0][1], 0.1111, 1e-4);
    EXPECT_NEAR(d[1][0], 0.1111, 1e-4);
    // The full blocks of density 1 become 1, the blocks of density 1/9 become 0.
    EXPECT_EQ(cells(model.binarizedDensities), (std::vector<std::vector<float> >{{1, 0}, {0, 1}}));

    // The same groups through the group form.
    CBlockModel groups;
    // The ids 4 and 9 have gaps and don't start at 0, yet the blocks must come out as rows 0 and
    // 1. createGroups has to run before groups is read.
    Partition p(std::vector<int>{4, 4, 4, 9, 9, 9});
    p.createGroups();
    groups.compute(twoTriangles(), p.groups);
    EXPECT_EQ(cells(groups.edgeCounts), (std::vector<std::vector<float> >{{3, 1}, {1, 3}}));
    EXPECT_EQ(cells(groups.binarizedDensities), (std::vector<std::vector<float> >{{1, 0}, {0, 1}}));
}

TEST(BlockModel, EveryNodeAlone)
{
    CBlockModel model;
    const SF g = twoTriangles();
    // With no partition set, each node is a block of its own, so the model is 6 by 6 and a block's
    // density is 1 or 0 just as the link exists.
    model.compute(g);
    // Stops the test on a wrong size, since the loops below index six rows and columns.
    ASSERT_EQ(model.blockDensities.rows(), 6);
    const auto d = cells(model.blockDensities);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(d[r][c], g.isEdge(r, c) ? 1.f : 0.f) << r << " " << c;
}

TEST(BlockModel, Refusals)
{
    CBlockModel model;
    model.rowPartition = Partition(std::vector<int>{0, 0, 0, 1, 1});
    EXPECT_EQ(message([&] { model.compute(twoTriangles()); }), "Row partition has incorrect number of rows = 5");
    // A refused call leaves no half-built result behind.
    EXPECT_EQ(model.blockDensities.rows(), 0);
    // The row partition now fits all six nodes, so the refusal that follows must come from the
    // columns.
    model.rowPartition = Partition(std::vector<int>{0, 0, 0, 1, 1, 1});
    model.columnPartition = Partition(std::vector<int>{0, 0});
    EXPECT_EQ(message([&] { model.compute(twoTriangles()); }), "Column partition has incorrect number of columns = 2");

    // Three rows against four columns. The partition fits the three rows, so the shape of the
    // graph is what gets refused.
    SF twoMode(3, 4);
    Partition p(std::vector<int>{0, 0, 1});
    p.createGroups();
    EXPECT_EQ(message([&] { model.compute(twoMode, p.groups); }),
              "Block model for groups needs to be based on a unimodal graph.");
}

// 0 -> 1 only: block (0, 1) has the link, (1, 0) does not.
TEST(BlockModel, DirectedGraphFillsEveryBlock)
{
    SF g(4, 4);
    g.matrixProperties.symmetric = false;
    g.matrixProperties.diagonal = false;
    // Node 0 lies in block 0 and node 2 in block 1: one link among 2 x 2 = 4 cells gives 0.25. The
    // other blocks must hold a stored 0.
    g.setEdge(0, 2, 1.f);
    CBlockModel model;
    model.rowPartition = Partition(std::vector<int>{0, 0, 1, 1});
    model.columnPartition = model.rowPartition;
    model.compute(g);
    EXPECT_EQ(cells(model.edgeCounts), (std::vector<std::vector<float> >{{0, 1}, {0, 0}}));
    EXPECT_EQ(cells(model.blockDensities), (std::vector<std::vector<float> >{{0, 0.25f}, {0, 0}}));
}

TEST(BlockModel, Diagram)
{
    CBlockModel model;
    model.rowPartition = Partition(std::vector<int>{0, 0, 0, 1, 1, 1});
    model.columnPartition = model.rowPartition;
    std::ostringstream text;
    velk::utils::OutStream out(text);
    // Needs no compute call beforehand; the partitions alone set the order and the separators.
    model.diagram(twoTriangles(), names(6), out);
    // Number column 1 wide, name column 2 wide (the longest id), cells 1
    // wide; every cell is followed by one blank.
    // The separator: 1 + 2 x (2 x 3 + 2) = 17 dashes after the two empty cells.
    const std::string rule = "     " + std::string(17, '-') + " \n";
    // A node's own column stays blank because the graph has no self-loops. The link between the
    // triangles shows twice, in row 3 under column 4 and in row 4 under column 3.
    EXPECT_EQ(text.str(), "       1 2 3   4 5 6 \n" + rule +
                              "1 n1 |   1 1 |       | \n"
                              "2 n2 | 1   1 |       | \n"
                              "3 n3 | 1 1   | 1     | \n" +
                              rule +
                              "4 n4 |     1 |   1 1 | \n"
                              "5 n5 |       | 1   1 | \n"
                              "6 n6 |       | 1 1   | \n" +
                              rule);
}

TEST(BlockModel, MaxNodeName)
{
    EXPECT_EQ(velk::reports::getMaxNodeName(names(0)), 0);
    CNodeSet nodes = names(3);
    // The accented letter takes two bytes in UTF-8, so four characters make five bytes, longer
    // than n1 to n3.
    nodes.append(kvr::string_lowercase("caf\xc3\xa9"));
    EXPECT_EQ(velk::reports::getMaxNodeName(nodes), 5);  // bytes, not characters
}

}  // namespace
