// Node lookup helpers: node-set intersection (order, duplicates, case),
// graph-id ambiguity in a network, and node ids read from a file.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/identifiers.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
#include "kelvra/model/node_lookup.h"
#include "test_support/whole_file.h"

namespace {

using FloatGraph = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<FloatGraph>;

CNodeSet nodeSet(const char* id, const std::vector<std::string>& ids)
{
    CNodeSet set(kvr::NodeSetID(kvr::Agent, id), 0);
    for (const auto& nodeId : ids)
        set.append(kvr::string_lowercase(nodeId));
    return set;
}

std::vector<std::string> idsOf(const CNodeSet& set)
{
    return std::vector<std::string>(set.nodeIds.begin(), set.nodeIds.end());
}

TEST(NodeLookup, NodeSetIntersectionKeepsTheOrderOfBothSets)
{
    struct Case {
        std::vector<std::string> a, b, common;
        std::vector<int> posA, posB;
    };
    const Case cases[] = {
        {{"x", "y", "z"}, {"Z", "x"}, {"x", "z"}, {0, 2}, {1, 0}},
        // An id found twice in b gives two entries, in b's order.
        {{"q", "x"}, {"x", "r", "X", "q"}, {"q", "x", "x"}, {0, 1, 1}, {3, 0, 2}},
        {{"a"}, {}, {}, {}, {}},
        {{"Ab", "ab"}, {"aB"}, {"Ab", "ab"}, {0, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        CNodeSet common = nodeSet("common", {"stale"});
        std::vector<int> posA{9};
        std::vector<int> posB{9};
        velk::nodeSetIntersection(nodeSet("a", c.a), nodeSet("b", c.b), common, posA, posB);
        EXPECT_EQ(idsOf(common), c.common);
        EXPECT_EQ(posA, c.posA);
        EXPECT_EQ(posB, c.posB);
        EXPECT_EQ(common.id.id, "common");
    }

    // The output may be one of the inputs.
    CNodeSet a = nodeSet("a", {"x", "y", "z"});
    std::vector<int> posA;
    std::vector<int> posB;
    velk::nodeSetIntersection(a, nodeSet("b", {"z", "y"}), a, posA, posB);
    EXPECT_EQ(idsOf(a), (std::vector<std::string>{"y", "z"}));
    EXPECT_EQ(posB, (std::vector<int>{1, 0}));
}

TEST(NodeLookup, AreMultipleGraphs)
{
    const kvr::NodeSetID staff(kvr::Agent, "staff");
    const kvr::NodeSetID units(kvr::Organization, "units");
    Net net;
    EXPECT_FALSE(velk::areMultipleGraphs(net, kvr::GraphID(kvr::MMP, "")));

    net.addNodeSet(staff, 3);
    net.addNodeSet(units, 2);
    net.addGraph(kvr::GraphID(staff, staff, "friends"));
    net.addGraph(kvr::GraphID(staff, units, "member"));
    EXPECT_FALSE(velk::areMultipleGraphs(net, kvr::GraphID(kvr::MMP, "")));
    EXPECT_FALSE(velk::areMultipleGraphs(net, kvr::GraphID(kvr::MMSQUARE, "")));

    net.addGraph(kvr::GraphID(staff, staff, "advice"));
    // A class pattern with empty ids counts every unimodal graph.
    EXPECT_TRUE(velk::areMultipleGraphs(net, kvr::GraphID(kvr::MMP, "")));
    EXPECT_TRUE(velk::areMultipleGraphs(net, kvr::GraphID(kvr::MMO, "")));
    // A named id counts the graphs of that name, ignoring case.
    const kvr::GraphID friends(staff, staff, "friends");
    EXPECT_FALSE(velk::areMultipleGraphs(net, friends));
    FloatGraph second(kvr::GraphID(staff, units, "FRIENDS"), 3, 2);
    net.graphs.push_back(second);
    EXPECT_TRUE(velk::areMultipleGraphs(net, friends));
}

class FindNodes : public ::testing::Test {
protected:
    void SetUp() override { path_ = ::testing::TempDir() + "kelvra_find_nodes_" + std::to_string(::getpid()); }
    void TearDown() override { std::remove(path_.c_str()); }

    void write(const std::string& text) { test_support::writeWholeFile(path_, text); }

    std::string path_;
};

TEST_F(FindNodes, ReportsEveryFirstWordAndReturnsSortedPositions)
{
    write("Bob, extra words\n\n  carol\tx\nnobody\nBOB\n");
    const CNodeSet set = nodeSet("people", {"alice", "bob", "Carol"});
    std::vector<int> positions{7};
    testing::internal::CaptureStdout();
    velk::utils::findNodes(path_, set, positions);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Found: bob in the nodeset at position 1\n"
              "Found: carol in the nodeset at position 2\n"
              "Could not find nobody in the nodeset.\n"
              "Found: bob in the nodeset at position 1\n");
    EXPECT_EQ(positions, (std::vector<int>{1, 2}));
}

TEST_F(FindNodes, EmptyAndMissingFiles)
{
    write("\n \n");
    std::vector<int> positions{7};
    velk::utils::findNodes(path_, nodeSet("people", {"alice"}), positions);
    EXPECT_TRUE(positions.empty());
    EXPECT_THROW(velk::utils::findNodes(path_ + ".missing", nodeSet("people", {"alice"}), positions),
                 kvr_exception);
}

}  // namespace
