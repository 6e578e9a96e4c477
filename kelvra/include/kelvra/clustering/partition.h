#pragma once
// The result type of every grouping algorithm: each node of one node set
// (or row of one graph) belongs to one group. A partition is a plain value
// with no tie to the graph or node set it describes; node indices are
// positions in that node set.

#include <map>
#include <string>
#include <utility>
#include <vector>

template <class E, class R>
class CDenseGraphT;

namespace kvr {
namespace graphalgs {

class Partition {
public:
    class Group {
    public:
        Group() = default;
        Group(const std::string& label_, const std::vector<int>& members_) : members(members_), label(label_) {}

        void push_back(int member) { members.push_back(member); }

        std::vector<int> members;  // ascending when built by createGroups
        std::string label;
    };

    using GroupMap = std::map<int, Group>;
    using iterator = GroupMap::iterator;
    using const_iterator = GroupMap::const_iterator;

    Partition() = default;
    // The membership vector; the group map stays empty.
    explicit Partition(const std::vector<int>& groupOf_) : groupOf(groupOf_) {}
    Partition(const Partition& other) = default;
    Partition(Partition&& other) noexcept = default;
    Partition& operator=(const Partition& other);
    Partition& operator=(Partition&& other) noexcept;

    // The setters replace every entry of groupOf and leave the group map,
    // name and value alone.

    // n entries, all 1.
    void setComplete(int n);
    // n entries, entry i = i.
    void setIdentity(int n);
    // n entries, entry i = randomGroupId(u, k) with u uniform on [0, 1]
    // drawn from the process-wide generator: ids 0 .. k - 1.
    void setRandom(int n, int k);
    // int(k x u), except that u = 1 gives k - 1, so the id stays below k.
    static int randomGroupId(double u, int k);
    // One entry per matrix column: entry i = element (level, i), one row of
    // the level-by-node matrix of HierarchicalClusters::getPartitionGraph.
    // A level outside the rows throws a kvr_exception naming it, with
    // nothing changed.
    void set(const CDenseGraphT<int, int>& matrix, int level);
    // One entry per value, truncated toward zero. Instantiated for float.
    template <class T>
    void set(const std::vector<T>& values);

    // Rebuilds the group map from groupOf: groups by ascending id, members
    // ascending, labels the decimal ids.
    void createGroups();
    // Renumbers the groups base, base + 1, ... in order of first appearance
    // and empties the group map; returns the number of groups.
    int renumber(int base);
    // Renumbers the groups base, base + 1, ... by decreasing size. The group
    // map is built first and left under the old ids: call createGroups next.
    void renumberAndSort(int base);
    // A copy renumbered 0, 1, ... by first appearance, groups rebuilt.
    Partition createZeroBasedGroups() const;
    // A copy numbered 0, 1, ... in ascending order of the current group map's
    // ids, keeping its member lists and labels.
    Partition renumberGroupsFromZero() const;
    // renumberGroupsFromZero when the group map is built, else
    // createZeroBasedGroups.
    Partition createOrRenumberGroupsFromZero() const;
    // Empties groupOf and the group map; name and value stay.
    void clear();

    // Merges group b into group a (a's label becomes empty). False, with
    // nothing changed, when either id is not in the group map or a == b.
    bool joinGroups(int a, int b);
    // Removes the group's nodes from groupOf (later nodes move forward) and
    // the group from the map; the other groups' member indices are
    // renumbered to the shortened membership vector, labels kept. Returns
    // the following group.
    iterator removeGroup(iterator group);
    // Splits the group by a partition of its members: member i gets
    // sub.groupOf[i] + (largest id + 1); the group map is rebuilt. False,
    // with nothing changed, for the end iterator or a sub-partition whose
    // length differs from the group's member count.
    bool partitionGroup(const_iterator group, const Partition& sub);

    std::vector<int> groupOf;
    GroupMap groups;
    std::string name;
    double value = 0;
};

// Orders (group id, member count) pairs by decreasing count.
bool GroupSort(const std::pair<int, unsigned>& a, const std::pair<int, unsigned>& b);

// Each group of `to` takes the label of the group of `from` that holds its
// first member, when `from` has such a group.
void copyGroupLabels(const Partition& from, Partition& to);

// A copy numbered 1, 2, ... by decreasing group size, groups built.
Partition createGroupsOrderedBySize(const Partition& p, const std::string& name, bool copyLabels);
Partition createGroupsOrderedBySize(const Partition& p);

}  // namespace graphalgs
}  // namespace kvr
