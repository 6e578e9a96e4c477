// Measure context tables: expected centrality means and deviations for a
// network size and density. Expected values are hand-worked from the
// reference functions (the interpolation itself is tested with the
// statistics tests).

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

#include "velk/measures/measure_context.h"

using velk::MeasureContextSingleton;

namespace {

const velk::MeasureContext& context(const std::string& id)
{
    const MeasureContextSingleton* instance = MeasureContextSingleton::getInstance();
    const auto found = instance->find(id);
    EXPECT_NE(found, instance->contexts.end()) << id;
    return **found;
}

}  // namespace

TEST(MeasureContext, TotalDegreeClosedFormulas)
{
    EXPECT_FLOAT_EQ(context("totalDegreeCentrality").getExpectedMean(100, 0.1f), 0.1f);
    EXPECT_NEAR(context("totalDegreeCentrality").getExpectedStddev(100, 0.1f), 0.03f, 1e-6);
}

TEST(MeasureContext, ReferenceDensitiesGiveTheirCellValues)
{
    const velk::MeasureContext& eigenvector = context("eigenvectorCentrality");
    EXPECT_NEAR(eigenvector.getExpectedMean(100, 0.1f), 0.12076 * std::log(100.0), 1e-5);
    EXPECT_NEAR(eigenvector.getExpectedMean(100, 0.1f), 0.55612, 1e-5);
    EXPECT_NEAR(eigenvector.getExpectedStddev(100, 0.1f), 0.2549, 1e-6);
    // Beyond 1000 the last segment (500 to 1000) goes on: 0 - 0.0001 * 500 / 500.
    EXPECT_NEAR(context("betweennessCentrality").getExpectedStddev(1500, 0.5f), -0.0001, 1e-7);
    // Closeness deviation at 0.05: the inverse branch at 10 and from 100 on, the linear one between.
    const velk::MeasureContext& closeness = context("closenessCentrality");
    EXPECT_NEAR(closeness.getExpectedStddev(10, 0.05f), 0.0018 + 5.896 / 10, 1e-5);
    EXPECT_NEAR(closeness.getExpectedStddev(10, 0.05f), 0.5914, 1e-5);
    EXPECT_NEAR(closeness.getExpectedStddev(50, 0.05f), 0.0332, 1e-6);
    EXPECT_FLOAT_EQ(closeness.getExpectedStddev(1000, 0.05f), 0);
}

TEST(MeasureContext, DensitiesOutsideTheTableExtrapolate)
{
    const velk::MeasureContext& eigenvector = context("eigenvectorCentrality");
    // Size 100: mean at 0.3 is 0.33801 + 0.08292 ln 100, at 0.5 0.49721 + 0.06588 ln 100;
    // 0.6 lies half a segment beyond 0.5.
    const double l = std::log(100.0);
    const double at03 = 0.33801 + 0.08292 * l;
    const double at05 = 0.49721 + 0.06588 * l;
    EXPECT_NEAR(eigenvector.getExpectedMean(100, 0.6f), at05 + 0.1 * (at05 - at03) / 0.2, 1e-4);
    // Size 100: mean at 0.0005 is 0.1549 + 0.0002546 * 100, at 0.01 -0.6147 + 0.1671 ln 100;
    // 0.0001 lies 0.0004 below the first point.
    const double first = 0.1549 + 0.0002546 * 100;
    const double second = -0.6147 + 0.1671 * l;
    EXPECT_NEAR(eigenvector.getExpectedMean(100, 0.0001f), first - 0.0004 * (second - first) / 0.0095, 1e-4);
}

TEST(MeasureContext, LookupIsCaseSensitiveAndBuildsOneInstance)
{
    const MeasureContextSingleton* instance = MeasureContextSingleton::getInstance();
    EXPECT_EQ(instance->find("TotalDegreeCentrality"), instance->contexts.end());
    EXPECT_EQ(instance->find("degree"), instance->contexts.end());
    ASSERT_EQ(instance->contexts.size(), 4u);
    EXPECT_EQ(instance->contexts[0]->id, "totalDegreeCentrality");
    EXPECT_EQ(instance->contexts[3]->id, "closenessCentrality");
    EXPECT_EQ(instance->contexts[1]->cells.size(), 7u);

}

// Eight threads ask at once in a fresh process, where none was built yet.
TEST(MeasureContextDeathTest, ConcurrentFirstUseBuildsOneInstance)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto race = [] {
        std::vector<const MeasureContextSingleton*> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&seen, i] { seen[i] = MeasureContextSingleton::getInstance(); });
        for (std::thread& thread : threads) thread.join();
        const bool one = std::set<const MeasureContextSingleton*>(seen.begin(), seen.end()).size() == 1 &&
                         seen[0]->contexts.size() == 4;
        std::exit(one ? 0 : 1);
    };
    EXPECT_EXIT(race(), ::testing::ExitedWithCode(0), "");
}
