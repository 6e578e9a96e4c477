#pragma once
// Writing a grouping back into a meta-network: a group node set, membership
// graphs from each grouped node set to it, and group attributes; and the
// fuzzy overlapping groups of one graph stored as a group node set with a
// hierarchy graph and a membership graph.
//
// Defined for N = CNetworkT<CSparseGraphT<float, float, SparseMatrixT<float> > >.

#include <string>
#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/identifiers.h"

namespace kvr {
namespace netalgs {

// A partition over the nodes of several node sets laid end to end: node i
// of the k-th listed node set is element i + (nodes of the node sets before
// it).
struct NetworkPartition {
    kvr::graphalgs::Partition partition;
    std::vector<kvr::NodeSetID> nodesetIds;
    // The group numbers run from 1 to the number of groups.
    bool startsAtOne = false;
};

template <class N>
class PartitionMembership {
public:
    using NodeSetsIterator = typename N::NodeSetsIterator;
    using Groups = kvr::graphalgs::Partition::GroupMap;

    // Replaces any node set of that id (with its graphs) by one node per
    // group, in map order, named by the group's label or, unlabelled, by
    // its position.
    static NodeSetsIterator createNodeset(const kvr::NodeSetID& id, const Groups& groups, N& network);
    // The same with `count` nodes named prefix + 1, prefix + 2, ...
    static NodeSetsIterator createNodeset(const kvr::NodeSetID& id, int count, const std::string& prefix,
                                          N& network);

    // One graph from each listed node set to the group node set, edge
    // (node, its group) = 1. Throws "Could not create the membership graphs
    // because no group nodeset exists.", "... because the existing group
    // nodeset differs in size.", "Could not find the nodeset in the network:
    // <id>" or "Partition index is out of range.".
    static void createGraphs(const NetworkPartition& partition, const kvr::NodeSetID& groupNodesetId, N& network);
    // The same from a groups map: edge (member, j) = 1 for the j-th group.
    static void createGraphs(const std::vector<kvr::NodeSetID>& nodesetIds, const Groups& groups,
                             const kvr::NodeSetID& groupNodesetId, N& network);

    // A single-valued categoryNumber attribute holding each node's group as
    // stored in the partition.
    static void createNodeAttributes(const NetworkPartition& partition, const kvr::string_lowercase& name,
                                     N& network);
    // One attribute per group (its label when useLabels, else
    // prefix-<j + 1>), 1 for the group's members.
    static void createNodeAttributes(const std::vector<kvr::NodeSetID>& nodesetIds, const Groups& groups,
                                     bool useLabels, const std::string& prefix, N& network);
};

// Runs the fuzzy overlapping groups (fog::run) on the input graph with
// samplesPerNode and sampleSize, then replaces any node set of the group id
// by the groups and adds the hierarchy graph (groups x groups) and the
// membership graph (groups x the input graph's source nodes). Throws
// "Could not find the input graph with id = <id>".
template <class N>
void createFuzzyGroups(N& network, const kvr::GraphID& inputGraphId, const kvr::NodeSetID& groupNodesetId,
                       const kvr::GraphID& hierarchyGraphId, const kvr::GraphID& membershipGraphId,
                       int samplesPerNode, int sampleSize);

}  // namespace netalgs
}  // namespace kvr
