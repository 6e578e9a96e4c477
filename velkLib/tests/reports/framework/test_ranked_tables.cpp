// Ranked node and dyad tables, value statistics and random-network context
// of the ranked-entity report base. Expected rows are hand-worked from small
// value vectors; value statistics are checked against NumPy run at test time.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ranked_entity_support.h"
#include "test_support/python_runner.h"
#include "velk/measures/measure_context.h"

using namespace ranked_test;
using report_test::ReportFixture;

namespace {

using Rows = std::vector<std::vector<std::string> >;

// The rows of the first table of the given class in the page.
Rows tableRows(const std::string& html, const std::string& cls)
{
    // The closing quote is part of the search text, so a class that merely begins with cls does
    // not match. An empty result means that there is no such table, while a table without entries
    // still gives its header row.
    const std::size_t start = html.find("<table class='" + cls + "'");
    if (start == std::string::npos) return {};
    const std::size_t end = html.find("</table>", start);
    Html part;
    // Only the slice up to the closing tag goes into the parser, which keeps rows of later tables
    // out. If the tag is absent, the rest of the page is taken.
    part.target << html.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return part.rows();
}

// A report whose context is set by the test.
class ContextProbe : public RankedProbe {
public:
    using RankedProbe::RankedProbe;
    // Ignores the measure and the network and hands back what the test stored in `fixed`. Without
    // hasContext it returns false and leaves info as it was.
    bool getMeasureContext(const MeasureKey&, const Network&, velk::MeasureContextInfo& info) const override
    {
        if (!fixed.hasContext) return false;
        info = fixed;
        return true;
    }
    // Tests fill this before printing. As long as hasContext is unset the tables have no context
    // column.
    velk::MeasureContextInfo fixed;
};

class RankedTables : public ReportFixture {
protected:
    // The base fixture is set up first. The script is parsed here because make() dereferences it.
    void SetUp() override
    {
        ReportFixture::SetUp();
        parseScript(probeXml({"html"}));
    }
    // Each call gives a fresh report with default settings, so a limit or switch changed on one
    // report does not carry over to the next. The script, catalogue and stream manager are shared.
    std::unique_ptr<ContextProbe> make()
    {
        auto report = std::make_unique<ContextProbe>(catalogue, *script);
        report->streamManager = &manager;
        report->setReportId("probe");
        return report;
    }
    // The page of one ranked table of `values` over agents named `names`.
    std::string rank(CReportRankedEntity& report, const std::vector<std::string>& names,
                     const std::vector<float>& values, bool descending = true, float scale = 0,
                     const std::string& id = "someMeasure")
    {
        // The network has a single node set. Names and values must be equally long, or
        // printRankedMeasure refuses the value.
        Network net = network("n", {{"agent", "agent", names}});
        CNetCache cache(catalogue, net);
        Html h;
        report.printRankedMeasure("Title", "Description", true, descending, cache,
                                  nodeValue(ns(net, "agent"), values, scale), MeasureKey(id), h.out);
        return h.text();
    }
};

// Drops the header row. An empty input stays empty, which matters because tableRows returns no
// rows when the page has no table.
Rows body(const Rows& rows) { return Rows(rows.begin() + (rows.empty() ? 0 : 1), rows.end()); }

}  // namespace

// With ties set to 0, equal values share a rank and the next value gets the following number: 5 5
// 3 becomes 1 1 2. With 1 the ranks simply count up to 1 2 3. In both settings equal values are
// ordered by name.
TEST_F(RankedTables, TiesByMinimumOrSequentialRanksAndByName)
{
    struct Case {
        int ties;
        bool descending;
        Rows expected;
    };
    const std::vector<Case> cases = {
        {0, true, {{"1", "a", "5"}, {"1", "b", "5"}, {"2", "c", "3"}}},
        {1, true, {{"1", "a", "5"}, {"2", "b", "5"}, {"3", "c", "3"}}},
        {0, false, {{"1", "c", "3"}, {"2", "a", "5"}, {"2", "b", "5"}}},
    };
    for (const Case& c : cases) {
        auto report = make();
        report->rankTies = c.ties;
        // The name b comes before a in the input, so the expected rows can only come from sorting
        // by name. Ranking from the smallest value must not turn that name order round.
        const std::string html = rank(*report, {"b", "a", "c"}, {5, 5, 3}, c.descending);
        const Rows rows = tableRows(html, "measures-ranked");
        // A fatal check, because front() on an empty vector is undefined.
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), (std::vector<std::string>{"Rank", "Agent", "Value"}));
        EXPECT_EQ(body(rows), c.expected) << c.ties << c.descending;
        // The header row stands in a thead, so the page script can sort.
        EXPECT_NE(html.find("<thead>"), std::string::npos);
    }
}

// The limit has to cut after the names are sorted. Of c, a and b with equal values the rows a and
// b remain; cutting by position would keep c and a.
TEST_F(RankedTables, RankLimitKeepsSmallestNamesAmongEqualValues)
{
    auto report = make();
    report->maxRank = 2;
    // Three equal values would otherwise collapse into the single row for all nodes, and the limit
    // would not be seen.
    report->printAllSameValueRow = false;
    EXPECT_EQ(body(tableRows(rank(*report, {"c", "a", "b"}, {5, 5, 5}), "measures-ranked")),
              (Rows{{"1", "a", "5"}, {"1", "b", "5"}}));
    // A negative limit lists every node.
    report->maxRank = -1;
    EXPECT_EQ(body(tableRows(rank(*report, {"c", "a", "b"}, {1, 2, 3}), "measures-ranked")).size(), 3u);
}

// Values that are all alike get a short form: a sentence if they are all zero, one common row if
// they are another number. In neither case do statistics follow.
TEST_F(RankedTables, AllZeroAndAllEqualValues)
{
    auto report = make();
    std::string html = rank(*report, {"a", "b"}, {0, 0});
    EXPECT_NE(html.find("All nodes have a score of zero."), std::string::npos);
    EXPECT_EQ(html.find("<table"), std::string::npos);
    EXPECT_EQ(html.find("statistics"), std::string::npos);

    // This measure id has a message of its own, which takes the place of the general one.
    html = rank(*report, {"a", "b"}, {0, 0}, true, 0, "exclusivity");
    EXPECT_NE(html.find("No nodes have exclusive connections."), std::string::npos);
    EXPECT_EQ(html.find("All nodes have a score of zero."), std::string::npos);

    html = rank(*report, {"a", "b", "c"}, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(body(tableRows(html, "measures-ranked")), (Rows{{"1", "All nodes have this value", "0.5"}}));
    EXPECT_EQ(html.find("Value statistics"), std::string::npos);

    // With the common row switched off each node is listed again, all with rank 1. The statistics
    // stay away, because they depend on the values and not on this switch.
    report->printAllSameValueRow = false;
    html = rank(*report, {"a", "b", "c"}, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(body(tableRows(html, "measures-ranked")),
              (Rows{{"1", "a", "0.5"}, {"1", "b", "0.5"}, {"1", "c", "0.5"}}));
    EXPECT_EQ(html.find("Value statistics"), std::string::npos);
}

// The scale is a divisor. With scale 2 the values 3 and 1 are shown as 1.5 and 0.5, and the
// unscaled column keeps the originals. A scale of 0 means that there is nothing to divide by, so
// the values are shown as given.
TEST_F(RankedTables, UnscaledColumnOnlyWithAPositiveScale)
{
    auto report = make();
    std::string html = rank(*report, {"a", "b"}, {1, 3}, true, 0);
    EXPECT_EQ(tableRows(html, "measures-ranked").front(), (std::vector<std::string>{"Rank", "Agent", "Value"}));
    // The search is case-sensitive: "Value statistics" with a capital V is the scaled block and
    // does not match inside "Unscaled value statistics".
    EXPECT_EQ(html.find("Value statistics"), std::string::npos);
    EXPECT_NE(html.find("Unscaled value statistics"), std::string::npos);

    html = rank(*report, {"a", "b"}, {1, 3}, true, 2);
    EXPECT_EQ(tableRows(html, "measures-ranked"),
              (Rows{{"Rank", "Agent", "Value", "Unscaled"}, {"1", "b", "1.5", "3"}, {"2", "a", "0.5", "1"}}));
    EXPECT_NE(html.find("Value statistics"), std::string::npos);

    // The switch removes both the column, leaving three instead of four, and the block of unscaled
    // statistics.
    report->printUnscaledValues = false;
    html = rank(*report, {"a", "b"}, {1, 3}, true, 2);
    EXPECT_EQ(tableRows(html, "measures-ranked").front().size(), 3u);
    EXPECT_EQ(html.find("Unscaled value statistics"), std::string::npos);
}

// The context of a value is its distance from the expected mean in units of the expected standard
// deviation. With a deviation of 0 the column shows 0 for each row, whatever the value, instead of
// dividing by zero.
TEST_F(RankedTables, ContextColumnAndStatistics)
{
    auto report = make();
    report->fixed.hasContext = true;
    report->fixed.expectedMean = 1;
    report->fixed.expectedStddev = 0;
    std::string html = rank(*report, {"a", "b"}, {1, 3});
    Rows rows = tableRows(html, "measures-ranked");
    EXPECT_EQ(rows, (Rows{{"Rank", "Agent", "Value", "Context*"}, {"1", "b", "3", "0"}, {"2", "a", "1", "0"}}));
    EXPECT_NE(html.find("Mean in random network:"), std::string::npos);

    // The same report is printed again with another deviation, since the probe reads `fixed` at
    // each call.
    report->fixed.expectedStddev = 2;
    rows = tableRows(rank(*report, {"a", "b"}, {1, 3}), "measures-ranked");
    EXPECT_EQ(body(rows), (Rows{{"1", "b", "3", "1"}, {"2", "a", "1", "0"}}));  // (3 - 1) / 2, (1 - 1) / 2
}

// Values below mean minus the allowed distance are blue, those above mean plus the distance red
// and the rest green. A value exactly on a bound is green.
TEST_F(RankedTables, RowsAreColouredByDistanceFromTheMean)
{
    // Returns the colour of each node's name cell by node name, or an empty string where the cell
    // has no colour.
    auto colours = [&](CReportRankedEntity& report, const std::vector<float>& values) {
        std::vector<std::string> names;
        // The names start with n so that the loop below can tell node rows from other rows.
        for (std::size_t i = 0; i < values.size(); ++i) names.push_back("n" + std::to_string(i));
        const std::string html = rank(report, names, values);
        Html part;
        // The slice runs to the end of the page, so the tables after the ranking are parsed too.
        part.target << html.substr(html.find("<table class='measures-ranked'"));
        std::map<std::string, std::string> byName;
        for (const auto& row : part.rowCells()) {
            // Skips headers and rows of other tables: a node row has at least three cells, and its
            // second one starts with n.
            if (row.size() < 3 || row[1].text.empty() || row[1].text[0] != 'n') continue;
            std::smatch match;
            const std::string& attributes = row[1].attributes;
            byName[row[1].text] = std::regex_search(attributes, match, std::regex("color:(\\w+)")) ? std::string(match[1]) : std::string();
            // The rank cell is not coloured, the value cell is.
            EXPECT_EQ(row[0].attributes.find("color"), std::string::npos);
            // The name and value cells of a row must carry identical attributes, so reading the
            // colour from one of them is enough.
            EXPECT_EQ(row[2].attributes, row[1].attributes);
        }
        return byName;
    };
    // In the first call the lower bound is 3.25 - 3.897 = -0.647, so the ones are inside and
    // green. The upper bound is 7.147, and 10 is beyond it. The deviation divides by the number of
    // values, not by one less.
    auto report = make();
    // Mean 3.25, standard deviation 3.897: 10 lies above mean + 1 sd.
    EXPECT_EQ(colours(*report, {1, 1, 1, 10}),
              (std::map<std::string, std::string>{{"n0", "green"}, {"n1", "green"}, {"n2", "green"}, {"n3", "red"}}));
    // Mean 1, standard deviation 1: both values lie exactly on a bound.
    EXPECT_EQ(colours(*report, {0, 2}), (std::map<std::string, std::string>{{"n0", "green"}, {"n1", "green"}}));
    // A multiple of 0.5 moves the bounds to 0.5 and 1.5.
    report->stddevMultiple = 0.5;
    // The same values as before now lie outside: 0 is below 0.5 and 2 is above 1.5.
    EXPECT_EQ(colours(*report, {0, 2}), (std::map<std::string, std::string>{{"n0", "blue"}, {"n1", "red"}}));
    EXPECT_NE(rank(*report, {"a", "b"}, {0, 2}).find("measures-value-classification"), std::string::npos);

    // Without colours the text that explains them in terms of standard deviations must go as well.
    report->colorValues = false;
    const std::string plain = rank(*report, {"a", "b"}, {0, 2});
    EXPECT_EQ(plain.find("color:"), std::string::npos);
    EXPECT_EQ(plain.find("standard deviation(s)"), std::string::npos);
}

TEST_F(RankedTables, RefusalsAndEdgeCases)
{
    auto report = make();
    // Eleven nodes against ten values. The equal names do not matter, because the sizes are
    // compared before anything is ranked.
    Network net = network("n", {{"agent", "agent", std::vector<std::string>(11, "x")}});
    CNetCache cache(catalogue, net);
    Html h;
    EXPECT_EQ(caught([&] {
                  report->printRankedMeasure("t", "d", true, true, cache,
                                             nodeValue(ns(net, "agent"), std::vector<float>(10, 1)), MeasureKey("m"),
                                             h.out);
              }),
              "Measure value size is not the same size as the nodeset size.");
    // A graph-level value is a single number without nodes, so there is nothing to rank.
    MeasureValue graphLevel;
    graphLevel.graphLevel = 1;
    graphLevel.isGraphLevel = true;
    EXPECT_EQ(caught([&] {
                  report->printRankedMeasure("t", "d", true, true, cache, graphLevel, MeasureKey("m"), h.out);
              }),
              "Cannot print ranked measure output for a graph level measure.");
    EXPECT_EQ(caught([&] {
                  report->printRankedMeasure("t", "d", true, true, cache,
                                             nodeValue(kvr::NodeSetID(kvr::Agent, "nope"), {}), MeasureKey("m"),
                                             h.out);
              }),
              "Output nodeset for the measure does not exist: nope");
    // One stream served all three refused calls and is still empty: each refusal comes before the
    // first output, so no half-written section is left behind.
    EXPECT_EQ(h.text(), "");

    // A limit of 0: header and statistics, no rows.
    report->maxRank = 0;
    // The limit affects the rows only; the statistics still cover all values.
    std::string html = rank(*report, {"a", "b"}, {1, 2});
    EXPECT_EQ(tableRows(html, "measures-ranked"), (Rows{{"Rank", "Agent", "Value"}}));
    EXPECT_NE(html.find("Unscaled value statistics"), std::string::npos);

    // A node set without nodes: the header row and nothing more.
    report->maxRank = 100;
    // With no values, "all equal" and "all zero" would both hold trivially. Neither sentence may
    // appear for an empty node set.
    html = rank(*report, {}, {});
    EXPECT_EQ(tableRows(html, "measures-ranked"), (Rows{{"Rank", "Agent", "Value"}}));
    EXPECT_EQ(html.find("All nodes"), std::string::npos);
    EXPECT_EQ(html.find("statistics"), std::string::npos);
}

TEST_F(RankedTables, ExclusivitySpecialtyColumn)
{
    // Agents a0..a3 know k0..k2: a0-k0, a0-k1, a1-k1, a2-k1, a2-k2, a3-k0,
    // a3-k2. In-links: k0 2, k1 3, k2 2; out-links: a0 2, a1 1, a2 2, a3 2.
    Network net = network("n", {{"agent", "agent", {"a0", "a1", "a2", "a3"}},
                                {"knowledge", "knowledge", {"k0", "k1", "k2"}}});
    // Each triple is row, column and weight, so the first number is an agent and the second a
    // piece of knowledge.
    addGraph(net, "agent", "knowledge", "ak", {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {3, 0, 1},
                                               {3, 2, 1}});
    CNetCache cache(catalogue, net);
    auto report = make();
    report->rankTies = 1;
    // The key names the graph, because the specialty is worked out from its links and not from the
    // ranked values.
    const auto table = [&](const std::string& id, const std::string& nodeset, const std::vector<float>& values) {
        // In the row case a0 knows k0 with 2 in-links and k1 with 3, so k0 is its specialty. For
        // a3 both pieces have 2, and a tie lists them all. In the column case k1 is known by a0,
        // a1 and a2, and a1 has the fewest out-links.
        MeasureKey key(id, gid(net, "agent", "knowledge", "ak"));
        Html h;
        report->printRankedMeasure("t", "d", true, true, cache, nodeValue(ns(net, nodeset), values), key, h.out);
        return tableRows(h.text(), "measures-ranked");
    };
    // By row: each agent's least-known pieces of knowledge.
    EXPECT_EQ(table("rowExclusivity", "agent", {4, 3, 2, 1}),
              (Rows{{"Rank", "Agent", "Value", "Specialty"},
                    {"1", "a0", "4", "k0"},
                    {"2", "a1", "3", "k1"},
                    {"3", "a2", "2", "k2"},
                    {"4", "a3", "1", "k0, k2"}}));
    // By column: each piece of knowledge's least-connected agents.
    EXPECT_EQ(table("exclusivity", "knowledge", {3, 2, 1}),
              (Rows{{"Rank", "Knowledge", "Value", "Specialty"},
                    {"1", "k0", "3", "a0, a3"},
                    {"2", "k1", "2", "a1"},
                    {"3", "k2", "1", "a2, a3"}}));
    // A key without exactly one graph of the network: empty cells.
    Html h;
    // The column depends on the measure's id and the cells on its graph. Without a graph the
    // column stays, so the table keeps its shape.
    report->printRankedMeasure("t", "d", true, true, cache, nodeValue(ns(net, "agent"), {4, 3, 2, 1}),
                               MeasureKey("exclusivity"), h.out);
    EXPECT_EQ(tableRows(h.text(), "measures-ranked")[1], (std::vector<std::string>{"1", "a0", "4", ""}));
}

// ---------------------------------------------------------------- dyads

namespace {

// The matrix is always 4 by 4, so positions run from 0 to 3 and fit the four agents of the dyad
// test.
MeasureValue dyadValue(const Network& net, const std::vector<std::tuple<int, int, float> >& edges, bool undirected)
{
    const kvr::GraphID id = gid(net, "agent", "agent", "d");
    MeasureValue value;
    value.dyadLevel = MeasureValue::Graph(id, 4, 4);
    // This flag decides whether a link and its reverse are listed as one dyad or as two.
    value.dyadLevel.matrixProperties.symmetric = undirected;
    for (const auto& edge : edges) value.dyadLevel.setEdge(std::get<0>(edge), std::get<1>(edge), std::get<2>(edge));
    // Dyad tables are refused for a value without this flag, as the last check of the dyad test
    // shows.
    value.isDyadLevel = true;
    return value;
}

}  // namespace

TEST_F(RankedTables, DyadTables)
{
    Network net = network("n", {{"agent", "agent", {"a", "b", "c", "d"}}});
    CNetCache cache(catalogue, net);
    auto report = make();
    // The report is captured by reference, so a maxRank set between calls applies to the next
    // table.
    const auto dyads = [&](const MeasureValue& value, bool descending) {
        Html h;
        report->printRankedDyadicMeasure("t", "d", true, descending, cache, value, MeasureKey("m"), h.out);
        return h.text();
    };
    // An undirected graph lists each link once, a directed one each direction.
    const auto both = {std::make_tuple(0, 1, 3.0f), std::make_tuple(1, 0, 3.0f), std::make_tuple(1, 2, 5.0f),
                       std::make_tuple(2, 1, 5.0f)};
    // Four entries give two rows here. Each pair is shown with the higher position first, c b and
    // b a.
    EXPECT_EQ(tableRows(dyads(dyadValue(net, both, true), true), "measures-ranked"),
              (Rows{{"Rank", "Agent", "Agent", "Value"}, {"1", "c", "b", "5"}, {"2", "b", "a", "3"}}));
    // Now both directions are rows of their own. The two 5s share rank 1 and the two 3s rank 2,
    // since ties are left at the default.
    EXPECT_EQ(body(tableRows(dyads(dyadValue(net, both, false), true), "measures-ranked")),
              (Rows{{"1", "b", "c", "5"}, {"1", "c", "b", "5"}, {"2", "a", "b", "3"}, {"2", "b", "a", "3"}}));

    // Non-finite values stay out of the table and its statistics, as in node
    // tables: the finite values 2 and 4 give min 2, mean 3, max 4 and the
    // population deviation 1 (hand-worked).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto nonFinite = {std::make_tuple(0, 1, 2.0f), std::make_tuple(1, 2, nan), std::make_tuple(2, 3, inf),
                            std::make_tuple(3, 0, 4.0f), std::make_tuple(0, 2, -inf)};
    // Both directions are tried because the infinities would otherwise lead the table, one from
    // each end, and a NaN has no place in any order.
    for (const bool descending : {true, false}) {
        const std::string page = dyads(dyadValue(net, nonFinite, false), descending);
        EXPECT_EQ(body(tableRows(page, "measures-ranked")),
                  descending ? (Rows{{"1", "d", "a", "4"}, {"2", "a", "b", "2"}})
                             : (Rows{{"1", "a", "b", "2"}, {"2", "d", "a", "4"}}))
            << page;
        // The statistics do not depend on the direction of the ranking.
        EXPECT_EQ(tableRows(page, "measures-context"),
                  (Rows{{"Min:", "2", "Mean:", "3"}, {"Max:", "4", "Std.dev:", "1"}}));
    }

    // Equal values keep their collection order both ways; a limit keeps the extremes.
    const auto equal = {std::make_tuple(0, 2, 1.0f), std::make_tuple(1, 0, 1.0f), std::make_tuple(2, 1, 1.0f),
                        std::make_tuple(3, 0, 9.0f), std::make_tuple(3, 1, -4.0f)};
    // The three ones stand in row order of the matrix, a c, b a, c b. Ranking from the smallest
    // must not reverse them, so the ascending table is not simply the descending one turned round.
    EXPECT_EQ(body(tableRows(dyads(dyadValue(net, equal, false), true), "measures-ranked")),
              (Rows{{"1", "d", "a", "9"}, {"2", "a", "c", "1"}, {"2", "b", "a", "1"}, {"2", "c", "b", "1"},
                    {"3", "d", "b", "-4"}}));
    EXPECT_EQ(body(tableRows(dyads(dyadValue(net, equal, false), false), "measures-ranked")),
              (Rows{{"1", "d", "b", "-4"}, {"2", "a", "c", "1"}, {"2", "b", "a", "1"}, {"2", "c", "b", "1"},
                    {"3", "d", "a", "9"}}));
    // With room for three, the extreme value and the first two of the ones stay. The third one, c
    // b, is dropped in both directions, as is the opposite extreme.
    report->maxRank = 3;
    EXPECT_EQ(body(tableRows(dyads(dyadValue(net, equal, false), true), "measures-ranked")),
              (Rows{{"1", "d", "a", "9"}, {"2", "a", "c", "1"}, {"2", "b", "a", "1"}}));
    EXPECT_EQ(body(tableRows(dyads(dyadValue(net, equal, false), false), "measures-ranked")),
              (Rows{{"1", "d", "b", "-4"}, {"2", "a", "c", "1"}, {"2", "b", "a", "1"}}));

    // All-negative values report their true maximum.
    std::string html = dyads(dyadValue(net, {{0, 1, -1}, {1, 2, -3}}, false), true);
    // A search for the maximum that started at 0 would report 0 here instead of -1. The mean is
    // (-1 - 3) / 2 = -2, and both values lie 1 away from it.
    EXPECT_EQ(tableRows(html, "measures-context"), (Rows{{"Min:", "-3", "Mean:", "-2"}, {"Max:", "-1", "Std.dev:", "1"}}));

    // No links.
    html = dyads(dyadValue(net, {}, false), true);
    // Without links both sentences appear, the one in place of the table and the one in place of
    // the statistics.
    EXPECT_NE(html.find("The network has no links."), std::string::npos);
    EXPECT_NE(html.find("All dyads have the same value."), std::string::npos);

    // A limit of 0: a value with links and a container the caller filled print
    // the header only; a container that took nothing says there are no links.
    report->maxRank = 0;
    html = dyads(dyadValue(net, equal, false), true);
    EXPECT_EQ(tableRows(html, "measures-ranked"), (Rows{{"Rank", "Agent", "Agent", "Value"}}));
    const CNodeSet& agents = *net.nodeSets.begin();
    // A container with room for no dyads. It still has to remember that one was offered, because
    // that separates "cut off by the limit" from "no links at all".
    CReportRankedEntity::DyadContainer filled(0);
    filled.add(0, 1, 2.0f);
    Html h;
    report->printRankedDyads("t", "d", true, agents, agents, filled, h.out);
    EXPECT_EQ(tableRows(h.text(), "measures-ranked"), (Rows{{"Rank", "Agent", "Agent", "Value"}}));
    Html none;
    // Nothing was ever added to this container, so the sentence replaces the table, header
    // included.
    report->printRankedDyads("t", "d", true, agents, agents, CReportRankedEntity::DyadContainer(0), none.out);
    EXPECT_TRUE(none.has("The network has no links."));
    EXPECT_TRUE(tableRows(none.text(), "measures-ranked").empty());

    // The refusal names the measure, here m, since a node-level value says nothing about pairs of
    // nodes.
    EXPECT_EQ(caught([&] { dyads(nodeValue(ns(net, "agent"), {1, 2, 3, 4}), true); }),
              "Cannot print dyad ranked measure output for measure: m");
}

// ---------------------------------------------------------------- value statistics

TEST_F(RankedTables, ValueStatisticsAgreeWithNumpy)
{
    auto report = make();
    // The network only supplies a node set id. This form of the summary takes no network, so seven
    // or eight values over one agent are not compared with its size.
    Network net = network("n", {{"agent", "agent", {"a"}}});
    // Each printed row starts with n, which becomes the key, followed by minimum, maximum, mean
    // and deviation. With ddof=0 NumPy divides by n, the population form.
    const std::string reference = test_support::runPython(
        "import numpy as np\n"
        "for n in (7, 8):\n"
        "    v = np.arange(1, n + 1, dtype=float)\n"
        "    print(n, v.min(), v.max(), v.mean(), v.std(ddof=0))\n");
    const auto numbers = test_support::parseKeyedNumbers(reference);
    struct Case {
        int n;
        std::vector<double> quartiles;  // hand-worked: medians of the halves
    };
    // For 1 to 7 the median 4 belongs to neither half, so the quartiles are the medians of 1 2 3
    // and 5 6 7. For 1 to 8 the halves are 1 to 4 and 5 to 8, giving 2.5 and 6.5. NumPy's default
    // percentiles interpolate differently and would give 2.5 for the lower quartile of seven
    // values.
    for (const Case& c : {Case{7, {2, 4, 6}}, Case{8, {2.5, 4.5, 6.5}}}) {
        std::vector<float> values;
        for (int i = 1; i <= c.n; ++i) values.push_back(static_cast<float>(i));
        Html h;
        report->printMeasureValueSummary(nodeValue(ns(net, "agent"), values, 0), false, h.out);
        const Rows rows = tableRows(h.text(), "measures-context");
        // A heading, two full rows and a last row for the upper quartile. Labels and numbers
        // alternate, so the numbers are in the odd cells. The check is fatal because the rows are
        // indexed below.
        ASSERT_EQ(rows.size(), 4u) << c.n;
        EXPECT_EQ(rows[0], (std::vector<std::string>{"Unscaled value statistics"}));
        const std::vector<double>& numpy = numbers.at(std::to_string(c.n));
        // Row 1 holds the minimum and the mean, row 2 the maximum and the deviation, while NumPy's
        // order is minimum, maximum, mean, deviation. The indices cross over for that reason.
        EXPECT_NEAR(std::stod(rows[1][1]), numpy[0], 1e-4);
        EXPECT_NEAR(std::stod(rows[2][1]), numpy[1], 1e-4);
        EXPECT_NEAR(std::stod(rows[1][3]), numpy[2], 1e-4);
        EXPECT_NEAR(std::stod(rows[2][3]), numpy[3], 1e-4);
        EXPECT_EQ(rows[1][4], "Lower quartile:");
        EXPECT_NEAR(std::stod(rows[1][5]), c.quartiles[0], 1e-6);
        EXPECT_NEAR(std::stod(rows[2][5]), c.quartiles[1], 1e-6);
        // The number is compared with itself here, so this check covers the label and the four
        // empty cells before it. The value is checked next.
        EXPECT_EQ(rows[3], (std::vector<std::string>{"", "", "", "", "Upper quartile:", rows[3][5]}));
        EXPECT_NEAR(std::stod(rows[3][5]), c.quartiles[2], 1e-6);

        // Scaled statistics of a value without scale print nothing.
        Html scaled;
        report->printMeasureValueSummary(nodeValue(ns(net, "agent"), values, 0), true, scaled.out);
        EXPECT_EQ(scaled.text(), "");
    }
}

TEST_F(RankedTables, TwoNetworkAndCollatedStatistics)
{
    auto report = make();
    Network first = network("first", {{"agent", "agent", {"a", "b"}}});
    Network second = network("second", {{"agent", "agent", {"a", "b"}}});
    Html h;
    // Two networks side by side in one table, each with its own two pairs of label and number. The
    // first has equal values, the second does not.
    report->printMeasureValueSummary(first, nodeValue(ns(first, "agent"), {2, 2}), second,
                                     nodeValue(ns(second, "agent"), {1, 3}), true, h.out);
    const Rows rows = tableRows(h.text(), "measures-context");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"first value statistics", "second value statistics"}));
    // With two values each half is a single value, so the lower quartile of 1 and 3 is 1.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Min:", "2", "Lower quartile:", "2", "Min:", "1", "Lower quartile:",
                                                 "1"}));
    // The note belongs to the first network only. The second keeps an empty cell, so the row still
    // has one cell for each network.
    EXPECT_EQ(rows[5], (std::vector<std::string>{"All nodes have the same value.", ""}));

    // Three collated entries, the middle one a graph-level value: six columns.
    CNetCache cache(catalogue, first);
    const auto a = cache.cache(MeasureKey("x", gid(first, "agent", "agent", "g1")), nodeValue(ns(first, "agent"), {1, 3}));
    // A graph-level value with no node values. It can be cached like the others but has no
    // distribution to summarise.
    const auto b = cache.cache(MeasureKey("y"), MeasureValue(std::vector<float>{}, 2.0f));
    const auto c = cache.cache(MeasureKey("z"), nodeValue(ns(first, "agent"), {5, 9}));
    // An entry decides whether it is valid when it is built, from the network and the cached
    // value.
    std::vector<CReportRankedEntity::CollateEntry> entries{{cache.net(), a}, {cache.net(), b}, {cache.net(), c}};
    EXPECT_TRUE(entries[0].valid);
    EXPECT_FALSE(entries[1].valid);
    EXPECT_TRUE(entries[2].valid);
    EXPECT_TRUE(entries[0].name.empty() && entries[0].label.empty());
    // Entries start without a name, and the caller has to set one, since the table takes its
    // headings from it.
    entries[0].name = "A";
    entries[1].name = "B";
    entries[2].name = "C";
    Html collated;
    report->printMeasureValueSummary(entries, true, collated.out);
    const std::string html = collated.text();
    const std::size_t table = html.find("<table class='measures-context'");
    ASSERT_NE(table, std::string::npos);
    // Cut to this one table, so that columns of other tables on the page are not counted.
    const std::string part = html.substr(table, html.find("</table>", table) - table);
    int columns = 0;
    // The space after "<col" keeps a colgroup tag from being counted.
    for (std::size_t at = part.find("<col "); at != std::string::npos; at = part.find("<col ", at + 1)) ++columns;
    // Two columns for each of the three entries, label and number. The invalid one keeps its pair.
    EXPECT_EQ(columns, 6);
    const Rows collatedRows = tableRows(html, "measures-context");
    ASSERT_EQ(collatedRows.size(), 8u);
    EXPECT_EQ(collatedRows[0],
              (std::vector<std::string>{"A scaled statistics", "B scaled statistics", "C scaled statistics"}));
    // The invalid entry leaves two empty cells. Without them the numbers of C would move under the
    // heading of B.
    EXPECT_EQ(collatedRows[1], (std::vector<std::string>{"Min:", "1", "", "", "Min:", "5"}));
    EXPECT_EQ(collatedRows[7], (std::vector<std::string>{"Upper quartile:", "3", "", "", "Upper quartile:", "9"}));

    // A node set the network lacks makes an entry invalid too.
    const auto missing = cache.cache(MeasureKey("w"), nodeValue(kvr::NodeSetID(kvr::Agent, "elsewhere"), {1}));
    // The value itself has node values, but its node set "elsewhere" is not in the network, so its
    // nodes could not be looked up.
    EXPECT_FALSE(CReportRankedEntity::CollateEntry(cache.net(), missing).valid);
}

// ---------------------------------------------------------------- context

TEST_F(RankedTables, EigenvectorContextOnAHundredNodes)
{
    // 100 agents, 990 directed links: density 990 / (100 * 99) = 0.1.
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("n" + std::to_string(i));
    Network net = network("n", {{"agent", "agent", names}});
    std::vector<std::tuple<int, int, float> > edges;
    // Each node links to the ten that follow it, wrapping round at 100. Nodes 0 to 98 use up the
    // 990 links, so node 99 has no out-links, and there are neither self-links nor duplicates.
    for (int i = 0; i < 100; ++i)
        for (int k = 1; k <= 10 && static_cast<int>(edges.size()) < 990; ++k) edges.emplace_back(i, (i + k) % 100, 1.0f);
    edges.resize(990);
    addGraph(net, "agent", "agent", "g", edges);
    // Without a diagonal the possible links are 100 * 99. Counting it would make the density 990 /
    // 10000 = 0.099 instead of 0.1.
    net.getGraph(gid(net, "agent", "agent", "g"), true)->matrixProperties.diagonal = false;
    CNetCache cache(catalogue, net);
    // A plain RankedProbe this time, because ContextProbe would replace the very context lookup
    // that is tested here.
    auto report = std::make_unique<RankedProbe>(catalogue, *script);
    const MeasureKey key("eigenvectorCentrality", gid(net, "agent", "agent", "g"));
    velk::MeasureContextInfo context;
    ASSERT_TRUE(report->getMeasureContext(key, net, context));
    EXPECT_EQ(context.size, 100);
    EXPECT_NEAR(context.density, 0.1f, 1e-6);
    EXPECT_NEAR(context.expectedMean, 0.55612, 1e-4);
    EXPECT_NEAR(context.expectedStddev, 0.2549, 1e-4);

    std::vector<float> values(100, 0.5f);
    // One node stands out, so it must lead the table. The other 99 are equal and keep the values
    // from being all the same.
    values[3] = 0.9f;
    Html h;
    report->printRankedMeasure("t", "d", true, true, cache, nodeValue(ns(net, "agent"), values), key, h.out);
    const std::string html = h.text();
    EXPECT_NE(html.find("Input network: g (size: 100, density: 0.1)"), std::string::npos);
    const Rows rows = tableRows(html, "measures-ranked");
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Rank", "Agent", "Value", "Context*"}));
    EXPECT_EQ(rows[1][1], "n3");
    // About 1.349 for n3 and -0.220 for a node with 0.5: a value below the expected mean gives a
    // negative context.
    EXPECT_NEAR(std::stod(rows[1][3]), (0.9 - 0.55612) / 0.2549, 1e-3);
    EXPECT_NEAR(std::stod(rows[2][3]), (0.5 - 0.55612) / 0.2549, 1e-3);
    EXPECT_NE(html.find("Std.dev in random network:"), std::string::npos);

    // Parameters, several graphs, an unknown measure or the switch off: no context.
    MeasureKey withParameters = key;
    // Works on a copy, because the unchanged key is used again for the checks with the switch off
    // and with the empty graph.
    withParameters.input.addParameter("radius", "2");
    EXPECT_FALSE(report->getMeasureContext(withParameters, net, context));
    EXPECT_FALSE(report->getMeasureContext(MeasureKey("someMeasure", gid(net, "agent", "agent", "g")), net, context));
    // The key, network and measure are those that succeeded above, so the switch alone is the
    // reason for the refusal.
    report->useMeasureContext = false;
    EXPECT_FALSE(report->getMeasureContext(key, net, context));

    // A graph without rows gives no finite expectation: no context.
    report->useMeasureContext = true;
    Network empty = network("e", {{"agent", "agent", {}}});
    addGraph(empty, "agent", "agent", "g", {});
    // The switch is on again and the key is the good one, so only the empty graph can cause the
    // refusal.
    EXPECT_FALSE(report->getMeasureContext(key, empty, context));
}

TEST_F(RankedTables, NodesWithoutAValueAreLeftOutAndCounted)
{
    // A NaN or an infinity among the values: the page is the page of the
    // other nodes alone (same rows, colours and statistics), with one line
    // that counts the nodes left out.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const bool descending : {true, false}) {
        auto report = make();
        // The reference page: the same nodes without b and f. Their values 2, 5, 1 and 3 and the
        // scale 2 are the same in both calls.
        const std::string plain = rank(*report, {"a", "c", "d", "e"}, {2, 5, 1, 3}, descending, 2);
        std::string html =
            rank(*report, {"a", "b", "c", "d", "e", "f"}, {2, nan, 5, 1, 3, inf}, descending, 2);
        const std::string note = "<p>2 nodes have no value and are not ranked.</p>\n";
        const std::size_t at = html.find(note);
        ASSERT_NE(at, std::string::npos) << html;
        // Under the table, before the statistics.
        EXPECT_GT(at, html.find("<table class='measures-ranked'"));
        EXPECT_LT(at, html.find("Value statistics"));
        // Once the note is cut out, the two pages must match character for character. That covers
        // ranks, colours, scaled values and statistics together.
        html.erase(at, note.size());
        EXPECT_EQ(html, plain);
    }
    // One node without a value among equal ones: the one-row table and the count.
    auto report = make();
    // The NaN must not break the equality of the others. Nodes a and c still count as "all nodes",
    // and the singular form of the note is used for one node.
    std::string html = rank(*report, {"a", "b", "c"}, {0.5f, nan, 0.5f});
    EXPECT_EQ(body(tableRows(html, "measures-ranked")), (Rows{{"1", "All nodes have this value", "0.5"}}));
    EXPECT_NE(html.find("<p>1 node has no value and is not ranked.</p>"), std::string::npos);
    // No node with a value: no table, only the count.
    html = rank(*report, {"a", "b"}, {nan, nan});
    // With no finite value left, the page must not claim that all nodes share a value or a score
    // of zero.
    EXPECT_EQ(html.find("<table"), std::string::npos);
    EXPECT_NE(html.find("<p>2 nodes have no value and are not ranked.</p>"), std::string::npos);
    // The rankings behind the collated tables and the overall chart: by hand,
    // positions of 3, 3, 1 from the largest, equal values in position order.
    EXPECT_EQ(ranked_entity::getRankedFiniteIndices({3, nan, 1, 3, inf}, kvr::rank::TOP),
              (std::vector<int>{0, 3, 2}));
    // The results are positions in the vector as given, not in one with the NaN removed: value 1
    // stands at position 2 and value 3 at position 1.
    EXPECT_EQ(ranked_entity::getRankedFiniteIndices({nan, 3, 1}, kvr::rank::BOTTOM),
              (std::vector<int>{2, 1}));
}

TEST_F(RankedTables, TheAllSameValueRowSpansEveryColumn)
{
    // The one row has a cell for each column the header names, so that the
    // page's table script can make the table sortable.
    struct Case {
        const char* name;
        bool context;
        // A positive scale adds the unscaled column: 0.5 / 2 = 0.25 is the value shown, with 0.5
        // beside it.
        float scale;
        std::string id;
        // Header and single row together, so the two can be seen to have the same number of cells.
        Rows expected;
    };
    const std::vector<Case> cases = {
        {"context",
         true,
         0,
         "someMeasure",
         {{"Rank", "Agent", "Value", "Context*"}, {"1", "All nodes have this value", "0.5", ""}}},
        {"unscaled and context",
         true,
         2,
         "someMeasure",
         {{"Rank", "Agent", "Value", "Unscaled", "Context*"},
          {"1", "All nodes have this value", "0.25", "0.5", ""}}},
        {"custom column",
         false,
         0,
         "exclusivity",
         {{"Rank", "Agent", "Value", "Specialty"}, {"1", "All nodes have this value", "0.5", ""}}},
    };
    for (const Case& c : cases) {
        auto report = make();
        report->fixed.hasContext = c.context;
        report->fixed.expectedMean = 0;
        // A mean of 0 and a deviation of 1 would give these nodes a non-zero context. The cell in
        // the common row stays empty all the same.
        report->fixed.expectedStddev = 1;
        // The switch for the common row is left at its default, which is on. Two nodes with equal
        // non-zero values are enough to trigger it.
        EXPECT_EQ(tableRows(rank(*report, {"a", "b"}, {0.5f, 0.5f}, true, c.scale, c.id), "measures-ranked"),
                  c.expected)
            << c.name;
    }
}
