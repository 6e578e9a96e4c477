/*
 * Checks how a conformer brings two networks to a common list of nodes, either the union or the
 * intersection of what they hold. The fixture builds two small networks whose ids overlap except
 * for case, and collect() gathers the common ids into conformNodes. A later compute() call then
 * rewrites one network in place to match that list. The mode flag therefore has to be set before
 * collect(), and collect() has to run before compute().
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kelvra/netops/network_conform.h"
#include "netops_fixtures.h"

using namespace netops_test;

namespace {

// Two networks: agents {a, b} with edge a->b, and agents {B, c} with edge B->c.
struct ConformFixture : ::testing::Test {
    Net first;
    Net second;
    CNetworkConformT<Net> conformer;

    void SetUp() override
    {
        const auto agents = nodeset(kvr::Agent, "agent");
        addNodes(first, agents, {"a", "b"});
        // Edges are given as node positions, so {0, 1} is a->b here and B->c in the second
        // network.
        addEdges(first, agents, agents, "comm", {{0, 1}});
        addNodes(second, agents, {"B", "c"});
        addEdges(second, agents, agents, "comm", {{0, 1}});
        conformer.setDefaultNodeSets();
    }

    // The leading union pass over the first network seeds the collection, because an intersection
    // pass needs ids to narrow down. Visiting the first network again in the loop changes nothing
    // in either mode: {a, b} joined or intersected with itself is still {a, b}.
    void collect()
    {
        // One test collects twice with the same conformer, so ids from the earlier pass must not
        // leak into the next.
        conformer.clearConformNodes();
        conformer.computeConformUnionNodes(first);
        for (const Net* net : {&first, &second}) {
            if (conformer.unionMode)
                conformer.computeConformUnionNodes(*net);
            else
                conformer.computeConformIntersectNodes(*net);
        }
    }

    // Reads the numeric "size" property of a conformed node set. It holds the node count from
    // before conforming: 2 both where the set grew to 3 nodes and where it shrank to 1.
    static double sizeProperty(const CNodeSet& set)
    {
        CAttributeCollectionT<CAttribute>::const_iterator it;
        EXPECT_TRUE(set.properties.get("size", it));
        EXPECT_EQ(it->type, AttributeType::NUMBER);
        return it->data.number;
    }
};

}  // namespace

TEST_F(ConformFixture, UnionModeAppendsMissingNodes)
{
    collect();
    const auto& collected = conformer.conformNodes.at(kvr::NodeSetID(kvr::Agent));
    // "B" matches "b" without regard to case, so it adds no fourth entry and the spelling
    // collected first stays.
    EXPECT_EQ(std::vector<std::string>(collected.begin(), collected.end()),
              (std::vector<std::string>{"a", "b", "c"}));

    conformer.compute(first);
    conformer.compute(second);
    const auto& a1 = *first.getNodeSet(kvr::NodeSetID(kvr::Agent), true);
    const auto& a2 = *second.getNodeSet(kvr::NodeSetID(kvr::Agent), true);
    EXPECT_EQ(ids(a1), (std::vector<std::string>{"a", "b", "c"}));
    // The second network keeps its own spelling and order, and the missing "a" goes to the end.
    // Existing node positions therefore stay valid for the edges.
    EXPECT_EQ(ids(a2), (std::vector<std::string>{"B", "c", "a"}));
    // Graphs grow with their node sets and keep their edges.
    EXPECT_EQ(first.graphs.front().rows(), 3);
    EXPECT_EQ(first.graphs.front().cols(), 3);
    EXPECT_TRUE(first.graphs.front().isEdge(0, 1));
    EXPECT_EQ(sizeProperty(a1), 2.0);
    EXPECT_EQ(sizeProperty(a2), 2.0);
}

TEST_F(ConformFixture, IntersectionModeKeepsSharedNodes)
{
    conformer.unionMode = false;
    collect();
    const auto& collected = conformer.conformNodes.at(kvr::NodeSetID(kvr::Agent));
    ASSERT_EQ(collected.size(), 1u);
    // The entry was seeded as "b", so finding it as "B" shows that the lookup ignores case too.
    EXPECT_EQ(collected.count("B"), 1u);

    conformer.compute(first);
    conformer.compute(second);
    const auto& a1 = *first.getNodeSet(kvr::NodeSetID(kvr::Agent), true);
    const auto& a2 = *second.getNodeSet(kvr::NodeSetID(kvr::Agent), true);
    EXPECT_EQ(ids(a1), (std::vector<std::string>{"b"}));
    EXPECT_EQ(ids(a2), (std::vector<std::string>{"B"}));
    EXPECT_EQ(first.graphs.front().rows(), 1);
    // The sole edge a->b lost its source when a was removed, so the remaining 1 x 1 graph is
    // empty.
    EXPECT_EQ(first.graphs.front().edges.nonZeros(), 0u);
    EXPECT_EQ(sizeProperty(a1), 2.0);
}

TEST_F(ConformFixture, MissingNodeSetIsAddedInUnionModeOnly)
{
    // Knowledge only in the first network.
    addNodes(first, nodeset(kvr::Knowledge, "facts"), {"k1"});
    // compute() changes its network in place, so a copy is kept to start the intersection half
    // from the same state.
    const Net unconformed = second;
    collect();
    conformer.compute(second);
    const auto added = second.getNodeSet(kvr::NodeSetID(kvr::Knowledge), false);
    ASSERT_NE(added, second.nodeSets.end());
    EXPECT_EQ(std::string(added->id.id), "knowledge");
    EXPECT_EQ(ids(*added), (std::vector<std::string>{"k1"}));
    // A key no network holds changes nothing.
    EXPECT_EQ(second.getNodeSet(kvr::NodeSetID(kvr::Task), false), second.nodeSets.end());

    second = unconformed;
    conformer.unionMode = false;
    collect();
    // The key stays in the map with an empty set, since at() would throw if intersecting had
    // dropped it.
    EXPECT_TRUE(conformer.conformNodes.at(kvr::NodeSetID(kvr::Knowledge)).empty());
    conformer.compute(first);
    EXPECT_TRUE(first.getNodeSet(kvr::NodeSetID(kvr::Knowledge), true)->nodeIds.empty());
}

TEST_F(ConformFixture, SizeSurvivesDynetmlRoundTrip)
{
    // After conforming, the set has 3 nodes but a size of 2, so a loader that merely counted nodes
    // would fail this test.
    collect();
    conformer.compute(second);
    const std::string file = ::testing::TempDir() + "conform_size.xml";
    second.save(file, kvr::DYNETML);
    Net loaded;
    loaded.load(file, kvr::DYNETML);
    std::remove(file.c_str());
    EXPECT_EQ(sizeProperty(*loaded.getNodeSet(kvr::NodeSetID(kvr::Agent), true)), 2.0);
}
