/*
 * Builds a hierarchy of groups from the bottom up: a symmetric sparse graph is copied into a dense
 * matrix, and the closest pair of groups is joined until numberOfGroups remain or no pair
 * qualifies. A shrinking list of active row ids tells which rows still stand for a group, so the
 * matrix itself keeps its size. In each round computeGroupsToMerge picks the pair, compute records
 * the join and mergeGroups folds one row into the other. The recording has to come first, because
 * the join level is derived from the length of the active list before it shrinks.
 */
#include "kelvra/clustering/johnson.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <iostream>

#include "kelvra/algorithms/subgraph.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/string_utils.h"

namespace {

constexpr float kLargestFloat = 3.4028235e38f;

// Starting value that loses against ordinary entries under the given comparator: the bottom of the
// float range when larger is better, the top when smaller is better.
template <class Compare>
float startValue();
template <>
float startValue<std::greater<float> >()
{
    return -kLargestFloat;
}
template <>
float startValue<std::less<float> >()
{
    return kLargestFloat;
}

}  // namespace

template <class G>
bool CClusterJohnsonT<G>::compute(const G& graph)
{
    std::int64_t asymmetric = 0, mutual = 0, total = 0;
    float ratio = 0;
    if (!kvr::graphmeasures::reciprocity(graph, asymmetric, mutual, total, ratio) || ratio != 1.0f)
        throw kvr_exception("Input graph must be symmetric.");
    const int n = graph.rows();
    const std::uint64_t available = kvr::availableSystemMemory();
    // Budgets 4 bytes per matrix cell, so 50000 nodes ask for 10^10 bytes. The product is formed
    // in 64 bits because n * n no longer fits an int from 46341 rows on. A reported size of 0
    // skips the check.
    if (available != 0 && available <= 4ull * static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n))
        throw kvr_exception("Insufficient memory.");

    hierarchicalClusters.clear();
    Dense dense;
    dense.setEdges(static_cast<const SparseMatrixT<float>&>(graph));

    std::vector<int> active;
    initialize(dense, active);
    const bool dissimilarity = relationshipType != 0;
    while (static_cast<int>(active.size()) > numberOfGroups) {
        kvr::graphalgs::HierarchicalClusters::Join join;
        const bool found = dissimilarity ? computeGroupsToMerge<std::less<float> >(dense, active, join)
                                         : computeGroupsToMerge<std::greater<float> >(dense, active, join);
        if (!found) break;
        hierarchicalClusters.joins.push_back(join);
        if (verbose) {
            std::cout << "Merging " << join.source << " and " << join.target
                      << " with minValue = " << join.label << std::endl;
            printGraph(dense, active, std::cout);
        }
        mergeGroups(dense, active, join.source, join.target);
    }

    hierarchicalClusters.finalPartition = currentPartition;
    hierarchicalClusters.computePermutation(n, false);
    return true;
}

template <class G>
void CClusterJohnsonT<G>::initialize(Dense& dense, std::vector<int>& active)
{
    const int n = dense.rows();
    currentPartition = kvr::graphalgs::Partition();
    currentPartition.setIdentity(n);
    currentPartition.createGroups();
    active.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) active[static_cast<std::size_t>(i)] = i;
    hierarchicalClusters.initialPartition = currentPartition;
}

// Scans each unordered pair once, which is enough because mergeGroups keeps both halves of the
// matrix equal. The comparison is strict, so of equal values the first pair in scan order wins.
// The active list stays ascending, hence join.source is the larger id. With fewer than two active
// groups, or no value better than the start value, join is left untouched and the result is false.
template <class G>
template <class Compare>
bool CClusterJohnsonT<G>::computeGroupsToMerge(const Dense& dense, const std::vector<int>& active,
                                               kvr::graphalgs::HierarchicalClusters::Join& join)
{
    Compare better;
    float best = startValue<Compare>();
    int bestA = -1, bestB = -1;
    for (std::size_t a = 1; a < active.size(); ++a)
        for (std::size_t b = 0; b < a; ++b) {
            const float v = dense(active[a], active[b]);
            if (better(v, best)) {
                best = v;
                bestA = active[a];
                bestB = active[b];
            }
        }
    if (bestA < 0) return false;
    join.source = bestA;
    join.target = bestB;
    // With 5 rows the first join sees 5 active groups and gets level 5 - 5 + 1 = 1; the join made
    // when 2 groups are left gets level 4.
    join.level = dense.rows() - static_cast<int>(active.size()) + 1;
    join.label = kvr::util::toString<float>(best);
    return true;
}

template <class G>
void CClusterJohnsonT<G>::mergeGroups(Dense& dense, std::vector<int>& active, int i, int j)
{
    // Both sizes have to be read before joinGroups changes the membership below.
    const float si = static_cast<float>(currentPartition.groups[i].members.size());
    const float sj = static_cast<float>(currentPartition.groups[j].members.size());
    const bool similarity = relationshipType == 0;
    for (int p : active) {
        const float c = dense(i, p);
        const float d = dense(j, p);
        float v = 0;
        switch (linkMethod) {
            case 0:
                // For similarities the larger value is the closer one, so links of 0.9 and 0.2
                // give 0.9 here and 0.2 in the next case. For dissimilarities the two functions
                // swap roles.
                v = similarity ? std::max(c, d) : std::min(c, d);
                break;
            case 1:
                v = similarity ? std::min(c, d) : std::max(c, d);
                break;
            case 2:
                // Weighting by group size gives each member equal say: sizes 2 and 1 with values
                // 0.6 and 0.3 yield (1.2 + 0.3) / 3 = 0.5.
                v = (c * si + d * sj) / (si + sj);
                break;
            default:
                // The callers map only the three link words; an unknown method
                // leaves the values as they are.
                v = c;
                break;
        }
        dense(i, p) = v;
        dense(p, i) = v;
    }
    currentPartition.joinGroups(i, j);
    // Row j keeps its old numbers but is no longer visited once its id is gone. Erasing in place
    // preserves the ascending order that the pair search relies on.
    const auto it = std::find(active.begin(), active.end(), j);
    if (it != active.end()) active.erase(it);
}

template <class G>
void CClusterJohnsonT<G>::printGraph(const Dense& dense, std::vector<int>& active, std::ostream& out)
{
    std::vector<int> sorted = active;
    Dense sub;
    kvr::graphalgs::subgraph(dense, active, sorted, sub);
    // The stream belongs to the caller, so its number format is put back after printing.
    const std::ios::fmtflags flags = out.flags();
    const std::streamsize precision = out.precision();
    out << std::fixed << std::setprecision(3) << sub << '\n';
    out.flags(flags);
    out.precision(precision);
}

template class CClusterJohnsonT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
