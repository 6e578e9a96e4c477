// The resource networks of an ego and their tables.

#include "kelvra/streams/out_csv_stream.h"
#include "role_view_support.h"

using namespace role_view_test;

namespace {

class RoleViewResources : public RoleViewFixture {};

// Looks through all graphs for a link from a row node to a column node. The value must be exactly
// 1, so a link with the value 2 does not count, and neither does one stored only in the other
// direction.
bool rvrHasEdge(const Network& network, const std::string& from, const std::string& to)
{
    for (const Graph& graph : network.graphs) {
        const auto rows = network.getNodeSet(graph.id.type.source, true);
        const auto cols = network.getNodeSet(graph.id.type.target, true);
        const int i = rows->nodeIndex(from);
        const int j = cols->nodeIndex(to);
        // Both names must be found before the value is read, as a negative index means that this
        // graph's node sets lack the node.
        if (i >= 0 && j >= 0 && graph.getEdgeValue(i, j) == 1.0f) return true;
    }
    return false;
}

// A missing node set counts as 0 nodes, so it looks the same as an empty one. The test against
// end() must come before the dereference.
int rvrNodes(const Network& network, const kvr::NodeSetID& id)
{
    const auto nodeset = network.getNodeSet(id, false);
    return nodeset == network.nodeSets.end() ? 0 : static_cast<int>(nodeset->nodeIds.size());
}

}  // namespace

TEST_F(RoleViewResources, DirectAndIndirectNetworks)
{
    // a0 holds r1; its contacts a1 (r1, r2) and a2 (r1 only); a3 is no contact.
    Network network = report_test::makeNetwork("n", {{rvAgents, rvNames("a", 4)}, {rvResources, rvNames("r", 3)}});
    // The link of a2 points to the ego and that of a1 comes from it, so both directions must make
    // a contact.
    rvAddGraph(network, rvAgents, rvAgents, "aa", {{0, 1, 1}, {2, 0, 1}});
    // r0 is held only by a3. As a3 is no contact, r0 may appear in neither the direct nor the
    // indirect network.
    rvAddGraph(network, rvAgents, rvResources, "ar", {{0, 1, 2}, {1, 1, 1}, {1, 2, 1}, {2, 1, 1}, {3, 0, 1}});
    auto report = makeRoleView("");
    auto cache = makeEgoCache(network, rvEgo("a0"));
    Network direct;
    Network indirect;
    ASSERT_TRUE(report->computeDirectResourceNetwork(*cache, cache->ego, rvResources, direct));
    ASSERT_TRUE(report->computeIndirectResourceNetwork(*cache, cache->ego, rvResources, indirect));
    EXPECT_EQ(rvrNodes(direct, rvResources), 1);
    // The indirect resources are those of the contacts less those of the ego: {r1, r2} without
    // {r1} leaves r2.
    EXPECT_EQ(rvrNodes(indirect, rvResources), 1);
    EXPECT_EQ(rvrNodes(indirect, rvAgents), 2);  // a0 and a1; a2 holds only what a0 holds
    EXPECT_TRUE(rvrHasEdge(indirect, "a0", "a1"));
    EXPECT_TRUE(rvrHasEdge(indirect, "a1", "r2"));
    // The link from a1 to r1 is dropped as well, because the ego already has r1.
    EXPECT_FALSE(rvrHasEdge(indirect, "a1", "r1"));

    std::ostringstream text;
    velk::utils::OutCsvStream csv(text);
    report->printResourceAnalysisStatistics(*cache, cache->ego, rvResources, direct, indirect, csv);
    const std::string printed = text.str();
    // The shares are taken of all three resources of the network: 1 / 3 is 33.33%.
    EXPECT_NE(printed.find("Direct resource,1,33.33%"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Indirect resource,1,33.33%"), std::string::npos) << printed;
    // r1 is only direct and r2 only indirect, so no resource is in both networks. A zero share is
    // printed as "0%", without decimals.
    EXPECT_NE(printed.find("Possibly constrained resources,0,0%"), std::string::npos) << printed;
    // a1 holds two resources but brings one that is new to the ego, so its count is 1.
    EXPECT_NE(printed.find("a1,1"), std::string::npos) << printed;
    // r2 is held by a1 alone: unique for a1; r1 (the ego's) for nobody.
    EXPECT_NE(printed.find("Contacts with the unique resources"), std::string::npos) << printed;
    EXPECT_NE(printed.find("a1,r2"), std::string::npos) << printed;
    EXPECT_EQ(printed.find(",r1,"), std::string::npos) << printed;

    // An ego the network does not hold.
    Network out;
    // An unknown ego is reported by the return value, not by an exception.
    EXPECT_FALSE(report->computeIndirectResourceNetwork(*cache, rvEgo("zz"), rvResources, out));
    EXPECT_FALSE(report->computeDirectResourceNetwork(*cache, rvEgo("zz"), rvResources, out));
}

TEST_F(RoleViewResources, AtMostFiveContactsByResources)
{
    // a0 links to a1..a7; a<k> holds k - 1 resources (a1 none).
    Network network = report_test::makeNetwork("n", {{rvAgents, rvNames("a", 8)}, {rvResources, rvNames("r", 8)}});
    Edges links;
    Edges holds;
    for (int k = 1; k < 8; ++k) {
        links.emplace_back(0, k, 1);
        // a7 gets r0 to r5, six resources, while a2 gets r0 alone. The ego holds none, so nothing
        // is subtracted from these counts.
        for (int r = 0; r < k - 1; ++r) holds.emplace_back(k, r, 1);
    }
    rvAddGraph(network, rvAgents, rvAgents, "aa", links);
    rvAddGraph(network, rvAgents, rvResources, "ar", holds);
    auto report = makeRoleView("");
    auto cache = makeEgoCache(network, rvEgo("a0"));
    Network indirect;
    ASSERT_TRUE(report->computeIndirectResourceNetwork(*cache, cache->ego, rvResources, indirect));
    std::ostringstream text;
    velk::utils::OutCsvStream csv(text);
    report->printContactsWithMostResources(indirect, cache->ego, rvResources, csv);
    const std::string printed = text.str();
    // The text is cut at the column title so that names printed before it cannot match. If the
    // title is missing, substr throws and the test fails.
    const std::string rows = printed.substr(printed.find("Number of resources"));
    // Matching the rows as one string checks their order and that nothing stands between them.
    // Counts fall from 6 to 2.
    EXPECT_NE(rows.find("a7,6,\na6,5,\na5,4,\na4,3,\na3,2,\n"), std::string::npos) << printed;
    // a2 has one resource and would be the sixth row, so the limit of five cuts it. a1 has none to
    // show.
    EXPECT_EQ(rows.find("a2,"), std::string::npos) << printed;
    EXPECT_EQ(rows.find("a1,"), std::string::npos) << printed;
}

TEST_F(RoleViewResources, NodeSetsOfThePage)
{
    auto report = makeRoleView("");
    // Without any resource node set.
    Network plain = report_test::makeNetwork("n", {{rvAgents, rvNames("a", 2)}});
    rvAddGraph(plain, rvAgents, rvAgents, "aa", {{0, 1, 1}});
    auto bare = makeEgoCache(plain, rvEgo("a0"));
    Network direct;
    Network indirect;
    EXPECT_FALSE(report->computeDirectResourceNetwork(*bare, bare->ego, rvResources, direct));
    EXPECT_FALSE(report->computeIndirectResourceNetwork(*bare, bare->ego, rvResources, indirect));
    std::ostringstream text;
    velk::utils::OutCsvStream csv(text);
    // Printing must also work after both computations have failed. With no resources there is no
    // total to divide by, so the share reads N/A instead of a percentage.
    report->printResourceAnalysisStatistics(*bare, bare->ego, rvResources, direct, indirect, csv);
    EXPECT_NE(text.str().find("Direct resource,0,N/A"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Indirect resource,0,N/A"), std::string::npos) << text.str();

    // Two resource node sets: a "funds" page counts "funds".
    const kvr::NodeSetID tools = report_test::nodeset("tools", "resource");
    const kvr::NodeSetID funds = report_test::nodeset("funds", "resource");
    Network network =
        report_test::makeNetwork("n", {{rvAgents, rvNames("a", 3)}, {tools, rvNames("t", 5)}, {funds, rvNames("f", 4)}});
    rvAddGraph(network, rvAgents, rvAgents, "aa", {{0, 1, 1}});
    // The tools would give other figures: 2 of 5 direct and 1 of 5 indirect. Mixing up two sets of
    // the same type would therefore show in the output.
    rvAddGraph(network, rvAgents, tools, "at", {{0, 0, 1}, {0, 1, 1}, {1, 2, 1}});
    // The ego holds f3 and its contact f0 and f1, out of four funds: 1 / 4 is 25% and 2 / 4 is
    // 50%.
    rvAddGraph(network, rvAgents, funds, "af", {{0, 3, 1}, {1, 0, 1}, {1, 1, 1}});
    auto cache = makeEgoCache(network, rvEgo("a0"));
    Network fundsDirect;
    Network fundsIndirect;
    ASSERT_TRUE(report->computeDirectResourceNetwork(*cache, cache->ego, funds, fundsDirect));
    ASSERT_TRUE(report->computeIndirectResourceNetwork(*cache, cache->ego, funds, fundsIndirect));
    std::ostringstream page;
    velk::utils::OutCsvStream fundsCsv(page);
    report->printResourceAnalysisStatistics(*cache, cache->ego, funds, fundsDirect, fundsIndirect, fundsCsv);
    // The row title uses the id of the node set, "funds", and not its type, "resource".
    EXPECT_NE(page.str().find("Direct funds,1,25%"), std::string::npos) << page.str();
    EXPECT_NE(page.str().find("Indirect funds,2,50%"), std::string::npos) << page.str();
    // Several unique resources share one cell. The comma between them forces the quotes in CSV.
    EXPECT_NE(page.str().find("a1,\"f0, f1\""), std::string::npos) << page.str();

    // Counts the ids that both sets contain, ignoring case: X matches x and z matches Z, while y
    // has no partner, so the result is 2. An empty set gives 0.
    CNodeSet a(funds, 3);
    a.setNodeId(0, "X");
    a.setNodeId(1, "y");
    a.setNodeId(2, "z");
    CNodeSet b(funds, 2);
    b.setNodeId(0, "x");
    b.setNodeId(1, "Z");
    EXPECT_EQ(report->computeConstrainedResources(a, b), 2);
    EXPECT_EQ(report->computeConstrainedResources(CNodeSet(funds, 0), b), 0);
}

TEST_F(RoleViewResources, TheEgosOwnResourceIsUniqueForNobody)
{
    // a0 alone holds r0 (value 1); its contact a1 alone holds r1.
    Network network = report_test::makeNetwork("n", {{rvAgents, rvNames("a", 2)}, {rvResources, rvNames("r", 2)}});
    rvAddGraph(network, rvAgents, rvAgents, "aa", {{0, 1, 1}});
    // Both resources have exactly one holder, so counting holders alone would list r0 next to r1.
    // The ego has to be left out explicitly, since it is not its own contact.
    rvAddGraph(network, rvAgents, rvResources, "ar", {{0, 0, 1}, {1, 1, 1}});
    auto report = makeRoleView("");
    auto cache = makeEgoCache(network, rvEgo("a0"));
    Network direct;
    Network indirect;
    ASSERT_TRUE(report->computeDirectResourceNetwork(*cache, cache->ego, rvResources, direct));
    ASSERT_TRUE(report->computeIndirectResourceNetwork(*cache, cache->ego, rvResources, indirect));
    std::ostringstream text;
    velk::utils::OutCsvStream csv(text);
    // This table needs the direct and the indirect network, so both must have been computed
    // before.
    report->printContactsWithUniqueResources(direct, indirect, cache->ego, rvResources, csv);
    const std::string printed = text.str();
    // The checks for absence look only at the rows after the column title, because the text before
    // it may name the ego.
    const std::string rows = printed.substr(printed.find("Unique resources"));
    EXPECT_NE(rows.find("a1,r1,"), std::string::npos) << printed;
    EXPECT_EQ(rows.find("a0,"), std::string::npos) << printed;
    EXPECT_EQ(rows.find("r0"), std::string::npos) << printed;
}
