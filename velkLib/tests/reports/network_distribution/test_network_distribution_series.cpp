// The records of a network series: the specialty networks of the union
// (counts and link values worked by hand), the size and density series,
// node differences, the three-way split of two node sets' names and the
// distance networks, whose stored values are checked against the distance
// algorithm run directly on each pair.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/measures/meta_network_measures.h"
#include "kelvra/streams/out_csv_stream.h"
#include "network_distribution_test_support.h"
#include "velk/completion/measure_key_completer.h"
#include "velk/reports/framework/network_distribution_statistics.h"
#include "velk/reports/network_distribution/network_distance_factory.h"

// The tests live in a namespace of their own: the names they use unqualified
// stay out of the test files compiled together with this one.
namespace ndm_series {

using namespace network_distribution_test;
using namespace network_distribution;

namespace {

using NdmUnion = SpecialtyNetworks<Network>::UnionAlgorithm;

// Sums over the node sets, so an id present in two sets counts twice. A total of 0 means that no
// set holds a node, whether or not the sets themselves exist.
int ndmNodes(const Network& network)
{
    int total = 0;
    for (const CNodeSet& nodeSet : network.nodeSets) total += static_cast<int>(nodeSet.nodeIds.size());
    return total;
}

// The accept-all filter leaves no graph out, so the result is the link count of the whole network
// and not of one graph.
int ndmLinks(const Network& network)
{
    return kvr::netmeasures::numberOfEdges(network, kvr::netalgs::AcceptAllGraphFilter());
}

// Names come out set by set and in index order within a set, so comparing the result with a vector
// checks the order of the nodes as well as their presence.
std::vector<std::string> ndmNames(const Network& network)
{
    std::vector<std::string> names;
    for (const CNodeSet& nodeSet : network.nodeSets)
        for (const auto& id : nodeSet.nodeIds) names.push_back(id);
    return names;
}

// Tells three cases apart: -1 when the network has no talk graph, 0 when a node or the link is
// missing, and the link value otherwise. Nodes are found by name, so a caller needs no knowledge
// of the indices, which shift when nodes are removed. Agents must be the first node set, since
// both ends are looked up there.
float ndmLink(const Network& network, const std::string& from, const std::string& to)
{
    const auto graph = network.getGraph(kvr::GraphID(ndtAgents(), ndtAgents(), "talk"), false);
    if (graph == network.graphs.end()) return -1;
    const CNodeSet& nodes = network.nodeSets.front();
    const int r = nodes.nodeIndex(from);
    const int c = nodes.nodeIndex(to);
    if (r < 0 || c < 0 || !graph->isEdge(r, c)) return 0;
    return graph->getEdgeValue(r, c);
}

// Network k of four: a in all, b in the first three, c in the first two, d
// in the first; the link a>b (value k + 1) in the first three.
std::vector<Network> ndmFourNetworks()
{
    // Across the four networks a is held 4 times, b 3 times, c twice and d once, so each threshold
    // from 1 to 4 keeps a different set of nodes. The link values add up to 1 + 2 + 3 = 6.
    return {ndtAgentNetwork("n1", {"a", "b", "c", "d"}, {{"a", "b", 1}}),
            ndtAgentNetwork("n2", {"a", "b", "c"}, {{"a", "b", 2}}),
            ndtAgentNetwork("n3", {"a", "b"}, {{"a", "b", 3}}), ndtAgentNetwork("n4", {"a"}, {})};
}

// One algorithm object takes in the networks one after another and so gathers the counts and sums
// of the series. The number of compute calls is the N that the specialty networks later divide by
// or compare with.
NdmUnion ndmUnite(const std::vector<Network>& networks)
{
    NdmUnion algorithm;
    for (const Network& network : networks) algorithm.compute(network);
    return algorithm;
}

}  // namespace

TEST(NetworkDistributionSeries, SpecialtyNetworksOfASeries)
{
    // One series with its lossy threshold and what the lossy network should then hold.
    struct Case {
        std::string name;
        std::vector<Network> networks;
        int lossyCount;
        std::string lossyId;
        std::vector<std::string> lossyNodes;
        float lossyLink;  // a>b in the lossy network, 0 when absent
    };
    const std::vector<Network> four = ndmFourNetworks();
    // Dropping the last network makes N = 3: a and b are then held 3 times, c twice and d once.
    // With threshold 2 the nodes a, b and c remain, and the id shows 2/3 as 66.67%.
    const std::vector<Network> three(four.begin(), four.begin() + 3);
    // Sum of a>b over the networks holding it: 6 in three networks.
    const std::vector<Case> cases = {
        {"four, lossy 3", four, 3, "Lossy 75%", {"a", "b"}, 6.0f / 3},
        {"three, lossy 2", three, 2, "Lossy 66.67%", {"a", "b", "c"}, 6.0f / 3},
        {"lossy above N", four, 5, "Lossy 125%", {}, 0},
        {"lossy 0", four, 0, "Lossy 0%", {"a", "b", "c", "d"}, 6.0f / 3},
    };
    // A node or link stays in the lossy network when at least lossyCount networks hold it. With 3
    // of four, a (4) and b (3) stay while c (2) and d (1) go. The link value is the mean over its
    // holders, 6 / 3 = 2, not over N. Threshold 5 exceeds every count and leaves nothing;
    // threshold 0 keeps everything.
    for (const Case& c : cases) {
        SpecialtyNetworks<Network> specialty;
        specialty.create(ndmUnite(c.networks), c.lossyCount);
        EXPECT_EQ(specialty[UNION_SPECIALTY].id, "Union") << c.name;
        EXPECT_EQ(specialty[INTERSECTION_SPECIALTY].id, "Intersect") << c.name;
        EXPECT_EQ(specialty[MEAN_SPECIALTY].id, "Mean") << c.name;
        EXPECT_EQ(specialty[LOSSY_SPECIALTY].id, c.lossyId) << c.name;
        EXPECT_EQ(ndmNames(specialty[LOSSY_SPECIALTY]), c.lossyNodes) << c.name;
        EXPECT_EQ(ndmLinks(specialty[LOSSY_SPECIALTY]), c.lossyLink > 0 ? 1 : 0) << c.name;
        // The value is read just where a link is expected: a lossy network without a talk graph
        // would give -1 from ndmLink, not the 0 of the table.
        if (c.lossyLink > 0) {
            EXPECT_FLOAT_EQ(ndmLink(specialty[LOSSY_SPECIALTY], "a", "b"), c.lossyLink) << c.name;
        }
    }

    // Four networks: the union holds all, the intersection what all four
    // hold, the mean what at least two hold with the value over N.
    SpecialtyNetworks<Network> specialty;
    // Expected by hand: the union link is the plain sum 6. The intersection loses a>b because
    // three of four networks hold it, and b goes with it. The mean keeps c, held by exactly two,
    // and divides the sum by all four networks, giving 1.5 where the lossy network has 2.
    specialty.create(ndmUnite(four), 3);
    EXPECT_EQ(ndmNames(specialty[UNION_SPECIALTY]), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_FLOAT_EQ(ndmLink(specialty[UNION_SPECIALTY], "a", "b"), 6);
    EXPECT_EQ(ndmNames(specialty[INTERSECTION_SPECIALTY]), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ndmLinks(specialty[INTERSECTION_SPECIALTY]), 0);
    EXPECT_EQ(ndmNames(specialty[MEAN_SPECIALTY]), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FLOAT_EQ(ndmLink(specialty[MEAN_SPECIALTY], "a", "b"), 6.0f / 4);
    // The anchor is not derived from the union, so create leaves it without nodes.
    EXPECT_EQ(ndmNodes(specialty[ANCHOR_SPECIALTY]), 0);

    // An empty series: the lossy builder's exception.
    SpecialtyNetworks<Network> none;
    // The algorithm has taken in no network, so N is 0 and a lossy share cannot be formed. The
    // threshold of 1 plays no part in the failure.
    EXPECT_EQ(report_test::caught([&] { none.create(NdmUnion(), 1); }),
              "EdgeWeightFactory: number of networks (N) must be positive");

    // The specialty's name is fixed, unlike the id of the lossy network, which carries the
    // percentage. An index past the last specialty gives an empty name instead of an error.
    EXPECT_EQ(getSpecialtyName(LOSSY_SPECIALTY), "Lossy Intersection");
    EXPECT_EQ(getSpecialtyName(static_cast<SpecialtyIndex>(7)), "");
}

TEST(NetworkDistributionSeries, BasicStatsFillMissingGraphsWithZero)
{
    const kvr::NodeSetID tasks = report_test::nodeset("task", "task");
    Network first = ndtNetwork("n1", {{ndtAgents(), {"a", "b", "c"}}, {tasks, {"t"}}},
                               {{"talk", ndtAgents(), ndtAgents(), {{"a", "b", 1}, {"b", "c", 1}}},
                                {"does", ndtAgents(), tasks, {{"a", "t", 1}}}});
    // An automatically made transpose: counted in its own series, left out
    // of the meta-network density.
    auto transpose = first.addGraph(kvr::GraphID(tasks, ndtAgents(), "does-transpose"));
    // Row 0 is the task t and the columns are the three agents. Three links are set although
    // "does" has one, so the transpose weighs visibly on both the link total and the density.
    transpose->setEdge(0, 0, 1);
    transpose->setEdge(0, 1, 1);
    transpose->setEdge(0, 2, 1);
    // This mark is what tells the statistics to leave the graph out of the density; its name alone
    // is not relied on here.
    measure_key_completer::setAsAutoCreatedTransposeGraph(*transpose);
    const Network second = ndtAgentNetwork("n2", {"a", "b"}, {{"a", "b", 1}});

    BasicNetworkStats<Network> stats;
    stats.add(first);
    stats.add(second);
    // The series is closed after the last add and before any vector is read.
    stats.close();
    const kvr::GraphID talk(ndtAgents(), ndtAgents(), "talk");
    const kvr::GraphID does(ndtAgents(), tasks, "does");
    EXPECT_EQ(stats._vectorSize, 2);
    // Slot k of each vector belongs to the k-th network added. The second network has no tasks and
    // no "does" graph, yet those vectors still have two entries, with 0 in the second, so that all
    // series line up by network.
    EXPECT_EQ(stats._nodeCountMap.vectors.at(ndtAgents()), (std::vector<unsigned>{3, 2}));
    EXPECT_EQ(stats._nodeCountMap.vectors.at(tasks), (std::vector<unsigned>{1, 0}));
    EXPECT_EQ(stats._edgeCountMap.vectors.at(talk), (std::vector<unsigned>{2, 1}));
    EXPECT_EQ(stats._edgeCountMap.vectors.at(does), (std::vector<unsigned>{1, 0}));
    EXPECT_EQ(stats._densityMap.vectors.at(does)[1], 0.0);
    EXPECT_GT(stats._densityMap.vectors.at(does)[0], 0.0);
    // Nodes are 3 agents + 1 task = 4. Links are 2 talk + 1 does + 3 transpose = 6, so the totals
    // do include the transpose that the density omits.
    EXPECT_EQ(stats._nodeTotals, (std::vector<unsigned>{4, 2}));
    EXPECT_EQ(stats._edgeTotals, (std::vector<unsigned>{6, 1}));

    // The expected density comes from the same measure run on a copy without the transpose, which
    // leaves the first network intact for the comparison after it.
    Network withoutTranspose = first;
    withoutTranspose.removeGraph(kvr::GraphID(tasks, ndtAgents(), "does-transpose"));
    EXPECT_DOUBLE_EQ(stats._networkDensities[0],
                     kvr::netmeasures::density(withoutTranspose, kvr::netalgs::AcceptAllGraphFilter()));
    // Proves that the transpose changes the density at all; if both values were equal, the check
    // before this one would pass even with the transpose counted.
    EXPECT_NE(stats._networkDensities[0], kvr::netmeasures::density(first, kvr::netalgs::AcceptAllGraphFilter()));
}

TEST(NetworkDistributionSeries, DifferenceRemovesSharedNodes)
{
    const kvr::NodeSetID tasks = report_test::nodeset("task", "task");
    const kvr::NodeSetID places = report_test::nodeset("place", "location");
    // Agents: b and c shared; tasks: all shared; places: only in A.
    const Network a = ndtNetwork(
        "A", {{ndtAgents(), {"a", "b", "c", "d"}}, {tasks, {"t1", "t2"}}, {places, {"p"}}},
        {{"talk", ndtAgents(), ndtAgents(), {{"a", "d", 2}, {"a", "b", 1}}},
         {"does", ndtAgents(), tasks, {{"a", "t1", 1}}},
         {"at", ndtAgents(), places, {{"d", "p", 1}}}});
    // The ids differ from those of A in case (C, T2) and order, so the match must ignore both. The
    // agent x is unknown to A and must have no effect.
    const Network b = ndtNetwork("B", {{ndtAgents(), {"C", "b", "x"}}, {tasks, {"T2", "t1"}}}, {});

    for (const bool removeEmpty : {true, false}) {
        Difference<Network> difference;
        // The flag is set ahead of the assignment, so assigning a network must leave it as it is.
        // A reset to one default would fail one of the two rounds.
        difference._removeEmptyNodesets = removeEmpty;
        difference = a;
        difference.subtract(b);
        // With b and c gone, d moves from index 3 to index 1. The link a>d must move with it,
        // which the lookup by name then confirms.
        EXPECT_EQ(difference.nodeSets.front().nodeIds, (std::vector<kvr::string_lowercase>{"a", "d"}));
        // Links among remaining nodes stay, whatever B holds.
        EXPECT_FLOAT_EQ(ndmLink(difference, "a", "d"), 2);
        EXPECT_LT(difference.nodeSets.front().nodeIndex("b"), 0);
        const auto taskSet = difference.getNodeSet(tasks, false);
        const auto doesGraph = difference.getGraph(kvr::GraphID(ndtAgents(), tasks, "does"), false);
        // Both tasks are shared, so the subtraction empties that set. With the flag on, the set
        // goes together with the "does" graph that is built on it; with it off, both stay, the set
        // having no nodes.
        if (removeEmpty) {
            EXPECT_EQ(taskSet, difference.nodeSets.end());
            EXPECT_EQ(doesGraph, difference.graphs.end());
        } else {
            ASSERT_NE(taskSet, difference.nodeSets.end());
            EXPECT_TRUE(taskSet->nodeIds.empty());
            EXPECT_NE(doesGraph, difference.graphs.end());
        }
        // B has no places, so this set and its graph remain under either flag, as does the link's
        // other end d.
        const auto placeSet = difference.getNodeSet(places, false);
        ASSERT_NE(placeSet, difference.nodeSets.end());
        EXPECT_EQ(placeSet->nodeIds.size(), 1u);
        EXPECT_NE(difference.getGraph(kvr::GraphID(ndtAgents(), places, "at"), false), difference.graphs.end());
    }
}

TEST(NetworkDistributionSeries, SetMetricsAndAlphabeticLists)
{
    CNodeSet first(ndtAgents(), 3);
    first.setNodeId(0, "Bob");
    first.setNodeId(1, "alice");
    // An empty id is a name like the others here: it must turn up among the names of the first set
    // and under a letter key of its own.
    first.setNodeId(2, "");
    CNodeSet second(ndtAgents(), 3);
    second.setNodeId(0, "bob");
    second.setNodeId(1, "Anna");
    second.setNodeId(2, "carl");
    SetMetrics metrics;
    metrics.compute(first, second);
    ASSERT_EQ(metrics._common.size(), 1u);
    // The cast makes this an exact comparison of the text. Bob and bob count as the same name, and
    // the spelling kept is that of the first set.
    EXPECT_EQ(static_cast<const std::string&>(*metrics._common.begin()), "Bob");
    EXPECT_EQ(metrics._firstOnly, (SetMetrics::NameSet{"", "alice"}));
    EXPECT_EQ(metrics._secondOnly, (SetMetrics::NameSet{"Anna", "carl"}));

    AlphabeticHistogram histogram;
    SetMetrics::createAlphabeticHistogram(SetMetrics::NameSet{"alice", "Anna", "", "carl"}, histogram);
    // The key is the upper-case initial, or 0 for an empty name, so alice and Anna share 'A'.
    // Their order follows the name set, which ignores case: plain character order would put Anna
    // first.
    ASSERT_EQ(histogram._letters.size(), 3u);
    EXPECT_EQ(histogram._letters.at(0), (std::vector<std::string>{""}));
    EXPECT_EQ(histogram._letters.at('A'), (std::vector<std::string>{"alice", "Anna"}));
    EXPECT_EQ(histogram._letters.at('C'), (std::vector<std::string>{"carl"}));

    // Sixty names under one initial: 51 names, then the total.
    AlphabeticHistogram many;
    // Numbers from 100 to 159 all have three digits, so text order equals number order and each
    // name starts with n1, which the search below relies on.
    for (int i = 0; i < 60; ++i) many.add("n" + std::to_string(100 + i));
    std::ostringstream written;
    velk::utils::OutCsvStream csv(written);
    printAlphabeticHistogram("Common Actors", many, csv);
    std::size_t names = 0;
    // Counts the separators in front of names: 50 of them for 51 names, n100 to n150. That makes
    // n151 the first name cut off.
    for (std::size_t at = written.str().find(", n1"); at != std::string::npos; at = written.str().find(", n1", at + 1))
        ++names;
    EXPECT_EQ(names + 1, 51u) << written.str();  // the first name has no separator before it
    EXPECT_TRUE(ndtContains(written.str(), "Common Actors")) << written.str();
    EXPECT_TRUE(ndtContains(written.str(), "n150")) << written.str();
    EXPECT_FALSE(ndtContains(written.str(), "n151")) << written.str();
    EXPECT_TRUE(ndtContains(written.str(), "...(60 total)")) << written.str();
    std::ostringstream nothing;
    velk::utils::OutCsvStream empty(nothing);
    // Without names not even the title is written.
    printAlphabeticHistogram("Common Actors", AlphabeticHistogram(), empty);
    EXPECT_EQ(nothing.str(), "");
}

// ---------------------------------------------------------------- distances

namespace {

using NdmAlgorithm = kvr::netalgs::distance::Algorithm<Network>;

// The stored value of (i, j) in a factory's graph, 0 when absent.
float ndmStored(const DistanceNetworkFactory<Network>& factory, const WhichGraph& which, int i, int j)
{
    // A missing graph and a missing link both read as 0, because the factory does not store zero
    // distances.
    const auto graph = factory.getGraph(which);
    if (graph == factory._distanceNetwork.graphs.end() || !graph->isEdge(i, j)) return 0;
    return graph->getEdgeValue(i, j);
}

// What the factory of the mode should hold for the pair: the distance over
// its scale (unscaled with scale 0), 0 when not stored.
double ndmExpected(kvr::netalgs::distance::EMethod method, EMode mode, const Network& a, const Network& b,
                   const WhichGraph& which)
{
    // Works out the value independently of the factory. For example, distance 2 with scale 4 gives
    // 0.5, and distance 3 with scale 0 stays 3.
    kvr::netalgs::distance::Result result;
    NdmAlgorithm::compute(method, a, b, result);
    kvr::netalgs::distance::DistanceResult part = result.overall;
    // A graph the algorithm did not report for this pair has no distance, which matches the 0 that
    // ndmStored gives for an absent link.
    if (!which._overall) {
        const auto found = result.graphs.find(which._graphId);
        if (found == result.graphs.end()) return 0;
        part = found->second;
    }
    const double distance = mode == UNION_MODE ? part.unionDistance : part.intersectDistance;
    const double scale = mode == UNION_MODE ? part.unionScale : part.intersectScale;
    const double used = scale > 0 ? distance / scale : distance;
    // A correlation may be negative, so Pearson drops just the exact 0, while the other methods
    // drop anything not above 0.
    const bool stored = method == kvr::netalgs::distance::PEARSON ? used != 0 : used > 0;
    // Rounded to float as the graph's link values are, so both sides lose the same precision.
    return stored ? static_cast<float>(used) : 0.0;
}

}  // namespace

TEST(NetworkDistributionSeries, DistanceNetworksHoldTheAlgorithmsValues)
{
    const std::vector<Network> inputs = {
        ndtAgentNetwork("t1", {"a", "b", "c"}, {{"a", "b", 1}, {"b", "c", 2}}),
        ndtAgentNetwork("t2", {"a", "b", "d"}, {{"a", "b", 3}, {"a", "d", 1}}),
        ndtAgentNetwork("t3", {"a", "c", "d"}, {{"c", "d", 1}})};
    const NdmUnion algorithm = ndmUnite(inputs);
    SpecialtyNetworks<Network> specialty;
    specialty.create(algorithm, 2);
    const WhichGraph overall;
    const WhichGraph talk(kvr::GraphID(ndtAgents(), ndtAgents(), "talk"));
    // Each method gets a fresh wrapper, so no value stored for one method can satisfy the checks
    // of the next.
    for (const auto method : {kvr::netalgs::distance::HAMMING, kvr::netalgs::distance::EUCLIDEAN,
                              kvr::netalgs::distance::PEARSON}) {
        DistanceNetworkFactoryWrapper<Network> wrapper;
        wrapper.setMethod(method);
        // These calls carry no index: the order of adding decides the place. The first pair lands
        // at inputs 1 and 2, the second at inputs 2 and 3. The method is set beforehand, and the
        // specialty distances follow initialize, one call per input.
        wrapper.addPairwiseNetworkDistance(inputs[0], inputs[1]);
        wrapper.addPairwiseNetworkDistance(inputs[1], inputs[2]);
        wrapper.initialize(3, specialty);
        for (int k = 0; k < 3; ++k) wrapper.computeSpecialtyDistances(specialty, k, inputs[k]);
        const std::string name = toString(method);
        for (const auto* factory : {&wrapper._unionFactory, &wrapper._intersectFactory}) {
            const std::string label = name + " " + toString(factory->_mode);
            const CNodeSet& nodes = factory->_distanceNetwork.nodeSets.front();
            // Five specialty networks take indices 0 to 4 and the three inputs 5 to 7. An input's
            // name is its number counted from 1 and its id, so index 6 is "2-t2".
            ASSERT_EQ(nodes.nodeIds.size(), 8u) << label;
            EXPECT_EQ(std::string(nodes.nodeIds[1]), "Intersect") << label;
            EXPECT_EQ(std::string(nodes.nodeIds[6]), "2-t2") << label;
            EXPECT_NE(factory->getGraph(talk), factory->_distanceNetwork.graphs.end()) << label;
            for (const WhichGraph& which : {overall, talk}) {
                // Consecutive pairs, never (5, 7) without all pairs.
                EXPECT_FLOAT_EQ(ndmStored(*factory, which, 5, 6),
                                ndmExpected(method, factory->_mode, inputs[0], inputs[1], which))
                    << label;
                // Read as (7, 6) although the pair was added the other way round, since a distance
                // is held in both directions.
                EXPECT_FLOAT_EQ(ndmStored(*factory, which, 7, 6),
                                ndmExpected(method, factory->_mode, inputs[1], inputs[2], which))
                    << label;
                EXPECT_EQ(ndmStored(*factory, which, 5, 7), 0.0f) << label;
                for (int k = 0; k < 3; ++k)
                    for (int s = 0; s < SPECIALTY_COUNT; ++s)
                        EXPECT_FLOAT_EQ(ndmStored(*factory, which, s, 5 + k),
                                        ndmExpected(method, factory->_mode, inputs[k], specialty[s], which))
                            << label << " input " << k << " specialty " << s;
                EXPECT_FLOAT_EQ(ndmStored(*factory, which, 3, 1),
                                ndmExpected(method, factory->_mode, specialty[3], specialty[1], which))
                    << label;
            }
        }
        // All pairs add (5, 7).
        wrapper.setDistance(7, inputs[2], 5, inputs[0]);
        // Set as (7, 5) and read as (5, 7), again relying on both directions being stored.
        EXPECT_FLOAT_EQ(ndmStored(wrapper._unionFactory, overall, 5, 7),
                        ndmExpected(method, UNION_MODE, inputs[2], inputs[0], overall))
            << name;
        EXPECT_EQ(toString(wrapper._intersectFactory), name + " - Intersect Method");
    }
    // Some Hamming value is stored at all (the checks above are not all 0).
    DistanceNetworkFactoryWrapper<Network> hamming;
    // The method is not set here, so the wrapper's initial one applies. The inputs t1 and t2
    // differ in their links, so their distance must be above 0.
    hamming.addPairwiseNetworkDistance(inputs[0], inputs[1]);
    hamming.initialize(3, specialty);
    EXPECT_GT(ndmStored(hamming._unionFactory, overall, 5, 6), 0.0f);
}

TEST(NetworkDistributionSeries, DistanceResultsStoredByRule)
{
    SpecialtyNetworks<Network> specialty;
    DistanceNetworkFactory<Network> factory;
    // The specialty networks were never created and are empty; the factory needs them here just to
    // lay out its nodes. The two inputs get indices 5 and 6.
    factory.initialize(2, specialty);
    const kvr::GraphID friendship(ndtAgents(), ndtAgents(), "friendship");
    kvr::netalgs::distance::Result result;
    result.overall.unionDistance = 3;
    result.overall.unionScale = 0;  // unscaled
    result.graphs[friendship] = kvr::netalgs::distance::DistanceResult();  // both 0
    factory.setDistanceResult(5, 6, result);
    EXPECT_EQ(ndmStored(factory, WhichGraph(), 5, 6), 3.0f);
    EXPECT_EQ(ndmStored(factory, WhichGraph(), 6, 5), 3.0f);
    // A graph whose distances are 0 is still made, but without links. That is how getResult tells
    // a graph that was compared, with true, from one that never occurred, with false.
    EXPECT_NE(factory.getGraph(WhichGraph(friendship)), factory._distanceNetwork.graphs.end());
    EXPECT_EQ(factory.getGraph(WhichGraph(friendship))->edges.nonZeros(), 0u);
    Network out;
    EXPECT_TRUE(factory.getResult(WhichGraph(friendship), out));
    EXPECT_FALSE(factory.getResult(WhichGraph(kvr::GraphID(ndtAgents(), ndtAgents(), "never")), out));

    // A correlation of -0.5 is kept; a Hamming value below 0 would not be.
    DistanceNetworkFactory<Network> pearson;
    // The method is chosen before any result is stored, because it decides which values are kept.
    pearson._method = kvr::netalgs::distance::PEARSON;
    pearson.initialize(2, specialty);
    kvr::netalgs::distance::Result negative;
    negative.overall.unionDistance = -0.5;
    pearson.setDistanceResult(5, 6, negative);
    EXPECT_EQ(ndmStored(pearson, WhichGraph(), 5, 6), -0.5f);
    factory.setDistanceResult(5, 6, negative);
    // The rejected negative value neither replaces nor erases the 3 stored earlier for the same
    // pair.
    EXPECT_EQ(ndmStored(factory, WhichGraph(), 5, 6), 3.0f);

    // Specialty rankings see only the stored links to input networks.
    factory.setInputName(0, "first");
    kvr::netalgs::distance::Result toUnion;
    toUnion.overall.unionDistance = 2;
    toUnion.overall.unionScale = 4;
    // Input 0 sits at index 5, and its link to the union gets 2 / 4 = 0.5.
    factory.setDistanceResult(UNION_SPECIALTY, 5, toUnion);
    MinMaxTails tails(3);
    factory.getNetworkDistancesToSpecialty(WhichGraph(), UNION_SPECIALTY, tails);
    // The second input has no link to the union and is left out rather than listed with distance
    // 0. The link of 3 between the two inputs does not count either.
    ASSERT_EQ(tails.bottom.size(), 1u);
    EXPECT_EQ(tails.bottom.begin()->_name, "1-first");
    EXPECT_DOUBLE_EQ(tails.bottom.begin()->_distance, 0.5);
    std::vector<float> values;
    factory.getNetworkDistanceToSpecialty(WhichGraph(), INTERSECTION_SPECIALTY, values);
    // No result was stored for the intersection, so the list stays empty instead of holding a 0
    // per input.
    EXPECT_TRUE(values.empty());
}

}  // namespace ndm_series
