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
    if (t == 0) {
        modularity = 0;
        optimalModularityValue = 0;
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
        modularity -= a * a;
        for (auto it = graph.edgesBegin(i), end = graph.edgesEnd(i); it != end; ++it) {
            const int j = it.alter();
            setEdge(i, j, it.value() / t - ki * k[static_cast<std::size_t>(j)] / (t * t));
        }
    }
    optimalModularityValue = modularity;
}

template <class G>
bool CClusterNewmanT<G>::findMaximumGraphValue(int& i, int& j, float& dq)
{
    bool found = false;
    const int n = dqGraph.rows();
    for (int r = 0; r < n; ++r) {
        if (!activeGroups[static_cast<std::size_t>(r)]) continue;
        const auto& row = dqGraph.edges.row(r);
        const int* columns = row.indexPtr();
        const float* values = row.valuePtr();
        for (std::size_t e = 0; e < row.size(); ++e) {
            const int c = columns[e];
            if (c == r || !activeGroups[static_cast<std::size_t>(c)]) continue;
            if (!found || values[e] > dq) {
                found = true;
                i = r;
                j = c;
                dq = values[e];
            }
        }
    }
    return found;
}

template <class G>
void CClusterNewmanT<G>::updatePartitionGraph(int i, int j)
{
    const auto& rowI = dqGraph.edges.row(i);
    auto& rowJ = dqGraph.edges.row(j);
    const float ai = groupFractions[static_cast<std::size_t>(i)];
    const float aj = groupFractions[static_cast<std::size_t>(j)];
    const auto skip = [&](int c) { return c == i || c == j || !activeGroups[static_cast<std::size_t>(c)]; };
    std::vector<std::pair<int, float> > onlyI;
    std::size_t p = 0, q = 0;
    while (p < rowI.size() || q < rowJ.size()) {
        const int ci = p < rowI.size() ? rowI.index(p) : -1;
        const int cj = q < rowJ.size() ? rowJ.index(q) : -1;
        if (cj < 0 || (ci >= 0 && ci < cj)) {
            if (!skip(ci)) {
                onlyI.emplace_back(ci, rowI.value(p) - aj * groupFractions[static_cast<std::size_t>(ci)]);
                if (verbose) std::cout << ci << " connected to only i\n";
            }
            ++p;
        } else if (ci < 0 || cj < ci) {
            if (!skip(cj)) {
                const float v = rowJ.value(q) - ai * groupFractions[static_cast<std::size_t>(cj)];
                rowJ.value(q) = v;
                writeGain(cj, j, v);
                if (verbose) std::cout << cj << " connected to only j\n";
            }
            ++q;
        } else {
            if (!skip(cj)) {
                const float v = rowJ.value(q) + rowI.value(p);
                rowJ.value(q) = v;
                writeGain(cj, j, v);
                if (verbose) std::cout << cj << " connected to both i and j\n";
            }
            ++p;
            ++q;
        }
    }
    for (const auto& entry : onlyI) setEdge(j, entry.first, entry.second);
    activeGroups[static_cast<std::size_t>(i)] = false;
}

template <class G>
void CClusterNewmanT<G>::addJoin(int i, int j, int level, float q)
{
    hierarchicalClusters.joins.emplace_back(i, j, level, static_cast<double>(q));
}

template <class G>
void CClusterNewmanT<G>::printModularity(const G& graph) const
{
    std::cout << modularity << ", " << kvr::graphalgs::newmanModularity(graph, currentPartition) << "\n";
}

template <class G>
bool CClusterNewmanT<G>::compute(const G& graph)
{
    if (graph.cols() != graph.rows()) throw kvr_exception("Graph must be square.");
    if (!graph.matrixProperties.symmetric) throw kvr_exception("Graph must be symmetric.");
    initialize(graph);
    const int n = graph.rows();
    if (progressCallBack != nullptr) (*progressCallBack)(0);
    const int groups0 = static_cast<int>(currentPartition.groups.size());
    const int step = std::max(1, static_cast<int>(static_cast<float>(groups0) / 100.f));
    if (verbose) printModularity(graph);

    int i = 0, j = 0;
    float dq = 0;
    while (findMaximumGraphValue(i, j, dq)) {
        const int g = static_cast<int>(currentPartition.groups.size());
        // Progress stays within 0 .. 100: graphs of 100 nodes or more start
        // at 0 until fewer than 100 steps remain.
        if (g % step == 0 && progressCallBack != nullptr)
            (*progressCallBack)(std::min(100, std::max(0, 100 - g / step)));
        if (g == numberOfGroups) {
            optimalPartition = currentPartition;
            optimalModularityValue = modularity;
            break;
        }
        updatePartitionGraph(i, j);
        groupFractions[static_cast<std::size_t>(j)] += groupFractions[static_cast<std::size_t>(i)];
        groupFractions[static_cast<std::size_t>(i)] = 0;
        currentPartition.joinGroups(j, i);
        modularity += 2 * dq;
        if (modularity > optimalModularityValue) {
            optimalPartition = currentPartition;
            optimalModularityValue = modularity;
        }
        addJoin(i, j, static_cast<int>(hierarchicalClusters.joins.size()) + 1, modularity);
        if (verbose) {
            std::cout << "-------------------------\n";
            std::cout << "merged group " << i << " into group " << j << "\n";
            for (const int id : currentPartition.groupOf) std::cout << id << " ";
            std::cout << "\n";
            printModularity(graph);
        }
    }
    if (progressCallBack != nullptr) (*progressCallBack)(100);
    hierarchicalClusters.computePermutation(n, false);
    optimalPartition.renumber(1);
    return true;
}

template class CClusterNewmanT<CSparseGraphT<float, float, SparseMatrixT<float> > >;
