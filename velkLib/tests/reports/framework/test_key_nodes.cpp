// Key-node sections: which tables a measure list or a measure key prints for
// one network, two networks and a series, the collated tables of a series
// and of several keys of one network. Values are placed in the caches, so
// every expected ranking is hand-worked from them.

#include <gtest/gtest.h>

#include "kelvra/streams/out_csv_stream.h"
#include "ranked_probe_support.h"

namespace {

using namespace ranked_probe;

using Strings = std::vector<std::string>;

// The tests read two things: the stream's text, and the probe's calls list, which records as short
// strings the tables and summaries the report asked for. In those strings "first" marks a table
// printed with the opening. The list grows over successive calls, so a test that prints again
// clears it before the next comparison.
class KeyNodesTest : public RankedFixture {};

TEST_F(KeyNodesTest, AKeyOfThreeInputGraphsPrintsThreeTables)
{
    // The key below names a measure but no graph, so it matches the value cached on each of g1, g2
    // and g3. One table results for each match, and the first alone carries the opening.
    auto report = makeProbe();
    CNetCache cache(catalogue, network("net", 4, {"g1", "g2", "g3"}));
    for (const char* graph : {"g1", "g2", "g3"}) cacheNodes(cache, "totalDegreeCentrality", graph, {1, 2, 3, 4});
    std::ostringstream text;
    LevelStream stream(text);
    // A level other than zero shows that printing puts back the caller's level; with 0, a reset to
    // zero would look the same as a restore.
    stream.setIndent(2);
    EXPECT_TRUE(report->printKeyNodes("Degree", cache, MeasureKey(velk::Measure("totalDegreeCentrality")), true,
                                      stream));
    EXPECT_EQ(report->calls, (Strings{"table Degree g1 first", "table Degree g2", "table Degree g3"}));
    EXPECT_EQ(stream.level(), 2);

    report->calls.clear();
    // No cached value matches this key, so the answer is false and no table is asked for, not even
    // an empty one.
    EXPECT_FALSE(report->printKeyNodes("None", cache, MeasureKey(velk::Measure("hubCentrality", graphId("absent"))),
                                       true, stream));
    EXPECT_TRUE(report->calls.empty());
}

TEST_F(KeyNodesTest, MeasureListForOneAndTwoNetworks)
{
    auto report = makeProbe();
    CNetCache first(catalogue, network("a", 3, {"g"}));
    CNetCache second(catalogue, network("b", 3, {"g"}));
    cacheNodes(first, "totalDegreeCentrality", "g", {1, 2, 3});
    cacheNodes(second, "totalDegreeCentrality", "g", {3, 2, 1});
    CReportRankedEntity::MeasureVec measures;
    measures.push_back(velk::Measure("totalDegreeCentrality", graphId("g")));
    // Nothing is cached for this measure. It is skipped without spoiling the result: the call
    // still answers true because the other measure of the list printed.
    measures.push_back(velk::Measure("hubCentrality", graphId("missing")));
    std::ostringstream text;
    LevelStream stream(text);
    EXPECT_TRUE(report->printKeyNodes("Key Nodes", measures, first, true, stream));
    // In the list form the table is titled with the measure's display name and "Key Nodes" becomes
    // a heading in the text. In the key form of the test above, the title passed in names the
    // tables themselves.
    EXPECT_EQ(report->calls, (Strings{"table Centrality, Total Degree g first"}));
    EXPECT_EQ(stream.level(), 0);
    EXPECT_NE(text.str().find("Key Nodes"), std::string::npos);

    // Two networks: the comparison table of both values.
    report->calls.clear();
    EXPECT_TRUE(report->printKeyNodes("Key Nodes", measures, first, second, true, stream));
    EXPECT_EQ(report->calls, (Strings{"input", "summary pair scaled", "summary pair unscaled"}));
    EXPECT_EQ(stream.level(), 0);
}

TEST_F(KeyNodesTest, SeriesOfThreeWithTheMeasureInTheSecondOnly)
{
    auto report = makeProbe();
    CNetCache a(catalogue, network("net0", 3, {}));
    // Four nodes named m0 to m3, so a cell such as "m1" can have come from this network alone.
    CNetCache b(catalogue, network("net1", 4, {"g"}, "agent", "m"));
    CNetCache c(catalogue, network("net2", 2, {}));
    // By value the ranking is m1 (4), m3 (3), m0 (2), m2 (1); the rows checked below are the
    // first, second and fourth of it.
    cacheNodes(b, "totalDegreeCentrality", "g", {2, 4, 1, 3});
    NetCachePointerVecT<CNetCache> caches;
    // The series holds pointers to the three caches above, so they have to outlive it, and their
    // order here is the order of the column pairs.
    for (CNetCache* cache : {&a, &b, &c}) caches.push_back(cache);
    std::ostringstream text;
    velk::utils::OutCsvStream stream(text);
    EXPECT_TRUE(report->printRankedMeasure("T", "d", true, true, caches,
                                           MeasureKey(velk::Measure("totalDegreeCentrality", graphId("g"))), stream));
    const auto rows = rowsFrom(csvRows(text.str()), "Rank");
    // The header and four ranks make five rows, and the check must stop the test here because
    // rows[4] is read below.
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0], (Strings{"Rank", "net0", "Value", "net1", "Value", "net2", "Value"}));
    // A network without the measure keeps its two columns and leaves them blank, so net1's cells
    // stay under net1's heading.
    EXPECT_EQ(rows[1], (Strings{"1", "", "", "m1", "4", "", ""}));
    EXPECT_EQ(rows[2], (Strings{"2", "", "", "m3", "3", "", ""}));
    EXPECT_EQ(rows[4], (Strings{"4", "", "", "m2", "1", "", ""}));
    EXPECT_EQ(report->calls, (Strings{"input", "summary collated 3 scaled", "summary collated 3 unscaled"}));
}

TEST_F(KeyNodesTest, SeriesOfTwoAndOfOne)
{
    auto report = makeProbe();
    CNetCache a(catalogue, network("net0", 3, {"g"}));
    CNetCache b(catalogue, network("net1", 3, {}));
    cacheNodes(a, "totalDegreeCentrality", "g", {1, 2, 3});
    const MeasureKey key(velk::Measure("totalDegreeCentrality", graphId("g")));
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    NetCachePointerVecT<CNetCache> two(a, b);
    // Only net0 holds the measure. A series of two then prints nothing and answers false, whereas
    // the series of three in the test above printed its table with one holder.
    EXPECT_FALSE(report->printRankedMeasure("T", "d", true, true, two, key, stream));
    EXPECT_TRUE(report->calls.empty());
    NetCachePointerVecT<CNetCache> one(a);
    EXPECT_TRUE(report->printRankedMeasure("T", "d", true, true, one, key, stream));
    // A series of one falls back to the plain table of a single network, not to a collated one.
    EXPECT_EQ(report->calls, (Strings{"table T g first"}));
    NetCachePointerVecT<CNetCache> none;
    // An empty series is accepted and answers false.
    EXPECT_FALSE(report->printKeyNodes("T", none, key, true, stream));
}

TEST_F(KeyNodesTest, CollatedKeysOfOneNetwork)
{
    auto report = makeProbe();
    // This makes printKeyNodes compare the matching keys of a single network side by side, where
    // the first test got a separate table for each.
    report->collateKeys = true;
    Network net = network("net", 3, {"g1", "g2"});
    // The second node set is what splits the keys: rankings are put together only when they rank
    // the same nodes, so h1 cannot join g1 and g2.
    addSquare(net, "people", 2, {"h1"});
    CNetCache cache(catalogue, net);
    cacheNodes(cache, "totalDegreeCentrality", "g1", {1, 2, 3});
    cacheNodes(cache, "totalDegreeCentrality", "g2", {3, 2, 1});
    cacheNodes(cache, "totalDegreeCentrality", "h1", {5, 6}, 0, "people");
    std::ostringstream text;
    LevelStream stream(text);
    NetCachePointerVecT<CNetCache> one(cache);
    // The key matches g1 and g2 on agents and h1 on people: one two-entry
    // comparison, then the single table of h1.
    EXPECT_TRUE(report->printKeyNodes("Degree", one, MeasureKey(velk::Measure("totalDegreeCentrality")), true, stream));
    ASSERT_EQ(report->calls.size(), 2u);
    // The id "x" is arbitrary, as the text is built from a key's inputs. Taking it from
    // getMeasureInputs keeps the wording of a graph out of this test.
    EXPECT_EQ(report->calls[0], "collated pair " + velk::getMeasureInputs(MeasureKey("x", graphId("g1"))) + " | " +
                                    velk::getMeasureInputs(MeasureKey("x", graphId("g2"))));
    EXPECT_EQ(report->calls[1], "table Degree h1 first");
    EXPECT_EQ(stream.level(), 0);

    // Keys on two node sets: a single table each, both with the opening.
    report->calls.clear();
    const std::vector<MeasureKey> keys{MeasureKey(velk::Measure("totalDegreeCentrality", graphId("g1"))),
                                       MeasureKey(velk::Measure("totalDegreeCentrality", graphId("h1", "people")))};
    EXPECT_TRUE(report->printRankedMeasureCollated("Degree", "d", true, cache, keys, stream));
    EXPECT_EQ(report->calls, (Strings{"table Degree g1 first", "table Degree h1 first"}));

    // A value without node values forms no group.
    report->calls.clear();
    EXPECT_FALSE(report->printRankedMeasureCollated(
        "Degree", "d", true, cache, {MeasureKey(velk::Measure("weakComponentCount", graphId("g1")))}, stream));
}

TEST_F(KeyNodesTest, SeriesFormSkipsMeasuresThatAreNotNodeLevel)
{
    auto report = makeProbe();
    CNetCache a(catalogue, network("net0", 3, {"g"}));
    NetCachePointerVecT<CNetCache> one(a);
    std::ostringstream text;
    velk::utils::OutStream stream(text);
    EXPECT_FALSE(report->printKeyNodes("T", one, MeasureKey(velk::Measure("weakComponentCount", graphId("g"))), true,
                                       stream));
    // A measure that is passed over must leave no trace, neither a recorded call nor a heading in
    // the stream.
    EXPECT_TRUE(report->calls.empty());
    EXPECT_TRUE(text.str().empty());
}

TEST_F(KeyNodesTest, CollatedTableRowsFollowTheLongestRanking)
{
    auto report = makeProbe();
    // One run of the collated table: the rank limit, the direction, the number of data rows
    // expected and the cells of the first one. An empty `first` means that there is no data row to
    // compare.
    struct Case {
        int maxRank;
        bool descending;
        std::size_t rows;
        Strings first;
    };
    // The longest ranking has 5 nodes, so a limit of 100 gives 5 rows and a limit of 2 gives 2.
    // Descending, the first row pairs n2 (3) with m0, whose raw 5 prints as 5 / 0.2 = 25 with 5
    // under Unscaled. Ascending, it pairs n0 (1) with m4, 1 / 0.2 = 5 and raw 1.
    const std::vector<Case> cases{
        // Scaled values of the large network are raw / 0.2.
        {100, true, 5, {"1", "n2", "3", "m0", "25", "5", "", ""}},
        {100, false, 5, {"1", "n0", "1", "m4", "5", "1", "", ""}},
        {2, true, 2, {"1", "n2", "3", "m0", "25", "5", "", ""}},
        {0, true, 0, {}},
    };
    for (const Case& c : cases) {
        report->maxRank = c.maxRank;
        CNetCache small(catalogue, network("small", 3, {"g"}));
        CNetCache large(catalogue, network("large", 5, {"g"}, "agent", "m"));
        cacheNodes(small, "totalDegreeCentrality", "g", {1, 2, 3});
        cacheNodes(large, "totalDegreeCentrality", "g", {5, 4, 3, 2, 1}, 0.2f);
        // Each cache holds one value under this id, so the first stored position is the value
        // wanted.
        auto position = [](CNetCache& cache) {
            return cache.getMeasureCache().store.begin("totalDegreeCentrality");
        };
        std::vector<CReportRankedEntity::CollateEntry> entries;
        entries.emplace_back(small.net(), position(small));
        entries.emplace_back(large.net(), position(large));
        entries.emplace_back(small.net(), position(small));
        entries[0].name = "A";
        entries[1].name = "B";
        entries[2].name = "C";
        // The third entry points at the same stored value as the first, yet once marked invalid
        // its columns keep their heading and stay blank.
        entries[2].valid = false;
        std::ostringstream text;
        velk::utils::OutCsvStream stream(text);
        report->calls.clear();
        report->printRankedMeasureCollated(entries, c.descending, stream);
        const auto rows = csvRows(text.str());
        ASSERT_GE(rows.size(), 1u);
        // Only B was cached with a scale, so it alone gets an Unscaled column, which makes eight
        // cells.
        EXPECT_EQ(rows[0], (Strings{"Rank", "A", "Value", "B", "Value", "Unscaled", "C", "Value"}));
        // Rows are counted by a filled rank cell, from index 1 to pass the header, so blank lines
        // do not count.
        std::size_t data = 0;
        for (std::size_t r = 1; r < rows.size(); ++r)
            if (!rows[r].empty() && !rows[r][0].empty()) ++data;
        EXPECT_EQ(data, c.rows) << c.maxRank;
        // With a limit of 0 there may be no rows[1] to read.
        if (!c.first.empty()) {
            EXPECT_EQ(rows[1], c.first) << c.maxRank << " " << c.descending;
        }
        // Both summaries follow in every case, even with no data rows, and their count of 3
        // includes the invalid entry.
        EXPECT_EQ(report->calls, (Strings{"summary collated 3 scaled", "summary collated 3 unscaled"}));
    }
}

}  // namespace
