/*
 * Saves a small network as DyNetML, reads it back and checks that another format is refused in
 * both directions. One file serves the whole test, so it has to be written before the loads, and
 * the reading network starts with a measure of its own to show what a load keeps.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"
using Net = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
TEST(NetworkDynetml, SaveLoadAndErrors)
{
    Net net;
    net.id = "n";
    net.addNodeSet(kvr::NodeSetID(kvr::Agent, "agent"), 3);
    auto g = net.addGraph(
        kvr::GraphID(kvr::NodeSetID(kvr::Agent, "agent"), kvr::NodeSetID(kvr::Agent, "agent"), "g"), 3, 3);
    g->setEdge(0, 2, 4.0f);
    net.measures.add(CAttributeMeasure(CMeasureIdentity("m"), CData(2.0)));
    const std::string file = ::testing::TempDir() + "network_dynetml_save_load.xml";
    net.save(file, kvr::DYNETML);
    try {
        net.save(file, kvr::CSV);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Invalid file format.");
    }
    Net back;
    back.measures.add(CAttributeMeasure(CMeasureIdentity("kept"), CData(1.0)));
    try {
        back.load(file, kvr::CSV);
        FAIL();
    } catch (const kvr_exception& e) {
        EXPECT_STREQ(e.what(), "Unknown file type.");
    }
    back.load(file, kvr::DYNETML);
    EXPECT_EQ(back.id, "n");
    ASSERT_EQ(back.graphs.size(), 1u);
    EXPECT_EQ(back.graphs.front()(0, 2), 4.0f);
    EXPECT_EQ(back.measures.size(), 2u);  // loading keeps earlier measures
    Net other;
    // The option is taken from the network the call is made on, not from the one being filled:
    // other has default options and still receives its node set without the graph.
    net.loadOptions.loadGraphs = false;
    net.loadDynetml(file, other);
    EXPECT_TRUE(other.graphs.empty());
    EXPECT_EQ(other.nodeSets.size(), 1u);
}
