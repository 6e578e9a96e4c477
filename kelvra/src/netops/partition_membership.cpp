/*
 * Turns a grouping of nodes into network data: a nodeset with one node per group, graphs linking
 * nodes to their groups, or group columns on the nodes. A grouping numbers its nodes through the
 * listed nodesets laid end to end, so the functions walk those nodesets in order and subtract a
 * running offset to get a local index. createGraphs needs a group nodeset of matching size to
 * exist already, which createNodeset can provide. createFuzzyGroups stands apart: it has the
 * groups computed from an input graph and stores the resulting nodeset and two graphs.
 */
#include "kelvra/netops/partition_membership.h"

#include <algorithm>

#include "kelvra/clustering/fuzzy_groups.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/model/network.h"

namespace kvr {
namespace netalgs {

namespace {

const char* const NO_GROUP_NODESET = "Could not create the membership graphs because no group nodeset exists.";
const char* const GROUP_SIZE_DIFFERS =
    "Could not create the membership graphs because the existing group nodeset differs in size.";
const char* const OUT_OF_RANGE = "Partition index is out of range.";

// Insists on one node per group, because createGraphs uses group numbers directly as column
// indices.
template <class N>
typename N::NodeSetsIterator groupNodeset(N& network, const kvr::NodeSetID& id, std::size_t groupCount)
{
    const auto set = network.getNodeSet(id, false);
    if (set == network.nodeSets.end()) throw kvr_exception(NO_GROUP_NODESET);
    if (set->nodeIds.size() != groupCount) throw kvr_exception(GROUP_SIZE_DIFFERS);
    return set;
}

template <class N>
typename N::NodeSetsIterator listedNodeset(N& network, const kvr::NodeSetID& id)
{
    const auto set = network.getNodeSet(id, false);
    if (set == network.nodeSets.end()) throw kvr_exception("Could not find the nodeset in the network: " + id.toString());
    return set;
}

// Removes any column of that name and creates it as a single-valued category number.
CNodeAttributeValues& replaceAttribute(CNodeSet& set, const kvr::string_lowercase& name)
{
    // Without the removal, getOrCreate could hand back an existing column with values left from an
    // earlier run.
    set.nodeAttributes.remove(name);
    return set.nodeAttributes.getOrCreate(AttributeInfo(name, AttributeType::CATEGORY_NUMBER, true))->second;
}

}  // namespace

// Node order follows the iteration order of groups, which the createGraphs overload taking Groups
// also uses for its columns, so node j describes column j.
template <class N>
typename N::NodeSetsIterator PartitionMembership<N>::createNodeset(const kvr::NodeSetID& id, const Groups& groups,
                                                                   N& network)
{
    network.removeNodeSet(network.getNodeSet(id, false));
    auto set = network.addNodeSet(id, static_cast<int>(groups.size()));
    int position = 0;
    for (const auto& entry : groups) {
        const std::string& label = entry.second.label;
        // Unlabelled groups are named by zero-based position: labels "a", "", "b" give nodes a, 1
        // and b.
        set->setNodeId(position, label.empty() ? std::to_string(position) : label);
        ++position;
    }
    return set;
}

template <class N>
typename N::NodeSetsIterator PartitionMembership<N>::createNodeset(const kvr::NodeSetID& id, int count,
                                                                   const std::string& prefix, N& network)
{
    network.removeNodeSet(network.getNodeSet(id, false));
    // A negative count gives an empty nodeset. Names count from one, so prefix "g" and count 3
    // give g1, g2, g3.
    count = std::max(0, count);
    auto set = network.addNodeSet(id, count);
    for (int i = 0; i < count; ++i) set->setNodeId(i, prefix + std::to_string(i + 1));
    return set;
}

// Builds one graph per listed nodeset, with its nodes as rows, the groups as columns and a 1 where
// a node meets its group.
template <class N>
void PartitionMembership<N>::createGraphs(const NetworkPartition& partition, const kvr::NodeSetID& groupNodesetId,
                                          N& network)
{
    std::vector<int> groupOf;
    std::size_t groupCount = 0;
    if (partition.startsAtOne) {
        groupOf.reserve(partition.partition.groupOf.size());
        // The largest number used fixes the group count, so an unused number below it still takes
        // a column: {1, 3, 1} becomes {0, 2, 0} with three groups.
        int largest = 0;
        for (int g : partition.partition.groupOf) {
            groupOf.push_back(g - 1);
            largest = std::max(largest, g);
        }
        groupCount = static_cast<std::size_t>(largest);
    } else {
        const kvr::graphalgs::Partition zeroBased = partition.partition.createZeroBasedGroups();
        groupOf = zeroBased.groupOf;
        groupCount = zeroBased.groups.size();
    }

    const auto groupSet = groupNodeset(network, groupNodesetId, groupCount);
    const kvr::NodeSetID groupId = groupSet->id;
    std::size_t offset = 0;
    for (const kvr::NodeSetID& id : partition.nodesetIds) {
        const auto set = listedNodeset(network, id);
        const std::size_t count = set->nodeIds.size();
        // The partition must cover the nodes of this set; entries left over after the last set are
        // ignored. With sets of 3 and 2 nodes, the second set reads entries 3 and 4.
        if (groupOf.size() < offset + count) throw kvr_exception(OUT_OF_RANGE);
        // A one-based partition holding a number outside 1 .. groups.
        for (std::size_t i = 0; i < count; ++i) {
            const int g = groupOf[offset + i];
            if (g < 0 || static_cast<std::size_t>(g) >= groupCount) throw kvr_exception(OUT_OF_RANGE);
        }
        // Added only after the checks above, so a rejected nodeset leaves no graph of its own
        // behind.
        auto graph = network.addGraph(kvr::GraphID(set->id, groupId, ""), static_cast<int>(count),
                                      static_cast<int>(groupCount));
        for (std::size_t i = 0; i < count; ++i) graph->setEdge(static_cast<int>(i), groupOf[offset + i], 1.0f);
        offset += count;
    }
}

// Here a node may belong to several groups and then gets an edge in several columns; a node in no
// group keeps an empty row.
template <class N>
void PartitionMembership<N>::createGraphs(const std::vector<kvr::NodeSetID>& nodesetIds, const Groups& groups,
                                          const kvr::NodeSetID& groupNodesetId, N& network)
{
    const auto groupSet = groupNodeset(network, groupNodesetId, groups.size());
    const kvr::NodeSetID groupId = groupSet->id;
    int offset = 0;
    for (const kvr::NodeSetID& id : nodesetIds) {
        const auto set = listedNodeset(network, id);
        const int count = static_cast<int>(set->nodeIds.size());
        auto graph = network.addGraph(kvr::GraphID(set->id, groupId, ""), count, static_cast<int>(groups.size()));
        int j = 0;
        for (const auto& entry : groups) {
            // Members outside this nodeset's window are left to another pass. With sets of 3 and 2
            // nodes, member 4 fails 0 <= e < 3, then passes 3 <= e < 5 and becomes row 1.
            for (int e : entry.second.members)
                if (e >= offset && e < offset + count) graph->setEdge(e - offset, j, 1.0f);
            ++j;
        }
        offset += count;
    }
}

// Writes the group numbers as the partition holds them, since startsAtOne is not consulted here.
template <class N>
void PartitionMembership<N>::createNodeAttributes(const NetworkPartition& partition,
                                                  const kvr::string_lowercase& name, N& network)
{
    const std::vector<int>& groupOf = partition.partition.groupOf;
    std::size_t offset = 0;
    for (const kvr::NodeSetID& id : partition.nodesetIds) {
        const auto set = listedNodeset(network, id);
        const std::size_t count = set->nodeIds.size();
        if (groupOf.size() < offset + count) throw kvr_exception(OUT_OF_RANGE);
        CNodeAttributeValues& values = replaceAttribute(*set, name);
        for (std::size_t i = 0; i < count; ++i)
            values.addNumber(static_cast<int>(i), static_cast<float>(groupOf[offset + i]));
        offset += count;
    }
}

// Creates one column per group on each listed nodeset and puts 1 on the members; other nodes get
// no value. A nodeset without members of a group still receives its column.
template <class N>
void PartitionMembership<N>::createNodeAttributes(const std::vector<kvr::NodeSetID>& nodesetIds,
                                                  const Groups& groups, bool useLabels, const std::string& prefix,
                                                  N& network)
{
    int offset = 0;
    for (const kvr::NodeSetID& id : nodesetIds) {
        const auto set = listedNodeset(network, id);
        const int count = static_cast<int>(set->nodeIds.size());
        int j = 0;
        for (const auto& entry : groups) {
            // Labels have to differ between groups, since replaceAttribute drops an earlier column
            // of the same name. Without labels, prefix "grp" gives grp-1, grp-2 and so on.
            const kvr::string_lowercase name =
                useLabels ? kvr::string_lowercase(entry.second.label) : kvr::string_lowercase(prefix + "-" + std::to_string(j + 1));
            CNodeAttributeValues& values = replaceAttribute(*set, name);
            for (int e : entry.second.members)
                if (e >= offset && e < offset + count) values.addNumber(e - offset, 1.0f);
            ++j;
        }
        offset += count;
    }
}

template <class N>
void createFuzzyGroups(N& network, const kvr::GraphID& inputGraphId, const kvr::NodeSetID& groupNodesetId,
                       const kvr::GraphID& hierarchyGraphId, const kvr::GraphID& membershipGraphId,
                       int samplesPerNode, int sampleSize)
{
    const auto input = network.getGraph(inputGraphId, false);
    if (input == network.graphs.end())
        throw kvr_exception("Could not find the input graph with id = " + inputGraphId.toString());

    // Results go into local objects first, so the network stays unchanged while fog::run reads the
    // input graph that lives in it, and an exception there leaves the network as it was.
    CNodeSet groups(groupNodesetId, 0);
    typename N::Graph hierarchy;
    typename N::Graph membership;
    fog::run(*input, samplesPerNode, sampleSize, groups, hierarchy, membership);

    network.removeNodeSet(network.getNodeSet(groupNodesetId, false));
    network.addNodeSet(groups);
    network.addGraph(hierarchyGraphId, hierarchy);
    network.addGraph(membershipGraphId, membership);
}

// ---------------------------------------------------------------------------

using SparseFloatNet = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >;

// The template bodies live in this source file, so a further network type has to be instantiated
// here too.
template class PartitionMembership<SparseFloatNet>;
template void createFuzzyGroups<SparseFloatNet>(SparseFloatNet&, const kvr::GraphID&, const kvr::NodeSetID&,
                                                const kvr::GraphID&, const kvr::GraphID&, int, int);

}  // namespace netalgs
}  // namespace kvr
