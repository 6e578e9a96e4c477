/*
 * Splits a graph into communities by repeatedly cutting the link with the highest betweenness.
 * compute works on an undirected copy with unit values; split cuts links there until a component
 * falls in two, and compute then records a join and scores the new components by modularity. The
 * best scoring partition and the final one are both kept. Degrees and link count are taken once,
 * before the first cut, and serve each later score.
 */
#include "kelvra/clustering/girvan_newman.h"

#include <cstdint>

#include "kelvra/algorithms/breadth_first_search.h"
#include "kelvra/algorithms/components.h"
#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/rank_edge.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/measures/neighbour_measures.h"
#include "kelvra/progress.h"

namespace {

// Deletes the stored entry (row, col) when there is one.
template <class G>
void removeEntry(G& graph, int row, int col)
{
    const int k = graph.findIndexOfAlter(row, col);
    if (k >= 0) graph.removeAlterByIndex(row, static_cast<std::uint64_t>(k));
}

}  // namespace

template <class G>
void CClusterGirvanNewmanT<G>::compute(const G& graph)
{
    if (graph.rows() != graph.cols()) throw kvr_exception("Graph must be square.");
    const int n = graph.rows();

    // The work graph: the links undirected, every value 1 and flagged
    // binary, so that betweenness follows hop counts whatever the weights.
    G work;
    if (graph.matrixProperties.symmetric) {
        work = graph;
    } else {
        kvr::graphalgs::symmetrize(graph, work, kvr::graphalgs::SYMMETRIZE_MAXIMUM);
    }
    for (int r = 0; r < work.rows(); ++r) {
        auto& row = work.edges.row(r);
        for (std::size_t k = 0; k < row.size(); ++k) row.value(k) = 1;
    }
    work.matrixProperties.symmetric = true;
    work.matrixProperties.binary = true;

    std::vector<unsigned> degrees;
    kvr::graphmeasures::edgeCount(work, kvr::graphmeasures::DEGREE_OUT, degrees);
    std::int64_t links = 0, selfLoops = 0;
    const int m = static_cast<int>(kvr::graphmeasures::edgeCount(work, links, selfLoops));

    std::vector<int> membership, sizes;
    kvr::graphalgs::weakComponents(work, membership, sizes);
    unsigned c = static_cast<unsigned>(sizes.size());

    hierarchicalClusters.clear();
    hierarchicalClusters.resize(n);
    double q = computeModularity(work, membership, c, degrees, m);
    hierarchicalClusters.initialPartition.groupOf = membership;
    hierarchicalClusters.initialPartition.value = q;
    // The components of the uncut graph are the first candidate, so a result exists even when no
    // split happens.
    optimalPartition = hierarchicalClusters.initialPartition;

    kvr::graphalgs::HierarchicalClusters::Join join;
    join.source = -1;
    join.target = -1;
    join.level = 0;
    // A join is recorded per split, not per cut link. Its label holds the modularity from before
    // the split, because q is updated further down.
    while (split(work, join)) {
        kvr::graphalgs::weakComponents(work, membership, sizes);
        c = static_cast<unsigned>(sizes.size());
        join.level += 1;
        join.label = kvr::graphalgs::HierarchicalClusters::Join::toString<double>(q);
        hierarchicalClusters.joins.push_back(join);
        q = computeModularity(work, membership, c, degrees, m);
        // Each split adds a component, so c is at least 2 here and a numberOfGroups of 0 never
        // matches; the loop then runs until no link is left or the user cancels.
        const bool target = static_cast<int>(c) == numberOfGroups;
        // Reaching the requested number of groups wins even with a lower modularity. Otherwise a
        // tie keeps the earlier, coarser partition.
        if (target || q > optimalPartition.value) {
            optimalPartition.groupOf = membership;
            optimalPartition.value = q;
        }
        if (target) break;
    }

    hierarchicalClusters.finalPartition.groupOf = membership;
    hierarchicalClusters.finalPartition.value = q;
    hierarchicalClusters.reverse();
    hierarchicalClusters.computePermutation(n, numberOfGroups == 0);
    optimalPartition.renumber(1);
}

// Returns true once a cut has separated the two ends of a link, with that link in join. Returns
// false on cancellation or when no link can be ranked; join may then name a cut that separated
// nothing, and compute does not store it.
template <class G>
bool CClusterGirvanNewmanT<G>::split(G& work, kvr::graphalgs::HierarchicalClusters::Join& join) const
{
    for (;;) {
        if (progress != nullptr && progress->isCancelled()) return false;
        // Computed afresh for each cut, since removing a link reroutes shortest paths.
        G betweenness;
        // The betweenness measure refuses graphs of fewer than three nodes;
        // there every link carries the same betweenness, so the unit
        // values of the work graph rank them alike.
        const G* scores = &work;
        if (kvr::graphmeasures::edgeBetweennessCentrality(work, betweenness)) scores = &betweenness;
        kvr::rank_edge::Edge<float> top;
        if (!kvr::rank_edge::getTopRankedEdge(*scores, top)) return false;

        join.source = top.row;
        join.target = top.col;
        // An undirected link is stored as two entries. For a self loop the second call finds
        // nothing, the search below still reaches the node, and the loop goes on.
        removeEntry(work, top.row, top.col);
        removeEntry(work, top.col, top.row);

        kvr::graphalgs::BreadthFirstSearchT<G> search(work, 1e-8);
        search.compute(top.row);
        if (search.distance[static_cast<std::size_t>(top.col)] == search.infinity) return true;
    }
}

// Sums, per group, the link ends found in work minus those expected from the degrees. Two
// triangles whose joining link was cut have m = 7, inside 6 and total 7 each: (6 - 49 / 14) / 14
// is about 0.179, so q is about 0.357.
template <class G>
double CClusterGirvanNewmanT<G>::computeModularity(const G& work, const std::vector<int>& membership,
                                                   unsigned groupCount, const std::vector<unsigned>& degrees,
                                                   int m) const
{
    // A graph without links scores 0 instead of dividing by zero.
    if (m <= 0) return 0;
    std::vector<double> inside(groupCount, 0.0), total(groupCount, 0.0);
    for (std::size_t i = 0; i < membership.size(); ++i) {
        const std::size_t g = static_cast<std::size_t>(membership[i]);
        // A negative membership turns into a huge unsigned value and is skipped here as well.
        if (g >= groupCount) continue;
        inside[g] += work.edgeCount(static_cast<int>(i));
        total[g] += degrees[i];
    }
    const double twoM = 2.0 * m;
    double q = 0;
    for (unsigned g = 0; g < groupCount; ++g) q += (inside[g] - total[g] * total[g] / twoM) / twoM;
    return q;
}

template class CClusterGirvanNewmanT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
