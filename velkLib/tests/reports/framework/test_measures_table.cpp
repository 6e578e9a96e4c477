// Measures tables: filling from the catalogue and caches, the transforms,
// column and row labels, and the top-node tables. Expected texts and orders
// are hand-worked from the table rules.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../../shipped_catalogue.h"
#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/streams/out_stream.h"
#include "kelvra/streams/sentence_break.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/measures_table.h"

namespace {

using Network = CMeasuresTable::Network;
using Table = CMeasuresTableText;

// Every node set here has the type "agent", whatever its id, so "people", "big" and "small" differ
// by id alone. A graph likewise exists only as an id inside a measure key: the networks of these
// tests hold node sets and no graphs.
kvr::NodeSetID agentSet(const std::string& id = "agent") { return kvr::NodeSetID(kvr::NodeSetType("agent"), id); }
kvr::GraphID graphId(const std::string& id) { return kvr::GraphID(kvr::GraphType("agent", "agent"), id); }

// Names the nodes prefix0, prefix1 and so on. Two networks given the same prefix therefore share
// node ids, which the node-set queries rely on, and different prefixes show which network a cell
// came from.
Network makeNetwork(const std::string& id, const std::string& nodeSet, int n, const std::string& prefix = "n")
{
    Network network;
    network.id = id;
    CNodeSet nodes(agentSet(nodeSet), n);
    for (int i = 0; i < n; ++i) nodes.setNodeId(i, prefix + std::to_string(i));
    network.addNodeSet(nodes);
    return network;
}

// Stores a node-level value of `id` over the node set (value i = n - i, so
// node 0 ranks first).
void cacheNodeValues(CNetCache& cache, const std::string& id, const std::string& nodeSet, const std::string& graph)
{
    // The set must already be in the network, since the result is used without a check.
    const auto set = cache.net().getNodeSet(agentSet(nodeSet), true);
    MeasureValue value(set->id);
    value.isNodeLevel = true;
    const int n = static_cast<int>(set->nodeIds.size());
    // Values fall with the index and have no ties: for n = 4 they are 4, 3, 2, 1, so the expected
    // ranking is simply the node order.
    for (int i = 0; i < n; ++i) value.nodeLevel.push_back(static_cast<float>(n - i));
    cache.cache(MeasureKey(id, graphId(graph)), value);
}

// Titles written by setNodeTitle are read back as titles.
void useTitles(CNodeSet& nodes)
{
    // The property holds the name of the property that titles are read from, here the default one.
    // A test that sets titles calls this as well, so that labels show them in place of ids.
    nodes.properties.add(CAttribute(CNodeSet::CURRENT_NODE_TITLE_PROPERTY_IDENTITY.name,
                                    CData(std::string(CNodeSet::DEFAULT_NODE_TITLE_PROPERTY_IDENTITY.name))));
}

// The number itself does not matter; tests use this value to check that a graph-level measure is
// kept out of node-level results.
void cacheGraphValue(CNetCache& cache, const std::string& id, const std::string& graph)
{
    MeasureValue value;
    value.isGraphLevel = true;
    value.graphLevel = 1;
    cache.cache(MeasureKey(id, graphId(graph)), value);
}

// Splits at every comma, with no regard for quotes, so a quoted cell that contains a comma becomes
// two. A trailing empty cell is dropped ("a,b," gives two cells), and an empty line gives an empty
// row.
std::vector<std::vector<std::string> > csvRows(const std::string& text)
{
    std::vector<std::vector<std::string> > rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream row(line);
        while (std::getline(row, cell, ',')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// Reduces the measures to their ids, so that one comparison checks both content and order.
std::vector<std::string> ids(const std::vector<CMeasuresTable::Measure>& measures)
{
    std::vector<std::string> out;
    for (const auto& m : measures) out.push_back(m.id);
    return out;
}

// Display names come from this catalogue, and the expected sort orders are worked out from those
// names, not from the ids.
class MeasuresTableTest : public ::testing::Test {
protected:
    const CMeasureScript& catalogue = velk_test::shippedCatalogue();
};

TEST_F(MeasuresTableTest, TransformsOrderTheMeasures)
{
    Table table(catalogue);
    for (const char* id : {"totalDegreeCentrality", "weakComponentCount", "hubCentrality", "eigenvectorCentralization"})
        table.add(CMeasuresTable::Measure(id));
    ASSERT_EQ(table.measures.size(), 4u);
    // With the sort flags untouched, the transform leaves the order of insertion as it is.
    table.computeTransform();
    EXPECT_EQ(ids(table.measures), (std::vector<std::string>{"totalDegreeCentrality", "weakComponentCount",
                                                             "hubCentrality", "eigenvectorCentralization"}));
    table.sortMeasures = true;
    table.sortMeasuresByLevel = true;
    table.computeTransform();
    // Graph level by name: "Centralization, Eigenvector" < "Count, Weak
    // Component"; then by display name: "Centrality, Hub" < "Centrality,
    // Total Degree".
    const std::vector<std::string> expected{"eigenvectorCentralization", "weakComponentCount", "hubCentrality",
                                            "totalDegreeCentrality"};
    EXPECT_EQ(ids(table.measures), expected);
    // A second run changes nothing, so the transform can be repeated on a table that is already
    // sorted.
    table.computeTransform();
    EXPECT_EQ(ids(table.measures), expected);
}

TEST_F(MeasuresTableTest, EqualNamesAndInputsAreOneMeasure)
{
    Table table(catalogue);
    CMeasuresTable::Measure a("totalDegreeCentrality", graphId("g"));
    CMeasuresTable::Measure b(a);
    // Equality goes by name and inputs. The copy keeps both, so a different id does not make it a
    // different measure.
    b.id = "otherId";
    EXPECT_TRUE(a == b);
    // The equal pair is kept apart by another measure, so dropping adjacent repeats alone would
    // not be enough. The first of the pair stays and the order is kept, which is why "otherId" is
    // the one that goes.
    table.measures = {a, CMeasuresTable::Measure("hubCentrality"), b};
    table.removeDuplicates = true;
    table.computeTransform();
    EXPECT_EQ(ids(table.measures), (std::vector<std::string>{"totalDegreeCentrality", "hubCentrality"}));
    // Another input is another measure.
    CMeasuresTable::Measure c("totalDegreeCentrality", graphId("h"));
    EXPECT_FALSE(a == c);
}

TEST_F(MeasuresTableTest, AddFromTheCatalogueAndFromCaches)
{
    Table table(catalogue);
    // An id the catalogue does not know is dropped without an error, and the table stays empty.
    table.add(CMeasuresTable::Measure("noSuchMeasure"));
    EXPECT_TRUE(table.measures.empty());

    CMeasuresTable::Measure request("totalDegreeCentrality", graphId("g"));
    // The catalogue fills in what the request lacks, such as firstName, but does not overwrite the
    // name or the input graph that the request brought.
    request.name = "Alias";
    table.add(request);
    ASSERT_EQ(table.measures.size(), 1u);
    EXPECT_EQ(table.measures[0].firstName, "Total Degree");
    EXPECT_EQ(table.measures[0].name, "Alias");
    EXPECT_EQ(table.measures[0].input.graphs.size(), 1u);

    CNetCache cache(catalogue, makeNetwork("net", "agent", 3));
    cacheNodeValues(cache, "totalDegreeCentrality", "agent", "g");
    cacheGraphValue(cache, "weakComponentCount", "g");
    // Of the three cached values, one passes the node-level filter: weakComponentCount is graph
    // level, and this id has no catalogue entry.
    cacheNodeValues(cache, "unknownToCatalogue", "agent", "g");
    Table fromCache(catalogue);
    fromCache.add(cache, velk::Measure::NODE_LEVEL);
    // Adding the same cache again doubles the entry; duplicates are removed by the transform, not
    // by add.
    fromCache.add(cache, velk::Measure::NODE_LEVEL);
    EXPECT_EQ(ids(fromCache.measures), (std::vector<std::string>{"totalDegreeCentrality", "totalDegreeCentrality"}));
    fromCache.removeDuplicates = true;
    fromCache.computeTransform();
    EXPECT_EQ(fromCache.measures.size(), 1u);

    Table byNodeSet(catalogue);
    // The cached set is "agent", so the match on a node set's id ignores case. The set "other"
    // below matches nothing and leaves the count at 1.
    byNodeSet.add(cache, velk::Measure::NODE_LEVEL, agentSet("AGENT"));
    EXPECT_EQ(byNodeSet.measures.size(), 1u);
    byNodeSet.add(cache, velk::Measure::NODE_LEVEL, agentSet("other"));
    EXPECT_EQ(byNodeSet.measures.size(), 1u);

    CMeasureMultiSetT<velk::Measure> requested;
    // The request names no input, so it matches the value cached on graph g, and its own name
    // replaces the display name in the table.
    velk::Measure named("totalDegreeCentrality");
    named.name = "TD";
    requested.insert(named);
    Table fromRequests(catalogue);
    fromRequests.add(requested, cache, velk::Measure::NODE_LEVEL);
    ASSERT_EQ(fromRequests.measures.size(), 1u);
    EXPECT_EQ(fromRequests.measures[0].name, "TD");
    // The cached value is node level, so asking for graph level adds nothing.
    fromRequests.add(requested, cache, velk::Measure::GRAPH_LEVEL);
    EXPECT_EQ(fromRequests.measures.size(), 1u);

    fromRequests.remove({CMeasuresTable::Measure("totalDegreeCentrality", graphId("other"))});
    EXPECT_EQ(fromRequests.measures.size(), 1u);
    // The copy has the name "TD" and the inputs of the entry, which is what makes it equal and
    // lets remove find it.
    CMeasuresTable::Measure same(fromRequests.measures[0]);
    fromRequests.remove({same});
    EXPECT_TRUE(fromRequests.measures.empty());
}

TEST_F(MeasuresTableTest, NodeSetQueries)
{
    CNetCache first(catalogue, makeNetwork("a", "agent", 3, "x"));
    CNetCache shared(catalogue, makeNetwork("b", "agent", 2, "x"));
    CNetCache disjoint(catalogue, makeNetwork("c", "agent", 2, "y"));
    CNetCache otherSet(catalogue, makeNetwork("d", "people", 2, "x"));
    Table table(catalogue);
    // The networks share x0 and x1 in the set "agent". In the last check below the ids x0 and x1
    // exist too, but under "people", so a shared id counts only within the set that was asked for.
    EXPECT_TRUE(table.areNodes(first, shared, agentSet()));
    EXPECT_FALSE(table.areNodes(first, disjoint, agentSet()));
    EXPECT_FALSE(table.areNodes(first, otherSet, agentSet()));

    cacheNodeValues(first, "totalDegreeCentrality", "agent", "g");
    cacheGraphValue(first, "weakComponentCount", "g");
    // This measure is cached, but as a graph-level value, so it gives the node set nothing to
    // show. The answers change once a measure with node values joins the table.
    table.add(CMeasuresTable::Measure("weakComponentCount", graphId("g")));
    EXPECT_FALSE(table.areMeasures(first, agentSet()));
    std::vector<velk::Measure> list;
    table.getNodeLevelMeasures(first, agentSet(), list);
    EXPECT_TRUE(list.empty());
    table.add(CMeasuresTable::Measure("totalDegreeCentrality", graphId("g")));
    EXPECT_TRUE(table.areMeasures(first, agentSet()));
    table.getNodeLevelMeasures(first, agentSet(), list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, "totalDegreeCentrality");
}

TEST_F(MeasuresTableTest, RowLabelsInNaturalOrder)
{
    // An empty title means that the node is labelled by its id. `order` lists the node indices in
    // the expected row order.
    struct Case {
        std::vector<std::pair<std::string, std::string> > nodes;  // id, title
        std::vector<unsigned> order;
    };
    // Digits compare as numbers, so node1, node9, node10 gives 2, 1, 0, and 2y comes before 10x.
    // Titles win over ids: "B" precedes "a" because capitals sort first, while the ids "a" and "z"
    // would give the opposite order. In the fourth case "Ab" leads for the same reason, and "a"
    // precedes the longer "ab".
    const std::vector<Case> cases{
        {{{"node10", ""}, {"node9", ""}, {"node1", ""}}, {2, 1, 0}},
        {{{"z", "B"}, {"a", "a"}}, {0, 1}},
        {{{"item7b", ""}, {"item7a", ""}}, {0, 1}},  // equal: node order
        {{{"ab", ""}, {"a", ""}, {"Ab", ""}}, {2, 1, 0}},
        {{{"10x", ""}, {"2y", ""}}, {1, 0}},
    };
    for (const Case& c : cases) {
        Network network = makeNetwork("n", "agent", static_cast<int>(c.nodes.size()));
        auto& nodes = *network.getNodeSet(agentSet(), true);
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            nodes.setNodeId(static_cast<int>(i), c.nodes[i].first);
            if (!c.nodes[i].second.empty()) nodes.setNodeTitle(static_cast<int>(i), c.nodes[i].second);
        }
        useTitles(nodes);
        std::vector<CMeasuresTable::RowLabel> labels;
        CMeasuresTable::getRowLabels(nodes, labels, true);
        std::vector<unsigned> order;
        // A label keeps the index of its node, so the sorted labels can still be traced to the
        // right values.
        for (const auto& label : labels) order.push_back(label.index);
        EXPECT_EQ(order, c.order) << c.nodes[0].first;
    }
}

TEST_F(MeasuresTableTest, ColumnLabelTexts)
{
    Table table(catalogue);
    Network network = makeNetwork("net", "agent", 2);
    // The lookup result is dereferenced at once, so the id has to be one the catalogue contains.
    CMeasuresTable::Measure measure(*catalogue.measures.find(velk::Measure("totalDegreeCentrality")));
    CMeasuresTable::ColumnLabel label;
    table.getMeasureLabel(network, measure, label);
    // The display name breaks at its comma into two lines, and getMeasureName puts the comma back
    // when it joins them.
    EXPECT_EQ(label.nameLines, (std::vector<std::string>{"Centrality", "Total Degree"}));
    EXPECT_EQ(label.getMeasureName(), "Centrality, Total Degree");
    EXPECT_EQ(label.getMeasureInputs(), "");

    // An alias changes the name that is reported, but the lines still come from the catalogue's
    // name, so the two can differ.
    measure.name = "My alias";
    table.getMeasureLabel(network, measure, label);
    EXPECT_EQ(label.getMeasureName(), "My alias");
    EXPECT_EQ(label.nameLines, (std::vector<std::string>{"Centrality", "Total Degree"}));

    measure.input.nodesets.insert(agentSet());
    measure.input.addParameter("x", "1");
    table.getMeasureLabelInput(network, measure, label);
    // The text begins with a colon so that it can follow a name directly, then lists node sets
    // before parameters. Without inputs it is empty, as checked above.
    EXPECT_EQ(label.getMeasureInputs(), ": agent, x = 1");

    CMeasuresTable::ColumnLabel csv;
    csv.alias = "A";
    csv.nameLines = {"X", "Y"};
    csv.inputs = {"agent"};
    // The alias is joined to the name by a dash, the name lines by spaces and the inputs by a
    // slash. A part that is missing takes its separator with it, so an alias alone gives plain
    // "A".
    EXPECT_EQ(Table::getColumnLabelCSV(csv), "A-X Y/agent");
    CMeasuresTable::ColumnLabel lone;
    lone.alias = "A";
    EXPECT_EQ(Table::getColumnLabelCSV(lone), "A");
    EXPECT_EQ(Table::getColumnLabelCSV(CMeasuresTable::ColumnLabel()), "");
}

TEST_F(MeasuresTableTest, LongWordsTakeALineOfTheirOwn)
{
    // Longer than the limit of 15 used below, so this word cannot fit on any line and has to
    // overflow one of its own.
    const std::string word(20, 'w');
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // "Total Degree" has 12 characters and shares a line, but "Centrality Total" has 16 and must
    // break. In the third case "Total" therefore stands alone, cut off from the word before it by
    // the limit and from the one after it by that word's length.
    const std::vector<Case> cases{
        {word + " Total Degree", {word, "Total Degree"}},
        {"Centrality " + word + " Total Degree", {"Centrality", word, "Total Degree"}},
        {"Centrality Total " + word, {"Centrality", "Total", word}},
        {"Centrality Total Degree", {"Centrality", "Total Degree"}},
    };
    for (const Case& c : cases) EXPECT_EQ(breakMeasureNameLines(c.text, 15), c.lines) << c.text;
}

TEST_F(MeasuresTableTest, PairedTextHeaderStaysAligned)
{
    Table table(catalogue);
    CMeasuresTable::ColumnLabel one;
    one.nameLines = {"Short"};
    CMeasuresTable::ColumnLabel two;
    two.nameLines = {"Long", "Name"};
    CMeasuresTable::ColumnLabels labels;
    // In a paired table each label spans two columns, so every real label is followed by an empty
    // one to keep the list in step with the columns.
    labels.paired = true;
    labels.push_back(one);
    labels.push_back(CMeasuresTable::ColumnLabel());
    labels.push_back(two);
    labels.push_back(CMeasuresTable::ColumnLabel());
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    // One width for the rank column and one for each of the four labels.
    stream.columns("6 10 10 10 10");
    table.printColumnLabels("Rank", labels, stream);
    // The labels differ in height: "Short" has one line and "Long", "Name" two. On the second line
    // the first pair has nothing to print, yet its width must still be filled or "Name" would
    // slide to the left.
    std::istringstream in(text.str());
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // "Name" stands where "Long" stood: under the second pair, past the
    // empty span of the first.
    EXPECT_EQ(first.find("Long"), second.find("Name"));
    EXPECT_NE(second.find("Name"), std::string::npos);
    EXPECT_GT(second.find("Name"), first.find("Short"));
}

TEST_F(MeasuresTableTest, TopNodeTableOfOneNetwork)
{
    Network network = makeNetwork("net", "small", 4, "s");
    // The two sets lie on either side of the 10 ranks asked for: 25 nodes are cut to 10, while 4
    // nodes run out early.
    CNodeSet big(agentSet("big"), 25);
    for (int i = 0; i < 25; ++i) big.setNodeId(i, "b" + std::to_string(i));
    network.addNodeSet(big);
    CNetCache cache(catalogue, network);
    cacheNodeValues(cache, "totalDegreeCentrality", "small", "g");
    cacheNodeValues(cache, "hubCentrality", "big", "g");

    Table table(catalogue);
    table.showMeasureInputs = false;
    table.add(CMeasuresTable::Measure("totalDegreeCentrality", graphId("g")));
    table.add(CMeasuresTable::Measure("hubCentrality", graphId("g")));
    std::ostringstream text;
    velk::utils::OutCsvStream stream(text);
    table.generateTopNode(cache, 10, stream);
    const auto rows = csvRows(text.str());
    ASSERT_EQ(rows.size(), 11u);  // header + 10 rows
    // Sorted by name: "Centrality, Hub" before "Centrality, Total Degree".
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "b0", "s0"}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"4", "b3", "s3"}));
    // The set "small" ends at rank 4, so from rank 5 on its column shows a dash while the ranks go
    // on for the longer column.
    for (std::size_t r = 5; r <= 10; ++r) {
        EXPECT_EQ(rows[r][0], std::to_string(r));
        EXPECT_EQ(rows[r][2], "-");
    }

    // Every measure missing: the header only.
    Table missing(catalogue);
    // No cache holds a value on this graph, so there are no ranks to list, although 10 were asked
    // for.
    missing.add(CMeasuresTable::Measure("totalDegreeCentrality", graphId("absent")));
    std::ostringstream none;
    velk::utils::OutCsvStream noneStream(none);
    missing.generateTopNode(cache, 10, noneStream);
    EXPECT_EQ(csvRows(none.str()).size(), 1u);
}

TEST_F(MeasuresTableTest, TopNodeTableOfTwoNetworks)
{
    Network a = makeNetwork("first", "agent", 3, "a");
    a.getNodeSet(agentSet(), true)->setNodeTitle(0, "Alpha");
    useTitles(*a.getNodeSet(agentSet(), true));
    CNetCache first(catalogue, a);
    CNetCache second(catalogue, makeNetwork("second", "agent", 3, "b"));
    // Only the first network has the measure, so the second network's column consists of dashes.
    cacheNodeValues(first, "totalDegreeCentrality", "agent", "g");
    Table table(catalogue);
    table.add(CMeasuresTable::Measure("totalDegreeCentrality", graphId("g")));
    std::ostringstream text;
    velk::utils::OutCsvStream stream(text);
    table.generateTopNode(first, second, 5, stream);
    const auto rows = csvRows(text.str());
    // Five ranks were asked for but there are 3 nodes, so the table is a header and 3 rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "Alpha", "-"}));  // a title names the node
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "a1", "-"}));     // no title: the id
    // The header line splits into more cells than a data row does, so the network names are looked
    // for at indices 2 and 3, not 1 and 2.
    EXPECT_NE(rows[0][2].find("first"), std::string::npos);
    EXPECT_NE(rows[0][3].find("second"), std::string::npos);
}

}  // namespace
