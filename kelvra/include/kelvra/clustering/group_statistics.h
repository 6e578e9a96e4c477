#pragma once
// Measures of a partition of a graph: group sizes, the links and weight
// inside each group and across its border, silo and E-I indices, Cheeger
// values, group density and Newman modularity.
//
// The per-partition functions walk each link once ("one-edge walk"): for a
// graph whose rows and columns are one node set, the entries below the
// diagonal, the diagonal only when self-loops are allowed and the entries
// above it only when the graph is directed; every entry of a two-mode graph.
//
// Instances (defined in the library): G = CSparseGraphT<float, float,
// SparseMatrixT<float> >, T = float; computeExternalInternalDegrees for
// kvr::BimodalMatrix<G>.

#include <map>
#include <vector>

#include "kelvra/clustering/partition.h"
#include "kelvra/statistics/descriptive_statistics.h"

namespace kvr {
namespace graphalgs {

struct GroupSizeStatistics {
    GroupSizeStatistics() = default;
    // The member counts in ascending id order, compute<unsigned>(sizes, true).
    explicit GroupSizeStatistics(const std::map<int, Partition::Group>& groups);

    // Resets every field and scans `sizes` in order; a size of 0 ends the
    // scan. Sizes of 4 or more go to largerGroups when collectLarger.
    // T = int or unsigned.
    template <class T>
    void compute(const std::vector<T>& sizes, bool collectLarger);

    int count = 0;
    int isolates = 0;
    int dyads = 0;
    int triads = 0;
    unsigned largest = 0;
    CRunningStatistics largerGroups;
};

struct GroupEdgeStats {
    double internalCount = 0;
    double internalWeight = 0;
    double internalMin = 0;  // valid when internalCount > 0
    double internalMax = 0;  // valid when internalCount > 0
    double externalCount = 0;
    double externalWeight = 0;
};

// One entry per group of partition.createOrRenumberGroupsFromZero(); a
// crossing link counts for both of its groups.
template <class G>
std::vector<GroupEdgeStats> computeGroupEdgeStats(const G& graph, const Partition& partition);

// The links of the member rows (ascending member list).
template <class G>
GroupEdgeStats computeOutLinkGroupEdgeStats(const G& graph, const Partition::Group& group);

// computeOutLinkGroupEdgeStats, plus for a directed graph the external
// links of the transposed graph (in-links).
template <class G>
GroupEdgeStats computeGroupEdgeStats(const G& graph, const G& transposed, const Partition::Group& group);

// Internal links (or weight / largest weight) over the most links `size`
// nodes can have in this graph; 0 without internal links.
template <class G>
double computeGroupDensity(const G& graph, int size, const GroupEdgeStats& stats, bool weighted);

// Per entry: silo index (I - E) / (I + E) and internal percent I x 100 /
// (I + E), 0 when there are no links.
template <class T>
void computeSiloMeasures(const std::vector<GroupEdgeStats>& stats, std::vector<T>& siloIndex,
                         std::vector<T>& internalPercent);
template <class G, class T>
void computeSiloMeasures(const G& graph, const Partition& partition, std::vector<T>& siloIndex,
                         std::vector<T>& internalPercent);

// values[i] = external links of group i / its size, for non-empty groups
// (other entries keep their value).
template <class T>
void computeCheegerValues(const std::vector<unsigned>& sizes, const std::vector<GroupEdgeStats>& stats,
                          std::vector<T>& values);
// The same over the groups' sizes; returns the smallest value (0 without groups).
template <class T>
T computeCheegerValues(const std::map<int, Partition::Group>& groups, const std::vector<GroupEdgeStats>& stats,
                       std::vector<T>& values);

// E-I index (E - I) / (E + I) per group, 0 without links.
template <class G, class T>
void computeExternalInternalIndex(const G& graph, const Partition& partition, std::vector<GroupEdgeStats>& stats,
                                  std::vector<T>& index);
template <class G, class T>
void computeExternalInternalIndex(const G& graph, const G& transposed, const std::map<int, Partition::Group>& groups,
                                  std::vector<GroupEdgeStats>& stats, std::vector<T>& index);

// Per node: internal degree, crossing in- and out-links. False, nothing
// written, for a matrix that is not square.
template <class M, class T>
bool computeExternalInternalDegrees(const M& matrix, const Partition& partition, bool weighted,
                                    std::vector<T>& internalDegree, std::vector<T>& externalIn,
                                    std::vector<T>& externalOut);

// Newman modularity; 0 for a non-square graph or one without weight. A
// directed graph is symmetrized by the larger of the two directions.
template <class G>
double newmanModularity(const G& graph, const Partition& partition);

}  // namespace graphalgs
}  // namespace kvr
