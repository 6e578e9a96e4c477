// Cell (i, i) of a graph between two node sets is an ordinary link: read,
// built or treated with self-loops off, such a graph still counts it in its
// row counts and sums, degrees, degree scales and group statistics, and is
// written as allowing self-loops. Values hand-worked from the cells listed.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/clustering/group_statistics.h"
#include "kelvra/clustering/partition.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/treat_as.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;
namespace gm = kvr::graphmeasures;

const kvr::NodeSetID bloggers(kvr::Agent, kvr::string_lowercase("bloggers"));
const kvr::NodeSetID sites(kvr::Resource, kvr::string_lowercase("sites"));

// Bloggers b0..b2 post on sites s0..s2: b0 on s0 (1.5) and s2 (1), b1 on
// s1 (1), b2 on s2 (2), three of them on the diagonal. Among the bloggers,
// b0 knows b1 and b1 has a self-loop. Every graph says allowSelfLoops="false".
const char* const kBlogFile = R"(<?xml version="1.0" standalone="yes"?>
<DynamicNetwork><MetaNetwork id="blog"><nodes>
<nodeclass type="agent" id="bloggers"><node id="b0"/><node id="b1"/><node id="b2"/></nodeclass>
<nodeclass type="resource" id="sites"><node id="s0"/><node id="s1"/><node id="s2"/></nodeclass>
</nodes><networks>
<network sourceType="agent" source="bloggers" targetType="resource" target="sites" id="posts" isDirected="true" isBinary="false" allowSelfLoops="false">
<link source="b0" target="s0" value="1.5"/><link source="b0" target="s2" value="1"/>
<link source="b1" target="s1" value="1"/><link source="b2" target="s2" value="2"/>
</network>
<network sourceType="agent" source="bloggers" targetType="agent" target="bloggers" id="knows" isDirected="true" isBinary="false" allowSelfLoops="false">
<link source="b0" target="b1" value="1"/><link source="b1" target="b1" value="1"/>
</network>
</networks></MetaNetwork></DynamicNetwork>
)";

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The allowSelfLoops value in the opening tag of the network element `id`.
std::string selfLoopsAttribute(const std::string& xml, const std::string& id)
{
    const std::size_t at = xml.find("id=\"" + id + "\"");
    if (at == std::string::npos) return "<no network " + id + ">";
    const std::size_t open = xml.rfind("<network ", at);
    const std::size_t close = xml.find('>', at);
    const std::string tag = xml.substr(open, close - open);
    const std::string key = "allowSelfLoops=\"";
    const std::size_t value = tag.find(key);
    if (value == std::string::npos) return "<none>";
    return tag.substr(value + key.size(), tag.find('"', value + key.size()) - value - key.size());
}

TEST(TwoModeDiagonal, ReadWithSelfLoopsOffCountsTheDiagonal)
{
    const std::string file = ::testing::TempDir() + "two_mode_diagonal_blog.xml";
    std::ofstream(file) << kBlogFile;
    Net net;
    net.load(file, kvr::DYNETML);
    const SF& posts = *net.getGraph(kvr::GraphID(bloggers, sites, "posts"), true);
    const SF& knows = *net.getGraph(kvr::GraphID(bloggers, bloggers, "knows"), true);
    EXPECT_TRUE(posts.matrixProperties.diagonal);
    EXPECT_FALSE(knows.matrixProperties.diagonal);

    // The store's own row counts and sums.
    EXPECT_EQ(posts.edgeCount(0), 2.0);
    EXPECT_FLOAT_EQ(posts.edgeSum(0), 2.5f);
    EXPECT_FLOAT_EQ(posts.edgeSum(2), 2.0f);
    EXPECT_EQ(knows.edgeCount(1), 0.0);

    std::vector<float> values;
    ASSERT_TRUE(gm::degree(posts, true, gm::DEGREE_OUT, values));
    EXPECT_EQ(values, (std::vector<float>{2.5f, 1, 2}));
    ASSERT_TRUE(gm::degree(posts, true, gm::DEGREE_IN, values));
    EXPECT_EQ(values, (std::vector<float>{1.5f, 1, 3}));
    // Scale: the full other side, 3 sites or 3 bloggers.
    float scale = 0;
    ASSERT_TRUE(gm::degreeCentrality(posts, false, gm::DEGREE_OUT, values, scale));
    EXPECT_EQ(scale, 3.0f);
    EXPECT_EQ(values, (std::vector<float>{2, 1, 1}));
    ASSERT_TRUE(gm::degreeCentrality(posts, false, gm::DEGREE_IN, values, scale));
    EXPECT_EQ(scale, 3.0f);
    // Within the bloggers the self-loop stays out: scale n - 1.
    ASSERT_TRUE(gm::degreeCentrality(knows, false, gm::DEGREE_OUT, values, scale));
    EXPECT_EQ(scale, 2.0f);
    EXPECT_EQ(values, (std::vector<float>{1, 0, 0}));

    // Written back, the two-mode graph allows self-loops, even when its flag
    // was turned off after it was added.
    net.getGraph(kvr::GraphID(bloggers, sites, "posts"), true)->matrixProperties.diagonal = false;
    const std::string saved = ::testing::TempDir() + "two_mode_diagonal_saved.xml";
    net.save(saved, kvr::DYNETML);
    const std::string xml = readText(saved);
    EXPECT_EQ(selfLoopsAttribute(xml, "posts"), "true");
    EXPECT_EQ(selfLoopsAttribute(xml, "knows"), "false");
}

// A square graph between two node sets built with self-loops off, on its own
// and once added to a network.
TEST(TwoModeDiagonal, BuiltWithSelfLoopsOff)
{
    SF graph(kvr::GraphID(bloggers, sites, "g"), 3, 3);
    graph.matrixProperties.diagonal = false;
    graph.setEdge(0, 0, 1);
    graph.setEdge(0, 1, 1);
    graph.setEdge(1, 1, 4);
    ASSERT_FALSE(graph.unimodal());

    std::vector<float> values;
    float scale = 0;
    ASSERT_TRUE(gm::degreeCentrality(graph, false, gm::DEGREE_OUT, values, scale));
    EXPECT_EQ(values, (std::vector<float>{2, 1, 0}));
    EXPECT_EQ(scale, 3.0f);
    ASSERT_TRUE(gm::degree(graph, true, gm::DEGREE_OUT, values));
    EXPECT_EQ(values, (std::vector<float>{2, 4, 0}));
    ASSERT_TRUE(gm::degree(graph, false, gm::DEGREE_IN, values));
    EXPECT_EQ(values, (std::vector<float>{1, 2, 0}));

    // Group {0}: its link to column 0 lies inside, the one to column 1 outside.
    kvr::graphalgs::Partition::Group group;
    group.members = {0};
    const kvr::graphalgs::GroupEdgeStats stats = kvr::graphalgs::computeOutLinkGroupEdgeStats(graph, group);
    EXPECT_EQ(stats.internalCount, 1.0);
    EXPECT_EQ(stats.externalCount, 1.0);

    Net net;
    net.addNodeSet(bloggers, 3);
    net.addNodeSet(sites, 3);
    const auto added = net.addGraph(graph.id, graph);
    EXPECT_TRUE(added->matrixProperties.diagonal);
    EXPECT_EQ(added->edgeCount(1), 1.0);
    // A graph within one node set keeps the flag it is given.
    SF within(kvr::GraphID(bloggers, bloggers, "w"), 3, 3);
    within.matrixProperties.diagonal = false;
    EXPECT_FALSE(net.addGraph(within.id, within)->matrixProperties.diagonal);
}

// Treat-as mirrors and drops self-loops within one node set only.
TEST(TwoModeDiagonal, TreatAsLeavesTwoModeCellsAlone)
{
    using TreatAs = kvr::transform::TreatAs<SF>;
    for (const bool twoMode : {true, false}) {
        SCOPED_TRACE(twoMode ? "two-mode" : "one-mode");
        SF graph(kvr::GraphID(bloggers, twoMode ? sites : bloggers, "g"), 2, 2);
        graph.setEdge(0, 0, 1);
        graph.setEdge(0, 1, 2);
        graph.properties.add(kvr::string_lowercase("treatAsSymmetric"), CData(std::string("true")));
        graph.properties.add(kvr::string_lowercase("treatAsNoSelfLoops"), CData(std::string("true")));
        TreatAs::compute(graph);
        EXPECT_EQ(graph.getEdgeValue(0, 0), twoMode ? 1.0f : 0.0f);
        EXPECT_EQ(graph.isEdge(0, 0), twoMode);
        EXPECT_EQ(graph.getEdgeValue(0, 1), 2.0f);
        EXPECT_EQ(graph.getEdgeValue(1, 0), twoMode ? 0.0f : 2.0f);
        EXPECT_EQ(graph.matrixProperties.symmetric, !twoMode);

        // Without the properties the self-loop flag of a two-mode graph stays on.
        SF plain(graph.id, 2, 2);
        plain.matrixProperties.diagonal = false;
        plain.setEdge(1, 1, 3);
        TreatAs::compute(plain);
        EXPECT_TRUE(plain.matrixProperties.diagonal);
    }
}

}  // namespace
