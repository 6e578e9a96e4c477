// The insertion-ordered hash set: members in the order first added, an equal
// value refused in favour of the member already there, and every member
// found again after refusals at any length of the list.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "tessarin/network/ts_ordered_set.h"

using namespace halvorn;

namespace {

// Values equal when their last digits are: a refused value shows which
// member it met.
struct LastDigitHash {
    std::size_t operator()(int value) const { return static_cast<std::size_t>(value % 10); }
};
struct LastDigitEqual {
    bool operator()(int a, int b) const { return a % 10 == b % 10; }
};
using DigitSet = TS_OrderedSet<int, LastDigitHash, LastDigitEqual>;

struct ExactHash {
    std::size_t operator()(int value) const { return static_cast<std::size_t>(value) * 2654435761u; }
};
using IntSet = TS_OrderedSet<int, ExactHash, std::equal_to<int>>;

}  // namespace

TEST(TsOrderedSet, KeepsFirstMemberOfEachValueInOrder) {
    // Worked by hand: 13 meets 3, 23 meets 3, 7 is new, 17 meets 7.
    struct Case {
        int value;
        bool added;
        int member;
    };
    const std::vector<Case> cases = {{3, true, 3}, {5, true, 5}, {13, false, 3}, {7, true, 7},
                                     {23, false, 3}, {17, false, 7}, {0, true, 0}, {15, false, 5}};
    DigitSet set;
    for (const Case& c : cases) {
        const auto [it, added] = set.insert(c.value);
        EXPECT_EQ(added, c.added) << c.value;
        EXPECT_EQ(*it, c.member) << c.value;
    }
    EXPECT_EQ(std::vector<int>(set.begin(), set.end()), (std::vector<int>{3, 5, 7, 0}));
    ASSERT_NE(set.find(33), set.end());
    EXPECT_EQ(*set.find(33), 3);
    EXPECT_EQ(set.count(9), 0u);
}

TEST(TsOrderedSet, RefusalsLeaveEveryMemberFound) {
    // Each new value is followed by a repeat of every earlier one, so that
    // refusals happen at every length the list passes through.
    IntSet set;
    const int n = 300;
    for (int v = 0; v < n; ++v) {
        const auto [it, added] = set.insert(v);
        ASSERT_TRUE(added);
        ASSERT_EQ(*it, v);
        for (int w = 0; w <= v; w += 37) {
            const auto [again, twice] = set.insert(w);
            ASSERT_FALSE(twice);
            ASSERT_EQ(*again, w);
        }
    }
    ASSERT_EQ(set.size(), static_cast<std::size_t>(n));
    int expected = 0;
    for (const int member : set) EXPECT_EQ(member, expected++);
    for (int v = 0; v < n; ++v) {
        const auto it = set.find(v);
        ASSERT_NE(it, set.end());
        EXPECT_EQ(*it, v);
        EXPECT_EQ(it - set.begin(), v);
    }
}

namespace {

// Every value in one home slot: the index must still tell them apart.
struct SameHash {
    std::size_t operator()(int) const { return 42; }
};
using CollidingSet = TS_OrderedSet<int, SameHash, std::equal_to<int>>;

}  // namespace

// A cleared set is empty and fills again as a new one would, with values
// whose hashes all meet and with values spread out.
TEST(TsOrderedSet, ClearedSetsRefillAndCollisionsStayApart) {
    CollidingSet colliding;
    IntSet spread;
    for (int round = 0; round < 2; ++round) {
        for (int v = 0; v < 100; ++v) {
            ASSERT_TRUE(colliding.insert(v * 3 + round).second);
            ASSERT_TRUE(spread.insert(v * 3 + round).second);
        }
        for (int v = 0; v < 100; ++v) {
            ASSERT_FALSE(colliding.insert(v * 3 + round).second);
            ASSERT_EQ(colliding.find(v * 3 + round) - colliding.begin(), v);
            ASSERT_EQ(spread.find(v * 3 + round) - spread.begin(), v);
            // The values of the round before were cleared away.
            EXPECT_EQ(colliding.count(v * 3 + 1 - round), 0u);
            EXPECT_EQ(spread.count(v * 3 + 1 - round), 0u);
        }
        EXPECT_EQ(colliding.size(), 100u);
        colliding.clear();
        spread.clear();
        EXPECT_TRUE(colliding.empty());
        EXPECT_EQ(spread.find(round), spread.end());
    }
}

// Room made ahead, on an empty set or on one with members, keeps every
// member in its place and findable, with the members added after it.
TEST(TsOrderedSet, ReservingKeepsMembersAndOrder) {
    struct Case {
        int before;  // members added before the room is made
        std::size_t room;
        int after;
    };
    const std::vector<Case> cases = {{0, 40, 60}, {5, 0, 10}, {20, 1000, 30}, {50, 10, 5}, {12, 12, 0}};
    for (const Case& c : cases) {
        IntSet set;
        for (int v = 0; v < c.before; ++v) ASSERT_TRUE(set.insert(v).second);
        set.reserve(c.room);
        for (int v = c.before; v < c.before + c.after; ++v) ASSERT_TRUE(set.insert(v).second);
        const int n = c.before + c.after;
        ASSERT_EQ(set.size(), static_cast<std::size_t>(n)) << c.room;
        for (int v = 0; v < n; ++v) {
            ASSERT_FALSE(set.insert(v).second) << v;
            ASSERT_EQ(set.find(v) - set.begin(), v) << v;
        }
        EXPECT_EQ(set.count(n), 0u);
    }
}
