#include <gtest/gtest.h>

#include "kelvra/clustering/disjoint_sets.h"

using kvr::graphclusters::DisjointSets;

TEST(DisjointSets, StartsAsSingletons)
{
    DisjointSets sets(4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sets.find(i), i);
        EXPECT_EQ(sets.rank[static_cast<std::size_t>(i)], 0u);
    }
    sets.initialize(2);
    EXPECT_EQ(sets.parent, (std::vector<int>{0, 1}));
}

TEST(DisjointSets, UnionByRank)
{
    DisjointSets sets(6);
    // Equal ranks: b's root goes under a's, whose rank grows.
    sets.unionSets(0, 1);
    EXPECT_EQ(sets.parent[1], 0);
    EXPECT_EQ(sets.rank[0], 1u);
    // Lower rank under higher, whichever side it is given on.
    sets.unionSets(2, 0);
    EXPECT_EQ(sets.parent[2], 0);
    EXPECT_EQ(sets.rank[0], 1u);
    sets.unionSets(3, 4);
    sets.unionSets(3, 5);
    // Two roots of rank 1: 3's root goes under 0.
    sets.unionSets(1, 3);
    EXPECT_EQ(sets.parent[3], 0);
    EXPECT_EQ(sets.rank[0], 2u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sets.find(i), 0);
    // Joining members of one set changes nothing.
    const std::vector<int> before = sets.parent;
    sets.unionSets(5, 2);
    EXPECT_EQ(sets.parent, before);
}

TEST(DisjointSets, FindHalvesThePath)
{
    DisjointSets sets(5);
    // A chain 4 -> 3 -> 2 -> 1 -> 0 set by hand.
    sets.parent = {0, 0, 1, 2, 3};
    EXPECT_EQ(sets.find(4), 0);
    // Every other node on the walk (4, then 2) now points at its former
    // grand-parent.
    EXPECT_EQ(sets.parent, (std::vector<int>{0, 0, 0, 2, 2}));
}
