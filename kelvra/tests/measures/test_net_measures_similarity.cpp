// The facade's transitivity, triad, Simmelian-tie and row-correlation
// methods on a small hand-worked network, and their refusals.

#include <gtest/gtest.h>

#include <vector>

#include "kelvra/identifiers.h"
#include "kelvra/measures/net_measures.h"
#include "kelvra/model/network.h"

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;
using Net = CNetworkT<SF>;
using Facade = CNetMeasuresT<Net>;

kvr::NodeSetID agents()
{
    return kvr::NodeSetID(kvr::Agent, kvr::string_lowercase("agents"));
}
kvr::NodeSetID skills()
{
    return kvr::NodeSetID(kvr::Knowledge, kvr::string_lowercase("skills"));
}
// The source set gives the rows and the target set the columns, so "knows" has a row per agent and
// a column per skill. Tests rebuild an equal id from the same sets and name to find a graph added
// in makeNetwork.
kvr::GraphID graph(const kvr::NodeSetID& source, const kvr::NodeSetID& target, const char* id)
{
    return kvr::GraphID(source, target, kvr::string_lowercase(id));
}

// agents (4): "crew" an undirected triangle 0 1 2 with the pendant 0 - 3;
// "knows" agents x skills (3): rows {0, 1}, {1, 2}, {0, 1}, {}.
Net makeNetwork()
{
    Net net;
    net.addNodeSet(agents(), 4);
    net.addNodeSet(skills(), 3);
    auto crew = net.addGraph(graph(agents(), agents(), "crew"));
    crew->matrixProperties.symmetric = true;
    crew->matrixProperties.diagonal = false;
    for (const auto& [a, b] : std::vector<std::pair<int, int> >{{0, 1}, {1, 2}, {0, 2}, {0, 3}}) {
        // Each tie is written in both directions, so the four listed pairs become eight entries,
        // matching the symmetric flag.
        crew->setEdge(a, b, 1);
        crew->setEdge(b, a, 1);
    }
    auto knows = net.addGraph(graph(agents(), skills(), "knows"));
    for (const auto& [a, b] :
         std::vector<std::pair<int, int> >{{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 0}, {2, 1}})
        knows->setEdge(a, b, 1);
    return net;
}

TEST(NetMeasuresSimilarity, ForwardsToTheGraphMeasures)
{
    const Net net = makeNetwork();
    Facade facade(net);
    const kvr::GraphID crew = graph(agents(), agents(), "crew");
    const kvr::GraphID knows = graph(agents(), skills(), "knows");

    float value = 0;
    // Degrees 3, 2, 2, 1 give 3 + 1 + 1 + 0 = 5 connected triples; the triangle closes one at each
    // of its corners, hence 3/5.
    ASSERT_TRUE(facade.transitivity(crew, value));
    EXPECT_FLOAT_EQ(value, 0.6f);
    std::vector<float> values;
    ASSERT_TRUE(facade.triads(crew, values));
    EXPECT_EQ(values, (std::vector<float>{1, 1, 1, 0}));
    // A tie counts when its two ends share a neighbour. The three triangle ties do, two at each
    // corner; 0 - 3 has no common neighbour, so node 3 stays at 0 and the graph total is 3.
    ASSERT_TRUE(facade.simmelianTies(crew, values, value));
    EXPECT_EQ(values, (std::vector<float>{2, 2, 2, 0}));
    EXPECT_EQ(value, 3.0f);
    // knows is not one-mode.
    EXPECT_FALSE(facade.transitivity(knows, value));

    // Rows 0 and 2 are equal; row 1 shares one skill with each; row 3 is empty.
    SF similarity, cosine;
    ASSERT_TRUE(facade.correlationSimilarity(knows, similarity));
    ASSERT_TRUE(facade.correlationCosineSimilarity(knows, cosine));
    EXPECT_EQ(similarity.rows(), 4);
    EXPECT_EQ(similarity.getEdgeValue(0, 2), 1.0f);
    // One shared skill over the three that rows 0 and 1 hold between them.
    EXPECT_FLOAT_EQ(similarity.getEdgeValue(0, 1), 1.0f / 3);
    // No overlap leaves no edge at all, so an absent edge stands for similarity 0.
    EXPECT_FALSE(similarity.isEdge(0, 3));
    EXPECT_EQ(cosine.getEdgeValue(0, 1), similarity.getEdgeValue(0, 1));
    // The result compares rows with rows, so its target set is the agents although the target of
    // "knows" is the skills.
    EXPECT_EQ(similarity.id.type.target.id, agents().id);

    SF out;
    ASSERT_TRUE(facade.correlationResemblance(knows, out));
    // Shared absences count here: rows {0, 1} and {} agree on skill 2 alone, 1 of 3 columns.
    EXPECT_FLOAT_EQ(out.getEdgeValue(0, 3), 1.0f / 3);
    ASSERT_TRUE(facade.correlationDistinctiveness(knows, out));
    // The complement of the resemblance above: the two rows differ in skills 0 and 1.
    EXPECT_FLOAT_EQ(out.getEdgeValue(0, 3), 2.0f / 3);
    ASSERT_TRUE(facade.correlationExpertise(knows, out));
    // Row 3 lacks all 3 skills, row 0 has 2 of them; row 0 lacks skill 2.
    EXPECT_FLOAT_EQ(out.getEdgeValue(3, 0), 2.0f / 3);
    // Index order matters: the first row is the one lacking skills. Row 1 has the single skill row
    // 0 lacks, 1/1.
    EXPECT_FLOAT_EQ(out.getEdgeValue(0, 1), 1.0f);
    ASSERT_TRUE(facade.correlationPearson(knows, out));
    EXPECT_TRUE(out.matrixProperties.symmetric);
    EXPECT_FLOAT_EQ(out.getEdgeValue(0, 2), 1.0f);
    EXPECT_FLOAT_EQ(out.getEdgeValue(2, 0), 1.0f);
    EXPECT_FLOAT_EQ(out.getEdgeValue(1, 1), 1.0f);
}

TEST(NetMeasuresSimilarity, MissingGraphGivesFalse)
{
    const Net net = makeNetwork();
    Facade facade(net);
    // The node set exists in the network, so the lookup can fail on the name alone.
    const kvr::GraphID missing = graph(agents(), agents(), "nobody");
    float value = 0;
    std::vector<float> values;
    SF out;
    EXPECT_FALSE(facade.transitivity(missing, value));
    EXPECT_FALSE(facade.triads(missing, values));
    EXPECT_FALSE(facade.simmelianTies(missing, values, value));
    EXPECT_FALSE(facade.correlationSimilarity(missing, out));
    EXPECT_FALSE(facade.correlationCosineSimilarity(missing, out));
    EXPECT_FALSE(facade.correlationResemblance(missing, out));
    EXPECT_FALSE(facade.correlationDistinctiveness(missing, out));
    EXPECT_FALSE(facade.correlationExpertise(missing, out));
    EXPECT_FALSE(facade.correlationPearson(missing, out));
}

}  // namespace
