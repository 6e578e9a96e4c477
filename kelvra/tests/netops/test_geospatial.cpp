/*
 * Pins down the geospatial helpers against hand-worked numbers and against a haversine kept in the
 * tests. Coordinates enter as node attributes, computeCoordinate reads them back, and
 * DistanceCalculator turns pairs of nodes into distances, either pair by pair or from a table once
 * tabulate() has run. Both ways must agree to the last bit, and a node without a usable coordinate
 * must have no distance. Other tests cover the parsing of coordinate texts, the deriving of
 * location nodes from the coordinates of other nodes, and the scaling of layout points into a
 * rectangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/netops/geospatial.h"
#include "netops_fixtures.h"

using namespace netops_test;
namespace geo = kvr::geospatial;

TEST(Geospatial, HaversineUnits)
{
    // One degree of longitude on the equator is 60 arc minutes: 60 nm by the
    // definition of the nautical mile, 60 x 1.852 km, 60 x 1.150779448 miles.
    const double radian = M_PI / 180.0;
    struct Case {
        const char* unit;
        double expected;
    } cases[] = {{"nm", 60.0}, {"km", 111.12}, {"", 69.04676688}, {"miles", 69.04676688}, {"radians", radian},
                 {"KM", 69.04676688}};
    // Unit names are matched with their case: "km" gives 111.12, while "KM" is not recognised and
    // gives the statute miles result, 69.04676688.
    for (const auto& c : cases) EXPECT_NEAR(geo::distance(0, 0, 0, 1, c.unit), c.expected, 1e-9) << c.unit;
    EXPECT_NEAR(geo::distance(0, 0, 0, 1, ""), 69.0468, 1e-4);
    EXPECT_DOUBLE_EQ(geo::distance(10, 20, 10, 20, "km"), 0.0);
}

TEST(Geospatial, DistanceRejectsOutOfRangeCoordinates)
{
    // The inner catch checks the message and then rethrows. Without the rethrow the outer
    // EXPECT_THROW would see no exception and fail. Latitude 91 is one degree past the pole.
    EXPECT_THROW(
        {
            try {
                geo::distance(91, 0, 0, 0, "km");
            } catch (const kvr_exception& e) {
                EXPECT_STREQ(e.what(), "Incorrect parameters to lat-lon distance.");
                throw;
            }
        },
        kvr_exception);
    // Longitude has its own limit: -180.5 is refused although both latitudes are fine.
    EXPECT_THROW(geo::distance(0, 0, 0, -180.5, "km"), kvr_exception);
}

// A trailing E is a hemisphere letter unless digits follow it, so "0.5E" is 0.5 but "1e5" is
// 100000. Where a letter is given, it alone decides the sign: "-3W" stays -3 rather than turning
// positive, and "-3N" becomes 3. Without a letter the written sign counts.
TEST(Geospatial, ParseCoordinateTexts)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"0.5E", true, 0.5},   {"0.5e", true, 0.5},   {"1e5", true, 100000.0}, {"12.5 S", true, -12.5},
                 {"-3W", true, -3.0},   {"-3N", true, 3.0},    {"-7", true, -7.0},      {"north", false, 0.0},
                 {"", false, 0.0}};
    for (const auto& c : cases) {
        double v = 0.0;
        EXPECT_EQ(geo::parse(c.text, v), c.ok) << c.text;
        // The value is compared only after a successful parse; what v holds after a failure is
        // left open.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// Four people at two distinct coordinates must give two location nodes, numbered from "1" in order
// of first appearance, and one link per person who has a coordinate.
TEST(Geospatial, ImplicitLocationGraphs)
{
    Net net;
    auto agents = addNodes(net, nodeset(kvr::Agent, "people"), {"p1", "p2", "p3", "p4"});
    const geo::Coordinate here{10.0, 20.0, true};
    const geo::Coordinate there{-5.0, 30.0, true};
    // p1 and p3 share one coordinate, so they must end up at the same location node instead of
    // each getting their own.
    for (int i : {0, 2}) {
        agents->nodeAttributes.getOrCreate(geo::LATITUDE)->second.addNumber(i, 10.0f);
        agents->nodeAttributes.getOrCreate(geo::LONGITUDE)->second.addNumber(i, 20.0f);
    }
    agents->nodeAttributes.getOrCreate(geo::LATITUDE)->second.addNumber(1, -5.0f);
    agents->nodeAttributes.getOrCreate(geo::LONGITUDE)->second.addNumber(1, 30.0f);
    // p4 has no coordinate.

    ASSERT_TRUE(geo::createImplicitLocationGraphs(net));
    const auto locations = net.getNodeSet(nodeset(kvr::Location, "Location"), true);
    EXPECT_EQ(ids(*locations), (std::vector<std::string>{"1", "2"}));
    geo::Coordinate c;
    // Node 1 is the second location, the one p2 brought in; its coordinate must have been written
    // to the new node set as attributes.
    ASSERT_TRUE(geo::computeCoordinate(*locations, 1, c));
    EXPECT_DOUBLE_EQ(c.latitude, there.latitude);
    EXPECT_DOUBLE_EQ(c.longitude, there.longitude);

    const auto graph = net.getGraph(kvr::GraphID(kvr::Agent, kvr::Location, "people x Location"), true);
    // Three links for four people, since p4 has no coordinate. Rows are people and columns are
    // locations: p1 and p3 go to column 0, p2 to column 1.
    EXPECT_EQ(graph->edges.nonZeros(), 3u);
    EXPECT_EQ(graph->getEdgeValue(0, 0), 1.0f);
    EXPECT_EQ(graph->getEdgeValue(2, 0), 1.0f);
    EXPECT_EQ(graph->getEdgeValue(1, 1), 1.0f);
    // A repeated call on the same network reports that it created nothing.
    EXPECT_FALSE(geo::createImplicitLocationGraphs(net));

    // Distances between the two locations, in statute miles.
    const geo::DistanceCalculator calc(*locations);
    double d = 0.0;
    ASSERT_TRUE(calc.get(0, 1, d));
    EXPECT_NEAR(d, geo::distance(here, there, "miles"), 1e-9);
}

// Being readable and being in range are separate questions. computeCoordinate succeeds for
// latitude 95, and only isInRange turns it down; the calculator applies both, so such a node has
// no distance in either position of the pair.
TEST(Geospatial, CoordinateOutOfRangeIsNoCoordinate)
{
    Net net;
    auto places = addNodes(net, nodeset(kvr::Location, "Location"), {"in", "north", "east", "also"});
    const float coordinates[][2] = {{10.0f, 20.0f}, {95.0f, 20.0f}, {10.0f, 200.0f}, {-5.0f, 30.0f}};
    for (int i = 0; i < 4; ++i) {
        places->nodeAttributes.getOrCreate(geo::LATITUDE)->second.addNumber(i, coordinates[i][0]);
        places->nodeAttributes.getOrCreate(geo::LONGITUDE)->second.addNumber(i, coordinates[i][1]);
    }
    const geo::DistanceCalculator calc(*places);
    double d = 0.0;
    EXPECT_FALSE(calc.get(0, 1, d));
    EXPECT_FALSE(calc.get(2, 0, d));
    ASSERT_TRUE(calc.get(0, 3, d));
    EXPECT_NEAR(d, geo::distance(10, 20, -5, 30, "miles"), 1e-3);
    geo::Coordinate c;
    ASSERT_TRUE(geo::computeCoordinate(*places, 1, c));
    EXPECT_FALSE(geo::isInRange(c));
    ASSERT_TRUE(geo::computeCoordinate(*places, 3, c));
    EXPECT_TRUE(geo::isInRange(c));
}

TEST(Geospatial, GivenDistanceOfZeroIsNoDistance)
{
    CDenseGraphT<float, float> given(2, 2);
    given(0, 1) = 4.5f;
    const geo::GivenDistanceCalculator<CDenseGraphT<float, float> > calc(given);
    double d = 0.0;
    EXPECT_TRUE(calc.get(0, 1, d));
    EXPECT_DOUBLE_EQ(d, 4.5);
    // Cell (1, 0) was never set and holds 0, which the calculator reads as unknown and not as two
    // places at the same spot. The matrix is also read by direction: the 4.5 at (0, 1) does not
    // serve for (1, 0).
    EXPECT_FALSE(calc.get(1, 0, d));
}

TEST(Geospatial, PointsBoundsAlignAndFit)
{
    kvr::graphlayout::Points p;
    p.points = {{0.0f, 0.0f}, {2.0f, 4.0f}, {1.0f, 1.0f}};
    const auto b = p.computeBounds();
    // The bounds come as top, left, bottom, right: largest y, smallest x, smallest y, largest x.
    EXPECT_EQ(b.r0, 4.0f);
    EXPECT_EQ(b.r1, 0.0f);
    EXPECT_EQ(b.r2, 0.0f);
    EXPECT_EQ(b.r3, 2.0f);
    p.align({2}, 2);
    // The point moves from (1, 1) to the left bound 0 and the top bound 4, which are bounds of the
    // whole layout, not of the single point listed.
    EXPECT_EQ(p.points[2], std::make_pair(0.0f, 4.0f));
    EXPECT_THROW(p.align({7}, 1), std::out_of_range);
}

TEST(Geospatial, SetBoundsMapsPointsIntoTheRectangle)
{
    using kvr::graphlayout::Points;
    using kvr::graphlayout::Rectangle;
    using Layout = std::vector<std::pair<float, float> >;
    // Hand-worked: x from [0, 2] onto [left, right], y from [0, 4] onto
    // [bottom, top] (top first: a screen rectangle has top < bottom); an axis
    // with one value goes to the middle of the rectangle.
    struct Case {
        Layout points;
        Rectangle r;  // top, left, bottom, right
        Layout expected;
    };
    // In the first case x = 1 is halfway along [0, 2] and lands on 0, while y = 1 is a quarter of
    // the way along [0, 4] and lands on -10 + 20 / 4 = -5. The second case flips y, so the same
    // point gets 200 - 400 / 4 = 100. An axis with one value has no extent to divide by, hence the
    // middle; an empty layout stays empty.
    const Case cases[] = {
        {{{0, 0}, {2, 4}, {1, 1}}, {10, -5, -10, 5}, {{-5, -10}, {5, 10}, {0, -5}}},
        {{{0, 0}, {2, 4}, {1, 1}}, {-200, -200, 200, 200}, {{-200, 200}, {200, -200}, {0, 100}}},
        {{{3, 1}, {3, 5}}, {10, 0, 0, 10}, {{5, 0}, {5, 10}}},
        {{{7, 2}}, {4, 0, 0, 6}, {{3, 2}}},
        {{}, {4, 0, 0, 6}, {}},
    };
    for (const Case& c : cases) {
        Points p;
        p.points = c.points;
        p.setBounds(c.r);
        ASSERT_EQ(p.points.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(p.points[i].first, c.expected[i].first) << i;
            EXPECT_FLOAT_EQ(p.points[i].second, c.expected[i].second) << i;
        }
    }
}

// The location calculator's distances, worked out per pair or read from its
// table, are those of the two-point haversine as first written (kept here),
// bit for bit; a location without a coordinate or out of range has none.
namespace {

// The two-point haversine in statute miles as first written.
double geoHaversineMiles(double latitude1, double longitude1, double latitude2, double longitude2)
{
    const double pi = 3.141592653589793;
    const double lat1 = latitude1 * pi / 180.0;
    const double lat2 = latitude2 * pi / 180.0;
    const double dLat = std::sin((lat1 - lat2) / 2.0);
    const double dLon = std::sin((longitude1 * pi / 180.0 - longitude2 * pi / 180.0) / 2.0);
    // Rounding can lift the sum slightly above 1 for points on opposite sides of the globe, and
    // asin would then return NaN.
    const double h = std::min(1.0, dLat * dLat + std::cos(lat1) * std::cos(lat2) * dLon * dLon);
    const double angle = 2.0 * std::asin(std::sqrt(h));
    const double factor = 1.150779448;
    // Radians become degrees, then arc minutes, then statute miles: one degree gives 60 x
    // 1.150779448 = 69.04676688. Keep the order of the factors, because regrouping them can change
    // the last bit and the tests compare bits.
    return factor * 60.0 * angle * 180.0 / pi;
}

// Stricter than ==: 0.0 and -0.0 count as different, and a NaN equals an identical NaN.
bool geoSameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(Geospatial, CalculatorAndItsTableGiveTheTwoPointDistance)
{
    const auto haversineMiles = geoHaversineMiles;
    Net net;
    const int count = 14;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("p" + std::to_string(i));
    auto places = addNodes(net, nodeset(kvr::Location, "Location"), names);
    // Spread over the globe, two at the same place, one at each pole, one
    // without a coordinate and one out of range.
    std::mt19937 random(119);
    std::uniform_real_distribution<float> latitude(-89.0f, 89.0f), longitude(-180.0f, 180.0f);
    for (int i = 0; i < count; ++i) {
        if (i == 4) continue;
        // Both numbers are drawn before the special cases overwrite them, so those overrides do
        // not shift the values that later places get.
        float lat = latitude(random), lon = longitude(random);
        if (i == 6) lat = 95.0f;
        if (i == 7) lat = 90.0f;
        if (i == 8) lat = -90.0f;
        if (i == 10 || i == 11) {
            lat = 12.5f;
            lon = 179.9f;
        }
        places->nodeAttributes.getOrCreate(geo::LATITUDE)->second.addNumber(i, lat);
        places->nodeAttributes.getOrCreate(geo::LONGITUDE)->second.addNumber(i, lon);
    }
    const geo::DistanceCalculator plain(*places);
    geo::DistanceCalculator tabled(*places);
    tabled.tabulate();
    int pairs = 0;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            geo::Coordinate a, b;
            // The expected answer is derived from the coordinates that were stored, so the test
            // does not depend on which numbers the library's distribution produces.
            const bool known = geo::computeCoordinate(*places, i, a) && geo::isInRange(a) &&
                               geo::computeCoordinate(*places, j, b) && geo::isInRange(b);
            double fromPair = -2, fromTable = -2;
            EXPECT_EQ(plain.get(i, j, fromPair), known) << i << " " << j;
            EXPECT_EQ(tabled.get(i, j, fromTable), known) << i << " " << j;
            if (!known) continue;
            ++pairs;
            const double expected = haversineMiles(a.latitude, a.longitude, b.latitude, b.longitude);
            EXPECT_EQ(std::memcmp(&fromPair, &expected, sizeof expected), 0) << i << " " << j << " " << fromPair;
            EXPECT_EQ(std::memcmp(&fromTable, &expected, sizeof expected), 0) << i << " " << j << " " << fromTable;
            EXPECT_EQ(geo::distance(a, b, ""), expected) << i << " " << j;
        }
    // Two of the 14 places are excluded, leaving 12 x 12 ordered pairs, each place with itself
    // included. This guards against the loop skipping pairs unnoticed.
    EXPECT_EQ(pairs, 12 * 12);
    double d = 0;
    ASSERT_TRUE(tabled.get(10, 11, d));
    EXPECT_EQ(d, 0.0);
    EXPECT_THROW(tabled.get(0, count, d), std::out_of_range);
}

// The table computes each unordered pair once and copies it to the other
// order: on the places of the distance benchmark (the same generator and
// texts), with places repeated, the poles, both ends of the longitudes, a
// signed zero and places without a coordinate added, every ordered pair in
// the table and in a row of distances is the two-point haversine of that
// order as first written, bit for bit.
TEST(Geospatial, DistancesOfBothOrdersAreTheTwoPointDistance)
{
    std::vector<std::pair<std::string, std::string> > texts;
    std::mt19937 random(92);
    std::uniform_real_distribution<double> latitude(-60.0, 70.0), longitude(-180.0, 180.0);
    for (int i = 0; i < 2000; ++i) {
        const double a = latitude(random), b = longitude(random);
        std::ostringstream lat, lon;
        // 17 significant digits are enough for a double to survive the trip through text
        // unchanged.
        lat.precision(17);
        lon.precision(17);
        lat << a;
        lon << b;
        texts.emplace_back(lat.str(), lon.str());
    }
    // The repeated entries are copied into a separate vector first, as growing texts from its own
    // elements could read storage that has already moved. They land at indices 2000 to 2011, which
    // the checks near the end rely on: 2002 repeats 3, 2009 has latitude 95, and 2010 has no
    // coordinate.
    const std::vector<std::pair<std::string, std::string> > special = {
        texts[3], texts[1999], texts[3], {"90", "180"}, {"-90", "-180"}, {"0", "-0"}, {"-0", "0"},
        {"12.5", "179.99"}, {"12.5", "-179.99"}, {"95", "10"}, {"", ""}, {"-33.9", "151.2"}};
    texts.insert(texts.end(), special.begin(), special.end());
    const int count = static_cast<int>(texts.size());
    Net net;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("p" + std::to_string(i));
    auto places = addNodes(net, nodeset(kvr::Location, "Location"), names);
    for (int i = 0; i < count; ++i) {
        if (texts[static_cast<std::size_t>(i)].first.empty()) continue;
        places->addNodeAttribute(
            i, CAttribute("latitude", AttributeType::TEXT, true, CData(texts[static_cast<std::size_t>(i)].first)));
        places->addNodeAttribute(
            i, CAttribute("longitude", AttributeType::TEXT, true, CData(texts[static_cast<std::size_t>(i)].second)));
    }
    std::vector<geo::Coordinate> coordinates(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        geo::Coordinate& c = coordinates[static_cast<std::size_t>(i)];
        // valid is set here to mean both readable and in range, the same condition the calculator
        // is expected to apply.
        c.valid = geo::computeCoordinate(*places, i, c) && geo::isInRange(c);
    }
    const geo::DistanceCalculator plain(*places);
    geo::DistanceCalculator tabled(*places);
    tabled.tabulate();
    std::vector<double> row(static_cast<std::size_t>(count)), tabledRow(static_cast<std::size_t>(count));
    int mismatches = 0;
    for (int i = 0; i < count; ++i) {
        plain.distances(i, 0, count, row.data());
        tabled.distances(i, 0, count, tabledRow.data());
        const geo::Coordinate& a = coordinates[static_cast<std::size_t>(i)];
        for (int j = 0; j < count; ++j) {
            const geo::Coordinate& b = coordinates[static_cast<std::size_t>(j)];
            // -1 marks a pair without a distance, in a row as well as in the output of get.
            // fromTable starts at -2, so a get that left its output untouched would be noticed.
            const double expected =
                a.valid && b.valid ? geoHaversineMiles(a.latitude, a.longitude, b.latitude, b.longitude) : -1.0;
            double fromTable = -2;
            tabled.get(i, j, fromTable);
            const bool same = geoSameBits(fromTable, expected) &&
                              geoSameBits(row[static_cast<std::size_t>(j)], expected) &&
                              geoSameBits(tabledRow[static_cast<std::size_t>(j)], expected);
            // At most ten mismatches are reported, out of some four million pairs; the total is
            // checked after the loop.
            if (!same && ++mismatches <= 10) ADD_FAILURE() << i << " " << j << " " << fromTable << " " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The diagonal is 0, a repeated place is at 0 from its first, an
    // excluded place has no distance.
    double d = -2;
    ASSERT_TRUE(tabled.get(5, 5, d));
    EXPECT_TRUE(geoSameBits(d, 0.0));
    ASSERT_TRUE(tabled.get(2002, 3, d));
    EXPECT_TRUE(geoSameBits(d, 0.0));
    EXPECT_FALSE(tabled.get(2009, 0, d));
    EXPECT_FALSE(plain.get(0, 2010, d));

    // A part of a row; a node or an end outside the node set.
    std::vector<double> part(3, -2);
    // The range is half open: 10 to 13 writes the three distances to nodes 10, 11 and 12, starting
    // at the front of the buffer.
    plain.distances(7, 10, 13, part.data());
    for (int k = 0; k < 3; ++k) {
        double value = -2;
        plain.get(7, 10 + k, value);
        EXPECT_TRUE(geoSameBits(part[static_cast<std::size_t>(k)], value)) << k;
    }
    // An empty range writes nothing, so no buffer is needed.
    plain.distances(7, 13, 13, nullptr);
    EXPECT_THROW(plain.distances(count, 0, 1, part.data()), std::out_of_range);
    EXPECT_THROW(plain.distances(-1, 0, 1, part.data()), std::out_of_range);
    // The range must be checked before anything is written, since part has room for only three
    // values.
    EXPECT_THROW(plain.distances(0, 0, count + 1, part.data()), std::out_of_range);
    EXPECT_THROW(plain.distances(0, -1, 1, part.data()), std::out_of_range);
}
