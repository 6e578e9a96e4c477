// Partitions: the numbering and group edits worked by hand on the
// membership 5 5 2 5 7 7.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kelvra/clustering/partition.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"

namespace {

using kvr::graphalgs::Partition;

// A plain copy of one group that can be compared and printed, so a test can state the expected
// groups as a literal list.
struct GroupView {
    int id;
    std::vector<int> members;
    std::string label;
    bool operator==(const GroupView& o) const { return id == o.id && members == o.members && label == o.label; }
};

// Lets GoogleTest print readable groups when a comparison fails.
std::ostream& operator<<(std::ostream& out, const GroupView& g)
{
    out << g.id << ":{";
    for (int m : g.members) out << m << " ";
    return out << "}'" << g.label << "'";
}

// Follows the order of the group map, which the tests expect to be ascending by id.
std::vector<GroupView> view(const Partition& p)
{
    std::vector<GroupView> out;
    for (const auto& entry : p.groups) out.push_back({entry.first, entry.second.members, entry.second.label});
    return out;
}

// Sets the membership alone; the tests call createGroups where they need member lists. Name and
// value are filled in so that the tests can see whether copies carry them along.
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
    // Conversion cuts towards zero: -1.5 becomes -1, where rounding down would give -2.
    p.set(std::vector<float>{2.9f, -1.5f, 0.f});
    EXPECT_EQ(p.groupOf, (std::vector<int>{2, -1, 0}));
    p.setRandom(50, 3);
    ASSERT_EQ(p.groupOf.size(), 50u);
    for (int g : p.groupOf) EXPECT_TRUE(g >= 0 && g < 3) << g;
    // The setters change the membership and do not build member lists.
    EXPECT_TRUE(p.groups.empty());
}

// The generator cannot be made to draw exactly 1, so the id rule is checked
// on its own: u = 1 stays within 0 .. k - 1.
TEST(Partition, RandomIdRule)
{
    // The id is u * k cut to a whole number and capped at k - 1: 0.999 * 4 gives 3, and 1.0 * 4 =
    // 4 is brought back to 3.
    EXPECT_EQ(Partition::randomGroupId(1.0, 4), 3);
    EXPECT_EQ(Partition::randomGroupId(0.0, 4), 0);
    EXPECT_EQ(Partition::randomGroupId(0.999, 4), 3);
    EXPECT_EQ(Partition::randomGroupId(0.5, 4), 2);
    EXPECT_EQ(Partition::randomGroupId(1.0, 1), 0);
}

TEST(Partition, SetFromLevelMatrix)
{
    CDenseGraphT<int, int> levels(3, 4);
    const int rows[3][4] = {{0, 1, 2, 3}, {0, 0, 2, 3}, {-4, 0, 0, 9}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) levels(r, c) = rows[r][c];
    Partition p;
    for (int r = 0; r < 3; ++r) {
        // A row is one level and a column one node. Ids are copied as they are, including negative
        // ones and gaps.
        p.set(levels, r);
        EXPECT_EQ(p.groupOf, std::vector<int>(rows[r], rows[r] + 4)) << r;
    }
    // The nearest invalid level on either side of 0 to 2; the message has to name it.
    for (int bad : {-1, 3}) {
        try {
            p.set(levels, bad);
            ADD_FAILURE() << "level " << bad << " accepted";
        } catch (const kvr_exception& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(bad)), std::string::npos) << e.what();
        }
        // A refused level leaves the membership of the last good row untouched.
        EXPECT_EQ(p.groupOf, (std::vector<int>{-4, 0, 0, 9}));
    }
}

// Groups of equal size keep ascending id order in both sorts: the
// partition's own ids in renumberAndSort, first appearance in
// createGroupsOrderedBySize.
TEST(Partition, EqualSizesKeepIdOrder)
{
    Partition p(std::vector<int>{9, 4, 9, 4, 6});
    // Groups 4 and 9 have two members each and 6 has one, so 4 becomes 1, 9 becomes 2 and 6
    // becomes 3.
    p.renumberAndSort(1);
    EXPECT_EQ(p.groupOf, (std::vector<int>{2, 1, 2, 1, 3}));
    // Here 9 appears first and therefore comes before 4.
    const Partition bySize = kvr::graphalgs::createGroupsOrderedBySize(Partition(std::vector<int>{9, 4, 9, 4, 6}));
    EXPECT_EQ(bySize.groupOf, (std::vector<int>{1, 2, 1, 2, 3}));
}

TEST(Partition, Renumbering)
{
    Partition p(std::vector<int>{5, 5, 2, 5, 7});
    // Numbers groups by first appearance, whatever their size, and returns how many there are.
    EXPECT_EQ(p.renumber(1), 3);
    EXPECT_EQ(p.groupOf, (std::vector<int>{1, 1, 2, 1, 3}));
    EXPECT_TRUE(p.groups.empty());

    Partition sorted = sample();
    // Numbers by falling size: 5 has three members, 7 two and 2 one. The group map still carries
    // the old ids afterwards, so it does not match the new membership.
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
    // Without built groups the new ids follow first appearance, 5, 2, 7, and the labels are the
    // new numbers.
    const Partition fresh = unbuilt.createOrRenumberGroupsFromZero();
    EXPECT_EQ(fresh.groupOf, (std::vector<int>{0, 0, 1, 0, 2, 2}));
    EXPECT_EQ(view(fresh), (std::vector<GroupView>{{0, {0, 1, 3}, "0"}, {1, {2}, "1"}, {2, {4, 5}, "2"}}));

    Partition built = sample();
    built.createGroups();
    // With built groups the new ids follow the old ones in ascending order, 2, 5, 7, and the old
    // labels are kept.
    const Partition kept = built.createOrRenumberGroupsFromZero();
    EXPECT_EQ(kept.groupOf, (std::vector<int>{1, 1, 0, 1, 2, 2}));
    EXPECT_EQ(view(kept), (std::vector<GroupView>{{0, {2}, "2"}, {1, {0, 1, 3}, "5"}, {2, {4, 5}, "7"}}));
    EXPECT_EQ(kept.name, "sample");

    // Labels follow the group of each new group's first member.
    Partition labelled = sample();
    labelled.createGroups();
    labelled.groups[7].label = "seven";
    // The last argument asks for the old labels in place of the new numbers.
    const Partition copied = kvr::graphalgs::createGroupsOrderedBySize(labelled, "copy", true);
    EXPECT_EQ(view(copied), (std::vector<GroupView>{{1, {0, 1, 3}, "5"}, {2, {4, 5}, "seven"}, {3, {2}, "2"}}));
}

TEST(Partition, JoinRemoveAndSplit)
{
    Partition p = sample();
    p.createGroups();
    // Joining a group with itself or with an unknown id is refused.
    EXPECT_FALSE(p.joinGroups(5, 5));
    EXPECT_FALSE(p.joinGroups(5, 9));
    // The second group goes into the first, which keeps its id but loses its label.
    ASSERT_TRUE(p.joinGroups(5, 7));
    EXPECT_EQ(p.groupOf, (std::vector<int>{5, 5, 2, 5, 5, 5}));
    EXPECT_EQ(view(p), (std::vector<GroupView>{{2, {2}, "2"}, {5, {0, 1, 3, 4, 5}, ""}}));

    Partition r = sample();
    r.createGroups();
    // Removing a group also takes its nodes out of the membership, so later nodes move down: node
    // 3 becomes 2 and node 5 becomes 4.
    const auto next = r.removeGroup(r.groups.find(2));
    ASSERT_NE(next, r.groups.end());
    EXPECT_EQ(next->first, 5);
    EXPECT_EQ(r.groupOf, (std::vector<int>{5, 5, 5, 7, 7}));
    // The remaining member lists follow the shortened membership vector.
    EXPECT_EQ(view(r), (std::vector<GroupView>{{5, {0, 1, 2}, "5"}, {7, {3, 4}, "7"}}));
    EXPECT_EQ(r.removeGroup(r.groups.end()), r.groups.end());

    Partition s = sample();
    s.createGroups();
    // The split needs one entry per member; group 5 has three, so two entries are refused.
    EXPECT_FALSE(s.partitionGroup(s.groups.find(5), Partition(std::vector<int>{0, 1})));
    EXPECT_FALSE(s.partitionGroup(s.groups.cend(), Partition(std::vector<int>{0})));
    // Entries follow the member list 0, 1, 3, so node 3 gets the last one. New ids start after the
    // largest existing id, 7, which gives 8 and 9, and group 5 disappears.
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
    // Standard containers do not promise to keep their contents when moved onto themselves, so the
    // assignment has to handle that case.
    p = std::move(alias);
    EXPECT_EQ(p.groupOf.size(), 6u);
    EXPECT_EQ(p.groups.size(), 3u);
    EXPECT_EQ(p.name, "sample");
    // Clearing drops the membership and the groups but keeps the name.
    p.clear();
    EXPECT_TRUE(p.groupOf.empty());
    EXPECT_TRUE(p.groups.empty());
    EXPECT_EQ(p.name, "sample");
}

}  // namespace
