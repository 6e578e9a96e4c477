// Labelled measure tables and the two-class style sheet of the velk
// program; expected tables hand-worked from the cached values.

#include <gtest/gtest.h>

#include <sstream>

#include "kelvra/kvr_exception.h"
#include "labeled_graph.h"
#include "../../velkLib/tests/shipped_catalogue.h"

namespace {

// Checks in one process how measure values cached per network become tables with labelled rows and
// columns, which errors the tables raise when sizes or labels disagree, and the exact text of the
// style sheet. The helpers build small agent networks and turn a thrown kvr_exception into its
// message, so a test can compare it as a string. The first test fills the caches of two networks
// by hand and reads them back through a node-level and a graph-level table; the other two need no
// cache.
kvr::NodeSetID agents() { return kvr::NodeSetID(kvr::NodeSetType("agent"), "agent"); }
kvr::GraphID agentGraph() { return kvr::GraphID(agents(), agents(), "g"); }

// The graph is declared square, one row and one column per node, and gets no links: the tests
// cache their values by hand.
INetCache::Network network(const std::string& id, const std::vector<std::string>& nodes)
{
    INetCache::Network n;
    n.id = id;
    CNodeSet set(agents(), static_cast<int>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) set.setNodeId(static_cast<int>(i), nodes[i]);
    n.addNodeSet(set);
    n.addGraph(agentGraph(), static_cast<int>(nodes.size()), static_cast<int>(nodes.size()));
    return n;
}

// An exception of another type passes through and fails the test; the marker text makes a missing
// exception show up in the comparison.
std::string caught(const std::function<void()>& action)
{
    try {
        action();
    } catch (const kvr_exception& e) {
        return e.what();
    }
    return "(no exception)";
}

}  // namespace

TEST(LabeledGraph, NodeLevelTableJoinsNodesIgnoringCase)
{
    NetCacheVec caches(velk_test::shippedCatalogue());
    caches.end_insert(network("n1", {"a", "B"}));
    caches.end_insert(network("n2", {"b", "c"}));
    const MeasureKey key("totalDegreeCentrality", agentGraph());
    MeasureValue first(agents());
    first.isNodeLevel = true;
    first.nodeLevel = {2, 4};
    first.nodeLevelScale = 4;  // divided: 0.5, 1
    MeasureValue second(agents());
    second.isNodeLevel = true;
    second.nodeLevel = {0.25f, 0.75f};  // scale 0: kept
    caches[0].getMeasureCache().cacheMeasure(key, first);
    caches[1].getMeasureCache().cacheMeasure(key, second);

    velk::NodeLevelMeasureGraph graph;
    ASSERT_TRUE(graph.create(caches, key));
    // Node "b" of n2 falls on the row n1 opened as "B", and the spelling met first stays as the
    // label.
    EXPECT_EQ(graph.rowLabels, (std::vector<std::string>{"a", "B", "c"}));
    EXPECT_EQ(graph.columnLabels, (std::vector<std::string>{"n1", "n2"}));
    // Row B holds 4/4 = 1 from n1 and 0.25 from n2; a is not in n2 and c not in n1, so those cells
    // are 0.
    const float expected[3][2] = {{0.5f, 0}, {1, 0.25f}, {0, 0.75f}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_FLOAT_EQ(graph(r, c), expected[r][c]) << r << "," << c;

    const MeasureKey missing("betweennessCentrality", agentGraph());
    EXPECT_FALSE(graph.create(caches, missing));
    EXPECT_EQ(caught([&] { graph.createConformed(caches, key); }),
              "NodeLevelMeasureGraph::createConformed - Not supported");

    // Graph-level rows: the scalar over its scale, 0 where a network lacks it.
    MeasureValue density(std::vector<float>(), 0.5f);
    density.isGraphLevel = true;
    density.graphLevel = 0.5f;
    density.graphLevelScale = 2;
    const MeasureKey densityKey("density", agentGraph());
    // Only the second network gets a density, so its row reads 0, then 0.5/2 = 0.25.
    caches[1].getMeasureCache().cacheMeasure(densityKey, density);
    velk::GraphLevelMeasureGraph levels;
    levels.appendMeasureRow("Density", caches, densityKey);
    // A node-level measure enters as the mean of its scaled values: (0.5 + 1)/2 = 0.75 and (0.25 +
    // 0.75)/2 = 0.5.
    levels.appendMeasureRow("Degree", caches, key);
    EXPECT_EQ(levels.rowLabels, (std::vector<std::string>{"Density", "Degree"}));
    EXPECT_FLOAT_EQ(levels(0, 0), 0);
    EXPECT_FLOAT_EQ(levels(0, 1), 0.25f);
    EXPECT_FLOAT_EQ(levels(1, 0), 0.75f);
    EXPECT_FLOAT_EQ(levels(1, 1), 0.5f);
}

TEST(LabeledGraph, WrongSizesAndLabelsOutOfStep)
{
    velk::LabeledGraph graph;
    graph.addColumnLabel("x");
    graph.addColumnLabel("y");
    graph.resizeByLabels();
    graph.appendRow("r", {1, 2});
    EXPECT_EQ(caught([&] { graph.appendRow("s", {1, 2, 3}); }),
              "Could not add row to the graph: vector has the wrong size.");
    // A refused row must leave neither a row nor a label behind.
    EXPECT_EQ(graph.rows(), 1);
    EXPECT_EQ(graph.rowLabels.size(), 1u);
    // A column needs one value per row; there is one row, so two values are refused.
    EXPECT_EQ(caught([&] { graph.appendColumn("z", {1, 2}); }),
              "Could not add column to the graph: vector has the wrong size.");
    graph.appendColumn("z", {3});
    EXPECT_FLOAT_EQ(graph(0, 2), 3);
    // Widening the table must not move the cells already filled.
    EXPECT_FLOAT_EQ(graph(0, 1), 2);

    std::ostringstream text;
    velk::utils::OutStream stream(text);
    // Now there are two labels for one row; save has to notice before it writes anything, hence
    // the check for empty output.
    graph.addRowLabel("orphan");
    EXPECT_EQ(caught([&] { graph.save(stream); }), "Number of rows and the number of row labels differ.");
    EXPECT_TRUE(text.str().empty());
}

TEST(LabeledGraph, StyleSheetText)
{
    velk::CascadingStyleSheet sheet;
    std::ostringstream out;
    sheet.writeStyleSheet(out);
    EXPECT_EQ(out.str(),
              "<style>\ntable.table-measures-ranked{\n\tcolor:blue\n}table.table-measures-context{\n\tcolor:blue\n}"
              "</style>\n");
    EXPECT_EQ(sheet.getStyle(velk::CascadingStyleSheet::TABLE_MEASURES_CONTEXT), "table-measures-context");
    // 7 names neither of the two classes and yields an empty string.
    EXPECT_EQ(sheet.getStyle(static_cast<velk::CascadingStyleSheet::Style>(7)), "");
}
