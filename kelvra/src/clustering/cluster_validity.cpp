/*
 * Scores how good a clustering is, in three ways. The internal indices reduce each group to a
 * centroid and compare distances between centroids with the extent of the groups. The external
 * measures cross-tabulate a true partition with a clustering and derive an F score or an
 * entropy-based score from the table. The correlation treats each partition as a graph linking
 * nodes of the same group, and works from group sizes plus the number of pairs linked in both,
 * without building those graphs.
 */
#include "kelvra/clustering/cluster_validity.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/algorithms/components.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"
#include "kelvra/model/dense_graph.h"
#include "kelvra/model/sparse_graph.h"
#include "kelvra/string_utils.h"

namespace kvr {
namespace graphalgs {

namespace {

using SF = CSparseGraphT<float, float, SparseMatrixT<float> >;

// Member lists are used as row indexes straight after this check, so an index outside 0 to rows -
// 1 throws before the graph is read.
void checkMembers(const Partition::Group& group, int rows)
{
    for (const int r : group.members)
        if (r < 0 || r >= rows)
            throw kvr_exception("Group member " + kvr::util::toString(r) + " is not a row of the graph.");
}

// Linked pairs of a co-membership graph from its group sizes.
double linkedPairs(const std::vector<int>& sizes)
{
    // A group of s nodes links s(s - 1)/2 pairs, so sizes 3, 1 and 2 give 3 + 0 + 1 = 4.
    double pairs = 0;
    for (const int s : sizes) pairs += static_cast<double>(s) * (static_cast<double>(s) - 1) / 2;
    return pairs;
}

double pairCount(int n)
{
    // Computed in double because the product outgrows int early: 100,000 nodes already make
    // 4,999,950,000 pairs.
    return static_cast<double>(n) * (static_cast<double>(n) - 1) / 2;
}

}  // namespace

// ---------------------------------------------------------------------------- centroids

template <class G>
void computeGroupCentroids(const G& graph, const Partition& partition, G& centroids)
{
    // Centroid rows follow the map order of the groups, not their keys. The distance functions
    // below walk the groups in the same order, so they must get the same partition as this one.
    const int k = static_cast<int>(partition.groups.size());
    const int columns = graph.cols();
    centroids.clearEdges();
    centroids.resize(k, columns, 0.0);
    // These column-wide buffers are allocated once and shared by all groups. Only the touched
    // columns are reset after each group, so the work per group depends on its stored entries
    // rather than on the number of columns.
    std::vector<double> sum(static_cast<std::size_t>(columns), 0.0);
    std::vector<char> seen(static_cast<std::size_t>(columns), 0);
    std::vector<int> touched;
    int row = 0;
    for (const auto& entry : partition.groups) {
        const Partition::Group& group = entry.second;
        checkMembers(group, graph.rows());
        touched.clear();
        for (const int r : group.members)
            for (auto it = graph.edgesBegin(r), end = graph.edgesEnd(r); it != end; ++it) {
                const std::size_t c = static_cast<std::size_t>(it.alter());
                // A separate flag is needed because a sum of 0 does not mean an untouched column:
                // values 1 and -1 cancel out.
                if (!seen[c]) {
                    seen[c] = 1;
                    touched.push_back(static_cast<int>(c));
                }
                sum[c] += it.value();
            }
        std::sort(touched.begin(), touched.end());
        const float count = static_cast<float>(group.members.size());
        for (const int c : touched) {
            // The divisor is the number of members, not of stored entries, so a missing entry
            // counts as 0: a value of 3 in one of two members gives 1.5. An empty group touches no
            // column, so it never divides by zero and its row stays empty.
            centroids.setEdge(row, c, static_cast<float>(sum[static_cast<std::size_t>(c)]) / count);
            sum[static_cast<std::size_t>(c)] = 0;
            seen[static_cast<std::size_t>(c)] = 0;
        }
        ++row;
    }
}

template <class G>
void computeInterCentroidDistances(const G& centroids, DenseMatrixT<typename G::Real>& distances)
{
    const int k = centroids.rows();
    distances.resize(k, k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < i; ++j) {
            const auto d = matrix::euclidean_distance(centroids, i, centroids, j);
            // Each pair is measured once and written to both halves. The diagonal is not written
            // here.
            distances(i, j) = d;
            distances(j, i) = d;
        }
}

template <class G>
void computeMaxPairwiseDistances(const G& graph, const Partition& partition, const G& centroids,
                                 std::vector<typename G::Real>& diameters)
{
    // The result has one entry per centroid row, and a group with fewer than two members keeps
    // diameter 0. All pairs within a group are compared, so the cost grows with the square of the
    // group size.
    diameters.assign(static_cast<std::size_t>(centroids.rows()), 0);
    std::size_t k = 0;
    for (const auto& entry : partition.groups) {
        if (k >= diameters.size()) break;
        const std::vector<int>& members = entry.second.members;
        checkMembers(entry.second, graph.rows());
        for (std::size_t a = 0; a < members.size(); ++a)
            for (std::size_t b = a + 1; b < members.size(); ++b)
                diameters[k] = std::max(diameters[k], matrix::euclidean_distance(graph, members[a], graph, members[b]));
        ++k;
    }
}

template <class G>
void computeCentroidMeanDistances(const G& graph, const Partition& partition, const G& centroids,
                                  std::vector<typename G::Real>& spreads)
{
    spreads.assign(static_cast<std::size_t>(centroids.rows()), 0);
    int k = 0;
    for (const auto& entry : partition.groups) {
        if (k >= centroids.rows()) break;
        const std::vector<int>& members = entry.second.members;
        checkMembers(entry.second, graph.rows());
        typename G::Real sum = 0;
        for (const int r : members) sum += matrix::euclidean_distance(centroids, k, graph, r);
        // The mean distance of the members to their own centroid; an empty group keeps the 0 from
        // the assignment above.
        if (!members.empty()) spreads[static_cast<std::size_t>(k)] = sum / static_cast<typename G::Real>(members.size());
        ++k;
    }
}

// ---------------------------------------------------------------------------- internal indices

template <class G>
double dunnIndex(const G& graph, const Partition& partition)
{
    const Partition p = partition.createOrRenumberGroupsFromZero();
    if (p.groups.empty()) return 0;
    G centroids;
    computeGroupCentroids(graph, p, centroids);
    CDenseGraphT<float, float> distances;
    // The matrix is flagged as having no diagonal, since the minimum taken from it is meant for
    // pairs of different groups.
    distances.matrixProperties.diagonal = false;
    computeInterCentroidDistances(centroids, static_cast<DenseMatrixT<float>&>(distances));
    const double dmin = kvr::graphmeasures::edgeMinMax(distances, false).min;
    std::vector<typename G::Real> diameters;
    computeMaxPairwiseDistances(graph, p, centroids, diameters);
    const double dmax = diameters.empty() ? 0.0 : *std::max_element(diameters.begin(), diameters.end());
    // The smallest centroid distance over the largest group diameter: 4 over 2 gives 2. If no
    // group has any extent, for example when each has one member, the result is 0.
    return dmax > 0 ? dmin / dmax : 0.0;
}

template <class G>
double daviesBouldinIndex(const G& graph, const Partition& partition)
{
    const Partition p = partition.createOrRenumberGroupsFromZero();
    const int k = static_cast<int>(p.groups.size());
    if (k == 0) return 0;
    G centroids;
    computeGroupCentroids(graph, p, centroids);
    std::vector<typename G::Real> spreads;
    computeCentroidMeanDistances(graph, p, centroids, spreads);
    DenseMatrixT<typename G::Real> distances;
    computeInterCentroidDistances(centroids, distances);
    float total = 0;
    for (int i = 0; i < k; ++i) {
        float largest = 0;
        for (int j = 0; j < k; ++j) {
            const float d = distances(i, j);
            // Centroids that coincide are passed over, which keeps the division defined. With
            // spreads 1 and 2 at distance 6 the ratio is 0.5 for both groups, and so is the
            // averaged index.
            if (d > 0)
                largest = std::max(largest, (spreads[static_cast<std::size_t>(i)] + spreads[static_cast<std::size_t>(j)]) / d);
        }
        total += largest;
    }
    return static_cast<double>(total) / k;
}

// ---------------------------------------------------------------------------- external measures

void createContingencyTable(Partition& first, Partition& second, ContingencyTable& table)
{
    if (first.groupOf.size() != second.groupOf.size())
        throw kvr_exception("External-Measure: number of nodes in true partition not equal to nodes in the network");
    // Both partitions are changed: their ids are renumbered from 0 so that they can serve directly
    // as row and column indexes of the table.
    first.renumber(0);
    first.createGroups();
    second.renumber(0);
    second.createGroups();
    const Eigen::Index rows = static_cast<Eigen::Index>(first.groups.size());
    const Eigen::Index cols = static_cast<Eigen::Index>(second.groups.size());
    // A table that already has the right shape keeps its counts and the new ones are added to
    // them, so the callers here start with a fresh one.
    if (table.rows() != rows || table.cols() != cols) table = ContingencyTable::Zero(rows, cols);
    for (std::size_t i = 0; i < first.groupOf.size(); ++i) table(first.groupOf[i], second.groupOf[i]) += 1;
}

double fExternalMeasure(const Partition& truePartition, const Partition& clustering)
{
    // Works on copies, because building the table renumbers both partitions.
    Partition a = truePartition;
    Partition b = clustering;
    ContingencyTable t;
    createContingencyTable(a, b, t);
    const double n = static_cast<double>(a.groupOf.size());
    if (n == 0) return 0;
    const Eigen::ArrayXd rowSums = t.rowwise().sum();
    const Eigen::ArrayXd colSums = t.colwise().sum().transpose();
    double total = 0;
    for (Eigen::Index r = 0; r < t.rows(); ++r) {
        double best = 0;
        for (Eigen::Index c = 0; c < t.cols(); ++c) {
            const double p = t(r, c) / rowSums(r);
            const double q = t(r, c) / colSums(c);
            // An empty cell has p and q both 0, and the harmonic mean would be 0/0. For the table
            // rows (3,1) and (0,2), the best scores are 0.857 and 0.8, which weighted by 4/6 and
            // 2/6 give about 0.838.
            const double f = p + q == 0 ? 0.0 : 2 * p * q / (p + q);
            best = c == 0 ? f : std::max(best, f);
        }
        total += rowSums(r) / n * best;
    }
    return total;
}

double vExternalMeasure(const Partition& truePartition, const Partition& clustering, double beta)
{
    Partition a = truePartition;
    Partition b = clustering;
    ContingencyTable t;
    createContingencyTable(a, b, t);
    const double n = static_cast<double>(a.groupOf.size());
    const Eigen::ArrayXd rowSums = t.rowwise().sum();
    const Eigen::ArrayXd colSums = t.colwise().sum().transpose();
    // hc and hk are the entropies of the true groups and of the clusters; hck is the entropy of
    // the true groups given the cluster, and hkc the reverse. Zero cells are skipped in the sums
    // because their logarithm is not finite.
    double hck = 0, hc = 0, hkc = 0, hk = 0;
    for (Eigen::Index c = 0; c < t.cols(); ++c) {
        if (colSums(c) == 0) continue;
        for (Eigen::Index r = 0; r < t.rows(); ++r)
            if (t(r, c) != 0) hck -= t(r, c) / n * std::log(t(r, c) / colSums(c));
        hk -= colSums(c) / n * std::log(colSums(c) / n);
    }
    for (Eigen::Index r = 0; r < t.rows(); ++r) {
        if (rowSums(r) == 0) continue;
        for (Eigen::Index c = 0; c < t.cols(); ++c)
            if (t(r, c) != 0) hkc -= t(r, c) / n * std::log(t(r, c) / rowSums(r));
        hc -= rowSums(r) / n * std::log(rowSums(r) / n);
    }
    // An entropy of 0 means a single group on that side, so there is nothing to get wrong and the
    // score is 1. Two true groups of 2 put into one cluster give h = 0 and c = 1, so the result is
    // 0.
    const double h = hc == 0 ? 1.0 : 1 - hck / hc;
    const double c = hk == 0 ? 1.0 : 1 - hkc / hk;
    // With beta 0 the result is h; the larger beta gets, the closer it moves to c.
    const double denominator = beta * h + c;
    return denominator == 0 ? 0.0 : (1 + beta) * h * c / denominator;
}

// ---------------------------------------------------------------------------- co-membership

template <class T>
std::int64_t foreachComponent(const std::vector<T>& nodeToComponent, const std::vector<T>& componentSizes,
                              const std::vector<T>& other)
{
    // Counting sort of the nodes by component, ascending node order inside one.
    std::vector<std::size_t> start(componentSizes.size() + 1, 0);
    // Component ids must index componentSizes, and the sizes must match the ids' actual counts.
    // Sizes {2,1} with ids {0,1,0} give starts 0, 2, 3 and the node order 0, 2, 1.
    for (std::size_t g = 0; g < componentSizes.size(); ++g)
        start[g + 1] = start[g] + static_cast<std::size_t>(componentSizes[g]);
    // The write positions are a copy, since the original starts are needed again as bounds when
    // the pairs are walked.
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    std::vector<int> sorted(nodeToComponent.size());
    for (std::size_t i = 0; i < nodeToComponent.size(); ++i)
        sorted[next[static_cast<std::size_t>(nodeToComponent[i])]++] = static_cast<int>(i);
    std::int64_t both = 0;
    for (std::size_t g = 0; g < componentSizes.size(); ++g)
        for (std::size_t x = start[g]; x < start[g + 1]; ++x)
            for (std::size_t y = x + 1; y < start[g + 1]; ++y)
                if (other[static_cast<std::size_t>(sorted[x])] == other[static_cast<std::size_t>(sorted[y])]) ++both;
    return both;
}

double ClusterMembershipGraphStatistics::density(int n, const std::vector<int>& sizes)
{
    // Without nodes there are no pairs to divide by. A single node has none either; correlation
    // returns before reaching this with one.
    if (n == 0) return 0;
    return linkedPairs(sizes) / pairCount(n);
}

double ClusterMembershipGraphStatistics::variance(int n, const std::vector<int>& sizes)
{
    if (n == 0) return 0;
    const double d = density(n, sizes);
    const double pairs = pairCount(n);
    const double linked = linkedPairs(sizes);
    // The mean of (x - d) squared over all pairs, where x is 1 for a linked pair and 0 otherwise;
    // it equals d(1 - d). With 6 pairs of which 2 are linked, d is 1/3 and the variance 2/9.
    return (d * d * pairs + linked - 2 * linked * d) / pairs;
}

double ClusterMembershipGraphStatistics::correlation(const Partition& a, const Partition& b)
{
    if (a.groupOf.size() != b.groupOf.size())
        throw kvr_exception("Cannot compute correlation of different sized partitions.");
    if (a.groupOf.empty()) return 1;
    const int n = static_cast<int>(a.groupOf.size());
    const double pairs = pairCount(n);
    if (pairs == 0) return 0;  // one node: no pairs
    std::vector<int> componentA, sizesA, componentB, sizesB;
    createComponents(n, componentA, sizesA, a.groupOf);
    createComponents(n, componentB, sizesB, b.groupOf);
    const double pa = linkedPairs(sizesA);
    const double pb = linkedPairs(sizesB);
    const double da = pa / pairs;
    const double db = pb / pairs;
    // The count of pairs linked in both is the same from either side, so the partition with fewer
    // linked pairs is walked.
    const double both = static_cast<double>(da < db ? foreachComponent(componentA, sizesA, componentB)
                                                    : foreachComponent(componentB, sizesB, componentA));
    // This is the sum of (x - da)(y - db) over all pairs, expanded so that only totals are needed.
    // For two identical partitions of 4 nodes into pairs it is 2 - 2/3 - 2/3 + 2/3 = 4/3, equal to
    // the denominator 6 * 2/9, so the correlation is 1.
    const double numerator = both - db * pa - da * pb + pairs * da * db;
    const double denominator = pairs * std::sqrt(variance(n, sizesA) * variance(n, sizesB));
    // The denominator is 0 if either partition puts all nodes in one group or each node in its
    // own, as its links then do not vary.
    return denominator == 0 ? 0.0 : numerator / denominator;
}

// ---------------------------------------------------------------------------- instances

template void computeGroupCentroids<SF>(const SF&, const Partition&, SF&);
template void computeInterCentroidDistances<SF>(const SF&, DenseMatrixT<float>&);
template void computeMaxPairwiseDistances<SF>(const SF&, const Partition&, const SF&, std::vector<float>&);
template void computeCentroidMeanDistances<SF>(const SF&, const Partition&, const SF&, std::vector<float>&);
template double dunnIndex<SF>(const SF&, const Partition&);
template double daviesBouldinIndex<SF>(const SF&, const Partition&);
template std::int64_t foreachComponent<int>(const std::vector<int>&, const std::vector<int>&, const std::vector<int>&);

}  // namespace graphalgs
}  // namespace kvr
