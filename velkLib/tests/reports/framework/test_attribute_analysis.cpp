// Attribute analysis tables on small hand-built node sets: grouping by a
// categorical attribute, the group limits of the tables, the concentration
// index, the row colours, value spread along edges, numeric histograms and
// the correlations with measures (checked against numpy.corrcoef). Tables
// are read from CSV output, where every cell is one field.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>

#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/streams/out_html_stream.h"
#include "report_test_support.h"
#include "test_support/python_runner.h"
#include "velk/attributes/attribute_analysis.h"

using namespace report_test;
using velk::AttributeAnalysis;
using Rows = std::vector<std::vector<std::string> >;

namespace {

const kvr::NodeSetID kAgents = nodeset("agent");

// The single flag defaults to true. Passing false stores the same text as one value of a
// multi-valued attribute, which the value table test needs to get its "No value" column for nodes
// that lack the attribute.
void setText(CNodeSet& nodes, int i, const std::string& name, const std::string& text, bool single = true)
{
    nodes.addNodeAttribute(i, CAttribute(name, AttributeType::CATEGORY_TEXT, single, CData(text)));
}

void setNumber(CNodeSet& nodes, int i, const std::string& name, double number)
{
    nodes.addNodeAttribute(i, CAttribute(name, AttributeType::NUMBER, true, CData(number)));
}

// The CSV text split into rows of fields (the tests' values hold no commas
// or quotes).
Rows parseCsv(const std::string& text)
{
    // Blank lines are dropped, so row numbers in the tests count only lines with content. A line
    // with one cell becomes a row of size 1, which PerAttributeTablesByKind uses to recognise
    // section titles.
    Rows rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::string field;
        // Because the separator ends each cell rather than standing between cells, getline adds no
        // empty field after the last one: "G1,," gives "G1" and "". Quotes have no special meaning
        // here, so a quoted cell with commas inside is split at each comma and keeps its quote
        // characters in the first and last piece.
        std::istringstream cells(line);
        // Every cell is followed by the separator.
        while (std::getline(cells, field, ',')) fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

// Runs the given print function on a CSV stream and returns the parsed rows. The text is read
// while the stream still exists, so what the tests see is what has reached the buffer by the time
// print returns.
template <class F>
Rows csv(F&& print)
{
    std::ostringstream text;
    velk::utils::OutCsvStream stream(text);
    print(stream);
    return parseCsv(text.str());
}

AttributeAnalysis::GroupMap groupsOf(const std::vector<std::vector<int> >& members)
{
    // Keys are the positions in the input and labels repeat them: {{0, 1}, {5}} gives key 0 with
    // label "G0" and nodes 0 and 1, and key 1 with label "G1" and node 5.
    AttributeAnalysis::GroupMap groups;
    for (std::size_t g = 0; g < members.size(); ++g)
        groups[static_cast<int>(g)] = AttributeAnalysis::Group("G" + std::to_string(g), members[g]);
    return groups;
}

// Base for the tests that need a report. GoogleTest builds a new fixture object for each test, so
// no report is shared between tests, and the report member outlives the AttributeAnalysis objects
// that the test bodies build from it.
class AttributeTables : public ReportFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, and the script is parsed before the report is made.
        ReportFixture::SetUp();
        parseScript(probeXml({"csv"}));
        report = makeReport();
    }
    std::unique_ptr<ProbeReport> report;
};

TEST_F(AttributeTables, GroupsByCapitalisedValueInOrderOfFirstAppearance)
{
    // Node 4 gets no attribute at all, while node 3 gets an empty one; both must end up in the
    // same "No Value" group. Keys follow the first node of each label: node 0 opens key 0, node 1
    // key 1 and node 3 key 2.
    CNodeSet nodes(kAgents, 6);
    setText(nodes, 0, "gender", "male");
    setText(nodes, 1, "gender", "Female");
    setText(nodes, 2, "gender", "Male");
    setText(nodes, 3, "gender", "");  // an empty single text is no value
    setText(nodes, 5, "gender", "female");
    AttributeAnalysis analysis(*report);
    AttributeAnalysis::GroupMap groups;
    // The name is looked up without regard to case: the nodes carry "gender", the call asks for
    // "GENDER".
    analysis.computeCategoricalAttributeGroups(nodes, "GENDER", groups);
    // Checked with ASSERT because operator[] below would insert an empty group for a missing key.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].label, "Male");
    EXPECT_EQ(groups[0].members, (std::vector<int>{0, 2}));
    EXPECT_EQ(groups[1].label, "Female");
    EXPECT_EQ(groups[1].members, (std::vector<int>{1, 5}));
    EXPECT_EQ(groups[2].label, "No Value");
    EXPECT_EQ(groups[2].members, (std::vector<int>{3, 4}));
    // The map still holds the three groups of the previous call. An attribute that no node has
    // must clear them, not put all six nodes into a "No Value" group.
    analysis.computeCategoricalAttributeGroups(nodes, "missing", groups);
    EXPECT_TRUE(groups.empty());
}

TEST_F(AttributeTables, TablesListGroupsOfAtLeastTheMinimumSizeUpToTheLimit)
{
    // 101 groups of four nodes need 404 nodes; the last group ends at index 4 * 100 + 3 = 403.
    CNodeSet nodes(kAgents, 404);
    AttributeAnalysis analysis(*report);
    std::vector<std::vector<int> > hundredOne;
    for (int g = 0; g < 101; ++g) hundredOne.push_back({4 * g, 4 * g + 1, 4 * g + 2, 4 * g + 3});
    // An empty listed vector marks the case that runs into the group limit; there the loop checks
    // the number of rows and the last label instead of a full list.
    const struct {
        std::vector<std::vector<int> > members;
        std::vector<std::string> listed;
    } cases[] = {
        {{{0, 1, 2, 3}, {4, 5, 6}, {7, 8, 9, 10}}, {"G0", "G2"}},  // three members are one too few
        {hundredOne, {}},
    };
    for (const auto& c : cases) {
        const Rows rows = csv([&](velk::utils::OutStream& s) {
            // The minimum size is left at its default here, which keeps groups of four and drops
            // G1 with its three nodes.
            analysis.printCategoricalHistogram(nodes, groupsOf(c.members), s);
        });
        ASSERT_FALSE(rows.empty());
        // The section title, then the header row, then one row per listed group.
        std::vector<std::string> labels;
        for (std::size_t r = 2; r < rows.size(); ++r) labels.push_back(rows[r][0]);
        if (c.listed.empty()) {
            // All 101 groups are large enough, so the missing one is due to the limit alone. G99
            // as the last label shows that the table keeps the first 100 groups and leaves out
            // G100.
            EXPECT_EQ(labels.size(), 100u);
            EXPECT_EQ(labels.back(), "G99");
        } else {
            EXPECT_EQ(labels, c.listed);
            EXPECT_EQ(rows[2], (std::vector<std::string>{"G0", "4", "0%"}));  // 4 of 404 nodes, truncated
        }
    }
}

TEST_F(AttributeTables, ValueTableColumnsAndConcentration)
{
    // Multi-valued texts: a node without any value yields "No value", which
    // sorts between "Apple" and "Zebra". Group A holds Apple only; group B
    // one Apple, one Zebra and one node without a value (equal counts).
    CNodeSet nodes(kAgents, 7);
    for (int i = 0; i < 4; ++i) setText(nodes, i, "fruit", "Apple", false);
    setText(nodes, 4, "fruit", "Apple", false);
    setText(nodes, 5, "fruit", "Zebra", false);
    AttributeAnalysis analysis(*report);
    // Group B has three nodes and would be dropped at the default minimum size.
    analysis.minGroupSize = 1;
    AttributeAnalysis::GroupMap groups;
    groups[0] = AttributeAnalysis::Group("A", {0, 1, 2, 3});
    groups[1] = AttributeAnalysis::Group("B", {4, 5, 6});
    const Rows rows = csv([&](velk::utils::OutStream& s) { analysis.printCategorical(nodes, "fruit", groups, s); });
    // Title row, header, A, B, repeated header, population.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Group", "Size", "Apple", "No value", "Zebra",
                                                 "Herfindahl-Hirschman Index"}));
    // The index is the sum of squared shares, rescaled so that an even spread gives 0 and a single
    // value gives 1. With three values, A has shares (1, 0, 0) and (1 - 1/3) / (1 - 1/3) = 1.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"A", "4", "100%", "0%", "0%", "1"}));
    // Three shares of 1/3 have squares that sum to 1/3, so the index is (1/3 - 1/3) / (1 - 1/3) =
    // 0. The percentages are cut to whole numbers, which is why they add up to 99.
    EXPECT_EQ(rows[3], (std::vector<std::string>{"B", "3", "33%", "33%", "33%", "0"}));
    EXPECT_EQ(rows[4][0], "");
    EXPECT_EQ(rows[5][0], "All nodes");
    EXPECT_EQ(rows[5][1], "7");
    EXPECT_EQ(rows[5][2], "71%");  // 5 of 7
    // On a page the ranked table declares a column per title: the group, its
    // size, the three values and the index.
    std::ostringstream html;
    {
        // The inner scope destroys the page stream before html is read, so output written on
        // destruction is included too.
        velk::utils::OutHtmlStream page(html);
        analysis.printCategorical(nodes, "fruit", groups, page);
    }
    const RankedTableShape shape = rankedTableShape(html.str());
    EXPECT_EQ(shape.columns, 6) << html.str();
    EXPECT_EQ(shape.rowCells, std::vector<int>(3, 6)) << html.str();  // titles, A, B
}

TEST_F(AttributeTables, CrossTableOfTwoGroupings)
{
    AttributeAnalysis analysis(*report);
    // Row group R0 = nodes 0..5, R1 = node 20 (in no column group). Column
    // group Ck holds node k and, for k < 3, node 10 + k as well.
    AttributeAnalysis::GroupMap rows = groupsOf({{0, 1, 2, 3, 4, 5}, {20}});
    // Builds the column groups for a given count. Nodes 10 to 12 lie in no row group, so they must
    // not raise any overlap. Node 1 ends up in both C1 and C5, so column groups may share nodes.
    const auto columns = [](int count) {
        std::vector<std::vector<int> > members;
        for (int k = 0; k < count; ++k) members.push_back(k < 3 ? std::vector<int>{k, 10 + k} : std::vector<int>{k});
        AttributeAnalysis::GroupMap groups = groupsOf(members);
        // A second node of R0 in C5 makes it the largest overlap.
        if (count > 5) groups[5].members.push_back(1);
        return groups;
    };
    // Ten column groups still give a full table with one count per column. R0 holds nodes 0 to 5,
    // so C0 to C4 overlap in one node, C5 in two (5 and 1) and C6 to C9 in none. R1 has a single
    // node and is still listed, so the default minimum size has no effect here.
    const Rows ten = csv([&](velk::utils::OutStream& s) { analysis.printCategoricalByCategorical(rows, columns(10), s); });
    ASSERT_EQ(ten.size(), 3u);
    EXPECT_EQ(ten[0].size(), 11u);
    EXPECT_EQ(ten[1], (std::vector<std::string>{"G0", "1", "1", "1", "1", "1", "2", "0", "0", "0", "0"}));
    // One more column group switches the output to a single cell per row that names the
    // overlapping groups. Compare both calls when changing the limit: ten is the last count with
    // columns, eleven the first with the list.
    const Rows eleven = csv([&](velk::utils::OutStream& s) { analysis.printCategoricalByCategorical(rows, columns(11), s); });
    ASSERT_EQ(eleven.size(), 3u);
    EXPECT_EQ(eleven[0], (std::vector<std::string>{"", "Most frequent attribute values"}));
    // Overlaps above 0, largest first, equal ones in key order.
    EXPECT_EQ(eleven[1], (std::vector<std::string>{"G0", "\"G5 (2)", " G0 (1)", " G1 (1)", " G2 (1)", " G3 (1)",
                                                   " G4 (1)\""}));
    // Node 20 is in no column group, so the list is empty but the row stays.
    EXPECT_EQ(eleven[2], (std::vector<std::string>{"G1", ""}));
}

TEST_F(AttributeTables, PerAttributeTablesByKind)
{
    // Three attributes of different kinds go in. The expected titles below show two tables for the
    // categorical one, one for the numeric one and none for the free text.
    CNodeSet nodes(kAgents, 4);
    for (int i = 0; i < 4; ++i) {
        setText(nodes, i, "team", i < 2 ? "x" : "y");
        setNumber(nodes, i, "age", 10 * i);
        nodes.addNodeAttribute(i, CAttribute("note", AttributeType::TEXT, true, CData(std::string("free"))));
    }
    AttributeAnalysis::Graph graph(kvr::GraphID(kAgents, kAgents, "g"), 4, 4);
    // The edge matters only for the "Direct or Indirect" table, where node 2 counts for its own y
    // and also for the x of node 0. That makes x hold for nodes 0, 1 and 2, or 3 of 4.
    graph.setEdge(0, 2, 1);  // x reaches node 2 in group {0, 1, 2, 3}
    AttributeAnalysis analysis(*report);
    const AttributeAnalysis::GroupMap groups = groupsOf({{0, 1, 2, 3}});
    const Rows rows = csv([&](velk::utils::OutStream& s) {
        analysis.printAttributeAnalysis(graph, nodes, {"team", "age", "note"}, groups, s);
    });
    std::vector<std::string> titles;
    std::map<std::string, std::vector<std::string> > groupRows;
    std::string section;
    // Walks the rows in order and remembers the latest single-cell row as the current section, so
    // each G0 row is filed under the title above it. If a section had several G0 rows, the last
    // would win.
    for (const auto& row : rows) {
        if (row.size() == 1) section = row[0];
        if (row.size() == 1 && row[0].rfind("Attribute ", 0) == 0) titles.push_back(row[0]);
        if (!row.empty() && row[0] == "G0") groupRows[section] = row;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Attribute Team (categorical) - Direct",
                                                "Attribute Team (categorical) - Direct or Indirect",
                                                "Attribute Age (numeric)"}));
    // Values x and y, 50% each; the index also counts the empty "No value"
    // entry: shares (0, 0.5, 0.5), (0.5 - 1/3) / (1 - 1/3) = 0.25. With the
    // edge 0 -> 2 node 2 also has x (75%).
    EXPECT_EQ(groupRows["Attribute Team (categorical) - Direct"],
              (std::vector<std::string>{"G0", "4", "50%", "50%", "0.25"}));
    EXPECT_EQ(groupRows["Attribute Team (categorical) - Direct or Indirect"][2], "75%");
    // Ages 0, 10, 20, 30: mean 15, population standard deviation sqrt(125).
    const std::vector<std::string> age = groupRows["Attribute Age (numeric)"];
    ASSERT_EQ(age.size(), 6u);
    EXPECT_EQ(age[3], "15");
    // The cell is printed text with a limited number of digits, so it is compared with a
    // tolerance, about 11.1803 here.
    EXPECT_NEAR(std::stod(age[5]), std::sqrt(125.0), 1e-4);
}

TEST(AttributeColours, CategoricalAndContinuousRules)
{
    // Three distribution entries: T = 100 / (3 + 1) = 25 points. Population
    // shares: a 30%, b 40%.
    velk::attributes::CategoricalValueDistribution population;
    population.counts = {{"a", 3}, {"b", 4}, {"No value", 3}};
    population.total = 10;
    velk::CategoricalAttributeValuesTest test(population, 1.0);
    // A value is coloured only when it differs from the population share by more than 25 points: a
    // at 60 is 30 above 30 (red), b at 10 is 30 below 40 (blue), a at 50 is 20 above (green). At
    // 55 the gap is exactly 25 and still green, so the bound is inclusive.
    const struct {
        const char* value;
        int percent;
        const char* colour;
    } categorical[] = {{"a", 60, "red"}, {"b", 10, "blue"}, {"a", 50, "green"}, {"a", 55, "green"}};
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    for (const auto& c : categorical) {
        test.value = c.value;
        test.groupPercentage = c.percent;
        // The colour object sets the style when built and removes it at the end of the iteration,
        // so the style has to be read while the object lives.
        velk::reports::color_text_by_value<velk::CategoricalAttributeValuesTest> colour(test, stream, true);
        EXPECT_EQ(stream.styles["color"], c.colour) << c.value << " " << c.percent;
    }
    EXPECT_EQ(stream.styles.count("color"), 0u);

    // The green range is one standard deviation either side of the mean, 7 to 13, with both ends
    // included.
    const struct {
        double groupMean;
        const char* colour;
    } continuous[] = {{13.0, "green"}, {13.5, "red"}, {6.5, "blue"}, {7.0, "green"}};  // mean 10, sd 3
    for (const auto& c : continuous) {
        velk::ContinuousAttributeValuesTest record;
        record.groupMean = c.groupMean;
        record.populationMean = 10;
        record.populationStdDev = 3;
        velk::reports::color_text_by_value<velk::ContinuousAttributeValuesTest> colour(record, stream, true);
        EXPECT_EQ(stream.styles["color"], c.colour) << c.groupMean;
    }
}

TEST_F(AttributeTables, SpreadFollowsTheEdgeDirection)
{
    // Node 0 holds x; members 0 and 1.
    CNodeSet nodes(kAgents, 3);
    setText(nodes, 0, "c", "x");
    using Graph = AttributeAnalysis::Graph;
    // An edge from 0 to 1 carries the x of node 0 to node 1, so both members count.
    Graph forward(kvr::GraphID(kAgents, kAgents, "f"), 3, 3);
    forward.setEdge(0, 1, 1);
    // With the edge reversed, node 1 points at the holder of x but receives nothing, and only node
    // 0 counts.
    Graph backward(kvr::GraphID(kAgents, kAgents, "b"), 3, 3);
    backward.setEdge(1, 0, 1);
    Graph undirected(kvr::GraphID(kAgents, kAgents, "u"), 3, 3);
    // The symmetric flag does not replace the second edge here: both directions are set by hand as
    // well.
    undirected.matrixProperties.symmetric = true;
    undirected.setEdge(1, 0, 1);
    undirected.setEdge(0, 1, 1);
    const struct {
        const Graph* graph;
        int count;
    } cases[] = {{&forward, 2}, {&backward, 1}, {&undirected, 2}};
    for (const auto& c : cases) {
        const AttributeAnalysis::BatageljDistributionSource<Graph> source(nodes, "c", *c.graph);
        EXPECT_FALSE(source.isDirectOnly());
        const auto distribution = source.getGroupDistribution({0, 1});
        EXPECT_EQ(distribution.counts.at("x"), c.count) << c.graph->id.id;
        // The total is the number of members, not the number of values found, so it stays 2 even
        // where only one member has x.
        EXPECT_EQ(distribution.total, 2);
    }
    const AttributeAnalysis::DirectDistributionSource direct(nodes, "c");
    // The direct source takes no graph and sees only the nodes' own values: x on node 0, and
    // nothing on nodes 1 and 2.
    EXPECT_EQ(direct.getGroupDistribution({0, 1}).counts.at("x"), 1);
    EXPECT_EQ(direct.getPopulationDistribution().counts.at("No value"), 2);
}

TEST_F(AttributeTables, NumericHistogramBins)
{
    CNodeSet spread(kAgents, 3), same(kAgents, 3), none(kAgents, 0);
    const double values[] = {3, 7, 43};
    for (int i = 0; i < 3; ++i) {
        setNumber(spread, i, "v", values[i]);
        setNumber(same, i, "v", 5);
    }
    // With no nodes there is nothing to carry the attribute, so it is registered on the node set
    // directly.
    none.nodeAttributes.getOrCreate(AttributeInfo("v", AttributeType::NUMBER, true));
    const std::string third = "33.33%";
    // A value on an inner edge belongs to the upper bin: (7 - 3) / 4 = 1 puts 7 in bin 2. The
    // maximum would land one past the end, (43 - 3) / 4 = 10, and is counted in the last bin. When
    // all values are equal the width is 0 and every bin shows 0%, the same as with no nodes.
    const struct {
        const CNodeSet* nodes;
        std::vector<std::string> cells;
    } cases[] = {
        // Width (43 - 3) / 10 = 4: 3 in bin 1, 7 in bin 2, 43 closes bin 10.
        {&spread, {"v", third, third, "0%", "0%", "0%", "0%", "0%", "0%", "0%", third}},
        {&same, {"v", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%"}},
        {&none, {"v", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%", "0%"}},
    };
    for (const auto& c : cases) {
        const Rows rows = csv([&](velk::utils::OutStream& s) {
            AttributeAnalysis::printContinuousHistogramTableCells(*c.nodes, {"v"}, 10, s);
        });
        ASSERT_EQ(rows.size(), 2u);
        // Cell 0 belongs to the attribute name, so index 10 is the tenth bin.
        EXPECT_EQ(rows[0][10], "Bin 10");
        EXPECT_EQ(rows[1], c.cells);
    }
}

TEST_F(AttributeTables, CorrelationsMatchNumpy)
{
    Network network = makeNetwork("n", {{kAgents, {"a", "b", "c", "d", "e"}}});
    CNodeSet& nodes = *network.getNodeSet(kAgents, true);
    const double age[] = {20, 35, 0, 41, 28};  // node 2 has no value: read as 0
    for (int i = 0; i < 5; ++i)
        if (i != 2) setNumber(nodes, i, "age", age[i]);
    nodes.nodeAttributes.getOrCreate(AttributeInfo("height", AttributeType::NUMBER, true));  // no values
    CNetCache cache(catalogue, network);
    MeasureStore store;
    MeasureValue varying(kAgents);
    varying.isNodeLevel = true;
    // Divided by the scale of 2 these become 1, 2, 0.5, 4 and 2.5, the first list given to numpy
    // below.
    varying.nodeLevel = {2, 4, 1, 8, 5};
    varying.nodeLevelScale = 2;
    MeasureValue constant(kAgents);
    constant.isNodeLevel = true;
    constant.nodeLevel = {3, 3, 3, 3, 3};
    AttributeAnalysis::MeasureValues values{store.insert(MeasureKey(velk::Measure("m1")), varying),
                                            store.insert(MeasureKey(velk::Measure("m2")), constant)};
    AttributeAnalysis analysis(*report);
    AttributeAnalysis::CorrelationResults results;
    // The node set passed here is empty, so the ages can only come from the network behind the
    // cache.
    analysis.computeCorrelations(cache, CNodeSet(kAgents, 0), values, {"age", "height"}, results);
    // An attribute without any value is left out of the results, so height has no row. Rows follow
    // the kept attributes and columns the measures; the sizes are asserted before the matrix is
    // indexed.
    ASSERT_EQ(results.attributes, (std::vector<kvr::string_lowercase>{"age"}));
    ASSERT_EQ(results.correlations.rows(), 1);
    ASSERT_EQ(results.correlations.cols(), 2);
    const std::string expected = test_support::runPython(
        "import numpy\n"
        "print(numpy.corrcoef([1, 2, 0.5, 4, 2.5], [20, 35, 0, 41, 28])[0][1])\n");
    EXPECT_NEAR(results.correlations(0, 0), std::stod(expected), 1e-5);
    // A constant series has zero variance, for which the formula would divide by zero; the result
    // is defined as 0.
    EXPECT_EQ(results.correlations(0, 1), 0.0f);  // no spread on the measure side
}

TEST_F(AttributeTables, ColouringParagraphIsMarkupOnPagesOnly)
{
    AttributeAnalysis analysis(*report);
    const std::string spans[] = {"<span style='color:red'>red</span>", "<span style='color:green'>green</span>",
                                 "<span style='color:blue'>blue</span>"};
    std::ostringstream html;
    {
        velk::utils::OutHtmlStream page(html);
        analysis.printDistributionDescription(page);
    }
    std::ostringstream text;
    {
        velk::utils::OutStream plain(text);
        analysis.printDistributionDescription(plain);
    }
    for (const std::string& span : spans) EXPECT_NE(html.str().find(span), std::string::npos) << html.str();
    // The paragraph's tags must reach the page unescaped, or readers would see them as text.
    EXPECT_EQ(html.str().find("&lt;span"), std::string::npos);
    // Text streams wrap the paragraph and show its words without the markup.
    const std::string flat = std::regex_replace(text.str(), std::regex("\\s+"), " ");
    EXPECT_NE(flat.find("colored red. The row is green"), std::string::npos) << flat;
    EXPECT_EQ(flat.find('<'), std::string::npos) << flat;
    // CSV output leaves the paragraph out completely, so the data rows are not mixed with prose.
    const Rows none = csv([&](velk::utils::OutStream& s) { analysis.printDistributionDescription(s); });
    EXPECT_TRUE(none.empty());
}

}  // namespace
