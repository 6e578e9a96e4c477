// Partitions: the numbering and group edits worked by hand on the
// membership 5 5 2 5 7 7.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/clustering/partition.h"

namespace {

using kvr::graphalgs::Partition;

struct GroupView {
    int id;
    std::vector<int> members;
    std::string label;
    bool operator==(const GroupView& o) const { return id == o.id && members == o.members && label == o.label; }
};

std::ostream& operator<<(std::ostream& out, const GroupView& g)
{
    out << g.id << ":{";
    for (int m : g.members) out << m << " ";
    return out << "}'" << g.label << "'";
}

std::vector<GroupView> view(const Partition& p)
{
    std::vector<GroupView> out;
    for (const auto& entry : p.groups) out.push_back({entry.first, entry.second.members, entry.second.label});
    return out;
}

Partition sample()
{
    Partition p(std::vector<int>{5, 5, 2, 5, 7, 7});
    p.name = "sample";
    p.value = 0.25;
    return p;
}

TEST(Partition, Setters)
{
    Partition p;
    p.setComplete(3);
    EXPECT_EQ(p.groupOf, (std::vector<int>{1, 1, 1}));
    p.setIdentity(3);
    EXPECT_EQ(p.groupOf, (std::vector<int>{0, 1, 2}));
    p.set(std::vector<float>{2.9f, -1.5f, 0.f});
    EXPECT_EQ(p.groupOf, (std::vector<int>{2, -1, 0}));
    p.setRandom(50, 3);
    ASSERT_EQ(p.groupOf.size(), 50u);
    for (int g : p.groupOf) EXPECT_TRUE(g >= 0 && g <= 3) << g;
    EXPECT_TRUE(p.groups.empty());
}

TEST(Partition, Renumbering)
{
    Partition p(std::vector<int>{5, 5, 2, 5, 7});
    EXPECT_EQ(p.renumber(1), 3);
    EXPECT_EQ(p.groupOf, (std::vector<int>{1, 1, 2, 1, 3}));
    EXPECT_TRUE(p.groups.empty());

    Partition sorted = sample();
    sorted.renumberAndSort(0);
    EXPECT_EQ(sorted.groupOf, (std::vector<int>{0, 0, 2, 0, 1, 1}));
    std::vector<int> staleIds;
    for (const auto& entry : sorted.groups) staleIds.push_back(entry.first);
    EXPECT_EQ(staleIds, (std::vector<int>{2, 5, 7}));

    const Partition bySize = kvr::graphalgs::createGroupsOrderedBySize(sample());
    EXPECT_EQ(bySize.groupOf, (std::vector<int>{1, 1, 3, 1, 2, 2}));
    EXPECT_EQ(view(bySize), (std::vector<GroupView>{{1, {0, 1, 3}, "1"}, {2, {4, 5}, "2"}, {3, {2}, "3"}}));
    EXPECT_EQ(bySize.name, "sample");
    EXPECT_EQ(bySize.value, 0.25);
}

TEST(Partition, ZeroBasedCopies)
{
    const Partition unbuilt = sample();
    const Partition fresh = unbuilt.createOrRenumberGroupsFromZero();
    EXPECT_EQ(fresh.groupOf, (std::vector<int>{0, 0, 1, 0, 2, 2}));
    EXPECT_EQ(view(fresh), (std::vector<GroupView>{{0, {0, 1, 3}, "0"}, {1, {2}, "1"}, {2, {4, 5}, "2"}}));

    Partition built = sample();
    built.createGroups();
    const Partition kept = built.createOrRenumberGroupsFromZero();
    EXPECT_EQ(kept.groupOf, (std::vector<int>{1, 1, 0, 1, 2, 2}));
    EXPECT_EQ(view(kept), (std::vector<GroupView>{{0, {2}, "2"}, {1, {0, 1, 3}, "5"}, {2, {4, 5}, "7"}}));
    EXPECT_EQ(kept.name, "sample");

    // Labels follow the group of each new group's first member.
    Partition labelled = sample();
    labelled.createGroups();
    labelled.groups[7].label = "seven";
    const Partition copied = kvr::graphalgs::createGroupsOrderedBySize(labelled, "copy", true);
    EXPECT_EQ(view(copied), (std::vector<GroupView>{{1, {0, 1, 3}, "5"}, {2, {4, 5}, "seven"}, {3, {2}, "2"}}));
}

TEST(Partition, JoinRemoveAndSplit)
{
    Partition p = sample();
    p.createGroups();
    EXPECT_FALSE(p.joinGroups(5, 5));
    EXPECT_FALSE(p.joinGroups(5, 9));
    ASSERT_TRUE(p.joinGroups(5, 7));
    EXPECT_EQ(p.groupOf, (std::vector<int>{5, 5, 2, 5, 5, 5}));
    EXPECT_EQ(view(p), (std::vector<GroupView>{{2, {2}, "2"}, {5, {0, 1, 3, 4, 5}, ""}}));

    Partition r = sample();
    r.createGroups();
    const auto next = r.removeGroup(r.groups.find(2));
    ASSERT_NE(next, r.groups.end());
    EXPECT_EQ(next->first, 5);
    EXPECT_EQ(r.groupOf, (std::vector<int>{5, 5, 5, 7, 7}));
    EXPECT_EQ(r.groups.size(), 2u);
    EXPECT_EQ(r.removeGroup(r.groups.end()), r.groups.end());

    Partition s = sample();
    s.createGroups();
    EXPECT_FALSE(s.partitionGroup(s.groups.find(5), Partition(std::vector<int>{0, 1})));
    EXPECT_FALSE(s.partitionGroup(s.groups.cend(), Partition(std::vector<int>{0})));
    ASSERT_TRUE(s.partitionGroup(s.groups.find(5), Partition(std::vector<int>{0, 1, 0})));
    EXPECT_EQ(s.groupOf, (std::vector<int>{8, 9, 2, 8, 7, 7}));
    EXPECT_EQ(view(s), (std::vector<GroupView>{{2, {2}, "2"}, {7, {4, 5}, "7"}, {8, {0, 3}, "8"}, {9, {1}, "9"}}));
}

TEST(Partition, EmptyAndAssignment)
{
    Partition empty;
    empty.createGroups();
    EXPECT_TRUE(empty.groups.empty());
    EXPECT_EQ(empty.renumber(0), 0);
    const Partition ordered = kvr::graphalgs::createGroupsOrderedBySize(empty, "none", false);
    EXPECT_TRUE(ordered.groupOf.empty());
    EXPECT_EQ(ordered.name, "none");

    Partition p = sample();
    p.createGroups();
    Partition& alias = p;
    p = alias;
    p = std::move(alias);
    EXPECT_EQ(p.groupOf.size(), 6u);
    EXPECT_EQ(p.groups.size(), 3u);
    EXPECT_EQ(p.name, "sample");
    p.clear();
    EXPECT_TRUE(p.groupOf.empty());
    EXPECT_TRUE(p.groups.empty());
    EXPECT_EQ(p.name, "sample");
}

}  // namespace
