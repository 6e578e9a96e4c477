// The node-level summary table on hand-filled caches: statistics, node
// cells, the scaled and unscaled rows, and the three table forms. Expected
// statistics are worked by hand from the values each test stores.

#include <gtest/gtest.h>

#include <sstream>

#include "../framework/report_test_support.h"
#include "kelvra/streams/out_csv_stream.h"
#include "velk/reports/measures/node_level_summary_table.h"

using namespace report_test;

namespace {

// Every helper below uses this nodeset and graph, so a key made by key() matches the graph that
// network() adds to each network.
const kvr::NodeSetID kAgents = nodeset("agent");
const kvr::GraphID kGraph(kAgents, kAgents, "g");

// The number in a name is the node's index: names(3) gives n0, n1, n2. Expected cells can thus be
// read straight from the indices a test passes.
std::vector<std::string> names(int n, const std::string& prefix = "n")
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// The graph is square over the agents and gets no links here. The statistics come from the values
// a test caches, not from the graph.
Network network(const std::string& id, int nodes)
{
    Network n = makeNetwork(id, {{kAgents, names(nodes)}});
    n.addGraph(kGraph, nodes, nodes);
    return n;
}

// Values are in node index order, one per node of the network they are cached for. Without a scale
// argument the value carries scale 0, which the table prints once, unscaled.
MeasureValue nodeValue(const std::vector<float>& values, float scale = 0)
{
    MeasureValue value(kAgents);
    value.nodeLevel = values;
    value.isNodeLevel = true;
    value.nodeLevelScale = scale;
    return value;
}

MeasureKey key(const std::string& id) { return MeasureKey(velk::Measure(id, kGraph)); }

// Every field of every CSV row, one row per line.
std::vector<std::vector<std::string> > csvRows(const std::string& text)
{
    // Splits at every comma, with no regard for quotes. An empty line gives an empty row, so
    // callers check the size before indexing. A line ending in a comma yields no last empty field:
    // "a,b," gives two fields.
    std::vector<std::vector<std::string> > rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream cells(line);
        while (std::getline(cells, field, ',')) fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// GoogleTest builds a new fixture for each test, so text starts empty and a switch set on table
// does not carry over. text must stay declared before out, which is constructed from it.
class SummaryTable : public ::testing::Test {
protected:
    const CMeasureScript& catalogue = velk_test::shippedCatalogue();
    std::ostringstream text;
    velk::utils::OutStream out{text};
    velk::CNodeLevelSummaryTable table{40, 10, 60, 10, true};
};

TEST_F(SummaryTable, NodeCellsNameUpToThreeNodesAndCountFromFour)
{
    const Network net = network("net", 12);
    struct Case {
        std::vector<int> indices;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{3}, "n3"},
        {{0, 4, 11}, "n0, n4, n11"},
        // 5 of 12 is 41.66 %, cut toward zero.
        {{0, 1, 2, 3, 4}, "5 nodes (41%) have this value"},
        {{0, 1, 2, 3}, "4 nodes (33%) have this value"},
    };
    for (const Case& c : cases) EXPECT_EQ(table.getNodeString(kAgents, net, c.indices), c.expected);
    // Index 0 is valid for the agents, but the network has no nodeset "other", so the cell is
    // empty.
    EXPECT_EQ(table.getNodeString(nodeset("other"), net, {0}), "");
}

TEST_F(SummaryTable, MinimumSharedByFiveOfTwelveNodes)
{
    CNetCache cache(catalogue, network("net", 12));
    // Minimum 1 at nodes 0..4, maximum 9 at node 7 alone.
    cache.cache(key("totalDegreeCentrality"), nodeValue({1, 1, 1, 1, 1, 2, 3, 9, 4, 5, 6, 2}));
    table.printTable(cache, table.getCacheIterators(cache, kAgents), out);
    EXPECT_NE(text.str().find("5 nodes (41%) have this value"), std::string::npos) << text.str();
    // The maximum 9 has a single holder, so its cell gives the name instead of a count.
    EXPECT_NE(text.str().find("n7"), std::string::npos);
    EXPECT_NE(text.str().find("Node-Level Measure / Input"), std::string::npos);
    EXPECT_NE(text.str().find("Input: g"), std::string::npos) << text.str();
}

TEST_F(SummaryTable, EqualValuesAndInputsSwitchOff)
{
    CNetCache cache(catalogue, network("net", 3));
    cache.cache(key("totalDegreeCentrality"), nodeValue({0.5f, 0.5f, 0.5f}));
    table.setPrintInputs(false);
    table.printTable(cache, table.getCacheIterators(cache, kAgents), out);
    const std::string s = text.str();
    EXPECT_NE(s.find("all nodes have equal value"), std::string::npos) << s;
    // This text would also match the longer heading, so the next check is what proves that "/
    // Input" is gone.
    EXPECT_NE(s.find("Node-Level Measure "), std::string::npos);
    EXPECT_EQ(s.find("Node-Level Measure / Input"), std::string::npos);
    EXPECT_EQ(s.find("Input:"), std::string::npos);
}

// Values 4 and 8 have mean 6; divided by the scale 2 they are 2 and 4, with mean 3.
TEST_F(SummaryTable, ScaleTwoPrintsHalvedThenRawScaleZeroOnce)
{
    for (const float scale : {2.0f, 0.0f}) {
        CNetCache cache(catalogue, network("net", 2));
        cache.cache(key("totalDegreeCentrality"), nodeValue({4, 8}, scale));
        // A new stream per scale keeps the rows of the first pass out of the second count.
        std::ostringstream csvText;
        velk::utils::OutCsvStream csv(csvText);
        table.printTable(cache, table.getCacheIterators(cache, kAgents), csv);
        const auto rows = csvRows(csvText.str());
        // Heading, then two rows per printing: name, mean, minimum, nodes.
        std::vector<std::string> means;
        // Only the row that opens with the measure's name holds the mean, so means gets one entry
        // per printing. Comparing the whole vector then checks both the number of printings and
        // their order, scaled first.
        for (const auto& row : rows)
            if (row.size() >= 2 && row[0] == "totalDegreeCentrality") means.push_back(row[1]);
        if (scale == 2.0f) {
            EXPECT_EQ(means, (std::vector<std::string>{"3", "6"})) << csvText.str();
        } else {
            EXPECT_EQ(means, (std::vector<std::string>{"6"})) << csvText.str();
        }
    }
}

TEST_F(SummaryTable, ComparisonChangeOfZeroMeanIsNotAvailable)
{
    CNetCache first(catalogue, network("first", 2));
    CNetCache second(catalogue, network("second", 2));
    // The first mean is 0 and the second is (1 + 3) / 2 = 2. A relative change would divide by
    // zero, hence N/A between the two means.
    first.cache(key("totalDegreeCentrality"), nodeValue({0, 0}));
    second.cache(key("totalDegreeCentrality"), nodeValue({1, 3}));
    // A measure the second network lacks gets no rows.
    first.cache(key("betweennessCentrality"), nodeValue({1, 1}));
    std::ostringstream csvText;
    velk::utils::OutCsvStream csv(csvText);
    table.printTable(first, second, table.getCacheIterators(first, kAgents), csv);
    const auto rows = csvRows(csvText.str());
    // Without this flag the test would pass when the measure's row is missing altogether.
    bool found = false;
    for (const auto& row : rows) {
        EXPECT_FALSE(!row.empty() && row[0] == "betweennessCentrality") << csvText.str();
        if (row.size() >= 4 && row[0] == "totalDegreeCentrality") {
            found = true;
            EXPECT_EQ(row[1], "0");
            EXPECT_EQ(row[2], "N/A");
            EXPECT_EQ(row[3], "2");
        }
    }
    EXPECT_TRUE(found) << csvText.str();
    EXPECT_NE(csvText.str().find("second"), std::string::npos);
}

TEST_F(SummaryTable, MultiTableLeavesTwoEmptyCellsForAMissingMeasure)
{
    // Insertion order sets the index: a is 0, b is 1, c is 2. Nothing is cached for b.
    NetCacheVec caches(catalogue);
    caches.end_insert(network("a", 2));
    caches.end_insert(network("b", 2));
    caches.end_insert(network("c", 2));
    caches[0].cache(key("totalDegreeCentrality"), nodeValue({1, 3}));
    caches[2].cache(key("totalDegreeCentrality"), nodeValue({2, 4}));
    std::ostringstream csvText;
    velk::utils::OutCsvStream csv(csvText);
    table.printTable(NetCachePointerVecT<CNetCache>(caches), table.getCacheIterators(caches[0], kAgents), csv);
    // The raw text is searched because the empty cells matter: they keep the mean and minimum of c
    // under its own columns.
    const std::string s = csvText.str();
    // Name, then mean and minimum per network: a (2, 1), b empty, c (3, 2).
    EXPECT_NE(s.find("totalDegreeCentrality,2,1,,,3,2,"), std::string::npos) << s;
    EXPECT_NE(s.find("Avg/Stddev"), std::string::npos);
}

}  // namespace
