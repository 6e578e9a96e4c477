/*
 * Finds groups of nodes that Louvain clustering keeps together in each of two or more networks
 * over the same node sets. Each graph is made symmetric where needed, intersected into a running
 * common graph and clustered on its own. Nodes are then joined along common edges whose two ends
 * share a group in all partitions, and the connected pieces become the membership, which is
 * replaced only when the run succeeds.
 */
#include "kelvra/clustering/co_cluster.h"

#include <cstddef>

#include "kelvra/algorithms/components.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/graph_union.h"
#include "kelvra/clustering/disjoint_sets.h"
#include "kelvra/model/network.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/string_utils.h"

template <class G>
bool CClusterCoCluster<G>::compute(const CNetworkT<G>& network, const std::set<kvr::GraphID>& graphs)
{
    if (graphs.size() < 2) return false;
    const kvr::GraphID& first = *graphs.begin();
    G common;
    int n = 0;
    std::vector<kvr::graphalgs::Partition> partitions;
    bool isFirst = true;
    for (const kvr::GraphID& id : graphs) {
        if (!kvr::util::equalsNoCase(id.type.source.id, first.type.source.id) ||
            !kvr::util::equalsNoCase(id.type.target.id, first.type.target.id))
            return false;
        const auto found = network.getGraph(id, false);
        if (found == network.graphs.end()) return false;
        G symmetrized;
        const G* graph = &*found;
        if (!graph->matrixProperties.symmetric) {
            if (!kvr::graphalgs::symmetrize(*graph, symmetrized, kvr::graphalgs::SYMMETRIZE_MAXIMUM)) return false;
            graph = &symmetrized;
        }
        if (isFirst) {
            common = *graph;
            n = common.rows();
            isFirst = false;
        } else {
            G next;
            kvr::graphalgs::intersectGraph(common, *graph, kvr::graphalgs::UNION_MINIMUM, next);
            // The diagonal flag is read again after the loop, so the intersection has to carry the
            // flags of the graph it replaces.
            next.matrixProperties = common.matrixProperties;
            common = std::move(next);
        }
        if (!louvain.compute(*graph)) return false;
        partitions.push_back(louvain.optimalClusters());
    }

    kvr::graphclusters::DisjointSets sets(static_cast<unsigned>(n));
    const bool selfLoops = common.matrixProperties.diagonal;
    for (int i = 0; i < n; ++i) {
        for (auto it = common.edgesBegin(i); it != common.edgesEnd(i); ++it) {
            const int j = it.alter();
            // The common graph is symmetric, so one triangle covers each pair once.
            if (j > i || (j == i && !selfLoops)) continue;
            bool together = true;
            for (const auto& p : partitions)
                if (p.groupOf[static_cast<std::size_t>(i)] != p.groupOf[static_cast<std::size_t>(j)]) together = false;
            // Ends with groups (2, 2) in one partition and (1, 4) in another stay apart. No longer
            // path can join them either, since each union links nodes with equal groups in all
            // partitions.
            if (together) sets.unionSets(i, j);
        }
    }
    std::vector<int> representative(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) representative[static_cast<std::size_t>(i)] = sets.find(i);
    std::vector<int> result;
    std::vector<int> sizes;
    kvr::graphalgs::createComponents(n, result, sizes, representative);
    membership = std::move(result);
    return true;
}

template class CClusterCoCluster<CSparseGraphT<float, float, SparseMatrixT<float> > >;
