/*
 * Keeps a group id per node in groupOf and, beside it, a map from group id to member nodes and
 * label. The set methods write groupOf alone, so createGroups has to run before the map agrees
 * with the ids again. The methods that return a Partition build a new object, while joinGroups,
 * removeGroup and partitionGroup edit both views in place.
 */
#include "kelvra/clustering/partition.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <unordered_map>

#include "kelvra/kvr_exception.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/random_init.h"
#include "kelvra/string_utils.h"

namespace kvr {
namespace graphalgs {

namespace {

// (id, member count) of every group, ascending id, sorted by decreasing
// count. Stable, so groups of equal size stay in ascending id order.
std::vector<std::pair<int, unsigned>> groupsBySize(const Partition::GroupMap& groups)
{
    std::vector<std::pair<int, unsigned>> sizes;
    sizes.reserve(groups.size());
    for (const auto& entry : groups)
        sizes.emplace_back(entry.first, static_cast<unsigned>(entry.second.members.size()));
    std::stable_sort(sizes.begin(), sizes.end(), GroupSort);
    return sizes;
}

}  // namespace

Partition& Partition::operator=(const Partition& other)
{
    if (this == &other) return *this;
    groupOf = other.groupOf;
    groups = other.groups;
    name = other.name;
    value = other.value;
    return *this;
}

Partition& Partition::operator=(Partition&& other) noexcept
{
    if (this == &other) return *this;
    groupOf = std::move(other.groupOf);
    groups = std::move(other.groups);
    name = std::move(other.name);
    value = other.value;
    return *this;
}

// Puts every node into group 1, not 0. A negative n counts as 0, since the cast to size_t would
// turn it into a huge length.
void Partition::setComplete(int n)
{
    groupOf.assign(static_cast<std::size_t>(std::max(n, 0)), 1);
}

void Partition::setIdentity(int n)
{
    groupOf.resize(static_cast<std::size_t>(std::max(n, 0)));
    for (std::size_t i = 0; i < groupOf.size(); ++i) groupOf[i] = static_cast<int>(i);
}

void Partition::setRandom(int n, int k)
{
    CRandomInit seedOnFirstUse;
    groupOf.resize(static_cast<std::size_t>(std::max(n, 0)));
    CRandomInit::Lock lock;
    for (int& g : groupOf) g = randomGroupId(CRandomInit::_rng.rand(), k);
}

// Truncates k * u: k = 4 and u = 0.6 give 2. The clamp matters for u = 1, where the product is 4
// but the last id is 3.
int Partition::randomGroupId(double u, int k)
{
    const int id = static_cast<int>(k * u);
    return (k > 0 && id >= k) ? k - 1 : id;
}

void Partition::set(const CDenseGraphT<int, int>& matrix, int level)
{
    if (level < 0 || level >= matrix.rows())
        throw kvr_exception("Partition level " + kvr::util::toString(level) + " is outside the " +
                            kvr::util::toString(matrix.rows()) + " rows of the level matrix.");
    const int n = matrix.cols();
    groupOf.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) groupOf[static_cast<std::size_t>(i)] = matrix(level, i);
}

template <class T>
void Partition::set(const std::vector<T>& values)
{
    groupOf.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) groupOf[i] = static_cast<int>(values[i]);
}

// Nodes are visited in ascending order, so each member list comes out sorted, which the merge in
// joinGroups relies on. Labels are reset to the decimal id.
void Partition::createGroups()
{
    groups.clear();
    for (std::size_t i = 0; i < groupOf.size(); ++i) groups[groupOf[i]].members.push_back(static_cast<int>(i));
    for (auto& entry : groups) entry.second.label = kvr::util::toString(entry.first);
}

// Hands out ids in order of first appearance: with base 0, {7, 3, 7, 5} becomes {0, 1, 0, 2} and 3
// is returned. emplace keeps an existing entry, so a known id ignores the number offered.
int Partition::renumber(int base)
{
    groups.clear();
    std::unordered_map<int, int> newId;
    for (int& g : groupOf) {
        const auto found = newId.emplace(g, base + static_cast<int>(newId.size()));
        g = found.first->second;
    }
    return static_cast<int>(newId.size());
}

void Partition::renumberAndSort(int base)
{
    createGroups();
    const auto sizes = groupsBySize(groups);
    std::unordered_map<int, int> newId;
    for (std::size_t k = 0; k < sizes.size(); ++k) newId[sizes[k].first] = base + static_cast<int>(k);
    for (int& g : groupOf) g = newId[g];
}

Partition Partition::createZeroBasedGroups() const
{
    Partition result(groupOf);
    result.renumber(0);
    result.createGroups();
    result.name = name;
    result.value = value;
    return result;
}

// Numbers groups by their position in the map and keeps their labels, unlike
// createZeroBasedGroups, which makes new ones. The map must be current: a node that no group lists
// ends up with id 0.
Partition Partition::renumberGroupsFromZero() const
{
    Partition result(std::vector<int>(groupOf.size(), 0));
    result.value = value;
    result.name = name;
    int k = 0;
    for (const auto& entry : groups) {
        for (int member : entry.second.members) result.groupOf.at(static_cast<std::size_t>(member)) = k;
        result.groups.emplace(k, entry.second);
        ++k;
    }
    return result;
}

Partition Partition::createOrRenumberGroupsFromZero() const
{
    return groups.empty() ? createZeroBasedGroups() : renumberGroupsFromZero();
}

void Partition::clear()
{
    groupOf.clear();
    groups.clear();
}

// Moves the members of b into a, which keeps its id but loses its label. Equal or unknown ids
// return false and change nothing.
bool Partition::joinGroups(int a, int b)
{
    if (a == b) return false;
    const auto itA = groups.find(a);
    const auto itB = groups.find(b);
    if (itA == groups.end() || itB == groups.end()) return false;

    std::vector<int> merged;
    merged.reserve(itA->second.members.size() + itB->second.members.size());
    std::merge(itA->second.members.begin(), itA->second.members.end(), itB->second.members.begin(),
               itB->second.members.end(), std::back_inserter(merged));
    itA->second.members = std::move(merged);
    itA->second.label.clear();
    for (int member : itB->second.members) groupOf.at(static_cast<std::size_t>(member)) = a;
    groups.erase(itB);
    return true;
}

// Deletes the group together with its nodes, so later nodes move up: with groupOf {1, 2, 1, 3},
// dropping group 2 gives newIndex {0, 1, 1, 2}, and node 3 becomes node 2. The table has to be
// filled before groupOf shrinks.
Partition::iterator Partition::removeGroup(iterator group)
{
    if (group == groups.end()) return group;
    const int id = group->first;
    // newIndex[i]: position of node i once the removed nodes are gone.
    std::vector<int> newIndex(groupOf.size());
    int kept = 0;
    for (std::size_t i = 0; i < groupOf.size(); ++i) {
        newIndex[i] = kept;
        if (groupOf[i] != id) ++kept;
    }
    groupOf.erase(std::remove(groupOf.begin(), groupOf.end(), id), groupOf.end());
    const iterator next = groups.erase(group);
    for (auto& entry : groups)
        for (int& member : entry.second.members)
            if (member >= 0 && static_cast<std::size_t>(member) < newIndex.size())
                member = newIndex[static_cast<std::size_t>(member)];
    return next;
}

// Entry i of sub belongs to the i-th member of the group. Its ids are shifted past the largest one
// in use: with largest 4, sub ids 0 and 1 become 5 and 6.
bool Partition::partitionGroup(const_iterator group, const Partition& sub)
{
    if (group == groups.cend()) return false;
    const std::vector<int>& members = group->second.members;
    if (sub.groupOf.size() != members.size()) return false;

    const int largest = groupOf.empty() ? -1 : *std::max_element(groupOf.begin(), groupOf.end());
    for (std::size_t i = 0; i < members.size(); ++i)
        groupOf.at(static_cast<std::size_t>(members[i])) = sub.groupOf[i] + largest + 1;
    // Comes last because it clears the map, which ends the life of members and of the caller's
    // iterator.
    createGroups();
    return true;
}

// Equal sizes must compare false both ways, as the sort requires a strict order; >= would break
// that.
bool GroupSort(const std::pair<int, unsigned>& a, const std::pair<int, unsigned>& b)
{
    return a.second > b.second;
}

// Finds the matching group through the first member, so both partitions must number their nodes
// alike. Where no match exists, the label in to stays.
void copyGroupLabels(const Partition& from, Partition& to)
{
    for (auto& entry : to.groups) {
        if (entry.second.members.empty()) continue;
        const int x = entry.second.members.front();
        if (x < 0 || static_cast<std::size_t>(x) >= from.groupOf.size()) continue;
        const auto source = from.groups.find(from.groupOf[static_cast<std::size_t>(x)]);
        if (source != from.groups.end()) entry.second.label = source->second.label;
    }
}

// New ids start at 1 for the largest group: if ids 0 and 1 have 2 and 5 members, newId is {2, 1}.
// Labels are copied after createGroups, which would overwrite them.
Partition createGroupsOrderedBySize(const Partition& p, const std::string& name, bool copyLabels)
{
    Partition r = p.createZeroBasedGroups();
    r.name = name;
    const auto sizes = groupsBySize(r.groups);
    // Zero-based ids 0 .. size-1 index the new ids directly.
    std::vector<int> newId(sizes.size());
    for (std::size_t k = 0; k < sizes.size(); ++k) newId[static_cast<std::size_t>(sizes[k].first)] = static_cast<int>(k) + 1;
    for (int& g : r.groupOf) g = newId[static_cast<std::size_t>(g)];
    r.createGroups();
    r.value = p.value;
    if (copyLabels) copyGroupLabels(p, r);
    return r;
}

Partition createGroupsOrderedBySize(const Partition& p)
{
    return createGroupsOrderedBySize(p, p.name, false);
}

template void Partition::set<float>(const std::vector<float>& values);

}  // namespace graphalgs
}  // namespace kvr
