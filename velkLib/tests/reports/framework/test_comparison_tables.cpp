// Comparison tables of one measure in two cases: rows of both rankings side
// by side with percent differences, the unscaled columns, the summaries,
// and the refusals. Expected cells are hand-worked from the values below.

#include <gtest/gtest.h>

#include <functional>

#include "kelvra/streams/out_csv_stream.h"
#include "kelvra/streams/out_html_stream.h"
#include "ranked_probe_support.h"
#include "velk/reports/framework/comparison_tables.h"

namespace {

using namespace ranked_probe;
using Strings = std::vector<std::string>;

// The values are the raw ones. A nonzero scale divides them for the main columns, so 2 with scale
// 0.5 prints as 4 and its unscaled column as 2; scale 0 stands for no scaling and the value prints
// as it is.
MeasureValue nodeValue(const std::vector<float>& values, float scale = 0, const std::string& nodeSet = "agent")
{
    MeasureValue value(nodeset(nodeSet));
    value.isNodeLevel = true;
    value.nodeLevel = values;
    value.nodeLevelScale = scale;
    return value;
}

class ComparisonTables : public RankedFixture {
protected:
    // Runs the generator into CSV and returns the rows from the "Rank" header on, so rows[0] is
    // the header and rows[n] is rank n. The result is empty when no table was printed.
    std::vector<std::vector<std::string> > generate(RankedProbe& report, const Network& a, const MeasureValue& va,
                                                    const Network& b, const MeasureValue& vb)
    {
        const MeasureKey key(velk::Measure("totalDegreeCentrality", graphId("g")));
        // The generator borrows both values. Tests may pass temporaries, since these live until
        // the full call to generate has ended.
        ComparisonTableGenerator generator(key, true, a, va, b, vb);
        std::ostringstream text;
        velk::utils::OutCsvStream stream(text);
        generator.generate(report, true, "Title", "Description", stream);
        return rowsFrom(csvRows(text.str()), "Rank");
    }
};

// Each percentage is divided by the value of its own side, so the two percentages of one node
// differ in size as well as sign.
TEST_F(ComparisonTables, RowsOfBothRankings)
{
    auto report = makeProbe();
    const Network a = network("first", 3, {}, "agent", "n");
    // Two more nodes than case 1, so the second ranking is longer and the table runs to its
    // length.
    const Network b = network("second", 5, {}, "agent", "n");
    // Node n1 is 2 in case 1 and 4 in case 2: (2 - 4) / 2 = -100 % (whole
    // percentages without decimals).
    const auto rows = generate(*report, a, nodeValue({1, 2, 0}), b, nodeValue({5, 4, 3, 2, 1}));
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0], (Strings{"Rank", "Agent", "Value", "%Diff to Case 2", "Agent", "Value", "%Diff from Case 1"}));
    // On the right n0 is 5 here and 1 in case 1: (5 - 1) / 5 = +80 %. The two halves of a row
    // share a rank, not a node.
    EXPECT_EQ(rows[1], (Strings{"1", "n1", "2", "-100%", "n0", "5", "+80%"}));
    // Node n0 gives (1 - 5) / 1 = -400 %, and n1 seen from case 2 gives (4 - 2) / 4 = +50 %.
    EXPECT_EQ(rows[2], (Strings{"2", "n0", "1", "-400%", "n1", "4", "+50%"}));
    // A case-1 value of 0: no percentage.
    EXPECT_EQ(rows[3], (Strings{"3", "n2", "0", "N/A", "n2", "3", "+100%"}));
    // Rows 4 and 5: three empty case-1 cells; n3 and n4 are not in case 1.
    EXPECT_EQ(rows[4], (Strings{"4", "", "", "", "n3", "2", "N/A"}));
    EXPECT_EQ(rows[5], (Strings{"5", "", "", "", "n4", "1", "N/A"}));
    // The unscaled summary is printed even though neither value has a scale; the scales decide
    // about the columns alone.
    EXPECT_EQ(report->calls, (Strings{"input", "summary pair scaled", "summary pair unscaled"}));
}

TEST_F(ComparisonTables, UnscaledColumnsNeedBothScales)
{
    auto report = makeProbe();
    const Network a = network("first", 2, {});
    const Network b = network("second", 2, {});
    // Scaled, case 1 is 2 and 4 and case 2 is 4 and 4.
    auto rows = generate(*report, a, nodeValue({1, 2}, 0.5f), b, nodeValue({2, 2}, 0.5f));
    ASSERT_GE(rows.size(), 2u);
    // The usual seven columns plus four: an unscaled value and its percentage for each case.
    EXPECT_EQ(rows[0].size(), 11u);
    // Case 1's n1: scaled 4 against 4, raw 2 against 2; case 2's n0 (the
    // tie of 4 and 4 goes to the smaller name): 4 against 2, raw 2 against 1.
    EXPECT_EQ(rows[1], (Strings{"1", "n1", "4", "+0%", "2", "+0%", "n0", "4", "+50%", "2", "+50%"}));
    // One scale without the other is not enough, whichever side lacks it.
    for (const auto& scales : std::vector<std::pair<float, float> >{{0, 0.5f}, {0.5f, 0}}) {
        rows = generate(*report, a, nodeValue({1, 2}, scales.first), b, nodeValue({2, 2}, scales.second));
        ASSERT_GE(rows.size(), 1u);
        EXPECT_EQ(rows[0].size(), 7u);
    }
    // The switch drops the unscaled columns and the unscaled summary together, even with both
    // scales set.
    report->printUnscaledValues = false;
    // The probe's call list grows with each generate, so the three runs above must be cleared from
    // it first.
    report->calls.clear();
    rows = generate(*report, a, nodeValue({1, 2}, 0.5f), b, nodeValue({2, 2}, 0.5f));
    EXPECT_EQ(rows[0].size(), 7u);
    EXPECT_EQ(report->calls, (Strings{"input", "summary pair scaled"}));
}

TEST_F(ComparisonTables, EmptyRankingsPrintOnlyTheSummaries)
{
    auto report = makeProbe();
    // No rank is allowed through, so the table goes missing together with its header, while both
    // summaries still follow.
    report->maxRank = 0;
    const Network a = network("first", 2, {});
    const auto rows = generate(*report, a, nodeValue({1, 2}), a, nodeValue({2, 1}));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(report->calls, (Strings{"input", "summary pair scaled", "summary pair unscaled"}));
}

// Under the table, one sentence says how the two sides' percentages and the
// network table's are taken; no table, no sentence.
TEST_F(ComparisonTables, TheSentenceUnderTheTable)
{
    // As the page writes it: the apostrophe escaped.
    const std::string sentence =
        "Each %Diff is (this case \u2212 the other) / this case; the network table&#39;s %Difference is (case 2 "
        "\u2212 case 1) / case 1.";
    auto report = makeProbe();
    const Network a = network("first", 2, {});
    const MeasureKey key(velk::Measure("totalDegreeCentrality", graphId("g")));
    // The generator borrows the values.
    const MeasureValue first = nodeValue({1, 2});
    const MeasureValue second = nodeValue({2, 1});
    // The first pass prints a table and must have the sentence; the second prints none and must
    // not.
    for (const int maxRank : {10, 0}) {
        SCOPED_TRACE(maxRank);
        report->maxRank = maxRank;
        ComparisonTableGenerator generator(key, true, a, first, a, second);
        std::ostringstream text;
        velk::utils::OutHtmlStream stream(text);
        generator.generate(*report, true, "Title", "Description", stream);
        const std::string page = text.str();
        const std::size_t at = page.find(sentence);
        if (maxRank == 0) {
            EXPECT_EQ(at, std::string::npos) << page;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << page;
        // The last such header comes before the sentence. A page without the header fails here
        // too, because rfind then returns npos, the largest value.
        EXPECT_GT(at, page.rfind("%Diff from Case 1"));
        // Searching again from one character further on shows that the sentence is not repeated.
        EXPECT_EQ(page.find(sentence, at + 1), std::string::npos);
    }
}

TEST_F(ComparisonTables, ColoursFollowTheSwitch)
{
    auto report = makeProbe();
    const Network a = network("first", 4, {});
    const MeasureKey key(velk::Measure("totalDegreeCentrality", graphId("g")));
    const MeasureValue value = nodeValue({1, 1, 1, 10});
    // One report runs both ways, so the switch is the one thing that differs between the two
    // pages.
    for (bool colour : {true, false}) {
        report->colorValues = colour;
        ComparisonTableGenerator generator(key, false, a, value, a, value);
        std::ostringstream html;
        velk::utils::OutHtmlStream stream(html);
        generator.generate(*report, true, "T", "D", stream);
        // The search covers the whole output, so with the switch off the word "color" may not
        // appear anywhere, not even in a style.
        EXPECT_EQ(html.str().find("color") != std::string::npos, colour) << html.str();
    }
}

// Each pair has one bad value, and the message must name its fault. The graph-level value is tried
// on both sides, as either one must stop the table.
TEST_F(ComparisonTables, Refusals)
{
    auto report = makeProbe();
    const Network a = network("first", 3, {});
    const MeasureKey key(velk::Measure("totalDegreeCentrality", graphId("g")));
    MeasureValue graphLevel;
    graphLevel.isGraphLevel = true;
    graphLevel.graphLevel = 1;
    const MeasureValue good = nodeValue({1, 2, 3});
    // Node values of the right length, but for a nodeset that the network does not have.
    const MeasureValue elsewhere = nodeValue({1, 2, 3}, 0, "other");
    // Two values for a nodeset of three nodes.
    const MeasureValue shorter = nodeValue({1, 2});
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    // The generator is built inside the caught call, so a refusal counts whether the constructor
    // or generate throws it.
    const auto run = [&](const MeasureValue& first, const MeasureValue& second) {
        return caught([&] { ComparisonTableGenerator(key, true, a, first, a, second).generate(*report, true, "T", "D", stream); });
    };
    EXPECT_EQ(run(good, graphLevel), "Cannot print ranked measure output for a graph level measure.");
    EXPECT_EQ(run(graphLevel, good), "Cannot print ranked measure output for a graph level measure.");
    EXPECT_EQ(run(good, elsewhere), "Output nodeset for the measure does not exist: other");
    EXPECT_EQ(run(shorter, good), "Measure value size is not the same size as the nodeset size.");
    // All four runs wrote to this stream, so its being empty shows that they refused before
    // printing even a title.
    EXPECT_TRUE(text.str().empty());
}

TEST_F(ComparisonTables, CollatedPairOfOneNetwork)
{
    auto report = makeProbe();
    report->logCollatedPairs = false;
    // One network with two graphs: the two cases are the same measure on g1 and on g2.
    CNetCache cache(catalogue, network("net", 2, {"g1", "g2"}));
    cacheNodes(cache, "totalDegreeCentrality", "g1", {1, 2});
    cacheNodes(cache, "totalDegreeCentrality", "g2", {2, 1});
    const auto& store = cache.getMeasureCache().store;
    auto first = store.begin("totalDegreeCentrality");
    // The iterator runs over the cached entries of this measure; the two calls above made two, so
    // the next one exists.
    auto second = std::next(first);
    std::ostringstream text;
    velk::utils::OutCsvStream stream(text);
    report->printRankedMeasureCollated("Degree", "D", true, cache.net(), first, second, stream);
    // The case titles are the entries' inputs, in entry order.
    const std::string csv = text.str();
    // The commas on both sides make the search match a whole CSV cell and not part of a longer
    // text.
    const std::size_t firstTitle = csv.find("," + velk::getMeasureInputs(first->first) + ",");
    const std::size_t secondTitle = csv.find("," + velk::getMeasureInputs(second->first) + ",");
    EXPECT_NE(firstTitle, std::string::npos) << csv;
    EXPECT_LT(firstTitle, secondTitle) << csv;
    const auto rows = rowsFrom(csvRows(csv), "Rank");
    ASSERT_EQ(rows.size(), 4u) << csv;  // header, two rows, the closing line
    // On g1 n1 leads with 2 against 1 on g2, and on g2 n0 leads with 2 against 1 on g1: (2 - 1) /
    // 2 = +50 % both times.
    EXPECT_EQ(rows[1], (Strings{"1", "n1", "2", "+50%", "n0", "2", "+50%"}));
    EXPECT_EQ(report->calls, (Strings{"summary pair scaled", "summary pair unscaled"}));
}

}  // namespace
