// Spatial measures and the facade's spatial methods. Expected values are
// hand-worked (the derivations are in the comments); distances come from a
// given location x location distance graph unless the test is about
// coordinates.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/geodesic.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/measures/spatial.h"
#include "kelvra/model/network.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using DF = CDenseGraphT<float, float>;
using Given = kvr::geospatial::GivenDistanceCalculator<DF>;
namespace nm = kvr::netmeasures;

// Built on use: the node-set type constants are globals of the library,
// not ready while this file's globals are initialised.
kvr::NodeSetID agentSet()
{
    return kvr::NodeSetID(kvr::Agent, "agent");
}
kvr::NodeSetID locationSet()
{
    return kvr::NodeSetID(kvr::Location, "location");
}

// Agent x location graph: agent i at each listed location.
SF locatedAt(const std::vector<std::vector<int> >& places, int locationCount)
{
    SF l(kvr::GraphID(agentSet(), locationSet(), ""), static_cast<int>(places.size()), locationCount);
    for (std::size_t i = 0; i < places.size(); ++i)
        for (int p : places[i]) l.setEdge(static_cast<int>(i), p, 1.0f);
    return l;
}

// Locations on a line: distance |p_a - p_b| (0, and so unknown, on the diagonal).
DF lineDistances(const std::vector<float>& positions)
{
    const int n = static_cast<int>(positions.size());
    DF d(n, n);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) d(a, b) = std::fabs(positions[a] - positions[b]);
    return d;
}

SF ties(int n, const std::vector<std::pair<int, int> >& edges, bool undirected)
{
    SF a(kvr::GraphID(agentSet(), agentSet(), ""), n, n);
    a.matrixProperties.symmetric = undirected;
    a.matrixProperties.diagonal = false;
    for (const auto& [u, v] : edges) {
        a.setEdge(u, v, 1.0f);
        if (undirected) a.setEdge(v, u, 1.0f);
    }
    return a;
}

void expectValues(const std::vector<float>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << "node " << i;
}

TEST(SpatialDistanceCalculator, CombinesLocationDistancesByWeightType)
{
    // Agent 0 at locations 0 and 1, 3 and 5 away from agent 1's location 2.
    DF d(3, 3);
    d(0, 2) = d(2, 0) = 3;
    d(1, 2) = d(2, 1) = 5;
    const Given given(d);
    const SF l = locatedAt({{0, 1}, {2}, {}}, 3);
    struct Case {
        nm::ESpatialWeightType type;
        double value;
    };
    for (const Case& c : {Case{nm::Minimum, 3}, Case{nm::Average, 4}, Case{nm::Maximum, 5}}) {
        const nm::SpatialDistanceCalculator<SF, Given> calculator(l, given, c.type);
        double value = -7;
        EXPECT_TRUE(calculator.get(0, 1, value));
        EXPECT_EQ(value, c.value);
        value = -7;
        EXPECT_FALSE(calculator.get(2, 1, value));  // agent 2 has no location
        EXPECT_FALSE(calculator.get(1, 2, value));
        EXPECT_EQ(value, -7);
    }
}

TEST(SpatialDistanceCalculator, RefusesACalculatorForAnotherNodeSet)
{
    const CNodeSet elsewhere(kvr::NodeSetID(kvr::Location, "elsewhere"), 3);
    const kvr::geospatial::DistanceCalculator calculator(elsewhere);
    const SF l = locatedAt({{0}}, 3);
    try {
        nm::SpatialDistanceCalculator<SF, kvr::geospatial::DistanceCalculator> s(l, calculator, nm::Average);
        ADD_FAILURE() << "no exception";
    } catch (const kvr_exception& e) {
        EXPECT_EQ(std::string(e.what()), "calculateSpatialWeight: distance calculator is not for the given network.");
    }
    // The same node set in another case is accepted.
    const CNodeSet places(kvr::NodeSetID(kvr::Location, "LOCATION"), 3);
    EXPECT_NO_THROW((nm::SpatialDistanceCalculator<SF, kvr::geospatial::DistanceCalculator>(
        l, kvr::geospatial::DistanceCalculator(places), nm::Average)));
}

// A location node set "location" with the given coordinates.
CNodeSet places(const std::vector<std::pair<double, double> >& coordinates)
{
    CNodeSet set(locationSet(), static_cast<int>(coordinates.size()));
    for (std::size_t p = 0; p < coordinates.size(); ++p) {
        const int i = static_cast<int>(p);
        set.addNodeAttribute(i, CAttribute("latitude", AttributeType::NUMBER, true, CData(coordinates[p].first)));
        set.addNodeAttribute(i, CAttribute("longitude", AttributeType::NUMBER, true, CData(coordinates[p].second)));
    }
    return set;
}

TEST(SpatialMeasures, WeightedGraphAndDegree)
{
    // Agents 0 and 3 share location 0 (distance 0); agent 1 is at location
    // 1, one degree of latitude north; agent 2 has no location. Ties 0-1,
    // 0-2, 0-3.
    const CNodeSet locations = places({{40.0, -80.0}, {41.0, -80.0}});
    const kvr::geospatial::DistanceCalculator geo(locations);
    double apart = 0;
    ASSERT_TRUE(geo.get(0, 1, apart));
    const SF l = locatedAt({{0}, {1}, {}, {0}}, 2);
    const SF a = ties(4, {{0, 1}, {0, 2}, {0, 3}}, true);

    SF weighted;
    nm::createSpatiallyWeightedGraph(a, l, geo, nm::Average, weighted);
    EXPECT_EQ(weighted.edges.nonZeros(), 4u);  // 0-1 and 0-3, both ways
    EXPECT_EQ(weighted.getEdgeValue(0, 1), static_cast<float>(apart));
    EXPECT_EQ(weighted.findIndexOfAlter(0, 2), -1);
    EXPECT_GE(weighted.findIndexOfAlter(3, 0), 0);
    EXPECT_EQ(weighted.getEdgeValue(3, 0), 0.0f);

    // Sums apart, apart, 0, 0: one-normalised.
    std::vector<float> degree;
    ASSERT_TRUE(nm::spatialDegreeCentrality(l, a, locations, degree));
    expectValues(degree, {0.5, 0.5, 0, 0});

    // No location at all: every value 0.
    ASSERT_TRUE(nm::spatialDegreeCentrality(locatedAt({{}, {}, {}, {}}, 2), a, geo, degree));
    expectValues(degree, {0, 0, 0, 0});

    // Counts that differ are refused.
    EXPECT_FALSE(nm::spatialDegreeCentrality(locatedAt({{0}}, 2), a, geo, degree));
}

// Path 0-1-2-3, each agent at its own location at 0, 1, 3, 6 on a line.
// Unique shortest paths, so dependency(v) from s sums d(s, w) over the
// nodes w beyond v: node 1 gets 9 (s = 0) + 3 (s = 2) + 6 (s = 3) = 18,
// node 2 gets 6 + 5 + 11 = 22; one-normalised over 40.
TEST(SpatialMeasures, BetweennessWeighsDependenciesByDistance)
{
    const DF distances = lineDistances({0, 1, 3, 6});
    const Given given(distances);  // holds a reference to the graph
    const SF l = locatedAt({{0}, {1}, {2}, {3}}, 4);
    std::vector<float> out;
    ASSERT_TRUE(nm::spatialBetweenness(l, ties(4, {{0, 1}, {1, 2}, {2, 3}}, true), given, out));
    expectValues(out, {0, 0.45, 0.55, 0});
    // A directed chain is symmetrised first.
    ASSERT_TRUE(nm::spatialBetweenness(l, ties(4, {{0, 1}, {1, 2}, {2, 3}}, false), given, out));
    expectValues(out, {0, 0.45, 0.55, 0});
}

TEST(SpatialMeasures, ClosenessIsClosenessOfTheDistanceGraph)
{
    const DF distances = lineDistances({0, 1, 3, 6});
    const Given given(distances);  // holds a reference to the graph
    const SF l = locatedAt({{0}, {1}, {2}, {3}}, 4);
    const SF a = ties(4, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, true);
    // The same ties with the hand-computed distances 1, 2, 3 and 6.
    SF byHand(4, 4);
    byHand.matrixProperties.symmetric = true;
    byHand.matrixProperties.diagonal = false;
    for (auto [u, v, w] : {std::tuple{0, 1, 1.0f}, std::tuple{1, 2, 2.0f}, std::tuple{2, 3, 3.0f},
                           std::tuple{0, 3, 6.0f}}) {
        byHand.setEdge(u, v, w);
        byHand.setEdge(v, u, w);
    }
    std::vector<float> expected, out;
    float maximum = 0;
    ASSERT_TRUE(kvr::parallel::graphmeasures::closenessCentrality(byHand, 1, expected, maximum));
    ASSERT_TRUE(nm::spatialCloseness(l, a, given, out));
    EXPECT_EQ(out, expected);
}

// Undirected star with centre 0: eigenvector centre 1/sqrt2, leaves 1/sqrt6.
// Location 0 holds agents 0 and 1, location 1 agents 2 and 3.
TEST(SpatialMeasures, EigenvectorCentralityPerLocation)
{
    SF lx(kvr::GraphID(locationSet(), agentSet(), ""), 2, 4);
    for (auto [p, x] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 2}, std::pair{1, 3}}) lx.setEdge(p, x, 1.0f);
    const SF star = ties(4, {{0, 1}, {0, 2}, {0, 3}}, true);
    const double c = 1 / std::sqrt(2.0), leaf = 1 / std::sqrt(6.0);
    std::vector<float> out;
    ASSERT_TRUE(nm::spatialEigenvectorCentrality(lx, star, out));
    expectValues(out, {(c + leaf) / (c + 3 * leaf), 2 * leaf / (c + 3 * leaf)});

    EXPECT_FALSE(nm::spatialEigenvectorCentrality(SF(2, 3), star, out));  // columns are not the agents
    EXPECT_FALSE(nm::spatialEigenvectorCentrality(lx, ties(1, {}, true), out));
}

// Location 0 holds agents 0, 1, 2 and location 1 agents 2, 3. The directed
// ties 0->1, 1->0, 1->2, 2->3, 3->0 are the pairs 0-1, 1-2, 2-3, 0-3:
// two within location 0, one within location 1; sup-normalised.
TEST(SpatialMeasures, LocationRelevanceCountsPairsOnce)
{
    SF lx(kvr::GraphID(locationSet(), agentSet(), ""), 2, 4);
    for (auto [p, x] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}, std::pair{1, 3}})
        lx.setEdge(p, x, 1.0f);
    std::vector<float> out;
    ASSERT_TRUE(nm::locationRelevance(lx, ties(4, {{0, 1}, {1, 0}, {1, 2}, {2, 3}, {3, 0}}, false), out));
    expectValues(out, {1, 0.5});
    EXPECT_FALSE(nm::locationRelevance(lx, ties(3, {}, true), out));
}

// ---- the facade --------------------------------------------------------------------------

using Net = CNetworkT<SF>;

// Three agents: 0 and 1 at different places, 2 nowhere; ties 0-1, 0-2.
Net spatialNetwork(bool agentGraph, bool locationGraph, bool locationByAgent)
{
    Net network;
    network.addNodeSet(agentSet(), 3);
    network.addNodeSet(places({{40.0, -80.0}, {41.0, -80.0}}));
    if (agentGraph) {
        auto a = network.addGraph(kvr::GraphID(agentSet(), agentSet(), ""));
        a->matrixProperties.symmetric = true;
        for (auto [u, v] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 2}, std::pair{2, 0}}) a->setEdge(u, v, 1.0f);
    }
    if (locationGraph) {
        auto l = network.addGraph(kvr::GraphID(agentSet(), locationSet(), ""));
        l->setEdge(0, 0, 1.0f);
        l->setEdge(1, 1, 1.0f);
    }
    if (locationByAgent) {
        auto lx = network.addGraph(kvr::GraphID(locationSet(), agentSet(), ""));
        lx->setEdge(0, 0, 1.0f);
        lx->setEdge(0, 1, 1.0f);
        lx->setEdge(1, 2, 1.0f);
    }
    return network;
}

TEST(NetMeasuresSpatial, ForwardsWithTheLocationGraphs)
{
    const Net network = spatialNetwork(true, true, true);
    const CNetMeasuresT<Net> measures(network);
    std::vector<float> values;
    // Agents 0 and 1 each have one tie with a distance (about 69 miles).
    ASSERT_TRUE(measures.spatialDegreeCentrality(agentSet(), values));
    expectValues(values, {0.5, 0.5, 0});
    ASSERT_TRUE(measures.spatialBetweenness(agentSet(), values));
    expectValues(values, {0, 0, 0});
    ASSERT_TRUE(measures.spatialCloseness(agentSet(), values));
    EXPECT_EQ(values.size(), 3u);

    // Per location: the pair 0-1 at location 0.
    ASSERT_TRUE(measures.locationRelevance(agentSet(), values));
    expectValues(values, {1, 0});
    // Centre 0 (1/sqrt2) and leaves 1 and 2 (1/2 each) of the path 1-0-2:
    // location 0 holds 0 and 1, location 1 holds 2.
    ASSERT_TRUE(measures.spatialEigenvectorCentrality(agentSet(), values));
    const double c = 1 / std::sqrt(2.0);
    expectValues(values, {(c + 0.5) / (c + 1), 0.5 / (c + 1)});
}

TEST(NetMeasuresSpatial, MissingGraphsLeaveTheValuesAlone)
{
    struct Case {
        const char* name;
        Net network;
    };
    const std::vector<float> untouched = {9, 9};
    Case cases[] = {{"no location graphs", spatialNetwork(true, false, false)},
                    {"no agent graph", spatialNetwork(false, true, true)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CNetMeasuresT<Net> measures(c.network);
        using Method = bool (CNetMeasuresT<Net>::*)(const kvr::NodeSetID&, std::vector<float>&) const;
        for (Method m : {&CNetMeasuresT<Net>::spatialCloseness, &CNetMeasuresT<Net>::spatialBetweenness,
                         &CNetMeasuresT<Net>::spatialDegreeCentrality, &CNetMeasuresT<Net>::locationRelevance,
                         &CNetMeasuresT<Net>::spatialEigenvectorCentrality}) {
            std::vector<float> values = untouched;
            EXPECT_FALSE((measures.*m)(agentSet(), values));
            EXPECT_EQ(values, untouched);
        }
    }
    // Only the agent x location graph: the per-location measures need the
    // location x agent graph.
    const Net network = spatialNetwork(true, true, false);
    const CNetMeasuresT<Net> measures(network);
    std::vector<float> values = untouched;
    EXPECT_FALSE(measures.spatialEigenvectorCentrality(agentSet(), values));
    EXPECT_FALSE(measures.locationRelevance(agentSet(), values));
    EXPECT_EQ(values, untouched);
    EXPECT_TRUE(measures.spatialDegreeCentrality(agentSet(), values));
}

}  // namespace
