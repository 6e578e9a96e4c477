/*
 * Groups the nodes of a symmetric graph by greedy modularity gain, then shrinks each group to a
 * single node and repeats on the smaller graph. compute drives the loop: compute_level moves nodes
 * between communities until a pass gains too little, createBlockGraph builds the shrunken graph,
 * and initialize resets the shared working state to it. That state holds pointers to the current
 * graph, so the graph has to stay alive and unchanged while a level runs. Each level is stored as
 * a partition of the original nodes, and the last one counts as the result.
 */
#include "kelvra/clustering/louvain.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <numeric>
#include <utility>

#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/random_init.h"

namespace kvr {
namespace graphclusters {
namespace louvain {

// Reads only the lower triangle and stops at the first column above the diagonal, which requires
// ascending columns. An off-diagonal link counts twice in totalWeight and a self link once, so the
// total equals the sum of all matrix entries and also the sum of all degrees.
template <class G>
void GraphData<G>::initialize(const G& g)
{
    graph = &g;
    const int n = g.rows();
    selfLoops.assign(static_cast<std::size_t>(n), 0.0);
    degrees.assign(static_cast<std::size_t>(n), 0.0);
    totalWeight = 0;
    for (int i = 0; i < n; ++i) {
        for (auto it = g.edgesBegin(i), end = g.edgesEnd(i); it != end; ++it) {
            const int j = it.alter();
            if (j > i) break;
            const double w = it.value();
            if (j == i) {
                totalWeight += w;
                selfLoops[static_cast<std::size_t>(i)] = w;
                degrees[static_cast<std::size_t>(i)] += w;
            } else {
                totalWeight += 2 * w;
                degrees[static_cast<std::size_t>(i)] += w;
                degrees[static_cast<std::size_t>(j)] += w;
            }
        }
    }
}

template <class G>
void NeighborData<G>::initialize(const GraphData<G>& data)
{
    graphData = &data;
    const std::size_t n = data.degrees.size();
    // A weight of -1 marks a community as not seen for the current node. Community ids are used as
    // indices here, so they have to stay below the node count.
    neighborWeights.assign(n, -1.0);
    neighborCommunities.assign(n, 0u);
    neighborCount = 0;
}

// Sums the node's link weights per neighbouring community. Only the entries touched by the
// previous call are reset, which keeps the cost proportional to the node's links instead of the
// graph size. The node must still have a valid community, since that id is used as an index.
template <class G>
void NeighborData<G>::compute(const kvr::graphalgs::Partition& membership, int node)
{
    for (unsigned k = 0; k < neighborCount; ++k) neighborWeights[neighborCommunities[k]] = -1.0;
    const std::vector<int>& communityOf = membership.groupOf;
    const unsigned own = static_cast<unsigned>(communityOf[static_cast<std::size_t>(node)]);
    // The node's own community always takes slot 0, even without links into it, so staying put is
    // the first option the caller evaluates.
    neighborCommunities[0] = own;
    neighborWeights[own] = 0;
    neighborCount = 1;
    const G& g = *graphData->graph;
    for (auto it = g.edgesBegin(node), end = g.edgesEnd(node); it != end; ++it) {
        const int j = it.alter();
        if (j == node) continue;
        const unsigned d = static_cast<unsigned>(communityOf[static_cast<std::size_t>(j)]);
        if (neighborWeights[d] == -1.0) {
            neighborWeights[d] = 0;
            neighborCommunities[neighborCount++] = d;
        }
        neighborWeights[d] += it.value();
    }
}

// Recomputes both sums from scratch for the current membership. A link inside a community adds
// twice its weight to both; a link between two communities adds its weight once to the total of
// each. compute_level later updates the same sums move by move and has to follow these
// conventions.
template <class G>
void CommunityData<G>::compute()
{
    const G& g = *graphData->graph;
    const int n = g.rows();
    internalWeights.assign(static_cast<std::size_t>(n), 0.0);
    totalDegrees.assign(static_cast<std::size_t>(n), 0.0);
    const std::vector<int>& communityOf = membership.groupOf;
    for (int i = 0; i < n; ++i) {
        const std::size_t c = static_cast<std::size_t>(communityOf[static_cast<std::size_t>(i)]);
        for (auto it = g.edgesBegin(i), end = g.edgesEnd(i); it != end; ++it) {
            const int j = it.alter();
            if (j > i) break;
            const double w = it.value();
            if (j == i) {
                internalWeights[c] += w;
                totalDegrees[c] += w;
                continue;
            }
            const std::size_t d = static_cast<std::size_t>(communityOf[static_cast<std::size_t>(j)]);
            if (d == c) {
                internalWeights[c] += 2 * w;
                totalDegrees[c] += 2 * w;
            } else {
                totalDegrees[c] += w;
                totalDegrees[d] += w;
            }
        }
    }
}

template <class G>
double CommunityData<G>::modularity() const
{
    const double w = graphData->totalWeight;
    double q = 0;
    for (std::size_t c = 0; c < totalDegrees.size(); ++c)
        if (totalDegrees[c] > 0) q += internalWeights[c] / w - (totalDegrees[c] / w) * (totalDegrees[c] / w);
    return q;
}

}  // namespace louvain
}  // namespace graphclusters
}  // namespace kvr

// Requires an earlier compute, because levels has no last element before that.
template <class G>
const kvr::graphalgs::Partition& CClusterLouvainT<G>::optimalClusters() const
{
    return levels.back();
}

template <class G>
double CClusterLouvainT<G>::optimalModularity() const
{
    return optimalClusters().value;
}

// The order matters: neighbors takes its size from the degrees in levelGraph, and
// communities.compute reads both the graph pointer and the fresh membership, in which each node is
// its own community.
template <class G>
void CClusterLouvainT<G>::initialize(const G& graph)
{
    levelGraph.initialize(graph);
    neighbors.initialize(levelGraph);
    communities.graphData = &levelGraph;
    communities.membership.clear();
    communities.membership.setIdentity(graph.rows());
    communities.compute();
    nodeOrder.resize(static_cast<std::size_t>(graph.rows()));
    std::iota(nodeOrder.begin(), nodeOrder.end(), 0);
    if (examineNodesInRandomOrder && nodeOrder.size() > 1) {
        // Holds the generator for the whole shuffle. Each position swaps with one from the part
        // not yet fixed, itself included.
        CRandomInit::Lock lock;
        const int n = static_cast<int>(nodeOrder.size());
        for (int p = 0; p + 1 < n; ++p)
            std::swap(nodeOrder[static_cast<std::size_t>(p)],
                      nodeOrder[static_cast<std::size_t>(CRandomInit::RandomInt(p, n - 1))]);
    }
}

// Returns whether at least one pass raised modularity by more than the minimum. The moves of the
// last, insufficient pass stay in the membership, so callers have to ask for the modularity again
// instead of assuming the value of the last good pass.
template <class G>
bool CClusterLouvainT<G>::compute_level()
{
    double q0 = communities.modularity();
    int improvedPasses = 0;
    std::vector<int>& communityOf = communities.membership.groupOf;
    std::vector<double>& in = communities.internalWeights;
    std::vector<double>& tot = communities.totalDegrees;
    const double w = levelGraph.totalWeight;
    if (!nodeOrder.empty()) {
        for (;;) {
            int moves = 0;
            for (const int v : nodeOrder) {
                const std::size_t vi = static_cast<std::size_t>(v);
                const double k = levelGraph.degrees[vi];
                const double s = levelGraph.selfLoops[vi];
                const std::size_t c = static_cast<std::size_t>(communityOf[vi]);
                // Has to run before the node is taken out, because it looks up the node's
                // community, which is set to -1 just below.
                neighbors.compute(communities.membership, v);
                tot[c] -= k;
                // The links to the rest of the community were counted from both ends, the self
                // link once; removal mirrors that, and the insertion after the search adds the
                // same terms back.
                in[c] -= 2 * neighbors.neighborWeights[c] + s;
                communityOf[vi] = -1;

                std::size_t best = c;
                // Starting from zero with the old community as best means that a node without a
                // positive gain returns to where it was.
                double bestGain = 0;
                for (unsigned n = 0; n < neighbors.neighborCount; ++n) {
                    const std::size_t d = neighbors.neighborCommunities[n];
                    // The true change in modularity is this value times 2 / w; the constant factor
                    // is dropped because only the comparison counts. For two nodes joined by a
                    // single link of weight 1, w = 2 and k = 1: staying alone gives 0, joining the
                    // other gives 1 - 1 * 1 / 2 = 0.5, so the node moves.
                    const double gain = neighbors.neighborWeights[d] - tot[d] * k / w;
                    if (gain > bestGain) {
                        best = d;
                        bestGain = gain;
                    }
                }
                tot[best] += k;
                in[best] += 2 * neighbors.neighborWeights[best] + s;
                communityOf[vi] = static_cast<int>(best);
                if (best != c) ++moves;
            }
            const double q1 = communities.modularity();
            // Each further pass must gain more than a positive amount and modularity is bounded,
            // so the loop ends.
            if (moves > 0 && q1 - q0 > minimumModularityIncrease) {
                ++improvedPasses;
                q0 = q1;
                continue;
            }
            break;
        }
    }
    // Makes the ids consecutive from 0, as createBlockGraph needs for its indices. The internal
    // and total weights keep their old positions, which does no harm to modularity, a sum over all
    // of them.
    communityCount = communities.membership.renumber(0);
    return improvedPasses > 0;
}

// Sums all links between each pair of communities, reading both triangles. A link inside a
// community is therefore met twice and adds double its weight to the diagonal: two nodes joined by
// weight 1 become one node with a self link of 2. This matches how self links are counted on
// loading, so the total weight is the same on every level, apart from rounding.
template <class G>
void CClusterLouvainT<G>::createBlockGraph(G& out) const
{
    const G& g = *levelGraph.graph;
    const int n = g.rows();
    const std::vector<int>& communityOf = communities.membership.groupOf;
    // Members per community, so that each block row is summed in one dense
    // scratch row and written in ascending column order.
    std::vector<std::vector<int> > members(static_cast<std::size_t>(communityCount));
    for (int i = 0; i < n; ++i) members[static_cast<std::size_t>(communityOf[static_cast<std::size_t>(i)])].push_back(i);
    out.clearEdges();
    out.resize(communityCount, communityCount, 0.0);
    out.matrixProperties.symmetric = true;
    out.matrixProperties.diagonal = true;
    std::vector<double> sum(static_cast<std::size_t>(communityCount), 0.0);
    std::vector<char> seen(static_cast<std::size_t>(communityCount), 0);
    std::vector<int> touched;
    for (int c = 0; c < communityCount; ++c) {
        touched.clear();
        for (const int i : members[static_cast<std::size_t>(c)]) {
            for (auto it = g.edgesBegin(i), end = g.edgesEnd(i); it != end; ++it) {
                const std::size_t d = static_cast<std::size_t>(communityOf[static_cast<std::size_t>(it.alter())]);
                if (!seen[d]) {
                    seen[d] = 1;
                    touched.push_back(static_cast<int>(d));
                }
                sum[d] += it.value();
            }
        }
        std::sort(touched.begin(), touched.end());
        out.reserveEdges(c, touched.size());
        for (const int d : touched) {
            out.setEdge(c, d, static_cast<typename G::EdgeType>(sum[static_cast<std::size_t>(d)]));
            // Clearing just the touched columns readies the scratch row for the next community
            // without a full sweep.
            sum[static_cast<std::size_t>(d)] = 0;
            seen[static_cast<std::size_t>(d)] = 0;
        }
    }
}

template <class G>
void CClusterLouvainT<G>::displayCommunityInfo(int level, double modularity)
{
    std::cout << "level " << level << "\n";
    std::cout << "  modularity " << modularity << "\n";
    std::cout << "  network size: " << levelGraph.degrees.size() << " nodes, \n";
}

template <class G>
bool CClusterLouvainT<G>::compute(const G& graph)
{
    std::int64_t asymmetric = 0, mutual = 0, edges = 0;
    double ratio = 0;
    if (!kvr::graphmeasures::reciprocity(graph, asymmetric, mutual, edges, ratio) || ratio != 1.0)
        throw kvr_exception("Input graph must be symmetric.");
    // Written as a negation so that a NaN is rejected too.
    if (!(minimumModularityIncrease > 0)) throw kvr_exception("Minimum increase _in modularity must be positive.");

    // createBlockGraph reads the current graph while writing the next one, so two buffers take
    // turns and source and target are never the same object.
    G work[2];
    initialize(graph);
    levels.clear();
    levels.push_back(communities.membership);
    levels.back().value = communities.modularity();
    if (verbose) displayCommunityInfo(0, levels.back().value);

    while (compute_level()) {
        const double q = communities.modularity();
        // levelGraph still describes the graph this level was found on; the size printed is the
        // one before shrinking.
        if (verbose) displayCommunityInfo(static_cast<int>(levels.size()), q);
        kvr::graphalgs::Partition next = levels.back();
        next.value = q;
        const std::vector<int>& communityOf = communities.membership.groupOf;
        // The previous group of an original node is its node number in the current graph. If node
        // 5 was in group 2 and graph node 2 is now in community 0, node 5 goes to group 0.
        for (int& g : next.groupOf) g = communityOf[static_cast<std::size_t>(g)];
        levels.push_back(std::move(next));
        G& block = work[levels.size() % 2];
        createBlockGraph(block);
        initialize(block);
    }
    // Ids become 1-based only after the loop, because until then they serve as indices into the
    // next membership.
    for (kvr::graphalgs::Partition& level : levels)
        for (int& g : level.groupOf) ++g;
    return true;
}

template struct kvr::graphclusters::louvain::GraphData<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template struct kvr::graphclusters::louvain::NeighborData<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template struct kvr::graphclusters::louvain::CommunityData<CSparseGraphT<float, float, SparseMatrixT<float> > >;
template class CClusterLouvainT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
