// The sub-group report's output network: the grouped matrix as a network
// with one group node set per result, membership and co-membership graphs,
// group attributes and block-model graphs.

#include "kelvra/clustering/partition.h"
#include "kelvra/model/network.h"
#include "kelvra/netops/network_utils.h"
#include "kelvra/netops/partition_membership.h"
#include "velk/netcache/net_cache.h"
#include "velk/reports/framework/report_formatting.h"
#include "velk/reports/subgroup/velkreports_subgroup.h"

namespace {

using SubgroupMembership = kvr::netalgs::PartitionMembership<CReportSubGroup::Network>;

// The ids keep the order of the matrix's row node sets. Callers also use the size of the result:
// exactly one id means that the matrix rows are the nodes of a single node set.
std::vector<kvr::NodeSetID> subgroupRowNodesetIds(const CReportSubGroup::MetaMatrix& matrix)
{
    std::vector<kvr::NodeSetID> ids;
    for (const CNodeSet& nodes : matrix.rowNodesets) ids.push_back(nodes.id);
    return ids;
}

}  // namespace

namespace local {

// Counts, for each pair of nodes, how many groups hold both. With groups {0,1,2} and {1,2}, cells
// (1,2) and (2,1) become 2, while (0,1) and (0,2) and their mirrors become 1. Member indices
// address rows and columns alike, so they must lie below nodeCount.
void createCoOccurrenceMatrix(const std::map<int, kvr::graphalgs::Partition::Group>& groups, int nodeCount,
                              CReportSubGroup::SF& graph)
{
    graph.resize(nodeCount, nodeCount, 0.0);
    for (const auto& entry : groups) {
        const std::vector<int>& members = entry.second.members;
        for (std::size_t i = 0; i < members.size(); ++i) {
            // Running k only up to i visits each pair once and never pairs a position with itself.
            // Three members give three pairs and six increments, and writing both cells keeps the
            // matrix symmetric.
            for (std::size_t k = 0; k < i; ++k) {
                graph.atWithInsertion(members[i], members[k]) += 1.0f;
                graph.atWithInsertion(members[k], members[i]) += 1.0f;
            }
        }
    }
}

}  // namespace local

// Handles results in which a node has one group id. The unnamed flag is ignored, and the name is
// extended, so "Louvain" yields the node set "Louvain groups" and the attribute "Louvain group".
void CReportSubGroup::createOutputNetwork(const kvr::graphalgs::Partition& partition, const std::string& name, bool,
                                          CNetworkT<SF>& network)
{
    // Everything below must use the relabelled partition, not the argument. The node set, the
    // membership graphs, the attributes and the block model would otherwise disagree on which
    // group an id means.
    const kvr::graphalgs::Partition relabelled = kvr::graphalgs::createGroupsOrderedBySize(partition);
    const std::string groupName = name + " groups";
    const kvr::NodeSetID groupId(kvr::NodeSetType(groupName), groupName);
    SubgroupMembership::createNodeset(groupId, relabelled.groups, network);
    const std::vector<kvr::NodeSetID> rowIds = subgroupRowNodesetIds(metaMatrix);
    if (groupMembershipFile.present) {
        kvr::netalgs::NetworkPartition membership;
        membership.partition = relabelled;
        membership.nodesetIds = rowIds;
        // Group keys are ordered, so the first one is the smallest: keys 1,2,3 give true and 0,1,2
        // give false. The empty test has to come first, because begin() of an empty map can't be
        // dereferenced.
        membership.startsAtOne = !relabelled.groups.empty() && relabelled.groups.begin()->first == 1;
        SubgroupMembership::createGraphs(membership, groupId, network);
        SubgroupMembership::createNodeAttributes(membership, name + " group", network);
    }
    CBlockModel model;
    if (createBlockModel(metaMatrix, relabelled, model))
        addBlockModelGraph(model, static_cast<velk::block_model::EdgeValueType>(blockModelParameters.method),
                           groupId, network);
}

// Handles results given as a list of groups, where a node may appear in several. An empty list
// returns before anything is added, so no group node set without nodes is left behind.
void CReportSubGroup::createOutputNetwork(const GroupMap& groups, const std::string& name, bool useLabels,
                                          CNetworkT<SF>& network)
{
    if (groups.empty()) return;
    const kvr::NodeSetID groupId(kvr::NodeSetType(name), name);
    // Without labels the group nodes are created from a count and a prefix built from the
    // capitalized name, so only the number of groups matters here, not their keys.
    if (useLabels)
        SubgroupMembership::createNodeset(groupId, groups, network);
    else
        SubgroupMembership::createNodeset(groupId, static_cast<int>(groups.size()),
                                          velk::reports::capitalize(name) + "-", network);
    const std::vector<kvr::NodeSetID> rowIds = subgroupRowNodesetIds(metaMatrix);
    if (groupMembershipFile.present) {
        SubgroupMembership::createGraphs(rowIds, groups, groupId, network);
        SubgroupMembership::createNodeAttributes(rowIds, groups, useLabels, name, network);
    }
    // The graph is square over one node set, and its indices are matrix rows. With two or more row
    // node sets those indices would run across sets, so the graph is left out even if the script
    // asks for it.
    if (getParameter("groupCoMembership", false) != nullptr && rowIds.size() == 1) {
        auto graph = network.addGraph(kvr::GraphID(rowIds[0], rowIds[0], "co-" + name + "-membership"));
        local::createCoOccurrenceMatrix(groups, metaMatrix.rows(), *graph);
    }
    CBlockModel model;
    if (createBlockModel(metaMatrix, groups, model)) {
        model.name = name;
        addBlockModelGraph(model, static_cast<velk::block_model::EdgeValueType>(blockModelParameters.method),
                           groupId, network);
    }
}

// Fills the network in stages: the grouped matrix first, then the partitions, and last the dense
// subgraphs, the neighbour graph and the motifs. The later stages look up or link to the row node
// sets, so the matrix has to go in before them.
void CReportSubGroup::createOutputNetwork(CNetCache& cache, Network& network)
{
    indeterminateProgress("Creating output networks...");
    const Network& input = cache.net();
    metaMatrix.get(network);
    network.id = input.id + " Groups";
    // The caller may pass the cache's own network as the target, in which case there is nothing to
    // copy.
    if (&network != &input) {
        network.properties = input.properties;
        network.sources = input.sources;
    }
    for (const auto& entry : successes) {
        if (!entry.second) continue;
        // Successful algorithms without a partition come back with an empty groupOf and are
        // skipped here. Dense subgraphs and motifs are added from their group lists further down.
        const kvr::graphalgs::Partition partition = getOutputPartition(entry.first);
        if (!partition.groupOf.empty()) createOutputNetwork(partition, entry.first.name, false, network);
    }
    if (isSuccess(velk::reports::subgroup::DENSE_SUBGRAPH))
        createOutputNetwork(denseSubgraphs.groups, "Dense Subgraph", false, network);
    if (isSuccess(velk::reports::subgroup::NEAREST_NEIGHBOR) && metaMatrix.rowNodesets.size() == 1) {
        const kvr::NodeSetID& nodeset = metaMatrix.rowNodesets.front().id;
        const kvr::GraphID id(nodeset, nodeset,
                              "k-Nearest Neighbor (k = " + std::to_string(nearestNeighbor.bestK) + ")");
        // The neighbour graph is indexed by matrix row. It is added only if the node set exists in
        // this network and has as many nodes as the graph has rows, since otherwise rows and nodes
        // would not line up.
        const auto nodes = network.getNodeSet(nodeset, false);
        if (nodes != network.nodeSets.end() &&
            static_cast<int>(nodes->nodeIds.size()) == nearestNeighbor.neighborGraph.rows())
            network.addGraph(id, nearestNeighbor.neighborGraph);
    }
    if (isSuccess(velk::reports::subgroup::MOTIFS)) {
        for (const AlgorithmInfo& info : velk::reports::subgroup::MotifAlgorithms) {
            GroupMap groups;
            if (getOutputGroups(info, groups)) createOutputNetwork(groups, info.key, false, network);
        }
        // The forest's node indices are the meta-matrix rows, so it stands
        // for a node set only when the rows are that one node set's nodes;
        // the group node sets added above do not matter.
        const auto& forest = patterns.spanningForest;
        // The test for existing graphs protects the front() call below, which takes the first
        // graph's id as the stem of the tree's name.
        if (patternParameters.minimumSpanningTree.enabled && metaMatrix.rowNodesets.size() == 1 &&
            !network.graphs.empty()) {
            const kvr::NodeSetID nodeset = metaMatrix.rowNodesets.front().id;
            const auto nodes = network.getNodeSet(nodeset, false);
            if (nodes != network.nodeSets.end() && nodes->nodeIds.size() == forest.parents.size()) {
                const kvr::GraphID id(nodeset, nodeset, network.graphs.front().id.toString() + " - MST");
                forest.getForest(*velk::utils::getOrCreateGraph(id, network));
            }
        }
    }
}

void CReportSubGroup::appendDynetml(CNetCache& cache)
{
    // An output network that already has node sets is kept, so a repeated call doesn't add the
    // groups twice.
    if (outputNetwork.nodeSets.empty()) createOutputNetwork(cache, outputNetwork);
}
