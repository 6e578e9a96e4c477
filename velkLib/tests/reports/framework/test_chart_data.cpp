// Chart datasets, value colouring, histogram data and graph-set helpers;
// expected values hand-worked from the definitions.

#include <gtest/gtest.h>

#include <sstream>

#include "kelvra/kvr_exception.h"
#include "report_test_support.h"
#include "velk/reports/framework/chart_data.h"
#include "velk/reports/framework/histogram_data.h"
#include "velk/reports/framework/report_writers.h"

using velk::reports::CategoryDataset;
using Rows = std::vector<std::vector<float> >;

namespace colour_probe {

// Smallest record that the colour writer can work on. The writer is a template that gets its
// limits from a colorBounds overload for the record type.
struct Record {
    double value;
    double centre;
    double spread;
};

// Kept in the same namespace as Record so that argument-dependent lookup finds it from inside the
// velk::reports template. The order is value, centre, spread.
velk::reports::ColorBounds colorBounds(const Record& record) { return {record.value, record.centre, record.spread}; }

}  // namespace colour_probe

TEST(ChartData, TransposeTurnsRowsIntoColumns)
{
    CategoryDataset dataset;
    dataset.columnKeys = {"c1", "c2", "c3"};
    dataset.add("r1", {1, 2, 3});
    dataset.add("r2", {4, 5, 6});
    dataset.transpose();
    EXPECT_EQ(dataset.values, (Rows{{1, 4}, {2, 5}, {3, 6}}));
    EXPECT_EQ(dataset.rowKeys, (std::vector<std::string>{"c1", "c2", "c3"}));
    EXPECT_EQ(dataset.columnKeys, (std::vector<std::string>{"r1", "r2"}));
    // Transposing twice must give back the first table, keys included.
    dataset.transpose();
    EXPECT_EQ(dataset.values, (Rows{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(dataset.rowKeys, (std::vector<std::string>{"r1", "r2"}));

    // Without values the row and column keys are still exchanged.
    CategoryDataset empty;
    empty.columnKeys = {"a"};
    empty.rowKeys = {"b"};
    empty.transpose();
    EXPECT_EQ(empty.columnKeys, std::vector<std::string>{"b"});
    EXPECT_EQ(empty.rowKeys, std::vector<std::string>{"a"});
    EXPECT_TRUE(empty.values.empty());

    // A longer later row: its extra position has no result row.
    CategoryDataset ragged;
    // The first row sets the number of result rows, here two, so the 5 at position 2 is dropped.
    ragged.values = {{1, 2}, {3, 4, 5}};
    ragged.transpose();
    EXPECT_EQ(ragged.values, (Rows{{1, 3}, {2, 4}}));
}

TEST(ChartData, NormalizeDividesByPositiveMaximaOnly)
{
    CategoryDataset dataset;
    dataset.columnKeys = {"a", "b"};
    // Each column is divided by its own maximum. Column a has maximum 4, giving 0.5 and 1. Column
    // b has maximum 0, so it is left alone: no division by zero, and -1 keeps its value.
    dataset.values = {{2, 0}, {4, -1}};
    dataset.normalizeCategoryValues();
    EXPECT_EQ(dataset.values, (Rows{{0.5f, 0}, {1, -1}}));

    // A short row is neither read nor written past its end.
    CategoryDataset shortRow;
    shortRow.columnKeys = {"a", "b"};
    // Column b exists only in the first row, so its maximum is 8 and that cell becomes 1.
    shortRow.values = {{2, 8}, {4}};
    shortRow.normalizeCategoryValues();
    EXPECT_EQ(shortRow.values, (Rows{{0.5f, 1}, {1}}));

    // The columns are counted by their keys, so with no keys nothing is scaled.
    CategoryDataset noKeys;
    noKeys.values = {{2, 4}};
    noKeys.normalizeCategoryValues();
    EXPECT_EQ(noKeys.values, (Rows{{2, 4}}));
}

TEST(ChartData, AddSeriesRejectsUnequalLengths)
{
    velk::reports::XYDataset dataset;
    dataset.addSeries("s", {1, 2}, {3, 4});
    try {
        dataset.addSeries("t", {1}, {3, 4});
        FAIL() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), "Domain and range must be the same size.");
    }
    // The rejected series must leave no trace: the lengths are compared before the name, domain or
    // range is stored, so the three lists stay the same length.
    EXPECT_EQ(dataset.seriesNames, std::vector<std::string>{"s"});
    EXPECT_EQ(dataset.domains, (Rows{{1, 2}}));
    EXPECT_EQ(dataset.ranges, (Rows{{3, 4}}));
}

TEST(ChartData, ValueColourBoundsAndDisabledWriter)
{
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    // With centre 2 and spread 1 the green range is 1 to 3, both ends included; 3.0001 is just
    // above (red) and 0.9999 just below (blue).
    const struct {
        double value;
        const char* colour;
    } cases[] = {{3.0, "green"}, {3.0001, "red"}, {1.0, "green"}, {0.9999, "blue"}, {2.0, "green"}};
    for (const auto& c : cases) {
        const colour_probe::Record record{c.value, 2.0, 1.0};
        {
            velk::reports::color_text_by_value<colour_probe::Record> colour(record, stream, true);
            EXPECT_EQ(stream.styles["color"], c.colour) << c.value;
        }
        // The end of the inner scope destroys the writer, which must remove its style entry
        // altogether rather than leave an empty one.
        EXPECT_EQ(stream.styles.count("color"), 0u);
    }
    // A disabled writer must neither set nor remove the style. The value 10 lies far above the
    // limit of 1, so an enabled one would have replaced purple with red.
    stream.styles["color"] = "purple";
    {
        const colour_probe::Record record{10, 0, 1};
        velk::reports::color_text_by_value<colour_probe::Record> colour(record, stream, false);
        EXPECT_EQ(stream.styles["color"], "purple");
    }
    EXPECT_EQ(stream.styles["color"], "purple");
}

TEST(HistogramData, BinsAndCounts)
{
    velk::reports::HistogramData<int> histogram;
    // The width is (4 - 1) / 3 = 1. A value on an inner edge counts in the upper bin, and the
    // maximum 4 joins 3 in the last bin, which gives the counts 1, 1 and 2.
    const auto bins = histogram.createBins({1, 2, 3, 4}, 3);
    ASSERT_EQ(bins.size(), 3u);
    EXPECT_DOUBLE_EQ(bins[0].first, 1);
    EXPECT_DOUBLE_EQ(bins[0].second, 2);
    EXPECT_DOUBLE_EQ(bins[1].first, 2);
    EXPECT_DOUBLE_EQ(bins[1].second, 3);
    EXPECT_DOUBLE_EQ(bins[2].first, 3);
    EXPECT_DOUBLE_EQ(bins[2].second, 4);
    EXPECT_EQ(histogram.getNames(), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(histogram.getValues(), (std::vector<float>{1, 1, 2}));

    // Equal values leave no range to divide, so no bins are made and the histogram stays empty.
    velk::reports::HistogramData<int> equal;
    EXPECT_TRUE(equal.createBins({2, 2, 2}, 4).empty());
    EXPECT_TRUE(equal.empty());

    velk::reports::HistogramData<std::string> categories;
    // Inserted out of order on purpose: names and values both come out in key order, so they match
    // by position.
    categories["b"] = 2;
    categories["a"] = 5;
    EXPECT_EQ(categories.getNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(categories.getValues(), (std::vector<float>{5, 2}));
}

TEST(HistogramData, DatasetOfDistinctValues)
{
    CategoryDataset dataset;
    dataset.columnKeys = {"Count"};
    // A leftover row that the call must replace, while the column keys stay as they are.
    dataset.add("old", {9});
    velk::reports::createHistogramDataset<float>({2, 1, 2}, dataset);
    // The distinct values become the row keys in ascending order. Their counts, 1 for the value 1
    // and 2 for the value 2, stand in one row in the same order.
    EXPECT_EQ(dataset.rowKeys, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(dataset.values, (Rows{{1, 2}}));
    EXPECT_EQ(dataset.columnKeys, std::vector<std::string>{"Count"});
}

TEST(HistogramData, GraphSetCopyAndText)
{
    using report_test::nodeset;
    report_test::Network source =
        report_test::makeNetwork("n", {{nodeset("agent"), {"a", "b"}}, {nodeset("task"), {"t"}}});
    const kvr::GraphID first(nodeset("agent"), nodeset("agent"), "g1");
    const kvr::GraphID second(nodeset("agent"), nodeset("task", "task"), "g2");
    const kvr::GraphID third(nodeset("agent"), nodeset("agent"), "g3");
    source.addGraph(first, 2, 2)->setEdge(0, 1, 1.0f);
    source.addGraph(second, 2, 1);
    source.addGraph(third, 2, 2);
    // The target starts with an unrelated node set, so the copied graphs cannot have been there
    // before.
    report_test::Network target = report_test::makeNetwork("old", {{nodeset("x"), {"x"}}});
    const std::set<kvr::GraphID> ids{first, second};
    velk::reports::copyGraphs(source, ids, target);
    EXPECT_TRUE(target.getGraph(first, false) != target.graphs.end());
    EXPECT_TRUE(target.getGraph(second, false) != target.graphs.end());
    // The third graph has the same node sets as the first and differs only in its name, so the
    // copy has to select by the whole id.
    EXPECT_TRUE(target.getGraph(third, false) == target.graphs.end());

    // The expected text is built with the id's own stream operator in set order, with the
    // separator only between entries and none at the end.
    std::ostringstream expected;
    auto it = ids.begin();
    expected << *it << " | ";
    expected << *++it;
    EXPECT_EQ(velk::reports::toString(ids, " | "), expected.str());
    EXPECT_NE(expected.str().find("g1"), std::string::npos);
}
