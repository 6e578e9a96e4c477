/*
 * Measures how well a partition separates a graph into groups. Edges are first tallied per group
 * into GroupEdgeStats as internal or external, either for a whole partition in one walk or for a
 * single group from its members' rows. Density, silo, Cheeger and external-internal measures are
 * then plain arithmetic on those tallies, matched to groups by position. Degrees per node and
 * modularity walk the graph themselves, and group sizes are summarised without a graph.
 */
#include "kelvra/clustering/group_statistics.h"

#include <algorithm>
#include <cstddef>

#include "kelvra/algorithms/graph_operators.h"
#include "kelvra/algorithms/visitors.h"
#include "kelvra/index_maps.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/bimodal_matrix.h"
#include "kelvra/model/self_loops.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/string_utils.h"

namespace kvr {
namespace graphalgs {

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

void addInternal(GroupEdgeStats& s, double w)
{
    // The first edge sets both bounds, so whatever they held before does not matter. The count
    // must be raised after this test, not before it.
    if (s.internalCount == 0) {
        s.internalMin = w;
        s.internalMax = w;
    } else {
        s.internalMin = std::min(s.internalMin, w);
        s.internalMax = std::max(s.internalMax, w);
    }
    s.internalCount += 1;
    s.internalWeight += w;
}

// The partition must name a group for every node a walk can reach.
void checkCovers(const std::vector<int>& groupOf, int nodes)
{
    // A longer partition passes; a shorter one would let the walks read past the end of groupOf.
    if (static_cast<long long>(groupOf.size()) < nodes)
        throw kvr_exception("Partition of " + kvr::util::toString(static_cast<int>(groupOf.size())) +
                            " nodes does not cover the graph's " + kvr::util::toString(nodes) + " nodes.");
}

template <class T>
T eiIndex(const GroupEdgeStats& s)
{
    // Runs from -1, where the edges are all internal, to 1, where they are all external. 3
    // external and 1 internal give (3 - 1) / 4 = 0.5; a group without edges gives 0.
    const T e = static_cast<T>(s.externalCount);
    const T i = static_cast<T>(s.internalCount);
    return e + i > 0 ? (e - i) / (e + i) : T(0);
}

}  // namespace

// ---------------------------------------------------------------------------- sizes

template <class T>
void GroupSizeStatistics::compute(const std::vector<T>& sizes, bool collectLarger)
{
    count = isolates = dyads = triads = 0;
    largest = 0;
    largerGroups = CRunningStatistics();
    for (const T size : sizes) {
        // A zero ends the list rather than being skipped: {3, 2, 0, 4} counts two groups and the 4
        // is not seen.
        if (size == T(0)) break;
        ++count;
        if (size == T(1)) ++isolates;
        if (size == T(2)) ++dyads;
        if (size == T(3)) ++triads;
        largest = std::max(largest, static_cast<unsigned>(size));
        if (collectLarger && size >= T(4)) largerGroups += static_cast<double>(size);
    }
}

GroupSizeStatistics::GroupSizeStatistics(const std::map<int, Partition::Group>& groups)
{
    std::vector<unsigned> sizes;
    for (const auto& entry : groups) sizes.push_back(static_cast<unsigned>(entry.second.members.size()));
    compute<unsigned>(sizes, true);
}

template void GroupSizeStatistics::compute<int>(const std::vector<int>&, bool);
template void GroupSizeStatistics::compute<unsigned>(const std::vector<unsigned>&, bool);

// ---------------------------------------------------------------------------- edge statistics

template <class G>
std::vector<GroupEdgeStats> computeGroupEdgeStats(const G& graph, const Partition& partition)
{
    // Renumbered ids index stats directly. Results therefore follow the new numbering, which can
    // differ from the caller's ids.
    const Partition p = partition.createOrRenumberGroupsFromZero();
    // Row and column numbers both index groupOf, so the larger dimension has to be covered.
    checkCovers(p.groupOf, std::max(graph.rows(), graph.cols()));
    std::vector<GroupEdgeStats> stats(p.groups.size());
    visitors::edges_if_symmetric_one_edge(graph, [&](int i, const auto& it) {
        const double w = visitors::detail::toDouble(it.value());
        const int a = p.groupOf[static_cast<std::size_t>(i)];
        const int b = p.groupOf[static_cast<std::size_t>(it.alter())];
        if (a == b) {
            addInternal(stats[static_cast<std::size_t>(a)], w);
        } else {
            // An edge between groups counts in full for both of them, so external counts summed
            // over the groups come to twice the number of such edges visited.
            for (const int g : {a, b}) {
                stats[static_cast<std::size_t>(g)].externalCount += 1;
                stats[static_cast<std::size_t>(g)].externalWeight += w;
            }
        }
    });
    return stats;
}

template <class G>
GroupEdgeStats computeOutLinkGroupEdgeStats(const G& graph, const Partition::Group& group)
{
    GroupEdgeStats s;
    if (group.members.empty()) return s;
    const int n = graph.rows();
    // Checked before the members are used as row numbers and as positions in the lookup built
    // below.
    for (const int r : group.members)
        if (r < 0 || r >= n)
            throw kvr_exception("Group member " + kvr::util::toString(r) + " is not a row of the graph.");
    // Lookup by node, read below as nonzero for a member, so that testing an edge's far end needs
    // no search through the group.
    std::vector<int> member;
    kvr::util::createIndexVec(n, group.members, member);
    const bool loops = kvr::model::allowsSelfLoops(graph);
    const bool undirected = graph.matrixProperties.symmetric;
    for (const int r : group.members) {
        for (auto it = graph.edgesBegin(r), end = graph.edgesEnd(r); it != end; ++it) {
            const int c = it.alter();
            if (c == r && !loops) continue;
            const double w = visitors::detail::toDouble(it.value());
            // In a graph with more columns than rows, a column past the last row cannot be a
            // member and would overrun the lookup; it counts as outside.
            const bool inside = c < n && member[static_cast<std::size_t>(c)] != 0;
            if (!inside) {
                s.externalCount += 1;
                s.externalWeight += w;
            } else if (!undirected || c <= r) {
                // With both ends in the group, an undirected edge can turn up in both members'
                // rows. The test c <= r keeps edge 2-5 from row 5 and drops it from row 2, while a
                // loop passes once. Outside edges need no such test, as only one end has its row
                // read.
                addInternal(s, w);
            }
        }
    }
    return s;
}

template <class G>
GroupEdgeStats computeGroupEdgeStats(const G& graph, const G& transposed, const Partition::Group& group)
{
    GroupEdgeStats s = computeOutLinkGroupEdgeStats(graph, group);
    // Links into the group are the out-links of the transposed graph, so transposed must be the
    // transpose of graph. Its internal tallies are ignored, because those edges were already
    // counted above. For a symmetric graph the second pass would count the outside edges twice.
    if (!graph.matrixProperties.symmetric) {
        const GroupEdgeStats in = computeOutLinkGroupEdgeStats(transposed, group);
        s.externalCount += in.externalCount;
        s.externalWeight += in.externalWeight;
    }
    return s;
}

template <class G>
double computeGroupDensity(const G& graph, int size, const GroupEdgeStats& stats, bool weighted)
{
    // Also keeps internalMax from being read before an edge has set it.
    if (stats.internalCount == 0) return 0;
    const double most = kvr::graphmeasures::edgeCountMax(graph.unimodal(), graph.matrixProperties, size, size).first;
    const double numerator = weighted ? stats.internalWeight : stats.internalCount;
    // The weighted form compares with a group whose possible edges all carry the greatest weight
    // found. With 6 possible edges and 3 present, weighing 1, 1 and 4, the plain density is 3/6 =
    // 0.5 and the weighted one 6 / (6 * 4) = 0.25.
    const double scale = most * (weighted ? stats.internalMax : 1.0);
    return scale != 0 ? numerator / scale : 0.0;
}

template <class T>
void computeSiloMeasures(const std::vector<GroupEdgeStats>& stats, std::vector<T>& siloIndex,
                         std::vector<T>& internalPercent)
{
    siloIndex.assign(stats.size(), T(0));
    internalPercent.assign(stats.size(), T(0));
    for (std::size_t k = 0; k < stats.size(); ++k) {
        const T i = static_cast<T>(stats[k].internalCount);
        const T e = static_cast<T>(stats[k].externalCount);
        if (i + e > 0) {
            // The external-internal index with its sign turned. 3 internal and 1 external edges
            // give 0.5 and 75 percent; a group without edges keeps 0 in both.
            siloIndex[k] = (i - e) / (i + e);
            internalPercent[k] = i * T(100) / (i + e);
        }
    }
}

template <class G, class T>
void computeSiloMeasures(const G& graph, const Partition& partition, std::vector<T>& siloIndex,
                         std::vector<T>& internalPercent)
{
    computeSiloMeasures(computeGroupEdgeStats(graph, partition.createOrRenumberGroupsFromZero()), siloIndex,
                        internalPercent);
}

template <class T>
void computeCheegerValues(const std::vector<unsigned>& sizes, const std::vector<GroupEdgeStats>& stats,
                          std::vector<T>& values)
{
    values.resize(sizes.size(), T(0));
    // External edges per member, which may exceed 1: 6 edges leaving a group of 4 give 1.5. Empty
    // groups are passed over to avoid dividing by 0.
    for (std::size_t i = 0; i < sizes.size() && i < stats.size(); ++i)
        if (sizes[i] != 0) values[i] = static_cast<T>(stats[i].externalCount) / static_cast<T>(sizes[i]);
}

template <class T>
T computeCheegerValues(const std::map<int, Partition::Group>& groups, const std::vector<GroupEdgeStats>& stats,
                       std::vector<T>& values)
{
    // Sizes come out in ascending key order, so stats must be in that same order for sizes and
    // edge counts to belong together.
    std::vector<unsigned> sizes;
    for (const auto& entry : groups) sizes.push_back(static_cast<unsigned>(entry.second.members.size()));
    computeCheegerValues(sizes, stats, values);
    // min_element on an empty range returns the end iterator, which must not be dereferenced.
    if (groups.empty() || values.empty()) return T(0);
    return *std::min_element(values.begin(), values.end());
}

template <class G, class T>
void computeExternalInternalIndex(const G& graph, const Partition& partition, std::vector<GroupEdgeStats>& stats,
                                  std::vector<T>& index)
{
    stats = computeGroupEdgeStats(graph, partition);
    index.resize(stats.size());
    for (std::size_t k = 0; k < stats.size(); ++k) index[k] = eiIndex<T>(stats[k]);
}

template <class G, class T>
void computeExternalInternalIndex(const G& graph, const G& transposed, const std::map<int, Partition::Group>& groups,
                                  std::vector<GroupEdgeStats>& stats, std::vector<T>& index)
{
    stats.resize(groups.size());
    index.resize(groups.size());
    std::size_t k = 0;
    // Results are placed by rank among the keys, not by key: groups 3 and 7 land at positions 0
    // and 1.
    for (const auto& entry : groups) {
        stats[k] = computeGroupEdgeStats(graph, transposed, entry.second);
        index[k] = eiIndex<T>(stats[k]);
        ++k;
    }
}

template <class M, class T>
bool computeExternalInternalDegrees(const M& matrix, const Partition& partition, bool weighted,
                                    std::vector<T>& internalDegree, std::vector<T>& externalIn,
                                    std::vector<T>& externalOut)
{
    // Row and column numbers must name the same nodes here. On false the output vectors are left
    // as they were.
    if (matrix.cols() != matrix.rows()) return false;
    const int n = matrix.rows();
    checkCovers(partition.groupOf, n);
    internalDegree.assign(static_cast<std::size_t>(n), T(0));
    externalIn.assign(static_cast<std::size_t>(n), T(0));
    externalOut.assign(static_cast<std::size_t>(n), T(0));
    // Group ids are only compared for equality, so no renumbering is needed.
    const auto& groupOf = partition.groupOf;
    visitors::edges_if_symmetric_one_edge(matrix, [&](int i, const auto& it) {
        const int j = it.alter();
        const T c = weighted ? static_cast<T>(visitors::detail::toDouble(it.value())) : T(1);
        const std::size_t a = static_cast<std::size_t>(i);
        const std::size_t b = static_cast<std::size_t>(j);
        if (i == j) {
            // A self-loop has one end to credit, so it must be kept out of the branch below, which
            // would add it twice.
            internalDegree[a] += c;
        } else if (groupOf[a] == groupOf[b]) {
            internalDegree[a] += c;
            internalDegree[b] += c;
        } else {
            // The row node gets the outgoing share and the column node the incoming one.
            externalOut[a] += c;
            externalIn[b] += c;
        }
    });
    return true;
}

// ---------------------------------------------------------------------------- modularity

template <class G>
double newmanModularity(const G& graph, const Partition& partition)
{
    if (graph.cols() != graph.rows()) return 0;
    const Partition p = partition.createZeroBasedGroups();
    checkCovers(p.groupOf, graph.rows());
    std::vector<double> a(p.groups.size(), 0.0);
    double s = 0;
    double t = 0;
    // Gathers the total weight s, the weight a[g] in the rows of group g, and the weight t that
    // stays within a group. Only the row's group is credited, so both directions of an edge have
    // to be visited.
    const auto add = [&](int i, const auto& it) {
        const double w = visitors::detail::toDouble(it.value());
        const int g = p.groupOf[static_cast<std::size_t>(i)];
        s += w;
        a[static_cast<std::size_t>(g)] += w;
        if (p.groupOf[static_cast<std::size_t>(it.alter())] == g) t += w;
    };
    if (graph.matrixProperties.symmetric) {
        visitors::edges(graph, visitors::EmptyEdgeFilter(), add);
    } else {
        // A directed graph is made symmetric in a local copy, so the caller's graph stays
        // unchanged.
        G symmetric;
        symmetrize(graph, symmetric, SYMMETRIZE_MAXIMUM);
        visitors::edges(std::as_const(symmetric), visitors::EmptyEdgeFilter(), add);
    }
    if (s == 0) return 0;
    double q = t / s;
    // Takes away the share expected inside the groups if ends were paired at random by weight. Two
    // groups with half the weight each and no edges between them give 1 - 0.25 - 0.25 = 0.5; a
    // single group gives 1 - 1 = 0.
    for (const double share : a) q -= (share / s) * (share / s);
    return q;
}

// ---------------------------------------------------------------------------- instances

template std::vector<GroupEdgeStats> computeGroupEdgeStats<SF>(const SF&, const Partition&);
// The template bodies are in this source file, so another graph or value type needs its own line
// in this list before other sources can link to it.
template GroupEdgeStats computeOutLinkGroupEdgeStats<SF>(const SF&, const Partition::Group&);
template GroupEdgeStats computeGroupEdgeStats<SF>(const SF&, const SF&, const Partition::Group&);
template double computeGroupDensity<SF>(const SF&, int, const GroupEdgeStats&, bool);
template void computeSiloMeasures<float>(const std::vector<GroupEdgeStats>&, std::vector<float>&,
                                         std::vector<float>&);
template void computeSiloMeasures<SF, float>(const SF&, const Partition&, std::vector<float>&, std::vector<float>&);
template void computeCheegerValues<float>(const std::vector<unsigned>&, const std::vector<GroupEdgeStats>&,
                                          std::vector<float>&);
template float computeCheegerValues<float>(const std::map<int, Partition::Group>&,
                                           const std::vector<GroupEdgeStats>&, std::vector<float>&);
template void computeExternalInternalIndex<SF, float>(const SF&, const Partition&, std::vector<GroupEdgeStats>&,
                                                      std::vector<float>&);
template void computeExternalInternalIndex<SF, float>(const SF&, const SF&, const std::map<int, Partition::Group>&,
                                                      std::vector<GroupEdgeStats>&, std::vector<float>&);
template bool computeExternalInternalDegrees<kvr::BimodalMatrix<SF>, float>(const kvr::BimodalMatrix<SF>&,
                                                                            const Partition&, bool,
                                                                            std::vector<float>&, std::vector<float>&,
                                                                            std::vector<float>&);
template double newmanModularity<SF>(const SF&, const Partition&);

}  // namespace graphalgs
}  // namespace kvr
