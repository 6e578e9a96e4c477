// The shipped catalogue's entries of the measure-summary reports: flags,
// measures it defines, the context tables and value records.

#include <gtest/gtest.h>

#include "../shipped_catalogue.h"
#include "velk/measures/measure_script.h"

namespace {

TEST(SummaryReportEntries, FlagsAndMeasures)
{
    // The catalogue is borrowed from the shared test helper by reference and is only read here.
    const CMeasureScript& catalogue = velk_test::shippedCatalogue();
    for (const char* id : {"allMeasures", "custom", "commonMeasures", "keyChange", "context"}) {
        CMeasureScript::Reports::const_iterator entry;
        // This overload reports success as a bool and hands the entry back through the iterator.
        // The check is fatal because the iterator is dereferenced right after it.
        ASSERT_TRUE(catalogue.getReport(id, entry)) << id;
        EXPECT_FALSE(entry->name.empty()) << id;
        EXPECT_FALSE(entry->description.empty()) << id;
        // Every network is handed to the report one at a time.
        EXPECT_TRUE(entry->isLargeScale) << id;
        EXPECT_FALSE(entry->hasComparisonFormat) << id;
        EXPECT_FALSE(entry->hasMultiFormat) << id;
        // The search key is rebuilt from the id alone, so anything else the report states about
        // the measure plays no part in the lookup.
        for (const auto& measure : entry->measures)
            EXPECT_NE(catalogue.measures.find(velk::Measure(measure.id)), catalogue.measures.end())
                << id << ": " << measure.id;
    }
    CMeasureScript::Reports::const_iterator common;
    ASSERT_TRUE(catalogue.getReport("commonMeasures", common));
    for (const char* group : {"nodeLevel", "graphLevel", "table"})
        EXPECT_NE(common->getMeasureGroup(group), common->groups.end()) << group;
}

TEST(SummaryReportEntries, ContextTablesAndValueRecords)
{
    const CMeasureScript& catalogue = velk_test::shippedCatalogue();
    // Collects ids across the tables; several tables for one measure count once.
    std::set<std::string> measures;
    for (const CMeasureScript::Table& table : catalogue.tables) {
        EXPECT_EQ(table.topology.type, CMeasureScript::Table::uniform);
        measures.insert(table.measure.id);
        std::vector<float> sizes;
        std::vector<float> densities;
        // Sizes run along the rows and densities along the columns. With 3 sizes and 2 densities,
        // both the average and the deviation graph must be 3 by 2.
        ASSERT_TRUE(table.getAxes(sizes, densities));
        EXPECT_GE(sizes.size(), 2u);
        EXPECT_GE(densities.size(), 2u);
        // Both graphs are required, so a table that gives averages without deviations fails.
        for (const auto type : {CMeasureScript::Table::avg, CMeasureScript::Table::stddev}) {
            CMeasureScript::Table::Network::GraphsConstIterator graph;
            ASSERT_TRUE(table.getGraph(type, graph)) << table.measure.id;
            EXPECT_EQ(graph->rows(), static_cast<int>(sizes.size()));
            EXPECT_EQ(graph->cols(), static_cast<int>(densities.size()));
        }
    }
    // Also guards the loop above: without any tables it would check nothing, but the set would
    // then be empty and fail here.
    EXPECT_EQ(measures, (std::set<std::string>{"totalDegreeCentrality", "betweennessCentrality"}));
    // The records state ranges only: no reference averages.
    for (const CMeasureScript::Value& value : catalogue.values) {
        EXPECT_FALSE(value.avg.isSet) << value.measure.id;
        EXPECT_FALSE(value.lowerBound.empty()) << value.measure.id;
        EXPECT_FALSE(value.upperBoundInterpretation.empty()) << value.measure.id;
    }
}

}  // namespace
