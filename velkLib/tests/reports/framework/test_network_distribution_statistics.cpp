// The symmetric-difference record of two networks and their intersection,
// and its two tables: counts on plain meta-networks and on semantic views
// with the intersection view, percent cells, and the measures of
// association worked by hand.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../semantic_network/semantic_network_test_support.h"
#include "kelvra/streams/out_csv_stream.h"
#include "velk/reports/framework/network_distribution_statistics.h"

using namespace semantic_network_test;
using network_distribution::SymmetricDifferenceNetworkStats;

namespace {

std::vector<std::vector<std::string> > ndsTables(const SymmetricDifferenceNetworkStats& stats)
{
    std::ostringstream written;
    velk::utils::OutCsvStream csv(written);
    network_distribution::printSymmetricDifferenceTable("", stats, csv);
    network_distribution::printMeasuresOfAssociationTable("", stats, csv);
    return snCsvCells(written.str());
}

}  // namespace

TEST(NetworkDistributionStatistics, IdenticalNetworksHaveNothingOfTheirOwn)
{
    const Network a = snNetwork("a", {"x", "y", "z"}, {{"x", "y"}, {"y", "z"}});
    SymmetricDifferenceNetworkStats stats;
    stats.compute(a, a, a);
    EXPECT_EQ(stats._firstId, "a");
    EXPECT_EQ(stats._commonNodes, 3);
    EXPECT_EQ(stats._commonLinks, 2);
    for (const int only :
         {stats._firstOnlyNodes, stats._secondOnlyNodes, stats._firstOnlyLinks, stats._secondOnlyLinks})
        EXPECT_EQ(only, 0);
}

TEST(NetworkDistributionStatistics, TablesWorkedByHand)
{
    // Nodes: c = 2, a = 1, b = 0; links: all 0, so every denominator is 0.
    SymmetricDifferenceNetworkStats stats;
    stats._firstId = "A";
    stats._secondId = "B";
    stats._commonNodes = 2;
    stats._firstNodes = 3;
    stats._secondNodes = 2;
    stats._firstOnlyNodes = 1;
    const auto rows = ndsTables(stats);
    EXPECT_EQ(snRow(rows, "Network A"),
              (std::vector<std::string>{"Network A", "Network B", "Nodes", "Percent", "Links", "Percent"}));
    EXPECT_EQ(snRow(rows, "A"), (std::vector<std::string>{"A", "B", "1", "33.33%", "0", "N/A"}));
    EXPECT_EQ(snRow(rows, "B"), (std::vector<std::string>{"B", "A", "0", "0%", "0", "N/A"}));
    struct Measure {
        const char* row;
        double node;
    };
    const Measure measures[] = {
        {"Gross association", 1.0}, {"Standard", 1.0 / 3}, {"Subsets", 1.0}, {"Fractional subsets", 1.0 / 3}};
    for (const Measure& m : measures) {
        const auto cells = snRow(rows, m.row);
        ASSERT_EQ(cells.size(), 3u) << m.row;
        EXPECT_NEAR(std::stod(cells[1]), m.node, 1e-4) << m.row;
        EXPECT_EQ(std::stod(cells[2]), 0.0) << m.row;
    }
}

TEST(NetworkDistributionStatistics, ViewsWithTheIntersectionViewCountLikeNetworks)
{
    const Network first = snNetwork("A", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}});
    const Network second = snNetwork("B", {"b", "c", "d"}, {{"b", "c"}});
    const CReportSemanticNetwork::View a(first);
    const CReportSemanticNetwork::View b(second);
    velk::semantic::SemanticNetworkIntersect<Network> common;
    common.add(a);
    common.add(b);
    SymmetricDifferenceNetworkStats views;
    views.compute(a, b, common);
    // The views hold the concepts and the semantic graph of each network;
    // the intersection view holds b and c with b>c.
    EXPECT_EQ(views._firstId, "A");
    EXPECT_EQ(views._secondId, "B");
    EXPECT_EQ(views._commonNodes, 2);
    EXPECT_EQ(views._firstOnlyNodes, 1);
    EXPECT_EQ(views._secondOnlyNodes, 1);
    EXPECT_EQ(views._commonLinks, 1);
    EXPECT_EQ(views._firstOnlyLinks, 1);
    EXPECT_EQ(views._secondOnlyLinks, 0);

    // The same counts from the plain networks and their intersection.
    const Network intersection = snNetwork("common", {"b", "c"}, {{"b", "c"}});
    SymmetricDifferenceNetworkStats networks;
    networks.compute(first, second, intersection);
    EXPECT_EQ(ndsTables(networks), ndsTables(views));

    std::ostringstream written;
    velk::utils::OutCsvStream csv(written);
    network_distribution::printNetworkComparisonStatistics("", a, b, common, csv);
    const auto rows = snCsvCells(written.str());
    EXPECT_EQ(snRow(rows, "A"), (std::vector<std::string>{"A", "B", "1", "33.33%", "1", "50%"}));
    EXPECT_EQ(snRow(rows, "B"), (std::vector<std::string>{"B", "A", "1", "33.33%", "0", "0%"}));
}
