// Stored node measures and their identities.

#include <gtest/gtest.h>

#include "kelvra/model/node_measures.h"

namespace {
using Floats = std::vector<float>;
}

TEST(CMeasureIdentity, OrdersByNameIgnoringCaseThenInput)
{
    CMeasureInput withGraph;
    withGraph.graphs.insert(kvr::GraphID(kvr::Agent, kvr::Agent, "g"));
    CMeasureInput withParameter;
    withParameter.parameters["Alpha"] = "One";
    CMeasureInput sameParameter;
    sameParameter.parameters["alpha"] = "ONE";

    const CMeasureIdentity plain("Degree");
    // Neither name is less than the other, which is how an ordering says that two keys are equal.
    EXPECT_FALSE(plain < CMeasureIdentity("degree"));
    EXPECT_FALSE(CMeasureIdentity("degree") < plain);
    EXPECT_TRUE(plain < CMeasureIdentity("eigenvector"));
    EXPECT_TRUE(CMeasureIdentity("betweenness", withGraph) < plain);  // the name decides first
    EXPECT_TRUE(plain < CMeasureIdentity("degree", withGraph));       // empty input first
    // The names tie, so the inputs decide. The left one has a parameter but no graph, and still
    // comes first, so graphs are compared before parameters.
    EXPECT_TRUE(CMeasureIdentity("degree", withParameter) < CMeasureIdentity("degree", withGraph));
    // Parameter names and values ignore case.
    EXPECT_FALSE(withParameter < sameParameter);
    EXPECT_FALSE(sameParameter < withParameter);

    // Every collection is filled before clear, because one that was empty from the start would
    // pass the check below even if clear skipped it.
    CMeasureInput copy(withParameter);
    copy.graphs = withGraph.graphs;
    copy.nodesets.insert(kvr::NodeSetID(kvr::Agent));
    copy.clear();
    EXPECT_TRUE(copy.graphs.empty() && copy.nodesets.empty() && copy.parameters.empty());
}

TEST(CNodeMeasures, VectorsFollowTheNodeEdits)
{
    CNodeMeasures store;
    // There is no node set around this store, so the test sets the count itself. A new vector
    // takes its length from it.
    store.nodeCount = 3;
    std::vector<float>& created = store.getOrCreate(CMeasureIdentity("degree"));
    EXPECT_EQ(Floats(3, 0.0f), created);
    created[1] = 5.0f;
    // Names differing in case are one entry.
    EXPECT_EQ(&created, &store.getOrCreate(CMeasureIdentity("DEGREE")));
    EXPECT_EQ(1u, store.measures.size());

    CNodeMeasures edits;
    edits.nodeCount = 2;
    edits.set(CMeasureIdentity("a"), {1, 2});
    // Each vector is padded with zeros and the count goes from 2 to 4 in the same call.
    edits.appendNodes(2);
    EXPECT_EQ((Floats{1, 2, 0, 0}), edits.measures.begin()->second);
    EXPECT_EQ(4u, edits.nodeCount);

    struct Case {
        Floats start;
        // The three edits share one signature, so a pointer to member lets one loop run them all.
        void (CNodeMeasures::*edit)(const std::vector<int>&);
        std::vector<int> positions;
        Floats expected;
        std::uint32_t count;
    };
    const Case cases[] = {
        // Positions name the old element a 0 goes before (the old length
        // appends), as for the node ids, so the vectors stay aligned with them.
        {{1, 2}, &CNodeMeasures::insertNodes, {0, 1}, {0, 1, 0, 2}, 4},
        {{1, 2}, &CNodeMeasures::insertNodes, {0, 2}, {0, 1, 2, 0}, 4},
        {{1, 2, 3}, &CNodeMeasures::removeNodes, {1}, {1, 3}, 2},
        {{1, 2, 3}, &CNodeMeasures::subsetNodes, {0, 2}, {1, 3}, 2},
    };
    for (const Case& c : cases) {
        CNodeMeasures measures;
        measures.nodeCount = static_cast<std::uint32_t>(c.start.size());
        measures.set(CMeasureIdentity("m"), c.start);
        // With two entries, an edit that stopped after the first vector, or changed the count once
        // per vector, would show up below.
        measures.set(CMeasureIdentity("n"), c.start);
        (measures.*c.edit)(c.positions);
        for (const auto& entry : measures.measures) EXPECT_EQ(c.expected, entry.second);
        EXPECT_EQ(c.count, measures.nodeCount);
    }

    // set replaces an earlier vector.
    edits.set(CMeasureIdentity("A"), {9, 9, 9, 9});
    // The lookup by "a" finds what was stored under "A", so set had replaced the vector and not
    // added a second one.
    EXPECT_EQ((Floats{9, 9, 9, 9}), edits.getOrCreate(CMeasureIdentity("a")));
}
