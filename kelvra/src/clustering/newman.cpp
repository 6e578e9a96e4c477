/*
 * Joins groups greedily by modularity gain, starting with one group per node. dqGraph stores the
 * gain of each linked pair of groups, each row remembers its best partner, and a tournament tree
 * over the rows yields the best pair overall without scanning the matrix. compute repeatedly takes
 * the pair at the root, lets updatePartitionGraph fold group i into j and repair rows and tree,
 * then updates the group fractions and the join history. The best partition is not tracked along
 * the way but replayed from that history by partitionAfterJoins.
 */
#include "kelvra/clustering/newman.h"

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <utility>

#include "kelvra/algebra/matrix_algebra.h"
#include "kelvra/clustering/group_statistics.h"
#include "kelvra/kvr_exception.h"
#include "kelvra/measures/degree.h"

template <class G>
void CClusterNewmanT<G>::setEdge(int i, int j, float value)
{
    // A group is never joined with itself, so the diagonal stays out of the gain matrix.
    if (i == j) return;
    dqGraph.setEdge(i, j, value);
    dqGraph.setEdge(j, i, value);
}

// Overwrites an entry known to exist.
template <class G>
void CClusterNewmanT<G>::writeGain(int row, int col, float value)
{
    auto& r = dqGraph.edges.row(row);
    const std::ptrdiff_t k = r.find(col);
    if (k >= 0)
        r.value(static_cast<std::size_t>(k)) = value;
    else
        dqGraph.setEdge(row, col, value);
}

// Each stored gain is the pair's link share minus the product of the two degree shares. Unlinked
// pairs are left out: their gain would be minus that product, which cannot raise modularity when
// degrees are non-negative, and leaving them out keeps the matrix sparse.
template <class G>
void CClusterNewmanT<G>::initialize(const G& graph)
{
    const int n = graph.rows();
    const std::size_t size = static_cast<std::size_t>(n);
    hierarchicalClusters.clear();
    hierarchicalClusters.initialPartition.setIdentity(n);
    currentPartition = kvr::graphalgs::Partition();
    currentPartition.setIdentity(n);
    currentPartition.createGroups();
    optimalPartition = currentPartition;
    dqGraph.clearEdges();
    dqGraph.resize(n, n, 0.0);
    activeGroups.assign(size, true);
    groupFractions.clear();

    double offDiagonal = 0, diagonal = 0;
    const float t = static_cast<float>(2 * kvr::graphmeasures::edgeSum(graph, true, offDiagonal, diagonal));
    // Without any link weight the divisions below are impossible; the gain rows stay empty and
    // each node remains its own group.
    if (t == 0) {
        modularity = 0;
        optimalModularityValue = 0;
        buildTree();
        return;
    }
    std::vector<float> k, columns;
    matrix::rowcolsum(static_cast<const SparseMatrixT<float>&>(graph), true, k, columns);
    modularity = 0;
    groupFractions.assign(size, 0.f);
    for (int i = 0; i < n; ++i) {
        const float ki = k[static_cast<std::size_t>(i)];
        const float a = ki / t;
        groupFractions[static_cast<std::size_t>(i)] = a;
        // With every node alone, modularity starts at minus the sum of the squared shares. Two
        // nodes with one link, t = 2 and degrees of 1 give -0.5 and a pair gain of 1/2 - 1/4 =
        // 0.25.
        modularity -= a * a;
        for (auto it = graph.edgesBegin(i), end = graph.edgesEnd(i); it != end; ++it) {
            const int j = it.alter();
            setEdge(i, j, it.value() / t - ki * k[static_cast<std::size_t>(j)] / (t * t));
        }
    }
    optimalModularityValue = modularity;
    buildTree();
}

// Finds the row's best partner anew. Entries pointing to merged groups may still be in the row and
// are skipped. The first valid entry is taken even if its gain is negative, so joining continues
// past the modularity peak. Columns ascend and the comparison is strict, so the smallest column
// wins among equal gains.
template <class G>
void CClusterNewmanT<G>::rescanRow(int r)
{
    const std::size_t index = static_cast<std::size_t>(r);
    int column = -1;
    float gain = 0;
    if (activeGroups[index]) {
        const auto& row = dqGraph.edges.row(r);
        const int* columns = row.indexPtr();
        const float* values = row.valuePtr();
        for (std::size_t e = 0; e < row.size(); ++e) {
            const int c = columns[e];
            if (c == r || !activeGroups[static_cast<std::size_t>(c)]) continue;
            if (column < 0 || values[e] > gain) {
                column = c;
                gain = values[e];
            }
        }
    }
    rowBestColumn[index] = column;
    rowBestGain[index] = gain;
}

// Returns -1 when neither side has a partner. That value moves up the tree and finally tells
// compute that no linked pair is left.
template <class G>
int CClusterNewmanT<G>::betterRow(int r1, int r2) const
{
    const bool has1 = r1 >= 0 && rowBestColumn[static_cast<std::size_t>(r1)] >= 0;
    const bool has2 = r2 >= 0 && rowBestColumn[static_cast<std::size_t>(r2)] >= 0;
    if (!has1) return has2 ? r2 : -1;
    if (!has2) return r1;
    // Strictly larger only: of equal gains the smaller row stands.
    return rowBestGain[static_cast<std::size_t>(r2)] > rowBestGain[static_cast<std::size_t>(r1)] ? r2 : r1;
}

// Lays the tree out in an array: the root is at 1, the children of k are at 2k and 2k + 1, and row
// r sits at treeLeaves + r. With 5 rows there are 8 leaves, rows occupy 8 to 12, and 13 to 15 stay
// -1. Filling from the highest inner node down ensures that children are ready before their
// parent.
template <class G>
void CClusterNewmanT<G>::buildTree()
{
    const int n = dqGraph.rows();
    rowBestGain.assign(static_cast<std::size_t>(n), 0.f);
    rowBestColumn.assign(static_cast<std::size_t>(n), -1);
    for (int r = 0; r < n; ++r) rescanRow(r);
    treeLeaves = 1;
    while (treeLeaves < n) treeLeaves *= 2;
    bestRowTree.assign(static_cast<std::size_t>(2 * treeLeaves), -1);
    for (int r = 0; r < n; ++r) bestRowTree[static_cast<std::size_t>(treeLeaves + r)] = r;
    for (int k = treeLeaves - 1; k >= 1; --k)
        bestRowTree[static_cast<std::size_t>(k)] =
            betterRow(bestRowTree[static_cast<std::size_t>(2 * k)], bestRowTree[static_cast<std::size_t>(2 * k + 1)]);
}

// Replays only the matches on the path from the row's leaf to the root. With 8 leaves, row 2 sits
// at 10 and nodes 5, 2 and 1 are decided again.
template <class G>
void CClusterNewmanT<G>::updateTree(int row)
{
    for (int k = (treeLeaves + row) / 2; k >= 1; k /= 2)
        bestRowTree[static_cast<std::size_t>(k)] =
            betterRow(bestRowTree[static_cast<std::size_t>(2 * k)], bestRowTree[static_cast<std::size_t>(2 * k + 1)]);
}

// Repairs the best partner of row c after its gain to j became value. That gain must already be
// stored and group i already be inactive, because a rescan reads both.
template <class G>
void CClusterNewmanT<G>::updateNeighbourBest(int c, int i, int j, float value)
{
    const std::size_t index = static_cast<std::size_t>(c);
    const int column = rowBestColumn[index];
    const float gain = rowBestGain[index];
    if (column == i || column == j) {
        // The row's largest gain was to one of the joined groups: it may now
        // be elsewhere.
        rescanRow(c);
    } else if (column < 0 || value > gain || (value == gain && j < column)) {
        rowBestColumn[index] = j;
        rowBestGain[index] = value;
    }
    // The tree only changes with the row's best (most neighbours of a large
    // group keep theirs).
    if (rowBestColumn[index] != column || !(rowBestGain[index] == gain)) updateTree(c);
}

template <class G>
bool CClusterNewmanT<G>::findMaximumGraphValue(int& i, int& j, float& dq)
{
    if (treeLeaves == 0) return false;
    const int r = bestRowTree[1];
    if (r < 0) return false;
    i = r;
    j = rowBestColumn[static_cast<std::size_t>(r)];
    dq = rowBestGain[static_cast<std::size_t>(r)];
    return true;
}

// Merges the sorted rows of i and j into the new row of j and writes each new gain into the
// neighbour's row as well. It needs the group fractions from before the join, so compute adjusts
// those afterwards. Rows i and j are not modified while being read, since skip excludes both as
// neighbours.
template <class G>
void CClusterNewmanT<G>::updatePartitionGraph(int i, int j)
{
    auto& rowI = dqGraph.edges.row(i);
    auto& rowJ = dqGraph.edges.row(j);
    const float ai = groupFractions[static_cast<std::size_t>(i)];
    const float aj = groupFractions[static_cast<std::size_t>(j)];
    activeGroups[static_cast<std::size_t>(i)] = false;
    const auto skip = [&](int c) { return c == i || c == j || !activeGroups[static_cast<std::size_t>(c)]; };
    // Row j is rebuilt from the merge of both rows; entries of groups no
    // longer active are dropped on the way (they are never read again).
    mergedRow.clear();
    std::size_t p = 0, q = 0;
    while (p < rowI.size() || q < rowJ.size()) {
        const int ci = p < rowI.size() ? rowI.index(p) : -1;
        const int cj = q < rowJ.size() ? rowJ.index(q) : -1;
        if (cj < 0 || (ci >= 0 && ci < cj)) {
            if (!skip(ci)) {
                // No entry for j and ci means a gain of -aj times the fraction of ci, which is
                // added here. A gain of 0.1 with fractions 0.2 and 0.3 becomes 0.1 - 0.06 = 0.04.
                const float v = rowI.value(p) - aj * groupFractions[static_cast<std::size_t>(ci)];
                mergedRow.emplace_back(ci, v);
                // Row ci has no entry for j yet, so one has to be inserted; the other two branches
                // update the existing one.
                dqGraph.setEdge(ci, j, v);
                updateNeighbourBest(ci, i, j, v);
                if (verbose) std::cout << ci << " connected to only i\n";
            }
            ++p;
        } else if (ci < 0 || cj < ci) {
            if (!skip(cj)) {
                const float v = rowJ.value(q) - ai * groupFractions[static_cast<std::size_t>(cj)];
                mergedRow.emplace_back(cj, v);
                writeGain(cj, j, v);
                updateNeighbourBest(cj, i, j, v);
                if (verbose) std::cout << cj << " connected to only j\n";
            }
            ++q;
        } else {
            if (!skip(cj)) {
                // Both gains already contain their fraction products, so the plain sum is the
                // exact gain for the joined group.
                const float v = rowJ.value(q) + rowI.value(p);
                mergedRow.emplace_back(cj, v);
                writeGain(cj, j, v);
                updateNeighbourBest(cj, i, j, v);
                if (verbose) std::cout << cj << " connected to both i and j\n";
            }
            ++p;
            ++q;
        }
    }
    rowJ.clear();
    rowJ.reserve(mergedRow.size());
    // The merge delivers columns in ascending order, so appending keeps the row sorted for find
    // and for the next merge.
    for (const auto& entry : mergedRow) rowJ.append(entry.first, entry.second);
    rowI.clear();
    // Until here the tree may have compared neighbours against outdated bests of i and j. Those
    // could only affect nodes on the paths of i and j, and these two updates decide them again.
    rescanRow(i);
    updateTree(i);
    rescanRow(j);
    updateTree(j);
}

template <class G>
void CClusterNewmanT<G>::addJoin(int i, int j, int level, float q)
{
    hierarchicalClusters.joins.emplace_back(i, j, level, static_cast<double>(q));
}

// Prints the running value next to one computed afresh from the partition. The two are comparable
// only if currentPartition is kept up to date, which compute does in verbose mode.
template <class G>
void CClusterNewmanT<G>::printModularity(const G& graph) const
{
    std::cout << modularity << ", " << kvr::graphalgs::newmanModularity(graph, currentPartition) << "\n";
}

// Rebuilds the grouping as it stood after the first count joins. With joins 2 into 5 and then 5
// into 1, a count of 1 leaves node 2 in group 5, while a count of 2 puts it in group 1. The
// resulting ids are consecutive from 1.
template <class G>
kvr::graphalgs::Partition CClusterNewmanT<G>::partitionAfterJoins(int n, std::size_t count) const
{
    // A join merges group `source` into group `target`; group ids are the
    // ids of nodes that were never merged away, so the joins form a forest.
    std::vector<int> parent(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v) parent[static_cast<std::size_t>(v)] = v;
    for (std::size_t k = 0; k < count; ++k) {
        const auto& join = hierarchicalClusters.joins[k];
        parent[static_cast<std::size_t>(join.source)] = join.target;
    }
    kvr::graphalgs::Partition partition;
    partition.setIdentity(n);
    for (int v = 0; v < n; ++v) {
        int root = v;
        while (parent[static_cast<std::size_t>(root)] != root) root = parent[static_cast<std::size_t>(root)];
        // Points every node on the path straight at the root, which keeps later walks short in
        // long join chains.
        for (int w = v; w != root;) {
            const int next = parent[static_cast<std::size_t>(w)];
            parent[static_cast<std::size_t>(w)] = root;
            w = next;
        }
        partition.groupOf[static_cast<std::size_t>(v)] = root;
    }
    partition.renumber(1);
    return partition;
}

template <class G>
bool CClusterNewmanT<G>::compute(const G& graph)
{
    if (graph.cols() != graph.rows()) throw kvr_exception("Graph must be square.");
    if (!graph.matrixProperties.symmetric) throw kvr_exception("Graph must be symmetric.");
    initialize(graph);
    const int n = graph.rows();
    if (progressCallBack != nullptr) (*progressCallBack)(0);
    int groups = static_cast<int>(currentPartition.groups.size());
    const int step = std::max(1, static_cast<int>(static_cast<float>(groups) / 100.f));
    if (verbose) printModularity(graph);

    // The optimal partition is the one after this many joins; it is rebuilt
    // from the join history at the end instead of copied at every gain.
    std::size_t optimalJoins = 0;
    int i = 0, j = 0;
    float dq = 0;
    while (findMaximumGraphValue(i, j, dq)) {
        const int g = groups;
        // Progress stays within 0 .. 100: graphs of 100 nodes or more start
        // at 0 until fewer than 100 steps remain.
        if (g % step == 0 && progressCallBack != nullptr)
            (*progressCallBack)(std::min(100, std::max(0, 100 - g / step)));
        // Checked before joining. Reaching the requested number of groups overrides the modularity
        // peak, even if an earlier partition scored higher.
        if (g == numberOfGroups) {
            optimalJoins = hierarchicalClusters.joins.size();
            optimalModularityValue = modularity;
            break;
        }
        updatePartitionGraph(i, j);
        // Has to follow updatePartitionGraph, which computes the new gains from the separate
        // fractions.
        groupFractions[static_cast<std::size_t>(j)] += groupFractions[static_cast<std::size_t>(i)];
        groupFractions[static_cast<std::size_t>(i)] = 0;
        --groups;
        // The group map is only printed: it is kept for the verbose trace.
        if (verbose) currentPartition.joinGroups(j, i);
        // The matrix holds the pair once in each direction, so joining gains dq twice. In the
        // two-node case above, -0.5 + 2 * 0.25 = 0, the value for a single group.
        modularity += 2 * dq;
        addJoin(i, j, static_cast<int>(hierarchicalClusters.joins.size()) + 1, modularity);
        // A strict comparison, so among equal values the partition with more groups is kept.
        if (modularity > optimalModularityValue) {
            optimalJoins = hierarchicalClusters.joins.size();
            optimalModularityValue = modularity;
        }
        if (verbose) {
            std::cout << "-------------------------\n";
            std::cout << "merged group " << i << " into group " << j << "\n";
            for (const int id : currentPartition.groupOf) std::cout << id << " ";
            std::cout << "\n";
            printModularity(graph);
        }
    }
    if (progressCallBack != nullptr) (*progressCallBack)(100);
    optimalPartition = partitionAfterJoins(n, optimalJoins);
    hierarchicalClusters.computePermutation(n, false);
    return true;
}

template class CClusterNewmanT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
